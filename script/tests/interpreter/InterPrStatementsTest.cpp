// The statement executor: loops, branches, selection, try blocks, the end of a run and the
// assignment to text, number and Boolean variables. Programs get their variables as globals.

#include "interpreter/InterPrStatements.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/ObjectRegistry.h"

#include "WordLists.h"
#include "os/VirtualKey.h"

#include <QElapsedTimer>
#include <QObject>

#include <bit>
#include <functional>
#include <new>
#include <random>
#include <tuple>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class ScriptStatements : public TScriptTest {
protected:
    ScriptStatements() {
        ScriptRuntime().ResetRunState();
        AddGlobal(QStringLiteral("i"), vtZahl);
        AddGlobal(QStringLiteral("j"), vtZahl);
        AddGlobal(QStringLiteral("n"), vtZahl);
        AddGlobal(QStringLiteral("m"), vtZahl);
        AddGlobal(QStringLiteral("r"), vtZahl);
        AddGlobal(QStringLiteral("a"), vtZahl)->Zahl = 1;
        AddGlobal(QStringLiteral("s"), vtText);
        AddGlobal(QStringLiteral("b"), vtBool)->Bool = true;
    }
    ~ScriptStatements() override {
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    TVariable* AddGlobal(const QString& Name, TVariableTyp Typ) {
        auto variable = std::make_unique<TVariable>();
        variable->Typ = Typ;
        return ScriptRuntime().GlobalVariableList.Add(Name.toUpper(), std::move(variable));
    }
    TVariable& Global(const char* Name) {
        return *ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(Name).toUpper());
    }

    // The error a program raises, with the position it leaves.
    EInterRun Failure(const QString& Source, int* Z = nullptr, int* S = nullptr) {
        auto I = InterPrCreate(Source, nullptr);
        return Failure(*I, Z, S);
    }
    // The same for a program run before, with what it kept.
    EInterRun Failure(TInterPr& I, int* Z = nullptr, int* S = nullptr) {
        try {
            InterPrRun(I);
        } catch (const EInterRun& e) {
            if (Z)
                *Z = I.Z;
            if (S)
                *S = I.S;
            return e;
        }
        ADD_FAILURE() << "no error: " << qPrintable(I.T.join(u'\n'));
        return EInterRun::Literal(QString());
    }
};

TEST_F(ScriptStatements, ForLoopsTestAtNext) {
    Ran(QStringLiteral("for i = 1 to 3\n  n = n + 1\nnext"));
    EXPECT_EQ(Global("n").Zahl, 3);
    EXPECT_EQ(Global("i").Zahl, 3);

    Global("n").Zahl = 0;
    Ran(QStringLiteral("for i = 3 to 1\n  n = n + 1\nnext\nm = 7"));
    EXPECT_EQ(Global("n").Zahl, 0);
    EXPECT_EQ(Global("m").Zahl, 7);

    Ran(QStringLiteral("for i = 3 downto 1\n  s = s + i\nnext"));
    EXPECT_EQ(Global("s").Text, QStringLiteral("321"));

    // End and step in single precision: a double step would run 12 times.
    Global("n").Zahl = 0;
    Ran(QStringLiteral("for i = 0 to 1 step 0.1\n  n = n + 1\nnext"));
    EXPECT_EQ(Global("n").Zahl, 11);
    EXPECT_EQ(Global("i").Zahl, 1.0000000149011612);
}

TEST_F(ScriptStatements, BreakLeavesOnlyTheInnerLoop) {
    Ran(QStringLiteral("for i = 1 to 3\n for j = 1 to 5\n  if j > 1\n   break\n  endif\n  n = n + 1\n next\n"
                       " m = m + 1\nnext"));
    EXPECT_EQ(Global("n").Zahl, 3);
    EXPECT_EQ(Global("m").Zahl, 3);
    EXPECT_EQ(Global("i").Zahl, 3);
}

