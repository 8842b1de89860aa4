// The main window's action handlers on a started client with a store of its own: the dialogs they
// open answered from the event loop, the other libraries' windows and the practice system replaced by
// recording fakes.
#include "ClientMainFixture.h"

#include "ActivePatient.h"
#include "BillingWindowOpeners.h"
#include "EditKarteItemFrm.h"
#include "DynControlsUtils.h"
#include "EditPatientFrm.h"
#include "IntroFrm.h"
#include "KorvantaClientUtils.h"
#include "MandantenFrm.h"
#include "MandantenUtils.h"
#include "OptionsFrm.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "ScanFrm.h"
#include "TVJobs.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "ViewDocumentItems.h"
#include "billing/AddOn.h"
#include "billing/FuertherVertrag.h"
#include "billing/Netzbestandsliste.h"
#include "connection/KorvantaConnector.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "link/MyEventHandler.h"
#include "link/PVSManager.h"
#include "older/ExtendedBar.h"
#include "older/GraficObj.h"
#include "text/DateUtils.h"
#include "transfer/ArchivManager.h"
#include "tree/VTHeader.h"
#include "widgets/Label.h"

#include "FakeClock.h"
#include "FakeWindowAutomation.h"
#include "StandInOpener.h"
#include "SaneTestBackends.h"
#include "Sqlite3Rows.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QTest>
#include <QMessageBox>

namespace korvanta {

namespace {

// The scan window's browser: its sandbox cannot start under the test runner.
const bool clientActionsSandboxOff = qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

// Runs the main window's actions through Execute() and checks the outcome in the store file, the
// trees, the message boxes and the protocol. Tests call startWithStore(), add rows through the
// helpers, choose the focused tree with select() or LastFocusedTv, and prepare their answers
// first, because a modal dialog blocks Execute(). The store stays closed between steps: sql(),
// addPatient() and addKarte() open it for one call, rows() reads the file by its path, and many
// tests end by checking that the handlers left it closed. TearDown() resets the program-wide
// objects that the tests share.
double clientActionsDay(int Year, int Month, int Day) {
    return ToDateTime(QDateTime(QDate(Year, Month, Day), QTime(0, 0)));
}

// A started client with a store of its own (closed between the steps), every report type shown
// in the protocol, and the billing openers, the practice-system automation and the clock put back
// after the test.
class ClientMainActions : public ClientMainFixture {
protected:
    // Declared ahead of scopedClock, which is built on it, so that it is destroyed after it.
    test::TFakeClock clock;
    std::unique_ptr<ScopedClock> scopedClock;
    // Path of the store file, which rows() needs once the engine is closed.
    QString databaseFile;
    // Taken when the fixture is constructed, so before SetUp() or a test body can change the
    // openers.
    TBillingWindowOpeners savedOpeners = BillingWindowOpeners();
    TProtocolTypes savedTypes = ProtocolTypes.load();
    // Texts of the message boxes answered by answerBoxes.
    QStringList boxes;

    void SetUp() override {
        ClientMainFixture::SetUp();
        scopedClock = std::make_unique<ScopedClock>(clock);
        // With all bits set, no report type is filtered out before protocolTexts() looks for its
        // lines.
        ProtocolTypes = TProtocolTypes(~0u);
    }
    void TearDown() override {
        // The window goes first: the timers of answerBoxes() are its children and end with it, and
        // nothing in it can use the openers or the clock while they are being put back.
        window.reset();
        BillingWindowOpeners() = savedOpeners;
        ProtocolTypes = savedTypes;
        KorvantaFormManager().PatientForms()->Clear();
        ActivePatient().SetDBInc(0);
        ActivePatient().SetAISID("");
        // The node belonged to a tree of the window that is already gone, so the pointer must not
        // reach the next test.
        ActivePatient().LastSelectedNode = nullptr;
        scopedClock.reset();
        ClientMainFixture::TearDown();
    }

    // Takes the file name while the engine is still open and then closes it. From here on a
    // handler has to open the store itself and close it again, which the tests check with
    // DBEngine().Active().
    void startWithStore() {
        startLoaded();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        DBEngine().CloseDatabase();
        ASSERT_FALSE(DBEngine().Active());
    }
    // The bracket keeps the store open for this one statement. A failing ASSERT leaves this helper
    // only; the calling test goes on with its next line.
    void sql(const QString& Statement) {
        TDBEngineBracket bracket(DBEngine());
        ASSERT_TRUE(DBEngine().ExecSql(Statement)) << Statement.toStdString();
    }
    // Goes to the file by its path and not through DBEngine(), so it shows what has really been
    // written and leaves the engine closed. Each result row is one string, which is why the
    // queries join several columns with '|'.
    QStringList rows(const QString& Sql) const { return test::Sqlite3Rows(databaseFile, Sql); }
    // AddPatient writes the new store number into the patient passed to it, and that number is
    // returned for use as PatientInc elsewhere. EXPECT is used because ASSERT cannot leave a
    // function that returns a value.
    int addPatient(const char* Nachname, const char* AISID = "") {
        TTransferPatient patient;
        patient.SetNachname(Nachname);
        patient.SetAISID(AISID);
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().AddPatient(&patient));
        return patient.DBInc();
    }
    // The short code, the text "Befund" and the practice number 123456700 are fixed, and tests
    // compare against them. The item belongs to the local collection, so its number is read before
    // the collection goes out of scope.
    int addKarte(int PatientInc, double Datum, const QString& Link = {}, const QString& FormID = {}) {
        TTransferKarteItems items;
        TTransferKarteItem* item = items.Add();
        item->SetPatientenInc(PatientInc);
        item->SetDatum(Datum);
        item->SetKuerzel("B");
        item->SetText("Befund");
        item->SetBSNR("123456700");
        item->SetLink(AnsiString(Link));
        item->SetKorvantaFormID(AnsiString(FormID));
        TDBEngineBracket bracket(DBEngine());
        EXPECT_TRUE(DBEngine().AddKarte(item));
        return item->DBInc();
    }
    // Sets the active patient's number by hand, as no row was chosen for it; its AISID stays as it
    // was, so tests that need one set it themselves. Fixing the sort column and direction before
    // the fill keeps the row indexes given to select() independent of earlier steps.
    void showRecordOf(int PatientInc) {
        ActivePatient().SetDBInc(PatientInc);
        window->TvKarte->Header()->SetSortColumn(0);
        window->TvKarte->Header()->SetSortDirection(vt::TSortDirection::sdAscending);
        window->FillTvKarte();
    }
    static PVirtualNode row(TVirtualStringTree* Tv, int Index) { return NodeOfIndex(Tv, Index); }
    // Selects the rows of the indexes, the first focused, and makes Tv the tree last focused.
    void select(TVirtualStringTree* Tv, std::initializer_list<int> Indexes) {
        // Without this, rows selected by an earlier step would count among the chosen ones, for
        // example when deleting.
        Tv->ClearSelection();
        bool first = true;
        for (const int index : Indexes) {
            if (first)
                Tv->SetFocusedNode(row(Tv, index));
            Tv->SetSelected(row(Tv, index), true);
            first = false;
        }
        window->LastFocusedTv = Tv;
        // A new patient row starts the patient change, which would run while a dialog is open.
        window->TimerChangePatient->SetEnabled(false);
    }
    // Answers every message box with Button and keeps its text; until the test ends.
    void answerBoxes(QMessageBox::StandardButton Button) {
        // The timer fires inside the event loop of the box itself, the one that runs while
        // Execute() is blocked. As a child of the window it ends when TearDown() resets the
        // window.
        auto* timer = new QTimer(window.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, Button] {
            // Modal windows of another class fail the cast and are left to the answers queued with
            // WhenModal.
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // The text is noted before the click, because the click ends the box.
            boxes << box->text();
            // A box without the wanted button gets Ok instead, so that a plain message does not
            // block a test that answers questions with Yes or No.
            box->button(box->button(Button) ? Button : QMessageBox::Ok)->click();
        });
        timer->start();
    }
    QStringList protocolTexts() const {
        // Protocol lines travel to the window as posted events, so the waiting ones are delivered
        // before the lines are collected.
        QCoreApplication::sendPostedEvents();
        QStringList texts;
        for (const TProtocolItem& line : window->ProtocolReceiver->Lines())
            texts << line.Text;
        return texts;
    }
};

