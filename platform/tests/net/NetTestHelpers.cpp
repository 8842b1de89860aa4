#include "NetTestHelpers.h"

#include "TestHelpers.h"
#include "net/CurlMulti.h"
#include "net/TransferSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QTcpSocket>

namespace korvanta::test {

void TransferTest::SetUp() {
    StartPlatformNetGlobals();
    ResetTransferSettings();
    ASSERT_TRUE(m_dir.isValid());
}

void TransferTest::TearDown() {
    m_standIns.clear();
    ResetTransferSettings();
}

QString TransferTest::Folder(const QString& name) const {
    const QString path = m_dir.filePath(name);
    QDir().mkpath(path);
    return path;
}

TStandInProcess& TransferTest::startPython(const char* script, const char* folderOption,
                                           const QString& folder, const QStringList& extra) {
    auto& process = *m_standIns.emplace_back(std::make_unique<TStandInProcess>());
    process.StartPython(QLatin1String(script),
                        QStringList{QLatin1String(folderOption), Folder(folder), QStringLiteral("--user"),
                                    QLatin1String(kUser), QStringLiteral("--password"),
                                    QLatin1String(kPassword)} +
                            extra);
    return process;
}

TStandInProcess& TransferTest::StartFtp(const QStringList& extra) {
    return startPython("ftp_standin.py", "--root", QStringLiteral("ftp"), extra);
}

TStandInProcess& TransferTest::StartSmtp(const QStringList& extra) {
    return startPython("smtp_standin.py", "--folder", QStringLiteral("mails"), extra);
}

TStandInProcess& TransferTest::StartHttp(const QStringList& extra) {
    return startPython("http_standin.py", "--root", QStringLiteral("http"), extra);
}

TStandInProcess& TransferTest::StartProxy(const QString& password) {
    auto& process = *m_standIns.emplace_back(std::make_unique<TStandInProcess>());
    QStringList arguments{QStringLiteral("--user"), QLatin1String(kUser)};
    if (!password.isEmpty())
        arguments << QStringLiteral("--password") << password;
    process.StartPython(QStringLiteral("proxy_standin.py"), arguments);
    return process;
}

TStandInProcess& TransferTest::StartPop3(const QStringList& extra) {
    auto& process = *m_standIns.emplace_back(std::make_unique<TStandInProcess>());
    process.StartPop3Server(QStringList{QStringLiteral("--maildrop"), Folder(QStringLiteral("maildrop")),
                                        QStringLiteral("--user"), QLatin1String(kUser),
                                        QStringLiteral("--password"), QLatin1String(kPassword)} +
                            extra);
    return process;
}

QStringList TransferTest::TlsArguments(bool otherName) {
    const TTestCertificates& certificates = TTestCertificates::Get();
    return {QStringLiteral("--cert"),
            otherName ? certificates.OtherNameCertificate : certificates.LocalhostCertificate,
            QStringLiteral("--key"), otherName ? certificates.OtherNameKey : certificates.LocalhostKey};
}

void TransferTest::WriteServed(const QString& relativePath, const QByteArray& bytes) {
    const QString path = m_dir.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    WriteFileBytes(path, bytes);
}

QUrl TransferTest::LocalUrl(const char* scheme, quint16 port, const QString& path) {
    QUrl url;
    url.setScheme(QString::fromLatin1(scheme));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port);
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path);
    return url;
}

TestSession::TestSession(TCurlProtocol protocol, quint16 port, const QString& path) : Session(protocol) {
    const char* scheme = protocol == TCurlProtocol::Ftp    ? "ftp"
                         : protocol == TCurlProtocol::Smtp ? "smtp"
                                                           : "pop3";
    Session.SetUrl(TransferTest::LocalUrl(scheme, port, path));
    Session.SetCredentials(QLatin1String(TransferTest::kUser), QLatin1String(TransferTest::kPassword));
    Buffer.open(QIODevice::WriteOnly);
    Session.SetDownloadDevice(&Buffer);
}

void TestSession::Clear() {
    Buffer.buffer().clear();
    Buffer.seek(0);
}

TSilentServer::TSilentServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            m_sockets.push_back(socket);
    });
}

quint16 ClosedPort() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

QByteArray TestMail(const QByteArray& subject, const QByteArray& body) {
    return "From: Praxis <praxis@example.invalid>\r\nTo: Labor <labor@example.invalid>\r\nSubject: " +
           subject + "\r\n\r\n" + body + "\r\n";
}

} // namespace korvanta::test
