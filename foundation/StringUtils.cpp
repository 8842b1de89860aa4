#include "StringUtils.h"

namespace korvanta {

bool IsJaText(const QString& S) {
    static const char* const kYesWords[] = {"JA", "WAHR", "YES", "JAU", "J", "VONMIRAUS", "TRUE", "AKTIV", "1"};
    const QString upper = S.toUpper();
    for (const char* word : kYesWords) {
        if (upper == QLatin1String(word))
            return true;
    }
    return false;
}

} // namespace korvanta