const QByteArray clientActionsPdf =
    "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";

// ---- New and edit ----

TEST_F(ClientMainActions, ANewPatientGetsThePlaceholdersAndIsDeletedAgainWhenTheDialogIsCancelled) {
    startWithStore();
    // One patient is needed so that the list has a row 0 to select, which makes it the focused
    // tree for actNew.
    addPatient("Adler");
    window->FillTvPatienten(false);
    // The two cases are the lowest and the highest answers for the ranges 200 and 60. An r of 0
    // puts the birth date 2000 days back and 199 puts it 5980 days back, 20 days per step (2000 +
    // 199 * 20). The street number starts at 10, so 0 gives 10 and 59 gives 69.
    const struct {
        const char* name;
        int r;
        int street;
        bool take;
        int daysBack;
        const char* strasse;
    } cases[] = {
        {"cancelled", 0, 0, false, 2000, "Straße 10"},
        {"taken", 199, 59, true, 5980, "Straße 69"},
    };
    QList<int> ranges;
    QList<int> answers;
    // Replaces the window's random source: it notes the range asked for and hands out the queued
    // answers in order. When they run out it returns 0, so a surplus call shows up as an extra
    // entry in ranges.
    window->Random = [&](int Range) {
        ranges << Range;
        return answers.isEmpty() ? 0 : answers.takeFirst();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ranges.clear();
        answers = {c.r, c.street};
        QStringList shown;
        test::WhenModal<TfrmEditPatient>([&](TfrmEditPatient& Dialog) {
            const TTransferPatient& p = *Dialog.TransferPatient;
            shown << p.Anrede().toQString() << p.Vorname().toQString() << p.Nachname().toQString()
                  << p.Geschlecht().toQString() << p.Strasse().toQString() << p.Plz().toQString()
                  << p.Ort().toQString();
            // The birth date is counted back from 2 March 2024, which can be compared because the
            // clock is fixed.
            EXPECT_EQ(p.Geburtsdatum(), clientActionsDay(2024, 3, 2) - c.daysBack);
            // The patient already has a store number while the dialog is open, so it was stored
            // before the user decides. That is why a cancel has to delete it again.
            EXPECT_GT(p.DBInc(), 0);
            if (c.take)
                Dialog.actTakeExecute();
            else
                Dialog.actCancelExecute();
        });
        select(window->TvPatienten, {0});
        window->actNew->Execute();
        // The comparison includes the order: the birth date's number is drawn first, then the
        // street's.
        EXPECT_EQ(ranges, (QList<int>{200, 60}));
        EXPECT_EQ(shown, (QStringList{"Herr", "Vorname", "Nachname", "M", QString::fromUtf8(c.strasse), "Plz",
                                      "Ort"}));
        EXPECT_FALSE(DBEngine().Active());
    }
    // The cancelled one is gone; the taken one is the list's last row, selected.
    EXPECT_EQ(rows(QStringLiteral("select Nachname||'|'||Strasse from Patients order by Inc")),
              (QStringList{QStringLiteral("Adler|"), QStringLiteral("Nachname|Straße 69")}));
    TVirtualStringTree* tv = window->TvPatienten;
    EXPECT_EQ(tv->TotalCount(), 2u);
    EXPECT_EQ(tv->GetFirstSelected(), tv->GetLast());
}

TEST_F(ClientMainActions, ANewRecordEntryIsForTheActivePatientAndTheFocusedRowsPractice) {
    startWithStore();
    const int anna = addPatient("Berger", "4711");
    // This entry supplies the practice number that the new entry has to take over from the focused
    // row.
    addKarte(anna, clientActionsDay(2024, 1, 5));
    showRecordOf(anna);
    ActivePatient().SetAISID("4711");
    select(window->TvKarte, {0});
    int patientInc = 0;
    QString aisID;
    QString bsnr;
    test::WhenModal<TfrmEditKarteItem>([&](TfrmEditKarteItem& Dialog) {
        // A null item marks a new entry; when an existing one is edited, the dialog gets that
        // entry here.
        EXPECT_EQ(Dialog.TransferKarteItem, nullptr);
        patientInc = Dialog.PatientenInc;
        aisID = Dialog.AISID;
        bsnr = Dialog.BSNR;
        Dialog.actTakeExecute();
    });
    window->actNew->Execute();
    EXPECT_EQ(patientInc, anna);
    EXPECT_EQ(aisID, QStringLiteral("4711"));
    EXPECT_EQ(bsnr, QStringLiteral("123456700"));
    TVirtualStringTree* tv = window->TvKarte;
    // The old entry and the new one. ASSERT is used because the selection check below makes no
    // sense on a different list.
    ASSERT_EQ(tv->TotalCount(), 2u);
    EXPECT_EQ(tv->GetFirstSelected(), tv->GetLast());
    EXPECT_FALSE(DBEngine().Active());

    // Other trees make nothing.
    window->LastFocusedTv = window->TvProtocol;
    // No answer is waiting for a dialog here, so one that opened by mistake would block the test.
    window->actNew->Execute();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte")), QStringList{QStringLiteral("2")});
}

TEST_F(ClientMainActions, EditingAPatientUpdatesItsRowAndMakesItTheActivePatientEvenWhenTheStoreLostIt) {
    startWithStore();
    const int adler = addPatient("Adler", "1");
    const int berger = addPatient("Berger", "2");
    addKarte(berger, clientActionsDay(2024, 1, 5));
    window->FillTvPatienten(false);
    answerBoxes(QMessageBox::Ok);

    test::WhenModal<TfrmEditPatient>([](TfrmEditPatient& Dialog) {
        Dialog.TransferPatient->SetNachname("Bergmann");
        Dialog.actTakeExecute();
    });
    // Row 1 is Berger, while no patient has been made active yet, so the checks on ActivePatient()
    // below depend on what the action sets.
    select(window->TvPatienten, {1});
    window->actEdit->Execute();
    EXPECT_EQ(window->TvPatienten->Text(row(window->TvPatienten, 1), 1), QStringLiteral("Bergmann"));
    EXPECT_EQ(ActivePatient().DBInc(), berger);
    EXPECT_EQ(ActivePatient().Nachname(), AnsiString("Bergmann"));
    // The one entry added for Berger above: making the patient active also loads its record
    // entries.
    EXPECT_EQ(ActivePatient().TransferKarteItems()->Count(), 1);
    EXPECT_FALSE(ActivePatient().Changed);

    // A patient another program deleted: the message, and still the row's number is active.
    sql(QStringLiteral("delete from Patients where Inc = %1").arg(adler));
    select(window->TvPatienten, {0});
    // No edit dialog is expected, so none has an answer; the timer of answerBoxes() takes the
    // message.
    window->actEdit->Execute();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Patient kann in lokaler Datenbank nicht gefunden werden!")});
    EXPECT_EQ(ActivePatient().DBInc(), adler);
    // Adler has no entries, so the one loaded for Berger must be gone as well.
    EXPECT_EQ(ActivePatient().TransferKarteItems()->Count(), 0);
    EXPECT_FALSE(DBEngine().Active());
}

