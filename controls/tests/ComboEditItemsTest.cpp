// The combo edit's item lines and selection without a window: fields, lookups, the text of a pick,
// silent fills and the date lists, as tables of the cases the edit relies on.
#include "ComboEditItems.h"
#include "FakeClock.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

namespace {

// Puts the lines into Items directly, without AddItem, so that tests can use short lines with
// missing fields.
TComboEditItems comboItemsOf(std::initializer_list<const char*> Lines) {
    TComboEditItems items;
    for (const char* line : Lines)
        items.Items << QString::fromUtf8(line);
    return items;
}

} // namespace

TEST(ComboEditItems, FieldsSplitLikeTheTokenizer) {
    struct Case {
        const char* line;
        QStringList fields;
    };
    // A bar ends a field instead of standing between two. "A||x|" therefore gives three fields
    // without an empty fourth, "|" gives one empty field, and an empty line gives none.
    for (const Case& c :
         {Case{"Meier|4711", {"Meier", "4711"}}, Case{"A||x|", {"A", "", "x"}}, Case{"|", {""}}, Case{"", {}},
          Case{"a|b|c|3|0|1|Dauer~60", {"a", "b", "c", "3", "0", "1", "Dauer~60"}}})
        EXPECT_EQ(TComboEditItems::SplitFields(QString::fromUtf8(c.line)), c.fields) << c.line;
}

TEST(ComboEditItems, ThePickShowsTheHiddenValueUnlessInIDMode) {
    // The three lines cover a caption with a hidden value, a caption alone, and a disabled item,
    // whose sixth field is 0.
    TComboEditItems items = comboItemsOf({"Meier|4711", "Schulz", "Aus|1|||0|0"});
    items.SetItemIndex(0);
    EXPECT_EQ(items.Text, QStringLiteral("Meier|4711"));
    EXPECT_EQ(items.GetID(), QStringLiteral("4711"));
    // The mode applies when an item is picked, so the same index is set again to get the new text.
    items.IsIDMode = true;
    items.SetItemIndex(0);
    EXPECT_EQ(items.Text, QStringLiteral("Meier"));
    items.SetItemIndex(1);
    EXPECT_EQ(items.Text, QStringLiteral("Schulz"));
    // The line "Schulz" has no second field, and a missing hidden value reads as empty.
    EXPECT_EQ(items.GetID(), QString());
    // A disabled item, an index past the list and a list that is open leave the pick alone.
    items.SetItemIndex(2);
    EXPECT_EQ(items.ItemIndex, 1);
    items.SetItemIndex(5);
    // Unlike the disabled item, an index past the end is taken over into ItemIndex. Only the text
    // stays, and the hidden value reads as empty because there is no line behind the index.
    EXPECT_EQ(items.ItemIndex, 5);
    EXPECT_EQ(items.Text, QStringLiteral("Schulz"));
    EXPECT_EQ(items.GetID(), QString());
    // With the list open even the valid index 0 is ignored, so ItemIndex keeps the 5 from before.
    items.DroppedDown = true;
    items.SetItemIndex(0);
    EXPECT_EQ(items.ItemIndex, 5);
}

TEST(ComboEditItems, AddItemWritesSevenFieldsAndObjectsAsRegistryNumbers) {
    TComboEditItems items;
    auto object = std::make_unique<QObject>();
    items.AddItem(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("hint"), 3, object.get(), true,
                  {});
    items.AddItem(QStringLiteral("B"), QString(), QString(), 0, nullptr, false, QStringLiteral("Dauer~60"));
    // The registry number in the fifth field is not fixed, so only the end is compared: the empty
    // seventh field leaves a bar as the last character.
    EXPECT_TRUE(items.Items[0].endsWith(u'|'));
    EXPECT_EQ(items.Items[1], QStringLiteral("B|||0|0|0|Dauer~60"));
    EXPECT_EQ(items.ImageIndex(0), 3);
    EXPECT_EQ(items.IndexOfObject(object.get()), 0);
    EXPECT_EQ(items.SelectedObjectOfIndex(0), object.get());
    EXPECT_EQ(items.SelectedObjectOfIndex(1), nullptr);
    EXPECT_EQ(items.IndexOf(QStringLiteral("b")), 1);
    // The line still holds the number of the destroyed object; the lookup has to give null and not
    // a stale pointer.
    object.reset();
    EXPECT_EQ(items.SelectedObjectOfIndex(0), nullptr);
    // A number in a stored line is no pointer: unknown numbers read as none.
    items.Items << QStringLiteral("C||||123456789|1|");
    EXPECT_EQ(items.SelectedObjectOfIndex(2), nullptr);
}

