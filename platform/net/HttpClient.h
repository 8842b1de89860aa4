#pragma once

#include "runtime/Exception.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QBuffer;

namespace korvanta {

class TCurlSession;

// The request types in the order scripts know their numbers from.
enum THttpRequest : int {
    httpAbort,
    httpGet,
    httpPost,
    httpPut,
    httpHead,
    httpDelete,
    httpClose,
    httpPatch,
    httpOptions,
    httpTrace
};

enum THttpState : int {
    httpReady,
    httpNotConnected,
    httpConnected,
    httpDnsLookup,
    httpDnsLookupDone,
    httpWaitingHeader,
    httpWaitingBody,
    httpBodyReceived,
    httpWaitingProxyConnection,
    httpClosing,
    httpAborting
};

// A failed synchronous request: the transfer's error text, or the reason phrase of a status of
// 400 and above.
class EHttpException : public Exception {
public:
    EHttpException(const QString& message, int errorCode, int statusCode)
        : Exception(message), ErrorCode(errorCode), StatusCode(statusCode) {}
    int ErrorCode;
    int StatusCode;
};

// An HTTP client on a TCurlSession of its own (the layer's trust, pins, limits and masking; its
// connections are this client's alone, so Close concerns this client only). Settings are plain
// fields read when a request starts and become request headers; the answer's values stay readable
// until the next request.
//
//   THttpCli http;
//   http.URL = "https://praxis.example/befund.pdf";
//   QFile file(target); file.open(QIODevice::WriteOnly);
//   http.RcvdStream = &file;
//   http.Get();                        // raises EHttpException on failure and on 400 and above
//
// Relocations are followed here (http and https only), each with OnLocationChange, up to
// LocationChangeMaxCount. A second request while one runs raises ETransferBusy. The events of a
// request come in this order: state changes; for a new connection through a SOCKS proxy its steps
// (with a SOCKS 5 login OnSocksAuthState 0, then 1, or 3 where the proxy wants none, or 2 and
// OnSocksError where it refuses; then OnSocksConnected once it granted the connection);
// OnSessionConnected for a new connection; the request
// header as it went out (OnRequestHeaderBegin, OnCommand per line with credentials masked,
// OnBeforeHeaderSend, OnRequestHeaderEnd; once more when a login answers the server's challenge); for POST
// and PUT OnSendBegin, OnSendData per step, OnSendEnd; the answer's header (OnHeaderBegin, OnHeaderData per
// line as RcvdHeader grows by it, OnCookie per Set-Cookie, OnHeaderEnd); OnDocBegin, OnDocData per block,
// OnDocEnd; OnRequestDone; OnSessionClosed when the connection closes. OnTrace comes with each line
// of the trace as it went out or came in, after the line's own event. OnDataPush and OnDataPush2
// are never raised. Every handler may free the client.
class THttpCli : public QObject {
    Q_OBJECT
public:
    explicit THttpCli(QObject* parent = nullptr);
    ~THttpCli() override;
    THttpCli(const THttpCli&) = delete;
    THttpCli& operator=(const THttpCli&) = delete;

