// The money and spin edits, the framed edits, the colour panel: typing, leaving, stepping and
// their beeps, on a shown form (offscreen).
#include "CheckBoxEx.h"
#include "ColorPickPanel.h"
#include "Currency.h"
#include "EventHandlerUtils.h"
#include "MySpinEdit.h"
#include "RoundControlManager.h"
#include "ShownFormTest.h"
#include "XEEdit.h"
#include "core/Timer.h"
#include "drawing/ColorConvert.h"
#include "forms/CustomForm.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "widgets/Button.h"
#include "widgets/Label.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A second edit to leave to; clicks of the form's default button are counted.
class NumberEdits : public test::ShownFormTest {
protected:
    // The edit to leave to and the default button sit at the lower right, clear of the controls
    // that the tests place from (10, 10) on, so mouse clicks and focus changes do not get in each
    // other's way.
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 420, 300);
        other = place<TEdit>(300, 250, 100, 21);
        // An Enter key that an edit fails to swallow would click this default button. Tests
        // therefore check that `defaultClicks` stays 0 after sending Return.
        auto* button = place<TButton>(300, 200, 100, 25);
        button->SetDefault(true);
        button->OnClick = [this](QObject*) { ++defaultClicks; };
    }
    // Tests install colour dialog handlers whose lambdas capture their own locals by reference.
    // The handler is reached through a global function and would outlive the test, so it is
    // cleared here before another test can call it with dangling references.
    void TearDown() override {
        ShownFormTest::TearDown();
        EventHandler().OnExecuteColorDialog = nullptr;
    }

    // Call `show()` first, since a widget on a hidden form does not get the focus. A failed ASSERT
    // only returns from this helper: the failure is recorded, but the calling test runs on.
    void enter(ControlCore& Control) {
        Control.SetFocus();
        ASSERT_TRUE(Control.Focused());
    }
    // Moving the focus to `other` triggers the leave handling of the edit under test. The event
    // loop then runs once, so that work queued by the focus change is done before the caller
    // checks the text.
    void leave() {
        other->SetFocus();
        QCoreApplication::processEvents();
    }

    TEdit* other = nullptr;
    int defaultClicks = 0;
};

} // namespace

TEST_F(NumberEdits, ANewMoneyEditShowsTheZeroAmount) {
    auto* edit = place<TCurrency>(10, 10, 120, 21);
    EXPECT_EQ(edit->Text(), QStringLiteral("0,00 €"));
    EXPECT_EQ(edit->Value(), 0);
    EXPECT_EQ(edit->Alignment(), vcl::TAlignment::taRightJustify);
}

TEST_F(NumberEdits, ATypedAmountIsShownThroughTheFormatOnLeavingWithoutOnChange) {
    auto* edit = place<TCurrency>(10, 10, 120, 21);
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    show();
    enter(*edit);
    // Entering selects the amount but not the " €" suffix. Typing therefore replaces "0,00" alone,
    // and "1234,5" gives "1234,5 €".
    EXPECT_EQ(edit->selectedText(), QStringLiteral("0,00"));
    QTest::keyClicks(edit, QStringLiteral("1234,5"));
    EXPECT_EQ(edit->Text(), QStringLiteral("1234,5 €"));
    // Typing may have raised OnChange, so the counter restarts here. What is checked is that
    // rewriting "1234,5 €" to "1.234,50 €" on leaving raises none.
    changes = 0;
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("1.234,50 €"));
    EXPECT_DOUBLE_EQ(edit->Value(), 1234.5);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumberEdits, MoneyEditsReadSignsAsZeroAndRefuseLettersAndEnter) {
    auto* edit = place<TCurrency>(10, 10, 120, 21);
    // A lone sign or an empty text is a normal state while typing, so it must read as 0 and not
    // fail.
    for (const char* text : {"-", "+", ""}) {
        edit->SetText(QString::fromLatin1(text));
        EXPECT_EQ(edit->Value(), 0) << text;
    }
    edit->SetValue(-12.25);
    EXPECT_EQ(edit->Text(), QStringLiteral("-12,25 €"));
    EXPECT_DOUBLE_EQ(edit->Value(), -12.25);

    show();
    enter(*edit);
    // Entering leaves the amount selected. Moving the caret to the end drops that selection, so
    // the refused keys are tested as plain insertions.
    edit->end(false);
    const QString before = edit->Text();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    EXPECT_EQ(beeps, 2);
    // Return beeps twice in a money edit, taking the count from 2 to 4. The spin edit and the
    // framed edits beep once for the same key.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(beeps, 4);
    EXPECT_EQ(edit->Text(), before);
    EXPECT_EQ(defaultClicks, 0);
}

