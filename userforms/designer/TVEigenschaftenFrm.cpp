/*
 * Property dialog for a tree table: SelectTv is the table on display, UserTvObj the object that
 * holds its settings. bind gives a control a property key; a user's change then runs through
 * RxSpinEditBackgroundXOffsetChange to SetTvValue, which passes key, value and the chosen columns
 * to TUserTVObjBinding. FillControls and FillColumnControls carry the values the other way. The
 * list TvColumns has one row per header column, and the row's Index also addresses the column
 * field and the cells, so these must stay in step; adding, deleting and moving a column therefore
 * end with FillTvColumns. SelectTv and UserTvObj have to be set before FirstShown, or the form
 * closes itself.
 */
#include "designer/TVEigenschaftenFrm.h"

#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ColorPickPanel.h"
#include "ControlUtils.h"
#include "DialogManager.h"
#include "DropDownEdit.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "MySpinEdit.h"
#include "PlaceControl.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "VCLManager.h"
#include "core/ActionList.h"
#include "core/EventDetachScope.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "drawing/FontConvert.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"

#include <QTimer>

#include <algorithm>

namespace korvanta::userforms {

namespace {

// A row of the column list: the index of its header column and column field.
struct TTVEigenschaftenNode {
    // -1 means no column. FillTvColumns sets the real index right after it has added the row.
    int Index = -1;
};

// Bounds for a form without a stored window position; FirstShown applies them and then centres the
// form.
constexpr int TVEigenschaftenLeft = 400;
constexpr int TVEigenschaftenTop = 120;
constexpr int TVEigenschaftenWidth = 300;
constexpr int TVEigenschaftenHeight = 400;

// Property values travel as text, and this is the form in which a check box sends its state.
QString tvEigenschaftenSwitch(bool On) {
    return QString::fromLatin1(On ? "True" : "False");
}

// What a header column is, apart from its place.
struct TTVEigenschaftenColumnState {
    QString Text;
    QString Hint;
    int Width;
    int MinWidth;
    int MaxWidth;
    vcl::TAlignment Alignment;
    vt::TVTColumnOptions Options;
    TColor Color;
    int Tag;
    double WidthPercent;

