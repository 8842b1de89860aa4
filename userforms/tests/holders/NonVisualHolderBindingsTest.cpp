// The bindings of image-list, popup-menu, action-list, timer and cool-bar holders: the item and
// action texts both ways (golden texts, the separator inside a field, damaged texts), the handlers
// the components get, the timer's own Enabled beside the common one, the cool bar's image list and
// band rows.
#include "holders/NonVisualHolderBindings.h"
#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "ProbeHolder.h"
#include "ProgramImageList.h"
#include "ScriptTestSupport.h"
#include "controls/CoolBarEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "core/MenuItem.h"
#include "holders/HolderClasses.h"
#include "holders/UserActionListObj.h"
#include "holders/UserCoolbarObj.h"
#include "holders/UserImageListObj.h"
#include "holders/UserPopupMenuObj.h"
#include "holders/UserTimerObj.h"
#include "stream/StreamableXML.h"

#include "forms/CustomForm.h"
#include "widgets/ToolBar.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Registers the bindings for each test and clears the shared table afterwards, so no test relies
// on what another one registered.
class NonVisualHolderBindings : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterNonVisualHolderBindings();
    }
    void TearDown() override {
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    // Makes the holder through the factory table, as the kind's entry there builds it. The cast is
    // unchecked, so THolder has to be the class that belongs to Kind.
    template <class THolder> std::unique_ptr<THolder> holder(TObjType Kind) {
        return std::unique_ptr<THolder>(static_cast<THolder*>(HolderClassFactories()[Kind](nullptr)));
    }
    // Creates the control under the form and fills it from the holder. A control of an unexpected
    // type gives null without a copy, which the tests catch with an ASSERT.
    template <class TControl> TControl* show(TUserBaseObj& Holder) {
        auto* control = qobject_cast<TControl*>(Holder.CreateControl(&form, &form));
        if (control)
            Holder.CopySelfToControl();
        return control;
    }

    TForm form;
};

// One menu record: the sixteen fields with the given name, caption, action, hint and sub-items.
QString nonVisualTestItem(const QString& Name, const QString& Caption, int SubItems,
                          const QString& Action = {}, const QString& Hint = {}) {
    // Every field ends with a bar, the last one too. The final number counts only the direct
    // sub-items, whose records follow this one in the text instead of being nested in it.
    return Name + "|" + Caption + "|" + Action + "|0|0|0|0|0|1|0|" + Hint + "|-1|0|0|1|" +
           QString::number(SubItems) + "|";
}

// Each text goes into a fresh holder, from there into the menu, and is then written anew from the
// menu's items.
TEST_F(NonVisualHolderBindings, MenuItemsTravelBothWaysByteForByte) {
    const QString empty = QStringLiteral("0|");
    // Three records but a leading 1, because only top-level items are counted there; the 2 at the
    // end of the File record claims the two that follow.
    const QString file = QStringLiteral("1|") + nonVisualTestItem("mnuFile", "File", 2) +
                         nonVisualTestItem("mnuOpen", "Open", 0, {}, "opens") +
                         nonVisualTestItem("mnuQuit", "Quit", 0);
    struct Case {
        const char* Name;
        QString Stored;
        QString ReadBack;
        int TopCount;
    } cases[] = {
        {"empty text", QString(), empty, 0},
        {"no items", empty, empty, 0},
        {"File with two sub-items", file, file, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto menu = holder<TUserPopupMenuObj>(otPopupMenu);
        menu->SetMenuItemsString(AnsiString(c.Stored));
        auto* helper = show<TNonVisiblePopupMenuComponentHelper>(*menu);
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->PopupMenu()->Items()->Count(), c.TopCount);
        // Emptied first, so the text compared below can only have been written from the menu.
        menu->SetMenuItemsString({});
        menu->CopyControlToSelf();
        EXPECT_EQ(menu->MenuItemsString().toQString(), c.ReadBack);
        menu->DeleteControl();
    }
}

