#include "os/ShellManager.h"

#include "os/WindowAutomation.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>

namespace korvanta {

namespace {
constinit GlobalSlot<TShellManager> g_shellManager;
}

TShellManager& ShellManager() {
    return g_shellManager.Get();
}

QString UserRuntimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

TMutexHandle TShellManager::TryCreateMutex(const QString& aMutexString, bool* AlreadyExists) {
    if (AlreadyExists)
        *AlreadyExists = false;
    const QString folder = UserRuntimeFolder();
    if (folder.isEmpty() || aMutexString.isEmpty() || aMutexString.contains(QLatin1Char('/'))) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TShellManager.DoCreateMutex... ") +
                         QStringLiteral("kein Sperrordner für \"%1\"").arg(aMutexString));
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + aMutexString);
    // Only a dead owner makes a lock stale, never its age: the guard is held for the whole run.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    if (lock->error() == QLockFile::LockFailedError) {
        if (AlreadyExists)
            *AlreadyExists = true;
    } else {
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("TShellManager.DoCreateMutex... ") +
                                                        QStringLiteral("Sperrdatei %1 nicht schreibbar")
                                                            .arg(folder + QLatin1Char('/') + aMutexString));
    }
    return nullptr;
}

TMutexHandle TShellManager::DoCreateMutex(const QString& aMutexString, const QString& WindowName) {
    bool alreadyExists = false;
    TMutexHandle handle = TryCreateMutex(aMutexString, &alreadyExists);
    if (!alreadyExists)
        return handle;
    ShowMessage(QStringLiteral("Diese Applikation kann nur einmal gestartet werden!"));
    ForceForegroundWindowOfClass(WindowName);
    std::fflush(nullptr);
    std::exit(0);
}

void TShellManager::DoReleaseMutex(TMutexHandle& aMutex) {
    if (aMutex)
        aMutex->unlock();
    aMutex.reset();
}

void TShellManager::ShowMessage(const QString& Text) {
    if (OnShowMessage) {
        OnShowMessage(Text);
        return;
    }
    ProtocolManager().SendToMainThread(ptInfo, Text);
    std::fprintf(stderr, "%s\n", Text.toLocal8Bit().constData());
}

} // namespace korvanta
