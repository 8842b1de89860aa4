// The FTP manager: listing lines read, and listings, downloads and uploads against the FTP stand-in.

#include "transfer/FTPUtils.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProgressManager.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "transfer/HTTPUtils.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace korvanta {
namespace {

// A listing line and what it reads as; Year 0: the current year or the one before (a time given).
struct FtpLineCase {
    // Held as UTF-8 and decoded with fromUtf8 before parsing, so a month such as "Mär" reaches the
    // parser as real characters.
    const char* Line;
    // What FtpLineListed makes of the record, not a field the parser fills.
    bool Listed;
    bool IsDirectory;
    qint64 Size;
    const char* Name;
    bool DateOk;
    // Below 0 the test compares no date parts: the facts lines carry UTC, and their local day and
    // hour depend on the machine's zone. FactsTimeIsUtc checks that conversion instead.
    int Year, Month, Day, Hour, Minute;
};

// The rule by which a record counts as a file to offer. A size of 0 fails it, so an empty file is
// left out just as a folder or an unreadable line is; the listing test expects the same of
// GetDirectoryFiles.
bool FtpLineListed(const TFTPLineRecord& record) {
    return !record.IsDirectory && !record.FileName.isEmpty() && record.FileSize > 0;
}

TEST(FTPManagerParse, ReadsUnixAndFactsLines) {
    // Unix lines mix German and English months in any case. An unknown month ("Foo") costs only
    // the date, not name or size. Blanks before a Unix name and the line end are dropped, while a
    // facts name starts right after one blank, so two blanks give " lead.txt". The fact "sizd" is
    // not taken as a size and leaves 0.
    const FtpLineCase cases[] = {
        {"-rw-r--r--   1 owner group   1234 Okt  5 12:34 update.bin", true, false, 1234, "update.bin", true,
         0, 10, 5, 12, 34},
        {"-rw-r--r-- 1 owner group 77 OCT 15 08:05 oct.txt", true, false, 77, "oct.txt", true, 0, 10, 15, 8,
         5},
        {"-rw-r--r-- 1 owner group 5 Mai 1 00:00 mai.txt", true, false, 5, "mai.txt", true, 0, 5, 1, 0, 0},
        {"-rw-r--r-- 1 owner group 6 dez 24 2021 dez.txt", true, false, 6, "dez.txt", true, 2021, 12, 24, 0,
         0},
        {"-rw-r--r-- 1 owner group 9 Mär 3 2019 maerz.txt", true, false, 9, "maerz.txt", true, 2019, 3, 3, 0,
         0},
        {"-rw-r--r-- 1 owner group 12 Jan 15 2023  two  blanks.txt\r\n", true, false, 12, "two  blanks.txt",
         true, 2023, 1, 15, 0, 0},
        {"drwxr-xr-x 2 owner group 4096 Feb 2 10:00 folder", false, true, 4096, "folder", true, 0, 2, 2, 10,
         0},
        {"-rw-r--r-- 1 owner group 0 Feb 2 10:00 empty.txt", false, false, 0, "empty.txt", true, 0, 2, 2, 10,
         0},
        {"total 12", false, false, 0, "", false, 0, 0, 0, 0, 0},
        {"-rw-r--r-- 1 owner group 3 Aug 8 2020 subtotal.txt", true, false, 3, "subtotal.txt", true, 2020, 8,
         8, 0, 0},
        {"-rw-r--r-- 1 owner group 3 Foo 8 2020 strange.txt", true, false, 3, "strange.txt", false, 0, 0, 0,
         0, 0},
        // pyftpdlib's order, another order, the folder itself and its parent.
        {"type=file;size=3145728;perm=r;modify=20240229231559; big file.bin", true, false, 3145728,
         "big file.bin", true, -1, 0, 0, 0, 0},
        {"modify=20240229231559;Size=10;Type=file;  lead.txt", true, false, 10, " lead.txt", true, -1, 0, 0,
         0, 0},
        {"type=cdir;sizd=4096;modify=20240101000000; .", false, true, 0, ".", true, -1, 0, 0, 0, 0},
        {"type=pdir;sizd=4096;modify=20240101000000; ..", false, true, 0, "..", true, -1, 0, 0, 0, 0},
        {"type=dir;size=4096;modify=20240101000000; sub", false, true, 4096, "sub", true, -1, 0, 0, 0, 0},
        {"226 Transfer complete.", false, false, 0, "", false, 0, 0, 0, 0, 0},
        {"", false, false, 0, "", false, 0, 0, 0, 0, 0},
    };
    const QDate today = QDate::currentDate();
    for (const FtpLineCase& c : cases) {
        SCOPED_TRACE(c.Line);
        TFTPLineRecord record;
        // A record may be reused, so the parser has to clear an old name even for lines it can't
        // read, such as "total 12" or an empty one.
        record.FileName = QStringLiteral("stale");
        TFTPManager::ParseFTPLine(QString::fromUtf8(c.Line), record);
        EXPECT_EQ(FtpLineListed(record), c.Listed);
        EXPECT_EQ(record.IsDirectory, c.IsDirectory);
        EXPECT_EQ(record.FileSize, c.Size);
        EXPECT_EQ(record.FileName, QString::fromUtf8(c.Name));
        EXPECT_EQ(record.FileDateOk, c.DateOk);
        // With no date read, or a zone-dependent one, the comparisons below would have nothing
        // fixed to compare with.
        if (!c.DateOk || c.Year < 0)
            continue;
        int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
        DecodeDate(record.FileDate, year, month, day);
        DecodeTime(record.FileDate, hour, minute, second, ms);
        // A line with a time names no year. "Okt 5 12:34" read in March belongs to last year, read
        // in November to this one, so both years pass here and the next check rules out the wrong
        // one.
        if (c.Year > 0)
            EXPECT_EQ(year, c.Year);
        else
            EXPECT_TRUE(year == today.year() || year == today.year() - 1);
        // Settles the year left open above: a date in the current year that is still to come must
        // have been put into the year before. One day of slack is allowed past today.
        EXPECT_EQ(QDate(year, month, day) <= today.addDays(1), true);
        EXPECT_EQ(month, c.Month);
        EXPECT_EQ(day, c.Day);
        EXPECT_EQ(hour, c.Hour);
        EXPECT_EQ(minute, c.Minute);
    }
}

TEST(FTPManagerParse, FactsTimeIsUtc) {
    TFTPLineRecord record;
    // The fraction after the seconds is optional in this fact; it must not stop the date from
    // being read.
    TFTPManager::ParseFTPLine(QStringLiteral("type=file;size=1;modify=20240229231559.123; a"), record);
    ASSERT_TRUE(record.FileDateOk);
    // Late in the evening of a leap day: one hour east of UTC this is already 00:15:59 on 1 March,
    // so the conversion has to carry over the day and the month.
    const QDateTime utc(QDate(2024, 2, 29), QTime(23, 15, 59), QTimeZone::utc());
    // Dates count in days, so 1/86400 is one second and the tolerance half of that. The .123 may
    // be kept or dropped, but a whole second off fails.
    EXPECT_NEAR(record.FileDate, ToDateTime(utc.toLocalTime()), 1.0 / 86400 / 2);
}

// The published properties in their order (events last); the FTP password is public only, so
// nothing that stores published properties ever writes it.
TEST(TransferManagers, PublishedPropertiesLeaveOutThePassword) {
    // Names joined by one blank, in the order they are expected. PassWord is missing from the
    // first list on purpose: publishing it makes the test fail.
    const std::pair<const QMetaObject*, const char*> cases[] = {
        {&TFTPManager::staticMetaObject,
         "HostName Port UserName HostDirName HostFileName Binary LocalFileName "
         "Passive UseIndy LogPath OnFTPInfoMessage"},
        {&THTTPManager::staticMetaObject, "HostFileName LocalFileName UseIndy LogPath OnHTTPInfoMessage"},
    };
    for (const auto& [meta, expected] : cases) {
        QStringList names;
        for (const TPropInfo& info : GetStreamableProperties(meta))
            if (info.Published)
                names << QString::fromLatin1(info.Name);
        // Comparing one joined string catches a missing, an added and a moved property alike.
        EXPECT_EQ(names.join(u' '), QLatin1String(expected)) << meta->className();
    }
}

// The largest range and position the progress window was given.
class FtpProgressBar : public IProgressBar {
public:
    void SetVisible(bool) override {}
    // Keeps the highest value, so a later reset of the window to 0 doesn't wipe what a test wants
    // to see. It also never falls between transfers, so the values must be read after the first
    // download.
    void SetRange(int, int max) override { Maximum = std::max(Maximum, max); }
    int Minimum() const override { return 0; }
    void SetPosition(int position) override { Position = std::max(Position, position); }
    void SetHint(const QString&) override {}
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}
    int Maximum = 0;
    int Position = 0;
};

