#pragma once

#include <QDateTime>
#include <QHostAddress>
#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta {

class TCurlSession;

// The request kinds of an FTP client in the order scripts know their ordinals from; every command
// runs under one of them, the synchronous form too.
enum TFtpRequest : int {
    ftpNone,
    ftpOpenAsync,
    ftpUserAsync,
    ftpPassAsync,
    ftpCwdAsync,
    ftpConnectAsync,
    ftpReceiveAsync,
    ftpDirAsync,
    ftpLsAsync,
    ftpPortAsync,
    ftpGetAsync,
    ftpDirectoryAsync,
    ftpListAsync,
    ftpSystemAsync,
    ftpSystAsync,
    ftpQuitAsync,
    ftpAbortXferAsync,
    ftpSizeAsync,
    ftpPutAsync,
    ftpAppendAsync,
    ftpFileSizeAsync,
    ftpRqAbort,
    ftpMkdAsync,
    ftpRmdAsync,
    ftpRenameAsync,
    ftpDeleAsync,
    ftpRenAsync,
    ftpRenToAsync,
    ftpRenFromAsync,
    ftpDeleteAsync,
    ftpMkdirAsync,
    ftpRmdirAsync,
    ftpPwdAsync,
    ftpQuoteAsync,
    ftpCDupAsync,
    ftpDoQuoteAsync,
    ftpTransmitAsync,
    ftpTypeSetAsync,
    ftpRestAsync,
    ftpRestGetAsync,
    ftpRestartGetAsync,
    ftpRestPutAsync,
    ftpRestartPutAsync,
    ftpMlsdAsync,
    ftpFeatAsync,
    ftpMlstAsync,
    ftpMdtmAsync,
    ftpMdtmyyAsync,
    ftpAuthAsync,
    ftpMfmtAsync,
    ftpMd5Async,
    ftpAccountAsync,
    ftpProtAsync,
    ftpPbszAsync,
    ftpModeZAsync,
    ftpOptsAsync,
    ftpCccAsync,
    ftpXCrcAsync,
    ftpClntAsync,
    ftpSitePaswdAsync,
    ftpSiteExecAsync,
    ftpSiteIndexAsync,
    ftpSiteZoneAsync,
    ftpSiteMsgAsync,
    ftpSiteCmlsdAsync,
    ftpSiteDmlsdAsync,
    ftpAlloAsync,
    ftpCombAsync,
    ftpXMd5Async,
    ftpConnectHostAsync,
    ftpReinAsync,
    ftpHostAsync,
    ftpLangAsync,
    ftpXCmlsdAsync,
    ftpXDmlsdAsync,
    ftpConnectFeatAsync,
    ftpConnectFeatHostAsync,
    FtpRequestCount
};

// "ftpNone" ... "ftpConnectFeatHostAsync"; empty outside the range.
QString FtpRequestName(int request);

// What the client is doing; 2, 6 and 9 are kept for the numbers only.
enum TFtpState : int {
    ftpNotConnected = 0,
    ftpReady = 1,
    ftpInternalReady = 2,
    ftpDnsLookup = 3,
    ftpConnected = 4,
    ftpAbort = 5,
    ftpInternalAbort = 6,
    ftpWaitingBanner = 7,
    ftpWaitingResponse = 8,
    ftpPasvReady = 9
};

// 0 direct; 1 the FTP site proxy at ProxyServer:ProxyPort, logged in to as "user@host" (with ":port"
// unless it is 21); 2 SOCKS 4, 3 SOCKS 4A, 4 SOCKS 5 at SocksServer:SocksPort; 5 an HTTP proxy's tunnel
// at ProxyServer:ProxyPort.
enum TFtpConnectionType : int {
    ftpDirect = 0,
    ftpSiteProxy = 1,
    ftpSocks4 = 2,
    ftpSocks4A = 3,
    ftpSocks5 = 4,
    ftpHttpProxy = 5
};

