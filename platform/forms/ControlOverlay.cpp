/*
 * Keeps drawings in a transparent image and paints them over the client area, followed by the
 * design hook's output. DrawingImage makes the image on demand and Clear drops it. Both end in
 * Restack, which hides the widget once there is neither an image nor a hook.
 */
#include "forms/ControlOverlay_p.h"

#include "drawing/Canvas.h"
#include "forms/ControlCore.h"
#include "forms/DesignHook.h"

#include <QPainter>

namespace korvanta {

TControlOverlay::TControlOverlay(ControlCore& Control, TCanvas& Canvas)
    : QWidget(&Control.ClientWidget()), m_Control(Control), m_Canvas(Canvas),
      m_PaintCanvas(new TCanvas(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(parentWidget()->rect());
    hide();
}

QImage* TControlOverlay::DrawingImage() {
    if (m_Image.isNull()) {
        // With an empty client area no image is made, so callers must expect null.
        if (parentWidget()->size().isEmpty())
            return nullptr;
        m_Image = QImage(parentWidget()->size(), QImage::Format_ARGB32_Premultiplied);
        m_Image.fill(Qt::transparent);
        Restack();
    }
    return &m_Image;
}

void TControlOverlay::Clear() {
    // A painter must not outlive the image it draws on, so the canvas lets go first.
    m_Canvas.ReleasePainter();
    m_Image = QImage();
    Restack();
    update();
}

void TControlOverlay::FitClient() {
    setGeometry(parentWidget()->rect());
    // Qt tells a size set while hidden again when the control shows: no change, nothing to lose.
    if (!m_Image.isNull() && m_Image.size() != parentWidget()->size())
        Clear();
}

void TControlOverlay::Restack() {
    const bool wanted = !m_Image.isNull() || m_Control.DesignHook();
    setVisible(wanted);
    if (!wanted)
        return;
    raise();
    // Raised in their stacking order, the child controls keep it and stay above the overlay.
    const QObjectList siblings = parentWidget()->children();
    // Qt's raise() moves a widget to the end of its parent's child list, so the loop walks a copy.
    for (QObject* sibling : siblings)
        if (sibling != this && sibling->isWidgetType() && AsControl(sibling))
            static_cast<QWidget*>(sibling)->raise();
}

void TControlOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_Image.isNull()) {
        m_Canvas.ReleasePainter();
        painter.drawImage(0, 0, m_Image);
    }
    if (IDesignHook* hook = m_Control.DesignHook()) {
        m_PaintCanvas->Font()->Assign(*m_Control.Font());
        m_PaintCanvas->SetPainter(&painter);
        hook->PaintOver(m_Control, *m_PaintCanvas);
        // The painter is local to this call; the canvas must not keep it.
        m_PaintCanvas->SetPainter(nullptr);
    }
}

} // namespace korvanta
