/*
 * Checks the behaviour that controls share, using forms, panels and labels as examples. It covers
 * the published property list, the parent tree, bounds and constraints, values taken over from the
 * parent, hints, tab order, captions, visibility, and the lifetime of controls and handlers. Owner
 * and parent are separate here: the constructor argument owns a control and deletes it, while
 * SetParent puts it into the tree that the tests walk. Controls created with new therefore belong
 * to a form or panel on the stack and need no delete.
 */
#include "ReportRecorder.h"
#include "forms/CustomForm.h"
#include "stream/TypeInfo.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;

namespace {

// Events are left out by their kind, tkMethod. The order is the one in which
// GetStreamableProperties lists the properties, and the caller compares it too.
QStringList publishedNames(const QMetaObject* Class) {
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(Class))
        if (info.Published && info.Kind != tkMethod)
            names << QString::fromLatin1(info.Name);
    return names;
}

} // namespace

TEST(ControlCore, ALabelPublishesOnlyOurPropertiesInTheirOrder) {
    // The comparison includes the order, so moving a property's declaration fails this test just
    // as adding or removing one does.
    const QStringList expected = {"Name",        "Tag",           "Left",        "Top",
                                  "Width",       "Height",        "Cursor",      "Hint",
                                  "HelpContext", "Align",         "Anchors",     "Constraints",
                                  "Color",       "ParentColor",   "Font",        "ParentFont",
                                  "Visible",     "Enabled",       "ShowHint",    "ParentShowHint",
                                  "PopupMenu",   "DragCursor",    "DragKind",    "DragMode",
                                  "Alignment",   "AutoSize",      "Caption",     "FocusControl",
                                  "Layout",      "ShowAccelChar", "Transparent", "WordWrap"};
    EXPECT_EQ(publishedNames(&TLabel::staticMetaObject), expected);

    // "Alignment" is ours, not QLabel's Qt::Alignment; the public-only ones are there, unpublished.
    const TPropInfo* alignment = FindPropInfo(&TLabel::staticMetaObject, u"alignment");
    // The lookup was made with a small first letter, so it also shows that names are found
    // whatever their case.
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->Kind, tkEnumeration);
    EXPECT_STREQ(alignment->Property.enumerator().name(), "TAlignment");
    EXPECT_EQ(FindPropInfo(&TLabel::staticMetaObject, u"Parent"), nullptr);
    // The last argument false widens the search to properties that are not published. Even then
    // QLabel's own text property is not found, as the check below shows.
    const TPropInfo* parent = FindPropInfo(&TLabel::staticMetaObject, u"Parent", false);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Kind, tkClass);
    EXPECT_EQ(FindPropInfo(&TLabel::staticMetaObject, u"text", false), nullptr);

    TLabel label;
    // AutoSize would let the caption decide the width and could undo the 77 set below.
    label.SetAutoSize(false);
    const TPropInfo* width = FindPropInfo(&TLabel::staticMetaObject, u"Width");
    ASSERT_NE(width, nullptr);
    SetOrdProp(&label, *width, 77);
    EXPECT_EQ(label.Width(), 77);
    // The control's Width and Qt's width must agree, so the value has to reach the widget and not
    // just a field.
    EXPECT_EQ(label.width(), 77);
    SetOrdProp(&label, *alignment, int(vcl::TAlignment::taRightJustify));
    // Qt's alignment also holds a vertical part, which the mask removes before comparing.
    EXPECT_EQ(label.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
}

