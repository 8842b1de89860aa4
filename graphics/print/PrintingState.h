#pragma once

#include <cstdint>

// The drawing state a print template's layout pass publishes for the rest of the program while it
// runs. The factor from screen pixels to print units is PrinterFontFactor (GraficClassesUtils.h),
// which the pass sets to 2.6.
namespace korvanta::graphics {

inline std::uint32_t PrintingDc = 0;
inline bool IsReportPrinting = false;
inline double PrintingZoomX = 1.0;
inline double PrintingZoomY = 1.0;

} // namespace korvanta::graphics
