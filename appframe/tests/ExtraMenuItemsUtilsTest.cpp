/*
 * Checks the extra entries that TExtraMenuItemsManager adds to a popup menu and the two actions
 * behind them. CreateActions has to run before CreateExtraPopupMenuItems if the extras item is to
 * have entries; the other order leaves it empty. When executed, an action looks for the tree that
 * has the focus and hands it to the event hub, where the last test listens. The first two tests
 * use a manager of their own, the last one the shared ExtraMenuItemsManager().
 */
#include "ExtraMenuItemsUtils.h"
#include "EventHandlerUtils.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class ExtraMenuItemsTest : public ::testing::Test {
protected:
    ~ExtraMenuItemsTest() override {
        // The hub outlives each test, while the events assigned in the focus test refer to that
        // test's locals. Without clearing them, a later call would write to variables that are
        // gone.
        EventHandler().OnExecuteTvExport = {};
        EventHandler().OnExecuteTvAnsicht = {};
    }
    // Lists the direct children only, in menu order; entries of submenus are not followed.
    QStringList captions(const TMenuItem* parent) const {
        QStringList result;
        for (int i = 0; i < parent->Count(); ++i)
            result << parent->Items(i)->Caption();
        return result;
    }
    TComponent window;
    TActionList actions;
    // Its initialiser passes the address of window, so it has to stay declared after that member.
    TPopupMenu* popup = new TPopupMenu(&window);
};

TEST_F(ExtraMenuItemsTest, BeforeTheActionsExistTheExtrasItemIsEmptyBetweenSeparators) {
    // No CreateActions here, which is why the extras item has no children although it is present
    // and enabled.
    TExtraMenuItemsManager manager;
    QObject zeitsprung;
    TMenuItemEx* extras = manager.CreateExtraPopupMenuItems(&window, popup, &zeitsprung);
    ASSERT_EQ(popup->Items()->Count(), 3);
    EXPECT_EQ(popup->Items()->Items(0)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(popup->Items()->Items(1), extras);
    EXPECT_EQ(popup->Items()->Items(2)->Caption(), QStringLiteral("-"));
    EXPECT_EQ(extras->Count(), 0);
    EXPECT_TRUE(extras->Enabled());
    EXPECT_EQ(manager.tmpZeitsprung, &zeitsprung);
}

TEST_F(ExtraMenuItemsTest, TheExtrasItemHoldsViewAndExportOnceCreated) {
    TExtraMenuItemsManager manager;
    manager.CreateActions(&window, &actions);
    // Stops the test before the pointers are used below.
    ASSERT_TRUE(manager.actAnsicht && manager.actExport);
    EXPECT_EQ(manager.actAnsicht->Name(), QStringLiteral("actAnsicht"));
    EXPECT_EQ(manager.actExport->Name(), QStringLiteral("actExport"));
    EXPECT_EQ(manager.actExport->ActionList(), &actions);
    TMenuItemEx* extras = manager.CreateExtraPopupMenuItems(&window, popup, nullptr);
    EXPECT_EQ(captions(extras), (QStringList{QStringLiteral("Ansicht"), manager.actExport->Caption()}));
    EXPECT_EQ(extras->Items(0)->Action(), manager.actAnsicht);
    {
        // Destroyed at the end of this block, after the manager has been given its address. The
        // manager must notice the death by itself, as nothing tells it to let go.
        auto zeitsprung = std::make_unique<QObject>();
        manager.CreateExtraPopupMenuItems(&window, popup, zeitsprung.get());
    }
    EXPECT_EQ(manager.tmpZeitsprung, nullptr) << "a date-change object that died is not kept";
}

TEST_F(ExtraMenuItemsTest, TheActionsWorkOnTheFocusedTreeOnly) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new QLineEdit;
    auto* tree = new TVirtualStringTree;
    layout->addWidget(edit);
    layout->addWidget(tree);
    form.show();
    form.activateWindow();
    // A widget gets the focus only in an active window, so without this the focus checks below
    // would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    QObject* exported = nullptr;
    QObject* exportSender = nullptr;
    // Both pointers start as null, so a null afterwards means that the event was not reached.
    EventHandler().OnExecuteTvExport = [&](QObject* Sender, QObject* aTv) {
        exportSender = Sender;
        exported = aTv;
    };
    QObject* viewed = nullptr;
    QObject* viewedZeitsprung = nullptr;
    EventHandler().OnExecuteTvAnsicht = [&](QObject*, QObject* aTv, QObject* aZeitsprung) {
        viewed = aTv;
        viewedZeitsprung = aZeitsprung;
    };
    ExtraMenuItemsManager().CreateActions(&window, &actions);
    QObject zeitsprung;
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(&window, popup, &zeitsprung);

    edit->setFocus();
    // Lets pending focus events be handled before the action asks who has the focus.
    QApplication::processEvents();
    ExtraMenuItemsManager().actExport->Execute();
    EXPECT_EQ(exported, nullptr) << "an edit field has the focus";

    tree->setFocus();
    QApplication::processEvents();
    ExtraMenuItemsManager().actExport->Execute();
    EXPECT_EQ(exported, tree);
    // The action calls through the hub, and the hub names itself as sender, not the action.
    EXPECT_EQ(exportSender, &EventHandler());
    ExtraMenuItemsManager().actAnsicht->Execute();
    EXPECT_EQ(viewed, tree);
    // The object given when the menu was built reaches the view event; the export event has no
    // parameter for it.
    EXPECT_EQ(viewedZeitsprung, &zeitsprung);
}

} // namespace
