// The practice and patient lists of the windows, filled from a temporary patient store: the combo
// box, the trees, the search edits over the practices and over the patient table, the record tree
// through its adapter, and the facade, which does nothing while the store is not open.
#include "DBEngine.h"
#include "FileIconList.h"
#include "ImageManagerUtils.h"
#include "KarteTreeAdapter.h"
#include "StoreFixture.h"
#include "TransferDocument.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "runtime/ProgressManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/ComboBox.h"

#include <gtest/gtest.h>

#include <utility>

using namespace korvanta;
using korvanta::test::StoreFixture;

namespace {

// Watches the progress display: the positions set and whether it is shown.
class PatientViewsProgressBar : public IProgressBar {
public:
    void SetVisible(bool Value) override { visible = Value; }
    // Keeps every range, so a test can look at the first one even if others follow.
    void SetRange(int Minimum, int Maximum) override { ranges.push_back({Minimum, Maximum}); }
    // Answers with the minimum of the latest range, or 0 before any range has been set.
    int Minimum() const override { return ranges.empty() ? 0 : ranges.back().first; }
    void SetPosition(int Position) override { positions << Position; }
    // Hint and layout calls have no effect here, since no test looks at them.
    void SetHint(const QString&) override {}
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    bool visible = false;
    std::vector<std::pair<int, int>> ranges;
    QList<int> positions;
};

// Adds a recording progress bar to the store fixture and offers helpers that fill the practice and
// patient tables.
class PatientViewsTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        ProgressManager().ProgressBar1 = &progress;
    }
    void TearDown() override {
        // The progress manager outlives the test, so the pointer has to go before the progress
        // member is destroyed.
        ProgressManager().ProgressBar1 = nullptr;
        StoreFixture::TearDown();
    }

    // Street and postcode are the same for each practice, so addresses differ by town alone. The
    // name and the town are read as UTF-8 because of umlauts such as in Lübeck. The helper returns
    // void because ASSERT_TRUE requires it.
    void addPractice(const char* korvantaID, const char* name, const char* bsnr, const char* ort) {
        TTransferDerudi derudi;
        derudi.SetKorvantaID(korvantaID);
        derudi.SetDerudiName(AnsiString(QString::fromUtf8(name)));
        derudi.SetBSNR(bsnr);
        derudi.SetStrasse(AnsiString(QStringLiteral("Hafenstraße 3")));
        derudi.SetPlz("24103");
        derudi.SetOrt(AnsiString(QString::fromUtf8(ort)));
        ASSERT_TRUE(store.AddDerudi(&derudi));
    }
    // Added out of alphabetical order on purpose: Augenpraxis gets Inc 2 but sorts first, so
    // insertion order and name order can be told apart.
    void addThreePractices() {
        addPractice("K-ZWEI", "Praxis Zwei", "222", "Kiel");
        addPractice("K-EINS", "Augenpraxis", "111", "Lübeck");
        addPractice("K-DREI", "Zahnarzt Lange", "333", "Husum");
    }
    // Berger (Inc 1, two insurances), Adler (Inc 2, none), Berger again (Inc 3).
    void addPatients() {
        // The insurance row of patient 3 lies between the two of patient 1. Numbers must therefore
        // be gathered by PatientenInc and not by neighbouring rows.
        Exec(
            QStringLiteral("Insert into Patients (KorvantaID, AISID, Vorname, Nachname, Geburtsdatum) Values "
                           "('KB1', '501', 'Anna', 'Berger', 25000), ('KA2', '502', 'Paul', 'Adler', 26000), "
                           "('KB3', '503', 'Jonas', 'Berger', 27000);"
                           "Insert into Insurance (PatientenInc, Versichertennummer) Values (1, '111'), (3, "
                           "'333'), (1, '222');"));
    }
    // Describes each column as name, value type number, v for visible, i for a drawn image, and
    // width. "Name 0vi 200" is a visible column of type 0 with an image, 200 wide. One string then
    // compares the complete layout.
    static QString columnsOf(const TBinaryGrid& Grid) {
        QStringList columns;
        for (int i = 0; i < Grid.BinaryColumns()->Count(); ++i) {
            const TBinaryColumn* c = Grid.BinaryColumns()->Items(i);
            columns << QStringLiteral("%1 %2%3%4 %5")
                           .arg(c->Name().toQString())
                           .arg(int(c->BinaryValueType()))
                           .arg(c->Visible() ? QStringLiteral("v") : QStringLiteral("-"))
                           .arg(c->DrawImageIndex() ? QStringLiteral("i") : QStringLiteral("-"))
                           .arg(c->Width());
        }
        return columns.join(QStringLiteral(", "));
    }

    PatientViewsProgressBar progress;
};

