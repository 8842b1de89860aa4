// Check boxes in tree cells (offscreen): where the box sits, what a click or the space bar hands to
// OnNewText under the window's answers, and what reaches the window's own key handler.
#include "PickCheckTv.h"
#include "ShownFormTest.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A tree of two rows whose column 1 (120 pixels) shows boxes; the answers are set per test.
class PickCheckTvTest : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 400, 300);
        tree = new TVirtualStringTree(&form);
        tree->setGeometry(10, 10, 300, 200);
        for (int width : {100, 120})
            tree->Header()->Columns()->Add()->SetWidth(width);
        first = tree->AddChild(nullptr);
        second = tree->AddChild(nullptr);
        tree->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                 const QString& Text) {
            written << QStringLiteral("%1/%2:%3").arg(Node == first ? 1 : 2).arg(Column).arg(Text);
        };
        tree->OnKeyPress = [this](QObject*, QChar& Key) { windowKeys << Key; };
        picker = new TPickCheckTv(&form);
        picker->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree*, PVirtualNode, TColumnIndex Column,
                                      TPickCheckCanVisibleAnswer& Answer) {
            Answer = answer;
            Answer.CanVisible = answer.CanVisible && Column == 1;
        };
        picker->Initialisize(tree);
    }

    QRect box(PVirtualNode Node) const { return picker->BoxRect(tree->GetDisplayRect(Node, 1, false)); }
    void clickAt(QPoint Pos) { QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, Pos); }
    void pressSpaceOn(PVirtualNode Node) {
        tree->SetFocusedNode(Node);
        tree->SetFocusedColumn(1);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Space);
    }

    TVirtualStringTree* tree = nullptr;
    PVirtualNode first = nullptr;
    PVirtualNode second = nullptr;
    TPickCheckTv* picker = nullptr;
    TPickCheckCanVisibleAnswer answer;
    QStringList written;
    QList<QChar> windowKeys;
};

} // namespace

TEST(PickCheckTvBox, SitsTwoPixelsInsideOrCentredAndVerticallyCentred) {
    TPickCheckTv picker;
    const QRect cell(100, 20, 120, 20);
    struct TBoxCase {
        vcl::TAlignment Alignment;
        int Left;
    };
    for (const TBoxCase& c :
         {TBoxCase{vcl::TAlignment::taLeftJustify, 102}, TBoxCase{vcl::TAlignment::taRightJustify, 202},
          TBoxCase{vcl::TAlignment::taCenter, 152}}) {
        picker.SetAlignment(c.Alignment);
        EXPECT_EQ(picker.BoxRect(cell), QRect(c.Left, 22, 16, 16)) << int(c.Alignment);
    }
    // Right-aligned, the box ends 2 pixels inside the cell.
    picker.SetAlignment(vcl::TAlignment::taRightJustify);
    EXPECT_EQ(picker.BoxRect(cell).right(), cell.right() - 2);
    // A row lower than the box keeps the box's top on the row's.
    EXPECT_EQ(picker.BoxRect(QRect(0, 40, 50, 12)).top(), 40);
}

TEST_F(PickCheckTvTest, AClickInsideTheBoxHandsTheOppositeAndTwoPixelsOutsideNothing) {
    show();
    clickAt(QPoint(box(first).right() + 3, box(first).center().y()));
    EXPECT_TRUE(written.isEmpty());
    clickAt(box(first).bottomRight());
    picker->WantTrueFalseReturns = true;
    clickAt(box(first).topLeft());
    answer.IsChecked = false;
    clickAt(box(second).center());
    EXPECT_EQ(written, (QStringList{QStringLiteral("1/1:Nein"), QStringLiteral("1/1:False"),
                                    QStringLiteral("2/1:True")}));
}

// Answers that keep a click and the space bar from switching the box.
struct TRefusalCase {
    const char* Name;
    TPickCheckCanVisibleAnswer Answer;
    // The space bar goes on to the window's key handler.
    bool SpaceReachesWindow;
};

class PickCheckTvRefusals : public PickCheckTvTest, public ::testing::WithParamInterface<TRefusalCase> {};

TEST_P(PickCheckTvRefusals, NeitherClickNorSpaceSwitches) {
    show();
    answer = GetParam().Answer;
    clickAt(box(first).center());
    pressSpaceOn(first);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(windowKeys, GetParam().SpaceReachesWindow ? QList<QChar>{u' '} : QList<QChar>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, PickCheckTvRefusals,
                         ::testing::Values(TRefusalCase{"NotChangeable", {true, true, true, false}, true},
                                           TRefusalCase{"Disabled", {true, false, true, true}, true},
                                           TRefusalCase{"Invisible", {false, true, true, true}, true}),
                         [](const ::testing::TestParamInfo<TRefusalCase>& Info) {
                             return std::string(Info.param.Name);
                         });

TEST_F(PickCheckTvTest, TheSpaceBarSwitchesTheFocusedCellAndIsConsumed) {
    show();
    pressSpaceOn(second);
    EXPECT_EQ(written, QStringList{QStringLiteral("2/1:Nein")});
    EXPECT_TRUE(windowKeys.isEmpty());
    // Other keys and other columns go on to the window.
    tree->SetFocusedColumn(0);
    QTest::keyClick(tree, Qt::Key_Space);
    QTest::keyClick(tree, Qt::Key_A);
    EXPECT_EQ(windowKeys, (QList<QChar>{u' ', u'a'}));
}

TEST_F(PickCheckTvTest, ADeadPickerLeavesTheTreeAndTheWindowsHandlers) {
    show();
    picker->SetIsDead(true);
    EXPECT_EQ(picker->aTV(), nullptr);
    clickAt(box(first).center());
    pressSpaceOn(first);
    EXPECT_TRUE(written.isEmpty());
    EXPECT_EQ(windowKeys, QList<QChar>{u' '});
    EXPECT_TRUE(tree->OnNewText);
}

TEST_F(PickCheckTvTest, CheckedUncheckedAndDisabledBoxesLookDifferent) {
    show();
    // The box's pixels under each answer; the style draws each state its own way.
    const auto look = [this](TPickCheckCanVisibleAnswer Answer) {
        answer = Answer;
        tree->viewport()->repaint();
        return tree->viewport()->grab(box(first)).toImage();
    };
    const QImage checked = look({true, true, true, true});
    const QImage unchecked = look({true, true, false, true});
    const QImage disabled = look({true, false, true, true});
    const QImage none = look({false, true, true, true});
    EXPECT_NE(checked, unchecked);
    EXPECT_NE(checked, disabled);
    EXPECT_NE(checked, none);
}
