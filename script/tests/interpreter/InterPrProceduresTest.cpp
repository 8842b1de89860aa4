// Procedures and functions, their arguments and frames, the var statement, inc and dec, split,
// the global variables of hosts, External declarations and the library table.

#include "interpreter/InterPrProcedures.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/LibraryItems.h"
#include "interpreter/ScriptRuntime.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Runs small script programs and checks what they leave in their variables, in the global variable
// list and in the shared runtime. The script tests follow how arguments and results travel, whose
// variables a procedure sees, how deep calls nest, and that frames and call depth are gone after
// success and failure alike. The helpers read a finished instance's variables by name. Because the
// runtime outlives a test, the constructor resets its run state and the destructor also clears the
// global variables. Two separate tests cover the library table without a script.
class ScriptProcedures : public TScriptTest {
protected:
    ScriptProcedures() { ScriptRuntime().ResetRunState(); }
    ~ScriptProcedures() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    static TVariable& Var(const TInterPr& I, const char* Name) {
        // Variables are found by their upper-case name. A missing one throws instead of giving
        // null, so a misspelled name fails the test with its text. The reference is valid only as
        // long as the instance lives.
        TVariable* variable = I.VariablenListe.Find(QString::fromLatin1(Name).toUpper());
        if (!variable)
            throw std::runtime_error(std::string("no variable ") + Name);
        return *variable;
    }
    static QList<double> Numbers(const TVariable& Variable) {
        QList<double> cells;
        for (const TAchtBytes& cell : Variable.List)
            cells << cell.Zahl;
        return cells;
    }
    static QStringList Texts(const TVariable& Variable) {
        QStringList cells;
        for (const TAchtBytes& cell : Variable.List)
            cells << cell.Text;
        return cells;
    }
};

