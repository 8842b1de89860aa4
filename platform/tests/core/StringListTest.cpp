/*
 * Exercises the string list by splitting and joining text, sorting, moving lines with their
 * attached values, batching changes and going through files. Several tests hook OnChange and
 * compare the count after a step, so the number of reports is checked along with the contents.
 * Where the list refuses a call, the exception is checked first and the unchanged lines after it.
 * The last test uses a list to check EventDetachScope, which leaves an event without its handler
 * for the length of a block.
 */
#include "core/StringList.h"
#include "TestHelpers.h"
#include "core/EventDetachScope.h"
#include "runtime/Exception.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvanta;
using korvanta::test::Hex;

namespace {

QStringList itemsOf(const TStrings& List) {
    return List.ToStringList();
}

struct SplitCase {
    const char* name;
    QString text;
    QStringList lines;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class StringListText : public ::testing::TestWithParam<SplitCase> {};

} // namespace

TEST_P(StringListText, SplitsAtEveryKindOfLineBreakAndEndsEachLineWithCrLf) {
    TStringList list;
    // Gives SetText something to replace: neither the old line nor its attached value may survive.
    list.AddObject(QStringLiteral("old"), QStringLiteral("attached"));
    list.SetText(GetParam().text);
    EXPECT_EQ(itemsOf(list), GetParam().lines);
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.Objects(i).isValid());
    // The last line gets a break as well: "A\nB\rC" comes back as "A\r\nB\r\nC\r\n", and a list
    // without lines as an empty text.
    QString expected;
    for (const QString& line : GetParam().lines)
        expected += line + QStringLiteral("\r\n");
    EXPECT_EQ(list.Text(), expected);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, StringListText,
    ::testing::Values(SplitCase{"CrLfWithAnEmptyLine", QStringLiteral("A\r\n\r\nB\r\n"), {"A", "", "B"}},
                      SplitCase{"LfAndCrMixed", QStringLiteral("A\nB\rC"), {"A", "B", "C"}},
                      SplitCase{"LfCrIsTwoBreaks", QStringLiteral("A\n\rB"), {"A", "", "B"}},
                      SplitCase{"Empty", QString(), {}},
                      SplitCase{"OnlyABreak", QStringLiteral("\r\n"), {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringList, AddReturnsTheIndexTakenAndASortedListSortsWithoutCase) {
    TStringList list;
    EXPECT_EQ(list.Add(QStringLiteral("c")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("A")), 1);
    // Sorting also applies to the lines already there, so "c" and "A" change places.
    list.SetSorted(true);
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "c"}));
    EXPECT_EQ(list.Add(QStringLiteral("B")), 1);
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "B", "c"}));
    // The search ignores case too: "C" finds the "c" at index 2.
    EXPECT_EQ(list.IndexOf(QStringLiteral("C")), 2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("d")), -1);

    // Duplicates: ignored by default (the index of the one there), accepted after it, or refused.
    EXPECT_EQ(list.Add(QStringLiteral("b")), 1);
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(TStringList::dupAccept);
    EXPECT_EQ(list.Add(QStringLiteral("b")), 2);
    list.SetDuplicates(TStringList::dupError);
    EXPECT_THROW(list.Add(QStringLiteral("A")), EListError);
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "B", "b", "c"}));

    // A sorted list has no places to insert at.
    EXPECT_THROW(list.Insert(0, QStringLiteral("z")), EListError);
    // Both indexes exist in this list of four, so it is the sorting that makes Move refuse.
    EXPECT_THROW(list.Move(0, 3), EListError);
    EXPECT_THROW(list.SetStrings(0, QStringLiteral("z")), EListError);
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "B", "b", "c"}));
}

TEST(StringList, BadIndexesRaiseAndChangeNothing) {
    TStringList list;
    list.SetText(QStringLiteral("A\r\nB"));
    int changes = 0;
    list.OnChange = [&](QObject*) { ++changes; };
    // With two lines, Insert takes 0 to 2, where 2 appends; the calls on existing lines stop at 1.
    EXPECT_THROW(list.Insert(3, QStringLiteral("x")), EListError);
    EXPECT_THROW(list.Insert(-1, QStringLiteral("x")), EListError);
    EXPECT_THROW(list.Delete(2), EListError);
    EXPECT_THROW(list.Strings(2), EListError);
    EXPECT_THROW(list.SetObjects(-1, QStringLiteral("x")), EListError);
    EXPECT_THROW(list.Move(0, 2), EListError);
    EXPECT_EQ(test::MessageOf<EListError>([&] { list.Delete(5); }), "List index out of bounds (5)");
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "B"}));
    EXPECT_EQ(changes, 0);

    list.Insert(2, QStringLiteral("C"));
    EXPECT_EQ(itemsOf(list), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(changes, 1);
}

