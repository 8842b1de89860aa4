/*
 * Builds the client's main window, takes it through start and shutdown, and runs the program
 * around it. RunKorvantaClient makes the window; the constructor creates the controls, FormCreate
 * loads settings, pictures and the patient store, and the first FormShow restores the layout and
 * starts a one-shot timer. That timer's handler loads the remaining files, switches on the
 * recurring timers and fills the lists. FormCloseQuery saves layout and settings and closes the
 * store, and the destructor takes the window's callbacks out of the global managers. The
 * application states shared through ApplicationManager tell how far this has come, and asLoading
 * blocks closing until the timer's handler has run.
 */
#include "KorvantaClientMainFrm.h"

#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "ApplicationHooks.h"
#include "BillingWindowOpeners.h"
#include "ClientStartUp.h"
#include "CreateImageLists.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "DokumentenVorschauFrm.h"
#include "EditChipCardFrm.h"
#include "EditMandantFrm.h"
#include "EditPatientFrm.h"
#include "EventHandlerUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "GuiScriptHost.h"
#include "ImageListIndexes.h"
#include "ImageListTables.h"
#include "KeyboardManager.h"
#include "KorvantaClientMainFrm_p.h"
#include "KorvantaClientUtils.h"
#include "MandantenFrm.h"
#include "MandantenUtils.h"
#include "MyApplicationManager.h"
#include "OptionsUtils.h"
#include "PaintBoxItems.h"
#include "PickPatientNetworksFrm.h"
#include "ProgramImageList.h"
#include "ProtocolReceiver.h"
#include "RunsManager.h"
#include "SQLiteAccess.h"
#include "SearchBarClas.h"
#include "SettingsFiles.h"
#include "StartCallImport.h"
#include "SystemUtils.h"
#include "TVJobs.h"
#include "ThemeHelper.h"
#include "ToolBarManagerUtils.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "ViewUtils.h"
#include "WindowsManager.h"
#include "WordLists.h"
#include "ZeitsprungUtils.h"
#include "billing/AddOn.h"
#include "billing/Diagnose.h"
#include "billing/FuertherVertrag.h"
#include "billing/Netzbestandsliste.h"
#include "billing/Ziffer.h"
#include "connection/KorvantaInterface.h"
#include "controls/UserControlsHandlerUtilsGui.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/SynEditView.h"
#include "designer/UserFormsAppManager.h"
#include "drawing/ImageList.h"
#include "exchange/KorvantaFormDesigner.h"
#include "exchange/KorvantaFormGroups.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormWindows.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/UserFormsControlPanel.h"
#include "forms/Application.h"
#include "interpreter/InterCommands.h"
#include "link/BDTAppManager.h"
#include "link/GetPatientReferenceFrm.h"
#include "link/MyEventHandler.h"
#include "link/StartHandler.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "objects/GraficObjDraw.h"
#include "older/ExtendedBar.h"
#include "os/SafeFileWrite.h"
#include "os/TrayIcon.h"
#include "os/UniqueFileWrite.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "update/UpdateOptions.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPixmap>
#include <QRandomGenerator>
#include <QScreen>

#include <cstdlib>

namespace korvanta {

namespace {

void clientMainTrace(const QString& Text) {
    Logger().Write(Text);
}

// The default column widths of a tree's layout: the saved layout replaces them. The patient number
// beside its picture, the record date, the date-times (the protocol's too) and "LB" (its picture
// and date) are wider than in the original's table: the sans face drawn for Calibri is wider than
// Calibri, and cut them.
const QVector<int> ClientMainPatientColumns{80, 100, 100, 90};
// The widths follow the column order createComponents uses for the tree: here the fourth, 283,
// belongs to "Text". A column added or moved there needs the same change in this list.
const QVector<int> ClientMainKarteColumns{60, 100, 30, 283, 20, 69, 90};
const QVector<int> ClientMainDocumentColumns{30, 30, 160, 140, 140, 200, 200, 200, 80, 120};
const QVector<int> ClientMainSentColumns{140, 30, 160, 120, 200, 200, 80, 200};
const QVector<int> ClientMainProtocolColumns{170, 150};

// The protocol view's text of each cell.
QString clientMainProtocolCell(const TProtocolItem& Item, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return ProtocolTypToString(Item.ProtocolType);
    case 1:
        return FormatDateTime(QStringLiteral("dd mmm. hh:nn:ss"), Item.TimeStamp);
    case 2:
        return Item.Text;
    default:
        return {};
    }
}

} // namespace

TfrmKorvantaClientMain::TfrmKorvantaClientMain(ComponentCore* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("frmKorvantaClientMain"));
    SetName(QStringLiteral("frmKorvantaClientMain"));
    setWindowTitle(ApplicationTitle);
    SetClientWidth(1400);
    SetClientHeight(681);
    // std::_Exit ends the process without destructors, exit handlers or flushed buffers, so a
    // caller has to save and close what matters first, as handleStartparameter does.
    ExitProcess = [](int ExitCode) { std::_Exit(ExitCode); };
    RestartProgramFile = QCoreApplication::applicationFilePath();
    // The controls are made before the form events are connected, so FormCreate and FormShow can
    // rely on them.
    createComponents();
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](QObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](QObject* Sender, vcl::TCloseAction& Action) { FormClose(Sender, Action); };
}

TfrmKorvantaClientMain::~TfrmKorvantaClientMain() {
    // Called directly so that the layout registry is freed while the window and its members are
    // still whole.
    FormDestroy(this);
    delete SearchOptions;
    // The filter is installed in FormCreate, so a window that was never created that far has
    // nothing to remove.
    if (FAppHooksInstalled)
        qApp->removeEventFilter(this);
    // The progress manager holds pointers to ProgressBar1 and the status bar adapter, both of
    // which end with this window. It has to let go of them before they are destroyed.
    ProgressManager().Initialisize(nullptr, 0, nullptr, 0);
    ProgressManager().SetControls(nullptr);
    ProtocolManager().SetMainFormReceiver(nullptr);
    // The designer's windows go while the glue still answers them (the inspector tells the hub).
    delete userforms::frmEigenschaften();
    // Deleting a null pointer does nothing, so a designer window that does not exist needs no
    // test.
    delete userforms::frmKomponenten();
    delete userforms::frmAusrichten();
    StopFormDesigner();
    // Cleared only if this window is still the registered one, so a registration made by something
    // else is left alone.
    if (KorvantaFormHelper().Windows == this)
        KorvantaFormHelper().Windows = nullptr;
    // The globals outlive the window: nothing may call into it afterwards, and the forms panel's
    // controls, which live in it, go first.
    UserFormsControlPanel().UpdatePanel(false);
    KorvantaInterface().OnDoRestart = nullptr;
    KorvantaInterface().OnDownloadForeignUpdate = nullptr;
    KorvantaInterface().OnDownloadFromNetServer = nullptr;
    KorvantaInterface().OnMandantenUpdated = nullptr;
    KorvantaInterface().OnImportKorvantaDocument = nullptr;
    UserFormsControlPanel().OnCanTakeKorvantaFormToPatient = nullptr;
    UserFormsControlPanel().OnKorvantaFormsSent = nullptr;
    UserFormsControlPanel().OnPanelResize = nullptr;
    UserFormsControlPanel().OnCanResize = nullptr;
    TMyEventHandler& hub = MyEventHandler();
    hub.OnImportKorvantaDocument = nullptr;
    hub.OnGetKorvantaReceiver = nullptr;
    hub.OnNewGDTImportPatient = nullptr;
    hub.OnRepaintTvPatients = nullptr;
    hub.OnDocumentSent = nullptr;
    hub.OnInfoRestartApp = nullptr;
    // Unlike the callbacks above, this one is not emptied but pointed at the free function, which
    // needs no window, so the system settings still have a source for their key.
    SystemClas().OnGetCryptKey = OnGetSystemCryptKey;
}

