#pragma once

#include "runtime/SpeicherManager.h"
#include "runtime/TreeViewTypes.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"
#include "text/WStrings.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

// The xDT file model: the one reader and writer of GDT, BDT and KVDT/ADT files.
//
// An xDT file is a sequence of lines, one field per line:
//
//   bytes 1-3   line length in decimal, three digits, "0"-padded: every byte of the line, the
//               three digits and the line end included (9 + content length for a 4-digit id)
//   bytes 4-7   field id (Feldkennung), such as "8000" or "3101"
//   bytes 8-    content (Wert), any length, possibly none
//   then CR LF
//
// A line with the id "8000" starts a record; its content is the record type (Satzart: "6310",
// "0101", "besa" ...). The following lines up to the next "8000" line are the record's fields.
// Field "9106" names the file's character code; contents are translated from it into the ANSI
// code page on reading (and back on writing) one byte for one, so lengths do not change.
//
// Three readers: LoadBDTFile reads a whole file; LoadBDTFileEx with ParseNextBDTSatz hands out
// records one at a time over the file's lines held in memory; OpenBDTFileDOS with
// ParseNextBDTSatzDOS holds only one record at a time and keeps memory flat for files of any size.
//
//   TBDTDatei gdt;
//   TBDTSatz* satz = gdt.BDTSaetze().AddEx("8000", "6310");
//   satz->BDTFelder().AddEx("8100", "00000");
//   satz->BDTFelder().AddEx("3000", "4711");
//   satz->UpdateSatzlaenge();
//   gdt.SaveBDTFile(fileName, ccISO8859);
//
// Ownership: the file object owns its records, each record its fields; records and fields know
// their collection through Parent. Pointers to records and fields stay valid until the record or
// field is removed (Delete, Clear, a new load, or the next record of ParseNextBDTSatzDOS). One
// object serves one thread at a time.
//
// The whole-file readers keep each record's lines as they read them, in one buffer per record,
// and make a field object only when one is asked for (GetItem, iterating the fields); the record's
// lines can be read without any (TBDTFelder::Zeile), which is how a file of millions of lines is
// read in a fraction of the time and memory. A field object, once made, is the field: changes go
// through it, and Zeile shows them. Inserting, deleting and moving fields first makes the objects
// of all the record's lines; markers, colours and identifiers belong to objects only, so a line
// without its object has none.
namespace korvanta {

class TBDTDatei;
class TBDTFelder;
class TBDTSaetze;
class TBDTSatz;

// What a record or field shows in the xDT viewer beyond its line (marker and user colour), and the
// identifiers of its stream form. The file object keeps them in a side table, only for items that
// have any: a billing file has millions of lines, and nearly all keep the defaults.
struct TBDTMerkmale {
    bool Marked = false;
    TColor UserColor = 0;
    AnsiString GUID;
    AnsiString ID;

    bool IsDefault() const { return !Marked && UserColor == 0 && GUID.isEmpty() && ID.isEmpty(); }
};

// The marker, user colour and identifiers of a record or field (TItem), kept by the file that
// holds it. An item outside a file keeps none: it reads the defaults and its setters do nothing.
// Changing the marker or the colour raises the item's change notification.
template <class TItem> class TBDTMerkmalTraeger {
public:
    bool Marked() const { return merkmale().Marked; }
    void SetMarked(bool Value);
    void ToggleMarker() { SetMarked(!Marked()); }
    TColor UserColor() const { return merkmale().UserColor; }
    void SetUserColor(TColor Value);
    AnsiString GUID() const { return merkmale().GUID; }
    void SetGUID(const AnsiString& Value);
    AnsiString ID() const { return merkmale().ID; }
    void SetID(const AnsiString& Value);
    // The row's background: red when marked, else the user colour when it is not 0.
    void DrawBackground(TColor& ItemColor, TItemEraseAction& EraseAction) const;

private:
    const TBDTMerkmale& merkmale() const;
    // Applies Edit to the item's entry; with Notify a change raises the item's notification.
    template <class TEdit> void aendern(TEdit Edit, bool Notify);
};

// A line as the readers read it: its id and its translated content, without objects of their own.
struct TBDTZeile {
    QByteArrayView Kennung;
    QByteArrayView Wert;
};

// One field: one line of the file.
class TBDTFeld : public TBDTMerkmalTraeger<TBDTFeld>, private TCountedObject {
public:
    explicit TBDTFeld(TBDTFelder* Collection);

