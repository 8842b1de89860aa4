// What the update server answers over HTTP, before any signature check reads it: one run of the
// online update (the update road's own download, HTTP mode, with the server's login set) against a
// server on loopback, in a thread of its own, that plays the input's answers. The input holds whole
// HTTP answers (status line, header lines, body), separated by the eight bytes "\0\0NEXT\0\0"; each
// request the client makes (the set's manifest, its signature, the information file, and every
// relocation and login in between) gets the next answer, and the connection closes after it unless
// the answer says "keep-alive"; with no answer left the server closes. "@PORT@" in an answer stands
// for the server's port and "@OTHER@" for a second loopback server's, which stands for every other
// server: a relocation to any other host or port is sent to it instead, so that nothing leaves the
// machine. The installation's public key is a test key, so a seed holding a set signed with it
// reaches the information file; the installed version is the newest, so nothing is installed.
// Nothing may crash or hang, no request to the other server carries the login, the password is
// never sent, reported or written in clear, the program folder stays as it was and the downloads
// folder holds nothing but the run's protocol and the files the signed manifest confirms.
#include "connection/KorvantaInterface.h"
#include "net/TransferSettings.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "update/ForeignUpdateManifest.h"
#include "update/OnlineUpdateUtils.h"
#include "update/ServerUpdateManager.h"
#include "update/UpdateOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QMutex>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <nettle/eddsa.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

using namespace korvanta;

const QByteArray onlineUpdateHTTPFuzzerPassword = "Wort-des-Tages-7";
const QByteArray onlineUpdateHTTPFuzzerSeparator = QByteArray("\0\0NEXT\0\0", 8);

// One request as the server saw it.
struct TOnlineUpdateHTTPFuzzerRequest {
    bool Other = false;
    QByteArray Bytes;
};

// The origin server and the other one, both playing the same list of answers.
class TOnlineUpdateHTTPFuzzerServer : public QObject {
public:
    void Listen() {
        for (QTcpServer* server : {&FOrigin, &FOther}) {
            if (!server->listen(QHostAddress::LocalHost))
                __builtin_trap();
            connect(server, &QTcpServer::newConnection, this, [this, server] {
                while (QTcpSocket* socket = server->nextPendingConnection())
                    serve(socket, server == &FOther);
            });
        }
        FOriginPort = FOrigin.serverPort();
        FOtherPort = FOther.serverPort();
    }
    quint16 OriginPort() const { return FOriginPort; }
    quint16 OtherPort() const { return FOtherPort; }
    void SetAnswers(QList<QByteArray> Answers) {
        const QMutexLocker lock(&FMutex);
        FAnswers = std::move(Answers);
        FNext = 0;
        FRequests.clear();
    }
    QList<TOnlineUpdateHTTPFuzzerRequest> Requests() {
        const QMutexLocker lock(&FMutex);
        return FRequests;
    }

private:
    // The next answer, its placeholders filled and its relocation kept on this machine; empty when
    // none is left.
    std::optional<QByteArray> next(const QByteArray& Request, bool Other) {
        const QMutexLocker lock(&FMutex);
        FRequests.append({Other, Request});
        if (FNext >= FAnswers.size())
            return std::nullopt;
        QByteArray answer = FAnswers[FNext++];
        answer.replace("@PORT@", QByteArray::number(FOriginPort)).replace("@OTHER@", QByteArray::number(FOtherPort));
        const qsizetype headerEnd = answer.indexOf("\r\n\r\n");
        QList<QByteArray> lines = answer.left(headerEnd < 0 ? answer.size() : headerEnd).split('\n');
        for (QByteArray& line : lines)
            if (line.toLower().startsWith("location:"))
                line = "Location: " + local(line.mid(9).trimmed()) + (line.endsWith('\r') ? "\r" : "");
        return lines.join('\n') + (headerEnd < 0 ? QByteArray() : answer.mid(headerEnd));
    }

