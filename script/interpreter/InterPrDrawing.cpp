/*
 * Draws lines, rectangles, ellipses and text for scripts, on a device context the script names by
 * number or on that of a form control. The four drawing routines share one course: TDrawingDC
 * reads the opening of the argument list, the arguments are read up to the closing parenthesis,
 * Acquire yields the device context, and a TSelectedObject holds each created pen, brush or font
 * while the host draws. Locals are declared in that order so that their destructors deselect the
 * objects before a control's device context is given back. InterPrDrawingStatement sends the
 * executor's keywords there without a control and passes the thin statements straight to the host
 * or the built-ins.
 */
#include "interpreter/InterPrDrawing.h"

#include "DrawTextFormat.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptHost.h"
#include "runtime/ObjectRegistry.h"

#include <QRect>

#include <optional>

namespace korvanta {

namespace {

// The background modes of SetBkMode.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Halves round to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. A value that is not finite
// or lies beyond 64 bits gives 0, a smaller one beyond 32 bits keeps its low 32 bits.
qint32 drawingInteger(double Value) {
    return InterPrNumberToInteger(Value);
}

// The detour over the signed integer loses nothing: 4294967295 becomes -1 and then 4294967295
// again.
std::uint32_t drawingHandle(double Value) {
    return quint32(InterPrNumberToInteger(Value));
}

// An optional argument: "," and a number, else nothing read.
std::optional<qint32> drawingOptionalNumber(TInterPr& I) {
    // The comma is only looked at here, so a closing parenthesis stays in place for
    // InterPrExpectCloseParen.
    if (InterPrReadNextChar(I) != u',')
        return std::nullopt;
    InterPrReadChar(I);
    return drawingInteger(InterPrEvalNumber(I, false));
}

// The device context a drawing routine draws on, given back when it was a window's.
class TDrawingDC {
public:
    // With a control: "(" (InterRun 77), its DC comes with Acquire; without: "(", the DC number
    // and ",".
    TDrawingDC(TInterPr& I, QObject* Control) : m_control(Control) {
        // The script's own device context: m_release stays false, so the destructor leaves it
        // alone.
        if (!Control) {
            m_dc = drawingHandle(InterPrNumberArgFirst(I));
            return;
        }
        InterPrExpectOpenParen(I);
    }
    // Runs as well when reading an argument throws; before Acquire m_release is still false and
    // nothing is given back.
    ~TDrawingDC() {
        if (m_release)
            ScriptHost().ReleaseDC(ObjectRegistry().IdOf(m_control), m_dc);
    }
    // A copy would give the same device context back twice.
    TDrawingDC(const TDrawingDC&) = delete;
    TDrawingDC& operator=(const TDrawingDC&) = delete;

