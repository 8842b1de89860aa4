/*
 * Checks how the store records received and sent documents and how the document views read them
 * back. Documents are filled by one helper, written through the store, and then compared either
 * directly in SQL or through the lists that the fill methods produce. Received documents are found
 * again by their network id and overwritten, while each sent document adds a row; many
 * expectations follow from this difference. Time comes from the fixture's clock, so stored time
 * stamps can be compared exactly. The patient grid's layout and the progress shown during a fill
 * are tested here too.
 */
#include "Defines.h"
#include "MandantenUtils.h"
#include "StoreFixture.h"
#include "TestHelpers.h"
#include "TestKorvantaForm.h"
#include "TransferDocument.h"
#include "ViewDocumentItems.h"
#include "runtime/ProgressManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TTestKorvantaForm;

namespace {

const QString FormID = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

class DocumentsTest : public test::StoreFixture {
protected:
    // The base class goes first here and last in TearDown, so the changes made here lie within the
    // environment it sets up.
    void SetUp() override {
        StoreFixture::SetUp();
        // A global variable, so the old value is kept and put back in TearDown.
        savedUserFormsFolder = UserFormsFolder;
        UserFormsFolder = dir.filePath(QStringLiteral("Database/UserForms"));
        QDir().mkpath(UserFormsFolder);
        store.KorvantaFormClass = TItemClass::Of<TTestKorvantaForm>();
    }
    void TearDown() override {
        UserFormsFolder = savedUserFormsFolder;
        // The tenant list is shared, and a tenant left in it would change the names shown in the
        // views of later tests.
        Mandanten().Clear();
        StoreFixture::TearDown();
    }

    // A received document of patient 7 with the given network id.
    static void fillDocument(TTransferDocument& d, const char* id) {
        TTransferPatient& p = *d.TransferPatient();
        p.SetDBInc(7);
        p.SetAISID("4711");
        p.SetRemoteAISID("R-12");
        p.SetKorvantaID("PAT-7");
        p.SetNachname("Müller");
        p.SetVorname("Jürgen");
        p.SetGeburtsdatum(ToDateTime(QDateTime(QDate(1970, 5, 17), QTime(0, 0))));
        // Sender and receiver appear twice with different values: here as the practices' own data
        // and below as the document's network ids. Received rows use the ids below, sent rows the
        // ones here, so a mix-up shows in the expected rows.
        d.SenderDerudi()->SetBSNR("111111100");
        d.SenderDerudi()->SetKorvantaID("SENDER-PRAXIS");
        d.ReceiverDerudi()->SetKorvantaID("RECEIVER-PRAXIS");
        d.ReceiverDerudi()->SetDerudiName("Praxis Dr. Weber");
        d.SetDocumentKorvantaID(id);
        d.SetKorvantaSenderID("SENDER");
        d.SetSenderDisplayString("Praxis Dr. Schulz");
        d.SetKorvantaReceiverID("MANDANT-1");
        d.SetKorvantaFormID("FORM-1");
        d.SetDocumentFileName("Befund.pdf");
        d.SetDocumentFileExtension("pdf");
        d.SetDocumentFileSize(1234);
        // The fractions .5 and .25 are exact in binary, so the times survive the way through SQL
        // and can be compared for equality.
        d.SetDocumentDateTime(45000.5);
        d.SetDokumentenBezeichnung("Laborbefund");
        d.SetArchiveFileName("A/Befund.pdf");
        d.SetReceived(45001.25);
        d.SetWantConfirmation(true);
        d.SetConfirmationID("CONF-1");
        d.SetConfirmedAt(0);
    }

    // Returns the key of the row that was written, which is the existing row's key if the id was
    // already known. Uses EXPECT because ASSERT cannot be used in a function that returns a value.
    int addInput(const char* id) {
        TTransferDocument d;
        fillDocument(d, id);
        EXPECT_TRUE(store.AddInputDocument(&d));
        return d.DBInc();
    }

