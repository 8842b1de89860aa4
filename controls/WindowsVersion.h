#pragma once

#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

namespace korvanta::controls {

// The operating system's version as the program reports it: product name, version, edition and
// build. Stored after Integer1 in the order below; empty or 0 until GetWindowsVersion filled it.
class TWindowsVersion : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString BuildLab READ BuildLab WRITE SetBuildLab)
    Q_PROPERTY(QString BuildLabEx READ BuildLabEx WRITE SetBuildLabEx)
    Q_PROPERTY(QString CSDBuildNumber READ CSDBuildNumber WRITE SetCSDBuildNumber)
    Q_PROPERTY(QString CSDVersion READ CSDVersion WRITE SetCSDVersion)
    Q_PROPERTY(QString CurrentBuildNumber READ CurrentBuildNumber WRITE SetCurrentBuildNumber)
    Q_PROPERTY(QString CurrentVersion READ CurrentVersion WRITE SetCurrentVersion)
    Q_PROPERTY(QString EditionId READ EditionId WRITE SetEditionId)
    Q_PROPERTY(QString ProductName READ ProductName WRITE SetProductName)
    Q_PROPERTY(QString ReleaseId READ ReleaseId WRITE SetReleaseId)
    Q_PROPERTY(int UBR READ UBR WRITE SetUBR)

public:
    explicit TWindowsVersion(QObject* AOwner = nullptr);

    KORVANTA_STORED_FIELD(QString, BuildLab, {})
    KORVANTA_STORED_FIELD(QString, BuildLabEx, {})
    KORVANTA_STORED_FIELD(QString, CSDBuildNumber, {})
    KORVANTA_STORED_FIELD(QString, CSDVersion, {})
    KORVANTA_STORED_FIELD(QString, CurrentBuildNumber, {})
    KORVANTA_STORED_FIELD(QString, CurrentVersion, {})
    KORVANTA_STORED_FIELD(QString, EditionId, {})
    KORVANTA_STORED_FIELD(QString, ProductName, {})
    KORVANTA_STORED_FIELD(QString, ReleaseId, {})
    KORVANTA_STORED_FIELD(int, UBR, 0)
};

// Fills WindowsVersion from the os-release file: ProductName its PRETTY_NAME, CurrentVersion its
// VERSION_ID, EditionId its ID, CurrentBuildNumber the running kernel's release; every other
// property empty, UBR 0. False, and the object unchanged, when the file cannot be read.
bool GetWindowsVersion(TWindowsVersion& WindowsVersion,
                       const QString& OsReleaseFile = QStringLiteral("/etc/os-release"));

} // namespace korvanta::controls
