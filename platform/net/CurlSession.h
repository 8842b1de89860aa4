#pragma once

#include "net/MaskSecrets.h"

#include <QElapsedTimer>
#include <QFileDevice>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

// libcurl's own declarations, so that this header does not pull in curl.h.
typedef void CURL;
struct curl_slist;

namespace korvanta {

class TTransferLogFile;

enum class TCurlProtocol { Ftp, Smtp, Pop3, Http };

// TLS on a plain connection (FTP AUTH TLS, SMTP STARTTLS, POP3 STLS); a URL of the TLS scheme
// ("ftps", "smtps", "pop3s") speaks TLS from the first byte instead.
enum class TCurlTls { Off, WhenOffered, Required };

// A SOCKS proxy before a session's connections, as far as the session tells its steps.
enum class TCurlSocks { None, Plain, Login };

// The steps of a new connection through a SOCKS proxy: the login offered (SOCKS 5 with a user),
// its outcome, and the proxy's grant of the connection to the server.
enum class TCurlSocksStep { LoginStart, LoginDone, LoginNotRequired, LoginRefused, Granted };

struct TCurlProgress {
    qint64 DownloadNow = 0;
    qint64 DownloadTotal = 0;
    qint64 UploadNow = 0;
    qint64 UploadTotal = 0;
};

// One connection of an FTP, SMTP, POP3 or HTTP client: a libcurl easy handle that lives as long as the
// client, so libcurl keeps its connection (and the login on it) from one command to the next.
//
//   TCurlSession session(TCurlProtocol::Ftp);
//   session.SetUrl(QUrl("ftp://127.0.0.1:2121/a.txt"));
//   session.SetCredentials("korvanta", password);
//   session.SetDownloadDevice(&file);
//   if (!session.Perform())
//       report(session.ErrorCode(), session.ErrorText());
//
// Commands run in the program's multi handle (CurlMulti) on the main thread and never block it:
// Start returns at once and OnDone reports the end; Perform waits for the end in a nested event
// loop, so timers, sockets and other sessions go on meanwhile. A second command while one runs
// (also from a handler inside the wait) raises ETransferBusy. Freeing the session while its
// command runs aborts it; a Perform waiting for it returns false.
//
// Every event reaches the owner one loop turn after libcurl saw it, in order and never inside
// libcurl, so a handler may start, abort or free: OnResponse for each line the server sends,
// OnCommand for each line sent (masked, "PASS ****"), OnProgress with 64-bit counts, then OnDone.
// The same masked lines go to the trace log.
//
// The session pins what no caller may loosen; they are applied after the caller's own options on
// every command: the protocol's schemes only ("ftp,ftps", "smtp,smtps", "pop3,pop3s", "http,https"), no
// libcurl redirects, peer and host name checked against the system's CA store and
// TransferSettings' trusted certificates, TLS 1.2 at least, FTP data connections to the control
// peer's address, credentials through libcurl's options only (never in a URL), libcurl's trace to
// our masking handler only.
class TCurlSession : public QObject {
    Q_OBJECT
public:
    // Per-command options a client sets on the easy handle (CURLOPT_QUOTE, CURLOPT_MAIL_RCPT,
    // CURLOPT_NOBODY ...). Each command starts from libcurl's defaults plus the session's settings.
    using TSetup = std::function<void(CURL* easy)>;

    explicit TCurlSession(TCurlProtocol protocol, QObject* parent = nullptr);
    ~TCurlSession() override;
    TCurlSession(const TCurlSession&) = delete;
    TCurlSession& operator=(const TCurlSession&) = delete;

    TCurlProtocol Protocol() const { return m_protocol; }

