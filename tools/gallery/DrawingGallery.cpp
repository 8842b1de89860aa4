/*
 * Builds two scenes that show drawing and design-time painting in place of real program windows.
 * Each scene is a function that builds a form, fills it through GalleryPlace and hands ownership
 * to its caller; the table at the end pairs it with a name. The paint boxes draw only when their
 * OnPaint runs, whereas the panel's lines and the bitmap's content are drawn once, while the scene
 * is being built. Whatever those later paints use must therefore outlive the function that set it
 * up.
 */
#include "Gallery.h"

#include "core/Strings.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "forms/CustomForm.h"
#include "forms/DesignHook.h"
#include "forms/RubberBand.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/CustomEdit.h"
#include "widgets/Label.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"

#include <QWidget>

namespace korvanta::gallery {

namespace {

// The shapes of the canvas in one picture: outlines and fills, raster modes, text on a brush.
void DrawingShapes(TCanvas& Canvas) {
    // Pen and brush settings stay in force until changed, so each shape depends on the calls
    // before it and moving one changes its look.
    Canvas.Brush()->SetColor(clWhite);
    Canvas.FillRect(QRect(0, 0, 300, 200));
    Canvas.Pen()->SetColor(clNavy);
    Canvas.Brush()->SetColor(clAqua);
    Canvas.Rectangle(10, 10, 70, 50);
    Canvas.Brush()->SetColor(clYellow);
    Canvas.Ellipse(80, 10, 140, 50);
    Canvas.Brush()->SetColor(clLime);
    // The two points after the box, (210, 40) and (180, 10), lie right of and above its centre
    // (180, 40), so the radii meet at a right angle.
    Canvas.Pie(150, 10, 210, 70, 210, 40, 180, 10);
    Canvas.Brush()->SetColor(clFuchsia);
    Canvas.RoundRect(220, 10, 290, 50, 16, 16);
    Canvas.Brush()->SetColor(clSilver);
    Canvas.Polygon({QPoint(10, 120), QPoint(40, 70), QPoint(70, 120)});
    Canvas.Pen()->SetColor(clRed);
    Canvas.Pen()->SetWidth(3);
    Canvas.PolyBezier({QPoint(80, 120), QPoint(100, 60), QPoint(130, 140), QPoint(150, 80)});
    Canvas.Pen()->SetWidth(1);
    Canvas.Brush()->SetColor(clBlue);
    Canvas.Chord(160, 80, 220, 130, 220, 105, 160, 105);
    // Xor with white inverts what lies beneath: the white ground turns black and blue turns
    // yellow. The clear brush keeps the inside untouched, and pmCopy must return before anything
    // is drawn normally.
    Canvas.Pen()->SetMode(vcl::TPenMode::pmXor);
    Canvas.Pen()->SetColor(clWhite);
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    Canvas.Rectangle(190, 60, 290, 120);
    Canvas.Pen()->SetMode(vcl::TPenMode::pmCopy);
    Canvas.DrawFocusRect(QRect(8, 140, 130, 24));
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas.Brush()->SetColor(clInfoBk);
    Canvas.Font()->SetColor(clMaroon);
    Canvas.TextOut(14, 144, QStringLiteral("TextOut auf Pinsel"));
}

// A paint box drawn by OnPaint, one drawn on from outside painting (its overlay), and a bitmap
// drawn through its own canvas and shown in a paint box.
std::unique_ptr<QWidget> GalleryCanvas() {
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("canvas"));
    form->SetClientWidth(640);
    form->SetClientHeight(260);
    auto* painted = GalleryPlace<TPaintBox>(*form, *form, {10, 30, 300, 200});
    painted->OnPaint = [painted](QObject*) { DrawingShapes(*painted->Canvas()); };
    GalleryPlace<TLabel>(*form, *form, {10, 10, 300, 16}, QStringLiteral("OnPaint"));

    auto* outside = GalleryPlace<TPanel>(*form, *form, {330, 30, 140, 200}, QStringLiteral("Panel"));
    outside->SetColor(clWindow);
    TCanvas& canvas = outside->WindowCanvas();
    canvas.Pen()->SetColor(clGreen);
    canvas.Pen()->SetWidth(2);
    // Each line falls by 20, the same as the spacing, so it ends at the height where the next
    // begins. The last runs from y 150 to 170, inside the panel's 200.
    for (int i = 0; i < 8; ++i) {
        canvas.MoveTo(10, 10 + i * 20);
        canvas.LineTo(130, 30 + i * 20);
    }
    GalleryPlace<TLabel>(*form, *form, {330, 10, 140, 16}, QStringLiteral("GetDC, außerhalb"));

