/*
 * Checks how TStreamableCollection stores, loads, copies, sorts and reports changes of its items,
 * and when it shows progress. The format tests compare saved bytes with hand-written hex and feed
 * such hex back through LoadFromString, so writer and reader are each held to fixed bytes and not
 * just to each other. The later tests drive a list that keeps item blocks and one that reads at
 * once through the same random steps: TLedgerRandom supplies the bytes, loadBoth loads them and
 * ledgerState turns each list into comparable text. ProgressTest registers its bar with a shared
 * manager and has to take it off again.
 */
#include "stream/StreamableCollection.h"

#include "CollectionTestClasses.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "runtime/ProgressManager.h"
#include "runtime/SpeicherManager.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The cast is unchecked, so the list must have been built for TPerson or a class derived from it.
TPerson* person(const TStreamableCollection& people, int index) {
    return static_cast<TPerson*>(people.Items(index));
}

QStringList names(const TStreamableCollection& people) {
    QStringList result;
    for (int i = 0; i < people.Count(); ++i)
        result << person(people, i)->Name().toQString();
    return result;
}

// Ann (30) and Bo (5): count, then two blocks ending at 23 and 41.
const char* const TwoPeople = "02000000"
                              "17000000 00000000 03000000 416E6E 1E000000"
                              "29000000 00000000 02000000 426F 05000000";

// The recorder is declared before the list, so it exists before the list is built and outlives it.
class StreamableCollectionTest : public ::testing::Test {
protected:
    TReportRecorder reports;
    TStreamableCollection people{TItemClass::Of<TPerson>()};
};

// Sets the application-wide error flag for a test and clears it again.
} // namespace

// ---- golden bytes -----------------------------------------------------------------------------------

TEST_F(StreamableCollectionTest, EmptyCollectionIsFourZeroBytes) {
    EXPECT_EQ(people.SaveToString().bytes(), Hex("00000000"));
    // The old item shows that a stored count of zero replaces the contents: a load that merely
    // added nothing would leave Count at 1.
    AddPerson(people, "old", 1);
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(Hex("00000000"))));
    EXPECT_EQ(people.Count(), 0);
}

// Block ends are absolute stream positions. After the 4-byte count, Ann takes 4 (end) + 4 + 4
// (length) + 3 + 4 (age) = 19 bytes and ends at 23; Bo takes 18 and ends at 41.
TEST_F(StreamableCollectionTest, TwoItemsAreTheCountAndOneBlockEach) {
    AddPerson(people, "Ann", 30);
    AddPerson(people, "Bo", 5);
    EXPECT_EQ(people.SaveToString().bytes(), Hex(TwoPeople));

    TStreamableCollection back(TItemClass::Of<TPerson>());
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    EXPECT_EQ(names(back), (QStringList{"Ann", "Bo"}));
    EXPECT_EQ(person(back, 1)->Age(), 5);
    // Size leaves out the end positions: 4 + 15 + 14 = 33, which is the 41 stored bytes less 4 for
    // each of the two items.
    EXPECT_EQ(back.Size(), 4 + (4 + 7 + 4) + (4 + 6 + 4));
}

// TPerson knows Ann's block up to position 23 and has to jump over 9 bytes, the note and the extra
// number, to 32. Bo's known part ends at 50 and 8 bytes are skipped to 58. Without the stored end,
// Bo would be read from the middle of Ann's data.
TEST_F(StreamableCollectionTest, ItemsOfANewerClassAreReadAndSkippedToTheirEnd) {
    // Ann (30, note "n", extra 7) and Bo (5, empty note, extra 0), written by the newer item class:
    // blocks ending at 32 and 58.
    const QByteArray newer = Hex("02000000"
                                 "20000000 00000000 03000000 416E6E 1E000000 01000000 6E 07000000"
                                 "3A000000 00000000 02000000 426F 05000000 00000000 00000000");
    TStreamableCollection written(TItemClass::Of<TPersonV2>());
    auto* ann = static_cast<TPersonV2*>(written.Add());
    ann->SetName("Ann");
    ann->SetAge(30);
    ann->SetNote("n");
    ann->SetExtra(7);
    auto* bo = static_cast<TPersonV2*>(written.Add());
    bo->SetName("Bo");
    bo->SetAge(5);
    // ASSERT is used here because the load below means something only if the hex really is what
    // the newer class writes.
    ASSERT_EQ(written.SaveToString().bytes(), newer);

    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(newer)));
    EXPECT_EQ(names(people), (QStringList{"Ann", "Bo"}));
    EXPECT_EQ(person(people, 0)->Age(), 30);
    EXPECT_EQ(person(people, 1)->Age(), 5);
    // Bytes left over at the end of a block mark the item read-only, and one such item is enough
    // to make the save of the whole list return an empty string.
    EXPECT_TRUE(person(people, 0)->IsReadOnly());
    // The older program keeps the newer file's extra data by refusing to write it back without.
    EXPECT_TRUE(people.SaveToString().isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TPerson.SaveToStream...")));
}

