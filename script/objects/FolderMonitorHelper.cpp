/*
 * Gives scripts an object that watches a folder and calls one of their procedures when something
 * in it changes. Creation ties a helper to a monitor and to the program instance; the statement
 * side changes the monitor's settings and the expression side reads them back. A change travels
 * from the monitor through the helper's handler into the program, provided that instance is still
 * alive. Settings that would start or restart a watch pass the access gate before the monitor is
 * touched, so a refusal leaves it as it was.
 */
#include "objects/FolderMonitorHelper.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/ObjTypes_p.h"

namespace korvanta {

namespace {

// The Boolean members and the kind each stands for.
struct TFolderMonitorKindMember {
    TKeyword Member;
    TFileChangeFilter Kind;
};
// There is no row for fnSecurity, so a script can neither read nor switch that kind.
constexpr TFolderMonitorKindMember folderMonitorKindMembers[] = {
    {TKeyword::kw_scanfolderbyfilenamechange, TFileChangeFilter::fnFileName},
    {TKeyword::kw_scanfolderbydirectorynamechange, TFileChangeFilter::fnDirName},
    {TKeyword::kw_scanfolderbyfilelastwritechange, TFileChangeFilter::fnLastWrite},
    {TKeyword::kw_scanfolderbyattributeschange, TFileChangeFilter::fnAttributes},
    {TKeyword::kw_scanfolderbysizechange, TFileChangeFilter::fnSize},
    {TKeyword::kw_scanfolderbylastaccesschange, TFileChangeFilter::fnLastAccess},
    {TKeyword::kw_scanfolderbycreationchange, TFileChangeFilter::fnCreation},
};

// Null means that the member is no kind at all; callers then try scanfolder or raise error 3.
const TFolderMonitorKindMember* folderMonitorKindOf(const QString& Member) {
    for (const TFolderMonitorKindMember& row : folderMonitorKindMembers) {
        if (IsKeyword(Member, row.Member))
            return &row;
    }
    return nullptr;
}

// The object's helper; another type's run-time object under this type word counts as none.
TFolderMonitorHelper& folderMonitorHelperOf(TObjVariable& Obj) {
    // The cast also gives null for an object without a run-time part, so that case raises 106 as
    // well.
    auto* helper = dynamic_cast<TFolderMonitorHelper*>(Obj.MultiPointer.get());
    if (!helper)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

bool folderMonitorIsOwn(const TObjVariable& Obj) {
    return Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_ifoldermonitor), Qt::CaseInsensitive) == 0;
}

} // namespace

TFolderMonitorHelper::TFolderMonitorHelper(const QString& aFolderName, const QString& aCallProcedureName,
                                           TInterPr* aInterPr)
    : CallProcedureName(aCallProcedureName), m_monitor(std::make_unique<TFolderMonitor>()),
      m_interPr(aInterPr), m_interPrSerial(aInterPr ? aInterPr->Serial : 0) {
    // The monitor is still inactive here, so setting the folder and the filter starts no watch and
    // needs no access check.
    m_monitor->SetFolderName(aFolderName);
    m_monitor->SetOnChange([this](QObject* Sender) { FolderMonitorChange(Sender); });
    m_monitor->SetFilter(TFileChangeFilter::fnLastWrite);
}

TFolderMonitorHelper::~TFolderMonitorHelper() = default;

// Runs the named procedure inside the program's instance and then restores the reading state it
// found there.
void TFolderMonitorHelper::FolderMonitorChange(QObject*) {
    // Copies: the procedure may free this object.
    TInterPr* const instance = m_interPr;
    const std::uint64_t serial = m_interPrSerial;
    // Nothing may be read through the pointer before this test, because the instance can end
    // before the helper does.
    if (!InterPrIsLive(instance, serial))
        return;
    TInterPr& I = *instance;
    const QString name = InterPrUpperCase(CallProcedureName);
    // The call below overwrites both values, and a change can arrive while the program is in the
    // middle of its own text. They are put back even when the procedure raises.
    const int S = I.S;
    const int Z = I.Z;
    try {
        TProcedureRecord* procedure = nullptr;
        // A name without a matching procedure is passed over silently.
        if (InterPrFindProcedure(I, name, procedure)) {
            // Read from behind the source's end: the call has no arguments, and a procedure that
            // wants some fails instead of reading the program's text as its arguments.
            I.Z = int(I.T.size());
            I.S = 1;
            InterPrCallFunction(I, name, *procedure, nullptr, false);
        }
    } catch (const std::exception&) {
        // Discarded, as at every event: the next change calls again.
    }
    // The procedure may have ended the instance, so it is tested again, using the local copies and
    // not the members.
    if (InterPrIsLive(instance, serial)) {
        I.S = S;
        I.Z = Z;
    }
}

