/*
 * Checks the text side of the tree helpers: exporting rows as separated text, naming, finding and
 * adding columns, incremental search, alternating row colours and the setup of a newly created
 * tree. Most tests fill a two-column tree through addRows() and compare complete strings, so
 * separators and line breaks count as much as the cell texts. The last test builds its own tree
 * with CreateTv and does not use the fixture's.
 */
#include "NamedTree.h"
#include "TVJobs.h"
#include "core/PopupMenu.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Columns A and B (name and second number) and rows (1, 2), (3, 4), ... as a table of texts.
class TVJobsTextTest : public ::testing::Test {
protected:
    TVJobsTextTest() : tree(2) {
        tv = tree.Tree.get();
        tv->Header()->Columns()->Items(0)->SetText(QStringLiteral("A"));
        tv->Header()->Columns()->Items(1)->SetText(QStringLiteral("B"));
        tv->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect);
    }
    // Row i is named 2i+1 and shows 2i+2 in column B, so the third row is (5, 6). Tests look rows
    // up by these odd names.
    void addRows(int Count) {
        for (int i = 0; i < Count; ++i)
            tree.Add(nullptr, QString::number(2 * i + 1), {0, 2 * i + 2, 0});
    }
    QString rowsAsText(const QString& Spec) {
        // The old content must be gone afterwards; if the export appended to it, the exact
        // comparisons would fail.
        QString text = QStringLiteral("old");
        TvRowsAsText(tv, Spec, text);
        return text;
    }

    TNamedTree tree;
    TVirtualStringTree* tv;
};

TEST_F(TVJobsTextTest, RowsAsTextEndEveryCellWithTheSeparator) {
    addRows(2);
    // Rows are divided by a line break, and the last one has none after it.
    EXPECT_EQ(rowsAsText(QStringLiteral("TAB")), "A\tB\t\r\n1\t2\t\r\n3\t4\t");
    // With CR in the specification each cell ends in a tab and a line break. The break between
    // rows comes on top, which leaves an empty line between them. The specification is read in any
    // case.
    EXPECT_EQ(rowsAsText(QStringLiteral("tab,CR")), "A\t\r\nB\t\r\n\r\n1\t\r\n2\t\r\n\r\n3\t\r\n4\t\r\n");
    EXPECT_EQ(rowsAsText(QStringLiteral(";")), "A;B;\r\n1;2;\r\n3;4;");

    tv->OnGetText = nullptr;
    EXPECT_EQ(rowsAsText(QStringLiteral(";")), "A;B;\r\n???;???;\r\n???;???;");
}

TEST_F(TVJobsTextTest, RowsAsTextTakeOnlyTheSelectedRowsOnceTwoAreSelected) {
    addRows(5);
    tv->SetSelected(tree.Node(QStringLiteral("3")), true);
    // Five breaks divide six lines, the captions and all five rows.
    EXPECT_EQ(rowsAsText(QStringLiteral(";")).count(QLatin1String("\r\n")), 5)
        << "one selected row is no choice";
    tv->SetSelected(tree.Node(QStringLiteral("7")), true);
    EXPECT_EQ(rowsAsText(QStringLiteral(";")), "A;B;\r\n3;4;\r\n7;8;");
    // The text begins with its own line break, so it can be appended to another text; with nothing
    // selected it is empty.
    EXPECT_EQ(SelectedRowsText(tv), "\r\n2 Zeilen markiert");
    tv->SetSelected(tree.Node(QStringLiteral("9")), true);
    EXPECT_EQ(SelectedRowsText(tv), "\r\n3 Zeilen markiert");
    tv->ClearSelection();
    EXPECT_EQ(SelectedRowsText(tv), "");
}

