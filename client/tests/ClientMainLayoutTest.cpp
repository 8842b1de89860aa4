/*
 * Checks the rectangles that ClientMainLayout derives from a panel's width and height and the
 * search edit's height. One parameterised test compares them with a table of expected values, and
 * a second asks the finished layout for the page control's rectangle at two panel widths.
 */
#include "ClientMainLayout.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

struct ClientMainLayoutCase {
    const char* name;
    int width, height, editHeight;
    QRect patienten, karte, dokumente;
};

class ClientMainLayoutSizes : public ::testing::TestWithParam<ClientMainLayoutCase> {};

TEST_P(ClientMainLayoutSizes, PlacesTheTreesBelowTheSearchEdit) {
    const ClientMainLayoutCase& c = GetParam();
    const TClientMainLayout layout = ClientMainLayout(c.width, c.height, c.editHeight);
    EXPECT_EQ(layout.SearchEdit, QRect(16, 16, 400, c.editHeight));
    EXPECT_EQ(layout.LabelCaption, QPoint(424, 18));
    EXPECT_EQ(layout.Patienten, c.patienten);
    EXPECT_EQ(layout.Karte, c.karte);
    EXPECT_EQ(layout.Dokumente, c.dokumente);
}

// In "Designed" the trees start at 16 + 21 + 8 = 45 and are 600 - 45 - 16 = 539 high; Karte is
// 1154 - 424 - 14 = 716 wide. In "TooSmall" the height 40 - 45 - 16 is clamped to 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ClientMainLayoutSizes,
    ::testing::Values(
        ClientMainLayoutCase{"Designed", 1154, 600, 21, QRect(16, 45, 400, 539), QRect(424, 45, 716, 539),
                             QRect(16, 45, 1124, 539)},
        // A taller edit moves every tree down by the difference.
        ClientMainLayoutCase{"TallEdit", 1154, 600, 30, QRect(16, 54, 400, 530), QRect(424, 54, 716, 530),
                             QRect(16, 54, 1124, 530)},
        // A panel narrower than the patient list leaves the record tree no width, never a negative one.
        ClientMainLayoutCase{"TooSmall", 300, 40, 21, QRect(16, 45, 400, 0), QRect(424, 45, 0, 0),
                             QRect(16, 45, 270, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// The argument sets only the width, here 240 - 29 = 211 and clamped to 0 at 20; top and height
// match the trees' values.
TEST(ClientMainLayoutForms, ThePageControlStartsAtTheListsAndFillsItsPanel) {
    const TClientMainLayout layout = ClientMainLayout(1154, 600, 21);
    EXPECT_EQ(layout.FormsPageControl(240), QRect(14, 45, 211, 539));
    EXPECT_EQ(layout.FormsPageControl(20), QRect(14, 45, 0, 539));
}

} // namespace
