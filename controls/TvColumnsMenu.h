#pragma once

#include "tree/VirtualStringTree.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace korvanta {

class TPopupMenu;

using TOnCanOfferColumn =
    std::function<void(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column, bool& CanOffer)>;
using TOnCanSwitchVisible =
    std::function<void(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column, bool& CanSwitch)>;
using TOnSwitchVisible =
    std::function<void(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column, bool Visible)>;
using TOnGroupColumnClick = std::function<void(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column)>;
using TOnCanGroupClickColumn =
    std::function<void(QObject* Sender, TVirtualStringTree* Tv, TColumnIndex Column, bool& CanGroupClick)>;
using TOnCanShowSortSubsets = std::function<void(QObject* Sender, TVirtualStringTree* Tv, bool& CanShow)>;

// The menu of a right click into a tree's header: the column settings, the group column and the
// saved sort sets (save the current sub-sort list, apply or delete a saved one), each as far as
// the opener's events allow. One menu for the program (TvColumnsMenu()), made on the first
// Execute and owned by the application; it keeps the tree (weakly) and the events of the last
// Execute. The menu opens without waiting; its entries act when clicked.
class TTvColumnsMenu : public QObject {
    Q_OBJECT

public:
    // Stores the tree and the six events (each may be empty), takes the column at (X, 1) of the
    // tree's viewport and opens the menu at the mouse cursor.
    static void Execute(TBaseVirtualTree* aTv, TOnCanOfferColumn aOnCanOfferColumn,
                        TOnCanSwitchVisible aOnCanSwitchVisible, TOnSwitchVisible aOnSwitchVisible,
                        TOnGroupColumnClick aOnGroupColumnClick,
                        TOnCanGroupClickColumn aOnCanGroupClickColumn,
                        TOnCanShowSortSubsets aOnCanShowSortSubsets, int X, int Y);

    // Builds the entries and opens the menu.
    void CreatePopupMenu();
    // Carries out the clicked entry, known by its tag.
    void PopupMenuClick(QObject* Sender);
    // "Name aufsteigend, Datum absteigend": the set's main column and direction, then each entry's
    // column and direction; empty for an empty set. A column the tree no longer has shows as "?".
    QString GetSortSubsetString(const TSubSortColumns& SubSortColumns) const;

    TOnCanOfferColumn OnCanOfferColumn;
    TOnCanSwitchVisible OnCanSwitchVisible;
    TOnSwitchVisible OnSwitchVisible;
    TOnGroupColumnClick OnGroupColumnClick;
    TOnCanGroupClickColumn OnCanGroupClickColumn;
    TOnCanShowSortSubsets OnCanShowSortSubsets;

    QPointer<TVirtualStringTree> Tv;
    TColumnIndex RightMouseClickColumn = NoColumn;
    // Owned by the menu; rebuilt at every Execute.
    TPopupMenu* PopupMenu() const { return m_PopupMenu.get(); }

private:
    TTvColumnsMenu();
    ~TTvColumnsMenu() override;
    void AddSortSetEntries(int Caption, int Hint, int FirstTag);

    std::unique_ptr<TPopupMenu> m_PopupMenu;
};

// The program's column menu; nullptr before the first Execute.
TTvColumnsMenu* TvColumnsMenu();

// After a window refilled its tree: applies the saved sort set applied last again (its main column,
// direction and sub-sort list), or, without one, sorts by the header's sort column with the current
// sub-sort list. Nothing while the header has no sort column.
void RestoreTvSubSort(TVirtualStringTree* Tv);

} // namespace korvanta
