/*
 * Checks how a tree view's layout travels between a TVirtualStringTree and a TFileRegistry: column
 * widths, positions and visibility, sort sets, fonts and paint flags. The fixture points the
 * global RegistryFolder at a temporary directory and resets the list of registries before and
 * after each test, so that stored settings do not carry over. One test compares the bytes written
 * to disk; the others save and load through registries opened under a name, or load under a name
 * that holds nothing to see the defaults. The trees are all named tvListe, and that name begins
 * their keys.
 */
#include "FileRegistry.h"

#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "TestHelpers.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

class FileRegistryTreesTest : public testing::Test {
protected:
    // The initialiser list copies RegistryFolder before the body overwrites it, so the destructor
    // has the old value to put back.
    FileRegistryTreesTest() : savedFolder(RegistryFolder) {
        RegistryFolder = dir.filePath("Registry");
        // The reset follows the change of folder, so that registries opened by a test belong to
        // the temporary directory.
        ResetRegistriesList();
        // The Tahoma name and size 8 given first are what the defaults test expects as the row
        // font of a tree without stored keys.
        ApplicationFonts().Initialisize(AnsiString("Tahoma"), 8, AnsiString("MS Sans Serif"), 8,
                                        QStringLiteral("MS Sans Serif"), 8);
    }
    ~FileRegistryTreesTest() override {
        // The destructor body runs before the members are destroyed, so the temporary directory
        // still exists during this reset, and RegistryFolder still points to it.
        ResetRegistriesList();
        RegistryFolder = savedFolder;
    }

    // Builds a tree without a parent, owned by the caller through the pointer. Tree(2) has the
    // columns "Spalte 0" and "Spalte 1"; the object name must stay tvListe, because the golden
    // file and the direct key reads spell it out.
    static std::unique_ptr<TVirtualStringTree> Tree(int columns) {
        auto tv = std::make_unique<TVirtualStringTree>();
        tv->setObjectName("tvListe");
        for (int i = 0; i < columns; ++i)
            tv->Header()->Columns()->Add()->SetText(QStringLiteral("Spalte %1").arg(i));
        return tv;
    }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed, so each
    // test begins with an empty folder.
    QTemporaryDir dir;
    QString savedFolder;
};

// Each entry holds the column, its direction, the main column and the main column's direction. The
// entry {1, ascending, 0, descending} is therefore written as ColumnIndex=1, SortDirection=0,
// MainColumn=0, MainColumnSortDirection=1. The sets have one and two entries, so a mix-up between
// the number of sets and the number of entries would show.
const TSubSortColumnsRegistry SampleSortSets = {
    {{1, vt::TSortDirection::sdAscending, 0, vt::TSortDirection::sdDescending}},
    {{0, vt::TSortDirection::sdDescending, 1, vt::TSortDirection::sdAscending},
     {1, vt::TSortDirection::sdAscending, 1, vt::TSortDirection::sdAscending}},
};

} // namespace

