#include "net/FtpClient.h"
#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korvanta::test {
namespace {

// A client of the stand-in's user, recording its events.
struct Client {
    // The handlers capture this, so a Client has to stay at the address where it was built. Tests
    // that end its life early hold it in a unique_ptr instead of moving it.
    explicit Client(quint16 port) {
        Ftp.HostName = QStringLiteral("127.0.0.1");
        Ftp.Port = QString::number(port);
        Ftp.UserName = QLatin1String(TransferTest::kUser);
        Ftp.Password = QLatin1String(TransferTest::kPassword);
        Ftp.OnCommand = [this](const QString& line) { Commands << line; };
        Ftp.OnDisplay = [this](const QString& line) { Display << line; };
        // The state is read at the moment of the event and appended even when it repeats, so a
        // state the client only passes through can still be found afterwards.
        Ftp.OnStateChange = [this] { States.push_back(Ftp.State()); };
        // One entry is added as a request ends, so the order is that of ending and not of
        // starting; the abort test depends on this.
        Ftp.OnRequestDone = [this](TFtpRequest request, int code) { Done.emplace_back(request, code); };
    }
    TFtpClient Ftp;
    QStringList Commands;
    QStringList Display;
    std::vector<int> States;
    std::vector<std::pair<TFtpRequest, int>> Done;
};

class FtpClient : public TransferTest {
protected:
    // Maps a server name to its path on disk: Served("sub/b.txt") is the file that WriteServed
    // knows as "ftp/sub/b.txt".
    QString Served(const QString& name) const {
        return Folder(QStringLiteral("ftp")) + QLatin1Char('/') + name;
    }
};

// One session walks through the commands, and each step builds on the folder and files the
// previous ones left. Steps that later ones need use ASSERT, so that a failure ends the test where
// it arose.
TEST_F(FtpClient, TheCommandsOfASessionReachTheServerFiles) {
    WriteServed(QStringLiteral("ftp/a.txt"), "hallo\n");
    WriteServed(QStringLiteral("ftp/alt.txt"), "0123456789");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    TFtpClient& f = client.Ftp;

    ASSERT_TRUE(f.Run(ftpOpenAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(f.LastResponse().startsWith(QLatin1String("220 ")));
    ASSERT_TRUE(f.Run(ftpUserAsync)); // with a password: the login waits for pass
    EXPECT_FALSE(f.Connected());
    ASSERT_TRUE(f.Run(ftpPassAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(f.Connected());
    // No PWD request was run yet: the login alone already fills in the current folder.
    EXPECT_EQ(f.DirResult(), QStringLiteral("/"));

    // MKD takes its name from HostFileName but CWD takes it from HostDirName, so the same name is
    // set twice.
    f.HostFileName = QStringLiteral("sub");
    ASSERT_TRUE(f.Run(ftpMkdAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(QFileInfo(Served(QStringLiteral("sub"))).isDir());
    f.HostDirName = QStringLiteral("sub");
    ASSERT_TRUE(f.Run(ftpCwdAsync)) << f.ErrorMessage().toStdString();
    // The change of folder updates DirResult by itself; the PWD after it confirms the value.
    EXPECT_EQ(f.DirResult(), QStringLiteral("/sub"));
    ASSERT_TRUE(f.Run(ftpPwdAsync));
    EXPECT_EQ(f.DirResult(), QStringLiteral("/sub"));

    // Names relative to the server folder.
    f.HostFileName = QStringLiteral("b.txt");
    // LocalFileName is the file to send and HostFileName the name to store it under, resolved in
    // the current folder /sub.
    f.LocalFileName = Path(QStringLiteral("up.txt"));
    WriteFileBytes(f.LocalFileName, "hochgeladen");
    ASSERT_TRUE(f.Run(ftpPutAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(Served(QStringLiteral("sub/b.txt"))), QByteArray("hochgeladen"));
    // The local file is overwritten, so only the five new bytes are sent and appended: 11 bytes of
    // "hochgeladen" and 5 of "+mehr" make the 16 that SIZE reports.
    WriteFileBytes(f.LocalFileName, "+mehr");
    ASSERT_TRUE(f.Run(ftpAppendAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(Served(QStringLiteral("sub/b.txt"))), QByteArray("hochgeladen+mehr"));
    ASSERT_TRUE(f.Run(ftpSizeAsync));
    EXPECT_EQ(f.SizeResult(), 16);

    // For a rename, HostFileName, still b.txt, is the old name and LocalFileName the new one. Here
    // it is a name on the server, not a path on this machine.
    f.LocalFileName = QStringLiteral("c.txt");
    ASSERT_TRUE(f.Run(ftpRenAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(QFileInfo::exists(Served(QStringLiteral("sub/c.txt"))));
    EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("sub/b.txt"))));

    // The leading slash is needed because the session is still in /sub while a.txt lies in the
    // root.
    f.HostFileName = QStringLiteral("/a.txt");
    f.LocalFileName = Path(QStringLiteral("a.txt"));
    ASSERT_TRUE(f.Run(ftpGetAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(f.LocalFileName), QByteArray("hallo\n"));
    EXPECT_EQ(f.ByteCount(), 6);

    // Resuming writes the rest after the part already here.
    f.HostFileName = QStringLiteral("/alt.txt");
    f.LocalFileName = Path(QStringLiteral("alt.txt"));
    WriteFileBytes(f.LocalFileName, "0123");
    // The offset equals the size of the part already on disk. The server leaves out "0123" and
    // sends "456789"; had the local file been truncated or written from its start, the digits
    // would not line up.
    f.ResumeAt = 4;
    ASSERT_TRUE(f.Run(ftpRestGetAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(f.LocalFileName), QByteArray("0123456789"));

    // An empty name lists the current folder. Without clearing it, the listing would still ask for
    // /alt.txt.
    f.HostFileName = QString();
    f.LocalFileName = Path(QStringLiteral("list.txt"));
    ASSERT_TRUE(f.Run(ftpDirAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(ReadFileBytes(f.LocalFileName).contains("c.txt"));
    ASSERT_TRUE(f.Run(ftpLsAsync));
    // LS returns bare names, so apart from the line end the file is exactly "c.txt", while the
    // longer lines of DIR can only be searched. The equality also shows that the second listing
    // replaced the first in the same local file.
    EXPECT_EQ(ReadFileBytes(f.LocalFileName).trimmed(), QByteArray("c.txt"));

    f.HostFileName = QStringLiteral("c.txt");
    // The order matters: c.txt is resolved in /sub, so it is deleted before CDUP leaves that
    // folder, and the folder is empty by the time RMD removes it.
    ASSERT_TRUE(f.Run(ftpDeleAsync));
    EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("sub/c.txt"))));
    ASSERT_TRUE(f.Run(ftpCDupAsync));
    EXPECT_EQ(f.DirResult(), QStringLiteral("/"));
    f.HostFileName = QStringLiteral("sub");
    ASSERT_TRUE(f.Run(ftpRmdAsync));
    EXPECT_FALSE(QFileInfo::exists(Served(QStringLiteral("sub"))));

    // A refused command: false with the server's code; the session stays.
    f.HostFileName = QStringLiteral("fehlt.txt");
    EXPECT_FALSE(f.Run(ftpDeleAsync));
    EXPECT_EQ(f.StatusCode(), 550);
    EXPECT_FALSE(f.ErrorMessage().isEmpty());
    EXPECT_TRUE(f.Connected());

    ASSERT_TRUE(f.Run(ftpQuitAsync));
    EXPECT_FALSE(f.Connected());
    EXPECT_EQ(f.State(), ftpNotConnected);
    // The password is masked in both event texts, where the display marks a sent line with "> ".
    // The check after these searches everything displayed for the real password.
    EXPECT_TRUE(client.Commands.contains(QStringLiteral("PASS ****")));
    EXPECT_TRUE(client.Display.contains(QStringLiteral("> PASS ****")));
    EXPECT_FALSE(client.Display.join(QLatin1Char('\n')).contains(QLatin1String(kPassword)));
    // Open's own connection, then the one of the session.
    EXPECT_EQ(ftp.Lines("CONNECT").size(), 2);
    // USER went out a single time, although user and pass were separate requests and many more
    // followed on the session.
    EXPECT_EQ(ftp.Texts("RECV").count("USER korvanta"), 1);
}

// Nothing is opened first: pass alone connects and logs in. A refused login drops the connection,
// unlike a refused command within a session, which leaves it standing.
TEST_F(FtpClient, AWrongPasswordFailsWith530) {
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    client.Ftp.Password = QStringLiteral("falsch");
    EXPECT_FALSE(client.Ftp.Run(ftpPassAsync));
    EXPECT_EQ(client.Ftp.StatusCode(), 530);
    EXPECT_FALSE(client.Ftp.Connected());
    EXPECT_EQ(client.Ftp.State(), ftpNotConnected);
}

TEST_F(FtpClient, ConnectLogsInAndGetFillsTheCallersStream) {
    WriteServed(QStringLiteral("ftp/a.txt"), "Befund");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    ASSERT_TRUE(client.Ftp.Run(ftpConnectAsync)) << client.Ftp.ErrorMessage().toStdString();
    EXPECT_TRUE(client.Ftp.Connected());
    // Lookup, connected, banner, waiting, ready: the states of a login in order.
    const std::vector<int> login{ftpDnsLookup, ftpConnected, ftpWaitingBanner, ftpReady};
    // Reduces the recorded states to the changes that matter: waiting for a response may come
    // between any two steps and is dropped, and repeats in a row become one. Lookup, connected,
    // banner, response, ready, ready is thus reduced to the four states of the list.
    std::vector<int> seen;
    for (int state : client.States)
        if (state != ftpWaitingResponse && (seen.empty() || seen.back() != state))
            seen.push_back(state);
    // The min keeps the range inside the vector when fewer than four states were seen, so a short
    // login fails the comparison instead of reading past the end. States after the fourth are not
    // compared.
    EXPECT_EQ(std::vector<int>(seen.begin(), seen.begin() + std::min<size_t>(4, seen.size())), login);

    QBuffer memory;
    memory.open(QIODevice::ReadWrite);
    // No LocalFileName is set, so the stream is the only place the bytes can go.
    client.Ftp.LocalStream = &memory;
    client.Ftp.HostFileName = QStringLiteral("a.txt");
    ASSERT_TRUE(client.Ftp.Run(ftpGetAsync)) << client.Ftp.ErrorMessage().toStdString();
    EXPECT_EQ(memory.data(), QByteArray("Befund"));
    EXPECT_EQ(client.Done.back(), std::make_pair(ftpGetAsync, int(TransferErrorNone)));
}

TEST_F(FtpClient, FileTimesAndUnsupportedCommands) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    TFtpClient& f = client.Ftp;
    // MDTM is the first request of this client, so it also has to connect and log in by itself.
    f.HostFileName = QStringLiteral("a.txt");
    ASSERT_TRUE(f.Run(ftpMdtmAsync)) << f.ErrorMessage().toStdString();
    const QDateTime onDisk = QFileInfo(Served(QStringLiteral("a.txt"))).lastModified();
    // MDTM is compared in whole seconds while the file system may keep fractions, so a difference
    // of one second is accepted.
    EXPECT_LE(std::abs(f.RemFileDt().secsTo(onDisk)), 1);

    // MFMT sends the time MDTM learnt back to the file after it changed.
    const QDateTime wanted(QDate(2024, 3, 1), QTime(10, 20, 30), QTimeZone::utc());
    // The time is set directly on disk to a whole second, so what MDTM then reports can be
    // compared exactly.
    QFile file(Served(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(wanted, QFileDevice::FileModificationTime));
    file.close();
    ASSERT_TRUE(f.Run(ftpMdtmAsync));
    EXPECT_EQ(f.RemFileDt().toUTC(), wanted);
    // Rewriting the file gives it the present time. If it reads 2024 again afterwards, only MFMT
    // can have done that, with the value MDTM left in RemFileDt.
    WriteServed(QStringLiteral("ftp/a.txt"), "neu");
    ASSERT_TRUE(f.Run(ftpMfmtAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(QFileInfo(Served(QStringLiteral("a.txt"))).lastModified().toUTC(), wanted);

    EXPECT_FALSE(f.Run(ftpMd5Async));
    EXPECT_EQ(f.StatusCode(), 500);

    // Refused before anything is sent.
    const qsizetype sent = ftp.Texts("RECV").size();
    // QUOTE takes its text from LocalFileName. A CR LF inside would end the command and make the
    // rest a DELE of its own, so the whole request is refused.
    f.LocalFileName = QStringLiteral("NOOP\r\nDELE a.txt");
    EXPECT_FALSE(f.Run(ftpQuoteAsync));
    // The same holds for a file name, which is also placed in a command line.
    f.HostFileName = QStringLiteral("a.txt\r\nDELE a.txt");
    EXPECT_FALSE(f.Run(ftpDeleAsync));
    // The wait of 300 ms gives a line that was sent after all time to be logged, so that the count
    // compared next is not taken too early.
    EXPECT_FALSE(ftp.WaitFor("RECV", "NOOP", 300));
    EXPECT_EQ(ftp.Texts("RECV").size(), sent);
    EXPECT_TRUE(QFileInfo::exists(Served(QStringLiteral("a.txt"))));
}

// Bytes that deflate well in part and not at all in part, so that a size tells which way they went.
QByteArray ftpClientModeZBytes(int count, quint32 seed) {
    // Blocks of 4096 bytes alternate between the repeated text "Befund " and pseudo-random bytes:
    // 0 to 4095 are text, 4096 to 8191 are noise. The seed advances on every byte and wraps at 32
    // bits, so the same seed gives the same file on every run.
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = (i / 4096) % 2 == 0 ? char("Befund "[i % 7]) : char(seed >> 24);
    }
    return bytes;
}

// The lines that hold Text.
qsizetype ftpClientCount(const QList<QByteArray>& Lines, const QByteArray& Text) {
    // Text may stand anywhere in a line, so "MODE" counts both MODE Z and MODE S.
    return std::count_if(Lines.begin(), Lines.end(),
                         [&](const QByteArray& line) { return line.contains(Text); });
}

TEST_F(FtpClient, ModeZCarriesTheFilesDeflatedBothWaysAndStreamModeAfterIt) {
    const QByteArray served = ftpClientModeZBytes(300000, 7);
    WriteServed(QStringLiteral("ftp/befund.bin"), served);
    TStandInProcess& ftp = StartFtp({QStringLiteral("--mode-z")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    TFtpClient& f = client.Ftp;
    ASSERT_TRUE(f.Run(ftpConnectAsync)) << f.ErrorMessage().toStdString();
    ASSERT_TRUE(f.Run(ftpModeZAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(f.TransferMode, 1);
    QList<QByteArray> received = ftp.Texts("RECV");
    // Has to be asserted before the order is compared: an absent FEAT has index -1, which would
    // pass as standing before MODE Z.
    ASSERT_TRUE(received.contains("FEAT"));
    EXPECT_LT(received.indexOf("FEAT"), received.indexOf("MODE Z"));

    // Down into a file: byte for byte, fewer bytes on the line, the file's count read.
    f.HostFileName = QStringLiteral("befund.bin");
    f.LocalFileName = Path(QStringLiteral("befund.bin"));
    ASSERT_TRUE(f.Run(ftpGetAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(f.LocalFileName), served);
    EXPECT_EQ(f.ByteCount(), served.size());
    // The server may log a transfer slightly after the client has finished it, so this waits up to
    // two seconds for the line. It then asks for exactly that many, so a surplus transfer is
    // noticed too.
    const auto deflated = [&](qsizetype count) {
        return WaitUntil([&] { return ftp.Texts("DEFLATE").size() >= count; }, 2000) &&
               ftp.Texts("DEFLATE").size() == count;
    };
    ASSERT_TRUE(deflated(1));
    const QList<QByteArray> sent = ftp.Texts("DEFLATE");
    ASSERT_EQ(sent.size(), 1);
    const QList<QByteArray> words = sent[0].split(' ');
    ASSERT_EQ(words.size(), 5) << sent[0].constData();
    // The second word is the plain size and the fifth the size on the line.
    EXPECT_EQ(words[1].toInt(), served.size());
    // The bound is 225000. Of the 300000 bytes 148448 lie in noise blocks and cannot shrink, while
    // the text blocks nearly vanish, so a deflated transfer ends well below it and a plain one
    // does not.
    EXPECT_LT(words[4].toInt(), served.size() * 3 / 4);

    // Up from a memory stream, and a listing, the same way.
    const QByteArray upload = ftpClientModeZBytes(120000, 11);
    QBuffer memory;
    memory.setData(upload);
    memory.open(QIODevice::ReadOnly);
    // LocalFileName still names the earlier download; the stream takes precedence over it.
    f.LocalStream = &memory;
    f.HostFileName = QStringLiteral("hoch.bin");
    ASSERT_TRUE(f.Run(ftpPutAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(Served(QStringLiteral("hoch.bin"))), upload);
    ASSERT_TRUE(deflated(2));
    EXPECT_TRUE(ftp.Texts("DEFLATE")[1].startsWith("received"));
    QBuffer listing;
    listing.open(QIODevice::ReadWrite);
    // The upload's buffer is open for reading only, so the listing needs a stream of its own.
    f.LocalStream = &listing;
    f.HostFileName.clear();
    ASSERT_TRUE(f.Run(ftpLsAsync)) << f.ErrorMessage().toStdString();
    EXPECT_TRUE(listing.data().contains("hoch.bin")) << listing.data().constData();
    EXPECT_TRUE(deflated(3));

    // Back in stream mode the connection is told so before the data.
    f.TransferMode = 0;
    // Only without a stream does the transfer go to LocalFileName again.
    f.LocalStream = nullptr;
    f.HostFileName = QStringLiteral("befund.bin");
    f.LocalFileName = Path(QStringLiteral("wieder.bin"));
    ASSERT_TRUE(f.Run(ftpGetAsync)) << f.ErrorMessage().toStdString();
    EXPECT_EQ(ReadFileBytes(f.LocalFileName), served);
    received = ftp.Texts("RECV");
    ASSERT_GE(received.lastIndexOf("MODE S"), 0);
    // Looking only at the lines from the last MODE S on proves the order: the one RETR there was
    // sent after the mode changed.
    EXPECT_EQ(ftpClientCount(received.mid(received.lastIndexOf("MODE S")), "RETR"), 1);
    // The count is still three, so this download was not deflated.
    EXPECT_TRUE(deflated(3));
}

// The server is started without its mode-z option, so its feature list lacks the mode. The refusal
// comes from the client, which is why the message is its own and no MODE line reaches the server.
TEST_F(FtpClient, WithoutModeZInItsFeaturesNeitherModeZNorACompressedTransferIsSent) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    TFtpClient& f = client.Ftp;
    EXPECT_FALSE(f.Run(ftpModeZAsync));
    EXPECT_EQ(f.ErrorMessage(), QStringLiteral("Der Server bietet MODE Z nicht an."));
    // A refused request leaves the mode as it was, so later transfers still run in stream mode.
    EXPECT_EQ(f.TransferMode, 0);
    EXPECT_EQ(ftpClientCount(ftp.Texts("RECV"), "FEAT"), 1);

    // Set by hand, the mode refuses the transfer; the answer was kept, FEAT is not asked again.
    f.TransferMode = 1;
    f.HostFileName = QStringLiteral("a.txt");
    f.LocalFileName = Path(QStringLiteral("a.txt"));
    EXPECT_FALSE(f.Run(ftpGetAsync));
    EXPECT_EQ(f.ErrorMessage(), QStringLiteral("Der Server bietet MODE Z nicht an."));
    EXPECT_EQ(client.Done.back(), std::make_pair(ftpGetAsync, int(TransferErrorNotAllowed)));
    const QList<QByteArray> received = ftp.Texts("RECV");
    EXPECT_EQ(ftpClientCount(received, "FEAT"), 1);
    EXPECT_EQ(ftpClientCount(received, "MODE"), 0);
    EXPECT_EQ(ftpClientCount(received, "RETR"), 0);
    // The refusal comes before the local file is created, so no empty file is left behind.
    EXPECT_FALSE(QFileInfo::exists(f.LocalFileName));
}

TEST_F(FtpClient, AuthBeforeLoginRunsTheLoginOverTls) {
    KORVANTA_REQUIRE_CERTIFICATES();
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    TStandInProcess& ftp = StartFtp(TlsArguments());
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    ASSERT_TRUE(client.Ftp.Run(ftpOpenAsync));
    ASSERT_TRUE(client.Ftp.Run(ftpAuthAsync));
    ASSERT_TRUE(client.Ftp.Run(ftpUserAsync));
    ASSERT_TRUE(client.Ftp.Run(ftpPassAsync)) << client.Ftp.ErrorMessage().toStdString();
    const QList<QByteArray> received = ftp.Texts("RECV");
    const qsizetype auth = received.indexOf("AUTH TLS");
    const qsizetype user = received.indexOf("USER korvanta");
    // A missing AUTH has index -1 and would pass the comparison below, so its presence is asserted
    // first.
    ASSERT_GE(auth, 0) << ftp.Texts("RECV").join('|').toStdString();
    EXPECT_LT(auth, user);
    // PROT P asks for encryption of the data connections as well; AUTH TLS covers only the control
    // connection.
    EXPECT_TRUE(received.contains("PROT P"));
}

TEST_F(FtpClient, AnUntrustedCaFailsTheLoginBeforeUser) {
    KORVANTA_REQUIRE_CERTIFICATES();
    TStandInProcess& ftp = StartFtp(TlsArguments());
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    // AUTH itself succeeds even though the certificate is not trusted; the failure shows when pass
    // has to log in.
    ASSERT_TRUE(client.Ftp.Run(ftpAuthAsync));
    EXPECT_FALSE(client.Ftp.Run(ftpPassAsync));
    EXPECT_TRUE(client.Ftp.ErrorMessage().contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << client.Ftp.ErrorMessage().toStdString();
    // The user name must not leave the client before the certificate was accepted.
    EXPECT_FALSE(ftp.Texts("RECV").contains("USER korvanta"));
}

TEST_F(FtpClient, AsynchronousCommandsEndWithTheirRequest) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    client.Ftp.Start(ftpOpenAsync);
    EXPECT_TRUE(client.Ftp.Busy());
    ASSERT_TRUE(WaitUntil([&] { return !client.Done.empty(); }, 10000));
    EXPECT_EQ(client.Done.back(), std::make_pair(ftpOpenAsync, int(TransferErrorNone)));
    client.Ftp.HostFileName = QStringLiteral("a.txt");
    client.Ftp.LocalFileName = Path(QStringLiteral("a.txt"));
    client.Ftp.Start(ftpGetAsync);
    // A second Start throws at once and does not disturb the running download, which still ends
    // with code 0 as the second entry of Done.
    EXPECT_THROW(client.Ftp.Start(ftpPwdAsync), ETransferBusy);
    ASSERT_TRUE(WaitUntil([&] { return client.Done.size() == 2; }, 10000));
    EXPECT_EQ(client.Done.back(), std::make_pair(ftpGetAsync, int(TransferErrorNone)));
    EXPECT_EQ(int(ftpGetAsync), 10);
}

TEST_F(FtpClient, TheRequestNamesHaveTheirOrdinals) {
    const struct {
        int Ordinal;
        const char* Name;
    } cases[] = {{0, "ftpNone"},
                 {1, "ftpOpenAsync"},
                 {10, "ftpGetAsync"},
                 {21, "ftpRqAbort"},
                 {37, "ftpTypeSetAsync"},
                 {51, "ftpAccountAsync"},
                 {56, "ftpCccAsync"},
                 {68, "ftpXMd5Async"},
                 {76, "ftpConnectFeatHostAsync"},
                 {77, ""},
                 {-1, ""}};
    // 76 is the last ordinal, so 77 and -1 test both sides of the range, where the name is empty
    // and nothing outside the table is read. A request inserted in the middle of the enumeration
    // would shift the numbers after it and fail here.
    for (const auto& c : cases)
        EXPECT_EQ(FtpRequestName(c.Ordinal), QLatin1String(c.Name)) << c.Ordinal;
    EXPECT_EQ(int(FtpRequestCount), 77);
}

TEST_F(FtpClient, ACommandFromTheProgressEventIsRefusedAndTheTransferGoesOn) {
    QByteArray bytes(400000, 'x');
    WriteServed(QStringLiteral("ftp/big.bin"), bytes);
    // The limited rate stretches the download so that progress events arrive while it is still
    // running.
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("1000000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    int refused = 0;
    client.Ftp.OnProgress = [&](qint64) {
        // Run called from inside another Run throws instead of waiting, since the outer one could
        // not go on. The exception is caught here so that it does not leave the handler.
        try {
            (void)client.Ftp.Run(ftpPwdAsync);
        } catch (const ETransferBusy&) {
            ++refused;
        }
    };
    client.Ftp.HostFileName = QStringLiteral("big.bin");
    client.Ftp.LocalFileName = Path(QStringLiteral("big.bin"));
    ASSERT_TRUE(client.Ftp.Run(ftpGetAsync)) << client.Ftp.ErrorMessage().toStdString();
    // How many progress events arrive depends on timing, so only one refusal is required.
    EXPECT_GT(refused, 0);
    EXPECT_EQ(ReadFileBytes(client.Ftp.LocalFileName), bytes);
}

TEST_F(FtpClient, FreeingTheClientMidTransferEndsTheWait) {
    WriteServed(QStringLiteral("ftp/big.bin"), QByteArray(400000, 'x'));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("200000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    auto client = std::make_unique<Client>(ftp.Port());
    client->Ftp.HostFileName = QStringLiteral("big.bin");
    client->Ftp.LocalFileName = Path(QStringLiteral("big.bin"));
    // The reset also destroys this very handler, which the client owns, so nothing may follow it
    // here. Waiting for a count above zero puts the moment inside the data transfer.
    client->Ftp.OnProgress = [&](qint64 count) {
        if (count > 0)
            client.reset();
    };
    // Run is still on the stack when its object goes. It must return false without touching a
    // member.
    EXPECT_FALSE(client->Ftp.Run(ftpGetAsync));
    EXPECT_EQ(client, nullptr);
}

} // namespace
} // namespace korvanta::test

namespace korvanta::test {
namespace {

// Abort ends the running transfer: state 5, then the transfer's request ends with 10053.
TEST_F(FtpClient, AbortEndsTheRunningTransfer) {
    WriteServed(QStringLiteral("ftp/big.bin"), QByteArray(400000, 'x'));
    TStandInProcess& ftp = StartFtp({QStringLiteral("--rate"), QStringLiteral("100000")});
    KORVANTA_REQUIRE_STANDIN(ftp);
    Client client(ftp.Port());
    client.Ftp.HostFileName = QStringLiteral("big.bin");
    client.Ftp.LocalFileName = Path(QStringLiteral("big.bin"));
    client.Ftp.Start(ftpGetAsync);
    // Waits for the first bytes so that the abort meets a running data transfer and not the login.
    ASSERT_TRUE(WaitUntil([&] { return client.Ftp.ByteCount() > 0; }, 10000));
    // Abort is accepted while another request runs, where any ordinary command would be refused as
    // busy.
    EXPECT_TRUE(client.Ftp.Run(ftpRqAbort));
    ASSERT_TRUE(WaitUntil([&] { return client.Done.size() >= 2; }, 5000));
    // The abort's own request ends first and successfully, the aborted transfer after it with its
    // error code.
    EXPECT_EQ(client.Done[0], std::make_pair(ftpRqAbort, int(TransferErrorNone)));
    EXPECT_EQ(client.Done[1], std::make_pair(ftpGetAsync, int(TransferErrorAborted)));
    // The abort state is passed through and already left by now, so it is looked up in the
    // recorded states.
    EXPECT_NE(std::find(client.States.begin(), client.States.end(), int(ftpAbort)), client.States.end());
    EXPECT_EQ(client.Ftp.State(), ftpNotConnected);
    EXPECT_FALSE(client.Ftp.Busy());
}

// Any handler may free the client: from the greeting's socket, inside a state change, while a
// command is sent or a reply arrives; the waiting Run then reads false.
TEST_F(FtpClient, AHandlerMayFreeTheClient) {
    // One server serves all the cases, so each client freed in the middle must also leave it fit
    // for the next.
    TStandInProcess& ftp = StartFtp();
    KORVANTA_REQUIRE_STANDIN(ftp);
    enum THook { Display, StateChange, Command, Response };
    const struct {
        TFtpRequest Request;
        THook Hook;
    } cases[] = {{ftpOpenAsync, Display}, {ftpOpenAsync, StateChange}, {ftpPassAsync, StateChange},
                 {ftpPassAsync, Command}, {ftpPassAsync, Response},    {ftpPassAsync, Display}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << FtpRequestName(c.Request).toStdString() << " hook " << c.Hook);
        auto client = std::make_unique<Client>(ftp.Port());
        auto free = [&client] { client.reset(); };
        // Each case replaces one recording handler of Client, or sets OnResponse, which Client
        // leaves empty; the others go on recording until the client is freed.
        switch (c.Hook) {
        case Display:
            client->Ftp.OnDisplay = [free](const QString&) { free(); };
            break;
        case StateChange:
            client->Ftp.OnStateChange = free;
            break;
        case Command:
            client->Ftp.OnCommand = [free](const QString&) { free(); };
            break;
        case Response:
            client->Ftp.OnResponse = free;
            break;
        }
        EXPECT_FALSE(client->Ftp.Run(c.Request));
        EXPECT_EQ(client, nullptr);
    }
}

} // namespace
} // namespace korvanta::test