// The reverse case: Bo's block ends at 41, right after the age, so the reader must stop there and
// not take the fields TPersonV2 adds from beyond the block. Nothing was skipped, so the item stays
// writable.
TEST_F(StreamableCollectionTest, ItemsOfAnOlderClassKeepTheirConstructorValues) {
    TStreamableCollection newer(TItemClass::Of<TPersonV2>());
    ASSERT_TRUE(newer.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    ASSERT_EQ(newer.Count(), 2);
    const auto* bo = static_cast<TPersonV2*>(newer.Items(1));
    EXPECT_EQ(bo->Name(), AnsiString("Bo"));
    EXPECT_EQ(bo->Extra(), 0);
    EXPECT_FALSE(bo->IsReadOnly());
}

// End positions count from the start of the whole stream even for a nested list. The collection's
// count stands at 12, so its item starts at 16 and ends at 16 + 19 = 35; the 4 bytes of the last
// value then close the object at 39. The collection itself has no end position of its own.
TEST_F(StreamableCollectionTest, CollectionInsideAnObjectBlock) {
    TRoster roster;
    roster.SetA(1);
    AddPerson(*roster.People(), "Ann", 30);
    roster.SetB(2);
    // the object ends at 39; its collection starts at 12 with one block ending at 35
    const QByteArray bytes = Hex("27000000 00000000 01000000"
                                 "01000000 23000000 00000000 03000000 416E6E 1E000000"
                                 "02000000");
    EXPECT_EQ(roster.SaveToString().bytes(), bytes);

    TRoster back;
    // Loading the owner must replace the contents of the nested list as well, so it starts out
    // with an item that has to disappear.
    AddPerson(*back.People(), "old", 1);
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_EQ(names(*back.People()), QStringList{"Ann"});
    EXPECT_EQ(back.B(), 2);
    // Integer1, A, the collection (count, one item without its end position), B
    EXPECT_EQ(roster.Size(), 4 + 4 + (4 + 4 + 7 + 4) + 4);
}

// ---- damaged input ----------------------------------------------------------------------------------

TEST_F(StreamableCollectionTest, FailedLoadKeepsTheItemsItHadBefore) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Each case fails at a different depth: 2 of the 4 count bytes, a count of 2 with bytes for
    // one item, a name length of 255 with 7 bytes left, and a count of 2147483647 followed by only
    // 4 bytes.
    const Case cases[] = {
        {"count cut short", Hex("0200")},
        {"second item missing", Hex("02000000 17000000 00000000 03000000 416E6E 1E000000")},
        {"name longer than the stream", Hex("01000000 17000000 00000000 FF000000 416E6E 1E000000")},
        {"count beyond what the bytes can hold", Hex("FFFFFF7F 00000000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStreamableCollection kept(TItemClass::Of<TPerson>());
        TPerson* carol = AddPerson(kept, "Carol", 40);
        // Set by hand because a successful load clears the mark; if it is still true afterwards,
        // the failed load did not touch it.
        kept.Changed = true;
        EXPECT_FALSE(kept.LoadFromString(AnsiString::fromBytes(c.bytes)));
        ASSERT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept.Items(0), carol);
        EXPECT_EQ(carol->Collection(), &kept);
        EXPECT_TRUE(kept.Changed);
    }
    EXPECT_FALSE(reports.Reports().empty());
}

// FEFFFFFF is -2 in little-endian order. A negative count is no damage: the load succeeds and
// empties the list, just as a zero count does.
TEST_F(StreamableCollectionTest, NegativeCountLoadsNothing) {
    AddPerson(people, "old", 1);
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(Hex("FEFFFFFF"))));
    EXPECT_EQ(people.Count(), 0);
}

