/*
 * Runs the client's main window through its life in a program folder of its own: creation,
 * one-shot start, timers, saving, keys, dialogs, restart and shutdown. A base fixture creates the
 * window and can restart it on the same data, a second one adds a practice server process, and a
 * third adds counted view refills and a receiving practice. Most tests first run the one-shot
 * initialisation, because before it the window refuses to close. Timer handlers are mostly called
 * directly instead of waited for, and ending the process is replaced by a recorded exit code.
 * Options, patients and application states live in process-wide objects, so some tests save them
 * and put them back.
 */
#include "KorvantaClientMainFrm.h"
#include "ActionUtils.h"
#include "BillingWindowOpeners.h"
#include "ClientMainLayout.h"
#include "ClientStartUp.h"
#include "DBEngine.h"
#include "EventHandlerUtils.h"
#include "Farbauswahl.h"
#include "FileRegistry.h"
#include "KeyboardManager.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "MyApplicationManager.h"
#include "OnlineUpdateInfoFrm.h"
#include "OptionsFrm.h"
#include "OptionsUtils.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "SearchBarClas.h"
#include "SystemUtils.h"
#include "TransferDocument.h"
#include "ViewDocumentItems.h"
#include "WhenModal.h"
#include "ZeitsprungUtils.h"
#include "billing/AddOn.h"
#include "billing/AddOnFrm.h"
#include "billing/ExportQuartalFrm.h"
#include "billing/FuertherVertrag.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/Font.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "core/VclEnums.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "exchange/UserFormsControlPanel.h"
#include "forms/Screen.h"
#include "link/MyEventHandler.h"
#include "link/StartHandler.h"
#include "menus/MenuView.h"
#include "os/TrayIcon.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "text/DateUtils.h"
#include "transfer/ArchivManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "update/OnlineUpdateUtils.h"
#include "update/UpdateOptions.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"
#include "xdt/BDTDatei.h"

#include "ActivePatient.h"
#include "ClientMainFixture.h"
#include "FakeClock.h"
#include "InterfaceFixture.h"
#include "PracticeServerProcess.h"
#include "ReportRecorder.h"
#include "ScopedHome.h"
#include "ShippedWordLists.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace korvanta {

namespace {

// A client on a program folder of its own (its data tree lies there), a home and a run-time folder
// of its own, the shipped word lists and a trace. Start() shows the window as the program does;
// process-wide effects go to the test.
class ClientMainWindow : public ClientMainProgramFixture {
protected:
    // The codes with which the window would have ended the process. The hook set in start()
    // collects them, so the test program runs on.
    std::vector<int> exitCodes;
    // Read when the fixture is constructed and written back in TearDown, since several tests
    // switch on all types to see each report.
    TProtocolTypes savedTypes = ProtocolTypes.load();

    void SetUp() override {
        setUpProgram();
        // Opening for writing creates an empty file, and the temporary QFile closes it at the end
        // of the statement. It has to be there before initialise runs.
        QFile(program + QStringLiteral("/KorvantaClient.log")).open(QIODevice::WriteOnly);
        initialise();
    }
    void TearDown() override {
        // The window goes first because its ReleaseMutex hook reaches into startUp and its
        // handlers into the program's data. The colour hook belongs to a process-wide object and
        // is cleared so that it does not outlive the window.
        window.reset();
        EventHandler().OnExecuteColorDialog = nullptr;
        ProtocolTypes = savedTypes;
        tearDownProgram();
    }

    void initialise(const QStringList& arguments = {}) {
        startUp = std::make_unique<TClientStartUp>();
        // The program's path goes in front of the arguments, as in a real command line.
        startUp->Initialise(QStringList{program + QStringLiteral("/KorvantaClient")} + arguments, program);
        ASSERT_TRUE(startUp->ApplySingleInstanceRule());
    }
    // Creation and first show, as the program entry does them.
    void start() {
        window = std::make_unique<TfrmKorvantaClientMain>();
        // The hooks are set between creation and Show because showing can already end the process:
        // a run mode that ends again does so there.
        window->ExitProcess = [this](int code) { exitCodes.push_back(code); };
        // Captures this and looks up startUp at the time of the call, so after a restart the lock
        // of the current run is the one released.
        window->ReleaseMutex = [this] { return startUp->ReleaseMutex(); };
        window->Show();
    }
    // The one-shot initialisation, without waiting its second.
    void startAndInitialise() {
        start();
        window->TimerIniApplicationTimer(window->TimerIniApplication);
    }
    // Closes the window and starts a new one on the same tree, as a second run of the program.
    void restart() {
        // The old run has to be over first, since initialise applies the single-instance rule
        // again and asserts that it lets this start through. The one-shot initialisation is left
        // to the caller.
        endRun();
        initialise();
        start();
    }
    // Looks for the text anywhere within a row, so whatever else the logger writes into the row
    // does not matter.
    bool traced(const QString& text) const {
        const QStringList rows = Logger().Rows();
        return std::any_of(rows.begin(), rows.end(), [&](const QString& row) { return row.contains(text); });
    }
    // Asks the window for the path, so it needs a window that has been created; a closed one still
    // serves.
    QString iniFile() const { return window->FileRegistry->FilePath(); }
};

// Until its one-shot timer has run, the window counts as loading. A close in that state must leave
// the window visible and no settings file behind, as the layout is not complete yet.
TEST_F(ClientMainWindow, ACloseBeforeTheOneShotStartIsRefusedAndOnlyTraced) {
    start();
    EXPECT_TRUE(window->TimerIniApplication->Enabled());
    window->Close();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(traced(QStringLiteral("TfrmKorvantaClient.FormCloseQuery... Applikation befindet sich im "
                                      "Ladezustand und kann nicht beendet werden!")));
    EXPECT_FALSE(QFile::exists(iniFile()));
}

// Compares the whole settings file with a stored reference, so a key that is added, dropped or
// moved needs the reference changed along with it.
TEST_F(ClientMainWindow, ALaterCloseWritesTheWindowsSettings) {
    startAndInitialise();
    window->PanelProtokoll->SetHeight(150);
    window->ChangeActiveView(2);
    window->Close();
    EXPECT_FALSE(window->isVisible());
    // The window's place depends on the screen.
    QString text = QString::fromUtf8(test::ReadFileBytes(iniFile()));
    // Turns a line such as "Left=-12" into "Left=#". The multiline option lets ^ match at the
    // start of each line, and through it keys that merely end in Left or Top are not touched.
    text.replace(
        QRegularExpression(QStringLiteral("^(Left|Top)=-?\\d+"), QRegularExpression::MultilineOption),
        QStringLiteral("\\1=#"));
    EXPECT_EQ(text, QString::fromUtf8(test::ReadFileBytes(
                        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("ClientMainWindow.Ini")))));
}

TEST_F(ClientMainWindow, AFirstStartIs1000By700WithCalibriAndARestartRestoresTheLayout) {
    startAndInitialise();
    EXPECT_EQ(window->Width(), 1000);
    EXPECT_EQ(window->Height(), 700);
    for (TVirtualStringTree* tv :
         {window->TvPatienten, window->TvKarte, window->TvOffeneDokumente, window->TvProtocol}) {
        SCOPED_TRACE(tv->objectName().toStdString());
        EXPECT_EQ(tv->Font()->Name(), QStringLiteral("calibri"));
        EXPECT_EQ(tv->Font()->Size(), 11);
        // Row heights differ by list: 25 for patients and record, 22 for open documents and the
        // protocol.
        EXPECT_EQ(tv->DefaultNodeHeight(), tv == window->TvPatienten || tv == window->TvKarte ? 25 : 22);
    }
    EXPECT_EQ(window->TvKarte->Header()->Columns()->Items(3)->Width(), 283);
    EXPECT_EQ(window->TvKarte->Header()->SortColumn(), 1);
    // The three values differ from the first start's 1000, 283 and 11, so falling back to the
    // defaults would be noticed.
    window->SetWidth(1100);
    window->TvKarte->Header()->Columns()->Items(3)->SetWidth(333);
    window->TvPatienten->Font()->SetSize(14);
    // The one-shot initialisation is not run after this, so the layout must already be back from
    // creation and Show.
    restart();
    EXPECT_EQ(window->Width(), 1100);
    EXPECT_EQ(window->TvKarte->Header()->Columns()->Items(3)->Width(), 333);
    EXPECT_EQ(window->TvPatienten->Font()->Size(), 14);
}