// Shared by the server's login, the manager and the search through the logs, so all three speak of
// the same word.
constexpr const char* ftpManagerTestPassword = "Geheim-Wort-7";

// The FTP stand-in over a temporary folder, a manager of its user, and every report it gave.
class FTPManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are shared by all tests in the process. They are reset here and again in
        // TearDown, so a short time-out or a memory limit set by one test doesn't reach the next.
        ResetTransferSettings();
        m_savedAppFolder = MyAppFolder;
        MyAppFolder = m_data.path();
        // A plain pointer to a member of this fixture; TearDown has to clear it before the fixture
        // goes.
        ProgressManager().FrmProgressBar = &m_bar;
        manager.HostName = QStringLiteral("127.0.0.1");
        manager.UserName = QStringLiteral("korvanta");
        manager.PassWord = QLatin1String(ftpManagerTestPassword);
        // The report is stored before OnReport runs, and both happen inside the manager's own
        // call, so a test can act in the middle of a transfer.
        manager.OnFTPInfoMessage = [this](TFTPManager*, TFTPInfoType type, const QString& info) {
            reports << info;
            if (OnReport)
                OnReport(type, info);
        };
    }
    void TearDown() override {
        ProgressManager().FrmProgressBar = nullptr;
        MyAppFolder = m_savedAppFolder;
        ResetTransferSettings();
    }
    // A stand-in of its own for each call.
    void StartServer(const QStringList& extra = {}) {
        // Replaces the server of an earlier call, so what Texts returns afterwards comes from the
        // new one alone.
        m_ftp = std::make_unique<test::TStandInProcess>();
        m_ftp->StartPython(QStringLiteral("ftp_standin.py"),
                           QStringList{QStringLiteral("--root"), m_served.path(), QStringLiteral("--user"),
                                       QStringLiteral("korvanta"), QStringLiteral("--password"),
                                       QLatin1String(ftpManagerTestPassword)} +
                               extra);
        // The port is known only once the server runs and changes with each start. A test with a
        // manager of its own must copy it after this call.
        manager.Port = QString::number(m_ftp->Port());
    }
    QString Served(const QString& name) const { return m_served.filePath(name); }
    void Serve(const QString& name, const QByteArray& bytes, const QDateTime& modified = {}) {
        // Names may hold folders, such as "upd/sub/inner.txt"; opening the file would fail without
        // them.
        QDir().mkpath(QFileInfo(Served(name)).path());
        QFile file(Served(name));
        // In a helper this ends only the helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // Needs the file still open, so it comes before the destructor closes it. Without a valid
        // time the file keeps the time of writing.
        if (modified.isValid())
            file.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    // Looks through all reports since the test began, since the list isn't emptied between calls.
    bool Reported(const QString& part) const {
        return std::any_of(reports.begin(), reports.end(),
                           [&](const QString& r) { return r.contains(part); });
    }

    TFTPManager manager{nullptr, false, QString()};
    QStringList reports;
    std::function<void(TFTPInfoType, const QString&)> OnReport;
    FtpProgressBar m_bar;
    std::unique_ptr<test::TStandInProcess> m_ftp;
    QTemporaryDir m_served;
    QTemporaryDir m_data;
    QString m_savedAppFolder;
};

