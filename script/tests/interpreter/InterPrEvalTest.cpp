// The expression evaluators: numbers, texts, Booleans, comparisons, the argument and value readers,
// the variable look-up across programs and modules, and formulas kept as text.

#include "interpreter/InterPrEval.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "text/FormatSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TVariable* AddVariable(TInterPr& I, TVariableList& List, const QString& Name, TVariableTyp Typ) {
    // The upper-cased name is the key, the name as written is kept beside it. Tests that call Find
    // directly must therefore pass upper case, as in Find("NUMS").
    TVariable* variable = InterPrNewVariable(I, List, Name.toUpper(), Name);
    variable->Typ = Typ;
    return variable;
}

TVariable* AddVariable(TInterPr& I, const QString& Name, TVariableTyp Typ) {
    return AddVariable(I, I.VariablenListe, Name, Typ);
}

// The variables the tables use: a = 3, x = 2, half = 2.5, s = "abc", arr = three texts, nums =
// two numbers, b = true, c = false, flags = two Booleans.
void AddTableVariables(TInterPr& I) {
    AddVariable(I, QStringLiteral("a"), vtZahl)->Zahl = 3;
    AddVariable(I, QStringLiteral("x"), vtZahl)->Zahl = 2;
    AddVariable(I, QStringLiteral("half"), vtZahl)->Zahl = 2.5;
    AddVariable(I, QStringLiteral("s"), vtText)->Text = QStringLiteral("abc");
    TVariable* arr = AddVariable(I, QStringLiteral("arr"), vtText);
    // Only the list gets values, the variable's own Text stays empty. That is why the plain word
    // arr reads as an empty text while arr[1] gives "zwei".
    arr->HasList = true;
    for (const char* text : {"eins", "zwei", "drei"})
        arr->List.append(TAchtBytes{0, false, QString::fromLatin1(text)});
    TVariable* nums = AddVariable(I, QStringLiteral("nums"), vtZahl);
    nums->HasList = true;
    nums->List = {TAchtBytes{1.5, false, {}}, TAchtBytes{-4, false, {}}};
    AddVariable(I, QStringLiteral("b"), vtBool)->Bool = true;
    AddVariable(I, QStringLiteral("c"), vtBool)->Bool = false;
    TVariable* flags = AddVariable(I, QStringLiteral("flags"), vtBool);
    flags->HasList = true;
    // The two entries differ so that flags[1] being true also shows that indexes count from 0.
    flags->List = {TAchtBytes{0, false, {}}, TAchtBytes{0, true, {}}};
    AddVariable(I, QStringLiteral("o"), vtObject);
}

// Each table row gets a program of its own, because an evaluation moves the reading position and
// could leave changed variables behind for the next row.
std::unique_ptr<TInterPr> WithVariables(const QString& Source) {
    auto I = InterPrCreate(Source, nullptr);
    AddTableVariables(*I);
    return I;
}

struct TSettingsCase {
    const char* Name;
    TFormatSettings Settings;
};

class ExpressionSettings : public TScriptTest, public ::testing::WithParamInterface<bool> {
protected:
    // The settings hold as long as the fixture lives, so a whole test body runs under one
    // language. Both languages share the number table, which shows that number literals read the
    // same under either.
    ExpressionSettings() : settings(GetParam() ? TFormatSettings::German() : TFormatSettings::English()) {}
    ScopedFormatSettings settings;
};

struct TNumberRow {
    const char* Source;
    double Value;
    // Where the reading position stands afterwards (column from 1, line 0).
    int EndColumn;
};

TEST_P(ExpressionSettings, NumbersComputeOnTheirNineDecimalTexts) {
    const double inf = std::numeric_limits<double>::infinity();
    // A parenthesis hands on its result as a text of nine decimals: (1/3)*3 computes
    // 0.333333333*3, while 1/3*3 keeps the full quotient and gives exactly 1. Likewise (1/0)+1
    // gives 1, as the infinite value counts as 0 once it has passed through the parenthesis.
    // Lower-case hex digits have their own values: #FF is 15*16+15 = 255, but #ff is 47*16+47 =
    // 799.
    const TNumberRow rows[] = {
        {"2+3*4", 14, 6},
        {"(2+3)*4", 20, 8},
        {"10-3-2", 5, 7},
        {"8/4/2", 1, 6},
        {"2*-3", -6, 5},
        {"-2*3", -6, 5},
        {"3--2", 5, 5},
        {"2*-3*-4", 24, 8},
        {"6/-2*-3", 9, 8},
        {"(1/3)*3", 0.333333333 * 3, 8},
        {"1/3*3", 1, 6},
        {"#FF", 255, 4},
        {"#ff", 799, 4},
        {"#", 0, 2},
        {"2^3", 2, 2},
        {"1,5", 1, 2},
        {"1.5 * 2", 3, 8},
        {"1/0", inf, 4},
        {"(1/0)+1", 1, 8},
        {"+4 - +1", 3, 8},
        {"a * x + half", 8.5, 13},
        {"nums[0] + nums[1]", -2.5, 18},
        {"arr.count * 2", 6, 14},
        {"2 +\n  3", 5, 4},
        {"(((1)))", 1, 8},
        {"--3", 3, 4},
        {"1.2.3", 1.2, 4},
    };
    // Reading stops without an error at a character that cannot continue the number: 2^3 gives 2
    // and stays on the caret in column 2, and 1,5 gives 1 and stays on the comma, which argument
    // lists need as their separator.
    for (const TNumberRow& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        EXPECT_EQ(InterPrEvalNumber(*I, false), row.Value);
        // Only the column is compared. For the row with a line break it counts within the second
        // line, where the 3 stands in column 3 and the position ends at 4.
        EXPECT_EQ(I->S, row.EndColumn);
    }
}