TEST_F(ScriptStatements, StatementsRaiseWhatTheyCannotDo) {
    const struct {
        const char* Source;
        int Number;
        QStringList Args;
    } rows[] = {
        {"next", 88, {}},
        {"for x = 1 to 2\nnext", 17, {"X"}},
        {"for s = 1 to 2\nnext", 63, {"S"}},
        {"wend", 89, {}},
        {"  unbekannt = 1", 70, {"1", "12", "UNBEKANNT"}},
        {"i = 1\nunbekannt(1)", 70, {"2", "10", "UNBEKANNT"}},
        {"selectcase wort\ncase 1\nendcase", 65, {"WORT"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun e = Failure(QString::fromUtf8(row.Source));
        EXPECT_EQ(e.Number(), row.Number) << qPrintable(e.Message());
        EXPECT_EQ(ArgsOf(e), row.Args);
    }
    const EInterRun missingTo = Failure(QStringLiteral("for i = 1 bis 3\nnext"));
    EXPECT_EQ(missingTo.Message(), EInterRun::AfterWord(52, QStringLiteral("to oder downto")).Message());
}

TEST_F(ScriptStatements, IfRunsItsBlockOrTheElseBranch) {
    const QString program = QStringLiteral("if a = 1\n  r = 1\nendif\nelse\n  r = 2\nendelse\nm = 5");
    Ran(program);
    EXPECT_EQ(Global("r").Zahl, 1);
    EXPECT_EQ(Global("m").Zahl, 5);
    Global("a").Zahl = 3;
    Ran(program);
    EXPECT_EQ(Global("r").Zahl, 2);

    Global("r").Zahl = 0;
    Ran(QStringLiteral("if a = 1 then\n  r = 1\nendif\nm = 6"));
    EXPECT_EQ(Global("r").Zahl, 0);
    EXPECT_EQ(Global("m").Zahl, 6);

    Ran(QStringLiteral("if a = 5 or a = 3 or a = 7\n  r = 8\nendif"));
    EXPECT_EQ(Global("r").Zahl, 8);
    Ran(QStringLiteral("if a = 3 and b and s = ''\n  r = 9\nendif"));
    EXPECT_EQ(Global("r").Zahl, 9);
    Ran(QStringLiteral("if a = 3 and b = false_\n  r = 10\nendif")
            .replace(QStringLiteral("b = false_"), QStringLiteral("s = 'x'")));
    EXPECT_EQ(Global("r").Zahl, 9);
}

// Lists of three to six terms joined by or, by and, and by both in turn, with one true (or one
// false) term in each place: read term by term to their end, never a joining word left for the
// executor; a true list leaves the reading position behind its last term, as a three-term list
// does. The rule: a false term next to an and makes the list false, a true term next to an or
// makes it true, else the last term decides.
TEST_F(ScriptStatements, ConditionListsOfAnyLengthReadTermByTerm) {
    const struct {
        const char* Joins;
        // One term differs from the others: true among false ones, or false among true ones.
        bool OddTermTrue;
        // The list's value with the odd term in place 1, 2, ... 6.
        const char* Values;
    } rows[] = {
        {"or", true, "TTTTTT"},      {"and", true, "FFFFFF"},     {"or and", true, "TTFFFF"},
        {"and or", true, "FFFFFF"},  {"or", false, "TTTTTT"},     {"and", false, "FFFFFF"},
        {"or and", false, "TTTTTT"}, {"and or", false, "FFTTTT"},
    };
    for (const auto& row : rows) {
        const QStringList joins = QString::fromLatin1(row.Joins).split(u' ');
        for (int terms = 3; terms <= 6; ++terms) {
            for (int odd = 1; odd <= terms; ++odd) {
                QString list;
                for (int t = 1; t <= terms; ++t) {
                    if (t > 1)
                        list += u' ' + joins.at((t - 2) % joins.size()) + u' ';
                    list += (t == odd) == row.OddTermTrue ? QStringLiteral("a = 1") : QStringLiteral("a = 0");
                }
                SCOPED_TRACE(qPrintable(list));
                const bool expected = row.Values[odd - 1] == 'T';
                auto I = InterPrCreate(list + QStringLiteral(" then"), nullptr);
                EXPECT_EQ(InterPrConditionList(*I), expected);
                if (expected) {
                    EXPECT_EQ(I->T.front().mid(I->S - 1), QStringLiteral("then"));
                }
                Global("r").Zahl = 0;
                Ran(QStringLiteral("if %1 then\n  r = 1\nendif\nwhile %1\n  r = r + 1\n  a = 2\nwend\na = 1")
                        .arg(list));
                EXPECT_EQ(Global("r").Zahl, expected ? 2 : 0);
            }
        }
    }
}

// A Boolean term with an operator other than = or <> reads its right side too: the list goes on
// behind it with its joining word (b < d or x = 4 was false, its " d" read as the joining word).
TEST_F(ScriptStatements, ABooleanTermWithAnyOperatorLetsTheListGoOn) {
    AddGlobal(QStringLiteral("c"), vtBool);
    AddGlobal(QStringLiteral("d"), vtBool)->Bool = true;
    AddGlobal(QStringLiteral("x"), vtZahl)->Zahl = 4;
    const struct {
        const char* Condition;
        double X;
        bool Result;
    } rows[] = {
        {"b < d or x = 4", 4, true},
        {"b < d or x = 4", 5, false},
        {"b >= c or x = 6", 6, true},
        {"b >= c or x = 6", 4, false},
        {"b = d and x = 4", 4, true},
        {"b > c and x = 4", 4, false},
        {"x = 4 and b <> d or c <= b", 4, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Condition);
        Global("x").Zahl = row.X;
        Global("r").Zahl = 0;
        Ran(QStringLiteral("if %1\n  r = 1\nendif").arg(QLatin1String(row.Condition)));
        EXPECT_EQ(Global("r").Zahl, row.Result ? 1 : 0);
    }
}

TEST_F(ScriptStatements, KeywordsInTextLiteralsAreText) {
    Ran(QStringLiteral("s = 'what if not'\nr = 4"));
    EXPECT_EQ(Global("s").Text, QStringLiteral("what if not"));
    EXPECT_EQ(Global("r").Zahl, 4);
}

TEST_F(ScriptStatements, SelectCaseRunsOnlyTheMatchingCase) {
    const QString numbers = QStringLiteral("selectcase a\ncase 1\n r = 10\ncase 2\n r = 20\nendcase\nm = 1");
    Global("a").Zahl = 2;
    Ran(numbers);
    EXPECT_EQ(Global("r").Zahl, 20);
    Global("a").Zahl = 9;
    Global("r").Zahl = 0;
    Ran(numbers);
    EXPECT_EQ(Global("r").Zahl, 0);
    EXPECT_EQ(Global("m").Zahl, 1);

    Global("s").Text = QStringLiteral("b");
    Ran(QStringLiteral("selectcase s\ncase 'a'\n r = 1\ncase 'b'\n r = 2\nendcase"));
    EXPECT_EQ(Global("r").Zahl, 2);
    Ran(QStringLiteral("selectcase b\ncase b\n r = 3\nendcase"));
    EXPECT_EQ(Global("r").Zahl, 3);
}

TEST_F(ScriptStatements, WhileFindsItsRecordInAnyLayout) {
    Ran(QStringLiteral("while\n  i < 3\n  i = i + 1\nwend\nm = i"));
    EXPECT_EQ(Global("m").Zahl, 3);
    Ran(QStringLiteral("while i < 5 { comment } i = i + 1 wend"));
    EXPECT_EQ(Global("i").Zahl, 5);
}

TEST_F(ScriptStatements, TryBlocksCatchTheirOwnErrors) {
    Ran(QStringLiteral("try\n  zz\n  r = 99\nexcept\n  r = 1\nendtry\nm = 2"));
    EXPECT_EQ(Global("r").Zahl, 1);
    EXPECT_EQ(Global("m").Zahl, 2);
    EXPECT_EQ(ScriptRuntime().LastExceptionMessage, EInterRun(70, {2, 5, QStringLiteral("ZZ")}).Message());
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());

    // The inner block catches; a later error of the outer protected part lands in the outer except.
    Ran(QStringLiteral("try\n try\n  zz\n except\n  r = 1\n endtry\n yy\nexcept\n r = r + 10\nendtry"));
    EXPECT_EQ(Global("r").Zahl, 11);
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());

    // Without an error the except part is passed over, and finally runs only after an exception.
    Global("r").Zahl = 0;
    Ran(QStringLiteral("try\n r = 1\nexcept\n r = 2\nfinally\n r = 3\nendtry"));
    EXPECT_EQ(Global("r").Zahl, 1);
    Ran(QStringLiteral("try\n zz\nexcept\n r = 2\nfinally\n m = 3\nendtry"));
    EXPECT_EQ(Global("r").Zahl, 2);
    EXPECT_EQ(Global("m").Zahl, 3);
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
}

