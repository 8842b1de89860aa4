// Calls that reach the running client: the hand-over of a second start, the watched GDT import
// folder, files dropped on the window, and the opening of what a call picked. The GDT call import
// is replaced by a recorder of the start handler's command and file name.
#include "ClientMainFixture.h"

#include "ActivePatient.h"
#include "DirectoryWatch.h"
#include "DropTargetInfo.h"
#include "SQLiteAccess.h"
#include "TVJobs.h"
#include "core/Timer.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include "ReportRecorder.h"

#include <QDragEnterEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

namespace korvanta {

namespace {

// Answers every message box while it lives and keeps its text.
class TMessageBoxAnswers {
public:
    // A message box runs its own event loop inside the call under test, so its answer has to come
    // from a timer that fires within that loop. The lambda captures this; because FTimer is a
    // member, the polling ends with the object and the captured pointer is not used after it.
    TMessageBoxAnswers() {
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            // While nothing is modal, activeModalWidget gives null and qobject_cast passes the
            // null on, so an idle tick does nothing. A modal window of another kind is left open.
            // The visibility check keeps a box that was already closed from being recorded a
            // second time.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                box && box->isVisible()) {
                Texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        FTimer.start(5);
    }
    QStringList Texts;

private:
    QTimer FTimer;
};

// The calls leave their results in process-wide objects such as the start handler, the drop target
// and the forms manager. The fixture therefore records what the window reports and imports, and
// clears those objects again in TearDown so that one test does not feed the next.
class ClientMainCalls : public ClientMainFixture {
protected:
    test::TReportRecorder reports;
    // Member initialisers run before SetUp, so all protocol types are already switched on while
    // the base fixture sets up. The exchange returns the former set in the same step, and TearDown
    // puts it back.
    TProtocolTypes savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
    // One entry "Command|file name" per recorded import, in the order of the calls. Nothing clears
    // it between calls; a test that compares call by call has to do so itself.
    QStringList imported;
    QString importFolder;