// List indexes count from 0 and characters from 1, so arr[2][1] is the first letter of "drei". A
// text without its closing quote runs to the end of the line instead of raising.
TEST_P(ExpressionSettings, TextsJoinPiecesAndFormatNumberVariables) {
    const bool german = GetParam();
    const struct {
        const char* Source;
        const char* Text;
    } rows[] = {
        {"'abc'+'def'", "abcdef"},
        {"\"ab'c\" + 'd\"e'", "ab'cd\"e"},
        {"'offen bis zum Ende", "offen bis zum Ende"},
        {"'' + s + ''", "abc"},
        {"'x' + half", german ? "x2,5" : "x2.5"},
        {"a + 'y'", "3y"},
        {"arr[1]", "zwei"},
        {"arr[2][1]", "d"},
        {"s[2]", "b"},
        {"arr", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        // The text starts filled, so the row that expects an empty result proves that the
        // evaluator replaces the old content and does not append to it.
        QString text = QStringLiteral("vorher");
        InterPrEvalString(*I, false, false, text);
        EXPECT_EQ(text, QString::fromUtf8(row.Text));
    }
}

// Bool() runs each test twice, and the parameter decides both the format settings and the suffix
// of the test's name.
INSTANTIATE_TEST_SUITE_P(Settings, ExpressionSettings, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "German" : "English"; });

class ScriptExpressions : public TScriptTest {};

struct TErrorRow {
    const char* Source;
    int Number;
    QStringList Args;
};

// Both the number and the arguments must match, in their order, since the arguments fill the
// message. An exception of another type is not caught here and fails the test through the
// framework.
void ExpectError(const std::function<void()>& Evaluate, int Number, const QStringList& Args) {
    try {
        Evaluate();
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), Number) << qPrintable(e.Message());
        EXPECT_EQ(ArgsOf(e), Args);
    }
}

TEST_F(ScriptExpressions, NumbersRaiseForWordsTheyCannotRead) {
    // Words are taken whole up to a blank or a separator and reported in upper case, so a=5
    // without blanks is one unknown word. For an index the arguments are the one asked for and the
    // highest valid one: nums has two entries, hence "2" and "1". A doubled sign still reads, as
    // 3--2 above shows, but a third one raises.
    const TErrorRow rows[] = {
        {"1e5", 97, {"1E5"}},
        {"2*-x", 97, {"-X"}},
        {"a=5", 97, {"A=5"}},
        {"unbekannt + 1", 97, {"UNBEKANNT"}},
        {"arr.size", 48, {"SIZE"}},
        {"s + 1", 6, {}},
        {"b", 6, {}},
        {"o", 14, {}},
        {"nums[2]", 93, {"2", "1"}},
        {"nums[1", 82, {}},
        {"(1+2", 80, {}},
        {"2*-1-2", 85, {"-1-2", "-"}},
        {"1+---3", 85, {"---3", "-"}},
    };
    for (const TErrorRow& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        ExpectError([&] { InterPrEvalNumber(*I, false); }, row.Number, row.Args);
    }
}

TEST_F(ScriptExpressions, TextsRaiseForWrongOperatorsWordsAndIndexes) {
    // A number variable may join a text, but the bare literal 5 may not. The second argument of
    // error 93 is the highest valid index in both ways of counting: 2 for the three entries of
    // arr, 3 for the three characters of s, 4 for "eins". Index 0 is valid for a list but not for
    // a character.
    const TErrorRow rows[] = {
        {"'a'+5", 71, {"5"}},
        {"'a' + wort", 71, {"WORT"}},
        {"arr[3]", 93, {"3", "2"}},
        {"s[0]", 93, {"0", "3"}},
        {"s[4]", 93, {"4", "3"}},
        {"arr[0][5]", 93, {"5", "4"}},
        {"b", 6, {}},
    };
    for (const TErrorRow& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        QString text;
        ExpectError([&] { InterPrEvalString(*I, false, false, text); }, row.Number, row.Args);
    }
    // These operators raise with a message text, so the message is compared here instead of a
    // number and its arguments.
    for (const char* source : {"'a'-'b'", "s * 2", "'a' / s"}) {
        auto I = WithVariables(QString::fromUtf8(source));
        QString text;
        try {
            InterPrEvalString(*I, false, false, text);
            ADD_FAILURE() << source;
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Falscher Operator!"));
        }
    }
}

TEST_F(ScriptExpressions, AnUnknownWordAsTextReplacesWhatCameBefore) {
    auto I = WithVariables(QStringLiteral("'vorne' + s + Wort + 'hinten'"));
    QString text;
    // The last flag lets an unknown word stand for itself. It overwrites the "vorneabc" collected
    // so far, and only what follows is appended. With the flag off, the same kind of word raises
    // 71, as the table above shows.
    InterPrEvalString(*I, false, true, text);
    EXPECT_EQ(text, QStringLiteral("WORThinten"));
}

// The second parameter makes the evaluator demand and skip a leading equals sign. Blanks before it
// are allowed, and without the sign error 78 comes before any value is read.
TEST_F(ScriptExpressions, TheEqualsSignIsRequiredWhenAsked) {
    auto I = WithVariables(QStringLiteral(" = 4 * 2"));
    EXPECT_EQ(InterPrEvalNumber(*I, true), 8);
    auto J = WithVariables(QStringLiteral("4"));
    ExpectError([&] { InterPrEvalNumber(*J, true); }, 78, {});
    auto K = WithVariables(QStringLiteral("= s"));
    QString text;
    InterPrEvalString(*K, true, false, text);
    EXPECT_EQ(text, QStringLiteral("abc"));
    auto L = WithVariables(QStringLiteral("=b"));
    EXPECT_TRUE(InterPrEvalBool(*L, true));
}

