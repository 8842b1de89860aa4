/*
 * Runs mail commands over one libcurl session kept between calls, so that successive commands can
 * share a connection. A successful open marks the client connected, perform runs a transfer and
 * turns its failure into EIdMailError, and close sends QUIT and drops the session. Event
 * procedures run in the middle of these methods and may free the client, so a QPointer taken
 * beforehand is tested before members are used again.
 */
#include "objects/IdMailClient.h"

#include "net/TransferErrorCodes.h"

#include <QBuffer>
#include <QPointer>

#include <algorithm>

#include <curl/curl.h>

namespace korvanta {

namespace {

// These codes mean a broken connection: failureText words them as "Socket Error #", and perform
// drops a connected session on them. Other failures keep it unless FailureEndsSession is set.
bool idMailClientSocketError(int Code) {
    switch (Code) {
    case TransferErrorAborted:
    case TransferErrorReset:
    case TransferErrorTimedOut:
    case TransferErrorRefused:
    case TransferErrorHostNotFound:
        return true;
    default:
        return false;
    }
}

} // namespace

QString IdStatusName(TIdStatus Status) {
    // Indexed by the enum's value, so the order must match TIdStatus.
    static const char* const names[] = {"hsResolving", "hsConnecting", "hsConnected", "hsDisconnecting",
                                        "hsDisconnected"};
    return QString::fromLatin1(names[Status]);
}

QString IdWorkModeName(TIdWorkMode Mode) {
    return Mode == wmRead ? QStringLiteral("wmRead") : QStringLiteral("wmWrite");
}

TCurlSession::TSetup IdMailCommand(const QString& Command, bool WithBody) {
    const QByteArray command = Command.toLatin1();
    return [command, WithBody](CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, command.constData());
        if (!WithBody)
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    };
}

TIdMailClient::TIdMailClient(TCurlProtocol Protocol) : m_protocol(Protocol) {}

TIdMailClient::~TIdMailClient() = default;

TCurlSession& TIdMailClient::session() {
    if (!m_session)
        m_session = std::make_unique<TCurlSession>(m_protocol);
    return *m_session;
}

QUrl TIdMailClient::url(const QString& Scheme, const QString& Path) const {
    QUrl result;
    result.setScheme(Scheme);
    result.setHost(Host);
    if (Port > 0)
        result.setPort(Port);
    result.setPath(QLatin1Char('/') + Path);
    return result;
}

void TIdMailClient::perform(const TCurlSession::TSetup& Setup, const QString& Path, QIODevice* Download,
                            QIODevice* Upload, std::optional<TIdWorkMode> Work, qint64 Expected) {
    TCurlSession& s = session();
    prepare(s, Path);
    // Still false during open, where m_connected is not yet set: a failed first command raises
    // without calling lost or OnDisconnected.
    const bool endsSession = FailureEndsSession && m_connected;
    s.SetNoGoodbyeAfterFailure(endsSession);
    s.SetDownloadDevice(Download);
    s.SetUploadDevice(Upload);
    QPointer<TIdMailClient> alive(this);
    if (m_running)
        throw ETransferBusy();
    // Set after the busy check, since the guard of a refused nested call would otherwise clear the
    // flag of the running command.
    m_running = true;
    // Cleared however the command ends, unless an event procedure freed the client.
    struct TRunning {
        QPointer<TIdMailClient> Client;
        ~TRunning() {
            if (Client)
                Client->m_running = false;
        }
    } runningGuard{alive};
    // The highest count given to OnWork so far. The progress closure refers to this local, so it
    // must be removed once Perform returns.
    qint64 reported = 0;
    if (Work) {
        if (OnWorkBegin)
            OnWorkBegin(*Work, Expected);
        if (!alive)
            return;
        s.OnProgress = [this, Work, &reported](const TCurlProgress& progress) {
            const qint64 now = *Work == wmRead ? progress.DownloadNow : progress.UploadNow;
            if (now > reported && OnWork) {
                reported = now;
                OnWork(*Work, now);
            }
        };
    } else {
        s.OnProgress = nullptr;
    }
    const bool ok = s.Perform(Setup);
    // The session belongs to the client, so s is gone too and must not be read.
    if (!alive)
        throw EIdMailError(QStringLiteral("Die Verbindung wurde während des Befehls freigegeben."));
    s.OnProgress = nullptr;
    long connects = 0;
    curl_easy_getinfo(s.Easy(), CURLINFO_NUM_CONNECTS, &connects);
    // Counts the connections this transfer opened: 0 means the old one was reused, 1 that a new
    // one was made.
    m_reconnected = connects > 0;
    curl_off_t localPort = 0;
    if (curl_easy_getinfo(s.Easy(), CURLINFO_LOCAL_PORT, &localPort) == CURLE_OK && localPort > 0)
        m_localPort = int(localPort);
    if (Work) {
        // libcurl does not count a POP3 body that came with the status line; the device does.
        const qint64 moved =
            *Work == wmRead ? (Download ? std::max(Download->pos(), s.BytesReceived()) : s.BytesReceived())
                            : s.BytesSent();
        // Delivers what progress did not report: with 4096 reported and 5000 moved, OnWork gets
        // 5000; with 5000 reported it is not called again.
        if (ok && moved > reported && OnWork)
            OnWork(*Work, moved);
        if (alive && OnWorkEnd)
            OnWorkEnd(*Work);
        if (!alive)
            return;
    }
    if (ok)
        return;
    // Read before lost, which destroys the session s refers to.
    const QString text = failureText(s);
    if ((endsSession || idMailClientSocketError(s.ErrorCode())) && m_connected)
        lost();
    throw EIdMailError(text);
}