    void SetUp() override {
        // The base set-up comes first because the import folder's path is built from program.
        ClientMainFixture::SetUp();
        importFolder = program + QStringLiteral("/GDTImport");
        ASSERT_TRUE(QDir().mkpath(importFolder));
        Options().SetGDTImportFolder(AnsiString(importFolder));
    }
    void TearDown() override {
        ClientMainFixture::TearDown();
        // Both setters take a single QString, so one list of member pointers serves to empty the
        // two form IDs a call may have left.
        for (const auto& set : {&TStartHandler::SetGDTPatientFormID, &TStartHandler::SetKorvantaFormID})
            (StartHandler().*set)(QString());
        StartHandler().SetShowKorvantaFormOverAIS_DBLCLCK(false);
        DropTargetInfo().Clear();
        KorvantaFormManager().PatientForms()->Clear();
        ProtocolTypes = savedTypes;
    }
    // Started, the store closed, the import recording; Steps runs inside each recorded import.
    void startRecording(const std::function<void()>& Steps = {}) {
        startLoaded();
        // Closed here so that an open store inside the hook below shows that the code calling the
        // import opened it, and did not merely find it open from the start.
        DBEngine().CloseDatabase();
        // Steps is captured by value because the hook outlives this function. What Steps itself
        // captures by reference still has to live for as long as imports can run.
        window->ImportGDTCall = [this, Steps] {
            EXPECT_TRUE(DBEngine().Active()) << "the store is open for the import";
            // Recorded before Steps runs, so an import is listed even if a check in Steps fails. A
            // call without a command leaves the part before the bar empty, as in "|x.gdt".
            imported << StartHandler().Command() + u'|' + StartHandler().GDTDateiname();
            if (Steps)
                Steps();
        };
    }
    // startRecording leaves the store closed, so each statement gets a bracket of its own. The
    // assertion leaves this helper but not the calling test, which goes on after a failed
    // statement.
    void sql(const QString& Statement) {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ExecSql(Statement)) << Statement.toStdString();
    }
    // Patients 1 (Berger) and 2 (Keller); Keller's record: a finding of 8 March and a form of 5 March.
    void storePatients() {
        // The keys are fixed so that the tests can name a patient by number: 1 is the first row's
        // patient, 2 the one the calls ask for.
        sql(QStringLiteral("insert into Patients (Inc, Nachname, Vorname, AISID) values "
                           "(1, 'Berger', 'Anna', '7'), (2, 'Keller', 'Jonas', '8')"));
        // Just the older entry has a form ID; the newer finding's is empty. A pick of F-2
        // therefore has to go by the ID, because simply taking the newest entry would give the
        // wrong one.
        sql(QStringLiteral(
                "insert into Karte (PatientenInc, Datum, Kuerzel, Text, Link, KorvantaFormID) values "
                "(2, %1, 'B', 'Befund', 'b.pdf', ''), (2, %2, 'Frm', 'Formular', 'f.mfm', 'F-2')")
                .arg(EncodeDate(2024, 3, 8))
                .arg(EncodeDate(2024, 3, 5)));
        // The rows were written past the window, so the list is filled again to show them.
        window->FillTvPatienten(false);
    }
    // Compares type and whole text, so a count of 1 rules out both a missing and a doubled report.
    // Reports add up over a test unless the recorder is cleared.
    int reportCount(TProtocolType Type, const QString& Text) const {
        return int(std::count_if(reports.Reports().begin(), reports.Reports().end(),
                                 [&](const auto& r) { return r.Type == Type && r.Text == Text; }));
    }
    // The import folder watched for Name, its sub-folders too when asked.
    void watch(const char* Name, bool SubTree) {
        LocalOptions().SetWatchImportFolder(true);
        LocalOptions().SetWatchSubTree(SubTree);
        LocalOptions().SetWatchFilename(AnsiString(Name));
        // The options are set before this call because it is here that the watch is started
        // according to them.
        window->CheckFolderMonitoring();
        ASSERT_TRUE(window->DirectoryWatch && window->DirectoryWatch->Running());
    }
    // Writes "other.gdt" into the watched folder; true once the watch reported it as not matching.
    bool otherFileReported() {
        // Gives a check of "no call was made" something to wait for: once this unrelated file has
        // been reported, the watch has demonstrably been at work. The count must be exactly 1 and
        // the reports are not cleared here, so it is meant for one use per test.
        test::WriteFileBytes(importFolder + QStringLiteral("/other.gdt"), "8000");
        const QString text =
            QStringLiteral("DirectoryWatchOnNotify... Add Datei [other.gdt] entspricht nicht [") +
            LocalOptions().WatchFilename().toQString() + u']';
        return test::WaitUntil([&] { return reportCount(ptInfoDetail, text) == 1; });
    }
    // Null while no row has the focus. The pointer leads into the tree's own node data, so ask
    // again after each step that may refill the list instead of keeping it.
    const TPatientNodeRecord* focusedPatient() const {
        const PVirtualNode node = window->TvPatienten->FocusedNode();
        return node ? window->TvPatienten->GetNodeData<TPatientNodeRecord>(node) : nullptr;
    }
};

// ---- The hand-over ----

TEST_F(ClientMainCalls, AHandedOverCallIsSplitImportedWithTheStoreOpenAndANameOutsideTheFolderIsRefused) {
    startRecording();
    // On the left the call as it arrives, on the right the entry the import has to record; empty
    // means refused. "x.gdt" has no semicolon and is all file name, while "A;b.gdt;c" gives
    // command A and file b.gdt, and its third part is dropped.
    const struct {
        QString call;
        QString imported;
    } calls[] = {
        {QStringLiteral("x.gdt"), QStringLiteral("|x.gdt")},
        {QStringLiteral("Befundversand;x.gdt"), QStringLiteral("Befundversand|x.gdt")},
        {QStringLiteral("A;b.gdt;c"), QStringLiteral("A|b.gdt")},
        {QStringLiteral("../x.gdt"), QString()},
        {QStringLiteral("/tmp/x.gdt"), QString()},
        {QStringLiteral("A;sub\\x.gdt"), QString()},
        {QString(), QString()},
    };
    for (const auto& c : calls) {
        imported.clear();
        window->WMCopyData(c.call);
        EXPECT_EQ(imported, c.imported.isEmpty() ? QStringList() : QStringList{c.imported})
            << c.call.toStdString();
        // The recorder is not cleared between the rounds; a count of 1 still holds because the
        // seven call texts differ.
        EXPECT_EQ(reportCount(ptDebug, QStringLiteral("WMCopyData = ") + c.call), 1);
        if (c.imported.isEmpty()) {
            // The start handler is read after the call, so the message is expected with the name
            // the split left there. For "A;sub\x.gdt" that is "sub\x.gdt", without the command.
            EXPECT_EQ(reportCount(ptError, QStringLiteral("WMCopyData... GDT-Importdatei ") +
                                               StartHandler().GDTDateiname() +
                                               QStringLiteral(" ist ungültig!")),
                      1)
                << c.call.toStdString();
        }
        // Checked for refused calls too: the store may not stay open on the way out without an
        // import.
        EXPECT_FALSE(DBEngine().Active()) << "closed again";
    }

    // A link in the folder to a file elsewhere is refused as well, and the file stays.
    const QString outside = program + QStringLiteral("/aussen.gdt");
    test::WriteFileBytes(outside, "8000");
    // "link.gdt" has no folder part, so a look at the text alone would let it pass. The refusal
    // has to come from where the link leads.
    ASSERT_TRUE(QFile::link(outside, importFolder + QStringLiteral("/link.gdt")));
    imported.clear();
    window->WMCopyData(QStringLiteral("link.gdt"));
    EXPECT_TRUE(imported.isEmpty());
    EXPECT_TRUE(QFile::exists(outside));
}

// Two calls in a row: the first import leaves a form and a patient in the start handler, the
// second leaves nothing. The form must be opened after the first, and the second must not act on
// what the first one left.
TEST_F(ClientMainCalls, TheFormACallNamedOpensOnceAndALaterCallWithoutOneOpensNothing) {
    // The import's form command leaves its form and patient in the start handler.
    bool formCommand = true;
    // The patient's forms come with the forms panel.
    LocalOptions().SetUseUserForms(true);
    startRecording([&] {
        // std::exchange gives true once and false from then on, so the import of k.gdt sets the
        // form and that of l.gdt does not.
        if (std::exchange(formCommand, false)) {
            // Handed over in lower case while the form is stored in upper case, so the lookup has
            // to succeed whatever the case of the ID.
            StartHandler().SetGDTPatientFormID(QStringLiteral("7a1b2c3d4e5f60718293a4b5c6d7e8f9"));
            StartHandler().SetGDTPatientInc(2);
        }
    });
    storePatients();
    {
        TKorvantaForms forms;
        TKorvantaForm* form = forms.Add();
        form->SetKorvantaID(AnsiString("7A1B2C3D4E5F60718293A4B5C6D7E8F9"));
        form->SetName(AnsiString("Anamnese"));
        // The bracket ends with the block, so the store is closed again before WMCopyData, which
        // has to open it for itself.
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(2, form));
    }
    window->WMCopyData(QStringLiteral("OpenOrCreatePatientForm(Anamnese);k.gdt"));
    ASSERT_NE(focusedPatient(), nullptr);
    EXPECT_EQ(focusedPatient()->Inc, 2);
    EXPECT_EQ(ActivePatient().DBInc(), 2);
    TKorvantaForm* opened = KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(
        AnsiString("7A1B2C3D4E5F60718293A4B5C6D7E8F9"));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->OpenMode, TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT);
    EXPECT_TRUE(StartHandler().GDTPatientFormID().isEmpty()) << "acted on, forgotten";

    // Both are moved away from what the first call set: the mode to another value and the
    // selection to patient 1. A second opening would turn them back and show up in the last two
    // checks.
    opened->OpenMode = TKorvantaFormOpenMode::KorvantaFormOpenModeOverView;
    SelectNode(window->TvPatienten, window->TvPatienten->GetFirst(), false);
    window->WMCopyData(QStringLiteral("l.gdt"));
    EXPECT_EQ(imported, (QStringList{QStringLiteral("OpenOrCreatePatientForm(Anamnese)|k.gdt"),
                                     QStringLiteral("|l.gdt")}));
    EXPECT_EQ(opened->OpenMode, TKorvantaFormOpenMode::KorvantaFormOpenModeOverView);
    EXPECT_EQ(focusedPatient()->Inc, 1);
}

