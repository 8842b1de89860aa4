/*
 * Implements the script object "iimagelist": a helper that holds a PNG image list, and the two
 * functions that carry out its members in expressions and in statements. Both functions first
 * check the object type, then fetch the live list, then pick the member by keyword. Arguments are
 * read from the running program while the member executes, so the order of the read calls is the
 * order of the script's arguments. The list may be destroyed by its owner window before the
 * helper, and the callbacks set in the constructor keep the helper's pointer right.
 */
#include "ImageListHelper.h"

#include "ImageListExEx.h"
#include "ImageManagerUtils.h"
#include "ObjBitmap.h"
#include "drawing/Canvas.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "os/SafeFileWrite.h"
#include "runtime/Exception.h"
#include "text/StringUtils.h"

#include <QBuffer>
#include <QFile>

#include <utility>

namespace korvanta {

namespace {

// The one place that checks for a live list: InterRun 106 when the object has no image list helper
// or its list is gone.
TImageListExEx& imageListOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TImageListHelper*>(Obj.MultiPointer.get());
    if (!helper || !helper->ImageList())
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper->ImageList();
}

TImageListHelper& imageListHelperOf(TObjVariable& Obj) {
    // Called for its check alone. Once its dynamic_cast has succeeded, the static_cast below is
    // valid.
    imageListOf(Obj);
    return static_cast<TImageListHelper&>(*Obj.MultiPointer);
}

// The bitmap of a bitmap argument; "Nothing" is no picture (InterRun 6).
const TBitmap& imageListPicture(TObjVariable* Obj) {
    TScriptBitmap* bitmap = ScriptBitmapOf(Obj);
    if (!bitmap)
        throw EInterRun(6);
    return bitmap->Bitmap;
}

// The mask of a bitmap argument; null for "Nothing".
const TBitmap* imageListMask(TObjVariable* Obj) {
    TScriptBitmap* bitmap = ScriptBitmapOf(Obj);
    return bitmap ? &bitmap->Bitmap : nullptr;
}

// Script numbers arrive as double; indices, colours, coordinates and DC numbers all pass through
// here.
int imageListNumber(double Value) {
    return InterPrNumberToInteger(Value);
}

// add(bitmap, mask) and addmasked(bitmap, colour): the new picture's index.
int imageListAdd(TInterPr& I, TImageListExEx& List, bool Masked) {
    // Read in a statement of its own, before the mask or colour, because C++ leaves the order of
    // arguments within one call open.
    const TBitmap& picture = imageListPicture(InterPrReadBitmapParam(I, false, true, false, true));
    if (Masked)
        return List.AddMasked(picture, TColor(imageListNumber(InterPrNumberArgLast(I))));
    return List.Add(picture, imageListMask(InterPrReadBitmapParam(I, false, false, true, false)));
}

// loadimagefromfile(file [, colour]): whether the file was loaded.
bool imageListLoadImage(TInterPr& I, TImageListExEx& List) {
    const QString name = InterPrScriptPath(InterPrStringArgOpen(I));
    // Stands for "no colour given" when the script leaves the second argument out.
    TColor color = TColor(-1);
    // Only looks at the next character; the comma is consumed inside the branch, and otherwise the
    // closing bracket is still there for the check below.
    if (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        color = TColor(imageListNumber(InterPrEvalNumber(I, false)));
    }
    InterPrExpectCloseParen(I);
    // Comes before the file is touched. The call's result is not used, so a refusal can stop the
    // loading only by an exception.
    CheckScriptAccess(I, TScriptAccess::FileRead, name);
    int index = -1;
    return ImageManager().LoadBitmapInImageList(name, &List, index, color, -1);
}

// saveimagetofile(number, text): its arguments are read, nothing is written.
void imageListSaveImage(TInterPr& I) {
    // Both arguments still have to be consumed, or the interpreter would go on in the middle of
    // the call.
    InterPrNumberArgFirst(I);
    InterPrStringArgLast(I);
}

// loadfromfile(file): false for a missing file and for one that holds no image list.
bool imageListLoadFile(TInterPr& I, TImageListExEx& List) {
    const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
    // Asked before exists(), so that a refused script does not learn whether the file is there.
    CheckScriptAccess(I, TScriptAccess::FileRead, name);
    QFile file(name);
    if (!file.exists())
        return false;
    // A file that exists but cannot be opened or read raises an error, unlike a missing file or
    // one with other contents, which give false.
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden").arg(name));
    const QByteArray bytes = file.readAll();
    // readAll does not report a failure itself, so the file's error state tells a broken read from
    // a short file.
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht gelesen werden").arg(name));
    return List.LoadListFile(bytes);
}

void imageListSaveFile(TInterPr& I, const TImageListExEx& List) {
    const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
    CheckScriptAccess(I, TScriptAccess::FileWrite, name);
    QString error;
    // The whole list is turned into bytes before the writing starts. A failure raises
    // EFCreateError with the system's text, so a normal return means the file was written.
    if (!WriteFileAtomic(name, List.ListFile(), false, &error))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(name, error));
}

