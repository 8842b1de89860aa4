// Settings files as the programs read them at their start. Byte 0 picks the file, the rest is its
// bytes: 0 an ini file of the settings store, 1 "Options.Bin", 2 "UpdateOptions.Bin", 3
// "OptionsSV.Bin" (the viewer's). Any bytes must load or fail with a report, never crash or hang:
// an ini file's content writes a file form that reads back to the same file form, and every value
// reads as each type; a settings file that fails to load keeps the object as it was, and one read
// in full saves and reads back to the same bytes.
#include "MemIniFile.h"
#include "OptionsSVUtils.h"
#include "OptionsUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "update/UpdateOptions.h"

#include "FuzzReadOnly.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace {

using namespace korvanta;

QTemporaryDir& settingsFileFolder() {
    static QTemporaryDir folder;
    return folder;
}

void settingsFileIni(const QByteArray& Bytes) {
    TMemIniFile ini(settingsFileFolder().filePath(QStringLiteral("none.Ini")));
    ini.SetBytes(Bytes);
    for (const QString& section : ini.ReadSections()) {
        for (const QString& key : ini.ReadSection(section)) {
            (void)ini.ReadString(section, key, QString());
            (void)ini.ReadInteger(section, key, 0);
            (void)ini.ReadBool(section, key, false);
            (void)ini.ReadFloat(section, key, 0);
            (void)ini.ReadDate(section, key, 0);
            (void)ini.ReadTime(section, key, 0);
            (void)ini.ReadDateTime(section, key, 0);
        }
    }
    const QByteArray written = ini.GetBytes();
    TMemIniFile again(settingsFileFolder().filePath(QStringLiteral("none.Ini")));
    again.SetBytes(written);
    if (again.GetBytes() != written)
        __builtin_trap();
}

template <class TSettings> void settingsFileBin(const QByteArray& Bytes, const char* Name) {
    const QString fileName = settingsFileFolder().filePath(QString::fromLatin1(Name));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
            return;
    }
    TSettings settings;
    const AnsiString kept = settings.SaveToString();
    if (!settings.LoadFromFile(fileName)) {
        if (settings.SaveToString() != kept)
            __builtin_trap();
        return;
    }
    if constexpr (std::is_same_v<TSettings, TOptions>)
        settings.ValidateProperties();
    if (fuzz::FuzzReadOnly(&settings))
        return;
    const AnsiString saved = settings.SaveToString();
    if (!settings.SaveToFile(fileName))
        __builtin_trap();
    TSettings again;
    if (!again.LoadFromFile(fileName) || again.SaveToString() != saved)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    if (!settingsFileFolder().isValid())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Reports of damaged files would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    switch (data[0] % 4) {
    case 0:
        settingsFileIni(bytes);
        break;
    case 1:
        settingsFileBin<TOptions>(bytes, "Options.Bin");
        break;
    case 2:
        settingsFileBin<TUpdateOptions>(bytes, "UpdateOptions.Bin");
        break;
    default:
        settingsFileBin<TOptionsSV>(bytes, "OptionsSV.Bin");
        break;
    }
    return 0;
}
