/*
 * Checks the items of the identifier, visible, database, colour and blob collections and the
 * collections that hold them. A test makes items, sets them through their setters and then looks
 * at the stored bytes, the search or merge result, or the number of OnChange calls. Handlers that
 * count are installed after the items are prepared, because Add itself raises a change. The
 * database tests also cover copying through an owning object and renumbering by position.
 */
#include "stream/IDCollection.h"
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "stream/ColorCollection.h"
#include "stream/DBCollection.h"
#include "text/DateUtils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// An identifier is 32 upper-case hex digits, so a GUID with braces or hyphens fails. The pattern
// is static and therefore compiled once.
bool isIdentifier(const AnsiString& text) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-F]{32}$"));
    return pattern.match(text.toQString()).hasMatch();
}

// An object that holds a database collection, as a patient holds its documents.
class TPatientLike : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TDBCollection* Documents READ Documents)

public:
    TDBCollection* Documents() const { return FDocuments; }

private:
    TDBCollection* FDocuments = new TDBCollection(this);
};

} // namespace

// ---- stored property order --------------------------------------------------------------------------

TEST(CollectionItemLayout, EachItemClassStoresItsPropertiesInTheFixedOrder) {
    // The first four bytes are the length of the whole block: 4 + 4 + 3 * 5 + 4 * 4 = 39 = 0x27.
    // Integers are little-endian, a string is a four-byte length and its bytes, and Marked takes
    // four bytes.
    TVisibleCollection visible;
    TVisibleCollectionItem* v = visible.Add();
    v->SetIntegerA(1);
    v->SetVersion("2");
    v->SetGUID("G");
    v->SetID("I");
    v->SetIntegerB(3);
    v->SetMarked(true);
    v->SetUserColor(0x00FF00);
    v->SetImageIndex(4);
    EXPECT_EQ(v->SaveToString().bytes(), Hex("27000000 01000000 01000000 32 01000000 47 01000000 49 03000000"
                                             "01000000 00FF0000 04000000"));

    // The zero behind the length is an integer left unset. Created and TimeStamp are eight-byte
    // doubles, so the block has 3 * 4 + 5 + 2 * 8 + 4 * 4 = 49 = 0x31 bytes.
    TDBCollection db;
    TDBCollectionItem* d = db.Add();
    d->SetDBInc(7);
    d->SetID("I");
    d->SetCreated(1.5);
    d->SetTimeStamp(2.0);
    d->SetImageIndex(-1);
    d->SetMarked(false);
    d->SetUserColor(5);
    d->SetOrderIndex(6);
    EXPECT_EQ(d->SaveToString().bytes(),
              Hex("31000000 00000000 07000000 01000000 49"
                  "000000000000F83F 0000000000000040 FFFFFFFF 00000000 05000000 06000000"));

    TBlobCollection blobs;
    TBlobCollectionItem* b = blobs.Add();
    b->SetMarked(true);
    b->SetUserColor(2);
    b->SetIntegerB(3);
    b->SetIntegerC(4);
    EXPECT_EQ(b->SaveToString().bytes(), Hex("18000000 00000000 01000000 02000000 03000000 04000000"));
}

// ---- new items --------------------------------------------------------------------------------------

