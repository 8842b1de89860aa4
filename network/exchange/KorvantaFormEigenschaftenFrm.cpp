/*
 * Shows the properties of one exchanged form on four pages and lets the user edit two of its
 * settings and its sending history. The constructor builds only the frame; FirstShown reads the
 * form, which has to be set by then, and creates the controls and the transfer tree. Each tree row
 * points to an entry of the form's own KorvantaFormTransfers, so NewText and actDeleteExecute
 * change the form directly, without a copy or an undo. Window, tree layout and active page are
 * saved on closing and read back at the next opening.
 */
#include "exchange/KorvantaFormEigenschaftenFrm.h"

#include "ActionUtils.h"
#include "BackgroundImages.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "connection/KorvantaInterface.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "exchange/KorvantaForm.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "widgets/Memo.h"
#include "widgets/PageControl.h"

#include <QEvent>

namespace korvanta {

namespace {

// Written by formCloseQuery and read by FirstShown; both must use the same key.
const QString FormEigenschaftenPageKey = QStringLiteral("PageControl1.ActivePageIndex");
// Left margin of the controls and first Top on each page; the transfer tree also keeps it as its
// right and bottom margin.
constexpr int FormEigenschaftenLeft = 12;

// Data of one row. Entry belongs to the form's transfer list, so a row must not outlive its entry.
// The two texts are worked out when the row is made, so that painting and sorting need not ask the
// connector for names.
struct TFormEigenschaftenNodeData {
    TKorvantaFormTransfer* Entry = nullptr;
    QString SenderText;
    QString ReceiverText;
};

// The value counts days with the time as the fraction, so 0.01 is about 14 minutes. Anything up to
// that counts as not set and gives an empty text: 0 shows nothing, 45000.5 shows a day at noon.
QString FormEigenschaftenDate(double Value) {
    return Value <= 0.01 ? QString() : FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Value);
}

// Keeps the transfer tree (a plain widget, no control with anchors) filling its page below its label
// as the window is resized.
class TFormEigenschaftenTreeAnchor : public QObject {
public:
    // A child of the tree, so it goes with the tree and FTree stays valid as long as the filter
    // lives. The tree must already have its page as parent, because the filter is installed there.
    explicit TFormEigenschaftenTreeAnchor(QWidget* Tree) : QObject(Tree), FTree(Tree) {
        Tree->parentWidget()->installEventFilter(this);
        follow();
    }

protected:
    // Returns false so that the page still handles its own resize. The parent is asked for on each
    // event, so a page the tree has left no longer moves it.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Resize && Watched == FTree->parentWidget())
            follow();
        return false;
    }

private:
    // With a page 460 wide and the tree at x = 12 the width becomes 460 - 12 - 12 = 436. The lower
    // limit of 0 covers a page smaller than its margins.
    void follow() {
        const QWidget* page = FTree->parentWidget();
        FTree->resize(std::max(0, page->width() - FormEigenschaftenLeft - FTree->x()),
                      std::max(0, page->height() - FormEigenschaftenLeft - FTree->y()));
    }

    QWidget* FTree;
};

// Compares instead of subtracting, because a difference below one day would be lost on the way to
// int: 0.25 would become 0, and two times on the same day would count as equal.
int FormEigenschaftenCompare(double A, double B) {
    return A < B ? -1 : (A > B ? 1 : 0);
}

} // namespace

TfrmKorvantaFormEigenschaften::TfrmKorvantaFormEigenschaften(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmKorvantaFormEigenschaften"));
    SetText(QStringLiteral("Formular"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetColor(clWhite);
    SetWidth(499);
    SetHeight(554);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Formular "));
    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(GroupBoxMain);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    // The order fixes the page numbers 0 to 3, which createControls uses to place its controls and
    // which are stored as the active page. A page put in between shifts both.
    for (const char* caption : {"Allgemein", "Einstellungen", "Identifikationen", "Transportprotokoll"}) {
        auto* sheet = new TTabSheet(this);
        sheet->SetPageControl(PageControl1);
        sheet->SetText(QString::fromUtf8(caption));
    }

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actDelete = ActionManager().CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
    // If CancelTvEditing reports that it ended a cell edit, the window stays open, and it takes a
    // second call to close it.
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) {
        if (!CancelTvEditing(this))
            Close();
    });
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actClose}, GroupBoxMain, nullptr,
                                                              nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    // Takes BottomBar, so it can only be made after the bar.
    SearchOptions = new TSearchOptions(this, BottomBar, true, true,
                                       AnsiString(KorvantaClientManager().GetSearchOptionsBinFile(
                                           QStringLiteral("KorvantaFormEigenschaften"))));
    // The flag that could refuse the closing is left alone: the handler only saves the window's
    // state.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

