/*
 * Carries the state of five kinds of holder to a live object in a window and back. Four kinds get
 * a placeholder control that stands for an invisible component; the cool bar is a control itself.
 * CreateControl builds the object, CopySelfToControl pushes the holder's values into it, and
 * CopyControlToSelf reads them back into the holder's fields. Menu items and actions cross as one
 * flat text, so the code that writes a record and the code that reads it must keep the same field
 * order. The routines for items, actions and bands get the control from the holder, which must
 * therefore be connected to it first.
 */
#include "NonVisualHolderBindings.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "UserActionListObj.h"
#include "UserCoolbarObj.h"
#include "UserImageListObj.h"
#include "UserPopupMenuObj.h"
#include "UserTimerObj.h"
#include "controls/CoolBarEx.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "core/ComponentCore.h"
#include "core/MenuItem.h"
#include "text/Tokenizer.h"

#include <QPointer>

#include <vector>

namespace korvanta {

namespace {

// The one group of common properties the four placeholders exchange; the cool bar also copies
// cpColor, in a separate call.
constexpr unsigned nonVisualHolderBindingsCommon = TUserBaseObjBinding::cpDescription;
// A damaged count must not make a window build millions of items; no real menu or action list
// comes near it.
constexpr int nonVisualHolderBindingsMaxItems = 2048;

// Makes a placeholder and hands it its kind's palette picture.
template <class THelper>
THelper* nonVisualHolderBindingsCreate(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    // The window becomes the owner and ParentControl only the visual parent.
    // CopyActionsSelfToControl relies on this, as it gives new actions the placeholder's owner.
    auto* helper = new THelper(AsComponent(Window));
    helper->SetParent(AsControl(ParentControl));
    helper->SetReferenz(&Holder);
    helper->SetImageIndex(GetUserControlImageIndex(Holder.Kind()));
    return helper;
}

// The fields of the item and action texts: every one ends at its "|"; past the end they read
// empty, and numbers that are none read 0.
class TNonVisualFields {
public:
    explicit TNonVisualFields(const AnsiString& Text) : FTokens(Text.toQString(), QStringLiteral("|"), 1) {}
    // Each call uses up one field, so callers must read fields in the order they were written. The
    // end is tested first, which lets a text that is cut short yield empty fields.
    QString Text() { return FTokens.TokenEnd() ? QString() : FTokens.TokenNext(); }
    int Number() { return Text().toInt(); }
    // Flags are numeric: "1" and "2" read as true, while "0", an empty field and a word such as
    // "true" read as false.
    bool Flag() { return Number() != 0; }
    bool AtEnd() const { return FTokens.TokenEnd(); }

private:
    TTokenizer FTokens;
};

// A text field as written: a "|" would end it early and shift every later field.
QString nonVisualHolderBindingsField(const QString& Value) {
    // The replacement is one-way: "Open|Save" is written as "Open¦Save|" and reads back with the
    // broken bar.
    QString field = Value;
    field.replace(QLatin1Char('|'), QChar(0x00A6));
    return field + QLatin1Char('|');
}

// Digits and a minus sign cannot contain the separator, so numbers need no replacement.
QString nonVisualHolderBindingsField(int Value) {
    return QString::number(Value) + QLatin1Char('|');
}

// Returns the first action, in component order, whose name matches without regard to case. Only
// components directly owned by Owner are searched, so the action must exist there before the menu
// item that refers to it is built.
TActionEx* nonVisualHolderBindingsFindAction(QObject* Owner, const QString& Name) {
    ComponentCore* owner = AsComponent(Owner);
    // Unnamed actions have an empty name, so an empty search text would otherwise match the first
    // of them.
    if (!owner || Name.isEmpty())
        return nullptr;
    for (int i = 0; i < owner->ComponentCount(); ++i)
        if (auto* action = qobject_cast<TActionEx*>(&owner->Components(i)->Self()))
            if (action->Name().compare(Name, Qt::CaseInsensitive) == 0)
                return action;
    return nullptr;
}

// Swallowing the refusal here lets the caller go on with the remaining fields of the record, so
// one bad name costs neither the item nor those after it.
void nonVisualHolderBindingsSetName(ComponentCore& Component, const QString& Name) {
    try {
        Component.SetName(Name);
    } catch (const EComponentError&) {
        // An invalid or taken name: the item or action stays unnamed.
    }
}

// Appends sixteen fields and then the records of the sub-items, parent before children. An
// enabled, visible item without action, hint, picture or sub-items gives
// "miOpen|Open||0|0|0|0|0|1|0||-1|0|0|1|0|". CopyMenuItemsSelfToControl reads the same sequence,
// so a field added, dropped or moved here must change there too.
void nonVisualHolderBindingsWriteItem(const TMenuItem& Item, QString& Text) {
    Text += nonVisualHolderBindingsField(Item.Name());
    Text += nonVisualHolderBindingsField(Item.Caption());
    Text += nonVisualHolderBindingsField(Item.Action() ? Item.Action()->Name() : QString());
    Text += nonVisualHolderBindingsField(int(Item.AutoHotkeys()));
    Text += nonVisualHolderBindingsField(int(Item.AutoLineReduction()));
    Text += nonVisualHolderBindingsField(int(Item.Break()));
    Text += nonVisualHolderBindingsField(Item.Checked() ? 1 : 0);
    Text += nonVisualHolderBindingsField(Item.Default() ? 1 : 0);
    Text += nonVisualHolderBindingsField(Item.Enabled() ? 1 : 0);
    Text += nonVisualHolderBindingsField(Item.GroupIndex());
    Text += nonVisualHolderBindingsField(Item.Hint());
    Text += nonVisualHolderBindingsField(Item.ImageIndex());
    Text += nonVisualHolderBindingsField(Item.RadioItem() ? 1 : 0);
    Text += nonVisualHolderBindingsField(int(Item.ShortCut()));
    Text += nonVisualHolderBindingsField(Item.Visible() ? 1 : 0);
    // The count stands directly before the children's records; it is the reader's only way to tell
    // a child from the next sibling.
    Text += nonVisualHolderBindingsField(Item.Count());
    for (int i = 0; i < Item.Count(); ++i)
        nonVisualHolderBindingsWriteItem(*Item.Items(i), Text);
}

} // namespace

// --- image list ---

QObject* TUserImageListObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                 QObject* ParentControl) {
    return nonVisualHolderBindingsCreate<TNonVisibleImageListComponentHelper>(Holder, Window, ParentControl);
}

void TUserImageListObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(&Control);
    if (!helper)
        return;
    // The cast is unchecked, so this binding may be given image list holders only. The same holds
    // for the casts in the other bindings and their own holder types.
    const auto& holder = static_cast<const TUserImageListObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, nonVisualHolderBindingsCommon);
    helper->SetBlendColor(holder.BlendColor());
    helper->SetAllocBy(holder.AllocBy());
    helper->SetImageType(holder.ImageType());
    helper->SetMasked(holder.Masked());
    helper->SetBkColor(holder.BkColor());
    helper->SetDrawingStyle(holder.DrawingStyle());
    helper->SetShareImages(holder.ShareImages());
    // BytesToText turns the stored bytes into the packed text the image manager expects, the
    // reverse of TextToBytes in CopyControlToSelf. The pictures come last, when the placeholder
    // already has the values that describe them.
    if (TImageListEx* list = helper->ImageList())
        ImageManager().StringBitmapsToImageList(TImageManager::BytesToText(holder.IconsString().bytes()),
                                                list);
}

void TUserImageListObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserImageListObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, nonVisualHolderBindingsCommon);
    // The fields are assigned directly, so no setter of the holder runs while the control is read
    // back.
    holder.FBlendColor = helper->BlendColor();
    holder.FBkColor = helper->BkColor();
    holder.FAllocBy = helper->AllocBy();
    holder.FDrawingStyle = helper->DrawingStyle();
    holder.FImageType = helper->ImageType();
    holder.FMasked = helper->Masked();
    holder.FShareImages = helper->ShareImages();
    // The image manager packs two bytes into each character; the 8-bit text keeps one byte each,
    // which a code-page conversion would destroy.
    if (TImageListEx* list = helper->ImageList())
        holder.FIconsString =
            AnsiString::fromBytes(TImageManager::TextToBytes(ImageManager().ImageListBitmapsToString(list)));
}

