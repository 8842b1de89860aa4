#include "xdt/BDTDatei.h"

#include "billing/BDT_StatistikIndex.h"
#include "os/HugePages.h"
#include "os/SafeFileWrite.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/AnsiCodePage.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/TextBlocks.h"
#include "xdt/BDTManager.h"
#include "xdt/XDTLineReader_p.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include <unistd.h>

namespace korvanta {

namespace {

// Contents are cut here on reading.
constexpr qsizetype MaxContentLength = 4096;
// Estimated heap use of one field or record beyond its content: the object, its owning pointer
// and the allocator's bookkeeping.
constexpr qint64 ItemOverhead = qint64(sizeof(TBDTFeld)) + 64;

const AnsiString& SatzKennung() {
    static const AnsiString s("8000");
    return s;
}

// Record types that a header-only read takes.
bool isHeaderType(const AnsiString& Satzart) {
    static const QSet<QByteArray> types{"stat", "con0", "adt0", "besa", "rvsa",
                                        "adrs", "0010", "0020", "0022"};
    return types.contains(Satzart.bytes());
}

bool translates(TCharCode Code) {
    return Code == ccASCII7 || Code == ccASCII8 || Code == ccISO8859_15;
}

// The translation of a character code in both directions as byte tables, built once from the
// foundation's routines. Those map each byte on its own, so translating a text is translating its
// bytes, and a table lookup spares the conversion to Unicode and back for every field of a file.
struct TCodeTables {
    std::array<char, 256> ToAnsi;
    std::array<char, 256> FromAnsi;
};

TCodeTables buildTables(TCharCode Code) {
    TCodeTables t;
    for (int b = 0; b < 256; ++b) {
        const QString one(QChar(Windows1252ByteToUnicode(static_cast<unsigned char>(b))));
        const QByteArray toAnsi = AnsiString(CharCodeToAnsi(one, Code)).bytes();
        const QByteArray fromAnsi = AnsiString(AnsiToCharCode(one, Code)).bytes();
        t.ToAnsi[size_t(b)] = toAnsi.size() == 1 ? toAnsi[0] : char(b);
        t.FromAnsi[size_t(b)] = fromAnsi.size() == 1 ? fromAnsi[0] : char(b);
    }
    return t;
}

// Tables for the codes that translate (ISO 8859 is the ANSI code page itself).
const TCodeTables& codeTables(TCharCode Code) {
    static const TCodeTables ascii7 = buildTables(ccASCII7);
    static const TCodeTables ascii8 = buildTables(ccASCII8);
    static const TCodeTables iso885915 = buildTables(ccISO8859_15);
    return Code == ccASCII7 ? ascii7 : Code == ccASCII8 ? ascii8 : iso885915;
}

// What each byte of a field's content becomes as it is read: its translation from Code, then an
// apostrophe as an acute accent when Accents asks for it. One pass over the content does both.
const std::array<char, 256>& contentTable(TCharCode Code, bool Accents) {
    static const auto build = [](TCharCode code, bool accents) {
        std::array<char, 256> t;
        for (int b = 0; b < 256; ++b) {
            const char c = translates(code) ? codeTables(code).ToAnsi[size_t(b)] : char(b);
            t[size_t(b)] = accents && c == '\'' ? '\xB4' : c;
        }
        return t;
    };
    static const std::array<std::array<char, 256>, 8> tables = {
        build(ccASCII7, false),     build(ccASCII7, true),    build(ccASCII8, false),
        build(ccASCII8, true),      build(ccISO8859, false),  build(ccISO8859, true),
        build(ccISO8859_15, false), build(ccISO8859_15, true)};
    const size_t code = Code == ccASCII7 ? 0 : Code == ccASCII8 ? 2 : Code == ccISO8859_15 ? 6 : 4;
    return tables[code + (Accents ? 1 : 0)];
}

// Size bytes from In through Table to Out, which may be In.
void translate(const char* In, qsizetype Size, char* Out, const std::array<char, 256>& Table) {
    for (qsizetype i = 0; i < Size; ++i)
        Out[i] = Table[static_cast<unsigned char>(In[i])];
}

// Length digits of a line: the decimal length cut to its first three characters, "0"-padded.
AnsiString lengthDigits(qsizetype Length) {
    return AnsiString::fromBytes(QByteArray::number(Length).left(3).rightJustified(3, '0'));
}

// The longest content the writer puts behind an id of that length: the line, its length digits
// and line end included, has at most MaxLineLength bytes.
qsizetype maxWrittenWert(qsizetype KennungSize) {
    return std::max<qsizetype>(0, TBDTDatei::MaxLineLength - 5 - KennungSize);
}

// The content's length as the writer writes it, cut where the line would be too long.
qsizetype writtenWertSize(qsizetype KennungSize, qsizetype WertSize) {
    return std::min(WertSize, maxWrittenWert(KennungSize));
}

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

// The ids "0000" to "9999", each followed by a zero byte.
constexpr std::array<char, 5 * 10000> XDTNumericIds = [] {
    std::array<char, 5 * 10000> ids{};
    for (int n = 0; n < 10000; ++n) {
        ids[size_t(5 * n)] = char('0' + n / 1000);
        ids[size_t(5 * n + 1)] = char('0' + n / 100 % 10);
        ids[size_t(5 * n + 2)] = char('0' + n / 10 % 10);
        ids[size_t(5 * n + 3)] = char('0' + n % 10);
    }
    return ids;
}();

// The id of a line. Four-digit ids refer to the constant table instead of a copy of their own:
// no allocation and no reference count per field of a large file.
AnsiString kennungOf(QByteArrayView Text) {
    if (Text.size() == 4) {
        int n = 0;
        for (const char c : Text) {
            if (c < '0' || c > '9')
                return AnsiString::fromBytes(Text.toByteArray());
            n = n * 10 + (c - '0');
        }
        return AnsiString::fromBytes(QByteArray::fromRawData(XDTNumericIds.data() + 5 * n, 4));
    }
    return AnsiString::fromBytes(Text.toByteArray());
}

// The id of a line: positions 4-7, fewer when the line is shorter.
QByteArrayView kennungView(QByteArrayView Line) {
    const qsizetype size = Line.size();
    return size > 3 ? Line.sliced(3, std::min<qsizetype>(4, size - 3)) : QByteArrayView();
}

// The content of a line: from position 8, at most MaxContentLength bytes.
QByteArrayView contentView(QByteArrayView Line) {
    const qsizetype size = Line.size();
    return size > 7 ? Line.sliced(7, std::min<qsizetype>(MaxContentLength, size - 7)) : QByteArrayView();
}

// Four bytes compared in place: this runs for every line of a file, and the library's comparison
// is a call.
bool isKennung(QByteArrayView Id, const char (&Expected)[5]) {
    return Id.size() == 4 && std::memcmp(Id.data(), Expected, 4) == 0;
}

bool isSatzKennung(QByteArrayView Line) {
    return isKennung(kennungView(Line), "8000");
}

} // namespace

// What the readers keep between lines: the contents of the fields they read, packed into shared
// blocks (the millions of fields of a billing file take a few thousand allocations), and the fields
// of the record being read.
struct TBDTDatei::TContentBlocks {
    TTextBlocks Texts;
    // Id and content of each field, handed to the record when it is complete: its fields then take
    // one block of the size they need.
    std::vector<std::pair<AnsiString, AnsiString>> Fields;
    // The lines of the record a whole-file reader reads: ids and translated contents one after the
    // other in one buffer (its first Used bytes; it only grows) and where each begins beside it
    // (the buffer may move while the record grows), given to the record once it is complete
    // (PackLines).
    std::vector<char> Bytes;
    qsizetype Used = 0;
    std::vector<std::pair<qsizetype, qsizetype>> Starts;
    // The views the record-by-record reader hands out (ZeilenOf).
    std::vector<TBDTZeile> Zeilen;
    // Lines of the record being read (index into Starts) whose bytes lost letters of the text the
    // line was decoded from, with that text's content: their fields keep it (takeLines). Empty
    // for 8-bit files.
    std::vector<std::pair<int, QString>> UnicodeContents;

