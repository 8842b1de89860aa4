#pragma once

// The four shipped German word lists in a program folder's "System/Languages", where a client
// start loads them (a start without them ends the program).

#include <QDir>
#include <QFile>
#include <QString>

namespace korvanta::test {

inline bool CopyShippedWordLists(const QString& ProgramFolder) {
    const QString target = ProgramFolder + QStringLiteral("/System/Languages/German");
    if (!QDir().mkpath(target))
        return false;
    for (const char* list : {"Application", "Library", "InterRun", "Printer"}) {
        const QString name = QStringLiteral("/%1.txt").arg(QLatin1String(list));
        if (!QFile::exists(target + name) &&
            !QFile::copy(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/languages/German") + name,
                         target + name))
            return false;
    }
    return true;
}

} // namespace korvanta::test