// The order of Columns becomes the column index that the cell, sort and hint code uses, so it
// cannot be changed on its own. The widths are starting values, which FormShow replaces when it
// loads the layout.
TVirtualStringTree* TfrmKorvantaClientMain::createTree(const QString& Name,
                                                       const QList<std::pair<const char*, int>>& Columns) {
    // The program's standard options; the popup menu is given to all trees at the first show.
    TVirtualStringTree* tv = CreateTv(this, Name, PanelClients, nullptr);
    TVirtualTreeColumns& columns = *tv->Header()->Columns();
    for (const auto& [text, width] : Columns) {
        TVirtualTreeColumn* column = columns.Add();
        // The captions are narrow UTF-8 literals, and some contain umlauts, such as "Empfänger",
        // so they are converted explicitly.
        column->SetText(QString::fromUtf8(text));
        column->SetWidth(width);
    }
    return tv;
}

// Makes a timer owned by the window and binds it to a member function. The callback keeps the
// plain window pointer, which is sound because the timer is owned by the same window. A null
// Handler gives a timer without a callback.
TTimer* TfrmKorvantaClientMain::createTimer(const QString& Name, int Interval, bool Enabled,
                                            void (TfrmKorvantaClientMain::*Handler)(QObject*)) {
    auto* timer = new TTimer(this);
    timer->SetName(Name);
    timer->SetEnabled(Enabled);
    timer->SetInterval(Interval);
    if (Handler)
        timer->SetOnTimer([this, Handler](QObject* Sender) { (this->*Handler)(Sender); });
    return timer;
}