TEST_F(ScriptStatements, AnErrorOutsideTryEndsTheRunAtTheFault) {
    int Z = -1;
    int S = -1;
    auto I = InterPrCreate(QStringLiteral("r = 1\nr = 2 + zz\nr = 3"), nullptr);
    I->ProgramName = QStringLiteral("Test");
    try {
        InterPrRun(*I);
        ADD_FAILURE();
    } catch (const EInterRun& e) {
        Z = I->Z;
        S = I->S;
        EXPECT_EQ(InterPrErrorText(*I, e.Message()),
                  QStringLiteral("Programm Test: ") +
                      EInterRun(39, {e.Message(), 2, S, QStringLiteral("r = 2 + zz")}).Message());
    }
    EXPECT_EQ(Z, 1);
    EXPECT_EQ(Global("r").Zahl, 1);
}

TEST_F(ScriptStatements, OnlyARunThatReachesTheEndTellsTheEditor) {
    TScriptMessageRecorder editor;
    QObject memo;
    for (const char* source : {"r = 1", "r = 1\nexit\nr = 2", "r = 1\nstop\nr = 2"}) {
        host->Sent.clear();
        auto I = InterPrCreate(QString::fromLatin1(source), nullptr);
        I->EditorHwnd = editor.Handle();
        I->DCMemo = &memo;
        InterPrRun(*I);
        EXPECT_EQ(Global("r").Zahl, 1);
        if (QByteArray(source) == "r = 1") {
            ASSERT_EQ(host->Sent.size(), 1u);
            EXPECT_EQ(host->Sent[0].Message, WM_INTERPR_DEBUGMODE);
            EXPECT_EQ(host->Sent[0].WParam, 0);
            EXPECT_EQ(host->Sent[0].LParam, qintptr(ObjectRegistry().IdOf(&memo)));
        } else {
            EXPECT_TRUE(host->Sent.empty()) << source;
        }
    }
}