TEST_F(ScriptExpressions, BooleansAreOneWord) {
    auto I = WithVariables(QStringLiteral("flags[1]"));
    EXPECT_TRUE(InterPrEvalBool(*I, false));
    auto J = WithVariables(QStringLiteral("c"));
    EXPECT_FALSE(InterPrEvalBool(*J, false));
    auto K = WithVariables(QStringLiteral("vielleicht"));
    // An unknown word and a variable of the wrong type are told apart: 71 names the word, 6
    // carries no argument.
    ExpectError([&] { InterPrEvalBool(*K, false); }, 71, {"VIELLEICHT"});
    auto L = WithVariables(QStringLiteral("a"));
    ExpectError([&] { InterPrEvalBool(*L, false); }, 6, {});
}

TEST_F(ScriptExpressions, ACharacterIsTheFirstOfATextOrZero) {
    auto I = WithVariables(QStringLiteral("s + 'x'"));
    // The whole expression is evaluated first, here to "abcx", and then its first character is
    // taken. An empty text has none and gives the null character.
    EXPECT_EQ(InterPrEvalChar(*I, false), QChar(u'a'));
    auto J = WithVariables(QStringLiteral("''"));
    EXPECT_EQ(InterPrEvalChar(*J, false), QChar());
}

TEST_F(ScriptExpressions, IntegersRoundHalvesToEvenAndKeepTheLow32Bits) {
    // The value is rounded first and then cut to 32 bits: 4294967301 is 2^32 + 5 and leaves 5, and
    // 2^31 wraps to the lowest qint32. Minus 2^63 still fits 64 bits, but its low half is zero.
    // Values beyond 64 bits, infinity and NaN give 0. The lowest integer is written as a
    // difference because 2147483648 itself does not fit an int.
    const struct {
        double Value;
        qint32 Integer;
    } rows[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {2.4999, 2},
        {4294967301.0, 5},
        {2147483648.0, -2147483647 - 1},
        {-9223372036854775808.0, 0},
        {9223372036854775808.0, 0},
        {1e300, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::nan(""), 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Value);
        EXPECT_EQ(InterPrNumberToInteger(row.Value), row.Integer);
    }
    auto I = WithVariables(QStringLiteral("half + 1"));
    // 2.5 + 1 is 3.5, which lies halfway and goes to the even 4.
    EXPECT_EQ(InterPrEvalInteger(*I, false), 4);
}

TEST_F(ScriptExpressions, ParenthesesNestAtMost256Deep) {
    auto I = InterPrCreate(QString(256, u'(') + u'7' + QString(256, u')'), nullptr);
    EXPECT_EQ(InterPrEvalNumber(*I, false), 7);
    // The depth is counted in the shared runtime, not in the program, so whatever one evaluation
    // left behind would shorten the depth allowed to the next.
    EXPECT_EQ(ScriptRuntime().ExpressionNesting, 0);
    auto J = InterPrCreate(QString(257, u'(') + u'7' + QString(257, u')'), nullptr);
    ExpectError([&] { InterPrEvalNumber(*J, false); }, 102, {"256"});
    // The count must return to zero on the way out through the exception too, not just after a
    // normal result.
    EXPECT_EQ(ScriptRuntime().ExpressionNesting, 0);
}

TEST_F(ScriptExpressions, TheLastReadVariableIsTheLastWhoseValueWasRead) {
    auto I = WithVariables(QStringLiteral("a + nums[1] + arr.count"));
    // The marker is set to a variable the expression does not mention, so a value left over from
    // before cannot pass for a result.
    ScriptRuntime().LastReadVariable = I->VariablenListe.Find(QStringLiteral("S"));
    InterPrEvalNumber(*I, false);
    // arr.count comes last in the source but asks only for the list's length, not for a value, so
    // nums remains the last one read.
    EXPECT_EQ(ScriptRuntime().LastReadVariable, I->VariablenListe.Find(QStringLiteral("NUMS")));
    auto J = WithVariables(QStringLiteral("'x'"));
    QString text;
    InterPrEvalString(*J, false, false, text);
    // The marker still pointed to a variable of the first program. An evaluation that reads no
    // variable must reset it, or the caller would take the old one for its own.
    EXPECT_EQ(ScriptRuntime().LastReadVariable, nullptr);
    auto K = WithVariables(QStringLiteral("b"));
    InterPrEvalBool(*K, false);
    EXPECT_EQ(ScriptRuntime().LastReadVariable, K->VariablenListe.Find(QStringLiteral("B")));
}