TEST_F(PatientViewsTest, PracticesFillTheComboBoxTreeAndSearchEdit) {
    addThreePractices();
    TComboBox combo;
    store.FillPraxenToComboBox(&combo);
    // The second fill appends, giving 3 + 3 entries; emptying the box is left to the caller.
    store.FillPraxenToComboBox(&combo);
    ASSERT_EQ(combo.Items()->Count(), 6) << "the box is not emptied first";
    // Entries keep insertion order, so index 1 is the second practice added, and its object
    // carries Inc 2.
    EXPECT_EQ(combo.Items()->Strings(1), QStringLiteral("Augenpraxis"));
    EXPECT_EQ(combo.Items()->Objects(1).toInt(), 2) << "the row's Inc";

    TVirtualStringTree tv;
    store.FillPraxenToTv(&tv, vt::TCheckType::ctCheckBox);
    // Unlike the combo box, the tree replaces its nodes, so a repeated fill still ends with three.
    store.FillPraxenToTv(&tv, vt::TCheckType::ctCheckBox);
    ASSERT_EQ(tv.TotalCount(), 3) << "the tree is refilled";
    const TDerudiNodeRecord* second = tv.GetNodeData<TDerudiNodeRecord>(tv.GetNext(tv.GetFirst()));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Inc, 2);
    EXPECT_EQ(second->Derudiname, QStringLiteral("Augenpraxis"));
    EXPECT_EQ(second->BSNR, QStringLiteral("111"));
    EXPECT_EQ(second->Anschrift, QStringLiteral("Hafenstraße 3, 24103 Lübeck"));
    EXPECT_EQ(second->KorvantaID, QStringLiteral("K-EINS"));
    EXPECT_EQ(tv.CheckType(tv.GetFirst()), vt::TCheckType::ctCheckBox);
    EXPECT_EQ(tv.CheckState(tv.GetFirst()), vt::TCheckState::csUncheckedNormal);

    TTvSearchEdit edit;
    // Named before the fill, because the pick tree's object name is expected to be this name plus
    // "_PickTv".
    edit.SetName(QStringLiteral("edtEmpfaenger"));
    int takes = 0;
    store.FillPraxenToTvSearchEdit(&edit, [&](QObject*) { ++takes; });
    const TBinaryGrid& grid = *edit.BinaryGrid;
    EXPECT_EQ(columnsOf(grid), QStringLiteral("Name 0vi 200, Anschrift 0vi 250, BSNR 0v- 90, ID 0-- 300, "
                                              "Object 1-- 10, ImageIndex 1-- 50"));
    // The numbers are column positions. Name (0) and Anschrift (1) make up the displayed text,
    // joined by a space, while the search also covers BSNR (2).
    EXPECT_EQ(grid.ConcatColumns(), AnsiString("0;1"));
    EXPECT_EQ(grid.SearchColumns(), AnsiString("0;1;2"));
    ASSERT_EQ(grid.BinaryRows()->Count(), 3);
    // Augenpraxis was added second but comes first here, whereas the combo box and the tree keep
    // insertion order.
    EXPECT_EQ(grid.BinaryRows()->GetItem(0)->GetConcatString(),
              AnsiString("Augenpraxis Hafenstraße 3, 24103 Lübeck"))
        << "sorted by name";
    EXPECT_EQ(grid.BinaryRows()->GetItem(0)->GetStrEx("ID"), AnsiString("K-EINS"));
    EXPECT_EQ(edit.PickTv()->objectName(), QStringLiteral("edtEmpfaenger_PickTv"));
    EXPECT_EQ(edit.PickTv()->TotalCount(), 3);
    EXPECT_TRUE(edit.AutoWidth());
    // Asserted before the call, because calling an empty std::function throws.
    ASSERT_TRUE(edit.OnTake);
    edit.OnTake(&edit);
    EXPECT_EQ(takes, 1);
    // One line per practice, in insertion order even though the grid is sorted. The lines stem
    // from the single search edit fill: the box and the tree were each filled twice and would have
    // left six.
    EXPECT_EQ(recorder.Texts(ptSocket),
              (QStringList{QStringLiteral("Praxis Zwei K-ZWEI"), QStringLiteral("Augenpraxis K-EINS"),
                           QStringLiteral("Zahnarzt Lange K-DREI")}));

    // A fill without a handler is allowed. Columns are rebuilt like the rows, so their number
    // stays at 6 instead of doubling.
    store.FillPraxenToTvSearchEdit(&edit, nullptr);
    EXPECT_EQ(edit.BinaryGrid->BinaryRows()->Count(), 3) << "a second fill replaces the rows";
    EXPECT_EQ(edit.BinaryGrid->BinaryColumns()->Count(), 6);
}

