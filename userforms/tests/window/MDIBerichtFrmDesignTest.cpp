// The user-form window as a design surface, driven by mouse events on a fixture form: the switch
// into edit mode and back, selecting by click, Ctrl-click and bands, moving a group, aligning, the
// design grid, and creating, pasting and deleting controls.
#include "DesignerTestSupport.h"

#include "FakeScriptHost.h"
#include "controls/TvEx.h"
#include "controls/UserControlEnumsUtils.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include "FileRegistry.h"
#include "Languages.h"
#include "WordLists.h"
#include "core/PopupMenu.h"
#include "core/SizeConstraints.h"
#include "core/Timer.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "stream/PropManager.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Records the window messages the main window gets.
class TMdiDesignMainWindow : public QObject {
public:
    // Event type and LParam of each message, in order of arrival, so a test can compare kind,
    // sender and number at once.
    QList<std::pair<int, qintptr>> Messages;
    bool event(QEvent* Event) override {
        // Events that are no window messages, such as Qt's own for the object, go on to QObject
        // and stay out of the list.
        if (auto* message = dynamic_cast<TWindowMessageEvent*>(Event)) {
            Messages.append({int(Event->type()), message->LParam});
            return true;
        }
        return QObject::event(Event);
    }
};

// Pos is local to Widget. Button is the one that caused the event and Buttons the state after it,
// as Qt has it: a press passes Left and Left, a move none and Left, a release Left and none.
void mdiDesignMouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                    QPoint Pos, Qt::KeyboardModifiers Modifiers) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, Modifiers);
    QApplication::sendEvent(Widget, &event);
}

// A press at From, a drag to To and the release there, all with Modifiers held.
void mdiDesignDrag(QWidget* Widget, QPoint From, QPoint To, Qt::KeyboardModifiers Modifiers = {}) {
    mdiDesignMouse(Widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, From, Modifiers);
    // Two moves, the first halfway, so that the window handles an intermediate position before the
    // final one.
    mdiDesignMouse(Widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (From + To) / 2, Modifiers);
    mdiDesignMouse(Widget, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, To, Modifiers);
    mdiDesignMouse(Widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, To, Modifiers);
}

// A drag of length zero: press, two moves on the spot and release. It therefore also serves the
// tests in which the release creates a control.
void mdiDesignClick(QWidget* Widget, QPoint At, Qt::KeyboardModifiers Modifiers = {}) {
    mdiDesignDrag(Widget, At, At, Modifiers);
}

// Three edits stand in a column, with a label and a panel to their right; the panel holds Edit4
// and Label2. That makes five top-level holders and seven in all, the numbers on which the paste
// and delete tests build. Edit4 being taken is why the first free edit name is Edit5.
class MDIBerichtFrmDesignTest : public TDesignerTest {
protected:
    void SetUp() override {
        TDesignerTest::SetUp();
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Befund"));
        userForm.SetID(AnsiString("F0157"));
        userForm.SetLeft(40);
        userForm.SetTop(40);
        userForm.SetWidth(500);
        userForm.SetHeight(400);
        TUserControls* top = userForm.UserControls();
        edit1 = AddHolder(top, otEdit, "Edit1", QRect(16, 16, 80, 24));
        edit2 = AddHolder(top, otEdit, "Edit2", QRect(16, 56, 80, 24));
        edit3 = AddHolder(top, otEdit, "Edit3", QRect(16, 96, 80, 24));
        label1 = AddHolder(top, otLabel, "Label1", QRect(200, 16, 80, 24));
        panel1 = AddHolder(top, otPanel, "Panel1", QRect(200, 60, 150, 100));
        // Both inner holders look up the panel as the last top-level item, so nothing may be added
        // to the top level between the panel and them.
        panelEdit = AddHolder(top->Items(top->Count() - 1)->ChildUserControls(), otEdit, "Edit4", QRect(8, 8, 60, 24));
        panelLabel =
            AddHolder(top->Items(top->Count() - 1)->ChildUserControls(), otLabel, "Label2", QRect(8, 60, 60, 20));
        // The copied controls and the create mode are global. They are cleared on both sides of a
        // test, so that a paste or a click does not act on what another test left.
        CopiedUserControls().Clear();
        CreateObjectMode() = TCreateObjectMode::cmNone;
    }
    void TearDown() override {
        delete window.data();
        // Two tests register a local object as the receiver and one sets a prompt that refers to a
        // local list. Both have to be taken back, as the globals outlive those locals.
        ProtocolManager().SetMainFormReceiver(nullptr);
        CopiedUserControls().Clear();
        CreateObjectMode() = TCreateObjectMode::cmNone;
        UserFormPasswordPrompt() = nullptr;
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
        TDesignerTest::TearDown();
    }

