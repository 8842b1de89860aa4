#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// The roads to TLS, all of them libcurl sessions: FTP with AUTH TLS and from the first byte, SMTP
// with STARTTLS, and HTTPS.
enum class TlsRoad { Ftps, FtpsImplicit, SmtpStartTls, Https };

struct Outcome {
    // Stays -1 when the server did not start and no session ran.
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
    Outcome Run(const QStringList& tls, const TCurlSession::TSetup& extra = {}) {
        TStandInProcess* standIn = nullptr;
        switch (GetParam()) {
        case TlsRoad::Ftps:
            standIn = &StartFtp(tls);
            break;
        case TlsRoad::FtpsImplicit:
            standIn = &StartFtp(tls + QStringList{QStringLiteral("--implicit-tls")});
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
        Outcome outcome = curl(standIn->Port(), extra);
        // Read after the transfer has ended, so it covers what the server recorded up to then,
        // including commands sent in the clear before the handshake.
        outcome.Received = standIn->Texts("RECV");
        return outcome;
    }

private:
    Outcome curl(quint16 port, const TCurlSession::TSetup& extra) {
        const TlsRoad road = GetParam();
        const bool ftp = road == TlsRoad::Ftps || road == TlsRoad::FtpsImplicit;
        const bool http = road == TlsRoad::Https;
        TCurlSession session(ftp ? TCurlProtocol::Ftp : http ? TCurlProtocol::Http : TCurlProtocol::Smtp);
        // The scheme decides when TLS begins: "ftps" and "https" start with the handshake, while
        // "ftp" and "smtp" open in the clear and are upgraded by a command. Only the FTP roads
        // name a file.
        session.SetUrl(LocalUrl(road == TlsRoad::FtpsImplicit ? "ftps"
                                : ftp                         ? "ftp"
                                : http                        ? "https"
                                                              : "smtp",
                                port, ftp ? QStringLiteral("/a.txt") : QString()));
        // Credentials are set on all roads, so a session that went on past a failed handshake
        // would have something to give away.
        session.SetCredentials(QLatin1String(kUser), QLatin1String(kPassword));
        // Required is for the two roads that upgrade a clear connection. Off doesn't mean an open
        // transfer on the other two, since their scheme already demands TLS.
        session.SetTls(road == TlsRoad::Ftps || road == TlsRoad::SmtpStartTls ? TCurlTls::Required
                                                                              : TCurlTls::Off);
        QBuffer download;
        QByteArray mail = TestMail("TLS", "geheim");
        QBuffer upload(&mail);
        download.open(QIODevice::WriteOnly);
        upload.open(QIODevice::ReadOnly);
        if (ftp || http)
            session.SetDownloadDevice(&download);
        else
            session.SetUploadDevice(&upload);
        (void)session.Perform([&](CURL* easy) {
            // Mail needs a sender and a recipient for its envelope; the list must live until the
            // transfer ends, because libcurl doesn't copy it.
            if (!ftp && !http) {
                curl_easy_setopt(easy, CURLOPT_MAIL_FROM, "<praxis@example.invalid>");
                curl_easy_setopt(easy, CURLOPT_MAIL_RCPT,
                                 session.CommandList({QStringLiteral("<a@example.invalid>")}));
            }
            // Empty unless a test passes one. It comes last, so it has the final word among the
            // options set in this callback.
            if (extra)
                extra(easy);
        });
        // The received lines are left empty here, as the server is known to Run, which fills them
        // in.
        return {session.ErrorCode(), session.ErrorText(), {}};
    }
};

TEST_P(TransferTls, AnUnknownCaFailsWithItsReasonBeforeAnyLogin) {
    // No trusted certificates file is set, so the test CA is unknown to the client and the
    // handshake has to fail.
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << outcome.Text.toStdString();
    // The mechanisms are written out because a bare "AUTH" would also match "AUTH TLS", which
    // explicit FTPS rightly sends before the handshake.
    for (const QByteArray& line : outcome.Received) {
        EXPECT_FALSE(line.startsWith("USER") || line.startsWith("PASS") || line.startsWith("AUTH PLAIN") ||
                     line.startsWith("AUTH LOGIN"))
            << line.toStdString();
    }
}

// The counterpart of the unknown CA: the server gets the same arguments and only the trust
// differs, which shows that the failure there came from the CA and not from the setup.
TEST_P(TransferTls, TheCaOfTheTrustedCertificatesFilePasses) {
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorNone) << outcome.Text.toStdString();
}

TEST_P(TransferTls, ATrustedCertificateForAnotherNameFails) {
    // The CA is trusted here, so the wrong name is what remains to be refused, and the error text
    // has to mention it.
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome = Run(TlsArguments(true));
    EXPECT_EQ(outcome.Code, TransferErrorTls);
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("name"), Qt::CaseInsensitive))
        << outcome.Text.toStdString();
}

TEST_P(TransferTls, AServerOfTls11OnlyFails) {
    // With the CA trusted and the name right, the server's highest version, 1.1, is the one thing
    // left that can fail the handshake.
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    const Outcome outcome =
        Run(TlsArguments() + QStringList{QStringLiteral("--tls-max"), QStringLiteral("1.1")});
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
}

TEST_P(TransferTls, ACallerCannotSwitchTheChecksOff) {
    // The CA is unknown again. Were these two options to take effect, the transfer would pass; the
    // expected result is the same TLS error as without them.
    const Outcome outcome = Run(TlsArguments(), [](CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    });
    EXPECT_EQ(outcome.Code, TransferErrorTls) << outcome.Text.toStdString();
}

TEST_P(TransferTls, AnUnreadableTrustedCertificatesFileFailsAndSaysSo) {
    // The file exists but holds no certificate. The transfer must fail rather than go on without
    // the file, and its name in the text tells the user which setting to look at.
    WriteFileBytes(Path(QStringLiteral("broken.pem")), "no certificate here");
    TransferSettings().SetTrustedCertificatesFile(Path(QStringLiteral("broken.pem")));
    const Outcome outcome = Run(TlsArguments());
    EXPECT_EQ(outcome.Code, TransferErrorTls);
    EXPECT_TRUE(outcome.Text.contains(QLatin1String("broken.pem"))) << outcome.Text.toStdString();
}

// Runs each test above once per road. A new road has to be added to this list, to the names below,
// and to the choices in Run and curl.
INSTANTIATE_TEST_SUITE_P(Roads, TransferTls,
                         ::testing::Values(TlsRoad::Ftps, TlsRoad::FtpsImplicit, TlsRoad::SmtpStartTls,
                                           TlsRoad::Https),
                         [](const ::testing::TestParamInfo<TlsRoad>& info) {
                             switch (info.param) {
                             case TlsRoad::Ftps:
                                 return std::string("Ftps");
                             case TlsRoad::FtpsImplicit:
                                 return std::string("FtpsImplicit");
                             case TlsRoad::SmtpStartTls:
                                 return std::string("SmtpStartTls");
                             case TlsRoad::Https:
                                 return std::string("Https");
                             }
                             // Reached only by a value the switch doesn't name; gtest refuses an
                             // empty test name, so such a gap shows at once.
                             return std::string();
                         });

} // namespace
} // namespace korvanta::test
