/*
 * Supplies expected values, fixture bytes, checks of the process and of file modes, and guards for
 * temporary state. The guards act in their constructor and end the effect in their destructor, so
 * a fatal assertion that leaves the test early still cleans up. An unreadable file gives empty
 * bytes, while the library and file mode checks report failures to the running test through EXPECT
 * macros.
 */
#include "TestHelpers.h"

#include "runtime/SpeicherManager.h"
#include "text/DateUtils.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <link.h>

#include <cmath>
#include <csignal>
#include <string>
#include <vector>

namespace korvanta::test {

double D(int y, int m, int d, int h, int n, int s, int z) {
    return EncodeDate(y, m, d) + EncodeTime(h, n, s, z);
}

qint64 Ms(double value) {
    // Rounding to the nearest millisecond absorbs the last-bit differences of day fractions; 1.5
    // days gives 129600000.
    return std::llround(value * 86400000.0);
}

ScopedApplicationError::ScopedApplicationError() {
    SpeicherManager().GlobalApplicationError = true;
}

ScopedApplicationError::~ScopedApplicationError() {
    // Leaves the flag false whatever it was before the constructor.
    SpeicherManager().GlobalApplicationError = false;
}

QByteArray ReadFileBytes(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QByteArray ReadHexFile(const QString& fileName) {
    QByteArray hex;
    for (const QByteArray& line : ReadFileBytes(fileName).split('\n')) {
        // Comments must go before decoding: fromHex skips other characters, but would take the
        // letters a to f of a comment as digits.
        const qsizetype comment = line.indexOf('#');
        hex += comment < 0 ? line : line.left(comment);
    }
    return QByteArray::fromHex(hex);
}

void WriteFileBytes(const QString& fileName, const QByteArray& bytes) {
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

namespace {

int collectLoadedLibrary(dl_phdr_info* info, size_t, void* data) {
    static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name ? info->dlpi_name : "");
    // A nonzero result would end the iteration at this library.
    return 0;
}

} // namespace

void ExpectNoQtGuiLoaded() {
    std::vector<std::string> libraries;
    dl_iterate_phdr(collectLoadedLibrary, &libraries);
    bool sawCore = false;
    for (const std::string& library : libraries) {
        EXPECT_EQ(library.find("libQt6Gui"), std::string::npos) << library;
        EXPECT_EQ(library.find("libQt6Widgets"), std::string::npos) << library;
        sawCore = sawCore || library.find("libQt6Core") != std::string::npos;
    }
    // Shows that the list was really filled; an empty one would pass the checks above.
    EXPECT_TRUE(sawCore);
}

QStringList FindOpenToOthers(const QString& Folder, const QStringList& Skip, bool WithFolder) {
    QStringList arguments{Folder};
    if (!WithFolder)
        arguments << QStringLiteral("-mindepth") << QStringLiteral("1");
    if (!Skip.isEmpty()) {
        arguments << QStringLiteral("(");
        for (const QString& skipped : Skip)
            arguments << QStringLiteral("-path") << skipped << QStringLiteral("-o");
        // Drops the "-o" after the last path: skipping a and b gives ( -path a -o -path b ) -prune
        // -o.
        arguments.removeLast();
        arguments << QStringLiteral(")") << QStringLiteral("-prune") << QStringLiteral("-o");
    }
    // Any one of the bits is enough: a folder with 750 is listed and 700 is not, a file with 700
    // is listed and 600 is not. The format is added after the split because it contains a space
    // itself.
    arguments << QStringLiteral("( ( -type d -perm /077 ) -o ( -type f -perm /177 ) ) -printf").split(u' ')
              << QStringLiteral("%m %p\n");
    QProcess find;
    find.start(QStringLiteral("find"), arguments);
    EXPECT_TRUE(find.waitForFinished(30000));
    EXPECT_EQ(find.exitCode(), 0) << find.readAllStandardError().toStdString();
    QStringList found = QString::fromLocal8Bit(find.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    found.sort();
    return found;
}

bool WaitUntil(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so pred must bear repeated calls.
    return pred();
}

QString TestDataPath(const char* dataDir, const QString& name) {
    return QString::fromUtf8(dataDir) + QLatin1Char('/') + name;
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(const char* name, const QByteArray& value)
    : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_oldValue(qgetenv(name)) {
    qputenv(name, value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
    // An unset variable and an empty one both read as empty bytes, so only m_wasSet tells them
    // apart.
    if (m_wasSet)
        qputenv(m_name, m_oldValue);
    else
        qunsetenv(m_name);
}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    // By default this signal ends the process; ignored, it lets the write return an error.
    m_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit reduced = m_saved;
    // Only the soft limit drops; the hard one stays, so the destructor may raise it again.
    reduced.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &reduced);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_handler);
}

ScopedRunningCopy::ScopedRunningCopy(const QString& Program, const QString& CopyFileName,
                                     const QStringList& Arguments) {
    // A file already under that name is run as it is.
    if (!QFile::exists(CopyFileName) && !QFile::copy(Program, CopyFileName))
        return;
    m_process = std::make_unique<QProcess>();
    m_process->start(CopyFileName, Arguments);
    if (!m_process->waitForStarted())
        m_process.reset();
}

ScopedRunningCopy::~ScopedRunningCopy() {
    if (m_process) {
        m_process->kill();
        // Reaps the killed process before its QProcess goes.
        m_process->waitForFinished();
    }
}

qint64 ScopedRunningCopy::ProcessID() const {
    return m_process ? m_process->processId() : 0;
}

} // namespace korvanta::test
