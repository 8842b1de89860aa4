/*
 * Copies the settings of one virtual tree to another as text and checks that they arrive
 * unchanged, then checks by pixel and by mouse click how a column marked as fixed behaves while
 * the rest scrolls. The copying runs on a static table of read and write pairs: text read from a
 * changed source tree is written into a fresh one. The table and the function that changes the
 * source must be kept in step, because an entry whose value stays at its default fails the test.
 * The scrolling tests share a fixture tree, which they settle after a change before they grab a
 * picture or look up a child widget.
 */
#include "NamedTree.h"
#include "drawing/Canvas.h"
#include "tree/VTEdit.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// One value a stored tree layout keeps: read as text from a tree, written back to another, as the
// settings store, the layout record and the grid properties do it.
struct LayoutValue {
    // Streamed into the failure messages, because the checks run in loops and the line number
    // alone would not tell which value failed.
    const char* Name;
    // Read and Write have to agree on one text format: Write parses exactly what Read gave for
    // another tree.
    std::function<QString(TVirtualStringTree&)> Read;
    std::function<void(TVirtualStringTree&, const QString&)> Write;
};

// Index is the column's place in the collection, not on screen, so it still finds the same column
// after SetPosition has moved it.
TVirtualTreeColumn* LayoutColumn(TVirtualStringTree& Tree, int Index) {
    return Tree.Header()->Columns()->Items(Index);
}

// Style set and colour go in as integers, so equal fonts give equal texts. The order of the four
// parts is the one LayoutSetFont reads, and the font name has to be free of semicolons.
QString LayoutFont(const TFont& Font) {
    return QStringLiteral("%1;%2;%3;%4")
        .arg(Font.Name())
        .arg(Font.Size())
        .arg(int(Font.Style()))
        .arg(int(Font.Color()));
}

// Needs all four parts of a LayoutFont text, since at() does not accept an index past the end. It
// changes the given font in place, so the caller passes the tree's own font object.
void LayoutSetFont(TFont& Font, const QString& Text) {
    const QStringList parts = Text.split(QLatin1Char(';'));
    Font.SetName(parts.at(0));
    Font.SetSize(parts.at(1).toInt());
    Font.SetStyle(vcl::TFontStyles(parts.at(2).toInt()));
    Font.SetColor(TColor(parts.at(3).toInt()));
}

// Sets are joined by '|', their entries by ',' and the four fields of an entry by ':'. With A and
// D for the integers of the two directions, the registry of LayoutChangeEverything reads
// "1:D:2:A|0:A:1:D,2:A:1:D". An empty registry gives an empty text.
QString LayoutSets(const TSubSortColumnsRegistry& Registry) {
    QStringList sets;
    for (const TSubSortColumns& set : Registry) {
        QStringList entries;
        for (const TSubSortColumn& e : set)
            entries << QStringLiteral("%1:%2:%3:%4")
                           .arg(e.ColumnIndex)
                           .arg(int(e.SortDirection))
                           .arg(e.MainColumn)
                           .arg(int(e.MainColumnSortDirection));
        sets << entries.join(QLatin1Char(','));
    }
    return sets.join(QLatin1Char('|'));
}

TSubSortColumnsRegistry LayoutParseSets(const QString& Text) {
    TSubSortColumnsRegistry registry;
    // Skipping empty parts turns an empty text into an empty registry. Otherwise split would give
    // one empty set, whose single entry has no second field to read.
    for (const QString& set : Text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        TSubSortColumns entries;
        for (const QString& entry : set.split(QLatin1Char(','))) {
            const QStringList f = entry.split(QLatin1Char(':'));
            // The fields follow the member order of TSubSortColumn as LayoutSets writes it:
            // column, its direction, main column, its direction.
            entries.append({f.at(0).toInt(), vt::TSortDirection(f.at(1).toInt()), f.at(2).toInt(),
                            vt::TSortDirection(f.at(3).toInt())});
        }
        registry.append(entries);
    }
    return registry;
}

// Getter and Setter are pasted behind "t.", so an entry can name a method call as well as a plain
// field or an assignment to it. Setter has to use the lambda's parameter name v and convert it
// itself. The cast to int lets numbers, flags, enumerations, option sets and colours share one
// decimal text.
#define LAYOUT_INT(Name, Getter, Setter)                                                                     \
    LayoutValue {                                                                                            \
        Name, [](TVirtualStringTree& t) { return QString::number(int(t.Getter)); },                          \
            [](TVirtualStringTree& t, const QString& v) { t.Setter; }                                        \
    }

