#include "net/CurlSession.h"

#include "net/CurlMulti.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferLogFile.h"
#include "net/TransferSettings.h"
#include "runtime/ProtocolManager.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QIODevice>

#include <curl/curl.h>

#include <cstring>

#include <cstddef>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace korvanta {

struct TCurlSession::TWait {
    QEventLoop Loop;
    // Stays "aborted" when the session goes before its command ends.
    int Result = TransferErrorAborted;
};

// libcurl's callbacks with their exact types; each hands over to its session.
struct TCurlCallbacks {
    static size_t write(char* data, size_t size, size_t count, void* session) {
        return static_cast<TCurlSession*>(session)->onWrite(data, size * count);
    }
    static size_t read(char* data, size_t size, size_t count, void* session) {
        return static_cast<TCurlSession*>(session)->onRead(data, size * count);
    }
    static int progress(void* session, curl_off_t downloadTotal, curl_off_t downloadNow,
                        curl_off_t uploadTotal, curl_off_t uploadNow) {
        return static_cast<TCurlSession*>(session)->onProgress(
                   {downloadNow, downloadTotal, uploadNow, uploadTotal})
                   ? 0
                   : 1;
    }
    static int trace(CURL*, curl_infotype type, char* data, size_t size, void* session) {
        // Only the protocol's lines: libcurl's own remarks, payloads and TLS records are dropped.
        if (type == CURLINFO_HEADER_IN || type == CURLINFO_HEADER_OUT)
            static_cast<TCurlSession*>(session)->onTrace(type == CURLINFO_HEADER_OUT, data, size);
        // The remarks that tell that a connection stands (for the idle watch; the first one of a
        // connection through SOCKS is the one to the proxy), and how far its SOCKS handshake went.
        else if (type == CURLINFO_TEXT && size >= 13 && std::memcmp(data, "Connected to ", 13) == 0)
            static_cast<TCurlSession*>(session)->onConnected();
        else if (type == CURLINFO_TEXT && size >= 18 && std::memcmp(data, "SOCKS5 connect to ", 18) == 0)
            static_cast<TCurlSession*>(session)->onSocksRemark(data, size);
        return 0;
    }
    static int prerequest(void* session, char*, char*, int, int) {
        static_cast<TCurlSession*>(session)->onPrerequest();
        return CURL_PREREQFUNC_OK;
    }
    static size_t header(char* data, size_t size, size_t count, void* session) {
        static_cast<TCurlSession*>(session)->onHeader(data, size * count);
        return size * count;
    }
    static curl_socket_t openSocket(void* session, curlsocktype, curl_sockaddr* address) {
        return static_cast<TCurlSession*>(session)->onOpenSocket(address->family, address->socktype,
                                                                 address->protocol);
    }
    static int closeSocket(void* session, curl_socket_t socket) {
        static_cast<TCurlSession*>(session)->onCloseSocket(socket);
        return 0;
    }
};

namespace {

const char* protocolName(TCurlProtocol protocol) {
    switch (protocol) {
    case TCurlProtocol::Ftp:
        return "ftp";
    case TCurlProtocol::Smtp:
        return "smtp";
    case TCurlProtocol::Pop3:
        return "pop3";
    case TCurlProtocol::Http:
        return "http";
    }
    return "";
}

// The schemes a session of the protocol may use, for CURLOPT_PROTOCOLS_STR.
const char* protocolSchemes(TCurlProtocol protocol) {
    switch (protocol) {
    case TCurlProtocol::Ftp:
        return "ftp,ftps";
    case TCurlProtocol::Smtp:
        return "smtp,smtps";
    case TCurlProtocol::Pop3:
        return "pop3,pop3s";
    case TCurlProtocol::Http:
        return "http,https";
    }
    return "";
}

// libcurl's time-outs for responses and stalls count whole seconds.
long seconds(int ms) {
    return long((ms + 999) / 1000);
}

} // namespace