// The order of creation matters: PanelClients comes before the trees, since createTree puts them
// into it, and the seven trees exist before trees() is first called. The protocol receiver comes
// after TvProtocol, which its callbacks use.
void TfrmKorvantaClientMain::createComponents() {
    PanelExtendedBar = new TPanel(this);
    PanelExtendedBar->SetName(QStringLiteral("PanelExtendedBar"));
    PanelExtendedBar->SetParent(this);
    PanelExtendedBar->SetAlign(vcl::TAlign::alLeft);
    PanelExtendedBar->SetWidth(246);
    PanelExtendedBar->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelExtendedBar->SetColor(TColor(0xBE6F02));
    PanelExtendedBar->SetText(QString());

    PanelClients = new TPanel(this);
    PanelClients->SetName(QStringLiteral("PanelClients"));
    PanelClients->SetParent(this);
    PanelClients->SetAlign(vcl::TAlign::alClient);
    PanelClients->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelClients->SetColor(TColor(0xBE6F02));
    PanelClients->SetText(QString());

    LabelCaption = new TLabel(this);
    LabelCaption->SetName(QStringLiteral("LabelCaption"));
    LabelCaption->SetParent(PanelClients);
    LabelCaption->Font()->SetName(QStringLiteral("Calibri"));
    LabelCaption->Font()->SetHeight(-16);
    LabelCaption->Font()->SetColor(TColor(0xFFFFFF));
    LabelCaption->SetAutoSize(true);

    TvSearchEditPatient = new TTvSearchEdit(this);
    TvSearchEditPatient->SetName(QStringLiteral("TvSearchEditPatient"));
    TvSearchEditPatient->SetParent(PanelClients);
    TvSearchEditPatient->SetHint(QStringLiteral("Suchen: Nachname,Vorname"));
    TvSearchEditPatient->SetShowHint(true);
    TvSearchEditPatient->SetBorderStyle(vcl::TBorderStyle::bsNone);
    TvSearchEditPatient->SetCheckedDelimiter(QStringLiteral(","));
    TvSearchEditPatient->SetDropDownCount(12);
    TvSearchEditPatient->SetWildcards(true);
    TvSearchEditPatient->SetDirectInput(true);
    TvSearchEditPatient->SetBounds(16, 16, 400, 21);

    TvPatienten = createTree(
        QStringLiteral("TvPatienten"),
        {{"Pat.-Nr.", 60}, {"Nachname", 120}, {"Vorname", 120}, {"Geburtsdatum", 90}, {"Korvanta-ID", 120}});
    // The node type has to match what the patient code reads from a node; it differs from that of
    // the document lists, which is why documentItem checks the tree first.
    TvPatienten->SetNodeDataType<TPatientNodeRecord>();
    TvKarte = createTree(QStringLiteral("TvKarte"), {{"Lfd. Nr.", 50},
                                                     {"Datum", 120},
                                                     {"K", 26},
                                                     {"Text", 200},
                                                     {"D", 200},
                                                     {"AIS", 40},
                                                     {"Dokumenten-ID", 120}});
    // One column set for the three received lists. Its positions are the values of
    // TClientDocumentColumn in the documents unit: "G" is 0, "Empfangen" 3 and "Korvanta-ID" 10,
    // so both places have to change together.
    const QList<std::pair<const char*, int>> received{
        {"G", 30},           {"L", 30},          {"LB", 50},      {"Empfangen", 120}, {"Befunddatum", 120},
        {"Sender", 150},     {"Empfänger", 150}, {"Patient", 70}, {"AIS-ID", 80},     {"Text", 497},
        {"Korvanta-ID", 100}};
    TvImportierteDokumente = createTree(QStringLiteral("TvImportierteDokumente"), received);
    // The imported list gives the patient more room than the other two.
    for (const auto& [column, width] : {std::pair{7, 150}, {8, 30}, {9, 487}})
        TvImportierteDokumente->Header()->Columns()->Items(column)->SetWidth(width);
    TvOffeneDokumente = createTree(QStringLiteral("TvOffeneDokumente"), received);
    TvOffeneDokumente->SetPaintOptions(TvOffeneDokumente->PaintOptions() |
                                       vt::TVTPaintOption::toFullVertGridLines);
    TvGesichteteDokumente = createTree(QStringLiteral("TvGesichteteDokumente"), received);
    // This list has no "G" column and starts with the time, so its indexes differ from those
    // above; the table in clientDocumentColumn translates them and has to keep this order.
    TvVersendeteDokumente = createTree(QStringLiteral("TvVersendeteDokumente"), {{"Datum/Uhrzeit", 120},
                                                                                 {"L", 30},
                                                                                 {"LB", 50},
                                                                                 {"Sender", 150},
                                                                                 {"Empfänger", 150},
                                                                                 {"Patient", 150},
                                                                                 {"AIS-ID", 10},
                                                                                 {"Text", 200},
                                                                                 {"Korvanta-ID", 437}});
    // The form's alignments and header hints.
    const auto column = [](TVirtualStringTree* Tv, int Index) {
        return Tv->Header()->Columns()->Items(Index);
    };
    column(TvPatienten, 0)->SetAlignment(vcl::TAlignment::taRightJustify);
    column(TvKarte, 0)->SetAlignment(vcl::TAlignment::taRightJustify);
    column(TvKarte, 5)->SetAlignment(vcl::TAlignment::taCenter);
    for (const auto& [index, hint] : {std::pair{0, "Laufende Nummer"},
                                      {1, "Eintragsdatum"},
                                      {2, "Kategorie"},
                                      {4, "Dokumenten-Typ"},
                                      {5, "Zum AIS exportiert / vom AIS importiert"}})
        column(TvKarte, index)->SetHint(QString::fromUtf8(hint));
    for (TVirtualStringTree* tv : {TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente})
        for (const auto& [index, hint] : {std::pair{0, "Gesichtet"},
                                          {1, "Lesebestätigung erwartet"},
                                          {2, "Lesebestätigung bestätigt am"}})
            column(tv, index)->SetHint(QString::fromUtf8(hint));
    PanelClients->OnResize = [this](QObject* Sender) { PanelClientsResize(Sender); };

    SplitterProtocol = new TSplitter(this);
    SplitterProtocol->SetName(QStringLiteral("SplitterProtocol"));
    SplitterProtocol->SetParent(this);
    SplitterProtocol->SetAlign(vcl::TAlign::alBottom);
    SplitterProtocol->SetHeight(5);

    PanelProtokoll = new TPanel(this);
    PanelProtokoll->SetName(QStringLiteral("PanelProtokoll"));
    PanelProtokoll->SetParent(this);
    PanelProtokoll->SetAlign(vcl::TAlign::alBottom);
    PanelProtokoll->SetHeight(185);
    PanelProtokoll->SetBevelOuter(vcl::TBevelCut::bvNone);
    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(PanelProtokoll);
    Panel2->SetAlign(vcl::TAlign::alTop);
    Panel2->SetHeight(21);
    Panel2->SetText(QStringLiteral(" Protokoll"));
    Panel2->SetAlignment(vcl::TAlignment::taLeftJustify);
    Panel2->Font()->SetStyle(vcl::TFontStyles(vcl::TFontStyle::fsBold));
    Panel2->OnDblClick = [this](QObject* Sender) { Panel2DblClick(Sender); };

    auto* protocolHost = new TPanel(this);
    protocolHost->SetName(QStringLiteral("PanelTvProtocol"));
    protocolHost->SetParent(PanelProtokoll);
    protocolHost->SetAlign(vcl::TAlign::alClient);
    protocolHost->SetBevelOuter(vcl::TBevelCut::bvNone);
    TvProtocol = CreateTv(this, QStringLiteral("TvProtocol"), protocolHost, nullptr);
    // Masks the two grid line options out and leaves the other options CreateTv has set as they
    // are.
    TvProtocol->SetPaintOptions(TvProtocol->PaintOptions() & ~(vt::TVTPaintOption::toShowHorzGridLines |
                                                               vt::TVTPaintOption::toShowVertGridLines));
    TVirtualTreeColumns& protocolColumns = *TvProtocol->Header()->Columns();
    for (const auto& [text, width] : {std::pair{"Typ", 80}, {"Datum", 130}, {"Text", 1190}}) {
        TVirtualTreeColumn* column = protocolColumns.Add();
        column->SetText(QString::fromUtf8(text));
        column->SetWidth(width);
    }
    // Together with hoAutoResize, this makes the "Text" column, index 2, take up the width the
    // other two leave over.
    TvProtocol->Header()->SetAutoSizeIndex(2);
    TvProtocol->Header()->SetOptions(TvProtocol->Header()->Options() | vt::TVTHeaderOption::hoVisible |
                                     vt::TVTHeaderOption::hoAutoResize);
    TvProtocol->setMinimumHeight(30);
    // The tree has no alignment of its own in this panel, so it is stretched by hand each time the
    // host changes size.
    protocolHost->OnResize = [this, protocolHost](QObject*) {
        TvProtocol->setGeometry(0, 0, protocolHost->Width(), protocolHost->Height());
    };
    // Each node holds the number of its line in the receiver's list.
    TvProtocol->SetNodeDataType<int>();
    // The cell text is looked up in the receiver's list when it is needed and is not stored in the
    // node. The range check keeps a node whose line is no longer in the list from reading past its
    // end; the cell then keeps its default text.
    TvProtocol->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   vt::TVSTTextType, QString& CellText) {
        const int index = *TvProtocol->GetNodeData<int>(Node);
        const QList<TProtocolItem>& lines = ProtocolReceiver->Lines();
        if (index >= 0 && index < lines.size())
            CellText = clientMainProtocolCell(lines[index], Column);
    };

    TvProtocol->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                         TColumnIndex Column, bool&, int& ImageIndex) {
        const int index = *TvProtocol->GetNodeData<int>(Node);
        const QList<TProtocolItem>& lines = ProtocolReceiver->Lines();
        // The picture belongs to the first column and to the normal and selected kinds. For other
        // kinds, such as state or overlay pictures, ImageIndex stays untouched.
        if (Column == 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected) &&
            index >= 0 && index < lines.size())
            ImageIndex = GetImageIndexFromTyp(lines[index].ProtocolType);
    };

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName(QStringLiteral("StatusBar1"));
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(vcl::TAlign::alBottom);
    StatusBar1->OnDblClick = [this](QObject* Sender) { StatusBar1DblClick(Sender); };
    StatusBar1->OnMouseDown = [this](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                                     int Y) { StatusBar1MouseDown(Sender, Button, Shift, X, Y); };
    // The first panel, 200 wide, later carries the progress bar. The last is made 20000 wide so
    // that it covers whatever is left of the bar on any usual screen.
    for (const auto& [width, right] :
         {std::pair{200, true}, {60, true}, {60, false}, {100, false}, {100, false}, {20000, false}}) {
        TStatusPanel* panel = StatusBar1->Panels()->Add();
        panel->SetWidth(width);
        if (right)
            panel->SetAlignment(vcl::TAlignment::taRightJustify);
    }
    // The parameters come in a different order from Qt's, which wants the start path before the
    // filter, so they are swapped here. When the user cancels, the result is an empty list.
    OpenDialog1 = [](QWidget* Parent, const QString& Title, const QString& Filter, const QString& FileName) {
        return QFileDialog::getOpenFileNames(Parent, Title, FileName, Filter);
    };
    // Gives 0 up to Range - 1, so a Range of 6 yields 0 to 5; Range has to be greater than 0.
    Random = [](int Range) { return int(QRandomGenerator::global()->bounded(Range)); };

    // Position and parent are provisional and the bar stays hidden; FormShow moves it into the
    // status bar once that has its final font.
    ProgressBar1 = new TMainWindowProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(32, 557, 137, 13);
    ProgressBar1->hide();
    // The adapter keeps working on StatusBar1 by reference. FormShow hands it to the progress
    // manager, and the destructor takes it back before the adapter goes.
    FStatusBarAdapter = std::make_unique<TMainWindowStatusBar>(*StatusBar1);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenuTaskbar = new TPopupMenu(this);
    PopupMenuTaskbar->SetName(QStringLiteral("PopupMenuTaskbar"));
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));

    using W = TfrmKorvantaClientMain;
    // Apart from TimerRestart, the timers are made switched off, so none of them works on settings
    // or lists that are not loaded yet. FormShow starts this first one, and its handler starts the
    // recurring ones.
    TimerIniApplication =
        createTimer(QStringLiteral("TimerIniApplication"), 1000, false, &W::TimerIniApplicationTimer);
    TimerSetActions = createTimer(QStringLiteral("TimerSetActions"), 10000, false, &W::TimerSetActionsTimer);
    TimerImportKorvantaDocuments = createTimer(QStringLiteral("TimerImportKorvantaDocuments"), 60000, false,
                                               &W::TimerImportKorvantaDocumentsTimer);
    TimerImportConfirmations = createTimer(QStringLiteral("TimerImportConfirmations"), 35000, false,
                                           &W::TimerImportConfirmationsTimer);
    TimerSendDocuments =
        createTimer(QStringLiteral("TimerSendDocuments"), 10000, false, &W::TimerSendDocumentsTimer);
    TimerRequestUpdate =
        createTimer(QStringLiteral("TimerRequestUpdate"), 20000, false, &W::TimerRequestUpdateTimer);
    TimerSave = createTimer(QStringLiteral("TimerSave"), 60000, false, &W::TimerSaveTimer);
    TimerOnlineUpdate =
        createTimer(QStringLiteral("TimerOnlineUpdate"), 60000, false, &W::TimerOnlineUpdateTimer);
    TimerChangePatient =
        createTimer(QStringLiteral("TimerChangePatient"), 500, false, &W::TimerChangePatientTimer);
    TimerRestart = createTimer(QStringLiteral("TimerRestart"), 10000, true, &W::TimerRestartTimer);
    TimerShutdownInFiveSeconds = createTimer(QStringLiteral("TimerShutdownInFiveSeconds"), 5000, false,
                                             &W::TimerShutdownInFiveSecondsTimer);

    ProtocolReceiver = new TProtocolReceiver(this);
    // A new line is appended, so its number is the list's size minus one: the fifth line gets
    // number 4, and that number is what the row's node has to hold.
    ProtocolReceiver->OnLineAdded = [this](const TProtocolItem&) {
        showProtocolLine(int(ProtocolReceiver->Lines().size()) - 1);
    };
    // The nodes hold line numbers, so rows have to go when the list is emptied; a row left over
    // would show whatever line gets its number later.
    ProtocolReceiver->OnLinesCleared = [this] { TvProtocol->Clear(); };

    // A document list's node holds its item of the lists in ViewDocumentItems.h, which own them.
    for (TVirtualStringTree* tv :
         {TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente, TvVersendeteDokumente})
        tv->SetNodeDataType<TViewDocumentItem*>();
    for (TVirtualStringTree* tv : trees())
        tv->OnEnter = [this](QObject* Sender) { TvKarteEnter(Sender); };
    wireTrees();
    ViewHooks.FillTvPatienten = [this] { FillTvPatienten(false); };
    ViewHooks.FillTvImportierteDokumente = [this] { FillTvImportierteDokumente(); };
    ViewHooks.FillTvOffeneDokumente = [this] { FillTvOffeneDokumente(); };
}

