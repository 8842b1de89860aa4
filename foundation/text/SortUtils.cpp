/*
 * Sorts part or all of a string list in place, by a value read from each entry or, for kind 5, by
 * German collation. The numeric path first reads the list into an array of doubles; the
 * index-based quicksort then compares those doubles and swaps list entries, values and the
 * caller's objects in step. The text path compares the entries themselves and takes the whole
 * list.
 */
#include "text/SortUtils.h"

#include "text/BaseUtils.h"
#include "text/DateUtils.h"

#include <QCollator>
#include <QLocale>

#include <charconv>
#include <string>

namespace korvanta {

namespace {

// Accepts the text only when from_chars reads it to its last character: "1.5x" and "1e3" both give
// 0, since the fixed format stops at the "e". from_chars takes no leading "+", so that is stepped
// over first.
double pointFloat(const QString& text) {
    const std::string s = text.trimmed().toStdString();
    const char* first = s.data();
    if (!s.empty() && s[0] == '+')
        ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + s.size(), value, std::chars_format::fixed);
    return ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

double valueOf(const QString& text, int kind) {
    double value = 0;
    switch (kind) {
    case 1:
        return StrToLongDef(text, 0);
    case 2:
        return pointFloat(text);
    case 3:
        return TryStrToDate(text, value) ? value : 0;
    case 4:
        return TryStrToTime(text, value) ? value : 0;
    case 6:
        return TryStrToDateTime(text, value) ? value : 0;
    default:
        return 0;
    }
}

// The original's list quicksort: pivot in the middle, followed through exchanges; the left part by
// recursion, the right part in the loop.
template <typename Compare>
void quickSort(int L, int R, QStringList& list, const Compare& compare,
               const std::function<void(int, int)>& exchange) {
    int i = 0;
    do {
        i = L;
        int j = R;
        int p = (L + R) / 2;
        do {
            while (compare(i, p) < 0)
                ++i;
            while (compare(j, p) > 0)
                --j;
            if (i <= j) {
                if (i != j) {
                    list.swapItemsAt(i, j);
                    if (exchange)
                        exchange(i, j);
                }
                // The pivot is an index because compare takes positions, so it must follow its
                // entry: with 3, 1, 2 p starts at 1 and becomes 0 once entries 0 and 1 have
                // changed places.
                if (p == i)
                    p = j;
                else if (p == j)
                    p = i;
                ++i;
                --j;
            }
        } while (i <= j);
        if (L < j)
            quickSort(L, j, list, compare, exchange);
        L = i;
    } while (i < R);
}

} // namespace

void SortStringList(int L, int R, int Kind, QStringList& List,
                    const std::function<void(int, int)>& ExchangeObjects) {
    if (List.isEmpty())
        return;
    if (Kind == 5) {
        QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        quickSort(
            0, int(List.size()) - 1, List, [&](int a, int b) { return collator.compare(List[a], List[b]); },
            ExchangeObjects);
        return;
    }
    L = std::max(L, 0);
    R = std::min(R, int(List.size()) - 1);
    if (L >= R)
        return;
    // Values are read once; they move with their entries.
    QList<double> values;
    values.reserve(List.size());
    // The whole list is read, not just L to R, so that an index means the same entry in both
    // lists.
    for (const QString& entry : List)
        values.append(valueOf(entry, Kind));
    const auto exchange = [&](int a, int b) {
        values.swapItemsAt(a, b);
        if (ExchangeObjects)
            ExchangeObjects(a, b);
    };
    quickSort(
        L, R, List, [&](int a, int b) { return values[a] < values[b]   ? -1
                                               : values[a] > values[b] ? 1
                                                                       : 0; },
        exchange);
}

} // namespace korvanta
