/*
 * Carries out HTTP requests on a TCurlSession and turns the session's callbacks into states and
 * events for the owner. A request enters through run, is queued by begin and goes out through
 * sendHop, once for the first address and again for each relocation that is followed. The session
 * then reports sent lines, header lines and progress; tellHeader evaluates the answer's header
 * before its body is released to the sink, and onDone either starts the next hop or ends the
 * request in finish. The hop flags, m_busy and m_serial are shared by these steps and decide
 * whether a late callback still counts. Handlers may abort or free the client, so code that goes
 * on after an event first checks what is left.
 */
#include "net/HttpClient.h"

#include "net/CurlSession.h"
#include "net/MaskSecrets.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileDevice>
#include <QLocale>
#include <QTimer>

#include <curl/curl.h>

#include <utility>

namespace korvanta {

namespace {

// The wait of a blocking request. It lives on the stack of run, and m_waitLoop points to it as a
// void pointer only while that request is awaited.
struct HttpClientWait {
    QEventLoop Loop;
};

// The statuses that name another address to ask; 300 and 304 are not among them, so such an answer
// ends the request as it is.
bool httpClientRelocation(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool httpClientScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Decides whether credentials may go along to a hop. QUrl gives -1 for a port that is not written
// out, so an address with ":80" and one without a port count as two servers.
bool httpClientSameServer(const QUrl& a, const QUrl& b) {
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port() == b.port();
}

// "Name: value" of a header line; the name empty for a line without a colon.
std::pair<QString, QString> httpClientField(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // Position 0 is refused as well, since a line that starts with a colon has no name.
    if (colon <= 0)
        return {};
    // Only the first colon splits, so a value may hold colons itself: "Location: a:b" gives
    // "Location" and "a:b".
    return {line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
}

// Builds the proxy address for libcurl. User and password are percent-encoded because "@" and ":"
// separate the parts: the user "a@b" becomes "a%40b". Without a user the login part is left out,
// password included.
QByteArray httpClientProxyUrl(const char* scheme, const QString& host, quint16 port, const QString& user = {},
                              const QString& password = {}) {
    QByteArray url = QByteArray(scheme) + "://";
    if (!user.isEmpty())
        url += QUrl::toPercentEncoding(user) + ':' + QUrl::toPercentEncoding(password) + '@';
    // An IPv6 address goes in brackets.
    url += host.contains(QLatin1Char(':')) ? '[' + host.toUtf8() + ']' : host.toUtf8();
    return url + ':' + QByteArray::number(port);
}

} // namespace

// Where libcurl writes a hop's body: the receive stream, except the body of a relocation that is
// followed, which is no document. Runs inside libcurl; touches nothing but the stream.
class THttpCli::TBodySink : public QIODevice {
public:
    // Unbuffered, so each write reaches writeData at once and its failure is seen by the write
    // that caused it.
    explicit TBodySink(THttpCli& owner) : m_owner(owner) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Claims the full size for bytes it drops, because a smaller number would read as a failed
    // write and end the transfer.
    qint64 writeData(const char* data, qint64 size) override {
        // The session holds the body until the header is told, so this is known by now.
        if (m_owner.m_request == httpHead || m_owner.m_relocating)
            return size;
        QIODevice* stream = m_owner.RcvdStream.data();
        if (!stream)
            return size;
        // A short write counts as a failure too; otherwise the document would have a gap that
        // nobody hears of.
        if (stream->write(data, size) != size) {
            setErrorString(QStringLiteral("Das Dokument konnte nicht geschrieben werden: %1")
                               .arg(stream->errorString()));
            return -1;
        }
        return size;
    }

private:
    THttpCli& m_owner;
};

// The sink belongs to the client and not to the session, so it stays when newSession replaces the
// session.
THttpCli::THttpCli(QObject* parent) : QObject(parent), m_sink(std::make_unique<TBodySink>(*this)) {
    newSession();
}

// Wakes a run that still waits. The loop itself is on that run's stack, and run finds its QPointer
// empty afterwards and touches no member any more.
THttpCli::~THttpCli() {
    if (m_waitLoop)
        static_cast<HttpClientWait*>(m_waitLoop)->Loop.quit();
    // A handler may free the client while the session delivers the event that called it; the
    // session checks that it still lives after each one.
    m_session.reset();
}

// Replaces the session, which drops the old one with its connection and whatever it was still
// running. The callbacks have to be set anew each time; they may capture this because the client
// owns the session.
void THttpCli::newSession() {
    m_session = std::make_unique<TCurlSession>(TCurlProtocol::Http);
    TCurlSession& session = *m_session;
    session.OnConnecting = [this] { onConnecting(); };
    session.OnSocksStep = [this](TCurlSocksStep step) { onSocksStep(int(step)); };
    session.OnCommand = [this](const QString& line) { onCommand(line); };
    session.OnHeaderSent = [this] { onHeaderSent(); };
    session.OnHeaderLine = [this](const QString& line) { onHeaderLine(line); };
    session.OnProgress = [this](const TCurlProgress& progress) {
        onProgress(progress.DownloadNow, progress.UploadNow, progress.UploadTotal);
    };
    session.OnDone = [this](int errorCode) { onDone(errorCode); };
    // The first body bytes of an answer wait until its header was told: that answer is the one
    // the request ends with (libcurl reads no body of a challenge it answers itself).
    session.OnDownloadHeld = [this] {
        // The order matters: tellHeader returns false when the client was freed, and then m_busy
        // must not be read. It is read again after a true result because a handler may have
        // aborted the request.
        if (m_busy && tellHeader() && m_busy)
            m_session->HoldDownload(false);
    };
}

// Answers from the address of the current or last hop, so after a relocation it names the new
// document; before the first request it falls back to the URL field.
QString THttpCli::DocName() const {
    return (m_url.isValid() ? m_url : QUrl(URL)).fileName();
}

QString THttpCli::HostName() const {
    return (m_url.isValid() ? m_url : QUrl(URL)).host();
}

QString THttpCli::Protocol() const {
    return (m_url.isValid() ? m_url : QUrl(URL)).scheme();
}

void THttpCli::Get() {
    run(httpGet, true);
}

void THttpCli::Post() {
    run(httpPost, true);
}

void THttpCli::Put() {
    run(httpPut, true);
}

void THttpCli::Head() {
    run(httpHead, true);
}

void THttpCli::Close() {
    run(httpClose, true);
}

void THttpCli::GetASync() {
    run(httpGet, false);
}

void THttpCli::PostASync() {
    run(httpPost, false);
}

void THttpCli::PutASync() {
    run(httpPut, false);
}

void THttpCli::HeadASync() {
    run(httpHead, false);
}

void THttpCli::CloseAsync() {
    run(httpClose, false);
}

// Both forms go through here. The blocking one spins a local event loop until finish quits it, so
// timers and other events of the thread go on being handled and can call back into the client.
void THttpCli::run(THttpRequest request, bool wait) {
    if (m_busy)
        throw ETransferBusy();
    QPointer<THttpCli> self(this);
    HttpClientWait waiting;
    if (wait)
        m_waitLoop = &waiting;
    begin(request);
    if (!wait)
        return;
    // begin only queues the work, so the request is normally still busy here and its end arrives
    // inside this loop.
    if (self && m_busy)
        waiting.Loop.exec();
    // A handler freed the client: its owner is gone, nobody is left to tell.
    if (!self)
        return;
    // Clears only its own wait; another run started from a handler may have put its loop there.
    if (m_waitLoop == &waiting)
        m_waitLoop = nullptr;
    // Transport failures and refusals carry their own code, with the status if an answer had
    // already arrived.
    if (m_errorCode != TransferErrorNone)
        throw EHttpException(m_errorMessage, m_errorCode, m_statusCode);
    // An answer of 400 or above is a completed transfer, so the error code stays
    // TransferErrorNone: a 404 throws the reason phrase with status 404. Only the blocking form
    // throws; the asynchronous one reports success and leaves the status to be read.
    if (request != httpClose && m_statusCode >= 400)
        throw EHttpException(m_reasonPhrase, TransferErrorNone, m_statusCode);
}

// Clears the results of the previous request and queues the start. m_connected is kept, since the
// connection may be used again. The serial is taken now: if request 7 is aborted and request 8
// begun before the loop turns, the queued call of 7 sees 8 and returns.
void THttpCli::begin(THttpRequest request) {
    m_busy = true;
    m_request = request;
    m_errorCode = TransferErrorNone;
    m_errorMessage.clear();
    m_statusCode = 0;
    m_reasonPhrase.clear();
    m_lastResponse.clear();
    m_contentType.clear();
    m_transferEncoding.clear();
    m_contentEncoding.clear();
    m_acceptRanges.clear();
    m_authorizationRequest.clear();
    m_rcvdHeader.clear();
    m_contentLength = -1;
    m_rcvdCount = 0;
    m_sentCount = 0;
    m_locationChangeCurCount = 0;
    m_closeAfter = false;
    // Every end, a refusal too, comes one loop turn later, so a caller that started the request
    // gets its events only after it returned. The address is the one the request started with.
    QMetaObject::invokeMethod(
        this,
        [this, request, url = QUrl(URL), serial = ++m_serial] {
            // Aborted before it went out, perhaps followed by another request.
            if (!m_busy || serial != m_serial)
                return;
            if (request == httpClose) {
                beginClose();
                return;
            }
            int code = TransferErrorNone;
            QString error;
            bool socks = false;
            QByteArray proxy;
            QByteArray preProxy;
            // Bad proxy settings are found before anything is sent. OnSocksError is raised
            // whenever a SOCKS server is set, even if the HTTP proxy's port is the bad one, and
            // may free the client, hence the check before fail.
            if (!proxyFor(&code, &error, &socks, &proxy, &preProxy)) {
                QPointer<THttpCli> self(this);
                if (socks && OnSocksError)
                    OnSocksError(code, error);
                if (self)
                    fail(code, error);
                return;
            }
            if (httpVersion() == 0) {
                fail(TransferErrorNotAllowed,
                     QStringLiteral("Die HTTP-Version \"%1\" wird nicht unterstützt (1.0 oder 1.1).")
                         .arg(RequestVer));
                return;
            }
            // User information is no part of the address: it answers the server's challenge.
            QUrl start = url;
            if (!start.userInfo().isEmpty()) {
                // Credentials set in the fields win over those in the address; the address's are
                // copied only when no user name is set.
                if (Username.isEmpty()) {
                    Username = start.userName();
                    Password = start.password();
                }
                start.setUserInfo(QString());
            }
            // Remembers the server the credentials are meant for; sendHop compares every hop with
            // it.
            m_origin = start;
            sendHop(start);
        },
        Qt::QueuedConnection);
}

// Closing sends nothing: replacing the session gives up its connection. m_connected is cleared
// before OnSessionClosed so a handler sees the closed state, and the event is left out when no
// connection was open.
void THttpCli::beginClose() {
    if (!setState(httpClosing))
        return;
    newSession();
    const bool wasConnected = std::exchange(m_connected, false);
    if (wasConnected && !raise(OnSessionClosed))
        return;
    finish(TransferErrorNone);
}

// Maps RequestVer to libcurl's constant, with an empty text meaning 1.1. Zero stands for an
// unsupported version; it cannot be mistaken for a result, as both constants returned here differ
// from it.
long THttpCli::httpVersion() const {
    const QString version = RequestVer.trimmed().toUpper();
    if (version.isEmpty() || version == QLatin1String("1.1") || version == QLatin1String("HTTP/1.1"))
        return CURL_HTTP_VERSION_1_1;
    if (version == QLatin1String("1.0") || version == QLatin1String("HTTP/1.0"))
        return CURL_HTTP_VERSION_1_0;
    return 0;
}

// Checks the proxy settings and builds the addresses for libcurl. False leaves the reason in
// error, and errorCode is set beforehand for that case. On success proxy is the HTTP proxy if
// there is one, otherwise the SOCKS server, otherwise empty; preProxy is filled only when both are
// set. socks is set in either case.
bool THttpCli::proxyFor(int* errorCode, QString* error, bool* socks, QByteArray* proxy,
                        QByteArray* preProxy) const {
    *errorCode = TransferErrorNotAllowed;
    *socks = !SocksServer.isEmpty();
    const auto port = [error](const QString& text, quint16* value) {
        bool ok = false;
        *value = text.trimmed().toUShort(&ok);
        // toUShort fails for text and for numbers above 65535, so "70000" is refused like "abc"; 0
        // parses but is no usable port.
        if (!ok || *value == 0)
            *error = QStringLiteral("Der Port \"%1\" ist keine Portnummer.").arg(text);
        return ok && *value != 0;
    };
    quint16 number = 0;
    QByteArray socksUrl;
    if (*socks) {
        const QString level = SocksLevel.trimmed().toUpper();
        // With "socks5h" and "socks4a" the proxy resolves the server's name; with "socks4" libcurl
        // resolves it here and hands over an address.
        const char* scheme = level == QLatin1String("5")    ? "socks5h"
                             : level == QLatin1String("4A") ? "socks4a"
                             : level == QLatin1String("4")  ? "socks4"
                                                            : nullptr;
        if (!scheme) {
            *error = QStringLiteral("SOCKS %1 wird nicht unterstützt (4, 4A oder 5).").arg(SocksLevel);
            return false;
        }
        if (!port(SocksPort, &number))
            return false;
        // SOCKS 4 names a user without a password; SOCKS 5 logs in only when asked to.
        const bool login = level == QLatin1String("5") ? SocksAuthentication == 1 : !SocksUsercode.isEmpty();
        socksUrl = httpClientProxyUrl(scheme, SocksServer, number, login ? SocksUsercode : QString(),
                                      login && level == QLatin1String("5") ? SocksPassword : QString());
    }
    // With both proxies set, the HTTP proxy is reached through the SOCKS server, which therefore
    // becomes the one in front.
    if (!Proxy.isEmpty()) {
        if (!port(ProxyPort, &number))
            return false;
        *proxy = httpClientProxyUrl("http", Proxy, number);
        *preProxy = socksUrl;
        return true;
    }
    *proxy = socksUrl;
    return true;
}

// Collects the header fields the settings ask for; empty values are left out by add. The result is
// still unchecked text, and sendHop refuses values with line breaks.
QList<QPair<QByteArray, QByteArray>> THttpCli::headerFields(const QUrl&) const {
    QList<QPair<QByteArray, QByteArray>> fields;
    const auto add = [&fields](const char* name, const QString& value) {
        if (!value.isEmpty())
            fields.append({QByteArray(name), value.toUtf8()});
    };
    const bool upload = m_request == httpPost || m_request == httpPut;
    add("Accept", Accept);
    add("Accept-Language", AcceptLanguage);
    add("Referer", Reference);
    add("User-Agent", Agent);
    add("From", Sender);
    add("Connection", Connection);
    if (!Proxy.isEmpty())
        add("Proxy-Connection", ProxyConnection);
    add("Cookie", Cookie);
    if (upload)
        add("Content-Type", ContentTypePost.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded")
                                                      : ContentTypePost);
    // One bound is enough: begin "500" alone gives "bytes=500-", everything from offset 500, and
    // end "500" alone gives "bytes=-500", the last 500 bytes.
    if (!ContentRangeBegin.isEmpty() || !ContentRangeEnd.isEmpty())
        add("Range", QStringLiteral("bytes=%1-%2").arg(ContentRangeBegin, ContentRangeEnd));
    // HTTP wants English day and month names and GMT, hence the C locale and the conversion to UTC
    // before the literal 'GMT' is appended.
    if (ModifiedSince.isValid())
        add("If-Modified-Since",
            QLocale::c().toString(ModifiedSince.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")));
    if (NoCache) {
        add("Pragma", QStringLiteral("no-cache"));
        add("Cache-Control", QStringLiteral("no-cache"));
    }
    return fields;
}

// Sends one request of the chain. All flags that describe a single hop are reset first, so events
// of the new hop are not judged by the last answer; m_rcvdCount and the relocation count belong to
// the whole request and go on.
void THttpCli::sendHop(const QUrl& url) {
    m_url = url;
    m_newConnection = false;
    m_inRequestHeader = false;
    m_inTunnelRequest = false;
    m_sendBegun = false;
    m_sendEnded = false;
    m_headerRead = false;
    m_relocating = false;
    m_pendingHeader.clear();
    m_pendingComplete = false;
    m_sentLines.clear();
    m_hopReceived = 0;
    m_sendCopy.reset();
    if (!setState(proxied() ? httpWaitingProxyConnection : httpDnsLookup))
        return;

    QStringList headers;
    for (const auto& [name, value] : headerFields(url)) {
        // A line break would end the header line and carry a header of its own.
        if (value.contains('\r') || value.contains('\n')) {
            fail(TransferErrorNotAllowed, QStringLiteral("Die Kopfzeile \"%1\" enthält einen Zeilenumbruch.")
                                              .arg(QString::fromLatin1(name)));
            return;
        }
        headers << QString::fromLatin1(name) + QStringLiteral(": ") + QString::fromUtf8(value);
    }
    // libcurl's own lines that the settings do not ask for: none of them goes out.
    if (Accept.isEmpty())
        headers << QStringLiteral("Accept:");
    // A name with nothing after the colon tells libcurl to drop its own line of that name.
    if (Proxy.isEmpty() || ProxyConnection.isEmpty())
        headers << QStringLiteral("Proxy-Connection:");
    // Otherwise libcurl may announce a larger body with "Expect: 100-continue" and hold it back
    // while it waits for the server's consent.
    headers << QStringLiteral("Expect:");

    const bool upload = m_request == httpPost || m_request == httpPut;
    QIODevice* body = nullptr;
    qint64 bodySize = 0;
    if (upload && SendStream) {
        if (!SendStream->isReadable()) {
            fail(TransferErrorLocalData, QStringLiteral("Der Sendestrom ist nicht lesbar."));
            return;
        }
        if (auto* buffer = qobject_cast<QBuffer*>(SendStream.data())) {
            // The bytes as they are now (shared): an owner that frees the buffer meanwhile takes
            // nothing from under the upload.
            m_sendCopy = std::make_unique<QBuffer>();
            m_sendCopy->setData(buffer->data());
            m_sendCopy->open(QIODevice::ReadOnly);
            body = m_sendCopy.get();
        } else {
            // A stream that can seek is sent from its start, also when a 307 or 308 repeats the
            // request. A sequential one cannot go back and continues where it stands.
            if (!SendStream->isSequential())
                SendStream->seek(0);
            body = SendStream.data();
        }
        // This size is announced to the server. For a sequential stream it is only what is
        // available at this moment; bytes that arrive later are not counted.
        bodySize = body->isSequential() ? body->bytesAvailable() : body->size();
    }

    TCurlSession& session = *m_session;
    session.SetUrl(url);
    // A relocation to another server gets neither user nor password; going back to the original
    // server brings them back.
    const bool ownServer = httpClientSameServer(url, m_origin);
    session.SetCredentials(ownServer ? Username : QString(), ownServer ? Password : QString());
    // A target that is no file is taken to be memory; tellHeader makes the same distinction for
    // its size limit.
    const bool intoMemory = RcvdStream && !qobject_cast<QFileDevice*>(RcvdStream.data());
    session.SetDownloadDevice(m_sink.get(), intoMemory);
    session.SetUploadDevice(body);
    session.SetReceiveLimit(BandwidthLimit, BandwidthSampling);
    // Set before the start, so no body byte can reach the stream until OnDownloadHeld has told the
    // header.
    session.HoldDownload(true);

    int code = TransferErrorNone;
    QString error;
    bool socks = false;
    QByteArray proxy;
    QByteArray preProxy;
    (void)proxyFor(&code, &error, &socks, &proxy, &preProxy);
    session.SetSocks(!socks ? TCurlSocks::None
                     : SocksLevel.trimmed() == QLatin1String("5") && SocksAuthentication == 1
                         ? TCurlSocks::Login
                         : TCurlSocks::Plain);
    // Only where someone listens: each line would be an event.
    if (OnTrace)
        session.OnTrace = [this](const QString& line) {
            if (m_busy && OnTrace)
                OnTrace(line);
        };
    else
        session.OnTrace = nullptr;
    const long version = httpVersion();
    const THttpRequest request = m_request;
    try {
        // The setup captures local variables by reference, so it may run only while Start has not
        // returned.
        session.Start([&, this](CURL* easy) {
            switch (request) {
            case httpHead:
                curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
                break;
            case httpPost:
                // In libcurl the options that choose the method overwrite one another, so POST is
                // set after UPLOAD was cleared. No POSTFIELDS is given, so the body is read
                // piecewise from the upload device.
                curl_easy_setopt(easy, CURLOPT_UPLOAD, 0L);
                curl_easy_setopt(easy, CURLOPT_POST, 1L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bodySize));
                break;
            case httpPut:
                curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);
                curl_easy_setopt(easy, CURLOPT_INFILESIZE_LARGE, curl_off_t(bodySize));
                break;
            default:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            }
            // libcurl keeps just the pointer to a header list, so the list has to stay alive until
            // the transfer ends. Text options are copied, which is why the temporaries below may
            // vanish after their call.
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, session.CommandList(headers));
            curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, version);
            // A login answers the server's challenge, Basic or Digest, never a server of a relocation.
            curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
            if (!proxy.isEmpty()) {
                curl_easy_setopt(easy, CURLOPT_PROXY, proxy.constData());
                if (!preProxy.isEmpty())
                    curl_easy_setopt(easy, CURLOPT_PRE_PROXY, preProxy.constData());
                // This login is for the HTTP proxy alone; the SOCKS login is already part of its
                // address.
                if (!Proxy.isEmpty() && !ProxyUsername.isEmpty()) {
                    curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, ProxyUsername.toUtf8().constData());
                    curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, ProxyPassword.toUtf8().constData());
                    curl_easy_setopt(easy, CURLOPT_PROXYAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
                }
            } else {
                // Neither the environment's proxy nor libcurl's guess: only what the settings say.
                curl_easy_setopt(easy, CURLOPT_PROXY, "");
            }
            // The prefix "host!" makes libcurl read the value as a host name or address and not as
            // the name of a network interface.
            if (!LocalAddr.isEmpty())
                curl_easy_setopt(easy, CURLOPT_INTERFACE, ("host!" + LocalAddr.toUtf8()).constData());
        });
    } catch (const ETransferBusy& e) {
        // This runs from the event loop, where no caller could catch the exception, so it becomes
        // an ordinary failed end.
        fail(TransferErrorOther, e.Message());
    }
}