    // Copies the values out of the column, so the snapshot stays intact while moveColumn
    // overwrites the columns one after another.
    explicit TTVEigenschaftenColumnState(const TVirtualTreeColumn& C)
        : Text(C.Text()), Hint(C.Hint()), Width(C.Width()), MinWidth(C.MinWidth()), MaxWidth(C.MaxWidth()),
          Alignment(C.Alignment()), Options(C.Options()), Color(C.Color()), Tag(C.Tag()),
          WidthPercent(C.WidthPercent) {}
    // Writes the snapshot into another column object. The position is left to the caller, which
    // sets it from the column's index.
    void WriteTo(TVirtualTreeColumn& C) const {
        C.SetText(Text);
        C.SetHint(Hint);
        // The minimum drops to 0 first, so that the new maximum does not meet the limit of the
        // column that stood here before: an old minimum of 80 and a new maximum of 50 would
        // contradict each other. The width follows when both limits are the right ones.
        C.SetMinWidth(0);
        C.SetMaxWidth(MaxWidth);
        C.SetMinWidth(MinWidth);
        C.SetWidth(Width);
        C.SetAlignment(Alignment);
        C.SetOptions(Options);
        C.SetColor(Color);
        C.SetTag(Tag);
        C.WidthPercent = WidthPercent;
    }
};

} // namespace

TfrmTVEigenschaften::TfrmTVEigenschaften(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmTVEigenschaften"));
    SetText(QStringLiteral("Eigenschaften von Tabelle"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(FaceFont(QStringLiteral("Verdana"), font().pointSize()));
    setMinimumSize(499, 404);
    SetClientWidth(499);
    SetClientHeight(404);

    // Has to exist before createPages, because createTvColumns hands it to the column list.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    createPages();
    // SetActions works on the actions made here, so it must not run before this call is done.
    createActions();
    FormManager().SetDefaultFormDesign(this);
    // The flag that could forbid closing is left untouched; the handler just saves the settings.
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmTVEigenschaften::~TfrmTVEigenschaften() = default;

void TfrmTVEigenschaften::createPages() {
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                           vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    // The actions for new and delete belong to the first tab, so a change of tab has to set them
    // again.
    PageControl1->OnChange = [this](QObject*) { SetActions(); };
    TabSheetSpalten =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetSpalten"), QStringLiteral("Spalten"));
    TabSheetAnsicht =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetAnsicht"), QStringLiteral("Ansicht"));
    TabSheetSelektierung = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetSelektierung"),
                                       QStringLiteral("Selektierung"));
    TabSheetEingabe =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetEingabe"), QStringLiteral("Eingabe"));

    // These local helpers place a control on a page and, except for labels, register its property
    // key. The bounds are left, top, width and height: {164, 8, 290, 19} starts at 164, 8 and is
    // 290 wide and 19 high.
    auto check = [this](ControlCore& Page, const char* Name, QRect Bounds, const char* Caption,
                        const char* Key) {
        auto* box = PlaceControl<TCheckBox>(*this, Page, Name, Bounds);
        box->SetText(QString::fromUtf8(Caption));
        bind(box, Key);
        return box;
    };
    auto label = [this](ControlCore& Page, const char* Name, QRect Bounds, const char* Caption) {
        auto* text = PlaceControl<TLabel>(*this, Page, Name, Bounds);
        text->SetText(QString::fromUtf8(Caption));
        return text;
    };
    // The order of Items is part of the data: the index of the chosen entry is sent as the value,
    // and the fill methods turn an enum value into an index by a plain cast. Reordering the
    // captions would change what a choice means.
    auto radio = [this](ControlCore& Page, const char* Name, QRect Bounds, const char* Caption,
                        const QStringList& Items, const char* Key) {
        auto* group = PlaceControl<TRadioGroup>(*this, Page, Name, Bounds);
        group->SetText(QString::fromUtf8(Caption));
        group->Items()->AssignStrings(Items);
        bind(group, Key);
        return group;
    };
    auto spin = [this](ControlCore& Page, const char* Name, QRect Bounds, const char* Key) {
        auto* edit = PlaceControl<TMySpinEdit>(*this, Page, Name, Bounds);
        bind(edit, Key);
        return edit;
    };

    // Spalten
    ControlCore& spalten = *TabSheetSpalten;
    createTvColumns();
    chkHeaderVisible =
        check(spalten, "chkHeaderVisible", {164, 8, 290, 19}, "Spaltenüberschrift anzeigen", "HeaderVisible");
    chkHeaderShowSortGlyphs = check(spalten, "chkHeaderShowSortGlyphs", {164, 29, 290, 19},
                                    "Spaltensortierung anzeigen", "HeaderShowSortGlyphs");
    chkWantSortColumns = check(spalten, "chkWantSortColumns", {164, 50, 290, 19},
                               "Letzte Sortierung speichern", "HeaderWantSortColumns");
    LabelColumnText = label(spalten, "LabelColumnText", {164, 76, 140, 16}, "Text:");
    EditColumnText = PlaceControl<TEdit>(*this, spalten, "EditColumnText", QRect(164, 92, 140, 23));
    bind(EditColumnText, "ColumnText");
    LabelDatentyp = label(spalten, "LabelDatentyp", {312, 76, 146, 16}, "Datentyp:");
    // Stays without entries until FillControls loads the type names. The drop-down list style
    // allows no free text, so the index is enough as the value.
    cboDatentyp = PlaceControl<TComboBox>(*this, spalten, "cboDatentyp", QRect(312, 92, 146, 23));
    cboDatentyp->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cboDatentyp->SetDropDownCount(10);
    bind(cboDatentyp, "ColumnDatentyp");
    // The index is compared directly with the column's TAlignment when the group is filled: 0
    // shows as "linksbündig", 1 as "rechtsbündig" and 2 as "zentriert".
    RadioGroupColumnAlignment =
        radio(spalten, "RadioGroupColumnAlignment", {164, 124, 140, 86}, " Ausrichtung ",
              {QStringLiteral("linksbündig"), QStringLiteral("rechtsbündig"), QStringLiteral("zentriert")},
              "ColumnAlignment");
    RadioGroupHelpComponents =
        radio(spalten, "RadioGroupHelpComponents", {312, 124, 146, 146}, " Hilfskomponenten",
              {QStringLiteral("keine"), QStringLiteral("Kalender"), QStringLiteral("Zähler"),
               QStringLiteral("Kontoliste"), QStringLiteral("manuell"), QStringLiteral("Kontakte")},
              "HelpComponents");
    RadioGroupHelpComponents->SetHint(QStringLiteral("Unterstützt die Zelleingabe durch Dropdownlisten"));
    RadioGroupHelpComponents->SetShowHint(true);
    chkReadOnly = check(spalten, "chkReadOnly", {164, 218, 140, 19}, "Schreibschutz", "ColumnReadOnly");

    // Ansicht
    ControlCore& ansicht = *TabSheetAnsicht;
    RadioGroupBorderStyle = radio(ansicht, "RadioGroupBorderStyle", {8, 8, 130, 66}, " Rahmen ",
                                  {QStringLiteral("ohne"), QStringLiteral("einfach")}, "BorderStyle");
    LabelColor = label(ansicht, "LabelColor", {146, 8, 100, 16}, "Farbe:");
    ColorPickPanel1 =
        PlaceControl<TColorPickPanel>(*this, ansicht, "ColorPickPanel1", QRect(146, 24, 100, 23));
    bind(ColorPickPanel1, "Color");
    label(ansicht, "LabelDefaultNodeHeight", {258, 8, 66, 16}, "Zeilenhöhe:");
    RxSpinEditDefaultNodeHeight =
        spin(ansicht, "RxSpinEditDefaultNodeHeight", {258, 24, 60, 23}, "DefaultNodeHeight");
    label(ansicht, "LabelIndent", {326, 8, 60, 16}, "Einzug:");
    RxSpinEditIndent = spin(ansicht, "RxSpinEditIndent", {326, 24, 60, 23}, "Indent");
    label(ansicht, "LabelMargin", {394, 8, 66, 16}, "Textrand:");
    RxSpinEditMargin = spin(ansicht, "RxSpinEditMargin", {394, 24, 60, 23}, "Margin");
    chkShowHorzGridLines =
        check(ansicht, "chkShowHorzGridLines", {8, 84, 220, 19}, "Horizontale Linien", "ShowHorzGridLines");
    chkShowVertGridLines =
        check(ansicht, "chkShowVertGridLines", {8, 105, 220, 19}, "Vertikale Linien", "ShowVertGridLines");
    chkShowCellHint = check(ansicht, "chkShowCellHint", {8, 126, 220, 19}, "Hinweistext", "ShowCellHint");
    chkSwitchRowColor =
        check(ansicht, "chkSwitchRowColor", {8, 147, 220, 19}, "Zeilenfarben", "SwitchRowColor");
    // The two font buttons have no property key; their handlers let the user change the font
    // object of the table or of its header directly.
    btnFont = PlaceControl<TButton>(*this, ansicht, "btnFont", QRect(258, 84, 196, 25));
    btnFont->SetText(QStringLiteral("Schrift"));
    btnFont->OnClick = [this](QObject*) { btnFontClick(); };
    Button1 = PlaceControl<TButton>(*this, ansicht, "Button1", QRect(258, 116, 196, 25));
    Button1->SetText(QStringLiteral("Schrift Überschrift"));
    Button1->OnClick = [this](QObject*) { Button1Click(); };
    LabelBackground = label(ansicht, "LabelBackground", {8, 178, 300, 16}, "Dateiname:");
    // Not bound to a key like the other edits: the name is applied when the file choice has closed
    // or the field is left, not at each typed character, which would send half-written file names.
    FilenameEditBackground =
        PlaceControl<TFileEdit>(*this, ansicht, "FilenameEditBackground", QRect(8, 194, 446, 23));
    FilenameEditBackground->SetFilter(QStringLiteral("*.*|*.*"));
    FilenameEditBackground->OnAfterClosed = [this](QObject*) { FilenameEditBackgroundClick(); };
    FilenameEditBackground->OnExit = [this](QObject*) { FilenameEditBackgroundExit(); };
    label(ansicht, "LabelBackgroundXOffset", {8, 226, 80, 16}, "X-Offset:");
    RxSpinEditBackgroundXOffset =
        spin(ansicht, "RxSpinEditBackgroundXOffset", {8, 242, 70, 23}, "BackgroundXOffset");
    label(ansicht, "LabelBackgroundYOffset", {90, 226, 80, 16}, "Y-Offset:");
    RxSpinEditBackgroundYOffset =
        spin(ansicht, "RxSpinEditBackgroundYOffset", {90, 242, 70, 23}, "BackgroundYOffset");

    // Selektierung
    ControlCore& selektierung = *TabSheetSelektierung;
    chkGridExtensions = check(selektierung, "chkGridExtensions", {8, 8, 300, 19},
                              "Erweiterte Gitterfunktionen", "GridExtensions");
    chkExtendedFocus =
        check(selektierung, "chkExtendedFocus", {8, 29, 300, 19}, "Erweiterte Fokussierung", "ExtendedFocus");
    chkFullRowSelect = check(selektierung, "chkFullRowSelect", {8, 50, 300, 19}, "Ganze Zeilen selektieren",
                             "FullRowSelect");
    chkMultiSelect =
        check(selektierung, "chkMultiSelect", {8, 71, 300, 19}, "Mehrfachselektierung", "MultiSelect");
    chkLevelSelectConstraint = check(selektierung, "chkLevelSelectConstraint", {8, 92, 300, 19},
                                     "Mehrfachselektierung nur in einem Level", "LevelSelectConstraint");
    chkRightClickSelect = check(selektierung, "chkRightClickSelect", {8, 113, 300, 19},
                                "Selektierung auch durch Rechtsklick", "RightClickSelect");
    chkSiblingSelectConstraint = check(selektierung, "chkSiblingSelectConstraint", {8, 134, 300, 19},
                                       "Mehrfachselektierung nur in einem Baum", "SiblingSelectConstraint");
    chkChecked = check(selektierung, "chkChecked", {8, 164, 150, 19}, "Checkmodus", "CheckSupport");
    chkDragDrop = check(selektierung, "chkDragDrop", {8, 185, 150, 19}, "DragDrop", "DragDrop");
    RadioGroupCheckTyp =
        radio(selektierung, "RadioGroupCheckTyp", {312, 8, 146, 126}, " Checktype ",
              {QStringLiteral("keiner"), QStringLiteral("TriStateCheckBox"), QStringLiteral("Checkbox"),
               QStringLiteral("RadioButton"), QStringLiteral("Button")},
              "CheckType");

    // Eingabe
    ControlCore& eingabe = *TabSheetEingabe;
    chkEditable = check(eingabe, "chkEditable", {8, 8, 300, 19}, "Zellen editieren", "Editable");
    chkDirectInput = check(eingabe, "chkDirectInput", {8, 29, 300, 19}, "Direkteingabe", "DirectInput");
}

// The list shows the columns of SelectTv but owns none of their data; a row holds just an index.
// Its captions, the enabled actions and the controls beside it are refreshed through the handlers
// set here.
void TfrmTVEigenschaften::createTvColumns() {
    TvColumns = CreateTv(this, QStringLiteral("TvColumns"), TabSheetSpalten, PopupMenu1);
    // Must come before the first AddChild, as FillTvColumns writes the index straight into the
    // data of the new row.
    TvColumns->SetNodeDataType<TTVEigenschaftenNode>();
    TvColumns->setGeometry(8, 8, 148, 262);
    AddTvColumn(TvColumns, QStringLiteral("Spalte"), 100, vcl::TAlignment::taLeftJustify, 0);
    // With several rows selected, a column can be deleted or a property sent for all of them at
    // once. Dragging still asks for exactly one.
    TvColumns->SetSelectionOptions(
        TvColumns->SelectionOptions().setFlag(vt::TVTSelectionOption::toMultiSelect));
    // Captions are edited in EditColumnText; OnEditing below refuses an edit in the list as well.
    TvColumns->SetMiscOptions(TvColumns->MiscOptions().setFlag(vt::TVTMiscOption::toEditable, false));
    TvColumns->SetDragMode(vcl::TDragMode::dmAutomatic);
    // The caption is read from the table's header at each painting, so a renamed column needs a
    // repaint and no refill. An index past the end, such as 3 with three columns left, shows
    // "gelöscht".
    TvColumns->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVSTTextType,
                                  QString& CellText) {
        const int index = ColumnOf(Node);
        TVirtualTreeColumns* columns = SelectTv ? SelectTv->Header()->Columns() : nullptr;
        CellText = columns && index >= 0 && index < columns->Count() ? columns->Items(index)->Text()
                                                                     : QStringLiteral("gelöscht");
    };
    // The controls beside the list describe the focused row, so they are loaded again whenever the
    // focus moves.
    TvColumns->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) {
        SetActions();
        FillColumnControls();
    };
    TvColumns->OnEditing = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = false;
    };
    // Setting Key to 0 marks the key as used, so the tree does not handle it a second time.
    TvColumns->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    // Keyboard and mouse can change the selection while the focus stays on its row. OnFocusChanged
    // does not come then, but actDelete depends on the number of selected rows.
    TvColumns->OnKeyUp = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetActions(); };
    TvColumns->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
    TvColumns->OnDragAllowed = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = TvColumns->SelectedCount() == 1;
    };
    // Accepts rows of this list alone; something dragged from another control carries no column
    // index that could be moved.
    TvColumns->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, vt::TDragState,
                                   QPoint, vt::TDropMode, int&, bool& Accept) {
        Accept = Source == TvColumns && TvColumns->SelectedCount() == 1;
    };
    // The row under the mouse decides the new place. The drop mode is ignored, so dropping on the
    // upper or the lower edge of a row makes no difference.
    TvColumns->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&,
                                   vcl::TShiftState, QPoint, int&,
                                   vt::TDropMode) { DropOnNode(TvColumns->DropTargetNode()); };
    // Keeps the single column as wide as the visible area. The check covers a resize that comes
    // while there is no column.
    TvColumns->OnResize = [this](QObject*) {
        if (TVirtualTreeColumn* column = TvColumns->Header()->Columns()->Items(0))
            column->SetWidth(TvColumns->viewport()->width());
    };
}