// Each program leaves its answer in the number variable r.
TEST_F(ScriptProcedures, ProgramsComputeWhatTheirCallsReturn) {
    // R is the value left in r. SetIt stores 7 before exit, so 9 would mean that exit went on.
    // Inner reads x = 2 from Outer, its caller, and not the program's 1. P(x+1) is worked out from
    // the outer x = 4 before a parameter named x covers it. The selector f yields 1 * 3 = 3 and so
    // picks r = 30. The exit in P's loop ends P alone, and the outer loop still counts to 3.
    const struct {
        const char* Name;
        const char* Source;
        double R;
    } rows[] = {
        {"a function returns its result",
         "function Twice(n : integer) : integer\n  result = n * 2\nendfunction\nvar r : integer = Twice(5)",
         10},
        {"a by-reference change comes back, also after exit",
         "procedure SetIt(var x : integer)\n  x = 7\n  exit\n  x = 9\nendprocedure\n"
         "var r : integer = 1\nSetIt(r)",
         7},
        {"a callee reads its caller's local before the program's variable",
         "var x : integer = 1\nvar r : integer\nprocedure Inner\n  r = x\nendprocedure\n"
         "procedure Outer\n  var x : integer = 2\n  Inner\nendprocedure\nOuter",
         2},
        {"arguments are read before the parameters exist",
         "var x : integer = 4\nvar r : integer\nprocedure P(x : integer)\n  r = x\nendprocedure\nP(x+1)", 5},
        {"recursion keeps each call's own parameters",
         "function fib(n : integer) : integer\n  if n < 2\n    result = n\n  endif\n  else\n"
         "    result = fib(n - 1) + fib(n - 2)\n  endelse\nendfunction\nvar r : integer = fib(15)",
         610},
        {"an empty () belongs to the call and the expression goes on",
         "function f : integer\n  result = 4\nendfunction\nvar r : integer = f() + 1", 5},
        {"a function as a selector is called",
         "var r : integer\nvar k : integer = 1\nfunction f : integer\n  result = k * 3\nendfunction\n"
         "selectcase f\ncase 3\n  r = 30\ncase 6\n  r = 60\nendcase",
         30},
        {"a function decides a comparison's kind and is called there",
         "var r : integer\nfunction f : integer\n  result = 2\nendfunction\nif f = 2\n  r = 1\nendif", 1},
        {"texts and Booleans come back from functions",
         "var r : integer\nfunction t(s : string) : string\n  result = s + '!'\nendfunction\n"
         "function yes(b : boolean) : boolean\n  result = b\nendfunction\nvar b : boolean = true\n"
         "if t('a') = 'a!' and yes(b)\n  r = 3\nendif",
         3},
        {"stop in a procedure returns from it",
         "var r : integer\nprocedure P\n  r = 1\n  stop\n  r = 2\nendprocedure\nP\nr = r + 10", 11},
        {"a loop left by exit ends with its call",
         "var r : integer\nvar i : integer\nvar j : integer\nprocedure P\n  for j = 1 to 5\n"
         "    exit\n  next\nendprocedure\nfor i = 1 to 3\n  P\n  r = r + 1\nnext",
         3},
        {"declarations between statements are passed over",
         "var r : integer = 1\nprocedure P\n  r = 100\nendprocedure\nr = r + 1\nfunction F : integer\n"
         "endfunction\nr = r + 1",
         3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        try {
            auto I = Ran(QString::fromUtf8(row.Source));
            EXPECT_EQ(Var(*I, "r").Zahl, row.R);
            // A call that leaves a frame or a depth count behind shows here even when its result
            // is right.
            EXPECT_TRUE(I->StackListe.empty());
            EXPECT_EQ(ScriptRuntime().CallDepth, 0);
        } catch (const EInterRun& e) {
            ADD_FAILURE() << qPrintable(e.Message());
        }
    }
}

TEST_F(ScriptProcedures, ArraysPassByValueAsCopiesAndByReferenceBack) {
    // Change works on a copy, so c stays 1, 0. Fill has var parameters: v[1] = 5 and the new
    // length 3 reach n, which goes from 1, 2 to 1, 5, 0, while for s the two new cells arrive and
    // 'neu' does not. Headers separate parameter groups by semicolon, calls separate arguments by
    // comma.
    auto I =
        Ran(QStringLiteral("procedure Change(v[] : integer)\n  v[0] = 99\nendprocedure\n"
                           "procedure Fill(var v[] : integer; var t[] : string)\n  v[1] = 5\n  v.count = 3\n"
                           "  t[0] = 'neu'\n  t.count = 4\nendprocedure\n"
                           "var n[2] : integer = (1, 2)\nvar s[2] : string = ('a', 'b')\nvar c[2] : integer\n"
                           "c[0] = 1\nChange(c)\nFill(n, s)"));
    EXPECT_EQ(Numbers(Var(*I, "c")), (QList<double>{1, 0}));
    EXPECT_EQ(Numbers(Var(*I, "n")), (QList<double>{1, 5, 0}));
    // A text array brings back only its length.
    EXPECT_EQ(Texts(Var(*I, "s")), (QStringList{"a", "b", "", ""}));
}

TEST_F(ScriptProcedures, VarDeclaresNamesWithTheLastNamesTypeAndValue) {
    auto I = Ran(QStringLiteral("var a, b: integer = 5\nvar n[2]: integer = (1, 2)\nvar t[3] : string\n"
                                "var yes : boolean = true\nvar o : object\nvar s, u : string = 'x'\n"
                                "var p : integer\n  q : string\nvar e[0] : double = ()"));
    EXPECT_EQ(Var(*I, "a").Zahl, 5);
    EXPECT_EQ(Var(*I, "b").Zahl, 5);
    EXPECT_EQ(Var(*I, "b").ExactTyp, vteInteger);
    EXPECT_EQ(Numbers(Var(*I, "n")), (QList<double>{1, 2}));
    EXPECT_EQ(Texts(Var(*I, "t")), (QStringList{"", "", ""}));
    EXPECT_TRUE(Var(*I, "yes").Bool);
    EXPECT_EQ(Var(*I, "o").Typ, vtObject);
    EXPECT_EQ(Var(*I, "u").Text, QStringLiteral("x"));
    // A following line of the form name ":" type is declared too.
    EXPECT_EQ(Var(*I, "q").Typ, vtText);
    // An array declared with no cells is still an array: HasList, not the cell count, tells it
    // from a plain variable.
    EXPECT_TRUE(Var(*I, "e").HasList);
    EXPECT_EQ(Var(*I, "e").Owner, I.get());
}

TEST_F(ScriptProcedures, DeclarationsAndCallsRaiseWhatTheyCannotDo) {
    // Args are the values the error carries. Names appear as written, "A" for the second
    // declaration of a, while the type word comes in upper case, LONG for long. Names in one frame
    // clash regardless of case. P(1; 2) fails although the header takes two values, because a call
    // separates them by commas.
    const struct {
        const char* Source;
        int Number;
        QStringList Args;
    } rows[] = {
        {"var a : integer\nvar a : string", 66, {"a"}},
        {"procedure P\n  var a : integer\n  var A : integer\nendprocedure\nP", 66, {"A"}},
        {"var exist : integer", 53, {"exist"}},
        {"var a integer", 1, {}},
        {"var a : long", 47, {"LONG"}},
        {"var a[-1] : integer", 51, {"-1"}},
        {"result = 1", 61, {}},
        {"procedure P(var x : integer)\nendprocedure\nP(5)", 17, {"5"}},
        {"procedure P(a : integer; a : string)\nendprocedure\nP(1, 'x')", 43, {"a"}},
        {"procedure P(a[x] : integer)\nendprocedure\nP(1)", 44, {}},
        {"procedure P(a : integer)\nendprocedure\nP 1", 77, {}},
        {"procedure P(a, b : integer)\nendprocedure\nP(1; 2)", 83, {}},
        {"var n : integer\ninc(m)", 17, {"m"}},
        {"var s : string\ninc(s)", 57, {"s"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun e = ErrorOf([&] { Ran(QString::fromUtf8(row.Source)); });
        EXPECT_EQ(e.Number(), row.Number) << qPrintable(e.Message());
        EXPECT_EQ(ArgsOf(e), row.Args);
        EXPECT_EQ(ScriptRuntime().CallDepth, 0);
    }
}

TEST_F(ScriptProcedures, CallsNestUpToTheirLimit) {
    // n equals the nesting level, so depth records how far the calls got. With the limit as %1 the
    // last call still runs; with one more, the call to level MaxCallDepth + 1 raises error 102
    // before its body can set depth.
    const QString program = QStringLiteral("var depth : integer\nprocedure Down(n : integer)\n  depth = n\n"
                                           "  if n < %1\n    Down(n + 1)\n  endif\nendprocedure\nDown(1)");
    auto I = Ran(program.arg(MaxCallDepth));
    EXPECT_EQ(Var(*I, "depth").Zahl, MaxCallDepth);

    // This instance is created here rather than through Ran, because its variables and frames are
    // read after the error.
    auto deeper = InterPrCreate(program.arg(MaxCallDepth + 1), nullptr);
    try {
        InterPrRun(*deeper);
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 102);
        EXPECT_EQ(ArgsOf(e), QStringList{QString::number(MaxCallDepth)});
    }
    EXPECT_EQ(Var(*deeper, "depth").Zahl, MaxCallDepth);
    // Every call took its frame with it.
    EXPECT_TRUE(deeper->StackListe.empty());
    EXPECT_EQ(ScriptRuntime().CallDepth, 0);
}

TEST_F(ScriptProcedures, AnErrorInACallLandsInTheCallersExcept) {
    // Fail sets v[1] = 8, then the unknown name raises 97, and neither r = 3 nor r = 4 is reached.
    // So r is still 0 when except adds 10; 13 or 14 would mean that a statement after the failed
    // call had run.
    auto I = Ran(QStringLiteral("var r : integer\nvar n[2] : integer\n"
                                "procedure Fail(var v[] : integer)\n  var y : integer\n  v[1] = 8\n"
                                "  r = unbekannt\nendprocedure\n"
                                "procedure Outer\n  Fail(n)\n  r = 3\nendprocedure\n"
                                "try\n  Outer\n  r = 4\nexcept\n  r = r + 10\nendtry"));
    EXPECT_EQ(Var(*I, "r").Zahl, 10);
    // The frames went on the way out, by-reference values given back.
    EXPECT_TRUE(I->StackListe.empty());
    EXPECT_EQ(Numbers(Var(*I, "n")), (QList<double>{0, 8}));
    EXPECT_EQ(ScriptRuntime().CallDepth, 0);
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
    EXPECT_EQ(ScriptRuntime().LastExceptionMessage, EInterRun(97, {QStringLiteral("UNBEKANNT")}).Message());
}

TEST_F(ScriptProcedures, IncDecAndSplit) {
    // The variables are integers, so 10 plus 2.6 leaves 13 and 10 minus 2.5 leaves 8. split drops
    // empty parts and sets the array's length itself: t shrinks from 5 cells to 2, u grows from 0
    // to 3. Each character of the second argument separates, so ';x y,z' is cut at the semicolon,
    // the blank and the comma.
    auto I = Ran(QStringLiteral("var a, b, c, d : integer = 10\ninc(a)\ninc(b, 2.6)\ndec(c)\ndec(d, 2.5)\n"
                                "var t[5] : string\nt = split('a;;b;', ';')\nvar u[0] : string\n"
                                "u = split(';x y,z', '; ,')"));
    EXPECT_EQ(Var(*I, "a").Zahl, 11);
    EXPECT_EQ(Var(*I, "b").Zahl, 13);
    EXPECT_EQ(Var(*I, "c").Zahl, 9);
    EXPECT_EQ(Var(*I, "d").Zahl, 8);
    EXPECT_EQ(Texts(Var(*I, "t")), (QStringList{"a", "b"}));
    EXPECT_EQ(Texts(Var(*I, "u")), (QStringList{"x", "y", "z"}));

    // InterPrSplitToArray is called directly with hand-made targets. A number array has the wrong
    // type and gives 46; a text without a list is no array and gives 45.
    auto J = InterPrCreate(QStringLiteral("split('a', ';')"), nullptr);
    TVariable number;
    number.Typ = vtZahl;
    number.HasList = true;
    number.CaseSentitiveName = AnsiString(QStringLiteral("n"));
    TVariable text;
    text.Typ = vtText;
    text.CaseSentitiveName = AnsiString(QStringLiteral("s"));
    for (auto [variable, expected] : {std::pair{&number, 46}, std::pair{&text, 45}}) {
        try {
            InterPrSplitToArray(*J, *variable);
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), expected);
        }
    }
}

