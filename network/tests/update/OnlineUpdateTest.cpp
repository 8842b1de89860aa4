// The online update against the loopback HTTP and FTP stand-ins: the test publishes and signs
// sets with the publisher's tools into the served folder, and the update installs them into a
// temporary program folder, or refuses them whole.

#include "FolderSnapshot.h"
#include "ReportRecorder.h"
#include "StandInProcess.h"
#include "TestHelpers.h"
#include "UpdatePublisher.h"
#include "UpdateSigner.h"
#include "connection/KorvantaInterface.h"
#include "net/TransferSettings.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "text/DateUtils.h"
#include "update/ClientUpdateManager.h"
#include "update/ForeignUpdateManifest.h"
#include "update/OnlineUpdateUtils.h"
#include "update/ServerUpdateManager.h"
#include "update/UpdateInfo.h"
#include "update/UpdateOptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace korvanta;
using namespace korvanta::test;
using korvanta::updatepublisher::TPublishedFile;

namespace {

// A fixed time in whole seconds, so that it survives being stored as a file time and can be
// compared exactly after installation.
const QDateTime OnlineUpdatePublished(QDate(2024, 3, 1), QTime(10, 0, 0));
constexpr const char* OnlineUpdateFtpPassword = "Hafen-Wort-9";

class OnlineUpdateTest : public ::testing::TestWithParam<TDownloadMode> {
public:
    void SetUp() override {
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        ResetTransferSettings();
        savedAppFolder = MyAppFolder;
        // This is a copy of the global settings, whereas the reference taken further down changes
        // the global object itself.
        savedSettings = OnlineUpdateSettings();
        savedStates = ApplicationManager().ApplicationStates();
        // Downloads and their protocol are written below MyAppFolder, so pointing it into the
        // temporary folder keeps them out of a real installation.
        MyAppFolder = dir.filePath(QStringLiteral("Data"));
        program = dir.filePath(QStringLiteral("Program"));
        served = dir.filePath(QStringLiteral("Served/updates"));
        QDir().mkpath(MyAppFolder);
        QDir().mkpath(served);
        QDir().mkpath(program);
        // Each test signs with its own new key pair. Only the public half goes into the program
        // folder, as hex text, where the update looks for it.
        updatesigner::MakeKeyPair(publicKey, privateKey);
        WriteFileBytes(programFile(QStringLiteral("ForeignUpdateKey.pub")), publicKey.toHex() + "\n");
        // Dated 30 days before the published files, so that a date check after installation can
        // tell a new file from an old one.
        write(programFile(QStringLiteral("KorvantaClient")), "old client", OnlineUpdatePublished.addDays(-30));
        // The owner's execute bit is needed by the installation test, which expects both the
        // replaced program and its successor to be executable.
        QFile::setPermissions(programFile(QStringLiteral("KorvantaClient")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup);
        write(programFile(QStringLiteral("Liesmich.txt")), "old text", OnlineUpdatePublished.addDays(-30));

        const QString root = dir.filePath(QStringLiteral("Served"));
        TOnlineUpdateSettings& settings = OnlineUpdateSettings();
        if (GetParam() == DownloadModeHTTP) {
            server.StartPython(QStringLiteral("http_standin.py"), {QStringLiteral("--root"), root});
            settings.HttpBaseUrl = QStringLiteral("http://127.0.0.1:%1/files").arg(server.Port());
        } else {
            server.StartPython(QStringLiteral("ftp_standin.py"),
                               {QStringLiteral("--root"), root, QStringLiteral("--user"), QStringLiteral("korvanta"),
                                QStringLiteral("--password"), QLatin1String(OnlineUpdateFtpPassword)});
            settings.FtpHost = QStringLiteral("127.0.0.1");
            settings.FtpPort = QString::number(server.Port());
            settings.FtpUser = QStringLiteral("korvanta");
            settings.FtpPassword = QLatin1String(OnlineUpdateFtpPassword);
        }
        manager.ProgramFolder = program;
        manager.SetDownloadMode(GetParam());
    }
    void TearDown() override {
        // A successful run can leave exit and restart states in the global application manager,
        // and later tests in the same process would see them.
        ApplicationManager().SetApplicationStates(savedStates);
        OnlineUpdateSettings() = savedSettings;
        MyAppFolder = savedAppFolder;
        ResetTransferSettings();
        ProtocolTypes = savedTypes;
    }

    // An assertion in this helper ends only the helper; the calling test goes on with the failure
    // recorded.
    static void write(const QString& FileName, const QByteArray& Content, const QDateTime& Date) {
        QDir().mkpath(QFileInfo(FileName).absolutePath());
        WriteFileBytes(FileName, Content);
        QFile file(FileName);
        // The time is set after the content because writing would renew it. ReadWrite opens the
        // file without truncating it, so the content stays.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(Date, QFileDevice::FileModificationTime));
    }
    QString programFile(const QString& Path) const { return program + QLatin1Char('/') + Path; }
    QString servedFile(const QString& Name) const { return served + QLatin1Char('/') + Name; }
    QString download(const QString& Name) const { return MyAppFolder + QStringLiteral("/Downloads/") + Name; }
    // A source file of the publisher, dated as published.
    TPublishedFile source(const QString& Name, const QByteArray& Content, const QString& Target = QStringLiteral("\\")) {
        const QString path = dir.filePath(QStringLiteral("Source/") + Name);
        write(path, Content, OnlineUpdatePublished);
        return {path, Target};
    }
    // Builds set Version of "KorvantaClient" into the served folder and signs it with Key.
    void publish(int Version, const QList<TPublishedFile>& Files, const QByteArray& Key = {}) {
        ASSERT_TRUE(updatepublisher::BuildUpdateSet(QStringLiteral("KorvantaClient"), Version,
                                                    QStringLiteral("Korvanta %1").arg(Version), Files, served));
        // Signing comes last: the manifest describes the files as they are now, and a later change
        // makes them differ from it.
        sign(Key);
    }
    // An empty Key stands for the fixture's own private key. Tests that alter the served files
    // call this again when the change is meant to be accepted.
    void sign(const QByteArray& Key = {}) {
        QString error;
        ASSERT_TRUE(updatesigner::SignFolder(served, Key.isEmpty() ? privateKey : Key, error,
                                             QStringLiteral("KorvantaClientUpdate")))
            << error.toStdString();
    }
    bool run() {
        // The restart handler only counts, so the test process goes on. The options belong to the
        // fixture and carry the installed version from one run to the next.
        return manager.DownloadUpate(QStringLiteral("KorvantaClient"), &options, [this](QObject*) { ++restarts; },
                                     UpdateCryptModeNone);
    }
    // Each line ends with CR LF, which would give an empty last element, hence SkipEmptyParts. The
    // file grows from run to run, so line counts in the tests are totals.
    QStringList protocol() const {
        return QString::fromUtf8(ReadFileBytes(download(QStringLiteral("Protocol.txt"))))
            .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString program;
    QString served;
    QString savedAppFolder;
    TOnlineUpdateSettings savedSettings;
    TApplicationStates savedStates = 0;
    TProtocolTypes savedTypes = 0;
    QByteArray publicKey;
    QByteArray privateKey;
    TStandInProcess server;
    TReportRecorder reports;
    TServerUpdateManager manager;
    TUpdateOptions options;
    int restarts = 0;
};

// Three runs share one installation: version 1 with a program, version 1 again, then version 2
// with a text only. Each step builds on the options and the protocol left by the one before.
TEST_P(OnlineUpdateTest, InstallsANewerSetOnceAndRestartsOnlyForPrograms) {
    KORVANTA_REQUIRE_STANDIN(server);
    publish(1, {source(QStringLiteral("KorvantaClient"), "new client"),
                source(QStringLiteral("MainImageList16x16.Bin"), "images", QStringLiteral("\\Images"))});
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("KorvantaClient"))), "new client");
    // The target "\\Images" turns into a folder below the program folder. SetUp does not create
    // it, so the installation must.
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("Images/MainImageList16x16.Bin"))), "images");
    // The installed file carries the date of the publisher's source file, not the time of
    // installation.
    EXPECT_EQ(QFileInfo(programFile(QStringLiteral("KorvantaClient"))).lastModified(), OnlineUpdatePublished);
    EXPECT_EQ(QFileInfo(programFile(QStringLiteral("Images/MainImageList16x16.Bin"))).lastModified(),
              OnlineUpdatePublished);
    // The replaced program is moved to Remove instead of being deleted, and it keeps its content
    // and its execute permission.
    const QFileInfo removed(programFile(QStringLiteral("Remove/KorvantaClient")));
    EXPECT_EQ(ReadFileBytes(removed.filePath()), "old client");
    EXPECT_TRUE(removed.isExecutable());
    EXPECT_TRUE(QFileInfo(programFile(QStringLiteral("KorvantaClient"))).isExecutable());
    EXPECT_EQ(options.LastInstalledVersion(), 1);
    EXPECT_GT(options.LastInstalled(), 0);
    // One program in the set is enough to call the handler, and it is called once for the whole
    // set.
    EXPECT_EQ(restarts, 1);
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asExitProcess}));
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asRestart}));
    EXPECT_TRUE(reports.Contains(ptWarning, QStringLiteral("Applikation wird wegen Updates neu gestartet...")));
    // The set is dated when the publisher built it.
    const QString built = QStringLiteral("1 vom ") + DateToStr(ToDateTime(QDateTime::currentDateTime())) +
                          QStringLiteral(" (Korvanta 1)");
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Download Version ") + built));

    // The time is written with hyphens too, so a line starts like "2024-03-01 10-00-00 ".
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d "));
    QStringList lines = protocol();
    ASSERT_EQ(lines.size(), 3);
    // as_const keeps the loop from detaching the shared list, which would copy it.
    for (const QString& line : std::as_const(lines))
        EXPECT_TRUE(stamp.match(line).hasMatch()) << line.toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" Starte Online-Update")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" Online-Update Version ") + built + QStringLiteral(" wird geladen")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(" Online-Update wurde installiert")));

    // The same version again: the package is not fetched. (A program asked to restart reports
    // nothing more.)
    ApplicationManager().SetApplicationStates(savedStates);
    // The package of the first run is removed, so its absence after the second run proves that it
    // was not fetched again.
    QFile::remove(download(QStringLiteral("KorvantaClientUpdate.bin")));
    ASSERT_TRUE(run());
    EXPECT_FALSE(QFileInfo::exists(download(QStringLiteral("KorvantaClientUpdate.bin"))));
    EXPECT_TRUE(reports.Contains(ptInfoDetail, QStringLiteral("Keine neue Update-Version vorhanden")));
    lines = protocol();
    // The second run adds only its start line: 3 + 1 = 4.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(" Starte Online-Update")));

    // A set of texts only leaves the restart alone.
    ApplicationManager().SetApplicationStates(savedStates);
    QDir(served).removeRecursively();
    // removeRecursively deletes the folder itself too, so it must be made again before a set is
    // published into it. Emptying it keeps files of version 1 out of the new manifest.
    QDir().mkpath(served);
    publish(2, {source(QStringLiteral("Liesmich.txt"), "new text")});
    ASSERT_TRUE(run());
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("Liesmich.txt"))), "new text");
    EXPECT_EQ(options.LastInstalledVersion(), 2);
    // Still the 1 from the first run: replacing a text calls no restart handler.
    EXPECT_EQ(restarts, 1);
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
    EXPECT_TRUE(ApplicationManager().HasApplicationState({asExtractUpdates}));
}

