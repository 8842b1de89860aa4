// The history button beside a shown form's control (offscreen): opening, sizing and placing its
// list, the order and texts of the rows, the half-second pause, the ways it closes and what each
// saves, and the form's hiding and freeing of the buttons.

#include "controls/TvHistoryButton.h"

#include "Currency.h"
#include "FakeClock.h"
#include "ProbeHolder.h"
#include "forms/CustomForm.h"
#include "model/FormHistories.h"
#include "model/UserFormsEventHandler.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CustomEdit.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class TvHistoryButtonTest : public ::testing::Test {
protected:
    TvHistoryButtonTest() {
        // The event handler is global, so the destructor resets it. It makes the institution "C"
        // show as "Praxis C".
        UserFormsEventHandler().OnGetInstitutionOfID = [](QObject*, const AnsiString& ID) {
            return AnsiString(QStringLiteral("Praxis ") + ID.toQString());
        };
        form.SetBounds(100, 100, 400, 300);
        edit = addControl<TEdit>(40, 20);
        history = addHistory(edit, QStringLiteral("Edit1"));
        button = makeButton(history);
        button->OnTvSpeedButtonBeforeDropDown = [this](QObject*) { ++beforeDropDowns; };
    }
    ~TvHistoryButtonTest() override { ResetUserFormsEventHandler(); }

    template <class T> T* addControl(int Left, int Top) {
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBounds(Left, Top, 120, 21);
        return control;
    }
    THistoryValueControl* addHistory(QObject* Control, const QString& Name) {
        THistoryValueControl* made = histories.HistoryValueControls()->Add();
        made->SetControlName(AnsiString(Name));
        made->Control = Control;
        return made;
    }
    // The history gets its button before Initialisize runs, which also places the button beside
    // the control.
    TTvHistoryButton* makeButton(THistoryValueControl* History) {
        auto* made = new TTvHistoryButton(&form);
        History->TvHistoryButton = made;
        made->Initialisize(History, nullptr, QString());
        return made;
    }
    // Values "1", "2", ... recorded a minute apart by institutions "A", "B", ...
    void addValues(THistoryValueControl* History, const QStringList& Values) {
        for (const QString& text : Values) {
            // Add comes first, so Count already includes the new value: the first one gets 45000.5
            // plus 1/1440 of a day and the institution "A". Later calls go on counting, which
            // keeps every added value newer than the ones before it.
            THistoryValue* value = History->HistoryValues()->Add();
            value->SetControlValue(AnsiString(text));
            value->SetTimeStamp(45000.5 + History->HistoryValues()->Count() / 1440.0);
            value->SetInstitutionsID(
                AnsiString(QString(QChar(u'A' + History->HistoryValues()->Count() - 1))));
        }
    }
    void addValues(int Count) {
        QStringList values;
        for (int i = 1; i <= Count; ++i)
            values << QString::number(i);
        addValues(history, values);
    }
    void show() {
        // The positions on the screen are compared later, so the window has to be exposed first. A
        // failing assertion leaves only this helper, not the test that called it.
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Clicks and waits until the list stopped growing.
    void open(TTvHistoryButton* Button = nullptr) {
        Button = Button ? Button : button;
        QTest::mouseClick(Button, Qt::LeftButton);
        // No window exists if nothing was ever opened. After a close the window remains, so a
        // click that is ignored passes through here without waiting.
        if (Button->PopupForm())
            QTRY_VERIFY(grown(Button));
    }
    // The list grows by timers that are children of the button; once none of them is active, its
    // size is final.
    static bool grown(TTvHistoryButton* Button) {
        const QList<QTimer*> timers = Button->findChildren<QTimer*>();
        return std::none_of(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive(); });
    }
    // Reads the rows in the order of the tree, for the fixture's own button only. The list must
    // have been opened before, as there is no tree until then.
    QStringList column(int Column) const {
        QStringList texts;
        THistoryTv* tv = button->HistoryTv();
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            texts << tv->Text(node, Column);
        return texts;
    }
    int rowHeight() const { return button->HistoryTv()->DefaultNodeHeight(); }
    QRect popupBounds() const { return button->PopupForm()->BoundsRect(); }
    // The width the registry keeps for the column; -1 before anything was saved.
    int savedWidth(int Index) const {
        const auto* columns = history->VirtualStringTreeRegistry()->VirtualStringTreeRegistryColumns();
        return Index < columns->Count() ? columns->Items(Index)->Width() : -1;
    }

    // The pause after a close is measured on this clock, so the tests advance it instead of
    // waiting. Members are destroyed in reverse order: the form and its controls go first, then
    // the histories, and the clock last.
    test::TFakeClock clock;
    ScopedClock scopedClock{clock};
    TFormHistories histories;
    TForm form;
    TEdit* edit = nullptr;
    THistoryValueControl* history = nullptr;
    TTvHistoryButton* button = nullptr;
    int beforeDropDowns = 0;
};

} // namespace

