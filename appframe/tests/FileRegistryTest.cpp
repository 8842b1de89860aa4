/*
 * Tests the settings files behind TFileRegistry. Accessors for one path share an object in
 * RegistriesList(); writes change that object and count as changes, and only the sweep
 * SaveRegistriesList() puts them on disk. The fixture points the global RegistryFolder at a
 * temporary folder and empties the list around each test, since both are shared by the whole
 * program. Besides storage, the tests cover the placing of restored windows: two free functions
 * calculate bounds from plain rectangles, and whole forms are saved and restored through a file.
 */
#include "FileRegistry.h"

#include "ActionUtils.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "forms/CustomForm.h"
#include "os/ComputerUtils.h"
#include "runtime/ApplicationUtils.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace korvanta;

namespace {

// Gives each test an empty list and a folder of its own, and records reports so that a test can
// check them.
class FileRegistryTest : public testing::Test {
protected:
    // The old folder is saved in the initialiser list, before the body overwrites the global. The
    // list is emptied after the switch, so no object from an earlier test stays in use.
    FileRegistryTest() : savedFolder(RegistryFolder) {
        RegistryFolder = dir.filePath("Registry");
        ResetRegistriesList();
    }
    ~FileRegistryTest() override {
        // Emptied while the temporary folder is still set and still exists; the member dir removes
        // it only after this body.
        ResetRegistriesList();
        RegistryFolder = savedFolder;
    }

    // Expected path of a per-computer file. The computer name is a folder level, which keeps the
    // settings of several computers apart in one registry folder.
    QString local(const QString& name) const {
        return RegistryFolder + QLatin1Char('/') + GetComputerNameCached() + QLatin1Char('/') + name;
    }
    QString global(const QString& name) const { return RegistryFolder + QStringLiteral("/Global/") + name; }

    QTemporaryDir dir;
    QString savedFolder;
    test::TReportRecorder reports;
};

} // namespace

TEST_F(FileRegistryTest, FileNamesAndFolders) {
    TForm form;
    form.SetName("frmOrders");
    // Inside the rows, local(...) still calls the fixture's helper; the field of that name is
    // visible only through a Row.
    struct Row {
        const char* description;
        ComponentCore* owner;
        bool local;
        // When empty, the file is named after the form, or frmMain without one. The extension .Ini
        // is added only to a name that has none: Statistik becomes Statistik.Ini, Statistik.cfg
        // stays.
        QString iniName;
        // When false, the name is already a complete path and is used as it stands, so neither the
        // registry folder nor the local flag plays a part.
        bool withPath;
        QString expected;
    } rows[] = {
        {"a window's own file, per computer", &form, true, {}, true, local("frmOrders.Ini")},
        {"a window's own file, shared", &form, false, {}, true, global("frmOrders.Ini")},
        {"no form and no name", nullptr, true, {}, true, local("frmMain.Ini")},
        {"a name without extension", &form, true, "Statistik", true, local("Statistik.Ini")},
        {"a name with extension", nullptr, false, "Statistik.cfg", true, global("Statistik.cfg")},
        {"a complete path", nullptr, true, dir.filePath("own/x.ini"), false, dir.filePath("own/x.ini")},
    };
    for (const Row& row : rows) {
        TFileRegistry registry(row.owner, row.local, false, row.iniName, -1, false, row.withPath);
        EXPECT_TRUE(registry.Open()) << row.description;
        EXPECT_EQ(registry.FilePath(), row.expected) << row.description;
    }
    EXPECT_FALSE(QDir(RegistryFolder).exists()) << "opening creates nothing on disk";
}