    // Splits a line into id (positions 4-7) and content (from position 8, at most 4096
    // characters), translates the content from the character code Code, turns apostrophes into
    // acute accents (byte B4h) when asked and follows a "9106" switch of the code.
    void ReadField(QByteArrayView Line, TCharCode& Code, bool Accents, AnsiString& Kennung,
                   AnsiString& Wert) {
        const QByteArrayView id = kennungView(Line);
        Kennung = kennungOf(id);
        const QByteArrayView content = ContentView(Line);
        const qsizetype n = content.size();
        translate(content.data(), n, Texts.Reserve(n), contentTable(Code, Accents));
        Wert = AnsiString::fromBytes(Texts.Take(n));
        followSwitch(id, Wert.bytes(), Code);
    }

    // ReadField into Bytes: the line joins the record being read.
    void AppendZeile(QByteArrayView Line, TCharCode& Code) {
        const QByteArrayView id = kennungView(Line);
        const QByteArrayView content = ContentView(Line);
        const qsizetype start = Used;
        Used += id.size() + content.size();
        if (Used > qsizetype(Bytes.size()))
            Bytes.resize(std::max(size_t(Used), 2 * Bytes.size()));
        char* data = Bytes.data() + start;
        // An empty line's views have no data at all, which memcpy must not be given.
        if (!id.isEmpty())
            std::memcpy(data, id.data(), size_t(id.size()));
        useTable(Code);
        if (FNurApostroph) {
            char* wert = data + id.size();
            if (!content.isEmpty())
                std::memcpy(wert, content.data(), size_t(content.size()));
            if (Accents)
                std::replace(wert, wert + content.size(), '\'', '\xB4');
        } else {
            translate(content.data(), content.size(), data + id.size(), *FTabelle);
        }
        Starts.emplace_back(start, id.size());
        followSwitch(id, QByteArrayView(data + id.size(), content.size()), Code);
    }
    // The line AppendZeile took last was decoded from Line, which holds letters its bytes lack.
    // The decoded text needs no translation; its content is cut as contentView cuts the bytes.
    void KeepUnicodeContent(const QString& Line) {
        UnicodeContents.emplace_back(int(Starts.size()) - 1,
                                     Line.size() > 7 ? Line.mid(7, MaxContentLength) : QString());
    }
    // AppendZeile turns apostrophes into acute accents (the record-by-record reader) or not (the
    // whole-file readers).
    void SetAccents(bool Value) {
        if (Value == Accents)
            return;
        Accents = Value;
        FTabellenCode = TCharCode(-1);
    }
    // The whole-file readers' records keep their lines here, in huge-page chunks: hundreds of MB
    // for a large file, each 4 KiB page of which would cost a fault of its own. Given back when
    // the records go.
    std::unique_ptr<TBDT_Arena> LineMemory;
    // The lines read since ClearZeilen as TBDTFelder::setLines takes them, in LineMemory.
    const char* PackLines() {
        if (!LineMemory)
            LineMemory = std::make_unique<TBDT_Arena>();
        const size_t count = Starts.size();
        char* packed = static_cast<char*>(
            LineMemory->allocate(sizeof(quint32) * count + size_t(Used), alignof(quint32)));
        auto* ends = reinterpret_cast<quint32*>(packed);
        for (size_t i = 0; i < count; ++i)
            ends[i] = quint32(i + 1 < count ? Starts[i + 1].first : Used);
        if (Used > 0)
            std::memcpy(packed + sizeof(quint32) * count, Bytes.data(), size_t(Used));
        return packed;
    }
    // The record-by-record reader's lines: whole lines of the file one after the other (length
    // digits, id and content, cut where the content passes MaxContentLength), each content
    // translated as AppendZeile translates it, and where each line ends. Two buffers: the record
    // in BDTSaetze keeps the one it was read into (Held) until the next record replaces it, and
    // lines are read into the other.
    struct TLineBuffer {
        std::vector<char> Text;
        qsizetype Used = 0;
        std::vector<quint32> Ends;
        // Contents in the ANSI code page were read: their apostrophes wait for AccentLines.
        bool Apostrophes = false;
    };
    std::array<TLineBuffer, 2> LineBuffers;
    int HeldLineBuffer = 1;
    TLineBuffer& FreeLineBuffer() { return LineBuffers[size_t(1 - HeldLineBuffer)]; }

    // A line of the file, as it is, joins Buffer: no id and content of its own, one copy.
    void AppendLine(QByteArrayView Line, TCharCode& Code, TLineBuffer& Buffer) {
        const qsizetype size = std::min<qsizetype>(Line.size(), 7 + MaxContentLength);
        const qsizetype start = Buffer.Used;
        Buffer.Used += size;
        if (Buffer.Used > qsizetype(Buffer.Text.size()))
            Buffer.Text.resize(std::max(size_t(Buffer.Used), 2 * Buffer.Text.size()));
        char* data = Buffer.Text.data() + start;
        copyShort(data, Line.data(), size);
        if (size > 7) {
            useTable(Code);
            // Apostrophes of the ANSI code page wait for AccentLines: most records hold none.
            if (!FNurApostroph)
                translate(data + 7, size - 7, data + 7, *FTabelle);
            else if (Accents)
                Buffer.Apostrophes = true;
        }
        Buffer.Ends.push_back(quint32(Buffer.Used));
        // Only a "9106" line switches the code: the test stays here, not in a call per line.
        if (size >= 7 && std::memcmp(data + 3, "9106", 4) == 0) {
            const QByteArrayView stored(data, size);
            followSwitch(kennungView(stored), contentView(stored), Code);
        }
    }
    // Size bytes from In to Out, which do not overlap. Lines are short: the compiler's inline
    // copy of a length it does not know (a string move) starts up slower than a few moves of
    // sixteen bytes, the last of which may overlap the one before.
    static void copyShort(char* Out, const char* In, qsizetype Size) {
        if (Size >= 16) {
            qsizetype i = 0;
            for (; i + 16 <= Size; i += 16)
                std::memcpy(Out + i, In + i, 16);
            if (i < Size)
                std::memcpy(Out + Size - 16, In + Size - 16, 16);
        } else if (Size >= 8) {
            std::memcpy(Out, In, 8);
            std::memcpy(Out + Size - 8, In + Size - 8, 8);
        } else if (Size >= 4) {
            std::memcpy(Out, In, 4);
            std::memcpy(Out + Size - 4, In + Size - 4, 4);
        } else {
            for (qsizetype i = 0; i < Size; ++i)
                Out[i] = In[i];
        }
    }
    // The apostrophes AppendLine left in the contents of lines in the ANSI code page become acute
    // accents, once the record is read: a search of the whole record finds most records without.
    static void AccentLines(TLineBuffer& Buffer) {
        if (!Buffer.Apostrophes)
            return;
        Buffer.Apostrophes = false;
        if (!std::memchr(Buffer.Text.data(), '\'', size_t(Buffer.Used)))
            return;
        // Translated contents hold none (their tables turn them into accents as well); ids and
        // length digits keep theirs.
        for (size_t i = 0; i < Buffer.Ends.size(); ++i) {
            const quint32 begin = i == 0 ? 0 : Buffer.Ends[i - 1];
            if (Buffer.Ends[i] > begin + 7)
                std::replace(Buffer.Text.data() + begin + 7, Buffer.Text.data() + Buffer.Ends[i], '\'', '\xB4');
        }
    }
    // Line Index of Buffer.
    static QByteArrayView LineOf(const TLineBuffer& Buffer, size_t Index) {
        const quint32 begin = Index == 0 ? 0 : Buffer.Ends[Index - 1];
        return QByteArrayView(Buffer.Text.data() + begin, Buffer.Ends[Index] - begin);
    }
    // Buffer's lines as views of their ids and contents, from the head line on.
    std::span<const TBDTZeile> ZeilenOf(const TLineBuffer& Buffer) {
        Zeilen.resize(Buffer.Ends.size());
        for (size_t i = 0; i < Zeilen.size(); ++i) {
            const QByteArrayView line = LineOf(Buffer, i);
            Zeilen[i] = {kennungView(line), contentView(line)};
        }
        return Zeilen;
    }

    void ClearZeilen() {
        Used = 0;
        Starts.clear();
        UnicodeContents.clear();
    }

    static QByteArrayView ContentView(QByteArrayView Line) { return contentView(Line); }

private:
    void useTable(TCharCode Code) {
        if (Code != FTabellenCode) {
            FTabelle = &contentTable(Code, Accents);
            FTabellenCode = Code;
            // The ANSI code page itself changes no byte but, with accents, the apostrophe.
            FNurApostroph = !translates(Code);
        }
    }

    // The table AppendZeile translates with, and for which code; the code changes at most with a
    // "9106" field.
    const std::array<char, 256>* FTabelle = &contentTable(ccASCII7, true);
    TCharCode FTabellenCode = ccASCII7;
    // FTabelle is the identity but for apostrophes (Accents): a copy does its work.
    bool FNurApostroph = false;
    bool Accents = true;

    static void followSwitch(QByteArrayView Id, QByteArrayView Wert, TCharCode& Code) {
        if (!isKennung(Id, "9106"))
            return;
        if (Wert == "1")
            Code = ccASCII7;
        else if (Wert == "2")
            Code = ccASCII8;
        else if (Wert == "3" || Wert == "4")
            Code = ccISO8859;
    }
};

struct TBDTDatei::TDOSFile {
    QFile File;
    std::unique_ptr<TXDTLineReader> Reader;
    // LastDOSLine: read but not yet handled, always the head line of the next record.
    QByteArray PendingLine;
    bool HasPendingLine = false;
};

// ---- TBDTFeld ----

TBDTFeld::TBDTFeld(TBDTFelder* Collection) : Parent(Collection) {}

void TBDTFeld::SetKennung(const AnsiString& Value) {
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

void TBDTFeld::Change() {
    FChanged = true;
    if (Parent)
        Parent->Change();
}

AnsiString TBDTFeld::ToString() const {
    return lengthDigits(FKennung.size() + FWert.size() + 5) + FKennung + FWert;
}

QString TBDTFeld::DisplayString() const {
    if (!FWert.isEmpty() && BDTManager().FeldKennungToFeldTyp(FKennung) == BDTFeldTypDatum)
        return DateToStr(GetAsDate());
    return FWert.toQString();
}

double TBDTFeld::GetAsDate() const {
    try {
        const QString s = FWert.toQString();
        QString dateText = s;
        QString hourText;
        QString minuteText;
        if (s.size() >= 8) {
            const int day = StrToLongDef(s.mid(0, 2), 0);
            const int month = StrToLongDef(s.mid(2, 2), 0);
            const int year = StrToLongDef(s.mid(4, 4), 0);
            if (year < 1900 || year > yearWindowEnd() || day > 31 || month < 1 || month > 12)
                dateText = s.mid(6, 2) + s.mid(4, 2) + s.mid(0, 4);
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
    SetWert(Value != 0 ? AnsiString(FormatDateTime(QStringLiteral("hhnn"), Value)) : AnsiString());
}

void TBDTFeld::SetAsBoolean(bool Value) {
    SetWert(Value ? "1" : "0");
}

AnsiString TBDTFeld::GetAsGeschlecht() const {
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
    return Index >= 0 && Index < Count() ? make(Index) : nullptr;
}

void TBDTFelder::SetItem(int Index, const TBDTFeld& Value) {
    if (TBDTFeld* feld = GetItem(Index)) {
        feld->SetKennung(Value.Kennung());
        feld->SetWert(Value.Wert());
    }
}

void TBDTFelder::setLines(const char* Packed, int Count) {
    FLines = Packed;
    FLineCount = Count;
}

void TBDTFelder::setFileLines(std::shared_ptr<const void> Owner, const char* Text, const quint32* Ends,
                              quint32 FirstBegin, int Count) {
    FLinesOwner = std::move(Owner);
    FLines = Text;
    FLineEnds = Ends;
    FFirstBegin = FirstBegin;
    FLineCount = Count;
}

void TBDTFelder::dropLines() {
    FLines = nullptr;
    FLineCount = 0;
    FLineEnds = nullptr;
    FFirstBegin = 0;
    FLinesOwner.reset();
}

TBDTZeile TBDTFelder::packedLine(int Index) const {
    if (FLineEnds) {
        // A whole line of the file: its id from position 4, its content from position 8.
        const quint32 begin = Index == 0 ? FFirstBegin : FLineEnds[Index - 1];
        const QByteArrayView line(FLines + begin, FLineEnds[Index] - begin);
        return {kennungView(line), contentView(line)};
    }
    const auto* ends = reinterpret_cast<const quint32*>(FLines);
    const char* text = FLines + sizeof(quint32) * size_t(FLineCount);
    const quint32 begin = Index == 0 ? 0 : ends[Index - 1];
    const qsizetype size = ends[Index] - begin;
    // The id takes the first four bytes; a line that holds fewer has no content.
    const qsizetype id = std::min<qsizetype>(size, 4);
    return {QByteArrayView(text + begin, id), QByteArrayView(text + begin + id, size - id)};
}

TBDTZeile TBDTFelder::Zeile(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    if (FLineCount == 0 || (!FItems.empty() && FItems[size_t(Index)])) {
        const TBDTFeld& feld = *FItems[size_t(Index)];
        return {QByteArrayView(feld.FKennung.bytes()), QByteArrayView(feld.FWert.bytes())};
    }
    return packedLine(Index);
}

namespace {
// The contents of field objects made from a record's lines: packed into shared blocks, as the
// readers pack theirs, instead of an allocation each.
TTextBlocks& madeContents() {
    thread_local TTextBlocks blocks;
    return blocks;
}
} // namespace

TBDTFeld* TBDTFelder::make(int Index) const {
    if (FLineCount == 0)
        return FItems[size_t(Index)];
    if (FItems.empty()) {
        FItems.assign(size_t(FLineCount), nullptr);
        reserveBlock(size_t(FLineCount));
    }
    TBDTFeld*& feld = FItems[size_t(Index)];
    if (!feld) {
        const TBDTZeile zeile = packedLine(Index);
        feld = newObject();
        feld->FKennung = kennungOf(zeile.Kennung);
        feld->FWert = AnsiString::fromBytes(madeContents().Copy(zeile.Wert));
    }
    return feld;
}

void TBDTFelder::keepReadText(int Index, const QString& Text) {
    AnsiString wert(Text);
    // Only beside the bytes every reader of the file gives: a content that its code translated
    // keeps those bytes alone. (The const bytes: the others let go of the text.)
    if (QByteArrayView(std::as_const(wert).bytes()) == packedLine(Index).Wert)
        make(Index)->FWert = std::move(wert);
}

void TBDTFelder::makeAll() const {
    for (int i = 0; i < FLineCount; ++i)
        make(i);
}

void TBDTFelder::takeOverLines() {
    makeAll();
    dropLines();
}

void TBDTFelder::reserveBlock(size_t Count) const {
    if (!FBlocks.empty() && FBlocks.back().capacity() - FBlocks.back().size() >= Count)
        return;
    FBlocks.emplace_back().reserve(Count);
    FItems.reserve(FItems.size() + Count);
}

TBDTFeld* TBDTFelder::newObject() const {
    if (FBlocks.empty() || FBlocks.back().size() == FBlocks.back().capacity())
        reserveBlock(FBlocks.empty() ? 4 : 2 * FBlocks.back().capacity());
    return &FBlocks.back().emplace_back(const_cast<TBDTFelder*>(this));
}

TBDTFeld* TBDTFelder::newField() {
    takeOverLines();
    if (!FSpare.empty()) {
        TBDTFeld* feld = FSpare.back();
        FSpare.pop_back();
        return FItems.emplace_back(feld);
    }
    return FItems.emplace_back(newObject());
}

TBDTFeld* TBDTFelder::Add() {
    TBDTFeld* feld = newField();
    Change();
    return feld;
}

TBDTFeld* TBDTFelder::AddEx(const AnsiString& aKennung, const AnsiString& aValue) {
    TBDTFeld* feld = Add();
    feld->FKennung = aKennung;
    feld->FWert = aValue;
    Change();
    return feld;
}

TBDTFeld* TBDTFelder::AddDate(const AnsiString& aKennung, double aDate) {
    TBDTFeld* feld = Add();
    feld->FKennung = aKennung;
    feld->SetAsDate(aDate);
    Change();
    return feld;
}

void TBDTFelder::Clear() {
    const bool hadFields = Count() > 0;
    // Only made objects can have side-table entries: the lines without theirs are null here.
    if (TBDTDatei* datei = Parent ? Parent->Datei() : nullptr)
        for (const TBDTFeld* feld : FItems)
            if (feld)
                datei->vergessen(feld);
    FItems.clear();
    FSpare.clear();
    FBlocks.clear();
    dropLines();
    if (hadFields)
        Change();
}

void TBDTFelder::append(std::vector<std::pair<AnsiString, AnsiString>>& Read) {
    if (Read.empty())
        return;
    takeOverLines();
    // The count is known: one block that fits, instead of blocks of doubling size.
    reserveBlock(Read.size());
    for (auto& [kennung, wert] : Read) {
        TBDTFeld* feld = newField();
        feld->FKennung = std::move(kennung);
        feld->FWert = std::move(wert);
    }
    Read.clear();
}

void TBDTFelder::relines(const char* Text, const quint32* Ends, quint32 FirstBegin, int Count) {
    // The objects of the record before go; their last block stays for the objects made next.
    FItems.clear();
    FSpare.clear();
    if (FBlocks.size() > 1)
        FBlocks.erase(FBlocks.begin(), FBlocks.end() - 1);
    if (!FBlocks.empty())
        FBlocks.back().clear();
    dropLines();
    FLines = Text;
    FLineEnds = Ends;
    FFirstBegin = FirstBegin;
    FLineCount = Count;
    FChanged = false;
}

AnsiString TBDTFelder::ValueFromKennung(const AnsiString& aKennung) const {
    const QByteArrayView kennung(aKennung.bytes());
    for (int i = 0; i < Count(); ++i) {
        const TBDTZeile zeile = Zeile(i);
        if (zeile.Kennung != kennung)
            continue;
        // A made field may keep letters beyond its bytes.
        if (FLineCount == 0 || (!FItems.empty() && FItems[size_t(i)]))
            return FItems[size_t(i)]->FWert;
        return AnsiString::fromBytes(zeile.Wert.toByteArray());
    }
    return {};
}

AnsiString TBDTFelder::DateFromKennung(const AnsiString& aKennung) const {
    const QByteArrayView kennung(aKennung.bytes());
    for (int i = 0; i < Count(); ++i)
        if (Zeile(i).Kennung == kennung)
            return make(i)->GetAsFormatDate();
    return {};
}

double TBDTFelder::DateFromKennungEx(const AnsiString& aKennung) const {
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

void TBDTSatz::UpdateSatzlaenge() {
    // Counted as written: a line the writer has to cut counts with its cut length.
    qint64 total = FKennung.size() + writtenWertSize(FKennung.size(), FWert.size()) + 5;
    int satzlaenge = -1;
    for (int i = 0; i < FBDTFelder.Count(); ++i) {
        const TBDTZeile zeile = FBDTFelder.Zeile(i);
        total += writtenWertSize(zeile.Kennung.size(), zeile.Wert.size()) + 9;
        if (isKennung(zeile.Kennung, "8100"))
            satzlaenge = i;
    }
    if (satzlaenge >= 0)
        FBDTFelder.make(satzlaenge)->FWert =
            AnsiString::fromBytes(QByteArray::number(total).left(5).rightJustified(5, '0'));
}

qint64 TBDTSatz::GesamtgroesseInByte() const {
    qint64 total = FKennung.size() + FWert.size() + 5;
    for (int i = 0; i < FBDTFelder.Count(); ++i)
        total += FBDTFelder.Zeile(i).Wert.size() + 9;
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
    if (!satz || satz == &Value)
        return;
    satz->SetKennung(Value.Kennung());
    satz->SetWert(Value.Wert());
    satz->SetExpanded(Value.Expanded());
    satz->BDTFelder().Clear();
    const TBDTFelder& felder = Value.BDTFelder();
    for (int i = 0; i < felder.Count(); ++i) {
        const TBDTZeile zeile = felder.Zeile(i);
        satz->BDTFelder().AddEx(kennungOf(zeile.Kennung), AnsiString::fromBytes(zeile.Wert.toByteArray()));
    }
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
    if (Parent)
        Parent->FMerkmale.clear();
    clearItems();
    Change();
}

void TBDTSaetze::clearItems() {
    FItems.clear();
    if (Parent)
        Parent->releaseLines();
}

TBDTSatz* TBDTSaetze::append(AnsiString&& aKennung, AnsiString&& aWert) {
    auto satz = std::make_unique<TBDTSatz>(this);
    satz->FKennung = std::move(aKennung);
    satz->FWert = std::move(aWert);
    FItems.push_back(std::move(satz));
    return FItems.back().get();
}

TBDTSatz* TBDTSaetze::replaceAll(AnsiString&& aKennung, AnsiString&& aWert) {
    if (FItems.size() != 1) {
        Clear();
        return append(std::move(aKennung), std::move(aWert));
    }
    // The change Clear would have raised, and the entries it would have dropped.
    Change();
    if (Parent)
        Parent->FMerkmale.clear();
    TBDTSatz& satz = *FItems.front();
    satz.FKennung = std::move(aKennung);
    satz.FWert = std::move(aWert);
    satz.FExpanded = false;
    satz.FChanged = false;
    return &satz;
}

int TBDTSaetze::IndexOfKennungAndWert(const AnsiString& aKennung, const AnsiString& aWert) const {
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
    const TStorage& storage = *FStorage;
    const qsizetype begin = Index == 0 ? 0 : storage.Ends[size_t(Index) - 1];
    return QByteArrayView(storage.Text.constData() + begin, storage.Ends[size_t(Index)] - begin);
}

TBDTLines::TStorage& TBDTLines::own() {
    if (FStorage.use_count() > 1) {
        auto copy = std::make_shared<TStorage>();
        copy->Text = QByteArray(FStorage->Text.constData(), FStorage->Used);
        copy->Used = FStorage->Used;
        copy->Ends = FStorage->Ends;
        FStorage = std::move(copy);
    }
    return *FStorage;
}

void TBDTLines::Append(QByteArrayView Line) {
    TStorage& storage = own();
    const qsizetype end = storage.Used + Line.size();
    if (end > qsizetype(std::numeric_limits<quint32>::max()))
        throw Exception(QStringLiteral("Mehr als 4 GB Zeilen"));
    if (end > storage.Text.size())
        Reserve(std::max(end, 2 * storage.Text.size()));
    if (!Line.isEmpty())
        std::memcpy(storage.Text.data() + storage.Used, Line.data(), size_t(Line.size()));
    storage.Used = end;
    storage.Ends.push_back(quint32(end));
}

void TBDTLines::Clear() {
    FStorage = std::make_shared<TStorage>();
}

void TBDTLines::Reserve(qsizetype Bytes) {
    TStorage& storage = own();
    if (Bytes <= storage.Text.size())
        return;
    QByteArray text(Bytes, Qt::Uninitialized);
    AdviseHugePages(text.data(), Bytes);
    if (storage.Used > 0)
        std::memcpy(text.data(), storage.Text.constData(), size_t(storage.Used));
    storage.Text = std::move(text);
    // Most xDT lines are 10 to 20 bytes long.
    storage.Ends.reserve(size_t(Bytes / 12));
}

// ---- TBDTDatei ----

TBDTDatei::TBDTDatei(QObject* AOwner)
    : TStreamableClass(AOwner), MaxMemory(defaultMaxMemory()), FBDTSaetze(this),
      FContents(std::make_unique<TContentBlocks>()) {}

TBDTDatei::~TBDTDatei() = default;

bool TBDTDatei::parseLines(const std::function<bool(QByteArrayView&, const QString*&)>& nextLine,
                           bool OnlyHeader, qint64 progressMax, const std::function<qint64()>& progressPosition) {
    const int maximum = int(std::min<qint64>(progressMax, std::numeric_limits<int>::max()));
    ProgressManager().Run(this, 0, maximum, FFileName);
    const auto stopProgress = qScopeGuard([this] { ProgressManager().Stop(this); });

    TBDTSatz* current = nullptr;
    bool added = false;
    TContentBlocks& contents = *FContents;
    contents.SetAccents(false);
    contents.ClearZeilen();
    auto takeFields = [&] {
        if (current)
            takeLines(*current);
    };
    auto finishRecord = [&] {
        takeFields();
        if (current && OnNewBDTSatz)
            OnNewBDTSatz(this, current);
        current = nullptr;
    };
    try {
        qint64 memory = 0;
        qint64 index = 0;
        QByteArrayView line;
        const QString* unicode = nullptr;
        AnsiString kennung;
        AnsiString wert;
        while (nextLine(line, unicode)) {
            if (index % 100 == 0)
                ProgressManager().Change(this, 0, maximum, int(std::min<qint64>(progressPosition(), maximum)),
                                         FFileName);
            ++index;
            // Counted as the field objects this reader made for every line, so that the limit
            // stays where it was.
            memory += ItemOverhead + TContentBlocks::ContentView(line).size();
            if (memory > MaxMemory)
                throw tooLargeForMemory(MaxMemory);
            if (isSatzKennung(line)) {
                contents.ReadField(line, FCharCode, false, kennung, wert);
                if (OnlyHeader && !isHeaderType(wert))
                    break;
                finishRecord();
                current = FBDTSaetze.append(std::move(kennung), std::move(wert));
                added = true;
            } else if (current) {
                contents.AppendZeile(line, FCharCode);
                if (unicode)
                    contents.KeepUnicodeContent(*unicode);
                added = true;
            } else {
                // Lines before the first record count only for a switch of the character code.
                contents.ReadField(line, FCharCode, false, kennung, wert);
            }
        }
        finishRecord();
    } catch (const std::exception& e) {
        takeFields();
        if (added)
            Change();
        reportException(QStringLiteral("TBDTDatei.Parse... "), e);
        return false;
    }
    if (added)
        Change();
    return true;
}

void TBDTDatei::takeLines(TBDTSatz& Satz) {
    TContentBlocks& contents = *FContents;
    // The ends are 32-bit offsets: a record this large is beyond any whole-file read.
    if (contents.Used > qsizetype(std::numeric_limits<quint32>::max()))
        throw tooLargeForMemory(MaxMemory);
    if (!contents.Starts.empty())
        Satz.BDTFelder().setLines(contents.PackLines(), int(contents.Starts.size()));
    // Fields whose bytes lost letters are made now, with the whole text beside their bytes.
    for (const auto& [index, text] : contents.UnicodeContents)
        Satz.BDTFelder().keepReadText(index, text);
    contents.ClearZeilen();
}

void TBDTDatei::releaseLines() {
    FContents->LineMemory.reset();
}

bool TBDTDatei::Parse(const QList<AnsiString>* T, bool OnlyHeader) {
    if (!T)
        return false;
    qsizetype next = 0;
    QString lossyText;
    return parseLines(
        [&](QByteArrayView& line, const QString*& unicode) {
            if (next >= T->size())
                return false;
            const AnsiString& text = (*T)[next++];
            line = QByteArrayView(text.bytes());
            unicode = nullptr;
            if (text.hasLettersBeyondCodePage()) {
                lossyText = text.toQString();
                unicode = &lossyText;
            }
            return true;
        },
        OnlyHeader, T->size(), [&] { return qint64(next); });
}

bool TBDTDatei::IsMultiByteUTF8File(const QString& aFileName) {
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return TXDTLineReader::IsMultiByteUtf8(file);
}

TBDTDatei::TCutShortEnd TBDTDatei::CutShortEnd(const QString& aFileName) {
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    qint64 lineEnds = 0;
    QByteArray tail;
    bool afterCR = false;
    for (;;) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty())
            break;
        qsizetype lastEnd = -1;
        for (qsizetype i = 0; i < block.size(); ++i) {
            const char c = block.at(i);
            // CR LF, LF and CR each end one line.
            if (c == '\n') {
                if (!afterCR)
                    ++lineEnds;
                lastEnd = i;
            } else if (c == '\r') {
                ++lineEnds;
                lastEnd = i;
            }
            afterCR = c == '\r';
        }
        if (lastEnd >= 0)
            tail.clear();
        // No real line is longer than its three length digits allow.
        if (tail.size() < 4096)
            tail += block.mid(lastEnd + 1, 4096);
    }
    if (tail.isEmpty())
        return {};
    bool ok = false;
    const int declared = tail.size() >= 3 ? tail.left(3).toInt(&ok) - 2 : 0;
    if (tail.size() >= 7 && ok && declared <= tail.size())
        return {};
    TCutShortEnd end;
    end.Line = lineEnds + 1;
    end.Kennung = QString::fromLatin1(tail.mid(3, 4));
    end.Declared = ok ? declared : 0;
    end.Present = int(tail.size());
    return end;
}

bool TBDTDatei::LoadBDTFile(const QString& aFileName, bool OnlyHeader, TCharCode aCharCode, bool AsUTF8) {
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
    TXDTLineReader reader(file, AsUTF8);
    QString readError;
    const bool result = parseLines(
        [&](QByteArrayView& line, const QString*& unicode) {
            try {
                const bool read = reader.ReadLine(line);
                unicode = reader.UnicodeLine();
                return read;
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
    Changed = false;
    return result;
}

bool TBDTDatei::LoadBDTFileEx(const QString& aFileName, TCharCode aCharCode) {
    FCharCode = aCharCode;
    if (!QFileInfo(aFileName).isFile())
        return false;
    SetFileName(aFileName);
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
            memory += ItemOverhead + 2 * line.size();
            if (memory > MaxMemory)
                throw tooLargeForMemory(MaxMemory);
            Lines.Append(line);
        }
    } catch (const std::exception& e) {
        Lines.Clear();
        Changed = false;
        ShellManager().ShowMessage(ExceptionMessage(e));
        return false;
    }
    Changed = false;
    return true;
}

TBDTSatz* TBDTDatei::ParseNextBDTSatz() {
    TBDTSatz* result = nullptr;
    TContentBlocks& contents = *FContents;
    contents.SetAccents(false);
    contents.ClearZeilen();
    try {
        AnsiString kennung;
        AnsiString wert;
        // The record's field lines, from the line after its head line on.
        int first = -1;
        bool switches = false;
        while (LinesCounter >= 0 && LinesCounter < Lines.Count()) {
            const QByteArrayView line = Lines.Line(LinesCounter++);
            const bool head = isSatzKennung(line);
            if (head && result) {
                --LinesCounter;
                break;
            }
            if (head) {
                contents.ReadField(line, FCharCode, false, kennung, wert);
                result = FBDTSaetze.append(std::move(kennung), std::move(wert));
                FBDTSaetze.Change();
                first = LinesCounter;
            } else if (result) {
                switches = switches || isKennung(kennungView(line), "9106");
            } else {
                contents.ReadField(line, FCharCode, false, kennung, wert);
            }
        }
        if (result) {
            const int count = LinesCounter - first;
            if (count > 0 && !translates(FCharCode) && !switches) {
                // Contents read as they stand: the record's fields are the lines themselves,
                // sharing their memory instead of a copy of them.
                const TBDTLines::TStorage& storage = *Lines.FStorage;
                result->BDTFelder().setFileLines(Lines.FStorage, storage.Text.constData(),
                                                 storage.Ends.data() + first,
                                                 first == 0 ? 0 : storage.Ends[size_t(first) - 1], count);
            } else {
                for (int i = first; i < LinesCounter; ++i)
                    contents.AppendZeile(Lines.Line(i), FCharCode);
                takeLines(*result);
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
    if (!textFile->File.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Exception(textFile->File.errorString());
    textFile->Reader = std::make_unique<TXDTLineReader>(textFile->File);
    FTextFile = std::move(textFile);
    Changed = false;
    return true;
}

bool TBDTDatei::readRecordDOS() {
    TContentBlocks& contents = *FContents;
    TContentBlocks::TLineBuffer& buffer = contents.FreeLineBuffer();
    buffer.Used = 0;
    buffer.Ends.clear();
    buffer.Apostrophes = false;
    if (!FTextFile)
        return false;
    TDOSFile& textFile = *FTextFile;
    contents.SetAccents(true);
    bool started = false;
    try {
        QByteArrayView line;
        if (textFile.HasPendingLine)
            line = textFile.PendingLine;
        else if (!textFile.Reader->ReadLine(line))
            return false;
        // Handled from here on: a line that fails is done with, and the next call goes on after it.
        textFile.HasPendingLine = false;
        qint64 memory = 0;
        for (;;) {
            const bool head = isSatzKennung(line);
            if (head && started) {
                // The next record's head line waits for the next call; its copy keeps its capacity.
                textFile.PendingLine.resize(line.size());
                std::copy(line.begin(), line.end(), textFile.PendingLine.begin());
                textFile.HasPendingLine = true;
                break;
            }
            if (started) {
                // One record is held at a time; a record beyond all reason is cut rather than let
                // a hostile file grow memory without bound.
                memory += ItemOverhead + TContentBlocks::ContentView(line).size();
                if (memory > MaxRecordMemory)
                    throw Exception(
                        QStringLiteral("Satz zu groß (mehr als %1 MB Speicher), der Rest des Satzes "
                                       "wird übergangen.")
                            .arg(MaxRecordMemory >> 20));
            }
            if (head || started) {
                contents.AppendLine(line, FCharCode, buffer);
                started = true;
            } else {
                // Lines before the first record count only for a switch of the character code.
                AnsiString kennung;
                AnsiString wert;
                contents.ReadField(line, FCharCode, true, kennung, wert);
            }
            if (!textFile.Reader->ReadLine(line))
                break;
        }
    } catch (const std::exception& e) {
        reportException(QStringLiteral("TBDTDatei.ParseNextBDTSatzDOS... "), e);
    }
    TContentBlocks::AccentLines(buffer);
    return !buffer.Ends.empty();
}

std::span<const TBDTZeile> TBDTDatei::ParseNextBDTZeilenDOS() {
    // The record in BDTSaetze keeps its lines.
    if (!readRecordDOS())
        return {};
    TContentBlocks& contents = *FContents;
    return contents.ZeilenOf(contents.FreeLineBuffer());
}

TBDTSatz* TBDTDatei::ParseNextBDTSatzDOS() {
    if (!readRecordDOS())
        return nullptr;
    TContentBlocks& contents = *FContents;
    const TContentBlocks::TLineBuffer& buffer = contents.FreeLineBuffer();
    const QByteArrayView head = TContentBlocks::LineOf(buffer, 0);
    TBDTSatz* result = FBDTSaetze.replaceAll(kennungOf(kennungView(head)),
                                             AnsiString::fromBytes(contents.Texts.Copy(contentView(head))));
    FBDTSaetze.Change();
    // The fields keep the record's lines (a record is far below 4 GiB: readRecordDOS cuts it at
    // MaxRecordMemory) and make their objects only when asked for, as the whole-file readers'
    // records do: most readers only look at the lines. The record before, which held the other
    // buffer, is gone.
    result->BDTFelder().relines(buffer.Text.data(), buffer.Ends.data() + 1, buffer.Ends[0],
                                int(buffer.Ends.size() - 1));
    contents.HeldLineBuffer = 1 - contents.HeldLineBuffer;
    return result;
}

qint64 TBDTDatei::DOSFilePosition() const {
    return FTextFile ? FTextFile->Reader->Position() : 0;
}

bool TBDTDatei::CloseBDTFileDOS() {
    FTextFile.reset();
    return true;
}

QByteArray TBDTDatei::buildText() {
    QByteArray text;
    text.reserve(qsizetype(std::min<qint64>(GesamtgroesseInByte(), qint64(1) << 30)));
    // The last resort of every writer: a line break inside a content would end the line and forge
    // the next field, and a line beyond 999 bytes has no length digits. Writers keep both out;
    // what still comes here is mended and reported, never written as it is.
    struct TMended {
        int Count = 0;
        QByteArray FirstKennung;
        void Add(QByteArrayView Kennung) {
            if (Count++ == 0)
                FirstKennung = Kennung.toByteArray();
        }
    } umbrueche, gekuerzt;
    auto appendLine = [&](QByteArrayView kennung, QByteArrayView wert) {
        const qsizetype start = text.size();
        const qsizetype maxWert = maxWrittenWert(kennung.size());
        if (wert.size() > maxWert) {
            gekuerzt.Add(kennung);
            wert = wert.first(maxWert);
        }
        text += lengthDigits(kennung.size() + wert.size() + 5).bytes();
        text += kennung;
        const qsizetype wertStart = text.size();
        text += wert;
        if (wert.contains('\r') || wert.contains('\n')) {
            umbrueche.Add(kennung);
            std::replace_if(
                text.begin() + wertStart, text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        }
        if (translates(FCharCode))
            translate(text.data() + start, text.size() - start, text.data() + start,
                      codeTables(FCharCode).FromAnsi);
        text += "\r\n";
    };
    const auto report = [](const TMended& Mended, const char* What) {
        if (Mended.Count > 0)
            Report(ptError, QStringLiteral("TBDTDatei.SaveBDTFile... ") + QString::number(Mended.Count) +
                                QStringLiteral(" Zeile(n) ") + QString::fromUtf8(What) +
                                QStringLiteral(" (zuerst Feld ") + QString::fromLatin1(Mended.FirstKennung) +
                                QStringLiteral(")!"));
    };
    const auto reportAll = qScopeGuard([&] {
        report(umbrueche, "mit Zeilenumbruch im Inhalt wurden mit Leerzeichen geschrieben");
        report(gekuerzt, "über 999 Bytes wurden gekürzt");
    });
    for (const auto& satz : FBDTSaetze) {
        appendLine(satz->Kennung().bytes(), satz->Wert().bytes());
        const TBDTFelder& felder = satz->BDTFelder();
        for (int i = 0; i < felder.Count(); ++i) {
            const TBDTZeile zeile = felder.Zeile(i);
            appendLine(zeile.Kennung, zeile.Wert);
        }
    }
    return text;
}

bool TBDTDatei::SaveBDTFile(const QString& aFileName, TCharCode aCharCode) {
    const int traceIndex = Logger().EnterMethode(QStringLiteral("TBDTDatei.SaveBDTFile... ") + aFileName);
    const auto leave = qScopeGuard([traceIndex] { Logger().LeaveMethode(traceIndex); });
    FCharCode = aCharCode;
    const QByteArray text = buildText();
    SetFileName(aFileName);
    // Practice systems poll their exchange folders: they must never see a half-written file.
    QString error;
    if (!WriteFileAtomic(aFileName, text, false, &error))
        throw Exception(aFileName + QStringLiteral(": ") + error);
    return true;
}

AnsiString TBDTDatei::SaveBDTToString(TCharCode aCharCode) {
    FCharCode = aCharCode;
    return AnsiString::fromBytes(buildText());
}

// ---- Counts and look-ups ----

namespace {
// Distinct contents of every field Kennung, compared without regard to case, in file order.
QList<AnsiString> distinctValues(const TBDTSaetze& Saetze, const char* Kennung, int* Repeats) {
    QList<AnsiString> values;
    QSet<QByteArray> seen;
    for (const auto& satz : Saetze) {
        const TBDTFelder& felder = satz->BDTFelder();
        for (int i = 0; i < felder.Count(); ++i) {
            const TBDTZeile zeile = felder.Zeile(i);
            if (zeile.Kennung != QByteArrayView(Kennung))
                continue;
            const AnsiString wert = AnsiString::fromBytes(zeile.Wert.toByteArray());
            const QByteArray key = AnsiUpperCase(wert).bytes();
            if (seen.contains(key)) {
                if (Repeats)
                    ++*Repeats;
                continue;
            }
            seen.insert(key);
            values.append(wert);
        }
    }
    return values;
}

// The content of the record's first field Kennung; none when it has no such field.
std::optional<AnsiString> firstWert(const TBDTSatz& Satz, const char* Kennung) {
    const TBDTFelder& felder = Satz.BDTFelder();
    for (int i = 0; i < felder.Count(); ++i) {
        const TBDTZeile zeile = felder.Zeile(i);
        if (zeile.Kennung == QByteArrayView(Kennung))
            return AnsiString::fromBytes(zeile.Wert.toByteArray());
    }
    return std::nullopt;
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
    if (BSNRsString.isEmpty())
        AnzahlBSNRs();
    return BSNRsString;
}

AnsiString TBDTDatei::LANRs() {
    if (LANRsString.isEmpty())
        AnzahlLANRs();
    return LANRsString;
}

AnsiString TBDTDatei::firstFieldInRecords(const char* aSatzart, const char* aKennung) const {
    for (const auto& satz : FBDTSaetze) {
        if (satz->Kennung() != SatzKennung() || satz->Wert().bytes() != aSatzart)
            continue;
        if (std::optional<AnsiString> wert = firstWert(*satz, aKennung))
            return *wert;
    }
    return {};
}

AnsiString TBDTDatei::FirstBSNR() const {
    for (const auto& satz : FBDTSaetze) {
        if (satz->Wert().bytes() != "0010")
            continue;
        if (std::optional<AnsiString> wert = firstWert(*satz, "0201"))
            return *wert;
    }
    return {};
}

AnsiString TBDTDatei::FirstLANR() const {
    for (const auto& satz : FBDTSaetze)
        if (std::optional<AnsiString> wert = firstWert(*satz, "0212"))
            return *wert;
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

qint64 TBDTDatei::GesamtgroesseInByte() const {
    qint64 total = 0;
    for (const auto& satz : FBDTSaetze)
        total += satz->GesamtgroesseInByte();
    return total;
}

} // namespace korvanta
