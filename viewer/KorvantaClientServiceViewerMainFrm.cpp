/*
 * Runs the viewer's main window from start-up to shutdown and keeps it connected to the service.
 * Start-up goes in stages that share the application's state flags: the constructor builds the
 * components, FormCreate loads options, words, fonts and images, the first FormShow restores the
 * stored layout, and TimerIniApplicationTimer ends the loading state and starts the two recurring
 * timers. Reports and tray messages come in through event, hints through eventFilter.
 * FormCloseQuery saves layout and options, and the destructor writes the log out. The free
 * functions at the end set up the application, run the window and undo the set-up.
 */
#include "KorvantaClientServiceViewerMainFrm.h"

#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "ApplicationHooks.h"
#include "CreateImageLists.h"
#include "FileIconList.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FolderLayout.h"
#include "ImageListIndexes.h"
#include "KeyboardManager.h"
#include "KorvantaClientUtils.h"
#include "LanguageManager.h"
#include "OptionsSVUtils.h"
#include "PaintBoxItems.h"
#include "ProgramImageList.h"
#include "QtTranslations.h"
#include "RunsManager.h"
#include "ServiceConnectorUtils.h"
#include "ServiceViewerAuth.h"
#include "ServicesUtils.h"
#include "TVJobs.h"
#include "ThemeHelper.h"
#include "ToolBarManagerUtils.h"
#include "ViewSVUtils.h"
#include "WindowsManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/ImageList.h"
#include "forms/Application.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ProcessUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "os/TrayIcon.h"
#include "sound/DesktopSounds.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/WMisc.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CoolBar.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"
#include "widgets/TabSheet.h"
#include "widgets/ToolBar.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>

#include <cstdlib>

