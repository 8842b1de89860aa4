// What mail and FTP servers answer, through the clients' own reply handling: a server on loopback,
// in a thread of its own, plays the input's replies to a POP3, an SMTP or an FTP client (byte 0
// picks it) that goes through its usual session: POP3 login, STAT, LIST, CAPA, RETR and DELE of the
// first two messages, TOP, QUIT; SMTP login, EHLO, MAIL, RCPT, DATA with the message, QUIT. The
// rest of the input holds the server's replies, separated by NUL bytes: the first is the greeting,
// each further one answers the next line the client sends (the lines of a message after a "354"
// reply up to its lone "." count as one); with no reply left, or after one that does not end a
// line, the server closes. The FTP client asks only what the control connection answers (no data
// connection to whatever port a reply names). A reply the client still waits for when none comes is
// given up after 100 ms, and a client that stays silent after a reply for as long is closed (the
// harness's times, not the clients'). Nothing may crash or hang; the clients fail with their own
// errors.
//
// KORVANTA_FUZZ_TRACE=1 writes each line the client sends and each reply to stderr, for writing
// seeds that follow the clients' dialogue.
#include "net/FtpClient.h"
#include "objects/IdMessage.h"
#include "objects/IdPOP3.h"
#include "objects/IdSMTP.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace {

using namespace korvanta;

// How long the client waits for a reply that does not come, and the server for a line.
constexpr int mailReplyFuzzerWaitMs = 100;

