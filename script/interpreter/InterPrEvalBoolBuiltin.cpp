/*
 * Computes the built-in words whose value is a Boolean. InterPrEvalBoolBuiltin turns the word into
 * a keyword, and the chosen case reads its arguments from the reading position of I, left to
 * right, through the argument readers. Built-ins that touch files, folders or the process list
 * read their whole argument list first, then ask CheckScriptAccess, and only then act. The
 * registry words share one registry object in ScriptRuntime(), and the form words send messages
 * through ScriptHost(). Most operations that cannot be carried out give false, while errors in the
 * argument list leave as exceptions.
 */
#include "interpreter/InterPrBuiltins.h"

#include "CalendarManager.h"
#include "WordLists.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ProcessUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "stream/CryptUtils.h"
#include "text/AnsiString.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace korvanta {

namespace {

// The messages of the form windows: load a form modally, is a form open.
constexpr int boolBuiltinLoadModalMessage = 6530;
constexpr int boolBuiltinIsFormOpenMessage = 6536;

// The gate is asked with the name as the script wrote it, before the name is converted to a path.
// Its result is not looked at here, so a refusal can stop the caller only by an exception.
QString boolBuiltinPath(TInterPr& I, TScriptAccess Access, const QString& Name) {
    CheckScriptAccess(I, Access, Name);
    return InterPrScriptPath(Name);
}

// (text, text) read before the gate sees either.
std::pair<QString, QString> boolBuiltinTwoTexts(TInterPr& I) {
    // Reading into a local first consumes "( text ," before the second reader goes on with "text
    // )".
    const QString first = InterPrStringArgFirst(I);
    return {first, InterPrStringArgLast(I)};
}

// Overwrite is not passed to CopyFile, so an existing target has to be turned away here
// beforehand. Both gates are asked before either file is touched.
bool boolBuiltinCopyFile(TInterPr& I) {
    const QString source = InterPrStringArgFirst(I);
    const QString target = InterPrStringArgNext(I);
    const bool overwrite = InterPrBoolArgLast(I);
    const QString from = boolBuiltinPath(I, TScriptAccess::FileRead, source);
    const QString to = boolBuiltinPath(I, TScriptAccess::FileWrite, target);
    if (!overwrite && QFileInfo::exists(to))
        return false;
    return CopyFile(from, to);
}

bool boolBuiltinMoveFile(TInterPr& I) {
    const auto [source, target] = boolBuiltinTwoTexts(I);
    // Moving takes the source away from its place, so the source needs write access too, where
    // copying asks only for read access.
    const QString from = boolBuiltinPath(I, TScriptAccess::FileWrite, source);
    const QString to = boolBuiltinPath(I, TScriptAccess::FileWrite, target);
    // A missing source or a folder gives false without a move being tried.
    return QFileInfo(from).isFile() && MoveFile(from, to);
}

bool boolBuiltinDeleteFile(TInterPr& I) {
    const QString path = boolBuiltinPath(I, TScriptAccess::FileDelete, InterPrStringArgOnly(I));
    // A folder gives false here and needs deletedirectory; a missing file gives false because
    // QFile::remove fails.
    return !QFileInfo(path).isDir() && QFile::remove(path);
}

bool boolBuiltinSetFileDate(TInterPr& I) {
    const auto [name, text] = boolBuiltinTwoTexts(I);
    const QString path = boolBuiltinPath(I, TScriptAccess::FileWrite, name);
    double value = 0;
    // Unlike the other file built-ins, a text that is no date raises an error instead of giving
    // false. The gate has been asked by then, so a refused file is reported first.
    if (!TryStrToDateTime(text, value))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(text));
    return SetFileTimes(path, value);
}

// The folders a script may never delete: the root, the home folder, the program's data and its
// own folder, however the path reaches them.
bool boolBuiltinIsProtectedFolder(const QString& Canonical) {
    const QString protectedFolders[] = {QStringLiteral("/"), QDir::homePath(), MyAppFolder,
                                        GetProgramFolder()};
    for (const QString& folder : protectedFolders) {
        // canonicalFilePath resolves links and ".." parts, which makes different spellings of one
        // folder equal. It is empty for a folder that does not exist, and such an entry is
        // skipped.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        // Equality is the test, so a folder inside the home folder does not match because of its
        // parent.
        if (!canonical.isEmpty() && canonical == Canonical)
            return true;
    }
    return false;
}

bool boolBuiltinDeleteDirectory(TInterPr& I) {
    const QString name = InterPrStringArgOnly(I);
    const QString path = boolBuiltinPath(I, TScriptAccess::FolderDelete, name);
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // The order of tests matters little, but all must pass before anything is removed: a relative
    // path would depend on the current folder, and without a canonical path the protected folders
    // could not be compared. A refusal is reported and gives false.
    if (path.isEmpty() || info.isRelative() || !info.isDir() || canonical.isEmpty() ||
        boolBuiltinIsProtectedFolder(canonical)) {
        Report(ptError, QStringLiteral("deletedirectory: Der Ordner \"%1\" wird nicht gelöscht.").arg(name));
        return false;
    }
    // A link to a folder goes as a link; DeleteFolder never follows links inside.
    if (info.isSymLink())
        return QFile::remove(path);
    return DeleteFolder(path, true);
}