    // Shown, started, and in edit mode (without the grid unless Gutter).
    TfrmMDIBericht* design(bool Gutter = false) {
        window = new TfrmMDIBericht(nullptr, &userForm);
        window->Show();
        window->TimerInitialisizeTimer();
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        window->ShowGutter = Gutter;
        window->DoChangeEditMode();
        EXPECT_TRUE(userForm.EditMode());
        return window;
    }
    static TProgram* onClick(const TUserBaseObj* Holder) {
        return Holder->property("OnClick").value<TProgram*>();
    }
    static QWidget* widget(const TUserBaseObj* Holder) { return qobject_cast<QWidget*>(Holder->GetControl()); }
    // The bounds on the screen, taken from the control. The holder's Left, Top, Width and Height
    // are the stored values, and some tests check both to show that they agree.
    static QRect bounds(const TUserBaseObj* Holder) { return AsControl(Holder->GetControl())->BoundsRect(); }
    bool selected(const TUserBaseObj* Holder) const { return window->IsSelected(Holder->GetControl()); }
    // Sets the selection mark directly, without mouse events. Controls not in the list keep their
    // state, so two calls add up and a test has to deselect before it picks something else.
    static void select(std::initializer_list<const TUserBaseObj*> Holders, bool Value = true) {
        for (const TUserBaseObj* holder : Holders)
            PropManager().SetProperty(holder->GetControl(), QStringLiteral("EditorSelect"),
                                      AnsiString(Value ? "True" : "False"));
    }
    // The names of the selected controls, in component order.
    QStringList selectedNames() const {
        QStringList names;
        // The walk includes children of panels, and returning true keeps it going. The list thus
        // does not depend on the order in which controls were selected.
        userForm.UserControls()->ForEach([&](TUserControl& Node) {
            if (Node.O() && Node.O()->GetControl() && window->IsSelected(Node.O()->GetControl()))
                names << Node.O()->Name().toQString();
            return true;
        });
        return names;
    }

    QTemporaryDir dir;
    QString savedRegistryFolder;
    QPointer<TfrmMDIBericht> window;
    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* edit2 = nullptr;
    TUserBaseObj* edit3 = nullptr;
    TUserBaseObj* label1 = nullptr;
    TUserBaseObj* panel1 = nullptr;
    TUserBaseObj* panelEdit = nullptr;
    TUserBaseObj* panelLabel = nullptr;
};

} // namespace

// --- the mode ---

TEST_F(MDIBerichtFrmDesignTest, EnteringEditModeMovesTheWindowOntoTheGrid) {
    // The grid is 8 wide and the nearest line wins: 13 is 1.625 steps and goes to 16. Exactly half
    // a step goes down: 12 is 1.5 steps and goes to 8.
    const struct {
        int From;
        int To;
    } cases[] = {{13, 16}, {12, 8}, {16, 16}, {-3, -3}};
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    for (const auto& c : cases) {
        window->SetLeft(c.From);
        window->SetTop(c.From);
        // The move has to be processed before the position is read back, since the platform may
        // answer with a different one.
        QCoreApplication::processEvents();
        // The platform may keep a window from going below zero: a negative place stays as it is.
        const QPoint before(window->Left(), window->Top());
        window->DoChangeEditMode();
        QCoreApplication::processEvents();
        ASSERT_TRUE(userForm.EditMode());
        EXPECT_EQ(window->Left(), c.To < 0 ? before.x() : c.To) << c.From;
        EXPECT_EQ(window->Top(), c.To < 0 ? before.y() : c.To) << c.From;
        // Back to run mode, so that the next case enters edit mode again instead of leaving it.
        window->DoChangeEditMode();
    }
}

TEST_F(MDIBerichtFrmDesignTest, ARefusedEditPasswordLeavesRunMode) {
    TMdiDesignMainWindow main;
    ProtocolManager().SetMainFormReceiver(&main);
    userForm.SetEditPassword(QStringLiteral("geheim"));
    QStringList asked;
    // Answers false, which refuses the switch. The recorded argument shows that the prompt gets
    // the form's password and is asked once.
    UserFormPasswordPrompt() = [&asked](const QString& Password, const QString&) {
        asked << Password;
        return false;
    };
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    window->DoChangeEditMode();
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, QStringList{QStringLiteral("geheim")});
    EXPECT_FALSE(userForm.EditMode());
    // The refusal must come before anything is switched: neither the form nor its controls are in
    // edit mode, and the main window hears nothing.
    EXPECT_FALSE(edit1->GetControl()->property("EditMode").toBool());
    EXPECT_TRUE(main.Messages.isEmpty());
}

