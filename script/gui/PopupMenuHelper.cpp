/*
 * Gives interpreted scripts a popup menu that they can build and react to. The interpreter enters
 * through three functions: one puts a helper with its menu behind the variable, one answers a
 * member that is read, one carries out a member used as a statement. The latter two fetch the
 * helper, then choose a branch by keyword and read further indexes and arguments from the
 * interpreter as they go. In the other direction the menu's events reach the helper, which calls
 * the script procedures whose names it keeps. Helper and menu may end in either order, so both
 * ends clear the shared menu pointer.
 */
#include "PopupMenuHelper.h"

#include "MenuManagerUtils.h"
#include "ObjBitmap.h"
#include "PopupMenuExEx.h"
#include "core/Action.h"
#include "core/Keys.h"
#include "drawing/Bitmap.h"
#include "drawing/CustomImageList.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "stream/PropManager.h"

#include <QMetaEnum>
#include <QStringList>

#include <utility>

namespace korvanta {

namespace {

// The object name that marks an item's own bitmap among its children. Finding, making and deleting
// the bitmap all rely on this same name.
constexpr QLatin1StringView popupMenuBitmapName("ScriptBitmap");

// One test covers a variable without an object, an object of another class and a menu that its
// owner already destroyed. Callers may therefore dereference PopupMenu() without testing it again.
TPopupMenuHelper& popupMenuHelperOf(TObjVariable& Obj) {
    auto* helper = dynamic_cast<TPopupMenuHelper*>(Obj.MultiPointer.get());
    if (!helper || !helper->PopupMenu())
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *helper;
}

// The object's registry number, narrowed to the 32 bits of a script integer. Scripts receive
// bitmaps and image lists in this form.
qint32 popupMenuNumber(QObject* Object) {
    return qint32(ObjectRegistry().IdOf(Object));
}

// The word behind a ".", up to one of " ,.()".
QString popupMenuWordAfterDot(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, u" ,.()");
}

// "(index).word" of a "menuitem" path and the sub-items it goes on through: the item and the
// word to apply. Every item passed on the way loses its click forwarding.
TMenuItem& popupMenuItemPath(TInterPr& I, TPopupMenuHelper& Helper, QString& Word) {
    // Starts at the menu's invisible root and goes one level down per index. For
    // "menuitem(0).menuitem(2).caption" the first pass reads 0 and the word "menuitem", the second
    // reads 2 and "caption"; the loop then ends on sub-item 2 of item 0, with "caption" left for
    // the caller.
    TMenuItem* item = Helper.PopupMenu()->Items();
    Word = KeywordValue(TKeyword::kw_menuitem);
    bool first = true;
    while (IsKeyword(Word, TKeyword::kw_menuitem)) {
        // In the first pass the item is still the root, which is no item of the script's, so its
        // click handler is left alone.
        if (!first)
            Helper.ForwardClicks(*item, false);
        first = false;
        // Index, dot and word are taken in the order of the script's text, since each read moves
        // the interpreter on. The step down comes last because the index belongs to the item the
        // word before it named.
        const int index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        Word = popupMenuWordAfterDot(I);
        item = item->Items(index);
    }
    return *item;
}

// The persisted property of an enumeration or set type by text: a value name, or a set of names
// ("maLeftToRight,maTopToBottom", brackets allowed). A text that names no value raises
// EConvertError and changes nothing.
void popupMenuSetPropertyText(QObject& O, const char* Property, const QString& Text) {
    const QString name = QString::fromLatin1(Property);
    const TPropInfo* info = FindPropInfo(O.metaObject(), name);
    // An unknown property leaves an enumeration without keys. The lookup below then finds nothing
    // and raises the same EConvertError as a wrong value, before anything is written.
    const QMetaEnum e = info ? info->Property.enumerator() : QMetaEnum();
    // Looks the word up without regard to case but returns the key as it is declared, so later
    // comparisons and the property manager see one spelling.
    const auto keyOf = [&](const QString& Word) -> const char* {
        for (int i = 0; i < e.keyCount(); ++i) {
            if (QLatin1StringView(e.key(i)).compare(Word, Qt::CaseInsensitive) == 0)
                return e.key(i);
        }
        throw EConvertError(QStringLiteral("Ungültiger Wert '%1' für %2").arg(Word, name));
    };
    if (info && info->Kind == tkSet) {
        // "[a,b]" and "a,b" give the same list. An empty text or "[]" gives no words at all, which
        // switches every name of the set off.
        QString list = Text.trimmed();
        if (list.startsWith(u'[') && list.endsWith(u']'))
            list = list.mid(1, list.size() - 2);
        QStringList on;
        // Each word is resolved before the first write, so a wrong name in the middle of the list
        // can't leave the set half changed.
        for (const QString& word : list.split(u',', Qt::SkipEmptyParts))
            on.append(QString::fromLatin1(keyOf(word.trimmed())));
        // Goes through all names of the type and not just the listed ones: a name missing from the
        // text has to be switched off. With keys a, b, c and the text "a,c" the writes are 1, 0,
        // 1.
        for (int i = 0; i < e.keyCount(); ++i) {
            const QString key = QString::fromLatin1(e.key(i));
            PropManager().SetPropertySet(&O, name, AnsiString(key), AnsiString(on.contains(key) ? "1" : "0"));
        }
        return;
    }
    PropManager().SetOldEnumerationMethode(&O, name, AnsiString(QString::fromLatin1(keyOf(Text.trimmed()))));
}

// Reads through the property manager under the same property names that popupMenuSetPropertyText
// writes.
QString popupMenuPropertyText(const QObject& O, const char* Property) {
    return PropManager().GetPropertyText(&O, QString::fromLatin1(Property)).toQString();
}

// The bitmap an item keeps for its "bitmap" member, made empty the first time it is asked for.
TBitmap& popupMenuItemBitmap(TMenuItem& Item) {
    // Only direct children count, so a bitmap further down in the object tree is not mistaken for
    // this item's own.
    if (auto* bitmap = Item.findChild<TBitmap*>(popupMenuBitmapName, Qt::FindDirectChildrenOnly))
        return *bitmap;
    auto* bitmap = new TBitmap(&Item);
    bitmap->setObjectName(popupMenuBitmapName);
    return *bitmap;
}

// The property-text members of an item, with their property names.
const char* popupMenuItemTextProperty(const QString& Word) {
    // Null means that the word is no such member; the callers use it as the condition of a branch
    // and go on to the next keyword.
    if (IsKeyword(Word, TKeyword::kw_autohotkeys))
        return "AutoHotkeys";
    if (IsKeyword(Word, TKeyword::kw_autolinereduction))
        return "AutoLineReduction";
    if (IsKeyword(Word, TKeyword::kw_break))
        return "Break";
    return nullptr;
}

// The counterpart for the menu itself, with the same null answer for other words.
const char* popupMenuTextProperty(const QString& Word) {
    if (IsKeyword(Word, TKeyword::kw_alignment))
        return "Alignment";
    if (IsKeyword(Word, TKeyword::kw_autohotkeys))
        return "AutoHotkeys";
    if (IsKeyword(Word, TKeyword::kw_menuanimation))
        return "MenuAnimation";
    if (IsKeyword(Word, TKeyword::kw_trackbutton))
        return "TrackButton";
    return nullptr;
}

// Answers one member of an item that was already found. Two words do more than read: "add" appends
// a sub-item, and "bitmap" makes the item's bitmap if it has none yet. A word that matches no
// branch raises InterRun 3.
TObjValue popupMenuItemValue(TPopupMenuHelper& Helper, TMenuItem& Item, const QString& Word) {
    if (IsKeyword(Word, TKeyword::kw_caption))
        return TObjValue::String(Item.Caption());
    if (IsKeyword(Word, TKeyword::kw_menuindex))
        return TObjValue::Integer(Item.MenuIndex());
    if (IsKeyword(Word, TKeyword::kw_action))
        return TObjValue::Integer(qint32(ScriptComponentNumber(Item.Action())));
    if (IsKeyword(Word, TKeyword::kw_bitmap))
        return TObjValue::Integer(popupMenuNumber(&popupMenuItemBitmap(Item)));
    if (IsKeyword(Word, TKeyword::kw_images))
        return TObjValue::Integer(popupMenuNumber(Item.SubMenuImages()));
    if (const char* property = popupMenuItemTextProperty(Word))
        return TObjValue::String(popupMenuPropertyText(Item, property));
    if (IsKeyword(Word, TKeyword::kw_checked))
        return TObjValue::Boolean(Item.Checked());
    if (IsKeyword(Word, TKeyword::kw_default))
        return TObjValue::Boolean(Item.Default());
    if (IsKeyword(Word, TKeyword::kw_enabled))
        return TObjValue::Boolean(Item.Enabled());
    if (IsKeyword(Word, TKeyword::kw_radioitem))
        return TObjValue::Boolean(Item.RadioItem());
    if (IsKeyword(Word, TKeyword::kw_visible))
        return TObjValue::Boolean(Item.Visible());
    if (IsKeyword(Word, TKeyword::kw_groupindex))
        return TObjValue::Integer(Item.GroupIndex());
    if (IsKeyword(Word, TKeyword::kw_imageindex))
        return TObjValue::Integer(Item.ImageIndex());
    if (IsKeyword(Word, TKeyword::kw_hint))
        return TObjValue::String(Item.Hint());
    if (IsKeyword(Word, TKeyword::kw_shortcut))
        return TObjValue::Integer(Item.ShortCut());
    if (IsKeyword(Word, TKeyword::kw_add)) {
        Helper.AddItem(&Item, true);
        // The new item is the last one, so its index is the count less one: with two sub-items
        // before, the count is now 3 and the script gets 2, ready for "menuitem(2)".
        return TObjValue::Integer(Item.Count() - 1);
    }
    throw EInterRun(3, {Word});
}

// Carries out one member of an item as an assignment or a call. The argument is still unread when
// this is entered, and each branch reads it in the form its member takes; an unknown word raises
// InterRun 3 with nothing read.
void popupMenuItemExec(TInterPr& I, TPopupMenuHelper& Helper, TMenuItem& Item, const QString& Word) {
    QString text;
    if (IsKeyword(Word, TKeyword::kw_caption)) {
        InterPrEvalString(I, true, false, text);
        Item.SetCaption(text);
    } else if (IsKeyword(Word, TKeyword::kw_hint)) {
        InterPrEvalString(I, true, false, text);
        Item.SetHint(text);
    } else if (IsKeyword(Word, TKeyword::kw_shortcut)) {
        InterPrEvalString(I, true, false, text);
        // Assigned as text but read back as a number, the key code that TextToShortCut makes of
        // it.
        Item.SetShortCut(TextToShortCut(text));
    } else if (const char* property = popupMenuItemTextProperty(Word)) {
        InterPrEvalString(I, true, false, text);
        popupMenuSetPropertyText(Item, property, text);
    } else if (IsKeyword(Word, TKeyword::kw_menuindex)) {
        Item.SetMenuIndex(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_action)) {
        Item.SetAction(InterPrReadActionParam(I, true, false, false, false));
    } else if (IsKeyword(Word, TKeyword::kw_bitmap)) {
        // No script bitmap behind the argument means "take the picture away": the item's bitmap is
        // deleted, and deleting null is harmless if there was none. The next read of "bitmap"
        // makes an empty one again.
        TScriptBitmap* bitmap = ScriptBitmapOf(InterPrReadBitmapParam(I, true, false, false, false));
        if (bitmap)
            popupMenuItemBitmap(Item).Assign(&bitmap->Bitmap);
        else
            delete Item.findChild<TBitmap*>(popupMenuBitmapName, Qt::FindDirectChildrenOnly);
    } else if (IsKeyword(Word, TKeyword::kw_images)) {
        Item.SetSubMenuImages(InterPrReadImageListParam(I, true, false, false, false));
    } else if (IsKeyword(Word, TKeyword::kw_checked)) {
        Item.SetChecked(InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_default)) {
        Item.SetDefault(InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_enabled)) {
        Item.SetEnabled(InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_radioitem)) {
        Item.SetRadioItem(InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_visible)) {
        Item.SetVisible(InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_groupindex)) {
        Item.SetGroupIndex(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_imageindex)) {
        Item.SetImageIndex(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_add)) {
        Helper.AddItem(&Item, false);
    } else if (IsKeyword(Word, TKeyword::kw_delete) || IsKeyword(Word, TKeyword::kw_remove)) {
        Item.Delete(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    } else if (IsKeyword(Word, TKeyword::kw_clear)) {
        Item.Clear();
    } else {
        throw EInterRun(3, {Word});
    }
}

} // namespace

// The images are set before OnChange is connected, so setting them raises no script event. All
// three handlers hold a bare pointer to this helper, which is why the destructor has to take them
// off again.
TPopupMenuHelper::TPopupMenuHelper(TInterPr* aInterPr)
    : TScriptEventHelper(aInterPr),
      FPopupMenu(new TPopupMenuExEx(aInterPr ? AsComponent(aInterPr->ParentWindow.data()) : nullptr)) {
    FPopupMenu->SetImages(ScriptHost().ApplicationImageList(16));
    FPopupMenu->OnChange = [this](QObject*, TMenuItem* Source, bool) { PopupMenuChange(Source); };
    FPopupMenu->OnPopup = [this](QObject*) { PopupMenuPopup(); };
    // The menu can go first, together with its owner window. Clearing the pointer here keeps the
    // destructor from deleting it a second time and makes Alive() false.
    FPopupMenu->OnFreePopupMenu = [this](QObject*) { FPopupMenu = nullptr; };
}

TPopupMenuHelper::~TPopupMenuHelper() {
    // The pointer is emptied and the handlers are removed before the delete, so nothing the menu
    // raises while it goes can call into a helper that is half destroyed.
    if (TPopupMenuExEx* menu = std::exchange(FPopupMenu, nullptr)) {
        menu->OnChange = nullptr;
        menu->OnPopup = nullptr;
        menu->OnFreePopupMenu = nullptr;
        delete menu;
    }
}

ComponentCore* TPopupMenuHelper::Component() const {
    return FPopupMenu;
}

TMenuItem& TPopupMenuHelper::AddItem(TMenuItem* Parent, bool Forward) {
    TMenuItem* item = MenuManager().CreatePopupMenuItem(FPopupMenu, FPopupMenu, Parent, nullptr, QString());
    // Made without an action, it starts disabled.
    item->SetEnabled(true);
    ForwardClicks(*item, Forward);
    return *item;
}

// Replaces whatever click handler the item had. Switching off leaves the item without one, so its
// clicks call no procedure.
void TPopupMenuHelper::ForwardClicks(TMenuItem& Item, bool Forward) {
    if (Forward)
        Item.OnClick = [this](QObject* Sender) { MenuItemClick(Sender); };
    else
        Item.OnClick = nullptr;
}

void TPopupMenuHelper::PopupMenuPopup() {
    RaiseScriptEvent(0, OnPopupMethode, {qint64(ScriptComponentNumber(FPopupMenu))});
}

// A change without a source item still raises the event, with an empty caption.
void TPopupMenuHelper::PopupMenuChange(TMenuItem* Source) {
    RaiseScriptEvent(1, OnChangeMethode,
                     {qint64(ScriptComponentNumber(FPopupMenu)), Source ? Source->Caption() : QString()});
}

// Serves every forwarded item with one handler: the sender tells which item it was. The script
// gets its index and its caption without the hotkey mark, so '&Öffnen' arrives as 'Öffnen'.
void TPopupMenuHelper::MenuItemClick(QObject* Sender) {
    const auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    RaiseScriptEvent(2, OnMenuItemClickMethode, {qint64(item->MenuIndex()), StripHotkey(item->Caption())});
}

// The new helper is complete before the assignment makes the variable let go of the object it
// held.
void ObjCreatePopupMenu(TInterPr& I, TObjVariable& Obj, TObjFill&) {
    Obj.MultiPointer = std::make_unique<TPopupMenuHelper>(&I);
}

// False means that the object is of another type and nothing was read. For a popup menu the answer
// is true or an exception: InterRun 106 if the menu is gone, whatever the member, and InterRun 3
// for a member that can't be read.
bool GetPopupMenuObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                             const QString& Member) {
    if (Obj.ObjectTyp != KeywordValue(TKeyword::kw_ipopupmenu))
        return false;
    TPopupMenuHelper& helper = popupMenuHelperOf(Obj);
    TPopupMenuExEx& menu = *helper.PopupMenu();
    if (IsKeyword(Member, TKeyword::kw_menuitem)) {
        QString word;
        TMenuItem& item = popupMenuItemPath(I, helper, word);
        Result = popupMenuItemValue(helper, item, word);
    } else if (IsKeyword(Member, TKeyword::kw_menuitems)) {
        const QString word = popupMenuWordAfterDot(I);
        if (IsKeyword(word, TKeyword::kw_add)) {
            helper.AddItem(nullptr, true);
            Result = TObjValue::Integer(menu.Items()->Count() - 1);
        } else if (IsKeyword(word, TKeyword::kw_count)) {
            Result = TObjValue::Integer(menu.Items()->Count());
        } else if (IsEventMemberKeyword(word, TKeyword::kw_onclick)) {
            Result = TObjValue::String(helper.OnMenuItemClickMethode);
        } else {
            throw EInterRun(3, {word});
        }
    } else if (IsKeyword(Member, TKeyword::kw_name)) {
        Result = TObjValue::String(menu.Name());
    } else if (IsKeyword(Member, TKeyword::kw_popupcomponent)) {
        const ComponentCore* component = AsComponent(menu.PopupComponent());
        Result = TObjValue::String(component ? component->Name() : QString());
    } else if (const char* property = popupMenuTextProperty(Member)) {
        Result = TObjValue::String(popupMenuPropertyText(menu, property));
    } else if (IsKeyword(Member, TKeyword::kw_autopopup)) {
        Result = TObjValue::Boolean(menu.AutoPopup());
    } else if (IsKeyword(Member, TKeyword::kw_ownerdraw)) {
        Result = TObjValue::Boolean(menu.OwnerDraw());
    } else if (IsKeyword(Member, TKeyword::kw_imagelistname)) {
        // Despite the member's name this is the image list's registry number, written as text.
        Result = TObjValue::String(QString::number(popupMenuNumber(menu.Images())));
    } else if (IsKeyword(Member, TKeyword::kw_windowhandle)) {
        Result = TObjValue::Integer(helper.WindowHandle);
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onchange)) {
        Result = TObjValue::String(helper.OnChangeMethode);
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onpopup)) {
        Result = TObjValue::String(helper.OnPopupMethode);
    } else {
        // popup, add, handle and onmenuitemclick among them.
        throw EInterRun(3, {Member});
    }
    return true;
}

