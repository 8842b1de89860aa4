#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/NetworkAccessManager.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// The three roads to TLS: FTP with AUTH TLS, SMTP with STARTTLS (both libcurl) and HTTPS (Qt).
enum class TlsRoad { Ftps, SmtpStartTls, Https };

struct Outcome {
    int Code = -1;
    QString Text;
    // What the server saw before the handshake failed or passed.
    QList<QByteArray> Received;
};

class TransferTls : public TransferTest, public ::testing::WithParamInterface<TlsRoad> {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        KORVANTA_REQUIRE_CERTIFICATES();
        WriteServed(QStringLiteral("ftp/a.txt"), "a");
    }

    // Starts the road's stand-in with these TLS arguments and runs one exchange over it.
    Outcome Run(const QStringList& tls, const TCurlSession::TSetup& extra = {},
                const QSslConfiguration* requested = nullptr) {
        TStandInProcess* standIn = nullptr;
        switch (GetParam()) {
        case TlsRoad::Ftps:
            standIn = &StartFtp(tls);
            break;
        case TlsRoad::SmtpStartTls:
            standIn = &StartSmtp(tls);
            break;
        case TlsRoad::Https:
            standIn = &StartHttp(tls);
            break;
        }
        if (!standIn->Started()) {
            ADD_FAILURE() << standIn->FailureText().toStdString();
            return {};
        }
        Outcome outcome =
            GetParam() == TlsRoad::Https ? https(standIn->Port(), requested) : curl(standIn->Port(), extra);
        outcome.Received = standIn->Texts("RECV");
        return outcome;
    }

private:
    Outcome curl(quint16 port, const TCurlSession::TSetup& extra) {
        const bool ftp = GetParam() == TlsRoad::Ftps;
        TCurlSession session(ftp ? TCurlProtocol::Ftp : TCurlProtocol::Smtp);
        session.SetUrl(LocalUrl(ftp ? "ftp" : "smtp", port, ftp ? QStringLiteral("/a.txt") : QString()));
        session.SetCredentials(QLatin1String(kUser), QLatin1String(kPassword));
        session.SetTls(TCurlTls::Required);
        QBuffer download;
        QByteArray mail = TestMail("TLS", "geheim");
        QBuffer upload(&mail);
        download.open(QIODevice::WriteOnly);
        upload.open(QIODevice::ReadOnly);
        if (ftp)
            session.SetDownloadDevice(&download);
        else
            session.SetUploadDevice(&upload);
        (void)session.Perform([&](CURL* easy) {
            if (!ftp) {
                curl_easy_setopt(easy, CURLOPT_MAIL_FROM, "<praxis@example.invalid>");
                curl_easy_setopt(easy, CURLOPT_MAIL_RCPT,
                                 session.CommandList({QStringLiteral("<a@example.invalid>")}));
            }
            if (extra)
                extra(easy);
        });
        return {session.ErrorCode(), session.ErrorText(), {}};
    }

    Outcome https(quint16 port, const QSslConfiguration* requested) {
        QNetworkRequest request(LocalUrl("https", port));
        if (requested)
            request.setSslConfiguration(*requested);
        QNetworkReply* reply = NetworkAccessManager().get(request);
        WaitUntil([reply] { return reply->isFinished(); }, 10000);
        const Outcome outcome{TransferErrorOf(reply), TransferErrorTextOf(reply), {}};
        reply->deleteLater();
        return outcome;
    }
};

TEST_P(TransferTls, AnUnknownCaFailsWithItsReasonBeforeAnyLogin) {
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << outcome.Text.toStdString();
    for (const QByteArray& line : outcome.Received) {
        EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS") || line.startsWith("AUTH PLAIN") ||
                     line.startsWith("AUTH LOGIN"))
            << line.toStdString();
    }
}

TEST_P(TransferTls, TheCaOfTheTrustedCertificatesFilePasses) {
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorNone) << outcome.Text.toStdString();
}

TEST_P(TransferTls, ATrustedCertificateForAnotherNameFails) {
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome = Run(TlsArguments(true));
    EXPECT_EQ(outcome.Code, TransferErrorTls);
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("name"), Qt::CaseInsensitive))
        << outcome.Text.toStdString();
}

TEST_P(TransferTls, AServerOfTls11OnlyFails) {
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome =
        Run(TlsArguments() + QStringList{QStringLiteral("--tls-max"), QStringLiteral("1.1")});
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
}

TEST_P(TransferTls, ACallerCannotSwitchTheChecksOff) {
    QSslConfiguration lax = QSslConfiguration::defaultConfiguration();
    lax.setPeerVerifyMode(QSslSocket::VerifyNone);
    lax.setProtocol(QSsl::AnyProtocol);
    const Outcome outcome = Run(
        TlsArguments(),
        [](CURL* easy) {
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
        },
        &lax);
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
}

TEST_P(TransferTls, AnUnreadableTrustedCertificatesFileFailsAndSaysSo) {
    WriteFileBytes(Path(QStringLiteral("broken.pem")), "no certificate here");
    TransferSettings().SetTrustedCertificatesFile(Path(QStringLiteral("broken.pem")));
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorTls);
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("broken.pem"))) << outcome.Text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, TransferTls,
                         ::testing::Values(TlsRoad::Ftps, TlsRoad::SmtpStartTls, TlsRoad::Https),
                         [](const ::testing::TestParamInfo<TlsRoad>& info) {
                             switch (info.param) {
                             case TlsRoad::Ftps:
                                 return std::string("Ftps");
                             case TlsRoad::SmtpStartTls:
                                 return std::string("SmtpStartTls");
                             case TlsRoad::Https:
                                 return std::string("Https");
                             }
                             return std::string();
                         });

} // namespace
} // namespace korvanta::test