void TfrmTVEigenschaften::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, QStringLiteral("Neue Spalte"), true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, QStringLiteral("Spalte löschen"), true,
        -1);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
}

// Remembers the key and attaches one shared handler, whichever event the control type offers. The
// handler captures Control itself, so the sender passed by the event is not needed. A control of a
// type not tested here would get a key but no handler, and its changes would go unnoticed.
void TfrmTVEigenschaften::bind(QWidget* Control, const char* Key) {
    FKeys.insert(Control, QString::fromLatin1(Key));
    auto changed = [this, Control](QObject*) { RxSpinEditBackgroundXOffsetChange(Control); };
    if (auto* box = qobject_cast<TCheckBox*>(Control))
        box->OnClick = changed;
    else if (auto* group = qobject_cast<TRadioGroup*>(Control))
        group->OnClick = changed;
    else if (auto* panel = qobject_cast<TColorPickPanel*>(Control))
        panel->OnChange = changed;
    else if (auto* combo = qobject_cast<TComboBox*>(Control))
        combo->OnChange = changed;
    else if (auto* edit = qobject_cast<TCustomEdit*>(Control))
        edit->OnChange = changed;
}

// Serves the controls registered by bind, not just the spin edit in its name. It turns the
// control's state into text by its type: a ticked box gives "True", the third entry of a radio
// group gives "2", a colour its number.
void TfrmTVEigenschaften::RxSpinEditBackgroundXOffsetChange(QObject* Sender) {
    const QString key = FKeys.value(Sender);
    // A sender without a key belongs to no property, so there is nothing to set.
    if (key.isEmpty())
        return;
    QString value;
    if (auto* box = qobject_cast<TCheckBox*>(Sender))
        value = tvEigenschaftenSwitch(box->Checked());
    else if (auto* group = qobject_cast<TRadioGroup*>(Sender))
        value = QString::number(group->ItemIndex());
    else if (auto* panel = qobject_cast<TColorPickPanel*>(Sender))
        value = QString::number(panel->ForeColor());
    else if (auto* combo = qobject_cast<TComboBox*>(Sender))
        value = QString::number(combo->ItemIndex());
    else if (auto* spinEdit = qobject_cast<TMySpinEdit*>(Sender))
        value = QString::number(spinEdit->Value());
    else if (auto* edit = qobject_cast<TCustomEdit*>(Sender))
        value = edit->Text();
    SetTvValue(key, value);
}

