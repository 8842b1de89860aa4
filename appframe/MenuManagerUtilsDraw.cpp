#include "MenuManagerUtils.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"
#include "drawing/FontConvert.h"

#include <QPainter>

// The flat look of the owner-drawn menu items. Rectangles follow the original's coordinates, in
// which Right and Bottom lie just outside the item, so the rules below read as the look was made.
namespace korvanta {

namespace {

constexpr TColor MenuSelectionColor = 0xD2BDB6;
constexpr int MenuPictureColumnWidth = 20;

// The original's edge coordinates of a QRect.
struct MenuEdges {
    int Left, Top, Right, Bottom;
    explicit MenuEdges(const QRect& Rect)
        : Left(Rect.left()), Top(Rect.top()), Right(Rect.right() + 1), Bottom(Rect.bottom() + 1) {}
    MenuEdges(int L, int T, int R, int B) : Left(L), Top(T), Right(R), Bottom(B) {}
    QRect Rect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// White to the button face over the picture column: column d of n (1-based) takes
// white + (face - white) * d / n per component, truncated, so the last column is the face itself.
void menuDrawGradient(TCanvas& Canvas, const MenuEdges& Column) {
    const TColor face = ColorToRGB(clBtnFace);
    const int n = Column.Right - Column.Left;
    const auto component = [n](TColor Color, int Shift, int d) {
        const int c = int((Color >> Shift) & 0xFF);
        return (255 + (c - 255) * d / n) << Shift;
    };
    for (int d = 1; d <= n; ++d) {
        const int x = Column.Left + d - 1;
        Canvas.Pen()->SetColor(
            TColor(component(face, 0, d) | component(face, 8, d) | component(face, 16, d)));
        Canvas.MoveTo(x, Column.Top);
        Canvas.LineTo(x, Column.Bottom);
    }
}

// The platform's sunken inner edge: dark shadow on the top and left, light on the bottom and right.
void menuDrawSunkenEdge(TCanvas& Canvas, const MenuEdges& Box) {
    Canvas.Pen()->SetColor(cl3DDkShadow);
    Canvas.MoveTo(Box.Left, Box.Bottom - 1);
    Canvas.LineTo(Box.Left, Box.Top);
    Canvas.LineTo(Box.Right, Box.Top);
    Canvas.Pen()->SetColor(cl3DLight);
    Canvas.MoveTo(Box.Left + 1, Box.Bottom - 1);
    Canvas.LineTo(Box.Right - 1, Box.Bottom - 1);
    Canvas.LineTo(Box.Right - 1, Box.Top);
}

// The platform's menu check mark, 7 x 7 pixels.
constexpr int MenuCheckSize = 7;
constexpr const char* MenuCheckRows[MenuCheckSize] = {"......X", ".....XX", "X...XXX", "XX.XXX.",
                                                      "XXXXX..", ".XXX...", "..X...."};

void menuDrawCheck(TCanvas& Canvas, const MenuEdges& Column) {
    const int left = Column.Left + (Column.Right - Column.Left - MenuCheckSize) / 2 + 1;
    const int top = Column.Top + (Column.Bottom - Column.Top - MenuCheckSize) / 2 + 1;
    Canvas.Brush()->SetColor(clMenuText);
    for (int y = 0; y < MenuCheckSize; ++y)
        for (int x = 0; x < MenuCheckSize; ++x)
            if (MenuCheckRows[y][x] == 'X')
                Canvas.FillRect(QRect(left + x, top + y, 1, 1));
}

void menuDrawText(TCanvas& Canvas, const QRect& Rect, const QString& Text, int Alignment) {
    QPainter* painter = Canvas.Painter();
    if (!painter)
        return;
    painter->save();
    painter->setFont(ToQFont(*Canvas.Font()));
    painter->setPen(ToQColor(Canvas.Font()->Color()));
    painter->drawText(Rect, Alignment | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextShowMnemonic, Text);
    painter->restore();
}

bool menuItemIsFirst(const TMenuItem& Item) {
    return !Item.Parent() || Item.MenuIndex() == 0;
}

bool menuItemIsLast(const TMenuItem& Item) {
    return !Item.Parent() || Item.MenuIndex() == Item.Parent()->Count() - 1;
}

} // namespace

void TMenuItemOwnerDrawHelper::OnMenuAdvancedDrawItem(QObject* Sender, TCanvas* ACanvas, QRect ARect,
                                                      TOwnerDrawState State) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item || !ACanvas)
        return;
    TCanvas& canvas = *ACanvas;
    const MenuEdges r(ARect);
    const MenuEdges picture(r.Left, r.Top, r.Left + MenuPictureColumnWidth, r.Bottom);
    const MenuEdges text(r.Left + 24, r.Top, r.Right - 2, r.Bottom);

    canvas.Pen()->SetStyle(vcl::TPenStyle::psSolid);
    canvas.Pen()->SetWidth(1);
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    if (State.testFlag(TOwnerDrawStateFlag::odSelected)) {
        MenuEdges frame = r;
        if (!menuItemIsFirst(*item))
            --frame.Top;
        if (!menuItemIsLast(*item))
            ++frame.Bottom;
        canvas.Brush()->SetColor(MenuSelectionColor);
        canvas.Pen()->SetColor(clBlack);
        canvas.Rectangle(frame.Rect());
    } else {
        canvas.Brush()->SetColor(clWindow);
        canvas.FillRect(MenuEdges(r.Left, r.Top - 1, r.Right, r.Bottom + 1).Rect());
        menuDrawGradient(canvas, MenuEdges(picture.Left, picture.Top - 1, picture.Right, picture.Bottom + 1));
    }

    if (item->Caption() == QLatin1String("-")) {
        const int y = text.Top + (text.Bottom - text.Top) / 2;
        canvas.Pen()->SetColor(clBtnFace);
        canvas.MoveTo(text.Left, y);
        canvas.LineTo(text.Right, y);
    } else {
        TFont& font = *canvas.Font();
        vcl::TFontStyles style = font.Style();
        if (item->Default())
            style |= vcl::TFontStyle::fsBold;
        font.SetStyle(style);
        // Disabled in grey text, readable on the menu's white (about 5 : 1), not in the face colour.
        font.SetColor(item->Enabled() ? clBtnText : clGrayText);
        menuDrawText(canvas, text.Rect(), item->Caption(), Qt::AlignLeft);
        if (item->ShortCut() != 0)
            menuDrawText(canvas, text.Rect(), ShortCutToText(item->ShortCut()), Qt::AlignRight);
    }

    TCustomImageList* images = nullptr;
    if (const TOnGetImageList handler = OnGetImageList)
        handler(&MenuItemOwnerDrawHelper(), item->GetParentMenu(), item, images);
    else
        images = qobject_cast<TCustomImageList*>(item->GetImageList());
    if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count()) {
        images->Draw(canvas, picture.Left + 2, picture.Top + 2, item->ImageIndex(), item->Enabled());
        if (item->Checked())
            menuDrawSunkenEdge(
                canvas, MenuEdges(picture.Left, picture.Top + 1, picture.Right - 1, picture.Bottom - 1));
        return;
    }
    if (item->Checked())
        menuDrawCheck(canvas, picture);
}

} // namespace korvanta