TEST_F(ScriptStatements, AStatementBudgetEndsARun) {
    ScriptRuntime().StatementBudget = 50;
    const EInterRun e = Failure(QStringLiteral("while a = 1\nwend"));
    EXPECT_EQ(e.Number(), 104);
    ScriptRuntime().StatementBudget = 0;
}

// Shift and Alt held together end a run that never waits within a second, whatever try blocks
// it runs in; a try block does not take the user's end.
TEST_F(ScriptStatements, ShiftAndAltEndALoopThatNeverWaits) {
    QElapsedTimer clock;
    clock.start();
    host->KeyState = [&clock](int Key) {
        return (Key == VK_SHIFT || Key == VK_MENU) && clock.elapsed() > 200;
    };
    auto I = InterPrCreate(
        QStringLiteral("while true\n  try\n    while true\n    wend\n  except\n    r = 1\n  endtry\nwend"),
        nullptr);
    try {
        InterPrRun(*I);
        ADD_FAILURE() << "the run went on";
    } catch (const EInterRunAbort& e) {
        EXPECT_EQ(e.Message(), Gw(LibraryLanguages(), 523));
    }
    EXPECT_LT(clock.elapsed(), 1200);
    EXPECT_EQ(Global("r").Zahl, 0);
    host->KeyState = nullptr;
}

// A loop's body run again from what its statements kept computes what the same statements give
// read once each, unrolled: fractions, parentheses and signs, a value that grows past the finite
// numbers (then read through text), conditions of two and three terms.
TEST_F(ScriptStatements, ALoopComputesWhatItsBodyUnrolledComputes) {
    const char* const bodies[] = {
        "  r = (r + i / 3) * -2.5 - (i - 0.1)\n",
        "  r = r * 100000000000000000000 + 1 / 3\n",
        "  if r > 3 or r < -3 or i = 2\n    n = n + 1\n  endif\n  r = r - i * 1.5\n",
        "  if i > 1 and i < 4 and r <> 0\n    n = n + i\n  endif\n  r = r + 0.7\n",
        "  while n < i and r < 5\n    n = n + 1\n  wend\n  s = s + 'x'\n",
    };
    const auto outcome = [&](const QString& Source) {
        Global("r").Zahl = 0;
        Global("n").Zahl = 0;
        Global("s").Text.clear();
        Ran(Source);
        return std::make_tuple(Global("r").Zahl, Global("n").Zahl, Global("s").Text);
    };
    for (const char* body : bodies) {
        QString unrolled;
        for (int pass = 1; pass <= 20; ++pass)
            unrolled += QStringLiteral("i = %1\n").arg(pass) + QLatin1String(body);
        const auto looped =
            outcome(QStringLiteral("for i = 1 to 20\n") + QLatin1String(body) + QStringLiteral("next\n"));
        EXPECT_EQ(looped, outcome(unrolled)) << body;
    }
}

