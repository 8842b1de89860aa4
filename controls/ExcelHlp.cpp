/*
 * Converts column numbers to worksheet letters and German number formats to the file's notation;
 * both functions work only on their arguments.
 */
#include "ExcelHlp.h"

#include "runtime/Exception.h"

namespace korvanta {

QString GetExcelColString(int Column) {
    if (Column < 1)
        throw Exception(QStringLiteral("function GetExcelColString... Celle ist kleiner 1"));
    const auto letter = [](int Number) { return QChar(char16_t(u'A' + Number - 1)); };
    if (Column <= 26)
        return QString(letter(Column));
    if (Column > 702)
        Column = 702;
    // Z ends each run of 26: 52 is AZ, not B@.
    const int first = (Column - 1) / 26;
    // For 53, first is 52 / 26 = 2 and second is 52 % 26 + 1 = 1, which gives BA.
    const int second = (Column - 1) % 26 + 1;
    return QString(letter(first)) + letter(second);
}

QString ExcelNumberFormatOf(const QString& GermanFormat) {
    QString result = GermanFormat;
    bool quoted = false;
    for (QChar& c : result) {
        // A quote without a partner leaves the rest unchanged.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char(','))
            c = QLatin1Char('.');
        else if (!quoted && c == QLatin1Char('.'))
            c = QLatin1Char(',');
    }
    return result;
}

} // namespace korvanta
