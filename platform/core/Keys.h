#pragma once

#include "core/VclEnums.h"
#include "os/VirtualKey.h"

#include <QKeyCombination>
#include <QString>

#include <cstdint>

// Keys as the original's class library knew them: virtual-key codes (VirtualKey.h), shift states
// and the 16-bit shortcut value of menus and actions, with its German text ("Umsch+Strg+F5").
namespace korvanta {

// The virtual-key code in the low byte, Shift 0x2000, Ctrl 0x4000, Alt 0x8000; 0 is no shortcut.
using TShortCut = std::uint16_t;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;
inline constexpr TShortCut scNone = 0;

// The virtual-key code of a Qt key; keypad digits and operators (Qt::KeypadModifier among the
// modifiers) get the keypad codes 0x60..0x6F, the German layout's own keys their OEM codes
// (Ä 0xDE, Ö 0xC0, Ü 0xBA, ß 0xDB ...). 0 for a key without code.
std::uint16_t VirtualKeyFromQtKey(int QtKey, Qt::KeyboardModifiers Modifiers = {});
// The Qt key of a virtual-key code (with Qt::KeypadModifier for the keypad); Qt::Key_unknown for a
// code without key.
QKeyCombination QtKeyFromVirtualKey(std::uint16_t VirtualKey);

// The shift state of an input event: Shift, Alt, Ctrl and the pressed mouse buttons.
vcl::TShiftState ShiftStateFrom(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = {});
// The button of a mouse event; the left one for any other than right and middle.
vcl::TMouseButton MouseButtonFrom(Qt::MouseButton Button);

// The German name of a key ("Eingabe", "Entf", "F5", "Ä"); empty for a code without name.
QString KeyName(std::uint8_t VirtualKey);

// "Umsch+", "Strg+", "Alt+" for the modifiers present, in this order, then the key's name; empty
// when the key has no name (0x4000 gives "").
QString ShortCutToText(TShortCut ShortCut);

// The inverse: modifier prefixes ("Umsch+", "Strg+" or "^", "Alt+") in any order and case, then a
// key name compared without case against every key from 0x08 up, the lowest code first (so "5"
// is 0x35, never the keypad's 0x65). 0 for an empty rest or an unknown name ("Strg+Enter": the
// Return key is "Eingabe").
TShortCut TextToShortCut(QStringView Text);

} // namespace korvanta