TEST_F(MDIBerichtFrmDesignTest, EachSwitchTellsTheMainWindowAndLeavingRestoresTheControls) {
    TMdiDesignMainWindow main;
    ProtocolManager().SetMainFormReceiver(&main);
    int switches = 0;
    // Edit1 and the panel's edit name a menu of the form; the others get the window's.
    AddHolder(userForm.UserControls(), otPopupMenu, "PopupMenu2", QRect(0, 0, 24, 24));
    // The menu names are set before the window is made, so that the controls have a menu of their
    // own to lose and to get back.
    for (TUserBaseObj* holder : {edit1, panelEdit})
        holder->SetPopupMenuName(AnsiString("PopupMenu2"));
    design();
    // Set after design has already entered edit mode, so the counter sees just the switch back.
    window->OnChangeEditMode = [&switches](QObject*) { ++switches; };
    QCoreApplication::processEvents();
    // The message carries the window's id from the object registry, not a pointer.
    const qintptr id = qintptr(ObjectRegistry().IdOf(window.data()));
    EXPECT_EQ(main.Messages, (QList<std::pair<int, qintptr>>{{1524, id}}));

    // In edit mode the window's menu replaces the form's own on Edit1 and Edit4, one of them
    // inside the panel, and Label1 gets it too.
    for (const TUserBaseObj* holder : {edit1, panelEdit, label1})
        EXPECT_EQ(AsControl(holder->GetControl())->PopupMenu(), window->PopupMenu1)
            << holder->Name().toQString().toStdString();
    // Something on the form and something in the panel is selected before leaving, so that the
    // empty selection afterwards means something on both levels.
    select({edit1, panelEdit, panel1});
    window->DoChangeEditMode();
    QCoreApplication::processEvents();
    EXPECT_FALSE(userForm.EditMode());
    EXPECT_EQ(switches, 1);
    EXPECT_EQ(main.Messages.size(), 2);
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_EQ(window->MarkObject, nullptr);
    for (const TUserBaseObj* holder : {edit1, panelEdit})
        EXPECT_NE(AsControl(holder->GetControl())->PopupMenu(), window->PopupMenu1)
            << holder->Name().toQString().toStdString();
}

// --- selecting ---

TEST_F(MDIBerichtFrmDesignTest, ABandSelectsTheControlsWhollyInsideItOnTheWindow) {
    design();
    // The edits span x 16 to 96 and end at y 40, 80 and 120. The first band, to (120, 130), holds
    // all three; the second is the same band drawn backwards.
    const struct {
        QPoint From;
        QPoint To;
        QStringList Selected;
    } cases[] = {
        {{8, 8}, {120, 130}, {"Edit1", "Edit2", "Edit3"}},
        {{120, 130}, {8, 8}, {"Edit1", "Edit2", "Edit3"}},
        // Edit3 reaches below the band.
        {{8, 8}, {120, 110}, {"Edit1", "Edit2"}},
        // The panel is selected, the edit inside it is not.
        {{190, 50}, {400, 200}, {"Panel1"}},
    };
    for (const auto& c : cases) {
        // The selection of the case before is still there. Edit3 missing in the third case shows
        // that a new band replaces the selection and does not add to it.
        mdiDesignDrag(window, c.From, c.To);
        EXPECT_EQ(selectedNames(), c.Selected) << c.From.x() << "," << c.From.y();
        // The band may be kept for reuse or destroyed, but it must not stay on the screen after
        // the release.
        EXPECT_TRUE(window->findChildren<QRubberBand*>().isEmpty() ||
                    !window->findChildren<QRubberBand*>().first()->isVisible());
    }
}

TEST_F(MDIBerichtFrmDesignTest, AShiftBandInAPanelSelectsItsChildrenInside) {
    design();
    // Shift makes the press on the panel start a band instead of a move. The points are local to
    // the panel: Edit4 spans (8, 8) to (68, 32) and lies inside, Label2 starts at y 60 below the
    // band.
    mdiDesignDrag(widget(panel1), QPoint(2, 2), QPoint(100, 50), Qt::ShiftModifier);
    EXPECT_EQ(selectedNames(), QStringList{"Edit4"});
    EXPECT_EQ(bounds(panel1), QRect(200, 60, 150, 100)) << "the panel did not move";
}