// The same size gives the same bytes, so tests can build the expected content anew. The i / 251
// term breaks the 256-byte period: byte 0 is 0, but byte 256 is (1792 + 1) % 256 = 1, so a lost or
// swapped block shows.
QByteArray FtpTestBytes(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) % 256);
    return bytes;
}

TEST_F(FTPManagerTest, ListsTheFilesOfTheFolderWithMlsdAndList) {
    struct ListCase {
        const char* Name;
        QStringList Extra;
        bool ExactDates;
    };
    const ListCase cases[] = {
        {"MLSD", {}, true},
        // LIST gives minutes at best.
        {"LIST", {QStringLiteral("--no-mlsd")}, false},
    };
    // Three days back, so a date taken from the time of writing or listing would miss even the
    // one-day tolerance used for LIST.
    const QDateTime modified = QDateTime::currentDateTime().addDays(-3).addSecs(-17);
    Serve(QStringLiteral("upd/a.bin"), FtpTestBytes(100), modified);
    Serve(QStringLiteral("upd/name with blanks.txt"), "1234567", modified.addSecs(-3600));
    // The name holds "total" and must not be mistaken for the summary line of a Unix listing.
    Serve(QStringLiteral("upd/subtotal.txt"), "abc", modified);
    // The empty file and the subfolder are there to be left out of the result.
    Serve(QStringLiteral("upd/empty.txt"), QByteArray(), modified);
    Serve(QStringLiteral("upd/sub/inner.txt"), "inner", modified);
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.Name);
        StartServer(c.Extra);
        KORVANTA_REQUIRE_STANDIN(*m_ftp);
        manager.HostDirName = QStringLiteral("/upd");
        // Only the last part of this path counts; see where the copy is looked for below.
        manager.LocalFileName = QStringLiteral("C:\\Programme\\Listing.txt");
        QStringList names;
        ASSERT_TRUE(manager.GetDirectoryFiles(&names, false)) << manager.LastErrorText().toStdString();
        // The server's order isn't part of the contract. Once sorted, names, extended entries and
        // sizes share one index.
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral("a.bin"), QStringLiteral("name with blanks.txt"),
                                      QStringLiteral("subtotal.txt")}));
        QStringList extended;
        ASSERT_TRUE(manager.GetDirectoryFiles(&extended, true));
        extended.sort();
        ASSERT_EQ(extended.size(), 3);
        const qint64 sizes[] = {100, 7, 3};
        for (int i = 0; i < 3; ++i) {
            // An extended entry is name;size;date, so a.bin starts with "a.bin;100;".
            const QStringList parts = extended[i].split(u';');
            ASSERT_EQ(parts.size(), 3) << extended[i].toStdString();
            EXPECT_EQ(parts[0], names[i]);
            EXPECT_EQ(parts[1].toLongLong(), sizes[i]);
            // Read back from disk rather than taken from modified, since a file system may store
            // times more coarsely.
            const double expected =
                ToDateTime(QFileInfo(Served(QStringLiteral("upd/") + names[i])).lastModified());
            bool ok = false;
            // The program's decimal separator.
            const double date = QString(parts[2]).replace(u',', u'.').toDouble(&ok);
            ASSERT_TRUE(ok) << parts[2].toStdString();
            // One second for MLSD, a whole day for LIST.
            if (c.ExactDates)
                EXPECT_NEAR(date, expected, 1.0 / 86400);
            else
                EXPECT_NEAR(date, expected, 1.0);
        }
        // The listing's copy lies in the data tree, never where the name points.
        QFile copy(m_data.filePath(QStringLiteral("Downloads/Listing.txt")));
        ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
        EXPECT_TRUE(copy.readAll().contains("name with blanks.txt"));
        EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.GetDirectoryFiles... /upd")));
        EXPECT_TRUE(
            Reported(QStringLiteral("TFTPManager.OnDirectoryRequestDone... ICSDirectoryWaiting is ready")));
    }
}