// Built on the first call and then shared, so the three loops of the copy test run over the same
// entries in the same order. A new entry also needs a change in LayoutChangeEverything.
const std::vector<LayoutValue>& LayoutValues() {
    static const std::vector<LayoutValue> values = {
        {"column widths, positions and options",
         [](TVirtualStringTree& t) {
             // Three columns are assumed here and in the writer. Blanks separate the columns and
             // slashes the fields, so a column text with either character would be cut apart when
             // it is read back.
             QStringList columns;
             for (int i = 0; i < 3; ++i)
                 columns << QStringLiteral("%1/%2/%3/%4")
                                .arg(LayoutColumn(t, i)->Width())
                                .arg(LayoutColumn(t, i)->Position())
                                .arg(int(LayoutColumn(t, i)->Options()))
                                .arg(LayoutColumn(t, i)->Text());
             return columns.join(QLatin1Char(' '));
         },
         [](TVirtualStringTree& t, const QString& v) {
             const QStringList columns = v.split(QLatin1Char(' '));
             // All twelve settings go in between one BeginUpdate and its EndUpdate; the two calls
             // have to stay paired.
             t.Header()->Columns()->BeginUpdate();
             for (int i = 0; i < 3; ++i) {
                 const QStringList f = columns.at(i).split(QLatin1Char('/'));
                 LayoutColumn(t, i)->SetWidth(f.at(0).toInt());
                 // Positions are written in index order, and placing one column can shift those
                 // placed before. The comparison after all writes shows whether the final order is
                 // that of the source.
                 LayoutColumn(t, i)->SetPosition(f.at(1).toInt());
                 LayoutColumn(t, i)->SetOptions(vt::TVTColumnOptions(f.at(2).toInt()));
                 LayoutColumn(t, i)->SetText(f.at(3));
             }
             t.Header()->Columns()->EndUpdate();
         }},
        LAYOUT_INT("sort column", Header()->SortColumn(), Header()->SetSortColumn(v.toInt())),
        LAYOUT_INT("sort direction", Header()->SortDirection(),
                   Header()->SetSortDirection(vt::TSortDirection(v.toInt()))),
        {"saved sort sets",
         [](TVirtualStringTree& t) { return LayoutSets(t.Header()->Columns()->SubSortColumnsRegistry); },
         [](TVirtualStringTree& t, const QString& v) {
             // The assignment replaces the whole registry, so sets the target held before do not
             // mix with the copied ones.
             t.Header()->Columns()->SubSortColumnsRegistry = LayoutParseSets(v);
         }},
        LAYOUT_INT("last saved set", Header()->Columns()->LastSubSortColumnsIndex,
                   Header()->Columns()->LastSubSortColumnsIndex = v.toInt()),
        LAYOUT_INT("row height", DefaultNodeHeight(), SetDefaultNodeHeight(v.toInt())),
        LAYOUT_INT("header height", Header()->Height(), Header()->SetHeight(v.toInt())),
        LAYOUT_INT("indent", Indent(), SetIndent(v.toInt())),
        LAYOUT_INT("margin", Margin(), SetMargin(v.toInt())),
        LAYOUT_INT("text margin", TextMargin(), SetTextMargin(v.toInt())),
        LAYOUT_INT("colour", Color(), SetColor(TColor(v.toInt()))),
        LAYOUT_INT("border style", BorderStyle(), SetBorderStyle(vcl::TBorderStyle(v.toInt()))),
        LAYOUT_INT("background offset x", BackgroundOffsetX(), SetBackgroundOffsetX(v.toInt())),
        LAYOUT_INT("background offset y", BackgroundOffsetY(), SetBackgroundOffsetY(v.toInt())),
        {"fonts",
         [](TVirtualStringTree& t) {
             // The separator includes its blanks, so a font name with a blank, such as "DejaVu
             // Sans", stays in one piece.
             return LayoutFont(*t.Font()) + " / " + LayoutFont(*t.Header()->Font());
         },
         [](TVirtualStringTree& t, const QString& v) {
             const QStringList fonts = v.split(QStringLiteral(" / "));
             // The tree's font comes first and the header's second, as in the reader. Both are
             // changed through the objects the tree hands out, with no setter call on the tree
             // itself.
             LayoutSetFont(*t.Font(), fonts.at(0));
             LayoutSetFont(*t.Header()->Font(), fonts.at(1));
         }},
        LAYOUT_INT("auto options", AutoOptions(), SetAutoOptions(vt::TVTAutoOptions(v.toInt()))),
        LAYOUT_INT("misc options", MiscOptions(), SetMiscOptions(vt::TVTMiscOptions(v.toInt()))),
        LAYOUT_INT("paint options", PaintOptions(), SetPaintOptions(vt::TVTPaintOptions(v.toInt()))),
        LAYOUT_INT("selection options", SelectionOptions(),
                   SetSelectionOptions(vt::TVTSelectionOptions(v.toInt()))),
        LAYOUT_INT("header options", Header()->Options(),
                   Header()->SetOptions(vt::TVTHeaderOptions(v.toInt()))),
        LAYOUT_INT("incremental search", IncrementalSearch(),
                   SetIncrementalSearch(vt::TVTIncrementalSearch(v.toInt()))),
        LAYOUT_INT("hint mode", HintMode(), SetHintMode(vt::TVTHintMode(v.toInt()))),
        LAYOUT_INT("direct input", DirectInput, DirectInput = v.toInt()),
        LAYOUT_INT("fixed column", FixedColumn, FixedColumn = v.toInt()),
        LAYOUT_INT("show icons", ShowIcons, ShowIcons = v.toInt()),
        LAYOUT_INT("group column", ActiveGroupColumn, ActiveGroupColumn = v.toInt()),
        {"background file", [](TVirtualStringTree& t) { return t.BackgroundFilename; },
         [](TVirtualStringTree& t, const QString& v) { t.BackgroundFilename = v; }},
        {"default text", [](TVirtualStringTree& t) { return t.DefaultText(); },
         [](TVirtualStringTree& t, const QString& v) { t.SetDefaultText(v); }},
    };
    return values;
}

