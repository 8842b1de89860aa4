/*
 * Translates keys between Qt, virtual-key codes, German key names and the 16-bit shortcut value,
 * and turns Qt's modifiers and mouse buttons into the component layer's flags. Digits, letters and
 * function keys are computed from their ranges; other keys come from two constant tables, one with
 * names and one with Qt keys. ShortCutToText takes the key's name from KeyName, and TextToShortCut
 * searches the codes for one whose KeyName matches, so both directions share one set of names. The
 * functions keep no state between calls and need no order.
 */
#include "core/Keys.h"

#include "os/WindowAutomation.h"

#include <QStringView>

#include <array>

namespace korvanta {

// Stops the build if the two sets of Shift, Alt and Ctrl values drift apart, because a state
// handed over as a number would then change its meaning. The mouse button flags are not compared
// here.
static_assert(int(vcl::TShiftFlag::ssShift) == ssShift && int(vcl::TShiftFlag::ssAlt) == ssAlt &&
                  int(vcl::TShiftFlag::ssCtrl) == ssCtrl,
              "foundation's shift bits are the component layer's");

namespace {

// The names of the keys that have one besides digits, letters and function keys. The first block
// is the original's; the rest are ours, for the keys whose names the original left to the keyboard
// layout (German). A name must not begin with a modifier prefix ("^"), or its text would not
// convert back.
struct KeysNamedKey {
    std::uint8_t code;
    // Must end with a zero character, because KeyName hands it to QString::fromUtf16 without a
    // length.
    const char16_t* name;
};
// KeyName tests the digit, letter and function key ranges first, so an entry for one of those
// codes would not be reached. Two names that differ only in case would both convert back to the
// lower code.
constexpr KeysNamedKey KeysNamedKeys[] = {
    {VK_BACK, u"Rück"},
    {VK_TAB, u"Tab"},
    {VK_RETURN, u"Eingabe"},
    {VK_ESCAPE, u"Esc"},
    {VK_SPACE, u"Leer"},
    {VK_PRIOR, u"BildAuf"},
    {VK_NEXT, u"BildAb"},
    {VK_END, u"Ende"},
    {VK_HOME, u"Pos1"},
    {VK_LEFT, u"Links"},
    {VK_UP, u"Auf"},
    {VK_RIGHT, u"Rechts"},
    {VK_DOWN, u"Ab"},
    {VK_INSERT, u"Einfg"},
    {VK_DELETE, u"Entf"},

    {VK_SHIFT, u"Umschalt"},
    {VK_CONTROL, u"Strg"},
    {VK_MENU, u"Alt"},
    {VK_PAUSE, u"Pause"},
    {VK_CAPITAL, u"Feststell"},
    {VK_SNAPSHOT, u"Druck"},
    {VK_LWIN, u"Linke Windows"},
    {VK_RWIN, u"Rechte Windows"},
    {VK_APPS, u"Anwendung"},
    {VK_MULTIPLY, u"Num *"},
    {VK_ADD, u"Num +"},
    {VK_SUBTRACT, u"Num -"},
    {VK_DECIMAL, u"Num ,"},
    {VK_DIVIDE, u"Num /"},
    {VK_NUMLOCK, u"Num"},
    {VK_SCROLL, u"Rollen"},
    {VK_OEM_1, u"Ü"},
    {VK_OEM_PLUS, u"+"},
    {VK_OEM_COMMA, u","},
    {VK_OEM_MINUS, u"-"},
    {VK_OEM_PERIOD, u"."},
    {VK_OEM_2, u"#"},
    {VK_OEM_3, u"Ö"},
    {VK_OEM_4, u"ß"},
    {VK_OEM_5, u"Zirkumflex"},
    {VK_OEM_6, u"Akut"},
    {VK_OEM_7, u"Ä"},
    {VK_OEM_102, u"<"},
};

// Qt keys and their virtual-key codes beside digits, letters and function keys. Qt names the
// character a key typed (Shift+1 is "!"), so the German layout's shifted and AltGr characters
// lead back to their key. Keypad entries count only with Qt::KeypadModifier. The first entry of a
// code is the one QtKeyFromVirtualKey gives.
struct KeysQtKey {
    int qtKey;
    // One byte is enough, as virtual-key codes end at 0xFF and a shortcut has only its low byte
    // for the key.
    std::uint8_t code;
    bool keypad;
};
// Order matters where several Qt keys share a code: Key_Tab stands before Key_Backtab, so both
// give VK_TAB, but VK_TAB gives Key_Tab. A Qt key may appear twice if the keypad flag differs, as
// Key_Plus does for VK_ADD and VK_OEM_PLUS.
constexpr KeysQtKey KeysQtKeys[] = {
    {Qt::Key_Backspace, VK_BACK, false},
    {Qt::Key_Tab, VK_TAB, false},
    {Qt::Key_Backtab, VK_TAB, false},
    {Qt::Key_Clear, VK_CLEAR, false},
    {Qt::Key_Return, VK_RETURN, false},
    {Qt::Key_Enter, VK_RETURN, false},
    {Qt::Key_Shift, VK_SHIFT, false},
    {Qt::Key_Control, VK_CONTROL, false},
    {Qt::Key_Alt, VK_MENU, false},
    {Qt::Key_AltGr, VK_RMENU, false},
    {Qt::Key_Pause, VK_PAUSE, false},
    {Qt::Key_CapsLock, VK_CAPITAL, false},
    {Qt::Key_Escape, VK_ESCAPE, false},
    {Qt::Key_Space, VK_SPACE, false},
    {Qt::Key_PageUp, VK_PRIOR, false},
    {Qt::Key_PageDown, VK_NEXT, false},
    {Qt::Key_End, VK_END, false},
    {Qt::Key_Home, VK_HOME, false},
    {Qt::Key_Left, VK_LEFT, false},
    {Qt::Key_Up, VK_UP, false},
    {Qt::Key_Right, VK_RIGHT, false},
    {Qt::Key_Down, VK_DOWN, false},
    {Qt::Key_Select, VK_SELECT, false},
    {Qt::Key_Printer, VK_PRINT, false},
    {Qt::Key_Execute, VK_EXECUTE, false},
    {Qt::Key_Print, VK_SNAPSHOT, false},
    {Qt::Key_SysReq, VK_SNAPSHOT, false},
    {Qt::Key_Insert, VK_INSERT, false},
    {Qt::Key_Delete, VK_DELETE, false},
    {Qt::Key_Help, VK_HELP, false},
    {Qt::Key_Super_L, VK_LWIN, false},
    {Qt::Key_Meta, VK_LWIN, false},
    {Qt::Key_Super_R, VK_RWIN, false},
    {Qt::Key_Menu, VK_APPS, false},
    {Qt::Key_Sleep, VK_SLEEP, false},
    {Qt::Key_Asterisk, VK_MULTIPLY, true},
    {Qt::Key_Plus, VK_ADD, true},
    {Qt::Key_Minus, VK_SUBTRACT, true},
    {Qt::Key_Comma, VK_DECIMAL, true},
    {Qt::Key_Period, VK_DECIMAL, true},
    {Qt::Key_Slash, VK_DIVIDE, true},
    {Qt::Key_NumLock, VK_NUMLOCK, false},
    {Qt::Key_ScrollLock, VK_SCROLL, false},
    {Qt::Key_Back, VK_BROWSER_BACK, false},
    {Qt::Key_Forward, VK_BROWSER_FORWARD, false},
    {Qt::Key_Refresh, VK_BROWSER_REFRESH, false},
    {Qt::Key_Stop, VK_BROWSER_STOP, false},
    {Qt::Key_Search, VK_BROWSER_SEARCH, false},
    {Qt::Key_Favorites, VK_BROWSER_FAVORITES, false},
    {Qt::Key_HomePage, VK_BROWSER_HOME, false},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE, false},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN, false},
    {Qt::Key_VolumeUp, VK_VOLUME_UP, false},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK, false},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK, false},
    {Qt::Key_MediaStop, VK_MEDIA_STOP, false},
    {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE, false},
    {Qt::Key_LaunchMail, VK_LAUNCH_MAIL, false},
    {Qt::Key_LaunchMedia, VK_LAUNCH_MEDIA_SELECT, false},
    {Qt::Key_Launch0, VK_LAUNCH_APP1, false},
    {Qt::Key_Launch1, VK_LAUNCH_APP2, false},
    // The German layout's keys, then the other characters they type with Shift and AltGr.
    {Qt::Key_Udiaeresis, VK_OEM_1, false},
    {Qt::Key_Plus, VK_OEM_PLUS, false},
    {Qt::Key_Comma, VK_OEM_COMMA, false},
    {Qt::Key_Minus, VK_OEM_MINUS, false},
    {Qt::Key_Period, VK_OEM_PERIOD, false},
    {Qt::Key_NumberSign, VK_OEM_2, false},
    {Qt::Key_Odiaeresis, VK_OEM_3, false},
    {Qt::Key_ssharp, VK_OEM_4, false},
    {Qt::Key_Dead_Circumflex, VK_OEM_5, false},
    {Qt::Key_Dead_Acute, VK_OEM_6, false},
    {Qt::Key_Adiaeresis, VK_OEM_7, false},
    {Qt::Key_Less, VK_OEM_102, false},
    {Qt::Key_Asterisk, VK_OEM_PLUS, false},
    {Qt::Key_AsciiTilde, VK_OEM_PLUS, false},
    {Qt::Key_Semicolon, VK_OEM_COMMA, false},
    {Qt::Key_Underscore, VK_OEM_MINUS, false},
    {Qt::Key_Colon, VK_OEM_PERIOD, false},
    {Qt::Key_Apostrophe, VK_OEM_2, false},
    {Qt::Key_Question, VK_OEM_4, false},
    {Qt::Key_Backslash, VK_OEM_4, false},
    {Qt::Key_AsciiCircum, VK_OEM_5, false},
    {Qt::Key_degree, VK_OEM_5, false},
    {Qt::Key_acute, VK_OEM_6, false},
    {Qt::Key_Dead_Grave, VK_OEM_6, false},
    {Qt::Key_QuoteLeft, VK_OEM_6, false},
    {Qt::Key_Greater, VK_OEM_102, false},
    {Qt::Key_Bar, VK_OEM_102, false},
    {Qt::Key_Exclam, '1', false},
    {Qt::Key_QuoteDbl, '2', false},
    {Qt::Key_twosuperior, '2', false},
    {Qt::Key_section, '3', false},
    {Qt::Key_threesuperior, '3', false},
    {Qt::Key_Dollar, '4', false},
    {Qt::Key_Percent, '5', false},
    {Qt::Key_Ampersand, '6', false},
    {Qt::Key_Slash, '7', false},
    {Qt::Key_BraceLeft, '7', false},
    {Qt::Key_ParenLeft, '8', false},
    {Qt::Key_BracketLeft, '8', false},
    {Qt::Key_ParenRight, '9', false},
    {Qt::Key_BracketRight, '9', false},
    {Qt::Key_Equal, '0', false},
    {Qt::Key_BraceRight, '0', false},
    {Qt::Key_At, 'Q', false},
    {Qt::Key_mu, 'M', false},
};

