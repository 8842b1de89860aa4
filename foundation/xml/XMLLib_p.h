#pragma once

// Helpers shared by the XML model and its writer; not for other libraries.

#include "text/AnsiString.h"

#include <QString>

namespace korvanta::xml_detail {

// Without the characters up to the blank (0x00 to 0x20) at both ends.
AnsiString TrimA(const AnsiString& text);
// Without the characters up to the blank at the end.
QString TrimRightLow(const QString& text);
// " (Line: n)" appended while the parser counts lines.
QString WithLine(const QString& message);

} // namespace korvanta::xml_detail