TEST_F(PatientViewsTest, MissingControlsAreLeftAlone) {
    // With practices in the store, a fill that went on despite a null control would have rows to
    // work on.
    addThreePractices();
    store.FillPraxenToComboBox(nullptr);
    store.FillPraxenToTv(nullptr, vt::TCheckType::ctNone);
    store.FillPraxenToTvSearchEdit(nullptr, nullptr);
    store.FillTvPatients(nullptr);
    store.PrepareTvSearchEditPatients(nullptr, nullptr, 1);
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
    // A search edit fill reports each practice here, so an empty list shows that the call with a
    // null edit stopped before handling any row.
    EXPECT_TRUE(recorder.Texts(ptSocket).isEmpty());
}

TEST_F(PatientViewsTest, PatientTreeHasOneRecordPerPatientAndShowsProgress) {
    TVirtualStringTree tv;
    store.FillTvPatients(&tv);
    EXPECT_EQ(tv.TotalCount(), 0);
    EXPECT_EQ(tv.NodeDataSize(), int(sizeof(TPatientNodeRecord))) << "typed even when empty";

    // Uses up Inc 1 and removes the row again. The number is not handed out a second time, so the
    // patients below get Inc 2 to 26 while their row numbers run from 1 to 25.
    Exec(QStringLiteral("Insert into Patients (Nachname) Values ('Platzhalter');"
                        "Delete from Patients;"));
    // One arg call replaces every %1, so the first patient is K1, A1 and Nr1.
    for (int i = 1; i <= 25; ++i)
        Exec(QStringLiteral(
                 "Insert into Patients (KorvantaID, AISID, Titel, Vorname, Nachname, Zusatz, Geburtsdatum, "
                 "Geschlecht, UserColor, Modified) Values ('K%1', 'A%1', 'Dr.', 'Eva', 'Nr%1', 'von', "
                 "20000.5, 'W', 255, 45000.25)")
                 .arg(i));
    // Drops whatever the fill of the empty table recorded, so the values below belong to the
    // second fill.
    progress.positions.clear();
    progress.ranges.clear();
    store.FillTvPatients(&tv);
    ASSERT_EQ(tv.TotalCount(), 25);
    const TPatientNodeRecord* first = tv.GetNodeData<TPatientNodeRecord>(tv.GetFirst());
    const TPatientNodeRecord* last = tv.GetNodeData<TPatientNodeRecord>(tv.GetLast());
    EXPECT_EQ(first->RowNumber, 1);
    EXPECT_EQ(first->Inc, 2) << "the Inc of the row, not the row number";
    EXPECT_EQ(last->RowNumber, 25);
    EXPECT_EQ(last->Inc, 26);
    EXPECT_EQ(first->KorvantaID, QStringLiteral("K1"));
    EXPECT_EQ(first->Reserved, QString());
    EXPECT_EQ(first->AISID, QStringLiteral("A1"));
    EXPECT_EQ(first->Titel + first->Vorname + first->Nachname + first->Zusatz,
              QStringLiteral("Dr.EvaNr1von"));
    // The half day must survive, so the date may not be cut to whole days on its way into the
    // record.
    EXPECT_EQ(first->Geburtsdatum, 20000.5);
    EXPECT_EQ(first->Geschlecht, QStringLiteral("W"));
    EXPECT_EQ(first->ImageIndex, -1);
    EXPECT_EQ(first->UserColor, 255);
    EXPECT_EQ(first->Modified, 45000.25);
    ASSERT_FALSE(progress.ranges.empty());
    // The first range follows the row count, from 1 to 25.
    EXPECT_EQ(progress.ranges.front(), std::make_pair(1, 25));
    // Takes the first 10 and the entry right after it. A 20 in that place means that rows 11 to 19
    // set no position; what comes before or after the pair is left open.
    EXPECT_EQ(progress.positions.mid(progress.positions.indexOf(10), 2), (QList<int>{10, 20}))
        << "updated on every tenth row";
    EXPECT_FALSE(progress.visible) << "stopped at the end";
}