TEST_F(MDIBerichtFrmDesignTest, CtrlClickTogglesAControlInTheSelection) {
    design();
    // The band ends at y 90, below Edit2 at 80 and above the end of Edit3 at 120.
    mdiDesignDrag(window, QPoint(8, 8), QPoint(120, 90));
    ASSERT_EQ(selectedNames(), (QStringList{"Edit1", "Edit2"}));
    // Edit2 is selected and is taken out; the same click on Edit3, which is not, puts it in. The
    // rest of the selection stays in both cases.
    mdiDesignClick(widget(edit2), QPoint(10, 10), Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), QStringList{"Edit1"});
    mdiDesignClick(widget(edit3), QPoint(10, 10), Qt::ControlModifier);
    EXPECT_EQ(selectedNames(), (QStringList{"Edit1", "Edit3"}));
    mdiDesignClick(widget(label1), QPoint(5, 5));
    EXPECT_EQ(selectedNames(), QStringList{"Label1"}) << "a plain click selects one";
    EXPECT_EQ(window->MarkObject, label1->GetControl());
}

// The memo tells its press through OnMousePress: the window selects it alone and the drag moves it.
TEST_F(MDIBerichtFrmDesignTest, AMemoPressReachesTheWindowThroughItsOwnEvent) {
    TUserBaseObj* memo = AddHolder(userForm.UserControls(), otRichEdit, "Memo1", QRect(16, 200, 120, 64));
    design();
    // Another control is selected first, so that the check below also shows that the press drops
    // the old selection.
    select({edit1});
    auto* control = widget(memo);
    ASSERT_NE(control, nullptr);
    // A minimum height is set by hand to show that it is gone after the drag; with 64 left in
    // place the control could not be made lower.
    AsControl(control)->Constraints()->SetMinHeight(64);
    mdiDesignDrag(control, QPoint(20, 20), QPoint(36, 36));
    EXPECT_EQ(window->MarkObject, control);
    EXPECT_EQ(selectedNames(), QStringList{"Memo1"});
    // The drag goes 16 right and 16 down: 16 + 16 = 32 and 200 + 16 = 216. The holder has to
    // follow the control.
    EXPECT_EQ(bounds(memo).topLeft(), QPoint(32, 216));
    EXPECT_EQ(memo->Left(), 32);
    EXPECT_EQ(AsControl(control)->Constraints()->MinHeight(), 0);
}

TEST_F(MDIBerichtFrmDesignTest, DraggingOneOfSeveralSelectedMovesTheOthersByTheSameOffset) {
    // Start positions below zero and beyond 16 bits come back unchanged but for the offset.
    edit1->SetLeft(-40);
    // 70000 does not fit into 16 bits, so a start position stored in a narrower type would come
    // back changed.
    edit3->SetTop(70000);
    design();
    select({edit1, edit2, edit3});
    const QRect before1 = bounds(edit1);
    const QRect before3 = bounds(edit3);
    // The offset is (30, 20), so Edit2 goes from (16, 56) to (46, 76). Neither number is a
    // multiple of 8: without the design grid a drag is not snapped.
    mdiDesignDrag(widget(edit2), QPoint(10, 10), QPoint(40, 30));
    EXPECT_EQ(bounds(edit2), QRect(46, 76, 80, 24));
    EXPECT_EQ(bounds(edit1), before1.translated(30, 20));
    EXPECT_EQ(bounds(edit3), before3.translated(30, 20));
    EXPECT_EQ(edit1->Left(), -10);
    EXPECT_EQ(edit3->Top(), 70020);
    // A plain press on a control that is already selected keeps the group. On an unselected one it
    // would select that control alone.
    EXPECT_EQ(selectedNames(), (QStringList{"Edit1", "Edit2", "Edit3"}));
    EXPECT_EQ(bounds(label1).topLeft(), QPoint(200, 16)) << "unselected controls stay";
}

// --- aligning ---