#undef LAYOUT_INT

// Every value away from what a new tree has.
void LayoutChangeEverything(TVirtualStringTree& t) {
    using namespace vt;
    t.Header()->Columns()->Items(0)->SetWidth(140);
    // One moved column is enough to make the order differ from that of a new tree.
    t.Header()->Columns()->Items(1)->SetPosition(0);
    // Masks out two flags and keeps the column's other options, so the copy is tested with a mixed
    // set and not with an empty one.
    t.Header()->Columns()->Items(2)->SetOptions(
        t.Header()->Columns()->Items(2)->Options() &
        ~TVTColumnOptions(TVTColumnOption::coVisible | TVTColumnOption::coEnabled));
    t.Header()->Columns()->Items(2)->SetText(QStringLiteral("Datum"));
    t.Header()->SetSortColumn(2);
    t.Header()->SetSortDirection(TSortDirection::sdDescending);
    // One set with a single entry and one with two, so that both the '|' between sets and the ','
    // between entries are exercised.
    t.Header()->Columns()->SubSortColumnsRegistry = {
        {{1, TSortDirection::sdDescending, 2, TSortDirection::sdAscending}},
        {{0, TSortDirection::sdAscending, 1, TSortDirection::sdDescending},
         {2, TSortDirection::sdAscending, 1, TSortDirection::sdDescending}}};
    // Index 1 is the second of the two sets just stored, so the index stays within the registry.
    t.Header()->Columns()->LastSubSortColumnsIndex = 1;
    t.SetDefaultNodeHeight(23);
    t.Header()->SetHeight(26);
    t.SetIndent(11);
    t.SetMargin(2);
    t.SetTextMargin(6);
    // The low byte of a TColor is red: this is red 255, green 255, blue 240.
    t.SetColor(TColor(0x00F0FFFF));
    t.SetBorderStyle(vcl::TBorderStyle::bsSingle);
    t.SetBackgroundOffsetX(7);
    // A negative offset, so the sign has to survive the way through text too.
    t.SetBackgroundOffsetY(-3);
    // Between them the two fonts change each of the four parts LayoutFont writes: name, size and
    // style here, size and colour in the header.
    t.Font()->SetName(QStringLiteral("DejaVu Sans"));
    t.Font()->SetSize(10);
    t.Font()->SetStyle(vcl::TFontStyle::fsBold);
    t.Header()->Font()->SetSize(12);
    t.Header()->Font()->SetColor(TColor(0x000000FF));
    // The option setters from here on take a complete set and replace the defaults; nothing is
    // added to the options a new tree has.
    t.SetAutoOptions(TVTAutoOption::toAutoScroll);
    t.SetMiscOptions(TVTMiscOption::toEditable | TVTMiscOption::toCheckSupport |
                     TVTMiscOption::toGridExtensions);
    t.SetPaintOptions(TVTPaintOption::toShowBackground | TVTPaintOption::toShowHorzGridLines);
    t.SetSelectionOptions(TVTSelectionOption::toMultiSelect | TVTSelectionOption::toExtendedFocus);
    t.Header()->SetOptions(TVTHeaderOption::hoVisible | TVTHeaderOption::hoShowSortGlyphs);
    t.SetIncrementalSearch(TVTIncrementalSearch::isVisibleOnly);
    t.SetHintMode(TVTHintMode::hmHint);
    t.DirectInput = true;
    t.FixedColumn = true;
    t.ShowIcons = true;
    t.ActiveGroupColumn = 1;
    t.BackgroundFilename = QStringLiteral("/data/Hintergrund.png");
    t.SetDefaultText(QStringLiteral("1"));
}

} // namespace

