#pragma once

// The editors' window settings in a folder of the test's own: nothing reaches the program's
// settings, and no test sees another's stored layout.

#include "FileRegistry.h"
#include "runtime/ApplicationUtils.h"

#include <QTemporaryDir>

#include <utility>

namespace korvanta::test {

class TEditorRegistryFolder {
public:
    TEditorRegistryFolder() {
        ResetRegistriesList();
        m_Saved = std::exchange(RegistryFolder, m_Folder.filePath(QStringLiteral("Registry")));
    }
    ~TEditorRegistryFolder() {
        ResetRegistriesList();
        RegistryFolder = m_Saved;
    }
    TEditorRegistryFolder(const TEditorRegistryFolder&) = delete;
    TEditorRegistryFolder& operator=(const TEditorRegistryFolder&) = delete;

private:
    QTemporaryDir m_Folder;
    QString m_Saved;
};

} // namespace korvanta::test
