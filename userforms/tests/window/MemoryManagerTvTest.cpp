// The memories' tree as a host places it: adding by node, deleting with the question, keyboard
// moves, the drag table and drops from outside, the context menu per focus, opening each kind of
// bookmark, file icons and the groups submenu of other menus.
#include "window/MemoryManager.h"

#include "ActionUtils.h"
#include "DropTargetInfo.h"
#include "FakeClock.h"
#include "ImageManagerUtils.h"
#include "MemoryTestSupport.h"
#include "ProgramImageList.h"
#include "ReportRecorder.h"
#include "ScriptTestSupport.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CustomEdit.h"
#include "widgets/Panel.h"
#include "window/EditMemoryObjectFrm.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QFile>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The pictures the client's loader would set, each a number of its own.
struct TMemoryTestPictures {
    // The defaults of counter and saved are set before this body runs. The indexes then receive 1
    // to 7 in the order of the list, for example 5 for ImageIndexGroups, and the previous values
    // move into saved.
    TMemoryTestPictures() {
        for (auto& [index, value] : saved)
            value = std::exchange(*index, counter++);
    }
    // The indexes are globals that outlive the test, so the old values are put back for the tests
    // that follow.
    ~TMemoryTestPictures() {
        for (auto& [index, value] : saved)
            *index = value;
    }
    int counter = 1;
    // Each pair holds the address of an index and its previous value, which is a placeholder 0
    // until the constructor has run.
    std::pair<int*, int> saved[7] = {{&ImageIndexFolderYellowOpen, 0},
                                     {&ImageIndexEdit, 0},
                                     {&ImageIndexDelete, 0},
                                     {&ImageIndexNew, 0},
                                     {&ImageIndexGroups, 0},
                                     {&ImageIndexRefresh, 0},
                                     {&ImageIndexInfo, 0}};
};

// The fixture plays the host: its handlers write what the manager asks of them into lists and
// counters, which the tests then compare. The order of the members matters: the picture indexes
// are set before the manager is built, and the manager is destroyed before the form, so its tree
// goes while the panel still exists.
class MemoryTree : public TMemoryDisplayTest {
protected:
    MemoryTree() : TMemoryDisplayTest(30) {
        SetBeepHandler([this](int) { ++beeps; });
        form.SetClientWidth(300);
        form.SetClientHeight(400);
        panel = new TPanel(&form);
        panel->SetParent(&form);
        panel->SetBounds(0, 0, 300, 400);
        // The call is recorded as "file|folder" and nothing is really opened. 42 counts as
        // success, whereas the 2 used in the test of opening is reported as a failure.
        manager.FileOpener = [this](const QString& FileName, const QString& Folder) {
            opened << FileName + u'|' + Folder;
            return 42;
        };
        // Returning 0 gives the bookmark a valid picture in place of -1, which is what keeps it
        // from being asked for again.
        manager.FileIconLookUp = [this](const QString& FileName) {
            iconsAsked << FileName;
            return 0;
        };
        manager.OnEnterEvent = [this](TMemoryManager*, TMemoryObject* Object) {
            entered << Object->Name().toQString();
        };
        manager.Initialisize(&form, panel, nullptr, nullptr);
        // The tree is fetched only now because Initialisize is what creates it.
        tv = manager.Tv();
        form.Show();
        QApplication::setActiveWindow(&form);
        // The pending events are run so that each test starts with a window that is shown and laid
        // out. The drags need real positions, and painting needs a real size.
        QCoreApplication::processEvents();
    }
    ~MemoryTree() override {
        // The beep handler captures this fixture, so it must not stay installed after it.
        SetBeepHandler({});
        // The drop target is shared by the whole program and may still point to this form and its
        // tree.
        DropTargetInfo().Clear();
    }

