#pragma once

#include "core/Keys.h"

#include <QKeySequence>

namespace korvanta {

// The key sequence of a shortcut value for Qt's actions and menus; empty for 0 and for a code
// without key.
QKeySequence ShortCutToKeySequence(TShortCut ShortCut);

// The shortcut value of a sequence's first key; 0 for an empty sequence and for what a shortcut
// value cannot hold (a Meta modifier, a key without code).
TShortCut KeySequenceToShortCut(const QKeySequence& Sequence);

} // namespace korvanta
