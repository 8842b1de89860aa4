#include "TestIsolation.h"

// The data folders of the local store are the program's too; only their variables are used here.
#include "Defines.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>
#include <vector>

namespace korvanta::test {

namespace {

std::vector<std::function<std::function<void()>()>>& snapshots() {
    static std::vector<std::function<std::function<void()>()>> list;
    return list;
}

// The program's folders, which its folder check fills; until then they are placeholders below the
// file system's root.
auto programFolders() {
    return std::tie(DesktopFolder, PersonalFolder, AppDataFolder, CommonFilesFolder, ProgramFilesFolder,
                    CommonDocumentsFolder, MyFileFolder, MyFileSystemFolder, MyAppFolder, MyAppSystemFolder,
                    ShareAppFolder, ImagesFolder, SymbolsFolder, ReportsFolder, RegistryFolder, BackGrndFolder,
                    HelpFolder, ProtocolFolder, TemplatesFolder, WordFolder, ImportFolder, ExportFolder,
                    UpdatesFolder, DatabaseFolder, ArchiveFolder, AttachmentsFolder, UserFormsFolder);
}

// The program's titles, folders and file names, and the report filters.
auto programVariables() {
    return std::tuple_cat(std::tie(ApplicationTitle, ApplicationCaption, ApplicationVersion, ApplicationStartTime,
                                   ApplicationFileDate, ApplicationSubFolder, ServiceMode),
                          programFolders(),
                          std::tie(ShortCutsFileName, ActionsFileName, MainMenuFileName, ToolBarFileName,
                                   MultiBarFileName));
}

// The placeholders moved into a folder of the test program's own, which goes when it ends: a test
// that writes where no folder was set writes there, not below the root where the next run (and any
// other test program) would find it.
void movePlaceholderFolders() {
    static QTemporaryDir tree;
    std::apply(
        [](auto&... Folder) {
            ((Folder = Folder.isEmpty() || !tree.isValid() ? Folder : tree.path() + Folder), ...);
        },
        programFolders());
}

std::function<void()> snapshotProgramVariables() {
    auto saved = std::apply([](const auto&... Variable) { return std::make_tuple(Variable...); },
                            programVariables());
    const TProtocolTypes types = ProtocolTypes;
    const TProtocolTypes loggerTypes = LoggerProtocolTypes;
    return [saved = std::move(saved), types, loggerTypes] {
        programVariables() = saved;
        ProtocolTypes = types;
        LoggerProtocolTypes = loggerTypes;
    };
}

class TTestIsolation final : public ::testing::EmptyTestEventListener {
public:
    TTestIsolation() : m_program(MarkGlobals()) {}

    void OnTestSuiteStart(const ::testing::TestSuite&) override { m_suite = MarkGlobals(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ShutdownGlobalsCreatedAfter(m_suite);
        renewProgramsManagers();
    }

    void OnTestStart(const ::testing::TestInfo&) override {
        m_test = MarkGlobals();
        m_restore.clear();
        for (const auto& snapshot : snapshots())
            m_restore.push_back(snapshot());
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Windows closed to be freed later go now, while the managers they reach are still there:
        // left for a later test's event loop, one would take that test's dialog along as its child.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The managers next: some of them still hold windows, pictures or hooks of the state below.
        ShutdownGlobalsCreatedAfter(m_test);
        renewProgramsManagers();
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it)
            if (*it)
                (*it)();
        m_restore.clear();
    }

private:
    // The main's own managers (the report channel with its stored reports, the shell's hooks, the
    // application's state, the logger) made new, unless a manager of the suite's set-up lives,
    // which may hold on to them: then at the suite's end.
    void renewProgramsManagers() {
        if (GlobalsCreatedAfter(m_program))
            return;
        ShutdownGlobals();
        StartFoundationGlobals();
        m_program = MarkGlobals();
    }

    GlobalsMark m_program;
    GlobalsMark m_suite;
    GlobalsMark m_test;
    std::vector<std::function<void()>> m_restore;
};

} // namespace

void InstallTestIsolation() {
    static bool installed = false;
    if (std::exchange(installed, true))
        return;
    movePlaceholderFolders();
    ::testing::UnitTest::GetInstance()->listeners().Append(new TTestIsolation);
    RestoreAfterEachTest(snapshotProgramVariables);
}

void RestoreAfterEachTest(std::function<std::function<void()>()> Snapshot) {
    snapshots().push_back(std::move(Snapshot));
}

} // namespace korvanta::test
