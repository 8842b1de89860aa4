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
#include "interpreter/SynEdit.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"

#include <QFile>
#include <QTemporaryDir>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Records the window messages that reach the main window.
class TUsesMainWindowRecorder : public QObject {
public:
    // Each entry pairs the event type with the LParam of the message, in order of arrival.
    QList<std::pair<int, qintptr>> Messages;

protected:
    bool event(QEvent* Event) override {
        // Window messages are recognised by their event class, whatever their type number, and end
        // here. Everything else goes on to QObject, so its ordinary event handling keeps working.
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
    // The gate is handed over to the script host, so it writes into a list owned by the test,
    // which can then read the record. That list has to outlive the gate.
    explicit TUsesRefusingGate(QStringList& Asked) : m_asked(Asked) {}
    bool Allow(const TInterPr&, TScriptAccess Access, const QString& Target) override {
        m_asked << ScriptAccessName(Access) + u' ' + Target;
        return false;
    }

private:
    QStringList& m_asked;
};

// Gives each test a temporary library folder holding Tools.prg. The top-level code of that library
// increments the global loads, so the global's value tells how many times the library was really
// loaded and run.
class ScriptUses : public TScriptTest {
protected:
    ScriptUses() {
        ScriptRuntime().ResetRunState();
        ScriptRuntime().ScriptLibraryFolder = folder.path();
        // Has to exist before the first import, because the library's own inc(loads) refers to it.
        AddGlobalVariable(QStringLiteral("loads"), vtZahl, QStringLiteral("0"));
        WriteLibrary(QStringLiteral("Tools.prg"), QStringLiteral("var shared : integer = 42\ninc(loads)\n"
                                                                 "function Twice(n : integer) : integer\n"
                                                                 "  result = n * 2\nendfunction"));
    }
    // The library list, the folder setting and the globals are program-wide and would otherwise
    // reach the next test. The temporary folder is a member and is deleted only after this body,
    // so the libraries are gone before their files.
    ~ScriptUses() override {
        ProgramLibraryList().Clear();
        ScriptRuntime().ScriptLibraryFolder.clear();
        ScriptRuntime().GlobalVariableList.Clear();
        ScriptRuntime().ResetRunState();
    }

    // Saves through TProgram, so the file has the format that program files are loaded from, and
    // returns its full path.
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
    // Twice(42) gives 84. The second program declares its own shared with the value 1 and gets
    // Twice(1) = 2, so hiding the variable leaves the library's function reachable.
    EXPECT_EQ(first->VariablenListe.Find(QStringLiteral("R"))->Zahl, 84);
    // A program's own variable may be named like a library's, and hides it.
    EXPECT_EQ(second->VariablenListe.Find(QStringLiteral("R"))->Zahl, 2);
    // Two programs have imported the library by now, yet its top-level code ran once.
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 1);
    ASSERT_EQ(ProgramLibraryList().Count(), 1);
    const TProgram* library = ProgramLibraryList().Items(0);
    EXPECT_TRUE(library->IsUsed);
    EXPECT_EQ(library->FileName, folder.filePath(QStringLiteral("Tools.prg")));
    // Both uses lists point to the one library object in the program-wide list, not to copies of
    // it.
    EXPECT_EQ(first->UsesListe.at(0).second, library);
    EXPECT_EQ(second->UsesListe.at(0).second, library);

    auto third = Ran(QStringLiteral("uses 'tools.prg'\nvar r : integer = shared"));
    EXPECT_EQ(third->VariablenListe.Find(QStringLiteral("R"))->Zahl, 42);
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 1);
}