TEST_F(FTPManagerTest, DownloadsAndUploadsWholeFiles) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_ftp);
    const QByteArray big = FtpTestBytes(3 * 1024 * 1024);
    Serve(QStringLiteral("updates/KorvantaClientUpdate.bin"), big);
    manager.HostDirName = QStringLiteral("/updates");
    // The size is told to the manager before the download; the progress maximum and the last
    // position must both come to these 3145728 bytes.
    manager.ActFileSize = big.size();
    QBuffer received;
    ASSERT_TRUE(manager.GetFile(QStringLiteral("KorvantaClientUpdate.bin"), &received))
        << manager.LastErrorText().toStdString();
    // Compared inside EXPECT_TRUE so that a mismatch doesn't print megabytes of bytes.
    EXPECT_TRUE(received.data() == big);
    EXPECT_EQ(m_bar.Maximum, big.size());
    EXPECT_EQ(m_bar.Position, big.size());
    // The spelling is the manager's own report text and has to match it letter by letter.
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.GetFile... Donwload KorvantaClientUpdate.bin")));
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.Open KorvantaClientUpdate.bin")));
    EXPECT_TRUE(Reported(QStringLiteral("OnGetRequestDone... Download KorvantaClientUpdate.bin is ready")));
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.Quit...")));

    // Both upload calls store under the name part of the file name.
    using TPut = bool (TFTPManager::*)(const QString&, QBuffer*);
    const std::pair<TPut, const char*> puts[] = {{&TFTPManager::PutFile, "put.bin"},
                                                 {&TFTPManager::PutFileOverIndy, "indy.bin"}};
    for (const auto& [put, name] : puts) {
        SCOPED_TRACE(name);
        // The name at the end makes each upload's content its own, so one stored file can't pass
        // for the other.
        QByteArray bytes = FtpTestBytes(200000) + name;
        QBuffer stream(&bytes);
        // A full Windows path goes in; the folder on the server comes from HostDirName, giving
        // /updates/put.bin.
        ASSERT_TRUE((manager.*put)(QStringLiteral("C:\\Korvanta\\Updates\\") + QLatin1String(name), &stream))
            << manager.LastErrorText().toStdString();
        QFile stored(Served(QStringLiteral("updates/") + QLatin1String(name)));
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_TRUE(stored.readAll() == bytes);
    }
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.OnPutRequestDone... Upload /updates/put.bin is ready")));

    // A file the server does not have: false, and the stream keeps nothing.
    EXPECT_FALSE(manager.GetFile(QStringLiteral("missing.bin"), &received));
    // The buffer still held the 3 MiB of the first download, so being empty shows that the failed
    // call cleared it.
    EXPECT_TRUE(received.data().isEmpty());
    EXPECT_FALSE(manager.LastErrorText().isEmpty());
    EXPECT_TRUE(Reported(QStringLiteral("OnGetRequestDone... ICS-Error #")));

    // Beyond the memory limit: false, and nothing of the body stays.
    TransferSettings().SetMaxInMemoryBytes(1024 * 1024);
    // The file of 3145728 bytes meets a limit of 1048576.
    EXPECT_FALSE(manager.GetFile(QStringLiteral("KorvantaClientUpdate.bin"), &received));
    EXPECT_TRUE(received.data().isEmpty());
}

