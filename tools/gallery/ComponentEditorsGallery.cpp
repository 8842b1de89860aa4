// The symbol picker and the designer's image-list and status-bar panel editors, on the shipped
// 16 x 16 pictures of the source tree; the grid properties dialog, the cell format editor and the
// event-trigger dialog on a grid of a practice's price list.
#include "Gallery.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "controls/StatusBarEx.h"
#include "controls/TvEx.h"
#include "designer/EditImageListFrm.h"
#include "designer/EditTVCellFormatFrm.h"
#include "designer/MessageTriggerFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "designer/SymboleFrm.h"
#include "designer/TVEigenschaftenFrm.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserForm.h"
#include "runtime/Globals.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/PageControl.h"
#include "widgets/StatusBar.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QWidget>

namespace korvanta::gallery {

namespace {

// The folder comes from KORVANTA_SOURCE_DIR, fixed when the program is built, so the source tree
// must still be there at run time. Name is given without folder or extension: "Print" becomes
// .../appframe/images/16x16/Print.png.
QString componentEditorsShipped(const char* Name) {
    return QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16/") + QString::fromLatin1(Name) +
           QStringLiteral(".png");
}

// A collection of three categories; the last holds a saved image list of three pictures.
QString componentEditorsCollection() {
    // Static, and declared ahead of root because root's initialiser builds its paths with it. The
    // collection is written once beneath this directory and then used by each later picker.
    static TGalleryDir tree;
    // The lambda runs on the first call only. Later calls return the same path and copy nothing
    // again.
    static const QString root = [] {
        const QString symbols = tree.filePath(QStringLiteral("Symbols"));
        const struct {
            const char* Category;
            std::vector<const char*> Pictures;
        } categories[] = {
            {"Büro", {"Print", "Copy", "Paste", "Save", "Mail", "Extras"}},
            {"Pfeile", {"Up", "Down", "Import"}},
            {"Markierungen", {"Tick", "TickRed", "stop"}},
        };
        for (const auto& category : categories) {
            // Category names go through UTF-8 because of the umlaut in "Büro"; the picture names
            // are plain ASCII, so Latin-1 is enough for them.
            const QString folder = symbols + u'/' + QString::fromUtf8(category.Category);
            // QFile::copy creates no folders, so the category folder has to exist first. mkpath
            // also creates the Symbols folder above it on the first pass.
            QDir().mkpath(folder);
            for (const char* picture : category.Pictures)
                QFile::copy(componentEditorsShipped(picture),
                            folder + u'/' + QString::fromLatin1(picture) + QStringLiteral(".png"));
        }
        TImageList list;
        for (const char* picture : {"RombusBlue", "RombusPetrol", "Bullet_ball_green"})
            list.AddImage(QImage(componentEditorsShipped(picture)));
        // Has to follow the loop: opening a file for writing does not create its folder, and
        // Markierungen is made there. The file is closed by its destructor when the lambda ends.
        QFile file(symbols + QStringLiteral("/Markierungen/Rauten.bin"));
        file.open(QIODevice::WriteOnly);
        ImageManager().ImageListSaveToStream(&list, &file);
        return symbols;
    }();
    return root;
}

// Shared preparation, called first by each builder below, before its dialog is constructed. The
// word lists are loaded before the action captions are localised, so the captions are set with the
// words already in place.
void componentEditorsWords() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    ActionManager().LocalisizeCaptions();
    userFormsGalleryApplicationImages();
}

// The picker with the office category open and its third symbol previewed.
std::unique_ptr<QWidget> componentEditorsSymbolPicker() {
    componentEditorsWords();
    auto picker = std::make_unique<userforms::TfrmSymbole>();
    // The path is set before Show, and the tree is searched only afterwards.
    picker->Path = componentEditorsCollection();
    picker->Show();
    TVirtualStringTree* tv = picker->TV;
    // Walks the top-level nodes only and finds the category by name, so the order in which the
    // picker lists the categories does not matter.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node)) {
        if (picker->NodeData(node)->Name != QStringLiteral("Büro"))
            continue;
        tv->SetExpanded(node, true);
        // The first child is the first symbol and two GetNext steps lead to the third. This needs
        // a category with at least three symbols; "Büro" has six.
        PVirtualNode third = tv->GetNext(tv->GetNext(tv->GetFirstChild(node)));
        // Cleared first so that the third symbol ends up as the only selected node; focus and
        // selection are set separately.
        tv->ClearSelection();
        tv->SetFocusedNode(third);
        tv->SetSelected(third, true);
    }
    return picker;
}