void ObjCreateFolderMonitor(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    Obj.MultiPointer =
        std::make_unique<TFolderMonitorHelper>(InterPrScriptPath(Fill.Values.value(QStringLiteral("folder"))),
                                               Fill.Values.value(QStringLiteral("procedure")), &I);
}

// False tells the caller that the object is of another type; an unknown member of this type raises
// error 3.
bool GetFolderMonitorObjProperty(TInterPr&, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                                 const QString& Member) {
    if (!folderMonitorIsOwn(Obj))
        return false;
    TFolderMonitorHelper& helper = folderMonitorHelperOf(Obj);
    const TFolderMonitor& monitor = helper.FolderMonitor();
    // Answers come from the monitor's present state, not from the member record. After switching
    // on with a missing folder, scanfolder therefore reads false.
    if (IsKeyword(Member, TKeyword::kw_name))
        Result = TObjValue::String(monitor.Name());
    else if (IsKeyword(Member, TKeyword::kw_foldername))
        Result = TObjValue::String(monitor.FolderName());
    else if (IsKeyword(Member, TKeyword::kw_callprocedurename))
        Result = TObjValue::String(helper.CallProcedureName);
    else if (IsKeyword(Member, TKeyword::kw_scanfolder))
        Result = TObjValue::Boolean(monitor.Active());
    else if (const TFolderMonitorKindMember* kind = folderMonitorKindOf(Member))
        Result = TObjValue::Boolean(monitor.Filter().testFlag(kind->Kind));
    else
        throw EInterRun(3, {Member});
    return true;
}

bool ExecFolderMonitorObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!folderMonitorIsOwn(Obj))
        return false;
    TFolderMonitorHelper& helper = folderMonitorHelperOf(Obj);
    TFolderMonitor& monitor = helper.FolderMonitor();
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    if (IsKeyword(Member, TKeyword::kw_foldername) || IsKeyword(Member, TKeyword::kw_callprocedurename)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        if (IsKeyword(Member, TKeyword::kw_callprocedurename)) {
            helper.CallProcedureName = text;
        } else {
            const QString folder = InterPrScriptPath(text);
            // An inactive monitor or an unchanged folder starts no watch, so the gate is not
            // asked.
            if (monitor.Active() && folder != monitor.FolderName())
                CheckScriptAccess(I, TScriptAccess::FolderWatch, folder);
            monitor.SetFolderName(folder);
        }
        // The record keeps the text as the script wrote it, while the monitor holds the resolved
        // path.
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
        return true;
    }
    // The member is checked before the value is evaluated, so an unknown name raises without
    // running the expression's side effects.
    const TFolderMonitorKindMember* kind = folderMonitorKindOf(Member);
    if (!kind && !IsKeyword(Member, TKeyword::kw_scanfolder))
        throw EInterRun(3, {Member});
    const bool value = InterPrEvalBool(I, true);
    if (kind) {
        TFileChangeFilters filter = monitor.Filter();
        // Changes one bit and keeps the others: from fnLastWrite alone (16),
        // scanfolderbysizechange = true gives 24.
        filter.setFlag(kind->Kind, value);
        if (monitor.Active() && filter != monitor.Filter())
            CheckScriptAccess(I, TScriptAccess::FolderWatch, monitor.FolderName());
        monitor.SetFilter(filter);
    } else {
        // Switching off, or switching on again while active, needs no permission.
        if (value && !monitor.Active())
            CheckScriptAccess(I, TScriptAccess::FolderWatch, monitor.FolderName());
        monitor.SetActive(value);
    }
    // Reached only when the monitor took the value; a refused watch raises before the record
    // changes.
    SetObjPropertyValue(Obj, Member, TObjValue::Boolean(value));
    return true;
}

} // namespace korvanta
