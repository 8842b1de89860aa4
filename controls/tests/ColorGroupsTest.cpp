/*
 * Checks colour groups from the default content of a fresh list down to the exact bytes of a saved
 * file. A small builder writes the expected stream by hand, filling in each block's end position
 * when the block closes, and the save test compares it with the written file before reading that
 * file into a second list. The other tests cover default colours, name lookup and the Changed
 * flag, which filling in the default group or setting a colour raises and a successful load leaves
 * down.
 */
#include "ColorGroups.h"

#include "TestHelpers.h"

#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The stream form written by hand: little-endian Int32s, ANSI texts with their byte count, each
// block led by its absolute end position.
class ColorGroupsBytes {
public:
    // Converts explicitly to little-endian, so the expected bytes do not depend on the machine
    // running the test. The builder methods return the object itself, which lets a whole record be
    // written as one chain.
    ColorGroupsBytes& Int(qint32 Value) {
        char raw[4];
        qToLittleEndian(Value, raw);
        Bytes.append(raw, 4);
        return *this;
    }
    ColorGroupsBytes& Text(const char* Value) {
        // The count leaves out the terminating zero: "Rot" becomes 03 00 00 00 followed by three
        // bytes, and an empty text is just four zero bytes.
        Int(qint32(qstrlen(Value)));
        Bytes.append(Value);
        return *this;
    }
    // Opens a block: its end position is filled in by End.
    ColorGroupsBytes& Begin() {
        // Remembers where the placeholder lies. The positions form a stack, so a colour block can
        // open inside a group block, and each Begin needs its own End.
        Starts.push_back(int(Bytes.size()));
        return Int(0);
    }
    ColorGroupsBytes& End() {
        const int start = Starts.back();
        Starts.pop_back();
        // The position counts from the start of the whole stream, not from the block. A block
        // opened at offset 4 with 10 bytes of content keeps its placeholder at 4 to 7, its content
        // at 8 to 17, and gets the value 18.
        qToLittleEndian(qint32(Bytes.size()), Bytes.data() + start);
        return *this;
    }
    // IntegerA, Version, GUID, ID, IntegerB.
    ColorGroupsBytes& Identified(const char* Id) { return Int(0).Text("1").Text(Id).Text(Id).Int(0); }
    QByteArray Bytes;
    std::vector<int> Starts;
};

// Sets the same three texts that Identified writes, so the saved bytes do not depend on what a new
// item carries by itself.
void Identify(TIDCollectionItem* Item, const char* Id) {
    Item->SetVersion("1");
    Item->SetGUID(Id);
    Item->SetID(Id);
}

TEST(ColorGroupsTest, AMissingOrEmptyFileGivesTheDefaultGroupMarkedChanged) {
    QTemporaryDir folder;
    const QString empty = folder.filePath(QStringLiteral("leer.Bin"));
    // Four zero bytes are a stored count of 0, so this is a readable list without groups and not a
    // file of length zero.
    test::WriteFileBytes(empty, QByteArray("\0\0\0\0", 4));
    for (const QString& file : {folder.filePath(QStringLiteral("ColorGroups.Bin")), empty}) {
        TColorGroups groups;
        groups.LoadFromFile(file);
        ASSERT_EQ(groups.Count(), 0);
        // Loading adds nothing by itself; the default group appears only through this call.
        groups.InitialisizeFirstGroup();
        ASSERT_EQ(groups.Count(), 1);
        const TColorGroup* group = groups.GetItem(0);
        EXPECT_EQ(group->Name(), AnsiString("Gruppe1"));
        EXPECT_EQ(group->Description(), AnsiString("Standardgruppe"));
        ASSERT_EQ(group->ColorItems()->Count(), 2);
        const struct {
            const char* Description;
            int Color;
        } colors[] = {{"Farbe1", 0}, {"Farbe2", 16777215}};
        for (int i = 0; i < 2; ++i) {
            const TColorItem* item = group->ColorItems()->GetItem(i);
            EXPECT_EQ(item->Description(), AnsiString(colors[i].Description));
            EXPECT_EQ(item->Color(), colors[i].Color);
            // The working colour starts out equal to the stored one for default colours.
            EXPECT_EQ(item->memColor, colors[i].Color);
            EXPECT_EQ(item->Used(), 0);
        }
        EXPECT_TRUE(groups.Changed) << file.toStdString();
    }
}

