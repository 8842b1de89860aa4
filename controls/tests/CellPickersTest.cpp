// Several cell pickers on one tree (offscreen): attached in one order and detached in another, the
// window's own handlers keep running once per event and a detached picker is never asked again;
// Escape and a close request collapse each pick form alike; hooks forget a form that starts to go.
#include "CellPickerHooks.h"
#include "FakeClock.h"
#include "FileRegistry.h"
#include "PickChart.h"
#include "PickCheckTv.h"
#include "PickDP.h"
#include "PickRTF.h"
#include "PickTV.h"
#include "ShownFormTest.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

using namespace korvanta;

namespace {

// The fixture puts one row in a tree with a single 200 pixel column, so each picker under test
// works on the same cell. The window's own handlers go in here, before a test creates a picker, so
// a picker that hooks the same events later has to pass them on.
class CellPickersTest : public test::ShownFormTest {
protected:
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(20, 20, 400, 300);
        tree = new TVirtualStringTree(&form);
        tree->setGeometry(10, 10, 300, 200);
        tree->Header()->Columns()->Add()->SetWidth(200);
        node = tree->AddChild(nullptr);
        // The cell gets the focus up front because the collapse test sends its opening key to the
        // tree without clicking a cell first.
        tree->SetFocusedNode(node);
        tree->SetFocusedColumn(0);
        tree->OnClick = [this](QObject*) { ++windowClicks; };
        tree->OnAfterCellPaint = [this](TBaseVirtualTree*, TCanvas&, PVirtualNode, TColumnIndex,
                                        const QRect&) { ++windowPaints; };
        form.OnKeyDown = [this](QObject*, std::uint16_t&, vcl::TShiftState) { ++windowKeys; };
        // The pickers switch the window's key preview on; the window's own count is taken with it.
        form.SetKeyPreview(true);
    }

    // One paint, one click in the middle of the cell, one key; what the window's handlers saw.
    std::array<int, 3> round() {
        // The counters restart in each round, so the returned array belongs to this paint, click
        // and key alone and can be compared as a whole with an earlier round.
        windowPaints = windowClicks = windowKeys = 0;
        // repaint() paints at once; update() would only queue a paint that might fall outside this
        // round.
        tree->viewport()->repaint();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->GetDisplayRect(node, 0, false).center());
        // The key goes to the tree, not to the form, so form.OnKeyDown counts it only because key
        // preview is on.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_A);
        // Moves the fake clock on so that a pause a picker measures with it does not reach into
        // the next round. No real time passes.
        clock.Advance(300);
        return {windowPaints, windowClicks, windowKeys};
    }

    test::TFakeClock clock;
    // Must stay below clock: members are destroyed in reverse order, so this scope ends while the
    // clock it refers to still exists.
    ScopedClock scopedClock{clock};
    TVirtualStringTree* tree = nullptr;
    PVirtualNode node = nullptr;
    int windowClicks = 0;
    int windowPaints = 0;
    int windowKeys = 0;
};

} // namespace

