#pragma once

#include "objects/IdMailClient.h"

#include <QStringList>

namespace korvanta {

class TIdMessage;

// The SASL mechanisms a POP3 client offers; scripts name the list by its ObjectRegistry() number.
class TIdSASLList : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QStringList Items;
};

// A POP3 client on libcurl. Connect runs libcurl's connection phase: the greeting, STLS or
// implicit TLS by UseTLS, and the login by AuthType (libcurl logs in on connect). The commands
// run on that one connection, so deletion marks stand until Disconnect says QUIT. Any failure
// once connected (a refused command, a message cut short or unreadable, a lost connection) ends
// the session without QUIT, so the server deletes nothing of it; the client then counts as
// disconnected. A client freed without Disconnect says no QUIT either.
//
//   TIdPOP3 pop;  pop.Host = "mail.example";  pop.UserName = "praxis";  pop.Password = pw;
//   pop.Connect();
//   for (int n = 1; n <= pop.CheckMessages(); ++n) pop.Retrieve(n, message);
//   pop.Disconnect();
class TIdPOP3 : public TIdMailClient {
    Q_OBJECT
public:
    enum TAuthType { atUserPass, atAPOP, atSASL };
    enum TUseTLS { utNoTLSSupport, utUseImplicitTLS, utUseRequireTLS, utUseExplicitTLS };

    TIdPOP3();
    ~TIdPOP3() override;

    // 0 and 2 leave the choice to libcurl (SASL, then APOP, then USER and PASS, as the server
    // offers); 1 insists on APOP.
    int AuthType = atUserPass;
    // Kept only: libcurl always logs in when it connects.
    bool AutoLogin = true;
    int UseTLS = utNoTLSSupport;
    TIdSASLList& SASLMechanisms() { return *m_sasl; }

    void Connect();
    // The login happened at Connect; this asks for an open connection.
    void Login();
    void Disconnect();
    void KeepAlive();
    void Reset();
    void Delete(int MsgNum);
    // The number of messages on the server (STAT).
    int CheckMessages();
    // The count the server last told (0 before).
    int LastMessageCount() const { return m_lastCount; }
    qint64 RetrieveMailBoxSize();
    qint64 RetrieveMsgSize(int MsgNum);
    void Retrieve(int MsgNum, TIdMessage& Msg);
    void RetrieveHeader(int MsgNum, TIdMessage& Msg);
    QByteArray RetrieveRaw(int MsgNum);
    // Raises "Connection Closed Gracefully." when the server has closed the connection.
    void CheckForGracefulDisconnect();
    bool SupportsTLS();

protected:
    void prepare(TCurlSession& Session, const QString& Path) override;
    QStringList readCapabilities() override;
    QString rejection(const TCurlSession& Session) const override;

private:
    // STAT: count and size.
    std::pair<int, qint64> stat();
    // A message's text (RETR, or TOP n 0 for its header), with the work events.
    QByteArray download(int MsgNum, bool HeaderOnly);
    // The downloaded text into Msg; a failure ends the session.
    void load(QByteArray Text, TIdMessage& Msg);

    std::unique_ptr<TIdSASLList> m_sasl;
    int m_lastCount = 0;
};

} // namespace korvanta
