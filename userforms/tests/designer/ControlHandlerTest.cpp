// The designer's control factory: one node per new control at its parent's level, names with the
// lowest free number, the bounds each kind takes from a click or a drag, the new control the only
// selected one, the red picture of a new image, the refused tab sheet and the placeholders of the
// non-visual kinds.
#include "DesignerTestSupport.h"

#include "controls/ImageEx.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/PageControlEx.h"
#include "controls/SpinEditEx.h"
#include "controls/TabSheetEx.h"
#include "controls/ToolBarEx.h"
#include "controls/TvEx.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "inputs/MouseComboBox.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "stream/PropManager.h"

#include <QRect>
#include <QSet>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>
#include <random>

namespace korvanta::userforms {
namespace {

// Drives the control factory and compares the model with the real controls after each call. make()
// hands a kind, a parent and two corner points to NewControl and returns the holder, from which
// ControlOf leads to the control; nodes are then counted in userForm, while bounds and selection
// are read from the control itself. Equal corners stand for a click, different ones for a drag,
// corners of -1 for no rectangle, and a null parent for the window. Every call adds nodes and
// moves the selection on the shared form, so expected names and counts have to be taken before the
// call they judge.
class ControlHandlerTest : public test::TDesignerTest {
protected:
    // The result is the holder, not the control, and it is null when the factory refuses the kind,
    // as it does for the web browser and the control bar below.
    TUserBaseObj* make(TObjType Kind, QObject* Parent, int X1, int Y1, int X2, int Y2) {
        return ControlHandler().NewControl(Kind, &form, &userForm, Parent, handler, X1, Y1, X2, Y2);
    }
    // The container a kind needs: tool buttons sit on a tool bar, sheets on a page control.
    QObject* parentFor(TObjType Kind) {
        // The container comes from the factory too, so it adds a node and takes the selection; a
        // caller has to ask for the parent before it counts nodes.
        if (Kind == otToolButton)
            return ControlOf(make(otToolBar, nullptr, 0, 200, 300, 230));
        if (Kind == otTabSheet)
            return ControlOf(make(otPageControl, nullptr, 0, 300, 300, 500));
        return nullptr;
    }
    // A control that AsControl does not resolve is measured as a plain widget, so Control must be
    // one or the other; the cast result is used without a test for null.
    static QRect boundsOf(QObject* Control) {
        if (ControlCore* core = AsControl(Control))
            return core->BoundsRect();
        return qobject_cast<QWidget*>(Control)->geometry();
    }
    // Reading the property by its name lets one helper serve control classes that need not share a
    // base declaring EditorSelect.
    static bool selected(QObject* Control) {
        return PropManager().GetPropertyBool(Control, QStringLiteral("EditorSelect"));
    }
};

// Every kind: one node at the parent's level, the name, the only selected control.
TEST_F(ControlHandlerTest, EveryKindAddsOneNamedSelectedControl) {
    // The order matters: the page control stands before the tab sheet and the tool bar before the
    // tool button. Their turn in parentFor makes a second page control and a second tool bar, and
    // if those came first, the listed kinds would no longer get the number 1 expected below.
    const TObjType kinds[] = {otLabel,      otEdit,       otRichEdit,  otImage,          otScrollBoxEx,
                              otPanel,      otListBox,    otCombobox,  otDateTimePicker, otRXSpin,
                              otCurrency,   otCheckBox,   otButton,    otSplitter,       otPageControl,
                              otTabSheet,   otRadioGroup, otGroupBox,  otStatusBar,      otToolBar,
                              otToolButton, otGauge,      otTV,        otChart,          otCoolBar,
                              otPaintBox,   otImageList,  otPopupMenu, otActionList,     otTimer};
    QObject* previous = nullptr;
    for (TObjType kind : kinds) {
        SCOPED_TRACE(GetObjTypeText(kind).toQString().toStdString());
        // The parent has to exist before the two counts are taken, or its own node would be
        // counted as the new control's.
        QObject* parent = parentFor(kind);
        // A top-level kind counts at the form's level, a tool button or sheet at the level of its
        // container.
        TUserControls* level = userForm.FoundChildUserControlsOverWinControl(parent ? parent : &form);
        const int before = level->Count();
        const int total = NodeCount();

        TUserBaseObj* holder = make(kind, parent, 20, 20, 20, 20);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(level->Count(), before + 1);
        EXPECT_EQ(NodeCount(), total + 1);
        // The new node is expected at the end of its level, not merely somewhere in it.
        EXPECT_EQ(level->Items(level->Count() - 1)->O(), holder);
        QObject* control = ControlOf(holder);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(holder->Name().toQString(), ControlName(control));
        // Each kind is listed once and its containers come later, so the number 1 is still free
        // for every one of them.
        EXPECT_EQ(ControlName(control), holder->DefaultComponentName().toQString() + QLatin1String("1"));
        EXPECT_TRUE(selected(control));
        // The first round has nothing to compare with; from the second on, the control of the
        // round before must have lost its selection.
        if (previous) {
            EXPECT_FALSE(selected(previous));
        }
        previous = control;
    }
}

TEST_F(ControlHandlerTest, NameTakesTheLowestFreeNumberWithoutCase) {
    // These edits are made without the factory and have no node in the model, yet their names
    // count as taken. With Edit1 and Edit3 present the gap at 2 is filled first.
    auto* one = new TEditEx(&form);
    one->SetName(QStringLiteral("Edit1"));
    auto* three = new TEditEx(&form);
    three->SetName(QStringLiteral("Edit3"));
    EXPECT_EQ(ControlName(ControlOf(make(otEdit, nullptr, 10, 10, 10, 10))), QStringLiteral("Edit2"));

    // Edit1 to Edit3 are taken by now, and the lower-case edit4 blocks the number 4 as well, which
    // leaves 5.
    auto* lower = new TEditEx(&form);
    lower->SetName(QStringLiteral("edit4"));
    EXPECT_EQ(ControlName(ControlOf(make(otEdit, nullptr, 10, 40, 10, 40))), QStringLiteral("Edit5"));
    // A grid is no component of the window: the form's tree still keeps its name taken.
    EXPECT_EQ(ControlName(ControlOf(make(otTV, nullptr, 10, 80, 10, 80))), QStringLiteral("Tabelle1"));
    EXPECT_EQ(ControlName(ControlOf(make(otTV, nullptr, 10, 300, 10, 300))), QStringLiteral("Tabelle2"));
}

// The factory remembers the names it found taken and the control it selected while nothing else
// changes them; whatever happens between two new controls, each must get the lowest free name as
// a look at the whole window gives it, and be the only selected control: 1 000 random steps of new
// controls, renames of controls and holders, controls deleted through the model and made beside
// the factory, and controls selected from outside.
TEST_F(ControlHandlerTest, NamesAndSelectionHoldAsAWholeLookOnRandomSteps) {
    const TObjType kinds[] = {otEdit, otLabel, otButton, otPanel, otTV, otCheckBox};
    // The fixed seed gives the same sequence on every run, so the step number in a failure message
    // is enough to find the failing state again.
    std::mt19937 random(193);
    // Gives a number from 0 to N - 1; N must not be 0, since it is the divisor.
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    // The old walk: names of the window's components and of the form's holders.
    const auto lowestFree = [&](const QString& Base) {
        QSet<QString> taken;
        // Catches controls made beside the factory, which have no holder. The walk over the
        // holders that follows adds the grids and holders whose name differs from their control's.
        for (int i = 0; i < form.ComponentCount(); ++i)
            taken.insert(form.Components(i)->Name().toCaseFolded());
        userForm.UserControls()->ForEach([&](TUserControl& Node) {
            if (Node.O())
                taken.insert(Node.O()->Name().toQString().toCaseFolded());
            return true;
        });
        int counter = 1;
        // Names are compared case-folded, but the result keeps the spelling of Base: with edit1,
        // Edit2 and Edit4 taken, Base "Edit" gives Edit3.
        while (taken.contains((Base + QString::number(counter)).toCaseFolded()))
            ++counter;
        return Base + QString::number(counter);
    };
    // The list is built afresh in each step, because a deletion in the step before may have left
    // older holder pointers dangling.
    const auto holders = [&] {
        std::vector<TUserBaseObj*> all;
        userForm.UserControls()->ForEach([&](TUserControl& Node) {
            if (Node.O() && ControlOf(Node.O()))
                all.push_back(Node.O());
            return true;
        });
        return all;
    };
    for (int step = 0; step < 1000; ++step) {
        const std::vector<TUserBaseObj*> present = holders();
        // An empty form leaves creation as the one possible action, since the others need a
        // target. Otherwise 0 to 2 create, 3 to 6 rename, delete or add beside the factory, and 7
        // selects, so three of eight steps make a control.
        const int action = present.empty() ? 0 : pick(8);
        if (action <= 2) {
            const TObjType kind = kinds[pick(std::size(kinds))];
            // A throwaway collection supplies the kind's default name without adding a node to
            // userForm, which could itself take a name.
            TUserControls probe;
            TUserControl* node = probe.Add();
            node->SetObjType(kind);
            // Has to be worked out before the factory runs, as the new control would otherwise
            // occupy the very name being looked for.
            const QString expected = lowestFree(node->O()->DefaultComponentName().toQString());
            TUserBaseObj* holder = make(kind, nullptr, 10 + pick(300), 10 + pick(300), 10, 10);
            ASSERT_NE(holder, nullptr);
            ASSERT_EQ(ControlName(ControlOf(holder)), expected) << "step " << step;
            for (int i = 0; i < form.ComponentCount(); ++i) {
                QObject* component = &form.Components(i)->Self();
                // Components without the property have no selection to compare and are passed
                // over.
                if (component->metaObject()->indexOfProperty("EditorSelect") >= 0)
                    ASSERT_EQ(selected(component), component == ControlOf(holder)) << "step " << step;
            }
            // Grids are not among the form's components, so the loop above misses them. The list
            // dates from before the creation and does not hold the new control, hence each grid in
            // it must be unselected.
            for (TUserBaseObj* other : present)
                if (auto* grid = qobject_cast<TTvEx*>(ControlOf(other)))
                    ASSERT_FALSE(grid->EditorSelect()) << "step " << step;
            continue;
        }
        TUserBaseObj* target = present[size_t(pick(int(present.size())))];
        QObject* control = ControlOf(target);
        // Twelve possible numbers are few enough for these names to collide often with those the
        // factory gives out.
        const QString name = QStringLiteral("Edit%1").arg(1 + pick(12));
        switch (action) {
        case 3:
            // A rename through the inspector: control and holder.
            if (ControlCore* core = AsControl(control); core && !form.FindComponent(name)) {
                // Both names change together, and the step is skipped if a component of the form
                // already has the name or the control does not resolve through AsControl.
                core->SetName(name);
                target->SetName(AnsiString(name));
            }
            break;
        case 4:
            // The holder alone is renamed, so it and its control now block two different names;
            // nothing prevents a duplicate here or a Button name on another kind.
            target->SetName(AnsiString(QStringLiteral("Button%1").arg(1 + pick(12))));
            break;
        case 5:
            // Deleting frees a name, so the next control of that kind may have to go back to a
            // lower number than the last one given.
            SetExControlState(control, stDelete, AnsiString("1"));
            break;
        case 6:
            if (!form.FindComponent(name))
                (new TEditEx(&form))->SetName(name);
            // The edit belongs to the form but has no node, so the factory can learn of its name
            // from the form's components alone.
            break;
        default:
            // The selection moves without the factory taking part, and the next new control still
            // has to end up as the single selected one.
            PropManager().SetPropertyBool(control, QStringLiteral("EditorSelect"), true);
            break;
        }
    }
}

TEST_F(ControlHandlerTest, ClickGivesEachKindItsSize) {
    // Loose controls supply the sizes that a kind brings along itself, so the table follows the
    // classes' defaults instead of repeating their numbers.
    userforms::TEditEx edit;
    userforms::TMouseComboBox combo;
    TSpinEditEx spin;
    userforms::TCheckBoxEx check;
    userforms::TBitBtnEx button;
    struct Case {
        TObjType Kind;
        int Width, Height;
    } cases[] = {
        {otPanel, 100, 100},
        {otImage, 64, 64},
        {otEdit, edit.Width(), 24},
        {otCombobox, combo.Width(), 24},
        {otRXSpin, spin.Width(), 24},
        {otDateTimePicker, 115, 24},
        {otCurrency, 81, 24},
        {otCheckBox, check.Width(), 21},
        {otButton, button.Width(), button.Height()},
        {otGauge, 100, 24},
        {otListBox, 100, 100},
        {otToolBar, 100, 29},
        {otCoolBar, 100, 39},
        {otTV, 100, 100},
        {otChart, 100, 100},
        {otPaintBox, 64, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GetObjTypeText(c.Kind).toQString().toStdString());
        QObject* parent = parentFor(c.Kind);
        // Both corners are the same point, so the size can come from nothing but the kind, while
        // the top left must be the clicked point.
        const QRect bounds = boundsOf(ControlOf(make(c.Kind, parent, 30, 40, 30, 40)));
        EXPECT_EQ(bounds.topLeft(), QPoint(30, 40));
        EXPECT_EQ(bounds.size(), QSize(c.Width, c.Height));
    }
}

// A status bar keeps its bottom alignment across the window, and a tool button takes the size of
// its bar's buttons; the factory's sizes apply where nothing lays them out.
TEST_F(ControlHandlerTest, ClickOnLaidOutKinds) {
    // Width and top follow from the alignment, so the height is the one value left for the
    // factory's size.
    EXPECT_EQ(boundsOf(ControlOf(make(otStatusBar, nullptr, 30, 40, 30, 40))).height(), 24);
    QObject* bar = parentFor(otToolButton);
    QObject* button = ControlOf(make(otToolButton, bar, 30, 5, 30, 5));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(AsControl(button)->Parent(), AsControl(bar));
}

TEST_F(ControlHandlerTest, DragInAnyDirectionAndNoRectangle) {
    // The second case drags from (110, 80) back to (10, 20) and must give the same 100 by 60
    // rectangle as the first. A rich edit dragged 10 wide and 100 high falls back to the width 100
    // but keeps its dragged height.
    struct Case {
        TObjType Kind;
        int X1, Y1, X2, Y2;
        QRect Expected;
    } cases[] = {
        {otPanel, 10, 20, 110, 80, QRect(10, 20, 100, 60)},
        {otPanel, 110, 80, 10, 20, QRect(10, 20, 100, 60)},
        {otRichEdit, 300, 200, 100, 100, QRect(100, 100, 200, 100)},
        // Narrower than the smallest width: the default one.
        {otRichEdit, 100, 100, 110, 200, QRect(100, 100, 100, 100)},
        {otPanel, -1, -1, -1, -1, QRect(8, 8, 100, 100)},
        {otListBox, -1, -1, -1, -1, QRect(8, 8, 100, 100)},
        {otDateTimePicker, 20, 20, 220, 60, QRect(20, 20, 200, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.X1);
        EXPECT_EQ(boundsOf(ControlOf(make(c.Kind, nullptr, c.X1, c.Y1, c.X2, c.Y2))), c.Expected);
    }
}

TEST_F(ControlHandlerTest, LabelKeepsItsAutoSize) {
    // -1 passes no rectangle, 210 a drag from (10, 10) to (210, 60). The position follows the
    // request in both rounds, but the size must differ from the 100 by 100 or 200 by 50 that
    // another kind would take.
    for (int x2 : {-1, 210}) {
        SCOPED_TRACE(x2);
        QObject* label =
            ControlOf(make(otLabel, nullptr, x2 < 0 ? -1 : 10, x2 < 0 ? -1 : 10, x2, x2 < 0 ? -1 : 60));
        const QRect bounds = boundsOf(label);
        EXPECT_EQ(bounds.topLeft(), x2 < 0 ? QPoint(8, 8) : QPoint(10, 10));
        EXPECT_NE(bounds.size(), x2 < 0 ? QSize(100, 100) : QSize(200, 50));
        EXPECT_TRUE(AsControl(label)->AutoSize());
    }
}

TEST_F(ControlHandlerTest, NewImageWithoutItsFileIsOpaqueRed) {
    auto* image = qobject_cast<TImageEx*>(ControlOf(make(otImage, nullptr, 10, 10, 10, 10)));
    ASSERT_NE(image, nullptr);
    // The size is asserted first because reading the pixel (63, 63) needs a bitmap of at least 64
    // by 64.
    ASSERT_EQ(image->Bitmap()->Width(), 64);
    ASSERT_EQ(image->Bitmap()->Height(), 64);
    EXPECT_EQ(image->Bitmap()->PixelS(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image->Bitmap()->PixelS(63, 63), 0xFFFF0000u);
}

TEST_F(ControlHandlerTest, TabSheetOnlyOnAPageControl) {
    QObject* panel = ControlOf(make(otPanel, nullptr, 10, 10, 200, 200));
    const int total = NodeCount();
    // A parent of the wrong class and a null parent are both turned down with a null result, and
    // neither may leave a node behind.
    EXPECT_EQ(ControlHandler().NewTabSheet(&form, &userForm, panel, handler), nullptr);
    EXPECT_EQ(ControlHandler().NewTabSheet(&form, &userForm, nullptr, handler), nullptr);
    EXPECT_EQ(NodeCount(), total);

    QObject* pages = ControlOf(make(otPageControl, nullptr, 10, 220, 300, 400));
    TUserBaseObj* sheet = ControlHandler().NewTabSheet(&form, &userForm, pages, handler);
    ASSERT_NE(sheet, nullptr);
    // The sheet's node belongs to the level below the page control, not to the form's own.
    EXPECT_EQ(userForm.FoundChildUserControlsOverWinControl(pages)->Count(), 1);
    EXPECT_EQ(PropManager().GetPropertyStr(sheet, QStringLiteral("Caption")), sheet->Name());
}

TEST_F(ControlHandlerTest, NonVisualKindsStandOnTheWindow) {
    QObject* panel = ControlOf(make(otPanel, nullptr, 10, 10, 200, 200));
    // No parent is passed in; the panel made before is there to show that the helper still lands
    // on the form.
    TUserBaseObj* holder = ControlHandler().NewPopupMenu(&form, &userForm, handler);
    ASSERT_NE(holder, nullptr);
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(ControlOf(holder));
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->Parent(), &form);
    EXPECT_NE(helper->Parent(), AsControl(panel));
    // The menu inside takes its name from the helper plus a fixed suffix, so the two can be told
    // apart by name.
    EXPECT_EQ(helper->PopupMenu()->Name(), helper->Name() + QLatin1String("_CustomPopupMenu"));
    EXPECT_EQ(holder->Width(), helper->Width());
    EXPECT_EQ(userForm.UserControls()->Items(userForm.UserControls()->Count() - 1)->O(), holder);
}

TEST_F(ControlHandlerTest, OutsideDesignModeNothingIsSelected) {
    // The mode is switched off before the control is made, because the factory passes it on to the
    // new control.
    userForm.SetEditModeEx(false);
    QObject* edit = ControlOf(make(otEdit, nullptr, 10, 10, 10, 10));
    EXPECT_FALSE(selected(edit));
    EXPECT_FALSE(PropManager().GetPropertyBool(edit, QStringLiteral("EditMode")));
}

TEST_F(ControlHandlerTest, KindWithoutItsLibraryLeavesNoNode) {
    // The web browser's binding lives in the web library, which these tests do not link.
    const int total = NodeCount();
    // The count at the end shows that a refusal leaves the model as it was.
    EXPECT_EQ(make(otWebBrowser, nullptr, 10, 10, 100, 100), nullptr);
    EXPECT_EQ(make(otControlBar, nullptr, 10, 10, 100, 100), nullptr);
    EXPECT_EQ(NodeCount(), total);
}

TEST_F(ControlHandlerTest, ScriptControlsAreBare) {
    // Owner and parent are passed separately here, and the control gets no node in the model,
    // which is why NodeCount stays at 0.
    userforms::TEditEx* edit = ControlHandler().CreateEditEx(&form, &form);
    EXPECT_EQ(edit->BoundsRect().topLeft(), QPoint(10, 10));
    EXPECT_FALSE(edit->Visible());
    EXPECT_TRUE(edit->Text().isEmpty());
    EXPECT_EQ(NodeCount(), 0);
    // The form is no page control, so the sheet is refused; with a real page control as parent it
    // is attached to it.
    EXPECT_EQ(ControlHandler().CreateTabSheetEx(&form, &form), nullptr);
    auto* pages = ControlHandler().CreatePageControlEx(&form, &form);
    EXPECT_EQ(ControlHandler().CreateTabSheetEx(&form, pages)->PageControl(), pages);
}

TEST(ControlHandlerTestValidePosition, CornersInOrderAndSmallestSizes) {
    // The last four arguments of the call are the smallest and default width, then the smallest
    // and default height. From (5, 5) to (14, 100) the width 9 is below 20 and becomes 96, while
    // the height 95 is above 16 and stays. One negative coordinate, as in (30, -2), is enough for
    // the rectangle (8, 8, 100, 100).
    struct Case {
        int X1, Y1, X2, Y2;
        int Left, Top, Width, Height;
        int OrderedX1, OrderedY1;
    } cases[] = {
        {10, 20, 110, 80, 10, 20, 100, 60, 10, 20}, {110, 80, 10, 20, 10, 20, 100, 60, 10, 20},
        {5, 5, 5, 5, 5, 5, 96, 21, 5, 5},           {5, 5, 14, 100, 5, 5, 96, 95, 5, 5},
        {-1, -1, -1, -1, 8, 8, 100, 100, -1, -1},   {30, -2, 60, 90, 8, 8, 100, 100, 30, -2},
    };
    for (const Case& c : cases) {
        // Packs the first corner into one number for the failure message: (110, 80) shows as
        // 110080.
        SCOPED_TRACE(c.X1 * 1000 + c.Y1);
        // The corners are changed in place by the call, so it works on copies and the table keeps
        // its input.
        int x1 = c.X1, y1 = c.Y1, x2 = c.X2, y2 = c.Y2, left = 0, top = 0, width = 0, height = 0;
        TControlHandler::TestValidePosition(x1, y1, x2, y2, left, top, width, height, 20, 96, 16, 21);
        EXPECT_EQ(QRect(left, top, width, height), QRect(c.Left, c.Top, c.Width, c.Height));
        // Corners given in reverse come back in order, (110, 80) as (10, 20), but those of an
        // invalid rectangle are left as they were.
        EXPECT_EQ(QPoint(x1, y1), QPoint(c.OrderedX1, c.OrderedY1));
    }
}

} // namespace
} // namespace korvanta::userforms