TEST_F(ScriptProcedures, HostsPassValuesThroughGlobalVariables) {
    QString first;
    QString second;
    // Values come in as text: Ja is read back as true, and 2,5 with a decimal comma as 2.5. The
    // generated names count from RegisterVar1 only if the list is empty, so this relies on the
    // clearing in the destructor.
    RegisterGlobalVariable(vtBool, QStringLiteral("Ja"), first);
    RegisterGlobalVariable(vtZahl, QStringLiteral("2,5"), second);
    EXPECT_EQ(first, QStringLiteral("RegisterVar1"));
    EXPECT_EQ(second, QStringLiteral("RegisterVar2"));
    EXPECT_TRUE(GetGlobalVariableBool(first));
    EXPECT_EQ(GetGlobalVariableNumber(second), 2.5);
    EXPECT_TRUE(DeleteGlobalVariable(first));
    QString again;
    // The freed number is used again: RegisterVar2 still exists, yet the next name is RegisterVar1
    // and not RegisterVar3.
    RegisterGlobalVariable(vtText, QStringLiteral("Wert"), again);
    EXPECT_EQ(again, QStringLiteral("RegisterVar1"));
    QString text;
    GetGlobalVariableText(QStringLiteral("registervar1"), text);
    EXPECT_EQ(text, QStringLiteral("Wert"));

    EXPECT_TRUE(AddGlobalVariable(QStringLiteral("Key"), vtText, QStringLiteral("a")));
    auto I = Ran(QStringLiteral("Key = Key + 'b'"));
    GetGlobalVariableText(QStringLiteral("Key"), text);
    EXPECT_EQ(text, QStringLiteral("ab"));

    // KEY clashes with the existing Key although case and type differ, which gives 74. Deleting,
    // finding or reading a missing name gives 75.
    const struct {
        std::function<void()> Call;
        int Number;
    } failures[] = {
        {[] { AddGlobalVariable(QStringLiteral("KEY"), vtZahl, QString()); }, 74},
        {[] { DeleteGlobalVariable(QStringLiteral("Fehlt")); }, 75},
        {[] { FindGlobalVariable(QStringLiteral("Fehlt")); }, 75},
        {[] { GetGlobalVariableNumber(QStringLiteral("Fehlt")); }, 75},
    };
    for (const auto& failure : failures) {
        try {
            failure.Call();
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), failure.Number);
        }
    }
}