// The statement side, with the same contract: false for another type of object, otherwise true or
// an exception. Arguments are read only in the branch that needs them.
bool ExecPopupMenuObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_ipopupmenu), Qt::CaseInsensitive) != 0)
        return false;
    TPopupMenuHelper& helper = popupMenuHelperOf(Obj);
    TPopupMenuExEx& menu = *helper.PopupMenu();
    QString text;
    if (IsKeyword(Member, TKeyword::kw_menuitem)) {
        QString word;
        TMenuItem& item = popupMenuItemPath(I, helper, word);
        popupMenuItemExec(I, helper, item, word);
    } else if (IsKeyword(Member, TKeyword::kw_menuitems)) {
        const QString word = popupMenuWordAfterDot(I);
        if (IsKeyword(word, TKeyword::kw_add)) {
            helper.AddItem(nullptr, true);
        } else if (IsKeyword(word, TKeyword::kw_clear)) {
            menu.Items()->Clear();
        } else if (IsKeyword(word, TKeyword::kw_delete)) {
            menu.Items()->Delete(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
        } else if (IsEventMemberKeyword(word, TKeyword::kw_onclick)) {
            InterPrEvalString(I, true, false, text);
            helper.OnMenuItemClickMethode = text;
            // The name is kept twice: the helper's copy is the one the click event uses, this one
            // is stored with the object's property values under "onmenuitemclick".
            SetObjPropertyValue(Obj, KeywordValue(TKeyword::kw_onmenuitemclick), TObjValue::String(text));
        } else {
            throw EInterRun(3, {word});
        }
    } else if (IsKeyword(Member, TKeyword::kw_name)) {
        // The name can be read but not assigned.
        throw EInterRun(22);
    } else if (IsKeyword(Member, TKeyword::kw_popup)) {
        // Two separate statements, because each call moves the interpreter on: as arguments of one
        // call, C++ would be free to read y before x.
        const int x = InterPrNumberToInteger(InterPrNumberArgFirst(I));
        const int y = InterPrNumberToInteger(InterPrNumberArgLast(I));
        menu.Popup(x, y);
    } else if (const char* property = popupMenuTextProperty(Member)) {
        InterPrEvalString(I, true, false, text);
        popupMenuSetPropertyText(menu, property, text);
    } else if (IsKeyword(Member, TKeyword::kw_autopopup)) {
        menu.SetAutoPopup(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_ownerdraw)) {
        menu.SetOwnerDraw(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_imagelistname)) {
        menu.SetImages(InterPrReadImageListParam(I, true, false, false, false));
    } else if (IsKeyword(Member, TKeyword::kw_windowhandle)) {
        helper.WindowHandle = InterPrEvalInteger(I, true);
    } else if (IsEventMemberKeyword(Member, TKeyword::kw_onchange) ||
               IsEventMemberKeyword(Member, TKeyword::kw_onpopup)) {
        // Both events take a procedure name and differ only in the field that receives it. Member
        // itself is the key for the copy among the object's property values.
        InterPrEvalString(I, true, false, text);
        (IsEventMemberKeyword(Member, TKeyword::kw_onchange) ? helper.OnChangeMethode
                                                             : helper.OnPopupMethode) = text;
        SetObjPropertyValue(Obj, Member, TObjValue::String(text));
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