// The edit's text deleted, then Text typed as a keyboard with that layout types: one key event with
// the letter as its text.
static void typeLetters(QWidget* Edit, const QString& Text) {
    // Catches an input that findChild did not find. It leaves this function only, and the dialog's
    // callback goes on to close the dialog, so a missing input does not leave the modal run
    // hanging.
    ASSERT_NE(Edit, nullptr);
    Edit->setFocus();
    // Backspace deletes to the left of the cursor, so the cursor has to be at the end. The 40
    // strokes are more than the longest text in these tests, the 15 letters of "geb. Wiśniewska";
    // on an empty input they do nothing.
    QTest::keyClick(Edit, Qt::Key_End);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(Edit, Qt::Key_Backspace);
    // Goes through the text by UTF-16 unit. The letters used here take one unit each; a character
    // that needs two would arrive as two separate key events.
    for (const QChar c : Text)
        QTest::sendKeyEvent(QTest::Click, Edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Names with letters Windows-1252 lacks, typed into the patient dialog, are stored, listed and shown
// again as typed.
TEST_F(ClientMainActions, NamesTypedInThePatientDialogKeepEveryLetter) {
    startWithStore();
    addPatient("Adler", "1");
    window->FillTvPatienten(false);
    // The first three rows have letters outside Windows-1252, such as Ł, ř and ğ. The last row has
    // only umlauts and ß, which that code page does contain, and must come through the same way.
    const struct {
        const char* vorname;
        const char* nachname;
        const char* zusatz;
    } cases[] = {
        {"Łukasz", "Żółć", "geb. Wiśniewska"},
        {"Jiří", "Dvořák-Žižková", "Ing."},
        {"Şükrü", "Ağaoğlu", "Kılıç"},
        {"Jürgen", "Weiß-Öztürk", "von Gößnitz"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nachname);
        const QString vorname = QString::fromUtf8(c.vorname);
        const QString nachname = QString::fromUtf8(c.nachname);
        const QString zusatz = QString::fromUtf8(c.zusatz);
        test::WhenModal<TfrmEditPatient>([&](TfrmEditPatient& Dialog) {
            // The inputs are found by object name, "Edit" plus the property, for instance
            // EditVorname.
            for (auto [property, text] : {std::pair{"Vorname", vorname}, {"Nachname", nachname}, {"Zusatz", zusatz}})
                typeLetters(Dialog.findChild<TDynEdit*>(QStringLiteral("Edit") + QLatin1String(property)), text);
            Dialog.actTakeExecute();
        });
        select(window->TvPatienten, {0});
        window->actEdit->Execute();
        // The cases rename the same patient one after another, so it is looked up by its AISID,
        // which stays '1', and not by a name.
        EXPECT_EQ(rows(QStringLiteral("select Vorname||'|'||Nachname||'|'||Zusatz from Patients where AISID = '1'")),
                  QStringList{vorname + u'|' + nachname + u'|' + zusatz});
        EXPECT_EQ(window->TvPatienten->Text(row(window->TvPatienten, 0), 1), nachname);
        EXPECT_EQ(ActivePatient().Vorname().toQString(), vorname);

        QStringList shown;
        // The second opening shows that the letters also survive the way back from the store into
        // the dialog. Cancelling leaves the stored names as they are for the next case.
        test::WhenModal<TfrmEditPatient>([&](TfrmEditPatient& Dialog) {
            for (const char* property : {"Vorname", "Nachname", "Zusatz"})
                shown << Dialog.findChild<TDynEdit*>(QStringLiteral("Edit") + QLatin1String(property))->text();
            shown << Dialog.windowTitle();
            Dialog.actCancelExecute();
        });
        window->actEdit->Execute();
        // Three inputs and the title; checked first because at(3) and mid() below rely on it.
        ASSERT_EQ(shown.size(), 4);
        EXPECT_EQ(shown.mid(0, 3), (QStringList{vorname, nachname, zusatz}));
        // Compares the start only, since the title may go on after the name.
        EXPECT_TRUE(shown.at(3).startsWith(QStringLiteral("Patient ") + nachname + QStringLiteral(", ") + vorname))
            << shown.at(3).toStdString();
    }
    EXPECT_FALSE(DBEngine().Active());
}

TEST_F(ClientMainActions, EditingARecordEntryReselectsItsPlaceAndItsDocumentColumnOpensInstead) {
    startWithStore();
    const int anna = addPatient("Berger", "4711");
    // The second entry alone gets a link, and it becomes row 1, the row edited below. Its
    // neighbours keep "Befund", so a change that landed on the wrong entry would show in the
    // stored texts.
    for (int day = 1; day <= 3; ++day)
        addKarte(anna, clientActionsDay(2024, 1, day), day == 2 ? QStringLiteral("fehlt.pdf") : QString());
    showRecordOf(anna);
    ActivePatient().SetAISID("4711");
    QString text;
    test::WhenModal<TfrmEditKarteItem>([&](TfrmEditKarteItem& Dialog) {
        // The dialog keeps the entry itself and a working copy. The old text is read from the
        // entry, and the change is made in the copy, which actTakeExecute() takes over.
        text = Dialog.TransferKarteItem->Text().toQString();
        EXPECT_EQ(Dialog.TransferKarteItem->Link(), AnsiString("fehlt.pdf"));
        EXPECT_EQ(Dialog.PatientenInc, anna);
        EXPECT_EQ(Dialog.BSNR, QStringLiteral("123456700"));
        EXPECT_EQ(Dialog.AISID, QStringLiteral("4711"));
        Dialog.tmpTransferKarteItem->SetText("Geändert");
        Dialog.actTakeExecute();
    });
    select(window->TvKarte, {1});
    window->actEdit->Execute();
    EXPECT_EQ(text, QStringLiteral("Befund"));
    // The same place in the list is selected again after the edit, not its first or last row.
    EXPECT_EQ(window->TvKarte->GetFirstSelected(), row(window->TvKarte, 1));
    EXPECT_EQ(rows(QStringLiteral("select Text from Karte order by Inc")),
              (QStringList{QStringLiteral("Befund"), QStringLiteral("Geändert"), QStringLiteral("Befund")}));

    // Column 4 with a link opens the document: here it is missing, which the protocol tells.
    window->TvKarte->SetFocusedColumn(4);
    // No answer waits for an edit dialog, so this call has to go to the document instead. The link
    // is looked up in the Dokumente folder below the program folder.
    window->actEdit->Execute();
    EXPECT_TRUE(protocolTexts().contains(QStringLiteral("Datei ") + program +
                                         QStringLiteral("/Dokumente/fehlt.pdf") +
                                         QStringLiteral(" existiert nicht!")));
}

// ---- Duplicate and delete ----

TEST_F(ClientMainActions, DuplicatesGoToTheFirstDayOfTheNextQuarter) {
    startWithStore();
    // Duplicating is an option of the program and has to be switched on for this test.
    Options().SetWantKarteneintragDupplizieren(true);
    const int anna = addPatient("Berger");
    // Noon on 15 February goes to 1 April at 0:00, so the time of day is dropped. 20 December goes
    // to 1 January of the following year, and 31 March, the last day of its quarter, moves by just
    // one day.
    const struct {
        double from;
        double to;
    } cases[] = {
        {clientActionsDay(2024, 2, 15) + 0.5, clientActionsDay(2024, 4, 1)},
        {clientActionsDay(2023, 12, 20), clientActionsDay(2024, 1, 1)},
        {clientActionsDay(2024, 3, 31), clientActionsDay(2024, 4, 1)},
    };
    for (const auto& c : cases)
        addKarte(anna, c.from);
    showRecordOf(anna);
    select(window->TvKarte, {0, 1, 2});
    window->actDupplizieren->Execute();
    // Ordered by store number, the three originals come first with their dates unchanged, then
    // their copies in the same order.
    QStringList expected;
    for (const auto& c : cases)
        expected << QString::number(c.from, 'f', 4);
    for (const auto& c : cases)
        expected << QString::number(c.to, 'f', 4);
    // Dates are compared as text with four decimals on both sides, so the noon of the first case
    // stays visible as .5000 and rounding of the doubles does not matter.
    EXPECT_EQ(rows(QStringLiteral("select printf('%.4f', Datum) from Karte order by Inc")), expected);
    EXPECT_EQ(window->TvKarte->TotalCount(), 6u);
    EXPECT_EQ(window->TvKarte->GetFirstSelected(), window->TvKarte->GetLast());

    // Only with the record tree focused.
    window->LastFocusedTv = window->TvPatienten;
    // Three record rows are still selected from before, so what stops the action is the focused
    // tree and not an empty selection. The count stays at 6.
    window->actDupplizieren->Execute();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte")), QStringList{QStringLiteral("6")});
}

TEST_F(ClientMainActions, DeletingAsksOnceAndThenDeletesEverySelectedRowFromItsTree) {
    startWithStore();
    for (const char* name : {"Adler", "Berger", "Conrad", "Dietz"})
        addPatient(name);
    window->FillTvPatienten(false);
    const QString patients = QStringLiteral("select Nachname from Patients order by Inc");

    answerBoxes(QMessageBox::No);
    // Rows 0, 1 and 3 leave a gap, so the number in the question has to be the count of selected
    // rows, 3, and not the span from first to last, 4.
    select(window->TvPatienten, {0, 1, 3});
    window->actDelete->Execute();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("3 Einträge wirklich löschen?")});
    // After a No both sides stay at four: the store and the tree.
    EXPECT_EQ(rows(patients).size(), 4);
    EXPECT_EQ(window->TvPatienten->TotalCount(), 4u);
}

