/*
 * Reads the KEY=value lines of an os-release file and asks the kernel for its release, then copies
 * the results into the version object. All lines go into a hash first, so their order in the file
 * does not matter and a repeated key keeps its last value. The object is written only after the
 * file has been opened.
 */
#include "WindowsVersion.h"

#include <QFile>
#include <QHash>

#include <sys/utsname.h>

namespace korvanta::controls {

namespace {

// A value of an os-release line: quoted in double or single quotes, or bare; inside double quotes
// a backslash takes the next character literally.
QString WindowsVersionOsReleaseValue(QStringView Raw) {
    // The size check keeps a single quote character from counting as both its opening and its
    // closing one.
    if (Raw.size() >= 2 && Raw.front() == Raw.back() && (Raw.front() == u'"' || Raw.front() == u'\'')) {
        const bool escapes = Raw.front() == u'"';
        Raw = Raw.mid(1, Raw.size() - 2);
        QString value;
        for (qsizetype i = 0; i < Raw.size(); ++i) {
            // Inside double quotes a\"b becomes a"b. A backslash at the very end has nothing to
            // take and is kept, as is any backslash inside single quotes.
            if (escapes && Raw[i] == u'\\' && i + 1 < Raw.size())
                ++i;
            value += Raw[i];
        }
        return value;
    }
    return Raw.toString();
}

} // namespace

TWindowsVersion::TWindowsVersion(QObject* AOwner) : TStreamableClass(AOwner) {}

bool GetWindowsVersion(TWindowsVersion& WindowsVersion, const QString& OsReleaseFile) {
    QFile file(OsReleaseFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QHash<QString, QString> values;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QStringView text = QStringView(line).trimmed();
        const qsizetype equals = text.indexOf(u'=');
        // An equals of -1 means no separator, 0 an empty key; neither line can give a value.
        if (text.startsWith(u'#') || equals <= 0)
            continue;
        values.insert(text.left(equals).toString(), WindowsVersionOsReleaseValue(text.mid(equals + 1)));
    }
    utsname kernel{};
    const QString release = uname(&kernel) == 0 ? QString::fromLocal8Bit(kernel.release) : QString();

    // Properties without a source here are cleared too, so that an object filled before keeps no
    // old values.
    WindowsVersion.SetBuildLab({});
    WindowsVersion.SetBuildLabEx({});
    WindowsVersion.SetCSDBuildNumber({});
    WindowsVersion.SetCSDVersion({});
    WindowsVersion.SetCurrentBuildNumber(release);
    WindowsVersion.SetCurrentVersion(values.value(QStringLiteral("VERSION_ID")));
    WindowsVersion.SetEditionId(values.value(QStringLiteral("ID")));
    WindowsVersion.SetProductName(values.value(QStringLiteral("PRETTY_NAME")));
    WindowsVersion.SetReleaseId({});
    WindowsVersion.SetUBR(0);
    return true;
}

} // namespace korvanta::controls
