#pragma once

#include <QImage>
#include <QWidget>

namespace korvanta {

class ControlCore;
class TCanvas;

// What is drawn over a control: the drawings its canvas made outside painting, then the design
// hook's PaintOver. A child of the control's client area that covers it, transparent for the mouse,
// above the Qt-internal children and below the child controls. Made on first use; owned by the
// client area.
class TControlOverlay : public QWidget {
public:
    TControlOverlay(ControlCore& Control, TCanvas& Canvas);

    // The image the canvas draws on outside painting, as large as the client area (made and shown
    // on first use).
    QImage* DrawingImage();
    // The drawings are gone (the control repaints itself, its size changed).
    void Clear();
    // Follows the client area's size; the drawings go when the size changed.
    void FitClient();
    // Shown when there is something to draw, kept above the internal children and below the
    // child controls.
    void Restack();

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    ControlCore& m_Control;
    TCanvas& m_Canvas;
    QImage m_Image;
    TCanvas* m_PaintCanvas;
};

} // namespace korvanta
