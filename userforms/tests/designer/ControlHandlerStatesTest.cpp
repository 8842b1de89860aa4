// The design states of controls: the answers of GetExControlState per class, the tolerant texts
// SetExControlState reads, a deletion that takes node, holder and control together, switching a
// grid's pickers with design mode, and the context menus of both modes on nested controls.
#include "DesignerTestSupport.h"

#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/PickSpinTv.h"
#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/EditEx.h"
#include "inputs/ListBoxEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "stream/PropManager.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace korvanta::userforms {
namespace {

// Makes controls with an event table that these tests leave unfilled, since they are about states
// and not events.
class ControlHandlerStatesTest : public test::TDesignerTest {
protected:
    // Returns the holder of a new control. For tool buttons and tab sheets a parent passed in is
    // replaced by a newly made tool bar or page control. Timers and popup menus are not made here;
    // the tests call NewTimer and NewPopupMenu for them.
    TUserBaseObj* make(TObjType Kind, QObject* Parent = nullptr) {
        QObject* parent = Parent;
        if (Kind == otToolButton)
            parent = ControlOf(make(otToolBar));
        if (Kind == otTabSheet)
            parent = ControlOf(make(otPageControl));
        return ControlHandler().NewControl(Kind, &form, &userForm, parent, handler, 10, 10, 60, 40);
    }
    // The same, but gives the control itself, which is what GetExControlState and
    // SetExControlState take.
    QObject* control(TObjType Kind, QObject* Parent = nullptr) { return ControlOf(make(Kind, Parent)); }
};

TEST_F(ControlHandlerStatesTest, ClassesAnswerTheirNumberNameAndColour) {
    struct Case {
        TObjType Kind;
        // An empty text means that the class answers with no number, as the paint box and the grid
        // do. Numbers need not be unique: the page control and the tab sheet both answer "21".
        const char* Number;
        const char* ClassName;
        // True where the answer must be exactly "0"; for the others it just must not be empty, as
        // the colour itself is not fixed here.
        bool ColorZero;
        // Says whether the class answers a tab position at all, not which one.
        bool TabOrder;
    } cases[] = {
        {otPanel, "4", "Panel", false, true},
        {otRichEdit, "6", "RichEdit", false, true},
        {otScrollBoxEx, "7", "ScrollBoxEx", false, true},
        {otButton, "8", "Button", false, true},
        {otListBox, "9", "ListBox", false, true},
        {otDateTimePicker, "10", "DateTimePicker", false, true},
        {otEdit, "11", "Edit", false, true},
        {otRXSpin, "12", "SpinEdit", false, true},
        {otCurrency, "13", "Currency", false, true},
        {otCheckBox, "14", "CheckBox", false, true},
        {otLabel, "15", "Label", false, false},
        {otImage, "17", "Image", false, false},
        {otPaintBox, "", "PaintBox", false, false},
        {otCombobox, "18", "ComboBox", false, true},
        {otSplitter, "20", "Splitter", false, false},
        {otPageControl, "21", "PageControl", true, true},
        {otTabSheet, "21", "TabSheet", true, true},
        {otRadioGroup, "22", "RadioGroup", false, true},
        {otGroupBox, "23", "GroupBox", false, true},
        {otStatusBar, "24", "StatusBar", false, false},
        {otToolBar, "25", "ToolBar", false, true},
        {otToolButton, "26", "ToolButton", true, false},
        {otGauge, "28", "Gauge", false, false},
        {otTV, "", "Tabelle", false, false},
        {otChart, "", "Diagramm", false, false},
        {otCoolBar, "", "CoolBar", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ClassName);
        QObject* o = control(c.Kind);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(GetExControlState(o, stNumber), AnsiString(c.Number));
        EXPECT_EQ(GetExControlState(o, stClassName), AnsiString(c.ClassName));
        EXPECT_EQ(GetExControlState(o, stSelect), AnsiString("True"));
        if (c.ColorZero) {
            EXPECT_EQ(GetExControlState(o, stColor), AnsiString("0"));
        } else {
            EXPECT_FALSE(GetExControlState(o, stColor).isEmpty());
        }
        // Both sides are truth values: for the label TabOrder is false, so the answer must be
        // empty; for the edit it is true, so it must not be.
        EXPECT_EQ(GetExControlState(o, staTabOrder).isEmpty(), !c.TabOrder);
        EXPECT_TRUE(GetExControlState(o, stInterval).isEmpty());
        EXPECT_TRUE(GetExControlState(o, stIsHelpComponent).isEmpty());
    }
    // The timer is the counterpart to the two empty answers above: it does report itself as a help
    // component. A null control gives an empty text and no failure.
    QObject* timer = ControlOf(ControlHandler().NewTimer(&form, &userForm, handler));
    EXPECT_EQ(GetExControlState(timer, stClassName), AnsiString("Timer"));
    EXPECT_EQ(GetExControlState(timer, stIsHelpComponent), AnsiString("True"));
    EXPECT_TRUE(GetExControlState(nullptr, stClassName).isEmpty());
}

TEST_F(ControlHandlerStatesTest, TextsAreReadTolerantly) {
    // With the six edits added below there are seven siblings, so the tab position 5 that is set
    // later exists.
    QObject* edit = control(otEdit);
    // Tab positions count among the siblings.
    for (int i = 0; i < 6; ++i)
        control(otEdit);
    struct Case {
        TStateTyp State;
        const char* Value;
        // What must be read back after Value was written. Unreadable texts fall back to "False" or
        // "0": "abc" gives "False" for stSelect and "0" for staTabOrder, while "ja" and "wahr"
        // count as true.
        const char* Read;
    } cases[] = {
        {stSelect, "False", "False"}, {stSelect, "ja", "True"},    {stSelect, "abc", "False"},
        {stSelect, "1", "True"},      {stSelect, "", "False"},     {stReadOnly, "wahr", "True"},
        {staTabOrder, "5", "5"},      {staTabOrder, "abc", "0"},   {stForeColor, "255", "255"},
        {stColor, "x", "0"},          {stColor, "65280", "65280"},
    };
    // The rows run in order on the same edit, so each overwrites what an earlier row with the same
    // state left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        SetExControlState(edit, c.State, AnsiString(c.Value));
        EXPECT_EQ(GetExControlState(edit, c.State), AnsiString(c.Read));
    }
    const QString text = AsControl(edit)->Text();
    // Setting stChanged must leave the text alone; stClear after it is what empties it. The last
    // call shows that a null control is tolerated.
    SetExControlState(edit, stChanged, AnsiString("True"));
    EXPECT_EQ(AsControl(edit)->Text(), text);
    SetExControlState(edit, stClear, {});
    EXPECT_TRUE(AsControl(edit)->Text().isEmpty());
    SetExControlState(nullptr, stDelete, {});
}

