/*
 * Passes a number and a text to another process over a local socket and brings back a 64-bit
 * result. Both sides derive the socket path from the same class name. The sender blocks its thread
 * while it connects, writes the whole message and waits for the answer. The receiver runs on
 * events: acceptConnections checks the peer and starts a time limit, readMessage runs on each
 * arrival of data until the message is whole, and a callback supplies the answer, at once or
 * later. Sending the answer ends the connection, which in turn deletes the socket.
 */
#include "os/WMCopyDataManager.h"

#include "os/ShellManager.h"
#include "runtime/ProtocolManager.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <memory>

#include <sys/socket.h>
#include <unistd.h>

namespace korvanta {

namespace {

constexpr qsizetype HeaderSize = 12;
constexpr qsizetype AnswerSize = 8;
// A running client answers at once; a hung one must not hold the second start for long.
constexpr int SendTimeoutMs = 5000;

// The user id comes from the kernel, not from the message; a failed query counts as another user.
bool peerIsSameUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           credentials.uid == geteuid();
}

void reportCopyData(TProtocolType type, const QString& text) {
    ProtocolManager().SendToMainThread(type, QStringLiteral("TWMCopyDataManager... ") + text);
}

} // namespace

QString CopyDataSocketPath(const QString& aWindowClassName) {
    const QString folder = UserRuntimeFolder();
    // A class name is a plain name; anything that reaches outside the folder is none.
    if (folder.isEmpty() || aWindowClassName.isEmpty() || aWindowClassName.contains(QLatin1Char('/')) ||
        aWindowClassName.startsWith(QLatin1Char('.')))
        return QString();
    return folder + QLatin1Char('/') + aWindowClassName;
}

TCopyDataWindow FindCopyDataWindow(const QString& aWindowClassName) {
    const QString path = CopyDataSocketPath(aWindowClassName);
    // A socket file can outlive its process, so a window found here may still refuse the
    // connection; send then gives up quietly.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return {path};
}

QByteArray CopyDataMessage(quint64 dwData, const QString& aMessage) {
    // "Ab" gives 2 * 2 + 2 = 6, so the message has 18 bytes. size() counts UTF-16 units, so a
    // character outside the basic plane counts twice.
    const quint32 cbData = quint32(aMessage.size()) * 2 + 2;
    QByteArray bytes(HeaderSize, Qt::Uninitialized);
    qToLittleEndian<quint64>(dwData, bytes.data());
    qToLittleEndian<quint32>(cbData, bytes.data() + 8);
    bytes.reserve(HeaderSize + cbData);
    for (const QChar c : aMessage) {
        char unit[2];
        qToLittleEndian<quint16>(c.unicode(), unit);
        bytes.append(unit, 2);
    }
    bytes.append(2, '\0');
    return bytes;
}

TWMCopyDataManager::TWMCopyDataManager(const QString& aViewerClassName)
    : m_viewerClassName(aViewerClassName) {}

void TWMCopyDataManager::SetViewerClassName(const QString& Value) {
    if (Value != m_viewerClassName)
        m_viewerClassName = Value;
}

void TWMCopyDataManager::WriteStringToWindowHandle(const TCopyDataWindow& aWindowHandle,
                                                   const QString& aMessage) {
    if (m_active && !aWindowHandle.IsNull())
        send(aWindowHandle, 0, aMessage);
}

void TWMCopyDataManager::WriteString(quint64 TabSheetNr, const QString& Message) {
    if (!m_active || m_viewerClassName.isEmpty())
        return;
    const TCopyDataWindow window = FindCopyDataWindow(m_viewerClassName);
    if (!window.IsNull())
        send(window, TabSheetNr, Message);
}

void TWMCopyDataManager::CheckWriteString(quint64 TabSheetNr, const QString& Message) {
    if (WMCopyDataManager && WMCopyDataManager->Active())
        WMCopyDataManager->WriteString(TabSheetNr, Message);
}

namespace {

// Writes the message and waits for the receiver's answer, both until the deadline (a forever
// deadline waits as long as the connection holds); true when the whole answer is there.
bool writeCopyDataAndAwaitAnswer(QLocalSocket& socket, const QByteArray& message,
                                 const QDeadlineTimer& deadline) {
    socket.write(message);
    // A forever deadline reports -1 as remaining time, which the wait functions take as no limit.
    // A false return, by timeout or a broken connection, ends the loop.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(int(deadline.remainingTime()))) {
    }
    while (socket.bytesAvailable() < AnswerSize && socket.state() == QLocalSocket::ConnectedState &&
           socket.waitForReadyRead(int(deadline.remainingTime()))) {
    }
    // Counted after the loops, because the answer and the closing of the connection can arrive
    // together.
    return socket.bytesAvailable() >= AnswerSize;
}

} // namespace

