/*
 * Runs FTP requests one at a time over a libcurl session that keeps its connection between them.
 * begin has plan turn a request into a TCommand; startCommand hands it to the session, while
 * startOpen reads the greeting over a socket of its own. Replies gather in m_replyLines, and
 * finish takes the results from them, goes on to a follow-up command if there is one, and
 * otherwise tells the handlers. Run puts a nested event loop around the same path. Handlers may
 * delete the client, which is why so many steps check a QPointer or setState's result before they
 * go on.
 */
#include "net/FtpClient.h"

#include "net/CurlSession.h"
#include "net/DeflateDevices.h"
#include "net/MaskSecrets.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QEventLoop>
#include <QFile>
#include <QHostInfo>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <curl/curl.h>

namespace korvanta {

namespace {

// Indexed by the request's number, so the order must follow the TFtpRequest constants: a name
// added or moved here alone shifts the names after it.
const char* const FtpClientRequestNames[FtpRequestCount] = {"ftpNone",
                                                            "ftpOpenAsync",
                                                            "ftpUserAsync",
                                                            "ftpPassAsync",
                                                            "ftpCwdAsync",
                                                            "ftpConnectAsync",
                                                            "ftpReceiveAsync",
                                                            "ftpDirAsync",
                                                            "ftpLsAsync",
                                                            "ftpPortAsync",
                                                            "ftpGetAsync",
                                                            "ftpDirectoryAsync",
                                                            "ftpListAsync",
                                                            "ftpSystemAsync",
                                                            "ftpSystAsync",
                                                            "ftpQuitAsync",
                                                            "ftpAbortXferAsync",
                                                            "ftpSizeAsync",
                                                            "ftpPutAsync",
                                                            "ftpAppendAsync",
                                                            "ftpFileSizeAsync",
                                                            "ftpRqAbort",
                                                            "ftpMkdAsync",
                                                            "ftpRmdAsync",
                                                            "ftpRenameAsync",
                                                            "ftpDeleAsync",
                                                            "ftpRenAsync",
                                                            "ftpRenToAsync",
                                                            "ftpRenFromAsync",
                                                            "ftpDeleteAsync",
                                                            "ftpMkdirAsync",
                                                            "ftpRmdirAsync",
                                                            "ftpPwdAsync",
                                                            "ftpQuoteAsync",
                                                            "ftpCDupAsync",
                                                            "ftpDoQuoteAsync",
                                                            "ftpTransmitAsync",
                                                            "ftpTypeSetAsync",
                                                            "ftpRestAsync",
                                                            "ftpRestGetAsync",
                                                            "ftpRestartGetAsync",
                                                            "ftpRestPutAsync",
                                                            "ftpRestartPutAsync",
                                                            "ftpMlsdAsync",
                                                            "ftpFeatAsync",
                                                            "ftpMlstAsync",
                                                            "ftpMdtmAsync",
                                                            "ftpMdtmyyAsync",
                                                            "ftpAuthAsync",
                                                            "ftpMfmtAsync",
                                                            "ftpMd5Async",
                                                            "ftpAccountAsync",
                                                            "ftpProtAsync",
                                                            "ftpPbszAsync",
                                                            "ftpModeZAsync",
                                                            "ftpOptsAsync",
                                                            "ftpCccAsync",
                                                            "ftpXCrcAsync",
                                                            "ftpClntAsync",
                                                            "ftpSitePaswdAsync",
                                                            "ftpSiteExecAsync",
                                                            "ftpSiteIndexAsync",
                                                            "ftpSiteZoneAsync",
                                                            "ftpSiteMsgAsync",
                                                            "ftpSiteCmlsdAsync",
                                                            "ftpSiteDmlsdAsync",
                                                            "ftpAlloAsync",
                                                            "ftpCombAsync",
                                                            "ftpXMd5Async",
                                                            "ftpConnectHostAsync",
                                                            "ftpReinAsync",
                                                            "ftpHostAsync",
                                                            "ftpLangAsync",
                                                            "ftpXCmlsdAsync",
                                                            "ftpXDmlsdAsync",
                                                            "ftpConnectFeatAsync",
                                                            "ftpConnectFeatHostAsync"};

// The reply code of a final reply line ("226 Transfer complete."), else 0.
int FtpClientFinalCode(const QString& line) {
    // A final line has three digits followed by a blank or by nothing: "226 Done" and "226" give
    // 226, while "226-Done" and " MODE Z" give 0. Callers take 0 for a line inside a reply that is
    // not over yet.
    if (line.size() < 3 || !line[0].isDigit() || !line[1].isDigit() || !line[2].isDigit())
        return 0;
    if (line.size() > 3 && line[3] != QLatin1Char(' '))
        return 0;
    return line.left(3).toInt();
}

// The folder of a 257 reply: "257 "/a ""b"" is the current directory." gives /a "b".
QString FtpClientQuotedPath(const QString& line) {
    // Only the first quoted part counts, and a doubled quote inside it stands for one. Without a
    // quote the result is null; if the closing quote is missing, the rest of the line is taken.
    const qsizetype first = line.indexOf(QLatin1Char('"'));
    if (first < 0)
        return QString();
    QString path;
    for (qsizetype i = first + 1; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('"')) {
            path += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
            path += QLatin1Char('"');
            ++i;
        } else {
            break;
        }
    }
    return path;
}

} // namespace

QString FtpRequestName(int request) {
    // A number outside 0 to FtpRequestCount - 1 gives a null string instead of a read beyond the
    // table.
    if (request < 0 || request >= FtpRequestCount)
        return QString();
    return QString::fromLatin1(FtpClientRequestNames[request]);
}

// One command: what it sends, where its data goes, and what it learns from the replies.
struct TFtpClient::TCommand {
    // Local is the kind of a command for which nothing was planned. Login and Quote run without a
    // data transfer, Download covers files as well as folder listings, and Open is the one kind
    // that uses its own socket instead of the session.
    enum TKind { Local, Open, Login, Quote, Download, Upload };
    TFtpRequest Request = ftpNone;
    TKind Kind = Local;
    // Connect: the login follows the greeting.
    bool ThenLogin = false;
    // The server path of the URL (a folder ends with "/").
    QString Path = QStringLiteral("/");
    // Sent in this order as libcurl's quote list. onSent compares what goes out with
    // Lines[NextLine], because libcurl also sends commands of its own, such as USER or PASV, whose
    // replies must not count as a refusal of these lines.
    QStringList Lines;
    // libcurl drops the connection when a quoted command fails, so they go marked as allowed to
    // fail and their replies are checked here: the next line to be sent, and the first refusal.
    qsizetype NextLine = 0;
    bool AwaitingReply = false;
    int RefusedCode = 0;
    QString RefusedReply;
    bool ListOnly = false;
    bool Append = false;
    qint64 ResumeFrom = 0;
    // Takes the place of libcurl's own listing command, as MLSD does; empty leaves LIST, or NLST
    // with ListOnly.
    QString CustomRequest;
    // The local side of a transfer: the caller's stream, the local file, or the display buffer.
    QIODevice* Device = nullptr;
    // Owned here, so that the file or buffer lasts as long as the command does; Device only points
    // to whichever of them applies.
    std::unique_ptr<QFile> File;
    std::unique_ptr<QBuffer> Display;
    // MODE Z: the server must offer it (FEAT), and a transfer's data goes through these.
    bool NeedsModeZ = false;
    // ModeZ brings NeedsModeZ with it, but not the other way round: the request for MODE Z itself
    // needs the server's offer and transfers no data.
    bool ModeZ = false;
    std::unique_ptr<TInflatingSink> Inflater;
    std::unique_ptr<TDeflatingSource> Deflater;
    // Runs once this one succeeded, under the same request (FEAT before MODE Z).
    std::unique_ptr<TCommand> Then;
    // Reads what the replies brought once the command succeeded; false with a reason fails it.
    std::function<bool(const QStringList& replies, QString* error)> Learn;
    std::unique_ptr<QSslSocket> Socket;
    // Open through SOCKS 4: the server's address asked for, and whether the SOCKS server's answer
    // is still awaited.
    bool AwaitingSocks = false;
    // Set once the greeting may be read: after the connection stands on a plain line, after the
    // handshake with implicit TLS.
    bool SocketReady = false;
    std::unique_ptr<QTimer> Timer;
};

