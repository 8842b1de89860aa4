#include "text/WMisc.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/FilesAndFoldersUtils_p.h"
#include "os/UnicodeFileUtils.h"

#include <QCoreApplication>
#include <QMutex>
#include <QNetworkInterface>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

namespace {

// Random bytes for identifiers, taken from the kernel a block at a time: a new form's thousands of
// values draw their identifiers on first asking, and the processor's random instruction, which
// QUuid takes twice per identifier, is slow (on a virtual machine more so).
struct TGuidRandomBytes {
    std::array<unsigned char, 1024> Bytes{};
    std::size_t Used = sizeof Bytes;
};
thread_local TGuidRandomBytes t_guidRandomBytes;

// A forked child must not hand out the bytes its parent hands out.
void forgetGuidRandomBytes() {
    t_guidRandomBytes.Used = t_guidRandomBytes.Bytes.size();
}

void fillRandom(unsigned char* Data, std::size_t Size) {
    while (Size > 0) {
        const ssize_t n = getrandom(Data, Size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            for (; Size > 0; --Size)
                *Data++ = static_cast<unsigned char>(QRandomGenerator::system()->generate());
            return;
        }
        Data += n;
        Size -= std::size_t(n);
    }
}

// Sixteen random bytes of a version 4 GUID in the order Windows keeps them in memory.
void nextGuidBytes(unsigned char* Out) {
    [[maybe_unused]] static const int atFork = pthread_atfork(nullptr, nullptr, forgetGuidRandomBytes);
    TGuidRandomBytes& random = t_guidRandomBytes;
    if (random.Used + 16 > random.Bytes.size()) {
        fillRandom(random.Bytes.data(), random.Bytes.size());
        random.Used = 0;
    }
    std::memcpy(Out, random.Bytes.data() + random.Used, 16);
    random.Used += 16;
    // As QUuid::createUuid marks them: the version (random) in the high nibble of the third field,
    // stored low byte first, and the variant (DCE) in the first byte of the fourth.
    Out[7] = static_cast<unsigned char>((Out[7] & 0x0F) | 0x40);
    Out[8] = static_cast<unsigned char>((Out[8] & 0x3F) | 0x80);
}

} // namespace

AnsiString CreateGUIDHex(const AnsiString& Separator, bool ShortForm) {
    unsigned char bytes[16];
    nextGuidBytes(bytes);
    const unsigned char* first = ShortForm ? bytes + 10 : bytes;
    const int count = ShortForm ? 6 : 16;
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray& separator = Separator.bytes();
    QByteArray hex(2 * count + (count - 1) * separator.size(), Qt::Uninitialized);
    char* out = hex.data();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            std::memcpy(out, separator.constData(), size_t(separator.size()));
            out += separator.size();
        }
        *out++ = digits[first[i] >> 4];
        *out++ = digits[first[i] & 0x0F];
    }
    return AnsiString::fromBytes(hex);
}

AnsiString SeparateHexPairs(const AnsiString& Hex, const AnsiString& Separator) {
    const QByteArray& hex = Hex.bytes();
    const QByteArray& separator = Separator.bytes();
    QByteArray result;
    result.reserve(hex.size() + (hex.size() / 2) * separator.size());
    for (qsizetype i = 0; i < hex.size(); i += 2) {
        if (i > 0)
            result += separator;
        result.append(hex.constData() + i, std::min<qsizetype>(2, hex.size() - i));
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
