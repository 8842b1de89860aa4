/*
 * Tests how TSQLiteManager turns objects into tables and statements and rows back into objects,
 * using the properties known to Qt's meta-object system. The fixture derives the table Lab from
 * TTestLabValue and creates it in a new database, so every fixture test starts with an empty
 * table. The tests then go from the derived columns to the generated SQL, to a round trip of one
 * object, to rows that do not fit, and to whole collections with progress display. The last test
 * compares the store's declared medical tables with what the mapping would derive for them.
 */
#include "MappingTestClasses.h"
#include "SQLiteAccess.h"
#include "SQLiteManager.h"
#include "StoreTestSupport.h"
#include "Table.h"
#include "TransferMedical.h"
#include "runtime/ProgressManager.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Records what the progress display is asked to show.
class FakeBar : public IProgressBar {
public:
    // Only the latest state is kept, so after a read it tells whether the bar was hidden again.
    void SetVisible(bool Visible) override { visible = Visible; }
    void SetRange(int Minimum, int Maximum) override {
        minimum = Minimum;
        // Keeps the largest maximum seen, so the range of a read can still be checked after the
        // bar has been reset.
        maximum = std::max(maximum, Maximum);
    }
    int Minimum() const override { return minimum; }
    void SetPosition(int Position) override { positions.push_back(Position); }
    void SetHint(const QString& Hint) override {
        // An empty hint is passed over for the same reason: it would wipe out the text the test
        // wants to see.
        if (!Hint.isEmpty())
            hint = Hint;
    }
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    bool visible = false;
    int minimum = 0;
    int maximum = 0;
    std::vector<int> positions;
    QString hint;
};

class ObjectMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here keeps the test body from running, so no test works on a table that
        // was not created.
        ASSERT_TRUE(manager.InitialisizeDatabase(dir.filePath(QStringLiteral("Mapping.Fdb")), {}, {}));
        // Fills table from the class description alone. The tests later pass this same definition
        // to the statement builders.
        ASSERT_TRUE(
            manager.CreateTableStrucOverRTTI(TTestLabValue::staticMetaObject, QStringLiteral("Lab"), table));
        ASSERT_TRUE(manager.CreateTable(table));
    }

    static std::unique_ptr<TTestLabValue> sample(const QString& text) {
        auto v = std::make_unique<TTestLabValue>();
        // IntegerA, DBInc, Hidden and IntegerB get values of their own although an insert must not
        // write them; if one slipped through, it would show in the statement or in the object read
        // back.
        v->SetIntegerA(99);
        v->SetDBInc(500);
        v->SetID("{ID-1}");
        v->SetCreated(45000.123456789);
        v->SetTimeStamp(45002.25);
        v->SetImageIndex(3);
        v->SetMarked(true);
        v->SetUserColor(0xFF);
        v->SetOrderIndex(4);
        v->SetPatientenInc(7);
        v->SetTestident("HB");
        v->SetErgebnistext(text);
        v->SetAbnahmedatum(45001.5);
        v->SetStatus(TTestLabValue::stCorrected);
        v->SetFlags(TTestLabValue::flUrgent | TTestLabValue::flPrinted);
        // Needs more than 32 bits, so a conversion to int on the way would lose the value.
        v->SetBig(qint64(1) << 40);
        v->SetHidden(3);
        v->SetIntegerB(4);
        return v;
    }

    // Declared first and so destroyed last: the recorder writes below this folder and the manager
    // keeps its database there, so both must be gone before the folder is removed.
    QTemporaryDir dir;
    ReportRecorder recorder{dir.filePath(QStringLiteral("DBError"))};
    TSQLiteManager manager;
    TTable table;
};