namespace korvanta {

namespace {

// The first window, when the settings store holds no position.
constexpr int ViewerFirstWidth = 713;
constexpr int ViewerFirstHeight = 558;
const QVector<int> ViewerProtocolColumns{130, 110, 200};

void viewerTrace(const QString& Text) {
    Logger().Write(Text);
}

} // namespace

// Builds the components first and assigns the form's handlers last, so a handler finds the panels,
// trees and timers in place. The constructor calls none of the four handlers itself. ProgramFolder
// gets its default here and may still be replaced by the creator of the window.
TfrmKorvantaDorqServiceViewerMain::TfrmKorvantaDorqServiceViewerMain(ComponentCore* Owner) : TForm(Owner) {
    setObjectName(QStringLiteral("frmKorvantaDorqServiceViewerMain"));
    SetName(QStringLiteral("frmKorvantaDorqServiceViewerMain"));
    setWindowTitle(QStringLiteral("Korvanta Dorq-Service-Viewer"));
    // A provisional size: FormShow sets 713 x 558 when the store holds no window position.
    SetClientWidth(886);
    SetClientHeight(513);
    Font()->SetName(QStringLiteral("MS Sans Serif"));
    Font()->SetSize(8);
    ProgramFolder = GetProgramFolder();
    ProgramFile = QCoreApplication::applicationFilePath();
    // Kept as a replaceable function and asked at the moment of hiding, so the answer is the one
    // that holds then, not the one at start-up.
    HasNotificationArea = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    createComponents();
    OnCreate = [this](QObject* Sender) { FormCreate(Sender); };
    OnShow = [this](QObject* Sender) { FormShow(Sender); };
    OnCloseQuery = [this](QObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
    OnClose = [this](QObject* Sender, vcl::TCloseAction& Action) { FormClose(Sender, Action); };
}

// FormDestroy is called directly because no handler is assigned for it. The event filter is taken
// off only if FormCreate got as far as installing it.
TfrmKorvantaDorqServiceViewerMain::~TfrmKorvantaDorqServiceViewerMain() {
    FormDestroy(this);
    if (FAppHooksInstalled)
        qApp->removeEventFilter(this);
}

// Makes a timer that stays off until someone enables it. Handler is a member function of this
// window, called through the captured this; the timer has the window as its owner.
TTimer*
TfrmKorvantaDorqServiceViewerMain::createTimer(const QString& Name, int Interval,
                                               void (TfrmKorvantaDorqServiceViewerMain::*Handler)(QObject*)) {
    auto* timer = new TTimer(this);
    timer->SetName(Name);
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->SetOnTimer([this, Handler](QObject* Sender) { (this->*Handler)(Sender); });
    return timer;
}

// Builds one protocol list with the columns Typ, Datum and Text and fits it to its tab sheet. The
// sheet must exist already, since the tree is created inside its client widget.
TVirtualStringTree* TfrmKorvantaDorqServiceViewerMain::createProtocolTree(TTabSheet* Sheet,
                                                                          const QString& Name) {
    TVirtualStringTree* tv = CreateTv(this, Name, &Sheet->ClientWidget(), nullptr);
    tv->SetPaintOptions(tv->PaintOptions() &
                        ~(vt::TVTPaintOption::toShowHorzGridLines | vt::TVTPaintOption::toShowVertGridLines));
    tv->Header()->SetOptions(tv->Header()->Options() | vt::TVTHeaderOption::hoDblClickResize);
    TVirtualTreeColumns& columns = *tv->Header()->Columns();
    for (const auto& [text, width] : {std::pair{"Typ", 80}, {"Datum", 130}, {"Text", 647}}) {
        TVirtualTreeColumn* column = columns.Add();
        column->SetText(QString::fromUtf8(text));
        column->SetWidth(width);
    }
    // Column 2 is Text, the third one added above, so it takes up the spare width while Typ and
    // Datum keep theirs. The index is set after the columns exist and before hoAutoResize is
    // switched on; its 647 is therefore just a starting width.
    tv->Header()->SetAutoSizeIndex(2);
    tv->Header()->SetOptions(tv->Header()->Options() | vt::TVTHeaderOption::hoAutoResize);
    // The tree is placed by hand to cover the sheet's client area whenever the sheet changes size.
    // This takes the sheet's OnResize handler; assigning another one later would leave the tree at
    // its old size.
    Sheet->OnResize = [tv, Sheet](QObject*) {
        tv->setGeometry(0, 0, Sheet->ClientWidth(), Sheet->ClientHeight());
    };
    wireProtocolTree(tv);
    return tv;
}

// Creates the controls from the outside in, because a parent has to exist before its children:
// PanelBase holds MainPanel, which holds PanelProtokoll with the caption strip and the page
// control. The sheets follow the page control, and the two trees follow the sheets.
void TfrmKorvantaDorqServiceViewerMain::createComponents() {
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName(QStringLiteral("StatusBar1"));
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(vcl::TAlign::alBottom);
    using vcl::TAlignment;
    // The order of these five panels is fixed by index elsewhere: 0 shows the allocation counter
    // and 1 the memory use (UpdateStatusBar), 2 the version and 3 the file date
    // (ShowTitleAndVersion), 4 the hints (ShowApplicationHint). A panel inserted in between would
    // shift all the texts after it.
    for (const auto& [width, alignment] : {std::pair{50, TAlignment::taRightJustify},
                                           {60, TAlignment::taRightJustify},
                                           {50, TAlignment::taCenter},
                                           {70, TAlignment::taCenter},
                                           {2000, TAlignment::taLeftJustify}}) {
        TStatusPanel* panel = StatusBar1->Panels()->Add();
        panel->SetWidth(width);
        panel->SetAlignment(alignment);
    }
    StatusBar1->OnMouseDown = [this](QObject* Sender, vcl::TMouseButton, vcl::TShiftState, int, int) {
        StatusBar1MouseDown(Sender);
    };

    PanelBase = new TPanel(this);
    PanelBase->SetName(QStringLiteral("PanelBase"));
    PanelBase->SetParent(this);
    PanelBase->SetAlign(vcl::TAlign::alClient);
    PanelBase->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelBase->SetText(QString());
    // Stays hidden through the loading phase; TimerIniApplicationTimer shows it, with everything
    // inside it.
    PanelBase->SetVisible(false);

    MainPanel = new TPanel(this);
    MainPanel->SetName(QStringLiteral("MainPanel"));
    MainPanel->SetParent(PanelBase);
    MainPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    MainPanel->SetText(QString());
    // Tied to all four sides, so the margin of 10 that SetBounds gives it in FormShow and
    // TimerIniApplicationTimer is kept when PanelBase changes size.
    MainPanel->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                          vcl::TAnchorKind::akBottom);

    PanelProtokoll = new TPanel(this);
    PanelProtokoll->SetName(QStringLiteral("PanelProtokoll"));
    PanelProtokoll->SetParent(MainPanel);
    PanelProtokoll->SetAlign(vcl::TAlign::alClient);
    PanelProtokoll->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelProtokoll->SetText(QString());

    PanelProtocol = new TPanel(this);
    PanelProtocol->SetName(QStringLiteral("PanelProtocol"));
    PanelProtocol->SetParent(PanelProtokoll);
    PanelProtocol->SetAlign(vcl::TAlign::alTop);
    PanelProtocol->SetHeight(18);
    PanelProtocol->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelProtocol->SetText(QString());
    LabelProtokoll = new TLabel(this);
    LabelProtokoll->SetName(QStringLiteral("LabelProtokoll"));
    LabelProtokoll->SetParent(PanelProtocol);
    LabelProtokoll->SetLeft(4);
    LabelProtokoll->SetTop(2);
    LabelProtokoll->SetText(QStringLiteral("Protokoll"));
    LabelProtokoll->Font()->SetStyle(vcl::TFontStyles(vcl::TFontStyle::fsBold));

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(PanelProtokoll);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    // Adds a page to PageControl1; the pages appear in the order of the calls below.
    const auto sheet = [this](const char* Name, const char* Caption) {
        auto* tab = new TTabSheet(this);
        tab->SetName(QLatin1String(Name));
        tab->SetPageControl(PageControl1);
        tab->SetText(QString::fromUtf8(Caption));
        return tab;
    };
    TabSheet1 = sheet("TabSheet1", "Dienst");
    TabSheet2 = sheet("TabSheet2", "Lokal");
    TabSheetEigenschaften = sheet("TabSheetEigenschaften", "Eigenschaften");
    TvProtocolService = createProtocolTree(TabSheet1, QStringLiteral("TvProtocolService"));
    TvProtocol = createProtocolTree(TabSheet2, QStringLiteral("TvProtocol"));

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->OnPopup = [this](QObject* Sender) { PopupMenu1Popup(Sender); };
    PopupMenuTaskbar = new TPopupMenu(this);
    PopupMenuTaskbar->SetName(QStringLiteral("PopupMenuTaskbar"));
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));

    using W = TfrmKorvantaDorqServiceViewerMain;
    TimerIniApplication =
        createTimer(QStringLiteral("TimerIniApplication"), 3000, &W::TimerIniApplicationTimer);
    // This timer and the next one are enabled by TimerIniApplicationTimer, not by FormShow, so
    // neither updates nor connection attempts happen during the first three seconds.
    TimerSetActions = createTimer(QStringLiteral("TimerSetActions"), 10000, &W::TimerSetActionsTimer);
    TimerConnectToKorvantaClient = createTimer(QStringLiteral("TimerConnectToKorvantaClient"), 2000,
                                               &W::TimerConnectToKorvantaClientTimer);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetVisible(false);
}

