#pragma once

#include "DirectoryWatch.h"
#include "OptionType.h"
#include "core/VclEnums.h"
#include "exchange/KorvantaFormHelper.h"
#include "forms/CustomForm.h"
#include "stream/StreamableClass.h"
#include "tree/VTTypes.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

class QApplication;

// The client's main window and the program around it. Its life: the constructor builds the
// components; FormCreate (raised by the first Show) wires the libraries, loads the word lists, the
// system settings, fonts and pictures and opens the patient store; FormShow lays out the trees from
// the settings store; one second later TimerIniApplicationTimer activates the network link, loads
// the exchange's files and starts the periodic timers. A close is refused until then; afterwards
// it saves the window's settings, the changed data files and the store's settings.
//
// The window hands its process-wide effects to hooks a test can replace: ExitProcess ends the
// process (restart, the one-shot call of RunModeNeueInstanzStartenUndWiederBeenden), ReleaseMutex
// gives up the single-instance lock. Main thread only.
namespace korvanta {

class TActionEx;
class TActionList;
class TBDTDatei;
class TDBEngine;
class TFileRegistry;
class TLabel;
class TPanel;
class TPopupMenu;
class TProtocolReceiver;
class TSplitter;
class TStatusBar;
class TTimer;
class TTransferDocument;
class TTransferMail;
class TTvSearchEdit;
class TVirtualStringTree;
class TZeitsprung;
class TMainWindowProgressBar;
class TMainWindowStatusBar;
class TPaintBoxButton;
class TPaintBoxItem;
class TPaintBoxItems;
class TTvSpeedButton;
class TPickCheckTv;
class TSearchOptions;
class TViewDocumentItem;
class TViewDocumentItems;
struct TPickCheckCanVisibleAnswer;
struct TProtocolItem;
namespace graphics::older {
class TExtendedAction;
class TExtendedBar;
class TExtendedButton;
} // namespace graphics::older

class TfrmKorvantaClientMain : public TForm, public IKorvantaFormWindows {
    Q_OBJECT

public:
    explicit TfrmKorvantaClientMain(ComponentCore* Owner = nullptr);
    ~TfrmKorvantaClientMain() override;

    // Ends the process at once; std::_Exit unless a test replaces it.
    std::function<void(int ExitCode)> ExitProcess;
    // Releases the single-instance lock; true when this process held it. Unset: holds none.
    std::function<bool()> ReleaseMutex;
    // The program started for the self-restart; the running program's file unless replaced.
    QString RestartProgramFile;

    // The components (owned by the window).
    TPanel* PanelExtendedBar;
    TPanel* PanelClients;
    TLabel* LabelCaption;
    TTvSearchEdit* TvSearchEditPatient;
    TVirtualStringTree* TvPatienten;
    TVirtualStringTree* TvKarte;
    TVirtualStringTree* TvImportierteDokumente;
    TVirtualStringTree* TvOffeneDokumente;
    TVirtualStringTree* TvGesichteteDokumente;
    TVirtualStringTree* TvVersendeteDokumente;
    TSplitter* SplitterProtocol;
    TPanel* PanelProtokoll;
    TPanel* Panel2;
    TVirtualStringTree* TvProtocol;
    TStatusBar* StatusBar1;
    TMainWindowProgressBar* ProgressBar1;
    TPopupMenu* PopupMenu1;
    TPopupMenu* PopupMenuTaskbar;
    TActionList* ActionList1;
    TTimer* TimerIniApplication;
    TTimer* TimerSetActions;
    TTimer* TimerImportKorvantaDocuments;
    TTimer* TimerImportConfirmations;
    TTimer* TimerSendDocuments;
    TTimer* TimerRequestUpdate;
    TTimer* TimerSave;
    TTimer* TimerOnlineUpdate;
    TTimer* TimerChangePatient;
    TTimer* TimerRestart;
    TTimer* TimerShutdownInFiveSeconds;
    // Asks for existing files to open (several at once), FileName chosen first; empty when
    // cancelled. A file dialog unless a test replaces it.
    std::function<QStringList(QWidget* Parent, const QString& Title, const QString& Filter,
                              const QString& FileName)>
        OpenDialog1;

