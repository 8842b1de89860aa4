/*
 * Accepts local TCP clients, lets a message reader cut their bytes into messages, passes these to
 * Answers and sends the replies back, writing the traffic to a transcript. Outgoing messages are
 * framed, then optionally joined with others, then optionally cut into timed pieces, so that a
 * client can be tried against awkward deliveries. Control() takes one text line and changes this
 * behaviour while the server runs, or sends events and raw bytes to the connected clients.
 * Connections call back into the server through Received() and Closed(), and read its Join and
 * SplitSize settings at the moment of sending.
 */
#include "PracticeServer.h"

#include "connection/KorvantaConst.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace korvanta::practiceserver {

namespace {

constexpr qint64 kReadBlockSize = 65521;

} // namespace

TPracticeConnection::TPracticeConnection(TPracticeServer& server, QTcpSocket* socket, int id)
    : QObject(&server), FServer(server), FSocket(socket), FId(id) {
    // The connection owns the socket from here on, so deleting the connection deletes the socket
    // too.
    socket->setParent(this);
    // Small pieces must leave at once, or the split command would be undone by the kernel.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Qt stops taking bytes from the system once four blocks wait unread, so a fast sender is
    // slowed down instead of filling memory.
    socket->setReadBufferSize(4 * kReadBlockSize);
    FReader.MaxMessageSize = server.MaxMessageSize;
    FReader.ReportPrefix = QStringLiteral("PracticeServer.Read");
    FJoinTimer.setSingleShot(true);
    connect(&FJoinTimer, &QTimer::timeout, this, &TPracticeConnection::flushJoined);
    connect(&FPieceTimer, &QTimer::timeout, this, &TPracticeConnection::writeNextPiece);
    connect(socket, &QTcpSocket::readyRead, this, &TPracticeConnection::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &TPracticeConnection::onDisconnected);
}

// Until the reader has settled on a mode from the client's own bytes, the server's default is
// used; an event sent before the client's first message is therefore framed that way.
TSocketTransferMode TPracticeConnection::SendMode() const {
    return FReader.SocketTransferMode() != SocketTransferModeNone ? FReader.SocketTransferMode()
                                                                  : FServer.DefaultMode();
}

void TPracticeConnection::SendMessage(const QByteArray& payload) {
    const QByteArray framed = FrameMessage(SendMode(), payload);
    if (!FServer.Join) {
        write(framed);
        return;
    }
    FJoined.append(framed);
    // The window runs from the first joined message and later ones do not extend it. With a window
    // of 50 ms, messages at 0 and 30 ms leave together at 50 ms.
    if (!FJoinTimer.isActive())
        FJoinTimer.start(FServer.JoinWindowMs);
}

// Skips framing and joining but not splitting. Raw bytes therefore go ahead of messages still
// waiting in FJoined.
void TPracticeConnection::SendRaw(const QByteArray& bytes) {
    write(bytes);
}

void TPracticeConnection::Close() {
    if (FSocket)
        FSocket->disconnectFromHost();
}

void TPracticeConnection::flushJoined() {
    write(FJoined);
    FJoined.clear();
}

void TPracticeConnection::write(const QByteArray& bytes) {
    if (!FSocket || bytes.isEmpty())
        return;
    // The direct way is open only while no pieces are queued. If splitting is switched off with
    // pieces still waiting, new bytes must line up behind them or they would land in the middle of
    // an earlier message.
    if (FServer.SplitSize <= 0 && FPieces.isEmpty()) {
        FServer.Log(FId, "SEND", Escape(bytes));
        FSocket->write(bytes);
        return;
    }
    // A split size of 4 cuts 10 bytes into 4, 4 and 2. Without splitting, the bytes are queued as
    // one piece.
    const qsizetype size = FServer.SplitSize > 0 ? FServer.SplitSize : bytes.size();
    for (qsizetype pos = 0; pos < bytes.size(); pos += size)
        FPieces.append(bytes.mid(pos, size));
    if (!FPieceTimer.isActive()) {
        // The first piece leaves now and the timer sends the rest. The timer stops only on a tick
        // that finds the queue empty, so bytes written shortly after the last piece still wait for
        // the next tick.
        writeNextPiece();
        FPieceTimer.start(FServer.SplitPauseMs);
    }
}

void TPracticeConnection::writeNextPiece() {
    if (FPieces.isEmpty() || !FSocket) {
        FPieceTimer.stop();
        return;
    }
    const QByteArray piece = FPieces.takeFirst();
    FServer.Log(FId, "SEND", Escape(piece));
    FSocket->write(piece);
    // Hands the piece to the system now, so that it is not merged with the next one in Qt's write
    // buffer.
    FSocket->flush();
}

