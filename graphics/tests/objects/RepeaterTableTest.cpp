// Repeater tables: the column's stored block, and the child objects the object list generates,
// finds, detaches and deletes.
#include "objects/GraficObjs.h"

#include "StoredBytes.h"

#include <gtest/gtest.h>

namespace {

using korvanta::AnsiString;
using korvanta::TGraficObj;
using korvanta::TGraficObjs;
using korvanta::TGraficObjTyp;
using korvanta::vcl::TAlignment;

// Builds the stored form of a string: a four-byte length, then the raw bytes. An empty text
// therefore still takes four zero bytes, as the two empty IDs in the column block show.
QByteArray RepeaterTableAnsi(const QByteArray& Text) {
    return korvanta::test::Int32LE(quint32(Text.size())) + Text;
}

// Four objects, the repeater at index 4 with its box at y 500, one object behind it.
class RepeaterTableList : public ::testing::Test {
protected:
    // The order of the AddObject calls fixes the indexes the tests rely on: rectangles at 0 to 3,
    // the repeater at 4, `later` at 5. Every test thus starts from six objects, and generated ones
    // are expected from index 5 on, pushing `later` back.
    void SetUp() override {
        for (int i = 0; i < 4; ++i)
            objs.AddObject(TGraficObjTyp::goRectangle, false);
        repeater = objs.AddObject(TGraficObjTyp::goRepeater, false);
        // The top edge at 500 leaves room above the repeater, where caption cells 40 high are
        // expected from 460.
        repeater->Container()->SetY1(500);
        repeater->Container()->SetY2(600);
        later = objs.AddObject(TGraficObjTyp::goRectangle, false);
        later->Container()->SetName("Later");
    }

    // Field serves as both field name and caption. The generated objects are then looked up by
    // names built from it: "CFeld1" for the caption cell, "Feld1" for the record cell and "SumB"
    // for the sum cell of column B. The column is returned so that a test can change it further
    // before Create.
    korvanta::TRepeaterColumn* AddColumn(const char* Field, int Width, bool SumUp = false) {
        auto* column = repeater->RepeaterTable()->RepeaterColumns()->AddObject(Field, Field, Width,
                                                                               TAlignment::taLeftJustify);
        column->SetSumUp(SumUp);
        return column;
    }
    // Columns and table options have to be set before this call, since the objects are generated
    // from them here.
    void Create(int PrinterBorderLeft = 100) {
        objs.CreateRepeaterTableObjects(repeater, 0, PrinterBorderLeft, 100, 2100, 2970);
    }
    // Runs to the end of the list, so the result includes `later`; callers cut out the part they
    // need with mid().
    QStringList Names(int From) const {
        QStringList names;
        for (int i = From; i < objs.Count(); ++i)
            names << objs.Items(i)->Container()->Name().toQString();
        return names;
    }
    // Counts an object if it carries the repeater's GUID or if the table knows its ID. The second
    // test is needed for caption cells outside the repeater, whose RepeaterID is empty. Because of
    // the ||, an object matching both ways counts once.
    int Generated() const {
        int n = 0;
        for (int i = 0; i < objs.Count(); ++i)
            n += objs.Items(i)->RepeaterID() == repeater->Container()->GUID() ||
                 repeater->RepeaterTable()->HasID(objs.Items(i)->Container()->GUID());
        return n;
    }