// Both the key and the keypad flag must match. There is no fallback here; VirtualKeyFromQtKey does
// the second search itself.
const KeysQtKey* keysFindQtKey(int qtKey, bool keypad) {
    for (const KeysQtKey& entry : KeysQtKeys)
        if (entry.qtKey == qtKey && entry.keypad == keypad)
            return &entry;
    return nullptr;
}

// Strips Prefix from the front of Text, ignoring case.
bool keysStripPrefix(QStringView& Text, QStringView Prefix) {
    // A miss leaves Text as it was, so the caller can try one prefix after another on the same
    // view.
    if (!Text.startsWith(Prefix, Qt::CaseInsensitive))
        return false;
    // Moves the view past the prefix without copying characters, so the string behind it must
    // outlive the view.
    Text = Text.mid(Prefix.size());
    return true;
}

} // namespace

std::uint16_t VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers) {
    const bool keypad = Modifiers.testFlag(Qt::KeypadModifier);
    // Key_5 becomes 0x35 from the main block, but 0x60 + 5 = 0x65 with the keypad modifier.
    if (QtKey >= Qt::Key_0 && QtKey <= Qt::Key_9)
        return std::uint16_t((keypad ? int(VK_NUMPAD0) : int('0')) + (QtKey - Qt::Key_0));
    // Qt's letter keys and the virtual-key codes both have the value of the capital letter, so A
    // is 0x41 in each and needs no table.
    if (QtKey >= Qt::Key_A && QtKey <= Qt::Key_Z)
        return std::uint16_t(QtKey);
    // The bound follows from the 24 codes VK_F1 to VK_F24. Key_F5 gives 0x70 + 4 = 0x74; F25 and
    // above fall through to the table, which does not hold them, and end as 0.
    if (QtKey >= Qt::Key_F1 && QtKey < Qt::Key_F1 + (VK_F24 - VK_F1 + 1))
        return std::uint16_t(VK_F1 + (QtKey - Qt::Key_F1));
    const KeysQtKey* entry = keypad ? keysFindQtKey(QtKey, true) : nullptr;
    // Keypad keys without an entry of their own use the ordinary one. The keypad's Enter thus
    // becomes VK_RETURN, and its Home, typed with Num Lock off, becomes VK_HOME.
    if (!entry)
        entry = keysFindQtKey(QtKey, false);
    return entry ? entry->code : 0;
}

