#pragma once

#include "Action.h"
#include "Bitmap.h"
#include "ControlCore.h"
#include "PublishMacros.h"

#include <QToolButton>

namespace korvanta {

// A tool button that never takes the focus (the class library's TSpeedButton, a graphic control on
// QToolButton). Buttons with the same GroupIndex (not 0) under one parent form a group: a click
// puts a button down and the others of its group up; a click on a button that is down puts it up
// only when AllowAllUp (which the group shares). With GroupIndex 0 a button never stays down.
// Down set by code follows the same rules and raises nothing; a click raises OnClick.
//
// Glyph (owned, set by assigning) holds NumGlyphs pictures side by side; the first is shown.
class TSpeedButton : public QToolButton, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(korvanta::TBitmap* Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
    Q_PROPERTY(korvanta::vcl::TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Margin READ Margin WRITE SetMargin)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS)

public:
    explicit TSpeedButton(ComponentCore* Owner = nullptr);

    TAction* Action() const;
    void SetAction(TAction* Value);
    bool AllowAllUp() const { return m_AllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool Down() const { return isChecked(); }
    void SetDown(bool Value);
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool Value) { setAutoRaise(Value); }
    TBitmap* Glyph() const { return m_Glyph; }
    void SetGlyph(TBitmap* Value);
    int GroupIndex() const { return m_GroupIndex; }
    void SetGroupIndex(int Value);
    vcl::TButtonLayout Layout() const { return m_Layout; }
    void SetLayout(vcl::TButtonLayout Value);
    int Margin() const { return m_Margin; }
    void SetMargin(int Value) { m_Margin = Value; }
    int NumGlyphs() const { return m_NumGlyphs; }
    // 1 to 4, as in the class library.
    void SetNumGlyphs(int Value);
    int Spacing() const { return m_Spacing; }
    void SetSpacing(int Value) { m_Spacing = Value; }
    bool Transparent() const { return m_Transparent; }
    void SetTransparent(bool Value) { m_Transparent = Value; }

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override { setText(Value); }
    void MouseClick() override {}
    void nextCheckState() override;

private:
    // The other buttons of the group: same parent, same GroupIndex.
    template <class F> void forGroup(F&& Action) const;
    void applyGlyph();

    bool m_AllowAllUp = false;
    TBitmap* m_Glyph;
    int m_GroupIndex = 0;
    vcl::TButtonLayout m_Layout = vcl::TButtonLayout::blGlyphLeft;
    int m_Margin = -1;
    int m_NumGlyphs = 1;
    int m_Spacing = 4;
    bool m_Transparent = true;
};

// The first of NumGlyphs pictures side by side in Glyph, as a button shows it; null for an empty one.
QIcon GlyphIcon(const TBitmap& Glyph, int NumGlyphs);

} // namespace korvanta