TEST_F(TvHistoryButtonTest, TheButtonStandsLeftOfItsControlWhereverItMoved) {
    // The button stands 10 pixels left of the edit and 1 below its top: (40, 20) gives (30, 21).
    // At 12 pixels wide it overlaps the edit by 2.
    EXPECT_EQ(button->BoundsRect(), QRect(30, 21, 12, 18));
    EXPECT_TRUE(button->ShowHint());
    edit->SetBounds(200, 60, 80, 21);
    // Moving the edit alone is not enough for the test; Initialisize works out the place again.
    button->Initialisize(history, nullptr, QString());
    EXPECT_EQ(button->BoundsRect(), QRect(190, 61, 12, 18));
    EXPECT_EQ(button->Parent(), edit->Parent());
}

TEST_F(TvHistoryButtonTest, TheListIsSizedForTheValuesUpToDropDownCount) {
    show();
    open();
    EXPECT_EQ(button->PopupForm(), nullptr) << "a history without values opens nothing";
    EXPECT_EQ(beforeDropDowns, 0);

    // Rows is one more than the values until the drop-down count caps it: 3 values take 4 rows, 50
    // values take 20.
    struct Case {
        int Values;
        int Rows;
    };
    for (const Case& c : {Case{3, 4}, Case{50, 20}}) {
        SCOPED_TRACE(c.Values);
        history->HistoryValues()->Clear();
        addValues(c.Values);
        // Moves past the half-second pause that the previous row's Collapsed started; without it
        // the next click would open nothing.
        clock.Advance(1000);
        open();
        ASSERT_TRUE(button->DroppedDown());
        const QPoint editOnScreen = edit->mapToGlobal(QPoint(0, 0));
        // The list starts one pixel left of the edit and directly below it. With rows 18 high, 4
        // rows give a height of 4 * 18 + 8 = 80.
        EXPECT_EQ(popupBounds(), QRect(editOnScreen.x() - 1, editOnScreen.y() + edit->height(),
                                       button->CalcTvWidthOverColumsWidth(), rowHeight() * c.Rows + 8));
        // Three columns of 70, 100 and 160 with one pixel added to each, and 2 more for the whole:
        // 335.
        EXPECT_EQ(button->CalcTvWidthOverColumsWidth(), 70 + 1 + 100 + 1 + 160 + 1 + 2);
        button->Collapsed();
    }
    // One call for each list that opened; the click on the empty history did not count.
    EXPECT_EQ(beforeDropDowns, 2);
}

// Under a window manager the list's window now and then came to the screen's corner, over the
// edit: moved by anyone but the list itself while it is open, it goes back below its control.
TEST_F(TvHistoryButtonTest, AnOpenListMovedByTheWindowManagerGoesBackBelowItsControl) {
    addValues(3);
    show();
    open();
    ASSERT_TRUE(button->DroppedDown());
    const QRect placed = popupBounds();
    button->PopupForm()->move(0, 0);
    // The list may need the event loop to go back, so its place is polled for up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popupBounds() == placed; }, 1000))
        << "at " << popupBounds().x() << "," << popupBounds().y();

    button->Collapsed();
    button->PopupForm()->move(5, 5);
    // Leaves time for a late move back, which would otherwise go unnoticed.
    QTest::qWait(20);
    EXPECT_EQ(button->PopupForm()->pos(), QPoint(5, 5)) << "a closed list stays where it is put";
}