TEST_F(ObjectMappingTest, DerivesColumnsFromPublishedProperties) {
    QStringList columns;
    // Each column is checked as name and SQL type together. Text becomes VarChar and double
    // becomes Float, while bool, enumerations, flags and 64-bit numbers all become Integer. The
    // inherited properties come first, then those of the class.
    for (const auto& f : table.FieldItems)
        columns.append(f->FieldName + QLatin1Char(' ') + f->FieldType);
    // IntegerA and IntegerB, the unpublished Hidden and the string list have no column.
    EXPECT_EQ(columns,
              (QStringList{QStringLiteral("DBInc Integer Primary Key AutoIncrement"),
                           QStringLiteral("ID VarChar"), QStringLiteral("Created Float"),
                           QStringLiteral("TimeStamp Float"), QStringLiteral("ImageIndex Integer"),
                           QStringLiteral("Marked Integer"), QStringLiteral("UserColor Integer"),
                           QStringLiteral("OrderIndex Integer"), QStringLiteral("PatientenInc Integer"),
                           QStringLiteral("Testident VarChar"), QStringLiteral("Ergebnistext VarChar"),
                           QStringLiteral("Abnahmedatum Float"), QStringLiteral("Status Integer"),
                           QStringLiteral("Flags Integer"), QStringLiteral("Big Integer")}));
    // The derivation adds one index by itself, a unique one on the key. Its name contains Inc
    // although the key column is DBInc.
    ASSERT_EQ(table.IndexItems.Count(), 1);
    EXPECT_EQ(table.IndexItems[0].IndexName, QStringLiteral("idx_Inc_Lab"));
    EXPECT_EQ(table.IndexItems[0].FieldNames, QStringLiteral("DBInc"));
    EXPECT_TRUE(table.IndexItems[0].Unique);
}

TEST_F(ObjectMappingTest, BuildsStatementsWithPlaceholders) {
    const auto v = sample(QStringLiteral("O'Brien"));
    // DBInc is left out of the insert, so SQLite assigns the key. The parameters stand in the
    // order of the columns, with Marked as 1, Status as 2 and the flags as 5, and the apostrophe
    // in the text is already replaced by an acute accent.
    const TSQLCommand insert = manager.InsertIntoStatementOverRTTI(v.get(), table, false);
    EXPECT_EQ(insert.SQL,
              QStringLiteral("Insert into Lab(ID,Created,TimeStamp,ImageIndex,Marked,UserColor,OrderIndex,"
                             "PatientenInc,Testident,Ergebnistext,Abnahmedatum,Status,Flags,Big) "
                             "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    EXPECT_EQ(insert.Params, (TSQLParams{QStringLiteral("{ID-1}"), 45000.123456789, 45002.25, 3, 1, 0xFF, 4,
                                         7, QStringLiteral("HB"), QStringLiteral("O\u00B4Brien"), 45001.5, 2,
                                         5, qint64(1) << 40}));
    EXPECT_TRUE(manager.InsertIntoStatementOverRTTI(v.get(), table, true)
                    .SQL.startsWith(QStringLiteral("Insert or replace into Lab(ID,")));

    // The values for the condition are appended after the fourteen column values, which makes
    // fifteen with 500 last. Placeholders are filled by position, so the condition must stay at
    // the end of the statement too.
    const TSQLCommand update =
        manager.UpdateStatementOverRTTI(v.get(), table, QStringLiteral("where DBInc = ?"), {500});
    EXPECT_EQ(
        update.SQL,
        QStringLiteral("Update Lab set ID = ?, Created = ?, TimeStamp = ?, ImageIndex = ?, Marked = ?, "
                       "UserColor = ?, OrderIndex = ?, PatientenInc = ?, Testident = ?, Ergebnistext = ?, "
                       "Abnahmedatum = ?, Status = ?, Flags = ?, Big = ? where DBInc = ?"));
    EXPECT_EQ(update.Params.size(), 15);
    EXPECT_EQ(update.Params.back(), QVariant(500));

    // Only DBInc is kept out of an update; an Inc key is written like any column.
    TTestIncRow row;
    TTable incTable;
    // A table name is enough here: the columns of the statements come from the object's properties
    // and not from the table's list of fields.
    incTable.TableName = QStringLiteral("R");
    EXPECT_EQ(manager.InsertIntoStatementOverRTTI(&row, incTable, false).SQL,
              QStringLiteral("Insert into R(Name) Values (?)"));
    EXPECT_EQ(manager.UpdateStatementOverRTTI(&row, incTable, QStringLiteral("where Inc = ?")).SQL,
              QStringLiteral("Update R set Inc = ?, Name = ? where Inc = ?"));
}

