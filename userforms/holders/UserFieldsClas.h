#pragma once

#include "CustomUserColumnFields.h"
#include "core/VclEnums.h"
#include "holders/HolderProgram.h"
#include "interpreter/Variable.h"
#include "stream/StoredField.h"
#include "stream/StreamableCollection.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <bit>
#include <memory>
#include <vector>

// The stored table of a user form's grid: its columns (with one event program per column event),
// its rows and each row's cells. A change anywhere reaches the row, the list and the grid holder.
namespace korvanta {
namespace UserFieldsClas {
Q_NAMESPACE

// Which edges of a cell get a line; a set (element at ordinal i = 1 << i).
enum class TBorderLine { lsLeft = 1 << 0, lsTop = 1 << 1, lsRight = 1 << 2, lsBottom = 1 << 3 };
Q_DECLARE_FLAGS(TBorderLines, TBorderLine)
Q_FLAG_NS(TBorderLines)

} // namespace UserFieldsClas
using namespace UserFieldsClas;

struct TAppContr;
struct TInterPr;
class TUserColumnFields;
class TUserCells;
class TUserRow;
class TUserRows;

// One column of a grid: the general column with the programs the grid runs for its cells.
class TUserColumnField : public TCustomUserColumnField {
    Q_OBJECT
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnChange READ OnChange)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    Q_PROPERTY(korvanta::TProgram* OnCloseUp READ OnCloseUp)

public:
    explicit TUserColumnField(TSortableCollection* Collection = nullptr);

    // The list that holds the column; null outside one.
    TUserColumnFields* Parent() const;

    // The value members of a column for the code editor.
    static void GetPropertyList(QStringList& Strings);

private:
    TProgram* CreateProgram(TComponentEventType EventType);

    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    // The item's change handler is OnChange too: the program keeps its own name in the stream.
    KORVANTA_HOLDER_PROGRAM(OnChange)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)
    KORVANTA_HOLDER_PROGRAM(OnCloseUp)
};

// A grid's columns. Scripts reach them as "userfields" (the list: count, add, delete) and
// "userfield" (one column by index from 0):
//
//   userfield(0).enabled = false        n = userfields.add        userfields.delete(2)
//
// Script errors are EInterRun: 31 (read) and 12 (write) for an index outside the list, 48 for an
// unknown member, 10, 77 and 36 for a missing ".", "(" or index.
class TUserColumnFields : public TCustomUserColumnFields {
    Q_OBJECT

public:
    explicit TUserColumnFields(QObject* AOwner = nullptr);

    TUserColumnField* Add() override;
    // Raises EListError for an index outside the list.
    TUserColumnField* GetItem(int Index) const;
    void SetItem(int Index, const TUserColumnField* Value);

    // A text column named "Feld" and the smallest number from 1 no column bears (case ignored);
    // OnNewField gets its index.
    TUserColumnField* AddWithDefaults();
    int AddWithDefaultsInt();
    // The first column of that name, case ignored; null when none.
    TUserColumnField* UserColumnFieldOfName(const QString& aName) const;

    // The members of "userfields" and "userfield" for the code editor.
    static void GetPropertyList(QStringList& Strings);

    // Script access; aProp1 is the object word read, upper case. Another word is answered "no"
    // with nothing read.
    //
    // Whether the member path exists and its class (AWC.PropTyp, AWC.Prop the member, AWC.aInteger
    // the index); the source position is left where it was.
    void InterPrIfPropertyExist(TInterPr& aP, TAppContr& AWC, const QString& aProp1, bool& Exists) const;
    // userfield(i).member into the interpreter's result.
    void InterPrGetProperty(TInterPr& aP, TFuncTyp& R, const QString& aProp1, bool& Exists,
                            const TUserColumnValues* UserColumnValues) const;
    bool InterPrGetPropertyEx(TInterPr& aP, QVariant& VariantResult, const QString& aProp1,
                              const TUserColumnValues* UserColumnValues) const;
    // userfields.member ("add" adds a column).
    void InterPrGetPropertyItems(TInterPr& aP, TFuncTyp& R, const QString& aProp1, bool& Exists);
    bool InterPrGetPropertyItemsEx(TInterPr& aP, QVariant& VariantResult, const QString& aProp1);
    // "userfield(i).member = expression", after the object word; values go into UserColumnValues
    // (row UnknownIndex for OnChangeUserFieldValue).
    void InterPrSetPropertyEx(TInterPr& aP, int UnknownIndex, TUserColumnValues* UserColumnValues);
    // "userfields.add" or "userfields.delete(i)", after the object word.
    void InterPrSetPropertyCollectionEx(TInterPr& aP);
};

// The loaded picture of a picture cell, made by the display library (UserCellBitmap.h); the cell
// owns and frees it.
class TUserCellPicture {
public:
    virtual ~TUserCellPicture() = default;
};

