// Numeric expressions against the language's own arithmetic on text (ExpressionReference.h): the
// evaluator must give the same double, bit for bit.

#include "interpreter/InterPrExpression.h"
#include "ExpressionReference.h"
#include "ScriptTestSupport.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Compares numeric evaluation with a reference that does the arithmetic on text. The generator
// makes random source lines, InterPrEvalNumber and TReferenceReader both read the same line with
// the same variable values, and the two doubles must agree. Further tests take the pieces by
// themselves: the rounding of an operand, the folding of operands that are not finite, and the
// short fold for two operands. Most comparisons go through std::bit_cast, because == would take -0
// for 0 and would never accept a NaN.
class TExpressionGenerator {
public:
    // The sequence follows from the seed alone. One more or one fewer draw anywhere in the
    // generator changes each expression after it.
    explicit TExpressionGenerator(std::uint64_t Seed) : m_random(Seed) {}

    // Joins operands with random operators and puts none behind the last. It calls operand, which
    // calls back here with Depth - 1 for a parenthesis; at Depth 0 no parenthesis is made, which
    // ends the recursion.
    QString Expression(int Operands, int Depth) {
        QString text;
        for (int i = 0; i < Operands; ++i) {
            text += blanks();
            text += operand(i == 0, Depth);
            text += blanks();
            if (i + 1 < Operands)
                text += QChar(u"+-*/"[below(4)]);
        }
        return text;
    }

    int Operands() {
        // Mostly short expressions, up to 200 operands.
        const double u = double(below(1000000)) / 1000000;
        // The eighth power pushes the length down: u = 0.5 gives 199 / 256, cut to 0, so 1
        // operand, while u = 0.9 gives 86. About half of the expressions have a single operand.
        return 1 + int(199 * std::pow(u, 8));
    }

    static const char* VariableNames[];
    static const double VariableValues[];

private:
    // n must not be 0, because the remainder would be undefined.
    std::uint64_t below(std::uint64_t n) { return m_random() % n; }

    // Four times out of five there is no blank, otherwise zero to two.
    QString blanks() { return QString(int(below(5) == 0 ? below(3) : 0), u' '); }

    QString literal() {
        switch (below(8)) {
        case 0:
            return QStringLiteral("0");
        case 1: {
            // A half at the tenth decimal: the rounding of the nine-decimal text decides.
            QString digits = QString::number(below(1000)) + u'.';
            for (int i = 0; i < 9; ++i)
                digits += QChar(u'0' + int(below(10)));
            return digits + u'5';
        }
        case 2:
            return QString::number(below(100000000000ULL));
        default: {
            // Up to twelve decimals are written, three more than the nine-decimal text keeps, so
            // the operand often has to be rounded.
            QString text = QString::number(below(below(2) ? 100 : 10000000));
            const int decimals = int(below(13));
            if (decimals > 0) {
                text += u'.';
                for (int i = 0; i < decimals; ++i)
                    text += QChar(u'0' + int(below(10)));
            }
            return text;
        }
        }
    }

    // First tells whether an operator stands before the operand. Only the first operand of an
    // expression or parenthesis may put a minus before a name or a parenthesis.
    QString operand(bool First, int Depth) {
        // About one operand in 200 is a division by zero, which brings infinities and NaN into the
        // middle of ordinary expressions.
        if (below(200) == 0)
            return below(2) ? QStringLiteral("(1/0)") : QStringLiteral("(0/0)");
        const auto kind = below(20);
        // Kinds 0 and 1 are parentheses, 2 to 6 variables and the remaining 13 of 20 literals.
        // When Depth is used up, 0 and 1 fall through to the variables.
        if (kind < 2 && Depth > 0) {
            const QString inner = Expression(1 + int(below(5)), Depth - 1);
            return (First && below(3) == 0 ? QStringLiteral("-(") : QStringLiteral("(")) + inner + u')';
        }
        // A sign belongs to a literal's token; behind an operator a "-" word is no variable, and a
        // "-" right behind a negative literal would continue its token.
        const bool minus = below(4) == 0;
        if (kind < 7) {
            const QString name = QString::fromLatin1(VariableNames[below(8)]);
            return (minus ? (First ? QStringLiteral("-") : QStringLiteral("+")) : QString()) + name;
        }
        if (!minus)
            return literal();
        return First ? u'-' + literal() : u'-' + literal() + u' ';
    }

