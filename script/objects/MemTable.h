#pragma once

#include "stream/IDCollection.h"
#include "stream/StreamableClass.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

// The table behind the script object "imemtable": rows of typed text cells, each row as long as
// its longest written column.
//
//   TMemTable t;
//   t.SetCellInteger(0, 2, 10);          // rows 0 to 2, row 2 with one cell "10" (ctInteger)
//   t.SortColumns("0,True,1,False", 0, t.Rows()->Count() - 1);
//
// A value is always held as text; typed access converts on every read and write, dates and times
// in the short date and long time formats of FormatSettings(). Sorting and SwapRows exchange the
// cell lists of rows: a row keeps its ID, Checked and ForeignKey. Main thread only.
namespace korvanta {

class TCells;
class TRows;
class TRow;

class TCell : public TVisibleCollectionItem {
    Q_OBJECT

public:
    // The number is what scripts and the clipboard text carry; a script may store any byte.
    enum TCellType : std::uint8_t {
        ctString = 0,
        ctInteger = 1,
        ctFloat = 2,
        ctBoolean = 3,
        ctDate = 4,
        ctDateTime = 5,
        ctTime = 6,
        ctPointer = 7,
    };
    Q_ENUM(TCellType)

private:
    Q_PROPERTY(QString Data READ Data WRITE SetData)
    Q_PROPERTY(korvanta::TCell::TCellType CellType READ CellType WRITE SetCellType)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(QString Tag READ Tag WRITE SetTag)

public:
    explicit TCell(TSortableCollection* Collection = nullptr);
    ~TCell() override;

    static void GetPropertyList(QStringList& Strings);

    const QString& Data() const { return FData; }
    void SetData(const QString& Value) { SetField(FData, Value); }
    TCellType CellType() const { return FCellType; }
    void SetCellType(TCellType Value) { SetField(FCellType, Value); }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { SetField(FReadOnly, Value); }
    const QString& Tag() const { return FTag; }
    void SetTag(const QString& Value) { SetField(FTag, Value); }

private:
    QString FData;
    TCellType FCellType = ctString;
    bool FReadOnly = false;
    QString FTag;
};

using TCellType = TCell::TCellType;

// The cells of one row in column order; changes reach the row.
class TCells : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TCells(QObject* Owner = nullptr);
    ~TCells() override;

    static void GetPropertyList(QStringList& Strings);

    TCell* Add() override;
    // EListError outside the list.
    TCell* Items(int Index) const { return static_cast<TCell*>(TSortableCollection::Items(Index)); }

private:
    friend class TRow;
    // The row that holds the list now; sorting moves lists between rows.
    TRow* FRow = nullptr;
};

class TRow : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::TCells* Cells READ Cells)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(QString ForeignKey READ ForeignKey WRITE SetForeignKey)

public:
    explicit TRow(TSortableCollection* Collection = nullptr);
    ~TRow() override;

    static void GetPropertyList(QStringList& Strings);

    TCells* Cells() const { return FCells; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { SetField(FChecked, Value); }
    const QString& ForeignKey() const { return FForeignKey; }
    void SetForeignKey(const QString& Value) { SetField(FForeignKey, Value); }

    // Exchanges the cell lists (not the cells) of the two rows.
    void ExchangeCells(TRow& Other);

private:
    friend class TMemTable;
    // Gives the row a list a sort moved to it.
    void takeCells(TCells* Cells) {
        FCells = Cells;
        Cells->FRow = this;
    }

    TCells* FCells;
    bool FChecked = false;
    QString FForeignKey;
};

// The rows in row order; changes reach the table.
class TRows : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TRows(QObject* Owner = nullptr);
    ~TRows() override;

    static void GetPropertyList(QStringList& Strings);

    TRow* Add() override;
    // EListError outside the list.
    TRow* Items(int Index) const { return static_cast<TRow*>(TSortableCollection::Items(Index)); }
};

