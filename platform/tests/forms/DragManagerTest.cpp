/*
 * Checks drag and drop: who is asked, who receives the drop and how a drag ends. A test installs
 * its own drag loop in the shared drag manager; BeginDrag calls that loop with the MIME data, and
 * the loop sends Qt drag events to a widget as the mouse would. The handlers of the source and
 * target log start, over, drop and end lines, which are then compared. Drags from a tree and files
 * from outside need no loop: their MIME data is sent to the target directly.
 */
#include "forms/DragManager.h"
#include "NamedTree.h"
#include "forms/CustomForm.h"
#include "forms/DesignHook.h"
#include "widgets/Panel.h"
#include "widgets/ToolButton.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::TNamedTree;

namespace {

// Sends a drag event of Data at the widget's point; answers whether the widget accepted it.
bool SendDragEvent(QWidget& Widget, QEvent::Type Type, QPoint Point, const QMimeData& Data) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // For enter and drop, being accepted is not enough: the event must also carry an action other
    // than IgnoreAction to count as taken.
    if (Type == QEvent::Drop) {
        QDropEvent drop(QPointF(Point), actions, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&Widget, &drop);
        return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
    }
    if (Type == QEvent::DragEnter) {
        QDragEnterEvent enter(Point, actions, &Data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&Widget, &enter);
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }
    QDragMoveEvent move(Point, actions, &Data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&Widget, &move);
    return move.isAccepted();
}

// A shown form with a source and a target panel whose drag events are logged; the drag loop is the
// test's (QTest cannot run Qt's).
class DragManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetBounds(0, 0, 300, 200);
        source = new TPanel(&form);
        source->SetName(QStringLiteral("Source"));
        source->SetBounds(10, 10, 80, 40);
        source->SetParent(&form);
        target = new TPanel(&form);
        target->SetName(QStringLiteral("Target"));
        target->SetBounds(100, 10, 80, 40);
        target->SetParent(&form);
        logDrags(*source);
        logDrags(*target);
        form.Show();
        // Waits only until the window is exposed, not active: drag events are sent straight to the
        // widgets and need no focus.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // The loop refers to variables of the finished test while the drag manager lives on, so it has
    // to be cleared after each test.
    void TearDown() override { DragManager().SetDragLoop({}); }

    void logDrags(ControlCore& Control) {
        Control.OnStartDrag = [this](QObject* Sender) { log << "start " + Sender->objectName(); };
        // Target is null when nothing took the drop, which is logged as "none".
        Control.OnEndDrag = [this](QObject* Sender, QObject* Target, int X, int Y) {
            log << QStringLiteral("end %1 %2 %3,%4")
                       .arg(Sender->objectName(), Target ? Target->objectName() : QStringLiteral("none"))
                       .arg(X)
                       .arg(Y);
        };
        Control.OnDragDrop = [this](QObject* Sender, QObject* Source, int X, int Y) {
            log << QStringLiteral("drop %1 on %2 %3,%4")
                       .arg(Source ? Source->objectName() : QStringLiteral("none"), Sender->objectName())
                       .arg(X)
                       .arg(Y);
        };
    }
    // The drag loop: Steps with the MIME data of the running drag.
    void loop(std::function<void(const QMimeData&)> Steps) {
        // Steps is copied into the stored loop, because the parameter is gone by the time
        // BeginDrag calls it.
        DragManager().SetDragLoop([Steps](QMimeData* Mime, ControlCore&) { Steps(*Mime); });
    }

    TForm form;
    TPanel* source = nullptr;
    TPanel* target = nullptr;
    QStringList log;
};

// One row of the rules test: how the target answers, what happens before the drop, and the
// complete log that should result.
struct DragRuleCase {
    const char* Name;
    // OnDragOver of the target: none, leave Accept as it comes, or refuse.
    enum { NoHandler, Keeps, Refuses } Over;
    // Before the drop: nothing, no enter and move at all, Esc, the source freed.
    enum { Plain, DropOnly, Escape, SourceFreed } Steps;
    std::vector<const char*> Log;
};

class DragRules : public DragManagerTest, public ::testing::WithParamInterface<DragRuleCase> {};

