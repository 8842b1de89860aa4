// The bindings of the input holders to their controls: every exchanged property written into the
// control, changed there and read back, the kept ones untouched, the value texts.
#include "holders/InputHolderBindings.h"
#include "ScriptTestSupport.h"
#include "controls/SpinEditEx.h"
#include "holders/UserButtonObj.h"
#include "holders/UserCheckBoxObj.h"
#include "holders/UserCurObj.h"
#include "holders/UserDateObj.h"
#include "holders/UserEditObj.h"
#include "holders/UserEditObjBinding.h"
#include "holders/UserLabelObj.h"
#include "holders/UserMemoObj.h"
#include "holders/UserSpinObj.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/MemoEx.h"

#include "core/Action.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"
#include "text/DateUtils.h"

#include "forms/CustomForm.h"
#include "text/FormatSettings.h"
#include "widgets/CustomEdit.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// Registers the bindings before each test and clears them afterwards, so that holders find their
// controls here and other tests do not meet these entries in the shared registry.
class InputHolderBindings : public test::TScriptTest {
protected:
    // The base goes first, and the registration follows once the script test environment stands;
    // TearDown runs the same steps in reverse.
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterInputHolderBindings();
    }
    void TearDown() override {
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    // The holder's control after CreateControl and CopySelfToControl, through the registered binding.
    template <class TControl> TControl* show(TUserBaseObj& Holder) {
        // The form is both owner and parent of the control. A holder that makes another class than
        // TControl gives null here; nothing is copied then, and the caller has to test the result
        // before using it.
        auto* control = qobject_cast<TControl*>(Holder.CreateControl(&form, &form));
        if (control)
            Holder.CopySelfToControl();
        return control;
    }

    // The date and number texts expected below, such as "15.03.2024" and "1.234,50 €", depend on
    // these settings. Declared before the form, they are in force before it is made and until it
    // is gone.
    ScopedFormatSettings german{TFormatSettings::German()};
    // Lives until the fixture is destroyed, which is after TearDown and after the holders, as
    // these are locals of the tests. The controls the form owns therefore do not vanish under a
    // holder still in use.
    TForm form;
};

// A property changed on the control (ControlName) and what the holder reads back (HolderName).
struct TInputBindingsCase {
    // Both names are looked up through the Qt property system, one on the control and one on the
    // holder, so they have to be declared properties.
    const char* ControlName;
    // Takes the type the control's setter expects. Enumerations are therefore wrapped with
    // QVariant::fromValue, while texts, numbers and Booleans convert by themselves.
    QVariant Written;
    const char* HolderName;
};

// Writes every case into Control, copies the control back (without change notification) and
// compares each holder property with what was written.
void inputBindingsReadBack(TUserBaseObj& Holder, QObject& Control,
                           std::initializer_list<TInputBindingsCase> Cases) {
    // Brings the holder in step with the control before anything is counted, so that a
    // notification from this first copy is not taken for one caused by the cases.
    Holder.CopyControlToSelf();
    int notified = 0;
    // The cast selects the notification hook of TStreamableClass; several holders also store an
    // event program under the name OnChange.
    static_cast<TStreamableClass&>(Holder).OnChange = [&](QObject*) { ++notified; };
    // setProperty answers false for an undeclared name or a value that cannot be converted, so a
    // misspelt case stops here and does not pass unnoticed. The cases are written in the given
    // order and copied back together afterwards, so a later one may override a side effect of an
    // earlier one.
    for (const auto& c : Cases)
        ASSERT_TRUE(Control.setProperty(c.ControlName, c.Written)) << c.ControlName;
    Holder.CopyControlToSelf();
    // The hook refers to the local counter by reference and has to go before this function
    // returns, because the holder lives on in the caller.
    static_cast<TStreamableClass&>(Holder).OnChange = nullptr;
    EXPECT_EQ(notified, 0);
    // The type the holder returns decides the comparison. AnsiString is turned into QString to
    // meet the written text, a double is compared with a small rounding tolerance, and all the
    // rest goes through int: true is compared as 1, an enumeration as its number. An integer
    // written for a double property, such as 5 for Increment, is compared as 5.0.
    for (const auto& c : Cases) {
        const QVariant read = Holder.property(c.HolderName);
        if (read.metaType() == QMetaType::fromType<AnsiString>())
            EXPECT_EQ(read.value<AnsiString>().toQString(), c.Written.toString()) << c.HolderName;
        else if (read.metaType() == QMetaType::fromType<double>())
            EXPECT_DOUBLE_EQ(read.toDouble(), c.Written.toDouble()) << c.HolderName;
        else
            EXPECT_EQ(read.toInt(), c.Written.toInt()) << c.HolderName;
    }
}

} // namespace