TEST_F(ClientMainActions, PatientsRecordEntriesDocumentsAndProtocolLinesGoWithTheirStoreRows) {
    startWithStore();
    for (const char* name : {"Adler", "Berger", "Conrad", "Dietz"})
        addPatient(name);
    window->FillTvPatienten(false);
    answerBoxes(QMessageBox::Yes);

    // The same rows as in the test before, this time confirmed. Row 2, Conrad, is the one left
    // over.
    select(window->TvPatienten, {0, 1, 3});
    window->actDelete->Execute();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("3 Einträge wirklich löschen?")});
    EXPECT_EQ(rows(QStringLiteral("select Nachname from Patients")), QStringList{QStringLiteral("Conrad")});
    EXPECT_EQ(window->TvPatienten->TotalCount(), 1u);
    // The caption above the list carries the number of patients and has to follow the deletion.
    EXPECT_EQ(window->LabelCaption->Text(), QStringLiteral("Patienten (1)"));

    // The loop above did not keep the numbers of the patients, so the remaining one's is read from
    // the store.
    const int conrad = rows(QStringLiteral("select Inc from Patients")).value(0).toInt();
    addKarte(conrad, clientActionsDay(2024, 1, 1));
    addKarte(conrad, clientActionsDay(2024, 1, 2));
    showRecordOf(conrad);
    boxes.clear();
    select(window->TvKarte, {1});
    window->actDelete->Execute();
    // One row gets the singular "Eintrag", where three rows got "Einträge".
    EXPECT_EQ(boxes, QStringList{QStringLiteral("1 Eintrag wirklich löschen?")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Karte")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(window->TvKarte->TotalCount(), 1u);

    // A received document: reported, out of the store and out of its list's collection.
    sql(QStringLiteral(
        "insert into InputDocuments (DocumentKorvantaID, ImportToAIS) values ('D1', 0), ('D2', 0)"));
    window->FillTvOffeneDokumente();
    // Makes the list of received documents the active view, since the caption checked below shows
    // the name and count of the active view.
    window->ChangeActiveView(2);
    select(window->TvOffeneDokumente, {0});
    // Read before the deletion, because the row is gone afterwards. The protocol line names the
    // document by this column.
    const QString first = window->TvOffeneDokumente->Text(row(window->TvOffeneDokumente, 0), 10);
    window->actDelete->Execute();
    EXPECT_TRUE(
        protocolTexts().contains(QStringLiteral("Dokument ") + first + QStringLiteral(" wird gelöscht...")));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from InputDocuments")), QStringList{QStringLiteral("1")});
    // Both documents were loaded into the collection by the fill; the deleted one must leave it
    // too, or it would still be counted.
    EXPECT_EQ(OffeneDokumente().Count(), 1);
    EXPECT_EQ(window->LabelCaption->Text(), QStringLiteral("Offene Dokumente (1)"));

    // Protocol lines are asked for too and go from the tree only.
    for (const char* line : {"eins", "zwei"})
        ProtocolManager().SendToMainThread(ptInfo, QString::fromLatin1(line));
    QCoreApplication::sendPostedEvents();
    // The steps above have already written protocol lines, so the count is taken here and compared
    // as a difference.
    const unsigned lines = window->TvProtocol->TotalCount();
    boxes.clear();
    select(window->TvProtocol, {0});
    window->actDelete->Execute();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(window->TvProtocol->TotalCount(), lines - 1);
    // One patient and one document, as before: deleting a protocol line must not touch the store.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Patients")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(rows(QStringLiteral("select count(*) from InputDocuments")), QStringList{QStringLiteral("1")});
    EXPECT_FALSE(DBEngine().Active());
}

// ---- Send, scan, open ----

TEST_F(ClientMainActions, SendingNeedsAFocusedPatientAndHandsAllChosenFilesOverForIt) {
    startWithStore();
    answerBoxes(QMessageBox::Ok);
    int chooser = 0;
    QStringList files;
    QString preset;
    // Stands in for the file chooser. It reads files by reference, so the paths added further down
    // are what a later call returns, and it keeps the preset file name for the check below.
    window->OpenDialog1 = [&](QWidget* Parent, const QString&, const QString&, const QString& FileName) {
        EXPECT_EQ(Parent, window.get());
        ++chooser;
        preset = FileName;
        return files;
    };
    window->actSendDocument->Execute();
    // The store is still empty, so no patient can be focused. The message has to come before the
    // chooser, which is why chooser stays at 0.
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Kein Patient markiert!")});
    EXPECT_EQ(chooser, 0);

    addPatient("Adler");
    const int berger = addPatient("Berger", "4711");
    window->FillTvPatienten(false);
    select(window->TvPatienten, {1});
    for (const char* name : {"/brief1.pdf", "/brief2.pdf"}) {
        files << home.path() + QLatin1String(name);
        test::WriteFileBytes(files.back(), clientActionsPdf);
    }
    // The file sent last time; the chooser has to be opened with it as its preset.
    LocalOptions().SetLastSelectSendFile(AnsiString(QStringLiteral("/alt/brief.pdf")));
    QList<int> asked;
    // Answers the question for the receiver without a window: it notes the patient the document is
    // for, sets a receiver and archives the document at once.
    MyEventHandler().OnGetKorvantaReceiver = [&](QObject*, TTransferDocument* Document, TBDTDatei*,
                                                 TTransferMail*, const AnsiString&) {
        asked << Document->TransferPatient()->DBInc();
        Document->SetKorvantaReceiverID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
        return ArchivManager().DoArchiveKorvantaExportDocument(Document, {});
    };
    // Off before the call, so that the check further down shows that the action itself switched it
    // on again.
    window->TimerChangePatient->SetEnabled(false);
    window->actSendDocument->Execute();
    EXPECT_EQ(preset, QStringLiteral("/alt/brief.pdf"));
    // Two files were chosen but the receiver was asked for once: the answer holds for the whole
    // selection.
    EXPECT_EQ(asked, QList<int>{berger});
    // Of several chosen files, the first is remembered as the preset for next time.
    EXPECT_EQ(LocalOptions().LastSelectSendFile().toQString(), files.first());
    EXPECT_EQ(
        rows(QStringLiteral("select PatientenInc||'|'||DocumentFileName from OutputDocuments order by Inc")),
        (QStringList{QString::number(berger) + u'|' + files[0], QString::number(berger) + u'|' + files[1]}));
    EXPECT_EQ(window->TvVersendeteDokumente->TotalCount(), 2u);
    EXPECT_TRUE(window->TimerChangePatient->Enabled());

    // A cancelled chooser sends nothing and keeps the last file.
    files.clear();
    // With files now empty the chooser returns no name, which counts as cancelled.
    window->actSendDocument->Execute();
    EXPECT_EQ(rows(QStringLiteral("select count(*) from OutputDocuments")), QStringList{QStringLiteral("2")});
    EXPECT_EQ(LocalOptions().LastSelectSendFile().toQString(), home.path() + QStringLiteral("/brief1.pdf"));
}

TEST_F(ClientMainActions, TheScanWindowIsForTheFocusedPatient) {
    // The environment variable was set during static initialisation, before the scan window's
    // browser can start. Checking it here gives a clear failure instead of a browser that does not
    // come up.
    ASSERT_TRUE(clientActionsSandboxOff);
    ASSERT_TRUE(test::SaneTestBackends(""));
    startWithStore();
    addPatient("Adler");
    const int berger = addPatient("Berger");
    window->FillTvPatienten(false);
    int scanned = 0;
    test::WhenModal<TfrmScan>([&](TfrmScan& Scan) {
        scanned = Scan.DBInc;
        Scan.actCloseExecute();
    });
    // Berger is the second row, so a window made for the first patient of the list would be
    // noticed.
    select(window->TvPatienten, {1});
    window->actScanDocument->Execute();
    EXPECT_EQ(scanned, berger);
}

TEST_F(ClientMainActions, DocumentsOpenFromTheirFolderOnlyThroughTheCheckedOpener) {
    startWithStore();
    const QString documents = program + QStringLiteral("/Dokumente");
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/sub")));
    // Three kinds of existing files, so that a refusal below is down to the kind of file and not
    // to a missing one.
    const struct {
        const char* name;
        const char* file;
        QByteArray content;
    } files[] = {
        {"pdf", "sub/a.pdf", clientActionsPdf},
        {"program", "A.EXE", "MZ"},
        {"script", "run.sh", "#!/bin/sh\n"},
    };
    for (const auto& f : files)
        test::WriteFileBytes(documents + u'/' + QLatin1String(f.file), f.content);
    // The file a climbing link names exists: it is refused for the way there.
    test::WriteFileBytes(program + QStringLiteral("/x.pdf"), clientActionsPdf);
    const int anna = addPatient("Berger");
    // Links may be written with backslashes and a leading one: \sub\a.pdf means sub/a.pdf below
    // the Dokumente folder. The entries share one date, and the cases below address them as rows 0
    // to 4 in this order.
    for (const char* link : {"\\sub\\a.pdf", "\\..\\x.pdf", "A.EXE", "run.sh", "fehlt.pdf"})
        addKarte(anna, clientActionsDay(2024, 1, 1), QString::fromLatin1(link));
    showRecordOf(anna);
    // Takes the place of the desktop's opener and notes the paths it is given, so that no viewer
    // starts.
    test::TStandInOpener opener;
    answerBoxes(QMessageBox::Ok);

    const QString notShown = QStringLiteral("Diese Datei kann nicht angezeigt werden!");
    const struct {
        const char* name;
        int row;
        QStringList boxes;
    } cases[] = {
        {"a link below the folder", 0, {}}, {"a link that climbs out", 1, {notShown}},
        {"a program", 2, {notShown}},       {"a script", 3, {notShown}},
        {"a missing file", 4, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        select(window->TvKarte, {c.row});
        window->actOpenDocument->Execute();
        EXPECT_EQ(boxes, c.boxes);
    }
    // The list has exactly one path after five attempts: the refused links and the missing file
    // never reached the opener.
    EXPECT_EQ(opener.opened(), QStringList{documents + QStringLiteral("/sub/a.pdf")});
    // A missing file is told in the protocol and not in a box, which is why its case above expects
    // no box.
    EXPECT_TRUE(protocolTexts().contains(QStringLiteral("Datei ") + documents +
                                         QStringLiteral("/fehlt.pdf existiert nicht!")));

    // A desktop whose opener finds no program for the type says so when it has ended (xdg-open's
    // code 3); one that found its program says nothing.
    const QString noProgram = QStringLiteral("Für Dateien vom Typ \"PDF\" ist kein Programm zum Öffnen eingerichtet.");
    for (const auto& [script, box] :
         {std::pair{QByteArray("#!/bin/sh\necho \"xdg-open: no method available\" >&2\nexit 3\n"), noProgram},
          std::pair{QByteArray("#!/bin/sh\nexit 0\n"), QString()}}) {
        test::WriteFileBytes(opener.file, script);
        boxes.clear();
        select(window->TvKarte, {0});
        window->actOpenDocument->Execute();
        if (box.isEmpty()) {
            // That no box comes cannot be waited for, so the script gets half a second to end and
            // a box the chance to appear before the check.
            QTest::qWait(500);
            EXPECT_EQ(boxes, QStringList());
        } else {
            // The box is shown after the opener has ended, which can be later than the return of
            // Execute(), hence the wait of up to five seconds.
            EXPECT_TRUE(test::WaitUntil([&] { return !boxes.isEmpty(); }, 5000));
            EXPECT_EQ(boxes, QStringList{box});
        }
    }

    // A desktop without the opener: the viewable file is named by its type; the refused kinds keep
    // their own answer.
    const QTemporaryDir empty;
    // PATH points to an empty folder, so no opener can be found. The scoped variable puts the old
    // value back when the test ends.
    const test::ScopedEnvironmentVariable noOpener("PATH", QFile::encodeName(empty.path()));
    for (const auto& [row, box] :
         {std::pair{0, QStringLiteral("Für Dateien vom Typ \"PDF\" ist kein Programm zum Öffnen eingerichtet.")},
          std::pair{3, notShown}}) {
        SCOPED_TRACE(row);
        boxes.clear();
        select(window->TvKarte, {row});
        window->actOpenDocument->Execute();
        // Row 0 is the PDF and row 3 the script. The script gets the answer it had before, so its
        // kind is judged before the lack of an opener is reported.
        EXPECT_EQ(boxes, QStringList{box});
    }
}

TEST_F(ClientMainActions, ReceivedDocumentsLieInTheImportFolderAndSentOnesInTheDocumentsFolder) {
    startWithStore();
    sql(QStringLiteral("insert into InputDocuments (DocumentKorvantaID, ImportToAIS, ArchiveFileName) values "
                       "('D1', 0, 'empfangen.pdf')"));
    sql(QStringLiteral(
        "insert into OutputDocuments (DocumentKorvantaID, ArchiveFileName) values ('D2', 'gesendet.pdf')"));
    window->FillTvOffeneDokumente();
    window->FillTvVersendeteDokumente();
    // Each tree is selected in turn, which also makes it the last focused one; the handler takes
    // the folder that goes with that tree.
    for (TVirtualStringTree* tv : {window->TvOffeneDokumente, window->TvVersendeteDokumente}) {
        select(tv, {0});
        window->actOpenDocument->Execute();
    }
    // Neither file was created, so the messages about the missing files reveal which folder each
    // path was built from.
    const QStringList texts = protocolTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Datei ") + program +
                               QStringLiteral("/Import/empfangen.pdf existiert nicht!")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Datei ") + program +
                               QStringLiteral("/Dokumente/gesendet.pdf existiert nicht!")));
}

