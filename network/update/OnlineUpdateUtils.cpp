/*
 * Loads the update server's settings from one section of an ini file and hands out a single
 * shared, changeable copy of them. The holder reads the file while it is constructed.
 * GetUpdateCryptKey takes its key from that same copy, so a replaced setting also changes the key
 * used for update files.
 */
#include "update/OnlineUpdateUtils.h"

#include "MemIniFile.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {

// The settings as a manager of their own, so they are read once and a test can replace them.
struct TOnlineUpdateSettingsHolder {
    TOnlineUpdateSettings Settings = TOnlineUpdateSettings::Read(TOnlineUpdateSettings::DefaultFileName());
};

constinit GlobalSlot<TOnlineUpdateSettingsHolder> g_onlineUpdateSettings;

} // namespace

TOnlineUpdateSettings TOnlineUpdateSettings::Read(const QString& IniFileName) {
    const TMemIniFile ini(IniFileName);
    const QString section = QStringLiteral("OnlineUpdate");
    // The struct's initial values are the defaults, because each ReadString below gets the field's
    // current value as its fallback: FtpPort stays "21" when the key is absent.
    TOnlineUpdateSettings settings;
    settings.HttpBaseUrl = ini.ReadString(section, QStringLiteral("HttpBaseUrl"), settings.HttpBaseUrl);
    settings.HttpUser = ini.ReadString(section, QStringLiteral("HttpUser"), settings.HttpUser);
    settings.HttpPassword = ini.ReadString(section, QStringLiteral("HttpPassword"), settings.HttpPassword);
    settings.FtpHost = ini.ReadString(section, QStringLiteral("FtpHost"), settings.FtpHost);
    settings.FtpPort = ini.ReadString(section, QStringLiteral("FtpPort"), settings.FtpPort);
    settings.FtpUser = ini.ReadString(section, QStringLiteral("FtpUser"), settings.FtpUser);
    settings.FtpPassword = ini.ReadString(section, QStringLiteral("FtpPassword"), settings.FtpPassword);
    // Trimmed and lowercased, so " Explicit " matches the word makeTransfer compares with.
    settings.FtpTls = ini.ReadString(section, QStringLiteral("FtpTls"), settings.FtpTls).trimmed().toLower();
    settings.UpdateKey = ini.ReadString(section, QStringLiteral("UpdateKey"), settings.UpdateKey);
    return settings;
}

QString TOnlineUpdateSettings::DefaultFileName() {
    return RegistryFolder + QStringLiteral("/Global/OnlineUpdate.Ini");
}

TOnlineUpdateSettings& OnlineUpdateSettings() {
    return g_onlineUpdateSettings.Get().Settings;
}

void GetUpdateCryptKey(TUpdateCryptMode Mode, AnsiString& Key, TCryptMethode& CryptMethode) {
    // Key and CryptMethode stay untouched here, so the caller's initial values stand.
    if (Mode != UpdateCryptModeCodec)
        return;
    Key = AnsiString(OnlineUpdateSettings().UpdateKey);
    CryptMethode = CryptMethodeCodec;
}

} // namespace korvanta