// Calls the binding object directly and not through the holder, so making, linking and the two
// copies can be checked one after the other.
TEST_F(InputHolderBindings, EditExchangesEveryPropertyBothWays) {
    // Three edits are placed on the form first, so the tested one is the fourth and can hold
    // position 3, the TabOrder given to the holder below.
    for (int i = 0; i < 3; ++i)
        (new TEdit(&form))->SetParent(&form);
    TUserEditObj holder;
    TUserEditObjBinding binding;
    // The form is passed where the edit is expected: a control of another class gives an empty
    // text and not a failed cast.
    EXPECT_EQ(binding.GetValue(holder, form), AnsiString(""));
    holder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    holder.SetText("Anamnese");
    holder.SetMaxLength(40);
    holder.SetOnlyNumbers(true);
    holder.SetDescription("Feld");
    holder.SetTabOrder(3);
    holder.SetReadOnly(true);
    holder.SetPasswordChar(u'*');
    QObject* control = binding.CreateControl(holder, &form, &form);
    // The binding only returns the control; called directly like this, the link from the holder to
    // it is set by hand. The opposite link, Referenz, is already there when CreateControl returns.
    holder.SetControl(control);
    auto* edit = qobject_cast<TEditEx*>(control);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Referenz(), &holder);
    EXPECT_EQ(edit->Parent(), &form);
    EXPECT_FALSE(edit->ParentColor());
    EXPECT_TRUE(edit->ShowHint());

    int changes = 0;
    // Attached before the copy, so that a text or another value written into the edit would be
    // counted if it raised the event.
    edit->OnChange = [&](QObject*) { ++changes; };
    binding.CopySelfToControl(holder, *edit);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(edit->Text(), QStringLiteral("Anamnese"));
    EXPECT_EQ(edit->MaxLength(), 40);
    EXPECT_TRUE(edit->OnlyNumbers());
    EXPECT_EQ(edit->Description(), QStringLiteral("Feld"));
    EXPECT_EQ(edit->TabOrder(), 3);
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_EQ(edit->PasswordChar(), QChar(u'*'));
    // Border3D (off in the holder) came before BorderStyle: the single border stays.
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);

    // The common copy may take the font back through the holder's setters once.
    binding.CopyControlToSelf(holder, *edit);
    // Counts from here on only: all values changed below have to reach the holder without a single
    // notification.
    int notified = 0;
    static_cast<TStreamableClass&>(holder).OnChange = [&](QObject*) { ++notified; };
    // Wherever the first half set a value, the one written here differs from it, for example 12
    // after 40 for MaxLength and false after true for OnlyNumbers, so a property that is not
    // copied back keeps the old value and fails.
    const struct {
        const char* Name;
        QVariant Written;
    } cases[] = {
        {"Text", QStringLiteral("Befund")},
        {"MaxLength", 12},
        {"AutoSelect", true},
        {"Border3D", true},
        {"DecimalPlaces", 4},
        {"Transparent", true},
        {"OnlyNumbers", false},
        {"WantPrint", false},
        {"WantHistories", true},
        {"ReadOnly", false},
        {"Description", QStringLiteral("Neu")},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(edit->setProperty(c.Name, c.Written)) << c.Name;
    // Alignment, colour and drag mode are changed through the typed setters and travel back in the
    // same copy as the named cases.
    edit->SetAlignment(vcl::TAlignment::taCenter);
    edit->SetColor(0x00FFFF);
    edit->SetDragMode(vcl::TDragMode::dmAutomatic);
    binding.CopyControlToSelf(holder, *edit);
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(holder.Text(), AnsiString("Befund"));
    EXPECT_EQ(holder.MaxLength(), 12);
    EXPECT_TRUE(holder.AutoSelect());
    EXPECT_TRUE(holder.Border3D());
    EXPECT_EQ(holder.DecimalPlaces(), 4);
    EXPECT_TRUE(holder.Transparent());
    EXPECT_FALSE(holder.OnlyNumbers());
    EXPECT_FALSE(holder.WantPrint());
    EXPECT_TRUE(holder.WantHistories());
    EXPECT_FALSE(holder.ReadOnly());
    EXPECT_EQ(holder.Description(), AnsiString("Neu"));
    EXPECT_EQ(holder.Alignment(), vcl::TAlignment::taCenter);
    EXPECT_EQ(holder.Color(), 0x00FFFF);
    EXPECT_EQ(holder.DragMode(), vcl::TDragMode::dmAutomatic);
    // Given the real edit, GetValue answers its text, in contrast to the form at the start of the
    // test.
    EXPECT_EQ(binding.GetValue(holder, *edit), AnsiString("Befund"));
}