TEST_F(NumberEdits, AMoneyFormatWithoutEuroShowsThePlainNumber) {
    auto* edit = place<TCurrency>(10, 10, 120, 21);
    // The point in the format marks the decimals, while the shown text uses the comma: "2,5"
    // becomes "2,500" with three decimals and no currency sign.
    edit->SetDisplayFormat(QStringLiteral("0.000"));
    show();
    enter(*edit);
    edit->SetText(QStringLiteral("2,5"));
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("2,500"));
}

TEST_F(NumberEdits, LeavingAReadOnlyOrEmptyMoneyEditKeepsItsText) {
    auto* edit = place<TCurrency>(10, 10, 120, 21);
    show();
    enter(*edit);
    // Text that is not a number stays as it is on leaving; it is neither cleared nor turned into a
    // zero amount.
    edit->SetText(QStringLiteral("abc"));
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("abc"));
    // A read-only edit skips the reformatting too: "12" stays "12", where a writable one would
    // show the decimals and the euro sign.
    edit->SetReadOnly(true);
    enter(*edit);
    edit->SetText(QStringLiteral("12"));
    leave();
    EXPECT_EQ(edit->Text(), QStringLiteral("12"));
}

TEST_F(NumberEdits, SpinLimitsAreKeptWhenTheyDiffer) {
    auto* spin = place<TMySpinEdit>(10, 10, 80, 21);
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));
    // With the limits a new spin edit starts with, a value as low as -500 is taken unchanged, so
    // no range is applied yet.
    spin->SetValue(-500);
    EXPECT_EQ(spin->Value(), -500);
    spin->UpClick(spin);
    EXPECT_EQ(spin->Value(), -499);

    // From here the range is 1 to 10. Up at 10 has no effect, while Down still steps to 9.
    spin->SetMinValue(1);
    spin->SetMaxValue(10);
    spin->SetValue(10);
    show();
    enter(*spin);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 10);
    QTest::keyClick(spin, Qt::Key_Down);
    EXPECT_EQ(spin->Value(), 9);
    spin->selectAll();
    // Typing is not limited: "99" stands in the text until the edit is left, and only then becomes
    // the upper limit, 10.
    QTest::keyClicks(spin, QStringLiteral("99"));
    EXPECT_EQ(spin->Text(), QStringLiteral("99"));
    leave();
    EXPECT_EQ(spin->Text(), QStringLiteral("10"));

    // Text that is no whole number reads as 1, the lower limit here. "2,5" is not cut to 2 either.
    spin->SetText(QStringLiteral("abc"));
    EXPECT_EQ(spin->Value(), 1);
    spin->SetText(QStringLiteral("2,5"));
    EXPECT_EQ(spin->Value(), 1);
}

TEST_F(NumberEdits, SpinFilterAndReadOnlyBeep) {
    auto* spin = place<TMySpinEdit>(10, 10, 80, 21);
    show();
    enter(*spin);
    spin->selectAll();
    // The key filter judges single characters, not the whole text. Minus, digit and comma pass and
    // only "x" beeps, although a text with a comma does not count as a number for `Value()`.
    QTest::keyClicks(spin, QStringLiteral("-1x,"));
    EXPECT_EQ(spin->Text(), QStringLiteral("-1,"));
    EXPECT_EQ(beeps, 1);
    QTest::keyClick(spin, Qt::Key_Return);
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(defaultClicks, 0);

    spin->SetText(QStringLiteral("5"));
    // Stepping by key is refused in a read-only edit as well: the value stays 5 and the third beep
    // sounds.
    spin->SetReadOnly(true);
    QTest::keyClick(spin, Qt::Key_Up);
    EXPECT_EQ(spin->Value(), 5);
    EXPECT_EQ(beeps, 3);
}

