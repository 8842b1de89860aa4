#pragma once

#include "runtime/Exception.h"
#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// Text conversion of the XML library: every conversion between the model's text and a document's
// bytes goes through a TStringAdapter, in two steps. On writing, the entity step replaces the
// characters that must not appear literally by character references ("&amp;", "&#228;"), then the
// byte step (an encoder found by its encoding identifier: UTF-8 or the ANSI code page) turns the
// UTF-16 text into bytes. Reading goes the other way.
//
//   TStringAdapter adapter(QStringLiteral("UTF-8"), options);
//   QByteArray bytes = adapter.StringEncode(QStringLiteral("Müller & Söhne"), sdtAttributeValue);
//   // "M&#252;ller &amp; S&#246;hne"
namespace korvanta {

class TTextBlocks;

enum TSAEntityCoding : int { saecNamed, saecDecimal, saecHexadecimal, saecDisabled };

// What kind of text is converted; only sdtCDATA changes the behaviour (no entity step).
enum TStringDataType : int { sdtNodeValue, sdtComment, sdtCDATA, sdtAttributeValue, sdtPIValues, sdtDTD };

class EStringAdapterException : public Exception {
public:
    using Exception::Exception;
};
class ESAWrongEncodingException : public EStringAdapterException {
public:
    using EStringAdapterException::EStringAdapterException;
};
class ESAIllegalCharacterException : public EStringAdapterException {
public:
    using EStringAdapterException::EStringAdapterException;
};

// How the entity step and UTF-8 decoding behave. Belongs to a document's configuration; adapters
// share it (std::shared_ptr), so an adapter that outlives its document still has valid options.
class TStringAdapterOptions : private TCountedObject {
public:
    TStringAdapterOptions() { SetDefaults(); }
    void SetDefaults();

    // UTF-8 decoding passes a byte that starts no sequence through as one character.
    bool IgnoreIllegalCharacter;
    TSAEntityCoding EntityCoding;
    // The apostrophe is always written literally.
    bool ExcludeApostroph;
    // Stands for a character that UTF-8 decoding cannot represent.
    QChar DefaultCharacter;
};

class TBaseStringAdapter;

// The class reference of an encoder: its identifier and its constructor. The registry holds
// pointers to one static instance per class, so identity is the pointer.
struct TStringAdapterMetaClass {
    QString EncodingID;
    std::unique_ptr<TBaseStringAdapter> (*Create)(std::shared_ptr<TStringAdapterOptions> options);
};

// A byte encoder. Encode must convert each UTF-16 unit on its own, independent of its neighbours
// (both built-in encoders do): the ANSI fast path of TStringAdapter encodes 8-bit text one byte
// at a time through a table made with it.
class TBaseStringAdapter : private TCountedObject {
public:
    explicit TBaseStringAdapter(std::shared_ptr<TStringAdapterOptions> AOptions)
        : m_options(std::move(AOptions)) {}
    virtual ~TBaseStringAdapter() = default;
    TBaseStringAdapter(const TBaseStringAdapter&) = delete;
    TBaseStringAdapter& operator=(const TBaseStringAdapter&) = delete;

    virtual const TStringAdapterMetaClass& MetaClass() const = 0;
    QString EncodingID() const { return MetaClass().EncodingID; }
    virtual QString Decode(const QByteArray& AString) const = 0;
    virtual QByteArray Encode(const QString& AString) const = 0;

    // The entity step's character operations. They depend on no encoder (the adapter uses them
    // also without one), hence static.
    //
    // Writes the character of a numeric reference at ADestination and advances it: codes 1 to
    // 65534 as one unit, codes 65536 to 0x10FFFF as a surrogate pair (the reference text is always
    // longer than two units, so the in-place buffer suffices), 65535 and codes beyond Unicode as
    // the default character "?"; nothing for 0 or less. Always true.
    static bool DecodeEntity(QChar*& ADestination, qint64 ACode, QChar defaultCharacter = QLatin1Char('?'));
    // The character of a named reference (apos, quot, amp, lt, gt; exact case); false when unknown.
    static bool DecodeEntity(QChar*& ADestination, QStringView ACodeData);
    // The reference for one character in the given form; false only for saecDisabled.
    static bool EncodeEntity(QString& ADestination, int ACode, TSAEntityCoding AFormat);