    TBDTFelder* Parent = nullptr;
    // The file that holds the field, null outside one.
    TBDTDatei* Datei() const;

    const AnsiString& Kennung() const { return FKennung; }
    void SetKennung(const AnsiString& Value);
    const AnsiString& Wert() const { return FWert; }
    void SetWert(const AnsiString& Value);

    bool Changed() const { return FChanged; }
    // Marks the field changed and passes the change up to its record and file.
    void Change();

    // The line without its line end: length digits, Kennung, Wert.
    AnsiString ToString() const;
    // Length of the field's line, a four-digit id assumed.
    int LineLength() const { return int(FWert.size()) + 9; }
    // What the xDT viewer shows: date fields (by the dictionary) in the short date format, every
    // other field its content. DisplayHint is the content.
    QString DisplayString() const;
    AnsiString DisplayHint() const { return FWert; }

    // The content as a date: "ddmmyyyy" or, when that reading is implausible, "yyyymmdd", either
    // optionally followed by " hh:nn"; also "ddmmyy". 0 when it forms no date.
    double GetAsDate() const;
    // The content becomes "yyyymmdd", or empty for a value without a day.
    void SetAsDate(double Value);
    // GetAsDate as "dd.mm.yyyy"; "30.12.1899" when the content forms no date.
    AnsiString GetAsFormatDate() const;
    // "hhnn" or "hhnnss" (":", "," and "." ignored); 0 otherwise.
    double GetAsTime() const;
    void SetAsTime(double Value);
    bool GetAsBoolean() const { return FWert == AnsiString("1"); }
    void SetAsBoolean(bool Value);
    // The person's sex as "m", "w", "d" or "u" (unknown).
    AnsiString GetAsGeschlecht() const;

private:
    friend class TBDTFelder;
    friend class TBDTSatz;
    AnsiString FKennung;
    AnsiString FWert;
    bool FChanged = false;
};

// The fields of one record, in file order.
class TBDTFelder : private TCountedObject {
public:
    explicit TBDTFelder(TBDTSatz* AOwner);
    ~TBDTFelder();
    TBDTFelder(const TBDTFelder&) = delete;
    TBDTFelder& operator=(const TBDTFelder&) = delete;

    TBDTSatz* Parent = nullptr;

    int Count() const { return FLineCount > 0 ? FLineCount : int(FItems.size()); }
    // Null for an index outside the list.
    TBDTFeld* GetItem(int Index) const;
    // Copies id and content of Value into the field at Index.
    void SetItem(int Index, const TBDTFeld& Value);
    TBDTFeld* Items(int Index) const { return GetItem(Index); }

    TBDTFeld* Add();
    TBDTFeld* AddEx(const AnsiString& aKennung, const AnsiString& aValue);
    TBDTFeld* AddDate(const AnsiString& aKennung, double aDate);
    // A new field at Index (beyond the end: at the end), with change notification.
    TBDTFeld* Insert(int Index);
    // Removes the field at Index, with change notification; nothing outside the list. Its object
    // stays in its block for the next new field.
    void Delete(int Index);
    // The field at CurIndex goes to NewIndex, the others close up; nothing unless both lie inside
    // the list.
    void Move(int CurIndex, int NewIndex);
    // -1 for a field of another list.
    int IndexOf(const TBDTFeld* Feld) const;
    void Clear();

    // The field at Index as views of its id and content, whether or not its object is made; valid
    // until the field changes or goes. Empty outside the list.
    TBDTZeile Zeile(int Index) const;

    // Content of the first field with exactly this id; empty when there is none.
    AnsiString ValueFromKennung(const AnsiString& aKennung) const;
    // GetAsFormatDate of the first field with this id; empty when there is none.
    AnsiString DateFromKennung(const AnsiString& aKennung) const;
    // DateFromKennung read back as a date; 0 when there is no such field or no date.
    double DateFromKennungEx(const AnsiString& aKennung) const;

    bool Changed() const { return FChanged; }
    void Change();