TEST_F(TvHistoryButtonTest, NearTheScreenBottomTheListOpensUpwardAndStopsAtTheTop) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The form touches the bottom of the screen, so 4 rows do not fit below the edit.
    form.SetBounds(100, screen.bottom() - 80, 400, 80);
    show();
    addValues(3);
    open();
    const int editTop = edit->mapToGlobal(QPoint(0, 0)).y();
    EXPECT_EQ(popupBounds().height(), rowHeight() * 4 + 4);
    EXPECT_EQ(popupBounds().top(), editTop - 1 - (rowHeight() * 4 + 4));

    button->Collapsed();
    clock.Advance(500);
    // Adds to the 3 values already there. With the cap raised to 200 the list would be taller than
    // the space above the edit, so its top stops at the screen's edge.
    addValues(200);
    button->SetDropDownCount(200);
    open();
    EXPECT_EQ(popupBounds().top(), std::max(screen.top(), 0));
    EXPECT_EQ(popupBounds().bottom(), editTop - 2) << "the bottom stays just above the control";
}

TEST_F(TvHistoryButtonTest, RowsShowNewestFirstWithTheInstitutionsName) {
    // The stored sort column must not decide the order on opening. The values are chosen so that
    // newest first, "100", "9", "10", differs from sorting them as text or as numbers in either
    // direction.
    history->VirtualStringTreeRegistry()->SetSortColumn(0);
    addValues(history, {QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("100")});
    show();
    open();
    EXPECT_EQ(column(0), (QStringList{"100", "9", "10"}));
    EXPECT_EQ(column(2), (QStringList{"Praxis C", "Praxis B", "Praxis A"}));
    // Index 2 is the value recorded last, and so the newest.
    EXPECT_EQ(column(1).first(), HistoryTimeStampText(history->HistoryValues()->GetItem(2)->TimeStamp()));
    EXPECT_EQ(button->HistoryTv()->Header()->Columns()->Items(0)->Alignment(),
              vcl::TAlignment::taLeftJustify);
    button->HistoryTv()->SortTree(0, vt::TSortDirection::sdAscending);
    EXPECT_EQ(column(0), (QStringList{"10", "100", "9"})) << "an edit's values compare as text";
}

TEST_F(TvHistoryButtonTest, ACurrencyControlsValuesStandRightAndCompareAsNumbers) {
    auto* currency = addControl<TCurrency>(40, 80);
    THistoryValueControl* amounts = addHistory(currency, QStringLiteral("Betrag"));
    TTvHistoryButton* amountButton = makeButton(amounts);
    addValues(amounts, {QStringLiteral("10,50"), QStringLiteral("9"), QStringLiteral("100")});
    show();
    open(amountButton);
    THistoryTv* tv = amountButton->HistoryTv();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->Header()->Columns()->Items(0)->Alignment(), vcl::TAlignment::taRightJustify);
    // Sorted as text, "10,50" and "100" would come before "9"; as numbers 9 comes first.
    tv->SortTree(0, vt::TSortDirection::sdAscending);
    QStringList values;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        values << tv->Text(node, 0);
    EXPECT_EQ(values, (QStringList{"9", "10,50", "100"}));
}

TEST_F(TvHistoryButtonTest, ACloseIsFollowedByHalfASecondInWhichClicksDoNothing) {
    addValues(2);
    show();
    open();
    ASSERT_TRUE(button->DroppedDown());
    QTest::keyClick(button->HistoryTv(), Qt::Key_Escape);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_FALSE(button->PopupForm()->isVisible());

    // The click at 499 ms does nothing and does not start the pause anew, as a single millisecond
    // more is enough for the next one.
    clock.Advance(499);
    open();
    EXPECT_FALSE(button->DroppedDown());
    clock.Advance(1);
    open();
    EXPECT_TRUE(button->DroppedDown());
    // The ignored click did not raise the event: only the two real openings count.
    EXPECT_EQ(beforeDropDowns, 2);

    // A close request only collapses: the window stays for the next opening.
    TForm* popup = button->PopupForm();
    popup->Close();
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(button->PopupForm(), popup);
}

TEST_F(TvHistoryButtonTest, LosingTheFocusSavesTheLayoutWhileCollapsingDoesNot) {
    addValues(2);
    show();
    open();
    button->HistoryTv()->Header()->Columns()->Items(0)->SetWidth(90);
    // The event is sent by hand, since an offscreen window does not reliably lose the focus by
    // itself.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(button->PopupForm(), &deactivate);
    EXPECT_FALSE(button->PopupForm()->isVisible());
    // The window is hidden at once, but the width may be saved a little later, so it is polled.
    QTRY_COMPARE(savedWidth(0), 90);
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_EQ(form.focusWidget(), edit) << "the focus went back to the control";

    clock.Advance(500);
    // Changed while the list is closed, so opening has to overwrite 40 with the stored 90.
    button->HistoryTv()->Header()->Columns()->Items(0)->SetWidth(40);
    open();
    EXPECT_EQ(button->HistoryTv()->Header()->Columns()->Items(0)->Width(), 90) << "restored from the record";

    button->HistoryTv()->Header()->Columns()->Items(0)->SetWidth(120);
    QTest::keyClick(button->HistoryTv(), Qt::Key_Escape);
    // Gives a delayed save the time to happen; only then does the unchanged 90 prove that Escape
    // saves nothing.
    QTest::qWait(80);
    EXPECT_EQ(savedWidth(0), 90);
}