TEST_F(MDIBerichtFrmDesignTest, AlignmentMovesAndSizesTheSelectedControls) {
    design();
    // Different lefts, widths and heights, so that each command below has something to change.
    AsControl(edit1->GetControl())->SetWidth(60);
    AsControl(edit2->GetControl())->SetBounds(30, 56, 100, 30);
    AsControl(edit3->GetControl())->SetBounds(20, 90, 70, 20);
    select({edit1, edit2, edit3});
    // The cases build on each other: each starts from the bounds the one before has left. For
    // oaRight the right edges are 76, 130 and 90; 130 wins, which gives the lefts 130 - 60 = 70,
    // 130 - 100 = 30 and 130 - 70 = 60. oaLeft at the end takes the smallest of these, 30.
    const struct {
        TObjAusrichten Command;
        QRect Edit1, Edit2, Edit3;
    } cases[] = {
        {oaRight, {70, 16, 60, 24}, {30, 56, 100, 30}, {60, 90, 70, 20}},
        {oaTop, {70, 16, 60, 24}, {30, 16, 100, 30}, {60, 16, 70, 20}},
        {oaBreiteVomGroessten, {70, 16, 100, 24}, {30, 16, 100, 30}, {60, 16, 100, 20}},
        {oaHoeheVomKleinsten, {70, 16, 100, 20}, {30, 16, 100, 20}, {60, 16, 100, 20}},
        {oaLeft, {30, 16, 100, 20}, {30, 16, 100, 20}, {30, 16, 100, 20}},
    };
    for (const auto& c : cases) {
        window->DoAusrichten2Execute(c.Command);
        EXPECT_EQ(bounds(edit1), c.Edit1) << int(c.Command);
        EXPECT_EQ(bounds(edit2), c.Edit2) << int(c.Command);
        EXPECT_EQ(bounds(edit3), c.Edit3) << int(c.Command);
    }
    EXPECT_EQ(QRect(edit3->Left(), edit3->Top(), edit3->Width(), edit3->Height()), QRect(30, 16, 100, 20))
        << "the holders follow";
}

TEST_F(MDIBerichtFrmDesignTest, EqualSpacingGoesInComponentOrderAndNeedsThreeControls) {
    design();
    // Component order Edit1, Edit2, Edit3, Label1; on the screen Edit1, Edit3, Label1, Edit2.
    AsControl(edit1->GetControl())->SetBounds(10, 200, 20, 20);
    // The outer two controls, Edit1 and Edit2, come first in component order and the inner two
    // after them, so order in the list and place on the screen differ.
    AsControl(edit2->GetControl())->SetBounds(200, 200, 20, 20);
    AsControl(edit3->GetControl())->SetBounds(50, 200, 30, 20);
    AsControl(label1->GetControl())->SetBounds(100, 200, 10, 20);
    select({edit1, edit2});
    // With two controls selected there is nothing between them to spread: a message comes and no
    // control moves.
    window->DoAusrichten2Execute(oaHorizontal);
    EXPECT_EQ(host->Messages, QStringList{Gw(LibraryLanguages(), 400)});
    EXPECT_EQ(bounds(edit3).left(), 50);

    // Adds to the two already selected, so the second call works on four controls.
    select({edit3, label1});
    window->DoAusrichten2Execute(oaHorizontal);
    // Gap (200 - 30 - 40) / 3 = 43: Edit3 first, then Label1.
    EXPECT_EQ(bounds(edit1).left(), 10);
    // Edit1 ends at 30, so Edit3 starts at 30 + 43 = 73 and Label1 at 73 + 30 + 43 = 146. Label1
    // ends at 156, and the last gap of 44 takes the remainder of the division, as the outer
    // controls stay where they are.
    EXPECT_EQ(bounds(edit3).left(), 73);
    EXPECT_EQ(bounds(label1).left(), 146);
    EXPECT_EQ(bounds(edit2).left(), 200);
    EXPECT_EQ(label1->Left(), 146);
}

TEST_F(MDIBerichtFrmDesignTest, TheGridIsDrawnInTheWindowColourDarkenedByATenth) {
    // The colour has blue in the high byte and red in the low one: red 0x64 = 100, green 0xA0 =
    // 160, blue 0xC8 = 200. A tenth less is 90, 144 and 180.
    userForm.SetColor(0x00C8A064);
    design(true);
    window->repaint();
    const QImage image = window->grab().toImage();
    // (8, 300) lies on a vertical line, (4, 300) between lines, below every control.
    EXPECT_EQ(image.pixelColor(8, 300), QColor(90, 144, 180));
    EXPECT_EQ(image.pixelColor(4, 300), QColor(100, 160, 200));
    // 304 is 38 times 8 and so a grid line, while 300 lies midway between the lines at 296 and
    // 304.
    EXPECT_EQ(image.pixelColor(4, 304), QColor(90, 144, 180)) << "a horizontal line";
}

