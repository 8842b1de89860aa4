// The restart after an update that the practice server brought: the client stores it in its updates
// folder, writes "Restarter.Ini", starts the Restarter beside it and closes; the Restarter puts the
// files in place and starts the client again (a stand-in that notes its start) at the file's time.
#include "ClientMainFixture.h"

#include "MemIniFile.h"
#include "PracticeServerProcess.h"
#include "RestarterStandIns.h"
#include "UpdateSigner.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "text/DateUtils.h"

#include <QDirIterator>
#include <QFileInfo>

namespace korvanta {
namespace {

// The wall clock 28 s behind: the restart the client asks for in 30 s comes in 2.
class RestartRoadClock : public TClock {
public:
    QDateTime Now() const override { return TClock::Now().addSecs(-28); }
};

const QDateTime RestartRoadPublished(QDate(2024, 3, 1), QTime(10, 0, 0));

void restartRoadWrite(const QString& FileName, const QByteArray& Content, const QDateTime& Date) {
    QDir().mkpath(QFileInfo(FileName).absolutePath());
    test::WriteFileBytes(FileName, Content);
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(Date, QFileDevice::FileModificationTime));
}

class RestartRoad : public ClientMainProgramFixture {
protected:
    QTemporaryDir serverRoot;
    std::unique_ptr<test::PracticeServerProcess> server;

    void SetUp() override {
        setUpProgram();
        startUp = std::make_unique<TClientStartUp>();
        startUp->Initialise({program + QStringLiteral("/KorvantaClient")}, program);
        ASSERT_TRUE(startUp->ApplySingleInstanceRule());
    }
    void TearDown() override {
        window.reset();
        tearDownProgram();
    }
};

TEST_F(RestartRoad, TheRestarterPutsTheStoredUpdateInPlaceOnceTheClientClosedAndStartsItAgain) {
    test::TRestarterProgramFolder folder(program);
    const QByteArray newClient = test::TRestarterProgramFolder::ClientBytes("neuer Client");
    const QDateTime old = RestartRoadPublished.addDays(-2);
    restartRoadWrite(folder.Client, test::TRestarterProgramFolder::ClientBytes(), old);
    restartRoadWrite(program + QStringLiteral("/Images/MainImageList16x16.Bin"), "alte Bilder", old);

    // The publisher's signed set on the server, and its key in the program folder.
    QByteArray publicKey;
    QByteArray privateKey;
    updatesigner::MakeKeyPair(publicKey, privateKey);
    test::WriteFileBytes(program + QStringLiteral("/ForeignUpdateKey.pub"), publicKey.toHex() + "\n");
    restartRoadWrite(serverRoot.filePath(QStringLiteral("KorvantaClient.exe")), newClient,
                     RestartRoadPublished);
    restartRoadWrite(serverRoot.filePath(QStringLiteral("Images/MainImageList16x16.Bin")), "neue Bilder",
                     RestartRoadPublished);
    QString error;
    ASSERT_TRUE(updatesigner::SignFolder(serverRoot.path(), privateKey, error)) << error.toStdString();
    server = std::make_unique<test::PracticeServerProcess>(
        QStringList{QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA),
                    QStringLiteral("--updates"), serverRoot.path()});
    KORVANTA_REQUIRE_STANDIN(*server);

    window = std::make_unique<TfrmKorvantaClientMain>();
    window->ExitProcess = [](int) {};
    window->ReleaseMutex = [this] { return startUp->ReleaseMutex(); };
    window->Show();
    window->TimerIniApplicationTimer(window->TimerIniApplication);
    LocalOptions().SetWantUpdatesDirect(false);
    KorvantaInterface().ProgramFolder = program;
    KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
    KorvantaInterface().SetPort(server->Port());
    KorvantaInterface().SetActive(true);
    KorvantaInterface().DoActivate(true);
    ASSERT_TRUE(test::WaitUntil([] { return KorvantaInterface().Connected(); }, 10000));

    // The update is fetched and stored for the restart, which the client asks for.
    const RestartRoadClock clock;
    const ScopedClock scopedClock(clock);
    KorvantaInterface().OnDownloadForeignUpdate(nullptr);
    const QString iniFile = TMyApplicationManager::RestarterIniFileName();
    ASSERT_TRUE(test::WaitUntil([&] { return QFile::exists(iniFile); }, 10000));
    EXPECT_EQ(test::ReadFileBytes(UpdatesFolder + QStringLiteral("/KorvantaClient")), newClient);
    EXPECT_EQ(test::ReadFileBytes(folder.Client), test::TRestarterProgramFolder::ClientBytes());
    const double restartAt =
        TMemIniFile(iniFile).ReadDateTime(QStringLiteral("Restart"), QStringLiteral("RestartDateTime"), 0);
    ASSERT_NE(restartAt, 0);

    // The restart timer starts the Restarter; the client closes five seconds later.
    window->TimerRestartTimer(nullptr);
    EXPECT_TRUE(window->TimerShutdownInFiveSeconds->Enabled());
    window->TimerShutdownInFiveSecondsTimer(nullptr);
    EXPECT_FALSE(window->isVisible());

    ASSERT_TRUE(test::WaitUntil([&] { return !folder.Starts().isEmpty(); }, 20000))
        << test::ReadFileBytes(QFileInfo(iniFile).absolutePath() + QStringLiteral("/Restarter.log"))
               .constData();
    const auto starts = folder.Starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].FileSize, newClient.size());
    EXPECT_GE(starts[0].At, FromDateTime(restartAt));
    EXPECT_EQ(test::ReadFileBytes(folder.Client), newClient);
    EXPECT_EQ(test::ReadFileBytes(program + QStringLiteral("/Images/MainImageList16x16.Bin")), "neue Bilder");
    QStringList waiting;
    QDirIterator it(UpdatesFolder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        waiting << it.next();
    EXPECT_EQ(waiting, QStringList());
}

} // namespace
} // namespace korvanta
