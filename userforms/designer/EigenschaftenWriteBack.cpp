// The inspector writes an edited value back: typed text and picked values, to every selected
// control of the window and its holder, or to the form and its window.
#include "designer/Eigenschaften.h"

#include "designer/PropertyEditorManager.h"

#include "TVJobs.h"
#include "WordLists.h"
#include "controls/PanelEx.h"
#include "core/Action.h"
#include "core/EventDetachScope.h"
#include "drawing/Bitmap.h"
#include "drawing/CustomImageList.h"
#include "forms/ControlCore.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/LabelEx.h"
#include "interpreter/InterPrEval.h"
#include "model/AutoFill.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "tree/VirtualStringTree.h"
#include "window/MDIBerichtFrm.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace korvanta::userforms {

namespace eigenschaften_writeback {

// Compares exactly, upper and lower case included, so the names in the calls must be spelled as
// the rows spell them.
bool isOneOf(const QString& P, std::initializer_list<const char*> Names) {
    for (const char* name : Names)
        if (P == QLatin1String(name))
            return true;
    return false;
}

// These values belong to the panel's RoundRect object, not to the panel itself. Callers also check
// that the control is a TPanelEx; on other controls the same names are treated as ordinary
// properties.
bool isRoundRectProperty(const QString& P) {
    return isOneOf(P, {"DrawRoundRect", "FrameSize", "InnerColor", "CornerSize", "FrameColor"});
}

// The limits sit in a Constraints object, so they are reached through it and not as direct
// properties of the control or window.
bool isConstraint(const QString& P) {
    return isOneOf(P, {"MaxHeight", "MaxWidth", "MinHeight", "MinWidth"});
}

// Values are passed as text and the property manager converts them to the property's type. The
// same call therefore serves numbers, enumerations and strings, on the control as well as on its
// holder.
void setProperty(QObject* O, const QString& Property, const QString& Value) {
    PropManager().SetProperty(O, Property, AnsiString(Value));
}

// The list's controls, depth first, each before its children; an entry whose holder has no
// on-screen control is passed over with its children. Visit returns false to end the walk.
bool forEachShownControl(TUserControls* Level,
                         const std::function<bool(TUserControl& Item, QObject* Control)>& Visit) {
    // A null Level has no entries and counts as a complete walk.
    for (int i = 0; Level && i < Level->Count(); ++i) {
        TUserControl* item = Level->Items(i);
        QObject* control = item && item->O() ? item->O()->GetControl() : nullptr;
        if (!control)
            continue;
        // The order of the two tests matters. Once Visit returns false, item is not touched again,
        // because a move may have deleted it. The false is handed up through all levels, so the
        // whole walk ends and not just this list.
        if (!Visit(*item, control) || !forEachShownControl(item->ChildUserControls(), Visit))
            return false;
    }
    return true;
}

// "True" and "False" in any case, or a number (non-zero is true); else the conversion error.
bool strictBoolean(const QString& Text, bool& Value, QString& Error) {
    if (Text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (Text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    bool number = false;
    const qlonglong n = Text.trimmed().toLongLong(&number);
    if (number) {
        Value = n != 0;
        return true;
    }
    Error = QStringLiteral("'%1' is not a valid boolean value").arg(Text);
    return false;
}

// The form's list, which an edit of the form reports to.
// Design mode turns back every click of a check box, so that pressing it does not tick it; a
// value written here is no click, nor is its holder's write that reaches the box.
struct TSilentCheckBox {
    // For anything but a check box, Scope stays empty and nothing is detached. The object has to
    // be a named local that lives until the last write; a temporary would end before the first
    // one.
    explicit TSilentCheckBox(QObject* C) {
        if (auto* box = qobject_cast<TCheckBoxEx*>(C))
            Scope.emplace(box->OnClick);
    }
    std::optional<EventDetachScope<TNotifyEvent>> Scope;
};

// A form that is in no list, or in a collection of another type, has nothing to tell.
void changeFormList(TUserForm* Form) {
    if (auto* list = Form ? qobject_cast<TStreamableCollection*>(Form->Collection()) : nullptr)
        list->Change();
}

} // namespace eigenschaften_writeback

namespace ewb = eigenschaften_writeback;

// --- typed text ---

void TfrmEigenschaften::TVEigenschaftenNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex,
                                               const QString& NewText) {
    // The event tree has its own way of taking input, so its texts are turned away here.
    if (!Node || IsReadOnly || Sender != TVEigenschaften)
        return;
    auto* data = TVEigenschaften->GetNodeData<TPropertyRecord>(Node);
    // An object row never takes text: a typed number would stand for an object.
    if (!data || data->TypeKind == tkClass || data->ParentType != prptNone)
        return;
    TfrmMDIBericht* window = ActiveUserFormWindow();
    TUserForm* form = window ? window->Bericht() : nullptr;
    if (!form)
        return;
    // The selection in the window decides where the text goes: to the selected controls if there
    // are any, otherwise to the form.
    if (window->GetFirstSelectObject()) {
        bool nameChanged = false;
        // The same text is written to each selected control, and true is returned even if one of
        // them refuses it, so the others still get theirs. The row is shared by all of them and
        // ends up with the value of the last control that took it.
        ewb::forEachShownControl(form->UserControls(), [&](TUserControl& Item, QObject* C) {
            if (window->IsSelected(C))
                typedToControl(window, C, Item.O(), *data, NewText, nameChanged);
            return true;
        });
        // Once after the walk, however many controls were renamed.
        if (nameChanged)
            FillCboWithObjectNames();
    } else {
        typedToForm(window, *data, NewText);
    }
    TVEigenschaften->viewport()->update();
    ewb::changeFormList(form);
}

// Writes typed text to one control and to O, its holder, which keeps the value for the form. V is
// a copy because it may be rewritten first. False means that the text was refused; the group
// captions are then left as they are.
bool TfrmEigenschaften::typedToControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O,
                                       TPropertyRecord& Data, QString V, bool& NameChanged) {
    TPropManager& props = PropManager();
    const ewb::TSilentCheckBox silent(C);
    // Brings the Boolean input to "True" or "False", the spelling the row's check box can show.
    if (Data.Untertyp == utBoolean)
        V = BoolToTrueFalse(StrToBoolean(V));
    const QString& P = Data.VclProperty;
    const QString& H = Data.HolderProperty;
    // Each of these rows is one element of a set. On the control it is switched in or out of
    // Anchors without touching the others, while the holder keeps it as a property of its own
    // under H.
    if (ewb::isOneOf(P, {"akLeft", "akTop", "akRight", "akBottom"})) {
        props.SetPropertySet(C, QStringLiteral("Anchors"), AnsiString(P), AnsiString(V));
        ewb::setProperty(O, H, V);
        Data.Value = V;
    } else if (ewb::isOneOf(P, {"ebLeft", "ebTop", "ebRight", "ebBottom"})) {
        props.SetPropertySet(C, QStringLiteral("EdgeBorders"), AnsiString(P), AnsiString(V));
        ewb::setProperty(O, H, V);
        Data.Value = V;
    } else if (ewb::isOneOf(P,
                            {"maLeftToRight", "maRightToLeft", "maTopToBottom", "maBottomToTop", "maNone"})) {
        // Here the holder has the set too, so the element is switched in both objects and H is not
        // used.
        props.SetPropertySet(C, QStringLiteral("MenuAnimation"), AnsiString(P), AnsiString(V));
        props.SetPropertySet(O, QStringLiteral("MenuAnimation"), AnsiString(P), AnsiString(V));
        Data.Value = V;
    } else if (ewb::isConstraint(P)) {
        // The dot leads into the sub-object: for MaxWidth the path is "Constraints.MaxWidth".
        ewb::setProperty(C, QStringLiteral("Constraints.") + P, V);
        ewb::setProperty(O, H, V);
        Data.Value = V;
    } else if (P == QLatin1String("Name")) {
        // renameControl fills Data.Value itself and shows its own message when it refuses the
        // name.
        if (!renameControl(Window, C, O, Data, V))
            return false;
        NameChanged = true;
    } else if (P == QLatin1String("TabOrder")) {
        ewb::setProperty(C, P, V);
        // The control takes no position past its siblings: show and keep the one it took.
        const QString taken = props.GetProperty(C, P).toQString();
        ewb::setProperty(O, H, taken);
        Data.Value = taken;
    } else if (ewb::isOneOf(P, {"Date", "MinDate", "MaxDate"})) {
        double date = 0;
        if (!TryStrToDate(V, date)) {
            // A date that cannot be read is no date: everything stays as it was.
            SignalBeep();
            return false;
        }
        // The date is stored as a number with its decimals, not as date text, so the stored value
        // does not depend on how dates are written. The row shows it as a date again.
        const QString number = FloatToStrDecimals(10, 10, true, date);
        ewb::setProperty(C, P, number);
        ewb::setProperty(O, H, number);
        Data.Value = DateToStr(date);
    } else if (ewb::isOneOf(P, {"Catalog", "ObjectID"})) {
        // Catalog and ObjectID belong to the holder's ContentType object; the control itself has
        // no part in them and is not written.
        ewb::setProperty(props.GetClass(O, QStringLiteral("ContentType")), H, V);
        Data.Value = V;
    } else if (ewb::isRoundRectProperty(P) && qobject_cast<TPanelEx*>(C)) {
        // The cast needs no test of its own, because the condition has just made sure of the type.
        // Setting a value on RoundRect is followed by a repaint of the panel, as the panel itself
        // was not written.
        auto* panel = static_cast<TPanelEx*>(C);
        ewb::setProperty(panel->RoundRect(), P, V);
        panel->update();
        Data.Value = V;
    } else {
        ewb::setProperty(C, P, V);
        ewb::setProperty(O, H, V);
        Data.Value = V;
    }
    UpdateParentPropertyCaptions();
    return true;
}

