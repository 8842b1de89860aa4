#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>

class QSslSocket;

namespace korvanta::test {

// A client service as far as a viewer meets it, on a free loopback port: each connection gets the
// challenge ("AuthChallenge" with 32 random bytes), in TLS with the pre-shared key of Key when
// asked to. It keeps what each connection sent, unparsed, and sends what the test hands it.
class TFakeService : public QTcpServer {
public:
    // Port 0: a free one.
    explicit TFakeService(const QByteArray& Key, bool Tls = false, quint16 Port = 0);

    // One accepted connection: its challenge (hex) and the bytes it sent (decrypted).
    struct TConnection {
        QByteArray Challenge;
        QByteArray Received;
        bool Encrypted = false;
        bool HandshakeFailed = false;
    };
    const QList<TConnection>& Connections() const { return FConnections; }
    // The complete length-prefixed messages the latest connection sent.
    int ReceivedMessages() const;

    // Sent before the challenge on every new connection (a frame without its length prefix).
    QByteArray BeforeChallenge;
    // False: a new connection hears nothing (a service that accepts and then stays silent).
    bool SendsChallenge = true;

    // Frames a wrapped message with its length and sends it on the latest connection.
    void Send(const QByteArray& Wrapped);
    // Closes the latest connection from this side.
    void CloseClient();

protected:
    void incomingConnection(qintptr Descriptor) override;

private:
    void start(QSslSocket* Socket, int Index);

    QByteArray FKey;
    bool FTls;
    QList<TConnection> FConnections;
    QPointer<QSslSocket> FSocket;
};

// A wrapped viewer command (type 46) as the service sends it.
QByteArray ServiceMessage(const QString& Command, const QString& Parameter1 = {},
                          const QString& Parameter3 = {}, const QByteArray& Data = {}, int MessageType = 46);

} // namespace korvanta::test
