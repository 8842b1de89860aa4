#pragma once

#include <QtGlobal>

namespace korvanta {

// Colours as Windows keeps them in files: 0x00BBGGRR, red in the low byte; negative values are
// system colours. Converted to QColor only when painting.
using TColor = qint32;

// What the tree view does with a row's background before painting it (its before-item-erase
// event): fill it with the given colour, leave it to the tree, or leave it alone.
enum TItemEraseAction : quint8 { eaColor, eaDefault, eaNone };

// The colour of marked rows in every list; it does not change at run time.
inline constexpr TColor MarkerColor = 0x000000FF;

// The before-item-erase answer of a row that may be marked or carry a user colour: marked rows
// are red, rows with a user colour other than 0 take it, others keep what the tree set.
inline void DrawMarkedBackground(bool Marked, TColor UserColor, TColor& ItemColor,
                                 TItemEraseAction& EraseAction) {
    if (Marked) {
        ItemColor = MarkerColor;
        EraseAction = eaColor;
    } else if (UserColor != 0) {
        ItemColor = UserColor;
        EraseAction = eaColor;
    }
}

} // namespace korvanta
