#pragma once

#include <QString>
#include <QTemporaryDir>

namespace korvanta::test {

// A fresh data tree for one test: the folder variables (MyAppFolder, MyFileFolder, DatabaseFolder,
// MyFileSystemFolder, RegistryFolder) and the service flag point into a temporary folder with the
// folders "Database", "System" and "Registry", as the folder layout would leave them. Everything is
// restored when it goes.
class TDataTree {
public:
    TDataTree();
    ~TDataTree();
    TDataTree(const TDataTree&) = delete;
    TDataTree& operator=(const TDataTree&) = delete;

    const QString& Root() const { return m_root; }
    // Root + "/" + relative.
    QString Path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_saved[5];
    bool m_savedServiceMode;
};

} // namespace korvanta::test
