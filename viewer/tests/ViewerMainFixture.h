#pragma once

// The viewer's main window on a program folder of its own, for the window's tests.
#include "KorvantaClientServiceViewerMainFrm.h"

#include "FileRegistry.h"
#include "KeyboardManager.h"
#include "OptionsSVUtils.h"
#include "ProcessServiceBackend.h"
#include "ServiceConnectorUtils.h"
#include "ServicesUtils.h"
#include "ToolBarManagerUtils.h"
#include "core/Timer.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include "ScopedHome.h"
#include "ShippedWordLists.h"
#include "TestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

// Stands in for the link to the service: records what is asked of it.
class TRecordingConnector : public TServiceConnector {
public:
    QStringList Calls;
    void DoConnect(const QString& aIP, int aPort) override {
        SetIP(aIP);
        SetPort(aPort);
        Calls << QStringLiteral("connect %1:%2").arg(aIP).arg(aPort);
    }
    void DoDisconnect() override { Calls << QStringLiteral("disconnect"); }
    bool Connected() const override { return false; }
};

// A viewer on a program folder of its own (its data tree lies there), a home of its own, the
// shipped word lists and a connector that only records.
class ViewerMainWindow : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir programRoot;
    test::ScopedHome scopedHome{home.path()};
    test::ScopedEnvironmentVariable xdgRuntime{"XDG_RUNTIME_DIR", QFile::encodeName(home.path())};
    QString program;
    TRecordingConnector connector;
    std::unique_ptr<TfrmKorvantaDorqServiceViewerMain> window;
    TProtocolTypes savedTypes = ProtocolTypes.load();

    void SetUp() override {
        program = programRoot.path() + QStringLiteral("/KorvantaClientServiceViewer");
        ASSERT_TRUE(QDir().mkpath(program));
        ASSERT_TRUE(test::CopyShippedWordLists(program));
        // The trace's marker: the trace keeps its lines for the tests to read.
        QFile(program + QStringLiteral("/KorvantaClientServiceViewer.log")).open(QIODevice::WriteOnly);
        ResetProtocolManager();
        ServicesManager().SetBackend(std::make_unique<TProcessServiceBackend>());
        SetServiceConnector(&connector);
        ResetOptionsSV();
    }
    void TearDown() override {
        window.reset();
        SetServiceConnector(nullptr);
        KeyboardManager().RemoveHook();
        ResetToolBarManager();
        ResetServicesManager();
        ResetRegistriesList();
        ResetOptionsSV();
        ApplicationManager().SetApplicationStates(0);
        ProtocolTypes = savedTypes;
        ResetLogger();
    }

    // Creation and first show, as the program does them.
    void start(bool NotificationArea = true) {
        window = std::make_unique<TfrmKorvantaDorqServiceViewerMain>();
        window->ProgramFolder = program;
        window->HasNotificationArea = [NotificationArea] { return NotificationArea; };
        window->Show();
    }
    // ... and the start-up step, without waiting its 3 seconds.
    void startAndRun(bool NotificationArea = true) {
        start(NotificationArea);
        window->TimerIniApplicationTimer(window->TimerIniApplication);
    }
    QStringList runLines() const {
        QFile runs(program + QStringLiteral("/Protocol/Runs.txt"));
        if (!runs.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(runs.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
    // The window's settings file in the store's folder.
    QString settingsFile() const {
        QDirIterator it(program + QStringLiteral("/Registry"),
                        {QStringLiteral("*.Ini"), QStringLiteral("*.ini")}, QDir::Files,
                        QDirIterator::Subdirectories);
        return it.hasNext() ? it.next() : QString();
    }
    QStringList mainMenuCaptions() const {
        QStringList captions;
        for (int i = 0; i < window->MainMenuToolBar->ButtonCount(); ++i)
            captions << window->MainMenuToolBar->Buttons(i)->Text();
        return captions;
    }
};

} // namespace korvanta::test
