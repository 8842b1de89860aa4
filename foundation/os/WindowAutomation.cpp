/*
 * Lets the program find and steer windows of other processes, and send keyboard and mouse input,
 * through one exchangeable back end. The free functions hold no state: they fetch the current back
 * end and either pass the call on or build a sequence from its primitives, such as modifiers down,
 * key, modifiers up. Until SetWindowAutomation installs another one, a substitute back end answers
 * with failure values and a single warning, so callers need no check of their own for a missing
 * display.
 */
#include "os/WindowAutomation.h"

#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

#include <atomic>
#include <cerrno>

namespace korvanta {

namespace {

// Without a display: every primitive fails, and the first use says why, once per run.
class TUnsupportedWindowAutomation final : public TWindowAutomation {
public:
    // Asking does not count as use, so it raises no warning.
    bool Supported() const override { return false; }
    std::vector<TTopLevelWindow> TopLevelWindows() override {
        reportOnce();
        return {};
    }
    TWindowHandle ForegroundWindow() override { return reportOnce(), 0; }
    bool ActivateWindow(TWindowHandle) override { return reportOnce(), false; }
    int ShowState(TWindowHandle) override { return reportOnce(), 0; }
    bool SetShowState(TWindowHandle, int) override { return reportOnce(), false; }
    bool IsVirtualKeyDown(int) override { return reportOnce(), false; }
    void SendVirtualKey(int, bool, bool) override { reportOnce(); }
    bool KeyForCharacter(QChar, quint32&, TShiftState&) override { return reportOnce(), false; }
    void SendNativeKey(quint32, bool) override { reportOnce(); }
    void MoveMouseTo(int, int) override { reportOnce(); }
    void SendMouseButton(bool, bool) override { reportOnce(); }
    bool WindowRect(TWindowHandle, QRect&) override { return reportOnce(), false; }
    TWindowHandle WindowAt(int, int) override { return reportOnce(), 0; }
    bool PostText(TWindowHandle, const QString&) override { return reportOnce(), false; }
    int ListItemCount(TWindowHandle) override { return reportOnce(), -1; }

private:
    void reportOnce() {
        // exchange returns the former value, so of several threads reporting at once only one sees
        // false and sends.
        if (!m_reported.exchange(true))
            ProtocolManager().SendToMainThread(
                ptWarning,
                QStringLiteral("TWindowAutomation... Fenster anderer Programme lassen sich hier nicht "
                               "steuern: keine X11-Anzeige (DISPLAY) vorhanden."));
    }
    std::atomic<bool> m_reported{false};
};

std::unique_ptr<TWindowAutomation>& backEnd() {
    static std::unique_ptr<TWindowAutomation> instance = std::make_unique<TUnsupportedWindowAutomation>();
    return instance;
}

// errno for a window that does not answer, as the original's routines left the last error.
void setWindowErrno() {
    // Lets a caller tell a window that did not answer (ENXIO) from a system where nothing can be
    // steered (ENOTSUP).
    errno = WindowAutomation().Supported() ? ENXIO : ENOTSUP;
}

// The caller gives the order because the flags in Shift carry none; releasing uses the reverse of
// pressing.
void sendModifiers(TShiftState Shift, bool Down, std::initializer_list<std::pair<int, int>> order) {
    for (const auto& [flag, key] : order)
        if (Shift & flag)
            WindowAutomation().SendVirtualKey(key, Down, false);
}

} // namespace

// The reference ends with the next SetWindowAutomation, which destroys the object behind it, so it
// must not be kept across that call.
TWindowAutomation& WindowAutomation() {
    return *backEnd();
}

void SetWindowAutomation(std::unique_ptr<TWindowAutomation> automation) {
    // Null brings back the failing back end, so backEnd is not left empty and WindowAutomation can
    // dereference it unchecked.
    backEnd() = automation ? std::move(automation) : std::make_unique<TUnsupportedWindowAutomation>();
}

bool GetWindowList(std::vector<TWindowListLine>* List) {
    if (!List)
        return false;
    List->clear();
    for (const TTopLevelWindow& window : WindowAutomation().TopLevelWindows())
        List->push_back({window.ClassName, window.Handle});
    // True also with an empty List, as without a display; false means only that no List was given.
    return true;
}

bool ForceForegroundWindow(TWindowHandle Wnd) {
    TWindowAutomation& automation = WindowAutomation();
    if (automation.ShowState(Wnd) == SW_SHOWMINIMIZED)
        automation.SetShowState(Wnd, SW_RESTORE);
    // Success is judged by what ForegroundWindow reports, here and after each request, not by
    // ActivateWindow alone.
    if (automation.ForegroundWindow() == Wnd)
        return true;
    // A window manager may turn the first request down while another window holds the focus;
    // the original likewise tries a second time.
    for (int attempt = 0; attempt < 2; ++attempt)
        if (automation.ActivateWindow(Wnd) && automation.ForegroundWindow() == Wnd)
            return true;
    return false;
}

bool ForceForegroundWindowOfClass(const QString& aClassName) {
    std::vector<TWindowListLine> windows;
    GetWindowList(&windows);
    for (const TWindowListLine& window : windows) {
        // The first match decides: if it cannot be brought forward, later windows of the class are
        // not tried.
        if (window.ClassName.compare(aClassName, Qt::CaseInsensitive) == 0)
            return ForceForegroundWindow(window.Handle);
    }
    return false;
}

int GetWindowShowCmd(TWindowHandle Wnd) {
    return WindowAutomation().ShowState(Wnd);
}

bool SetWindowShowCmd(TWindowHandle Wnd, int ShowCmd) {
    return WindowAutomation().SetShowState(Wnd, ShowCmd);
}

bool IsKeyDown(int VirtualKey) {
    return WindowAutomation().IsVirtualKeyDown(VirtualKey);
}

void PressKey(int Key, TShiftState Shift, bool Extended) {
    // Ctrl and Shift with a key become Ctrl down, Shift down, key down, key up, Shift up, Ctrl up.
    // Extended applies to the key alone.
    sendModifiers(Shift, true, {{ssCtrl, VK_CONTROL}, {ssShift, VK_SHIFT}, {ssAlt, VK_MENU}});
    WindowAutomation().SendVirtualKey(Key, true, Extended);
    WindowAutomation().SendVirtualKey(Key, false, Extended);
    sendModifiers(Shift, false, {{ssAlt, VK_MENU}, {ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}});
}

void TypeText(const QString& Text, unsigned DelayMs) {
    for (const QChar c : Text) {
        // The wait comes before every character, the first and those without a key included.
        WaitWithMessages(DelayMs);
        quint32 key = 0;
        TShiftState shift = 0;
        // A character that no key produces is left out and the rest is still typed.
        if (!WindowAutomation().KeyForCharacter(c, key, shift))
            continue;
        sendModifiers(shift, true, {{ssShift, VK_SHIFT}, {ssCtrl, VK_CONTROL}, {ssAlt, VK_MENU}});
        WindowAutomation().SendNativeKey(key, true);
        WindowAutomation().SendNativeKey(key, false);
        sendModifiers(shift, false, {{ssAlt, VK_MENU}, {ssCtrl, VK_CONTROL}, {ssShift, VK_SHIFT}});
    }
}

void ClickMouseAt(int X, int Y, bool Left) {
    // SendMouseButton takes no position, so the pointer has to be there first.
    WindowAutomation().MoveMouseTo(X, Y);
    WindowAutomation().SendMouseButton(Left, true);
    WindowAutomation().SendMouseButton(Left, false);
}

bool GetWindowRect(TWindowHandle Wnd, QRect& Rect) {
    if (WindowAutomation().WindowRect(Wnd, Rect))
        return true;
    setWindowErrno();
    return false;
}

TWindowHandle WindowFromPoint(int X, int Y) {
    const TWindowHandle window = WindowAutomation().WindowAt(X, Y);
    // 0 stands for no window, and errno then says why.
    if (!window)
        setWindowErrno();
    return window;
}

bool PostWindowText(TWindowHandle Wnd, const QString& Text) {
    return WindowAutomation().PostText(Wnd, Text);
}

int GetListItemCount(TWindowHandle Wnd) {
    return WindowAutomation().ListItemCount(Wnd);
}

} // namespace korvanta