void TPracticeConnection::onReadyRead() {
    QList<QByteArray> messages;
    bool refused = false;
    while (FSocket && FSocket->bytesAvailable() > 0 && !refused) {
        const QByteArray block = FSocket->read(kReadBlockSize);
        FServer.Log(FId, "RECV-RAW", Escape(block));
        refused = !FReader.ReadBlock(block, messages);
    }
    // Messages gathered before a refusal are still answered; only then is the connection cut.
    for (const QByteArray& message : messages)
        FServer.Received(*this, message);
    // Unlike Close(), which lets pending output drain first, abort() drops the connection at once.
    if (refused && FSocket)
        FSocket->abort();
}

void TPracticeConnection::onDisconnected() {
    FServer.Closed(*this);
    // Deletion has to wait for the event loop, because this runs inside a signal of the socket
    // that the connection owns.
    deleteLater();
}

TPracticeServer::TPracticeServer(TSocketTransferMode defaultMode) : FDefaultMode(defaultMode) {
    connect(&FServer, &QTcpServer::newConnection, this, &TPracticeServer::onNewConnection);
}

TPracticeServer::~TPracticeServer() = default;

bool TPracticeServer::Listen(quint16 port) {
    return FServer.listen(QHostAddress::LocalHost, port);
}

bool TPracticeServer::SetTranscriptFile(const QString& fileName) {
    return FTranscript.SetFile(fileName);
}

void TPracticeServer::Log(int connection, const char* kind, QByteArrayView text) {
    FTranscript.Log(connection, kind, text);
}

void TPracticeServer::onNewConnection() {
    // One signal can stand for several waiting clients, so the queue is emptied here.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        const int id = FNextId++;
        FConnections.emplace_back(new TPracticeConnection(*this, socket, id));
        Log(id, "CONNECT",
            socket->peerAddress().toString().toLatin1() + ':' + QByteArray::number(socket->peerPort()));
    }
}

void TPracticeServer::Closed(TPracticeConnection& connection) {
    Log(connection.Id(), "CLOSE", "");
    std::erase_if(FConnections, [&](const auto& c) { return c.isNull() || c.data() == &connection; });
}

void TPracticeServer::Received(TPracticeConnection& connection, const QByteArray& message) {
    Log(connection.Id(), "RECV", Escape(message));
    const TAnswer reply = Answers.Answer(
        connection.ReceiveMode() == SocketTransferModeLowerLayer ? ExcludeFrame(message) : message);
    // An empty text means there is nothing to send; the client gets no reply and only the
    // transcript tells why.
    if (reply.Text.isEmpty()) {
        Log(connection.Id(), "IGNORE", reply.Problem.toUtf8());
        return;
    }
    if (!reply.Note.isEmpty())
        Log(connection.Id(), "NOTE", Escape(reply.Note));
    Log(connection.Id(), "ANSWER",
        Escape(reply.Command.bytes()) + ' ' + Escape(reply.MessageID.bytes()) +
            (reply.ErrorCode == aeNone ? QByteArray(" acknowledge")
                                       : " errorcode " + QByteArray::number(reply.ErrorCode)));
    answer(connection, reply.Text);
    // The event goes to the connected clients, the asking one included. It bypasses answer(), so
    // drop and delay do not affect it: with a delay set, the event is handed over before the
    // answer.
    if (Announce && reply.ErrorCode == aeNone && SameTextA(reply.Command, kc::checkforeignupdates))
        sendEvent(1, {AnsiString(kc::onforeignupdate)}, AnsiString("KorvantaClient"));
}

void TPracticeServer::sendEvent(int count, const QList<AnsiString>& names, const AnsiString& updateFolder) {
    const QByteArray message = TPracticeAnswers::EventMessage(count, names, updateFolder);
    QByteArray text = QByteArray::number(count);
    for (const AnsiString& name : names)
        text += ' ' + Escape(name.bytes());
    for (const auto& connection : FConnections) {
        if (!connection)
            continue;
        Log(connection->Id(), "EVENT", text);
        connection->SendMessage(message);
    }
}

void TPracticeServer::answer(TPracticeConnection& connection, const QByteArray& payload) {
    // Dropping comes before the delay, and a dropped answer has already done its work in Answers.
    if (FDropAnswers > 0) {
        --FDropAnswers;
        Log(connection.Id(), "DROP", Escape(payload));
        return;
    }
    if (FDelayMs <= 0) {
        connection.SendMessage(payload);
        return;
    }
    // The client may leave during the delay; the guarded pointer is then null and the answer is
    // discarded.
    QPointer<TPracticeConnection> target(&connection);
    QTimer::singleShot(FDelayMs, this, [target, payload] {
        if (target)
            target->SendMessage(payload);
    });
}

