#pragma once

#include "forms/CustomControl.h"

namespace korvanta {

// A group box (the class library's TGroupBox): an etched frame with the caption in its top edge.
// Aligned children, and a Qt layout's, sit below the caption and inside the frame. Naming a group box whose
// caption is its old name names its caption too.
class TGroupBox : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)

public:
    explicit TGroupBox(ComponentCore* Owner = nullptr);

    // On: the parent's background shows through (a coloured or painted panel), as a themed box
    // draws; off: the box fills itself with its Color.
    bool ParentBackground() const { return m_ParentBackground; }
    void SetParentBackground(bool Value);

    // The client rectangle below the caption and inside the frame.
    QRect InnerRect() const;

protected:
    void Paint() override;
    bool CaptionFollowsName() const override { return true; }
    void AdjustClientRect(QRect& Rect) const override;
    // A Qt layout set on the box starts below the caption too (inside the frame without one).
    void ApplyFont() override;
    void SetTextValue(const QString& Value) override;
    void ApplyColor() override;
    // The caption's height in the control's font.
    int CaptionHeight() const;

private:
    void applyLayoutMargins();

    bool m_ParentBackground = true;
};

} // namespace korvanta