TEST_F(ScriptProcedures, ExternalRoutinesAreLookedUpButNeverLoaded) {
    // The quoted texts are the library, the routine and the calling convention; the parentheses
    // around them are optional, and the case of External does not matter. n and b start at 5 and
    // true, so the 0 and false read below prove that the calls assigned a neutral result.
    auto I =
        Ran(QStringLiteral(
                "function T(a : integer) : string External('a-library-of-a-long-name.so', "
                "'%1', 'stdcall-and-more')\nendfunction\n"
                "function Num : double external('lib', 'routine', 'cdecl')\nendfunction\n"
                "function Yes(x, y : integer) : boolean EXTERNAL ('lib', 'routine', 'cdecl')\nendfunction\n"
                "var s : string = T(1)\nvar n : double = 5\nn = Num\nvar b : boolean = true\nb = Yes(1, 2)")
                .arg(QString(70, u'r')));
    EXPECT_EQ(Var(*I, "s").Text, QStringLiteral("0"));
    EXPECT_EQ(Var(*I, "n").Zahl, 0);
    EXPECT_FALSE(Var(*I, "b").Bool);
    const TProcedureRecord* t = InterPrFindOwnProcedure(*I, QStringLiteral("T"));
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->IsExternal);
    // The record cuts texts that are too long: the library to 20 characters, the routine from 70
    // to 64, the calling convention to 10.
    EXPECT_EQ(t->LibraryName.toQString(), QStringLiteral("a-library-of-a-long-"));
    EXPECT_EQ(t->RoutineName.toQString(), QString(64, u'r'));
    EXPECT_EQ(t->CallingConvention.toQString(), QStringLiteral("stdcall-an"));
    EXPECT_EQ(LibraryItems().Count(), 0);
}

