// The interpreter instance: creation, release, result caches, the host callbacks, the error
// raisers and the text a host reports for a failed run.

#include "InterPr.h"
#include "EInterRun.h"
#include "ScriptTestSupport.h"

#include <functional>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class InterPrInstance : public TScriptTest {};

TEST_F(InterPrInstance, ANewInstanceHoldsTheSourceLinesAndStartsAtTheFirstLine) {
    // The window is declared before the instance, so it outlives it. The mixed line ends all
    // split: CRLF after "a", LF after "b", and the "\r\r\n" after "c" adds just one empty line to
    // the list, so four entries are expected and no fifth.
    QObject window;
    auto I = InterPrCreate(QStringLiteral("a\r\nb\nc\r\r\n"), &window);
    EXPECT_EQ(I->T, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QString()}));
    EXPECT_EQ(I->ParentWindow, &window);
    EXPECT_EQ(std::tie(I->Z, I->S), std::make_tuple(0, 1));
    EXPECT_FALSE(I->Compiliert);
    EXPECT_FALSE(I->Debug);
    EXPECT_EQ(I->EditorHwnd, 0u);
    EXPECT_TRUE(I->ProgramName.isEmpty());
    // InterPrFree empties the caller's pointer as well as releasing the instance, which the check
    // after it shows. The second call then gets a null pointer and must do nothing.
    InterPrFree(I);
    EXPECT_FALSE(I);
    InterPrFree(I);
}

TEST_F(InterPrInstance, ResultSettersFillTheCacheOfTheirType) {
    auto I = InterPrCreate(QString(), nullptr);
    // Starting from ftNone shows that the first setter really writes the type. Integer and double
    // results both report ftZahl, so only the cache flags tell which of the two number caches was
    // filled.
    TFuncTyp R = ftNone;
    EXPECT_TRUE(InterPrSetIntResult(*I, 7, R));
    EXPECT_EQ(R, ftZahl);
    EXPECT_TRUE(I->IntCacheFlag);
    EXPECT_EQ(I->IntCache, 7);
    // The type reference comes before the value here, while the other three setters take the value
    // first.
    EXPECT_TRUE(InterPrSetDoubleResult(*I, R, 2.5));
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
    // A preset text makes it visible that the unassigned call leaves the result alone instead of
    // clearing it.
    QString text = QStringLiteral("unverändert");
    EXPECT_FALSE(InterPrCallProgrammerInterface(*I, QStringLiteral("Wort"), text));
    EXPECT_EQ(text, QStringLiteral("unverändert"));
    QObject user;
    I->ProgrammerInterfaceUserObject = &user;
    // Once assigned, the callback receives the name, the result by reference and the stored user
    // object. Its return value becomes the answer of the call, so "Wort" comes back as "Wort!"
    // with true.
    I->FOnProgrammerInterface = [&](const QString& name, QString& result, QObject* object) {
        EXPECT_EQ(object, &user);
        result = name + QStringLiteral("!");
        return true;
    };
    EXPECT_TRUE(InterPrCallProgrammerInterface(*I, QStringLiteral("Wort"), text));
    EXPECT_EQ(text, QStringLiteral("Wort!"));
}

TEST_F(InterPrInstance, RaisersCarryTheirNumberAndArguments) {
    // Each raiser is wrapped in a function so that building the table throws nothing; the loop
    // runs them one at a time. The expected texts are German, like the word lists TScriptTest
    // loads for the suite, and they pin where the arguments land: (5, 2) gives index 5 and highest
    // index 2.
    const struct {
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
        // A plain try block is used because number and message are both compared after the catch.
        // A raiser that returns normally reaches ADD_FAILURE, and an exception of another type
        // leaves the loop and fails the test.
        try {
            row.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), row.number);
            EXPECT_EQ(e.Message(), row.message);
        }
    }
    // A literal error has no number of its own, so it carries 0 and its text is passed through
    // unchanged.
    const EInterRun literal =
        EInterRun::Literal(QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
    EXPECT_EQ(literal.Number(), 0);
    EXPECT_EQ(literal.Message(), QStringLiteral("While-Anweisung im Quellcode nicht gefunden!"));
    // The word goes in front of the message text: 52 with "endif" reads "endif fehlt!".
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

} // namespace
