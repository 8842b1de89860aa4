/*
 * Shows the connector's participant list in a tree, either to manage it (reorder, delete) or, in
 * check mode, to tick recipients and optionally pick a sender and a read confirmation. The
 * constructor builds the controls and tree handlers; the caller then sets the mode fields, and
 * FirstShown creates the actions, restores the layout and fills the tree. The tree holds no
 * copies: nodes point weakly at the shared participants, whose Checked marks carry the choice.
 * Changes go to the list first, and FillTv rebuilds the rows from it. Closing saves the layout and
 * the last focused participant.
 */
#include "connection/ParticipantsFrm.h"

#include "ActionUtils.h"
#include "BackgroundImages.h"
#include "DialogManager.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageListIndexes.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "WordLists.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "forms/Application.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <QWindow>

namespace korvanta {

namespace {

// Position of "Sortier-Schlüssel" in ParticipantsColumns, counted from 0; it has to move with that
// entry.
constexpr TColumnIndex ParticipantsSortKeyColumn = 11;
const QString ParticipantsLastSelectedKey = QStringLiteral("LastSelectedParticipantID");

// Weak: a directory answer of the server may refill the connector's list while the window is open.
struct TParticipantsNodeData {
    // Turns null by itself when the participant is destroyed, so a node can outlive its
    // participant. Read it through ParticipantOfNode and test the result.
    QPointer<TKorvantaParticipant> Participant;
};

// Caption and Hint are UTF-8; a null Hint leaves the column without one.
struct TParticipantsColumn {
    const char* Caption;
    const char* Hint;
    int Width;
};

// The order fixes the column numbers used in the switches of text, image, hint and comparison, so
// an entry inserted in the middle shifts them all. The widths also serve FirstShown as fallback
// for a layout that was never stored.
const TParticipantsColumn ParticipantsColumns[] = {
    {"Teilnehmer", nullptr, 150},
    {"Typ", nullptr, 80},
    {"Anschrift", nullptr, 200},
    {"BSNR/LANR/IK", nullptr, 100},
    {"Korvanta-ID", nullptr, 140},
    {"IP-Adresse", nullptr, 100},
    {"Netz", nullptr, 100},
    {"E", "Erreichbar", 26},
    {"F", "Favorit", 26},
    {"S", "Suspendiert", 26},
    {"G", "Lokal gesperrt", 26},
    {"Sortier-Schlüssel", nullptr, 50},
    {"Index", "Natürliche Reihenfolge", 50},
};

// ASCII letters without regard to case, every other character by its code.
int ParticipantsCompareText(const QString& A, const QString& B) {
    // Only the common length is compared here; the length decides afterwards. "abc" against "ABD"
    // gives -1 because C (67) is below D (68), "Ab" against "ABC" gives -1 as the shorter one, and
    // "ä" (228) comes after "z", which counts as Z (90).
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A.at(i).unicode();
        char16_t b = B.at(i).unicode();
        if (a >= u'a' && a <= u'z')
            a -= 32;
        if (b >= u'a' && b <= u'z')
            b -= 32;
        if (a != b)
            return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// False sorts before true: (false, true) gives -1, (true, false) gives 1, equal values give 0.
int ParticipantsCompareBool(bool A, bool B) {
    return int(A) - int(B);
}

// Text of one cell, shared by display, hint and sorting. Index is used by column 12 alone, so
// other callers may pass 0. P must not be null.
QString ParticipantsText(const TKorvantaParticipant* P, TColumnIndex Column, int Index) {
    switch (Column) {
    case 0:
        return P->DisplayString().toQString();
    case 1:
        return P->DisplayTyp().toQString();
    case 2:
        return P->DisplayAnschrift().toQString();
    case 3:
        return P->BSNR().toQString();
    case 4:
        return P->KorvantaID().toQString();
    case 12:
        return QString::number(Index);
    // Columns 5, 6 and 11 have no text here; 7 to 10 show their state as an image instead.
    default:
        return {};
    }
}

} // namespace

// Builds what does not depend on the mode. The mode fields are set by the caller after
// construction, so the actions and the visibility of the optional panels wait for FirstShown.
TfrmParticipants::TfrmParticipants(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmParticipants"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetWidth(908);
    SetHeight(442);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());
    GroupBoxMain->SetBounds(16, 16, 888, 370);

