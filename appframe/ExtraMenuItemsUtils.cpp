/*
 * Builds the extras sub-menu of a tree view and routes its two actions to the event hub.
 * CreateActions has to run before the menu is built, or the extras item stays without entries.
 * Building the menu also stores the date-change object that the view action later hands over, so
 * the two steps share that state.
 */
#include "ExtraMenuItemsUtils.h"

#include "EventHandlerUtils.h"
#include "ImageManagerUtils.h"
#include "WordLists.h"
#include "runtime/Globals.h"
#include "tree/BaseVirtualTree.h"

#include <QApplication>

namespace korvanta {

namespace {
constinit GlobalSlot<TExtraMenuItemsManager> g_extraMenuItemsManager;
} // namespace

TExtraMenuItemsManager& ExtraMenuItemsManager() {
    return g_extraMenuItemsManager.Get();
}

void TExtraMenuItemsManager::CreateActions(ComponentCore* aOwner, TActionList* aActionList) {
    // The handlers look up the shared manager when they run and capture nothing, so they use its
    // current state.
    actAnsicht = ActionManager().CreateAnsichtAction(
        aOwner, aActionList, [](QObject* Sender) { ExtraMenuItemsManager().actAnsichtExecute(Sender); });
    actExport = ActionManager().CreateExportAction(
        aOwner, aActionList, [](QObject* Sender) { ExtraMenuItemsManager().actExportExecute(Sender); });
}

TMenuItemEx* TExtraMenuItemsManager::CreateExtraPopupMenuItems(ComponentCore* aOwner, TPopupMenu* aPopupMenu,
                                                               QObject* aZeitsprung) {
    // Each menu built replaces this, also with null, so the view action gets the object of the
    // latest menu.
    tmpZeitsprung = aZeitsprung;
    TMenuManager& menus = MenuManager();
    menus.CreatePopupMenuItem(aOwner, aPopupMenu, nullptr, nullptr, QStringLiteral("-"));
    TMenuItemEx* extras = menus.CreateDefaultPopupMenuItem(
        aOwner, aPopupMenu, nullptr, Gw(LibraryLanguages(), 203), {}, 0, true, false, ImageIndexExtras);
    // A QPointer turns null once its action is destroyed, so a dead action is left out.
    for (TActionEx* action : {actAnsicht.data(), actExport.data()})
        if (action)
            menus.CreatePopupMenuItem(aOwner, aPopupMenu, extras, action, QString());
    menus.CreatePopupMenuItem(aOwner, aPopupMenu, nullptr, nullptr, QStringLiteral("-"));
    return extras;
}

void TExtraMenuItemsManager::actAnsichtExecute(QObject* Sender) {
    // The focused widget is passed unchecked and may be null or no tree at all.
    EventHandler().ExecuteTvAnsicht(Sender, QApplication::focusWidget(), tmpZeitsprung);
}

void TExtraMenuItemsManager::actExportExecute(QObject* Sender) {
    // qobject_cast gives null for a null or foreign widget, which ends the export here.
    if (auto* tree = qobject_cast<TBaseVirtualTree*>(QApplication::focusWidget()))
        EventHandler().ExecuteTvExport(Sender, tree);
}

} // namespace korvanta