    // The actions, made by CreateActions and owned by the window.
    TActionEx* actNew = nullptr;
    TActionEx* actEdit = nullptr;
    TActionEx* actSendDocument = nullptr;
    TActionEx* actScanDocument = nullptr;
    TActionEx* actOpenDocument = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actDupplizieren = nullptr;
    TActionEx* actAddOnVertrag = nullptr;
    TActionEx* actShowNetzbestandsliste = nullptr;
    TActionEx* actImportNetzbestandslisten = nullptr;
    TActionEx* actImportCONDatei = nullptr;
    TActionEx* actShowMedicalCatalog = nullptr;
    TActionEx* actShowDiagnosekatalog = nullptr;
    TActionEx* actShowZiffernkatalog = nullptr;
    TActionEx* actSelectPatientInPVS = nullptr;
    TActionEx* actShowMandanten = nullptr;
    TActionEx* actExportQuartal = nullptr;
    TActionEx* actF3 = nullptr;
    TActionEx* actStrgF = nullptr;
    TActionEx* actClearProtocol = nullptr;
    TActionEx* actFocuseProtocol = nullptr;
    TActionEx* actOptions = nullptr;
    TActionEx* actGetDocuments = nullptr;
    TActionEx* actF5 = nullptr;
    TActionEx* actHelp = nullptr;
    TActionEx* actShowUpdateInformations = nullptr;
    TActionEx* actExecuteUpdate = nullptr;
    TActionEx* actShowLocalOptionsFolder = nullptr;
    TActionEx* actAppInfo = nullptr;
    TActionEx* actShowForm = nullptr;
    TActionEx* actHideForm = nullptr;
    TActionEx* actShutDown = nullptr;

    // The window's settings store, from the first show on.
    TFileRegistry* FileRegistry = nullptr;
    int FormShowCounter = 0;
    // 0 patients and record, 1 imported, 2 open, 3 viewed, 4 sent documents.
    int ActiveView = 0;
    // The protocol view's source: the report channel's lines, kept as TvProtocol shows them.
    TProtocolReceiver* ProtocolReceiver;
    // The page the options dialog opens on: otNone except from a click on the status bar's network
    // button to the end of the options action.
    OptionTypes::TOptionType GlobalOptionType = OptionTypes::otNone;
    // The tree of the seven that took the focus last; the actions and the popup menu act on it.
    TVirtualStringTree* LastFocusedTv = nullptr;
    // The record tree's date-change lines, whose sub-menu joins the record tree's extras; made at
    // creation from their file for "MainForm".
    TZeitsprung* Zeitsprung = nullptr;
    // The record tree's AIS check boxes.
    TPickCheckTv* PickCheckTv = nullptr;
    // The search bar (Strg+F, F3) below the trees; made at the first show from its file.
    TSearchOptions* SearchOptions = nullptr;

    // What the window's trees bring: the refills of the patient list and of two document lists.
    // The handlers below call them when set.
    struct TViewHooks {
        std::function<void()> FillTvPatienten;
        std::function<void()> FillTvImportierteDokumente;
        std::function<void()> FillTvOffeneDokumente;
    };
    TViewHooks ViewHooks;

    // Lifecycle.
    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void TimerIniApplicationTimer(QObject* Sender);
    void FormCloseQuery(QObject* Sender, bool& CanClose);
    void FormClose(QObject* Sender, vcl::TCloseAction& Action);
    void FormDestroy(QObject* Sender);
    void CheckRestarterMode() {}
    bool InitDatabaseEngine();
    void SaveDatabaseEngine();
    void CloseDatabaseEngine();
    // Saves each settings object whose changed flag is set, in a fixed order; the first failure
    // stops the rest and is reported. True when nothing failed.
    bool SaveChangedValues();
    void DoSaveAll();
    void OnGetCryptKey(QObject* Sender, AnsiString& Key, TCryptMethode& CryptMethode, bool& Cancel);