    // Groups "A" (a1, a2) and "B" (b1), all expanded.
    void fillSample() {
        // The bookmarks get different IDs because equal ones within a group would be merged. The
        // groups are appended to whatever the manager holds, so a test that calls this repeatedly
        // has to clear them first.
        TMemoryObjectGroup* a = manager.MemoryObjectGroups()->Add();
        a->SetName("A");
        a->AddMemoryObject("a1", "", "1", "", 1, 2, false);
        a->AddMemoryObject("a2", "", "2", "", 1, 2, false);
        TMemoryObjectGroup* b = manager.MemoryObjectGroups()->Add();
        b->SetName("B");
        b->AddMemoryObject("b1", "", "3", "", 1, 2, false);
        // The groups were filled directly in the model, so the tree has to be rebuilt from them.
        manager.FillTv();
        manager.Changed = false;
    }
    // The node whose text is Name.
    PVirtualNode node(const char* Name) const {
        // The first match in tree order wins. Looking a node up by its text spares the tests from
        // keeping node pointers across a refill, and nullptr means there is no such text.
        for (PVirtualNode n = tv->GetFirst(); n; n = tv->GetNext(n))
            if (tv->Text(n, 0) == QLatin1String(Name))
                return n;
        return nullptr;
    }
    // The tree as rows of texts, a bookmark indented by a blank.
    QStringList rows() const {
        QStringList result;
        for (PVirtualNode n = tv->GetFirst(); n; n = tv->GetNext(n))
            result << (tv->GetNodeLevel(n) > 0 ? QStringLiteral(" ") : QString()) + tv->Text(n, 0);
        return result;
    }
    // The format is the same as that of rows(), so model and tree can be compared directly.
    QStringList model() const {
        QStringList result;
        const TMemoryObjectGroups* groups = manager.MemoryObjectGroups();
        for (int i = 0; i < groups->Count(); ++i) {
            result << groups->GetItem(i)->Name().toQString();
            for (int j = 0; j < groups->GetItem(i)->MemoryObjects()->Count(); ++j)
                result << u' ' + groups->GetItem(i)->MemoryObjects()->GetItem(j)->Name().toQString();
        }
        return result;
    }
    QString selected() const {
        QStringList names;
        // The names come in tree order, not in the order of selecting.
        for (PVirtualNode n = tv->GetFirstSelected(); n; n = tv->GetNextSelected(n))
            names << tv->Text(n, 0);
        return names.join(u',');
    }
    void focus(const char* Name) { SelectNode(tv, node(Name), true); }
    // The drag of the focused node (Data: what it carries) over Target, and dropped there.
    bool dragTo(const QMimeData& Data, QPoint At) {
        // The events go to the viewport, where Qt delivers drags for scrolling widgets, and in the
        // order of a real drag: enter, move, drop.
        QDragEnterEvent enter(At, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &enter);
        QDragMoveEvent move(At, Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &move);
        // As in a real drag, a position refused by the move never receives a drop. The result
        // therefore tells whether the target was accepted.
        if (!move.isAccepted())
            return false;
        QDropEvent drop(QPointF(At), Qt::CopyAction | Qt::MoveAction, &Data, Qt::LeftButton, {});
        QApplication::sendEvent(tv->viewport(), &drop);
        return true;
    }
    // The middle of the node's text in column 0 is used, so the drop hits the node itself and not
    // the space beside it.
    QPoint pointOf(PVirtualNode Node) const { return tv->GetDisplayRect(Node, 0, true).center(); }
    void answer(QMessageBox::StandardButton Button) {
        // This has to be set up before the action that asks, because the modal box blocks the test
        // until it is answered. The text is noted before the click, as the box is closed
        // afterwards.
        WhenModal<QMessageBox>([this, Button](QMessageBox& Box) {
            asked << Box.text();
            Box.button(Button)->click();
        });
    }
    // The menu as "tag caption picture", "-" for a separator, "(off)" after a disabled item and
    // "(default)" after the default one.
    QStringList menuRows() {
        // The handler is called directly, so the items are built for the current focus without a
        // menu appearing on the screen.
        manager.PopupMenu->OnPopup(manager.PopupMenu);
        QStringList result;
        const TMenuItem* items = manager.PopupMenu->Items();
        for (int i = 0; i < items->Count(); ++i) {
            const TMenuItem* item = items->Items(i);
            if (item->Caption() == u"-") {
                result << QStringLiteral("-");
                continue;
            }
            result << QStringLiteral("%1 %2 %3%4%5")
                          .arg(item->Tag())
                          .arg(item->Caption())
                          .arg(item->ImageIndex())
                          .arg(item->Enabled() ? QString() : QStringLiteral(" (off)"))
                          .arg(item->Default() ? QStringLiteral(" (default)") : QString());
        }
        return result;
    }
    void clickMenu(int Tag) {
        // The items depend on the focus, so they are rebuilt before each click, and a stale item
        // from an earlier popup is never used.
        manager.PopupMenu->OnPopup(manager.PopupMenu);
        const TMenuItem* items = manager.PopupMenu->Items();
        for (int i = 0; i < items->Count(); ++i) {
            // Separators are skipped by their caption, since their tag could equal the one looked
            // for.
            if (items->Items(i)->Tag() == Tag && items->Items(i)->Caption() != u"-") {
                items->Items(i)->Click();
                return;
            }
        }
        // A missing item is a test failure of its own, as otherwise a click that never happened
        // would go unnoticed.
        ADD_FAILURE() << "no item " << Tag;
    }

    TFakeClock clock{QDateTime(QDate(2024, 12, 24), QTime(13, 5))};
    ScopedClock scopedClock{clock};
    TMemoryTestPictures indexes;
    TForm form;
    TPanel* panel = nullptr;
    TMemoryManager manager;
    TVirtualStringTree* tv = nullptr;
    QStringList opened;
    QStringList iconsAsked;
    QStringList entered;
    QStringList asked;
    int beeps = 0;
};