    TGraficObjs objs;
    // Both pointers are compared with list entries after objects have been inserted and deleted,
    // so these two objects must survive such changes at the same address.
    TGraficObj* repeater = nullptr;
    TGraficObj* later = nullptr;
};

// The leading 69 is the length of the whole block including its own four bytes: 4 + 4 for the
// first two integers, 4 + 5 for the field name, 4 + 12 for the caption and 9 * 4 for the rest. The
// caption literal is split after \xDC because the following "be" would otherwise be read as more
// hex digits.
TEST(RepeaterTableModel, AColumnIsStoredAsAHandWrittenBlock) {
    korvanta::TRepeaterColumns columns;
    korvanta::TRepeaterColumn* column = columns.Add();
    column->SetSumUp(true);
    // End, IntegerA, FieldName, Caption ("Ü" in the 8-bit code page), Width, Alignment, FieldID,
    // CaptionID, Bold, GraficObjTyp (goText), Visible, SumUp, SumUpBold.
    const QByteArray expected =
        korvanta::test::Int32LE(69) + korvanta::test::Int32LE(0) + RepeaterTableAnsi("Feld1") +
        RepeaterTableAnsi("\xDC"
                          "berschrift1") +
        korvanta::test::Int32LE(100) + korvanta::test::Int32LE(0) + RepeaterTableAnsi("") +
        RepeaterTableAnsi("") + korvanta::test::Int32LE(0) + korvanta::test::Int32LE(1) +
        korvanta::test::Int32LE(1) + korvanta::test::Int32LE(1) + korvanta::test::Int32LE(0);
    // Compared as spaced hex so that a failure shows which byte differs.
    EXPECT_EQ(column->SaveToString().bytes().toHex(' '), expected.toHex(' '));

    // Loading starts from the hand-written bytes, not the saved ones, so a mistake made alike in
    // saving and loading can't cancel out.
    korvanta::TRepeaterColumn loaded;
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(loaded.Caption(), column->Caption());
    EXPECT_TRUE(loaded.SumUp());
}

TEST(RepeaterTableModel, AddObjectSetsTheFourValuesAndHasIDComparesExactly) {
    korvanta::TRepeaterTable table;
    auto* column = table.RepeaterColumns()->AddObject("Name", "Patient", 240, TAlignment::taCenter);
    EXPECT_EQ(column->FieldName(), AnsiString("Name"));
    EXPECT_EQ(column->Caption(), AnsiString("Patient"));
    EXPECT_EQ(column->Width(), 240);
    EXPECT_EQ(column->Alignment(), TAlignment::taCenter);
    column->SetFieldID("ABCDEF");
    EXPECT_TRUE(table.HasID("ABCDEF"));
    // Unlike DeleteRepeaterID, which is given a lower-case GUID further down, this lookup respects
    // case.
    EXPECT_FALSE(table.HasID("abcdef"));
}

TEST_F(RepeaterTableList, TwoColumnsWithoutSumsFollowTheRepeaterInOrder) {
    AddColumn("Feld1", 100);
    AddColumn("Feld2", 80);
    Create();
    // Six objects from SetUp plus six generated: two captions, then the record row of space
    // character, two fields and space line.
    ASSERT_EQ(objs.Count(), 12);
    EXPECT_EQ(objs.Items(4), repeater);
    const TGraficObjTyp kinds[] = {TGraficObjTyp::goText, TGraficObjTyp::goText, TGraficObjTyp::goSpaceChar,
                                   TGraficObjTyp::goText, TGraficObjTyp::goText, TGraficObjTyp::goSpaceLine};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(objs.Items(5 + i)->GraficObjTyp(), kinds[i]) << 5 + i;
    EXPECT_EQ(Names(5).mid(0, 2), QStringList({"CFeld1", "CFeld2"}));
    EXPECT_EQ(Names(8).mid(0, 2), QStringList({"Feld1", "Feld2"}));
    EXPECT_EQ(objs.Items(11), later);

    // Captions outside stay fixed objects; the record row is the repeater's.
    const AnsiString guid = repeater->Container()->GUID();
    EXPECT_TRUE(objs.Items(5)->PageFix());
    EXPECT_TRUE(objs.Items(5)->RepeaterID().isEmpty());
    for (int i = 7; i <= 10; ++i) {
        EXPECT_EQ(objs.Items(i)->RepeaterID(), guid) << i;
        EXPECT_FALSE(objs.Items(i)->PageFix()) << i;
    }
    // The table and its columns must remember the GUIDs of what was generated; HasID relies on
    // such IDs.
    const korvanta::TRepeaterTable* table = repeater->RepeaterTable();
    EXPECT_EQ(table->SpaceCharID(), objs.Items(7)->Container()->GUID());
    EXPECT_EQ(table->SpaceLineID(), objs.Items(10)->Container()->GUID());
    EXPECT_EQ(table->RepeaterColumns()->Items(1)->CaptionID(), objs.Items(6)->Container()->GUID());
    EXPECT_EQ(table->RepeaterColumns()->Items(1)->FieldID(), objs.Items(9)->Container()->GUID());
    EXPECT_EQ(objs.Items(7)->Container()->GetWidth(), 51);
    EXPECT_EQ(objs.Items(7)->Container()->MarginTop(), -1);
    EXPECT_EQ(objs.SelectedCount(true), 0);
}

TEST_F(RepeaterTableList, CaptionCellsShareTheirBorderPixelAboveTheRepeater) {
    AddColumn("A", 100);
    AddColumn("B", 80);
    AddColumn("C", 120);
    Create(30);
    // Each cell starts on the last pixel of the one before: 80 + 100 - 1 = 179, then 179 + 80 - 1
    // = 258.
    const int xs[] = {80, 179, 258};
    for (int i = 0; i < 3; ++i) {
        const TGraficObj* cell = objs.Items(5 + i);
        EXPECT_EQ(cell->Container()->X1(), xs[i]) << i;
        // 460 + 40 = 500, so the captions end where the repeater begins.
        EXPECT_EQ(cell->Container()->Y1(), 460) << i;
        EXPECT_EQ(cell->Container()->GetHeight(), 40) << i;
        EXPECT_EQ(cell->Text()->Alignment(), TAlignment::taCenter);
        EXPECT_TRUE(cell->Text()->FontClass()->Bold());
        EXPECT_TRUE(cell->Flaeche()->WantFill());
        EXPECT_EQ(cell->Flaeche()->Color(), 0x00E6E6E6);
    }
    EXPECT_EQ(objs.Items(5)->Text()->Lines(), QStringList({"A"}));
}

TEST_F(RepeaterTableList, SumCellsSpanTheSumlessColumnsBeforeThem) {
    AddColumn("A", 100);
    AddColumn("B", 80, true);
    AddColumn("C", 120, true)->SetVisible(false);
    Create();
    // An invisible column gets its sum cell all the same.
    const int b = objs.IndexOfName("SumB");
    const int c = objs.IndexOfName("SumC");
    ASSERT_GE(b, 0);
    ASSERT_EQ(c, b + 1);
    EXPECT_EQ(objs.IndexOfName("CC"), -1);
    EXPECT_EQ(objs.IndexOfName("C"), -1);
    // A has no sum, so B's sum cell also covers A's width, less the shared border pixel: 100 + 80
    // - 1 = 179. C directly follows a column with a sum and keeps its own 120.
    EXPECT_EQ(objs.Items(b)->Container()->GetWidth(), 179);
    EXPECT_EQ(objs.Items(c)->Container()->GetWidth(), 120);
    EXPECT_EQ(objs.Items(b)->Text()->Lines(), QStringList({"Summe"}));
    EXPECT_EQ(objs.Items(b)->Text()->Alignment(), TAlignment::taRightJustify);
    EXPECT_TRUE(objs.Items(b)->IsTableSumUp());
    // The sum row ends with its own line, flagged as part of it.
    EXPECT_EQ(objs.Items(c + 1)->GraficObjTyp(), TGraficObjTyp::goSpaceLine);
    EXPECT_TRUE(objs.Items(c + 1)->IsTableSumUp());
    EXPECT_EQ(objs.Items(c + 2), later);
}

TEST_F(RepeaterTableList, CaptionsInsideAreChildrenInTheirOwnRow) {
    AddColumn("Feld1", 100);
    // Moves the captions into the repeater: index 5 is their space character, 6 the caption cell
    // and 7 their space line. The record row starts at 8 and must not carry the column flag.
    repeater->RepeaterTable()->SetCaptionsInside(true);
    Create();
    const korvanta::TRepeaterTable* table = repeater->RepeaterTable();
    EXPECT_EQ(table->ColumnSpaceCharID(), objs.Items(5)->Container()->GUID());
    EXPECT_EQ(table->CaptionSpaceLineID(), objs.Items(7)->Container()->GUID());
    for (int i = 5; i <= 7; ++i) {
        EXPECT_TRUE(objs.Items(i)->IsTableColumn()) << i;
        EXPECT_EQ(objs.Items(i)->RepeaterID(), repeater->Container()->GUID()) << i;
    }
    EXPECT_FALSE(objs.Items(6)->PageFix());
    EXPECT_EQ(objs.Items(6)->Container()->MarginLeft(), -1);
    EXPECT_FALSE(objs.Items(8)->IsTableColumn());
}

TEST_F(RepeaterTableList, DeleteThenCreateLeavesOneSet) {
    AddColumn("Feld1", 100, true);
    AddColumn("Feld2", 80);
    Create();
    const int once = objs.Count();
    const int generated = Generated();
    objs.DeleteRepeaterTableObjects(repeater);
    // Back to the six objects of SetUp, so the sum row and the outside caption cells are gone too.
    EXPECT_EQ(objs.Count(), 6);
    EXPECT_EQ(objs.Items(4), repeater);
    Create();
    EXPECT_EQ(objs.Count(), once);
    // The total alone would not show whether the second run stored new IDs; a caption cell whose
    // ID was not renewed would be missing from this count.
    EXPECT_EQ(Generated(), generated);
}

TEST_F(RepeaterTableList, ChildrenAreFoundDetachedAndDeleted) {
    AddColumn("Feld1", 100);
    Create();
    repeater->Container()->SetName("Tabelle");
    const AnsiString guid = repeater->Container()->GUID();
    EXPECT_EQ(objs.NameOfRepeaterID(guid), AnsiString("Tabelle"));
    // The name is found regardless of case, while an empty name or an unknown identifier gives an
    // empty result.
    EXPECT_EQ(objs.RepeaterIDOfName("TABELLE"), guid);
    EXPECT_TRUE(objs.RepeaterIDOfName("").isEmpty());
    EXPECT_TRUE(objs.NameOfRepeaterID("0000").isEmpty());

    // An empty identifier detaches nothing, even objects without a repeater.
    const int count = objs.Count();
    objs.DeleteRepeaterID("");
    EXPECT_EQ(objs.Items(6)->RepeaterID(), guid);

    // The children and the fixed caption cell go; the repeater and the others stay.
    objs.DeleteRepeaterChilds(repeater);
    // One column yields four objects: caption cell, space character, field and space line. That
    // takes the list from ten to six and brings `later` back to index 5.
    EXPECT_EQ(objs.Count(), count - 4);
    EXPECT_EQ(objs.Items(4), repeater);
    EXPECT_EQ(objs.Items(5), later);
}

TEST_F(RepeaterTableList, DetachingLeavesTheChildrenInPlace) {
    AddColumn("Feld1", 100);
    Create();
    const int count = objs.Count();
    // The GUID is passed in lower case, so the children are only detached if the comparison
    // ignores case. Detaching clears their RepeaterID but removes nothing from the list.
    objs.DeleteRepeaterID(AnsiString(repeater->Container()->GUID().toQString().toLower()));
    EXPECT_EQ(objs.Count(), count);
    for (int i = 0; i < objs.Count(); ++i)
        EXPECT_TRUE(objs.Items(i)->RepeaterID().isEmpty()) << i;
}

} // namespace
