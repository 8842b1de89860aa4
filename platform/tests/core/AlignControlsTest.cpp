/*
 * Tests AlignControls as a plain calculation: a client rectangle and a list of items go in, and
 * the new bounds of each item and the rectangle left over come out. The table covers the
 * alignments, the order among equals and the anchors, and two separate tests add size constraints
 * and anchor rules without a usable parent size. No real controls are needed, since the helpers
 * build the items directly.
 */
#include "core/AlignControls.h"
#include "core/SizeConstraints.h"

#include <gtest/gtest.h>

using namespace korvanta;
using vcl::TAlign;
using vcl::TAnchorKind;

namespace {

TAlignItem alignItem(TAlign Align, QRect Bounds, bool Visible = true) {
    TAlignItem item;
    item.Align = Align;
    item.Bounds = Bounds;
    item.Visible = Visible;
    return item;
}

// A child without alignment whose rules were taken in a 400 x 300 parent.
TAlignItem anchoredItem(vcl::TAnchors Anchors, QRect Bounds) {
    TAlignItem item;
    item.Anchors = Anchors;
    item.Bounds = Bounds;
    // Anchors are worked out from these starting values: the item's first bounds and the parent
    // size they were taken in.
    item.Rules = {Bounds, QSize(400, 300)};
    return item;
}

// The trigger is the index of the item whose change asked for the pass, or -1 for none. The
// expected bounds stand in the order of the items, not in the order of alignment. A null remaining
// rectangle leaves that check out.
struct AlignCase {
    const char* name;
    std::vector<TAlignItem> items;
    int trigger;
    std::vector<QRect> expected;
    QRect remaining;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << c.name;
}

class AlignTable : public ::testing::TestWithParam<AlignCase> {};

} // namespace