    // Iterating makes the objects of all fields.
    auto begin() const {
        makeAll();
        return FItems.begin();
    }
    auto end() const {
        makeAll();
        return FItems.end();
    }

private:
    friend class TBDTDatei;
    friend class TBDTSatz;
    friend class TBDTSaetzeStreamForm;
    // Makes the list the Count lines at Packed, a record's lines as TBDTDatei packs them (in
    // memory of the file object that lives as long as the record): Count line ends (quint32, each
    // from the start of the text), then the text, each line its id (up to four bytes: fewer only
    // where the line holds nothing else) and its content. The list must be empty.
    void setLines(const char* Packed, int Count);
    // Makes the list Count lines of a file's lines as TBDTLines holds them (whole lines, length
    // digits included, untranslated): Text is that text, Ends the end of each of the record's
    // lines from the text's start, FirstBegin where its first line begins. Owner keeps the text
    // and the ends alive as long as the list holds them. The list must be empty.
    void setFileLines(std::shared_ptr<const void> Owner, const char* Text, const quint32* Ends,
                      quint32 FirstBegin, int Count);
    // The line at Index of the lines the list holds.
    TBDTZeile packedLine(int Index) const;
    // The list holds no lines any more.
    void dropLines();
    // The object of the field at Index (made from its line when the list holds lines).
    TBDTFeld* make(int Index) const;
    // The field at Index, as read, keeps Text beside its bytes (Text transliterated), without a
    // change; bytes that are not Text's stay alone.
    void keepReadText(int Index, const QString& Text);
    void makeAll() const;
    // The objects of all lines made, the lines themselves let go: the list then changes as a
    // list of objects.
    void takeOverLines();
    // Appends the fields of a record read from a file (id, content), without change
    // notifications, and empties Read.
    void append(std::vector<std::pair<AnsiString, AnsiString>>& Read);
    // Makes the list Count whole lines as setFileLines takes them (Text, Ends, FirstBegin; without
    // an owner: the reader keeps them), unchanged, dropping the field objects it held but keeping
    // their memory: the record-by-record reader refills its one record instead of building a new
    // one.
    void relines(const char* Text, const quint32* Ends, quint32 FirstBegin, int Count);
    // A new field at the end of the list.
    TBDTFeld* newField();
    // The field goes to the spare fields, its texts and side-table entry dropped.
    void retire(TBDTFeld* Feld);
    // A field object in the blocks, not yet in the list.
    TBDTFeld* newObject() const;
    // Makes room for Count more fields in the last block.
    void reserveBlock(size_t Count) const;

    // The fields in file order. They live in FBlocks, blocks of doubling size that never grow
    // beyond what they reserved: a record's fields take a few allocations instead of one each,
    // and a field never moves while it exists. While the list holds lines, FItems is empty or has
    // one entry per line, null where no object is made yet.
    mutable std::vector<TBDTFeld*> FItems;
    mutable std::vector<std::vector<TBDTFeld>> FBlocks;
    // The record's lines (see setLines) and their number; none for a list of objects. Lines of a
    // TBDTLines (setFileLines) have FLineEnds, FLines then being that text.
    const char* FLines = nullptr;
    int FLineCount = 0;
    const quint32* FLineEnds = nullptr;
    quint32 FFirstBegin = 0;
    std::shared_ptr<const void> FLinesOwner;
    // Field objects of the blocks kept for reuse after refill shortened the list, the next one
    // to use last; their texts are empty.
    std::vector<TBDTFeld*> FSpare;
    bool FChanged = false;
};

// One record: its head line ("8000" and the record type) and its fields.
class TBDTSatz : public TBDTMerkmalTraeger<TBDTSatz>, private TCountedObject {
public:
    explicit TBDTSatz(TBDTSaetze* Collection);

    TBDTSaetze* Parent = nullptr;
    // The file that holds the record, null outside one.
    TBDTDatei* Datei() const;

    TBDTFelder& BDTFelder() { return FBDTFelder; }
    const TBDTFelder& BDTFelder() const { return FBDTFelder; }
    // Id of the head line, "8000" for records read from a file.
    const AnsiString& Kennung() const { return FKennung; }
    void SetKennung(const AnsiString& Value);
    // The record type.
    const AnsiString& Wert() const { return FWert; }
    void SetWert(const AnsiString& Value);
    // Whether the xDT viewer shows the record expanded; no change notification.
    bool Expanded() const { return FExpanded; }
    void SetExpanded(bool Value) { FExpanded = Value; }

    bool Changed() const { return FChanged; }
    void Change();