    std::mt19937_64 m_random;
};

const char* TExpressionGenerator::VariableNames[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7"};
// The values pair with the names by index, and the 8 in below(8) and in the test's loop must match
// both lists. 2.0000000005 and -0.0000000015 sit near a half at the tenth decimal, and -1e-10
// vanishes when rounded to nine.
const double TExpressionGenerator::VariableValues[] = {
    0.1, -2.5, 1.0 / 3, 2.0000000005, -1e-10, 123456789.1234567, 1e15, -0.0000000015,
};

class ExpressionDifferential : public TScriptTest {};

// 50000 expressions run under each of the two format settings. The generator carries on between
// them, so the German round sees other expressions than the English one.
TEST_F(ExpressionDifferential, TheEvaluatorGivesTheTextArithmeticsDoubleBitForBit) {
    TExpressionGenerator generator(0x5eed41);
    std::map<QString, double> values;
    auto I = InterPrCreate(QString(), nullptr);
    for (int v = 0; v < 8; ++v) {
        // The interpreter and the reference both look names up in upper case, while the generated
        // source writes them in lower case.
        const QString name = QString::fromLatin1(TExpressionGenerator::VariableNames[v]);
        TVariable* variable = InterPrNewVariable(*I, I->VariablenListe, name.toUpper(), name);
        variable->Typ = vtZahl;
        variable->Zahl = TExpressionGenerator::VariableValues[v];
        values[name.toUpper()] = variable->Zahl;
    }
    int mismatches = 0;
    for (int german = 0; german < 2; ++german) {
        const ScopedFormatSettings settings(german ? TFormatSettings::German() : TFormatSettings::English());
        for (int n = 0; n < 50000; ++n) {
            const QString source = generator.Expression(generator.Operands(), 3);
            // One interpreter serves the whole run. Z is the index of the line in T, and S is the
            // column, counted from 1; both must go back to the start before each evaluation.
            I->T = QStringList{source};
            I->Z = 0;
            I->S = 1;
            const double actual = InterPrEvalNumber(*I, false);
            // The second evaluation at the same place replays what the first one read.
            I->Z = 0;
            I->S = 1;
            const double again = InterPrEvalNumber(*I, false);
            // The counter goes up only when the bits differ, and both checks share it. Only the
            // first five differences are printed; the final check on the count still catches the
            // others.
            if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(again) &&
                ++mismatches <= 5)
                ADD_FAILURE() << qPrintable(source) << "\n  first " << actual << ", again " << again;
            const double expected = TReferenceReader(source, values).Number();
            if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << qPrintable(source) << "\n  evaluator " << actual << ", text " << expected;
            }
            // S must stand one behind the last character, otherwise the evaluator stopped early
            // and a matching value would be chance.
            EXPECT_EQ(I->S, source.size() + 1) << qPrintable(source);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// A sign followed by blanks takes the operand behind them, in the evaluator and in the reference
// alike: "+ 3" is 3 (the reference read an empty operand, 0, and left the 3).
TEST_F(ExpressionDifferential, ASignBeforeBlanksTakesTheOperandBehindThem) {
    const std::map<QString, double> values;
    const struct {
        const char* Source;
        double Value;
    } rows[] = {{"+ 3", 3}, {"2 * +  4", 8}, {"1 - + 2", -1}, {"+ -3", -3}};
    // In "2 * +  4" the sign skips two blanks and the product is 8. The position is checked too,
    // since a reader that leaves the operand behind would stop short of the end.
    for (const auto& row : rows) {
        const QString source = QString::fromLatin1(row.Source);
        auto I = InterPrCreate(source, nullptr);
        EXPECT_EQ(InterPrEvalNumber(*I, false), row.Value) << row.Source;
        EXPECT_EQ(I->S, source.size() + 1) << row.Source;
        EXPECT_EQ(TReferenceReader(source, values).Number(), row.Value) << row.Source;
    }
}

TEST_F(ExpressionDifferential, RoundedOperandsReadBackAsTheirTexts) {
    std::mt19937_64 random(41);
    for (int n = 0; n < 200000; ++n) {
        // The shift leaves 53 random bits, which a double holds exactly. The exponents run from
        // -80 to 19: the smallest values nearly vanish at nine decimals, the largest reach 2^72.
        const double x =
            std::ldexp(double(random() >> 11) * (random() % 2 ? 1 : -1), int(random() % 100) - 80);
        const double expected = StrToFloatDefEx(FloatToStrFull(x), 0);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(InterPrRoundOperand(x)),
                  std::bit_cast<std::uint64_t>(expected))
            << x;
    }
    // 1/1024 is 0.0009765625, an exact tie at the tenth decimal. 9007199.2547409925 times 10^9 is
    // about 2^53, where doubles have no room left for a half. The pair of 0.0000000005 tries the
    // border to zero from both sides.
    for (double x :
         {1.0 / 1024, 0.0000000015, 2.6750000005, -0.0000000005, 0.0000000005, 9007199.2547409925}) {
        EXPECT_EQ(InterPrRoundOperand(x), StrToFloatDefEx(FloatToStrFull(x), 0)) << x;
    }
}

TEST_F(ExpressionDifferential, NonFiniteOperandsTakeTheTextsOwnPath) {
    const double inf = std::numeric_limits<double>::infinity();
    TNumericExpression expression;
    // Each operand is added with the operator that follows it; the null QChar marks the last.
    expression.Add(2, u'/');
    expression.Add(-inf, u'/');
    expression.Add(0, QChar());
    // "2,000000000/    -INF/0,000000000": the "-" of -INF splits, the leaves without digits read 0.
    const double expected =
        ReferenceEvalText(FloatToStrFull(2) + u'/' + FloatToStrFull(-inf) + u'/' + FloatToStrFull(0));
    // By the text, this is 2 / 0 minus 0 / 0, so infinity minus NaN, which is NaN. The bits are
    // compared first because NaN is not equal to itself.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expression.Value()), std::bit_cast<std::uint64_t>(expected));
    EXPECT_TRUE(std::isnan(expression.Value()));
}

} // namespace

