/*
 * Holds the keywords' values and translates names and values back into keywords. The name table is
 * filled once at construction, while the value table is a cache over Values. Both functions that
 * change values only mark that cache stale, and the next KeywordOf rebuilds it, so setting many
 * values in a row costs one rebuild.
 */
#include "interpreter/Keywords.h"

#include "runtime/Globals.h"

#include <QHash>

#include <array>

namespace korvanta {

namespace {

struct TKeywordValues {
    // Indexed by the keyword's ordinal; whoever writes here must also reset ByValueValid.
    std::array<QString, KeywordCount> Values;
    // Built on demand after a change of the values.
    QHash<QString, TKeyword> ByValue;
    bool ByValueValid = false;
    QHash<QString, TKeyword> ByName;

    TKeywordValues() {
        ByName.reserve(KeywordCount);
        for (int i = 0; i < KeywordCount; ++i)
            ByName.insert(QString::fromLatin1(detail::KeywordNames[i]), TKeyword(i));
    }
};

constinit GlobalSlot<TKeywordValues> g_keywordValues;

TKeywordValues& keywordValues() {
    return g_keywordValues.Get();
}

} // namespace

QLatin1String KeywordName(TKeyword Keyword) {
    return QLatin1String(detail::KeywordNames[int(Keyword)]);
}

bool IsKeptCaseKeyword(TKeyword Keyword) {
    return detail::KeywordKeptCase[int(Keyword)];
}

std::optional<TKeyword> KeywordByName(const QString& Name) {
    const auto& byName = keywordValues().ByName;
    const auto it = byName.constFind(Name);
    if (it == byName.constEnd())
        return std::nullopt;
    return *it;
}

// The reference points into the shared table, so a later SetKeywordValue shows through it.
const QString& KeywordValue(TKeyword Keyword) {
    return keywordValues().Values[int(Keyword)];
}

bool IsKeyword(const QString& Word, TKeyword Keyword) {
    const QString& value = KeywordValue(Keyword);
    return !value.isEmpty() && Word == value;
}

std::optional<TKeyword> KeywordOf(const QString& Word) {
    TKeywordValues& values = keywordValues();
    if (!values.ByValueValid) {
        values.ByValue.clear();
        for (int i = 0; i < KeywordCount; ++i) {
            const QString& value = values.Values[i];
            // The first keyword keeps a shared value: if ordinals 3 and 7 have the same one, 7 is
            // skipped and KeywordOf answers 3. Empty values are left out, so unset keywords cannot
            // match.
            if (!value.isEmpty() && !values.ByValue.contains(value))
                values.ByValue.insert(value, TKeyword(i));
        }
        values.ByValueValid = true;
    }
    const auto it = values.ByValue.constFind(Word);
    if (it == values.ByValue.constEnd() || Word.isEmpty())
        return std::nullopt;
    return *it;
}

void SetKeywordValue(TKeyword Keyword, const QString& Value) {
    TKeywordValues& values = keywordValues();
    values.Values[int(Keyword)] = Value;
    values.ByValueValid = false;
}

void ClearKeywordValues() {
    TKeywordValues& values = keywordValues();
    for (QString& value : values.Values)
        value.clear();
    values.ByValueValid = false;
}

} // namespace korvanta