// ---- What a call picked ----

TEST_F(ClientMainCalls, APatientTheListLacksIsFoundAfterOneRefill) {
    LocalOptions().SetUseUserForms(true);
    startRecording();
    storePatients();
    // Created by the call after the list was filled.
    sql(QStringLiteral("insert into Patients (Inc, Nachname, Vorname) values (3, 'Neu', 'Nina')"));
    {
        TKorvantaForms forms;
        TKorvantaForm* form = forms.Add();
        form->SetKorvantaID(AnsiString("3C4D5E6F708192A3B4C5D6E7F8091A2B"));
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().AddUserForm(3, form));
    }
    StartHandler().SetGDTPatientFormID(QStringLiteral("3C4D5E6F708192A3B4C5D6E7F8091A2B"));
    StartHandler().SetGDTPatientInc(3);
    // Called directly, without a hand-over before it; the form ID and patient number in the start
    // handler are all it has to go by.
    window->DoShowKorvantaFormOverParameter();
    // Two rows were listed before and the store holds three. A list not refilled would still show
    // 2, and one that was added to instead of replaced would show more than 3.
    EXPECT_EQ(window->TvPatienten->RootNodeCount(), 3);
    ASSERT_NE(focusedPatient(), nullptr);
    EXPECT_EQ(focusedPatient()->Inc, 3);
    const TKorvantaForm* form = KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(
        AnsiString("3C4D5E6F708192A3B4C5D6E7F8091A2B"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->OpenMode, TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT);
}