    // Timers and posted messages.
    void DisableAllTimer();
    void TimerSetActionsTimer(QObject* Sender);
    void TimerSaveTimer(QObject* Sender);
    void TimerSendDocumentsTimer(QObject* Sender);
    void TimerImportKorvantaDocumentsTimer(QObject* Sender);
    void TimerImportConfirmationsTimer(QObject* Sender);
    void TimerRequestUpdateTimer(QObject* Sender);
    // The periodic online-update check (MyUpdateManager().CheckOnTimer); on again in every case.
    void TimerOnlineUpdateTimer(QObject* Sender);
    void TimerChangePatientTimer(QObject* Sender);
    void OnApplicationHint(const QString& Hint);
    // Layout, views, actions and menus (KorvantaClientMainView.cpp).
    void CreateActions();
    // The popup menu of the window and its seven trees, and the tray icon's menu.
    void CreatePopupMenu();
    void CreateTaskbarPopupMenu();
    // The enable rules of the actions that do not depend on the focused tree; nothing while the
    // program shuts down.
    void SetActions();
    // Rebuilds PopupMenu1 for LastFocusedTv at each opening.
    void PopupMenu1Popup(QObject* Sender);
    void PanelClientsResize(QObject* Sender);
    // Wanted as the forms panel's width, within its minimum and the room the lists leave it.
    int FormsPanelWidthBesideLists(int Wanted) const;
    // Shows one view (0 patients and record, 1 to 4 the document lists); the trees are not refilled.
    void ChangeActiveView(int aView);
    // The view's title with the node count of its tree.
    void UpdateLabel();
    // The stored view, the protocol and the forms panel as the options ask.
    void UpdateView(bool WithExtendedBar);
    void UpdateCaption();
    // Shows the protocol below the trees when the local option asks for it.
    void UpdateTvProtocolVisible();

    // The actions' handlers (KorvantaClientMainActions.cpp; search, clear and pin beside their
    // parts). While the program shuts down only new, edit, send, scan, open, refresh, clear, pin,
    // get documents, the update check and the local-options folder run; the others do nothing.
    // Modal windows are owned by this window; the store is opened per handler and closed again.
    void actNewExecute(QObject* Sender);
    void actEditExecute(QObject* Sender);
    void actSendDocumentExecute(QObject* Sender);
    void actScanDocumentExecute(QObject* Sender);
    // Opens the focused record row's link or document list item's file: a network form through
    // the form helper, any other file only through the checked document opener.
    void actOpenDocumentExecute(QObject* Sender);
    void actDeleteExecute(QObject* Sender);
    // Copies the selected record entries to the first day of the next quarter.
    void actDupplizierenExecute(QObject* Sender);
    void actAddOnVertragExecute(QObject* Sender);
    void actShowNetzbestandslisteExecute(QObject* Sender);
    void actImportNetzbestandslistenExecute(QObject* Sender);
    void actImportCONDateiExecute(QObject* Sender);
    void actShowMedicalCatalogExecute(QObject* Sender);
    void actShowDiagnosekatalogExecute(QObject* Sender);
    void actShowZiffernkatalogExecute(QObject* Sender);
    void actSelectPatientInPVSExecute(QObject* Sender);
    void actShowMandantenExecute(QObject* Sender);
    void actExportQuartalExecute(QObject* Sender);
    void actF3Execute(QObject* Sender);
    void actStrgFExecute(QObject* Sender);
    // Empties the protocol tree and the report channel's stored reports.
    void actClearProtocolExecute(QObject* Sender);
    // The pin: checked, the protocol tree stays where it is (the option is the inverse).
    void actFocuseProtocolExecute(QObject* Sender);
    void actOptionsExecute(QObject* Sender);
    void actGetDocumentsExecute(QObject* Sender);
    void actF5Execute(QObject* Sender);
    void actHelpExecute(QObject*);
    void actShowUpdateInformationsExecute(QObject*) {}
    void actExecuteUpdateExecute(QObject* Sender);
    void actShowLocalOptionsFolderExecute(QObject* Sender);
    void actAppInfoExecute(QObject* Sender);
    void actShowFormExecute(QObject* Sender);
    void actHideFormExecute(QObject* Sender);
    // The network form KorvantaFormID of the active patient's forms: brought to the front when a
    // window shows it, else opened when the form helper allows it. False without patient, row or
    // form id, or when the form is not among the patient's forms. The two are the same.
    bool OpenKorvantaFormFromKarte(int PatientenDBInc, int DBInc, const QString& KorvantaFormID);
    bool OpenKorvantaFormFrom(int PatientenDBInc, int DBInc, const QString& KorvantaFormID);
    // The one road that opens a patient's form, for the record tree, the forms panel and a GDT
    // call alike: an open window is brought to the front; otherwise the form helper's open checks
    // (open password, the form's "OnOpenWindow" program, the read confirmation) decide, and the
    // window opens with Mode stored in the form. True when brought to the front or opened.
    bool OpenKorvantaForm(TKorvantaForm* Form, TKorvantaFormOpenMode Mode);
    // Brings the open window of Form to the front; false when none shows it.
    bool BringKorvantaFormToFront(const TKorvantaForm* Form);
    // A number 0 <= r < Range (the new patient's placeholders); Qt's generator unless a test
    // replaces it.
    std::function<int(int Range)> Random;

