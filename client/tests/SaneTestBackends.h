#pragma once

// SANE's backend list for the scanner tests. SANE takes SANE_CONFIG_DIR once per process (its
// path list is kept past sane_exit), so every test of the process shares one folder and only
// rewrites its "dll.conf", which each sane_init reads anew.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

namespace korvanta::test {

// "test\n" for the test backend's two virtual scanners, "" for none.
inline bool SaneTestBackends(const QByteArray& DllConf) {
    static QTemporaryDir folder;
    static const bool set = folder.isValid() && qputenv("SANE_CONFIG_DIR", QFile::encodeName(folder.path()));
    QFile file(folder.filePath(QStringLiteral("dll.conf")));
    return set && file.open(QIODevice::WriteOnly) && file.write(DllConf) == DllConf.size();
}

} // namespace korvanta::test
