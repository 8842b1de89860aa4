#pragma once

#include <QString>

#include <functional>

namespace korvanta {

// Whether an 8-bit character set can carry one code point.
using TCarriesCodePoint = std::function<bool(char32_t CodePoint)>;

// Text bound for an 8-bit character set (the ANSI code page, the xDT codes): each character the
// set cannot carry is transliterated through ICU ("Any-Latin; Latin-ASCII"), so "Łukasz Wiśniewski"
// becomes "Lukasz Wisniewski" and "Şahin Yılmaz" "Sahin Yilmaz"; what no transliteration brings
// into the set becomes "?". Characters the set carries stay as they are ("Müller" keeps its ü where
// the set has one). Runs of characters outside the set are transliterated together, so a name in
// another script reads as one word. Thread-safe.
QString TransliterateForCharSet(const QString& Text, const TCarriesCodePoint& Carries);

} // namespace korvanta
