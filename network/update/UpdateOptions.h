#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

namespace korvanta {

// The installation's online-update state: whether periodic checks run, the last installed set and
// the last check. The client shell loads and saves it as "UpdateOptions.Bin" in the database
// folder, unencrypted.
class TUpdateOptions : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(double LastInstalled READ LastInstalled WRITE SetLastInstalled)
    Q_PROPERTY(int LastInstalledVersion READ LastInstalledVersion WRITE SetLastInstalledVersion)
    Q_PROPERTY(double LastRequest READ LastRequest WRITE SetLastRequest)
    Q_PROPERTY(double RequestInterval READ RequestInterval WRITE SetRequestInterval)
    Q_PROPERTY(bool FTPPassiveMode READ FTPPassiveMode WRITE SetFTPPassiveMode)
    Q_PROPERTY(bool UpdateOverHTTP READ UpdateOverHTTP WRITE SetUpdateOverHTTP)

    // Periodic checks switched on.
    KORVANTA_STORED_FIELD(bool, Active, true)
    // Time and version of the last complete installation.
    KORVANTA_STORED_FIELD(double, LastInstalled, 0)
    KORVANTA_STORED_FIELD(int, LastInstalledVersion, 0)
    // Time of the last check, set by the caller after every check.
    KORVANTA_STORED_FIELD(double, LastRequest, 0)
    // Days between two periodic checks (3 hours).
    KORVANTA_STORED_FIELD(double, RequestInterval, 0.125)
    KORVANTA_STORED_FIELD(bool, FTPPassiveMode, false)
    // Stored only: the caller chooses the transport.
    KORVANTA_STORED_FIELD(bool, UpdateOverHTTP, false)

public:
    static constexpr char FileName[] = "UpdateOptions.Bin";

    using TStreamableClass::TStreamableClass;
};

TUpdateOptions& UpdateOptions();

} // namespace korvanta
