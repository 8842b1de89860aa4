#pragma once

#include "core/VclEnums.h"
#include "forms/CustomForm.h"
#include "runtime/ProtocolManager.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QApplication;
class QMenu;

// The service viewer's main window and the program around it. Its life: the constructor builds the
// components; FormCreate (raised by the first Show) wires the libraries, lays out the data folders,
// loads the word lists, the options, the fonts, the pictures and the four item tables; FormShow
// (first show only) makes the actions, the main-menu bar and the button bar, reads the window's
// settings and starts the 3 s start-up timer, which shows the window's content, hands address and
// port to the connector and starts the refresh and connect timers. A close is refused until then;
// afterwards it saves the window's settings and the changed options.
//
// The menus, actions and tool bars are KorvantaClientServiceViewerMainView.cpp; the two protocol
// lists, their header buttons and the properties page KorvantaClientServiceViewerMainProtocol.cpp;
// the control of the service and the notification-area menu
// KorvantaClientServiceViewerMainService.cpp. Main thread only.
namespace korvanta {

class TAction;
class TActionEx;
class TBaseVirtualTree;
class TDynCheckBox;
class TDynDateEdit;
class TDynEdit;
class TDynRoundPanel;
class TDynSpinEdit;
class TActionList;
class TCoolBar;
class TFileRegistry;
class TLabel;
class TMainMenu;
class TMenuItem;
class TPageControl;
class TPaintBoxItem;
class TPaintBoxItems;
class TPanel;
class TPopupMenu;
class TStatusBar;
class TTabSheet;
class TTimer;
class TToolBar;
class TTransferClientServiceProperties;
class TTvSpeedButton;
class TVirtualStringTree;

// The service the viewer controls: its name, display name and program file beside the viewer.
inline constexpr const char* ViewerServiceName = "KorvantaClientServiceModul";
inline constexpr const char* ViewerServiceDisplayName = "Korvanta Client Service";
inline constexpr const char* ViewerServiceProgram = "KorvantaClientService";
// A protocol list holds at most this many lines; the next entry clears both lists first.
inline constexpr int ViewerMaxProtocolLines = 5000;

class TfrmKorvantaDorqServiceViewerMain : public TForm {
    Q_OBJECT

public:
    explicit TfrmKorvantaDorqServiceViewerMain(ComponentCore* Owner = nullptr);
    ~TfrmKorvantaDorqServiceViewerMain() override;

    // The folder the program file lies in; its data tree and markers are there (tests name another).
    QString ProgramFolder;
    // The program file, whose version and date the status bar shows.
    QString ProgramFile;
    // Whether a notification area exists, for hiding the window (tests replace it).
    std::function<bool()> HasNotificationArea;

    // The components (owned by the window).
    TStatusBar* StatusBar1;
    TPanel* PanelBase;
    TPanel* MainPanel;
    TPanel* PanelProtokoll;
    TPanel* PanelProtocol;
    TLabel* LabelProtokoll;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheetEigenschaften;
    TVirtualStringTree* TvProtocolService;
    TVirtualStringTree* TvProtocol;
    TPopupMenu* PopupMenu1;
    TPopupMenu* PopupMenuTaskbar;
    TActionList* ActionList1;
    TTimer* TimerIniApplication;
    TTimer* TimerSetActions;
    TTimer* TimerConnectToKorvantaClient;
    TPanel* Panel1;

    // The protocol header's buttons, made at the first show.
    TPanel* PaintBoxItemsProtocolParent = nullptr;
    TPaintBoxItems* PaintBoxItemsProtocol = nullptr;
    TPaintBoxItem* PaintBoxItemFocusedProtocol = nullptr;
    TPaintBoxItem* PaintBoxItemDeleteProtocol = nullptr;
    TTvSpeedButton* TvSpeedButtonProtocolTypes = nullptr;
    // The properties page, made at the first show.
    TDynRoundPanel* PanelProperties = nullptr;
    TDynEdit* DynEditFileVersion = nullptr;
    TDynDateEdit* DynDateEditFileDateTime = nullptr;
    TDynEdit* DynEditBinaryPath = nullptr;
    TDynEdit* DynEditIPConnections = nullptr;
    TDynEdit* DynEditIPConnectionServer = nullptr;
    TDynCheckBox* DynCheckBoxConnectionToServer = nullptr;
    TDynEdit* DynEditRam = nullptr;
    TDynSpinEdit* DynSpinEditClasses = nullptr;

    // Made at the first show.
    TActionEx* actRunService = nullptr;
    TActionEx* actStopService = nullptr;
    TActionEx* actInstallService = nullptr;
    TActionEx* actUninstallService = nullptr;
    TActionEx* actCopy = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actShowMainMenu = nullptr;
    TActionEx* actShowToolBar = nullptr;
    TActionEx* actClearProtocol = nullptr;
    TActionEx* actFocuseProtocol = nullptr;
    TActionEx* actOptions = nullptr;
    TActionEx* actAppInfo = nullptr;
    TActionEx* actShowForm = nullptr;
    TActionEx* actHideForm = nullptr;
    TActionEx* actShutDown = nullptr;
    // The menu entries bound to actShowMainMenu and actShowToolBar.
    QPointer<TMenuItem> GlobalMenuItemShowMainMenu;
    QPointer<TMenuItem> GlobalMenuItemShowToolBar;
    // The cool bar holding the main-menu bar and the button bar, the main menu and its bar.
    TCoolBar* CoolBar = nullptr;
    QPointer<TMainMenu> MainMenu1;
    QPointer<TToolBar> MainMenuToolBar;