TEST(ComboEditItems, FillItemsSelectsByHiddenValueOrTheFirst) {
    TComboEditItems items;
    // Semicolons separate the items, and within an item come caption, hidden value and image
    // number. B has no third field, so its image reads as 0.
    items.FillItems(QStringLiteral("A|1|3;B|2"), QStringLiteral("2"), false, true);
    EXPECT_EQ(items.ItemIndex, 1);
    // The text is the caption alone although IsIDMode was not set, unlike a pick made through
    // SetItemIndex.
    EXPECT_EQ(items.Text, QStringLiteral("B"));
    EXPECT_EQ(items.ImageIndex(0), 3);
    EXPECT_EQ(items.ImageIndex(1), 0);
    // With the third argument true the first item is selected, even though the hidden value "2"
    // would match the second.
    items.FillItems(QStringLiteral("A|1|3;B|2"), QStringLiteral("2"), true, true);
    EXPECT_EQ(items.ItemIndex, 0);
    EXPECT_EQ(items.Text, QStringLiteral("A"));
}

TEST(ComboEditItems, SetIDIsExactInNormalModeAndAListInCheckMode) {
    TComboEditItems items = comboItemsOf({"A|x1", "B|X2", "C|x3"});
    // Normal mode compares case: "x2" does not find the stored "X2".
    items.SetID(QStringLiteral("x2"));
    EXPECT_EQ(items.ItemIndex, -1);
    items.SetID(QStringLiteral("X2"));
    EXPECT_EQ(items.ItemIndex, 1);

    items.PickMode = TComboEditPickMode::cepCheckMode;
    // Emptied first, so the last check shows that SetID leaves the text alone in check mode.
    items.Text.clear();
    // Check mode splits the value at semicolons and ignores case: zz matches nothing, X3 matches C
    // and x2 matches B. ItemIndex ends on B, which is 1.
    items.SetID(QStringLiteral("zz;X3;x2"));
    EXPECT_EQ(items.ItemIndex, 1);
    EXPECT_EQ(items.Text, QString());
}