// The file of a sample window: its placement, one tree's layout with two sort sets and the flag of
// its bottom-bar action, byte for byte.
TEST_F(FileRegistryTreesTest, GoldenFileOfASampleWindow) {
    TForm form;
    form.SetName("frmSample");
    form.SetBounds(10, 20, 640, 480);
    auto* open = new TActionEx(&form);
    open->SetName("actOpen");
    open->SetCanShowInBottomBar(true);
    open->SetShowInBottomBar(true);
    const auto tv = Tree(2);
    tv->SetDefaultText("1");
    tv->Header()->Columns()->Items(0)->SetWidth(100);
    tv->Header()->Columns()->Items(1)->SetWidth(150);
    tv->SetFocusedColumn(1);
    tv->Header()->SetSortColumn(0);
    // The file stores the direction as a number: descending appears as 1 and ascending as 0.
    tv->Header()->SetSortDirection(vt::TSortDirection::sdDescending);
    tv->Header()->Columns()->SubSortColumnsRegistry = SampleSortSets;
    // The index counts from zero, so 1 means the second of the two sample sets.
    tv->Header()->Columns()->LastSubSortColumnsIndex = 1;
    tv->SetDefaultNodeHeight(23);
    tv->SetIndent(18);
    tv->Font()->SetName("Tahoma");
    tv->Header()->Font()->SetName("Arial");
    // The mask clears this one flag and leaves the other paint options alone. The flag is on in a
    // tree loaded with defaults, so ShowBackground=0 in the file must come from this line.
    tv->SetPaintOptions(tv->PaintOptions() & ~vt::TVTPaintOptions(vt::TVTPaintOption::toShowBackground));
    tv->ShowIcons = true;

    TFileRegistry registry(&form, true, false);
    // The order of these three calls is the order of the lines in the file: first the WindowPos
    // section, then the tree's keys under Default, and last the action's own name as a key with
    // its flag, actOpen=1.
    registry.SaveWindow();
    registry.SaveVirtualStringTree(tv.get());
    registry.WriteBottomBarActions(&form);
    // The comparison needs the file on disk, so the list is written first. The assertion ends the
    // test if that fails, since comparing an absent or old file would tell nothing.
    ASSERT_TRUE(TFileRegistry::SaveRegistriesList());
    // Comparing bytes also fixes the CRLF line ends, the order of the keys, the empty line after
    // each section and the fact that an empty BackgroundFilename still gets its key.
    EXPECT_EQ(test::ReadFileBytes(registry.FilePath()),
              QByteArray("[WindowPos]\r\n"
                         "WindowPosExist=1\r\n"
                         "WindowState=0\r\n"
                         "Left=10\r\n"
                         "Top=20\r\n"
                         "Width=640\r\n"
                         "Height=480\r\n"
                         "\r\n"
                         "[Default]\r\n"
                         "tvListe.DefaultText=1\r\n"
                         "tvListe.DirectInput=0\r\n"
                         "tvListe.Header.Columns[0].Width=100\r\n"
                         "tvListe.Header.Columns[0].Position=0\r\n"
                         "tvListe.Header.Columns[0].Visible=1\r\n"
                         "tvListe.Header.Columns[1].Width=150\r\n"
                         "tvListe.Header.Columns[1].Position=1\r\n"
                         "tvListe.Header.Columns[1].Visible=1\r\n"
                         "tvListeLastColumn=1\r\n"
                         "tvListe.Header.Columns.LastSubSortColumnsIndex=1\r\n"
                         "tvListe.Header.SortColumn=0\r\n"
                         "tvListe.Header.SortDirection=1\r\n"
                         "tvListe.DefaultNodeHeight=23\r\n"
                         "tvListe.Indent=18\r\n"
                         "tvListe.Font.Name=Tahoma\r\n"
                         "tvListe.Header.Font.Name=Arial\r\n"
                         "tvListe.ShowBackground=0\r\n"
                         "tvListe.SortSubsetCount=2\r\n"
                         "tvListe.SortSubsetItemsCount[0]=1\r\n"
                         "tvListe.SortSubsetItemsCount[0][0].ColumnIndex=1\r\n"
                         "tvListe.SortSubsetItemsCount[0][0].SortDirection=0\r\n"
                         "tvListe.SortSubsetItemsCount[0][0].MainColumn=0\r\n"
                         "tvListe.SortSubsetItemsCount[0][0].MainColumnSortDirection=1\r\n"
                         "tvListe.SortSubsetItemsCount[1]=2\r\n"
                         "tvListe.SortSubsetItemsCount[1][0].ColumnIndex=0\r\n"
                         "tvListe.SortSubsetItemsCount[1][0].SortDirection=1\r\n"
                         "tvListe.SortSubsetItemsCount[1][0].MainColumn=1\r\n"
                         "tvListe.SortSubsetItemsCount[1][0].MainColumnSortDirection=0\r\n"
                         "tvListe.SortSubsetItemsCount[1][1].ColumnIndex=1\r\n"
                         "tvListe.SortSubsetItemsCount[1][1].SortDirection=0\r\n"
                         "tvListe.SortSubsetItemsCount[1][1].MainColumn=1\r\n"
                         "tvListe.SortSubsetItemsCount[1][1].MainColumnSortDirection=0\r\n"
                         "tvListe.FixedColumn=0\r\n"
                         "tvListe.BackgroundFilename=\r\n"
                         "tvListe.ShowIcons=1\r\n"
                         "actOpen=1\r\n"
                         "\r\n"));
}