    BasePanel = new TPanel(this);
    BasePanel->SetName(QStringLiteral("BasePanel"));
    BasePanel->SetParent(GroupBoxMain);
    BasePanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    BasePanel->SetBorderStyle(vcl::TBorderStyle::bsSingle);
    BasePanel->SetText(QString());

    PanelSender = new TPanel(this);
    PanelSender->SetName(QStringLiteral("PanelSender"));
    PanelSender->SetParent(BasePanel);
    PanelSender->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelSender->SetText(QStringLiteral(" Absender:"));
    PanelSender->SetAlignment(vcl::TAlignment::taLeftJustify);
    PanelSender->SetAlign(vcl::TAlign::alTop);
    PanelSender->SetHeight(35);
    PanelSender->SetVisible(false);
    TvComboEditVon = new TTvComboEdit(this);
    TvComboEditVon->SetName(QStringLiteral("TvComboEditVon"));
    TvComboEditVon->SetParent(PanelSender);
    TvComboEditVon->SetBounds(64, 6, 361, 21);
    TvComboEditVon->SetDropDownCount(12);
    TvComboEditVon->SetIsIDMode(true);
    TvComboEditVon->SetImageList(ImageList16x16());
    TvComboEditVon->OnChange = [this](QObject*) { senderChange(); };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    PanelConfirmation = new TPanel(this);
    PanelConfirmation->SetName(QStringLiteral("PanelConfirmation"));
    PanelConfirmation->SetParent(BasePanel);
    PanelConfirmation->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelConfirmation->SetText(QString());
    PanelConfirmation->SetAlign(vcl::TAlign::alBottom);
    PanelConfirmation->SetHeight(32);
    chkConfirmation = new TCheckBox(this);
    chkConfirmation->SetName(QStringLiteral("chkConfirmation"));
    chkConfirmation->SetParent(PanelConfirmation);
    chkConfirmation->SetText(QStringLiteral("Lesebestätigung"));
    chkConfirmation->SetBounds(8, 8, 200, 17);
    // Keeps the field current with each click, so the caller can read Confirmation after the
    // window has closed.
    chkConfirmation->OnClick = [this](QObject*) { Confirmation = chkConfirmation->Checked(); };

    // The tree is no control of the layer: a client-aligned panel holds it.
    auto* tvPanel = new TPanel(this);
    tvPanel->SetName(QStringLiteral("PanelTv"));
    tvPanel->SetParent(BasePanel);
    tvPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    tvPanel->SetText(QString());
    tvPanel->SetAlign(vcl::TAlign::alClient);
    // Has to exist before setupTree, which configures it and attaches the handlers.
    Tv = CreateTv(this, QStringLiteral("Tv"), tvPanel, PopupMenu1);
    auto* layout = new QVBoxLayout(tvPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());

    TimerDragDrop = new TTimer(this);
    TimerDragDrop->SetName(QStringLiteral("TimerDragDrop"));
    TimerDragDrop->SetEnabled(false);
    // DropOnNode starts this timer, and the first tick stops it again: it delays a single refill
    // by 100 ms.
    TimerDragDrop->SetInterval(100);
    TimerDragDrop->SetOnTimer([this](QObject*) { timerDragDropTimer(); });

