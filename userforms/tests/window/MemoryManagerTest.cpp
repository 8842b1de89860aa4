// The memories' model without a display: what a group adds or updates, the hints, the changed
// flags, the copy and the stream with the two pictures of each item kept apart.
#include "window/MemoryManager.h"

#include "FakeClock.h"
#include "ImageManagerUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// 24.12.2024 13:05.
const QDateTime MemoryTestNow(QDate(2024, 12, 24), QTime(13, 5, 30));

// The members are built from top to bottom: the clock and the German formats are in force before
// the manager exists, so whatever a test creates carries MemoryTestNow. Destruction runs
// backwards, and the manager goes first while both are still in place.
class MemoryModel : public ::testing::Test {
protected:
    TFakeClock clock{MemoryTestNow};
    ScopedClock scopedClock{clock};
    ScopedFormatSettings german{TFormatSettings::German()};
    TMemoryManager manager;
};

TEST_F(MemoryModel, AGroupUpdatesTheBookmarkOfTheSameObjectInsteadOfAddingOne) {
    TMemoryObjectGroup* group = manager.CreateDefaultGroup();
    TMemoryObject* first = group->AddMemoryObject("Berger, Anna", "Rückruf", "4711", "1", 3, 7, false);
    // Creating the default group has already marked the manager, so the flag is cleared before the
    // calls under test.
    manager.Changed = false;
    struct Case {
        const char* what;
        const char* objectID;
        const char* subObjectID;
        int objectType;
        bool sameBookmark;
    };
    const Case cases[] = {
        {"the same type, ID and sub-ID", "4711", "1", 3, true},
        {"another sub-ID", "4711", "2", 3, false},
        {"another type", "4711", "1", 4, false},
        {"an ID that differs in case only", "4711A", "1", 3, false},
    };
    // The cases build on each other: the first updates the existing bookmark and leaves the count
    // at 1, the other three each add one and take it from 1 to 4. That is why the count is read
    // anew for each case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = group->MemoryObjects()->Count();
        TMemoryObject* added =
            group->AddMemoryObject("Berger, A.", "neu", c.objectID, c.subObjectID, c.objectType, 9, false);
        // This compares pointers: a match must return the very object that is already in the list,
        // not an equal one.
        EXPECT_EQ(added == first, c.sameBookmark);
        EXPECT_EQ(group->MemoryObjects()->Count(), before + (c.sameBookmark ? 0 : 1));
        EXPECT_EQ(added->Name(), AnsiString("Berger, A."));
        EXPECT_EQ(added->ImageIndex(), 9);
    }
    EXPECT_EQ(first->Vermerk(), AnsiString("neu"));
    EXPECT_TRUE(manager.Changed) << "an update in place is a change the host must store";

    manager.Changed = false;
    // The first case left exactly these values in the bookmark, so the call finds its object and
    // has nothing to alter.
    group->AddMemoryObject("Berger, A.", "neu", "4711", "1", 3, 9, false);
    EXPECT_FALSE(manager.Changed) << "the same values again change nothing";
}

TEST_F(MemoryModel, NewItemsStartUnchangedWithTheirDefaults) {
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    EXPECT_FALSE(group->Changed());
    TMemoryObject* object = group->MemoryObjects()->Add();
    EXPECT_TRUE(group->Changed()) << "its list's change is the group's";
    EXPECT_EQ(group->Name(), AnsiString("Gruppe"));
    EXPECT_TRUE(group->Expanded());
    EXPECT_EQ(group->ImageIndex(), ImageIndexGroups);
    // -1 stands for no picture of its own yet, unlike the group, which starts with a fixed one.
    EXPECT_EQ(object->ImageIndex(), -1);
    EXPECT_EQ(object->Group(), group);
    EXPECT_EQ(group->Parent()->Manager(), &manager);
    EXPECT_DOUBLE_EQ(object->Created(), ToDateTime(MemoryTestNow));
    // The flag travels upwards only: adding the bookmark marks the group but not the bookmark
    // itself.
    EXPECT_FALSE(object->Changed());

    // The fixture's manager has already been modified here, so the untouched state needs a second
    // one.
    TMemoryManager fresh;
    EXPECT_FALSE(fresh.Changed);
    TMemoryObjectGroup* defaultGroup = fresh.CreateDefaultGroup();
    EXPECT_EQ(defaultGroup->Name(), AnsiString("Gruppe1"));
    EXPECT_EQ(defaultGroup->Beschreibung(), AnsiString("Automatisch erstellt"));
    EXPECT_TRUE(fresh.Changed);
    fresh.Changed = false;
    // The bookmark sits two lists below the manager, so its change has to pass through the group
    // and the list of groups to arrive there.
    defaultGroup->MemoryObjects()->Add()->SetVermerk("x");
    EXPECT_TRUE(fresh.Changed) << "a bookmark's change reaches the manager";
}

