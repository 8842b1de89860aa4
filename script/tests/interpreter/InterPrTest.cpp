// The interpreter instance: creation, release, result caches, the host callbacks, the error
// raisers and the text a host reports for a failed run.

#include "interpreter/InterPr.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBlocks.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/ScriptRuntime.h"

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Drives interpreter instances through the InterPr functions and reads the public fields those
// leave behind. Tests that run no source set the cursor (Z, S) or push call frames by hand, so
// error texts and name lookups can be checked without a run. Tests that run source also touch the
// program-wide state behind ScriptRuntime(), so they reset it before the run and again at the end.
// Z counts lines from 0, while S and the reported line numbers count from 1.
class InterPrInstance : public TScriptTest {};

TEST_F(InterPrInstance, ANewInstanceHoldsTheSourceLinesAndStartsAtTheFirstLine) {
    QObject window;
    auto I = InterPrCreate(QStringLiteral("a\r\nb\nc\r\r\n"), &window);
    // Three line breaks give four entries, because the break at the very end opens a last, empty
    // line. The doubled CR in "c\r\r\n" neither stays in the text nor counts as a line of its own.
    EXPECT_EQ(I->T, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}));
    EXPECT_EQ(I->ParentWindow, &window);
    EXPECT_EQ(std::tie(I->Z, I->S), std::make_tuple(0, 1));
    EXPECT_FALSE(I->Compiliert);
    EXPECT_FALSE(I->Debug);
    EXPECT_EQ(I->EditorHwnd, 0u);
    EXPECT_TRUE(I->ProgramName.isEmpty());
    InterPrFree(I);
    EXPECT_FALSE(I);
    // The first call empties the caller's pointer, so freeing the same variable again has to pass
    // as a no-op.
    InterPrFree(I);
}

TEST_F(InterPrInstance, ResultSettersFillTheCacheOfTheirType) {
    auto I = InterPrCreate(QString(), nullptr);
    TFuncTyp R = ftNone;
    EXPECT_TRUE(InterPrSetIntResult(*I, 7, R));
    EXPECT_EQ(R, ftZahl);
    EXPECT_TRUE(I->IntCacheFlag);
    EXPECT_EQ(I->IntCache, 7);
    EXPECT_TRUE(InterPrSetDoubleResult(*I, R, 2.5));
    // Whole and fractional numbers share the type ftZahl, so the type alone does not tell which
    // cache was filled. That is why the flag of the cache is checked next to its value.
    EXPECT_EQ(R, ftZahl);
    EXPECT_TRUE(I->DoubleCacheFlag);
    EXPECT_EQ(I->DoubleCache, 2.5);
    EXPECT_TRUE(InterPrSetStrResult(*I, QStringLiteral("x"), R));
    EXPECT_EQ(R, ftText);
    EXPECT_TRUE(I->StrCacheFlag);
    EXPECT_EQ(I->StrCache, QStringLiteral("x"));
    EXPECT_TRUE(InterPrSetBoolResult(*I, true, R));
    EXPECT_EQ(R, ftBool);
    EXPECT_TRUE(I->BoolCacheFlag);
    EXPECT_TRUE(I->BoolCache);
}

TEST_F(InterPrInstance, TheProgrammerInterfaceAnswersNoUnlessAssigned) {
    auto I = InterPrCreate(QString(), nullptr);
    QString text = QStringLiteral("unverändert");
    // Without a handler the call returns false and must leave the caller's text as it was, since
    // the text is passed by reference.
    EXPECT_FALSE(InterPrCallProgrammerInterface(*I, QStringLiteral("Wort"), text));
    EXPECT_EQ(text, QStringLiteral("unverändert"));
    QObject user;
    I->ProgrammerInterfaceUserObject = &user;
    // The handler receives the word, the caller's text to overwrite and the user object set on the
    // instance. Its return value becomes the answer of the call.
    I->FOnProgrammerInterface = [&](const QString& name, QString& result, QObject* object) {
        EXPECT_EQ(object, &user);
        result = name + QStringLiteral("!");
        return true;
    };
    EXPECT_TRUE(InterPrCallProgrammerInterface(*I, QStringLiteral("Wort"), text));
    EXPECT_EQ(text, QStringLiteral("Wort!"));
}

