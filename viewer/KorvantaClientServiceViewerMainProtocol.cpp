// The viewer main window's two protocol lists ("Dienst" and "Lokal"), the buttons of their header,
// and the page of the service's properties.
#include "KorvantaClientServiceViewerMainFrm.h"

#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "CreateImageLists.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FormManager.h"
#include "ImageListTables.h"
#include "OptionsSVUtils.h"
#include "PaintBoxItems.h"
#include "ProgramImageList.h"
#include "ProtocolHeaderButtons.h"
#include "TVJobs.h"
#include "TransferClientServiceProperties.h"
#include "TvSpeedButton.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/AnsiString.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"

#include <QApplication>

namespace korvanta {

namespace {

// A line of a protocol list: its copy of the protocol manager's item. A line added while the
// manager held its items back has none and shows empty.
struct TViewerProtocolLine {
    // Becomes true only once Item holds a copy. While it is false, ProtocolItem answers null and
    // the tree's handlers treat the line as having no type, time or text.
    bool Stored = false;
    TProtocolItem Item;
};

// Turns a picture's file name into its index in the 16x16 table. The index is only meaningful
// together with an image list of the same order.
int protocolPicture(const char* Name) {
    return ImageListTable16x16().IndexOf(QLatin1String(Name));
}

// Grey stands for "the last line is followed", green for "it is not". CreateProtocolButtons uses
// it for the first picture and actFocuseProtocolExecute after each switch.
const char* pinPicture(bool WantFocused) {
    return WantFocused ? "pin2_grey.png" : "pin2_green.png";
}

// The properties page's rounded panel.
constexpr TColor PropertiesInColor = 0xFFF7F2;
constexpr TColor PropertiesOutColor = 0xFFE9E4;
constexpr int PropertiesCornerSize = 14;
constexpr int PropertiesBorderSize = 4;
// Its fields: the first of a row at x 20, rows from y 14 in steps of 46, 8 pixels between fields.
constexpr int PropertiesLeft = 20;
constexpr int PropertiesTop = 14;
constexpr int PropertiesRowStep = 46;
constexpr int PropertiesGap = 8;

} // namespace

// ---- Lines ----

void TfrmKorvantaDorqServiceViewerMain::wireProtocolTree(TVirtualStringTree* Tv) {
    // Has to precede the first AddChild and GetNodeData, because both rely on the kind of data
    // that a node carries.
    Tv->SetNodeDataType<TViewerProtocolLine>();
    Tv->OnGetText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                           QString& CellText) {
        // Emptied first, so a line without an item, or a column other than 0 to 2, shows nothing
        // instead of what the tree passed in.
        CellText.clear();
        const TProtocolItem* item = ProtocolItem(Sender, Node);
        if (!item)
            return;
        // The column numbers are shared by all handlers here: 0 is the type, 1 the time, 2 the
        // text. Reordering the columns means changing text, hint, picture, comparison together.
        if (Column == 0)
            CellText = ProtocolTypToString(item->ProtocolType);
        else if (Column == 1)
            CellText = FormatDateTime(QStringLiteral("dd mmm. hh:nn:ss"), item->TimeStamp);
        else if (Column == 2)
            CellText = item->Text;
    };
    Tv->OnGetHint = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                           vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText.clear();
        if (const TProtocolItem* item = ProtocolItem(Sender, Node)) {
            if (Column == 0)
                HintText = ProtocolTypToString(item->ProtocolType);
            else if (Column == 1)
                HintText = FormatDateTime(QStringLiteral("dd.mm hh:nn:ss"), item->TimeStamp);
            else if (Column == 2)
                HintText = item->Text;
        }
        // Stands outside the item check, so the text about the selected rows is appended even for
        // a line that has no item.
        HintText += SelectedRowsText(Sender);
    };
    Tv->OnGetImageIndex = [this](TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                 TColumnIndex Column, bool&, int& ImageIndex) {
        const TProtocolItem* item = ProtocolItem(Sender, Node);
        // Only the type column has a picture, and only for the normal and selected kinds. In other
        // cases ImageIndex keeps the value the tree gave it.
        if (item && Column == 0 &&
            (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = GetImageIndexFromTyp(item->ProtocolType);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        // Zero means equal. It remains the answer during shutdown, for a line without an item and
        // for a column other than 0 to 2.
        Result = 0;
        if (ApplicationManager().WantShutDown())
            return;
        const TProtocolItem* a = ProtocolItem(Sender, Node1);
        const TProtocolItem* b = ProtocolItem(Sender, Node2);
        if (!a || !b)
            return;
        // Types are ordered by their enum value, not by the word shown in the cell, so sorting by
        // this column need not be alphabetical. Texts are compared without regard to case.
        if (Column == 0)
            Result = a->ProtocolType < b->ProtocolType ? -1 : a->ProtocolType > b->ProtocolType ? 1 : 0;
        else if (Column == 1)
            Result = a->TimeStamp < b->TimeStamp ? -1 : a->TimeStamp > b->TimeStamp ? 1 : 0;
        else if (Column == 2)
            Result = a->Text.compare(b->Text, Qt::CaseInsensitive);
    };
    // Editing a cell is allowed, and what was typed is kept nowhere.
    Tv->OnNewText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&) {};
    // Asked at each attempt to drag, so dragging stops as soon as a shutdown is wanted.
    Tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = !ApplicationManager().WantShutDown();
    };
}