// Returns false for a line it cannot use, after logging it. Blank lines and lines starting with #
// count as success and leave no trace.
bool TPracticeServer::Control(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString command = trimmed.left(blank < 0 ? trimmed.size() : blank).toLower();
    const QString argument = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    bool numberOk = true;
    // A missing argument passes as a valid 0, so "drop" and "noack" can read it as 1, while
    // "delay" and "split" ask for an explicit number.
    const int number = argument.isEmpty() ? 0 : argument.toInt(&numberOk);
    // "error CODE [TEXT]": the code and the rest of the line.
    const qsizetype codeEnd = argument.indexOf(QLatin1Char(' '));
    // "error 5 Already there" gives 5 and "Already there". A code that is not a number becomes 0,
    // which means no error, so the command is rejected.
    const int errorCode = argument.left(codeEnd < 0 ? argument.size() : codeEnd).toInt();
    const QString errorText = codeEnd < 0 ? QString() : argument.mid(codeEnd + 1).trimmed();

    if (command.isEmpty() || command.startsWith(QLatin1Char('#')))
        return true;
    if (command == QLatin1String("drop") && numberOk) {
        FDropAnswers = argument.isEmpty() ? 1 : number;
    } else if (command == QLatin1String("delay") && numberOk && !argument.isEmpty()) {
        FDelayMs = number;
    } else if (command == QLatin1String("split") && numberOk && !argument.isEmpty()) {
        SplitSize = number;
    } else if (command == QLatin1String("join") &&
               (argument == QLatin1String("on") || argument == QLatin1String("off"))) {
        Join = argument == QLatin1String("on");
    } else if (command == QLatin1String("send") || command == QLatin1String("raw")) {
        const QByteArray bytes = Unescape(argument.toUtf8());
        for (const auto& connection : FConnections) {
            if (!connection)
                continue;
            if (command == QLatin1String("send"))
                connection->SendMessage(bytes);
            else
                connection->SendRaw(bytes);
        }
    } else if ((command == QLatin1String("error") || command == QLatin1String("rooterror")) &&
               errorCode != 0) {
        Answers.FailNext(errorCode, AnsiString(errorText), command == QLatin1String("rooterror"));
    } else if (command == QLatin1String("event") && !argument.isEmpty()) {
        const qsizetype space = argument.indexOf(QLatin1Char(' '));
        // The first word is the event name and the rest is the folder, which may hold blanks.
        sendEvent(1, {AnsiString(argument.left(space < 0 ? argument.size() : space))},
                  AnsiString(space < 0 ? QString() : argument.mid(space + 1).trimmed()));
    } else if (command == QLatin1String("events") && !argument.isEmpty()) {
        QStringList words = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool countOk = false;
        // The argument is trimmed and not empty, so there is a first word to take. The count need
        // not match the names: "events 3 a b" announces 3 and carries two.
        const int count = words.takeFirst().toInt(&countOk);
        if (!countOk) {
            Log(0, "ERROR", "unknown or malformed command: " + line.toUtf8());
            return false;
        }
        QList<AnsiString> names;
        for (const QString& word : std::as_const(words))
            names.append(AnsiString(word));
        sendEvent(count, names, AnsiString());
    } else if (command == QLatin1String("announce") &&
               (argument == QLatin1String("on") || argument == QLatin1String("off"))) {
        Announce = argument == QLatin1String("on");
    } else if (command == QLatin1String("updatesize") && codeEnd > 0) {
        // "updatesize PATH N": the path may hold blanks, the size is the last word.
        const qsizetype last = argument.lastIndexOf(QLatin1Char(' '));
        bool sizeOk = false;
        const int size = argument.mid(last + 1).toInt(&sizeOk);
        if (!sizeOk) {
            Log(0, "ERROR", "unknown or malformed command: " + line.toUtf8());
            return false;
        }
        // For "updatesize bin/My File.txt 100" the last blank separates the path "bin/My File.txt"
        // from the size 100.
        Answers.SetUpdateSize(argument.left(last).trimmed(), size);
    } else if (command == QLatin1String("noack") && numberOk) {
        Answers.OmitAcknowledge(argument.isEmpty() ? 1 : number);
    } else if (command == QLatin1String("disconnect")) {
        for (const auto& connection : FConnections) {
            if (connection)
                connection->Close();
        }
    } else {
        Log(0, "ERROR", "unknown or malformed command: " + line.toUtf8());
        return false;
    }
    // Written after the command has run, so the EVENT or SEND lines it caused directly stand above
    // it in the transcript.
    Log(0, "CONTROL", trimmed.toUtf8());
    return true;
}

} // namespace korvanta::practiceserver