// addimages(variable): all pictures of the image list of that variable's object.
void imageListAddImages(TInterPr& I, TImageListExEx& List) {
    InterPrExpectOpenParen(I);
    // The argument is taken as a bare variable name up to a blank or bracket, not evaluated as an
    // expression.
    const QString name = Trim(InterPrReadWord(I, u" )"));
    InterPrExpectCloseParen(I);
    TVariable* variable = nullptr;
    if (!InterPrFindVariable(I, variable, name))
        throw EInterRun(7, {name});
    // Yields null for a variable of another type as well as for an object variable without an
    // object; both end in InterRun 6 below.
    TObjVariable* object = variable->Typ == vtObject ? variable->Obj.get() : nullptr;
    if (!object || object->ObjectTyp.compare(KeywordValue(TKeyword::kw_iimagelist), Qt::CaseInsensitive) != 0)
        throw EInterRun(6);
    // imageListOf raises 106 if the other list is already gone. Naming the object itself is
    // allowed and doubles its pictures.
    List.AppendFrom(imageListOf(*object));
}

} // namespace

// The list gets the program's parent window as owner, or none without an interpreter. Both
// callbacks capture this, so they must not outlive the helper; the destructor takes them off.
TImageListHelper::TImageListHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr),
      FImageList(new TImageListExEx(aInterPr ? AsComponent(aInterPr->ParentWindow.data()) : nullptr)) {
    FImageList->OnChange = [this](QObject*) { ImageListChange(); };
    // When the owner destroys the list, the pointer becomes null, which Alive and imageListOf test
    // and which keeps the destructor from deleting it twice.
    FImageList->OnFreeImageList = [this](QObject*) { FImageList = nullptr; };
}

TImageListHelper::~TImageListHelper() {
    // Skipped when the owner was faster. Otherwise the pointer is cleared and the callbacks are
    // removed before the delete, so that the dying list does not call into a helper that is itself
    // being destroyed.
    if (TImageListExEx* list = std::exchange(FImageList, nullptr)) {
        list->OnChange = nullptr;
        list->OnFreeImageList = nullptr;
        delete list;
    }
}

ComponentCore* TImageListHelper::Component() const {
    return FImageList;
}

TCustomImageList* TImageListHelper::ScriptImageList() const {
    return FImageList;
}

// Passes the list's component number as the event's only argument, so one procedure can serve
// several lists.
void TImageListHelper::ImageListChange() {
    RaiseScriptEvent(0, OnChangeMethode, {qint64(ScriptComponentNumber(FImageList))});
}

void ObjCreateImageList(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    // The variable owns the helper. Filling it again destroys the earlier helper together with its
    // list, after the new one has been made.
    Obj.MultiPointer = std::make_unique<TImageListHelper>(&I);
}

