/*
 * Builds sample scenes of user-form controls, filled with German medical-practice data, and lists
 * them by name so that a caller can build one on demand. A scene function creates a form or
 * window, hangs controls on it and returns it as an owning pointer; the Qt parent chain then frees
 * what was created with plain new. Controls are either placed directly or made from a holder, and
 * then the order is fixed: register the binding, fill the holder, create its control, copy the
 * holder's values into it. The scenes share process-wide registries (holder bindings, word lists,
 * image lists, script host, event handler, property editor manager), so each loads what it needs
 * before its first control. Design mode is switched on control by control, edit mode before
 * selection.
 */
#include "Gallery.h"

#include "ActionUtils.h"
#include "CreateImageLists.h"
#include "GuiScriptHost.h"
#include "bitmap/Bitmap32.h"
#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "controls/CoolBarEx.h"
#include "controls/GaugeEx.h"
#include "controls/GroupBoxEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/PanelEx.h"
#include "controls/RadioGroupEx.h"
#include "controls/RoundRect.h"
#include "controls/ScrollBoxEx.h"
#include "controls/StatusBarEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/ToolButtonEx.h"
#include "controls/TvEx.h"
#include "controls/TvHistoryButton.h"
#include "controls/UserControlDesign.h"
#include "core/ActionList.h"
#include "core/Color.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "designer/EditPopupMenuFrm.h"
#include "designer/PropertyEditorManager.h"
#include "widgets/PageControl.h"
#include "WindowManager.h"
#include "designer/Eigenschaften.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "drawing/Picture.h"
#include "forms/CustomForm.h"
#include "holders/ContainerHolderBindings.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserButtonObj.h"
#include "holders/UserChartObjBinding.h"
#include "holders/UserCheckBoxObj.h"
#include "holders/UserComboBoxObj.h"
#include "holders/UserCoolbarObj.h"
#include "holders/UserCurObj.h"
#include "holders/UserDateObj.h"
#include "holders/UserEditObj.h"
#include "holders/UserFieldsClasGui.h"
#include "holders/UserGaugeObj.h"
#include "holders/UserImageObj.h"
#include "holders/UserLabelObj.h"
#include "holders/UserListBoxObj.h"
#include "holders/UserMemoObj.h"
#include "holders/UserPageObj.h"
#include "holders/UserPaintBoxObj.h"
#include "holders/UserPanelObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserRadioObj.h"
#include "holders/UserSpinObj.h"
#include "holders/UserStatusObj.h"
#include "holders/UserTVObjBinding.h"
#include "holders/UserTabObj.h"
#include "holders/UserTimerObj.h"
#include "holders/UserToolButtonObj.h"
#include "holders/UserToolbarObj.h"
#include "inputs/LabelEx.h"
#include "inputs/ListBoxEx.h"
#include "inputs/MouseComboBox.h"
#include "model/DocumentItems.h"
#include "model/DocumentItemsTv.h"
#include "model/FormHistories.h"
#include "model/ObjType.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserFormsEventHandler.h"
#include "model/VirtualStringTreeRegistry.h"
#include "runtime/ApplicationUtils.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Button.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"
#include "window/MDIBerichtFrm.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStringList>

namespace korvanta::gallery {

namespace {

// The data a node of the sample grid carries. It has a field for the first three columns only; the
// fourth, "Beschreibung", has none and its cells come out empty.
struct UserFormsGalleryRow {
    QString Name;
    QString Kind;
    QString Value;
};

// The three rounded frames of a panel, frame sizes 0, 1 and 4, each with its caption above.
void userFormsGalleryFrames(TForm& Form) {
    // The pitch of 172 is 160 for the frame plus a gap of 12: the frames start at x = 12, 184 and
    // 356, and the last ends at 516, flush with the grid below (12 + 504).
    const int sizes[] = {0, 1, 4};
    for (int i = 0; i < 3; ++i) {
        const QRect bounds(12 + i * 172, 30, 160, 90);
        // The caption takes y 10 to 26, which leaves 4 pixels above the frame that begins at 30.
        GalleryPlace<TLabel>(Form, Form, {bounds.left(), 10, 160, 16},
                             QStringLiteral("Rahmenbreite %1").arg(sizes[i]));
        auto* box = GalleryPlace<TPaintBox>(Form, Form, bounds);
        // The frame belongs to no widget. The paint handler holds it through the shared pointer,
        // so it lives as long as the handler does, although this function has returned long before
        // the first paint.
        auto frame = std::make_shared<TRoundRect>();
        frame->SetDrawRoundRect(true);
        frame->SetFrameSize(sizes[i]);
        // The captures are by value because both variables end with the loop pass. The order
        // inside matters: the frame is drawn first over the full box, then the text on top of it,
        // with a clear brush so that the text brings no filled background of its own onto the
        // inner area.
        box->OnPaint = [box, frame](QObject*) {
            frame->Draw(box->Canvas(), 0, 0, box->Width(), box->Height());
            box->Canvas()->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
            box->Canvas()->TextOut(16, 36, QStringLiteral("Innenfläche"));
        };
    }
}

// A grid of controls whose layout comes from a stored record: the value column moved to the front,
// the description hidden, sorted by the name descending, 22-pixel rows, a bold 24-pixel header.
void userFormsGalleryTree(TForm& Form) {
    GalleryPlace<TLabel>(Form, Form, {12, 134, 400, 16},
                         QStringLiteral("Tabelle mit gespeicherter Darstellung"));
    // Placed directly as a Qt child of the form's client widget, which therefore owns it; the
    // pointer is only borrowed here.
    auto* tree = new TVirtualStringTree(&Form.ClientWidget());
    tree->setGeometry(12, 154, 504, 150);
    // Has to come before the first AddChild: the rows are later assigned into the node data, and
    // their QString members need constructed objects to be assigned to.
    tree->SetNodeDataType<UserFormsGalleryRow>();
    // A flat list: no tree lines in the name column.
    tree->SetPaintOptions(tree->PaintOptions() & ~vt::TVTPaintOptions(vt::TVTPaintOption::toShowTreeLines |
                                                                      vt::TVTPaintOption::toShowRoot));
    // Adds the one flag to the options already set instead of replacing them.
    tree->Header()->SetOptions(tree->Header()->Options() | vt::TVTHeaderOption::hoVisible);
    // Columns are numbered in the order they are added: Name 0, Art 1, Wert 2, Beschreibung 3. The
    // text callback, the sort column and the layout entries all use these numbers, which stay the
    // same when a column is shown at another position.
    for (const char* caption : {"Name", "Art", "Wert", "Beschreibung"})
        tree->Header()->Columns()->Add()->SetText(QString::fromUtf8(caption));
    // The tree stores no texts; it asks here for each cell it needs. Column 3 falls through to an
    // empty string, so a column added later would stay empty until it gets a branch of its own.
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        const UserFormsGalleryRow* row = Sender->GetNodeData<UserFormsGalleryRow>(Node);
        CellText = Column == 0 ? row->Name : Column == 1 ? row->Kind : Column == 2 ? row->Value : QString();
    };
    // The rows already stand in descending order of name (Summe, Datum1, Befund, Auswahl), so the
    // descending sort at the end leaves them in this sequence.
    const UserFormsGalleryRow rows[] = {
        {QStringLiteral("Summe"), QStringLiteral("Eingabefeld"), QStringLiteral("1.234,50")},
        {QStringLiteral("Datum1"), QStringLiteral("Datum"), QStringLiteral("17.12.2026")},
        {QStringLiteral("Befund"), QStringLiteral("Mehrzeiliger Text"), QStringLiteral("o. B.")},
        {QStringLiteral("Auswahl"), QStringLiteral("Auswahlfeld"), QStringLiteral("Kasse")},
    };
    // Compares what the cells show, through the text callback, so one handler serves all columns.
    // It is a text comparison without regard to case: in "Wert", "1.234,50" comes before
    // "17.12.2026" because the point sorts before the 7. The handler captures nothing and takes
    // its tree from Sender, so the inner name hides the outer one on purpose of scope only.
    tree->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B, TColumnIndex Column,
                              int& Result) {
        const auto* tree = static_cast<TVirtualStringTree*>(Sender);
        Result = QString::compare(tree->Text(A, Column), tree->Text(B, Column), Qt::CaseInsensitive);
    };
    // A null parent makes the node a top-level one, which gives the flat list; the row is copied
    // into the node's own data, so the local array may go away afterwards.
    for (const UserFormsGalleryRow& row : rows)
        *tree->GetNodeData<UserFormsGalleryRow>(tree->AddChild(nullptr)) = row;

    // The record is filled by hand here in place of one read from storage, then applied to the
    // tree in a single call. The columns have to exist by then, since its entries describe them.
    TVirtualStringTreeRegistry layout;
    layout.SetFontName("Tahoma");
    layout.SetFontSize(9);
    layout.SetHeaderFontName("Tahoma");
    layout.SetHeaderFontSize(9);
    layout.SetHeaderFontStyle(vcl::TFontStyle::fsBold);
    layout.SetHeaderFontColor(0x00602000);
    layout.SetHeaderHeight(24);
    layout.SetDefaultNodeHeight(22);
    // Column number 0 is "Name", even though the layout shows it second. The number follows
    // creation, not screen position.
    layout.SetSortColumn(0);
    layout.SetSortDirection(vt::TSortDirection::sdDescending);
    // One entry per column in the order of creation. Sorted by Position the grid reads Wert (110),
    // Name (150), Art (170); together they take 430 of the 504 pixels. Beschreibung keeps its
    // width and position but is not shown.
    const struct {
        int Width;
        int Position;
        bool Visible;
    } columns[] = {{150, 1, true}, {170, 2, true}, {110, 0, true}, {120, 3, false}};
    // The entries carry no column name, so their sequence alone ties them to the columns: swapping
    // two lines of the table would give one column the width and place of another.
    for (const auto& c : columns) {
        TVirtualStringTreeRegistryColumn* entry = layout.VirtualStringTreeRegistryColumns()->Add();
        entry->SetWidth(c.Width);
        entry->SetPosition(c.Position);
        entry->SetVisible(c.Visible);
    }
    // The vector holds four zeros, as many as the tree has columns.
    layout.LoadVirtualStringTree(tree, QVector<int>(4));
    // Uses the same column and direction as the record, so that the order of the rows agrees with
    // the sort settings the layout carries.
    tree->SortTree(0, vt::TSortDirection::sdDescending);
}

