#pragma once

#include "text/AnsiString.h"

#include <QString>

#include <utility>

// Identifiers as hex text and small choosers.
namespace korvanta {

// A new GUID as upper-case hex digits of its 16 bytes in the order Windows keeps them in memory
// (first fields low byte first), or with ShortForm only the last six bytes; pairs joined by
// Separator. The program's identifiers use no separator and the full form: 32 digits.
AnsiString CreateGUIDHex(const AnsiString& Separator = AnsiString(), bool ShortForm = false);

// The first two characters, then Separator and each further pair.
AnsiString SeparateHexPairs(const AnsiString& Hex, const AnsiString& Separator);

// The hardware address of the first network adapter that has one other than zero, as 12 upper-case
// hex digits in pairs joined by Separator; "000000000000" (grouped) when every adapter reports zero
// and empty text when there is none. Found once per process; later calls return the stored text
// whatever Separator they pass.
QString GetMACAddress(const QString& Separator);

inline QString IfThenStr(bool Flag, const QString& A, const QString& B) {
    return Flag ? A : B;
}
inline qint32 IfThenInt(bool Flag, qint32 A, qint32 B) {
    return Flag ? A : B;
}
inline double IfThenFloat(bool Flag, double A, double B) {
    return Flag ? A : B;
}
inline qint32 MaxOf(qint32 A, qint32 B) {
    return A > B ? A : B;
}
inline void SwapDoubles(double& A, double& B) {
    std::swap(A, B);
}
inline void SwapChars(QChar& A, QChar& B) {
    std::swap(A, B);
}

// Lets the application handle its pending events, when an application object exists.
void ProcessAppMessages();

// Last write time of an existing file at the 2-second resolution of the original's file times;
// 0 when there is no such file. Names are found as in FilesAndFoldersUtils.h.
double GetFileAgeDateTime(const QString& FileName);
// Opens the file for writing and sets its last write time to D (local, 2-second resolution);
// false when the file cannot be opened or changed.
bool SetFileDateTime(const QString& FileName, double D);

} // namespace korvanta
