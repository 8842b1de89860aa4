/*
 * Copies four German word lists from the source tree into a temporary folder laid out as
 * LoadWordLists gets it, and loads them there.
 */
#include "BenchWordLists.h"

#include "WordLists.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace korvanta::bench {

void LoadBenchWordLists() {
    // The static's initialiser runs on the first call only; later calls do nothing.
    static const bool loaded = [] {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath(QStringLiteral("German")));
        for (const char* list : {"Application", "Library", "InterRun", "Printer"})
            QFile::copy(
                QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German/") + QLatin1String(list) +
                    QStringLiteral(".txt"),
                dir.filePath(QStringLiteral("German/") + QLatin1String(list) + QStringLiteral(".txt")));
        LoadWordLists(nullptr, dir.path());
        return true;
    }();
    Q_UNUSED(loaded);
}

} // namespace korvanta::bench