// ---- Creation ----

void TfrmKorvantaDorqServiceViewerMain::FormCreate(QObject*) {
    // 1.
    ApplicationStartTime = ToDateTime(Clock().Now());
    // The two flags end at different times: asFormCreate is cleared at the end of FormCreate,
    // asLoading not before TimerIniApplicationTimer. Until then FormCloseQuery refuses to close
    // the window.
    ApplicationManager().SetApplicationStates(ApplicationStateBit(asLoading) |
                                              ApplicationStateBit(asFormCreate));
    // 2.
    FVersionText = GetFileVersionStr(ProgramFile, true);
    ApplicationVersion = FVersionText;
    // 3.
    ApplicationTitle = QStringLiteral("Korvanta Client-Dienst");
    ApplicationCaption = ApplicationTitle;
    ApplicationSubFolder = QStringLiteral("/Korvanta Client-Dienst");
    // 4. A missing file shows the date of the value 0.
    FFileDate = GetFileAgeDateTime(ProgramFile);
    ApplicationFileDate = FFileDate;
    // 6.
    InitSpecialFolders();
    // Buffered, written when the status bar is clicked and at the end.
    Logger().LogFileMode = LogFileModeStringList;
    Logger().CheckActive(ProgramFolder + QStringLiteral("/KorvantaClientServiceViewer.log"), QString());
    Logger().WriteEmptyRow();
    Logger().Write(QString(75, QLatin1Char('-')));
    Logger().Write(QStringLiteral("Start Korvanta Client-Service-Viewer..."));
    const int trace = Logger().EnterMethode(QStringLiteral("FormCreate..."));
    // 7. And what the client wires as well: the keyboard's table, the painted bar, the tree dialogs.
    WireApplicationHooks();
    // 8.
    QString folderError;
    // A folder that cannot be made is reported to the user, but start-up goes on with the next
    // step.
    if (!CheckFolder(&folderError, ProgramFolder))
        ShellManager().ShowMessage(QStringLiteral("Fehler bei der Erstellung eines Datei-Ordners... ") +
                                   folderError);
    // 9. A list without words ends the program (LoadLanguage).
    viewerTrace(QStringLiteral("Sprachentreiber werden geladen..."));
    LoadWordLists(this, MyAppSystemFolder + QStringLiteral("/Languages"));
    // 10. Nothing: the program's number formats are fixed German ones, never the process locale's.
    // 11. A missing or unreadable file leaves the defaults.
    viewerTrace(QStringLiteral("System-Optionen werden geladen..."));
    OptionsSV().LoadFromFile(KorvantaClientManager().GetOptionsSVBinFile());
    // 12.
    viewerTrace(QStringLiteral("Schriftarten werden geladen..."));
    LoadApplicationFonts(ApplicationFontsFileName());
    // 13.
    viewerTrace(QStringLiteral("Sprachinhalte werden übersetzt..."));
    // Translation needs the word lists loaded in step 9, so it must stay behind them; the captions
    // of the actions are localised right after the global words.
    LanguageManager().TranslateGlobalWords();
    ActionManager().LocalisizeCaptions();
    // 14.
    viewerTrace(QStringLiteral("Imagelisten werden geladen..."));
    CreateOstvaleImageLists(this);
    // The tool bar manager is handed the lists for 16, 32 and 48 pixels, so they must have been
    // created by the call before.
    ToolBarManager().SetPngImageLists(ApplicationImageList(16), ApplicationImageList(32),
                                      ApplicationImageList(48));
    // 15.
    ViewManagerSV().LoadShortCutItems();
    ViewManagerSV().LoadActionItems();
    ViewManagerSV().LoadMainMenuItems();
    ViewManagerSV().LoadToolBarItems();
    // 16. Hints of the whole application pass the window first; the keys go to the keyboard's table.
    qApp->installEventFilter(this);
    // Tells the destructor that there is a filter to remove. A window destroyed without having run
    // FormCreate leaves the application object alone.
    FAppHooksInstalled = true;
    // 17.
    ExtraMenuItemsManager().CreateActions(this, ActionList1);
    // 18. The service's state fills the properties page; its key lies in the service's data tree
    // beside the viewer.
    ServiceConnector().OnGetServiceProperties = [this](TServiceConnector* Sender,
                                                       TTransferClientServiceProperties* Properties) {
        OnGetServiceProperties(Sender, Properties);
    };
    ServiceConnector().SetKeyFile(ServiceViewerKeyFileFor(ProgramFolder));
    // Every report comes to the window (message 2024), which shows it in its list.
    ProtocolManager().SetMainFormReceiver(this);
    // 19.
    for (TVirtualStringTree* tv : {TvProtocolService, TvProtocol}) {
        // Both lists share the same callback, so activity in either one can refresh the state of
        // the window's actions through SetActions.
        TVGlobalEventHandler().SetDefaultEvents(
            tv, [this] { SetActions(); }, nullptr, true, true, true, true, true, true, true, true, true, true,
            true, true, true, nullptr);
    }
    // 20.
    RunsManager().Run(ProtocolFolder, AnsiString("KorvantaClientServiceViewer"));
    // 21.
    ServicesManager().ReadLocalServices();
    // 22.
    ApplicationManager().ExcludeApplicationState(asFormCreate);
    // The window icon is set before the tray icon is added, because windowIcon() is what the tray
    // icon is given on the next line.
    setWindowIcon(ServiceViewerIcon());
    // Messages of this icon reach the window as WM_TRAYICON and are passed on by event;
    // FormCloseQuery takes the icon away again.
    AddTrayIcon(this, WM_TRAYICON, windowIcon(), QStringLiteral("Korvanta Client"));
    Logger().LeaveMethode(trace);
}

