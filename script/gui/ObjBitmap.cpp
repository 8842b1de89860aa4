/*
 * Gives scripts a bitmap object: builds it, answers reads of its members, and carries out its
 * assignments and calls. ObjCreateBitmap hangs a TScriptBitmap on the script variable, and the
 * reader and the executor find it again there through ScriptBitmapOf. Both walk a chain of keyword
 * tests on the member word, share one routine for the file and stream members, and hand whatever
 * follows "canvas" to the canvas functions. Script text is consumed as it is parsed, so a branch
 * has to read its arguments in the order the script writes them.
 */
#include "ObjBitmap.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/ObjTypes.h"
#include "runtime/ObjectRegistry.h"

#include "drawing/Picture.h"
#include "os/SafeFileWrite.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

#include <cmath>

// The bitmap object: its creation and its own members; the canvas is ObjCanvas.cpp.
namespace korvanta {

namespace {

// Booleans go into the fill values as text, so they are spelled out here; a property read through
// GetBitmapObjProperty gets a real Boolean instead.
QString objBitmapBool(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

// The registry number as a signed integer, the form in which scripts see it.
// ObjBitmapCheckOwnNumber compares against this same form, and the places that take a number back
// cast it to std::uint32_t before the lookup.
int objBitmapNumberOf(QObject* Object) {
    return int(ObjectRegistry().IdOf(Object));
}

// The format a file's extension names: PNG for ".png", JPEG for ".jpg" and ".jpeg", the bitmap's
// own BMP for any other.
QByteArray objBitmapFileFormat(const QString& Name) {
    // Lower-casing makes the choice independent of case: "Bild.JPG" gives the suffix "jpg" and so
    // JPEG. An empty result is the sign for BMP that objBitmapSaveFile tests.
    const QString suffix = QFileInfo(Name).suffix().toLower();
    if (suffix == u"png")
        return QByteArrayLiteral("png");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QByteArrayLiteral("jpeg");
    return {};
}

// BMP is left to the bitmap's own writer; PNG and JPEG go through Qt's image writer and an atomic
// file write.
void objBitmapSaveFile(const TBitmap& Bitmap, const QString& Name) {
    const QByteArray format = objBitmapFileFormat(Name);
    if (format.isEmpty()) {
        Bitmap.SaveToFile(Name);
        return;
    }
    // The picture is encoded completely in memory first. If the encoder fails, the exception
    // leaves before Name has been touched, so a file already there keeps its content.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(Bitmap.Image()))
        throw EInvalidGraphic(QStringLiteral("%1: %2").arg(Name, writer.errorString()));
    QString error;
    if (!WriteFileAtomic(Name, bytes, false, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(Name, error));
}

// A BMP as the bitmap reads it, and the PNG and JPEG pictures that savetofile writes under those
// names, told by their content; anything else is no valid bitmap, as before.
void objBitmapLoadFile(TBitmap& Bitmap, const QString& Name) {
    const QByteArray bytes = ReadPictureFile(Name);
    // The leading bytes decide, not the extension: a JPEG stored as "bild.bmp" is still decoded as
    // JPEG. Data with neither signature goes to the BMP reader, which has to accept or reject it.
    const bool png = bytes.startsWith("\x89PNG");
    const bool jpeg = bytes.startsWith("\xFF\xD8\xFF");
    if (!png && !jpeg) {
        Bitmap.LoadFromBytes(bytes);
        return;
    }
    Bitmap.SetImage(DecodePicture(bytes, png ? QByteArrayLiteral("png") : QByteArrayLiteral("jpeg")));
}

// loadfromfile, savetofile, loadfromstream, savetostream: false when the member is another one.
// The gate is asked first and its refusal raised in either form; other errors raise.
bool objBitmapFileMember(TInterPr& I, TBitmap& Bitmap, const QString& Member, bool& Done) {
    const bool loadFile = IsKeyword(Member, TKeyword::kw_loadfromfile);
    if (loadFile || IsKeyword(Member, TKeyword::kw_savetofile)) {
        // The path is resolved before the gate is asked, so the check and the file operation work
        // on the same name.
        const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
        CheckScriptAccess(I, loadFile ? TScriptAccess::FileRead : TScriptAccess::FileWrite, name);
        if (loadFile)
            objBitmapLoadFile(Bitmap, name);
        else
            objBitmapSaveFile(Bitmap, name);
        Done = true;
        return true;
    }
    const bool loadStream = IsKeyword(Member, TKeyword::kw_loadfromstream);
    if (loadStream || IsKeyword(Member, TKeyword::kw_savetostream)) {
        // A null stream still counts as a recognised member: the function returns true with Done
        // false. Read as a value this gives False; as a statement it passes without an error.
        QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
        Done = stream != nullptr;
        if (!stream)
            return true;
        if (loadStream)
            Bitmap.LoadFromStream(*stream);
        else
            Bitmap.SaveToStream(*stream);
        return true;
    }
    return false;
}

// draw(dc, x, y [, rop]) and stretchdraw(dc, x, y, w, h [, rop]): the whole bitmap through the
// target canvas's CopyRect with the operation; a number naming no live canvas draws nothing.
void objBitmapDrawToDC(TInterPr& I, TBitmap& Bitmap, bool Stretch) {
    // Arguments are taken strictly in script order, because each call moves the reader on. For
    // draw the size stays that of the bitmap: a 20 x 10 bitmap with draw(dc, 5, 7) fills QRect(5,
    // 7, 20, 10). With stretchdraw(dc, 5, 7, 40, 30) the last two numbers replace that size.
    const auto dc = std::uint32_t(InterPrNumberToInteger(InterPrNumberArgFirst(I)));
    const int x = InterPrNumberToInteger(InterPrNumberArgNext(I));
    int y = 0;
    int w = Bitmap.Width();
    int h = Bitmap.Height();
    if (Stretch) {
        y = InterPrNumberToInteger(InterPrNumberArgNext(I));
        w = InterPrNumberToInteger(InterPrNumberArgNext(I));
        h = InterPrNumberToInteger(InterPrEvalNumber(I, false));
    } else {
        // The last required number is read as a plain expression, since either "," with an
        // operation or the closing parenthesis may follow it.
        y = InterPrNumberToInteger(InterPrEvalNumber(I, false));
    }
    int rop = TCanvas::cmSrcCopy;
    // Looks at the next character without taking it; the comma is consumed only when an operation
    // really follows. Without one the plain copy stays in force.
    if (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        rop = InterPrNumberToInteger(InterPrEvalNumber(I, false));
    }
    InterPrExpectCloseParen(I);
    // The target is looked up after the closing parenthesis has been read, so a call that draws
    // nothing still leaves the script position behind its arguments.
    TCanvas* target = CanvasOfDC(dc);
    if (!target || Bitmap.Empty())
        return;
    const QRect dest(x, y, w, h);
    // A plain copy works on every canvas, a window's painter included; the other operations combine
    // with what the target holds, which only a canvas on an image can read.
    if (rop == TCanvas::cmSrcCopy) {
        const QImage picture = Bitmap.Image();
        target->StretchDraw(dest, picture);
        return;
    }
    // The copy mode belongs to the target canvas and outlasts this call. It is put back on the
    // normal path and on an exception, so a script that set copymode on that canvas finds its own
    // value again.
    const int kept = target->CopyMode();
    target->SetCopyMode(rop);
    try {
        target->CopyRect(dest, *Bitmap.Canvas(), QRect(0, 0, Bitmap.Width(), Bitmap.Height()));
    } catch (...) {
        target->SetCopyMode(kept);
        throw;
    }
    target->SetCopyMode(kept);
}

} // namespace

// Reads the resolution from the font of the bitmap's canvas, which works because Bitmap is
// declared before FontPixelsPerInch and is therefore constructed first. Keep that order in the
// class.
TScriptBitmap::TScriptBitmap() : FontPixelsPerInch(Bitmap.Canvas()->Font()->PixelsPerInch()) {}

TScriptBitmap* ScriptBitmapOf(TObjVariable* Obj) {
    // The type name is compared without regard to case. The cast then covers a variable that has
    // the right name but holds no run-time object or one of another class: that gives null as
    // well. The pointer stays owned by the variable.
    if (!Obj || Obj->ObjectTyp.compare(KeywordValue(TKeyword::kw_ibitmap), Qt::CaseInsensitive) != 0)
        return nullptr;
    return dynamic_cast<TScriptBitmap*>(Obj->MultiPointer.get());
}

// Lets a script write back the number it has read, for example pen.handle = pen.handle, without
// changing anything. The number is rounded before the comparison; a different one raises the error
// with the rounded value in it.
void ObjBitmapCheckOwnNumber(double Number, QObject* Own, const QString& Kind) {
    const int number = InterPrNumberToInteger(Number);
    if (number != objBitmapNumberOf(Own))
        throw EInterRun(109, {number, Kind});
}

// Both ends are allowed: with Last 3 the values 0 and 3 pass, -1 and 4 raise. It runs before
// ObjBitmapOrdinal casts to the enumeration, so a setter never receives an ordinal outside that
// range. Member arrives upper-cased and is lowered for the message.
void ObjBitmapCheckOrdinal(int Value, int Last, const QString& Member) {
    if (Value < 0 || Value > Last)
        throw Exception(QStringLiteral("Der Wert %1 für %2 liegt nicht zwischen 0 und %3!")
                            .arg(Value)
                            .arg(Member.toLower())
                            .arg(Last));
}

// Takes one step of a member path. For "canvas.pen.width" the first call yields "PEN" and the
// second, made by the pen functions, begins at the next dot. A parenthesis also ends the word, so
// "lineto(10, 10)" yields "LINETO".
QString ObjBitmapReadMember(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, u" ,.()").trimmed();
}

// Used for the right side of an assignment; numbers inside argument lists are read with the flag
// false instead.
int ObjBitmapAssignedInteger(TInterPr& I) {
    return InterPrNumberToInteger(InterPrEvalNumber(I, true));
}

// Builds the run-time object aside and hands it to the variable as the last step. An exception on
// the way, such as a refused file access, therefore leaves Obj.MultiPointer as it was.
void ObjCreateBitmap(TInterPr& I, TObjVariable& Obj, TObjFill& Fill) {
    auto runtime = std::make_unique<TScriptBitmap>();
    TBitmap& bitmap = runtime->Bitmap;
    const QString file = Fill.Values.value(QStringLiteral("filename"));
    if (!file.isEmpty()) {
        const QString name = InterPrScriptPath(file);
        // Stands outside the try block on purpose: a refusal must reach the script, whereas a
        // failed load is swallowed.
        CheckScriptAccess(I, TScriptAccess::FileRead, name);
        try {
            objBitmapLoadFile(bitmap, name);
        } catch (const std::exception&) {
            // A picture that cannot be read leaves the object empty, as documented for scripts.
        }
    }
    // These entries are overwritten with the bitmap's actual state after the optional load, so a
    // width or height already in the fill values does not survive and does not size the bitmap.
    Fill.Values.insert(QStringLiteral("width"), QString::number(bitmap.Width()));
    Fill.Values.insert(QStringLiteral("height"), QString::number(bitmap.Height()));
    Fill.Values.insert(QStringLiteral("empty"), objBitmapBool(bitmap.Empty()));
    Fill.Values.insert(QStringLiteral("handle"), QString::number(objBitmapNumberOf(&bitmap)));
    Fill.Values.insert(QStringLiteral("pixelformat"), QString::number(int(bitmap.PixelFormat())));
    Fill.Values.insert(QStringLiteral("transparentcolor"), QString::number(bitmap.TransparentColor()));
    Fill.Values.insert(QStringLiteral("transparentmode"), QString::number(int(bitmap.TransparentMode())));
    Fill.Values.insert(QStringLiteral("modified"), objBitmapBool(bitmap.Modified()));
    Fill.Values.insert(QStringLiteral("transparent"), objBitmapBool(bitmap.Transparent()));
    Obj.MultiPointer = std::move(runtime);
}

// Returns false only when the variable holds no bitmap object; an unknown member raises error 3.
// Statement members such as draw are unknown here too.
bool GetBitmapObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                          const QString& Member) {
    TScriptBitmap* runtime = ScriptBitmapOf(&Obj);
    if (!runtime)
        return false;
    TBitmap& bitmap = runtime->Bitmap;
    if (IsKeyword(Member, TKeyword::kw_empty)) {
        Result = TObjValue::Boolean(bitmap.Empty());
    } else if (IsKeyword(Member, TKeyword::kw_width)) {
        Result = TObjValue::Integer(bitmap.Width());
    } else if (IsKeyword(Member, TKeyword::kw_height)) {
        Result = TObjValue::Integer(bitmap.Height());
    } else if (IsKeyword(Member, TKeyword::kw_dc)) {
        // dc gives the number of the canvas, handle further down that of the bitmap. The two are
        // not interchangeable: draw expects the first, an assignment to handle the second.
        Result = TObjValue::Integer(objBitmapNumberOf(bitmap.Canvas()));
    } else if (IsKeyword(Member, TKeyword::kw_canvas)) {
        GetCanvasProperty(I, *runtime, Result);
    } else if (IsKeyword(Member, TKeyword::kw_handle)) {
        Result = TObjValue::Integer(objBitmapNumberOf(&bitmap));
    } else if (IsKeyword(Member, TKeyword::kw_pixelformat)) {
        Result = TObjValue::Integer(int(bitmap.PixelFormat()));
    } else if (IsKeyword(Member, TKeyword::kw_transparentcolor)) {
        Result = TObjValue::Integer(bitmap.TransparentColor());
    } else if (IsKeyword(Member, TKeyword::kw_transparentmode)) {
        Result = TObjValue::Integer(int(bitmap.TransparentMode()));
    } else if (IsKeyword(Member, TKeyword::kw_modified)) {
        Result = TObjValue::Boolean(bitmap.Modified());
    } else if (IsKeyword(Member, TKeyword::kw_transparent)) {
        Result = TObjValue::Boolean(bitmap.Transparent());
    } else {
        // As a value, a file or stream member reports success. The order of the handlers matters:
        // interpreter errors, including the one for an unknown member raised in this block, pass
        // on, while other standard exceptions turn into False.
        bool done = false;
        try {
            if (!objBitmapFileMember(I, bitmap, Member, done))
                throw EInterRun(3);
        } catch (const EInterRun&) {
            throw;
        } catch (const std::exception&) {
            done = false;
        }
        Result = TObjValue::Boolean(done);
    }
    return true;
}

// The statement form. Unlike the reader it lets load and save errors through to the script.
// Members without a branch here, such as empty and modified, cannot be assigned and raise error 3.
bool ExecBitmapObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    TScriptBitmap* runtime = ScriptBitmapOf(&Obj);
    if (!runtime)
        return false;
    TBitmap& bitmap = runtime->Bitmap;
    bool done = false;
    // Tried first; for another word it returns false before reading any script text, so the
    // branches below still find their arguments. The body is empty because the work is already
    // done.
    if (objBitmapFileMember(I, bitmap, Member, done)) {
    } else if (IsKeyword(Member, TKeyword::kw_draw) || IsKeyword(Member, TKeyword::kw_stretchdraw)) {
        objBitmapDrawToDC(I, bitmap, IsKeyword(Member, TKeyword::kw_stretchdraw));
    } else if (IsKeyword(Member, TKeyword::kw_width) || IsKeyword(Member, TKeyword::kw_height)) {
        const bool width = IsKeyword(Member, TKeyword::kw_width);
        const int value = ObjBitmapAssignedInteger(I);
        if (width)
            bitmap.SetWidth(value);
        else
            bitmap.SetHeight(value);
        // Stores the size the bitmap reports after the change, not the number the script gave, so
        // the property matches the bitmap should it settle on a different size.
        SetObjPropertyValue(Obj, Member, TObjValue::Integer(width ? bitmap.Width() : bitmap.Height()));
    } else if (IsKeyword(Member, TKeyword::kw_canvas)) {
        ExecCanvasMember(I, *runtime);
    } else if (IsKeyword(Member, TKeyword::kw_handle)) {
        const int number = ObjBitmapAssignedInteger(I);
        // The number may name any registered object, so the cast filters out those of another
        // class: a canvas number raises error 109 just as an unknown one does. Assigning the
        // bitmap's own handle changes nothing.
        auto* source = qobject_cast<TBitmap*>(ObjectRegistry().ObjectOf(std::uint32_t(number)));
        if (!source || number <= 0)
            throw EInterRun(109, {number, QStringLiteral("Bitmap")});
        if (source != &bitmap)
            bitmap.Assign(source);
    } else if (IsKeyword(Member, TKeyword::kw_pixelformat)) {
        bitmap.SetPixelFormat(
            ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TPixelFormat::pfCustom, Member));
    } else if (IsKeyword(Member, TKeyword::kw_transparentcolor)) {
        bitmap.SetTransparentColor(ObjBitmapAssignedInteger(I));
    } else if (IsKeyword(Member, TKeyword::kw_transparentmode)) {
        bitmap.SetTransparentMode(
            ObjBitmapOrdinal(ObjBitmapAssignedInteger(I), vcl::TTransparentMode::tmFixed, Member));
    } else if (IsKeyword(Member, TKeyword::kw_transparent)) {
        bitmap.SetTransparent(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_dc)) {
        // The canvas cannot be exchanged; its own number is accepted and has no effect.
        ObjBitmapCheckOwnNumber(InterPrEvalNumber(I, true), bitmap.Canvas(), QStringLiteral("Canvas"));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
