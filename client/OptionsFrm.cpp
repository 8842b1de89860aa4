/*
 * Builds and runs the options dialog: a tree on the left picks a group, and the page for it is
 * made on the spot, its controls bound by property name to working copies of the option objects.
 * Leaving a page destroys its controls but not the copies, so edits on several pages add up until
 * StoreChanges writes them back and saves the files. ActiveOptionType links the tree, the page
 * switch and the group remembered for next time. Choosing another system starts a timer that
 * rebuilds the page, because its fields depend on the system.
 */
#include "OptionsFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "GroupTreeEvents.h"
#include "ImageListTables.h"
#include "KorvantaClientUtils.h"
#include "MyUpdateManager.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ValidationRule.h"
#include "WordLists.h"
#include "billing/FuertherVertrag.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/WSAManagerUtils.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "drawing/Canvas.h"
#include "exchange/UserFormsControlPanel.h"
#include "os/ShellManager.h"
#include "os/TCPIPUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "update/UpdateOptions.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"
#include "xdt/AISManager.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QVBoxLayout>

namespace korvanta {

namespace {

const QString OptionenActiveItemKey = QStringLiteral("ActiveOptionsItem");
// The service's port; the seed must agree with what the service opens.
constexpr int OptionenServicePort = 8093;
constexpr int OptionenTop = 20;
constexpr int OptionenLeft = 12;

// Rows of one page from the top: each labelled field advances one field row, each check box one
// check-box row; controls are named by kind and property so that tests and layouts find them.
class TOptionenPageRows {
public:
    // The handler captures the form and nothing of this object, which is a local of the page
    // function and gone once the page is built. The controls must not outlive the form.
    TOptionenPageRows(TfrmOptionen& Form, ControlCore* Parent)
        : FForm(Form), FParent(Parent), FChange([&Form](QObject* Sender) { Form.OnControlsChange(Sender); }) {
    }

    // In pixels. Pages also set it by hand, to lower a check box to the level of a field or to
    // leave a gap.
    int Top = OptionenTop;

    // The negative width lets the field reach to 12 pixels before the right edge, so long paths
    // get the whole page.
    TDynFolderEdit* Folder(const char* Caption, QObject* Obj, const char* Prop) {
        auto* c = AddDynFolderEdit(&FForm, OptionenLeft, Top, -OptionenLeft, true, QString::fromUtf8(Caption),
                                   text(Obj, Prop), Obj, QLatin1String(Prop), FParent, FChange);
        // The name is made of kind and property: PVSFolder gives "FolderPVSFolder". The object is
        // not part of it, so two objects with a property of the same name would give equal control
        // names on one page.
        c->SetName(QStringLiteral("Folder") + QLatin1String(Prop));
        Top += DynRowHeight;
        return c;
    }
    // Width 0: to the right edge less the left margin; below 0: that far from the right edge.
    TDynEdit* Edit(const char* Caption, QObject* Obj, const char* Prop, int Width, int Left = OptionenLeft,
                   bool Advance = true) {
        auto* c = AddDynEdit(&FForm, Left, Top, Width, Width < 0, QString::fromUtf8(Caption), text(Obj, Prop),
                             Obj, QLatin1String(Prop), FParent, FChange, 0, vcl::TAlignment::taLeftJustify);
        c->SetName(QStringLiteral("Edit") + QLatin1String(Prop));
        // Without the advance the next control lands on the same row; the last control of a row
        // has to advance, or the next row is drawn over it.
        if (Advance)
            Top += DynRowHeight;
        return c;
    }
    // The fixed width of 50 lets pages put two of these side by side at 12 and 72: the first ends
    // at 62, which leaves a gap of 10.
    TDynIntEdit* Int(const char* Caption, QObject* Obj, const char* Prop, int Left, bool Advance) {
        auto* c =
            AddDynIntEdit(&FForm, Left, Top, 50, false, QString::fromUtf8(Caption),
                          Obj->property(Prop).toInt(), Obj, QLatin1String(Prop), FParent, FChange, 0, false);
        c->SetName(QStringLiteral("Int") + QLatin1String(Prop));
        if (Advance)
            Top += DynRowHeight;
        return c;
    }
    TDynSpinEdit* Spin(const char* Caption, QObject* Obj, const char* Prop, int Width, int Min, int Max,
                       int Left = OptionenLeft, bool Advance = true) {
        // Qt does not treat an unknown property name as an error: property() returns an invalid
        // value and toInt() makes 0 of it. A mistyped name therefore shows up as a field holding
        // 0, not as a failed build. In the same way a check box would start unticked.
        auto* c = AddDynSpinEdit(&FForm, Left, Top, Width, QString::fromUtf8(Caption), Min, Max,
                                 Obj->property(Prop).toInt(), Obj, QLatin1String(Prop), FParent, FChange,
                                 AnsiString());
        c->SetName(QStringLiteral("Spin") + QLatin1String(Prop));
        if (Advance)
            Top += DynRowHeight;
        return c;
    }
    TDynCheckBox* Check(const char* Caption, QObject* Obj, const char* Prop, int Width = 0,
                        int Left = OptionenLeft, bool Advance = true, bool AnchorRight = false) {
        // Left and top are always held. With the right side added the box stretches with the page,
        // so a long caption gains room as the window grows.
        vcl::TAnchors anchors = vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop;
        if (AnchorRight)
            anchors = anchors | vcl::TAnchorKind::akRight;
        auto* c = new TDynCheckBox(&FForm, Left, Top, Width, QString::fromUtf8(Caption),
                                   Obj->property(Prop).toBool(), Obj, QLatin1String(Prop), FParent, FChange,
                                   anchors);
        c->SetName(QStringLiteral("Check") + QLatin1String(Prop));
        if (Advance)
            Top += DynCheckBoxStep;
        return c;
    }

private:
    static QString text(QObject* Obj, const char* Prop) {
        // The property is looked up by its name at run time, so renaming one in an option class
        // means searching the pages here too; the compiler does not notice.
        return PropManager().GetPropertyStr(Obj, QLatin1String(Prop)).toQString();
    }

    TfrmOptionen& FForm;
    ControlCore* FParent;
    TNotifyEvent FChange;
};

// True when System is one of the listed values; an empty list gives false.
bool optionenIsPVS(TPVSSystem System, std::initializer_list<TPVSSystem> Systems) {
    return std::find(Systems.begin(), Systems.end(), System) != Systems.end();
}

} // namespace

TfrmOptionen::TfrmOptionen(ComponentCore* AOwner, OptionTypes::TOptionType aOptionType)
    : TfrmEditFrame(AOwner, QStringLiteral("frmOptionen"), QSize(680, 580)), OptionType(aOptionType) {
    CancelsTreeEditFirst = true;
    // These three functions are members that AssignWorkingCopy, StoreChanges and the update action
    // call later. Another function put in place after construction, but before those run, takes
    // effect; the constructor itself calls none of them.
    LocalIPv4Addresses = [] {
        WSAManager().InitialisizeWSA();
        // The addresses come as one text parted by semicolons. Empty parts are dropped, so an
        // empty answer gives an empty list and not a list with one empty address.
        return WSAManager().GetLocalIps().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    };
    ReconnectInterface = [](bool Active) { KorvantaInterface().DoActivate(Active); };
    DownloadUpdate = [] { return MyUpdateManager().DownloadUpate(); };
    createComponents();
}

TfrmOptionen::~TfrmOptionen() {
    // The page's controls are bound to the working copies: they go first.
    TimerRecreateControls->stop();
    // This call lets events run. With the timer still going, a tick in there would build a new
    // page on a form that is being destroyed.
    ClearObjectControls();
}

void TfrmOptionen::createComponents() {
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());

    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(GroupBoxMain);
    PanelMain->SetAlign(vcl::TAlign::alClient);
    PanelMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelMain->SetText(QString());

