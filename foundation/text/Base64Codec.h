#pragma once

#include <QByteArray>

// Base64 of RFC 4648 (A-Z a-z 0-9 + /, "=" as fill): the codec of Base64-coded XML node values
// without line breaks, and the engine of the MIME form with lines of 76 (EncodeBase64Str /
// DecodeBase64StrA in StringUtils.h).
namespace korvanta {

// 4 characters for every 3 bytes, the last group padded with "="; empty for empty S.
QByteArray Base64EncodeAnsi(const QByteArray& S);

// Strict decoding: a length that is 0 or not a multiple of 4, or any character outside the
// alphabet where one is required (line breaks, blanks, "=" before the last group), gives empty
// text, never a partial result.
QByteArray Base64DecodeAnsi(const QByteArray& S);

// MIME decoding: characters outside the alphabet (line breaks, blanks) are passed over; the first
// "=" ends the data.
QByteArray Base64DecodeLenient(const QByteArray& S);

// The encoding written to out (Base64EncodedLength characters), with CR LF between lines of
// lineLength characters when lineLength is above 0; lineLength is then a multiple of 4.
qsizetype Base64EncodedLength(qsizetype bytes, int lineLength);
template <typename Char> void Base64EncodeTo(const QByteArray& S, Char* out, int lineLength);

} // namespace korvanta
