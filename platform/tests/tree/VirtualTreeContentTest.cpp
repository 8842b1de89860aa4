/*
 * Checks what the tree derives from its content: exports as text, HTML and RTF, compared byte for
 * byte with stored files, and column widths measured from texts and pictures. A fixture with a
 * hidden row, a selected row and two paint handlers serves the exports and the widest-column test.
 * The fitting tests build a tree of known width for each case, set poor column widths, call
 * FitColumnsToTexts and compare the outcome with ColumnTextWidth.
 */
#include "BlankPictures.h"
#include "NamedTree.h"
#include "TestHelpers.h"
#include "drawing/Canvas.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVSTTextSourceType;

namespace {

// Columns "Name" (100 pixels) and "Nr" (60, right-aligned) over three rows: "a<b" in bold, "Ä&ö"
// hidden, and "€ {x}", selected, whose number sits on yellow.
class VirtualTreeContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        TVirtualStringTree& t = *tree.Tree;
        t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        t.Header()->Columns()->Items(0)->SetText(QStringLiteral("Name"));
        TVirtualTreeColumn* number = t.Header()->Columns()->Items(1);
        number->SetText(QStringLiteral("Nr"));
        number->SetWidth(60);
        number->SetAlignment(vcl::TAlignment::taRightJustify);
        // The second key is the number that the column "Nr" shows: 1, 2 and 3 for the three rows.
        tree.Add(nullptr, QStringLiteral("a<b"), {0, 1, 0});
        t.SetIsVisible(tree.Add(nullptr, QString::fromUtf8("Ä&ö"), {0, 2, 0}), false);
        t.SetSelected(tree.Add(nullptr, QString::fromUtf8("€ {x}"), {0, 3, 0}), true);
        t.OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                               vt::TVSTTextType) {
            // Narrowed to one column and one name, so a single cell turns bold and a style leaking
            // into its neighbours would change the output.
            if (Column == 0 && tree.Name(Node) == "a<b")
                Canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
        };
        t.OnBeforeCellPaint = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                     TColumnIndex Column, vt::TVTCellPaintMode, const QRect&, QRect&) {
            // TColor keeps red in the lowest byte, so 0x0000FFFF is full red plus full green,
            // which is yellow.
            if (Column == 1 && tree.Row(Node)->Keys[1] == 3)
                Canvas.Brush()->SetColor(TColor(0x0000FFFF));
        };
    }
    // Returns the file's bytes unconverted, so line ends and encoding count in the comparison too.
    static QByteArray golden(const QString& Name) {
        return ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, Name));
    }

    // Two columns; SetUp reaches for Items(1) and relies on the second one.
    TNamedTree tree{2};
};

struct ContentSource {
    const char* Name;
    TVSTTextSourceType Source;
};

// Adds the parameter through WithParamInterface, because TestWithParam would bring in a second
// Test base beside the one the fixture already has.
class VirtualTreeContentSources : public VirtualTreeContentTest,
                                  public ::testing::WithParamInterface<ContentSource> {};

} // namespace

TEST_P(VirtualTreeContentSources, TextHtmlAndRtfAreTheGoldenOnes) {
    // The source "selected" reads content-selected.txt, .html and .rtf; a new source needs three
    // files named this way.
    const QString name = QStringLiteral("content-") + QLatin1String(GetParam().Name);
    TVirtualStringTree& t = *tree.Tree;
    EXPECT_EQ(t.ContentToText(GetParam().Source, QStringLiteral("\t")).toUtf8(), golden(name + ".txt"));
    EXPECT_EQ(t.ContentToHTML(GetParam().Source, QStringLiteral("Liste")).toUtf8(), golden(name + ".html"));
    EXPECT_EQ(t.ContentToRTF(GetParam().Source), golden(name + ".rtf"));
}