    setupTree();
    FormManager().SetDefaultFormDesign(this);
    // The flag that could refuse the close is ignored, so this handler saves the layout but never
    // keeps the window open.
    OnCloseQuery = [this](QObject*, bool&) { formCloseQuery(); };
}

TfrmParticipants::~TfrmParticipants() {
    delete SearchOptions;
}

// Null while there is no connector. Fetched anew for each operation instead of being kept, so the
// window follows a connector that comes or goes while it is open.
TKorvantaParticipants* TfrmParticipants::Participants() {
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    return connector ? connector->KorvantaParticipants() : nullptr;
}

// Null for a null node and also for a node whose participant has been destroyed; the handlers
// treat both cases alike and skip the row.
TKorvantaParticipant* TfrmParticipants::ParticipantOfNode(PVirtualNode Node) const {
    const auto* data = Node ? Tv->GetNodeData<TParticipantsNodeData>(Node) : nullptr;
    return data ? data->Participant : nullptr;
}

void TfrmParticipants::setupTree() {
    using namespace vt;
    // Must name the same type that FillTv and ParticipantOfNode ask for in GetNodeData.
    Tv->SetNodeDataType<TParticipantsNodeData>();
    Tv->SetImages(ImageList16x16());
    Tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tv->Header()->SetOptions(Tv->Header()->Options() | TVTHeaderOption::hoDblClickResize |
                             TVTHeaderOption::hoAutoResize);
    for (const TParticipantsColumn& column : ParticipantsColumns) {
        TVirtualTreeColumn* c = AddTvColumn(Tv, QString::fromUtf8(column.Caption), column.Width,
                                            vcl::TAlignment::taLeftJustify, 0);
        if (column.Hint)
            c->SetHint(QString::fromUtf8(column.Hint));
    }
    Tv->Header()->Columns()->Items(12)->SetAlignment(vcl::TAlignment::taRightJustify);

    // Has to come before the assignments below: where the hub fills the same event, the later
    // assignment wins, and the focus handler needs the hub's version in place to wrap it. The last
    // callback routes the hub's moves up and down to DragUpDownNode.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, [](QObject*) {}, true, true, true, true, true, true, true, true, true,
        true, false, true, true,
        [this](TBaseVirtualTree*, PVirtualNode Node, bool Up) { DragUpDownNode(Node, Up); });

    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        // The index is read from the list at paint time, so column 12 follows a move without the
        // node being touched.
        const TKorvantaParticipant* p = ParticipantOfNode(Node);
        CellText = p ? ParticipantsText(p, Column, p->Index()) : QString();
    };
    Tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TKorvantaParticipant* p = ParticipantOfNode(Node);
        // Other image kinds, and columns without a case below, leave ImageIndex as the tree passed
        // it.
        if (!p || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        switch (Column) {
        case 1:
            ImageIndex = p->ParticipantTypeImageIndex();
            break;
        case 7:
            ImageIndex = p->Active() ? ImageIndexBulletBallGlassGreen : ImageIndexBulletBallGlassRed;
            break;
        case 8:
            if (p->Favorite())
                ImageIndex = ImageIndexPin2Green;
            break;
        case 9:
            if (p->Suspended())
                ImageIndex = ImageIndexCancel;
            break;
        case 10:
            if (p->Blocked())
                ImageIndex = ImageIndexCancel;
            break;
        default:
            break;
        }
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        const TKorvantaParticipant* p = ParticipantOfNode(Node);
        if (!p)
            return;
        switch (Column) {
        case 7:
            HintText = p->Active() ? QStringLiteral("aktiv") : QStringLiteral("nicht aktiv");
            break;
        case 8:
            HintText = p->Favorite() ? QStringLiteral("Favorit") : QString();
            break;
        case 9:
            HintText = p->Suspended() ? QStringLiteral("Suspendiert") : QString();
            break;
        case 10:
            HintText = p->Blocked() ? QStringLiteral("gesperrt") : QString();
            break;
        default:
            HintText = ParticipantsText(p, Column, p->Index());
            break;
        }
        // Appended for every column, including those whose own hint is empty.
        HintText += SelectedRowsText(Tv);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        const TKorvantaParticipant* a = ParticipantOfNode(Node1);
        const TKorvantaParticipant* b = ParticipantOfNode(Node2);
        // Rows without a participant count as equal to everything, so a sort never reads a
        // destroyed object.
        Result = 0;
        if (!a || !b)
            return;
        switch (Column) {
        case 7:
            Result = ParticipantsCompareBool(a->Active(), b->Active());
            break;
        case 8:
            Result = ParticipantsCompareBool(a->Favorite(), b->Favorite());
            break;
        case 9:
            Result = ParticipantsCompareBool(a->Suspended(), b->Suspended());
            break;
        case 10:
            Result = ParticipantsCompareBool(a->Blocked(), b->Blocked());
            break;
        case 12:
            // Compared as numbers: 3 against 10 gives -7, whereas as text "10" would come before
            // "3".
            Result = a->Index() - b->Index();
            break;
        // These columns have no text, so their rows count as equal and sorting by them expresses
        // no order.
        case 5:
        case 6:
        case ParticipantsSortKeyColumn:
            break;
        default:
            Result = ParticipantsCompareText(ParticipantsText(a, Column, 0), ParticipantsText(b, Column, 0));
            break;
        }
    };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                             TVSTTextType) {
        const TKorvantaParticipant* p = ParticipantOfNode(Node);
        if (!p)
            return;
        if (p->Local())
            Canvas.Font()->SetColor(clBlue);
        // The first column is bold in every row; in check mode a ticked participant makes its
        // whole row bold, which is why nodeChecked repaints the view after changing several rows.
        if (Column == 0 || (CheckMode && p->Checked))
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    Tv->OnBeforeItemErase = [this](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, const QRect&,
                                   TColor& ItemColor, TItemEraseAction& EraseAction) {
        GetTvRowColor(Tv, Node, ItemColor, EraseAction);
    };
    // The hub's focus handling stays; the search is off in the sort-key column.
    auto hubFocusChanged = Tv->OnFocusChanged;
    // The earlier handler was copied into the lambda; calling Tv->OnFocusChanged from inside would
    // call this handler again without end.
    Tv->OnFocusChanged = [this, hubFocusChanged](TBaseVirtualTree* Sender, PVirtualNode Node,
                                                 TColumnIndex Column) {
        if (hubFocusChanged)
            hubFocusChanged(Sender, Node, Column);
        Tv->SetIncrementalSearch(Column == ParticipantsSortKeyColumn ? TVTIncrementalSearch::isNone
                                                                     : TVTIncrementalSearch::isAll);
        // A focus on no row, as after clearing the tree, keeps the previous id, so the participant
        // can still be found again and saved on closing.
        if (const TKorvantaParticipant* p = ParticipantOfNode(Node))
            FLastSelectedParticipantID = p->KorvantaID().toQString();
    };
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { nodeChecked(Node); };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { keyPress(Key); };
    // The sort key, the address and the network are shown empty: what is typed is not kept.
    Tv->OnNewText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, const QString&) {};
    Tv->OnEditing = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, bool& Allowed) {
        Allowed = Column == ParticipantsSortKeyColumn;
    };
    Tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    Tv->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                            TDropMode, int&, bool& Accept) {
        // A drop is accepted only from this tree, with exactly one row selected and a different
        // participant under the pointer. DropOnNode repeats these tests on the participants
        // because it can also be called directly.
        const TKorvantaParticipant* target = ParticipantOfNode(Tv->DropTargetNode());
        Accept = Source == Tv && Tv->SelectedCount() == 1 && target &&
                 target != ParticipantOfNode(Tv->GetFirstSelected());
    };
    Tv->OnDragDrop = [this](TBaseVirtualTree*, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) {
        if (Source == Tv)
            DropOnNode(Tv->DropTargetNode());
    };
}

