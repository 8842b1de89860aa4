// Libraries imported with uses: loaded once for every program that imports them, their names
// found by the programs, saved and freed by unuses.

#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ProgramLibraryList.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"

#include <QTemporaryDir>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Records the window messages that reach the main window.
class TUsesMainWindowRecorder : public QObject {
public:
    QList<std::pair<int, qintptr>> Messages;

protected:
    bool event(QEvent* Event) override {
        if (auto* message = dynamic_cast<TWindowMessageEvent*>(Event)) {
            Messages.append({int(Event->type()), message->LParam});
            return true;
        }
        return QObject::event(Event);
    }
};

// Refuses every access and remembers what it was asked.
class TUsesRefusingGate : public TScriptGate {
public:
    explicit TUsesRefusingGate(QStringList& Asked) : m_asked(Asked) {}
    bool Allow(const TInterPr&, TScriptAccess Access, const QString& Target) override {
        m_asked << ScriptAccessName(Access) + u' ' + Target;
        return false;
    }

private:
    QStringList& m_asked;
};

class ScriptUses : public TScriptTest {
protected:
    ScriptUses() {
        ScriptRuntime().ResetRunState();
        ScriptRuntime().ScriptLibraryFolder = folder.path();
        AddGlobalVariable(QStringLiteral("loads"), vtZahl, QStringLiteral("0"));
        WriteLibrary(QStringLiteral("Tools.prg"), QStringLiteral("var shared : integer = 42\ninc(loads)\n"
                                                                 "function Twice(n : integer) : integer\n"
                                                                 "  result = n * 2\nendfunction"));
    }
    ~ScriptUses() override {
        ProgramLibraryList().Clear();
        ScriptRuntime().ScriptLibraryFolder.clear();
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    QString WriteLibrary(const QString& Name, const QString& Source) {
        TProgram program;
        program.SetSource(Source);
        const QString fileName = folder.filePath(Name);
        EXPECT_TRUE(program.SaveToFile(fileName));
        return fileName;
    }

    static QString FailureMessage(const QString& Source) {
        return ErrorOf([&] { Ran(Source); }).Message();
    }

    QTemporaryDir folder;
};

TEST_F(ScriptUses, ALibraryLoadsOnceForEveryProgramThatUsesIt) {
    auto first = Ran(QStringLiteral("uses 'Tools.prg'\nvar r : integer = Twice(shared)"));
    // Any case and either slash find the same file.
    QString path = folder.filePath(QStringLiteral("TOOLS.PRG"));
    path.replace(u'/', u'\\');
    auto second =
        Ran(QStringLiteral("uses '%1'\nvar shared : integer = 1\nvar r : integer = Twice(shared)").arg(path));
    EXPECT_EQ(first->VariablenListe.Find(QStringLiteral("R"))->Zahl, 84);
    // A program's own variable may be named like a library's, and hides it.
    EXPECT_EQ(second->VariablenListe.Find(QStringLiteral("R"))->Zahl, 2);
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 1);
    ASSERT_EQ(ProgramLibraryList().Count(), 1);
    const TProgram* library = ProgramLibraryList().Items(0);
    EXPECT_TRUE(library->IsUsed);
    EXPECT_EQ(library->FileName, folder.filePath(QStringLiteral("Tools.prg")));
    EXPECT_EQ(first->UsesListe.at(0).second, library);
    EXPECT_EQ(second->UsesListe.at(0).second, library);

    auto third = Ran(QStringLiteral("uses 'tools.prg'\nvar r : integer = shared"));
    EXPECT_EQ(third->VariablenListe.Find(QStringLiteral("R"))->Zahl, 42);
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 1);
}

