// The inspector's events page (the event programs of a control or the form, opened in the program
// centre after a double click) and its components page (the form's control tree, choosing a node,
// the drag rules and the moves).
#include "EigenschaftenFixture.h"

#include "WindowManager.h"
#include "WordLists.h"
#include "designer/PropertyToolTips.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"

#include "core/Timer.h"
#include "forms/ControlCore.h"
#include "tree/VirtualStringTree.h"

namespace korvanta::test {

namespace {

using userforms::TPropertyRecord;

// A form with a panel P holding a label L and a panel P2, and a button B at the top level.
class EigenschaftenPagesTest : public TEigenschaftenFixture {
protected:
    // P is added first and is therefore Items(0), whose child list takes L and P2. The order also
    // fixes the rows of the component tree.
    void SetUp() override {
        TEigenschaftenFixture::SetUp();
        TUserControls* top = userForm.UserControls();
        AddHolder(top, otPanel, "P", QRect(10, 10, 200, 150));
        TUserControls* inP = top->Items(0)->ChildUserControls();
        AddHolder(inP, otLabel, "L", QRect(5, 5, 60, 20));
        AddHolder(inP, otPanel, "P2", QRect(5, 40, 100, 80));
        AddHolder(top, otButton, "B", QRect(250, 10, 80, 24));
    }
    void TearDown() override {
        // One test sets a handler that refers to its own local list, so it must not stay behind in
        // the shared window manager.
        WindowManager().OnOpenWindow = nullptr;
        TEigenschaftenFixture::TearDown();
    }

    TVirtualStringTree* components() const { return inspector->TVKomponenten; }
    // "name" per node in tree order, indented by two blanks per level.
    QStringList componentTree() const {
        // The form is the root at level 0, so its line has no blanks; L, two levels down, gets
        // four.
        QStringList lines;
        for (PVirtualNode node = components()->GetFirst(); node; node = components()->GetNext(node))
            lines << QString(components()->GetNodeLevel(node) * 2, u' ') + components()->Text(node, 0);
        return lines;
    }
    // Gives the first node with this text, or nullptr. Nodes are looked up by name at each use,
    // since the tree is filled anew after a move.
    PVirtualNode node(const QString& Name) const {
        for (PVirtualNode n = components()->GetFirst(); n; n = components()->GetNext(n))
            if (components()->Text(n, 0) == Name)
                return n;
        return nullptr;
    }
    TUserBaseObj* holderOf(const char* Name) const {
        // FullIndexOfName also finds controls inside panels, such as L in P. IndexOfName, used in
        // the move tests, looks at one level and so shows where a control lies.
        TUserControl* item = userForm.UserControls()->FullIndexOfName(QString::fromLatin1(Name));
        return item ? item->O() : nullptr;
    }
    // The name has to exist, as the holder is dereferenced without a check.
    QObject* controlOf(const char* Name) const { return holderOf(Name)->GetControl(); }
    // Reads the parent from the live control, not from the holders, so the tests can tell the two
    // apart while a move is waiting for the rebuild.
    QString parentName(const char* Name) const {
        const ControlCore* parent = AsControl(controlOf(Name))->Parent();
        return parent == window.data() ? QStringLiteral("window") : parent->Name();
    }
    TVirtualStringTree* events() const { return inspector->TvEreignisse; }
    QStringList eventCaptions() const {
        QStringList list;
        for (PVirtualNode n = events()->GetFirst(); n; n = events()->GetNext(n))
            list << events()->GetNodeData<TPropertyRecord>(n)->DisplayProperty;
        return list;
    }
    PVirtualNode eventRow(const QString& Caption) const {
        for (PVirtualNode n = events()->GetFirst(); n; n = events()->GetNext(n))
            if (events()->GetNodeData<TPropertyRecord>(n)->DisplayProperty == Caption)
                return n;
        return nullptr;
    }
};

} // namespace

TEST_F(EigenschaftenPagesTest, TheComponentTreeShowsEveryControlUnderItsParent) {
    open();
    EXPECT_EQ(componentTree(), QStringList({"Befund", "  P", "    L", "    P2", "  B"}));
    EXPECT_EQ(components()->HintText(node(QStringLiteral("Befund")), 0), Gw(LibraryLanguages(), 369));
    EXPECT_EQ(components()->HintText(node(QStringLiteral("B")), 0),
              holderOf("B")->DefaultComponentName().toQString());

    // A new name is given on the properties page, not here.
    components()->OnNewText(components(), node(QStringLiteral("B")), 0, QStringLiteral("X"));
    // The tree answers a new name with a message and leaves the holder as it was.
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 8)});
    EXPECT_EQ(holderOf("B")->Name(), AnsiString("B"));
}

