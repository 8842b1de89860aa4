#pragma once

#include "StandInProcess.h"
#include "TestCertificates.h"
#include "net/CurlSession.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class QTcpSocket;

namespace korvanta::test {

// The transfer tests' fixture: fresh transfer settings, a temporary folder, and stand-ins that
// are stopped with the test.
class TransferTest : public ::testing::Test {
public:
    static QUrl LocalUrl(const char* scheme, quint16 port, const QString& path = QString());

    static constexpr const char* kUser = "korvanta";
    static constexpr const char* kPassword = "Geheim-Wort-7";

protected:
    void SetUp() override;
    void TearDown() override;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // A folder below the temporary one, made on first use.
    QString Folder(const QString& name) const;

    // Stand-ins with the common arguments; the caller checks KORVANTA_REQUIRE_STANDIN.
    TStandInProcess& StartFtp(const QStringList& extra = {});
    TStandInProcess& StartSmtp(const QStringList& extra = {});
    TStandInProcess& StartHttp(const QStringList& extra = {});
    TStandInProcess& StartPop3(const QStringList& extra = {});
    // SOCKS 4, 4A, 5 and an HTTP proxy on one port; with a password a login is asked for (SOCKS 5
    // and the HTTP proxy), the user kUser.
    TStandInProcess& StartProxy(const QString& password = {});
    // The TLS arguments of a stand-in with the localhost certificate (or the other name's).
    static QStringList TlsArguments(bool otherName = false);

    // What the FTP stand-in serves (Folder("ftp")), the POP3 maildrop (Folder("maildrop")), and where
    // the SMTP stand-in writes (Folder("mails")).
    void WriteServed(const QString& relativePath, const QByteArray& bytes);

private:
    TStandInProcess& startPython(const char* script, const char* folderOption, const QString& folder,
                                 const QStringList& extra);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<TStandInProcess>> m_standIns;
};

// A session of the stand-ins' user to 127.0.0.1, receiving into its buffer.
struct TestSession {
    TestSession(TCurlProtocol protocol, quint16 port, const QString& path = QString());
    // Empties the buffer for the next command.
    void Clear();
    TCurlSession Session;
    QBuffer Buffer;
};

// A server on 127.0.0.1 that accepts and then says nothing.
class TSilentServer {
public:
    TSilentServer();
    quint16 Port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
    std::vector<QTcpSocket*> m_sockets;
};

// A port on 127.0.0.1 that nothing listens on.
quint16 ClosedPort();

// A simple mail as SMTP sends it.
QByteArray TestMail(const QByteArray& subject, const QByteArray& body);

} // namespace korvanta::test