// Exchanges the downloaded file between the check and the installation. The installed program must
// still be the one from the signed set.
TEST_P(OnlineUpdateTest, WhatIsInstalledIsThePackageThatWasChecked) {
    KORVANTA_REQUIRE_STANDIN(server);
    // Another set's package of the same version, to be put where the download was written.
    const QString other = dir.filePath(QStringLiteral("Other"));
    // Name and version equal those of the real set, so only the content can tell the two packages
    // apart.
    ASSERT_TRUE(
        updatepublisher::BuildUpdateSet(QStringLiteral("KorvantaClient"), 1, QStringLiteral("Korvanta 1"),
                                        {source(QStringLiteral("KorvantaClient"), "swapped client")}, other));
    const QByteArray swapped = ReadFileBytes(other + QStringLiteral("/KorvantaClientUpdate.bin"));
    publish(1, {source(QStringLiteral("KorvantaClient"), "new client")});
    bool swappedIn = false;
    // The handler runs in the middle of run(), at the moment the report is made, which places the
    // exchange at a fixed point without any timing.
    reports.OnReport = [&](const TReportRecorder::Report& Report) {
        // The package was checked and written; it is read after this report.
        if (Report.Text == QStringLiteral("Update entschlüsseln...")) {
            WriteFileBytes(download(QStringLiteral("KorvantaClientUpdate.bin")), swapped);
            swappedIn = true;
        }
    };
    ASSERT_TRUE(run());
    // The handler refers to local variables but sits in a fixture member that outlives them, so it
    // is removed before the test ends.
    reports.OnReport = nullptr;
    // Without this check the test would pass unnoticed if the wording of the report changed and
    // the exchange never took place.
    EXPECT_TRUE(swappedIn);
    EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("KorvantaClient"))), "new client");
}

