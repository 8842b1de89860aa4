// The kind and style objects of help pages: defaults, setter rules, fixed words and storing.
#include "HelpFileClass.h"
#include "HelpFixtures.h"
#include "TestHelpers.h"

#include "stream/TypeInfo.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::AddHelpNode;

namespace {

// Pins the values a text has before anything is set. Other tests lean on them, such as the font
// size 2 that must not count as a change when set again.
TEST(HelpObj, NewTextObjectHasTheDefaultStyles) {
    THelpTextObj text;
    EXPECT_EQ(text.HelpObjType(), HelpObjTypeText);
    EXPECT_EQ(text.ID().size(), 32);
    EXPECT_EQ(text.HelpFont()->Name(), AnsiString("Verdana"));
    EXPECT_EQ(text.HelpFont()->Size(), 2);
    EXPECT_EQ(text.HelpFont()->Color(), 0);
    EXPECT_FALSE(text.HelpFont()->Bold() || text.HelpFont()->Italic() || text.HelpFont()->UnderStrike() ||
                 text.HelpFont()->StrikeOut());
    EXPECT_FALSE(text.HelpParagraph()->Active());
    EXPECT_EQ(text.HelpParagraph()->ParagraphAlign(), ParagraphAlignNone);
    EXPECT_EQ(text.HelpBrs()->BrsBefore() + text.HelpBrs()->BrsAfter(), 0);
    EXPECT_EQ(text.HelpLink()->LinkType(), LinkTypeNone);
    // IDs are made per object, so two new texts must differ even though all their styles are
    // equal.
    EXPECT_NE(THelpTextObj().ID(), text.ID());
}

TEST(HelpObj, OpacityIsClampedToPercent) {
    THelpDivObj div;
    EXPECT_EQ(div.Opacitiy(), 100);
    // The first pair names the element type and the bare braces after it take it over. Values
    // outside 0 to 100 move to the nearer end: 150 reads as 100 and -5 as 0, while 45 stays.
    for (const auto& [set, read] : {std::pair{150, 100}, {-5, 0}, {45, 45}}) {
        div.SetOpacitiy(set);
        EXPECT_EQ(div.Opacitiy(), read) << set;
    }
}

// The count and the column list are two views of one value, so both are read after each step. The
// table grows from 1 to 4, shrinks to 2, and then 0 and -3 both end at one column, the least a
// table has.
TEST(HelpObj, ColumnCountKeepsTheColumnsInStep) {
    THelpTableObj table;
    EXPECT_EQ(table.ColumnCount(), 1);
    EXPECT_EQ(table.Border(), 1);
    EXPECT_EQ(table.TableColumns()->Count(), 1);
    for (const auto& [set, read] : {std::pair{4, 4}, {2, 2}, {0, 1}, {-3, 1}}) {
        table.SetColumnCount(set);
        EXPECT_EQ(table.ColumnCount(), read) << set;
        EXPECT_EQ(table.TableColumns()->Count(), read) << set;
    }
    table.SetColumnCount(4);
    // Compares the address and not the content: a list that was rebuilt on shrinking would leave
    // callers with a dangling column.
    TTableColumn* second = table.TableColumns()->Items(1);
    table.SetColumnCount(2);
    EXPECT_EQ(table.TableColumns()->Items(1), second) << "the last columns go, the first stay";
}

// The bound itself is accepted and one more throws. Count and columns both still read 3
// afterwards, so the refusal has to come before either is touched.
TEST(HelpObj, AColumnCountBeyondTheBoundIsRefusedAndFailsTheLoad) {
    THelpTableObj table;
    table.SetColumnCount(HelpTableMaxColumns);
    EXPECT_EQ(table.TableColumns()->Count(), HelpTableMaxColumns);
    table.SetColumnCount(3);
    EXPECT_THROW(table.SetColumnCount(HelpTableMaxColumns + 1), EPropertyError);
    EXPECT_EQ(table.ColumnCount(), 3);
    EXPECT_EQ(table.TableColumns()->Count(), 3);

    // The stored count follows the columns' block: 3, then Border 1 and Width 0.
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(table.SaveToStream(stream));
    QByteArray bytes = stream.data();
    // Three 32-bit numbers, low byte first: 3, 1 and 0. The length 12 is given because the text
    // would otherwise end at its first zero byte.
    const QByteArray count("\x03\0\0\0\x01\0\0\0\0\0\0\0", 12);
    const qsizetype at = bytes.indexOf(count);
    ASSERT_GE(at, 0);
    // The pattern must occur exactly once; with a second match the damage could land in another
    // field and the test would prove nothing.
    ASSERT_EQ(bytes.indexOf(count, at + 1), -1);
    // Becomes 2147483647, the largest signed 32-bit number. Four bytes replace four, so the rest
    // of the stream keeps its place and only the value can make the load fail.
    bytes.replace(at, 4, QByteArray("\xff\xff\xff\x7f", 4));
    THelpTableObj read;
    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    EXPECT_FALSE(read.LoadFromStream(damaged));
    // The columns come before the count in the stream, so up to three may already be there; the
    // damaged count must not create more.
    EXPECT_LE(read.TableColumns()->Count(), 3);
}

TEST(HelpObj, LineBreaksBeyondTheBoundAreRefusedAndFailTheLoad) {
    THelpBrs brs;
    // The bound itself is allowed. The 7 and 9 set next are unequal, which makes the two fields
    // easy to find and tell apart in the stream.
    brs.SetBrsBefore(HelpMaxBrs);
    brs.SetBrsBefore(7);
    brs.SetBrsAfter(9);
    EXPECT_THROW(brs.SetBrsAfter(HelpMaxBrs + 1), EPropertyError);
    EXPECT_EQ(brs.BrsAfter(), 9);

    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(brs.SaveToStream(stream));
    // Offset 0 damages the breaks before and offset 4 the breaks after. Each round copies the
    // intact bytes again, so only one field is wrong at a time.
    for (const qsizetype field : {0, 4}) {
        QByteArray bytes = stream.data();
        const qsizetype at = bytes.indexOf(QByteArray("\x07\0\0\0\x09\0\0\0", 8));
        ASSERT_GE(at, 0);
        bytes.replace(at + field, 4, QByteArray("\xff\xff\xff\x7f", 4));
        THelpBrs read;
        QBuffer damaged(&bytes);
        damaged.open(QIODevice::ReadOnly);
        EXPECT_FALSE(read.LoadFromStream(damaged)) << field;
        // A failed load may leave the object partly read, but neither value may pass the bound.
        EXPECT_LE(read.BrsBefore(), HelpMaxBrs);
        EXPECT_LE(read.BrsAfter(), HelpMaxBrs);
    }
}

TEST(HelpObj, ChangesReachTheHelpFileOnlyWhenAValueDiffers) {
    THelpFileClass file;
    THelpSite* site = file.HelpSites()->Add();
    auto* text = AddHelpNode(site->HelpObjects(), HelpObjTypeText)->As<THelpTextObj>();
    auto* table = AddHelpNode(site->HelpObjects(), HelpObjTypeTable)->As<THelpTableObj>();
    int changes = 0;
    // Set only after both nodes exist, so adding them is not counted.
    file.OnChange = [&changes](QObject*) { ++changes; };

    // These three calls set the values a new object already has: size 2, one column, width 0. None
    // of them may mark the file as changed.
    text->HelpFont()->SetSize(2);
    table->SetColumnCount(1);
    table->TableColumns()->Items(0)->SetWidth(0);
    EXPECT_EQ(changes, 0);

    // Each real change passes from the font, column or breaks up to the file and arrives exactly
    // once, so the counter goes up by one per setter.
    text->HelpFont()->SetSize(4);
    EXPECT_EQ(changes, 1);
    table->TableColumns()->Items(0)->SetWidth(30);
    EXPECT_EQ(changes, 2);
    table->HelpBrs()->SetBrsAfter(1);
    EXPECT_EQ(changes, 3);
}

TEST(HelpObj, ActiveStylesOfBodyAndSection) {
    THelpBody body;
    // A style ID only refers to a style and does not count as an own property; the padding does.
    body.SetBodyStyleID(AnsiString("x"));
    EXPECT_FALSE(body.AnyStylePropertyActive());
    body.SetPaddingBottom(1);
    EXPECT_TRUE(body.AnyStylePropertyActive());

    THelpSection section;
    section.SetWidth(3);
    EXPECT_FALSE(section.AnyStylePropertyActive());
    // A second section keeps the picture apart from the width above, which alone does not make the
    // style active.
    THelpSection withPicture;
    withPicture.SetFileName(AnsiString("bild.png"));
    EXPECT_TRUE(withPicture.AnyStylePropertyActive());
}

TEST(HelpObj, CopyStyleTakesTheLookButNotTheNames) {
    THelpDivObj source;
    source.SetName(AnsiString("Quelle"));
    source.SetStyleID(AnsiString("S"));
    source.SetFileName(AnsiString("a.png"));
    source.SetOpacitiy(20);
    source.SetBorder(2);
    source.SetBorderColor(255);
    source.SetPositionAbsolute(true);
    THelpDivObj target;
    int changes = 0;
    target.OnChange = [&changes](QObject*) { ++changes; };
    // The target keeps its own name, style ID and ID and takes over the rest. OnChange stays
    // silent, so a caller that needs the change noted must see to it.
    target.CopyStyle(&source);
    // The null copy comes after the real one on purpose: if it reset the target, the values
    // checked below would be lost.
    target.CopyStyle(nullptr);
    EXPECT_EQ(target.FileName(), AnsiString("a.png"));
    EXPECT_EQ(target.Opacitiy(), 20);
    EXPECT_EQ(target.BorderColor(), 255);
    EXPECT_TRUE(target.PositionAbsolute());
    EXPECT_TRUE(target.Name().isEmpty());
    EXPECT_TRUE(target.StyleID().isEmpty());
    EXPECT_NE(target.ID(), source.ID());
    EXPECT_EQ(changes, 0);
}

TEST(HelpObj, FixedWordsAndWordLists) {
    // The leading semicolon makes the first word empty, the choice without an alignment. The
    // paragraph list has no such gap, as its first word is "keine".
    EXPECT_EQ(TTableColumn::ColumnAlignStrings(), ";center;right;left");
    EXPECT_EQ(TTableColumn::ColumnVAlignStrings(), ";middle;top;bottom");
    EXPECT_EQ(THelpTableObj::TableAlignStrings(), ";left;center;right");
    EXPECT_EQ(THelpParagraph::ParagraphAlignStrings(), "keine;zentriert;rechtsbündig;linksbündig;Blocksatz");

    // Numbers outside an enumeration get a fallback instead of failing, and it differs by
    // function: "unbekannt!" for the caption, an empty word for the table alignment, "repeat" for
    // the background.
    EXPECT_EQ(ParagraphAlignToCaption(TParagraphAlign(9)), "unbekannt!");
    EXPECT_EQ(TableAlignToHTML(TTableAlign(9)), "");
    EXPECT_EQ(BackgroundRepeatToCSS(BackgroundRepeatY), "repeat-y");
    EXPECT_EQ(BackgroundRepeatToCSS(TBackgroundRepeat(-1)), "repeat");
    EXPECT_EQ(BackgroundPositionToCSS(TBackgroundPosition(5)), "left");
    EXPECT_EQ(HelpObjTypeToCaption(HelpObjTypeUL), "Aufzählung <UL>");
    EXPECT_EQ(HelpObjTypeToCaption(THelpObjType(8)), "Unknown HelpObjType");
    // The enumeration says center, but the HTML word for vertical centring is "middle".
    EXPECT_EQ(HTMLDefaultVAlignToHTML(HTMLDefaultVAlignCenter), "middle");
}

// Stores a table with a text inside and reads it into a second file. The widths 10, 20 and 30
// differ so that lost or swapped columns show.
TEST(HelpObj, KindObjectsKeepTheirIDsAndColumnsThroughTheStream) {
    THelpFileClass file;
    THelpSite* site = file.HelpSites()->Add();
    THelpObject* tableNode = AddHelpNode(site->HelpObjects(), HelpObjTypeTable);
    auto* table = tableNode->As<THelpTableObj>();
    table->SetColumnCount(3);
    for (int i = 0; i < 3; ++i)
        table->TableColumns()->Items(i)->SetWidth(10 * (i + 1));
    // Both are working values of a run and are not stored, so after loading they read 0 and not 2
    // and 5.
    table->RunColumn = 2;
    table->RunRow = 5;
    auto* text = AddHelpNode(tableNode->HelpObjects(), HelpObjTypeText)->As<THelpTextObj>();
    text->HelpLink()->SetLinkType(LinkTypeExternal);
    const AnsiString stored = file.SaveToString();

    THelpFileClass read;
    ASSERT_TRUE(read.LoadFromString(stored));
    // The node belongs to the file just read, so it and the objects taken from it are valid only
    // while that file lives.
    const THelpObject* readNode = read.HelpSites()->Items(0)->HelpObjects()->Items(0);
    const auto* readTable = readNode->As<THelpTableObj>();
    ASSERT_NE(readTable, nullptr);
    EXPECT_EQ(readTable->ID(), table->ID());
    EXPECT_EQ(readTable->ColumnCount(), 3);
    ASSERT_EQ(readTable->TableColumns()->Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readTable->TableColumns()->Items(i)->Width(), 10 * (i + 1));
    EXPECT_EQ(readTable->RunColumn, 0);
    EXPECT_EQ(readTable->RunRow, 0);
    const auto* readText = readNode->HelpObjects()->Items(0)->As<THelpTextObj>();
    ASSERT_NE(readText, nullptr);
    EXPECT_EQ(readText->ID(), text->ID());
    EXPECT_EQ(readText->HelpLink()->LinkType(), LinkTypeExternal);
}

// The service and the viewer link the model and the writer without a display.
TEST(HelpObj, TheLibraryNeedsNoDisplay) {
    test::ExpectNoQtGuiLoaded();
}

} // namespace