// ---- First show ----

QString TfrmKorvantaDorqServiceViewerMain::registryFolder() const {
    // The program folder's own store when it can be written (a portable copy, a build tree); an
    // installed viewer keeps it in its data tree.
    const QFileInfo program(ProgramFolder);
    if (program.isDir() && program.isWritable())
        return ProgramFolder + QStringLiteral("/Registry");
    return MyAppFolder + QStringLiteral("/Registry");
}

// Does its work on the first show and returns at once on later ones, for instance when the window
// comes back after Hide. A second run would create the actions, menus, bars and the FileRegistry
// object again.
void TfrmKorvantaDorqServiceViewerMain::FormShow(QObject*) {
    ++FormShowCounter;
    if (FormShowCounter > 1)
        return;
    // 1.
    const int trace = Logger().EnterMethode(QStringLiteral("FormShow..."));
    ApplicationManager().IncludeApplicationState(asFormShow);
    // A failure in here is reported and the method goes on behind the catch, so the first timer is
    // still started and the loading state can end. What the skipped steps would have created may
    // then be missing, which is why actFocuseProtocol is tested below and FileRegistry in
    // FormCloseQuery.
    try {
        // 2.
        ThemeHelper().Initialisize();
        // Must come before the stored settings are read: actShowMainMenu and actShowToolBar are
        // used there without a test for null.
        CreateActions();
        AssignPopupMenus();
        CreateToolBarPopupMenu();
        CreateTaskbarMenu();
        // Sets up CoolBar, which the next line and CreatePaintBoxBar further down rely on.
        ToolBarManager().CreateCoolbar(this, CoolBar);
        CoolBar->SetColor(clWhite);
        // 3.
        RegistryFolder = registryFolder();
        // The folder is made before the FileRegistry object below is constructed.
        CreateFolder(RegistryFolder, false);
        viewerTrace(QStringLiteral("Ini-Datei wird geladen..."));
        FileRegistry = new TFileRegistry(this, true, true, QString(), 4);
        if (!FileRegistry->WindowPosExist()) {
            // Centres the first window on the usable part of its screen. With an area of 1920 x
            // 1040 at 0,0 the left edge is (1920 - 713) / 2 = 603 and the top (1040 - 558) / 2 =
            // 241. Adding area.left() and area.top() keeps this right on a second screen or beside
            // a task bar. Without a screen just the size is set.
            SetWidth(ViewerFirstWidth);
            SetHeight(ViewerFirstHeight);
            if (const QScreen* screen = this->screen()) {
                const QRect area = screen->availableGeometry();
                SetLeft(area.left() + (area.width() - ViewerFirstWidth) / 2);
                SetTop(area.top() + (area.height() - ViewerFirstHeight) / 2);
            }
        }
        for (TVirtualStringTree* tv : {TvProtocol, TvProtocolService}) {
            FileRegistry->LoadVirtualStringTree(tv, ViewerProtocolColumns);
            FileRegistry->LoadVirtualStringTreeFonts(tv);
            // Done after loading, so the lists start without a sort column whatever the stored
            // settings brought back.
            tv->Header()->SetSortColumn(NoColumn);
        }
        ToolBarSymboleAnzeigen = FileRegistry->ReadBool(QStringLiteral("ToolBarSymboleAnzeigen"), true);
        ToolBarCaptionsAnzeigen = FileRegistry->ReadBool(QStringLiteral("ToolBarCaptionsAnzeigen"), true);
        PanelProtokoll->SetHeight(FileRegistry->ReadInteger(QStringLiteral("PanelProtokoll.Height"), 141));
        actShowMainMenu->SetChecked(FileRegistry->ReadBool(QStringLiteral("actShowMainMenu.Checked"), true));
        actShowToolBar->SetChecked(FileRegistry->ReadBool(QStringLiteral("actShowToolBar.Checked"), true));
        // Keeps the low 16 bits of the stored number, so a value of 0x1000F becomes 0x000F. When
        // nothing is stored, the current set is the default and stays as it is. FormCloseQuery
        // applies the same mask when writing.
        ProtocolTypes = TProtocolTypes(
            FileRegistry->ReadInteger(QStringLiteral("ProtocolTypes"), ProtocolTypes.load()) & 0xFFFF);
        // Has to be set before CreatePaintBoxBar below, which receives it.
        ToolBarSymbolgroesse = 16;
        // 4.
        viewerTrace(QStringLiteral("Hauptmenü wird initialisiert..."));
        CreateMainMenu();
        // The bar and the two menu items are tested because they need not exist; those present are
        // brought into line with the restored state of the actions.
        if (MainMenuToolBar)
            MainMenuToolBar->SetVisible(actShowMainMenu->Checked());
        if (GlobalMenuItemShowMainMenu)
            GlobalMenuItemShowMainMenu->SetChecked(actShowMainMenu->Checked());
        if (GlobalMenuItemShowToolBar)
            GlobalMenuItemShowToolBar->SetChecked(actShowToolBar->Checked());
        // 5.
        viewerTrace(QStringLiteral("ToolBar wird initialisiert..."));
        ToolBarManager().CreatePaintBoxBar(this, CoolBar, nullptr, 54, false, ToolBarSymbolgroesse);
        SetToolBarVisible(actShowToolBar->Checked());
        // 6.
        StatusBar1->Font()->SetName(ApplicationFonts().TvRowFont()->FontName().toQString());
        StatusBar1->Font()->SetSize(ApplicationFonts().TvRowFont()->Size());
        PageControl1->SetActivePage(TabSheet1);
        CreatePropertiesPage();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("FormShow... ") + ExceptionMessage(e));
    }
    ApplicationManager().ExcludeApplicationState(asFormShow);
    // 7.
    viewerTrace(QStringLiteral("Load Background-Pictures..."));
    for (TVirtualStringTree* tv : {TvProtocol, TvProtocolService}) {
        tv->SetImages(ImageList16x16());
        LoadTvBackground(tv, QStringLiteral("TvDefault"), OptionsSV().ShowTvBackgroundPictures() + 1);
    }
    // 8.
    viewerTrace(QStringLiteral("SetActions..."));
    SetActions();
    // 9.
    MainPanel->SetBounds(10, 10, std::max(0, PanelBase->Width() - 20), std::max(0, PanelBase->Height() - 20));
    // 10.
    if (actFocuseProtocol)
        actFocuseProtocol->SetChecked(!OptionsSV().WantFocusedLastProtcolNode());
    // 11.
    ShowTitleAndVersion();
    // Starts the last stage of start-up: three seconds from here TimerIniApplicationTimer shows
    // the content and clears asLoading.
    TimerIniApplication->SetEnabled(true);
    Logger().LeaveMethode(trace);
    CreateProtocolButtons();
}