// A condition of one number comparison is replayed whole from what its reading kept; it must
// decide as the reading does: 1 000 random conditions (number and text variables on the left,
// literals, signs, parentheses, the six operators and runs that are none, a term joined by "and"
// or "or"), each in a loop of 20 passes beside the same body unrolled, then the looped program
// run again after its left variable turned into a text, beside a fresh reading of it.
TEST_F(ScriptStatements, AKeptConditionDecidesAsItsReadingOnRandomConditions) {
    TVariable* v = AddGlobal(QStringLiteral("v"), vtZahl);
    TVariable* w = AddGlobal(QStringLiteral("w"), vtZahl);
    std::mt19937 random(193);
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    const char* const operators[] = {"<", "<=", "=", ">=", ">", "<>", "=<", ">>", "<<>"};
    const auto operand = [&]() -> QString {
        switch (pick(5)) {
        case 0:
            return QStringLiteral("i");
        case 1:
            return QStringLiteral("r");
        case 2:
            return QStringLiteral("(r - i * 0.5)");
        case 3:
            return QStringLiteral("-") + QString::number(pick(20));
        default:
            return QString::number(pick(40) - 10) + (pick(2) ? QStringLiteral(".5") : QString());
        }
    };
    const auto outcome = [&](const QString& Source) {
        Global("r").Zahl = 0;
        Global("n").Zahl = 0;
        v->Typ = vtZahl;
        v->Zahl = 3;
        Ran(Source);
        return std::make_tuple(Global("r").Zahl, Global("n").Zahl, Global("i").Zahl);
    };
    for (int c = 0; c < 1000; ++c) {
        const QString left = pick(4) == 0 ? QStringLiteral("v") : QStringLiteral("r");
        QString condition = left + QStringLiteral(" + ") + operand() + QLatin1Char(' ') +
                            QLatin1String(operators[pick(int(std::size(operators)))]) + QLatin1Char(' ') +
                            operand();
        if (pick(8) == 0)
            condition +=
                (pick(2) ? QStringLiteral(" and ") : QStringLiteral(" or ")) + QStringLiteral("i > 3");
        const QString body = QStringLiteral("  if ") + condition +
                             QStringLiteral("\n    n = n + 1\n  endif\n  r = r + %1\n").arg(pick(7) - 3);
        QString unrolled;
        for (int pass = 1; pass <= 20; ++pass)
            unrolled += QStringLiteral("i = %1\n").arg(pass) + body;
        const QString looped = QStringLiteral("for i = 1 to 20\n") + body + QStringLiteral("next\n");
        ASSERT_EQ(outcome(looped), outcome(unrolled)) << qPrintable(condition);

        // An instance run twice, then once more with its left variable a text: the kept comparison
        // must give way to the texts' comparison, as fresh readings of the three states decide.
        const QString check = QStringLiteral("if v > w\n  n = n + 1\nendif\n");
        const double number = pick(5);
        const QString text = pick(2) ? QStringLiteral("10") : QStringLiteral("3");
        const auto runStates = [&](bool Fresh) {
            w->Typ = vtZahl;
            Global("n").Zahl = 0;
            auto I = InterPrCreate(check, nullptr);
            for (int state = 0; state < 3; ++state) {
                if (Fresh)
                    I = InterPrCreate(check, nullptr);
                v->Typ = w->Typ = state < 2 ? vtZahl : vtText;
                v->Zahl = number;
                v->Text = text;
                w->Zahl = 2;
                w->Text = QStringLiteral("2");
                InterPrRun(*I);
            }
            return Global("n").Zahl;
        };
        ASSERT_EQ(runStates(false), runStates(true)) << number << " then '" << qPrintable(text) << "'";
    }
}