// What stClear means depends on the class: a list loses its entries and a check box its tick.
TEST_F(ControlHandlerStatesTest, ClearEmptiesListsAndTicks) {
    auto* list = qobject_cast<TListBoxEx*>(control(otListBox));
    list->Items()->Add(QStringLiteral("a"));
    SetExControlState(list, stClear, {});
    EXPECT_EQ(list->Items()->Count(), 0);
    auto* check = qobject_cast<TCheckBoxEx*>(control(otCheckBox));
    check->SetChecked(true);
    SetExControlState(check, stClear, {});
    EXPECT_FALSE(check->Checked());
}

TEST_F(ControlHandlerStatesTest, DeleteTakesNodeHolderAndControlTogether) {
    TUserBaseObj* panelHolder = make(otPanel);
    // A QPointer becomes null when its object is destroyed, so the test can ask about controls
    // that may be gone by then.
    QPointer<QObject> panel = ControlOf(panelHolder);
    QPointer<QObject> edit = control(otEdit, panel);
    QPointer<QObject> other = control(otEdit);
    ASSERT_EQ(NodeCount(), 3);

    SetExControlState(panel, stDelete, {});
    // deleteLater takes effect when its event is delivered, and no event loop runs in the test.
    // This delivers such pending events for all objects, so the checks below see the final state.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Of the three nodes the panel goes and takes the nested edit with it; the edit outside the
    // panel remains.
    EXPECT_EQ(NodeCount(), 1);
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(edit.isNull());
    EXPECT_FALSE(other.isNull());
    // The remaining control must still lead to its node, and the node's holder back to the same
    // control.
    EXPECT_EQ(userForm.UserControls()->FindUserControlOverControl(other)->O()->GetControl(), other.data());
    // Nothing of the model points at a freed control.
    userForm.UserControls()->ForEach([](TUserControl& Node) {
        EXPECT_NE(Node.O()->GetControl(), nullptr);
        return true;
    });
}