// Rounded frames of user-form panels with frame sizes 0, 1 and 4, and a tree laid out from a stored
// layout record.
std::unique_ptr<QWidget> GalleryRoundRect() {
    // The client area of 528 x 316 leaves a margin of 12 right of and below the grid, which ends
    // at 516 and 304. The form is returned without being shown.
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("roundrect"));
    form->SetColor(clWhite);
    form->SetClientWidth(528);
    form->SetClientHeight(316);
    userFormsGalleryFrames(*form);
    userFormsGalleryTree(*form);
    return form;
}

// The documents of a form: an embedded letter (its content in the form) focused, and a finding
// that refers to its file in the practice's folder.
std::unique_ptr<QWidget> GalleryDocuments() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("documents"));
    form->SetClientWidth(660);
    form->SetClientHeight(160);
    // The collection is a child of the form and so lives as long as the view that reads from it.
    auto* items = new TDocumentItems(form.get());
    TDocumentItem* letter = items->Add();
    letter->SetFileName(QStringLiteral("C:\\Praxis\\Briefe\\Überweisung Kardiologie.pdf"));
    letter->SetFolder(QStringLiteral("C:\\Praxis\\Briefe\\"));
    letter->SetDescription(QStringLiteral("Überweisung mit Befundbericht"));
    // The embedded content is 48213 filler bytes, and the size set next is the same number, so
    // content and stated size agree. The second document gets a size but no bytes: it stands for
    // one that exists only as a file.
    letter->SetBinary(QByteArray(48213, 'x'));
    letter->SetSize(48213);
    // Dates are day counts whose fraction is the time of day: 0.40625 x 24 = 9.75, which is 09:45.
    // The finding's .5 further down is noon.
    letter->SetDateTime(45352.40625);
    letter->SetCreated(45353.6145833);
    TDocumentItem* finding = items->Add();
    finding->SetFileName(QStringLiteral("/srv/praxis/befunde/Labor 2024-03-04.odt"));
    finding->SetFolder(QStringLiteral("/srv/praxis/befunde/"));
    finding->SetDescription(QStringLiteral("Laborwerte"));
    finding->SetSize(1536000);
    finding->SetDateTime(45355.5);
    finding->SetCreated(45356.375);
    // The view takes the collection by reference and is made after both documents are in it, so
    // the tree it creates next has its rows to show.
    auto* view = new TDocumentItemsTv(*items);
    // Starts as null and is handed to CreateTv as its last argument; the scene does not read it
    // afterwards.
    TfrmPickTV* pick = nullptr;
    TVirtualStringTree* tv =
        view->CreateTv(form.get(), QStringLiteral("TvDocuments"), form.get(), nullptr, QString(), pick);
    tv->setGeometry(0, 0, 660, 160);
    form->Show();
    return form;
}

// Design mode: a label (the reference of the mouse-method classes) and a button (a window-message
// class) selected with their frames and handles, beside an unselected label.
std::unique_ptr<QWidget> GalleryDesignMode() {
    // A small local type that makes a plain label designable: it only supplies the text the design
    // base's constructor asks for and passes the owner on. The button type below does the same.
    struct TLabelDesign : TDesignableControl<TLabel> {
        explicit TLabelDesign(ComponentCore* Owner) : TDesignableControl(QStringLiteral("TLabelEx"), Owner) {}
    };
    struct TButtonDesign : TDesignableControl<TButton> {
        explicit TButtonDesign(ComponentCore* Owner)
            : TDesignableControl(QStringLiteral("TBitBtnEx"), Owner) {}
    };
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("designmode"));
    form->SetClientWidth(360);
    form->SetClientHeight(150);
    // Works on the design interface, so label and button go through the same steps; DesignControl
    // gives the visible control behind it. The parent comes first and the mode last, so the
    // control is in place with its final bounds when its selection frame is asked for. Edit mode
    // is also set for the unselected label, as that is the state it is compared in.
    const auto place = [&](TUserControlDesign* Design, QRect Bounds, const QString& Caption, bool Selected) {
        ControlCore& control = Design->DesignControl();
        control.SetParent(form.get());
        control.SetText(Caption);
        control.SetBoundsRect(Bounds);
        Design->SetEditMode(true);
        Design->SetEditorSelect(Selected);
    };
    auto* name = new TLabelDesign(form.get());
    // Without this the label would fit itself to its caption as soon as the text is set, and the
    // selection frame would enclose the text instead of the 120 x 24 area.
    name->SetAutoSize(false);
    place(name, {24, 24, 120, 24}, QStringLiteral("Nachname"), true);
    auto* first = new TLabelDesign(form.get());
    first->SetAutoSize(false);
    place(first, {24, 64, 120, 24}, QStringLiteral("Vorname"), false);
    // The button does not size itself to its text, so it can be created and placed in one step.
    // The form, given as owner, keeps it.
    place(new TButtonDesign(form.get()), {200, 96, 120, 32}, QStringLiteral("Speichern"), true);
    form->Show();
    return form;
}

// A picture W x H: a diagonal blue gradient with a light ring, for backgrounds and picture boxes.
QImage userFormsGalleryPicture(int W, int H) {
    // A new QImage has undefined pixels. The gradient fill over the whole rectangle gives each one
    // a value, so it must stay the first drawing step and must cover the full image.
    QImage image(W, H, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, W, H);
    gradient.setColorAt(0, QColor(0xd6, 0xe6, 0xf5));
    gradient.setColorAt(1, QColor(0x5b, 0x8d, 0xc9));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xf5, 0xf9, 0xfd), 3));
    // The ring is given in fractions of the size, so it keeps its margin in any picture: for 320 x
    // 180 it starts at 64, 36 and measures 192 x 108.
    painter.drawEllipse(QRectF(W * 0.2, H * 0.2, W * 0.6, H * 0.6));
    return image;
}

// The row of a scene: its caption over it.
void userFormsGalleryCaption(TForm& Form, int X, int Y, const QString& Text) {
    // The caption is 16 high, so a control placed 20 below its Y, as with 8 and 28, keeps a gap of
    // 4. The width is fixed at 220; a longer text does not widen the label.
    GalleryPlace<TLabel>(Form, Form, {X, Y, 220, 16}, Text);
}

// Run mode above (a panel with a tiled background, one with a border line and its rounded frame,
// a picture box with a picture larger than itself, a page control, a group box, a radio group, a
// tool bar and a gauge), design mode below (a panel, a group box and a gauge selected), a simple
// status bar at the bottom.
std::unique_ptr<QWidget> GalleryContainers() {
    auto form = std::make_unique<TForm>();
    TForm& f = *form;
    f.SetText(QStringLiteral("usercontainers"));
    f.SetClientWidth(720);
    f.SetClientHeight(500);

    userFormsGalleryCaption(f, 12, 8, QStringLiteral("Hintergrundbild (Kacheln)"));
    // The empty caption is passed so that nothing is written over the background. The same holds
    // for the framed panel beside it.
    auto* tiled = GalleryPlace<TPanelEx>(f, f, {12, 28, 220, 110}, QString());
    TBitmap tile;
    // A tile of 48 x 32 is far smaller than the panel of 220 x 110, so the repetition shows: five
    // across and four down, the last column and row cut off.
    tile.SetImage(userFormsGalleryPicture(48, 32));
    tiled->Background()->SetBitmap(&tile);
    tiled->Background()->SetDrawStyle(graphics::TBitmapDrawStyle::bdsFill);
    tiled->Background()->SetShow(true);

    userFormsGalleryCaption(f, 244, 8, QStringLiteral("Rahmenlinie und runder Rahmen"));
    auto* framed = GalleryPlace<TPanelEx>(f, f, {244, 28, 220, 110}, QString());
    // Takes the raised edge away, which leaves the border line and the rounded frame as the only
    // edges to be seen.
    framed->SetBevelOuter(vcl::TBevelCut::bvNone);
    framed->SetBorderColor(0x996633);
    framed->RoundRect()->SetDrawRoundRect(true);
    // The form owns the label, but its parent is the panel, so 20, 44 counts from the panel's
    // corner. It is transparent so that the inner area of the rounded frame shows behind the text.
    GalleryPlace<TLabel>(f, *framed, {20, 44, 180, 18}, QStringLiteral("Befund vom 04.03.2024"))
        ->SetTransparent(true);

    userFormsGalleryCaption(f, 476, 8, QStringLiteral("Bildfeld"));
    auto* pictureBox = GalleryPlace<TScrollBoxEx>(f, f, {476, 28, 232, 110});
    // The picture of 320 x 180 exceeds the box of 232 x 110 in both directions, which is the case
    // this box is here to show.
    pictureBox->Image()->Picture()->Bitmap()->SetImage(userFormsGalleryPicture(320, 180));

    userFormsGalleryCaption(f, 12, 148, QStringLiteral("Seiten"));
    auto* pages = GalleryPlace<TPageControlEx>(f, f, {12, 168, 300, 130});
    // The form owns each sheet, while SetPageControl puts it among the pages. The label's
    // coordinates are relative to its sheet, so both pages can use the same ones.
    for (const QString& caption : {QStringLiteral("Anamnese"), QStringLiteral("Befund")}) {
        auto* sheet = new TTabSheetEx(&f);
        sheet->SetPageControl(pages);
        sheet->SetText(caption);
        GalleryPlace<TLabel>(f, *sheet, {12, 12, 240, 18}, caption + QStringLiteral(": keine Einträge"));
    }
    // Chosen after the sheets are added, since the index refers to pages that must exist: 0 is
    // "Anamnese".
    pages->SetActivePageIndex(0);

    auto* group = GalleryPlace<TGroupBoxEx>(f, f, {324, 168, 180, 130}, QStringLiteral("Versicherung"));
    GalleryPlace<TLabel>(f, *group, {12, 28, 150, 18}, QStringLiteral("AOK Nordost"));
    GalleryPlace<TLabel>(f, *group, {12, 52, 150, 18}, QStringLiteral("Mitglied"));
    auto* radio = GalleryPlace<TRadioGroupEx>(f, f, {516, 168, 192, 130}, QStringLiteral("Geschlecht"));
    for (const QString& item :
         {QStringLiteral("weiblich"), QStringLiteral("männlich"), QStringLiteral("divers")})
        radio->Items()->Add(item);
    // The index counts the items just added, so it has to follow the loop; 0 marks "weiblich".
    radio->SetItemIndex(0);

    auto* bar = GalleryPlace<TToolBarEx>(f, f, {12, 310, 300, 30});
    // A bar aligns at the top of its form by default.
    bar->SetAlign(vcl::TAlign::alNone);
    // The bounds are given a second time because the alignment in force while the bar was placed
    // may have changed them.
    bar->SetBounds(12, 310, 300, 30);
    bar->SetShowCaptions(true);
    // Each button gets its left edge before it gets the bar as parent, so it arrives to the right
    // of those already there: 0, 80, 160. With equal left edges the sequence of the buttons would
    // no longer be settled by this loop.
    int left = 0;
    for (const QString& caption :
         {QStringLiteral("Neu"), QStringLiteral("Öffnen"), QStringLiteral("Speichern")}) {
        auto* button = new TToolButtonEx(&f);
        button->SetLeft(left);
        left += 80;
        button->SetParent(bar);
        button->SetText(caption);
    }
    auto* gauge = GalleryPlace<TGaugeEx>(f, f, {324, 314, 384, 24});
    gauge->SetProgress(65);

    userFormsGalleryCaption(f, 12, 352, QStringLiteral("Entwurf (ausgewählt)"));
    // The one place that turns a running control into a selected design control. It is applied
    // after a control has its caption or value, and edit mode goes first because the selection
    // belongs to that mode.
    const auto designed = [](TUserControlDesign& Design) {
        Design.SetEditMode(true);
        Design.SetEditorSelect(true);
    };
    auto* designPanel = GalleryPlace<TPanelEx>(f, f, {12, 372, 220, 90}, QStringLiteral("Panel1"));
    designed(*designPanel);
    designed(*GalleryPlace<TGroupBoxEx>(f, f, {244, 372, 220, 90}, QStringLiteral("GroupBox1")));
    auto* designGauge = GalleryPlace<TGaugeEx>(f, f, {476, 404, 232, 24});
    designGauge->SetProgress(30);
    designed(*designGauge);

    // The position 0, 0 is only a start: the bottom alignment set next moves the bar to the lower
    // edge. Of the given bounds the height of 20 is what counts.
    auto* status = GalleryPlace<TStatusBarEx>(f, f, {0, 0, 720, 20});
    status->SetAlign(vcl::TAlign::alBottom);
    status->SetSimpleText(QStringLiteral("Bereit"));
    f.Show();
    return form;
}

} // namespace