// The body runs before the base class destroys the owned controls, so SearchOptions goes while the
// bar it was given can still exist.
TfrmKorvantaFormEigenschaften::~TfrmKorvantaFormEigenschaften() {
    delete SearchOptions;
}

// Does the work that needs the form. Without KorvantaForm the window remains an empty frame with
// no transfer tree, which is why other methods test TvDynTranfer before they use it.
void TfrmKorvantaFormEigenschaften::FirstShown() {
    if (!KorvantaForm)
        return;
    {
        TFileRegistry registry(this, true, true);
        const int page = registry.ReadInteger(FormEigenschaftenPageKey, 0);
        // A stored number is used only if there is such a page: with four pages 3 is taken, while
        // -1 or 7 opens the first.
        PageControl1->SetActivePageIndex(page >= 0 && page < PageControl1->PageCount() ? page : 0);
    }
    // 0 means that the form has no patient; FPatientText then stays empty and the caption ends
    // after the form's name. The bracket spans just this one query.
    if (KorvantaForm->PatientInc() > 0) {
        TDBEngineBracket bracket(DBEngine());
        FPatientText = DBEngine().GetPatientDisplayStringOverDBInc(KorvantaForm->PatientInc());
    }
    // Before the two design calls, which are given the window as a whole and have to find the
    // controls in it.
    createControls();
    FormManager().SetDefaultFormDesign(this);
    FormManager().SetControlsBold(this);
    // A form named Anamnese without a patient gives "Formular Anamnese"; with one, " - " and the
    // patient's text follow. The window and the group box share the result.
    QString caption = QStringLiteral("Formular ") + KorvantaForm->Name().toQString();
    if (!FPatientText.isEmpty())
        caption += QStringLiteral(" - ") + FPatientText;
    SetText(caption);
    GroupBoxMain->SetText(QLatin1Char(' ') + caption + QLatin1Char(' '));
    SetActions();
}

