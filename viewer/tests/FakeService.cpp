/*
 * Plays the service's end of the viewer link on loopback. An accepted socket goes through a TLS
 * handshake if asked to, then gets the challenge, and what it sends piles up raw in its connection
 * record. The records outlive their sockets, so a test can still look at earlier connections,
 * while Send and CloseClient act on the newest socket alone. ServiceMessage builds the wrapped
 * messages a test hands to Send.
 */
#include "FakeService.h"

#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "connection/SocketFraming.h"
#include "stream/CryptUtils.h"

#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>

namespace korvanta::test {

TFakeService::TFakeService(const QByteArray& Key, bool Tls, quint16 Port) : FKey(Key), FTls(Tls) {
    listen(QHostAddress::LocalHost, Port);
}

int TFakeService::ReceivedMessages() const {
    if (FConnections.isEmpty())
        return 0;
    // Works on a copy, so the stored bytes stay whole for a later decode. A message is its decimal
    // length, a semicolon and that many bytes: "3;abc2;x" counts as 1, because the second message
    // still lacks a byte.
    QByteArray rest = FConnections.last().Received;
    int count = 0;
    for (;;) {
        const qsizetype separator = rest.indexOf(';');
        if (separator < 0)
            return count;
        const qsizetype length = rest.left(separator).toLongLong();
        if (rest.size() < separator + 1 + length)
            return count;
        rest.remove(0, separator + 1 + length);
        ++count;
    }
}

void TFakeService::Send(const QByteArray& Wrapped) {
    if (FSocket)
        FSocket->write(InsertLengthOfString(QByteArrayView(Wrapped)));
}

void TFakeService::CloseClient() {
    if (FSocket)
        FSocket->disconnectFromHost();
}

void TFakeService::incomingConnection(qintptr Descriptor) {
    auto* socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(Descriptor)) {
        delete socket;
        return;
    }
    FSocket = socket;
    // The lambdas below keep this index and no reference, since a later append can move the list's
    // elements.
    const int index = int(FConnections.size());
    FConnections.append(TConnection());
    connect(socket, &QSslSocket::readyRead, this,
            [this, socket, index] { FConnections[index].Received += socket->readAll(); });
    if (!FTls) {
        start(socket, index);
        return;
    }
    QSslConfiguration configuration = ServiceViewerTlsConfiguration();
    configuration.setPreSharedKeyIdentityHint(TlsPskIdentityHint);
    socket->setSslConfiguration(configuration);
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, this,
            [this](QSslPreSharedKeyAuthenticator* Authenticator) {
                if (Authenticator->identity() == QByteArray(TlsPskIdentity))
                    Authenticator->setPreSharedKey(TlsPreSharedKey(FKey));
            });
    // The challenge waits for the finished handshake, so nothing of the service goes out
    // unencrypted when TLS was asked for.
    connect(socket, &QSslSocket::encrypted, this, [this, socket, index] {
        FConnections[index].Encrypted = true;
        start(socket, index);
    });
    // Only an error before encryption stands counts as a failed handshake.
    connect(socket, &QSslSocket::errorOccurred, this, [this, socket, index] {
        if (!socket->isEncrypted())
            FConnections[index].HandshakeFailed = true;
    });
    socket->startServerEncryption();
}

void TFakeService::start(QSslSocket* Socket, int Index) {
    if (!SendsChallenge)
        return;
    if (!BeforeChallenge.isEmpty())
        Socket->write(InsertLengthOfString(QByteArrayView(BeforeChallenge)));
    // Kept as the same 64 hex digits that go out in Parameter1, so a test can check the viewer's
    // answer against them.
    FConnections[Index].Challenge = RandomBytes(32).toHex().toUpper();
    TSocketMessageSV challenge;
    challenge.SetMessageType(MessageTypeServiceViewerCommand);
    challenge.SetCommand(AnsiString(QLatin1String(AuthChallengeCommand)));
    challenge.SetParameter1(AnsiString::fromBytes(FConnections[Index].Challenge));
    challenge.SetParameter2(AnsiString(QLatin1String(AuthAlgorithm)));
    Socket->write(InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&challenge).bytes())));
}

QByteArray ServiceMessage(const QString& Command, const QString& Parameter1, const QString& Parameter3,
                          const QByteArray& Data, int MessageType) {
    TSocketMessageSV message;
    message.SetMessageType(TMessageType(MessageType));
    message.SetCommand(AnsiString(Command));
    message.SetParameter1(AnsiString(Parameter1));
    message.SetParameter2(AnsiString("12:00:00"));
    message.SetParameter3(AnsiString(Parameter3));
    message.SetData(AnsiString::fromBytes(Data));
    return TSocketMessageSV::WrapMessage(&message).bytes();
}

} // namespace korvanta::test