// Worked maximised with the forms panel dragged wide, restarted in a window of 1000 x 700: every
// pane keeps at least its minimum width and the lists lie beside the forms panel, not under it.
TEST_F(ClientMainWindow, ALayoutSavedMaximisedFitsASmallerWindowAtTheNextStart) {
    // Set before the start because the forms panel is needed from the first window on.
    LocalOptions().SetUseUserForms(true);
    startAndInitialise();
    window->setGeometry(0, 0, 1600, 1000);
    window->setWindowState(Qt::WindowMaximized);
    // Gives the resize and layout events time to be handled; without it the width would be set on
    // a window that has not reached its maximised size.
    QTest::qWait(50);
    TUserFormsControlPanel& forms = UserFormsControlPanel();
    ASSERT_TRUE(forms.MainPanel);
    forms.MainPanel->SetWidth(500);
    QTest::qWait(50);
    restart();
    window->TimerIniApplicationTimer(window->TimerIniApplication);
    window->setWindowState(Qt::WindowNoState);
    window->setGeometry(0, 0, 1000, 700);
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents();
    // Asserted again because the first window is gone and the panel now has to come from the
    // second one.
    ASSERT_TRUE(forms.MainPanel);
    const int formsLeft = forms.MainPanel->Left();
    // Puts all widths into the failure text. An assertion evaluates what is streamed into it only
    // when it fails, so this costs nothing otherwise.
    const auto info = [&] {
        return QStringLiteral("panel %1, forms %2 at %3, patients %4, record %5+%6")
            .arg(window->PanelClients->Width())
            .arg(forms.MainPanel->Width())
            .arg(formsLeft)
            .arg(window->TvPatienten->width())
            .arg(window->TvKarte->x())
            .arg(window->TvKarte->width())
            .toStdString();
    };
    EXPECT_GE(forms.MainPanel->Width(), forms.MainPanel->Constraints()->MinWidth()) << info();
    EXPECT_GE(window->TvPatienten->width(), window->TvPatienten->minimumWidth()) << info();
    EXPECT_GE(window->TvKarte->width(), ClientMainKarteMinWidth) << info();
    // The record tree's right edge may touch the forms panel but not pass it: with the panel at
    // 700, a tree at 300 may be at most 400 wide.
    EXPECT_LE(window->TvKarte->x() + window->TvKarte->width(), formsLeft) << info();
    EXPECT_LE(window->PanelClients->x() + window->PanelClients->Width(), window->ClientWidth()) << info();
}

// A file in the program folder asks for the insurance table to be emptied at each start. The
// marker is not used up by this, so the test goes through two restarts and puts a new row into the
// table in between.
TEST_F(ClientMainWindow, WithTheInsuranceMarkerEveryStartEndsWithAnEmptyInsuranceTable) {
    const QString marker = program + QStringLiteral("/DeleteTableInsurance.txt");
    startAndInitialise();
    TSQLiteAccess& store = *DBEngine().SQLiteAccess();
    ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral("INSERT INTO Insurance (Nachname) VALUES ('Berger')")));
    // Shows that there is a row to delete; an empty table would make the checks after the restart
    // meaningless.
    EXPECT_GT(store.SQLiteManager.TableCount(store.tblInsurance), 0);
    QFile(marker).open(QIODevice::WriteOnly);
    for (int run = 0; run < 2; ++run) {
        restart();
        // Fetched again in each round, since the reference taken above belongs to the first run's
        // store.
        TSQLiteAccess& again = *DBEngine().SQLiteAccess();
        EXPECT_EQ(again.SQLiteManager.TableCount(again.tblInsurance), 0);
        EXPECT_TRUE(QFile::exists(marker));
        ASSERT_TRUE(DBEngine().ExecSql(QStringLiteral("INSERT INTO Insurance (Nachname) VALUES ('Keller')")));
        // Brings the window out of its loading state. Without it the window would refuse the close
        // that the next restart needs.
        window->TimerIniApplicationTimer(nullptr);
    }
}

// With this run mode the call is worked off during start() itself. The part before the semicolon
// becomes the command and the rest the file name, here with its full path, and the process then
// ends with code 0.
TEST_F(ClientMainWindow, ACallOfAnInstanceThatEndsAgainIsSplitTracedAndEndsTheProcess) {
    // Options and start parameter have to be in place before the window is created and shown, as
    // nothing is asked for later.
    Options().SetRunMode(Defines::RunModeNeueInstanzStartenUndWiederBeenden);
    StartHandler().SetStartparameter(QStringLiteral("Befundversand;") + program + QStringLiteral("/a.gdt"));
    start();
    EXPECT_EQ(StartHandler().Command(), QStringLiteral("Befundversand"));
    EXPECT_EQ(StartHandler().GDTDateiname(), program + QStringLiteral("/a.gdt"));
    EXPECT_TRUE(traced(QStringLiteral("Command = Befundversand")));
    EXPECT_TRUE(traced(QStringLiteral("Warte 2 Sekunden... dann: Programm wird hart beendet")));
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

// ---- The one-shot start and the exchange's timers ----

struct ImportIntervalCase {
    // Becomes the last part of the test's name, where googletest allows letters, digits and
    // underscores but no spaces.
    const char* Name;
    // The import interval set in the options, in milliseconds; Interval below is what the timer
    // must then use.
    int Option;
    int Interval;
};

class OneShotImportInterval : public ClientMainWindow,
                              public ::testing::WithParamInterface<ImportIntervalCase> {};

TEST_P(OneShotImportInterval, StartsTheTimers) {
    LocalOptions().SetTimerImportKorvantaDocumentsInterval(GetParam().Option);
    startAndInitialise();
    EXPECT_FALSE(window->TimerIniApplication->Enabled());
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asLoading}));
    // Thirty seconds are the lower bound: 10000 is raised to 30000, while 45000 lies above it and
    // is taken as it is.
    EXPECT_EQ(window->TimerImportKorvantaDocuments->Interval(), GetParam().Interval);
    EXPECT_EQ(window->TimerImportConfirmations->Interval(), 60000);
    for (TTimer* timer :
         {window->TimerSetActions, window->TimerImportKorvantaDocuments, window->TimerImportConfirmations,
          window->TimerSendDocuments, window->TimerRequestUpdate, window->TimerSave,
          window->TimerOnlineUpdate, window->TimerRestart})
        EXPECT_TRUE(timer->Enabled()) << timer->Name().toStdString();
    // This one is started by a change of focus in the patient list and has no reason to run
    // before.
    EXPECT_FALSE(window->TimerChangePatient->Enabled());
    // Goes by a list of its own and does not stop everything: the imports, the update request, the
    // online update and the restart timer are still on afterwards, as the second loop checks.
    window->DisableAllTimer();
    for (TTimer* timer : {window->TimerSetActions, window->TimerSendDocuments, window->TimerSave})
        EXPECT_FALSE(timer->Enabled()) << timer->Name().toStdString();
    for (TTimer* timer : {window->TimerImportKorvantaDocuments, window->TimerImportConfirmations,
                          window->TimerRequestUpdate, window->TimerOnlineUpdate, window->TimerRestart})
        EXPECT_TRUE(timer->Enabled()) << timer->Name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, OneShotImportInterval,
                         ::testing::Values(ImportIntervalCase{"TenSecondsAreRaisedToThirty", 10000, 30000},
                                           ImportIntervalCase{"FortyFiveSecondsStay", 45000, 45000}),
                         [](const auto& info) { return std::string(info.param.Name); });

