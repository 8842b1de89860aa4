#pragma once

#include <QString>

namespace korvanta {

// True when S, upper-cased in ASCII, is one of the program's yes words: "JA", "WAHR", "YES",
// "JAU", "J", "VONMIRAUS", "TRUE", "AKTIV", "1". The one tolerant reading of a Boolean from text.
bool IsJaText(const QString& S);
inline bool StrToBoolean(const QString& S) { return IsJaText(S); }

} // namespace korvanta
