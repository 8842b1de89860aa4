/*
 * Drives the controls with simulated keys, clicks and paints and checks their text, state and
 * events. One form is shared by the controls of a test: place() puts a control on it, logger()
 * makes a handler that appends to a common log, and show() makes the form the active window so
 * that focus and keys reach its controls. Where events matter, the handlers are set before the
 * input and the complete log is mostly compared, so order and repeated events count too. The modal
 * test leaves showing the form to ShowModal.
 */
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/DateTimePicker.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/Memo.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/SpeedButton.h"

#include <QCalendarWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A shown, active form that logs the events of the controls put on it.
class StandardControlsInput : public ::testing::Test {
protected:
    void SetUp() override { form.SetBounds(0, 0, 400, 300); }

    // The form goes to the constructor and is also set as parent, and the tests never delete the
    // pointer they get. Bounds are relative to the form and must stay within its 400 by 300 area
    // for clicks to land.
    template <class T> T* place(int Left, int Top, int Width, int Height) {
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBounds(Left, Top, Width, Height);
        return control;
    }

    // Showing alone is not enough: a window becomes active some time later, and a control gets the
    // keyboard focus only in an active window. ASSERT_TRUE needs a function that returns void.
    void show() {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Entry is captured by copy because the handler runs long after the argument is gone; the log
    // is reached through the fixture.
    TNotifyEvent logger(const QString& Entry) {
        return [this, Entry](QObject*) { log << Entry; };
    }

    TForm form;
    QStringList log;
};

} // namespace

TEST_F(StandardControlsInput, EachTypedKeyRaisesOnChangeAndCharCaseTurnsIt) {
    auto* edit = place<TEdit>(10, 10, 120, 21);
    edit->OnChange = logger(QStringLiteral("change"));
    show();
    edit->SetFocus();
    QTest::keyClicks(edit, QStringLiteral("abc"));
    EXPECT_EQ(log, (QStringList{"change", "change", "change"}));
    EXPECT_EQ(edit->Text(), "abc");

    // The new case also converts the text already there, not just the keys typed later.
    edit->SetCharCase(vcl::TEditCharCase::ecUpperCase);
    EXPECT_EQ(edit->Text(), "ABC");
    QTest::keyClicks(edit, QStringLiteral("de"));
    EXPECT_EQ(edit->Text(), "ABCDE");
    // Positions count from 0, so start 1 and length 2 of "ABCDE" select "BC". Setting the length
    // must leave the start where it was.
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    EXPECT_EQ(edit->selectedText(), "BC");
    EXPECT_EQ(edit->SelStart(), 1);
}

TEST_F(StandardControlsInput, LongTextsFitAndMaxLengthLimitsTyping) {
    auto* edit = place<TEdit>(10, 10, 120, 21);
    show();
    // A QLineEdit stops at 32767 characters by default, so 40000 shows that this limit has been
    // lifted.
    edit->SetText(QString(40000, QLatin1Char('x')));
    EXPECT_EQ(edit->Text().size(), 40000);
    // The field is emptied first so that the limit of 3 is met by typing: "abc" goes in and "def"
    // is refused.
    edit->SetText(QString());
    edit->SetMaxLength(3);
    edit->SetFocus();
    QTest::keyClicks(edit, QStringLiteral("abcdef"));
    EXPECT_EQ(edit->Text(), "abc");
}

TEST_F(StandardControlsInput, APasswordCharStandsForEachCharacter) {
    auto* edit = place<TEdit>(10, 10, 120, 21);
    edit->SetText(QStringLiteral("abc"));
    edit->SetPasswordChar(QLatin1Char('*'));
    EXPECT_EQ(edit->displayText(), "***");
    EXPECT_EQ(edit->Text(), "abc");
    // A null character ends the masking; the stored text was not touched by it.
    edit->SetPasswordChar(QChar());
    EXPECT_EQ(edit->displayText(), "abc");
}

TEST_F(StandardControlsInput, AnAutoSizedLabelFollowsItsTextButKeepsAWidthWrittenAfterIt) {
    auto* label = place<TLabel>(10, 10, 10, 10);
    label->SetText(QStringLiteral("kurz"));
    // The width depends on the font, so it is measured here and compared instead of being written
    // as a number.
    const int shortWidth = label->Width();
    label->SetText(QStringLiteral("ein deutlich längerer Text"));
    EXPECT_GT(label->Width(), shortWidth);
    // The written width survives showing the form, but the next text change fits the label again.
    label->SetWidth(30);
    show();
    EXPECT_EQ(label->Width(), 30);
    label->SetText(QStringLiteral("kurz"));
    EXPECT_EQ(label->Width(), shortWidth);
}

