#include "net/HttpClient.h"

#include "net/MaskSecrets.h"
#include "net/NetworkAccessManager.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFileDevice>
#include <QHostAddress>
#include <QHostInfo>
#include <QLocale>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTimer>

#include <utility>

namespace korvanta {

namespace {

constexpr qint64 HttpClientReadBufferBytes = qint64(4) << 20;

struct HttpClientWait {
    QEventLoop Loop;
};

// A reply's error that only repeats its status (404, 401 ...): the server answered.
bool httpClientStatusError(QNetworkReply::NetworkError error) {
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
           (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

bool httpClientRelocation(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

QByteArray httpClientVerb(THttpRequest request) {
    switch (request) {
    case httpPost:
        return "POST";
    case httpPut:
        return "PUT";
    case httpHead:
        return "HEAD";
    default:
        return "GET";
    }
}

QString httpClientText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}

} // namespace

THttpCli::THttpCli(QObject* parent)
    : QObject(parent), m_manager(new TNetworkAccessManager(this)), m_pace(new QTimer(this)) {
    m_pace->setSingleShot(true);
    connect(m_pace, &QTimer::timeout, this, &THttpCli::pump);
}

THttpCli::~THttpCli() {
    if (m_waitLoop)
        static_cast<HttpClientWait*>(m_waitLoop)->Loop.quit();
    dropReply();
    // A handler may free the client while the reply is still emitting the signal that called it;
    // the manager deletes its replies at once, so it goes when the event loop comes back.
    m_manager->setParent(nullptr);
    m_manager->deleteLater();
}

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
    if (self && m_busy)
        waiting.Loop.exec();
    // A handler freed the client: its owner is gone, nobody is left to tell.
    if (!self)
        return;
    if (m_waitLoop == &waiting)
        m_waitLoop = nullptr;
    if (m_errorCode != TransferErrorNone)
        throw EHttpException(m_errorMessage, m_errorCode, m_statusCode);
    if (request != httpClose && m_statusCode >= 400)
        throw EHttpException(m_reasonPhrase, TransferErrorNone, m_statusCode);
}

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
            if (!proxyFor(&code, &error, &socks)) {
                QPointer<THttpCli> self(this);
                if (socks && OnSocksError)
                    OnSocksError(code, error);
                if (self)
                    fail(code, error);
                return;
            }
            (void)sendHop(url);
        },
        Qt::QueuedConnection);
}

void THttpCli::beginClose() {
    if (!setState(httpClosing))
        return;
    // Qt closes the connections of a manager only all at once: this client's are its own.
    m_manager->clearConnectionCache();
    const bool wasConnected = std::exchange(m_connected, false);
    if (wasConnected && !raise(OnSessionClosed))
        return;
    finish(TransferErrorNone);
}

bool THttpCli::proxyFor(int* errorCode, QString* error, bool* socks) {
    *errorCode = TransferErrorNotAllowed;
    *socks = !SocksServer.isEmpty();
    const auto port = [error](const QString& text, quint16* value) {
        bool ok = false;
        *value = text.trimmed().toUShort(&ok);
        if (!ok || *value == 0)
            *error = QStringLiteral("Der Port \"%1\" ist keine Portnummer.").arg(text);
        return ok && *value != 0;
    };
    quint16 number = 0;
    if (*socks) {
        if (!Proxy.isEmpty()) {
            *error = QStringLiteral("Ein HTTP-Proxy hinter einem SOCKS-Server wird nicht unterstützt.");
            return false;
        }
        if (SocksLevel.trimmed() != QLatin1String("5")) {
            *error = QStringLiteral("SOCKS %1 wird nicht unterstützt, nur SOCKS 5.").arg(SocksLevel);
            return false;
        }
        if (!port(SocksPort, &number))
            return false;
        const bool login = SocksAuthentication == 1;
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, SocksServer, number,
                                          login ? SocksUsercode : QString(),
                                          login ? SocksPassword : QString()));
        return true;
    }
    if (!Proxy.isEmpty()) {
        if (!port(ProxyPort, &number))
            return false;
        m_manager->setProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, Proxy, number, ProxyUsername, ProxyPassword));
        return true;
    }
    m_manager->setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
    return true;
}