TEST(ControlCore, ParentFormWalksTheVclParentsAndParentLoopsAreRefused) {
    TForm form;
    auto* outer = new TPanel(&form);
    auto* inner = new TPanel(&form);
    auto* label = new TLabel(&form);
    outer->SetParent(&form);
    inner->SetParent(outer);
    label->SetParent(inner);
    EXPECT_EQ(label->ParentForm(), &form);
    EXPECT_EQ(form.ParentForm(), &form);
    // Children are placed in the parent's client widget, which is what their coordinates refer to,
    // and not directly in the parent control.
    EXPECT_EQ(label->Widget().parentWidget(), &inner->ClientWidget());
    TPanel loose;
    EXPECT_EQ(loose.ParentForm(), nullptr);

    // Neither the control itself nor one of its descendants may become its parent; such a loop
    // would leave the walk up to the form without an end. The refusal comes before anything is
    // changed, so the old parent and the child count are the same afterwards.
    EXPECT_THROW(outer->SetParent(outer), EInvalidOperation);
    EXPECT_THROW(outer->SetParent(inner), EInvalidOperation);
    EXPECT_EQ(outer->Parent(), &form);
    EXPECT_EQ(inner->ControlCount(), 1);
    EXPECT_THROW(inner->Controls(1), EListError);

    // Moving a child keeps its bounds in the new parent's client coordinates.
    label->SetAutoSize(false);
    label->SetBounds(5, 6, 30, 12);
    label->SetParent(outer);
    EXPECT_EQ(label->BoundsRect(), QRect(5, 6, 30, 12));
    EXPECT_EQ(inner->ControlCount(), 0);
    // New children go to the end of the list: inner was there first at index 0, so the label gets
    // 1.
    EXPECT_EQ(outer->Controls(1), label);
}

TEST(ControlCore, SetBoundsClampsNegativeSizesThenAppliesConstraintsAndOnCanResize) {
    TPanel panel;
    // Only the size is limited to 0 and above; a negative position is kept.
    panel.SetBounds(-5, -6, -10, 20);
    EXPECT_EQ(panel.BoundsRect(), QRect(-5, -6, 0, 20));

    panel.Constraints()->SetMinWidth(50);
    panel.Constraints()->SetMaxHeight(40);
    // The width of 10 is raised to the minimum 50 and the height of 100 is cut to the maximum 40.
    panel.SetBounds(0, 0, 10, 100);
    EXPECT_EQ(panel.BoundsRect(), QRect(0, 0, 50, 40));

    int asked = 0;
    // The handler answers through its reference parameters. Setting resize to false refuses the
    // new size, so 300 leaves the panel at the 50 it had, and 120 passes.
    panel.OnCanResize = [&](QObject*, int& width, int&, bool& resize) {
        ++asked;
        resize = width < 200;
    };
    panel.SetWidth(300);
    EXPECT_EQ(panel.Width(), 50);
    panel.SetWidth(120);
    EXPECT_EQ(panel.Width(), 120);
    panel.SetLeft(9);
    EXPECT_EQ(asked, 2) << "a move alone is no resize";
}

namespace {

// One Parent... flag: how to set the parent's and the child's value and read the child's.
struct ParentFlagCase {
    const char* name;
    // Values travel as int so that a single test body can serve a colour, a font size and a
    // boolean; the functions of each case translate them.
    std::function<void(ControlCore&, int)> setValue;
    std::function<int(const ControlCore&)> value;
    std::function<void(ControlCore&, bool)> setFlag;
    std::function<bool(const ControlCore&)> flag;
    // The parent's first value, the child's own, the parent's second (never the child's).
    int values[3] = {1, 2, 3};
};

// GoogleTest finds this function by the argument's type and prints the case's name with it.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const ParentFlagCase& c, std::ostream* os) {
    *os << c.name;
}

class ParentFlag : public ::testing::TestWithParam<ParentFlagCase> {};

} // namespace

TEST_P(ParentFlag, FollowsTheParentUntilTheValueIsSet) {
    const ParentFlagCase& c = GetParam();
    const auto [first, own, second] = c.values;
    TPanel parent;
    auto* middle = new TPanel(&parent);
    auto* child = new TLabel(&parent);
    middle->SetParent(&parent);
    child->SetParent(middle);
    c.setValue(parent, first);
    // A new control follows its parent without having been told to.
    EXPECT_TRUE(c.flag(*child));
    EXPECT_EQ(c.value(*child), first) << "through two levels";

    // Setting a value on the child clears its flag as a side effect. The parent's next change then
    // still reaches the panel between them but stops at the label.
    c.setValue(*child, own);
    EXPECT_FALSE(c.flag(*child));
    c.setValue(parent, second);
    EXPECT_EQ(c.value(*middle), second);
    EXPECT_EQ(c.value(*child), own) << "set by hand, it stays";

    // Turning the flag on again fetches the parent's present value at once, without waiting for
    // the parent's next change.
    c.setFlag(*child, true);
    EXPECT_EQ(c.value(*child), second);
}