// Fills panels 2 and 3 from the version and file date that FormCreate read, so it is of use only
// after that. It is called from FormShow and again when loading ends.
void TfrmKorvantaDorqServiceViewerMain::ShowTitleAndVersion() {
    setWindowTitle(QLatin1String(ViewerWindowCaption));
    StatusBar1->Panels()->Items(2)->SetText(FVersionText);
    StatusBar1->Panels()->Items(3)->SetText(FormatDateTime(FormatSettings().ShortDateFormat, FFileDate));
}

// ---- Timers ----

void TfrmKorvantaDorqServiceViewerMain::hideToNotificationArea() {
    // An empty HasNotificationArea counts as no notification area, so the window then stays
    // visible too.
    if (HasNotificationArea && HasNotificationArea()) {
        Hide();
        return;
    }
    // Without a notification area nothing could bring the window back.
    if (!FNoNotificationAreaReported) {
        // The flag is set before the report goes out and is not cleared here, so the warning
        // appears once however often hiding is asked for.
        FNoNotificationAreaReported = true;
        ProtocolManager().SendToMainThread(
            ptWarning, QStringLiteral("Kein Infobereich vorhanden: das Fenster bleibt sichtbar"));
    }
}

// Ends the loading phase. It turns itself off first, because the timer would otherwise fire again
// every three seconds and repeat the whole step.
void TfrmKorvantaDorqServiceViewerMain::TimerIniApplicationTimer(QObject*) {
    TimerIniApplication->SetEnabled(false);
    const int trace = Logger().EnterMethode(QStringLiteral("TimerIniApplicationTimer..."));
    PanelBase->SetVisible(true);
    // PanelBase less a margin of 10 on every side: 700 x 400 gives 680 x 380. A panel narrower
    // than 20, say 15, would give -5, which std::max raises to 0.
    MainPanel->SetBounds(10, 10, std::max(0, PanelBase->Width() - 20), std::max(0, PanelBase->Height() - 20));
    ShowTitleAndVersion();
    // The address and port are set before the connection timer is enabled, and that timer sets
    // them again before each attempt.
    ServiceConnector().SetIP(OptionsSV().IP());
    ServiceConnector().SetPort(OptionsSV().Port());
    TimerSetActions->SetEnabled(true);
    TimerConnectToKorvantaClient->SetEnabled(true);
    // From here on FormCloseQuery lets the window close. SetActions follows the change of state,
    // so the actions are worked out for a loaded program.
    ApplicationManager().ExcludeApplicationState(asLoading);
    SetActions();
    // Hiding comes last, once the content is in place and the window can be closed again.
    if (OptionsSV().HiddenViewAfterRun())
        hideToNotificationArea();
    Logger().LeaveMethode(trace);
}