// Sends the chosen file name. Leaving the field afterwards sends the same text once more.
void TfrmTVEigenschaften::FilenameEditBackgroundClick() {
    SetTvValue(QStringLiteral("BackgroundFilename"), FilenameEditBackground->Text());
}

// Covers a name typed by hand, for which no file choice closes. It also runs when the text was not
// changed.
void TfrmTVEigenschaften::FilenameEditBackgroundExit() {
    SetTvValue(QStringLiteral("BackgroundFilename"), FilenameEditBackground->Text());
}

namespace {

// Gives -1 for a missing list, a null or no longer valid row and a row without data, so callers
// need a single test. It stands outside the class because the methods that take a list as
// parameter share it with ColumnOf.
int tvEigenschaftenColumnOf(TVirtualStringTree* TvColumns, PVirtualNode Node) {
    const auto* data = TvColumns && Node && TvColumns->IsValidNode(Node)
                           ? TvColumns->GetNodeData<TTVEigenschaftenNode>(Node)
                           : nullptr;
    return data ? data->Index : -1;
}

} // namespace

int TfrmTVEigenschaften::ColumnOf(PVirtualNode Node) const {
    return tvEigenschaftenColumnOf(TvColumns, Node);
}

// The parameter hides the member of the same name; the method works on the list it is given.
int TfrmTVEigenschaften::FocusedColumnOf(TVirtualStringTree* TvColumns) {
    return TvColumns ? tvEigenschaftenColumnOf(TvColumns, TvColumns->FocusedNode()) : -1;
}