// The input fields of a grid's columns on a record's form: a column of every type that has a field
// (text, number with a display format, whole number, amount, done mark, date, time, pick list, a
// text with a help list), filled from a row; the fields wrap at the panel's width.
std::unique_ptr<QWidget> GalleryUserFields() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("userfields"));
    form->SetClientWidth(520);
    form->SetClientHeight(200);
    auto* panel = GalleryPlace<TPanel>(*form, *form, {0, 0, 520, 200});
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->Font()->SetName(QStringLiteral("Tahoma"));
    panel->Font()->SetSize(9);
    // Two parallel lists: the columns and the values of one row. They are linked by index alone,
    // value i belonging to column i.
    auto* fields = new TUserColumnFields(form.get());
    auto* values = new TUserColumnValues(form.get());
    // The values are texts for all types, written the German way as in "2,5" or "12,5". The later
    // code refers to lines of this table by number (1, 7 and 9), so a line inserted in between
    // moves those references.
    const struct {
        const char* Name;
        TUserColumnFieldType Type;
        int Width;
        const char* Value;
    } columns[] = {
        {"Bezeichnung", uftString, 160, "Blutbild klein"},
        {"Menge", uftFloat, 70, "2,5"},
        {"Anzahl", uftInteger, 70, "3"},
        {"Betrag", uftCurrency, 100, "12,5"},
        {"Erledigt", uftBoolean, 90, "Ja"},
        {"Datum", uftDate, 100, "17.12.2026"},
        {"Uhrzeit", uftTime, 80, "09:30"},
        {"Befundart", uftCombo, 120, "L"},
        {"Bild", uftBitmap, 90, ""},
        {"Konto", uftString, 130, ""},
    };
    // Adds exactly one column and one value per pass, empty ones included, which keeps the two
    // lists in step.
    for (const auto& c : columns) {
        TUserColumnField* field = fields->Add();
        field->SetName(QString::fromUtf8(c.Name));
        field->SetUserColumnFieldType(c.Type);
        field->SetColumnWidht(c.Width);
        values->Add()->SetColumnValue(QString::fromUtf8(c.Value));
    }
    // Column 1 is "Menge"; the format asks for two decimals, so its 2,5 has a visible second place
    // to fill.
    fields->GetItem(1)->SetDisplayFormat(QStringLiteral("0.00"));
    // Column 7 is "Befundart". Its row value is "L", which is the ID of an item and not its text;
    // through this list the ID leads to "Labor".
    for (const auto& [text, id] : {std::pair{"Labor", "L"}, {"Röntgen", "R"}}) {
        TUserItem* item = fields->GetItem(7)->UserItems()->Add();
        item->SetItemText(QString::fromUtf8(text));
        item->SetID(AnsiString(id));
    }
    // Column 9, "Konto", is a text column like the first; the help component set here is what sets
    // it apart and gives it a list.
    fields->GetItem(9)->SetCellHelpComponent(chcInterRun);
    // Answers with the same two entries whichever field asks, as the arguments are not looked at.
    // Lines are separated by CR LF and the parts of a line by semicolons. The handler is attached
    // before the fields are created, so it is in place whenever a field asks.
    fields->OnFillDropDownList = [](TCustomUserColumnFields*, int, int, QString& List) {
        List = QStringLiteral("Kasse;1000;-1;;0\r\nBank;1200;-1;;0");
    };
    // Creates one control after another on the panel from the column definitions. All properties
    // of the columns have to be final here: display format, items and help component set later
    // would come after the controls were made.
    CreateUserFieldsToForm(*fields, form.get(), panel, panel->Font(), 8, 500, 0, 8, ucftNone, nullptr,
                           nullptr, nullptr, values);
    // A second step that writes the row's values into the controls just made; it needs them to
    // exist on the panel.
    FillFormControls(*fields, panel, values);
    return form;
}

// An edit of a running form with its history button, the list of its three values dropped down.
std::unique_ptr<QWidget> GalleryHistory() {
    // The client names institutions from its practice list; here the IDs are the names.
    UserFormsEventHandler().OnGetInstitutionOfID = [](QObject*, const AnsiString& ID) { return ID; };
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("history"));
    form->SetClientWidth(360);
    form->SetClientHeight(140);
    // Owned by the form, like the edit and the button below, so the links between history, edit
    // and button stay valid until the form goes.
    auto* histories = new TFormHistories(form.get());
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    edit->SetBounds(40, 16, 120, 21);
    edit->SetText(QStringLiteral("128,40"));
    THistoryValueControl* history = histories->HistoryValueControls()->Add();
    // The history knows its edit twice: by the name entered here and by the pointer in the next
    // line. The edit itself is not given this name in the scene.
    history->SetControlName(AnsiString(QStringLiteral("Edit1")));
    history->Control = edit;
    // Ordered from oldest to newest; the last value, "128,40", is the text the edit shows now. The
    // fractions of the time stamps are times of day: 0.6875 x 24 = 16.5, so 16:30.
    const struct {
        const char* Value;
        double TimeStamp;
        const char* Institution;
    } values[] = {{"96,00", 45352.40625, "Praxis Dr. Weber"},
                  {"112,50", 45369.6875, "Labor Nord"},
                  {"128,40", 45383.3541667, "Praxis Dr. Weber"}};
    for (const auto& v : values) {
        THistoryValue* value = history->HistoryValues()->Add();
        value->SetControlValue(AnsiString(QString::fromUtf8(v.Value)));
        value->SetTimeStamp(v.TimeStamp);
        value->SetInstitutionsID(AnsiString(QString::fromUtf8(v.Institution)));
    }
    auto* button = new TTvHistoryButton(form.get());
    // History and button refer to each other: the history gets the button here, the button gets
    // the history in the next call. That call comes after the values were added, so the button
    // starts with the full list.
    history->TvHistoryButton = button;
    button->Initialisize(history, nullptr, QString());
    // The client's picture list is not loaded here: a small blue clock stands in for its picture.
    QImage clock(10, 10, QImage::Format_ARGB32);
    // Clears the undefined pixels of the new image; the corners outside the circle stay
    // see-through and the button's face shows there.
    clock.fill(Qt::transparent);
    QPainter painter(&clock);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x1f, 0x5f, 0xbf), 1.5));
    // The circle runs from 1 to 9 and the pen adds 0.75 on each side, so the outline reaches from
    // 0.25 to 9.75 and just fits into the 10 pixels. The two lines after it are the hands, from
    // the centre up and to the right.
    painter.drawEllipse(QRectF(1, 1, 8, 8));
    painter.drawLine(QPointF(5, 5), QPointF(5, 2.5));
    painter.drawLine(QPointF(5, 5), QPointF(7, 5));
    // Ends the painting before the image is handed on, so the glyph receives the finished picture
    // while no painter is active on it.
    painter.end();
    button->Glyph()->SetImage(clock);
    form->Show();
    // The list drops down below the edit on the screen: after the window manager placed the form.
    GalleryAwaitFrame(*form);
    // Opens the list; the call returns while the list is still unrolling, so its height is not
    // final yet.
    button->ToggleTv();
    // The list unrolls on a timer; the picture shows it open.
    QElapsedTimer waited;
    // Limits the wait below. A list that never reaches the expected height costs three seconds and
    // does not hang the gallery.
    waited.start();
    // Runs until the popup is gone, tall enough, or 3000 ms have passed. Tall enough means four
    // row heights plus 8: with rows of 18 that is 4 x 18 + 8 = 80. The popup is asked for anew in
    // each test because events handled in the loop may close it. The event loop has to turn here,
    // otherwise the timer that unrolls the list would not fire; each turn is limited to 20 ms.
    while (button->PopupForm() &&
           button->PopupForm()->height() < button->HistoryTv()->DefaultNodeHeight() * 4 + 8 &&
           waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return form;
}