void TWMCopyDataManager::send(const TCopyDataWindow& window, quint64 dwData, const QString& message) {
    // One budget for all steps: if connecting takes 2000 ms, 3000 ms remain for writing and the
    // answer.
    QDeadlineTimer deadline(SendTimeoutMs);
    QLocalSocket socket;
    socket.connectToServer(window.SocketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return;
    writeCopyDataAndAwaitAnswer(socket, CopyDataMessage(dwData, message), deadline);
    socket.disconnectFromServer();
}

bool TWMCopyDataManager::HandOverAndWait(const QString& aWindowClassName, const QString& aMessage,
                                         int ConnectTimeoutMs, qint64* Answer) {
    const QString path = CopyDataSocketPath(aWindowClassName);
    if (path.isEmpty())
        return false;
    QDeadlineTimer deadline(ConnectTimeoutMs);
    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(int(qMax<qint64>(deadline.remainingTime(), 0))))
            break;
        // Returns the socket to its unconnected state, so that connectToServer can start afresh.
        socket.abort();
        // Checked after the attempt, so even a timeout of 0 makes one try.
        if (deadline.hasExpired())
            return false;
        // A missing socket is refused at once; without the pause the loop would spin until the
        // deadline.
        QThread::msleep(100);
    }
    if (!writeCopyDataAndAwaitAnswer(socket, CopyDataMessage(0, aMessage),
                                     QDeadlineTimer(QDeadlineTimer::Forever)))
        return false;
    const QByteArray answer = socket.read(AnswerSize);
    if (Answer)
        *Answer = qFromLittleEndian<qint64>(answer.constData());
    socket.disconnectFromServer();
    return true;
}

TWMCopyDataReceiver::TWMCopyDataReceiver(QObject* parent) : QObject(parent) {}

TWMCopyDataReceiver::~TWMCopyDataReceiver() {
    Close();
}

bool TWMCopyDataReceiver::Listen(const QString& aWindowClassName) {
    // Ends an earlier reception first, so the probe below cannot find this object's own server.
    Close();
    const QString path = CopyDataSocketPath(aWindowClassName);
    if (path.isEmpty()) {
        reportCopyData(ptError, QStringLiteral("kein Empfang für \"%1\" möglich").arg(aWindowClassName));
        return false;
    }
    {
        QLocalSocket probe;
        probe.connectToServer(path);
        // An accepted connection proves a live receiver. The probe must precede removeServer,
        // which would otherwise delete the socket file of a running process.
        if (probe.waitForConnected(1000)) {
            reportCopyData(
                ptError,
                QStringLiteral("\"%1\" empfängt schon in einem anderen Prozess").arg(aWindowClassName));
            return false;
        }
    }
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    // Takes effect only when set before listen.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        reportCopyData(ptError, path + QStringLiteral(": ") + m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &TWMCopyDataReceiver::acceptConnections);
    return true;
}

void TWMCopyDataReceiver::Close() {
    if (!m_server)
        return;
    m_server->close();
    // Accepted sockets are children of the server and are deleted with it; an answer given later
    // finds its QPointer null.
    delete m_server;
    m_server = nullptr;
}

bool TWMCopyDataReceiver::IsListening() const {
    return m_server && m_server->isListening();
}

QString TWMCopyDataReceiver::SocketPath() const {
    return m_server ? m_server->fullServerName() : QString();
}

void TWMCopyDataReceiver::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket->socketDescriptor())) {
            reportCopyData(ptWarning, QStringLiteral("Übergabe eines anderen Benutzers abgewiesen"));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The buffer has to hold the largest whole message, 12 + 1048576 bytes, since readMessage
        // takes nothing out before all of it is there.
        socket->setReadBufferSize(HeaderSize + MaxMessageBytes);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readMessage(socket); });
        // Only the message must come in time; its answer may take as long as the call takes.
        auto* readTimeout = new QTimer(socket);
        readTimeout->setObjectName(QStringLiteral("korvantaReadTimeout"));
        readTimeout->setSingleShot(true);
        connect(readTimeout, &QTimer::timeout, socket, [socket] { socket->abort(); });
        readTimeout->start(ReadTimeoutMs);
        // Data may have come in before readyRead was connected and would raise no further signal.
        readMessage(socket);
    }
}

void TWMCopyDataReceiver::readMessage(QLocalSocket* socket) {
    // readyRead can fire several times for one message, and again for bytes after it; the property
    // makes sure the callback runs once.
    if (socket->property("korvantaHandled").toBool() || socket->bytesAvailable() < HeaderSize)
        return;
    // peek leaves the header in the buffer, so a later call with more data starts from the same
    // place.
    const QByteArray header = socket->peek(HeaderSize);
    const quint64 dwData = qFromLittleEndian<quint64>(header.constData());
    const quint32 cbData = qFromLittleEndian<quint32>(header.constData() + 8);
    if (cbData > MaxMessageBytes) {
        reportCopyData(ptWarning, QStringLiteral("Übergabe von %1 Bytes abgewiesen").arg(cbData));
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < HeaderSize + cbData)
        return;
    socket->setProperty("korvantaHandled", true);
    delete socket->findChild<QTimer*>(QStringLiteral("korvantaReadTimeout"));
    const QByteArray data = socket->read(HeaderSize + cbData).mid(HeaderSize);
    // An odd cbData loses its last byte: 7 bytes give 3 characters.
    QString text(data.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    // The text ends at its first zero character, as the receiving window read it.
    const qsizetype end = text.indexOf(QChar(0));
    if (end >= 0)
        text.truncate(end);
    QPointer<QLocalSocket> target(socket);
    // std::function may copy the lambda; the shared flag makes all copies count as one answer.
    auto answer = [target, answered = std::make_shared<bool>(false)](qint64 result) {
        if (*answered || !target)
            return;
        *answered = true;
        char bytes[AnswerSize];
        qToLittleEndian<qint64>(result, bytes);
        target->write(bytes, AnswerSize);
        target->disconnectFromServer();
    };
    // With neither callback set the sender gets 0. OnCopyDataLater has to see that its answer is
    // called on every path: the time limit is gone, and HandOverAndWait waits as long as the
    // connection stands.
    if (OnCopyDataLater)
        OnCopyDataLater(dwData, text, answer);
    else
        answer(OnCopyData ? OnCopyData(dwData, text) : 0);
}

} // namespace korvanta