// Renames a control together with all that refers to it by name. The steps that can fail come
// first, so a refused name leaves component, sources and holder unchanged.
bool TfrmEigenschaften::renameControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O,
                                      TPropertyRecord& Data, const QString& V) {
    // Ends the cell edit before a message box can open over it.
    CancelTvEditNode(TVEigenschaften);
    TUserForm* form = Window->Bericht();
    const ComponentCore* other = Window->FindComponent(V);
    // Finding C itself is no clash, so a change from "edit1" to "Edit1" passes. The form's own
    // name is taken as well, in any case of letters, because programs address form and controls by
    // name.
    if ((other && &other->Self() != C) || V.compare(form->Name().toQString(), Qt::CaseInsensitive) == 0) {
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 280));
        return false;
    }
    ComponentCore* component = AsComponent(C);
    // Read before the change, since the replacement in the sources below needs the old name.
    const QString oldName = O ? O->Name().toQString() : QString();
    try {
        // A control without a name could not be reached by its programs or by scripts.
        if (!component || V.isEmpty())
            throw EComponentError(QStringLiteral("'%1' is not a valid component name").arg(V));
        component->SetName(V);
    } catch (const std::exception&) {
        ShellManager().ShowMessage(Gw(ApplicationLanguages(), 1282));
        return false;
    }
    int changed = 0;
    // Follows SetName on purpose: the programs are rewritten only when the component has really
    // taken the new name.
    form->ReplaceNameInSources(oldName, V, changed, false);
    form->UserControls()->CheckKomponentenAbhaengigkeiten(C, oldName, V);
    if (O)
        O->SetName(AnsiString(V));
    Data.Value = V;
    return true;
}