// The input controls of a small form as its window builds them: each holder's control through the
// registered binding, then the holder's values copied in; in design mode the edit is selected.
std::unique_ptr<QWidget> userFormsGalleryInputs(const QString& Title, bool Design) {
    // The binding tells a holder how to make its control, so it is registered before the first
    // CreateControl below.
    RegisterInputHolderBindings();
    auto form = std::make_unique<TForm>();
    form->SetText(Title);
    form->SetClientWidth(440);
    form->SetClientHeight(330);
    // Borrowed pointers to all controls that can be designed, those from holders and the two
    // placed directly. They are gathered so that the mode can be set for all of them in one place
    // at the end.
    std::vector<TUserControlDesign*> designs;
    // The form takes the holder as a child, and the bounds go into the holder, not into the
    // control: CopySelfToControl carries them over with the other values. A holder must therefore
    // be filled before it is passed in, as later changes would not reach the control without
    // another copy.
    const auto add = [&](TUserBaseObj* Holder, QRect Bounds) {
        Holder->setParent(form.get());
        Holder->SetLeft(Bounds.left());
        Holder->SetTop(Bounds.top());
        Holder->SetWidth(Bounds.width());
        Holder->SetHeight(Bounds.height());
        QObject* control = Holder->CreateControl(form.get(), form.get());
        Holder->CopySelfToControl();
        // CreateControl returns a plain QObject, so the design interface has to be asked for at
        // run time. A control without it is still created and returned, but not gathered.
        if (auto* design = dynamic_cast<TUserControlDesign*>(control))
            designs.push_back(design);
        return control;
    };
    // The label is 17 high and the fields beside it 23; the offset of 3 is half the difference and
    // centres the caption on its field.
    const auto caption = [&](int Top, const char* Text) {
        auto* label = new TUserLabelObj;
        label->SetCaption(AnsiString(QString::fromUtf8(Text)));
        add(label, {16, Top + 3, 110, 17});
    };
    caption(16, "Nachname");
    auto* edit = new TUserEditObj;
    edit->SetText("Weber");
    edit->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    edit->SetBorder3D(true);
    // The returned control is kept because it is the one that is selected at the end in design
    // mode.
    QObject* editControl = add(edit, {130, 16, 170, 23});
    caption(48, "Befund");
    auto* memo = new TUserMemoObj;
    memo->SetText("Blutdruck 130/85\r\nPuls 72");
    memo->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    add(memo, {130, 48, 170, 48});
    caption(106, "Untersucht am");
    auto* date = new TUserDateObj;
    // SetDate takes the day as a number, so the German date text is converted first; the result
    // arrives in this variable.
    double day = 0;
    TryStrToDate(QStringLiteral("17.12.2026"), day);
    date->SetDate(day);
    add(date, {130, 106, 120, 23});
    caption(138, "Anzahl");
    auto* spin = new TUserSpinObj;
    spin->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    // The upper limit is set ahead of the value, so 3 is checked, if at all, against 99 and not
    // against the limit the holder started with.
    spin->SetMaxValue(99);
    spin->SetValue(3);
    add(spin, {130, 138, 70, 23});
    caption(170, "Betrag");
    auto* money = new TUserCurObj;
    money->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    // Two formats separated by a semicolon, the second for negative amounts. The leading comma
    // asks for thousands separators: 1234.5 becomes 1.234,50 € in German notation.
    money->SetDisplayFormat(",0.00 €;-,0.00 €");
    money->SetValue(1234.5);
    add(money, {130, 170, 120, 23});
    caption(202, "Monat");
    // This combo box and the list box further down have no holder. What the add helper does for
    // the others, bounds and gathering for the mode switch, is therefore done by hand, and the
    // font follows later.
    auto* combo = GalleryPlace<userforms::TMouseComboBox>(*form, *form, {130, 202, 150, 23});
    combo->FillMonthRange(QStringLiteral("01.11.2026"), 3, false);
    // Picks the second of the filled entries; the range has to be filled first for the index to
    // mean anything.
    combo->SetItemIndex(1);
    designs.push_back(combo);
    auto* box = new TUserCheckBoxObj;
    box->SetCaption("Raucher");
    box->SetState(vcl::TCheckBoxState::cbChecked);
    // Gives the box the form's own colour so that its area does not stand out from the background.
    box->SetColor(form->Color());
    add(box, {130, 236, 120, 21});
    auto* list = GalleryPlace<userforms::TListBoxEx>(*form, *form, {320, 16, 104, 80});
    for (const char* item : {"Blutbild", "Urin", "EKG", "Röntgen"})
        list->Items()->Add(QString::fromUtf8(item));
    list->SetItemIndex(0);
    designs.push_back(list);
    auto* button = new TUserButtonObj;
    button->SetCaption("Speichern");
    add(button, {320, 284, 104, 30});
    // The two placed without holder take the font the holders give theirs.
    for (ControlCore* placed : std::initializer_list<ControlCore*>{combo, list}) {
        // Name and size are set separately from the other controls, so a change to the holders'
        // font size has to be repeated here: the name comes from a shared constant, but the 10 is
        // written out.
        placed->Font()->SetName(userforms::DefaultControlFontName);
        placed->Font()->SetSize(10);
    }
    // Set after the font, when the text size the rows have to hold is settled.
    list->SetItemHeight(18);
    // Runs for both modes, so run mode is set explicitly as well and does not rest on a default.
    // It comes last, when all controls have their values.
    for (TUserControlDesign* design : designs)
        design->SetEditMode(Design);
    // One selected control is enough to show the frame. The cast relies on the edit's control
    // having the design interface, as there is no test for null.
    if (Design)
        dynamic_cast<TUserControlDesign*>(editControl)->SetEditorSelect(true);
    form->Show();
    return form;
}

// List, picture and panel controls of a user form built from their holders: a list box with two
// picks, a combo box, an image from its stored bitmap bytes, a paint box from its PNG bytes and a
// panel with a tiled background and its rounded frame.
std::unique_ptr<QWidget> GalleryUserLists() {
    // Registers the bindings for this scene's holders ahead of the first CreateControl.
    RegisterListPictureHolderBindings();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("userlists"));
    form->SetClientWidth(520);
    form->SetClientHeight(300);
    // Stores the bounds in the holder, creates the control and copies the holder's values into it,
    // in this order. The holder stays a child of the form. The mode is left as the controls have
    // it after creation.
    const auto add = [&](TUserBaseObj* Holder, QRect Bounds) {
        Holder->setParent(form.get());
        Holder->SetLeft(Bounds.left());
        Holder->SetTop(Bounds.top());
        Holder->SetWidth(Bounds.width());
        Holder->SetHeight(Bounds.height());
        QObject* control = Holder->CreateControl(form.get(), form.get());
        Holder->CopySelfToControl();
        return control;
    };
    userFormsGalleryCaption(*form, 16, 8, QStringLiteral("Untersuchungen"));
    auto* list = new TUserListBoxObj;
    // The entries are one text with CR LF after each, the last included.
    list->SetText(AnsiString(QStringLiteral("Blutbild\r\nUrin\r\nEKG\r\nRöntgen\r\nSonographie\r\n")));
    list->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    list->SetMultiSelect(true);
    // Counts from zero: entries 0 and 2 are "Blutbild" and "EKG". Two picks need the multiple
    // selection switched on in the line before.
    list->SetSelectedNumbers("0,2");
    add(list, {16, 28, 150, 140});
    userFormsGalleryCaption(*form, 16, 180, QStringLiteral("Dringlichkeit"));
    auto* combo = new TUserComboBoxObj;
    combo->SetText("normal\r\neilig\r\nNotfall\r\n");
    // Index 1 is "eilig", the second line of the text.
    combo->SetItemIndex(1);
    combo->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    add(combo, {16, 200, 150, 24});

    userFormsGalleryCaption(*form, 184, 8, QStringLiteral("Bild"));
    // Goes the way a stored picture goes: painted, written as bitmap bytes into a memory buffer,
    // and given to the holder as bytes. Its 150 x 100 pixels are exactly the size of the image
    // control.
    TBitmap32 picture;
    picture.SetImage(userFormsGalleryPicture(150, 100));
    QBuffer bmp;
    bmp.open(QIODevice::WriteOnly);
    picture.SaveToStream(bmp);
    auto* image = new TUserImageObj;
    // Tells the holder that the picture is in its own bytes and is not to be looked up as a file.
    // The paint box below is set in the same way.
    image->SetBindToFile(false);
    image->SetImageString(bmp.data());
    add(image, {184, 28, 150, 100});
    userFormsGalleryCaption(*form, 184, 140, QStringLiteral("Skizze"));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    // The same route with PNG bytes, so both encodings are covered. At 120 x 80 the picture is
    // smaller than its box of 150 x 100 but has the same 3:2 proportion.
    userFormsGalleryPicture(120, 80).save(&png, "PNG");
    auto* paintBox = new TUserPaintBoxObj;
    paintBox->SetBindToFile(false);
    paintBox->SetImageString(png.data());
    add(paintBox, {184, 160, 150, 100});

    userFormsGalleryCaption(*form, 352, 8, QStringLiteral("Panel"));
    auto* panel = new TUserPanelObj;
    panel->SetCaption("Befund");
    // Drawn by the panel itself, so its rounded frame comes over it (an image control would cover it).
    panel->Background()->SetImageMode(graphics::TImageMode::imBitmap);
    // These settings and those of the rounded frame are made on the holder and reach the panel
    // through the copy inside add.
    panel->Background()->SetDrawStyle(graphics::TBitmapDrawStyle::bdsFill);
    panel->Background()->SetShow(true);
    panel->RoundRect()->SetDrawRoundRect(true);
    panel->RoundRect()->SetFrameColor(0x996633);
    panel->RoundRect()->SetInnerColor(0xF5E8D8);
    // The tile is given to the control and not to the holder, so the actual panel is needed here.
    // The cast assumes that the panel holder's binding makes a TPanelEx.
    auto* panelControl = qobject_cast<TPanelEx*>(add(panel, {352, 28, 150, 140}));
    // The holder stores the background's settings; its tile comes with the window.
    TBitmap tile;
    tile.SetImage(userFormsGalleryPicture(48, 32));
    panelControl->Background()->SetBitmap(&tile);
    form->Show();
    return form;
}