// Statements that run again are made into translated ones (number assignments, if and while with
// their kept conditions, next, wend, else, endif); they must do what reading them does: 400 random
// programs of nested for, while and if blocks (some with else) assigning random number expressions
// (literals, signs, parentheses, all four operators, divisions by zero, a word no one knows in a
// branch that is taken at times), each run three times on one instance with translated statements
// and on one without, beside every variable, the statement count and the error with its position.
TEST_F(ScriptStatements, TranslatedStatementsDoWhatTheirReadingDoesOnRandomPrograms) {
    for (const char* name : {"x", "y", "p", "q", "k", "w"})
        AddGlobal(QString::fromLatin1(name), vtZahl);
    std::mt19937 random(204);
    const auto pick = [&](int N) { return int(random() % unsigned(N)); };
    const char* const targets[] = {"r", "m", "x", "y"};
    const char* const comparisons[] = {"<", "<=", "=", ">=", ">", "<>"};
    const auto operand = [&]() -> QString {
        switch (pick(6)) {
        case 0:
            return QStringLiteral("i");
        case 1:
            return QStringLiteral("j");
        case 2:
            return QLatin1String(targets[pick(4)]);
        case 3:
            return QStringLiteral("-") + QString::number(pick(9));
        default:
            return QString::number(pick(30) - 8) + (pick(3) == 0 ? QStringLiteral(".25") : QString());
        }
    };
    std::function<QString(int)> expression = [&](int Depth) {
        QString text;
        const int operands = 1 + pick(4);
        for (int k = 0; k < operands; ++k) {
            if (k > 0)
                text += QStringLiteral(" %1 ").arg(QLatin1Char("+-*/"[pick(4)]));
            text += Depth < 2 && pick(5) == 0 ? u'(' + expression(Depth + 1) + u')' : operand();
        }
        return text;
    };
    const auto condition = [&] {
        QString text = operand() + QLatin1Char(' ') + QLatin1String(comparisons[pick(6)]) + QLatin1Char(' ') +
                       expression(1);
        if (pick(6) == 0)
            text += (pick(2) ? QStringLiteral(" and ") : QStringLiteral(" or ")) + QStringLiteral("x < 5");
        return text;
    };
    std::function<QString(int, const QString&)> block = [&](int Depth, const QString& Indent) {
        QString text;
        const int statements = 1 + pick(3);
        for (int k = 0; k < statements; ++k) {
            const int kind = Depth < 3 ? pick(8) : 0;
            if (kind <= 3) {
                text += Indent + QLatin1String(targets[pick(4)]) + QStringLiteral(" = ") + expression(0) + u'\n';
            } else if (kind == 4) {
                text += Indent + QStringLiteral("if ") + condition() + u'\n' + block(Depth + 1, Indent + u' ') +
                        Indent + QStringLiteral("endif\n");
                if (pick(3) == 0)
                    text += Indent + QStringLiteral("else\n") + block(Depth + 1, Indent + u' ') + Indent +
                            QStringLiteral("endelse\n");
            } else if (kind == 5) {
                // A counter per depth: an inner loop on the outer one's counter could run forever.
                const QString counter = QLatin1String(&"ijk"[Depth], 1);
                text += Indent + QStringLiteral("for ") + counter + QStringLiteral(" = 1 to %1\n").arg(pick(6)) +
                        block(Depth + 1, Indent + u' ') + Indent + QStringLiteral("next\n");
            } else if (kind == 6) {
                const QString counter = QLatin1String(&"pqw"[Depth], 1);
                text += Indent + counter + QStringLiteral(" = 0\n") + Indent + QStringLiteral("while ") + counter +
                        QStringLiteral(" < %1\n").arg(1 + pick(5)) + Indent + u' ' + counter + QStringLiteral(" = ") +
                        counter + QStringLiteral(" + 1\n") + block(Depth + 1, Indent + u' ') + Indent +
                        QStringLiteral("wend\n");
            } else {
                text += Indent + QStringLiteral("if x > %1\n").arg(pick(40)) + Indent +
                        QStringLiteral(" r = r + unbekannt\n") + Indent + QStringLiteral("endif\n");
            }
        }
        return text;
    };
    const char* const names[] = {"r", "m", "x", "y", "i", "j", "k", "p", "q", "w"};
    // Every variable's bits (NaN and infinities included), the statements run, the error and where.
    const auto outcome = [&](TInterPr& I, int Run) {
        for (int k = 0; k < int(std::size(names)); ++k)
            Global(names[k]).Zahl = k < 4 ? (Run + 1) * (k - 1.5) : 0;
        ScriptRuntime().ResetRunState();
        QString error;
        try {
            InterPrRun(I);
        } catch (const EInterRun& e) {
            error = e.Message() + QStringLiteral(" at %1:%2").arg(I.Z).arg(I.S);
        }
        QStringList state;
        for (const char* name : names)
            state << QString::number(std::bit_cast<std::uint64_t>(Global(name).Zahl), 16);
        return std::make_tuple(state, ScriptRuntime().StatementCount, error);
    };
    // A net against a generated loop that never ends: both instances stop at the same statement.
    ScriptRuntime().StatementBudget = 200000;
    int translated = 0;
    for (int p = 0; p < 400; ++p) {
        const QString source = block(0, QString());
        auto made = InterPrCreate(source, nullptr);
        auto read = InterPrCreate(source, nullptr);
        read->MakesStatements = false;
        for (int run = 0; run < 3; ++run)
            ASSERT_EQ(outcome(*made, run), outcome(*read, run)) << "run " << run << ":\n" << qPrintable(source);
        if (made->StatementPlans)
            ++translated;
        EXPECT_FALSE(read->StatementPlans);
    }
    ScriptRuntime().StatementBudget = 0;
    EXPECT_GT(translated, 300);
}