// With the link switched off an import tick has nothing to complain about, so it must neither
// report anything nor change an interval.
TEST_F(ClientMainWindow, WithTheLinkInactiveTheImportTimersStaySilent) {
    startAndInitialise();
    // Created after the start, so that reports made while starting do not count. All types are
    // switched on next; otherwise silence could just mean that a type was filtered out.
    test::TReportRecorder reports;
    ProtocolTypes = TProtocolTypes(~0u);
    window->TimerImportKorvantaDocumentsTimer(nullptr);
    window->TimerImportConfirmationsTimer(nullptr);
    EXPECT_TRUE(reports.Reports().empty());
    EXPECT_EQ(window->TimerImportConfirmations->Interval(), 60000);
    EXPECT_TRUE(window->TimerImportKorvantaDocuments->Enabled());
}

// An active link without a connection is an error worth a report, unlike a link that is switched
// off. The confirmation timer then takes over the documents' delay instead of keeping its first
// interval.
TEST_F(ClientMainWindow, WithTheLinkActiveButDownEachImportReportsAndConfirmationsWaitTheDocumentDelay) {
    startAndInitialise();
    // Nobody listens on this port.
    KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
    KorvantaInterface().SetPort(1);
    KorvantaInterface().SetActive(true);
    KorvantaInterface().DoActivate(true);
    LocalOptions().SetImportKorvantaBefunde(true);
    // Differs from the 60000 the timer starts with, so the later check shows that the interval was
    // really set anew.
    Options().SetDelayReceiveDocuments(42000);
    test::TReportRecorder reports;
    window->TimerImportKorvantaDocumentsTimer(nullptr);
    window->TimerImportConfirmationsTimer(nullptr);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Neue Dokumente können nicht importiert werden!")));
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("Neue Lesebestätigungen können nicht importiert werden!")));
    EXPECT_EQ(window->TimerImportConfirmations->Interval(), 42000);
    EXPECT_TRUE(window->TimerImportConfirmations->Enabled());
}

// Without a folder there is nothing to send, but the folder may be entered later, so the tick must
// end without switching its timer off.
TEST_F(ClientMainWindow, AnEmptyExportFolderSkipsTheSendTickAndKeepsTheTimer) {
    startAndInitialise();
    Options().SetKorvantaExportFolder(AnsiString());
    window->TimerSendDocumentsTimer(nullptr);
    EXPECT_TRUE(window->TimerSendDocuments->Enabled());
}

TEST_F(ClientMainWindow, FiveFocusChangesWithinHalfASecondLoadOnlyTheLastPatient) {
    startAndInitialise();
    std::vector<PVirtualNode> nodes;
    for (int i = 0; i < 5; ++i) {
        TTransferPatient patient;
        patient.SetNachname(AnsiString(QStringLiteral("Patient %1").arg(i)));
        ASSERT_TRUE(DBEngine().AddPatient(&patient));
        // The rows are added by hand, and each gets the number that storing the patient gave it,
        // so a focused row leads to a stored patient.
        PVirtualNode node = window->TvPatienten->AddChild(nullptr);
        window->TvPatienten->GetNodeData<TPatientNodeRecord>(node)->Inc = patient.DBInc();
        nodes.push_back(node);
    }
    // Changes at 0, 100, ... 400 ms: the load comes 500 ms after the first; a count restarted by
    // each change would load 500 ms after the last, at 900 ms.
    QElapsedTimer elapsed;
    elapsed.start();
    for (int i = 0; i < int(nodes.size()); ++i) {
        // Waits for a fixed point on the clock, so delays do not add up. If 320 ms have passed at
        // the fourth change, 300 - 320 is negative and becomes 0, and the change is made at once.
        QTest::qWait(int(std::max<qint64>(0, i * 100 - elapsed.elapsed())));
        // The focus change itself starts the patient change; a running count goes on.
        window->TvPatienten->SetFocusedNode(nodes[size_t(i)]);
        EXPECT_TRUE(window->TimerChangePatient->Enabled());
    }
    const int lastDBInc = window->TvPatienten->GetNodeData<TPatientNodeRecord>(nodes.back())->Inc;
    ASSERT_TRUE(test::WaitUntil([&] { return !window->TimerChangePatient->Enabled(); }, 2000));
    // 700 lies between the two possible outcomes, 500 for a count that runs on and 900 for one
    // that is restarted, with room for a slow machine on either side.
    EXPECT_LT(elapsed.elapsed(), 700);
    EXPECT_EQ(ActivePatient().DBInc(), lastDBInc);
    EXPECT_EQ(ActivePatient().Nachname(), AnsiString("Patient 4"));
}

// Covers two ways of not asking. If updates are not wanted, the timer stays on, so a later change
// of the option still takes effect. If they are wanted but there is no connection, the timer stops
// and the date of the last request stays 0.
TEST_F(ClientMainWindow, TheUpdateRequestRunsOnceAndOnlyWhenWanted) {
    startAndInitialise();
    LocalOptions().SetWantRequestUpdates(false);
    window->TimerRequestUpdateTimer(nullptr);
    EXPECT_TRUE(window->TimerRequestUpdate->Enabled());
    // Not connected: nothing is asked today, and the timer is done for this run.
    LocalOptions().SetWantRequestUpdates(true);
    SystemClas().SetLastRequestUpdate(0);
    window->TimerRequestUpdateTimer(nullptr);
    EXPECT_FALSE(window->TimerRequestUpdate->Enabled());
    EXPECT_EQ(SystemClas().LastRequestUpdate(), 0);
}

// A failed check has to count like a successful one, or a client without a reachable server would
// try again at each tick. The date is therefore read back from the file and not from memory.
TEST_F(ClientMainWindow, TheOnlineUpdateTimerStampsAndSavesEveryCheckAndStaysOn) {
    startAndInitialise();
    // Server settings and update options are process-wide and are changed here, so both are copied
    // now and put back at the end.
    const TOnlineUpdateSettings savedSettings = OnlineUpdateSettings();
    TUpdateOptions savedOptions;
    savedOptions.Assign(&UpdateOptions());
    // No update server: the check fails and counts all the same.
    OnlineUpdateSettings().HttpBaseUrl.clear();
    OnlineUpdateSettings().FtpHost.clear();
    const QString file = KorvantaClientManager().GetUpdateOptionsBinFile();
    TUpdateOptions stored;
    // Writes an options file that does not know the coming request, so the date found in it later
    // must have been saved by the timer.
    ASSERT_TRUE(stored.SaveToFile(file));
    test::TFakeClock clock;
    // Holds the time still until the end of the test, which allows the stamp to be compared
    // exactly.
    const ScopedClock scopedClock(clock);
    window->TimerOnlineUpdateTimer(nullptr);
    ASSERT_TRUE(stored.LoadFromFile(file));
    EXPECT_EQ(stored.LastRequest(), ToDateTime(clock.Now()));
    EXPECT_TRUE(window->TimerOnlineUpdate->Enabled());
    // The window with update information must not open when the check brought nothing.
    EXPECT_EQ(frmOnlineUpdateInfo, nullptr);
    OnlineUpdateSettings() = savedSettings;
    UpdateOptions().Assign(&savedOptions);
}

// ---- The protocol view ----

