/*
 * Builds toolbars through ToolBarManager() on a real form and checks what the manager asks of its
 * button list, which a recording fake stands in for. The fixture registers a factory for the fake,
 * the image lists, one action and three toolbar items; Build then has the manager create the panel
 * and add a button for each visible item. The manager, ActionItems() and ToolBarItems() are shared
 * by the whole process, so each test sets them up anew and empties them at the end. Further tests
 * rebuild the bar, with the old panel still there or already deleted, and replace the alternate
 * panel.
 */
#include "ToolBarManagerUtils.h"

#include "ActionItemsUtils.h"
#include "ToolBarItemsUtils.h"
#include "core/Action.h"
#include "core/Color.h"
#include "core/Font.h"
#include "drawing/GraficUtils.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

using namespace korvanta;

namespace {

// A painted bar that records what the toolbar manager asks of it; its buttons are plain paint
// boxes on the panel.
struct ToolBarFakeEntry : IPaintBoxItem {
    // Goes with the panel it stands on.
    QPointer<TPaintBox> Button;
    // Empty for an item that is bound to an action; a user button gets the handler that leads to
    // the host.
    TNotifyEvent Click;
    TPngImageList* ImageList = nullptr;
    int ImageIndex = 0;
    QString Caption;
    TAction* Action = nullptr;
    // Gives null once the button has been deleted, be it by Reset or together with its panel.
    TPaintBox* PaintBoxImage() const override { return Button.data(); }
    void SetOnClickEvent(TNotifyEvent Value) override { Click = std::move(Value); }
};

// Owns the records but not the buttons, which are children of the panel. SetPanel has to come
// before AddItem, since a new button is put on the panel known at that moment.
struct ToolBarFakeBar : IPaintBoxItems {
    TPanel* Panel = nullptr;
    int ButtonWidth = 0;
    int DividerColor = -1;
    int Resets = 0;
    std::vector<std::unique_ptr<ToolBarFakeEntry>> Entries;

    void SetPanel(TPanel* Value) override { Panel = Value; }
    void SetButtonWidth(int Value) override { ButtonWidth = Value; }
    void SetButtonDividerColor(int Value) override { DividerColor = Value; }
    IPaintBoxItem* AddItem(TPngImageList* aImageList, int aImageIndex, const QString& aCaption, bool,
                           TAction* aAction, int, TNotifyEvent OnClickEvent, int) override {
        auto entry = std::make_unique<ToolBarFakeEntry>();
        entry->Button = new TPaintBox();
        entry->Button->SetParent(Panel);
        entry->ImageList = aImageList;
        entry->ImageIndex = aImageIndex;
        entry->Caption = aCaption;
        entry->Action = aAction;
        entry->Click = std::move(OnClickEvent);
        Entries.push_back(std::move(entry));
        // The record lives on the heap, so the returned pointer stays good when the vector grows.
        // It ends with Reset.
        return Entries.back().get();
    }
    void Reset() override {
        ++Resets;
        // Buttons that went with a deleted panel read as null here, and deleting null does
        // nothing. The others are deleted while their records still know them.
        for (auto& entry : Entries)
            delete entry->Button.data();
        Entries.clear();
    }
};

class ToolBarManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetToolBarManager();
        // The manager keeps the list, and Bar only points to it. Bar stays null until the factory
        // is called, which is why the first test asserts it after Build.
        ToolBarManager().SetPaintBoxItemsFactory([this] {
            auto bar = std::make_unique<ToolBarFakeBar>();
            Bar = bar.get();
            return bar;
        });
        // Only the sizes 16 and 32 get a list, which the test with 24 and 48 relies on.
        ToolBarManager().SetPngImageLists(&List16, &List32, nullptr);
        Host.SetColor(0x00C86400);
        Host.SetParent(&Form);
        Save.SetCaption(QStringLiteral("Speichern"));
        ActionItems().Clear();
        TActionItem* saveItem = ActionItems().Add();
        // Upper case here and lower case in the toolbar item below: the two match only if case is
        // ignored.
        saveItem->SetGUID(AnsiString("ABCDEF"));
        saveItem->SetAction(&Save);