// TLS of the whole session: none (unless AUTH comes as a command), AUTH TLS before the login
// (explicit), or TLS from the first byte ("ftps", implicit, usually port 990).
enum TFtpSslType : int { ftpSslNone = 0, ftpSslAuthTls = 1, ftpSslImplicit = 2 };

// An FTP client on one TCurlSession. Settings are plain fields read when a command starts; every
// command runs as a request kind, either waiting for its end (Run, true on success) or not (Start);
// both end with OnRequestDone. The client keeps the server folder (learnt by PWD) and gives every
// command an absolute path built from it, so libcurl never has to change folders on its own.
//
//   TFtpClient ftp;
//   ftp.HostName = "127.0.0.1"; ftp.UserName = "korvanta"; ftp.Password = pw;
//   ftp.HostFileName = "befund.txt"; ftp.LocalFileName = "/tmp/befund.txt";
//   if (!ftp.Run(ftpConnectAsync) || !ftp.Run(ftpGetAsync))
//       report(ftp.StatusCode(), ftp.ErrorMessage());
//
// Login runs when the password is given (ftpPassAsync), or at ftpUserAsync without one; open only
// reads the greeting on a connection of its own. AUTH before login makes the login run over
// explicit TLS; after login it logs in again under TLS. A second command while one runs raises
// ETransferBusy. Freeing the client while a command runs aborts it.
class TFtpClient : public QObject {
    Q_OBJECT
public:
    explicit TFtpClient(QObject* parent = nullptr);
    ~TFtpClient() override;
    TFtpClient(const TFtpClient&) = delete;
    TFtpClient& operator=(const TFtpClient&) = delete;

    // Settings.
    QString HostName;
    QString Port = QStringLiteral("21");
    QString LocalAddr;
    QString UserName;
    QString Password;
    QString Account;
    QString HostDirName;
    QString HostFileName;
    QString LocalFileName;
    QString ProxyServer;
    QString ProxyPort;
    QString SocksServer;
    QString SocksPort;
    QString SocksUsercode;
    QString SocksPassword;
    QString NewOpts;
    // Seconds to connect, and in which some byte must move.
    int Timeout = 15;
    int ConnectionType = ftpDirect;
    int CloseEndSecs = 0;
    // 0 stream, 1 compressed (MODE Z, deflate): each transfer then asks for MODE Z first, which the
    // server must list in its FEAT answer, and the data travels deflated.
    int TransferMode = 0;
    int ShareMode = 0;
    // 0 OnDisplayFile gets lines, 1 blocks.
    int DisplayFileMode = 0;
    int DataPortRangeStart = 0;
    int DataPortRangeEnd = 0;
    qint64 ResumeAt = 0;
    bool Binary = true;
    // Data connections opened by the client (PASV); false lets the server connect back (PORT),
    // except under TLS (see FtpClient.cpp).
    bool Passive = true;
    // Transfers into OnDisplayFile instead of the local stream or file.
    bool DisplayFileFlag = false;
    bool MultiThreaded = false;
    int SslType = ftpSslNone;
    // Where the session's masked protocol lines go too (owner-only); empty: only the trace log.
    QString LogFileName;
    // Read from or written to instead of LocalFileName when set; not owned.
    QPointer<QIODevice> LocalStream;

    // Values of the last commands.
    QString ErrorMessage() const { return m_errorMessage; }
    QString LastResponse() const { return m_lastResponse; }
    QString LastMultiResponse() const { return m_lastMultiResponse; }
    QString DnsResult() const { return m_dnsResult; }
    QString DirResult() const { return m_dirResult; }
    bool Connected() const { return m_loggedIn; }
    int StatusCode() const { return m_statusCode; }
    int State() const { return m_state; }
    int RequestType() const { return m_request; }
    QString MlstFacts() const { return m_mlstFacts; }
    QString RemFacts() const { return m_remFacts; }
    QDateTime RemFileDt() const { return m_remFileDt; }
    QString Md5Result() const { return m_md5Result; }
    qint64 ByteCount() const { return m_byteCount; }
    qint64 SizeResult() const { return m_sizeResult; }
    bool Busy() const { return m_busy; }