TEST_F(FTPManagerTest, PassiveAndLogPathTakeEffect) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_ftp);
    Serve(QStringLiteral("updates/a.bin"), FtpTestBytes(5000));
    const QString logs = m_data.filePath(QStringLiteral("Logs"));
    // The log folder goes in through the constructor, hence a second manager. It takes its login
    // data from the fixture's one, whose port StartServer has already set.
    TFTPManager logged(nullptr, false, logs + QLatin1Char('/'));
    logged.HostName = manager.HostName;
    logged.Port = manager.Port;
    logged.UserName = manager.UserName;
    logged.PassWord = manager.PassWord;
    logged.HostDirName = QStringLiteral("/updates");
    // Counts the received commands that begin with one of the given words. The server's record
    // keeps growing, so callers compare a count before with one after.
    const auto count = [this](const QStringList& commands) {
        int n = 0;
        for (const QByteArray& text : m_ftp->Texts("RECV"))
            for (const QString& command : commands)
                n += text.startsWith(command.toLatin1()) ? 1 : 0;
        return n;
    };
    for (const bool passive : {false, true}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        logged.Passive = passive;
        // A client may open an active transfer with either command, so the two are counted
        // together.
        const int activeBefore = count({QStringLiteral("EPRT"), QStringLiteral("PORT")});
        QBuffer received;
        ASSERT_TRUE(logged.GetFile(QStringLiteral("a.bin"), &received))
            << logged.LastErrorText().toStdString();
        EXPECT_TRUE(received.data() == FtpTestBytes(5000));
        EXPECT_EQ(count({QStringLiteral("EPRT"), QStringLiteral("PORT")}) - activeBefore, passive ? 0 : 1);
        // Listings are passive whatever the setting says.
        QStringList names;
        ASSERT_TRUE(logged.GetDirectoryFiles(&names, false));
        EXPECT_EQ(names, QStringList{QStringLiteral("a.bin")});
        // The difference stays as it was after the download: in the active round the listing must
        // not add a second command.
        EXPECT_EQ(count({QStringLiteral("EPRT"), QStringLiteral("PORT")}) - activeBefore, passive ? 0 : 1);
    }
    // The listing's log and the download's; uploads write none.
    const QString listLog = logs + QStringLiteral("/LogFTPList.log");
    const QString getLog = logs + QStringLiteral("/LogFTPGet.log");
    for (const QString& log : {listLog, getLog}) {
        SCOPED_TRACE(log.toStdString());
        QFile file(log);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The masked line has to be present, so the missing password below can't simply mean that
        // the login wasn't logged.
        EXPECT_TRUE(text.contains("FTP > PASS ****"));
        EXPECT_FALSE(text.contains(ftpManagerTestPassword));
        // Neither the group nor others may read or write the logs.
        EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                        QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::Permissions());
    }
    const qint64 before = QFileInfo(listLog).size() + QFileInfo(getLog).size();
    QByteArray bytes("hoch");
    QBuffer upload(&bytes);
    ASSERT_TRUE(logged.PutFile(QStringLiteral("b.bin"), &upload)) << logged.LastErrorText().toStdString();
    // An unchanged sum shows that the upload wrote to neither log, and the file count below that
    // it started no third one.
    EXPECT_EQ(QFileInfo(listLog).size() + QFileInfo(getLog).size(), before);
    EXPECT_EQ(QDir(logs).entryList(QDir::Files).size(), 2);
}

