/*
 * Creates the entries of popup and main menus, finds them again by caption and changes their
 * state. The create methods fill in an item, in most cases hook it to the shared owner-draw
 * helper, and then attach it to a parent item or to the menu's top level. The composite builders
 * for extras, symbols and IP addresses are put together from the simpler create methods. The
 * address entries need a provider, which must be set through SetLocalIpsProvider before they are
 * built.
 */
#include "MenuManagerUtils.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "WordLists.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "text/Tokenizer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <memory>

namespace korvanta {

namespace {

constinit GlobalSlot<TMenuManager> g_menuManager;
constinit GlobalSlot<TMenuItemOwnerDrawHelper> g_menuItemOwnerDrawHelper;

// A function-local static is constructed on the first call, so the provider can be set at any
// point of start-up. It stays empty until SetLocalIpsProvider runs.
TLocalIpsProvider& menuManagerLocalIps() {
    static TLocalIpsProvider provider;
    return provider;
}

// Item under Parent when given, else at the top level of Menu (when given).
void menuManagerAdd(TMenuItem& Item, TPopupMenu* Menu, TMenuItem* Parent) {
    // The parent wins when both are given, which lets callers pass the popup menu along while
    // filling a submenu. With neither, the item is left unattached and only its Owner knows it.
    if (Parent)
        Parent->Add(Item);
    else if (Menu)
        Menu->Items()->Add(Item);
}

// The focused text field the edit commands serve (a combo box for its line edit); null when the
// focus is elsewhere.
QWidget* menuManagerFocusedEdit() {
    QWidget* focused = QApplication::focusWidget();
    if (!focused)
        return nullptr;
    // Must come before the class tests below: the inner line edit of a combo box would pass as a
    // QLineEdit and be returned instead of the combo. A focused widget without a parent simply
    // fails the cast.
    if (auto* combo = qobject_cast<QComboBox*>(focused->parentWidget());
        combo && combo->lineEdit() == focused)
        return combo;
    // inherits() also accepts derived classes, so a QTextBrowser counts as a QTextEdit.
    if (focused->inherits("QLineEdit") || focused->inherits("QPlainTextEdit") ||
        focused->inherits("QTextEdit") || focused->inherits("QComboBox"))
        return focused;
    return nullptr;
}

} // namespace

TMenuManager& MenuManager() {
    return g_menuManager.Get();
}

TMenuItemOwnerDrawHelper& MenuItemOwnerDrawHelper() {
    return g_menuItemOwnerDrawHelper.Get();
}

void SetLocalIpsProvider(TLocalIpsProvider Provider) {
    // Replaces the earlier provider. Setting an empty one makes CreateIPAdressenPopupMenuItems
    // throw again.
    menuManagerLocalIps() = std::move(Provider);
}

void TMenuItemOwnerDrawHelper::SetOwnerDrawn(TMenuItem& Item) {
    // The handlers capture nothing and fetch the global helper on each call, so an item holds no
    // pointer to the helper object that hooked it.
    Item.OnAdvancedDrawItem = [](QObject* Sender, TCanvas* ACanvas, QRect ARect, TOwnerDrawState State) {
        MenuItemOwnerDrawHelper().OnMenuAdvancedDrawItem(Sender, ACanvas, ARect, State);
    };
    Item.OnMeasureItem = [](QObject* Sender, TCanvas* ACanvas, int& Width, int& Height) {
        MenuItemOwnerDrawHelper().OnMenuMeasureItem(Sender, ACanvas, Width, Height);
    };
}

void TMenuItemOwnerDrawHelper::OnMenuMeasureItem(QObject* Sender, TCanvas*, int&, int& Height) {
    const auto* item = qobject_cast<const TMenuItem*>(Sender);
    if (!item || item->Caption().startsWith(QLatin1Char('-')))
        return;
    const auto* itemEx = qobject_cast<const TMenuItemEx*>(item);
    // Adds to the height passed in instead of setting it: 20 becomes 22 for a plain item and 26
    // for a TMenuItemEx whose ItemHeight is 6. Separators, whose caption starts with "-", left
    // above with their height unchanged.
    Height += itemEx ? itemEx->ItemHeight : 2;
}

TMenuItemEx* TMenuManager::CreatePopupMenuItem(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                               TMenuItem* ParentMenuItem, TAction* aAction,
                                               const QString& aCaption) {
    auto* item = new TMenuItemEx(Owner);
    item->SetCaption(aCaption);
    item->SetAction(aAction);
    // Set after the action is assigned, so this value is the one that stands. Without an action
    // the entry is disabled, and a caller using it as a submenu heading has to enable it again.
    item->SetEnabled(aAction && aAction->Enabled());
    item->ItemHeight = MenuItemOwnerDrawHelper().PopupMenuItemHeight;
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    menuManagerAdd(*item, PopupMenu, ParentMenuItem);
    return item;
}

TMenuItemEx* TMenuManager::CreateDefaultPopupMenuItem(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                                      TMenuItem* ParentMenuItem, const QString& aCaption,
                                                      TNotifyEvent OnClick, int aTag, bool aEnabled,
                                                      bool aChecked, int aImageIndex) {
    // Works without an action: state, picture and handler come from the arguments. Unlike
    // CreatePopupMenuItem it does not set ItemHeight, so the class's default applies.
    auto* item = new TMenuItemEx(Owner);
    item->SetCaption(aCaption);
    item->SetEnabled(aEnabled);
    item->SetImageIndex(aImageIndex);
    item->SetChecked(aChecked);
    item->OnClick = std::move(OnClick);
    item->SetTag(aTag);
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    menuManagerAdd(*item, PopupMenu, ParentMenuItem);
    return item;
}

TMenuItemEx* TMenuManager::CreateManualMenuItem(TPopupMenu* aPopupMenu, ComponentCore* aOwner) {
    // Gives a bare entry at the top level of the menu; caption, picture and state are left to the
    // caller.
    auto* item = new TMenuItemEx(aOwner);
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    menuManagerAdd(*item, aPopupMenu, nullptr);
    return item;
}

TMenuItem* TMenuManager::CreateManualMenuItemEx(TMenuItem* aMenuItem, ComponentCore* aOwner) {
    auto* item = new TMenuItem(aOwner);
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    // A null aMenuItem still yields an item, though an unattached one, whereas CreateMenuItem and
    // CreateSubMenuItem return null without a parent.
    menuManagerAdd(*item, nullptr, aMenuItem);
    return item;
}

TMenuItem* TMenuManager::CreateMenuItem(ComponentCore* Owner, TMenuItem* ParentMenuItem, TAction* aAction,
                                        const QString& aCaption) {
    if (!ParentMenuItem)
        return nullptr;
    auto* item = new TMenuItem(Owner);
    item->SetCaption(aCaption);
    item->SetAction(aAction);
    // Looks only at whether an action is given, not at whether that action is enabled, which is
    // where this differs from CreatePopupMenuItem.
    item->SetEnabled(aAction != nullptr);
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    ParentMenuItem->Add(*item);
    return item;
}

TMenuItem* TMenuManager::CreateSubMenuItem(ComponentCore* Owner, TMenuItem* ParentMenuItem,
                                           const QString& aCaption) {
    if (!ParentMenuItem)
        return nullptr;
    auto* item = new TMenuItem(Owner);
    item->SetCaption(aCaption);
    MenuItemOwnerDrawHelper().SetOwnerDrawn(*item);
    ParentMenuItem->Add(*item);
    return item;
}

TMenuItem* TMenuManager::CreateMainMenuItem(ComponentCore* Owner, TMainMenu* MainMenu,
                                            const QString& aCaption) {
    if (!MainMenu)
        return nullptr;
    // Entries of the menu bar get no owner-draw hooks, in contrast to the entries created below
    // them.
    auto* item = new TMenuItem(Owner);
    item->SetCaption(aCaption);
    MainMenu->Items()->Add(*item);
    return item;
}

TMenuItemEx* TMenuManager::CreateExtraPopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                                     int iiExtras, TAction* actShowHelpWindow,
                                                     TAction* actBackground, TAction* actClipBoard,
                                                     TAction* actFontTV, TAction* actSwitchRowColor,
                                                     TAction* actFixedColumn) {
    // The submenu heading is created first because it is the parent of the entries that follow.
    // The loop passes PopupMenu too, but the parent takes precedence, so the actions land under
    // the heading. Null actions are skipped.
    TMenuItemEx* extras = CreateManualMenuItem(PopupMenu, Owner);
    extras->SetCaption(Gw(LibraryLanguages(), 203));
    extras->SetEnabled(true);
    extras->SetImageIndex(iiExtras);
    for (TAction* action :
         {actShowHelpWindow, actBackground, actClipBoard, actFontTV, actSwitchRowColor, actFixedColumn})
        if (action)
            CreatePopupMenuItem(Owner, PopupMenu, extras, action, QString());
    return extras;
}

