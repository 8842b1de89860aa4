#pragma once

#include "ActionUtils.h"
#include "ClientStartUp.h"
#include "DBEngine.h"
#include "FileRegistry.h"
#include "KeyboardManager.h"
#include "KorvantaClientMainFrm.h"
#include "MyApplicationManager.h"
#include "OptionsUtils.h"
#include "connection/KorvantaInterface.h"
#include "core/Timer.h"
#include "link/StartHandler.h"
#include "menus/ActionLink.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Logger.h"
#include "tree/VirtualStringTree.h"

#include "ScopedHome.h"
#include "ShippedWordLists.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvanta {

// A client's program folder of its own (its store inside), with the shipped word lists, a home
// and a run-time folder of its own; the settings and the process-wide objects are put back after.
class ClientMainProgramFixture : public ::testing::Test {
protected:
    QTemporaryDir home;
    QTemporaryDir programRoot;
    test::ScopedHome scopedHome{home.path()};
    test::ScopedEnvironmentVariable xdgRuntime{"XDG_RUNTIME_DIR", QFile::encodeName(home.path())};
    QString program;
    std::unique_ptr<TClientStartUp> startUp;
    std::unique_ptr<TfrmKorvantaClientMain> window;
    TOptions savedOptions;
    TLocalOptions savedLocalOptions;

    void setUpProgram() {
        savedOptions.Assign(&Options());
        savedLocalOptions.Assign(&LocalOptions());
        program = programRoot.path() + QStringLiteral("/KorvantaClient");
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        ASSERT_TRUE(test::CopyShippedWordLists(program));
        DBEngine().ProgramFolder = program;
        MyApplicationManager().ProgramFolder = program;
        // The store's default folder lies outside the test's tree and would outlive it.
        Options().SetDatabaseEngineFolder(AnsiString(program + QStringLiteral("/Database")));
    }
    // The end of a run: the window closes and the start-up goes; the next run starts on the same
    // tree with a start-up of its own.
    void endRun() {
        window->Close();
        window.reset();
        startUp.reset();
        ResetDBEngine();
        ResetRegistriesList();
        DBEngine().ProgramFolder = program;
    }
    void tearDownProgram() {
        window.reset();
        startUp.reset();
        KeyboardManager().RemoveHook();
        KorvantaInterface().SendingBufferFolder.clear();
        ResetKorvantaInterface();
        ResetDBEngine();
        ResetRegistriesList();
        ApplicationManager().SetApplicationStates(0);
        Options().Assign(&savedOptions);
        LocalOptions().Assign(&savedLocalOptions);
        StartHandler().SetStartparameter(QString());
        ResetLogger();
    }
};

// The same with the settings and documents folders inside the program folder, the protocol hidden
// and the actions' shortcuts working; shown as the program shows it.
class ClientMainFixture : public ClientMainProgramFixture {
protected:
    void SetUp() override {
        setUpProgram();
        for (const auto& [set, folder] : {std::pair{&TOptions::SetKorvantaExportFolder, "/Export"},
                                          {&TOptions::SetKorvantaImportFolder, "/Import"},
                                          {&TOptions::SetDocumentsFolder, "/Dokumente"}})
            (Options().*set)(AnsiString(program + QLatin1String(folder)));
        LocalOptions().SetShowProtocol(false);
        // As the program entry does: the actions' shortcuts work through their views.
        InstallActionViews();
        startUp = std::make_unique<TClientStartUp>();
        startUp->Initialise({program + QStringLiteral("/KorvantaClient")}, program);
        ASSERT_TRUE(startUp->ApplySingleInstanceRule());
    }
    void TearDown() override {
        window.reset();
        RemoveActionViews();
        tearDownProgram();
    }

    // Creation and first show; AfterCreate runs once the window has loaded the action table and
    // before it makes its actions.
    void start(const std::function<void()>& AfterCreate = {}) {
        window = std::make_unique<TfrmKorvantaClientMain>();
        window->ExitProcess = [](int) {};
        const TNotifyEvent create = window->OnCreate;
        window->OnCreate = [create, AfterCreate](QObject* Sender) {
            create(Sender);
            if (AfterCreate)
                AfterCreate();
        };
        window->Show();
    }
    // And the one-shot initialisation, which ends the loading state.
    void startLoaded() {
        start();
        window->TimerIniApplicationTimer(window->TimerIniApplication);
    }
    void focus(QWidget* Widget) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        Widget->setFocus();
        ASSERT_TRUE(test::WaitUntil([Widget] { return QApplication::focusWidget() == Widget; }));
    }
    // The network link connected to Server, a stand-in on loopback that accepts and never answers.
    static bool connectInterface(QTcpServer& Server) {
        if (!Server.listen(QHostAddress::LocalHost))
            return false;
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(Server.serverPort());
        KorvantaInterface().DoActivate(true);
        return test::WaitUntil([] { return KorvantaInterface().Connected(); });
    }
    // Count rows at the top level of Tv, the first Selected of them selected.
    static void rows(TVirtualStringTree* Tv, int Count, int Selected) {
        Tv->Clear();
        for (int i = 0; i < Count; ++i) {
            PVirtualNode node = Tv->AddChild(nullptr);
            Tv->SetSelected(node, i < Selected);
        }
    }
};

} // namespace korvanta