// Writes typed text to the form, which stores the setting, and to its window, which shows it.
// Except for passwords, the row then holds the computed text and not what was typed.
void TfrmEigenschaften::typedToForm(TfrmMDIBericht* Window, TPropertyRecord& Data, const QString& Typed) {
    TUserForm* form = Window->Bericht();
    const QString& P = Data.VclProperty;
    const QString& H = Data.HolderProperty;
    QString V = Typed;
    // Passwords are taken as typed. Any other text computes what it says, but never reaches
    // outside: a form's setting is no place for a program that writes files.
    if (!Data.IsPassword)
        InterPrEvalStringText(Typed, form, V);
    if (ewb::isConstraint(P)) {
        bool number = false;
        // Limits stay between 0 and 2000: "5000" becomes 2000 and "-5" becomes 0. Text that is not
        // a number also gives 0.
        const int n = std::clamp(V.trimmed().toInt(&number), 0, 2000);
        V = QString::number(number ? n : 0);
        // The window first: it keeps its size inside the new limits.
        ewb::setProperty(Window->Constraints(), P, V);
        // The form keeps its limits in its constraints object.
        ewb::setProperty(form->Constraints(), P, V);
        Data.Value = V;
        UpdateParentPropertyCaptions();
    } else if (P == QLatin1String("Name")) {
        renameForm(form, Data, V);
    } else if (P == QLatin1String("WantHistories")) {
        bool wanted = false;
        QString error;
        // Text that is no truth value leaves both the setting and the row unchanged.
        if (!ewb::strictBoolean(V, wanted, error)) {
            ShellManager().ShowMessage(error);
            return;
        }
        form->FormHistories()->SetWantHistories(wanted);
        Data.Value = BoolToTrueFalse(wanted);
    } else {
        // The check box of a Boolean row shows only "True" as ticked.
        if (Data.Untertyp == utBoolean)
            V = BoolToTrueFalse(StrToBoolean(V));
        // The form and the window may know the setting under different names, hence H for one and
        // P for the other.
        ewb::setProperty(form, H, V);
        ewb::setProperty(Window, P, V);
        Data.Value = V;
    }
}