namespace {
// Lives on Run's stack and is reached through m_waitLoop. finish stores the result and then ends
// the loop.
struct FtpClientWait {
    QEventLoop Loop;
    int Result = TransferErrorNone;
};
} // namespace

TFtpClient::TFtpClient(QObject* parent) : QObject(parent) {
    newSession();
}

TFtpClient::~TFtpClient() {
    // Run may still be waiting further up the stack. Ending its loop lets it return, and it sees
    // from its QPointer that the client is gone and answers false.
    if (m_waitLoop)
        static_cast<FtpClientWait*>(m_waitLoop)->Loop.quit();
    // Open's socket may be what runs the handler that frees the client.
    if (m_command && m_command->Socket) {
        m_command->Socket->disconnect(this);
        m_command->Socket->abort();
        m_command->Socket.release()->deleteLater();
    }
    // The command goes first, with the devices it owns. The session holds its devices by QPointer,
    // so it finds null afterwards and no dangling pointer.
    m_command.reset();
    m_session.reset();
}

void TFtpClient::newSession() {
    // Also the way to leave a connection behind after QUIT: the old session goes with its libcurl
    // handle. The handlers belong to the session, so they have to be set anew each time.
    m_session = std::make_unique<TCurlSession>(TCurlProtocol::Ftp);
    // A new connection starts in stream mode.
    m_inModeZ = false;
    m_session->OnCommand = [this](const QString& line) { onSent(line); };
    m_session->OnResponse = [this](const QString& line) { onReply(line); };
    m_session->OnProgress = [this](const TCurlProgress& progress) {
        // In MODE Z the bytes of the file, not the compressed ones on the line.
        if (m_command && m_command->Inflater)
            m_byteCount = m_command->Inflater->Output();
        else if (m_command && m_command->Deflater)
            m_byteCount = m_command->Deflater->Consumed();
        else
            m_byteCount = qMax(progress.DownloadNow, progress.UploadNow);
        if (OnProgress)
            OnProgress(m_byteCount);
    };
    m_session->OnDone = [this](int errorCode) { commandDone(errorCode); };
}

bool TFtpClient::setState(int state) {
    // An unchanged state calls no handler. A result of false means that the handler deleted the
    // client, and the caller must return at once without touching a member.
    if (m_state == state)
        return true;
    m_state = state;
    if (!OnStateChange)
        return true;
    QPointer<TFtpClient> self(this);
    OnStateChange();
    return !self.isNull();
}

void TFtpClient::onSent(const QString& line) {
    // Every handler may free the client.
    QPointer<TFtpClient> self(this);
    if (m_command && m_command->NextLine < m_command->Lines.size() &&
        line == m_command->Lines[m_command->NextLine]) {
        // Matched by text and in order, one step for each line: with CWD and PWD planned, NextLine
        // goes from 0 to 1 to 2. AwaitingReply stays up until the next final reply line, so that
        // reply is judged as the answer to this command.
        ++m_command->NextLine;
        m_command->AwaitingReply = true;
    }
    if (!setState(ftpWaitingResponse))
        return;
    if (OnCommand)
        OnCommand(line);
    if (self && OnDisplay)
        OnDisplay(QStringLiteral("> ") + line);
}

void TFtpClient::onReply(const QString& line) {
    const int code = FtpClientFinalCode(line);
    m_replyLines << line;
    // Lines inside a multi-line reply are only collected; status, refusal and last response change
    // with the final line.
    if (code != 0) {
        m_statusCode = code;
        m_lastResponse = line;
        if (m_command && m_command->AwaitingReply) {
            m_command->AwaitingReply = false;
            // The first refusal is kept. If RNFR gets 550, RNTO still goes out and may get 503,
            // but 550 is the answer that explains the failure.
            if (code >= 400 && m_command->RefusedCode == 0) {
                m_command->RefusedCode = code;
                m_command->RefusedReply = line;
            }
        }
        // The lines of this reply, from the last final line on.
        QStringList reply;
        // Walks back to the previous final line. After "200 OK", "211-Features", " MODE Z" and
        // "211 End", the walk stops at "200 OK" and the joined reply has the last three lines.
        for (qsizetype i = m_replyLines.size() - 2; i >= 0 && FtpClientFinalCode(m_replyLines[i]) == 0; --i)
            reply.prepend(m_replyLines[i]);
        reply << line;
        m_lastMultiResponse = reply.join(QLatin1Char('\n'));
    }

    // Every handler may free the client.
    QPointer<TFtpClient> self(this);
    // A greeting opens a connection; libcurl makes a new one after the server closed the last.
    if (code == 220 && !m_sessionUp && m_command && m_command->Kind != TCommand::Open) {
        // Set before the handlers run, so one connection is announced once; closeSession clears it
        // again. The greeting that Open reads on its own socket does not count, since libcurl's
        // connection does not exist yet.
        m_sessionUp = true;
        if (m_state == ftpDnsLookup && (!setState(ftpConnected) || !setState(ftpWaitingBanner)))
            return;
        if (OnSessionConnected)
            OnSessionConnected(TransferErrorNone);
        if (!self)
            return;
    }
    if (OnDisplay)
        OnDisplay(QStringLiteral("< ") + line);
    if (self && code != 0 && OnResponse)
        OnResponse();
}