void TfrmKorvantaDorqServiceViewerMain::TimerSetActionsTimer(QObject*) {
    // Off while the work runs, so a slow pass cannot be overlapped by the next tick. It is enabled
    // again behind the catch: a reported exception therefore does not end the periodic refresh.
    TimerSetActions->SetEnabled(false);
    try {
        SetActions();
        UpdateStatusBar();
        ServicesManager().ReadLocalServices();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TimerSetActionsTimer... ") + ExceptionMessage(e));
    }
    TimerSetActions->SetEnabled(true);
}

// Makes the first connection and every later one: the timer is left running, so a lost connection
// is tried again at the next tick, two seconds apart. While the connector is active a tick does
// nothing.
void TfrmKorvantaDorqServiceViewerMain::TimerConnectToKorvantaClientTimer(QObject*) {
    try {
        TServiceConnector& connector = ServiceConnector();
        if (connector.Active())
            return;
        // Read from the options at each attempt, so a changed address or port is used without
        // restarting the viewer.
        connector.SetIP(OptionsSV().IP());
        connector.SetPort(OptionsSV().Port());
        connector.SetActive(true);
    } catch (const std::exception& e) {
        // A failed attempt is reported as a warning, not as an exception, and the next tick simply
        // tries again.
        ProtocolManager().SendToMainThread(ptWarning,
                                           QStringLiteral("Verbindungsfehler: ") + ExceptionMessage(e));
    }
}

// Refreshes the two figures on the left of the status bar; it is called by TimerSetActionsTimer.
// Once a shutdown is wanted it leaves them as they are.
void TfrmKorvantaDorqServiceViewerMain::UpdateStatusBar() {
    if (ApplicationManager().WantShutDown())
        return;
    try {
        // The trailing space keeps the digits off the panel's right edge, since panels 0 and 1 are
        // right-justified: 1234 is shown as "1234 ".
        StatusBar1->Panels()->Items(0)->SetText(QString::number(SpeicherManager().GlobalAllocCounter.load()) +
                                                QLatin1Char(' '));
        StatusBar1->Panels()->Items(1)->SetText(FormatFileSize(false, 0, GetProcessMemoryUsage()) +
                                                QLatin1Char(' '));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("UpdateStatusBar... ") + ExceptionMessage(e));
    }
}

void TfrmKorvantaDorqServiceViewerMain::ShowApplicationHint(const QString& Hint) {
    // The long part of a hint "short|long"; a hint without "|" is both.
    const int bar = Hint.indexOf(u'|');
    // For "Save|Saves the file" the bar is at index 4 and Mid from 5 gives "Saves the file". A
    // hint without a bar gives -1 and is shown whole; an empty hint, or one that ends in the bar,
    // clears the panel.
    StatusBar1->Panels()->Items(4)->SetText(bar < 0 ? Hint : Hint.mid(bar + 1));
}