TEST_P(AlignTable, GivesTheBoundsOfTheClassLibrary) {
    const AlignCase& c = GetParam();
    // Parents are 400 x 300 unless a case grows them to 500 x 360 (anchors).
    const bool grown = std::string(c.name).starts_with("anchors");
    // The choice hangs on the case's name: a new anchor case has to start with "anchors", or its
    // parent does not grow and its anchors have nothing to react to.
    const QRect client = grown ? QRect(0, 0, 500, 360) : QRect(0, 0, 400, 300);
    const TAlignResult result = AlignControls(client, c.items, c.trigger);
    // Asserted first, because the loop indexes both vectors with the same counter.
    ASSERT_EQ(result.Bounds.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(result.Bounds[i], c.expected[i]) << "item " << i;
    if (!c.remaining.isNull()) {
        EXPECT_EQ(result.Remaining, c.remaining);
    }
}

// In leftRightAndClient the top bar takes 40 of 300, the sides then take 100 and 50 of 400, and
// the client gets the remaining 250 x 260 although it is listed first. The anchor cases grow the
// parent by 100 x 60: left and right together widen 100 to 200, right and bottom move (300, 260)
// to (400, 320). With neither vertical anchor, the centre at 120 of 300 goes to 144 of 360, so a
// height of 40 starts at 124.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlignTable,
    ::testing::Values(
        // Two top bars stack by their Top, not by their order in Controls.
        AlignCase{"topBarsStackByTop",
                  {alignItem(TAlign::alTop, {0, 50, 10, 20}), alignItem(TAlign::alTop, {0, 0, 10, 30})},
                  -1,
                  {{0, 30, 400, 20}, {0, 0, 400, 30}},
                  {0, 50, 400, 250}},
        // Equal Tops: the child whose change asked for the pass goes first.
        AlignCase{"triggerFirstAmongEquals",
                  {alignItem(TAlign::alTop, {0, 0, 10, 30}), alignItem(TAlign::alTop, {0, 0, 10, 20})},
                  1,
                  {{0, 20, 400, 30}, {0, 0, 400, 20}},
                  {0, 50, 400, 250}},
        AlignCase{
            "bottomBarsFromTheBottom",
            {alignItem(TAlign::alBottom, {0, 200, 10, 20}), alignItem(TAlign::alBottom, {0, 260, 10, 40})},
            -1,
            {{0, 240, 400, 20}, {0, 260, 400, 40}},
            {0, 0, 400, 240}},
        AlignCase{"leftRightAndClient",
                  {alignItem(TAlign::alClient, {5, 5, 5, 5}), alignItem(TAlign::alLeft, {0, 0, 100, 5}),
                   alignItem(TAlign::alRight, {0, 0, 50, 5}), alignItem(TAlign::alTop, {0, 0, 5, 40})},
                  -1,
                  {{100, 40, 250, 260}, {0, 40, 100, 260}, {350, 40, 50, 260}, {0, 0, 400, 40}},
                  {100, 40, 250, 260}},
        AlignCase{"hiddenChildrenTakeNoRoom",
                  {alignItem(TAlign::alTop, {0, 0, 5, 40}, false), alignItem(TAlign::alClient, {0, 0, 5, 5})},
                  -1,
                  {{0, 0, 5, 40}, {0, 0, 400, 300}},
                  {0, 0, 400, 300}},
        AlignCase{"customStaysWhereItIs",
                  {alignItem(TAlign::alCustom, {7, 8, 9, 10})},
                  -1,
                  {{7, 8, 9, 10}},
                  {0, 0, 400, 300}},
        AlignCase{"anchorsLeftOnlyStays",
                  {anchoredItem(TAnchorKind::akLeft | TAnchorKind::akTop, {10, 20, 100, 30})},
                  -1,
                  {{10, 20, 100, 30}},
                  {}},
        AlignCase{"anchorsLeftAndRightStretch",
                  {anchoredItem(TAnchorKind::akLeft | TAnchorKind::akRight | TAnchorKind::akTop,
                                {10, 20, 100, 30})},
                  -1,
                  {{10, 20, 200, 30}},
                  {}},
        AlignCase{"anchorsRightAndBottomMove",
                  {anchoredItem(TAnchorKind::akRight | TAnchorKind::akBottom, {300, 260, 80, 25})},
                  -1,
                  {{400, 320, 80, 25}},
                  {}},
        // Neither side: the centre keeps its share of the parent (250 of 400 is 312.5, rounded 313, of 500).
        AlignCase{"anchorsNeitherKeepCentre",
                  {anchoredItem({}, {200, 100, 100, 40})},
                  -1,
                  {{263, 124, 100, 40}},
                  {}}),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

TEST(AlignControls, AlignedChildrenKeepTheirConstraints) {
    TSizeConstraints limits;
    limits.SetMaxHeight(25);
    limits.SetMinWidth(150);
    TAlignItem top = alignItem(TAlign::alTop, {0, 0, 10, 40});
    // The item holds only a pointer, so the limits must outlive the call; both items share the
    // same ones.
    top.Constraints = &limits;
    TAlignItem left = alignItem(TAlign::alLeft, {0, 0, 20, 10});
    left.Constraints = &limits;
    const TAlignResult result = AlignControls({0, 0, 400, 300}, {top, left}, -1);
    EXPECT_EQ(result.Bounds[0], QRect(0, 0, 400, 25));
    // The left one is held at 25 high too: its height comes from the rest, then the limits.
    EXPECT_EQ(result.Bounds[1], QRect(0, 25, 150, 25));
    // The left item is only 25 high but uses up its whole 150 pixel column: what is left is 400 -
    // 150 = 250 wide and 300 - 25 = 275 high.
    EXPECT_EQ(result.Remaining, QRect(150, 25, 250, 275));
}

TEST(AlignControls, RulesOfAParentWithoutSizeMoveNothing) {
    TAlignItem item = anchoredItem(TAnchorKind::akRight, {10, 10, 20, 20});
    // Without a former size there is no growth to measure. With the helper's 400 x 300 the right
    // anchor would have moved the item by 100, from x 10 to 110.
    item.Rules.ParentClientSize = QSize();
    EXPECT_EQ(AlignControls({0, 0, 500, 500}, {item}, -1).Bounds[0], QRect(10, 10, 20, 20));
}
