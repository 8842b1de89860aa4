/*
 * Checks how the view manager fills the global shortcut and action tables from a System folder:
 * with defaults when there is no usable file, otherwise from the stored table plus an optional
 * text file of additions. An action names its shortcut by GUID and takes its key from the shortcut
 * table, so the tests load the shortcuts before the actions. Both tables and the folder name are
 * global, and the fixture resets them after each test.
 */
#include "ActionItemsUtils.h"
#include "ImageListTables.h"
#include "ShortCutItemsUtils.h"
#include "ViewUtils.h"
#include "core/Keys.h"
#include "runtime/ApplicationUtils.h"

#include "TestHelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The GUIDs of the send shortcut and of the action that refers to it; the tests follow this pair
// through both tables.
const AnsiString SendShortCut("766CCB7A7CBC47E1B4CD6C99A2BE172A");
const AnsiString SendAction("371820CB8B2040F086F6103588C0C5C1");

// A System folder of its own.
class ViewManagerFiles : public ::testing::Test {
protected:
    QTemporaryDir system;
    // Initialised when the fixture is constructed, and so before SetUp replaces the global folder.
    QString savedFolder = MyAppSystemFolder;

    void SetUp() override { MyAppSystemFolder = system.path(); }
    void TearDown() override {
        MyAppSystemFolder = savedFolder;
        ShortCutItems().Clear();
        ActionItems().Clear();
    }
    QString file(const char* name) const { return system.filePath(QLatin1String(name)); }
    // A stored shortcut table whose send item carries another key.
    void storeSendShortCut() {
        TShortCutItems stored;
        TShortCutItem* item = stored.Add();
        item->SetGUID(SendShortCut);
        item->SetHotKey(AnsiString("Strg+Alt+S"));
        ASSERT_TRUE(stored.SaveToFile(file("ShortCutsPro.Bin")));
    }
};

TEST_F(ViewManagerFiles, TheFirstStartFillsTheDefaults) {
    ViewManager().LoadShortCutItems();
    ViewManager().LoadActionItems();
    ASSERT_EQ(ShortCutItems().Count(), 38);
    ASSERT_EQ(ActionItems().Count(), 32);
    // Two rows share a key.
    EXPECT_EQ(ShortCutItems().Items(3)->HotKey(), AnsiString("Umsch+Strg+T"));
    EXPECT_EQ(ShortCutItems().Items(31)->HotKey(), AnsiString("Umsch+Strg+T"));
    const TActionItem* send = ActionItems().Items(ActionItems().IndexOfGUID(SendAction));
    ASSERT_TRUE(send);
    EXPECT_EQ(send->ShortCut(), TextToShortCut(u"Umsch+Strg+V"));
    // A shortcut is one number: the modifier bits combined with the character code of the key.
    EXPECT_EQ(send->ShortCut(), int(scShift | scCtrl | 'V'));
    EXPECT_EQ(send->ShortCutGUID(), SendShortCut);
    EXPECT_EQ(send->ImageIndex(), 167);
    EXPECT_TRUE(send->Enabled());
    EXPECT_TRUE(send->Visible());
    EXPECT_FALSE(send->Checked());
    // Without a picture, resp. without a shortcut.
    const TActionItem* diagnosen = ActionItems().Items(6);
    EXPECT_EQ(diagnosen->ImageIndex(), -1);
    EXPECT_EQ(diagnosen->ShortCut(), 0);
    EXPECT_EQ(ActionItems().Items(15)->ImageIndex(),
              ImageListTable16x16().IndexOf(QStringLiteral("Help.bmp")));
    EXPECT_EQ(ActionItems().Items(31)->ImageIndex(), 212);
}

TEST_F(ViewManagerFiles, ActionsTakeTheKeyOfTheStoredShortCut) {
    storeSendShortCut();
    ViewManager().LoadShortCutItems();
    ViewManager().LoadActionItems();
    // The stored table replaces the 38 defaults and is not merged with them, so the send item is
    // the only one left.
    EXPECT_EQ(ShortCutItems().Count(), 1);
    EXPECT_EQ(ActionItems().Count(), 32);
    EXPECT_EQ(ActionItems().Items(0)->GUID(), SendAction);
    EXPECT_EQ(ActionItems().Items(0)->ShortCut(), TextToShortCut(u"Strg+Alt+S"));
    // A key whose item the stored list lacks is none.
    EXPECT_EQ(ActionItems().Items(1)->ShortCut(), 0);
}

TEST_F(ViewManagerFiles, AnAddFileAddsOnlyWhatTheStoredListLacks) {
    storeSendShortCut();
    // A line holds GUID, key and description. The first repeats the stored GUID and is passed
    // over, so Strg+Alt+S stays; the second is new and is appended at index 1. Both carry Strg+Q,
    // which shows that the GUID decides and not the key.
    test::WriteFileBytes(file("AddShortCuts.Txt"), "766CCB7A7CBC47E1B4CD6C99A2BE172A|Strg+Q|anders\r\n"
                                                   "11111111111111111111111111111111|Strg+Q|Neu\r\n");
    ViewManager().LoadShortCutItems();
    ASSERT_EQ(ShortCutItems().Count(), 2);
    EXPECT_EQ(ShortCutItems().Items(0)->HotKey(), AnsiString("Strg+Alt+S"));
    EXPECT_EQ(ShortCutItems().Items(1)->Description(), AnsiString("Neu"));
}

TEST_F(ViewManagerFiles, ADamagedOrForeignFileLeavesTheDefaultsAndIsNotWritten) {
    // One file begins with the right class name and then breaks off into other bytes, the other
    // has no class name at all. Both cases must end with the full default tables.
    test::WriteFileBytes(file("ShortCutsPro.Bin"), "TShortCutItems\x05garbage");
    test::WriteFileBytes(file("ActionsPro.Bin"), QByteArray(3, '\0'));
    ViewManager().LoadShortCutItems();
    ViewManager().LoadActionItems();
    EXPECT_EQ(ShortCutItems().Count(), 38);
    EXPECT_EQ(ActionItems().Count(), 32);
    EXPECT_EQ(test::ReadFileBytes(file("ActionsPro.Bin")), QByteArray(3, '\0'));
}

} // namespace
