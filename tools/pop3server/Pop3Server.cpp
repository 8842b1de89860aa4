/*
 * Serves a folder of .eml files as a POP3 maildrop on the loopback address and, on request,
 * disturbs the dialogue with errors, delays and connection resets. Received bytes are cut into
 * lines, each line passes the armed faults on its way to the handler for the session's state, and
 * the answer leaves through one write routine, where a reset can strike. The server object holds
 * the settings, the fault counters and the single maildrop lock that its connections share. A
 * login takes the lock before it reads the messages, and files are removed from disk only at QUIT.
 */
#include "Pop3Server.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

namespace korvanta::pop3server {

namespace {

// RFC 2449 allows 255 octets per command line; a client that sends far more without a line end
// is not speaking POP3.
constexpr qsizetype kMaxLineLength = 1024;

// Message sizes are reported in octets as sent, so stored text is brought to CR LF once, on
// loading. "a\nb" (3 bytes) becomes "a\r\nb\r\n" (6); an existing CR LF is not doubled and an
// empty text stays empty. The closing line end lets replyMultiLine put its final dot on a line of
// its own.
QByteArray withCrLf(const QByteArray& bytes) {
    QByteArray text;
    text.reserve(bytes.size() + bytes.size() / 40);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            text.append('\r');
        text.append(c);
    }
    if (!text.isEmpty() && !text.endsWith("\r\n"))
        text.append("\r\n");
    return text;
}

// Leaves 0 in value when text is not a number, so callers have to look at the result.
bool parseNumber(const QByteArray& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}

} // namespace

TPop3Connection::TPop3Connection(TPop3Server& server, QSslSocket* socket, int id)
    : QObject(&server), m_server(server), m_socket(socket), m_id(id) {
    // The socket becomes a child of the connection, so deleting the connection frees both.
    socket->setParent(this);
    connect(socket, &QSslSocket::readyRead, this, &TPop3Connection::onReadyRead);
    // Deletion waits for the event loop: write can abort the socket in the middle of a command,
    // and the running handler must still find its object when it returns.
    connect(socket, &QSslSocket::disconnected, this, [this] {
        m_server.Log(m_id, "CLOSE", "");
        deleteLater();
    });
    connect(socket, &QSslSocket::encrypted, this,
            [this] { m_server.Log(m_id, "TLS", "connection secured"); });
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            m_server.Log(m_id, "TLS-ERROR", standin::Escape(error.errorString().toUtf8()));
    });
    // A client hanging up is an ordinary end and is already logged as CLOSE.
    connect(socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::RemoteHostClosedError)
            m_server.Log(m_id, "ERROR", standin::Escape(m_socket->errorString().toUtf8()));
    });
    // The APOP challenge: process id, milliseconds and connection id keep it different from one
    // connection to the next. It is hashed with its angle brackets, so the greeting and the check
    // must use the same bytes.
    m_timestamp = '<' + QByteArray::number(QCoreApplication::applicationPid()) + '.' +
                  QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '.' + QByteArray::number(id) +
                  "@standin.invalid>";
}

// Covers sessions that end without QUIT. Only the holder may unlock, or a refused second session
// would free the lock of the first.
TPop3Connection::~TPop3Connection() {
    if (m_holdsLock)
        m_server.Unlock();
}

// A timestamp in the greeting is how a POP3 client learns that APOP is offered, so it is left out
// otherwise.
void TPop3Connection::Greet() {
    reply("+OK Korvanta POP3 stand-in ready" + (m_server.OfferApop ? ' ' + m_timestamp : QByteArray()));
}

void TPop3Connection::onReadyRead() {
    m_pending += m_socket->readAll();
    processLines();
}

// Handles the complete lines in m_pending, in order and one at a time; a partial line stays there
// until more bytes arrive. While a delayed answer is outstanding m_busy stops the loop, so
// pipelined commands cannot overtake it.
void TPop3Connection::processLines() {
    while (m_socket && !m_busy) {
        const qsizetype end = m_pending.indexOf('\n');
        if (end < 0) {
            // 1024 bytes without a line end still wait for more; 1025 end the connection.
            if (m_pending.size() > kMaxLineLength) {
                reply("-ERR line too long");
                m_socket->disconnectFromHost();
            }
            return;
        }
        QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        m_server.Log(m_id, "RECV", standin::Escape(line));
        // Read anew for each line, so a changed delay applies from the next line on.
        const int delay = m_server.DelayMs();
        if (delay <= 0) {
            handle(line);
            continue;
        }
        m_busy = true;
        // The timer is bound to this connection and does not fire once it is gone. The busy mark
        // is cleared before the lines that piled up meanwhile are taken up again.
        QTimer::singleShot(delay, this, [this, line] {
            m_busy = false;
            handle(line);
            processLines();
        });
    }
}

