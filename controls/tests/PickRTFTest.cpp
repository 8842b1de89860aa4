// The multi-line cell editor on a shown form (offscreen): write-back while typing, the swallowed
// opening key, where it opens near the screen's edges, and a dead editor.
#include "PickRTF.h"
#include "CellPickerHostTest.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The host tree's first row holds "Hallo" in column 1, with the editor bound.
class PickRTFTest : public test::CellPickerHostTest {
protected:
    // The cell's text is set before the editor is bound, and the focus is put on the cell last,
    // because open() sends its key to whatever cell has the focus.
    void SetUp() override {
        CellPickerHostTest::SetUp();
        texts = {{first, QStringLiteral("Hallo")}};
        picker = new TfrmPickRTF(&form);
        picker->OnCanDropped = [](TfrmPickRTF*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                  bool& Can) { Can = Column == 1; };
        picker->Initialisize(&form, tree, 0);
        focusCell();
    }

    // Opens as Alt+Down on the form does and lets the window unroll.
    void open() {
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
        // The window grows to its full height over time, so this polls until it gets there;
        // geometry checked earlier would show a half-open window.
        QTRY_COMPARE(picker->height(), picker->DesignHeight);
    }
    void type(Qt::Key Key) { QTest::keyClick(picker->RichEdit1(), Key); }
    // The editor's geometry is in screen coordinates, so the cell is mapped from the viewport to
    // compare the two.
    QRect globalCell() const {
        const QRect cell = tree->GetDisplayRect(first, 1, false);
        return QRect(tree->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }

    TfrmPickRTF* picker = nullptr;
};

} // namespace

TEST_F(PickRTFTest, TypingWritesThroughAtOnceWithoutTheFinalLineBreak) {
    show();
    texts[first].clear();
    open();
    ASSERT_TRUE(picker->DroppedDown());
    // bottomLeft() is the cell's last pixel row, so adding 1 puts the window directly below it.
    EXPECT_EQ(picker->geometry(), QRect(globalCell().bottomLeft() + QPoint(0, 1), QSize(122, 140)));
    type(Qt::Key_X);
    EXPECT_TRUE(written.isEmpty()) << "the key within 300 ms after opening";
    clock.Advance(300);
    type(Qt::Key_A);
    type(Qt::Key_Return);
    type(Qt::Key_B);
    // The swallowed x is missing from every entry. After Return the text ends in a line break,
    // which is left off, so "a" is handed over a second time; once b follows, the break is inside
    // the text and is written as "\r\n".
    EXPECT_EQ(written, (QStringList{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a\r\nb")}));
}

TEST_F(PickRTFTest, RetypingTheOpeningTextHandsNothing) {
    show();
    texts[first] = QStringLiteral("Zeile 1\r\nZeile 2");
    open();
    EXPECT_EQ(picker->RichEdit1()->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
    clock.Advance(300);
    picker->RichEdit1()->moveCursor(QTextCursor::End);
    type(Qt::Key_X);
    // This restores the text the editor opened with, and nothing is handed over for it, so the x
    // stays the only entry.
    type(Qt::Key_Backspace);
    EXPECT_EQ(written, QStringList{QStringLiteral("Zeile 1\r\nZeile 2x")});
}

TEST_F(PickRTFTest, ClosingKeepsItShutFor200Milliseconds) {
    show();
    open();
    QTest::keyClick(picker->RichEdit1(), Qt::Key_Escape);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_FALSE(picker->isVisible());
    // The clock has not moved since Escape, so this call is refused; after exactly 200 ms opening
    // works again.
    picker->DropDown();
    EXPECT_FALSE(picker->DroppedDown());
    clock.Advance(200);
    open();
    EXPECT_TRUE(picker->DroppedDown());
}

TEST_F(PickRTFTest, NearTheBottomItOpensUpwardsEndingRightAboveTheCell) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The form's top is 150 pixels above the screen's bottom, so the 140 pixel window has no room
    // below the cell.
    form.SetBounds(20, screen.bottom() - 150, 400, 140);
    show();
    open();
    EXPECT_EQ(picker->geometry().bottom(), globalCell().top() - 1);
    EXPECT_EQ(picker->height(), 140);
}

TEST_F(PickRTFTest, AtTheRightEdgeItMovesLeftInTwoPixelStepsUntilItFits) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    form.SetBounds(screen.right() - 330, 20, 320, 300);
    picker->SetWantWidth(301);
    show();
    open();
    EXPECT_EQ(picker->width(), 301);
    EXPECT_LE(picker->geometry().right(), screen.right());
    // Together with the check above, this allows only the last two pixel columns: the window stops
    // at the first step that fits and goes no further left.
    EXPECT_GT(picker->geometry().right(), screen.right() - 2);
    EXPECT_EQ((globalCell().left() - picker->x()) % 2, 0);
}

TEST_F(PickRTFTest, ADeadEditorLeavesTheFormsKeysAndTheTree) {
    show();
    int formKeys = 0;
    // Assigned after the editor was bound in SetUp, so a leaving editor must also keep a handler
    // newer than itself.
    form.OnKeyDown = [&](QObject*, std::uint16_t&, vcl::TShiftState) { ++formKeys; };
    picker->SetIsDead(true);
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_GE(formKeys, 1) << "the window's own handler still runs";
    EXPECT_EQ(picker->TV(), nullptr);
}