// Runs once from FirstShown, when CheckMode is final. Check mode gets cancel and take, the other
// mode delete and close; the actions of the mode not chosen are not created, except delete, which
// exists in both for the popup menu.
void TfrmParticipants::createActions() {
    actEdit = ActionManager().CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 233), Gw(LibraryLanguages(), 233),
        TextToShortCut(u"Ctrl+E"), ImageIndexEdit, [](QObject*) {}, nullptr, QStringLiteral("actEdit"), false,
        true);
    actDelete = ActionManager().CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
    std::vector<TActionEx*> bar;
    if (CheckMode) {
        actCancel = ActionManager().CreateCancelAction(
            this, ActionList1,
            [this](QObject*) {
                // While a cell is being edited the command only ends the edit, and the window
                // stays open; a second call then closes it. Take and close follow the same rule.
                if (!endTreeEdit())
                    SetModalResult(mrCancel);
            },
            {}, true, -1);
        actTake = ActionManager().CreateTakeAction(
            this, ActionList1,
            [this](QObject*) {
                if (!endTreeEdit())
                    SetModalResult(mrOk);
            },
            {}, true, -1);
        bar = {actCancel, actTake};
    } else {
        actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) {
            if (!endTreeEdit())
                SetModalResult(mrOk);
        });
        bar = {actDelete, actClose};
    }
    // Leaves a margin of 10 on each side: a group box of 888 by 370 gives a panel of 868 by 350.
    // The size is set before the anchors, so that they hold these margins when the window is
    // resized.
    BasePanel->SetBounds(10, 10, GroupBoxMain->Width() - 20, GroupBoxMain->Height() - 20);
    BasePanel->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                          vcl::TAnchorKind::akBottom);
    BottomBar =
        FormManager().CreateFormControlCenterGroupBox(this, bar, GroupBoxMain, nullptr, nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    // Needs BottomBar, so it follows the creation of the bar.
    SearchOptions = new TSearchOptions(
        this, BottomBar, true, true,
        AnsiString(KorvantaClientManager().GetSearchOptionsBinFile(QStringLiteral("Participants"))));
}

