#pragma once

#include "core/VclEnums.h"
#include "print/ReportEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"

// A streamable table of text values with described columns, the table a print template's grid
// variable carries in the template file. It holds data only; nothing here draws it.
namespace korvanta::graphics {

class TVirtualGrid;
class TVirtualRow;

// The description of one column.
class TVirtualColumn : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::graphics::ReportEnums::TVirtualValueType VirtualValueType READ VirtualValueType WRITE
                   SetVirtualValueType)

    KORVANTA_STORED_FIELD(QString, Caption, {})
    KORVANTA_STORED_FIELD(int, Width, 0)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(TVirtualValueType, VirtualValueType, TVirtualValueType::VirtualValueTypeString)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

class TVirtualHeader : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TVirtualHeader(TVirtualGrid* Grid = nullptr);

    TVirtualGrid* Grid() const { return FGrid; }
    TVirtualColumn* Items(int Index) const {
        return static_cast<TVirtualColumn*>(TStreamableCollection::Items(Index));
    }
    void SetItem(int Index, const TVirtualColumn* Value) { Items(Index)->Assign(Value); }
    TVirtualColumn* Add() { return static_cast<TVirtualColumn*>(TStreamableCollection::Add()); }

private:
    TVirtualGrid* FGrid;
};

// One cell.
class TVirtualCol : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Value READ Value WRITE SetValue)

    KORVANTA_STORED_FIELD(QString, Value, {})

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
};

// The cells of one row; their changes are the row's.
class TVirtualCols : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TVirtualCols(TVirtualRow* Row = nullptr);

    TVirtualRow* Row() const { return FRow; }
    TVirtualCol* Items(int Index) const {
        return static_cast<TVirtualCol*>(TStreamableCollection::Items(Index));
    }
    void SetItem(int Index, const TVirtualCol* Value) { Items(Index)->Assign(Value); }
    TVirtualCol* Add() { return static_cast<TVirtualCol*>(TStreamableCollection::Add()); }

private:
    TVirtualRow* FRow;
};

class TVirtualRow : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::graphics::TVirtualCols* Cols READ Cols)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

    // Stored and copied only.
    KORVANTA_STORED_FIELD(bool, Enabled, true)
    KORVANTA_STORED_FIELD(bool, Visible, true)

public:
    explicit TVirtualRow(TSortableCollection* Collection = nullptr);

    // Owned.
    TVirtualCols* Cols() const { return FCols; }

private:
    TVirtualCols* FCols;
};

class TVirtualRows : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TVirtualRows(TVirtualGrid* Grid = nullptr);

    TVirtualGrid* Grid() const { return FGrid; }
    TVirtualRow* Items(int Index) const {
        return static_cast<TVirtualRow*>(TStreamableCollection::Items(Index));
    }
    void SetItem(int Index, const TVirtualRow* Value) { Items(Index)->Assign(Value); }
    TVirtualRow* Add() { return static_cast<TVirtualRow*>(TStreamableCollection::Add()); }

private:
    TVirtualGrid* FGrid;
};

// Rows of cells addressed from 0, the header kept at ColCount columns. A row has at least ColCount
// cells except where SetCellValue lengthened that row alone, so rows may be ragged and every read
// checks the row's own cell count.
class TVirtualGrid : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int RowCount READ RowCount WRITE SetRowCount)
    Q_PROPERTY(int ColCount READ ColCount WRITE SetColCount)
    Q_PROPERTY(korvanta::graphics::TVirtualRows* Rows READ Rows)
    Q_PROPERTY(korvanta::graphics::TVirtualHeader* Header READ Header)
    Q_PROPERTY(bool IsInit READ IsInit WRITE SetIsInit)

    // Stored and copied; nothing reads it.
    KORVANTA_STORED_FIELD(bool, IsInit, false)

public:
    explicit TVirtualGrid(QObject* Owner = nullptr);
    ~TVirtualGrid() override;

    int RowCount() const { return FRowCount; }
    // Appends rows of ColCount empty cells or deletes the last rows until n remain; the header
    // stays. Nothing for a negative n or the count it has.
    void SetRowCount(int n);
    int ColCount() const { return FColCount; }
    // Appends or deletes the last columns of the header and the last cells of every row until each
    // has n. Nothing for a negative n or the count it has.
    void SetColCount(int n);
    // Owned.
    TVirtualRows* Rows() const { return FRows; }
    TVirtualHeader* Header() const { return FHeader; }

    // Empties rows and header; both counts become 0.
    void Clear();
    // "" outside the rows or outside that row's cells.
    QString GetCellValue(int Index, int aCol) const;
    // Makes the cell exist, then stores aValue: missing rows are appended with ColCount cells; a
    // column beyond an existing row lengthens that row alone; a column beyond a new row widens the
    // grid. Nothing for a negative index.
    void SetCellValue(int Index, int aCol, const QString& aValue);
    // Widens the grid to at least Value + 1 columns: header and every shorter row. Never removes.
    void SetMinColumns(int Value);

    // While loading, the counts are taken as stored and then made to agree with what was read,
    // so that a damaged count cannot make rows appear by the billion.
    bool LoadFromStream(QIODevice& F) override;

private:
    static void resizeCols(TVirtualCols* Cols, int n);

    int FRowCount = 0;
    int FColCount = 0;
    TVirtualRows* FRows;
    TVirtualHeader* FHeader;
};

} // namespace korvanta::graphics