TEST_F(ClientMainActions, AFormFileOpensThePatientsFormThroughTheFormHelper) {
    startWithStore();
    const int anna = addPatient("Berger");
    // The file has to exist, or opening would end with the message about a missing file and not
    // get as far as the form.
    test::WriteFileBytes(program + QStringLiteral("/Dokumente/x.MFM"), "form");
    addKarte(anna, clientActionsDay(2024, 1, 1), QStringLiteral("x.MFM"), QStringLiteral("F1"));
    showRecordOf(anna);
    TKorvantaForm* form = KorvantaFormManager().PatientForms()->Add();
    form->SetKorvantaID("F1");
    // Set to a value other than the one expected, so that the check after Execute() proves the
    // mode was changed by the opening.
    form->OpenMode = TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT;
    select(window->TvKarte, {0});
    window->actOpenDocument->Execute();
    EXPECT_EQ(form->OpenMode, TKorvantaFormOpenMode::KorvantaFormOpenModeOverView);

    // The store number of the entry, read from the row's data, because the calls below take
    // numbers and not nodes.
    const int inc = window->TvKarte->GetNodeData<TKarteNodeRecord>(row(window->TvKarte, 0))->Inc;
    // The first case has everything that is needed. Each of the others takes away or changes one
    // thing, the form id, the patient or the row, so each condition is shown to be enough on its
    // own to refuse.
    const struct {
        const char* name;
        int patient;
        int row;
        const char* form;
        bool opened;
    } cases[] = {
        {"the patient's form", anna, inc, "F1", true},
        {"without form id", anna, inc, "", false},
        {"without patient", 0, inc, "F1", false},
        {"without row", anna, 0, "F1", false},
        {"a form the patient lacks", anna, inc, "F2", false},
    };
    // Both entry points get the same arguments and have to give the same answer.
    for (const auto& c : cases) {
        EXPECT_EQ(window->OpenKorvantaFormFromKarte(c.patient, c.row, QString::fromLatin1(c.form)), c.opened)
            << c.name;
        EXPECT_EQ(window->OpenKorvantaFormFrom(c.patient, c.row, QString::fromLatin1(c.form)), c.opened)
            << c.name;
    }
}

