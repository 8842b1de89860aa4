#pragma once

#include "xdt/BDTDatei.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace korvanta::test {

// A call of the practice system as it writes one: a record of that type with the fields in their
// order and its length counted, saved in 8-bit ASCII.
inline bool SaveGdtCall(const QString& FileName, const char* Satzart,
                        std::initializer_list<std::pair<const char*, const char*>> Fields) {
    TBDTDatei call;
    TBDTSatz* satz = call.BDTSaetze().AddEx("8000", Satzart);
    for (const auto& [field, value] : Fields)
        satz->BDTFelder().AddEx(field, value);
    satz->UpdateSatzlaenge();
    return call.SaveBDTFile(FileName, ccASCII8);
}

} // namespace korvanta::test