// Plays the replies of one input to each connection, in a thread of its own: the mail clients
// block in their transfers and the server answers meanwhile.
class TMailReplyFuzzerServer : public QObject {
public:
    // Listens on loopback (in the server's thread).
    void Listen() {
        if (!FServer.listen(QHostAddress::LocalHost))
            __builtin_trap();
        FPort = FServer.serverPort();
        connect(&FServer, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = FServer.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 Port() const { return FPort; }
    // The replies for the connections that come from now on.
    void SetReplies(QList<QByteArray> Replies) {
        const QMutexLocker lock(&FMutex);
        FReplies = std::move(Replies);
    }

private:
    static bool trace() {
        static const bool on = qEnvironmentVariableIsSet("KORVANTA_FUZZ_TRACE");
        return on;
    }

    void serve(QTcpSocket* Socket) {
        const auto replies = [this] {
            const QMutexLocker lock(&FMutex);
            return std::make_shared<const QList<QByteArray>>(FReplies);
        }();
        auto next = std::make_shared<int>(0);
        auto pending = std::make_shared<QByteArray>();
        // After an SMTP "354" the message's lines up to its lone "." are answered once, at the ".".
        auto inMessage = std::make_shared<bool>(false);
        // A client that stays silent after a reply waits for more of it, which does not come.
        auto* silence = new QTimer(Socket);
        silence->setSingleShot(true);
        silence->setInterval(mailReplyFuzzerWaitMs);
        connect(silence, &QTimer::timeout, Socket, [Socket] { Socket->disconnectFromHost(); });
        const auto answer = [Socket, replies, next, inMessage, silence] {
            if (*next >= replies->size()) {
                Socket->disconnectFromHost();
                return;
            }
            const QByteArray& reply = (*replies)[(*next)++];
            if (trace())
                std::fprintf(stderr, "< %s\n", reply.trimmed().constData());
            Socket->write(reply);
            *inMessage = reply.startsWith("354");
            if (!reply.endsWith('\n'))
                Socket->disconnectFromHost();
            else
                silence->start();
        };
        connect(Socket, &QTcpSocket::readyRead, Socket, [Socket, pending, answer, inMessage, silence] {
            silence->stop();
            *pending += Socket->readAll();
            for (qsizetype end; (end = pending->indexOf('\n')) >= 0;) {
                const QByteArray line = pending->left(end + 1);
                pending->remove(0, end + 1);
                if (trace() && !*inMessage)
                    std::fprintf(stderr, "> %s\n", line.trimmed().constData());
                if (*inMessage && line != ".\r\n" && line != ".\n")
                    continue;
                answer();
            }
        });
        connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
        answer();
    }

    QTcpServer FServer{this};
    quint16 FPort = 0;
    QMutex FMutex;
    QList<QByteArray> FReplies;
};

// Made once; it and its thread live to the end of the process.
TMailReplyFuzzerServer& mailReplyFuzzerServer() {
    static TMailReplyFuzzerServer* server = [] {
        auto* thread = new QThread;
        thread->start();
        auto* made = new TMailReplyFuzzerServer;
        made->moveToThread(thread);
        QMetaObject::invokeMethod(made, [made] { made->Listen(); }, Qt::BlockingQueuedConnection);
        return made;
    }();
    return *server;
}

void mailReplyFuzzerPop3() {
    TIdPOP3 pop;
    pop.Host = QStringLiteral("127.0.0.1");
    pop.Port = mailReplyFuzzerServer().Port();
    pop.UserName = QStringLiteral("praxis");
    pop.Password = QStringLiteral("geheim");
    // A reply the client waits for when none comes: it waits only so long here.
    pop.ConnectTimeout = 2000;
    pop.ReadTimeout = mailReplyFuzzerWaitMs;
    try {
        pop.Connect();
        const int count = pop.CheckMessages();
        (void)pop.RetrieveMailBoxSize();
        (void)pop.RetrieveMsgSize(1);
        (void)pop.SupportsTLS();
        for (int n = 1; n <= std::min(count, 2); ++n) {
            TIdMessage message;
            pop.Retrieve(n, message);
            pop.Delete(n);
        }
        TIdMessage header;
        pop.RetrieveHeader(1, header);
        pop.Disconnect();
    } catch (const Exception&) {
    }
}

void mailReplyFuzzerSmtp() {
    TIdSMTP smtp;
    smtp.Host = QStringLiteral("127.0.0.1");
    smtp.Port = mailReplyFuzzerServer().Port();
    smtp.UserName = QStringLiteral("praxis");
    smtp.Password = QStringLiteral("geheim");
    smtp.ConnectTimeout = 2000;
    smtp.ReadTimeout = mailReplyFuzzerWaitMs;
    try {
        smtp.Connect();
        (void)smtp.Capabilities();
        TIdMessage message;
        message.FromList.SetEMailAddresses(QStringLiteral("Praxis <praxis@example.org>"));
        message.Recipients.SetEMailAddresses(QStringLiteral("a@example.org, b@example.org"));
        message.Subject = QStringLiteral("Befund");
        message.Body.SetText(QStringLiteral("Guten Tag"));
        smtp.Send(message);
        smtp.Disconnect();
    } catch (const Exception&) {
    }
}

void mailReplyFuzzerFtp() {
    TFtpClient ftp;
    ftp.HostName = QStringLiteral("127.0.0.1");
    ftp.Port = QString::number(mailReplyFuzzerServer().Port());
    ftp.UserName = QStringLiteral("praxis");
    ftp.Password = QStringLiteral("geheim");
    ftp.Timeout = 1;
    ftp.HostDirName = QStringLiteral("befunde");
    ftp.HostFileName = QStringLiteral("a.txt");
    for (TFtpRequest request : {ftpConnectAsync, ftpPwdAsync, ftpCwdAsync, ftpSizeAsync, ftpMdtmAsync, ftpSystAsync,
                                ftpFeatAsync, ftpMkdAsync, ftpDeleAsync, ftpQuitAsync}) {
        if (!ftp.Run(request) && !ftp.Connected())
            break;
        (void)ftp.LastMultiResponse();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    static int argc = 1;
    static char name[] = "MailReplyFuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    mailReplyFuzzerServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The sessions' reports would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    mailReplyFuzzerServer().SetReplies(
        QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1).split('\0'));
    switch (data[0] % 3) {
    case 0:
        mailReplyFuzzerPop3();
        break;
    case 1:
        mailReplyFuzzerSmtp();
        break;
    default:
        mailReplyFuzzerFtp();
        break;
    }
    return 0;
}
