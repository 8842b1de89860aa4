#pragma once

// The rows of the KBV key tables as the build took them from data/*.txt: UTF-8, one row a line,
// the columns separated by tabs.
namespace korvanta {

// Code, short key, version, text.
extern const char* const KBVFachgruppenDaten;
// Code, text.
extern const char* const KBVFacharztgruppenDaten;
extern const char* const KBVDerudiTypenDaten;
extern const char* const KVBezirksstellenDaten;

} // namespace korvanta