// ---- change notification ----------------------------------------------------------------------------

TEST_F(StreamableCollectionTest, ChangesOfItemsReachTheCollectionAndItsOwner) {
    TRoster roster;
    int rosterChanges = 0;
    roster.OnChange = [&](QObject*) { ++rosterChanges; };
    TStreamableCollection& list = *roster.People();

    TPerson* ann = AddPerson(list, "Ann", 30); // Add, then two setters
    EXPECT_EQ(rosterChanges, 3);
    EXPECT_TRUE(list.Changed);
    EXPECT_TRUE(ann->Changed());

    // A change made between BeginUpdate and EndUpdate is not reported later either: the count is
    // still 3 after the closing call. The extra EndUpdate must not take UpdateCount below zero, or
    // later updates would be out of balance.
    list.BeginUpdate();
    ann->SetAge(31);
    list.EndUpdate();
    list.EndUpdate(); // unbalanced: harmless
    EXPECT_EQ(list.UpdateCount, 0);
    EXPECT_EQ(rosterChanges, 3);

    // Clear empties the list silently; ClearAndChange reports once even though the list is already
    // empty by then.
    list.Clear();
    EXPECT_EQ(rosterChanges, 3);
    list.ClearAndChange();
    EXPECT_EQ(rosterChanges, 4);
}

TEST_F(StreamableCollectionTest, LoadingRaisesNoChangeEventsAndClearsTheFlags) {
    int changes = 0;
    people.OnChange = [&](QObject*) { ++changes; };
    // The mark starts as true so that the test can tell a load that clears it from one that merely
    // leaves it alone.
    people.Changed = true;
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(people.Changed);
    EXPECT_FALSE(person(people, 0)->Changed());

    // A loaded item's changes are reported from then on.
    person(people, 0)->SetAge(99);
    EXPECT_EQ(changes, 1);
}

// Items can leave in two ways, by Delete with an index or by destroying the object, and both close
// the gap. After Delete(0), Bo moves from index 1 to 0; after deleting bo only Cy is left, so
// index 1 is out of range and throws.
TEST_F(StreamableCollectionTest, DeletingAnItemTakesItOut) {
    AddPerson(people, "Ann", 30);
    TPerson* bo = AddPerson(people, "Bo", 5);
    AddPerson(people, "Cy", 7);
    // AddPerson has already set the mark, so it is reset here to show that Delete sets it by
    // itself.
    people.Changed = false;
    people.Delete(0);
    EXPECT_EQ(names(people), (QStringList{"Bo", "Cy"}));
    EXPECT_TRUE(people.Changed);
    EXPECT_EQ(bo->Index(), 0);

    delete bo;
    EXPECT_EQ(names(people), QStringList{"Cy"});
    EXPECT_THROW(people.Items(1), EListError);
    EXPECT_THROW(people.Delete(-1), EListError);

    // An item constructed with the collection joins it.
    auto* direct = new TPerson(&people);
    EXPECT_EQ(people.Items(1), direct);
    // SetIndex moves the item within its list, here from behind Cy to the front.
    direct->SetIndex(0);
    EXPECT_EQ(people.Items(0), direct);
}

// ---- copying ----------------------------------------------------------------------------------------

TEST_F(StreamableCollectionTest, AssignReplacesTheItemsWithCopies) {
    AddPerson(people, "old", 1);
    TStreamableCollection source(TItemClass::Of<TPerson>());
    AddPerson(source, "Ann", 30);
    AddPerson(source, "Bo", 5);
    int assigns = 0;
    people.OnAssign = [&](QObject* sender) {
        EXPECT_EQ(sender, &people);
        ++assigns;
    };
    people.Assign(&source);
    EXPECT_EQ(assigns, 1);
    EXPECT_EQ(names(people), (QStringList{"Ann", "Bo"}));
    EXPECT_NE(people.Items(0), source.Items(0));

    TRoster notACollection;
    // A source that is not a collection and the list itself are both ignored: no OnAssign and no
    // lost items. Self-assignment matters because clearing the target first would also destroy the
    // source.
    people.Assign(&notACollection);
    people.Assign(&people);
    EXPECT_EQ(assigns, 1);
    EXPECT_EQ(names(people), (QStringList{"Ann", "Bo"}));
}

