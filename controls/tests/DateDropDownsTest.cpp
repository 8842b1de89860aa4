// The date edit with its drop-down calendar, the cell date picker on a tree, and the file and
// folder edits, on shown forms (offscreen) with a fake clock and counted beeps.
#include "ComboMonthCalender.h"
#include "ControlUtils.h"
#include "DateTimeEdit.h"
#include "DialogManager.h"
#include "DropDownEdit.h"
#include "FakeClock.h"
#include "PickDP.h"
#include "ShownFormTest.h"
#include "TestHelpers.h"
#include "forms/CustomForm.h"
#include "runtime/Logger.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QCalendarWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Shared base of the date, file and folder tests. It adds to the shown form a fake clock, so that
// today and the waiting times are fixed, and a second edit that takes the focus whenever a test
// has to leave the control it checks.
class DateDropDowns : public test::ShownFormTest {
protected:
    void SetUp() override {
        // The base class sets up first; the form is sized and filled only after that.
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 500, 400);
        other = place<TEdit>(380, 350, 100, 21);
    }

    // Enters the edit with Text, as if typed, and leaves it.
    void typeAndLeave(TDateTimeEdit& Edit, const QString& Text) {
        // The focus must come before the text. A refused date brings back the text the edit had on
        // entering, so setting the text first would make the bad input its own fallback.
        Edit.SetFocus();
        Edit.SetText(Text);
        // Moving the focus away is what sets off the completion and the check of the date.
        other->SetFocus();
        // Runs whatever the focus change has queued, so that callers see the final text.
        QCoreApplication::processEvents();
    }

    // Today is 02.03.2024 for every test on this fixture. An empty cell opens there, and a date
    // typed without a year gets 2024.
    test::TFakeClock clock{QDateTime(QDate(2024, 3, 2), QTime(14, 3, 7))};
    // Holds a reference to the clock, so it must be declared after it: members are destroyed in
    // reverse order, and the clock has to outlive its user.
    ScopedClock scopedClock{clock};
    TEdit* other = nullptr;
};

} // namespace

// Covers both outcomes of leaving: four digits get their dots and the current year without a beep,
// while eight digits that name no real day get their dots, stay in the edit and beep once.
TEST_F(DateDropDowns, LeavingADateEditCompletesAndChecksTheDate) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    show();
    typeAndLeave(*edit, QStringLiteral("0503"));
    // The year comes from the same clock that the edit is meant to use, so 0503 gives 05.03.2024
    // here.
    EXPECT_EQ(edit->Text(), QStringLiteral("05.03.") + QString::number(Clock().Now().date().year()));
    EXPECT_EQ(beeps, 0);

    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("trace.log"));
    // The marker file has to exist before CheckActive is given its path.
    test::WriteFileBytes(marker, "x");
    ResetLogger();
    Logger().CheckActive(marker, dir.filePath(QStringLiteral("trace.txt")));
    // Declared after the temporary directory, so the logger is reset before the directory with its
    // files is removed.
    const auto resetLogger = qScopeGuard([] { ResetLogger(); });
    // There is no 31 February. The text is still completed to 31.02.2024 and not put back, since
    // no limits are set in this test.
    typeAndLeave(*edit, QStringLiteral("31022024"));
    EXPECT_EQ(edit->Text(), QStringLiteral("31.02.2024"));
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(Logger().Rows().join(u'\n').contains(QStringLiteral("TDateTimeEdit.CMExit... ")));
}