// A gallery entry takes a function without parameters; this one and the next fix title and mode
// for the shared builder, so both pictures show the same controls in the same places.
std::unique_ptr<QWidget> GalleryUserInput() {
    return userFormsGalleryInputs(QStringLiteral("userinput"), false);
}

// The design counterpart: same controls and values, with edit mode on and the "Nachname" edit
// selected.
std::unique_ptr<QWidget> GalleryUserInputDesign() {
    return userFormsGalleryInputs(QStringLiteral("userinput-design"), true);
}

// A grid of a user form grouped by its "Bereich" column, headings expanded: a spin cell focused in
// the "Anzahl" column (its buttons shown), check cells in "Erledigt", grid lines and its header.
std::unique_ptr<QWidget> GalleryUserGrid() {
    // The grid's holder finds its control through this binding, so the scene registers it itself
    // and does not depend on another scene having run.
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("usergrid"));
    form->SetClientWidth(480);
    form->SetClientHeight(240);
    auto* holder = new TUserTVObj();
    holder->setParent(form.get());
    const struct {
        const char* Name;
        TUserColumnFieldType Type;
        int Width;
    } columns[] = {{"Leistung", uftString, 170},
                   {"Bereich", uftString, 100},
                   {"Anzahl", uftInteger, 80},
                   {"Erledigt", uftBoolean, 80}};
    for (const auto& c : columns) {
        TUserColumnField* field = holder->UserColumnFields()->Add();
        field->SetName(QString::fromUtf8(c.Name));
        field->SetUserColumnFieldType(c.Type);
        field->SetColumnWidht(c.Width);
        // The count already includes the new column, so the position is its own index: 0 for the
        // first, 3 for the last. The columns appear in the order of the table.
        field->SetColumnPosition(holder->UserColumnFields()->Count() - 1);
    }
    // Column 2 is "Anzahl". Set on the column definition before the control exists, so creation
    // finds it.
    holder->UserColumnFields()->GetItem(2)->SetAlignment(vcl::TAlignment::taRightJustify);
    // The groups are interleaved on purpose of the grouping: rows 0, 2 and 4 belong to "Labor", 1
    // and 3 to "Röntgen", so the grid has to gather them.
    const char* rows[][4] = {{"Blutbild klein", "Labor", "1", "Ja"},
                             {"Röntgen Thorax", "Röntgen", "2", "Nein"},
                             {"Kreatinin", "Labor", "3", "Ja"},
                             {"Sonographie Abdomen", "Röntgen", "1", "Nein"},
                             {"TSH", "Labor", "12", "Nein"}};
    // Cells are matched to columns by their place in the row, so each row must bring four texts in
    // column order.
    for (const auto& row : rows) {
        TUserCells* cells = holder->UserRows()->Add()->UserCells();
        for (const char* text : row)
            cells->Add()->SetItem(QString::fromUtf8(text));
        // A cell's own help component and type come before its column's.
        cells->GetItem(2)->SetCellHelpComponent(chcNumber);
        cells->GetItem(3)->SetCellType(uftBoolean);
    }
    holder->SetLeft(10);
    holder->SetTop(10);
    holder->SetWidth(460);
    holder->SetHeight(220);
    holder->SetHeaderVisible(true);
    holder->SetShowHorzGridLines(true);
    holder->SetShowVertGridLines(true);
    // Creation and copying are separate here because the group column and the help components have
    // to be set in between.
    auto* tv = qobject_cast<TTvEx*>(holder->CreateControl(form.get(), form.get()));
    // Column 1 is "Bereich". It is set before the rows are copied, so they are arranged under
    // their headings as they come in.
    tv->ActiveGroupColumn = 1;
    TUserTVObjBinding::CreateHelpComponents(*holder);
    holder->CopySelfToControl();
    // Possible only after the copy, since the headings exist from then on.
    tv->FullExpand();
    // The spin buttons stand in the focused cell: "Kreatinin", "Anzahl".
    PVirtualNode focused = tv->GetNext(tv->GetNext(tv->GetFirst()));
    // The two steps forward go from the first heading, "Labor", to "Blutbild klein" and on to
    // "Kreatinin". They count headings as nodes too, so a different grouping or row order would
    // lead to another cell. Column 2 in the next line is again the model's number for "Anzahl".
    tv->SetFocusedNode(focused);
    tv->SetFocusedColumn(2);
    tv->SetSelected(focused, true);
    return form;
}

// A grid of a running user-form window, answered by the window from its rows: grouped by
// "Bereich", a coloured row, a red and a bold cell, bordered sums, a picture cell and the money and
// number columns shown by their type.
std::unique_ptr<QWidget> GalleryUserGridRun() {
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    // Created without an owner; the window takes it over as a child further down.
    auto* form = new TUserForm;
    form->SetName(AnsiString("Kosten"));
    form->SetCaption(QStringLiteral("usergridrun"));
    form->SetWidth(560);
    form->SetHeight(300);
    // Run mode, set before the window is built on the form.
    form->SetEditModeEx(false);
    // The grid is entered in the form's own list of controls, so it is the window that makes the
    // control from it and not this function. The object type has to be set before O() is read: the
    // cast below relies on the node holding a grid holder.
    TUserControl* node = form->UserControls()->Add();
    node->SetObjType(otTV);
    auto* holder = static_cast<TUserTVObj*>(node->O());
    holder->SetName(AnsiString("Tv1"));
    holder->SetLeft(8);
    holder->SetTop(8);
    holder->SetWidth(536);
    holder->SetHeight(250);
    holder->SetHeaderVisible(true);
    holder->SetShowHorzGridLines(true);
    holder->SetShowVertGridLines(true);
    const struct {
        const char* Name;
        TUserColumnFieldType Type;
        int Width;
    } columns[] = {{"Leistung", uftString, 160},
                   {"Bereich", uftString, 90},
                   {"Anzahl", uftInteger, 60},
                   {"Betrag", uftCurrency, 100},
                   {"Bild", uftBitmap, 100}};
    // As each column takes its index as position, the numbers used for cells further down (0 name,
    // 3 amount, 4 picture) are also the places on the screen.
    for (const auto& c : columns) {
        TUserColumnField* field = holder->UserColumnFields()->Add();
        field->SetName(QString::fromUtf8(c.Name));
        field->SetUserColumnFieldType(c.Type);
        field->SetColumnWidht(c.Width);
        field->SetColumnPosition(holder->UserColumnFields()->Count() - 1);
    }
    // A small picture for the picture cell, written where the gallery keeps its files.
    const QString picture =
        QDir(GalleryProgramFolder(QStringLiteral("usergridrun"))).filePath(QStringLiteral("Roentgen.png"));
    // The new image is undefined until the gradient covers it. The painter is ended before saving,
    // so the file gets the finished picture.
    QImage image(64, 40, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 64, 40);
    gradient.setColorAt(0, QColor(30, 30, 60));
    gradient.setColorAt(1, QColor(200, 220, 255));
    painter.fillRect(image.rect(), gradient);
    painter.end();
    image.save(picture);
    // The picture column is left empty in all rows; a single cell receives the file's path
    // afterwards, because that path is known only at run time.
    const char* rows[][5] = {{"Blutbild klein", "Labor", "1", "12,5", ""},
                             {"Röntgen Thorax", "Röntgen", "2", "48", ""},
                             {"Kreatinin", "Labor", "3", "4,75", ""},
                             {"Sonographie", "Röntgen", "1", "31,2", ""}};
    for (const auto& row : rows) {
        TUserCells* cells = holder->UserRows()->Add()->UserCells();
        for (const char* text : row) {
            TUserCell* cell = cells->Add();
            // The cell first takes over its column's properties and then gets its text, so the
            // copy cannot overwrite what is set for the single cell. The special colours and
            // borders below come later for the same reason.
            holder->CopyUserCellPropertiesFromUserColumnFields(cell);
            cell->SetItem(QString::fromUtf8(text));
        }
    }
    // The indices below are places in the model, fixed by the table above; the later grouping
    // moves nodes in the tree but not these. Row 1 is "Röntgen Thorax", row 2 "Kreatinin".
    TUserRows* model = holder->UserRows();
    model->GetItem(1)->SetBackColor(int(TColor(0xE0F0FF)));
    // The cell's value is the path of the file written above, so that file has to be in place when
    // the grid draws.
    model->GetItem(1)->UserCells()->GetItem(4)->SetItem(picture);
    model->GetItem(2)->UserCells()->GetItem(3)->SetColor(int(clRed));
    model->GetItem(2)->UserCells()->GetItem(0)->SetFontStyle(vcl::TFontStyle::fsBold);
    model->GetItem(0)->UserCells()->GetItem(3)->SetBackColor(int(TColor(0xC0FFC0)));
    // The amounts of the first and the last row get a line above and one below. The first has a
    // coloured background as well, so both can be seen together.
    for (int r : {0, 3}) {
        TUserCell* sum = model->GetItem(r)->UserCells()->GetItem(3);
        // The first flag is turned into a set so that the second can be added to it.
        sum->SetBorderLines(TBorderLines(TBorderLine::lsTop) | TBorderLine::lsBottom);
        sum->SetBorderLineColor(int(clNavy));
        sum->SetBorderLineWidth(2);
    }
    auto window = std::make_unique<TfrmMDIBericht>(nullptr, form);
    // From here on the window frees the form, and with it the model that holder and rows belong
    // to; this makes it enough to return the window.
    form->setParent(window.get());
    window->Show();
    // The step that otherwise waits for its timer is called directly, so the grid's control can be
    // fetched in the next line without running the event loop.
    window->TimerInitialisizeTimer();
    auto* tv = qobject_cast<TTvEx*>(holder->GetControl());
    // The default serves nodes made later, such as group headings; the loop sets the same 24 on
    // the nodes that are already there.
    tv->SetDefaultNodeHeight(24);
    for (PVirtualNode each = tv->GetFirst(); each; each = tv->GetNext(each))
        tv->SetNodeHeight(each, 24);
    // Groups by column 1, "Bereich", through the window and thus the way a running form does it.
    window->ToggleGroupColumn(holder, tv, 1);
    // Looks for the node by the row it stands for, because its place has changed with the
    // grouping. A node without a record is passed over. The height of 56 gives the 40 pixel high
    // picture room; the other rows stay at 24.
    for (PVirtualNode each = tv->GetFirst(); each; each = tv->GetNext(each))
        if (TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(tv, each);
            record && record->Row == model->GetItem(1))
            tv->SetNodeHeight(each, 56);
    return window;
}

