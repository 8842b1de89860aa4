#pragma once

#include "runtime/SpeicherManager.h"

class QKeyEvent;
class QObject;

// The program-wide shortcuts, looked at for every key press before the focused control sees it:
//
//   Shift+F4            restores the active form when it is a maximized MDI child
//   F4                  copies the focused cell of the focused tree (consumed only then)
//   Ctrl+(Shift+)Tab    next (previous) page, or next stay-on-top window (TFormManager)
//   (Shift+)Tab         the tree cell editor's step to the next (previous) cell
//   Ctrl+Shift+Alt+K    asks the active form's size, then its picture to the clipboard
//   Ctrl+Shift+Alt+L    the active form's picture to the clipboard
//   Ctrl+Shift+Alt+C    the picture of the window under the mouse to the clipboard
//   Ctrl+Shift+Alt+N    the main window's caption shows the active form's size, "400x300"
//   Ctrl+Shift+Alt+Z    the active form fills the main window's client area but a margin
//
// Main thread only.
namespace korvanta {

class TKeyboardManager : private TCountedObject {
public:
    ~TKeyboardManager();

    // Handled tells the caller to drop the key; the result, that the key was one of the table's
    // and no other handler is to look at it. The modifiers are the event's own.
    bool HandledGlobalShortcuts(const QKeyEvent& Msg, bool& Handled);

    // Puts the table in front of every key press of the application (an application event filter
    // that drops the keys answered Handled); Remove takes it away again.
    void InstallHook();
    void RemoveHook();
    bool HookInstalled() const { return m_Hook != nullptr; }

private:
    QObject* m_Hook = nullptr;
};

TKeyboardManager& KeyboardManager();

} // namespace korvanta