TEST_F(MDIBerichtFrmDesignTest, MovingTheWindowUpdatesTheStoredPlaceOrOnlyTheState) {
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    window->SetLeft(150);
    window->SetTop(120);
    QCoreApplication::processEvents();
    EXPECT_EQ(userForm.Left(), 150);
    EXPECT_EQ(userForm.Top(), 120);
    // Maximizing changes the window's real position and size, but the stored place must remain the
    // one of the normal state, or the form would lose it.
    window->SetWindowState(vcl::TWindowState::wsMaximized);
    QCoreApplication::processEvents();
    EXPECT_EQ(userForm.WindowState(), vcl::TWindowState::wsMaximized);
    EXPECT_EQ(userForm.Left(), 150);
    EXPECT_EQ(userForm.Top(), 120);
}

// --- creating ---

TEST_F(MDIBerichtFrmDesignTest, TheCreateModeSnapsBothCornersToTheGrid) {
    design(true);
    // The shift of the first corner is applied to the second. X1 = 13 moves by 3 to 16 and 113 to
    // 116; X1 = 12 moves by -4 to 8 and 112 to 108. Snapped on its own, 113 would go to 112 and
    // the width would be 96, not 100.
    const struct {
        int X1;
        int Left;
    } cases[] = {{13, 16}, {12, 8}};
    for (const auto& c : cases) {
        // Set anew for each case, because creating a control puts the mode back to cmNone.
        CreateObjectMode() = TCreateObjectMode::cmPanel;
        window->CreateObjectOverMouseKoords(window, c.X1, 300 + c.X1, c.X1 + 100, 360 + c.X1);
        const TUserControls* top = userForm.UserControls();
        const TUserBaseObj* made = top->Items(top->Count() - 1)->O();
        ASSERT_EQ(made->Kind(), otPanel);
        EXPECT_EQ(bounds(made).left(), c.Left) << c.X1;
        EXPECT_EQ(bounds(made).width(), 100) << "the second corner moves alike";
        EXPECT_EQ(bounds(made).top() % 8, 0);
        EXPECT_EQ(bounds(made).height(), 60);
        EXPECT_EQ(CreateObjectMode(), TCreateObjectMode::cmNone);
    }
}

TEST_F(MDIBerichtFrmDesignTest, AReleaseOverALabelCreatesOnItsParent) {
    design();
    CreateObjectMode() = TCreateObjectMode::cmEdit;
    // The label cannot take the new edit, so it goes to the panel around it. The panel had two
    // children, which puts the new one at index 2.
    mdiDesignClick(widget(panelLabel), QPoint(4, 4));
    const TUserControls* inside = panel1->UserControl->ChildUserControls();
    ASSERT_EQ(inside->Count(), 3);
    const TUserBaseObj* made = inside->Items(2)->O();
    EXPECT_EQ(made->Kind(), otEdit);
    EXPECT_EQ(AsControl(made->GetControl())->Parent(), AsControl(panel1->GetControl()));
    EXPECT_EQ(CreateObjectMode(), TCreateObjectMode::cmNone);
}

TEST_F(MDIBerichtFrmDesignTest, ATabSheetNeedsAMarkedPageControl) {
    design();
    const int before = NodeCount();
    // Marks a control that is no page control: the command must then leave the form as it is.
    window->MarkObject = edit1->GetControl();
    window->actNewTabSheetExecute();
    EXPECT_EQ(NodeCount(), before);
    // The new page control becomes the marked object by itself, so the next command adds its tab
    // sheet without further help.
    window->actNewPageControlExecute();
    ASSERT_EQ(NodeCount(), before + 1);
    window->actNewTabSheetExecute();
    EXPECT_EQ(NodeCount(), before + 2);
}

// --- copying, pasting, deleting ---

TEST_F(MDIBerichtFrmDesignTest, PastedControlsGetFreeNamesTabOrdersAndAnOffset) {
    design();
    select({edit1, edit2, edit3});
    window->actCopyExecute();
    ASSERT_EQ(CopiedUserControls().Count(), 3);
    // Deselected so that the copies go onto the form itself: a selected control would count as the
    // target of the paste.
    select({edit1, edit2, edit3}, false);
    window->actPasteExecute();
    const TUserControls* top = userForm.UserControls();
    // Five top-level holders plus three copies, which therefore sit at the indexes 5 to 7, in the
    // order of their originals.
    ASSERT_EQ(top->Count(), 8);
    const QStringList names = {"Edit5", "Edit6", "Edit7"};
    for (int i = 0; i < 3; ++i) {
        const TUserBaseObj* copy = top->Items(5 + i)->O();
        const TUserBaseObj* original = top->Items(i)->O();
        EXPECT_EQ(copy->Name().toQString(), names[i]);
        // Tab orders from 10000 on put the copies behind the fixture's controls and keep their
        // order among themselves.
        EXPECT_EQ(copy->TabOrder(), 10000 + i);
        EXPECT_EQ(bounds(copy), bounds(original).translated(4, 4));
        EXPECT_NE(copy->GUID(), original->GUID());
        EXPECT_TRUE(window->IsSelected(copy->GetControl()));
    }
    // The last copy becomes the marked object.
    EXPECT_EQ(window->MarkObject, top->Items(7)->O()->GetControl());
}