// The records are read depth first: File announces two sub-items, Open announces one and takes
// Recent, and Quit then falls to File as its second.
TEST_F(NonVisualHolderBindings, OnlyItemsWithoutSubItemsReportClicksToThePlaceholder) {
    auto menu = holder<TUserPopupMenuObj>(otPopupMenu);
    menu->SetMenuItemsString(AnsiString(QStringLiteral("1|") + nonVisualTestItem("mnuFile", "File", 2) +
                                        nonVisualTestItem("mnuOpen", "Open", 1) +
                                        nonVisualTestItem("mnuRecent", "Recent", 0) +
                                        nonVisualTestItem("mnuQuit", "Quit", 0)));
    auto* helper = show<TNonVisiblePopupMenuComponentHelper>(*menu);
    ASSERT_NE(helper, nullptr);
    QList<QObject*> clicked;
    // Set after the items were built, so their click handlers must look up the placeholder's
    // handler at the time of the click.
    helper->UnknownOnMenuItemClick = [&](QObject* Sender) { clicked << Sender; };

    TMenuItem* fileItem = helper->PopupMenu()->Items()->Items(0);
    ASSERT_EQ(fileItem->Count(), 2);
    TMenuItem* open = fileItem->Items(0);
    TMenuItem* recent = open->Items(0);
    TMenuItem* quit = fileItem->Items(1);
    // Items that merely open a submenu get no handler.
    EXPECT_FALSE(fileItem->OnClick);
    EXPECT_FALSE(open->OnClick);
    ASSERT_TRUE(recent->OnClick && quit->OnClick);
    recent->OnClick(recent);
    quit->OnClick(quit);
    // Each click arrives once, in order, with the clicked item as its sender.
    EXPECT_EQ(clicked, (QList<QObject*>{recent, quit}));
    // Owned by the placeholder's parent and drawn by the program's menu painter.
    EXPECT_EQ(AsComponent(quit)->Owner(), AsComponent(&form));
    EXPECT_TRUE(quit->OnAdvancedDrawItem && quit->OnMeasureItem);
}

// The text format has no escape for its separator. Writing therefore replaces a bar inside a text
// by the broken bar U+00A6, which is not turned back on reading.
TEST_F(NonVisualHolderBindings, ASeparatorInsideATextFieldIsWrittenAsBrokenBarAndReadingShiftsWithoutError) {
    auto menu = holder<TUserPopupMenuObj>(otPopupMenu);
    menu->SetMenuItemsString(
        AnsiString(QStringLiteral("1|") + nonVisualTestItem("mnuA", "A", 0, {}, "hint")));
    auto* helper = show<TNonVisiblePopupMenuComponentHelper>(*menu);
    ASSERT_NE(helper, nullptr);
    TMenuItem* item = helper->PopupMenu()->Items()->Items(0);
    item->SetCaption(QStringLiteral("a|b"));
    item->SetHint(QStringLiteral("x|y"));
    menu->CopyControlToSelf();
    const QString written = QStringLiteral("1|") + nonVisualTestItem("mnuA", QStringLiteral("a\u00A6b"), 0,
                                                                     {}, QStringLiteral("x\u00A6y"));
    EXPECT_EQ(menu->MenuItemsString().toQString(), written);
    menu->CopySelfToControl();
    // Fetched again, since the copy builds the items anew and the earlier pointer no longer
    // counts.
    item = helper->PopupMenu()->Items()->Items(0);
    EXPECT_EQ(item->Caption(), QStringLiteral("a\u00A6b"));
    EXPECT_EQ(item->Hint(), QStringLiteral("x\u00A6y"));
    // The fields after the texts are still in their places.
    EXPECT_TRUE(item->Visible());

    // A foreign text with a bare "|" in the caption: every later field moves one place on.
    menu->SetMenuItemsString(AnsiString(QStringLiteral("1|") + nonVisualTestItem("mnuA", "a|b", 0)));
    // Caption "a|b" yields "a" as the caption and "b" as the action's name, which matches no
    // action. The hint, eleventh field, now receives the 0 that belongs one place before it.
    EXPECT_NO_THROW(menu->CopySelfToControl());
    item = helper->PopupMenu()->Items()->Items(0);
    EXPECT_EQ(item->Caption(), QStringLiteral("a"));
    EXPECT_EQ(item->Action(), nullptr);
    EXPECT_EQ(item->Hint(), QStringLiteral("0"));
}