TEST_F(TVJobsTextTest, CellsHoldingAOneCharacterSeparatorAreQuoted) {
    // Quotes inside a quoted cell are doubled, and a line break also forces quoting. Only the
    // separator in use counts: a;b stays bare with TAB. With TAB,CR the separator is longer than
    // one character, and even a cell holding a tab stays unquoted.
    const struct {
        const char* Name;
        const char* Spec;
        const char* Row;
    } cases[] = {
        {"a;b", ";", "\"a;b\";2;"},
        {"say \"hi\"", ";", "\"say \"\"hi\"\"\";2;"},
        {"two\r\nlines", ";", "\"two\r\nlines\";2;"},
        {"plain", ";", "plain;2;"},
        {"a\tb", "TAB", "\"a\tb\"\t2\t"},
        {"a;b", "TAB", "a;b\t2\t"},
        {"a\tb", "TAB,CR", "a\tb\t\r\n2\t\r\n"},
    };
    // One row serves all cases; the loop only changes its name.
    tree.Add(nullptr, QString(), {0, 2, 0});
    for (const auto& c : cases) {
        tree.Row(tv->GetFirst())->Name = QString::fromUtf8(c.Name);
        const QString text = rowsAsText(QLatin1String(c.Spec));
        // Compares the end only, because the captions come first and the single row is last.
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(c.Row)))
            << c.Name << " / " << c.Spec << ": " << text.toStdString();
    }
}

TEST_F(TVJobsTextTest, ColumnCaptionsAndColumnsByCaption) {
    tv->Header()->Columns()->Items(0)->SetText(QStringLiteral("B2"));
    tv->Header()->Columns()->Items(1)->SetText(QStringLiteral("X"));
    // Numbering starts at 2, as C2 below shows, and goes up until the caption is free. The result
    // keeps the case of the text passed in, hence b3.
    EXPECT_EQ(NewTvColumnCaption(tv, QStringLiteral("B")), "B3") << "B2 is taken";
    EXPECT_EQ(NewTvColumnCaption(tv, QStringLiteral("b")), "b3") << "captions compare in any case";
    EXPECT_EQ(NewTvColumnCaption(tv, QStringLiteral("C")), "C2");
    EXPECT_EQ(TvColumnOfCaption(tv, QStringLiteral("x")), tv->Header()->Columns()->Items(1));
    EXPECT_EQ(TvColumnOfCaption(tv, QStringLiteral("Y")), nullptr);

    TVirtualTreeColumn* added =
        AddTvColumn(tv, QStringLiteral("Betrag"), 80, vcl::TAlignment::taRightJustify, 12.5);
    EXPECT_EQ(added->Text(), "Betrag");
    // The caption is used as the hint too.
    EXPECT_EQ(added->Hint(), "Betrag");
    EXPECT_EQ(added->Width(), 80);
    EXPECT_EQ(added->Alignment(), vcl::TAlignment::taRightJustify);
    EXPECT_EQ(added->WidthPercent, 12.5);
}

TEST_F(TVJobsTextTest, IncrementalSearchMatchesOnlyTextsThatStartWithTheWholeSearch) {
    PVirtualNode m = tree.Add(nullptr, QStringLiteral("M"));
    PVirtualNode meier = tree.Add(nullptr, QStringLiteral("Meier"));
    PVirtualNode child = tree.Add(meier, QStringLiteral("Meier junior"));
    PVirtualNode empty = tree.Add(nullptr, QString());
    const struct {
        PVirtualNode Node;
        const char* Search;
        bool Match;
    } cases[] = {{meier, "mei", true},  {meier, "Meier", true}, {m, "Meier", false},
                 {meier, "Mai", false}, {empty, "M", false},    {child, "Meier", true}};
    for (const auto& c : cases) {
        // 99 is neither a match nor an expected answer, so a call that left the result alone could
        // not count as a match.
        int result = 99;
        // 0 means a match. The search must fit completely into the start of the text: "mei"
        // matches Meier, but M does not match "Meier" although their first letters agree.
        TvIncrementalSearchCompare(tv, c.Node, QLatin1String(c.Search), result);
        EXPECT_EQ(result == 0, c.Match) << tree.Name(c.Node).toStdString() << " / " << c.Search;
    }
    // The same child matched "Meier" in the loop above; only the search mode has changed.
    tv->SetIncrementalSearch(vt::TVTIncrementalSearch::isVisibleOnly);
    int result = 99;
    TvIncrementalSearchCompare(tv, child, QStringLiteral("Meier"), result);
    EXPECT_EQ(result, -1) << "below the top level";
}

