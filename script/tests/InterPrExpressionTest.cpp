// Numeric expressions against the language's own arithmetic on text: every operand written with
// nine decimals, joined into an expression text, split from the right and read back leaf by leaf.
// The reference below does exactly that, in the plainest form; the evaluator must give the same
// double, bit for bit.

#include "InterPrExpression.h"
#include "BaseUtils.h"
#include "FormatSettings.h"
#include "FormatUtils.h"
#include "InterPrEval.h"
#include "InterPrProcedures.h"
#include "ScriptTestSupport.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The expression text, split at the rightmost operator of the first kind found outside
// parentheses. Kinds before FirstKind are known to be absent, which spares rescanning them.
double ReferenceEvalText(QStringView Text, int FirstKind = 0) {
    QString withZero;
    QStringView text = Text.trimmed();
    if (text.isEmpty())
        return 0;
    // Turns a sign into a subtraction, "-2.5" into "0-2.5", so the split below needs no special
    // case for it.
    if (text.front() == u'-') {
        withZero = u'0' + text.toString();
        text = withZero;
    }
    static const char16_t operators[] = u"+-*/";
    // The weakest operator is split first and so applied last. Plus goes before minus and times
    // before divide, which fixes the grouping: "2*3/4" is computed as 2*(3/4), and the grouping
    // can decide the last bit of the double.
    for (int kind = FirstKind; kind < 4; ++kind) {
        const QChar op = operators[kind];
        int depth = 0;
        qsizetype found = -1;
        for (qsizetype i = text.size() - 1; i >= 0 && found < 0; --i) {
            if (text[i] == u')')
                ++depth;
            else if (text[i] == u'(')
                --depth;
            else if (depth == 0 && text[i] == op)
                found = i;
        }
        if (found < 0)
            continue;
        // For "1--2" the rightmost minus is the sign of 2; moving to the one before it gives "1"
        // and "-2", so the result is 3.
        if (op == u'-' && found > 0 && text[found - 1] == u'-')
            --found;
        // Both parts start at the current kind, as weaker operators outside parentheses would
        // already have been split.
        const double left = ReferenceEvalText(text.left(found), kind);
        const double right = ReferenceEvalText(text.mid(found + 1), kind);
        switch (kind) {
        case 0:
            return left + right;
        case 1:
            return left - right;
        case 2:
            return left * right;
        default:
            return left / right;
        }
    }
    // No operator was found outside parentheses, so the text is one enclosed part. Its inside may
    // hold any operator and starts again from the first kind.
    if (text.front() == u'(')
        return ReferenceEvalText(text.mid(1, text.size() - 2));
    return StrToFloatDefEx(text.toString(), 0);
}

// Reads a generated expression (one line: literals, variables, parentheses, + - * /) as the
// evaluator's steps say and evaluates its text.
class TReferenceReader {
public:
    TReferenceReader(const QString& Source, const std::map<QString, double>& Variables)
        : m_source(Source), m_variables(Variables) {}

    // Calls itself for a parenthesis and stops at the first character that is no operator, which
    // leaves the ")" to the caller. The inner value is then written with nine decimals: "(1/3)*3"
    // continues with 0.333333333 and gives 0.999999999.
    double Number() {
        QString text;
        for (bool first = true;; first = false) {
            skip();
            double operand = 0;
            if (peek() == u'(') {
                ++m_pos;
                operand = Number();
                skip();
                ++m_pos; // ")"
            } else if (peek() == u'-' && first) {
                // Nothing is consumed here; the minus is picked up below as an operator, so "-v0"
                // becomes zero minus the variable.
                operand = 0;
            } else {
                if (peek() == u'+')
                    ++m_pos;
                operand = token();
            }
            text += FloatToStrFull(operand);
            skip();
            const QChar op = peek();
            if (op != u'+' && op != u'-' && op != u'*' && op != u'/')
                break;
            ++m_pos;
            text += op;
        }
        // Negative factors and divisors into parentheses, closed behind digits and separators.
        const QChar separator = FormatSettings().DecimalSeparator;
        // A minus behind "*" or "/" would be split before them, so "6/-2" would become "6/" minus
        // "2". The scan starts at i + 3, the first character behind the inserted "(" and the
        // minus, and the text grows while the loop runs.
        for (qsizetype i = 0; i + 1 < text.size(); ++i) {
            if ((text[i] == u'*' || text[i] == u'/') && text[i + 1] == u'-') {
                text.insert(i + 1, u'(');
                qsizetype j = i + 3;
                while (j < text.size() && (text[j].isDigit() || text[j] == separator))
                    ++j;
                text.insert(j, u')');
            }
        }
        return ReferenceEvalText(text);
    }

private:
    // Gives a null character at the end of the source, which matches no blank and no operator, so
    // the loops end there.
    QChar peek() const { return m_pos < m_source.size() ? m_source[m_pos] : QChar(); }
    void skip() {
        while (peek() == u' ')
            ++m_pos;
    }
    double token() {
        const qsizetype begin = m_pos;
        bool word = false;
        while (m_pos < m_source.size()) {
            const QChar c = m_source[m_pos];
            // Inside a token that began with a minus, further minus signs do not end it; the
            // generator therefore puts a blank behind negative literals.
            if (QStringView(u" ,()[]+/*:;>^\t").contains(c) || (c == u'-' && m_source[begin] != u'-') ||
                (c == u'.' && word))
                break;
            if (!c.isDigit() && c != u'-')
                word = true;
            ++m_pos;
        }
        const QString token = m_source.mid(begin, m_pos - begin);
        const auto variable = m_variables.find(token.toUpper());
        if (variable != m_variables.end())
            return variable->second;
        const QByteArray digits = token.toLatin1();
        // Remains 0 when the token is no number. Literals are read with a point under both format
        // settings; only the operand texts follow the separator.
        double value = 0;
        std::from_chars(digits.data() + (digits.startsWith('+') ? 1 : 0), digits.data() + digits.size(),
                        value);
        return value;
    }