    // Settings kept for the following commands. A URL of another protocol's scheme, or with user
    // information, fails the next command with TransferErrorNotAllowed.
    void SetUrl(const QUrl& url);
    QUrl Url() const { return m_url; }
    void SetCredentials(const QString& userName, const QString& password);
    void SetTls(TCurlTls tls) { m_tls = tls; }
    // 0 takes TransferSettings' time-outs (the default).
    void SetConnectTimeoutMs(int ms) { m_connectTimeoutMs = ms; }
    void SetIdleTimeoutMs(int ms) { m_idleTimeoutMs = ms; }
    // For a server that commits a session's work at the goodbye (POP3 deletes the marked messages
    // at QUIT), set once the session stands: a command that fails in any way (the server's
    // refusal, a write or read of ours that failed, an abort) shuts the connection down before
    // libcurl can say goodbye, and no other connection is opened in its place, so a later command
    // fails instead of starting a new session unseen. Off by default.
    void SetNoGoodbyeAfterFailure(bool on) { m_noGoodbyeAfterFailure = on; }
    // Besides the trace log, the masked lines of this session go to that file (owner-only, see
    // TTransferLogFile); empty: none. A file that cannot be opened is reported and the commands
    // run without it.
    void SetTraceFile(const QString& fileName);
    // Received bytes a second at most for the next commands (0: no limit), kept as the average
    // since the command began: a write that would go beyond it waits, checked every samplingMs.
    void SetReceiveLimit(qint64 bytesPerSecond, int samplingMs) {
        m_receiveLimit = qMax<qint64>(0, bytesPerSecond);
        m_samplingMs = qMax(10, samplingMs);
    }
    // While held, received bytes wait in libcurl instead of reaching the download device;
    // OnDownloadHeld tells once that some are waiting. Releasing lets them through. For an owner
    // that must tell the answer's header before its body reaches the device.
    void HoldDownload(bool hold);
    // The SOCKS proxy that the next commands' connections go through (the caller sets it as
    // libcurl's proxy in its setup), for OnSocksStep; None by default.
    void SetSocks(TCurlSocks socks) { m_socks = socks; }
    // A line of the connection that the session did not see itself (a client's own socket), to
    // the trace log and the trace file; masked already.
    void TraceLine(const QString& maskedText) { trace(maskedText); }

    // Where the next commands put what they receive (null: nothing is kept) and read what they
    // send (null: nothing is sent). Not owned; must outlive the command. A device that is no file
    // is held in memory and bound by TransferSettings().MaxInMemoryBytes().
    void SetDownloadDevice(QIODevice* device) {
        SetDownloadDevice(device, !qobject_cast<QFileDevice*>(device));
    }
    // The same for a device that hands on what it gets: heldInMemory says whether the limit applies.
    void SetDownloadDevice(QIODevice* device, bool heldInMemory) {
        m_download = device;
        m_downloadHeldInMemory = heldInMemory;
    }
    void SetUploadDevice(QIODevice* device) { m_upload = device; }

    // A libcurl string list for the running command's options, freed when the command ends.
    curl_slist* CommandList(const QStringList& items);

    // Starts a command; OnDone reports its end. Raises ETransferBusy while one runs.
    void Start(const TSetup& setup = {});
    // Starts a command and waits for its end; true on success.
    [[nodiscard]] bool Perform(const TSetup& setup = {});
    // Ends the running command now with TransferErrorAborted (reported through OnDone as usual).
    void Abort();
    bool Busy() const { return m_running; }

    // The last command's outcome: a code of TransferErrorCodes.h and its text (masked, with the
    // system's reason, as "SSL certificate problem: unable to get local issuer certificate").
    int ErrorCode() const { return m_errorCode; }
    QString ErrorText() const { return m_errorText; }
    // libcurl's own result of the last command (CURLcode).
    int CurlResult() const { return m_curlResult; }
    // The last reply code of the server (FTP, SMTP, HTTP), and its last line.
    long ResponseCode() const { return m_responseCode; }
    QString LastResponse() const { return m_lastResponse; }
    qint64 BytesReceived() const { return m_bytesReceived; }
    qint64 BytesSent() const { return m_bytesSent; }
    // For reading libcurl's information (curl_easy_getinfo) after a command.
    CURL* Easy() const { return m_easy; }

    std::function<void(const QString& line)> OnResponse;
    std::function<void(const QString& maskedLine)> OnCommand;
    std::function<void(const TCurlProgress& progress)> OnProgress;
    std::function<void(int errorCode)> OnDone;
    // HTTP: a socket is being opened for a new connection; a request's header block has been sent
    // (after its OnCommand lines); each header line received, the empty line that ends each
    // response's header among them.
    std::function<void()> OnConnecting;
    std::function<void()> OnHeaderSent;
    std::function<void(const QString& line)> OnHeaderLine;
    std::function<void()> OnDownloadHeld;
    // Each line of the trace (the protocol lines as they went and came, masked, and a failure's),
    // when set.
    std::function<void(const QString& maskedLine)> OnTrace;
    // The steps of a new connection through the SOCKS proxy of SetSocks.
    std::function<void(TCurlSocksStep step)> OnSocksStep;

private:
    friend class TCurlMulti;
    friend struct TCurlCallbacks;
    struct TEvent {
        enum TKind {
            Response,
            Command,
            Progress,
            Connecting,
            HeaderSent,
            HeaderLine,
            DownloadHeld,
            Trace,
            Socks
        };
        TKind Kind;
        QString Text;
        TCurlProgress Counts;
        TCurlSocksStep Step = TCurlSocksStep::Granted;
    };
    struct TWait;

