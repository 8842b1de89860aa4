/*
 * Runs a POP3 mailbox session over one libcurl connection, with each operation sent as a command
 * of its own. The mailbox methods check that the client is connected, run the command through
 * perform, and take the answer from the last reply line (counts and sizes) or from a buffer
 * (messages, capabilities). An answer that can't be used abandons the session, since ending it
 * with QUIT would carry out the deletions marked earlier.
 */
#include "objects/IdPOP3.h"

#include "net/TransferErrorCodes.h"
#include "objects/IdMessage.h"

#include <QBuffer>

#include <algorithm>
#include <climits>

#include <curl/curl.h>

namespace korvanta {

namespace {

// The numbers after "+OK" of a STAT or LIST answer.
QList<qint64> idPop3Numbers(const QString& Reply) {
    // Word 0, the status, is skipped, and reading stops at the first word that is no number: "+OK
    // 2 320 octets" gives 2 and 320, a bare "+OK" gives an empty list, so callers check the size.
    QList<qint64> numbers;
    const QStringList words = Reply.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 1; i < words.size(); ++i) {
        bool ok = false;
        const qint64 value = words[i].toLongLong(&ok);
        if (!ok)
            break;
        numbers << value;
    }
    return numbers;
}

} // namespace

TIdPOP3::TIdPOP3() : TIdMailClient(TCurlProtocol::Pop3), m_sasl(std::make_unique<TIdSASLList>()) {
    FailureEndsSession = true;
}

TIdPOP3::~TIdPOP3() = default;

void TIdPOP3::prepare(TCurlSession& Session, const QString& Path) {
    // Only implicit TLS changes the scheme, as it encrypts from the first byte. The other modes
    // begin in plain text, and SetTls below decides about the upgrade.
    Session.SetUrl(url(UseTLS == utUseImplicitTLS ? QStringLiteral("pop3s") : QStringLiteral("pop3"), Path));
    Session.SetCredentials(UserName, Password);
    Session.SetTls(UseTLS == utUseRequireTLS    ? TCurlTls::Required
                   : UseTLS == utUseExplicitTLS ? TCurlTls::WhenOffered
                                                : TCurlTls::Off);
    Session.SetConnectTimeoutMs(ConnectTimeout);
    Session.SetIdleTimeoutMs(ReadTimeout);
}

QString TIdPOP3::rejection(const TCurlSession& Session) const {
    const QString last = Session.LastResponse();
    if (!last.startsWith(QLatin1String("-ERR")))
        return {};
    // "-ERR no such message" becomes "no such message"; a reply of any other kind has already
    // returned an empty string.
    return last.mid(4).trimmed();
}

void TIdPOP3::Connect() {
    const int authType = AuthType;
    // For a URL that names no message libcurl would list the mailbox; NOOP takes the place of that
    // listing.
    const TCurlSession::TSetup noop = IdMailCommand(QStringLiteral("NOOP"));
    open([authType, noop](CURL* easy) {
        noop(easy);
        if (authType == atAPOP)
            curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, "AUTH=+APOP");
    });
}

void TIdPOP3::Login() {
    requireConnected();
}

void TIdPOP3::Disconnect() {
    close();
}

void TIdPOP3::KeepAlive() {
    requireConnected();
    perform(IdMailCommand(QStringLiteral("NOOP")));
}

void TIdPOP3::Reset() {
    requireConnected();
    perform(IdMailCommand(QStringLiteral("RSET")));
}

void TIdPOP3::Delete(int MsgNum) {
    requireConnected();
    perform(IdMailCommand(QStringLiteral("DELE")), QString::number(MsgNum));
}

