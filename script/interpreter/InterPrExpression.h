#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include "interpreter/InterPrPositionMap.h"

#include <cmath>
#include <cstdint>
#include <vector>

// The arithmetic of a numeric script expression once its operands have been read. The language
// computes on text: every operand is written with nine decimals (FloatToStrFull), joined with its
// operator into an expression text, and that text is split from the right at "+", then "-", then
// "*", then "/" and read back leaf by leaf (StrToFloatDefEx). So every operand is rounded to nine
// decimals, "*" and "/" bind more strongly than "+" and "-", a*b/c is a*(b/c) and a+b-c is a+(b-c).
//
//   TNumericExpression e;
//   e.Add(2, u'+');  e.Add(3, u'*');  e.Add(4, QChar());
//   e.Value();   // 14
//
// Value() computes the same doubles as the text would give without writing it, as long as every
// operand is finite; an infinite or NaN operand, whose text holds no digits and a stray "-", is
// evaluated through the text itself (InterPrExpressionText, InterPrEvalExpressionText).
namespace korvanta {

struct TVariable;

// The value of finite rounded operands pushed one by one with the operator behind each, as
// TNumericExpression::Value computes it, without keeping the operands.
class TNumericFold {
public:
    void Push(double Rounded, QChar Operator) {
        if (m_previous == u'/') {
            m_quotient = m_quotient / Rounded;
        } else if (m_previous == u'*') {
            m_product = m_hasProduct ? m_product * m_quotient : m_quotient;
            m_hasProduct = true;
            m_quotient = Rounded;
        } else {
            if (!m_previous.isNull()) {
                closePiece();
                if (m_previous == u'+') {
                    closeChunk();
                    m_firstPiece = true;
                } else {
                    m_firstPiece = false;
                }
            }
            m_negatedPiece = Rounded < 0;
            m_quotient = m_negatedPiece ? -Rounded : Rounded;
            m_hasProduct = false;
        }
        m_previous = Operator;
        ++m_count;
    }
    double Value() {
        if (m_count == 0)
            return 0;
        closePiece();
        closeChunk();
        return m_sum;
    }

private:
    // The text's splits as a fold from the left: "+" chunks of "-" pieces of "*" factors of "/"
    // chains. A piece that begins with a negative number begins with "-" in the text, which reads
    // as 0 minus the piece with the number's magnitude ("--" as minus such a piece).
    void closePiece() {
        const double piece = m_hasProduct ? m_product * m_quotient : m_quotient;
        if (m_firstPiece)
            m_chunk = m_negatedPiece ? 0 - piece : piece;
        else
            m_chunk = m_negatedPiece ? m_chunk - (0 - piece) : m_chunk - piece;
    }
    void closeChunk() {
        m_sum = m_firstChunk ? m_chunk : m_sum + m_chunk;
        m_firstChunk = false;
    }

    double m_sum = 0;
    double m_chunk = 0;
    double m_product = 0;
    double m_quotient = 0;
    int m_count = 0;
    QChar m_previous;
    bool m_firstChunk = true;
    bool m_firstPiece = true;
    bool m_hasProduct = false;
    bool m_negatedPiece = false;
};

// What TNumericFold gives for the two finite rounded operands A and B joined by Operator, in one
// step: the fold takes a negative first factor or dividend by its magnitude and subtracts the
// piece from 0, and reads every operator but "+", "*" and "/" as "-".
inline double InterPrFoldTwo(double A, QChar Operator, double B) {
    switch (Operator.unicode()) {
    case u'+':
        return A + B;
    case u'*':
        return A < 0 ? 0 - (-A * B) : A * B;
    case u'/':
        return A < 0 ? 0 - (-A / B) : A / B;
    default:
        return A - B;
    }
}

class TNumericExpression {
public:
    // The next operand and the operator behind it (a null character after the last operand).
    void Add(double Operand, QChar Operator);
    // The same with the operand's InterPrRoundOperand known.
    void Add(double Operand, double Rounded, QChar Operator);
    void Clear();
    int Count() const { return int(m_operands.size()); }
    double Value() const;

private:
    struct Operand {
        double Raw;
        // Raw rounded as its nine-decimal text reads back.
        double Rounded;
        QChar Operator;
    };
    std::vector<Operand> m_operands;
    bool m_allFinite = true;
};

// The expression text of operands and their operators (Operators[i] stands behind Operands[i]; the
// last is ignored), with every negative number behind "*" or "/" put in parentheses.
QString InterPrExpressionText(const std::vector<double>& Operands, QStringView Operators);
// The value of an expression text: split from the right at the first of "+", "-", "*", "/" found
// outside parentheses ("--" splits at the first "-"), a leading "-" reads as "0-", a text in
// parentheses is its content, and a leaf is StrToFloatDefEx with 0.
double InterPrEvalExpressionText(QStringView Text);
// X with a fraction as its nine-decimal text reads back.
double InterPrRoundFraction(double X);
// X as its nine-decimal text reads back. An integer's text reads back exactly (-0 has no sign in
// text); every double from 2^52 on is one.
inline double InterPrRoundOperand(double X) {
    if (std::fabs(X) < 4503599627370496.0)
        return double(std::int64_t(X)) == X ? X + 0.0 : InterPrRoundFraction(X);
    return std::isfinite(X) ? X + 0.0 : X;
}

// What numeric expressions of one instance read, by position, so that evaluating the same text
// again (a loop's body) skips the reading: literals with their values, variables with where they
// were found, parentheses, operators, and where the reading ended. Only expressions of finite
// literals, number variables without index or member, parentheses and + - * / are kept. Beside
// them, the variable that decided a comparison's kind. The entries go when the source changes.
class TNumberExpressionCache {
public:
    // ObjectMember: the property an object variable's path reached through Members, its keys.
    enum class ItemKind : std::uint8_t { Literal, Variable, ObjectMember, Open, Close };
    struct Item {
        ItemKind Kind;
        // Behind this operand or closing parenthesis; null at the end of a level.
        QChar Operator;
        double Rounded = 0;
        QString UpperName;
        // Found among the locals, the program's own variables or the global variables: valid while
        // no variable list changed (TVariableList::Generation), a global only while the instance
        // reaches no other program (InterPrNamesStay). Elsewhere the name is looked up each time.
        TVariable* Variable = nullptr;
        std::uint64_t Generation = 0;
        bool Global = false;
        QStringList Members;
    };
    // A literal, or a variable's number, and the operator behind it.
    struct FlatItem {
        double Rounded = 0;
        TVariable* Variable = nullptr;
        QChar Operator;
    };
    struct Entry {
        std::vector<Item> Items;
        int EndS = 0;
        int EndZ = 0;
        // Items without parentheses and members, packed, once every variable among them was found
        // in generation FlatGeneration (a global among them: FlatGlobal); empty while not.
        std::vector<FlatItem> Flat;
        std::uint64_t FlatGeneration = 0;
        bool FlatGlobal = false;
    };