TCurlSession::TCurlSession(TCurlProtocol protocol, QObject* parent) : QObject(parent), m_protocol(protocol) {
    static_assert(sizeof(m_errorBuffer) == CURL_ERROR_SIZE);
    StartPlatformNetGlobals();
    m_easy = curl_easy_init();
    // A share of its own keeps the session's connections (and the logins on them) apart from
    // every other session's.
    m_share = curl_share_init();
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] {
        if (!m_paused || !m_running || m_finished)
            return;
        m_paused = false;
        // Waiting for the limit is no silence of the server.
        if (m_idleTimer.isActive())
            m_idleTimer.start(m_idleMs);
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
    });
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        if (!m_running || m_finished)
            return;
        dropAfterFailure();
        if (m_inMulti) {
            CurlMulti().Remove(this);
            m_inMulti = false;
        }
        fail(TransferErrorTimedOut,
             QStringLiteral("Seit %1 ms kam nichts von \"%2\".")
                 .arg(m_idleTimer.interval())
                 .arg(m_url.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery)));
    });
}

TCurlSession::~TCurlSession() {
    for (TWait* wait : m_waits)
        wait->Loop.quit();
    if (m_inMulti && CurlMultiExists())
        CurlMulti().Remove(this);
    // Closing a connection makes libcurl say goodbye (QUIT) and wait for the answer, which a
    // server that stopped answering would stretch to minutes: the sockets are shut down first, so
    // the goodbye fails at once. Clients that must end a session politely (POP3 commits its
    // deletions at QUIT) send their quit command before they go.
    for (const int socket : m_sockets)
        ::shutdown(socket, SHUT_RDWR);
    curl_easy_cleanup(m_easy);
    curl_share_cleanup(m_share);
    for (curl_slist* list : m_lists)
        curl_slist_free_all(list);
}

void TCurlSession::SetUrl(const QUrl& url) {
    m_url = url;
}

void TCurlSession::SetCredentials(const QString& userName, const QString& password) {
    m_userName = userName;
    m_password = password;
    m_masker.SetPassword(password);
}

void TCurlSession::SetTraceFile(const QString& fileName) {
    if (fileName.isEmpty()) {
        m_traceFile.reset();
        return;
    }
    if (m_traceFile && m_traceFile->FileName() == fileName)
        return;
    auto file = std::make_unique<TTransferLogFile>();
    QString error;
    if (!file->Open(fileName, &error)) {
        m_traceFile.reset();
        Report(ptError, error);
        return;
    }
    m_traceFile = std::move(file);
}

void TCurlSession::HoldDownload(bool hold) {
    m_holdDownload = hold;
    if (hold || !m_heldPaused)
        return;
    m_heldPaused = false;
    if (m_running && !m_finished)
        curl_easy_pause(m_easy, CURLPAUSE_CONT);
}

void TCurlSession::trace(const QString& maskedText) {
    TraceTransfer(maskedText);
    if (m_traceFile)
        m_traceFile->Write(maskedText);
    if (OnTrace)
        queue({TEvent::Trace, maskedText, {}});
}

curl_slist* TCurlSession::CommandList(const QStringList& items) {
    curl_slist* list = nullptr;
    for (const QString& item : items)
        list = curl_slist_append(list, item.toUtf8().constData());
    m_lists.push_back(list);
    return list;
}

void TCurlSession::Start(const TSetup& setup) {
    if (m_running)
        throw ETransferBusy();
    m_running = true;
    m_finished = false;
    m_errorCode = TransferErrorNone;
    m_curlResult = 0;
    m_errorText.clear();
    m_responseCode = 0;
    m_lastResponse.clear();
    m_bytesReceived = 0;
    m_bytesSent = 0;
    m_downloaded = 0;
    m_receiveClock.invalidate();
    m_paused = false;
    m_heldPaused = false;
    m_pauseTimer.stop();
    m_localError.clear();
    m_tooLarge = false;
    m_lastProgress = {};
    m_socksPhase = TSocksPhase::None;
    if (!configure(setup))
        return;
    if (!CurlMulti().Add(this)) {
        fail(TransferErrorOther, QStringLiteral("Die Übertragung kann nicht gestartet werden."));
        return;
    }
    m_inMulti = true;
    m_idleTimer.start();
}