// Three defective inputs are read here without an error: a name used twice, a record that breaks
// off and counts far larger than the text.
TEST_F(NonVisualHolderBindings, MenuRecordsFindActionsRefuseNamesAndSurviveDamage) {
    // The form owns this action, and its name is what the first record refers to.
    auto* save = new TActionEx(AsComponent(&form));
    save->SetName(QStringLiteral("actSave"));
    auto menu = holder<TUserPopupMenuObj>(otPopupMenu);
    // Three top-level records. The last one stops after its caption, without even a closing bar.
    menu->SetMenuItemsString(AnsiString(QStringLiteral("3|") +
                                        nonVisualTestItem("mnuDup", "One", 0, "ACTSAVE") +
                                        nonVisualTestItem("mnuDup", "Two", 0, "actNone") + "mnuCut|Cut"));
    auto* helper = show<TNonVisiblePopupMenuComponentHelper>(*menu);
    ASSERT_NE(helper, nullptr);
    TMenuItem* top = helper->PopupMenu()->Items();
    ASSERT_EQ(top->Count(), 3);
    // "ACTSAVE" finds actSave, so upper and lower case make no difference to the search.
    EXPECT_EQ(top->Items(0)->Action(), save);
    EXPECT_EQ(top->Items(0)->Name(), QStringLiteral("mnuDup"));
    // The name is taken: the second item stays unnamed and has no action.
    EXPECT_EQ(top->Items(1)->Name(), QString());
    EXPECT_EQ(top->Items(1)->Caption(), QStringLiteral("Two"));
    EXPECT_EQ(top->Items(1)->Action(), nullptr);
    // Truncated: missing fields read as empty and 0.
    EXPECT_EQ(top->Items(2)->Caption(), QStringLiteral("Cut"));
    EXPECT_FALSE(top->Items(2)->Enabled());
    EXPECT_EQ(top->Items(2)->Count(), 0);

    // A count far beyond any menu builds a bounded number of items and returns.
    menu->SetMenuItemsString(AnsiString("999999999|"));
    menu->CopySelfToControl();
    // The count in the text is only a claim; the number of items built stays limited however large
    // it is.
    EXPECT_LE(top->Count(), 2048);
    // The same excessive count, this time as the number of sub-items in an otherwise complete
    // record. The single top-level item is still built.
    menu->SetMenuItemsString(AnsiString("1|a|b||0|0|0|0|0|1|0||-1|0|0|1|999999999|"));
    menu->CopySelfToControl();
    EXPECT_EQ(top->Count(), 1);
}

// Starts with an empty list, then loads two actions, runs their handlers and writes the list back.
TEST_F(NonVisualHolderBindings, ActionsTravelBothWaysWithThePlaceholdersHandler) {
    auto list = holder<TUserActionListObj>(otActionList);
    auto* helper = show<TNonVisibleActionListComponentHelper>(*list);
    ASSERT_NE(helper, nullptr);
    list->CopyControlToSelf();
    EXPECT_EQ(list->ActionsString().toQString(), QStringLiteral("0|"));

    // Eight fields to an action after the leading count. The caption with an umlaut also has to
    // survive the 8-bit text.
    const QString two = QStringLiteral("2|actOpen|Öffnen|0|1|opens|3|49217|1|actQuit|Ende|1|0||-1|0|0|");
    list->SetActionsString(AnsiString(two));
    list->CopySelfToControl();
    ASSERT_EQ(helper->ActionList()->ActionCount(), 2);
    QList<QObject*> executed;
    // Assigned after the actions were created; they still reach it, because they forward to the
    // handler that is set when they execute.
    helper->UnknownOnExecute = [&](QObject* Sender) { executed << Sender; };
    for (int i = 0; i < 2; ++i) {
        auto* action = qobject_cast<TActionEx*>(helper->ActionList()->Actions(i));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(AsComponent(action)->Owner(), AsComponent(&form));
        ASSERT_TRUE(action->OnExecute);
        // Called directly, so the check covers just the link from the action to the placeholder.
        action->OnExecute(action);
    }
    EXPECT_EQ(executed.size(), 2);
    // The text holds the shortcut in decimal: 49217 is 0xC041.
    EXPECT_EQ(helper->ActionList()->Actions(0)->ShortCut(), 0xC041);

    // Cleared so that the next comparison sees only what was read from the actions.
    list->SetActionsString({});
    list->CopyControlToSelf();
    EXPECT_EQ(list->ActionsString().toQString(), two);
    // A second copy replaces the actions.
    list->CopySelfToControl();
    // Two and not four: the copy does not append to the actions already there.
    EXPECT_EQ(helper->ActionList()->ActionCount(), 2);
}