TEST_P(DragRules, DecideWhetherADropReachesTheTarget) {
    const DragRuleCase& c = GetParam();
    // Without a handler OnDragOver stays empty, which is a case of its own and differs from a
    // handler that does nothing.
    if (c.Over != DragRuleCase::NoHandler)
        target->OnDragOver =
            [this, refuse = c.Over == DragRuleCase::Refuses](QObject* Sender, QObject* Source, int X, int Y,
                                                             vcl::TDragState State, bool& Accept) {
                // Logged before Accept is changed, so the last number shows the value the handler
                // was given: 1 even in the refusing row. The number before it is the drag state, 0
                // for the enter and 2 for the move.
                log << QStringLiteral("over %1 on %2 %3,%4 %5 %6")
                           .arg(Source->objectName(), Sender->objectName())
                           .arg(X)
                           .arg(Y)
                           .arg(int(State))
                           .arg(Accept);
                if (refuse)
                    Accept = false;
            };
    loop([&](const QMimeData& Mime) {
        if (c.Steps != DragRuleCase::DropOnly) {
            SendDragEvent(*target, QEvent::DragEnter, QPoint(4, 5), Mime);
            SendDragEvent(*target, QEvent::DragMove, QPoint(5, 6), Mime);
        }
        if (c.Steps == DragRuleCase::Escape)
            DragManager().CancelDrag();
        // Frees the source while its own BeginDrag is still running, so BeginDrag must cope with
        // the control being gone when the loop returns.
        if (c.Steps == DragRuleCase::SourceFreed)
            delete source;
        // Sent in every row and its answer ignored: whether it reached the target is read from the
        // log.
        SendDragEvent(*target, QEvent::Drop, QPoint(5, 6), Mime);
    });
    // With true the drag starts at once and the loop runs inside this call, so the log is complete
    // when it returns.
    source->BeginDrag(true);
    // Converted to standard strings so that GoogleTest can print both lists in readable form.
    std::vector<std::string> got;
    for (const QString& line : log)
        got.push_back(line.toStdString());
    EXPECT_EQ(got, std::vector<std::string>(c.Log.begin(), c.Log.end()));
    EXPECT_FALSE(DragManager().Dragging());
}