    // The head line without its line end.
    AnsiString ToString() const;
    // Sets the last field "8100" to the record's length in bytes as the writer writes it (a line
    // the writer cuts counts with its cut length), five digits. Callers add "8100" with "00000"
    // first, so that the total counts that line with its final length.
    void UpdateSatzlaenge();
    // The record's size in bytes, four-digit ids assumed.
    qint64 GesamtgroesseInByte() const;
    // Content of the first field "0201" (practice number) or "0212" (doctor number).
    AnsiString ScanBSNR() const { return FBDTFelder.ValueFromKennung("0201"); }
    AnsiString ScanLANR() const { return FBDTFelder.ValueFromKennung("0212"); }

private:
    friend class TBDTSaetze;
    friend class TBDTSaetzeStreamForm;
    TBDTFelder FBDTFelder;
    AnsiString FKennung;
    AnsiString FWert;
    bool FExpanded = false;
    bool FChanged = false;
};

// The records of one file, in file order.
class TBDTSaetze : private TCountedObject {
public:
    explicit TBDTSaetze(TBDTDatei* AOwner);
    ~TBDTSaetze();
    TBDTSaetze(const TBDTSaetze&) = delete;
    TBDTSaetze& operator=(const TBDTSaetze&) = delete;

    TBDTDatei* Parent = nullptr;

    int Count() const { return int(FItems.size()); }
    TBDTSatz* GetItem(int Index) const;
    // Copies head line and fields of Value into the record at Index.
    void SetItem(int Index, const TBDTSatz& Value);
    TBDTSatz* Items(int Index) const { return GetItem(Index); }

    TBDTSatz* Add();
    TBDTSatz* AddEx(const AnsiString& aKennung, const AnsiString& aWert);
    // A new record at Index (beyond the end: at the end), with change notification.
    TBDTSatz* Insert(int Index);
    // Removes and frees the record at Index, with change notification; nothing outside the list.
    void Delete(int Index);
    // The record at CurIndex goes to NewIndex, the others close up; nothing unless both lie inside
    // the list.
    void Move(int CurIndex, int NewIndex);
    // -1 for a record of another list.
    int IndexOf(const TBDTSatz* Satz) const;
    void Clear();

    // Index of the first record whose Kennung and Wert equal the texts without regard to case;
    // -1 when there is none.
    int IndexOfKennungAndWert(const AnsiString& aKennung, const AnsiString& aWert) const;
    TBDTSatz* BDTSatzOfKennungAndWert(const AnsiString& aKennung, const AnsiString& aWert) const;
    // Index of the first record whose type equals aWert without regard to case; -1 when none.
    int IndexOfWert(const AnsiString& aWert) const;

    bool Changed() const { return FChanged; }
    void Change();

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    friend class TBDTDatei;
    friend class TBDTSaetzeStreamForm;
    // Empties the list and lets go of the lines its records held.
    void clearItems();
    TBDTSatz* append(AnsiString&& aKennung, AnsiString&& aWert);
    // The record-by-record reader's next record: Clear and append, but the record held is reused
    // when it is the only one (its fields are refilled by the reader).
    TBDTSatz* replaceAll(AnsiString&& aKennung, AnsiString&& aWert);

    std::vector<std::unique_ptr<TBDTSatz>> FItems;
    bool FChanged = false;
};

// The lines of a file held in memory (ANSI text without line ends): one text and where each line
// ends, a fraction of the memory of a list of strings for a file of millions of lines. Up to 4 GiB
// of text: Append raises Exception beyond.
class TBDTLines {
public:
    int Count() const { return int(FStorage->Ends.size()); }
    bool IsEmpty() const { return FStorage->Ends.empty(); }
    // Valid until the list changes.
    QByteArrayView Line(int Index) const;
    void Append(QByteArrayView Line);
    void Clear();
    // Room for Bytes of text, when known ahead.
    void Reserve(qsizetype Bytes);

private:
    friend class TBDTDatei;
    // The text is the first Used bytes. Records read by ParseNextBDTSatz share the storage (their
    // fields are its lines, not a copy): a change of the list after that gives it storage of its
    // own first.
    struct TStorage {
        QByteArray Text;
        qsizetype Used = 0;
        std::vector<quint32> Ends;
    };
    // For a change: storage that no record shares.
    TStorage& own();
    std::shared_ptr<TStorage> FStorage = std::make_shared<TStorage>();
};

// The records of a file in the streamable object format, published as TBDTDatei's BDTSaetze: an
// Int32 count, then one item block per record, each as a visible collection item (IntegerA 0,
// Version "1", GUID, ID, IntegerB 0, Marked, UserColor, ImageIndex 0), then its BDTFelder (an
// Int32 count and one such block per field, ending with Kennung and Wert), Kennung, Wert and
// Expanded. Items without identifiers get new ones drawn for the save (not kept). A load replaces
// the records only when every block could be read. It holds no items of its own; the XML form
// does not carry the records.
class TBDTSaetzeStreamForm : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TBDTSaetzeStreamForm(TBDTDatei* Datei);