    // Joins the columns of one row into a single text for comparison. In SQL a NULL makes the
    // whole concatenation NULL, so the two columns expected to be NULL are wrapped in ifnull, and
    // a NULL in another column makes the comparison fail. Modified is compared within SQL and
    // appears as 1 when it equals the test clock's time.
    QString inputRow(int inc) {
        const QStringList rows = Column(
            QStringLiteral(
                "Select AISID||'|'||RemoteAISID||'|'||PatientenInc||'|'||PatientKorvantaID||'|'||"
                "PatientDisplayString||'|'||SenderBSNR||'|'||DocumentKorvantaID||'|'||SenderKorvantaID||"
                "'|'||SenderDisplayString||'|'||ReceiverKorvantaID||'|'||DocumentFileName||'|'||"
                "DocumentFileExtension||'|'||DocumentFileSize||'|'||DocumentDateTime||'|'||"
                "Dokumentenbezeichnung||'|'||ArchiveFileName||'|'||Received||'|'||ImportToAIS||'|'||"
                "Gesichtet||'|'||WantConfirmation||'|'||ConfirmationID||'|'||ConfirmedAt||'|'||"
                "ifnull(Flags,'null')||'|'||ifnull(UserColor,'null')||'|'||(Modified = ") +
            NowLiteral() + QStringLiteral(") from InputDocuments where Inc = ") + QString::number(inc));
        // Gives an empty string when there is no row with this key, so the comparison fails
        // instead of the access.
        return rows.value(0);
    }

    QString savedUserFormsFolder;
};

TEST_F(DocumentsTest, ReceivedDocumentIsRecordedWithEveryColumn) {
    TTransferDocument d;
    fillDocument(d, "DOC-1");
    d.SetImportToAIS(true);
    d.SetGesichtet(true);
    ASSERT_TRUE(store.AddInputDocument(&d));
    EXPECT_EQ(d.DBInc(), 1);
    // A new row starts open and unseen, whatever the document says.
    EXPECT_EQ(inputRow(1),
              QStringLiteral("4711|R-12|7|PAT-7|Müller, Jürgen 17.05.1970|111111100|DOC-1|SENDER|"
                             "Praxis Dr. Schulz|MANDANT-1|Befund.pdf|pdf|1234|45000.5|Laborbefund|"
                             "A/Befund.pdf|45001.25|0|0|1|CONF-1|0.0|null|null|1"));
    EXPECT_EQ(recorder.Texts(ptDebug),
              QStringList{QStringLiteral("Dokument wird in Datenbank neu angelegt...")});
    EXPECT_TRUE(recorder.Texts(ptWarning).isEmpty());
    // A missing document is refused with false rather than dereferenced.
    EXPECT_FALSE(store.AddInputDocument(nullptr));
}

TEST_F(DocumentsTest, ReceivedDocumentRecordedTwiceOverwritesItsRow) {
    // Stored first so that the row to be overwritten is the second one; an update that hit the
    // wrong row or both rows would show here.
    addInput("DOC-0");
    ASSERT_EQ(addInput("DOC-1"), 2);
    recorder.Clear();
    // Moves the clock on so that the check of Modified fails if the update kept the time of the
    // first recording.
    clock.Advance(1000);

    TTransferDocument again;
    fillDocument(again, "DOC-1");
    again.SetDokumentenBezeichnung("Laborbefund, korrigiert");
    // Unlike a new row, an overwritten one takes both flags from the document, hence 1|1 below
    // where the insert would give 0|0.
    again.SetImportToAIS(true);
    again.SetGesichtet(true);
    ASSERT_TRUE(store.AddInputDocument(&again));
    EXPECT_EQ(again.DBInc(), 2);
    EXPECT_EQ(recorder.Texts(ptWarning),
              QStringList{QStringLiteral("Dokument existiert bereits und wird überschrieben...")});
    EXPECT_EQ(
        Column(QStringLiteral("Select Inc||'|'||Dokumentenbezeichnung||'|'||ImportToAIS||'|'||Gesichtet "
                              "from InputDocuments order by Inc")),
        (QStringList{QStringLiteral("1|Laborbefund|0|0"), QStringLiteral("2|Laborbefund, korrigiert|1|1")}));
    EXPECT_EQ(Column(QStringLiteral("Select Modified = ") + NowLiteral() +
                     QStringLiteral(" from InputDocuments where Inc = 2")),
              QStringList{QStringLiteral("1")});
}

TEST_F(DocumentsTest, ReceivedDocumentWithoutIdIsReportedAndRecorded) {
    // The missing id is reported as an error, yet the document is still stored and gets key 1.
    ASSERT_EQ(addInput(""), 1);
    EXPECT_EQ(
        recorder.Texts(ptError),
        QStringList{QStringLiteral("TSQLiteAccess.AddInputDocument... Dokument besitzt keine Korvanta-ID!")});
    // As the protocol has it, a second document without id takes the first one's row.
    EXPECT_EQ(addInput(""), 1);
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from InputDocuments")),
              QStringList{QStringLiteral("1")});
}

