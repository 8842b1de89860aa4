/*
 * Turns the number of a practice system into its display name and lists the names, both from one
 * array.
 */
#include "Defines.h"

#include <array>

namespace korvanta {

namespace {
// The position is the enumeration value, so the order must follow TPVSSystem: psQuincy is 9 and
// finds "Quincy". A new system goes at the end, with the array size raised.
const std::array<const char*, 14> pvsNames = {
    "unbekannt",  "Albis",   "Turbomed", "MediStar", "IndaMed", "Isynet", "DocConcept",
    "DocComfort", "Nephro7", "Quincy",   "Duria",    "Kiwi",    "M1",     "Profimed",
};
} // namespace

AnsiString PVSSystemToString(TPVSSystem Value) {
    const int i = int(Value);
    if (i < 0 || i >= int(pvsNames.size()))
        return AnsiString(pvsNames[psNone]);
    return AnsiString(pvsNames[i]);
}

AnsiString PVSSystemNames(const AnsiString& Separator) {
    AnsiString result;
    for (const char* name : pvsNames)
        result += AnsiString(name) + Separator;
    if (Separator == AnsiString("\r\n")) {
        if (result.endsWith(Separator))
            result = result.left(result.size() - 2);
    } else if (!Separator.isEmpty() && result.size() > 1 && result.at(result.size() - 1) == Separator.at(0)) {
        result = result.left(result.size() - 1);
    }
    return result;
}

} // namespace korvanta
