#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace korvanta {

// An ini file held wholly in memory: created with a path it reads the file (an absent file gives
// an empty object); every read and write works in memory; only UpdateFile writes, and freeing the
// object never does.
//
// The file form, byte for byte:
//   - Windows-1252 text; lines end in CR LF, LF or CR and are trimmed; empty lines and lines
//     starting with ";" are skipped, as are lines before the first section and lines without "=".
//   - "[Name]" opens a section; "key=value" splits at the first "=", both sides trimmed.
//   - Section and key names compare without regard to case; the first of two equal names wins (a
//     repeated section continues the first one, a repeated key is ignored).
//   - Written: sections in the order they were first seen, keys in insertion order (a changed key
//     keeps its place), "[Name]", one "Key=Value" line per key and an empty line after each
//     section, every line ending in CR LF.
// Typed values: integers in decimal, Booleans "1"/"0" (read: any integer other than 0 is true),
// floats, dates and times in the program's format settings. A typed read gives its default when the
// key is missing or its text does not convert.
//
// Main thread only.
class TMemIniFile {
public:
    // Reads FileName when it exists; see ReadError for a file that exists but cannot be read.
    explicit TMemIniFile(const QString& FileName);
    virtual ~TMemIniFile();
    TMemIniFile(const TMemIniFile&) = delete;
    TMemIniFile& operator=(const TMemIniFile&) = delete;

    QString FileName() const { return FFileName; }
    // Why the file could not be read at construction; empty when it was read or did not exist.
    QString ReadError() const { return FReadError; }

    bool SectionExists(const QString& Section) const;
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // Section names, in file order.
    QStringList ReadSections() const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString& Section) const;

    QString ReadString(const QString& Section, const QString& Ident, const QString& Default) const;
    // A line break in a name or value would split the line and could forge other keys or sections
    // on the next read, so CR and LF are stored as blanks.
    void WriteString(const QString& Section, const QString& Ident, const QString& Value);
    int ReadInteger(const QString& Section, const QString& Ident, int Default) const;
    void WriteInteger(const QString& Section, const QString& Ident, int Value);
    bool ReadBool(const QString& Section, const QString& Ident, bool Default) const;
    void WriteBool(const QString& Section, const QString& Ident, bool Value);
    double ReadFloat(const QString& Section, const QString& Ident, double Default) const;
    void WriteFloat(const QString& Section, const QString& Ident, double Value);
    double ReadDate(const QString& Section, const QString& Ident, double Default) const;
    void WriteDate(const QString& Section, const QString& Ident, double Value);
    double ReadTime(const QString& Section, const QString& Ident, double Default) const;
    void WriteTime(const QString& Section, const QString& Ident, double Value);
    double ReadDateTime(const QString& Section, const QString& Ident, double Default) const;
    void WriteDateTime(const QString& Section, const QString& Ident, double Value);

    // The content in the file form, and the content replaced by a file form's.
    QByteArray GetBytes() const;
    void SetBytes(const QByteArray& Bytes);
    void Clear();

    // Writes the whole content to FileName through a temporary file (readable by its owner only),
    // so the old file stays whole when anything fails. The folder must exist.
    [[nodiscard]] bool UpdateFile(QString* Error = nullptr) const;

private:
    struct IniSection {
        QString Name;
        std::vector<std::pair<QString, QString>> Values;
        QHash<QString, int> Index;
    };
    const IniSection* findSection(const QString& Section) const;
    IniSection& sectionFor(const QString& Section);
    const QString* findValue(const QString& Section, const QString& Ident) const;
    double readDouble(const QString& Section, const QString& Ident, double Default,
                      bool (*TryRead)(const QString&, double&)) const;

    QString FFileName;
    QString FReadError;
    std::vector<IniSection> FSections;
    QHash<QString, int> FSectionIndex;
};

} // namespace korvanta
