#pragma once

#include "core/VclEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QVector>

namespace korvanta {

class TCustomUserColumnFields;
class TVirtualStringTree;
class TVirtualStringTreeRegistryColumns;

// The stored layout of one tree column.
class TVirtualStringTreeRegistryColumn : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(bool Disabled READ Disabled WRITE SetDisabled)
    Q_PROPERTY(bool NoSort READ NoSort WRITE SetNoSort)
    Q_PROPERTY(bool CanGrouping READ CanGrouping WRITE SetCanGrouping)

    KORVANTA_STORED_FIELD(int, Width, 80)
    // The display position.
    KORVANTA_STORED_FIELD(int, Position, 0)
    KORVANTA_STORED_FIELD(bool, Visible, true)
    // The column is not enabled.
    KORVANTA_STORED_FIELD(bool, Disabled, false)
    // The header does not sort by the column (its drop mark is off).
    KORVANTA_STORED_FIELD(bool, NoSort, false)
    // Kept for the grid's grouping; never taken from or given to a tree.
    KORVANTA_STORED_FIELD(bool, CanGrouping, true)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
    TVirtualStringTreeRegistryColumns* Parent() const;
};

class TVirtualStringTreeRegistryColumns : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TVirtualStringTreeRegistryColumns(QObject* Owner = nullptr);
    TVirtualStringTreeRegistryColumn* Add() override;
    TVirtualStringTreeRegistryColumn* Items(int Index) const;
    TVirtualStringTreeRegistryColumn* GetItem(int Index) const { return Items(Index); }
    void SetItem(int Index, const TVirtualStringTreeRegistryColumn* Value) { Items(Index)->Assign(Value); }
};

// The look of a tree kept with a stored object (a grid of a user form, the pick list of a value
// history) instead of in a window's settings: column widths, positions and switches, sorting, row
// and header heights and fonts, the background switch. The tree operations are in the display
// library (VirtualStringTreeRegistryTree.cpp). A change of a column marks the record, and through it
// its owner, as changed. Main thread only.
class TVirtualStringTreeRegistry : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TVirtualStringTreeRegistryColumns* VirtualStringTreeRegistryColumns READ
                   VirtualStringTreeRegistryColumns)
    Q_PROPERTY(korvanta::AnsiString DefaultText READ DefaultText WRITE SetDefaultText)
    Q_PROPERTY(int SortColumn READ SortColumn WRITE SetSortColumn)
    Q_PROPERTY(korvanta::vt::TSortDirection SortDirection READ SortDirection WRITE SetSortDirection)
    Q_PROPERTY(int DefaultNodeHeight READ DefaultNodeHeight WRITE SetDefaultNodeHeight)
    Q_PROPERTY(int Indent READ Indent WRITE SetIndent)
    Q_PROPERTY(korvanta::AnsiString FontName READ FontName WRITE SetFontName)
    Q_PROPERTY(int FontSize READ FontSize WRITE SetFontSize)
    Q_PROPERTY(korvanta::vcl::TFontStyles FontStyle READ FontStyle WRITE SetFontStyle)
    Q_PROPERTY(int HeaderHeight READ HeaderHeight WRITE SetHeaderHeight)
    Q_PROPERTY(korvanta::AnsiString HeaderFontName READ HeaderFontName WRITE SetHeaderFontName)
    Q_PROPERTY(int HeaderFontSize READ HeaderFontSize WRITE SetHeaderFontSize)
    Q_PROPERTY(int HeaderFontColor READ HeaderFontColor WRITE SetHeaderFontColor)
    Q_PROPERTY(korvanta::vcl::TFontStyles HeaderFontStyle READ HeaderFontStyle WRITE SetHeaderFontStyle)
    Q_PROPERTY(bool ShowBackground READ ShowBackground WRITE SetShowBackground)

    KORVANTA_STORED_FIELD(AnsiString, DefaultText, {})
    // -1 for none.
    KORVANTA_STORED_FIELD(int, SortColumn, -1)
    KORVANTA_STORED_FIELD(vt::TSortDirection, SortDirection, vt::TSortDirection::sdAscending)
    KORVANTA_STORED_FIELD(int, DefaultNodeHeight, 18)
    KORVANTA_STORED_FIELD(int, Indent, 18)
    KORVANTA_STORED_FIELD(AnsiString, FontName, {})
    KORVANTA_STORED_FIELD(int, FontSize, 0)
    KORVANTA_STORED_FIELD(vcl::TFontStyles, FontStyle, {})
    KORVANTA_STORED_FIELD(int, HeaderHeight, 19)
    KORVANTA_STORED_FIELD(AnsiString, HeaderFontName, {})
    KORVANTA_STORED_FIELD(int, HeaderFontSize, 0)
    KORVANTA_STORED_FIELD(TColor, HeaderFontColor, 0)
    KORVANTA_STORED_FIELD(vcl::TFontStyles, HeaderFontStyle, {})
    KORVANTA_STORED_FIELD(bool, ShowBackground, true)

public:
    // The row and header fonts start as the application's tree fonts at this moment.
    explicit TVirtualStringTreeRegistry(QObject* AOwner = nullptr);
    ~TVirtualStringTreeRegistry() override;

    // Owned; one entry per tree column, by index.
    TVirtualStringTreeRegistryColumns* VirtualStringTreeRegistryColumns() const { return FColumns; }
    // The tree's sub-sort sets as last saved from a tree; not stored.
    TSubSortColumnsRegistry SubSortColumnsRegistry;

    // Copies the tree's layout into the record: every tree column into the entry of its index
    // (appended when missing; later entries stay), then sorting, heights, fonts, background and the
    // sub-sort sets. Nothing without a tree.
    void SaveVirtualStringTree(TVirtualStringTree* Tv);
    // Copies the record into the tree: width, position and visibility of the first Columns.size()
    // columns that both have, then the rest as saved. A failure in the column step ends that step
    // only and is reported. Nothing without a tree.
    void LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns);
    // A grid's tree whose columns 0 to OwnColumns are its own and whose further columns show
    // UserColumnFields: the own columns into their entries, the user columns' width, position,
    // switches and alignment into the user columns of the same caption.
    void SaveVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv, int OwnColumns,
                                                   TCustomUserColumnFields* UserColumnFields);
    // LoadVirtualStringTree, then one header column per user column after the tree's own, placed
    // at the user columns' positions (at most 151 passes, as two columns of one caption never
    // settle).
    void LoadVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv, const QVector<int>& Columns,
                                                   TCustomUserColumnFields* UserColumnFields);

private:
    TVirtualStringTreeRegistryColumns* FColumns;
};

} // namespace korvanta