// A statement run again keeps the global it assigns while no other program is reachable; a
// program the host hands over later hides it at once.
TEST_F(ScriptStatements, AKeptAssignmentGivesWayToAProgramHandedOverLater) {
    TProgram module;
    module.InterPr = InterPrCreate(QString(), nullptr);
    TVariable* hidden = InterPrNewVariable(*module.InterPr, module.InterPr->VariablenListe,
                                           QStringLiteral("N"), QStringLiteral("n"));
    hidden->Typ = vtZahl;
    auto I = InterPrCreate(QStringLiteral("n = n + 1"), nullptr);
    InterPrRun(*I);
    InterPrRun(*I);
    EXPECT_EQ(Global("n").Zahl, 2);
    I->FOnGetModulProgram = [&](TProgram*& Program) { Program = &module; };
    InterPrRun(*I);
    EXPECT_EQ(Global("n").Zahl, 2);
    EXPECT_EQ(hidden->Zahl, 1);
}

class ScriptAssignment : public ScriptStatements {
protected:
    ScriptAssignment() {
        TVariable* list = AddGlobal(QStringLiteral("l"), vtText);
        list->HasList = true;
        list->List = {TAchtBytes{0, false, QStringLiteral("x")}, TAchtBytes{0, false, QStringLiteral("y")},
                      TAchtBytes{0, false, QStringLiteral("z")}};
        TVariable* numbers = AddGlobal(QStringLiteral("zahlen"), vtZahl);
        numbers->HasList = true;
        numbers->List.resize(2);
        TVariable* flags = AddGlobal(QStringLiteral("flags"), vtBool);
        flags->HasList = true;
        flags->List.resize(2);
        Global("s").Text = QStringLiteral("abc");
    }
    QStringList Texts(const char* Name) {
        QStringList texts;
        for (const TAchtBytes& cell : Global(Name).List)
            texts << cell.Text;
        return texts;
    }
};

TEST_F(ScriptAssignment, CountResizesAList) {
    Ran(QStringLiteral("l.count = 5"));
    EXPECT_EQ(Texts("l"), (QStringList{"x", "y", "z", "", ""}));
    Ran(QStringLiteral("l.count = 0"));
    EXPECT_TRUE(Global("l").List.isEmpty());
    EXPECT_EQ(Failure(QStringLiteral("l.count = -1")).Number(), 51);
    Ran(QStringLiteral("s.count = 2"));
    EXPECT_EQ(Global("s").List.size(), 2);
    EXPECT_EQ(Global("s").Text, QStringLiteral("abc"));
}

// A count beyond the limit is a script error naming it, also in a declaration; the list stays
// (the count of 82991445 from the program fuzzer ended the program with std::bad_alloc).
TEST_F(ScriptAssignment, ACountBeyondTheLimitRaisesAndKeepsTheList) {
    for (const char* source : {"l.count = 82991445", "l.count = 10000001", "var gross[82991445] : string"}) {
        SCOPED_TRACE(source);
        const EInterRun e = Failure(QString::fromLatin1(source));
        EXPECT_EQ(e.Number(), 110) << qPrintable(e.Message());
        EXPECT_EQ(ArgsOf(e).value(1), QStringLiteral("10000000"));
    }
    EXPECT_EQ(Texts("l"), (QStringList{"x", "y", "z"}));
}

