/*
 * Creates, empties and destroys the records behind script object variables, and tracks which
 * records a running statement still needs. Emptying and destroying both walk the children with a
 * list of their own instead of recursion, and both report each record to the pin scopes. Those
 * scopes form a chain that starts in the script runtime; a scope that loses a record keeps its
 * name, and the error is raised later, when the evaluators ask for it.
 */
#include "objects/ObjVariable.h"

#include "core/ComponentCore.h"
#include "core/StringList.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes.h"
#include "runtime/Clock.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>

namespace korvanta {

namespace {

// Moves the children out and leaves the list objects in place but empty, so a record treated this
// way has nothing left to recurse into when it is destroyed.
void objTakeChildren(TObjVariable& Obj, std::vector<std::unique_ptr<TObjVariable>>& Into) {
    for (TObjPropAndChilds& element : Obj.A) {
        if (element.ChildObjects) {
            for (auto& child : element.ChildObjects->TakeAll())
                Into.push_back(std::move(child));
        }
    }
}

void objClearProperties(TObjVariable& Obj) {
    // Bounds the walk by both the count and the real size: a count of -1 gives 0 elements, and a
    // count of 3 with one element gives 1.
    const std::size_t elements = std::min(std::size_t(std::max(Obj.ArrayCount, 0)), Obj.A.size());
    for (std::size_t i = 0; i < elements; ++i) {
        if (Obj.A[i].Properties)
            Obj.A[i].Properties->Clear();
    }
}

} // namespace

TObjRuntime::~TObjRuntime() = default;

// TObjNamedList stores this key on Add and searches by it, so both sides must fold names in the
// same way.
QString ObjNameKey(const QString& Name) {
    return InterPrUpperCase(Name);
}

// Counts up before use, so a counter standing at 0 gives the first record number 1 and leaves 0
// free to mean no object.
TObjVariable::TObjVariable() : Number(++ScriptRuntime().LastObjectNumber) {}

TObjVariable::~TObjVariable() {
    // Reported first, while the record still has its names, because a scope that pinned it copies
    // the display name.
    ObjPinsRecordGone(*this, true);
    objClearProperties(*this);
    // Children one at a time, each taken out of its parent first: a chain of any depth is freed
    // without recursion.
    std::vector<std::unique_ptr<TObjVariable>> pending;
    objTakeChildren(*this, pending);
    while (!pending.empty()) {
        std::unique_ptr<TObjVariable> child = std::move(pending.back());
        pending.pop_back();
        // Empties the child's own lists before it is destroyed at the end of this pass, so its
        // destructor finds no children. With children a and b, and c below a, the order is b, a,
        // c.
        objTakeChildren(*child, pending);
    }
}

std::unique_ptr<TObjVariable> NewUserObject(const QString& UpperName, const QString& Name) {
    auto obj = std::make_unique<TObjVariable>();
    obj->ObjectName = UpperName;
    obj->CaseSentitiveName = Name;
    // Spelled exactly as ObjTypeOf tests it; another letter case would miss the early exit there.
    obj->ObjectTyp = QStringLiteral("User");
    return obj;
}

QString ObjDisplayName(const TObjVariable& Obj) {
    return Obj.CaseSentitiveName.isEmpty() ? Obj.ObjectName : Obj.CaseSentitiveName;
}

void StampObjVariable(TObjVariable& Obj) {
    // One clock reading serves both texts, so date and time can't fall on different sides of
    // midnight.
    const double now = ToDateTime(Clock().Now());
    Obj.Datum = DateToStr(now);
    Obj.Zeit = TimeToStr(now);
}

void FreeObjVariable(TObjVariable* Obj) {
    if (!Obj)
        return;
    // The object and every descendant, parents before their children; the run-time objects go
    // afterwards, children's before their parents'.
    std::vector<TObjVariable*> emptied{Obj};
    // Runs by index because the vector grows inside the loop and may move its storage. For a root
    // R with children a and b, and c below a, it becomes R, a, b, c, and the release below runs c,
    // b, a, R.
    for (std::size_t i = 0; i < emptied.size(); ++i) {
        TObjVariable& current = *emptied[i];
        ObjPinsRecordGone(current, false);
        objClearProperties(current);
        for (TObjPropAndChilds& element : current.A) {
            if (!element.ChildObjects)
                continue;
            for (int child = 0; child < element.ChildObjects->Count(); ++child)
                emptied.push_back(&element.ChildObjects->Items(child));
        }
    }
    for (auto it = emptied.rbegin(); it != emptied.rend(); ++it)
        FreeObjVariableObject(**it);
}

void DisposeObjVariable(std::unique_ptr<TObjVariable> Obj) {
    // The record's destructor does the work; the run-time object goes with its field.
    Obj.reset();
}

void FreeObjVariableObject(TObjVariable& Obj) {
    const TObjType* type = ObjTypeOf(Obj.ObjectTyp, false);
    // Goes by the current ObjectTyp, so it must run before the type is changed; otherwise the old
    // type's field stays filled until the record ends.
    switch (type ? type->Slot : TObjRuntimeSlot::None) {
    case TObjRuntimeSlot::None:
        break;
    case TObjRuntimeSlot::MultiPointer:
        Obj.MultiPointer.reset();
        break;
    case TObjRuntimeSlot::BinFile:
        Obj.BinFile.reset();
        break;
    case TObjRuntimeSlot::MemoryStream:
        Obj.MemoryStream.reset();
        break;
    case TObjRuntimeSlot::StringList:
        Obj.StringList.reset();
        break;
    }
}

void FreeObjVariableOf(TVariable& Variable) {
    FreeObjVariable(Variable.Obj.get());
}

void ClearVariableValue(TVariable& Variable) {
    Variable.Text.clear();
    if (Variable.Typ == vtObject && !Variable.Obj.IsShared())
        FreeObjVariableOf(Variable);
    Variable.List.clear();
}

void SetObjPropertyValue(TObjVariable& Obj, const QString& Name, const TObjValue& Value) {
    if (Obj.A.empty() || !Obj.A.front().Properties)
        return;
    // Writes ActValue alone and does not look at ReadOnly, so read-only members can be updated
    // too. OldValue keeps what the description gave.
    if (TObjProperty* property = Obj.A.front().Properties->Find(Name))
        property->ActValue = Value;
}

TObjPinScope::TObjPinScope() {
    TScriptRuntime& runtime = ScriptRuntime();
    // Puts this scope at the head of the runtime's chain. The destructor restores m_outer through
    // m_top, so scopes must end in the reverse order of their creation.
    m_top = &runtime.ObjectPinScopes;
    m_outer = runtime.ObjectPinScopes;
    m_runNesting = runtime.RunNesting;
    m_callDepth = runtime.CallDepth;
    runtime.ObjectPinScopes = this;
}

void TObjPinScope::released() {
    // Balances the one increment in RecordGone. The counter holds the number of scopes that lost a
    // record, not the number of records.
    --ScriptRuntime().FreedObjectPins;
}

void TObjPinScope::pinMore(const TObjVariable& Obj) {
    if (!m_more)
        m_more = std::make_unique<std::vector<const TObjVariable*>>();
    m_more->push_back(&Obj);
}

void TObjPinScope::RecordGone(const TObjVariable& Obj, bool Disposed) {
    TScriptRuntime& runtime = ScriptRuntime();
    for (TObjPinScope* scope = runtime.ObjectPinScopes; scope; scope = scope->m_outer) {
        // A scope is marked once at most, which keeps the counter balanced. With emptying allowed,
        // a report from FreeObjVariable is ignored, but one from the destructor still counts.
        if (!scope->m_freedName.isNull() || (!Disposed && scope->m_allowEmptying))
            continue;
        // Compares addresses, and only in the first m_count places, since the rest of the array is
        // never initialised.
        const bool pinned =
            std::find(scope->m_pins, scope->m_pins + scope->m_count, &Obj) != scope->m_pins + scope->m_count ||
            (scope->m_more && std::find(scope->m_more->begin(), scope->m_more->end(), &Obj) != scope->m_more->end());
        if (!pinned)
            continue;
        // Named while the record still is; never the null text, which means "none gone".
        scope->m_freedName = ObjDisplayName(Obj);
        if (scope->m_freedName.isNull())
            scope->m_freedName = QStringLiteral("");
        ++runtime.FreedObjectPins;
    }
}

void TObjPinScope::RaiseWhenFreed() {
    const TScriptRuntime& runtime = ScriptRuntime();
    for (const TObjPinScope* scope = runtime.ObjectPinScopes; scope; scope = scope->m_outer) {
        // A scope of another run or call depth is passed over but stays marked. If a walk at depth
        // 2 loses its record while the depth is 3, nothing is raised until the depth is 2 again.
        if (!scope->m_freedName.isNull() && scope->m_runNesting == runtime.RunNesting &&
            scope->m_callDepth == runtime.CallDepth)
            throw EInterRun(112, {scope->m_freedName});
    }
}

void ObjPinsRecordGone(const TObjVariable& Obj, bool Disposed) {
    // Asks first whether a runtime exists, because a record's destructor also comes through here.
    if (ScriptRuntimeExists() && ScriptRuntime().ObjectPinScopes)
        TObjPinScope::RecordGone(Obj, Disposed);
}

void InterPrRaiseFreedObjectPin() {
    TObjPinScope::RaiseWhenFreed();
}

void ObjNameComponent(ComponentCore& Component, const TObjVariable& Obj) {
    try {
        // Only EComponentError is swallowed; other exceptions reach the caller.
        Component.SetName(Obj.CaseSentitiveName);
    } catch (const EComponentError&) {
        // An unnamed component works as well; the script only loses the name.
    }
}

} // namespace korvanta