    // The event hub's and the network interface's handlers (KorvantaClientMainHub.cpp).
    // Stores one received document (KorvantaDocumentImport.h), then refreshes the views; whether
    // it was stored completely.
    bool OnImportKorvantaDocument(QObject* Sender, TTransferDocument* TransferDocument);
    // The receiver dialog; on OK with a receiver the document goes into the export folder with the
    // GDT file, when one is given. Whether it was queued (a mail: whether a receiver was chosen).
    bool OnGetKorvantaReceiver(QObject* Sender, TTransferDocument* TransferDocument, TBDTDatei* GDTDatei,
                               TTransferMail* TransferMail, const AnsiString& DefaultReceiver);
    // For the add-on contract window while it is the active one; there is none yet.
    void OnNewGDTImportPatient(QObject* Sender, TTransferDocument* TransferDocument);
    void OnRepaintTvPatients(QObject* Sender);
    void OnInfoRestartApp(QObject*) {}
    void OnDownloadForeignUpdate(QObject* Sender);
    void OnDownloadFromNetServer(QObject* Sender);
    // A form may go to the active patient, when there is one.
    void OnCanTakeKorvantaFormToPatient(QObject* Sender, TKorvantaForm* Form, int& PatientInc, bool& CanTake);
    // The status bar's network button: the options on their network page.
    void OnKorvantaClick(QObject* Sender);
    // "Status ändern": tag 1 marks the open documents' selected rows imported, tag 2 the imported
    // ones' open again.
    void OnChangeDocumentState(QObject* Sender);
    // The entered tree becomes LastFocusedTv.
    void TvKarteEnter(QObject* Sender);