QString TFtpClient::serverPath(const QString& name) const {
    // Names are resolved here against m_serverFolder, since libcurl is told to send no CWD for a
    // transfer. In folder "/a", "b.txt" gives "/a/b.txt", "/c" stays as it is, and an empty name
    // gives "/a/".
    if (name.startsWith(QLatin1Char('/')))
        return name;
    QString folder = m_serverFolder.isEmpty() ? QStringLiteral("/") : m_serverFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

bool TFtpClient::learnFolder(const QStringList& replies, QString* error) {
    // Searched from the end, because libcurl asks PWD itself when it logs in: on a new connection
    // m_replyLines can hold that 257 as well, and the last one names the current folder.
    for (qsizetype i = replies.size() - 1; i >= 0; --i) {
        if (FtpClientFinalCode(replies[i]) == 257) {
            m_serverFolder = FtpClientQuotedPath(replies[i]);
            m_dirResult = m_serverFolder;
            return true;
        }
    }
    *error = QStringLiteral("Der Server nannte keinen Ordner.");
    return false;
}

bool TFtpClient::learnModeZ(const QStringList& replies, QString* error) {
    // The features of a 211 answer stand one a line, each after a blank: " MODE Z".
    bool offered = false;
    for (const QString& line : replies)
        if (line.startsWith(QLatin1Char(' ')) &&
            line.trimmed().compare(QLatin1String("MODE Z"), Qt::CaseInsensitive) == 0)
            offered = true;
    // The answer is stored together with the server it came from. m_modeZOffered is 1 for offered,
    // -1 for not offered and 0 for not asked, so planModeZ can skip a second FEAT.
    m_featServer = connectHost() + QLatin1Char(':') + connectPort();
    m_modeZOffered = offered ? 1 : -1;
    if (!offered)
        *error = QStringLiteral("Der Server bietet MODE Z nicht an.");
    return offered;
}

bool TFtpClient::planModeZ(std::unique_ptr<TCommand>& command) {
    // An answer from another host or port counts as not asked. With a site proxy, host and port
    // are the proxy's.
    if (m_featServer != connectHost() + QLatin1Char(':') + connectPort())
        m_modeZOffered = 0;
    if (m_modeZOffered < 0) {
        fail(0, QStringLiteral("Der Server bietet MODE Z nicht an."));
        return false;
    }
    if (m_modeZOffered > 0)
        return true;
    // Nothing is known yet, so FEAT goes first and the planned command hangs behind it as Then.
    // The request is copied before the move, which leaves the old pointer empty. Both carry the
    // same request, so the caller sees only one.
    auto feat = std::make_unique<TCommand>();
    feat->Request = command->Request;
    feat->Kind = TCommand::Quote;
    feat->Lines = {QStringLiteral("FEAT")};
    feat->Learn = [this](const QStringList& replies, QString* error) { return learnModeZ(replies, error); };
    feat->Then = std::move(command);
    command = std::move(feat);
    return true;
}

bool TFtpClient::checkLine(const QString& text) {
    // FTP ends a command at the line break, so "a\r\nDELE b" as a file name would reach the server
    // as two commands. The refusal is stored by fail and reported when the request finishes.
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return true;
    fail(0, QStringLiteral("Ein FTP-Befehl darf keinen Zeilenumbruch enthalten."));
    return false;
}

// Only stores the outcome; finish carries it to the handlers. A text that is not empty also tells
// begin that a request without a plan failed, and did not merely have nothing to send.
void TFtpClient::fail(int statusCode, const QString& text) {
    m_statusCode = statusCode;
    m_errorMessage = text;
}

bool TFtpClient::plan(TFtpRequest request, TCommand& command) {
    using K = TCommand;
    // True means there is something to do at the server. False with m_errorMessage still empty
    // means the request is done already, as when only a setting was noted; false with a text means
    // it was refused.
    command.Request = request;
    const QString file = serverPath(HostFileName);
    auto quote = [&](QStringList lines) {
        for (const QString& line : lines)
            if (!checkLine(line))
                return false;
        command.Kind = K::Quote;
        command.Lines = std::move(lines);
        return true;
    };
    auto learnFolder = [this](const QStringList& replies, QString* error) {
        return this->learnFolder(replies, error);
    };
    // A login has no lines and no transfer: libcurl logs in by itself when it connects, and its
    // own PWD brings the 257 from which learnFolder takes the starting folder.
    auto login = [&] {
        command.Kind = K::Login;
        command.Learn = learnFolder;
        return true;
    };
    auto transfer = [&](K::TKind kind, const QString& path) {
        if (!checkLine(path))
            return false;
        command.Kind = kind;
        command.Path = path;
        return true;
    };
    auto list = [&](bool listOnly, const QString& custom) {
        // The path must end with a slash, or libcurl would fetch a file of that name instead of
        // listing a folder. With HostFileName empty the current folder is listed.
        QString folder = HostFileName.isEmpty() ? serverPath(QString()) : file;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        command.ListOnly = listOnly;
        command.CustomRequest = custom;
        return transfer(K::Download, folder);
    };
    auto replyText = [](const QStringList& replies, int code) {
        // Gives the text of the last reply with this code, without the code and the blank after
        // it: "213 1024" becomes "1024". Without such a reply the text is null, which the callers'
        // conversions then reject.
        for (qsizetype i = replies.size() - 1; i >= 0; --i)
            if (FtpClientFinalCode(replies[i]) == code)
                return replies[i].mid(4).trimmed();
        return QString();
    };

    switch (request) {
    case ftpOpenAsync:
        command.Kind = K::Open;
        return true;
    case ftpConnectAsync:
        command.Kind = K::Open;
        command.ThenLogin = true;
        return true;
    case ftpUserAsync:
        // libcurl sends user name and password in one login. With a password set, USER has nothing
        // to send and succeeds, leaving the login to PASS; without one it logs in at once.
        if (!Password.isEmpty())
            return false;
        return login();
    case ftpPassAsync:
        return login();
    case ftpAccountAsync:
    case ftpRestAsync:
        return false;
    case ftpAuthAsync:
    case ftpPbszAsync:
    case ftpProtAsync:
    case ftpCccAsync:
        // AUTH TLS comes before the login, so it cannot be added to one that stands. Before the
        // login the wish is only noted; after it, m_freshConnect makes libcurl open another
        // connection and log in there under TLS.
        m_tls = true;
        if (!m_loggedIn)
            return false;
        m_freshConnect = true;
        return login();
    case ftpCwdAsync:
        // PWD follows so that the server itself names the resulting folder. If CWD is refused, PWD
        // still goes out, but the kept refusal fails the request before Learn runs, and
        // m_serverFolder stays as it was.
        if (!quote({QStringLiteral("CWD ") + serverPath(HostDirName), QStringLiteral("PWD")}))
            return false;
        command.Learn = learnFolder;
        return true;
    case ftpCDupAsync:
        // A connection that libcurl opened anew starts in the login folder, which need not be
        // m_serverFolder. The CWD puts the server there first, so CDUP goes up from the expected
        // place: from "/a/b" to "/a".
        quote(
            {QStringLiteral("CWD ") + serverPath(QString()), QStringLiteral("CDUP"), QStringLiteral("PWD")});
        command.Learn = learnFolder;
        return true;
    case ftpPwdAsync:
        quote({QStringLiteral("PWD")});
        command.Learn = learnFolder;
        return true;
    case ftpGetAsync:
    case ftpReceiveAsync:
        return transfer(K::Download, file);
    case ftpRestGetAsync:
    case ftpRestartGetAsync:
        // With ResumeAt at 1000, a download into the local file keeps its first 1000 bytes and
        // asks the server for what follows.
        command.ResumeFrom = ResumeAt;
        return transfer(K::Download, file);
    case ftpPutAsync:
    case ftpTransmitAsync:
        return transfer(K::Upload, file);
    case ftpRestPutAsync:
    case ftpRestartPutAsync:
        command.ResumeFrom = ResumeAt;
        return transfer(K::Upload, file);
    case ftpAppendAsync:
        command.Append = true;
        return transfer(K::Upload, file);
    case ftpDirAsync:
    case ftpDirectoryAsync:
    case ftpListAsync:
        return list(false, QString());
    case ftpLsAsync:
        return list(true, QString());
    case ftpMlsdAsync:
        return list(false, QStringLiteral("MLSD"));
    case ftpMkdAsync:
    case ftpMkdirAsync:
        return quote({QStringLiteral("MKD ") + file});
    case ftpRmdAsync:
    case ftpRmdirAsync:
        return quote({QStringLiteral("RMD ") + file});
    case ftpDeleAsync:
    case ftpDeleteAsync:
        return quote({QStringLiteral("DELE ") + file});
    case ftpRenAsync:
    case ftpRenameAsync:
        // LocalFileName serves as the new name on the server and is resolved like any server path.
        // RNTO has to come right after RNFR, which the common quote list ensures.
        return quote({QStringLiteral("RNFR ") + file, QStringLiteral("RNTO ") + serverPath(LocalFileName)});
    case ftpRenFromAsync:
        return quote({QStringLiteral("RNFR ") + file});
    case ftpRenToAsync:
        return quote({QStringLiteral("RNTO ") + serverPath(LocalFileName)});
    case ftpSizeAsync:
    case ftpFileSizeAsync:
        if (!quote({QStringLiteral("SIZE ") + file}))
            return false;
        command.Learn = [this, replyText](const QStringList& replies, QString* error) {
            bool ok = false;
            // An empty text does not convert either, so a missing 213 and a malformed number end
            // in the same refusal, and m_sizeResult keeps its former value.
            const qint64 size = replyText(replies, 213).toLongLong(&ok);
            if (!ok)
                *error = QStringLiteral("Der Server nannte keine Dateigröße.");
            else
                m_sizeResult = size;
            return ok;
        };
        return true;
    case ftpMdtmAsync:
    case ftpMdtmyyAsync:
        if (!quote({QStringLiteral("MDTM ") + file}))
            return false;
        command.Learn = [this, replyText](const QStringList& replies, QString* error) {
            // A server may add fractions of a second after the 14 digits: "20240131120000.123" is
            // cut to "20240131120000" before it is read.
            QDateTime time =
                QDateTime::fromString(replyText(replies, 213).left(14), QStringLiteral("yyyyMMddHHmmss"));
            if (!time.isValid()) {
                *error = QStringLiteral("Der Server nannte keine gültige Dateizeit.");
                return false;
            }
            // The digits are UTC, but fromString took them for local time. setTimeZone keeps the
            // digits and changes only their meaning; toLocalTime then shifts them, so 12:00
            // becomes 13:00 in a zone one hour ahead.
            time.setTimeZone(QTimeZone::utc());
            m_remFileDt = time.toLocalTime();
            return true;
        };
        return true;
    case ftpMfmtAsync:
        // MDTM fills the same m_remFileDt, so the time read from one file can be set on another.
        // It is held as local time and has to go back to UTC for the command.
        if (!m_remFileDt.isValid()) {
            fail(0, QStringLiteral("Es ist keine Dateizeit gesetzt."));
            return false;
        }
        return quote({QStringLiteral("MFMT ") +
                      m_remFileDt.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QLatin1Char(' ') +
                      file});
    case ftpMd5Async:
        if (!quote({QStringLiteral("MD5 ") + file}))
            return false;
        command.Learn = [this, replyText](const QStringList& replies, QString*) {
            // Unlike SIZE and MDTM, a reply without the expected code does not fail the request;
            // the result is empty then.
            m_md5Result = replyText(replies, 251);
            return true;
        };
        return true;
    case ftpMlstAsync:
        if (!quote({QStringLiteral("MLST ") + file}))
            return false;
        command.Learn = [this](const QStringList& replies, QString*) {
            for (const QString& line : replies) {
                // In an MLST answer the facts stand on the line that begins with a blank. From "
                // size=5; a.txt", m_remFacts gets "size=5; a.txt" and m_mlstFacts gets "size=5;".
                if (line.startsWith(QLatin1Char(' '))) {
                    m_remFacts = line.mid(1);
                    m_mlstFacts = m_remFacts.section(QLatin1Char(' '), 0, 0);
                }
            }
            return true;
        };
        return true;
    case ftpSystAsync:
    case ftpSystemAsync:
        return quote({QStringLiteral("SYST")});
    case ftpFeatAsync:
        if (!quote({QStringLiteral("FEAT")}))
            return false;
        command.Learn = [this](const QStringList& replies, QString*) {
            // A FEAT that the caller asked for fills the same memory of MODE Z as the one from
            // planModeZ. Here a server without MODE Z is no failure, so the reason is dropped.
            QString ignored;
            learnModeZ(replies, &ignored);
            return true;
        };
        return true;
    case ftpOptsAsync:
        return quote({QStringLiteral("OPTS ") + NewOpts});
    case ftpTypeSetAsync:
        return quote({Binary ? QStringLiteral("TYPE I") : QStringLiteral("TYPE A")});
    case ftpQuoteAsync:
    case ftpDoQuoteAsync:
        // For this request LocalFileName holds the command text itself, which goes out unchanged.
        return quote({LocalFileName});
    case ftpQuitAsync:
        return quote({QStringLiteral("QUIT")});
    case ftpModeZAsync:
        // Where the server offers it: the connection goes over to MODE Z, and so do the
        // following transfers.
        if (!quote({QStringLiteral("MODE Z")}))
            return false;
        // Makes begin put FEAT before this command if the server's offer is unknown. Learn runs
        // only after success, so TransferMode becomes 1 only when the command was not refused;
        // from then on begin plans each transfer as MODE Z.
        command.NeedsModeZ = true;
        command.Learn = [this](const QStringList&, QString*) {
            TransferMode = 1;
            m_inModeZ = true;
            return true;
        };
        return true;
    default:
        fail(0, QStringLiteral("Die Anforderung %1 wird nicht unterstützt.").arg(FtpRequestName(request)));
        return false;
    }
}

bool TFtpClient::Run(TFtpRequest request) {
    // An abort has to get through while another request is busy, and there is nothing to wait for.
    if (request == ftpRqAbort || request == ftpAbortXferAsync) {
        begin(request);
        return true;
    }
    if (m_busy)
        throw ETransferBusy();
    QPointer<TFtpClient> self(this);
    FtpClientWait wait;
    m_waitLoop = &wait;
    begin(request);
    // begin can already have finished the request, for instance when a state handler aborts an
    // Open. m_busy is down then and no quit will follow, so the loop must not start.
    if (self && m_busy)
        wait.Loop.exec();
    // The wait is a local variable, so m_waitLoop must not point to it once Run returns. The
    // comparison leaves another wait alone that a handler may have put there.
    if (self && m_waitLoop == &wait)
        m_waitLoop = nullptr;
    if (!self)
        return false;
    return wait.Result == TransferErrorNone;
}

void TFtpClient::Start(TFtpRequest request) {
    begin(request);
}

void TFtpClient::begin(TFtpRequest request) {
    if (request == ftpRqAbort || request == ftpAbortXferAsync) {
        // Aborting is no command of its own: it ends the running one.
        AbortNow();
        m_request = request;
        if (OnRequestDone)
            OnRequestDone(request, TransferErrorNone);
        return;
    }
    if (m_busy)
        throw ETransferBusy();
    m_busy = true;
    m_request = request;
    m_errorMessage.clear();
    m_statusCode = 0;
    // Learn searches the lines collected from here on, so replies to an earlier request must not
    // remain.
    m_replyLines.clear();
    m_byteCount = 0;
    m_command = std::make_unique<TCommand>();
    bool planned = plan(request, *m_command);
    // Folder listings are downloads too, so in MODE Z they come compressed like files.
    if (planned && TransferMode == 1 &&
        (m_command->Kind == TCommand::Download || m_command->Kind == TCommand::Upload)) {
        m_command->ModeZ = true;
        m_command->NeedsModeZ = true;
    }
    if (planned && m_command->NeedsModeZ)
        planned = planModeZ(m_command);
    if (!planned) {
        // Done without the server: settings, or refused before anything was sent.
        const bool failed = !m_errorMessage.isEmpty();
        // Finished one loop turn later, so that OnRequestDone comes after Start has returned, and
        // Run finds m_busy still set and waits for it.
        QTimer::singleShot(0, this, [self = QPointer<TFtpClient>(this), failed] {
            if (self)
                self->finish(failed ? TransferErrorNotAllowed : TransferErrorNone);
        });
        return;
    }
    if (m_command->Kind == TCommand::Open)
        startOpen();
    else
        startCommand();
}

QString TFtpClient::connectHost() const {
    // With a site proxy, the socket of Open and libcurl both talk to the proxy; the real server
    // appears only in loginName.
    return ConnectionType == ftpSiteProxy ? ProxyServer : HostName;
}

QString TFtpClient::connectPort() const {
    return ConnectionType == ftpSiteProxy ? ProxyPort : Port;
}

QString TFtpClient::loginName() const {
    if (ConnectionType != ftpSiteProxy)
        return UserName;
    // The site proxy learns from the user name where to go on to.
    const QString port = Port.trimmed();
    // The port is added only when it is not the standard one. User u on host h gives "u@h" for
    // "21", "ftp" or an empty port, and "u@h:2121" for port 2121.
    const bool standard = port.isEmpty() || port == QLatin1String("21") ||
                          port.compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
    return UserName + QLatin1Char('@') + HostName + (standard ? QString() : QLatin1Char(':') + port);
}

// Connects and reads the server's greeting on a socket of the client's own. finish closes that
// socket again, so a login afterwards goes over another connection, which libcurl opens.
void TFtpClient::startOpen() {
    if (!setState(ftpDnsLookup))
        return;
    // Ends the request one loop turn later with this text as the reason; finish also disposes of
    // the socket and timer if they exist by then.
    const auto refuse = [this](const QString& text) {
        fail(0, text);
        QTimer::singleShot(0, this, [self = QPointer<TFtpClient>(this)] {
            if (self)
                self->finish(TransferErrorNotAllowed);
        });
    };
    if (ConnectionType < ftpDirect || ConnectionType > ftpHttpProxy)
        return refuse(QStringLiteral("Die Verbindungsart %1 gibt es nicht.").arg(ConnectionType));
    // Connect goes on to the login with this name, so a line break in it is refused before a
    // connection is made.
    if (!checkLine(loginName()))
        return refuse(m_errorMessage);
    m_session->SetTraceFile(LogFileName);
    TCommand& command = *m_command;
    command.Socket = std::make_unique<QSslSocket>();
    command.Timer = std::make_unique<QTimer>();
    command.Timer->setSingleShot(true);
    QSslSocket* socket = command.Socket.get();
    // Without this, Qt would apply the application's default proxy. Only ConnectionType decides
    // here, and SOCKS 4 keeps NoProxy because its request is written by hand below.
    socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    if (ConnectionType == ftpSocks5)
        socket->setProxy(QNetworkProxy(QNetworkProxy::Socks5Proxy, SocksServer, SocksPort.toUShort(),
                                       SocksUsercode, SocksPassword));
    else if (ConnectionType == ftpHttpProxy)
        socket->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, ProxyServer, ProxyPort.toUShort()));
    // With implicit TLS this socket does the handshake itself, so it gets the session's rules: the
    // peer is verified, against the trusted certificates too, with TLS 1.2 at least. If the
    // trusted certificates cannot be had, the request fails before it connects.
    if (SslType == ftpSslImplicit) {
        QList<QSslCertificate> trusted;
        QByteArray pem;
        QString error;
        if (!TransferSettings().TrustedCertificates(&trusted, &pem, &error)) {
            fail(0, error);
            QTimer::singleShot(0, this, [self = QPointer<TFtpClient>(this)] {
                if (self)
                    self->finish(TransferErrorTls);
            });
            return;
        }
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl.setProtocol(QSsl::TlsV1_2OrLater);
        ssl.addCaCertificates(trusted);
        socket->setSslConfiguration(ssl);
        // Through a SOCKS 4 tunnel the socket was connected to the SOCKS server, so the name that
        // the certificate must match has to be given explicitly.
        socket->setPeerVerifyName(connectHost());
    }
    if (!LocalAddr.isEmpty()) {
        // The local address has to be bound before the connection starts; text that is no address
        // is refused in the same way as one that cannot be bound.
        const QHostAddress local(LocalAddr);
        if (local.isNull() || !socket->bind(local))
            return refuse(
                QStringLiteral("An die lokale Adresse \"%1\" kann nicht gebunden werden.").arg(LocalAddr));
    }
    // One limit covers the whole of Open, from the name lookup through proxy and TLS to the end of
    // the greeting. finish stops the timer.
    connect(command.Timer.get(), &QTimer::timeout, this, [this] {
        fail(0, QStringLiteral("Der Server \"%1\" hat nicht rechtzeitig geantwortet.").arg(HostName));
        finish(TransferErrorTimedOut);
    });
    connect(socket, &QTcpSocket::connected, this, [this, socket] {
        if (!m_command)
            return;
        if (m_command->AwaitingSocks) {
            // SOCKS 4 (RFC-less, as every client speaks it): version 4, connect, the port, the
            // address (0.0.0.1 and the host name after the user for 4A), the user, NUL.
            const quint16 port = Port.toUShort();
            QByteArray request("\x04\x01", 2);
            // Both numbers go high byte first. Port 2121 is 0x0849 and is sent as 08 49; the
            // shifts 24, 16, 8 and 0 do the same for the address, so the 1 that stands for a name
            // becomes 00 00 00 01.
            request += char(port >> 8);
            request += char(port & 0xFF);
            const QHostAddress target(socket->property("korvantaSocksTarget").toString());
            const bool byName = target.isNull();
            const quint32 ip = byName ? 1u : target.toIPv4Address();
            for (int shift = 24; shift >= 0; shift -= 8)
                request += char((ip >> shift) & 0xFF);
            request += SocksUsercode.toUtf8() + '\0';
            if (byName)
                request += HostName.toUtf8() + '\0';
            socket->write(request);
            return;
        }
        openSocketReady();
    });
    connect(socket, &QSslSocket::encrypted, this, [this] {
        if (!m_command || !m_command->Socket)
            return;
        // From here on readable bytes are the server's text. Some may have arrived along with the
        // end of the handshake, so they are looked for at once and not only at the next readyRead.
        m_command->SocketReady = true;
        onOpenSocketData();
    });
    connect(socket, &QTcpSocket::readyRead, this, [this] { onOpenSocketData(); });
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this, socket](QAbstractSocket::SocketError error) {
                if (!m_command)
                    return;
                // A server that closes the connection before its greeting is complete ends up here
                // as well and is reported as a reset. Trouble with the proxy counts as a protocol
                // error, apart from host and connection errors.
                fail(0, MaskSecrets(socket->errorString()));
                finish(error == QAbstractSocket::HostNotFoundError         ? TransferErrorHostNotFound
                       : error == QAbstractSocket::ConnectionRefusedError  ? TransferErrorRefused
                       : error == QAbstractSocket::RemoteHostClosedError   ? TransferErrorReset
                       : error == QAbstractSocket::SslHandshakeFailedError ? TransferErrorTls
                       : error == QAbstractSocket::ProxyConnectionRefusedError ||
                               error == QAbstractSocket::ProxyConnectionClosedError ||
                               error == QAbstractSocket::ProxyNotFoundError ||
                               error == QAbstractSocket::ProxyProtocolError ||
                               error == QAbstractSocket::ProxyAuthenticationRequiredError
                           ? TransferErrorProtocol
                           : TransferErrorOther);
            });
    // Timeout is in seconds. Zero or less becomes one second, since a timer of 0 ms would end the
    // attempt at once.
    command.Timer->start(qMax(1, Timeout) * 1000);
    const bool socks4 = ConnectionType == ftpSocks4 || ConnectionType == ftpSocks4A;
    if (!socks4) {
        connectOpenSocket(QHostAddress());
        return;
    }
    command.AwaitingSocks = true;
    const QHostAddress literal(HostName);
    // SOCKS 4A leaves the lookup to the SOCKS server, so a name goes on without an address. A
    // HostName that is an address already needs no lookup in either version.
    if (ConnectionType == ftpSocks4A || !literal.isNull()) {
        connectOpenSocket(literal);
        return;
    }
    // SOCKS 4 carries an address only: the name is looked up here.
    QHostInfo::lookupHost(HostName, this, [this, socket](const QHostInfo& info) {
        // The lookup can answer after its request has ended or another one has begun; only a
        // command that still holds this socket goes on.
        if (!m_command || m_command->Socket.get() != socket)
            return;
        for (const QHostAddress& address : info.addresses()) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol) {
                connectOpenSocket(address);
                return;
            }
        }
        // A failed lookup brings no addresses, so it ends here too.
        fail(0, QStringLiteral("Der Rechner \"%1\" hat keine IPv4-Adresse für SOCKS 4.").arg(HostName));
        finish(TransferErrorHostNotFound);
    });
}

