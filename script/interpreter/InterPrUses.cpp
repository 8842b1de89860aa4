/*
 * Imports script libraries for uses, frees them for unuses and finds the library file named at the
 * editor's cursor. Loaded libraries sit in one program-wide list, while each instance's UsesListe
 * records which of them it imported. Both are searched by the resolved file name, so a name must
 * go through interPrLibraryFileName before any look-up. A library found in the list is shared as
 * it is; otherwise it is loaded, listed and run.
 */
#include "interpreter/InterPrProcedures.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "interpreter/ProgramLibraryList.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/SynEdit.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>

namespace korvanta {

namespace {

// The full file name of a library: a name without folder lies in the library folder; either slash
// separates, and the file is found without regard to case.
QString interPrLibraryFileName(const QString& Name) {
    QString fileName = Name;
    fileName.replace(u'\\', u'/');
    // Tested after the slashes are unified, so 'sub\x' counts as having a folder and stays
    // 'sub/x', while a bare 'x' gets the library folder or, if that is empty, MyAppSystemFolder.
    if (!fileName.contains(u'/')) {
        const QString folder = ScriptRuntime().ScriptLibraryFolder;
        fileName = (folder.isEmpty() ? MyAppSystemFolder : folder) + u'/' + fileName;
    }
    return ResolveFileNameCase(fileName);
}

TProgram* interPrLoadLibrary(TInterPr& I, const QString& FileName) {
    // The gate is asked before the disk is touched, even for the test whether the file exists.
    CheckScriptAccess(I, TScriptAccess::FileRead, FileName);
    if (!QFileInfo(FileName).isFile())
        throw EInterRun::Literal(QStringLiteral("Bibliothek ") + FileName +
                                 QStringLiteral(" in Uses-Anweisung nicht gefunden!"));
    auto program = std::make_unique<TProgram>();
    if (!program->LoadFromFile(FileName))
        throw EInterRun::Literal(QStringLiteral("Bibliothek ") + FileName +
                                 QStringLiteral(" konnte nicht geladen werden!"));
    program->IsUsed = true;
    program->FileName = FileName;
    program->InterPr = InterPrCreate(program->Source(), nullptr);
    // Listed before it runs: if its start-up code leads back to a uses of the same file, that
    // finds this entry instead of loading it again without end.
    TProgram* library = ProgramLibraryList().Add(FileName, std::move(program));
    // Its top-level statements declare its variables and run its start-up code, once.
    InterPrRun(*library->InterPr);
    return library;
}

} // namespace

// Creates and runs the instance at the first call. It is stored before the run, so a nested call
// for the same library gets this instance and does not start a second one.
TInterPr& InterPrLibraryInstance(TProgram& Library) {
    if (!Library.InterPr) {
        Library.InterPr = InterPrCreate(Library.Source(), nullptr);
        InterPrRun(*Library.InterPr);
    }
    return *Library.InterPr;
}

// Handles one name per pass until no comma follows. Names take effect one by one: if the second of
// two raises, the first stays imported.
void InterPrUses(TInterPr& I) {
    for (;;) {
        InterPrSkipBlanks(I);
        QString name;
        InterPrEvalString(I, false, false, name);
        const QString fileName = interPrLibraryFileName(name);
        const auto imported = std::find_if(I.UsesListe.begin(), I.UsesListe.end(),
                                           [&](const auto& entry) { return entry.first == fileName; });
        // An entry whose library unuses freed counts no more.
        if (imported != I.UsesListe.end() && imported->second)
            throw EInterRun::Literal(QStringLiteral("Bibliothek ") + fileName +
                                     QStringLiteral(" wurde bereits importiert!"));
        TProgram* library = ProgramLibraryList().Find(fileName);
        if (!library)
            library = interPrLoadLibrary(I, fileName);
        // A freed library's entry is filled again, which keeps one entry per file name.
        if (imported != I.UsesListe.end())
            imported->second = library;
        else
            I.UsesListe.append({fileName, library});
        InterPrSkipBlanks(I);
        if (InterPrPeekChar(I) != u',')
            return;
        InterPrReadChar(I);
    }
}

void InterPrUnuses(TInterPr& I) {
    TProgramLibraryList& libraries = ProgramLibraryList();
    // Runs backwards because Take removes the entry, and the indexes still to visit must not
    // shift.
    for (int index = libraries.Count() - 1; index >= 0; --index) {
        TProgram* library = libraries.Items(index);
        // A library whose own statements run (it called unuses itself) cannot go now.
        if (library->InterPr && library->InterPr->Running > 0)
            continue;
        // Access check and saving come before Take, so an exception from either leaves the library
        // listed.
        if (library->Changed) {
            CheckScriptAccess(I, TScriptAccess::FileWrite, library->FileName);
            library->SaveToFile(library->FileName);
        }
        std::unique_ptr<TProgram> program = libraries.Take(index);
        InterPrFree(program->InterPr);
        // Sends the registry's id, read while the program still exists; the program itself is
        // destroyed at the end of this pass.
        ProtocolManager().SendMessageToMainThread(WM_SCRIPTLIBRARYFREED, 0,
                                                  qintptr(ObjectRegistry().IdOf(program.get())));
    }
}

// Returns the quoted name at Column, else the line's first non-empty name, and nothing if the line
// does not start with uses. In uses 'a', 'b' columns 5 to 8 give a, 10 to 13 give b, and 9 falls
// back to a.
QString UsesFileNameInLine(const QString& Line, int Column) {
    qsizetype at = 0;
    while (at < Line.size() && Line[at].isSpace())
        ++at;
    const qsizetype wordStart = at;
    while (at < Line.size() && !Line[at].isSpace() && Line[at] != u'\'' && Line[at] != u'"')
        ++at;
    if (!IsKeyword(Line.mid(wordStart, at - wordStart).toUpper(), TKeyword::kw_uses))
        return {};
    QString first;
    while (at < Line.size()) {
        const QChar quote = Line[at];
        // Ends the scan only outside quotes; within them the character belongs to the name.
        if (quote == u'|')
            break;
        if (quote != u'\'' && quote != u'"') {
            ++at;
            continue;
        }
        const qsizetype open = at;
        const qsizetype close = Line.indexOf(quote, open + 1);
        // A missing closing quote lets the name run to the end of the line.
        const qsizetype end = close < 0 ? Line.size() : close;
        const QString name = Line.mid(open + 1, end - open - 1);
        if (Column >= open && Column <= end + 1 && !name.isEmpty())
            return name;
        if (first.isEmpty())
            first = name;
        at = end + 1;
    }
    return first;
}

QString GetUsesFileNameAtCursor(const QObject* Control) {
    const auto* editor = dynamic_cast<const TSynEdit*>(Control);
    QString line;
    int column = 0;
    if (!editor || !editor->CaretLine(line, column))
        return {};
    const QString name = UsesFileNameInLine(line, column);
    return name.isEmpty() ? QString() : interPrLibraryFileName(name);
}

bool CanOpenUsesFileAtCursor(const QObject* Control) {
    const QString fileName = GetUsesFileNameAtCursor(Control);
    // A loaded library counts even when its file is no longer on disk.
    return !fileName.isEmpty() && (ProgramLibraryList().Find(fileName) || QFileInfo(fileName).isFile());
}

} // namespace korvanta
