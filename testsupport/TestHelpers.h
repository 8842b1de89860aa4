#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/resource.h>

namespace korvanta::test {

// Whole content of a file; empty when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
void WriteFileBytes(const QString& fileName, const QByteArray& bytes);

// Runs the event loop until pred is true or timeoutMs passes; returns pred().
bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Path of a fixture file in the folder's tests/data.
QString TestDataPath(const char* dataDir, const QString& name);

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

} // namespace korvanta::test