std::pair<int, qint64> TIdPOP3::stat() {
    requireConnected();
    perform(IdMailCommand(QStringLiteral("STAT")));
    const QList<qint64> numbers = idPop3Numbers(session().LastResponse());
    if (numbers.size() < 2) {
        // The reply is copied first because abandon() ends the session it is read from.
        const QString reply = session().LastResponse();
        abandon();
        throw EIdMailError(reply);
    }
    // The parsed number is 64 bits wide and comes from the server: 5000000000 becomes INT_MAX, -1
    // becomes 0.
    m_lastCount = int(std::clamp<qint64>(numbers[0], 0, INT_MAX));
    return {m_lastCount, numbers[1]};
}

int TIdPOP3::CheckMessages() {
    // Each call sends a new STAT and so also refreshes what LastMessageCount() returns.
    return stat().first;
}

qint64 TIdPOP3::RetrieveMailBoxSize() {
    return stat().second;
}

qint64 TIdPOP3::RetrieveMsgSize(int MsgNum) {
    requireConnected();
    perform(IdMailCommand(QStringLiteral("LIST")), QString::number(MsgNum));
    // LIST repeats the message number before the size: "+OK 2 200" means message 2 has 200 octets,
    // so the second value is the result.
    const QList<qint64> numbers = idPop3Numbers(session().LastResponse());
    if (numbers.size() < 2) {
        const QString reply = session().LastResponse();
        abandon();
        throw EIdMailError(reply);
    }
    return numbers[1];
}

QByteArray TIdPOP3::download(int MsgNum, bool HeaderOnly) {
    requireConnected();
    QBuffer buffer;
    // For a whole message the setup stays empty, and libcurl itself sends RETR with the number in
    // the path.
    buffer.open(QIODevice::WriteOnly);
    // libcurl takes the URL's path, decoded, as the command's argument: "TOP n 0".
    perform(HeaderOnly ? IdMailCommand(QStringLiteral("TOP"), true) : TCurlSession::TSetup(),
            HeaderOnly ? QStringLiteral("%1 0").arg(MsgNum) : QString::number(MsgNum), &buffer, nullptr,
            wmRead);
    return buffer.data();
}

void TIdPOP3::Retrieve(int MsgNum, TIdMessage& Msg) {
    load(download(MsgNum, false), Msg);
}

void TIdPOP3::RetrieveHeader(int MsgNum, TIdMessage& Msg) {
    load(download(MsgNum, true), Msg);
}

void TIdPOP3::load(QByteArray Text, TIdMessage& Msg) {
    QBuffer buffer(&Text);
    buffer.open(QIODevice::ReadOnly);
    try {
        Msg.LoadFromStream(buffer);
    } catch (...) {
        // A message not taken in whole must not be deleted by what the session marked before.
        abandon();
        throw;
    }
}

QByteArray TIdPOP3::RetrieveRaw(int MsgNum) {
    return download(MsgNum, false);
}

void TIdPOP3::CheckForGracefulDisconnect() {
    if (!Connected())
        return;
    const QString gone = QStringLiteral("Connection Closed Gracefully.");
    try {
        perform(IdMailCommand(QStringLiteral("NOOP")));
    } catch (const EIdMailError&) {
        // A client that is still connected had some other failure, which passes on unchanged; a
        // lost session is reported with the fixed text instead.
        if (Connected())
            throw;
        throw EIdMailError(gone);
    }
    // libcurl opens a new connection where the old one was closed; the session of the old one,
    // with its deletion marks, is gone all the same.
    if (reconnected()) {
        lost();
        throw EIdMailError(gone);
    }
}

QStringList TIdPOP3::readCapabilities() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    perform(IdMailCommand(QStringLiteral("CAPA"), true), {}, &buffer);
    QStringList lines;
    // Splitting at the line feed leaves a carriage return, which trimmed() removes; the empty
    // piece behind the last line is dropped.
    for (const QByteArray& line : buffer.data().split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

bool TIdPOP3::SupportsTLS() {
    // Compares whole entries, so "stls" counts but a longer line that merely contains it does not.
    return Capabilities().contains(QStringLiteral("STLS"), Qt::CaseInsensitive);
}

} // namespace korvanta