// ---- Practice system, options, refresh ----

TEST_F(ClientMainActions, ThePracticeSystemGetsThePatientOfTheFocusedTree) {
    startWithStore();
    auto automation = std::make_unique<test::TFakeWindowAutomation>();
    SetWindowAutomation(std::move(automation));
    // A scope guard, so that the manager and the automation are also reset when a failing ASSERT
    // leaves the test early. The manager goes first, while the automation is still there.
    const auto restore = qScopeGuard([] {
        ResetPVSManager();
        SetWindowAutomation(nullptr);
    });
    // The manager's pauses are replaced by nothing, so the cases below run without delay.
    PVSManager().Wait = [](unsigned) {};
    Options().SetPVSSystem(psIndaMed);
    // Folder and name of the file that carries the patient to the practice system; the lambda
    // below reads it from the same place.
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString(home.path() + QStringLiteral("/Wechsel")));
    LocalOptions().SetBDTPatientenWechselDateiname("wechsel.gdt");
    const int adler = addPatient("Adler", "11");
    const int berger = addPatient("Berger", "22");
    // The received lists carry no patient number (the store's fill leaves it out), the sent list does.
    sql(QStringLiteral(
            "insert into InputDocuments (DocumentKorvantaID, ImportToAIS, PatientenInc, AISID) values "
            "('D1', 0, %1, '22')")
            .arg(berger));
    sql(QStringLiteral(
            "insert into OutputDocuments (DocumentKorvantaID, PatientenInc, AISID) values ('D2', %1, '22')")
            .arg(berger));
    window->FillTvPatienten(false);
    window->FillTvOffeneDokumente();
    window->FillTvVersendeteDokumente();
    // Adler is active while both documents belong to Berger, so each result shows whether the
    // active patient or the document's row was used.
    ActivePatient().SetDBInc(adler);
    ActivePatient().SetAISID("11");
    // The switch file's patient number and name.
    const auto switched = [this]() -> QString {
        const QString file = home.path() + QStringLiteral("/Wechsel/wechsel.gdt");
        QString number;
        QString name;
        // A GDT line has three digits of length, four digits of field number and then the value.
        // In "011300011" the part from position 3 is "3000" and the value from position 7 is "11",
        // the patient number. Field 3101 holds the name.
        for (const QByteArray& line : test::ReadFileBytes(file).split('\n')) {
            if (line.mid(3, 4) == "3000")
                number = QString::fromLatin1(line.mid(7).trimmed());
            if (line.mid(3, 4) == "3101")
                name = QString::fromLatin1(line.mid(7).trimmed());
        }
        // Removed after each reading, so that a case that writes nothing yields "|" and not the
        // result of the case before.
        QFile::remove(file);
        return number + u'|' + name;
    };
    // The received row knows the AISID 22 but no store number, so the name stays empty. The sent
    // row has Berger's number and gets the name too. The protocol has no patient, so nothing is
    // switched.
    const struct {
        const char* name;
        TVirtualStringTree* TfrmKorvantaClientMain::*tree;
        const char* patient;
    } cases[] = {
        {"patient list", &TfrmKorvantaClientMain::TvPatienten, "11|Adler"},
        {"record tree", &TfrmKorvantaClientMain::TvKarte, "11|Adler"},
        {"received list", &TfrmKorvantaClientMain::TvOffeneDokumente, "22|"},
        {"sent list", &TfrmKorvantaClientMain::TvVersendeteDokumente, "22|Berger"},
        {"protocol", &TfrmKorvantaClientMain::TvProtocol, "|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVirtualStringTree* tv = window.get()->*c.tree;
        window->LastFocusedTv = tv;
        // In the document lists the focused row decides about the patient, so one has to be
        // chosen; for the other trees it is enough to be the last focused.
        if (tv == window->TvOffeneDokumente || tv == window->TvVersendeteDokumente)
            select(tv, {0});
        window->actSelectPatientInPVS->Execute();
        EXPECT_EQ(switched(), QString::fromLatin1(c.patient));
    }
    // A document list without a focused row switches nothing.
    window->TvVersendeteDokumente->Clear();
    window->LastFocusedTv = window->TvVersendeteDokumente;
    window->actSelectPatientInPVS->Execute();
    // The last reading removed the file, so its absence shows that this call did not write one.
    EXPECT_FALSE(QFileInfo::exists(home.path() + QStringLiteral("/Wechsel/wechsel.gdt")));
    EXPECT_FALSE(DBEngine().Active());
}

