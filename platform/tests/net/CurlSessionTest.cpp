#include "net/CurlSession.h"
#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QTimer>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// The bytes of a served file whose every position shows: a lost or doubled block changes them.
QByteArray Pattern(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// A session logged in to the FTP stand-in, downloading into its buffer.
struct FtpDownload : TestSession {
    FtpDownload(quint16 port, const QString& path) : TestSession(TCurlProtocol::Ftp, port, path) {
        Session.OnCommand = [this](const QString& line) { Commands << line; };
        Session.OnResponse = [this](const QString& line) { Responses << line; };
        Session.OnProgress = [this](const TCurlProgress& progress) { Progress.push_back(progress); };
        Session.OnDone = [this](int code) { Done.push_back(code); };
    }
    QStringList Commands;
    QStringList Responses;
    std::vector<TCurlProgress> Progress;
    std::vector<int> Done;
};

// The setup of an SMTP send from praxis@ to the recipients.
TCurlSession::TSetup MailSetup(TCurlSession& session, const QStringList& recipients) {
    return [&session, recipients](CURL* easy) {
        curl_easy_setopt(easy, CURLOPT_MAIL_FROM, "<praxis@example.invalid>");
        // libcurl does not copy the recipient list, so the list must last until the transfer is
        // over.
        curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, session.CommandList(recipients));
    };
}

class CurlSession : public TransferTest {};

TEST_F(CurlSession, DownloadsOverFtpAndKeepsTheLoginForTheNextCommand) {
    WriteServed(QStringLiteral("ftp/a.txt"), "hallo\n");
    // Far larger than one of libcurl's receive buffers, so the file arrives in many blocks.
    WriteServed(QStringLiteral("ftp/b.bin"), Pattern(300000));
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);

    FtpDownload download(ftp.Port(), QStringLiteral("/a.txt"));
    ASSERT_TRUE(download.Session.Perform()) << download.Session.ErrorText().toStdString();
    EXPECT_EQ(download.Buffer.data(), QByteArray("hallo\n"));
    EXPECT_TRUE(download.Commands.contains(QStringLiteral("USER korvanta")));
    // The handler gets to see the command but not the password.
    EXPECT_TRUE(download.Commands.contains(QStringLiteral("PASS ****")));
    EXPECT_TRUE(download.Responses.contains(QStringLiteral("230 Login successful.")));
    EXPECT_EQ(download.Done, std::vector<int>{TransferErrorNone});
    // 226 is the FTP reply that closes a completed data transfer.
    EXPECT_EQ(download.Session.ResponseCode(), 226);

    // Received data is appended to the buffer, so without this the comparison would also see the
    // bytes of a.txt.
    download.Clear();
    download.Session.SetUrl(LocalUrl("ftp", ftp.Port(), QStringLiteral("/b.bin")));
    ASSERT_TRUE(download.Session.Perform()) << download.Session.ErrorText().toStdString();
    EXPECT_EQ(download.Buffer.data(), Pattern(300000));
    ASSERT_FALSE(download.Progress.empty());
    EXPECT_EQ(download.Progress.back().DownloadNow, 300000);
    EXPECT_EQ(download.Session.BytesReceived(), 300000);
    // One connection, one login for both commands.
    EXPECT_EQ(ftp.Lines("CONNECT").size(), 1);
    EXPECT_EQ(ftp.Texts("RECV").count("USER korvanta"), 1);
}

// libcurl 7.88 sometimes opens the data connection of a command on a reused FTP connection only at
// its connect time-out; here the idle watch would end such a command after 2 s.
TEST_F(CurlSession, ManyCommandsOnOneConnectionNeverStall) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    TransferSettings().SetIdleTimeoutMs(2000);
    TransferSettings().SetConnectTimeoutMs(2000);
    FtpDownload download(ftp.Port(), QStringLiteral("/a.txt"));
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(download.Session.Perform()) << i << ": " << download.Session.ErrorText().toStdString();
    // Nothing clears the buffer between the commands, so 40 downloads of one byte add up to 40
    // bytes.
    EXPECT_EQ(download.Buffer.data(), QByteArray(40, 'a'));
}

