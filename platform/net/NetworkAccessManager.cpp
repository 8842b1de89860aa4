#include "net/NetworkAccessManager.h"

#include "net/MaskSecrets.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

#include <utility>

namespace korvanta {

namespace {

const auto kCredentialsAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
// Properties of a reply: the layer's own verdict, which the reply's error does not carry.
const char* const kRefusalCode = "korvantaTransferError";
const char* const kRefusalText = "korvantaTransferErrorText";
const char* const kAuthenticationAnswered = "korvantaAuthenticationAnswered";

bool isHttpScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QString operationName(QNetworkAccessManager::Operation op, const QNetworkRequest& request) {
    switch (op) {
    case QNetworkAccessManager::HeadOperation:
        return QStringLiteral("HEAD");
    case QNetworkAccessManager::GetOperation:
        return QStringLiteral("GET");
    case QNetworkAccessManager::PutOperation:
        return QStringLiteral("PUT");
    case QNetworkAccessManager::PostOperation:
        return QStringLiteral("POST");
    case QNetworkAccessManager::DeleteOperation:
        return QStringLiteral("DELETE");
    default:
        return QString::fromLatin1(request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray());
    }
}

// A request the layer does not send: it fails one loop turn later like any failed reply.
class TRefusedReply : public QNetworkReply {
public:
    TRefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest& request, NetworkError error,
                  int transferError, const QString& text, QObject* parent)
        : QNetworkReply(parent) {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        setError(error, text);
        setProperty(kRefusalCode, transferError);
        setProperty(kRefusalText, text);
        open(QIODevice::ReadOnly);
        setFinished(true);
        QMetaObject::invokeMethod(
            this,
            [this] {
                emit errorOccurred(this->error());
                emit finished();
            },
            Qt::QueuedConnection);
    }

    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

// Ends the reply as timed out when no byte moved for idleMs.
void watchIdle(QNetworkReply* reply, int idleMs) {
    auto* idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(idleMs);
    const auto moved = [idle] { idle->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, idle, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, idle, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, idle, moved);
    QObject::connect(reply, &QNetworkReply::redirected, idle, moved);
    QObject::connect(reply, &QNetworkReply::finished, idle, &QTimer::stop);
    QObject::connect(idle, &QTimer::timeout, reply, [reply, idleMs] {
        const QString text = QStringLiteral("Seit %1 ms kam keine Antwort von \"%2\".")
                                 .arg(idleMs)
                                 .arg(MaskSecrets(reply->url().toString(QUrl::RemoveUserInfo)));
        reply->setProperty(kRefusalCode, int(TransferErrorTimedOut));
        reply->setProperty(kRefusalText, text);
        reply->abort();
    });
    idle->start();
}

struct TThreadManager {
    QPointer<TNetworkAccessManager> Manager;
    // A worker thread's manager goes with the thread; the main thread's with the application.
    ~TThreadManager() { delete Manager.data(); }
};
thread_local TThreadManager t_manager;

} // namespace

TNetworkAccessManager::TNetworkAccessManager(QObject* parent) : TNetworkAccessManager(parent, false) {}

TNetworkAccessManager::TNetworkAccessManager(QObject* parent, bool forCredentials)
    : QNetworkAccessManager(parent), m_forCredentials(forCredentials) {
    setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    setStrictTransportSecurityEnabled(false);
    connect(this, &QNetworkAccessManager::authenticationRequired, this,
            &TNetworkAccessManager::answerAuthentication);
}

TNetworkAccessManager::~TNetworkAccessManager() {
    // Qt's destructor deletes the replies of this manager and of its login managers, and each
    // reply gone would reach replyGone after the table is gone: the login managers go first, with
    // the table emptied so that their replies find nothing to count down.
    qDeleteAll(std::exchange(m_credentialsManagers, {}));
}

QNetworkReply* TNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& original,
                                                    QIODevice* outgoingData) {
    QNetworkRequest request(original);
    QUrl url = request.url();
    if (!isHttpScheme(url)) {
        const QString text = QStringLiteral("Die Adresse \"%1\" ist keine HTTP- oder HTTPS-Adresse.")
                                 .arg(MaskSecrets(url.toString(QUrl::RemoveUserInfo)));
        TraceTransfer(QStringLiteral("HTTP ! ") + text);
        return new TRefusedReply(op, request, QNetworkReply::ProtocolUnknownError, TransferErrorNotAllowed,
                                 text, this);
    }
    if (!url.userInfo().isEmpty()) {
        if (!request.attribute(kCredentialsAttribute).isValid())
            SetRequestCredentials(request, url.userName(), url.password());
        url.setUserInfo(QString());
        request.setUrl(url);
    }
    // Requests with credentials go through a manager of their own for each login, so that what Qt
    // keeps of a login (its credentials cache, connections that were authorised) never serves
    // another one: a wrong password after a right one fails, a request without one gets no access.
    const QStringList credentials = request.attribute(kCredentialsAttribute).toStringList();
    if (!m_forCredentials && credentials.size() == 2) {
        const QByteArray key =
            QCryptographicHash::hash(credentials.join(QChar(0)).toUtf8(), QCryptographicHash::Sha256);
        QNetworkReply* reply = credentialsManager(key)->createRequest(op, request, outgoingData);
        connect(reply, &QObject::destroyed, this, [this, key] { replyGone(key); });
        return reply;
    }

    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    ssl.setProtocol(QSsl::TlsV1_2OrLater);
    if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        QList<QSslCertificate> trusted;
        QByteArray pem;
        QString error;
        if (!TransferSettings().TrustedCertificates(&trusted, &pem, &error)) {
            TraceTransfer(QStringLiteral("HTTP ! ") + error);
            return new TRefusedReply(op, request, QNetworkReply::SslHandshakeFailedError, TransferErrorTls,
                                     error, this);
        }
        ssl.addCaCertificates(trusted);
    }
    request.setSslConfiguration(ssl);
    // Qt's own transfer time-out ends a reply as cancelled; the layer's says "timed out".
    const int idleMs =
        request.transferTimeout() > 0 ? request.transferTimeout() : TransferSettings().IdleTimeoutMs();
    request.setTransferTimeout(0);
    // Every relocation is checked below; a caller that follows relocations itself comes back here.
    if (request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt() !=
        QNetworkRequest::ManualRedirectPolicy)
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::UserVerifiedRedirectPolicy);
    const QString verb = operationName(op, request);
    TraceTransfer(QStringLiteral("HTTP > ") + verb + QLatin1Char(' ') + MaskSecrets(url.toString()));
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& target) {
        if (isHttpScheme(target) && target.userInfo().isEmpty()) {
            TraceTransfer(QStringLiteral("HTTP > relocated to ") + MaskSecrets(target.toString()));
            emit reply->redirectAllowed();
            return;
        }
        const QString text = QStringLiteral("Die Weiterleitung nach \"%1\" ist nicht zugelassen.")
                                 .arg(MaskSecrets(target.toString(QUrl::RemoveUserInfo)));
        TraceTransfer(QStringLiteral("HTTP ! ") + text);
        reply->setProperty(kRefusalCode, int(TransferErrorNotAllowed));
        reply->setProperty(kRefusalText, text);
        reply->abort();
    });
    watchIdle(reply, idleMs);
    connect(reply, &QNetworkReply::finished, reply, [reply] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        TraceTransfer(QStringLiteral("HTTP < ") +
                      (reply->error() == QNetworkReply::NoError || status.isValid()
                           ? status.toString() + QLatin1Char(' ') +
                                 reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                           : TransferErrorTextOf(reply)));
    });
    return reply;
}