// An image list of seven pictures, the fourth focused in the preview.
std::unique_ptr<QWidget> componentEditorsImageList() {
    componentEditorsWords();
    // Static because the editor is given a plain pointer to the list and outlives this function.
    static TPngImageList list;
    // Filled only while empty: without the check a second call would bring the list from seven
    // pictures to fourteen.
    if (list.Count() == 0)
        for (const char* picture : {"Print", "Copy", "Paste", "Save", "Mail", "Tick", "stop"})
            list.AddImage(QImage(componentEditorsShipped(picture)));
    auto editor = std::make_unique<userforms::TfrmEditImageList>();
    editor->ImageList = &list;
    editor->Show();
    editor->Tv->ClearSelection();
    // GetFirst is row one, so three GetNext steps give row four.
    PVirtualNode fourth =
        editor->Tv->GetNext(editor->Tv->GetNext(editor->Tv->GetNext(editor->Tv->GetFirst())));
    editor->Tv->SetFocusedNode(fourth);
    editor->Tv->SetSelected(fourth, true);
    return editor;
}

// Three panels of a status bar, the alignment drop-down over the second row.
std::unique_ptr<QWidget> componentEditorsStatusBarPanels() {
    componentEditorsWords();
    // Static for the same reason as the image list: the returned editor keeps working on this bar
    // through a pointer.
    static TStatusBarEx bar;
    // The panels are added once; on a later call the count is already 3 and the block is skipped.
    if (bar.Panels()->Count() == 0) {
        const struct {
            const char* Text;
            int Width;
            vcl::TAlignment Alignment;
        } panels[] = {{"Patient: Müller", 160, vcl::TAlignment::taLeftJustify},
                      {"Quartal 3/2024", 90, vcl::TAlignment::taCenter},
                      {"Größe", 60, vcl::TAlignment::taRightJustify}};
        for (const auto& p : panels) {
            TStatusPanel* panel = bar.Panels()->Add();
            panel->SetText(QString::fromUtf8(p.Text));
            panel->SetWidth(p.Width);
            panel->SetAlignment(p.Alignment);
        }
    }
    auto editor = std::make_unique<userforms::TfrmStatusBarPanels>();
    editor->aStatusBar = &bar;
    editor->Show();
    PVirtualNode second = editor->Tv->GetNext(editor->Tv->GetFirst());
    editor->Tv->SetFocusedNode(second);
    editor->Tv->SetSelected(second, true);
    // The column is chosen after the row, so the focused cell is the alignment of the second row.
    editor->Tv->SetFocusedColumn(userforms::TfrmStatusBarPanels::colAusrichtung);
    return editor;
}

// A manual grid of four columns (service, number, date, fee) and five rows on a window of its own,
// the second row focused in the fee column; made once.
struct TComponentEditorsGrid {
    // Declared first and therefore destroyed last: the holder goes before the window that the
    // control was created on.
    TForm Window;
    TUserTVObj Holder;
    // Points to the control created on Window. Null means that the grid has not been built yet.
    TTvEx* Tv = nullptr;
};

// A manager slot, so that the window goes at the globals' shutdown while the application still
// runs.
constinit GlobalSlot<TComponentEditorsGrid> componentEditorsGridSlot;

TComponentEditorsGrid& componentEditorsGrid() {
    TComponentEditorsGrid& grid = componentEditorsGridSlot.Get();
    // Tv doubles as the "already built" mark, so columns and rows are added to the shared holder
    // only once.
    if (grid.Tv)
        return grid;
    // The holder bindings are the gallery's start's (StartKorvantaClient).
    const struct {
        const char* Name;
        TUserColumnFieldType Type;
    } columns[] = {
        {"Leistung", uftString}, {"Anzahl", uftInteger}, {"Datum", uftDate}, {"Betrag", uftCurrency}};
    for (const auto& c : columns) {
        TUserColumnField* field = grid.Holder.UserColumnFields()->Add();
        field->SetName(QString::fromUtf8(c.Name));
        field->SetUserColumnFieldType(c.Type);
        // Count is read after Add, so the positions run from 0 for "Leistung" to 3 for "Betrag".
        field->SetColumnPosition(grid.Holder.UserColumnFields()->Count() - 1);
    }
    const char* rows[][4] = {{"Beratung", "1", "02.09.2024", "10,72"},
                             {"Ganzkörperstatus", "1", "02.09.2024", "18,76"},
                             {"Blutentnahme", "2", "03.09.2024", "4,02"},
                             {"EKG", "1", "05.09.2024", "14,75"},
                             {"Hausbesuch", "1", "06.09.2024", "25,46"}};
    // Cells are added in column order, so a cell's index equals its column's: index 3 is the fee.
    // Numbers, dates and amounts are handed over as text in German notation, such as "10,72".
    for (const auto& row : rows) {
        TUserCells* cells = grid.Holder.UserRows()->Add()->UserCells();
        for (const char* text : row)
            cells->Add()->SetItem(QString::fromUtf8(text));
    }
    grid.Holder.SetMultiSelect(true);
    grid.Holder.SetShowHorzGridLines(true);
    grid.Holder.SetShowVertGridLines(true);
    grid.Holder.SetHeaderVisible(true);
    grid.Window.SetBounds(0, 0, 520, 260);
    grid.Holder.SetWidth(500);
    grid.Holder.SetHeight(240);
    // Created once the holder has its columns, rows and settings; CopySelfToControl is then called
    // on the finished holder.
    grid.Tv = qobject_cast<TTvEx*>(grid.Holder.CreateControl(&grid.Window, &grid.Window));
    grid.Holder.CopySelfToControl();
    // This comes after CopySelfToControl, so the alignment is set twice, on the holder's column
    // and on the live header column, to keep the two in step.
    grid.Holder.UserColumnFields()->GetItem(3)->SetAlignment(vcl::TAlignment::taRightJustify);
    grid.Tv->Header()->Columns()->Items(3)->SetAlignment(vcl::TAlignment::taRightJustify);
    grid.Holder.UserColumnFields()->GetItem(3)->SetCellHelpComponent(chcNumber);
    PVirtualNode second = grid.Tv->GetNext(grid.Tv->GetFirst());
    grid.Tv->SetFocusedNode(second);
    grid.Tv->SetSelected(second, true);
    grid.Tv->SetFocusedColumn(3);
    // Indices count from 0: row 1, cell 3 is the "18,76" of "Ganzkörperstatus", the same cell that
    // was focused above.
    TUserCell* fee = grid.Holder.UserRows()->GetItem(1)->UserCells()->GetItem(3);
    fee->SetFontStyle(vcl::TFontStyle::fsBold);
    fee->SetBorderLines(TBorderLine::lsTop | TBorderLine::lsBottom);
    fee->SetBorderLineColor(0x00804000);
    fee->SetBorderLineWidth(2);
    return grid;
}

