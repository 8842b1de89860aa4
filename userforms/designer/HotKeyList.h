#pragma once

#include <memory>

namespace korvanta {

class TStringList;

namespace userforms {

// The shortcuts the menu and action editors offer in their shortcut drop-down: 298 entries, each
// the shortcut's text with its value (a TShortCut) in the object slot. Ctrl, Alt, Shift, Ctrl+Alt,
// Shift+Ctrl and Shift+Alt each with A..Z, 0..9 and F1..F12, then Enter, Delete and Insert with
// Ctrl, Shift and Alt, and Escape alone. Unsorted: the order is the one shown.
std::unique_ptr<TStringList> CreateHotKeyList();

// The entry carrying ShortCut; -1 when the list offers none.
int IndexOfHotKey(const TStringList& List, unsigned ShortCut);

} // namespace userforms
} // namespace korvanta