// Fills the four pages from top to bottom. Each helper returns the Top for the next control, so
// the order of the calls is the order on the page, and top starts again at the margin for each
// page.
void TfrmKorvantaFormEigenschaften::createControls() {
    TKorvantaForm* form = KorvantaForm;
    const TNotifyEvent onChange = [](QObject* Sender) { DynHelper().OnControlsChange(Sender); };
    const auto page = [this](int Index) { return PageControl1->Pages(Index); };
    // Shows a value without binding it: no object and no property name are passed. DynNextY is set
    // by the helper that made the last control, so it has to be read before another one is added.
    const auto edit = [&](int Page, int Top, const QString& Caption, const QString& Value) {
        TDynEdit* result = AddDynEdit(this, FormEigenschaftenLeft, Top, 0, true, Caption, Value, nullptr,
                                      QString(), page(Page), nullptr, 0, vcl::TAlignment::taLeftJustify);
        result->SetReadOnly(true);
        return DynNextY;
    };
    // Property decides what the box is. With a name it is bound to that property of the form, gets
    // the change handler and is enabled; with null it only displays Value and is disabled. The
    // next Top is calculated here, since the box is built directly and not by one of the Add
    // functions that precede a read of DynNextY.
    const auto check = [&](int Page, int Top, const QString& Caption, bool Value, const char* Property) {
        auto* box = new TDynCheckBox(
            this, FormEigenschaftenLeft, Top, 0, Caption, Value, Property ? form : nullptr,
            Property ? QLatin1String(Property) : QString(), page(Page), Property ? onChange : TNotifyEvent(),
            vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
        box->SetEnabled(Property != nullptr);
        return Top + DynCheckBoxStep;
    };

    int top = FormEigenschaftenLeft;
    top = edit(0, top, QStringLiteral("Formular-Name:"), form->Name().toQString());
    top = edit(0, top, QStringLiteral("Technischer Name:"), form->TechnischerName());
    TDynRichEdit* description =
        AddDynRichEdit(this, FormEigenschaftenLeft, top, 0, 80,
                       vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight, true,
                       QStringLiteral("Beschreibung:"), form->Description().toQString(), nullptr, QString(),
                       page(0), nullptr, 0);
    description->SetReadOnly(true);
    top = DynNextY;
    // The three boxes tell only whether a password is set; the password itself is not shown.
    top = check(0, top, QStringLiteral("Passwort beim Öffnen"), !form->OpenPassword().isEmpty(), nullptr);
    top = check(0, top, QStringLiteral("Passwort beim Ändern"), !form->EditPassword().isEmpty(), nullptr);
    top = check(0, top, QStringLiteral("Passwort bei Versand"), !form->TransferPassword().isEmpty(), nullptr);
    edit(0, top + DynGapY, QStringLiteral("Anhänge:"), QString::number(form->DocumentItems()->Count()));

    top = FormEigenschaftenLeft;
    // The only two controls bound to the form. The names are looked up as text, so they must match
    // the property names in TKorvantaForm; the compiler does not notice a difference.
    top = check(1, top, QStringLiteral("Lesebestätigung automatisch erstellen"),
                form->ConfirmationIsDefault(), "ConfirmationIsDefault");
    check(1, top, QStringLiteral("Transferprotokoll bei Versand übertragen"), form->SendConfirmationList(),
          "SendConfirmationList");

    top = FormEigenschaftenLeft;
    top = edit(2, top, QStringLiteral("Formular-Version:"), form->FormVersion());
    top = edit(2, top, QStringLiteral("Formular-ID:"), form->FormID().toQString());
    top = edit(2, top, QStringLiteral("Lokale Korvanta-ID:"), form->KorvantaID().toQString());
    top = edit(2, top, QStringLiteral("Hersteller-ID:"), form->HerstellerID().toQString());
    top = edit(2, top, QStringLiteral("Erzeuger-ID:"), form->CreatorID().toQString());
    top = edit(2, top, QStringLiteral("Abgeleitet von: (weg)"), form->InheritedID().toQString());
    top = edit(2, top, QStringLiteral("Patienten-ID:"), form->PatientID().toQString());
    edit(2, top, QStringLiteral("Besitzer-ID:"), form->OwnerID().toQString());

    TTabSheet* transfers = page(3);
    // Only a starting height, at least 60: a page 400 high gives 400 - 12 - 40 = 348, one 80 high
    // gives 60 instead of 28. The anchor made below sets the final size at once.
    TvDynTranfer = AddDynVirtualStringTree(this, FormEigenschaftenLeft, FormEigenschaftenLeft, 0,
                                           std::max(60, transfers->Height() - FormEigenschaftenLeft - 40),
                                           true, true, QStringLiteral("Transferprotokoll:"), transfers);
    TvDynTranfer->setObjectName(QStringLiteral("TvDynTranfer"));
    // Needs no pointer here, because the tree owns it as its parent.
    new TFormEigenschaftenTreeAnchor(TvDynTranfer);
    // Before filling, since the rows need the node data type and the columns that are set there.
    setupTransferTree();
    fillTransferTree();
}

// Prepares the empty tree: node data, looks, columns, stored layout, then the handlers. The stored
// layout can only be applied once the columns exist, and the sort settings come after it so that
// they win.
void TfrmKorvantaFormEigenschaften::setupTransferTree() {
    using namespace vt;
    TDynVirtualStringTree* tv = TvDynTranfer;
    tv->SetNodeDataType<TFormEigenschaftenNodeData>();
    SetTvPopupMenu(tv, PopupMenu1);
    tv->SetHintMode(TVTHintMode::hmHint);
    tv->SetImages(ImageList16x16());
    tv->Header()->SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDblClickResize |
                             TVTHeaderOption::hoDrag | TVTHeaderOption::hoOwnerDraw |
                             TVTHeaderOption::hoShowHint | TVTHeaderOption::hoShowSortGlyphs |
                             TVTHeaderOption::hoVisible);
    // A flat list: no tree lines or buttons.
    tv->SetPaintOptions(TVTPaintOption::toShowBackground | TVTPaintOption::toShowHorzGridLines |
                        TVTPaintOption::toShowVertGridLines | TVTPaintOption::toThemeAware |
                        TVTPaintOption::toUseBlendedImages);
    // toEditable is what lets the user change a cell and so leads to NewText.
    tv->SetMiscOptions(TVTMiscOption::toEditable | TVTMiscOption::toFullRepaintOnResize |
                       TVTMiscOption::toGridExtensions | TVTMiscOption::toWheelPanning);
    // Several rows can be selected, and actDeleteExecute deletes them all in one go.
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    struct TColumn {
        const char* Caption;
        const char* Hint;
        int Width;
    };
    // The position in this table is the column number that the handlers below and NewText switch
    // on, so a new column belongs at the end unless all of them are adapted. The two narrow
    // columns, 4 and 5, show a picture instead of text, and their hints explain the one-letter
    // captions.
    static const TColumn columns[] = {
        {"Sender", nullptr, 100},
        {"Sendedatum", nullptr, 100},
        {"Empfänger", nullptr, 100},
        {"Empfangsdatum", nullptr, 100},
        {"M", "Sendemodus", 30},
        {"L", "Lesebestätigung", 30},
        {"Bestätigt", "Lesebestätigung bestätigt", 100},
        {"ID", "Confirmation-ID", 100},
    };
    // The built-in widths, handed to the layout loader together with the tree.
    QVector<int> widths;
    for (const TColumn& column : columns) {
        TVirtualTreeColumn* c = AddTvColumn(tv, QString::fromUtf8(column.Caption), column.Width,
                                            vcl::TAlignment::taLeftJustify, 0);
        if (column.Hint)
            c->SetHint(QString::fromUtf8(column.Hint));
        widths << column.Width;
    }
    try {
        TFileRegistry registry(this, true, false);
        registry.LoadVirtualStringTreeEx(tv, widths);
        registry.LoadVirtualStringTreeFonts(tv);
        if (Options().ShowTvBackgroundPictures()) {
            // The current file name is the default, so a missing entry changes nothing.
            tv->BackgroundFilename = registry.ReadString(QStringLiteral("TvDynTranfer.BackgroundFilename"),
                                                         tv->BackgroundFilename);
            LoadTvBackgroundFromCache(tv);
        } else {
            SetTvShowBackground(tv, false);
        }
    } catch (const std::exception&) {
        // An unreadable layout leaves the tree as built.
    }
    // Before the window's own handlers, so that where both set the same event the one assigned
    // below stays. SetActions is passed along so that the delete action can follow the tree.
    TVGlobalEventHandler().SetDefaultEvents(
        tv, [this] { SetActions(); }, nullptr, true, true, true, true, true, true, true, true, true, true,
        true, true, true, nullptr);
    // After the layout is loaded: whatever sort column was stored, the rows first appear in the
    // order of the form's history.
    tv->Header()->SetSortColumn(NoColumn);
    tv->Header()->SetSortDirection(TSortDirection::sdAscending);

    // Gives null for a null node; the handlers test for it, and for a row without an entry, before
    // they read anything.
    const auto data = [tv](PVirtualNode Node) {
        return Node ? tv->GetNodeData<TFormEigenschaftenNodeData>(Node) : nullptr;
    };
    // Names come from the row's stored texts, dates and the ID directly from the entry, so a
    // changed entry shows as soon as the cell is painted again. Columns 4 and 5 fall to the
    // default and stay empty, as they carry pictures.
    tv->OnGetText = [data](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const TFormEigenschaftenNodeData* d = data(Node);
        if (!d || !d->Entry)
            return;
        const TKorvantaFormTransfer* e = d->Entry;
        switch (Column) {
        case 0:
            CellText = d->SenderText;
            break;
        case 1:
            CellText = FormEigenschaftenDate(e->Sended());
            break;
        case 2:
            CellText = d->ReceiverText;
            break;
        case 3:
            CellText = FormEigenschaftenDate(e->Received());
            break;
        case 6:
            CellText = FormEigenschaftenDate(e->ConfirmedAt());
            break;
        case 7:
            CellText = e->ConfirmationID().toQString();
            break;
        default:
            CellText.clear();
            break;
        }
    };
    // Answers only for the normal and the selected picture. Column 4 has one of two pictures in
    // each row; columns 5 and 6 have one only if a confirmation is wanted or has come in.
    tv->OnGetImageIndex = [data](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TFormEigenschaftenNodeData* d = data(Node);
        if (!d || !d->Entry || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        if (Column == 4)
            ImageIndex = d->Entry->AutomaticSend() ? ImageIndexRefresh : ImageIndexExport;
        else if (Column == 5 && d->Entry->WantConfirmation())
            ImageIndex = ImageIndexFormBlueView;
        else if (Column == 6 && d->Entry->ConfirmedAt() > 1)
            ImageIndex = ImageIndexTick;
    };
    // Columns 4 and 5 have no text to repeat, so they get words of their own; the others repeat
    // the cell's text, which helps where the column is too narrow. SelectedRowsText is added in
    // either case.
    tv->OnGetHint = [tv, data](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                               TVTTooltipLineBreakStyle&, QString& HintText) {
        const TFormEigenschaftenNodeData* d = data(Node);
        if (!d || !d->Entry)
            return;
        const TKorvantaFormTransfer* e = d->Entry;
        switch (Column) {
        case 4:
            HintText = e->WantConfirmation() ? QStringLiteral("Formular wurde ") +
                                                   (e->AutomaticSend() ? QStringLiteral("automatisch")
                                                                       : QStringLiteral("manuell")) +
                                                   QStringLiteral(" versendet")
                                             : QString();
            break;
        case 5:
            HintText = e->WantConfirmation() ? QStringLiteral("Lesebstätigung erwartet") : QString();
            break;
        default:
            HintText = tv->Text(Node, Column);
            break;
        }
        HintText += SelectedRowsText(tv);
    };
    // Dates are compared as numbers, because their text begins with the day: 01/02/2024 would sort
    // before 02/01/2024 although it is the later date. For the flags true minus false is 1, so
    // rows without the flag come first. The remaining columns compare the shown text, ignoring
    // case.
    tv->OnCompareNodes = [data](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TFormEigenschaftenNodeData* a = data(Node1);
        const TFormEigenschaftenNodeData* b = data(Node2);
        Result = 0;
        if (!a || !b || !a->Entry || !b->Entry)
            return;
        switch (Column) {
        case 1:
            Result = FormEigenschaftenCompare(a->Entry->Sended(), b->Entry->Sended());
            break;
        case 3:
            Result = FormEigenschaftenCompare(a->Entry->Received(), b->Entry->Received());
            break;
        case 6:
            Result = FormEigenschaftenCompare(a->Entry->ConfirmedAt(), b->Entry->ConfirmedAt());
            break;
        case 4:
            Result = int(a->Entry->AutomaticSend()) - int(b->Entry->AutomaticSend());
            break;
        case 5:
            Result = int(a->Entry->WantConfirmation()) - int(b->Entry->WantConfirmation());
            break;
        default: {
            auto* tv = static_cast<TVirtualStringTree*>(Sender);
            Result = tv->Text(Node1, Column).compare(tv->Text(Node2, Column), Qt::CaseInsensitive);
            break;
        }
        }
    };
    tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, const QString& Text) {
        NewText(Node, Column, Text);
    };
    // transferTreeActive reads this flag, so the delete action does nothing until the tree has had
    // the focus.
    tv->OnEnter = [this](QObject*) { FTransferTreeFocused = true; };
}

