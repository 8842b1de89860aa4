#pragma once

#include <QChar>

namespace korvanta {

// The character a key press gives in the program's edits, as the original's window system sent it:
// with Ctrl held a letter is its control code (Ctrl+V 0x16, Ctrl+C 0x03), whatever text the key
// event carries. The edits' character filters decide on this code.
inline QChar EditCharOf(QChar Key, bool CtrlHeld) {
    const char16_t upper = Key.toUpper().unicode();
    if (CtrlHeld && upper >= u'A' && upper <= u'Z')
        return QChar(char16_t(upper - u'A' + 1));
    return Key;
}

} // namespace korvanta
