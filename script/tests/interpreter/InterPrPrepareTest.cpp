// The prepare pass: procedure records and block positions over the whole source, and the errors
// of unclosed blocks and bad declarations.

#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptRuntime.h"
#include "os/VirtualKey.h"

#include <QRegularExpression>

#include <set>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Checks the pass that scans a script's source before it runs and fills the instance's tables of
// blocks and procedures. One test compares the records with markers that regular expressions find
// in a 200-line program; the others pin exact positions in short sources, the errors, and what a
// repeated pass or run does with the tables. Lines count from 0 and columns from 1, so (0, 1) is a
// source's first character. The static helpers turn such a position back into text, so that a
// check can name the word it expects there.
class PreparePass : public TScriptTest {
protected:
    static QString Fixture() {
        return QString::fromUtf8(ReadFileBytes(QStringLiteral(KORVANTA_TEST_DATA_DIR "/Prepare200.txt")));
    }

    // The markers that follow Keyword (after blanks and line ends) in the fixture's text.
    static std::set<QString> MarkersAfter(const QString& text, const char* keyword, const char* marker) {
        std::set<QString> markers;
        // Both arguments enter the pattern unescaped, so a caller can pass a group or a character
        // class. The word boundary keeps if from matching inside endif and case inside selectcase.
        const QRegularExpression re(
            QStringLiteral("\\b%1\\s+(%2\\w*)").arg(QLatin1String(keyword), QLatin1String(marker)));
        for (auto it = re.globalMatch(text); it.hasNext();)
            markers.insert(it.next().captured(1));
        return markers;
    }

    // The word that begins at the position.
    static QString WordAt(const TInterPr& I, int line, int column) {
        // Only a blank ends the word: column 4 of "if a = 1" gives "a", and a position on a blank
        // gives an empty string. The line itself must exist.
        return I.T.at(line).mid(column - 1).section(u' ', 0, 0);
    }
    // The word read from the position, blanks and line ends skipped.
    static QString WordFrom(const TInterPr& I, int line, int column) {
        // Reading a word moves Z and S, so it happens in a second instance built from the same
        // lines, and the one under test keeps the position the pass left.
        auto copy = InterPrCreate(I.T.join(u'\n'), nullptr);
        copy->Z = line;
        copy->S = column;
        return InterPrReadWord(*copy, u" ");
    }
    // The text before the position, without blanks at its end.
    static QString TextBefore(const TInterPr& I, int line, int column) {
        // trimmed also removes the indentation, so an indented except still equals the bare word.
        return I.T.at(line).left(column - 1).trimmed();
    }
};

