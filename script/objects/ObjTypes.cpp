/*
 * Holds the table of built-in script object types and answers the questions asked of it: which
 * type an object has, which type a fill word means, and who serves a member. A fill finds its row
 * by word, and DescribeObjType then generates the members from the type's list. Later member reads
 * and executions go from the object's ObjectTyp to the row, through a check that the run-time
 * object is there, and on to the type's server. The table is shared, writable state:
 * RegisterObjType swaps servers in place, so a lookup sees whichever server is registered at that
 * moment.
 */
#include "objects/ObjTypes.h"

#include "interpreter/EInterRun.h"
#include "interpreter/Keywords.h"
#include "objects/ActionHelper.h"
#include "objects/FTPClientHelper.h"
#include "objects/FolderMonitorHelper.h"
#include "objects/HTTPClientHelper.h"
#include "objects/MemTableObj.h"
#include "objects/ObjDescription.h"
#include "objects/ObjStreamTypes.h"
#include "objects/ObjTypes_p.h"
#include "objects/ObjVariable.h"
#include "objects/ObjectMembers.h"
#include "objects/Pop3Helper.h"
#include "objects/SMTPHelper.h"
#include "objects/TimerHelper.h"

#include <iterator>

namespace korvanta {

namespace {

// In the order fillobject compares the type words. The GUI library serves ibitmap, iimagelist and
// ipopupmenu. The socket types are never filled: objects of theirs come only from descriptions.
constexpr auto ObjReadFirst = TObjFillOrder::ReadThenEmpty;
constexpr auto ObjEmptyFirst = TObjFillOrder::EmptyThenRead;
constexpr auto ObjNotFilled = TObjFillOrder::NotFilled;

// clang-format off
constinit TObjType g_objTypes[] = {
    {TKeyword::kw_imemtable,      TKeyword::kw_memtablesource,      TObjRuntimeSlot::MultiPointer, ObjReadFirst,  nullptr,                   {ObjCreateMemTable, GetMemTableObjProperty, ExecMemTableObjMember}},
    {TKeyword::kw_idirectory,     TKeyword::kw_directorysource,     TObjRuntimeSlot::None,         ObjReadFirst,  ObjReadFolder,             {ObjCreateDirectoryList}},
    {TKeyword::kw_ifile,          TKeyword::kw_filesource,          TObjRuntimeSlot::None,         ObjReadFirst,  ObjReadFolderAndMask,      {ObjCreateFileList}},
    {TKeyword::kw_iactiveprocess, TKeyword::kw_activeprocesssource, TObjRuntimeSlot::None,         ObjReadFirst,  ObjReadProcessList,        {ObjCreateProcessList}},
    {TKeyword::kw_ibinaryfile,    TKeyword::kw_binaryfilesource,    TObjRuntimeSlot::BinFile,      ObjEmptyFirst, ObjReadFileAndMode,        {ObjCreateBinaryFile, GetBinaryFileObjProperty, ExecBinaryFileObjMember}},
    {TKeyword::kw_imemory,        TKeyword::kw_memorysource,        TObjRuntimeSlot::MemoryStream, ObjEmptyFirst, nullptr,                   {ObjCreateMemory, GetMemoryObjProperty, ExecMemoryObjMember}},
    {TKeyword::kw_itextfile,      TKeyword::kw_textfilesource,      TObjRuntimeSlot::StringList,   ObjEmptyFirst, ObjReadOptionalFile,       {ObjCreateTextFile, GetTextFileObjProperty, ExecTextFileObjMember}},
    {TKeyword::kw_ifoldermonitor, TKeyword::kw_foldermonitorsource, TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, ObjReadFolderAndProcedure, {ObjCreateFolderMonitor, GetFolderMonitorObjProperty, ExecFolderMonitorObjMember}},
    {TKeyword::kw_ibitmap,        TKeyword::kw_bitmapsource,        TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, ObjReadOptionalFile,       {}},
    {TKeyword::kw_itimer,         TKeyword::kw_timersource,         TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreateTimer, GetTimerObjProperty, ExecTimerObjMember}},
    {TKeyword::kw_iimagelist,     TKeyword::kw_imagelistsource,     TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {}},
    {TKeyword::kw_ipopupmenu,     std::nullopt,                     TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {}},
    {TKeyword::kw_iaction,        std::nullopt,                     TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, ObjReadActionList,         {ObjCreateAction, GetActionObjProperty, ExecActionObjMember}},
    {TKeyword::kw_iactionlist,    std::nullopt,                     TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreateActionList, GetActionListObjProperty, ExecActionListObjMember}},
    {TKeyword::kw_iftp,           TKeyword::kw_ftpsource,           TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreateFtp, GetFtpObjProperty, ExecFtpObjMember}},
    {TKeyword::kw_ihttp,          TKeyword::kw_httpsource,          TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreateHttp, GetHttpObjProperty, ExecHttpObjMember}},
    {TKeyword::kw_ipop3,          TKeyword::kw_pop3source,          TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreatePop3, GetPop3ObjProperty, ExecPop3ObjMember}},
    {TKeyword::kw_ismtp,          TKeyword::kw_smtpsource,          TObjRuntimeSlot::MultiPointer, ObjEmptyFirst, nullptr,                   {ObjCreateSmtp, GetSmtpObjProperty, ExecSmtpObjMember}},
    {TKeyword::kw_iclientsocket,  std::nullopt,                     TObjRuntimeSlot::None,         ObjNotFilled,  nullptr,                   {nullptr, GetClientSocketObjProperty, ExecClientSocketObjMember}},
    {TKeyword::kw_iserversocket,  std::nullopt,                     TObjRuntimeSlot::None,         ObjNotFilled,  nullptr,                   {nullptr, GetServerSocketObjProperty, ExecServerSocketObjMember}},
};
// clang-format on