// An image list has no value a user could enter, so the result only tells whether the component is
// there: "NoValue" if so, "Error" for another kind of control or a placeholder without its list.
AnsiString TUserImageListObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(&Control);
    return AnsiString(helper && helper->ImageList() ? "NoValue" : "Error");
}

// --- popup menu ---

QObject* TUserPopupMenuObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                 QObject* ParentControl) {
    return nonVisualHolderBindingsCreate<TNonVisiblePopupMenuComponentHelper>(Holder, Window, ParentControl);
}

void TUserPopupMenuObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserPopupMenuObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, nonVisualHolderBindingsCommon);
    helper->SetAlignment(holder.Alignment());
    helper->SetAutoHotkeys(holder.AutoHotkeys());
    helper->SetAutoLineReduction(holder.AutoLineReduction());
    helper->SetAutoPopup(holder.AutoPopup());
    helper->SetMenuAnimation(holder.MenuAnimation());
    helper->SetOwnerDraw(holder.OwnerDraw());
    helper->SetTrackButton(holder.TrackButton());
    helper->SetImageListName(holder.ImageListName().toQString());
    // The placeholder is looked up through the holder's GetControl(), not through Control. The
    // holder must already be connected to this control, or the items are not built here.
    CopyMenuItemsSelfToControl(holder);
}

void TUserPopupMenuObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserPopupMenuObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, nonVisualHolderBindingsCommon);
    holder.FAlignment = helper->Alignment();
    holder.FAutoHotkeys = helper->AutoHotkeys();
    holder.FAutoLineReduction = helper->AutoLineReduction();
    holder.FAutoPopup = helper->AutoPopup();
    holder.FMenuAnimation = helper->MenuAnimation();
    holder.FOwnerDraw = helper->OwnerDraw();
    holder.FTrackButton = helper->TrackButton();
    holder.FImageListName = AnsiString(helper->ImageListName());
    // Also goes through GetControl(); without a connected placeholder the holder keeps its
    // previous MenuItemsString.
    CopyMenuItemsControlToSelf(holder);
}

AnsiString TUserPopupMenuObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(&Control);
    return AnsiString(helper && helper->PopupMenu() ? "NoValue" : "Error");
}

