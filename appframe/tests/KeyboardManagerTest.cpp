/*
 * Sends key presses to the global key table and checks what they do to the focused control, the
 * active form and the clipboard. Most tests pass a made-up key event straight to KeyboardManager,
 * so the outcome depends on the active window and the focus, which have to be set first. One test
 * installs the hook and lets Qt deliver the keys, and another calls FormManager directly. The
 * forms are locals of each test, while the key manager, the clipboard and the main form setting
 * are shared by the process.
 */
#include "KeyboardManager.h"
#include "FormManager.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CustomEdit.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Keeps the returned value and the output flag apart, so that a test can check both.
struct TKeyboardManagerPress {
    bool result;
    bool handled;
};

// The event is not delivered to any widget, so nothing but the key table can react to it.
TKeyboardManagerPress keyboardManagerPress(int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    const QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
    TKeyboardManagerPress press{};
    press.result = KeyboardManager().HandledGlobalShortcuts(event, press.handled);
    return press;
}

// A shown and active form, the main window while the test runs when asked.
class KeyboardManagerForm : public ::testing::Test {
protected:
    // gtest allows ASSERT only in functions that return void. A failure here leaves this helper
    // but not the test that called it.
    void showActive(TCustomForm& Form) {
        Form.Show();
        Form.activateWindow();
        // The window system activates a window some time after the request, and a key sent before
        // that would meet the wrong active form.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
    // Main becomes the shown main window (an MDI form) and Child its maximized MDI child.
    void showMaximizedChild(TForm& Main, TForm& Child) {
        Main.SetFormStyle(vcl::TFormStyle::fsMDIForm);
        Main.SetBounds(0, 0, 800, 600);
        Application().SetMainForm(&Main);
        showActive(Main);
        Child.SetFormStyle(vcl::TFormStyle::fsMDIChild);
        Child.Show();
        Child.SetWindowState(vcl::TWindowState::wsMaximized);
        // Lets the events caused by showing and maximizing the child run before a test looks at
        // the active child.
        QApplication::processEvents();
    }
    // Keeps the next test from starting with a main form that belonged to this one.
    void TearDown() override { Application().SetMainForm(nullptr); }
};

} // namespace

TEST_F(KeyboardManagerForm, CtrlTabStepsThroughThePagesRoundTheEnds) {
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    auto* pages = new TPageControl(&form);
    pages->SetParent(&form);
    pages->SetBounds(0, 0, 400, 300);
    TEdit* edits[3];
    for (TEdit*& edit : edits) {
        auto* sheet = new TTabSheet(&form);
        sheet->SetPageControl(pages);
        edit = new TEdit(&form);
        edit->SetParent(sheet);
    }
    // The handler is set before the page is changed by code below, yet one key press later the
    // count is 1, so only the key's change is reported.
    int changes = 0;
    pages->OnChange = [&changes](QObject*) { ++changes; };
    showActive(form);

    pages->SetActivePageIndex(2);
    // The focus lies in an edit on the page, not in the page control, which has to be found from
    // there. From page 2, the last of three, the step forward leads to page 0.
    edits[2]->setFocus();
    const TKeyboardManagerPress forward = keyboardManagerPress(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(forward.result);
    EXPECT_TRUE(forward.handled);
    EXPECT_EQ(pages->ActivePageIndex(), 0);
    EXPECT_EQ(changes, 1);

    edits[0]->setFocus();
    // Qt names Shift+Tab Backtab.
    EXPECT_TRUE(keyboardManagerPress(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier).handled);
    EXPECT_EQ(pages->ActivePageIndex(), 2);
    EXPECT_EQ(changes, 2);
}

TEST_F(KeyboardManagerForm, CtrlTabTurnsThePagesOfAPlainTabWidget) {
    TForm form;
    auto* tabs = new QTabWidget(&form);
    for (int i = 0; i < 3; ++i)
        tabs->addTab(new QWidget, QString::number(i));
    showActive(form);
    tabs->setCurrentIndex(0);
    tabs->setFocus();
    // One step back from page 0 leads to the last page, 2.
    EXPECT_TRUE(keyboardManagerPress(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier).handled);
    EXPECT_EQ(tabs->currentIndex(), 2);
}

TEST_F(KeyboardManagerForm, F4CopiesTheFocusedCellAndIsLeftAloneWithoutAFocusedNode) {
    TForm form;
    auto* tree = new TVirtualStringTree(&form);
    tree->Header()->Columns()->Add();
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, vt::TVSTTextType, QString& CellText) {
        CellText = QStringLiteral("Meier, Anna");
    };
    PVirtualNode node = tree->AddChild(nullptr);
    showActive(form);
    tree->setFocus();
    // A known text, so that an F4 that copies nothing can be told from one that empties the
    // clipboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));

    // The tree has the focus but no focused node, so there is no cell to copy and the key stays
    // free for others.
    const TKeyboardManagerPress none = keyboardManagerPress(Qt::Key_F4);
    EXPECT_FALSE(none.result);
    EXPECT_FALSE(none.handled);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));

    tree->SetFocusedNode(node);
    EXPECT_TRUE(keyboardManagerPress(Qt::Key_F4).result);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Meier, Anna"));
}