TEST(StringList, AttachedTextsFollowMoveAndAssign) {
    TStringList list;
    list.AddObject(QStringLiteral("A"), QStringLiteral("a"));
    list.Add(QStringLiteral("B"));
    list.AddObject(QStringLiteral("C"), QStringLiteral("c"));
    // The target index counts after the line is taken out: without A the list is B, C, and A lands
    // at 2, behind both.
    list.Move(0, 2);
    EXPECT_EQ(itemsOf(list), (QStringList{"B", "C", "A"}));
    EXPECT_FALSE(list.Objects(0).isValid());
    EXPECT_EQ(list.Objects(1).toString(), "c");
    EXPECT_EQ(list.Objects(2).toString(), "a");

    TStringList copy;
    copy.Add(QStringLiteral("gone"));
    copy.Assign(&list);
    EXPECT_EQ(itemsOf(copy), itemsOf(list));
    EXPECT_EQ(copy.Objects(2).toString(), "a");
    // By value: changing the copy's attached text leaves the original's.
    copy.SetObjects(2, QStringLiteral("changed"));
    EXPECT_EQ(list.Objects(2).toString(), "a");
    // Assigning null empties the list instead of raising.
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Count(), 0);
}

TEST(StringList, AnUpdateRaisesOnChangeOnceAtItsEndAndOnlyWhenSomethingChanged) {
    TStringList list;
    QList<QObject*> senders;
    list.OnChange = [&](QObject* Sender) { senders << Sender; };
    // Updates nest. The inner EndUpdate stays silent, and the outer one reports both additions as
    // a single change.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add(QStringLiteral("A"));
    list.Add(QStringLiteral("B"));
    list.EndUpdate();
    EXPECT_TRUE(senders.isEmpty());
    list.EndUpdate();
    EXPECT_EQ(senders, QList<QObject*>{&list});

    // The empty update raises nothing, the first Clear raises the second event, and clearing the
    // empty list adds none.
    list.BeginUpdate();
    list.EndUpdate();
    list.Clear();
    list.Clear();
    EXPECT_EQ(senders.size(), 2);
    // An unbalanced EndUpdate does nothing.
    list.EndUpdate();
    EXPECT_EQ(list.UpdateCount(), 0);
}

TEST(StringList, FilesReadInTheirEncodingAndAreWrittenInWindows1252WithCrLf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"cp1252", Hex("4d fc 6c 6c 65 72 0d 0a c4 72 7a 74 65 0a")},           // Müller, Ärzte
        {"utf8", Hex("ef bb bf 4d c3 bc 6c 6c 65 72 0d 0a c3 84 72 7a 74 65")}, // with signature
        {"utf16le", Hex("ff fe 4d 00 fc 00 6c 00 6c 00 65 00 72 00 0a 00 c4 00 72 00 7a 00 74 00 65 00")},
        {"utf16be", Hex("fe ff 00 4d 00 fc 00 6c 00 6c 00 65 00 72 00 0d 00 c4 00 72 00 7a 00 74 00 65")},
    };
    // All four files must give the same two lines, although their breaks differ: CR LF, a lone LF
    // in utf16le, a lone CR in utf16be. The break that ends the cp1252 file adds no third line.
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const QString path = dir.filePath(QString::fromLatin1(file.name));
        test::WriteFileBytes(path, file.bytes);
        TStringList list;
        list.LoadFromFile(path);
        EXPECT_EQ(itemsOf(list), (QStringList{QStringLiteral("Müller"), QStringLiteral("Ärzte")}));
    }

    TStringList list;
    // The euro sign has a place in the code page, byte 80, while omega has none and is written as
    // the letter O, byte 4f.
    list.SetText(QStringLiteral("Müller\nÄrzte €\nΩ"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    list.SaveToFile(out);
    // Omega, which the code page lacks, as its transliteration.
    EXPECT_EQ(test::ReadFileBytes(out), Hex("4d fc 6c 6c 65 72 0d 0a c4 72 7a 74 65 20 80 0d 0a 4f 0d 0a"));
}

TEST(StringList, AFileThatCannotBeReadOrIsTooLargeRaisesAndKeepsTheList) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TStringList list;
    list.Add(QStringLiteral("kept"));
    EXPECT_THROW(list.LoadFromFile(dir.filePath(QStringLiteral("missing.txt"))), EFOpenError);

    const QString large = dir.filePath(QStringLiteral("large.txt"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing any content, one byte above the limit.
    ASSERT_TRUE(file.resize(TStrings::kMaxFileSize + 1));
    file.close();
    EXPECT_THROW(list.LoadFromFile(large), EFOpenError);
    EXPECT_EQ(itemsOf(list), QStringList{"kept"});

    EXPECT_THROW(list.SaveToFile(dir.filePath(QStringLiteral("no/such/folder.txt"))), EFCreateError);
}

TEST(EventDetachScope, SilencesTheEventAndPutsTheHandlerBackAlsoAfterAThrow) {
    TStringList list;
    int changes = 0;
    list.OnChange = [&](QObject*) { ++changes; };
    {
        EventDetachScope silent(list.OnChange);
        list.Add(QStringLiteral("A"));
        EXPECT_FALSE(list.OnChange);
    }
    EXPECT_EQ(changes, 0);
    list.Add(QStringLiteral("B"));
    EXPECT_EQ(changes, 1);

    try {
        // Delete(0) succeeds unheard, then Delete(7) throws. Unwinding ends the scope before the
        // catch block is entered, so the handler is back and the later Clear is counted as the
        // second change.
        EventDetachScope silent(list.OnChange);
        list.Delete(0);
        list.Delete(7);
    } catch (const EListError&) {
    }
    EXPECT_EQ(itemsOf(list), QStringList{"B"});
    EXPECT_EQ(changes, 1);
    list.Clear();
    EXPECT_EQ(changes, 2);
}