TMenuItemEx* TMenuManager::CreateSymbolePopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                                       TMenuItem* ParentMenuItem, TAction* actChangeSymbol,
                                                       TAction* actDeleteSymbol, TAction* actShowIcons,
                                                       TAction* actExportIcons) {
    TMenuItemEx* symbols =
        CreatePopupMenuItem(Owner, PopupMenu, ParentMenuItem, nullptr, Gw(LibraryLanguages(), 55));
    // The heading was created without an action and is therefore disabled; it must be enabled for
    // its submenu to be reachable.
    symbols->SetEnabled(true);
    symbols->SetImageIndex(-1);
    TMenuItemEx* change = nullptr;
    TMenuItemEx* remove = nullptr;
    if (actChangeSymbol)
        change = CreatePopupMenuItem(Owner, PopupMenu, symbols, actChangeSymbol, QString());
    if (actDeleteSymbol)
        remove = CreatePopupMenuItem(Owner, PopupMenu, symbols, actDeleteSymbol, QString());
    if (actExportIcons)
        CreatePopupMenuItem(Owner, PopupMenu, symbols, actExportIcons, QString());
    if (actShowIcons) {
        CreatePopupMenuItem(Owner, PopupMenu, symbols, actShowIcons, QString());
        // While icons are not shown, changing and deleting a symbol are switched off, on the menu
        // entries and not on the actions. The state is read once, as the menu is built, and this
        // must follow the creation of both entries. Without actShowIcons they keep the state of
        // their own actions.
        if (!actShowIcons->Checked()) {
            if (change)
                change->SetEnabled(false);
            if (remove)
                remove->SetEnabled(false);
        }
    }
    return symbols;
}