// The pick consists of a flag, a form ID and a patient number in the start handler. Acting on it
// moves the selection, loads the patient and focuses the record entry, then clears flag and ID so
// that a repeated call finds nothing.
TEST_F(ClientMainCalls, ThePreviewsPickSelectsItsPatientAloneAndFocusesItsRecordEntryForTheOpenAction) {
    startRecording();
    storePatients();
    TVirtualStringTree* tv = window->TvPatienten;
    // Both patients are selected beforehand; otherwise a pick that merely added its patient to the
    // selection would pass the count of 1 below.
    tv->SetSelected(tv->GetFirst(), true);
    tv->SetSelected(tv->GetNextSibling(tv->GetFirst()), true);
    TStartHandler& handler = StartHandler();
    handler.SetShowKorvantaFormOverAIS_DBLCLCK(true);
    handler.SetKorvantaFormID(QStringLiteral("F-2"));
    handler.SetPatientenInc(2);
    window->DoShowKorvantaFormOverAIS_DBLCLCK();
    EXPECT_EQ(tv->SelectedCount(), 1);
    ASSERT_NE(focusedPatient(), nullptr);
    EXPECT_EQ(focusedPatient()->Inc, 2);
    EXPECT_EQ(ActivePatient().DBInc(), 2) << "loaded at once";
    EXPECT_EQ(window->LastFocusedTv, window->TvKarte);
    // The record tree shows the newest entry first; the open action gets the picked one.
    const PVirtualNode entry = window->TvKarte->FocusedNode();
    ASSERT_NE(entry, nullptr);
    // Newest first puts the finding of 8 March with its empty ID on top and F-2 of 5 March beneath
    // it, so the focus cannot just have stayed on the first row.
    EXPECT_EQ(window->TvKarte->GetNodeData<TKarteNodeRecord>(entry)->KorvantaFormID, QStringLiteral("F-2"));
    EXPECT_FALSE(handler.ShowKorvantaFormOverAIS_DBLCLCK());
    EXPECT_TRUE(handler.KorvantaFormID().isEmpty());

    // Nothing left to act on: a second call changes nothing.
    SelectNode(tv, tv->GetFirst(), false);
    window->DoShowKorvantaFormOverAIS_DBLCLCK();
    EXPECT_EQ(focusedPatient()->Inc, 1);
}

// ---- Dropped files ----