TEST_F(StandardControlsInput, ADateKindPickerHoldsWholeDaysWithinItsLimits) {
    auto* picker = place<TDateTimePicker>(10, 10, 186, 21);
    // Day 45000 with the fraction .75 is 18:00 on that day; a date kind drops the fraction.
    picker->SetDate(45000.75);
    EXPECT_EQ(picker->Date(), 45000);
    EXPECT_EQ(picker->date(), QDate(2023, 3, 15));
    // A day before 1899 and one after the year 2100 need no limit.
    picker->SetDate(-36522);
    // Day 0 is 30 December 1899, and 36522 days before it is 1 January 1800.
    EXPECT_EQ(picker->date(), QDate(1800, 1, 1));
    picker->SetDate(110000);
    EXPECT_EQ(picker->Date(), 110000);

    // A date outside the limits moves to them, also one already there when the limit comes.
    picker->SetMaxDate(46000.5);
    // The limit loses its fraction as well, 46000.5 becoming 46000, and the current 110000 is
    // pulled down to it at once.
    EXPECT_EQ(picker->MaxDate(), 46000);
    EXPECT_EQ(picker->Date(), 46000);
    picker->SetMinDate(45500);
    picker->SetDate(40000);
    EXPECT_EQ(picker->Date(), 45500);
    // With the lower limit back at 0 and the upper one still at 46000, day 40000 is accepted
    // again.
    picker->SetMinDate(0);
    picker->SetDate(40000);
    EXPECT_EQ(picker->Date(), 40000);

    // The calendar tells when it opens and closes.
    picker->OnDropDown = logger(QStringLiteral("drop down"));
    picker->OnCloseUp = logger(QStringLiteral("close up"));
    // The calendar widget sits in a popup window of its own; showing and hiding that window stands
    // in for the user's click on the arrow.
    QWidget* calendar = picker->calendarWidget()->window();
    calendar->show();
    calendar->hide();
    EXPECT_EQ(log, (QStringList{"drop down", "close up"}));

    picker->SetKind(vcl::TDateTimeKind::dtkTime);
    // 0.5 is noon. Writing the time must leave the day at 40000.
    picker->SetTime(0.5);
    EXPECT_EQ(picker->Date(), 40000);
    EXPECT_DOUBLE_EQ(picker->Time(), 0.5);
    EXPECT_EQ(picker->displayFormat(), "HH:mm:ss");
}

TEST_F(StandardControlsInput, AGrayedCheckBoxCyclesUncheckedGrayedChecked) {
    auto* box = place<TCheckBox>(10, 10, 97, 17);
    box->SetAllowGrayed(true);
    // The state is read inside the handler, so the log also proves that OnClick comes after the
    // state has changed.
    box->OnClick = [&](QObject*) { log << QString::number(int(box->State())); };
    show();
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, 8));
    // cbGrayed 2, cbChecked 1, cbUnchecked 0; one OnClick per click.
    EXPECT_EQ(log, (QStringList{"2", "1", "0"}));
    box->SetFocus();
    // The box is unchecked again after three clicks, so Space takes the same first step to grayed.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(log.back(), "2");
}

TEST_F(StandardControlsInput, PicksInListsAndCombosRaiseTheirEventsOnce) {
    auto* list = place<TListBox>(10, 10, 120, 100);
    list->Items()->SetText(QStringLiteral("Anna\r\nBerta\r\nCarl"));
    list->OnClick = logger(QStringLiteral("list click"));
    auto* combo = place<TComboBox>(150, 10, 145, 21);
    combo->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    combo->Items()->SetText(QStringLiteral("Praxis\r\nKlinik"));
    combo->OnClick = logger(QStringLiteral("combo click"));
    combo->OnChange = logger(QStringLiteral("combo change"));
    show();

    // visualItemRect() answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list itself.
    const QRect second = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(list->ItemIndex(), 1);
    list->SetFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);

    // Nothing is picked yet, so the first Down goes from -1 to item 0.
    combo->SetFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), "Praxis");
    // The first pick ran without OnSelect and gave click and change. With OnSelect set, the second
    // pick gives click and select, and OnChange stays silent.
    combo->OnSelect = logger(QStringLiteral("combo select"));
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(log, (QStringList{"list click", "list click", "combo click", "combo change", "combo click",
                                "combo select"}));

    // Text of a list-only combo picks the item with that text, or none.
    combo->SetText(QStringLiteral("Praxis"));
    EXPECT_EQ(combo->ItemIndex(), 0);
    combo->SetText(QStringLiteral("Labor"));
    EXPECT_EQ(combo->ItemIndex(), -1);
}