TEST_F(ObjectMappingTest, ObjectsRoundTripAndHostileTextStaysAValue) {
    // Contains a quote, a semicolon, a comment mark and a character outside ASCII. Put into the
    // SQL text it would end the literal and start a second statement; bound as a parameter it is
    // only data.
    const QString hostile = QStringLiteral("x'); drop table Lab; -- \"; \u00FC");
    const auto v = sample(hostile);
    ASSERT_TRUE(manager.ExecSql(manager.InsertIntoStatementOverRTTI(v.get(), table, false)));
    // Read straight after the insert, while that row is still the last one. The first row of a new
    // table gets key 1, and the 500 set in the sample is not used.
    const int key = manager.GetLastAutoInc(table);
    EXPECT_EQ(key, 1);

    TTestLabValue back;
    ASSERT_TRUE(
        manager.SelectToClassOverRTTI(QStringLiteral("Select * from Lab where DBInc = ?"), &back, {key}));
    EXPECT_EQ(back.DBInc(), key);
    EXPECT_EQ(back.ID(), AnsiString("{ID-1}"));
    // Compared exactly, because the number is bound as a double and stored in full instead of
    // passing through text.
    EXPECT_EQ(back.Created(), 45000.123456789);
    EXPECT_EQ(back.TimeStamp(), 45002.25);
    EXPECT_EQ(back.ImageIndex(), 3);
    EXPECT_TRUE(back.Marked());
    EXPECT_EQ(back.UserColor(), 0xFF);
    EXPECT_EQ(back.OrderIndex(), 4);
    EXPECT_EQ(back.PatientenInc(), 7);
    EXPECT_EQ(back.Testident(), AnsiString("HB"));
    // The apostrophe is stored as the acute accent, as the original did on this path; the rest
    // is the value as it was.
    EXPECT_EQ(back.Ergebnistext(), TSQLiteManager::ChangeHex39(hostile));
    EXPECT_EQ(back.Abnahmedatum(), 45001.5);
    EXPECT_EQ(back.Status(), TTestLabValue::stCorrected);
    EXPECT_EQ(back.Flags(), TTestLabValue::flUrgent | TTestLabValue::flPrinted);
    EXPECT_EQ(back.Big(), qint64(1) << 40);
    // IntegerA and Hidden have no column, so the new object keeps its defaults and not the 99 and
    // 3 of the sample.
    EXPECT_EQ(back.IntegerA(), 0);
    EXPECT_EQ(back.Hidden(), 0);
    // The table still exists with its one row, so the text above was not run as a statement.
    EXPECT_EQ(manager.TableCount(table), 1);

    // An update through the mapping changes the row in place.
    back.SetErgebnistext(QStringLiteral("korrigiert"));
    ASSERT_TRUE(manager.ExecSql(
        manager.UpdateStatementOverRTTI(&back, table, QStringLiteral("where DBInc = ?"), {key})));
    // One row affected: the object read back carried enough to address and rewrite its own row.
    EXPECT_EQ(manager.GlobalRowsAffected, 1);
    TTestLabValue again;
    ASSERT_TRUE(manager.SelectToClassOverRTTI(QStringLiteral("Select * from Lab"), &again));
    EXPECT_EQ(again.Ergebnistext(), QStringLiteral("korrigiert"));

    // A query without a result gives false but reports no exception, so callers can treat a
    // missing row as an ordinary answer.
    EXPECT_FALSE(
        manager.SelectToClassOverRTTI(QStringLiteral("Select * from Lab where DBInc = ?"), &again, {99}));
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(ObjectMappingTest, RowThatDoesNotFitEndsTheWalk) {
    auto query = manager.CreateFDQuery();
    // No field TimeStamp: the properties before it are set, the walk ends there.
    ASSERT_TRUE(manager.Open(query.get(), QStringLiteral("Select 3 as DBInc, 'x' as ID, 1.5 as Created")));
    TTestLabValue v;
    // The walk goes through the properties in order: DBInc, ID and Created find their fields, then
    // TimeStamp does not. Later fields are missing as well, but only the first gap is reported.
    // After false the object is partly filled, so its content must not be taken for a row.
    EXPECT_FALSE(manager.RecordsetToClassOverRTTI(&v, *query));
    EXPECT_EQ(v.DBInc(), 3);
    EXPECT_EQ(v.ID(), AnsiString("x"));
    EXPECT_EQ(v.Created(), 1.5);
    EXPECT_EQ(recorder.Texts(ptException),
              QStringList{QStringLiteral("TSQLiteManager.ReadOverRTTI... Field 'TimeStamp' not found")});

    // Text that is no number, in a number column.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into Lab (PatientenInc) Values ('Müller')")));
    ASSERT_TRUE(manager.Open(query.get(), QStringLiteral("Select * from Lab")));
    // The columns before PatientenInc are null in this row, and the walk passes them without
    // complaint until it meets the text.
    EXPECT_FALSE(manager.RecordsetToClassOverRTTI(&v, *query));
    EXPECT_EQ(recorder.Texts(ptException).last(),
              QStringLiteral("TSQLiteManager.ReadOverRTTI... Field 'PatientenInc' holds no number"));
    // Each of the two failures has left one error file.
    EXPECT_EQ(recorder.DBErrorFiles().size(), 2);
}

// The positions are those the bar should be given in order; an empty list means that it is not
// moved at all.
struct CollectionCase {
    const char* name;
    int rows;
    std::vector<int> positions;
};

class ReadCollectionTest : public ObjectMappingTest, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(ReadCollectionTest, FillsItemsAndShowsProgressAboveAThousand) {
    FakeBar bar;
    // The progress manager is shared, so the read below reports to this bar without being given
    // it.
    ProgressManager().Initialisize(&bar, 0, nullptr, 0);
    {
        // One transaction for all rows, since SQLite would otherwise commit every insert on its
        // own, which is slow for a thousand. The block ends it before the read begins.
        TSQLiteTransaction t(manager);
        for (int i = 0; i < GetParam().rows; ++i)
            ASSERT_TRUE(manager.ExecSql(
                manager.InsertIntoStatementOverRTTI(sample(QString::number(i)).get(), table, false)));
        ASSERT_TRUE(t.Commit());
    }
    TDBCollection list(TItemClass::Of<TTestLabValue>());
    // This item must have disappeared after the read; if it stayed, the count would be one more
    // than the number of rows.
    list.Add();
    int events = 0;
    // The callback runs once per row, after the item has been added, so the item it receives is
    // the last in the list.
    ASSERT_TRUE(manager.ReadCollection(QStringLiteral("Select * from Lab order by DBInc"), list,
                                       [&](TSQLiteManager* sender, QObject* item) {
                                           EXPECT_EQ(sender, &manager);
                                           EXPECT_EQ(item, list.Items(list.Count() - 1));
                                           ++events;
                                           return true;
                                       }));
    // The bar is a local object, so the shared manager has to let go of it. Done before the checks
    // below, any of which could end the test early.
    ProgressManager().Initialisize(nullptr, 0, nullptr, 0);

    ASSERT_EQ(list.Count(), GetParam().rows);
    EXPECT_EQ(events, GetParam().rows);
    const auto* last = static_cast<TTestLabValue*>(list.Items(list.Count() - 1));
    EXPECT_EQ(last->DBInc(), GetParam().rows);
    EXPECT_EQ(last->Ergebnistext(), QString::number(GetParam().rows - 1));
    // The display starts only above 1000 rows. With 1001 the position moves at 100, 200 and so on
    // up to 1000; there is no separate step for the last row.
    EXPECT_EQ(bar.positions, GetParam().positions);
    EXPECT_FALSE(bar.visible);
    if (!bar.positions.empty()) {
        EXPECT_EQ(bar.maximum, GetParam().rows);
        EXPECT_EQ(bar.hint, QStringLiteral("Read Collection..."));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ReadCollectionTest,
    ::testing::Values(CollectionCase{"ExactlyAThousand", 1000, {}},
                      // Started at 1, moved every 100 rows, reset when stopped.
                      CollectionCase{
                          "OneMore", 1001, {1, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjectMappingTest, FailingReadLeavesTheCollectionAlone) {
    TDBCollection list(TItemClass::Of<TTestLabValue>());
    static_cast<TTestLabValue*>(list.Add())->SetID("kept");
    // The query fails before the list is cleared, so the item added above is still there and a
    // caller keeps its old data when a read goes wrong.
    EXPECT_FALSE(manager.ReadCollection(QStringLiteral("Select * from Nothing"), list));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<TTestLabValue*>(list.Items(0))->ID(), AnsiString("kept"));

    // Rows that do not fit their items end the read once, not once per row.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into Lab (ID) Values ('a')")));
    // From here on only the messages of the next read count.
    recorder.Clear();
    // DBInc and ID are present, so the first gap is Created, the third property. Three rows would
    // give three such messages if the read did not stop at the first.
    EXPECT_FALSE(manager.ReadCollection(QStringLiteral("Select DBInc, ID from Lab"), list));
    EXPECT_EQ(recorder.Texts(ptException),
              QStringList{QStringLiteral("TSQLiteManager.ReadCollection... Field 'Created' not found")});
}

TEST(MedicalTablesTest, StoreDeclaresWhatTheMappingDerives) {
    // Only the table definitions held by the store are needed, so the folder does not have to
    // exist.
    TSQLiteAccess store(QStringLiteral("/nonexistent"), QStringLiteral("KorvantaClient"));
    const std::pair<const QMetaObject*, const TTable*> tables[] = {
        {&TTransferLaborwert::staticMetaObject, &store.tblLaborwerte},
        {&TTransferMedikament::staticMetaObject, &store.tblMedikamente},
        {&TTransferDiagnose::staticMetaObject, &store.tblDiagnosen},
        {&TTransferZiffer::staticMetaObject, &store.tblZiffern}};
    for (const auto& [meta, declared] : tables) {
        TTable derived;
        ASSERT_TRUE(store.SQLiteManager.CreateTableStrucOverRTTI(*meta, declared->TableName, derived));
        // The SQL texts must agree exactly, so a property added to one of these transfer classes
        // also needs its column, with the same type and at the same place, in the store's table.
        EXPECT_EQ(derived.GetSQLTableStruc(QStringLiteral("SQLite")),
                  declared->GetSQLTableStruc(QStringLiteral("SQLite")));
        // The derivation proposes the unique key index; the store keeps its one index on the patient.
        EXPECT_EQ(derived.GetSQLTableIndexStruc(QStringLiteral("SQLite")),
                  QStringLiteral("Create Unique Index idx_Inc_%1 on %1 (DBInc);").arg(declared->TableName));
        // The second blank after Create is part of the generated text: it stands where Unique
        // would be.
        EXPECT_EQ(declared->GetSQLTableIndexStruc(QStringLiteral("SQLite")),
                  QStringLiteral("Create  Index idx_PatientenInc_%1 on %1 (PatientenInc);")
                      .arg(declared->TableName));
    }
}

} // namespace