// Rebuilds the menu tree from the flat text with an explicit stack. With a top count of 2 and one
// sub-item in the first record, the stack goes from (root, 2) to (root, 1) and (first, 1); the
// sub-item is read next, both inner levels are popped, and the second top item follows.
void TUserPopupMenuObjBinding::CopyMenuItemsSelfToControl(TUserPopupMenuObj& Holder) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(Holder.GetControl());
    TPopupMenuEx* menu = helper ? helper->PopupMenu() : nullptr;
    if (!menu)
        return;
    // The text describes the whole menu, so the old items go first; otherwise every copy would
    // append another set.
    menu->Items()->Clear();
    // One object serves two purposes: it owns the new items, and its components are searched for
    // the actions they name.
    QObject* owner = Holder.ParentControl;
    // The items belong to the parent control and may outlive the placeholder. The QPointer turns
    // null when the placeholder is destroyed, so a late click does nothing instead of reaching a
    // dead object.
    const QPointer<TNonVisiblePopupMenuComponentHelper> sender(helper);
    TNonVisualFields fields(Holder.MenuItemsString());
    // Iterative, as a damaged text may nest deeply: each level with its parent and the records
    // still to read into it.
    struct Level {
        TMenuItem* Parent;
        int Remaining;
    };
    // The first field is the number of top-level items. An empty text reads as 0 and leaves the
    // menu empty.
    std::vector<Level> levels{{menu->Items(), fields.Number()}};
    int made = 0;
    while (!levels.empty()) {
        // A finished level is dropped, as is one whose count is zero or negative. Once the limit
        // is reached every level is dropped in turn, which ends the loop: a count of 5000 yields
        // at most 2048 items, sub-items included.
        if (levels.back().Remaining <= 0 || made >= nonVisualHolderBindingsMaxItems) {
            levels.pop_back();
            continue;
        }
        // Count and parent are taken from the top level now, because the push at the end of the
        // turn makes the new item the top.
        --levels.back().Remaining;
        TMenuItem* parent = levels.back().Parent;
        auto* item = new TMenuItem(AsComponent(owner));
        ++made;
        // The handler is looked up at the moment of the click, so UnknownOnMenuItemClick may be
        // assigned or replaced after the items are built.
        item->OnClick = [sender](QObject* Sender) {
            if (sender && sender->UnknownOnMenuItemClick)
                sender->UnknownOnMenuItemClick(Sender);
        };
        parent->Add(*item);
        // Only items without sub-items report clicks; the ancestors above lost theirs with their
        // first child.
        parent->OnClick = nullptr;
        MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
        // From here each statement reads exactly one field, in the order
        // nonVisualHolderBindingsWriteItem wrote them. Skipping a read, even for an unused value,
        // would shift all that follow.
        nonVisualHolderBindingsSetName(*item, fields.Text());
        item->SetCaption(fields.Text());
        // The name is used up even when no action matches; the item then simply has no action. The
        // flags, hint, picture and shortcut are set after the action, so the stored values have
        // the last word on them.
        if (TActionEx* action = nonVisualHolderBindingsFindAction(owner, fields.Text()))
            item->SetAction(action);
        // Clamped before the cast so that a damaged number still gives a valid enumerator: 7
        // becomes 2, and -1 or a missing field becomes 0.
        item->SetAutoHotkeys(vcl::TMenuItemAutoFlag(qBound(0, fields.Number(), 2)));
        item->SetAutoLineReduction(vcl::TMenuItemAutoFlag(qBound(0, fields.Number(), 2)));
        item->SetBreak(vcl::TMenuBreak(qBound(0, fields.Number(), 2)));
        item->SetChecked(fields.Flag());
        item->SetDefault(fields.Flag());
        // A record cut off before this field reads 0 here and for Visible, so the item ends up
        // disabled and hidden.
        item->SetEnabled(fields.Flag());
        item->SetGroupIndex(fields.Number());
        item->SetHint(fields.Text());
        item->SetImageIndex(fields.Number());
        item->SetRadioItem(fields.Flag());
        item->SetShortCut(fields.Number());
        item->SetVisible(fields.Flag());
        // The new item becomes the current level because its sub-items' records come next in the
        // text. With a count of 0 the level is dropped again on the next turn.
        levels.push_back({item, fields.Number()});
    }
}

void TUserPopupMenuObjBinding::CopyMenuItemsControlToSelf(TUserPopupMenuObj& Holder) {
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(Holder.GetControl());
    TPopupMenuEx* menu = helper ? helper->PopupMenu() : nullptr;
    if (!menu)
        return;
    const TMenuItem& top = *menu->Items();
    // The top item itself is not written, only the number of its children and their records. An
    // empty menu gives "0|".
    QString text = nonVisualHolderBindingsField(top.Count());
    for (int i = 0; i < top.Count(); ++i)
        nonVisualHolderBindingsWriteItem(*top.Items(i), text);
    Holder.FMenuItemsString = AnsiString(text);
}

// --- action list ---

QObject* TUserActionListObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                                  QObject* ParentControl) {
    return nonVisualHolderBindingsCreate<TNonVisibleActionListComponentHelper>(Holder, Window, ParentControl);
}

void TUserActionListObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserActionListObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, nonVisualHolderBindingsCommon);
    helper->SetImageListName(holder.ImageListName().toQString());
    // As with the menu items, the list is reached through the holder's GetControl(), so the holder
    // must be connected by now.
    CopyActionsSelfToControl(holder);
}

void TUserActionListObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserActionListObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, nonVisualHolderBindingsCommon);
    holder.FImageListName = AnsiString(helper->ImageListName());
    CopyActionsControlToSelf(holder);
}

AnsiString TUserActionListObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(&Control);
    return AnsiString(helper && helper->ActionList() ? "NoValue" : "Error");
}

