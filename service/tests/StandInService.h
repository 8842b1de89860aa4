#pragma once

#include "TestHelpers.h"
#include "os/ProcessUtils.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace korvanta::test {

// The lock holder (ServiceLockHolder.cpp) running under another program's file name, so that
// ending "that program" ends it and nothing else.
class TStandInService {
public:
    TStandInService(const QString& ProgramName, const QByteArray& ServiceName)
        : m_runtime("XDG_RUNTIME_DIR", m_dir.path().toUtf8()),
          m_name("SERVICE_LOCK_HOLDER_NAME", ServiceName) {
        const QString program = m_dir.path() + QLatin1Char('/') + ProgramName;
        if (!QFile::copy(QStringLiteral(KORVANTA_SERVICE_LOCK_HOLDER), program))
            return;
        Process.start(program);
        m_started = Process.waitForStarted() &&
                    WaitUntil([&] { return IsProcessRunning(ProgramName.toLower(), false); });
    }
    ~TStandInService() {
        Process.kill();
        Process.waitForFinished(5000);
    }
    bool Started() const { return m_started; }

    QProcess Process;

private:
    QTemporaryDir m_dir;
    ScopedEnvironmentVariable m_runtime;
    ScopedEnvironmentVariable m_name;
    bool m_started = false;
};

} // namespace korvanta::test
