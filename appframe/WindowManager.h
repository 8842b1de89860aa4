#pragma once

#include "text/AnsiString.h"

#include <QPointer>
#include <QWidget>

#include <functional>

// The hub through which the lower libraries ask for a window by its class name: opened, given a
// command, or closed. The client wires the events to the user-form runtime. Main thread only.
//
//   WindowManager().Control1 = tv;                                    // what the window works on
//   WindowManager().OpenWindow(this, AnsiString("TfrmMDIProgramCenter"));
namespace korvanta {

class ComponentCore;
class TCustomForm;

class TWindowManager {
public:
    std::function<void(ComponentCore* Owner, const AnsiString& WindowClass)> OnOpenWindow;
    std::function<void(ComponentCore* Owner, const AnsiString& WindowClass, const AnsiString& Command)>
        OnExecuteWindow;
    std::function<void(TCustomForm* aForm)> OnCloseWindow;

    // Hand-over slots set just before OpenWindow and read by the window it opens: the control it
    // is to work on and the event program it is to show. Null once they are gone.
    QPointer<QWidget> Control1;
    QPointer<QObject> Program1;

    // Each calls its event; an unassigned one shows "TWindowManager.OpenWindow not assigned!" (and
    // so on) and does nothing else.
    void OpenWindow(ComponentCore* Owner, const AnsiString& WindowClass);
    void ExecuteWindow(ComponentCore* Owner, const AnsiString& WindowClass, const AnsiString& Command);
    void CloseWindow(TCustomForm* aForm);
};

TWindowManager& WindowManager();

} // namespace korvanta
