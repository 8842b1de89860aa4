/*
 * Holds a combo box's settings, with its text and selected index as stored fields, so that they
 * can be read while no control exists. ItemText() joins the two: it picks the line of Text that
 * ItemIndex points at. The settings and event programs come from macros, and each needs its
 * Q_PROPERTY line as well as its macro line under the same name.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "holders/UserListBoxObj.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of combo boxes (otCombobox).
class TUserComboBoxObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Text READ Text WRITE SetText)
    Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)
    Q_PROPERTY(korvanta::vcl::TComboBoxStyle Style READ Style WRITE SetStyle)
    Q_PROPERTY(int DropDownCount READ DropDownCount WRITE SetDropDownCount)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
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
    KORVANTA_STORED_FIELD(AnsiString, Text, {})
    KORVANTA_STORED_FIELD(int, ItemIndex, 0)
    KORVANTA_STORED_FIELD(vcl::TComboBoxStyle, Style, vcl::TComboBoxStyle::csDropDown)
    KORVANTA_STORED_FIELD(int, DropDownCount, 0)
    KORVANTA_STORED_FIELD(bool, Sorted, false)
    KORVANTA_STORED_FIELD(int, DefaultNodeHeight, 24)
    KORVANTA_STORED_FIELD(bool, Ctl3D, false)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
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
    // Owner may be left out, and the holder then starts without a user control.
    explicit TUserComboBoxObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("ItemIndex"); }
    // The item at ItemIndex taken from the holder's own Text, without the control.
    AnsiString ItemText() const { return LineOfItemText(FText, FItemIndex); }

protected:
    void AppendOwnMemberLines(QStringList& Strings) const override;

    // Lets the binding reach FText, FItemIndex and the other fields directly, without going
    // through the setters.
    friend class TUserComboBoxObjBinding;
};

} // namespace korvanta