class TMemTable : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TRows* Rows READ Rows)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TMemTable(QObject* AOwner = nullptr);
    ~TMemTable() override;

    TRows* Rows() const { return FRows; }
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { SetField(FReadOnly, Value); }

    // Null for a negative index, a row not in the table or a column not in the row.
    TCell* GetCell(int aCol, int aRow) const;
    // Appends empty rows up to aRow and empty cells to that row up to aCol; EListError for a
    // negative index.
    TCell* SetCell(int aCol, int aRow);

    // Reading a missing cell gives the empty value ("", 0, false, ctString).
    QString GetCellString(int aCol, int aRow) const;
    void SetCellString(int aCol, int aRow, const QString& Value, TCellType CellType);
    qint32 GetCellInteger(int aCol, int aRow) const;
    void SetCellInteger(int aCol, int aRow, qint32 Value);
    double GetCellFloat(int aCol, int aRow) const;
    // Ten decimals at most, trailing zeros and separator dropped: 2.5 "2,5", 3.0 "3".
    void SetCellFloat(int aCol, int aRow, double Value);
    bool GetCellBoolean(int aCol, int aRow) const;
    void SetCellBoolean(int aCol, int aRow, bool Value);
    // The text parsed and formatted again. EConvertError for a text that is no date (time); a
    // cell being written keeps its content.
    QString GetCellDate(int aCol, int aRow) const;
    void SetCellDate(int aCol, int aRow, const QString& Value);
    QString GetCellDateTime(int aCol, int aRow) const;
    void SetCellDateTime(int aCol, int aRow, const QString& Value);
    QString GetCellTime(int aCol, int aRow) const;
    void SetCellTime(int aCol, int aRow, const QString& Value);
    qint32 GetCellPointer(int aCol, int aRow) const;
    void SetCellPointer(int aCol, int aRow, qint32 Value);
    TCellType GetCellType(int aCol, int aRow) const;
    // Data stays as it is.
    void SetCellType(int aCol, int aRow, TCellType CellType);
    QString GetCellTag(int aCol, int aRow) const;
    void SetCellTag(int aCol, int aRow, const QString& Value);
    QString GetCellID(int aCol, int aRow) const;
    // The type's decimal number; "0" for a missing cell.
    QString GetCellFormat(int aCol, int aRow) const;

    // Appends or deletes rows at the end; a negative count is ignored.
    void SetRowCount(int RowCount);
    // EListError for a row outside the table.
    void SwapRows(int aRow1, int aRow2);
    // Reverses the cell lists of BeginRow to EndRow.
    void SwapRowRange(int BeginRow, int EndRow);
    int MaxColCount() const;
    // The type of the first existing cell of the column in the range; ctString for none.
    TCellType CheckFirstColumnCellType(int aColumn, int BeginRow, int EndRow) const;

    // Quicksort of rows L to R ascending by the column compared as CellType: the pivot is the
    // current content of the middle row, equal keys are exchanged too (not stable). Text, pointer
    // and unknown types compare as text by UTF-16 code unit, case-sensitive; dates that do not
    // read compare as 0.
    void DoQuickSortRange(int L, int R, int aColumn, TCellType CellType);
    // Under the type of the column's first cell in the range; descending is ascending reversed.
    void SortColumn(int aColumn, bool Ascending, int BeginRow, int EndRow);
    // "col,asc,col,asc,...": by the first column, runs of equal text in it by the second, ...
    void SortColumns(const QString& ColumnsAndSortDirection, int BeginRow, int EndRow);

    // The first row whose cell matches: numbers and Booleans by value (Value converted to the
    // cell's type, EConvertError when it does not convert), texts and dates by case-insensitive
    // prefix. -1 for none.
    int IndexOf(int aCol, const QString& Value) const;
    // The float values of the column over the rows whose ForeignKey is exactly aKey.
    double ColSumOfKey(int aCol, const QString& aKey) const;

    // Every row padded to MaxColCount: per cell [type "ú"] text Delimiter, CR LF after each row.
    // Goes through ScriptHost().SetClipboardText.
    bool SaveToClipboard(const QString& Delimiter, bool WithCellFormat);
    // Replaces the table by the clipboard text; an empty clipboard changes nothing.
    bool LoadFromClipboard(const QString& Delimiter);
    // The text forms of the two above.
    QString ClipboardText(const QString& Delimiter, bool WithCellFormat) const;
    void LoadFromClipboardText(const QString& Text, const QString& Delimiter);

private:
    void refine(const QList<QPair<int, bool>>& Columns, int Level, int BeginRow, int EndRow);

    TRows* FRows;
    bool FReadOnly = false;
};

} // namespace korvanta