// The holder asks for 40 by 13 and a caption much longer than that, with AutoSize left at its
// default, which is on. Copied over, the label has to show the full caption and still have
// AutoSize set.
TEST_F(InputHolderBindings, LabelWritesAutoSizeFirstAndSizeAfterTheCaption) {
    TUserLabelObj holder;
    holder.SetWidth(40);
    holder.SetHeight(13);
    holder.SetCaption("Ein langer Titel des Feldes");
    holder.SetFontColor(0x0000FF);
    holder.SetMouseAnimated(true);
    holder.SetFocusControl("Edit1");
    auto* label = show<TLabelEx>(holder);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Referenz(), &holder);
    EXPECT_EQ(label->Text(), QStringLiteral("Ein langer Titel des Feldes"));
    EXPECT_TRUE(label->AutoSize());
    // The colour is asked twice, as the label's own property and on its font object, since both
    // have to agree after the copy.
    EXPECT_EQ(label->FontColor(), 0x0000FF);
    EXPECT_EQ(label->Font()->Color(), 0x0000FF);
    EXPECT_TRUE(label->MouseAnimated());
    // Copying does not resolve the name: the label has no focus control until LinkFocusControl is
    // called, and the name stays in the holder alone.
    EXPECT_EQ(label->FocusControl(), nullptr);
    inputBindingsReadBack(holder, *label,
                          {{"Caption", QStringLiteral("Befund"), "Caption"},
                           {"AutoSize", false, "AutoSize"},
                           {"Transparent", false, "Transparent"},
                           {"Alignment", QVariant::fromValue(vcl::TAlignment::taCenter), "Alignment"},
                           {"WordWrap", true, "WordWrap"},
                           {"MouseAnimated", false, "MouseAnimated"},
                           {"Layout", QVariant::fromValue(vcl::TTextLayout::tlCenter), "Layout"},
                           {"ShowAccelChar", false, "ShowAccelChar"},
                           {"Description", QStringLiteral("Titel"), "Description"},
                           {"WantPrint", false, "WantPrint"}});
    EXPECT_EQ(holder.FocusControl(), AnsiString("Edit1")) << "a label without focus control keeps the name";
    // This copy is made outside inputBindingsReadBack, so it is not subject to the rule that
    // nothing may be notified; only the colour that arrives counts.
    label->SetFontColor(0x00FF00);
    holder.CopyControlToSelf();
    EXPECT_EQ(holder.FontColor(), 0x00FF00);
    EXPECT_EQ(holder.GetValue(), AnsiString("Befund"));
}

// The window links the focus control by name once all controls exist; a name of no windowed
// control is forgotten.
TEST_F(InputHolderBindings, LabelLinksItsFocusControlByName) {
    // The two targets differ in one respect: the edit is a windowed control and can take the
    // focus, the label is not. That separates "not found" from "found but unsuitable" in the cases
    // below.
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetName(QStringLiteral("Edit1"));
    auto* other = new TLabel(&form);
    other->SetParent(&form);
    other->SetName(QStringLiteral("Label9"));
    // "edit1" finds the control named "Edit1", so the search ignores case, and the holder keeps
    // its own spelling. "Label9" exists but is not windowed and "Fehlt" does not exist; both leave
    // the link null and empty the stored name.
    const struct {
        const char* Name;
        QObject* Linked;
        const char* Kept;
    } cases[] = {{"edit1", edit, "edit1"}, {"Label9", nullptr, ""}, {"Fehlt", nullptr, ""}};
    for (const auto& c : cases) {
        TUserLabelObj holder;
        holder.SetFocusControl(c.Name);
        auto* label = show<TLabelEx>(holder);
        holder.SetControl(label);
        // Runs after the label has been made and filled, and gets the form as the place to search
        // for the name.
        TUserLabelObjBinding::LinkFocusControl(holder, &form);
        EXPECT_EQ(label->FocusControl(), c.Linked) << c.Name;
        EXPECT_EQ(holder.FocusControl(), AnsiString(c.Kept)) << c.Name;
    }
}