QKeyCombination QtKeyFromVirtualKey(std::uint16_t VirtualKey) {
    // Has to come before the table search, where the code of "1" stands beside Key_Exclam and
    // would give that key instead of Key_1.
    if (VirtualKey >= '0' && VirtualKey <= '9')
        return Qt::Key(Qt::Key_0 + (VirtualKey - '0'));
    // The modifier keeps the two digit blocks apart: 0x65 gives Key_5 with KeypadModifier, 0x35
    // gives Key_5 alone. VirtualKeyFromQtKey needs it to get back to the same code.
    if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9)
        return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (VirtualKey - VK_NUMPAD0)));
    if (VirtualKey >= 'A' && VirtualKey <= 'Z')
        return Qt::Key(VirtualKey);
    if (VirtualKey >= VK_F1 && VirtualKey <= VK_F24)
        return Qt::Key(Qt::Key_F1 + (VirtualKey - VK_F1));
    // The first hit wins, so the table's order decides. A value above 0xFF matches nothing, since
    // the entries hold bytes.
    for (const KeysQtKey& entry : KeysQtKeys) {
        // VK_ADD and VK_OEM_PLUS both lead to Key_Plus and differ only in the keypad modifier
        // returned here.
        if (entry.code == VirtualKey)
            return QKeyCombination(entry.keypad ? Qt::KeypadModifier : Qt::NoModifier, Qt::Key(entry.qtKey));
    }
    return Qt::Key_unknown;
}