bool TCurlSession::Perform(const TSetup& setup) {
    QPointer<TCurlSession> self(this);
    Start(setup);
    TWait wait;
    m_waits.push_back(&wait);
    m_commandWait = &wait;
    wait.Loop.exec();
    if (self) {
        std::erase(m_waits, &wait);
        if (m_commandWait == &wait)
            m_commandWait = nullptr;
    }
    return wait.Result == TransferErrorNone;
}

void TCurlSession::Abort() {
    if (!m_running || m_finished)
        return;
    dropAfterFailure();
    if (m_inMulti) {
        CurlMulti().Remove(this);
        m_inMulti = false;
    }
    fail(TransferErrorAborted, QStringLiteral("Die Übertragung wurde abgebrochen."));
}

bool TCurlSession::usesTls() const {
    return m_tls != TCurlTls::Off || m_url.scheme().endsWith(QLatin1Char('s'), Qt::CaseInsensitive);
}

bool TCurlSession::configure(const TSetup& setup) {
    const QString scheme = m_url.scheme().toLower();
    if (!m_url.isValid() || m_url.host().isEmpty() ||
        !QString::fromLatin1(protocolSchemes(m_protocol)).split(QLatin1Char(',')).contains(scheme)) {
        fail(TransferErrorNotAllowed, QStringLiteral("Die Adresse \"%1\" ist keine %2-Adresse.")
                                          .arg(m_url.toString(QUrl::RemoveUserInfo),
                                               QString::fromLatin1(protocolName(m_protocol)).toUpper()));
        return false;
    }
    if (!m_url.userInfo().isEmpty()) {
        fail(TransferErrorNotAllowed, QStringLiteral("Anmeldedaten gehören nicht in die Adresse \"%1\".")
                                          .arg(m_url.toString(QUrl::RemoveUserInfo)));
        return false;
    }
    m_trustedPem.clear();
    if (usesTls()) {
        QList<QSslCertificate> certificates;
        QString error;
        if (!TransferSettings().TrustedCertificates(&certificates, &m_trustedPem, &error)) {
            fail(TransferErrorTls, error);
            return false;
        }
    }
    m_hasDownload = !m_download.isNull();
    m_hasUpload = !m_upload.isNull();
    m_downloadInMemory = m_hasDownload && m_downloadHeldInMemory;
    m_maxInMemory = TransferSettings().MaxInMemoryBytes();

    if (m_protocol == TCurlProtocol::Http) {
        // libcurl 7.88 keeps a pointer to the last header of the previous answer past its reset,
        // and a first header line that begins with a blank (a folded line) is appended to that
        // freed header: every HTTP request gets a handle of its own. The connections stay in the
        // session's share.
        curl_easy_cleanup(m_easy);
        m_easy = curl_easy_init();
    } else {
        curl_easy_reset(m_easy);
    }
    m_errorBuffer[0] = 0;
    const int connectMs = m_connectTimeoutMs > 0 ? m_connectTimeoutMs : TransferSettings().ConnectTimeoutMs();
    const int idleMs = m_idleTimeoutMs > 0 ? m_idleTimeoutMs : TransferSettings().IdleTimeoutMs();
    curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    // A transfer fails when less than a byte a second moved for the idle time; a server that
    // does not answer a command fails it after the same time.
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(m_easy, CURLOPT_LOW_SPEED_TIME, seconds(idleMs));
    curl_easy_setopt(m_easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds(idleMs));
    curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    m_idleMs = idleMs;
    m_connectMs = connectMs;
    m_idleTimer.setInterval(idleMs);
    if (m_hasUpload) {
        curl_easy_setopt(m_easy, CURLOPT_UPLOAD, 1L);
        if (!m_upload->isSequential())
            curl_easy_setopt(m_easy, CURLOPT_INFILESIZE_LARGE,
                             curl_off_t(m_upload->size() - m_upload->pos()));
    }
    if (m_downloadInMemory)
        curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_maxInMemory));
    curl_easy_setopt(m_easy, CURLOPT_USE_SSL,
                     m_tls == TCurlTls::Required      ? long(CURLUSESSL_ALL)
                     : m_tls == TCurlTls::WhenOffered ? long(CURLUSESSL_TRY)
                                                      : long(CURLUSESSL_NONE));
    if (setup) {
        try {
            setup(m_easy);
        } catch (const std::exception& e) {
            fail(TransferErrorOther, ExceptionMessage(e));
            return false;
        }
    }
    applyPins();
    return true;
}

