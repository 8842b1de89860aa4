#pragma once

// Helpers shared by the file routines of FilesAndFoldersUtils and WMisc; not for other libraries.

#include <QtGlobal>

namespace korvanta::files_detail {

// The local date-time double as seconds since the epoch, cut to the even second (the original's
// file times have a 2-second resolution).
qint64 TwoSecondTime(double D);

} // namespace korvanta::files_detail
