/*
 * Builds and runs the popup menu for a string tree's column header. Execute stores the tree, the
 * caller's callbacks and the clicked column in one shared menu object. CreatePopupMenu then
 * refills the popup from them, and PopupMenuClick carries out the chosen entry by its tag. The
 * saved sort sets and the index of the last applied one live in the tree's columns object, so they
 * belong to the tree and not to the menu. RestoreTvSubSort uses the same state to sort a tree
 * again without the menu.
 */
#include "TvColumnsMenu.h"

#include "EventHandlerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "core/PopupMenu.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHeaderView>
#include <QScopeGuard>

namespace korvanta {

namespace {

// The entries' tags: fixed ones, then one per saved set for applying and for deleting.
enum TTvColumnsMenuTag {
    // Apply and delete entries add the set's index to their base tag, so at most 1000 sets keep
    // the two ranges apart.
    tvcmColumns = 1,
    tvcmGroup = 2,
    tvcmSaveSet = 3,
    tvcmApplySet = 1000,
    tvcmDeleteSet = 2000,
};

// The QPointer turns null when the menu object is destroyed, so Execute can tell that it must
// create a new one.
QPointer<TTvColumnsMenu>& TvColumnsMenuSlot() {
    static QPointer<TTvColumnsMenu> menu;
    return menu;
}

// Sorts by what the header holds at this moment, so column and direction must be set before the
// call. The guard restores the cursor on every way out.
void TvColumnsMenuSort(TVirtualStringTree& Tv) {
    ShowHourglass();
    const auto restore = qScopeGuard([] { ShowDefaultCursor(); });
    Tv.SortTree(Tv.Header()->SortColumn(), Tv.Header()->SortDirection());
}

// The set's main sort, its list and its index, then the tree sorted.
void TvColumnsMenuApplySet(TVirtualStringTree& Tv, int Index) {
    // Index must be in range and the set not empty, because first() is read below; both callers
    // check this.
    TVirtualTreeColumns& columns = *Tv.Header()->Columns();
    const TSubSortColumns set = columns.SubSortColumnsRegistry.at(Index);
    columns.SubSortColumns = set;
    Tv.Header()->SetSortColumn(set.first().MainColumn);
    Tv.Header()->SetSortDirection(set.first().MainColumnSortDirection);
    // Remembered so that RestoreTvSubSort can apply the same set again later.
    columns.LastSubSortColumnsIndex = Index;
    TvColumnsMenuSort(Tv);
}

} // namespace

// Null until Execute has run once for a string tree.
TTvColumnsMenu* TvColumnsMenu() {
    return TvColumnsMenuSlot();
}

// The application object is the parent and deletes the menu at its own end.
TTvColumnsMenu::TTvColumnsMenu()
    : QObject(QCoreApplication::instance()), m_PopupMenu(std::make_unique<TPopupMenu>()) {}

TTvColumnsMenu::~TTvColumnsMenu() = default;

void TTvColumnsMenu::Execute(TBaseVirtualTree* aTv, TOnCanOfferColumn aOnCanOfferColumn,
                             TOnCanSwitchVisible aOnCanSwitchVisible, TOnSwitchVisible aOnSwitchVisible,
                             TOnGroupColumnClick aOnGroupColumnClick,
                             TOnCanGroupClickColumn aOnCanGroupClickColumn,
                             TOnCanShowSortSubsets aOnCanShowSortSubsets, int X, int Y) {
    // The popup opens at the mouse cursor, so Y has no use here.
    Q_UNUSED(Y);
    auto* tv = qobject_cast<TVirtualStringTree*>(aTv);
    if (!tv)
        return;
    QPointer<TTvColumnsMenu>& menu = TvColumnsMenuSlot();
    if (!menu)
        menu = new TTvColumnsMenu;
    // All callbacks are replaced on each call, empty ones included, so none from the previous tree
    // stays in force.
    menu->Tv = tv;
    menu->OnCanOfferColumn = std::move(aOnCanOfferColumn);
    menu->OnCanSwitchVisible = std::move(aOnCanSwitchVisible);
    menu->OnSwitchVisible = std::move(aOnSwitchVisible);
    menu->OnGroupColumnClick = std::move(aOnGroupColumnClick);
    menu->OnCanGroupClickColumn = std::move(aOnCanGroupClickColumn);
    menu->OnCanShowSortSubsets = std::move(aOnCanShowSortSubsets);
    // The y position is fixed at 1, so X alone decides the column.
    menu->RightMouseClickColumn = tv->Header()->Columns()->ColumnFromPosition(QPoint(X, 1), true);
    menu->CreatePopupMenu();
}

void TTvColumnsMenu::CreatePopupMenu() {
    if (!Tv)
        return;
    Tv->setFocus();
    TPopupMenu* popup = m_PopupMenu.get();
    MenuManager().ClearPopupMenuItems(popup, popup, false);
    const auto click = [this](QObject* Sender) { PopupMenuClick(Sender); };
    // The callback only has to be set for this entry to appear; it is not asked here.
    if (OnCanSwitchVisible)
        MenuManager().CreateDefaultPopupMenuItem(popup, popup, nullptr, Gw(LibraryLanguages(), 493), click,
                                                 tvcmColumns, true, false, -1);
    if (OnGroupColumnClick) {
        const bool checked = Tv->ActiveGroupColumn == RightMouseClickColumn;
        bool canGroupClick = true;
        if (OnCanGroupClickColumn)
            OnCanGroupClickColumn(this, Tv, RightMouseClickColumn, canGroupClick);
        // Grouping needs more than one node, but a column that is already the group column stays
        // clickable so that the grouping can be taken off again. A refusal by the callback
        // disables the entry in both cases.
        const bool enabled = canGroupClick && (Tv->TotalCount() > 1 || checked);
        TMenuItem* group = MenuManager().CreateDefaultPopupMenuItem(
            popup, popup, nullptr, Gw(LibraryLanguages(), 494) + QStringLiteral(" (Strg+Alt+G)"), click,
            tvcmGroup, enabled, checked, -1);
        group->SetHint(Gw(LibraryLanguages(), 497));
    }
    bool canShow = true;
    if (OnCanShowSortSubsets)
        OnCanShowSortSubsets(this, Tv, canShow);
    // Without the callback the sort set entries are left out, although canShow starts as true.
    if (OnCanShowSortSubsets && canShow) {
        const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
        MenuManager().CreateDefaultPopupMenuItem(popup, popup, nullptr, QStringLiteral("-"), {}, 0, true,
                                                 false, -1);
        TMenuItem* save = MenuManager().CreateDefaultPopupMenuItem(
            popup, popup, nullptr, Gw(LibraryLanguages(), 101), click, tvcmSaveSet,
            Tv->Header()->SortColumn() != NoColumn && !columns.SubSortColumns.isEmpty(), false, -1);
        save->SetHint(Gw(LibraryLanguages(), 498));
        AddSortSetEntries(495, 499, tvcmApplySet);
        AddSortSetEntries(496, 500, tvcmDeleteSet);
    }
    const QPoint cursor = QCursor::pos();
    popup->Popup(cursor.x(), cursor.y());
}

// Adds a parent entry, disabled while no set is saved, with one child per set. The child's tag is
// FirstTag plus the set's index: the third set gets 1002 for applying and 2002 for deleting.
void TTvColumnsMenu::AddSortSetEntries(int Caption, int Hint, int FirstTag) {
    TPopupMenu* popup = m_PopupMenu.get();
    const TSubSortColumnsRegistry& sets = Tv->Header()->Columns()->SubSortColumnsRegistry;
    TMenuItem* parent = MenuManager().CreateDefaultPopupMenuItem(
        popup, popup, nullptr, Gw(LibraryLanguages(), Caption), {}, 0, !sets.isEmpty(), false, -1);
    parent->SetHint(Gw(LibraryLanguages(), Hint));
    for (int i = 0; i < sets.size(); ++i)
        MenuManager().CreateDefaultPopupMenuItem(
            popup, popup, parent, GetSortSubsetString(sets.at(i)),
            [this](QObject* Sender) { PopupMenuClick(Sender); }, FirstTag + i, true, false, -1);
}

void TTvColumnsMenu::PopupMenuClick(QObject* Sender) {
    auto* item = qobject_cast<TMenuItem*>(Sender);
    if (!item || !Tv)
        return;
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    TSubSortColumnsRegistry& sets = columns.SubSortColumnsRegistry;
    const int tag = item->Tag();
    if (tag == tvcmColumns) {
        EventHandler().ExecuteTvColumns(Tv, Tv);
    } else if (tag == tvcmGroup) {
        if (OnGroupColumnClick)
            OnGroupColumnClick(this, Tv, RightMouseClickColumn);
    } else if (tag == tvcmSaveSet) {
        // Sets count as equal when they have the same size and the same displayed text, ignoring
        // case; such a duplicate is not saved again.
        const QString text = GetSortSubsetString(columns.SubSortColumns);
        for (const TSubSortColumns& set : sets)
            if (set.size() == columns.SubSortColumns.size() &&
                GetSortSubsetString(set).compare(text, Qt::CaseInsensitive) == 0)
                return;
        // Appending leaves the existing indices as they are, so LastSubSortColumnsIndex stays
        // valid.
        sets.append(columns.SubSortColumns);
    } else if (tag >= tvcmDeleteSet) {
        // Delete tags are tested before apply tags because they also satisfy the lower bound of
        // 1000.
        const int index = tag - tvcmDeleteSet;
        if (index >= sets.size())
            return;
        sets.removeAt(index);
        // The index keeps naming the set the user applied, or none once that set is gone.
        int& last = columns.LastSubSortColumnsIndex;
        // With the applied set at index 2, deleting index 0 moves it to 1, deleting 2 gives -1,
        // and deleting 3 changes nothing.
        if (last == index)
            last = -1;
        else if (last > index)
            --last;
    } else if (tag >= tvcmApplySet) {
        const int index = tag - tvcmApplySet;
        if (index >= sets.size() || sets.at(index).isEmpty())
            return;
        TvColumnsMenuApplySet(*Tv, index);
        Tv->viewport()->update();
        Tv->header()->viewport()->update();
    }
}

// Lists the main column first, then each sub-sort column, each with its direction text, as in
// "Name <501>, Ort <502>". It serves both as menu caption and for the duplicate check.
QString TTvColumnsMenu::GetSortSubsetString(const TSubSortColumns& SubSortColumns) const {
    if (SubSortColumns.isEmpty())
        return QString();
    const auto columnText = [this](TColumnIndex Column) {
        // A column that can't be found shows as "?".
        const TVirtualTreeColumn* column = Tv ? Tv->Header()->Columns()->Items(Column) : nullptr;
        return column ? column->Text() : QStringLiteral("?");
    };
    const auto directionText = [](vt::TSortDirection Direction) {
        return Gw(LibraryLanguages(), Direction == vt::TSortDirection::sdAscending ? 501 : 502);
    };
    const TSubSortColumn& first = SubSortColumns.first();
    QString text = columnText(first.MainColumn) + QLatin1Char(' ') +
                   directionText(first.MainColumnSortDirection) + QLatin1String(", ");
    for (const TSubSortColumn& entry : SubSortColumns)
        text += columnText(entry.ColumnIndex) + QLatin1Char(' ') + directionText(entry.SortDirection) +
                QLatin1String(", ");
    // Every part ends with a comma and a blank, so the last pair is cut off here, blank first.
    if (text.size() > 1 && text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    if (text.size() > 1 && text.endsWith(QLatin1Char(',')))
        text.chop(1);
    return text;
}

// Does nothing without a sort column. A valid remembered set replaces the header's current sort
// column and direction; an index of -1, one out of range or an empty set leads to a plain sort by
// the header.
void RestoreTvSubSort(TVirtualStringTree* Tv) {
    if (!Tv || Tv->Header()->SortColumn() == NoColumn)
        return;
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const int index = columns.LastSubSortColumnsIndex;
    if (index >= 0 && index < columns.SubSortColumnsRegistry.size() &&
        !columns.SubSortColumnsRegistry.at(index).isEmpty())
        TvColumnsMenuApplySet(*Tv, index);
    else
        TvColumnsMenuSort(*Tv);
}

} // namespace korvanta
