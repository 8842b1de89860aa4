/*
 * Parses ini text into an ordered list of sections, each an ordered list of key and value strings,
 * and turns that list back into bytes for the file. The constructor loads the file once; after
 * that, reads and writes work in memory until UpdateFile writes everything out. Case-folded
 * indexes beside the lists map a name to its position, so lookups ignore case while output keeps
 * order and spelling. The typed readers and writers are thin conversions over the stored strings,
 * and a reader falls back to the caller's default.
 */
#include "MemIniFile.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "text/AnsiString.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <QFile>

namespace korvanta {

namespace {

// Settings files are a few kilobytes; a larger file is no ini file of ours.
constexpr qint64 MemIniFileMaxSize = 16 << 20;

// The one folding rule for section and key names. Inserts and lookups must both use it, or "Main"
// would no longer be found as "MAIN".
QString memIniFold(const QString& Name) {
    return Name.toCaseFolded();
}

// A line break inside a name or value would be parsed as a new line on the next load. Each CR and
// each LF becomes a space, so "a\r\nb" turns into "a" and "b" with two spaces between.
QString memIniOneLine(QString Text) {
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

} // namespace

// An empty name or a missing file leaves an empty object without a read error. The failures below
// also leave it empty, but set FReadError.
TMemIniFile::TMemIniFile(const QString& FileName) : FFileName(ResolveFileNameCase(FileName)) {
    QFile file(FFileName);
    if (FFileName.isEmpty() || !file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        FReadError = file.errorString();
        return;
    }
    // Checked before readAll, so that an oversized file is never pulled into memory; a file of
    // exactly the limit is still accepted.
    if (file.size() > MemIniFileMaxSize) {
        FReadError = QStringLiteral("file larger than %1 bytes").arg(MemIniFileMaxSize);
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself and may return only part of the data, so the error is
    // tested before anything is parsed.
    if (file.error() != QFileDevice::NoError) {
        FReadError = file.errorString();
        return;
    }
    SetBytes(bytes);
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Clear() {
    FSections.clear();
    FSectionIndex.clear();
}

// Replaces the whole content. Blank lines, ";" comments, lines without "=" and entries before the
// first section header are dropped, so GetBytes does not give them back.
void TMemIniFile::SetBytes(const QByteArray& Bytes) {
    Clear();
    IniSection* section = nullptr;
    qsizetype pos = 0;
    const qsizetype size = Bytes.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && Bytes[end] != '\r' && Bytes[end] != '\n')
            ++end;
        const QString line = AnsiString::fromBytes(Bytes.mid(pos, end - pos)).toQString().trimmed();
        pos = end;
        // CR LF, a lone CR and a lone LF each end one line. For "a=1\r\nb=2", end stops at 3 and
        // pos moves over both characters to 5.
        if (pos < size && Bytes[pos] == '\r')
            ++pos;
        if (pos < size && Bytes[pos] == '\n')
            ++pos;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // A repeated header returns the existing section, so its entries are merged. The
            // pointer is renewed here, the only place in the loop where FSections can grow.
            section = &sectionFor(line.mid(1, line.size() - 2).trimmed());
            continue;
        }
        // The first "=" splits the line, so "Path=a=b" gives key "Path" and value "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!section || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString folded = memIniFold(key);
        // The first of several equal keys wins; later ones are ignored.
        if (section->Index.contains(folded))
            continue;
        // The size before the append is the position the new entry will get, so the index must be
        // filled first.
        section->Index.insert(folded, int(section->Values.size()));
        section->Values.emplace_back(key, line.mid(equals + 1).trimmed());
    }
}

// Sections without entries are written too, and a blank line follows each section.
QByteArray TMemIniFile::GetBytes() const {
    QString text;
    for (const IniSection& section : FSections) {
        text += QLatin1Char('[') + section.Name + QLatin1String("]\r\n");
        for (const auto& [key, value] : section.Values)
            text += key + QLatin1Char('=') + value + QLatin1String("\r\n");
        text += QLatin1String("\r\n");
    }
    return AnsiString(text).bytes();
}

bool TMemIniFile::UpdateFile(QString* Error) const {
    return WriteFileAtomic(FFileName, GetBytes(), true, Error);
}

const TMemIniFile::IniSection* TMemIniFile::findSection(const QString& Section) const {
    const auto it = FSectionIndex.constFind(memIniFold(Section));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[*it];
}

// Creates the section when it is unknown, so only loading and writing use it; the const readers go
// through findSection and never add one.
TMemIniFile::IniSection& TMemIniFile::sectionFor(const QString& Section) {
    const QString folded = memIniFold(Section);
    const auto it = FSectionIndex.constFind(folded);
    if (it != FSectionIndex.constEnd())
        return FSections[*it];
    FSectionIndex.insert(folded, int(FSections.size()));
    FSections.push_back(IniSection{Section, {}, {}});
    return FSections.back();
}

const QString* TMemIniFile::findValue(const QString& Section, const QString& Ident) const {
    const IniSection* section = findSection(Section);
    if (!section)
        return nullptr;
    const auto it = section->Index.constFind(memIniFold(Ident));
    return it == section->Index.constEnd() ? nullptr : &section->Values[*it].second;
}

// The parsed value counts only if the key exists and TryRead succeeds; otherwise Default is
// returned.
double TMemIniFile::readDouble(const QString& Section, const QString& Ident, double Default,
                               bool (*TryRead)(const QString&, double&)) const {
    const QString* text = findValue(Section, Ident);
    double value = 0;
    return text && TryRead(*text, value) ? value : Default;
}

bool TMemIniFile::SectionExists(const QString& Section) const {
    return findSection(Section) != nullptr;
}

bool TMemIniFile::ValueExists(const QString& Section, const QString& Ident) const {
    return findValue(Section, Ident) != nullptr;
}

QStringList TMemIniFile::ReadSections() const {
    QStringList names;
    for (const IniSection& section : FSections)
        names += section.Name;
    return names;
}

QStringList TMemIniFile::ReadSection(const QString& Section) const {
    QStringList keys;
    if (const IniSection* section = findSection(Section))
        for (const auto& entry : section->Values)
            keys += entry.first;
    return keys;
}

// Default stands in only for a missing key. A key stored as "Name=" gives an empty string.
QString TMemIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Default) const {
    const QString* value = findValue(Section, Ident);
    return value ? *value : Default;
}

