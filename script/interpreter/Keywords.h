#pragma once

#include "KeywordList.h"

#include <QLatin1String>
#include <QString>

#include <optional>

// The values of the script language's keywords. No word of the language is built in: a keyword is
// recognised only through its value, which the keyword file sets at start (InterCommands.h). An
// ordinary keyword's value is its name in ASCII capitals ("abs" gives "ABS"); a kept-case
// keyword's value is its spelling in the keyword file ("OnClick"). A keyword the file does not
// name keeps the empty value and is never recognised.
//
//   if (IsKeyword(InterPrReadUpperWord(I, u" "), TKeyword::kw_while)) ...
//
// Main thread; the values are written at start and read afterwards.
namespace korvanta {

// The keyword's name in the list, lower case ("selectcase").
QLatin1String KeywordName(TKeyword Keyword);
// The keyword's value is its spelling in the keyword file rather than its capitals.
bool IsKeptCaseKeyword(TKeyword Keyword);
// The keyword of that name (compared exactly, so only lower case finds one).
std::optional<TKeyword> KeywordByName(const QString& Name);

const QString& KeywordValue(TKeyword Keyword);
// Word equals the keyword's value exactly; an empty value never matches.
bool IsKeyword(const QString& Word, TKeyword Keyword);
// The first keyword in list order whose value Word is: the answer the comparisons in list order
// would give, from one hash look-up.
std::optional<TKeyword> KeywordOf(const QString& Word);

void SetKeywordValue(TKeyword Keyword, const QString& Value);
// Every value empty again (the end of the program, tests).
void ClearKeywordValues();

} // namespace korvanta