void TfrmParticipants::showEvent(QShowEvent* Event) {
    // The window stays above the one that was active when it opened.
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && !parentWidget()) {
        // Forces the native window to be created; before that windowHandle() is null and no
        // transient parent could be set.
        winId();
        // A transient parent that is already set is kept, so showing the window again does not
        // attach it to another one.
        if (QWindow* own = windowHandle(); own && !own->transientParent())
            own->setTransientParent(active->windowHandle());
    }
    TForm::showEvent(Event);
}

// The order matters: actions before the tree events that update them, the stored layout and last
// id before filling, the checked marks before FillTv copies them into the nodes, and selecting
// after the nodes exist.
void TfrmParticipants::FirstShown() {
    createActions();
    QVector<int> fallback;
    for (const TParticipantsColumn& column : ParticipantsColumns)
        fallback << column.Width;
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTreeEx(Tv, fallback);
        registry.LoadVirtualStringTreeFonts(Tv);
        // Read before FillTv and selectLast; an absent entry gives an empty id, and then nothing
        // is selected.
        FLastSelectedParticipantID = registry.ReadString(ParticipantsLastSelectedKey, QString());
        if (Options().ShowTvBackgroundPictures()) {
            Tv->BackgroundFilename = registry.ReadString(QStringLiteral("TvParticipants.BackgroundFilename"),
                                                         Tv->BackgroundFilename);
            LoadTvBackgroundFromCache(Tv);
        } else {
            SetTvShowBackground(Tv, false);
        }
    } catch (const std::exception&) {
        // An unreadable section leaves the layout as built.
    }
    // Also sets SenderID to the first sender, so the caller has a value even when the user never
    // touches the box.
    if (ShowSenderControl)
        fillSenders();
    PanelSender->SetVisible(ShowSenderControl);
    PanelConfirmation->SetVisible(ShowConfirmationControl);
    chkConfirmation->SetChecked(Confirmation);
    applyCheckedIDs();
    // Placed after the layout is loaded, because which column is the last visible one can depend
    // on it.
    Tv->Header()->SetAutoSizeIndex(Tv->Header()->Columns()->GetLastVisibleColumn());
    FillTv();
    selectLast();
    UpdateCaption();
    // Take starts disabled whatever CheckedIDs has ticked; nodeChecked enables it on a change that
    // leaves at least one row checked. In the other mode there is no such action.
    if (actTake) {
        actTake->SetTmpEnabled(false);
        actTake->UpdateEnableState();
    }
    SetActions();
}

// Offers each local participant followed directly by its doctors, each with its own id, so that a
// message can be sent in the name of either. Without a connector the box stays empty and SenderID
// is left unchanged.
void TfrmParticipants::fillSenders() {
    TvComboEditVon->Clear();
    if (TKorvantaParticipants* list = Participants()) {
        for (int i = 0; i < list->Count(); ++i) {
            TKorvantaParticipant* p = list->Items(i);
            if (!p->Local())
                continue;
            TvComboEditVon->AddItem(p->DisplayString().toQString(), p->KorvantaID().toQString(), {},
                                    p->ParticipantTypeImageIndex(), p, true, {});
            for (int d = 0; d < p->Docs()->Count(); ++d) {
                TKorvantaDoc* doc = p->Docs()->Items(d);
                TvComboEditVon->AddItem(doc->DisplayString(), doc->KorvantaID().toQString(), {},
                                        doc->GetPersonTypeImageIndex(), doc, true, {});
            }
        }
    }
    if (!TvComboEditVon->Items().isEmpty()) {
        TvComboEditVon->ChangeItemIndex(0);
        // Called directly, so SenderID is set without relying on the box to raise OnChange for a
        // selection made by code.
        senderChange();
    }
}