INSTANTIATE_TEST_SUITE_P(Sources, VirtualTreeContentSources,
                         ::testing::Values(ContentSource{"all", TVSTTextSourceType::tstAll},
                                           ContentSource{"visible", TVSTTextSourceType::tstVisible},
                                           ContentSource{"selected", TVSTTextSourceType::tstSelected}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(VirtualTreeContentTest, TextLeavesHiddenColumnsAndAHiddenHeaderOut) {
    TVirtualStringTree& t = *tree.Tree;
    TVirtualTreeColumn* name = t.Header()->Columns()->Items(0);
    name->SetOptions(name->Options() & ~vt::TVTColumnOptions(vt::TVTColumnOption::coVisible));
    t.Header()->SetOptions(t.Header()->Options() & ~vt::TVTHeaderOptions(vt::TVTHeaderOption::hoVisible));
    // With the name column and the header gone, the numbers of the two visible rows remain; the
    // hidden row's 2 is missing, and a single column needs no separator.
    EXPECT_EQ(t.ContentToText(TVSTTextSourceType::tstVisible, QStringLiteral(";")), "1\r\n3\r\n");
}

TEST_F(VirtualTreeContentTest, TheWidestTextMakesTheWidestColumn) {
    TVirtualStringTree& t = *tree.Tree;
    // Widths depend on the font, so the test compares them with each other instead of with fixed
    // pixel counts.
    const int narrow = t.GetMaxColumnWidth(1);
    const int wide = t.GetMaxColumnWidth(0);
    EXPECT_GT(wide, narrow);
    EXPECT_GT(narrow, 0);
    tree.Add(nullptr, QStringLiteral("a much longer name than any other"));
    EXPECT_GT(t.GetMaxColumnWidth(0), wide);
    // Hidden rows do not count.
    t.SetIsVisible(tree.Node(QStringLiteral("a much longer name than any other")), false);
    EXPECT_EQ(t.GetMaxColumnWidth(0), wide);

    // One column starts too narrow and the other too wide, so fitting has to work in both
    // directions.
    t.Header()->Columns()->Items(0)->SetWidth(20);
    t.Header()->Columns()->Items(1)->SetWidth(200);
    t.Header()->AutoFitColumns();
    EXPECT_EQ(t.Header()->Columns()->Items(0)->Width(), wide);
    EXPECT_EQ(t.Header()->Columns()->Items(1)->Width(), narrow);
}

// A list fitting its columns to their texts in a list with room for all of them: the main column
// shows its text whole, no column cuts one, and the columns stay inside the list (no scroll bar).
TEST(VirtualTreeFitColumns, WithRoomForEveryTextNoColumnCutsOneOrScrolls) {
    struct Case {
        const char* Name;
        std::array<int, 3> Widths;
        // The main column (0) takes what the others leave; its designed width is its minimum.
        bool MainAutoSize;
        std::array<const char*, 3> Texts;
    };
    // The designed widths add up to 360, 420 and 520 in a list of 400: the first leaves room
    // unused, the other two are too wide.
    const Case cases[] = {
        {"main cut, the others spare room", {60, 150, 150}, false, {"Praxis Dr. Anna Berger", "7", "Kiel"}},
        // Designed wider than the list: the main column shows only what the others leave.
        {"designed wider than the list", {140, 140, 140}, true, {"Praxis Dr. Anna Berger, Kiel", "7", "8"}},
        {"columns wider than the list", {120, 200, 200}, false, {"Berger", "0431 123456", "Kiel"}},
    };
    constexpr int room = 400;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        TNamedTree named(3, QSize(room, 200));
        TVirtualStringTree& t = *named.Tree;
        t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        // A negative column means none and falls back to the main text, which also keeps the index
        // inside the array. The handler refers to row, which outlives the tree of this pass.
        t.OnGetText = [&row](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType,
                             QString& CellText) { CellText = QString::fromUtf8(row.Texts[std::max(0, Column)]); };
        TVirtualTreeColumns& columns = *t.Header()->Columns();
        for (int i = 0; i < 3; ++i)
            columns.Items(i)->SetWidth(row.Widths[i]);
        if (row.MainAutoSize) {
            columns.Items(0)->SetMinWidth(row.Widths[0]);
            t.Header()->SetAutoSizeIndex(0);
            t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoAutoResize);
        }
        named.Add(nullptr, QString());
        named.Settle();
        // The checks below measure against room, so the usable width has to be exactly that.
        ASSERT_EQ(t.ClientWidth(), room);
        int needed = 0;
        // Proves that the texts fit at all; otherwise the two demands at the end would contradict
        // each other. The same measure, with the same second argument, is used again after
        // fitting.
        for (int i = 0; i < 3; ++i)
            needed += t.ColumnTextWidth(i, 10);
        ASSERT_LE(needed, room) << "the case needs a list with room for its texts";

        t.FitColumnsToTexts();
        named.Settle();
        for (int i = 0; i < 3; ++i)
            EXPECT_GE(columns.Items(i)->Width(), t.ColumnTextWidth(i, 10)) << "column " << i;
        EXPECT_LE(columns.TotalWidth(), room);
    }
}

// A state column shows a picture and no text (a caption of one letter): when the main column takes
// room from the others, that column keeps its picture whole, even with no room for every text.
TEST(VirtualTreeFitColumns, AColumnOfPicturesKeepsThemWhole) {
    struct Case {
        const char* Name;
        int Room;
        const char* MainText;
    };
    // The columns start at 100 + 30 + 100 = 230, which fits both lists; only the long text in the
    // narrow one asks for more than there is.
    const Case cases[] = {
        {"room for every text", 400, "Praxis Dr. Anna Berger"},
        {"the main column needs more than the list", 260, "6F1C2A90B3D84E6FA1C2B3D4E5F60718"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.Name);
        TNamedTree named(3, QSize(row.Room, 200));
        TVirtualStringTree& t = *named.Tree;
        TBlankPictures pictures;
        t.SetImages(&pictures);
        t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        TVirtualTreeColumns& columns = *t.Header()->Columns();
        columns.Items(0)->SetWidth(100);
        // A caption of one letter keeps the header from making the column wide, so the picture
        // decides its width.
        columns.Items(1)->SetText(QStringLiteral("M"));
        columns.Items(1)->SetWidth(30);
        columns.Items(2)->SetWidth(100);
        t.OnGetText = [&row](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType,
                             QString& CellText) {
            CellText = Column == 1 ? QString() : Column == 2 ? QStringLiteral("04.03.2024 10:15")
                                                             : QString::fromUtf8(row.MainText);
        };
        t.OnGetImageIndex = [](TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind Kind, TColumnIndex Column,
                               bool&, int& ImageIndex) {
            // Only column 1 gets a picture, and only for the normal kind, so state and overlay
            // pictures do not add to its width.
            if (Kind == vt::TVTImageKind::ikNormal && Column == 1)
                ImageIndex = 0;
        };
        named.Add(nullptr, QString());
        named.Settle();
        int picture = 0;
        const int need = t.ColumnTextWidth(1, 10, &picture);
        // If no picture width were reported, picture would stay 0 and the comparisons with it
        // would hold for any column.
        ASSERT_GT(picture, 16);
        EXPECT_GE(need, picture) << "a picture is what the column needs";

        t.FitColumnsToTexts();
        named.Settle();
        EXPECT_GE(columns.Items(1)->Width(), picture);
        // The main column started at 100, so a larger width shows that it did grow while the
        // picture column kept its share.
        EXPECT_GT(columns.Items(0)->Width(), 100) << "the main column took room all the same";
    }
}