TEST_F(FileRegistryTest, AccessorsOfOnePathShareOneObjectAndNothingIsWrittenBeforeTheSweep) {
    // On the heap so that it can be freed while the second accessor is still using the same file.
    auto* first = new TFileRegistry(nullptr, false, false, "Shared");
    first->WriteInteger("Count", 3);
    TFileRegistry second(nullptr, false, false, "shared.ini");
    // File name and key are both written in another letter case than above, yet the value is
    // found.
    EXPECT_EQ(second.ReadInteger("count", 0), 3);
    EXPECT_EQ(RegistriesList().Count(), 1);
    delete first;
    EXPECT_FALSE(QFile::exists(global("Shared.Ini"))) << "freeing an accessor writes nothing";

    // A second accessor opening the file keeps the first one's change counted.
    TFileRegistry third(nullptr, false, false, "Shared");
    EXPECT_TRUE(third.Open());
    // Saves the 3 although the accessor that wrote it is gone: the change belongs to the shared
    // object, not to the accessor.
    EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
    // The file keeps the spelling of the first accessor, Shared, and not shared.ini. Exact bytes
    // are compared, so line ends and the empty line after a section are part of the format.
    EXPECT_EQ(test::ReadFileBytes(global("Shared.Ini")), QByteArray("[Default]\r\nCount=3\r\n\r\n"));
    // The mask 0x0077 keeps the bits for group and others; the folder made by the sweep must grant
    // them nothing.
    EXPECT_EQ(QFile::permissions(QFileInfo(global("Shared.Ini")).path()) & 0x0077,
              QFileDevice::Permissions());

    // With the file gone, a needless write would show as a new file.
    QFile::remove(global("Shared.Ini"));
    EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
    EXPECT_FALSE(QFile::exists(global("Shared.Ini"))) << "a sweep without changes writes nothing";
}