TNetworkAccessManager* TNetworkAccessManager::credentialsManager(const QByteArray& key) {
    TNetworkAccessManager*& manager = m_credentialsManagers[key];
    if (!manager) {
        manager = new TNetworkAccessManager(this, true);
        manager->setProxy(proxy());
    }
    // The manager goes with the last of its replies, and with it what Qt keeps of the login.
    ++manager->m_liveReplies;
    return manager;
}

void TNetworkAccessManager::replyGone(const QByteArray& key) {
    TNetworkAccessManager* manager = m_credentialsManagers.value(key);
    if (manager && --manager->m_liveReplies == 0) {
        m_credentialsManagers.remove(key);
        manager->deleteLater();
    }
}

void TNetworkAccessManager::answerAuthentication(QNetworkReply* reply, QAuthenticator* authenticator) {
    const QStringList credentials = reply->request().attribute(kCredentialsAttribute).toStringList();
    // Asked a second time for the same reply, the server refused the answer: Qt then fails the
    // reply with AuthenticationRequiredError. Credentials go only to the server they were given
    // for, never to one a relocation leads to.
    const QUrl asked = reply->url();
    const QUrl given = reply->request().url();
    if (credentials.size() != 2 || reply->property(kAuthenticationAnswered).toBool() ||
        asked.scheme() != given.scheme() || asked.host() != given.host() || asked.port() != given.port())
        return;
    reply->setProperty(kAuthenticationAnswered, true);
    authenticator->setUser(credentials[0]);
    authenticator->setPassword(credentials[1]);
}

TNetworkAccessManager& NetworkAccessManager() {
    if (!t_manager.Manager) {
        auto* manager = new TNetworkAccessManager;
        QCoreApplication* application = QCoreApplication::instance();
        if (application && QThread::currentThread() == application->thread())
            manager->setParent(application);
        t_manager.Manager = manager;
    }
    return *t_manager.Manager;
}

void SetRequestCredentials(QNetworkRequest& request, const QString& userName, const QString& password) {
    request.setAttribute(kCredentialsAttribute, QStringList{userName, password});
}

int TransferErrorOf(const QNetworkReply* reply) {
    const QVariant refusal = reply->property(kRefusalCode);
    return refusal.isValid() ? refusal.toInt() : TransferErrorFromNetworkError(reply->error());
}

QString TransferErrorTextOf(const QNetworkReply* reply) {
    const QVariant refusal = reply->property(kRefusalText);
    if (refusal.isValid())
        return refusal.toString();
    return reply->error() == QNetworkReply::NoError ? QString() : MaskSecrets(reply->errorString());
}

} // namespace korvanta