TEST_F(ControlHandlerStatesTest, EditModeSwitchesControlsAndTheGridsPickers) {
    QObject* edit = control(otEdit);
    auto* grid = qobject_cast<TTvEx*>(control(otTV));
    ASSERT_NE(grid, nullptr);
    // Referenz leads from the grid back to its holder, where the pickers are kept.
    auto* holder = qobject_cast<TUserTVObj*>(grid->Referenz());
    ASSERT_NE(holder, nullptr);
    auto* spin = new TPickSpinTv(&form);
    // One picker is set and the other is null, so the switch has to pass its mode on to the first
    // and cope with the absence of the second.
    holder->PickSpinTv = spin;
    holder->frmPickDP = nullptr;

    ControlHandler().SetComponentsProperties(&form, stEditMode, true);
    EXPECT_TRUE(spin->EditMode);
    ControlHandler().SetComponentsProperties(&form, stEditMode, false);
    EXPECT_FALSE(spin->EditMode);
    EXPECT_FALSE(grid->EditMode());
    // The edit's mode is read through its property by name, the grid's through its own getter.
    EXPECT_FALSE(PropManager().GetPropertyBool(edit, QStringLiteral("EditMode")));

    ControlHandler().SetComponentsProperties(&form, stSelect, true);
    EXPECT_TRUE(grid->EditorSelect());
    // From here on nothing is compared: the calls with stSaveValues, with an empty form and with
    // no form just have to return.
    ControlHandler().SetComponentsProperties(&form, stSaveValues, true);
    TForm empty;
    ControlHandler().SetComponentsProperties(&empty, stSelect, false);
    ControlHandler().SetComponentsProperties(nullptr, stSelect, false);
}

TEST_F(ControlHandlerStatesTest, PopupMenusInBothModesNestedToo) {
    TPopupMenu defaultMenu;
    auto* menuHelper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(
        ControlOf(ControlHandler().NewPopupMenu(&form, &userForm, handler)));
    TUserBaseObj* panel = make(otPanel);
    TUserBaseObj* named = make(otEdit, ControlOf(panel));
    TUserBaseObj* formMenu = make(otEdit, ControlOf(panel));
    TUserBaseObj* wrongClass = make(otEdit);
    TUserBaseObj* unnamed = make(otLabel);
    // Written in lower case, so the menu must be found without regard to capitals.
    named->SetPopupMenuName(AnsiString(menuHelper->Name().toLower()));
    formMenu->SetPopupMenuName(AnsiString("FORMULARKONTEXTMENÜ"));
    // The name of an existing component that is not a popup menu, which is a different case from
    // having no name.
    wrongClass->SetPopupMenuName(AnsiString(ControlName(ControlOf(panel))));
    auto menuOf = [](TUserBaseObj* Holder) { return AsControl(Holder->GetControl())->PopupMenu(); };

    // In design mode (true) each of the five controls gets the default menu, whatever name it
    // carries. The names have to survive this, as the second pass still resolves them. The menu
    // helper itself gets none.
    ControlHandler().SetControlsPopupMenu(&form, userForm.UserControls(), &defaultMenu, true);
    for (TUserBaseObj* h : {panel, named, formMenu, wrongClass, unnamed})
        EXPECT_EQ(menuOf(h), &defaultMenu);
    EXPECT_EQ(AsControl(menuHelper)->PopupMenu(), nullptr);

    // With false the names count: the edit in the panel gets the helper's menu, while controls
    // with no name fall back to the default.
    ControlHandler().SetControlsPopupMenu(&form, userForm.UserControls(), &defaultMenu, false);
    EXPECT_EQ(menuOf(panel), &defaultMenu);
    EXPECT_EQ(menuOf(named), menuHelper->PopupMenu());
    EXPECT_EQ(menuOf(formMenu), &defaultMenu);
    // This name also yields the default menu but is kept, whereas the name that led to a wrong
    // class is cleared.
    EXPECT_EQ(formMenu->PopupMenuName(), AnsiString("FORMULARKONTEXTMENÜ"));
    EXPECT_EQ(menuOf(wrongClass), &defaultMenu);
    EXPECT_TRUE(wrongClass->PopupMenuName().isEmpty());
    EXPECT_EQ(menuOf(unnamed), &defaultMenu);
}

} // namespace
} // namespace korvanta::userforms
