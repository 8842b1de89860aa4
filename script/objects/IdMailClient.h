#pragma once

#include "net/CurlSession.h"
#include "runtime/Exception.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace korvanta {

// A failure of a mail client's exchange: a server's rejection with its reply text, a connection
// failure as "Socket Error # <code>" CR LF <reason>, a TLS failure with the system's reason.
class EIdMailError : public Exception {
public:
    using Exception::Exception;
};

enum TIdStatus { hsResolving, hsConnecting, hsConnected, hsDisconnecting, hsDisconnected };
enum TIdWorkMode { wmRead, wmWrite };

QString IdStatusName(TIdStatus Status);
QString IdWorkModeName(TIdWorkMode Mode);

// What the POP3 and SMTP clients share: one TCurlSession for the connection, its settings, the
// status and work events, and the errors raised from a session's outcome. Every exchange blocks
// (the session waits in a nested event loop); the events arrive during it.
class TIdMailClient : public QObject {
    Q_OBJECT
public:
    ~TIdMailClient() override;

    QString Host;
    // 0: the protocol's port.
    int Port = 0;
    QString UserName;
    QString Password;
    // Milliseconds; 0 takes the transfer layer's time-outs.
    int ConnectTimeout = 0;
    int ReadTimeout = 0;

    bool Connected() const { return m_connected; }
    // While a command runs, its work events included.
    bool Busy() const { return m_running || (m_session && m_session->Busy()); }
    // The local port of the connection's socket; 0 before connecting.
    int Socket() const { return m_localPort; }
    // The CAPA or EHLO lines of the server, asked once per connection.
    QStringList Capabilities();

    std::function<void(TIdStatus Status, const QString& Text)> OnStatus;
    std::function<void(TIdWorkMode Mode, qint64 Expected)> OnWorkBegin;
    std::function<void(TIdWorkMode Mode, qint64 Count)> OnWork;
    std::function<void(TIdWorkMode Mode)> OnWorkEnd;
    std::function<void()> OnDisconnected;

protected:
    explicit TIdMailClient(TCurlProtocol Protocol);

    // For a server that commits a session's work only at QUIT (POP3's deletion marks): any failure
    // on a standing connection ends the session without a word to the server, so nothing of it is
    // committed, and no command runs on a connection opened unseen in its place. Set by the
    // protocol's constructor.
    bool FailureEndsSession = false;
    // The session ended by a failure of ours (a reply that does not read): as above.
    void abandon();

    TCurlSession& session();
    // The server's URL with the path (already percent-encoded where needed).
    QUrl url(const QString& Scheme, const QString& Path) const;
    // Runs a command on the session, on the URL's Path (the POP3 message number, the SMTP greeting
    // name); raises EIdMailError when it failed. Work, when set, raises
    // the work events with the bytes moved in that direction.
    void perform(const TCurlSession::TSetup& Setup, const QString& Path = {}, QIODevice* Download = nullptr,
                 QIODevice* Upload = nullptr, std::optional<TIdWorkMode> Work = std::nullopt,
                 qint64 Expected = 0);
    // Opens the connection through Setup's command, with the status events.
    void open(const TCurlSession::TSetup& Setup, const QString& Path = {});
    // Says QUIT (a failure of it does not matter) and closes, with the status events. A client
    // freed while connected says nothing: the server commits nothing of the session then.
    void close();
    void requireConnected() const;
    // Settings of the session for the next command, on the URL's Path.
    virtual void prepare(TCurlSession& Session, const QString& Path) = 0;
    virtual QStringList readCapabilities() = 0;
    // A rejection of the server in the last reply, its text without status; empty for none.
    virtual QString rejection(const TCurlSession& Session) const = 0;
    QString failureText(const TCurlSession& Session) const;
    // Whether the last command had to open a new connection (the server closed the old one).
    bool reconnected() const { return m_reconnected; }
    // Forgets the connection without a word to the server, with the disconnect event.
    void lost();
    void status(TIdStatus Status, const QString& Text);

private:
    void dropSession();

    TCurlProtocol m_protocol;
    std::unique_ptr<TCurlSession> m_session;
    bool m_connected = false;
    int m_localPort = 0;
    bool m_reconnected = false;
    bool m_running = false;
    std::optional<QStringList> m_capabilities;
};

// libcurl's command of the given name without a body (CURLOPT_CUSTOMREQUEST, CURLOPT_NOBODY).
TCurlSession::TSetup IdMailCommand(const QString& Command, bool WithBody = false);

} // namespace korvanta