TEST_F(ClientMainWindow, ProtocolLinesOfOtherViewsAreIgnoredAndAFullViewIsSavedAndEmptied) {
    startAndInitialise();
    Options().SetMaxProtocolLines(100);
    Options().SetWantSaveProtocol(true);
    // The number tells which view a line is for: lines with 0 are shown in this window, and the
    // line sent with 1 must leave the row count unchanged.
    const auto post = [&](int id, const QString& text) {
        auto report = std::make_unique<TProtocolClass>();
        report->ID = id;
        report->ProtocolType = ptInfo;
        report->Text = text;
        QCoreApplication::sendEvent(window.get(), new TProtocolEvent(std::move(report)));
    };
    window->TvProtocol->Clear();
    const int before = window->TvProtocol->RootNodeCount();
    post(1, QStringLiteral("from the service"));
    EXPECT_EQ(window->TvProtocol->RootNodeCount(), before);
    // Stops at 101 rows, one more than the limit, and nothing has been saved by then. The next
    // line finds the view over 100, so the rows go to a file, the view is emptied and that line
    // becomes the only one.
    while (window->TvProtocol->RootNodeCount() <= 100)
        post(0, QStringLiteral("line"));
    EXPECT_TRUE(QDir(ProtocolFolder).entryList({QStringLiteral("Protocol_*.txt")}).isEmpty());
    post(0, QStringLiteral("the first of a new view"));
    EXPECT_EQ(window->TvProtocol->RootNodeCount(), 1);
    EXPECT_EQ(QDir(ProtocolFolder).entryList({QStringLiteral("Protocol_*.txt")}).size(), 1);
    EXPECT_EQ(window->TvProtocol->Text(window->TvProtocol->GetFirst(), 2),
              QStringLiteral("the first of a new view"));
}

// ---- Saving ----

TEST_F(ClientMainWindow, SavingWritesOnlyChangedObjectsInOrderAndStopsAtTheFirstFailure) {
    startAndInitialise();
    const TKorvantaClientManager& files = KorvantaClientManager();
    // Files left over from the start are removed, so that a file found later was written by the
    // save under test.
    for (const QString& file :
         {files.GetMandantenBinFile(), files.GetOptionsBinFile(), files.GetAddOnBinFile(),
          files.GetSystemBinFile(), files.GetFuertherVertragBinFile()})
        QFile::remove(file);
    Mandanten().Changed = true;
    Options().Changed = true;
    AddOn().Changed = true;
    SystemClas().Changed = true;
    // The regional contract cannot be written: its file's place is a folder.
    FuertherVertrag().Changed = true;
    // A folder at the file's place makes the write fail whatever rights the test runs with, which
    // taking away write permission would not do for an administrator.
    ASSERT_TRUE(QDir().mkpath(files.GetFuertherVertragBinFile()));
    test::TReportRecorder reports;
    ProtocolTypes = TProtocolTypes(~0u);
    EXPECT_FALSE(window->SaveChangedValues());
    EXPECT_TRUE(QFile::exists(files.GetMandantenBinFile()));
    EXPECT_TRUE(QFile::exists(files.GetOptionsBinFile()));
    EXPECT_FALSE(QFile::exists(files.GetAddOnBinFile()));
    EXPECT_FALSE(QFile::exists(files.GetSystemBinFile()));
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TfrmKorvantaClient.SaveChangedValues... ")));

    // At the next tick: the changed add-on is written, the unchanged regional contract is not.
    QDir(files.GetFuertherVertragBinFile()).removeRecursively();
    // Cleared by hand, so that the missing file afterwards shows that unchanged objects are
    // skipped.
    FuertherVertrag().Changed = false;
    window->TimerSaveTimer(nullptr);
    EXPECT_TRUE(QFile::exists(files.GetAddOnBinFile()));
    EXPECT_TRUE(QFile::exists(files.GetSystemBinFile()));
    EXPECT_FALSE(QFile::exists(files.GetFuertherVertragBinFile()));
    EXPECT_FALSE(AddOn().Changed);
    EXPECT_TRUE(window->TimerSave->Enabled());
    // Saving must take back the state of a critical process when it is done, as restart and
    // shutdown look at the application's states.
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asRunningCriticalProcess}));
}

TEST_F(ClientMainWindow, TheSearchHistoryAndTheDateLinesComeBackFromTheirFilesAtTheNextStart) {
    startAndInitialise();
    ASSERT_NE(window->Zeitsprung, nullptr);
    ASSERT_NE(window->SearchOptions, nullptr);
    window->Zeitsprung->actMonatlich->Execute();
    window->SearchOptions->SearchItems()->Add(AnsiString("Berger"));
    // Closing is what writes both files; the window object itself stays until the restart.
    window->Close();
    const TKorvantaClientManager& files = KorvantaClientManager();
    // The window's own search file has no suffix; the lines are kept per computer.
    EXPECT_TRUE(QFile::exists(files.GetSearchOptionsBinFile(QString())));
    EXPECT_TRUE(files.GetSearchOptionsBinFile(QString()).endsWith(QLatin1String("/SearchOptions.Bin")));
    EXPECT_TRUE(QFile::exists(files.GetZeitsprungFileName(QStringLiteral("MainForm"))));

    restart();
    EXPECT_TRUE(window->Zeitsprung->ZeitsprungModes().testFlag(TZeitsprung::zmMonatlich));
    ASSERT_GE(window->SearchOptions->ComboBox->count(), 1);
    EXPECT_EQ(window->SearchOptions->ComboBox->itemText(0), QStringLiteral("Berger"));
    // Loading must not count as a change, or each start would write both files again without need.
    EXPECT_FALSE(window->Zeitsprung->Changed);
    EXPECT_FALSE(window->SearchOptions->Changed);
}

// ---- Keys and dialog hooks ----

TEST_F(ClientMainWindow, AKeyTheKeyboardManagerHandlesNeverReachesTheControl) {
    startAndInitialise();
    // The new pages hang in the window under test, so that their keys take the same way through
    // the keyboard manager as those of its own controls.
    auto* pages = new TPageControl(window.get());
    pages->SetParent(window->PanelClients);
    auto* first = new TTabSheet(window.get());
    first->SetPageControl(pages);
    auto* second = new TTabSheet(window.get());
    second->SetPageControl(pages);
    pages->SetBounds(0, 0, 300, 200);
    pages->Show();
    auto* edit = new QLineEdit(first);
    edit->show();
    window->activateWindow();
    // A widget gets the keyboard focus only in an active window, so this has to be waited for
    // before setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    // Key presses of Tab and A; QTest presses the modifier keys on their own.
    int keys = 0;
    // Sits in front of the edit field and counts what reaches it. Returning false lets the key go
    // on, so counting does not alter the outcome.
    struct Counter : QObject {
        int& Keys;
        explicit Counter(int& keys) : Keys(keys) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control)
                ++Keys;
            return false;
        }
    } counter(keys);
    edit->installEventFilter(&counter);
    // Ctrl+Tab moves to the next page. The page has to change while the count stays 0, which shows
    // the key was used up before the edit field saw it.
    QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages->ActivePage(), second);
    EXPECT_EQ(keys, 0);
    // The counterpart: a plain letter has to arrive, which also proves that the counter works and
    // the 0 above means something.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(keys, 1);
}