TEST(LibraryItemsTable, NamesAreFoundWithoutRegardToCaseAndTheFirstWins) {
    TLibraryItems libraries;
    // The table accepts a second entry whose name differs only in case; lookups return the lower
    // index, and -1 when nothing matches. The same holds for the routines inside a library.
    libraries.Add()->SetLibraryName(QStringLiteral("Tools.dll"));
    TLibraryItem* second = libraries.Add();
    second->SetLibraryName(QStringLiteral("TOOLS.DLL"));
    second->MethodeItems()->Add()->SetMethodeName(QStringLiteral("Run"));
    second->MethodeItems()->Add()->SetMethodeName(QStringLiteral("run"));
    EXPECT_EQ(libraries.IndexOfName(QStringLiteral("tools.dll")), 0);
    EXPECT_EQ(libraries.IndexOfName(QStringLiteral("other.dll")), -1);
    EXPECT_EQ(second->MethodeItems()->IndexOfName(QStringLiteral("RUN")), 0);
    EXPECT_EQ(second->MethodeItems()->IndexOfName(QStringLiteral("stop")), -1);
    libraries.Clear();
    // Clearing a table that is already empty has to work as well.
    libraries.Clear();
    EXPECT_EQ(libraries.Count(), 0);
}

TEST(LibraryItemsTable, StreamsItsPropertiesInOrder) {
    TLibraryItems libraries;
    TLibraryItem* library = libraries.Add();
    library->SetLibraryName(QStringLiteral("L"));
    TMethodeItem* routine = library->MethodeItems()->Add();
    routine->SetMethodeName(QStringLiteral("M"));
    // Four different bytes make the byte order visible: 0x01020304 is written as 04 03 02 01,
    // lowest byte first.
    routine->SetProgAdress(0x01020304);
    routine->SetCallType(dctcdecl);
    // A name is its length in characters followed by two bytes per character, so "L" is 01000000
    // 4c00. A block's end counts from the start of the whole stream, not from the block: the
    // library's entry begins at byte 4 and its routine's at 26, yet both carry 30000000, which is
    // 48, the total length.
    const QByteArray expected = QByteArray::fromHex("01000000" // one library
                                                    "30000000" // its block ends at 48
                                                    "00000000" // IntegerA
                                                    "01000000"
                                                    "4c00"     // LibraryName "L"
                                                    "00000000" // LibraryHandle
                                                    "01000000" // one routine
                                                    "30000000" // its block ends at 48, with the library's
                                                    "00000000" // IntegerA
                                                    "01000000"
                                                    "4d00"       // MethodeName "M"
                                                    "04030201"   // ProgAdress
                                                    "03000000"); // CallType dctcdecl
    EXPECT_EQ(libraries.SaveToString().bytes().toHex(), expected.toHex());
}

} // namespace
