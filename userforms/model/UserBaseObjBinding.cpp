/*
 * Carries values between a holder and its on-screen control in both directions. The base steps
 * cover name, place, limits, anchors and state, the font steps follow them, and the common steps
 * copy just the properties a kind selects by bit mask. Towards the control, a clash of names is
 * resolved first and the holder takes over the resulting name. Towards the holder, most values go
 * straight into its fields and so raise no Change; the font goes through the setters and does.
 */
#include "model/UserBaseObjBinding.h"

#include "core/Font.h"
#include "core/SizeConstraints.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "stream/PropManager.h"

#include <exception>

namespace korvanta {

// The font is copied apart from the base step, so a kind that handles its font differently can
// call BaseCopySelfToControl alone.
void TUserBaseObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    BaseCopySelfToControl(Holder, &Control);
    if (ControlCore* control = AsControl(&Control))
        BaseCopyFontToControl(Holder, control->Font());
}

void TUserBaseObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    BaseCopyControlToSelf(Holder, &Control);
    if (const ControlCore* control = AsControl(&Control))
        BaseCopyFontToSelf(Holder, control->Font());
}

void TUserBaseObjBinding::DeleteControl(TUserBaseObj&, QObject& Control) {
    // An object that is no ControlCore is deleted only when control returns to the event loop, so
    // it outlives this call although the holder forgets it at once.
    if (ControlCore* control = AsControl(&Control))
        control->Free();
    else
        Control.deleteLater();
}

void TUserBaseObjBinding::BaseCopySelfToControl(TUserBaseObj& Holder, QObject* Control) {
    ControlCore* control = AsControl(Control);
    if (!control)
        return;
    // Starts from the present set and switches each of the four flags on or off, then assigns the
    // result once, so the control does not pass through half-changed anchors.
    vcl::TAnchors anchors = control->Anchors();
    anchors.setFlag(vcl::TAnchorKind::akLeft, Holder.AnchorLeft());
    anchors.setFlag(vcl::TAnchorKind::akTop, Holder.AnchorTop());
    anchors.setFlag(vcl::TAnchorKind::akRight, Holder.AnchorRight());
    anchors.setFlag(vcl::TAnchorKind::akBottom, Holder.AnchorBottom());
    control->SetAnchors(anchors);
    BaseCopyPositionToControl(Holder, control);
    BaseCopyConstraintsToControl(Holder, control);
    // Set after bounds and limits, so that the alignment meets a control that already has its
    // stored size.
    control->SetAlign(Holder.Align());

    // Renaming the control raises its change events; the window must not copy them back.
    Holder.FStopOnChange = true;
    // The name is read back from the control, so the holder stores what was really accepted: a
    // wanted "Edit1" that is taken may come back as "Edit11". storeName keeps this from raising
    // Change.
    try {
        const QString name = CheckControlName(control, Holder.Name().toQString());
        PropManager().SetPropertyStr(Control, QStringLiteral("Name"), AnsiString(name));
        Holder.storeName(AnsiString(control->Name()));
    } catch (const std::exception&) {
        // When the name is refused, both sides end up without one, so they still agree and the
        // remaining values are copied all the same.
        Holder.storeName(AnsiString());
        control->SetName(QString());
    }
    Holder.FStopOnChange = false;

    control->SetEnabled(Holder.Enabled());
    control->SetVisible(Holder.Visible());
    control->SetHint(Holder.Hint().toQString());
    control->SetCursor(Holder.Cursor());
    PropManager().SetProperty(Control, QStringLiteral("PopupMenuName"), Holder.PopupMenuName());
}