TEST_F(MemoryTree, TheTreeFillsItsParentWithOneColumnAndTheGroupsInOrder) {
    fillSample();
    ASSERT_NE(tv, nullptr);
    EXPECT_EQ(tv->objectName(), QStringLiteral("TvMemories"));
    EXPECT_EQ(tv->parentWidget(), &panel->ClientWidget());
    EXPECT_EQ(tv->Header()->Columns()->Count(), 1);
    EXPECT_EQ(tv->Header()->Columns()->Items(0)->Text(), QStringLiteral("Objekt"));
    EXPECT_EQ(rows(), (QStringList{"A", " a1", " a2", "B", " b1"}));
    // This goes from model to tree: the refill reads the flag of the group. The collapse further
    // down tests the opposite way, where the tree writes into the group.
    manager.MemoryObjectGroups()->GetItem(1)->SetExpanded(false);
    tv->Header()->SetSortColumn(0);
    manager.FillTv();
    EXPECT_FALSE(tv->Expanded(node("B")));
    EXPECT_TRUE(tv->Expanded(node("A")));
    EXPECT_EQ(tv->Header()->SortColumn(), NoColumn) << "a refill takes the sort off";
    tv->SetExpanded(node("A"), false);
    EXPECT_FALSE(manager.MemoryObjectGroups()->GetItem(0)->Expanded()) << "collapsing is kept in the group";
    // The bookmark has no note, so its hint consists of the name and the time only.
    EXPECT_EQ(tv->HintText(node("a1"), 0), QStringLiteral("a1\r\n24.12.2024 13:05"));
}

TEST_F(MemoryTree, AddMemoryObjectFindsTheGroupOfTheNode) {
    fillSample();
    // The node is a bookmark, so the new one goes into the group above it.
    TMemoryObject* byBookmark = manager.AddMemoryObject(node("b1"), "Neu", "", "9", "", 1, 0, false);
    ASSERT_NE(byBookmark, nullptr);
    EXPECT_EQ(byBookmark->Group()->Name(), AnsiString("B"));
    // ID "3" already belongs to b1, but that lies in group B. The search covers only the target
    // group, so A gets a new bookmark.
    TMemoryObject* byGroup = manager.AddMemoryObject(node("A"), "b1 again", "", "3", "", 1, 0, true);
    EXPECT_EQ(byGroup->Group()->Name(), AnsiString("A"));
    EXPECT_TRUE(byGroup->IsFile());
    EXPECT_EQ(manager.AddMemoryObject(node("A"), "a1 neu", "", "1", "", 1, 0, false)->Name(),
              AnsiString("a1 neu"))
        << "the same object in the group is updated";
    // A holds a1, a2 and "b1 again". The call with ID "1" renamed a1 instead of adding a fourth.
    EXPECT_EQ(manager.MemoryObjectGroups()->GetItem(0)->MemoryObjects()->Count(), 3);

    for (int call = 1; call <= 2; ++call) {
        // Without a node there is no group to search, so ID "7" is not found again on the second
        // call: the count of groups goes from 2 to 3 and then to 4.
        TMemoryObject* loose = manager.AddMemoryObject(nullptr, "lose", "", "7", "", 1, 0, false);
        EXPECT_EQ(loose->Group()->Name(), AnsiString("Gruppe1"));
        EXPECT_EQ(manager.MemoryObjectGroups()->Count(), 2 + call) << "a new group every time";
    }

    // A node whose group the model dropped before the refill carries nothing.
    PVirtualNode orphan = node("B");
    // Only the model is changed and no refill follows, so the node stays in the tree without its
    // group.
    manager.MemoryObjectGroups()->Delete(1);
    const int groups = manager.MemoryObjectGroups()->Count();
    // An orphaned node is not treated like no node at all: nothing is added, and no default group
    // is created in its place.
    EXPECT_EQ(manager.AddMemoryObject(orphan, "x", "", "8", "", 1, 0, false), nullptr);
    EXPECT_EQ(manager.MemoryObjectGroups()->Count(), groups);
}

