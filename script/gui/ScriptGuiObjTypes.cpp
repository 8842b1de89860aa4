#include "ScriptGuiObjTypes.h"

#include "ObjTypes.h"

namespace korvanta {

void RegisterScriptGuiObjTypes() {
    for (TKeyword type : {TKeyword::kw_ibitmap, TKeyword::kw_iimagelist, TKeyword::kw_ipopupmenu})
        RegisterObjType(type, {ObjCreateWithoutRuntime});
}

} // namespace korvanta