void TCurlSession::applyPins() {
    curl_easy_setopt(m_easy, CURLOPT_PRIVATE, this);
    curl_easy_setopt(m_easy, CURLOPT_SHARE, m_share);
    curl_easy_setopt(m_easy, CURLOPT_URL, m_url.toString(QUrl::FullyEncoded).toUtf8().constData());
    const QByteArray userName = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    curl_easy_setopt(m_easy, CURLOPT_USERNAME, m_userName.isEmpty() ? nullptr : userName.constData());
    curl_easy_setopt(m_easy, CURLOPT_PASSWORD, m_userName.isEmpty() ? nullptr : password.constData());
    curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, protocolSchemes(m_protocol));
    curl_easy_setopt(m_easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_easy, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(m_easy, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(m_easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(m_easy, CURLOPT_PROXY_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(m_easy, CURLOPT_SSL_OPTIONS, 0L);
    if (!m_trustedPem.isEmpty()) {
        // Added to the system's CA store (libcurl copies the blob).
        curl_blob blob{const_cast<char*>(m_trustedPem.constData()), size_t(m_trustedPem.size()),
                       CURL_BLOB_COPY};
        curl_easy_setopt(m_easy, CURLOPT_CAINFO_BLOB, &blob);
    }
    if (m_protocol == TCurlProtocol::Ftp)
        curl_easy_setopt(m_easy, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    if (m_protocol == TCurlProtocol::Http) {
        // The answers' header lines one by one, without those of a proxy's tunnel.
        curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &TCurlCallbacks::header);
        curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(m_easy, CURLOPT_PREREQFUNCTION, &TCurlCallbacks::prerequest);
        curl_easy_setopt(m_easy, CURLOPT_PREREQDATA, this);
    }
    // libcurl's trace goes to our handler only, which keeps the protocol lines, masked.
    curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, &TCurlCallbacks::trace);
    curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &TCurlCallbacks::write);
    curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, &TCurlCallbacks::read);
    curl_easy_setopt(m_easy, CURLOPT_READDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFOFUNCTION, &TCurlCallbacks::progress);
    curl_easy_setopt(m_easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETFUNCTION, &TCurlCallbacks::openSocket);
    curl_easy_setopt(m_easy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_CLOSESOCKETFUNCTION, &TCurlCallbacks::closeSocket);
    curl_easy_setopt(m_easy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
}

void TCurlSession::fail(int errorCode, const QString& text) {
    m_errorCode = errorCode;
    m_errorText = m_masker.Mask(text);
    trace(QString::fromLatin1(protocolName(m_protocol)).toUpper() + QStringLiteral(" ! ") +
          QString::number(errorCode) + QLatin1Char(' ') + m_errorText);
    endCommand();
}

void TCurlSession::finished(int curlCode) {
    if (m_inMulti) {
        CurlMulti().Remove(this);
        m_inMulti = false;
    }
    long osErrno = 0;
    long responseCode = 0;
    curl_off_t received = 0;
    curl_off_t sent = 0;
    curl_easy_getinfo(m_easy, CURLINFO_OS_ERRNO, &osErrno);
    curl_easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &responseCode);
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(m_easy, CURLINFO_SIZE_UPLOAD_T, &sent);
    m_curlResult = curlCode;
    m_responseCode = responseCode;
    // A login the SOCKS server refused (or that it wanted and did not get) ends the handshake.
    if (curlCode != CURLE_OK && m_socksPhase == TSocksPhase::LoggingIn) {
        long proxyError = 0;
        curl_easy_getinfo(m_easy, CURLINFO_PROXY_ERROR, &proxyError);
        if (proxyError == CURLPX_USER_REJECTED || proxyError == CURLPX_NO_AUTH ||
            proxyError == CURLPX_SEND_AUTH || proxyError == CURLPX_RECV_AUTH ||
            proxyError == CURLPX_LONG_USER || proxyError == CURLPX_LONG_PASSWD)
            queue({TEvent::Socks, QString(), {}, TCurlSocksStep::LoginRefused});
    }
    m_socksPhase = TSocksPhase::None;
    m_bytesReceived = received;
    m_bytesSent = sent;
    if (curlCode == CURLE_OK) {
        endCommand();
        return;
    }
    int code = TransferErrorFromCurl(curlCode, osErrno);
    QString text = QString::fromUtf8(m_errorBuffer);
    if (m_tooLarge || code == TransferErrorTooLarge) {
        code = TransferErrorTooLarge;
        text =
            QStringLiteral("Die Daten sind größer als die %1 Bytes, die im Speicher gehalten werden dürfen.")
                .arg(m_maxInMemory);
    } else if (!m_localError.isEmpty()) {
        code = TransferErrorLocalData;
        text = m_localError;
    } else if (text.isEmpty()) {
        text = QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    }
    fail(code, text);
}