void TfrmParticipants::senderChange() {
    // The entry's object is either a participant or a doctor; with nothing chosen SenderID keeps
    // its value.
    QObject* chosen = TvComboEditVon->SelectedObject();
    if (auto* p = qobject_cast<TKorvantaParticipant*>(chosen))
        SenderID = p->KorvantaID();
    else if (auto* doc = qobject_cast<TKorvantaDoc*>(chosen))
        SenderID = doc->KorvantaID();
}

// Carries the caller's CheckedIDs over to the shared participants. Every mark is written, also to
// false, because the marks live in the connector's list and could otherwise remain from an earlier
// use of the window.
void TfrmParticipants::applyCheckedIDs() {
    TKorvantaParticipants* list = Participants();
    if (!list)
        return;
    QStringList ids;
    if (!CheckedIDs.isEmpty()) {
        // Both separators are accepted: "A1;B2,C3" becomes "A1,B2,C3" and gives three ids. The
        // field itself keeps the comma form. An empty field gives no ids and so clears all marks.
        CheckedIDs.replace(QLatin1Char(';'), QLatin1Char(','));
        ids = CheckedIDs.split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    const auto listed = [&ids](const AnsiString& Id) {
        return ids.contains(Id.toQString(), Qt::CaseInsensitive);
    };
    for (int i = 0; i < list->Count(); ++i) {
        TKorvantaParticipant* p = list->Items(i);
        p->Checked = listed(p->KorvantaID());
        // Doctors have no row in this tree, but their marks are set from the same ids.
        for (int d = 0; d < p->Docs()->Count(); ++d)
            p->Docs()->Items(d)->SetChecked(listed(p->Docs()->Items(d)->KorvantaID()));
    }
}

// Rebuilds the rows from the list; the previous nodes and the selection are lost, so callers that
// need a row selected look it up again afterwards. Without a connector the tree is left empty.
void TfrmParticipants::FillTv() {
    Tv->Clear();
    if (TKorvantaParticipants* list = Participants()) {
        const vt::TCheckType checkType =
            CheckRadio ? vt::TCheckType::ctRadioButton : vt::TCheckType::ctCheckBox;
        for (int i = 0; i < list->Count(); ++i) {
            TKorvantaParticipant* p = list->Items(i);
            // The two filters exclude each other: with both set no participant passes and the tree
            // stays empty.
            if ((OnlyLocalUser && !p->Local()) || (OnlyRemoteUser && p->Local()))
                continue;
            PVirtualNode node = Tv->AddChild(nullptr);
            Tv->GetNodeData<TParticipantsNodeData>(node)->Participant = p;
            if (CheckMode)
                SetNodeChecked(Tv, node, p->Checked, checkType);
            // A disabled row stays visible, unlike one removed by the filters above.
            if (DisableLocalUser && p->Local())
                Tv->SetIsDisabled(node, true);
        }
    }
    // Nodes were added in list order, so an active sort has to be applied again; with NoColumn the
    // list order remains.
    if (Tv->Header()->SortColumn() != NoColumn)
        Tv->SortTree(Tv->Header()->SortColumn(), Tv->Header()->SortDirection());
    SetActions();
}

void TfrmParticipants::selectLast() {
    if (Application().Terminated() || FLastSelectedParticipantID.isEmpty())
        return;
    // Matches the id exactly, including case, and stops at the first hit. A participant that was
    // deleted or is filtered out leaves the selection as it is.
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node)) {
        const TKorvantaParticipant* p = ParticipantOfNode(node);
        if (p && p->KorvantaID().toQString() == FLastSelectedParticipantID) {
            SelectNode(Tv, node, false);
            return;
        }
    }
}

// Compares object identity, not the id. Null when the participant has no row, for example because
// a filter hides it.
PVirtualNode TfrmParticipants::nodeOfParticipant(const TKorvantaParticipant* Participant) const {
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        if (ParticipantOfNode(node) == Participant)
            return node;
    return nullptr;
}

