/*
 * Checks the four size limits: how they bound a size, how the minimum and maximum of one direction
 * push each other, and when a change is reported.
 */
#include "core/SizeConstraints.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(SizeConstraints, ConstrainKeepsSizesWithinTheLimitsThatAreSet) {
    const struct {
        int minWidth, maxWidth, minHeight, maxHeight;
        QSize size, expected;
    } cases[] = {
        {0, 0, 0, 0, {5, 5000}, {5, 5000}},     // 0 is no limit
        {10, 0, 0, 0, {5, 5}, {10, 5}},         // minimum width only
        {0, 100, 0, 0, {500, 500}, {100, 500}}, // maximum width only
        {0, 0, 20, 40, {7, 10}, {7, 20}},       // height below
        {0, 0, 20, 40, {7, 50}, {7, 40}},       // height above
        {24, 24, 24, 24, {100, 3}, {24, 24}},   // fixed size
        {10, 100, 10, 100, {50, 60}, {50, 60}}, // inside
    };
    for (const auto& c : cases) {
        TSizeConstraints constraints;
        constraints.SetMinWidth(c.minWidth);
        constraints.SetMaxWidth(c.maxWidth);
        constraints.SetMinHeight(c.minHeight);
        constraints.SetMaxHeight(c.maxHeight);
        EXPECT_EQ(constraints.Constrain(c.size), c.expected);
    }
}

TEST(SizeConstraints, AMinimumAboveTheMaximumMovesTheMaximumAndBack) {
    TSizeConstraints constraints;
    // The minimum of 80 set next lies above this maximum of 50, so the maximum moves up to 80: the
    // limit set last wins.
    constraints.SetMaxWidth(50);
    constraints.SetMinWidth(80);
    EXPECT_EQ(constraints.MaxWidth(), 80);
    constraints.SetMaxHeight(30);
    constraints.SetMinHeight(20);
    // 10 is below the minimum of 20, so here the minimum gives way.
    constraints.SetMaxHeight(10);
    EXPECT_EQ(constraints.MinHeight(), 10);
    // Without a maximum the minimum stands alone.
    constraints.SetMaxHeight(0);
    constraints.SetMinHeight(500);
    EXPECT_EQ(constraints.MaxHeight(), 0);
    // A negative limit is stored as 0, which is no limit.
    constraints.SetMinWidth(-3);
    EXPECT_EQ(constraints.MinWidth(), 0);
}

TEST(SizeConstraints, EveryChangeAndEveryAssignRaisesOnChangeOnce) {
    TSizeConstraints source;
    source.SetMinWidth(1);
    source.SetMaxWidth(2);
    source.SetMinHeight(3);
    source.SetMaxHeight(4);
    TSizeConstraints target;
    int changes = 0;
    target.OnChange = [&](QObject*) { ++changes; };
    // The limit already is 0, so nothing changes and nothing is raised.
    target.SetMaxHeight(0);
    EXPECT_EQ(changes, 0);
    target.Assign(source);
    EXPECT_EQ(changes, 1);
    // Width 0 rises to the copied minimum 1, height 100 falls to the copied maximum 4.
    EXPECT_EQ(target.Constrain({0, 100}), QSize(1, 4));
    target.SetMinWidth(2);
    EXPECT_EQ(changes, 2);
}
