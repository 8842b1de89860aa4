#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace korvanta {

// The system's ANSI code page, fixed to Windows-1252 by our own table so that no process locale
// or iconv installation changes how 8-bit text reads. Every byte maps to exactly one code point:
// the five bytes Windows leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of
// the same value, so any byte string survives a round trip through QString unchanged.
QString Windows1252ToUnicode(const QByteArray& bytes);

// A letter the page lacks is transliterated (TransliterateForCharSet: "Ł" becomes "L"); a
// character no transliteration brings into the page becomes '?'. Exact, when given, tells whether
// the bytes read back as the text (nothing was transliterated or replaced).
QByteArray UnicodeToWindows1252(const QString& text, bool* Exact = nullptr);

// UTF-8 text in the code page; ASCII text (most names, ids and stored texts) is taken over byte
// for byte.
QByteArray Utf8ToWindows1252(QByteArrayView utf8Text, bool* Exact = nullptr);

// The code point of one byte, and the byte of one code point (-1 when the page lacks it).
char16_t Windows1252ByteToUnicode(unsigned char byte);
int UnicodeToWindows1252Byte(char16_t codePoint);

} // namespace korvanta
