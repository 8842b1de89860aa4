/*
 * Checks the conversion between packed shortcut values and Qt key sequences, in both directions
 * for the pairs that match and with an empty result for what one side cannot express.
 */
#include "menus/ShortCutConvert.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(ShortCutKeySequence, ConvertsBothWays) {
    // The modifiers are bits above the key code: 0x6074 is 0x4000 for Ctrl, 0x2000 for Shift and
    // 0x74 for F5. The keypad 5 has its own code and must keep the keypad modifier.
    const struct {
        TShortCut value;
        QKeySequence sequence;
    } cases[] = {
        {0x4041, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {0x6074, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5)},
        {0x8073, QKeySequence(Qt::ALT | Qt::Key_F4)},
        {0x400D, QKeySequence(Qt::CTRL | Qt::Key_Return)},
        {0x001B, QKeySequence(Qt::Key_Escape)},
        {0x402E, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {0x4065, QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5))},
        {0x40DE, QKeySequence(Qt::CTRL | Qt::Key_Adiaeresis)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShortCutToKeySequence(c.value), c.sequence) << std::hex << c.value;
        EXPECT_EQ(KeySequenceToShortCut(c.sequence), c.value) << std::hex << c.value;
    }
}

TEST(ShortCutKeySequence, WhatOneSideCannotHoldIsEmpty) {
    EXPECT_TRUE(ShortCutToKeySequence(0).isEmpty());
    // Ctrl alone, without a key, is no shortcut.
    EXPECT_TRUE(ShortCutToKeySequence(0x4000).isEmpty());
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence()), 0);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::META | Qt::Key_A)), 0);
    EXPECT_EQ(KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_F30)), 0);
}
