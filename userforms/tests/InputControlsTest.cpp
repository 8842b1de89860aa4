// The input controls of user forms: the label's highlight, the edit's number filter and Enter, the
// money edit's text, value, entering and leaving, on a shown form with German settings.
#include "ShownFormTest.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"

#include "core/Action.h"
#include "core/Font.h"
#include "widgets/Button.h"
#include "widgets/CustomEdit.h"

#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// A second edit to leave to; the form's default button counts its clicks.
class InputControls : public test::ShownFormTest {
protected:
    // Both extra controls sit at the lower right, clear of the controls that the tests place near
    // the top left.
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 420, 300);
        other = place<TEdit>(300, 250, 100, 21);
        auto* button = place<TButton>(300, 200, 100, 25);
        button->SetDefault(true);
        button->OnClick = [this](QObject*) { ++defaultClicks; };
    }
    // A failed assertion ends only this helper; the calling test goes on after it.
    void enter(ControlCore& Control) {
        Control.SetFocus();
        ASSERT_TRUE(Control.Focused());
    }
    // Moving the focus makes the tested control lose it; pending events are then handled, so that
    // work queued on leaving is done before the test looks at the result.
    void leave() {
        other->SetFocus();
        QCoreApplication::processEvents();
    }

    TEdit* other = nullptr;
    int defaultClicks = 0;
};

} // namespace

// Black stays black, so the step is not a fixed amount: 0x40 (64) becomes 0x53 (83), while 0xC8
// (200) stops at 0xFF and the channels at 0 beside it stay 0.
TEST(InputControlsLabel, HighlightLightensEachChannelAndClamps) {
    const struct {
        TColor Font;
        TColor Shown;
    } cases[] = {{0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF}, {0x404040, 0x535353}, {0x0000C8, 0x0000FF}};
    for (const auto& c : cases)
        EXPECT_EQ(TLabelEx::HighlightColor(c.Font), c.Shown) << std::hex << c.Font;
}

// Three conditions are tried in turn: not animated, animated, and animated in edit mode. Only the
// second changes the colour, and leaving brings the old one back.
TEST_F(InputControls, LabelHighlightsOnlyWhenAnimatedAndOutsideDesignMode) {
    auto* label = place<TLabelEx>(10, 10, 80, 20);
    EXPECT_TRUE(label->WantPrint());
    EXPECT_TRUE(label->Transparent());
    EXPECT_EQ(DefaultControlFontName, QStringLiteral("Verdana"));
    label->SetFontColor(0x404040);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    int enters = 0;
    label->OnMouseEnter = [&](QObject*) { ++enters; };
    // Sends the events straight to the label, so the result doesn't depend on where the real mouse
    // pointer is and is there as soon as the call returns.
    const auto hover = [&](bool In) {
        QEnterEvent enterEvent(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QEvent leaveEvent(QEvent::Leave);
        QCoreApplication::sendEvent(label, In ? static_cast<QEvent*>(&enterEvent) : &leaveEvent);
    };
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    label->SetMouseAnimated(true);
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x535353);
    hover(false);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    label->SetEditMode(true);
    hover(true);
    EXPECT_EQ(label->Font()->Color(), 0x404040);
    // All three entries raised the event, including the two that showed no highlight.
    EXPECT_EQ(enters, 3);
}

TEST_F(InputControls, LabelTextChangeRaisesOnSize) {
    auto* label = place<TLabelEx>(10, 10, 80, 20);
    int sizes = 0;
    label->OnSize = [&](QObject*) { ++sizes; };
    label->SetText(QStringLiteral("Befund"));
    // At least one call is required, not an exact number, so a label may raise the event more than
    // once for one text.
    EXPECT_GE(sizes, 1);
}