// A timer holder has two switches, TimerEnabled for the ticking and Enabled as other holders have
// it. The test sends both through the binary form, Assign and XML, and then into the control.
TEST_F(NonVisualHolderBindings, TheTimersOwnEnabledTravelsApartFromTheCommonOneAndReachesTheTimer) {
    auto fresh = holder<TUserTimerObj>(otTimer);
    // The starting values, which the next steps all change, so that a value lost on the way would
    // show up as its default.
    EXPECT_EQ(fresh->Interval(), 1000);
    EXPECT_FALSE(fresh->TimerEnabled());
    EXPECT_TRUE(fresh->Enabled());

    fresh->SetInterval(250);
    // The two switches get opposite values; were they mixed up anywhere, both checks further down
    // would fail.
    fresh->SetTimerEnabled(true);
    fresh->SetEnabled(false);
    auto binary = holder<TUserTimerObj>(otTimer);
    ASSERT_TRUE(binary->LoadFromString(fresh->SaveToString()));
    auto assigned = holder<TUserTimerObj>(otTimer);
    assigned->Assign(fresh.get());
    TXMLLibEx xml{"Timer"};
    xml.SetRoot(std::make_unique<TXMLNode>("root"));
    ASSERT_TRUE(fresh->SaveToXML(&xml, xml.Root()));
    auto fromXml = holder<TUserTimerObj>(otTimer);
    // The root was empty before saving, so its first child is the node that SaveToXML added.
    ASSERT_TRUE(fromXml->LoadFromXML(&xml, xml.Root()->Nodes().Nodes(0)));

    for (TUserTimerObj* copy : {binary.get(), assigned.get(), fromXml.get()}) {
        EXPECT_EQ(copy->Interval(), 250);
        EXPECT_TRUE(copy->TimerEnabled());
        EXPECT_FALSE(copy->Enabled());
        auto* helper = show<TNonVisibleTimerComponentHelper>(*copy);
        ASSERT_NE(helper, nullptr);
        EXPECT_EQ(helper->Timer()->Interval(), 250);
        // The timer inside the placeholder takes TimerEnabled, while the placeholder itself takes
        // the common Enabled.
        EXPECT_TRUE(helper->Timer()->Enabled());
        EXPECT_FALSE(helper->Enabled());
        int ticks = 0;
        helper->UnknownOnTimer = [&](QObject*) { ++ticks; };
        ASSERT_TRUE(helper->Timer()->OnTimer());
        // The first pair of brackets fetches the handler, the second calls it with the timer as
        // the sender. The tick is counted at once, without waiting for the interval.
        helper->Timer()->OnTimer()(helper->Timer());
        EXPECT_EQ(ticks, 1);
        // Switched off in the timer only; the read-back must bring this into TimerEnabled and
        // leave Enabled as it was.
        helper->Timer()->SetEnabled(false);
        copy->CopyControlToSelf();
        EXPECT_FALSE(copy->TimerEnabled());
        EXPECT_FALSE(copy->Enabled());
        copy->DeleteControl();
    }
}