TEST_F(MDIBerichtFrmDesignTest, APastedPanelsChildrenGetNewNamesAndIdentities) {
    // Edit1 stands here alone and as the beginning of Edit1_Wert, and both must follow the new
    // name. Edit2 is not copied, so its name must remain.
    onClick(edit1)->SetSource(QStringLiteral("Edit1.Text := 'x'; Edit2.Text := Edit1_Wert"));
    userForm.Modul()->SetSource(QStringLiteral("Edit1.Text := ''"));
    design();
    // The panel is named first, yet the copies come in component order: the edit is the last but
    // one and the panel the last. Names are given in that order too, so the edit becomes Edit5 and
    // the panel's Edit4 becomes Edit6.
    select({panel1, edit1});
    window->actCopyExecute();
    ASSERT_EQ(CopiedUserControls().Count(), 2);
    select({panel1, edit1}, false);
    window->actPasteExecute();
    const TUserControls* top = userForm.UserControls();
    const TUserControl* panelCopy = top->Items(top->Count() - 1);
    EXPECT_EQ(panelCopy->O()->Name().toQString(), QStringLiteral("Panel2"));
    const TUserBaseObj* childCopy = panelCopy->ChildUserControls()->Items(0)->O();
    EXPECT_EQ(childCopy->Name().toQString(), QStringLiteral("Edit6"));
    EXPECT_NE(childCopy->GUID(), panelEdit->GUID());
    // The child must have a control of its own, not merely a holder in the tree.
    EXPECT_NE(childCopy->GetControl(), nullptr);
    // The copy's own program speaks of the copy; the original's and the module are left alone.
    const TUserBaseObj* editCopy = top->Items(top->Count() - 2)->O();
    EXPECT_EQ(editCopy->Name().toQString(), QStringLiteral("Edit5"));
    EXPECT_EQ(onClick(editCopy)->Source(), QStringLiteral("Edit5.Text := 'x'; Edit2.Text := Edit5_Wert"));
    EXPECT_EQ(onClick(edit1)->Source(), QStringLiteral("Edit1.Text := 'x'; Edit2.Text := Edit1_Wert"));
    EXPECT_EQ(userForm.Modul()->Source(), QStringLiteral("Edit1.Text := ''"));
}

TEST_F(MDIBerichtFrmDesignTest, PastingNeedsAClipboardAndATargetThatHoldsControls) {
    design();
    // SetUp has emptied the copied controls, so the paste ends with a beep and shows no message.
    window->actPasteExecute();
    EXPECT_EQ(host->Calls, QStringList{QStringLiteral("Beep(0)")});
    select({edit1});
    window->actCopyExecute();
    select({edit1}, false);
    // A label holds no controls, so the paste is refused with a message and the number of nodes
    // stays the same. The copied controls are kept for the next attempt.
    select({label1});
    const int before = NodeCount();
    window->actPasteExecute();
    EXPECT_EQ(host->Messages, QStringList{Gw(ApplicationLanguages(), 2706)});
    EXPECT_EQ(NodeCount(), before);
    // The label has to be deselected before the panel is chosen, since select adds to the
    // selection.
    select({label1}, false);
    select({panel1});
    window->actPasteExecute();
    ASSERT_EQ(panel1->UserControl->ChildUserControls()->Count(), 3);
    EXPECT_EQ(panel1->UserControl->ChildUserControls()->Items(2)->O()->Name().toQString(), QStringLiteral("Edit5"));
}

