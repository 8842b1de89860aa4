/*
 * Checks the conversions between key codes, shortcut values, their German texts and Qt's keys. A
 * shortcut value holds the virtual key code in its low byte and the modifiers above it: 0x2000 for
 * Shift, 0x4000 for Ctrl and 0x8000 for Alt. Tables cover text to value and value to text
 * separately, since the two are not exact inverses, and loops then run the round trip over whole
 * ranges of codes. The remaining tests translate Qt keys, modifiers and mouse buttons into the
 * same codes and flags.
 */
#include "core/Keys.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// One pair serves both directions: which member is the input depends on the fixture that uses it.
struct ShortCutTextCase {
    const char* text;
    TShortCut value;
};

void PrintTo(const ShortCutTextCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

// GoogleTest ties a parameter list to its fixture class, so two classes keep the two tables from
// running through each other's tests.
class TextToShortCutCase : public ::testing::TestWithParam<ShortCutTextCase> {};
class ShortCutToTextCase : public ::testing::TestWithParam<ShortCutTextCase> {};

// Builds a test name from letters, digits and underscores: "Strg+N" with 0x404E becomes
// "x404e_Strg_N". The value in front helps to keep names distinct once the signs in the text have
// been replaced.
std::string keysCaseName(const char* text, TShortCut value) {
    std::string name = "x" + QString::number(value, 16).toStdString() + "_";
    // The cast is needed because isalnum is undefined for negative values, which the bytes of an
    // umlaut are where char is signed.
    for (const char* p = text; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

} // namespace

TEST_P(TextToShortCutCase, ConvertsLikeTheClassLibrary) {
    EXPECT_EQ(TextToShortCut(QString::fromUtf8(GetParam().text)), GetParam().value);
}

// Strg+Umsch+A is 0x4000 + 0x2000 + 0x41 = 0x6041 in either order, and a modifier given twice
// counts once. In "Strg++" the second plus is the key itself. Zero is the answer for any text that
// cannot be read completely: an unknown key, a modifier without key, a blank before the key or the
// English "Ctrl".
INSTANTIATE_TEST_SUITE_P(
    Texts, TextToShortCutCase,
    ::testing::Values(ShortCutTextCase{"Strg+N", 0x404E}, ShortCutTextCase{"strg+n", 0x404E},
                      ShortCutTextCase{"Strg+Entf", 0x402E}, ShortCutTextCase{"strg+entf", 0x402E},
                      ShortCutTextCase{"^N", 0x404E},
                      // The Return key's name is "Eingabe".
                      ShortCutTextCase{"Strg+Enter", 0}, ShortCutTextCase{"Strg+Eingabe", 0x400D},
                      ShortCutTextCase{"Strg+Umsch+A", 0x6041}, ShortCutTextCase{"Umsch+Strg+A", 0x6041},
                      ShortCutTextCase{"umsch+strg+e", 0x6045}, ShortCutTextCase{"Strg+Alt+U", 0xC055},
                      // A digit is the main keyboard's, never the keypad's.
                      ShortCutTextCase{"Strg+5", 0x4035}, ShortCutTextCase{"Esc", 0x001B},
                      ShortCutTextCase{"F24", 0x0087}, ShortCutTextCase{"Alt+Alt+F4", 0x8073},
                      ShortCutTextCase{"Strg+ü", 0x40BA}, ShortCutTextCase{"Strg++", 0x40BB},
                      ShortCutTextCase{"Umsch+Num +", 0x206B}, ShortCutTextCase{"", 0},
                      ShortCutTextCase{"Umsch+Strg+Alt+0", 0xE030}, ShortCutTextCase{"Strg+Foo", 0},
                      ShortCutTextCase{"Strg+", 0}, ShortCutTextCase{"Strg+ N", 0},
                      ShortCutTextCase{"Ctrl+S", 0}, ShortCutTextCase{"F25", 0}),
    [](const auto& info) { return keysCaseName(info.param.text, info.param.value); });

TEST_P(ShortCutToTextCase, WritesShiftCtrlAltThenTheKeyName) {
    EXPECT_EQ(ShortCutToText(GetParam().value), QString::fromUtf8(GetParam().text));
}

// Some values have no exact way back: 0x4065 is Ctrl with the keypad's 5 and is written "Strg+5",
// which reads as 0x4035. A value with modifiers but no key, such as 0x4000, gives an empty text,
// as does a code without a name.
INSTANTIATE_TEST_SUITE_P(
    Values, ShortCutToTextCase,
    ::testing::Values(ShortCutTextCase{"Umsch+Strg+F5", 0x6074}, ShortCutTextCase{"Strg+5", 0x4065},
                      ShortCutTextCase{"", 0x4000}, ShortCutTextCase{"", 0},
                      ShortCutTextCase{"Strg+Alt+0", 0xC030}, ShortCutTextCase{"Strg+Eingabe", 0x400D},
                      ShortCutTextCase{"Esc", 0x001B}, ShortCutTextCase{"Umsch+Strg+Alt+A", 0xE041},
                      ShortCutTextCase{"Umsch+Strg+E", 0x6045}, ShortCutTextCase{"Umsch+Ä", 0x20DE},
                      ShortCutTextCase{"Rück", 0x0008}, ShortCutTextCase{"Pos1", 0x0024},
                      ShortCutTextCase{"", 0x00FF}),
    [](const auto& info) { return keysCaseName(info.param.text, info.param.value); });

TEST(ShortCutText, EveryNamedKeyConvertsBackWithEveryModifierSet) {
    for (int code = VK_BACK; code <= 0xFF; ++code) {
        // A code without a name has an empty text and could not be read back.
        if (KeyName(std::uint8_t(code)).isEmpty())
            continue;
        // Keypad digits share their names with the main keyboard's digits.
        const int expectedCode = code >= VK_NUMPAD0 && code <= VK_NUMPAD9 ? '0' + code - VK_NUMPAD0 : code;
        // These are the eight combinations of Shift, Ctrl and Alt, from none to all three.
        for (const TShortCut modifiers : {0x0000, 0x2000, 0x4000, 0x8000, 0x6000, 0xA000, 0xC000, 0xE000}) {
            const QString text = ShortCutToText(TShortCut(code | modifiers));
            EXPECT_EQ(TextToShortCut(text), TShortCut(expectedCode | modifiers)) << text.toStdString();
        }
    }
}

// The shortcut list of the menu and action editors: six modifier groups of letters, digits and
// F1..F12, then ten single entries.
TEST(ShortCutText, TheEditorsListOf298ShortcutsHasDistinctTextsThatConvertBack) {
    std::vector<TShortCut> values;
    // The order of the masks fixes the positions checked below: Ctrl, Alt, Shift, Ctrl+Alt,
    // Shift+Ctrl, Shift+Alt.
    for (const TShortCut mask : {0x4000, 0x8000, 0x2000, 0xC000, 0x6000, 0xA000}) {
        for (int key = 'A'; key <= 'Z'; ++key)
            values.push_back(TShortCut(mask | key));
        for (int key = '0'; key <= '9'; ++key)
            values.push_back(TShortCut(mask | key));
        for (int key = VK_F1; key <= VK_F12; ++key)
            values.push_back(TShortCut(mask | key));
    }
    for (const TShortCut value :
         {0x400D, 0x402E, 0x402D, 0x200D, 0x202E, 0x202D, 0x800D, 0x802E, 0x802D, 0x001B})
        values.push_back(value);
    // Each group has 26 letters, 10 digits and 12 function keys, so 48 entries; six groups make
    // 288, and the ten single ones bring it to 298. The test stops here if the count is wrong,
    // because the fixed indexes below would miss.
    ASSERT_EQ(values.size(), 298u);

    QSet<QString> texts;
    for (const TShortCut value : values) {
        const QString text = ShortCutToText(value);
        EXPECT_FALSE(text.isEmpty()) << std::hex << value;
        texts.insert(text);
        EXPECT_EQ(TextToShortCut(text), value) << text.toStdString();
    }
    // Two shortcuts with the same text would collapse into one entry of the set and lower this
    // count.
    EXPECT_EQ(texts.size(), 298);
    EXPECT_EQ(ShortCutToText(values[0]), QStringLiteral("Strg+A"));
    EXPECT_EQ(ShortCutToText(values[47]), QStringLiteral("Strg+F12"));
    EXPECT_EQ(values[47], 0x407B);
    EXPECT_EQ(ShortCutToText(values[48]), QStringLiteral("Alt+A"));
    // Group 4 starts at 4 * 48 = 192, and the last entry of group 5 is 5 * 48 + 47 = 287, directly
    // before the single entries.
    EXPECT_EQ(ShortCutToText(values[4 * 48]), QStringLiteral("Umsch+Strg+A"));
    EXPECT_EQ(ShortCutToText(values[5 * 48 + 47]), QStringLiteral("Umsch+Alt+F12"));
    EXPECT_EQ(ShortCutToText(values[288]), QStringLiteral("Strg+Eingabe"));
    EXPECT_EQ(ShortCutToText(values[297]), QStringLiteral("Esc"));
}

namespace {

// The name serves as test name and failure text, so it has to be unique and made of letters and
// digits.
struct QtKeyCase {
    const char* name;
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    std::uint16_t code;
};

void PrintTo(const QtKeyCase& c, std::ostream* os) {
    *os << c.name;
}

class QtKeyToVirtualKey : public ::testing::TestWithParam<QtKeyCase> {};

} // namespace

TEST_P(QtKeyToVirtualKey, GivesTheOriginalCode) {
    EXPECT_EQ(VirtualKeyFromQtKey(GetParam().qtKey, GetParam().modifiers), GetParam().code);
}

// The modifiers decide where one Qt key stands for several physical keys: Key_Slash is 0x6F on the
// keypad but 0x37 with Shift, since a German keyboard has the slash on the 7. Likewise the
// exclamation mark leads back to the 1 key. Keys without a code give 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, QtKeyToVirtualKey,
    ::testing::Values(
        QtKeyCase{"Return", Qt::Key_Return, {}, 13},
        QtKeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 13},
        QtKeyCase{"Keypad0", Qt::Key_0, Qt::KeypadModifier, 0x60},
        QtKeyCase{"Keypad9", Qt::Key_9, Qt::KeypadModifier, 0x69},
        QtKeyCase{"KeypadTimes", Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
        QtKeyCase{"KeypadPlus", Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
        QtKeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        QtKeyCase{"KeypadComma", Qt::Key_Comma, Qt::KeypadModifier, 0x6E},
        QtKeyCase{"KeypadDivide", Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
        QtKeyCase{"KeypadHome", Qt::Key_Home, Qt::KeypadModifier, 0x24},
        QtKeyCase{"Digit5", Qt::Key_5, {}, 0x35}, QtKeyCase{"LetterA", Qt::Key_A, Qt::ShiftModifier, 0x41},
        QtKeyCase{"F5", Qt::Key_F5, {}, 0x74}, QtKeyCase{"F24", Qt::Key_F24, {}, 0x87},
        QtKeyCase{"F25", Qt::Key_F25, {}, 0}, QtKeyCase{"Adiaeresis", Qt::Key_Adiaeresis, {}, 0xDE},
        QtKeyCase{"Odiaeresis", Qt::Key_Odiaeresis, {}, 0xC0},
        QtKeyCase{"Udiaeresis", Qt::Key_Udiaeresis, {}, 0xBA}, QtKeyCase{"ssharp", Qt::Key_ssharp, {}, 0xDB},
        QtKeyCase{"Plus", Qt::Key_Plus, {}, 0xBB},
        QtKeyCase{"ShiftOne", Qt::Key_Exclam, Qt::ShiftModifier, 0x31},
        QtKeyCase{"ShiftSeven", Qt::Key_Slash, Qt::ShiftModifier, 0x37},
        QtKeyCase{"ShiftTab", Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
        QtKeyCase{"Escape", Qt::Key_Escape, {}, 0x1B}, QtKeyCase{"Delete", Qt::Key_Delete, {}, 0x2E},
        QtKeyCase{"Unknown", Qt::Key_unknown, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QtKeys, EveryCodeWithAQtKeyComesBack) {
    int mapped = 0;
    for (int code = 1; code <= 0xFF; ++code) {
        const QKeyCombination key = QtKeyFromVirtualKey(std::uint16_t(code));
        // Codes that Qt has no key for are left out of the round trip.
        if (key.key() == Qt::Key_unknown)
            continue;
        ++mapped;
        // The modifiers have to go back in too, as the keypad modifier is what separates a keypad
        // digit from the main one.
        EXPECT_EQ(VirtualKeyFromQtKey(key.key(), key.keyboardModifiers()), code) << std::hex << code;
    }
    // Without this lower bound the loop would also pass if no code were mapped at all.
    EXPECT_GT(mapped, 100);
}

TEST(ShiftStateFrom, TakesModifiersAndPressedButtons) {
    using vcl::TShiftFlag;
    EXPECT_EQ(ShiftStateFrom(Qt::ShiftModifier | Qt::ControlModifier, Qt::LeftButton),
              TShiftFlag::ssShift | TShiftFlag::ssCtrl | TShiftFlag::ssLeft);
    // The keypad modifier has no flag in the shift state and is dropped.
    EXPECT_EQ(ShiftStateFrom(Qt::AltModifier | Qt::KeypadModifier), vcl::TShiftState(TShiftFlag::ssAlt));
    EXPECT_EQ(ShiftStateFrom({}, Qt::RightButton | Qt::MiddleButton),
              TShiftFlag::ssRight | TShiftFlag::ssMiddle);
    EXPECT_EQ(ShiftStateFrom({}), vcl::TShiftState());
}