// A drop needs an accepted enter or move before it, so both the refusing row and the row with no
// enter end with "none" at 0,0. In the last row the end line is missing altogether, because the
// source that would report it no longer exists.
INSTANTIATE_TEST_SUITE_P(
    DragManager, DragRules,
    ::testing::Values(
        DragRuleCase{"WithoutOnDragOverRefused",
                     DragRuleCase::NoHandler,
                     DragRuleCase::Plain,
                     {"start Source", "end Source none 0,0"}},
        DragRuleCase{"AcceptStartsTrue",
                     DragRuleCase::Keeps,
                     DragRuleCase::Plain,
                     {"start Source", "over Source on Target 4,5 0 1", "over Source on Target 5,6 2 1",
                      "drop Source on Target 5,6", "end Source Target 5,6"}},
        DragRuleCase{"AcceptFalseNoDrop",
                     DragRuleCase::Refuses,
                     DragRuleCase::Plain,
                     {"start Source", "over Source on Target 4,5 0 1", "over Source on Target 5,6 2 1",
                      "end Source none 0,0"}},
        DragRuleCase{"NoDropWithoutADragOverBefore",
                     DragRuleCase::Keeps,
                     DragRuleCase::DropOnly,
                     {"start Source", "end Source none 0,0"}},
        DragRuleCase{"EscapeCancels",
                     DragRuleCase::Keeps,
                     DragRuleCase::Escape,
                     {"start Source", "over Source on Target 4,5 0 1", "over Source on Target 5,6 2 1",
                      "end Source none 0,0"}},
        DragRuleCase{"AFreedSourceIsRefused",
                     DragRuleCase::Keeps,
                     DragRuleCase::SourceFreed,
                     {"start Source", "over Source on Target 4,5 0 1", "over Source on Target 5,6 2 1"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A drag begun without Immediate starts once the mouse moved 5 pixels in either direction; with
// DragMode dmAutomatic a left press begins it and is not the control's; the release ends it.
TEST_F(DragManagerTest, ADragWaitsForFivePixels) {
    // A loop that sends nothing: a drag that starts ends at once without a target, which leaves
    // just a start and an end line.
    loop([](const QMimeData&) {});
    TDragManager& drags = DragManager();
    const QPoint origin(100, 100);
    drags.BeginDrag(*source, false, origin);
    EXPECT_TRUE(drags.Pending());
    // Each direction is measured by itself. The straight distance of (4, -4) is about 5.7 pixels,
    // and still no drag starts.
    drags.MouseMoved(origin + QPoint(4, -4));
    EXPECT_TRUE(log.isEmpty()) << "4 pixels: nothing";
    drags.MouseMoved(origin + QPoint(0, 5));
    EXPECT_EQ(log, QStringList({"start Source", "end Source none 0,0"}));
    EXPECT_FALSE(drags.Pending());

    log.clear();
    drags.BeginDrag(*source, false, origin);
    drags.CancelDrag();
    // Far enough to start a drag, but the cancel has already dropped the pending one.
    drags.MouseMoved(origin + QPoint(10, 0));
    EXPECT_TRUE(log.isEmpty()) << "Esc before the start";

    int downs = 0;
    source->OnMouseDown = [&](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++downs; };
    source->SetDragMode(vcl::TDragMode::dmAutomatic);
    QTest::mousePress(source, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(drags.Pending());
    // The press was used to begin the drag, so the control's own mouse handler did not see it.
    EXPECT_EQ(downs, 0);
    QTest::mouseRelease(source, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(drags.Pending());
    EXPECT_TRUE(log.isEmpty()) << "a click is no drag";
}

// Nodes dragged out of a tree name the tree as their source, and the tree names a dragged control.
TEST_F(DragManagerTest, TreeDragsNameTheTreeBothWays) {
    TNamedTree tree;
    tree.Tree->setObjectName(QStringLiteral("Tree"));
    PVirtualNode node = tree.Add(nullptr, QStringLiteral("a"));
    tree.Settle();
    tree.Tree->SetSelected(node, true);
    // The test owns this MIME data, as no drag is running that would take care of it.
    std::unique_ptr<QMimeData> nodes(tree.Tree->MimeDataForSelection());
    // The source is found from the MIME data alone, without BeginDrag having been called.
    EXPECT_EQ(DragManager().SourceOf(nodes.get()), tree.Tree.get());

    QStringList over;
    target->OnDragOver = [&](QObject*, QObject* Source, int, int, vcl::TDragState, bool&) {
        over << Source->objectName();
    };
    // Replays an enter and a drop by hand; the panel accepts them because its OnDragOver leaves
    // Accept true.
    EXPECT_TRUE(SendDragEvent(*target, QEvent::DragEnter, QPoint(1, 1), *nodes));
    EXPECT_TRUE(SendDragEvent(*target, QEvent::Drop, QPoint(1, 1), *nodes));
    EXPECT_EQ(log, QStringList({"drop Tree on Target 1,1"}));
    // One entry, from the enter: the drop does not ask OnDragOver again.
    EXPECT_EQ(over, QStringList({"Tree"}));

    std::unique_ptr<QMimeData> control(DragManager().MimeDataFor(*source));
    QStringList treeOver;
    tree.Tree->OnDragOver = [&](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, vt::TDragState, QPoint,
                                vt::TDropMode, int&, bool&) { treeOver << Source->objectName(); };
    // Sent to the viewport, the inner widget of the scroll area that receives mouse and drag
    // input.
    SendDragEvent(*tree.Tree->viewport(), QEvent::DragEnter, QPoint(5, 5), *control);
    EXPECT_EQ(treeOver, QStringList({"Source"}));
}

// A hook that takes every input: the form is in design mode.
class SwallowingHook : public IDesignHook {
public:
    // Takes the event without running either kind of handling, and counts it so the test can tell
    // whether drags came this way.
    void HandleEvent(DesignEvent&) override { ++Events; }
    void PaintOver(ControlCore&, TCanvas&) override {}
    int Events = 0;
};

// A palette's tool button dragged at once onto a form in design mode: the drop reaches the form.
TEST_F(DragManagerTest, AToolButtonDropsOnAFormInDesignMode) {
    TForm palette;
    auto* button = new TToolButton(&palette);
    button->SetName(QStringLiteral("Tool"));
    button->SetParent(&palette);
    logDrags(*button);
    SwallowingHook hook;
    form.SetName(QStringLiteral("Designed"));
    form.SetDesignHook(&hook);
    logDrags(form);
    // Takes the drop by the type of its source. Handlers get the dragged control itself, so a cast
    // is enough to recognise a tool button.
    form.OnDragOver = [](QObject*, QObject* Source, int, int, vcl::TDragState, bool& Accept) {
        Accept = qobject_cast<TToolButton*>(Source) != nullptr;
    };
    loop([&](const QMimeData& Mime) {
        // Events go to the widget that holds the form's client area, and the logged point 30,40 is
        // in its coordinates.
        QWidget& client = form.ClientWidget();
        SendDragEvent(client, QEvent::DragEnter, QPoint(30, 40), Mime);
        SendDragEvent(client, QEvent::Drop, QPoint(30, 40), Mime);
    });
    button->BeginDrag(true);
    EXPECT_EQ(log, QStringList({"start Tool", "drop Tool on Designed 30,40", "end Tool Designed 30,40"}));
    EXPECT_EQ(hook.Events, 0) << "drags never go to the hook";
    // The hook is a local variable while the form belongs to the fixture, so it must be detached
    // before this function ends.
    form.SetDesignHook(nullptr);
}

// Files dropped from the file manager: the local ones, in order, with the client point; only
// while OnFilesDropped is assigned.
TEST_F(DragManagerTest, DroppedFilesReachOnFilesDropped) {
    // Plain MIME data with URLs, as another program would supply it, so there is no source
    // control.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Befund 1.pdf")),
                  QUrl(QStringLiteral("https://example.org/x.pdf")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/Brief.txt"))});
    // The enter is refused as long as nobody listens; the same event is accepted below once the
    // handler is set.
    EXPECT_FALSE(SendDragEvent(*target, QEvent::DragEnter, QPoint(7, 8), mime)) << "not without a handler";

    QStringList dropped;
    QPoint at;
    target->OnFilesDropped = [&](QObject* Sender, const QStringList& Files, QPoint Pos) {
        EXPECT_EQ(Sender, target);
        dropped = Files;
        at = Pos;
    };
    EXPECT_TRUE(SendDragEvent(*target, QEvent::DragEnter, QPoint(7, 8), mime));
    EXPECT_TRUE(SendDragEvent(*target, QEvent::Drop, QPoint(7, 8), mime));
    // The web address in the middle is left out, and the two local files keep their order.
    EXPECT_EQ(dropped, QStringList({"/tmp/Befund 1.pdf", "/tmp/Brief.txt"}));
    EXPECT_EQ(at, QPoint(7, 8));
}

} // namespace