TEST(VirtualTreeLayout, EveryLayoutValueCopiedToAFreshTreeReadsTheSame) {
    TNamedTree source;
    TNamedTree fresh;
    // Two new trees have to agree first. Otherwise a difference found later could come from
    // construction and not from LayoutChangeEverything. The assertion ends the test at the first
    // mismatch.
    for (const LayoutValue& value : LayoutValues())
        ASSERT_EQ(value.Read(*source.Tree), value.Read(*fresh.Tree)) << value.Name << " differs before";
    LayoutChangeEverything(*source.Tree);
    for (const LayoutValue& value : LayoutValues()) {
        // Guards the final comparison: a value left at its default would come out equal there even
        // if Write did nothing. Since the entries are written one after another, it also fails if
        // an earlier Write has already set this value.
        EXPECT_NE(value.Read(*source.Tree), value.Read(*fresh.Tree)) << value.Name << " was not changed";
        value.Write(*fresh.Tree, value.Read(*source.Tree));
    }
    // A loop of its own after all writes, so that a Write which disturbs a value copied earlier is
    // noticed.
    for (const LayoutValue& value : LayoutValues())
        EXPECT_EQ(value.Read(*fresh.Tree), value.Read(*source.Tree)) << value.Name;
}

// Three columns of 100 pixels in a tree 200 wide, each column's cells in a colour of its own, the
// header shown: scrolled fully to the right, the viewport shows the second half of column 1 and all
// of column 2.
class VirtualTreeFixedColumnTest : public ::testing::Test {
protected:
    void SetUp() override {
        TVirtualStringTree& t = *tree.Tree;
        // Hidden scroll bars take no room from the viewport but keep their range and value, which
        // the tests read and set.
        t.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        t.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The header pushes the rows down inside the tree, which is why Rows starts from the
        // viewport's corner.
        t.Header()->SetOptions(t.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        // Extended focus lets columns other than the main one take the focus; the click test
        // starts with column 2 focused.
        t.SetSelectionOptions(vt::TVTSelectionOption::toExtendedFocus);
        tree.Add(nullptr, QStringLiteral("a"));
        tree.Add(nullptr, QStringLiteral("b"));
        t.OnBeforeCellPaint = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                                 vt::TVTCellPaintMode, const QRect& CellRect, QRect&) {
            // Red, blue and green for columns 0, 1 and 2, red being the low byte. The column
            // number is the index, so a fourth column would need a fourth colour.
            static const TColor colors[] = {TColor(0x000000FF), TColor(0x00FF0000), TColor(0x0000FF00)};
            Canvas.Brush()->SetColor(colors[Column]);
            Canvas.FillRect(CellRect);
        };
        tree.Settle();
    }
    // Flips the one flag and keeps the first column's other options. The scroll position is not
    // touched here, so a test can fix or free the column while the tree is scrolled.
    void Fix(bool Fixed) {
        TVirtualTreeColumn* first = tree.Tree->Header()->Columns()->Items(0);
        vt::TVTColumnOptions options = first->Options();
        options.setFlag(vt::TVTColumnOption::coFixed, Fixed);
        first->SetOptions(options);
        tree.Settle();
    }
    void ScrollRight() {
        tree.Tree->horizontalScrollBar()->setValue(tree.Tree->horizontalScrollBar()->maximum());
        tree.Settle();
    }
    // A point of the rows in the tree's own coordinates, and the colour the tree shows there.
    QPoint Rows(int X, int Y) const { return tree.Tree->viewport()->geometry().topLeft() + QPoint(X, Y); }
    // Grabs the tree and not just its viewport, so the header and the strip of the fixed column
    // are in the picture at their real places. Each call paints anew and so shows the state at
    // that moment.
    QColor Shown(int X, int Y) const { return tree.Tree->grab().toImage().pixelColor(Rows(X, Y)); }

