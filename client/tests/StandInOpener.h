#pragma once

// A stand-in xdg-open first on the PATH that notes each file it was given: what the client's open
// actions hand to the desktop, without a desktop.
#include "TestHelpers.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace korvanta::test {

struct TStandInOpener {
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("xdg-open"));
    std::unique_ptr<ScopedEnvironmentVariable> path;
    std::unique_ptr<ScopedEnvironmentVariable> bus;
    TStandInOpener() {
        WriteFileBytes(file, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.log\"\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // First on the PATH; the rest stays for the tools the test reads the store with.
        path = std::make_unique<ScopedEnvironmentVariable>("PATH", QFile::encodeName(dir.path()) + ':' + qgetenv("PATH"));
        // Without a session bus the file manager is reached through the opener.
        bus = std::make_unique<ScopedEnvironmentVariable>("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    }
    // The files it was given, in order, once there are Count of them (or after 10 s).
    QStringList opened(int Count = 1) const {
        const QString log = file + QStringLiteral(".log");
        const auto lines = [log] { return QString::fromUtf8(ReadFileBytes(log)).split(u'\n', Qt::SkipEmptyParts); };
        WaitUntil([&] { return lines().size() >= Count; }, 10000);
        return lines();
    }
};

} // namespace korvanta::test