void TPop3Connection::handle(const QByteArray& line) {
    if (!m_socket)
        return;
    // Comes before all parsing, so each received line uses up one armed error, whatever it
    // contains.
    if (m_server.TakeErrors() > 0) {
        reply("-ERR stand-in fault");
        return;
    }
    // The line after the "+ " prompt is a bare response, not a command; it must be caught before
    // it is split at a blank or counted by TakeCommandFault.
    if (m_awaitingPlainResponse) {
        m_awaitingPlainResponse = false;
        authPlain(line);
        return;
    }
    const qsizetype blank = line.indexOf(' ');
    // Commands match in any case; the argument keeps its own, as names and passwords need.
    const QByteArray command = (blank < 0 ? line : line.left(blank)).toUpper();
    const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
    if (m_server.TakeCommandFault(command)) {
        reply("-ERR stand-in fault");
        return;
    }
    // CAPA and QUIT are valid in both states; the other commands depend on whether the login is
    // done.
    if (command == "CAPA")
        capa();
    else if (command == "QUIT")
        quit();
    else if (m_state == State::Authorization)
        handleAuthorization(command, argument);
    else
        handleTransaction(command, argument);
}

void TPop3Connection::handleAuthorization(const QByteArray& command, const QByteArray& argument) {
    if ((command == "USER" || command == "PASS") && !m_server.OfferUser) {
        reply("-ERR USER and PASS are not offered");
    } else if (command == "USER") {
        // Any name is accepted here; a wrong one shows only in the answer to PASS.
        m_user = argument;
        reply("+OK send PASS");
    } else if (command == "PASS") {
        if (m_user.isEmpty())
            reply("-ERR USER first");
        else
            login(m_user, m_user == m_server.User && argument == m_server.Password);
    } else if (command == "APOP" && !m_server.OfferApop) {
        reply("-ERR APOP is not offered");
    } else if (command == "APOP") {
        const QList<QByteArray> parts = argument.split(' ');
        // APOP proves the password without sending it: the client returns the MD5 of timestamp and
        // password in hex. toHex writes lower case, hence the toLower on the client's digest.
        const QByteArray expected =
            QCryptographicHash::hash(m_timestamp + m_server.Password, QCryptographicHash::Md5).toHex();
        // value(0) yields an empty name for a missing argument, where an index would be out of
        // range.
        login(parts.value(0),
              parts.size() == 2 && parts[0] == m_server.User && parts[1].toLower() == expected);
    } else if (command == "AUTH") {
        const qsizetype blank = argument.indexOf(' ');
        const QByteArray mechanism = (blank < 0 ? argument : argument.left(blank)).toUpper();
        if (mechanism != "PLAIN" || !m_server.OfferPlain) {
            reply("-ERR unsupported mechanism");
        } else if (blank >= 0) {
            // The response may come along with the command, which saves the round trip of the
            // prompt below.
            authPlain(argument.mid(blank + 1));
        } else {
            m_awaitingPlainResponse = true;
            reply("+ ");
        }
    } else if (command == "STLS") {
        stls();
    } else {
        reply("-ERR unknown command in the authorization state");
    }
}

void TPop3Connection::authPlain(const QByteArray& response) {
    // A lone asterisk is how a SASL client cancels the exchange.
    if (response == "*") {
        reply("-ERR authentication cancelled");
        return;
    }
    // authorization identity NUL authentication identity NUL password (RFC 4616)
    const QList<QByteArray> parts = QByteArray::fromBase64(response).split('\0');
    if (parts.size() != 3) {
        reply("-ERR [AUTH] malformed PLAIN response");
        return;
    }
    // The authorization identity may be empty or repeat the login name; acting for another user is
    // refused. "\0anna\0pw" splits into "", "anna" and "pw".
    const bool ok = (parts[0].isEmpty() || parts[0] == parts[1]) && parts[1] == m_server.User &&
                    parts[2] == m_server.Password;
    login(parts[1], ok);
}