    // The text, number or Boolean variable whose type decided the kind of a comparison at a
    // position (its first word), kept as Item::Variable is; MemberFollows when ".count" stood
    // behind it.
    struct ComparisonEntry {
        TVariable* Variable = nullptr;
        std::uint64_t Generation = 0;
        bool Global = false;
        bool MemberFollows = false;
    };

    Entry* Find(const QStringList& Source, int Z, int S, bool ExpectEquals) {
        return sameSource(Source) ? m_entries.Find(Z, Key(S, ExpectEquals)) : nullptr;
    }
    void Store(const QStringList& Source, int Z, int S, bool ExpectEquals, Entry Read);
    // A comparison's operator (InterPrEval.cpp's reading of "<", "=" and ">") and where it ended.
    struct OperatorEntry {
        std::uint8_t Operator = 0;
        int EndS = 0;
        int EndZ = 0;
    };

    ComparisonEntry* FindComparison(const QStringList& Source, int Z, int S) {
        return sameSource(Source) ? m_comparisons.Find(Z, Key(S, false)) : nullptr;
    }
    void StoreComparison(const QStringList& Source, int Z, int S, ComparisonEntry Read);
    OperatorEntry* FindOperator(const QStringList& Source, int Z, int S) {
        return sameSource(Source) ? m_operators.Find(Z, S) : nullptr;
    }
    void StoreOperator(const QStringList& Source, int Z, int S, OperatorEntry Read);
    // A condition of one number comparison, both sides kept: the entries its reading met, by
    // address (they keep theirs until the source changes, and with it this entry), the operator
    // and where the condition ended, no "and" or "or" behind it.
    struct ConditionEntry {
        ComparisonEntry* Kind = nullptr;
        Entry* Left = nullptr;
        Entry* Right = nullptr;
        std::uint8_t Operator = 0;
        int EndS = 0;
        int EndZ = 0;
    };
    ConditionEntry* FindCondition(const QStringList& Source, int Z, int S) {
        return sameSource(Source) ? m_conditions.Find(Z, S) : nullptr;
    }
    void StoreCondition(const QStringList& Source, int Z, int S, ConditionEntry Read);
    // One fold per parenthesis level while an entry is replayed.
    std::vector<TNumericFold>& Levels() { return m_levels; }
    // Changes whenever the entries go (InterPrNewCacheEpoch).
    std::uint64_t Epoch() const { return m_epoch; }

private:
    // Whether the entries belong to Source; they go when not.
    static int Key(int S, bool ExpectEquals) { return S * 2 + (ExpectEquals ? 1 : 0); }
    bool sameSource(const QStringList& Source) {
        if (m_source.isSharedWith(Source))
            return true;
        clear();
        return false;
    }
    void clear();
    void takeSource(const QStringList& Source);

    QStringList m_source;
    std::uint64_t m_epoch = InterPrNewCacheEpoch();
    // By line, and by column with the expected "=" as the lowest bit.
    TInterPrPositionMap<Entry> m_entries;
    TInterPrPositionMap<ComparisonEntry> m_comparisons;
    TInterPrPositionMap<OperatorEntry> m_operators;
    TInterPrPositionMap<ConditionEntry> m_conditions;
    std::vector<TNumericFold> m_levels;
};

} // namespace korvanta
