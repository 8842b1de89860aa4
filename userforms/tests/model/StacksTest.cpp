// The named values of a form: typed reads and writes on their text, read-only entries, the list
// text, and the script object "stack" run by the interpreter.

#include "model/Stacks.h"

#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/Exception.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Renders every entry as "name=value" in index order, so one list comparison checks the count, the
// order, the names and the values together. An empty stack gives an empty list.
QStringList namesAndValues(const TStacks& Stacks) {
    QStringList result;
    for (int i = 0; i < Stacks.Count(); ++i)
        result << Stacks.GetItem(i)->Name().toQString() + u'=' + Stacks.GetItem(i)->Value().toQString();
    return result;
}

TEST(Stacks, TypedValuesAreStoredAsText) {
    TStacks stacks;
    stacks.PutB("flag", true);
    EXPECT_EQ(stacks.GetS("flag"), AnsiString("1"));
    // Names are matched without regard to case: "FLAG" finds the entry written as "flag".
    EXPECT_TRUE(stacks.GetB("FLAG"));
    stacks.PutS("flag", "true");
    EXPECT_FALSE(stacks.GetB("flag")) << "only \"1\" is true";
    stacks.PutI("n", -12);
    EXPECT_EQ(stacks.GetS("n"), AnsiString("-12"));
    EXPECT_EQ(stacks.GetI("n"), -12);
    stacks.PutS("text", "zwölf");
    // Text that is no number reads as 0 in both numeric reads and throws nothing, so a caller
    // cannot tell it from a stored zero.
    EXPECT_EQ(stacks.GetI("text"), 0);
    EXPECT_EQ(stacks.GetD("text"), 0);
    // A read of a missing name gives the empty value of its type. The Exists check comes after
    // three such reads because none of them may create the entry.
    EXPECT_EQ(stacks.GetS("missing"), AnsiString());
    EXPECT_EQ(stacks.GetI("missing"), 0);
    EXPECT_FALSE(stacks.GetB("missing"));
    EXPECT_FALSE(stacks.Exists("missing"));
    // The index counts from 0 in the order of first writes. The second write to "flag" replaced
    // its text; had it appended an entry, "n" would stand at 2 instead of 1.
    EXPECT_EQ(stacks.IndexOfName("N"), 1);
}

TEST(Stacks, NumbersFollowTheUsersDecimalSeparator) {
    // The last row shows the limit of the stored precision: 1e-11 is written as "0", so the number
    // is lost for good once it has gone through the text.
    const struct {
        bool english;
        double value;
        const char* text;
    } rows[] = {
        {false, 3, "3"},           {false, 2.5, "2,5"}, {true, 2.5, "2.5"},
        {false, -0.125, "-0,125"}, {true, 1e-11, "0"},
    };
    for (const auto& row : rows) {
        // Set before PutD and held for the whole pass, because the separator matters twice: when
        // the number becomes text and when GetD parses that text again.
        ScopedFormatSettings settings(row.english ? TFormatSettings::English() : TFormatSettings::German());
        TStacks stacks;
        stacks.PutD("x", row.value);
        EXPECT_EQ(stacks.GetS("x"), AnsiString(row.text)) << row.value;
        EXPECT_DOUBLE_EQ(stacks.GetD("x"), QString::fromLatin1(row.text).replace(u',', u'.').toDouble());
    }
}