        ToolBarItems().Clear();
        ToolBarItems().SetToolBarFontName(QStringLiteral("DejaVu Sans"));
        ToolBarItems().SetToolBarFontBold(true);
        // The order of adding is the order of the buttons. As the second item is invisible, First
        // becomes entry 0 and User entry 1.
        First = ToolBarItems().Add();
        First->SetCaption(AnsiString("Speichern"));
        First->SetActionGUID(AnsiString("abcdef"));
        First->SetImageIndex(3);
        Hidden = ToolBarItems().Add();
        Hidden->SetCaption(AnsiString("Versteckt"));
        Hidden->SetVisible(false);
        User = ToolBarItems().Add();
        User->SetCaption(AnsiString("Eigener Knopf"));
        User->SetUserButton(true);
    }
    void TearDown() override {
        // The shared lists and the manager outlive the fixture but refer to its members, such as
        // Save and the image lists. They are emptied here because the members are destroyed right
        // after TearDown.
        ToolBarItems().Clear();
        ToolBarItems().Initialisize();
        ActionItems().Clear();
        ResetToolBarManager();
    }
    void Build(int Size, bool Unvisible = false) {
        // The 90 arrives as the button width, and Size selects the image list. Clicks of user
        // buttons end up in Clicks with their sender.
        ToolBarManager().CreatePaintBoxBar(
            &Form, &Host, [this](QObject* Sender) { Clicks.push_back(Sender); }, 90, Unvisible, Size);
    }
    int PanelsNamedMainPaintBoxBar() const {
        // Looks at direct children only, so it counts the bars standing on Host and nothing nested
        // deeper.
        return int(
            Host.findChildren<TPanel*>(QStringLiteral("MainPaintBoxBar"), Qt::FindDirectChildrenOnly).size());
    }

    // Form is declared before Host so that Host, its child, is destroyed first; the other way
    // round Form would delete a child that was not created with new.
    TForm Form;
    TPanel Host{&Form};
    TAction Save;
    TPngImageList List16;
    TPngImageList List32;
    ToolBarFakeBar* Bar = nullptr;
    TToolBarItem* First = nullptr;
    TToolBarItem* Hidden = nullptr;
    TToolBarItem* User = nullptr;
    std::vector<QObject*> Clicks;
};