bool objHasRuntime(const TObjVariable& Obj, TObjRuntimeSlot Slot) {
    // A type in slot None holds no run-time object, so none can be lacking. The two socket rows,
    // for example, pass here and go straight to their reader or executor.
    switch (Slot) {
    case TObjRuntimeSlot::None:
        return true;
    case TObjRuntimeSlot::MultiPointer:
        // The holder can outlive the component it wraps, so a non-null pointer is not enough. The
        // null test has to stay in front of the Alive call.
        return Obj.MultiPointer && Obj.MultiPointer->Alive();
    case TObjRuntimeSlot::BinFile:
        return Obj.BinFile != nullptr;
    case TObjRuntimeSlot::MemoryStream:
        return Obj.MemoryStream != nullptr;
    case TObjRuntimeSlot::StringList:
        return Obj.StringList != nullptr;
    }
    // Reached only with a value outside the enumeration. Answering false makes objRequireRuntime
    // raise the error instead of letting a server run.
    return false;
}

// Both member paths call this before they enter the server, so a server is entered only when the
// field named by the type's slot is filled.
void objRequireRuntime(const TObjVariable& Obj, const TObjType& Type) {
    if (!objHasRuntime(Obj, Type.Slot))
        throw EInterRun(106, {ObjDisplayName(Obj)});
}

} // namespace

// Walks the table and returns a pointer into it. The table is static, so the pointer stays valid,
// and a server registered later is seen through it.
const TObjType* ObjTypeOf(const QString& ObjectTyp, bool CaseSensitive) {
    // User objects are the most common by far and no type word reads "User".
    if (ObjectTyp == QLatin1String("User"))
        return nullptr;
    const Qt::CaseSensitivity sensitivity = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const TObjType& type : g_objTypes) {
        const QString& value = KeywordValue(type.Keyword);
        // A keyword without a value is skipped; otherwise an object with an empty ObjectTyp would
        // match that row.
        if (!value.isEmpty() && ObjectTyp.compare(value, sensitivity) == 0)
            return &type;
    }
    return nullptr;
}

// Finds the row by its main keyword only, so passing a synonym changes nothing. A keyword without
// a row gives back an empty server, which is also what a row without a server gives, such as
// ibitmap before its first registration; the caller can't tell the two apart.
TObjTypeServer RegisterObjType(TKeyword Type, const TObjTypeServer& Server) {
    for (TObjType& type : g_objTypes) {
        if (type.Keyword == Type)
            return std::exchange(type.Server, Server);
    }
    return {};
}

// The first matching row wins, so the row order decides if two words ever read the same. Rows
// marked NotFilled are passed over, which makes the word of a socket type count as unknown here.
// The synonym is optional and is tested before it is used.
const TObjType* ObjFillTypeOf(const QString& UpperWord) {
    for (const TObjType& type : g_objTypes) {
        if (type.Order != TObjFillOrder::NotFilled &&
            (IsKeyword(UpperWord, type.Keyword) || (type.Synonym && IsKeyword(UpperWord, *type.Synonym))))
            return &type;
    }
    return nullptr;
}

void DescribeObjType(TObjVariable& Obj, TKeyword Type, const TObjFill& Fill) {
    const std::span<const TObjMemberRow> members = ObjectMembersOf(Type);
    // Leaves before ObjBeginDescription, so for a type without a member list the object keeps its
    // lists and its ObjectTyp.
    if (members.empty())
        return;
    ObjBeginDescription(Obj, KeywordValue(Type));
    for (const TObjMemberRow& member : members) {
        const QString value = QString::fromLatin1(member.Value);
        // A leading "@" makes the rest a key into Fill.Values: "@filename" takes the value stored
        // under "filename", while a text without the "@" is used as it stands. A key that the fill
        // did not supply gives an empty string, not an error. It follows that a literal starting
        // with "@" cannot be written in a member list.
        TObjProperty& property =
            AddObjDescriptionProperty(Obj, member.Kind, ObjectMemberName(member), member.ResultKind,
                                      value.startsWith(u'@') ? Fill.Values.value(value.mid(1)) : value);
        // The flag is applied to the record just added, so it comes after the member has its kind
        // and value.
        ApplyObjDescriptionFlag(property, QString::fromLatin1(member.Flag));
    }
}

bool InterPrGetObjTypeProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                               const QString& Member) {
    // Compared with regard to case, unlike the executor below. If the keyword's value is "ITIMER",
    // an object typed "itimer" gets false here and is read by the generic rule, yet its methods
    // still reach the timer's executor.
    const TObjType* type = ObjTypeOf(Obj.ObjectTyp, true);
    // Tested before the run-time object is required. An ibitmap object in a program where no
    // server was registered therefore falls back to the generic rule and does not raise InterRun
    // 106.
    if (!type || !type->Server.Reader)
        return false;
    objRequireRuntime(Obj, *type);
    return type->Server.Reader(I, Obj, Property, Result, Member);
}

bool InterPrExecObjTypeMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    // Ignores case, as FreeObjVariableObject does, so an object whose members can be executed is
    // also one whose run-time object is released by type.
    const TObjType* type = ObjTypeOf(Obj.ObjectTyp, false);
    if (!type || !type->Server.Executor)
        return false;
    objRequireRuntime(Obj, *type);
    return type->Server.Executor(I, Obj, Member);
}

} // namespace korvanta