// Creates section and key as needed. Overwriting keeps the key's position and its first spelling.
void TMemIniFile::WriteString(const QString& Section, const QString& Ident, const QString& Value) {
    IniSection& section = sectionFor(memIniOneLine(Section));
    const QString key = memIniOneLine(Ident);
    const QString folded = memIniFold(key);
    const auto it = section.Index.constFind(folded);
    if (it != section.Index.constEnd()) {
        section.Values[*it].second = memIniOneLine(Value);
        return;
    }
    section.Index.insert(folded, int(section.Values.size()));
    section.Values.emplace_back(key, memIniOneLine(Value));
}

int TMemIniFile::ReadInteger(const QString& Section, const QString& Ident, int Default) const {
    const QString* text = findValue(Section, Ident);
    qint32 value = 0;
    return text && TryStrToLong(*text, value) ? value : Default;
}

void TMemIniFile::WriteInteger(const QString& Section, const QString& Ident, int Value) {
    WriteString(Section, Ident, QString::number(Value));
}

// Any integer other than 0 is true, so "2" reads as true; text that is no integer gives Default.
bool TMemIniFile::ReadBool(const QString& Section, const QString& Ident, bool Default) const {
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TMemIniFile::WriteBool(const QString& Section, const QString& Ident, bool Value) {
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Uses the same FormatSettings() call as WriteFloat, so that written numbers can be parsed again.
double TMemIniFile::ReadFloat(const QString& Section, const QString& Ident, double Default) const {
    return readDouble(Section, Ident, Default, [](const QString& Text, double& Value) {
        return TryStrToFloat(Text, Value, FormatSettings());
    });
}

void TMemIniFile::WriteFloat(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, FloatToStr(Value, FormatSettings()));
}

double TMemIniFile::ReadDate(const QString& Section, const QString& Ident, double Default) const {
    return readDouble(Section, Ident, Default, TryStrToDate);
}

void TMemIniFile::WriteDate(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, DateToStr(Value));
}

double TMemIniFile::ReadTime(const QString& Section, const QString& Ident, double Default) const {
    return readDouble(Section, Ident, Default, TryStrToTime);
}

void TMemIniFile::WriteTime(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, TimeToStr(Value));
}

double TMemIniFile::ReadDateTime(const QString& Section, const QString& Ident, double Default) const {
    return readDouble(Section, Ident, Default, TryStrToDateTime);
}

void TMemIniFile::WriteDateTime(const QString& Section, const QString& Ident, double Value) {
    WriteString(Section, Ident, DateTimeToStr(Value));
}

} // namespace korvanta
