#include "stream/StreamableCollection.h"

#include "CollectionTestClasses.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "runtime/ProgressManager.h"
#include "runtime/SpeicherManager.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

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
    AddPerson(people, "old", 1);
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(Hex("00000000"))));
    EXPECT_EQ(people.Count(), 0);
}

TEST_F(StreamableCollectionTest, TwoItemsAreTheCountAndOneBlockEach) {
    AddPerson(people, "Ann", 30);
    AddPerson(people, "Bo", 5);
    EXPECT_EQ(people.SaveToString().bytes(), Hex(TwoPeople));

    TStreamableCollection back(TItemClass::Of<TPerson>());
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    EXPECT_EQ(names(back), (QStringList{"Ann", "Bo"}));
    EXPECT_EQ(person(back, 1)->Age(), 5);
    EXPECT_EQ(back.Size(), 4 + (4 + 7 + 4) + (4 + 6 + 4));
}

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
    ASSERT_EQ(written.SaveToString().bytes(), newer);

    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(newer)));
    EXPECT_EQ(names(people), (QStringList{"Ann", "Bo"}));
    EXPECT_EQ(person(people, 0)->Age(), 30);
    EXPECT_EQ(person(people, 1)->Age(), 5);
    EXPECT_TRUE(person(people, 0)->IsReadOnly());
    // The older program keeps the newer file's extra data by refusing to write it back without.
    EXPECT_TRUE(people.SaveToString().isEmpty());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TPerson.SaveToStream...")));
}

TEST_F(StreamableCollectionTest, ItemsOfAnOlderClassKeepTheirConstructorValues) {
    TStreamableCollection newer(TItemClass::Of<TPersonV2>());
    ASSERT_TRUE(newer.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    ASSERT_EQ(newer.Count(), 2);
    const auto* bo = static_cast<TPersonV2*>(newer.Items(1));
    EXPECT_EQ(bo->Name(), AnsiString("Bo"));
    EXPECT_EQ(bo->Extra(), 0);
    EXPECT_FALSE(bo->IsReadOnly());
}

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
        kept.Changed = true;
        EXPECT_FALSE(kept.LoadFromString(AnsiString::fromBytes(c.bytes)));
        ASSERT_EQ(kept.Count(), 1);
        EXPECT_EQ(kept.Items(0), carol);
        EXPECT_EQ(carol->Collection(), &kept);
        EXPECT_TRUE(kept.Changed);
    }
    EXPECT_FALSE(reports.Reports().empty());
}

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

    list.BeginUpdate();
    ann->SetAge(31);
    list.EndUpdate();
    list.EndUpdate(); // unbalanced: harmless
    EXPECT_EQ(list.UpdateCount, 0);
    EXPECT_EQ(rosterChanges, 3);

    list.Clear();
    EXPECT_EQ(rosterChanges, 3);
    list.ClearAndChange();
    EXPECT_EQ(rosterChanges, 4);
}

TEST_F(StreamableCollectionTest, LoadingRaisesNoChangeEventsAndClearsTheFlags) {
    int changes = 0;
    people.OnChange = [&](QObject*) { ++changes; };
    people.Changed = true;
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(Hex(TwoPeople))));
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(people.Changed);
    EXPECT_FALSE(person(people, 0)->Changed());

    // A loaded item's changes are reported from then on.
    person(people, 0)->SetAge(99);
    EXPECT_EQ(changes, 1);
}

TEST_F(StreamableCollectionTest, DeletingAnItemTakesItOut) {
    AddPerson(people, "Ann", 30);
    TPerson* bo = AddPerson(people, "Bo", 5);
    AddPerson(people, "Cy", 7);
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
    people.Assign(&notACollection);
    people.Assign(&people);
    EXPECT_EQ(assigns, 1);
    EXPECT_EQ(names(people), (QStringList{"Ann", "Bo"}));
}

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
    const int values[] = {5, std::numeric_limits<int>::min(), 5, std::numeric_limits<int>::max(), -1, 5};
    for (int i = 0; i < 6; ++i)
        add(i)->SetNumber(values[i]);
    items.Sort(QStringLiteral("number"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 2, 5, 3}));
    EXPECT_EQ(items.PropName, QStringLiteral("number"));
    EXPECT_EQ(items.SortTypeKind, tkInteger);
}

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

TEST_F(SortTest, FloatsAndBooleans) {
    add(0)->SetAmount(2.5);
    add(1)->SetAmount(-1e300);
    add(2)->SetAmount(2.25);
    items.Sort(QStringLiteral("Amount"));
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 0}));

    static_cast<TSortable*>(items.Items(0))->SetFlag(true);
    items.Sort(QStringLiteral("Flag"));
    EXPECT_EQ(tags(), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(items.SortTypeKind, tkEnumeration);
}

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
        minimum = min;
        events.push_back(QStringLiteral("range %1 %2").arg(min).arg(max));
    }
    int Minimum() const override { return minimum; }
    void SetPosition(int p) override { events.push_back(QStringLiteral("position %1").arg(p)); }
    void SetHint(const QString& h) override {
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
    EXPECT_EQ(bar.positions(), QStringList{"position 0"} + steps + QStringList{"position 0"});
    EXPECT_TRUE(bar.events.contains(QStringLiteral("hide")));

    bar.events.clear();
    TStreamableCollection people(TItemClass::Of<TPerson>());
    ASSERT_TRUE(people.LoadFromString(AnsiString::fromBytes(bytes)));
    EXPECT_EQ(people.Count(), 1001);
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten laden...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 1 1001")));
    EXPECT_EQ(bar.positions(), QStringList{"position 1"} + steps + QStringList{"position 1"});
}