    bool LoadFromStream(QIODevice& F, const QString& IgnoreClass = {}) override;
    bool SaveToStream(QIODevice& F, const QString& IgnoreProperty = {}) override;
    // Copies the records of Source's file (another stream form) into this one's.
    void Assign(const QObject* Source) override;

private:
    TBDTDatei* const FDatei;
};

// An xDT file. Its stream form (".Bin") holds the records with their markers, colours and
// Expanded, then FileName and CharCode.
class TBDTDatei : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBDTSaetzeStreamForm* BDTSaetze READ saetzeStreamForm)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int CharCode READ charCodeOrdinal WRITE setCharCodeOrdinal)
    Q_CLASSINFO("korvanta.events", "OnNewBDTSatz")

public:
    using TOnNewBDTSatz = std::function<void(TBDTDatei* Sender, TBDTSatz* BDTSatz)>;

    explicit TBDTDatei(QObject* AOwner = nullptr);
    ~TBDTDatei() override;

    TBDTSaetze& BDTSaetze() { return FBDTSaetze; }
    const TBDTSaetze& BDTSaetze() const { return FBDTSaetze; }
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& Value) { SetField(FFileName, Value); }
    TCharCode CharCode() const { return FCharCode; }
    void SetCharCode(TCharCode Value) { SetField(FCharCode, Value); }
    // The owner given to the constructor.
    QObject* Parent() const { return parent(); }

    // Raised by the whole-file reader for each finished record.
    TOnNewBDTSatz OnNewBDTSatz;

    // Results of the last counts.
    int BSNRCount = 0;
    int LANRCount = 0;
    int PatientCount = 0;
    AnsiString BSNRsString;
    AnsiString LANRsString;

    // The whole-file readers stop with a report before their records or lines would take more
    // memory than this (estimated), so that a huge or hostile file cannot exhaust the machine:
    // such files are read with OpenBDTFileDOS. Half the physical memory by default.
    qint64 MaxMemory;
    // The record-by-record reader from an open file cuts a record whose fields would take more
    // memory than this (estimated), with a report: no real record comes near it.
    qint64 MaxRecordMemory = qint64(256) << 20;

    // Reads a whole file and appends its records; with OnlyHeader reading stops at the first
    // record that is not a header record. True on success. With AsUTF8 a file without a signature
    // is read as UTF-8 (its contents then in the ANSI code page, for aCharCode ccISO8859).
    bool LoadBDTFile(const QString& aFileName, bool OnlyHeader, TCharCode aCharCode, bool AsUTF8 = false);
    // True when the file's bytes, without a signature, are valid UTF-8 holding at least one
    // character beyond ASCII: written in UTF-8, whatever character code it declares. False for a
    // file that cannot be read.
    static bool IsMultiByteUTF8File(const QString& aFileName);
    // Where a file ends inside a line, as a transfer or a copy broken off leaves it: the line's
    // number (from 1), its id as far as it came, the bytes its length digits declare without the
    // line end and the bytes it has. Line 0 when the file ends with a whole line (its last line
    // end may be missing) or cannot be read.
    struct TCutShortEnd {
        qint64 Line = 0;
        QString Kennung;
        int Declared = 0;
        int Present = 0;
    };
    static TCutShortEnd CutShortEnd(const QString& aFileName);
    // Builds records from the lines T (ANSI text without line ends); false without a list.
    bool Parse(const QList<AnsiString>* T, bool OnlyHeader);

    // Reads the file's lines into Lines for ParseNextBDTSatz; false for a missing file.
    bool LoadBDTFileEx(const QString& aFileName, TCharCode aCharCode);
    // The next record from Lines, appended to BDTSaetze; null when no line is left.
    TBDTSatz* ParseNextBDTSatz();
    TBDTSatz* GetBDTSatz() { return ParseNextBDTSatz(); }
    TBDTLines Lines;
    int LinesCounter = 0;

    // Opens a file for reading one record at a time; false for a missing file. A file that
    // exists but cannot be opened raises Exception.
    bool OpenBDTFileDOS(const QString& aFileName, TCharCode aCharCode);
    // The next record of the open file, the only one in BDTSaetze; null at the end. Apostrophes
    // in contents come back as acute accents (byte B4h).
    TBDTSatz* ParseNextBDTSatzDOS();
    TBDTSatz* GetBDTSatzDOS() { return ParseNextBDTSatzDOS(); }
    // The same record as its lines, the head line first, without making the record and its
    // fields: a reader that only looks at each record once saves the objects and copies. Valid
    // until the next call of either; empty at the end. BDTSaetze is left alone.
    std::span<const TBDTZeile> ParseNextBDTZeilenDOS();
    bool CloseBDTFileDOS();
    // Bytes of the open file read so far, for progress displays; 0 without an open file.
    qint64 DOSFilePosition() const;

    // A line's length has three digits: no line, its line end included, may be longer than
    // MaxLineLength, so no content of a four-digit field longer than MaxWertLength.
    static constexpr qsizetype MaxLineLength = 999;
    static constexpr qsizetype MaxWertLength = MaxLineLength - 9;

    // Writes all records, replacing the file as a whole (never half-written). Neither "8100" nor
    // "9106" is computed or checked: the caller sets both. A failure raises Exception. A content
    // that still holds a CR or LF is written with blanks in their place, and a line longer than
    // MaxLineLength is cut; each is reported.
    bool SaveBDTFile(const QString& aFileName, TCharCode aCharCode);
    // The same lines as one text, each followed by CR LF.
    AnsiString SaveBDTToString(TCharCode aCharCode);

    // Distinct patient numbers (field "3000", without regard to case); Mehrfache counts repeats.
    int AnzahlPatienten(int& Mehrfache);
    // Distinct practice numbers ("0201") and doctor numbers ("0212"), listed in BSNRsString and
    // LANRsString.
    int AnzahlBSNRs();
    int AnzahlLANRs();
    AnsiString BSNRs();
    AnsiString LANRs();
    AnsiString FirstBSNR() const;
    AnsiString FirstLANR() const;
    AnsiString BSNRFromAbrechnungsdatensatz() const;
    AnsiString LANRFromAbrechnungsdatensatz() const;
    AnsiString AbrechnungsQuartalFromAbrechnungsdatensatz() const;
    int AerztlicheBehandlungenCount() const { return countRecords("0101"); }
    int UeberweisungsfaelleCount() const { return countRecords("0102"); }
    int NotfalldienstVertretungCount() const { return countRecords("0104"); }
    qint64 GesamtgroesseInByte() const;

