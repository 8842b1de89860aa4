/*
 * Evaluates one argument of a parenthesised list per call, reading from the source at the
 * instance's position and consuming the punctuation next to it. The caller picks the reader by the
 * argument's place: for "(a, b, c)" a First reader takes "(a,", a Next reader "b," and a Last
 * reader "c)", while "(a)" takes an Only reader. Calls must follow source order, as each starts
 * where the one before left the position.
 */
#include "interpreter/InterPrEval.h"

#include "interpreter/InterPrReader.h"

// The argument readers: "(" and "," and ")" around one argument each.
namespace korvanta {

double InterPrNumberArgOnly(TInterPr& I) {
    InterPrExpectOpenParen(I);
    const double value = InterPrEvalNumber(I, false);
    InterPrExpectCloseParen(I);
    return value;
}

double InterPrNumberArgFirst(TInterPr& I) {
    InterPrExpectOpenParen(I);
    const double value = InterPrEvalNumber(I, false);
    InterPrExpectComma(I);
    return value;
}

double InterPrNumberArgNext(TInterPr& I) {
    const double value = InterPrEvalNumber(I, false);
    InterPrExpectComma(I);
    return value;
}

double InterPrNumberArgLast(TInterPr& I) {
    const double value = InterPrEvalNumber(I, false);
    InterPrExpectCloseParen(I);
    return value;
}

QString InterPrStringArgOnly(TInterPr& I) {
    InterPrExpectOpenParen(I);
    QString value;
    InterPrEvalString(I, false, false, value);
    InterPrExpectCloseParen(I);
    return value;
}

QString InterPrStringArgFirst(TInterPr& I) {
    InterPrExpectOpenParen(I);
    QString value;
    InterPrEvalString(I, false, false, value);
    InterPrExpectComma(I);
    return value;
}

QString InterPrStringArgNext(TInterPr& I) {
    QString value;
    InterPrEvalString(I, false, false, value);
    InterPrExpectComma(I);
    return value;
}

QString InterPrStringArgLast(TInterPr& I) {
    QString value;
    InterPrEvalString(I, false, false, value);
    InterPrExpectCloseParen(I);
    return value;
}

// Stops right behind the first argument: the comma or closing parenthesis after it is still the
// caller's to read, so the list may go on or end there.
QString InterPrStringArgOpen(TInterPr& I) {
    InterPrExpectOpenParen(I);
    QString value;
    InterPrEvalString(I, false, false, value);
    return value;
}

bool InterPrBoolArgOnly(TInterPr& I) {
    InterPrExpectOpenParen(I);
    const bool value = InterPrEvalBool(I, false);
    InterPrExpectCloseParen(I);
    return value;
}

bool InterPrBoolArgNext(TInterPr& I) {
    const bool value = InterPrEvalBool(I, false);
    InterPrExpectComma(I);
    return value;
}

bool InterPrBoolArgLast(TInterPr& I) {
    const bool value = InterPrEvalBool(I, false);
    InterPrExpectCloseParen(I);
    return value;
}

} // namespace korvanta