TEST_F(NumberEdits, WithoutEditorOnlyTheButtonsChangeASpinEdit) {
    auto* spin = place<TMySpinEdit>(10, 10, 80, 21);
    spin->SetEditorEnabled(false);
    show();
    enter(*spin);
    spin->end(false);
    // With the editor off, the digit and Backspace are both refused, with one beep each, and the
    // text stays "0".
    QTest::keyClicks(spin, QStringLiteral("5"));
    QTest::keyClick(spin, Qt::Key_Backspace);
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));
    EXPECT_EQ(beeps, 2);

    // Pasting and cutting are tried both as direct calls and as shortcuts, because the two can
    // take different paths. `selectAll` gives the cuts something they could remove.
    QApplication::clipboard()->setText(QStringLiteral("7"));
    spin->Paste();
    QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
    spin->selectAll();
    spin->Cut();
    QTest::keyClick(spin, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(spin->Text(), QStringLiteral("0"));

    // The buttons still step the value while the editor is off, here from 0 to 1.
    QTest::mouseClick(spin->Button()->UpButton(), Qt::LeftButton);
    EXPECT_EQ(spin->Value(), 1);
    spin->SetEditorEnabled(true);
    spin->selectAll();
    // With the editor back on, the same paste works. Getting "7" also shows that the refused cuts
    // did not overwrite the clipboard.
    spin->Paste();
    EXPECT_EQ(spin->Text(), QStringLiteral("7"));
}

TEST_F(NumberEdits, AHeldSpinButtonRepeatsAfter400AndThenEvery100Milliseconds) {
    auto* spin = place<TMySpinEdit>(10, 10, 80, 21);
    show();
    TTimerSpeedButton* up = spin->Button()->UpButton();
    // Pressing moves the focus to the spin edit and starts the timer, but does not step yet; the
    // value is still 0.
    QTest::mousePress(up, Qt::LeftButton);
    EXPECT_TRUE(spin->Focused());
    TTimer* timer = up->RepeatTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 400);
    EXPECT_EQ(spin->Value(), 0);
    // The timer's turns at 400, 500 and 600 ms.
    for (int step = 1; step <= 3; ++step) {
        // The timer handler is called directly, so the test needs no real waiting. The first turn
        // already shortens the interval from 400 to 100, and each turn adds one step.
        timer->OnTimer()(timer);
        EXPECT_EQ(spin->Value(), step);
        EXPECT_EQ(timer->Interval(), 100);
    }
    // The release adds a step of its own, from 3 to 4, and stops the timer. This is why a short
    // click without any timer turn still counts once.
    QTest::mouseRelease(up, Qt::LeftButton);
    EXPECT_EQ(spin->Value(), 4);
    EXPECT_FALSE(timer->Enabled());
}

TEST_F(NumberEdits, TheSpinPairSitsAtTheRightEdgeWithDefaultTriangles) {
    auto* spin = place<TMySpinEdit>(10, 10, 80, 24);
    show();
    TMySpinButton* pair = spin->Button();
    // The pair is 15 wide and keeps 3 pixels free at the right, so in an 80 wide edit it starts at
    // 62.
    EXPECT_EQ(pair->BoundsRect(), QRect(80 - 15 - 3, 1, 15, 20));
    // The two halves overlap by one row: the upper covers rows 0 to 9, the lower starts at row 9
    // and ends with the pair, as 9 + 11 = 20.
    EXPECT_EQ(pair->UpButton()->BoundsRect(), QRect(0, 0, 15, 10));
    EXPECT_EQ(pair->DownButton()->BoundsRect(), QRect(0, 9, 15, 11));
    EXPECT_EQ(pair->UpGlyph()->Image(), SpinGlyphImage(true));
    // Setting a null glyph brings back the default triangle; it does not leave the button blank.
    pair->SetDownGlyph(nullptr);
    EXPECT_EQ(pair->DownGlyph()->Image(), SpinGlyphImage(false));
    EXPECT_EQ(SpinGlyphImage(true).size(), QSize(9, 6));
}

