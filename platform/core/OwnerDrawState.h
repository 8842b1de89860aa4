#pragma once

#include <QFlags>

namespace korvanta {

// The state of an item drawn by its owner (list boxes, menu items).
enum class TOwnerDrawStateFlag {
    odSelected = 1 << 0,
    odGrayed = 1 << 1,
    odDisabled = 1 << 2,
    odChecked = 1 << 3,
    odFocused = 1 << 4,
    odDefault = 1 << 5
};
Q_DECLARE_FLAGS(TOwnerDrawState, TOwnerDrawStateFlag)

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::TOwnerDrawState)
