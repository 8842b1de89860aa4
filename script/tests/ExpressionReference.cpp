/*
 * Works out a line of arithmetic by way of text: the reader turns its operands into formatted
 * numbers joined by their operators, and a recursive function splits that text until single
 * numbers remain. The reader's methods share one read position, so a parenthesis read by recursion
 * leaves off where the outer level goes on. Its value enters the outer text as a formatted number,
 * so the rounding inside it carries into the result.
 */
#include "ExpressionReference.h"

#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <charconv>

namespace korvanta::test {

double ReferenceEvalText(QStringView Text, int FirstKind) {
    QString withZero;
    QStringView text = Text.trimmed();
    if (text.isEmpty())
        return 0;
    // A leading minus becomes a subtraction from zero: "-5" is read as "0-5".
    if (text.front() == u'-') {
        withZero = u'0' + text.toString();
        text = withZero;
    }
    static const char16_t operators[] = u"+-*/";
    for (int kind = FirstKind; kind < 4; ++kind) {
        const QChar op = operators[kind];
        int depth = 0;
        qsizetype found = -1;
        // Searching from the right groups equal operators to the left: "8/4/2" splits into "8/4"
        // and "2" and gives 1, not 4.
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
        // In "5--3" the search stops at the second minus; one step back leaves "5" and "-3", which
        // gives 8.
        if (op == u'-' && found > 0 && text[found - 1] == u'-')
            --found;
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
    if (text.front() == u'(')
        return ReferenceEvalText(text.mid(1, text.size() - 2));
    return StrToFloatDefEx(text.toString(), 0);
}

double TReferenceReader::Number() {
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
            // The minus stays unread and is taken below as the operator behind this zero, so
            // "-3+4" becomes 0-3+4.
            operand = 0;
        } else {
            // A sign's operand may stand behind blanks ("+ 3" is 3), as the evaluator reads it.
            if (peek() == u'+') {
                ++m_pos;
                skip();
            }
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
    // Without parentheses "2*-3" would split at the minus into "2*" and "3" and give 0-3; "2*(-3)"
    // gives -6.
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

void TReferenceReader::skip() {
    while (peek() == u' ')
        ++m_pos;
}

double TReferenceReader::token() {
    const qsizetype begin = m_pos;
    bool word = false;
    while (m_pos < m_source.size()) {
        const QChar c = m_source[m_pos];
        // A minus ends a token unless the token began with one; a point ends it once a character
        // other than a digit or minus was seen, so "1.5" stays whole.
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
    // Stays 0 when no number can be read; from_chars expects a point whatever the format settings
    // say.
    double value = 0;
    std::from_chars(digits.data() + (digits.startsWith('+') ? 1 : 0), digits.data() + digits.size(), value);
    return value;
}

} // namespace korvanta::test