// The common end of the three login methods, which have already judged the password. It moves the
// session to the transaction state only when the lock is held and the messages are loaded; each
// failure leaves it in the authorization state, where the client may try again.
bool TPop3Connection::login(const QByteArray& user, bool passwordOk) {
    if (!passwordOk) {
        // Forgets the name, so another PASS needs a new USER first.
        m_user.clear();
        reply("-ERR [AUTH] invalid user name or password");
        return false;
    }
    if (!m_server.Lock()) {
        reply("-ERR [IN-USE] maildrop is locked by another session");
        return false;
    }
    // Set at once, so that the destructor releases the lock if the session breaks off from here
    // on.
    m_holdsLock = true;
    if (!m_server.LoadMessages(m_messages)) {
        reply("-ERR [SYS/TEMP] maildrop cannot be read");
        m_server.Unlock();
        m_holdsLock = false;
        return false;
    }
    m_user = user;
    m_state = State::Transaction;
    qsizetype octets = 0;
    for (const TPop3Message& m : m_messages)
        octets += m.Text.size();
    reply("+OK maildrop has " + QByteArray::number(m_messages.size()) + " messages (" +
          QByteArray::number(octets) + " octets)");
    return true;
}

void TPop3Connection::capa() {
    QByteArray lines = "TOP\r\nUIDL\r\nRESP-CODES\r\nAUTH-RESP-CODE\r\n";
    if (m_server.OfferUser)
        lines += "USER\r\n";
    if (m_server.OfferPlain)
        lines += "SASL PLAIN\r\n";
    // STLS is listed only while it can still be used: before encryption and before the login.
    if (m_server.TlsAvailable() && !m_socket->isEncrypted() && m_state == State::Authorization)
        lines += "STLS\r\n";
    lines += "IMPLEMENTATION Korvanta-POP3-Stand-In\r\n";
    replyMultiLine("+OK capability list follows", lines);
}

void TPop3Connection::stls() {
    if (!m_server.TlsAvailable() || m_socket->isEncrypted()) {
        reply("-ERR STLS not available");
        return;
    }
    // This answer has to go out in plain text; the handshake starts right behind it. No second
    // greeting follows, as Greet is tied to the encrypted signal only for implicit TLS.
    reply("+OK begin TLS negotiation");
    m_socket->setLocalCertificate(m_server.Certificate());
    m_socket->setPrivateKey(m_server.Key());
    m_socket->startServerEncryption();
}

void TPop3Connection::handleTransaction(const QByteArray& command, const QByteArray& argument) {
    if (command == "STAT") {
        int count = 0;
        qsizetype octets = 0;
        for (const TPop3Message& m : m_messages) {
            if (!m.Deleted) {
                ++count;
                octets += m.Text.size();
            }
        }
        reply("+OK " + QByteArray::number(count) + ' ' + QByteArray::number(octets));
    } else if (command == "LIST" || command == "UIDL") {
        // Both listings share their code and differ in the value. The unique id is the file name
        // without its last suffix, "0001.eml" giving "0001", so it stays the same across sessions
        // as long as the file keeps its name.
        const bool uidl = command == "UIDL";
        auto value = [uidl](const TPop3Message& m) {
            return uidl ? QFileInfo(m.FileName).completeBaseName().toUtf8()
                        : QByteArray::number(m.Text.size());
        };
        if (!argument.isEmpty()) {
            // When there is no such message, message() has already sent the error, so nothing more
            // may be written here. RETR, TOP and DELE rely on the same.
            if (TPop3Message* m = message(argument))
                reply("+OK " + argument + ' ' + value(*m));
            return;
        }
        QByteArray lines;
        for (qsizetype i = 0; i < m_messages.size(); ++i) {
            // Deleted messages leave gaps: with the second of three deleted, the listing shows 1
            // and 3.
            if (!m_messages[i].Deleted)
                lines += QByteArray::number(i + 1) + ' ' + value(m_messages[i]) + "\r\n";
        }
        replyMultiLine("+OK listing follows", lines);
    } else if (command == "RETR") {
        if (TPop3Message* m = message(argument))
            replyMultiLine("+OK " + QByteArray::number(m->Text.size()) + " octets", m->Text);
    } else if (command == "TOP") {
        const QList<QByteArray> parts = argument.split(' ');
        int lines = 0;
        if (parts.size() != 2 || !parseNumber(parts[1], &lines) || lines < 0) {
            reply("-ERR TOP takes a message number and a line count");
            return;
        }
        if (TPop3Message* m = message(parts[0])) {
            // The header always goes out whole, with its blank line; the count applies to body
            // lines. "TOP 1 0" therefore ends right behind the blank line, and a count beyond the
            // body gives the whole message.
            const qsizetype headerEnd = m->Text.indexOf("\r\n\r\n");
            qsizetype end = headerEnd < 0 ? m->Text.size() : headerEnd + 4;
            for (int i = 0; i < lines && end < m->Text.size(); ++i) {
                const qsizetype next = m->Text.indexOf("\r\n", end);
                end = next < 0 ? m->Text.size() : next + 2;
            }
            replyMultiLine("+OK top of message follows", m->Text.left(end));
        }
    } else if (command == "DELE") {
        if (TPop3Message* m = message(argument)) {
            // Only a mark, which RSET can take back; the file stays until QUIT.
            m->Deleted = true;
            reply("+OK message " + argument + " deleted");
        }
    } else if (command == "RSET") {
        for (TPop3Message& m : m_messages)
            m.Deleted = false;
        reply("+OK maildrop has " + QByteArray::number(m_messages.size()) + " messages");
    } else if (command == "NOOP") {
        reply("+OK");
    } else {
        reply("-ERR unknown command in the transaction state");
    }
}