// Gives the form a new name if no other form in its list has it.
void TfrmEigenschaften::renameForm(TUserForm* Form, TPropertyRecord& Data, const QString& V) {
    CancelTvEditNode(TVEigenschaften);
    // The row is put back to the present name first, so each early return below leaves it correct.
    Data.Value = Form->Name().toQString();
    if (V.isEmpty())
        return;
    // The form list in use comes first; without one, the collection the form belongs to is asked.
    // If there is neither, no clash can be found and index stays -1.
    TUserForms* list = Berichte ? Berichte.data() : qobject_cast<TUserForms*>(Form->Collection());
    const int index = list ? list->IndexOfName(AnsiString(V)) : -1;
    // Finding the form itself is no clash, so entering its own name again is accepted.
    if (index >= 0 && index != Form->Index()) {
        // Text 280 as for control names: the text the form list's number names is the yes word.
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 280));
        return;
    }
    int changed = 0;
    // Must come before SetName, because the old name is still read from the form here.
    Form->ReplaceNameInSources(Form->Name().toQString(), V, changed, true);
    Form->SetName(AnsiString(V));
    Data.Value = V;
    FillCboWithObjectNames();
}

// --- picked values ---

void TfrmEigenschaften::EnterNewValue(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& NewValue) {
    auto* tree = qobject_cast<TVirtualStringTree*>(Sender);
    auto* data = Node && tree ? tree->GetNodeData<TPropertyRecord>(Node) : nullptr;
    if (!data || IsReadOnly)
        return;
    TfrmMDIBericht* window = ActiveUserFormWindow();
    TUserForm* form = window ? window->Bericht() : nullptr;
    if (tree == TVEigenschaften && form) {
        // Without a selected control the value belongs to the form.
        if (window->GetFirstSelectObject()) {
            bool moved = false;
            ewb::forEachShownControl(form->UserControls(), [&](TUserControl& Item, QObject* C) {
                if (window->IsSelected(C))
                    moved = pickedToControl(window, C, Item.O(), *data, NewValue);
                // A move changed the tree being walked.
                return !moved;
            });
            // The component tree shows which control lies in which, so it is built anew after a
            // change of parent, with the marked object passed along.
            if (moved)
                FillTvKomponenten(window->MarkObject);
        } else {
            pickedToForm(window, *data, NewValue);
        }
        TVEigenschaften->viewport()->update();
        ewb::changeFormList(form);
    }
    // Also reached for rows of the event tree, for which nothing is written above.
    if (Berichte)
        Berichte->Change();
}

