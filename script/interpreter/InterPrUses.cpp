#include "interpreter/InterPrProcedures.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Program.h"
#include "interpreter/ProgramLibraryList.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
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
    if (!fileName.contains(u'/')) {
        const QString folder = ScriptRuntime().ScriptLibraryFolder;
        fileName = (folder.isEmpty() ? MyAppSystemFolder : folder) + u'/' + fileName;
    }
    return ResolveFileNameCase(fileName);
}

TProgram* interPrLoadLibrary(TInterPr& I, const QString& FileName) {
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
    TProgram* library = ProgramLibraryList().Add(FileName, std::move(program));
    // Its top-level statements declare its variables and run its start-up code, once.
    InterPrRun(*library->InterPr);
    return library;
}

} // namespace

TInterPr& InterPrLibraryInstance(TProgram& Library) {
    if (!Library.InterPr) {
        Library.InterPr = InterPrCreate(Library.Source(), nullptr);
        InterPrRun(*Library.InterPr);
    }
    return *Library.InterPr;
}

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
    for (int index = libraries.Count() - 1; index >= 0; --index) {
        TProgram* library = libraries.Items(index);
        // A library whose own statements run (it called unuses itself) cannot go now.
        if (library->InterPr && library->InterPr->Running > 0)
            continue;
        if (library->Changed) {
            CheckScriptAccess(I, TScriptAccess::FileWrite, library->FileName);
            library->SaveToFile(library->FileName);
        }
        std::unique_ptr<TProgram> program = libraries.Take(index);
        InterPrFree(program->InterPr);
        ProtocolManager().SendMessageToMainThread(WM_SCRIPTLIBRARYFREED, 0,
                                                  qintptr(ObjectRegistry().IdOf(program.get())));
    }
}

QString GetUsesFileNameAtCursor(const QObject* /*Control*/) {
    return {};
}

bool CanOpenUsesFileAtCursor(const QObject* Control) {
    if (!Control)
        return false;
    const QString name = GetUsesFileNameAtCursor(Control);
    if (name.isEmpty())
        return false;
    const QString fileName = interPrLibraryFileName(name);
    return ProgramLibraryList().Find(fileName) || QFileInfo(fileName).isFile();
}

} // namespace korvanta
