/*
 * Gives a test a complete update cycle: publish builds and signs a set in the served folder, timer
 * lets the update manager look for it, and programFile, savedLastRequest and the hook counters
 * show what came of it. SetUp saves the globals before replacing them and starts the server before
 * its port goes into the base URL. The helpers share the paths set there, so they work only after
 * SetUp has run.
 */
#pragma once

// The client's online update against the loopback HTTP stand-in: sets are published and signed
// with the publisher's tools (keys made here) into the served folder of a temporary tree whose
// program folder holds the public key; the fake clock drives the timed check; the event hub's
// window hooks are counted. Restores every global it changes.

#include "EventHandlerUtils.h"
#include "MyUpdateManager.h"
#include "UpdatePublisher.h"
#include "UpdateSigner.h"
#include "net/TransferSettings.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "update/OnlineUpdateUtils.h"
#include "update/UpdateInfo.h"
#include "update/UpdateOptions.h"

#include "FakeClock.h"
#include "ReportRecorder.h"
#include "StandInProcess.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace korvanta {

class ClientOnlineUpdateFixture : public ::testing::Test {
public:
    // Each global is saved before its first change, because TearDown writes these copies back.
    void SetUp() override {
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        ResetTransferSettings();
        savedAppFolder = MyAppFolder;
        savedSettings = OnlineUpdateSettings();
        savedStates = ApplicationManager().ApplicationStates();
        savedOptions.Assign(&UpdateOptions());
        // Default options replace whatever the process held, so a test does not depend on the one
        // before it.
        TUpdateOptions fresh;
        UpdateOptions().Assign(&fresh);
        // Cleared after Assign, so that timer's callback saves only when something changes the
        // options later on.
        UpdateOptions().Changed = false;

        MyAppFolder = dir.filePath(QStringLiteral("Data"));
        program = dir.filePath(QStringLiteral("Program"));
        served = dir.filePath(QStringLiteral("Served/updates"));
        optionsFile = MyAppFolder + QStringLiteral("/Database/UpdateOptions.Bin");
        for (const QString& folder : {MyAppFolder + QStringLiteral("/Database"), served, program})
            QDir().mkpath(folder);
        // A new pair for each test; publish signs with the private half, and the public half goes
        // into the program folder as hex text.
        updatesigner::MakeKeyPair(publicKey, privateKey);
        test::WriteFileBytes(program + QStringLiteral("/ForeignUpdateKey.pub"), publicKey.toHex() + "\n");
        test::WriteFileBytes(program + QStringLiteral("/KorvantaClient"), "old client");
        QFile::setPermissions(program + QStringLiteral("/KorvantaClient"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The reset comes first, so that the folder and the options file name are set on the
        // manager the test will use.
        ResetMyUpdateManager();
        MyUpdateManager().ProgramFolder = program;
        MyUpdateManager().OptionsFileName = optionsFile;

        server.StartPython(QStringLiteral("http_standin.py"),
                           {QStringLiteral("--root"), dir.filePath(QStringLiteral("Served"))});
        OnlineUpdateSettings().HttpBaseUrl = QStringLiteral("http://127.0.0.1:%1/files").arg(server.Port());

        // The show is counted before duringDownload runs, so a test's callback already sees the
        // raised number.
        EventHandler().OnShowfrmOnlineUpdate = [this](QObject*) {
            ++shows;
            if (duringDownload)
                duringDownload();
        };
        // An Info that is null or of another type is ignored and leaves no entry in shownVersions.
        EventHandler().OnUpdatefrmOnlineUpdate = [this](QObject*, QObject* Info) {
            if (auto* info = qobject_cast<TUpdateInfo*>(Info))
                shownVersions.push_back(info->Version());
        };
        EventHandler().OnClosefrmOnlineUpdate = [this](QObject*) { ++closes; };
    }
    // The hooks are cleared first because their lambdas hold this fixture's pointer and would
    // dangle once it is destroyed. The server and the temporary folder stay until the members are
    // destroyed.
    void TearDown() override {
        EventHandler().OnShowfrmOnlineUpdate = nullptr;
        EventHandler().OnUpdatefrmOnlineUpdate = nullptr;
        EventHandler().OnClosefrmOnlineUpdate = nullptr;
        ResetMyUpdateManager();
        UpdateOptions().Assign(&savedOptions);
        ApplicationManager().SetApplicationStates(savedStates);
        OnlineUpdateSettings() = savedSettings;
        MyAppFolder = savedAppFolder;
        ResetTransferSettings();
        ProtocolTypes = savedTypes;
    }

    double now() const { return ToDateTime(clock.Now()); }
    // Set Version of "KorvantaClient" with the program Name ("new client <Version>" unless
    // Content is given), signed.
    void publish(int Version, const QString& Name = QStringLiteral("KorvantaClient"),
                 const QByteArray& Content = {}) {
        // Name may contain subfolders, since the parent folder of the source file is created as
        // well.
        const QString source = dir.filePath(QStringLiteral("Source/") + Name);
        QDir().mkpath(QFileInfo(source).absolutePath());
        // Version 7 without Content gives "new client 7"; an empty Content counts as none given,
        // so an empty program cannot be published this way.
        test::WriteFileBytes(source,
                             Content.isEmpty() ? "new client " + QByteArray::number(Version) : Content);
        ASSERT_TRUE(updatepublisher::BuildUpdateSet(QStringLiteral("KorvantaClient"), Version,
                                                    QStringLiteral("Korvanta %1").arg(Version), {{source}},
                                                    served));
        QString error;
        // Signing follows the build because it works on the files the build put into the served
        // folder. A failed assertion ends only publish, not the calling test.
        ASSERT_TRUE(
            updatesigner::SignFolder(served, privateKey, error, QStringLiteral("KorvantaClientUpdate")))
            << error.toStdString();
    }
    // Flips the lowest bit of the byte 20 places from the end, index 80 in a package of 100 bytes,
    // so the length stays the same. It needs an earlier publish, and a second call restores the
    // byte.
    void tamperPackage() {
        const QString package = served + QStringLiteral("/KorvantaClientUpdate.bin");
        QByteArray bytes = test::ReadFileBytes(package);
        bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 1);
        test::WriteFileBytes(package, bytes);
    }
    // Writes only the file; the process-wide UpdateOptions keep their values.
    void saveOptions(bool Active, double LastRequest, double RequestInterval) {
        TUpdateOptions options;
        options.SetActive(Active);
        options.SetLastRequest(LastRequest);
        options.SetRequestInterval(RequestInterval);
        ASSERT_TRUE(options.SaveToFile(optionsFile));
    }
    // LastRequest as the file holds it.
    double savedLastRequest() const {
        TUpdateOptions options;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(options.LoadFromFile(optionsFile));
        return options.LastRequest();
    }
    // The main window's timer step, with its saving of the changed options.
    bool timer() {
        // The callback reports success without writing when nothing has changed; otherwise its
        // result is that of the save.
        return MyUpdateManager().CheckOnTimer(optionsFile, [this] {
            return !UpdateOptions().Changed || UpdateOptions().SaveToFile(optionsFile);
        });
    }
    QByteArray programFile() const {
        return test::ReadFileBytes(program + QStringLiteral("/KorvantaClient"));
    }

    QTemporaryDir dir;
    test::TFakeClock clock;
    // Declared after clock, so it is destroyed first and never outlives the clock it refers to.
    ScopedClock scopedClock{clock};
    QString program;
    QString served;
    QString optionsFile;
    QString savedAppFolder;
    TOnlineUpdateSettings savedSettings;
    TApplicationStates savedStates = 0;
    TProtocolTypes savedTypes = 0;
    TUpdateOptions savedOptions;
    QByteArray publicKey;
    QByteArray privateKey;
    test::TStandInProcess server;
    test::TReportRecorder reports;
    int shows = 0;
    int closes = 0;
    // Versions in the order the update hook reported them, repeats included.
    std::vector<int> shownVersions;
    // Empty unless a test sets it; it runs inside the show hook, letting the test act in the
    // middle of an update.
    std::function<void()> duringDownload;
};

} // namespace korvanta