    // Settings.
    QString URL;
    // The relocation target; the last one followed or announced.
    QString Location;
    // The local address connections start from (an address or an interface's name); empty: any.
    QString LocalAddr;
    QString Proxy;
    QString ProxyPort = QStringLiteral("80");
    QString Sender;
    QString Agent = QStringLiteral("Mozilla/4.0 (compatible)");
    QString Accept = QStringLiteral("*/*");
    QString AcceptLanguage;
    QString Reference;
    QString Connection;
    QString ProxyConnection;
    QString Username;
    QString Password;
    QString ProxyUsername;
    QString ProxyPassword;
    QString Cookie;
    QString ContentTypePost;
    QString ContentRangeBegin;
    QString ContentRangeEnd;
    QString SocksServer;
    // "4", "4A" or "5"; another fails the request through OnSocksError. With Proxy set too, the
    // SOCKS server carries the connection to the HTTP proxy.
    QString SocksLevel = QStringLiteral("5");
    QString SocksPort = QStringLiteral("1080");
    QString SocksUsercode;
    QString SocksPassword;
    // "1.0" or "1.1" ("HTTP/1.0" too); another fails the request.
    QString RequestVer = QStringLiteral("1.1");
    // Invalid: no If-Modified-Since.
    QDateTime ModifiedSince;
    bool NoCache = false;
    bool FollowRelocation = true;
    // Kept only: everything runs on the thread's event loop.
    bool MultiThreaded = false;
    int LocationChangeMaxCount = 5;
    // Bytes a second received at most (0: no limit), kept as an average over BandwidthSampling ms.
    int BandwidthLimit = 0;
    int BandwidthSampling = 1000;
    // 0 none, 1 user code and password.
    quint8 SocksAuthentication = 0;
    // Received into (at its position) and sent from (from its start); not owned. A device that
    // is no file holds at most TransferSettings().MaxInMemoryBytes. A send stream that is no
    // QBuffer must live until the request is done.
    QPointer<QIODevice> RcvdStream;
    QPointer<QIODevice> SendStream;

    // Values of the last request.
    int State() const { return m_state; }
    THttpRequest RequestType() const { return m_request; }
    QString LastResponse() const { return m_lastResponse; }
    qint64 ContentLength() const { return m_contentLength; }
    QString ContentType() const { return m_contentType; }
    QString TransferEncoding() const { return m_transferEncoding; }
    QString ContentEncoding() const { return m_contentEncoding; }
    qint64 RcvdCount() const { return m_rcvdCount; }
    qint64 SentCount() const { return m_sentCount; }
    int StatusCode() const { return m_statusCode; }
    QString ReasonPhrase() const { return m_reasonPhrase; }
    QString DnsResult() const { return m_dnsResult; }
    QString AuthorizationRequest() const { return m_authorizationRequest.join(QLatin1Char('\n')); }
    // The last segment of the URL's path.
    QString DocName() const;
    // The received header lines, the status line first.
    QStringList RcvdHeader() const { return m_rcvdHeader; }
    QString HostName() const;
    QString Protocol() const;
    QString AcceptRanges() const { return m_acceptRanges; }
    int LocationChangeCurCount() const { return m_locationChangeCurCount; }
    // The transfer error of the last request (TransferErrorCodes.h) and its text.
    int ErrorCode() const { return m_errorCode; }
    QString ErrorMessage() const { return m_errorMessage; }
    bool Busy() const { return m_busy; }

    // Run the request and return when it is done; raise EHttpException when it failed or its
    // status is 400 or above.
    void Get();
    void Post();
    void Put();
    void Head();
    // Closes this client's connections.
    void Close();
    // Ends the running request now with TransferErrorAborted; nothing when none runs.
    void Abort();
    // Start the request and return; OnRequestDone tells the end.
    void GetASync();
    void PostASync();
    void PutASync();
    void HeadASync();
    void CloseAsync();

    std::function<void()> OnLocationChangeExceeded;
    // Each line of the connection's trace, masked as the trace log has it.
    std::function<void(const QString& line)> OnTrace;
    std::function<void()> OnSessionConnected;
    std::function<void()> OnSessionClosed;
    std::function<void()> OnHeaderData;
    std::function<void(const QString& line)> OnCommand;
    std::function<void()> OnHeaderBegin;
    std::function<void()> OnHeaderEnd;
    std::function<void()> OnRequestHeaderBegin;
    std::function<void()> OnRequestHeaderEnd;
    std::function<void()> OnDocBegin;
    std::function<void(qint64 length)> OnDocData;
    std::function<void()> OnDocEnd;
    std::function<void()> OnSendBegin;
    std::function<void(qint64 length)> OnSendData;
    std::function<void()> OnSendEnd;
    std::function<void()> OnStateChange;
    std::function<void(THttpRequest request, int errorCode)> OnRequestDone;
    std::function<void()> OnLocationChange;
    std::function<void(const QString& cookie)> OnCookie;
    std::function<void(int errorCode)> OnDataPush;
    std::function<void()> OnDataPush2;
    std::function<void()> OnSocksConnected;
    std::function<void(int state)> OnSocksAuthState;
    std::function<void(int errorCode, const QString& message)> OnSocksError;
    std::function<void()> OnSocketError;
    std::function<void(const QString& header)> OnBeforeHeaderSend;

private:
    class TBodySink;