void TFtpClient::connectOpenSocket(const QHostAddress& socks4Target) {
    QSslSocket* socket = m_command->Socket.get();
    if (m_command->AwaitingSocks) {
        // The request is built later, in the connected handler, which takes the address from this
        // property. An empty one makes it send the host name.
        socket->setProperty("korvantaSocksTarget",
                            socks4Target.isNull() ? QString() : socks4Target.toString());
        socket->connectToHost(SocksServer, SocksPort.toUShort());
    } else if (SslType == ftpSslImplicit) {
        socket->connectToHostEncrypted(connectHost(), connectPort().toUShort());
    } else {
        socket->connectToHost(connectHost(), connectPort().toUShort());
    }
}

void TFtpClient::openSocketReady() {
    QSslSocket* socket = m_command->Socket.get();
    // Reached when the line to the server stands: right after the connection, or after the SOCKS 4
    // server granted it.
    m_dnsResult = socket->peerAddress().toString();
    if (!setState(ftpConnected) || !setState(ftpWaitingBanner))
        return;
    // SocketReady stays false on this path until the encrypted signal, so onOpenSocketData does
    // not look for a greeting during the handshake.
    if (SslType == ftpSslImplicit) {
        // Through a SOCKS 4 tunnel TLS begins only now; otherwise Qt began it with the connection.
        if (socket->mode() == QSslSocket::UnencryptedMode)
            socket->startClientEncryption();
        return;
    }
    m_command->SocketReady = true;
    onOpenSocketData();
}