// Plain Assign keeps the IDs at both levels, which proves that the new ones come from
// AssignWithNewID. The renewal must reach the children too, or parent and copy would hold children
// with equal IDs. The GUID is copied unchanged in both cases.
TEST_F(StreamableCollectionTest, AssignWithNewIDRenewsEveryIDDownTheTree) {
    TIDCollection source(TItemClass::Of<TFolderItem>());
    auto* folder = static_cast<TFolderItem*>(source.Add());
    TIDCollectionItem* child = folder->Children()->Add();

    TIDCollection copy(TItemClass::Of<TFolderItem>());
    copy.Assign(&source);
    const auto* same = static_cast<TFolderItem*>(copy.Items(0));
    EXPECT_EQ(same->ID(), folder->ID());
    EXPECT_EQ(same->Children()->Items(0)->ID(), child->ID());

    copy.AssignWithNewID(&source);
    const auto* renewed = static_cast<TFolderItem*>(copy.Items(0));
    EXPECT_NE(renewed->ID(), folder->ID());
    EXPECT_EQ(renewed->ID().size(), 32);
    EXPECT_EQ(renewed->GUID(), folder->GUID());
    ASSERT_EQ(renewed->Children()->Count(), 1);
    EXPECT_NE(renewed->Children()->Items(0)->ID(), child->ID());
}

// ---- the application-wide error flag ----------------------------------------------------------------

TEST_F(StreamableCollectionTest, NothingIsSavedWhileTheApplicationErrorFlagIsSet) {
    AddPerson(people, "Ann", 30);
    ScopedApplicationError error;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    EXPECT_FALSE(people.SaveToStream(stream));
    EXPECT_EQ(stream.size(), 0);
    EXPECT_TRUE(people.SaveToString().isEmpty());
    EXPECT_TRUE(people.Items(0)->SaveToString().isEmpty());
}

// ---- sorting ----------------------------------------------------------------------------------------

namespace {

class SortTest : public ::testing::Test {
protected:
    TReportRecorder reports;
    TStreamableCollection items{TItemClass::Of<TSortable>()};

    // The tag is the position at which the item was added, so the tags read after a sort spell out
    // the permutation.
    TSortable* add(int tag) {
        auto* item = static_cast<TSortable*>(items.Add());
        item->SetTag(tag);
        return item;
    }
    std::vector<int> tags() const {
        std::vector<int> result;
        for (int i = 0; i < items.Count(); ++i)
            result.push_back(static_cast<TSortable*>(items.Items(i))->Tag());
        return result;
    }
};

} // namespace

TEST_F(SortTest, IntegersInOrderAndEqualOnesKeepTheirOrder) {
    // The extreme values catch a comparison by subtraction, which would overflow. The three fives,
    // tags 0, 2 and 5, must come out in that order, since the sort is stable.
    const int values[] = {5, std::numeric_limits<int>::min(), 5, std::numeric_limits<int>::max(), -1, 5};
    for (int i = 0; i < 6; ++i)
        add(i)->SetNumber(values[i]);
    items.Sort(QStringLiteral("number"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 2, 5, 3}));
    EXPECT_EQ(items.PropName, QStringLiteral("number"));
    EXPECT_EQ(items.SortTypeKind, tkInteger);
}

// Folding puts "abc" before "ABD"; by raw codes "ABD" would come first. The umlauts are not
// folded: as equals they would keep the order in which they were added, tag 2 before 3, but the
// expected order is 3 before 2.
TEST_F(SortTest, TextsFoldOnlyTheAsciiLetters) {
    const char* texts[] = {"ABD", "abc", "ä", "Ä", "ab", "b"};
    for (int i = 0; i < 6; ++i) {
        add(i)->SetText(texts[i]);
        static_cast<TSortable*>(items.Items(i))->SetTitle(QString::fromUtf8(texts[i]));
    }
    // "ab" < "abc" < "ABD" < "b" < "Ä" (C4) < "ä" (E4)
    const std::vector<int> expected = {4, 1, 0, 5, 3, 2};
    items.Sort(QStringLiteral("Text"));
    EXPECT_EQ(tags(), expected);
    items.Sort(QStringLiteral("Flag")); // all equal: nothing moves
    items.Sort(QStringLiteral("Title"));
    EXPECT_EQ(tags(), expected);
}

