/*
 * Turns a type word of a script into a filled object variable. InterPrCreateObject reads the word
 * and looks it up with ObjFillTypeOf; the table entry gives a reader, which collects the script's
 * arguments in a TObjFill, and a creator, which builds the content from it. A word the table lacks
 * goes to the host's hook, and one the hook refuses ends in an error listing type words. Readers
 * take arguments straight from the script text, so each argument's comma is consumed with it, and
 * the closing parenthesis is left to fillObjectReadArguments.
 */
#include "objects/ObjTypes.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/ObjDescription.h"
#include "objects/ObjTypes_p.h"
#include "objects/ObjVariable.h"
#include "objects/UserObjects.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ProcessUtils.h"

#include <QStringList>

#include <algorithm>

// The statement fillobject and the argument readers and listing types of the type table.
namespace korvanta {

namespace {

// The type words the message of an unknown word offers, in its order; some of them name no type.
constexpr TKeyword FillObjectTypeWords[] = {
    TKeyword::kw_imemtable,      TKeyword::kw_itable,         TKeyword::kw_isql,
    TKeyword::kw_iadosql,        TKeyword::kw_idirectory,     TKeyword::kw_ifile,
    TKeyword::kw_itextfile,      TKeyword::kw_ibinaryfile,    TKeyword::kw_imemory,
    TKeyword::kw_iactiveprocess, TKeyword::kw_ifoldermonitor, TKeyword::kw_ibitmap,
    TKeyword::kw_iclientsocket,  TKeyword::kw_iserversocket,  TKeyword::kw_iftp,
    TKeyword::kw_ihttp,          TKeyword::kw_ipop3,          TKeyword::kw_ismtp,
    TKeyword::kw_itimer,         TKeyword::kw_imt940,         TKeyword::kw_ipopupmenu,
    TKeyword::kw_iaction,        TKeyword::kw_iactionlist,    TKeyword::kw_iimagelist,
};

[[noreturn]] void fillObjectUnknownWord(const QString& UpperWord) {
    // The line break stands before each word, so the list starts on a line of its own below the
    // message.
    QString words;
    for (TKeyword word : FillObjectTypeWords)
        words += QStringLiteral("\r\n") + KeywordValue(word);
    throw EInterRun::Followed(30, {u'[' + UpperWord + u']'}, words);
}

// The host's own types: its description is loaded in place of a generated one.
void fillObjectByHook(TInterPr& I, TObjVariable& Obj, const QString& UpperWord) {
    QString methods;
    if (!I.FOnGetFillObject || !I.FOnGetFillObject(&I, &Obj, UpperWord, methods))
        fillObjectUnknownWord(UpperWord);
    // Obj is emptied only after the hook has accepted the word and the parenthesis is there; an
    // error up to here does not reach FreeObjVariable.
    InterPrExpectCloseParen(I);
    FreeObjVariable(&Obj);
    StampObjVariable(Obj);
    LoadObjDescription(Obj, methods);
}

void fillObjectReadArguments(TInterPr& I, const TObjType& Type, TObjFill& Fill) {
    // A type without a reader takes no arguments, so the parenthesis must follow its word
    // directly.
    if (Type.ReadArguments)
        Type.ReadArguments(I, Fill);
    InterPrExpectCloseParen(I);
}

// The next text argument together with the comma before it.
QString fillObjectText(TInterPr& I) {
    InterPrExpectComma(I);
    QString text;
    InterPrEvalString(I, false, false, text);
    return text;
}

// Entries that differ only in case count as equal and keep the order they were found in.
void fillObjectSort(QStringList& List) {
    std::stable_sort(List.begin(), List.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
}

// One string member per entry, named Names[i] and valued Values[i]; no entry, no members.
void fillObjectListing(TObjVariable& Obj, const QStringList& Names, const QStringList& Values) {
    if (Names.isEmpty())
        return;
    // The lists run in parallel: Values needs at least as many entries as Names.
    ObjBeginDescription(Obj, Obj.ObjectTyp);
    for (qsizetype i = 0; i < Names.size(); ++i)
        AddObjDescriptionProperty(Obj, 1, Names.at(i), 0, Values.at(i));
}

} // namespace

void InterPrCreateObject(TInterPr& I, TObjVariable& Obj, TObjCreateMode Mode) {
    if (Mode != TObjCreateMode::FillObject) {
        UserObjectLoad(I, Obj, Mode == TObjCreateMode::LoadFromRegistry);
        return;
    }
    const QString word = InterPrUpperCase(InterPrStringArgOpen(I));
    const TObjType* type = ObjFillTypeOf(word);
    if (!type) {
        fillObjectByHook(I, Obj, word);
        return;
    }
    // The word is known but nothing can create it, which gets its own error instead of the list of
    // type words.
    if (!type->Server.Create)
        throw EInterRun(105, {word});
    TObjFill fill;
    // With ReadThenEmpty an argument that raises leaves the variable's old content in place; in
    // the other order the content is already gone when the arguments are evaluated.
    if (type->Order == TObjFillOrder::ReadThenEmpty) {
        fillObjectReadArguments(I, *type, fill);
        FreeObjVariable(&Obj);
    } else {
        FreeObjVariable(&Obj);
        fillObjectReadArguments(I, *type, fill);
    }
    StampObjVariable(Obj);
    // Set before Create runs, because fillObjectListing passes Obj.ObjectTyp on to
    // ObjBeginDescription.
    Obj.ObjectTyp = KeywordValue(type->Keyword);
    type->Server.Create(I, Obj, fill);
    // Types that hold only a listing may leave no MultiPointer, and a pointer may have no
    // component; neither gets a name.
    if (Obj.MultiPointer) {
        if (ComponentCore* component = Obj.MultiPointer->Component())
            ObjNameComponent(*component, Obj);
    }
    DescribeObjType(Obj, type->Keyword, fill);
}

void ObjReadFolder(TInterPr& I, TObjFill& Fill) {
    const QString folder = fillObjectText(I);
    // The folder is kept as the script wrote it. The check uses the path InterPrScriptPath makes
    // of it, and the creators convert it again the same way.
    Fill.Values.insert(QStringLiteral("folder"), folder);
    CheckScriptAccess(I, TScriptAccess::FileInfo, InterPrScriptPath(folder));
}

void ObjReadFolderAndMask(TInterPr& I, TObjFill& Fill) {
    // The folder's access check runs before the mask is read.
    ObjReadFolder(I, Fill);
    Fill.Values.insert(QStringLiteral("mask"), InterPrUpperCase(fillObjectText(I)));
}

void ObjReadProcessList(TInterPr& I, TObjFill&) {
    // No argument is read. The check belongs to the reading step, which InterPrCreateObject
    // completes before it calls Create.
    CheckScriptAccess(I, TScriptAccess::ProcessList, QString());
}

void ObjReadFileAndMode(TInterPr& I, TObjFill& Fill) {
    // Two statements, because each call moves the reading position: file name first, then mode.
    Fill.Values.insert(QStringLiteral("filename"), fillObjectText(I));
    Fill.Values.insert(QStringLiteral("mode"), InterPrUpperCase(fillObjectText(I)));
}

void ObjReadOptionalFile(TInterPr& I, TObjFill& Fill) {
    // The look at the next character leaves the comma in place for fillObjectText. Without a comma
    // the key filename is not inserted at all.
    if (InterPrReadNextChar(I) == u',')
        Fill.Values.insert(QStringLiteral("filename"), fillObjectText(I));
}

void ObjReadFolderAndProcedure(TInterPr& I, TObjFill& Fill) {
    Fill.Values.insert(QStringLiteral("folder"), fillObjectText(I));
    Fill.Values.insert(QStringLiteral("procedure"), fillObjectText(I));
}

void ObjReadActionList(TInterPr& I, TObjFill& Fill) {
    // The argument is an object and not a text, so it goes into its own field instead of Values.
    InterPrExpectComma(I);
    Fill.ActionList = InterPrReadObjectParam(I);
}


void ObjCreateDirectoryList(TInterPr&, TObjVariable& Obj, TObjFill& Fill) {
    QStringList folders;
    GetSubFolders(folders, InterPrScriptPath(Fill.Values.value(QStringLiteral("folder"))), false);
    fillObjectSort(folders);
    fillObjectListing(Obj, folders, folders);
}

void ObjCreateFileList(TInterPr&, TObjVariable& Obj, TObjFill& Fill) {
    QStringList paths;
    FindFiles(paths, InterPrScriptPath(Fill.Values.value(QStringLiteral("folder"))),
              Fill.Values.value(QStringLiteral("mask")), true, true, true, false);
    // Sorted by the full path, before the names are cut, so that names and paths stay in step.
    fillObjectSort(paths);
    QStringList names;
    // /a/b.txt gives b.txt; a path without a slash gives -1 + 1 = 0 and is kept whole.
    for (const QString& path : paths)
        names.append(path.mid(path.lastIndexOf(u'/') + 1));
    fillObjectListing(Obj, names, paths);
}

void ObjCreateProcessList(TInterPr&, TObjVariable& Obj, TObjFill&) {
    QStringList processes;
    GetProcessList(&processes);
    fillObjectSort(processes);
    fillObjectListing(Obj, processes, processes);
}

} // namespace korvanta