TEST_F(CellPickersTest, TheWindowsHandlersRunOnceAndDetachedPickersAreNeverAsked) {
    show();
    // A round without pickers is the yardstick for the later ones. It has to be exactly one of
    // each, or equal results afterwards would prove nothing.
    const std::array<int, 3> alone = round();
    ASSERT_EQ(alone[0], 1);
    ASSERT_EQ(alone[1], 1);
    ASSERT_EQ(alone[2], 1);

    // Each picker counts how often it asks the window about a cell.
    std::array<int, 4> asked{};
    auto* date = new TfrmPickDP(&form);
    // The callback counts the question and then declines, so the picker is seen to be asked
    // without being allowed to show itself over the cell.
    date->OnCanVisible = [&](TfrmPickDP*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                             TPickDPCanVisibleAnswer& Answer) {
        ++asked[0];
        Answer.CanVisible = false;
    };
    auto* list = new TfrmPickTV(&form);
    list->OnCanVisible = [&](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                             TPickTVCanVisibleAnswer& Answer) {
        ++asked[1];
        Answer = {false, false};
    };
    auto* text = new TfrmPickRTF(&form);
    text->OnCanVisible = [&](TfrmPickRTF*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                             TPickRTFCanVisibleAnswer& Answer) {
        ++asked[2];
        Answer.CanVisible = false;
    };
    auto* check = new TPickCheckTv(&form);
    check->OnCanVisible = [&](TPickCheckTv*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                              TPickCheckCanVisibleAnswer& Answer) {
        ++asked[3];
        Answer.CanVisible = false;
    };
    // The pickers are attached in the order of their indexes in asked: date 0, list 1, text 2,
    // check 3.
    date->Initialisize(&form, tree);
    list->Initialisize(&form, tree, nullptr, false, tpmNormal, 0, false, 1);
    text->Initialisize(&form, tree, 0);
    check->Initialisize(tree);
    EXPECT_EQ(round(), alone) << "all four attached";

    // Detached in another order; the last one goes with its window.
    const std::array<std::function<void()>, 4> detach = {
        [&] { list->SetIsDead(true); }, [&] { check->SetIsDead(true); }, [&] { date->SetIsDead(true); },
        [&] { delete text; }};
    // Gives the index in asked of the picker that each step removes. Step 0 takes the list (1),
    // which has hooks attached both before and after its own, then come check (3), date (0) and
    // text (2). Keep it in line with the detach array.
    const std::array<int, 4> order = {1, 3, 0, 2};
    std::array<bool, 4> gone{};
    for (int step = 0; step < 4; ++step) {
        detach[step]();
        gone[order[step]] = true;
        // Cleared after the detach, so questions asked during the detach itself are left out and
        // only the following round counts.
        asked = {};
        EXPECT_EQ(round(), alone) << "after step " << step;
        // The comparison works in both directions: a detached picker must not have asked at all,
        // and one still attached must have asked at least once. After step 1, asked[1] and
        // asked[3] have to be 0 while asked[0] and asked[2] must not be.
        for (int picker = 0; picker < 4; ++picker)
            EXPECT_EQ(asked[picker] == 0, gone[picker]) << "picker " << picker << " after step " << step;
    }
}

namespace {

// A pick form bound to the tree, opening on column 0.
struct CellPickerCollapseCase {
    const char* Name;
    // Returns the common form type; the test reaches the picker interface from it with a
    // dynamic_cast.
    std::function<TForm*(TCustomForm&, TVirtualStringTree&)> Create;
};

TForm* cellPickerCollapseDate(TCustomForm& Form, TVirtualStringTree& Tree) {
    auto* picker = new TfrmPickDP(&Form);
    // The callback is set before Initialisize, so it is in place for the first question the picker
    // can ask.
    picker->OnCanDropped = [](TfrmPickDP*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool& Can) {
        Can = true;
    };
    picker->Initialisize(&Form, &Tree);
    return picker;
}

TForm* cellPickerCollapseList(TCustomForm& Form, TVirtualStringTree& Tree) {
    auto* picker = new TfrmPickTV(&Form);
    picker->OnCanVisible = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                              TPickTVCanVisibleAnswer& Answer) {
        Answer = {true, true};
    };
    picker->OnCanDropped = [](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool& Can) {
        Can = true;
    };
    picker->Initialisize(&Form, &Tree, nullptr, false, tpmNormal, 0, false, 1);
    // One entry gives the list something to show when it drops down.
    picker->AddNode(QStringLiteral("A"), QString());
    return picker;
}

TForm* cellPickerCollapseText(TCustomForm& Form, TVirtualStringTree& Tree) {
    auto* picker = new TfrmPickRTF(&Form);
    picker->OnCanDropped = [](TfrmPickRTF*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool& Can) {
        Can = true;
    };
    picker->Initialisize(&Form, &Tree, 0);
    return picker;
}