// However a variable is freed, the runtime forgets it as the one read last: a global list emptied
// by a host left the marker dangling until the next instance that went read it.
TEST_F(ScriptExpressions, AFreedVariableIsNoLongerTheLastRead) {
    // Each row pairs a place where the variable can live with one way of losing it. Free gets the
    // owning pointer by reference because one row destroys the whole program.
    struct TFreeRow {
        const char* Name;
        // Where the variable lives, before a reads it.
        std::function<TVariable*(TInterPr& I)> Declare;
        std::function<void(std::unique_ptr<TInterPr>& I)> Free;
    };
    const auto programVariable = [](TInterPr& I) { return AddVariable(I, QStringLiteral("a"), vtZahl); };
    const auto globalVariable = [](TInterPr&) {
        AddGlobalVariable(QStringLiteral("a"), vtZahl, QString());
        return ScriptRuntime().GlobalVariableList.Find(QStringLiteral("A"));
    };
    const auto callLocal = [](TInterPr& I) {
        auto frame = std::make_unique<TCallFrame>();
        TVariable* local = AddVariable(I, frame->Locals, QStringLiteral("a"), vtZahl);
        // Moving the pointer into the stack leaves the frame itself where it is, so the local's
        // address stays valid until the frame is popped.
        I.StackListe.push_back(std::move(frame));
        return local;
    };
    const TFreeRow rows[] = {
        {"removed from its program", programVariable,
         [](auto& I) { I->VariablenListe.Remove(QStringLiteral("A")); }},
        {"its program prepared again", programVariable, [](auto& I) { InterPrPrepare(*I); }},
        {"its program freed", programVariable, [](auto& I) { I.reset(); }},
        {"a global deleted", globalVariable, [](auto&) { DeleteGlobalVariable(QStringLiteral("a")); }},
        {"the globals emptied", globalVariable, [](auto&) { ScriptRuntime().GlobalVariableList.Clear(); }},
        {"the call's frame gone", callLocal, [](auto& I) { InterPrPopFrame(*I); }},
    };
    for (const TFreeRow& row : rows) {
        SCOPED_TRACE(row.Name);
        auto I = InterPrCreate(QStringLiteral("a"), nullptr);
        const TVariable* read = row.Declare(*I);
        InterPrEvalNumber(*I, false);
        // This must hold before the variable is freed, otherwise the null expected below would
        // prove nothing. Afterwards read points to freed memory and must not be used again.
        ASSERT_EQ(ScriptRuntime().LastReadVariable, read);
        row.Free(I);
        EXPECT_EQ(ScriptRuntime().LastReadVariable, nullptr);
        ScriptRuntime().GlobalVariableList.Clear();
    }
}

TEST_F(ScriptExpressions, AnExpressionReadAgainFollowsItsVariables) {
    auto I = WithVariables(QStringLiteral("(a + 1) * x\n| next line"));
    auto evaluate = [&] {
        I->Z = 0;
        I->S = 1;
        const double value = InterPrEvalNumber(*I, false);
        // Behind the comment line, or the end of the one line.
        EXPECT_EQ(std::tie(I->Z, I->S), I->T.size() == 2 ? std::make_tuple(2, 1) : std::make_tuple(0, 6));
        return value;
    };
    EXPECT_EQ(evaluate(), 8);
    EXPECT_EQ(evaluate(), 8);
    EXPECT_EQ(ScriptRuntime().LastReadVariable, I->VariablenListe.Find(QStringLiteral("X")));
    // The second reading above gave the same 8. Now (4 + 1) * 2 must give 10, so a repeated
    // reading may keep the structure of the expression but not the values.
    I->VariablenListe.Find(QStringLiteral("A"))->Zahl = 4;
    EXPECT_EQ(evaluate(), 10);
    // A local of a running call hides the program's variable, and is gone with its call.
    auto frame = std::make_unique<TCallFrame>();
    AddVariable(*I, frame->Locals, QStringLiteral("a"), vtZahl)->Zahl = -1;
    I->StackListe.push_back(std::move(frame));
    // The local -1 gives (-1 + 1) * 2 = 0, although the program's own a still holds 4.
    EXPECT_EQ(evaluate(), 0);
    // Clearing the stack frees the frame and its local. A reading that had kept the found variable
    // would now follow a dangling pointer instead of returning to the program's a.
    I->StackListe.clear();
    EXPECT_EQ(evaluate(), 10);
    // A global found by the look-up is asked for each time.
    auto J = InterPrCreate(QStringLiteral("g * 2"), nullptr);
    TVariable* g = AddVariable(*J, ScriptRuntime().GlobalVariableList, QStringLiteral("g"), vtZahl);
    g->Zahl = 1;
    EXPECT_EQ(InterPrEvalNumber(*J, false), 2);
    // The type changes while the variable stays the same object. Error 6 shows that the type is
    // checked at each reading and not just when the name is first found.
    g->Typ = vtText;
    J->S = 1;
    ExpectError([&] { InterPrEvalNumber(*J, false); }, 6, {});
    ScriptRuntime().GlobalVariableList.Clear();
    // Another text is read anew.
    I->T = QStringList{QStringLiteral("a - x")};
    EXPECT_EQ(evaluate(), 2);
}

