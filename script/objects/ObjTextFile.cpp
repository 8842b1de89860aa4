/*
 * Keeps a list of text lines as a script object and moves it between memory and disk.
 * ObjCreateTextFile puts the list into StringList, which the property reader and the member
 * executor then share; without it, or for another object type, both return false. Each member
 * answers to a longer and a shorter keyword, and an unknown one raises InterRun 3. Files are
 * reached only after the script path has been resolved and the access gate asked, and saving uses
 * the encoding that ScriptTextFileBytes picks.
 */
#include "objects/ObjStreamTypes.h"

#include "core/StringList.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/ObjTypes_p.h"
#include "objects/ObjVariable.h"
#include "os/SafeFileWrite.h"
#include "runtime/Exception.h"
#include "text/AnsiCodePage.h"

#include <algorithm>

// The text-file object: a string list loaded from and saved to text files.
namespace korvanta {

namespace {

bool objTextFileIsOwn(const TObjVariable& Obj) {
    return Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_itextfile), Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray ScriptTextFileBytes(const TStringList& Lines) {
    const QString text = Lines.Text();
    // A single character outside the page switches the whole file to UTF-8: a text with "é" stays
    // Windows-1252, and adding "Ж" changes it. Characters below 0x80 need no lookup, being the
    // same in both encodings.
    const bool fitsPage = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x80 || UnicodeToWindows1252Byte(c.unicode()) >= 0;
    });
    if (fitsPage)
        return UnicodeToWindows1252(text);
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

void ObjCreateTextFile(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    auto lines = std::make_unique<TStringList>();
    const QString fileName = Fill.Values.value(QStringLiteral("filename"));
    // Without a file name the list starts empty and no access question is asked.
    if (!fileName.isEmpty()) {
        const QString name = InterPrScriptPath(fileName);
        // Stands outside the try block, so a refusal reaches the script and is not mistaken for an
        // unreadable file that gives an empty list.
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
        try {
            lines->LoadFromFile(name);
        } catch (const Exception&) {
            // A file that cannot be read gives an empty list, as a new one would be.
        }
    }
    Obj.StringList = std::move(lines);
}

bool GetTextFileObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                            const QString& Member) {
    if (!objTextFileIsOwn(Obj) || !Obj.StringList)
        return false;
    const TStringList& lines = *Obj.StringList;
    if (IsKeyword(Member, TKeyword::kw_stringcount) || IsKeyword(Member, TKeyword::kw_count))
        Result = TObjValue::Integer(lines.Count());
    else if (IsKeyword(Member, TKeyword::kw_indexofstring) || IsKeyword(Member, TKeyword::kw_indexof))
        Result = TObjValue::Integer(lines.IndexOf(InterPrStringArgOnly(I)));
    else if (IsKeyword(Member, TKeyword::kw_getstring) || IsKeyword(Member, TKeyword::kw_string))
        Result = TObjValue::String(lines.Strings(InterPrNumberToInteger(InterPrNumberArgOnly(I))));
    else if (IsKeyword(Member, TKeyword::kw_stringstext) || IsKeyword(Member, TKeyword::kw_text))
        Result = TObjValue::String(lines.Text());
    else
        throw EInterRun(3, {Member});
    return true;
}

bool ExecTextFileObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!objTextFileIsOwn(Obj) || !Obj.StringList)
        return false;
    TStringList& lines = *Obj.StringList;
    if (IsKeyword(Member, TKeyword::kw_savestringstofile) || IsKeyword(Member, TKeyword::kw_savetofile)) {
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        CheckScriptAccess(I, TScriptAccess::FileWrite, name);
        QString error;
        // The bytes are complete before the write begins, and a failure carries the writer's own
        // error text into the message.
        if (!WriteFileAtomic(name, ScriptTextFileBytes(lines), false, &error))
            throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, error));
    } else if (IsKeyword(Member, TKeyword::kw_loadstringsfromfile) ||
               IsKeyword(Member, TKeyword::kw_loadfromfile)) {
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
        // Load errors are not caught here and reach the script, whereas the create function turns
        // them into an empty list.
        lines.LoadFromFile(name);
    } else if (IsKeyword(Member, TKeyword::kw_addstring) || IsKeyword(Member, TKeyword::kw_add)) {
        lines.Add(InterPrStringArgOnly(I));
    } else if (IsKeyword(Member, TKeyword::kw_deletestring) || IsKeyword(Member, TKeyword::kw_delete)) {
        lines.Delete(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    } else if (IsKeyword(Member, TKeyword::kw_insertstring) || IsKeyword(Member, TKeyword::kw_insert)) {
        // The index is read in a statement of its own because both calls consume script text in
        // order. C++ does not fix the order in which function arguments are evaluated, so nesting
        // both in Insert could read the text first.
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgFirst(I));
        lines.Insert(index, InterPrStringArgLast(I));
    } else if (IsKeyword(Member, TKeyword::kw_stringstext) || IsKeyword(Member, TKeyword::kw_text)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        lines.SetText(text);
    } else if (IsKeyword(Member, TKeyword::kw_clearstrings) || IsKeyword(Member, TKeyword::kw_clear)) {
        lines.Clear();
    } else if (IsKeyword(Member, TKeyword::kw_sortstrings) || IsKeyword(Member, TKeyword::kw_sort)) {
        lines.Sort();
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
