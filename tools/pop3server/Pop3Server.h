#pragma once

#include "StandInTranscript.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

class QSslSocket;

namespace korvanta::pop3server {

class TPop3Server;

// One message of the maildrop: a file, its text with CR LF line ends (the octets LIST counts and
// RETR sends) and its deletion mark.
struct TPop3Message {
    QString FileName;
    QByteArray Text;
    bool Deleted = false;
};

// One client connection through the states of RFC 1939: authorization, transaction, update.
class TPop3Connection : public QObject {
    Q_OBJECT
public:
    TPop3Connection(TPop3Server& server, QSslSocket* socket, int id);
    ~TPop3Connection() override;

    int Id() const { return m_id; }
    void Greet();

private:
    enum class State { Authorization, Transaction, Update };

    void onReadyRead();
    void processLines();
    void handle(const QByteArray& line);
    void handleAuthorization(const QByteArray& command, const QByteArray& argument);
    void handleTransaction(const QByteArray& command, const QByteArray& argument);
    void authPlain(const QByteArray& response);
    bool login(const QByteArray& user, bool passwordOk);
    void capa();
    void stls();
    void quit();
    // The message of a 1-based number that is not marked deleted, else null (and -ERR sent).
    TPop3Message* message(const QByteArray& number);
    void reply(const QByteArray& line);
    // A multi-line reply: the status line, the lines byte-stuffed, the closing ".".
    void replyMultiLine(const QByteArray& status, const QByteArray& text);
    void write(const QByteArray& bytes, const char* kind, const QByteArray& transcriptText);

    TPop3Server& m_server;
    QPointer<QSslSocket> m_socket;
    int m_id;
    State m_state = State::Authorization;
    QByteArray m_timestamp;
    QByteArray m_user;
    QByteArray m_pending;
    bool m_busy = false;
    bool m_awaitingPlainResponse = false;
    bool m_holdsLock = false;
    QList<TPop3Message> m_messages;
};

// The stand-in POP3 server: listens on 127.0.0.1, serves one maildrop (a folder of ".eml" files,
// in the order of their names) to one user by USER/PASS, APOP or AUTH PLAIN, offers STLS (or
// implicit TLS) with a given key pair, deletes marked files at QUIT and logs a transcript. See
// README.md for the options and control commands.
class TPop3Server : public QTcpServer {
    Q_OBJECT
public:
    TPop3Server();

    bool Listen(quint16 port);
    bool SetTranscriptFile(const QString& fileName) { return m_transcript.SetFile(fileName); }
    void Log(int connection, const char* kind, QByteArrayView text) {
        m_transcript.Log(connection, kind, text);
    }
    // Loads the certificate and key; false with a reason when either does not read.
    bool SetTls(const QString& certificateFile, const QString& keyFile, QString* error);
    // Runs one control command; false with a transcript line when it is unknown or malformed.
    bool Control(const QString& line);

    QString Maildrop;
    QByteArray User = "korvanta";
    QByteArray Password;
    bool ImplicitTls = false;
    // The logins offered: USER/PASS, APOP (a timestamp in the greeting), AUTH PLAIN (SASL PLAIN
    // in CAPA). A client picks among what is offered, so a test can force one.
    bool OfferUser = true;
    bool OfferApop = true;
    bool OfferPlain = true;

    // Used by the connections.
    bool TlsAvailable() const { return !m_certificate.isNull(); }
    QSslCertificate Certificate() const { return m_certificate; }
    QSslKey Key() const { return m_key; }
    // The maildrop's lock (RFC 1939: one session at a time).
    bool Lock();
    void Unlock() { m_locked = false; }
    // Reads the maildrop afresh for a session that has just logged in.
    bool LoadMessages(QList<TPop3Message>& messages) const;
    // Faults from the control commands: each takes what its next use consumes.
    int TakeErrors();
    int TakeDrop();
    // True when this use of Command (upper case) is the one "fail" chose.
    bool TakeCommandFault(const QByteArray& Command);
    int DelayMs() const { return m_delayMs; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    standin::TStandInTranscript m_transcript;
    QSslCertificate m_certificate;
    QSslKey m_key;
    int m_nextId = 1;
    bool m_locked = false;
    int m_errors = 0;
    // "fail COMMAND N": the N-th use of the command from then on fails; 0 when none is chosen.
    QByteArray m_failCommand;
    int m_failCountdown = 0;
    // Bytes of the next reply that still go out before the connection is reset; -1: no drop.
    int m_dropAfter = -1;
    int m_delayMs = 0;
};

} // namespace korvanta::pop3server
