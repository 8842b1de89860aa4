#pragma once

#include "forms/CustomControl.h"

namespace korvanta {

// A group box (the class library's TGroupBox): an etched frame with the caption in its top edge.
// Aligned children sit below the caption and inside the frame. Naming a group box whose caption is
// its old name names its caption too.
class TGroupBox : public TCustomControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool ParentBackground READ ParentBackground WRITE SetParentBackground)

public:
    explicit TGroupBox(ComponentCore* Owner = nullptr);

    bool ParentBackground() const { return m_ParentBackground; }
    void SetParentBackground(bool Value) { m_ParentBackground = Value; }

    // The client rectangle below the caption and inside the frame.
    QRect InnerRect() const;

protected:
    void Paint() override;
    bool CaptionFollowsName() const override { return true; }
    void AdjustClientRect(QRect& Rect) const override;
    // The caption's height in the control's font.
    int CaptionHeight() const;

private:
    bool m_ParentBackground = true;
};

} // namespace korvanta
