// The offered shortcut list: its size, order, the values it carries and its lookups.
#include "designer/HotKeyList.h"

#include "core/Keys.h"
#include "core/StringList.h"

#include <gtest/gtest.h>

#include <set>

namespace korvanta::userforms {
namespace {

TEST(HotKeyListTest, EntriesInOrderWithTheirValues) {
    const auto list = CreateHotKeyList();
    // Six modifier groups of 48 keys (26 letters, 10 digits, 12 function keys) make 288 entries,
    // and ten single ones bring the list to 298. The assertion stops the test on a shorter list,
    // because the cases index up to 297.
    ASSERT_EQ(list->Count(), 298);

    struct TCase {
        int Entry; // 1-based, as the user counts
        unsigned Value;
        const char* Text;
    };
    // A value is the key code with modifier bits added: 0x4000 for Strg, 0x8000 for Alt, 0x2000
    // for Umsch. Strg+Alt+A is 0x4000 + 0x8000 + 0x41 = 0xC041. Many picks sit on the edges of the
    // groups, where a shifted order shows.
    const TCase cases[] = {
        {1, 0x4041, "Strg+A"},         {27, 0x4030, "Strg+0"},         {48, 0x407B, "Strg+F12"},
        {49, 0x8041, "Alt+A"},         {97, 0x2041, "Umsch+A"},        {145, 0xC041, "Strg+Alt+A"},
        {193, 0x6041, "Umsch+Strg+A"}, {288, 0xA07B, "Umsch+Alt+F12"}, {289, 0x400D, "Strg+Eingabe"},
        {290, 0x402E, "Strg+Entf"},    {291, 0x402D, "Strg+Einfg"},    {292, 0x200D, "Umsch+Eingabe"},
        {295, 0x800D, "Alt+Eingabe"},  {298, 0x001B, "Esc"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(list->Objects(c.Entry - 1).toUInt(), c.Value);
        EXPECT_EQ(list->Strings(c.Entry - 1), QString::fromUtf8(c.Text));
    }
}

TEST(HotKeyListTest, EveryTextIsTheConversionOfItsValueAndNothingRepeats) {
    const auto list = CreateHotKeyList();
    std::set<QString> texts;
    std::set<unsigned> values;
    for (int i = 0; i < list->Count(); ++i) {
        const auto value = TShortCut(list->Objects(i).toUInt());
        EXPECT_EQ(list->Strings(i), ShortCutToText(value)) << i;
        EXPECT_FALSE(list->Strings(i).isEmpty()) << i;
        // Parsing back catches a text that the parser does not know or reads as another shortcut.
        EXPECT_EQ(TextToShortCut(list->Strings(i)), value) << i;
        texts.insert(list->Strings(i));
        values.insert(value);
    }
    EXPECT_EQ(texts.size(), 298u);
    EXPECT_EQ(values.size(), 298u);
}

TEST(HotKeyListTest, LookupByValue) {
    const auto list = CreateHotKeyList();
    struct TCase {
        const char* What;
        unsigned Value;
        int Expected; // 0-based, -1 for none
    };
    // Typed texts go through the parser first, so modifier order and letter case do not matter:
    // Strg+Umsch+A becomes 0x6041, which is entry 193 and so index 192.
    const TCase cases[] = {
        {"plain F5", 0x0074, -1},
        {"Umsch+Strg+Alt+A", 0xE041, -1},
        {"no shortcut", 0, -1},
        {"Umsch+Strg+Entf", 0x602E, -1},
        {"plain A", 0x0041, -1},
        {"typed Strg+Umsch+A", TextToShortCut(u"Strg+Umsch+A"), 192},
        {"typed strg+a", TextToShortCut(u"strg+a"), 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IndexOfHotKey(*list, c.Value), c.Expected) << c.What;
    EXPECT_EQ(list->Strings(192), "Umsch+Strg+A");
}

} // namespace
} // namespace korvanta::userforms
