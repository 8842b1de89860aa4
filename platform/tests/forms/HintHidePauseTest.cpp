#include "forms/Application.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

// The pause reaches a widget's tooltip when Qt is about to show it; a time of the widget's own stays.
TEST(HintHidePause, WidgetsTakeThePauseUnlessTheySetATimeOfTheirOwn) {
    QWidget window;
    auto* plain = new QLabel(QStringLiteral("Name"), &window);
    auto* own = new QLabel(QStringLiteral("Datum"), &window);
    plain->setToolTip(QStringLiteral("Nachname des Patienten"));
    own->setToolTip(QStringLiteral("Tag der Aufnahme"));
    own->setToolTipDuration(3000);
    own->move(0, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto hint = [](QWidget* Widget) {
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), Widget->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(Widget, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    const auto restore = qScopeGuard([] {
        Application().SetHintHidePause(-1);
        QToolTip::hideText();
    });

    EXPECT_EQ(Application().HintHidePause(), -1);
    Application().SetHintHidePause(15000);
    EXPECT_EQ(hint(plain), QStringLiteral("Nachname des Patienten"));
    EXPECT_EQ(plain->toolTipDuration(), 15000);
    EXPECT_EQ(hint(own), QStringLiteral("Tag der Aufnahme"));
    EXPECT_EQ(own->toolTipDuration(), 3000);
    // Back to Qt's own time, for the widgets that had the pause only.
    Application().SetHintHidePause(-1);
    hint(plain);
    hint(own);
    EXPECT_EQ(plain->toolTipDuration(), -1);
    EXPECT_EQ(own->toolTipDuration(), 3000);
}

} // namespace
} // namespace korvanta
