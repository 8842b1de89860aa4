// The type lists: names and pictures by ID, the drop-down text, merging, and their stream form.

#include "model/DocumentTypes.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Types.Add() creates the entry inside the list and hands back a pointer to it, so callers may go
// on setting fields but do not delete it. The ID is given as 8-bit text, the name as UTF-8.
TDocumentType* addType(TDocumentTypes& Types, const char* Name, const char* ID, int ImageIndex) {
    TDocumentType* type = Types.Add();
    type->SetTypeName(QString::fromUtf8(Name));
    type->SetID(ID);
    type->SetImageIndex(ImageIndex);
    return type;
}

TEST(DocumentTypes, TextForADropDownChoice) {
    TDocumentTypes types;
    EXPECT_EQ(types.TypsToString(false), QString());
    // With true, an entry with no name, no ID and picture -1 goes in front, so even an empty list
    // yields one choice instead of an empty text.
    EXPECT_EQ(types.TypsToString(true), QStringLiteral("||-1"));
    addType(types, "Brief", "X", 4);
    EXPECT_EQ(types.TypsToString(false), QStringLiteral("Brief|X|4"));
    EXPECT_EQ(types.TypsToString(true), QStringLiteral("||-1;Brief|X|4"));
    addType(types, "Befund", "ABC123", 7);
    EXPECT_EQ(types.TypsToString(false), QStringLiteral("Brief|X|4;Befund|ABC123|7"));
    // Any occurrence counts, also inside a longer identifier.
    EXPECT_EQ(types.TypsToStringEx(QStringLiteral("00ABC1234;")), QStringLiteral("Befund|ABC123|7"));
    // Neither X nor ABC123 occurs in Q, so no type is taken and the text is empty.
    EXPECT_EQ(types.TypsToStringEx(QStringLiteral("Q")), QString());
}

TEST(DocumentTypes, LookUpByIDAndByName) {
    TDocumentTypes types;
    addType(types, "Brief", "X", 4);
    addType(types, "Befund", "Y", 5);
    EXPECT_EQ(types.IndexOfTypeName(QStringLiteral("BEFUND")), 1);
    EXPECT_EQ(types.IndexOfTypeName(QStringLiteral("Rechnung")), -1);
    // IDs are compared without regard to case, just as names are: y finds the type stored under Y.
    EXPECT_EQ(types.DisplayTypNameOfID("y"), QStringLiteral("Befund"));
    EXPECT_EQ(types.DisplayOfID("X"), QStringLiteral("Brief"));
    EXPECT_EQ(types.DisplayTypNameOfID(""), QString());
    EXPECT_EQ(types.DisplayTypNameOfID("Z"), QString());
    EXPECT_EQ(types.ImageIndexOfID("Y"), 5);
    // An unknown ID gives -1, the same number a type without a picture may carry, so -1 alone does
    // not prove that the type is missing.
    EXPECT_EQ(types.ImageIndexOfID("Z"), -1);
    EXPECT_EQ(types.TypIDOfName(QStringLiteral("brief")), AnsiString("X"));
    EXPECT_EQ(types.TypIDOfName(QStringLiteral("Rechnung")), AnsiString());
    EXPECT_EQ(types.CustomCollectionTypOfName(QStringLiteral("Rechnung")), nullptr);
}

TEST(DocumentTypes, MergeUpdatesATypeInPlaceOrAddsIt) {
    TDocumentTypes types;
    addType(types, "Brief", "X", 4);
    addType(types, "Befund", "Y", 5);
    TDocumentTypes incoming;
    TDocumentType* changed = addType(incoming, "Arztbrief", "X", 9);
    // Cleared after the set-up, so that the check further down can be met only by Merge itself.
    types.Changed = false;
    // The ID decides the match, not the name: Arztbrief carries X, so the entry at place 0 takes
    // the new name and picture. The same object stays in the list, and pointers to it remain good.
    EXPECT_EQ(types.Merge(changed), types.GetItem(0));
    EXPECT_EQ(types.Count(), 2);
    EXPECT_EQ(types.GetItem(0)->TypeName(), QStringLiteral("Arztbrief"));
    EXPECT_EQ(types.GetItem(0)->ImageIndex(), 9);
    // ImageIndex exists in the base class and again in the derived one. The pointer's static type
    // picks which one is read, so the cast shows the base's 0 beside the derived 9.
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(types.GetItem(0))->ImageIndex(), 0)
        << "each picture goes to its own declaration";
    EXPECT_TRUE(types.Changed);
    TDocumentType* fresh = addType(incoming, "Rezept", "Z", 1);
    // No entry has the ID Z, so the list grows from two to three and the result is the entry at
    // the end.
    const TCustomCollectionType* added = types.Merge(fresh);
    ASSERT_EQ(types.Count(), 3);
    EXPECT_EQ(added, types.GetItem(2));
    EXPECT_EQ(added->ID(), AnsiString("Z"));
    EXPECT_EQ(added->ImageIndex(), 1);
}

