#pragma once

#include <QStringList>

#include <functional>

namespace korvanta {

// Sorts the entries L to R of List ascending as values of a kind: 1 integer (StrToLongDef, 0 when
// not a number), 2 floating point with "." as decimal point, 3 date, 4 time, 6 date and time (in the
// short formats of the format settings); an entry that does not read as its kind counts as 0.
// Kind 5 sorts the whole list as text without regard to case, ignoring L and R. The order of
// equal entries is not kept. ExchangeObjects, when given, is called for every exchange of two
// entries, so that objects kept beside the list move with their entries.
void SortStringList(int L, int R, int Kind, QStringList& List,
                    const std::function<void(int, int)>& ExchangeObjects = nullptr);

} // namespace korvanta
