/*
 * Draws a tool bar button and keeps its down state, with the placing left to the bar it sits on.
 * The bar supplies the image list and the caption setting, so a button without a bar has no
 * picture. Changes that can alter its width or the row breaks go through barChanged, which has the
 * bar lay out its children again; purely visual ones only repaint. m_Down is the state that
 * counts, and Qt's checked flag is made to follow it.
 */
#include "widgets/ToolButton.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "widgets/ToolBar.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace korvanta {

TToolButton::TToolButton(ComponentCore* Owner) : QToolButton(), ControlCore(*this, Owner, false) {
    setFocusPolicy(Qt::NoFocus);
    // Checkable in each style so that Qt's checked flag can show the down state. Qt also flips
    // that flag at each click, and clicked() then sets it back to m_Down.
    setCheckable(true);
    setAutoRaise(true);
    connect(this, &QToolButton::clicked, this, [this] { clicked(); });
    SetBounds(0, 0, 23, 22);
}

TToolBar* TToolButton::ParentToolBar() const {
    return dynamic_cast<TToolBar*>(Parent());
}

void TToolButton::SetDown(bool Value) {
    m_Down = Value;
    setChecked(Value);
    TToolBar* bar = ParentToolBar();
    // Releasing a button stops here, so the SetDown(false) calls below do not recurse through the
    // group.
    if (!Value || !m_Grouped || !bar)
        return;
    // The run of grouped check buttons around this one.
    const std::vector<ControlCore*> order = bar->orderedChildren();
    const auto self = std::find(order.begin(), order.end(), this);
    const auto inGroup = [](ControlCore* Control) {
        auto* button = dynamic_cast<TToolButton*>(Control);
        return button && button->m_Grouped && button->m_Style == vcl::TToolButtonStyle::tbsCheck ? button
                                                                                                 : nullptr;
    };
    // Each walk ends at the first neighbour that is not a grouped check button. In the order A, B,
    // separator, C, putting B down releases A and leaves C as it is.
    for (auto it = self; it != order.begin() && inGroup(*(it - 1)); --it)
        inGroup(*(it - 1))->SetDown(false);
    for (auto it = self + 1; it != order.end() && inGroup(*it); ++it)
        inGroup(*it)->SetDown(false);
}

void TToolButton::SetImageIndex(int Value) {
    const bool hadImage = HasImage();
    m_ImageIndex = Value;
    // Without a picture the button is as wide as its caption.
    if (HasImage() != hadImage)
        barChanged();
    update();
}

bool TToolButton::HasImage() const {
    const TToolBar* bar = ParentToolBar();
    const TCustomImageList* images = bar ? bar->Images() : nullptr;
    return images && m_ImageIndex >= 0 && m_ImageIndex < images->Count();
}

int TToolButton::CaptionWidth() const {
    // As Qt sizes a button that shows its text: the text, a space either side, the style's margins.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    text.rwidth() += 2 * fontMetrics().horizontalAdvance(QLatin1Char(' '));
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, text, this).width();
}

void TToolButton::SetIndeterminate(bool Value) {
    m_Indeterminate = Value;
    update();
}

void TToolButton::SetMarked(bool Value) {
    m_Marked = Value;
    update();
}

void TToolButton::SetStyle(vcl::TToolButtonStyle Value) {
    // The width is set only on becoming a separator, so going from separator to divider keeps a
    // width chosen since.
    const bool wasSeparator = IsSeparator();
    m_Style = Value;
    // A separator is as wide as the class library made it; a button takes the bar's width back.
    if (IsSeparator() && !wasSeparator)
        SetWidth(8);
    barChanged();
    update();
}

void TToolButton::SetWrap(bool Value) {
    m_Wrap = Value;
    barChanged();
}

void TToolButton::SetTextValue(const QString& Value) {
    setText(Value);
    barChanged();
}

void TToolButton::barChanged() {
    if (TToolBar* bar = ParentToolBar())
        bar->changed();
}

void TToolButton::clicked() {
    if (m_Style == vcl::TToolButtonStyle::tbsCheck) {
        // A grouped button stays down unless the group may be all up.
        if (!(m_Down && m_Grouped && !m_AllowAllUp))
            SetDown(!m_Down);
    }
    // Qt has flipped the checked flag by now, for plain buttons too. A grouped button that has to
    // stay down is checked again here.
    setChecked(m_Down);
    // Raised last, so a handler reads the new Down.
    CallHandler("OnClick", OnClick, static_cast<QObject*>(this));
}

void TToolButton::paintEvent(QPaintEvent*) {
    if (m_Style == vcl::TToolButtonStyle::tbsSeparator)
        return;
    QStylePainter painter(this);
    if (m_Style == vcl::TToolButtonStyle::tbsDivider) {
        // At a width of 8 the shadow line falls on column 3 and the highlight on column 4.
        const int x = width() / 2 - 1;
        painter.fillRect(QRect(x, 0, 1, height()), ToQColor(clBtnShadow));
        painter.fillRect(QRect(x + 1, 0, 1, height()), ToQColor(clBtnHighlight));
        return;
    }
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const TToolBar* bar = ParentToolBar();
    const TCustomImageList* images = bar ? bar->Images() : nullptr;
    const bool withImage = HasImage();
    if (bar && !bar->ShowCaptions() && withImage)
        option.text.clear();
    if (withImage)
        option.toolButtonStyle = option.text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    if (withImage) {
        TCanvas canvas;
        canvas.SetPainter(&painter);
        // The picture goes over what the style painted. In a button of 23 x 22, a 16 x 16 picture
        // without a caption lands at 3, 3; with a caption it stays 3 from the top, whatever the
        // button's height.
        const int x = (width() - images->Width()) / 2;
        const int y = option.text.isEmpty() ? (height() - images->Height()) / 2 : 3;
        images->Draw(canvas, x, y, m_ImageIndex, Enabled() && !m_Indeterminate);
        canvas.SetPainter(nullptr);
    }
}

} // namespace korvanta
