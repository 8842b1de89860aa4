#include "RestarterStandIns.h"

#include "TestHelpers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvanta::test {

TRestarterProgramFolder::TRestarterProgramFolder(const QString& Folder_)
    : Folder(Folder_), Restarter(Folder_ + QStringLiteral("/Restarter")),
      Client(Folder_ + QStringLiteral("/KorvantaClient")) {
    EXPECT_TRUE(QDir().mkpath(Folder));
    // QFile::copy does not overwrite, so a Restarter already there would make the copy fail.
    QFile::remove(Restarter);
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORVANTA_RESTARTER_PROGRAM), Restarter));
    QFile::setPermissions(Restarter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFileBytes(Client, ClientBytes());
    QFile::setPermissions(Client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray TRestarterProgramFolder::ClientBytes(const QByteArray& Trailer) {
    return ReadFileBytes(QStringLiteral(KORVANTA_RESTARTER_CLIENT_STANDIN)) + Trailer;
}

QList<TRestarterProgramFolder::TStart> TRestarterProgramFolder::Starts() const {
    QList<TStart> starts;
    const QByteArray text = ReadFileBytes(Client + QStringLiteral(".starts"));
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // The text after the last newline is an empty piece with one word, not three, and is
        // skipped.
        if (words.size() != 3)
            continue;
        starts.append({words[0].toLongLong(), QDateTime::fromMSecsSinceEpoch(words[1].toLongLong()),
                       words[2].toLongLong()});
    }
    return starts;
}

} // namespace korvanta::test