// Actions form a flat list, so a count and a plain loop are enough. Each record has eight fields,
// read in the order CopyActionsControlToSelf writes them.
void TUserActionListObjBinding::CopyActionsSelfToControl(TUserActionListObj& Holder) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(Holder.GetControl());
    TActionListEx* list = helper ? helper->ActionList() : nullptr;
    if (!list)
        return;
    // Deleting an action takes it out of the list, so index 0 is the next one each time and the
    // loop ends. It also frees the old names before the new actions ask for them.
    while (list->ActionCount() > 0)
        delete list->Actions(0);
    const QPointer<TNonVisibleActionListComponentHelper> sender(helper);
    TNonVisualFields fields(Holder.ActionsString());
    // Only the upper end needs a limit: 5000 becomes 2048, while a negative or unreadable count
    // makes the loop run not at all.
    const int count = qMin(fields.Number(), nonVisualHolderBindingsMaxItems);
    for (int i = 0; i < count; ++i) {
        auto* action = new TActionEx(helper->Owner());
        action->SetActionList(list);
        nonVisualHolderBindingsSetName(*action, fields.Text());
        action->SetCaption(fields.Text());
        action->SetChecked(fields.Flag());
        action->SetEnabled(fields.Flag());
        action->SetHint(fields.Text());
        action->SetImageIndex(fields.Number());
        action->SetShortCut(fields.Number());
        action->SetVisible(fields.Flag());
        // The window owns the actions, so they too can outlive the placeholder; the weak pointer
        // covers that case, and an unset UnknownOnExecute is passed over.
        action->OnExecute = [sender](QObject* Sender) {
            if (sender && sender->UnknownOnExecute)
                sender->UnknownOnExecute(Sender);
        };
    }
}

void TUserActionListObjBinding::CopyActionsControlToSelf(TUserActionListObj& Holder) {
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(Holder.GetControl());
    TActionListEx* list = helper ? helper->ActionList() : nullptr;
    if (!list)
        return;
    // The count comes first, then the records. A single enabled, visible action without hint,
    // picture or shortcut gives "1|acSave|Save|0|1||-1|0|1|".
    QString text = nonVisualHolderBindingsField(list->ActionCount());
    for (int i = 0; i < list->ActionCount(); ++i) {
        const TAction& action = *list->Actions(i);
        text += nonVisualHolderBindingsField(action.Name());
        text += nonVisualHolderBindingsField(action.Caption());
        text += nonVisualHolderBindingsField(action.Checked() ? 1 : 0);
        text += nonVisualHolderBindingsField(action.Enabled() ? 1 : 0);
        text += nonVisualHolderBindingsField(action.Hint());
        text += nonVisualHolderBindingsField(action.ImageIndex());
        text += nonVisualHolderBindingsField(int(TShortCut(action.ShortCut())));
        text += nonVisualHolderBindingsField(action.Visible() ? 1 : 0);
    }
    Holder.FActionsString = AnsiString(text);
}

// --- timer ---

QObject* TUserTimerObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    return nonVisualHolderBindingsCreate<TNonVisibleTimerComponentHelper>(Holder, Window, ParentControl);
}

void TUserTimerObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleTimerComponentHelper*>(&Control);
    if (!helper)
        return;
    const auto& holder = static_cast<const TUserTimerObj&>(Holder);
    BaseCopySelfToControl(Holder, &Control);
    CopyCommonToControl(Holder, Control, nonVisualHolderBindingsCommon);
    helper->SetInterval(holder.Interval());
    helper->SetTimerEnabled(holder.TimerEnabled());
    if (TTimerEx* timer = helper->Timer()) {
        const QPointer<TNonVisibleTimerComponentHelper> sender(helper);
        // UnknownOnTimer is read anew at each tick, so it can be set or changed while the timer
        // runs; a tick without a handler has no effect.
        timer->SetOnTimer([sender](QObject* Sender) {
            if (sender && sender->UnknownOnTimer)
                sender->UnknownOnTimer(Sender);
        });
    }
}

void TUserTimerObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleTimerComponentHelper*>(&Control);
    if (!helper)
        return;
    auto& holder = static_cast<TUserTimerObj&>(Holder);
    BaseCopyControlToSelf(Holder, &Control);
    CopyCommonToSelf(Holder, Control, nonVisualHolderBindingsCommon);
    holder.FInterval = helper->Interval();
    holder.FTimerEnabled = helper->TimerEnabled();
}

AnsiString TUserTimerObjBinding::GetValue(const TUserBaseObj&, QObject& Control) {
    auto* helper = qobject_cast<TNonVisibleTimerComponentHelper*>(&Control);
    return AnsiString(helper && helper->Timer() ? "NoValue" : "Error");
}

// --- cool bar ---

namespace {

// Rebuilds the list from nothing, one line for each band in the bar's present order. Bands that
// break, stay and break give "1", "0", "1". A line is tied to its band by position alone.
void nonVisualHolderBindingsSaveBands(TUserCoolbarObj& Holder, const TCoolBarEx& Bar) {
    Holder.BandsList.clear();
    for (int i = 0; i < Bar.Bands()->Count(); ++i)
        Holder.BandsList << QString(Bar.Bands()->Items(i)->Break() ? QLatin1Char('1') : QLatin1Char('0'));
}

} // namespace

QObject* TUserCoolbarObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window,
                                               QObject* ParentControl) {
    auto* bar = new TCoolBarEx(AsComponent(Window));
    // With alNone the bar keeps the bounds it is given instead of docking to an edge of its
    // parent.
    bar->SetAlign(vcl::TAlign::alNone);
    bar->SetReferenz(&Holder);
    bar->SetParent(AsControl(ParentControl));
    bar->SetShowHint(true);
    // Keeps the parent's colour from replacing the one the holder sets later through cpColor.
    bar->SetParentColor(false);
    if (static_cast<const TUserCoolbarObj&>(Holder).UsesImageList())
        bar->SetImages(ImageList16x16());
    return bar;
}

// The rows of the bands are not part of this copy. CopySelfBandsToControlBands applies them in a
// step of its own, which has an effect only once the bar has bands.
void TUserCoolbarObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TCoolBarEx*>(&Control);
    if (!bar)
        return;
    const auto& holder = static_cast<const TUserCoolbarObj&>(Holder);
    TUserBaseObjBinding::CopySelfToControl(Holder, Control);
    CopyCommonToControl(Holder, Control, cpDescription);
    bar->SetAutoSize(holder.AutoSize());
    CopyCommonToControl(Holder, Control, cpColor);
    bar->SetBandBorderStyle(holder.BandBorderStyle());
    bar->SetBandMaximize(holder.BandMaximize());
    bar->SetBorderWidth(holder.BorderWidth());
    // Starts from the bar's present set, but each of the four flags is set or cleared explicitly,
    // so the holder alone decides the result. The set is then assigned once instead of once for
    // each edge.
    vcl::TEdgeBorders borders = bar->EdgeBorders();
    borders.setFlag(vcl::TEdgeBorder::ebLeft, holder.EdgeBordersLeft());
    borders.setFlag(vcl::TEdgeBorder::ebTop, holder.EdgeBordersTop());
    borders.setFlag(vcl::TEdgeBorder::ebRight, holder.EdgeBordersRight());
    borders.setFlag(vcl::TEdgeBorder::ebBottom, holder.EdgeBordersBottom());
    bar->SetEdgeBorders(borders);
    bar->SetEdgeInner(holder.EdgeInner());
    bar->SetEdgeOuter(holder.EdgeOuter());
    bar->SetFixedSize(holder.FixedSize());
    bar->SetFixedOrder(holder.FixedOrder());
    // This step only gives the bar the list; WriteProperty is where a bar loses it when the
    // property is switched off.
    if (holder.UsesImageList())
        bar->SetImages(ImageList16x16());
    bar->SetFileName(holder.FileName().toQString());
    bar->SetShowText(holder.ShowText());
    bar->SetVertical(holder.Vertical());
}

void TUserCoolbarObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* bar = qobject_cast<TCoolBarEx*>(&Control);
    if (!bar)
        return;
    auto& holder = static_cast<TUserCoolbarObj&>(Holder);
    TUserBaseObjBinding::CopyControlToSelf(Holder, Control);
    CopyCommonToSelf(Holder, Control, cpDescription);
    holder.FAutoSize = bar->AutoSize();
    CopyCommonToSelf(Holder, Control, cpColor);
    holder.FBandBorderStyle = bar->BandBorderStyle();
    holder.FBandMaximize = bar->BandMaximize();
    holder.FBorderWidth = bar->BorderWidth();
    const vcl::TEdgeBorders borders = bar->EdgeBorders();
    holder.FEdgeBordersLeft = borders.testFlag(vcl::TEdgeBorder::ebLeft);
    holder.FEdgeBordersTop = borders.testFlag(vcl::TEdgeBorder::ebTop);
    holder.FEdgeBordersRight = borders.testFlag(vcl::TEdgeBorder::ebRight);
    holder.FEdgeBordersBottom = borders.testFlag(vcl::TEdgeBorder::ebBottom);
    holder.FEdgeInner = bar->EdgeInner();
    holder.FEdgeOuter = bar->EdgeOuter();
    holder.FFixedSize = bar->FixedSize();
    holder.FFixedOrder = bar->FixedOrder();
    // Derived from whether the bar has an image list at all, not from which list it is.
    holder.FUsesImageList = bar->Images() != nullptr;
    holder.FFileName = AnsiString(bar->FileName());
    holder.FShowText = bar->ShowText();
    holder.FVertical = bar->Vertical();
}

void TUserCoolbarObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    // Must come before the base call, as the bands can no longer be read once the control is gone.
    SaveControlState(Holder, Control);
    TUserBaseObjBinding::DeleteControl(Holder, Control);
}

AnsiString TUserCoolbarObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    return AnsiString("NoValue");
}

void TUserCoolbarObjBinding::WriteProperty(TUserBaseObj& Holder, QObject& Control, const QByteArray& Name) {
    auto* bar = qobject_cast<TCoolBarEx*>(&Control);
    // Switching the property must also remove the list, hence the null pointer. Other property
    // names, and a control that is no cool bar, go to the base class.
    if (bar && Name == "UsesImageList")
        bar->SetImages(static_cast<const TUserCoolbarObj&>(Holder).UsesImageList() ? ImageList16x16()
                                                                                   : nullptr);
    else
        TUserBaseObjBinding::WriteProperty(Holder, Control, Name);
}

// Reads the control passed in rather than the holder's current one, unlike
// CopyControlBandsToSelfBands, which asks the holder.
void TUserCoolbarObjBinding::SaveControlState(TUserBaseObj& Holder, QObject& Control) {
    if (auto* bar = qobject_cast<TCoolBarEx*>(&Control))
        nonVisualHolderBindingsSaveBands(static_cast<TUserCoolbarObj&>(Holder), *bar);
}

void TUserCoolbarObjBinding::CopySelfBandsToControlBands(TUserCoolbarObj& Holder) {
    auto* bar = qobject_cast<TCoolBarEx*>(Holder.GetControl());
    if (!bar)
        return;
    // Saved lines and live bands may differ in number. With three lines and two bands the third
    // line is ignored; with two lines and three bands the last band keeps its break as it is. The
    // cast gives qMin two arguments of the same type.
    const int count = qMin(int(Holder.BandsList.size()), bar->Bands()->Count());
    // Only the first character counts, so an empty line, like "0", keeps the band in the row of
    // the one before it.
    for (int i = 0; i < count; ++i)
        bar->Bands()->Items(i)->SetBreak(Holder.BandsList.at(i).startsWith(QLatin1Char('1')));
}

void TUserCoolbarObjBinding::CopyControlBandsToSelfBands(TUserCoolbarObj& Holder) {
    if (auto* bar = qobject_cast<TCoolBarEx*>(Holder.GetControl()))
        nonVisualHolderBindingsSaveBands(Holder, *bar);
}

// Pairs each kind of holder with its binding and hands ownership to the registry. The unchecked
// casts in the bindings depend on these pairs, so a kind must never be registered with another
// kind's binding.
void RegisterNonVisualHolderBindings() {
    THolderBindings& bindings = HolderBindings();
    bindings.Register(otImageList, std::make_unique<TUserImageListObjBinding>());
    bindings.Register(otPopupMenu, std::make_unique<TUserPopupMenuObjBinding>());
    bindings.Register(otActionList, std::make_unique<TUserActionListObjBinding>());
    bindings.Register(otTimer, std::make_unique<TUserTimerObjBinding>());
    bindings.Register(otCoolBar, std::make_unique<TUserCoolbarObjBinding>());
}

} // namespace korvanta
