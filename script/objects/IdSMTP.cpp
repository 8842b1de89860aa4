/*
 * Sends mail over SMTP with libcurl, either on the session that Connect opened (Send) or on a
 * short-lived one of its own (QuickSend). Both take the same path: Envelope collects sender and
 * recipients, MessageBytes writes out the message, and idSmtpSend sets the envelope options and
 * hands the transfer to a callback, which is where the two differ. Addresses pass through one
 * helper that strips line breaks before they reach a command.
 */
#include "objects/IdSMTP.h"

#include "objects/IdMessage.h"

#include <QBuffer>

#include <curl/curl.h>

namespace korvanta {

namespace {

QString idSmtpAngle(const QString& Address) {
    return QLatin1Char('<') + Address + QLatin1Char('>');
}

// A reply code of 400 and above is a rejection; its text follows the code.
QString idSmtpRejection(const TCurlSession& Session) {
    // Both the numeric code and the reply line must show a rejection. "550 User unknown" gives
    // "User unknown"; "250 OK" gives an empty string, and so does a bare "550", which has no text.
    const QString last = Session.LastResponse();
    if (Session.ResponseCode() < 400 || last.size() < 3 || !last.at(0).isDigit() ||
        last.at(0) < QLatin1Char('4'))
        return {};
    return last.mid(4).trimmed();
}

// Dropped from an address: a line break would carry a command of its own.
QString idSmtpAddress(const QString& Address) {
    QString result = Address;
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result.trimmed();
}

} // namespace

TIdSMTP::TIdSMTP() : TIdMailClient(TCurlProtocol::Smtp) {}

TIdSMTP::~TIdSMTP() = default;

void TIdSMTP::prepare(TCurlSession& Session, const QString&) {
    // libcurl greets with the URL's path as the EHLO name ("localhost" for none).
    Session.SetUrl(url(QStringLiteral("smtp"), QString::fromLatin1(QUrl::toPercentEncoding(HeloName))));
    // Without an authentication type or a user name, empty credentials are set. Connect and
    // Authenticate test the same two values, so the three must change together.
    const bool login = AuthType != satNone && !UserName.isEmpty();
    Session.SetCredentials(login ? UserName : QString(), login ? Password : QString());
    Session.SetTls(TCurlTls::WhenOffered);
    Session.SetConnectTimeoutMs(ConnectTimeout);
    Session.SetIdleTimeoutMs(ReadTimeout);
}

QString TIdSMTP::rejection(const TCurlSession& Session) const {
    return idSmtpRejection(Session);
}

void TIdSMTP::Connect() {
    // Cleared before open(), so that a failed connection can't leave the flag of an earlier
    // session standing.
    m_loggedIn = false;
    open(IdMailCommand(QStringLiteral("NOOP")));
    // There is no separate login command, as libcurl logs in while connecting; the flag records
    // that the session is open and credentials were supplied.
    m_loggedIn = Connected() && AuthType != satNone && !UserName.isEmpty();
}

bool TIdSMTP::Authenticate() const {
    // A connected client that needs no login, by satNone or an empty user name, also counts as
    // authenticated.
    return Connected() && (m_loggedIn || AuthType == satNone || UserName.isEmpty());
}

void TIdSMTP::Disconnect() {
    close();
    m_loggedIn = false;
}

QStringList TIdSMTP::readCapabilities() {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // This EHLO is written out by hand, so it needs the default name spelled out, and line breaks
    // must go because the name lands directly in the command.
    const QString name = HeloName.isEmpty() ? QStringLiteral("localhost") : idSmtpAddress(HeloName);
    perform(IdMailCommand(QStringLiteral("EHLO ") + name, true), {}, &buffer);
    QStringList lines;
    for (const QByteArray& line : buffer.data().split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        // Cuts the code and its separator: "250-SIZE 1000" becomes "SIZE 1000". A line with
        // nothing behind the code is left out.
        if (text.size() > 4)
            lines << text.mid(4);
    }
    // The first line greets; the others name the extensions.
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

QStringList TIdSMTP::Envelope(TIdMessage& Msg, QString* From) {
    *From = idSmtpAddress(Msg.From().Address());
    if (From->isEmpty())
        *From = idSmtpAddress(Msg.Sender.Address());
    QStringList recipients;
    // Bcc recipients belong in the envelope, which is what delivery goes by. Repeated addresses
    // are kept, so one found in both To and Cc is listed twice.
    for (TIdEMailAddressList* list : {&Msg.Recipients, &Msg.CCList, &Msg.BccList})
        for (int i = 0; i < list->Count(); ++i) {
            const QString address = idSmtpAddress(list->Items(i).Address());
            if (!address.isEmpty())
                recipients << idSmtpAngle(address);
        }
    if (recipients.isEmpty())
        throw EIdMailError(QStringLiteral("Die Nachricht hat keinen Empfänger."));
    return recipients;
}

QByteArray TIdSMTP::MessageBytes(TIdMessage& Msg, const QString& MailAgent) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Msg.SaveToStream(buffer);
    QByteArray bytes = buffer.data();
    const QString agent = idSmtpAddress(MailAgent);
    // The line goes to the very front because headers end at the first blank line. The agent text
    // has lost its line breaks, so it can't start another header.
    if (!agent.isEmpty())
        bytes.prepend("X-Mailer: " + agent.toUtf8() + "\r\n");
    return bytes;
}

namespace {

void idSmtpSend(TCurlSession& Session, const QString& From, const QStringList& Recipients,
                const std::function<void(const TCurlSession::TSetup&, QIODevice*)>& Run, QByteArray& Bytes) {
    // The upload buffer lives only in this function and reads from the caller's Bytes, so Run must
    // finish the transfer before it returns.
    QBuffer upload(&Bytes);
    upload.open(QIODevice::ReadOnly);
    curl_slist* rcpt = Session.CommandList(Recipients);
    const QByteArray from = idSmtpAngle(From).toUtf8();
    Run(
        [rcpt, from](CURL* easy) {
            curl_easy_setopt(easy, CURLOPT_MAIL_FROM, from.constData());
            // libcurl keeps the pointer to this list without copying it, so the list must outlive
            // the transfer; it comes from the session and is not freed here.
            curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt);
        },
        &upload);
}

} // namespace