void THttpCli::onConnecting() {
    if (!m_busy)
        return;
    // onCommand reads this to tell a new connection from a reused one. It is only noted here,
    // because the connection is reported when the first request line goes out on it.
    m_newConnection = true;
    if (!proxied())
        (void)setState(httpDnsLookupDone);
}

void THttpCli::onSocksStep(int step) {
    if (!m_busy)
        return;
    const auto socksStep = TCurlSocksStep(step);
    if (socksStep == TCurlSocksStep::Granted) {
        (void)raise(OnSocksConnected);
        return;
    }
    // The login's states as scripts know them: 0 start, 1 success, 2 failure, 3 not required.
    const int state = socksStep == TCurlSocksStep::LoginStart     ? 0
                      : socksStep == TCurlSocksStep::LoginDone    ? 1
                      : socksStep == TCurlSocksStep::LoginRefused ? 2
                                                                  : 3;
    if (OnSocksAuthState)
        OnSocksAuthState(state);
}

// Receives the sent header line by line. The first line after a finished header opens a new one,
// which is either a tunnel request or the client's own; the flag set here holds until
// onHeaderSent. Lines of a tunnel request are swallowed and raise no event.
void THttpCli::onCommand(const QString& line) {
    if (!m_busy)
        return;
    if (!m_inRequestHeader && !m_inTunnelRequest) {
        // A proxy's tunnel is asked for first; it is no request of the client's.
        if (line.startsWith(QLatin1String("CONNECT "))) {
            m_inTunnelRequest = true;
            return;
        }
        m_inRequestHeader = true;
        m_sentLines.clear();
        // A header held back was a challenge that libcurl answers with this request.
        m_pendingHeader.clear();
        m_pendingComplete = false;
        QPointer<THttpCli> self(this);
        // Connecting is told once per connection: a relocation or a second request on the same one
        // goes straight to OnRequestHeaderBegin.
        if (m_newConnection || !m_connected) {
            m_newConnection = false;
            m_connected = true;
            if (!setState(httpConnected) || !raise(OnSessionConnected))
                return;
        }
        if (!raise(OnRequestHeaderBegin))
            return;
    }
    if (m_inTunnelRequest)
        return;
    m_sentLines << line;
    if (OnCommand)
        OnCommand(line);
}