private:
    template <class TItem> friend class TBDTMerkmalTraeger;
    friend class TBDTFelder;
    friend class TBDTSaetze;
    friend class TBDTSaetzeStreamForm;

    int charCodeOrdinal() const { return int(FCharCode); }
    void setCharCodeOrdinal(int Value) { SetCharCode(TCharCode(Value)); }
    TBDTSaetzeStreamForm* saetzeStreamForm() { return &FStreamForm; }

    // The side table of markers, colours and identifiers (TBDTMerkmalTraeger); a default entry is
    // never kept.
    const TBDTMerkmale& merkmale(const void* Item) const;
    void setMerkmale(const void* Item, TBDTMerkmale&& Value);
    // Drops the entries of a record (with its fields) or a field that leaves the file.
    void vergessen(const TBDTSatz* Satz);
    void vergessen(const TBDTFeld* Feld);

    int countRecords(const char* aSatzart) const;
    AnsiString firstFieldInRecords(const char* aSatzart, const char* aKennung) const;
    QByteArray buildText();
    // Gives the lines read for the record to it.
    void takeLines(TBDTSatz& Satz);
    // The records are gone: so is the memory of their lines.
    void releaseLines();
    // nextLine gives each line's bytes and, where they lost letters of the text it was read as,
    // that text (else null).
    bool parseLines(const std::function<bool(QByteArrayView&, const QString*&)>& nextLine, bool OnlyHeader,
                    qint64 progressMax, const std::function<qint64()>& progressPosition);

    TBDTSaetze FBDTSaetze;
    TBDTSaetzeStreamForm FStreamForm{this};
    QString FFileName;
    TCharCode FCharCode = ccASCII7;
    std::unordered_map<const void*, TBDTMerkmale> FMerkmale;

    // The open file of the record-by-record reader and its pending line.
    struct TDOSFile;
    std::unique_ptr<TDOSFile> FTextFile;
    // Where the readers put the contents of the fields they read.
    struct TContentBlocks;
    std::unique_ptr<TContentBlocks> FContents;
    // The next record of the open file into the line buffer that no record holds; false when no
    // line is left.
    bool readRecordDOS();
};

} // namespace korvanta