QList<QPair<QByteArray, QByteArray>> THttpCli::headerFields(const QUrl& url, qint64 bodySize) const {
    QList<QPair<QByteArray, QByteArray>> fields;
    const auto add = [&fields](const char* name, const QString& value) {
        if (!value.isEmpty())
            fields.append({QByteArray(name), value.toUtf8()});
    };
    const bool upload = m_request == httpPost || m_request == httpPut;
    add("Host", url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port()));
    add("Accept", Accept);
    add("Accept-Language", AcceptLanguage);
    add("Referer", Reference);
    add("User-Agent", Agent);
    add("From", Sender);
    add("Connection", Connection);
    if (!Proxy.isEmpty())
        add("Proxy-Connection", ProxyConnection);
    add("Cookie", Cookie);
    if (upload) {
        // What Qt sends without one.
        add("Content-Type", ContentTypePost.isEmpty() ? QStringLiteral("application/x-www-form-urlencoded")
                                                      : ContentTypePost);
        add("Content-Length", QString::number(bodySize));
    }
    if (!ContentRangeBegin.isEmpty() || !ContentRangeEnd.isEmpty())
        add("Range", QStringLiteral("bytes=%1-%2").arg(ContentRangeBegin, ContentRangeEnd));
    if (ModifiedSince.isValid())
        add("If-Modified-Since",
            QLocale::c().toString(ModifiedSince.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'")));
    if (NoCache) {
        add("Pragma", QStringLiteral("no-cache"));
        add("Cache-Control", QStringLiteral("no-cache"));
    }
    return fields;
}

bool THttpCli::sendHop(const QUrl& url) {
    dropReply();
    m_url = url;
    m_newConnection = false;
    m_announced = false;
    m_sendEnded = false;
    m_headerRead = false;
    m_relocating = false;
    m_replyFinished = false;
    m_pacedBytes = 0;
    m_paceClock.invalidate();
    const bool proxied = !Proxy.isEmpty() || !SocksServer.isEmpty();
    if (!setState(proxied ? httpWaitingProxyConnection : httpDnsLookup))
        return false;

    const bool upload = m_request == httpPost || m_request == httpPut;
    qint64 bodySize = 0;
    if (upload && SendStream) {
        if (!SendStream->isReadable()) {
            fail(TransferErrorLocalData, QStringLiteral("Der Sendestrom ist nicht lesbar."));
            return true;
        }
        if (!SendStream->isSequential())
            SendStream->seek(0);
        bodySize = SendStream->isSequential() ? SendStream->bytesAvailable() : SendStream->size();
    }
    QNetworkRequest request(url);
    for (const auto& [name, value] : headerFields(url, bodySize)) {
        // A line break would end the header line and carry a header of its own.
        if (value.contains('\r') || value.contains('\n')) {
            fail(TransferErrorNotAllowed, QStringLiteral("Die Kopfzeile \"%1\" enthält einen Zeilenumbruch.")
                                              .arg(httpClientText(name)));
            return true;
        }
        if (name != "Host" && name != "Content-Length")
            request.setRawHeader(name, value);
    }
    if (upload)
        request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The script keeps cookies itself (the Cookie setting, OnCookie); Qt's jar stays out of it.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    if (!Username.isEmpty())
        SetRequestCredentials(request, Username, Password);

    if (!proxied && !url.host().isEmpty()) {
        if (QHostAddress address; address.setAddress(url.host()))
            m_dnsResult = address.toString();
        else
            QHostInfo::lookupHost(url.host(), this, [this](const QHostInfo& info) {
                if (!info.addresses().isEmpty())
                    m_dnsResult = info.addresses().first().toString();
            });
    }

    // Qt reads a buffer's bytes in place while it sends: it gets the (shared) bytes instead, so an
    // owner that frees the buffer meanwhile takes nothing from under it.
    auto* sendBuffer = qobject_cast<QBuffer*>(SendStream.data());
    const QByteArray sendBytes = sendBuffer ? sendBuffer->data() : QByteArray();
    switch (m_request) {
    case httpPost:
        m_reply = SendStream && !sendBuffer ? m_manager->post(request, SendStream.data())
                                            : m_manager->post(request, sendBytes);
        break;
    case httpPut:
        m_reply = SendStream && !sendBuffer ? m_manager->put(request, SendStream.data())
                                            : m_manager->put(request, sendBytes);
        break;
    case httpHead:
        m_reply = m_manager->head(request);
        break;
    default:
        m_reply = m_manager->get(request);
        break;
    }
    // Qt stops reading the socket while this much waits unread: a fast server cannot fill the
    // memory, and a bandwidth limit holds the server back.
    m_reply->setReadBufferSize(
        BandwidthLimit > 0 ? qMax<qint64>(16384, qint64(BandwidthLimit) * qMax(BandwidthSampling, 10) / 1000)
                           : HttpClientReadBufferBytes);
    connect(m_reply, &QNetworkReply::socketStartedConnecting, this, [this, proxied] {
        m_newConnection = true;
        if (!proxied)
            (void)setState(httpDnsLookupDone);
    });
    connect(m_reply, &QNetworkReply::requestSent, this, [this] { (void)announceRequest(); });
    connect(m_reply, &QNetworkReply::uploadProgress, this, &THttpCli::onUpload);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &THttpCli::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &THttpCli::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &THttpCli::onFinished);
    return true;
}