// The single border has to survive the copy although Ctl3D is off in the holder. The text with its
// line break must arrive as two lines and not as one line with control characters.
TEST_F(InputHolderBindings, MemoExchangesEveryPropertyBothWays) {
    TUserMemoObj holder;
    holder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    holder.SetText("Zeile 1\r\nZeile 2");
    holder.SetWordWrap(true);
    auto* memo = show<TMemoEx>(holder);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->BorderStyle(), vcl::TBorderStyle::bsSingle);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    EXPECT_TRUE(memo->WordWrap());
    // BorderStyle is written after Ctl3D, so bsNone is the last word on the border whatever Ctl3D
    // does to it.
    inputBindingsReadBack(holder, *memo,
                          {{"Text", QStringLiteral("Neu"), "Text"},
                           {"Alignment", QVariant::fromValue(vcl::TAlignment::taRightJustify), "Alignment"},
                           {"MaxLength", 300, "MaxLength"},
                           {"Ctl3D", true, "Ctl3D"},
                           {"BorderStyle", QVariant::fromValue(vcl::TBorderStyle::bsNone), "BorderStyle"},
                           {"Transparent", true, "Transparent"},
                           {"HideSelection", true, "HideSelection"},
                           {"WantReturns", true, "WantReturns"},
                           {"WantTabs", true, "WantTabs"},
                           {"WordWrap", false, "WordWrap"},
                           {"ScrollBars", QVariant::fromValue(vcl::TScrollStyle::ssVertical), "ScrollBars"},
                           {"ReadOnly", true, "ReadOnly"}});
    EXPECT_EQ(holder.GetValue(), AnsiString("Neu"));
}

// Uses a date inside the limits of one year, and a second one inside the same year for the way
// back, so neither is in conflict with the limits.
TEST_F(InputHolderBindings, DateTakesItsLimitsBeforeTheDateAndRaisesNoOnChange) {
    TUserDateObj holder;
    double min = 0;
    double max = 0;
    double day = 0;
    // The texts are read with the German settings of the fixture, day before month. ASSERT is used
    // because a failed conversion would leave 0 and make the later comparisons meaningless.
    ASSERT_TRUE(TryStrToDate(QStringLiteral("01.01.2024"), min));
    ASSERT_TRUE(TryStrToDate(QStringLiteral("31.12.2024"), max));
    ASSERT_TRUE(TryStrToDate(QStringLiteral("15.03.2024"), day));
    holder.SetMinDate(min);
    holder.SetMaxDate(max);
    holder.SetDate(day);
    // Made without show(), because the handler has to be attached between making the control and
    // filling it; otherwise an event raised by the copy would be missed.
    auto* control = qobject_cast<TDateTimePickerEx*>(holder.CreateControl(&form, &form));
    ASSERT_NE(control, nullptr);
    int changes = 0;
    control->OnChange = [&](QObject*) { ++changes; };
    holder.CopySelfToControl();
    EXPECT_EQ(changes, 0);
    EXPECT_DOUBLE_EQ(control->Date(), day);
    EXPECT_EQ(holder.GetValue(), AnsiString("15.03.2024"));
    double later = 0;
    ASSERT_TRUE(TryStrToDate(QStringLiteral("02.04.2024"), later));
    inputBindingsReadBack(holder, *control, {{"Date", later, "Date"}, {"Color", 0x00FFFF, "Color"}});
}

