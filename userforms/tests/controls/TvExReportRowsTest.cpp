// What print templates read of user-form controls: the grid's user cells and headings, and the
// values of the currency and spin edits as text (offscreen).

#include "MySpinEdit.h"
#include "controls/TvEx.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/CurrencyEx.h"
#include "print/ReportControlPrint.h"

#include "forms/CustomForm.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class TvExReportRowsTest : public ::testing::Test {
protected:
    TvExReportRowsTest() {
        // The bindings are global to the process, so the destructor clears them again.
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        form.SetBounds(0, 0, 500, 400);
    }
    ~TvExReportRowsTest() override {
        // The control goes first, while its binding is still registered and the form still exists.
        holder.DeleteControl();
        HolderBindings().Clear();
    }

    TForm form;
    TUserTVObj holder;
};

TEST_F(TvExReportRowsTest, UserCellsOfAGridWithoutDataSource) {
    holder.UserColumnFields()->AddWithDefaults();
    holder.UserColumnFields()->AddWithDefaults();
    TUserCells* cells = holder.UserRows()->Add()->UserCells();
    cells->Add()->SetItem("a");
    TUserCell* cell = cells->Add();
    cell->SetItem("b");
    cell->SetColor(0x000000FF);
    cell->SetFontStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
    cell->SetBorderLines(TBorderLine::lsLeft | TBorderLine::lsBottom);
    cell->SetBorderLineColor(0x00FF0000);
    cell->SetBorderLineWidth(4);
    auto* tv = qobject_cast<TTvEx*>(holder.CreateControl(&form, &form));
    // Rows and cells were filled in on the holder; this call brings them into the tree, so
    // GetFirst finds a node only afterwards.
    holder.CopySelfToControl();
    const graphics::IReportGridRows* rows = tv;
    PVirtualNode node = tv->GetFirst();
    ASSERT_NE(node, nullptr);

    graphics::TReportUserCell read;
    // Index 1 is the second cell, the one with the colours and lines set above.
    ASSERT_TRUE(rows->ReportUserCell(node, 1, read));
    EXPECT_EQ(read.Color, 0x000000FF);
    // The test never sets a back colour; 1 is what such a cell reports.
    EXPECT_EQ(read.BackColor, 1);
    EXPECT_TRUE(read.Bold);
    EXPECT_FALSE(read.Italic);
    EXPECT_TRUE(read.Underline);
    EXPECT_TRUE(read.LeftLine && read.BottomLine);
    EXPECT_FALSE(read.TopLine || read.RightLine);
    EXPECT_EQ(read.BorderLineColor, 0x00FF0000);
    EXPECT_EQ(read.BorderLineWidth, 4);
    // The row has the cells 0 and 1 only, so asking for column 2 returns false.
    EXPECT_FALSE(rows->ReportUserCell(node, 2, read));
    EXPECT_FALSE(rows->ReportRowExcluded(node));

    TUserTVObjBinding::NodeRecord(tv, node)->IsGroupHeading = true;
    EXPECT_TRUE(rows->ReportRowExcluded(node));
    // With a data source the user cells no longer count, though the cell itself is still there.
    holder.DataSource = QStringLiteral("Laborwerte");
    EXPECT_FALSE(rows->ReportUserCell(node, 1, read));
}

TEST_F(TvExReportRowsTest, CurrencyAndSpinEditValuesAsText) {
    auto* currency = new userforms::TCurrencyEx(&form);
    currency->SetValue(1234.5);
    EXPECT_EQ(graphics::GetDisplayText(currency).toQString(), currency->AmountText());
    // Only digits, separators and signs may occur, so a currency symbol or a blank in the text
    // fails here.
    for (const QChar c : currency->AmountText())
        EXPECT_TRUE(QStringLiteral("0123456789,.+-").contains(c)) << int(c.unicode());
    // The text is read with a decimal comma: "12,5" becomes 12.5.
    graphics::SetDisplayText(currency, "12,5");
    EXPECT_DOUBLE_EQ(currency->Value(), 12.5);

    auto* spin = new TMySpinEdit(&form);
    // The limit is raised before the value, so that 42 lies within the range when it is set.
    spin->SetMaxValue(100);
    spin->SetValue(42);
    EXPECT_EQ(graphics::GetDisplayText(spin), AnsiString("42"));
    graphics::SetDisplayText(spin, "7");
    EXPECT_EQ(spin->Value(), 7);
}

} // namespace