TEST_F(StandardControlsInput, SpeedButtonsOfAGroupGoDownOneAtATime) {
    auto* bar = place<TPanel>(0, 0, 200, 30);
    std::vector<TSpeedButton*> buttons;
    for (int i = 0; i < 3; ++i) {
        // Built by hand because place() would make the form the parent instead of the panel.
        auto* button = new TSpeedButton(&form);
        button->SetParent(bar);
        button->SetBounds(i * 25, 2, 23, 22);
        // Buttons 0 and 1 share group 1; button 2 gets 0, which means no group.
        button->SetGroupIndex(i < 2 ? 1 : 0);
        button->OnClick = logger(QString::number(i));
        buttons.push_back(button);
    }
    show();
    // One digit for each button in order, so "010" means that just the middle one is down.
    const auto downs = [&] {
        QString s;
        for (TSpeedButton* b : buttons)
            s += b->Down() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_EQ(downs(), "100");
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(downs(), "010");
    // Down stays down without AllowAllUp, goes up with it.
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(downs(), "010");
    // Written to one button, the setting reaches the other button of the group too.
    buttons[0]->SetAllowAllUp(true);
    EXPECT_TRUE(buttons[1]->AllowAllUp());
    QTest::mouseClick(buttons[1], Qt::LeftButton);
    EXPECT_EQ(downs(), "000");
    // A button without a group never stays down, and code sets Down by the same rules.
    QTest::mouseClick(buttons[2], Qt::LeftButton);
    buttons[2]->SetDown(true);
    EXPECT_EQ(downs(), "000");
    buttons[0]->SetDown(true);
    buttons[1]->SetDown(true);
    EXPECT_EQ(downs(), "010");
    // Five clicks give five entries, also the click that left button 1 down; the SetDown calls add
    // none.
    EXPECT_EQ(log, (QStringList{"0", "1", "1", "1", "2"}));
    EXPECT_EQ(buttons[0]->focusPolicy(), Qt::NoFocus);
}

TEST_F(StandardControlsInput, ReturnAndEscLeftByTheFocusedControlClickDefaultAndCancel) {
    auto* edit = place<TEdit>(10, 10, 120, 21);
    auto* memo = place<TMemo>(10, 40, 120, 60);
    auto* ok = place<TButton>(200, 10, 75, 25);
    ok->SetDefault(true);
    ok->OnClick = logger(QStringLiteral("ok"));
    auto* cancel = place<TButton>(200, 40, 75, 25);
    cancel->SetCancel(true);
    cancel->OnClick = logger(QStringLiteral("cancel"));
    show();

    edit->SetFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(log, (QStringList{"ok", "cancel"}));

    // A memo takes Return as a line break unless it leaves it to the form.
    log.clear();
    memo->SetFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->Text(), "\r\n");
    // The single break ends line one and does not open a second line in the count.
    EXPECT_EQ(memo->Lines()->Count(), 1);
    EXPECT_TRUE(log.isEmpty());
    memo->SetWantReturns(false);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(log, QStringList{"ok"});

    // The focused button itself takes Return; a disabled default button takes nothing.
    log.clear();
    cancel->SetFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    // With the default button disabled, Return in the edit adds nothing, so the log keeps the one
    // entry from the focused button.
    ok->SetEnabled(false);
    edit->SetFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(log, QStringList{"cancel"});
}

TEST_F(StandardControlsInput, AButtonWithAModalResultEndsShowModalWithIt) {
    auto* button = place<TButton>(10, 10, 75, 25);
    button->SetModalResult(mrOk);
    button->OnClick = logger(QStringLiteral("click"));
    // ShowModal blocks until the form closes, so the click is queued beforehand and runs once the
    // modal loop handles events.
    QTimer::singleShot(0, button, [&] { QTest::mouseClick(button, Qt::LeftButton); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(log, QStringList{"click"});
}

TEST_F(StandardControlsInput, OwnerDrawnItemsAndPaintBoxesDrawOnTheLentCanvas) {
    auto* list = place<TListBox>(10, 10, 120, 100);
    list->Items()->SetText(QStringLiteral("a\r\nb"));
    list->SetStyle(vcl::TListBoxStyle::lbOwnerDrawFixed);
    list->SetItemHeight(20);
    list->OnDrawItem = [&](QObject*, int Index, QRect Rect, TOwnerDrawState) {
        log << QStringLiteral("item %1 %2").arg(Index).arg(Rect.height());
        list->Canvas()->Brush()->SetColor(clRed);
        list->Canvas()->FillRect(Rect);
    };
    auto* box = place<TPaintBox>(150, 10, 40, 40);
    box->OnPaint = [&](QObject*) {
        box->Canvas()->Brush()->SetColor(clBlue);
        box->Canvas()->FillRect(QRect(0, 0, 10, 10));
    };
    show();
    // grab() paints at once, which runs the draw handler. Showing the form may have painted
    // before, so the log is searched for entries and not compared as a whole.
    const QImage items = list->viewport()->grab().toImage();
    EXPECT_TRUE(log.contains("item 0 20"));
    EXPECT_TRUE(log.contains("item 1 20"));
    // The point (5, 5) lies in item 0, which covers the first 20 pixels in height.
    EXPECT_EQ(items.pixelColor(5, 5), QColor(Qt::red));
    const QImage painted = box->grab().toImage();
    EXPECT_EQ(painted.pixelColor(5, 5), QColor(Qt::blue));
}