TEST(ColorGroupsTest, DefaultColorsContinueTheGroupsCount) {
    TColorGroups groups;
    TColorGroup* group = groups.Add();
    for (int i = 0; i < 3; ++i)
        group->ColorItems()->Add()->SetColor(0x112233);
    // The number in a default name is the count at that moment plus one: with three colours
    // present the new ones become Farbe4 and Farbe5.
    groups.FillDefaultColors(group);
    ASSERT_EQ(group->ColorItems()->Count(), 5);
    EXPECT_EQ(group->ColorItems()->GetItem(3)->Description(), AnsiString("Farbe4"));
    EXPECT_EQ(group->ColorItems()->GetItem(3)->Color(), 0);
    EXPECT_EQ(group->ColorItems()->GetItem(4)->Description(), AnsiString("Farbe5"));
    EXPECT_EQ(group->ColorItems()->GetItem(4)->Color(), 16777215);
}

TEST(ColorGroupsTest, IndexOfNameIgnoresCaseAndFindsTheFirst) {
    TColorGroups groups;
    for (const char* name : {"Praxis", "Gruppe1", "GRUPPE1"})
        groups.Add()->SetName(name);
    // Both index 1 and index 2 match when case is ignored, and the lower one wins.
    EXPECT_EQ(groups.IndexOfName("gruppe1"), 1);
    EXPECT_EQ(groups.IndexOfName("Labor"), -1);
}

TEST(ColorGroupsTest, ChangingAColourMarksTheGroupList) {
    TColorGroups groups;
    groups.InitialisizeFirstGroup();
    // Creating the default group has already raised the flag, so it is lowered before the change
    // under test.
    groups.Changed = false;
    // The colour sits two levels below the list, so the mark has to travel from the item through
    // its group up to the groups.
    groups.GetItem(0)->ColorItems()->GetItem(0)->SetColor(0x0000FF);
    EXPECT_TRUE(groups.Changed);
}

// Two groups, the second with one colour: the file's bytes, and the same content read back.
TEST(ColorGroupsTest, TwoGroupsAreSavedAsTheirStreamFormAndReadBack) {
    TColorGroups groups;
    TColorGroup* first = groups.Add();
    Identify(first, "G1");
    first->SetName("Gruppe1");
    first->SetDescription("Standardgruppe");
    groups.FillDefaultColors(first);
    Identify(first->ColorItems()->GetItem(0), "C1");
    Identify(first->ColorItems()->GetItem(1), "C2");
    TColorGroup* second = groups.Add();
    Identify(second, "G2");
    second->SetName("Praxis");
    TColorItem* rot = second->ColorItems()->Add();
    Identify(rot, "C3");
    rot->SetColor(255);
    rot->SetDescription("Rot");
    rot->SetUsed(2);

    ColorGroupsBytes expected;
    expected.Int(2);
    // A group ends its own fields with the number of colours. The colour blocks follow inside the
    // group's block, which is why its End comes after theirs.
    expected.Begin().Identified("G1").Text("Gruppe1").Text("Standardgruppe").Int(2);
    expected.Begin().Identified("C1").Int(0).Text("Farbe1").Int(0).End();
    expected.Begin().Identified("C2").Int(16777215).Text("Farbe2").Int(0).End();
    expected.End();
    // The second group was never given a description, and that is written as an empty text, not
    // left out.
    expected.Begin().Identified("G2").Text("Praxis").Text("").Int(1);
    expected.Begin().Identified("C3").Int(255).Text("Rot").Int(2).End();
    expected.End();

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("ColorGroups.Bin"));
    ASSERT_TRUE(groups.SaveToFile(file));
    // Compared as spaced hex, so a failure shows which byte differs.
    EXPECT_EQ(test::ReadFileBytes(file).toHex(' '), expected.Bytes.toHex(' '));

    TColorGroups loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_FALSE(loaded.Changed);
    ASSERT_EQ(loaded.Count(), 2);
    EXPECT_EQ(loaded.GetItem(1)->Name(), AnsiString("Praxis"));
    ASSERT_EQ(loaded.GetItem(1)->ColorItems()->Count(), 1);
    const TColorItem* back = loaded.GetItem(1)->ColorItems()->GetItem(0);
    EXPECT_EQ(back->Color(), 255);
    EXPECT_EQ(back->Description(), AnsiString("Rot"));
    EXPECT_EQ(back->Used(), 2);
    EXPECT_EQ(back->memColor, 0) << "working values are not stored";
    EXPECT_EQ(loaded.GetItem(0)->ColorItems()->GetItem(1)->Description(), AnsiString("Farbe2"));
    // The stream has no field for parents, so reading has to set these links again at both levels.
    EXPECT_EQ(loaded.GetItem(1)->Parent(), &loaded);
    EXPECT_EQ(back->Parent(), loaded.GetItem(1)->ColorItems());
}

} // namespace
