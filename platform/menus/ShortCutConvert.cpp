/*
 * Converts between a shortcut number, with a virtual key in its low byte and modifier flags in
 * other bits, and a Qt key sequence; a key without a counterpart gives an empty sequence or 0.
 */
#include "menus/ShortCutConvert.h"

namespace korvanta {

QKeySequence ShortCutToKeySequence(TShortCut ShortCut) {
    const QKeyCombination key = QtKeyFromVirtualKey(ShortCut & 0xFF);
    if (key.key() == Qt::Key_unknown)
        return {};
    // Starts from the modifiers the key conversion itself returned, so the flags add to them.
    Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    if (ShortCut & scShift)
        modifiers |= Qt::ShiftModifier;
    if (ShortCut & scCtrl)
        modifiers |= Qt::ControlModifier;
    if (ShortCut & scAlt)
        modifiers |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(modifiers, key.key()));
}

TShortCut KeySequenceToShortCut(const QKeySequence& Sequence) {
    if (Sequence.isEmpty())
        return 0;
    // Only the first chord counts: Ctrl+K, Ctrl+C converts as Ctrl+K.
    const QKeyCombination key = Sequence[0];
    const Qt::KeyboardModifiers modifiers = key.keyboardModifiers();
    // Meta has no flag here, and dropping it would turn Meta+S into plain S.
    if (modifiers.testFlag(Qt::MetaModifier))
        return 0;
    const std::uint16_t code = VirtualKeyFromQtKey(key.key(), modifiers);
    if (code == 0)
        return 0;
    TShortCut shortCut = code;
    if (modifiers.testFlag(Qt::ShiftModifier))
        shortCut |= scShift;
    if (modifiers.testFlag(Qt::ControlModifier))
        shortCut |= scCtrl;
    if (modifiers.testFlag(Qt::AltModifier))
        shortCut |= scAlt;
    return shortCut;
}

} // namespace korvanta