TEST_F(EigenschaftenPagesTest, ChoosingANodeMarksItsControlAndTheRootMarksNone) {
    open();
    clock.Advance(1000);
    // Moving the focus in the tree counts as the user's choice: it marks the control in the window
    // and shows its properties.
    components()->SetFocusedNode(node(QStringLiteral("L")));
    EXPECT_EQ(window->MarkObject.data(), controlOf("L"));
    EXPECT_TRUE(window->IsSelected(controlOf("L")));
    EXPECT_EQ(nameShown(), QStringLiteral("L"));

    clock.Advance(1000);
    components()->SetFocusedNode(node(QStringLiteral("Befund")));
    EXPECT_EQ(window->MarkObject.data(), nullptr);
    EXPECT_EQ(window->SelectObjects(), 0);
    EXPECT_EQ(nameShown(), QStringLiteral("Befund"));

    // Chosen from outside, a node only shows where the control is.
    inspector->SelectTVKomponentenControl(controlOf("B"));
    EXPECT_EQ(components()->FocusedNode(), node(QStringLiteral("B")));
    EXPECT_EQ(window->MarkObject.data(), nullptr);
    EXPECT_EQ(window->SelectObjects(), 0);
}

TEST_F(EigenschaftenPagesTest, DropsGoIntoContainersAndNeverIntoTheDraggedControl) {
    // Without Ctrl a drop puts the control into the target; with Ctrl it takes the target's place
    // among its siblings. That is why a control that already lies at the top level is refused by
    // the form.
    const struct {
        const char* Source;
        const char* Target;
        bool Ctrl;
        bool Accepted;
    } cases[] = {
        {"B", "P", false, true},      {"B", "Befund", false, false}, // at the top level already
        {"L", "Befund", false, true}, {"L", "P2", false, true},      // a sibling that takes controls
        {"B", "L", false, false},                                    // a label takes none
        {"P", "L", false, false},                                    // its own child
        {"P", "P2", false, false},                                   // a panel inside it
        {"P", "P", false, false},     {"B", "P", true, true},        // Ctrl among siblings: its place
        {"L", "P2", true, true},      {"Befund", "P", false, false}, // the form itself is never dragged
    };
    open();
    // CanDropComponent takes the target first and the dragged node second, the reverse of the
    // table's columns.
    for (const auto& c : cases)
        EXPECT_EQ(inspector->CanDropComponent(node(QString::fromLatin1(c.Target)),
                                              node(QString::fromLatin1(c.Source)), c.Ctrl),
                  c.Accepted)
            << c.Source << " onto " << c.Target << (c.Ctrl ? " with Ctrl" : "");
}

TEST_F(EigenschaftenPagesTest, AMovedControlShowsInItsNewParentOnceTheWindowIsRebuilt) {
    open();
    // Kept for comparison: as long as the window is not rebuilt, the holder must still give this
    // same control.
    QObject* button = controlOf("B");
    inspector->DropComponent(node(QStringLiteral("P")), node(QStringLiteral("B")), false);
    // The holder changes its list at once: B is found in P's children and no longer at the top
    // level.
    EXPECT_GE(userForm.UserControls()->Items(0)->ChildUserControls()->IndexOfName(QStringLiteral("B")), 0);
    EXPECT_LT(userForm.UserControls()->IndexOfName(QStringLiteral("B")), 0);
    // The holder has the control until the window is rebuilt, 200 ms later.
    EXPECT_EQ(controlOf("B"), button);
    ASSERT_TRUE(inspector->TimerAfterDragDrop->Enabled());
    EXPECT_EQ(inspector->TimerAfterDragDrop->Interval(), 200);
    // The timer's handler is called directly instead of waiting out the interval. It switches the
    // timer off and rebuilds the window, after which control and holder agree again.
    inspector->TimerAfterDragDrop->OnTimer()(inspector->TimerAfterDragDrop);
    EXPECT_FALSE(inspector->TimerAfterDragDrop->Enabled());
    EXPECT_EQ(parentName("B"), QStringLiteral("P"));
    // B goes to the end of P's children, behind P2.
    EXPECT_EQ(componentTree(), QStringList({"Befund", "  P", "    L", "    P2", "    B"}));
    // After the rebuild the inspector shows the form again and not the control that was moved.
    EXPECT_EQ(nameShown(), QStringLiteral("Befund"));

    // A drop on the root takes L out of P and puts it last at the top level.
    inspector->DropComponent(node(QStringLiteral("Befund")), node(QStringLiteral("L")), false);
    inspector->TimerAfterDragDrop->OnTimer()(inspector->TimerAfterDragDrop);
    EXPECT_EQ(parentName("L"), QStringLiteral("window"));
    EXPECT_EQ(componentTree(), QStringList({"Befund", "  P", "    P2", "    B", "  L"}));
}

