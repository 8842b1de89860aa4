/*
 * Checks how a control turns Qt's mouse, key, focus and context menu events into its own On...
 * events. The fixture shows one form with two probes, and the tests send synthetic input with
 * QTest or sendEvent, often to the line edit inside a probe instead of the probe itself. Handlers
 * write short text lines into a log, and comparing the whole list checks the order of the events
 * as well as their values. SetUp has to get the form active first, because focus and key input
 * depend on it.
 */
#include "core/PopupMenu.h"
#include "forms/CustomControl.h"
#include "forms/CustomForm.h"
#include "widgets/Panel.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using vcl::TShiftFlag;

namespace {

// A control with a Qt-internal line edit inside, as a combo box has one: input on the line edit
// counts as the control's.
class TEditProbe : public TCustomControl {
public:
    explicit TEditProbe(ComponentCore* Owner) : TCustomControl(Owner), Edit(new QLineEdit(this)) {
        // The offset (20, 10) comes back in the expected results: the point (3, 4) on the line
        // edit is (23, 14) on the control.
        Edit->setGeometry(20, 10, 60, 20);
        AddInternalWidget(*Edit);
    }
    QLineEdit* Edit;
};

// A shown, active form with two probes and a panel, and a log of their events.
class ControlInput : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        first = new TEditProbe(&form);
        first->SetName(QStringLiteral("First"));
        first->SetBounds(10, 10, 100, 40);
        first->SetParent(&form);
        second = new TEditProbe(&form);
        second->SetName(QStringLiteral("Second"));
        second->SetBounds(10, 60, 100, 40);
        second->SetParent(&form);
        form.Show();
        // A fatal check, so a test body does not run against an inactive window, where focus
        // changes would not arrive as expected.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // The lambdas copy who but reach the log through this, so a caller may pass a temporary name.
    // Both handlers leave the key unchanged, so logging does not affect what is typed. Codes are
    // printed as numbers: the A key gives "down 65" for the key and "press 97" for the character.
    void logKeys(ControlCore& control, const QString& who) {
        control.OnKeyDown = [this, who](QObject*, std::uint16_t& key, vcl::TShiftState shift) {
            log << QStringLiteral("%1 down %2%3")
                       .arg(who)
                       .arg(key)
                       .arg(shift.testFlag(TShiftFlag::ssShift) ? "+shift" : "");
        };
        control.OnKeyPress = [this, who](QObject*, QChar& key) {
            log << QStringLiteral("%1 press %2").arg(who).arg(key.unicode());
        };
    }

    TForm form;
    TEditProbe* first = nullptr;
    TEditProbe* second = nullptr;
    QStringList log;
};

// Builds a line such as "down 0 [shift,left] 5,7" from the event, the button's enum number, the
// flags set and the point. The flags follow the order of the table below, so the text does not
// depend on which key or button went down first.
QString mouseLine(const char* what, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y) {
    QStringList flags;
    for (const auto& [flag, name] :
         {std::pair{TShiftFlag::ssShift, "shift"}, std::pair{TShiftFlag::ssCtrl, "ctrl"},
          std::pair{TShiftFlag::ssLeft, "left"}, std::pair{TShiftFlag::ssRight, "right"},
          std::pair{TShiftFlag::ssDouble, "double"}})
        if (shift.testFlag(flag))
            flags << QString::fromLatin1(name);
    return QStringLiteral("%1 %2 [%3] %4,%5").arg(what).arg(int(button)).arg(flags.join(',')).arg(x).arg(y);
}

} // namespace

