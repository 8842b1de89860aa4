/*
 * Finds the tool tip for a property index in two steps: a table maps whole index ranges to
 * Application words in the current language, and a switch supplies fixed German texts for a few
 * indexes outside the table. An index known to neither gives an empty string.
 */
#include "designer/PropertyToolTips.h"

#include "WordLists.h"

namespace korvanta::userforms {

namespace {

// Index ranges whose texts are consecutive Application words: the first index of the range, its
// last, and the word of its first index.
struct PropertyToolTipsRange {
    int First;
    int Last;
    int Word;
};

// A new row starts wherever the word numbers stop running on with the index. Indexes 40 and 143
// lie in no row. Rows must not overlap, because the first match wins.
constexpr PropertyToolTipsRange PropertyToolTipsRanges[] = {
    {1, 39, 1922},    {41, 130, 1961},  {131, 131, 3273}, {132, 142, 2051}, {144, 154, 2062},
    {155, 155, 2711}, {156, 167, 2886}, {168, 168, 2917}, {169, 169, 2934}, {170, 171, 3015},
    {172, 184, 3018}, {185, 185, 3037}, {186, 186, 3792}, {187, 189, 3801}, {190, 190, 3814},
    {191, 191, 3349}, {192, 192, 3755}, {193, 194, 3759}, {195, 197, 3763}, {198, 203, 3774},
    {204, 204, 3781}, {205, 205, 3758}, {206, 210, 3786}, {211, 211, 3800}, {212, 212, 3807},
    {213, 214, 3816}, {215, 219, 3830},
};

} // namespace

QString GetPropertyToolTip(TPropertyHelpIndex Index) {
    const int index = Index;
    for (const PropertyToolTipsRange& range : PropertyToolTipsRanges)
        if (index >= range.First && index <= range.Last)
            return Gw(ApplicationLanguages(), range.Word + index - range.First);
    switch (index) {
    case phiTransferPassword:
        return QStringLiteral("Ist hier ein Passwort eingetragen,\r\nwird dieses vor dem Versand abgefragt.");
    case phiContenTypeCatalogName:
        return QStringLiteral("Katalog");
    case phiContenTypeCatalogObjectID:
        return QStringLiteral("ID des Katalogfeldes");
    case phiContenTypeCatalogObjectName:
        return QStringLiteral("Name des Katalogfeldes");
    case phiScale:
        return QStringLiteral("Skalierung");
    case phiCentered:
        return QStringLiteral("Zentriert");
    case phiScrollBarVisibility:
        return QStringLiteral("Scrollbalken");
    case phiWantHistories:
        return QStringLiteral("Daten historisieren");
    default:
        return {};
    }
}

} // namespace korvanta::userforms