    auto* treeHost = new TPanel(this);
    treeHost->SetName(QStringLiteral("PanelTv"));
    treeHost->SetParent(PanelMain);
    treeHost->SetAlign(vcl::TAlign::alLeft);
    treeHost->SetWidth(210);
    treeHost->SetBevelOuter(vcl::TBevelCut::bvNone);
    treeHost->SetText(QString());
    Tv = new TVirtualStringTree(&treeHost->ClientWidget());
    Tv->setObjectName(QStringLiteral("Tv"));
    Tv->setFixedWidth(210);
    // The tree fills its host's height as the window grows.
    auto* treeLayout = new QVBoxLayout(&treeHost->ClientWidget());
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(Tv);
    // The same 206 is handed to LoadVirtualStringTree in CreateControls; the two belong together.
    SetupGroupTree<TOptionsNodeData>(Tv, 206, [](const TOptionsNodeData& Data) { return Data.IsParent; });
    // Pages are built from here: FillTv only moves the focus, and the matching page follows
    // through this handler.
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) { tvFocusChanged(Node); };
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, nullptr, true, true, false, false, true, true, true, true, true, true,
        true, true, true, nullptr);
    SetTvPopupMenu(Tv, PopupMenu1);

    PanelControlsMain = new TPanel(this);
    PanelControlsMain->SetName(QStringLiteral("PanelControlsMain"));
    PanelControlsMain->SetParent(PanelMain);
    PanelControlsMain->SetAlign(vcl::TAlign::alClient);
    PanelControlsMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelControlsMain->SetText(QString());

    GroupBoxControlsMain = new TGroupBox(this);
    GroupBoxControlsMain->SetName(QStringLiteral("GroupBoxControlsMain"));
    GroupBoxControlsMain->SetParent(PanelControlsMain);
    GroupBoxControlsMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop |
                                     vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);

    TimerRecreateControls = new QTimer(this);
    TimerRecreateControls->setObjectName(QStringLiteral("TimerRecreateControls"));
    // Starting a running timer begins its time anew. Someone stepping through the list of systems
    // with the arrow keys thus gets one rebuild, half a second after the last step, and not one
    // for each step.
    TimerRecreateControls->setInterval(500);
    TimerRecreateControls->setSingleShot(true);
    connect(TimerRecreateControls, &QTimer::timeout, this, [this] { TimerRecreateControlsTimer(); });

    const int cd = ImageListTable16x16().IndexOf(QStringLiteral("CD.png"));
    // Both update actions are made once with the form and stay when pages change; the buttons on
    // the online update page are made anew each time and only refer to them.
    actAufNeueUpdatesPruefen = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Nach Updates suchen"), QStringLiteral("Nach Updates suchen"), 0,
        cd, [this](QObject*) { actAufNeueUpdatesPruefenExecute(); }, nullptr,
        QStringLiteral("actAufNeueUpdatesPruefen"), false, false);
    actOnlineUpdateErstellen = ActionManager().CreateAction(
        this, ActionList1, QStringLiteral("Online-Update erstellen"),
        QStringLiteral("Online-Update erstellen"), 0, cd,
        [this](QObject*) { actOnlineUpdateErstellenExecute(); }, nullptr,
        QStringLiteral("actOnlineUpdateErstellen"), false, false);

    CreateBottomBar({actCancel, actTake}, GroupBoxMain);
}

// Replaces the earlier working copies, so no page may be bound to them at this moment: its
// controls would hold pointers to freed objects.
void TfrmOptionen::AssignWorkingCopy() {
    tmpOptions = std::make_unique<TOptions>();
    tmpOptions->Assign(&Options());
    // Cleared because the copying itself may count as a change. StoreChanges asks this flag of the
    // update and contract copies to tell whether the user edited anything. The interface copy has
    // no such step, since its fields are compared one by one there.
    tmpOptions->Changed = false;
    tmpLocalOptions = std::make_unique<TLocalOptions>();
    tmpLocalOptions->Assign(&LocalOptions());
    tmpLocalOptions->Changed = false;
    tmpUpdateOptions = std::make_unique<TUpdateOptions>();
    tmpUpdateOptions->Assign(&UpdateOptions());
    tmpUpdateOptions->Changed = false;
    tmpKorvantaInterface = std::make_unique<TKorvantaInterface>();
    tmpKorvantaInterface->Assign(&KorvantaInterface());
    tmpFuertherVertrag = std::make_unique<TFuertherVertrag>();
    tmpFuertherVertrag->Assign(&FuertherVertrag());
    tmpFuertherVertrag->Changed = false;

    LocalBindingsService = std::make_unique<TLocalBindings>();
    // Read from their own file and not copied from a live object like the others; StoreChanges
    // writes them back to the same file.
    LocalBindingsService->LoadFromFile(KorvantaClientManager().GetLocalBindingsBinFile());
    if (LocalBindingsService->Count() == 0) {
        // The service listens on loopback only until the user opens another address: a seed with
        // the network addresses switched on would expose it by a mere take.
        for (const QString& ip : LocalIPv4Addresses()) {
            // One row for each address found, all on the same port. If the list holds one network
            // address and the loopback address, two rows appear and only the loopback row is
            // ticked.
            TLocalBinding* binding = LocalBindingsService->Add();
            binding->SetIP(AnsiString(ip));
            binding->SetPort(OptionenServicePort);
            binding->SetActive(ip == QLatin1String("127.0.0.1"));
        }
        // The seed does not count as an edit. A take without touching the list writes no bindings
        // file, and the next opening seeds again from the addresses the machine has then.
        LocalBindingsService->Changed = false;
    }
}

void TfrmOptionen::UpdateCaption() {
    setWindowTitle(Gw(LibraryLanguages(), 302));
}