TEST_F(ScriptUses, UsesRaisesForATwiceImportedOrMissingLibrary) {
    const QString tools = folder.filePath(QStringLiteral("Tools.prg"));
    // The two spellings differ only in case, so they count as one file, and the message names it
    // by its full path.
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
    // The gate keeps a reference to asked, so it is removed again at the end of the test, before
    // the list goes out of scope.
    ScriptHost().SetGate(std::make_unique<TUsesRefusingGate>(asked));
    try {
        Ran(QStringLiteral("uses 'Tools.prg'"));
        ADD_FAILURE() << "no error";
    } catch (const EInterRun& e) {
        EXPECT_EQ(e.Number(), 103);
    }
    // The gate is asked once, with the resolved path and not with the bare name from the
    // statement.
    EXPECT_EQ(asked, QStringList{QStringLiteral("FileRead ") + folder.filePath(QStringLiteral("Tools.prg"))});
    EXPECT_EQ(ProgramLibraryList().Count(), 0);
    // Still 0, so no code of the library ran before the refusal took effect.
    EXPECT_EQ(GetGlobalVariableNumber(QStringLiteral("loads")), 0);
    ScriptHost().SetGate(nullptr);
}

TEST_F(ScriptUses, UnusesSavesFreesAndTellsTheMainWindow) {
    TUsesMainWindowRecorder mainWindow;
    ProtocolManager().SetMainFormReceiver(&mainWindow);
    auto user = Ran(QStringLiteral("uses 'Tools.prg'\nvar r : integer = shared"));
    TProgram* library = ProgramLibraryList().Items(0);
    // The number has to be taken now, since the library object no longer exists after unuses.
    const std::uint32_t number = ObjectRegistry().IdOf(library);
    // The change exists only in memory. Finding it in the file afterwards proves that unuses saved
    // the library before freeing it.
    library->SetSource(library->Source() + QStringLiteral("\n| geändert"));
    // A second program without any import of its own runs unuses, and the library that user
    // imported is freed all the same.
    Ran(QStringLiteral("unuses"));
    ProtocolManager().SetMainFormReceiver(nullptr);

    EXPECT_EQ(ProgramLibraryList().Count(), 0);
    ASSERT_EQ(mainWindow.Messages.size(), 1);
    // The message carries the registry number of the library and not its address, as the object is
    // already gone when the message is looked at here.
    EXPECT_EQ(mainWindow.Messages.at(0), std::make_pair(WM_SCRIPTLIBRARYFREED, qintptr(number)));
    TProgram saved;
    ASSERT_TRUE(saved.LoadFromFile(folder.filePath(QStringLiteral("Tools.prg"))));
    EXPECT_TRUE(saved.Source().endsWith(QStringLiteral("| geändert")));

    // The program that imported it looks its names up without reaching the freed library.
    EXPECT_FALSE(user->UsesListe.at(0).second);
    // The cursor is placed by hand on a line holding only the library's variable, so the
    // evaluation goes straight to the name lookup. With the library gone the name is an unknown
    // word, error 97.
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
    // The plain lookup reports the missing name by returning false, where the evaluation above
    // raises.
    EXPECT_FALSE(InterPrFindVariable(*user, found, QStringLiteral("shared")));
}

TEST_F(ScriptUses, AVariableOfAFreedLibraryPassedByReferenceIsLetGo) {
    WriteLibrary(QStringLiteral("Free.prg"), QStringLiteral("var counter : integer = 1"));
    // The library's counter is both the loop variable and the argument passed by reference as c.
    // unuses then frees its owner in the middle of the call, while the loop and the parameter
    // still refer to it.
    auto I =
        Ran(QStringLiteral("uses 'Free.prg'\nprocedure P(var c : integer)\n  c = 5\n  unuses\nendprocedure\n"
                           "var i : integer\nfor counter = 1 to 3\n  P(counter)\nnext\nvar r : integer = 7"));
    // The value 7 is assigned behind the loop, so it shows that the run got past the freed
    // variable to its last line.
    EXPECT_EQ(I->VariablenListe.Find(QStringLiteral("R"))->Zahl, 7);
    EXPECT_EQ(ProgramLibraryList().Count(), 0);
}