    // Taken once the arguments are read, so that a faulty argument list leaves no DC behind.
    std::uint32_t Acquire() {
        // Call Acquire once per object: a second call would overwrite m_dc and m_release, and only
        // the last device context would be given back.
        if (m_control)
            m_dc = ScriptHost().ControlDC(m_control, m_release);
        return m_dc;
    }

private:
    QObject* m_control;
    std::uint32_t m_dc = 0;
    bool m_release = false;
};

// A drawing object created and selected for one drawing: the previous one goes back in and the
// created one is deleted when it ends.
class TSelectedObject {
public:
    // Takes over Object, which the caller must not delete. Selecting it returns the object it
    // replaces, kept for the destructor.
    TSelectedObject(std::uint32_t DC, std::uint32_t Object)
        : m_dc(DC), m_object(Object), m_previous(ScriptHost().SelectObject(DC, Object)) {}
    ~TSelectedObject() {
        // Deselect first: a GDI object must not be deleted while a device context still has it
        // selected.
        ScriptHost().SelectObject(m_dc, m_previous);
        ScriptHost().DeleteObject(m_object);
    }
    TSelectedObject(const TSelectedObject&) = delete;
    TSelectedObject& operator=(const TSelectedObject&) = delete;

private:
    std::uint32_t m_dc;
    std::uint32_t m_object;
    std::uint32_t m_previous;
};

// The arguments of rectangle and ellipse: four coordinates, then optionally pen colour, brush
// colour and brush style.
struct TDrawingShape {
    int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    // An absent colour means that no object is created and the one already selected in the device
    // context is used.
    std::optional<qint32> PenColor;
    std::optional<qint32> BrushColor;
    qint32 BrushStyle = 0;
};

// Each argument is read in a statement of its own because reading moves the position in the
// source; the order here is the order in the script.
TDrawingShape drawingReadShape(TInterPr& I) {
    TDrawingShape shape;
    shape.X1 = drawingInteger(InterPrNumberArgNext(I));
    shape.Y1 = drawingInteger(InterPrNumberArgNext(I));
    shape.X2 = drawingInteger(InterPrNumberArgNext(I));
    // Y2 may be the last argument, so the comma behind it is left to drawingOptionalNumber.
    shape.Y2 = drawingInteger(InterPrEvalNumber(I, false));
    shape.PenColor = drawingOptionalNumber(I);
    // A brush colour can only follow a pen colour, and a style only a brush colour. With "0, 0,
    // 50, 20, 0, 65535" the pen colour is 0, the brush colour 65535 and the style stays 0.
    if (shape.PenColor) {
        shape.BrushColor = drawingOptionalNumber(I);
        if (shape.BrushColor)
            shape.BrushStyle = drawingOptionalNumber(I).value_or(0);
    }
    InterPrExpectCloseParen(I);
    return shape;
}

bool drawingShape(TInterPr& I, QObject* Control, bool Ellipse) {
    TDrawingDC source(I, Control);
    const TDrawingShape shape = drawingReadShape(I);
    const std::uint32_t dc = source.Acquire();
    if (dc == 0)
        return false;
    TScriptHost& host = ScriptHost();
    // Declared outside the ifs so that both stay selected until the host has drawn; the return
    // value is computed before they are destroyed, brush first, then pen.
    std::optional<TSelectedObject> pen;
    std::optional<TSelectedObject> brush;
    if (shape.PenColor)
        pen.emplace(dc, host.CreatePen(0, 1, *shape.PenColor));
    if (shape.BrushColor)
        brush.emplace(dc, host.CreateBrush(shape.BrushStyle, *shape.BrushColor));
    return Ellipse ? host.Ellipse(dc, shape.X1, shape.Y1, shape.X2, shape.Y2)
                   : host.Rectangle(dc, shape.X1, shape.Y1, shape.X2, shape.Y2);
}

// 1, 2, 3 name the three positions of an axis; any other number is taken as format bits.
unsigned drawingAlignment(qint32 Value, unsigned Step) {
    // With Step 1 the values 1, 2, 3 give 0, 1, 2 (left, centre, right); with Step 4 they give 0,
    // 4, 8 (top, centre, bottom). 0 passes through as 0 and so equals position 1.
    if (Value >= 1 && Value <= 3)
        return unsigned(Value - 1) * Step;
    return unsigned(Value);
}

// textmode's mode: the transparent keyword, upper-cased, or anything else for opaque.
int drawingBackgroundMode(const QString& Mode) {
    return IsKeyword(InterPrUpperCase(Mode), TKeyword::kw_transparent) ? TRANSPARENT : OPAQUE;
}

} // namespace

void InterPrDrawLine(TInterPr& I, QObject* Control) {
    TDrawingDC source(I, Control);
    const qint32 x1 = drawingInteger(InterPrNumberArgNext(I));
    const qint32 y1 = drawingInteger(InterPrNumberArgNext(I));
    const qint32 x2 = drawingInteger(InterPrNumberArgNext(I));
    const qint32 y2 = drawingInteger(InterPrNumberArgNext(I));
    const qint32 color = drawingInteger(InterPrEvalNumber(I, false));
    qint32 width = 1;
    qint32 style = 0;
    // The script gives colour, width, style, while CreatePen takes style, width, colour. A style
    // is only looked for behind a width.
    if (const auto given = drawingOptionalNumber(I)) {
        width = *given;
        style = drawingOptionalNumber(I).value_or(0);
    }
    InterPrExpectCloseParen(I);
    const std::uint32_t dc = source.Acquire();
    if (dc == 0)
        return;
    TScriptHost& host = ScriptHost();
    const TSelectedObject pen(dc, host.CreatePen(style, width, color));
    // LineTo starts at the current position of the device context, so MoveTo has to come first.
    host.MoveTo(dc, x1, y1);
    host.LineTo(dc, x2, y2);
}

bool InterPrDrawRectangle(TInterPr& I, QObject* Control) {
    return drawingShape(I, Control, false);
}

bool InterPrDrawEllipse(TInterPr& I, QObject* Control) {
    return drawingShape(I, Control, true);
}

int InterPrDrawText(TInterPr& I, QObject* Control) {
    TDrawingDC source(I, Control);
    const qint32 left = drawingInteger(InterPrNumberArgNext(I));
    const qint32 top = drawingInteger(InterPrNumberArgNext(I));
    const qint32 right = drawingInteger(InterPrNumberArgNext(I));
    const qint32 bottom = drawingInteger(InterPrNumberArgNext(I));
    QString text;
    InterPrEvalString(I, false, false, text);
    // The optional arguments, each behind a ",", in their fixed order.
    unsigned horizontal = 0;
    unsigned vertical = 0;
    bool wordWrap = false;
    // Unset differs from false: without the argument the background mode of the device context is
    // kept, while false sets it to opaque.
    std::optional<bool> transparent;
    std::optional<qint32> color;
    std::optional<qint32> size;
    QString fontName = QStringLiteral("Ms Sans Serif");
    const auto next = [&] {
        if (InterPrReadNextChar(I) != u',')
            return false;
        InterPrReadChar(I);
        return true;
    };
    // The nesting lets an argument be given only when all before it are. For "'Hallo', 2, 2"
    // horizontal becomes 1 and vertical 4, and the first missing comma ends the reading with the
    // other defaults in place.
    if (next()) {
        horizontal = drawingAlignment(drawingInteger(InterPrEvalNumber(I, false)), 1);
        if (next()) {
            vertical = drawingAlignment(drawingInteger(InterPrEvalNumber(I, false)), 4);
            if (next()) {
                wordWrap = InterPrEvalBool(I, false);
                if (next()) {
                    transparent = InterPrEvalBool(I, false);
                    if (next()) {
                        color = drawingInteger(InterPrEvalNumber(I, false));
                        if (next()) {
                            // The font name comes behind the size, so a name never arrives without
                            // one; with no size no font is created and the default name goes
                            // unused.
                            size = drawingInteger(InterPrEvalNumber(I, false));
                            if (next())
                                InterPrEvalString(I, false, false, fontName);
                        }
                    }
                }
            }
        }
    }
    InterPrExpectCloseParen(I);
    const std::uint32_t dc = source.Acquire();
    if (dc == 0)
        return 0;
    TScriptHost& host = ScriptHost();
    // Unlike the font, mode and text colour are not put back after the drawing.
    if (transparent)
        host.SetBkMode(dc, *transparent ? TRANSPARENT : OPAQUE);
    if (color)
        host.SetTextColor(dc, *color);
    std::optional<TSelectedObject> font;
    if (size)
        font.emplace(dc, host.CreateFont(fontName, *size, 50, 0, false, false, false));
    // The vertical bits need the single-line bit, which is always set.
    const unsigned format = horizontal | TDrawTextFormat::DT_SINGLELINE | vertical |
                            (wordWrap ? TDrawTextFormat::DT_WORDBREAK : 0);
    // GDI's rectangle excludes its right and bottom edge, QRect's corners are inside.
    return host.DrawText(dc, text, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), format);
}