// Pictures travel as raw bytes inside an 8-bit text, so they are compared byte for byte in both
// directions.
TEST_F(NonVisualHolderBindings, ImageListValuesAndPicturesReachTheList) {
    TImageListEx source;
    source.SetSize(16, 16);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Two pictures, so that losing the second one to damage can be told from losing both.
    source.AddImage(red);
    source.AddImage(red);
    // The stored 8-bit text holds the list's stream, a byte to a character.
    const QByteArray icons = TImageManager::TextToBytes(ImageManager().ImageListBitmapsToString(&source));
    // The later steps cut bytes off the end, which needs a text that is not empty.
    ASSERT_FALSE(icons.isEmpty());

    auto list = holder<TUserImageListObj>(otImageList);
    list->SetIconsString(AnsiString::fromBytes(icons));
    list->SetAllocBy(8);
    list->SetMasked(false);
    auto* helper = show<TNonVisibleImageListComponentHelper>(*list);
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->ImageList()->Count(), 2);
    EXPECT_EQ(helper->AllocBy(), 8);
    EXPECT_FALSE(helper->Masked());
    // While the control exists the value is the fixed text "NoValue", whatever pictures it holds;
    // once the control is gone it is "Error", as the last line checks.
    EXPECT_EQ(list->GetValue().toQString(), QStringLiteral("NoValue"));
    // Emptied, so that the bytes compared below must come from the control's list.
    list->SetIconsString({});
    list->CopyControlToSelf();
    EXPECT_EQ(list->IconsString().bytes().toHex(), icons.toHex());
    // A damaged text keeps the pictures read before the damage.
    list->SetIconsString(AnsiString::fromBytes(icons.left(icons.size() - 5)));
    list->CopySelfToControl();
    // Five bytes missing at the end spoil only the second picture; the first had been read by
    // then.
    EXPECT_EQ(helper->ImageList()->Count(), 1);
    list->DeleteControl();
    EXPECT_EQ(list->GetValue().toQString(), QStringLiteral("Error"));
}

// Follows two things that the holder keeps for its bar: whether it uses an image list, and which
// bands start a new row.
TEST_F(NonVisualHolderBindings, CoolBarKeepsItsListAndItsBandRows) {
    TImageList program;
    // Registers the program's shared list, which the holder hands to a bar when UsesImageList is
    // switched on.
    SetImageList16x16(&program);
    TImageList own;
    auto bar = holder<TUserCoolbarObj>(otCoolBar);
    auto* control = show<TCoolBarEx>(*bar);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Images(), nullptr);
    control->SetImages(&own);
    bar->CopySelfToControl();
    EXPECT_EQ(control->Images(), &own); // False leaves the list the control has
    // The read-back notes only that the control has a list, not which one. That is why switching
    // off and on again below ends with the program's list instead of the bar's own.
    bar->CopyControlToSelf();
    EXPECT_TRUE(bar->UsesImageList());
    // The setter acts on the control at once and takes the list away, whereas copying a False, as
    // above, left it alone.
    bar->SetUsesImageList(false);
    EXPECT_EQ(control->Images(), nullptr);
    bar->SetUsesImageList(true);
    EXPECT_EQ(control->Images(), &program);

    // Breaks before the first and third band, none before the second, which gives the rows 1, 0,
    // 1.
    for (int i = 0; i < 3; ++i)
        control->Bands()->Add()->SetBreak(i != 1);
    // The rows are taken from the bands before the control goes, with no read-back called for it.
    bar->DeleteControl();
    EXPECT_EQ(bar->BandsList, (QStringList{"1", "0", "1"}));

    auto* next = show<TCoolBarEx>(*bar);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Images(), &program);
    // Both breaks are set opposite to the stored rows, so each band has to change when the rows
    // are applied.
    next->Bands()->Add()->SetBreak(false);
    next->Bands()->Add()->SetBreak(true);
    // Rows are matched to bands by position. Two bands take the first two of the three rows; no
    // band is added for the third, and it stays in the list.
    TUserCoolbarObjBinding::CopySelfBandsToControlBands(*bar);
    ASSERT_EQ(next->Bands()->Count(), 2);
    EXPECT_TRUE(next->Bands()->Items(0)->Break());
    EXPECT_FALSE(next->Bands()->Items(1)->Break());
    EXPECT_EQ(bar->BandsList.size(), 3);

    // Taking another control keeps the rows of the one it leaves.
    TCoolBarEx other(AsComponent(&form));
    bar->SetControl(&other);
    // Replaced by the rows of the bar just left, which has only two bands, so the third stored row
    // is gone now.
    EXPECT_EQ(bar->BandsList, (QStringList{"1", "0"}));
    // The holder lets go of the local bar before that is destroyed at the end of the test.
    bar->SetControl(nullptr);
    // The registered list is a local of this test, so the registration must not outlive it.
    SetImageList16x16(nullptr);
}

} // namespace