// A tree listed here gets its enter handler, first-start font and saved layout from the loops over
// this list. A new tree missing here would lose its column widths at each close. The protocol is
// included and is skipped where the 16x16 pictures are given out.
QList<TVirtualStringTree*> TfrmKorvantaClientMain::trees() const {
    return {
        TvPatienten,           TvKarte,   TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente,
        TvVersendeteDokumente, TvProtocol};
}

// ---- Creation ----

void TfrmKorvantaClientMain::wireLibraries() {
    // Runs before the settings are loaded in FormCreate, so the hooks are in place when loading
    // starts to report or ask.
    WireApplicationHooks();
    MyApplicationManager().WireOnlineUpdateHooks();

    SetSendingBufferFolder();
    // Every call asks about an unknown patient, also one handed over or found in the watched
    // folder after the start: the import cancels the question while no window answers it.
    if (!BDTAppManager().OnGetPatientReference)
        InstallGetPatientReference();

    // Any answer other than Yes, including a dismissed box, counts as a refusal. The handler
    // captures nothing from the window, so it stays valid after the window is gone and the
    // destructor need not clear it.
    KorvantaFormHelper().OnAskConfirmation = [](const QString& Text) {
        return DialogManager().JaNeinBox(Text, vcl::TMsgDlgType::mtConfirmation) == mrYes;
    };
    KorvantaFormHelper().OnPickDataType = PickMedicalDataTypeInCatalog;
    KorvantaFormHelper().Windows = this;
}