// The one-step fold of two operands that packed replays use must give the general fold's double
// bit for bit, negative zeros included (a later division turns their sign into an infinity's).
TEST(NumericFoldTwo, GivesTheGeneralFoldsDoubleOnRandomOperands) {
    std::mt19937_64 random(2042);
    // 1e300 overflows to infinity when multiplied by itself, 1e-300 underflows to zero, and mixed
    // signs turn that into a negative zero.
    const double edgeOperands[] = {0, 1, -1, 0.5, -0.5, 3, -7.25, 1e300, -1e300, 1e-300, -1e-300};
    const auto operandFrom = [&]() -> double {
        if (random() % 3 == 0)
            return edgeOperands[random() % std::size(edgeOperands)];
        // Other operands are whole numbers up to a million either way, divided by 1 to 2048 and
        // then rounded as the evaluator rounds its operands.
        return InterPrRoundOperand(std::ldexp(double(std::int64_t(random() % 2000001) - 1000000), -int(random() % 12)));
    };
    for (int k = 0; k < 200000; ++k) {
        const double a = operandFrom();
        const double b = operandFrom();
        // Two comparison signs are drawn besides the four arithmetic ones, so the short fold must
        // agree on those too.
        const QChar op = QChar(u"+-*/<="[random() % 6]);
        TNumericFold fold;
        fold.Push(a, op);
        fold.Push(b, QChar());
        ASSERT_EQ(std::bit_cast<std::uint64_t>(InterPrFoldTwo(a, op, b)), std::bit_cast<std::uint64_t>(fold.Value()))
            << a << ' ' << char(op.unicode()) << ' ' << b;
    }
}
