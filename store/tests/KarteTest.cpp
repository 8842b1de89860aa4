/*
 * Exercises the store's chart entries and medical tables by writing transfer objects through the
 * store and checking the rows with plain SQL or by reading them back. StoreFixture supplies the
 * store, the message recorder and the Column and Exec helpers; the tenant list and the options are
 * shared objects that live outside it. An add or save puts the new row's key into the object, and
 * later calls find the row by that key. The typed suite at the end runs one save, fill, update and
 * delete sequence over four list types, with small overloads picking the store method for each.
 */
#include "DBPatient.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "StoreFixture.h"
#include "TransferDocument.h"

#include <QList>

#include <memory>

using namespace korvanta;
using korvanta::test::StoreFixture;

namespace {

class KarteTest : public StoreFixture {
protected:
    void TearDown() override {
        // The tenant list is shared by all tests, so a tenant left here would give its number to
        // entries of a later test that use the same BSNR.
        Mandanten().Clear();
        StoreFixture::TearDown();
    }

    // An entry of patient 7 at the given date-time.
    int addEntry(double datum, const char* kuerzel = "B") {
        TTransferKarteItem item;
        item.SetPatientenInc(7);
        item.SetDatum(datum);
        item.SetKuerzel(kuerzel);
        // EXPECT and not ASSERT, because a fatal assertion can stand only in a function that
        // returns void.
        EXPECT_TRUE(store.AddKarte(&item));
        // AddKarte has written the new row's key into the item, which is what the tests compare
        // with later.
        return item.DBInc();
    }
    // Reads one column of one row as text. The column name goes into the SQL unbound, so pass only
    // fixed names. value(0) gives an empty string when there is no row, so an empty result alone
    // does not prove that the row exists.
    QString value(const char* column, int inc) {
        return this->Column(QStringLiteral("Select %1 from Karte where Inc = %2").arg(QLatin1String(column)).arg(inc))
            .value(0);
    }
};

// Dates are day numbers with the time of day as the fraction: Day + 0.5 is noon, Day + 14.5 / 24
// is 14:30 and Day + 1 is the following midnight.
const double Day = 45353; // 02.03.2024

TEST_F(KarteTest, AddAndUpdateKeepThePartsRules) {
    // The tenant must be in the list before the entry is added: the item carries only the BSNR,
    // and the number "3" in the row comes from the tenant with that BSNR.
    TMandant* mandant = Mandanten().Add();
    mandant->SetBSNR("123456700");
    mandant->SetMandantenNummer("3");

    TTransferKarteItem item;
    item.SetBSNR("123456700");
    item.SetPatientenInc(7);
    item.SetDatum(Day + 14.5 / 24);
    item.SetText("Befund O'Brien");
    ASSERT_TRUE(store.AddKarte(&item));
    // No abbreviation was set, so this "B" was filled in by AddKarte, in the object as well as in
    // the row.
    EXPECT_EQ(item.Kuerzel(), AnsiString("B"));
    EXPECT_GT(item.DBInc(), 0);
    EXPECT_EQ(value("Kuerzel", item.DBInc()), QStringLiteral("B"));
    EXPECT_EQ(value("MandantenNummer", item.DBInc()), QStringLiteral("3"));
    EXPECT_EQ(value("Text", item.DBInc()), QStringLiteral("Befund O'Brien")); // bound, not rewritten
    // The value passes through text, hence the tolerance: 1e-9 of a day is about 0.09
    // milliseconds.
    EXPECT_NEAR(value("Datum", item.DBInc()).toDouble(), Day + 14.5 / 24, 1e-9);
    // ifnull makes a null visible as text. A plain entry has no export mark, which is not the same
    // as a stored 0.
    EXPECT_EQ(Column(QStringLiteral("Select ifnull(IsExport, 'NULL') from Karte")), QStringList{"NULL"});

    // An edited entry loses its time of day; an empty abbreviation is stored empty; a BSNR that no
    // tenant has gives no tenant number.
    item.SetKuerzel("");
    item.SetBSNR("999");
    ASSERT_TRUE(store.UpdateKarte(&item));
    // The column holds a floating-point number, which SQLite writes with a decimal part: Day gives
    // "45353", and the row reads "45353.0" instead of 45353.604 for 14:30.
    EXPECT_EQ(value("Datum", item.DBInc()), QString::number(Day) + QStringLiteral(".0"));
    EXPECT_EQ(value("Kuerzel", item.DBInc()), QString());
    EXPECT_EQ(value("MandantenNummer", item.DBInc()), QString());

    TTransferKarteItem copy;
    ASSERT_TRUE(store.ReadKarteItem(item.DBInc(), &copy));
    EXPECT_EQ(copy.BSNR(), AnsiString("999"));
    // The null in IsExport is read as false.
    EXPECT_FALSE(copy.IsExport());
    copy.SetText("unchanged");
    // A key without a row is not a failure: the result is true and the object keeps what it held.
    // A caller can't take true as proof that an entry was found.
    EXPECT_TRUE(store.ReadKarteItem(item.DBInc() + 100, &copy));
    EXPECT_EQ(copy.Text(), AnsiString("unchanged"));

    // Unlike the entry's own date after an edit, the import date keeps its time: Day + 0.25 is
    // 06:00 and comes back as such.
    EXPECT_TRUE(store.UpdateKarteImportState(item.DBInc(), true, Day + 0.25));
    EXPECT_EQ(value("ImportToAIS", item.DBInc()), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(value("LinkImportDatum", item.DBInc()).toDouble(), Day + 0.25);
    EXPECT_TRUE(store.DeleteKarte(item.DBInc()));
    EXPECT_EQ(Column(QStringLiteral("Select count(*) from Karte")), QStringList{"0"});
}

TEST_F(KarteTest, DayRangeTakesTheWholeDayAndTheNextMidnight) {
    // The program's format settings write a decimal comma; the bounds must still reach SQL as
    // numbers.
    const int before = addEntry(Day - 0.0001);
    const int morning = addEntry(Day);
    const int evening = addEntry(Day + 0.9999, "L");
    const int midnight = addEntry(Day + 1);
    const int after = addEntry(Day + 1.01);
    (void)before;
    (void)after;

    TDBPatient patient;
    patient.SetDBInc(7);
    // Captures the patient by reference and walks the list on each call, so it shows the result of
    // the latest fill.
    const auto incs = [&patient] {
        QList<int> result;
        for (int i = 0; i < patient.TransferKarteItems()->Count(); ++i)
            result << patient.TransferKarteItems()->Items(i)->DBInc();
        return result;
    };
    // Both bounds are noon, yet the entry at 00:00 is found: the bounds are widened to whole days.
    // The upper end is Day + 1 inclusive, so midnight counts and Day + 1.01 does not.
    store.FillKarteItemsEx(&patient, Day + 0.5, Day + 0.5, nullptr);
    EXPECT_EQ(incs(), (QList<int>{morning, evening, midnight}));

    const QStringList onlyL{QStringLiteral("l")};
    // The lower-case "l" finds "L", since case is ignored unless the caller passes
    // Qt::CaseSensitive. One result instead of four also shows that a fill replaces the patient's
    // list.
    store.FillKarteItemsEx(&patient, Day, Day, &onlyL);
    EXPECT_EQ(incs(), QList<int>{evening});
    store.FillKarteItemsEx(&patient, Day, Day, &onlyL, Qt::CaseSensitive);
    EXPECT_EQ(incs(), QList<int>{});

    const QStringList none;
    // Zero bounds lift the limit on dates and an empty list of abbreviations filters nothing, so
    // all five entries return.
    store.FillKarteItemsEx(&patient, 0, 0, &none);
    EXPECT_EQ(incs().size(), 5);
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(KarteTest, ListsOfThePatient) {
    const int first = addEntry(Day);
    addEntry(Day + 1);
    TTransferPatient patient;
    patient.SetDBInc(7);
    store.FillKarteItems(&patient, true);
    // FillKarteItems adds to the list without clearing it: two rows read twice give four items,
    // and index 2 is the first entry again. Here both values of the flag give the same rows.
    store.FillKarteItems(&patient, false);
    ASSERT_EQ(patient.TransferKarteItems()->Count(), 4);
    EXPECT_EQ(patient.TransferKarteItems()->Items(2)->DBInc(), first);

    TTransferKarteItems items;
    ASSERT_TRUE(store.ReadKarte(7, &items));
    EXPECT_EQ(items.Count(), 2);
    // ReadKarte, in contrast, replaces the content: the two items of patient 7 are gone after the
    // read for patient 8, who has none. No rows still counts as success; a null list does not.
    ASSERT_TRUE(store.ReadKarte(8, &items));
    EXPECT_EQ(items.Count(), 0);
    EXPECT_FALSE(store.ReadKarte(7, nullptr));
}

TEST_F(KarteTest, EntriesOfReceivedAndSentDocuments) {
    TTransferDocument document;
    document.TransferPatient()->SetDBInc(7);
    document.SenderDerudi()->SetMandantenNummer("3");
    document.SenderDerudi()->SetBSNR("111");
    document.SenderDerudi()->SetLANR("222");
    document.ReceiverDerudi()->SetBSNR("333");
    document.SetDokumentenBezeichnung("Arztbrief");
    document.SetArchiveFileName("\\2024\\brief.pdf");
    document.SetDocumentKorvantaID("DOC");
    document.SetImportToAIS(true);

    // Joins the columns into one text for a single comparison. In SQL a null operand makes the
    // whole concatenation null, so IsExport goes through ifnull; any other column that became null
    // would empty the entire text.
    const auto row = [this](int inc) {
        return Column(QStringLiteral("Select MandantenNummer || '|' || BSNR || '|' || LANR || '|' || RemoteBSNR || '|' "
                                     "|| PatientenInc || '|' || Kuerzel || '|' || Text || '|' || Neueintrag || '|' "
                                     "|| Link || '|' || ImportToAIS || '|' || LinkImportDatum || '|' || "
                                     "KorvantaDocumentID || '|' || ifnull(IsExport, 'NULL') || '|' || UserColor "
                                     "from Karte where Inc = %1")
                          .arg(inc))
            .value(0);
    };
    ASSERT_TRUE(store.SaveKorvantaImportDocumentToKarte(&document));
    EXPECT_EQ(document.Kuerzel(), AnsiString("B"));
    // A received document is stored as a new entry without an export mark. ImportToAIS is 0 in the
    // row although the document's flag was set to true above.
    EXPECT_EQ(row(document.DBInc()), QStringLiteral("3|111|222|333|7|B|Arztbrief|1|\\2024\\brief.pdf|0|0.0|DOC|NULL|0"));
    EXPECT_NEAR(value("Datum", document.DBInc()).toDouble(), Now(), 1e-9);

    // The document keeps its own "X", but the row still gets "B". A sent document differs from a
    // received one by 1 in both ImportToAIS and IsExport.
    document.SetKuerzel("X");
    ASSERT_TRUE(store.SaveKorvantaExportDocumentToKarte(&document));
    EXPECT_EQ(document.Kuerzel(), AnsiString("X"));
    EXPECT_EQ(row(document.DBInc()), QStringLiteral("3|111|222|333|7|B|Arztbrief|1|\\2024\\brief.pdf|1|0.0|DOC|1|0"));

    // The hand-over to the practice system keeps the practices and the export mark.
    TTransferKarteItem item;
    ASSERT_TRUE(store.ReadKarteItem(document.DBInc(), &item));
    item.SetNeueintrag(false);
    item.SetImportLinkDatum(Now());
    // The patient and the document ID come from the document, the new-entry mark and the import
    // date from the item. The expected date is Day although the item was given Now(), so this test
    // relies on the clock standing on that day.
    document.TransferPatient()->SetDBInc(8);
    document.SetDocumentKorvantaID("DOC2");
    ASSERT_TRUE(store.UpdateKarteItem(&document, &item));
    EXPECT_EQ(row(item.DBInc()),
              QStringLiteral("3|111|222|333|8|B|Arztbrief|0|\\2024\\brief.pdf|1|%1.0|DOC2|1|0").arg(Day));
    EXPECT_FALSE(store.UpdateKarteItem(nullptr, &item));
}

// The record tree as the tree control will implement it.
class FakeKarteTree : public IKarteTree {
public:
    void Clear() override { records.clear(); }
    void AddNode(const TKarteNodeRecord& Record) override { records.push_back(Record); }
    // The three picture numbers differ, so the number in a record tells which of the methods was
    // asked.
    int NothingImageIndex() const override { return 1; }
    int FormImageIndex() const override { return 2; }
    // Notes each requested name, so the test can see which rows asked for a file icon and with
    // what path.
    int FileIconIndex(const QString& FileName) override {
        files << FileName;
        return 3;
    }
    // Starts with one blank record, so a fill that did not clear the tree first would leave one
    // record too many.
    std::vector<TKarteNodeRecord> records{TKarteNodeRecord{}};
    QStringList files;
};

TEST_F(KarteTest, RecordTreeRowsAndTheirPictures) {
    const AnsiString savedFolder = Options().DocumentsFolder();
    Options().SetDocumentsFolder(AnsiString("/data/Documents/"));
    // One row without a link, one form, one file and one row of another patient. The form has a
    // link too, but its form ID decides the picture, so no file icon is asked for it.
    Exec(QStringLiteral("Insert into Karte (PatientenInc, Kuerzel, Link, KorvantaFormID, MandantenNummer) Values "
                        "(7, 'B', '', '', '3'), (7, 'B', 'form.mfm', 'F1', ''), (7, 'B', '\\2024\\brief.pdf', '', ''), "
                        "(8, 'B', '', '', '')"));
    FakeKarteTree tree;
    store.FillTvKarte(&tree, 7);
    // Restored before the first ASSERT, since a failed one leaves the test at once and would pass
    // the changed folder on to later tests.
    Options().SetDocumentsFolder(savedFolder);

    ASSERT_EQ(tree.records.size(), 3u);
    EXPECT_EQ(tree.records[0].RowNumber, 1);
    EXPECT_EQ(tree.records[0].MandantenNummer, QStringLiteral("3"));
    EXPECT_EQ(tree.records[2].RowNumber, 3);
    EXPECT_EQ((QList<int>{tree.records[0].ImageIndex, tree.records[1].ImageIndex, tree.records[2].ImageIndex}),
              (QList<int>{1, 2, 3}));
    // Only the link's leading backslash goes when it is joined to the folder, which already ends
    // in a slash; the inner one stays as stored.
    EXPECT_EQ(tree.files, QStringList{QStringLiteral("/data/Documents/2024\\brief.pdf")});
    store.FillTvKarte(nullptr, 7);
}

// The four medical tables through the same four operations.
template <class List> class MedicalTableTest : public StoreFixture {};

using MedicalLists = ::testing::Types<TTransferLaborwerte, TTransferMedikamente, TTransferDiagnosen, TTransferZiffern>;
// Each test of the suite is compiled and run once per list type, with TypeParam standing for the
// list.
TYPED_TEST_SUITE(MedicalTableTest, MedicalLists);

// The store has a differently named method for each table; these overloads let the typed test
// choose one by the argument's type, the item for save and update, the list for fill and remove.
bool save(TSQLiteAccess& s, TTransferLaborwert* i) { return s.SaveNewLaborwert(i); }
bool save(TSQLiteAccess& s, TTransferMedikament* i) { return s.SaveNewMedikament(i); }
bool save(TSQLiteAccess& s, TTransferDiagnose* i) { return s.SaveNewDiagnose(i); }
bool save(TSQLiteAccess& s, TTransferZiffer* i) { return s.SaveNewZiffer(i); }
bool update(TSQLiteAccess& s, TTransferLaborwert* i) { return s.UpdateLaborwert(i); }
bool update(TSQLiteAccess& s, TTransferMedikament* i) { return s.UpdateMedikament(i); }
bool update(TSQLiteAccess& s, TTransferDiagnose* i) { return s.UpdateDiagnose(i); }
bool update(TSQLiteAccess& s, TTransferZiffer* i) { return s.UpdateZiffer(i); }
bool fill(TSQLiteAccess& s, TTransferLaborwerte* l, int p) { return s.FillLaborwerte(l, p); }
bool fill(TSQLiteAccess& s, TTransferMedikamente* l, int p) { return s.FillMedikamente(l, p); }
bool fill(TSQLiteAccess& s, TTransferDiagnosen* l, int p) { return s.FillDiagnosen(l, p); }
bool fill(TSQLiteAccess& s, TTransferZiffern* l, int p) { return s.FillZiffern(l, p); }
// The list argument has no name because it serves only to select the overload; the row is found by
// its key alone.
bool remove(TSQLiteAccess& s, TTransferLaborwerte*, int i) { return s.DeleteLaborwert(i); }
bool remove(TSQLiteAccess& s, TTransferMedikamente*, int i) { return s.DeleteMedikament(i); }
bool remove(TSQLiteAccess& s, TTransferDiagnosen*, int i) { return s.DeleteDiagnose(i); }
bool remove(TSQLiteAccess& s, TTransferZiffern*, int i) { return s.DeleteZiffer(i); }

TYPED_TEST(MedicalTableTest, SaveFillUpdateDelete) {
    TypeParam source;
    // The pointers lead to items that stay in source, so the key written by save is later visible
    // through first.
    auto* first = source.Add();
    first->SetPatientenInc(7);
    first->SetID("one");
    auto* second = source.Add();
    second->SetPatientenInc(7);
    second->SetID("it's two");
    auto* other = source.Add();
    // The third item belongs to patient 8 and must not turn up when patient 7 is read.
    other->SetPatientenInc(8);
    for (int i = 0; i < source.Count(); ++i) {
        // The base class depends on the type parameter, so the compiler finds store only through
        // this->.
        ASSERT_TRUE(save(this->store, source.Items(i)));
        EXPECT_GT(source.Items(i)->DBInc(), 0);
    }

    TypeParam read;
    ASSERT_TRUE(fill(this->store, &read, 7));
    ASSERT_EQ(read.Count(), 2);
    EXPECT_EQ(read.Items(0)->DBInc(), first->DBInc());
    // These tables go through the object mapping, which replaces the apostrophe, whereas the chart
    // text above keeps it. The two bytes are the accent in UTF-8.
    EXPECT_EQ(read.Items(1)->ID(), AnsiString("it\xc2\xb4s two")); // the mapping's acute accent

    first->SetID("changed");
    ASSERT_TRUE(update(this->store, first));
    ASSERT_TRUE(fill(this->store, &read, 7));
    EXPECT_EQ(read.Items(0)->ID(), AnsiString("changed"));

    ASSERT_TRUE(remove(this->store, &read, first->DBInc()));
    EXPECT_TRUE(remove(this->store, &read, 9999)); // no such row: the statement still ran
    ASSERT_TRUE(fill(this->store, &read, 7));
    // One item and not three: fill empties the list before it reads.
    EXPECT_EQ(read.Count(), 1);
    // A bare nullptr would match all four fill overloads, so the cast names the list type.
    EXPECT_FALSE(fill(this->store, static_cast<TypeParam*>(nullptr), 7));
}

} // namespace