TEST_F(ToolBarManagerTest, BuildsOneButtonPerVisibleItemBoundToItsAction) {
    Build(32);
    ASSERT_TRUE(Bar);
    TPanel* panel = ToolBarManager().BarPanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(Bar->Panel, panel);
    EXPECT_EQ(ToolBarItems().ToolBar(), panel);
    EXPECT_EQ(panel->Name(), QStringLiteral("MainPaintBoxBar"));
    EXPECT_EQ(panel->Height(), 56);
    EXPECT_EQ(panel->Align(), vcl::TAlign::alTop);
    EXPECT_EQ(panel->Font()->Name(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(panel->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(Bar->ButtonWidth, 90);
    EXPECT_EQ(panel->Color(), Host.Color()) << "the panel takes its parent's colour";
    // Ten percent less on each colour part: hex C8 is 200 and becomes 180, hex B4; hex 64 is 100
    // and becomes 90, hex 5A. The literal in the next check also catches a change in
    // ChangeColorByPercent itself.
    EXPECT_EQ(Bar->DividerColor, ChangeColorByPercent(0x00C86400, -10, false, true));
    EXPECT_EQ(Bar->DividerColor, 0x00B45A00);

    ASSERT_EQ(Bar->Entries.size(), 2u);
    EXPECT_EQ(Bar->Entries[0]->Caption, QStringLiteral("Speichern"));
    EXPECT_EQ(Bar->Entries[0]->Action, &Save) << "the GUID is compared without case";
    EXPECT_EQ(First->Action(), &Save);
    EXPECT_EQ(Bar->Entries[0]->ImageList, &List32);
    EXPECT_EQ(Bar->Entries[0]->ImageIndex, 3);
    EXPECT_EQ(First->Button(), Bar->Entries[0]->Button);
    EXPECT_FALSE(Bar->Entries[0]->Click) << "an action's button acts through its action";
    EXPECT_EQ(Bar->Entries[1]->Caption, QStringLiteral("Eigener Knopf"));
    EXPECT_EQ(Hidden->Button(), nullptr);
}

TEST_F(ToolBarManagerTest, AUserButtonsClickReachesTheHostWithTheButtonAndItsItem) {
    Build(16);
    ToolBarFakeEntry& entry = *Bar->Entries[1];
    ASSERT_TRUE(entry.Click);
    // Calls the handler with the button as the sender, as a real click would. The host gets only
    // this sender and finds the item through its TagObject.
    entry.Click(entry.Button.data());
    ASSERT_EQ(Clicks.size(), 1u);
    EXPECT_EQ(Clicks[0], entry.Button.data());
    EXPECT_EQ(entry.Button->TagObject(), User);
    EXPECT_EQ(entry.ImageList, &List16);
}

TEST_F(ToolBarManagerTest, SizesWithoutAListBuildButtonsWithoutPictures) {
    // The second size is built over the first. That there are again two entries and not four shows
    // that the list was emptied in between.
    for (int size : {24, 48}) {
        Build(size);
        ASSERT_EQ(Bar->Entries.size(), 2u) << size;
        EXPECT_EQ(Bar->Entries[0]->ImageList, nullptr) << size;
    }
}

TEST_F(ToolBarManagerTest, BuildingTwiceLeavesOnePanelAndAnInvisibleItemItsOldButton) {
    QObject earlier;
    // Gives the invisible item a button from elsewhere, so that a build that touched invisible
    // items would show.
    Hidden->SetButton(&earlier);
    Build(16);
    QObject* oldButton = First->Button();
    ASSERT_TRUE(oldButton);
    // First had a button from the first build and is now skipped. The first build resets nothing,
    // so the count of one belongs to the second.
    First->SetVisible(false);
    Build(16);
    EXPECT_EQ(Bar->Resets, 1);
    EXPECT_EQ(PanelsNamedMainPaintBoxBar(), 1);
    EXPECT_EQ(Bar->Panel, ToolBarManager().BarPanel()) << "the list follows the new panel";
    ASSERT_EQ(Bar->Entries.size(), 1u);
    EXPECT_EQ(Bar->Entries[0]->Caption, QStringLiteral("Eigener Knopf"));
    EXPECT_EQ(Hidden->Button(), &earlier) << "an invisible item keeps the button it had";
    EXPECT_EQ(First->Button(), nullptr) << "its own button went with the old bar, and reads as none";
}

// A second main window of one process builds its bar after the first window took its bar along:
// the list starts over and holds only the new bar's buttons, placed from the start.
TEST_F(ToolBarManagerTest, ABarBuiltAfterTheOldOneWentWithItsWindowStartsOver) {
    Build(16);
    const size_t first = Bar->Entries.size();
    ASSERT_GT(first, 0u);
    // The buttons go with the panel as its children, but their records stay in the list with null
    // buttons. Without the reset in the next build the list would hold twice as many entries.
    delete ToolBarManager().BarPanel();
    ASSERT_EQ(ToolBarManager().BarPanel(), nullptr);
    Build(16);
    EXPECT_EQ(Bar->Resets, 1);
    EXPECT_EQ(Bar->Entries.size(), first);
    EXPECT_EQ(Bar->Panel, ToolBarManager().BarPanel());
}

TEST_F(ToolBarManagerTest, UnvisibleButtonsAreBuiltHidden) {
    // Unvisible concerns the buttons only: they are still created and entered in the list, but not
    // shown.
    Build(16, true);
    for (const auto& entry : Bar->Entries)
        EXPECT_FALSE(entry->Button->Visible());
}

TEST_F(ToolBarManagerTest, TheAlternatePanelAndTheCoolBarReplaceTheirPredecessors) {
    TPanel* panel = nullptr;
    ToolBarManager().CreateCoolbarAlternate(&Form, panel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->Height(), 90);
    EXPECT_EQ(panel->Color(), clWhite);
    EXPECT_EQ(panel->Align(), vcl::TAlign::alTop);
    // The panel is passed by reference and replaced in the second call. The QPointer shows that
    // the old one was really deleted; comparing addresses would not do, as the new panel may be
    // given the same one.
    QPointer<TPanel> first = panel;
    ToolBarManager().CreateCoolbarAlternate(&Form, panel);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(panel, nullptr);
}

} // namespace
