/*
 * Holds an edit's settings, with Text treated apart from the rest. SetText() stores the new text
 * and has it written to the control under the property name Text, which the binding puts in
 * silently, so setting the text from here does not run OnChange. The other settings are macro-made
 * fields that the binding copies together in either direction.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of edits (otEdit).
class TUserEditObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(bool Border3D READ Border3D WRITE SetBorder3D)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool OnlyNumbers READ OnlyNumbers WRITE SetOnlyNumbers)
    Q_PROPERTY(QChar PasswordChar READ PasswordChar WRITE SetPasswordChar)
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
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(int, MaxLength, 0)
    KORVANTA_STORED_FIELD(bool, AutoSelect, false)
    KORVANTA_STORED_FIELD(bool, Border3D, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(int, DecimalPlaces, 0)
    KORVANTA_STORED_FIELD(bool, Transparent, false)
    KORVANTA_STORED_FIELD(bool, OnlyNumbers, false)
    KORVANTA_STORED_FIELD(QChar, PasswordChar, {})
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
    explicit TUserEditObj(TUserControl* Owner = nullptr);

    // Stands for the text kept in the holder; it has to change along with the property name Text.
    AnsiString DefaultProperty() const override { return AnsiString("Text"); }

    // Gives the stored text without asking the control. What was typed there shows up here after
    // the binding has copied the control back.
    AnsiString Text() const { return FText; }
    // Writes the control at once and raises no change notification.
    void SetText(const AnsiString& Value);

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // CopyControlToSelf() fills the private fields of this class by plain assignment, which needs
    // this access.
    friend class TUserEditObjBinding;

    // Kept outside the stored-field macros because SetText() also writes the control. The binding
    // assigns it directly, so a text just read from the control is not sent straight back.
    AnsiString FText = {};
};

} // namespace korvanta