TEST(CollectionItemLayout, NewItemsHaveFreshIdentifiersAndCountAsUnchanged) {
    TIDCollection ids;
    const TIDCollectionItem* first = ids.Add();
    const TIDCollectionItem* second = ids.Add();
    EXPECT_TRUE(isIdentifier(first->ID()));
    EXPECT_TRUE(isIdentifier(first->GUID()));
    EXPECT_NE(first->ID(), first->GUID());
    EXPECT_NE(first->ID(), second->ID());
    EXPECT_EQ(first->Version(), AnsiString("1"));
    EXPECT_FALSE(first->Changed());
    EXPECT_EQ(first->Parent(), &ids);

    // The clock is replaced before the Add and stays so until Created has been read, so the
    // creation time must be the fake one.
    TFakeClock clock(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ScopedClock scoped(clock);
    TDBCollection db;
    const TDBCollectionItem* d = db.Add();
    EXPECT_TRUE(isIdentifier(d->ID()));
    EXPECT_EQ(FromDateTime(d->Created()), clock.Now());
    EXPECT_FALSE(d->Changed());
    EXPECT_EQ(d->Parent(), &db);
}

TEST(CollectionItemLayout, SettingAValueItAlreadyHasRaisesNoChange) {
    TDBCollection db;
    TDBCollectionItem* d = db.Add();
    int changes = 0;
    db.OnChange = [&](QObject*) { ++changes; };
    d->SetCreated(d->Created());
    EXPECT_EQ(changes, 0);
    d->SetCreated(d->Created() + 1);
    EXPECT_EQ(changes, 1);
    // The reserved integers are plain fields.
    d->SetIntegerA(9);
    EXPECT_EQ(changes, 1);
}

// Identifiers are drawn when first read; a value set before that replaces one all the same.
TEST(CollectionItemLayout, AnIdentifierSetBeforeItIsReadIsAChangeAndOneReadStays) {
    TIDCollection ids;
    TIDCollectionItem* item = ids.Add();
    int changes = 0;
    ids.OnChange = [&](QObject*) { ++changes; };
    // An empty value is kept as set. GUID() must not take it for one that has yet to be drawn.
    item->SetGUID(AnsiString());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(item->GUID().isEmpty());
    // Drawing the ID on the first read is no change, and neither is setting the value just read,
    // so the count stays at 1.
    const AnsiString id = item->ID();
    EXPECT_EQ(item->ID(), id);
    item->SetID(id);
    EXPECT_EQ(changes, 1);
}

// ---- finding ----------------------------------------------------------------------------------------

TEST(IDCollection, FindsIDsWithoutRegardToCaseButImageIndexOnlyExactly) {
    TVisibleCollection visible;
    TVisibleCollectionItem* item = visible.Add();
    item->SetID("ABCDEF");
    item->SetGUID("0123AB");
    item->SetImageIndex(12);
    visible.Add();
    EXPECT_EQ(visible.IndexOfID("abcdef"), 0);
    EXPECT_EQ(visible.IndexOfGUID("0123ab"), 0);
    EXPECT_EQ(visible.IndexOfID("nothing"), -1);
    EXPECT_EQ(visible.ImageIndexOfID("ABCDEF"), 12);
    EXPECT_EQ(visible.ImageIndexOfID("abcdef"), -1);

    TDBCollection db;
    db.Add()->SetID("XY");
    EXPECT_EQ(db.IndexOfID("xy"), 0);
}

// ---- merging ----------------------------------------------------------------------------------------

TEST(IDCollection, MergeAddsWhatIsMissingAndMergesTheRest) {
    TVisibleCollection target;
    TVisibleCollectionItem* existing = target.Add();
    existing->SetID("A");
    existing->SetImageIndex(1);

    TVisibleCollection other;
    // "a" matches the target's "A", so the merge treats the two as one item. ImageIndex 99 against
    // 1 shows which side wins.
    TVisibleCollectionItem* sameID = other.Add();
    sameID->SetID("a");
    sameID->SetVersion("5");
    sameID->SetMarked(true);
    sameID->SetUserColor(7);
    sameID->SetImageIndex(99);
    TVisibleCollectionItem* newOne = other.Add();
    newOne->SetImageIndex(3);

    int changes = 0;
    target.OnChange = [&](QObject*) { ++changes; };
    bool hasAdded = false;
    target.Merge(&other, hasAdded);
    EXPECT_TRUE(hasAdded);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.Items(0), existing);
    // A match takes over even the other's spelling of the ID, but keeps its own ImageIndex.
    EXPECT_EQ(existing->ID(), AnsiString("a"));
    EXPECT_EQ(existing->Version(), AnsiString("5"));
    EXPECT_EQ(existing->GUID(), sameID->GUID());
    EXPECT_TRUE(existing->Marked());
    EXPECT_EQ(existing->UserColor(), 7);
    EXPECT_EQ(existing->ImageIndex(), 1);
    EXPECT_EQ(target.Items(1)->ID(), newOne->ID());
    EXPECT_EQ(target.Items(1)->ImageIndex(), 3);
    // Changed stays unset although an item was added, so additions have to be read from hasAdded.
    EXPECT_FALSE(target.Changed);
    EXPECT_EQ(changes, 1); // the Add; the item merges raise nothing

    // hasAdded is still true from the merge before, so this also shows that Merge resets it. Each
    // item finds its own ID, and nothing is doubled.
    target.Merge(&target, hasAdded);
    EXPECT_FALSE(hasAdded);
    EXPECT_EQ(target.Count(), 2);

    TIDCollection empty;
    TIDCollection ids;
    ids.Add()->SetID("X");
    empty.Merge(&ids, hasAdded);
    EXPECT_TRUE(hasAdded);
    EXPECT_EQ(empty.Items(0)->ID(), AnsiString("X"));
    empty.Merge(nullptr, hasAdded);
    EXPECT_FALSE(hasAdded);
}

TEST(ColorCollection, MergeTakesMarkerAndColour) {
    TColorCollection colors;
    TColorCollectionItem* a = colors.Add();
    TColorCollectionItem* b = colors.Add();
    b->SetMarked(true);
    b->SetUserColor(4);
    // IntegerB takes no part in the merge: a keeps its 0 and does not get the 8.
    b->SetIntegerB(8);
    a->Merge(b);
    EXPECT_TRUE(a->Marked());
    EXPECT_EQ(a->UserColor(), 4);
    EXPECT_EQ(a->IntegerB(), 0);
    a->Merge(nullptr);
    EXPECT_TRUE(a->Marked());
}