void TfrmKorvantaClientMain::FormCreate(QObject*) {
    // 1.
    std::srand(QRandomGenerator::global()->generate());
    // Both states start together but end apart: asFormCreate ends further down in this method,
    // while asLoading lasts until TimerIniApplicationTimer, and FormCloseQuery refuses to close
    // until then.
    ApplicationManager().SetApplicationStates(ApplicationStateBit(asLoading) |
                                              ApplicationStateBit(asFormCreate));
    // The window itself: it hands the reports to its receiver and takes the user-form windows'
    // messages (1062, 1524) that reach the main window the same way.
    ProtocolManager().SetMainFormReceiver(this);
    PanelProtokoll->Hide();
    SplitterProtocol->Hide();
    // 2.
    wireLibraries();
    // 5.
    CheckRestarterMode();
    // 3, 4, 6, 8, 9: the word lists (a list without words ends the program), the decimal
    // separator, the system settings, the fonts and the translated captions, as the service loads
    // them.
    LoadStartSettings(this);
    // 7. A drop anywhere on the window reaches it: its children pass drops they do not take on.
    OnFilesDropped = [this](QObject*, const QStringList& Files, QPoint) { WMAcceptFiles(Files); };
    // 10.
    clientMainTrace(QStringLiteral("Imagelisten werden geladen..."));
    CreateOstvaleImageLists(this);
    ViewManager().LoadShortCutItems();
    ViewManager().LoadActionItems();
    // These openers are static members, so they are set once here and hold for every dialog of
    // these classes.
    TfrmEditPatient::ChipCardDialogOpener = ExecuteEditChipCard;
    TfrmEditPatient::PatientNetworksDialogOpener = ExecutePickPatientNetworks;
    TfrmMandanten::MandantDialogOpener = ExecuteEditMandant;
    // 11. Keys and hints of the whole application pass the window first.
    qApp->installEventFilter(this);
    // Tells the destructor that there is a filter to remove.
    FAppHooksInstalled = true;
    // 12.
    ExtraMenuItemsManager().CreateActions(this, ActionList1);
    // 14. The check boxes were made with the record tree.
    createDateJump();
    // 15.
    wireEventHub();
    // 16. The forms panel asks this window whether a form may go to the patient, the form helper
    // all else.
    TUserFormsControlPanel& panel = UserFormsControlPanel();
    // The lambdas below capture helper by reference. That stays valid after FormCreate returns,
    // because the capture refers to the manager itself and not to this local name.
    TKorvantaFormHelper& helper = KorvantaFormHelper();
    panel.OnCanTakeKorvantaFormToPatient = [this](QObject* s, TKorvantaForm* f, int& inc, bool& b) {
        OnCanTakeKorvantaFormToPatient(s, f, inc, b);
    };
    // A sent form's record entry and its row in the sent list show at once.
    panel.OnKorvantaFormsSent = [this](QObject*) {
        // The sent list and the current patient's record are separate trees filled separately, so
        // both are reloaded.
        FillTvKarte();
        FillTvVersendeteDokumente();
    };
    // The lists lie beside the forms panel, whose width the user drags.
    panel.OnPanelResize = [this](QObject* Sender) { PanelClientsResize(Sender); };
    // A drag of its splitter stops where the lists keep their widths: that width is stored.
    panel.OnCanResize = [this](QObject*, int& NewWidth, bool&) { NewWidth = FormsPanelWidthBesideLists(NewWidth); };
    // A form whose window is open comes to the front without being asked for again.
    panel.OnCanOpenKorvantaFormFromPatient = [this, &helper](QObject* s, TKorvantaForm* f, bool& b) {
        // When a window for the form was found and raised, false keeps the panel from opening the
        // form a second time. Otherwise the helper decides on b.
        if (BringKorvantaFormToFront(f))
            b = false;
        else
            helper.OnCanOpenKorvantaFormFromPatient(s, f, b);
    };
    panel.OnDoOpenKorvantaFormFromPatient = [&helper](QObject* s, TKorvantaForm* f, TKorvantaFormOpenMode m) {
        helper.OnDoOpenKorvantaFormFromPatient(s, f, m);
    };
    panel.OnCanOpenInstalledKorvantaForm = [this, &helper](QObject* s, TKorvantaForm* f, bool& b) {
        if (BringKorvantaFormToFront(f))
            b = false;
        else
            helper.OnCanOpenInstalledKorvantaForm(s, f, b);
    };
    panel.OnDoOpenInstalledKorvantaForm = [&helper](QObject* s, TKorvantaForm* f) {
        helper.OnDoOpenInstalledKorvantaForm(s, f);
    };
    panel.OnCanEditKorvantaFormFromPatient = [&helper](QObject* s, TKorvantaForm* f, bool& b) {
        helper.OnCanEditKorvantaFormFromPatient(s, f, b);
    };
    panel.OnDoEditKorvantaFormFromPatient = [&helper](QObject* s, TKorvantaForm* f) {
        helper.OnDoEditKorvantaFormFromPatient(s, f);
    };
    panel.OnCanEditInstalledKorvantaForm = [&helper](QObject* s, TKorvantaForm* f, bool& b) {
        helper.OnCanEditInstalledKorvantaForm(s, f, b);
    };
    panel.OnDoEditInstalledKorvantaForm = [&helper](QObject* s, TKorvantaForm* f) {
        helper.OnDoEditInstalledKorvantaForm(s, f);
    };
    panel.OnCanSendKorvantaForm = [&helper](QObject* s, TKorvantaForm* f, bool& b) {
        helper.OnCanSendKorvantaForm(s, f, b);
    };
    helper.Initialisize(this, StatusBar1, 3);
    // 17.
    ApplicationManager().ExcludeApplicationState(asFormCreate);
    // The program's picture, as the window and the tray show it (the picture lists gave it to every
    // other window when they loaded).
    setWindowIcon(ProgramIcon());
    // The icon has to be taken away by DeleteTrayIcon on each way out: FormCloseQuery does it for
    // a normal close and handleStartparameter for the hard exit.
    AddTrayIcon(this, WM_TRAYICON, windowIcon(), QStringLiteral("Korvanta Derudi Client"));
    // 18.
    InitDatabaseEngine();
    Options().ForceDirectories();
    Mandanten().ValidateProperties();
    StartScriptGlobals();
    // The designer's glue on this window, once the keywords are loaded: the window hub, the
    // designer's keys behind the global shortcuts, its three actions and the status bar's buttons.
    StartFormDesigner(this, ActionList1);
    userforms::UserFormsAppManager().MiniButtonGlyphs = ApplicationImageList(8);
    // 19.
    handleStartparameter();
    // 20.
    setUpPatientSearch();
    // 21.
    RunsManager().Run(ProtocolFolder, AnsiString("KorvantaClient"));
}

// Deals with the call the program was started with. Without a parameter it just traces and
// returns; otherwise the call is imported and, if that succeeds, the preview is shown. In the run
// mode for a single call the program then ends right here, before FormCreate reaches
// RunsManager().Run, so such a run never needs the matching Stop.
void TfrmKorvantaClientMain::handleStartparameter() {
    TStartHandler& handler = StartHandler();
    const QString parameter = handler.Startparameter();
    if (parameter.isEmpty()) {
        clientMainTrace(QStringLiteral("Startparameter ist leer..."));
        return;
    }
    // Traces, splits and imports the call; its failures, and the preview's, never stop the start.
    if (ImportStartCall()) {
        try {
            ShowDokumentenVorschau(this);
        } catch (const std::exception&) {
        }
    }
    if (Logger().Active())
        Logger().SaveToFile();
    // A call with ShowKorvantaFormOverAIS_DBLCLCK set keeps the program running, even in the run
    // mode that would otherwise end it after the import.
    if (!handler.ShowKorvantaFormOverAIS_DBLCLCK() &&
        Options().RunMode() == Defines::RunModeNeueInstanzStartenUndWiederBeenden) {
        // ExitProcess skips FormCloseQuery, so the layout registries and the patient store are
        // saved and closed by hand first.
        TFileRegistry::SaveRegistriesList();
        CloseDatabaseEngine();
        clientMainTrace(QStringLiteral("Warte 2 Sekunden... dann: Programm wird hart beendet"));
        // Saved a second time so that the line traced just above reaches the file, since the hard
        // exit writes nothing out.
        if (Logger().Active())
            Logger().SaveToFile();
        // A process that ends hard does not clear its own tray icon, which could linger after the
        // program is gone.
        DeleteTrayIcon(this);
        waitProcessingMessages(2000);
        ExitProcess(0);
    }
}