TEST_F(MemoryTree, DeleteAsksOnceAndOnlyYesDeletes) {
    fillSample();
    focus("A");
    // The selection is limited to nodes with the same parent, so a1 is refused while its group is
    // selected, and the question counts one item.
    tv->SetSelected(node("a1"), true);
    EXPECT_EQ(selected(), QStringLiteral("A")) << "siblings only: the group's bookmark stays out";
    answer(QMessageBox::No);
    manager.DoDeleteObject();
    // The question is put together from the count, a noun and the question itself. Word 275 is
    // used for one item, while the test with three items expects 276.
    EXPECT_EQ(asked, QStringList{QStringLiteral("1 ") + Gw(LibraryLanguages(), 275) + u' ' +
                                 Gw(LibraryLanguages(), 57)});
    EXPECT_EQ(model(), (QStringList{"A", " a1", " a2", "B", " b1"}));

    answer(QMessageBox::Yes);
    // The key takes the same path as DoDeleteObject. There is one question for the group, not a
    // further one for each of its bookmarks.
    QTest::keyClick(tv, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(model(), (QStringList{"B", " b1"})) << "the group goes with its bookmarks";
    EXPECT_EQ(rows(), (QStringList{"B", " b1"}));
    EXPECT_TRUE(manager.Changed);
}

TEST_F(MemoryTree, ABookmarkTheHostRefusesStaysSelectedAndIsAskedOnce) {
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    // The name doubles as the ID, which keeps the three from being merged into one.
    for (const char* name : {"eins", "zwei", "drei"})
        group->AddMemoryObject(name, "", name, "", 1, 0, false);
    manager.FillTv();
    QStringList deleteAsked;
    // The host is asked about each item after the user has said yes, and CanDelete carries its
    // answer back. The cast holds because only bookmarks are selected here, not groups.
    manager.OnDeleteEvent = [&](TMemoryManager*, TVisibleCollectionItem* Item, bool& CanDelete) {
        const QString name = static_cast<TMemoryObject*>(Item)->Name().toQString();
        deleteAsked << name;
        CanDelete = name != u"zwei";
    };
    focus("eins");
    tv->SetSelected(node("zwei"), true);
    tv->SetSelected(node("drei"), true);
    answer(QMessageBox::Yes);
    manager.DoDeleteObject();
    EXPECT_EQ(asked, QStringList{QStringLiteral("3 ") + Gw(LibraryLanguages(), 276) + u' ' +
                                 Gw(LibraryLanguages(), 57)});
    EXPECT_EQ(model(), (QStringList{"Gruppe", " zwei"}));
    // The refused bookmark remains the only selected node, so the user sees what was kept.
    EXPECT_EQ(selected(), QStringLiteral("zwei"));
    // Refusing the second item does not stop the run: the third is still asked about and deleted,
    // and nothing is asked twice.
    EXPECT_EQ(deleteAsked, (QStringList{"eins", "zwei", "drei"}));
}

TEST_F(MemoryTree, KeyboardMovesSwapSiblingsUnlessTheTreeIsSorted) {
    fillSample();
    focus("B");
    // A group moves together with its bookmarks: B changes places with A and b1 stays below it.
    QTest::keyClick(tv, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(model(), (QStringList{"B", " b1", "A", " a1", " a2"}));
    // The test calls no refill, so the move itself has to bring the tree in line with the model.
    EXPECT_EQ(rows(), model());
    EXPECT_TRUE(manager.Changed);
    focus("a1");
    QTest::keyClick(tv, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(model(), (QStringList{"B", " b1", "A", " a2", " a1"}));
    QTest::keyClick(tv, Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(model(), (QStringList{"B", " b1", "A", " a2", " a1"})) << "no sibling below the last";
    EXPECT_EQ(rows(), model());

    TReportRecorder reports;
    // In a sorted tree the visible order comes from the sort and not from the model, so a move by
    // position is refused with an error.
    tv->Header()->SetSortColumn(0);
    QTest::keyClick(tv, Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(
        reports.Contains(ptError, QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!")));
    // The counter runs from the start of the test, so a single beep also proves that the key press
    // on the last sibling was silent.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(model(), (QStringList{"B", " b1", "A", " a2", " a1"}));
}

TEST_F(MemoryTree, TheDragTable) {
    struct Case {
        const char* what;
        const char* dragged;
        const char* target;
        bool accepted;
        QStringList after;
        // nullptr marks a refused drop, after which there is no new selection to wait for.
        const char* selectedAfter;
    };
    // Within one list the dragged item takes the index of its target: B at 1 dropped on A at 0
    // ends at 0, and a1 at 0 dropped on a2 at 1 ends at 1. In another group it is placed behind
    // the last bookmark, whether the target is the group or one of its bookmarks.
    const Case cases[] = {
        {"group onto group reorders", "B", "A", true, {"B", " b1", "A", " a1", " a2"}, "B"},
        {"onto another group's bookmark moves to its end",
         "a1",
         "b1",
         true,
         {"A", " a2", "B", " b1", " a1"},
         "a1"},
        {"onto another group moves to its end", "a2", "B", true, {"A", " a1", "B", " b1", " a2"}, "a2"},
        {"within its group reorders", "a1", "a2", true, {"A", " a2", " a1", "B", " b1"}, "a1"},
        {"onto its own group nothing", "a1", "A", false, {"A", " a1", " a2", "B", " b1"}, nullptr},
        {"onto itself not accepted", "a1", "a1", false, {"A", " a1", " a2", "B", " b1"}, nullptr},
        {"a group onto a bookmark not accepted", "B", "a1", false, {"A", " a1", " a2", "B", " b1"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // fillSample only appends, so the result of the previous case has to go first. It also
        // clears Changed, which makes the check below speak for this drop alone.
        manager.MemoryObjectGroups()->Clear();
        fillSample();
        focus(c.dragged);
        // The data describes the selected nodes, so the focus has to be set before. The test owns
        // the object and keeps it alive until the drop is over.
        std::unique_ptr<QMimeData> data(tv->MimeDataForSelection());
        EXPECT_EQ(dragTo(*data, pointOf(node(c.target))), c.accepted);
        EXPECT_EQ(model(), c.after);
        EXPECT_EQ(manager.Changed, c.accepted);
        if (!c.selectedAfter)
            continue;
        // The model changes during the drop itself, but the new selection is left to a timer of
        // 100 ms. The rows and the selection are therefore checked only after it has stopped.
        EXPECT_TRUE(manager.TimerSelect->isActive());
        EXPECT_EQ(manager.TimerSelect->interval(), 100);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.TimerSelect->isActive(); }, 2000));
        EXPECT_EQ(rows(), c.after);
        EXPECT_EQ(selected(), QLatin1String(c.selectedAfter));
        EXPECT_EQ(tv->FocusedNode(), node(c.selectedAfter));
    }
}

TEST_F(MemoryTree, AMovedBookmarkKeepsItsOwnPictureAndTheBasesApart) {
    fillSample();
    TMemoryObject* a1 = manager.MemoryObjectOfNode(node("a1"));
    a1->SetImageIndex(5);
    static_cast<TVisibleCollectionItem*>(a1)->SetImageIndex(17);
    a1->SetVermerk("Notiz");
    // The ID is kept by value, and a1 is not touched after the drop: the moved bookmark may be a
    // different object, so it is fetched anew from the model.
    const AnsiString id = a1->ID();
    focus("a1");
    std::unique_ptr<QMimeData> data(tv->MimeDataForSelection());
    ASSERT_TRUE(dragTo(*data, pointOf(node("B"))));
    // Index 1 is the end of group B, behind b1.
    const TMemoryObject* moved = manager.MemoryObjectGroups()->GetItem(1)->MemoryObjects()->GetItem(1);
    EXPECT_EQ(moved->ImageIndex(), 5);
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(moved)->ImageIndex(), 17);
    EXPECT_EQ(moved->Vermerk(), AnsiString("Notiz"));
    EXPECT_EQ(moved->ID(), id);
}

TEST_F(MemoryTree, DropsFromOutsideGoToTheHostOrTheProgramsDropTarget) {
    fillSample();
    // A second tree with one node stands for a drag source that does not belong to the manager.
    TVirtualStringTree other;
    other.SetNodeDataType<int>();
    other.AddChild(nullptr);
    SelectNode(&other, other.GetFirst(), false);
    QList<TMemoryObjectGroup*> targets;
    // The handler gets the tree the drag came from and the group it was dropped on.
    manager.OnDragDropEvent = [&](TMemoryManager*, QObject* Source, TMemoryObjectGroup* Group) {
        EXPECT_EQ(Source, &other);
        targets << Group;
    };
    std::unique_ptr<QMimeData> data(other.MimeDataForSelection());
    EXPECT_TRUE(dragTo(*data, pointOf(node("a2"))));
    EXPECT_TRUE(dragTo(*data, pointOf(node("B"))));
    // Two pixels above the lower edge lies below the five rows, so the drop hits no node and the
    // host receives nullptr for the group.
    EXPECT_TRUE(dragTo(*data, QPoint(10, tv->viewport()->height() - 2)));
    EXPECT_EQ(targets, (QList<TMemoryObjectGroup*>{manager.MemoryObjectGroups()->GetItem(0),
                                                   manager.MemoryObjectGroups()->GetItem(1), nullptr}));

    // Files carry no tree nodes. Such a drop is only recorded in the program's drop target, with
    // form, tree, node and column, and the host's handler is not called again.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/befund.pdf"))});
    EXPECT_TRUE(dragTo(files, pointOf(node("b1"))));
    const TDropTargetInfo& info = DropTargetInfo();
    EXPECT_EQ(info.Form, &form);
    EXPECT_EQ(info.Tree, tv);
    EXPECT_EQ(info.Node, node("b1"));
    // The serial number is kept beside the pointer so that a later reader can tell whether the
    // node still exists.
    EXPECT_TRUE(tv->IsValidNode(info.Node, info.NodeSerial));
    EXPECT_EQ(info.Column, 0);
    EXPECT_EQ(model(), (QStringList{"A", " a1", " a2", "B", " b1"})) << "nothing else happens here";
}

TEST_F(MemoryTree, TheContextMenuFollowsTheFocusedNode) {
    fillSample();
    const TStandardActionCaptions& c = StandardActionCaptions();
    // The expected lines follow the format of menuRows, with the picture numbers set by the
    // fixture: the refresh item reads "50 Aktualisieren 6".
    const QString open =
        QStringLiteral("10 %1 %2 (default)").arg(c.OpenCaption).arg(ImageIndexFolderYellowOpen);
    const QString properties = QStringLiteral("30 %1 %2").arg(c.PropertiesCaption).arg(ImageIndexEdit);
    const QString remove = QStringLiteral("40 %1 %2").arg(c.DeleteCaption).arg(ImageIndexDelete);
    const QString newObject = QStringLiteral("20 Neues Objekt %1").arg(ImageIndexNew);
    const QString newGroup = QStringLiteral("21 Neue Gruppe %1").arg(ImageIndexGroups);
    const QString refresh = QStringLiteral("50 Aktualisieren %1").arg(ImageIndexRefresh);
    EXPECT_EQ(menuRows(), (QStringList{newObject + QStringLiteral(" (off)"), newGroup, "-", refresh}))
        << "nothing focused: a bookmark has no group to go to";
    focus("a1");
    EXPECT_EQ(menuRows(), (QStringList{open, properties, remove, "-", newObject, newGroup, "-", refresh}));
    focus("B");
    // A group has no open item, and so there is no default item either.
    EXPECT_EQ(menuRows(), (QStringList{properties, remove, "-", newObject, newGroup, "-", refresh}));
    PVirtualNode b1 = node("b1");
    // The bookmark is deleted in the model only, so its node remains and can still be focused. The
    // menu then offers nothing that would need the missing object.
    manager.MemoryObjectGroups()->GetItem(1)->MemoryObjects()->Delete(0);
    SelectNode(tv, b1, true);
    EXPECT_EQ(menuRows(), (QStringList{"-", refresh})) << "a node whose bookmark is gone";

    // The refill removes the node without a bookmark before the menu is used in earnest.
    manager.FillTv();
    focus("a2");
    // The focus is on a bookmark, so the new one goes to the end of that bookmark's group.
    clickMenu(mmtNewObject);
    EXPECT_EQ(model(), (QStringList{"A", " a1", " a2", " Neues Objekt", "B"}));
    const TMemoryObject* added = manager.MemoryObjectGroups()->GetItem(0)->MemoryObjects()->GetItem(2);
    EXPECT_EQ(added->ImageIndex(), ImageIndexInfo);
    EXPECT_EQ(added->Vermerk(), AnsiString());
    // The new node is selected with a delay. Waiting here also keeps that late selection from
    // interfering with the next click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == u"Neues Objekt"; }, 2000));
    clickMenu(mmtNewGroup);
    EXPECT_EQ(model().last(), QStringLiteral("Neue Objekt-Gruppe"));
    EXPECT_EQ(manager.MemoryObjectGroups()->GetItem(2)->ImageIndex(), ImageIndexGroups);
    EXPECT_TRUE(QTest::qWaitFor([&] { return selected() == u"Neue Objekt-Gruppe"; }, 2000));

    // While the editor is open, the popup handler leaves the menu without items.
    tv->EditNode(node("A"), 0);
    EXPECT_TRUE(menuRows().isEmpty()) << "nothing while a name is edited";
    tv->Editor()->setText(QStringLiteral("  Labor  "));
    tv->EndEditNode();
    // Ending the edit stores the text in the group, with the blanks at both ends removed.
    EXPECT_EQ(manager.MemoryObjectGroups()->GetItem(0)->Name(), AnsiString("Labor"));
}

TEST_F(MemoryTree, OpeningDependsOnTheKindOfBookmark) {
    // Only a document reaches the desktop's opener: whatever would start a program, with an exec
    // bit or without one, and a missing file are refused into the protocol.
    QTemporaryDir folder;
    // The order of the rows is also the order of the nodes: the group is node 0, so row n is node
    // n + 1. The rows vary name, content and exec bit separately; Befund.txt is refused for its
    // first line alone, despite a harmless extension and no exec bit.
    const struct {
        const char* Name;
        QByteArray Content;
        bool Executable;
        bool Opened;
        const char* Refusal;
    } rows[] = {
        {"Brief.pdf", "%PDF-1.4\n", false, true, nullptr},
        {"start.sh", "#!/bin/sh\necho\n", true, false, "ist ausführbar"},
        {"ohne-bit.sh", "#!/bin/sh\necho\n", false, false, "ist ein Programm oder Skript"},
        {"Praxis.desktop", "[Desktop Entry]\nType=Application\nExec=/bin/true\n", false, false,
         "ist ein Programm oder Skript"},
        {"Befund.txt", "#!/bin/sh\necho\n", false, false, "ist ein Programm oder Skript"},
        {"weg.pdf", QByteArray(), false, false, "existiert nicht"},
    };
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    group->SetName("G");
    for (const auto& row : rows) {
        const QString path = folder.filePath(QLatin1String(row.Name));
        // Empty content stands for a file that is not created, while its bookmark is added all the
        // same.
        if (!row.Content.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.Content);
            file.close();
            // The permissions are set explicitly, so the exec bit comes from the table and not
            // from the defaults of the system.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner |
                                            (row.Executable ? QFile::ExeOwner : QFile::Permissions()));
        }
        group->AddMemoryObject(AnsiString(path), "", "", "", 0, -1, true);
    }
    group->AddMemoryObject("Berger, Anna", "", "4711", "", 1, 0, false);
    manager.FillTv();

    TReportRecorder reports;
    SelectNode(tv, NodeOfIndex(tv, 1), true);
    QTest::keyClick(tv, Qt::Key_Return);
    const QString letter = folder.filePath(QStringLiteral("Brief.pdf"));
    // The opener receives the full path and, as the folder, the directory that contains the file.
    EXPECT_EQ(opened, QStringList{letter + u'|' + folder.path()});
    for (int row = 1; row < int(std::size(rows)); ++row) {
        SCOPED_TRACE(rows[row].Name);
        // The list is emptied for each row, so an entry could only come from the row being tested.
        opened.clear();
        SelectNode(tv, NodeOfIndex(tv, row + 1), true);
        manager.DoEnterObject();
        EXPECT_TRUE(opened.isEmpty());
        // The report consists of the full path, a blank and the reason, so each refusal can be
        // matched to its own file.
        EXPECT_TRUE(reports.Contains(ptError, folder.filePath(QLatin1String(rows[row].Name)) + u' ' +
                                                  QString::fromUtf8(rows[row].Refusal)));
    }

    // Behind the group and the six files comes node 7, the bookmark that is not a file. It goes to
    // the host's handler instead of the opener.
    SelectNode(tv, NodeOfIndex(tv, int(std::size(rows)) + 1), true);
    manager.DoEnterObject();
    EXPECT_EQ(entered, QStringList{QStringLiteral("Berger, Anna")});

    // The result 2 means that the opener failed. The check covers only the path and the colon, not
    // the explanation after them.
    manager.FileOpener = [](const QString&, const QString&) { return 2; };
    SelectNode(tv, NodeOfIndex(tv, 1), true);
    manager.DoEnterObject();
    EXPECT_TRUE(reports.Contains(ptError, letter + QStringLiteral(": "))) << "a failure goes to the protocol";
}

TEST_F(MemoryTree, AGroupOpensTheDialogAndOkStoresItsValues) {
    fillSample();
    focus("B");
    QString shownName;
    // The callback is registered before the key press because the dialog is modal and the call
    // returns only once it is closed. The name is copied out for the same reason and checked
    // afterwards.
    WhenModal<TfrmEditMemoryObject>([&](TfrmEditMemoryObject& Dialog) {
        shownName = Dialog.EditName->Text();
        EXPECT_TRUE(Dialog.TvComboMainImageIndex->isVisible());
        // The group was given no picture, so the dialog shows the default one, number 5 in this
        // fixture.
        EXPECT_EQ(Dialog.TvComboMainImageIndex->ItemIndex(), ImageIndexGroups);
        Dialog.EditName->SetText(QStringLiteral("Labor"));
        Dialog.TvComboMainImageIndex->SetItemIndex(4);
        Dialog.actTakeExecute();
    });
    QTest::keyClick(tv, Qt::Key_Return);
    EXPECT_EQ(shownName, QStringLiteral("B"));
    const TMemoryObjectGroup* b = manager.MemoryObjectGroups()->GetItem(1);
    EXPECT_EQ(b->Name(), AnsiString("Labor"));
    EXPECT_EQ(b->ImageIndex(), 4);
    EXPECT_TRUE(manager.Changed);
    // The node is found under its new name without a refill by the test, so the dialog's result
    // reaches the tree as well.
    EXPECT_EQ(tv->Text(node("Labor"), 0), QStringLiteral("Labor"));

    manager.Changed = false;
    WhenModal<TfrmEditMemoryObject>([](TfrmEditMemoryObject& Dialog) {
        Dialog.EditName->SetText(QStringLiteral("anders"));
        // The changed name is still in the edit field when the dialog is cancelled, so this shows
        // that it is not taken over on closing.
        Dialog.SetModalResult(mrCancel);
    });
    manager.DoEditEigenschaften();
    EXPECT_EQ(b->Name(), AnsiString("Labor")) << "cancel stores nothing";
    EXPECT_FALSE(manager.Changed);
}

TEST_F(MemoryTree, FileIconsAreFetchedOnceAndAgainAfterAReset) {
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    // -1 marks an icon that has not been fetched yet. The third bookmark is no file and has its
    // picture from the start.
    group->AddMemoryObject("/srv/a.pdf", "", "", "", 0, -1, true);
    group->AddMemoryObject("/srv/b.odt", "", "", "", 0, -1, true);
    group->AddMemoryObject("Berger", "", "4711", "", 1, 3, false);
    TImageList patients;
    // For a bookmark that is not a file the host supplies the image list, and the bookmark's own
    // index applies within it.
    manager.OnGetImageList = [&](TMemoryManager*, QObject* Sender, TMemoryObject*) {
        EXPECT_EQ(Sender, tv);
        return &patients;
    };
    manager.FillTv();
    const auto imageOf = [&](PVirtualNode Node) {
        bool ghosted = false;
        int index = -1;
        TCustomImageList* list = tv->Images();
        // The tree's event is called directly, with the tree's own list and -1 as the starting
        // values, so the result shows what the handler replaced.
        tv->OnGetImageIndexEx(tv, Node, vt::TVTImageKind::ikNormal, 0, ghosted, index, list);
        return std::pair{list, index};
    };
    // Painting the tree into a picture is what makes it ask for the icons.
    tv->grab();
    EXPECT_EQ(iconsAsked, (QStringList{"/srv/a.pdf", "/srv/b.odt"}));
    tv->grab();
    // The index found at the first painting is stored in the bookmark, so the second one asks
    // nobody.
    EXPECT_EQ(iconsAsked.size(), 2) << "once per run";
    EXPECT_EQ(imageOf(NodeOfIndex(tv, 3)), (std::pair<TCustomImageList*, int>{&patients, 3}));
    EXPECT_EQ(imageOf(NodeOfIndex(tv, 0)).second, ImageIndexGroups);

    manager.ResetFileImageIndexes();
    tv->grab();
    // The reset returns both files to -1, and the next painting asks for the two again, which
    // makes 2 + 2 = 4.
    EXPECT_EQ(iconsAsked.size(), 4);
}

TEST_F(MemoryTree, TheGroupsSubmenuOfAnotherMenu) {
    fillSample();
    manager.MemoryObjectGroups()->GetItem(1)->SetImageIndex(9);
    TPopupMenu other(&form);
    QList<QObject*> clicked;
    manager.CreateMemoryPopupMenuItems(&form, &other, nullptr, [&](QObject* Sender) { clicked << Sender; });
    ASSERT_EQ(other.Items()->Count(), 1);
    const TMenuItem* memories = other.Items()->Items(0);
    EXPECT_EQ(memories->Caption(), QStringLiteral("Memories"));
    EXPECT_EQ(memories->ImageIndex(), -1);
    ASSERT_EQ(memories->Count(), 2);
    EXPECT_EQ(memories->Items(1)->Caption(), QStringLiteral("B"));
    EXPECT_EQ(memories->Items(1)->ImageIndex(), 9);
    // The item carries its group, so a click handler can get from the sender to the group without
    // comparing captions.
    EXPECT_EQ(memories->Items(1)->TagObject(), manager.MemoryObjectGroups()->GetItem(1));
    memories->Items(0)->Click();
    // The handler is passed the item that was clicked, not the menu or the manager.
    EXPECT_EQ(clicked, QList<QObject*>{memories->Items(0)});

    TPopupMenu none(&form);
    // With neither a form nor a handler, not even the parent item is added.
    manager.CreateMemoryPopupMenuItems(nullptr, &none, nullptr, {});
    EXPECT_EQ(none.Items()->Count(), 0);
}

TEST_F(MemoryTree, TheManagerTakesItsTreeDownWithIt) {
    auto own = std::make_unique<TMemoryManager>();
    own->Initialisize(&form, panel, nullptr, nullptr);
    // A QPointer becomes null when its object is destroyed, so it can still be asked after the
    // reset, where a plain pointer would dangle.
    QPointer<TVirtualStringTree> ownTree = own->Tv();
    QPointer<TPopupMenu> ownMenu = own->PopupMenu.data();
    // The form and the panel live on, so it must be the manager itself that deletes the tree and
    // the menu, and not one of their parents.
    own.reset();
    EXPECT_TRUE(ownTree.isNull());
    EXPECT_TRUE(ownMenu.isNull());
}

} // namespace