TEST_F(ClientMainCalls, DroppedFilesAreOnlyCheckedAndTheDropTargetIsClearedAfterEach) {
    startLoaded();
    // Only its address is used, as the form that recorded a drop.
    QObject form;
    // The field recorded says whether a form's tree noted the drop beforehand, message whether the
    // refusal must appear. The first file decides: a CSV before a picture passes, the same pair
    // the other way round is refused. The paths need not exist, as nothing is read from them.
    const struct {
        const char* name;
        QStringList files;
        bool recorded;
        bool message;
    } drops[] = {
        {"a CSV file first", {"/tmp/Liste.csv", "/tmp/Bild.png"}, false, false},
        {"a text file", {"/tmp/Notiz.TXT"}, false, false},
        {"a picture", {"/tmp/Bild.png", "/tmp/Liste.csv"}, false, true},
        {"a CSV file that a form's tree recorded", {"/tmp/Liste.csv"}, true, true},
    };
    const QString refused = QStringLiteral("Ziehen und Ablegen ist hier nicht möglich!");
    for (const auto& d : drops) {
        if (d.recorded) {
            DropTargetInfo().Form = &form;
            DropTargetInfo().Column = 2;
        }
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& file : d.files)
            urls << QUrl::fromLocalFile(file);
        mime.setUrls(urls);
        // Has to exist before the drop is sent, because sendEvent does not return until the box
        // has been answered. A new object per round keeps the texts apart.
        TMessageBoxAnswers answers;
        // Dropped on the patient list, which takes no files: the drop goes on to the window.
        QWidget* target = window->TvPatienten->viewport();
        // Qt passes a drag enter up the parents until a widget accepts it and delivers the drop to
        // that widget. Without the enter event the drop would have no receiver.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted()) << d.name;
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_EQ(answers.Texts, d.message ? QStringList{refused} : QStringList()) << d.name;
        // The last round is the telling one: it starts with a form and column 2 recorded, and both
        // must be gone although the drop was refused.
        EXPECT_FALSE(DropTargetInfo().Recorded()) << d.name;
        EXPECT_EQ(DropTargetInfo().Column, -1) << d.name;
    }
}

// ---- The watched import folder ----

TEST_F(ClientMainCalls, TheFolderWatchStartsByTheOptionsAndReportsWhatItDoes) {
    startRecording();
    // The cases name this variable in three spellings, $NAME, ${NAME} and %NAME%, and all have to
    // lead to the program folder.
    test::ScopedEnvironmentVariable root("KORVANTA_TEST_PROGRAM", QFile::encodeName(program));
    const struct {
        bool watch;
        QString folder;
        bool subTree;
        // The expected reports in their order. The two information texts quote the folder as it
        // was entered, the text about a missing folder quotes the expanded path.
        QList<std::pair<TProtocolType, QString>> reported;
        bool running;
    } cases[] = {
        {false,
         QStringLiteral("$KORVANTA_TEST_PROGRAM/GDTImport"),
         false,
         {{ptInfo, QStringLiteral("Verzeichnis $KORVANTA_TEST_PROGRAM/GDTImport wird nicht überwacht...")}},
         false},
        {true,
         QString(),
         false,
         {{ptError, QStringLiteral("CheckFolderMonitoring... Folder is empty!")}},
         false},
        {true,
         QStringLiteral("${KORVANTA_TEST_PROGRAM}/GDTImport"),
         true,
         {{ptInfo, QStringLiteral("Verzeichnis ${KORVANTA_TEST_PROGRAM}/GDTImport wird überwacht...")},
          {ptInfo, QStringLiteral("Unterverzeichnisse ebenfalls...")}},
         true},
        {true,
         QStringLiteral("%KORVANTA_TEST_PROGRAM%/Fehlt"),
         false,
         {{ptException, QStringLiteral("CheckFolderMonitoring... Verzeichnis ") + program +
                            QStringLiteral("/Fehlt existiert nicht!")}},
         false},
    };
    for (const auto& c : cases) {
        // A watch left running by the case before would make the check of running pass for the
        // wrong reason. The pointer is null until a watch has been created.
        if (window->DirectoryWatch)
            window->DirectoryWatch->Stop();
        LocalOptions().SetWatchImportFolder(c.watch);
        LocalOptions().SetWatchSubTree(c.subTree);
        Options().SetGDTImportFolder(AnsiString(c.folder));
        // Cleared after the options are set, so that what is compared comes from
        // CheckFolderMonitoring alone.
        reports.Clear();
        window->CheckFolderMonitoring();
        QList<std::pair<TProtocolType, QString>> seen;
        for (const auto& r : reports.Reports())
            if (r.Type != ptDebug)
                seen.append({r.Type, r.Text});
        EXPECT_EQ(seen, c.reported) << c.folder.toStdString();
        EXPECT_EQ(window->DirectoryWatch && window->DirectoryWatch->Running(), c.running)
            << c.folder.toStdString();
        if (c.running) {
            EXPECT_EQ(window->DirectoryWatch->Directory, importFolder);
        }
    }
}