TEST_F(TvHistoryButtonTest, TheFormHidesAndFreesItsButtons) {
    auto* edit2 = addControl<TEdit>(40, 80);
    THistoryValueControl* history2 = addHistory(edit2, QStringLiteral("Edit2"));
    TTvHistoryButton* button2 = makeButton(history2);
    addValues(history2, {QStringLiteral("x")});
    show();
    open(button2);
    ASSERT_TRUE(histories.IsAnyPickTvOpen());

    // The control passed in keeps its button. The other button is hidden, and its open list is
    // closed with it.
    histories.UnVisibleHistorySymbols(edit);
    EXPECT_TRUE(button->isVisible());
    EXPECT_FALSE(button2->isVisible());
    EXPECT_FALSE(button2->DroppedDown());
    EXPECT_FALSE(button2->PopupForm()->isVisible());

    clock.Advance(500);
    // Shows the hidden button again and places it; the pause has to be over as well before the
    // click can open the list.
    button2->Initialisize(history2, nullptr, QString());
    open(button2);
    // A QPointer turns null when its object is destroyed, so it can still be asked after the form
    // freed the button. The plain pointers button and button2 must not be used after
    // NilHistorySymbols.
    QPointer<TForm> popup = button2->PopupForm();
    histories.NilHistorySymbols();
    EXPECT_EQ(history->TvHistoryButton, nullptr);
    EXPECT_EQ(history2->TvHistoryButton, nullptr);
    EXPECT_EQ(popup, nullptr) << "the window goes with its button";
}

TEST_F(TvHistoryButtonTest, WhatGoesUnderAnOpenListClosesItFirst) {
    addValues(3);
    show();
    open();
    // The open list shows this value, so it has to close before the value is gone.
    history->HistoryValues()->Delete(1);
    EXPECT_FALSE(button->DroppedDown());
    // Painting the tree now must not reach for the deleted value.
    button->HistoryTv()->repaint();

    clock.Advance(500);
    open();
    ASSERT_TRUE(button->DroppedDown());
    // The button belongs to the form and outlives the edit; the history's Control turns null with
    // the deletion.
    delete edit;
    EXPECT_FALSE(button->DroppedDown());
    EXPECT_EQ(history->Control, nullptr);
    open();
    EXPECT_FALSE(button->DroppedDown()) << "no control, no list";
}

TEST_F(TvHistoryButtonTest, ActivatingMakesTheButtonOnceBesideTheVisibleControl) {
    QPointer<TTvHistoryButton> old = button;
    // The fixture's button is taken off the history and deleted, so that the activation starts
    // without one. The form is not shown yet, so the edit does not count as visible.
    history->TvHistoryButton = nullptr;
    delete old.data();
    test::TProbeHolder holder(otEdit, nullptr);
    holder.SetControl(edit);
    ActivateHistorySymbol(holder, history, nullptr);
    EXPECT_EQ(history->TvHistoryButton, nullptr) << "a hidden control gets no button";

    show();
    ActivateHistorySymbol(holder, history, nullptr);
    auto* made = qobject_cast<TTvHistoryButton*>(history->TvHistoryButton.data());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Owner(), edit->Owner());
    EXPECT_EQ(made->BackGroundPictureFileName(), BackGrndFolder + QStringLiteral("/TvHistoriesSmall.jpg"));
    // With a button already there, activating makes no second one but shows the hidden one again.
    made->SetVisible(false);
    ActivateHistorySymbol(holder, history, nullptr);
    EXPECT_EQ(history->TvHistoryButton, made);
    EXPECT_TRUE(made->isVisible());
    // The edit belongs to the form, so the holder lets go of it before it is destroyed.
    holder.SetControl(nullptr);
}