TEST_F(DateDropDowns, ADateOutsideTheLimitsBringsBackTheTextOfEntering) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    // The maximum goes first because a minimum set without a maximum is not taken.
    edit->SetMaxDate(EncodeDate(2024, 12, 31));
    edit->SetMinDate(EncodeDate(2024, 1, 1));
    // The empty edit takes on the minimum as its date as soon as both limits stand.
    EXPECT_EQ(edit->Text(), QStringLiteral("01.01.2024"));
    // Set before the edit is entered, so this is the text that a refused date must restore.
    edit->SetText(QStringLiteral("15.06.2024"));
    show();
    // Completes to 01.01.2025, one day past the maximum of 31.12.2024. The date is real but
    // refused, so the old text returns with one beep.
    typeAndLeave(*edit, QStringLiteral("01012025"));
    EXPECT_EQ(edit->Text(), QStringLiteral("15.06.2024"));
    EXPECT_EQ(beeps, 1);
}

// Runs the same minimum twice, without and then with a maximum, to pin down the order that callers
// have to keep.
TEST_F(DateDropDowns, TheLimitsAreSetMaximumFirst) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    edit->SetMinDate(EncodeDate(2024, 1, 1));
    // With no maximum the call has no effect: the limit stays 0 and the edit stays empty.
    EXPECT_EQ(edit->MinDate(), 0);
    EXPECT_EQ(edit->Text(), QString());
    edit->SetMaxDate(EncodeDate(2024, 12, 31));
    edit->SetMinDate(EncodeDate(2024, 1, 1));
    EXPECT_EQ(edit->Date(), EncodeDate(2024, 1, 1));
    // No maximum is no limit: the shown date stays.
    edit->SetMinDate(0);
    edit->SetMaxDate(0);
    EXPECT_EQ(edit->Date(), EncodeDate(2024, 1, 1));
}

// The caret chooses the part in dd.mm.yyyy: positions 1, 4 and 8 lie in the day, the month and the
// year.
TEST_F(DateDropDowns, UpAndDownStepThePartUnderTheCaretInsideTheLimits) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    edit->SetMaxDate(EncodeDate(2024, 12, 31));
    edit->SetMinDate(EncodeDate(2024, 1, 1));
    edit->SetDate(EncodeDate(2024, 6, 15));
    show();
    edit->SetFocus();
    // Up on the year would give 15.06.2025, beyond the maximum, so the key only beeps and the date
    // stays.
    edit->setCursorPosition(8);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->Text(), QStringLiteral("15.06.2024"));
    EXPECT_EQ(beeps, 1);
    edit->setCursorPosition(1);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->Text(), QStringLiteral("16.06.2024"));
    // The caret must stay where it was, or a second key press could step another part of the date.
    EXPECT_EQ(edit->cursorPosition(), 1);
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->Text(), QStringLiteral("16.05.2024"));
}