TEST_F(InputControls, OnlyNumbersKeepsArithmeticAndBeepsForTheRest) {
    auto* edit = place<TEditEx>(10, 10, 120, 21);
    EXPECT_EQ(edit->DecimalPlaces(), 2);
    EXPECT_TRUE(edit->RoundedRect());
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);
    show();
    enter(*edit);
    // Without the filter the letter is accepted silently, which shows that the later beep comes
    // from OnlyNumbers.
    QTest::keyClicks(edit, QStringLiteral("12a"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12a"));
    EXPECT_EQ(beeps, 0);

    edit->SetText(QString());
    edit->SetOnlyNumbers(true);
    QTest::keyClicks(edit, QStringLiteral("12a"));
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
    EXPECT_EQ(beeps, 1);
    // Backspace also arrives as a key press with a character, yet the filter has to let it
    // through: "12" becomes "1" and the beep count stays at 1.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), QStringLiteral("1"));

    edit->SetText(QString());
    // Brackets and operators pass the filter, and Enter leaves the expression as typed: it is
    // neither worked out to 14 nor answered with a beep.
    QTest::keyClicks(edit, QStringLiteral("(3+4)*2"));
    EXPECT_EQ(edit->Text(), QStringLiteral("(3+4)*2"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("(3+4)*2"));
    EXPECT_EQ(beeps, 1);
}

// One switch drives two properties, BorderStyle and Ctl3D, so both are checked in each direction.
TEST_F(InputControls, EditBorder3DChoosesTheBorder) {
    auto* edit = place<TEditEx>(10, 10, 120, 21);
    edit->SetBorder3D(false);
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsNone);
    EXPECT_FALSE(edit->Ctl3D());
    edit->SetBorder3D(true);
    EXPECT_EQ(edit->BorderStyle(), vcl::TBorderStyle::bsSingle);
    EXPECT_TRUE(edit->Ctl3D());
}

TEST_F(InputControls, CurrencyFormatsTypedAmountsOnLeaving) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    EXPECT_EQ(edit->text(), QStringLiteral("0,00 €"));
    EXPECT_FALSE(edit->WantPrint());
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    show();
    enter(*edit);
    // Entering selects the amount without the currency sign, so the typed digits replace "0,00"
    // and the sign stays outside the selection.
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(edit, QStringLiteral("1234,5"));
    // Typing may have raised OnChange, so the count starts again here; reformatting "1234,5" to
    // "1.234,50 €" on leaving must not add to it.
    changes = 0;
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("1.234,50 €"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(changes, 0);

    enter(*edit);
    // A lone minus sign is an unfinished number: it counts as 0 at once, and the text is put right
    // only on leaving.
    edit->setText(QStringLiteral("-"));
    EXPECT_EQ(edit->Value(), 0);
    leave();
    EXPECT_EQ(edit->text(), QStringLiteral("0,00 €"));
}

TEST_F(InputControls, CurrencyRefusesLettersAndKeepsEnterFromTheForm) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    show();
    enter(*edit);
    // Drops the selection made on entering and puts the cursor at the end, so an accepted letter
    // would be added to the text and show in the comparison.
    edit->end(false);
    const QString before = edit->text();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(beeps, 2);
    // Enter adds no third beep to the two from the letters, and it must not reach the form, where
    // it would click the default button.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(edit->text(), before);
    EXPECT_EQ(defaultClicks, 0);
}

TEST_F(InputControls, CurrencySetValueOERaisesNoOnChange) {
    auto* edit = place<TCurrencyEx>(10, 10, 120, 21);
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    // SetValueOE updates the text silently, whereas SetValue below raises OnChange once.
    edit->SetValueOE(12.5);
    EXPECT_EQ(edit->text(), QStringLiteral("12,50 €"));
    EXPECT_EQ(changes, 0);
    edit->SetValue(3);
    EXPECT_EQ(edit->text(), QStringLiteral("3,00 €"));
    EXPECT_EQ(changes, 1);
    // The Text property leaves out the currency sign that the shown text has. Written to, it skips
    // characters that don't belong to a number, so "x7,25y" gives 7.25 with the German decimal
    // comma.
    EXPECT_EQ(edit->property("Text").toString(), QStringLiteral("3,00"));
    edit->setProperty("Text", QStringLiteral("x7,25y"));
    EXPECT_DOUBLE_EQ(edit->Value(), 7.25);
}

TEST_F(InputControls, CheckBoxStartsAsTheFormsAndTakesTheNamedAction) {
    // Made directly and given no bounds, so the width checked below is the control's own default.
    auto* box = new TCheckBoxEx(&form);
    box->SetParent(&form);
    EXPECT_EQ(box->Width(), 97);
    EXPECT_TRUE(box->WantPrint());
    EXPECT_TRUE(box->TabStop());
    EXPECT_TRUE(box->ParentColor());
    auto* action = new TAction(&form);
    action->SetCaption(QStringLiteral("Raucher"));
    // The box knows actions only by name and asks this handler for the object; null means that
    // there is none of that name.
    box->OnFindActionOverName = [&](QObject*, const QString& Name) -> QObject* {
        return Name == u"actRaucher" ? action : nullptr;
    };
    box->SetActionName(QStringLiteral("actRaucher"));
    EXPECT_EQ(box->Action(), action);
    EXPECT_EQ(box->Text(), QStringLiteral("Raucher"));
    // An unknown name clears the action taken before, but the name itself is kept and can still be
    // read.
    box->SetActionName(QStringLiteral("fehlt"));
    EXPECT_EQ(box->Action(), nullptr);
    EXPECT_EQ(box->ActionName(), QStringLiteral("fehlt"));
}
