#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QFile>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

enum class Failure { ClosedPort, InvalidName, SilentServer, ResetMidTransfer };
enum class Road { Ftp, Pop3, Http };

struct ErrorCase {
    const char* name;
    Road road;
    Failure failure;
    int expected;
};

class TransferErrors : public TransferTest, public ::testing::WithParamInterface<ErrorCase> {
protected:
    // Runs one exchange of the road that meets the failure; the code and text it ends with.
    std::pair<int, QString> Run() {
        const ErrorCase& c = GetParam();
        TransferSettings().SetIdleTimeoutMs(1000);
        TSilentServer silent;
        TStandInProcess* standIn = nullptr;
        quint16 port = 0;
        QString host = QStringLiteral("127.0.0.1");
        switch (c.failure) {
        case Failure::ClosedPort:
            port = ClosedPort();
            break;
        case Failure::InvalidName:
            host = QStringLiteral("nowhere.invalid");
            port = 21;
            break;
        case Failure::SilentServer:
            port = silent.Port();
            break;
        case Failure::ResetMidTransfer:
            standIn = c.road == Road::Ftp
                          ? &StartFtp({QStringLiteral("--reset-after"), QStringLiteral("100000")})
                      : c.road == Road::Pop3 ? &StartPop3()
                                             : &StartHttp();
            if (!standIn->Started())
                return {-1, standIn->FailureText()};
            port = standIn->Port();
            break;
        }
        if (c.road == Road::Http) {
            QUrl url = LocalUrl("http", port,
                                c.failure == Failure::ResetMidTransfer ? QStringLiteral("/reset/50000")
                                                                       : QStringLiteral("/"));
            url.setHost(host);
            THttpCli http;
            http.URL = url.toString();
            try {
                http.Get();
            } catch (const EHttpException&) {
                // The code tells.
            }
            return {http.ErrorCode(), http.ErrorMessage()};
        }
        const bool ftp = c.road == Road::Ftp;
        TestSession test(ftp ? TCurlProtocol::Ftp : TCurlProtocol::Pop3, port);
        TCurlSession& session = test.Session;
        QUrl url =
            LocalUrl(ftp ? "ftp" : "pop3", port, ftp ? QStringLiteral("/big.bin") : QStringLiteral("/1"));
        url.setHost(host);
        session.SetUrl(url);
        if (c.road == Road::Pop3 && standIn) {
            // Logged in first, so that the cut falls into the message, not the greeting.
            session.SetUrl(LocalUrl("pop3", port));
            if (!session.Perform([](CURL* easy) { curl_easy_setopt(easy, CURLOPT_NOBODY, 1L); }))
                return {-1, session.ErrorText()};
            standIn->Control("drop 3000");
            standIn->WaitFor("CONTROL");
            session.SetUrl(url);
        }
        (void)session.Perform();
        return {session.ErrorCode(), session.ErrorText()};
    }
};

TEST_P(TransferErrors, EndWithTheCodeOfTheTable) {
    WriteServed(QStringLiteral("ftp/big.bin"), QByteArray(1000000, 'x'));
    WriteServed(QStringLiteral("maildrop/1.eml"), "Subject: gross\r\n\r\n" + QByteArray(20000, 'y'));
    const auto [code, text] = Run();
    EXPECT_EQ(code, GetParam().expected) << text.toStdString();
    EXPECT_FALSE(text.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, TransferErrors,
    ::testing::Values(
        ErrorCase{"FtpClosedPort", Road::Ftp, Failure::ClosedPort, TransferErrorRefused},
        ErrorCase{"FtpInvalidName", Road::Ftp, Failure::InvalidName, TransferErrorHostNotFound},
        ErrorCase{"FtpSilentServer", Road::Ftp, Failure::SilentServer, TransferErrorTimedOut},
        ErrorCase{"FtpResetMidTransfer", Road::Ftp, Failure::ResetMidTransfer, TransferErrorReset},
        ErrorCase{"Pop3ClosedPort", Road::Pop3, Failure::ClosedPort, TransferErrorRefused},
        ErrorCase{"Pop3InvalidName", Road::Pop3, Failure::InvalidName, TransferErrorHostNotFound},
        ErrorCase{"Pop3SilentServer", Road::Pop3, Failure::SilentServer, TransferErrorTimedOut},
        ErrorCase{"Pop3ResetMidTransfer", Road::Pop3, Failure::ResetMidTransfer, TransferErrorReset},
        ErrorCase{"HttpClosedPort", Road::Http, Failure::ClosedPort, TransferErrorRefused},
        ErrorCase{"HttpInvalidName", Road::Http, Failure::InvalidName, TransferErrorHostNotFound},
        ErrorCase{"HttpSilentServer", Road::Http, Failure::SilentServer, TransferErrorTimedOut},
        ErrorCase{"HttpResetMidTransfer", Road::Http, Failure::ResetMidTransfer, TransferErrorReset}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

class TransferLimits : public TransferTest {};

TEST_F(TransferLimits, ThreeHundredMebibytesFailIntoMemoryAndPassIntoAFile) {
    QFile big(Folder(QStringLiteral("ftp")) + QStringLiteral("/big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // Sparse: the test holds no 300 MiB on disk or in memory on the server's side.
    ASSERT_TRUE(big.resize(qint64(300) * 1024 * 1024));
    big.close();
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);

    TestSession test(TCurlProtocol::Ftp, ftp.Port(), QStringLiteral("/big.bin"));
    TCurlSession& session = test.Session;
    EXPECT_FALSE(session.Perform());
    EXPECT_EQ(session.ErrorCode(), TransferErrorTooLarge) << session.ErrorText().toStdString();
    EXPECT_EQ(test.Buffer.size(), 0);

    QFile file(Path(QStringLiteral("big.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    session.SetDownloadDevice(&file);
    EXPECT_TRUE(session.Perform()) << session.ErrorText().toStdString();
    file.close();
    EXPECT_EQ(QFile(Path(QStringLiteral("big.bin"))).size(), qint64(300) * 1024 * 1024);
}

TEST_F(TransferLimits, AnUnannouncedSizeIsStoppedAtTheLimit) {
    WriteServed(QStringLiteral("maildrop/1.eml"), "Subject: gross\r\n\r\n" + QByteArray(20000, 'y'));
    TransferSettings().SetMaxInMemoryBytes(4096);
    TStandInProcess& pop3 = StartPop3();
    KORVANTA_REQUIRE_STANDIN(pop3);
    TestSession test(TCurlProtocol::Pop3, pop3.Port(), QStringLiteral("/1"));
    EXPECT_FALSE(test.Session.Perform());
    EXPECT_EQ(test.Session.ErrorCode(), TransferErrorTooLarge) << test.Session.ErrorText().toStdString();
    EXPECT_LE(test.Buffer.size(), 4096);
}

TEST_F(TransferLimits, AFullDiskIsALocalDataError) {
    WriteServed(QStringLiteral("ftp/a.bin"), QByteArray(100000, 'a'));
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    TestSession test(TCurlProtocol::Ftp, ftp.Port(), QStringLiteral("/a.bin"));
    TCurlSession& session = test.Session;
    QFile file(Path(QStringLiteral("a.bin")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    session.SetDownloadDevice(&file);
    {
        ScopedFileSizeLimit limit(1000);
        EXPECT_FALSE(session.Perform());
    }
    EXPECT_EQ(session.ErrorCode(), TransferErrorLocalData) << session.ErrorText().toStdString();
}

} // namespace
} // namespace korvanta::test