// In time mode four digits become hours and minutes, text that is no time becomes 00:00, and a
// request to drop down is ignored.
TEST_F(DateDropDowns, ATimeEditCompletesDigitsAndOpensNoCalendar) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    edit->SetDateTimeMode(TDateTimeEdit::DateTimeModeTime);
    show();
    typeAndLeave(*edit, QStringLiteral("0930"));
    EXPECT_EQ(edit->Text(), QStringLiteral("09:30"));
    typeAndLeave(*edit, QStringLiteral("xy"));
    EXPECT_EQ(edit->Text(), QStringLiteral("00:00"));
    edit->DropDown();
    EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(DateDropDowns, AltDownOpensTheCalendarOnceUnderTheEdit) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    int asked = 0;
    // Leaves its bool argument alone, which permits the opening, and counts how often the edit
    // asks.
    edit->OnBeforeDroppedDown = [&](QObject*, bool&) { ++asked; };
    edit->SetText(QStringLiteral("05.03.2024"));
    show();
    edit->SetFocus();
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    // The second key press meets an open calendar, so the edit must not ask again and the count
    // stays 1.
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(edit->DroppedDown());
    TfrmComboMonthCalender* calendar = edit->Calendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->Date(), EncodeDate(2024, 3, 5));
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    // The calendar stands 5 pixels left of the edit and overlaps its bottom edge by one pixel.
    EXPECT_EQ(calendar->pos(), QPoint(origin.x() - 5, origin.y() + edit->height() - 1));

    // Enter takes the date; the calendar goes 300 ms later, and only then can it open again.
    SetCalendarDate(*calendar->MonthCalendar(), EncodeDate(2024, 3, 7));
    QTest::keyClick(calendar->MonthCalendar(), Qt::Key_Return);
    EXPECT_EQ(edit->Text(), QStringLiteral("07.03.2024"));
    EXPECT_FALSE(calendar->isVisible());
    // The calendar is already hidden, yet the edit still counts as dropped down until the 300 ms
    // have passed. Code that needs to know what is on screen has to ask the calendar itself.
    EXPECT_TRUE(edit->DroppedDown());
    // Falls within the waiting time, so it is turned away before the handler is asked.
    edit->DropDown();
    EXPECT_EQ(asked, 1);
    // Only the fake clock moves; the test does not really wait.
    clock.Advance(300);
    edit->DropDown();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(edit->Calendar()->isVisible());
    // Escape closes without taking a date, so the text from the earlier Enter remains.
    QTest::keyClick(edit->Calendar()->MonthCalendar(), Qt::Key_Escape);
    EXPECT_FALSE(edit->Calendar()->isVisible());
    EXPECT_EQ(edit->Text(), QStringLiteral("07.03.2024"));

    // The form closes an open calendar.
    clock.Advance(300);
    edit->DropDown();
    // The result is true here because there was an open calendar to close.
    EXPECT_TRUE(CollapseDroppedDownEdits(&form));
    EXPECT_FALSE(edit->Calendar()->isVisible());
}

TEST_F(DateDropDowns, SilentSettersSetTheDateOrTheTimeWithoutOnChange) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    int changes = 0;
    // Hooked up before the first setter, so a notification from any of the calls below, the change
    // of mode included, would be counted.
    edit->OnChange = [&](QObject*) { ++changes; };
    SetControlDateSilent(edit, EncodeDate(2024, 3, 5));
    EXPECT_EQ(edit->Text(), QStringLiteral("05.03.2024"));
    edit->SetDateTimeMode(TDateTimeEdit::DateTimeModeTime);
    // A time is a fraction of a day: 9:30 is 9.5 / 24, about 0.396. The same setter writes a time
    // here because the edit is now in time mode.
    SetControlDateSilent(edit, EncodeTime(9, 30, 0, 0));
    EXPECT_EQ(edit->Text(), QStringLiteral("09:30"));
    SetControlTextSilent(edit, QString(), false);
    EXPECT_EQ(edit->Text(), QString());
    EXPECT_EQ(changes, 0);
}

TEST_F(DateDropDowns, ARefusedDropDownAndAnEditWithoutDirectInput) {
    auto* edit = place<TDateTimeEdit>(10, 10, 120, 21);
    // Setting the argument to false is how an owner vetoes the opening.
    edit->OnBeforeDroppedDown = [](QObject*, bool& Can) { Can = false; };
    edit->DropDown();
    EXPECT_FALSE(edit->DroppedDown());

    edit->OnBeforeDroppedDown = nullptr;
    // Without direct input the keyboard cannot change the text, but the calendar can still be
    // opened with the mouse.
    edit->SetDirectInput(false);
    edit->SetText(QStringLiteral("01.02.2024"));
    show();
    edit->SetFocus();
    // Puts the caret at the end with nothing selected, so a digit that slipped through would show
    // up as an extra character.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral("1"));
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QStringLiteral("?"));
    EXPECT_EQ(edit->Text(), QStringLiteral("01.02.2024"));
    // Three keys were refused but only two beeps came, so one of them is swallowed silently.
    EXPECT_EQ(beeps, 2);
    // Five pixels in from the right edge lies on the drop-down button.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 5, 10));
    EXPECT_TRUE(edit->DroppedDown());
}