TEST_F(PreparePass, RecordsEveryBlockAndProcedureOfA200LineProgram) {
    const QString text = Fixture();
    auto I = InterPrCreate(text, nullptr);
    ASSERT_EQ(I->T.size(), 200);
    InterPrPrepare(*I);
    EXPECT_TRUE(I->Compiliert);

    std::set<QString> ifs;
    for (const TIfRecord& r : I->IfListe) {
        ifs.insert(WordAt(*I, r.StartLine, r.StartColumn));
        const QString before = TextBefore(*I, r.EndLine, r.EndColumn);
        EXPECT_TRUE(before.endsWith(QStringLiteral("endif")) || before.endsWith(QStringLiteral("else")))
            << before.toStdString();
    }
    // Keywords in text literals and comments count for nothing.
    std::set<QString> expected = MarkersAfter(text, "if", "c");
    // The regular expression also finds if words that are no statements. Each erase must return 1,
    // which proves that the fixture still contains the case; a marker gone from it would otherwise
    // leave the comparison passing with less tested.
    for (const char* inLiteral : {"c3x", "c10x", "c17x", "c24x"})
        EXPECT_EQ(expected.erase(QString::fromLatin1(inLiteral)), 1u) << inLiteral;
    EXPECT_EQ(ifs, expected);
    // The set hides duplicates, so equal sizes prove that no two records start at the same marker.
    EXPECT_EQ(ifs.size(), I->IfListe.size());

    std::set<QString> elses;
    for (const TElseRecord& r : I->ElseListe) {
        elses.insert(WordAt(*I, r.StartLine, r.StartColumn));
        EXPECT_TRUE(TextBefore(*I, r.EndLine, r.EndColumn).endsWith(QStringLiteral("endelse")));
    }
    EXPECT_EQ(elses, MarkersAfter(text, "else", "e"));
    EXPECT_EQ(elses.size(), I->ElseListe.size());

    std::set<QString> whiles;
    for (const TWhileRecord& r : I->WhileListe) {
        // Where the executor reads the while word again when wend jumps back.
        EXPECT_EQ(WordFrom(*I, r.WhileLine, r.WhileColumn), QStringLiteral("while"));
        whiles.insert(WordAt(*I, r.ConditionLine, r.ConditionColumn));
        // The end lies behind wend and the blanks and line ends after it.
        const QString before =
            (I->T.mid(0, r.EndLine) << I->T.at(r.EndLine).left(r.EndColumn - 1)).join(u'\n');
        // The text checked is the whole source up to the end position: the lines above the end
        // line, then the part before the end column. With the end at (3, 1) that part is empty,
        // and trimming leaves wend last.
        EXPECT_TRUE(before.trimmed().endsWith(QStringLiteral("wend")));
        // A blank at the end position would give an empty word, so this shows that the skip
        // reached the next text.
        EXPECT_FALSE(WordAt(*I, r.EndLine, r.EndColumn).isEmpty());
    }
    EXPECT_EQ(whiles, MarkersAfter(text, "while", "c"));
    EXPECT_EQ(whiles.size(), I->WhileListe.size());

    std::set<QString> selectors;
    std::set<QString> labels;
    for (const TCase& r : I->CaseListe) {
        selectors.insert(WordAt(*I, r.Za, r.Sa));
        EXPECT_TRUE(TextBefore(*I, r.Ze, r.Se).endsWith(QStringLiteral("endcase")));
        for (const TCaseLabel& label : r.CaseMarkenListe)
            labels.insert(WordAt(*I, label.Line, label.Column));
    }
    EXPECT_EQ(selectors, MarkersAfter(text, "selectcase", "s"));
    EXPECT_EQ(labels, MarkersAfter(text, "case", "l"));

    std::set<QString> tries;
    for (const auto& r : I->TryListe) {
        tries.insert(WordAt(*I, r->StartLine, r->StartColumn));
        EXPECT_EQ(TextBefore(*I, r->ExceptLine, r->ExceptColumn), QStringLiteral("except"));
        EXPECT_EQ(TextBefore(*I, r->EndLine, r->EndColumn), QStringLiteral("endtry"));
        EXPECT_EQ(r->CallDepth, 0);
    }
    EXPECT_EQ(tries, MarkersAfter(text, "try", "t"));
    EXPECT_EQ(tries.size(), I->TryListe.size());

    std::set<QString> names;
    for (const auto& p : I->SubMethodeListe) {
        names.insert(p->Name.toQString());
        EXPECT_EQ(p->UpperName.toQString(), p->Name.toQString().toUpper());
        EXPECT_EQ(p->Instance, I.get());
        // The body begins right behind the header, or, without a parameter list, where the look
        // for one stopped.
        if (p->Name.toQString().startsWith(QStringLiteral("Nest"))) {
            EXPECT_EQ(WordAt(*I, p->BodyLine, p->BodyColumn), QStringLiteral("try"));
        } else {
            const QString header = I->T.at(p->BodyLine).left(p->BodyColumn - 1);
            EXPECT_TRUE(header.endsWith(QStringLiteral(")")) || header.endsWith(QStringLiteral("integer")))
                << header.toStdString();
        }
        if (p->Name.toQString().startsWith(QStringLiteral("Proc"))) {
            // ParameterTypes lists the types by position, and vtNone behind the last parameter
            // shows that no further one was recorded. These procedures take a number and two
            // texts, so slot 3 must be vtNone.
            EXPECT_EQ(p->ParameterTypes[0], vtZahl);
            EXPECT_EQ(p->ParameterTypes[1], vtText);
            EXPECT_EQ(p->ParameterTypes[2], vtText);
            EXPECT_EQ(p->ParameterTypes[3], vtNone);
            EXPECT_FALSE(p->IsFunction);
        } else if (p->Name.toQString().startsWith(QStringLiteral("Func"))) {
            EXPECT_EQ(p->ParameterTypes[0], vtZahl);
            EXPECT_EQ(p->ParameterTypes[1], vtNone);
            EXPECT_TRUE(p->IsFunction);
            EXPECT_EQ(p->ResultVariable.Typ, vtZahl);
            EXPECT_EQ(p->ResultVariable.ExactTyp, vteInteger);
        } else {
            EXPECT_EQ(p->ParameterTypes[0], vtNone);
        }
    }
    // The alternation sits in a non-capturing group because MarkersAfter reads capture 1, which
    // must stay the name.
    EXPECT_EQ(names, MarkersAfter(text, "(?:procedure|function)", "[PFN]"));
    EXPECT_EQ(names.size(), I->SubMethodeListe.size());
}