TEST_F(ClientMainWindow, ANewGDTPatientReachesTheAddOnWindowOnlyWhileItIsTheActiveWindow) {
    startAndInitialise();
    {
        // Closes the store again before the add-on window is opened. The grid is filled after both
        // patients are stored, so that it contains them.
        TDBEngineBracket bracket(DBEngine());
        for (const char* ais : {"P100", "P200"}) {
            TTransferPatient patient;
            patient.SetAISID(AnsiString(ais));
            patient.SetNachname(AnsiString(QStringLiteral("Patient %1").arg(QLatin1String(ais))));
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
        }
        DBEngine().FillPatientenBinaryGrid();
    }
    TfrmAddOn addOn(window.get());
    addOn.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&addOn));
    // Called directly instead of waiting for the timer that follows the showing of the window.
    addOn.TimerAfterFormShowTimer();
    addOn.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&addOn));
    TTransferDocument document;
    document.TransferPatient()->SetAISID(AnsiString("P100"));
    MyEventHandler().NewGDTImportPatient(nullptr, &document);
    EXPECT_EQ(addOn.ActiveAddOnPatient->PatNr(), AnsiString("P100"));
    EXPECT_EQ(addOn.ActiveAddOnPatient->Nachname(), AnsiString("Patient P100"));

    // The main window in front, the add-on window behind it.
    addOn.Hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Screen().ActiveForm() == window.get(); }));
    document.TransferPatient()->SetAISID(AnsiString("P200"));
    MyEventHandler().NewGDTImportPatient(nullptr, &document);
    // The document names P200 by now, but the window in front is the main window, so the add-on
    // window has to stay with P100.
    EXPECT_EQ(addOn.ActiveAddOnPatient->PatNr(), AnsiString("P100"));
}

TEST_F(ClientMainWindow, TheAddOnWindowsOpenersShowThemModallyWithTheMainWindowAsOwner) {
    start();
    InstallBillingWindowOpeners();
    TBillingWindowOpeners& openers = BillingWindowOpeners();
    // Kind carries nothing but the window's type, which the template needs to recognise the
    // dialog; the pointer passed is null and is never followed.
    const auto opened = [this](const std::function<void(QWidget*)>& Opener, auto* Kind) {
        using TWindow = std::remove_pointer_t<decltype(Kind)>;
        ComponentCore* owner = nullptr;
        bool modal = false;
        // Registered before the opener is called, because that call returns only when the modal
        // window has been closed again. What is to be checked must be noted while the window is
        // open.
        test::WhenModal<TWindow>([&](TWindow& Window) {
            owner = Window.Owner();
            modal = Window.IsModal();
            Window.Close();
        });
        Opener(window.get());
        EXPECT_TRUE(modal);
        return owner == window.get();
    };
    EXPECT_TRUE(opened(openers.AddOnVertrag, static_cast<TfrmAddOn*>(nullptr)));
    EXPECT_TRUE(opened(openers.ExportQuartal, static_cast<TfrmExportQuartal*>(nullptr)));
    // The openers are process-wide and were installed by this test, so they are taken out again.
    openers.AddOnVertrag = nullptr;
    openers.ExportQuartal = nullptr;
}

TEST_F(ClientMainWindow, TheColourEventOpensThePicker) {
    start();
    bool shown = false;
    test::WhenModal<TfrmFarbauswahl>([&](TfrmFarbauswahl& dialog) {
        shown = true;
        dialog.SetModalResult(mrCancel);
    });
    int result = 0;
    // Cancelling the picker must come back as false, so the caller can keep the colour it has.
    EXPECT_FALSE(EventHandler().ExecuteColorDialog(nullptr, 0xFF, result, nullptr));
    EXPECT_TRUE(shown);
}

// Warns says whether a message about the missing help file is expected, that is, whether the key
// tried to open the help at all.
struct HelpKeyCase {
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    bool Warns;
};

class HelpKey : public ClientMainWindow, public ::testing::WithParamInterface<HelpKeyCase> {};

TEST_P(HelpKey, OpensTheHelpOnlyWithoutModifiers) {
    startAndInitialise();
    QString warning;
    // Prepared only where a box is due, so that in the other case no box is answered behind the
    // test's back.
    if (GetParam().Warns)
        test::WhenModal<QMessageBox>([&](QMessageBox& box) {
            warning = box.text();
            box.button(QMessageBox::Ok)->click();
        });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->TvPatienten->setFocus();
    QTest::keyClick(window->TvPatienten, Qt::Key_F1, GetParam().Modifiers);
    // An expected box can be waited for. Its absence cannot, so the other case gives the events 50
    // ms and then checks that no text has arrived.
    if (GetParam().Warns)
        ASSERT_TRUE(test::WaitUntil([&] { return !warning.isEmpty(); }));
    else
        QTest::qWait(50);
    EXPECT_EQ(warning, GetParam().Warns ? QStringLiteral("Die Hilfedatei:\n") + HelpFolder +
                                              QStringLiteral("/HelpFile.Bin\nkann nicht geöffnet werden!")
                                        : QString());
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpKey,
                         ::testing::Values(HelpKeyCase{"F1WithoutAHelpFileWarns", Qt::NoModifier, true},
                                           HelpKeyCase{"CtrlF1DoesNothing", Qt::ControlModifier, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TrayClickCase {
    const char* Name;
    int MouseMessage;
    bool Pops;
};

class TrayClick : public ClientMainWindow, public ::testing::WithParamInterface<TrayClickCase> {};

TEST_P(TrayClick, EitherButtonsReleasePopsTheTrayMenuLeftOfTheCursor) {
    start();
    std::vector<std::pair<TPopupMenu*, QPoint>> shown;
    // Notes menu and position instead of opening the menu, which would otherwise wait for a user's
    // choice.
    SetPopupMenuPresenter([&](TPopupMenu& Menu, QPoint At) { shown.emplace_back(&Menu, At); });
    // The message of the tray icon carries the mouse message as its last value, and that decides
    // whether the menu opens.
    TWindowMessageEvent click(WM_TRAYICON, 0, GetParam().MouseMessage);
    QCoreApplication::sendEvent(window.get(), &click);
    // Comes before the checks, so that an early return does not leave a presenter in place that
    // refers to the local list.
    InstallMenuViews();
    if (!GetParam().Pops) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, window->PopupMenuTaskbar);
    // The menu opens ten pixels to the left at the same height: with the cursor at (500, 300) it
    // appears at (490, 300).
    EXPECT_EQ(shown[0].second, QCursor::pos() - QPoint(10, 0));
}

INSTANTIATE_TEST_SUITE_P(Tray, TrayClick,
                         ::testing::Values(TrayClickCase{"LeftRelease", WM_LBUTTONUP, true},
                                           TrayClickCase{"RightRelease", WM_RBUTTONUP, true},
                                           TrayClickCase{"DoubleClick", WM_LBUTTONDBLCLK, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- Restart and shutdown ----

TEST_F(ClientMainWindow, ARestartRequestWritesTheRestartFileWithItsSixKeysInOrder) {
    startAndInitialise();
    test::TReportRecorder reports;
    // Only marks the client for a restart and writes the file; the restart itself is up to the
    // restart timer.
    window->OnDoRestart(nullptr);
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asRestart}));
    QString text = QString::fromUtf8(test::ReadFileBytes(TMyApplicationManager::RestarterIniFileName()));
    // Three things differ from run to run: the identifier of 32 hexadecimal digits, the date and
    // time, and the temporary program folder. Each is replaced by a fixed text, so that the rest
    // can be compared with the reference to the letter.
    text.replace(QRegularExpression(QStringLiteral("UpdateGUID=[0-9A-F]{32}")),
                 QStringLiteral("UpdateGUID=#"));
    text.replace(
        QRegularExpression(QStringLiteral("RestartDateTime=\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d")),
        QStringLiteral("RestartDateTime=#"));
    text.replace(program, QStringLiteral("<program>"));
    EXPECT_EQ(text, QString::fromUtf8(test::ReadFileBytes(
                        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("Restarter.Ini")))));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Updates werden in Kürze installiert...")));
}

TEST_F(ClientMainWindow, WhileTheClientRestartsItselfARestartRequestWritesNoFile) {
    startAndInitialise();
    // In this state the client starts itself again and needs no outside program, so neither the
    // file nor the restart mark may appear.
    ApplicationManager().IncludeApplicationState(asExitProcess);
    window->OnDoRestart(nullptr);
    EXPECT_FALSE(QFile::exists(TMyApplicationManager::RestarterIniFileName()));
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asRestart}));
}