TEST_F(FileRegistryTreesTest, ATreeWithoutStoredKeysGetsTheDefaults) {
    const auto tv = Tree(3);
    // Column 2 is hidden beforehand and gets no default width below. If the load treated it like
    // the first two columns it would become visible, so its staying hidden shows where the load
    // stops.
    tv->Header()->Columns()->Items(2)->SetOptions(tv->Header()->Columns()->Items(2)->Options() &
                                                  ~vt::TVTColumnOptions(vt::TVTColumnOption::coVisible));
    // Nothing is saved under this name in the fresh folder, so each read falls back to its
    // default.
    TFileRegistry registry(nullptr, true, false, "Leer");
    // The value -5 differs from the expected 0, so the checks below pass only if the load really
    // writes both output arguments.
    int lastColumn = -5;
    int lastRow = -5;
    // The list gives one default width per column, in column order: column 0 gets 80 and column 1
    // gets 90.
    registry.LoadVirtualStringTree(tv.get(), {80, 90}, lastColumn, lastRow);
    registry.LoadVirtualStringTreeFonts(tv.get());
    const TVirtualTreeColumns& columns = *tv->Header()->Columns();
    EXPECT_EQ(columns.Items(0)->Width(), 80);
    EXPECT_EQ(columns.Items(1)->Width(), 90);
    EXPECT_EQ(columns.Items(0)->Position(), 0);
    EXPECT_EQ(columns.Items(1)->Position(), 1);
    EXPECT_TRUE(columns.Items(0)->Visible());
    EXPECT_FALSE(columns.Items(2)->Visible()) << "only the columns given defaults are read";
    // Without a stored key the tree is unsorted, whereas the last focused column reported through
    // the argument falls back to 0.
    EXPECT_EQ(tv->Header()->SortColumn(), NoColumn);
    EXPECT_EQ(tv->DefaultNodeHeight(), 23);
    EXPECT_EQ(tv->Header()->Height(), 23);
    EXPECT_EQ(tv->Indent(), 18);
    EXPECT_EQ(tv->DefaultText(), QStringLiteral("0"));
    // With no sort sets there is nothing to point at, so the index is -1 and not 0, which would
    // mean the first set.
    EXPECT_EQ(columns.LastSubSortColumnsIndex, -1);
    EXPECT_TRUE(columns.SubSortColumnsRegistry.isEmpty());
    EXPECT_EQ(lastColumn, 0);
    EXPECT_EQ(lastRow, 0);
    EXPECT_FALSE(tv->AutoOptions().testFlag(vt::TVTAutoOption::toAutoSort));
    EXPECT_TRUE(tv->PaintOptions().testFlag(vt::TVTPaintOption::toUseExplorerTheme));
    EXPECT_TRUE(tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground));
    EXPECT_TRUE(tv->Header()->Options().testFlag(vt::TVTHeaderOption::hoDblClickResize));
    EXPECT_TRUE(tv->ShowIcons);
    EXPECT_FALSE(tv->FixedColumn);
    EXPECT_EQ(tv->Font()->Name(), QStringLiteral("Tahoma")) << "the application's row font";
    EXPECT_EQ(tv->Font()->Size(), 8);
    EXPECT_EQ(columns.Items(0)->Text(), QStringLiteral("Spalte 0"))
        << "a caption no list holds keeps its text";
}

