#pragma once

#include "core/Action.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QCheckBox>

namespace korvanta {

// A check box (the class library's TCheckBox, on QCheckBox). Every change of its state raises
// OnClick, whether a click or code made it (an unchanged state raises nothing); a click moves
// unchecked to grayed when AllowGrayed, else to checked, checked to unchecked and grayed to
// checked. Alignment taLeftJustify puts the caption left of the box. Action links the box to an
// action (ActionLink.h).
class TCheckBox : public QCheckBox, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AllowGrayed READ AllowGrayed WRITE SetAllowGrayed)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(korvanta::vcl::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TCheckBox(ComponentCore* Owner = nullptr);

    TAction* Action() const;
    void SetAction(TAction* Value);
    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    bool AllowGrayed() const { return isTristate(); }
    // Off turns a grayed box unchecked.
    void SetAllowGrayed(bool Value);
    bool Checked() const { return State() == vcl::TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) {
        SetState(Value ? vcl::TCheckBoxState::cbChecked : vcl::TCheckBoxState::cbUnchecked);
    }
    vcl::TCheckBoxState State() const;
    // cbGrayed turns AllowGrayed on, as the class library's check box does.
    void SetState(vcl::TCheckBoxState Value);
    bool WordWrap() const { return m_WordWrap; }
    void SetWordWrap(bool Value) { m_WordWrap = Value; }

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override { setText(Value); }
    bool CaptionFollowsName() const override { return true; }
    void MouseClick() override {}
    // With ParentColor the parent's background shows through (a coloured or painted panel).
    void ApplyColor() override;

private:
    vcl::TAlignment m_Alignment = vcl::TAlignment::taRightJustify;
    bool m_WordWrap = false;
};

} // namespace korvanta