TEST_F(ScriptUses, TheLineOfAUsesStatementNamesTheLibraryAtTheColumn) {
    // A name is chosen when the column falls on it, as column 16 does on B.prg. Otherwise the
    // first name of the statement is taken, as for column 0, or for column 26, which lies in the
    // comment. A missing closing quote lets the name run to the end of the line. The line must
    // begin with the word uses, in any case, so unuses and a quoted 'uses.prg' yield nothing.
    const struct {
        const char* Line;
        int Column;
        const char* Name;
    } cases[] = {
        {"uses 'Tools.prg'", 8, "Tools.prg"},
        {"  USES \"Tools.prg\"", 0, "Tools.prg"},
        {"uses 'A.prg', 'B.prg'", 16, "B.prg"},
        {"uses 'A.prg', 'B.prg'", 13, "A.prg"},
        {"uses 'A.prg', 'B.prg'", 12, "A.prg"},
        {"uses 'A.prg', 'B.prg' | 'C.prg'", 26, "A.prg"},
        {"uses 'Ohne Ende", 9, "Ohne Ende"},
        {"uses ''", 5, ""},
        {"unuses", 2, ""},
        {"x = 'uses.prg'", 6, ""},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsesFileNameInLine(QString::fromLatin1(c.Line), c.Column), QString::fromLatin1(c.Name))
            << c.Line << " at " << c.Column;
}

// An editor whose caret stands in the given line; its options are not asked.
class TUsesCaretEditor : public QObject, public TSynEdit {
public:
    TUsesCaretEditor(QString Line, int Column) : m_line(std::move(Line)), m_column(Column) {}
    void SetColor(int) override {}
    void SetWantTabs(bool) override {}
    void SetWantReturns(bool) override {}
    void SetTabWidth(int) override {}
    void SetFontName(const QString&) override {}
    void SetFontSize(int) override {}
    void SetFontColor(int) override {}
    void SetGutterVisible(bool) override {}
    void SetGutterShowLineNumbers(bool) override {}
    TSynCustomHighlighter* Highlighter() const override { return nullptr; }
    TSynEditorOptions Options() const override { return 0; }
    void SetOptions(TSynEditorOptions) override {}
    bool CaretLine(QString& Line, int& Column) const override {
        Line = m_line;
        Column = m_column;
        return true;
    }

private:
    QString m_line;
    int m_column;
};

TEST_F(ScriptUses, TheEditorIsOfferedTheLibraryAtItsCursorWhenItCanBeOpened) {
    const TUsesCaretEditor onDisk(QStringLiteral("uses 'tools.PRG'"), 7);
    // The statement says tools.PRG, but the answer has the spelling of the file on disk.
    EXPECT_EQ(GetUsesFileNameAtCursor(&onDisk), folder.filePath(QStringLiteral("Tools.prg")))
        << "the file the statement loads";
    EXPECT_TRUE(CanOpenUsesFileAtCursor(&onDisk));
    const TUsesCaretEditor missing(QStringLiteral("uses 'Fehlt.prg'"), 7);
    // Fehlt.prg is neither in the folder nor loaded, so there is nothing to open although the line
    // names a library.
    EXPECT_FALSE(CanOpenUsesFileAtCursor(&missing));
    const TUsesCaretEditor elsewhere(QStringLiteral("var x : integer"), 3);
    EXPECT_EQ(GetUsesFileNameAtCursor(&elsewhere), QString());
    EXPECT_FALSE(CanOpenUsesFileAtCursor(&elsewhere));
    // Loaded, it is offered without its file.
    Ran(QStringLiteral("uses 'Tools.prg'"));
    // Removed only after the import, so that the list of loaded libraries is all that can still
    // answer for the name.
    QFile::remove(folder.filePath(QStringLiteral("Tools.prg")));
    const TUsesCaretEditor loaded(QStringLiteral("uses 'Tools.prg'"), 7);
    EXPECT_TRUE(CanOpenUsesFileAtCursor(&loaded));
    // Other objects are no editors.
    QObject plain;
    EXPECT_FALSE(CanOpenUsesFileAtCursor(&plain));
    EXPECT_FALSE(CanOpenUsesFileAtCursor(nullptr));
}

} // namespace