// Each case maps small numbers to real values and back: Color turns 2 into 0x20 and reads 2 again,
// Font turns 2 into size 10. ShowHint has only two values, so its list is 1, 0, 1, where the
// parent's second value repeats the first but still differs from the child's. The last function
// names the tests after their cases.
INSTANTIATE_TEST_SUITE_P(
    Flags, ParentFlag,
    ::testing::Values(ParentFlagCase{"Color", [](ControlCore& c, int v) { c.SetColor(TColor(0x10 * v)); },
                                     [](const ControlCore& c) { return int(c.Color() / 0x10); },
                                     [](ControlCore& c, bool v) { c.SetParentColor(v); },
                                     [](const ControlCore& c) { return c.ParentColor(); }},
                      ParentFlagCase{"Font", [](ControlCore& c, int v) { c.Font()->SetSize(8 + v); },
                                     [](const ControlCore& c) { return c.Font()->Size() - 8; },
                                     [](ControlCore& c, bool v) { c.SetParentFont(v); },
                                     [](const ControlCore& c) { return c.ParentFont(); }},
                      ParentFlagCase{"ShowHint",
                                     [](ControlCore& c, int v) { c.SetShowHint(v == 1); },
                                     [](const ControlCore& c) { return int(c.ShowHint()); },
                                     [](ControlCore& c, bool v) { c.SetParentShowHint(v); },
                                     [](const ControlCore& c) { return c.ParentShowHint(); },
                                     {1, 0, 1}}),
    [](const ::testing::TestParamInfo<ParentFlagCase>& info) { return std::string(info.param.name); });

TEST(ControlCore, TheTooltipIsTheHintBeforeTheFirstBar) {
    TPanel panel;
    panel.SetHint(QStringLiteral("Speichern|Speichert den Patienten|sofort"));
    EXPECT_EQ(panel.toolTip(), QString()) << "ShowHint is off";
    panel.SetShowHint(true);
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Speichern"));
    // Only the first bar separates the two parts; later bars belong to the long hint.
    EXPECT_EQ(ControlCore::GetLongHint(panel.Hint()), QStringLiteral("Speichert den Patienten|sofort"));
    panel.SetHint(QStringLiteral("Ohne Strich"));
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Ohne Strich"));
    // Without a bar the whole text serves as both the short and the long hint.
    EXPECT_EQ(ControlCore::GetLongHint(panel.Hint()), QStringLiteral("Ohne Strich"));
}

TEST(ControlCore, TabOrderPastTheEndReadsBackTheLastPlace) {
    TPanel parent;
    std::vector<TPanel*> panels;
    for (int i = 0; i < 3; ++i) {
        panels.push_back(new TPanel(&parent));
        panels.back()->SetParent(&parent);
    }
    auto* label = new TLabel(&parent);
    label->SetParent(&parent);
    // The label must not take up a place either, or the panels' numbers would not run from 0 to 2.
    EXPECT_EQ(label->TabOrder(), -1) << "a graphic control has no tab order";
    EXPECT_EQ(panels[2]->TabOrder(), 2);

    // Place 10 is cut to the last one, 2, and the panels behind move forward, so panels[1] becomes
    // 0. A negative place is raised to 0 in the same way.
    panels[0]->SetTabOrder(10);
    EXPECT_EQ(panels[0]->TabOrder(), 2);
    EXPECT_EQ(panels[1]->TabOrder(), 0);
    panels[0]->SetTabOrder(-4);
    EXPECT_EQ(panels[0]->TabOrder(), 0);
}