// With both states set, the restart timer takes the short way and starts the program itself.
// Before the process ends, changed data must be saved, the marker file written and the lock
// released, as the new instance would otherwise meet the lock of the old one.
TEST_F(ClientMainWindow, TheSelfRestartLeavesTheMarkerReleasesTheLockAndStartsTheProgram) {
    startAndInitialise();
    // A stand-in for the program: it leaves a file beside itself.
    const QString stub = program + QStringLiteral("/restarted.sh");
    // In a shell script $0 is the path it was started by, so the file created is
    // restarted.sh.started in the program folder.
    test::WriteFileBytes(stub, "#!/bin/sh\ntouch \"$0.started\"\n");
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    window->RestartProgramFile = stub;
    // Without this check the released lock further down could simply never have been held.
    ASSERT_TRUE(startUp->HoldsMutex());
    // Leaves something unsaved, so that the file checked later shows that the restart saves first.
    AddOn().Changed = true;
    ApplicationManager().IncludeApplicationState(asExitProcess);
    ApplicationManager().IncludeApplicationState(asRestart);
    window->TimerRestartTimer(nullptr);
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_FALSE(startUp->HoldsMutex());
    EXPECT_EQ(test::ReadFileBytes(program + QStringLiteral("/IgnoreMutex.txt")), QByteArray("Restart..."));
    EXPECT_TRUE(QFile::exists(KorvantaClientManager().GetAddOnBinFile()));
    // The program runs as a process of its own, so its file may appear some time after the handler
    // has returned.
    EXPECT_TRUE(test::WaitUntil([&] { return QFile::exists(stub + QStringLiteral(".started")); }));
    EXPECT_FALSE(window->TimerRestart->Enabled());
    EXPECT_FALSE(window->TimerSave->Enabled());
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asShutDown}));
}

// The program folder has no restart program here. The request is then dropped by taking back its
// state, while the timer stays on, so a later request can still be carried out once the program is
// there.
TEST_F(ClientMainWindow, ARestartWithoutTheRestartProgramIsReportedAndTheClientRunsOn) {
    startAndInitialise();
    test::TReportRecorder reports;
    window->OnDoRestart(nullptr);
    window->TimerRestartTimer(nullptr);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Das Restarter-Programm ist nicht installiert!")));
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asRestart}));
    EXPECT_TRUE(window->TimerRestart->Enabled());
    EXPECT_FALSE(window->TimerShutdownInFiveSeconds->Enabled());
}

TEST_F(ClientMainWindow, TheRestartProgramGetsTheRestartFileAndTheClientClosesFiveSecondsLater) {
    startAndInitialise();
    const QString restarter = program + QStringLiteral("/Restarter");
    // Writes its first argument into Restarter.argument beside itself, which shows the test what
    // it was called with.
    test::WriteFileBytes(restarter, "#!/bin/sh\necho \"$1\" > \"$0.argument\"\n");
    QFile::setPermissions(restarter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    window->OnDoRestart(nullptr);
    window->TimerRestartTimer(nullptr);
    EXPECT_FALSE(window->TimerRestart->Enabled());
    EXPECT_TRUE(window->TimerShutdownInFiveSeconds->Enabled());
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(restarter + QStringLiteral(".argument")); }));
    // Two waits are needed because the shell creates the file before echo writes into it. The
    // trimming removes the line end that echo adds.
    EXPECT_TRUE(test::WaitUntil([&] {
        return test::ReadFileBytes(restarter + QStringLiteral(".argument")).trimmed() ==
               TMyApplicationManager::RestarterIniFileName().toUtf8();
    }));
    // Called directly instead of after five seconds; the window must then close without asking.
    window->TimerShutdownInFiveSecondsTimer(nullptr);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClientMainWindow, AShutdownInFiveSecondsStopsTheFourTimersAndSaysSo) {
    startAndInitialise();
    test::TReportRecorder reports;
    window->DoShutDownInFiveSeconds();
    EXPECT_TRUE(window->TimerShutdownInFiveSeconds->Enabled());
    // The five seconds leave time for the message to be read and for the restart program to start.
    EXPECT_EQ(window->TimerShutdownInFiveSeconds->Interval(), 5000);
    EXPECT_FALSE(window->TimerSave->Enabled());
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("Client wird beendet...")));
}

} // namespace

namespace {

// The exchange against the stand-in practice server, which is stopped and started again on its port.
class ClientMainWindowOnServer : public ClientMainWindow {
protected:
    std::unique_ptr<test::PracticeServerProcess> server;
    // Zero until the first start, which then finds a port. Later starts ask for the same one, so
    // the client reaches the new process under its old settings.
    quint16 port = 0;