TEST_F(PreparePass, BlockPositionsFollowTheLayout) {
    {
        SCOPED_TRACE("while at a line start with its condition below");
        auto I = Prepared(QStringLiteral("while\n  a < 1\nwend\nx"));
        ASSERT_EQ(I->WhileListe.size(), 1u);
        const TWhileRecord& r = I->WhileListe[0];
        EXPECT_EQ(std::tie(r.WhileLine, r.WhileColumn), std::make_tuple(0, 1));
        // In "  a < 1" the condition begins in column 3. The end is (3, 1), at the x, because the
        // line end after wend is skipped too.
        EXPECT_EQ(std::tie(r.ConditionLine, r.ConditionColumn), std::make_tuple(1, 3));
        EXPECT_EQ(std::tie(r.EndLine, r.EndColumn), std::make_tuple(3, 1));
    }
    {
        SCOPED_TRACE("an if that ends behind the else that follows its endif");
        auto I = Prepared(QStringLiteral("if a then endif else b endelse"));
        ASSERT_EQ(I->IfListe.size(), 1u);
        EXPECT_EQ(std::tie(I->IfListe[0].StartLine, I->IfListe[0].StartColumn), std::make_tuple(0, 4));
        // endif covers columns 11 to 15 and else 17 to 20, so the if record ends at 21, behind
        // else. The else record starts at b in column 22, past the blank, and ends at 31, behind
        // endelse.
        EXPECT_EQ(std::tie(I->IfListe[0].EndLine, I->IfListe[0].EndColumn), std::make_tuple(0, 21));
        ASSERT_EQ(I->ElseListe.size(), 1u);
        EXPECT_EQ(I->ElseListe[0].StartColumn, 22);
        EXPECT_EQ(I->ElseListe[0].EndColumn, 31);
    }
    {
        SCOPED_TRACE("case labels of the block's own level only");
        auto I =
            Prepared(QStringLiteral("selectcase s\ncase 1\n selectcase t case 9 endcase\ncase 2\nendcase"));
        ASSERT_EQ(I->CaseListe.size(), 2u);
        const TCase& outer = I->CaseListe[0];
        EXPECT_EQ(std::tie(outer.Za, outer.Sa), std::make_tuple(0, 12));
        ASSERT_EQ(outer.CaseMarkenListe.size(), 2u);
        EXPECT_EQ(std::tie(outer.CaseMarkenListe[0].Line, outer.CaseMarkenListe[0].Column),
                  std::make_tuple(1, 6));
        EXPECT_EQ(std::tie(outer.CaseMarkenListe[1].Line, outer.CaseMarkenListe[1].Column),
                  std::make_tuple(3, 6));
        EXPECT_EQ(std::tie(outer.Ze, outer.Se), std::make_tuple(4, 8));
    }
    {
        SCOPED_TRACE("try with the last except before its endtry");
        auto I = Prepared(QStringLiteral("try\n a\nexcept\nendtry"));
        ASSERT_EQ(I->TryListe.size(), 1u);
        // The start is the first word of the body, a at (1, 2), while the except and end positions
        // lie behind their six-letter words, in column 7.
        const TTryRecord& r = *I->TryListe[0];
        EXPECT_EQ(std::tie(r.StartLine, r.StartColumn, r.ExceptLine, r.ExceptColumn, r.EndLine, r.EndColumn),
                  std::make_tuple(1, 2, 2, 7, 3, 7));
    }
    {
        SCOPED_TRACE("a program without any statement word");
        auto I = Prepared(QStringLiteral("| nichts\n\n"));
        EXPECT_TRUE(I->Compiliert);
        EXPECT_TRUE(I->SubMethodeListe.empty());
    }
}

