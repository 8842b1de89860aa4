#pragma once

#include "core/Action.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"
#include "widgets/ButtonGlyph.h"

#include <QToolButton>

namespace korvanta {

// A tool button that never takes the focus (the class library's TSpeedButton, a graphic control on
// QToolButton). Buttons with the same GroupIndex (not 0) under one parent form a group: a click
// puts a button down and the others of its group up; a click on a button that is down puts it up
// only when AllowAllUp (which the group shares). With GroupIndex 0 a button never stays down.
// Down set by code follows the same rules and raises nothing; a click raises OnClick.
// The picture is as ButtonGlyph.h says.
class TSpeedButton : public QToolButton, public ControlCore, public ButtonGlyph {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(bool AllowAllUp READ AllowAllUp WRITE SetAllowAllUp)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    KORVANTA_PUBLISH_GLYPH
    Q_PROPERTY(int GroupIndex READ GroupIndex WRITE SetGroupIndex)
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
    int GroupIndex() const { return m_GroupIndex; }
    void SetGroupIndex(int Value);
    bool Transparent() const { return m_Transparent; }
    void SetTransparent(bool Value) { m_Transparent = Value; }

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override { setText(Value); }
    void MouseClick() override {}
    void nextCheckState() override;
    void ApplyGlyph() override;

private:
    // The other buttons of the group: same parent, same GroupIndex.
    template <class F> void forGroup(F&& Action) const;

    bool m_AllowAllUp = false;
    int m_GroupIndex = 0;
    bool m_Transparent = true;
};

} // namespace korvanta
