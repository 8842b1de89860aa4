#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {
namespace {

// A GET of the layer's HTTP client, waited for.
struct HttpResult {
    int Code = -1;
    QString Text;
    int Status = 0;
    QByteArray Body;
};

HttpResult Get(const QUrl& url, const QString& password = QString()) {
    THttpCli http;
    QBuffer body;
    body.open(QIODevice::ReadWrite);
    http.RcvdStream = &body;
    http.URL = url.toString();
    if (!password.isNull()) {
        http.Username = QLatin1String(TransferTest::kUser);
        http.Password = password;
    }
    try {
        http.Get();
    } catch (const EHttpException&) {
        // The code and the status tell.
    }
    return {http.ErrorCode(), http.ErrorMessage(), http.StatusCode(), body.data()};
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
        const HttpResult result = Get(url);
        EXPECT_EQ(result.Code, row.Expected) << row.Target.toStdString() << ": " << result.Text.toStdString();
        if (row.Expected != TransferErrorNone) {
            EXPECT_FALSE(result.Text.isEmpty());
            EXPECT_TRUE(result.Body.isEmpty());
        }
    }
}

TEST_F(TransferPins, AnotherSchemeIsNotFetchedAtAll) {
    const HttpResult result = Get(QUrl(QStringLiteral("file:///etc/passwd")));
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
    // One client, one login after the other: neither a wrong password nor none rides on what
    // the right one left behind.
    THttpCli client;
    client.URL = url.toString();
    const auto get = [&](const QString& password) {
        client.Username = password.isNull() ? QString() : QLatin1String(kUser);
        client.Password = password;
        try {
            client.Get();
        } catch (const EHttpException&) {
        }
        return client.StatusCode();
    };
    EXPECT_EQ(get(QLatin1String(kPassword)), 200);
    EXPECT_EQ(get(QStringLiteral("Falsch-Wort-8")), 401);
    EXPECT_EQ(get(QString()), 401);
    EXPECT_EQ(get(QLatin1String(kPassword)), 200);
}

TEST_F(HttpCredentials, UserInformationOfTheUrlIsAnsweredAndNotSent) {
    TStandInProcess& http = StartHttp();
    KORVANTA_REQUIRE_STANDIN(http);
    QUrl url = LocalUrl("http", http.Port(), QStringLiteral("/auth/"));
    url.setUserName(QLatin1String(kUser));
    url.setPassword(QLatin1String(kPassword));
    EXPECT_EQ(Get(url).Status, 200);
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
    EXPECT_EQ(Get(url, QLatin1String(kPassword)).Status, 401);
    EXPECT_FALSE(second.Texts("RECV").isEmpty());
    for (const QByteArray& line : second.Texts("HEADER"))
        EXPECT_FALSE(line.startsWith("Authorization")) << line.toStdString();
}

} // namespace
} // namespace korvanta::test
