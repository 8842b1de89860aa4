#pragma once

#include "os/VirtualKey.h"

#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

// Driving the windows of other programs: listing the desktop's top-level windows, bringing one to
// the front, its show state and place on the screen, the window under a point, simulated key
// presses and mouse clicks, and text handed to one window (the practice-system link drives the
// practice system's window this way).
//
// The routines go through one program-wide back end. Programs with a display install the X11 one
// (X11WindowAutomation.h, XTest and EWMH); without one every routine gives its failure value and
// the first use reports once that window automation is not supported here. Tests install a fake.
namespace korvanta {

// A top-level window of the desktop; 0 is none.
using TWindowHandle = quint64;

// Show states of a window's placement, the original's values.
enum TShowCmd : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

// The modifier set of PressKey and of a character's key; the bits of the component layer's
// TShiftState (platform/core/VclEnums.h).
enum TShiftStateFlag : int { ssShift = 1, ssAlt = 2, ssCtrl = 4 };
using TShiftState = int;

struct TTopLevelWindow {
    QString ClassName;
    QString Title;
    TWindowHandle Handle = 0;
    qint64 ProcessID = 0;
    // Linux windows belong to a process, not to a thread: the process id again.
    qint64 ThreadID = 0;
};

// The primitives a back end offers; the routines below build the original's steps on them.
class TWindowAutomation {
public:
    virtual ~TWindowAutomation() = default;

    // False for the back end that only reports that nothing is supported.
    virtual bool Supported() const = 0;
    // In the desktop's stacking order, topmost first, as the original enumerated them.
    virtual std::vector<TTopLevelWindow> TopLevelWindows() = 0;
    virtual TWindowHandle ForegroundWindow() = 0;
    // Raises the window and asks for the input focus; false when the desktop refuses.
    virtual bool ActivateWindow(TWindowHandle Wnd) = 0;
    // 0 when it cannot be read.
    virtual int ShowState(TWindowHandle Wnd) = 0;
    virtual bool SetShowState(TWindowHandle Wnd, int ShowCmd) = 0;

    virtual bool IsVirtualKeyDown(int VirtualKey) = 0;
    virtual void SendVirtualKey(int VirtualKey, bool Down, bool Extended) = 0;
    // The key that types Character in the current keyboard layout and the modifiers it needs;
    // false when the layout has none.
    virtual bool KeyForCharacter(QChar Character, quint32& NativeKey, TShiftState& Shift) = 0;
    virtual void SendNativeKey(quint32 NativeKey, bool Down) = 0;
    virtual void MoveMouseTo(int X, int Y) = 0;
    virtual void SendMouseButton(bool Left, bool Down) = 0;

    // The window's frame on the screen: its own area and the window manager's decoration around
    // it. False when the window cannot be read.
    virtual bool WindowRect(TWindowHandle Wnd, QRect& Rect) = 0;
    // The deepest window under the screen point; 0 over the bare desktop or off the screen. Where
    // a program's controls are no windows of their own, that is the top-level's client window.
    virtual TWindowHandle WindowAt(int X, int Y) = 0;
    // Key events of the characters sent to the window itself, the input focus untouched (the
    // original posted character messages); character 13 is Return. A character the keyboard
    // cannot type is left out. False when the window cannot take them.
    virtual bool PostText(TWindowHandle Wnd, const QString& Text) = 0;
    // The item count of a list control; -1 when it is not known.
    virtual int ListItemCount(TWindowHandle Wnd) = 0;
};

// The program-wide back end: the one installed last, else the one that supports nothing.
TWindowAutomation& WindowAutomation();
// Installs a back end; an empty pointer goes back to the one that supports nothing. Main thread,
// at start-up (and in tests).
void SetWindowAutomation(std::unique_ptr<TWindowAutomation> backEnd);

// One line per top-level window: its class name with the handle.
struct TWindowListLine {
    QString ClassName;
    TWindowHandle Handle = 0;
};
// False without a list; otherwise replaces its content.
bool GetWindowList(std::vector<TWindowListLine>* List);

// Restores a minimised window and makes it the foreground window; true when it is in front.
bool ForceForegroundWindow(TWindowHandle Wnd);
// ForceForegroundWindow on the first window of GetWindowList whose class is aClassName (without
// regard to case); false when there is none.
bool ForceForegroundWindowOfClass(const QString& aClassName);
// The show state of the window's placement, 0 when it cannot be read.
int GetWindowShowCmd(TWindowHandle Wnd);
bool SetWindowShowCmd(TWindowHandle Wnd, int ShowCmd);

bool IsKeyDown(int VirtualKey);
// Presses the modifiers of Shift (Ctrl, Shift, Alt), presses and releases Key, releases the
// modifiers (Alt, Shift, Ctrl).
void PressKey(int Key, TShiftState Shift, bool Extended);
// For each character: waits DelayMs with the event loop running, then types it with the modifiers
// it needs (Shift, Ctrl, Alt down before the key, Alt, Ctrl, Shift up after it). A character
// that the keyboard layout cannot type is left out.
void TypeText(const QString& Text, unsigned DelayMs);
// Moves the cursor to the screen point and clicks the left (Left true) or right button.
void ClickMouseAt(int X, int Y, bool Left);

// The window's frame rectangle on the screen. The next two set errno when they fail, as the
// original's routines set the last system error: ENOTSUP without window automation, ENXIO when no
// window answers (the handle is gone, or nothing lies under the point).
bool GetWindowRect(TWindowHandle Wnd, QRect& Rect);
// The deepest window under the screen point; 0 when there is none.
TWindowHandle WindowFromPoint(int X, int Y);
// Sends the characters to the window as its own key events; false when it cannot take them.
bool PostWindowText(TWindowHandle Wnd, const QString& Text);
// The item count of a list control; -1 when it is not known (always on X11, which has none).
int GetListItemCount(TWindowHandle Wnd);

} // namespace korvanta
