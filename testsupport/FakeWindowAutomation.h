#pragma once

#include "os/WindowAutomation.h"

#include <QStringList>

#include <functional>
#include <map>
#include <set>

namespace korvanta::test {

// A desktop in memory: windows with show states, rectangles and a foreground window; every
// activation request, key and mouse event and posted text is recorded as a line ("activate 7",
// "down VK 0x11", "up key 65", "move 10,20", "down left", "post 7 123\r").
// Install it with SetWindowAutomation; the test keeps a pointer to read it.
class TFakeWindowAutomation final : public TWindowAutomation {
public:
    std::vector<TTopLevelWindow> Windows;
    std::map<TWindowHandle, int> ShowStates;
    TWindowHandle Foreground = 0;
    // Activation requests the desktop turns down before it grants one.
    int RefusedActivations = 0;
    int ActivationRequests = 0;
    // Characters the keyboard layout types: character -> key and modifiers.
    std::map<QChar, std::pair<quint32, TShiftState>> Layout;
    std::set<int> KeysDown;
    // When set, answers for the keys in place of KeysDown: a key that goes down while a program
    // runs without taking events (a time-driven answer).
    std::function<bool(int VirtualKey)> KeyState;
    // Screen rectangles of windows and of the controls inside them; the window under a point is
    // the smallest rectangle that holds it.
    std::map<TWindowHandle, QRect> Rects;
    // Item counts of list controls; -1 for any other.
    std::map<TWindowHandle, int> ListItemCounts;
    QStringList Events;

    bool Supported() const override { return true; }
    std::vector<TTopLevelWindow> TopLevelWindows() override { return Windows; }
    TWindowHandle ForegroundWindow() override { return Foreground; }
    bool ActivateWindow(TWindowHandle Wnd) override;
    int ShowState(TWindowHandle Wnd) override;
    bool SetShowState(TWindowHandle Wnd, int ShowCmd) override;
    bool IsVirtualKeyDown(int VirtualKey) override {
        return KeyState ? KeyState(VirtualKey) : KeysDown.count(VirtualKey) > 0;
    }
    void SendVirtualKey(int VirtualKey, bool Down, bool Extended) override;
    bool KeyForCharacter(QChar Character, quint32& NativeKey, TShiftState& Shift) override;
    void SendNativeKey(quint32 NativeKey, bool Down) override;
    void MoveMouseTo(int X, int Y) override;
    void SendMouseButton(bool Left, bool Down) override;
    bool WindowRect(TWindowHandle Wnd, QRect& Rect) override;
    TWindowHandle WindowAt(int X, int Y) override;
    bool PostText(TWindowHandle Wnd, const QString& Text) override;
    int ListItemCount(TWindowHandle Wnd) override;
};

} // namespace korvanta::test