    void startServer() {
        QStringList arguments{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)};
        if (port != 0)
            arguments << QStringLiteral("--port") << QString::number(port);
        // The new process is created before the old object is destroyed, so on a known port the
        // old server has to be stopped beforehand.
        server = std::make_unique<test::PracticeServerProcess>(arguments);
        port = server->Port();
    }
    // The network interface on the stand-in's port.
    void activateInterface() {
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(port);
        KorvantaInterface().SetActive(true);
        KorvantaInterface().DoActivate(true);
    }
    // A connection by itself is not enough: the list of participants must have arrived as well,
    // which its Updated value shows. The connector is checked for null because it may not exist
    // yet.
    bool connected() {
        return test::WaitUntil([] {
            TKorvantaConnector* c = KorvantaInterface().KorvantaConnector();
            return c && c->KorvantaParticipants()->Updated != 0 && KorvantaInterface().Connected();
        });
    }
    // Collects the files of all sub-folders with their full paths and leaves out the folders. The
    // order is not fixed, and a folder that does not exist gives an empty list.
    QStringList files(const QString& Folder) const {
        QStringList found;
        QDirIterator it(Folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

TEST_F(ClientMainWindowOnServer,
       WhileDisconnectedAConfirmationWaitsInTheSendBufferAndADocumentInItsExportFolder) {
    startAndInitialise();
    const QString exportFolder = program + QStringLiteral("/Export");
    const QString sendBuffer = program + QStringLiteral("/SendBuffer");
    Options().SetKorvantaExportFolder(AnsiString(exportFolder));
    Options().SetDocumentsFolder(AnsiString(program + QStringLiteral("/Dokumente")));
    // Makes the client remove a document's export folder after sending, which is why an empty
    // export folder can serve as proof further down.
    Options().SetWantDeleteKorvantaSendFolders(true);
    startServer();
    KORVANTA_REQUIRE_STANDIN(*server);
    activateInterface();
    ASSERT_TRUE(connected());
    // Connected, the confirmations' timer asks and waits the confirmations' delay.
    Options().SetDelayReceiveConfirmations(77000);
    window->TimerImportConfirmationsTimer(nullptr);
    EXPECT_EQ(window->TimerImportConfirmations->Interval(), 77000);
    EXPECT_TRUE(test::WaitUntil([&] { return server->AnsweredCommands().contains("getconfirmationlist"); }));
    server->Stop();
    // The client has to notice the loss first. Until then it would try to send the confirmation
    // instead of putting it into the buffer.
    ASSERT_TRUE(test::WaitUntil([] { return !KorvantaInterface().Connected(); }));

    const AnsiString confirmationID = TKorvantaConnector::CreateKorvantaMessageID();
    // Returns true without a connection, since a confirmation kept for later counts as taken care
    // of.
    EXPECT_TRUE(KorvantaInterface().SendKorvantaFormConfirmation(
        nullptr, "<korvanta><messageid V=\"" + confirmationID.toQString().toLatin1() + "\" /></korvanta>",
        confirmationID));
    TTransferDocument document;
    document.SetDocumentKorvantaID("11111111111111111111111111111111");
    document.SetKorvantaSenderID(test::BergerID);
    document.SetKorvantaReceiverID(test::KellerID);
    document.SenderDerudi()->SetKorvantaID(test::BergerID);
    document.ReceiverDerudi()->SetKorvantaID(test::KellerID);
    document.SetDocumentFileName("Befund.txt");
    document.SetDocumentFileExtension("txt");
    document.SetDocumentData("Befund: unauffällig\r\n");
    document.SetDocumentFileSize(int(document.DocumentData().size()));
    // The function passed in writes the accompanying GDT file at the path the archive chooses.
    ASSERT_TRUE(ArchivManager().DoArchiveKorvantaExportDocument(&document, [](const QString& FileName) {
        TBDTDatei gdt;
        gdt.BDTSaetze().AddEx("8000", "6301")->BDTFelder().AddEx("3000", "4711");
        return gdt.SaveBDTFile(FileName, ccASCII8);
    }));
    // Listed before the tick, so that the comparison afterwards shows that a send attempt without
    // a connection leaves the document untouched.
    const QStringList exported = files(exportFolder);
    window->TimerSendDocumentsTimer(nullptr);

    const QStringList buffered = files(sendBuffer);
    ASSERT_EQ(buffered.size(), 1);
    // Owner-only: neither group nor others read confirmations of patients' forms.
    const QFileDevice::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masks out the owner's rights: a file with mode 0600 leaves nothing, one with 0640 would
    // leave the group's right to read.
    EXPECT_EQ(QFile::permissions(buffered.first()) & others, QFileDevice::Permissions());
    EXPECT_EQ(QFile::permissions(sendBuffer) & others, QFileDevice::Permissions());
    EXPECT_EQ(files(exportFolder), exported);

    // The connection comes back: the buffer's next tick sends the confirmation, the send step the
    // document, each once.
    startServer();
    ASSERT_TRUE(server->Started());
    // The reconnect and buffer timers are run by hand, so the test does not depend on their
    // intervals.
    KorvantaInterface().KorvantaConnector()->OnReconnectTimer();
    ASSERT_TRUE(connected());
    KorvantaInterface().KorvantaConnector()->OnSendBufferTimer();
    EXPECT_TRUE(files(sendBuffer).isEmpty());
    window->TimerSendDocumentsTimer(nullptr);
    ASSERT_TRUE(test::WaitUntil([&] { return server->AnsweredCommands().count("senddocument") == 1; }));
    EXPECT_TRUE(files(exportFolder).isEmpty());
    // Both ticks once more, when there is nothing left to send. The wait that follows can never
    // succeed; it just keeps the events running for 300 ms, so that a second sending would have
    // time to reach the server.
    window->TimerSendDocumentsTimer(nullptr);
    KorvantaInterface().KorvantaConnector()->OnSendBufferTimer();
    test::WaitUntil([] { return false; }, 300);
    EXPECT_EQ(server->AnsweredCommands().count("senddocument"), 1);
    EXPECT_TRUE(server->ReceivedBytes(1).contains(confirmationID.toQString().toLatin1()));
}

} // namespace

namespace {
// The hub's handlers on a started window whose store lies in its program folder; the views'
// refills are counted through the window's hooks.
class ClientMainWindowHub : public ClientMainWindowOnServer {
protected:
    // Number of refills per view, under the name of its hook. All three start at 0, so a view that
    // was never refilled can be asked for too.
    std::map<QString, int> calls;
    QString databaseFile;

    void startWithHooks() {
        // The hooks are set after this, so the refills made while starting are not counted.
        startAndInitialise();
        for (const char* name : {"FillTvPatienten", "FillTvImportierteDokumente", "FillTvOffeneDokumente"})
            calls[QLatin1String(name)] = 0;
        TfrmKorvantaClientMain::TViewHooks& hooks = window->ViewHooks;
        hooks.FillTvPatienten = [this] { ++calls[QStringLiteral("FillTvPatienten")]; };
        hooks.FillTvImportierteDokumente = [this] { ++calls[QStringLiteral("FillTvImportierteDokumente")]; };
        hooks.FillTvOffeneDokumente = [this] { ++calls[QStringLiteral("FillTvOffeneDokumente")]; };
        // Kept so that results can be read from the database file by its path, whether or not the
        // client has the store open.
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        Options().SetKorvantaExportFolder(AnsiString(program + QStringLiteral("/Export")));
        Options().SetKorvantaImportFolder(AnsiString(program + QStringLiteral("/Import")));
        Options().SetDocumentsFolder(AnsiString(program + QStringLiteral("/Dokumente")));
        // Anna Berger's practice receives.
        Mandanten().Clear();
        TMandant& m = *Mandanten().Add();
        m.SetKorvantaID(test::BergerID);
        m.SetBSNR("201234500");
        m.SetMandantenNummer("1");
        m.SetDefaultMandant(true);
    }
    QStringList rows(const QString& Sql) const { return test::Sqlite3Rows(databaseFile, Sql); }
    // Received documents in the store, none imported yet.
    void storeReceived(const QStringList& IDs) {
        // One bracket covers all documents and closes the store again at the end, as the handlers
        // under test are expected to open it themselves.
        TDBEngineBracket bracket(DBEngine());
        for (const QString& id : IDs) {
            TTransferDocument d;
            d.SetDocumentKorvantaID(AnsiString(id));
            ASSERT_TRUE(DBEngine().AddInputDocument(&d));
        }
    }
};

TEST_F(ClientMainWindowHub, TheDocumentTimerStoresTheServersDocumentAndRefreshesTheViews) {
    startWithHooks();
    LocalOptions().SetImportKorvantaBefunde(true);
    startServer();
    KORVANTA_REQUIRE_STANDIN(*server);
    activateInterface();
    ASSERT_TRUE(connected());
    // The list, then the document.
    for (int step = 0; step < 2; ++step) {
        // The number of answers so far makes each round wait for its own answer; otherwise the
        // first answer would satisfy the second round as well.
        const int before = int(server->AnsweredCommands().size());
        window->TimerImportKorvantaDocumentsTimer(nullptr);
        ASSERT_TRUE(server->WaitForAnswers(before + 1));
        // The server has answered, but the client still has to read the answer. This lets the
        // events run for 100 ms before the next tick.
        test::WaitUntil([] { return false; }, 100);
    }
    // Telling the server the document's new state is the last step of an import, so the store can
    // be looked at after it.
    ASSERT_TRUE(test::WaitUntil([&] { return server->AnsweredCommands().contains("changedocumentstate"); }));
    EXPECT_EQ(rows("select DocumentKorvantaID||'|'||PatientenInc from InputDocuments"),
              QStringList{QStringLiteral("C4E1B2A3D5F64789A0B1C2D3E4F50617|1")});
    EXPECT_EQ(rows("select Nachname from Patients"), QStringList{QStringLiteral("Mustermann")});
    // Two ticks, one refill: fetching the list alone must not refresh the views, storing the
    // document must.
    EXPECT_EQ(calls[QStringLiteral("FillTvPatienten")], 1);
    EXPECT_EQ(calls[QStringLiteral("FillTvOffeneDokumente")], 1);
    EXPECT_FALSE(DBEngine().Active());

    // The interface's update events ask the server through the window's handlers.
    KorvantaInterface().OnDownloadFromNetServer(nullptr);
    KorvantaInterface().OnDownloadForeignUpdate(nullptr);
    EXPECT_TRUE(test::WaitUntil([&] {
        const QList<QByteArray> answered = server->AnsweredCommands();
        return answered.contains("getforeignupdates") && answered.contains("downloadforeignupdates");
    }));
}

TEST_F(ClientMainWindowHub, TheReceiverDialogQueuesTheDocumentOnlyOnOkWithAReceiver) {
    startWithHooks();
    // No web view for the preview: a text document shows in the text field.
    LocalOptions().SetFileExtensionsForWebBrowser(AnsiString());
    {
        TDBEngineBracket bracket(DBEngine());
        TTransferDerudi keller;
        keller.SetKorvantaID(test::KellerID);
        keller.SetDerudiName("Praxis Dr. Jonas Keller");
        keller.SetBSNR("209876500");
        ASSERT_TRUE(DBEngine().AddDerudi(&keller));
    }
    TBDTDatei gdt;
    gdt.BDTSaetze().AddEx("8000", "6310")->BDTFelder().AddEx("3000", "4711");
    struct Case {
        const char* name;
        bool send;
        bool queued;
    };
    const Case cases[] = {{"cancelled", false, false}, {"sent to Keller", true, true}};
    const QString exportFolder = program + QStringLiteral("/Export");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTransferDocument document;
        document.SetDocumentKorvantaID("22222222222222222222222222222222");
        document.SetDocumentFileName("Befund.txt");
        document.SetDocumentFileExtension("txt");
        document.SetDocumentData("Befund");
        // Set up before the call because GetKorvantaReceiver returns only after the dialog has
        // closed. The receiver is preset through the last argument, so sending needs no choice in
        // the dialog.
        test::WhenModal<TfrmGetKorvantaReceiver>([&c](TfrmGetKorvantaReceiver& dialog) {
            if (c.send)
                dialog.actSendExecute();
            else
                dialog.actCancelExecute();
        });
        EXPECT_EQ(MyEventHandler().GetKorvantaReceiver(nullptr, &document, &gdt, nullptr, test::KellerID), c.queued);
        QStringList queued;
        QDirIterator it(exportFolder, QDir::Files, QDirIterator::Subdirectories);
        // Cuts off the folders and keeps the file name, since the names of the folders in between
        // are not what is tested.
        while (it.hasNext())
            queued << it.next().section(u'/', -1);
        queued.sort();
        // Sorted like the list above it: '-' comes before '.', so "-0.txt" stands ahead of ".Bin",
        // and the digits come before "export.gdt".
        const QStringList expected{QStringLiteral("22222222222222222222222222222222-0.txt"),
                                   QStringLiteral("22222222222222222222222222222222.Bin"),
                                   QStringLiteral("export.gdt")};
        EXPECT_EQ(queued, c.queued ? expected : QStringList());
    }
    // Without a document there is nothing to send. No answer to a dialog is prepared here, so the
    // call must return before it would show one.
    EXPECT_FALSE(MyEventHandler().GetKorvantaReceiver(nullptr, nullptr, &gdt, nullptr, test::KellerID));
}

TEST_F(ClientMainWindowHub, AFormMayGoOnlyToAnActivePatient) {
    startWithHooks();
    const struct {
        int active;
        bool canTake;
        int patientInc;
    } cases[] = {{0, false, -5}, {7, true, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.active);
        ActivePatient().SetDBInc(c.active);
        // Both start with values the handler must deal with: canTake is the opposite of what is
        // expected, so it has to be set, and -5 stays as it is when no patient is active.
        int patientInc = -5;
        bool canTake = !c.canTake;
        UserFormsControlPanel().OnCanTakeKorvantaFormToPatient(nullptr, nullptr, patientInc, canTake);
        EXPECT_EQ(canTake, c.canTake);
        EXPECT_EQ(patientInc, c.patientInc);
    }
    ActivePatient().SetDBInc(0);
}

TEST_F(ClientMainWindowHub, TheNetworkButtonOpensTheOptionsOnTheirNetworkPage) {
    startWithHooks();
    OptionTypes::TOptionType opened = OptionTypes::otNone;
    // Takes the place of opening the real dialog and notes the asked page at the moment the action
    // runs, because the request is dropped again afterwards.
    window->actOptions->OnExecute = [&](QObject*) { opened = window->GlobalOptionType; };
    window->OnKorvantaClick(nullptr);
    EXPECT_EQ(opened, OptionTypes::otKorvanta);
}

TEST_F(ClientMainWindowHub, TheOptionsDialogOpensOnTheAskedGroupAndTheRequestIsThenForgotten) {
    startWithHooks();
    QString page;
    bool modalState = false;
    // The heading and the modal state are read from inside the dialog, as both are different once
    // it has closed.
    test::WhenModal<TfrmOptionen>([&](TfrmOptionen& Dialog) {
        page = Dialog.GroupBoxControlsMain->Text();
        modalState = ApplicationManager().HasApplicationState({asModalWindowIsShowing});
        Dialog.SetModalResult(mrCancel);
    });
    window->OnKorvantaClick(nullptr);
    EXPECT_EQ(page, QStringLiteral(" Korvanta Derudi-Server "));
    EXPECT_TRUE(modalState);
    // If the request were kept, the next ordinary opening of the options would land on the network
    // page again.
    EXPECT_EQ(window->GlobalOptionType, OptionTypes::otNone);
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asModalWindowIsShowing}));
}