    // libcurl's callbacks (TCurlCallbacks) hand over to these; none runs the owner's code.
    size_t onWrite(const char* data, size_t size);
    size_t onRead(char* data, size_t size);
    // False aborts the transfer.
    bool onProgress(const TCurlProgress& progress);
    void onTrace(bool sent, const char* data, size_t size);
    void onHeader(const char* data, size_t size);
    // The trace log and the session's trace file.
    void trace(const QString& maskedText);
    int onOpenSocket(int family, int type, int protocol);
    void onConnected();
    // libcurl's remarks on the SOCKS handshake, and its call before a request goes out.
    void onSocksRemark(const char* data, size_t size);
    void onPrerequest();
    void onCloseSocket(int socket);
    // With SetNoGoodbyeAfterFailure: the connection's sockets shut down, so libcurl's goodbye
    // cannot reach the server.
    void dropAfterFailure();

    // Applies the session's settings and pins; false with the error set when the command must not run.
    bool configure(const TSetup& setup);
    void applyPins();
    bool usesTls() const;
    void fail(int errorCode, const QString& text);
    // From the multi handle: the transfer ended with this libcurl result.
    void finished(int curlCode);
    void queue(TEvent event);
    void scheduleDelivery();
    void deliver();
    void endCommand();

    TCurlProtocol m_protocol;
    CURL* m_easy = nullptr;
    void* m_share = nullptr;
    QUrl m_url;
    QString m_userName;
    QString m_password;
    TCurlTls m_tls = TCurlTls::Off;
    int m_connectTimeoutMs = 0;
    int m_idleTimeoutMs = 0;
    QPointer<QIODevice> m_download;
    QPointer<QIODevice> m_upload;
    std::vector<curl_slist*> m_lists;
    QByteArray m_trustedPem;
    TSecretMasker m_masker;
    // Sockets libcurl opened for this session's connections; shut down when the session goes.
    std::set<int> m_sockets;
    bool m_noGoodbyeAfterFailure = false;
    std::unique_ptr<TTransferLogFile> m_traceFile;
    // Sockets opened in the session's life: with the setting on, the first connection is the only one.
    int m_socketsOpened = 0;
    // The SOCKS handshake of the connection being opened: waiting for the TCP connection to the
    // proxy, for the login's outcome, for the grant; its socket.
    enum class TSocksPhase { None, Connecting, LoggingIn, Granting };
    TCurlSocks m_socks = TCurlSocks::None;
    TSocksPhase m_socksPhase = TSocksPhase::None;
    int m_socksSocket = -1;

    // The receive limit and the pause that keeps a command below it.
    qint64 m_receiveLimit = 0;
    int m_samplingMs = 1000;
    QElapsedTimer m_receiveClock;
    QTimer m_pauseTimer;
    bool m_paused = false;
    bool m_holdDownload = false;
    bool m_heldPaused = false;

    // Ends a command in which nothing moved for the idle time-out: libcurl itself does not wake up
    // for a server that stays silent after the connect (a missing greeting or answer).
    QTimer m_idleTimer;
    int m_idleMs = 0;
    int m_connectMs = 0;
    bool m_running = false;
    bool m_inMulti = false;
    bool m_finished = false;
    bool m_deliveryPending = false;
    bool m_delivering = false;
    std::deque<TEvent> m_events;
    std::vector<TWait*> m_waits;
    TWait* m_commandWait = nullptr;

    // The running command's accounting.
    bool m_downloadInMemory = false;
    bool m_downloadHeldInMemory = false;
    qint64 m_maxInMemory = 0;
    QString m_localError;
    bool m_tooLarge = false;
    bool m_hasDownload = false;
    bool m_hasUpload = false;
    qint64 m_downloaded = 0;
    TCurlProgress m_lastProgress;
    // libcurl's error text of the running command (CURL_ERROR_SIZE).
    char m_errorBuffer[256] = {};

    int m_errorCode = 0;
    int m_curlResult = 0;
    QString m_errorText;
    long m_responseCode = 0;
    QString m_lastResponse;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesSent = 0;
};

} // namespace korvanta
