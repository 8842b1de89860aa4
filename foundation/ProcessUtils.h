#pragma once

#include <QtGlobal>

namespace korvanta {

// Resident size of the own process in bytes (the working set), -1 when it cannot be read.
qint64 GetProcessMemoryUsage();

} // namespace korvanta