// Rows without a column are left out, so the result holds usable indexes or is empty, but never
// contains -1.
QList<int> TfrmTVEigenschaften::SelectedColumnsOf(TVirtualStringTree* TvColumns) {
    QList<int> columns;
    if (!TvColumns)
        return columns;
    for (PVirtualNode node = TvColumns->GetFirstSelected(); node; node = TvColumns->GetNextSelected(node))
        if (const int column = tvEigenschaftenColumnOf(TvColumns, node); column >= 0)
            columns << column;
    return columns;
}

// Columns may be added, deleted or moved only in a manually filled table. True also implies that
// UserTvObj is set, and the column methods rely on this when they use it without another test.
bool TfrmTVEigenschaften::manual() const {
    return UserTvObj && UserTvObj->DataFillType() == TDataFillType::dftManual;
}

// The one way for property changes out of the dialog, for bound controls as well as for the
// background file. The change takes effect at once; nothing is collected for a later confirmation.
void TfrmTVEigenschaften::SetTvValue(const QString& PropertyName, const QString& Value) {
    // The callback comes first and is called even when no table is set.
    if (FOnSetTvValue)
        FOnSetTvValue(this, TvColumns, PropertyName, Value);
    if (!SelectTv || !UserTvObj)
        return;
    // Read after the callback, so that a focus it may have moved is taken into account.
    const int focused = FocusedColumnOf(TvColumns);
    TUserTVObjBinding::TTvValueColumns columns;
    // The focused and the selected columns go along separately, since the focused row need not be
    // among the selected ones.
    columns.Focused = focused;
    columns.Selected = SelectedColumnsOf(TvColumns);
    columns.ProgramCenterOwner = this;
    TUserTVObjBinding::SetTvValue(SelectTv, *UserTvObj, PropertyName, Value, columns);
    if (PropertyName.compare(QLatin1String("ColumnText"), Qt::CaseInsensitive) == 0) {
        // The list reads its captions from the header, so a repaint is enough to show the new
        // text.
        TvColumns->viewport()->update();
    } else if (PropertyName.compare(QLatin1String("HelpComponents"), Qt::CaseInsensitive) == 0) {
        // The help component may have set the column's alignment.
        if (TVirtualTreeColumn* column = SelectTv->Header()->Columns()->Items(focused))
            SetControlItemIndexSilent(RadioGroupColumnAlignment, int(column->Alignment()));
    }
}

