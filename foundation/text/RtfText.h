#pragma once

#include <QByteArray>
#include <QString>

namespace korvanta {

// The plain text of an RTF document, for previews of files from outside: groups and control words
// are read, "\par" and "\line" give a line break, "\tab" a tab, "\'hh" a Windows-1252 byte, "\uN" its
// character with the fallback after it skipped (counted by "\ucN"); the font, colour and style
// tables, the info group, pictures and every "\*" destination are left out. Never fails: text that is
// no RTF is read the same way, nesting is bounded and a missing closing brace ends the text.
QString RtfToText(const QByteArray& Rtf);

} // namespace korvanta