TEST_F(ScriptUses, UsesRaisesForATwiceImportedOrMissingLibrary) {
    const QString tools = folder.filePath(QStringLiteral("Tools.prg"));
    EXPECT_EQ(FailureMessage(QStringLiteral("uses 'Tools.prg', 'TOOLS.prg'")),
              QStringLiteral("Bibliothek ") + tools + QStringLiteral(" wurde bereits importiert!"));
    const QString missing = folder.filePath(QStringLiteral("Fehlt.prg"));
    EXPECT_EQ(FailureMessage(QStringLiteral("uses 'Fehlt.prg'")),
              QStringLiteral("Bibliothek ") + missing + QStringLiteral(" in Uses-Anweisung nicht gefunden!"));
    // A run again of the same instance keeps its uses list.
    auto I = Ran(QStringLiteral("uses 'Tools.prg'"));
    try {
        InterPrRun(*I);
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" wurde bereits importiert!")));
    }
}

TEST_F(ScriptUses, ARefusingGateKeepsTheFileUnread) {
    QStringList asked;
    ScriptHost().SetGate(std::make_unique<TUsesRefusingGate>(asked));
    try {
        Ran(QStringLiteral("uses 'Tools.prg'"));
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 103);
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("FileRead ") + folder.filePath(QStringLiteral("Tools.prg"))});
    EXPECT_EQ(ProgramLibraryList().Count(), 0);
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 0);
    ScriptHost().SetGate(nullptr);
}

TEST_F(ScriptUses, UnusesSavesFreesAndTellsTheMainWindow) {
    TUsesMainWindowRecorder mainWindow;
    ProtocolManager().SetMainFormReceiver(&mainWindow);
    auto user = Ran(QStringLiteral("uses 'Tools.prg'\nvar r : integer = shared"));
    TProgram* library = ProgramLibraryList().Items(0);
    const std::uint32_t number = ObjectRegistry().IdOf(library);
    library->SetSource(library->Source() + QStringLiteral("\n| geändert"));
    Ran(QStringLiteral("unuses"));
    ProtocolManager().SetMainFormReceiver(nullptr);

    EXPECT_EQ(ProgramLibraryList().Count(), 0);
    ASSERT_EQ(mainWindow.Messages.size(), 1);
    EXPECT_EQ(mainWindow.Messages.at(0), std::make_pair(WM_SCRIPTLIBRARYFREED, qintptr(number)));
    TProgram saved;
    ASSERT_TRUE(saved.LoadFromFile(folder.filePath(QStringLiteral("Tools.prg"))));
    EXPECT_TRUE(saved.Source().endsWith(QStringLiteral("| geändert")));

    // The program that imported it looks its names up without reaching the freed library.
    EXPECT_FALSE(user->UsesListe.at(0).second);
    user->T = QStringList{QStringLiteral("shared")};
    user->S = 1;
    user->Z = 0;
    try {
        InterPrEvalNumber(*user, false);
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 97);
    }
    TVariable* found = nullptr;
    EXPECT_FALSE(InterPrFindVariable(*user, found, QStringLiteral("shared")));
}

TEST_F(ScriptUses, AVariableOfAFreedLibraryPassedByReferenceIsLetGo) {
    WriteLibrary(QStringLiteral("Free.prg"), QStringLiteral("var counter : integer = 1"));
    auto I =
        Ran(QStringLiteral("uses 'Free.prg'\nprocedure P(var c : integer)\n  c = 5\n  unuses\nendprocedure\n"
                           "var i : integer\nfor counter = 1 to 3\n  P(counter)\nnext\nvar r : integer = 7"));
    EXPECT_EQ(I->VariablenListe.Find(QStringLiteral("R"))->Zahl, 7);
    EXPECT_EQ(ProgramLibraryList().Count(), 0);
}

TEST_F(ScriptUses, TheEditorIsNeverOfferedAUsesFileAtItsCursor) {
    // Even with the library loaded and on disk, no name is found at the cursor.
    Ran(QStringLiteral("uses 'Tools.prg'"));
    QObject editor;
    EXPECT_EQ(GetUsesFileNameAtCursor(&editor), QString());
    EXPECT_FALSE(CanOpenUsesFileAtCursor(&editor));
    EXPECT_FALSE(CanOpenUsesFileAtCursor(nullptr));
}

} // namespace