TEST_F(FileRegistryTreesTest, LayoutAndFontsRoundTripAndASecondLoadKeepsTheSortSetsOnce) {
    {
        // The first tree and registry live only in this block. What the second tree shows later
        // can therefore come only from what was stored under the name "Runde".
        const auto tv = Tree(3);
        // The position is made different from the column's index, because a load that ignored
        // stored positions would otherwise pass unnoticed.
        tv->Header()->Columns()->Items(0)->SetPosition(2);
        tv->Header()->Columns()->Items(1)->SetOptions(tv->Header()->Columns()->Items(1)->Options() &
                                                      ~vt::TVTColumnOptions(vt::TVTColumnOption::coVisible));
        tv->Header()->Columns()->SubSortColumnsRegistry = SampleSortSets;
        tv->Header()->Columns()->LastSubSortColumnsIndex = 0;
        tv->Font()->SetStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
        tv->Font()->SetSize(11);
        tv->Font()->SetColor(0x0000FF);
        tv->Header()->Font()->SetSize(9);
        // The values saved here differ from the defaults, such as 30 against a default header
        // height of 23, so a fallback cannot be mistaken for a stored value.
        tv->Header()->SetHeight(30);
        tv->DirectInput = true;
        tv->BackgroundFilename = "bild.png";
        SetTvFixedColumn(true, tv.get());
        TFileRegistry registry(nullptr, true, false, "Runde");
        registry.SaveVirtualStringTreeEx(tv.get());
    }
    const auto tv = Tree(3);
    TFileRegistry registry(nullptr, true, false, "Runde");
    // Three default widths are passed for three columns, since columns without a default are not
    // read and column 1 would then keep its visibility.
    registry.LoadVirtualStringTreeEx(tv.get(), {50, 50, 50});
    // The second load meets a tree that already holds both sort sets. If it appended instead of
    // replacing, the tree would end with four sets.
    registry.LoadVirtualStringTreeEx(tv.get(), {50, 50, 50});
    const TVirtualTreeColumns& columns = *tv->Header()->Columns();
    EXPECT_EQ(columns.SubSortColumnsRegistry, SampleSortSets);
    EXPECT_EQ(columns.LastSubSortColumnsIndex, 0);
    EXPECT_EQ(columns.Items(0)->Position(), 2);
    EXPECT_FALSE(columns.Items(1)->Visible());
    EXPECT_EQ(tv->Font()->Style(), vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
    EXPECT_EQ(tv->Font()->Size(), 11);
    EXPECT_EQ(tv->Font()->Color(), 0x0000FF);
    EXPECT_EQ(tv->Header()->Font()->Size(), 9);
    EXPECT_EQ(tv->Header()->Height(), 30);
    EXPECT_TRUE(tv->DirectInput);
    EXPECT_EQ(tv->BackgroundFilename, QStringLiteral("bild.png"));
    EXPECT_TRUE(tv->FixedColumn);
    // The expected column is asked of the tree and not written down, because column 0 was moved
    // and column 1 hidden. The loop then checks that this column is the only fixed one.
    const TColumnIndex first = columns.GetFirstVisibleColumn();
    for (int i = 0; i < columns.Count(); ++i)
        EXPECT_EQ(columns.Items(i)->Options().testFlag(vt::TVTColumnOption::coFixed), i == first) << i;
}

TEST_F(FileRegistryTreesTest, UserColumnFieldsKeepTheirWidthAndPositionByGuid) {
    // The two fields have opposite values in all three flags, so a flag applied to the wrong field
    // or to the wrong option is noticed. The only false flag of the first field shows up as its
    // missing drop mark.
    const QList<TUserColumnFieldInfo> fields = {
        {"Gewicht", "{G1}", true, vcl::TAlignment::taRightJustify, false, true, 70},
        {"Notiz", "{G2}", false, vcl::TAlignment::taLeftJustify, true, false, 90},
    };
    {
        const auto tv = Tree(2);
        TFileRegistry registry(nullptr, true, false, "Felder");
        // The fields are appended behind the tree's own two columns, which gives four in all, with
        // the fields at indexes 2 and 3.
        registry.LoadVirtualStringTreeWithUserColumnFields(tv.get(), {40, 40}, fields);
        TVirtualTreeColumns& columns = *tv->Header()->Columns();
        ASSERT_EQ(columns.Count(), 4);
        EXPECT_EQ(columns.Items(2)->Text(), QStringLiteral("Gewicht"));
        EXPECT_EQ(columns.Items(2)->Width(), 70);
        EXPECT_EQ(columns.Items(2)->Alignment(), vcl::TAlignment::taRightJustify);
        EXPECT_FALSE(columns.Items(2)->Options().testFlag(vt::TVTColumnOption::coShowDropMark));
        EXPECT_FALSE(columns.Items(3)->Visible());
        EXPECT_FALSE(columns.Items(3)->Options().testFlag(vt::TVTColumnOption::coEnabled));
        // The width 120 differs from the 70 in the field's own description, so the later load
        // shows that the stored width wins.
        columns.Items(2)->SetWidth(120);
        columns.Items(2)->SetPosition(0);
        registry.SaveVirtualStringTreeWithUserColumnFields(tv.get(), 1, fields);
        // The key is built from the field's GUID and not from its column index, so the stored
        // width is not tied to the field's place in the list.
        EXPECT_EQ(registry.ReadInteger("tvListe.UserField{G1}.Width", 0), 120);
        EXPECT_EQ(registry.ReadInteger("tvListe.UserField{G2}.Width", -1), -1) << "not shown, not saved";
    }
    const auto tv = Tree(2);
    TFileRegistry registry(nullptr, true, false, "Felder");
    registry.LoadVirtualStringTreeWithUserColumnFields(tv.get(), {40, 40}, fields);
    EXPECT_EQ(tv->Header()->Columns()->Items(2)->Width(), 120);
    // The column keeps index 2 but stands first on screen, ahead of the tree's own columns.
    EXPECT_EQ(tv->Header()->Columns()->Items(2)->Position(), 0);
}