TEST_F(KeyboardManagerForm, ShiftF4RestoresAMaximizedMDIChild) {
    TForm main;
    TForm child;
    showMaximizedChild(main, child);
    ASSERT_EQ(main.ActiveMDIChild(), &child);

    EXPECT_TRUE(keyboardManagerPress(Qt::Key_F4, Qt::ShiftModifier).result);
    EXPECT_EQ(child.WindowState(), vcl::TWindowState::wsNormal);
}

TEST_F(KeyboardManagerForm, DeveloperKeysPictureTheActiveFormAndShowItsSize) {
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    TForm main;
    main.SetText(QStringLiteral("Korvanta"));
    Application().SetMainForm(&main);
    TForm form;
    form.SetBounds(20, 20, 400, 300);
    showActive(form);

    // Emptied first, so that the image found afterwards can only come from the key press.
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(keyboardManagerPress(Qt::Key_L, all).result);
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());

    EXPECT_TRUE(keyboardManagerPress(Qt::Key_N, all).result);
    // The size of the active form, 400 by 300, is written as the text of the main form, which
    // replaces "Korvanta".
    EXPECT_EQ(main.Text(), QStringLiteral("400x300"));

    // Not one of the table's keys.
    EXPECT_FALSE(keyboardManagerPress(Qt::Key_Q, all).result);
    EXPECT_FALSE(keyboardManagerPress(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier).result);
}

TEST_F(KeyboardManagerForm, TheHookDropsOnlyTheKeysTheTableHandled) {
    TForm form;
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QWidget, QStringLiteral("A"));
    tabs->addTab(new QWidget, QStringLiteral("B"));
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetTop(100);
    showActive(form);
    // From here the keys are sent to the widgets by Qt and the hook sees them on the way.
    KeyboardManager().InstallHook();
    tabs->widget(0)->setFocus();
    tabs->setFocus();
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    // QTabWidget has its own handling of Ctrl+Tab. With two pages a second step would lead back to
    // page 0, so page 1 shows that the key was dropped after the table had used it.
    EXPECT_EQ(tabs->currentIndex(), 1);

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A);
    // Removed before the last check, since the hook would otherwise stay active for later tests.
    KeyboardManager().RemoveHook();
    EXPECT_EQ(edit->Text(), QStringLiteral("a"));
}

TEST_F(KeyboardManagerForm, CtrlTabFromAStayOnTopFormActivatesTheNextVisibleForm) {
    TForm first;
    // Never shown, so stepping in either direction has to pass over it.
    TForm hidden;
    TForm second;
    for (TForm* form : {&first, &second})
        form->SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    second.Show();
    showActive(first);

    bool handled = false;
    // The second argument chooses the direction: false steps forward and true backwards.
    FormManager().HandleStrgTab(handled, false);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&second));

    // Backwards from the second, past the hidden one, round to the first.
    FormManager().HandleStrgTab(handled, true);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&first));
}

TEST_F(KeyboardManagerForm, CtrlShiftAltZLaysTheActiveChildOverTheMainWindowAndLetsTheKeyGoOn) {
    TForm main;
    TForm child;
    showMaximizedChild(main, child);
    ASSERT_EQ(main.ActiveMDIChild(), &child);

    const TKeyboardManagerPress press =
        keyboardManagerPress(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // The child is moved although the key counts as not handled, so the result doesn't tell
    // whether the table did anything.
    EXPECT_FALSE(press.result);
    EXPECT_FALSE(press.handled);
    EXPECT_EQ(child.WindowState(), vcl::TWindowState::wsNormal);
    // The child starts at 5, 5 and is 100 narrower and 60 lower than the main window's client
    // area. A client area of 800 by 600 would give 700 by 540.
    EXPECT_EQ(child.BoundsRect(), QRect(5, 5, main.ClientWidth() - 100, main.ClientHeight() - 60));
}