void TCurlSession::endCommand() {
    m_idleTimer.stop();
    m_pauseTimer.stop();
    m_paused = false;
    for (curl_slist* list : m_lists)
        curl_slist_free_all(list);
    m_lists.clear();
    m_finished = true;
    scheduleDelivery();
}

size_t TCurlSession::onWrite(const char* data, size_t size) {
    if (!m_hasDownload)
        return size;
    if (!m_download) {
        m_localError = QStringLiteral("Das Ziel der Übertragung gibt es nicht mehr.");
        dropAfterFailure();
        return 0;
    }
    if (m_holdDownload) {
        if (!m_heldPaused) {
            m_heldPaused = true;
            queue({TEvent::DownloadHeld, QString(), {}});
        }
        return CURL_WRITEFUNC_PAUSE;
    }
    if (m_receiveLimit > 0) {
        if (!m_receiveClock.isValid())
            m_receiveClock.start();
        // What keeps the average since the command began at the limit; libcurl hands the same
        // bytes again once it is told to go on.
        const qint64 allowed = m_receiveLimit * m_receiveClock.elapsed() / 1000 - m_downloaded;
        if (qint64(size) > allowed && m_downloaded > 0) {
            m_paused = true;
            m_pauseTimer.start(m_samplingMs);
            return CURL_WRITEFUNC_PAUSE;
        }
    }
    if (m_downloadInMemory && m_downloaded + qint64(size) > m_maxInMemory) {
        m_tooLarge = true;
        dropAfterFailure();
        return 0;
    }
    if (m_download->write(data, qint64(size)) != qint64(size)) {
        m_localError = m_download->errorString();
        dropAfterFailure();
        return 0;
    }
    m_downloaded += qint64(size);
    return size;
}

size_t TCurlSession::onRead(char* data, size_t size) {
    if (!m_hasUpload)
        return 0;
    if (!m_upload) {
        m_localError = QStringLiteral("Die Quelle der Übertragung gibt es nicht mehr.");
        dropAfterFailure();
        return CURL_READFUNC_ABORT;
    }
    const qint64 read = m_upload->read(data, qint64(size));
    if (read < 0) {
        m_localError = m_upload->errorString();
        dropAfterFailure();
        return CURL_READFUNC_ABORT;
    }
    return size_t(read);
}

bool TCurlSession::onProgress(const TCurlProgress& progress) {
    // A size announced beyond the limit fails before the first byte is kept.
    if (m_downloadInMemory && progress.DownloadTotal > m_maxInMemory) {
        m_tooLarge = true;
        dropAfterFailure();
        return false;
    }
    if (progress.DownloadNow != m_lastProgress.DownloadNow ||
        progress.DownloadTotal != m_lastProgress.DownloadTotal ||
        progress.UploadNow != m_lastProgress.UploadNow ||
        progress.UploadTotal != m_lastProgress.UploadTotal) {
        m_lastProgress = progress;
        queue({TEvent::Progress, QString(), progress});
    }
    return true;
}