// Writes a picked value to one control and its holder. The result is not success or failure: true
// comes only from the parent branch and tells the caller to end the walk; the other branches
// return false.
bool TfrmEigenschaften::pickedToControl(TfrmMDIBericht* Window, QObject* C, TUserBaseObj* O,
                                        TPropertyRecord& Data, QString V) {
    TPropManager& props = PropManager();
    const ewb::TSilentCheckBox silent(C);
    const TPropertyEditorManager& manager = PropertyEditorManager();
    if (Data.Untertyp == utBoolean)
        V = BoolToTrueFalse(StrToBoolean(V));
    const QString& P = Data.VclProperty;
    const QString& H = Data.HolderProperty;
    if (P == QLatin1String("Parent"))
        return moveToParent(Window, C, Data, V);
    if (P == QLatin1String("FocusControl")) {
        auto* label = qobject_cast<TLabelEx*>(C);
        if (!label)
            return false;
        // An empty text, an unknown name and the label's own name all end in the else branch,
        // which clears the link on the label, in the row and in the holder alike.
        ComponentCore* found = V.isEmpty() ? nullptr : Window->FindComponent(V);
        if (found && &found->Self() != C) {
            label->SetFocusControl(&found->Self());
            Data.Value = V;
            ewb::setProperty(O, H, V);
        } else {
            label->SetFocusControl(nullptr);
            Data.Value.clear();
            ewb::setProperty(O, H, QString());
        }
    } else if (P == QLatin1String("ImageListName")) {
        // Stays null when no finder is set; the name is stored all the same.
        QObject* list = nullptr;
        if (OnFindImageListOverName) {
            list = OnFindImageListOverName(C, V);
            // Controls without an Images property just keep the name. A null list, when nothing
            // was found, takes the old one away.
            if (props.PropertyExists(C, QStringLiteral("Images")))
                C->setProperty("Images", QVariant::fromValue(qobject_cast<TCustomImageList*>(list)));
        }
        ewb::setProperty(C, P, V);
        ewb::setProperty(O, H, V);
        Data.Value = V;
        // The image index rows still hold the previous list and would go on offering its pictures.
        CheckRefreshActiveImageList(C, qobject_cast<TCustomImageList*>(list));
    } else if (P == QLatin1String("ActionName")) {
        // A control that cannot carry an action is left as it is, holder and row included.
        if (!props.PropertyExists(C, QStringLiteral("Action")))
            return false;
        if (auto* glyph = qobject_cast<TBitmap*>(props.GetClass(C, QStringLiteral("Glyph"))))
            glyph->SetImage(QImage());
        if (OnFindActionOverName)
            C->setProperty("Action", QVariant::fromValue(qobject_cast<TAction*>(OnFindActionOverName(C, V))));
        ewb::setProperty(C, P, V);
        ewb::setProperty(O, H, V);
        Data.Value = V;
    } else if (P == QLatin1String("Color")) {
        // With ParentColor on, a control follows the colour of its parent, so this is switched off
        // before its own colour is written.
        ewb::setProperty(C, QStringLiteral("ParentColor"), QStringLiteral("False"));
        ewb::setProperty(C, P, V);
        ewb::setProperty(O, H, V);
        Data.Value = V;
    } else if (P == QLatin1String("Cursor")) {
        // The list offers names, but control and holder store the number. The row keeps the name.
        const QString number = QString::number(manager.GetCursorToInteger(V));
        ewb::setProperty(C, P, number);
        ewb::setProperty(O, H, number);
        Data.Value = V;
    } else if (P == QLatin1String("ScrollBars")) {
        const QString identifier = manager.GetScrollBarsHolderToVcl(V);
        ewb::setProperty(C, P, identifier);
        ewb::setProperty(O, H, identifier);
        // The list gives the identifier; the row shows the text.
        Data.Value = manager.GetScrollBarsVclToHolder(identifier);
    } else if (P == QLatin1String("ScrollBarVisibility")) {
        const QString identifier = manager.GetScrollBarVisibilityHolderToVcl(V);
        ewb::setProperty(C, P, identifier);
        ewb::setProperty(O, H, identifier);
        Data.Value = V;
    } else if (P == QLatin1String("Catalog")) {
        Data.Value = V;
        ewb::setProperty(props.GetClass(O, QStringLiteral("ContentType")), H, V);
    } else if (P == QLatin1String("ObjectID")) {
        Data.Value = V;
        ewb::setProperty(props.GetClass(O, QStringLiteral("ContentType")), H, V);
        // Has to follow the write above, since it reads the object name back from the same
        // ContentType object.
        UpdateCatalogObjectName();
    } else if (ewb::isRoundRectProperty(P) && qobject_cast<TPanelEx*>(C)) {
        auto* panel = static_cast<TPanelEx*>(C);
        ewb::setProperty(panel->RoundRect(), P, V);
        Data.Value = V;
        panel->update();
    } else if (P == QLatin1String("AutoCalc")) {
        // The row was filled from the holder's AutoFill object, so the value goes back there; the
        // control is not written.
        ewb::setProperty(O ? O->AutoFill() : nullptr, P, V);
        Data.Value = V;
    } else {
        ewb::setProperty(C, P, V);
        ewb::setProperty(O, H, V);
        // Control and holder have received the identifier by now. For these kinds V is then turned
        // into the text the row shows; for the others the row shows what was written.
        switch (Data.Untertyp) {
        case utAlignment:
            V = manager.GetAlignmentVclToHolder(V);
            break;
        case utBevelCut:
            V = manager.GetBevelCutVclToHolder(V);
            break;
        case utAlign:
            V = manager.GetAlignVclToHolder(V);
            break;
        case utState:
            V = manager.GetStateVclToHolder(V);
            break;
        case utComboboxStyle:
            V = manager.GetComboboxStyleVclToHolder(V);
            break;
        case utToolButtonStyle:
            V = manager.GetToolButtonStyleVclToHolder(V);
            break;
        default:
            break;
        }
        Data.Value = V;
    }
    UpdateParentPropertyCaptions();
    return false;
}

