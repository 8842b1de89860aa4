#pragma once

#include "core/MainMenu.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

class QStyleOptionMenuItem;

// The widget side of menus: a Qt menu built from an item tree, the presenter of popup menus and the
// menu bar of a main menu.
namespace korvanta {

// The sub-items of one item as a Qt menu, built once from the tree as it stands (sub-menus too);
// an invisible item is left out. Triggering an entry clicks its item (OnClick, else its action)
// from the event loop once the menu's own handling is over, unless the item died meanwhile. An item with OnAdvancedDrawItem is painted by that handler on a
// TCanvas and measured by its OnMeasureItem, while Qt keeps hover, keyboard navigation and the "&"
// accelerators; the current item of such a menu is painted once more over its neighbours at the
// end, so a frame its handler draws beyond the item's rectangle stays whole. Other items are
// Qt's own, with picture, check mark, bold default and shortcut text.
class TMenuView : public QMenu {
    Q_OBJECT

public:
    explicit TMenuView(TMenuItem& Parent, QWidget* ParentWidget = nullptr);

    // The item an entry stands for; null for a foreign entry or a dead item.
    TMenuItem* ItemOf(const QAction* Action) const;
    // The item whose look Qt is asking for at this moment (set as Qt prepares an entry's options).
    TMenuItem* StyledItem() const { return m_Styled; }

protected:
    void initStyleOption(QStyleOptionMenuItem* Option, const QAction* Action) const override;
    void paintEvent(QPaintEvent* Event) override;

private:
    QHash<const QAction*, QPointer<TMenuItem>> m_Items;
    mutable QPointer<TMenuItem> m_Styled;
};

// From now on TPopupMenu::Popup shows a TMenuView of the menu at the position; it deletes itself
// when it closes. The programs with a display call it once at start.
void InstallMenuViews();

// The menu bar of a main menu: the top-level items as entries with their sub-items as drop-down
// menus, rebuilt (once per turn of the event loop) after every change of the tree. The menu is not
// owned and may die first, which empties the bar.
class TMainMenuBar : public QMenuBar {
    Q_OBJECT

public:
    explicit TMainMenuBar(TMainMenu& Menu, QWidget* Parent = nullptr);

    TMainMenu* Menu() const;
    // Rebuilds the bar now (a change rebuilds it at the next turn of the event loop).
    void Rebuild();

private:
    void scheduleRebuild();

    QPointer<TMainMenu> m_Menu;
    bool m_RebuildPending = false;
};

} // namespace korvanta