TForm* cellPickerCollapseChart(TCustomForm& Form, TVirtualStringTree& Tree) {
    auto* picker = new TfrmPickChart(&Form);
    picker->OnCanVisible = [](TfrmPickChart*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                              TPickChartCanVisibleAnswer& Answer) {
        // The visibility answer also carries the chart's data, here a single value.
        Answer.CanVisible = true;
        Answer.Values = {{10, 0, QStringLiteral("Januar")}};
    };
    picker->OnCanDropped = [](TfrmPickChart*, TVirtualStringTree*, PVirtualNode, TColumnIndex, bool& Can,
                              QString&, QString&) { Can = true; };
    picker->Initialisize(&Form, &Tree);
    return picker;
}

} // namespace

// Runs eight cases, four pick forms with two ways to collapse each. A new picker is made for every
// case and deleted at its end, so no two of them are bound to the tree at once.
TEST_F(CellPickersTest, EscapeAndACloseRequestCollapseEachPickFormWhichStays) {
    // The chart keeps its size in the registry: a folder of its own.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // RegistryFolder outlives the test, so the old value is kept and put back at the end.
    const QString savedRegistryFolder = RegistryFolder;
    RegistryFolder = folder.path();
    ResetRegistriesList();
    show();
    const CellPickerCollapseCase cases[] = {{"date", cellPickerCollapseDate},
                                            {"list", cellPickerCollapseList},
                                            {"text", cellPickerCollapseText},
                                            {"chart", cellPickerCollapseChart}};
    for (const CellPickerCollapseCase& c : cases) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE(std::string(c.Name) + (escape ? " / Escape" : " / close"));
            // The QPointer turns null if the form is destroyed, which lets the last check tell a
            // hidden form from a deleted one.
            QPointer<TForm> picker = c.Create(form, *tree);
            auto* asPicker = dynamic_cast<TCellPicker*>(picker.data());
            ASSERT_NE(asPicker, nullptr);
            clock.Advance(300);
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(asPicker->DroppedDown());
            ASSERT_TRUE(picker->isVisible());
            if (escape) {
                // Escape goes to the child that would receive it from a user. focusWidget() can be
                // null, and then the form itself gets the key.
                QWidget* focused = picker->focusWidget();
                QTest::keyClick(focused ? focused : picker.data(), Qt::Key_Escape);
            } else {
                // close() returns false when the form refuses the close event: the request must
                // collapse the picker, not close the form for good.
                EXPECT_FALSE(picker->close());
            }
            EXPECT_FALSE(asPicker->DroppedDown());
            EXPECT_FALSE(picker->isVisible());
            ASSERT_FALSE(picker.isNull());
            // Deleted by hand, since the picker would otherwise live on with its owner and stay
            // bound to the tree in the next case.
            delete picker.data();
        }
    }
    // The reset runs before the old folder is restored, and both happen before the temporary
    // directory is removed at the end of the scope.
    ResetRegistriesList();
    RegistryFolder = savedRegistryFolder;
}

namespace {

// A picker's hooks in a plain child of the form: Qt frees it only after the form has stopped being one.
class CellPickerHooksChild : public QObject {
public:
    explicit CellPickerHooksChild(bool& NamedForm) : m_NamedForm(NamedForm) {}
    // The destructor body runs before the members are destroyed, so hooks can still be asked here.
    // The answer goes out through a reference because the object no longer exists when the test
    // looks at it.
    ~CellPickerHooksChild() override { m_NamedForm = hooks.Form() != nullptr; }

    TCellPickerHooks hooks{*this};

private:
    bool& m_NamedForm;
};

} // namespace

TEST(CellPickerHooks, AFormThatStartsToGoIsForgottenBeforeItsChildrenGo) {
    // Starts as true, so the false expected at the end can only come from the child's destructor.
    bool namedForm = true;
    auto form = std::make_unique<TForm>();
    auto* tree = new TVirtualStringTree(form.get());
    auto* child = new CellPickerHooksChild(namedForm);
    child->setParent(form.get());
    TCellPickerHandlers handlers;
    handlers.FormKeyDown = [](QObject*, std::uint16_t&, vcl::TShiftState) {};
    child->hooks.Attach(*tree, form.get(), handlers);
    // Makes sure the hooks really held the form; otherwise the final check would pass without
    // anything having been forgotten.
    ASSERT_EQ(child->hooks.Form(), form.get());
    form.reset();
    EXPECT_FALSE(namedForm);
}
