/*
 * Checks what the controls publish, how their list and picture properties copy, and which events a
 * write from code raises, all without simulated input. Two tables carry most of it: surface rows
 * go to test::ExpectSurface, and event rows build a control, hook its events to a log, write to it
 * and compare the log. The event test then repeats the write on a fresh control with its handlers
 * taken off by EventDetachScope. The plain tests between the tables cover what a single row cannot
 * express, such as reading order, sorting and list errors.
 */
#include "SurfaceCase.h"
#include "core/EventDetachScope.h"
#include "core/StringList.h"
#include "drawing/Bitmap.h"
#include "stream/PropManager.h"
#include "stream/TypeInfo.h"
#include "widgets/BitBtn.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/PaintBox.h"
#include "widgets/SpeedButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace korvanta;

namespace {

using test::make;
using test::TMake;
using test::SurfaceCase;

// Empty, since it just binds the row type to the suite; googletest makes one test from each row,
// named after the row's first field.
class StandardControlSurface : public ::testing::TestWithParam<SurfaceCase> {};

} // namespace

// A row names the property, its kind, its default, the text written and the text expected back,
// with null where it states no value. The last two differ where the control corrects a write:
// NumGlyphs takes 9 and gives 4, ItemIndex 5 on an empty combo stays -1, and Down on a speed
// button without a group stays 0.
TEST_P(StandardControlSurface, PublishesTheNameWithItsKindAndDefaultAndRoundTripsIt) {
    test::ExpectSurface(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Controls, StandardControlSurface, ::testing::Values(
    SurfaceCase{"EditText", make<TEdit>(), "Text", tkUString, "", "Müller", "Müller"},
    SurfaceCase{"EditWidth", make<TEdit>(), "Width", tkInteger, "121", "80", "80"},
    SurfaceCase{"EditAlign", make<TEdit>(), "Align", tkEnumeration, "0", "alTop", "1"},
    SurfaceCase{"EditAlignment", make<TEdit>(), "Alignment", tkEnumeration, "0", "taRightJustify", "1"},
    SurfaceCase{"EditAutoSelect", make<TEdit>(), "AutoSelect", tkEnumeration, "1", "False", "0"},
    SurfaceCase{"EditAutoSize", make<TEdit>(), "AutoSize", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"EditBorderStyle", make<TEdit>(), "BorderStyle", tkEnumeration, "1", "bsNone", "0"},
    SurfaceCase{"EditCharCase", make<TEdit>(), "CharCase", tkEnumeration, "0", "ecUpperCase", "1"},
    SurfaceCase{"EditCtl3D", make<TEdit>(), "Ctl3D", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"EditMaxLength", make<TEdit>(), "MaxLength", tkInteger, "0", "40", "40"},
    SurfaceCase{"EditPasswordChar", make<TEdit>(), "PasswordChar", tkWChar, nullptr, "*", "*"},
    SurfaceCase{"EditReadOnly", make<TEdit>(), "ReadOnly", tkEnumeration, "0", "True", "1"},
    SurfaceCase{"EditTabStop", make<TEdit>(), "TabStop", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"EditHideSelection", make<TEdit>(), "HideSelection", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"EditImeMode", make<TEdit>(), "ImeMode", tkEnumeration, "3", "imClose", "1"},
    SurfaceCase{"EditBiDiMode", make<TEdit>(), "BiDiMode", tkEnumeration, "0", "bdRightToLeft", "1"},
    SurfaceCase{"MemoLines", make<TMemo>(), "Lines", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"MemoScrollBars", make<TMemo>(), "ScrollBars", tkEnumeration, "0", "ssBoth", "3"},
    SurfaceCase{"MemoWantReturns", make<TMemo>(), "WantReturns", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"MemoWantTabs", make<TMemo>(), "WantTabs", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"MemoWordWrap", make<TMemo>(), "WordWrap", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"MemoMaxLength", make<TMemo>(), "MaxLength", tkInteger, "0", "2000000", "2000000"},
    SurfaceCase{"MemoHeight", make<TMemo>(), "Height", tkInteger, "89", "120", "120"},
    SurfaceCase{"CheckBoxChecked", make<TCheckBox>(), "Checked", tkEnumeration, "0", "Ja", "1"},
    SurfaceCase{"CheckBoxState", make<TCheckBox>(), "State", tkEnumeration, "0", "cbGrayed", "2"},
    SurfaceCase{"CheckBoxAllowGrayed", make<TCheckBox>(), "AllowGrayed", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"CheckBoxAlignment", make<TCheckBox>(), "Alignment", tkEnumeration, "1", "taLeftJustify", "0"},
    SurfaceCase{"CheckBoxCaption", make<TCheckBox>(), "Caption", tkUString, "", "Ärztin", "Ärztin"},
    SurfaceCase{"CheckBoxAction", make<TCheckBox>(), "Action", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"ButtonDefault", make<TButton>(), "Default", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ButtonCancel", make<TButton>(), "Cancel", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ButtonModalResult", make<TButton>(), "ModalResult", tkInteger, "0", "1", "1"},
    SurfaceCase{"ButtonWidth", make<TButton>(), "Width", tkInteger, "75", nullptr, nullptr},
    SurfaceCase{"BitBtnKind", make<TBitBtn>(), "Kind", tkEnumeration, "0", "bkOK", "1"},
    SurfaceCase{"BitBtnGlyph", make<TBitBtn>(), "Glyph", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"BitBtnNumGlyphs", make<TBitBtn>(), "NumGlyphs", tkInteger, "1", "9", "4"},
    SurfaceCase{"BitBtnLayout", make<TBitBtn>(), "Layout", tkEnumeration, "0", "blGlyphRight", "1"},
    SurfaceCase{"BitBtnMargin", make<TBitBtn>(), "Margin", tkInteger, "-1", "2", "2"},
    SurfaceCase{"BitBtnSpacing", make<TBitBtn>(), "Spacing", tkInteger, "4", "6", "6"},
    SurfaceCase{"BitBtnModalResult", make<TBitBtn>(), "ModalResult", tkInteger, "0", "2", "2"},
    SurfaceCase{"SpeedButtonDown", make<TSpeedButton>(), "Down", tkEnumeration, "0", "1", "0"},
    SurfaceCase{"SpeedButtonGroupIndex", make<TSpeedButton>(), "GroupIndex", tkInteger, "0", "3", "3"},
    SurfaceCase{"SpeedButtonAllowAllUp", make<TSpeedButton>(), "AllowAllUp", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"SpeedButtonFlat", make<TSpeedButton>(), "Flat", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"SpeedButtonGlyph", make<TSpeedButton>(), "Glyph", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"SpeedButtonSize", make<TSpeedButton>(), "Height", tkInteger, "22", nullptr, nullptr},
    SurfaceCase{"ListBoxItems", make<TListBox>(), "Items", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"ListBoxStyle", make<TListBox>(), "Style", tkEnumeration, "0", "lbOwnerDrawFixed", "1"},
    SurfaceCase{"ListBoxItemHeight", make<TListBox>(), "ItemHeight", tkInteger, "13", "20", "20"},
    SurfaceCase{"ListBoxMultiSelect", make<TListBox>(), "MultiSelect", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ListBoxExtendedSelect", make<TListBox>(), "ExtendedSelect", tkEnumeration, "1", "0", "0"},
    SurfaceCase{"ListBoxSorted", make<TListBox>(), "Sorted", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ListBoxColumns", make<TListBox>(), "Columns", tkInteger, "0", "2", "2"},
    SurfaceCase{"ComboBoxStyle", make<TComboBox>(), "Style", tkEnumeration, "0", "csDropDownList", "2"},
    SurfaceCase{"ComboBoxOwnerDrawVariable", make<TComboBox>(), "Style", tkEnumeration, "0", "csOwnerDrawVariable", "4"},
    SurfaceCase{"ComboBoxDropDownCount", make<TComboBox>(), "DropDownCount", tkInteger, "8", "12", "12"},
    SurfaceCase{"ComboBoxItemIndex", make<TComboBox>(), "ItemIndex", tkInteger, "-1", "5", "-1"},
    SurfaceCase{"ComboBoxText", make<TComboBox>(), "Text", tkUString, "", "frei", "frei"},
    SurfaceCase{"ComboBoxSorted", make<TComboBox>(), "Sorted", tkEnumeration, "0", "1", "1"},
    SurfaceCase{"ComboBoxItems", make<TComboBox>(), "Items", tkClass, nullptr, nullptr, nullptr},
    SurfaceCase{"PickerKind", make<TDateTimePicker>(), "Kind", tkEnumeration, "0", "dtkTime", "1"},
    SurfaceCase{"PickerDateFormat", make<TDateTimePicker>(), "DateFormat", tkEnumeration, "0", "dfLong", "1"},
    SurfaceCase{"PickerMinDate", make<TDateTimePicker>(), "MinDate", tkFloat, "0", "36526", "36526"},
    SurfaceCase{"PickerDate", make<TDateTimePicker>(), "Date", tkFloat, nullptr, "45000", "45000"},
    SurfaceCase{"PaintBoxWidth", make<TPaintBox>(), "Width", tkInteger, "105", "50", "50"},
    SurfaceCase{"PaintBoxColor", make<TPaintBox>(), "Color", tkInteger, "-16777201", "255", "255"},
    SurfaceCase{"LabelFocusControl", make<TLabel>(), "FocusControl", tkClass, "0", nullptr, nullptr},
    SurfaceCase{"LabelShowAccelChar", make<TLabel>(), "ShowAccelChar", tkEnumeration, "1", "0", "0"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(StandardControls, TheCustomEditPublishesTheBaseOnlyAndTheMacroTheEditsList) {
    // The base class must not publish Text or Align, so that a class derived from it can choose
    // what to offer. Width is already published at this level.
    EXPECT_EQ(FindPropInfo(&TCustomEdit::staticMetaObject, u"Text"), nullptr);
    EXPECT_EQ(FindPropInfo(&TCustomEdit::staticMetaObject, u"Align"), nullptr);
    EXPECT_NE(FindPropInfo(&TCustomEdit::staticMetaObject, u"Width"), nullptr);
    // A sample of the names that TEdit publishes on top of its base.
    for (const char16_t* name :
         {u"Text", u"Align", u"CharCase", u"PasswordChar", u"ParentCtl3D", u"OEMConvert"})
        EXPECT_NE(FindPropInfo(&TEdit::staticMetaObject, name), nullptr)
            << QString::fromUtf16(name).toStdString();
    // Public, not published.
    EXPECT_EQ(FindPropInfo(&TEdit::staticMetaObject, u"SelStart"), nullptr);
    // Passing false widens the search beyond the published properties, which is how the public
    // SelStart is found after the default search has missed it.
    EXPECT_NE(FindPropInfo(&TEdit::staticMetaObject, u"SelStart", false), nullptr);
}

// The reading order follows the parent's layout direction until the edit is given a mode of its
// own; the input method's modes reach Qt as its hints.
TEST(StandardControls, TheEditsReadingOrderFollowsItsParentUntilItHasAModeOfItsOwn) {
    using vcl::TBiDiMode;
    QWidget parent;
    // The edit is created on the heap because setParent() hands it to the parent, which deletes it
    // at the end of the test.
    auto* edit = new TEdit;
    edit->setParent(&parent);
    EXPECT_TRUE(edit->ParentBiDiMode());
    EXPECT_EQ(edit->BiDiMode(), TBiDiMode::bdLeftToRight);
    // Only the parent is written here; the edit's mode and its layout direction must both follow.
    parent.setLayoutDirection(Qt::RightToLeft);
    EXPECT_EQ(edit->BiDiMode(), TBiDiMode::bdRightToLeft);
    EXPECT_EQ(edit->layoutDirection(), Qt::RightToLeft);

    // A left alignment is set explicitly so that the loop below can tell whether it is still left,
    // and whether it is absolute, in each mode.
    edit->SetAlignment(vcl::TAlignment::taLeftJustify);
    // The parent still reads right to left at this point, so a left-to-right layout proves that
    // the edit has stopped following it. Writing a mode is what turns ParentBiDiMode off.
    edit->SetBiDiMode(TBiDiMode::bdLeftToRight);
    EXPECT_FALSE(edit->ParentBiDiMode());
    EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
    // In a right-to-left layout Qt mirrors AlignLeft to the right edge unless AlignAbsolute is set
    // as well. KeepsAlignment therefore expects that flag for the two modes that change the
    // reading order but leave the text on its side.
    struct Case {
        TBiDiMode Mode;
        bool KeepsAlignment;
    } cases[] = {{TBiDiMode::bdRightToLeft, false},
                 {TBiDiMode::bdRightToLeftNoAlign, true},
                 {TBiDiMode::bdRightToLeftReadingOnly, true}};
    for (const Case& c : cases) {
        // Adds the mode's number to a failure message, as the checks are the same lines for all
        // three cases.
        SCOPED_TRACE(int(c.Mode));
        edit->SetBiDiMode(c.Mode);
        EXPECT_EQ(edit->BiDiMode(), c.Mode);
        EXPECT_EQ(edit->layoutDirection(), Qt::RightToLeft);
        EXPECT_EQ(edit->alignment().testFlag(Qt::AlignAbsolute), c.KeepsAlignment);
        // The stored side stays left in all three modes; the flag alone decides whether Qt mirrors
        // it.
        EXPECT_TRUE(edit->alignment().testFlag(Qt::AlignLeft));
    }
    // Following the parent again must also drop the absolute flag that the last mode of the loop
    // had set, not just the layout direction.
    edit->SetParentBiDiMode(true);
    parent.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(edit->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(edit->BiDiMode(), TBiDiMode::bdLeftToRight);
    EXPECT_FALSE(edit->alignment().testFlag(Qt::AlignAbsolute));

    using vcl::TImeMode;
    // This mode switches the input method off for the widget, and the next one has to switch it on
    // again.
    edit->SetImeMode(TImeMode::imDisable);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    edit->SetImeMode(TImeMode::imAlpha);
    EXPECT_TRUE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_TRUE(edit->inputMethodHints().testFlag(Qt::ImhLatinOnly));
    edit->SetImeMode(TImeMode::imClose);
    // The mask leaves out all other hints the edit may carry. After imAlpha the Latin-only hint
    // must be gone, with just the preference left.
    EXPECT_EQ(edit->inputMethodHints() & (Qt::ImhLatinOnly | Qt::ImhPreferLatin), Qt::ImhPreferLatin);
    edit->SetImeMode(TImeMode::imHira);
    // Neither Latin hint may be left over from the mode before, or it would work against typing
    // Hiragana.
    EXPECT_EQ(edit->inputMethodHints() & (Qt::ImhLatinOnly | Qt::ImhPreferLatin), Qt::ImhNone);
}

TEST(StandardControls, ListPropertiesAreSetByAssigningAndKeepTheirOwnObject) {
    TStringList source;
    // One entry has an attached value and the other has none, so the copies below can be checked
    // for both text and value.
    source.AddObject(QStringLiteral("Praxis"), QStringLiteral("1"));
    source.Add(QStringLiteral("Klinik"));

    TListBox list;
    // Fetched before the assignment so that the test can see whether the list swaps its object or
    // fills the one it has.
    TStrings* items = list.Items();
    // Goes through the meta-object instead of the setter. The template argument makes the variant
    // hold a TStrings pointer; without it the type would be deduced as a pointer to TStringList.
    ASSERT_TRUE(list.setProperty("Items", QVariant::fromValue<TStrings*>(&source)));
    // The same object is kept and just its content replaced, so a pointer taken earlier stays
    // usable.
    EXPECT_EQ(list.Items(), items);
    EXPECT_EQ(items->ToStringList(), source.ToStringList());
    EXPECT_EQ(items->Objects(0).toString(), "1");
    // By value: the source may go.
    source.Clear();
    EXPECT_EQ(items->Count(), 2);

    TComboBox combo;
    // Copies from one control's list to another's, with the attached values. The widget's own
    // count() must agree with the list.
    combo.SetItems(items);
    EXPECT_EQ(combo.Items()->ToStringList(), (QStringList{"Praxis", "Klinik"}));
    EXPECT_EQ(combo.Items()->Objects(0).toString(), "1");
    EXPECT_EQ(combo.count(), 2);

    TMemo memo;
    memo.SetLines(items);
    // The two texts differ at the end: the memo's text has a break between the lines only, while
    // the text of its lines ends each line with one, also the last.
    EXPECT_EQ(memo.Text(), "Praxis\r\nKlinik");
    EXPECT_EQ(memo.Lines()->Text(), "Praxis\r\nKlinik\r\n");
    // A memo's lines take no attached values.
    EXPECT_FALSE(memo.Lines()->Objects(0).isValid());

    TBitBtn button;
    TBitmap glyph;
    // Wide enough for two pictures of 16 by 16 side by side, which the glyph count below relies
    // on.
    glyph.SetSize(32, 16);
    // As with the lists, the button keeps its own bitmap and copies the picture into it.
    TBitmap* own = button.Glyph();
    button.SetGlyph(&glyph);
    EXPECT_EQ(button.Glyph(), own);
    EXPECT_EQ(own->Width(), 32);
    // With two pictures in the bitmap, each is 32 / 2 = 16 pixels wide, and that is the size the
    // icon reports.
    button.SetNumGlyphs(2);
    EXPECT_EQ(button.icon().availableSizes().value(0), QSize(16, 16));
}

// Each kind gives its caption, result, default or cancel role and its picture from the resources.
TEST(StandardControls, BitBtnKindsGiveCaptionResultRoleAndPicture) {
    using K = vcl::TBitBtnKind;
    // The captions are UTF-8 bytes because one of them has an umlaut, so they are decoded with
    // fromUtf8() below. OK and Yes are the default kinds, Cancel and No the cancel kinds; Abort
    // shares its caption with Cancel but has result 3 and no role.
    const struct {
        K Kind;
        const char* Caption;
        int ModalResult;
        bool Default;
        bool Cancel;
    } rows[] = {{K::bkOK, "OK", 1, true, false},           {K::bkCancel, "Abbrechen", 2, false, true},
                {K::bkHelp, "&Hilfe", 0, false, false},     {K::bkYes, "&Ja", 6, true, false},
                {K::bkNo, "&Nein", 7, false, true},         {K::bkClose, "&Schließen", 0, false, false},
                {K::bkAbort, "Abbrechen", 3, false, false}, {K::bkRetry, "&Wiederholen", 4, false, false},
                {K::bkIgnore, "&Ignorieren", 5, false, false}, {K::bkAll, "&Alle", 12, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Caption);
        // A new button for each row, so that no caption, result or role can be left over from the
        // row before.
        TBitBtn button;
        button.SetKind(row.Kind);
        EXPECT_EQ(button.Text(), QString::fromUtf8(row.Caption));
        EXPECT_EQ(button.ModalResult(), row.ModalResult);
        EXPECT_EQ(button.Default(), row.Default);
        EXPECT_EQ(button.Cancel(), row.Cancel);
        EXPECT_EQ(button.Glyph()->Width(), 16);
        // The corner pixel belongs to the background, which must come out fully transparent.
        EXPECT_EQ(qAlpha(button.Glyph()->TransparentImage().pixel(0, 0)), 0) << "fuchsia is left out";
        EXPECT_FALSE(button.icon().isNull());
    }
    // The custom kind brings nothing of its own: a caption set before it stays, and no picture is
    // loaded.
    TBitBtn custom;
    custom.SetText(QStringLiteral("Eigen"));
    custom.SetKind(K::bkCustom);
    EXPECT_EQ(custom.Text(), QStringLiteral("Eigen"));
    EXPECT_TRUE(custom.Glyph()->Empty());
}

TEST(StandardControls, ControlListsAddWhereTheControlSortsAndRaiseListErrors) {
    TComboBox combo;
    combo.SetSorted(true);
    combo.Items()->Add(QStringLiteral("c"));
    combo.Items()->Add(QStringLiteral("A"));
    // The index returned is the place after sorting: "B" goes between "A" and "c", so it is 1 and
    // not 2 as it would be at the end.
    EXPECT_EQ(combo.Items()->AddObject(QStringLiteral("B"), QStringLiteral("b")), 1);
    EXPECT_EQ(combo.Items()->ToStringList(), (QStringList{"A", "B", "c"}));
    // The attached value must have moved with its item to the sorted place.
    EXPECT_EQ(combo.itemData(1).toString(), "b");
    // The search ignores case, so "C" finds the "c" at index 2.
    EXPECT_EQ(combo.Items()->IndexOf(QStringLiteral("C")), 2);
    // New items pick none and leave a typed text as it is.
    TComboBox typed;
    typed.SetText(QStringLiteral("frei"));
    typed.Items()->Add(QStringLiteral("Praxis"));
    EXPECT_EQ(typed.ItemIndex(), -1);
    EXPECT_EQ(typed.Text(), "frei");
    EXPECT_EQ(combo.ItemIndex(), -1);

    TListBox list;
    list.Items()->SetText(QStringLiteral("z\r\ny\r\nx"));
    // Three items have the indexes 0 to 2, and inserting at 3 would mean the end. So 4 is out of
    // range for Insert, and 3 for Selected.
    EXPECT_THROW(list.Items()->Insert(4, QStringLiteral("w")), EListError);
    EXPECT_THROW(list.Selected(3), EListError);
    // Turning sorting on also orders the items that are already there.
    list.SetSorted(true);
    EXPECT_EQ(list.Items()->ToStringList(), (QStringList{"x", "y", "z"}));
    // An explicit move is not sorted back: "x" leaves the front and lands at index 2, although
    // Sorted is still on.
    list.Items()->Move(0, 2);
    EXPECT_EQ(list.Items()->ToStringList(), (QStringList{"y", "z", "x"}));

    TMemo memo;
    memo.Lines()->Add(QStringLiteral("eins"));
    // Inserting at 0 pushes the line already there down. toPlainText() separates lines with a
    // plain line feed, unlike Text(), which uses carriage return and line feed.
    memo.Lines()->Insert(0, QStringLiteral("null"));
    EXPECT_EQ(memo.toPlainText(), "null\neins");
    // Two lines have the indexes 0 and 1, so 2 raises the list error.
    EXPECT_THROW(memo.Lines()->Delete(2), EListError);
    memo.SetText(QStringLiteral("a\r\nb\r\n"));
    // The closing break ends the second line and does not start a third, yet Text() still gives it
    // back.
    EXPECT_EQ(memo.Lines()->Count(), 2);
    EXPECT_EQ(memo.Text(), "a\r\nb\r\n");
}

namespace {

// What code writes to a control, and which of its events that raises.
struct EventCase {
    // The name becomes the test's name, and make builds a new control at each call, which the test
    // needs twice. The expected text lists the event names in order with a space between them, and
    // is empty when the write must stay silent, as when the value does not change.
    const char* name;
    TMake make;
    std::function<void(QObject&)> write;
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// EventCase. A failure then shows the row's name instead of its raw bytes.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.name;
}

// The control's events that code can raise, each logging its name.
std::vector<TNotifyEvent*> loggedEvents(QObject& Control, QStringList& Log) {
    // Holds the addresses of the control's own event members, so neither these nor the returned
    // pointers may be used after the control is gone.
    std::vector<std::pair<TNotifyEvent*, QString>> events;
    // OnClick is hooked for every control. The casts below add the events of the particular class
    // and give null for the others.
    events.emplace_back(&AsControl(&Control)->OnClick, QStringLiteral("OnClick"));
    if (auto* edit = qobject_cast<TCustomEdit*>(&Control))
        events.emplace_back(&edit->OnChange, QStringLiteral("OnChange"));
    if (auto* memo = qobject_cast<TMemo*>(&Control))
        events.emplace_back(&memo->OnChange, QStringLiteral("OnChange"));
    // A combo has two further events, so a write that raised the wrong one would show up by name.
    if (auto* combo = qobject_cast<TComboBox*>(&Control)) {
        events.emplace_back(&combo->OnChange, QStringLiteral("OnChange"));
        events.emplace_back(&combo->OnSelect, QStringLiteral("OnSelect"));
    }
    if (auto* picker = qobject_cast<TDateTimePicker*>(&Control))
        events.emplace_back(&picker->OnChange, QStringLiteral("OnChange"));
    std::vector<TNotifyEvent*> result;
    // The name is captured by copy because this list ends with the function. The log is captured
    // by reference and must exist for as long as the handlers can run.
    for (auto& [event, name] : events) {
        *event = [&Log, name](QObject*) { Log << name; };
        result.push_back(event);
    }
    return result;
}

// Lets a row write its lambda against the concrete control while the table keeps one function
// type. The cast is not checked, so T must be the class that the row's make builds. T cannot be
// deduced from a lambda, which is why the rows spell it out.
template <class T> std::function<void(QObject&)> on(std::function<void(T&)> Write) {
    return [Write](QObject& Control) { Write(static_cast<T&>(Control)); };
}

class StandardControlEvents : public ::testing::TestWithParam<EventCase> {};

} // namespace

// The rows pin down differences between controls: setting a check box raises OnClick and setting
// an edit's text raises OnChange, while picking an item in a list or combo, or pressing a speed
// button from code, raises nothing.
TEST_P(StandardControlEvents, CodeRaisesTheClassLibrarysEventsAndNoneWhenDetached) {
    const EventCase& c = GetParam();
    const std::unique_ptr<QObject> control = c.make();
    QStringList log;
    // Hooked before the write, because the handlers cannot record what was raised earlier.
    std::vector<TNotifyEvent*> events = loggedEvents(*control, log);
    c.write(*control);
    // Joining the names compares order and number at once: an event raised twice would read
    // "OnChange OnChange" and fail.
    EXPECT_EQ(log.join(QLatin1Char(' ')), QString::fromLatin1(c.expected));

    // The same write again, silenced: every event taken off while a fresh control is written.
    const std::unique_ptr<QObject> silent = c.make();
    // The log starts empty for the second control, and the handlers are set again, so silence
    // below can only come from the scopes.
    log.clear();
    events = loggedEvents(*silent, log);
    {
        // One scope for each event, held by pointer so that the vector can grow without moving a
        // scope. They end with this block, after the write.
        std::vector<std::unique_ptr<EventDetachScope<TNotifyEvent>>> scopes;
        for (TNotifyEvent* event : events)
            scopes.push_back(std::make_unique<EventDetachScope<TNotifyEvent>>(*event));
        c.write(*silent);
    }
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char(' ')).toStdString();
    // The handlers are back, also when the silent write ends in an exception.
    try {
        // The throw leaves the block while the scopes are alive, so their destructors have to
        // restore the handlers during unwinding.
        std::vector<std::unique_ptr<EventDetachScope<TNotifyEvent>>> scopes;
        for (TNotifyEvent* event : events)
            scopes.push_back(std::make_unique<EventDetachScope<TNotifyEvent>>(*event));
        throw std::runtime_error("silent write failed");
    } catch (const std::runtime_error&) {
    }
    // This covers both blocks: had the first one lost a handler, the second would have found an
    // empty event and could only have put that back.
    for (TNotifyEvent* event : events)
        EXPECT_TRUE(bool(*event));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Writes, StandardControlEvents, ::testing::Values(
    EventCase{"EditText", make<TEdit>(), on<TEdit>([](TEdit& e) { e.SetText(QStringLiteral("a")); }), "OnChange"},
    EventCase{"EditSameText", make<TEdit>(), on<TEdit>([](TEdit& e) { e.SetText(QString()); }), ""},
    EventCase{"MemoText", make<TMemo>(), on<TMemo>([](TMemo& m) { m.SetText(QStringLiteral("a\r\nb")); }), "OnChange"},
    EventCase{"MemoLinesAdd", make<TMemo>(), on<TMemo>([](TMemo& m) { m.Lines()->Add(QStringLiteral("a")); }), "OnChange"},
    EventCase{"CheckBoxChecked", make<TCheckBox>(), on<TCheckBox>([](TCheckBox& b) { b.SetChecked(true); }), "OnClick"},
    EventCase{"CheckBoxState", make<TCheckBox>(), on<TCheckBox>([](TCheckBox& b) { b.SetState(vcl::TCheckBoxState::cbGrayed); }), "OnClick"},
    EventCase{"CheckBoxUnchanged", make<TCheckBox>(), on<TCheckBox>([](TCheckBox& b) { b.SetChecked(false); }), ""},
    EventCase{"ListBoxItemIndex", make<TListBox>(), on<TListBox>([](TListBox& l) { l.Items()->SetText(QStringLiteral("a\nb")); l.SetItemIndex(1); }), ""},
    EventCase{"ComboBoxItemIndex", make<TComboBox>(), on<TComboBox>([](TComboBox& c) { c.Items()->SetText(QStringLiteral("a\nb")); c.SetItemIndex(1); }), ""},
    EventCase{"ComboBoxText", make<TComboBox>(), on<TComboBox>([](TComboBox& c) { c.SetText(QStringLiteral("x")); }), ""},
    EventCase{"PickerDate", make<TDateTimePicker>(), on<TDateTimePicker>([](TDateTimePicker& p) { p.SetDate(36526); }), "OnChange"},
    EventCase{"PickerSameDate", make<TDateTimePicker>(), on<TDateTimePicker>([](TDateTimePicker& p) { p.SetDate(p.Date()); }), ""},
    EventCase{"SpeedButtonDown", make<TSpeedButton>(), on<TSpeedButton>([](TSpeedButton& b) { b.SetGroupIndex(1); b.SetDown(true); }), ""}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on
