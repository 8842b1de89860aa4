#pragma once

#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>

namespace korvanta {

// The single-instance guard's handle: the lock file an instance holds; empty when none.
using TMutexHandle = std::unique_ptr<QLockFile>;

// Folder of the user's run-time files (the guards' lock files, the hand-over sockets):
// $XDG_RUNTIME_DIR, else Qt's fallback below the temporary folder; only the user may enter it.
// Empty when there is none.
QString UserRuntimeFolder();

// The single-instance guard. The original's named mutex is a lock file named after the mutex in
// the user's run-time folder: one per user, as the original's name without the global prefix was
// one per logon. A lock left behind by a crashed instance is taken over, since its process is gone.
class TShellManager {
public:
    // Takes the guard. When another instance holds it, the message "Diese Applikation kann nur
    // einmal gestartet werden!" is shown, the first top-level window of class WindowName (without
    // regard to case) is brought to the front and the process ends at once with exit code 0.
    // Otherwise returns the handle (empty, and reported, when the lock file cannot be written).
    TMutexHandle DoCreateMutex(const QString& aMutexString, const QString& WindowName);
    // Takes the guard without waiting; empty when another instance holds it (AlreadyExists then
    // true) or the lock file cannot be written (reported).
    TMutexHandle TryCreateMutex(const QString& aMutexString, bool* AlreadyExists = nullptr);
    // Releases the guard; the handle becomes empty.
    void DoReleaseMutex(TMutexHandle& aMutex);

    // Shows a message to the user; the GUI programs install a message box. Without one the
    // message goes to the report channel and to standard error.
    std::function<void(const QString& Text)> OnShowMessage;
    void ShowMessage(const QString& Text);
};

TShellManager& ShellManager();

} // namespace korvanta