// False means the object is of another type; an unknown member of this type raises InterRun 3
// instead. Members such as add or loadfromfile do their work here too and return its outcome,
// while delete, clear and the other pure statements are not accepted in an expression.
bool GetImageListObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                             const QString& Member) {
    if (Obj.ObjectTyp != KeywordValue(TKeyword::kw_iimagelist))
        return false;
    // Fetched before the member is looked at, so a dead list raises 106 whichever member is named.
    TImageListHelper& helper = imageListHelperOf(Obj);
    TImageListExEx& list = *helper.ImageList();
    if (IsKeyword(Member, TKeyword::kw_name))
        Result = TObjValue::String(list.Name());
    else if (IsKeyword(Member, TKeyword::kw_count))
        Result = TObjValue::Integer(list.Count());
    else if (IsKeyword(Member, TKeyword::kw_width))
        Result = TObjValue::Integer(list.Width());
    else if (IsKeyword(Member, TKeyword::kw_height))
        Result = TObjValue::Integer(list.Height());
    else if (IsKeyword(Member, TKeyword::kw_blendcolor))
        Result = TObjValue::Integer(list.BlendColor());
    else if (IsKeyword(Member, TKeyword::kw_bkcolor))
        Result = TObjValue::Integer(list.BkColor());
    else if (IsKeyword(Member, TKeyword::kw_add) || IsKeyword(Member, TKeyword::kw_addmasked))
        Result = TObjValue::Integer(imageListAdd(I, list, IsKeyword(Member, TKeyword::kw_addmasked)));
    else if (IsKeyword(Member, TKeyword::kw_loadimagefromfile))
        Result = TObjValue::Boolean(imageListLoadImage(I, list));
    else if (IsKeyword(Member, TKeyword::kw_saveimagetofile)) {
        imageListSaveImage(I);
        // Always false, as no file is written.
        Result = TObjValue::Boolean(false);
    } else if (IsKeyword(Member, TKeyword::kw_loadfromfile))
        Result = TObjValue::Boolean(imageListLoadFile(I, list));
    else if (IsKeyword(Member, TKeyword::kw_savetofile)) {
        imageListSaveFile(I, list);
        // Reached only after a successful write, since imageListSaveFile throws on failure.
        Result = TObjValue::Boolean(true);
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onchange))
        Result = TObjValue::String(helper.OnChangeMethode);
    else
        throw EInterRun(3, {Member});
    return true;
}