TEST_F(ControlInput, PressAndReleaseCarryButtonShiftAndClientPosition) {
    first->OnMouseDown = [&](QObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        log << mouseLine("down", b, s, x, y);
    };
    first->OnMouseUp = [&](QObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        log << mouseLine("up", b, s, x, y);
    };
    first->OnClick = [&](QObject*) { log << QStringLiteral("click"); };
    QTest::mousePress(first, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    QTest::mouseRelease(first, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
    // On the inner line edit: the control's coordinates, not the line edit's.
    QTest::mousePress(first->Edit, Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    QTest::mouseRelease(first->Edit, Qt::RightButton, Qt::ControlModifier, QPoint(3, 4));
    // The button counts as held in the state of its own press but no longer in that of its
    // release, so "left" is missing from the "up" line. The click comes before the release event,
    // and the right button raises no click.
    EXPECT_EQ(log, QStringList({"down 0 [shift,left] 5,7", "click", "up 0 [shift] 5,7",
                                "down 1 [ctrl,right] 23,14", "up 1 [ctrl] 23,14"}));
}

TEST_F(ControlInput, ADoubleClickComesInTheClassLibrarysOrder) {
    first->OnMouseDown = [&](QObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
        log << mouseLine("down", b, s, x, y);
    };
    first->OnClick = [&](QObject*) { log << QStringLiteral("click"); };
    first->OnDblClick = [&](QObject*) { log << QStringLiteral("dblclick"); };
    // The window system's order: press, release, then the double click and its release.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseDClick(first, Qt::LeftButton, {}, QPoint(2, 2));
    // The second press is told apart by ssDouble, and the dblclick event comes before it. Only the
    // first press gives a plain click, so there is one "click" in the list.
    EXPECT_EQ(log, QStringList({"down 0 [left] 2,2", "click", "dblclick", "down 0 [left,double] 2,2"}));
}

TEST_F(ControlInput, KeysCarryVirtualKeyCodesAndTheShiftState) {
    logKeys(*first, QStringLiteral("first"));
    QTest::keyClick(first->Edit, Qt::Key_Return);
    // QTest presses the Shift key itself before Return, which is where the separate "down
    // 16+shift" line comes from.
    QTest::keyClick(first->Edit, Qt::Key_Return, Qt::ShiftModifier);
    // F5 types no character, so it adds a key down (116) and no key press.
    QTest::keyClick(first->Edit, Qt::Key_F5);
    // Shift itself is a key (16) as well.
    EXPECT_EQ(log, QStringList({"first down 13", "first press 13", "first down 16+shift",
                                "first down 13+shift", "first press 13", "first down 116"}));
}

TEST_F(ControlInput, KeyZeroSwallowsTheKeyAndAChangedCharacterIsTyped) {
    // The key down event carries the key's code, which is the upper-case letter, so typing a small
    // x arrives here as 'X' (88).
    first->OnKeyDown = [](QObject*, std::uint16_t& key, vcl::TShiftState) {
        if (key == 'X')
            key = 0;
    };
    // The key press event works on the character instead: it may be replaced, and a null character
    // drops it.
    first->OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('a'))
            key = QLatin1Char('b');
        else if (key == QLatin1Char('q'))
            key = QChar();
    };
    QTest::keyClicks(first->Edit, QStringLiteral("axqc"));
    // Of "axqc", a becomes b, x is stopped at key down, q is stopped at key press and c passes
    // unchanged, which leaves "bc".
    EXPECT_EQ(first->Edit->text(), QStringLiteral("bc"));
}

TEST_F(ControlInput, AFormWithKeyPreviewSeesTheKeyFirstAndMayTakeIt) {
    logKeys(form, QStringLiteral("form"));
    logKeys(*first, QStringLiteral("first"));
    QTest::keyClick(first->Edit, Qt::Key_A);
    EXPECT_EQ(log, QStringList({"first down 65", "first press 97"}))
        << "without KeyPreview the form hears nothing";

    log.clear();
    form.SetKeyPreview(true);
    QTest::keyClick(first->Edit, Qt::Key_A);
    // With the preview on, the form goes first in each step, down and press, and not just once for
    // the whole key.
    EXPECT_EQ(log, QStringList({"form down 65", "first down 65", "form press 97", "first press 97"}));

    log.clear();
    // Only the form's key down handler is replaced; its key press handler from logKeys stays. A
    // log with the single line "form takes 90" therefore shows that zeroing the key also stops the
    // press events of both form and control.
    form.OnKeyDown = [&](QObject*, std::uint16_t& key, vcl::TShiftState) {
        log << QStringLiteral("form takes %1").arg(key);
        key = 0;
    };
    QTest::keyClick(first->Edit, Qt::Key_Z);
    EXPECT_EQ(log, QStringList({"form takes 90"}));
    // The two A keys from above reached the line edit and the Z did not.
    EXPECT_EQ(first->Edit->text(), QStringLiteral("aa"));
}

TEST_F(ControlInput, TheOldControlExitsBeforeTheNewOneEnters) {
    for (TEditProbe* probe : {first, second}) {
        probe->OnEnter = [&, probe](QObject*) { log << "enter " + probe->Name(); };
        probe->OnExit = [&, probe](QObject*) { log << "exit " + probe->Name(); };
    }
    // Gives the focus a known starting point. The log is cleared afterwards, so the events of this
    // first change do not count.
    second->Edit->setFocus(Qt::OtherFocusReason);
    log.clear();
    first->Edit->setFocus(Qt::OtherFocusReason);
    second->Edit->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(log, QStringList({"exit Second", "enter First", "exit First", "enter Second"}));
    // The Qt focus is on the inner line edit, yet the control around it answers as focused.
    EXPECT_TRUE(second->Focused());
}

TEST_F(ControlInput, ARightClickHandsThePopupMenuToThePresenter) {
    TPopupMenu menu(&form);
    QStringList shown;
    // The presenter stands in for showing the menu, so the test needs no open popup and can record
    // the component and the global point it was given.
    SetPopupMenuPresenter([&](TPopupMenu& m, QPoint at) {
        shown << QStringLiteral("%1 at %2,%3").arg(m.PopupComponent()->objectName()).arg(at.x()).arg(at.y());
    });
    second->SetPopupMenu(&menu);
    const QPoint global = second->mapToGlobal(QPoint(4, 5));
    QContextMenuEvent onControl(QContextMenuEvent::Mouse, QPoint(4, 5), global);
    QCoreApplication::sendEvent(second, &onControl);
    QContextMenuEvent onEdit(QContextMenuEvent::Mouse, QPoint(1, 1), second->Edit->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(second->Edit, &onEdit);
    // The second request was at (1, 1) on the line edit, which is (21, 11) on the control.
    // Measured from the first point (4, 5), that is 17 to the right and 6 down.
    EXPECT_EQ(shown,
              QStringList({QStringLiteral("Second at %1,%2").arg(global.x()).arg(global.y()),
                           QStringLiteral("Second at %1,%2").arg(global.x() + 17).arg(global.y() + 6)}));

    // OnContextPopup may take the request.
    second->OnContextPopup = [](QObject*, int, int, bool& handled) { handled = true; };
    QCoreApplication::sendEvent(second, &onControl);
    // Still the two entries from before: the handled request did not get to the presenter.
    EXPECT_EQ(shown.size(), 2);
    // The presenter refers to the local list, so it must be removed before the test returns.
    SetPopupMenuPresenter({});
}

TEST_F(ControlInput, AControlThatRaisesItsOwnEventsIsLeftAlone) {
    logKeys(*first, QStringLiteral("first"));
    first->SetRaisesOwnInputEvents(true);
    QTest::keyClick(first->Edit, Qt::Key_A);
    EXPECT_TRUE(log.isEmpty());
    // Only the events are held back; the key itself still reaches the line edit and types its
    // character.
    EXPECT_EQ(first->Edit->text(), QStringLiteral("a"));
}
