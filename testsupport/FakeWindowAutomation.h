#pragma once

#include "os/WindowAutomation.h"

#include <QStringList>

#include <map>
#include <set>

namespace korvanta::test {

// A desktop in memory: windows with show states and a foreground window; every key and mouse
// event is recorded as a line ("down VK 0x11", "up key 65", "move 10,20", "down left").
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
    QStringList Events;

    bool Supported() const override { return true; }
    std::vector<TTopLevelWindow> TopLevelWindows() override { return Windows; }
    TWindowHandle ForegroundWindow() override { return Foreground; }
    bool ActivateWindow(TWindowHandle Wnd) override;
    int ShowState(TWindowHandle Wnd) override;
    bool SetShowState(TWindowHandle Wnd, int ShowCmd) override;
    bool IsVirtualKeyDown(int VirtualKey) override { return KeysDown.count(VirtualKey) > 0; }
    void SendVirtualKey(int VirtualKey, bool Down, bool Extended) override;
    bool KeyForCharacter(QChar Character, quint32& NativeKey, TShiftState& Shift) override;
    void SendNativeKey(quint32 NativeKey, bool Down) override;
    void MoveMouseTo(int X, int Y) override;
    void SendMouseButton(bool Left, bool Down) override;
};

} // namespace korvanta::test
