/*
 * Plays the desktop from maps that a test fills: the code under test calls the overrides, and the
 * test then reads the maps and the Events lines. Calls that act on the desktop add a line in call
 * order, refused requests included, while lookups add none. The maps are independent, so a window
 * can have a rectangle and no show state.
 */
#include "FakeWindowAutomation.h"

namespace korvanta::test {

bool TFakeWindowAutomation::ActivateWindow(TWindowHandle Wnd) {
    ++ActivationRequests;
    Events << QStringLiteral("activate %1").arg(Wnd);
    // With RefusedActivations at 2, two calls return false and leave Foreground alone; the third
    // succeeds. ActivationRequests counts all three.
    if (RefusedActivations > 0) {
        --RefusedActivations;
        return false;
    }
    Foreground = Wnd;
    return true;
}

int TFakeWindowAutomation::ShowState(TWindowHandle Wnd) {
    const auto it = ShowStates.find(Wnd);
    return it == ShowStates.end() ? 0 : it->second;
}

bool TFakeWindowAutomation::SetShowState(TWindowHandle Wnd, int ShowCmd) {
    // SW_RESTORE is a command, not a state, so the map keeps the state it leads to. The event line
    // keeps the command as it was given.
    ShowStates[Wnd] = ShowCmd == SW_RESTORE ? int(SW_SHOWNORMAL) : ShowCmd;
    Events << QStringLiteral("show %1 %2").arg(Wnd).arg(ShowCmd);
    return true;
}

void TFakeWindowAutomation::SendVirtualKey(int VirtualKey, bool Down, bool Extended) {
    if (Down)
        KeysDown.insert(VirtualKey);
    else
        KeysDown.erase(VirtualKey);
    // The code is padded to two hex digits: key 9 going up reads "up VK 0x09".
    Events << QStringLiteral("%1 VK 0x%2%3")
                  .arg(Down ? QStringLiteral("down") : QStringLiteral("up"))
                  .arg(VirtualKey, 2, 16, QLatin1Char('0'))
                  .arg(Extended ? QStringLiteral(" ext") : QString());
}

bool TFakeWindowAutomation::KeyForCharacter(QChar Character, quint32& NativeKey, TShiftState& Shift) {
    const auto it = Layout.find(Character);
    if (it == Layout.end())
        return false;
    NativeKey = it->second.first;
    Shift = it->second.second;
    return true;
}

void TFakeWindowAutomation::SendNativeKey(quint32 NativeKey, bool Down) {
    Events << QStringLiteral("%1 key %2")
                  .arg(Down ? QStringLiteral("down") : QStringLiteral("up"))
                  .arg(NativeKey);
}

void TFakeWindowAutomation::MoveMouseTo(int X, int Y) {
    Events << QStringLiteral("move %1,%2").arg(X).arg(Y);
}

void TFakeWindowAutomation::SendMouseButton(bool Left, bool Down) {
    Events << QStringLiteral("%1 %2")
                  .arg(Down ? QStringLiteral("down") : QStringLiteral("up"))
                  .arg(Left ? QStringLiteral("left") : QStringLiteral("right"));
}

bool TFakeWindowAutomation::WindowRect(TWindowHandle Wnd, QRect& Rect) {
    const auto it = Rects.find(Wnd);
    if (it == Rects.end())
        return false;
    Rect = it->second;
    return true;
}

TWindowHandle TFakeWindowAutomation::WindowAt(int X, int Y) {
    TWindowHandle found = 0;
    qint64 foundArea = 0;
    for (const auto& [window, rect] : Rects) {
        const qint64 area = qint64(rect.width()) * rect.height();
        // A control inside its window has the smaller area and wins. On equal areas the strict
        // comparison keeps the lower handle, since the map runs in handle order.
        if (rect.contains(X, Y) && (!found || area < foundArea)) {
            found = window;
            foundArea = area;
        }
    }
    return found;
}

bool TFakeWindowAutomation::PostText(TWindowHandle Wnd, const QString& Text) {
    QString shown = Text;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    Events << QStringLiteral("post %1 %2").arg(Wnd).arg(shown);
    // Text for handle 0 is still recorded, but the caller is told it failed.
    return Wnd != 0;
}

int TFakeWindowAutomation::ListItemCount(TWindowHandle Wnd) {
    const auto it = ListItemCounts.find(Wnd);
    return it == ListItemCounts.end() ? -1 : it->second;
}

} // namespace korvanta::test