// ---- tree rows --------------------------------------------------------------------------------------

TEST(CollectionItemLayout, BackgroundOfMarkedAndColouredRows) {
    struct Case {
        const char* name;
        bool marked;
        TColor userColor;
        TColor expectedColor;
        TItemEraseAction expectedAction;
    };
    // The first case has both a mark and a user colour, which settles that the mark wins. User
    // colour 0 stands for none.
    const Case cases[] = {
        {"marked rows are red", true, 0x123456, MarkerColor, eaColor},
        {"a user colour fills the row", false, 0x123456, 0x123456, eaColor},
        {"otherwise the tree's choice stays", false, 0, 0x777777, eaDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVisibleCollectionItem visible;
        TDBCollectionItem db;
        TColorCollectionItem color;
        visible.SetMarked(c.marked);
        visible.SetUserColor(c.userColor);
        db.SetMarked(c.marked);
        db.SetUserColor(c.userColor);
        color.SetMarked(c.marked);
        color.SetUserColor(c.userColor);
        // Both variables start anew in each call with what the tree would hand in, so one item
        // class cannot pass on the result of another.
        const auto check = [&](auto& item) {
            TColor itemColor = 0x777777;
            TItemEraseAction action = eaDefault;
            item.DrawBackground(itemColor, action);
            EXPECT_EQ(itemColor, c.expectedColor);
            EXPECT_EQ(action, c.expectedAction);
        };
        check(visible);
        check(db);
        check(color);
    }
    EXPECT_EQ(MarkerColor, 0x000000FF);

    TColorCollectionItem item;
    item.ToggleMarker();
    EXPECT_TRUE(item.Marked());
    item.ToggleMarker();
    EXPECT_FALSE(item.Marked());
}

// ---- database collections ---------------------------------------------------------------------------

TEST(DBCollection, OrderIndexFollowsThePositionWithoutChangeEvents) {
    TDBCollection db;
    // The indexes start as 10, 9 and 8. Moving the last item to the front makes them 8, 10, 9 by
    // position, which the update must turn into 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        db.Add()->SetOrderIndex(10 - i);
    db.Items(2)->SetIndex(0);
    int changes = 0;
    db.OnChange = [&](QObject*) { ++changes; };
    db.UpdateOrderIndizes();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.Items(i)->OrderIndex(), i);
    EXPECT_EQ(changes, 0);
}

TEST(DBCollection, CopyingAnObjectTakesTheCollectionsParentIDAlong) {
    TPatientLike source;
    // ParentID is assigned directly, not through a setter, and must still travel with Assign.
    source.Documents()->ParentID = "P1";
    source.Documents()->Add()->SetDBInc(3);
    TPatientLike target;
    target.Assign(&source);
    EXPECT_EQ(target.Documents()->ParentID, AnsiString("P1"));
    ASSERT_EQ(target.Documents()->Count(), 1);
    EXPECT_EQ(target.Documents()->Items(0)->DBInc(), 3);
    // The source's ID is not read before the copy, so equal IDs show that Assign settles one for
    // both sides. Two drawn separately would differ.
    EXPECT_EQ(target.Documents()->Items(0)->ID(), source.Documents()->Items(0)->ID());
}

// ---- blob items -------------------------------------------------------------------------------------

TEST(BlobCollection, RegisteredUsersByIdentifierAndObject) {
    TBlobCollectionItem item;
    QObject user;
    QObject other;
    item.RegisterUser(&user, QStringLiteral("u1"));
    // Identifier and object together are the key, so the same pair adds nothing.
    item.RegisterUser(&user, QStringLiteral("u1"));
    EXPECT_EQ(item.RegisterList.size(), 1u);
    // Case counts here: "U1" is a second entry, and "u1" for another object is a third.
    item.RegisterUser(&user, QStringLiteral("U1"));
    item.RegisterUser(&other, QStringLiteral("u1"));
    EXPECT_EQ(item.RegisterList.size(), 3u);

    // Both halves occur in the list, but not in the same entry, so nothing is removed.
    item.UnRegisterUser(&other, QStringLiteral("U1"));
    EXPECT_EQ(item.RegisterList.size(), 3u);
    item.UnRegisterUser(&user, QStringLiteral("u1"));
    ASSERT_EQ(item.RegisterList.size(), 2u);
    EXPECT_EQ(item.RegisterList[0].ID, QStringLiteral("U1"));
    EXPECT_EQ(item.RegisterList[1].User, &other);
}

#include "IDCollectionTest.moc"