// The watch name is given in upper case and the file written in lower case, so the match has to
// ignore case. Real files drive the first half; the second half calls the notification handler
// directly, for cases that are awkward to bring about on disk.
TEST_F(ClientMainCalls, TheWatchedFileBecomesACallAfterItsWaitAndOtherNamesAreOnlyReported) {
    startRecording();
    watch("CALL.GDT", false);

    ASSERT_TRUE(otherFileReported());
    EXPECT_FALSE(window->TimerDirectoryWatch->Enabled());

    test::WriteFileBytes(importFolder + QStringLiteral("/call.gdt"), "8000");
    ASSERT_TRUE(test::WaitUntil([&] { return window->TimerDirectoryWatch->Enabled(); }));
    // The writer may not be done: the call waits a second.
    EXPECT_EQ(window->TimerDirectoryWatch->Interval(), 1000);
    EXPECT_TRUE(imported.isEmpty());
    // The handler is called in place of waiting out the second. Afterwards the recorded command is
    // the fixed word "DirectoryWatch", which tells such a call from one handed over by a second
    // start.
    window->TimerDirectoryWatchTimer(window->TimerDirectoryWatch);
    EXPECT_EQ(imported, QStringList{QStringLiteral("DirectoryWatch|call.gdt")});
    EXPECT_EQ(reportCount(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... Add call.gdt")), 1);
    EXPECT_FALSE(DBEngine().Active());

    // Its removal, a non-GDT file of the watched name and an unknown action make no call.
    const struct {
        TWatchAction action;
        const char* name;
        QString reported;
    } notes[] = {
        {waRemoved, "call.gdt", QString()},
        {TWatchAction(7), "other.gdt",
         QStringLiteral("DirectoryWatchOnNotify... unknown Datei [other.gdt] entspricht "
                        "nicht [CALL.GDT]")},
    };
    // For the removal no text is given, so just the idle timer is checked; for action 7 the report
    // must call the action unknown.
    for (const auto& n : notes) {
        window->DirectoryWatchOnNotify(window->DirectoryWatch, n.action, QLatin1String(n.name));
        EXPECT_FALSE(window->TimerDirectoryWatch->Enabled()) << n.name;
        if (!n.reported.isEmpty()) {
            EXPECT_EQ(reportCount(ptInfoDetail, n.reported), 1);
        }
    }
    // The running watch is not restarted, so the new name must take effect with the next
    // notification. "call.txt" matches it and is reported, but its extension keeps it from
    // becoming a call.
    LocalOptions().SetWatchFilename(AnsiString("CALL.TXT"));
    window->DirectoryWatchOnNotify(window->DirectoryWatch, waModified, QStringLiteral("call.txt"));
    // Run by hand so that a call wrongly queued for the text file would be imported now and raise
    // the count to 2.
    window->TimerDirectoryWatchTimer(window->TimerDirectoryWatch);
    EXPECT_EQ(reportCount(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... Modified call.txt")), 1);
    EXPECT_EQ(imported.size(), 1) << "only GDT and BDT files are calls";

    // Without a watched name nothing is looked at.
    LocalOptions().SetWatchFilename(AnsiString());
    const size_t before = reports.Reports().size();
    window->DirectoryWatchOnNotify(window->DirectoryWatch, waAdded, QStringLiteral("call.gdt"));
    EXPECT_EQ(reports.Reports().size(), before);
    EXPECT_FALSE(window->TimerDirectoryWatch->Enabled());
}

// Three notifications yield two calls: added and modified of call.gdt count as one, a/CALL.GDT in
// the sub-folder as another. One tick runs one call, and the timer stays on for as long as a call
// is waiting.
TEST_F(ClientMainCalls, NotificationsOfOneFileMakeOneCallAndCallsRunOneAtATimeInOrder) {
    startRecording();
    watch("call.gdt", true);
    TfrmKorvantaClientMain& w = *window;
    w.DirectoryWatchOnNotify(w.DirectoryWatch, waAdded, QStringLiteral("call.gdt"));
    w.DirectoryWatchOnNotify(w.DirectoryWatch, waModified, QStringLiteral("call.gdt"));
    w.DirectoryWatchOnNotify(w.DirectoryWatch, waAdded, QStringLiteral("a/CALL.GDT"));
    w.TimerDirectoryWatchTimer(w.TimerDirectoryWatch);
    EXPECT_EQ(imported, QStringList{QStringLiteral("DirectoryWatch|call.gdt")});
    // The second waits its own second.
    EXPECT_TRUE(w.TimerDirectoryWatch->Enabled());
    w.TimerDirectoryWatchTimer(w.TimerDirectoryWatch);
    EXPECT_EQ(imported.size(), 2);
    // The sub-folder is not part of what is handed on; the import gets the bare name in the case
    // it was notified with.
    EXPECT_EQ(imported.last(), QStringLiteral("DirectoryWatch|CALL.GDT"));
    EXPECT_FALSE(w.TimerDirectoryWatch->Enabled());
}

TEST_F(ClientMainCalls, TheWatchedFileOfASubFolderIsCopiedUpWithItsDateAndImportedOnce) {
    // Dates count in days, so the added 0.5 makes it noon of 1 March 2024. A date in the past
    // shows that the copy kept the file's date and did not get the time of copying.
    const double written = EncodeDate(2024, 3, 1) + 0.5;
    startRecording([this, written] {
        // The import reads the copy in the import folder (and deletes it, as by default).
        const QString copy = importFolder + QStringLiteral("/call.gdt");
        EXPECT_EQ(test::ReadFileBytes(copy), QByteArray("8000 sub"));
        EXPECT_EQ(test::Ms(GetFileDateTime(copy)), test::Ms(written));
        // This removal and the copy before it both happen inside the watched folder, so the watch
        // may notice them; neither may lead to another call.
        QFile::remove(copy);
    });
    // The sub-folder is made before the watch starts, so it is there from the beginning.
    ASSERT_TRUE(QDir().mkpath(importFolder + QStringLiteral("/sub")));
    watch("CALL.GDT", true);

    // Written elsewhere with an older date and moved in at once, as a practice system may do.
    const QString staged = program + QStringLiteral("/call.gdt");
    test::WriteFileBytes(staged, "8000 sub");
    ASSERT_TRUE(SetFileTimes(staged, written));
    // Renaming puts the finished file into the folder in one step with its old date kept, so there
    // is no half-written state for the watch to see.
    ASSERT_TRUE(QFile::rename(staged, importFolder + QStringLiteral("/sub/call.gdt")));
    ASSERT_TRUE(test::WaitUntil([&] { return window->TimerDirectoryWatch->Enabled(); }));
    window->TimerDirectoryWatchTimer(window->TimerDirectoryWatch);
    EXPECT_EQ(imported, QStringList{QStringLiteral("DirectoryWatch|call.gdt")});
    EXPECT_EQ(reportCount(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... Add call.gdt")), 1);
    EXPECT_TRUE(window->DirectoryWatch->Running());

    // The copy, its removal and a later change elsewhere: no second call.
    ASSERT_TRUE(otherFileReported());
    EXPECT_FALSE(window->TimerDirectoryWatch->Enabled());
    EXPECT_EQ(imported.size(), 1);
}

// The file in the sub-folder is never created, only notified, so the copy into the import folder
// has to fail. The failure is reported with both paths, the call for call.gdt runs all the same
// and the watch goes on.
TEST_F(ClientMainCalls, ACopyThatFailsIsReportedAndTheCallStillRuns) {
    startRecording();
    watch("call.gdt", true);
    // The notified file is gone before its wait ended.
    window->DirectoryWatchOnNotify(window->DirectoryWatch, waAdded, QStringLiteral("sub/call.gdt"));
    window->TimerDirectoryWatchTimer(window->TimerDirectoryWatch);
    EXPECT_EQ(reportCount(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... kann Datei ") +
                                            importFolder + QStringLiteral("/sub/call.gdt nicht nach ") +
                                            importFolder + QStringLiteral("/call.gdt kopieren!")),
              1);
    EXPECT_EQ(imported, QStringList{QStringLiteral("DirectoryWatch|call.gdt")});
    EXPECT_TRUE(window->DirectoryWatch->Running());
}

} // namespace

} // namespace korvanta