// Rebuilds the rows in the order of the transfer list. Each row keeps a pointer into that list, so
// whoever removes entries elsewhere has to call this again before the tree is used.
void TfrmKorvantaFormEigenschaften::fillTransferTree() {
    TDynVirtualStringTree* tv = TvDynTranfer;
    tv->Clear();
    // Without a connection there is no connector, and the bare IDs are shown. Names are looked up
    // only here, so a connection made later does not change rows that already exist.
    TKorvantaConnector* connector =
        KorvantaInterface().Connected() ? KorvantaInterface().KorvantaConnector() : nullptr;
    const auto display = [connector](const AnsiString& Id) {
        return connector ? connector->DisplayParticipantOverID(Id) : Id.toQString();
    };
    TKorvantaFormTransfers* transfers = KorvantaForm->KorvantaFormTransfers();
    for (int i = 0; i < transfers->Count(); ++i) {
        TKorvantaFormTransfer* entry = transfers->GetItem(i);
        PVirtualNode node = tv->AddChild(nullptr);
        auto* d = tv->GetNodeData<TFormEigenschaftenNodeData>(node);
        d->Entry = entry;
        d->SenderText = display(entry->SenderID());
        d->ReceiverText = display(entry->ReceiverID());
    }
}

// Null for a null node, before the tree exists, or for a row without an entry; callers have to
// test the result.
TKorvantaFormTransfer* TfrmKorvantaFormEigenschaften::EntryOfNode(PVirtualNode Node) const {
    const auto* d =
        Node && TvDynTranfer ? TvDynTranfer->GetNodeData<TFormEigenschaftenNodeData>(Node) : nullptr;
    return d ? d->Entry : nullptr;
}