TEST_F(ScriptExpressions, ComparisonsTakeTheirTypeFromTheFirstWord) {
    // The left side may be a whole expression, as 'a' + s shows. Without an operator a Boolean
    // gives its own value, while a number or a text gives false. The sign =< is no operator that
    // compares, so a =< 3 is false although a is 3. Texts compare by character code and with case,
    // which puts 'B' before 'a'.
    const struct {
        const char* Source;
        bool Result;
    } rows[] = {
        {"a < 5", true},     {"a > 5", false},
        {"a <= 3", true},    {"a >= 4", false},
        {"a = 3", true},     {"a <> 3", false},
        {"a =< 3", false},   {"arr.count = 3", true},
        {"5", false},        {"-1 < a", true},
        {"b = c", false},    {"b <> c", true},
        {"b < c", false},    {"b", true},
        {"c", false},        {"flags[1]", true},
        {"s = 'abc'", true}, {"s = 'ABC'", false},
        {"'B' < 'a'", true}, {"s < 'abd'", true},
        {"s", false},        {"'a' + s = 'aabc'", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        EXPECT_EQ(InterPrEvalComparison(*I), row.Result);
    }
}

// A Boolean left side reads its right side whatever the operator, so the term ends where a
// number's does; only = and <> compare, any other operator gives false.
TEST_F(ScriptExpressions, ABooleanComparisonReadsItsRightSideWithEveryOperator) {
    const struct {
        const char* Operator;
        bool Result;
    } rows[] = {{"<", false},  {">", false}, {"<=", false}, {">=", false},
                {"=<", false}, {"=", false}, {"<>", true}};
    for (const auto& row : rows) {
        auto I = WithVariables(QStringLiteral("b %1 c then").arg(QLatin1String(row.Operator)));
        EXPECT_EQ(InterPrEvalComparison(*I), row.Result) << row.Operator;
        // Columns count from 1 and mid from 0, hence S - 1. If the right side were left unread for
        // some operator, the rest would start with c and the caller would not find its keyword.
        EXPECT_EQ(I->T.front().mid(I->S - 1).trimmed(), QStringLiteral("then")) << row.Operator;
    }
}

TEST_F(ScriptExpressions, ComparisonsRaiseForWordsWithoutAType) {
    // Blanks around the operator matter: a < 5 compares, but a<5 is read as one word for which no
    // type is found. The word a=5 ends instead with the 97 that the number evaluator gives for it
    // above.
    const TErrorRow rows[] = {
        {"a<5", 58, {"A<5"}},       {"a>5", 58, {"A>5"}}, {"a=5", 97, {"A=5"}},
        {"wort = 1", 58, {"WORT"}}, {"o = 1", 14, {}},    {"arr.size = 1", 48, {"SIZE"}},
    };
    for (const TErrorRow& row : rows) {
        SCOPED_TRACE(row.Source);
        auto I = WithVariables(QString::fromUtf8(row.Source));
        ExpectError([&] { InterPrEvalComparison(*I); }, row.Number, row.Args);
    }
}

TEST_F(ScriptExpressions, AFormMemberGivesTheComparisonItsType) {
    auto I = WithVariables(QStringLiteral("Edit1 = 'x'"));
    // Two hooks work together: this one tells only that the word exists and which type it has, the
    // next one supplies the value. Both get the word in upper case.
    I->FOnIfFormPropertyExist = [](PInterPr, const QString& Value, TAppContr& AWC, bool& Exists) {
        Exists = Value == u"EDIT1";
        AWC.PropTyp = vtText;
    };
    I->FOnProgrammerInterface = [](const QString& Word, QString& Result, QObject*) {
        Result = Word == u"EDIT1" ? QStringLiteral("x") : QString();
        return Word == u"EDIT1";
    };
    EXPECT_TRUE(InterPrEvalComparison(*I));
}

TEST_F(ScriptExpressions, TheHostAnswersWordsNothingElseKnows) {
    auto I = WithVariables(QStringLiteral("Kasse * 2"));
    QObject user;
    I->ProgrammerInterfaceUserObject = &user;
    QStringList asked;
    I->FOnProgrammerInterface = [&](const QString& Word, QString& Result, QObject* UserObject) {
        asked << Word;
        EXPECT_EQ(UserObject, &user);
        Result = QStringLiteral("1.234,5 EUR");
        return true;
    };
    // The host's answer is a text that is read as a number in German notation: the dot groups
    // thousands, the comma starts the decimals and the unit is dropped, so 1234.5 * 2 gives 2469.
    EXPECT_EQ(InterPrEvalNumber(*I, false), 2469);
    EXPECT_EQ(asked, QStringList{QStringLiteral("KASSE")});
    auto J = WithVariables(QStringLiteral("Frage"));
    J->FOnProgrammerInterface = [](const QString&, QString& Result, QObject*) {
        Result = QStringLiteral("Ja");
        return true;
    };
    // For a Boolean the host's text "Ja" counts as true.
    EXPECT_TRUE(InterPrEvalBool(*J, false));
}

TEST_F(ScriptExpressions, ArgumentReadersReadTheirPunctuation) {
    // All readers move along one text, so their order must follow its punctuation. First takes the
    // opening parenthesis, a value and a comma, Next a value and a comma, Last a value and the
    // closing parenthesis, Only both parentheses around one value.
    auto I = WithVariables(QStringLiteral("( a , 2 ) (s,'t') ( b , c ) ( 'offen"));
    EXPECT_EQ(InterPrNumberArgFirst(*I), 3);
    EXPECT_EQ(InterPrNumberArgLast(*I), 2);
    EXPECT_EQ(InterPrStringArgFirst(*I), QStringLiteral("abc"));
    EXPECT_EQ(InterPrStringArgLast(*I), QStringLiteral("t"));
    // No Boolean reader that opens a longer list is used here, so the parenthesis is read on its
    // own and Next continues from there.
    InterPrExpectOpenParen(*I);
    EXPECT_TRUE(InterPrBoolArgNext(*I));
    EXPECT_FALSE(InterPrBoolArgLast(*I));
    // This reader takes the opening parenthesis and the value but does not insist on a closing
    // one, which is why the unfinished text at the end passes.
    EXPECT_EQ(InterPrStringArgOpen(*I), QStringLiteral("offen"));

    auto J = WithVariables(QStringLiteral("(1)(s)(b) 4, s, c) (1,"));
    EXPECT_EQ(InterPrNumberArgOnly(*J), 1);
    EXPECT_EQ(InterPrStringArgOnly(*J), QStringLiteral("abc"));
    EXPECT_TRUE(InterPrBoolArgOnly(*J));
    EXPECT_EQ(InterPrNumberArgNext(*J), 4);
    EXPECT_EQ(InterPrStringArgNext(*J), QStringLiteral("abc"));
    EXPECT_FALSE(InterPrBoolArgLast(*J));
    // The rest is "(1,", where a comma stands in place of the closing parenthesis. The two cases
    // below miss the opening parenthesis, 77, and the comma after a first argument, 83.
    ExpectError([&] { InterPrNumberArgOnly(*J); }, 80, {});

    auto K = WithVariables(QStringLiteral("1)"));
    ExpectError([&] { InterPrNumberArgOnly(*K); }, 77, {});
    auto L = WithVariables(QStringLiteral("(1)"));
    ExpectError([&] { InterPrNumberArgFirst(*L); }, 83, {});
}

class VariableLookup : public TScriptTest {
protected:
    // The globals belong to the shared runtime. Clearing them in the destructor also covers a test
    // that ends early, so no v is left for the next one.
    ~VariableLookup() override { ScriptRuntime().GlobalVariableList.Clear(); }

    // A program whose instance holds a number variable "v" with Value.
    std::unique_ptr<TProgram> Module(double Value) {
        // The caller must keep the returned program alive as long as a hook or a list refers to
        // it, since those hold plain pointers.
        auto program = std::make_unique<TProgram>();
        program->InterPr = InterPrCreate(QString(), nullptr);
        AddVariable(*program->InterPr, QStringLiteral("v"), vtZahl)->Zahl = Value;
        return program;
    }

    double ReadV(TInterPr& I) {
        // The rewind lets one program be read many times, so each call also checks that a repeated
        // reading searches for the variable afresh.
        I.Z = 0;
        I.S = 1;
        return InterPrEvalNumber(I, false);
    }
};

TEST_F(VariableLookup, EachPlaceHidesThoseAfterIt) {
    // The test builds the order from its far end: the global comes first, and each place added
    // later must hide all those before it. The temporary program is gone after this statement, but
    // the variable stays in the runtime's list.
    AddVariable(*InterPrCreate(QString(), nullptr), ScriptRuntime().GlobalVariableList, QStringLiteral("v"),
                vtZahl)
        ->Zahl = 9;
    auto I = InterPrCreate(QStringLiteral("v"), nullptr);
    EXPECT_EQ(ReadV(*I), 9);

    auto sub = InterPrCreate(QString(), nullptr);
    AddVariable(*sub, QStringLiteral("V"), vtZahl)->Zahl = 8;
    I->SubModul = sub.get();
    EXPECT_EQ(ReadV(*I), 8);

    QStringList asked;
    auto mainModule = Module(7);
    I->FOnGetMainModul = [&](TProgram*& Program) {
        asked << QStringLiteral("main");
        Program = mainModule.get();
    };
    EXPECT_EQ(ReadV(*I), 7);
    // From here on nearer places hold v. The check at the end of the test relies on this list
    // staying empty, which shows that the search stops at the first hit and does not ask the main
    // module.
    asked.clear();
    auto module = Module(6);
    I->FOnGetModulProgram = [&](TProgram*& Program) { Program = module.get(); };
    EXPECT_EQ(ReadV(*I), 6);
    auto localModule = Module(5);
    I->FOnGetLocalModulProgram = [&](TProgram*& Program) { Program = localModule.get(); };
    EXPECT_EQ(ReadV(*I), 5);

    // Form modules: the host advances the index until it sets a negative one.
    auto formWithout = std::make_unique<TProgram>();
    auto formWith = Module(4);
    QList<int> indexes;
    // The first call gets index 0 and hands over a program without an instance, which is passed
    // over. The index 5 set there comes back with the second call, and that one finds v and sets
    // -1 to end the walk.
    I->FOnGetFormModul = [&](TProgram*& Program, int& Index) {
        indexes << Index;
        Program = Index == 0 ? formWithout.get() : formWith.get();
        Index = Index == 0 ? 5 : -1;
    };
    EXPECT_EQ(ReadV(*I), 4);
    EXPECT_EQ(indexes, (QList<int>{0, 5}));

    // A library without an instance gets one and runs once; the last library is asked first.
    TProgram first;
    first.InterPr = InterPrCreate(QString(), nullptr);
    AddVariable(*first.InterPr, QStringLiteral("v"), vtZahl)->Zahl = 2;
    TProgram second;
    second.SetSource(QStringLiteral("| library without variables yet"));
    I->UsesListe = {{QStringLiteral("/lib/first"), &first}, {QStringLiteral("/lib/second"), &second}};
    // The second library is asked first but has no v, so the value 2 comes from the first one.
    // Being asked is enough to create and run its instance, which the next two checks confirm.
    EXPECT_EQ(ReadV(*I), 2);
    ASSERT_TRUE(second.InterPr);
    EXPECT_TRUE(second.InterPr->Compiliert);
    AddVariable(*second.InterPr, QStringLiteral("v"), vtZahl)->Zahl = 3;
    EXPECT_EQ(ReadV(*I), 3);

    AddVariable(*I, QStringLiteral("v"), vtZahl)->Zahl = 1;
    EXPECT_EQ(ReadV(*I), 1);

    // Locals of running calls come before all of them, those of the callers too.
    TProcedureRecord procedure;
    auto outer = std::make_unique<TCallFrame>();
    AddVariable(*I, outer->Locals, QStringLiteral("v"), vtZahl)->Zahl = 0.5;
    I->StackListe.push_back(std::move(outer));
    // An empty frame lies on top of the one with v, so 0.5 can only be found by going on from the
    // running call to its caller.
    I->StackListe.push_back(std::make_unique<TCallFrame>());
    EXPECT_EQ(ReadV(*I), 0.5);
    EXPECT_TRUE(asked.isEmpty());
}

// An expression read again keeps the global it found while no other program is reachable; a
// program the host hands over later, made before the first reading, hides it at once.
TEST_F(VariableLookup, AKeptGlobalGivesWayToAProgramHandedOverLater) {
    const struct {
        const char* Name;
        std::function<void(TInterPr& I, TProgram* Module)> HandOver;
    } rows[] = {
        {"sub-module", [](TInterPr& I, TProgram* Module) { I.SubModul = Module->InterPr.get(); }},
        {"module program",
         [](TInterPr& I, TProgram* Module) {
             // The pointer is captured by value because the hook is called after HandOver has
             // returned and its parameters are gone.
             I.FOnGetModulProgram = [Module](TProgram*& Program) { Program = Module; };
         }},
        {"form module",
         [](TInterPr& I, TProgram* Module) {
             I.FOnGetFormModul = [Module](TProgram*& Program, int& Index) {
                 Program = Module;
                 // The negative index ends the walk over the form modules after this one program.
                 Index = -1;
             };
         }},
        {"uses library",
         [](TInterPr& I, TProgram* Module) {
             I.UsesListe = {{QStringLiteral("/lib/m"), Module}};
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // The module exists before the first reading, so creating it cannot be what makes the
        // program search again. Only the handing over can.
        auto module = Module(6);
        AddVariable(*InterPrCreate(QString(), nullptr), ScriptRuntime().GlobalVariableList,
                    QStringLiteral("v"), vtZahl)
            ->Zahl = 9;
        auto I = InterPrCreate(QStringLiteral("v + 1"), nullptr);
        EXPECT_EQ(ReadV(*I), 10);
        ScriptRuntime().GlobalVariableList.Find(QStringLiteral("V"))->Zahl = 10;
        // The kept global is read for its present value: 10 + 1, not the 9 + 1 of the first
        // reading.
        EXPECT_EQ(ReadV(*I), 11) << "replayed";
        row.HandOver(*I, module.get());
        // The module's 6 now hides the global, so 6 + 1 = 7.
        EXPECT_EQ(ReadV(*I), 7);
        ScriptRuntime().GlobalVariableList.Clear();
    }
}

// A comparison read again takes its kind from what its first word finds now and from that
// variable's type now.
TEST_F(VariableLookup, AComparisonReadAgainTakesItsKindFromTheVariableItFindsNow) {
    TVariable* global = AddVariable(*InterPrCreate(QString(), nullptr), ScriptRuntime().GlobalVariableList,
                                    QStringLiteral("v"), vtZahl);
    global->Zahl = 9;
    TProgram module;
    module.InterPr = InterPrCreate(QString(), nullptr);
    AddVariable(*module.InterPr, QStringLiteral("v"), vtText)->Text = QStringLiteral("9");
    // Compared as numbers, a text variable raises.
    auto I = InterPrCreate(QStringLiteral("v = v"), nullptr);
    const auto compare = [&] {
        I->Z = 0;
        I->S = 1;
        return InterPrEvalComparison(*I);
    };
    EXPECT_TRUE(compare());
    EXPECT_TRUE(compare());
    I->SubModul = module.InterPr.get();
    EXPECT_TRUE(compare()) << "the module's text";
    // Now the look-up falls back to the same global as at first, but its type has changed. Its
    // Text was never set, so two empty texts are compared.
    I->SubModul = nullptr;
    global->Typ = vtText;
    EXPECT_TRUE(compare()) << "the global's text";
}

TEST_F(VariableLookup, NothingFoundIsNoVariable) {
    auto I = InterPrCreate(QString(), nullptr);
    // The pointer starts with some address that is not null and is never followed. It shows that a
    // failed look-up sets the result to null itself instead of leaving it as it was.
    TVariable* variable = reinterpret_cast<TVariable*>(&variable);
    EXPECT_FALSE(InterPrLookupVariable(*I, variable, QStringLiteral("fehlt")));
    EXPECT_EQ(variable, nullptr);
    AddVariable(*I, QStringLiteral("Gross"), vtText);
    EXPECT_TRUE(InterPrLookupVariable(*I, variable, QStringLiteral("gRoSs")));
}

class FormulaTexts : public TScriptTest {
protected:
    // The hook set by a test refers to that test's local program. Left in the shared runtime, it
    // would reach into a destroyed object in the next test.
    ~FormulaTexts() override {
        ScriptRuntime().FOnGetMainModul = nullptr;
        ScriptRuntime().FOnGetModulProgram = nullptr;
    }
};

TEST_F(FormulaTexts, EmptyTextsGiveEmptyResultsWithoutError) {
    // The flag and the result start with the opposite of what is expected, so the call must write
    // both even when there is nothing to evaluate.
    bool error = true;
    QString result = QStringLiteral("alt");
    int reported = 0;
    TEvalTextCallbacks callbacks;
    callbacks.OnError = [&](TInterPr&, const QString&) { ++reported; };
    InterPrEvalStringTextEx(QString(), nullptr, nullptr, error, result, callbacks);
    EXPECT_FALSE(error);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(InterPrEvalNumberTextEx(QString(), nullptr, nullptr, callbacks), 0);
    EXPECT_EQ(reported, 0);
}

TEST_F(FormulaTexts, AFailedFormulaFallsBackToItsTextAndReports) {
    QStringList messages;
    TEvalTextCallbacks callbacks;
    // The callback gets the program that failed while it still exists, so its source text can be
    // reported together with the message.
    callbacks.OnError = [&](TInterPr& I, const QString& Message) {
        messages << I.T.join(u'\n') + u'|' + Message;
    };
    // Evaluation stops at the unknown word, and the value is then taken from the number found in
    // the text. The error is still reported once.
    EXPECT_EQ(InterPrEvalNumberTextEx(QStringLiteral("Äpfel 12"), nullptr, nullptr, callbacks), 12);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.front(),
              QStringLiteral("Äpfel 12|") + EInterRun(97, {QStringLiteral("ÄPFEL")}).Message());

    bool error = false;
    QString result;
    InterPrEvalStringTextEx(QStringLiteral("'a' - 'b'"), nullptr, nullptr, error, result, callbacks);
    EXPECT_TRUE(error);
    // A text formula that fails returns its whole source, not the part computed before the wrong
    // operator.
    EXPECT_EQ(result, QStringLiteral("'a' - 'b'"));
    EXPECT_EQ(messages.back(), QStringLiteral("'a' - 'b'|Falscher Operator!"));
}

TEST_F(FormulaTexts, FormulasReachTheHostThroughTheirCallbacks) {
    TEvalTextCallbacks callbacks;
    QObject user;
    callbacks.ProgrammerInterfaceUserObject = &user;
    callbacks.FOnProgrammerInterface = [&](const QString& Word, QString& Result, QObject* UserObject) {
        // The answer depends on the user object, so the results show what each evaluator passes
        // on: the text one hands over the object, while the number one calls the hook without it
        // and gets 5, hence 5 * 2 = 10.
        Result = UserObject == &user ? QStringLiteral("mit ") + Word : QStringLiteral("5");
        return true;
    };
    bool error = true;
    QString result;
    InterPrEvalStringTextEx(QStringLiteral("'Wert ' + feld"), nullptr, nullptr, error, result, callbacks);
    EXPECT_FALSE(error);
    EXPECT_EQ(result, QStringLiteral("Wert mit FELD"));
    EXPECT_EQ(InterPrEvalNumberTextEx(QStringLiteral("feld * 2"), nullptr, nullptr, callbacks), 10);
}

TEST_F(FormulaTexts, PlainFormulasTakeTheRuntimeModules) {
    auto module = std::make_unique<TProgram>();
    module->InterPr = InterPrCreate(QString(), nullptr);
    AddVariable(*module->InterPr, QStringLiteral("preis"), vtZahl)->Zahl = 2.5;
    AddVariable(*module->InterPr, QStringLiteral("name"), vtText)->Text = QStringLiteral("Müller");
    // Before the hook is set, preis is unknown and the formula falls back to 0. The plain
    // functions take no callbacks, so the runtime's hook is their way to the module.
    EXPECT_EQ(InterPrEvalNumberText(QStringLiteral("preis * 2"), nullptr), 0);
    ScriptRuntime().FOnGetMainModul = [&](TProgram*& Program) { Program = module.get(); };
    EXPECT_EQ(InterPrEvalNumberText(QStringLiteral("preis * 2"), nullptr), 5);
    // Half values go to the even neighbour here too: 2.5 gives 2, and 3.5 in the next line gives
    // 4.
    EXPECT_EQ(InterPrEvalIntegerText(QStringLiteral("preis"), nullptr), 2);
    EXPECT_EQ(InterPrEvalIntegerText(QStringLiteral("preis + 1"), nullptr), 4);
    QString text;
    InterPrEvalStringText(QStringLiteral("'Herr ' + name"), nullptr, text);
    EXPECT_EQ(text, QStringLiteral("Herr Müller"));
}

// A typed or stored text computes, inside the form only: what would reach outside ends the
// evaluation and the text stands as typed. A form whose programs are off computes nothing.
TEST_F(FormulaTexts, ATextComputesInsideItsFormAndAFormWhoseProgramsAreOffTakesItAsTyped) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aus.txt"));
    // The file call is nested inside two other functions and behind a harmless piece of text, so a
    // check of the outermost call alone would not be enough.
    const QString reaching = QStringLiteral("'Befund' + copy(inttostr(savetexttofile('") + file +
                             QStringLiteral("', 'x')),1,0)");
    QObject own;
    QObject received;
    received.setProperty("Name", QStringLiteral("Fremd"));
    // The policy holds a reference to the local object received, so it must be taken back before
    // the test ends.
    FormTrustGate().SetPolicy([&](const QObject* Form) { return Form != &received; }, {});
    const struct {
        const char* Name;
        const QObject* Form;
        QString Text;
        QString Number;
        double Value;
    } cases[] = {
        {"a text of no form", nullptr, QStringLiteral("ab"), QStringLiteral("6*7"), 42},
        {"a text of the practice's own form", &own, QStringLiteral("ab"), QStringLiteral("6*7"), 42},
        {"a text of a form whose programs are off", &received, QStringLiteral("'a' + 'b'"),
         QStringLiteral("12 Äpfel"), 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QString text;
        InterPrEvalStringText(QStringLiteral("'a' + 'b'"), c.Form, text);
        EXPECT_EQ(text, c.Text);
        EXPECT_EQ(InterPrEvalNumberText(c.Number, c.Form), c.Value);
        InterPrEvalStringText(reaching, c.Form, text);
        // The whole formula comes back as typed, without the "Befund" that was already computed.
        // This holds for all three cases, including the form whose programs may run.
        EXPECT_EQ(text, reaching);
        // The number returned does not matter here. What counts is that the call leaves no file,
        // whichever form the text belongs to.
        InterPrEvalIntegerText(QStringLiteral("savetexttofile('") + file + QStringLiteral("', 'x')"), c.Form);
        EXPECT_FALSE(QFile::exists(file));
    }
    FormTrustGate().SetPolicy({}, {});
    // Outside a text evaluation the host's gate answers again.
    EXPECT_EQ(WriteFileError(file), 0);
}

} // namespace
