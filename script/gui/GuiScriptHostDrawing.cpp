/*
 * Carries out a script's GDI-style drawing calls on the TCanvas found under a device context
 * number. The pens, brushes and fonts a script creates live in TDrawing under registry numbers,
 * and selecting one copies its values into the canvas instead of handing the object over. The
 * first selection of a kind on a DC also stores a copy of the canvas's own tool, which goes back
 * when the script selects that copy or releases the DC. DrawText works with the tools, text colour
 * and background mode that earlier calls left behind.
 */
#include "GuiScriptHost.h"

#include "DrawTextFormat.h"
#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/Pen.h"
#include "drawing/Picture.h"
#include "forms/ControlCore.h"
#include "runtime/ObjectRegistry.h"
#include "widgets/Image.h"

#include <QStringList>

namespace korvanta {

namespace {

// The values index TState's Selected and Kept, so a new kind needs a larger array there and a case
// in apply and copyOf.
enum class TGuiHostKind { Pen, Brush, Font };

// The background modes of SetBkMode.
constexpr int guiHostTransparent = 1;

// A pen, brush or font a script made (or the tool a DC had before its first selection).
struct TGuiHostObject {
    // Must name the real class of Tool, because apply casts by it without a check.
    TGuiHostKind Kind;
    std::unique_ptr<QObject> Tool;
};

// The lines of Text in Width: as it stands with a single line, else broken at blanks.
QStringList guiHostTextLines(const TCanvas& Canvas, const QString& Text, int Width, bool WordBreak) {
    // Callers get at least one line in either case, since splitting an empty text still gives one
    // empty part.
    if (!WordBreak)
        return {Text};
    QStringList lines;
    for (const QString& paragraph : Text.split(u'\n')) {
        QString line;
        // Leading blanks vanish, because an empty line takes the next word without a separator.
        for (const QString& word : paragraph.split(u' ')) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            // With characters 10 wide and Width 50, "ab cd ef" gives "ab cd" (50, still fits) and
            // "ef". The test for an empty line lets a word wider than Width stand alone uncut
            // instead of putting an empty line before it.
            if (!line.isEmpty() && Canvas.TextWidth(longer) > Width) {
                lines.append(line);
                line = word;
            } else {
                line = longer;
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace

struct TGuiScriptHost::TDrawing {
    // What GDI keeps per DC beside the canvas's tools.
    struct TState {
        // Per kind: the script's object selected now, and the canvas's own tool as it was before.
        std::uint32_t Selected[3] = {};
        // 0 while nothing is kept for that kind.
        std::uint32_t Kept[3] = {};
        // DrawText compares only with guiHostTransparent, so each other value draws opaque.
        int BkMode = 2;
    };

    // Owns the scripts' objects and the kept copies alike, under the numbers that scripts pass
    // around.
    std::map<std::uint32_t, TGuiHostObject> Objects;
    // By DC number. SelectObject or SetBkMode makes the entry, restore drops it.
    std::map<std::uint32_t, TState> States;

    std::uint32_t add(TGuiHostKind Kind, std::unique_ptr<QObject> Tool) {
        // The number is fetched first, as the move in the next line empties Tool.
        const std::uint32_t id = ObjectRegistry().IdOf(Tool.get());
        Objects[id] = TGuiHostObject{Kind, std::move(Tool)};
        return id;
    }

    // Gives the number back while the object still exists, then destroys it. Iterators and
    // references to this entry are invalid afterwards, those to other entries stay good.
    void remove(std::uint32_t Id) {
        ObjectRegistry().Release(Id);
        Objects.erase(Id);
    }

    // The canvas's tool of that kind takes the object's values.
    static void apply(TCanvas& Canvas, const TGuiHostObject& Object) {
        switch (Object.Kind) {
        case TGuiHostKind::Pen:
            Canvas.Pen()->Assign(static_cast<const TPen&>(*Object.Tool));
            break;
        case TGuiHostKind::Brush:
            Canvas.Brush()->Assign(static_cast<const TBrush&>(*Object.Tool));
            break;
        case TGuiHostKind::Font: {
            // The text colour is the DC's, not the font's.
            const TColor color = Canvas.Font()->Color();
            Canvas.Font()->Assign(static_cast<const TFont&>(*Object.Tool));
            Canvas.Font()->SetColor(color);
            break;
        }
        }
    }

    // A copy of the canvas's tool of that kind.
    static std::unique_ptr<QObject> copyOf(TCanvas& Canvas, TGuiHostKind Kind) {
        switch (Kind) {
        case TGuiHostKind::Pen: {
            auto pen = std::make_unique<TPen>();
            pen->Assign(*Canvas.Pen());
            return pen;
        }
        case TGuiHostKind::Brush: {
            auto brush = std::make_unique<TBrush>();
            brush->Assign(*Canvas.Brush());
            return brush;
        }
        case TGuiHostKind::Font: {
            auto font = std::make_unique<TFont>();
            font->Assign(*Canvas.Font());
            return font;
        }
        }
        // Reached only with a value outside the enumeration.
        return nullptr;
    }

    // The canvas gets back the tools it had before the script selected its own.
    void restore(std::uint32_t DC) {
        const auto state = States.find(DC);
        if (state == States.end())
            return;
        TCanvas* canvas = CanvasOfDC(DC);
        // Entries that are 0 or were deleted by the script are not found and are skipped. The kept
        // copy is removed even when the canvas is gone, so that it does not stay behind in
        // Objects.
        for (const std::uint32_t kept : state->second.Kept) {
            const auto object = Objects.find(kept);
            if (object == Objects.end())
                continue;
            if (canvas)
                apply(*canvas, object->second);
            remove(kept);
        }
        // Comes last because the loop reads Kept from this entry. The background mode goes with
        // it, so a DC that returns under the same number starts opaque again.
        States.erase(state);
    }
};

// Constructor and destructor stand here because m_drawing can only be made and destroyed where
// TDrawing is a complete type.
TGuiScriptHost::TGuiScriptHost() : m_drawing(std::make_unique<TDrawing>()) {}

TGuiScriptHost::~TGuiScriptHost() = default;

int TGuiScriptHost::DrawingObjectCount() const {
    // Kept copies count too: after one CreatePen and its first selection the result is 2, and 1
    // again once the DC's own pen is selected back.
    return int(m_drawing->Objects.size());
}

std::uint32_t TGuiScriptHost::CreatePen(int Style, int Width, int Color) {
    auto pen = std::make_unique<TPen>();
    // A style outside the enumeration's range up to psInsideFrame becomes solid, so the cast
    // yields only known styles.
    pen->SetStyle(Style >= 0 && Style <= int(vcl::TPenStyle::psInsideFrame) ? vcl::TPenStyle(Style)
                                                                            : vcl::TPenStyle::psSolid);
    // A width of 0 or less is drawn as 1.
    pen->SetWidth(qMax(1, Width));
    pen->SetColor(TColor(Color));
    return m_drawing->add(TGuiHostKind::Pen, std::move(pen));
}

std::uint32_t TGuiScriptHost::CreateBrush(int Style, int Color) {
    auto brush = std::make_unique<TBrush>();
    // Solid, hollow, hatched with the first hatch.
    brush->SetStyle(Style == 1   ? vcl::TBrushStyle::bsClear
                    : Style == 2 ? vcl::TBrushStyle::bsHorizontal
                                 : vcl::TBrushStyle::bsSolid);
    brush->SetColor(TColor(Color));
    return m_drawing->add(TGuiHostKind::Brush, std::move(brush));
}

std::uint32_t TGuiScriptHost::CreateFont(const QString& FaceName, int Height, int Weight, int Escapement,
                                         bool Italic, bool Underline, bool StrikeOut) {
    auto font = std::make_unique<TFont>();
    if (!FaceName.isEmpty())
        font->SetName(FaceName);
    // Height 0 and an empty face name leave the new font's defaults in place.
    if (Height != 0)
        font->SetHeight(Height);
    font->SetOrientation(Escapement);
    vcl::TFontStyles style;
    // Bold is the only weight step there is: 500 stays normal, 600 and 700 are bold.
    style.setFlag(vcl::TFontStyle::fsBold, Weight >= 600);
    style.setFlag(vcl::TFontStyle::fsItalic, Italic);
    style.setFlag(vcl::TFontStyle::fsUnderline, Underline);
    style.setFlag(vcl::TFontStyle::fsStrikeOut, StrikeOut);
    font->SetStyle(style);
    return m_drawing->add(TGuiHostKind::Font, std::move(font));
}

// Returns the number selected before, or 0 when the DC or the object is unknown. For a canvas with
// its own pen K, selecting P1 returns K, then P2 returns P1, then K returns P2 and ends the
// bookkeeping for pens. K's number is void from then on.
std::uint32_t TGuiScriptHost::SelectObject(std::uint32_t DC, std::uint32_t Object) {
    TCanvas* canvas = CanvasOfDC(DC);
    const auto object = m_drawing->Objects.find(Object);
    if (!canvas || object == m_drawing->Objects.end())
        return 0;
    const TGuiHostKind kind = object->second.Kind;
    // The references below stay valid through add and remove, which change Objects only. The
    // iterator found above survives the insertion in add as well.
    TDrawing::TState& state = m_drawing->States[DC];
    std::uint32_t& selected = state.Selected[int(kind)];
    std::uint32_t& kept = state.Kept[int(kind)];
    // The first selection keeps the canvas's own tool, so that the script can select it back.
    if (!m_drawing->Objects.contains(kept))
        kept = m_drawing->add(kind, TDrawing::copyOf(*canvas, kind));
    // Nothing selected, or a selected object deleted meanwhile, makes the kept tool the previous
    // one. This has to be settled before kept is cleared below.
    const std::uint32_t previous = m_drawing->Objects.contains(selected) ? selected : kept;
    // Copies the values before the branch below may destroy this very object.
    TDrawing::apply(*canvas, object->second);
    if (Object == kept) {
        // The DC's own tool is back: nothing more to keep.
        m_drawing->remove(kept);
        kept = 0;
        selected = 0;
    } else {
        selected = Object;
    }
    return previous;
}

std::uint32_t TGuiScriptHost::GetDC(std::uint32_t Window) {
    // Window 0, the screen, has no canvas to draw on here.
    return korvanta::GetDC(Window);
}

bool TGuiScriptHost::ReleaseDC(std::uint32_t Window, std::uint32_t DC) {
    // The tools go back first, since restore looks the canvas up by the DC that the next line
    // gives up.
    m_drawing->restore(DC);
    return korvanta::ReleaseDC(Window, DC) != 0;
}

bool TGuiScriptHost::DeleteObject(std::uint32_t Object) {
    if (!m_drawing->Objects.contains(Object))
        return false;
    // A selected object stays in the canvas as its values; the DC no longer names it.
    for (auto& [dc, state] : m_drawing->States) {
        for (std::uint32_t& selected : state.Selected)
            if (selected == Object)
                selected = 0;
        for (std::uint32_t& kept : state.Kept)
            if (kept == Object)
                kept = 0;
    }
    m_drawing->remove(Object);
    return true;
}

bool TGuiScriptHost::MoveTo(std::uint32_t DC, int X, int Y) {
    TCanvas* canvas = CanvasOfDC(DC);
    if (canvas)
        canvas->MoveTo(X, Y);
    return canvas != nullptr;
}

bool TGuiScriptHost::LineTo(std::uint32_t DC, int X, int Y) {
    TCanvas* canvas = CanvasOfDC(DC);
    if (canvas)
        canvas->LineTo(X, Y);
    return canvas != nullptr;
}

bool TGuiScriptHost::Rectangle(std::uint32_t DC, int X1, int Y1, int X2, int Y2) {
    TCanvas* canvas = CanvasOfDC(DC);
    if (canvas)
        canvas->Rectangle(X1, Y1, X2, Y2);
    return canvas != nullptr;
}

bool TGuiScriptHost::Ellipse(std::uint32_t DC, int X1, int Y1, int X2, int Y2) {
    TCanvas* canvas = CanvasOfDC(DC);
    if (canvas)
        canvas->Ellipse(X1, Y1, X2, Y2);
    return canvas != nullptr;
}

// Returns the height of all lines together, whether or not they fit into Rect; nothing here clips
// to it.
int TGuiScriptHost::DrawText(std::uint32_t DC, const QString& Text, const QRect& Rect, unsigned Format) {
    TCanvas* canvas = CanvasOfDC(DC);
    if (!canvas)
        return 0;
    const bool singleLine = Format & TDrawTextFormat::DT_SINGLELINE;
    const QStringList lines = guiHostTextLines(*canvas, Text, Rect.width(),
                                               !singleLine && (Format & TDrawTextFormat::DT_WORDBREAK));
    // One height for all lines, measured on a sample with an ascender and a descender, so the
    // spacing does not depend on the text.
    const int lineHeight = canvas->TextHeight(QStringLiteral("Ag"));
    const int height = lineHeight * int(lines.size());
    int y = Rect.top();
    // Vertical alignment counts on a single line only, as the system's text drawing has it.
    if (singleLine && (Format & TDrawTextFormat::DT_BOTTOM))
        y = Rect.bottom() + 1 - height;
    else if (singleLine && (Format & TDrawTextFormat::DT_VCENTER))
        y = Rect.top() + (Rect.height() - height) / 2;
    // The background behind the text: the brush when opaque, nothing when transparent.
    const vcl::TBrushStyle brushStyle = canvas->Brush()->Style();
    const auto state = m_drawing->States.find(DC);
    if (state != m_drawing->States.end() && state->second.BkMode == guiHostTransparent)
        canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    for (const QString& line : lines) {
        // Each line is aligned by its own width. In a Rect from 0, 100 wide, a line of 30 starts
        // at 99 + 1 - 30 = 70 on the right and at 35 when centred; the right flag wins over the
        // centre flag.
        const int width = canvas->TextWidth(line);
        int x = Rect.left();
        if (Format & TDrawTextFormat::DT_RIGHT)
            x = Rect.right() + 1 - width;
        else if (Format & TDrawTextFormat::DT_CENTER)
            x = Rect.left() + (Rect.width() - width) / 2;
        canvas->TextOut(x, y, line);
        y += lineHeight;
    }
    // The script's brush keeps its style for the shapes it draws next.
    canvas->Brush()->SetStyle(brushStyle);
    return height;
}

// Goes into the canvas's font, and apply carries the colour over when another font is selected.
void TGuiScriptHost::SetTextColor(std::uint32_t DC, int Color) {
    if (TCanvas* canvas = CanvasOfDC(DC))
        canvas->Font()->SetColor(TColor(Color));
}

// Makes the DC's entry if need be, so the mode may be set before anything is selected.
void TGuiScriptHost::SetBkMode(std::uint32_t DC, int Mode) {
    if (CanvasOfDC(DC))
        m_drawing->States[DC].BkMode = Mode;
}

// Release is true only for a window's canvas. Images are tested first, so that they yield the
// canvas of their bitmap; an object that is neither gives 0.
std::uint32_t TGuiScriptHost::ControlDC(QObject* Control, bool& Release) {
    Release = false;
    if (auto* image = qobject_cast<TImage*>(Control))
        return ObjectRegistry().IdOf(image->Picture()->Bitmap()->Canvas());
    ControlCore* control = AsControl(Control);
    if (!control)
        return 0;
    Release = true;
    return ObjectRegistry().IdOf(&control->WindowCanvas());
}

void TGuiScriptHost::TextOutOnWindow(std::uint32_t Window, const QString& Text, int Row) {
    korvanta::TextOutOnWindow(Window, Text, Row);
}

} // namespace korvanta
