#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "update/OnlineUpdateUtils.h"

namespace korvanta {

// The small information file of an update set (the update name + "UpdateInfo.bin"): the set's
// version, so an installation decides whether to fetch the package. Enciphered with the update key
// when UpdateCryptMode is UpdateCryptModeCodec, plain otherwise.
class TUpdateInfo : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(quint8 Version READ Version WRITE SetVersion)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString ApplicationName READ ApplicationName WRITE SetApplicationName)
    Q_PROPERTY(korvanta::AnsiString DisplayName READ DisplayName WRITE SetDisplayName)
    // Never filled.
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TUpdateCryptMode UpdateCryptMode READ UpdateCryptMode WRITE
                   SetUpdateCryptMode)

    KORVANTA_STORED_FIELD(quint8, Version, 0)
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(AnsiString, ApplicationName, {})
    KORVANTA_STORED_FIELD(AnsiString, DisplayName, {})
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(TUpdateCryptMode, UpdateCryptMode, UpdateCryptModeCodec)

public:
    explicit TUpdateInfo(QObject* parent = nullptr);
};

} // namespace korvanta