TEST_F(NumberEdits, FramedEditsInsetTheirTextWithoutABorder) {
    struct Case {
        const char* name;
        bool spin;
        vcl::TBorderStyle border;
        QMargins margins;
    };
    // The margins are left, top, right, bottom. A spin edit adds 18 at the right for its buttons
    // (15 wide plus the gap of 3), so without a border 6 becomes 6 + 18 = 24.
    for (const Case& c : {Case{"edit with border", false, vcl::TBorderStyle::bsSingle, {0, 0, 0, 0}},
                          Case{"edit without border", false, vcl::TBorderStyle::bsNone, {3, 3, 6, 0}},
                          Case{"spin with border", true, vcl::TBorderStyle::bsSingle, {0, 0, 18, 0}},
                          Case{"spin without border", true, vcl::TBorderStyle::bsNone, {3, 3, 24, 0}}}) {
        // Both branches are cast to the common base because the conditional operator needs one
        // pointer type. `SetEditRect` is then called on the concrete class.
        TCustomEdit* edit = c.spin ? static_cast<TCustomEdit*>(place<TXESpinEdit>(10, 10, 100, 21))
                                   : static_cast<TCustomEdit*>(place<TXEEdit>(10, 10, 100, 21));
        edit->SetBorderStyle(c.border);
        if (auto* xe = dynamic_cast<TXEEdit*>(edit))
            xe->SetEditRect();
        else
            static_cast<TXESpinEdit*>(edit)->SetEditRect();
        EXPECT_EQ(edit->textMargins(), c.margins) << c.name;
        // Each case places its edit at the same spot, so the old one is removed before the next is
        // built.
        delete edit;
    }
}

TEST_F(NumberEdits, ARoundedFrameNeedsNoBorderAndFollowsTheEdit) {
    auto* bordered = place<TXEEdit>(10, 10, 100, 21);
    // While the edit has its own border, asking for a rounded frame creates neither the box nor
    // the mask. The border must be taken off first, as done for the next edit.
    bordered->SetRoundedRect(true);
    EXPECT_TRUE(bordered->mask().isEmpty());
    EXPECT_EQ(bordered->RoundBox, nullptr);

    auto* edit = place<TXEEdit>(10, 50, 100, 21);
    edit->SetFrameColor(0x0000FF);
    edit->SetBorderStyle(vcl::TBorderStyle::bsNone);
    edit->SetRoundedRect(true);
    ASSERT_NE(edit->RoundBox, nullptr);
    EXPECT_FALSE(edit->mask().isEmpty());
    // A frame color stored before the box existed is its outline.
    EXPECT_EQ(edit->RoundBox->FrameColor, TColor(0x0000FF));
    EXPECT_EQ(edit->RoundBox->Parent(), &form);
    // The box starts one pixel left of and above the edit and is one pixel larger each way, so the
    // right and bottom edges coincide: 9 + 101 = 10 + 100.
    EXPECT_EQ(edit->RoundBox->BoundsRect(), QRect(9, 49, 101, 22));
    edit->SetFrameColor(0x00FF00);
    EXPECT_EQ(edit->RoundBox->FrameColor, TColor(0x00FF00));
    show();
    edit->SetLeft(30);
    EXPECT_EQ(edit->RoundBox->Left(), 29);

    auto* label = place<TLabel>(10, 35, 100, 13);
    // The label and the frame box are separate controls, so hiding or showing the edit has to be
    // passed on to both.
    edit->OwnLabel = label;
    edit->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    EXPECT_FALSE(edit->RoundBox->Visible());
    edit->SetVisible(true);
    EXPECT_TRUE(label->Visible());
    EXPECT_TRUE(edit->RoundBox->Visible());

    auto* spin = place<TXESpinEdit>(10, 90, 100, 21);
    spin->SetBorderStyle(vcl::TBorderStyle::bsNone);
    spin->SetRoundedRect(true);
    ASSERT_NE(spin->RoundBox, nullptr);
    // Without a colour set beforehand, the box takes this grey as its outline.
    EXPECT_EQ(spin->RoundBox->FrameColor, TColor(0xC0C0C0));
    spin->SetVisible(false);
    EXPECT_FALSE(spin->RoundBox->Visible());
}

TEST_F(NumberEdits, EnterInAFramedEditBeepsOnceAndStaysThere) {
    auto* edit = place<TXEEdit>(10, 10, 100, 21);
    auto* spin = place<TXESpinEdit>(10, 40, 100, 21);
    show();
    for (TCustomEdit* control : {static_cast<TCustomEdit*>(edit), static_cast<TCustomEdit*>(spin)}) {
        // The count restarts for each control, so one control beeping twice cannot make up for the
        // other staying silent.
        beeps = 0;
        enter(*control);
        const QString before = control->Text();
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(beeps, 1);
        EXPECT_EQ(control->Text(), before);
    }
    EXPECT_EQ(defaultClicks, 0);
}