void THttpCli::onHeaderSent() {
    if (!m_busy)
        return;
    // The tunnel's header is over; the next line sent belongs to the real request.
    if (m_inTunnelRequest) {
        m_inTunnelRequest = false;
        return;
    }
    if (!m_inRequestHeader)
        return;
    m_inRequestHeader = false;
    QPointer<THttpCli> self(this);
    if (OnBeforeHeaderSend) {
        OnBeforeHeaderSend(m_sentLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        if (!self)
            return;
    }
    if (!raise(OnRequestHeaderEnd))
        return;
    // With a body to send, the state changes to httpWaitingHeader later, in endSend. When libcurl
    // sends the header again to answer a challenge, m_sendBegun keeps OnSendBegin from being
    // raised twice in a hop.
    if ((m_request == httpPost || m_request == httpPut) && !m_sendEnded) {
        if (!m_sendBegun) {
            m_sendBegun = true;
            (void)raise(OnSendBegin);
        }
        return;
    }
    (void)setState(httpWaitingHeader);
}

// Gathers the answer's header without raising events, because a later answer may still replace it;
// tellHeader publishes what is left. For "HTTP/1.1 100 Continue" the second word starts with "1",
// so that header is dropped at its empty line.
void THttpCli::onHeaderLine(const QString& line) {
    if (!m_busy)
        return;
    if (line.isEmpty()) {
        // An interim answer (100 Continue) ends here and is no answer of the request.
        if (m_pendingHeader.value(0).section(QLatin1Char(' '), 1, 1).startsWith(QLatin1Char('1')))
            m_pendingHeader.clear();
        else
            m_pendingComplete = !m_pendingHeader.isEmpty();
        return;
    }
    // A status line starts a new answer and discards the one before, such as a challenge or a
    // proxy's reply to the tunnel request.
    if (line.startsWith(QLatin1String("HTTP/"))) {
        m_pendingHeader = {line};
        m_pendingComplete = false;
        return;
    }
    m_pendingHeader << line;
}

// Closes the upload events once per hop, whether the last byte was counted or the answer came
// first. OnSendBegin is made up for if it was not raised yet, so the two come in pairs even for an
// empty body. False means a handler freed the client.
bool THttpCli::endSend() {
    if (m_sendEnded || !(m_request == httpPost || m_request == httpPut))
        return true;
    m_sendEnded = true;
    if (!m_sendBegun) {
        m_sendBegun = true;
        if (!raise(OnSendBegin))
            return false;
    }
    return raise(OnSendEnd) && setState(httpWaitingHeader);
}

void THttpCli::onProgress(qint64 downloaded, qint64 uploaded, qint64 uploadTotal) {
    if (!m_busy)
        return;
    QPointer<THttpCli> self(this);
    // The session reports totals while the events carry steps: totals of 4096 and then 10240 give
    // OnSendData 4096 and 6144.
    if (uploaded > m_sentCount && !m_sendEnded) {
        const qint64 step = uploaded - m_sentCount;
        m_sentCount = uploaded;
        if (!m_sendBegun) {
            m_sendBegun = true;
            if (!raise(OnSendBegin))
                return;
        }
        if (OnSendData) {
            OnSendData(step);
            if (!self || !m_busy)
                return;
        }
        if (uploadTotal > 0 && uploaded >= uploadTotal && !endSend())
            return;
    }
    // Body bytes reach the stream only once the header was told.
    if (!m_headerRead || downloaded <= m_hopReceived)
        return;
    // m_hopReceived does not move before the header was told, so bytes counted until then are
    // included in the first step and not lost.
    const qint64 step = downloaded - m_hopReceived;
    m_hopReceived = downloaded;
    // Matches the sink, which drops these bodies: they are neither counted as document nor
    // reported.
    if (m_relocating || m_request == httpHead)
        return;
    m_rcvdCount += step;
    if (OnDocData)
        OnDocData(step);
}

// Evaluates and publishes the held header, at most once per hop. It is called when body bytes wait
// or, for an answer without a body, from onDone. False means the client was freed or the answer
// refused, and the caller must stop.
bool THttpCli::tellHeader() {
    if (m_headerRead || m_pendingHeader.isEmpty())
        return true;
    m_headerRead = true;
    QPointer<THttpCli> self(this);
    // A server may answer before it has read the whole body; the send events are closed first so
    // they do not mix with those of the header.
    if (!endSend())
        return false;
    const QStringList lines = std::exchange(m_pendingHeader, {});
    m_pendingComplete = false;
    m_lastResponse = lines.first();
    // "HTTP/1.1 404 Not Found" splits at the blanks into status 404 and, from the third word to
    // the end, the reason "Not Found".
    m_statusCode = lines.first().section(QLatin1Char(' '), 1, 1).toInt();
    m_reasonPhrase = lines.first().section(QLatin1Char(' '), 2);
    m_contentLength = -1;
    m_authorizationRequest.clear();
    QString location;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto [name, value] = httpClientField(lines[i]);
        if (name.compare(QLatin1String("Content-Length"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = value.toLongLong(&ok);
            m_contentLength = ok ? length : -1;
        } else if (name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
            m_contentType = value;
        } else if (name.compare(QLatin1String("Transfer-Encoding"), Qt::CaseInsensitive) == 0) {
            m_transferEncoding = value;
        } else if (name.compare(QLatin1String("Content-Encoding"), Qt::CaseInsensitive) == 0) {
            m_contentEncoding = value;
        } else if (name.compare(QLatin1String("Accept-Ranges"), Qt::CaseInsensitive) == 0) {
            m_acceptRanges = value;
        } else if (name.compare(QLatin1String("WWW-Authenticate"), Qt::CaseInsensitive) == 0) {
            m_authorizationRequest << value;
        } else if (name.compare(QLatin1String("Connection"), Qt::CaseInsensitive) == 0) {
            m_closeAfter = value.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0;
        } else if (name.compare(QLatin1String("Location"), Qt::CaseInsensitive) == 0) {
            location = value;
        }
    }
    // A relocation may be relative: "b.html" in an answer from "/docs/a.html" becomes
    // "/docs/b.html". The Location field is filled even if the relocation is not followed.
    if (httpClientRelocation(m_statusCode) && !location.isEmpty())
        Location = m_url.resolved(QUrl(location)).toString();
    // Settled before the body is released, because the sink, onProgress and onDone all go by it.
    m_relocating = FollowRelocation && httpClientRelocation(m_statusCode) && !location.isEmpty();

    // Raised only after all fields were parsed, so handlers can already read status, length and
    // type.
    if (!raise(OnHeaderBegin))
        return false;
    for (const QString& line : lines) {
        m_rcvdHeader << line;
        if (!raise(OnHeaderData))
            return false;
        if (line.startsWith(QLatin1String("Set-Cookie:"), Qt::CaseInsensitive) && OnCookie) {
            // "Set-Cookie:" is 11 characters long, so "Set-Cookie: a=1" hands over "a=1".
            OnCookie(line.mid(11).trimmed());
            if (!self)
                return false;
        }
    }
    if (!raise(OnHeaderEnd))
        return false;
    if (m_relocating || m_request == httpHead)
        return true;
    const bool intoFile = qobject_cast<QFileDevice*>(RcvdStream.data()) != nullptr;
    // Only an announced length can be refused here; an unknown one is -1 and stays below the
    // limit. Files are exempt.
    if (RcvdStream && !intoFile && m_contentLength > TransferSettings().MaxInMemoryBytes()) {
        fail(TransferErrorTooLarge,
             QStringLiteral("Das Dokument (%1 Bytes) ist größer, als im Speicher gehalten wird.")
                 .arg(m_contentLength));
        return false;
    }
    return setState(httpWaitingBody) && raise(OnDocBegin);
}

void THttpCli::onDone(int errorCode) {
    if (!m_busy)
        return;
    QPointer<THttpCli> self(this);
    // Behind a proxy the address libcurl reports would be the proxy's and not the server's.
    if (!proxied()) {
        char* ip = nullptr;
        if (curl_easy_getinfo(m_session->Easy(), CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip && *ip)
            m_dnsResult = QString::fromLatin1(ip);
    }
    if (errorCode != TransferErrorNone) {
        const QString text = m_session->ErrorText();
        const int curl = m_session->CurlResult();
        const bool atProxy = curl == CURLE_PROXY || curl == CURLE_COULDNT_RESOLVE_PROXY ||
                             (curl == CURLE_COULDNT_CONNECT && !m_headerRead);
        // A failure counts as the SOCKS server's only while no answer has been seen. Network
        // failures go to OnSocketError, and other kinds show up only in the request's end.
        if (!SocksServer.isEmpty() && atProxy && m_pendingHeader.isEmpty() && !m_headerRead) {
            if (OnSocksError) {
                OnSocksError(errorCode, text);
                if (!self)
                    return;
            }
        } else if (errorCode == TransferErrorReset || errorCode == TransferErrorTimedOut ||
                   errorCode == TransferErrorRefused || errorCode == TransferErrorHostNotFound ||
                   errorCode == TransferErrorTls) {
            if (!raise(OnSocketError))
                return;
        }
        // Lets finish report the connection as closed after the failed request, provided it had
        // been reported as open.
        m_closeAfter = m_connected;
        fail(errorCode, text);
        return;
    }
    if (!tellHeader() || !m_busy)
        return;
    if (m_relocating) {
        const QUrl target(Location);
        // Only http and https are followed, so an answer cannot lead to a local file or another
        // protocol, and an address that brings its own login is refused.
        if (!httpClientScheme(target) || !target.userInfo().isEmpty()) {
            fail(TransferErrorNotAllowed,
                 QStringLiteral("Die Weiterleitung nach \"%1\" ist nicht zugelassen.")
                     .arg(MaskSecrets(target.toString(QUrl::RemoveUserInfo))));
            return;
        }
        // The count is checked before it grows: with a maximum of 5, five relocations are followed
        // and the sixth fails.
        if (m_locationChangeCurCount >= LocationChangeMaxCount) {
            if (!raise(OnLocationChangeExceeded))
                return;
            fail(TransferErrorProtocol,
                 QStringLiteral("Mehr als %1 Weiterleitungen; die letzte führt nach \"%2\".")
                     .arg(LocationChangeMaxCount)
                     .arg(MaskSecrets(target.toString(QUrl::RemoveUserInfo))));
            return;
        }
        ++m_locationChangeCurCount;
        // As browsers do: 303, and 301 or 302 after a POST, ask with GET; 307 and 308 repeat the request.
        if (m_statusCode == 303 || ((m_statusCode == 301 || m_statusCode == 302) && m_request == httpPost))
            m_request = m_request == httpHead ? httpHead : httpGet;
        // m_request already holds the method of the next hop here, and OnRequestDone will report
        // that one: a POST answered with 303 ends as httpGet.
        if (!raise(OnLocationChange))
            return;
        TraceTransfer(QStringLiteral("HTTP > relocated to ") + MaskSecrets(target.toString()));
        // The session goes on once it delivered this end.
        QMetaObject::invokeMethod(
            this,
            [this, target, serial = m_serial] {
                // The handler or anything else in between may have aborted the request or started
                // another; the serial keeps this hop from being sent in its name.
                if (m_busy && serial == m_serial)
                    sendHop(target);
            },
            Qt::QueuedConnection);
        return;
    }
    // HEAD has no document, so its end is told without OnDocEnd. Error answers such as 404 do have
    // one and take this way.
    if (m_request != httpHead) {
        if (!setState(httpBodyReceived) || !raise(OnDocEnd))
            return;
    }
    finish(TransferErrorNone);
}

void THttpCli::fail(int errorCode, const QString& text) {
    m_errorMessage = MaskSecrets(text);
    finish(errorCode);
}

// The single end of a request: m_busy makes the first call win, and later ones return. It is
// cleared before any event, so a handler may start the next request at once.
void THttpCli::finish(int errorCode) {
    if (!m_busy)
        return;
    m_errorCode = errorCode;
    m_busy = false;
    // A request that ends while libcurl still runs it (an abort, a refusal of ours) takes its
    // connection along.
    if (m_session->Busy())
        newSession();
    // Released only now, because a running session would still read the upload from it.
    m_sendCopy.reset();
    QPointer<THttpCli> self(this);
    if (!setState(httpReady))
        return;
    if (m_waitLoop) {
        auto* wait = static_cast<HttpClientWait*>(m_waitLoop);
        m_waitLoop = nullptr;
        // quit merely marks the loop as finished; run returns after this function does, so
        // OnRequestDone still comes before the blocking call ends.
        wait->Loop.quit();
    }
    if (OnRequestDone) {
        OnRequestDone(m_request, errorCode);
        if (!self)
            return;
    }
    // Checked after the handler on purpose of order: a request begun inside OnRequestDone resets
    // m_closeAfter, and the close is then not reported.
    if (m_closeAfter && m_connected) {
        m_connected = false;
        (void)raise(OnSessionClosed);
    }
}

// Ends the request at once, as an error of its own kind. m_closeAfter is set before fail because
// finish reads it, and finish also replaces a session that is still running.
void THttpCli::Abort() {
    if (!m_busy)
        return;
    if (!setState(httpAborting))
        return;
    m_closeAfter = m_connected;
    fail(TransferErrorAborted, QStringLiteral("Die Anfrage wurde abgebrochen."));
}

// Raises OnStateChange only for a real change. Like raise, it returns false when a handler freed
// the client, and the caller must then leave without touching a member.
bool THttpCli::setState(int state) {
    if (m_state == state)
        return true;
    m_state = state;
    return raise(OnStateChange);
}

// Calls a handler and tells whether the client outlived it. True says nothing about the request,
// which the handler may have ended; m_busy shows that.
bool THttpCli::raise(const std::function<void()>& event) {
    if (!event)
        return true;
    QPointer<THttpCli> self(this);
    event();
    return !self.isNull();
}

} // namespace korvanta
