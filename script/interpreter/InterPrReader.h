#pragma once

#include <QString>
#include <QStringView>

// The source reader: every part of the interpreter reads the program straight from its source
// lines at the reading position (Z, S) of the instance. There is no token stream; each caller says
// which delimiter characters end the word it wants, and the position moves as it reads.
//
// Blanks are blank and tab; "|" starts a line comment, "{" ... "}" a block comment that may span
// lines. S may stand past the end of line Z: the position is then at the end of that line. Reading
// past the last line gives the character 0 and empty words and raises nothing; Z never passes the
// number of lines.
namespace korvanta {

struct TInterPr;
struct TVariable;

// Length of line Z; -1 when Z is at or past the number of lines.
int InterPrLineLength(const TInterPr& I);
// The character at (Z, S), 0 outside the text; does not move.
QChar InterPrPeekChar(const TInterPr& I);
// The same, and S advances by 1 (also past the line end).
QChar InterPrReadChar(TInterPr& I);
// Skips blanks, line comments, line ends and one block comment (a skip ends behind a "}").
void InterPrSkipBlanks(TInterPr& I);
// Skips, then peeks.
QChar InterPrReadNextChar(TInterPr& I);
// The characters up to the next delimiter (not consumed) on one line. A word that runs into "|"
// is dropped and reading goes on on the next line. An empty word read right at a delimiter, with
// no blank before it, moves to the start of the next line.
QString InterPrReadWord(TInterPr& I, QStringView Delimiters);
QString InterPrReadUpperWord(TInterPr& I, QStringView Delimiters);
// InterPrReadWord as a view of its source line, valid while the source stays.
QStringView InterPrReadWordView(TInterPr& I, QStringView Delimiters);
// A token of a numeric expression, read as InterPrReadWord reads: it ends at a blank, tab, ",",
// "(", ")", "[", "]", "+", "-", "/", "*", ":", ";", ">" or "^"; a "-" does not end a token that
// begins with "-", and a "." ends one that holds anything but digits and "-" (a member follows).
QString InterPrReadNumberToken(TInterPr& I);
// One upper-case character for one (ß stays), so positions found in the result hold for Text.
QString InterPrUpperCase(const QString& Text);
// InterPrUpperCase(Word) == UpperWord, without making the upper-case word.
bool InterPrUpperCaseIs(QStringView Word, const QString& UpperWord);

// Skip blanks and consume one character, which must be the one named; otherwise EInterRun 77, 78,
// 80, 81, 82, 83 or 10. The wrong character is consumed too.
void InterPrExpectOpenParen(TInterPr& I);
void InterPrExpectEquals(TInterPr& I);
void InterPrExpectCloseParen(TInterPr& I);
void InterPrExpectOpenBracket(TInterPr& I);
void InterPrExpectCloseBracket(TInterPr& I);
void InterPrExpectComma(TInterPr& I);
void InterPrExpectDot(TInterPr& I);

// A numeric literal of digits, "+", "-" and "." ("." the decimal point); empty gives 0. Any other
// character, or these in an order that makes no number ("1-2", "1.2.3"), raises InterRun 85 with
// the text and the first character that does not fit.
double InterPrParseNumber(const QString& Text);
// Running op Operand for + - * /; "/" by 0 and any other operator leave Running unchanged.
double InterPrApplyOperator(QChar Operator, double Operand, double Running);
// RaiseIndexOutOfRange unless Index addresses an element of the variable's array.
void InterPrCheckIndex(const TVariable& Variable, int Index);

} // namespace korvanta