// One source and the error expected from it. Number 0 with an empty message means no error, while
// number 0 with a message means an error that carries only its text. A z and s of 0 leave the
// position unchecked, which is unambiguous because columns start at 1. A null source stands for
// the program built from params20.
struct TPrepareErrorRow {
    const char* name;
    const char* source;
    int number;
    QString message;
    int z;
    int s;
};

TEST_F(PreparePass, ErrorsLeaveThePositionWhereTheHostReportsIt) {
    QString params20;
    for (int i = 1; i <= 20; ++i)
        params20 += QStringLiteral("p%1, ").arg(i);
    // The positions can be counted in the sources: in "  if   a = 1" the condition is in column 8,
    // and the place behind the name in "procedure While" is column 16. Duplicate names are found
    // without regard to case, and the message quotes the later spelling.
    const TPrepareErrorRow rows[] = {
        {"if without endif: at the block's start behind its blanks", "x = 1\n  if   a = 1\n  x = 2", 52,
         QStringLiteral("endif fehlt!"), 1, 8},
        {"if without endif and a comment behind it: on the next line", "if | Bedingung folgt\n   a = 1", 52,
         QStringLiteral("endif fehlt!"), 1, 4},
        {"an endif inside a text literal counts", "if a = 1\n x = \" endif \"\nendif", 0, {}, 0, 0},
        {"else without endelse: behind the line end", "else\n x", 0, QStringLiteral("endelse erwartet!"), 1, 2},
        {"while without wend: at its condition", "while a\n x", 0, QStringLiteral("wend erwartet!"), 0, 7},
        {"selectcase without endcase", "selectcase a\ncase 1", 52, QStringLiteral("endcase fehlt!"), 0, 12},
        {"try without endtry", "try\n x\nexcept", 52, QStringLiteral("endtry fehlt!"), 1, 2},
        {"try without except", "try\n x\nendtry", 52, QStringLiteral("except fehlt!"), 1, 2},
        {"a procedure declared twice", "procedure A\nendprocedure\nprocedure a\nendprocedure", 54,
         QStringLiteral("Die Prozedur a ist bereits deklariert!"), 2, 12},
        {"a function declared twice", "function F(): integer\nendfunction\nfunction F(): string\nendfunction",
         55, QStringLiteral("Die Funktion F ist bereits deklariert!"), 2, 11},
        {"a reserved word as a name", "procedure While\nendprocedure", 53,
         QStringLiteral("While ist ein reserviertes Wort und kann nicht als Name verwendet werden!"), 0, 16},
        {"a procedure without endprocedure: at its body", "procedure P(a: integer)\n x = 1\n", 52,
         QStringLiteral("endprocedure fehlt!"), 0, 24},
        {"endfunction does not close a procedure", "procedure P\nendfunction", 52,
         QStringLiteral("endprocedure fehlt!"), 1, 1},
        {"21 parameter names", nullptr, 101, QStringLiteral("Die Prozedur P hat mehr als 20 Parameter!"), 0,
         0},
        {"a parameter without a type", "procedure P(a)\nendprocedure", 1,
         QStringLiteral("Vor dem Typ wird ein Doppelpunkt \":\" erwartet!"), 1, 1},
        {"an unknown type word", "procedure P(a: zahl)\nendprocedure", 47,
         QStringLiteral("Unbekannter Typ: ZAHL"), 0, 20},
    };
    for (const TPrepareErrorRow& row : rows) {
        SCOPED_TRACE(row.name);
        QString source = QString::fromUtf8(row.source);
        // x0 in front of p1 to p20 and x behind them take the list past the limit of 20. params20
        // ends with a comma and a blank, so x can follow directly.
        if (!row.source)
            source =
                QStringLiteral("procedure P(x0, ") + params20 + QStringLiteral("x: integer)\nendprocedure");
        // The instance is created outside the try block because the handler still reads its Z and
        // S, where the failed pass stopped.
        auto I = InterPrCreate(source, nullptr);
        try {
            InterPrPrepare(*I);
            EXPECT_EQ(row.number, 0) << "no error";
            EXPECT_TRUE(row.message.isEmpty());
            EXPECT_TRUE(I->Compiliert);
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), row.number);
            EXPECT_EQ(e.Message(), row.message);
            if (row.z || row.s) {
                EXPECT_EQ(std::tie(I->Z, I->S), std::tie(row.z, row.s));
            }
            EXPECT_FALSE(I->Compiliert);
        }
    }
    // chopped(2) cuts the last comma and blank, which leaves p1 to p20 with one type for the whole
    // list: exactly the limit.
    EXPECT_NO_THROW(Prepared(QStringLiteral("procedure P(") + params20.chopped(2) +
                             QStringLiteral(": integer)\nendprocedure")))
        << "20 names fit";
}