TEST_F(PatientViewsTest, PatientTableJoinsTheInsuranceNumbers) {
    addPatients();
    // A stray row in the shared table. Finding 3 rows after the fill instead of 4 shows that the
    // table is emptied first.
    PatientBinaryGrid().BinaryRows()->Add();
    store.FillPatientenBinaryGrid();
    const TBinaryGrid& grid = PatientBinaryGrid();
    EXPECT_EQ(columnsOf(grid),
              QStringLiteral("Nachname 0vi 120, Vorname 0vi 100, Geb.-Datum 5v- 100, PatNr 0v- 90, "
                             "eGK 0v- 90, DBInc 1-- 300, KorvantaID 0-- 300, Object 1-- 10, "
                             "ImageIndex 1-- 50, ID 0-- 50"));
    ASSERT_EQ(grid.BinaryRows()->Count(), 3) << "the table is refilled";
    QStringList rows;
    for (int i = 0; i < grid.BinaryRows()->Count(); ++i) {
        const TBinaryRow* row = grid.BinaryRows()->GetItem(i);
        // Each arg call fills the lowest placeholders still open, so the order of the calls has to
        // follow the order of the fields.
        rows << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                    .arg(row->GetStrEx("Nachname").toQString(), row->GetStrEx("Vorname").toQString())
                    .arg(row->GetFloatEx("Geb.-Datum"))
                    .arg(row->GetStrEx("PatNr").toQString(), row->GetStrEx("eGK").toQString())
                    .arg(row->GetIntEx("DBInc"))
                    .arg(row->GetStrEx("KorvantaID").toQString(), row->GetStrEx("ID").toQString());
    }
    // Rows are ordered by last name, and Anna stands before Jonas. Adler has no insurance yet
    // keeps his row, with an empty eGK. Anna's two numbers are joined as "111;222". The AISID
    // appears twice, as PatNr and as ID.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Adler|Paul|26000|502||2|KA2|502"),
                                 QStringLiteral("Berger|Anna|25000|501|111;222|1|KB1|501"),
                                 QStringLiteral("Berger|Jonas|27000|503|333|3|KB3|503")}));
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(PatientViewsTest, PatientSearchEditBorrowsTheTableAndSelectsByDBInc) {
    addPatients();
    // The edits below show this table without filling it, so it has to be filled first.
    store.FillPatientenBinaryGrid();
    struct Case {
        int DBInc;
        int ItemIndex;
        const char* Text;
    };
    // DBInc is looked up among the sorted rows: Inc 3 is Jonas Berger, who stands at index 2
    // behind Adler (0) and Anna (1). Neither -1 nor 99 belongs to a patient, so nothing is
    // selected.
    for (const Case& c : {Case{3, 2, "Berger Jonas "}, Case{-1, -1, ""}, Case{99, -1, ""}}) {
        // Lives for one pass only. Its destruction must leave the borrowed table intact for the
        // next pass.
        TTvSearchEdit edit;
        edit.SetName(QStringLiteral("edtPatient"));
        int takes = 0;
        store.PrepareTvSearchEditPatients(
            &edit, [&](QObject*) { ++takes; }, c.DBInc);
        // Compares addresses: the edit has to use the shared table itself and not a copy.
        EXPECT_EQ(edit.BinaryGrid.data(), &PatientBinaryGrid()) << c.DBInc;
        EXPECT_TRUE(edit.ForeignBinaryGrid());
        EXPECT_TRUE(edit.AutoWidth());
        EXPECT_EQ(edit.ItemIndex(), c.ItemIndex) << c.DBInc;
        EXPECT_TRUE(edit.text().startsWith(QLatin1String(c.Text))) << edit.text().toStdString();
        EXPECT_EQ(edit.PickTv()->objectName(), QStringLiteral("edtPatient_PickTv"));
        EXPECT_EQ(edit.PickTv()->TotalCount(), 3);
        EXPECT_EQ(edit.PickTv()->Header()->SortColumn(), 0);
        ASSERT_TRUE(edit.OnTake) << "set also when no row is selected";
        edit.OnTake(&edit);
        EXPECT_EQ(takes, 1);
    }
    EXPECT_EQ(PatientBinaryGrid().BinaryRows()->Count(), 3) << "the borrowed table outlives the edits";
}