// Restores the stored layout first and loads the values afterwards, so columns, fonts and active
// tab are in place before the controls are filled. A failure while reading is reported and the
// form goes on.
void TfrmTVEigenschaften::FirstShown() {
    // Above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    try {
        TFileRegistry registry(this, true, true, {}, -1, true, true);
        registry.LoadVirtualStringTree(TvColumns, {100});
        registry.LoadVirtualStringTreeFonts(TvColumns);
        // A form without a stored tab index opens on the first tab.
        VCLManager().SetPageControlActivePageIndex(
            PageControl1, registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist()) {
            SetBounds(TVEigenschaftenLeft, TVEigenschaftenTop, TVEigenschaftenWidth, TVEigenschaftenHeight);
            FormManager().CenterForm(this, 0, 0);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmTVEigenschaften.FormShow... ") + ExceptionMessage(e));
    }
    if (!SelectTv || !UserTvObj) {
        // Closing waits for the next turn of the event loop, because the form is still in the
        // middle of being shown.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    // Has to run before FillTvColumns: it loads the entries of cboDatentyp, and FillTvColumns ends
    // by choosing one of them for the focused column.
    FillControls();
    FillTvColumns();
    RebuildBottomBar(false);
    // Comes last, when the controls are filled and the bottom bar has been built.
    SetFormControlsReadOnly(this, ReadOnly, false);
}

// Hands the present bar over and keeps the one it gets back. The bar's own menu receives this
// method as a callback, so a choice there can build the bar anew with or without the default
// buttons.
void TfrmTVEigenschaften::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, PageControl1, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Saves the layout that FirstShown restores; the name of the tab index must be the same in both.
// An error is shown to the user but does not keep the form open.
void TfrmTVEigenschaften::FormCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false, {}, -1, true, true);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(TvColumns);
        registry.SaveVirtualStringTreeFonts(TvColumns);
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Loads the table-wide properties from UserTvObj; those of a single column are left to
// FillColumnControls. Texts, indexes and check marks go through the silent setters, because an
// ordinary change would run back into SetTvValue as if the user had made it.
void TfrmTVEigenschaften::FillControls() {
    const TUserTVObj* h = UserTvObj;
    if (!h)
        return;
    SetControlTextSilent(FilenameEditBackground, h->BackgroundFilename().toQString(), false);
    SetControlTextSilent(RxSpinEditBackgroundXOffset, QString::number(h->BackgroundXOffset()), false);
    SetControlTextSilent(RxSpinEditBackgroundYOffset, QString::number(h->BackgroundYOffset()), false);
    SetControlItemIndexSilent(RadioGroupBorderStyle, int(h->BorderStyle()));
    ColorPickPanel1->SetForeColor(h->Color());
    SetControlTextSilent(RxSpinEditDefaultNodeHeight, QString::number(h->DefaultNodeHeight()), false);
    SetControlTextSilent(RxSpinEditIndent, QString::number(h->Indent()), false);
    SetControlTextSilent(RxSpinEditMargin, QString::number(h->Margin()), false);
    // Pairs each check box with its present value. A new table-wide switch needs a line here
    // besides its key in createPages, or it would not show the stored state.
    const std::pair<TCheckBox*, bool> switches[] = {
        {chkEditable, h->Editable()},
        {chkGridExtensions, h->GridExtensions()},
        {chkChecked, h->CheckedMode()},
        {chkExtendedFocus, h->ExtendedFocus()},
        {chkFullRowSelect, h->FullRowSelect()},
        {chkLevelSelectConstraint, h->LevelSelectConstraint()},
        {chkMultiSelect, h->MultiSelect()},
        {chkRightClickSelect, h->RightClickSelect()},
        {chkSiblingSelectConstraint, h->SiblingSelectConstraint()},
        {chkShowHorzGridLines, h->ShowHorzGridLines()},
        {chkShowVertGridLines, h->ShowVertGridLines()},
        {chkDirectInput, h->DirectInput()},
        {chkShowCellHint, h->ShowCellHint()},
        {chkSwitchRowColor, h->SwitchRowColor()},
        {chkDragDrop, h->DragDrop()},
        {chkHeaderVisible, h->HeaderVisible()},
        {chkHeaderShowSortGlyphs, h->HeaderShowSortGlyphs()},
        {chkWantSortColumns, h->WantSortColumns()},
    };
    for (const auto& [box, on] : switches)
        SetControlCheckedSilent(box, on);
    SetControlItemIndexSilent(RadioGroupCheckTyp, int(h->CheckType()));
    {
        // Replacing the entries can change the current index. With OnChange attached, that would
        // be sent as a newly picked type for the focused column.
        const EventDetachScope detached(cboDatentyp->OnChange);
        cboDatentyp->Items()->AssignStrings(UserColumnFieldTypeTexts());
    }
}

// Builds the list anew from the table's header, which also renews the indexes after a column was
// added, deleted or moved. The first row gets focus and selection, so a caller that wants another
// row must choose it afterwards.
void TfrmTVEigenschaften::FillTvColumns() {
    TvColumns->BeginUpdate();
    TvColumns->Clear();
    const int count = SelectTv ? SelectTv->Header()->Columns()->Count() : 0;
    for (int i = 0; i < count; ++i) {
        PVirtualNode node = TvColumns->AddChild(nullptr);
        TvColumns->GetNodeData<TTVEigenschaftenNode>(node)->Index = i;
        // Columns that are not filled manually are listed, but their rows are disabled.
        if (!manual())
            TvColumns->SetIsDisabled(node, true);
    }
    TvColumns->EndUpdate();
    if (PVirtualNode first = TvColumns->GetFirst()) {
        TvColumns->SetFocusedNode(first);
        TvColumns->SetSelected(first, true);
    }
    // Called directly as well, because an empty list brings no change of focus that would do it.
    SetActions();
    FillColumnControls();
}

