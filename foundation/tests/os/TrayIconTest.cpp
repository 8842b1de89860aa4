/*
 * Checks that clicks on a window's tray icon reach that window as its callback message, with the
 * mouse message in LParam. The test emits the icon's signal itself, so no real click is needed,
 * and a small window class records what arrives.
 */
#include "os/TrayIcon.h"
#include "TestHelpers.h"
#include "runtime/WindowMessages.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class Window : public QObject {
public:
    std::vector<std::pair<int, qintptr>> messages;
    bool event(QEvent* e) override {
        // Other events go on to QObject, so only window messages are counted.
        if (auto* m = dynamic_cast<TWindowMessageEvent*>(e)) {
            messages.emplace_back(int(e->type()), m->LParam);
            return true;
        }
        return QObject::event(e);
    }
};

TEST(TrayIcon, ClicksReachTheWindowAsItsCallbackMessage) {
    Window window;
    QPixmap picture(16, 16);
    picture.fill(Qt::blue);
    AddTrayIcon(&window, WM_TRAYICON, QIcon(picture), QString(200, QLatin1Char('x')));
    QSystemTrayIcon* icon = TrayIconOf(&window);
    ASSERT_TRUE(icon);
    // The text of 200 characters is cut to 127.
    EXPECT_EQ(icon->toolTip().size(), 127);

    emit icon->activated(QSystemTrayIcon::Trigger);
    emit icon->activated(QSystemTrayIcon::Context);
    emit icon->activated(QSystemTrayIcon::MiddleClick);
    // The middle click must yield nothing; the extra event round would bring a third message to
    // light.
    ASSERT_TRUE(test::WaitUntil([&] { return window.messages.size() >= 2; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.messages, (std::vector<std::pair<int, qintptr>>{{WM_TRAYICON, WM_LBUTTONUP},
                                                                     {WM_TRAYICON, WM_RBUTTONUP}}));

    // A second connection would raise the count from 2 to 4 instead of 3.
    AddTrayIcon(&window, WM_TRAYICON, QIcon(picture), QStringLiteral("Korvanta Derudi Client"));
    EXPECT_EQ(TrayIconOf(&window), icon) << "one icon per window";
    emit icon->activated(QSystemTrayIcon::Trigger);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.messages.size(), 3u) << "adding again does not double the messages";

    EXPECT_TRUE(DeleteTrayIcon(&window));
    EXPECT_FALSE(TrayIconOf(&window));
    EXPECT_FALSE(DeleteTrayIcon(&window));
    EXPECT_FALSE(DeleteTrayIcon(nullptr));
}

} // namespace
