/*
 * Passes requests to open, command or close a window on to whichever callback the client has
 * assigned, so that callers need not know the form runtime. The hub is one program-wide object
 * held in a slot. A request whose callback is still empty ends in a message, because calling an
 * empty std::function would throw.
 */
#include "WindowManager.h"

#include "os/ShellManager.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TWindowManager> g_windowManager;
} // namespace

TWindowManager& WindowManager() {
    return g_windowManager.Get();
}

void TWindowManager::OpenWindow(ComponentCore* Owner, const AnsiString& WindowClass) {
    if (OnOpenWindow)
        OnOpenWindow(Owner, WindowClass);
    else
        ShellManager().ShowMessage(QStringLiteral("TWindowManager.OpenWindow not assigned!"));
}

void TWindowManager::ExecuteWindow(ComponentCore* Owner, const AnsiString& WindowClass,
                                   const AnsiString& Command) {
    if (OnExecuteWindow)
        OnExecuteWindow(Owner, WindowClass, Command);
    else
        ShellManager().ShowMessage(QStringLiteral("TWindowManager.ExecuteWindow not assigned!"));
}

void TWindowManager::CloseWindow(TCustomForm* aForm) {
    if (OnCloseWindow)
        OnCloseWindow(aForm);
    else
        ShellManager().ShowMessage(QStringLiteral("TWindowManager.CloseWindow not assigned!"));
}

} // namespace korvanta