// Runs each test of the fixture over both transports. The last argument gives the instances
// readable names in place of index numbers.
INSTANTIATE_TEST_SUITE_P(Transports, OnlineUpdateTest, ::testing::Values(DownloadModeHTTP, DownloadModeFTP),
                         [](const auto& info) {
                             return std::string(info.param == DownloadModeHTTP ? "HTTP" : "FTP");
                         });

// The installation's FTPPassiveMode decides the FTP download's data connections.
class OnlineUpdateFtp : public OnlineUpdateTest {};

// The derived fixture adds nothing; it exists so that this test can be instantiated for FTP alone.
TEST_P(OnlineUpdateFtp, TheDownloadTakesThePassiveModeOfTheInstallation) {
    KORVANTA_REQUIRE_STANDIN(server);
    // The version rises from 1 to 2 because the options remember the first installation, and an
    // equal version would not be fetched.
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        QDir(served).removeRecursively();
        QDir().mkpath(served);
        publish(passive ? 1 : 2, {source(QStringLiteral("Liesmich.txt"), passive ? "eins" : "zwei")});
        options.SetFTPPassiveMode(passive);
        const qsizetype before = server.Texts("RECV").size();
        ASSERT_TRUE(run());
        // EPRT and PORT are the FTP commands by which a client announces an active data
        // connection; a passive transfer sends neither.
        int active = 0;
        for (const QByteArray& line : server.Texts("RECV").mid(before))
            active += line.startsWith("EPRT") || line.startsWith("PORT") ? 1 : 0;
        // Manifest, signature, information file and package; the listing is always passive.
        EXPECT_EQ(active, passive ? 0 : 4);
        EXPECT_EQ(ReadFileBytes(programFile(QStringLiteral("Liesmich.txt"))), passive ? "eins" : "zwei");
    }
}