TEST(Stacks, ListJoinsNamesAndValues) {
    TStacks stacks;
    stacks.PutI("a", 1);
    stacks.PutI("b", 2);
    // What is left at the end depends on the line delimiter: "\r\n" and "," vanish behind the last
    // entry, ";;" loses one of its two characters, and "#;" stays whole, because the text ends in
    // ';' while the delimiter begins with '#'.
    const struct {
        const char* valueDelimiter;
        const char* lineDelimiter;
        const char* text;
    } rows[] = {
        {";", "\r\n", "a;1\r\nb;2"},
        {"=", ",", "a=1,b=2"},
        // Only a last character equal to the delimiter's first goes.
        {"=", "#;", "a=1#;b=2#;"},
        {"=", ";;", "a=1;;b=2;"},
        {"=", "", "a=1b=2"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(stacks.ToString(row.valueDelimiter, row.lineDelimiter), AnsiString(row.text))
            << row.lineDelimiter;
    // Without entries there is no last character to compare with the delimiter, and the result is
    // simply empty.
    EXPECT_EQ(TStacks().ToString(";", "\r\n"), AnsiString());
}

TEST(Stacks, ReadOnlyEntriesStayUntilClear) {
    TStacks stacks;
    stacks.PutS("fest", "1");
    // Set only after the value has been written, because from here on the entry ignores writes.
    stacks.GetItem(0)->SetReadOnly(true);
    stacks.PutS("frei", "2");
    // Three writes, by name, by typed value and by index, and then a deletion all meet the
    // read-only entry. Each is ignored without an exception, so "fest" keeps "1" and "frei" keeps
    // index 1.
    stacks.PutS("fest", "geändert");
    stacks.PutI("fest", 5);
    stacks.Put(0, "anders");
    stacks.Delete(0);
    EXPECT_EQ(namesAndValues(stacks), (QStringList{QStringLiteral("fest=1"), QStringLiteral("frei=2")}));
    // "frei" is not read-only and goes. That leaves index 1 past the end, so the same call
    // repeated below throws: a bad index is an error, a protected entry is not.
    stacks.Delete(1);
    EXPECT_EQ(namesAndValues(stacks), QStringList{QStringLiteral("fest=1")});
    EXPECT_THROW(stacks.Delete(1), EListError);
    // Reset first, so that the flag checked below can only have been set by Clear. Clear also
    // removes the read-only entry that Delete left alone.
    stacks.Changed = false;
    stacks.Clear();
    EXPECT_EQ(stacks.Count(), 0);
    EXPECT_TRUE(stacks.Changed);
}

TEST(Stacks, PutByIndexAppendsEmptyEntriesUpToIt) {
    TStacks stacks;
    // Writing at 5 in an empty stack makes the entries 0 to 5: five empty ones and the written
    // one, hence a count of 6.
    stacks.Put(5, "letzter");
    ASSERT_EQ(stacks.Count(), 6);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(stacks.Get(i), AnsiString()) << i;
    EXPECT_EQ(stacks.Get(5), AnsiString("letzter"));
    // Reads outside the range, at Count() as well as below 0, give empty text. Unlike Put they
    // append nothing, which the last count check confirms.
    EXPECT_EQ(stacks.Get(6), AnsiString());
    EXPECT_EQ(stacks.Get(-1), AnsiString());
    // No amount of appending reaches a negative index, so this throws before the stack changes.
    EXPECT_THROW(stacks.Put(-1, "x"), EListError);
    EXPECT_EQ(stacks.Count(), 6);
}

TEST(Stacks, AWriteToAMissingNameMakesTheEntryAndTellsTheForm) {
    QObject form;
    auto* stacks = new TStacks(&form);
    int told = 0;
    stacks->OnChange = [&](QObject*) { ++told; };
    // The first call makes the entry, the second finds it in spite of the other spelling and
    // returns the same index. Without the case-blind search there would be two entries.
    EXPECT_EQ(stacks->GetOrMakeNewIndex("Neu"), 0);
    EXPECT_EQ(stacks->GetOrMakeNewIndex("NEU"), 0);
    EXPECT_EQ(stacks->GetItem(0)->Parent(), stacks);
    // Making an entry may notify more than once, so only a minimum is required here. A plain value
    // write, counted from 0 again below, must notify exactly once.
    EXPECT_GE(told, 1);
    told = 0;
    stacks->PutS("neu", "x");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(stacks->Count(), 1);
}

TEST(Stacks, StoreTheirEntriesAsACollection) {
    TStacks stacks;
    stacks.PutS("Name", "Wert");
    stacks.GetItem(0)->SetReadOnly(true);
    // Numbers are four bytes, low byte first, and each text follows its length. The block end is a
    // position in the stream and not a length: 4 for the count, 4 for the end itself, 4 for
    // IntegerA, 8 for each text and 4 for ReadOnly make 32.
    const QByteArray expected = QByteArray::fromHex("01000000"         // one entry
                                                    "20000000"         // its block ends at 32
                                                    "00000000"         // IntegerA
                                                    "040000004e616d65" // Name
                                                    "0400000057657274" // Value
                                                    "01000000");       // ReadOnly
    // Compared as hex digits so that a failure prints something readable.
    EXPECT_EQ(stacks.SaveToString().bytes().toHex(), expected.toHex());
    TStacks read;
    // Loads the expected bytes and not the saved ones, so reading is checked on its own. The value
    // must arrive even though the entry is marked read-only.
    ASSERT_TRUE(read.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(namesAndValues(read), QStringList{QStringLiteral("Name=Wert")});
    EXPECT_TRUE(read.GetItem(0)->ReadOnly());
}

// Programs get their variables as globals: n and d numbers, s a text, b a Boolean.
class StackScript : public TScriptTest {
protected:
    // The runtime is reached through one shared accessor, so its state is reset before the globals
    // go in. The names are added in capitals although the scripts write them small.
    StackScript() {
        ScriptRuntime().ResetRunState();
        for (const auto& [name, typ] :
             {std::pair{"N", vtZahl}, {"D", vtZahl}, {"S", vtText}, {"B", vtBool}}) {
            // The type is set before the move, because the list owns the variable afterwards and
            // the local pointer is empty.
            auto variable = std::make_unique<TVariable>();
            variable->Typ = typ;
            ScriptRuntime().GlobalVariableList.Add(QString::fromLatin1(name), std::move(variable));
        }
    }
    // Takes the globals out again so that the next test can add the same four names to a clean
    // list.
    ~StackScript() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    // Runs Source with the form callbacks wired to stacks.
    void run(const QString& Source) {
        std::unique_ptr<TInterPr> I = InterPrCreate(Source, nullptr);
        // The callbacks refer to the fixture's stacks and must be set before InterPrRun. They
        // cannot outlive it, because the interpreter is destroyed at the end of this function.
        I->FOnIfFormPropertyExist = [&](PInterPr P, const QString& Value, TAppContr& AWC, bool& Exists) {
            stacks.InterPrIfPropertyExist(*P, Value, AWC, Exists);
        };
        I->FOnGetFormProperty = [&](PInterPr P, const QString& Value, bool& Exists, TFuncTyp& R) {
            stacks.InterPrGetProperty(*P, Value, Exists, R);
        };
        I->FOnSetFormProperty = [&](PInterPr P, const QString& Wort, TAppContr& AWC) {
            return stacks.InterPrSetPropertyEx(*P, Wort, AWC);
        };
        InterPrRun(*I);
    }
    // Name must be one of the four the constructor added, in capitals, since the result of Find is
    // dereferenced at once.
    TVariable& global(const char* Name) {
        return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name));
    }

    // Kept across several calls of run within one test, so a later script sees what an earlier one
    // or the test itself has stored.
    TStacks stacks;
};

TEST_F(StackScript, WritesAndReadsTypedValues) {
    // 2.5 loses its fraction on the way in: the stored text is already "2". Cutting off and
    // rounding to the even neighbour both give that, rounding up does not.
    run(QStringLiteral("stack.puti('a', 2.5)\r\nn = stack.geti('a')"));
    EXPECT_EQ(global("N").Zahl, 2);
    EXPECT_EQ(stacks.GetS("a"), AnsiString("2"));

    // The script writes its numbers with a point, while the stored text has the user's comma: 2.25
    // is kept as "2,25", read back through the name 'D', and 1 is added for 3.25.
    run(QStringLiteral("stack.putd('d', 2.25)\r\nd = stack.getd('D') + 1"));
    EXPECT_DOUBLE_EQ(global("D").Zahl, 3.25);
    EXPECT_EQ(stacks.GetS("d"), AnsiString("2,25"));

    run(QStringLiteral("stack.putb('b', true)\r\nb = stack.getb('b')"));
    EXPECT_TRUE(global("B").Bool);
    EXPECT_EQ(stacks.GetS("b"), AnsiString("1"));

    // put and puts store text alike, and get and gets read it alike; 'U' also finds the entry 'u'.
    run(QStringLiteral(
        "stack.put('t', 'Text')\r\nstack.puts('u', 'mehr')\r\ns = stack.get('t') + '/' + stack.gets('U')"));
    EXPECT_EQ(global("S").Text, QStringLiteral("Text/mehr"));
}

TEST_F(StackScript, CountsFindsAndLists) {
    stacks.PutI("a", 1);
    stacks.PutI("b", 2);
    // The weight of 10 keeps two results apart in one number: count 2 plus index 1 times 10 is 12.
    // A bare list uses ";" and "\r\n", list(':') replaces only the first of them, and tostring
    // takes both. In the last row n starts at 0, so 7 can come only from the taken branch.
    const struct {
        const char* source;
        const char* variable;
        QVariant value;
    } rows[] = {
        {"n = stack.count + stack.indexofname('B') * 10", "N", 12.0},
        {"b = stack.exists('a')", "B", true},
        {"b = stack.exists('c')", "B", false},
        {"s = stack.list", "S", QStringLiteral("a;1\r\nb;2")},
        {"s = stack.tostring('=', ',')", "S", QStringLiteral("a=1,b=2")},
        {"s = stack.list(':')", "S", QStringLiteral("a:1\r\nb:2")},
        {"n = 0\r\nif stack.geti('b') > 1 then\r\n  n = 7\r\nendif", "N", 7.0},
    };
    for (const auto& row : rows) {
        run(QString::fromLatin1(row.source));
        const TVariable& variable = global(row.variable);
        // The type decides which field of the variable holds the result; the other fields say
        // nothing about this row.
        const QVariant value = variable.Typ == vtZahl   ? QVariant(variable.Zahl)
                               : variable.Typ == vtBool ? QVariant(variable.Bool)
                                                        : QVariant(variable.Text);
        EXPECT_EQ(value, row.value) << row.source;
    }
}

TEST_F(StackScript, DeletesAndClears) {
    stacks.PutI("a", 1);
    stacks.PutI("b", 2);
    // Deleting index 0 removes "a" and moves "b" down to 0.
    run(QStringLiteral("stack.delete(0)\r\n"));
    EXPECT_EQ(namesAndValues(stacks), QStringList{QStringLiteral("b=2")});
    run(QStringLiteral("stack.clear\r\n"));
    EXPECT_EQ(stacks.Count(), 0);
}

TEST_F(StackScript, AnUnknownMemberOrABadIndexStopsTheRun) {
    stacks.PutI("a", 1);
    // Error 48 carries the unknown member in capitals, whether it is called or read. Error 93
    // carries the index and then 0, which with a single entry is both the lowest and the highest
    // valid index.
    const struct {
        const char* source;
        int number;
        QStringList args;
    } rows[] = {
        {"stack.foo('a')", 48, {QStringLiteral("FOO")}},
        {"n = stack.zahl('a')", 48, {QStringLiteral("ZAHL")}},
        {"stack.delete(1)", 93, {QStringLiteral("1"), QStringLiteral("0")}},
        {"stack.delete(-1)", 93, {QStringLiteral("-1"), QStringLiteral("0")}},
    };
    for (const auto& row : rows) {
        const EInterRun error = ErrorOf([&] { run(QString::fromLatin1(row.source)); });
        EXPECT_EQ(error.Number(), row.number) << row.source;
        EXPECT_EQ(ArgsOf(error), row.args) << row.source;
        // A refused call must leave the stack as it was. This also keeps the next row valid, whose
        // expected arguments assume one entry.
        EXPECT_EQ(namesAndValues(stacks), QStringList{QStringLiteral("a=1")}) << row.source;
    }
}

TEST_F(StackScript, OtherObjectsAreLeftToTheRestOfTheHost) {
    std::unique_ptr<TInterPr> I = InterPrCreate(QStringLiteral("Edit1.Text"), nullptr);
    TAppContr control;
    // Starts as true, so that the false below proves the call has answered and not merely left the
    // variable alone.
    bool exists = true;
    stacks.InterPrIfPropertyExist(*I, QStringLiteral("EDIT1"), control, exists);
    EXPECT_FALSE(exists);
    QVariant value;
    EXPECT_FALSE(stacks.InterPrGetPropertyEx(*I, QStringLiteral("EDIT1"), value));
    EXPECT_EQ(std::make_tuple(I->Z, I->S), std::make_tuple(0, 1)) << "nothing read";
}

TEST_F(StackScript, TheMemberListShowsEveryMember) {
    QStringList list;
    // Static, so the list is available without a stack. The lines are compared as a whole, which
    // fixes both their order and the exact wording of the signatures.
    TStacks::GetPropertyList(list);
    EXPECT_EQ(list, (QStringList{
                        QStringLiteral("put|Procedure(Name, Value : String)"),
                        QStringLiteral("puts|Procedure(Name, Value : String)"),
                        QStringLiteral("puti|Procedure(Name : String; Value : Integer)"),
                        QStringLiteral("putd|Procedure(Name : String; Value : Double)"),
                        QStringLiteral("putb|Procedure(Name : String; Value : Boolean)"),
                        QStringLiteral("get|Function(Name : String) : String)"),
                        QStringLiteral("gets|Function(Name : String) : String)"),
                        QStringLiteral("geti|Function(Name : String) : Integer)"),
                        QStringLiteral("getd|Function(Name : String) : Double)"),
                        QStringLiteral("getb|Function(Name : String) : Boolean)"),
                        QStringLiteral("exists|Function(Name : String) : Boolean)"),
                        QStringLiteral("list|Function(Delimiter : String) : String)"),
                        QStringLiteral("delete|Procedure(Index : Integer)"),
                        QStringLiteral("clear|Procedure"),
                        QStringLiteral("indexofname|Function(Name : String) : Integer"),
                    }));
}

} // namespace