// The limits go in without clamping; Increment comes back from the control, Alignment is kept.
TEST_F(InputHolderBindings, SpinTakesLimitsUnclampedAndIncrementFromTheControl) {
    // The value 7 lies below the minimum of 10 on purpose of the check: both have to arrive as
    // they are, and GetValue answers "7", not "10".
    TUserSpinObj holder;
    holder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    holder.SetValue(7);
    holder.SetMinValue(10);
    holder.SetMaxValue(20);
    holder.SetIncrement(2.5);
    holder.SetAlignment(vcl::TAlignment::taCenter);
    auto* spin = qobject_cast<TSpinEditEx*>(holder.CreateControl(&form, &form));
    ASSERT_NE(spin, nullptr);
    // Asked before CopySelfToControl, so the border has to be set by CreateControl already.
    EXPECT_EQ(spin->BorderStyle(), vcl::TBorderStyle::bsSingle);
    int changes = 0;
    spin->OnChange = [&](QObject*) { ++changes; };
    holder.CopySelfToControl();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(spin->Value(), 7);
    EXPECT_EQ(spin->MinValue(), 10);
    EXPECT_EQ(spin->MaxValue(), 20);
    EXPECT_EQ(holder.GetValue(), AnsiString("7"));
    // Increment is 2.5 in the holder and 5 on the control. After the copy the holder has to hold
    // the control's number, so its own fraction is not restored.
    inputBindingsReadBack(holder, *spin,
                          {{"Value", 12, "Value"},
                           {"AutoSelect", true, "AutoSelect"},
                           {"EditorEnabled", true, "EditorEnabled"},
                           {"MaxLength", 3, "MaxLength"},
                           {"MinValue", 1, "MinValue"},
                           {"MaxValue", 99, "MaxValue"},
                           {"Increment", 5, "Increment"}});
    // Alignment is not in the table above. The copies from the control have run by now, and the
    // holder's value must not have been overwritten by them.
    EXPECT_EQ(holder.Alignment(), vcl::TAlignment::taCenter);
}

TEST_F(InputHolderBindings, CurrencyWritesItsValueLastWithoutOnChange) {
    // The format has one part for positive and one for negative numbers, divided by the semicolon.
    // Its comma asks for grouping and its point marks the decimals, while the shown text uses the
    // German separators: 1234.5 becomes "1.234,50 €".
    TUserCurObj holder;
    holder.SetDisplayFormat(",0.00 €;-,0.00 €");
    holder.SetValue(1234.5);
    holder.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    holder.SetDecimalPlaces(3);
    auto* currency = qobject_cast<TCurrencyEx*>(holder.CreateControl(&form, &form));
    ASSERT_NE(currency, nullptr);
    int changes = 0;
    currency->OnChange = [&](QObject*) { ++changes; };
    holder.CopySelfToControl();
    EXPECT_EQ(changes, 0);
    // Two decimals are shown although DecimalPlaces is 3, so the display format decides.
    EXPECT_EQ(currency->text(), QStringLiteral("1.234,50 €"));
    EXPECT_EQ(currency->BorderStyle(), vcl::TBorderStyle::bsSingle);
    // GetValue gives the plain number without grouping, currency sign or trailing zeros: 12.5 is
    // "12,5" and 3 is "3", although the control's format would show two decimals.
    const struct {
        double Value;
        const char* Shown;
    } values[] = {{12.5, "12,5"}, {3, "3"}, {-7.25, "-7,25"}};
    for (const auto& v : values) {
        // Only the control is changed and nothing is copied back. The holder still has 1234.5 at
        // this point, so a matching answer proves that GetValue reads the control.
        currency->SetValueOE(v.Value);
        EXPECT_EQ(holder.GetValue(), AnsiString(v.Shown)) << v.Value;
    }
    inputBindingsReadBack(holder, *currency,
                          {{"Value", 99.75, "Value"},
                           {"DisplayFormat", QStringLiteral("0.00"), "DisplayFormat"},
                           {"MaxLength", 9, "MaxLength"},
                           {"AutoSelect", true, "AutoSelect"},
                           {"BorderStyle", QVariant::fromValue(vcl::TBorderStyle::bsNone), "BorderStyle"}});
    EXPECT_EQ(holder.DecimalPlaces(), 3) << "kept";
}