    // Set only while unset, and only to an object.
    const TStringAdapterOptions* Options() const { return m_options.get(); }
    void SetOptions(const std::shared_ptr<TStringAdapterOptions>& AOptions);

protected:
    // The options in force: the set ones or the defaults.
    const TStringAdapterOptions& options() const;

private:
    std::shared_ptr<TStringAdapterOptions> m_options;
};

// UTF-8 without special treatment of surrogates: a pair becomes two three-byte sequences, a
// four-byte sequence decodes to the default character.
class TUTF_8Adapter : public TBaseStringAdapter {
public:
    using TBaseStringAdapter::TBaseStringAdapter;
    static const TStringAdapterMetaClass& Class();
    const TStringAdapterMetaClass& MetaClass() const override { return Class(); }
    QString Decode(const QByteArray& AString) const override;
    QByteArray Encode(const QString& AString) const override;
};

// The system's ANSI code page; characters it lacks become "?". Its identifier is empty.
class TDefaultAdapter : public TBaseStringAdapter {
public:
    using TBaseStringAdapter::TBaseStringAdapter;
    static const TStringAdapterMetaClass& Class();
    const TStringAdapterMetaClass& MetaClass() const override { return Class(); }
    QString Decode(const QByteArray& AString) const override;
    QByteArray Encode(const QString& AString) const override;
};

// The conversion of one document tree (shared by its nodes). Not thread-safe: one thread at a time,
// the one that owns the document.
class TStringAdapter : private TCountedObject {
public:
    // Finds the encoder for AEncoding exactly as given (blanks included); an unregistered
    // identifier raises ESAWrongEncodingException. AOptions may be null (defaults until set).
    TStringAdapter(const QString& AEncoding, std::shared_ptr<TStringAdapterOptions> AOptions);
    TStringAdapter(const TStringAdapter&) = delete;
    TStringAdapter& operator=(const TStringAdapter&) = delete;

    // The process-wide registry of encoders, in registration order: UTF-8 first, the ANSI code
    // page second. Filled at start-up; reading it afterwards needs no lock.
    static void RegisterAdapter(const TStringAdapterMetaClass* AdapterClass);
    // Appends the identifier of every registered encoder ("UTF-8" and an empty line); nothing for
    // a null list.
    static void GetRegisteredAdapters(QStringList* AList);
    static bool IsCodingAvailable(const QString& ACodingID);

    const QString& EncodingID() const { return m_encoding; }
    // Replaces the encoder by the one registered for the trimmed identifier and stores the
    // identifier as given. An unknown identifier raises; the old identifier stays and the adapter
    // converts through the ANSI code page until a valid one is set.
    void SetEncodingID(const QString& AEncoding);
    const TStringAdapterOptions* Options() const { return m_options.get(); }
    // Taken only while no options are set, and only an object; handed on to the encoder.
    void SetOptions(const std::shared_ptr<TStringAdapterOptions>& AOptions);
    // Null only after a failed change of identifier.
    const TBaseStringAdapter* Encoder() const { return m_encoder.get(); }

    // Bytes to text: the encoder's Decode, then the entity step except for CDATA, whose
    // references stay as they are. A numeric reference beyond 32 bits raises EConvertError.
    QString StringDecode(const QByteArray& ACodedString, TStringDataType ADataType) const;
    // Text to bytes: the entity step, then the encoder's Encode.
    QByteArray StringEncode(const QString& AEncodedString, TStringDataType ADataType) const;
    // The same for 8-bit text in the ANSI code page, appended to out: StringEncode of
    // text.toQString(), one table look-up per byte instead of three passes over the text.
    void AppendEncoded(QByteArray& out, const AnsiString& text, TStringDataType ADataType) const;
    // StringDecode into the ANSI code page, AnsiString(StringDecode(...)), without the QStrings
    // between the steps; the text is made in ATexts.
    AnsiString DecodeToAnsi(QByteArrayView ACodedString, TStringDataType ADataType,
                            TTextBlocks& ATexts) const;

protected:
    QString DecodeEntities(const QString& AText) const;
    QString EncodeEntities(const QString& AText, TStringDataType ADataType) const;

private:
    // What every byte of the ANSI code page becomes, for one combination of encoder and options.
    struct AnsiTable {
        const TStringAdapterMetaClass* encoder = nullptr;
        TSAEntityCoding coding = saecNamed;
        bool excludeApostroph = false;
        bool valid = false;
        // Bytes that stay themselves are copied in runs.
        std::array<bool, 256> same{};
        std::array<QByteArray, 256> bytes;
        // When the ASCII bytes that change are few and the upper half changes as a whole, runs
        // are found sixteen bytes at a time.
        bool fastRuns = false;
        bool upperHalfChanges = false;
        int asciiChangeCount = 0;
        std::array<char, 8> asciiChanges{};
    };

    const TStringAdapterOptions& options() const;
    const AnsiTable& ansiTable(bool escaped) const;
    // The length of the run of bytes at s (at most n) that stay themselves.
    static qsizetype sameRun(const AnsiTable& table, const uchar* s, qsizetype n);

    QString m_encoding;
    std::shared_ptr<TStringAdapterOptions> m_options;
    std::unique_ptr<TBaseStringAdapter> m_encoder;
    // [0] for CDATA (no entity step), [1] for escaped text.
    mutable std::array<AnsiTable, 2> m_ansiTables;
};

} // namespace korvanta