// Waits without freezing the window. Events handled meanwhile include timers and user input, so
// other handlers of this window can run before it returns. The 50 ms limits one round of event
// handling, so a wait of 2000 can run slightly over.
void TfrmKorvantaClientMain::waitProcessingMessages(int Milliseconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < Milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// ---- First show ----

void TfrmKorvantaClientMain::FormShow(QObject*) {
    // The window is shown again after each Hide, but the layout, menus and search bar may be set
    // up just once, so later shows do nothing but count.
    ++FormShowCounter;
    if (FormShowCounter > 1)
        return;
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvanta.FormShow..."));
    ApplicationManager().IncludeApplicationState(asFormShow);
    ThemeHelper().Initialisize();
    // The action table was loaded at creation.
    CreateActions();
    CreatePopupMenu();
    CreateTaskbarPopupMenu();
    CreateExtendedBar();

    // 3.
    clientMainTrace(QStringLiteral("Ini-Datei wird geladen..."));
    // FileRegistry is null until this line, which is why FormCloseQuery tests it before saving the
    // layout.
    FileRegistry = new TFileRegistry(this, true, true, QString(), 4);
    const bool firstStart = !FileRegistry->WindowPosExist();
    // Without a stored position the window is centred on the usable part of its screen. In an area
    // 1920 wide starting at 0, a window 1400 wide gets left = (1920 - 1400) / 2 = 260; adding
    // area.left() keeps this right on a second screen.
    if (firstStart) {
        const QSize size = ClientMainFirstStartSize;
        SetWidth(size.width());
        SetHeight(size.height());
        if (const QScreen* screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            SetLeft(area.left() + (area.width() - size.width()) / 2);
            SetTop(area.top() + (area.height() - size.height()) / 2);
        }
    }
    // 4.
    const auto load = [this](TVirtualStringTree* Tv, const QVector<int>& Columns, TColumnIndex SortColumn,
                             vt::TSortDirection Direction) {
        // The sort column and direction are set after the layout is loaded, so each start begins
        // with the sort given here and not with the one last used.
        FileRegistry->LoadVirtualStringTree(Tv, Columns);
        FileRegistry->LoadVirtualStringTreeFonts(Tv);
        Tv->Header()->SetSortColumn(SortColumn);
        Tv->Header()->SetSortDirection(Direction);
    };
    // Patients start sorted by surname; the record and the document lists start with the newest
    // entry on top, each by its own date column: 1 in the record, 3 in the received lists and 0 in
    // the sent list.
    load(TvPatienten, ClientMainPatientColumns, 1, vt::TSortDirection::sdAscending);
    load(TvKarte, ClientMainKarteColumns, 1, vt::TSortDirection::sdDescending);
    for (TVirtualStringTree* tv : {TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente})
        load(tv, ClientMainDocumentColumns, 3, vt::TSortDirection::sdDescending);
    load(TvVersendeteDokumente, ClientMainSentColumns, 0, vt::TSortDirection::sdDescending);
    FileRegistry->LoadVirtualStringTree(TvProtocol, ClientMainProtocolColumns);
    FileRegistry->LoadVirtualStringTreeFonts(TvProtocol);
    // Without a sort column the protocol keeps its lines in the order they arrived.
    TvProtocol->Header()->SetSortColumn(NoColumn);
    // 5.
    PanelProtokoll->SetHeight(FileRegistry->ReadInteger(QStringLiteral("TvProtocol.Height"), 130));
    // The current value serves as the default, so a start without a stored entry changes nothing.
    ProtocolTypes =
        TProtocolTypes(FileRegistry->ReadInteger(QStringLiteral("ProtocolTypes"), ProtocolTypes.load()));
    // The view is only read here. It is applied by ChangeActiveView near the end, when the bars,
    // menus and search controls it may touch have been made.
    ActiveView = FileRegistry->ReadInteger(QStringLiteral("ActiveView"), 0);
    // 6.
    if (firstStart) {
        // These fonts and heights are for the start without a stored window; on later starts the
        // fonts loaded in step 4 stand. The patient and record rows are a little taller, 25
        // against 22.
        for (TVirtualStringTree* tv : trees()) {
            tv->Font()->SetName(QStringLiteral("calibri"));
            tv->Font()->SetSize(11);
            tv->SetDefaultNodeHeight(tv == TvPatienten || tv == TvKarte ? 25 : 22);
        }
        TvSearchEditPatient->Font()->SetName(QStringLiteral("calibri"));
        TvSearchEditPatient->Font()->SetSize(11);
    }
    // 7.
    clientMainTrace(QStringLiteral("Hauptmenü wird initialisiert..."));
    PanelExtendedBar->Show();
    StatusBar1->Font()->SetName(ApplicationFonts().TvRowFont()->FontName().toQString());
    StatusBar1->Font()->SetSize(ApplicationFonts().TvRowFont()->Size());
    // 8.
    createSearchBar();
    // 9.
    ProgressBar1->setParent(StatusBar1);
    // The bar is fitted into the first status panel with a small margin: at that panel's initial
    // width of 200 it becomes 193 wide.
    ProgressBar1->setGeometry(3, 3, StatusBar1->Panels()->Items(0)->Width() - 7, StatusBar1->Height() - 4);
    ProgressBar1->hide();
    ProgressManager().Initialisize(ProgressBar1, 0, nullptr, 0);
    ProgressManager().SetControls(FStatusBarAdapter.get());
    // 10.
    ApplicationManager().ExcludeApplicationState(asFormShow);
    clientMainTrace(QStringLiteral("Load Background-Pictures..."));
    for (TVirtualStringTree* tv : trees())
        if (tv != TvProtocol)
            tv->SetImages(ImageList16x16());
    SetActions();
    // Among bottom-aligned controls the one with the largest top lies outermost, so this puts the
    // status bar below the protocol panel and its splitter.
    StatusBar1->SetTop(2000);
    UpdateCaption();
    // The pin shows the inverse of the option: checked, the protocol stays where it is.
    actFocuseProtocol->SetChecked(!Options().WantFocusedLastProtcolNode());
    // The slow part of the start waits for this timer, a second later, so the window can appear
    // first. The handler switches the timer off again, so it runs once.
    TimerIniApplication->SetEnabled(true);
    ChangeActiveView(ActiveView);
    Logger().LeaveMethode(trace);
    // 11.
    if (Logger().Active())
        ProtocolManager().SendToMainThread(ptDebug, QStringLiteral("Log-Datei = ") + Logger().FileName());
}

// ---- One-shot initialisation ----

void TfrmKorvantaClientMain::loadExchangeFiles() {
    const TKorvantaClientManager& files = KorvantaClientManager();
    KorvantaInterface().LoadFromFile(files.GetKorvantaInterfaceBinFile());
    // The active flag comes from the file; DoActivate then really starts the interface.
    // FormCloseQuery is the counterpart that switches it off.
    if (KorvantaInterface().Active())
        KorvantaInterface().DoActivate(true);
    KorvantaFormGroupManager().LoadFromFile(files.GetKorvantaFormGroupsBinFile());
    KorvantaFormGroupManager().Initialisize();
    UserFormsControlPanel().LoadFromFile(files.GetUserFormsControlPanelBinFile());
    TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
    catalog.LoadFromFile(files.GetMedicalDataTypeCatalogBinFile());
    // A catalogue without a name or themes, as on a first start, gets the standard name and two
    // themes. Both are tested separately, so a catalogue that has one of them keeps it.
    if (catalog.CatalogName().isEmpty())
        catalog.SetCatalogName(AnsiString("Medizinischer Datentyp-Katalog"));
    if (catalog.MedicalDataTypeThemes()->Count() == 0) {
        for (const char* theme : {"Medikamente", "Abrechnung"})
            catalog.MedicalDataTypeThemes()->Add()->SetThemeName(AnsiString(theme));
    }
    // With validation switched off the diagnosis catalogue is not read at all; the same holds for
    // the billing codes below.
    if (Options().DiagnosenValidieren())
        DiagnosenKatalog().LoadFromFile(files.GetDiagnoseKatalogItemsBinFile());
    if (Options().ZiffernValidieren())
        ZiffernKatalog().LoadFromFile(files.GetZiffernKatalogItemsBinFile());
    // The roster lists were loaded with the other settings files at start.
}

void TfrmKorvantaClientMain::TimerIniApplicationTimer(QObject*) {
    // Switched off before any work, so the handler cannot start again if something below, such as
    // a dialog, handles events while it is open.
    TimerIniApplication->SetEnabled(false);
    CreateTvMiniSpeedButtons();
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.TimerIniApplicationTimer..."));
    try {
        loadExchangeFiles();
        UpdateCaption();
        // The recurring timers start only after loadExchangeFiles has returned, so their handlers
        // find the interface and form data loaded. If loading throws, control goes to the catch
        // block and they stay off.
        TimerSetActions->SetEnabled(true);
        TimerImportKorvantaDocuments->SetInterval(
            ImportKorvantaDocumentsInterval(LocalOptions().TimerImportKorvantaDocumentsInterval()));
        TimerImportKorvantaDocuments->SetEnabled(true);
        // Replaces the 35 seconds the timer was made with by a full minute.
        TimerImportConfirmations->SetInterval(60000);
        TimerImportConfirmations->SetEnabled(true);
        TimerSendDocuments->SetEnabled(true);
        TimerRequestUpdate->SetEnabled(true);
        TimerSave->SetEnabled(true);
        TimerOnlineUpdate->SetEnabled(true);
        // From here on FormCloseQuery lets the window close. The second call below the catch block
        // repeats this for a start that failed earlier, and clearing a cleared state changes
        // nothing.
        ApplicationManager().ExcludeApplicationState(asLoading);
        FillTvPatienten(true);
        FillTvImportierteDokumente();
        FillTvOffeneDokumente();
        FillTvGesichteteDokumente();
        FillTvVersendeteDokumente();
        // The forms panel begins 8 pixels below the search field: with the bounds from
        // createComponents, 16 + 21 + 8 = 45.
        const int pageTop = TvSearchEditPatient->y() + TvSearchEditPatient->height() + 8;
        UserFormsControlPanel().Initialisize(PanelClients, FileRegistry, ActionList1, pageTop,
                                             PanelClients->Height() - TvImportierteDokumente->y() - 16);
        UpdateView(true);
        SetActions();
        // showCallPick stands first and so runs whatever the option says. When it returns true the
        // window stays visible, even if the program is set to hide after its start.
        if (!showCallPick() && LocalOptions().HiddenViewAfterRun())
            Hide();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TfrmKorvantaClient.TimerIniApplicationTimer... ") +
                                               ExceptionMessage(e));
    }
    // Whatever failed, the program runs on: no start may stay in the loading state.
    ApplicationManager().ExcludeApplicationState(asLoading);
    if (ExtendedBar)
        ExtendedBar->FloatExtendedBar();
    CheckFolderMonitoring();
    Logger().LeaveMethode(trace);
}

