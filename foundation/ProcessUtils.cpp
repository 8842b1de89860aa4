#include "ProcessUtils.h"

#include <cstdio>
#include <unistd.h>

namespace korvanta {

qint64 GetProcessMemoryUsage() {
    // statm: total and resident pages; the trace reads it on every line, so no Qt file layer.
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long long total = 0;
    long long resident = 0;
    const int read = std::fscanf(f, "%lld %lld", &total, &resident);
    std::fclose(f);
    if (read != 2)
        return -1;
    return resident * sysconf(_SC_PAGESIZE);
}

} // namespace korvanta