TEST_F(DateDropDowns, TheCalendarStepsInsideItsLimitsAndTakesNoTitleDoubleClick) {
    TfrmComboMonthCalender calendar;
    // Zero stands for nothing taken; the dates used here are far from it.
    double taken = 0;
    calendar.OnTake = [&](QObject*, double Date) { taken = Date; };
    calendar.SetMinDate(EncodeDate(2024, 1, 10));
    calendar.SetDate(EncodeDate(2024, 1, 15));
    calendar.Show();
    QCalendarWidget* month = calendar.MonthCalendar();
    QTest::keyClick(month, Qt::Key_Left);
    EXPECT_EQ(calendar.Date(), EncodeDate(2024, 1, 14));
    // Up goes back a week: from 14 January that is the 7th, before the minimum of the 10th, so the
    // day stays and a beep comes. From the 20th the same key reaches the 13th, which is allowed.
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(calendar.Date(), EncodeDate(2024, 1, 14));
    EXPECT_EQ(beeps, 1);
    calendar.SetDate(EncodeDate(2024, 1, 20));
    QTest::keyClick(month, Qt::Key_Up);
    EXPECT_EQ(calendar.Date(), EncodeDate(2024, 1, 13));

    // Ten pixels from the top is the title bar, where a double click must not take a date. The one
    // below, ten pixels from the bottom, hits the days.
    QTest::mouseDClick(month, Qt::LeftButton, {}, QPoint(month->width() / 2, 10));
    EXPECT_EQ(taken, 0);
    QTest::mouseDClick(month, Qt::LeftButton, {}, QPoint(month->width() / 2, month->height() - 10));
    EXPECT_NE(taken, 0);
}

namespace {

// A tree of two rows with a date column 1 of 120 pixels, whose texts are kept here, and a date
// picker attached to it and its form.
class CellDatePicker : public DateDropDowns {
protected:
    void SetUp() override {
        DateDropDowns::SetUp();
        tree = new TVirtualStringTree(&form);
        tree->setGeometry(10, 10, 300, 200);
        for (int width : {100, 120})
            tree->Header()->Columns()->Add()->SetWidth(width);
        first = tree->AddChild(nullptr);
        second = tree->AddChild(nullptr);
        texts = {{first, QStringLiteral("05.03.2024")}, {second, QString()}};
        tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                 QString& Text) {
            Text = Column == 1 ? texts.value(Node) : QStringLiteral("Name");
        };
        // Stores the text as well as recording it, so a later opening sees what the picker wrote.
        tree->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, const QString& Text) {
            written << Text;
            texts[Node] = Text;
        };
        // The tree's click handler and the form's key handler are set before the picker is
        // attached. The tests check that both go on being called afterwards.
        tree->OnClick = [this](QObject*) { windowEvents << QStringLiteral("click"); };
        form.OnKeyDown = [this](QObject*, std::uint16_t&, vcl::TShiftState) {
            windowEvents << QStringLiteral("key");
        };
        picker = new TfrmPickDP(&form);
        // The owner decides cell by cell where a calendar may open; here only column 1 allows it.
        picker->OnCanDropped = [](TfrmPickDP*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                  bool& Can) { Can = Column == 1; };
        picker->Initialisize(&form, tree);
        // Tests that call DropDown directly give no cell, so the focused one counts: the first
        // row's date.
        tree->SetFocusedNode(first);
        tree->SetFocusedColumn(1);
    }

    // Gives a point in the date cell, in viewport coordinates, measured from its right edge.
    // QRect's right() is the last pixel inside, hence the 1: in a cell from x = 100 to 219, a
    // FromRight of 8 gives 212.
    QPoint inCell(PVirtualNode Node, int FromRight) const {
        const QRect cell = tree->GetDisplayRect(Node, 1, false);
        return QPoint(cell.right() + 1 - FromRight, cell.center().y());
    }
    void clickAt(QPoint Pos) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Pos); }

    TVirtualStringTree* tree = nullptr;
    PVirtualNode first = nullptr;
    PVirtualNode second = nullptr;
    QHash<PVirtualNode, QString> texts;
    QStringList written;
    QStringList windowEvents;
    TfrmPickDP* picker = nullptr;
};

} // namespace

