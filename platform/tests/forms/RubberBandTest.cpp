/*
 * Drives a rubber band over a window and over a panel inside it: each takes global rectangles and
 * reports its geometry in its container's coordinates. Tracking counts only between Begin and End,
 * and a band has to outlive its container.
 */
#include "forms/RubberBand.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

// Screen rectangles, as the designer tracks the mouse, land in the window's and in a panel's own
// coordinates.
TEST(RubberBand, MapsScreenRectanglesIntoAWindowAndAPanel) {
    QWidget window;
    window.setGeometry(200, 100, 400, 300);
    auto* panel = new QWidget(&window);
    panel->setGeometry(30, 40, 200, 150);
    window.show();
    const QPoint origin = window.mapToGlobal(QPoint(0, 0));

    TRubberBand onWindow(window);
    EXPECT_FALSE(onWindow.Active());
    onWindow.Track(QRect(origin, QSize(5, 5)));
    EXPECT_TRUE(onWindow.Geometry().isEmpty()) << "nothing before Begin";
    onWindow.Begin(QRect(origin + QPoint(10, 20), QSize(50, 30)));
    EXPECT_EQ(onWindow.Geometry(), QRect(10, 20, 50, 30));
    // The negative size runs from (70, 60) back to (50, 50), so the band lies at (50, 50), 20 wide
    // and 10 high.
    onWindow.Track(QRect(origin + QPoint(70, 60), QSize(-20, -10)));
    EXPECT_EQ(onWindow.Geometry(), QRect(50, 50, 20, 10)) << "from the other corner";
    onWindow.End();
    EXPECT_FALSE(onWindow.Active());

    TRubberBand onPanel(*panel);
    onPanel.Begin(QRect(origin + QPoint(40, 50), QSize(10, 10)));
    EXPECT_EQ(onPanel.Geometry(), QRect(10, 10, 10, 10));
    delete panel;
    EXPECT_FALSE(onPanel.Active()) << "gone with its container";
    // With the container gone, both calls have to return without touching it.
    onPanel.Begin(QRect(origin, QSize(10, 10)));
    onPanel.End();
}