TEST_F(InterPrInstance, RaisersCarryTheirNumberAndArguments) {
    const struct {
        // The raiser is kept as a callable so that it throws inside the try block of the loop
        // below and not while the table is built.
        std::function<void()> raise;
        int number;
        QString message;
    } rows[] = {
        {[] { RaiseOpenParenExpected(); }, 77, QStringLiteral("\"(\" erwartet!")},
        {[] { RaiseIndexOutOfRange(5, 2); }, 93,
         QStringLiteral("Der Index 5 liegt außerhalb des Feldes (höchster Index 2)!")},
        {[] { RaiseUnknownProperty(QStringLiteral("Farbe")); }, 48,
         QStringLiteral("Das Element Farbe ist nach \".\" nicht erlaubt!")},
        {[] { RaiseIndexSyntaxError(); }, 32, QStringLiteral("Syntaxfehler im Feldindex!")},
        {[] { RaiseDotExpected(); }, 10,
         QStringLiteral("Nach dem Objektnamen oder dem Elementindex wird ein Punkt \".\" erwartet!")},
        {[] { RaiseItemIndexSyntaxError(); }, 36, QStringLiteral("Syntaxfehler im Elementindex!")},
        {[] { RaiseUnknownGlobalVariable(QStringLiteral("G")); }, 91,
         QStringLiteral("Unbekannte globale Variable: G")},
        {[] { RaiseUnknownWord(QStringLiteral("xyz")); }, 97,
         QStringLiteral("Unbekanntes Wort im Zahlenausdruck: xyz")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        try {
            row.raise();
            // Reached only when the raiser returned normally. The failure is recorded without
            // leaving the loop, so the remaining rows are still checked.
            ADD_FAILURE() << "nothing raised";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), row.number);
            EXPECT_EQ(e.Message(), row.message);
        }
    }
    // A literal error brings its finished text along and has the number 0, whereas AfterWord puts
    // the given word into the text of a numbered message.
    const EInterRun literal =
        EInterRun::Literal(QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
    EXPECT_EQ(literal.Number(), 0);
    EXPECT_EQ(literal.Message(), QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
    const EInterRun afterWord = EInterRun::AfterWord(52, QStringLiteral("endif"));
    EXPECT_EQ(afterWord.Number(), 52);
    EXPECT_EQ(afterWord.Message(), QStringLiteral("endif fehlt!"));
}

TEST_F(InterPrInstance, TheHostsReportNamesProgramLineColumnAndSourceLine) {
    auto I = InterPrCreate(QStringLiteral("x = 1\n   y = 2   \n"), nullptr);
    I->Z = 1;
    I->S = 7;
    EXPECT_EQ(InterPrErrorText(*I, QStringLiteral("Fehler")),
              QStringLiteral("Fehler\r\nZeile: 2, Spalte: 7\r\ny = 2"));
    I->ProgramName = QStringLiteral("Rechnung");
    I->Z = 5;
    EXPECT_EQ(InterPrErrorText(*I, QStringLiteral("Fehler")),
              QStringLiteral("Programm Rechnung: Fehler\r\nZeile: 6, Spalte: 7\r\n"));
}

// The line of a failed run is the line of the statement that failed, also when the fault is found
// after its last expression, and every number of the message counts lines from 1.
TEST_F(InterPrInstance, AFailedRunNamesTheLineOfItsStatement) {
    const struct {
        const char* Source;
        const char* Line;
    } rows[] = {
        {"var a[2] : integer\nx = 1\nx = 2\nx = 3\n\na.count = 10000001\nx = 4", "Zeile: 6, Spalte: 19"},
        {"var a[2] : integer\na.count = 10000001 | zu viele\n\n| noch ein Kommentar\nx = 4",
         "Zeile: 2, Spalte: 19"},
        {"var a[2] : integer\na.count = 10000001", "Zeile: 2, Spalte: 19"},
        {"x = 1\n  a.count = 1", "Zeile: 2"},
        {"x = 1\nzz = 2", "Zeile: 2, Spalte: 3"},
        {"x = (1 +\n  y)", "Zeile: 2"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        ResetScriptRuntime();
        // The rows assign x without declaring it, so it has to exist as a global, or the runs
        // would fail at x before reaching the intended fault.
        AddScriptGlobal("x", vtZahl);
        auto I = InterPrCreate(QString::fromLatin1(row.Source), nullptr);
        try {
            InterPrRun(*I);
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            const QString text = InterPrErrorText(*I, e.Message());
            EXPECT_TRUE(text.contains(QString::fromLatin1(row.Line))) << text.toStdString();
            // Error 70 carries a line number as its first argument. It must agree with the report
            // and count from 1, so index 1 appears as 2.
            if (e.Number() == 70) {
                EXPECT_EQ(ArgsOf(e).value(0), QStringLiteral("2"))
                    << "the unknown word's line as the message counts";
            }
        }
    }
    ResetScriptRuntime();
}

} // namespace

namespace {

TEST_F(InterPrInstance, LocalsAreFoundFromTheInnermostCallOutwards) {
    auto I = InterPrCreate(QString(), nullptr);
    // Frames are pushed in call order, so index 0 is the outer call and the last entry is the
    // innermost one.
    for (const char* name : {"Aussen", "Innen"}) {
        auto frame = std::make_unique<TCallFrame>();
        frame->Name = QString::fromLatin1(name);
        I->StackListe.push_back(std::move(frame));
    }
    TVariable* outerX =
        InterPrNewVariable(*I, I->StackListe[0]->Locals, QStringLiteral("X"), QStringLiteral("x"));
    TVariable* outerY =
        InterPrNewVariable(*I, I->StackListe[0]->Locals, QStringLiteral("Y"), QStringLiteral("y"));
    TVariable* innerX =
        InterPrNewVariable(*I, I->StackListe[1]->Locals, QStringLiteral("X"), QStringLiteral("X"));
    EXPECT_EQ(innerX->Owner, I.get());
    EXPECT_EQ(innerX->CaseSentitiveName, AnsiString("X"));

    TVariable* found = nullptr;
    EXPECT_TRUE(InterPrFindLocalVariable(*I, found, QStringLiteral("x"), false, false));
    EXPECT_EQ(found, innerX);
    // The first flag makes the search start one frame below the innermost, which skips innerX and
    // yields the caller's X. Case plays no part, as "x" found innerX, stored as "X", just before.
    EXPECT_TRUE(InterPrFindLocalVariable(*I, found, QStringLiteral("x"), true, false));
    EXPECT_EQ(found, outerX);
    EXPECT_TRUE(InterPrFindLocalVariable(*I, found, QStringLiteral("Y"), false, false)) << "a caller's local";
    EXPECT_EQ(found, outerY);
    // The second flag limits the search to a single frame. Here that is the innermost one, which
    // has no Y; with both flags set it is the frame below, which has.
    EXPECT_FALSE(InterPrFindLocalVariable(*I, found, QStringLiteral("y"), false, true));
    // A failed search must clear the result, which still held outerY from the lookup before.
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(InterPrFindLocalVariable(*I, found, QStringLiteral("y"), true, true))
        << "the frame below only";
    EXPECT_EQ(found, outerY);

    const QString longName(80, u'n');
    EXPECT_EQ(InterPrNewVariable(*I, longName)->CaseSentitiveName.size(), 64) << "names are cut to 64";
}

// A run that stopped inside a try block and a for loop leaves their records behind, and a host may
// free an instance while a call of it runs; the release takes every record, the try record off the
// program-wide stack too, so a later error cannot jump into the freed program.
TEST_F(InterPrInstance, ReleasingTheContentsLeavesNothingBehind) {
    // The run ends at stop in the first pass, with a = 1, while the if, the for and the try are
    // still open. The selectcase behind them is not reached.
    auto I = InterPrCreate(QStringLiteral("var a: integer\nprocedure P\nendprocedure\ntry\n"
                                          "  for a = 1 to 3\n    if a = 1 then\n      stop\n    endif\n"
                                          "  next\nexcept\nendtry\nselectcase a\ncase 1\nendcase"),
                           nullptr);
    ScriptRuntime().ResetRunState();
    InterPrRun(*I);
    // The run stopped outside any procedure, so a call frame is added by hand to give the release
    // one to remove.
    auto frame = std::make_unique<TCallFrame>();
    InterPrNewVariable(*I, frame->Locals, QStringLiteral("X"), QStringLiteral("x"));
    I->StackListe.push_back(std::move(frame));
    // Without open records at this point, the checks for empty lists after the release would prove
    // nothing about it.
    ASSERT_FALSE(ScriptRuntime().TryStack.isEmpty());
    ASSERT_FALSE(I->SchleifenListe.empty());
    // Only the contents are released. The instance itself stays owned by I, which is why its lists
    // can still be read below.
    InterPrFreeContents(I.get());
    EXPECT_EQ(I->VariablenListe.Count(), 0);
    EXPECT_TRUE(I->SubMethodeListe.empty());
    EXPECT_TRUE(I->StackListe.empty());
    EXPECT_TRUE(I->SchleifenListe.empty());
    EXPECT_TRUE(I->IfListe.empty());
    EXPECT_TRUE(I->CaseListe.empty());
    EXPECT_TRUE(I->TryListe.empty());
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
    // The release functions are expected to accept null.
    InterPrFreeContents(nullptr);
    InterPrFreeCallFrames(nullptr);
    InterPrFreeVariableList(nullptr);
    ScriptRuntime().ResetRunState();
}

} // namespace