TEST_F(CurlSession, SessionsKeepTheirConnectionsApart) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    FtpDownload first(ftp.Port(), QStringLiteral("/a.txt"));
    FtpDownload second(ftp.Port(), QStringLiteral("/a.txt"));
    ASSERT_TRUE(first.Session.Perform());
    ASSERT_TRUE(second.Session.Perform());
    ASSERT_TRUE(first.Session.Perform());
    // Three commands, two connections: the third reuses the first session's own. A connection
    // shared by both sessions would give 1, and no reuse at all would give 3.
    EXPECT_EQ(ftp.Lines("CONNECT").size(), 2);
}

TEST_F(CurlSession, SendsAMailOverSmtp) {
    TStandInProcess& smtp = StartSmtp();
    KORVANTA_REQUIRE_STANDIN(smtp);
    TCurlSession session(TCurlProtocol::Smtp);
    session.SetUrl(LocalUrl("smtp", smtp.Port(), QStringLiteral("/praxis.invalid")));
    session.SetCredentials(QLatin1String(kUser), QLatin1String(kPassword));
    // The second line starts with a dot on purpose. SMTP has the sender double such a dot and the
    // receiver strip one, so a dot sent as it stands would be missing from the stored mail.
    QByteArray mail = TestMail("Befund", "Guten Tag.\r\n.Punkt am Anfang");
    // The buffer reads straight from mail and the session from the buffer, so both have to outlive
    // the send.
    QBuffer source(&mail);
    source.open(QIODevice::ReadOnly);
    session.SetUploadDevice(&source);
    ASSERT_TRUE(session.Perform(MailSetup(session, {QStringLiteral("<labor@example.invalid>")})))
        << session.ErrorText().toStdString();
    // The server's report is awaited before its files are read, because the end of Perform speaks
    // only for the client's side.
    ASSERT_TRUE(smtp.WaitFor("MESSAGE"));
    EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("mails")) + QStringLiteral("/0001.eml")), mail);
    const QByteArray envelope = ReadFileBytes(Folder(QStringLiteral("mails")) + QStringLiteral("/0001.json"));
    EXPECT_TRUE(envelope.contains("\"rcpt_tos\": [\"labor@example.invalid\"]")) << envelope.toStdString();
    EXPECT_TRUE(envelope.contains("\"login\": \"korvanta\"")) << envelope.toStdString();
}

TEST_F(CurlSession, AnFtpDownloadAndAnSmtpSendInterleave) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(60000));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    TStandInProcess& smtp = StartSmtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    KORVANTA_REQUIRE_STANDIN(smtp);

    FtpDownload download(ftp.Port(), QStringLiteral("/slow.bin"));
    TCurlSession send(TCurlProtocol::Smtp);
    send.SetUrl(LocalUrl("smtp", smtp.Port()));
    QByteArray mail = TestMail("Nebenbei", "Während die Datei kommt.");
    QBuffer source(&mail);
    source.open(QIODevice::ReadOnly);
    send.SetUploadDevice(&source);
    std::vector<QString> order;
    bool downloadRunningWhenSent = false;
    // Replaces the recording handler, so the end of the download shows up in order and not in
    // Done.
    download.Session.OnDone = [&](int) { order.push_back(QStringLiteral("ftp")); };
    send.OnDone = [&](int) {
        order.push_back(QStringLiteral("smtp"));
        // Has to be taken inside the handler: once both commands have ended, Busy no longer tells
        // whether they overlapped.
        downloadRunningWhenSent = download.Session.Busy() && !download.Progress.empty();
    };

    download.Session.Start();
    // The mail starts only after the first bytes have arrived, so it really runs in the middle of
    // the download.
    ASSERT_TRUE(
        WaitUntil([&] { return !download.Progress.empty() && download.Progress.back().DownloadNow > 0; }));
    send.Start(MailSetup(send, {QStringLiteral("<labor@example.invalid>")}));
    ASSERT_TRUE(WaitUntil([&] { return order.size() == 2; }, 15000));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("smtp"), QStringLiteral("ftp")}));
    EXPECT_TRUE(downloadRunningWhenSent);
    EXPECT_EQ(send.ErrorCode(), TransferErrorNone) << send.ErrorText().toStdString();
    EXPECT_EQ(download.Session.ErrorCode(), TransferErrorNone) << download.Session.ErrorText().toStdString();
    EXPECT_EQ(download.Buffer.data(), Pattern(60000));
}

