/*
 * Drives a string tree through hand-built Qt drag events and checks what its drag handlers are
 * told and what it accepts. The fixture fills a tree with rows a, b and c and installs two
 * handlers that turn each call into a line of text, one list for drag-over questions and one for
 * drops. DragTo plays a whole drag against a named row, and the tests compare the two lists with
 * the expected lines. Mime data comes from the tree itself, from a second tree or from a plain
 * file list, which is what decides the source name in those lines. The last test works from the
 * other end and watches a mouse press grow into a drag request.
 */
#include "NamedTree.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vt::TDropMode;

namespace {

// Drag events sent straight to a tree's viewport, as the drag manager would deliver them.
class VirtualTreeDragTest : public ::testing::Test {
protected:
    // The rows are added and settled before the handlers go in, so both lists start empty and the
    // row rectangles that DragTo asks for are already laid out.
    void SetUp() override {
        for (const char* name : {"a", "b", "c"})
            tree.Add(nullptr, QString::fromLatin1(name));
        tree.Settle();
        TVirtualStringTree& t = *tree.Tree;
        t.OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, vt::TDragState State,
                              QPoint, TDropMode Mode, int&, bool&) {
            // A leave asks no question, so it is not logged. An accepted DragTo therefore adds two
            // entries, one for the enter and one for the move.
            if (State != vt::TDragState::dsDragLeave)
                over << QStringLiteral("%1 %2").arg(SourceName(Source)).arg(int(Mode));
        };
        t.OnDragDrop = [this](TBaseVirtualTree*, QObject* Source, const QMimeData* Data,
                              const QStringList& Formats, vcl::TShiftState, QPoint, int& Effect,
                              TDropMode Mode) {
            // A file list dropped in the middle of a row gives "none mode 2 formats text/uri-list
            // files /tmp/Befund.pdf". Tests that care about just the first part compare with
            // startsWith.
            dropped << QStringLiteral("%1 mode %2 formats %3 files %4")
                           .arg(SourceName(Source))
                           .arg(int(Mode))
                           .arg(Formats.join(QLatin1Char(',')))
                           .arg(TBaseVirtualTree::DroppedFiles(Data).join(QLatin1Char(',')));
            // The handler's Effect becomes the action of the drop event, which DragTo hands back
            // to its caller.
            Effect = Qt::CopyAction;
        };
    }
    // The order matters: the tree under test is recognised by its pointer and needs no object
    // name, another tree is known by its objectName, and a null source means the data came from no
    // tree.
    QString SourceName(QObject* Source) const {
        return Source == tree.Tree.get() ? QStringLiteral("self")
               : Source                  ? Source->objectName()
                                         : QStringLiteral("none");
    }
    // Enter, move and drop at Y within the row of Name; answers whether the move was accepted.
    bool DragTo(const QMimeData& Data, const char* Name, int Y, Qt::DropAction* Action = nullptr) {
        // Y counts from the top of the row, so 0 is its first pixel whatever row is named.
        const QRect row = tree.Tree->GetDisplayRect(tree.Node(QString::fromLatin1(Name)), 0, false);
        const QPointF point(row.left() + 5, row.top() + Y);
        // The enter has to come first, because Qt passes moves and drops on to the widget that
        // accepted the enter. After a refused enter the move reaches nobody and stays unaccepted,
        // so DragTo answers false.
        QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.Tree->viewport(), &enter);
        QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.Tree->viewport(), &move);
        if (!move.isAccepted())
            return false;
        // As in a real drag, a drop follows an accepted move only. On refusal Action keeps the
        // value the caller gave it.
        QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tree.Tree->viewport(), &drop);
        // Read after the event was delivered, since the drop handler is what settles the action.
        if (Action)
            *Action = drop.dropAction();
        return true;
    }

    TNamedTree tree;
    QStringList over;
    QStringList dropped;
};

} // namespace

