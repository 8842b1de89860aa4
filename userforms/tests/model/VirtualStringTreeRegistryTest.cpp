// The stored tree layout: its defaults from the application's tree fonts and its stored form.
#include "model/VirtualStringTreeRegistry.h"

#include "ApplicationFonts.h"
#include "FontItem.h"
#include "ProbeHolder.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(VirtualStringTreeRegistry, AFreshRecordTakesTheApplicationsTreeFonts) {
    TFontItem& row = *ApplicationFonts().TvRowFont();
    TFontItem& header = *ApplicationFonts().TvHeaderFont();
    // The font items belong to the application and are changed through references, so the old
    // values are copied before the setters run.
    const AnsiString rowName = row.FontName(), headerName = header.FontName();
    const int rowSize = row.Size(), headerWeight = header.Weight();
    row.SetFontName("Arial");
    row.SetSize(11);
    header.SetWeight(700);

    // The record is built only after the fonts have changed, since it picks up their values on
    // construction; created earlier, it would hold the old row name and size.
    TVirtualStringTreeRegistry record;
    EXPECT_EQ(record.SortColumn(), -1);
    EXPECT_EQ(record.DefaultNodeHeight(), 18);
    EXPECT_EQ(record.Indent(), 18);
    EXPECT_EQ(record.HeaderHeight(), 19);
    EXPECT_EQ(record.FontName(), AnsiString("Arial"));
    EXPECT_EQ(record.FontSize(), 11);
    EXPECT_EQ(record.HeaderFontName(), header.FontName());
    EXPECT_EQ(record.HeaderFontSize(), header.Size());
    // The header font stores a numeric weight but the record a style set, so the weight of 700 set
    // above has to arrive as fsBold.
    EXPECT_TRUE(record.HeaderFontStyle().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(record.HeaderFontColor(), 0);
    EXPECT_TRUE(record.ShowBackground());

    // The checks above are EXPECT and not ASSERT, so a mismatch still reaches these lines and
    // later tests find the fonts unchanged.
    row.SetFontName(rowName);
    row.SetSize(rowSize);
    header.SetWeight(headerWeight);
}

// Fonts are set explicitly here because a fresh record would take them from the application, and
// the expected bytes would then vary with its settings.
TEST(VirtualStringTreeRegistry, StreamsItsColumnsThenTheTreeValues) {
    TVirtualStringTreeRegistry record;
    record.SetFontName("Tahoma");
    record.SetFontSize(8);
    record.SetFontStyle({});
    record.SetHeaderFontName("Verdana");
    record.SetHeaderFontSize(9);
    record.SetHeaderFontStyle(vcl::TFontStyle::fsBold);
    record.SetSortColumn(1);
    record.SetSortDirection(vt::TSortDirection::sdDescending);
    record.VirtualStringTreeRegistryColumns()->Add()->SetWidth(120);
    TVirtualStringTreeRegistryColumn* second = record.VirtualStringTreeRegistryColumns()->Add();
    second->SetPosition(1);
    second->SetNoSort(true);
    second->SetCanGrouping(false);

    TBlockBytes expected;
    expected.Block([](TBlockBytes& B) {
        B.I32(0).I32(2); // Integer1, two columns
        // The two column blocks differ just where the setters differ: the second value is the
        // width (120, against 80 for the column left at its default), the third the position, the
        // sixth NoSort and the seventh CanGrouping.
        B.Block([](TBlockBytes& C) { C.I32(0).I32(120).I32(0).I32(1).I32(0).I32(0).I32(1); });
        B.Block([](TBlockBytes& C) { C.I32(0).I32(80).I32(1).I32(1).I32(0).I32(1).I32(0); });
        B.Str("").I32(1).I32(1).I32(18).I32(18);       // DefaultText, sort column and direction, heights
        B.Str("Tahoma").I32(8).I32(0);                 // row font
        B.I32(19).Str("Verdana").I32(9).I32(0).I32(1); // header height, font name, size, colour, bold
        B.I32(1);                                      // ShowBackground
    });
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The assertion stops the test on a failed save, so the byte comparison isn't made on partial
    // output.
    ASSERT_TRUE(record.SaveToStream(buffer));
    EXPECT_EQ(buffer.data(), expected.Bytes);

    TVirtualStringTreeRegistry back;
    // Reading starts from the handwritten bytes and not from the buffer, so a mistake made the
    // same way in saving and loading can't cancel itself out.
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(expected.Bytes)));
    ASSERT_EQ(back.VirtualStringTreeRegistryColumns()->Count(), 2);
    EXPECT_FALSE(back.VirtualStringTreeRegistryColumns()->Items(1)->CanGrouping());
    EXPECT_EQ(back.SortDirection(), vt::TSortDirection::sdDescending);
}

TEST(VirtualStringTreeRegistry, AChangedColumnMarksTheRecord) {
    TVirtualStringTreeRegistry record;
    TVirtualStringTreeRegistryColumn* column = record.VirtualStringTreeRegistryColumns()->Add();
    // Adding the column may already have marked the record, so the flag is cleared to leave
    // SetWidth as the only possible cause. The width of 81 differs from the default of 80 and is
    // therefore a real change.
    record.Changed = false;
    column->SetWidth(81);
    EXPECT_TRUE(record.Changed);
}

} // namespace