void TfrmParticipants::nodeChecked(PVirtualNode Node) {
    TKorvantaParticipant* p = ParticipantOfNode(Node);
    if (!p)
        return;
    // The tree has already changed the check state; the participant follows it.
    p->Checked = IsNodeChecked(Node);
    // With Ctrl held, the other selected rows are inverted one by one, not set to the state of the
    // clicked row: if B is off and C is on, clicking A leaves B on and C off.
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
        const vt::TCheckType checkType =
            CheckRadio ? vt::TCheckType::ctRadioButton : vt::TCheckType::ctCheckBox;
        for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
            TKorvantaParticipant* other = ParticipantOfNode(node);
            // The clicked row was already changed by the tree; inverting it here would undo the
            // click.
            if (node == Node || !other)
                continue;
            other->Checked = !other->Checked;
            SetNodeChecked(Tv, node, other->Checked, checkType);
        }
        Tv->viewport()->update();
    }
    UpdateCaption();
    if (CheckMode && actTake) {
        actTake->SetTmpEnabled(CheckedNodeCount(Tv) > 0);
        actTake->UpdateEnableState();
    }
}

// Shows the row count, then the number selected if above 1, then in check mode the number checked.
// With 40 rows, 3 selected and 2 checked the numbers read "40 / 3 / 2"; with one selected "40 /
// 2". Rows removed by a filter are not counted.
void TfrmParticipants::UpdateCaption() {
    QString caption =
        Gw(ApplicationLanguages(), 12) + QLatin1Char(' ') + QString::number(Tv->RootNodeCount());
    if (Tv->SelectedCount() > 1)
        caption += QStringLiteral(" / ") + QString::number(Tv->SelectedCount());
    if (CheckMode)
        caption += QStringLiteral(" / ") + QString::number(CheckedNodeCount(Tv));
    SetText(caption);
}

// Asks the form for its focus widget, which Qt remembers even while another window is active. A
// child of the tree, such as a cell editor, counts as the tree.
bool TfrmParticipants::tvActive() const {
    const QWidget* focused = focusWidget();
    return focused && (focused == Tv || Tv->isAncestorOf(focused));
}

// Can be reached by tree events before createActions has run, hence the tests for null. Edit needs
// exactly one selected row, delete at least one, and both need the tree focused on a row with a
// participant.
void TfrmParticipants::SetActions() {
    const bool onParticipant = tvActive() && ParticipantOfNode(Tv->FocusedNode());
    if (actEdit) {
        actEdit->SetTmpEnabled(onParticipant && Tv->SelectedCount() == 1);
        actEdit->UpdateEnableState();
    }
    if (actDelete) {
        actDelete->SetTmpEnabled(onParticipant && Tv->SelectedCount() > 0);
        actDelete->UpdateEnableState();
    }
    UpdateCaption();
}

// Callers take true as a sign that an edit was open and leave the window open in that case.
bool TfrmParticipants::endTreeEdit() {
    return CancelTvEditing(this);
}

void TfrmParticipants::actDeleteExecute() {
    TKorvantaParticipants* list = Participants();
    if (Application().Terminated() || !list)
        return;
    const int count = Tv->SelectedCount();
    // The wording depends on the count: entry 275 for exactly one row, 276 otherwise.
    const QString question = QString::number(count) + QLatin1Char(' ') +
                             Gw(LibraryLanguages(), count == 1 ? 275 : 276) + QLatin1Char(' ') +
                             Gw(LibraryLanguages(), 57);
    // Any answer other than yes leaves list and tree untouched.
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Deletes one row per pass and then starts again at the first selected node, because
    // GetNextSelected cannot continue from a deleted node. Rows without a participant are skipped,
    // and a pass that finds nothing to delete ends the loop.
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
            TKorvantaParticipant* p = ParticipantOfNode(node);
            if (!p)
                continue;
            // Read anew for each deletion, since removing an entry moves the later ones up: after
            // deleting index 2, the former 5 is 4. It is taken before the participant is gone.
            const int index = p->Index();
            Tv->DeleteNode(node);
            list->Delete(index);
            deleted = true;
            break;
        }
    }
    // Renews the tree from the list, which also removes rows whose participant no longer existed.
    FillTv();
    UpdateCaption();
}