TEST_F(PreparePass, ARunWithShiftAndAltHeldDoesNothing) {
    auto I = InterPrCreate(QStringLiteral("try\nexcept\nendtry"), nullptr);
    // A position away from the start makes a reset visible: with Shift and Alt held, the run must
    // neither prepare nor move Z and S.
    I->Z = 2;
    I->S = 3;
    host->HeldKeys = {VK_SHIFT, VK_MENU};
    InterPrRun(*I);
    EXPECT_FALSE(I->Compiliert);
    EXPECT_TRUE(I->TryListe.empty());
    EXPECT_EQ(std::tie(I->Z, I->S), std::make_tuple(2, 3));

    // Shift alone does not hold the run back: the tables are filled, and the position ends one
    // line past the three of the source.
    host->HeldKeys = {VK_SHIFT};
    InterPrRun(*I);
    EXPECT_TRUE(I->Compiliert);
    EXPECT_EQ(I->TryListe.size(), 1u);
    EXPECT_EQ(std::tie(I->Z, I->S), std::make_tuple(3, 1));
}

TEST_F(PreparePass, ARepeatedPassReplacesTheTablesAndFreedTryRecordsLeaveTheTryStack) {
    auto I = Prepared(QStringLiteral("try\nexcept\nendtry\nif a\nendif\nprocedure P\nendprocedure"));
    // The stack holds raw pointers to records that TryListe owns. A second pass replaces those
    // records, so it has to take them off the stack, or the stack would keep pointing at freed
    // memory.
    ScriptRuntime().TryStack.append(I->TryListe[0].get());
    InterPrPrepare(*I);
    EXPECT_EQ(I->IfListe.size(), 1u);
    EXPECT_EQ(I->TryListe.size(), 1u);
    EXPECT_EQ(I->SubMethodeListe.size(), 1u);
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
    ScriptRuntime().TryStack.append(I->TryListe[0].get());
    InterPrFree(I);
    EXPECT_FALSE(I);
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
    // The first InterPrFree emptied the caller's pointer, and a call with the empty one is
    // allowed.
    InterPrFree(I);
}

// A prepared instance runs again only while its prepared tables hold nothing a run changes, and
// then starts as a new instance of its text would: its own variables afresh.
TEST_F(PreparePass, AnInstanceRunsAgainOnlyWhenItsTablesHoldNoRunState) {
    // Again is the answer expected after one run. A plain procedure keeps the instance reusable,
    // while a function, a selectcase or a try block is enough on its own to rule it out.
    const struct {
        const char* Source;
        bool Again;
    } cases[] = {
        {"procedure p()\nendprocedure\nvar n : integer\nn = n + 1", true},
        {"function f() : integer\n  result = 1\nendfunction", false},
        {"var n : integer\nselectcase n\n  case 0\n    n = 1\nendcase", false},
        {"try\nexcept\nendtry", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TInterPr> I = InterPrCreate(QString::fromUtf8(c.Source), nullptr);
        EXPECT_FALSE(InterPrCanRunAgain(*I)) << c.Source << ": not prepared yet";
        try {
            InterPrRun(*I);
        } catch (const EInterRun& e) {
            ADD_FAILURE() << c.Source << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(InterPrCanRunAgain(*I), c.Again) << c.Source;
        InterPrFree(I);
    }

    std::unique_ptr<TInterPr> I =
        InterPrCreate(QStringLiteral("program P\nvar n : integer\nn = n + 1"), nullptr);
    InterPrRun(*I);
    for (int run = 0; run < 2; ++run) {
        InterPrRunAgain(*I);
        // n starts at 0 in each run, so n = n + 1 gives 1; a value kept from the run before would
        // make it 2. The lookup takes the name in upper case.
        EXPECT_EQ(I->VariablenListe.Find(QStringLiteral("N"))->Zahl, 1) << "run " << run;
        EXPECT_EQ(I->ProgramName, QStringLiteral("P"));
        EXPECT_EQ(I->SubMethodeListe.size(), 0u);
    }
    InterPrFree(I);
}

} // namespace