    // A relocation target on this machine: one of the two servers as it stands, a relative path of
    // plain characters, or else the other server with the target's path.
    QByteArray local(const QByteArray& Target) const {
        const auto plain = [](const QByteArray& Path) {
            QByteArray kept;
            for (const char c : Path)
                if (QByteArrayView("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-?=&%~").contains(c))
                    kept += c;
            return kept;
        };
        for (const quint16 port : {FOriginPort, FOtherPort}) {
            const QByteArray server = "http://127.0.0.1:" + QByteArray::number(port);
            if (Target.startsWith(server + '/') && plain(Target.mid(server.size())) == Target.mid(server.size()))
                return Target;
        }
        if (Target.startsWith('/') && !Target.startsWith("//") && plain(Target) == Target)
            return Target;
        const QByteArray path = plain(QUrl::fromEncoded(Target).path(QUrl::FullyEncoded).toLatin1());
        return "http://127.0.0.1:" + QByteArray::number(FOtherPort) + (path.startsWith('/') ? path : '/' + path);
    }

    void serve(QTcpSocket* Socket, bool Other) {
        auto pending = std::make_shared<QByteArray>();
        connect(Socket, &QTcpSocket::readyRead, Socket, [this, Socket, Other, pending] {
            *pending += Socket->readAll();
            for (qsizetype end; (end = pending->indexOf("\r\n\r\n")) >= 0;) {
                const QByteArray request = pending->left(end + 4);
                pending->remove(0, end + 4);
                const std::optional<QByteArray> answer = next(request, Other);
                if (!answer) {
                    Socket->disconnectFromHost();
                    return;
                }
                Socket->write(*answer);
                const qsizetype headerEnd = answer->indexOf("\r\n\r\n");
                if (!answer->left(headerEnd < 0 ? answer->size() : headerEnd).toLower().contains("keep-alive"))
                    Socket->disconnectFromHost();
            }
        });
        connect(Socket, &QTcpSocket::disconnected, Socket, &QObject::deleteLater);
    }

    QTcpServer FOrigin{this};
    QTcpServer FOther{this};
    quint16 FOriginPort = 0;
    quint16 FOtherPort = 0;
    QMutex FMutex;
    QList<QByteArray> FAnswers;
    qsizetype FNext = 0;
    QList<TOnlineUpdateHTTPFuzzerRequest> FRequests;
};

TOnlineUpdateHTTPFuzzerServer& onlineUpdateHTTPFuzzerServer() {
    static TOnlineUpdateHTTPFuzzerServer* server = [] {
        auto* thread = new QThread;
        thread->start();
        auto* made = new TOnlineUpdateHTTPFuzzerServer;
        made->moveToThread(thread);
        QMetaObject::invokeMethod(made, [made] { made->Listen(); }, Qt::BlockingQueuedConnection);
        return made;
    }();
    return *server;
}

QTemporaryDir& onlineUpdateHTTPFuzzerFolder() {
    static QTemporaryDir folder;
    return folder;
}

QString onlineUpdateHTTPFuzzerProgram() {
    return onlineUpdateHTTPFuzzerFolder().filePath(QStringLiteral("program"));
}

QString onlineUpdateHTTPFuzzerDownloads() {
    return MyAppFolder + QStringLiteral("/Downloads");
}