// One cell of a grid row. Colour 1 is "none of its own".
class TUserCell : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(QString Item READ Item WRITE SetItem)
    Q_PROPERTY(QString Formel READ Formel WRITE SetFormel)
    Q_PROPERTY(korvanta::UserColumnFields::TUserColumnFieldType CellType READ CellType WRITE SetCellType)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(korvanta::vcl::TFontStyles FontStyle READ FontStyle WRITE SetFontStyle)
    Q_PROPERTY(korvanta::UserColumnFields::TCellHelpComponent CellHelpComponent READ CellHelpComponent WRITE
                   SetCellHelpComponent)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(korvanta::UserFieldsClas::TBorderLines BorderLines READ BorderLines WRITE SetBorderLines)
    Q_PROPERTY(int BorderLineColor READ BorderLineColor WRITE SetBorderLineColor)
    Q_PROPERTY(int BorderLineStyle READ BorderLineStyle WRITE SetBorderLineStyle)
    Q_PROPERTY(int BorderLineWidth READ BorderLineWidth WRITE SetBorderLineWidth)

    KORVANTA_STORED_FIELD(QString, Formel, {})
    // Text colour; 1 is none of its own (black is 0 and used).
    KORVANTA_STORED_FIELD(int, Color, 1)
    // Painted only above 1.
    KORVANTA_STORED_FIELD(int, BackColor, 1)
    KORVANTA_STORED_FIELD(int, BorderLineColor, 0)
    KORVANTA_STORED_FIELD(int, BorderLineStyle, 0)
    KORVANTA_STORED_FIELD(int, BorderLineWidth, 1)
    KORVANTA_STORED_FIELD(TCellHelpComponent, CellHelpComponent, chcNone)
    KORVANTA_STORED_FIELD(bool, ReadOnly, false)
    // In the grid's image list; -1 for none.
    KORVANTA_STORED_FIELD(int, ImageIndex, -1)
    KORVANTA_STORED_FIELD(TBorderLines, BorderLines, {})

public:
    explicit TUserCell(TSortableCollection* Collection = nullptr);

    // The row's cell list that holds the cell; null outside one.
    TUserCells* Parent() const;

    // The text; for a picture cell the picture file's path.
    QString Item() const { return FItem; }
    void SetItem(const QString& Value);
    TUserColumnFieldType CellType() const { return FCellType; }
    void SetCellType(const TUserColumnFieldType& Value);

    // What the cell adds to a sum of cells (TUserTVObj::GetCellSum): its text read as its type's
    // number (a Boolean 1 or -1, a date or time only when it reads as one), 0 for the other types.
    double SumValue() const;

    vcl::TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(const vcl::TFontStyles& Value) { SetField(FFontStyle, Value); }

    // The loaded picture and its thumbnail; null until loaded.
    TUserCellPicture* Picture() const { return FPicture.get(); }
    void SetPicture(std::unique_ptr<TUserCellPicture> Value) { FPicture = std::move(Value); }
    // Frees both pictures.
    void FreeBitmap() { FPicture.reset(); }
    // The thumbnail is made again at the next drawing.
    bool RefreshThumbBitmap = false;

private:
    friend class TUserRow;
    // The grid's values for sums follow a change of text or type.
    void sumValueChanged();

    QString FItem;
    TUserColumnFieldType FCellType = uftString;
    vcl::TFontStyles FFontStyle;
    std::unique_ptr<TUserCellPicture> FPicture;
};

// The cells of one row, in column order.
class TUserCells : public TStreamableCollection {
    Q_OBJECT

public:
    // AOwner is the row.
    explicit TUserCells(TUserRow* AOwner = nullptr);
    ~TUserCells() override;

    TUserCell* Add() override;
    TUserCell* GetItem(int Index) const;
    void SetItem(int Index, const TUserCell* Value);
    // Cell aColumn as text: the column, the row's index, Item, Formel, CellType, Color, BackColor
    // and the FontStyle bits, each followed by U+00FD, the last by U+00FA; empty without the cell.
    QString CopyCellToClipBoard(int aColumn) const;
    // The row the cells belong to.
    TUserRow* UserRow() const { return FUserRow; }
    // The rows of the grid the cells are in; null outside one.
    TUserRows* GridRows() const { return FGridRows; }

protected:
    void ItemListChanged(TStreamableCollectionItem* Appended) override;

private:
    TUserRow* FUserRow;
    // A row never changes its list: the one it joined when it was made.
    TUserRows* FGridRows;
};