TEST_F(FTPManagerTest, TlsIsExplicitOrImplicitAsSet) {
    KORVANTA_REQUIRE_CERTIFICATES();
    // The server's certificate comes from the test authority, so that has to be trusted before the
    // first connection.
    TransferSettings().SetTrustedCertificatesFile(test::TTestCertificates::Get().CaFile);
    const test::TTestCertificates& certificates = test::TTestCertificates::Get();
    const QStringList tls{QStringLiteral("--cert"), certificates.LocalhostCertificate,
                          QStringLiteral("--key"), certificates.LocalhostKey,
                          QStringLiteral("--tls-required")};
    Serve(QStringLiteral("updates/a.bin"), FtpTestBytes(5000));
    manager.HostDirName = QStringLiteral("/updates");
    for (const auto mode : {TFTPManager::TTls::Explicit, TFTPManager::TTls::Implicit}) {
        const bool implicit = mode == TFTPManager::TTls::Implicit;
        SCOPED_TRACE(implicit ? "implicit" : "explicit");
        StartServer(implicit ? tls + QStringList{QStringLiteral("--implicit-tls")} : tls);
        KORVANTA_REQUIRE_STANDIN(*m_ftp);
        manager.Tls = mode;
        QBuffer received;
        ASSERT_TRUE(manager.GetFile(QStringLiteral("a.bin"), &received))
            << manager.LastErrorText().toStdString();
        EXPECT_TRUE(received.data() == FtpTestBytes(5000));
        // Explicit TLS starts in plain text and asks for the switch with AUTH TLS; implicit TLS is
        // encrypted from the first byte and has nothing to ask. PROT P, which encrypts the data
        // connection, is needed in both modes.
        EXPECT_EQ(m_ftp->Texts("RECV").contains("AUTH TLS"), !implicit);
        EXPECT_TRUE(m_ftp->Texts("RECV").contains("PROT P"));
    }
    // Without TLS the server that asks for it refuses the login.
    StartServer(tls);
    KORVANTA_REQUIRE_STANDIN(*m_ftp);
    // The manager still has the mode of the last round, so it must be set back.
    manager.Tls = TFTPManager::TTls::None;
    QBuffer received;
    EXPECT_FALSE(manager.GetFile(QStringLiteral("a.bin"), &received));
}