TEST_F(DocumentsTest, ImportStateIsSetByDocumentId) {
    addInput("DOC-1");
    // An empty AISID leaves the stored one alone, so 4711 remains; the next call passes 0815 and
    // replaces it.
    ASSERT_TRUE(store.UpdateInputDocumentImportState(QString(), QStringLiteral("DOC-1"), true, 0));
    EXPECT_EQ(Column(QStringLiteral("Select AISID||'|'||ImportToAIS from InputDocuments")),
              QStringList{QStringLiteral("4711|1")});
    ASSERT_TRUE(
        store.UpdateInputDocumentImportState(QStringLiteral("0815"), QStringLiteral("DOC-1"), false, 0));
    EXPECT_EQ(Column(QStringLiteral("Select AISID||'|'||ImportToAIS from InputDocuments")),
              QStringList{QStringLiteral("0815|0")});
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());

    // No row has this id. An update that changes nothing counts as a failure and is reported.
    EXPECT_FALSE(
        store.UpdateInputDocumentImportState(QStringLiteral("0815"), QStringLiteral("DOC-9"), true, 0));
    EXPECT_EQ(
        recorder.Texts(ptError),
        QStringList{QStringLiteral(
            "TSQLiteAccess.UpdateInputDocumentImportState... Importstatus konnte nicht gesetzt werden!")});
    recorder.Clear();
    // An empty document id also gives false, but without an error in the protocol. The recorder
    // was cleared just before so that this can be told apart from the previous call.
    EXPECT_FALSE(store.UpdateInputDocumentImportState(QStringLiteral("0815"), QString(), true, 0));
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());
}

TEST_F(DocumentsTest, SeenFlagConfirmationTimeAndDeletion) {
    // Two documents, so that each change can be shown to touch its own row only. The seen flag and
    // the deletion go by row key, the confirmation time by document id.
    const int first = addInput("DOC-1");
    const int second = addInput("DOC-2");
    ASSERT_TRUE(store.UpdateInputDocumentGesichtet(first, true));
    ASSERT_TRUE(store.UpdateInputDocumentConfirmedAt(QStringLiteral("DOC-2"), 45100.5));
    // The first row is seen and unconfirmed (1|0.0), the second unseen and confirmed (0|45100.5).
    EXPECT_EQ(Column(QStringLiteral("Select Gesichtet||'|'||ConfirmedAt from InputDocuments order by Inc")),
              (QStringList{QStringLiteral("1|0.0"), QStringLiteral("0|45100.5")}));
    ASSERT_TRUE(store.UpdateInputDocumentGesichtet(first, false));
    ASSERT_TRUE(store.DeleteInputDocument(second));
    EXPECT_EQ(Column(QStringLiteral("Select Inc||'|'||Gesichtet from InputDocuments")),
              QStringList{QStringLiteral("1|0")});
}

// The tenant and the receiver are taken from the practice data: SENDER-PRAXIS and RECEIVER-PRAXIS,
// not the SENDER and MANDANT-1 that a received row stores. The sending time is not part of the
// document but comes from the clock, and UserColor starts at 0, where a received row has NULL.
TEST_F(DocumentsTest, SentDocumentIsRecordedWithEveryColumn) {
    TTransferDocument d;
    fillDocument(d, "DOC-1");
    ASSERT_TRUE(store.AddOutputDocument(&d));
    EXPECT_EQ(d.DBInc(), 1);
    EXPECT_EQ(
        Column(QStringLiteral(
                   "Select AISID||'|'||PatientenInc||'|'||PatientKorvantaID||'|'||PatientDisplayString||"
                   "'|'||MandantenKorvantaID||'|'||BSNR||'|'||ReceiverKorvantaID||'|'||"
                   "ReceiverDisplayString||'|'||DocumentKorvantaID||'|'||DocumentFileName||'|'||"
                   "DocumentFileExtension||'|'||DocumentFileSize||'|'||DocumentDateTime||'|'||"
                   "ArchiveFileName||'|'||Dokumentenbezeichnung||'|'||KorvantaFormID||'|'||"
                   "WantConfirmation||'|'||ConfirmationID||'|'||ConfirmedAt||'|'||UserColor||'|'||"
                   "ifnull(Flags,'null')||'|'||(Sended = ") +
               NowLiteral() + QStringLiteral(")||'|'||(Modified = ") + NowLiteral() +
               QStringLiteral(") from OutputDocuments")),
        QStringList{
            QStringLiteral("4711|7|PAT-7|Müller, Jürgen 17.05.1970|SENDER-PRAXIS|111111100|RECEIVER-PRAXIS|"
                           "Praxis Dr. Weber|DOC-1|Befund.pdf|pdf|1234|45000.5|A/Befund.pdf|Laborbefund|"
                           "FORM-1|1|CONF-1|0.0|0|null|1|1")});
    EXPECT_FALSE(store.AddOutputDocument(nullptr));
    ASSERT_TRUE(store.DeleteOutputDocument(1));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from OutputDocuments")),
              QStringList{QStringLiteral("0")});
}

