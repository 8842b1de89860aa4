// The grid's member words for scripts, run on a window with a grid "Tv1" of three columns (text,
// number, text) and three rows: cells, rows, the row list, header columns and the grid's own words,
// and the errors of paths without their brackets or with unknown words.
#include "UserFormScriptFixture.h"

#include "ScriptTestSupport.h"
#include "TVJobs.h"
#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserControls.h"

#include "core/Timer.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Runs script lines against a grid and checks the outcome in the script's globals, in the holder's
// model rows and fields, and in the tree the window shows. The fixture fills the holder first and
// builds the window from the form afterwards. Run hands back the interpreter's error, with number
// 0 for success, and GlobalText reads the variable a line assigned. Cells are addressed by column,
// then row, both counted from 0. Lines run within one test share the grid, so a later line sees
// what an earlier one wrote.
class ControlParserTvTest : public TUserFormScriptTest {
protected:
    void SetUp() override {
        TUserFormScriptTest::SetUp();
        // The window of the base fixture was built before the grid existed. It goes first, and a
        // new one is created below once the holder is filled.
        delete window.data();
        holder = static_cast<TUserTVObj*>(AddHolder(eins->UserControls(), otTV, "Tv1", QRect(8, 320, 300, 120)));
        for (TUserColumnFieldType type : {uftString, uftInteger, uftString}) {
            TUserColumnField* field = holder->UserColumnFields()->Add();
            field->SetName(QStringLiteral("Spalte"));
            field->SetUserColumnFieldType(type);
        }
        // Column 2 holds "b" twice, so a sort by it alone leaves a tie, which the sorting test
        // settles with a second column.
        for (const QStringList& texts : {QStringList{"x", "1", "b"}, QStringList{"y", "2", "a"},
                                         QStringList{"z", "3", "b"}}) {
            TUserCells* cells = holder->UserRows()->Add()->UserCells();
            for (const QString& text : texts)
                cells->Add()->SetItem(text);
        }
        window = new TfrmMDIBericht(nullptr, eins);
        window->Show();
        // The controls are ready only when the start timer has switched itself off, so the event
        // loop runs for up to five seconds before the holder is asked for its control.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 5000));
        tv = qobject_cast<TTvEx*>(holder->GetControl());
        ASSERT_NE(tv, nullptr);
    }
    // The model rows in the order the tree shows them.
    QList<int> nodeRows() const {
        QList<int> rows;
        // Walks the tree's nodes in display order and maps each node's record back to its model
        // index, so a sorted tree gives a permutation such as 1, 2, 0 while the model keeps its
        // order.
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            rows << holder->IndexOfUserRow(TUserTVObjBinding::NodeRecord(tv, node)->Row);
        return rows;
    }

    TUserTVObj* holder = nullptr;
    TTvEx* tv = nullptr;
};

} // namespace