// Expects one of the three keywords copydirectory, renamedirectory or movedirectory. Copying alone
// has a third, Boolean argument, so the keyword decides which reader takes the target: the one
// ending at a comma or the one ending at ")".
bool boolBuiltinFolderOperation(TInterPr& I, TKeyword Keyword) {
    const QString source = InterPrStringArgFirst(I);
    QString target;
    bool simpleProgress = false;
    if (Keyword == TKeyword::kw_copydirectory) {
        target = InterPrStringArgNext(I);
        simpleProgress = InterPrBoolArgLast(I);
    } else {
        target = InterPrStringArgLast(I);
    }
    // Copying leaves the source as it is and needs read access; renaming and moving change it and
    // need write access to the folder.
    const TScriptAccess sourceAccess =
        Keyword == TKeyword::kw_copydirectory ? TScriptAccess::FileRead : TScriptAccess::FolderWrite;
    const QString from = boolBuiltinPath(I, sourceAccess, source);
    const QString to = boolBuiltinPath(I, TScriptAccess::FolderWrite, target);
    if (!QFileInfo(from).isDir())
        return false;
    switch (Keyword) {
    case TKeyword::kw_copydirectory:
        return CopyFolder(from, to, simpleProgress);
    case TKeyword::kw_renamedirectory:
        return RenameFolder(from, to);
    default:
        return MoveFolder(from, to);
    }
}

// A missing source gives false: nothing was encrypted.
bool boolBuiltinCryptFile(TInterPr& I, bool Encrypt) {
    const QString source = InterPrStringArgFirst(I);
    const QString target = InterPrStringArgNext(I);
    const QString key = InterPrStringArgLast(I);
    // An empty argument ends the call before the gate is asked, so this case gives false and no
    // refusal.
    if (source.isEmpty() || target.isEmpty() || key.isEmpty())
        return false;
    const QString from = boolBuiltinPath(I, TScriptAccess::FileRead, source);
    const QString to = boolBuiltinPath(I, TScriptAccess::FileWrite, target);
    if (!QFileInfo(from).isFile())
        return false;
    ShowHourglass();
    // The guard restores the cursor on every way out, including exceptions that the handler below
    // does not catch.
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        if (Encrypt)
            EncryptFileDES(from, to, AnsiString(key));
        else
            DecryptFileDES(from, to, AnsiString(key));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

bool boolBuiltinRegistryOpen(TInterPr& I) {
    const QString key = InterPrStringArgOnly(I);
    // Asked before the runtime is changed, so a refused call leaves a registry that is already
    // open untouched.
    CheckScriptAccess(I, TScriptAccess::RegistryWrite, key);
    TScriptRuntime& runtime = ScriptRuntime();
    // One registry is kept at a time: one still open is announced with a message and closed before
    // the new one takes its place.
    if (runtime.ScriptRegistry) {
        ScriptHost().ShowMessage(Gw(InterRunLanguages(), 41));
        runtime.ScriptRegistry.reset();
    }
    runtime.ScriptRegistry = std::make_unique<TERegistry>();
    runtime.ScriptRegistry->OpenKey(key, true);
    return true;
}

bool boolBuiltinRegistryBool(TInterPr& I) {
    TERegistry& registry = InterPrScriptRegistry();
    const QString name = InterPrStringArgFirst(I);
    const bool fallback = InterPrBoolArgLast(I);
    CheckScriptAccess(I, TScriptAccess::RegistryRead, name);
    return registry.ReadBool(name, fallback);
}

bool boolBuiltinIsHoliday(const QString& Text) {
    double date = 0;
    // A text that is no date gives false without asking the calendar.
    return TryStrToDate(Text, date) && CalendarManager().IsFeiertag(date);
}

} // namespace

// A dot anywhere in the name counts as an extension: "a.b" stays as it is, while "a" gets a dot
// and FormFileExtension.
QString InterPrFormFileName(const QString& Name) {
    return Name.contains(u'.') ? Name : Name + u'.' + FormFileExtension.toString();
}