// The program's 16-pixel pictures, which the placeholders draw, as the client's start loads them
// and its display host hands them out.
void userFormsGalleryApplicationImages() {
    // The initialiser of a static variable runs once per process, so scenes can call this freely:
    // the second call and later ones return without touching the lists.
    static const bool loaded = [] {
        // Only an absolute folder that does not exist is replaced, by the one beside the program.
        // A relative path or an existing folder is kept.
        if (ImagesFolder.startsWith(QLatin1Char('/')) && !QFileInfo::exists(ImagesFolder))
            ImagesFolder = GetProgramFolder() + QStringLiteral("/Images");
        // The 16-pixel list serves as the sign that the lists were created; when it is there,
        // nothing is built again.
        if (!ApplicationImageList(16))
            CreateOstvaleImageLists(nullptr);
        // Follows the creation of the lists because the host is given the lists themselves. A host
        // that already has its 16-pixel list is left in place; otherwise a new one, with all five
        // sizes, replaces it and is owned by the registry.
        if (!ScriptHost().ApplicationImageList(16)) {
            auto host = std::make_unique<TGuiScriptHost>();
            for (const int size : {16, 32, 48, 64, 128})
                host->SetApplicationImageList(size, ApplicationImageList(size));
            SetScriptHost(std::move(host));
        }
        return true;
    }();
    // The variable exists only for its initialiser; this keeps the compiler from reporting it as
    // unused.
    Q_UNUSED(loaded);
}

// A form in design mode with the placeholders of an image list, a popup menu, an action list
// (selected) and a timer, each with its kind's icon, and a cool bar whose first band holds a tool
// bar of four buttons and whose second holds an edit.
std::unique_ptr<QWidget> GalleryComponents() {
    // Comes first because the placeholders' icons and the tool bar's pictures are taken from these
    // lists.
    userFormsGalleryApplicationImages();
    auto form = std::make_unique<TForm>();
    TForm& f = *form;
    f.SetText(QStringLiteral("components"));
    f.SetClientWidth(420);
    f.SetClientHeight(170);

    userFormsGalleryCaption(f, 16, 8, QStringLiteral("Komponenten (Entwurf)"));
    // The number in the table decides the icon, which is looked up by kind, so helper class and
    // kind have to match in each line. The form given to the constructors owns the helpers.
    const struct {
        TNonVisibleComponentHelper* Helper;
        int Kind;
        const char* Name;
    } helpers[] = {
        {new TNonVisibleImageListComponentHelper(&f), otImageList, "ImageList1"},
        {new TNonVisiblePopupMenuComponentHelper(&f), otPopupMenu, "PopupMenu1"},
        {new TNonVisibleActionListComponentHelper(&f), otActionList, "ActionList1"},
        {new TNonVisibleTimerComponentHelper(&f), otTimer, "Timer1"},
    };
    // A pitch of 40 puts the placeholders at 16, 56, 96 and 136.
    int left = 16;
    for (const auto& h : helpers) {
        h.Helper->SetParent(&f);
        h.Helper->SetName(QLatin1String(h.Name));
        h.Helper->SetLeft(left);
        h.Helper->SetTop(32);
        h.Helper->SetImageIndex(GetUserControlImageIndex(h.Kind));
        // Edit mode is set for all four, selection only for one after the loop: index 2 of the
        // table is the action list.
        h.Helper->SetEditMode(true);
        left += 40;
    }
    helpers[2].Helper->SetEditorSelect(true);

    userFormsGalleryCaption(f, 16, 72, QStringLiteral("Cool-Bar"));
    auto* bar = GalleryPlace<TCoolBarEx>(f, f, {16, 92, 388, 40});
    // A cool bar aligns at the top of its form by default.
    bar->SetAlign(vcl::TAlign::alNone);
    // Repeats the bounds, as the top alignment in force during placing may have moved the bar.
    bar->SetBounds(16, 92, 388, 40);
    // The cool bar is its parent, so it becomes the first band; the edit placed below becomes the
    // second. The order in which the two are placed decides the numbers of the bands.
    auto* tools = GalleryPlace<TToolBar>(f, *bar, {0, 0, 100, 26});
    tools->SetButtonWidth(23);
    int buttonLeft = 0;
    // The kinds serve only as a source of different pictures. The left edge grows by 23, the
    // button width set above, and is set before the parent so that the buttons keep this order: 0,
    // 23, 46, 69.
    for (const int kind : {otLabel, otEdit, otCheckBox, otButton}) {
        auto* button = new TToolButton(&f);
        button->SetLeft(buttonLeft);
        buttonLeft += 23;
        button->SetParent(tools);
        button->SetImageIndex(GetUserControlImageIndex(kind));
    }
    tools->SetImages(ApplicationImageList(16));
    GalleryPlace<TEdit>(f, *bar, {0, 0, 150, 22}, QStringLiteral("Suchbegriff"));
    // Band 1 belongs to the edit and exists only once the edit is placed. Without a break it stays
    // in the row of the first band; the widths are worked out afterwards, when it is settled which
    // bands share a row.
    bar->Bands()->Items(1)->SetBreak(false);
    bar->UpdateBandsWidth();
    bar->SetEditMode(true);
    form->Show();
    return form;
}

// Charts of a user form: on the left one built by its holder from a definition (bars of the week
// with a pulse line, title, values as marks), in run mode; on the right a new chart with its
// demonstration bars, in design mode and selected.
std::unique_ptr<QWidget> GalleryUserChart() {
    // Loaded before either chart is made, so that both find their words.
    GalleryLoadLibraryWords();
    HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("userchart"));
    form->SetClientWidth(620);
    form->SetClientHeight(280);
    auto* holder = new TUserChartObj();
    holder->setParent(form.get());
    holder->SetLeft(10);
    holder->SetTop(10);
    holder->SetWidth(320);
    holder->SetHeight(260);
    // A reference into the holder: what is set through it is the chart's stored definition.
    // Nothing is visible until the holder creates its control and copies the definition into it.
    graphics::TTmpChart& def = *holder->TmpChart();
    def.Title()->SetText({QStringLiteral("Blutdruck der Woche")});
    def.SetView3D(false);
    def.Legend()->SetVisible(true);
    def.Legend()->SetAlignment(graphics::TLegendAlignment::laBottom);
    // Bars and line are separate series of one definition; they share the bottom axis and so can
    // lie over each other.
    graphics::TTmpSerie* bars = def.TmpSeries()->Add(graphics::TSerieTyp::stBarSeries);
    bars->SetTitle(QStringLiteral("Systole"));
    bars->SetSeriesColor(ChartSeriesColor);
    bars->Marks()->SetStyle(graphics::TSeriesMarksStyle::smsValue);
    graphics::TTmpSerie* line = def.TmpSeries()->Add(graphics::TSerieTyp::stLineSeries);
    line->SetTitle(QStringLiteral("Puls"));
    line->SetSeriesColor(0x3030C0);
    // Only the bars carry their values as marks; figures on the line too would run into them.
    line->Marks()->SetVisible(false);
    line->LinePen()->SetWidth(2);
    // The line's pen gets the same colour as its series, so line and legend entry match.
    line->LinePen()->SetColor(0x3030C0);
    const struct {
        const char* Day;
        double Systole, Pulse;
    } week[] = {{"Mo", 138, 72}, {"Di", 131, 68}, {"Mi", 142, 80}, {"Do", 127, 66}, {"Fr", 134, 70}};
    // The position in the week is the x value for both series, so the line's points stand over the
    // bars of the same day: Mo at 0, Fr at 4. The day name goes along as label. The limit of 5 is
    // the number of lines in the table and has to follow it.
    for (int i = 0; i < 5; ++i) {
        bars->FloatPoints()->AddXY(i, week[i].Systole, QString::fromLatin1(week[i].Day));
        line->FloatPoints()->AddXY(i, week[i].Pulse, QString::fromLatin1(week[i].Day));
    }
    // The definition is complete at this point; later changes to it would need another copy to
    // show.
    holder->CreateControl(form.get(), form.get());
    holder->CopySelfToControl();

    // This chart is made without a holder and gets no series from the scene. It starts at 350,
    // which leaves 20 pixels to the first one, ending at 330.
    auto* design = new TChartEx(form.get(), 7);
    design->SetParent(form.get());
    design->SetBounds(350, 10, 260, 260);
    design->SetEditMode(true);
    design->SetEditorSelect(true);
    form->Show();
    return form;
}

