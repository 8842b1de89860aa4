#include "os/ProcessUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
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

QString GetProcessExeName(qint64 ProcessID) {
    if (ProcessID <= 0)
        return QString();
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(ProcessID));
}

std::vector<TProcessEntry> GetProcessEntries() {
    std::vector<TProcessEntry> entries;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool isNumber = false;
        const qint64 pid = name.toLongLong(&isNumber);
        if (isNumber && pid > 0)
            entries.push_back({pid, GetProcessExeName(pid)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const TProcessEntry& a, const TProcessEntry& b) { return a.ProcessID < b.ProcessID; });
    return entries;
}

void GetProcessList(QStringList* List, bool) {
    if (!List)
        return;
    for (const TProcessEntry& entry : GetProcessEntries())
        List->append(entry.ExeName.isEmpty() ? QStringLiteral("hProcess = 0!") : entry.ExeName);
}

bool IsProcessRunning(const QString& Name, bool FullPath) {
    QStringList lines;
    GetProcessList(&lines);
    return std::any_of(lines.cbegin(), lines.cend(), [&](const QString& line) {
        const QString candidate = FullPath ? line : QFileInfo(line).fileName();
        return candidate.compare(Name, Qt::CaseInsensitive) == 0;
    });
}

bool KillProcess(qint64 ProcessID) {
    if (ProcessID <= 0 || pid_t(ProcessID) != ProcessID)
        return false;
    return ::kill(pid_t(ProcessID), SIGKILL) == 0;
}

} // namespace korvanta
