/*
 * Adds two identically filled grids and an empty chart to the form that the base fixture starts,
 * and keeps both holders and live controls at hand. The order is fixed: the base SetUp calls
 * AddControls, which only makes holders, and then opens the window that creates their controls.
 * The control pointers can therefore be fetched only after the base SetUp has returned.
 */
#include "GridsAndChartFixture.h"

#include "controls/ChartEx.h"
#include "controls/TvEx.h"
#include "holders/UserChartObj.h"
#include "holders/UserTVObj.h"
#include "model/UserControls.h"

#include "tree/VirtualStringTree.h"

namespace korvanta::test {

namespace {

// Holder must be of kind otTV, since the cast is unchecked. Each cell gets its column's type
// besides its text, so r2c1 is an uftInteger cell although its text is no number.
TUserTVObj* gridsAndChartGrid(TUserBaseObj* Holder) {
    auto* grid = static_cast<TUserTVObj*>(Holder);
    const TUserColumnFieldType types[] = {uftString, uftInteger, uftDate, uftFloat, uftBoolean};
    for (int c = 0; c < 5; ++c) {
        TUserColumnField* field = grid->UserColumnFields()->Add();
        field->SetName(QStringLiteral("F%1").arg(c));
        field->SetUserColumnFieldType(types[c]);
    }
    for (int r = 0; r < 6; ++r) {
        TUserCells* cells = grid->UserRows()->Add()->UserCells();
        for (int c = 0; c < (r == 4 ? 2 : 5); ++c) {
            TUserCell* made = cells->Add();
            made->SetItem(QStringLiteral("r%1c%2").arg(r).arg(c));
            made->SetCellType(types[c]);
        }
    }
    return grid;
}

} // namespace

void TGridsAndChartTest::AddControls(TUserControls* Top) {
    holder1 = gridsAndChartGrid(AddHolder(Top, otTV, "Tv1", QRect(8, 320, 300, 160)));
    holder2 = gridsAndChartGrid(AddHolder(Top, otTV, "Tv2", QRect(320, 320, 300, 160)));
    chartHolder = static_cast<TUserChartObj*>(AddHolder(Top, otChart, "Chart1", QRect(440, 8, 300, 200)));
}

void TGridsAndChartTest::SetUp() {
    TUserFormScriptTest::SetUp();
    tv1 = qobject_cast<TTvEx*>(holder1->GetControl());
    tv2 = qobject_cast<TTvEx*>(holder2->GetControl());
    chart = qobject_cast<TChartEx*>(chartHolder->GetControl());
    // A missing control, or one of another class, leaves a null pointer from qobject_cast and
    // fails here.
    ASSERT_TRUE(tv1 && tv2 && chart);
}

PVirtualNode TGridsAndChartTest::node(const TTvEx* Tv, int Row) {
    PVirtualNode n = Tv->GetFirst();
    for (int i = 0; n && i < Row; ++i)
        n = Tv->GetNext(n);
    return n;
}

// Row must exist in the holder; only the column is checked against the row's own cell count.
TUserCell* TGridsAndChartTest::cell(const TUserTVObj* Holder, int Column, int Row) {
    TUserCells* cells = Holder->UserRows()->GetItem(Row)->UserCells();
    return Column < cells->Count() ? cells->GetItem(Column) : nullptr;
}

} // namespace korvanta::test