// ---- Closing ----

void TfrmKorvantaClientMain::FormCloseQuery(QObject*, bool& CanClose) {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.FormCloseQuery..."));
    // While this state is set, loadExchangeFiles may not have read all the files yet, so nothing
    // is closed or saved and the window stays.
    if (ApplicationManager().HasApplicationState({asLoading})) {
        CanClose = false;
        clientMainTrace(QStringLiteral("TfrmKorvantaClient.FormCloseQuery... Applikation befindet sich im "
                                       "Ladezustand und kann nicht beendet werden!"));
        Logger().LeaveMethode(trace);
        return;
    }
    // Nothing below refuses the close any more, so the tray icon and the timers can go for good.
    DeleteTrayIcon(this);
    // Stopped before the store is closed further down, so no timer handler of this window works on
    // a closed store.
    DisableAllTimer();
    // The form windows go before SaveChangedValues, so changes they make to the settings while
    // closing are still written.
    KorvantaFormHelper().CloseAllWindows();
    ApplicationManager().ExcludeApplicationState(asShutDownDeactivateServer);
    ApplicationManager().IncludeApplicationState(asClosing);
    try {
        clientMainTrace(QStringLiteral("Ini-Datei wird gespeichert..."));
        if (FileRegistry) {
            FileRegistry->SaveWindow();
            FileRegistry->WriteBool(QStringLiteral("NewDesign"), false);
            for (TVirtualStringTree* tv : trees()) {
                FileRegistry->SaveVirtualStringTree(tv);
                FileRegistry->SaveVirtualStringTreeFonts(tv);
            }
            FileRegistry->WriteInteger(QStringLiteral("TvProtocol.Height"), PanelProtokoll->Height());
            // Key names written here have to match the ones FormShow reads, or the value falls
            // back to its default at the next start.
            FileRegistry->WriteInteger(QStringLiteral("ProtocolTypes"), ProtocolTypes.load());
            FileRegistry->WriteInteger(QStringLiteral("ActiveView"), ActiveView);
        }
        TFileRegistry::SaveRegistriesList();
    } catch (const std::exception& e) {
        // A failed save of the layout is reported and does not stop the close; the settings and
        // the store below are still saved.
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TfrmKorvanta.FormCloseQuery... ") +
                                                            ExceptionMessage(e));
    }
    // The interface settings are written before DoActivate(false), so a saved file describes the
    // interface as it ran, and the next start can read from it whether to activate it.
    SaveChangedValues();
    KorvantaInterface().DoActivate(false);
    // Written before the store is closed, so the engine's file holds its state from normal
    // running.
    SaveDatabaseEngine();
    CloseDatabaseEngine();
    Logger().LeaveMethode(trace);
    CanClose = true;
}

QString TfrmKorvantaClientMain::protocolFileName() const {
    // A protocol saved before in the same minute keeps its file.
    const QString base =
        QStringLiteral("Protocol_") + Clock().Now().toString(QStringLiteral("yyyy_MM_dd-hh_mm"));
    return ProtocolFolder + u'/' + FreeFileName({ProtocolFolder}, base, QStringLiteral(".txt"), {}, false);
}

void TfrmKorvantaClientMain::FormClose(QObject*, vcl::TCloseAction&) {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.FormClose..."));
    ApplicationManager().IncludeApplicationState(asFormClose);
    // Ends the run that FormCreate reported as its last step; both calls need the same folder.
    RunsManager().Stop(ProtocolFolder);
    Logger().LeaveMethode(trace);
    // Saved this late so that the file also contains what was reported during closing.
    if (Options().WantSaveProtocol())
        ProtocolManager().SaveProtocol(protocolFileName());
}

// The destructor calls this. Setting the pointer to null makes a second call harmless, since
// deleting null does nothing.
void TfrmKorvantaClientMain::FormDestroy(QObject*) {
    clientMainTrace(QStringLiteral("TfrmKorvantaClient.FormDestroy..."));
    ApplicationManager().IncludeApplicationState(asFormDestroy);
    delete FileRegistry;
    FileRegistry = nullptr;
}

// ---- The patient store and the settings files ----

bool TfrmKorvantaClientMain::InitDatabaseEngine() {
    // Loads "DatabaseEngine.Bin", opens the store (word 13 when it cannot), and drops the insurance
    // table while "DeleteTableInsurance.txt" lies in the program folder.
    return DBEngine().OpenAtStart(true);
}

void TfrmKorvantaClientMain::SaveDatabaseEngine() {
    // An unchanged engine is not written, so its file is left alone.
    if (DBEngine().Changed)
        DBEngine().SaveToFile(KorvantaClientManager().GetDatabaseEngineBinFile());
}

void TfrmKorvantaClientMain::CloseDatabaseEngine() {
    // One CloseDatabase need not be enough, so it is repeated while the engine is still active. A
    // false result ends the loop, so an engine that cannot be closed does not hang the program;
    // SetActive(false) then follows in either case.
    while (DBEngine().Active() && DBEngine().CloseDatabase()) {
    }
    DBEngine().SetActive(false);
}

