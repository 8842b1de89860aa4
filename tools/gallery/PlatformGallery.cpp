/*
 * Sets up two virtual string trees: a three-level one with check boxes and sort marks, and a flat
 * grid with a fixed column and an open editor. The strings live in the node data and the OnGetText
 * handlers pick them by column index, so the order of the columns and of the stored values must
 * stay in step. Options, columns and handlers are set before the nodes are added, and selection,
 * focus and checks follow once the nodes exist. Both trees share the row colouring; the grid
 * leaves its scrolling and editing to a timer that fires after the tree has been returned.
 */
#include "Gallery.h"

#include "drawing/Canvas.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace korvanta::gallery {

namespace {

// Regions and practices use this record as well as patients; what they lack stays an empty string
// and gives an empty cell.
struct GalleryPatient {
    QString Name;
    QString Born;
    QString City;
};

// The shared tree routines' row colours: alternating by the node's absolute index.
void GalleryRowColors(TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&, TColor& ItemColor,
                      TItemEraseAction& EraseAction) {
    // The colour bytes run blue, green, red: odd rows get a pale yellow (red FF, green FF, blue
    // F0), even rows a pale cyan (red EB, green FC, blue FB).
    ItemColor = Sender->AbsoluteIndex(Node) % 2 ? TColor(0x00F0FFFF) : TColor(0x00FBFCEB);
    EraseAction = eaColor;
}

// Practices with their patients, three levels deep, sorted by city and then by name; two patients
// who moved away are hidden, one practice stays collapsed. Patients carry check boxes, practices
// tri-state ones; two patients are selected, one of them focused.
std::unique_ptr<QWidget> GalleryStringTree() {
    auto tree = std::make_unique<TVirtualStringTree>();
    tree->resize(560, 330);
    tree->SetNodeDataType<GalleryPatient>();
    tree->SetDefaultNodeHeight(20);
    tree->SetMiscOptions(tree->MiscOptions() | vt::TVTMiscOption::toCheckSupport);
    tree->SetPaintOptions(tree->PaintOptions() | vt::TVTPaintOption::toShowVertGridLines);
    tree->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect |
                              vt::TVTSelectionOption::toFullRowSelect);
    tree->OnBeforeItemErase = GalleryRowColors;
    TVTHeader* header = tree->Header();
    header->SetOptions(header->Options() | vt::TVTHeaderOption::hoVisible |
                       vt::TVTHeaderOption::hoAutoResize | vt::TVTHeaderOption::hoOwnerDraw);
    header->SetHeight(22);
    const struct {
        const char* Text;
        int Width;
        vcl::TAlignment Alignment;
    } columns[] = {{"Name", 250, vcl::TAlignment::taLeftJustify},
                   {"Geburtsdatum", 110, vcl::TAlignment::taRightJustify},
                   {"Ort", 150, vcl::TAlignment::taLeftJustify}};
    for (const auto& c : columns) {
        TVirtualTreeColumn* column = header->Columns()->Add();
        column->SetText(QString::fromUtf8(c.Text));
        column->SetWidth(c.Width);
        column->SetAlignment(c.Alignment);
    }
    // With hoAutoResize the city column takes the width the others leave: of 560 pixels they use
    // 250 and 110, so it gets about 200, less frame and scroll bar, instead of its 150.
    header->SetAutoSizeIndex(2);
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const GalleryPatient* record = Sender->GetNodeData<GalleryPatient>(Node);
        CellText = Column == 0 ? record->Name : Column == 1 ? record->Born : record->City;
    };
    // Compares the displayed texts without regard to case. A birth date is therefore ordered as
    // text, day first, and not by time.
    tree->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                              int& Result) {
        const auto* tree = static_cast<TVirtualStringTree*>(Sender);
        Result = QString::compare(tree->Text(A, Column), tree->Text(B, Column), Qt::CaseInsensitive);
    };
    // Practices in bold.
    tree->OnPaintText = [](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                           vt::TVSTTextType) {
        // Levels count from 0, so regions (0) and practices (1) are bold and patients (2) keep the
        // normal font.
        if (Sender->GetNodeLevel(Node) < 2)
            Canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
    };
    // Sub-sort columns show their sort glyph too.
    tree->OnHeaderDrawQueryElements = [](TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                         vt::THeaderPaintElements&) {
        // The column can be null in the paint data, so it is tested before its index is read.
        for (const TSubSortColumn& entry : Sender->Columns()->SubSortColumns)
            if (PaintInfo.Column && entry.ColumnIndex == PaintInfo.Column->Index())
                PaintInfo.ShowSortGlyph = true;
    };
    // Paints nothing, since the query handler above requests no element for painting by hand; it
    // only switches the sort glyph on.
    tree->OnAdvancedHeaderDraw = [](TVTHeader*, THeaderPaintInfo&, vt::THeaderPaintElements) {};
    // Names are the sub-sort, ascending. The second pair repeats the main sort of the next two
    // lines, column 2 descending.
    header->Columns()->SubSortColumns = {
        {0, vt::TSortDirection::sdAscending, 2, vt::TSortDirection::sdDescending}};
    header->SetSortDirection(vt::TSortDirection::sdDescending);
    header->SetSortColumn(2);

    // Without a parent the node goes to the top level. The node is returned so that children can
    // be hung below it and its state be set later.
    auto add = [&](PVirtualNode Parent, const char* Name, const char* Born = "", const char* City = "") {
        PVirtualNode node = tree->AddChild(Parent);
        *tree->GetNodeData<GalleryPatient>(node) = {QString::fromUtf8(Name), QString::fromUtf8(Born),
                                                    QString::fromUtf8(City)};
        return node;
    };
    tree->BeginUpdate();
    PVirtualNode north = add(nullptr, "Region Nord");
    PVirtualNode meier = add(north, "Praxis Dr. Meier", "", "Hamburg");
    PVirtualNode mueller = add(meier, "Müller, Anna", "12.03.1961", "Hamburg");
    add(meier, "Schäfer, Jürgen", "01.11.1948", "Norderstedt");
    tree->SetIsVisible(add(meier, "Krause, Heinz", "30.06.1935", "verzogen"), false);
    add(meier, "Öztürk, Elif", "17.08.1990", "Hamburg");
    PVirtualNode brandt = add(north, "Praxis Dr. Brandt", "", "Lübeck");
    add(brandt, "Wagner, Paul", "05.05.1977", "Lübeck");
    add(brandt, "Weiß, Greta", "23.02.2001", "Bad Schwartau");
    PVirtualNode south = add(nullptr, "Region Süd");
    PVirtualNode huber = add(south, "Praxis Dr. Huber", "", "München");
    PVirtualNode bauer = add(huber, "Bauer, Franz", "09.09.1952", "München");
    tree->SetIsVisible(add(huber, "Maier, Sepp", "14.04.1944", "verzogen"), false);
    PVirtualNode hofmann = add(huber, "Hofmann, Lena", "28.12.1986", "Freising");
    PVirtualNode koch = add(south, "Praxis Dr. Koch", "", "Augsburg");
    PVirtualNode zimmermann = add(koch, "Zimmermann, Ida", "03.07.1970", "Augsburg");
    // Expanding comes first; done after the next line it would open the collapsed practice again.
    tree->FullExpand();
    tree->SetExpanded(brandt, false);
    // Gives each node its kind of check box and an unchecked state. The checks of single patients
    // have to follow this loop, or it would clear them.
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        tree->SetCheckStateSilent(node,
                                  tree->GetNodeLevel(node) < 2 ? vt::TCheckType::ctTriStateCheckBox
                                                               : vt::TCheckType::ctCheckBox,
                                  vt::TCheckState::csUncheckedNormal);
    tree->EndUpdate();
    tree->SetCheckState(mueller, vt::TCheckState::csCheckedNormal);
    tree->SetCheckState(zimmermann, vt::TCheckState::csCheckedNormal);
    // Two selected nodes need the toMultiSelect option set above; the focus then goes to the
    // second of them.
    tree->SetSelected(bauer, true);
    tree->SetSelected(hofmann, true);
    tree->SetFocusedNode(hofmann);
    tree->setFocus();
    return tree;
}