void TUserBaseObjBinding::BaseCopyControlToSelf(TUserBaseObj& Holder, QObject* Control) {
    const ControlCore* control = AsControl(Control);
    if (!control)
        return;
    // Counts as a new name only when it differs from the stored one, so repeated copies do not
    // make the designer gather the names again.
    Holder.storeName(AnsiString(control->Name()));
    BaseCopyPositionToSelf(Holder, control);
    BaseCopyConstraintsToSelf(Holder, control);
    const vcl::TAnchors anchors = control->Anchors();
    Holder.FAnchorLeft = anchors.testFlag(vcl::TAnchorKind::akLeft);
    Holder.FAnchorTop = anchors.testFlag(vcl::TAnchorKind::akTop);
    Holder.FAnchorRight = anchors.testFlag(vcl::TAnchorKind::akRight);
    Holder.FAnchorBottom = anchors.testFlag(vcl::TAnchorKind::akBottom);
    Holder.FAlign = control->Align();
    Holder.FEnabled = control->Enabled();
    Holder.FVisible = control->Visible();
    Holder.FHint = AnsiString(control->Hint());
    Holder.FCursor = short(control->Cursor());
    const QString popupMenuName = QStringLiteral("PopupMenuName");
    // A control without this property leaves the holder's stored menu name as it is.
    if (PropManager().PropertyExists(Control, popupMenuName))
        PropManager().SetProperty(&Holder, popupMenuName, PropManager().GetProperty(Control, popupMenuName));
}

void TUserBaseObjBinding::BaseCopyPositionToControl(const TUserBaseObj& Holder, ControlCore* Control) {
    if (Control)
        Control->SetBounds(Holder.Left(), Holder.Top(), Holder.Width(), Holder.Height());
}

void TUserBaseObjBinding::BaseCopyPositionToSelf(TUserBaseObj& Holder, const ControlCore* Control) {
    if (!Control)
        return;
    // The fields are written directly: moving or sizing a control on screen and copying it back
    // does not raise Change from here.
    Holder.FLeft = Control->Left();
    Holder.FTop = Control->Top();
    Holder.FWidth = Control->Width();
    Holder.FHeight = Control->Height();
}

void TUserBaseObjBinding::BaseCopyConstraintsToControl(const TUserBaseObj& Holder, ControlCore* Control) {
    if (!Control)
        return;
    // A reference to the control's own limits, so each setter below acts on the control at once.
    TSizeConstraints& constraints = *Control->Constraints();
    constraints.SetMaxHeight(Holder.ConstraintsMaxHeight());
    constraints.SetMaxWidth(Holder.ConstraintsMaxWidth());
    constraints.SetMinHeight(Holder.ConstraintsMinHeight());
    constraints.SetMinWidth(Holder.ConstraintsMinWidth());
}

void TUserBaseObjBinding::BaseCopyConstraintsToSelf(TUserBaseObj& Holder, const ControlCore* Control) {
    if (!Control)
        return;
    const TSizeConstraints& constraints = *Control->Constraints();
    Holder.FConstraintsMaxHeight = constraints.MaxHeight();
    Holder.FConstraintsMaxWidth = constraints.MaxWidth();
    Holder.FConstraintsMinHeight = constraints.MinHeight();
    Holder.FConstraintsMinWidth = constraints.MinWidth();
}

void TUserBaseObjBinding::BaseCopyFontToControl(const TUserBaseObj& Holder, TFont* Font) {
    if (!Font)
        return;
    // The values are gathered in a copy and handed over in one Assign, so the control's font does
    // not pass through mixtures of old and new settings.
    TFont font;
    font.Assign(*Font);
    font.SetColor(Holder.FontColor());
    // Height goes before size, so size has the last word where both govern the letter height. With
    // the holder's defaults, height 0 and size 10, the reverse order would end on the 0.
    font.SetHeight(Holder.FontHeight());
    font.SetName(Holder.FontName().toQString());
    font.SetSize(Holder.FontSize());
    font.SetStyle(Holder.FontStyle());
    Font->Assign(font);
}

void TUserBaseObjBinding::BaseCopyFontToSelf(TUserBaseObj& Holder, const TFont* Font) {
    if (!Font)
        return;
    // Unlike the other copies to the holder, these setters raise Change for each value that
    // differs. StoreFontColor is the way to store a colour without that.
    Holder.SetFontColor(Font->Color());
    Holder.SetFontHeight(Font->Height());
    Holder.SetFontName(AnsiString(Font->Name()));
    Holder.SetFontSize(Font->Size());
    Holder.SetFontStyle(Font->Style());
}