// The casts rely on the event type tested just before them, so these two types must be sent with
// exactly these event classes. A handled message returns true and does not reach TForm.
bool TfrmKorvantaDorqServiceViewerMain::event(QEvent* Event) {
    // The window's messages: a report (2024) and the notification-area icon (2324). The socket's
    // events (9054) go to its manager directly.
    if (Event->type() == EventType(WM_PROTOCOL)) {
        AddProtocolEntry(static_cast<TProtocolEvent*>(Event)->TakeReport());
        return true;
    }
    if (Event->type() == EventType(WM_TRAYICON)) {
        TrayIconMessage(static_cast<TWindowMessageEvent*>(Event)->LParam);
        return true;
    }
    return TForm::event(Event);
}

// Installed on the application object, so it sees the events of the program's other widgets as
// well, not just the window's own. That makes it a busy path: anything added here should be as
// cheap as the type test.
bool TfrmKorvantaDorqServiceViewerMain::eventFilter(QObject* Watched, QEvent* Event) {
    // The keys of the application (Ctrl+Tab, Tab in a tree's editor, Ctrl+Shift+Alt+K/L/N) are the
    // keyboard manager's table; here only the hints.
    if (Event->type() == QEvent::StatusTip)
        ShowApplicationHint(static_cast<QStatusTipEvent*>(Event)->tip());
    // The base class decides what is returned, so reading a hint does not swallow the event and
    // the widget it was meant for still gets it.
    return TForm::eventFilter(Watched, Event);
}

// A click writes the buffered log to its file at once, without waiting for the end of the program.
void TfrmKorvantaDorqServiceViewerMain::StatusBar1MouseDown(QObject*) {
    if (Logger().Active())
        Logger().SaveToFile();
}

// ---- Closing ----

void TfrmKorvantaDorqServiceViewerMain::FormCloseQuery(QObject*, bool& CanClose) {
    const int trace = Logger().EnterMethode(QStringLiteral("FormCloseQuery..."));
    // 1.
    if (ApplicationManager().HasApplicationState({asLoading})) {
        // The early exit lies before any change: the tray icon, the state flags and the stored
        // settings are untouched, and the user can close again once loading is over.
        CanClose = false;
        viewerTrace(
            QStringLiteral("FormCloseQuery... Applikation befindet sich im Ladezustand und kann nicht "
                           "beendet werden!"));
        Logger().LeaveMethode(trace);
        return;
    }
    // 2.
    DeleteTrayIcon(this);
    // Set before the saving starts, so code reached from there can tell that the program is
    // closing.
    ApplicationManager().IncludeApplicationState(asClosing);
    viewerTrace(QStringLiteral("Ini-Datei wird gespeichert..."));
    // 3.
    try {
        // Null when FormShow failed before creating it; nothing is written then. When it exists,
        // CreateActions has already finished, so the actions read below exist as well.
        if (FileRegistry) {
            FileRegistry->SaveWindow();
            for (TVirtualStringTree* tv : {TvProtocol, TvProtocolService}) {
                FileRegistry->SaveVirtualStringTree(tv);
                FileRegistry->SaveVirtualStringTreeFonts(tv);
            }
            FileRegistry->WriteBool(QStringLiteral("ToolBarSymboleAnzeigen"), ToolBarSymboleAnzeigen);
            FileRegistry->WriteBool(QStringLiteral("ToolBarCaptionsAnzeigen"), ToolBarCaptionsAnzeigen);
            FileRegistry->WriteInteger(QStringLiteral("ToolBarSymbolgroesse"), ToolBarSymbolgroesse);
            FileRegistry->WriteBool(QStringLiteral("actShowMainMenu.Checked"), actShowMainMenu->Checked());
            FileRegistry->WriteBool(QStringLiteral("actShowToolBar.Checked"), actShowToolBar->Checked());
            FileRegistry->WriteInteger(QStringLiteral("PanelProtokoll.Height"), PanelProtokoll->Height());
            FileRegistry->WriteInteger(QStringLiteral("ProtocolTypes"), ProtocolTypes.load() & 0xFFFF);
        }
        // Outside the test on purpose of order: the values are first put into FileRegistry above
        // and the list of registries is saved after that.
        TFileRegistry::SaveRegistriesList();
    } catch (const std::exception& e) {
        // Trouble with saving is reported but does not hold the window open; CanClose still
        // becomes true at the end.
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("FormCloseQuery... ") + ExceptionMessage(e));
    }
    // 4.
    SaveChangedValues();
    Logger().LeaveMethode(trace);
    // 5.
    CanClose = true;
}