vcl::TShiftState ShiftStateFrom(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
    using vcl::TShiftFlag;
    // Starts empty and gains flags only for what is tested below; other modifiers, such as Meta or
    // the keypad's, and extra mouse buttons leave no trace.
    vcl::TShiftState shift;
    shift.setFlag(TShiftFlag::ssShift, Modifiers.testFlag(Qt::ShiftModifier));
    shift.setFlag(TShiftFlag::ssAlt, Modifiers.testFlag(Qt::AltModifier));
    shift.setFlag(TShiftFlag::ssCtrl, Modifiers.testFlag(Qt::ControlModifier));
    shift.setFlag(TShiftFlag::ssLeft, Buttons.testFlag(Qt::LeftButton));
    shift.setFlag(TShiftFlag::ssRight, Buttons.testFlag(Qt::RightButton));
    shift.setFlag(TShiftFlag::ssMiddle, Buttons.testFlag(Qt::MiddleButton));
    return shift;
}

vcl::TMouseButton MouseButtonFrom(Qt::MouseButton Button) {
    switch (Button) {
    case Qt::RightButton:
        return vcl::TMouseButton::mbRight;
    case Qt::MiddleButton:
        return vcl::TMouseButton::mbMiddle;
    // This also takes Qt::NoButton, so a caller that must tell "no button" from the left one has
    // to test for it beforehand.
    default:
        return vcl::TMouseButton::mbLeft;
    }
}

