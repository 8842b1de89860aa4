// Reads arbitrary bytes as a print layout's list of graphic objects, as layouts arrive with forms
// from other practices. Every input must load or fail with a report: never crash, hang or allocate
// without bound; a failed load keeps the objects the list held, and what loaded saves again.
#include "objects/GraficObjs.h"
#include "os/ShellManager.h"
#include "runtime/ProtocolManager.h"

#include <cstddef>
#include <cstdint>

namespace {

// A part or item whose block held more than this program knows refuses to be saved, and so does
// everything around it. Parts are the item's children; the items of its lists are not.
bool GraficObjsFuzzReadOnly(const QObject* Obj) {
    using namespace korvanta;
    if (const auto* item = qobject_cast<const TStreamableCollectionItem*>(Obj); item && item->IsReadOnly())
        return true;
    if (const auto* part = qobject_cast<const TStreamableClass*>(Obj); part && part->IsReadOnly())
        return true;
    if (const auto* list = qobject_cast<const TStreamableCollection*>(Obj))
        for (int i = 0; i < list->Count(); ++i)
            if (GraficObjsFuzzReadOnly(list->Items(i)))
                return true;
    for (const QObject* child : Obj->children())
        if (GraficObjsFuzzReadOnly(child))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    // Reports and messages of damaged input would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    ShellManager().OnShowMessage = [](const QString&) {};
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TGraficObjs objs;
    TGraficObj* kept = objs.AddObject(TGraficObjTyp::goText, false);
    if (!objs.LoadFromString(AnsiString::fromBytes(bytes))) {
        if (objs.Count() != 1 || objs.Items(0) != kept)
            __builtin_trap();
        return 0;
    }
    bool readOnly = false;
    for (int i = 0; i < objs.Count(); ++i) {
        TGraficObj* obj = objs.Items(i);
        readOnly = readOnly || GraficObjsFuzzReadOnly(obj);
        (void)obj->GetHintString();
        TGraficObj copy;
        copy.Assign(obj);
        copy.AssignProperties(obj);
    }
    objs.SelectAll();
    (void)objs.FocusedObject();
    (void)objs.CreateNewCopyName("Text");
    if (!readOnly && objs.SaveToString().isEmpty())
        __builtin_trap();
    return 0;
}