// Finds a message by its number from 1 to the count, which is its place in the list plus one. For
// a bad, unknown or deleted number it sends the error itself and returns null, so callers must not
// answer again.
TPop3Message* TPop3Connection::message(const QByteArray& number) {
    int n = 0;
    if (!parseNumber(number, &n) || n < 1 || n > m_messages.size() || m_messages[n - 1].Deleted) {
        reply("-ERR no such message");
        return nullptr;
    }
    return &m_messages[n - 1];
}

void TPop3Connection::quit() {
    // Before a login there is nothing to delete and no lock to release.
    if (m_state != State::Transaction) {
        reply("+OK bye");
        m_socket->disconnectFromHost();
        return;
    }
    m_state = State::Update;
    int left = 0;
    bool failed = false;
    // Marked files are removed here and nowhere else, so a session that breaks off earlier keeps
    // its mail. One failed removal does not stop the others, but turns the answer into an error.
    for (const TPop3Message& m : m_messages) {
        if (!m.Deleted) {
            ++left;
        } else if (QFile::remove(m.FileName)) {
            m_server.Log(m_id, "DELETE", standin::Escape(m.FileName.toUtf8()));
        } else {
            failed = true;
        }
    }
    reply(failed ? QByteArray("-ERR [SYS/PERM] some deleted messages not removed")
                 : "+OK bye (" + QByteArray::number(left) + " messages left)");
    m_server.Unlock();
    // Cleared together with the unlock: otherwise the destructor would unlock again and could free
    // the lock of a session that logged in meanwhile.
    m_holdsLock = false;
    m_socket->disconnectFromHost();
}

void TPop3Connection::reply(const QByteArray& line) {
    write(line + "\r\n", "SEND", standin::Escape(line));
}

// The text must be empty or end in CR LF, so that the final dot stands alone on its line.
void TPop3Connection::replyMultiLine(const QByteArray& status, const QByteArray& text) {
    QByteArray bytes = status + "\r\n";
    bytes.reserve(bytes.size() + text.size() + text.size() / 64 + 8);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf("\r\n", start);
        end = end < 0 ? text.size() : end + 2;
        // A leading dot is doubled so that the client does not take the line for the end of the
        // reply: ".x" is sent as "..x".
        if (text[start] == '.')
            bytes.append('.');
        bytes.append(text.constData() + start, end - start);
        start = end;
    }
    bytes.append(".\r\n");
    // The transcript gets the size in place of the content. The 2 is the status line's CR LF; an
    // empty text leaves 3 bytes, the dot and its line end.
    write(bytes, "SEND",
          standin::Escape(status) + " [" + QByteArray::number(bytes.size() - status.size() - 2) +
              " bytes follow]");
}

// Every reply leaves through here, the greeting included, so an armed drop strikes whichever comes
// next.
void TPop3Connection::write(const QByteArray& bytes, const char* kind, const QByteArray& transcriptText) {
    if (!m_socket)
        return;
    const int drop = m_server.TakeDrop();
    if (drop < 0) {
        m_server.Log(m_id, kind, transcriptText);
        m_socket->write(bytes);
        return;
    }
    // The connection is reset after the first bytes of this reply, as by a failing network.
    m_socket->write(bytes.left(drop));
    // The shortened reply must leave Qt's buffer before the abort, which throws away what is still
    // unsent.
    m_socket->flush();
    m_socket->waitForBytesWritten(1000);
    m_server.Log(m_id, "DROP",
                 "reset after " + QByteArray::number(qMin<qsizetype>(drop, bytes.size())) + " bytes");
    // Lingering on with a time of zero makes the close send a reset instead of the ordinary end of
    // a TCP connection.
    const linger reset{1, 0};
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    m_socket->abort();
}

TPop3Server::TPop3Server() = default;

// Listens on the loopback address only, so other machines cannot connect; port 0 lets the system
// choose one.
bool TPop3Server::Listen(quint16 port) {
    return listen(QHostAddress::LocalHost, port);
}