    QString m_source;
    // Held by reference, so the map must outlive the reader.
    const std::map<QString, double>& m_variables;
    qsizetype m_pos = 0;
};

// Builds random expressions limited to what the reader above understands. The choices all come
// from one seeded engine, so the same seed and the same order of draws repeat the same
// expressions; an added or moved draw changes all that follow.
class TExpressionGenerator {
public:
    explicit TExpressionGenerator(std::uint64_t Seed) : m_random(Seed) {}

    // Operands and operators alternate, with no operator behind the last. Depth limits the nesting
    // of parentheses: operand passes on one less and opens none at 0.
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
        // The eighth power pushes most draws towards one operand: u = 0.5 gives 199 * 0.0039 =
        // 0.78 and so 1 operand, u = 0.9 gives 85.7 and so 86.
        return 1 + int(199 * std::pow(u, 8));
    }

    static const char* VariableNames[];
    static const double VariableValues[];

private:
    // A plain remainder is used because the engine's numbers are fixed by the C++ standard, while
    // the results of the library's distributions are not.
    std::uint64_t below(std::uint64_t n) { return m_random() % n; }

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
            // Whole numbers of up to eleven digits.
            return QString::number(below(100000000000ULL));
        default: {
            QString text = QString::number(below(below(2) ? 100 : 10000000));
            // Up to twelve decimals, so some literals are longer than the nine decimals of an
            // operand's text and have to be rounded.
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

    QString operand(bool First, int Depth) {
        // About one operand in 200 is infinite or not a number, to send such values through the
        // surrounding arithmetic too.
        if (below(200) == 0)
            return below(2) ? QStringLiteral("(1/0)") : QStringLiteral("(0/0)");
        const auto kind = below(20);
        if (kind < 2 && Depth > 0) {
            const QString inner = Expression(1 + int(below(5)), Depth - 1);
            // The minus before a parenthesis is written only in first place, where the reader
            // takes it as zero minus the value. Elsewhere it would be read as a token of its own.
            return (First && below(3) == 0 ? QStringLiteral("-(") : QStringLiteral("(")) + inner + u')';
        }
        // A sign belongs to a literal's token; behind an operator a "-" word is no variable, and a
        // "-" right behind a negative literal would continue its token.
        const bool minus = below(4) == 0;
        // At depth 0 the two parenthesis cases fall through to here, so variables become more
        // frequent.
        if (kind < 7) {
            const QString name = QString::fromLatin1(VariableNames[below(8)]);
            return (minus ? (First ? QStringLiteral("-") : QStringLiteral("+")) : QString()) + name;
        }
        if (!minus)
            return literal();
        // In first place the minus is read as an operator and the digits form a token without a
        // sign, so no closing blank is needed.
        return First ? u'-' + literal() : u'-' + literal() + u' ';
    }

    std::mt19937_64 m_random;
};

const char* TExpressionGenerator::VariableNames[] = {"v0", "v1", "v2", "v3", "v4", "v5", "v6", "v7"};
// One value for each name, in the same order; the count of eight is repeated in operand and in the
// test's loop. Negative values bring in the added parentheses, and several have more than nine
// decimals, so their texts are rounded.
const double TExpressionGenerator::VariableValues[] = {
    0.1, -2.5, 1.0 / 3, 2.0000000005, -1e-10, 123456789.1234567, 1e15, -0.0000000015,
};

class ExpressionDifferential : public TScriptTest {};

TEST_F(ExpressionDifferential, TheEvaluatorGivesTheTextArithmeticsDoubleBitForBit) {
    TExpressionGenerator generator(0x5eed41);
    std::map<QString, double> values;
    auto I = InterPrCreate(QString(), nullptr);
    for (int v = 0; v < 8; ++v) {
        const QString name = QString::fromLatin1(TExpressionGenerator::VariableNames[v]);
        TVariable* variable = InterPrNewVariable(*I, I->VariablenListe, name.toUpper(), name);
        variable->Typ = vtZahl;
        variable->Zahl = TExpressionGenerator::VariableValues[v];
        // Keyed by the upper-cased name, as the reader looks it up.
        values[name.toUpper()] = variable->Zahl;
    }
    int mismatches = 0;
    for (int german = 0; german < 2; ++german) {
        // Both sides must run within this scope, because the decimal separator affects the operand
        // texts and the closing of the added parentheses.
        const ScopedFormatSettings settings(german ? TFormatSettings::German() : TFormatSettings::English());
        for (int n = 0; n < 50000; ++n) {
            const QString source = generator.Expression(generator.Operands(), 3);
            I->T = QStringList{source};
            I->Z = 0;
            // Columns count from 1, so an expression read to its end leaves S at its length plus
            // 1, which is checked below.
            I->S = 1;
            const double actual = InterPrEvalNumber(*I, false);
            const double expected = TReferenceReader(source, values).Number();
            // Comparing bits tells 0 from -0 and lets equal NaNs match, which == would not. Only
            // the first five mismatches are printed, but all are counted for the final check.
            if (std::bit_cast<std::uint64_t>(actual) != std::bit_cast<std::uint64_t>(expected) &&
                ++mismatches <= 5) {
                ADD_FAILURE() << qPrintable(source) << "\n  evaluator " << actual << ", text " << expected;
            }
            EXPECT_EQ(I->S, source.size() + 1) << qPrintable(source);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(ExpressionDifferential, RoundedOperandsReadBackAsTheirTexts) {
    std::mt19937_64 random(41);
    for (int n = 0; n < 200000; ++n) {
        // A whole number below 2^53, which a double holds exactly, gets a random sign and is
        // scaled by 2^-80 to 2^19. The results reach from below the ninth decimal up to nearly
        // 2^72.
        const double x =
            std::ldexp(double(random() >> 11) * (random() % 2 ? 1 : -1), int(random() % 100) - 80);
        const double expected = StrToFloatDefEx(FloatToStrFull(x), 0);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(InterPrRoundOperand(x)),
                  std::bit_cast<std::uint64_t>(expected))
            << x;
    }
    // Picked values near a rounding limit: 1/1024 is exactly 0.0009765625, a true half at the
    // tenth decimal, and the last one times 1e9 lies at 2^53, where doubles have no fractions
    // left. Here == is used, so 0 and -0 count as equal.
    for (double x :
         {1.0 / 1024, 0.0000000015, 2.6750000005, -0.0000000005, 0.0000000005, 9007199.2547409925}) {
        EXPECT_EQ(InterPrRoundOperand(x), StrToFloatDefEx(FloatToStrFull(x), 0)) << x;
    }
}

TEST_F(ExpressionDifferential, NonFiniteOperandsTakeTheTextsOwnPath) {
    const double inf = std::numeric_limits<double>::infinity();
    TNumericExpression expression;
    // Each operand is added with the operator that follows it; the null character marks the last
    // one.
    expression.Add(2, u'/');
    expression.Add(-inf, u'/');
    expression.Add(0, QChar());
    // "2,000000000/    -INF/0,000000000": the "-" of -INF splits, the leaves without digits read 0.
    const double expected =
        ReferenceEvalText(FloatToStrFull(2) + u'/' + FloatToStrFull(-inf) + u'/' + FloatToStrFull(0));
    // Traced through the split: the left part "2/" has an empty divisor and gives 2/0, infinity;
    // the right part "INF/0" gives 0/0, NaN; their difference is NaN.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expression.Value()), std::bit_cast<std::uint64_t>(expected));
    EXPECT_TRUE(std::isnan(expression.Value()));
}

} // namespace