// Rows are 20 pixels: 0..4 the upper quarter, 15..19 the lower one.
TEST_F(VirtualTreeDragTest, TheQuartersOfARowGiveAboveOnAndBelow) {
    // Selecting a row of the same tree makes that tree the source of the drag, hence "self" below.
    tree.Tree->SetSelected(tree.Node(QStringLiteral("a")), true);
    std::unique_ptr<QMimeData> data(tree.Tree->MimeDataForSelection());
    // A quarter of 20 pixels is 5. So 4 is the last pixel above and 5 the first one on the node,
    // while 14 is the last one on it and 15 the first below. Both sides of each border are tried.
    const struct {
        int Y;
        TDropMode Mode;
    } cases[] = {{0, TDropMode::dmAbove},   {4, TDropMode::dmAbove},  {5, TDropMode::dmOnNode},
                 {14, TDropMode::dmOnNode}, {15, TDropMode::dmBelow}, {19, TDropMode::dmBelow}};
    for (const auto& c : cases) {
        // Emptied on each pass, so that a size of 1 proves exactly one drop for this position.
        dropped.clear();
        Qt::DropAction action = Qt::IgnoreAction;
        ASSERT_TRUE(DragTo(*data, "b", c.Y, &action)) << c.Y;
        ASSERT_EQ(dropped.size(), 1);
        EXPECT_TRUE(dropped.front().startsWith(QStringLiteral("self mode %1 ").arg(int(c.Mode)))) << c.Y;
        EXPECT_EQ(action, Qt::CopyAction);
    }
    EXPECT_EQ(tree.Children(), "a b c"); // the tree moves nothing itself
}

TEST_F(VirtualTreeDragTest, AFileListReachesOnDragDropOnlyWithAcceptOLEDrop) {
    QMimeData files;
    // Just the first URL names a local file. The web address travels in the same list but must not
    // turn up among the dropped files.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/Befund.pdf")),
                   QUrl(QStringLiteral("https://x.example/a"))});
    TVirtualStringTree& t = *tree.Tree;
    t.SetMiscOptions(t.MiscOptions() & ~vt::TVTMiscOptions(vt::TVTMiscOption::toAcceptOLEDrop));
    EXPECT_FALSE(DragTo(files, "b", 10));
    // Without the option the tree refuses by itself, before OnDragOver is asked.
    EXPECT_TRUE(over.isEmpty());
    EXPECT_TRUE(dropped.isEmpty());

    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toAcceptOLEDrop);
    EXPECT_TRUE(DragTo(files, "b", 10));
    // Y 10 lies between 5 and 14, so the drop is on the node, mode 2.
    EXPECT_EQ(dropped, QStringList({"none mode 2 formats text/uri-list files /tmp/Befund.pdf"}));
}

TEST_F(VirtualTreeDragTest, ADropFromAnotherTreeNamesItAndItsNodes) {
    TNamedTree other;
    other.Tree->setObjectName(QStringLiteral("other"));
    // Without multi-selection, selecting y would take the selection away from x.
    other.Tree->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect);
    PVirtualNode x = other.Add(nullptr, QStringLiteral("x"));
    PVirtualNode y = other.Add(nullptr, QStringLiteral("y"));
    other.Tree->SetSelected(x, true);
    other.Tree->SetSelected(y, true);
    std::unique_ptr<QMimeData> data(other.Tree->MimeDataForSelection());
    // One line per node, its three cells parted by tabs and closed by CR LF.
    EXPECT_EQ(data->text(), "x\t0\t0\r\ny\t0\t0\r\n");
    EXPECT_EQ(TBaseVirtualTree::DragSourceTree(data.get()), other.Tree.get());
    EXPECT_EQ(TBaseVirtualTree::DraggedNodes(data.get()), (std::vector<PVirtualNode>{x, y}));

    // The tree does not refuse a drag of its own while the handler accepts; the handler may refuse.
    tree.Tree->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, vt::TDragState,
                                   QPoint, TDropMode, int&, bool& Accept) {
        over << SourceName(Source);
        Accept = Source != nullptr;
    };
    ASSERT_TRUE(DragTo(*data, "c", 10));
    // Two entries because the handler is asked for the enter and again for the move.
    EXPECT_EQ(over, QStringList({"other", "other"}));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(
        dropped.front().startsWith(QLatin1String("other mode 2 formats application/x-korvanta-vtnodes")));

    // A node deleted since, or a tree gone, is no longer carried.
    other.Tree->DeleteNode(x);
    // The same data object now answers with y alone, so the node list is checked when it is asked
    // for and not fixed when the data was made.
    EXPECT_EQ(TBaseVirtualTree::DraggedNodes(data.get()), (std::vector<PVirtualNode>{y}));
    // The mime data outlives its source tree here, so it must not lead back to the destroyed
    // object.
    other.Tree.reset();
    EXPECT_EQ(TBaseVirtualTree::DragSourceTree(data.get()), nullptr);
    EXPECT_TRUE(TBaseVirtualTree::DraggedNodes(data.get()).empty());
}

