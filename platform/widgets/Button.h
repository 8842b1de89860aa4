#pragma once

#include "core/Action.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QPushButton>

namespace korvanta {

// A push button (the class library's TButton, on QPushButton). A click, Space, Return while it
// has the focus, and Return or Esc that the focused control leaves to its form when the button is
// the form's Default or Cancel button: each runs Click, which hands ModalResult (when not 0) to
// the form, so a modal form ends with it, and raises OnClick. Action links the button to an
// action (ActionLink.h), which a click then executes.
class TButton : public QPushButton, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(korvanta::TAction* Action READ Action WRITE SetAction)
    Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
    Q_PROPERTY(QString Caption READ Text WRITE SetText)
    Q_PROPERTY(bool Default READ Default WRITE SetDefault)
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TButton(ComponentCore* Owner = nullptr);

    TAction* Action() const;
    void SetAction(TAction* Value);
    bool Cancel() const { return m_Cancel; }
    void SetCancel(bool Value) { m_Cancel = Value; }
    bool Default() const { return isDefault(); }
    void SetDefault(bool Value) { setDefault(Value); }
    int ModalResult() const { return m_ModalResult; }
    void SetModalResult(int Value) { m_ModalResult = Value; }
    bool WordWrap() const { return m_WordWrap; }
    void SetWordWrap(bool Value) { m_WordWrap = Value; }

    // What a click does: ModalResult to the form, then OnClick.
    virtual void Click();

protected:
    QString GetText() const override { return text(); }
    void SetTextValue(const QString& Value) override { setText(Value); }
    bool CaptionFollowsName() const override { return true; }
    void MouseClick() override {}

private:
    bool m_Cancel = false;
    int m_ModalResult = 0;
    bool m_WordWrap = false;
};

// The button of Form that takes Return (Default) or Esc (Cancel): the first visible and enabled
// one among the form's widgets; null when none.
class TCustomForm;
TButton* FormDialogButton(const TCustomForm& Form, bool Cancel);

} // namespace korvanta
