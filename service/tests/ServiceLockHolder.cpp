// Stands in for a service program under the plain process back end: takes the lock of the service
// that SERVICE_LOCK_HOLDER_NAME names and waits. With SERVICE_LOCK_HOLDER_IGNORE_TERM=1 it ignores
// SIGTERM; otherwise SIGTERM ends it and leaves the lock file behind, as a killed program does.
#include "ProcessServiceBackend.h"

#include <QLockFile>
#include <QString>

#include <csignal>
#include <memory>
#include <unistd.h>

int main() {
    const QString name = qEnvironmentVariable("SERVICE_LOCK_HOLDER_NAME");
    if (name.isEmpty())
        return 2;
    if (qEnvironmentVariable("SERVICE_LOCK_HOLDER_IGNORE_TERM") == QLatin1String("1"))
        std::signal(SIGTERM, SIG_IGN);
    const std::unique_ptr<QLockFile> lock = korvanta::TakeServiceLock(name);
    if (!lock)
        return 1;
    for (;;)
        ::pause();
}
