/*
 * Connects the holders of labels, memos, date fields, spin fields, currency fields, check boxes
 * and buttons with their on-screen controls. A control is first created for its holder, then
 * filled from the holder's properties, and later read back into the holder's fields; GetValue
 * gives the control's current content as text. Both copy directions run the base class copy and a
 * mask of common properties before most of the kind's own values. RegisterInputHolderBindings
 * enters the bindings by object kind, and the casts from the base holder to the concrete one
 * depend on that pairing.
 */
#include "InputHolderBindings.h"

#include "ControlUtils.h"
#include "UserButtonObj.h"
#include "UserCheckBoxObj.h"
#include "UserCurObj.h"
#include "UserDateObj.h"
#include "UserEditObjBinding.h"
#include "UserLabelObj.h"
#include "UserMemoObj.h"
#include "UserSpinObj.h"
#include "controls/SpinEditEx.h"
#include "core/ComponentCore.h"
#include "core/EventDetachScope.h"
#include "core/Font.h"
#include "inputs/BitBtnEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/CurrencyEx.h"
#include "inputs/DateTimePickerEx.h"
#include "inputs/LabelEx.h"
#include "inputs/MemoEx.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {

using B = TUserBaseObjBinding;

// Masks of the base class properties that a kind exchanges. The same mask goes to
// CopyCommonToControl and CopyCommonToSelf, so a flag added here takes effect in both directions.
constexpr unsigned inputHolderBindingsLabelCommon =
    B::cpDescription | B::cpWantPrint | B::cpDragCursor | B::cpDragKind | B::cpDragMode | B::cpColor;
// The masks build on each other: date adds the tab order to the label's set, and memo adds the
// read-only flag to the date's. A change to the label mask therefore reaches the date, memo,
// currency, spin and check box masks too.
constexpr unsigned inputHolderBindingsDateCommon = inputHolderBindingsLabelCommon | B::cpTabOrder;
constexpr unsigned inputHolderBindingsMemoCommon = inputHolderBindingsDateCommon | B::cpReadOnly;
constexpr unsigned inputHolderBindingsCurCommon = inputHolderBindingsMemoCommon;
// Spin and check box exchange no DragKind.
constexpr unsigned inputHolderBindingsSpinCommon = inputHolderBindingsMemoCommon & ~unsigned(B::cpDragKind);
// Written out instead of derived, because a button exchanges neither cpWantPrint nor cpReadOnly,
// while cpWantPrint is part of the label mask on which the others build.
constexpr unsigned inputHolderBindingsButtonCommon =
    B::cpDescription | B::cpDragCursor | B::cpDragKind | B::cpDragMode | B::cpColor | B::cpTabOrder;

// The steps every input holder's CreateControl shares; Prepare runs before the control has a parent.
template <class TControl, class TPrepare>
TControl* inputHolderBindingsCreate(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl,
                                    bool ParentColorOff, TPrepare&& Prepare) {
    // Window and ParentControl play separate roles: the window's component goes to the
    // constructor, while the visual parent follows further down. The holder is attached before
    // that, so the control already knows it when it gets its parent.
    auto* control = new TControl(AsComponent(Window));
    control->SetReferenz(&Holder);
    Prepare(*control);
    control->SetParent(AsControl(ParentControl));
    control->SetShowHint(true);
    // The callers in this unit pass true except for the button, which keeps whatever ParentColor
    // setting its constructor gave it.
    if (ParentColorOff)
        control->SetParentColor(false);
    return control;
}

// Short form for kinds that need nothing set before the parent: it passes an empty preparation and
// switches ParentColor off.
template <class TControl>
TControl* inputHolderBindingsCreate(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return inputHolderBindingsCreate<TControl>(Holder, Window, ParentControl, true, [](TControl&) {});
}

// Reads the text from the control and not from the holder, so the result is current even before
// CopyControlToSelf has run. An object that is no control gives the text "Error".
AnsiString inputHolderBindingsText(QObject& Control) {
    const ControlCore* control = AsControl(&Control);
    return control ? AnsiString(control->Text()) : AnsiString("Error");
}

} // namespace

// --- label ---

QObject* TUserLabelObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return inputHolderBindingsCreate<userforms::TLabelEx>(Holder, Window, ParentControl);
}

void TUserLabelObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* label = qobject_cast<userforms::TLabelEx*>(&Control);
    if (!label)
        return;
    // The control's type is checked above, but the holder's is taken for granted: this binding is
    // registered for otLabel, so Holder must be a TUserLabelObj. The other bindings here rely on
    // their own kind in the same way.
    const auto& holder = static_cast<const TUserLabelObj&>(Holder);
    // Set ahead of the base copy and the caption, so that these steps already run under the
    // holder's sizing mode.
    label->SetAutoSize(holder.AutoSize());
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, inputHolderBindingsLabelCommon);
    // The colour goes both to the label's own property and to its font. The read-back takes it
    // from FontColor(), so a change made to the font alone would not reach the holder.
    label->SetFontColor(holder.FontColor());
    label->Font()->SetColor(holder.FontColor());
    label->SetText(holder.Caption().toQString());
    label->SetTransparent(holder.Transparent());
    // Width and height follow AutoSize, font colour and caption, so a size that came from those
    // steps is replaced by the holder's at this point.
    label->SetWidth(holder.Width());
    label->SetHeight(holder.Height());
    label->SetAlignment(holder.Alignment());
    label->SetWordWrap(holder.WordWrap());
    // Drops the link because the named control may not exist yet while the window is being filled.
    // LinkFocusControl restores it from the stored name, and has to run again after each full
    // copy.
    label->SetFocusControl(nullptr);
    label->SetLayout(holder.Layout());
    label->SetShowAccelChar(holder.ShowAccelChar());
    label->SetMouseAnimated(holder.MouseAnimated());
}

void TUserLabelObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* label = qobject_cast<userforms::TLabelEx*>(&Control);
    if (!label)
        return;
    auto& holder = static_cast<TUserLabelObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsLabelCommon);
    StoreFontColor(Holder, label->FontColor());
    // The read-back writes the holder's fields directly, so no property setter of the holder runs
    // for these values.
    holder.FCaption = AnsiString(label->Text());
    holder.FAutoSize = label->AutoSize();
    holder.FTransparent = label->Transparent();
    holder.FAlignment = label->Alignment();
    holder.FWordWrap = label->WordWrap();
    holder.FMouseAnimated = label->MouseAnimated();
    // The name is replaced only if the label has a linked control. Without one the stored name
    // stays, so a read-back before LinkFocusControl doesn't lose it.
    if (ComponentCore* focus = AsComponent(label->FocusControl()))
        holder.FFocusControl = AnsiString(focus->Name());
    holder.FLayout = label->Layout();
    holder.FShowAccelChar = label->ShowAccelChar();
}

AnsiString TUserLabelObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    return inputHolderBindingsText(Control);
}

// Turns the stored name into a real link by searching the window's components. Call it when the
// controls of the window exist, since a name that isn't found is deleted from the holder.
void TUserLabelObjBinding::LinkFocusControl(TUserLabelObj& Holder, QObject* Window) {
    auto* label = qobject_cast<userforms::TLabelEx*>(Holder.GetControl());
    const ComponentCore* window = AsComponent(Window);
    // Leaves the holder's name untouched if there is no label or window yet, so a later call can
    // still resolve it.
    if (!label || !window || Holder.FFocusControl.isEmpty())
        return;
    const QString wanted = Holder.FFocusControl.toQString();
    for (int i = 0; i < window->ComponentCount(); ++i) {
        ComponentCore* component = window->Components(i);
        // Case doesn't count: a stored "edit1" finds a component named "Edit1".
        if (component->Name().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // The first component with the name decides. If it is not a windowed control, the search
        // ends and the name is dropped, just as if nothing had been found.
        const ControlCore* control = AsControl(&component->Self());
        if (control && control->IsWinControl()) {
            label->SetFocusControl(&component->Self());
            return;
        }
        break;
    }
    // Reached when the name matches nothing usable; clearing it keeps a dead reference out of the
    // holder.
    Holder.FFocusControl = AnsiString();
}

// --- memo ---

QObject* TUserMemoObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    const auto& holder = static_cast<const TUserMemoObj&>(Holder);
    // The border style is set before the memo gets its parent. CopySelfToControl sets it again,
    // which covers a holder whose style has changed since creation.
    return inputHolderBindingsCreate<userforms::TMemoEx>(
        Holder, Window, ParentControl, true,
        [&](userforms::TMemoEx& Memo) { Memo.SetBorderStyle(holder.BorderStyle()); });
}

void TUserMemoObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* memo = qobject_cast<userforms::TMemoEx*>(&Control);
    if (!memo)
        return;
    const auto& holder = static_cast<const TUserMemoObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, inputHolderBindingsMemoCommon);
    // Uses the same silent helper with the same flag as WriteProperty, so a full copy and a single
    // write of the text behave alike. Keep the two calls in step.
    SetControlTextSilent(memo, holder.Text().toQString(), false);
    memo->SetAlignment(holder.Alignment());
    memo->SetMaxLength(holder.MaxLength());
    memo->SetCtl3D(holder.Ctl3D());
    memo->SetBorderStyle(holder.BorderStyle());
    memo->SetTransparent(holder.Transparent());
    memo->SetHideSelection(holder.HideSelection());
    memo->SetWantReturns(holder.WantReturns());
    memo->SetWantTabs(holder.WantTabs());
    memo->SetWordWrap(holder.WordWrap());
    memo->SetScrollBars(holder.ScrollBars());
}

void TUserMemoObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* memo = qobject_cast<userforms::TMemoEx*>(&Control);
    if (!memo)
        return;
    auto& holder = static_cast<TUserMemoObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsMemoCommon);
    holder.FText = AnsiString(memo->Text());
    holder.FAlignment = memo->Alignment();
    holder.FMaxLength = memo->MaxLength();
    holder.FCtl3D = memo->Ctl3D();
    holder.FBorderStyle = memo->BorderStyle();
    holder.FTransparent = memo->Transparent();
    holder.FHideSelection = memo->HideSelection();
    holder.FWantReturns = memo->WantReturns();
    holder.FWantTabs = memo->WantTabs();
    holder.FWordWrap = memo->WordWrap();
    holder.FScrollBars = memo->ScrollBars();
}

AnsiString TUserMemoObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    return inputHolderBindingsText(Control);
}

// Takes the text out of the general property path, so that it goes through the silent helper. The
// comparison is case-sensitive: "Text" is handled here, while "text" and other names go to the
// base class.
void TUserMemoObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    if (auto* memo = qobject_cast<userforms::TMemoEx*>(&Control); memo && Name == "Text")
        SetControlTextSilent(memo, static_cast<const TUserMemoObj&>(Holder).Text().toQString(), false);
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// --- date ---

QObject* TUserDateObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return inputHolderBindingsCreate<userforms::TDateTimePickerEx>(Holder, Window, ParentControl);
}

void TUserDateObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* date = qobject_cast<userforms::TDateTimePickerEx*>(&Control);
    if (!date)
        return;
    const auto& holder = static_cast<const TUserDateObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, inputHolderBindingsDateCommon);
    // The new range may move the shown date; the holder's date follows, so neither is a change.
    EventDetachScope silent(date->OnChange);
    // Both limits go in before the date, so the holder's date meets its own range and not the one
    // the control had before.
    date->SetMinDate(holder.MinDate());
    date->SetMaxDate(holder.MaxDate());
    // Has the last word on the shown date. For example, with 5 March shown, a new minimum of 10
    // March may move it to the 10th; a holder date of 12 March then replaces that.
    SetControlDateSilent(date, holder.Date());
}

void TUserDateObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* date = qobject_cast<userforms::TDateTimePickerEx*>(&Control);
    if (!date)
        return;
    auto& holder = static_cast<TUserDateObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsDateCommon);
    holder.FDate = date->Date();
    holder.FMinDate = date->MinDate();
    holder.FMaxDate = date->MaxDate();
}

// Formats the control's date with DateToStr, independent of what the holder has stored; another
// type of control gives "Error".
AnsiString TUserDateObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* date = qobject_cast<userforms::TDateTimePickerEx*>(&Control);
    return date ? AnsiString(DateToStr(date->Date())) : AnsiString("Error");
}

// --- spin ---

QObject* TUserSpinObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    const auto& holder = static_cast<const TUserSpinObj&>(Holder);
    // As with the memo, the border style is in place before the spin field gets its parent.
    return inputHolderBindingsCreate<TSpinEditEx>(
        Holder, Window, ParentControl, true,
        [&](TSpinEditEx& Spin) { Spin.SetBorderStyle(holder.BorderStyle()); });
}

void TUserSpinObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* spin = qobject_cast<TSpinEditEx*>(&Control);
    if (!spin)
        return;
    const auto& holder = static_cast<const TUserSpinObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, inputHolderBindingsSpinCommon);
    {
        // The inner block limits the detachment to the write of the value; OnChange is attached
        // again for the settings that follow.
        EventDetachScope silent(spin->OnChange);
        spin->SetValue(holder.Value());
    }
    spin->SetAutoSize(holder.AutoSize());
    spin->SetAutoSelect(holder.AutoSelect());
    spin->SetEditorEnabled(holder.EditorEnabled());
    spin->SetMaxLength(holder.MaxLength());
    spin->SetMinValue(holder.MinValue());
    spin->SetMaxValue(holder.MaxValue());
}

void TUserSpinObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* spin = qobject_cast<TSpinEditEx*>(&Control);
    if (!spin)
        return;
    auto& holder = static_cast<TUserSpinObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsSpinCommon);
    holder.FValue = spin->Value();
    holder.FAutoSize = spin->AutoSize();
    holder.FAutoSelect = spin->AutoSelect();
    holder.FIncrement = spin->Increment();
    holder.FEditorEnabled = spin->EditorEnabled();
    holder.FMaxLength = spin->MaxLength();
    holder.FMinValue = spin->MinValue();
    holder.FMaxValue = spin->MaxValue();
}

AnsiString TUserSpinObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* spin = qobject_cast<TSpinEditEx*>(&Control);
    // The number is converted from Value(), not copied from the text in the edit field.
    return spin ? AnsiString(LongToStr(spin->Value())) : AnsiString("Error");
}

// --- currency ---

QObject* TUserCurObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return inputHolderBindingsCreate<userforms::TCurrencyEx>(Holder, Window, ParentControl);
}

void TUserCurObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* currency = qobject_cast<userforms::TCurrencyEx*>(&Control);
    if (!currency)
        return;
    const auto& holder = static_cast<const TUserCurObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    // Comes before the common properties here, and CopyControlToSelf reads it back at the same
    // place in its order.
    currency->SetBorderStyle(holder.BorderStyle());
    CopyCommonToControl(Holder, Control, inputHolderBindingsCurCommon);
    currency->SetAutoSize(holder.AutoSize());
    currency->SetAutoSelect(holder.AutoSelect());
    currency->SetMaxLength(holder.MaxLength());
    currency->SetDisplayFormat(holder.DisplayFormat().toQString());
    // Written last, when the display format and the length limit are already those of the holder.
    currency->SetValueOE(holder.Value());
}

void TUserCurObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* currency = qobject_cast<userforms::TCurrencyEx*>(&Control);
    if (!currency)
        return;
    auto& holder = static_cast<TUserCurObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    holder.FBorderStyle = currency->BorderStyle();
    CopyCommonToSelf(Holder, Control, inputHolderBindingsCurCommon);
    holder.FAutoSize = currency->AutoSize();
    holder.FAutoSelect = currency->AutoSelect();
    holder.FMaxLength = currency->MaxLength();
    holder.FDisplayFormat = AnsiString(currency->DisplayFormat());
    holder.FValue = currency->Value();
}

AnsiString TUserCurObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* currency = qobject_cast<userforms::TCurrencyEx*>(&Control);
    // Built from the numeric value with fixed formatting arguments, so the holder's DisplayFormat
    // has no influence on the result.
    return currency ? AnsiString(FloatToStrDecimals(10, 10, true, currency->Value())) : AnsiString("Error");
}

// --- check box ---

QObject* TUserCheckBoxObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                QObject* ParentControl) {
    return inputHolderBindingsCreate<userforms::TCheckBoxEx>(Holder, Window, ParentControl);
}

void TUserCheckBoxObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<userforms::TCheckBoxEx*>(&Control);
    if (!box)
        return;
    const auto& holder = static_cast<const TUserCheckBoxObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    // Shares the spin field's mask, so a change to that mask also changes what a check box
    // exchanges.
    CopyCommonToControl(Holder, Control, inputHolderBindingsSpinCommon);
    box->SetText(holder.Caption().toQString());
    // The three states are reduced to two on the way to the control: anything but cbUnchecked
    // ticks the box, so cbGrayed also arrives as ticked. The silent helper is used because filling
    // the box is not a user's click.
    SetControlCheckedSilent(box, holder.State() != vcl::TCheckBoxState::cbUnchecked);
    box->SetCtl3D(holder.Ctl3D());
    box->SetActionName(holder.ActionName().toQString());
}

void TUserCheckBoxObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* box = qobject_cast<userforms::TCheckBoxEx*>(&Control);
    if (!box)
        return;
    auto& holder = static_cast<TUserCheckBoxObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsSpinCommon);
    holder.FCaption = AnsiString(box->Text());
    // Takes the box's full State() and not just whether it is ticked, as the holder's field is a
    // state.
    holder.FState = box->State();
    holder.FCtl3D = box->Ctl3D();
    holder.FActionName = AnsiString(box->ActionName());
}

AnsiString TUserCheckBoxObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* box = qobject_cast<userforms::TCheckBoxEx*>(&Control);
    // BoolToJaNein gets 1 for a ticked box and 0 otherwise, so the result is a word and not the
    // state's number.
    return box ? AnsiString(BoolToJaNein(box->Checked() ? 1 : 0, false)) : AnsiString("Error");
}

// --- button ---

QObject* TUserButtonObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    // Uses the long form just to pass false for ParentColorOff; there is nothing to prepare before
    // the parent is set.
    return inputHolderBindingsCreate<userforms::TBitBtnEx>(Holder, Window, ParentControl, false,
                                                           [](userforms::TBitBtnEx&) {});
}

void TUserButtonObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* button = qobject_cast<userforms::TBitBtnEx*>(&Control);
    if (!button)
        return;
    const auto& holder = static_cast<const TUserButtonObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, inputHolderBindingsButtonCommon);
    button->SetText(holder.Caption().toQString());
    button->SetGlyphXOff(holder.GlyphXOff());
    button->SetGlyphYOff(holder.GlyphYOff());
    button->SetXOffset(holder.XOffset());
    button->SetYOffset(holder.YOffset());
    button->SetCenterImage(holder.CenterImage());
    button->SetImageIndex(holder.ImageIndex());
    button->SetImageListName(holder.ImageListName().toQString());
    // Has to precede the glyph decision below, which asks the button for its action.
    button->SetActionName(holder.ActionName().toQString());
    // A negative index means no picture, so -1 clears the glyph. With index 3 and no action, the
    // list named by the holder is looked up and its image 3 is taken. If the button has an action,
    // or no lookup handler is set, the glyph is left as it is.
    if (holder.ImageIndex() < 0)
        button->ClearGlyph();
    else if (!button->Action() && Holder.OnFindImageListOverName)
        button->TakeImage(Holder.OnFindImageListOverName(button, holder.ImageListName()),
                          holder.ImageIndex());
}

void TUserButtonObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* button = qobject_cast<userforms::TBitBtnEx*>(&Control);
    if (!button)
        return;
    auto& holder = static_cast<TUserButtonObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, inputHolderBindingsButtonCommon);
    holder.FCaption = AnsiString(button->Text());
    holder.FGlyphXOff = button->GlyphXOff();
    holder.FGlyphYOff = button->GlyphYOff();
    holder.FXOffset = button->XOffset();
    holder.FYOffset = button->YOffset();
    holder.FCenterImage = button->CenterImage();
    // The picture itself is not stored, only its index and the name of its list; CopySelfToControl
    // fetches it again from these.
    holder.FImageIndex = button->ImageIndex();
    holder.FImageListName = AnsiString(button->ImageListName());
    holder.FActionName = AnsiString(button->ActionName());
}

AnsiString TUserButtonObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    return inputHolderBindingsText(Control);
}

// Each kind must get the binding that fits the holder class made for it in HolderClassFactories:
// otRichEdit creates a TUserMemoObj and so needs the memo binding. A wrong pair would still
// compile, but the static casts in the copies would then treat the holder as another class. The
// registry takes ownership of each binding through its unique_ptr.
void RegisterInputHolderBindings() {
    THolderBindings& bindings = HolderBindings();
    bindings.Register(otLabel, std::make_unique<TUserLabelObjBinding>());
    bindings.Register(otEdit, std::make_unique<TUserEditObjBinding>());
    bindings.Register(otRichEdit, std::make_unique<TUserMemoObjBinding>());
    bindings.Register(otDateTimePicker, std::make_unique<TUserDateObjBinding>());
    bindings.Register(otRXSpin, std::make_unique<TUserSpinObjBinding>());
    bindings.Register(otCurrency, std::make_unique<TUserCurObjBinding>());
    bindings.Register(otCheckBox, std::make_unique<TUserCheckBoxObjBinding>());
    bindings.Register(otButton, std::make_unique<TUserButtonObjBinding>());
}

} // namespace korvanta
