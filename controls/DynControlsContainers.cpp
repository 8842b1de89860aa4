/*
 * Builds the containers, the painted shape, the tree and the push button of a dialog that is laid
 * out in code. Each constructor names its control, places it in the parent and turns a width of
 * zero or less into a real one from the parent's client area. Placing also moves the shared
 * DynNextX and DynNextY, from which a caller can place the next control. The rounded panel
 * switches off its own frame and lets a shape child draw it. CheckPosition is to be called again
 * once children are in, so that DynNextY lies below the container.
 */
#include "DynControlsUtils.h"
#include "DynControlsUtils_p.h"

#include "ApplicationFonts.h"
#include "ControlUtils.h"
#include "FontItem.h"
#include "core/Action.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "text/WStrings.h"

#include <QPainter>

namespace korvanta {

namespace {

// A shape made with width 0 is stretched with this border instead of its Left.
constexpr int kShapeStretchBorder = 12;
// The rounded panel's height 0 leaves this much below it.
constexpr int kRoundPanelBottom = 6;
// Space kept under the lowest child when CheckPosition has to work out a height.
constexpr int kCheckPositionOffset = 12;

} // namespace

TDynGroupBox::TDynGroupBox(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, bool WantAkRight,
                           bool WantAKBottom, const QString& aCaption, TMouseEvent aOnMouseDown,
                           ControlCore* aParent)
    : TGroupBox(AOwner) {
    dyn::GiveName(*this);
    // aY doubles as the bottom margin, so height 0 leaves equal gaps above and below: in a parent
    // 300 high with aY 20 the box becomes 260 high.
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth),
               dyn::HeightOf(aParent, aY, aHeight, aY));
    dyn::AddAnchors(*this, WantAkRight, WantAKBottom);
    SetText(aCaption);
    OnMouseDown = std::move(aOnMouseDown);
    CheckPosition();
}

// Children placed inside the box set DynNextY in the box's own coordinates; calling this after
// them puts it back below the box.
void TDynGroupBox::CheckPosition() {
    dyn::CheckPosition(*this, kCheckPositionOffset);
}

TDynShabe::TDynShabe(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight, TColor aOutColor,
                     TColor aInColor, int aCornerSize, int aBorderSize, bool WantAkRight, bool WantAKBottom,
                     ControlCore* aParent)
    : TPaintBox(AOwner), OutColor(aOutColor), InColor(aInColor), CornerSie(aCornerSize),
      BorderSize(aBorderSize) {
    dyn::GiveName(*this);
    // Width 0 does not look at aX: a parent 400 wide gives 400 - 2 * 12 = 376.
    const int width = aWidth == 0 && aParent ? aParent->ClientWidth() - 2 * kShapeStretchBorder
                                             : dyn::WidthOf(aParent, aX, aWidth);
    dyn::Place(*this, aParent, aX, aY, width, dyn::HeightOf(aParent, aY, aHeight, DynMargin));
    dyn::AddAnchors(*this, WantAkRight, WantAKBottom);
}

void TDynShabe::Paint() {
    TPaintBox::Paint();
    QPainter* painter = Canvas()->Painter();
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Pen and brush share one colour, so outline and filling form a single solid shape. The
    // one-pixel pen adds a column and a row at the right and bottom, which the adjusted rectangle
    // takes off again. Qt wants radii, hence half of the corner size.
    const auto rounded = [painter, this](const QRect& Rect, TColor Color) {
        painter->setPen(ToQColor(Color));
        painter->setBrush(ToQColor(Color));
        painter->drawRoundedRect(Rect.adjusted(0, 0, -1, -1), CornerSie / 2.0, CornerSie / 2.0);
    };
    const QRect area(0, 0, Width(), Height());
    rounded(area, OutColor);
    // The inner shape covers all of the outer one but a ring: with BorderSize 2 on 100 by 50, 96
    // by 46 pixels get InColor.
    rounded(area.adjusted(BorderSize, BorderSize, -BorderSize, -BorderSize), InColor);
    painter->restore();
}

TDynRoundPanel::TDynRoundPanel(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight,
                               bool WantAkRight, bool WantAKBottom, TColor aOutColor, TColor aInColor,
                               int aCornerSize, int aBorderSize, const QString& aCaption,
                               TMouseEvent aOnMouseDown, ControlCore* aParent)
    : TPanel(AOwner) {
    dyn::GiveName(*this);
    SetBevelInner(vcl::TBevelCut::bvNone);
    SetBevelOuter(vcl::TBevelCut::bvNone);
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    SetParentFont(true);
    SetText(aCaption);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth),
               dyn::HeightOf(aParent, aY, aHeight, kRoundPanelBottom));
    dyn::AddAnchors(*this, WantAkRight, WantAKBottom);
    // The shape inside is no step of the dialog's layout.
    const int nextX = DynNextX;
    // The shape's constructor overwrites DynNextX and DynNextY. Only X has to be saved, because
    // CheckPosition below computes Y anew from the panel.
    aDynShabe = new TDynShabe(AOwner, 0, 0, Width(), Height(), aOutColor, aInColor, aCornerSize, aBorderSize,
                              true, true, this);
    DynNextX = nextX;
    aDynShabe->SetAlign(vcl::TAlign::alClient);
    OnMouseDown = std::move(aOnMouseDown);
    CheckPosition(kCheckPositionOffset);
}

void TDynRoundPanel::CheckPosition(int HeightOffset) {
    dyn::CheckPosition(*this, HeightOffset);
}

TDynVirtualStringTree::TDynVirtualStringTree(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight,
                                             bool WantAkRight, bool WantAKBottom, ControlCore* aParent)
    : TVirtualStringTree(aParent ? &aParent->ClientWidget() : nullptr) {
    // The tree is a plain widget of the parent: it goes with it, and keeps the size it is given.
    Q_UNUSED(AOwner);
    Q_UNUSED(WantAkRight);
    Q_UNUSED(WantAKBottom);
    // Object names in Qt need not be unique, so one random name is enough and nothing is retried.
    setObjectName(RandomString(12, u'A', u'Z'));
    const int width = dyn::WidthOf(aParent, aX, aWidth);
    const int height = dyn::HeightOf(aParent, aY, aHeight, aY);
    setGeometry(aX, aY, width, height);
    // dyn::Place is not used for the tree, so the layout position is moved on by hand with the
    // same sums.
    DynNextX = aX + width + DynGapX;
    DynNextY = aY + height + DynGapY;
    // Qt does not show a child that is added to an already visible parent until it is told to.
    show();
}

TDynButton::TDynButton(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight,
                       const QString& aCaption, const QString& aCommand, ControlCore* aParent,
                       TAction* aAction)
    : TBitBtn(AOwner), Command(aCommand) {
    dyn::GiveName(*this);
    SetShowHint(true);
    ApplicationFonts().FormularLabelControlsFont()->ToFont(Font());
    SetText(aCaption);
    // A height of zero or less means the button's own default height here, not a stretch to the
    // parent.
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), aHeight > 0 ? aHeight : Height());
    SetAction(aAction);
    SetButtonMultiLine(this);
}

void TDynButton::CheckPosition() {
    dyn::CheckPosition(*this, kCheckPositionOffset);
}

} // namespace korvanta