// Puts a control into another parent, both in the form's tree and on screen. It returns true for a
// refused move as well, so the caller's walk ends after one control in either case.
bool TfrmEigenschaften::moveToParent(TfrmMDIBericht* Window, QObject* C, TPropertyRecord& Data,
                                     const QString& V) {
    TUserForm* form = Window->Bericht();
    TUserControl* item = form->UserControls()->FindUserControlOverControl(C);
    ControlCore* control = AsControl(C);
    if (!item || !control)
        return true;
    TUserControls* target = nullptr;
    ControlCore* parent = nullptr;
    // The editor offers the window as "Formular"; the word list may name it otherwise.
    if (V.compare(Gw(LibraryLanguages(), 369), Qt::CaseInsensitive) == 0 ||
        V.compare(QLatin1String("Formular"), Qt::CaseInsensitive) == 0) {
        // Directly on the form, the control joins the top list of the tree and the window becomes
        // its parent.
        target = form->UserControls();
        parent = Window;
    } else {
        ComponentCore* found = Window->FindComponent(V);
        // Stays null for an unknown name and for a component that is not a visible control.
        parent = found ? AsControl(&found->Self()) : nullptr;
        TUserControl* owner =
            parent ? form->UserControls()->FindUserControlOverControl(&parent->Self()) : nullptr;
        // Never into the control itself or anything inside it: the parents would go round in a circle.
        for (const ControlCore* p = parent; p && owner; p = p->Parent())
            if (p == control)
                owner = nullptr;
        // A name that was not found, a parent outside the form's tree and a holder that takes no
        // children all end here, before anything has been changed.
        if (!owner || !owner->O() || !owner->O()->CanBeParent())
            return true;
        target = owner->ChildUserControls();
    }
    // The tree is changed first and the screen after it. item has been deleted when this returns,
    // so the code below works with moved.
    TUserControl* moved = MoveUserControl(item, target);
    control->SetParent(parent);
    if (TUserBaseObj* holder = moved->O())
        holder->ParentControl = &parent->Self();
    Data.Value = V;
    return true;
}