// Takes over an edited cell. The trimmed text goes straight into the form's entry, by column
// number as in the table of setupTransferTree.
void TfrmKorvantaFormEigenschaften::NewText(PVirtualNode Node, TColumnIndex Column, const QString& Text) {
    TKorvantaFormTransfer* entry = EntryOfNode(Node);
    if (!entry)
        return;
    const QString text = Trim(Text);
    // Reports a text that is no date and returns false; the entry then keeps its old value, and
    // the cell shows that again.
    const auto date = [&text](double& Value) {
        if (TryStrToDateTime(text, Value))
            return true;
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("'%1' ist kein gültiges Datum mit Uhrzeit").arg(text));
        return false;
    };
    auto* d = TvDynTranfer->GetNodeData<TFormEigenschaftenNodeData>(Node);
    double value = 0;
    switch (Column) {
    // The row's text has to be changed along with the ID, because the cell shows the text. It is
    // the typed ID as it stands; a name appears only when the tree is filled again.
    case 0:
        entry->SetSenderID(AnsiString(text));
        d->SenderText = text;
        break;
    case 1:
        if (date(value))
            entry->SetSended(value);
        break;
    case 2:
        entry->SetReceiverID(AnsiString(text));
        d->ReceiverText = text;
        break;
    case 3:
        if (date(value))
            entry->SetReceived(value);
        break;
    case 4:
        entry->SetAutomaticSend(StrToBoolean(text));
        break;
    case 5:
        entry->SetWantConfirmation(StrToBoolean(text));
        break;
    case 6:
        if (date(value))
            entry->SetConfirmedAt(value);
        break;
    case 7:
        entry->SetConfirmationID(AnsiString(text));
        break;
    default:
        break;
    }
    // The handlers read the data while painting, so a repaint is enough and the rows need not be
    // rebuilt.
    TvDynTranfer->viewport()->update();
}