TEST_F(ControlParserTvTest, MembersReadAndWriteThroughTheHolder) {
    // The order matters because the cases share one grid. SUM has to see column 1 as 1, 2 and 3 to
    // give 6, so it stands before the case that writes 6.5 into that column, which reads back as
    // 6. Text that is no date is stored as day zero, 30.12.1899. 'Z' finds the row holding "z",
    // and 3 rows plus 3 columns times 10 make 33.
    const struct {
        const char* Source;
        const char* Global;
        QString Expected;
    } cases[] = {
        {"Tv1.CELL(0, 0).ASFLOAT = 1.5\r\nN = Tv1.CELL(0, 0).ASFLOAT", "N", QStringLiteral("1.5")},
        {"S = Tv1.CELL(1, 2).TEXT + '|' + Tv1.CELL(1, 2).ASSTRING", "S", QStringLiteral("3|3")},
        {"N = Tv1.SUM(1, 0, 1, 9)", "N", QStringLiteral("6")},
        {"Tv1.CELL(1, 1).ASINTEGER = 6.5\r\nN = Tv1.CELL(1, 1).VALUE", "N", QStringLiteral("6")},
        {"Tv1.CELL(2, 0).ASDATE = '24.12.2026'\r\nS = Tv1.CELL(2, 0).ASDATE", "S", QStringLiteral("24.12.2026")},
        {"Tv1.CELL(2, 1).ASDATE = 'kein Datum'\r\nS = Tv1.CELL(2, 1).TEXT", "S", QStringLiteral("30.12.1899")},
        {"Tv1.CELL(0, 1).FONTBOLD = true\r\nB = Tv1.CELL(0, 1).FONTBOLD", "B", QStringLiteral("1")},
        {"Tv1.ROW(2).KEY = 'K7'\r\nN = Tv1.INDEXOFKEY('K7')", "N", QStringLiteral("2")},
        {"Tv1.ROW(1).BACKCOLOR = 255\r\nN = Tv1.ROW(1).BACKCOLOR", "N", QStringLiteral("255")},
        {"N = Tv1.INDEXOFTEXT(0, 'Z')", "N", QStringLiteral("2")},
        {"N = Tv1.ROWCOUNT + Tv1.COLCOUNT * 10", "N", QStringLiteral("33")},
        {"N = Tv1.HEADER.COLUMNS.COUNT", "N", QStringLiteral("3")},
        {"Tv1.HEADER.COLUMNS(1).TEXT = 'Anzahl'\r\nS = Tv1.HEADER.COLUMNS(1).TEXT", "S", QStringLiteral("Anzahl")},
        {"Tv1.HEADER.COLUMNS(1).ALIGNMENT = 'right'\r\nS = Tv1.HEADER.COLUMNS(1).ALIGNMENT", "S",
         QStringLiteral("Right")},
        {"S = Tv1.DATATYPE", "S", QStringLiteral("dftManual")},
    };
    for (const auto& c : cases) {
        const EInterRun error = Run(QString::fromUtf8(c.Source));
        EXPECT_EQ(error.Number(), 0) << c.Source << ": " << error.Message().toStdString();
        EXPECT_EQ(GlobalText(c.Global), c.Expected) << c.Source;
    }
    // The colour must have reached the model row, not just the value the script reads back.
    EXPECT_EQ(holder->UserRows()->GetItem(1)->BackColor(), 255);
}

TEST_F(ControlParserTvTest, RowsAndColumnsGrowAsExpressionOrStatement) {
    // In an expression ROWS.ADD gives the new row's index; both spellings of the word work.
    ASSERT_EQ(Run(QStringLiteral("N = Tv1.ROWS.ADD")).Number(), 0);
    EXPECT_EQ(GlobalText("N"), QStringLiteral("3"));
    // Three rows at the start, one from the expression above and two from these statements make
    // six, in the model and in the tree alike.
    ASSERT_EQ(Run(QStringLiteral("Tv1.ROWS.ADD\r\nTv1.ROWS .ADD")).Number(), 0);
    EXPECT_EQ(holder->UserRows()->Count(), 6);
    EXPECT_EQ(tv->TotalCount(), 6);
    ASSERT_EQ(Run(QStringLiteral("Tv1.ROWS.DELETE(0)")).Number(), 0);
    EXPECT_EQ(holder->UserRows()->Count(), 5);
    // With row 0 gone the later rows move up, so "y" is now first.
    EXPECT_EQ(holder->GetCellText(0, 0), QStringLiteral("y"));

    // As a statement, ADD creates both the tree column and the holder's field, and index 3 must
    // describe the same column in both lists.
    ASSERT_EQ(Run(QStringLiteral("Tv1.HEADER.COLUMNS.ADD('Name', 120, 'Left', 'String')")).Number(), 0);
    TVirtualTreeColumns* columns = tv->Header()->Columns();
    ASSERT_EQ(columns->Count(), 4);
    EXPECT_EQ(columns->Items(3)->Text(), QStringLiteral("Name"));
    EXPECT_EQ(columns->Items(3)->Width(), 120);
    EXPECT_EQ(columns->Items(3)->Alignment(), vcl::TAlignment::taLeftJustify);
    EXPECT_EQ(holder->UserColumnFields()->GetItem(3)->UserColumnFieldType(), uftString);
    EXPECT_EQ(holder->UserColumnFields()->GetItem(3)->Name(), QStringLiteral("Name"));
    // Four columns exist by now, so the expression gives index 4. Unlike the statement, it leaves
    // the field without the given name.
    ASSERT_EQ(Run(QStringLiteral("N = Tv1.HEADER.COLUMNS.ADD('Preis', 80, 'Right', 'Currency')")).Number(), 0);
    EXPECT_EQ(GlobalText("N"), QStringLiteral("4"));
    EXPECT_EQ(holder->UserColumnFields()->GetItem(4)->UserColumnFieldType(), uftCurrency);
    EXPECT_NE(holder->UserColumnFields()->GetItem(4)->Name(), QStringLiteral("Preis")) << "named as a statement only";

    ASSERT_EQ(Run(QStringLiteral("Tv1.CLEAR")).Number(), 0);
    EXPECT_EQ(holder->UserRows()->Count(), 0);
    EXPECT_EQ(tv->TotalCount(), 0);
}