bool TPop3Server::SetTls(const QString& certificateFile, const QString& keyFile, QString* error) {
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(certificateFile, QSsl::Pem);
    if (certificates.isEmpty()) {
        *error = QStringLiteral("no certificate in ") + certificateFile;
        return false;
    }
    QFile file(keyFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = keyFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray pem = file.readAll();
    // The PEM text is tried as each kind of key, as a QSslKey read with the wrong algorithm is
    // null. Certificate and key are stored together on success, so a failed call leaves the
    // earlier pair in place.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Ec, QSsl::Rsa}) {
        QSslKey key(pem, algorithm, QSsl::Pem);
        if (!key.isNull()) {
            m_certificate = certificates.first();
            m_key = key;
            return true;
        }
    }
    *error = QStringLiteral("no EC or RSA key in ") + keyFile;
    return false;
}

// One lock for the whole server, not counted: a second caller is refused until Unlock, even with
// the same user name.
bool TPop3Server::Lock() {
    if (m_locked)
        return false;
    m_locked = true;
    return true;
}

// Reads the folder as it stands at login; files that arrive later are not seen by this session.
// Sorting by name fixes the message numbers. After a failure the list may be partly filled and
// must not be used.
bool TPop3Server::LoadMessages(QList<TPop3Message>& messages) const {
    messages.clear();
    const QDir folder(Maildrop);
    if (!folder.exists())
        return false;
    for (const QFileInfo& info : folder.entryInfoList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return false;
        messages.append({info.filePath(), withCrLf(file.readAll()), false});
    }
    return true;
}

// Returns the count before it is lowered: with 2 armed, the calls give 2, 1 and then 0.
int TPop3Server::TakeErrors() {
    return m_errors > 0 ? m_errors-- : 0;
}

int TPop3Server::TakeDrop() {
    const int drop = m_dropAfter;
    // One-shot: -1 means no drop is armed, while 0 is a drop that sends nothing at all.
    m_dropAfter = -1;
    return drop;
}

bool TPop3Server::TakeCommandFault(const QByteArray& Command) {
    if (m_failCountdown <= 0 || Command != m_failCommand)
        return false;
    // True only for the chosen occurrence. With "fail RETR 3" the count goes 2, 1, 0: two RETR
    // pass, the third fails and later ones pass again. Other commands do not count.
    return --m_failCountdown == 0;
}

// Arms a fault from one line of text and returns false for a line it cannot use, without changing
// a setting. Connection id 0 marks these entries in the log.
bool TPop3Server::Control(const QString& line) {
    Log(0, "CONTROL", standin::Escape(line.toUtf8()));
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString command = words.value(0);
    if (command == QLatin1String("fail")) {
        bool ok = false;
        // value(2) gives an empty text when words are missing, so a short line fails the number
        // test.
        const int number = words.value(2).toInt(&ok);
        if (words.size() != 3 || !ok || number < 1) {
            Log(0, "ERROR", "malformed control command");
            return false;
        }
        m_failCommand = words[1].toUpper().toLatin1();
        m_failCountdown = number;
        return true;
    }
    bool ok = true;
    // A missing number becomes -1, which each command reads in its own way: "drop" resets before
    // the first byte, "delay" switches the delay off, "err" arms one error.
    const int number = words.size() > 1 ? words[1].toInt(&ok) : -1;
    if (!ok || words.size() > 2 || number < -1) {
        Log(0, "ERROR", "malformed control command");
        return false;
    }
    if (command == QLatin1String("drop"))
        m_dropAfter = qMax(number, 0);
    else if (command == QLatin1String("delay"))
        m_delayMs = qMax(number, 0);
    else if (command == QLatin1String("err"))
        m_errors = number < 0 ? 1 : number;
    else {
        Log(0, "ERROR", "unknown control command");
        return false;
    }
    return true;
}

void TPop3Server::incomingConnection(qintptr descriptor) {
    auto* socket = new QSslSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        // No connection owns the socket yet, so it has to be freed here.
        delete socket;
        return;
    }
    const int id = m_nextId++;
    Log(id, "CONNECT",
        socket->peerAddress().toString().toLatin1() + ':' + QByteArray::number(socket->peerPort()));
    auto* connection = new TPop3Connection(*this, socket, id);
    if (!ImplicitTls) {
        connection->Greet();
        return;
    }
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // With implicit TLS the greeting waits for the handshake. SetTls must have supplied
    // certificate and key before such a client connects.
    connect(socket, &QSslSocket::encrypted, connection, &TPop3Connection::Greet);
    socket->startServerEncryption();
}

} // namespace korvanta::pop3server