// True means that the keyword was handled, not that something was drawn: the results of the
// drawing routines are dropped.
bool InterPrDrawingStatement(TInterPr& I, TKeyword Keyword) {
    TScriptHost& host = ScriptHost();
    switch (Keyword) {
    case TKeyword::kw_line:
        InterPrDrawLine(I, nullptr);
        return true;
    case TKeyword::kw_rectangle:
        InterPrDrawRectangle(I, nullptr);
        return true;
    case TKeyword::kw_ellipse:
        InterPrDrawEllipse(I, nullptr);
        return true;
    case TKeyword::kw_drawtext:
        InterPrDrawText(I, nullptr);
        return true;
    case TKeyword::kw_moveto:
    case TKeyword::kw_lineto: {
        // Read ahead of the host call, since C++ leaves the order in which a call's arguments are
        // evaluated open and the script's arguments must be read from left to right.
        const std::uint32_t dc = drawingHandle(InterPrNumberArgFirst(I));
        const qint32 x = drawingInteger(InterPrNumberArgNext(I));
        const qint32 y = drawingInteger(InterPrNumberArgLast(I));
        if (Keyword == TKeyword::kw_moveto)
            host.MoveTo(dc, x, y);
        else
            host.LineTo(dc, x, y);
        return true;
    }
    case TKeyword::kw_textcolor: {
        const std::uint32_t dc = drawingHandle(InterPrNumberArgFirst(I));
        host.SetTextColor(dc, drawingInteger(InterPrNumberArgLast(I)));
        return true;
    }
    case TKeyword::kw_textmode: {
        const std::uint32_t dc = drawingHandle(InterPrNumberArgFirst(I));
        host.SetBkMode(dc, drawingBackgroundMode(InterPrStringArgLast(I)));
        return true;
    }
    // The built-ins of the same names, their value dropped.
    case TKeyword::kw_selectobject:
    case TKeyword::kw_getdc:
    case TKeyword::kw_releasedc:
        InterPrEvalNumberBuiltin(I, KeywordValue(Keyword));
        return true;
    // Kept apart from the three above because this built-in yields a Boolean and needs the other
    // evaluator.
    case TKeyword::kw_deleteobject:
        InterPrEvalBoolBuiltin(I, KeywordValue(Keyword));
        return true;
    default:
        return false;
    }
}

} // namespace korvanta
