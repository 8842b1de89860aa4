#pragma once

#include <QString>

namespace korvanta {

// The column letters of a worksheet address for a 1-based column number: 1 "A", 26 "Z", 27 "AA",
// 702 "ZZ". Numbers beyond 702 stay at "ZZ", as the exports have always written them. Raises
// Exception for a number below 1.
QString GetExcelColString(int Column);

// A number format as typed in German ("#.##0,00") in the file's notation ("#,##0.00"): decimal
// comma and grouping point trade places outside quoted texts.
QString ExcelNumberFormatOf(const QString& GermanFormat);

} // namespace korvanta