void TMenuManager::CreateIPAdressenPopupMenuItems(ComponentCore* Owner, TPopupMenu* PopupMenu,
                                                  TMenuItem* ParentMenuItem, TNotifyEvent OnExecute) {
    if (!PopupMenu)
        return;
    const TLocalIpsProvider provider = menuManagerLocalIps();
    // Thrown before anything is added, so the menu is unchanged when no provider is set. A null
    // PopupMenu returns earlier and never gets this far.
    if (!provider)
        throw Exception(QStringLiteral("WSA not initialisize!"));
    const QString addresses = provider();
    TTokenizer tokenizer(addresses, QStringLiteral(";"), 1);
    while (!tokenizer.TokenEnd()) {
        const QString address = tokenizer.TokenNext();
        if (address.isEmpty())
            continue;
        // OnExecute is copied for each entry, not moved, because the next round needs it again.
        // The text "a;;b" gives the entries a and b, as empty parts are skipped.
        CreateDefaultPopupMenuItem(Owner, PopupMenu, ParentMenuItem, address, OnExecute, 0, true, false,
                                   ImageIndexMac);
    }
    // The separator closes the block, setting it off from entries added later; an empty address
    // text adds nothing at all.
    if (!addresses.isEmpty())
        CreateDefaultPopupMenuItem(Owner, PopupMenu, ParentMenuItem, QStringLiteral("-"), {}, 0, true, false,
                                   -1);
}

void TMenuManager::ClearPopupMenuItems(ComponentCore*, TPopupMenu* PopupMenu, bool WantCutCopyPasteMenu) {
    if (!PopupMenu)
        return;
    // Clearing comes first, so the edit entries end up alone in the menu. They are added only if a
    // text field has the focus at this moment.
    PopupMenu->Items()->Clear();
    if (!WantCutCopyPasteMenu)
        return;
    if (QWidget* edit = menuManagerFocusedEdit())
        MenuItemOwnerDrawHelper().CreateDefaultEditMenuItems(PopupMenu, edit);
}

void TMenuManager::FreeAndNilPopupMenu(TPopupMenu*& PopupMenu) {
    if (!PopupMenu)
        return;
    ClearPopupMenuItems(nullptr, PopupMenu, false);
    // exchange sets the caller's pointer to null before the delete runs, so code reached from the
    // destructor cannot see the dying menu through it. The null owner above is fine because
    // ClearPopupMenuItems ignores that argument.
    delete std::exchange(PopupMenu, nullptr);
}

TMenuItem* TMenuManager::FindPopUpMenuItem(TPopupMenu* PopupMenu, const QString& aCaption) const {
    return PopupMenu ? PopupMenu->Items()->Find(aCaption) : nullptr;
}

TMenuItem* TMenuManager::FindMainMenuItem(TMainMenu* MainMenu, const QString& aCaption) const {
    if (!MainMenu)
        return nullptr;
    const TMenuItem* root = MainMenu->Items();
    // Searches the top level only and strips the hotkey mark from the entries' captions, not from
    // aCaption. The caller must therefore pass the text without the mark and in the same case.
    for (int i = 0; i < root->Count(); ++i)
        if (StripHotkey(root->Items(i)->Caption()) == aCaption)
            return root->Items(i);
    return nullptr;
}

TMenuItem* TMenuManager::FindMenuItem(TMainMenu* MainMenu, const QString& aCaption) const {
    return MainMenu ? MainMenu->FindMenuItem(aCaption) : nullptr;
}

void TMenuManager::EnableMenu(TMainMenu* MainMenu, const QString& aCaption, bool Value) {
    // A missing menu or an unknown caption is passed over silently, as in SetPopupMenuChecked.
    if (TMenuItem* item = FindMenuItem(MainMenu, aCaption))
        item->SetEnabled(Value);
}

void TMenuManager::SetPopupMenuChecked(TPopupMenu* PopupMenu, const QString& aCaption, bool Checked) {
    if (TMenuItem* item = FindPopUpMenuItem(PopupMenu, aCaption))
        item->SetChecked(Checked);
}

QString TMenuManager::DeleteHotkey(const QString& aCaption) const {
    // Uses the same stripping as FindMainMenuItem, so the result is in the form that search
    // expects.
    return StripHotkey(aCaption);
}

} // namespace korvanta
