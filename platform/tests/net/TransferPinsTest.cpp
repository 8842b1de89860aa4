#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/NetworkAccessManager.h"
#include "net/TransferErrorCodes.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QPointer>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {
namespace {

// A GET through the thread's manager, waited for; the reply is deleted with the result.
struct HttpResult {
    int Code = -1;
    QString Text;
    int Status = 0;
    QByteArray Body;
};

HttpResult Get(QNetworkRequest request) {
    QNetworkReply* reply = NetworkAccessManager().get(request);
    WaitUntil([reply] { return reply->isFinished(); }, 10000);
    HttpResult result{TransferErrorOf(reply), TransferErrorTextOf(reply),
                      reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
    delete reply;
    return result;
}

class TransferPins : public TransferTest {};

TEST_F(TransferPins, RelocationsLeadOnlyToHttpAndHttps) {
    TStandInProcess& http = StartHttp();
    KORVANTA_REQUIRE_STANDIN(http);
    const struct {
        QString Target;
        int Expected;
    } rows[] = {
        {QStringLiteral("file:///etc/passwd"), TransferErrorNotAllowed},
        {QStringLiteral("ftp://127.0.0.1:%1/a.txt").arg(http.Port()), TransferErrorNotAllowed},
        {QStringLiteral("data:text/plain,geheim"), TransferErrorNotAllowed},
        {QStringLiteral("http://127.0.0.1:%1/redirect/0").arg(http.Port()), TransferErrorNone},
    };
    for (const auto& row : rows) {
        QUrl url = LocalUrl("http", http.Port(), QStringLiteral("/relocate"));
        url.setQuery(QStringLiteral("to=") + QString::fromLatin1(QUrl::toPercentEncoding(row.Target)));
        const HttpResult result = Get(QNetworkRequest(url));
        EXPECT_EQ(result.Code, row.Expected) << row.Target.toStdString() << ": " << result.Text.toStdString();
        if (row.Expected != TransferErrorNone) {
            EXPECT_FALSE(result.Text.isEmpty());
            EXPECT_TRUE(result.Body.isEmpty());
        }
    }
}

TEST_F(TransferPins, AnotherSchemeIsNotFetchedAtAll) {
    const HttpResult result = Get(QNetworkRequest(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_EQ(result.Code, TransferErrorNotAllowed);
    EXPECT_TRUE(result.Body.isEmpty());
}

TEST_F(TransferPins, APasvNamingAnotherAddressStillConnectsToTheServer) {
    WriteServed(QStringLiteral("ftp/a.txt"), "Daten über PASV");
    TStandInProcess& ftp = StartFtp(
        {QStringLiteral("--pasv-address"), QStringLiteral("127.0.0.2"), QStringLiteral("--no-epsv")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    TestSession test(TCurlProtocol::Ftp, ftp.Port(), QStringLiteral("/a.txt"));
    ASSERT_TRUE(test.Session.Perform()) << test.Session.ErrorText().toStdString();
    EXPECT_EQ(test.Buffer.data(), QByteArray("Daten über PASV"));
    bool namedOther = false;
    for (const QByteArray& line : ftp.Texts("SEND"))
        namedOther = namedOther || (line.startsWith("227") && line.contains("127,0,0,2"));
    EXPECT_TRUE(namedOther);
}

TEST_F(TransferPins, ASessionTakesOnlyItsOwnSchemesAndNoCredentialsInTheUrl) {
    const struct {
        TCurlProtocol Protocol;
        QString Url;
    } rows[] = {
        {TCurlProtocol::Ftp, QStringLiteral("http://127.0.0.1/")},
        {TCurlProtocol::Ftp, QStringLiteral("file:///etc/passwd")},
        {TCurlProtocol::Smtp, QStringLiteral("ftp://127.0.0.1/")},
        {TCurlProtocol::Pop3, QStringLiteral("smtps://127.0.0.1/")},
        {TCurlProtocol::Ftp, QStringLiteral("ftp://korvanta:Geheim-Wort-7@127.0.0.1/a.txt")},
    };
    for (const auto& row : rows) {
        TCurlSession session(row.Protocol);
        session.SetUrl(QUrl(row.Url));
        EXPECT_FALSE(session.Perform()) << row.Url.toStdString();
        EXPECT_EQ(session.ErrorCode(), TransferErrorNotAllowed) << row.Url.toStdString();
        EXPECT_FALSE(session.ErrorText().contains(QLatin1String(kPassword)))
            << session.ErrorText().toStdString();
    }
}

class HttpCredentials : public TransferTest {};

TEST_F(HttpCredentials, AnswerOnlyTheirOwnRequest) {
    TStandInProcess& http = StartHttp();
    KORVANTA_REQUIRE_STANDIN(http);
    const QUrl url = LocalUrl("http", http.Port(), QStringLiteral("/auth/"));
    const auto get = [&](const QString& password) {
        QNetworkRequest request(url);
        if (!password.isNull())
            SetRequestCredentials(request, QLatin1String(kUser), password);
        return Get(request).Code;
    };
    EXPECT_EQ(get(QLatin1String(kPassword)), TransferErrorNone);
    // Neither a wrong password nor none rides on what the right one left behind.
    EXPECT_EQ(get(QStringLiteral("Falsch-Wort-8")), TransferErrorLogin);
    EXPECT_EQ(get(QString()), TransferErrorLogin);
    EXPECT_EQ(get(QLatin1String(kPassword)), TransferErrorNone);
}

TEST_F(HttpCredentials, UserInformationOfTheUrlIsAnsweredAndNotSent) {
    TStandInProcess& http = StartHttp();
    KORVANTA_REQUIRE_STANDIN(http);
    QUrl url = LocalUrl("http", http.Port(), QStringLiteral("/auth/"));
    url.setUserName(QLatin1String(kUser));
    url.setPassword(QLatin1String(kPassword));
    EXPECT_EQ(Get(QNetworkRequest(url)).Code, TransferErrorNone);
    for (const QByteArray& line : http.Texts("RECV"))
        EXPECT_FALSE(line.contains(kPassword)) << line.toStdString();
}

TEST_F(HttpCredentials, AreNotGivenToTheServerOfARelocation) {
    TStandInProcess& first = StartHttp();
    TStandInProcess& second = StartHttp();
    KORVANTA_REQUIRE_STANDIN(first);
    KORVANTA_REQUIRE_STANDIN(second);
    QUrl url = LocalUrl("http", first.Port(), QStringLiteral("/relocate"));
    url.setQuery(QStringLiteral("to=http://127.0.0.1:%1/auth/").arg(second.Port()));
    QNetworkRequest request(url);
    SetRequestCredentials(request, QLatin1String(kUser), QLatin1String(kPassword));
    EXPECT_EQ(Get(request).Code, TransferErrorLogin);
    for (const QByteArray& line : second.Texts("HEADER"))
        EXPECT_FALSE(line.startsWith("Authorization")) << line.toStdString();
}

TEST_F(HttpCredentials, AManagerFreedBeforeTheRepliesOfItsLoginsTakesThemAlong) {
    TStandInProcess& http = StartHttp();
    KORVANTA_REQUIRE_STANDIN(http);
    auto manager = std::make_unique<TNetworkAccessManager>();
    QNetworkRequest request(LocalUrl("http", http.Port(), QStringLiteral("/auth/")));
    SetRequestCredentials(request, QLatin1String(kUser), QLatin1String(kPassword));
    QPointer<QNetworkReply> reply = manager->get(request);
    WaitUntil([&] { return reply->isFinished(); }, 10000);
    EXPECT_EQ(TransferErrorOf(reply), TransferErrorNone);
    // The reply is never deleted by hand: it goes with the manager, as at the end of a program
    // (its going once reached the freed table of the manager's logins; AddressSanitizer saw it).
    manager.reset();
    EXPECT_TRUE(reply.isNull());
}

} // namespace
} // namespace korvanta::test