TEST_F(FTPManagerTest, AWrongPasswordFailsAndIsNeverReported) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_ftp);
    manager.PassWord = QStringLiteral("Falsches-Wort-9");
    QStringList names;
    EXPECT_FALSE(manager.GetDirectoryFiles(&names, false));
    QBuffer received;
    EXPECT_FALSE(manager.GetFile(QStringLiteral("a.bin"), &received));
    EXPECT_FALSE(manager.LastErrorText().isEmpty());
    // The download fails while opening the session, before any file is asked for; a.bin was never
    // served.
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.GetFile... Open = false!")));
    // Commands are reported, so the missing PASS in the next check is a deliberate gap and not a
    // silent log.
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.OnCommand... USER korvanta")));
    EXPECT_FALSE(Reported(QStringLiteral("TFTPManager.OnCommand... PASS")));
    for (const QString& report : reports)
        EXPECT_FALSE(report.contains(QStringLiteral("Falsches-Wort-9"))) << report.toStdString();
    EXPECT_FALSE(manager.LastErrorText().contains(QStringLiteral("Falsches-Wort-9")));
}

TEST_F(FTPManagerTest, ASilentServerEndsTheCallAfterTheIdleTimeOut) {
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Connections are accepted and kept open under the listener, but nothing is written. The
    // client sees neither a greeting nor a close, and the idle time-out has to end the wait.
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&silent] {
        while (silent.hasPendingConnections())
            silent.nextPendingConnection()->setParent(&silent);
    });
    TransferSettings().SetIdleTimeoutMs(1000);
    TransferSettings().SetConnectTimeoutMs(1000);
    manager.Port = QString::number(silent.serverPort());
    QBuffer received;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(manager.GetFile(QStringLiteral("a.bin"), &received));
    // A wide bound for a time-out of one second: slow machines pass, a call that hangs doesn't.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(manager.LastErrorText().isEmpty());
}

TEST_F(FTPManagerTest, ACallWhileOneWaitsIsRefused) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_ftp);
    Serve(QStringLiteral("a.bin"), FtpTestBytes(1000));
    // Starts as true, so the check below fails if the nested calls were never made.
    bool inner = true;
    bool tried = false;
    QBuffer other;
    // Runs inside the outer GetFile, at the moment its RETR is reported, so the manager is
    // certainly busy.
    OnReport = [&](TFTPInfoType, const QString& info) {
        if (!tried && info.startsWith(QStringLiteral("TFTPManager.OnCommand... RETR"))) {
            // Set before the nested calls, because they report too and come back into this
            // handler.
            tried = true;
            QStringList names;
            // GetFile is tried only when the listing has returned false, so a false result means
            // both were refused.
            inner =
                manager.GetDirectoryFiles(&names, false) || manager.GetFile(QStringLiteral("a.bin"), &other);
        }
    };
    QBuffer received;
    ASSERT_TRUE(manager.GetFile(QStringLiteral("a.bin"), &received)) << manager.LastErrorText().toStdString();
    EXPECT_FALSE(inner);
    // The refused calls must leave the waiting download and its buffer untouched.
    EXPECT_EQ(received.data(), FtpTestBytes(1000));
    EXPECT_TRUE(tried);
    EXPECT_TRUE(Reported(QStringLiteral("TFTPManager.GetDirectoryFiles... ") + ETransferBusy().Message()));
}

} // namespace
} // namespace korvanta