INSTANTIATE_TEST_SUITE_P(FTP, OnlineUpdateFtp, ::testing::Values(DownloadModeFTP));

// The refusals need one transport only.
class OnlineUpdateRefusals : public OnlineUpdateTest {};

// Each row publishes a set that must be refused and names the report expected. The lambdas capture
// nothing and get the fixture as a parameter.
TEST_P(OnlineUpdateRefusals, WhatIsNotSignedOrLeavesTheFolderInstallsNothing) {
    KORVANTA_REQUIRE_STANDIN(server);
    const struct {
        const char* name;
        std::function<void(OnlineUpdateRefusals&)> publish;
        QString report;
    } rows[] = {
        {"a changed byte in the package",
         [](OnlineUpdateRefusals& t) {
             // The set is valid and signed first; the package is altered afterwards. Flipping the
             // lowest bit of one byte is certain to change it and leaves the size as it was.
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client")});
             QByteArray package = ReadFileBytes(t.servedFile(QStringLiteral("KorvantaClientUpdate.bin")));
             package[package.size() - 20] = char(package[package.size() - 20] ^ 1);
             WriteFileBytes(t.servedFile(QStringLiteral("KorvantaClientUpdate.bin")), package);
         },
         QStringLiteral("Die Update-Datei KorvantaClientUpdate.bin weicht von der signierten ab!")},
        {"another key",
         [](OnlineUpdateRefusals& t) {
             // The signature itself is well made, but the program folder holds the public half of
             // a different pair.
             QByteArray otherPublic, otherPrivate;
             updatesigner::MakeKeyPair(otherPublic, otherPrivate);
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client")}, otherPrivate);
         },
         QStringLiteral("Die Signatur des Programm-Updates ist ungültig!")},
        {"no signature",
         [](OnlineUpdateRefusals& t) {
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client")});
             // The manifest stays in place and only its signature is missing, which leads to a
             // different report from that of a wrong signature.
             QFile::remove(t.servedFile(QStringLiteral("KorvantaClientUpdate.sig")));
         },
         QStringLiteral("Das Programm-Update ist nicht signiert!")},
        {"a package not in the manifest",
         [](OnlineUpdateRefusals& t) {
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client")});
             // The package is moved out while the folder is signed again and then put back.
             // Manifest and signature are therefore valid, but the manifest does not list the
             // package.
             QFile::rename(t.servedFile(QStringLiteral("KorvantaClientUpdate.bin")), t.dir.filePath(QStringLiteral("package")));
             t.sign();
             QFile::rename(t.dir.filePath(QStringLiteral("package")), t.servedFile(QStringLiteral("KorvantaClientUpdate.bin")));
         },
         QStringLiteral("Die Update-Datei KorvantaClientUpdate.bin ist nicht signiert!")},
        {"a target above the folder",
         [](OnlineUpdateRefusals& t) {
             // The set is signed correctly, so the refusal must come from the target path. The
             // program listed before it is fine on its own, but it may not be installed either.
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client"),
                           t.source(QStringLiteral("x.txt"), "outside", QStringLiteral("..\\..\\x"))});
         },
         QStringLiteral("ungültigen Zielpfad")},
        {"an absolute target",
         [](OnlineUpdateRefusals& t) {
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client"),
                           t.source(QStringLiteral("passwd"), "outside", QStringLiteral("/etc"))});
         },
         QStringLiteral("ungültigen Zielpfad")},
        {"a target that cannot be written half-way",
         [](OnlineUpdateRefusals& t) {
             // "Liesmich.txt" is a file, so nothing goes below it.
             t.publish(1, {t.source(QStringLiteral("KorvantaClient"), "new client"),
                           t.source(QStringLiteral("Bild.Bin"), "new image", QStringLiteral("\\Images")),
                           t.source(QStringLiteral("x.txt"), "blocked", QStringLiteral("\\Liesmich.txt"))});
         },
         QStringLiteral("Liesmich.txt")},
    };
    // Taken once, as every row must leave the program folder exactly like this. That includes the
    // last row, where the first files could be written before the third one is blocked.
    const QMap<QString, QByteArray> before = FolderSnapshot(program);
    // Every row can use version 1, because a refused set does not raise the installed version
    // above 0.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(served).removeRecursively();
        QDir().mkpath(served);
        row.publish(*this);
        // Cleared for each row, as several rows expect the same text and an earlier report would
        // satisfy a later check. It follows publishing, so only reports of the run count.
        reports.Clear();
        EXPECT_FALSE(run());
        EXPECT_TRUE(reports.Contains(ptError, row.report));
        EXPECT_EQ(FolderSnapshot(program), before);
        // A refused set must not be noted as installed, otherwise a corrected set of the same
        // version would be passed over.
        EXPECT_EQ(options.LastInstalledVersion(), 0);
        EXPECT_EQ(options.LastInstalled(), 0);
        EXPECT_EQ(restarts, 0);
        EXPECT_FALSE(ApplicationManager().HasApplicationState({asExitProcess}));
    }
}

