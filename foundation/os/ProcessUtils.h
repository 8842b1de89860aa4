#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace korvanta {

// Resident size of the own process in bytes (the working set), -1 when it cannot be read.
qint64 GetProcessMemoryUsage();

// A running process and the full path of its program; empty when the process may not be read
// (another user's process, a kernel thread).
struct TProcessEntry {
    qint64 ProcessID = 0;
    QString ExeName;
};

// Every running process, in the order of their ids (from /proc).
std::vector<TProcessEntry> GetProcessEntries();

// Full path of the process's program, empty when it cannot be read.
QString GetProcessExeName(qint64 ProcessID);

// Appends one line per running process to List, the full path of its program, or "hProcess = 0!"
// for a process that may not be read; nothing without a list. WithEntries carried the process
// records on the oldest platform only and changes nothing, as on the newer one.
void GetProcessList(QStringList* List, bool WithEntries = false);

// Whether a running process's program is Name, compared without regard to case with the full
// path (FullPath) or with its file-name part.
bool IsProcessRunning(const QString& Name, bool FullPath);

// Ends the process with this id at once (it cannot refuse); false when there is no such process,
// it may not be ended, or the id is not a single process (0 and below would reach whole groups).
bool KillProcess(qint64 ProcessID);

} // namespace korvanta