// Needs AssignWorkingCopy to have run: FillTv moves the focus, and that at once builds a page
// bound to the working copies.
void TfrmOptionen::CreateControls() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        FileRegistry->LoadVirtualStringTree(Tv, {206});
        FileRegistry->LoadVirtualStringTreeFonts(Tv);
        ActiveOptionType = OptionTypes::TOptionType(FileRegistry->ReadInteger(OptionenActiveItemKey, 0));
    } catch (const std::exception&) {
        // The dialog's own layout is a convenience: errors leave the defaults.
    }
    // The stored number may not fit the enumeration, so it is checked before use; otNone makes
    // FillTv take the first node. The test relies on otNone being the first and otDesign the last
    // enumerator, so new groups belong between them.
    if (ActiveOptionType < OptionTypes::otNone || ActiveOptionType > OptionTypes::otDesign)
        ActiveOptionType = OptionTypes::otNone;
    // A group the caller asked for goes before the remembered one.
    if (OptionType != OptionTypes::otNone)
        ActiveOptionType = OptionType;
    LoadTvBackground(Tv, QStringLiteral("TvOptions"), Options().ShowTvBackgroundPictures() + 1);
    FillTv();
    QApplication::restoreOverrideCursor();
    // The frame saves the window and the run-time trees; the group and its tree are the dialog's.
    const TCloseQueryEvent frameCloseQuery = OnCloseQuery;
    OnCloseQuery = [this, frameCloseQuery](QObject* Sender, bool& CanClose) {
        TimerRecreateControls->stop();
        if (frameCloseQuery)
            frameCloseQuery(Sender, CanClose);
        // Runs whatever CanClose says, and leaves CanClose as it is: a layout that cannot be saved
        // is shown to the user but does not keep the dialog open.
        try {
            FileRegistry->SaveVirtualStringTree(Tv);
            FileRegistry->SaveVirtualStringTreeFonts(Tv);
            FileRegistry->WriteInteger(OptionenActiveItemKey, ActiveOptionType);
        } catch (const std::exception& e) {
            ShellManager().ShowMessage(ExceptionMessage(e));
        }
    };
}

void TfrmOptionen::addNode(PVirtualNode Parent, const QString& Caption, const char* Image,
                           OptionTypes::TOptionType Type, bool IsRoot) {
    // Tv->AddChild with a null Parent makes a top-level node. Type serves twice: it names the page
    // to build when the node gets the focus, and otParent marks the node as a mere heading.
    PVirtualNode node = Tv->AddChild(Parent);
    *Tv->GetNodeData<TOptionsNodeData>(node) =
        TOptionsNodeData{Caption, ImageListTable16x16().IndexOf(QLatin1String(Image)),
                         Type == OptionTypes::otParent, Type, IsRoot};
}

void TfrmOptionen::FillTv() {
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    TLanguages* app = ApplicationLanguages();
    addNode(nullptr, Gw(app, 4045), "KorvantaClient.png", OptionTypes::otParent, true);
    PVirtualNode root = Tv->GetFirst();
    addNode(root, Gw(app, 36), "KorvantaKleiner.png", OptionTypes::otKorvanta);
    addNode(root, QStringLiteral("Client-Service"), "gear.png", OptionTypes::otKorvantaClientService);
    addNode(root, QStringLiteral("AIS-System"), "Server.png", OptionTypes::otAISSystem);
    addNode(root, QStringLiteral("Startmodus"), "Program.png", OptionTypes::otStartparameter);
    addNode(root, QStringLiteral("Import"), "Import.png", OptionTypes::otAutoImport);
    addNode(root, QStringLiteral("Export"), "Export.png", OptionTypes::otAutoExport);
    addNode(root, QStringLiteral("Dokumentenarchiv"), "Documents.png", OptionTypes::otDocuments);
    addNode(root, QStringLiteral("Patienten"), "Patient.png", OptionTypes::otPatientManagement);
    addNode(root, QStringLiteral("Add-on-Vertrag"), "office_building.png", OptionTypes::otAddOn);
    addNode(root, QStringLiteral("Formulare"), "Forms.png", OptionTypes::otUserForms);
    addNode(root, QStringLiteral("Datenbank"), "Database.png", OptionTypes::otDatabase);
    addNode(root, QStringLiteral("Externe Archive"), "data_scroll.png", OptionTypes::otParent);
    // Finds the node added on the line before, as addNode returns nothing. Another child of root
    // put between the two lines would receive the archive entries instead.
    PVirtualNode archives = Tv->GetLastChild(root);
    addNode(archives, QStringLiteral("STARC"), "data_scroll.png", OptionTypes::otStarcArchiv);
    addNode(archives, QStringLiteral("mediDOK"), "data_scroll.png", OptionTypes::otMedidok);
    addNode(root, QStringLiteral("Updates"), "CD.png", OptionTypes::otUpdates);
    addNode(root, QStringLiteral("Online-Updates"), "CD.png", OptionTypes::otOnlineUpdates);
    addNode(root, Gw(app, 3397), "Protocol.png", OptionTypes::otProtocol);
    addNode(root, Gw(app, 722), "Pinsel.png", OptionTypes::otDesign);
    Tv->SetExpanded(root, true);
    Tv->SetExpanded(archives, true);

    // Several nodes can share a type: for a remembered otParent the search below stops at the
    // root, the first of them, and not at the archives heading.
    PVirtualNode target = Tv->GetFirst();
    if (ActiveOptionType != OptionTypes::otNone) {
        // A group that has no node leaves target null, and then no node is focused.
        target = nullptr;
        for (PVirtualNode node = Tv->GetFirst(); node && !target; node = Tv->GetNext(node))
            if (Tv->GetNodeData<TOptionsNodeData>(node)->OptionType == ActiveOptionType)
                target = node;
    }
    if (target) {
        Tv->SetFocusedNode(target);
        Tv->SetSelected(target, true);
    }
    Tv->setFocus();
}

void TfrmOptionen::tvFocusChanged(PVirtualNode Node) {
    // A null Node, as when the tree loses its focused node, keeps the group and its page as they
    // are.
    const auto* data = Node ? Tv->GetNodeData<TOptionsNodeData>(Node) : nullptr;
    if (!data)
        return;
    ActiveOptionType = data->OptionType;
    SetGroupBoxVisible();
}

void TfrmOptionen::ClearObjectControls() {
    if (TvDynLocalIPs) {
        // The layout has to be saved while the tree still exists. Taking the tree out of FTrees
        // keeps the frame from reaching a deleted tree when it saves its run-time trees.
        SaveTreeLayout(TvDynLocalIPs);
        std::erase(FTrees, TvDynLocalIPs);
    }
    // Both pointers are cleared before the widgets go. Events run at the end of this method, and
    // BindingOfNode and EnablePVSControls tell by null that their control is no longer there.
    TvDynLocalIPs = nullptr;
    FolderEditPVSFolder = nullptr;
    DeleteChildWidgets(GroupBoxControlsMain->ClientWidget());
    QCoreApplication::processEvents();
}

