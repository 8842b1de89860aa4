#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

class QAuthenticator;
class QNetworkReply;

namespace korvanta {

// The thread's one QNetworkAccessManager for HTTP and HTTPS, with the transfer layer's trust and
// pins applied to every request it makes:
// - http and https only, also as relocation target: any other scheme (file:, ftp:, data: ...)
//   fails with TransferErrorNotAllowed, whether asked for or sent as a relocation;
// - TLS 1.2 or later, peer and host name checked against the system's CA store and
//   TransferSettings' trusted certificates; TLS errors are never ignored here;
// - credentials only through Qt's authenticator (SetRequestCredentials), to the server they were
//   given for: user information in a URL is taken out of it and answered the same way; a request
//   with credentials runs in a manager of that login's own, so nothing Qt keeps of one login
//   serves a request without it (connect to a reply's own signals, not to the manager's);
// - the idle time-out of TransferSettings unless the request sets its own;
// - a masked trace line per request and per answer.
class TNetworkAccessManager : public QNetworkAccessManager {
    Q_OBJECT
public:
    explicit TNetworkAccessManager(QObject* parent = nullptr);
    ~TNetworkAccessManager() override;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;

private:
    TNetworkAccessManager(QObject* parent, bool forCredentials);
    // The manager of one login (keyed by a hash of name and password) and its end with its last reply.
    TNetworkAccessManager* credentialsManager(const QByteArray& key);
    void replyGone(const QByteArray& key);
    void answerAuthentication(QNetworkReply* reply, QAuthenticator* authenticator);

    bool m_forCredentials = false;
    int m_liveReplies = 0;
    QHash<QByteArray, TNetworkAccessManager*> m_credentialsManagers;
};

// The calling thread's manager (the main thread's belongs to the application object).
TNetworkAccessManager& NetworkAccessManager();

// The user name and password that answer the server's challenge for this request (Basic, Digest).
void SetRequestCredentials(QNetworkRequest& request, const QString& userName, const QString& password);

// A finished reply's transfer error (TransferErrorCodes.h) and its text, masked: the system's
// reason for a failed TLS handshake, the refusal of a relocation target.
int TransferErrorOf(const QNetworkReply* reply);
QString TransferErrorTextOf(const QNetworkReply* reply);

} // namespace korvanta
