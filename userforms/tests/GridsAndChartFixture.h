#pragma once

#include "UserFormScriptFixture.h"

#include "tree/VTTypes.h"

#include <initializer_list>

namespace korvanta {
class TChartEx;
class TTvEx;
class TUserCell;
class TUserChartObj;
class TUserTVObj;
} // namespace korvanta

namespace korvanta::test {

// The started window of "Eins" (UserFormScriptFixture.h) with two manual grids and a chart: Tv1
// and Tv2 of five typed columns (text, number, date, real, yes/no; "F0" ... "F4") and six rows,
// row 4 with two cells only ("r0c0" ...), and Chart1 without series.
class TGridsAndChartTest : public TUserFormScriptTest {
protected:
    void AddControls(TUserControls* Top) override;
    void SetUp() override;

    // The grid's node of row Row, in tree order.
    static PVirtualNode node(const TTvEx* Tv, int Row);
    // Null when the row has no such cell.
    static TUserCell* cell(const TUserTVObj* Holder, int Column, int Row);

    TUserTVObj* holder1 = nullptr;
    TUserTVObj* holder2 = nullptr;
    TUserChartObj* chartHolder = nullptr;
    TTvEx* tv1 = nullptr;
    TTvEx* tv2 = nullptr;
    TChartEx* chart = nullptr;
};

} // namespace korvanta::test
