#pragma once

#include "stream/CryptUtils.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The online update of the programs from the maker's update server: its enumerations and the
// installation's server settings. The files: UpdateOptions.h (the installation's state),
// UpdateInfo.h and ClientUpdateManager.h (the two files of an update set), ServerUpdateManager.h
// (download, check, installation and building of sets), UpdateInstaller.h (putting files in place).
namespace korvanta {
namespace OnlineUpdateUtils {
Q_NAMESPACE

enum TUpdateFileType : int {
    UpdateFileTypeExe = 0,
    UpdateFileTypeDLL = 1,
    UpdateFileTypeText = 2,
    UpdateFileTypeBin = 3,
};
Q_ENUM_NS(TUpdateFileType)

enum TUpdateType : int {
    UpdateTypeFullVersion = 0,
    UpdateTypeBeta = 1,
};
Q_ENUM_NS(TUpdateType)

enum TUpdateCryptMode : int {
    UpdateCryptModeCodec = 0,
    UpdateCryptModeNone = 1,
};
Q_ENUM_NS(TUpdateCryptMode)

enum TDownloadMode : int {
    DownloadModeFTP = 0,
    DownloadModeHTTP = 1,
};
Q_ENUM_NS(TDownloadMode)

} // namespace OnlineUpdateUtils
using namespace OnlineUpdateUtils;

// Where the update server is and how to log in: section "OnlineUpdate" of the settings store's
// global file "OnlineUpdate.Ini" (RegistryFolder + "/Global"), read once, so a deployment sets
// them without a new program. The files are fetched from "/updates/" (HTTP) or the folder
// "/updates" (FTP). An empty host or address means no check. TLS trust is the transfer layer's
// (TTransferSettings::TrustedCertificatesFile).
struct TOnlineUpdateSettings {
    // "https://updates.example" : the information file is HttpBaseUrl + "/updates/" + its name.
    QString HttpBaseUrl;
    QString HttpUser;
    QString HttpPassword;
    QString FtpHost;
    QString FtpPort = QStringLiteral("21");
    // Empty: the host's name.
    QString FtpUser;
    QString FtpPassword = QStringLiteral("hafenkrane57!");
    // TLS of the FTP download: "" none, "explicit" (AUTH TLS before the login), "implicit" (TLS
    // from the first byte, usually with FtpPort 990).
    QString FtpTls;
    // The AES key of sets written with UpdateCryptModeCodec (32 hexadecimal digits).
    QString UpdateKey = QStringLiteral("E0B93F5D18C7A64E02D5B9F83C1A7E46");

    // The settings of the file, defaults where a key is missing.
    static TOnlineUpdateSettings Read(const QString& IniFileName);
    // RegistryFolder + "/Global/OnlineUpdate.Ini".
    static QString DefaultFileName();
};

// The program's settings, read from DefaultFileName on first use; tests replace them.
TOnlineUpdateSettings& OnlineUpdateSettings();

// The key event's answer for an update file in Mode: the update key and AES for
// UpdateCryptModeCodec, nothing (the plain form) for UpdateCryptModeNone.
void GetUpdateCryptKey(TUpdateCryptMode Mode, AnsiString& Key, TCryptMethode& CryptMethode);

} // namespace korvanta
