#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

namespace korvanta {

// A progress gauge (the class library's sample TGauge): Progress between MinValue and MaxValue,
// shown as a bar, a pie, a needle or text only (Kind), with the percentage written over it
// (ShowText). PercentDone is trunc(100 * (Progress - MinValue) / (MaxValue - MinValue)), 0 when
// the range is empty. Progress is kept within the range.
class TGauge : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(korvanta::vcl::TGaugeKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int PercentDone READ PercentDone)
    Q_PROPERTY(int Progress READ Progress WRITE SetProgress)
    Q_PROPERTY(bool ShowText READ ShowText WRITE SetShowText)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS)

public:
    explicit TGauge(ComponentCore* Owner = nullptr);

    TColor BackColor() const { return m_BackColor; }
    void SetBackColor(TColor Value);
    vcl::TBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);
    TColor ForeColor() const { return m_ForeColor; }
    void SetForeColor(TColor Value);
    vcl::TGaugeKind Kind() const { return m_Kind; }
    void SetKind(vcl::TGaugeKind Value);
    // A range written upside down is kept (stored forms write one bound after the other); the
    // percentage is then 0.
    int MaxValue() const { return m_MaxValue; }
    void SetMaxValue(int Value);
    int MinValue() const { return m_MinValue; }
    void SetMinValue(int Value);
    int Progress() const { return m_Progress; }
    void SetProgress(int Value);
    bool ShowText() const { return m_ShowText; }
    void SetShowText(bool Value);

    int PercentDone() const;
    // What ShowText writes: "50%".
    QString PercentText() const { return QStringLiteral("%1%").arg(PercentDone()); }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void clampProgress();

    TColor m_BackColor = clWhite;
    vcl::TBorderStyle m_BorderStyle = vcl::TBorderStyle::bsSingle;
    TColor m_ForeColor = clBlack;
    vcl::TGaugeKind m_Kind = vcl::TGaugeKind::gkHorizontalBar;
    int m_MaxValue = 100;
    int m_MinValue = 0;
    int m_Progress = 0;
    bool m_ShowText = true;
};

} // namespace korvanta
