/*
 * Fills three entries of the object-type table with the functions that create, read and execute
 * bitmaps, image lists and popup menus, and empties them again on request.
 */
#include "ScriptGuiObjTypes.h"

#include "ImageListHelper.h"
#include "ObjBitmap.h"
#include "PopupMenuHelper.h"
#include "objects/ObjTypes.h"

namespace korvanta {

void RegisterScriptGuiObjTypes() {
    RegisterObjType(TKeyword::kw_ibitmap, {ObjCreateBitmap, GetBitmapObjProperty, ExecBitmapObjMember});
    RegisterObjType(TKeyword::kw_iimagelist,
                    {ObjCreateImageList, GetImageListObjProperty, ExecImageListObjMember});
    RegisterObjType(TKeyword::kw_ipopupmenu,
                    {ObjCreatePopupMenu, GetPopupMenuObjProperty, ExecPopupMenuObjMember});
}

void RemoveScriptGuiObjTypes() {
    // Registering an empty set of functions is what takes a type out.
    for (const TKeyword type : {TKeyword::kw_ibitmap, TKeyword::kw_iimagelist, TKeyword::kw_ipopupmenu})
        RegisterObjType(type, {});
}

} // namespace korvanta