// 2.25 and 2.5 would tie if they were cut to whole numbers, and -1e300 lies far outside the
// integer range.
TEST_F(SortTest, FloatsAndBooleans) {
    add(0)->SetAmount(2.5);
    add(1)->SetAmount(-1e300);
    add(2)->SetAmount(2.25);
    items.Sort(QStringLiteral("Amount"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 0}));

    // The item now in front, tag 1, gets the flag. False sorts before true, so it moves to the end
    // while the other two keep their order. A boolean counts as an enumeration in SortTypeKind.
    static_cast<TSortable*>(items.Items(0))->SetFlag(true);
    items.Sort(QStringLiteral("Flag"));
    EXPECT_EQ(tags(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(items.SortTypeKind, tkEnumeration);
}

// Both Big and Lines are filled in descending order, so a sort that did take place would swap the
// items. A name that cannot be sorted by is ignored without a report.
TEST_F(SortTest, KindsWithoutAnOrderAndUnknownNamesChangeNothing) {
    add(0)->SetBig(2);
    add(1)->SetBig(1);
    static_cast<TSortable*>(items.Items(0))->SetLines({"b"});
    static_cast<TSortable*>(items.Items(1))->SetLines({"a"});
    for (const char* name : {"Big", "Lines", "NoSuchProperty", ""}) {
        items.Sort(QString::fromLatin1(name));
        EXPECT_EQ(tags(), (std::vector<int>{0, 1})) << name;
    }
    EXPECT_TRUE(reports.Reports().empty());
}

// ---- progress ---------------------------------------------------------------------------------------

namespace {

// Remembers every call of the progress manager on the first status-bar bar.
class CollectionRecordingBar : public IProgressBar {
public:
    void SetVisible(bool v) override { events.push_back(v ? "show" : "hide"); }
    void SetRange(int min, int max) override {
        // Kept because Minimum has to give back the value that was set; the expected first and
        // last positions of a run depend on it.
        minimum = min;
        events.push_back(QStringLiteral("range %1 %2").arg(min).arg(max));
    }
    int Minimum() const override { return minimum; }
    void SetPosition(int p) override { events.push_back(QStringLiteral("position %1").arg(p)); }
    void SetHint(const QString& h) override {
        // Empty hints are dropped so that the event list holds only texts that a user would see.
        if (!h.isEmpty())
            events.push_back(h);
    }
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    QStringList positions() const { return events.filter(QStringLiteral("position")); }
    QStringList events;
    int minimum = 0;
};

class ProgressTest : public ::testing::Test {
protected:
    // The manager keeps using the bar after this call, so the destructor replaces it with null
    // while the member still exists; otherwise a later test could reach a destroyed bar.
    ProgressTest() { ProgressManager().Initialisize(&bar, 0, nullptr, 0); }
    ~ProgressTest() override { ProgressManager().Initialisize(nullptr, 0, nullptr, 0); }

    static QByteArray savedPeople(int count) {
        TStreamableCollection people(TItemClass::Of<TPerson>());
        for (int i = 0; i < count; ++i)
            people.Add();
        return people.SaveToString().bytes();
    }

    CollectionRecordingBar bar;
};

} // namespace

// Progress starts above 1000 items, not at 1000. The bar is already registered during savedPeople,
// so the empty event list covers the save as well as the load.
TEST_F(ProgressTest, AThousandItemsShowNoProgress) {
    const QByteArray bytes = savedPeople(1000);
    TStreamableCollection people(TItemClass::Of<TPerson>());
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_TRUE(bar.events.isEmpty());
}

TEST_F(ProgressTest, AboveAThousandItemsProgressMovesEveryTwoHundred) {
    const QByteArray bytes = savedPeople(1001);
    const QStringList steps = {"position 0",   "position 200", "position 400",
                               "position 600", "position 800", "position 1000"};
    // The save above showed its own progress: Run puts the bar at its minimum, then the steps, and
    // Stop hides it and puts it back.
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten speichern...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 0 1000")));
    // Eight positions in all: the minimum on start, six steps from index 0 to 1000, and the
    // minimum again on stop.
    EXPECT_EQ(bar.positions(), QStringList{"position 0"} + steps + QStringList{"position 0"});
    EXPECT_TRUE(bar.events.contains(QStringLiteral("hide")));

    bar.events.clear();
    TStreamableCollection people(TItemClass::Of<TPerson>());
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_EQ(people.Count(), 1001);
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten laden...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 1 1001")));
    // Loading uses the range 1 to 1001, so start and stop report 1, but the steps in between are
    // the same zero-based indexes as in saving.
    EXPECT_EQ(bar.positions(), QStringList{"position 1"} + steps + QStringList{"position 1"});
}

// ---- item blocks kept until the list is used ----------------------------------------------------------

namespace {

// Everything a user of a ledger list can see of it, without making or saving anything that is
// not made yet.
QStringList ledgerState(const TStreamableCollection& List) {
    QStringList state{QStringLiteral("count %1 changed %2 order %3")
                          .arg(List.Count())
                          .arg(List.Changed)
                          .arg(List.OrderVersion())};
    for (int i = 0; i < List.Count(); ++i) {
        const TStreamableCollectionItem* item = List.Items(i);
        QString line = QStringLiteral("%1 %2 %3 %4 %5 |")
                           .arg(i)
                           .arg(item->Index())
                           .arg(item->IntegerA())
                           .arg(item->Changed())
                           .arg(item->IsReadOnly());
        if (const auto* entry = qobject_cast<const TLedgerEntry*>(item)) {
            line += QStringLiteral("%1|%2|%3|%4|%5|%6|%7 %8 %9|")
                        .arg(entry->Name().toQString(), entry->Title())
                        .arg(entry->Number())
                        .arg(entry->Flag())
                        .arg(entry->Amount(), 0, 'g', 17)
                        .arg(entry->Big())
                        .arg(entry->Roster()->A())
                        .arg(entry->Roster()->B())
                        .arg(entry->Roster()->Changed);
            line += names(*entry->Children()).join(u',') + u'|' + names(*entry->Roster()->People()).join(u',');
            line += QStringLiteral("|%1 %2").arg(entry->Children()->Changed).arg(entry->Roster()->People()->Changed);
        } else if (const auto* sortable = qobject_cast<const TSortable*>(item)) {
            line += sortable->Text().toQString() + sortable->Lines().join(u',') + QString::number(sortable->Tag());
        }
        state << line;
    }
    return state;
}

// The whole run follows from the seed, so a failing round can be repeated exactly.
class TLedgerRandom {
public:
    explicit TLedgerRandom(unsigned Seed) : m_random(Seed) {}
    // N must be above zero. The plain remainder is used on the output of mt19937, which the
    // standard fixes, whereas the standard distributions may give other numbers on another
    // library.
    int Below(int N) { return int(m_random() % unsigned(N)); }

    // A list of up to eight entries of the class given, their values drawn from what the forms hold.
    QByteArray SavedList(TItemClass ItemClass) {
        static const char16_t* const texts[] = {u"", u"Müller", u"a", u"Ärztehaus Süd", u"€ 12,50", u"x\r\ny"};
        // The bytes come from a list that does not keep blocks, so the input does not depend on
        // the way of reading that is under test.
        TKeptList list(false, ItemClass);
        for (int n = Below(9); n > 0; --n) {
            TStreamableCollectionItem* item = list.Add();
            item->SetIntegerA(Below(3) - 1);
            const QString text = QString::fromUtf16(texts[Below(6)]);
            // Older entries have to be handled first and skipped, since the rest of the loop casts
            // to TLedgerEntry without a check.
            if (auto* old = qobject_cast<TLedgerEntryV0*>(item)) {
                old->SetName(AnsiString(text));
                old->SetTitle(text + text);
                continue;
            }
            auto* entry = static_cast<TLedgerEntry*>(item);
            entry->SetName(AnsiString(text));
            entry->SetTitle(QString::fromUtf16(texts[Below(6)]));
            entry->SetNumber(Below(2001) - 1000);
            entry->SetFlag(Below(2) == 1);
            entry->SetAmount((Below(20001) - 10000) / 7.0);
            // The shift puts the value beyond 32 bits: 1 becomes 1099511627776, so a form that
            // stored only the low half would lose it.
            entry->SetBig(qint64(Below(1000)) << 40);
            // Counts down, so three children are named Bo, Bo and Ann, and any non-empty list ends
            // with Ann.
            for (int c = Below(4); c > 0; --c)
                AddPerson(*entry->Children(), c == 1 ? "Ann" : "Bo", Below(90));
            entry->Roster()->SetA(Below(5));
            entry->Roster()->SetB(-Below(5));
            if (Below(2) == 0)
                AddPerson(*entry->Roster()->People(), "Carl", 7);
            if (auto* newer = qobject_cast<TLedgerEntryV2*>(entry))
                newer->SetExtra(Below(9) + 1);
        }
        return list.SaveToString().bytes();
    }

    // Mostly entries, now and then from a newer or an older program, now and then damaged: cut short
    // or with one byte changed (a count, a length, an end position or a value).
    QByteArray Bytes() {
        const int kind = Below(10);
        QByteArray bytes = SavedList(kind == 0   ? TItemClass::Of<TLedgerEntryV2>()
                                     : kind == 1 ? TItemClass::Of<TLedgerEntryV0>()
                                                 : TItemClass::Of<TLedgerEntry>());
        // Half of the lists stay whole, a quarter are cut and a quarter get one byte overwritten.
        // A cut may leave nothing or everything, and the new byte may equal the old one.
        switch (Below(4)) {
        case 0:
            bytes.truncate(Below(int(bytes.size()) + 1));
            break;
        case 1:
            // Below needs a size above zero here; even an empty list is saved as its four count
            // bytes.
            bytes[Below(int(bytes.size()))] = char(Below(4) == 0 ? 0xFF : Below(256));
            break;
        default:
            break;
        }
        return bytes;
    }

private:
    std::mt19937 m_random;
};

// One load into both lists: the same result, the same reports and the same damage named. True
// when the kept list holds entries it has not made.
bool loadBoth(TKeptList& Kept, TKeptList& Plain, const QByteArray& Bytes, TReportRecorder& Reports) {
    const auto load = [&](TKeptList& list) {
        // Cleared before each load so that the two lists are compared by their own reports only.
        Reports.Clear();
        const bool loaded = list.LoadFromString(AnsiString::fromBytes(Bytes));
        QStringList seen{QString::number(loaded), LastStreamDamage().Known() ? LastStreamDamage().Text() : QString()};
        for (const auto& report : Reports.Reports())
            seen << report.Text;
        return seen;
    };
    const int made = TLedgerEntry::Made;
    const QStringList kept = load(Kept);
    // Has to be worked out before the plain list loads, because that load makes entries and raises
    // the same counter. An empty list does not count as kept, since it has nothing to make.
    const bool keptUnmade = Kept.Count() > 0 && TLedgerEntry::Made == made;
    EXPECT_EQ(kept, load(Plain)) << Bytes.toHex().toStdString();
    return keptUnmade;
}

} // namespace

// A list that keeps its item blocks must look, through every list operation, as if it had read its
// items at once: the same items, values, change marks, order, reports and stored bytes, for whole,
// newer, older and damaged blocks alike.
TEST_F(StreamableCollectionTest, KeptBlocksActAsItemsReadAtOnceThroughEveryListOperation) {
    // The fixed seed gives every run the same 400 rounds of 8 steps. Each random number is drawn
    // once and used for both lists, so they always receive the same operation.
    TLedgerRandom random(204);
    int keptLoads = 0;
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        TKeptList kept(true);
        TKeptList plain(false);
        TKeptList keptSource(true);
        TKeptList plainSource(false);
        for (int step = 0; step < 8; ++step) {
            switch (random.Below(12)) {
            case 0:
            case 1:
            case 2:
                keptLoads += loadBoth(kept, plain, random.Bytes(), reports);
                break;
            case 3:
                // The source lists live for the whole round, so a copy may replace the contents of
                // an earlier one. They are compared at the end to show that neither Assign nor
                // later changes to the copy altered them.
                loadBoth(keptSource, plainSource, random.Bytes(), reports);
                kept.Assign(&keptSource);
                plain.Assign(&plainSource);
                break;
            case 4:
                // Positions are drawn from the plain list's count; the check at the end of each
                // step guarantees that they are valid for the kept list too.
                if (plain.Count() > 0) {
                    const int at = random.Below(plain.Count());
                    kept.Delete(at);
                    plain.Delete(at);
                }
                break;
            case 5:
                static_cast<TLedgerEntry*>(kept.Add())->SetName("neu");
                static_cast<TLedgerEntry*>(plain.Add())->SetName("neu");
                break;
            case 6:
                kept.Sort(QStringLiteral("Number"));
                plain.Sort(QStringLiteral("Number"));
                break;
            case 7:
                if (plain.Count() > 1) {
                    const int from = random.Below(plain.Count());
                    const int to = random.Below(plain.Count());
                    kept.Items(from)->SetIndex(to);
                    plain.Items(from)->SetIndex(to);
                }
                break;
            case 8:
                if (plain.Count() > 0 && qobject_cast<TLedgerEntry*>(plain.Items(0))) {
                    // A change deep inside an entry: the new child must show in the kept list's
                    // values, marks and saved bytes just as in the plain list.
                    static_cast<TLedgerEntry*>(kept.Items(0))->Children()->Add();
                    static_cast<TLedgerEntry*>(plain.Items(0))->Children()->Add();
                }
                break;
            case 9:
                // With the marks reset, later steps show whether each operation sets them again in
                // both lists.
                kept.Changed = plain.Changed = false;
                break;
            case 10: {
                // Items made later leave the damage of the caller's last failed read alone.
                TKeptList other(false);
                // One item is announced whose block claims to end at 255 in a stream of 8 bytes,
                // so the load fails and leaves a known damage text. Asking for the sizes
                // afterwards must not replace that text.
                EXPECT_FALSE(other.LoadFromString(AnsiString::fromBytes(Hex("01000000 FF000000"))));
                const QString damage = LastStreamDamage().Text();
                EXPECT_EQ(kept.Size(), plain.Size());
                EXPECT_EQ(LastStreamDamage().Text(), damage);
                break;
            }
            default:
                reports.Clear();
                // Saving comes first so that the bytes are compared before ledgerState asks for
                // the items.
                EXPECT_EQ(kept.SaveToString().bytes(), plain.SaveToString().bytes());
                EXPECT_EQ(ledgerState(kept), ledgerState(plain));
                break;
            }
            // Stops at the first difference in length, since later steps would index one list by
            // the other's count.
            ASSERT_EQ(kept.Count(), plain.Count());
        }
        EXPECT_EQ(ledgerState(kept), ledgerState(plain));
        EXPECT_EQ(ledgerState(keptSource), ledgerState(plainSource));
    }
    // Most loads kept their blocks: the comparison above is one of the two ways of reading.
    EXPECT_GT(keptLoads, 200);
}