bool THttpCli::announceRequest() {
    if (m_announced)
        return true;
    m_announced = true;
    QPointer<THttpCli> self(this);
    if (m_newConnection || !m_connected) {
        m_connected = true;
        if (!setState(httpConnected) || !raise(OnSessionConnected))
            return false;
    }
    if (!raise(OnRequestHeaderBegin))
        return false;
    const bool proxied = !Proxy.isEmpty();
    QString target = proxied
                         ? m_url.toString(QUrl::RemoveUserInfo)
                         : QString::fromLatin1(m_url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
    if (target.isEmpty())
        target = QStringLiteral("/");
    QStringList lines{
        QStringLiteral("%1 %2 HTTP/1.1").arg(httpClientText(httpClientVerb(m_request)), target)};
    const qint64 bodySize = SendStream ? SendStream->size() : 0;
    for (const auto& [name, value] : headerFields(m_url, bodySize))
        lines << httpClientText(name) + QStringLiteral(": ") + QString::fromUtf8(value);
    if (!Username.isEmpty())
        lines << QStringLiteral("Authorization: ****");
    if (proxied && !ProxyUsername.isEmpty())
        lines << QStringLiteral("Proxy-Authorization: ****");
    for (QString& line : lines) {
        line = MaskSecrets(line);
        if (OnCommand) {
            OnCommand(line);
            if (!self)
                return false;
        }
    }
    if (OnBeforeHeaderSend) {
        OnBeforeHeaderSend(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        if (!self)
            return false;
    }
    if (!raise(OnRequestHeaderEnd))
        return false;
    if (m_request == httpPost || m_request == httpPut)
        return raise(OnSendBegin);
    return setState(httpWaitingHeader);
}

void THttpCli::onUpload(qint64 sent, qint64 total) {
    if (!announceRequest() || m_sendEnded)
        return;
    QPointer<THttpCli> self(this);
    if (sent > m_sentCount) {
        const qint64 step = sent - m_sentCount;
        m_sentCount = sent;
        if (OnSendData) {
            OnSendData(step);
            if (!self)
                return;
        }
    }
    if (total >= 0 && sent >= total) {
        m_sendEnded = true;
        if (raise(OnSendEnd))
            (void)setState(httpWaitingHeader);
    }
}

void THttpCli::onMetaData() {
    if (m_headerRead || !m_reply)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    m_headerRead = true;
    QPointer<THttpCli> self(this);
    if (!announceRequest())
        return;
    if ((m_request == httpPost || m_request == httpPut) && !m_sendEnded) {
        m_sendEnded = true;
        if (!raise(OnSendEnd) || !setState(httpWaitingHeader))
            return;
    }
    QNetworkReply* reply = m_reply;
    m_statusCode = status.toInt();
    m_reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    m_lastResponse = QStringLiteral("HTTP/1.1 %1 %2").arg(m_statusCode).arg(m_reasonPhrase);
    bool lengthOk = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&lengthOk);
    m_contentLength = lengthOk ? length : -1;
    m_contentType = httpClientText(reply->rawHeader("Content-Type"));
    m_transferEncoding = httpClientText(reply->rawHeader("Transfer-Encoding"));
    m_contentEncoding = httpClientText(reply->rawHeader("Content-Encoding"));
    m_acceptRanges = httpClientText(reply->rawHeader("Accept-Ranges"));
    m_authorizationRequest =
        httpClientText(reply->rawHeader("WWW-Authenticate")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    m_closeAfter = reply->rawHeader("Connection").trimmed().compare("close", Qt::CaseInsensitive) == 0;
    const QByteArray location = reply->rawHeader("Location").trimmed();
    if (httpClientRelocation(m_statusCode) && !location.isEmpty())
        Location = m_url.resolved(QUrl::fromEncoded(location)).toString();
    m_relocating = FollowRelocation && httpClientRelocation(m_statusCode) && !location.isEmpty();

    // Qt joins repeated fields: Set-Cookie with line breaks, the others with ", ".
    QStringList lines{m_lastResponse};
    QStringList cookies;
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        const bool cookie = name.compare("Set-Cookie", Qt::CaseInsensitive) == 0;
        for (const QByteArray& part : cookie ? value.split('\n') : QList<QByteArray>{value}) {
            lines << httpClientText(name) + QStringLiteral(": ") + QString::fromUtf8(part);
            if (cookie)
                cookies << QString::fromUtf8(part);
        }
    }
    if (!raise(OnHeaderBegin))
        return;
    for (const QString& line : lines) {
        m_rcvdHeader << line;
        if (!raise(OnHeaderData))
            return;
        if (line.startsWith(QLatin1String("Set-Cookie: "), Qt::CaseInsensitive) && OnCookie) {
            OnCookie(line.mid(12));
            if (!self)
                return;
        }
    }
    if (!raise(OnHeaderEnd))
        return;
    if (m_relocating || m_request == httpHead)
        return;
    const bool intoFile = qobject_cast<QFileDevice*>(RcvdStream.data()) != nullptr;
    if (RcvdStream && !intoFile && m_contentLength > TransferSettings().MaxInMemoryBytes()) {
        fail(TransferErrorTooLarge,
             QStringLiteral("Das Dokument (%1 Bytes) ist größer, als im Speicher gehalten wird.")
                 .arg(m_contentLength));
        return;
    }
    if (setState(httpWaitingBody))
        (void)raise(OnDocBegin);
}

void THttpCli::onReadyRead() {
    pump();
}

void THttpCli::pump() {
    if (!m_reply)
        return;
    QPointer<THttpCli> self(this);
    const bool intoFile = qobject_cast<QFileDevice*>(RcvdStream.data()) != nullptr;
    const qint64 memoryLimit = TransferSettings().MaxInMemoryBytes();
    for (;;) {
        qint64 available = m_reply->bytesAvailable();
        if (available <= 0)
            break;
        if (BandwidthLimit > 0) {
            if (!m_paceClock.isValid())
                m_paceClock.start();
            const qint64 allowed = qint64(BandwidthLimit) * m_paceClock.elapsed() / 1000 - m_pacedBytes;
            if (allowed <= 0) {
                if (!m_pace->isActive())
                    m_pace->start(qMax(BandwidthSampling, 10));
                return;
            }
            available = qMin(available, allowed);
        }
        const QByteArray block = m_reply->read(qMin<qint64>(available, 1 << 20));
        if (block.isEmpty())
            break;
        m_pacedBytes += block.size();
        // The body of a relocation that is followed, and whatever precedes the header, is no document.
        if (m_relocating || !m_headerRead || m_request == httpHead)
            continue;
        if (RcvdStream) {
            if (!intoFile && m_rcvdCount + block.size() > memoryLimit) {
                fail(TransferErrorTooLarge,
                     QStringLiteral("Das Dokument ist größer als %1 Bytes, die im Speicher gehalten werden.")
                         .arg(memoryLimit));
                return;
            }
            if (RcvdStream->write(block) != block.size()) {
                fail(TransferErrorLocalData,
                     QStringLiteral("Das Dokument konnte nicht geschrieben werden: %1")
                         .arg(RcvdStream->errorString()));
                return;
            }
        }
        m_rcvdCount += block.size();
        if (OnDocData) {
            OnDocData(block.size());
            if (!self || !m_reply)
                return;
        }
    }
    tryComplete();
}

void THttpCli::onFinished() {
    m_replyFinished = true;
    if (m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() && !m_headerRead) {
        QPointer<THttpCli> self(this);
        onMetaData();
        if (!self || !m_reply)
            return;
    }
    pump();
}

void THttpCli::tryComplete() {
    if (!m_reply || !m_replyFinished || m_reply->bytesAvailable() > 0)
        return;
    QPointer<THttpCli> self(this);
    QNetworkReply* reply = m_reply;
    const auto error = reply->error();
    const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    const bool refused = reply->property("korvantaTransferError").isValid();
    const int code = error == QNetworkReply::NoError || (answered && !refused && httpClientStatusError(error))
                         ? int(TransferErrorNone)
                         : TransferErrorOf(reply);
    if (code != TransferErrorNone) {
        const QString text = TransferErrorTextOf(reply);
        if (!SocksServer.isEmpty() && error >= QNetworkReply::ProxyConnectionRefusedError &&
            error <= QNetworkReply::UnknownProxyError) {
            if (OnSocksError) {
                OnSocksError(code, text);
                if (!self)
                    return;
            }
        } else if (code == TransferErrorReset || code == TransferErrorTimedOut ||
                   code == TransferErrorRefused || code == TransferErrorHostNotFound ||
                   code == TransferErrorTls) {
            if (!raise(OnSocketError))
                return;
        }
        m_closeAfter = m_connected;
        // Qt would serve the next request on the connection of the failed handshake, with its verdict.
        if (code == TransferErrorTls)
            m_manager->clearConnectionCache();
        fail(code, text);
        return;
    }
    if (m_relocating) {
        const QUrl target(Location);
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
        if (!raise(OnLocationChange))
            return;
        (void)sendHop(target);
        return;
    }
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

void THttpCli::finish(int errorCode) {
    if (!m_busy)
        return;
    dropReply();
    m_errorCode = errorCode;
    m_busy = false;
    QPointer<THttpCli> self(this);
    if (!setState(httpReady))
        return;
    if (m_waitLoop) {
        auto* wait = static_cast<HttpClientWait*>(m_waitLoop);
        m_waitLoop = nullptr;
        wait->Loop.quit();
    }
    if (OnRequestDone) {
        OnRequestDone(m_request, errorCode);
        if (!self)
            return;
    }
    if (m_closeAfter && m_connected) {
        m_connected = false;
        (void)raise(OnSessionClosed);
    }
}

void THttpCli::Abort() {
    if (!m_busy)
        return;
    if (!setState(httpAborting))
        return;
    m_closeAfter = m_connected;
    fail(TransferErrorAborted, QStringLiteral("Die Anfrage wurde abgebrochen."));
}

void THttpCli::dropReply() {
    m_pace->stop();
    if (!m_reply)
        return;
    QNetworkReply* reply = std::exchange(m_reply, nullptr);
    reply->disconnect(this);
    if (!reply->isFinished())
        reply->abort();
    reply->deleteLater();
}

bool THttpCli::setState(int state) {
    if (m_state == state)
        return true;
    m_state = state;
    return raise(OnStateChange);
}

bool THttpCli::raise(const std::function<void()>& event) {
    if (!event)
        return true;
    QPointer<THttpCli> self(this);
    event();
    return !self.isNull();
}

} // namespace korvanta