// Moves the one selected participant to the position of the target. False means that nothing was
// changed.
bool TfrmParticipants::DropOnNode(PVirtualNode Target) {
    TKorvantaParticipants* list = Participants();
    TKorvantaParticipant* dragged = ParticipantOfNode(Tv->GetFirstSelected());
    TKorvantaParticipant* target = ParticipantOfNode(Target);
    if (!list || Tv->SelectedCount() != 1 || !dragged || !target || dragged == target)
        return false;
    // The dragged participant takes the target's index in the full list, not its row number; the
    // two differ when a filter hides entries.
    dragged->SetIndex(target->Index());
    list->Change();
    // With a sort column still set, FillTv would sort the moved row back to its old place and the
    // new order would not be visible.
    Tv->Header()->SetSortColumn(NoColumn);
    FDraggedParticipant = dragged;
    // The refill waits for the timer, because FillTv clears the nodes and this method runs inside
    // the tree's own drop handler.
    TimerDragDrop->SetEnabled(true);
    return true;
}

void TfrmParticipants::timerDragDropTimer() {
    // Stopped first, so that one drop causes one refill and a closing program none after this
    // tick.
    TimerDragDrop->SetEnabled(false);
    if (Application().Terminated())
        return;
    FillTv();
    // The old node went with the refill, so the row is looked up by its participant; when it has
    // none, nothing is selected.
    if (PVirtualNode node = nodeOfParticipant(FDraggedParticipant))
        SelectNode(Tv, node, false);
    FDraggedParticipant = nullptr;
}

void TfrmParticipants::DragUpDownNode(PVirtualNode Node, bool Up) {
    // In a sorted tree the neighbouring row is not the neighbour in the list, so a move by one row
    // would have no clear meaning.
    if (RefuseMoveInSortedTv(Tv))
        return;
    TKorvantaParticipants* list = Participants();
    // Null for the first row moving up and the last moving down, which ends the method below
    // without a change. With a filter active the sibling is the next visible row, so its index may
    // lie several places away.
    PVirtualNode sibling = Node ? (Up ? Tv->GetPreviousSibling(Node) : Tv->GetNextSibling(Node)) : nullptr;
    TKorvantaParticipant* p = ParticipantOfNode(Node);
    TKorvantaParticipant* other = ParticipantOfNode(sibling);
    if (!list || !p || !other)
        return;
    list->Change();
    p->SetIndex(other->Index());
    // Moves the node itself instead of refilling, so the row keeps its node. The attach mode
    // matches the direction: before the upper neighbour, after the lower one.
    Tv->MoveTo(Node, sibling,
               Up ? vt::TVTNodeAttachMode::amInsertBefore : vt::TVTNodeAttachMode::amInsertAfter, false);
    Tv->ScrollIntoView(Node, false);
    Tv->viewport()->update();
}

void TfrmParticipants::keyPress(QChar& Key) {
    // Without a participant in the focused row the key passes on untouched.
    if (!ParticipantOfNode(Tv->FocusedNode()))
        return;
    if (Key == QChar(u'\r')) {
        actEdit->Execute();
        Key = QChar();
        return;
    }
    static const QString consumed = QStringLiteral("*+,-./ÄÖÜäöü");
    // Letters count only within ASCII, so umlauts are listed above, while "ß" is not treated as
    // typed and passes on.
    const bool typed = Key == QChar(u'\b') || Key.isDigit() || (Key.unicode() < 128 && Key.isLetter()) ||
                       consumed.contains(Key);
    if (!typed)
        return;
    // Typing in the sort-key column opens the editor with the typed character as its start.
    if (Tv->FocusedColumn() == ParticipantsSortKeyColumn)
        Tv->EditNode(Tv->FocusedNode(), ParticipantsSortKeyColumn, Key);
    // Cleared for typed characters in every column, not just where an editor was opened.
    Key = QChar();
}

void TfrmParticipants::popupMenu1Popup() {
    // The menu is built anew at each opening, since its entries depend on the focus and the mode.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    if (tvActive() && Tv->FocusedNode()) {
        // Delete is offered here in check mode as well, although the button bar has no such button
        // there.
        if (ParticipantOfNode(Tv->FocusedNode()))
            MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, Tv);
    }
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    // Check mode has no close action: there cancel takes its place.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose ? actClose : actCancel, QString());
    // Brings the enabled state of the actions just placed in the menu in line with the current
    // selection.
    SetActions();
}

void TfrmParticipants::formCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    // A failure to save is shown to the user, but the window closes all the same; entries written
    // before the failure are not taken back here.
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTreeEx(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteString(ParticipantsLastSelectedKey, FLastSelectedParticipantID);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta
