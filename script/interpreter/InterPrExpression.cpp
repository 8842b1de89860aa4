#include "interpreter/InterPrExpression.h"

#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <cmath>
#include <cstdint>

namespace korvanta {

namespace {

bool isExpressionDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Pieces of Text between the operator's occurrences outside parentheses, as the split from the
// right finds them; for "-", a "-" right before the one found is where the split is made, so the
// piece behind it keeps its sign ("3--2" is 3 and -2).
std::vector<QStringView> expressionPieces(QStringView Text, QChar Operator) {
    std::vector<qsizetype> positions;
    int depth = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (depth == 0 && c == Operator)
            positions.push_back(i);
    }
    std::vector<QStringView> pieces;
    if (positions.empty())
        return pieces;
    qsizetype limit = Text.size();
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
        const qsizetype p = *it;
        if (p >= limit)
            continue;
        if (Operator == u'-' && p > 0 && Text.at(p - 1) == u'-') {
            pieces.push_back(Text.mid(p, limit - p));
            limit = p - 1;
        } else {
            pieces.push_back(Text.mid(p + 1, limit - p - 1));
            limit = p;
        }
    }
    pieces.push_back(Text.left(limit));
    return {pieces.rbegin(), pieces.rend()};
}

double applyExpressionOperator(QChar Operator, double Left, double Right) {
    switch (Operator.unicode()) {
    case u'+':
        return Left + Right;
    case u'-':
        return Left - Right;
    case u'*':
        return Left * Right;
    default:
        return Left / Right;
    }
}

} // namespace

QString InterPrExpressionText(const std::vector<double>& Operands, QStringView Operators) {
    QString joined;
    for (std::size_t i = 0; i < Operands.size(); ++i) {
        joined += FloatToStrFull(Operands[i]);
        if (i + 1 < Operands.size())
            joined += Operators.at(qsizetype(i));
    }
    // A negative factor or divisor goes into parentheses, closed behind its digits and decimal
    // separators (the only characters of a finite nine-decimal text).
    const QChar separator = FormatSettings().DecimalSeparator;
    QString text;
    text.reserve(joined.size() + 8);
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QChar c = joined.at(i);
        text += c;
        if ((c == u'*' || c == u'/') && i + 1 < joined.size() && joined.at(i + 1) == u'-') {
            text += u"(-";
            i += 2;
            while (i < joined.size() && (isExpressionDigit(joined.at(i)) || joined.at(i) == separator))
                text += joined.at(i++);
            text += u')';
            --i;
        }
    }
    return text;
}

double InterPrEvalExpressionText(QStringView Text) {
    QStringView text = Text.trimmed();
    if (text.isEmpty())
        return 0;
    QString withZero;
    if (text.front() == u'-') {
        withZero = u'0' + text.toString();
        text = withZero;
    }
    for (const QChar op : {QChar(u'+'), QChar(u'-'), QChar(u'*'), QChar(u'/')}) {
        const std::vector<QStringView> pieces = expressionPieces(text, op);
        if (pieces.empty())
            continue;
        double value = InterPrEvalExpressionText(pieces.front());
        for (std::size_t i = 1; i < pieces.size(); ++i)
            value = applyExpressionOperator(op, value, InterPrEvalExpressionText(pieces[i]));
        return value;
    }
    if (text.front() == u'(')
        return text.size() < 2 ? 0 : InterPrEvalExpressionText(text.mid(1, text.size() - 2));
    return StrToFloatDefEx(text.toString(), 0);
}

double InterPrRoundFraction(double X) {
    // X = m * 2^-k with an integer m of 53 bits. The text rounds the shortest decimal form of X
    // half away from zero; that agrees with rounding the exact binary value unless the exact
    // value lies within half a unit of the last place of a half: such cases take the text.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(X), &exponent);
    const int k = 53 - exponent;
    const auto m = static_cast<unsigned __int128>(std::ldexp(fraction, 53));
    std::uint64_t q = 0;
    if (k < 120) {
        const unsigned __int128 scaled = m * 1000000000u;
        const unsigned __int128 one = static_cast<unsigned __int128>(1) << k;
        const unsigned __int128 rest = scaled & (one - 1);
        const unsigned __int128 half = one >> 1;
        const unsigned __int128 distance = rest > half ? rest - half : half - rest;
        // The shortest form lies within half a unit of the last place, 5e8 in units of rest.
        if (distance <= 1000000000u || (scaled >> k) >= (static_cast<unsigned __int128>(1) << 53))
            return StrToFloatDefEx(FloatToStrFull(X), 0);
        q = std::uint64_t(scaled >> k) + (rest > half ? 1 : 0);
    }
    if (q == 0)
        return 0;
    const double magnitude = double(q) / 1e9;
    return X < 0 ? -magnitude : magnitude;
}

void TNumericExpression::Add(double Operand, QChar Operator) {
    Add(Operand, InterPrRoundOperand(Operand), Operator);
}

void TNumericExpression::Add(double Operand, double Rounded, QChar Operator) {
    m_operands.push_back({Operand, Rounded, Operator});
    if (!std::isfinite(Operand))
        m_allFinite = false;
}

void TNumericExpression::Clear() {
    m_operands.clear();
    m_allFinite = true;
}

double TNumericExpression::Value() const {
    if (m_operands.empty())
        return 0;
    if (!m_allFinite) {
        std::vector<double> values;
        QString operators;
        for (const Operand& o : m_operands) {
            values.push_back(o.Raw);
            operators += o.Operator.isNull() ? QChar(u' ') : o.Operator;
        }
        return InterPrEvalExpressionText(InterPrExpressionText(values, operators));
    }
    TNumericFold fold;
    for (const Operand& o : m_operands)
        fold.Push(o.Rounded, o.Operator);
    return fold.Value();
}

void TNumberExpressionCache::Store(const QStringList& Source, int Z, int S, bool ExpectEquals, Entry Read) {
    takeSource(Source);
    m_entries.Store(Z, Key(S, ExpectEquals), std::move(Read));
}

void TNumberExpressionCache::StoreComparison(const QStringList& Source, int Z, int S, ComparisonEntry Read) {
    takeSource(Source);
    m_comparisons.Store(Z, Key(S, false), Read);
}

void TNumberExpressionCache::StoreOperator(const QStringList& Source, int Z, int S, OperatorEntry Read) {
    takeSource(Source);
    m_operators.Store(Z, S, Read);
}

void TNumberExpressionCache::StoreCondition(const QStringList& Source, int Z, int S, ConditionEntry Read) {
    // Kept only beside the entries it points to, which the same source holds.
    if (sameSource(Source))
        m_conditions.Store(Z, S, Read);
}

void TNumberExpressionCache::clear() {
    m_epoch = InterPrNewCacheEpoch();
    m_conditions.Clear();
    m_entries.Clear();
    m_comparisons.Clear();
    m_operators.Clear();
}

void TNumberExpressionCache::takeSource(const QStringList& Source) {
    if (!sameSource(Source))
        m_source = Source;
}

} // namespace korvanta