// Containers and bars of a user form built from their holders: a page control with two tab sheets
// (a radio group and a gauge on the first), a tool bar with three picture buttons, a cool bar whose two
// bands hold a tool bar each in two rows, the placeholders of a popup menu and a timer, and a
// status bar with three panels from its panel lines.
std::unique_ptr<QWidget> GalleryUserBars() {
    // Pictures and both groups of bindings are made ready first: the icons are looked up and the
    // holders create controls throughout the function.
    userFormsGalleryApplicationImages();
    RegisterContainerHolderBindings();
    RegisterNonVisualHolderBindings();
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("userbars"));
    form->SetClientWidth(520);
    form->SetClientHeight(330);
    // Holder and control have different parents here. The holder always goes to the form, while
    // the control goes to the parent given, which may be a bar, a page control or a sheet. The
    // returned control is what the next level is built on.
    const auto add = [&](TUserBaseObj* Holder, QObject* Parent, QRect Bounds) {
        Holder->setParent(form.get());
        Holder->SetLeft(Bounds.left());
        Holder->SetTop(Bounds.top());
        Holder->SetWidth(Bounds.width());
        Holder->SetHeight(Bounds.height());
        QObject* control = Holder->CreateControl(form.get(), Parent);
        Holder->CopySelfToControl();
        return control;
    };
    // Position 0, 0 is the same for all buttons, since the bar they are put on arranges them. The
    // kind serves only to pick a picture.
    const auto button = [&](QObject* Bar, const char* Caption, int Kind) {
        auto* holder = new TUserToolButtonObj;
        holder->SetCaption(AnsiString(Caption));
        holder->SetImageIndex(GetUserControlImageIndex(Kind));
        add(holder, Bar, {0, 0, 23, 22});
    };

    auto* toolbar = new TUserToolbarObj;
    toolbar->SetFlat(true);
    toolbar->SetButtonWidth(24);
    toolbar->SetButtonHeight(24);
    toolbar->SetEdgeBordersBottom(true);
    // Kept as the parent of the three buttons below; they have to come after it.
    QObject* tools = add(toolbar, form.get(), {8, 4, 504, 30});
    toolbar->SetUsesImageList(true);
    button(tools, "Neu", otEdit);
    button(tools, "Prüfen", otCheckBox);
    button(tools, "Drucken", otButton);

    auto* page = new TUserPageObj;
    page->SetUsesImageList(true);
    QObject* pages = add(page, form.get(), {8, 44, 300, 200});
    // Remembers the sheet of "Anamnese": the test in the loop lets only the first pass assign it.
    // Radio group and gauge are put on it later.
    QObject* firstSheet = nullptr;
    for (const char* caption : {"Anamnese", "Befund"}) {
        auto* tab = new TUserTabObj;
        tab->SetCaption(AnsiString(caption));
        tab->SetTabVisible(true);
        tab->SetPageIndex(99);
        QObject* sheet = add(tab, pages, {0, 0, 290, 160});
        if (!firstSheet)
            firstSheet = sheet;
    }
    // With the first copy, inside add, the page control had no sheets yet, so an active page could
    // not take effect. It is set after the loop and the holder is copied a second time.
    page->SetActivePageIndex(0);
    page->CopySelfToControl();
    auto* radio = new TUserRadioObj;
    radio->SetCaption(AnsiString(QStringLiteral("Raucher")));
    radio->SetItems(AnsiString("ja\r\nnein\r\nfrüher\r\n"));
    // The items are the lines of the text before it, counted from zero: 2 is "früher".
    radio->SetItemIndex(2);
    add(radio, firstSheet, {8, 8, 130, 100});
    auto* gauge = new TUserGaugeObj;
    gauge->SetMaxValue(100);
    // Set after the maximum of 100, so the bar is filled to 65 percent.
    gauge->SetProgress(65);
    gauge->SetShowText(true);
    gauge->SetGaugeKind(vcl::TGaugeKind::gkHorizontalBar);
    gauge->SetForeColor(0x00C08000);
    gauge->SetBackColor(clWhite);
    add(gauge, firstSheet, {150, 40, 120, 22});

    userFormsGalleryCaption(*form, 324, 56, QStringLiteral("Cool-Bar (zwei Reihen)"));
    auto* cool = new TUserCoolbarObj;
    cool->SetUsesImageList(true);
    QObject* coolBar = add(cool, form.get(), {324, 76, 188, 64});
    // Each inner tool bar has the cool bar as parent and so makes one band; its single button is
    // put on the inner bar, not on the cool bar.
    for (const char* caption : {"Links", "Rechts"}) {
        auto* inner = new TUserToolbarObj;
        inner->SetFlat(true);
        inner->SetShowCaptions(true);
        inner->SetList(true);
        inner->SetButtonWidth(80);
        inner->SetButtonHeight(22);
        QObject* bar = add(inner, coolBar, {0, 0, 84, 22});
        button(bar, caption, otLabel);
    }
    // One entry per band. The list is applied by its own call after the loop because the copy
    // inside add ran when the cool bar had no bands.
    cool->BandsList = {QStringLiteral("0"), QStringLiteral("1")};
    TUserCoolbarObjBinding::CopySelfBandsToControlBands(*cool);
    // The widths can be worked out only on the actual control, and only after the bands have been
    // arranged. With a control of another class the step is skipped.
    if (auto* coolBarEx = qobject_cast<TCoolBarEx*>(coolBar))
        coolBarEx->UpdateBandsWidth();

    userFormsGalleryCaption(*form, 324, 148, QStringLiteral("Menü und Zeitgeber"));
    auto* menu = new TUserPopupMenuObj;
    // A stored menu is one string: the parts of an item are separated by bars and the items follow
    // each other without another sign between them. Here there are two, "Datei" and "Öffnen", so
    // the number of parts per item has to be exact.
    menu->SetMenuItemsString(
        AnsiString("1|mnuFile|Datei||0|0|0|0|0|1|0||-1|0|0|1|1|mnuOpen|Öffnen||0|0|0|0|0|1|0||-1|0|0|1|0|"));
    add(menu, form.get(), {324, 168, 24, 24});
    add(new TUserTimerObj, form.get(), {364, 168, 24, 24});

    auto* status = new TUserStatusObj;
    status->SetAlign(vcl::TAlign::alBottom);
    // One text per status panel, its parts separated by bars. The third has a letter where the
    // first two have a number, so the reading of the list meets that case as well.
    status->aPanelList = {QStringLiteral("Patient: Muster, Anna|200|0"), QStringLiteral("Fall 2/2026|120|2"),
                          QStringLiteral("bereit|x|1")};
    // 306 + 24 = 330, the height of the form, so the given bounds agree with the bottom alignment.
    add(status, form.get(), {0, 306, 520, 24});
    form->Show();
    return form;
}

// The designer's factory: every kind it makes on a form in design mode, all selected with their
// frames (tool button on its bar, tab sheet on its page control, the four placeholders on the form;
// the web browser's library is not linked here).
std::unique_ptr<QWidget> GalleryFactory() {
    // The factory can be asked for any of the kinds below, so words, pictures and all groups of
    // bindings are prepared before it is used.
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    userFormsGalleryApplicationImages();
    RegisterInputHolderBindings();
    RegisterListPictureHolderBindings();
    RegisterContainerHolderBindings();
    RegisterNonVisualHolderBindings();
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    HolderBindings().Register(otChart, std::make_unique<TUserChartObjBinding>());

    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("factory"));
    form->SetClientWidth(760);
    form->SetClientHeight(560);
    auto* userForm = new TUserForm;
    userForm->setParent(form.get());
    // Set before the first control, because the factory gets this form along with each request and
    // the controls are to come up in design mode.
    userForm->SetEditModeEx(true);
    auto* events = new userforms::TControlEventHandler(form.get());
    events->setParent(form.get());
    userforms::TControlHandler& factory = userforms::ControlHandler();
    // The factory takes corners where the scene gives a rectangle. QRect's right() and bottom()
    // name the last pixel inside, hence the 1: for a left edge of 16 and a width of 280, right()
    // is 295 and 296 is passed. A null parent means that the control belongs on the form itself.
    const auto make = [&](TObjType Kind, QObject* Parent, QRect R) {
        TUserBaseObj* holder = factory.NewControl(Kind, form.get(), userForm, Parent, *events, R.left(),
                                                  R.top(), R.right() + 1, R.bottom() + 1);
        // A kind for which no holder comes back yields null, and the scene goes on without that
        // control.
        return holder ? holder->GetControl() : nullptr;
    };
    // Twenty kinds, placed in four rows of five in this order. Kinds that need a parent of their
    // own or a special place are made after the loop.
    const TObjType cells[] = {otLabel,   otEdit,       otRichEdit,       otImage,  otScrollBoxEx, otPanel,
                              otListBox, otCombobox,   otDateTimePicker, otRXSpin, otCurrency,    otCheckBox,
                              otButton,  otRadioGroup, otGroupBox,       otGauge,  otCoolBar,     otPaintBox,
                              otTV,      otChart};
    int i = 0;
    for (TObjType kind : cells) {
        // Column is i modulo 5, row is i divided by 5. For i = 7, the combo box, that is column 2
        // and row 1, so x = 16 + 2 x 148 = 312 and y = 116. The last row ends at 400, above the
        // bars at 420.
        const QRect cell(16 + (i % 5) * 148, 16 + (i / 5) * 100, 132, 84);
        // Kinds made for a single line get a height of 24 in place of 84; they keep the top left
        // corner and width of their cell, so the columns stay aligned.
        const bool lineHigh = kind == otEdit || kind == otCombobox || kind == otDateTimePicker ||
                              kind == otRXSpin || kind == otCurrency || kind == otCheckBox || kind == otGauge;
        make(kind, nullptr, lineHigh ? QRect(cell.topLeft(), QSize(cell.width(), 24)) : cell);
        ++i;
    }
    // The tool bar's control is needed as parent of the two buttons, which both start at 0, 0 and
    // are arranged by the bar.
    QObject* bar = make(otToolBar, nullptr, {16, 420, 280, 30});
    make(otToolButton, bar, {0, 0, 16, 16});
    make(otToolButton, bar, {0, 0, 16, 16});
    QObject* pages = make(otPageControl, nullptr, {312, 420, 280, 110});
    // Tab sheets have a call of their own in the factory: it takes the page control and no bounds,
    // since a sheet fills its page control.
    factory.NewTabSheet(form.get(), userForm, pages, *events);
    factory.NewTabSheet(form.get(), userForm, pages, *events);
    make(otSplitter, nullptr, {604, 420, 4, 110});
    int left = 624;
    // The empty rectangle comes out as four zeros after the correction by 1, so no size is asked
    // for. The placeholder's own width and height are then read back and only its position is set.
    for (TObjType kind : {otImageList, otPopupMenu, otActionList, otTimer}) {
        if (ControlCore* helper = AsControl(make(kind, nullptr, {})))
            helper->SetBounds(left, 420, helper->Width(), helper->Height());
        // Stands outside the test, so a missing placeholder leaves its gap of 32 and the others
        // keep their places.
        left += 32;
    }
    make(otStatusBar, nullptr, {0, 536, 760, 24});
    // Selects everything on the form in one call, which is why it follows the last control.
    factory.SetComponentsProperties(form.get(), stSelect, true);
    form->Show();
    return form;
}