// Every file below Folder with its bytes.
QMap<QString, QByteArray> onlineUpdateHTTPFuzzerFiles(const QString& Folder) {
    QMap<QString, QByteArray> files;
    const QDir root(Folder);
    for (QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        files.insert(root.relativeFilePath(file.fileName()), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

QStringList& onlineUpdateHTTPFuzzerReports() {
    static QStringList reports;
    return reports;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    static int argc = 1;
    static char name[] = "OnlineUpdateHTTPFuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    const quint16 port = onlineUpdateHTTPFuzzerServer().OriginPort();
    MyAppFolder = onlineUpdateHTTPFuzzerFolder().filePath(QStringLiteral("data"));
    QDir().mkpath(MyAppFolder);
    QDir().mkpath(onlineUpdateHTTPFuzzerProgram());
    // The installation's public key: that of the test key UpdateRoadFuzzer signs with, which signed
    // the seeds' sets.
    const QByteArray privateKey = QByteArray::fromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
    QByteArray publicKey(ED25519_KEY_SIZE, Qt::Uninitialized);
    ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(publicKey.data()),
                              reinterpret_cast<const uint8_t*>(privateKey.constData()));
    QFile key(TForeignUpdateManifest::PublicKeyFileName(onlineUpdateHTTPFuzzerProgram(),
                                                        KorvantaInterface().ForeignUpdatePublicKeyFile));
    if (!key.open(QIODevice::WriteOnly) || key.write(publicKey.toHex().toUpper() + "\r\n") <= 0)
        __builtin_trap();
    key.close();
    TOnlineUpdateSettings& settings = OnlineUpdateSettings();
    settings = TOnlineUpdateSettings();
    settings.HttpBaseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    settings.HttpUser = QStringLiteral("praxis");
    settings.HttpPassword = QString::fromLatin1(onlineUpdateHTTPFuzzerPassword);
    // An answer the client waits past is not coming: it waits only so long here.
    TransferSettings().SetConnectTimeoutMs(2000);
    TransferSettings().SetIdleTimeoutMs(150);
    TransferSettings().SetMaxInMemoryBytes(16 * 1024 * 1024);
    ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> Report) {
        onlineUpdateHTTPFuzzerReports() << Report->Text;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every report goes to the harness, which looks for the password in them.
    ProtocolTypes = TProtocolTypes(~0u);
    LoggerProtocolTypes = 0;
    onlineUpdateHTTPFuzzerReports().clear();
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<QByteArray> answers;
    for (qsizetype at = 0; at <= input.size();) {
        qsizetype end = input.indexOf(onlineUpdateHTTPFuzzerSeparator, at);
        if (end < 0)
            end = input.size();
        answers << input.mid(at, end - at);
        at = end + onlineUpdateHTTPFuzzerSeparator.size();
    }
    onlineUpdateHTTPFuzzerServer().SetAnswers(answers);
    const QMap<QString, QByteArray> program = onlineUpdateHTTPFuzzerFiles(onlineUpdateHTTPFuzzerProgram());

    TUpdateOptions options;
    options.SetLastInstalledVersion(INT_MAX);
    TServerUpdateManager manager;
    manager.ProgramFolder = onlineUpdateHTTPFuzzerProgram();
    manager.SetDownloadMode(DownloadModeHTTP);
    manager.SetUseIndy(true);
    (void)manager.DownloadUpate(QStringLiteral("KorvantaClient"), &options, {}, UpdateCryptModeNone);

    for (const TOnlineUpdateHTTPFuzzerRequest& request : onlineUpdateHTTPFuzzerServer().Requests()) {
        if (request.Bytes.contains(onlineUpdateHTTPFuzzerPassword))
            __builtin_trap();
        if (request.Other && request.Bytes.toLower().contains("\nauthorization:"))
            __builtin_trap();
    }
    for (const QString& report : std::as_const(onlineUpdateHTTPFuzzerReports()))
        if (report.contains(QLatin1String(onlineUpdateHTTPFuzzerPassword)))
            __builtin_trap();
    if (onlineUpdateHTTPFuzzerFiles(onlineUpdateHTTPFuzzerProgram()) != program)
        __builtin_trap();
    const QMap<QString, QByteArray> downloads = onlineUpdateHTTPFuzzerFiles(onlineUpdateHTTPFuzzerDownloads());
    for (auto it = downloads.cbegin(); it != downloads.cend(); ++it) {
        if (it.value().contains(onlineUpdateHTTPFuzzerPassword))
            __builtin_trap();
        if (it.key() != QLatin1String("Protocol.txt") && it.key() != QLatin1String("KorvantaClientUpdateInfo.bin"))
            __builtin_trap();
    }
    if (QDir(MyAppFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
        QStringList{QStringLiteral("Downloads")})
        __builtin_trap();
    // Every run adds to the protocol: the next starts without it.
    QDir(onlineUpdateHTTPFuzzerDownloads()).removeRecursively();
    return 0;
}