    // On the heap with the form as owner, because the OnPaint below still reads it after this
    // function has returned.
    auto* bitmap = new TBitmap(form.get());
    bitmap->SetSize(60, 60);
    bitmap->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    TCanvas* drawing = bitmap->Canvas();
    drawing->Brush()->SetColor(clTeal);
    drawing->FillRect(QRect(0, 0, 60, 60));
    drawing->Brush()->SetColor(clYellow);
    drawing->Ellipse(10, 10, 50, 50);
    drawing->Brush()->SetColor(clMaroon);
    // fsSurface spreads over connected pixels of the given colour, so (2, 2) must still be teal.
    // The ellipse keeps 10 pixels from the edges, which leaves the teal around it in one piece to
    // turn maroon.
    drawing->FloodFill(2, 2, clTeal, vcl::TFillStyle::fsSurface);
    auto* shown = GalleryPlace<TPaintBox>(*form, *form, {490, 30, 140, 200});
    shown->OnPaint = [shown, bitmap](QObject*) {
        shown->Canvas()->Draw(0, 0, *bitmap);
        shown->Canvas()->StretchDraw(QRect(0, 70, 120, 120), *bitmap);
    };
    GalleryPlace<TLabel>(*form, *form, {490, 10, 140, 16}, QStringLiteral("TBitmap.Canvas"));
    return form;
}

// The designer's look: a selection frame with eight handles over each control, drawn after the
// control's own painting.
class GalleryFrameHook : public IDesignHook {
public:
    void HandleEvent(DesignEvent&) override {}
    // Paints with the control's own canvas in client coordinates; the clear brush for the frame
    // leaves the control's picture visible.
    void PaintOver(ControlCore& Control, TCanvas& Canvas) override {
        const QRect r = Control.ClientRect();
        Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        Canvas.Pen()->SetColor(clBlack);
        Canvas.Rectangle(r);
        Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        Canvas.Brush()->SetColor(clRed);
        // Handles shrink to 3 pixels on small controls: 160 by 24 gets 5, 120 by 16 gets 3.
        const int s = r.width() >= 10 && r.height() >= 20 ? 5 : 3;
        // QRect's right() is left + width - 1, hence the + 1 below. At width 160 and size 5 the
        // handles start at 0, 78 and 155, the last ending on pixel 159.
        const int midX = r.left() + r.width() / 2 - s / 2;
        const int midY = r.top() + r.height() / 2 - s / 2;
        for (QPoint at :
             {QPoint(r.left(), r.top()), QPoint(midX, r.top()), QPoint(r.right() - s + 1, r.top()),
              QPoint(r.left(), midY), QPoint(r.right() - s + 1, midY), QPoint(r.left(), r.bottom() - s + 1),
              QPoint(midX, r.bottom() - s + 1), QPoint(r.right() - s + 1, r.bottom() - s + 1)})
            Canvas.FillRect(QRect(at, QSize(s, s)));
    }
};

std::unique_ptr<QWidget> GalleryDesign() {
    // Static because the controls are given only its address and paint after this function
    // returns; it holds no state, so all of them can share it.
    static GalleryFrameHook hook;
    auto form = std::make_unique<TForm>();
    form->SetText(QStringLiteral("design"));
    form->SetClientWidth(480);
    form->SetClientHeight(260);
    auto* edit = GalleryPlace<TEdit>(*form, *form, {20, 20, 160, 24}, QStringLiteral("Müller, Anna"));
    auto* check = GalleryPlace<TCheckBox>(*form, *form, {20, 60, 160, 22}, QStringLiteral("Privatpatient"));
    auto* combo = GalleryPlace<TComboBox>(*form, *form, {20, 100, 160, 24});
    combo->Items()->SetText(QStringLiteral("AOK\nTK\nBarmer"));
    combo->SetItemIndex(1);
    auto* panel = GalleryPlace<TPanel>(*form, *form, {220, 20, 240, 160}, QString());
    panel->SetColor(clInfoBk);
    auto* label = GalleryPlace<TLabel>(*form, *panel, {20, 20, 120, 16}, QStringLiteral("Bezeichnung"));
    for (ControlCore* control : std::initializer_list<ControlCore*>{edit, check, combo, panel, label})
        control->SetDesignHook(&hook);
    // A move in progress: the band over the window, fed screen rectangles.
    static std::unique_ptr<TRubberBand> band;
    // Static storage keeps the band alive after the return. Building the scene again replaces it,
    // so only one band exists at a time.
    band = std::make_unique<TRubberBand>(*form);
    const QPoint origin = form->ClientWidget().mapToGlobal(QPoint(0, 0));
    band->Begin(QRect(origin + QPoint(60, 150), QSize(160, 60)));
    return form;
}

} // namespace

std::vector<TGalleryEntry> DrawingGalleryEntries() {
    return {{QStringLiteral("canvas"), GalleryCanvas}, {QStringLiteral("design"), GalleryDesign}};
}

} // namespace korvanta::gallery