    // The button bar's look as the settings store keeps it: symbols shown, captions shown, symbol size.
    bool ToolBarSymboleAnzeigen = true;
    bool ToolBarCaptionsAnzeigen = true;
    int ToolBarSymbolgroesse = 16;
    // The window's settings store, from the first show on.
    TFileRegistry* FileRegistry = nullptr;
    int FormShowCounter = 0;

    // Lifecycle.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void TimerIniApplicationTimer(QObject* Sender);
    void TimerSetActionsTimer(QObject* Sender);
    void TimerConnectToKorvantaClientTimer(QObject* Sender);
    void StatusBar1MouseDown(QObject* Sender);
    void ShowTitleAndVersion();
    void UpdateStatusBar();
    void SaveChangedValues();
    void ShowApplicationHint(const QString& Hint);

    // Menus, actions and tool bars.
    void CreateActions();
    void AssignPopupMenus();
    void CreateToolBarPopupMenu();
    void CreateMainMenu();
    void AddSubMenuItems(TMenuItem* Parent, QObject* SubMenuItems);
    void PopupMenu1Popup(QObject* Sender);
    void SetActions();
    // The drop-down of the main-menu bar's button Index, shown below it; the menu deletes itself
    // when it closes. Null for no such button.
    QMenu* DropDownMainMenu(int Index);
    // Whether the button bar (the painted tool bar) is shown.
    bool ToolBarVisible() const;
    void SetToolBarVisible(bool Value);

    // The protocol lists and the properties page.
    // One entry (message 2024): into "Lokal" (id 0) or "Dienst" (id 1); any other id is dropped.
    void AddProtocolEntry(std::unique_ptr<TProtocolClass> Entry);
    void CreateProtocolButtons();
    void ProtocolTypesBeforeDropDown(QObject* Sender);
    void ProtocolTypesChecked(QObject* Sender, PVirtualNode Node, bool Checked);
    void CreatePropertiesPage();
    void OnGetServiceProperties(QObject* Sender, TTransferClientServiceProperties* Properties);
    // The stored line of a node; null for an empty line.
    const TProtocolItem* ProtocolItem(TBaseVirtualTree* Tv, PVirtualNode Node) const;
    // The protocol tree that has the focus, null when neither has.
    TVirtualStringTree* FocusedProtocolTree() const;

    // The service and the notification area.
    // Listed by the services manager's last listing, and (asked only then) running.
    bool ServiceListed() const;
    bool ServiceRunning() const;
    void CreateTaskbarMenu();
    // A mouse message of the notification-area icon (message 2324).
    void TrayIconMessage(qintptr MouseMessage);

    // Handlers.
    void actShowMainMenuExecute(QObject* Sender);
    void actShowToolBarExecute(QObject* Sender);
    void actHideFormExecute(QObject* Sender);
    void actShowFormExecute(QObject* Sender);
    void actShutDownExecute(QObject* Sender);
    void actOptionsExecute(QObject* Sender);
    void actRunServiceExecute(QObject* Sender);
    void actStopServiceExecute(QObject* Sender);
    void actInstallServiceExecute(QObject* Sender);
    void actUninstallServiceExecute(QObject* Sender);
    void actCopyExecute(QObject* Sender);
    void actDeleteExecute(QObject* Sender);
    void actClearProtocolExecute(QObject* Sender);
    void actFocuseProtocolExecute(QObject* Sender);
    void actAppInfoExecute(QObject*) {}

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createComponents();
    TVirtualStringTree* createProtocolTree(TTabSheet* Sheet, const QString& Name);
    void wireProtocolTree(TVirtualStringTree* Tv);
    void clearProtocolLists();
    // The first half of SetActions: the four service actions.
    void setServiceActions(bool Loading);
    TTimer* createTimer(const QString& Name, int Interval,
                        void (TfrmKorvantaDorqServiceViewerMain::*Handler)(QObject*));
    QString registryFolder() const;
    // Hides the window when a notification area can bring it back; warns once otherwise.
    void hideToNotificationArea();

    QString FVersionText;
    double FFileDate = 0;
    bool FAppHooksInstalled = false;
    bool FNoNotificationAreaReported = false;
};

// The caption of the main window, and the application's display name: a desktop appends the display
// name to every window title unless the title already ends with it.
inline constexpr const char* ViewerWindowCaption = "Korvanta Client Dienst-Manager";

// How long the viewer's hints stay shown.
inline constexpr int ViewerHintHidePause = 15000;

// What the viewer installs before its window exists: popup menus shown as Qt menus (the tray menu,
// the taskbar menu, the context menu of the protocol lists) and a QAction for every action, so that
// the actions' keys work; hints that stay ViewerHintHidePause ms and the desktop's system sounds;
// Qt's own texts in German and the program's notes (ShellManager) as message boxes; the display
// name, so that the caption is the window's own; and a program that goes on when its window is
// hidden. main calls it before RunKorvantaClientServiceViewer, and
// StopKorvantaClientServiceViewer after it; the end-to-end tests do the same.
void StartKorvantaClientServiceViewer(QApplication& App);
// Undoes the start's menu and action views (for tests that start the viewer inside a test process).
void StopKorvantaClientServiceViewer(QApplication& App);

// What the program entry lets a test see or change.
struct TKorvantaClientServiceViewerRunHooks {
    // The program folder in place of the executable's (its data tree lies there).
    QString ProgramFolder;
    // The window exists and was shown the first time.
    std::function<void(TfrmKorvantaDorqServiceViewerMain& Window)> WhenShown;
};

// The viewer program: the window, the event loop, the close. The exit code of the process.
int RunKorvantaClientServiceViewer(QApplication& App, const TKorvantaClientServiceViewerRunHooks& Hooks = {});

} // namespace korvanta