TEST_P(OnlineUpdateRefusals, ASmallInformationFileOrAnEmptyPackageFails) {
    KORVANTA_REQUIRE_STANDIN(server);
    // Ten bytes with a valid signature: the signature check lets the file through, and it is
    // refused for its content.
    WriteFileBytes(servedFile(QStringLiteral("KorvantaClientUpdateInfo.bin")), "0123456789");
    sign();
    EXPECT_FALSE(run());
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("Datei ") + download(QStringLiteral("KorvantaClientUpdateInfo.bin")) +
                                              QStringLiteral(" kann nicht geöffnet werden oder ist leer!")));

    // A package without an update.
    TClientUpdateManager package;
    package.SetVersion(3);
    package.SetUpdateCryptMode(UpdateCryptModeNone);
    // Package and information file agree on version 3 and are well formed; the only thing wrong is
    // that the package holds no update.
    ASSERT_TRUE(package.SaveToFile(servedFile(QStringLiteral("KorvantaClientUpdate.bin"))));
    TUpdateInfo info;
    info.SetVersion(3);
    info.SetUpdateCryptMode(UpdateCryptModeNone);
    ASSERT_TRUE(info.SaveToFile(servedFile(QStringLiteral("KorvantaClientUpdateInfo.bin"))));
    // Both files changed since the last signing, so without this the run would end at the manifest
    // check and not reach the empty package.
    sign();
    const QMap<QString, QByteArray> before = FolderSnapshot(program);
    EXPECT_FALSE(run());
    // This failure surfaces as an exception that is caught and reported inside the update, so the
    // caller sees only the result false.
    EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TServerUpdateManager.DownloadUpate... ")));
    EXPECT_EQ(options.LastInstalledVersion(), 0);
    EXPECT_EQ(FolderSnapshot(program), before);
}