TEST_F(MDIBerichtFrmDesignTest, DeletingAsksOnceAndOnlyYesDeletes) {
    design();
    select({edit1, edit2, panel1});
    window->MarkObject = edit2->GetControl();
    // NodeCount includes nested holders, which matters for the difference checked after the
    // deletion.
    const int before = NodeCount();
    host->DialogAnswer = 7; // No
    window->actDeleteExecute();
    EXPECT_EQ(NodeCount(), before);
    // One question for three selected controls, and its text carries their number.
    ASSERT_EQ(host->Calls.size(), 1);
    EXPECT_TRUE(host->Calls.first().contains(QStringLiteral("3 ") + Gw(ApplicationLanguages(), 42) + u' ' +
                                             Gw(LibraryLanguages(), 57)))
        << host->Calls.first().toStdString();

    // Guarded pointers become null when their object is destroyed, so they can be checked after
    // the deletion, where raw pointers could not.
    const QPointer<QObject> control1 = edit1->GetControl();
    const QPointer<QObject> inside = panelEdit->GetControl();
    host->DialogAnswer = 6; // Yes
    window->actDeleteExecute();
    // Five nodes go: Edit1, Edit2, Panel1 and the panel's Edit4 and Label2.
    EXPECT_EQ(NodeCount(), before - 5) << "the panel goes with what it holds";
    EXPECT_EQ(host->Calls.size(), 2);
    // The controls are destroyed through deferred deletion, which has to be delivered by hand here
    // before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(control1, nullptr);
    EXPECT_EQ(inside, nullptr);
    EXPECT_EQ(window->MarkObject, nullptr);
    EXPECT_EQ(userForm.UserControls()->FullIndexOfName(QStringLiteral("Edit1")), nullptr);

    // The list is emptied because the check reads its first entry. The answer is still yes, and a
    // single control gets a wording different from that for several.
    host->Calls.clear();
    select({edit3});
    window->actDeleteExecute();
    EXPECT_TRUE(host->Calls.first().contains(QStringLiteral("1 ") + Gw(LibraryLanguages(), 397)));
}

// --- run mode ---

TEST_F(MDIBerichtFrmDesignTest, RunModeCopiesGridCellsAsUserCellsAndPastesThemFurtherDown) {
    // The grid is added before the window is made, so that the window builds its control. The
    // window then stays in run mode.
    auto* holder = static_cast<TUserTVObj*>(AddHolder(userForm.UserControls(), otTV, "Tv1", QRect(8, 200, 300, 150)));
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    auto* grid = qobject_cast<TTvEx*>(holder->GetControl());
    ASSERT_NE(grid, nullptr);
    TUserRows* rows = holder->UserRows();
    ASSERT_GE(rows->Count(), 2) << "a new manual grid shows sample rows";
    // Fetches the cell by its row on each call, so it also works for the row that the paste adds
    // later.
    const auto cell = [rows](int Row) { return rows->GetItem(Row)->UserCells()->GetItem(1); };
    cell(0)->SetItem(QStringLiteral("A"));
    cell(1)->SetItem(QStringLiteral("B"));
    cell(1)->SetColor(255);
    // Without this option the second row could not be selected together with the first.
    grid->SetSelectionOptions(grid->SelectionOptions() | vt::TVTSelectionOption::toMultiSelect);
    PVirtualNode first = grid->GetFirst();
    grid->SetSelected(first, true);
    grid->SetSelected(grid->GetNext(first), true);
    // The copy takes column 1 of the selected rows, the column that has the focus.
    grid->SetFocusedNode(first);
    grid->SetFocusedColumn(1);
    grid->setFocus();

    window->actCopyExecute();
    const QChar end(0x00FA);
    EXPECT_TRUE(host->Clipboard.startsWith(QStringLiteral("UserCells") + end)) << host->Clipboard.toStdString();
    // One of the three signs ends the prefix, which leaves two for the two copied cells.
    EXPECT_EQ(host->Clipboard.count(end), 3);

    // From the last row on: it takes the first record, a new row the second.
    const int last = rows->Count() - 1;
    grid->SetFocusedNode(grid->GetLast());
    const QString copied = host->Clipboard;
    // "UserCells" has nine characters, so mid(9) keeps the sign and the records behind it. Just
    // the prefix is wrong in this text.
    host->Clipboard = QStringLiteral("Zellen") + copied.mid(9);
    window->actPasteExecute();
    EXPECT_EQ(rows->Count(), last + 1) << "a text without the prefix changes nothing";
    host->Clipboard = copied;
    window->actPasteExecute();
    // One row more than before: A goes into the row at last, and B finds none below it, so a row
    // is added at last + 1. The colour set on the second cell travels with it.
    ASSERT_EQ(rows->Count(), last + 2);
    EXPECT_EQ(cell(last)->Item(), QStringLiteral("A"));
    EXPECT_EQ(cell(last + 1)->Item(), QStringLiteral("B"));
    EXPECT_EQ(cell(last + 1)->Color(), 255);
    // The new row must also have a node in the displayed grid, not just an entry in the holder's
    // rows.
    EXPECT_NE(TUserTVObjBinding::NodeOfRow(grid, rows->GetItem(last + 1)), nullptr);
}

} // namespace korvanta::test