void TfrmOptionen::SetGroupBoxVisible() {
    // Set before the page is built, because the builders place controls by the size of the box. A
    // panel 470 wide gives a box 460 wide at 8, which ends at 468 and leaves 2 on the right. The
    // limit of 0 covers a panel smaller than its margins.
    GroupBoxControlsMain->SetBounds(8, 2, std::max(0, PanelControlsMain->Width() - 10),
                                    std::max(0, PanelControlsMain->Height() - 2));
    ClearObjectControls();
    // Each enumerator has its case and there is no default, so a compiler that checks switches can
    // point out a group added without a page.
    switch (ActiveOptionType) {
    case OptionTypes::otKorvanta:
        createKorvantaPage();
        break;
    case OptionTypes::otKorvantaClientService:
        createClientServicePage();
        break;
    case OptionTypes::otAISSystem:
        createAISSystemPage();
        break;
    case OptionTypes::otStartparameter:
        createStartparameterPage();
        break;
    case OptionTypes::otAutoImport:
        createAutoImportPage();
        break;
    case OptionTypes::otAutoExport:
        createAutoExportPage();
        break;
    case OptionTypes::otDocuments:
        createDocumentsPage();
        break;
    case OptionTypes::otStarcArchiv:
        createStarcArchivPage();
        break;
    case OptionTypes::otMedidok:
        createMedidokPage();
        break;
    case OptionTypes::otPatientManagement:
        createPatientManagementPage();
        break;
    case OptionTypes::otAddOn:
        createAddOnPage();
        break;
    case OptionTypes::otUserForms:
        createUserFormsPage();
        break;
    case OptionTypes::otVertraegeFuerth:
        createVertraegeFuerthPage();
        break;
    case OptionTypes::otDatabase:
        createDatabasePage();
        break;
    case OptionTypes::otUpdates:
        createUpdatesPage();
        break;
    case OptionTypes::otOnlineUpdates:
        createOnlineUpdatesPage();
        break;
    case OptionTypes::otProtocol:
        createProtocolPage();
        break;
    case OptionTypes::otDesign:
        createDesignPage();
        break;
    case OptionTypes::otNone:
    case OptionTypes::otParent:
        createEmptyPage();
        break;
    }
    // Done after each rebuild, since the controls of the new page did not exist the last time.
    FormManager().SetControlsBold(this);
}

void TfrmOptionen::createEmptyPage() {
    GroupBoxControlsMain->SetText(QString());
    // Placed by the size the box has now, with the caption centred over its width less both
    // margins.
    auto* label = new TDynLabel(
        this, Gw(ApplicationLanguages(), 666), OptionenLeft, GroupBoxControlsMain->ClientHeight() / 2,
        GroupBoxControlsMain, std::max(0, GroupBoxControlsMain->ClientWidth() - 2 * OptionenLeft), 0, false);
    label->SetName(QStringLiteral("LabelEmptyPage"));
    label->SetAlignment(vcl::TAlignment::taCenter);
}

void TfrmOptionen::createKorvantaPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Korvanta Derudi-Server "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* i = tmpKorvantaInterface.get();
    TDynEdit* ip = rows.Edit("Server:", i, "IP", 150, OptionenLeft, false);
    ip->ValidationRule->Initialisize(ValidationTypeIPAddress, 3, AnsiString(), true, 0, 0, 0, 0, false, true,
                                     ip);
    // Starts where the address field ends, plus a gap. The address field did not advance, so both
    // share a row, and this one moves on to the next.
    rows.Spin("Port:", i, "Port", 90, 0, 0, ip->Left() + ip->Width() + DynGapX);
    // Shown as it applies: the link reconnects no more often than every 30000 ms.
    if (tmpKorvantaInterface->ReconnectInterval() < KorvantaConnectorMinReconnectInterval)
        tmpKorvantaInterface->SetReconnectInterval(KorvantaConnectorMinReconnectInterval);
    // A smaller interval was raised in the working copy above, so a take stores the raised value
    // even if the field is not touched. The interval is not among the values StoreChanges
    // compares, so changing it alone does not rebuild the link. The upper limit is 24 hours in
    // milliseconds.
    rows.Spin("Bei Verbindungsabbruch wiederverbinden in (msec):", i, "ReconnectInterval", 90,
              KorvantaConnectorMinReconnectInterval, 86400000);
    rows.Check("Lower Layer Protocol", i, "Framing");
    rows.Check("Verbinden", i, "Active");
    rows.Folder("Verzeichnis der Dateien vom Korvanta Derudi-Server:", tmpOptions.get(),
                "KorvantaImportFolder");
    rows.Folder("Verzeichnis der Dateien zum Korvanta Derudi-Server:", tmpOptions.get(),
                "KorvantaExportFolder");
    // The check box shares its row with the interval field, level with the field's edit.
    const int rowTop = rows.Top;
    rows.Top = rowTop + DynLabelOffset;
    TDynCheckBox* fetch = rows.Check("Befunde vom Korvanta-Server abrufen", tmpLocalOptions.get(),
                                     "ImportKorvantaBefunde", 220, OptionenLeft, false);
    // Back to the start of the row before the interval field advances. From the lowered position,
    // this field and all rows after it would sit DynLabelOffset too low.
    rows.Top = rowTop;
    rows.Spin("Abruf-Interval (1000 msec):", tmpLocalOptions.get(), "TimerImportKorvantaDocumentsInterval",
              150, 1000, 60000, fetch->Left() + fetch->Width() + DynGapX);
    rows.Folder("Redundantes Verzeichnis für Befunde vom Korvanta Derudi-Server:", tmpOptions.get(),
                "KorvantaImportFolderRedundance");
}

void TfrmOptionen::createClientServicePage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Korvanta Client-Service "));
    createLocalIPsTree(OptionenTop);
}

void TfrmOptionen::createLocalIPsTree(int Top) {
    TvDynLocalIPs = AddDynVirtualStringTree(this, OptionenLeft, Top, -OptionenLeft, 117, true, false,
                                            QStringLiteral("IP-Adresse(n):"), GroupBoxControlsMain);
    InitialisizeDynVirtualStringTree(TvDynLocalIPs, QStringLiteral("TvDynLocalIPs"),
                                     QStringLiteral("TvLocalIPsSmall"), {{"IP-Adresse", 120}, {"Port", 60}},
                                     OptionenLeft);
    // A fixed height: the tree follows only the page's width.
    TvDynLocalIPs->setFixedHeight(117);
    TvDynLocalIPs->Header()->Columns()->Items(1)->SetAlignment(vcl::TAlignment::taRightJustify);
    // Has to come before FillTvLocalIPs, which writes a pointer into each node's data. The nodes
    // do not own the bindings; LocalBindingsService does, and it outlives the page.
    TvDynLocalIPs->SetNodeDataType<TLocalBinding*>();
    TvDynLocalIPs->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                      vt::TVSTTextType, QString& CellText) {
        if (const TLocalBinding* binding = BindingOfNode(Node))
            CellText = Column == 0 ? binding->IP().toQString() : QString::number(binding->Port());
    };
    TvDynLocalIPs->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                      vt::TVTTooltipLineBreakStyle&,
                                      QString& HintText) { HintText = TvDynLocalIPs->Text(Node, Column); };
    // A tick goes straight into the binding and not through OnControlsChange, so Take has to be
    // enabled here.
    TvDynLocalIPs->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (TLocalBinding* binding = BindingOfNode(Node)) {
            binding->SetActive(TvDynLocalIPs->CheckState(Node) == vt::TCheckState::csCheckedNormal);
            actTake->SetEnabled(true);
        }
    };
    TvDynLocalIPs->OnKeyPress = [this](QObject*, QChar& Key) {
        PVirtualNode node = TvDynLocalIPs->FocusedNode();
        // Control characters such as Tab and Escape keep their usual effect; only Enter, character
        // 13, goes on with the printable ones.
        if (!node || Key.isNull() || (Key.unicode() < 32 && Key != QChar(13)))
            return;
        const QChar typed = Key;
        // Cleared so that the tree does not handle the same key a second time after the editor has
        // opened.
        Key = QChar();
        // Enter opens the editor without a character, any other key hands over the one typed. When
        // no column has the focus, the index is below 0 and the address column is edited.
        TvDynLocalIPs->EditNode(node, std::max(0, TvDynLocalIPs->FocusedColumn()),
                                typed == QChar(13) ? QChar() : typed);
    };
    TvDynLocalIPs->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                      const QString& Text) { localIPsNewText(Node, Column, Text); };
    FillTvLocalIPs();
}

