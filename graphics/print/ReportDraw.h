#pragma once

// What the drawing library does for the print templates' model: their pictures decoded by the
// bitmap layer, and the printers of the print manager. InstallGraficObjDraw installs both.
namespace korvanta::graphics {

void InstallReportDraw();

} // namespace korvanta::graphics