TEST_F(DocumentsTest, ConfirmationOfSentDocumentsReportsOtherCountsThanOne) {
    // All three carry the same document id and still give three rows, since sent documents are not
    // matched against existing ones. Two of them share a confirmation id, which sets up the case
    // of more than one hit.
    for (const char* confirmation : {"CONF-1", "CONF-2", "CONF-2"}) {
        TTransferDocument d;
        fillDocument(d, "DOC");
        d.SetConfirmationID(confirmation);
        ASSERT_TRUE(store.AddOutputDocument(&d));
    }
    ASSERT_TRUE(store.UpdateOutputDocumentConfirmedAt(QStringLiteral("CONF-1"), 45200.5));
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());

    // Both rows are updated and the call returns true; the unexpected count is only reported.
    // Callers therefore cannot tell from the result that exactly one row was hit.
    EXPECT_TRUE(store.UpdateOutputDocumentConfirmedAt(QStringLiteral("CONF-2"), 45300.5));
    EXPECT_EQ(
        recorder.Texts(ptError),
        QStringList{QStringLiteral("TSQLiteAccess.UpdateOutputDocumentConfirmedAt...RowsAffected = 2")});
    EXPECT_EQ(Column(QStringLiteral("Select ConfirmedAt from OutputDocuments order by Inc")),
              (QStringList{QStringLiteral("45200.5"), QStringLiteral("45300.5"), QStringLiteral("45300.5")}));
    recorder.Clear();
    // The same holds for no hit at all: still true, with a count of 0 in the protocol. Only an
    // empty confirmation id gives false.
    EXPECT_TRUE(store.UpdateOutputDocumentConfirmedAt(QStringLiteral("CONF-9"), 45300.5));
    EXPECT_EQ(
        recorder.Texts(ptError),
        QStringList{QStringLiteral("TSQLiteAccess.UpdateOutputDocumentConfirmedAt...RowsAffected = 0")});
    EXPECT_FALSE(store.UpdateOutputDocumentConfirmedAt(QString(), 45300.5));
}

// ---- The four views ----

QStringList viewRows(const TViewDocumentItems& items) {
    // One "id|state" text per item in list order, so a comparison also checks the order.
    QStringList rows;
    for (int i = 0; i < items.Count(); ++i) {
        const TViewDocumentItem& r = *items.GetItem(i);
        rows.append((r.KorvantaDocumentID() + "|" + r.DocumentState()).toQString());
    }
    return rows;
}