TLocalBinding* TfrmOptionen::BindingOfNode(PVirtualNode Node) const {
    // Covers the time between two pages, when the tree pointer is null, as well as a missing node.
    // Callers need to test only the one result.
    if (!TvDynLocalIPs || !Node)
        return nullptr;
    TLocalBinding* const* data = TvDynLocalIPs->GetNodeData<TLocalBinding*>(Node);
    return data ? *data : nullptr;
}

void TfrmOptionen::FillTvLocalIPs() {
    TvDynLocalIPs->Clear();
    for (int i = 0; i < LocalBindingsService->Count(); ++i) {
        TLocalBinding* binding = LocalBindingsService->Items(i);
        PVirtualNode node = TvDynLocalIPs->AddChild(nullptr);
        *TvDynLocalIPs->GetNodeData<TLocalBinding*>(node) = binding;
        // The tick is set without going through OnChecked, which would enable Take though the user
        // has changed nothing.
        TvDynLocalIPs->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                           binding->Active() ? vt::TCheckState::csCheckedNormal
                                                             : vt::TCheckState::csUncheckedNormal);
    }
    if (PVirtualNode first = TvDynLocalIPs->GetFirst()) {
        TvDynLocalIPs->SetFocusedNode(first);
        TvDynLocalIPs->SetSelected(first, true);
    }
    // The rows stay in the order of the bindings, even if a restored layout named a column to sort
    // by.
    TvDynLocalIPs->Header()->SetSortColumn(NoColumn);
}

void TfrmOptionen::localIPsNewText(PVirtualNode Node, int Column, const QString& Text) {
    TLocalBinding* binding = BindingOfNode(Node);
    if (!binding)
        return;
    const QString trimmed = Text.trimmed();
    if (Column == 0) {
        // An address that is none is kept as typed, so the user sees what to mend.
        QString address;
        // The flag is set again on each edit, so mending the address clears it. The tick is not
        // touched here, unlike with the port below.
        binding->IPIsFalse = !NormalizeIPv4Address(trimmed, address);
        binding->SetIP(AnsiString(address));
    } else {
        bool ok = false;
        const int port = trimmed.toInt(&ok);
        // Text that is no number counts as port 0: "8093" gives 8093, while "abc" and an empty
        // field give 0.
        binding->SetPort(ok ? port : 0);
        // Asks the binding and not the typed number, so that a value SetPort itself turns into 0
        // counts as well. A binding without a port cannot be active, so its tick goes too.
        // Entering a valid port later does not bring the tick back; the user sets it again.
        if (binding->Port() == 0) {
            binding->SetActive(false);
            TvDynLocalIPs->SetCheckStateSilent(Node, vt::TCheckType::ctCheckBox,
                                               vt::TCheckState::csUncheckedNormal);
        }
    }
    actTake->SetEnabled(true);
}

void TfrmOptionen::createAISSystemPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" AIS-System "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    QObject* l = tmpLocalOptions.get();
    // Read from the working copy and not from the live options, so that the page shows the fields
    // of a system just chosen but not yet taken. All the conditions below use this one value.
    const TPVSSystem system = tmpOptions->PVSSystem();
    TDynIndexComboBox* list =
        AddDynIndexComboBox(this, OptionenLeft, rows.Top, 160, false, QStringLiteral("System:"),
                            PVSSystemNames(AnsiString(";")).toQString(),
                            PVSSystemToString(system).toQString(), o, QStringLiteral("PVSSystem"),
                            GroupBoxControlsMain, [this](QObject* Sender) { OnControlsChange(Sender); });
    list->SetName(QStringLiteral("ComboPVSSystem"));
    list->setMaxVisibleItems(16);
    rows.Top += DynRowHeight;
    const auto is = [system](std::initializer_list<TPVSSystem> Systems) {
        return optionenIsPVS(system, Systems);
    };
    // For other systems FolderEditPVSFolder stays null, as ClearObjectControls left it.
    if (is({psIsynet, psQuincy, psDuria}))
        FolderEditPVSFolder = rows.Folder("Programm-Verzeichnis·:", o, "PVSFolder");
    if (is({psIndaMed})) {
        rows.Edit("BDT-Patientenwechselverzeichnis:", l, "BDTPatientenWechselVerzeichnis", -OptionenLeft);
        rows.Edit("Dateiname für Patientenwechsel:", l, "BDTPatientenWechselDateiname", -OptionenLeft);
    }
    rows.Check("AIS maximieren wenn minimiert", l, "WantMaximizeWindow", 280);
    if (is({psIsynet, psDocConcept, psDocComfort, psKiwi, psM1, psProfimed}))
        rows.Check("Patientenwechsel über Shortcut·", o, "PatientenwechselUeberShortcut", 240);
    const auto pair = [&rows, l](const char* CaptionX, const char* PropX, const char* CaptionY,
                                 const char* PropY) {
        // The first field stays on the row and the second, at 72, moves on. X1 and Y1 thus stand
        // side by side, with X2 and Y2 one row below.
        rows.Int(CaptionX, l, PropX, OptionenLeft, false);
        rows.Int(CaptionY, l, PropY, 72, true);
    };
    if (is({psTurbumed_})) {
        rows.Check("Patientenwechsel per Tastatur", l, "UseTurboMedKeyEvents", 240);
        pair("X1", "TurboX1", "Y1", "TurboY1");
        pair("X2", "TurboX2", "Y2", "TurboY2");
    }
    if (is({psIsynet}))
        pair("X1", "IsynetX", "Y1", "IsynetY");
    if (is({psM1}))
        pair("M1x", "M1X", "M1y", "M1Y");
    if (is({psAlbis, psKiwi}))
        rows.Check("Vor Patientenwechsel Suchfenster öffnen·", o, "PatientenSuchfensterOeffnen", 280);
    if (is({psDocConcept, psDocComfort})) {
        static constexpr const char* mouse[3][6] = {
            {"MX1", "MouseX1", "MY1", "MouseY1", "M1Click", "Mouse1Click"},
            {"MX2", "MouseX2", "MY2", "MouseY2", "M2Click", "Mouse2Click"},
            {"MX3", "MouseX3", "MY3", "MouseY3", "M3Click", "Mouse3Click"},
        };
        for (const auto& m : mouse) {
            // Kept because Top is moved for the check box. The row's end is reckoned from here, so
            // each of the three rows is exactly DynRowHeight high.
            const int top = rows.Top;
            rows.Int(m[0], l, m[1], OptionenLeft, false);
            rows.Int(m[2], l, m[3], 72, false);
            // Lowers the check box by 20 pixels to the level of the edits, which stand below their
            // captions. Its left of 132 is the second field's 72 plus its width of 50 and a gap of
            // 10.
            rows.Top = top + 20;
            rows.Check(m[4], l, m[5], 100, 132, false);
            rows.Top = top + DynRowHeight;
        }
    }
    rows.Check("Bei Befundaufruf aus Karte Vorschauliste aller Befunde anzeigen", o,
               "ShowDocumentListAfterDBLClick");
    rows.Check("Karteneintrag bei Befundversand", o, "BefundversandToAIS");
}

