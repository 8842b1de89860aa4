#pragma once

#include "core/Strings.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QPlainTextEdit>

namespace korvanta {

class TMemoStrings;

// A text of several lines (the class library's TMemo, on QPlainTextEdit). Text separates its
// lines with CR LF, without one after the last; Lines is the same text as a string list, each
// change of either raises OnChange (as a change typed by the user does). Lines is owned;
// assigning a list to it takes the list's texts.
//
// WantReturns off leaves Return to the form (its Default button), WantTabs off lets Tab move the
// focus. MaxLength 0 is no limit; a limit holds what the user types, not what code sets.
class TMemo : public QPlainTextEdit, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(korvanta::TStrings* Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(korvanta::vcl::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(QString Text READ Text WRITE SetText STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange")

public:
    explicit TMemo(ComponentCore* Owner = nullptr);
    ~TMemo() override;

    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    vcl::TBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);
    bool HideSelection() const { return m_HideSelection; }
    void SetHideSelection(bool Value) { m_HideSelection = Value; }
    TStrings* Lines() const;
    void SetLines(TStrings* Value);
    int MaxLength() const { return m_MaxLength; }
    void SetMaxLength(int Value) { m_MaxLength = std::max(Value, 0); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value) { setReadOnly(Value); }
    vcl::TScrollStyle ScrollBars() const { return m_ScrollBars; }
    void SetScrollBars(vcl::TScrollStyle Value);
    bool WantReturns() const { return m_WantReturns; }
    void SetWantReturns(bool Value) { m_WantReturns = Value; }
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool Value) { setTabChangesFocus(!Value); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool Value) { setLineWrapMode(Value ? WidgetWidth : NoWrap); }

    TNotifyEvent OnChange;

protected:
    QString GetText() const override;
    void SetTextValue(const QString& Value) override;
    void keyPressEvent(QKeyEvent* Event) override;
    // After every change of the text: raises OnChange.
    virtual void Change() { CallHandler("OnChange", OnChange, this); }

private:
    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    vcl::TBorderStyle m_BorderStyle = vcl::TBorderStyle::bsSingle;
    bool m_HideSelection = true;
    int m_MaxLength = 0;
    vcl::TScrollStyle m_ScrollBars = vcl::TScrollStyle::ssNone;
    bool m_WantReturns = true;
    TMemoStrings* m_Lines;
};

} // namespace korvanta
