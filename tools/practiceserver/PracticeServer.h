#pragma once

#include "PracticeAnswers.h"
#include "StandInTranscript.h"
#include "connection/SocketFraming.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <vector>

class QTcpSocket;

namespace korvanta::practiceserver {

using standin::Escape;
using standin::Unescape;

class TPracticeServer;

// One client connection: its reader, and what waits to be written.
class TPracticeConnection : public QObject {
    Q_OBJECT
public:
    TPracticeConnection(TPracticeServer& server, QTcpSocket* socket, int id);

    int Id() const { return FId; }
    // The framing of the client as far as it is known, else the server's default.
    TSocketTransferMode SendMode() const;
    // The framing detected in what the client sent (none until it sent something framed).
    TSocketTransferMode ReceiveMode() const { return FReader.SocketTransferMode(); }
    // Frames a message and writes it (joined and split as the server is told).
    void SendMessage(const QByteArray& payload);
    // Writes bytes as they are.
    void SendRaw(const QByteArray& bytes);
    void Close();

private:
    void onReadyRead();
    void onDisconnected();
    void write(const QByteArray& bytes);
    void writeNextPiece();
    void flushJoined();

    TPracticeServer& FServer;
    QPointer<QTcpSocket> FSocket;
    int FId;
    TSocketReader FReader;
    QByteArray FJoined;
    QTimer FJoinTimer;
    QList<QByteArray> FPieces;
    QTimer FPieceTimer;
};

// The stand-in practice server: listens on 127.0.0.1, speaks both framings (each connection in
// the framing its client uses), answers every request (TPracticeAnswers), logs a transcript of
// everything that passes and can be told to misbehave. See README.md for the control commands.
class TPracticeServer : public QObject {
    Q_OBJECT
public:
    explicit TPracticeServer(TSocketTransferMode defaultMode);
    ~TPracticeServer() override;

    bool Listen(quint16 port);
    quint16 Port() const { return FServer.serverPort(); }
    QString ErrorString() const { return FServer.errorString(); }
    // Transcript to a file; without one it goes to standard output.
    bool SetTranscriptFile(const QString& fileName);

    // Runs one control command; false with a transcript line when it is unknown or malformed.
    bool Control(const QString& line);

    // Transcript line: time, connection, kind, text.
    void Log(int connection, const char* kind, QByteArrayView text);

    TSocketTransferMode DefaultMode() const { return FDefaultMode; }
    // What the server knows and answers; main loads the fixtures into it.
    TPracticeAnswers Answers;
    qint64 MaxMessageSize = DefaultMaxMessageSize;
    // Misbehaviour, set by the control commands.
    int SplitSize = 0;
    int SplitPauseMs = 20;
    bool Join = false;
    int JoinWindowMs = 100;
    // After the answer to "checkforeignupdates": the event "onforeignupdate" of "KorvantaClient".
    bool Announce = false;

    // A complete message from a connection.
    void Received(TPracticeConnection& connection, const QByteArray& message);
    void Closed(TPracticeConnection& connection);

private:
    void onNewConnection();
    void answer(TPracticeConnection& connection, const QByteArray& payload);
    void sendEvent(int count, const QList<AnsiString>& names, const AnsiString& updateFolder);

    QTcpServer FServer;
    TSocketTransferMode FDefaultMode;
    std::vector<QPointer<TPracticeConnection>> FConnections;
    int FNextId = 1;
    standin::TStandInTranscript FTranscript;
    int FDropAnswers = 0;
    int FDelayMs = 0;
};

} // namespace korvanta::practiceserver