// The grid properties dialog on the price list, at page Page, the fee column chosen.
std::unique_ptr<QWidget> componentEditorsGridProperties(int Page) {
    componentEditorsWords();
    TComponentEditorsGrid& grid = componentEditorsGrid();
    auto dialog = std::make_unique<userforms::TfrmTVEigenschaften>();
    // Control and holder are passed as a pair and before Show; both belong to the shared grid,
    // which is built only once.
    dialog->SelectTv = grid.Tv;
    dialog->UserTvObj = &grid.Holder;
    dialog->Show();
    dialog->PageControl1->SetActivePageIndex(Page);
    // The fee is the last of the four columns, hence GetLast.
    PVirtualNode fee = dialog->TvColumns->GetLast();
    dialog->TvColumns->ClearSelection();
    dialog->TvColumns->SetFocusedNode(fee);
    dialog->TvColumns->SetSelected(fee, true);
    // Called last, when the page and the selected column are settled.
    dialog->SetActions();
    return dialog;
}

// The cell format editor on the fee of the second row, at its borders.
std::unique_ptr<QWidget> componentEditorsCellFormat() {
    componentEditorsWords();
    TComponentEditorsGrid& grid = componentEditorsGrid();
    static TUserForm form;
    auto editor = std::make_unique<userforms::TfrmEditTVCellFormat>();
    editor->aUserForm = &form;
    // No cell is named here: the grid comes with its second row and column 3 focused, which is the
    // fee.
    editor->aTv = grid.Tv;
    editor->aUserTvObj = &grid.Holder;
    editor->Show();
    editor->PageControl1->SetActivePageIndex(3);
    return editor;
}

// The triggers of a form refreshed when accounts or bookings change.
std::unique_ptr<QWidget> componentEditorsMessageTrigger() {
    componentEditorsWords();
    // Static, since the dialog holds a pointer to it after this function returns. It is separate
    // from the form of the cell format editor.
    static TUserForm form;
    for (TMessageTrigger trigger : {mtNewKonto, mtChangeBuchungValue, mtDeleteBuchung, mtChangeUser})
        form.MessageTriggers.set(trigger);
    auto dialog = std::make_unique<userforms::TfrmMessageTrigger>();
    dialog->aBericht = &form;
    dialog->Show();
    return dialog;
}

} // namespace

// Pairs each entry name with the function that builds its window; nothing is built while the list
// is made. The grid properties need a lambda because their builder takes a page number, whereas
// the others are passed directly.
std::vector<TGalleryEntry> ComponentEditorsGalleryEntries() {
    return {
        {QStringLiteral("symbolpicker"), componentEditorsSymbolPicker},
        {QStringLiteral("imagelisteditor"), componentEditorsImageList},
        {QStringLiteral("statusbarpanels"), componentEditorsStatusBarPanels},
        {QStringLiteral("gridproperties"), [] { return componentEditorsGridProperties(0); }},
        {QStringLiteral("gridproperties-ansicht"), [] { return componentEditorsGridProperties(1); }},
        {QStringLiteral("gridproperties-selektierung"), [] { return componentEditorsGridProperties(2); }},
        {QStringLiteral("gridproperties-eingabe"), [] { return componentEditorsGridProperties(3); }},
        {QStringLiteral("cellformat"), componentEditorsCellFormat},
        {QStringLiteral("messagetrigger"), componentEditorsMessageTrigger},
    };
}

} // namespace korvanta::gallery
