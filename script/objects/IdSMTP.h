#pragma once

#include "objects/IdMailClient.h"

#include <QUrl>

namespace korvanta {

class TIdMessage;

// An SMTP client on libcurl. Connect greets with EHLO HeloName (HELO when the server does not
// know EHLO), turns to TLS whenever the server offers STARTTLS, and logs in (AUTH) when a user
// name is set and AuthType is not 0. Send hands a message to the server on that connection.
//
//   TIdSMTP smtp;  smtp.Host = "mail.example";  smtp.UserName = "praxis";  smtp.Password = pw;
//   smtp.AuthType = TIdSMTP::satDefault;  smtp.Connect();  smtp.Send(message);  smtp.Disconnect();
class TIdSMTP : public TIdMailClient {
    Q_OBJECT
public:
    enum TAuthType { satNone, satDefault, satSASL };

    TIdSMTP();
    ~TIdSMTP() override;

    // 1 and 2 log in by libcurl's choice among the server's mechanisms.
    int AuthType = satDefault;
    QString MailAgent;
    QString HeloName;
    // Kept only: libcurl greets with EHLO and falls back to HELO itself, and does not pipeline.
    bool UseEhlo = true;
    bool PipeLine = false;

    void Connect();
    // Whether the connection is open and, when a login was asked, logged in.
    bool Authenticate() const;
    void Disconnect();
    // MAIL FROM the message's from address (else its sender), RCPT TO each recipient, cc and bcc;
    // the message goes without its Bcc line.
    void Send(TIdMessage& Msg);
    // One plain message through a connection of its own to Host (port 25 unless "host:port"),
    // independent of the client's settings.
    static void QuickSend(const QString& Host, const QString& Subject, const QString& To, const QString& From,
                          const QString& Text);
    // The server QuickSend talks to: "smtp://host:port".
    static QUrl QuickSendServer(const QString& Host);
    // The envelope and bytes Send would give the server; raises for a message without a sender
    // or recipient.
    static QStringList Envelope(TIdMessage& Msg, QString* From);
    static QByteArray MessageBytes(TIdMessage& Msg, const QString& MailAgent);

protected:
    void prepare(TCurlSession& Session, const QString& Path) override;
    QStringList readCapabilities() override;
    QString rejection(const TCurlSession& Session) const override;

private:
    bool m_loggedIn = false;
};

} // namespace korvanta