// One row of a grid. Its font switches are not stored: they act on every cell of the row.
class TUserRow : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::TUserCells* UserCells READ UserCells)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(bool Selected READ Selected WRITE SetSelected)
    Q_PROPERTY(int BackColor READ BackColor WRITE SetBackColor)
    Q_PROPERTY(int ForeColor READ ForeColor WRITE SetForeColor)
    Q_PROPERTY(QString ForeignKey READ ForeignKey WRITE SetForeignKey)
    Q_PROPERTY(bool FontBold READ FontBold WRITE SetFontBold STORED false)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE SetFontItalic STORED false)
    Q_PROPERTY(bool FontUnderLine READ FontUnderLine WRITE SetFontUnderLine STORED false)

    KORVANTA_STORED_FIELD(bool, Checked, false)
    KORVANTA_STORED_FIELD(bool, Selected, false)
    // Painted only above 1.
    KORVANTA_STORED_FIELD(int, BackColor, 0)
    // The row's text colour only above 0.
    KORVANTA_STORED_FIELD(int, ForeColor, 0)
    // The key of the record the row shows.
    KORVANTA_STORED_FIELD(QString, ForeignKey, {})

public:
    explicit TUserRow(TSortableCollection* Collection = nullptr);

    // Owned, never null.
    TUserCells* UserCells() const { return FUserCells; }
    // The list that holds the row; null outside one.
    TUserRows* Parent() const;

    // Whether the first cell has the style (false without cells); setting adds or removes it in
    // every cell, silently.
    bool FontBold() const { return hasStyle(vcl::TFontStyle::fsBold); }
    void SetFontBold(bool Value) { setStyle(vcl::TFontStyle::fsBold, Value); }
    bool FontItalic() const { return hasStyle(vcl::TFontStyle::fsItalic); }
    void SetFontItalic(bool Value) { setStyle(vcl::TFontStyle::fsItalic, Value); }
    bool FontUnderLine() const { return hasStyle(vcl::TFontStyle::fsUnderline); }
    void SetFontUnderLine(bool Value) { setStyle(vcl::TFontStyle::fsUnderline, Value); }

private:
    bool hasStyle(vcl::TFontStyle Style) const;
    void setStyle(vcl::TFontStyle Style, bool On);

    TUserCells* FUserCells;
};

class TUserRows : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TUserRows(QObject* AOwner = nullptr);
    ~TUserRows() override;

    TUserRow* Add() override;
    TUserRow* GetItem(int Index) const;
    void SetItem(int Index, const TUserRow* Value);
    // The grid holder that owns the rows.
    QObject* Parent() const { return FParent; }

    // Every cell's SumValue, row after row, kept beside the texts so that a sum over the grid reads
    // numbers instead of every text again: row r's values begin at RowStarts[r], and the last
    // entry of RowStarts is the end. A value for which IsSumValueKept is false is the cell's to
    // give at each sum: dates and times (a two-digit year follows today's date) and Booleans (they
    // follow the language's yes word).
    struct TSumTable {
        std::vector<double> Values;
        std::vector<qsizetype> RowStarts{0};
    };
    // The table as the cells and the format settings are now: cells filled at the end of the last
    // row keep it in step as they change; any other change of a cell or of the rows' or cells'
    // lists has it read again from every cell here.
    const TSumTable& SumTable() const;
    static bool IsSumValueKept(double Value) { return std::bit_cast<quint64>(Value) != SumValueNotKeptBits; }

    // From the cells of the rows: Cell's text or type changed; cells joined (Appended: at the end),
    // left or moved. Nothing to do while the table waits to be read again (a grid being loaded).
    void CellSumValueChanged(const TUserCells* Cells, const TUserCell* Cell) {
        if (FSumTableInStep)
            followCellSumValue(Cells, Cell);
    }
    void CellListChanged(const TUserCells* Cells, bool Appended) {
        if (FSumTableInStep)
            followCellList(Cells, Appended);
    }

protected:
    void ItemListChanged(TStreamableCollectionItem* Appended) override;

private:
    // A signalling NaN, which no conversion gives.
    static constexpr quint64 SumValueNotKeptBits = 0x7FF4'5355'4D4D'4521ull;
    static double keptSumValue(const TUserCell& Cell);
    // Whether the table holds the cells' values under the current format settings.
    bool sumTableInStep() const;
    // The table no longer stands for the cells; its memory goes until the next sum.
    void dropSumTable() const;
    // Whether Cells are the last row's, the one the table follows in place.
    bool isLastRow(const TUserCells* Cells) const;
    void followCellSumValue(const TUserCells* Cells, const TUserCell* Cell);
    void followCellList(const TUserCells* Cells, bool Appended);

    QObject* FParent;
    mutable TSumTable FSumTable;
    mutable bool FSumTableInStep = true;
    // The settings the values were read under (one object per distinct set of settings).
    mutable const void* FSumSettings;
};

} // namespace korvanta

Q_DECLARE_OPERATORS_FOR_FLAGS(korvanta::UserFieldsClas::TBorderLines)
