#pragma once

// The shipped German Library words for tests that compare captions and texts, loaded once into the
// program-wide Library list from a copy of appframe/languages.

#include "WordLists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvanta::test {

inline void LoadShippedLibraryWords() {
    if (LibraryLanguages() && LibraryLanguages()->Gw(501) != QLatin1String("Language-Error"))
        return;
    static QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("German"));
    QFile::copy(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German/Library.txt"),
                folder.filePath(QStringLiteral("German/Library.txt")));
    WordLists().Library = LoadLanguage(nullptr, folder.path(), QStringLiteral("Library"));
}

} // namespace korvanta::test