bool TfrmKorvantaFormEigenschaften::transferTreeActive() const {
    return TvDynTranfer && FTransferTreeFocused;
}

// Deleting needs a focused row as well as a selection. Called when the window is first filled, by
// the tree's default events and after a deletion.
void TfrmKorvantaFormEigenschaften::SetActions() {
    actDelete->SetTmpEnabled(TvDynTranfer && TvDynTranfer->FocusedNode() &&
                             TvDynTranfer->SelectedCount() > 0);
    actDelete->UpdateEnableState();
}

// Deletes the selected entries from the form's history after a question. It tests the selection
// again itself and also wants the tree to have had the focus, which SetActions does not look at.
void TfrmKorvantaFormEigenschaften::actDeleteExecute() {
    if (!transferTreeActive() || TvDynTranfer->SelectedCount() == 0)
        return;
    const int count = TvDynTranfer->SelectedCount();
    // The word after the number depends on the count: 1 takes entry 275 of the word list, 2 or
    // more take entry 276.
    const QString question = QString::number(count) + QLatin1Char(' ') +
                             Gw(LibraryLanguages(), count == 1 ? 275 : 276) + QLatin1Char(' ') +
                             Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    TKorvantaFormTransfers* transfers = KorvantaForm->KorvantaFormTransfers();
    // Asks for the first selected row anew in each round, since the row just handled no longer
    // exists. Each round removes one selected row, so the loop comes to an end.
    while (PVirtualNode node = TvDynTranfer->GetFirstSelected()) {
        // The entry must be read before DeleteNode, which takes the row's data with it. The row
        // goes before the entry, so that no row points to a deleted entry. The index is asked for
        // each time because it moves: with entries 1 and 3 selected, the second one has index 2
        // once the first is gone.
        TKorvantaFormTransfer* entry = EntryOfNode(node);
        TvDynTranfer->DeleteNode(node);
        if (entry)
            transfers->Delete(entry->Index());
    }
    SetActions();
}

// Builds the menu afresh at each opening, so the old items have to go first. While a cell is being
// edited none of the window's items are added; the extra tree items appear only if the menu was
// opened on the transfer tree.
void TfrmKorvantaFormEigenschaften::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    if (PopupMenu1->PopupComponent() == TvDynTranfer)
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, TvDynTranfer);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

// Saves the state for the next opening. A failure is shown to the user but does not keep the
// window open.
void TfrmKorvantaFormEigenschaften::formCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        // Without a form the tree was not created; the window's place and the page are saved all
        // the same.
        if (TvDynTranfer) {
            registry.SaveVirtualStringTreeEx(TvDynTranfer);
            registry.SaveVirtualStringTreeFonts(TvDynTranfer);
        }
        registry.WriteInteger(FormEigenschaftenPageKey, PageControl1->ActivePageIndex());
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta
