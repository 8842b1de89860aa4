/*
 * Reads, holds and writes files whose lines carry three length digits, an id and a content, as a
 * tree of records and fields. LoadBDTFile and Parse build the records in one pass; LoadBDTFileEx
 * keeps the lines for ParseNextBDTSatz to turn into records one by one; OpenBDTFileDOS and
 * ParseNextBDTSatzDOS hold a single record at a time. They share splitLine and FCharCode, which a
 * line in the file can switch midway. Edits travel upwards through Change, and saving joins the
 * lines again and translates them to the chosen code.
 */
#include "BDTDatei.h"

#include "AnsiCodePage.h"
#include "BDTManager.h"
#include "BaseUtils.h"
#include "Clock.h"
#include "DateTimeUtils.h"
#include "DateUtils.h"
#include "Exception.h"
#include "Logger.h"
#include "ProgressManager.h"
#include "ProtocolManager.h"
#include "SafeFileWrite.h"
#include "ShellManager.h"
#include "StringUtils.h"
#include "XDTLineReader_p.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <array>
#include <cmath>
#include <limits>

#include <unistd.h>

namespace korvanta {

namespace {

// Contents are cut here on reading.
constexpr qsizetype MaxContentLength = 4096;
// Estimated heap use of one field or record beyond its content: the object, its owning pointer
// and the allocator's bookkeeping.
constexpr qint64 ItemOverhead = qint64(sizeof(TBDTFeld)) + 64;

// The id that opens a record; the lines up to the next one with this id are its fields.
const AnsiString& SatzKennung() {
    static const AnsiString s("8000");
    return s;
}

// Record types that a header-only read takes.
bool isHeaderType(const AnsiString& Satzart) {
    static const QSet<QByteArray> types{"stat", "con0", "adt0", "besa", "rvsa",
                                        "adrs", "0010", "0020", "0022"};
    // Compared byte by byte, so case counts: "ADT0" is no header type and ends a header-only read.
    return types.contains(Satzart.bytes());
}

bool translates(TCharCode Code) {
    return Code == ccASCII7 || Code == ccASCII8;
}

// The translation of a character code in both directions as byte tables, built once from the
// foundation's routines. Those map each byte on its own, so translating a text is translating its
// bytes, and a table lookup spares the conversion to Unicode and back for every field of a file.
struct TCodeTables {
    // Both tables are indexed by the unsigned byte value; ToAnsi serves reading, FromAnsi writing.
    std::array<char, 256> ToAnsi;
    std::array<char, 256> FromAnsi;
};

TCodeTables buildTables(TCharCode Code) {
    TCodeTables t;
    for (int b = 0; b < 256; ++b) {
        const QString one(QChar(Windows1252ByteToUnicode(static_cast<unsigned char>(b))));
        const QByteArray toAnsi = AnsiString(CharCodeToAnsi(one, Code)).bytes();
        const QByteArray fromAnsi = AnsiString(AnsiToCharCode(one, Code)).bytes();
        // A conversion that does not give exactly one byte leaves the byte as it is. Text thus
        // keeps its length in translation, which buildText relies on, as the length digits are
        // made beforehand.
        t.ToAnsi[size_t(b)] = toAnsi.size() == 1 ? toAnsi[0] : char(b);
        t.FromAnsi[size_t(b)] = fromAnsi.size() == 1 ? fromAnsi[0] : char(b);
    }
    return t;
}

// Tables for the two codes that translate (ISO 8859 is the ANSI code page itself).
const TCodeTables& codeTables(TCharCode Code) {
    // Both tables are built on the first call. Any code but ccASCII7 gets the second one, so
    // callers ask translates() first.
    static const TCodeTables ascii7 = buildTables(ccASCII7);
    static const TCodeTables ascii8 = buildTables(ccASCII8);
    return Code == ccASCII7 ? ascii7 : ascii8;
}

void translate(char* Data, qsizetype Size, const std::array<char, 256>& Table) {
    // The cast matters where char is signed: byte 0x84 would otherwise be index -124.
    for (qsizetype i = 0; i < Size; ++i)
        Data[i] = Table[static_cast<unsigned char>(Data[i])];
}

// Length digits of a line: the decimal length cut to its first three characters, "0"-padded.
AnsiString lengthDigits(qsizetype Length) {
    return AnsiString::fromBytes(QByteArray::number(Length).left(3).rightJustified(3, '0'));
}

// Half of the physical memory, so 8 GB on a machine with 16 GB, or 2 GB when the system does not
// tell its size.
qint64 defaultMaxMemory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return qint64(2) << 30;
    return qint64(pages) * pageSize / 2;
}

void reportException(const QString& Method, const std::exception& E) {
    ProtocolManager().SendToMainThread(ptException, Method + ExceptionMessage(E));
}

// The report of a whole-file reader that would exceed its memory limit.
Exception tooLargeForMemory(qint64 Limit) {
    // The shift by 20 bits turns bytes into MB: 2147483648 becomes 2048.
    return Exception(
        QStringLiteral("Die Datei ist zu groß, um sie ganz einzulesen (mehr als %1 MB Speicher); sie "
                       "ist satzweise zu lesen.")
            .arg(Limit >> 20));
}

// Upper end of the year window of GetAsDate: an eight-digit content whose last four digits lie
// above it is no "ddmmyyyy" date. Next year still admits dates that practices write ahead.
int yearWindowEnd() {
    return Clock().Now().date().year() + 1;
}

} // namespace

// ---- Splitting lines ----

namespace {

// The id of a line. Four-digit ids share one string each, which spares an allocation per field of
// a large file; the shared strings are kept per thread (their reference counts are atomic, so
// fields may travel between threads).
AnsiString kennungOf(QByteArrayView Text) {
    if (Text.size() == 4) {
        int n = 0;
        for (const char c : Text) {
            // An id with anything but digits has no slot in the shared table and gets a string of
            // its own.
            if (c < '0' || c > '9')
                return AnsiString::fromBytes(Text.toByteArray());
            n = n * 10 + (c - '0');
        }
        // The id's number is its slot, so "0201" is kept in slot 201 and 10000 slots cover "0000"
        // to "9999". A slot is filled when its id first turns up in the thread.
        thread_local std::vector<AnsiString> shared(10000);
        AnsiString& kennung = shared[size_t(n)];
        if (kennung.isEmpty())
            kennung = AnsiString::fromBytes(Text.toByteArray());
        return kennung;
    }
    return AnsiString::fromBytes(Text.toByteArray());
}

// Splits a line into id (positions 4-7) and content (from position 8, at most 4096 characters),
// translates the content from the character code Code and follows a "9106" switch of the code.
void splitLine(QByteArrayView Line, TCharCode& Code, AnsiString& Kennung, AnsiString& Wert) {
    // The three length digits are skipped and not compared with the real length: "014300012345"
    // gives id "3000" and content "12345". Short lines are allowed: five characters give an id of
    // two and no content, three or fewer give an empty id.
    const qsizetype size = Line.size();
    Kennung = kennungOf(size > 3 ? Line.sliced(3, std::min<qsizetype>(4, size - 3)) : QByteArrayView());
    const QByteArrayView content =
        size > 7 ? Line.sliced(7, std::min<qsizetype>(MaxContentLength, size - 7)) : QByteArrayView();
    Wert = AnsiString::fromBytes(content.toByteArray());
    if (translates(Code) && !Wert.isEmpty())
        translate(Wert.bytes().data(), Wert.size(), codeTables(Code).ToAnsi);
    // The switch works from the next line on, as this content is already translated. Code is the
    // caller's variable, so the new code also holds for later calls; any other content leaves it
    // unchanged.
    if (Kennung.size() == 4 && Kennung.bytes() == "9106") {
        const QByteArray& v = Wert.bytes();
        if (v == "1")
            Code = ccASCII7;
        else if (v == "2")
            Code = ccASCII8;
        else if (v == "3" || v == "4")
            Code = ccISO8859;
    }
}

} // namespace

// State of a record-by-record read between two calls. Reader works on File and is declared after
// it, so it is destroyed first.
struct TBDTDatei::TDOSFile {
    QFile File;
    std::unique_ptr<TXDTLineReader> Reader;
    // LastDOSLine: read but not yet handled.
    QByteArray PendingLine;
    // A flag of its own, because an empty PendingLine can be a line that was really read.
    bool HasPendingLine = false;
};

// ---- TBDTFeld ----

TBDTFeld::TBDTFeld(TBDTFelder* Collection) : Parent(Collection) {}

void TBDTFeld::SetKennung(const AnsiString& Value) {
    // An equal value returns early, so setting it again does not mark the file as changed.
    if (FKennung == Value)
        return;
    FKennung = Value;
    Change();
}

void TBDTFeld::SetWert(const AnsiString& Value) {
    if (FWert == Value)
        return;
    FWert = Value;
    Change();
}

// Marks this field and passes the call up through list, record and record list to the file. A
// field without a Parent marks just itself.
void TBDTFeld::Change() {
    FChanged = true;
    if (Parent)
        Parent->Change();
}

AnsiString TBDTFeld::ToString() const {
    // The 5 stands for the three length digits and the CR LF at the line's end: id "3000" with
    // content "12345" is 4 + 5 + 5 = 14, giving "014300012345".
    return lengthDigits(FKennung.size() + FWert.size() + 5) + FKennung + FWert;
}

QString TBDTFeld::DisplayString() const {
    // The test for empty content comes first, so an empty date field shows nothing instead of
    // being converted to a date.
    if (!FWert.isEmpty() && BDTManager().FeldKennungToFeldTyp(FKennung) == BDTFeldTypDatum)
        return DateToStr(GetAsDate());
    return FWert.toQString();
}

// Accepts "ddmmyyyy" and "yyyymmdd", the latter optionally followed by a time, and returns day
// plus fraction of a day. An exception is reported and gives 0, so callers need no handler.
double TBDTFeld::GetAsDate() const {
    try {
        const QString s = FWert.toQString();
        QString dateText = s;
        QString hourText;
        QString minuteText;
        if (s.size() >= 8) {
            // The text is first tried as "ddmmyyyy". "20240315" would have month 24, so it is
            // rearranged to "15032024". The two forms cannot be confused: the last four digits of
            // a valid "yyyymmdd" are 1231 at most, below the year limit of 1900.
            const int day = StrToLongDef(s.mid(0, 2), 0);
            const int month = StrToLongDef(s.mid(2, 2), 0);
            const int year = StrToLongDef(s.mid(4, 4), 0);
            if (year < 1900 || year > yearWindowEnd() || day > 31 || month < 1 || month > 12)
                dateText = s.mid(6, 2) + s.mid(4, 2) + s.mid(0, 4);
            // Positions 8 and 11 are skipped as separators: "20240315 14:30" gives "14" and "30".
            // With just eight characters both texts stay empty and no time is added.
            hourText = s.mid(9, 2);
            minuteText = s.mid(12, 2);
        }
        double result = XDTDateToDate(dateText, 29, true);
        if (!hourText.isEmpty())
            result += EncodeTime(StrToLongDef(hourText, 0), StrToLongDef(minuteText, 0), 0, 0);
        return result;
    } catch (const std::exception& e) {
        reportException(QStringLiteral("TBDTFeld.GetAsDate... "), e);
        return 0;
    }
}

void TBDTFeld::SetAsDate(double Value) {
    // The whole part of the value is the day, so a value below 1 holds a time alone and empties
    // the field. Otherwise the content becomes "yyyymmdd", which GetAsDate recognises and
    // rearranges.
    SetWert(std::trunc(Value) != 0 ? AnsiString(FormatDateTime(QStringLiteral("yyyymmdd"), Value))
                                   : AnsiString());
}

AnsiString TBDTFeld::GetAsFormatDate() const {
    return AnsiString(FormatDateTime(QStringLiteral("dd.mm.yyyy"), GetAsDate()));
}

double TBDTFeld::GetAsTime() const {
    try {
        return XDTTimeToTime(FWert.toQString());
    } catch (const std::exception& e) {
        reportException(QStringLiteral("TBDTFeld.GetAsTime... "), e);
        return 0;
    }
}

void TBDTFeld::SetAsTime(double Value) {
    // A value of 0 means no time and empties the field; 0.5 becomes "1200".
    SetWert(Value != 0 ? AnsiString(FormatDateTime(QStringLiteral("hhnn"), Value)) : AnsiString());
}

void TBDTFeld::SetAsBoolean(bool Value) {
    SetWert(Value ? "1" : "0");
}

AnsiString TBDTFeld::GetAsGeschlecht() const {
    // Just single characters are read, as digit or letter in either case; longer or empty content
    // ends up as "u".
    if (FWert.size() == 1) {
        switch (FWert.at(0)) {
        case '1':
        case 'm':
        case 'M':
            return "m";
        case '2':
        case 'w':
        case 'W':
        case 'f':
        case 'F':
            return "w";
        case 'd':
        case 'D':
            return "d";
        default:
            break;
        }
    }
    return "u";
}

// ---- TBDTFelder ----

TBDTFelder::TBDTFelder(TBDTSatz* AOwner) : Parent(AOwner) {}

TBDTFelder::~TBDTFelder() = default;

TBDTFeld* TBDTFelder::GetItem(int Index) const {
    // The list keeps ownership. Items are held by pointer, so a returned field stays valid while
    // others are added, until Clear or the list's end.
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TBDTFelder::SetItem(int Index, const TBDTFeld& Value) {
    if (TBDTFeld* feld = GetItem(Index)) {
        feld->SetKennung(Value.Kennung());
        feld->SetWert(Value.Wert());
    }
}

TBDTFeld* TBDTFelder::Add() {
    FItems.push_back(std::make_unique<TBDTFeld>(this));
    Change();
    return FItems.back().get();
}

TBDTFeld* TBDTFelder::AddEx(const AnsiString& aKennung, const AnsiString& aValue) {
    TBDTFeld* feld = Add();
    feld->FKennung = aKennung;
    feld->FWert = aValue;
    // Add already called Change, but on a field that was still empty; this call follows once id
    // and content are in place.
    Change();
    return feld;
}

TBDTFeld* TBDTFelder::AddDate(const AnsiString& aKennung, double aDate) {
    TBDTFeld* feld = Add();
    feld->FKennung = aKennung;
    feld->SetAsDate(aDate);
    // Needed even after SetAsDate: a date of 0 leaves the content empty as it was, so SetWert
    // returns early and would not report the new id.
    Change();
    return feld;
}

void TBDTFelder::Clear() {
    if (FItems.empty())
        return;
    FItems.clear();
    Change();
}

// The readers' way in. It takes over both strings and does not call Change, which spares the walk
// up to the file for every line; the caller must call Change itself when done.
void TBDTFelder::append(AnsiString&& aKennung, AnsiString&& aWert) {
    auto feld = std::make_unique<TBDTFeld>(this);
    feld->FKennung = std::move(aKennung);
    feld->FWert = std::move(aWert);
    FItems.push_back(std::move(feld));
}

// The first field with this id wins. An empty result means either no such field or one with empty
// content.
AnsiString TBDTFelder::ValueFromKennung(const AnsiString& aKennung) const {
    for (const auto& feld : FItems)
        if (feld->Kennung() == aKennung)
            return feld->Wert();
    return {};
}

AnsiString TBDTFelder::DateFromKennung(const AnsiString& aKennung) const {
    for (const auto& feld : FItems)
        if (feld->Kennung() == aKennung)
            return feld->GetAsFormatDate();
    return {};
}

double TBDTFelder::DateFromKennungEx(const AnsiString& aKennung) const {
    // Goes by way of the "dd.mm.yyyy" text, so a time of day in the content is dropped. A missing
    // field gives 0.
    const AnsiString text = DateFromKennung(aKennung);
    return text.isEmpty() ? 0 : StrToDateSafe(text.toQString());
}

void TBDTFelder::Change() {
    FChanged = true;
    if (Parent)
        Parent->Change();
}

// ---- TBDTSatz ----

TBDTSatz::TBDTSatz(TBDTSaetze* Collection) : Parent(Collection), FBDTFelder(this) {}

void TBDTSatz::SetKennung(const AnsiString& Value) {
    if (FKennung == Value)
        return;
    FKennung = Value;
    Change();
}

void TBDTSatz::SetWert(const AnsiString& Value) {
    if (FWert == Value)
        return;
    FWert = Value;
    Change();
}

void TBDTSatz::Change() {
    FChanged = true;
    if (Parent)
        Parent->Change();
}

AnsiString TBDTSatz::ToString() const {
    return lengthDigits(FKennung.size() + FWert.size() + 5) + FKennung + FWert;
}

// Writes the size of the whole record, line ends included, as five digits into its "8100" field,
// the last one if there are several; without one nothing happens. That field counts with its
// present content, so it should already hold five characters. A record line of 13 bytes and two
// field lines of 14 give "00041". Call it again after changing fields.
void TBDTSatz::UpdateSatzlaenge() {
    qint64 total = FKennung.size() + FWert.size() + 5;
    TBDTFeld* satzlaenge = nullptr;
    for (const auto& feld : FBDTFelder) {
        total += feld->LineLength();
        if (feld->Kennung().bytes() == "8100")
            satzlaenge = feld.get();
    }
    // Set directly and not through SetWert, so the update alone does not mark the file as changed.
    if (satzlaenge)
        satzlaenge->FWert = AnsiString::fromBytes(QByteArray::number(total).left(5).rightJustified(5, '0'));
}

qint64 TBDTSatz::GesamtgroesseInByte() const {
    qint64 total = FKennung.size() + FWert.size() + 5;
    for (const auto& feld : FBDTFelder)
        total += feld->LineLength();
    return total;
}

// ---- TBDTSaetze ----

TBDTSaetze::TBDTSaetze(TBDTDatei* AOwner) : Parent(AOwner) {}

TBDTSaetze::~TBDTSaetze() = default;

TBDTSatz* TBDTSaetze::GetItem(int Index) const {
    return Index >= 0 && Index < Count() ? FItems[size_t(Index)].get() : nullptr;
}

void TBDTSaetze::SetItem(int Index, const TBDTSatz& Value) {
    TBDTSatz* satz = GetItem(Index);
    // Copying a record onto itself must stop here, as Clear below would delete the fields about to
    // be copied.
    if (!satz || satz == &Value)
        return;
    satz->SetKennung(Value.Kennung());
    satz->SetWert(Value.Wert());
    satz->SetExpanded(Value.Expanded());
    satz->BDTFelder().Clear();
    // The target gets new fields of its own, so the two records share none afterwards.
    for (const auto& feld : Value.BDTFelder())
        satz->BDTFelder().AddEx(feld->Kennung(), feld->Wert());
}

TBDTSatz* TBDTSaetze::Add() {
    FItems.push_back(std::make_unique<TBDTSatz>(this));
    Change();
    return FItems.back().get();
}

TBDTSatz* TBDTSaetze::AddEx(const AnsiString& aKennung, const AnsiString& aWert) {
    TBDTSatz* satz = Add();
    satz->FKennung = aKennung;
    satz->FWert = aWert;
    Change();
    return satz;
}

void TBDTSaetze::Clear() {
    if (FItems.empty())
        return;
    FItems.clear();
    Change();
}

// Like the append of the fields, it leaves Change to the caller. The returned record belongs to
// the list and stays valid while more are appended.
TBDTSatz* TBDTSaetze::append(AnsiString&& aKennung, AnsiString&& aWert) {
    auto satz = std::make_unique<TBDTSatz>(this);
    satz->FKennung = std::move(aKennung);
    satz->FWert = std::move(aWert);
    FItems.push_back(std::move(satz));
    return FItems.back().get();
}

int TBDTSaetze::IndexOfKennungAndWert(const AnsiString& aKennung, const AnsiString& aWert) const {
    // Both search texts are upper-cased once before the loop, so the comparison ignores case. The
    // first match counts; none gives -1.
    const AnsiString kennung = AnsiUpperCase(aKennung);
    const AnsiString wert = AnsiUpperCase(aWert);
    for (int i = 0; i < Count(); ++i) {
        const TBDTSatz& satz = *FItems[size_t(i)];
        if (AnsiUpperCase(satz.Kennung()) == kennung && AnsiUpperCase(satz.Wert()) == wert)
            return i;
    }
    return -1;
}

TBDTSatz* TBDTSaetze::BDTSatzOfKennungAndWert(const AnsiString& aKennung, const AnsiString& aWert) const {
    // An index of -1 is out of range for GetItem and so becomes nullptr.
    return GetItem(IndexOfKennungAndWert(aKennung, aWert));
}

int TBDTSaetze::IndexOfWert(const AnsiString& aWert) const {
    const AnsiString wert = AnsiUpperCase(aWert);
    for (int i = 0; i < Count(); ++i)
        if (AnsiUpperCase(FItems[size_t(i)]->Wert()) == wert)
            return i;
    return -1;
}

void TBDTSaetze::Change() {
    FChanged = true;
    if (Parent)
        Parent->Change();
}

// ---- TBDTLines ----

QByteArrayView TBDTLines::Line(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    const qsizetype begin = Index == 0 ? 0 : FEnds[size_t(Index) - 1];
    return QByteArrayView(FText.constData() + begin, FEnds[size_t(Index)] - begin);
}

void TBDTLines::Append(QByteArrayView Line) {
    FText.append(Line.data(), Line.size());
    FEnds.push_back(FText.size());
}

void TBDTLines::Clear() {
    // New empty objects give the memory back, whereas clearing the vector would keep its capacity.
    FText = QByteArray();
    FEnds = std::vector<qsizetype>();
}

// ---- TBDTDatei ----

TBDTDatei::TBDTDatei(QObject* AOwner)
    : TStreamableClass(AOwner), MaxMemory(defaultMaxMemory()), FBDTSaetze(this) {}

TBDTDatei::~TBDTDatei() = default;

// The loop behind Parse and LoadBDTFile: nextLine delivers lines until it returns false, and new
// records are appended to those already held. On an exception the records read so far stay and the
// result is false.
bool TBDTDatei::parseLines(const std::function<bool(QByteArrayView&)>& nextLine, bool OnlyHeader,
                           qint64 progressMax, const std::function<qint64()>& progressPosition) {
    const int maximum = int(std::min<qint64>(progressMax, std::numeric_limits<int>::max()));
    ProgressManager().Run(this, 0, maximum, FFileName);
    // Ends the progress display on every way out, exceptions included.
    const auto stopProgress = qScopeGuard([this] { ProgressManager().Stop(this); });

    TBDTSatz* current = nullptr;
    bool added = false;
    // A record is complete only when the next one starts or the lines end, so OnNewBDTSatz is
    // raised at those points, with all its fields in place.
    auto finishRecord = [&] {
        if (current && OnNewBDTSatz)
            OnNewBDTSatz(this, current);
        current = nullptr;
    };
    try {
        qint64 memory = 0;
        qint64 index = 0;
        QByteArrayView line;
        AnsiString kennung;
        AnsiString wert;
        while (nextLine(line)) {
            if (index % 100 == 0)
                ProgressManager().Change(this, 0, maximum, int(std::min<qint64>(progressPosition(), maximum)),
                                         FFileName);
            ++index;
            splitLine(line, FCharCode, kennung, wert);
            // Counted before the line is stored, so the limit stops the read ahead of the
            // allocation in the record.
            memory += ItemOverhead + wert.size();
            if (memory > MaxMemory)
                throw tooLargeForMemory(MaxMemory);
            if (kennung == SatzKennung()) {
                // Checked before appending, so the first record of another type is left out; the
                // last header record is still reported after the loop.
                if (OnlyHeader && !isHeaderType(wert))
                    break;
                finishRecord();
                current = FBDTSaetze.append(std::move(kennung), std::move(wert));
                added = true;
            } else if (current) {
                // Lines ahead of the first "8000" belong to no record and are dropped.
                current->BDTFelder().append(std::move(kennung), std::move(wert));
                added = true;
            }
        }
        finishRecord();
    } catch (const std::exception& e) {
        // append does not report changes, so one call here covers all the lines, also those taken
        // in before the failure.
        if (added)
            Change();
        reportException(QStringLiteral("TBDTDatei.Parse... "), e);
        return false;
    }
    if (added)
        Change();
    return true;
}

bool TBDTDatei::Parse(const QList<AnsiString>* T, bool OnlyHeader) {
    if (!T)
        return false;
    qsizetype next = 0;
    return parseLines(
        [&](QByteArrayView& line) {
            if (next >= T->size())
                return false;
            // The view points into the list's own string, so T must stay unchanged while parsing
            // runs.
            line = QByteArrayView((*T)[next++].bytes());
            return true;
        },
        OnlyHeader, T->size(), [&] { return qint64(next); });
}

bool TBDTDatei::LoadBDTFile(const QString& aFileName, bool OnlyHeader, TCharCode aCharCode) {
    // The starting code; a "9106" line may replace it while reading.
    FCharCode = aCharCode;
    const int traceIndex = Logger().EnterMethode(QStringLiteral("TBDTDatei.LoadBDTFile... ") + aFileName);
    const auto leave = qScopeGuard([traceIndex] { Logger().LeaveMethode(traceIndex); });
    if (!QFileInfo(aFileName).isFile()) {
        Logger().WriteWithLevel(QStringLiteral("BDT-Datei ") + aFileName +
                                QStringLiteral(" nicht vorhanden!"));
        return false;
    }
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TBDTDatei.LoadBDTFile... ") + file.errorString());
        return false;
    }
    // The lines go straight into records: the file's text is never held as a whole.
    TXDTLineReader reader(file);
    // A read error is kept here and ends the parsing as the end of the file would. It is then
    // reported under this method's name, and the file name is not taken over.
    QString readError;
    // Progress is counted in KB to fit an int, plus 1 so that the maximum is not 0: 3000000 bytes
    // give 2930.
    const bool result = parseLines(
        [&](QByteArrayView& line) {
            try {
                return reader.ReadLine(line);
            } catch (const std::exception& e) {
                readError = ExceptionMessage(e);
                return false;
            }
        },
        OnlyHeader, file.size() / 1024 + 1, [&] { return reader.Position() / 1024; });
    if (!readError.isEmpty()) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TBDTDatei.LoadBDTFile... ") + readError);
        return false;
    }
    SetFileName(aFileName);
    // Has to follow the parsing, which marks the file as changed; freshly loaded data counts as
    // unchanged.
    Changed = false;
    return result;
}

bool TBDTDatei::LoadBDTFileEx(const QString& aFileName, TCharCode aCharCode) {
    FCharCode = aCharCode;
    if (!QFileInfo(aFileName).isFile())
        return false;
    SetFileName(aFileName);
    // Drops the lines of an earlier load and starts ParseNextBDTSatz at the first line again.
    Lines.Clear();
    LinesCounter = 0;
    try {
        QFile file(aFileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            throw Exception(file.errorString());
        // The records that ParseNextBDTSatz builds from the lines come on top of them.
        if (2 * file.size() > MaxMemory)
            throw tooLargeForMemory(MaxMemory);
        Lines.Reserve(file.size());
        TXDTLineReader reader(file);
        QByteArrayView line;
        qint64 memory = 0;
        while (reader.ReadLine(line)) {
            // The line's bytes count twice, once for the stored line and once for the field or
            // record later built from it.
            memory += ItemOverhead + 2 * line.size();
            if (memory > MaxMemory)
                throw tooLargeForMemory(MaxMemory);
            Lines.Append(line);
        }
    } catch (const std::exception& e) {
        // A failed load keeps no lines, so ParseNextBDTSatz then returns nullptr instead of
        // records from half a file.
        Lines.Clear();
        Changed = false;
        ShellManager().ShowMessage(ExceptionMessage(e));
        return false;
    }
    Changed = false;
    return true;
}

// Builds the next record from the lines of LoadBDTFileEx and returns nullptr when none is left.
// Records add up in FBDTSaetze, which owns them.
TBDTSatz* TBDTDatei::ParseNextBDTSatz() {
    TBDTSatz* result = nullptr;
    try {
        AnsiString kennung;
        AnsiString wert;
        while (LinesCounter >= 0 && LinesCounter < Lines.Count()) {
            splitLine(Lines.Line(LinesCounter++), FCharCode, kennung, wert);
            if (kennung == SatzKennung()) {
                if (result) {
                    // This line opens the following record, so it is put back for the next call.
                    // Splitting it twice does no harm, as an "8000" line does not alter the code.
                    --LinesCounter;
                    return result;
                }
                result = FBDTSaetze.append(std::move(kennung), std::move(wert));
                FBDTSaetze.Change();
            } else if (result) {
                result->BDTFelder().append(std::move(kennung), std::move(wert));
            }
        }
    } catch (const std::exception& e) {
        reportException(QStringLiteral("TBDTDatei.ParseNextBDTSatz... "), e);
    }
    return result;
}

bool TBDTDatei::OpenBDTFileDOS(const QString& aFileName, TCharCode aCharCode) {
    FCharCode = aCharCode;
    if (!QFileInfo(aFileName).isFile())
        return false;
    SetFileName(aFileName);
    auto textFile = std::make_unique<TDOSFile>();
    textFile->File.setFileName(aFileName);
    // A missing file gives false, but one that exists and cannot be opened throws, so callers must
    // expect both.
    if (!textFile->File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Exception(textFile->File.errorString());
    textFile->Reader = std::make_unique<TXDTLineReader>(textFile->File);
    // Taken over only once it is open, so a failure leaves an earlier file in use; success closes
    // that one.
    FTextFile = std::move(textFile);
    Changed = false;
    return true;
}

// Returns the next record, or nullptr at the end of the file or when none is open. It reads one
// line ahead, since only the next "8000" shows that a record is complete.
TBDTSatz* TBDTDatei::ParseNextBDTSatzDOS() {
    if (!FTextFile)
        return nullptr;
    TDOSFile& textFile = *FTextFile;
    TBDTSatz* result = nullptr;
    try {
        QByteArrayView line;
        // True on the first call, and after an error or the end of the file; otherwise the line
        // kept from the last call is used.
        if (!textFile.HasPendingLine) {
            if (!textFile.Reader->ReadLine(line))
                return nullptr;
            textFile.PendingLine = line.toByteArray();
            textFile.HasPendingLine = true;
        }
        qint64 memory = 0;
        AnsiString kennung;
        AnsiString wert;
        for (;;) {
            splitLine(textFile.PendingLine, FCharCode, kennung, wert);
            // Apostrophes become the acute accent of the ANSI code page. This comes after the
            // translation, byte for byte, and only in this way of reading.
            if (wert.indexOf('\'') >= 0)
                wert.bytes().replace('\'', '\xB4');
            if (kennung == SatzKennung()) {
                // PendingLine still holds the opening line of the next record, and the next call
                // starts with it.
                if (result)
                    return result;
                // Frees the record of the previous call, so a caller must be done with it before
                // asking for the next.
                FBDTSaetze.Clear();
                result = FBDTSaetze.append(std::move(kennung), std::move(wert));
                FBDTSaetze.Change();
            } else if (result) {
                // One record is held at a time; a record beyond all reason is cut rather than let
                // a hostile file grow memory without bound.
                memory += ItemOverhead + wert.size();
                if (memory > MaxRecordMemory)
                    throw Exception(
                        QStringLiteral("Satz zu groß (mehr als %1 MB Speicher), der Rest des Satzes "
                                       "wird übergangen.")
                            .arg(MaxRecordMemory >> 20));
                result->BDTFelder().append(std::move(kennung), std::move(wert));
            }
            if (!textFile.Reader->ReadLine(line)) {
                // The last record is returned here; the next call finds no further line and
                // returns nullptr.
                textFile.HasPendingLine = false;
                return result;
            }
            // line is just a view, so its bytes are copied into the buffer that lasts between
            // calls.
            textFile.PendingLine.resize(line.size());
            std::copy(line.begin(), line.end(), textFile.PendingLine.begin());
        }
    } catch (const std::exception& e) {
        reportException(QStringLiteral("TBDTDatei.ParseNextBDTSatzDOS... "), e);
        // The line that failed is done with; the next call goes on after it.
        textFile.HasPendingLine = false;
    }
    // After an error this is the part of the record built so far. The next call passes over its
    // remaining lines, as they come before the next "8000".
    return result;
}

bool TBDTDatei::CloseBDTFileDOS() {
    // Closes the file and drops the line read ahead; the last record stays in FBDTSaetze. Without
    // an open file this does nothing.
    FTextFile.reset();
    return true;
}

QByteArray TBDTDatei::buildText() {
    QByteArray text;
    // The exact size is known beforehand, but at most 1 GB is reserved at once; a longer text
    // grows as needed.
    text.reserve(qsizetype(std::min<qint64>(GesamtgroesseInByte(), qint64(1) << 30)));
    auto appendLine = [&](const AnsiString& line) {
        // Just the line added last is translated, in place from its start offset, so earlier lines
        // are not translated twice.
        const qsizetype start = text.size();
        text += line.bytes();
        if (translates(FCharCode))
            translate(text.data() + start, line.size(), codeTables(FCharCode).FromAnsi);
        text += "\r\n";
    };
    for (const auto& satz : FBDTSaetze) {
        appendLine(satz->ToString());
        for (const auto& feld : satz->BDTFelder())
            appendLine(feld->ToString());
    }
    return text;
}

bool TBDTDatei::SaveBDTFile(const QString& aFileName, TCharCode aCharCode) {
    const int traceIndex = Logger().EnterMethode(QStringLiteral("TBDTDatei.SaveBDTFile... ") + aFileName);
    const auto leave = qScopeGuard([traceIndex] { Logger().LeaveMethode(traceIndex); });
    FCharCode = aCharCode;
    // The whole text is built before the file is touched.
    const QByteArray text = buildText();
    SetFileName(aFileName);
    // Practice systems poll their exchange folders: they must never see a half-written file.
    QString error;
    // A failed write throws and does not return false, so callers need a handler, as
    // WriteBDTSwitchFile has.
    if (!WriteFileAtomic(aFileName, text, false, &error))
        throw Exception(aFileName + QStringLiteral(": ") + error);
    return true;
}

AnsiString TBDTDatei::SaveBDTToString(TCharCode aCharCode) {
    FCharCode = aCharCode;
    // The bytes of the result are in aCharCode, which for the two translating codes is not the
    // ANSI code page.
    return AnsiString::fromBytes(buildText());
}

// ---- Counts and look-ups ----

namespace {
// Distinct contents of every field Kennung, compared without regard to case, in file order.
QList<AnsiString> distinctValues(const TBDTSaetze& Saetze, const char* Kennung, int* Repeats) {
    QList<AnsiString> values;
    QSet<QByteArray> seen;
    for (const auto& satz : Saetze)
        for (const auto& feld : satz->BDTFelder()) {
            if (feld->Kennung().bytes() != Kennung)
                continue;
            // Upper-cased text decides what is a repeat, while the first spelling is kept: "A1",
            // "a1", "B2" give two values and one repeat. Repeats may be null and is added to, so
            // the caller sets it to 0 first.
            if (seen.contains(AnsiUpperCase(feld->Wert()).bytes())) {
                if (Repeats)
                    ++*Repeats;
                continue;
            }
            seen.insert(AnsiUpperCase(feld->Wert()).bytes());
            values.append(feld->Wert());
        }
    return values;
}

AnsiString commaList(const QList<AnsiString>& Values) {
    AnsiString list;
    for (const AnsiString& value : Values)
        list += value + AnsiString(",");
    // A final "," goes, unless it is all there is.
    if (list.size() > 1 && list.endsWith(","))
        list = list.left(list.size() - 1);
    return list;
}
} // namespace

int TBDTDatei::AnzahlPatienten(int& Mehrfache) {
    Mehrfache = 0;
    PatientCount = int(distinctValues(FBDTSaetze, "3000", &Mehrfache).size());
    return PatientCount;
}

int TBDTDatei::AnzahlBSNRs() {
    const QList<AnsiString> values = distinctValues(FBDTSaetze, "0201", nullptr);
    BSNRCount = int(values.size());
    BSNRsString = commaList(values);
    return BSNRCount;
}

int TBDTDatei::AnzahlLANRs() {
    const QList<AnsiString> values = distinctValues(FBDTSaetze, "0212", nullptr);
    LANRCount = int(values.size());
    LANRsString = commaList(values);
    return LANRCount;
}

AnsiString TBDTDatei::BSNRs() {
    // An empty list is taken as not yet computed. Once filled it is returned as it stands, and
    // AnzahlBSNRs renews it.
    if (BSNRsString.isEmpty())
        AnzahlBSNRs();
    return BSNRsString;
}

AnsiString TBDTDatei::LANRs() {
    if (LANRsString.isEmpty())
        AnzahlLANRs();
    return LANRsString;
}

// Looks through all records of the type, so one without the field does not end the search. Types
// and ids must match exactly, case included.
AnsiString TBDTDatei::firstFieldInRecords(const char* aSatzart, const char* aKennung) const {
    for (const auto& satz : FBDTSaetze) {
        if (satz->Kennung() != SatzKennung() || satz->Wert().bytes() != aSatzart)
            continue;
        for (const auto& feld : satz->BDTFelder())
            if (feld->Kennung().bytes() == aKennung)
                return feld->Wert();
    }
    return {};
}

AnsiString TBDTDatei::FirstBSNR() const {
    // Only records of type "0010" are searched, whereas FirstLANR takes the field from a record of
    // any type.
    for (const auto& satz : FBDTSaetze) {
        if (satz->Wert().bytes() != "0010")
            continue;
        for (const auto& feld : satz->BDTFelder())
            if (feld->Kennung().bytes() == "0201")
                return feld->Wert();
    }
    return {};
}

AnsiString TBDTDatei::FirstLANR() const {
    for (const auto& satz : FBDTSaetze)
        for (const auto& feld : satz->BDTFelder())
            if (feld->Kennung().bytes() == "0212")
                return feld->Wert();
    return {};
}

AnsiString TBDTDatei::BSNRFromAbrechnungsdatensatz() const {
    return firstFieldInRecords("besa", "0201");
}

AnsiString TBDTDatei::LANRFromAbrechnungsdatensatz() const {
    return firstFieldInRecords("besa", "0212");
}

AnsiString TBDTDatei::AbrechnungsQuartalFromAbrechnungsdatensatz() const {
    return firstFieldInRecords("adt0", "9204");
}

int TBDTDatei::countRecords(const char* aSatzart) const {
    int count = 0;
    for (const auto& satz : FBDTSaetze)
        if (satz->Kennung() == SatzKennung() && satz->Wert().bytes() == aSatzart)
            ++count;
    return count;
}

// Summed anew on each call. Translation keeps lengths, so it is also the size of the text that
// buildText makes.
qint64 TBDTDatei::GesamtgroesseInByte() const {
    qint64 total = 0;
    for (const auto& satz : FBDTSaetze)
        total += satz->GesamtgroesseInByte();
    return total;
}

} // namespace korvanta