QString KeyName(std::uint8_t VirtualKey) {
    // For these codes the value is the character itself: 0x41 is "A".
    if ((VirtualKey >= '0' && VirtualKey <= '9') || (VirtualKey >= 'A' && VirtualKey <= 'Z'))
        return QString(QChar(VirtualKey));
    // The keypad's digits get the bare digit as name, so 0x65 and 0x35 are both "5" and the text
    // alone cannot tell them apart.
    if (VirtualKey >= VK_NUMPAD0 && VirtualKey <= VK_NUMPAD9)
        return QString(QChar('0' + (VirtualKey - VK_NUMPAD0)));
    // 0x74 - 0x70 + 1 = 5 gives "F5".
    if (VirtualKey >= VK_F1 && VirtualKey <= VK_F24)
        return QStringLiteral("F") + QString::number(VirtualKey - VK_F1 + 1);
    for (const KeysNamedKey& key : KeysNamedKeys)
        if (key.code == VirtualKey)
            return QString::fromUtf16(key.name);
    // Both shortcut conversions take the empty name to mean that the code cannot be written as
    // text.
    return {};
}

QString ShortCutToText(TShortCut ShortCut) {
    // The mask drops the three modifier bits, which lie above the key's byte.
    const QString name = KeyName(std::uint8_t(ShortCut & 0xFF));
    // Tested before any prefix is written, so that modifiers without a nameable key do not leave a
    // dangling "Strg+".
    if (name.isEmpty())
        return {};
    // 0x6074 has the bits 0x2000 and 0x4000 and the key 0x74, which makes "Umsch+Strg+F5".
    QString text;
    if (ShortCut & scShift)
        text += QStringLiteral("Umsch+");
    if (ShortCut & scCtrl)
        text += QStringLiteral("Strg+");
    if (ShortCut & scAlt)
        text += QStringLiteral("Alt+");
    return text + name;
}

TShortCut TextToShortCut(QStringView Text) {
    TShortCut modifiers = 0;
    // Each pass either shortens Text by a prefix or leaves the loop, so it ends. A repeated prefix
    // only sets the same bit again. The "+" belongs to the prefix, so "Alt" alone stays a key
    // name, and "Strg++" leaves "+" for the key.
    for (;;) {
        if (keysStripPrefix(Text, u"Umsch+"))
            modifiers |= scShift;
        else if (keysStripPrefix(Text, u"Strg+") || keysStripPrefix(Text, u"^"))
            modifiers |= scCtrl;
        else if (keysStripPrefix(Text, u"Alt+"))
            modifiers |= scAlt;
        else
            break;
    }
    // Modifiers alone, such as "Strg+", are no shortcut.
    if (Text.isEmpty())
        return 0;
    // The counter is an int because a byte would wrap from 0xFF to 0 and the loop would not end.
    // Rising order decides between equal names.
    for (int code = VK_BACK; code <= 0xFF; ++code) {
        const QString name = KeyName(std::uint8_t(code));
        // The whole rest must equal the name, so "F1" does not match "F12". "strg+f5" arrives here
        // as "f5", finds 0x74 and returns 0x4074.
        if (!name.isEmpty() && name.compare(Text, Qt::CaseInsensitive) == 0)
            return TShortCut(code | modifiers);
    }
    // Modifiers already read are dropped, so an unknown key does not yield a value with modifier
    // bits only.
    return 0;
}

} // namespace korvanta