TEST_F(CellDatePicker, AClickOnThePictureOpensAtTheCellsDateAndASecondClickCloses) {
    show();
    // Forty pixels in from the edge is beside the picture, so this is an ordinary click on the
    // cell.
    clickAt(inCell(first, 40));
    EXPECT_FALSE(picker->DroppedDown());
    clickAt(inCell(first, 8));
    ASSERT_TRUE(picker->DroppedDown());
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(CalendarDate(*picker->MonthCalendar()), EncodeDate(2024, 3, 5));
    const QRect cell = tree->GetDisplayRect(first, 1, false);
    EXPECT_EQ(picker->pos().x(), tree->viewport()->mapToGlobal(cell.topLeft()).x());

    clickAt(inCell(first, 8));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->isVisible());
    // The click that closed it does not reopen it; 200 ms later a click does.
    picker->DropDown();
    // No time has passed on the fake clock since the closing click, so even a direct call is
    // refused.
    EXPECT_FALSE(picker->DroppedDown());
    clock.Advance(200);
    clickAt(inCell(first, 8));
    EXPECT_TRUE(picker->DroppedDown());
    // All four clicks reach the tree's own handler, also those that open or close the picker.
    EXPECT_EQ(windowEvents.count(QStringLiteral("click")), 4);
}

TEST_F(CellDatePicker, OnlyAChangedDateIsWrittenIntoTheCell) {
    show();
    picker->DropDown();
    // Enter on the unchanged date closes the picker without a write, so the owner is not told of
    // an edit that never happened.
    QTest::keyClick(picker->MonthCalendar(), Qt::Key_Return);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_FALSE(picker->isVisible());

    clock.Advance(200);
    picker->DropDown();
    SetCalendarDate(*picker->MonthCalendar(), EncodeDate(2024, 3, 6));
    QTest::keyClick(picker->MonthCalendar(), Qt::Key_Return);
    EXPECT_EQ(written, QStringList{QStringLiteral("06.03.2024")});

    // An empty cell opens at today, and Enter writes today.
    clock.Advance(200);
    tree->SetFocusedNode(second);
    picker->DropDown();
    // Today by the fake clock, as the second row has no date of its own.
    EXPECT_EQ(CalendarDate(*picker->MonthCalendar()), EncodeDate(2024, 3, 2));
    QTest::keyClick(picker->MonthCalendar(), Qt::Key_Return);
    EXPECT_EQ(written.last(), QStringLiteral("02.03.2024"));
}

TEST_F(CellDatePicker, AltDownOnTheFormOpensWhereTheOwnerAllows) {
    show();
    tree->setFocus();
    tree->SetFocusedColumn(0);
    // The key goes to the tree but is picked up through the form. Column 0 is refused by
    // OnCanDropped, column 1 is not.
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(picker->DroppedDown());
    tree->SetFocusedColumn(1);
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(picker->DroppedDown());
}

TEST_F(CellDatePicker, ADeadPickerLeavesTheWindowsHandlersAndTheOtherPickers) {
    // Hides the fixture's node of the same name: within this test it means a second picker on the
    // same tree and form.
    auto* second = new TfrmPickDP(&form);
    second->Initialisize(&form, tree);
    show();
    // A dead picker lets go of its tree and form but still exists as an object, so calls on it
    // have to remain harmless.
    picker->SetIsDead(true);
    EXPECT_EQ(picker->TV(), nullptr);
    EXPECT_EQ(picker->ParentForm(), nullptr);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_A);
    // One click checks three things: the dead picker stays closed, the live one opens and the
    // tree's handler still runs.
    clickAt(inCell(first, 8));
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_TRUE(second->DroppedDown());
    EXPECT_TRUE(windowEvents.contains(QStringLiteral("click")));
    EXPECT_TRUE(windowEvents.contains(QStringLiteral("key")));
    picker->DropDown();
    picker->Take();
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_TRUE(written.isEmpty());
}