// Empties the text and both radio groups first, so that nothing of the former column remains when
// no row has the focus. Header column and column field are then looked up separately by the same
// index.
void TfrmTVEigenschaften::FillColumnControls() {
    SetControlTextSilent(EditColumnText, QString(), false);
    SetControlItemIndexSilent(RadioGroupColumnAlignment, -1);
    SetControlItemIndexSilent(RadioGroupHelpComponents, -1);
    PVirtualNode node = TvColumns->FocusedNode();
    if (!node || !SelectTv || !UserTvObj)
        return;
    const int index = ColumnOf(node);
    if (TVirtualTreeColumn* column = SelectTv->Header()->Columns()->Items(index)) {
        SetControlTextSilent(EditColumnText, column->Text(), false);
        SetControlItemIndexSilent(RadioGroupColumnAlignment, int(column->Alignment()));
    }
    TUserColumnFields* fields = UserTvObj->UserColumnFields();
    // The header can have more columns than there are fields. With four columns and three fields,
    // index 3 shows its text and alignment, while the data type falls back to the first entry.
    if (index >= 0 && index < fields->Count()) {
        const TUserColumnField* field = fields->GetItem(index);
        SetControlItemIndexSilent(cboDatentyp, int(field->UserColumnFieldType()));
        SetControlItemIndexSilent(RadioGroupHelpComponents, int(field->CellHelpComponent()));
        SetControlCheckedSilent(chkReadOnly, field->ReadOnly());
    } else {
        SetControlItemIndexSilent(cboDatentyp, 0);
    }
}

// Derives what is enabled or visible from the fill type, ReadOnly, the active tab and the
// selection. It keeps no state of its own, so it can be called after any change, and the handlers
// do so freely.
void TfrmTVEigenschaften::SetActions() {
    const bool columnsEditable = manual() && !ReadOnly;
    TvColumns->setEnabled(true);
    for (QWidget* control : std::initializer_list<QWidget*>{
             EditColumnText, cboDatentyp, RadioGroupColumnAlignment, RadioGroupHelpComponents})
        control->setEnabled(columnsEditable);
    // The check type matters only while the check mode is on.
    RadioGroupCheckTyp->setEnabled(UserTvObj && UserTvObj->CheckedMode() && !ReadOnly);
    // Visibility depends on tab and fill type. ReadOnly and an empty selection merely disable the
    // actions, so they stay in view.
    const bool onColumns = manual() && PageControl1->ActivePage() == TabSheetSpalten;
    actNew->SetVisible(onColumns);
    actNew->SetEnabled(onColumns && !ReadOnly);
    actDelete->SetVisible(onColumns);
    actDelete->SetEnabled(onColumns && !ReadOnly && TvColumns->SelectedCount() > 0);
    actClose->SetEnabled(true);
}

// The menu is cleared and built again each time it opens, since its entries depend on the active
// tab. SetActions at the end brings the actions up to date before the menu is seen.
void TfrmTVEigenschaften::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, false);
    if (PageControl1->ActivePage() == TabSheetSpalten)
        for (TActionEx* action : {actNew, actDelete, static_cast<TActionEx*>(nullptr)})
            menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action,
                                      action ? QString() : QStringLiteral("-"));
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetActions();
}

// Adds a field and a header column at the end of both, so the new column has the same index in
// each. The conditions of SetActions are tested again here, so the method does not depend on the
// action having been disabled in time.
void TfrmTVEigenschaften::actNewExecute() {
    if (!SelectTv || !manual() || ReadOnly || PageControl1->ActivePage() != TabSheetSpalten)
        return;
    TUserColumnField* field = UserTvObj->UserColumnFields()->Add();
    // Positions count from 0: the third field gets position 2.
    field->SetColumnPosition(UserTvObj->UserColumnFields()->Count() - 1);
    AddTvColumn(SelectTv, field->Name(), field->ColumnWidht(), field->Alignment(), 0);
    FillTvColumns();
    // FillTvColumns has just selected the first row; the new column is the last one, so focus and
    // selection move there.
    if (PVirtualNode last = TvColumns->GetLast()) {
        TvColumns->ClearSelection();
        TvColumns->SetFocusedNode(last);
        TvColumns->SetSelected(last, true);
    }
    // Shown, not applied: the new field keeps uftNone until a type is picked.
    SetControlItemIndexSilent(cboDatentyp, 1);
    SetActions();
    if (EditColumnText->isVisible())
        EditColumnText->setFocus();
}

// Deletes the selected columns after a question, each from the cells, the fields and the header.
// Any answer but yes leaves the table as it is.
void TfrmTVEigenschaften::actDeleteExecute() {
    const int count = TvColumns->SelectedCount();
    if (!SelectTv || !manual() || ReadOnly || count == 0)
        return;
    const QString question = CountWithNoun(count, QStringLiteral("Spalte"), QStringLiteral("Spalten")) +
                             QStringLiteral(" löschen?");
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    TUserColumnFields* fields = UserTvObj->UserColumnFields();
    TVirtualTreeColumns* columns = SelectTv->Header()->Columns();
    TUserRows* rows = UserTvObj->UserRows();
    // From the last row back, so that the lower indexes stay valid.
    for (;;) {
        // The search starts at the end again in each round, because the row found before is gone.
        // With columns 1 and 3 selected, 3 goes first and 1 still has its number when its turn
        // comes.
        PVirtualNode node = TvColumns->GetLast();
        while (node && !TvColumns->Selected(node))
            node = TvColumns->GetPrevious(node);
        if (!node)
            break;
        const int index = ColumnOf(node);
        if (index >= 0) {
            // The column's cells go with it, or every later column would show its neighbour's.
            for (int r = 0; r < rows->Count(); ++r) {
                TUserRow* row = rows->GetItem(r);
                // A row can hold fewer cells than the table has columns; a short one has nothing
                // to delete at this index.
                if (index < row->UserCells()->Count()) {
                    // The links are updated before the deletion, while the cell and its neighbours
                    // still have their old indexes.
                    UserTvObj->UpdateCellLinks(TUserCellChangedMode::uccmDeleteCol, index, row);
                    row->UserCells()->Delete(index);
                }
            }
            if (index < fields->Count())
                fields->Delete(index);
            columns->Delete(index);
        }
        // Takes the row out of the search. Without this the same selected row would be found again
        // and the loop would not end.
        TvColumns->DeleteNode(node);
    }
    // The remaining rows still carry their old indexes. After deleting 1 and 3 out of five columns
    // they say 0, 2 and 4, while the header now counts 0, 1 and 2.
    FillTvColumns();
    SetActions();
    SelectTv->viewport()->update();
}