void TfrmOptionen::EnablePVSControls() {
    // Null when the current page has no such field, which is the usual case outside the AIS page.
    if (!FolderEditPVSFolder)
        return;
    FolderEditPVSFolder->SetEnabled(
        optionenIsPVS(tmpOptions->PVSSystem(), {psIndaMed, psIsynet, psDocConcept, psDocComfort, psQuincy}));
}

void TfrmOptionen::TimerRecreateControlsTimer() {
    TimerRecreateControls->stop();
    // Rebuilds whatever group is active now, so a user who moved on within the half second gets
    // that page made anew. It has to come before EnablePVSControls, which would otherwise act on a
    // field about to be deleted.
    SetGroupBoxVisible();
    EnablePVSControls();
}

void TfrmOptionen::createStartparameterPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Startmodus bei Parameterübergabe "));
    struct TGroup {
        const char* Caption;
        int Height;
        const char* Prop;
        const char* Items;
    };
    // Items are parted by semicolons and the property's number picks one by its position. Changing
    // the order of the items would therefore give stored values another meaning. The first entry's
    // text is two literals that the compiler joins, with the semicolon at the end of the first.
    static constexpr TGroup groups[] = {
        {" Bei Programmaufruf... ", 120, "RunMode",
         "Laufende Instanz verwenden oder neu starten;Neue Instanz starten und wieder beenden;"
         "Neue Instanz starten und nicht beenden"},
        {" Startparameter enthält... ", 120, "AutoImportParamMode", "nicht auswerten;BDT-Datei;GDT-Datei"},
        {" Zeichensatz... ", 140, "CharCode", "ASCII7;ASCII8;ISO8859;AutoDetect"},
    };
    int top = OptionenTop;
    for (const TGroup& g : groups) {
        auto* group =
            new TDynRadioGroup(this, OptionenLeft, top, 0, g.Height, true, false,
                               QString::fromUtf8(g.Caption), QString::fromUtf8(g.Items),
                               tmpOptions->property(g.Prop).toInt(), tmpOptions.get(), QLatin1String(g.Prop),
                               GroupBoxControlsMain, [this](QObject* Sender) { OnControlsChange(Sender); });
        group->SetName(QStringLiteral("Radio") + QLatin1String(g.Prop));
        // The groups differ in height, so the position is added up: the first starts at 20, the
        // second at 140 plus one gap, the third at 260 plus two.
        top += g.Height + DynGapY;
    }
}

void TfrmOptionen::createAutoImportPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Import "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    // The options and the local options are separate objects with separate files, so each row must
    // name the object that has the property; on the other one the lookup by name finds nothing.
    QObject* l = tmpLocalOptions.get();
    rows.Folder("Verzeichnis der GDT-Dateien vom AIS:", o, "GDTImportFolder");
    rows.Folder("Verzeichnis der Dokumente vom AIS (Befundversand):", o, "DocumentsImportFolder");
    rows.Check("Import-Verzeichnis überwachen", l, "WatchImportFolder");
    rows.Check("Inklusive Unterverzeichnisse", l, "WatchSubTree");
    rows.Edit("Zu überwachender Dateiname:", l, "WatchFilename", 200);
    rows.Check("GDT-Dateien archivieren", o, "GDTImportArchivieren");
    rows.Check("GDT-Dateien nach Import löschen", l, "DeleteGDIImportFile");
    rows.Check("Dokumente archivieren", o, "DocumentImportArchivieren");
    rows.Check("Patienten anlegen", o, "ImportPatientenAnlegen");
    rows.Check("Patienten manuell zuordnen, falls unbekannt", l, "ManuellePatientenzuordnung");
    rows.Check("Mandanten anlegen", o, "ImportMandantAuswerten");
}

void TfrmOptionen::createAutoExportPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Export "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    rows.Folder("Verzeichnis der GDT-Dateien zum AIS:", o, "GDTExportFolder");
    rows.Folder("Verzeichnis der Dokumente zum AIS:", o, "DocumentsExportFolder");
    rows.Edit("Konstanter GDT-Dateiname zum AIS:", o, "GDTExportFileName", 200);
    rows.Check("GDT-Dateien archivieren", o, "GDTImportArchivieren");
    rows.Check("Dokumente archivieren", o, "DocumentExportArchivieren");
    rows.Edit("Feld 8402:", o, "GDT8402", 200);
    rows.Check("Importierten Befund nicht als \"importiert\" speichern (Test):", tmpLocalOptions.get(),
               "DontSaveImportBefund");
    rows.Check("Temporäres Versandverzeichnis nach Versand löschen:", o, "WantDeleteKorvantaSendFolders");
}

void TfrmOptionen::createDocumentsPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Dokumentenarchiv "));
    // A temporary is enough for a page of one row, as the field is handed the form and the group
    // box and needs nothing from the row builder later.
    TOptionenPageRows(*this, GroupBoxControlsMain)
        .Folder("Verzeichnis der archivierten Dokumente:", tmpOptions.get(), "DocumentsFolder");
}