    // The patient list and the record tree (KorvantaClientMainTrees.cpp). The fills open the store
    // when it is closed and close it again, also after a failure.
    // All patients, the search edit's rows; the first row selected, with SelectActivePatient then
    // the active patient's.
    void FillTvPatienten(bool SelectActivePatient);
    // The active patient's record entries.
    void FillTvKarte();
    // The handlers the seven trees share; each branches on the sending tree.
    void TvKarteGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                        vt::TVSTTextType TextType, QString& CellText);
    void TvKarteGetHint(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                        vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText);
    void TvKarteGetImageIndex(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                              TColumnIndex Column, bool& Ghosted, int& ImageIndex);
    void TvKarteGetImageIndexEx(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                TColumnIndex Column, bool& Ghosted, int& ImageIndex,
                                TCustomImageList*& ImageList);
    void TvKarteCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                             TColumnIndex Column, int& Result);
    // The viewed flag of the received document lists; Ctrl of the switching click passes it to the
    // other selected rows.
    void TvKarteChecked(TBaseVirtualTree* Sender, PVirtualNode Node);
    // The record tree's AIS column; an edit of another column is refused with a message.
    void TvKarteNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                        const QString& NewText);
    // A new patient row starts the patient change.
    void TvKarteFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column);
    void TvKarteBeforeItemErase(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                const QRect& ItemRect, TColor& ItemColor, TItemEraseAction& EraseAction);
    // The search edit's chosen row selects its patient.
    void TvSearchEditPatientChange(QObject* Sender);
    // A record row's date and the next row's; Ready false for the last row.
    void OnGetNodeDates(TBaseVirtualTree* Sender, PVirtualNode Node, double& Date1, double& Date2,
                        bool& Ready);
    // Check boxes only in the record tree's AIS column.
    void OnPickCheckTVCanVisible(TPickCheckTv* Sender, TVirtualStringTree* Tv, PVirtualNode Node,
                                 TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer);

    // The document lists (KorvantaClientMainDocuments.cpp): each refilled from its store list.
    void FillTvImportierteDokumente();
    void FillTvOffeneDokumente();
    void FillTvGesichteteDokumente();
    void FillTvVersendeteDokumente();
    // The list of the active view; nothing in view 0.
    void FillDocumentTvs();
    // Messages of user-form and BDT windows; their objects travel as ObjectRegistry() numbers.
    void WMCLOSEMDIFORM(qintptr Window);
    void WMRunBerichteModul(qintptr Silent, qintptr Form);
    void WMChangeEditMode(qintptr Window);

    // Restart, shutdown and help.
    void OnDoRestart(QObject* Sender);
    void TimerRestartTimer(QObject* Sender);
    void TimerShutdownInFiveSecondsTimer(QObject* Sender);
    void DoShutDownInFiveSeconds();
    void actShutDownExecute(QObject* Sender);
    void DoOpenHelpFile();

    // The side bar, the protocol header and the status bar's network button, and the window's mouse
    // commands on the status bar and the protocol caption (KorvantaClientMainSideBar.cpp).
    // The side bar on PanelExtendedBar, which owns it; null until the first show.
    graphics::older::TExtendedBar* ExtendedBar = nullptr;
    // The pace of the side bar's animations, given to every bar built (the bar's StepDelay: -1 their
    // own pace, 0 each at once).
    int ExtendedBarStepDelay = -1;
    // The protocol header in Panel2, made once by the one-shot start; owned by the window.
    TPanel* PaintBoxItemsProtocolParent = nullptr;
    TPaintBoxItems* PaintBoxItemsProtocol = nullptr;
    TPaintBoxItem* PaintBoxItemFocusedProtocol = nullptr;
    TPaintBoxItem* PaintBoxItemDeleteProtocol = nullptr;
    TTvSpeedButton* TvSpeedButtonProtocolTypes = nullptr;
    // The status bar's network button, made by the first UpdateKorvantaStatusBarButton; owned by
    // the window.
    TPaintBoxButton* KorvantaPaintBoxButton = nullptr;
    // Builds the side bar anew (the old one goes with the next pass of the event loop), with the
    // buttons and entries the options allow, the default tenant in its header, and draws it.
    void CreateExtendedBar();
    // An entry's ID: 10 to 50 switch the view, the others run their action; any other does nothing.
    void ExtendedBarOnExecute(graphics::older::TExtendedBar* Sender,
                              graphics::older::TExtendedButton* ExtendedButton,
                              graphics::older::TExtendedAction* ExtendedAction);
    void ExtendedBarOnExecuteMainCaption(QObject*) {}
    // The pin, the clear button and the report-type filter at the protocol caption's right end.
    void CreateTvMiniSpeedButtons();
    // The filter opens with exactly the report types of ProtocolTypes checked.
    void OnTvSpeedButtonBeforeDropDown(QObject* Sender);
    // Reports of the node's type reach the protocol from now on, or no longer.
    void OnTvSpeedButtonChecked(QObject* Sender, PVirtualNode Node, bool Checked);
    // Panel 4 of the status bar holds the network button: connected or not, with its hint.
    void UpdateKorvantaStatusBarButton();
    // The store's SQL console, for the SQLite engine and a user with the right to it.
    void StatusBar1DblClick(QObject* Sender);
    // Writes the trace log's collected lines now, while tracing is on.
    void StatusBar1MouseDown(QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
    // Deletes the insurance records whose number is empty or "n.v.", without a question.
    void Panel2DblClick(QObject* Sender);

    // Calls into the running client (KorvantaClientMainCalls.cpp).
    // A call handed over by a second start over the local socket: the start handler takes
    // it; a file name that is no plain name in the GDT import folder is refused (reported);
    // otherwise the user-form windows close, the call is imported and what it picked is shown.
    // Then the window comes to the front. The second start gets its answer once this returned.
    void WMCopyData(const QString& Text);
    // Files dropped from outside on the window: checked (a message unless the first is a CSV or
    // TXT file and no other window's tree recorded the drop), never taken; the drop target
    // (DropTargetInfo) is cleared after every drop.
    void WMAcceptFiles(const QStringList& FileNames);
    // Watches the GDT import folder as the local options ask, or reports that it is off; once,
    // at the end of the one-shot start.
    void CheckFolderMonitoring();
    // A change of the watched folder: the file named WatchFilename, added or modified, becomes a
    // call "DirectoryWatch" after a wait (TimerDirectoryWatch, 1000 ms), one call at a time in
    // order; a file from a sub-folder is copied into the import folder first.
    void DirectoryWatchOnNotify(QObject* Sender, TWatchAction Action, const QString& FileName);
    void DirectoryWatchOnChange(QObject*) {}
    void DirectoryWatchOnError(QObject* Sender, int ErrorCode, const QString& ErrorMessage);
    void TimerDirectoryWatchTimer(QObject* Sender);
    // What a call picked, each cleared in the start handler once acted on: the findings preview's
    // entry (the patient selected, its record entry opened) and the form command's patient form
    // (the patient list refilled once when it lacks the patient).
    void DoShowKorvantaFormOverAIS_DBLCLCK();
    void DoShowKorvantaFormOverParameter();
    // The watch of the GDT import folder and its wait; made by CheckFolderMonitoring.
    TDirectoryWatch* DirectoryWatch = nullptr;
    TTimer* TimerDirectoryWatch = nullptr;
    // The GDT call import of the hand-over and the folder watch; BDTAppManager()'s while unset.
    std::function<void()> ImportGDTCall;

    // IKorvantaFormWindows: the user-form windows open in the program, oldest first.
    QList<QObject*> UserFormWindows() const override;
    TKorvantaForm* FormOfWindow(QObject* Window) const override;
    QObject* SelectedObject(QObject* Window) const override;
    void CloseWindow(QObject* Window) override;
    void RepaintFormsPanel() override;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void closeStoreAfterHubJob();
    void createComponents();
    TVirtualStringTree* createTree(const QString& Name, const QList<std::pair<const char*, int>>& Columns);
    TTimer* createTimer(const QString& Name, int Interval, bool Enabled,
                        void (TfrmKorvantaClientMain::*Handler)(QObject*));
    QList<TVirtualStringTree*> trees() const;
    // The four document lists, in view order 1 to 4.
    QList<TVirtualStringTree*> documentTrees() const;
    void wireLibraries();
    void wireEventHub();
    void handleStartparameter();
    void loadExchangeFiles();
    void showProtocolLine(int Index);
    void trayMessage(qintptr MouseMessage);
    QString protocolFileName() const;
    void waitProcessingMessages(int Milliseconds);

    void wireTrees();
    void createDateJump();
    void setUpPatientSearch();
    void createSearchBar();
    // The side bar's header line of the default tenant, arranged and drawn.
    void updateExtendedBarCaption();
    void showSearchBar();
    bool shuttingDown() const;
    const TProtocolItem* protocolItem(PVirtualNode Node) const;
    // Selects the patient row of DBInc without focusing the tree; false when there is none.
    bool selectPatientRow(int DBInc);
    // A document list's item of Node; null for other trees.
    const TViewDocumentItem* documentItem(TBaseVirtualTree* Tv, PVirtualNode Node) const;
    QString documentCellText(TBaseVirtualTree* Tv, const TViewDocumentItem& Item, TColumnIndex Column) const;
    QString documentHintText(TBaseVirtualTree* Tv, const TViewDocumentItem& Item, TColumnIndex Column) const;
    static void documentImageIndex(const TViewDocumentItem& Item, TColumnIndex Column, int& ImageIndex);
    int compareDocuments(TBaseVirtualTree* Tv, const TViewDocumentItem& A, const TViewDocumentItem& B,
                         TColumnIndex Column) const;
    void fillDocumentTv(TVirtualStringTree* Tv, TViewDocumentItems& Items, const QString& Trace,
                        void (TDBEngine::*Fill)(TViewDocumentItems*));

    // Calls into the running client.
    void importCall();
    bool showCallPick();
    void nextWatchedCall();
    void runWatchedCall(TWatchAction Action, const QString& FileName);
    struct TWatchedCall {
        TWatchAction Action;
        QString FileName;
    };
    std::deque<TWatchedCall> FWatchedCalls;
    bool FWatchedCallRunning = false;

    std::unique_ptr<TMainWindowStatusBar> FStatusBarAdapter;
    // The modifiers of the last click into a received document list.
    vcl::TShiftState FCheckClickShift;
    bool FAppHooksInstalled = false;
    std::pair<const QEvent*, quint64> FLastHelpKey{nullptr, 0};
    // PanelClientsResize is narrowing the forms panel (whose resize calls it again).
    bool FFittingFormsPanel = false;
};

// What the program entry lets a test see or slow down.
struct TKorvantaClientRunHooks {
    // Between the single-instance rule and the window: a start that is still loading.
    std::function<void()> BeforeMainWindow;
    // The window exists and takes hand-overs.
    std::function<void(TfrmKorvantaClientMain& Window)> WhenReady;
    // Takes the place of the GDT call import of hand-overs and the folder watch.
    std::function<void()> ImportGDTCall;
};

// The client program: start-up, single-instance rule, main window, event loop, finalisation. The
// exit code of the process. The program's installations come first (StartKorvantaClient,
// KorvantaClientStart.h).
int RunKorvantaClient(QApplication& App, const TKorvantaClientRunHooks& Hooks = {});

} // namespace korvanta
