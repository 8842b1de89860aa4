#pragma once

#include "core/Font.h"
#include "tree/VTTypes.h"

#include <memory>

namespace korvanta {

class TBaseVirtualTree;
class TVTHeaderView;
class TVirtualTreeColumn;
class TVirtualTreeColumns;

// The header of a tree: its columns, the main column (the one that shows the tree's levels), the
// auto-size column, height, font and options. The tree owns it. Its events are the tree's
// (OnHeaderClick, OnHeaderMouseDown/Up, OnColumnResize, OnHeaderDragged), with the header as
// Sender. A new header is hidden (hoVisible off), 19 pixels high, and lets columns be resized and
// dragged.
class TVTHeader {
public:
    explicit TVTHeader(TBaseVirtualTree& Tree);
    ~TVTHeader();
    TVTHeader(const TVTHeader&) = delete;
    TVTHeader& operator=(const TVTHeader&) = delete;

    TBaseVirtualTree* Treeview() const { return &m_Tree; }
    TVirtualTreeColumns* Columns() const { return m_Columns.get(); }

    // NoColumn while there are no columns; otherwise within 0 .. count - 1.
    TColumnIndex MainColumn() const;
    void SetMainColumn(TColumnIndex Value);
    // With hoAutoResize this visible column takes the width the others leave; NoColumn for none.
    TColumnIndex AutoSizeIndex() const { return m_AutoSizeIndex; }
    void SetAutoSizeIndex(TColumnIndex Value);
    int Height() const { return m_Height; }
    void SetHeight(int Value);
    // Owned by the header; a change applies at once.
    TFont* Font() const { return m_Font.get(); }
    void SetFont(const TFont& Value) { m_Font->Assign(Value); }
    vt::TVTHeaderOptions Options() const { return m_Options; }
    void SetOptions(vt::TVTHeaderOptions Value);

    // The column the tree is sorted by, NoColumn for none. A new value is kept within NoColumn ..
    // count - 1; a real change repaints the header, sorts the tree again (toAutoSort) and then sets
    // the columns' LastSubSortColumnsIndex to -1. Setting the same value again changes nothing.
    TColumnIndex SortColumn() const { return m_SortColumn; }
    void SetSortColumn(TColumnIndex Value);
    vt::TSortDirection SortDirection() const { return m_SortDirection; }
    void SetSortDirection(vt::TSortDirection Value);
    // No sort column (through SetSortColumn) and an empty sub-sort list; the saved sets stay.
    void ClearSortColumns();
    // Each visible column of the range (NoColumn: from the first, to the last) as wide as its
    // widest shown cell (TBaseVirtualTree::GetMaxColumnWidth).
    void AutoFitColumns(bool Animated = false, TColumnIndex RangeStart = NoColumn,
                        TColumnIndex RangeEnd = NoColumn);

private:
    friend class TBaseVirtualTree;
    friend class TVTHeaderView;
    friend class TVirtualTreeColumn;
    friend class TVirtualTreeColumns;

    // Pushing the columns' state to the header view; the view's echoes are ignored meanwhile.
    void ShowColumns();
    void ShowColumn(const TVirtualTreeColumn& Column);
    void ShowPositions();
    void ShowMainColumn();
    void ShowWidth(TVirtualTreeColumn& Column, int Width);
    // Percent widths and the auto-size column after the client width or a column changed.
    void AdjustWidths();
    void AdjustAutoSize();
    void WidthTaken(TVirtualTreeColumn& Column);
    // A column's width changed through its setter: shown, reported, the others adjusted.
    void ColumnWidthChanged(TVirtualTreeColumn& Column);
    // Caption, alignment or options changed.
    void ColumnShapeChanged(const TVirtualTreeColumn& Column);
    // Around inserting or deleting the column at Index: the item model's columns follow.
    void BeforeColumnsChange(TColumnIndex Index, bool Insert);
    void AfterColumnsChange(TColumnIndex Index, bool Insert);

    // From the header view.
    void SectionResized(int Section, int NewSize);
    void SectionMoved(int Section, int OldVisualIndex);

    TBaseVirtualTree& m_Tree;
    TVTHeaderView* m_View;
    std::unique_ptr<TVirtualTreeColumns> m_Columns;
    std::unique_ptr<TFont> m_Font;
    TColumnIndex m_MainColumn = 0;
    TColumnIndex m_AutoSizeIndex = NoColumn;
    TColumnIndex m_SortColumn = NoColumn;
    vt::TSortDirection m_SortDirection = vt::TSortDirection::sdAscending;
    int m_Height = 19;
    vt::TVTHeaderOptions m_Options = vt::TVTHeaderOption::hoColumnResize | vt::TVTHeaderOption::hoDrag |
                                     vt::TVTHeaderOption::hoShowSortGlyphs;
    int m_Showing = 0;
};

} // namespace korvanta