TEST_F(ClientMainActions, AfterTheOptionsTheDocumentTimerAsksAtMostEveryThirtySeconds) {
    startWithStore();
    // 10000 ms is raised to the lower limit of 30000, and 45000 is taken as it is. The cancelled
    // 90000 changes nothing, so the timer keeps the 45000 of the case before: the cases build on
    // each other and their order counts.
    const struct {
        const char* name;
        int interval;
        bool take;
        int timer;
    } cases[] = {
        {"too often", 10000, true, 30000},
        {"seldom enough", 45000, true, 45000},
        {"cancelled", 90000, false, 45000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set to a value other than otNone, so that the check below shows the action resetting it,
        // after OK as well as after a cancel.
        window->GlobalOptionType = OptionTypes::otKorvanta;
        test::WhenModal<TfrmOptionen>([&c](TfrmOptionen& Dialog) {
            // Written into the dialog's working copy, which becomes the program's options when the
            // dialog is taken.
            Dialog.tmpLocalOptions->SetTimerImportKorvantaDocumentsInterval(c.interval);
            if (c.take)
                Dialog.actTakeExecute();
            else
                Dialog.SetModalResult(mrCancel);
        });
        window->actOptions->Execute();
        EXPECT_EQ(window->TimerImportKorvantaDocuments->Interval(), c.timer);
        EXPECT_EQ(window->GlobalOptionType, OptionTypes::otNone);
        // The mark for a showing modal window must be off again, whichever way the dialog ended.
        EXPECT_FALSE(ApplicationManager().HasApplicationState({asModalWindowIsShowing}));
    }
}

TEST_F(ClientMainActions, RefreshRefillsTheFocusedList) {
    startWithStore();
    addPatient("Adler");
    const int berger = addPatient("Berger");
    window->FillTvPatienten(false);
    // Added after the fill, so the list still has two rows while the store has three patients; the
    // refresh has to bring in the third.
    addPatient("Conrad");
    // Berger is the middle one of the three, so finding it selected after the refill means that
    // the active patient was looked for, not the first or last row.
    ActivePatient().SetDBInc(berger);
    window->LastFocusedTv = window->TvPatienten;
    window->actF5->Execute();
    EXPECT_EQ(window->TvPatienten->TotalCount(), 3u);
    EXPECT_EQ(
        window->TvPatienten->GetNodeData<TPatientNodeRecord>(window->TvPatienten->GetFirstSelected())->Inc,
        berger);

    addKarte(berger, clientActionsDay(2024, 1, 1));
    window->LastFocusedTv = window->TvKarte;
    window->actF5->Execute();
    EXPECT_EQ(window->TvKarte->TotalCount(), 1u);

    // A document list refills the list of the view shown.
    sql(QStringLiteral("insert into OutputDocuments (DocumentKorvantaID) values ('D1')"));
    sql(QStringLiteral("insert into InputDocuments (DocumentKorvantaID, ImportToAIS) values ('D2', 0)"));
    // View 4 is the list of sent documents, while the tree marked as focused below is the one of
    // received documents. The view wins: the sent list gets its row, and the received list stays
    // empty although the store has a row for it.
    window->ChangeActiveView(4);
    window->LastFocusedTv = window->TvOffeneDokumente;
    window->actF5->Execute();
    EXPECT_EQ(window->TvVersendeteDokumente->TotalCount(), 1u);
    EXPECT_EQ(window->TvOffeneDokumente->TotalCount(), 0u);
    EXPECT_FALSE(DBEngine().Active());
}

// ---- Windows of the other libraries ----

TEST_F(ClientMainActions, TheQuarterExportNeedsTheConnectionAndTheTenantListRenewsTheSideBarsTenant) {
    startWithStore();
    answerBoxes(QMessageBox::Ok);
    QList<QWidget*> owners;
    // Notes the owner it is called with; an empty list means that the window was not opened.
    BillingWindowOpeners().ExportQuartal = [&](QWidget* Owner) { owners << Owner; };
    window->actExportQuartal->Execute();
    EXPECT_EQ(boxes,
              QStringList{QStringLiteral("Die Verbindung zum Korvanta-Derudi-Server ist unterbrochen.\n"
                                         "Bitte starten Sie den Korvanta-Derudi-Server!")});
    EXPECT_TRUE(owners.isEmpty());

    QTcpServer server;
    // Gives the client a connection to a local server of the test. The same action as before now
    // has to open the window, owned by the main window.
    ASSERT_TRUE(connectInterface(server));
    window->actExportQuartal->Execute();
    EXPECT_EQ(owners, QList<QWidget*>{window.get()});
    // The connection was needed for the export alone and is ended before the tenant part.
    KorvantaInterface().DoActivate(false);

    // The tenant list is program-wide, so it is emptied before this test's two tenants go in.
    // Berger starts as the default, which makes the change to the other one visible.
    Mandanten().Clear();
    TMandant* berger = Mandanten().Add();
    berger->SetInstitutionsname(AnsiString("Praxis Berger"));
    berger->SetDefaultMandant(true);
    TMandant* hafen = Mandanten().Add();
    hafen->SetInstitutionsname(AnsiString("MVZ am Hafen"));
    test::WhenModal<TfrmMandanten>([&](TfrmMandanten& Tenants) {
        // The old default has to be cleared first, or two tenants would be marked as default.
        Mandanten().ClearDefaultMandants();
        hafen->SetDefaultMandant(true);
        Tenants.actCloseExecute();
    });
    window->actShowMandanten->Execute();
    // The caption is compared after the window has closed, since the change of default was made
    // while it was open.
    EXPECT_EQ(window->ExtendedBar->MainBarCaption()->Text()->Lines(),
              QStringList{hafen->DisplayString().toQString()});
    Mandanten().Clear();
}

TEST_F(ClientMainActions, TheBillingWindowsOpenOnTheProgramsObjectsAsLoadedAndUnsetSlotsDoNothing) {
    startWithStore();
    // What the start-up left in the program-wide objects, changed here and never saved: a window
    // reloading them would lose it.
    const AnsiString bsnr = AddOn().BSNR();
    const AnsiString kuerzel = FuertherVertrag().KartenKuerzel();
    AddOn().SetBSNR("987654300");
    FuertherVertrag().SetKartenKuerzel("FV");
    // The third mark: an added list that was never saved, noticed through the count if a window
    // loaded the lists again.
    Netzbestandslisten().Add();
    const int lists = Netzbestandslisten().Count();
    // The marks sit in program-wide objects, so they are taken back by a guard that also runs when
    // the test is left early.
    const auto restore = qScopeGuard([&] {
        AddOn().SetBSNR(bsnr);
        FuertherVertrag().SetKartenKuerzel(kuerzel);
        Netzbestandslisten().Clear();
    });
    using W = TfrmKorvantaClientMain;
    using S = std::function<void(QWidget*)> TBillingWindowOpeners::*;
    // Pairs each action with the slot it should call, as pointers to members, so that one loop can
    // test them against each other.
    const std::pair<TActionEx * W::*, S> rows[] = {
        {&W::actAddOnVertrag, &TBillingWindowOpeners::AddOnVertrag},
        {&W::actShowNetzbestandsliste, &TBillingWindowOpeners::ShowNetzbestandsliste},
        {&W::actImportNetzbestandslisten, &TBillingWindowOpeners::ImportNetzbestandslisten},
        {&W::actImportCONDatei, &TBillingWindowOpeners::ImportCONDatei},
        {&W::actShowDiagnosekatalog, &TBillingWindowOpeners::ShowDiagnosekatalog},
        {&W::actShowZiffernkatalog, &TBillingWindowOpeners::ShowZiffernkatalog},
    };
    QStringList calls;
    for (const auto& [action, slot] : rows) {
        // Emptied for each row, so that exactly one slot is set. An action that called its empty
        // slot would throw, as an empty std::function does.
        BillingWindowOpeners() = {};
        BillingWindowOpeners().*slot = [&](QWidget* Owner) {
            calls << (Owner == window.get() ? QStringLiteral("main window") : QStringLiteral("other owner"));
            EXPECT_EQ(AddOn().BSNR(), AnsiString("987654300"));
            EXPECT_EQ(FuertherVertrag().KartenKuerzel(), AnsiString("FV"));
            EXPECT_EQ(Netzbestandslisten().Count(), lists);
        };
        (window.get()->*action)->Execute();
        // The slots of the other windows are unset: their actions do nothing.
        for (const auto& [other, otherSlot] : rows)
            if (other != action)
                (window.get()->*other)->Execute();
    }
    // Six rows with one call each. A seventh entry would mean that an action had called the slot
    // of another one.
    EXPECT_EQ(calls, QStringList(6, QStringLiteral("main window")));
}

TEST_F(ClientMainActions, TheDataTypeCatalogueIsSavedOnlyAfterOK) {
    startWithStore();
    const QString file = KorvantaClientManager().GetMedicalDataTypeCatalogBinFile();
    // The file is removed first, so that its existence afterwards tells whether the catalogue was
    // saved.
    QFile::remove(file);
    test::WhenModal<TfrmMedicalDataTypeCatalog>(
        [](TfrmMedicalDataTypeCatalog& Catalog) { Catalog.actCancelExecute(); });
    window->actShowMedicalCatalog->Execute();
    EXPECT_FALSE(QFileInfo::exists(file));
    // Here actCloseExecute() is the OK of the window, in contrast to the cancel above, and the
    // file has to be there after it.
    test::WhenModal<TfrmMedicalDataTypeCatalog>(
        [](TfrmMedicalDataTypeCatalog& Catalog) { Catalog.actCloseExecute(); });
    window->actShowMedicalCatalog->Execute();
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(ClientMainActions, TheInformationWindowIsMadeWhenMissingAndGoneAfterwards) {
    startWithStore();
    // Without a window in frmIntro the action has to make one itself.
    ASSERT_EQ(frmIntro, nullptr);
    bool shown = false;
    test::WhenModal<TfrmIntro>([&](TfrmIntro& Intro) {
        // The comparison shows that the window on screen is the one kept in frmIntro, not a second
        // one beside it.
        shown = &Intro == frmIntro;
        Intro.Close();
    });
    window->actAppInfo->Execute();
    // The window is removed by a deferred deletion, which has to be delivered before frmIntro can
    // be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown);
    EXPECT_EQ(frmIntro, nullptr);
}

// ---- While shutting down ----

TEST_F(ClientMainActions, WhileShuttingDownOnlyTheTenHandlersOfTheListRun) {
    ASSERT_TRUE(clientActionsSandboxOff);
    ASSERT_TRUE(test::SaneTestBackends(""));
    startWithStore();
    const int anna = addPatient("Berger", "4711");
    test::WriteFileBytes(program + QStringLiteral("/Dokumente/a.pdf"), clientActionsPdf);
    // Two entries, the first with a document: row 0 serves the open case, and the count of 2 is
    // what the duplicate case compares with.
    addKarte(anna, clientActionsDay(2024, 1, 1), QStringLiteral("a.pdf"));
    addKarte(anna, clientActionsDay(2024, 1, 2));
    window->FillTvPatienten(false);
    showRecordOf(anna);
    sql(QStringLiteral("insert into OutputDocuments (DocumentKorvantaID) values ('D1')"));
    QTcpServer server;
    KorvantaInterface().SetActive(true);
    ASSERT_TRUE(connectInterface(server));
    // LocalOptions.Bin is written once, so the folder can be shown.
    ASSERT_TRUE(LocalOptions().SaveToFile(KorvantaClientManager().GetLocalOptionsBinFile()));
    test::TStandInOpener opener;
    Options().SetPVSSystem(psIndaMed);
    LocalOptions().SetBDTPatientenWechselVerzeichnis(AnsiString(home.path() + QStringLiteral("/Wechsel")));
    LocalOptions().SetBDTPatientenWechselDateiname("wechsel.gdt");
    QStringList billing;
    for (auto slot : {&TBillingWindowOpeners::AddOnVertrag, &TBillingWindowOpeners::ShowNetzbestandsliste,
                      &TBillingWindowOpeners::ImportNetzbestandslisten,
                      &TBillingWindowOpeners::ImportCONDatei, &TBillingWindowOpeners::ShowDiagnosekatalog,
                      &TBillingWindowOpeners::ShowZiffernkatalog, &TBillingWindowOpeners::ExportQuartal})
        BillingWindowOpeners().*slot = [&billing](QWidget*) { billing << QStringLiteral("opened"); };
    // Every modal window is closed at once and its class noted.
    QStringList modals;
    // A timer takes the place of WhenModal here, because a handler may open any window or none,
    // and an answer queued for one class could be left waiting for a later case.
    auto* closer = new QTimer(window.get());
    closer->setInterval(5);
    QObject::connect(closer, &QTimer::timeout, [&modals] {
        auto* modal = qobject_cast<QWidget*>(QApplication::activeModalWidget());
        // A window that is not visible yet is left for the next tick.
        if (!modal || !modal->isVisible())
            return;
        // The class name includes the namespace, which is why the cases look for
        // korvanta::TfrmEditPatient.
        modals << QString::fromLatin1(modal->metaObject()->className());
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            box->buttons().first()->click();
        else if (auto* form = qobject_cast<TCustomForm*>(modal))
            form->SetModalResult(mrCancel);
    });
    closer->start();
    // Set after the preparations, so that the start, the connection and the fills above still run
    // under normal conditions.
    ApplicationManager().IncludeApplicationState(asShutDown);
    ASSERT_TRUE(ApplicationManager().WantShutDown());

    using W = TfrmKorvantaClientMain;
    // The queries in the table run when a case is judged, so they see the store as it is after the
    // action.
    const QString karteCount = QStringLiteral("select count(*) from Karte");
    // What each handler does when it runs, seen from outside.
    const struct {
        const char* name;
        TActionEx* W::*action;
        // Whether the handler is expected to run while shutting down. It is compared with what
        // acted() finds, so for a false case acted() looks for the trace that must be missing.
        bool runs;
        std::function<void()> arrange;
        std::function<bool()> acted;
    } cases[] = {
        {"new", &W::actNew, true, [&] { select(window->TvPatienten, {0}); },
         [&] { return modals.contains(QStringLiteral("korvanta::TfrmEditPatient")); }},
        {"edit", &W::actEdit, true, [&] { select(window->TvPatienten, {0}); },
         [&] { return modals.contains(QStringLiteral("korvanta::TfrmEditPatient")); }},
        {"send", &W::actSendDocument, true, [&] { window->TvPatienten->SetFocusedNode(nullptr); },
         [&] { return modals.contains(QStringLiteral("QMessageBox")); }},
        {"scan", &W::actScanDocument, true, [&] { select(window->TvPatienten, {0}); },
         [&] { return modals.contains(QStringLiteral("korvanta::TfrmScan")); }},
        {"open", &W::actOpenDocument, true, [&] { select(window->TvKarte, {0}); },
         [&] { return opener.opened() == QStringList{program + QStringLiteral("/Dokumente/a.pdf")}; }},
        {"refresh", &W::actF5, true,
         [&] {
             // The sent list is emptied with its view active, so the one row in it afterwards, D1,
             // can only come from the refresh.
             window->ChangeActiveView(4);
             window->LastFocusedTv = window->TvVersendeteDokumente;
             window->TvVersendeteDokumente->Clear();
         },
         [&] { return window->TvVersendeteDokumente->TotalCount() == 1; }},
        {"clear", &W::actClearProtocol, true,
         [&] {
             // A line has to be there first, or an empty protocol would prove nothing about the
             // clearing.
             ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("x"), false, true);
             QCoreApplication::sendPostedEvents();
             EXPECT_FALSE(window->ProtocolReceiver->Lines().isEmpty());
         },
         [&] { return window->ProtocolReceiver->Lines().isEmpty(); }},
        {"pin", &W::actFocuseProtocol, true, [&] { window->actFocuseProtocol->SetChecked(false); },
         [&] { return window->actFocuseProtocol->Checked(); }},
        {"get documents", &W::actGetDocuments, true,
         [&] { KorvantaInterface().KorvantaConnector()->LastXMLRequest = AnsiString(); },
         [&] { return !KorvantaInterface().KorvantaConnector()->LastXMLRequest.isEmpty(); }},
        {"update check", &W::actExecuteUpdate, true,
         [&] { KorvantaInterface().KorvantaConnector()->LastXMLRequest = AnsiString(); },
         [&] { return !KorvantaInterface().KorvantaConnector()->LastXMLRequest.isEmpty(); }},
        {"local options folder", &W::actShowLocalOptionsFolder, true, [] {},
         [&] {
             // The opener's list runs on through the cases: entry 0 is the PDF of the open case,
             // so the folder is entry 1. This case therefore has to stay behind that one.
             return opener.opened(2).value(1) ==
                    QFileInfo(KorvantaClientManager().GetLocalOptionsBinFile()).absolutePath();
         }},
        {"delete", &W::actDelete, false, [&] { select(window->TvPatienten, {0}); },
         [&] {
             // A question alone counts as acting too, even when the closer's answer kept the
             // patient.
             return !modals.isEmpty() ||
                    rows(QStringLiteral("select count(*) from Patients")) != QStringList{"1"};
         }},
        {"duplicate", &W::actDupplizieren, false, [&] { select(window->TvKarte, {0}); },
         [&] { return rows(karteCount) != QStringList{"2"}; }},
        {"practice system", &W::actSelectPatientInPVS, false,
         [&] { window->LastFocusedTv = window->TvPatienten; },
         [&] { return QFileInfo::exists(home.path() + QStringLiteral("/Wechsel/wechsel.gdt")); }},
        {"options", &W::actOptions, false, [] {}, [&] { return !modals.isEmpty(); }},
        {"tenants", &W::actShowMandanten, false, [] {}, [&] { return !modals.isEmpty(); }},
        {"medical catalogue", &W::actShowMedicalCatalog, false, [] {}, [&] { return !modals.isEmpty(); }},
        {"information", &W::actAppInfo, false, [] {}, [&] { return !modals.isEmpty(); }},
        {"quarter export", &W::actExportQuartal, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"add-on contract", &W::actAddOnVertrag, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"roster lists", &W::actShowNetzbestandsliste, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"roster import", &W::actImportNetzbestandslisten, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"CON import", &W::actImportCONDatei, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"diagnoses", &W::actShowDiagnosekatalog, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"fee numbers", &W::actShowZiffernkatalog, false, [] {}, [&] { return !billing.isEmpty(); }},
        {"hide", &W::actHideForm, false, [] {}, [&] { return !window->isVisible(); }},
        {"show", &W::actShowForm, false, [&] { window->hide(); },
         [&] {
             // Visibility is noted before the window is shown again, since the arrangement had
             // hidden it and the window should not stay hidden.
             const bool shown = window->isVisible();
             window->show();
             return shown;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Events left over from arranging are delivered now, and the notes are cleared after that,
        // so that what they contain later comes from the action.
        QCoreApplication::sendPostedEvents();
        modals.clear();
        billing.clear();
        TActionEx* action = window.get()->*c.action;
        // A disabled action would not run its handler. Enabling it makes sure that the shutdown
        // state is what decides, not the state of the button.
        action->SetEnabled(true);
        action->Execute();
        EXPECT_EQ(c.acted(), c.runs);
    }
    // The state is program-wide and would stop handlers in the tests that follow, so it is taken
    // back before the connection is ended.
    ApplicationManager().ExcludeApplicationState(asShutDown);
    KorvantaInterface().DoActivate(false);
}

} // namespace

} // namespace korvanta