void TFtpClient::onOpenSocketData() {
    if (!m_command || !m_command->Socket)
        return;
    QSslSocket* socket = m_command->Socket.get();
    if (m_command->AwaitingSocks) {
        // The SOCKS 4 answer has 8 bytes and TCP may deliver them in pieces, so none is taken
        // before all are there. No more than 8 are read either, because what follows already
        // belongs to the server's greeting.
        if (socket->bytesAvailable() < 8)
            return;
        const QByteArray answer = socket->read(8);
        m_command->AwaitingSocks = false;
        // The second byte is the result, and 0x5A means granted. A refusal with 0x5B shows as code
        // 91 in the text.
        if (answer[1] != char(0x5A)) {
            fail(0, QStringLiteral("Der SOCKS-Server \"%1\" hat die Verbindung abgelehnt (Code %2).")
                        .arg(SocksServer)
                        .arg(quint8(answer[1])));
            finish(TransferErrorProtocol);
            return;
        }
        openSocketReady();
        return;
    }
    if (!m_command->SocketReady)
        return;
    QPointer<TFtpClient> self(this);
    // An unfinished line stays in the socket until its rest arrives. A greeting may have several
    // lines: "220-Hello" gives code 0 and the loop goes on, "220 Ready" ends the request.
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        m_session->TraceLine(QStringLiteral("FTP < ") + MaskSecrets(text));
        onReply(text);
        // onReply runs handlers, which may have deleted the client or aborted the request. The
        // socket no longer belongs to a command then and must not be read further.
        if (!self || !m_command)
            return;
        const int code = FtpClientFinalCode(text);
        if (code != 0) {
            if (code / 100 != 2) {
                fail(code, text);
                finish(TransferErrorProtocol);
            } else {
                finish(TransferErrorNone);
            }
            return;
        }
    }
}