bool TfrmKorvantaClientMain::SaveChangedValues() {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.SaveChangedValues..."));
    // Qt keeps override cursors on a stack, so this call needs exactly one restoreOverrideCursor,
    // at the end of the method.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TKorvantaClientManager& files = KorvantaClientManager();
    // The computer's folder of the settings store may not exist yet.
    TSettingsFile zeitsprung;
    // Without a date jump object the entry stays default-constructed, like the one for missing
    // search options, so the list below always has the same shape.
    if (Zeitsprung) {
        const QString file = files.GetZeitsprungFileName(QStringLiteral("MainForm"));
        zeitsprung = {Zeitsprung->Changed,
                      [this, file] {
                          // The folder is created first, and the file is tried only if that
                          // worked, so a folder that cannot be made counts as a failed save.
                          return CreateFolder(QFileInfo(file).path(), false) && Zeitsprung->SaveToFile(file);
                      },
                      file};
    }
    // The order is the program's: tenants first, the enciphered system settings last.
    const bool result = SaveChangedSettingsFiles(
        {
            SettingsFile(Mandanten(), files.GetMandantenBinFile()),
            SettingsFile(KorvantaInterface(), files.GetKorvantaInterfaceBinFile()),
            SettingsFile(UpdateOptions(), files.GetUpdateOptionsBinFile()),
            SettingsFile(KorvantaFormManager(), files.GetKorvantaFormsBinFile()),
            SettingsFile(UserFormsControlPanel(), files.GetUserFormsControlPanelBinFile()),
            SettingsFile(KorvantaFormGroupManager(), files.GetKorvantaFormGroupsBinFile()),
            SettingsFile(Options(), files.GetOptionsBinFile()),
            SettingsFile(LocalOptions(), files.GetLocalOptionsBinFile()),
            SettingsFile(FuertherVertrag(), files.GetFuertherVertragBinFile()),
            SettingsFile(AddOn(), files.GetAddOnBinFile()),
            SettingsFile(MedicalDataTypeCatalog(), files.GetMedicalDataTypeCatalogBinFile()),
            SettingsFile(DiagnosenKatalog(), files.GetDiagnoseKatalogItemsBinFile()),
            SettingsFile(ZiffernKatalog(), files.GetZiffernKatalogItemsBinFile()),
            SettingsFile(Netzbestandslisten(), files.GetNetzbestandslistenBinFile()),
            SettingsFile(NetzbestandsDifferenzlisten(), files.GetNetzbestandsDifferenzlistenBinFile()),
            SearchOptions ? SettingsFile(*SearchOptions, files.GetSearchOptionsBinFile(QString()))
                          : TSettingsFile{},
            zeitsprung,
            SettingsFile(SystemClas(), files.GetSystemBinFile()),
        },
        QStringLiteral("TfrmKorvantaClient.SaveChangedValues... "));
    QApplication::restoreOverrideCursor();
    Logger().LeaveMethode(trace);
    return result;
}

// Saves the settings while the program goes on running. Unlike closing, it leaves out the window
// layout and the engine's own file, and nothing is shut down.
void TfrmKorvantaClientMain::DoSaveAll() {
    setWindowTitle(QStringLiteral("Korvanta Derudi Client"));
    // The state encloses the save, so the two calls belong together, and anything that needs to be
    // covered by it has to go between them.
    ApplicationManager().IncludeApplicationState(asRunningCriticalProcess);
    SaveChangedValues();
    ApplicationManager().ExcludeApplicationState(asRunningCriticalProcess);
}

void TfrmKorvantaClientMain::OnGetCryptKey(QObject* Sender, AnsiString& Key, TCryptMethode& CryptMethode,
                                           bool& Cancel) {
    // Uses the same free function the destructor installs, so the key does not depend on whether
    // the window exists.
    OnGetSystemCryptKey(Sender, Key, CryptMethode, Cancel);
}

// ---- User-form windows ----

QList<QObject*> TfrmKorvantaClientMain::UserFormWindows() const {
    // Asks TKorvantaFormWindows, as the two lookups below do, so this window keeps no list of open
    // forms that could fall out of step.
    return TKorvantaFormWindows().UserFormWindows();
}

TKorvantaForm* TfrmKorvantaClientMain::FormOfWindow(QObject* Window) const {
    return TKorvantaFormWindows().FormOfWindow(Window);
}

QObject* TfrmKorvantaClientMain::SelectedObject(QObject* Window) const {
    return TKorvantaFormWindows().SelectedObject(Window);
}

void TfrmKorvantaClientMain::CloseWindow(QObject* Window) {
    // A null pointer or an object that is no form gives a null cast and is ignored. Close is used
    // instead of deleting the window, so the form's own close events still run.
    if (auto* form = qobject_cast<TCustomForm*>(Window))
        form->Close();
}

void TfrmKorvantaClientMain::RepaintFormsPanel() {
    // A hidden panel is left alone, since nothing of it would be seen.
    if (UserFormsControlPanel().Visible())
        UserFormsControlPanel().RepaintTvs();
}

// ---- The program ----

int RunKorvantaClient(QApplication& App, const TKorvantaClientRunHooks& Hooks) {
    // Declared outside the inner block because the window's ReleaseMutex callback refers to it; it
    // has to outlive the window and is finalised only after the window is destroyed.
    TClientStartUp startUp;
    startUp.Initialise(App.arguments());
    App.setApplicationDisplayName(ApplicationTitle);
    // When the rule says this instance must not go on, the program returns before any window, tray
    // icon or store exists.
    if (!startUp.ApplySingleInstanceRule())
        return startUp.ExitCode();
    if (Hooks.BeforeMainWindow)
        Hooks.BeforeMainWindow();
    int result = 0;
    {
        TfrmKorvantaClientMain window;
        // The program's main form: closing it from code ("Programm beenden", the restart's close)
        // ends the event loop, as closing it by its frame does; dialogs centre on it.
        Application().SetMainForm(&window);
        window.ReleaseMutex = [&startUp] { return startUp.ReleaseMutex(); };
        // Scripts show their dialogs and pictures through the program's windows; the pictures are
        // loaded while the window is created.
        auto scriptHost = std::make_unique<TGuiScriptHost>();
        // Ownership moves to SetScriptHost below and scriptHost is null afterwards. This reference
        // stays usable until SetScriptHost(nullptr) at the end.
        TGuiScriptHost& host = *scriptHost;
        // The editor options reach the program centre's code editors.
        host.SetScriptEditorSource(&userforms::TSynEditView::OpenEditors);
        SetScriptHost(std::move(scriptHost));
        // Set before Show, so the hook is already there for a call that is imported during the
        // start.
        window.ImportGDTCall = Hooks.ImportGDTCall;
        window.Show();
        // Done after Show because the picture lists are loaded in FormCreate; earlier there would
        // be nothing to hand over.
        for (const int size : {16, 32, 48, 64, 128})
            host.SetApplicationImageList(size, ApplicationImageList(size));
        // Calls from a further instance are accepted only now that the window has been shown. The
        // handler refers to the local window, so it is cleared right after the event loop, before
        // the block destroys the window.
        startUp.SetHandOverHandler([&window](const QString& call) { window.WMCopyData(call); });
        if (Hooks.WhenReady)
            Hooks.WhenReady(window);
        result = App.exec();
        startUp.SetHandOverHandler(nullptr);
        // Releases the script host while the window still exists, since its dialogs and pictures
        // work through the program's windows.
        SetScriptHost(nullptr);
    }
    startUp.Finalise();
    return result;
}

} // namespace korvanta