// Writes a picked value to the form and to its window. A cursor is turned from its name into its
// number for both, while the row keeps the name.
void TfrmEigenschaften::pickedToForm(TfrmMDIBericht* Window, TPropertyRecord& Data, const QString& V) {
    TUserForm* form = Window->Bericht();
    if (Data.VclProperty == QLatin1String("Cursor")) {
        const QString number = QString::number(PropertyEditorManager().GetCursorToInteger(V));
        ewb::setProperty(form, QStringLiteral("Cursor"), number);
        ewb::setProperty(Window, Data.VclProperty, number);
    } else {
        ewb::setProperty(form, Data.HolderProperty, V);
        ewb::setProperty(Window, Data.VclProperty, V);
    }
    Data.Value = V;
}

// --- moving a control in the form's tree ---

namespace eigenschaften_writeback {

// The on-screen controls of From's subtree go to the holders of the same places in To's copy.
void handOverControls(TUserControl& From, TUserControl& To) {
    // Without a holder on both sides there is nothing to hand over at this level, but the
    // selection and the children are still dealt with.
    if (TUserBaseObj* from = From.O(); from && To.O()) {
        QObject* control = from->GetControl();
        To.O()->SetControl(control);
        To.O()->ParentControl = from->ParentControl;
        // The old holder lets go of the control, so deleting the old entry afterwards concerns a
        // holder that no longer has one.
        from->SetControl(nullptr);
        // The control points back to its holder, and that pointer must move too, as the old holder
        // goes away with its entry. The test is needed because setProperty would otherwise add a
        // dynamic property to a control that has none of this name.
        if (control && control->metaObject()->indexOfProperty("Referenz") >= 0)
            control->setProperty("Referenz", QVariant::fromValue<QObject*>(To.O()));
    }
    To.SetSelected(From.Selected());
    TUserControls* from = From.ChildUserControls();
    TUserControls* to = To.ChildUserControls();
    // Pairs the children by position, which works because To is a fresh copy of From. Stopping at
    // the shorter list keeps the index valid in both.
    for (int i = 0; i < from->Count() && i < to->Count(); ++i)
        handOverControls(*from->Items(i), *to->Items(i));
}

} // namespace eigenschaften_writeback

// Moves an entry by copying it into Target, handing the controls over and deleting the original,
// in that order. Afterwards Item must not be used any more; the returned copy, which lies in
// Target, takes its place.
TUserControl* TfrmEigenschaften::MoveUserControl(TUserControl* Item, TUserControls* Target) {
    TUserControl* copy = Target->Add();
    copy->Assign(Item);
    // The copy's holders take the controls at once, the children's too: the window is not always
    // rebuilt after a move, and a control without holder could no longer be edited.
    ewb::handOverControls(*Item, *copy);
    // Deleted last, since both the copy and the handover read from Item. Its index is asked for
    // only now, after Target has grown, because Target may be the same list.
    if (TUserControls* list = Item->Parent())
        list->Delete(Item->Index());
    return copy;
}

} // namespace korvanta::userforms