// Covers the three states. Grayed counts as checked, both for Checked on the control and for the
// text, so it cannot be told from a real check mark by the value.
TEST_F(InputHolderBindings, CheckBoxShowsGrayedAsCheckedWithoutOnClick) {
    const struct {
        vcl::TCheckBoxState State;
        bool Checked;
        const char* Value;
    } cases[] = {{vcl::TCheckBoxState::cbUnchecked, false, "Nein"},
                 {vcl::TCheckBoxState::cbChecked, true, "Ja"},
                 {vcl::TCheckBoxState::cbGrayed, true, "Ja"}};
    for (const auto& c : cases) {
        TUserCheckBoxObj holder;
        holder.SetState(c.State);
        holder.SetCaption("Raucher");
        auto* box = qobject_cast<TCheckBoxEx*>(holder.CreateControl(&form, &form));
        ASSERT_NE(box, nullptr);
        // Attached before the copy, because setting the state from the holder must not look like a
        // click of the user.
        int clicks = 0;
        box->OnClick = [&](QObject*) { ++clicks; };
        holder.CopySelfToControl();
        EXPECT_EQ(box->Checked(), c.Checked) << int(c.State);
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(box->Text(), QStringLiteral("Raucher"));
        EXPECT_EQ(holder.GetValue(), AnsiString(c.Value));
    }
    // ToggleByReturn is set to false, the opposite of its default, so a holder that fell back to
    // the default during the copies would be noticed.
    TUserCheckBoxObj holder;
    holder.SetToggleByReturn(false);
    auto* box = show<TCheckBoxEx>(holder);
    inputBindingsReadBack(holder, *box,
                          {{"Caption", QStringLiteral("Allergie"), "Caption"},
                           {"State", QVariant::fromValue(vcl::TCheckBoxState::cbChecked), "State"},
                           {"Ctl3D", true, "Ctl3D"},
                           {"ActionName", QStringLiteral("actAllergie"), "ActionName"},
                           {"ReadOnly", true, "ReadOnly"}});
    // Only State was written to the control; Checked in the holder has to follow from it.
    EXPECT_TRUE(holder.Checked());
    EXPECT_FALSE(holder.ToggleByReturn()) << "kept";
}

// The glyph: none below index 0; the picture of the named list otherwise; an action keeps its own.
TEST_F(InputHolderBindings, ButtonTakesItsGlyphFromTheNamedImageList) {
    // Four pictures of one colour each make the index visible in a single pixel: red is 0, green
    // 1, blue 2 and yellow 3. Pixel (2, 2) lies well inside the 8 by 8 picture.
    auto* images = new TImageList(&form);
    images->SetWidth(8);
    images->SetHeight(8);
    for (const QColor colour : {Qt::red, Qt::green, Qt::blue, Qt::yellow}) {
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(colour);
        images->AddImage(picture);
    }
    // Stands in for the search by name that a holder leaves to its surroundings. It knows one name
    // and answers null for all others.
    const auto find = [&](QObject*, const AnsiString& Name) -> QObject* {
        return Name == AnsiString("ilBilder") ? images : nullptr;
    };

    // Keeps the default ImageIndex of -1 and names no list, so the button has to stay without a
    // glyph even though the search function is set.
    TUserButtonObj none;
    none.OnFindImageListOverName = find;
    auto* plain = show<userforms::TBitBtnEx>(none);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Glyph()->Empty());

    TUserButtonObj holder;
    holder.OnFindImageListOverName = find;
    holder.SetImageIndex(3);
    holder.SetImageListName("ilBilder");
    holder.SetCaption("Drucken");
    auto* button = show<userforms::TBitBtnEx>(holder);
    ASSERT_FALSE(button->Glyph()->Empty());
    EXPECT_EQ(button->PngImage().pixelColor(2, 2), QColor(Qt::yellow));
    // Colours here carry red in the lowest byte, so yellow is 0x00FFFF, red and green full and
    // blue empty; the pure red expected further down is 0x0000FF.
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(2, 2), 0x00FFFF) << "the fourth picture";
    EXPECT_EQ(holder.GetValue(), AnsiString("Drucken"));

    // With an action the next copy leaves the glyph as it is, though the list's picture changed.
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Replaces the picture at the very index the holder uses, so each following copy shows by its
    // colour whether the glyph was fetched again: yellow means kept, red means fetched.
    images->ReplaceImage(3, red);
    button->SetAction(new TAction(&form));
    holder.CopySelfToControl();
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(2, 2), 0x00FFFF) << "an action keeps its glyph";
    // Without the action the same copy fetches the picture anew, which shows that the action alone
    // held it back.
    button->SetAction(nullptr);
    holder.CopySelfToControl();
    EXPECT_EQ(button->Glyph()->Canvas()->Pixels(2, 2), 0x0000FF);

    // "ilAndere" is a name the search function does not know. It still has to come back into the
    // holder, as only the name is exchanged here.
    inputBindingsReadBack(holder, *button,
                          {{"Caption", QStringLiteral("OK"), "Caption"},
                           {"GlyphXOff", 2, "GlyphXOff"},
                           {"GlyphYOff", 3, "GlyphYOff"},
                           {"XOffset", 4, "XOffset"},
                           {"YOffset", 5, "YOffset"},
                           {"CenterImage", true, "CenterImage"},
                           {"ImageIndex", 1, "ImageIndex"},
                           {"ImageListName", QStringLiteral("ilAndere"), "ImageListName"},
                           {"Color", 0x00FFFF, "Color"},
                           {"TabOrder", 1, "TabOrder"}});
}

