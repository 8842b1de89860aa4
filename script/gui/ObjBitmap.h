#pragma once

#include "drawing/Bitmap.h"
#include "objects/ObjVariable.h"

class QString;

// The bitmap object and the canvas, brush, font and pen behind it:
//
//   b.fillobject('ibitmap')          b.width = 20   b.height = 10
//   b.canvas.pen.width = 3           b.canvas.lineto(10, 10)
//   b.canvas.polyline('0,0,10,10,20')                     n = b.canvas.getpixel(1, 1)
//   b.draw(andere.dc, 0, 0, 5570569)                      b.savetofile('bild.bmp')
//
// Numbers that stand for objects are ObjectRegistry() numbers: dc and the canvas handle the
// canvas's (CanvasOfDC resolves it), the bitmap handle the bitmap's, a tool's handle the tool's.
// Files and memory objects hold BMP. Readers and executors follow the member contract of ObjTypes.h.
namespace korvanta {

struct TInterPr;
struct TObjFill;
class TBrush;
class TFont;
class TPen;

// The run-time object of a bitmap object: the bitmap, and what the script sets on the canvas
// beyond the platform's canvas.
class TScriptBitmap : public TObjRuntime {
public:
    TBitmap Bitmap;
    // As the script stored it; drawing keeps the platform's resolution.
    int FontPixelsPerInch;
    int LockCount = 0;

    TScriptBitmap();
};

// The bitmap of a bitmap object; null for null and for any other object.
TScriptBitmap* ScriptBitmapOf(TObjVariable* Obj);

void ObjCreateBitmap(TInterPr& I, TObjVariable& Obj, TObjFill& Fill);
bool GetBitmapObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                          const QString& Member);
bool ExecBitmapObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member);

// From just behind "canvas": ".", the member word, then its arguments or its "=" and value.
void GetCanvasProperty(TInterPr& I, TScriptBitmap& Bitmap, TObjValue& Result);
void ExecCanvasMember(TInterPr& I, TScriptBitmap& Bitmap);
// From just behind "brush", "font" or "pen", the same.
void GetBrushProperty(TInterPr& I, TBrush& Brush, TObjValue& Result);
void GetFontProperty(TInterPr& I, TScriptBitmap& Bitmap, TFont& Font, TObjValue& Result);
void GetPenProperty(TInterPr& I, TPen& Pen, TObjValue& Result);
void ExecBrushMember(TInterPr& I, TBrush& Brush);
void ExecFontMember(TInterPr& I, TScriptBitmap& Bitmap, TFont& Font);
void ExecPenMember(TInterPr& I, TPen& Pen);

// Number stands for the object Own or raises InterRun 109 naming Kind: what "handle =" and "dc ="
// accept.
void ObjBitmapCheckOwnNumber(double Number, QObject* Own, const QString& Kind);
// An enumeration's ordinal from a script number; outside 0 .. Last a clear error naming Member.
void ObjBitmapCheckOrdinal(int Value, int Last, const QString& Member);
template <class E> E ObjBitmapOrdinal(int Value, E Last, const QString& Member) {
    ObjBitmapCheckOrdinal(Value, int(Last), Member);
    return E(Value);
}
// The member word behind "." of a canvas or tool path, upper-cased.
QString ObjBitmapReadMember(TInterPr& I);
// The number behind "=", rounded.
int ObjBitmapAssignedInteger(TInterPr& I);

} // namespace korvanta
