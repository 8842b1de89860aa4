#pragma once

#include <QString>
#include <QStringView>

#include <map>

// The language's arithmetic on text in its plainest form, the reference that the evaluator is
// checked against (tests and the expression fuzzer): every operand written with nine decimals,
// joined into an expression text, negative factors put in parentheses, the text split at the
// rightmost operator of the first kind found outside parentheses and read back leaf by leaf.
namespace korvanta::test {

// The value of an expression text. Kinds of operator before FirstKind ("+", "-", "*", "/") are
// known to be absent, which spares rescanning them.
double ReferenceEvalText(QStringView Text, int FirstKind = 0);

// Reads one line of literals, variables (by upper-cased name), parentheses, blanks and + - * / as
// the evaluator's steps say and evaluates its text. Anything else is outside what it reads.
class TReferenceReader {
public:
    TReferenceReader(const QString& Source, const std::map<QString, double>& Variables)
        : m_source(Source), m_variables(Variables) {}

    double Number();

private:
    QChar peek() const { return m_pos < m_source.size() ? m_source[m_pos] : QChar(); }
    void skip();
    double token();

    QString m_source;
    const std::map<QString, double>& m_variables;
    qsizetype m_pos = 0;
};

} // namespace korvanta::test