void TCurlSession::onTrace(bool sent, const char* data, size_t size) {
    const QString prefix = QString::fromLatin1(protocolName(m_protocol)).toUpper() +
                           (sent ? QStringLiteral(" > ") : QStringLiteral(" < "));
    const QList<QByteArray> lines = QByteArray(data, qsizetype(size)).split('\n');
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // The refusal is seen here, before libcurl acts on it: its goodbye must find the line dead.
        if (!sent && m_protocol == TCurlProtocol::Pop3 && line.startsWith("-ERR"))
            dropAfterFailure();
        const QString text = QString::fromUtf8(line);
        const QString masked = sent ? m_masker.Sent(text) : m_masker.Received(text);
        if (!sent)
            m_lastResponse = masked;
        // HTTP's received lines come through the header callback, with the ends of the headers.
        if (sent || m_protocol != TCurlProtocol::Http)
            queue({sent ? TEvent::Command : TEvent::Response, masked, {}});
        // After the line's own event: the trace tells what went out, once it went.
        trace(prefix + masked);
    }
    if (sent && m_protocol == TCurlProtocol::Http)
        queue({TEvent::HeaderSent, QString(), {}});
}

void TCurlSession::onHeader(const char* data, size_t size) {
    QByteArray line(data, qsizetype(size));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    queue({TEvent::HeaderLine, m_masker.Mask(QString::fromUtf8(line)), {}});
}

int TCurlSession::onOpenSocket(int family, int type, int protocol) {
    // A second connection would be a new session on the server, without the first one's work.
    if (m_noGoodbyeAfterFailure && m_socketsOpened > 0) {
        m_localError = QStringLiteral("Die Verbindung zum Server besteht nicht mehr.");
        return int(CURL_SOCKET_BAD);
    }
    const int socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (socket >= 0) {
        m_sockets.insert(socket);
        ++m_socketsOpened;
        if (m_protocol == TCurlProtocol::Http)
            queue({TEvent::Connecting, QString(), {}});
        // A new connection through SOCKS: its first step is the one to the proxy.
        if (m_socks != TCurlSocks::None) {
            m_socksPhase = TSocksPhase::Connecting;
            m_socksSocket = socket;
        }
    }
    // A connection being set up has the connect time-out.
    if (m_idleTimer.isActive())
        m_idleTimer.start(qMax(m_connectMs, m_idleMs));
    return socket >= 0 ? socket : int(CURL_SOCKET_BAD);
}

void TCurlSession::onConnected() {
    if (m_idleTimer.isActive())
        m_idleTimer.start(m_idleMs);
    if (m_socksPhase != TSocksPhase::Connecting)
        return;
    if (m_socks == TCurlSocks::Login) {
        m_socksPhase = TSocksPhase::LoggingIn;
        queue({TEvent::Socks, QString(), {}, TCurlSocksStep::LoginStart});
    } else {
        m_socksPhase = TSocksPhase::Granting;
    }
}

void TCurlSession::onSocksRemark(const char*, size_t) {
    if (m_socksPhase != TSocksPhase::LoggingIn)
        return;
    // libcurl says this once the login is through, just before it asks the proxy for the
    // connection, and says nothing of the login itself: what the proxy sent so far does. Its
    // choice of method is 2 bytes, the login's answer 2 more (RFC 1928, 1929); a proxy that chose
    // "no login" sent the first 2 only.
    tcp_info info{};
    socklen_t length = sizeof info;
    const bool known =
        ::getsockopt(m_socksSocket, IPPROTO_TCP, TCP_INFO, &info, &length) == 0 &&
        length >= socklen_t(offsetof(tcp_info, tcpi_bytes_received) + sizeof info.tcpi_bytes_received);
    const bool loggedIn = !known || info.tcpi_bytes_received > 2;
    queue({TEvent::Socks,
           QString(),
           {},
           loggedIn ? TCurlSocksStep::LoginDone : TCurlSocksStep::LoginNotRequired});
    m_socksPhase = TSocksPhase::Granting;
}