void TFtpClient::startCommand() {
    TCommand& command = *m_command;
    // The local side.
    const bool download = command.Kind == TCommand::Download;
    const bool upload = command.Kind == TCommand::Upload;
    // The display buffer wins for downloads, then LocalStream, and only then the file
    // LocalFileName is opened.
    if (download && DisplayFileFlag) {
        command.Display = std::make_unique<QBuffer>();
        command.Display->open(QIODevice::WriteOnly);
        command.Device = command.Display.get();
    } else if ((download || upload) && LocalStream) {
        command.Device = LocalStream.data();
    } else if (download || upload) {
        command.File = std::make_unique<QFile>(LocalFileName);
        QIODevice::OpenMode mode = QIODevice::ReadOnly;
        // Resuming needs the old content: ReadWrite opens without truncating, and the seek below
        // puts the first received byte at ResumeFrom. Otherwise the file is emptied.
        if (download)
            mode = command.ResumeFrom > 0 ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate;
        if (LocalFileName.isEmpty() || !command.File->open(mode) ||
            (download && command.ResumeFrom > 0 && !command.File->seek(command.ResumeFrom))) {
            fail(0, QStringLiteral("Die lokale Datei \"%1\" kann nicht geöffnet werden.").arg(LocalFileName));
            QTimer::singleShot(0, this, [self = QPointer<TFtpClient>(this)] {
                if (self)
                    self->finish(TransferErrorLocalData);
            });
            return;
        }
        command.Device = command.File.get();
    }
    if (command.ModeZ && download) {
        // The plain bytes count against the memory limit: a small stream can inflate to any size.
        const bool intoMemory = !qobject_cast<QFileDevice*>(command.Device);
        command.Inflater = std::make_unique<TInflatingSink>(
            command.Device, intoMemory ? TransferSettings().MaxInMemoryBytes() : 0);
        // The false switches off the session's own memory limit, which would count compressed
        // bytes; the inflater applies it to the plain ones.
        m_session->SetDownloadDevice(command.Inflater.get(), false);
    } else {
        m_session->SetDownloadDevice(download ? command.Device : nullptr);
    }
    if (command.ModeZ && upload) {
        command.Deflater = std::make_unique<TDeflatingSource>(command.Device);
        m_session->SetUploadDevice(command.Deflater.get());
    } else {
        // The session keeps its devices from one command to the next, so both are set for every
        // command, to null when there is nothing to transfer.
        m_session->SetUploadDevice(upload ? command.Device : nullptr);
    }

    // A request can come without an Open, and the properties may have changed since, so the login
    // name is checked for every command.
    if (!checkLine(loginName())) {
        QTimer::singleShot(0, this, [self = QPointer<TFtpClient>(this)] {
            if (self)
                self->finish(TransferErrorNotAllowed);
        });
        return;
    }
    // Command paths begin with a slash and get a second one: "/a/b.txt" becomes "//a/b.txt", from
    // which libcurl takes the first as the separator and uses "/a/b.txt".
    QUrl url;
    url.setScheme(SslType == ftpSslImplicit ? QStringLiteral("ftps") : QStringLiteral("ftp"));
    url.setHost(connectHost());
    url.setPort(connectPort().toInt());
    // The path after the URL's own slash is absolute on the server.
    url.setPath(QLatin1Char('/') + command.Path);
    m_session->SetUrl(url);
    m_session->SetCredentials(loginName(), Password);
    // Implicit TLS is the URL's scheme; explicit asks AUTH TLS before the login.
    m_session->SetTls(SslType == ftpSslImplicit           ? TCurlTls::Off
                      : m_tls || SslType == ftpSslAuthTls ? TCurlTls::Required
                                                          : TCurlTls::Off);
    m_session->SetTraceFile(LogFileName);
    m_session->SetConnectTimeoutMs(qMax(1, Timeout) * 1000);
    m_session->SetIdleTimeoutMs(qMax(1, Timeout) * 1000);

    // Only a client that is not connected passes through the connecting states; onReply moves on
    // from ftpDnsLookup when the greeting comes.
    if (m_state == ftpNotConnected && !setState(ftpDnsLookup))
        return;
    if (upload && OnReadyToTransmit) {
        QPointer<TFtpClient> self(this);
        OnReadyToTransmit();
        if (!self)
            return;
    }
    // Taken and cleared before the start, so that this command alone forces a new connection and
    // later ones can reuse it.
    const bool fresh = m_freshConnect;
    m_freshConnect = false;
    // The transfer's mode, asked for on its connection first (libcurl has no compressed mode, and
    // may have opened the connection anew). Not allowed to fail: the data would not be read right.
    QStringList mode;
    if (command.ModeZ)
        mode << QStringLiteral("MODE Z");
    else if ((download || upload) && m_inModeZ)
        mode << QStringLiteral("MODE S");
    // Keeps track for the next transfer: the first plain one after a MODE Z transfer sends MODE S,
    // and the plain one after that sends neither.
    if (download || upload)
        m_inModeZ = command.ModeZ;
    TCurlSession* session = m_session.get();
    session->Start([this, session, &command, fresh, mode](CURL* easy) {
        // With NOCWD libcurl puts the whole path into the transfer command and does not change the
        // server's folder, which suits the absolute paths from serverPath.
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(easy, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // Without a body libcurl opens no data connection; logging in and sending the quoted lines
        // is all that happens.
        if (command.Kind == TCommand::Login || command.Kind == TCommand::Quote)
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        if (!command.Lines.isEmpty()) {
            // The leading * is libcurl's mark for a command whose refusal does not end the run. It
            // is not sent, so onSent can compare with the unmarked line.
            QStringList lines;
            for (const QString& line : command.Lines)
                lines << QLatin1Char('*') + line;
            curl_easy_setopt(easy, CURLOPT_QUOTE, session->CommandList(lines));
        } else if (!mode.isEmpty()) {
            curl_easy_setopt(easy, CURLOPT_QUOTE, session->CommandList(mode));
        }
        // The file's size counts plain bytes; the line carries fewer. The stream's end tells
        // whether all came.
        if (command.ModeZ)
            curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        // Fewer, larger reads: each one is a turn of the event loop.
        if (command.Kind == TCommand::Download)
            curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024);
        if (command.ListOnly)
            curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, 1L);
        if (command.Append)
            curl_easy_setopt(easy, CURLOPT_APPEND, 1L);
        if (command.ResumeFrom != 0)
            curl_easy_setopt(easy, CURLOPT_RESUME_FROM_LARGE, curl_off_t(command.ResumeFrom));
        if (!command.CustomRequest.isEmpty())
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, command.CustomRequest.toLatin1().constData());
        if (!Binary)
            curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 1L);
        // libcurl 7.88 never begins the TLS of a data connection the server opens: under TLS the
        // client opens them (PASV) whatever Passive says.
        if (!Passive && !m_tls && SslType == ftpSslNone)
            curl_easy_setopt(easy, CURLOPT_FTPPORT, "-");
        if (!Account.isEmpty())
            curl_easy_setopt(easy, CURLOPT_FTP_ACCOUNT, Account.toUtf8().constData());
        if (fresh)
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
        // The prefix makes libcurl read LocalAddr as a host name or address and not as the name of
        // a network interface.
        if (!LocalAddr.isEmpty())
            curl_easy_setopt(easy, CURLOPT_INTERFACE, ("host!" + LocalAddr.toUtf8()).constData());
        // The range is a number of ports, not the last port: 5000 to 5010 gives 11. A start of 0,
        // or an end below the start, leaves the choice to the system.
        if (DataPortRangeStart > 0 && DataPortRangeEnd >= DataPortRangeStart) {
            curl_easy_setopt(easy, CURLOPT_LOCALPORT, long(DataPortRangeStart));
            curl_easy_setopt(easy, CURLOPT_LOCALPORTRANGE, long(DataPortRangeEnd - DataPortRangeStart + 1));
        }
        // Indexed by ConnectionType, so the order must follow its constants. The two null entries
        // are not read, because the condition below begins at ftpSocks4.
        static const char* const schemes[] = {nullptr, nullptr, "socks4", "socks4a", "socks5", "http"};
        if (ConnectionType < ftpDirect || ConnectionType > ftpHttpProxy)
            throw Exception(QStringLiteral("Die Verbindungsart %1 gibt es nicht.").arg(ConnectionType));
        // The site proxy is the server libcurl talks to (connectHost); it needs nothing here.
        if (ConnectionType >= ftpSocks4 && ConnectionType <= ftpHttpProxy) {
            const bool http = ConnectionType == ftpHttpProxy;
            const QString proxy = QString::fromLatin1(schemes[ConnectionType]) + QStringLiteral("://") +
                                  (http ? ProxyServer : SocksServer) + QLatin1Char(':') +
                                  (http ? ProxyPort : SocksPort);
            curl_easy_setopt(easy, CURLOPT_PROXY, proxy.toUtf8().constData());
            // The tunnel makes libcurl send CONNECT and speak FTP through the proxy. Without it,
            // the proxy would get an HTTP request for the ftp URL.
            if (http)
                curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 1L);
            else if (!SocksUsercode.isEmpty()) {
                curl_easy_setopt(easy, CURLOPT_PROXYUSERNAME, SocksUsercode.toUtf8().constData());
                curl_easy_setopt(easy, CURLOPT_PROXYPASSWORD, SocksPassword.toUtf8().constData());
            }
        }
    });
}