TEST_F(NumberEdits, AColourPanelShowsItsColourAndTakesADifferentPick) {
    auto* panel = place<TColorPickPanel>(10, 10, 115, 22);
    EXPECT_EQ(panel->Width(), 115);
    show();
    EXPECT_EQ(panel->grab().toImage().pixelColor(10, 10), ToQColor(clWindow));
    panel->SetProperties(0x0000FF, 0xFF0000, false);
    EXPECT_EQ(panel->ForeColor(), 0xFF0000);
    // The colour shown is the second argument, and the panel reports it both as `ForeColor` and
    // through the `BackColor` property.
    EXPECT_EQ(panel->property("BackColor").toInt(), 0xFF0000);
    EXPECT_EQ(panel->Text(), QString());
    EXPECT_EQ(panel->grab().toImage().pixelColor(10, 10), ToQColor(TColor(0xFF0000)));
    panel->SetShowCaption(true);
    EXPECT_EQ(panel->Text(), QStringLiteral("Textfarbe"));

    // The first answer equals the panel's current colour, so an accepted dialog without a real
    // change is tested before one with a new colour.
    int answer = 0xFF0000;
    int dialogs = 0;
    EventHandler().OnExecuteColorDialog = [&](QObject* Sender, int aColor, int& Result,
                                              TOnChangeFarbauswahl Live) {
        ++dialogs;
        EXPECT_EQ(Sender, panel);
        EXPECT_EQ(aColor, panel->ForeColor());
        // The live callback reaches `OnChangeNow` in both dialogs, even in the first one, whose
        // result raises no `OnChange`.
        Live(Sender, 0x123456);
        Result = answer;
        return true;
    };
    QList<int> changes;
    QList<int> live;
    // The handler reads the colour from the panel, so the test also requires that the new colour
    // is stored before `OnChange` is raised.
    panel->OnChange = [&](QObject*) { changes << panel->ForeColor(); };
    panel->OnChangeNow = [&](QObject*, int Color) { live << Color; };
    panel->DropDown();
    EXPECT_TRUE(changes.isEmpty());
    answer = 0x00FF00;
    panel->DropDown();
    EXPECT_EQ(changes, QList<int>{0x00FF00});
    EXPECT_EQ(panel->Font()->Color(), TColor(0x00FF00));
    EXPECT_EQ(live, (QList<int>{0x123456, 0x123456}));
    EXPECT_EQ(dialogs, 2);
}

TEST_F(NumberEdits, TheColourDialogOpensFromThePictureKeysAndDoubleClickOnly) {
    auto* panel = place<TColorPickPanel>(10, 10, 115, 22);
    int dialogs = 0;
    EventHandler().OnExecuteColorDialog = [&](QObject*, int, int&, TOnChangeFarbauswahl) {
        ++dialogs;
        return false;
    };
    int clicks = 0;
    panel->OnClick = [&](QObject*) { ++clicks; };
    show();
    // x = 110 lies on the picture at the right end of the 115 wide panel. A click there opens the
    // dialog and does not raise OnClick; a click at x = 20 does the reverse.
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(110, 11));
    EXPECT_EQ(dialogs, 1);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(20, 11));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(panel, Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(panel, Qt::Key_Return);
    EXPECT_EQ(dialogs, 3);

    // With the picture hidden, the same point neither opens the dialog nor counts as a click.
    panel->SetShowButton(false);
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(110, 11));
    EXPECT_EQ(dialogs, 3);
    EXPECT_EQ(clicks, 1);
    panel->SetEnabled(false);
    panel->DropDown();
    EXPECT_EQ(dialogs, 3);
}

TEST_F(NumberEdits, ACheckBoxForgetsItsOutsideObjectWhenItGoes) {
    auto* box = place<TCheckBoxEx>(10, 10, 100, 17);
    // The object has no parent and is deleted by the test. The box must drop its pointer at that
    // moment, or `ForeignObj()` would return a dangling one.
    auto* item = new QObject;
    box->SetForeignObj(item);
    EXPECT_EQ(box->ForeignObj(), item);
    delete item;
    EXPECT_EQ(box->ForeignObj(), nullptr);
}