// The one way from a node to its item, used by the handlers, the copy command and the sort. The
// result points into the node's own data: it must not be kept beyond the node's deletion or a
// clearing of the lists. Null means no tree, no node or a line without an item.
const TProtocolItem* TfrmKorvantaDorqServiceViewerMain::ProtocolItem(TBaseVirtualTree* Tv,
                                                                     PVirtualNode Node) const {
    if (!Tv || !Node)
        return nullptr;
    const TViewerProtocolLine* line = Tv->GetNodeData<TViewerProtocolLine>(Node);
    return line && line->Stored ? &line->Item : nullptr;
}

// Empties both lists and the manager's items in one go, so neither list goes on showing lines
// whose items the manager has dropped.
void TfrmKorvantaDorqServiceViewerMain::clearProtocolLists() {
    TvProtocol->Clear();
    TvProtocolService->Clear();
    ProtocolManager().WithProtocolItems([](TProtocolItems& Items) { Items.Clear(); });
}

// Takes ownership of the entry. Its ID selects the list: 0 goes to TvProtocol, 1 to
// TvProtocolService. An entry with another ID is dropped here and never reaches the protocol
// manager.
void TfrmKorvantaDorqServiceViewerMain::AddProtocolEntry(std::unique_ptr<TProtocolClass> Entry) {
    if (!Entry)
        return;
    // The ID is read before the entry is moved into AddItem below; afterwards Entry is null.
    TVirtualStringTree* tv = Entry->ID == 0 ? TvProtocol : Entry->ID == 1 ? TvProtocolService : nullptr;
    if (!tv)
        return;
    tv->SetImages(ImageList16x16());
    if (tv->RootNodeCount() > ViewerMaxProtocolLines)
        clearProtocolLists();
    // An empty result means the manager gave no item back. The node is added all the same, with
    // Stored still false.
    const std::optional<TProtocolItem> item = ProtocolManager().AddItem(std::move(Entry));
    PVirtualNode node = tv->AddChild(nullptr);
    if (item) {
        TViewerProtocolLine* line = tv->GetNodeData<TViewerProtocolLine>(node);
        line->Stored = true;
        line->Item = *item;
    }
    // Follows new lines only while the option is on; otherwise the user's selection and position
    // are left alone.
    if (OptionsSV().WantFocusedLastProtcolNode())
        SelectLastNode(tv);
}

// Finds the list that has the keyboard focus, either itself or through a child widget such as a
// cell's editor. Null means the focus is elsewhere; copy, delete, SetActions and the context menu
// all depend on this answer.
TVirtualStringTree* TfrmKorvantaDorqServiceViewerMain::FocusedProtocolTree() const {
    const QWidget* focused = QApplication::focusWidget();
    for (TVirtualStringTree* tv : {TvProtocolService, TvProtocol})
        if (focused && (focused == tv || tv->isAncestorOf(focused)))
            return tv;
    return nullptr;
}

// ---- Commands ----

void TfrmKorvantaDorqServiceViewerMain::actFocuseProtocolExecute(QObject*) {
    // The check mark and the option are opposites. Starting unchecked, a click checks the action,
    // sets the option to false and turns the pin green; the next click unchecks it, sets the
    // option to true and turns the pin grey.
    actFocuseProtocol->SetChecked(!actFocuseProtocol->Checked());
    OptionsSV().SetWantFocusedLastProtcolNode(!actFocuseProtocol->Checked());
    // The pin exists only after CreateProtocolButtons; before that the option alone changes, and
    // the pin takes its first picture from it.
    if (PaintBoxItemFocusedProtocol)
        PaintBoxItemFocusedProtocol->ChangeState(
            protocolPicture(pinPicture(OptionsSV().WantFocusedLastProtcolNode())), AnsiString());
}

void TfrmKorvantaDorqServiceViewerMain::actClearProtocolExecute(QObject*) {
    clearProtocolLists();
}