TEST_F(DocumentsTest, ViewsListTheirDocumentsWithTheirStates) {
    // The shared lists are empty at the start; the fills below go into local lists.
    EXPECT_EQ(ImportierteDokumente().Count(), 0);
    EXPECT_EQ(OffeneDokumente().Count(), 0);
    EXPECT_EQ(GesichteteDokumente().Count(), 0);
    EXPECT_EQ(VersendeteDokumente().Count(), 0);

    addInput("OPEN");
    addInput("OPEN-SEEN");
    addInput("IMPORTED");
    addInput("IMPORTED-SEEN");
    // Rows get their keys in the order of adding, so 2 is OPEN-SEEN and 4 is IMPORTED-SEEN.
    ASSERT_TRUE(store.UpdateInputDocumentGesichtet(2, true));
    ASSERT_TRUE(store.UpdateInputDocumentImportState(QString(), QStringLiteral("IMPORTED"), true, 0));
    ASSERT_TRUE(store.UpdateInputDocumentImportState(QString(), QStringLiteral("IMPORTED-SEEN"), true, 0));
    ASSERT_TRUE(store.UpdateInputDocumentGesichtet(4, true));
    TTransferDocument sent;
    fillDocument(sent, "SENT");
    ASSERT_TRUE(store.AddOutputDocument(&sent));

    TViewDocumentItems imported, open, seen, sentView;
    imported.Add(); // a fill starts from an empty list
    store.FillImportierteDokumente(&imported);
    store.FillOffeneDokumente(&open);
    store.FillGesichteteDokumente(&seen);
    store.FillVersendeteDokumente(&sentView);
    // A null list must be ignored; an exception from it would be found by the last check of this
    // test.
    store.FillOffeneDokumente(nullptr);

    // The import flag alone separates this view from the open one. Being seen is independent of
    // it, so the seen documents also appear here or among the open ones.
    EXPECT_EQ(viewRows(imported),
              (QStringList{QStringLiteral("IMPORTED|received"), QStringLiteral("IMPORTED-SEEN|received")}));
    EXPECT_EQ(viewRows(open),
              (QStringList{QStringLiteral("OPEN|receive"), QStringLiteral("OPEN-SEEN|receive")}));
    // The state belongs to the view and not to the row: IMPORTED-SEEN is "received" in the
    // imported view but "receive" here.
    EXPECT_EQ(viewRows(seen),
              (QStringList{QStringLiteral("OPEN-SEEN|receive"), QStringLiteral("IMPORTED-SEEN|receive")}));
    EXPECT_EQ(viewRows(sentView), QStringList{QStringLiteral("SENT|sended")});
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(DocumentsTest, ViewRowsCarryTheRowsValuesAndTenantNames) {
    // The only known tenant. Its id matches the receiver of received documents and its BSNR the
    // sender of sent ones, so both lookups can find it.
    TMandant* tenant = Mandanten().Add();
    tenant->SetKorvantaID("MANDANT-1");
    tenant->SetBSNR("111111100");
    tenant->SetInstitutionsname("Praxis am Markt");
    addInput("DOC-1");
    ASSERT_TRUE(store.UpdateInputDocumentGesichtet(1, true));
    TTransferDocument other;
    fillDocument(other, "DOC-2");
    // No tenant has this id, so the view is expected to show the id itself in place of a name.
    other.SetKorvantaReceiverID("UNKNOWN-TENANT");
    ASSERT_TRUE(store.AddInputDocument(&other));
    TTransferDocument sent;
    fillDocument(sent, "SENT");
    ASSERT_TRUE(store.AddOutputDocument(&sent));
    // The same object is stored a second time with a BSNR no tenant has. The sender's name is
    // looked up by BSNR, since its id SENDER-PRAXIS is not the tenant's either, and the view falls
    // back to the number.
    sent.SenderDerudi()->SetBSNR("999999900");
    ASSERT_TRUE(store.AddOutputDocument(&sent));

    TViewDocumentItems open, sentView;
    store.FillOffeneDokumente(&open);
    store.FillVersendeteDokumente(&sentView);
    ASSERT_EQ(open.Count(), 2);
    const TViewDocumentItem& r = *open.GetItem(0);
    EXPECT_EQ(r.DBInc(), 1);
    EXPECT_EQ(r.AISID(), AnsiString("4711"));
    EXPECT_EQ(r.RemoteAISID(), AnsiString("R-12"));
    EXPECT_EQ(r.PatientDisplayString(), AnsiString("Müller, Jürgen 17.05.1970"));
    EXPECT_EQ(r.BSNR(), AnsiString("111111100"));
    EXPECT_EQ(r.DokumentenBezeichnung(), AnsiString("Laborbefund"));
    EXPECT_EQ(r.KorvantaSenderID(), AnsiString("SENDER"));
    EXPECT_EQ(r.SenderString(), AnsiString("Praxis Dr. Schulz"));
    EXPECT_EQ(r.KorvantaReceiverID(), AnsiString("MANDANT-1"));
    EXPECT_EQ(r.ReceiverString(), AnsiString("Praxis am Markt"));
    EXPECT_EQ(r.KorvantaPatientenID(), AnsiString("PAT-7"));
    EXPECT_EQ(r.DocumentFileName(), AnsiString("Befund.pdf"));
    EXPECT_EQ(r.DocumentFileSize(), 1234);
    EXPECT_EQ(r.DocumentDateTime(), 45000.5);
    EXPECT_EQ(r.ArchiveFileName(), AnsiString("A/Befund.pdf"));
    EXPECT_EQ(r.Received(), 45001.25);
    EXPECT_TRUE(r.Gesichtet());
    EXPECT_TRUE(r.WantConfirmation());
    EXPECT_EQ(r.ConfirmedAt(), 0.0);
    // The column is NULL after recording; the view reads that as 0.
    EXPECT_EQ(r.UserColor(), 0);
    EXPECT_DOUBLE_EQ(r.Modified(), Now());
    // The received side leaves the sent side's columns empty.
    EXPECT_EQ(r.DocumentFileExtension(), AnsiString());
    // The row itself holds 7; this view just does not carry it over, so code using a received item
    // cannot rely on it.
    EXPECT_EQ(r.PatientenInc(), 0);
    EXPECT_EQ(open.GetItem(1)->ReceiverString(), AnsiString("UNKNOWN-TENANT"));

    ASSERT_EQ(sentView.Count(), 2);
    const TViewDocumentItem& s = *sentView.GetItem(0);
    EXPECT_EQ(s.DBInc(), 1);
    EXPECT_EQ(s.PatientenInc(), 7);
    EXPECT_EQ(s.KorvantaPatientenID(), AnsiString("PAT-7"));
    EXPECT_EQ(s.KorvantaSenderID(), AnsiString("SENDER-PRAXIS"));
    EXPECT_EQ(s.BSNR(), AnsiString("111111100"));
    EXPECT_EQ(s.SenderString(), AnsiString("Praxis am Markt"));
    EXPECT_EQ(s.KorvantaReceiverID(), AnsiString("RECEIVER-PRAXIS"));
    EXPECT_EQ(s.ReceiverString(), AnsiString("Praxis Dr. Weber"));
    EXPECT_EQ(s.DocumentFileExtension(), AnsiString("pdf"));
    EXPECT_EQ(s.KorvantaFormID(), AnsiString("FORM-1"));
    EXPECT_EQ(s.Sended(), Now());
    // NULL in the table, read as 0 like the received side's colour.
    EXPECT_EQ(s.Flags(), 0);
    EXPECT_EQ(sentView.GetItem(1)->SenderString(), AnsiString("999999900"));
}

TEST_F(DocumentsTest, FillThatFailsKeepsTheRowsAddedBeforeTheError) {
    // Two documents are needed to show that the fill stops at the failing row instead of going on
    // to the next.
    addInput("DOC-1");
    addInput("DOC-2");
    // A file from which a column has gone (as an older or damaged file may be).
    store.CloseDatabase();
    // The column is dropped over a separate connection while the store is closed, so the store
    // meets the changed table only when it reopens.
    test::ExecScript(store.DatabaseFileName(),
                     QStringLiteral("Alter Table InputDocuments Drop Column Modified;"));
    TViewDocumentItems open;
    ASSERT_TRUE(store.ReOpenDatabase());
    store.FillOffeneDokumente(&open);
    // The first row is already in the list when reading Modified fails, so it stays, and the
    // second is not reached. The caller gets a shortened list and no exception; the error is found
    // only in the protocol.
    EXPECT_EQ(open.Count(), 1);
    ASSERT_EQ(recorder.Texts(ptException).size(), 1);
    EXPECT_TRUE(recorder.Texts(ptException)
                    .at(0)
                    .startsWith(QStringLiteral("TSQLiteAccess.FillOffeneDokumente... ")));
}

// Remembers every position a progress bar is moved to.
class PositionsBar : public IProgressBar {
public:
    void SetVisible(bool v) override { visible = v; }
    // Ranges are collected rather than replaced, so a test can look at the first one even if a
    // later call sets another.
    void SetRange(int min, int max) override { ranges.emplace_back(min, max); }
    // Answers with the latest range's lower end, or 0 while no range has been set.
    int Minimum() const override { return ranges.empty() ? 0 : ranges.back().first; }
    void SetPosition(int p) override { positions.push_back(p); }
    void SetHint(const QString&) override {}
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    bool visible = false;
    std::vector<std::pair<int, int>> ranges;
    std::vector<int> positions;
};

TEST_F(DocumentsTest, FillShowsItsProgressEveryTenthRow) {
    // The number 25 is not a multiple of ten, so the last step before the end is at row 20 and the
    // stop is a separate move.
    for (int i = 0; i < 25; ++i) {
        TTransferDocument d;
        fillDocument(d, "SENT");
        ASSERT_TRUE(store.AddOutputDocument(&d));
    }
    PositionsBar bar;
    // The progress manager is shared and keeps a pointer to this local bar. It is detached again
    // right after the fill, before the bar goes out of scope.
    ProgressManager().Initialisize(&bar, 0, nullptr, 0);
    TViewDocumentItems sent;
    store.FillVersendeteDokumente(&sent);
    ProgressManager().Initialisize(nullptr, 0, nullptr, 0);
    EXPECT_EQ(sent.Count(), 25);
    ASSERT_FALSE(bar.ranges.empty());
    // The range runs from 1 to the number of rows, so the count must be known before the first row
    // is read.
    EXPECT_EQ(bar.ranges.front(), (std::pair<int, int>(1, 25)));
    // The start, then before rows 10 and 20, then the stop.
    ASSERT_GE(bar.positions.size(), 3u);
    // The size check above keeps begin() + 3 inside the vector.
    EXPECT_EQ(std::vector<int>(bar.positions.begin(), bar.positions.begin() + 3),
              (std::vector<int>{1, 10, 20}));
    // The fourth position is the stop. Only its presence is checked, not its value.
    EXPECT_EQ(bar.positions.size(), 4u);
    EXPECT_FALSE(bar.visible);
}

TEST_F(DocumentsTest, PatientTableIsLaidOutForTheSearch) {
    TBinaryGrid& grid = PatientBinaryGrid();
    QStringList columns;
    for (int i = 0; i < grid.BinaryColumns()->Count(); ++i) {
        const TBinaryColumn& c = *grid.BinaryColumns()->Items(i);
        // One text per column: name, value type, visible, image index, width, alignment,
        // reference. "Geb.-Datum 5 1 0 100 0 0" is thus a visible column of type 5 and width 100
        // without an image index.
        columns.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                           .arg(c.Name().toQString())
                           .arg(int(c.BinaryValueType()))
                           .arg(c.Visible())
                           .arg(c.DrawImageIndex())
                           .arg(c.Width())
                           .arg(int(c.Alignment()))
                           .arg(c.Reference()));
    }
    EXPECT_EQ(columns,
              (QStringList{QStringLiteral("Nachname 0 1 1 120 0 0"), QStringLiteral("Vorname 0 1 1 100 0 0"),
                           QStringLiteral("Geb.-Datum 5 1 0 100 0 0"), QStringLiteral("PatNr 0 1 0 90 0 0"),
                           QStringLiteral("eGK 0 1 0 90 0 0"), QStringLiteral("DBInc 1 0 0 300 0 0"),
                           QStringLiteral("KorvantaID 0 0 0 300 0 0"), QStringLiteral("Object 1 0 0 10 1 0"),
                           QStringLiteral("ImageIndex 1 0 0 50 1 0"), QStringLiteral("ID 0 0 0 50 0 0")}));
    // These are column indexes: the search covers Nachname (0) and Vorname (1).
    EXPECT_EQ(grid.SearchColumns(), AnsiString("0;1"));

    TBinaryGrid copy;
    // Lays out a separate grid, so the row added below does not end up in the shared one.
    LayoutPatientBinaryGrid(copy);
    TBinaryRow* row = copy.BinaryRows()->Add();
    row->SetStr(0, "Müller");
    row->SetStr(1, "Jürgen");
    row->SetValue(2, "17.05.1970");
    row->SetStr(3, "4711");
    row->SetStr(4, "A123456789");
    // Column 6 is hidden, so K-1 must be missing from the joined text, which contains the visible
    // columns 0 to 4 separated by blanks.
    row->SetStr(6, "K-1");
    EXPECT_EQ(row->GetConcatString(), AnsiString("Müller Jürgen 17.05.1970 4711 A123456789"));
}

} // namespace
