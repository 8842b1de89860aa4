#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QLabel>

namespace korvanta {

// A text on a form (the class library's TLabel): a graphic control, so it takes no focus and has
// no tab order. AutoSize (on by default) fits it to its text whenever the text or font changes; a
// size written afterwards stays until the next change. A label named while its caption is its old
// name (a fresh one: both empty) shows its new name.
class TLabel : public QLabel, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(QObject* FocusControl READ FocusControl WRITE SetFocusControl)
    Q_PROPERTY(korvanta::vcl::TTextLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS)

public:
    explicit TLabel(ComponentCore* Owner = nullptr);

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    // The windowed control that the caption's accelerator (Alt and the letter after "&") focuses;
    // not owned, null once it is gone. Anything but a windowed control counts as null.
    QObject* FocusControl() const { return buddy(); }
    void SetFocusControl(QObject* Value);
    vcl::TTextLayout Layout() const { return m_Layout; }
    void SetLayout(vcl::TTextLayout Value);
    // Transparent: the parent shows through instead of Color.
    bool Transparent() const { return m_Transparent; }
    void SetTransparent(bool Value);
    // Kept; the caption shows "&" as it is either way.
    bool ShowAccelChar() const { return m_ShowAccelChar; }
    void SetShowAccelChar(bool Value) { m_ShowAccelChar = Value; }
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool Value);

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override { setText(Value); }
    bool CaptionFollowsName() const override { return true; }
    void ApplyColor() override;
    QSize AutoSizeExtent() const override;

private:
    void applyAlignment();

    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    vcl::TTextLayout m_Layout = vcl::TTextLayout::tlTop;
    bool m_Transparent = false;
    bool m_ShowAccelChar = true;
};

} // namespace korvanta