void TfrmOptionen::createStarcArchivPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" STARC easySTORE "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    rows.Check("STARC Datei-Import unterstützen", o, "ExportToStarcArchiv", 220);
    rows.Folder("Import-Verzeichnis:", o, "StarcArchiveFolder");
    rows.Edit("Feld-Trennzeichen:", o, "StarcFeldtrennzeichen", 100);
    // A sample only: it shows the separator as it was when the page was built.
    const QString separator = tmpOptions->StarcFeldtrennzeichen().toQString();
    // With "_" as separator the field reads LASTNAME_FIRSTNAME_BIRTHDATE_SEX_NOTE1.pdf.
    const QString sample =
        QStringList{QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"), QStringLiteral("BIRTHDATE"),
                    QStringLiteral("SEX"), QStringLiteral("NOTE1.pdf")}
            .join(separator);
    // Without an object, a property and a handler the field is bound to nothing, so it can neither
    // change an option nor enable Take.
    TDynEdit* example =
        AddDynEdit(this, OptionenLeft, rows.Top, -OptionenLeft, true,
                   QStringLiteral("Dateinamen über Patientennamen bilden:"), sample, nullptr, QString(),
                   GroupBoxControlsMain, nullptr, 0, vcl::TAlignment::taLeftJustify);
    example->SetName(QStringLiteral("EditStarcSample"));
    example->SetReadOnly(true);
}

void TfrmOptionen::createMedidokPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" mediDOK "));
    TOptionenPageRows(*this, GroupBoxControlsMain)
        .Check("mediDOK-Archiv unterstützen", tmpOptions.get(), "ExportTomediDOKArchiv", 200);
}

void TfrmOptionen::createPatientManagementPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Patienten-Management "));
    TOptionenPageRows(*this, GroupBoxControlsMain)
        .Check("Patientenregistrierung aktivieren", tmpOptions.get(), "UsePatientManagement");
}

void TfrmOptionen::createAddOnPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Add-on-Vertrag "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    rows.Check("Netzabrechnung aktivieren", o, "WantNetzabrechnung");
    rows.Check("Netzbestandslisten verwenden", o, "WantNetzbestandsliste");
    rows.Check("Diagnosen validieren", o, "DiagnosenValidieren");
    rows.Check("Diagnosekatalog verwenden", o, "WantDialogByDiagnosecheck");
    rows.Check("Ziffern validieren", o, "ZiffernValidieren");
    // Leaves one check-box row empty between the switches and the text fields.
    rows.Top += DynCheckBoxStep;
    rows.Edit("Arztnetz:", o, "Arztnetz", 100);
    rows.Edit("Datenannahmestelle:", o, "Datenannahmestelle", 320);
    // Starts 320 wide like the field above, but with both sides anchored it widens with the page.
    rows.Edit("ID Datenannahmestelle:", o, "DatenannahmestelleKorvantaID", 320)
        ->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
}

void TfrmOptionen::createUserFormsPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Formulare "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    rows.Check("Formulare aktivieren", tmpLocalOptions.get(), "UseUserForms");
    // The entry for none comes first and is there without any connection. Participants follow only
    // when there is a connector and its list is not empty: a list P gives "keine|;P". The test for
    // empty keeps a trailing semicolon from adding a blank entry.
    QString items = QStringLiteral("keine|");
    if (const TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector()) {
        const QString participants = connector->KorvantaParticipants()->ToString().toQString();
        if (!participants.isEmpty())
            items += QLatin1Char(';') + participants;
    }
    TDynTvIDComboEdit* combo = AddDynTvIDComboEdit(
        this, OptionenLeft, rows.Top, 280, true, QStringLiteral("Datenannahmestelle:"), items,
        tmpOptions->NetOfficeIDForUserForms().toQString(), ImageList16x16(), tmpOptions.get(),
        QStringLiteral("NetOfficeIDForUserForms"), GroupBoxControlsMain,
        [this](QObject* Sender) { OnControlsChange(Sender); }, 0);
    combo->SetName(QStringLiteral("ComboNetOfficeIDForUserForms"));
}

void TfrmOptionen::createVertraegeFuerthPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Fürther Vertrag "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* f = tmpFuertherVertrag.get();
    rows.Check("Fürther Vertrag aktivieren", f, "Active");
    rows.Edit("Kartenkürzel:", f, "KartenKuerzel", 80);
    rows.Check("Rückeintrag in Karte", f, "RueckeintragInKarte");
}

void TfrmOptionen::createDatabasePage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Datenbank "));
    TOptionenPageRows(*this, GroupBoxControlsMain)
        .Folder("Datenbank-Verzeichnis:", tmpOptions.get(), "DatabaseEngineFolder");
}

void TfrmOptionen::createUpdatesPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Updates "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    rows.Check("Liveupdates aktivieren", tmpLocalOptions.get(), "WantRequestUpdates", 260);
    rows.Check("Originaldateien überschreiben", tmpLocalOptions.get(), "WantUpdatesDirect");
}

void TfrmOptionen::createOnlineUpdatesPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Updates "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    rows.Check("Online-Updates aktivieren", tmpUpdateOptions.get(), "Active");
    auto* check =
        new TDynButton(this, OptionenLeft, rows.Top, 180, 0, QStringLiteral("Auf neue Updates prüfen"),
                       QString(), GroupBoxControlsMain, actAufNeueUpdatesPruefen);
    check->SetName(QStringLiteral("ButtonAufNeueUpdatesPruefen"));
    // Ends the page early: the button for building a set is made only where this answers true.
    // Controls meant for each machine belong above this line.
    if (!ApplicationManager().IsTeamHolmgraveRechner())
        return;
    auto* create = new TDynButton(this, OptionenLeft, rows.Top + 3 * DynButtonStep, 180, 0,
                                  QStringLiteral("Online-Update erstellen"), QString(), GroupBoxControlsMain,
                                  actOnlineUpdateErstellen);
    create->SetName(QStringLiteral("ButtonOnlineUpdateErstellen"));
}

void TfrmOptionen::createProtocolPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Protokoll "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    rows.Check("Protokoll speichern", tmpOptions.get(), "WantSaveProtocol");
    rows.Check("Aktuelle Protokollzeile fokussieren", tmpOptions.get(), "WantFocusedLastProtcolNode");
}

void TfrmOptionen::createDesignPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Design "));
    TOptionenPageRows rows(*this, GroupBoxControlsMain);
    QObject* o = tmpOptions.get();
    QObject* l = tmpLocalOptions.get();
    static constexpr std::pair<const char*, const char*> optionChecks[] = {
        {"Hintergrundbilder in Listen anzeigen", "ShowTvBackgroundPictures"},
    };
    // The two tables of this page are bound to the options object; the rows written out singly
    // belong to the local options. A new pair goes into a table only if its property is on the
    // options object.
    for (const auto& [caption, prop] : optionChecks)
        rows.Check(caption, o, prop, 0, OptionenLeft, true, true);
    rows.Check("Beim Start Fenster verbergen", l, "HiddenViewAfterRun", 0, OptionenLeft, true, true);
    rows.Check("Protokoll anzeigen", l, "ShowProtocol", 0, OptionenLeft, true, true);
    static constexpr std::pair<const char*, const char*> viewChecks[] = {
        {"Toolbutton \"Versenden\" anzeigen", "ShowToolbuttonSend"},
        {"Toolbutton \"Scannen\" anzeigen", "ShowToolbuttonScan"},
        {"Menüpunkt \"Karteneintrag dupplizieren\" anzeigen", "WantKarteneintragDupplizieren"},
        {"Patientenkarte anzeigen", "ShowKarte"},
        {"Importierte Dokumente anzeigen", "ShowImportierteDokumente"},
        {"Offene Dokumente anzeigen", "ShowOffeneDokumente"},
        {"Gesichtete Dokumente anzeigen", "ShowGesichteteDokumente"},
        {"Versendete Dokumente anzeigen", "ShowVersendeteDokumente"},
    };
    for (const auto& [caption, prop] : viewChecks)
        rows.Check(caption, o, prop, 0, OptionenLeft, true, true);
    // The same property of the same working copy as on the forms page. As only one page exists at
    // a time, no two controls can show different states of it.
    rows.Check("Formulare anzeigen", l, "UseUserForms", 0, OptionenLeft, true, true);
    // The last check box advanced by the smaller step. The difference is added so that its row
    // becomes as high as a field row, which gives the captions of the edits below their room.
    rows.Top += DynRowHeight - DynCheckBoxStep;
    rows.Edit("Dateitypen für Web-Browser-Vorschau:", l, "FileExtensionsForWebBrowser", -OptionenLeft);
    rows.Edit("Dateitypen für Text-Browser-Vorschau:", l, "FileExtensionsForRTFBrowser", -OptionenLeft);
}

