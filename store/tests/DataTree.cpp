/*
 * Saves the global folder variables and the service flag, points them into a temporary tree, and
 * puts them back on destruction.
 */
#include "DataTree.h"

#include "Defines.h"
#include "runtime/ApplicationUtils.h"

#include <QDir>

namespace korvanta::test {

namespace {
QString* folderVariables[] = {&MyAppFolder, &MyFileFolder, &DatabaseFolder, &MyFileSystemFolder,
                              &RegistryFolder};
} // namespace

TDataTree::TDataTree() : m_root(m_dir.path()), m_savedServiceMode(ServiceMode) {
    // Saved before the first assignment below; m_saved uses the index of folderVariables, so the
    // array size and both loops must match that list.
    for (int i = 0; i < 5; ++i)
        m_saved[i] = *folderVariables[i];
    MyAppFolder = m_root;
    MyFileFolder = m_root;
    DatabaseFolder = Path(QStringLiteral("Database"));
    MyFileSystemFolder = Path(QStringLiteral("System"));
    RegistryFolder = Path(QStringLiteral("Registry"));
    for (const QString* folder : {&DatabaseFolder, &MyFileSystemFolder, &RegistryFolder})
        QDir().mkpath(*folder);
    ServiceMode = false;
}

TDataTree::~TDataTree() {
    for (int i = 0; i < 5; ++i)
        *folderVariables[i] = m_saved[i];
    ServiceMode = m_savedServiceMode;
}

} // namespace korvanta::test