// Writes the options when they were changed and skips the file otherwise. The override cursors
// form a stack in Qt, so the one set here must be taken off again on both paths; the catch in
// between makes sure the restore is reached after an error too.
void TfrmKorvantaDorqServiceViewerMain::SaveChangedValues() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // SaveToFile tells of failure by returning false. That is turned into an exception naming
        // the file, so both kinds of failure end in the one report below.
        if (OptionsSV().Changed && !OptionsSV().SaveToFile(KorvantaClientManager().GetOptionsSVBinFile()))
            throw Exception(KorvantaClientManager().GetOptionsSVBinFile() +
                            QStringLiteral(" kann nicht gespeichert werden"));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("SaveChangedValues... ") + ExceptionMessage(e));
    }
    QApplication::restoreOverrideCursor();
}

// Runs after FormCloseQuery has agreed. RunKorvantaClientServiceViewer wraps this handler to end
// the event loop as well.
void TfrmKorvantaDorqServiceViewerMain::FormClose(QObject*, vcl::TCloseAction&) {
    const int trace = Logger().EnterMethode(QStringLiteral("FormClose..."));
    ApplicationManager().IncludeApplicationState(asFormClose);
    // The counterpart of RunsManager().Run in FormCreate; both must name the same ProtocolFolder.
    RunsManager().Stop(ProtocolFolder);
    Logger().LeaveMethode(trace);
}

// Called from the destructor. The method's own entry and exit are logged before the log is
// finished and written, so they still get into the file.
void TfrmKorvantaDorqServiceViewerMain::FormDestroy(QObject*) {
    const int trace = Logger().EnterMethode(QStringLiteral("FormDestroy..."));
    Logger().LeaveMethode(trace);
    if (Logger().Active()) {
        Logger().Done();
        Logger().SaveToFile();
    }
    ApplicationManager().IncludeApplicationState(asFormDestroy);
    // Deleted here while the window is still whole, although it was created with the window as
    // owner. Setting the pointer to null makes a repeated call harmless.
    delete FileRegistry;
    FileRegistry = nullptr;
}

// ---- The program ----

void StartKorvantaClientServiceViewer(QApplication& App) {
    // Without these the tray menu, the taskbar menu and the lists' context menu never show, and no
    // action answers its key.
    InstallMenuViews();
    // Part of the set-up that belongs before the window is created;
    // StopKorvantaClientServiceViewer takes it back.
    InstallActionViews();
    // The main window's hints stay 15 s; the system sounds are the desktop's.
    Application().SetHintHidePause(ViewerHintHidePause);
    InstallDesktopSounds();
    // Qt's own buttons and edit menus in German; the program's notes as message boxes, not only in
    // the journal.
    InstallQtGermanTranslations(App);
    InstallShellMessageBoxes();
    InstallProgramIconTheme();
    // The same caption as in ShowTitleAndVersion, so the window's title and the application's
    // display name agree.
    App.setApplicationDisplayName(QLatin1String(ViewerWindowCaption));
    // Hiding to the notification area keeps the program; only the window's close ends it.
    App.setQuitOnLastWindowClosed(false);
}

// Undoes StartKorvantaClientServiceViewer and is meant to follow RunKorvantaClientServiceViewer,
// when the window is gone. It matters where the same QApplication lives on: the replaced parts are
// global and would stay in force.
void StopKorvantaClientServiceViewer(QApplication& App) {
    Application().SetHintHidePause(-1);
    RemoveDesktopSounds();
    RemoveShellMessageBoxes();
    RemoveQtGermanTranslations(App);
    RemoveProgramIconTheme();
    RemoveActionViews();
    SetPopupMenuPresenter(nullptr);
    // Back to Qt's own default, under which closing the last window ends the program.
    App.setQuitOnLastWindowClosed(true);
}

// Creates the window, runs the event loop and returns its exit code. Start and Stop are not called
// here; that is left to the caller.
int RunKorvantaClientServiceViewer(QApplication& App, const TKorvantaClientServiceViewerRunHooks& Hooks) {
    int result = 0;
    {
        // Lives in an inner block, so its destructor, with the final writing of the log, runs as
        // soon as the loop has ended and while App still exists.
        TfrmKorvantaDorqServiceViewerMain window;
        // Replaced before Show, so the log, the key file and the registry folder, which are
        // derived from it later, follow the given folder. An empty value keeps the constructor's
        // default.
        if (!Hooks.ProgramFolder.isEmpty())
            window.ProgramFolder = Hooks.ProgramFolder;
        // A copy of the handler is needed: if the wrapper called window.OnClose instead, it would
        // call itself without end.
        const auto formClose = window.OnClose;
        // FormClose runs first, then the loop is told to quit. Without this the program would go
        // on after its window closed, since quitting on the last window is switched off at start.
        window.OnClose = [&App, formClose](QObject* Sender, vcl::TCloseAction& Action) {
            formClose(Sender, Action);
            App.quit();
        };
        window.Show();
        // Called before the event loop starts, so the three-second timer has not ended the loading
        // state yet and a close asked for at this point is normally refused.
        if (Hooks.WhenShown)
            Hooks.WhenShown(window);
        result = App.exec();
    }
    return result;
}

} // namespace korvanta