TEST_F(EigenschaftenPagesTest, ACtrlDropAmongSiblingsTakesTheTargetsPlace) {
    open();
    inspector->DropComponent(node(QStringLiteral("P")), node(QStringLiteral("B")), true);
    // B was at 1 and P at 0. B takes the place of P, which moves back by one, and both stay in the
    // same list.
    EXPECT_EQ(userForm.UserControls()->IndexOfName(QStringLiteral("B")), 0);
    EXPECT_EQ(userForm.UserControls()->IndexOfName(QStringLiteral("P")), 1);
    inspector->TimerAfterDragDrop->OnTimer()(inspector->TimerAfterDragDrop);
    EXPECT_EQ(componentTree(), QStringList({"Befund", "  B", "  P", "    L", "    P2"}));
    EXPECT_EQ(parentName("B"), QStringLiteral("window"));

    // Read-only, nothing moves.
    inspector->IsReadOnly = true;
    inspector->DropComponent(node(QStringLiteral("P")), node(QStringLiteral("B")), false);
    EXPECT_EQ(userForm.UserControls()->IndexOfName(QStringLiteral("B")), 0);
    EXPECT_FALSE(inspector->TimerAfterDragDrop->Enabled());
}

TEST_F(EigenschaftenPagesTest, TheFormsEventPageHasItsEighteenRows) {
    open();
    // A null holder stands for the form itself, whose events differ from those of a control.
    fill(nullptr);
    EXPECT_EQ(
        eventCaptions(),
        QStringList({"Vor Öffnen des Fensters", "Nach Öffnen des Fensters", "Beim Schließen des Fensters",
                     "Beim Aktivieren", "Beim Deaktivieren", "Beim Klick", "Beim Doppelklick",
                     "Beim Drücken einer Taste", "Beim Drücken eines Zeichens", "Beim Loslassen einer Taste",
                     "Beim Drücken der Maus", "Beim Bewegen der Maus", "Beim Loslassen der Maus",
                     "Beim Ändern der Größe", "Vor dem Ändern der Größe", "Beim Neuzeichnen",
                     "Beim Refreshen", "Beim Aktualisieren der Aktionen eines Berichts"}));
    const TPropertyRecord* first = events()->GetNodeData<TPropertyRecord>(events()->GetFirst());
    // The row refers to the form's own program object, not to a copy of its text.
    EXPECT_EQ(first->aProgram.data(), userForm.OnOpenWindow());
    EXPECT_EQ(first->PropertyHelpIndex, userforms::phiOnOpenWindow);
    EXPECT_EQ(events()->FocusedNode(), events()->GetFirst());
}

TEST_F(EigenschaftenPagesTest, ADoubleClickedEventOpensTheProgramCentreAfterTheClick) {
    QStringList opened;
    // Requests to open a window end up in this list, so the test sees the class asked for.
    WindowManager().OnOpenWindow = [&](ComponentCore*, const AnsiString& WindowClass) {
        opened << WindowClass.toQString();
    };
    open();
    TUserBaseObj* button = holderOf("B");
    auto* onClick = button->property("OnClick").value<TProgram*>();
    // The source is set before the control is shown, because the row takes its value when the page
    // is filled.
    onClick->SetSource(QStringLiteral("procedure B_OnClick\r\nendprocedure"));
    showControl(button);
    PVirtualNode click = eventRow(QStringLiteral("Beim Klick"));
    ASSERT_TRUE(click);
    EXPECT_EQ(events()->GetNodeData<TPropertyRecord>(click)->Value, onClick->Source());
    EXPECT_EQ(events()->GetNodeData<TPropertyRecord>(click)->PropertyHelpIndex, userforms::phiOnClick);
    events()->SetFocusedNode(click);
    events()->OnDblClick(events());
    // The double click merely starts the timer, so that the window opens after the click has been
    // dealt with and not in the middle of it.
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(inspector->TimerOpenProgramCenter->Enabled());
    EXPECT_EQ(inspector->TimerOpenProgramCenter->Interval(), 200);
    inspector->TimerOpenProgramCenter->OnTimer()(inspector->TimerOpenProgramCenter);
    EXPECT_FALSE(inspector->TimerOpenProgramCenter->Enabled());
    EXPECT_EQ(opened, QStringList{QStringLiteral("TfrmMDIProgramCenter")});
    // The window is requested by class name alone; the control and the program it should show are
    // passed through these two fields of the window manager.
    EXPECT_EQ(WindowManager().Control1.data(), button->GetControl());
    EXPECT_EQ(WindowManager().Program1.data(), onClick);
}

} // namespace korvanta::test
