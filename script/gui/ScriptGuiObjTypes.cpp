#include "ScriptGuiObjTypes.h"

#include "ObjBitmap.h"
#include "ObjTypes.h"

namespace korvanta {

void RegisterScriptGuiObjTypes() {
    RegisterObjType(TKeyword::kw_ibitmap, {ObjCreateBitmap, GetBitmapObjProperty, ExecBitmapObjMember});
    for (TKeyword type : {TKeyword::kw_iimagelist, TKeyword::kw_ipopupmenu})
        RegisterObjType(type, {ObjCreateWithoutRuntime});
}

} // namespace korvanta