TEST_F(MemoryModel, HintsJoinNameTextAndCreationTime) {
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    group->SetName("Labor");
    TMemoryObject* object = group->MemoryObjects()->Add();
    object->SetName("Name");
    object->SetVermerk("Note");
    // The parts are joined by CR LF. The clock stands at 13:05:30, but the hint drops the seconds,
    // and the day comes first because of the German formats.
    EXPECT_EQ(object->DisplayHint(), QStringLiteral("Name\r\nNote\r\n24.12.2024 13:05"));
    EXPECT_EQ(object->DisplayString(), QStringLiteral("Name"));
    // The group has no description yet, so that part is left out together with its line break.
    EXPECT_EQ(group->DisplayHint(), QStringLiteral("Labor\r\n24.12.2024 13:05")) << "no empty line";
    group->SetBeschreibung("Befunde");
    EXPECT_EQ(group->DisplayHint(), QStringLiteral("Labor\r\nBefunde\r\n24.12.2024 13:05"));
}

TEST_F(MemoryModel, ResetFileImageIndexesTouchesOnlyFileBookmarks) {
    TMemoryObjectGroup* group = manager.CreateDefaultGroup();
    TMemoryObject* file = group->AddMemoryObject("/tmp/a.pdf", "", "", "", 0, 4, true);
    TMemoryObject* patient = group->AddMemoryObject("Berger", "", "4711", "", 1, 5, false);
    manager.ResetFileImageIndexes();
    // -1 is also what a new bookmark starts with, so a reset file counts as one whose icon was
    // never looked up.
    EXPECT_EQ(file->ImageIndex(), -1);
    EXPECT_EQ(patient->ImageIndex(), 5);
}

TEST_F(MemoryModel, ACopyKeepsBothPicturesApart) {
    TMemoryObjectGroup* group = manager.CreateDefaultGroup();
    TMemoryObject* object = group->AddMemoryObject("Berger", "n", "4711", "s", 2, 6, false);
    // ImageIndex exists twice, in the bookmark and in its base class. The type the call goes
    // through decides which one is meant, so the cast reaches the base's value and leaves the 6
    // from AddMemoryObject alone.
    static_cast<TVisibleCollectionItem*>(object)->SetImageIndex(11);
    TMemoryObjectGroup* other = manager.MemoryObjectGroups()->Add();
    TMemoryObject* copy = other->MemoryObjects()->Add();
    copy->Assign(object);
    EXPECT_EQ(copy->ImageIndex(), 6);
    EXPECT_EQ(static_cast<TVisibleCollectionItem*>(copy)->ImageIndex(), 11);
    // Assign takes over the ID as well, so an ID alone does not tell the copy from its source.
    EXPECT_EQ(copy->ID(), object->ID());

    static_cast<TVisibleCollectionItem*>(group)->SetImageIndex(21);
    group->SetImageIndex(22);
    // This list is created on its own, without the manager, and Assign must work there too.
    TMemoryObjectGroups groups;
    TMemoryObjectGroup* groupCopy = groups.Add();
    groupCopy->Assign(group);
    EXPECT_EQ(groupCopy->ImageIndex(), 22);
    EXPECT_EQ(static_cast<TVisibleCollectionItem*>(groupCopy)->ImageIndex(), 21);
    ASSERT_EQ(groupCopy->MemoryObjects()->Count(), 1);
    EXPECT_EQ(groupCopy->MemoryObjects()->GetItem(0)->ImageIndex(), 6);
    EXPECT_EQ(static_cast<TVisibleCollectionItem*>(groupCopy->MemoryObjects()->GetItem(0))->ImageIndex(), 11)
        << "the bookmarks of a copied group keep their pictures apart too";
}

// Numbers are written as four bytes, lowest byte first, whatever the byte order of the machine.
QByteArray i32(qint32 Value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

QByteArray f64(double Value) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(Value, bytes.data());
    return bytes;
}

// A text is its length in bytes followed by the bytes, with no terminator: "Labor" takes 4 + 5 = 9
// bytes, and an empty text is just four zero bytes.
QByteArray ansi(const QByteArray& Text) {
    return i32(qint32(Text.size())) + Text;
}

// A block that starts at Offset: its end position, then its body.
QByteArray blockAt(qint32 Offset, const QByteArray& Body) {
    // The leading number is an absolute position in the stream, not a length: a body of 87 bytes
    // at offset 92 gives 92 + 4 + 87 = 183. A block therefore cannot be built before its offset is
    // known.
    return i32(Offset + 4 + qint32(Body.size())) + Body;
}

// IntegerA, Version, GUID, ID, IntegerB, Marked, UserColor, the base's ImageIndex.
QByteArray visibleFields(const QByteArray& ID, qint32 BaseImageIndex) {
    return i32(0) + ansi("1") + ansi("G" + ID) + ansi(ID) + i32(0) + i32(0) + i32(0) + i32(BaseImageIndex);
}