    // Runs the command of a request kind and waits for its end; false with StatusCode and
    // ErrorMessage when it failed.
    [[nodiscard]] bool Run(TFtpRequest request);
    // Starts it; OnRequestDone tells the end.
    void Start(TFtpRequest request);
    // Ends the running command now (ftpRqAbort and ftpAbortXferAsync do this too).
    void AbortNow();

    std::function<void(const QString& text)> OnDisplay;
    std::function<void(const QString& text)> OnDisplayFile;
    // Each command sent, masked ("PASS ****").
    std::function<void(const QString& command)> OnCommand;
    // A failed command's reply or reason.
    std::function<void(const QString& text)> OnError;
    // After each complete reply.
    std::function<void()> OnResponse;
    std::function<void(qint64 byteCount)> OnProgress;
    std::function<void(int errorCode)> OnSessionConnected;
    std::function<void(int errorCode)> OnSessionClosed;
    std::function<void(TFtpRequest request, int errorCode)> OnRequestDone;
    std::function<void()> OnStateChange;
    // Before the data of an upload.
    std::function<void()> OnReadyToTransmit;

private:
    struct TCommand;
    // Fills the command of a request kind; false when it runs without the server (or fails at once).
    bool plan(TFtpRequest request, TCommand& command);
    void begin(TFtpRequest request);
    void startOpen();
    // Open's own socket: through the proxy of ConnectionType to the server (or the site proxy),
    // TLS first when implicit; then Ready reads the greeting.
    void connectOpenSocket(const QHostAddress& socks4Target);
    void openSocketReady();
    void onOpenSocketData();
    // Where connections go: the server, or the site proxy in its place.
    QString connectHost() const;
    QString connectPort() const;
    // The login name: the user's, at the server's host when a site proxy carries it.
    QString loginName() const;
    void startCommand();
    void commandDone(int errorCode);
    void finish(int errorCode);
    void fail(int statusCode, const QString& text);
    // False when a handler freed the client.
    bool setState(int state);
    void onReply(const QString& line);
    void onSent(const QString& line);
    // An absolute server path of a name relative to the server folder.
    QString serverPath(const QString& name) const;
    bool checkLine(const QString& text);
    void newSession();
    // False when a handler freed the client.
    bool closeSession(int errorCode);
    // The server folder from the last 257 reply.
    bool learnFolder(const QStringList& replies, QString* error);
    // Whether the server's FEAT lines offer MODE Z; false with the reason when not.
    bool learnModeZ(const QStringList& replies, QString* error);
    // A command that needs MODE Z (a compressed transfer, "modez"): FEAT asked first when the
    // server's answer is not known yet; false with the error when the server does not offer it.
    bool planModeZ(std::unique_ptr<TCommand>& command);

    std::unique_ptr<TCurlSession> m_session;
    std::unique_ptr<TCommand> m_command;
    QString m_errorMessage;
    QString m_lastResponse;
    QString m_lastMultiResponse;
    QStringList m_replyLines;
    QString m_dnsResult;
    QString m_dirResult;
    QString m_serverFolder;
    QString m_mlstFacts;
    QString m_remFacts;
    QDateTime m_remFileDt;
    QString m_md5Result;
    qint64 m_byteCount = 0;
    qint64 m_sizeResult = 0;
    int m_statusCode = 0;
    int m_state = ftpNotConnected;
    TFtpRequest m_request = ftpNone;
    bool m_busy = false;
    bool m_loggedIn = false;
    // Open read the greeting.
    bool m_opened = false;
    bool m_tls = false;
    bool m_sessionUp = false;
    bool m_freshConnect = false;
    // What the FEAT answer of the server at m_featServer said of MODE Z: 0 not asked, 1 offered,
    // -1 not offered. And whether the connection was put in MODE Z (a stream transfer asks for
    // MODE S again).
    int m_modeZOffered = 0;
    QString m_featServer;
    bool m_inModeZ = false;
    // The wait of a running Run.
    void* m_waitLoop = nullptr;
};

} // namespace korvanta
