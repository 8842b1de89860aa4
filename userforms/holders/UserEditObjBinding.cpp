/*
 * Carries an edit's settings between the holder and the TEditEx on screen. CreateControl() makes
 * the control with the few values it needs at the start, CopySelfToControl() fills in the full
 * set, and CopyControlToSelf() reads the same set back. WriteProperty() is the path for a single
 * property and treats Text specially.
 */
#include "UserEditObjBinding.h"

#include "ControlUtils.h"
#include "UserEditObj.h"
#include "core/ComponentCore.h"
#include "inputs/EditEx.h"

namespace korvanta {

namespace {

// Used for both directions of the copy, so a property named here is written to the control and
// also read back; a flag taken out is lost to both.
constexpr unsigned userEditObjBindingCommon =
    TUserBaseObjBinding::cpDescription | TUserBaseObjBinding::cpWantPrint |
    TUserBaseObjBinding::cpDragCursor | TUserBaseObjBinding::cpDragKind | TUserBaseObjBinding::cpDragMode |
    TUserBaseObjBinding::cpColor | TUserBaseObjBinding::cpTabOrder | TUserBaseObjBinding::cpReadOnly |
    TUserBaseObjBinding::cpWantHistories;

} // namespace

QObject* TUserEditObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    auto& holder = static_cast<TUserEditObj&>(Holder);
    auto* edit = new userforms::TEditEx(AsComponent(Window));
    edit->SetReferenz(&Holder);
    // Comes before SetParent() so that the control already has its border when it gets a parent.
    edit->SetBorderStyle(holder.BorderStyle());
    edit->SetParent(AsControl(ParentControl));
    edit->SetShowHint(true);
    edit->SetParentColor(false);
    return edit;
}

void TUserEditObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* edit = qobject_cast<userforms::TEditEx*>(&Control);
    // A control of another class is left alone, and the base copying is skipped with it.
    if (!edit)
        return;
    const auto& holder = static_cast<const TUserEditObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, userEditObjBindingCommon);
    // Goes through the silent helper, since a text that comes from the holder must not run
    // OnChange.
    SetControlTextSilent(edit, holder.Text().toQString(), false);
    edit->SetAutoSize(holder.AutoSize());
    edit->SetAlignment(holder.Alignment());
    edit->SetMaxLength(holder.MaxLength());
    edit->SetAutoSelect(holder.AutoSelect());
    edit->SetBorder3D(holder.Border3D());
    edit->SetBorderStyle(holder.BorderStyle());
    edit->SetDecimalPlaces(holder.DecimalPlaces());
    edit->SetTransparent(holder.Transparent());
    edit->SetOnlyNumbers(holder.OnlyNumbers());
    edit->SetPasswordChar(holder.PasswordChar());
}

void TUserEditObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* edit = qobject_cast<userforms::TEditEx*>(&Control);
    if (!edit)
        return;
    auto& holder = static_cast<TUserEditObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, userEditObjBindingCommon);
    // Assigns the field and not SetText(), which would write to the control being read.
    holder.FText = AnsiString(edit->Text());
    holder.FAutoSize = edit->AutoSize();
    holder.FAlignment = edit->Alignment();
    holder.FMaxLength = edit->MaxLength();
    holder.FAutoSelect = edit->AutoSelect();
    holder.FBorder3D = edit->Border3D();
    holder.FBorderStyle = edit->BorderStyle();
    holder.FDecimalPlaces = edit->DecimalPlaces();
    holder.FTransparent = edit->Transparent();
    holder.FOnlyNumbers = edit->OnlyNumbers();
    holder.FPasswordChar = edit->PasswordChar();
}

// Text alone needs its own route. Other names, and controls that are not a TEditEx, go to the base
// class.
void TUserEditObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    if (auto* edit = qobject_cast<userforms::TEditEx*>(&Control); edit && Name == "Text")
        SetControlTextSilent(edit, static_cast<const TUserEditObj&>(Holder).Text().toQString(), false);
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// Accepts any ControlCore, not just a TEditEx, and answers with the text "Error" when Control is
// not one.
AnsiString TUserEditObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    const ControlCore* control = AsControl(&Control);
    return control ? AnsiString(control->Text()) : AnsiString("Error");
}

} // namespace korvanta