TEST(ComboEditItems, CheckedItemsJoinTheirCaptionsAndValues) {
    TComboEditItems items;
    items.PickMode = TComboEditPickMode::cepCheckMode;
    // In check mode the third field, otherwise the hint, holds the tick: "1" for checked and "0"
    // for not. Adding the items is enough to bring Text up to date.
    items.AddItem(QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"), 0, nullptr, true, {});
    items.AddItem(QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("0"), 0, nullptr, true, {});
    items.AddItem(QStringLiteral("C"), QStringLiteral("3"), QStringLiteral("1"), 0, nullptr, true, {});
    EXPECT_EQ(items.Text, QStringLiteral("A,C"));
    EXPECT_EQ(items.GetCheckedString(), QStringLiteral("A,C"));
    EXPECT_EQ(items.GetID(), QStringLiteral("1,3"));
}

TEST(ComboEditItems, SelectionByTextOrHiddenValueFallsBackToNone) {
    TComboEditItems items = comboItemsOf({"Mai|5", "März|3"});
    // Ignoring case has to cover the umlaut as well: "märz" finds "März".
    items.SelectRowOverString(QStringLiteral("märz"));
    EXPECT_EQ(items.ItemIndex, 1);
    items.SelectRowOverString(QStringLiteral("Juni"));
    EXPECT_EQ(items.ItemIndex, -1);
    // A text that is not in the list stays as the text with no item selected, whereas an unknown
    // hidden value further down clears it.
    EXPECT_EQ(items.Text, QStringLiteral("Juni"));
    items.ChangeItemIndexOverHiddenValue(QStringLiteral("5"));
    EXPECT_EQ(items.ItemIndex, 0);
    items.ChangeItemIndexOverHiddenValue(QStringLiteral("9"));
    EXPECT_EQ(items.ItemIndex, -1);
    EXPECT_EQ(items.Text, QString());
}

TEST(ComboEditItems, QuarterListsCarryTheirDatesAndReadBack) {
    // The hidden dates are written with the current format settings, so these are fixed for the
    // test.
    ScopedFormatSettings german(TFormatSettings::German());
    TComboEditItems items;
    items.FillQuartale(EncodeDate(2023, 2, 15), EncodeDate(2023, 12, 31), EncodeDate(2023, 8, 1));
    ASSERT_EQ(items.Items.size(), 4);
    EXPECT_EQ(items.Caption(0), QStringLiteral("2023-1"));
    // The first quarter carries the start of the range, 15 February, because that lies after 1
    // January. Later quarters carry their own first day.
    EXPECT_EQ(items.HiddenValue(0), QStringLiteral("15.02.2023"));
    EXPECT_EQ(items.Caption(3), QStringLiteral("2023-4"));
    EXPECT_EQ(items.HiddenValue(1), QStringLiteral("01.04.2023"));
    EXPECT_EQ(items.ItemIndex, 2);
    EXPECT_EQ(items.Text, QStringLiteral("2023-3"));
    // 1 August selects the third quarter, and reading it back gives that quarter's first day, not
    // the date passed in.
    EXPECT_EQ(items.Date_(), EncodeDate(2023, 7, 1));

    struct Case {
        const char* text;
        double quarter;
    };
    // Either order of year and quarter is read as long as a separator stands between them. A text
    // without one, or a quarter above 4, gives 0.
    for (const Case& c : {Case{"2023-4", EncodeDate(2023, 10, 1)}, Case{"4/2023", EncodeDate(2023, 10, 1)},
                          Case{"20234", 0}, Case{"2023-5", 0}}) {
        items.Text = QString::fromLatin1(c.text);
        EXPECT_EQ(items.Quartal(), c.quarter) << c.text;
    }
    items.FillQuartaleQ_YYYY(EncodeDate(2023, 2, 15), EncodeDate(2023, 5, 1), EncodeDate(2023, 4, 1), 7);
    EXPECT_EQ(items.Items.size(), 2);
    EXPECT_EQ(items.Caption(0), QStringLiteral("1-2023"));
    EXPECT_EQ(items.ImageIndex(0), 7);
    EXPECT_EQ(items.Text, QStringLiteral("2-2023"));
}

TEST(ComboEditItems, DayMonthYearAndWeekdayLists) {
    ScopedFormatSettings german(TFormatSettings::German());
    TComboEditItems items;
    // The added 0.5 is noon; only the day part decides which item is selected.
    items.FillDays(EncodeDate(2023, 3, 5), EncodeDate(2023, 3, 7), EncodeDate(2023, 3, 6) + 0.5);
    EXPECT_EQ(items.Items.size(), 3);
    EXPECT_EQ(items.Caption(0), QStringLiteral("05.03.2023"));
    EXPECT_EQ(items.Text, QStringLiteral("06.03.2023"));

    // The range counts each month it touches, so 15 January to 1 March gives three, and 20
    // February selects the middle one.
    items.FillMonths(EncodeDate(2023, 1, 15), EncodeDate(2023, 3, 1), EncodeDate(2023, 2, 20));
    EXPECT_EQ(items.Items.size(), 3);
    EXPECT_EQ(items.Caption(1), QStringLiteral("02-2023"));
    EXPECT_EQ(items.ItemIndex, 1);
    EXPECT_EQ(items.Month(), EncodeDate(2023, 2, 1));

    // Only 1 January at midnight selects a year, so today selects nothing.
    items.FillYears(EncodeDate(2020, 6, 1), EncodeDate(2023, 6, 1), EncodeDate(2022, 6, 1));
    EXPECT_EQ(items.Items.size(), 4);
    EXPECT_EQ(items.ItemIndex, -1);
    items.FillYears(EncodeDate(2020, 6, 1), EncodeDate(2023, 6, 1), EncodeDate(2022, 1, 1));
    EXPECT_EQ(items.Text, QStringLiteral("2022"));
    EXPECT_EQ(items.Year(), EncodeDate(2022, 1, 1));
    items.Text = QStringLiteral("kein Jahr");
    // A text that is no year throws, while Quartal returns 0 for a text it cannot read. Callers
    // have to handle the two differently.
    EXPECT_THROW(items.Year(), EConvertError);

    // Weekdays count from Monday as 1, so 3 is Mittwoch.
    items.FillWeekDays(3);
    EXPECT_EQ(items.Items.size(), 7);
    EXPECT_EQ(items.Text, QStringLiteral("Mittwoch"));
    EXPECT_EQ(items.WeekDay(), 3);
    // 0 stands for no weekday and must replace the earlier selection of 3.
    items.FillWeekDays(0);
    EXPECT_EQ(items.WeekDay(), 0);
}
