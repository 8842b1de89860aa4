#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <sys/resource.h>

class QProcess;

namespace korvanta::test {

// Bytes from their hexadecimal text ("0a ff" and "0aff" alike), for golden byte fixtures.
inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(text);
}

// A date-time value from its parts, for expected values.
double D(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0);
// Milliseconds since the epoch: compares date-time values that were reached by different sums.
qint64 Ms(double value);

// The message of the exception of class E that f raises; "<no exception>" when it raises none.
template <class E> QString MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<no exception>");
}

// Marks the application as failed while it lives, as after a crash report.
struct ScopedApplicationError {
    ScopedApplicationError();
    ~ScopedApplicationError();
    ScopedApplicationError(const ScopedApplicationError&) = delete;
    ScopedApplicationError& operator=(const ScopedApplicationError&) = delete;
};

// Whole content of a file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
void WriteFileBytes(const QString& fileName, const QByteArray& bytes);
// The bytes of a golden-byte fixture written as hexadecimal text; "#" starts a comment to the end
// of its line.
QByteArray ReadHexFile(const QString& fileName);

// Runs the event loop until pred is true or timeoutMs passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// What "find" shows below Folder (and Folder itself with WithFolder) that another user could
// reach, or that is a file with an exec bit: "mode path" lines, sorted; Skip names entries left out
// with what lies below them (the program and what it ships in a portable program folder).
QStringList FindOpenToOthers(const QString& Folder, const QStringList& Skip = {}, bool WithFolder = true);

// Path of a fixture file in the folder's tests/data.
QString TestDataPath(const char* dataDir, const QString& name);

// Fails the running test when a Qt Gui or Widgets library is loaded into the process, or Qt Core is
// not: the libraries the service links must do without a display.
void ExpectNoQtGuiLoaded();

// Sets an environment variable for the lifetime of the object and restores the old state.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QByteArray& value);
    ~ScopedEnvironmentVariable();
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* m_name;
    bool m_wasSet;
    QByteArray m_oldValue;
};

// Files may grow only to limit bytes while it lives: a write beyond fails, as when the disk is full
// or the process dies in the middle of a save.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t limit);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

// A copy of a program under another file name, running with the given arguments while the object
// lives, so that /proc names the copy as the process's program ("pmw.exe", "wine64-preloader").
class ScopedRunningCopy {
public:
    ScopedRunningCopy(const QString& Program, const QString& CopyFileName, const QStringList& Arguments);
    ~ScopedRunningCopy();
    ScopedRunningCopy(const ScopedRunningCopy&) = delete;
    ScopedRunningCopy& operator=(const ScopedRunningCopy&) = delete;

    // 0 when the copy could not be made or started.
    qint64 ProcessID() const;

private:
    std::unique_ptr<QProcess> m_process;
};

} // namespace korvanta::test