TEST_F(CurlSession, ATimerFiresWhileACommandWaits) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(40000));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    FtpDownload download(ftp.Port(), QStringLiteral("/slow.bin"));
    bool fired = false;
    bool busyWhenFired = false;
    // Perform has to process events while it waits; if it blocked, the timer could not fire before
    // the transfer ended and both flags would stay false.
    QTimer::singleShot(100, [&] {
        fired = true;
        busyWhenFired = download.Session.Busy();
    });
    ASSERT_TRUE(download.Session.Perform()) << download.Session.ErrorText().toStdString();
    EXPECT_TRUE(fired);
    EXPECT_TRUE(busyWhenFired);
}

TEST_F(CurlSession, ASecondCommandOnABusySessionIsRefused) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(40000));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    FtpDownload download(ftp.Port(), QStringLiteral("/slow.bin"));
    int refusedInHandler = 0;
    download.Session.OnProgress = [&](const TCurlProgress&) {
        // The refusal is caught inside the handler, so it is only counted and the running command
        // goes on.
        try {
            (void)download.Session.Perform();
        } catch (const ETransferBusy&) {
            ++refusedInHandler;
        }
    };
    download.Session.Start();
    // Refused although no event has been processed since the first Start: the session is busy from
    // that call on.
    EXPECT_THROW(download.Session.Start(), ETransferBusy);
    EXPECT_THROW((void)download.Session.Perform(), ETransferBusy);
    ASSERT_TRUE(WaitUntil([&] { return !download.Done.empty(); }, 10000));
    EXPECT_GT(refusedInHandler, 0);
    // One completion without an error and the whole file show that the refused calls left the
    // running command alone.
    EXPECT_EQ(download.Done, std::vector<int>{TransferErrorNone});
    EXPECT_EQ(download.Buffer.data(), Pattern(40000));
}

TEST_F(CurlSession, AbortEndsTheCommandAndTheSessionWorksOn) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(200000));
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    FtpDownload download(ftp.Port(), QStringLiteral("/slow.bin"));
    // Fires inside Perform's own wait. Perform then returns false, and OnDone reports the abort
    // exactly once.
    QTimer::singleShot(200, [&] { download.Session.Abort(); });
    EXPECT_FALSE(download.Session.Perform());
    EXPECT_EQ(download.Session.ErrorCode(), TransferErrorAborted);
    EXPECT_EQ(download.Done, std::vector<int>{TransferErrorAborted});
    download.Session.SetUrl(LocalUrl("ftp", ftp.Port(), QStringLiteral("/a.txt")));
    // Drops the part of slow.bin that came in before the abort, so only the new file is compared.
    download.Clear();
    ASSERT_TRUE(download.Session.Perform()) << download.Session.ErrorText().toStdString();
    EXPECT_EQ(download.Buffer.data(), QByteArray("a"));
}

TEST_F(CurlSession, ASessionFreedInItsOwnWaitAbortsAndTheWaitReturns) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(200000));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    auto* download = new FtpDownload(ftp.Port(), QStringLiteral("/slow.bin"));
    QTimer::singleShot(200, [&] {
        delete download;
        download = nullptr;
    });
    // Taken beforehand because the timer sets download to null during the wait. After Perform
    // returns, the reference must not be used any more, as its session is gone.
    TCurlSession& session = download->Session;
    EXPECT_FALSE(session.Perform());
    EXPECT_EQ(download, nullptr);
    // The server sees the connection go.
    EXPECT_TRUE(ftp.WaitFor("CLOSE"));
}

TEST_F(CurlSession, ASessionFreedByItsOwnHandlerGoesQuietly) {
    WriteServed(QStringLiteral("ftp/slow.bin"), Pattern(200000));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("40000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    auto* download = new FtpDownload(ftp.Port(), QStringLiteral("/slow.bin"));
    download->Session.OnProgress = [&](const TCurlProgress& progress) {
        // Reports can come before any data does; waiting for the first bytes makes the deletion
        // hit a transfer in progress.
        if (progress.DownloadNow > 0) {
            delete download;
            download = nullptr;
        }
    };
    download->Session.Start();
    // Watches the pointer, since the recording OnDone handler is deleted together with the
    // session.
    ASSERT_TRUE(WaitUntil([&] { return download == nullptr; }, 10000));
    // The freed session must also drop its connection; the server notices that on its side.
    EXPECT_TRUE(ftp.WaitFor("CLOSE"));
}

} // namespace
} // namespace korvanta::test