void TfrmKorvantaDorqServiceViewerMain::actCopyExecute(QObject*) {
    if (ApplicationManager().WantShutDown())
        return;
    TVirtualStringTree* tv = FocusedProtocolTree();
    if (!tv)
        return;
    // Collects one row per selected line, in the tree's order, as type;time;text. A line from 5
    // March at 14:07:09 has "05.03 14:07:09" in the middle, nn being the minutes. Selected lines
    // without an item are left out.
    QString text;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
        const TProtocolItem* item = tv->Selected(node) ? ProtocolItem(tv, node) : nullptr;
        if (item)
            text += ProtocolTypToString(item->ProtocolType) + QLatin1Char(';') +
                    FormatDateTime(QStringLiteral("dd.mm hh:nn:ss"), item->TimeStamp) + QLatin1Char(';') +
                    item->Text + QStringLiteral("\r\n");
    }
    // Every row ends with a line break, so the last one is cut off to avoid an empty row when
    // pasting.
    SetClipboardText(RemoveTrailingCRLF(text));
}

void TfrmKorvantaDorqServiceViewerMain::actDeleteExecute(QObject*) {
    if (ApplicationManager().WantShutDown())
        return;
    TVirtualStringTree* tv = FocusedProtocolTree();
    if (!tv)
        return;
    // Counted before the question, which names the number of lines with the singular or plural
    // noun from the word list.
    const int count = tv->SelectedCount();
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                             QLatin1Char(' ') + Gw(LibraryLanguages(), 57);
    // Any answer but yes leaves the list as it is. After yes, the first selected node is looked up
    // anew for each deletion, because a deleted node can no longer lead to the next one.
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The items stay in the protocol manager's list.
    while (PVirtualNode node = tv->GetFirstSelected())
        tv->DeleteNode(node);
}

// ---- The header's buttons ----

void TfrmKorvantaDorqServiceViewerMain::CreateProtocolButtons() {
    // The panel doubles as the mark that the buttons exist, so a second call changes nothing.
    if (PaintBoxItemsProtocolParent)
        return;
    // Hands over actFocuseProtocol and actClearProtocol as they are now. CreateActions deletes and
    // replaces both, so it has to run before this.
    const TProtocolHeaderButtons buttons = CreateProtocolHeaderButtons(
        this, PanelProtocol, ApplicationImageList(16),
        protocolPicture(pinPicture(OptionsSV().WantFocusedLastProtcolNode())),
        protocolPicture("DeleteMini.png"), protocolPicture("Protocol.png"), actFocuseProtocol,
        actClearProtocol, BackGrndFolder + QStringLiteral("/TvDefault.jpg"));
    PaintBoxItemsProtocolParent = buttons.Panel;
    PaintBoxItemsProtocol = buttons.Items;
    PaintBoxItemFocusedProtocol = buttons.Pin;
    PaintBoxItemDeleteProtocol = buttons.Clear;
    TvSpeedButtonProtocolTypes = buttons.Filter;
    TvSpeedButtonProtocolTypes->OnTvSpeedButtonBeforeDropDown = [this](QObject* Sender) {
        ProtocolTypesBeforeDropDown(Sender);
    };
    TvSpeedButtonProtocolTypes->OnTvSpeedButtonChecked = [this](QObject* Sender, PVirtualNode Node,
                                                                bool Checked) {
        ProtocolTypesChecked(Sender, Node, Checked);
    };
}

void TfrmKorvantaDorqServiceViewerMain::ProtocolTypesBeforeDropDown(QObject*) {
    // The namespace is needed: the bare name would find this method, which accepts the button as a
    // QObject, and it would call itself without end.
    korvanta::ProtocolTypesBeforeDropDown(TvSpeedButtonProtocolTypes);
}

void TfrmKorvantaDorqServiceViewerMain::ProtocolTypesChecked(QObject* Sender, PVirtualNode Node,
                                                             bool Checked) {
    // Qualified for the same reason as above. The cast yields null when the sender is not a
    // TTvSpeedButton.
    korvanta::ProtocolTypesChecked(qobject_cast<TTvSpeedButton*>(Sender), Node, Checked);
}

// ---- The properties page ----