// Moves the focused column to the place of the row it was dropped on. Nothing happens without a
// target, when both are the same column or when the table is not filled manually.
void TfrmTVEigenschaften::DropOnNode(PVirtualNode Target) {
    const int to = ColumnOf(Target);
    const int from = ColumnOf(TvColumns->FocusedNode());
    if (!Target || !SelectTv || !UserTvObj || from < 0 || to < 0 || from == to || !manual())
        return;
    moveColumn(from, to);
    // Renews the list, after which the first row has the focus and not the moved column.
    FillTvColumns();
    UserTvObj->Change();
    SelectTv->viewport()->update();
}

// Moves one column in the header, the cells and the fields alike, so that its index stays the same
// in all three. To is the index the column has afterwards: with A, B, C, D a move from 0 to 2
// gives B, C, A, D, and one from 3 to 1 gives A, D, B, C. Neither index may be negative, which
// DropOnNode makes sure of.
void TfrmTVEigenschaften::moveColumn(int From, int To) {
    TVirtualTreeColumns* columns = SelectTv->Header()->Columns();
    if (From >= columns->Count() || To >= columns->Count())
        return;
    // The header column's state moves through the columns between the two places.
    std::vector<TTVEigenschaftenColumnState> states;
    // The states are taken from the whole header before the first write, because the columns are
    // overwritten in place.
    for (int i = 0; i < columns->Count(); ++i)
        states.emplace_back(*columns->Items(i));
    // A copy, as erase removes the element from the vector.
    const TTVEigenschaftenColumnState moved = states[size_t(From)];
    states.erase(states.begin() + From);
    states.insert(states.begin() + To, moved);
    columns->BeginUpdate();
    for (int i = 0; i < columns->Count(); ++i) {
        states[size_t(i)].WriteTo(*columns->Items(i));
        // Sets the visible order equal to the index order, so an order the header had before is
        // given up.
        columns->Items(i)->SetPosition(i);
    }
    columns->EndUpdate();

    // The cells follow their column, so that every column keeps its own data; a row reaching into
    // the moved range is completed first, its new cells typed like their fields.
    TUserRows* rows = UserTvObj->UserRows();
    const int high = std::max(From, To);
    for (int r = 0; r < rows->Count(); ++r) {
        TUserCells* cells = rows->GetItem(r)->UserCells();
        // A row that ends before the moved range has nothing to move. For a move from 1 to 3, a
        // row with one cell is skipped, while one with two cells is first completed up to index 3.
        if (cells->Count() <= std::min(From, To))
            continue;
        UserTvObj->SetXYCell(high, r);
        cells->GetItem(From)->SetIndex(To);
    }
    TUserColumnFields* fields = UserTvObj->UserColumnFields();
    // Without a field at both places the fields keep their order; the header has moved by then all
    // the same.
    if (From < fields->Count() && To < fields->Count())
        fields->GetItem(From)->SetIndex(To);
    // The stored positions are numbered anew, since the fields between the two places have shifted
    // as well.
    for (int i = 0; i < fields->Count(); ++i)
        fields->GetItem(i)->SetColumnPosition(i);
}

// The choice works on the table's own font object, so there is nothing to assign afterwards. A
// cancelled choice ends the method before anything is repainted.
void TfrmTVEigenschaften::btnFontClick() {
    if (!SelectTv || !ChooseTvFont(*SelectTv->Font()))
        return;
    // In a TTvEx the new font is also passed on to the cells through the binding.
    if (qobject_cast<TTvEx*>(SelectTv.data()) && UserTvObj)
        TUserTVObjBinding::ChangeCellsFont(*UserTvObj, SelectTv->Font());
    SelectTv->viewport()->update();
}

// Changes the header's font alone; the fonts of the cells are left out, unlike in btnFontClick.
void TfrmTVEigenschaften::Button1Click() {
    if (SelectTv && ChooseTvFont(*SelectTv->Header()->Font()))
        SelectTv->update();
}

void TfrmTVEigenschaften::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (CancelTvEditing(this))
        return;
    // Closing has nothing left to apply, because SetTvValue has passed on each change as it was
    // made.
    SetModalResult(mrOk);
}

} // namespace korvanta::userforms
