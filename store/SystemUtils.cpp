/*
 * Holds the program's one system settings object and supplies the key its file is enciphered with.
 * systemKey chooses that key from the key file or the default, or reports an unusable file and
 * returns nothing. OnGetSystemCryptKey passes the outcome to the settings object that asked, as a
 * key with its method or as a cancel.
 */
#include "SystemUtils.h"

#include "KorvantaClientUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace korvanta {

namespace {

constinit GlobalSlot<TSystemClas> g_systemClas;

bool isSystemKey(const QByteArray& text) {
    // Lower-case digits are refused, and so is a key of 31 or 33 characters.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
           });
}

// The installation's key; nothing (reported) when its key file is unusable.
std::optional<AnsiString> systemKey() {
    const QString fileName = KorvantaClientManager().GetSystemKeyFile();
    // Only a missing file leads to the default key; an existing file with an empty first line ends
    // in the report below.
    if (!QFileInfo::exists(ResolveFileNameCase(fileName)))
        return AnsiString(DefaultSystemCryptKey);
    const QByteArray content = File2Str(fileName);
    const qsizetype lineEnd = content.indexOf('\n');
    // Trimming removes the carriage return that a Windows line end leaves before the line feed.
    const QByteArray firstLine = (lineEnd < 0 ? content : content.left(lineEnd)).trimmed();
    if (isSystemKey(firstLine))
        return AnsiString::fromBytes(firstLine);
    ProtocolManager().SendToMainThread(ptError, QStringLiteral("Die Schlüsseldatei ") + fileName +
                                                    QStringLiteral(" enthält keinen Systemschlüssel aus 32 "
                                                                   "Hexadezimalziffern (0-9, A-F); die "
                                                                   "Systemeinstellungen werden weder "
                                                                   "gelesen noch gespeichert."));
    return std::nullopt;
}

} // namespace

TSystemClas& SystemClas() {
    return g_systemClas.Get();
}

void OnGetSystemCryptKey(QObject* Sender, AnsiString& Key, TCryptMethode& CryptMethode, bool& Cancel) {
    if (!qobject_cast<TSystemClas*>(Sender))
        return;
    const std::optional<AnsiString> key = systemKey();
    if (!key) {
        Cancel = true;
        return;
    }
    Key = *key;
    CryptMethode = CryptMethodeLbDES;
}

} // namespace korvanta