// The handler goes by two things, the tag of the clicked menu item and the list that had the focus
// last. Only where the two fit together may it change the selected documents, and then it refills
// both lists involved.
TEST_F(ClientMainWindowHub, TheImportStateChangesOnlyFromTheListThatOffersIt) {
    startWithHooks();
    storeReceived({QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("D3")});
    {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().FillOffeneDokumente(&OffeneDokumente());
    }
    TVirtualStringTree& open = *window->TvOffeneDokumente;
    // The rows hold pointers to the items of the process-wide list, not copies, so that list must
    // stay unchanged while the rows exist.
    for (int i = 0; i < OffeneDokumente().Count(); ++i)
        *open.GetNodeData<TViewDocumentItem*>(open.AddChild(nullptr)) = OffeneDokumente().GetItem(i);
    // The first and the last row are selected (the list's multiple selection comes with the
    // window's layout).
    open.SetSelectionOptions(open.SelectionOptions() | vt::TVTSelectionOption::toMultiSelect);
    open.SetSelected(open.GetFirst(), true);
    open.SetSelected(open.GetLast(), true);
    // The list that takes the focus is the one the popup menu acts on.
    window->ChangeActiveView(2);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    open.setFocus();
    // Waits until the window itself has noted the focus, which shows that the note comes from the
    // list's focus and not from the test.
    ASSERT_TRUE(test::WaitUntil([&] { return window->LastFocusedTv == &open; }));

    TMenuItem importiert;
    // Tag 1 stands for marking as imported and tag 2 for marking as open again.
    importiert.SetTag(1);
    TMenuItem offen;
    offen.SetTag(2);
    const QString imported = QStringLiteral("select DocumentKorvantaID||'|'||ImportToAIS from InputDocuments order by Inc");
    // "Offen" belongs to the imported list, and the sent list offers neither.
    window->OnChangeDocumentState(&offen);
    // Set directly this time, as the aim is the handler's answer to a list that offers neither
    // item.
    window->LastFocusedTv = window->TvVersendeteDokumente;
    window->OnChangeDocumentState(&importiert);
    EXPECT_EQ(rows(imported), (QStringList{QStringLiteral("D1|0"), QStringLiteral("D2|0"), QStringLiteral("D3|0")}));
    EXPECT_EQ(calls[QStringLiteral("FillTvOffeneDokumente")], 0);

    window->LastFocusedTv = &open;
    window->OnChangeDocumentState(&importiert);
    // D1 and D3 were selected, D2 was not and has to stay at 0. The documents leave one list and
    // enter the other, so both are refilled once.
    EXPECT_EQ(rows(imported), (QStringList{QStringLiteral("D1|1"), QStringLiteral("D2|0"), QStringLiteral("D3|1")}));
    EXPECT_EQ(calls[QStringLiteral("FillTvOffeneDokumente")], 1);
    EXPECT_EQ(calls[QStringLiteral("FillTvImportierteDokumente")], 1);
    EXPECT_FALSE(DBEngine().Active());
    // Removes the rows while the items they point to still exist.
    open.Clear();
}

} // namespace

} // namespace korvanta