TEST_F(StreamableCollectionTest, ItemClassesWithKindsTheBlocksDoNotKnowAreReadAtOnce) {
    // Sortable items hold a string list, which kept blocks do not vouch for.
    TStreamableCollection source(TItemClass::Of<TSortable>());
    auto* item = static_cast<TSortable*>(source.Add());
    item->SetLines({QStringLiteral("eins"), QStringLiteral("zwei")});
    item->SetTag(3);
    TKeptList kept(true, TItemClass::Of<TSortable>());
    TKeptList plain(false, TItemClass::Of<TSortable>());
    const QByteArray bytes = source.SaveToString().bytes();
    // The return value is ignored because it rests on a counter of ledger entries, which sortable
    // items do not raise.
    loadBoth(kept, plain, bytes, reports);
    EXPECT_EQ(ledgerState(kept), ledgerState(plain));
    EXPECT_EQ(kept.SaveToString().bytes(), bytes);
}

TEST_F(ProgressTest, AKeptLongListShowsItsLoadingProgressWhenItsItemsAreMade) {
    const QByteArray bytes = savedPeople(1001);
    // Saving 1001 people has already shown its own progress, which must not be taken for that of
    // the load.
    bar.events.clear();
    TKeptList people(true, TItemClass::Of<TPerson>());
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_EQ(people.Count(), 1001);
    EXPECT_TRUE(bar.events.isEmpty());
    // Called for its effect only: Count could be answered from the kept blocks, but the first
    // access to an item makes the whole list, and the progress of loading appears now.
    people.Items(0);
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten laden...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 1 1001")));
    // The same eight positions as in a direct load: the start, six steps and the reset.
    EXPECT_EQ(bar.positions().size(), 8);
}
