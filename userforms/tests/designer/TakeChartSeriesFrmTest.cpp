// The series type picker: which row a preset checks, what Take answers and what checking rows
// leaves in SerieTyp.
#include "designer/TakeChartSeriesFrm.h"

#include "EditorRegistryFolder.h"
#include "ScriptTestSupport.h"

#include "ActionUtils.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/Action.h"
#include "tree/VirtualStringTree.h"

#include <QTest>
#include <gtest/gtest.h>

namespace korvanta::userforms {
namespace {

using graphics::TSerieTyp;

// Opens the picker with a preset, then reads its tree of rows and its result. A test calls open(),
// checks rows or runs an action on the returned window, and compares SerieTyp, ModalResult and the
// checked rows. SerieTyp carries the value both ways: the preset goes in through it before Show,
// and the choice is read from it afterwards. The word lists are loaded once for the suite and
// reset at its end, as the row texts are compared in German.
class TakeChartSeriesFrmTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    static void TearDownTestSuite() { ResetWordLists(); }

    TfrmTakeChartSeries& open(TSerieTyp Preset) {
        // A second call destroys the previous picker, so a reference kept from an earlier open()
        // must not be used again.
        picker = std::make_unique<TfrmTakeChartSeries>();
        picker->SerieTyp = Preset;
        picker->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
        return *picker;
    }
    QStringList checkedRows() const {
        QStringList rows;
        for (PVirtualNode node = picker->Tv->GetFirst(); node; node = picker->Tv->GetNext(node))
            if (IsNodeChecked(node))
                rows << picker->Tv->Text(node, 0);
        return rows;
    }
    PVirtualNode row(const QString& Text) const {
        for (PVirtualNode node = picker->Tv->GetFirst(); node; node = picker->Tv->GetNext(node))
            if (picker->Tv->Text(node, 0) == Text)
                return node;
        return nullptr;
    }

    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TfrmTakeChartSeries> picker;
};

TEST_F(TakeChartSeriesFrmTest, OffersFourTypesAndChecksThePreset) {
    TfrmTakeChartSeries& window = open(TSerieTyp::stLineSeries);
    EXPECT_EQ(window.Text(), QStringLiteral("Diagrammtyp auswählen"));
    QStringList rows;
    for (PVirtualNode node = window.Tv->GetFirst(); node; node = window.Tv->GetNext(node))
        rows << window.Tv->Text(node, 0);
    EXPECT_EQ(rows, QStringList({"Linie", "Balken", "Horizontalbalken", "Kreis"}));
    EXPECT_EQ(checkedRows(), QStringList{"Linie"});
    EXPECT_EQ(window.Tv->FocusedNode(), row("Linie"));
    window.actTake->Execute();
    EXPECT_EQ(window.ModalResult(), mrOk);
    EXPECT_EQ(window.SerieTyp, TSerieTyp::stLineSeries);
}

TEST_F(TakeChartSeriesFrmTest, APresetNoRowStandsForChecksNothingAndComesBack) {
    // These three series types have no row of their own, so Take must hand the preset back instead
    // of falling to some default row.
    for (TSerieTyp preset : {TSerieTyp::stAreaSeries, TSerieTyp::stFastLineSeries, TSerieTyp::stPointSeries}) {
        TfrmTakeChartSeries& window = open(preset);
        EXPECT_TRUE(checkedRows().isEmpty()) << int(preset);
        window.actTake->Execute();
        EXPECT_EQ(window.SerieTyp, preset);
    }
}

TEST_F(TakeChartSeriesFrmTest, CheckingRowsLeavesTheLastOneChecked) {
    TfrmTakeChartSeries& window = open(TSerieTyp::stPieSeries);
    // SerieTyp follows the check at once, without Take: Kreis is the preset, checking Balken gives
    // stBarSeries, and checking Linie then takes the check away from Balken.
    window.Tv->SetCheckState(row("Balken"), vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(window.SerieTyp, TSerieTyp::stBarSeries);
    window.Tv->SetCheckState(row("Linie"), vt::TCheckState::csCheckedNormal);
    EXPECT_EQ(window.SerieTyp, TSerieTyp::stLineSeries);
    EXPECT_EQ(checkedRows(), QStringList{"Linie"});
    window.actCancel->Execute();
    EXPECT_EQ(window.ModalResult(), mrCancel);
}

} // namespace
} // namespace korvanta::userforms