// Memory running out inside a statement (here a host answer) ends the run with a script error.
TEST_F(ScriptAssignment, RunningOutOfMemoryEndsTheRunWithAScriptError) {
    auto I = InterPrCreate(QStringLiteral("s = 'vorher'\ns = wert\nr = 1"), nullptr);
    I->FOnProgrammerInterface = [](const QString&, QString&, QObject*) -> bool { throw std::bad_alloc(); };
    EXPECT_EQ(Failure(*I).Number(), 111);
    EXPECT_EQ(Global("s").Text, QStringLiteral("vorher"));
    EXPECT_EQ(Global("r").Zahl, 0);
}

// t = t + ... appends in place, and reads as before: the variable's old text wherever the rest
// names it, also when a function there gives it another; an error leaves it as it was.
TEST_F(ScriptAssignment, ATextAppendedToItselfReadsAsAJoinedText) {
    const struct {
        const char* Source;
        const char* Text;
    } rows[] = {
        {"s = s + 'x'", "abcx"},
        {"s = s+'x'+s", "abcxabc"},
        {"s = s + l[1] + s[1]", "abcya"},
        {"s = s[2] + s", "babc"},
        {"s = 'x' + s", "xabc"},
        {"for i = 1 to 3\n  s = s + i\nnext", "abc123"},
        {"function f : string\n  s = 'neu'\n  result = '!'\nendfunction\ns = s + f()", "abc!"},
        {"l = l + 'x'", "x"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        Global("s").Text = QStringLiteral("abc");
        Global("l").Text.clear();
        Ran(QString::fromLatin1(row.Source));
        EXPECT_EQ(Global(row.Source[0] == 'l' ? "l" : "s").Text, QString::fromLatin1(row.Text));
    }
    Global("s").Text = QStringLiteral("abc");
    EXPECT_EQ(Failure(QStringLiteral("s = s + 'x' - 'y'")).Message(), QStringLiteral("Falscher Operator!"));
    EXPECT_EQ(Global("s").Text, QStringLiteral("abc"));
}

TEST_F(ScriptAssignment, ElementsCharactersAndMembers) {
    Ran(QStringLiteral("l[1] = 'neu'\nl[2][1] = 'Q'\nzahlen[1] = 2.5\nflags[0] = b\ns[2] = 'XY'\ns[3] = ''"));
    EXPECT_EQ(Texts("l"), (QStringList{"x", "neu", "Q"}));
    EXPECT_EQ(Global("zahlen").List[1].Zahl, 2.5);
    EXPECT_TRUE(Global("flags").List[0].Bool);
    EXPECT_EQ(Global("s").Text, QStringLiteral("aXc"));

    Ran(QStringLiteral("a.foo = 4"));
    EXPECT_EQ(Global("a").Zahl, 4);
    EXPECT_EQ(Failure(QStringLiteral("a.count=2")).Number(), 78);

    const EInterRun element = Failure(QStringLiteral("l[3] = 'x'"));
    EXPECT_EQ(element.Number(), 93);
    EXPECT_EQ(ArgsOf(element), (QStringList{"3", "2"}));
    const EInterRun character = Failure(QStringLiteral("s[9] = 'x'"));
    EXPECT_EQ(character.Number(), 93);
    EXPECT_EQ(ArgsOf(character), (QStringList{"9", "3"}));
    EXPECT_EQ(Global("s").Text, QStringLiteral("aXc"));
    EXPECT_EQ(Failure(QStringLiteral("zahlen[2] = 1")).Number(), 93);
    EXPECT_EQ(Failure(QStringLiteral("a 5")).Number(), 78);
}

// An assignment run again reads its value as its variable's type asks now, and an object variable
// wants a member path behind its name.
TEST_F(ScriptAssignment, AnAssignmentRunAgainReadsAsItsVariableIsNow) {
    TVariable* v = AddGlobal(QStringLiteral("v"), vtZahl);
    auto I = InterPrCreate(QStringLiteral("v = a"), nullptr);
    InterPrRun(*I);
    EXPECT_EQ(v->Zahl, 1);
    v->Typ = vtText;
    InterPrRun(*I);
    EXPECT_EQ(v->Text, QStringLiteral("1"));
    v->Typ = vtBool;
    EXPECT_EQ(Failure(*I).Number(), 6);
    v->Typ = vtObject;
    int S = 0;
    EXPECT_EQ(Failure(*I, nullptr, &S).Number(), 50);
    EXPECT_EQ(S, 3);
}

} // namespace