void TFtpClient::commandDone(int errorCode) {
    if (!m_command)
        return;
    // Compressed data that did not inflate, or stopped before its stream's end, is no file.
    if (const TInflatingSink* inflater = m_command->Inflater.get()) {
        // Looked at before errorCode: bad data makes the sink's write fail, which the session
        // reports as an error, though the cause lies in what the server sent. Output over the
        // memory limit is not Broken and keeps the session's error.
        if (inflater->Broken()) {
            fail(0, inflater->ErrorText());
            finish(TransferErrorProtocol);
            return;
        }
        if (errorCode == TransferErrorNone && !inflater->Complete()) {
            fail(0, QStringLiteral("Die komprimierten Daten brechen vor ihrem Ende ab."));
            finish(TransferErrorProtocol);
            return;
        }
    }
    // The starred lines let libcurl report success although the server refused one, so the refusal
    // is brought in here. The connection itself is still good, and closeSession is not called.
    if (errorCode == TransferErrorNone && m_command->RefusedCode != 0) {
        fail(m_command->RefusedCode, m_command->RefusedReply);
        finish(TransferErrorProtocol);
        return;
    }
    if (errorCode != TransferErrorNone) {
        const long code = m_session->ResponseCode();
        fail(code >= 400 ? int(code) : (code > 0 ? int(code) : 0), m_session->ErrorText());
        // A connection that failed other than by the server's refusal of one command is gone.
        if (errorCode != TransferErrorProtocol && !closeSession(errorCode))
            return;
    }
    finish(errorCode);
}