// A folder that takes no new files: read-only for a normal user; root writes anywhere, so there a
// plain file takes the folder's place. Undo makes it a writable folder again.
namespace {

void FileRegistryBlockFolder(const QString& folder, bool block) {
    if (geteuid() != 0) {
        QDir().mkpath(folder);
        // Without the write permission no file can be created in the folder, while reading and
        // entering it still work.
        QFile::setPermissions(folder, block ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
    } else if (block) {
        // Deletes the folder with all its contents, so use this only on a test's own folder.
        QDir(folder).removeRecursively();
        test::WriteFileBytes(folder, "not a folder");
    } else {
        // For root this leaves no folder at all; the next sweep creates it when it writes.
        QFile::remove(folder);
    }
}

// A file that exists but cannot be read: without read permission, or for root a folder of its name.
void FileRegistryMakeUnreadable(const QString& file, const QByteArray& content) {
    if (geteuid() != 0) {
        // Content first, permission second. Root ignores permissions, so its branch puts a folder
        // there and the content is not used.
        test::WriteFileBytes(file, content);
        QFile::setPermissions(file, QFileDevice::WriteOwner);
    } else {
        QDir().mkpath(file);
    }
}

} // namespace

TEST_F(FileRegistryTest, AFileThatCannotBeWrittenIsReportedAndKeepsItsChanges) {
    // As root, the blocking file is put directly into this folder, so the folder has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(RegistryFolder));
    TFileRegistry blocked(nullptr, false, false, "Blocked");
    // Lies outside the Global folder, so the block does not touch it and its save must succeed in
    // the same sweep.
    TFileRegistry other(nullptr, false, false, dir.filePath("Other.Ini"), -1, false, false);
    blocked.WriteBool("Flag", true);
    other.WriteBool("Flag", true);
    // Blocked only after the writes, which stay in memory and do not notice it.
    FileRegistryBlockFolder(RegistryFolder + "/Global", true);
    EXPECT_FALSE(TFileRegistry::SaveRegistriesList());
    EXPECT_TRUE(reports.Contains(ptError, global("Blocked.Ini")));
    EXPECT_TRUE(QFile::exists(dir.filePath("Other.Ini"))) << "the sweep goes on after a failure";
    const int blockedIndex = RegistriesList().IndexOf(global("Blocked.Ini"));
    ASSERT_GE(blockedIndex, 0);
    // One write, one change. The count survives the failed save, and this is what makes the next
    // sweep try again; the file that was saved is back at 0.
    EXPECT_EQ(RegistriesList().Objects(blockedIndex)->FChangeCount, 1);
    EXPECT_EQ(RegistriesList().Objects(RegistriesList().IndexOf(dir.filePath("Other.Ini")))->FChangeCount, 0);

    FileRegistryBlockFolder(RegistryFolder + "/Global", false);
    EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
    EXPECT_EQ(test::ReadFileBytes(global("Blocked.Ini")), QByteArray("[Default]\r\nFlag=1\r\n\r\n"));
}

TEST_F(FileRegistryTest, AnUnreadableFileIsNeverReplaced) {
    const QString file = dir.filePath("Locked.Ini");
    FileRegistryMakeUnreadable(file, "[Default]\r\nX=5\r\n");
    TFileRegistry registry(nullptr, false, false, file, -1, false, false);
    // The stored 5 cannot be read, so the caller gets its default 7.
    EXPECT_EQ(registry.ReadInteger("X", 7), 7);
    // Must not be kept for a later save: a file holding only X=9 would replace contents that
    // nobody could read.
    registry.WriteInteger("X", 9);
    EXPECT_FALSE(registry.Active());
    EXPECT_EQ(reports.Reports().size(), 1u) << "reported once";
    // The file never enters the list, so the sweep below has nothing to write and succeeds.
    EXPECT_EQ(RegistriesList().Count(), 0);
    EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
    if (geteuid() != 0) {
        // The test needs the read permission back to compare the contents. For root the path is a
        // folder, with no contents to compare.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(test::ReadFileBytes(file), QByteArray("[Default]\r\nX=5\r\n"));
    }
}

TEST_F(FileRegistryTest, StringListsAndDelimitedStrings) {
    TFileRegistry registry(nullptr, false, false, "Lists");
    // Each item is followed by a bar, the last one too. That keeps empty items: a, empty, b is
    // stored as a||b| and reads back as three items.
    struct Row {
        QStringList items;
        const char* text;
    } rows[] = {
        {{"a", "", "b"}, "a||b|"},
        {{"a", "b"}, "a|b|"},
        {{}, ""},
    };
    for (const Row& row : rows) {
        registry.WriteStringList("List", row.items);
        // The default ? would show if an empty list were treated as a missing key; it has to be
        // stored as an empty string.
        EXPECT_EQ(registry.ReadString("List", "?"), QString::fromUtf8(row.text));
        // The old entry checks that reading replaces the list and does not append to it.
        QStringList read{"old"};
        registry.ReadStringList("List", "", &read);
        EXPECT_EQ(read, row.items) << row.text;
    }
    // A null list must be tolerated; there is nothing to compare afterwards.
    registry.ReadStringList("List", "", nullptr);
    registry.WriteString("Quoted", "\"a b\"");
    EXPECT_EQ(registry.ReadString("Quoted", "", QLatin1Char('"')), QStringLiteral("a b"));
    // The inner quote is not doubled, so only the leading quote is removed: of the five characters
    // the last four remain, closing quote included.
    registry.WriteString("Quoted", "\"a\"b\"");
    EXPECT_EQ(registry.ReadString("Quoted", "", QLatin1Char('"')), QStringLiteral("a\"b\""));
}

TEST_F(FileRegistryTest, TypedValuesRoundTrip) {
    TFileRegistry registry(nullptr, true, false, "Typed");
    registry.WriteFloat("F", 2.5);
    // A leap day, which a wrong date conversion would easily miss.
    registry.WriteDate("D", test::D(2024, 2, 29));
    registry.WriteDateTime("DT", test::D(2024, 2, 29, 23, 59, 58));
    EXPECT_DOUBLE_EQ(registry.ReadFloat("F", 0), 2.5);
    EXPECT_DOUBLE_EQ(registry.ReadDate("D", 0), test::D(2024, 2, 29));
    // Date-times count in days, so 1e-8 is just under a millisecond: rounding in the text form is
    // allowed, a lost second is not.
    EXPECT_NEAR(registry.ReadDateTime("DT", 0), test::D(2024, 2, 29, 23, 59, 58), 1e-8);
    EXPECT_DOUBLE_EQ(registry.ReadTime("missing", 0.25), 0.25);
}

TEST_F(FileRegistryTest, BottomBarFlagsFollowTheActionsByName) {
    TForm form;
    auto* open = new TActionEx(&form);
    open->SetName("actOpen");
    open->SetCanShowInBottomBar(true);
    // With nothing stored yet, reading has to fall back to this default.
    open->SetDefaultShowInBottomBar(true);
    auto* hidden = new TActionEx(&form);
    hidden->SetName("actHidden");
    hidden->SetCanShowInBottomBar(false);
    TFileRegistry registry(nullptr, false, false, "Bar");
    registry.ReadBottomBarActions(&form);
    EXPECT_TRUE(open->ShowInBottomBar()) << "the action's default";
    // Differs from the default, so the false read back below can only come from the written file
    // entry.
    open->SetShowInBottomBar(false);
    registry.WriteBottomBarActions(&form);
    EXPECT_FALSE(registry.ReadBool("actOpen", true));
    // An action that may not appear in the bar leaves no entry, so the default -1 comes back.
    EXPECT_EQ(registry.ReadInteger("actHidden", -1), -1);
}

TEST(FileRegistryWindowBoundsTest, Placement) {
    const QRect designed(20, 30, 300, 200);
    // This rectangle stands for no saved bounds, not for a window of one pixel.
    const QRect none(1, 1, 1, 1);
    const QSize screen(1600, 1200);
    struct Row {
        const char* description;
        QRect stored;
        // Matters only without saved bounds. A positive size gives a window centred on the screen,
        // (1600 - 800) / 2 = 400 and (1200 - 600) / 2 = 300; zero or less keeps the designed
        // bounds.
        int borderSize;
        QRect expected;
    } rows[] = {
        {"no saved bounds, border size 4", none, 4, {400, 300, 800, 600}},
        {"no saved bounds, border size -1", none, -1, designed},
        {"no saved bounds, border size 0 counts as negative", none, 0, designed},
        {"saved bounds", {5, 6, 700, 500}, 4, {5, 6, 700, 500}},
        {"left beyond the desktop", {1700, 6, 700, 500}, 4, {1, 6, 700, 500}},
        {"top beyond the desktop", {5, 1300, 700, 500}, 4, {5, 1, 700, 500}},
        {"negative top", {5, -20, 700, 500}, 4, {5, 0, 700, 500}},
        {"wholly left of the desktop", {-800, 6, 700, 500}, 4, {1, 6, 700, 500}},
    };
    // Saved bounds keep their size; only the position is corrected. A left of 1700 exceeds the
    // width of 1600 and becomes 1, and so does -800, as -800 + 700 is still negative. A negative
    // top becomes 0, one beyond the desktop 1.
    for (const Row& row : rows)
        EXPECT_EQ(FileRegistryWindowBounds(designed, row.stored, row.borderSize, screen, screen),
                  row.expected)
            << row.description;
}

// Two screens side by side, the primary one left with a panel at its top.
TEST(FileRegistryFitToScreensTest, AWindowComesBackWhereItCanBeSeenAndUsed) {
    // Starts at 30 because of the panel, so centring works with the usable area and not with the
    // whole screen.
    const QRect primary(0, 30, 1600, 970);
    const QVector<QRect> screens{primary, QRect(1600, 0, 1280, 1024)};
    const QSize fallback(1000, 700);
    // Saved bounds below this size get the fallback size. The row with width 119 is one short of
    // 120 and still keeps its position, since its title bar can be seen.
    const QSize minimum(120, 80);
    const struct {
        const char* Description;
        QRect Bounds;
        // A maximised window with normal bounds on the second screen is centred on the primary
        // one, while a normal window stays where it was.
        bool Maximised;
        QRect Expected;
    } rows[] = {
        {"on the primary screen", {100, 100, 800, 600}, false, {100, 100, 800, 600}},
        {"on the second screen", {1700, 50, 800, 600}, false, {1700, 50, 800, 600}},
        {"its title bar half on a screen is enough", {-400, 100, 800, 600}, false, {-400, 100, 800, 600}},
        {"across both screens", {1200, 100, 800, 600}, false, {1200, 100, 800, 600}},
        {"on a screen that is gone", {3000, 100, 800, 600}, false, {400, 215, 800, 600}},
        {"its title bar under the panel", {100, 10, 800, 600}, false, {400, 215, 800, 600}},
        {"its title bar above every screen", {100, -200, 800, 600}, false, {400, 215, 800, 600}},
        {"ten by ten: the first start's size", {10, 10, 10, 10}, false, {300, 165, 1000, 700}},
        {"too small where it is: the first start's size there",
         {100, 100, 119, 600},
         false,
         {100, 100, 1000, 700}},
        {"larger than a screen, its title bar on one", {0, 30, 2000, 1200}, false, {0, 30, 2000, 1200}},
        {"maximised, its normal bounds on the primary screen", {50, 60, 400, 300}, true, {50, 60, 400, 300}},
        {"maximised, its normal bounds on the second screen",
         {1700, 50, 800, 600},
         true,
         {400, 215, 800, 600}},
        {"maximised without normal bounds", {10, 10, 10, 10}, true, {300, 165, 1000, 700}},
    };
    // Centred bounds follow from the primary area: 800 x 600 gives x = (1600 - 800) / 2 = 400 and
    // y = 30 + (970 - 600) / 2 = 215; 1000 x 700 gives 300 and 165.
    for (const auto& row : rows)
        EXPECT_EQ(FileRegistryFitToScreens(row.Bounds, fallback, minimum, row.Maximised, screens, primary),
                  row.Expected)
            << row.Description;
    // With an empty screen list the bounds come back untouched, even though they are below the
    // minimum.
    EXPECT_EQ(FileRegistryFitToScreens({10, 10, 10, 10}, fallback, minimum, false, {}, QRect()),
              QRect(10, 10, 10, 10))
        << "without screens nothing is known";
}

TEST_F(FileRegistryTest, AWindowIsSavedAndRestored) {
    {
        TForm form;
        form.SetName("frmWindow");
        form.SetBounds(30, 40, 500, 300);
        // The last argument is false, so creating the accessor does not restore the form; below,
        // true restores it during construction.
        TFileRegistry registry(&form, true, false);
        registry.SaveWindow();
        // Form and accessor are both gone before the sweep, so the bounds must already be in the
        // shared object by then.
        EXPECT_EQ(test::ReadFileBytes(local("frmWindow.Ini")), QByteArray()) << "not before the sweep";
    }
    EXPECT_TRUE(TFileRegistry::SaveRegistriesList());
    EXPECT_EQ(test::ReadFileBytes(local("frmWindow.Ini")),
              QByteArray("[WindowPos]\r\nWindowPosExist=1\r\nWindowState=0\r\nLeft=30\r\nTop=40\r\n"
                         "Width=500\r\nHeight=300\r\n\r\n"));
    // Drops the objects in memory, so the second form gets its bounds from the file just written.
    ResetRegistriesList();
    TForm form;
    form.SetName("frmWindow");
    auto* registry = new TFileRegistry(&form, true, true);
    EXPECT_TRUE(registry->WindowPosExist());
    EXPECT_EQ(form.BoundsRect(), QRect(30, 40, 500, 300));
}

TEST_F(FileRegistryTest, AWindowSavedMaximizedIsRestoredMaximized) {
    // The file is written by hand here, without the sweep that would otherwise create its folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(local("frmMax.Ini")).path()));
    // State 2 is read back as wsMaximized; the normal window in the test above was saved with 0.
    test::WriteFileBytes(local("frmMax.Ini"), "[WindowPos]\r\nWindowPosExist=1\r\nWindowState=2\r\n"
                                              "Left=50\r\nTop=60\r\nWidth=400\r\nHeight=300\r\n");
    TForm form;
    form.SetName("frmMax");
    TFileRegistry registry(&form, true, true);
    EXPECT_TRUE(registry.WindowPosExist());
    EXPECT_EQ(form.WindowState(), vcl::TWindowState::wsMaximized);
}