// A manager of one group "Labor" (own picture 3, base 8) with one file bookmark (own picture -1,
// base 5), written by hand from the format.
TEST_F(MemoryModel, TheStreamHoldsBothPicturesOfEachItem) {
    const double created = ToDateTime(MemoryTestNow);
    TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
    group->SetGUID("GA");
    group->SetID("A");
    group->SetName("Labor");
    group->SetBeschreibung("Befunde");
    group->SetImageIndex(3);
    static_cast<TVisibleCollectionItem*>(group)->SetImageIndex(8);
    TMemoryObject* file = group->MemoryObjects()->Add();
    file->SetGUID("GB");
    file->SetID("B");
    file->SetName("/srv/a.pdf");
    file->SetVermerk("Ä");
    file->SetIsFile(true);
    file->SetObjectType(2);
    static_cast<TVisibleCollectionItem*>(file)->SetImageIndex(5);

    // Three numbers of four bytes precede the group: the end position of the outer block and the
    // two at the start of its body.
    const qint32 groupOffset = 4 + 4 + 4;
    QByteArray groupBody =
        visibleFields("A", 8) + f64(created) + ansi("Labor") + ansi("Befunde") + i32(3) + i32(1) + i32(1);
    const QByteArray fileBody = visibleFields("B", 5) + f64(created) + ansi("/srv/a.pdf") + ansi("\xC4") +
                                ansi("") + i32(2) + i32(-1) + i32(1) + i32(0) + ansi("");
    // The bookmark's block begins behind the group's own end position and the 76 bytes of fields
    // so far: 12 + 4 + 76 = 92. The size has to be read before the block is appended.
    groupBody += blockAt(groupOffset + 4 + qint32(groupBody.size()), fileBody);
    // The blocks are nested and nothing follows the innermost one, so all three end positions are
    // 183, which is also the length of the stream.
    const QByteArray expected = blockAt(0, i32(0) + i32(1) + blockAt(groupOffset, groupBody));
    EXPECT_EQ(manager.SaveToString().bytes().toHex(), expected.toHex());

    TMemoryManager read;
    // Loading starts from the handwritten bytes, so a mistake shared by saving and loading cannot
    // cancel itself out.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    ASSERT_EQ(read.MemoryObjectGroups()->Count(), 1);
    const TMemoryObjectGroup* readGroup = read.MemoryObjectGroups()->GetItem(0);
    EXPECT_EQ(readGroup->ImageIndex(), 3);
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(readGroup)->ImageIndex(), 8);
    const TMemoryObject* readFile = readGroup->MemoryObjects()->GetItem(0);
    EXPECT_EQ(readFile->ImageIndex(), -1);
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(readFile)->ImageIndex(), 5);
    // The single byte C4 in the stream has to come back as the same letter.
    EXPECT_EQ(readFile->Vermerk(), AnsiString("Ä"));
    EXPECT_TRUE(readFile->IsFile());
}

TEST_F(MemoryModel, TwoGroupsAndThreeBookmarksSaveLoadAndSaveAlike) {
    for (int g = 0; g < 2; ++g) {
        TMemoryObjectGroup* group = manager.MemoryObjectGroups()->Add();
        group->SetName(AnsiString(QStringLiteral("Gruppe %1").arg(g)));
        // Groups start expanded, so only the collapsed second one shows whether the flag survives.
        group->SetExpanded(g == 0);
        static_cast<TVisibleCollectionItem*>(group)->SetImageIndex(40 + g);
        group->SetImageIndex(g);
    }
    TMemoryObjectGroup* first = manager.MemoryObjectGroups()->GetItem(0);
    first->AddMemoryObject("Berger", "Rückruf", "4711", "", 1, 12, false)->SetIsDeath(true);
    first->AddMemoryObject("/srv/befund.pdf", "", "", "", 0, 3, true);
    TMemoryObject* note =
        manager.MemoryObjectGroups()->GetItem(1)->AddMemoryObject("Notiz", "frei", "", "", 0, 7, false);
    static_cast<TVisibleCollectionItem*>(note)->SetImageIndex(99);

    const AnsiString saved = manager.SaveToString();
    ASSERT_FALSE(saved.isEmpty());
    TMemoryManager read;
    ASSERT_TRUE(read.LoadFromString(saved));
    EXPECT_EQ(read.SaveToString().bytes(), saved.bytes());
    // Equal bytes would also result if saving left a field out, so some values are checked
    // directly, with 7 and 99 for the two pictures of the note.
    const TMemoryObject* readNote = read.MemoryObjectGroups()->GetItem(1)->MemoryObjects()->GetItem(0);
    EXPECT_EQ(readNote->ImageIndex(), 7);
    EXPECT_EQ(static_cast<const TVisibleCollectionItem*>(readNote)->ImageIndex(), 99);
    EXPECT_FALSE(read.MemoryObjectGroups()->GetItem(1)->Expanded());
    EXPECT_TRUE(read.MemoryObjectGroups()->GetItem(0)->MemoryObjects()->GetItem(0)->IsDeath());
}

} // namespace
