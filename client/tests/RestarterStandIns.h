#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace korvanta::test {

// A program folder for the restarter's tests: the built Restarter in it, and "KorvantaClient" a
// stand-in that notes each of its starts beside itself (tests/RestarterClientStandIn.cpp).
struct TRestarterProgramFolder {
    explicit TRestarterProgramFolder(const QString& Folder);

    // The stand-in's bytes; an update's "new client" is the same program with bytes after it
    // (which the program loader ignores), so that its file tells it apart.
    static QByteArray ClientBytes(const QByteArray& Trailer = QByteArray());

    struct TStart {
        qint64 Pid = 0;
        QDateTime At;
        qint64 FileSize = 0;
    };
    // The stand-in's starts so far, from its note.
    QList<TStart> Starts() const;

    QString Folder;
    QString Restarter;
    QString Client;
};

} // namespace korvanta::test