bool TFtpClient::closeSession(int errorCode) {
    const bool wasUp = m_sessionUp;
    m_sessionUp = false;
    m_loggedIn = false;
    // The owner hears of a closing only if the session had been announced as connected, and once
    // for each connection.
    if (!wasUp || !OnSessionClosed)
        return true;
    QPointer<TFtpClient> self(this);
    OnSessionClosed(errorCode);
    return !self.isNull();
}

void TFtpClient::finish(int errorCode) {
    if (!m_command)
        return;
    QPointer<TFtpClient> self(this);
    // Taken out first, so a late signal or a second finish for this command finds m_command empty
    // and returns. The local pointer keeps the command's data alive while handlers run, even if
    // one deletes the client.
    std::unique_ptr<TCommand> command = std::move(m_command);
    // Open's socket and timer may be what called here: they go once their signal returned.
    if (command->Timer) {
        command->Timer->stop();
        command->Timer->disconnect(this);
        command->Timer.release()->deleteLater();
    }
    if (command->Socket) {
        command->Socket->disconnect(this);
        command->Socket->abort();
        command->Socket.release()->deleteLater();
    }
    // Closed before the handlers run, so that the data is written out and a handler can open the
    // file by its name.
    if (command->File)
        command->File->close();
    if (errorCode == TransferErrorNone && command->Learn) {
        QString error;
        // Success can still turn into failure here, when the server accepted the command but its
        // reply lacks the wanted value.
        if (!command->Learn(m_replyLines, &error)) {
            fail(m_statusCode, error);
            errorCode = TransferErrorProtocol;
        }
    }
    if (errorCode == TransferErrorNone && command->Kind == TCommand::Login)
        m_loggedIn = true;
    if (errorCode == TransferErrorNone && command->Request == ftpQuitAsync) {
        // The server ends the connection at QUIT, so a new session takes the old one's place and
        // MODE Z is forgotten with it. closeSession then tells the owner.
        newSession();
        if (!closeSession(TransferErrorNone))
            return;
    }

    // The follow-up runs with m_busy still set and without a word to OnRequestDone. The replies
    // are cleared first, so its Learn sees its own and not those to FEAT.
    if (errorCode == TransferErrorNone && command->Then) {
        std::unique_ptr<TCommand> next = std::move(command->Then);
        m_replyLines.clear();
        m_command = std::move(next);
        startCommand();
        return;
    }

    if (errorCode == TransferErrorNone && command->Kind == TCommand::Open && command->ThenLogin) {
        // Connect goes on with the login.
        command->Kind = TCommand::Login;
        command->ThenLogin = false;
        command->Learn = [this](const QStringList& replies, QString* error) {
            return learnFolder(replies, error);
        };
        // The same command goes round again. Its socket and timer were released above, and since
        // its kind is now Login, its end sets m_loggedIn and not m_opened.
        m_command = std::move(command);
        startCommand();
        return;
    }

    // Cleared before the handlers are called, so that a handler can begin the next request without
    // ETransferBusy.
    m_busy = false;
    if (errorCode == TransferErrorNone && command->Kind == TCommand::Open)
        m_opened = true;
    // A refusal by the server, TransferErrorProtocol, leaves m_opened as it was. QUIT, an abort
    // and the other failures clear it, and the state below then depends on the remaining flags.
    if (command->Request == ftpQuitAsync || errorCode == TransferErrorAborted ||
        (errorCode != TransferErrorNone && errorCode != TransferErrorProtocol))
        m_opened = false;
    if (!setState(m_opened || m_sessionUp || m_loggedIn ? ftpReady : ftpNotConnected))
        return;
    if (errorCode == TransferErrorNone && command->Display && OnDisplayFile) {
        const QByteArray data = command->Display->data();
        // Mode 1 hands over the whole text in one call. Otherwise there is one call for each line,
        // without line ends and empty lines: "a\r\n\r\nb\r\n" gives "a" and "b". The handler may
        // delete the client, so self is checked before each of those calls.
        if (DisplayFileMode == 1) {
            OnDisplayFile(QString::fromUtf8(data));
        } else {
            for (QByteArray line : data.split('\n')) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (!line.isEmpty() && self)
                    OnDisplayFile(QString::fromUtf8(line));
            }
        }
    }
    if (!self)
        return;
    if (errorCode != TransferErrorNone && OnError)
        OnError(m_errorMessage);
    if (!self)
        return;
    // The pointer is cleared and the result stored before the loop is told to end. quit only marks
    // the loop, so OnRequestDone below still runs before Run returns.
    if (m_waitLoop) {
        auto* wait = static_cast<FtpClientWait*>(m_waitLoop);
        m_waitLoop = nullptr;
        wait->Result = errorCode;
        wait->Loop.quit();
    }
    if (OnRequestDone)
        OnRequestDone(command->Request, errorCode);
}

void TFtpClient::AbortNow() {
    // With no request running, an abort does nothing and is no error.
    if (!m_busy || !m_command)
        return;
    if (!setState(ftpAbort))
        return;
    // Open runs on the client's own socket, which the session knows nothing of, so it is finished
    // here directly. The other kinds end through the session, whose OnDone leads to commandDone.
    if (m_command->Kind == TCommand::Open) {
        fail(0, QStringLiteral("Die Übertragung wurde abgebrochen."));
        finish(TransferErrorAborted);
        return;
    }
    m_session->Abort();
}

} // namespace korvanta