// Every kind without a control answers "Error"; the registered bindings make the eight controls.
TEST_F(InputHolderBindings, RegisteredBindingsMakeTheEightControls) {
    // The holders are locals declared before the table, which stores only their addresses.
    TUserLabelObj label;
    TUserEditObj edit;
    TUserMemoObj memo;
    TUserDateObj date;
    TUserSpinObj spin;
    TUserCurObj currency;
    TUserCheckBoxObj box;
    TUserButtonObj button;
    const struct {
        TUserBaseObj* Holder;
        const char* ClassName;
    } cases[] = {
        {&label, "korvanta::userforms::TLabelEx"},  {&edit, "korvanta::userforms::TEditEx"},
        {&memo, "korvanta::userforms::TMemoEx"},    {&date, "korvanta::userforms::TDateTimePickerEx"},
        {&spin, "korvanta::TSpinEditEx"},           {&currency, "korvanta::userforms::TCurrencyEx"},
        {&box, "korvanta::userforms::TCheckBoxEx"}, {&button, "korvanta::userforms::TBitBtnEx"}};
    for (const auto& c : cases) {
        // Has to be asked before CreateControl, while the holder has no control to read from.
        EXPECT_EQ(c.Holder->GetValue(), AnsiString("Error")) << c.ClassName;
        QObject* control = c.Holder->CreateControl(&form, &form);
        ASSERT_NE(control, nullptr) << c.ClassName;
        // The class name includes the namespace. The spin control belongs to korvanta itself, the
        // other seven to korvanta::userforms.
        EXPECT_STREQ(control->metaObject()->className(), c.ClassName);
        EXPECT_EQ(AsControl(control)->Parent(), &form);
        EXPECT_TRUE(AsControl(control)->ShowHint());
        // A QPointer becomes null when its object is destroyed, so the deletion can be checked
        // without touching freed memory.
        const QPointer<QObject> alive(control);
        c.Holder->DeleteControl();
        // No event loop runs in the test, so a deletion that was only posted would stay pending.
        // This call carries it out before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(alive.isNull()) << c.ClassName;
        EXPECT_EQ(c.Holder->GetControl(), nullptr);
    }
}

// A script or the designer writing the holder's text reaches the control at once, and neither the
// control's OnChange nor the holder's change notification follows.
TEST_F(InputHolderBindings, EditAndMemoTextReachTheControlSilently) {
    // Edit and memo go through the same steps, with one counter for the events of both controls
    // and one for the notifications of both holders.
    TUserEditObj edit;
    TUserMemoObj memo;
    auto* editControl = show<TEditEx>(edit);
    auto* memoControl = show<TMemoEx>(memo);
    ASSERT_TRUE(editControl && memoControl);
    int changes = 0;
    editControl->OnChange = [&](QObject*) { ++changes; };
    memoControl->OnChange = [&](QObject*) { ++changes; };
    int notified = 0;
    static_cast<TStreamableClass&>(edit).OnChange = [&](QObject*) { ++notified; };
    static_cast<TStreamableClass&>(memo).OnChange = [&](QObject*) { ++notified; };
    // No copy is called after SetText: the setter itself has to pass the text on to the control,
    // and the checks below read it there straight away.
    edit.SetText("Weber");
    memo.SetText("Zeile 1\r\nZeile 2");
    EXPECT_EQ(editControl->Text(), QStringLiteral("Weber"));
    EXPECT_EQ(memoControl->Lines()->Count(), 2);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(notified, 0);
    // The hooks refer to the local counter, which is destroyed before the two holders because it
    // was declared after them. They are removed so that nothing can call them in between.
    static_cast<TStreamableClass&>(edit).OnChange = nullptr;
    static_cast<TStreamableClass&>(memo).OnChange = nullptr;
}