void TIdMailClient::abandon() {
    if (m_connected)
        lost();
}

void TIdMailClient::lost() {
    // State is cleared before the event, so its procedure finds a disconnected client; no member
    // is touched afterwards.
    m_connected = false;
    dropSession();
    if (OnDisconnected)
        OnDisconnected();
}

QString TIdMailClient::failureText(const TCurlSession& Session) const {
    const int code = Session.ErrorCode();
    if (idMailClientSocketError(code))
        return QStringLiteral("Socket Error # %1\r\n%2").arg(code).arg(Session.ErrorText());
    const QString reply = rejection(Session);
    return reply.isEmpty() ? Session.ErrorText() : reply;
}

void TIdMailClient::status(TIdStatus Status, const QString& Text) {
    if (OnStatus)
        OnStatus(Status, Text);
}

void TIdMailClient::open(const TCurlSession::TSetup& Setup, const QString& Path) {
    if (m_connected)
        throw EIdMailError(QStringLiteral("Already connected."));
    QPointer<TIdMailClient> alive(this);
    // Also forgets the capabilities cached for an earlier connection.
    dropSession();
    status(hsResolving, QStringLiteral("Resolving hostname %1.").arg(Host));
    if (alive)
        status(hsConnecting, QStringLiteral("Connecting to %1.").arg(Host));
    if (!alive)
        return;
    perform(Setup, Path);
    if (!alive)
        return;
    m_connected = true;
    status(hsConnected, QStringLiteral("Connected."));
}

void TIdMailClient::close() {
    QPointer<TIdMailClient> alive(this);
    // Kept because the flag is cleared before OnDisconnected. Closing an unconnected client
    // reports both statuses but sends no QUIT and skips that event.
    const bool wasConnected = m_connected;
    status(hsDisconnecting, QStringLiteral("Disconnecting."));
    if (!alive)
        return;
    if (m_connected && m_session) {
        // The server commits what the session did (POP3 deletions) at QUIT.
        prepare(*m_session, QString());
        // QUIT must not use the devices of the previous command. Its result is ignored, so the
        // session is dropped even when the server fails to answer.
        m_session->SetDownloadDevice(nullptr);
        m_session->SetUploadDevice(nullptr);
        (void)m_session->Perform(IdMailCommand(QStringLiteral("QUIT")));
        if (!alive)
            return;
    }
    m_connected = false;
    dropSession();
    status(hsDisconnected, QStringLiteral("Disconnected."));
    if (alive && wasConnected && OnDisconnected)
        OnDisconnected();
}

void TIdMailClient::requireConnected() const {
    if (!m_connected)
        throw EIdMailError(QStringLiteral("Not Connected"));
}

QStringList TIdMailClient::Capabilities() {
    if (!m_connected)
        return {};
    // Asked once per session; dropSession discards the answer.
    if (!m_capabilities)
        m_capabilities = readCapabilities();
    return *m_capabilities;
}

void TIdMailClient::dropSession() {
    m_session.reset();
    m_capabilities.reset();
    m_localPort = 0;
}

} // namespace korvanta