// Cells are stored in column order, from Name at 0 to Kasse at 5.
struct GalleryGridRow {
    QStringList Cells;
};

// A patient list wider than its window: the name column is fixed and stays at the left while the
// list is scrolled to the street column; a telephone number is open in the in-place editor.
std::unique_ptr<QWidget> GalleryFixedColumnGrid() {
    auto tree = std::make_unique<TVirtualStringTree>();
    tree->resize(520, 200);
    tree->SetNodeDataType<GalleryGridRow>();
    tree->SetDefaultNodeHeight(20);
    // Without toEditable the in-place editor opened at the end would be refused.
    tree->SetMiscOptions(tree->MiscOptions() | vt::TVTMiscOption::toEditable);
    // Root and tree lines are taken out of the default options, so that the single level of rows
    // looks like a table.
    tree->SetPaintOptions(
        (tree->PaintOptions() | vt::TVTPaintOption::toShowVertGridLines |
         vt::TVTPaintOption::toShowHorzGridLines) &
        ~vt::TVTPaintOptions(vt::TVTPaintOption::toShowRoot | vt::TVTPaintOption::toShowTreeLines));
    // Extended focus lets a column other than the main one take the focus, as column 4 does below.
    tree->SetSelectionOptions(vt::TVTSelectionOption::toExtendedFocus);
    tree->OnBeforeItemErase = GalleryRowColors;
    TVTHeader* header = tree->Header();
    header->SetOptions(header->Options() | vt::TVTHeaderOption::hoVisible);
    header->SetHeight(22);
    // The widths add up to 860 pixels against a window of 520, which is what makes the list
    // scroll.
    const struct {
        const char* Text;
        int Width;
    } columns[] = {{"Name", 180},   {"Geburtsdatum", 100}, {"Ort", 130},
                   {"Straße", 170}, {"Telefon", 120},      {"Kasse", 160}};
    for (const auto& c : columns) {
        TVirtualTreeColumn* column = header->Columns()->Add();
        column->SetText(QString::fromUtf8(c.Text));
        column->SetWidth(c.Width);
    }
    TVirtualTreeColumn* name = header->Columns()->Items(0);
    name->SetOptions(name->Options() | vt::TVTColumnOption::coFixed);
    tree->FixedColumn = true;
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        // QStringList::value yields an empty string for a column outside the row, where an index
        // operator would not be allowed to go.
        CellText = Sender->GetNodeData<GalleryGridRow>(Node)->Cells.value(Column);
    };
    const char* const rows[][6] = {
        {"Müller, Anna", "12.03.1961", "Hamburg", "Elbchaussee 12", "040 123456", "AOK Nordwest"},
        {"Schäfer, Jürgen", "01.11.1948", "Norderstedt", "Ulzburger Str. 7", "040 523311", "TK"},
        {"Öztürk, Elif", "17.08.1990", "Hamburg", "Osterstraße 88", "040 401122", "Barmer"},
        {"Wagner, Paul", "05.05.1977", "Lübeck", "Breite Straße 3", "0451 70020", "DAK"},
        {"Weiß, Greta", "23.02.2001", "Bad Schwartau", "Lübecker Str. 41", "0451 28833", "IKK classic"},
        {"Bauer, Franz", "09.09.1952", "München", "Leopoldstraße 150", "089 3302211", "AOK Bayern"},
        {"Hofmann, Lena", "28.12.1986", "Freising", "Obere Hauptstr. 9", "08161 4711", "TK"},
    };
    PVirtualNode edited = nullptr;
    for (const auto& row : rows) {
        PVirtualNode node = tree->AddChild(nullptr);
        for (const char* cell : row)
            tree->GetNodeData<GalleryGridRow>(node)->Cells << QString::fromUtf8(cell);
        // Remembers the first row whose name begins with Wagner. Selection, focus and editor below
        // depend on this row being in the table.
        if (!edited && QString::fromUtf8(row[0]).startsWith(QLatin1String("Wagner")))
            edited = node;
    }
    tree->SetSelected(edited, true);
    tree->SetFocusedNode(edited);
    tree->SetFocusedColumn(4);
    // Once the window is shown and laid out: scrolled until the street column follows the fixed
    // one, and the telephone number open in the editor.
    TVirtualStringTree* shown = tree.get();
    // The tree is the timer's context object, so the call is dropped if the tree is destroyed
    // before it fires.
    QTimer::singleShot(0, shown, [shown, edited] {
        // 230 is the width of Geburtsdatum (100) plus Ort (130). With both scrolled away, Name
        // (180), Straße (170) and Telefon (120) take 470 of the 520 pixels. The editor opens
        // afterwards, on the cell's final place.
        shown->horizontalScrollBar()->setValue(230);
        shown->EditNode(edited, 4);
    });
    return tree;
}

} // namespace

std::vector<TGalleryEntry> PlatformGalleryEntries() {
    return {{QStringLiteral("tree"), GalleryStringTree}, {QStringLiteral("grid"), GalleryFixedColumnGrid}};
}

} // namespace korvanta::gallery