// Checks the pure calculation. Below the cell is 100 + 18 = 118. From 600 the picker would end at
// 600 + 18 + 189 = 807, past 768, so it goes above at 411. From x = 900 it would end at 1150, so
// it moves left to 772 and keeps 2 pixels free.
TEST(PickDPPlacement, OpensBelowOrAboveAndKeepsInsideTheDesktop) {
    const QRect screen(0, 0, 1024, 768);
    const QSize picker(250, 189);
    EXPECT_EQ(PickDPPlacement(QRect(100, 100, 120, 18), picker, screen), QPoint(100, 118));
    EXPECT_EQ(PickDPPlacement(QRect(100, 600, 120, 18), picker, screen), QPoint(100, 600 - 189));
    EXPECT_EQ(PickDPPlacement(QRect(900, 100, 120, 18), picker, screen), QPoint(772, 118));
}

TEST_F(DateDropDowns, AFileEditTakesTheChosenPicture) {
    auto* edit = place<TFileEdit>(10, 10, 200, 21);
    edit->SetFilter(QStringLiteral("Bilder (*.png)|*.png|Alle|*.*"));
    edit->SetText(QStringLiteral("alt.png"));
    TFileChoice asked;
    // The chooser's answer, captured by reference so that the test can switch from accepting to
    // cancelling.
    bool confirm = true;
    SetFileChooser([&](QWidget*, TFileChoice& Choice) {
        // Copied before the name is replaced, so asked holds what the edit passed in.
        asked = Choice;
        Choice.FileName = QStringLiteral("/tmp/neu.png");
        return confirm;
    });
    // The chooser is installed globally and refers to locals of this test, so it must be removed
    // before they go.
    const auto restore = qScopeGuard([] { SetFileChooser(nullptr); });
    int closed = 0;
    edit->OnAfterClosed = [&](QObject*) { ++closed; };
    show();
    edit->DropDown();
    // The picture mode follows from the filter: it is on with *.png and off with *.txt below.
    EXPECT_TRUE(asked.Picture);
    EXPECT_EQ(asked.FileName, QStringLiteral("alt.png"));
    EXPECT_EQ(edit->Text(), QStringLiteral("/tmp/neu.png"));
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(edit->Focused());
    confirm = false;
    edit->SetFilter(QStringLiteral("Texte|*.txt"));
    edit->DropDown();
    EXPECT_FALSE(asked.Picture);
    // The second run was cancelled, so OnAfterClosed is not called again.
    EXPECT_EQ(closed, 1);
    // Turns pairs of name and masks divided by bars into Qt's form: masks in brackets parted by
    // blanks, entries by two semicolons.
    EXPECT_EQ(QtFileDialogFilter(QStringLiteral("Bilder|*.png;*.bmp|Alle|*.*")),
              QStringLiteral("Bilder (*.png *.bmp);;Alle (*.*)"));
}

TEST_F(DateDropDowns, AFolderEditAsksOneChooserTitledVerzeichnisWaehlen) {
    auto* edit = place<TFolderEdit>(10, 10, 200, 21);
    edit->SetText(QStringLiteral("/tmp"));
    QString title;
    SetFolderChooser([&](QWidget*, const QString& Title, QString& Folder) {
        title = Title;
        // Appends to the folder it is given, so the expected /tmp/sub also proves that the edit
        // passes its text as the starting folder.
        Folder += QStringLiteral("/sub");
        return true;
    });
    const auto restore = qScopeGuard([] { SetFolderChooser(nullptr); });
    edit->DropDown();
    EXPECT_EQ(title, QStringLiteral("Verzeichnis wählen"));
    EXPECT_EQ(edit->Text(), QStringLiteral("/tmp/sub"));
}
