// The template designer's arrow keys and page information, through a fake designer window.
#include "print/ReportDesigner.h"
#include "print/Reports.h"

#include "Languages.h"
#include "WordLists.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

namespace g = korvanta::graphics;

// Stands in for the designer window: it holds the page selector and the template as plain fields
// and counts repaints and timer starts, so a test can tell how often the designer code called
// back.
class ReportDesignerFake : public g::IReportDesigner {
public:
    g::TReport* Report = nullptr;
    int Repaints = 0;
    int Selector = 1;
    QString PageCount;
    int TimerStarts = 0;
    g::TReport* DesignedReport() const override { return Report; }
    void RepaintPageView() override { ++Repaints; }
    int PageSelectorValue() const override { return Selector; }
    void SetPageSelectorValue(int Value) override { Selector = Value; }
    void SetPageCountText(const QString& Text) override { PageCount = Text; }
    void StartRefreshTimer() override { ++TimerStarts; }
};

// Every test starts with three labels on one template: a and b are selected, idle is not and shows
// whether a key touches objects it should leave alone. Press sends a key straight to the handler
// without a window.
class ReportDesigner : public ::testing::Test {
protected:
    void SetUp() override {
        report = reports.Add();
        designer.Report = report;
        a = report->CreateLabelObj();
        b = report->CreateLabelObj();
        idle = report->CreateLabelObj();
        a->Selected = b->Selected = true;
        idle->Selected = false;
        // Moves b off its starting place, so that its position differs from that of a.
        b->SetLeft(200);
    }
    bool Press(int Key, Qt::KeyboardModifiers Modifiers, bool& Handled) {
        const QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
        // The return value and Handled are separate answers, so tests check them one by one.
        return g::ReportDesignerKeyDown(&designer, event, Handled);
    }

    g::TReports reports;
    g::TReport* report = nullptr;
    ReportDesignerFake designer;
    g::TLabelObj* a = nullptr;
    g::TLabelObj* b = nullptr;
    g::TLabelObj* idle = nullptr;
};

struct ReportDesignerKey {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    // Expected change of b for one key press, in template units. Ctrl moves by 1, Ctrl+Shift moves
    // by 8, and Shift alone changes the size: Right widens, Up makes the object lower.
    int DLeft, DTop, DWidth, DHeight;
};

TEST_F(ReportDesigner, ArrowKeysMoveOrSizeTheSelectedObjects) {
    const ReportDesignerKey table[] = {
        {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 8, 0, 0, 0},
        {"Ctrl+Shift+Up", Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 0, -8, 0, 0},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, -1, 0, 0, 0},
        {"Ctrl+Down", Qt::Key_Down, Qt::ControlModifier, 0, 1, 0, 0},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, 0, 0, 0, -1},
        {"Shift+Right", Qt::Key_Right, Qt::ShiftModifier, 0, 0, 1, 0},
    };
    for (const ReportDesignerKey& row : table) {
        SCOPED_TRACE(row.Name);
        // The rows build on each other, as the objects are not reset in between. Each row
        // therefore compares with the place just before its own key.
        const korvanta::TRect before = b->Rect();
        const korvanta::TRect idleBefore = idle->Rect();
        const int timers = designer.TimerStarts;
        bool handled = false;
        EXPECT_TRUE(Press(row.Key, row.Modifiers, handled));
        EXPECT_TRUE(handled);
        EXPECT_EQ(b->Left(), before.Left + row.DLeft);
        EXPECT_EQ(b->Top(), before.Top + row.DTop);
        EXPECT_EQ(b->Width(), before.Right - before.Left + row.DWidth);
        EXPECT_EQ(b->Height(), before.Bottom - before.Top + row.DHeight);
        EXPECT_EQ(idle->Rect(), idleBefore);
        // One key starts the refresh timer once, although two objects are changed.
        EXPECT_EQ(designer.TimerStarts, timers + 1);
    }
    // The key before the last can be undone.
    report->LoadRueckGaengig();
    // The last row widened b from 300 to 301, and after the undo it is 300 again. The object is
    // looked up by name so that the check does not rely on b still pointing at it after the undo.
    EXPECT_EQ(report->CustomReportObOfName("Text2")->Width(), 300);
}

TEST_F(ReportDesigner, OtherKeysAndAFocusedTreeLeaveTheKeyAlone) {
    // Starts as true so that the check below proves the handler resets it for a key it does not
    // use.
    bool handled = true;
    EXPECT_FALSE(Press(Qt::Key_Right, Qt::NoModifier, handled));
    EXPECT_FALSE(handled);
    EXPECT_FALSE(Press(Qt::Key_A, Qt::ControlModifier, handled));
    EXPECT_EQ(b->Left(), 200);

    korvanta::TVirtualStringTree tree;
    tree.show();
    tree.setFocus();
    QApplication::processEvents();
    // Some platforms give a test window no focus; the rest would then check nothing about the
    // tree.
    if (QApplication::focusWidget() != &tree)
        GTEST_SKIP() << "the platform gives no focus";
    // Ctrl+Right would move b by 1, but while a tree has the focus the key is left to the tree.
    EXPECT_FALSE(Press(Qt::Key_Right, Qt::ControlModifier, handled));
    EXPECT_FALSE(handled);
    EXPECT_EQ(b->Left(), 200);
}

TEST_F(ReportDesigner, WidthDrivenBelowZeroStays) {
    // One step narrower would be -1, so b keeps 0. The same key still takes a from 300 to 299: the
    // limit holds for each object on its own.
    b->SetWidth(0);
    bool handled = false;
    EXPECT_TRUE(Press(Qt::Key_Left, Qt::ShiftModifier, handled));
    EXPECT_EQ(b->Width(), 0);
    EXPECT_EQ(a->Width(), 299);
}

TEST_F(ReportDesigner, PageInfoBringsTheSelectorBackAndShowsTheCount) {
    // The shown page 3 lies beyond the last page 2. The selector goes back to page 1, not to the
    // last page, and this costs one repaint more than the single one of an ordinary update.
    report->MaxShowPage = 2;
    report->ActiveShowPage = 3;
    designer.Selector = 3;
    g::UpdateReportDesignerPageInfo(&designer);
    EXPECT_EQ(designer.Selector, 1);
    EXPECT_EQ(report->ActiveShowPage, 1);
    EXPECT_EQ(designer.Repaints, 2);
    // The word depends on the language, so it is read from the word lists instead of being spelled
    // out.
    const QString words = korvanta::Gw(korvanta::LibraryLanguages(), 272);
    EXPECT_EQ(designer.PageCount, words + " 2");

    // Page 2 is the last valid page and stays selected.
    designer.Selector = 2;
    g::UpdateReportDesignerPageInfo(&designer);
    EXPECT_EQ(designer.Selector, 2);
    EXPECT_EQ(designer.Repaints, 3);

    // Without a template the count reads -1. An arrow key is still answered with true, but no
    // refresh timer starts.
    designer.Report = nullptr;
    g::UpdateReportDesignerPageInfo(&designer);
    EXPECT_EQ(designer.PageCount, words + " -1");
    bool handled = false;
    EXPECT_TRUE(Press(Qt::Key_Right, Qt::ControlModifier, handled));
    EXPECT_EQ(designer.TimerStarts, 0);
}

} // namespace