// The statement side: results such as the new index or the success of a load are dropped. count is
// not handled here, so using it as a statement raises InterRun 3.
bool ExecImageListObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_iimagelist), Qt::CaseInsensitive) != 0)
        return false;
    TImageListHelper& helper = imageListHelperOf(Obj);
    TImageListExEx& list = *helper.ImageList();
    // The name can be read but not assigned.
    if (IsKeyword(Member, TKeyword::kw_name))
        throw EInterRun(22);
    if (IsKeyword(Member, TKeyword::kw_width) || IsKeyword(Member, TKeyword::kw_height) ||
        IsKeyword(Member, TKeyword::kw_blendcolor) || IsKeyword(Member, TKeyword::kw_bkcolor)) {
        // Evaluated once for all four members, because reading the expression consumes it.
        const int value = InterPrEvalInteger(I, true);
        if (IsKeyword(Member, TKeyword::kw_width))
            list.SetWidth(value);
        else if (IsKeyword(Member, TKeyword::kw_height))
            list.SetHeight(value);
        else if (IsKeyword(Member, TKeyword::kw_blendcolor))
            list.SetBlendColor(TColor(value));
        else
            list.SetBkColor(TColor(value));
        // Also stored with the object's properties, although GetImageListObjProperty asks the list
        // itself for these four.
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(value));
    } else if (IsKeyword(Member, TKeyword::kw_add) || IsKeyword(Member, TKeyword::kw_addmasked)) {
        imageListAdd(I, list, IsKeyword(Member, TKeyword::kw_addmasked));
    } else if (IsKeyword(Member, TKeyword::kw_addimages)) {
        imageListAddImages(I, list);
    } else if (IsKeyword(Member, TKeyword::kw_loadimagefromfile)) {
        imageListLoadImage(I, list);
    } else if (IsKeyword(Member, TKeyword::kw_saveimagetofile)) {
        imageListSaveImage(I);
    } else if (IsKeyword(Member, TKeyword::kw_loadfromfile)) {
        imageListLoadFile(I, list);
    } else if (IsKeyword(Member, TKeyword::kw_savetofile)) {
        imageListSaveFile(I, list);
    } else if (IsKeyword(Member, TKeyword::kw_delete)) {
        list.Delete(imageListNumber(InterPrNumberArgOnly(I)));
    } else if (IsKeyword(Member, TKeyword::kw_clear)) {
        list.Clear();
    } else if (IsKeyword(Member, TKeyword::kw_move)) {
        // Read into a variable first: with both reads inside the Move call, the compiler could
        // take the second argument before the first.
        const int from = imageListNumber(InterPrNumberArgFirst(I));
        list.Move(from, imageListNumber(InterPrNumberArgLast(I)));
    } else if (IsKeyword(Member, TKeyword::kw_insert) || IsKeyword(Member, TKeyword::kw_replace)) {
        const int index = imageListNumber(InterPrNumberArgFirst(I));
        const TBitmap& picture = imageListPicture(InterPrReadBitmapParam(I, false, false, false, true));
        // Null for "Nothing", which means without a mask, whereas "Nothing" as the picture has
        // already raised InterRun 6.
        const TBitmap* mask = imageListMask(InterPrReadBitmapParam(I, false, false, true, false));
        if (IsKeyword(Member, TKeyword::kw_insert))
            list.Insert(index, picture, mask);
        else
            list.Replace(index, picture, mask);
    } else if (IsKeyword(Member, TKeyword::kw_insertmasked) ||
               IsKeyword(Member, TKeyword::kw_replacemasked)) {
        const int index = imageListNumber(InterPrNumberArgFirst(I));
        const TBitmap& picture = imageListPicture(InterPrReadBitmapParam(I, false, false, false, true));
        const auto color = TColor(imageListNumber(InterPrNumberArgLast(I)));
        if (IsKeyword(Member, TKeyword::kw_insertmasked))
            list.InsertMasked(index, picture, color);
        else
            list.ReplaceMasked(index, picture, color);
    } else if (IsKeyword(Member, TKeyword::kw_getbitmap)) {
        const int index = imageListNumber(InterPrNumberArgFirst(I));
        // The picture is written into the script's own bitmap object, so "Nothing" is an error
        // here.
        TScriptBitmap* bitmap = ScriptBitmapOf(InterPrReadBitmapParam(I, false, false, true, false));
        if (!bitmap)
            throw EInterRun(6);
        list.GetBitmap(index, bitmap->Bitmap);
    } else if (IsKeyword(Member, TKeyword::kw_draw)) {
        const int index = imageListNumber(InterPrNumberArgFirst(I));
        // The DC number a script got from its drawing functions.
        const auto dc = std::uint32_t(imageListNumber(InterPrNumberArgNext(I)));
        const int x = imageListNumber(InterPrNumberArgNext(I));
        const int y = imageListNumber(InterPrNumberArgLast(I));
        // An unknown DC draws nothing and raises no error; the arguments have been read by then,
        // so the program goes on normally.
        if (TCanvas* canvas = CanvasOfDC(dc))
            list.Draw(*canvas, x, y, index, true);
    } else if (IsKeyword(Member, TKeyword::kw_loadfromstream) ||
               IsKeyword(Member, TKeyword::kw_savetostream)) {
        // Loading and saving share one argument form, a single stream that the script supplies.
        QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
        if (IsKeyword(Member, TKeyword::kw_loadfromstream))
            ImageManager().ImageListLoadFromStream(&list, stream);
        else
            ImageManager().ImageListSaveToStream(&list, stream);
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onchange)) {
        QString text;
        InterPrEvalString(I, true, false, text);
        // ImageListChange takes the procedure's name from here at each change, so a new name
        // counts from the next change on.
        helper.OnChangeMethode = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