TEST_F(TVJobsTextTest, RowsAlternateByAbsoluteIndexWhileDefaultTextStartsWithOne) {
    addRows(4);
    TVGlobalEventHandler().SetDefaultEvents(tv, nullptr, nullptr, false, true, false, false, false, false,
                                            false, true, false, false, false, false, false, nullptr);
    // Hides index 1 and leaves indexes 0, 2 and 3 in view. Even indexes get #ebfcfb and odd ones
    // #fffff0, so the first two visible rows share a colour.
    tv->SetIsVisible(tree.Node(QStringLiteral("3")), false);
    const auto rowColors = [&] {
        tree.Settle();
        const QImage image = tv->viewport()->grab().toImage();
        QStringList colors;
        // Samples the middle of each 20 pixel row, near the right end of column B and away from
        // its text.
        for (int row = 0; row < 3; ++row)
            colors << image.pixelColor(190, row * 20 + 10).name();
        return colors.join(QLatin1Char(' '));
    };
    tv->SetDefaultText(QStringLiteral("1"));
    // Row 2 of the view is the node of index 2: the hidden node counts.
    EXPECT_EQ(rowColors(), "#ebfcfb #ebfcfb #fffff0");
    tv->SetDefaultText(QStringLiteral("0"));
    EXPECT_EQ(rowColors(), "#ffffff #ffffff #ffffff");
}

TEST_F(TVJobsTextTest, NewTreesCarryTheStandardOptions) {
    QWidget owner;
    TPopupMenu menu;
    TVirtualStringTree* created = CreateTv(&owner, QStringLiteral("tvListe"), nullptr, &menu);
    EXPECT_EQ(created->parentWidget(), &owner);
    EXPECT_EQ(created->objectName(), "tvListe");
    using namespace vt;
    // Compared for equality, so an additional option fails the test just as a lost one does.
    EXPECT_EQ(created->MiscOptions(), TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport |
                                          TVTMiscOption::toEditable | TVTMiscOption::toFullRepaintOnResize |
                                          TVTMiscOption::toGridExtensions | TVTMiscOption::toInitOnSave |
                                          TVTMiscOption::toWheelPanning);
    EXPECT_EQ(created->PaintOptions(),
              TVTPaintOption::toShowBackground | TVTPaintOption::toShowButtons |
                  TVTPaintOption::toShowDropmark | TVTPaintOption::toShowHorzGridLines |
                  TVTPaintOption::toShowTreeLines | TVTPaintOption::toShowVertGridLines |
                  TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
    EXPECT_EQ(created->SelectionOptions(),
              TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                  TVTSelectionOption::toRightClickSelect | TVTSelectionOption::toSiblingSelectConstraint);
    EXPECT_EQ(created->Header()->Options(), TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDrag |
                                                TVTHeaderOption::hoOwnerDraw | TVTHeaderOption::hoShowHint |
                                                TVTHeaderOption::hoShowSortGlyphs |
                                                TVTHeaderOption::hoVisible);
    EXPECT_EQ(created->HintMode(), TVTHintMode::hmHint);
    // Both handlers are needed for Shift+click on the sort column to flip it.
    EXPECT_TRUE(created->OnAdvancedHeaderDraw && created->OnHeaderDrawQueryElements);

    int shown = 0;
    // Counts only calls for this very menu and stands in for showing it, which would need a user
    // to close it.
    SetPopupMenuPresenter([&](TPopupMenu& Menu, QPoint) { shown += &Menu == &menu; });
    emit created->customContextMenuRequested(QPoint(5, 5));
    // The presenter refers to local variables, so it has to be removed before the test ends.
    SetPopupMenuPresenter(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu.PopupComponent(), created);
    QObject* component = nullptr;
    // The answer is false because no edit is running, but the tree the menu was opened on is still
    // handed back.
    EXPECT_FALSE(IsPopupTvEditing(&menu, component));
    EXPECT_EQ(component, created);
}

} // namespace
