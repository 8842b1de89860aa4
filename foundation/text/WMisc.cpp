#include "text/WMisc.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/FilesAndFoldersUtils_p.h"
#include "os/UnicodeFileUtils.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkInterface>
#include <QUuid>
#include <QtEndian>

#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

AnsiString CreateGUIDHex(const AnsiString& Separator, bool ShortForm) {
    const QUuid uuid = QUuid::createUuid();
    QByteArray bytes(16, '\0');
    qToLittleEndian(uuid.data1, bytes.data());
    qToLittleEndian(uuid.data2, bytes.data() + 4);
    qToLittleEndian(uuid.data3, bytes.data() + 6);
    for (int i = 0; i < 8; ++i)
        bytes[8 + i] = char(uuid.data4[i]);
    const QByteArray hex = (ShortForm ? bytes.right(6) : bytes).toHex().toUpper();
    return SeparateHexPairs(AnsiString::fromBytes(hex), Separator);
}

AnsiString SeparateHexPairs(const AnsiString& Hex, const AnsiString& Separator) {
    const QByteArray& hex = Hex.bytes();
    QByteArray result = hex.left(2);
    for (qsizetype i = 2; i < hex.size(); i += 2) {
        result += Separator.bytes();
        result += hex.mid(i, 2);
    }
    return AnsiString::fromBytes(result);
}

namespace {
QMutex macMutex;
QString macAddress;
} // namespace

QString GetMACAddress(const QString& Separator) {
    QMutexLocker lock(&macMutex);
    if (!macAddress.isEmpty())
        return macAddress;
    QByteArray digits;
    for (const QNetworkInterface& adapter : QNetworkInterface::allInterfaces()) {
        const QByteArray hex = adapter.hardwareAddress().remove(':').toLatin1().toUpper();
        // Adapters without a six-byte address (tunnels, some virtual links) say nothing.
        if (hex.size() != 12)
            continue;
        digits = hex;
        if (digits != "000000000000")
            break;
    }
    if (digits.isEmpty())
        return QString();
    macAddress = SeparateHexPairs(AnsiString::fromBytes(digits), AnsiString(Separator)).toQString();
    return macAddress;
}

void ProcessAppMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

double GetFileAgeDateTime(const QString& FileName) {
    return GetFileDateTime(FileName);
}

bool SetFileDateTime(const QString& FileName, double D) {
    if (FileName.isEmpty())
        return false;
    const int handle = FileOpenW(FileName, fmOpenWrite);
    if (handle < 0)
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(files_detail::TwoSecondTime(D)), 0}};
    const bool ok = ::futimens(handle, times) == 0;
    ::close(handle);
    return ok;
}

} // namespace korvanta