TEST(ControlCore, NamingAFreshControlSetsItsCaptionUntilTheCaptionIsItsOwn) {
    TForm form;
    auto* label = new TLabel(&form);
    label->SetName(QStringLiteral("Label1"));
    EXPECT_EQ(label->Text(), QStringLiteral("Label1"));
    label->SetName(QStringLiteral("lblName"));
    EXPECT_EQ(label->Text(), QStringLiteral("lblName")) << "the caption was the old name";
    // From here the caption differs from the name. That difference is what stops the next renaming
    // from changing it.
    label->SetText(QStringLiteral("Name:"));
    label->SetName(QStringLiteral("lblVorname"));
    EXPECT_EQ(label->Text(), QStringLiteral("Name:"));

    auto* panel = new TPanel(&form);
    panel->SetName(QStringLiteral("Panel1"));
    EXPECT_EQ(panel->Text(), QStringLiteral("Panel1"));
    form.SetName(QStringLiteral("frmTest"));
    EXPECT_EQ(form.Text(), QString()) << "a form's caption does not follow its name";
}

TEST(ControlCore, VisibleAndEnabledAreTheControlsOwnFlags) {
    TForm form;
    auto* panel = new TPanel(&form);
    auto* label = new TLabel(&form);
    panel->SetParent(&form);
    label->SetParent(panel);
    EXPECT_TRUE(label->Visible());
    EXPECT_FALSE(label->Showing()) << "its form is not shown";
    panel->SetEnabled(false);
    // Disabling the panel does not write to the label's flag, so enabling the panel again would
    // need no repair of its children.
    EXPECT_TRUE(label->Enabled());
    EXPECT_FALSE(label->CanFocus());
    form.Show();
    // Showing depends on the form and the parents as well as on the control's own flag, which did
    // not change when the form was shown.
    EXPECT_TRUE(label->Showing());
    label->SetVisible(false);
    EXPECT_FALSE(label->Showing());

    // A control without parent is no window of its own, however visible.
    TPanel loose;
    EXPECT_TRUE(loose.Visible());
    EXPECT_FALSE(loose.isVisible());
}

TEST(ControlCore, FreeInsideItsOwnHandlerWaitsForTheEventLoop) {
    TForm form;
    // QPointer turns null when its object is destroyed, so the test can ask whether the panel
    // still lives without touching freed memory.
    QPointer<TPanel> panel = new TPanel(&form);
    panel->SetParent(&form);
    // The handler runs inside SetWidth below. Deleting the panel right here would let SetWidth
    // return into an object that no longer exists, so Free has to put the deletion off.
    panel->OnResize = [&](QObject*) { panel->Free(); };
    panel->SetWidth(99);
    ASSERT_FALSE(panel.isNull()) << "still there for the handler's caller";
    // The panel leaves its parent's list at once, although the object itself is still waiting to
    // be deleted.
    EXPECT_EQ(panel->Parent(), nullptr);
    EXPECT_EQ(form.ControlCount(), 0);
    // No event loop runs in this test, so the waiting deletions are carried out by hand. After
    // that the owner has forgotten the panel too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(form.ComponentCount(), 0);

    QPointer<TPanel> other = new TPanel(&form);
    other->Free();
    EXPECT_TRUE(other.isNull()) << "outside its handlers it goes at once";
}

TEST(ControlCore, AHandlerThatThrowsIsReportedAndTheControlGoesOn) {
    // The recorder has to exist before the handler throws, as the report is made during SetWidth.
    test::TReportRecorder reports;
    TPanel panel;
    panel.SetName(QStringLiteral("pnlKopf"));
    panel.OnResize = [](QObject*) { throw Exception(QStringLiteral("kaputt")); };
    panel.SetWidth(50);
    // The exception does not come out of SetWidth, and the new width stays in place.
    EXPECT_EQ(panel.Width(), 50);
    // The report gives the class and the event, followed by the exception's message.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TPanel.OnResize... kaputt")));
}

TEST(ControlCore, AGuardedHandlerDoesNothingOnceItsWindowIsGone) {
    int calls = 0;
    // The window is held by a pointer so that it can be destroyed early, while the panel that
    // carries the handler lives on.
    auto window = std::make_unique<TForm>();
    TPanel panel;
    // The guard watches the window and not the panel. The first call gets through and counts 1;
    // after the reset the handler can still be called but no longer reaches the function inside,
    // so the count stays at 1.
    panel.OnClick = GuardedHandler(*window, TNotifyEvent([&](QObject*) { ++calls; }));
    panel.OnClick(&panel);
    window.reset();
    panel.OnClick(&panel);
    EXPECT_EQ(calls, 1);
}