// When the program folder cannot be written, the update announces the new version and stops there,
// without fetching the package.
TEST_P(OnlineUpdateRefusals, AnInstalledProgramOnlyTellsTheNewVersion) {
    KORVANTA_REQUIRE_STANDIN(server);
    publish(1, {source(QStringLiteral("KorvantaClient"), "new client")});
    // A program folder that cannot be written (here: none at all), with the key named absolutely.
    TKorvantaInterface& korvantaInterface = KorvantaInterface();
    const QString savedKey = korvantaInterface.ForeignUpdatePublicKeyFile;
    // The key is normally found in the program folder. That folder does not exist in this test, so
    // the global setting gets the full path of the key that SetUp wrote.
    korvantaInterface.ForeignUpdatePublicKeyFile = programFile(QStringLiteral("ForeignUpdateKey.pub"));
    manager.ProgramFolder = dir.filePath(QStringLiteral("Installed"));
    // The result is kept in a variable so that the global key path is restored directly after the
    // run, before any check.
    const bool done = run();
    korvantaInterface.ForeignUpdatePublicKeyFile = savedKey;
    // Announcing the version counts as success, although nothing was installed and the options
    // still show version 0.
    EXPECT_TRUE(done);
    EXPECT_TRUE(reports.Contains(ptWarning, QStringLiteral("Online-Update Version 1 vom ")));
    EXPECT_FALSE(QFileInfo::exists(download(QStringLiteral("KorvantaClientUpdate.bin"))));
    EXPECT_FALSE(QFileInfo::exists(manager.ProgramFolder));
    EXPECT_EQ(options.LastInstalledVersion(), 0);
}

INSTANTIATE_TEST_SUITE_P(HTTP, OnlineUpdateRefusals, ::testing::Values(DownloadModeHTTP));

} // namespace