// True means that the message was handled without an Exception. The file test stands outside the
// try block, so a refusal by the gate reaches the script instead of becoming false.
bool InterPrLoadModal(TInterPr& I, const QString& Name) {
    const QString name = InterPrFormFileName(Name);
    if (!QFileInfo(boolBuiltinPath(I, TScriptAccess::FileInfo, name)).isFile())
        return false;
    try {
        ScriptHost().SendMessage(I.ProgrammHandle, boolBuiltinLoadModalMessage, 0, 0, name);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// The name goes out as given, without the extension InterPrLoadModal adds; a reply other than 0
// means open.
bool InterPrIsFormOpen(TInterPr& I, const QString& Name) {
    return ScriptHost().SendMessage(I.ProgrammHandle, boolBuiltinIsFormOpenMessage, 0, 0, Name) != 0;
}

bool InterPrEvalBoolBuiltin(TInterPr& I, const QString& Word) {
    // A value left in the cache is handed out once, whatever Word is, and no argument is read.
    // Clearing the flag first matters: otherwise the next built-in would get the same value again.
    if (I.BoolCacheFlag) {
        I.BoolCacheFlag = false;
        return I.BoolCache;
    }
    const std::optional<TKeyword> keyword = KeywordOf(Word);
    if (!keyword) {
        // The language's own yes and no words.
        return Word == JaUpperWord;
    }
    switch (*keyword) {
    case TKeyword::kw_false:
        return false;
    case TKeyword::kw_true:
        return true;
    case TKeyword::kw_odd:
        // The number is rounded first, halves to even: odd(2.5) tests 2 and is false. The bit test
        // also works below zero: -3 has its lowest bit set and is true.
        return (InterPrNumberToInteger(InterPrNumberArgOnly(I)) & 1) != 0;
    case TKeyword::kw_sametext:
    case TKeyword::kw_ansisametext: {
        const auto [a, b] = boolBuiltinTwoTexts(I);
        return AnsiUpperCase(a) == AnsiUpperCase(b);
    }
    case TKeyword::kw_findstring: {
        const auto [mask, text] = boolBuiltinTwoTexts(I);
        // The script gives the mask first, MatchesMaskUmlaut takes it second.
        return MatchesMaskUmlaut(text, mask);
    }
    case TKeyword::kw_debug:
        return I.Debug;
    case TKeyword::kw_not:
        // The operand has to stand in parentheses, as the reader expects "( Boolean )".
        return !InterPrBoolArgOnly(I);
    case TKeyword::kw_deleteobject:
        return ScriptHost().DeleteObject(quint32(InterPrNumberToInteger(InterPrNumberArgOnly(I))));
    case TKeyword::kw_fileexists: {
        const QFileInfo info(boolBuiltinPath(I, TScriptAccess::FileInfo, InterPrStringArgOnly(I)));
        return info.exists() && !info.isDir();
    }
    case TKeyword::kw_directoryexists:
        return QFileInfo(boolBuiltinPath(I, TScriptAccess::FileInfo, InterPrStringArgOnly(I))).isDir();
    case TKeyword::kw_savetexttofile:
    case TKeyword::kw_str2file: {
        const auto [name, text] = boolBuiltinTwoTexts(I);
        const QString path = boolBuiltinPath(I, TScriptAccess::FileWrite, name);
        return !path.isEmpty() && Str2File(AnsiString(text).bytes(), path);
    }
    case TKeyword::kw_registryopen:
        return boolBuiltinRegistryOpen(I);
    case TKeyword::kw_registryclose:
        InterPrScriptRegistry();
        ScriptRuntime().ScriptRegistry.reset();
        return true;
    case TKeyword::kw_registryreadboolean:
        return boolBuiltinRegistryBool(I);
    case TKeyword::kw_printing:
        return ScriptRuntime().ScriptPrintingActive;
    case TKeyword::kw_isdate: {
        double date = 0;
        return InterPrTryStrToDate(InterPrStringArgOnly(I), date);
    }
    case TKeyword::kw_isfeiertag:
    case TKeyword::kw_isholiday:
        return boolBuiltinIsHoliday(InterPrStringArgOnly(I));
    case TKeyword::kw_isrunningprocess: {
        const QString name = InterPrStringArgOnly(I);
        CheckScriptAccess(I, TScriptAccess::ProcessList, name);
        return IsProcessRunning(name, false);
    }
    case TKeyword::kw_loadmodal:
        return InterPrLoadModal(I, InterPrStringArgOnly(I));
    case TKeyword::kw_isopenform:
        return InterPrIsFormOpen(I, InterPrStringArgOnly(I));
    case TKeyword::kw_copyfile:
        return boolBuiltinCopyFile(I);
    case TKeyword::kw_renamefile:
    case TKeyword::kw_movefile:
        return boolBuiltinMoveFile(I);
    case TKeyword::kw_deletefile:
        return boolBuiltinDeleteFile(I);
    case TKeyword::kw_setfiledate:
        return boolBuiltinSetFileDate(I);
    case TKeyword::kw_copydirectory:
    case TKeyword::kw_renamedirectory:
    case TKeyword::kw_movedirectory:
        return boolBuiltinFolderOperation(I, *keyword);
    case TKeyword::kw_deletedirectory:
        return boolBuiltinDeleteDirectory(I);
    case TKeyword::kw_cryptfile:
        return boolBuiltinCryptFile(I, true);
    case TKeyword::kw_uncryptfile:
        return boolBuiltinCryptFile(I, false);
    // The arguments are read all the same, so that the reading position ends behind the list and
    // the expression goes on there.
    case TKeyword::kw_exist:
        // Loading a library a script names would run its code: nothing is loaded.
        boolBuiltinTwoTexts(I);
        return false;
    default:
        // zipfolder, zipfiles and unzip: there is no zip support; an argument list stays unread.
        return Word == JaUpperWord;
    }
}

} // namespace korvanta
