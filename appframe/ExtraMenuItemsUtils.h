#pragma once

#include "ActionUtils.h"
#include "MenuManagerUtils.h"
#include "runtime/SpeicherManager.h"

#include <QPointer>

// The extras sub-menu of tree views: two actions of the main window, view and export, which act on
// whatever tree view has the focus when they run. The main window creates them once; each tree
// view's popup handler adds the sub-menu each time its menu opens. Main thread only.
namespace korvanta {

class TExtraMenuItemsManager : private TCountedObject {
public:
    // Owned by the window given to CreateActions; null before, and once that window freed them.
    QPointer<TActionEx> actAnsicht;
    QPointer<TActionEx> actExport;
    // The date-change lines object of the tree whose extras menu was built last; not owned, null
    // once it died.
    QPointer<QObject> tmpZeitsprung;

    // The view and export actions in aActionList, owned by aOwner.
    void CreateActions(ComponentCore* aOwner, TActionList* aActionList);
    // A separator, the extras item (Library word 203) with the view and export actions below it
    // (each when created), and another separator, at the top level of aPopupMenu; remembers
    // aZeitsprung for the view action. Returns the extras item.
    TMenuItemEx* CreateExtraPopupMenuItems(ComponentCore* aOwner, TPopupMenu* aPopupMenu,
                                           QObject* aZeitsprung);

    // The hub's tree view dialog for the focused control and the remembered date-change lines.
    void actAnsichtExecute(QObject* Sender);
    // The hub's export of the focused control when it is a tree view; nothing otherwise.
    void actExportExecute(QObject* Sender);
};

TExtraMenuItemsManager& ExtraMenuItemsManager();

} // namespace korvanta