    // Runs (wait) or starts a request; raises when the wait fails.
    void run(THttpRequest request, bool wait);
    void begin(THttpRequest request);
    void beginClose();
    // A fresh session: the connections of the old one are closed.
    void newSession();
    // Sends one hop of the request to url.
    void sendHop(const QUrl& url);
    QList<QPair<QByteArray, QByteArray>> headerFields(const QUrl& url) const;
    // The proxy settings of this request; false with a reason when they cannot be served.
    bool proxyFor(int* errorCode, QString* error, bool* socks, QByteArray* proxy, QByteArray* preProxy) const;
    // libcurl's HTTP version of RequestVer; 0 when it is none of 1.0 and 1.1.
    long httpVersion() const;
    bool proxied() const { return !Proxy.isEmpty() || !SocksServer.isEmpty(); }
    // The session's events of the running hop.
    void onConnecting();
    void onSocksStep(int step);
    void onCommand(const QString& line);
    void onHeaderSent();
    void onHeaderLine(const QString& line);
    void onProgress(qint64 downloaded, qint64 uploaded, qint64 uploadTotal);
    void onDone(int errorCode);
    // Tells the answer's header held back so far (a header libcurl answers itself, as the
    // challenge of a login, is dropped unseen); false when a handler freed the client or the
    // request ended.
    bool tellHeader();
    bool endSend();
    void fail(int errorCode, const QString& text);
    // Ends the request; the wait of Run returns.
    void finish(int errorCode);
    // False when a handler freed the client.
    bool setState(int state);
    bool raise(const std::function<void()>& event);

    std::unique_ptr<TCurlSession> m_session;
    std::unique_ptr<TBodySink> m_sink;
    // A copy of a QBuffer's bytes that is sent: its owner may free it meanwhile.
    std::unique_ptr<QBuffer> m_sendCopy;
    QUrl m_url;
    // Where the request began: credentials go to that server only.
    QUrl m_origin;
    QString m_lastResponse;
    QString m_contentType;
    QString m_transferEncoding;
    QString m_contentEncoding;
    QString m_reasonPhrase;
    QString m_dnsResult;
    QString m_acceptRanges;
    QString m_errorMessage;
    QStringList m_authorizationRequest;
    QStringList m_rcvdHeader;
    // The lines of the answer's header not told yet, and whether its end came.
    QStringList m_pendingHeader;
    bool m_pendingComplete = false;
    // The request header being sent.
    QStringList m_sentLines;
    qint64 m_contentLength = 0;
    qint64 m_rcvdCount = 0;
    qint64 m_sentCount = 0;
    qint64 m_hopReceived = 0;
    int m_statusCode = 0;
    int m_state = httpReady;
    int m_errorCode = 0;
    int m_locationChangeCurCount = 0;
    THttpRequest m_request = httpGet;
    // Counts the requests begun.
    quint64 m_serial = 0;
    bool m_busy = false;
    // This hop: a new connection began, a request header is being told (or a proxy's tunnel
    // request, which is not), its upload ended, the header was told, the answer is a relocation
    // to follow.
    bool m_newConnection = false;
    bool m_inRequestHeader = false;
    bool m_inTunnelRequest = false;
    bool m_sendBegun = false;
    bool m_sendEnded = false;
    bool m_headerRead = false;
    bool m_relocating = false;
    bool m_connected = false;
    bool m_closeAfter = false;
    // The wait of a running synchronous request.
    void* m_waitLoop = nullptr;
};

} // namespace korvanta