TEST(DocumentTypes, FirstValuesAndTheProgramWideList) {
    // The program-wide list must still be empty here, so a test in the same process that fills it
    // would break this one.
    EXPECT_EQ(DocumentTypes().Count(), 0);
    TDocumentTypes types;
    types.AddFirstValues();
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(types.GetItem(0)->TypeName(), QStringLiteral("Anschreiben"));
    EXPECT_EQ(types.GetItem(1)->TypeName(), QStringLiteral("Allgemeines Dokument"));
    // The IDs must differ because look-ups and Merge tell types apart by them. Their actual values
    // are left open.
    EXPECT_NE(types.GetItem(0)->ID(), types.GetItem(1)->ID());
}

QByteArray typesInt32(qint32 Value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// An 8-bit text: byte count and bytes.
QByteArray typesAnsi(const char* Text) {
    // The count covers the bytes without a closing zero, and none is written: ABC123 becomes 6 and
    // then six bytes.
    return typesInt32(qint32(qstrlen(Text))) + QByteArray(Text);
}

// A 16-bit text: character count and UTF-16LE.
QByteArray typesUnicode(const QString& Text) {
    // The count is in 16-bit units and the data in bytes, hence the times 2: Brief gives 5,
    // followed by 10 bytes.
    return typesInt32(qint32(Text.size())) +
           QByteArray(reinterpret_cast<const char*>(Text.utf16()), Text.size() * 2);
}

// The expected bytes are built by hand and serve both directions. Saving must produce them and
// loading must accept them, so a mistake made alike in writing and reading would still show.
TEST(DocumentTypes, StoreTheirPictureASecondTimeAfterTheVisibleItemsFields) {
    TDocumentTypes types;
    TDocumentType* first = addType(types, "Brief", "X", 4);
    first->SetGUID("G");
    TDocumentType* second = addType(types, "Ä", "Y", -1);
    second->SetGUID("H");
    second->SetPrirority(2);
    second->SetPlatz(3);
    second->SetDescription(QStringLiteral("d"));
    // Visible item: IntegerA, Version, GUID, ID, IntegerB, Marked, UserColor, the base's ImageIndex.
    const auto visible = [](const char* GUID, const char* ID) {
        // The last number is the base's picture. It is 0 for both types although they were given 4
        // and -1, which are stored further back.
        return typesInt32(0) + typesAnsi("1") + typesAnsi(GUID) + typesAnsi(ID) + typesInt32(0) +
               typesInt32(0) + typesInt32(0) + typesInt32(0);
    };
    // After the visible item's fields come name, picture, Prirority, Platz and description. The
    // first type never set the last three, so they are 0, 0 and a text with count 0.
    const QByteArray block1 = visible("G", "X") + typesUnicode(QStringLiteral("Brief")) + typesInt32(4) +
                              typesInt32(0) + typesInt32(0) + typesUnicode(QString());
    const QByteArray block2 = visible("H", "Y") + typesUnicode(QStringLiteral("Ä")) + typesInt32(-1) +
                              typesInt32(2) + typesInt32(3) + typesUnicode(QStringLiteral("d"));
    // Each block is preceded by the position where it ends, counted from the start of the stream:
    // 4 bytes for the number of types, 4 for this position, then the block. Block one has 65
    // bytes, so it ends at 73; block two has 59, so it ends at 73 + 4 + 59 = 136.
    const qint32 end1 = 4 + 4 + qint32(block1.size());
    const QByteArray expected =
        typesInt32(2) + typesInt32(end1) + block1 + typesInt32(end1 + 4 + qint32(block2.size())) + block2;
    EXPECT_EQ(types.SaveToString().bytes().toHex(), expected.toHex());

    TDocumentTypes read;
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(read.TypsToString(false), QStringLiteral("Brief|X|4;Ä|Y|-1"));
    EXPECT_EQ(read.GetItem(1)->Platz(), 3);
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(read.GetItem(0))->ImageIndex(), 0)
        << "the base's picture stays its own";
}

} // namespace