void TCurlSession::onPrerequest() {
    // A reused connection went through no SOCKS handshake now.
    if (m_socksPhase == TSocksPhase::LoggingIn)
        queue({TEvent::Socks, QString(), {}, TCurlSocksStep::LoginDone});
    if (m_socksPhase == TSocksPhase::LoggingIn || m_socksPhase == TSocksPhase::Granting)
        queue({TEvent::Socks, QString(), {}, TCurlSocksStep::Granted});
    m_socksPhase = TSocksPhase::None;
}

void TCurlSession::dropAfterFailure() {
    if (!m_noGoodbyeAfterFailure)
        return;
    for (const int socket : m_sockets)
        ::shutdown(socket, SHUT_RDWR);
}

void TCurlSession::onCloseSocket(int socket) {
    m_sockets.erase(socket);
    ::close(socket);
}

void TCurlSession::queue(TEvent event) {
    if (m_idleTimer.isActive())
        m_idleTimer.start(m_idleMs);
    // Progress that the owner has not seen yet is replaced by the newer one.
    if (event.Kind == TEvent::Progress && !m_events.empty() && m_events.back().Kind == TEvent::Progress)
        m_events.back() = std::move(event);
    else
        m_events.push_back(std::move(event));
    scheduleDelivery();
}

void TCurlSession::scheduleDelivery() {
    if (m_deliveryPending)
        return;
    m_deliveryPending = true;
    QMetaObject::invokeMethod(this, &TCurlSession::deliver, Qt::QueuedConnection);
}

void TCurlSession::deliver() {
    m_deliveryPending = false;
    // A handler that waits runs the loop, and so perhaps this again: the outer delivery goes on
    // with whatever was queued meanwhile, keeping the order.
    if (m_delivering)
        return;
    m_delivering = true;
    const QPointer<TCurlSession> self(this);
    auto call = [](const char* event, const auto& handler, const auto&... arguments) {
        if (!handler)
            return;
        // A copy runs: a handler that frees the session frees the member it was called through.
        const auto running = handler;
        try {
            running(arguments...);
        } catch (const std::exception& e) {
            // The handler may have freed the session: only the stateless masking here.
            Report(
                ptException,
                MaskSecrets(
                    QStringLiteral("TCurlSession.%1... %2").arg(QLatin1String(event), ExceptionMessage(e))));
        }
    };
    while (!m_events.empty()) {
        const TEvent event = std::move(m_events.front());
        m_events.pop_front();
        switch (event.Kind) {
        case TEvent::Response:
            call("OnResponse", OnResponse, event.Text);
            break;
        case TEvent::Command:
            call("OnCommand", OnCommand, event.Text);
            break;
        case TEvent::Progress:
            call("OnProgress", OnProgress, event.Counts);
            break;
        case TEvent::Connecting:
            call("OnConnecting", OnConnecting);
            break;
        case TEvent::HeaderSent:
            call("OnHeaderSent", OnHeaderSent);
            break;
        case TEvent::HeaderLine:
            call("OnHeaderLine", OnHeaderLine, event.Text);
            break;
        case TEvent::DownloadHeld:
            call("OnDownloadHeld", OnDownloadHeld);
            break;
        case TEvent::Trace:
            call("OnTrace", OnTrace, event.Text);
            break;
        case TEvent::Socks:
            call("OnSocksStep", OnSocksStep, event.Step);
            break;
        }
        if (!self)
            return;
    }
    m_delivering = false;
    if (!m_finished || !m_running)
        return;
    m_running = false;
    m_finished = false;
    if (m_commandWait) {
        m_commandWait->Result = m_errorCode;
        m_commandWait->Loop.quit();
        m_commandWait = nullptr;
    }
    const int code = m_errorCode;
    call("OnDone", OnDone, code);
}

} // namespace korvanta
