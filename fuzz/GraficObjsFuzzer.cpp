// Reads arbitrary bytes as a print layout's list of graphic objects, as layouts arrive with forms
// from other practices. Every input must load or fail with a report: never crash, hang or allocate
// without bound; a failed load keeps the objects the list held, and what loaded saves again.
#include "objects/GraficObjs.h"
#include "os/ShellManager.h"
#include "runtime/ProtocolManager.h"

#include "FuzzReadOnly.h"

#include <cstddef>
#include <cstdint>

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
        readOnly = readOnly || fuzz::FuzzReadOnly(obj);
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
