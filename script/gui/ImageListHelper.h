#pragma once

#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrRunEvent.h"

#include <QString>

// The script object "iimagelist": a PNG image list of 16 x 16 pictures by default, owned by the
// program's parent window when it has one, that calls a procedure whenever its pictures change.
//
//   l.fillobject('iimagelist')        i = l.add(b, Nothing)       l.onchange = 'Changed'
//   l.savetofile('bilder.lst')        ok = l.loadfromfile('bilder.lst')
//
// Once the owner window destroyed the list, every member raises InterRun 106. Bitmap arguments
// are bitmap objects; "Nothing" as the picture raises InterRun 6, as the mask means no mask.
namespace korvanta {

class TImageListExEx;
struct TObjFill;

class TImageListHelper : public TScriptEventHelper, public IScriptImageListHolder {
public:
    // A list owned by aInterPr's parent window (without owner when there is none).
    explicit TImageListHelper(TInterPr* aInterPr);
    ~TImageListHelper() override;

    // Null once the owner destroyed the list.
    TImageListExEx* ImageList() const { return FImageList; }
    ComponentCore* Component() const override;
    bool Alive() const override { return FImageList != nullptr; }
    TCustomImageList* ScriptImageList() const override;

    QString OnChangeMethode;

private:
    void ImageListChange();

    TImageListExEx* FImageList;
};

void ObjCreateImageList(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
// The members of an "iimagelist" object in expressions and statements (ObjTypes.h's member
// contract). Files pass the gate: FileRead for both loads, FileWrite for savetofile.
bool GetImageListObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                             const QString& Member);
bool ExecImageListObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

} // namespace korvanta
