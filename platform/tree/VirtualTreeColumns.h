#pragma once

#include "core/Color.h"
#include "tree/VTTypes.h"

#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

namespace korvanta {

class TVTHeader;
class TVirtualTreeColumns;

// One column of a tree's header. Index is its place in the collection (what the tree's text events
// receive), Position its place on screen. The column is the truth; the header view follows it.
class TVirtualTreeColumn {
public:
    TColumnIndex Index() const { return m_Index; }
    int Position() const { return m_Position; }
    // Moves the column to that place on screen, the others making room (0 .. count - 1). Inside the
    // collection's BeginUpdate/EndUpdate the positions are only noted and put in order at the end.
    void SetPosition(int Value);
    QString Text() const { return m_Text; }
    void SetText(const QString& Value);
    QString Hint() const { return m_Hint; }
    void SetHint(const QString& Value) { m_Hint = Value; }
    int Width() const { return m_Width; }
    // Kept between MinWidth and MaxWidth; fires OnColumnResize when the width changes. With the
    // tree's ColumnWidthsInPercent the column's WidthPercent follows the new width.
    void SetWidth(int Value);
    int MinWidth() const { return m_MinWidth; }
    void SetMinWidth(int Value);
    int MaxWidth() const { return m_MaxWidth; }
    void SetMaxWidth(int Value);
    vcl::TAlignment Alignment() const { return m_Alignment; }
    void SetAlignment(vcl::TAlignment Value);
    vt::TVTColumnOptions Options() const { return m_Options; }
    void SetOptions(vt::TVTColumnOptions Value);
    bool Visible() const { return m_Options.testFlag(vt::TVTColumnOption::coVisible); }
    TColor Color() const { return m_Color; }
    void SetColor(TColor Value) { m_Color = Value; }
    int Tag() const { return m_Tag; }
    void SetTag(int Value) { m_Tag = Value; }
    TVirtualTreeColumns* Owner() const { return &m_Owner; }

    // The share of the client width the column was made for; only used with the tree's
    // ColumnWidthsInPercent.
    double WidthPercent = 0.0;

private:
    friend class TVirtualTreeColumns;
    friend class TVTHeader;

    explicit TVirtualTreeColumn(TVirtualTreeColumns& Owner) : m_Owner(Owner) {}

    TVirtualTreeColumns& m_Owner;
    TColumnIndex m_Index = 0;
    int m_Position = 0;
    QString m_Text;
    QString m_Hint;
    int m_Width = 50;
    int m_MinWidth = 10;
    int m_MaxWidth = 10000;
    vcl::TAlignment m_Alignment = vcl::TAlignment::taLeftJustify;
    vt::TVTColumnOptions m_Options = vt::TVTColumnOption::coAllowClick | vt::TVTColumnOption::coDraggable |
                                     vt::TVTColumnOption::coEnabled | vt::TVTColumnOption::coResizable |
                                     vt::TVTColumnOption::coShowDropMark | vt::TVTColumnOption::coVisible |
                                     vt::TVTColumnOption::coAllowFocus;
    TColor m_Color = clWindow;
    int m_Tag = 0;
};

// The columns of a tree's header (TVTHeader owns them). Without any column the tree shows its
// cells in one column, NoColumn. The walks over visible columns go in screen order and answer
// InvalidColumn when there is no such column.
class TVirtualTreeColumns {
public:
    explicit TVirtualTreeColumns(TVTHeader& Header);
    ~TVirtualTreeColumns();
    TVirtualTreeColumns(const TVirtualTreeColumns&) = delete;
    TVirtualTreeColumns& operator=(const TVirtualTreeColumns&) = delete;

    TVTHeader* Header() const { return &m_Header; }
    int Count() const { return int(m_Items.size()); }
    // nullptr outside 0 .. Count() - 1.
    TVirtualTreeColumn* Items(TColumnIndex Index) const;
    // A new column at the end, shown last.
    TVirtualTreeColumn* Add();
    // A new column at that index (the later ones move up by one), shown last.
    TVirtualTreeColumn* Insert(TColumnIndex Index);
    void Delete(TColumnIndex Index);
    void Clear();

    // While updating, positions set on the columns are only noted; EndUpdate orders the columns by
    // them (equal or missing positions by index), so any list of stored positions gives a valid
    // order.
    void BeginUpdate() { ++m_UpdateCount; }
    void EndUpdate();

    // The visible column under a point of the viewport (Relative) or of the whole header width;
    // NoColumn beside the columns.
    TColumnIndex ColumnFromPosition(const QPoint& P, bool Relative = true) const;
    // The column shown at that place, hidden ones counted; NoColumn outside.
    TColumnIndex ColumnFromPosition(int Position) const;
    TColumnIndex GetFirstVisibleColumn() const;
    TColumnIndex GetLastVisibleColumn() const;
    TColumnIndex GetNextVisibleColumn(TColumnIndex Column) const;
    TColumnIndex GetPreviousVisibleColumn(TColumnIndex Column) const;
    QVector<TColumnIndex> GetVisibleColumns() const;
    // The widths of the visible columns added up.
    int TotalWidth() const;

    // Columns that break ties of the header's sort column, first entry first; meaningful while the
    // header has a sort column. The sort reads it as it stands when the sort begins.
    TSubSortColumns SubSortColumns;
    // The saved sort sets; the first entry of a set carries its main sort column and direction.
    TSubSortColumnsRegistry SubSortColumnsRegistry;
    // The saved set applied last; -1 for none, and again whenever the sort column changes.
    int LastSubSortColumnsIndex = -1;

private:
    friend class TVirtualTreeColumn;
    friend class TVTHeader;

    void MoveColumn(TVirtualTreeColumn& Column, int Position);
    void OrderPositions();
    std::vector<TVirtualTreeColumn*> ByPosition() const;
    // The visible column that ByPosition's order puts first by Before (earliest or latest), among
    // those after (Side 1) or before (Side -1) FromPosition, or all (Side 0).
    template <class TBefore>
    TColumnIndex visibleColumnWhere(const TBefore& Before, int FromPosition, int Side) const;

    TVTHeader& m_Header;
    std::vector<std::unique_ptr<TVirtualTreeColumn>> m_Items;
    int m_UpdateCount = 0;
};

} // namespace korvanta