// dtVCL keeps a drag inside the program: the rows travel as nodes only, not as text for others.
TEST_F(VirtualTreeDragTest, ADragInsideTheProgramCarriesNoText) {
    TNamedTree other;
    other.Tree->setObjectName(QStringLiteral("other"));
    PVirtualNode x = other.Add(nullptr, QStringLiteral("x"));
    other.Tree->SetSelected(x, true);
    EXPECT_EQ(other.Tree->DragType(), vt::TVTDragType::dtOLE);
    // Set before MimeDataForSelection, so the data is made under the new drag type.
    other.Tree->SetDragType(vt::TVTDragType::dtVCL);
    std::unique_ptr<QMimeData> data(other.Tree->MimeDataForSelection());
    EXPECT_FALSE(data->hasText());
    // The whole list is compared, so one additional format would fail the test.
    EXPECT_EQ(data->formats(), QStringList{QLatin1String(TBaseVirtualTree::DragMimeType)});
    EXPECT_EQ(TBaseVirtualTree::DraggedNodes(data.get()), std::vector<PVirtualNode>{x});
    ASSERT_TRUE(DragTo(*data, "c", 10));
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_TRUE(dropped.front().startsWith(QLatin1String("other mode")));
}

TEST_F(VirtualTreeDragTest, WithoutOnDragDropNothingIsAccepted) {
    // Takes away the handler that SetUp installed; OnDragOver stays and is still asked once.
    tree.Tree->OnDragDrop = nullptr;
    tree.Tree->SetSelected(tree.Node(QStringLiteral("a")), true);
    std::unique_ptr<QMimeData> data(tree.Tree->MimeDataForSelection());
    EXPECT_FALSE(DragTo(*data, "b", 10));
    // Asked, refused; Qt sends no move into a widget that refused the drag.
    EXPECT_EQ(over, QStringList({"self 2"}));
    EXPECT_TRUE(dropped.isEmpty());
}

TEST_F(VirtualTreeDragTest, APressMovedFarEnoughAsksOnDragAllowed) {
    TVirtualStringTree& t = *tree.Tree;
    QStringList asked;
    t.OnDragAllowed = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        // Allowed arrives as false, which the log shows as 0 in "b 0". The handler leaves it so,
        // and no real drag starts in the middle of the test.
        asked << QStringLiteral("%1 %2").arg(tree.Name(Node)).arg(Allowed);
        Allowed = false;
    };
    const QPoint start = t.GetDisplayRect(tree.Node(QStringLiteral("b")), 0, true).center();
    QTest::mousePress(t.viewport(), Qt::LeftButton, {}, start);
    // Built by hand so that the move reports the left button as held. One pixel is less than the
    // start distance, so nothing may be asked yet.
    QMouseEvent nearby(QEvent::MouseMove, start + QPoint(1, 0),
                       t.viewport()->mapToGlobal(start + QPoint(1, 0)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(t.viewport(), &nearby);
    EXPECT_TRUE(asked.isEmpty());
    // Two pixels past the limit: with a start distance of 10 the pointer has moved 12.
    const QPoint away = start + QPoint(QApplication::startDragDistance() + 2, 0);
    QMouseEvent far(QEvent::MouseMove, away, t.viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton,
                    {});
    QApplication::sendEvent(t.viewport(), &far);
    EXPECT_EQ(asked, QStringList({"b 0"}));
    // Ends the press, so the tree is not torn down with a button still held.
    QTest::mouseRelease(t.viewport(), Qt::LeftButton, {}, away);
}