QString TUserBaseObjBinding::CheckControlName(const ControlCore* Control, const QString& WantedName) {
    // Names are compared within the control's form; a control that is in none keeps the wanted
    // name unchecked.
    const TCustomForm* form = Control ? Control->ParentForm() : nullptr;
    if (!form)
        return WantedName;
    // The control itself carrying the name is no clash: copying a named control again keeps it.
    const auto taken = [&](const QString& Name) {
        const ComponentCore* owner = form->FindComponent(Name);
        return owner && owner != Control;
    };
    if (!taken(WantedName))
        return WantedName;
    // The number is appended to the whole name, not counted up from its digits: with "Edit1" and
    // "Edit11" taken, the result is "Edit12". The loop ends because a form holds a limited number
    // of components.
    for (int n = 1;; ++n) {
        const QString candidate = WantedName + QString::number(n);
        if (!taken(candidate))
            return candidate;
    }
}

void TUserBaseObjBinding::CopyCommonToControl(const TUserBaseObj& Holder, QObject& Control,
                                              unsigned Properties) {
    // Null for an object that is no ControlCore. Properties set by name are still copied then,
    // while drag settings, colour and tab order are skipped even if their bits are set.
    ControlCore* control = AsControl(&Control);
    if (Properties & cpDescription)
        Control.setProperty("Description", Holder.Description().toQString());
    if (Properties & cpWantPrint)
        Control.setProperty("WantPrint", Holder.WantPrint());
    if (control && (Properties & cpDragCursor))
        control->SetDragCursor(Holder.DragCursor());
    if (control && (Properties & cpDragKind))
        control->SetDragKind(Holder.DragKind());
    if (control && (Properties & cpDragMode))
        control->SetDragMode(Holder.DragMode());
    if (control && (Properties & cpColor))
        control->SetColor(Holder.Color());
    // The control takes 16 bits where the holder has an int, so the value must lie between -32768
    // and 32767.
    if (control && (Properties & cpTabOrder))
        control->SetTabOrder(std::int16_t(Holder.TabOrder()));
    if (Properties & cpReadOnly)
        Control.setProperty("ReadOnly", Holder.ReadOnly());
    if (Properties & cpWantHistories)
        Control.setProperty("WantHistories", Holder.WantHistories());
}

void TUserBaseObjBinding::StoreFontColor(TUserBaseObj& Holder, TColor Value) {
    // Bypasses SetFontColor, so neither Change nor a write to the control follows.
    Holder.FFontColor = Value;
}

void TUserBaseObjBinding::CopyCommonToSelf(TUserBaseObj& Holder, const QObject& Control,
                                           unsigned Properties) {
    const ControlCore* control = AsControl(&Control);
    // Select only properties the control has: Qt answers an unknown name with an invalid variant,
    // which turns into an empty text or false. A holder's WantPrint of true would be lost that
    // way.
    if (Properties & cpDescription)
        Holder.FDescription = AnsiString(Control.property("Description").toString());
    if (Properties & cpWantPrint)
        Holder.FWantPrint = Control.property("WantPrint").toBool();
    if (control && (Properties & cpDragCursor))
        Holder.FDragCursor = short(control->DragCursor());
    if (control && (Properties & cpDragKind))
        Holder.FDragKind = control->DragKind();
    if (control && (Properties & cpDragMode))
        Holder.FDragMode = control->DragMode();
    if (control && (Properties & cpColor))
        Holder.FColor = control->Color();
    if (control && (Properties & cpTabOrder))
        Holder.FTabOrder = control->TabOrder();
    if (Properties & cpReadOnly)
        Holder.FReadOnly = Control.property("ReadOnly").toBool();
    if (Properties & cpWantHistories)
        Holder.FWantHistories = Control.property("WantHistories").toBool();
}

} // namespace korvanta