TEST_F(ControlParserTvTest, SortingByColumnsAndTheFillType) {
    // Ascending by column 2 puts row 1 ("a") first. Rows 0 and 2 tie on "b", and column 0
    // descending places "z" before "x", giving 1, 2, 0.
    ASSERT_EQ(Run(QStringLiteral("Tv1.SORTCOLUMNS(2, true, 0, false)")).Number(), 0);
    EXPECT_EQ(nodeRows(), (QList<int>{1, 2, 0}));
    ASSERT_EQ(Run(QStringLiteral("Tv1.SORTCOLUMN(0, false)")).Number(), 0);
    EXPECT_EQ(nodeRows(), (QList<int>{2, 1, 0}));
    // A row read by the script is the model's, whatever the tree shows first.
    ASSERT_EQ(Run(QStringLiteral("S = Tv1.CELL(0, 0).TEXT")).Number(), 0);
    EXPECT_EQ(GlobalText("S"), QStringLiteral("x"));

    ASSERT_EQ(Run(QStringLiteral("Tv1.DATATYPE = 'dftfilterrows'")).Number(), 0);
    EXPECT_EQ(holder->DataFillType(), TDataFillType::dftFilterRows);
    // An unknown fill type raises the same number as an unknown word and leaves the earlier
    // setting in place.
    const EInterRun error = Run(QStringLiteral("Tv1.DATATYPE = 'x'"));
    EXPECT_EQ(error.Number(), 35);
    EXPECT_EQ(holder->DataFillType(), TDataFillType::dftFilterRows);
}

TEST_F(ControlParserTvTest, PathsWithoutBracketsOrWithUnknownWordsRaise) {
    // Number 32 stands for a CELL or ROW without its bracket, 35 for a word the path does not
    // accept at that place, such as ASBOOLEAN as the target of an assignment.
    const struct {
        const char* Source;
        int Number;
    } cases[] = {
        {"N = Tv1.CELL + 1", 32},
        {"Tv1.CELL = 1", 32},
        {"N = Tv1.ROW", 32},
        {"N = Tv1.CELL(0, 0).GIBTESNICHT", 35},
        {"Tv1.CELL(0, 0).ASBOOLEAN = true", 35},
        {"Tv1.ROWS.GIBTESNICHT", 35},
        {"Tv1.HEADER.COLUMNS(0).GIBTESNICHT = 1", 35},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(QString::fromUtf8(c.Source)).Number(), c.Number) << c.Source;
    // An index outside the rows fails in the holder and reaches the script; nothing is written.
    EXPECT_THROW(Run(QStringLiteral("Tv1.ROW(7).BACKCOLOR = 1")), EListError);
    // The failed access must not have appended rows to make index 7 valid.
    EXPECT_EQ(holder->UserRows()->Count(), 3);
}

} // namespace korvanta::test
