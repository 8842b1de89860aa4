#include "ScriptGuiObjTypes.h"

#include "ImageListHelper.h"
#include "ObjBitmap.h"
#include "ObjTypes.h"
#include "PopupMenuHelper.h"

namespace korvanta {

void RegisterScriptGuiObjTypes() {
    RegisterObjType(TKeyword::kw_ibitmap, {ObjCreateBitmap, GetBitmapObjProperty, ExecBitmapObjMember});
    RegisterObjType(TKeyword::kw_iimagelist,
                    {ObjCreateImageList, GetImageListObjProperty, ExecImageListObjMember});
    RegisterObjType(TKeyword::kw_ipopupmenu,
                    {ObjCreatePopupMenu, GetPopupMenuObjProperty, ExecPopupMenuObjMember});
}

} // namespace korvanta