void TfrmOptionen::ControlChanged(QObject* Sender) {
    // Only the list of systems has work to do here; a change from any other control fails one of
    // the tests below and returns. The property name is compared without regard to case.
    const auto* binding = dynamic_cast<const TDynBinding*>(Sender);
    const auto* list = dynamic_cast<const TDynIndexComboBox*>(Sender);
    if (!binding || !list || binding->PropName.compare(QLatin1String("PVSSystem"), Qt::CaseInsensitive) != 0)
        return;
    // The position in the list is taken as the enumeration's value, so PVSSystemNames has to list
    // the systems in the order of TPVSSystem and without gaps.
    tmpOptions->SetPVSSystem(TPVSSystem(list->ItemIndex()));
    // The rebuild waits for the timer because Sender is a control of this very page: building the
    // page here would delete the list while its own event is still running.
    TimerRecreateControls->start();
}

void TfrmOptionen::actAufNeueUpdatesPruefenExecute() {
    // Asked first because DownloadUpate also answers false while a download runs, and the user
    // would then read that the update had failed.
    if (MyUpdateManager().DoUpdate) {
        ShellManager().ShowMessage(QStringLiteral("Updates werden bereits installiert!"));
        return;
    }
    if (!DownloadUpdate())
        ShellManager().ShowMessage(QStringLiteral("Das Update ist fehlgeschlagen!"));
}

void TfrmOptionen::actOnlineUpdateErstellenExecute() {
    MyUpdateManager().CreateUpdate();
    ShellManager().ShowMessage(
        QStringLiteral("Online-Update wurde erstellt und lokal im Ordner Updates gespeichert..."));
}

void TfrmOptionen::checkSaved(bool Saved, bool& Changed, const QString& FileName) {
    if (Saved)
        return;
    // Changed refers to the flag of the object that was to be saved. Setting it after the failed
    // attempt keeps the object marked as unsaved, so its new values, which already apply in
    // memory, are not taken for stored.
    Changed = true;
    ShellManager().ShowMessage(QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden!")
                                   .arg(QFileInfo(FileName).fileName()));
}

bool TfrmOptionen::StoreChanges() {
    // The steps depend on their order, since several compare a working copy with the live object
    // before overwriting it. The result is true in every case: a file that cannot be written is
    // reported by checkSaved, but does not stop the later steps or undo the earlier ones.
    const TKorvantaClientManager& files = KorvantaClientManager();
    // 1.
    if (tmpLocalOptions->UseUserForms() != LocalOptions().UseUserForms()) {
        // Has to happen before step 6 copies the local options. After that both sides would be
        // equal, and the panel would not follow the switch.
        UserFormsControlPanel().SetVisible(tmpLocalOptions->UseUserForms());
        UserFormsControlPanel().UpdatePanel(tmpLocalOptions->UseUserForms());
    }
    // 2.
    if (tmpUpdateOptions->Changed) {
        // The page edits the switch alone: the working copy is older than a set that "Nach Updates
        // suchen" installed meanwhile, whose record must stay.
        UpdateOptions().SetActive(tmpUpdateOptions->Active());
        checkSaved(UpdateOptions().SaveToFile(files.GetUpdateOptionsBinFile()), UpdateOptions().Changed,
                   files.GetUpdateOptionsBinFile());
    }
    // 3. Only a new address, port, framing or connect flag rebuilds the link; its file is written by
    // the periodic save.
    TKorvantaInterface& link = KorvantaInterface();
    // Compared before the Assign below, which makes both sides equal. A new reconnect interval
    // alone goes over with that Assign and leaves an existing connection in place.
    const bool reconnect = tmpKorvantaInterface->Framing() != link.Framing() ||
                           tmpKorvantaInterface->Active() != link.Active() ||
                           tmpKorvantaInterface->IP() != link.IP() ||
                           tmpKorvantaInterface->Port() != link.Port();
    link.Assign(tmpKorvantaInterface.get());
    if (reconnect) {
        Report(ptInfo, QStringLiteral("Korvanta-Verbindung wird aktualisiert..."));
        // The options go over before the link is rebuilt, so that whatever runs during the
        // reconnect finds the new folders and not the old ones. Step 5 assigns the same copy again
        // for the case without a reconnect.
        Options().Assign(tmpOptions.get());
        ReconnectInterface(link.Active());
    }
    // 4.
    if (tmpFuertherVertrag->Changed) {
        // Assigned and saved only after an edit, unlike the options in steps 5 and 6, which are
        // written on each take.
        FuertherVertrag().Assign(tmpFuertherVertrag.get());
        checkSaved(FuertherVertrag().SaveToFile(files.GetFuertherVertragBinFile()), FuertherVertrag().Changed,
                   files.GetFuertherVertragBinFile());
    }
    // 5.
    Options().Assign(tmpOptions.get());
    checkSaved(Options().SaveToFile(files.GetOptionsBinFile()), Options().Changed, files.GetOptionsBinFile());
    // 6.
    LocalOptions().Assign(tmpLocalOptions.get());
    checkSaved(LocalOptions().SaveToFile(files.GetLocalOptionsBinFile()), LocalOptions().Changed,
               files.GetLocalOptionsBinFile());
    // 7.
    if (LocalBindingsService->Changed)
        checkSaved(LocalBindingsService->SaveToFile(files.GetLocalBindingsBinFile()),
                   LocalBindingsService->Changed, files.GetLocalBindingsBinFile());
    // 8.
    AnsiString folder = Options().PVSFolder();
    // The check gets the folder in a variable it can change, and that value is taken over only
    // when it answers true. It asks the live options, so it has to follow step 5, which brings in
    // the system the user chose.
    if (AISManager().CheckAISSystem(Options().PVSSystem(), folder))
        Options().SetPVSFolder(folder);
    return true;
}

} // namespace korvanta