TEST_F(PatientViewsTest, RecordTreeThroughTheAdapter) {
    // The row of patient 8 lies between those of patient 7. It must be left out, and the row
    // numbers must still run 1, 2, 3 without a gap.
    Exec(QStringLiteral(
        "Insert into Karte (PatientenInc, Kuerzel, Text, Link, KorvantaFormID) Values "
        "(7, 'B', 'Befund', '', ''), (7, 'F', 'Formular', 'form.mfm', 'F1'), (8, 'B', 'fremd', '', ''), "
        "(7, 'D', 'Brief', '\\Briefe\\antwort.pdf', '')"));
    // Two distinct values make the icon choice visible: 41 for a row without link or form, 42 for
    // a row with a form. The old values are kept because these are globals shared with other
    // tests.
    const int savedNothing = std::exchange(ImageIndexNothing, 41);
    const int savedForm = std::exchange(ImageIndexFormBlue, 42);
    // Created on the heap so that it can be deleted further down while the adapter still exists.
    auto* tv = new TVirtualStringTree;
    TKarteTreeAdapter adapter(tv);
    store.FillTvKarte(&adapter, 7);
    ASSERT_EQ(tv->TotalCount(), 3);
    QStringList rows;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
        const TKarteNodeRecord* record = tv->GetNodeData<TKarteNodeRecord>(node);
        rows << QStringLiteral("%1 %2 %3").arg(record->RowNumber).arg(record->Text).arg(record->ImageIndex);
    }
    // A linked file shows the shared file icon of its type.
    const int pdfIcon = GetFileIconIndex(QStringLiteral("irgendwo.pdf"));
    ASSERT_GE(pdfIcon, 0);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 Befund 41"), QStringLiteral("2 Formular 42"),
                                 QStringLiteral("3 Brief %1").arg(pdfIcon)}));
    ImageIndexNothing = savedNothing;
    ImageIndexFormBlue = savedForm;
    store.FillTvKarte(&adapter, 8);
    EXPECT_EQ(tv->TotalCount(), 1) << "refilled";
    delete tv;
    // The adapter has outlived its tree. The fill must notice this and return without touching the
    // deleted control.
    store.FillTvKarte(&adapter, 7);
}

// Runs without the store fixture, on an engine that has not been opened. Each control must come
// out exactly as it went in.
TEST(PatientViewsFacadeTest, AnInactiveFacadeTouchesNoControl) {
    TDBEngine engine;
    ASSERT_FALSE(engine.Active());
    TComboBox combo;
    // An entry already in the box reveals clearing as well as adding.
    combo.Items()->Add(QStringLiteral("bleibt"));
    TVirtualStringTree tv;
    TTvSearchEdit edit;
    engine.FillPraxenToComboBox(&combo);
    engine.FillPraxenToTv(&tv, vt::TCheckType::ctCheckBox);
    engine.FillPraxenToTvSearchEdit(&edit, [](QObject*) {});
    engine.FillTvPatients(&tv);
    engine.PrepareTvSearchEditPatients(
        &edit, [](QObject*) {}, 1);
    engine.FillPatientenBinaryGrid();
    EXPECT_EQ(combo.Items()->Count(), 1);
    // An open store sets the node data size even when there are no patients, so 0 shows that the
    // facade returned before reaching the tree.
    EXPECT_EQ(tv.NodeDataSize(), 0);
    EXPECT_EQ(edit.BinaryGrid->BinaryColumns()->Count(), 0);
    // The handler passed in must not be attached either, nor the shared patient table lent to the
    // edit.
    EXPECT_FALSE(edit.OnTake);
    EXPECT_FALSE(edit.ForeignBinaryGrid());
}

} // namespace