    // 300 pixels of columns in a width of 200 leave a scroll range of 0 to 100.
    TNamedTree tree{3, QSize(200, 120)};
};

TEST_F(VirtualTreeFixedColumnTest, TheFixedColumnStaysAtTheLeftEdgeWhileTheOthersScroll) {
    const QColor red(255, 0, 0);
    const QColor blue(0, 0, 255);
    const QColor green(0, 255, 0);
    ScrollRight();
    ASSERT_EQ(tree.Tree->horizontalScrollBar()->value(), 100);
    // Viewport x 50 plus the scroll value 100 is x 150 of the columns, inside column 1.
    EXPECT_EQ(Shown(50, 5), blue); // a plain column scrolls away

    Fix(true);
    EXPECT_EQ(Shown(0, 5), red);
    EXPECT_EQ(Shown(50, 25), red);
    // The other columns keep their scrolled place under the fixed one: 150 + 100 = 250 lies in
    // column 2.
    EXPECT_EQ(Shown(150, 5), green);
    tree.Tree->horizontalScrollBar()->setValue(40);
    tree.Settle();
    EXPECT_EQ(Shown(50, 5), red);
    // Scrolled by 40, x 150 shows x 190 of the columns, which is still column 1.
    EXPECT_EQ(Shown(150, 5), blue);

    // Back at the start the column is where it always was; unfixed it scrolls like the others.
    tree.Tree->horizontalScrollBar()->setValue(0);
    tree.Settle();
    EXPECT_EQ(Shown(50, 5), red);
    ScrollRight();
    // Freed while scrolled, so the strip has to vanish at once and uncover column 1 without
    // another scroll.
    Fix(false);
    EXPECT_EQ(Shown(50, 5), blue);
}

TEST_F(VirtualTreeFixedColumnTest, AClickOnTheScrolledFixedColumnFocusesItsCellInTheTree) {
    TVirtualStringTree& t = *tree.Tree;
    // Focus starts on the other row and another column, so the click has to change both for the
    // checks below to pass.
    t.SetFocusedNode(tree.Node(QStringLiteral("a")));
    t.SetFocusedColumn(2);
    Fix(true);
    ScrollRight();
    QObject* clicked = nullptr;
    t.OnClick = [&](QObject* Sender) { clicked = Sender; };

    // Looks up the widget that lies over row b of column 0. It has to be one other than the
    // viewport, because the viewport shows column 1 at this place.
    QWidget* strip = t.childAt(Rows(50, 25));
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(strip, t.viewport());
    // The point is in the tree's coordinates, while mouseClick wants those of the widget it is
    // given.
    QTest::mouseClick(strip, Qt::LeftButton, {}, strip->mapFrom(&t, Rows(50, 25)));
    EXPECT_EQ(tree.Name(t.FocusedNode()), QStringLiteral("b"));
    EXPECT_EQ(t.FocusedColumn(), 0);
    // The handler has to see the tree as sender, not the strip that took the mouse event.
    EXPECT_EQ(clicked, &t);
    EXPECT_EQ(t.horizontalScrollBar()->value(), 100); // the click scrolls nothing

    // The editor would lie under the strip: editing the column scrolls it back first.
    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toEditable);
    // Asserted, because without a running edit the lookup of the editor below would mean nothing.
    ASSERT_TRUE(t.EditNode(t.FocusedNode(), 0));
    tree.Settle();
    EXPECT_EQ(t.horizontalScrollBar()->value(), 0);
    // The same point that gave the strip before now gives the editor.
    EXPECT_EQ(t.childAt(Rows(50, 25)), t.Editor());
}
