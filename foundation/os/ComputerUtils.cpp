#include "os/ComputerUtils.h"

#include <QSysInfo>

#include <mutex>

namespace korvanta {

QString ReadComputerName() { return QSysInfo::machineHostName(); }

QString GetComputerNameCached(bool UseCache) {
    static std::mutex mutex;
    static QString cache;
    std::lock_guard lock(mutex);
    if (!UseCache || cache.isEmpty())
        cache = ReadComputerName();
    return cache;
}

} // namespace korvanta