// The popup-menu editor over a nested menu with pictures: "Öffnen" the bold default row, the
// state columns' centred boxes, shortcut texts, two items driven by actions with their pictures.
std::unique_ptr<QWidget> GalleryPopupMenuEditor() {
    userFormsGalleryApplicationImages();
    // The window's caption and the captions of its standard actions on the bottom bar.
    GalleryLoadApplicationWords();
    GalleryLoadLibraryWords();
    // Needs the words loaded in the two lines before, as it takes the captions from them.
    ActionManager().LocalisizeCaptions();
    // Form, action list and menu are static because the editor only gets pointers to them and may
    // be used after this function has returned. They are set up once; a second call opens another
    // editor on the same menu.
    static TForm userForm;
    static TActionList* actions = new TActionList(&userForm);
    static TPopupMenu* menu = [] {
        auto* popup = new TPopupMenu(&userForm);
        // The same list serves menu and actions, so a picture number means the same picture in
        // both.
        popup->SetImages(ApplicationImageList(16));
        actions->SetName(QStringLiteral("ActionList1"));
        actions->SetImages(ApplicationImageList(16));
        // The form owns each item, while Parent->Add puts it into the menu's tree. Returning the
        // item lets the caller nest further items or set a single state in the same line. An image
        // of -1 and a shortcut of 0 stand for none.
        auto add = [&](TMenuItem* Parent, const char* Name, const char* Caption, int Image, TShortCut Key) {
            auto* item = new TMenuItem(&userForm);
            item->SetName(QString::fromUtf8(Name));
            item->SetCaption(QString::fromUtf8(Caption));
            item->SetImageIndex(Image);
            item->SetShortCut(Key);
            Parent->Add(*item);
            return item;
        };
        // Builds an action in the shared action list. Its picture number lies in the action, not
        // in the menu item it is assigned to.
        auto action = [&](const char* Name, const char* Caption, int Image) {
            auto* a = new TActionEx(&userForm);
            a->SetName(QString::fromUtf8(Name));
            a->SetCaption(QString::fromUtf8(Caption));
            a->SetImageIndex(Image);
            a->SetActionList(actions);
            return a;
        };
        TMenuItem* file = add(popup->Items(), "mnuDatei", "&Datei", -1, 0);
        // The items from here on differ in one state each, so every state column has a row that
        // stands out: this one is the default, the next is checked, and "Zoom" is disabled and
        // "Schließen" hidden further down.
        add(file, "mnuOeffnen", "Ö&ffnen", 3, 0x4041)->SetDefault(true);
        add(file, "mnuSpeichern", "&Speichern", 5, 0x4053)->SetChecked(true);
        TMenuItem* print = add(file, "mnuDrucken", "Drucken", -1, 0);
        // The item itself was made without a picture; the 12 belongs to the action, so a picture
        // in this row shows that it comes from there.
        print->SetAction(action("actDrucken", "Drucken", 12));
        TMenuItem* view = add(popup->Items(), "mnuAnsicht", "Ansicht", -1, 0);
        add(view, "mnuZoom", "Zoom", -1, 0x2074)->SetEnabled(false);
        add(view, "mnuAktualisieren", "Aktualisieren", -1, 0)
            ->SetAction(action("actAktualisieren", "Aktualisieren", 20));
        add(popup->Items(), "mnuSchliessen", "Schließen", -1, 0x001B)->SetVisible(false);
        return popup;
    }();
    auto editor = std::make_unique<userforms::TfrmEditPopupMenu>();
    // Menu, form and action lists are handed over before Show, so the editor has its data when it
    // opens.
    editor->PopupMenu = menu;
    editor->aForm = &userForm;
    editor->ActionLists = {actions};
    editor->Show();
    return editor;
}

// The inspector's rows of a panel with all properties: the kind's rows with their value texts as
// the inspector shows them (names of colours, check boxes of Boolean rows, cursor names), the
// rounded-frame and constraints groups expanded, the position group and the parent row; beside it
// the events page's rows. Captions with umlauts ("Größe", "Höhe", "Schließen") as the tree draws them.
std::unique_ptr<QWidget> GalleryPropertyRows() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    RegisterListPictureHolderBindings();
    // Puts in an empty handler only where none is set, so the hook can be called and a handler
    // already installed keeps working.
    if (!WindowManager().OnCloseWindow)
        WindowManager().OnCloseWindow = [](TCustomForm*) {};
    // A plain widget serves as the frame in which two inspectors stand side by side; its layout
    // gives them their places.
    auto scene = std::make_unique<QWidget>();
    scene->setWindowTitle(QStringLiteral("propertyrows"));
    auto* layout = new QHBoxLayout(scene.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The designed form the rows describe; it stays hidden.
    static TForm designed;
    // Static like the designed form, so the holder, its panel and the event handler outlive the
    // scene whose rows refer to them.
    static TUserForm userForm;
    static userforms::TControlEventHandler events;
    // The last four numbers are corners, not sizes: from 8, 8 to 208, 108 makes a panel of 200 x
    // 100.
    TUserBaseObj* holder = userforms::ControlHandler().NewControl(otPanel, &designed, &userForm, nullptr,
                                                                  events, 8, 8, 208, 108);
    QObject* panel = holder ? holder->GetControl() : nullptr;
    // Properties are set by name, the way the inspector does it. The first two values are texts,
    // the enumeration given by its name; the cursor is given as a number in the last argument.
    PropManager().SetProperty(panel, "Caption", "Befunde");
    PropManager().SetProperty(panel, "BevelOuter", "bvRaised");
    PropManager().SetProperty(panel, "Cursor", "", -21);

    // One manager serves the whole process, and its expansion flags with it; what is changed here
    // has to be put back at the end.
    userforms::TPropertyEditorManager& manager = userforms::PropertyEditorManager();
    // An inspector shows one page at a time, so two are made: the first for the properties, the
    // second for the events.
    for (const int page : {0, 1}) {
        // Shown on its own first: its first show places it and restores its page, and reads the
        // groups' expansion from its settings, so the scene's expanded groups come after it.
        auto* inspector = new userforms::TfrmEigenschaften;
        inspector->Show();
        manager.ExpandedRoundRect = true;
        manager.ExpandedConstraints = true;
        manager.ExpandedPosition = true;
        // Giving it a parent and the plain widget flag turns the window into a part of the scene.
        // Qt hides a widget when its parent changes, which is why it has to be shown a second time
        // after it is in the layout.
        inspector->setParent(scene.get(), Qt::Widget);
        // The stretch of 3 to 2 gives the properties more room: of the 636 pixels left after the
        // gap of 4 in a width of 640, about 382 go to them.
        layout->addWidget(inspector, page == 0 ? 3 : 2);
        inspector->show();
        inspector->PageControl1->SetActivePageIndex(page);
        if (page == 0) {
            TVirtualStringTree* properties = inspector->TVEigenschaften;
            // Removes what the inspector put in when it was shown, so that only the rows chosen
            // here remain.
            properties->Clear();
            // The order of the three calls is the order of the rows: parent, position group, then
            // the panel's own. The expansion flags set above have to be in place before them,
            // since they decide which groups open.
            manager.ImplantateParent(properties, &designed, panel);
            manager.ImplantateLeftTopWidthHeigth(properties, panel);
            manager.FillaPanel(panel, properties, true);
        } else {
            // The events page is filled with captions given directly; all three rows get the same
            // arguments and differ only in their text, as only the drawing of the captions is of
            // interest.
            TVirtualStringTree* eventRows = inspector->TvEreignisse;
            eventRows->Clear();
            for (const char* caption : {"Beim Klick", "Beim Schließen", "Beim Ändern der Größe"})
                manager.SetCellPropertiesEreignisse(eventRows, QString::fromUtf8(caption), {}, nullptr, tkClass,
                                                    utNone, userforms::phiOnClick, 0);
        }
    }
    // Closes the groups again for whoever uses the shared manager next.
    manager.ExpandedRoundRect = manager.ExpandedConstraints = manager.ExpandedPosition = false;
    scene->resize(640, 720);
    return scene;
}

// Pairs each name with the function that builds its scene. The functions are only stored, so
// nothing is created until an entry is chosen, and the order of the list does not matter to the
// scenes, as each prepares what it needs. A new scene needs a function without parameters that
// returns its widget, and a line here.
std::vector<TGalleryEntry> UserFormsGalleryEntries() {
    return {
        {QStringLiteral("charteditor"), GalleryChartEditor},
        {QStringLiteral("charteditor-legend"), GalleryChartEditorLegend},
        {QStringLiteral("charteditor-axes"), GalleryChartEditorAxes},
        {QStringLiteral("components"), GalleryComponents},
        {QStringLiteral("usercontainers"), GalleryContainers},
        {QStringLiteral("designmode"), GalleryDesignMode},
        {QStringLiteral("documents"), GalleryDocuments},
        // Its chart shows the random sample values of design mode.
        {QStringLiteral("factory"), GalleryFactory, {}, true},
        {QStringLiteral("popupmenueditor"), GalleryPopupMenuEditor},
        {QStringLiteral("propertyrows"), GalleryPropertyRows},
        {QStringLiteral("history"), GalleryHistory},
        {QStringLiteral("roundrect"), GalleryRoundRect},
        {QStringLiteral("userfields"), GalleryUserFields},
        {QStringLiteral("userinput"), GalleryUserInput},
        {QStringLiteral("userinput-design"), GalleryUserInputDesign},
        {QStringLiteral("userlists"), GalleryUserLists},
        {QStringLiteral("userbars"), GalleryUserBars},
        {QStringLiteral("usergrid"), GalleryUserGrid},
        {QStringLiteral("usergridrun"), GalleryUserGridRun},
        {QStringLiteral("userchart"), GalleryUserChart},
        {QStringLiteral("userform"), GalleryUserForm},
        {QStringLiteral("userform-events"), GalleryUserFormEvents},
        {QStringLiteral("userform-pictures"), GalleryUserFormPictures},
        {QStringLiteral("userformdesign"), GalleryUserFormDesign},
        {QStringLiteral("userformpopup"), GalleryUserFormPopup},
        {QStringLiteral("userform-script"), GalleryUserFormScript},
        {QStringLiteral("userform-script-kinds"), GalleryUserFormScriptKinds},
    };
}

} // namespace korvanta::gallery
