/*
 * Keeps the text, the editing options and the event programs of a multi-line text as Qt
 * properties. The options come from KORVANTA_STORED_FIELD and the events from
 * KORVANTA_HOLDER_PROGRAM, so a new option needs both its Q_PROPERTY line and its macro line,
 * under the same name. Text has a getter, setter and field of its own, because SetText also writes
 * the control. Text can change from two sides: through SetText, which goes on to the control, and
 * through the friend binding, which can reach FText itself.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of multi-line texts (otRichEdit).
class TUserMemoObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool HideSelection READ HideSelection WRITE SetHideSelection)
    Q_PROPERTY(bool WantReturns READ WantReturns WRITE SetWantReturns)
    Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(korvanta::vcl::TScrollStyle ScrollBars READ ScrollBars WRITE SetScrollBars)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnChange READ OnChange)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(int, MaxLength, 0)
    KORVANTA_STORED_FIELD(bool, Ctl3D, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(bool, Transparent, false)
    KORVANTA_STORED_FIELD(bool, HideSelection, false)
    KORVANTA_STORED_FIELD(bool, WantReturns, false)
    KORVANTA_STORED_FIELD(bool, WantTabs, false)
    KORVANTA_STORED_FIELD(bool, WordWrap, false)
    KORVANTA_STORED_FIELD(vcl::TScrollStyle, ScrollBars, vcl::TScrollStyle::ssNone)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnChange)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    // Without an argument the holder is built with a null owner. The keyword explicit keeps a
    // TUserControl pointer from turning into a holder unasked.
    explicit TUserMemoObj(TUserControl* Owner = nullptr);

    // Has to follow the spelling of the Text property above; the compiler does not compare the
    // two.
    AnsiString DefaultProperty() const override { return AnsiString("Text"); }

    // Hands out the stored text and does not ask the control, so it is as recent as the last
    // SetText or the last store by the binding.
    AnsiString Text() const { return FText; }
    // Writes the control at once and raises no change notification.
    void SetText(const AnsiString& Value);

protected:
    // Puts the memo's entries on both sides of the shared ones, so the order of the calls inside
    // decides the order of the list.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserMemoObjBinding;
    // Starts empty, so calling SetText with an empty string on a new holder returns early and does
    // not write the control.
    AnsiString FText = {};
};

} // namespace korvanta