void TfrmKorvantaDorqServiceViewerMain::CreatePropertiesPage() {
    // Set by the first call, so the page is built once. OnGetServiceProperties tests the same
    // pointer before it touches the fields.
    if (PanelProperties)
        return;
    PanelProperties = new TDynRoundPanel(this, 0, 0, 0, 0, true, true, PropertiesOutColor, PropertiesInColor,
                                         PropertiesCornerSize, PropertiesBorderSize, QString(), nullptr,
                                         TabSheetEigenschaften);
    PanelProperties->SetName(QStringLiteral("PanelProperties"));
    // The page is laid out before the window has its size: the panel fills it whatever it becomes.
    PanelProperties->SetAlign(vcl::TAlign::alClient);
    // The page shows what the service sends; nothing here is edited.
    const TNotifyEvent unchanged = [](QObject*) {};
    // Gives a row's y, counted from 0: row(2) is 14 + 2 * 46 = 106.
    const auto row = [](int Row) { return PropertiesTop + Row * PropertiesRowStep; };
    // Creates a read-only text field on the panel. A change of text runs the empty handler, so
    // filling the page from the service sets nothing else in motion.
    const auto edit = [&](const char* Caption, int X, int Y, int Width, bool Stretched) {
        TDynEdit* field =
            AddDynEdit(this, X, Y, Width, Stretched, QString::fromUtf8(Caption), QString(), nullptr,
                       QString(), PanelProperties, unchanged, 0, vcl::TAlignment::taLeftJustify);
        field->SetReadOnly(true);
        return field;
    };
    // Reads the real position and width of a finished field, so the left neighbour must be created
    // first. A field at x 20 that is 100 wide puts the next one at 128.
    const auto rightOf = [](const QWidget* Field) { return Field->x() + Field->width() + PropertiesGap; };

    DynEditFileVersion = edit("Version:", PropertiesLeft, row(0), 100, false);
    DynDateEditFileDateTime =
        AddDynDateEdit(this, rightOf(DynEditFileVersion), row(0), QStringLiteral("Datum:"), 0, nullptr,
                       QString(), PanelProperties, unchanged, 80);
    DynDateEditFileDateTime->SetReadOnly(true);
    DynEditBinaryPath = edit("Verzeichnis:", rightOf(DynDateEditFileDateTime), row(0), -20, true);
    // Up to 20 pixels before the panel's right edge, at any size of the page.
    PanelProperties->OnResize = [this](QObject*) {
        // Computed from the field's left edge: with 600 pixels of client width and a left of 300,
        // it gets 280. The lower bound of 0 keeps a very narrow panel from asking for a negative
        // width.
        DynEditBinaryPath->SetWidth(
            std::max(0, PanelProperties->ClientWidth() - 20 - DynEditBinaryPath->Left()));
    };
    DynEditIPConnections = edit("IP-Adressen:", PropertiesLeft, row(1), 300, false);
    DynEditIPConnectionServer = edit("IP-Adresse Server:", PropertiesLeft, row(2), 300, false);
    // The label and the check box share this x; the box sits DynLabelOffset lower, under its
    // caption.
    const int checkLeft = rightOf(DynEditIPConnectionServer);
    new TDynLabel(this, QStringLiteral("Verbunden:"), checkLeft, row(2), PanelProperties, 0, 0, true);
    DynCheckBoxConnectionToServer =
        new TDynCheckBox(this, checkLeft, row(2) + DynLabelOffset, 100, QString(), false, nullptr, QString(),
                         PanelProperties, unchanged, vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    // Disabled so the user cannot tick it; OnGetServiceProperties still sets its state from code.
    DynCheckBoxConnectionToServer->SetEnabled(false);
    DynEditRam = edit("Speicher:", PropertiesLeft, row(3), 80, false);
    DynSpinEditClasses =
        AddDynSpinEdit(this, rightOf(DynEditRam), row(3), 80, QStringLiteral("Objekte:"), 0, INT_MAX, 0,
                       nullptr, QString(), PanelProperties, unchanged, AnsiString());
    DynSpinEditClasses->SetReadOnly(true);
    // Both calls come after the last field has been created, so they find the page complete.
    FormManager().SetDefaultFormDesign(this);
    FormManager().SetControlsBold(this);
}

// Copies the received values into the fields and keeps no pointer to the object. Properties that
// arrive before the page is built are ignored, not stored for later.
void TfrmKorvantaDorqServiceViewerMain::OnGetServiceProperties(QObject*,
                                                               TTransferClientServiceProperties* Properties) {
    if (!Properties || !PanelProperties)
        return;
    DynEditBinaryPath->SetText(Properties->BinaryPath());
    DynEditFileVersion->SetText(Properties->FileVersion());
    DynDateEditFileDateTime->SetText(
        FormatDateTimeOrEmpty(AnsiString("dd/mm/yyyy"), Properties->FileDateTime()));
    DynEditIPConnections->SetText(Properties->IPConnections());
    DynEditIPConnectionServer->SetText(Properties->IPConnectionServer());
    DynCheckBoxConnectionToServer->SetChecked(Properties->ConnectedToServer());
    DynEditRam->SetText(FormatFileSize(false, 0, Properties->Ram()));
    DynSpinEditClasses->SetValue(Properties->Classes());
}

} // namespace korvanta