void TIdSMTP::Send(TIdMessage& Msg) {
    requireConnected();
    QString from;
    // Envelope throws when there is no recipient, so such a message fails before any transfer
    // begins.
    const QStringList recipients = Envelope(Msg, &from);
    QByteArray bytes = MessageBytes(Msg, MailAgent);
    TCurlSession& s = session();
    idSmtpSend(
        s, from, recipients,
        [this, &bytes](const TCurlSession::TSetup& Setup, QIODevice* Upload) {
            perform(Setup, {}, nullptr, Upload, wmWrite, bytes.size());
        },
        bytes);
}

QUrl TIdSMTP::QuickSendServer(const QString& Host) {
    // The added scheme lets the URL parser split off a port: "mail.example:587" gives port 587,
    // "mail.example" falls back to 25. Only host and port are carried into the result.
    const QUrl server = QUrl::fromUserInput(QStringLiteral("smtp://") + Host.trimmed());
    QUrl target;
    target.setScheme(QStringLiteral("smtp"));
    target.setHost(server.host());
    target.setPort(server.port(25));
    return target;
}

void TIdSMTP::QuickSend(const QString& Host, const QString& Subject, const QString& To, const QString& From,
                        const QString& Text) {
    TIdMessage msg;
    msg.Subject = Subject;
    msg.Recipients.SetEMailAddresses(To);
    msg.From().SetText(From);
    msg.Body.SetText(Text);
    QString from;
    const QStringList recipients = Envelope(msg, &from);
    QByteArray bytes = MessageBytes(msg, {});

    // A local session needs no earlier Connect and leaves an open one alone. No credentials are
    // set on it.
    TCurlSession session(TCurlProtocol::Smtp);
    session.SetUrl(QuickSendServer(Host));
    session.SetTls(TCurlTls::WhenOffered);
    idSmtpSend(
        session, from, recipients,
        [&session](const TCurlSession::TSetup& Setup, QIODevice* Upload) {
            session.SetUploadDevice(Upload);
            if (!session.Perform(Setup)) {
                // The server's own words come first; a failure without a rejection, such as a host
                // that can't be reached, is reported with the session's error text.
                const QString reply = idSmtpRejection(session);
                throw EIdMailError(reply.isEmpty() ? session.ErrorText() : reply);
            }
        },
        bytes);
}

} // namespace korvanta
