/*
 * Converts XML text between document bytes and program strings in two steps: an encoder turns
 * bytes into UTF-16 units or back, and an entity step resolves or writes references such as
 * "&lt;". TStringAdapter finds its encoder by name in a registry shared by the whole program.
 * Decoding runs the encoder first and the entities second, encoding the other way round, and CDATA
 * skips the entity step. DecodeToAnsi and AppendEncoded are shorter routes for ANSI text: the
 * first goes back to StringDecode for what it cannot carry, the second works from tables filled by
 * StringEncode.
 */
#include "xml/StringAdapter.h"

#include "text/AnsiCodePage.h"
#include "text/TextBlocks.h"

#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

namespace korvanta {

namespace {

// The name is a view of a string literal, so a terminating zero follows it; entityName depends on
// that.
struct EntityEntry {
    std::u16string_view name;
    char16_t unicode;
};

// Searched in this order, names with case.
constexpr EntityEntry kEntities[] = {{u"apos", 39}, {u"quot", 34}, {u"amp", 38}, {u"lt", 60}, {u"gt", 62}};

// Null means that the code has no name. Otherwise the pointer leads to the literal itself, whose
// terminating zero tells QString::fromUtf16 in EncodeEntity where the name ends.
const char16_t* entityName(int code) {
    for (const EntityEntry& e : kEntities) {
        if (e.unicode == code)
            return e.name.data();
    }
    return nullptr;
}

// Built on first use, so a class can be registered during the static initialization of another
// unit. Order matters: createAdapter takes the first class whose name fits, so a later one of the
// same name is not reached.
std::vector<const TStringAdapterMetaClass*>& registry() {
    // The UTF-8 encoder registers first, then the ANSI one, as the original's units did.
    static std::vector<const TStringAdapterMetaClass*> classes{&TUTF_8Adapter::Class(),
                                                               &TDefaultAdapter::Class()};
    return classes;
}

// Case does not count, so "utf-8" finds "UTF-8". An unknown name raises, which spares the callers
// a test for a name not found.
std::unique_ptr<TBaseStringAdapter> createAdapter(const QString& encoding,
                                                  const std::shared_ptr<TStringAdapterOptions>& options) {
    for (const TStringAdapterMetaClass* c : registry()) {
        if (c->EncodingID.compare(encoding, Qt::CaseInsensitive) == 0)
            return c->Create(options);
    }
    throw ESAWrongEncodingException(
        QStringLiteral("Requested encoding type is unknown/unsupported (%1)!").arg(encoding));
}

// One read-only set for all adapters without options of their own, so that options() can always
// return a reference.
const TStringAdapterOptions& defaultOptions() {
    static const TStringAdapterOptions defaults;
    return defaults;
}

// A char goes through uchar first: where char is signed, byte E9h would otherwise widen to FFE9h.
template <class Unit> char16_t unitCode(Unit c) {
    if constexpr (std::is_same_v<Unit, char>)
        return char16_t(uchar(c));
    else if constexpr (std::is_same_v<Unit, QChar>)
        return c.unicode();
    else
        return c;
}

// Digits of a numeric reference (units: QChar, char16_t, or ASCII bytes); a value beyond a 32-bit
// integer is the platform conversion's error.
template <class Unit> qint64 referenceNumber(const Unit* digits, qsizetype n, bool hex) {
    qint64 value = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = unitCode(digits[i]);
        // The digits must have passed isDigit, as nothing is tested here. Setting bit 20h folds
        // the case, so "A" and "a" both give 10; hexadecimal "1F" gives 1, then 1 * 16 + 15 = 31.
        const int d = u <= '9' ? u - '0' : (u | 0x20) - 'a' + 10;
        value = value * (hex ? 16 : 10) + d;
        // Tested after each digit, so the 64-bit value cannot overflow, however many digits
        // follow.
        if (value > 2147483647) {
            QString text(n, Qt::Uninitialized);
            for (qsizetype k = 0; k < n; ++k)
                text[k] = QChar(unitCode(digits[k]));
            throw EConvertError(QStringLiteral("'%1%2' is not a valid integer value")
                                    .arg(hex ? QStringLiteral("$") : QString(), text));
        }
    }
    return value;
}

// Letters count only in a hexadecimal number: in "&#1F;" the digits end before the "F", where no
// ";" stands, and the whole stays text.
template <class Unit> bool isDigit(Unit c, bool hex) {
    const char16_t u = unitCode(c);
    if (u >= '0' && u <= '9')
        return true;
    return hex && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'));
}

// TBaseStringAdapter::DecodeEntity of a name given as units.
template <class Unit> bool namedEntity(const Unit* name, qsizetype n, QChar& unit) {
    for (const EntityEntry& e : kEntities) {
        // Equal lengths keep the comparison below inside both strings, and neither "am" nor "ampx"
        // passes for "amp".
        if (qsizetype(e.name.size()) != n)
            continue;
        qsizetype i = 0;
        while (i < n && unitCode(name[i]) == e.name[size_t(i)])
            ++i;
        if (i == n) {
            unit = QChar(e.unicode);
            return true;
        }
    }
    return false;
}

// The length of the UTF-8 sequence a byte starts; 0: no sequence starts with it.
int utf8SequenceLength(unsigned char b) {
    // Only the leading bits decide: 110 starts two bytes, 1110 three, 11110 four. A continuation
    // byte such as 80h fits none of them and gives 0.
    if (b < 0x80)
        return 1;
    if ((b >> 5) == 6)
        return 2;
    if ((b >> 4) == 14)
        return 3;
    if ((b >> 3) == 30)
        return 4;
    return 0;
}

// The UTF-16 units of UTF-8 text; raises for a byte that starts no sequence unless such bytes
// are ignored.
qsizetype countUtf8Units(const unsigned char* s, qsizetype n, const TStringAdapterOptions& o) {
    // Counts one unit for each sequence, whatever its length, and for each ignored byte. This must
    // stay in step with writeUtf8Units, which fills a buffer of this size without testing for its
    // end.
    qsizetype count = 0;
    for (qsizetype i = 0; i < n; ++count) {
        const int len = utf8SequenceLength(s[i]);
        if (len == 0 && !o.IgnoreIllegalCharacter)
            throw ESAIllegalCharacterException(
                QStringLiteral("illegal character \"%1\" found!").arg(QChar(Windows1252ByteToUnicode(s[i]))));
        i += len ? len : 1;
    }
    return count;
}

// Writes the units of text countUtf8Units has passed (at most n) and returns their number.
qsizetype writeUtf8Units(const unsigned char* s, qsizetype n, const TStringAdapterOptions& o, QChar* out) {
    const QChar defaultCharacter = o.DefaultCharacter;
    QChar* d = out;
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        const int len = utf8SequenceLength(b);
        // Reached only when such bytes are ignored, as countUtf8Units raises otherwise. The byte's
        // own value becomes the unit: FFh gives U+00FF.
        if (len == 0) {
            *d++ = QChar(char16_t(b));
            ++i;
            continue;
        }
        if (i + len > n) {
            // A sequence cut off by the end of the data: never read past it.
            *d++ = defaultCharacter;
            break;
        }
        switch (len) {
        case 1:
            *d++ = QChar(char16_t(b));
            break;
        // C3h A9h gives (3 << 6) | 29h = E9h, "é".
        case 2:
            *d++ = QChar(char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F)));
            break;
        case 3: {
            // E2h 82h ACh gives 2000h | 80h | 2Ch = 20ACh, "€". The value FFFFh is no character
            // and is replaced.
            const char16_t u = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            *d++ = u == 0xFFFF ? defaultCharacter : QChar(u);
            break;
        }
        // Four bytes stand for a character beyond FFFFh, which would need two units; the default
        // character keeps to the one unit that was counted.
        default:
            *d++ = defaultCharacter;
            break;
        }
        i += len;
    }
    return d - out;
}

template <class Unit> QChar unitOf(Unit c) {
    return QChar(unitCode(c));
}

// The entity step over UTF-16 units (TStringAdapter::DecodeEntities), each unit of the result
// handed to put. Unit is QChar or char16_t, or char for ASCII text (its own units), whose runs
// without a reference go to put.Ascii whole.
template <class Unit, class Put>
void decodeEntityUnits(const Unit* s, qsizetype n, QChar defaultCharacter, Put&& put) {
    // One walk from left to right that never reads its own output again: "&amp;lt;" gives the text
    // "&lt;", not "<". Whatever is no complete, known reference passes as it stands.
    qsizetype i = 0;
    while (i < n) {
        if (s[i] != u'&') {
            if constexpr (std::is_same_v<Unit, char>) {
                const void* amp = std::memchr(s + i, '&', size_t(n - i));
                // At least one byte long, because s[i] is no "&"; so the loop moves on.
                const qsizetype run = amp ? static_cast<const char*>(amp) - (s + i) : n - i;
                put.Ascii(s + i, run);
                i += run;
            } else {
                put(unitOf(s[i++]));
            }
            continue;
        }
        if (i + 1 < n && s[i + 1] == u'#') {
            qsizetype j = i + 2;
            // Only a small "x" marks a hexadecimal number. "&#X41;" has no digit behind the "#"
            // and stays text.
            const bool hex = j < n && s[j] == u'x';
            if (hex)
                ++j;
            const qsizetype start = j;
            while (j < n && isDigit(s[j], hex))
                ++j;
            // A reference needs at least one digit and the ";" right behind the last one.
            // Otherwise just "&#" is put out and the walk goes on behind it, which leaves "&#12 "
            // unchanged.
            if (j > start && j < n && s[j] == u';') {
                // Two units, since a code beyond FFFFh becomes a surrogate pair. Code 0 writes
                // none, so "&#0;" disappears from the text.
                QChar units[2];
                QChar* d = units;
                TBaseStringAdapter::DecodeEntity(d, referenceNumber(s + start, j - start, hex),
                                                 defaultCharacter);
                for (const QChar* u = units; u < d; ++u)
                    put(*u);
                i = j + 1;
                continue;
            }
            put(unitOf(s[i]));
            put(unitOf(s[i + 1]));
            i += 2;
            continue;
        }
        // A name has at most 11 characters: the ";" lies within the twelve after the "&".
        const qsizetype limit = std::min(n, i + 13);
        qsizetype semicolon = -1;
        for (qsizetype k = i + 1; k < limit; ++k) {
            if (s[k] == u';') {
                semicolon = k;
                break;
            }
        }
        // Without a ";" in reach the "&" is an ordinary character, and the next one is examined
        // afresh.
        if (semicolon < 0) {
            put(unitOf(s[i++]));
            continue;
        }
        QChar unit;
        if (namedEntity(s + i + 1, semicolon - i - 1, unit)) {
            put(unit);
        } else {
            // An unknown name such as "&nbsp;" is kept whole, with its "&" and ";".
            for (qsizetype k = i; k <= semicolon; ++k)
                put(unitOf(s[k]));
        }
        i = semicolon + 1;
    }
}

// UTF-16 units into the ANSI code page as UnicodeToWindows1252 converts a text, for the text
// whose every character the page has; Missed tells of one it lacks (which UnicodeToWindows1252
// transliterates), written here as "?".
struct TAnsiUnitWriter {
    // The next free byte. The caller must have reserved enough room, as the writer does not know
    // where it ends.
    char* Out;
    // Holds for just the unit after a high surrogate, so that a pair gives one "?" and not two.
    bool SkipLowSurrogate = false;
    // Stays set once it is set; DecodeToAnsi then discards the output and converts the text by the
    // general path.
    bool Missed = false;

    void operator()(QChar c) {
        const char16_t u = c.unicode();
        // The flag falls whatever follows: a low surrogate is swallowed as the second half of the
        // pair, and any other unit is written as usual.
        if (SkipLowSurrogate) {
            SkipLowSurrogate = false;
            if (QChar::isLowSurrogate(u))
                return;
        }
        // ASCII and Latin-1 letters are the page's bytes of the same value.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *Out++ = char(u);
            return;
        }
        if (QChar::isHighSurrogate(u)) {
            *Out++ = '?';
            SkipLowSurrogate = true;
            Missed = true;
            return;
        }
        // Here come 80h to 9Fh and what lies above FFh, where value and byte can differ: "€" is
        // 20ACh, but byte 80h in the code page.
        const int b = UnicodeToWindows1252Byte(u);
        Missed = Missed || b < 0;
        *Out++ = b < 0 ? '?' : char(b);
    }
    // ASCII bytes, each the page's byte of the same value.
    void Ascii(const char* text, qsizetype size) {
        std::memcpy(Out, text, size_t(size));
        Out += size;
        // An ASCII byte is no second half of a pair, so the wait for one ends here too.
        SkipLowSurrogate = false;
    }
};

// The length of the run of ASCII bytes at s (at most n), eight bytes at a time.
qsizetype asciiRun(const unsigned char* s, qsizetype n) {
    qsizetype i = 0;
    for (; n - i >= 8; i += 8) {
        quint64 word;
        // Copied rather than read through a pointer, because s + i need not be aligned for a
        // 64-bit value.
        std::memcpy(&word, s + i, sizeof word);
        // The mask holds the top bit of each of the eight bytes. A block with a byte from 80h on
        // ends this loop; the byte loop below then finds the exact place and also covers the last
        // bytes, fewer than eight.
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (i < n && s[i] < 0x80)
        ++i;
    return i;
}

// UTF-8 without references straight into the ANSI code page: what writeUtf8Units and the writer
// make of it, in one pass. Raises for a byte that starts no sequence unless such bytes are ignored.
void writeUtf8AsAnsi(const unsigned char* s, qsizetype n, const TStringAdapterOptions& o,
                     TAnsiUnitWriter& writer) {
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            const qsizetype run = asciiRun(s + i, n - i);
            writer.Ascii(reinterpret_cast<const char*>(s + i), run);
            i += run;
            continue;
        }
        const int len = utf8SequenceLength(b);
        // There is no counting pass before this one, so the check is made while writing. When it
        // raises, the bytes written so far have not been taken from the reserved space.
        if (len == 0) {
            if (!o.IgnoreIllegalCharacter)
                throw ESAIllegalCharacterException(QStringLiteral("illegal character \"%1\" found!")
                                                       .arg(QChar(Windows1252ByteToUnicode(b))));
            writer(QChar(char16_t(b)));
            ++i;
            continue;
        }
        if (i + len > n) {
            // One default character stands for the cut-off sequence, however many of its bytes are
            // present. It passes through the writer like any other, so one that the code page
            // lacks sets Missed.
            writer(o.DefaultCharacter);
            return;
        }
        if (len == 2) {
            writer(QChar(char16_t(((b & 0x1F) << 6) | (s[i + 1] & 0x3F))));
        } else if (len == 3) {
            const char16_t u = char16_t(((b & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
            writer(u == 0xFFFF ? o.DefaultCharacter : QChar(u));
        } else {
            writer(o.DefaultCharacter);
        }
        i += len;
    }
}

} // namespace

void TStringAdapterOptions::SetDefaults() {
    // By default a byte that starts no UTF-8 sequence raises, and an apostrophe is written as
    // "&apos;".
    IgnoreIllegalCharacter = false;
    EntityCoding = saecNamed;
    ExcludeApostroph = false;
    DefaultCharacter = QLatin1Char('?');
}

// --- TBaseStringAdapter ---

void TBaseStringAdapter::SetOptions(const std::shared_ptr<TStringAdapterOptions>& AOptions) {
    // The first options stay for good: a later call changes nothing, and null is ignored.
    if (!m_options && AOptions)
        m_options = AOptions;
}

const TStringAdapterOptions& TBaseStringAdapter::options() const {
    return m_options ? *m_options : defaultOptions();
}

bool TBaseStringAdapter::DecodeEntity(QChar*& ADestination, qint64 ACode, QChar defaultCharacter) {
    if (ACode <= 0)
        return true;
    // The caller must have room for two units. 1F600h becomes the pair D83Dh DE00h; FFFFh and
    // codes above 10FFFFh become the default character.
    if (ACode < 0xFFFF) {
        *ADestination++ = QChar(char16_t(ACode));
    } else if (ACode >= 0x10000 && ACode <= 0x10FFFF) {
        *ADestination++ = QChar(QChar::highSurrogate(char32_t(ACode)));
        *ADestination++ = QChar(QChar::lowSurrogate(char32_t(ACode)));
    } else {
        *ADestination++ = defaultCharacter;
    }
    return true;
}

bool TBaseStringAdapter::DecodeEntity(QChar*& ADestination, QStringView ACodeData) {
    QChar unit;
    // On a miss the destination does not move, so the caller can still write the text itself.
    if (!namedEntity(ACodeData.data(), ACodeData.size(), unit))
        return false;
    *ADestination++ = unit;
    return true;
}

// Named coding returns true with an empty ADestination for a code below 160 without a name;
// EncodeEntities takes this as the sign to write the character itself. So "<" gives "&lt;", "é"
// (233) gives "&#233;" and "a" gives nothing.
bool TBaseStringAdapter::EncodeEntity(QString& ADestination, int ACode, TSAEntityCoding AFormat) {
    switch (AFormat) {
    case saecNamed:
        if (const char16_t* name = entityName(ACode))
            ADestination = QLatin1Char('&') + QString::fromUtf16(name) + QLatin1Char(';');
        else if (ACode >= 160)
            ADestination = QStringLiteral("&#%1;").arg(ACode);
        else
            ADestination.clear();
        return true;
    case saecDecimal:
        ADestination = QStringLiteral("&#%1;").arg(ACode);
        return true;
    case saecHexadecimal:
        // Only the digits are put in capitals: the "x" must stay small, or decodeEntityUnits would
        // not know the reference again.
        ADestination = QStringLiteral("&#x%1;").arg(QString::number(ACode, 16).toUpper());
        return true;
    case saecDisabled:
        break;
    }
    ADestination.clear();
    return false;
}

// --- TUTF_8Adapter ---

const TStringAdapterMetaClass& TUTF_8Adapter::Class() {
    // There is one such object for the class, and its address serves as identity: DecodeToAnsi and
    // ansiTable compare it to tell which encoder is at work.
    static const TStringAdapterMetaClass meta{
        QStringLiteral("UTF-8"), [](std::shared_ptr<TStringAdapterOptions> o) {
            return std::unique_ptr<TBaseStringAdapter>(new TUTF_8Adapter(std::move(o)));
        }};
    return meta;
}

QByteArray TUTF_8Adapter::Encode(const QString& AString) const {
    const char16_t* s = reinterpret_cast<const char16_t*>(AString.utf16());
    const qsizetype n = AString.size();
    // Each unit takes one byte, one more from 80h on and another from 800h on: "é" (E9h) takes 2,
    // "€" (20ACh) 3. The branches below must use the same limits, because they fill exactly this
    // many bytes.
    qsizetype length = n;
    for (qsizetype i = 0; i < n; ++i)
        length += (s[i] >= 0x80) + (s[i] >= 0x800);
    QByteArray out(length, Qt::Uninitialized);
    unsigned char* d = reinterpret_cast<unsigned char*>(out.data());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *d++ = u;
        } else if (u < 0x800) {
            *d++ = 0xC0 | (u >> 6);
            *d++ = 0x80 | (u & 0x3F);
        } else {
            *d++ = 0xE0 | (u >> 12);
            *d++ = 0x80 | ((u >> 6) & 0x3F);
            *d++ = 0x80 | (u & 0x3F);
        }
    }
    return out;
}

QString TUTF_8Adapter::Decode(const QByteArray& AString) const {
    const auto* s = reinterpret_cast<const unsigned char*>(AString.constData());
    const qsizetype n = AString.size();
    // The count runs first: it raises for an illegal byte before anything is written, and it gives
    // the size of the string.
    QString out(countUtf8Units(s, n, options()), Qt::Uninitialized);
    out.truncate(writeUtf8Units(s, n, options(), out.data()));
    return out;
}

// --- TDefaultAdapter ---

const TStringAdapterMetaClass& TDefaultAdapter::Class() {
    static const TStringAdapterMetaClass meta{QString(), [](std::shared_ptr<TStringAdapterOptions> o) {
                                                  return std::unique_ptr<TBaseStringAdapter>(
                                                      new TDefaultAdapter(std::move(o)));
                                              }};
    return meta;
}

QString TDefaultAdapter::Decode(const QByteArray& AString) const {
    return Windows1252ToUnicode(AString);
}

QByteArray TDefaultAdapter::Encode(const QString& AString) const {
    return UnicodeToWindows1252(AString);
}

// --- TStringAdapter ---

TStringAdapter::TStringAdapter(const QString& AEncoding, std::shared_ptr<TStringAdapterOptions> AOptions)
    : m_encoding(AEncoding), m_options(std::move(AOptions)), m_encoder(createAdapter(AEncoding, m_options)) {}

void TStringAdapter::RegisterAdapter(const TStringAdapterMetaClass* AdapterClass) {
    if (!AdapterClass)
        return;
    auto& classes = registry();
    // The pointer is kept, not a copy, so the class object must live as long as the registry is
    // used. The same object is entered only once.
    if (std::find(classes.begin(), classes.end(), AdapterClass) == classes.end())
        classes.push_back(AdapterClass);
}

void TStringAdapter::GetRegisteredAdapters(QStringList* AList) {
    if (!AList)
        return;
    // Adds to what the list already holds, in the order in which names are searched.
    for (const TStringAdapterMetaClass* c : registry())
        AList->append(c->EncodingID);
}

// Compares as createAdapter does, so true means that it finds a class for this very name.
bool TStringAdapter::IsCodingAvailable(const QString& ACodingID) {
    for (const TStringAdapterMetaClass* c : registry()) {
        if (c->EncodingID.compare(ACodingID, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TStringAdapter::SetEncodingID(const QString& AEncoding) {
    // The old encoder goes before the new one is known. If the name is unknown, createAdapter
    // raises and the object stays without an encoder: m_encoding keeps the old name, while
    // StringDecode and StringEncode use the ANSI code page.
    m_encoder.reset();
    m_encoder = createAdapter(AEncoding.trimmed(), m_options);
    m_encoding = AEncoding;
}

void TStringAdapter::SetOptions(const std::shared_ptr<TStringAdapterOptions>& AOptions) {
    // As in the encoder, the first options win. Both then hold the same object, so a later change
    // to its fields reaches both.
    if (m_options || !AOptions)
        return;
    m_options = AOptions;
    if (m_encoder)
        m_encoder->SetOptions(m_options);
}

const TStringAdapterOptions& TStringAdapter::options() const {
    return m_options ? *m_options : defaultOptions();
}

QString TStringAdapter::StringDecode(const QByteArray& ACodedString, TStringDataType ADataType) const {
    // The bytes are decoded before the references are resolved, since a reference can bring in a
    // character that the encoding lacks, such as "&#321;" for "Ł" in ANSI text.
    const QString text = m_encoder ? m_encoder->Decode(ACodedString) : Windows1252ToUnicode(ACodedString);
    return ADataType == sdtCDATA ? text : DecodeEntities(text);
}

QByteArray TStringAdapter::StringEncode(const QString& AEncodedString, TStringDataType ADataType) const {
    // References are made before the bytes. Named coding thus leaves the encoder only characters
    // below 160, and "Ł" survives in an ANSI file as "&#321;".
    const QString text = EncodeEntities(AEncodedString, ADataType);
    return m_encoder ? m_encoder->Encode(text) : UnicodeToWindows1252(text);
}

QString TStringAdapter::DecodeEntities(const QString& AText) const {
    if (!AText.contains(QLatin1Char('&')))
        return AText;
    // A reference is never shorter than the character it stands for.
    QString out(AText.size(), Qt::Uninitialized);
    // A code that needs two units has at least five digits, as in "&#65536;" with its eight
    // characters. The output therefore never overtakes the input, and the lambda below needs no
    // test for the end.
    QChar* d = out.data();
    decodeEntityUnits(AText.constData(), AText.size(), options().DefaultCharacter,
                      [&d](QChar c) { *d++ = c; });
    out.truncate(d - out.constData());
    return out;
}

AnsiString TStringAdapter::DecodeToAnsi(QByteArrayView ACodedString, TStringDataType ADataType,
                                        TTextBlocks& ATexts) const {
    const TStringAdapterMetaClass* encoder = m_encoder ? &m_encoder->MetaClass() : nullptr;
    const bool utf8 = encoder == &TUTF_8Adapter::Class();
    // A class registered from elsewhere has its own Decode, so its text takes the way through
    // StringDecode. No encoder at all counts as the ANSI code page, as it does there.
    if (encoder && !utf8 && encoder != &TDefaultAdapter::Class())
        return AnsiString::fromBytes(
            ATexts.Copy(AnsiString(StringDecode(ACodedString.toByteArray(), ADataType)).bytes()));
    const auto* s = reinterpret_cast<const unsigned char*>(ACodedString.data());
    const qsizetype n = ACodedString.size();
    const bool references = ADataType != sdtCDATA && ACodedString.contains('&');
    // The code page's bytes come back as they are when no reference changes them.
    if (!utf8 && !references)
        return AnsiString::fromBytes(ATexts.Copy(ACodedString));
    // Two sets of options can be in play: the encoder's own govern how bytes are decoded, those of
    // this object the default character of the entity step. StringDecode divides them in the same
    // way.
    const TStringAdapterOptions* encoderOptions = m_encoder ? m_encoder->Options() : nullptr;
    const TStringAdapterOptions& o = encoderOptions ? *encoderOptions : defaultOptions();
    const auto generalPath = [&] {
        return AnsiString::fromBytes(
            ATexts.Copy(AnsiString(StringDecode(ACodedString.toByteArray(), ADataType)).bytes()));
    };
    // No step makes the text longer: at most one byte for every byte read.
    TAnsiUnitWriter writer{ATexts.Reserve(n)};
    // The writer moves its Out forward; the distance from here is the length that Take gets at the
    // end.
    char* const begin = writer.Out;
    // Only UTF-8 gets here without references, because code page text without them has already
    // been returned.
    if (!references) {
        writeUtf8AsAnsi(s, n, o, writer);
    } else if (asciiRun(s, n) == n) {
        // ASCII text is its own units in either encoding: the references are found in the bytes.
        decodeEntityUnits(reinterpret_cast<const char*>(s), n, options().DefaultCharacter, writer);
    } else {
        // References are found among the decoded characters, as StringDecode does.
        QVarLengthArray<char16_t, 512> units(n);
        qsizetype count = n;
        if (utf8) {
            // Called for its check alone, since writeUtf8Units does not raise. Its count is not
            // needed: n units are enough, as no byte gives more than one.
            countUtf8Units(s, n, o);
            count = writeUtf8Units(s, n, o, reinterpret_cast<QChar*>(units.data()));
        } else {
            for (qsizetype i = 0; i < n; ++i)
                units[i] = Windows1252ByteToUnicode(s[i]);
        }
        decodeEntityUnits(units.constData(), count, options().DefaultCharacter, writer);
    }
    // A letter the page lacks is transliterated ("Ł" as "L"), which the general path does.
    if (writer.Missed)
        return generalPath();
    return AnsiString::fromBytes(ATexts.Take(writer.Out - begin));
}

QString TStringAdapter::EncodeEntities(const QString& AText, TStringDataType ADataType) const {
    const TStringAdapterOptions& o = options();
    if (ADataType == sdtCDATA || o.EntityCoding == saecDisabled)
        return AText;
    // Named coding leaves most text alone: return the text itself when nothing needs a reference.
    auto literal = [&o](char16_t c) {
        // The numeric codings turn every character into a reference, "a" into "&#97;" for
        // instance; only the apostrophe can be exempted.
        if (o.EntityCoding != saecNamed)
            return o.ExcludeApostroph && c == u'\'';
        if (c >= 160)
            return false;
        if (c == u'\'')
            return o.ExcludeApostroph;
        // These characters and the apostrophe are the ones named in kEntities. A name added there
        // for another code below 160 has no effect on encoding until its character is tested here
        // as well.
        return c != u'&' && c != u'<' && c != u'>' && c != u'"';
    };
    const qsizetype n = AText.size();
    const char16_t* s = reinterpret_cast<const char16_t*>(AText.utf16());
    qsizetype first = 0;
    while (first < n && literal(s[first]))
        ++first;
    if (first == n)
        return AText;

    QString out;
    // An estimate to save reallocations, not a limit: the string grows when many references are
    // written.
    out.reserve(n + n / 4 + 16);
    // The part already found literal is copied in one piece, and the loop starts at the first
    // character that needs a reference.
    out.append(QStringView(s, first));
    QString entity;
    for (qsizetype i = first; i < n; ++i) {
        const char16_t c = s[i];
        if (literal(c)) {
            out.append(QChar(c));
            continue;
        }
        TBaseStringAdapter::EncodeEntity(entity, c, o.EntityCoding);
        if (entity.isEmpty())
            out.append(QChar(c));
        else
            out.append(entity);
    }
    return out;
}

// Holds the encoded form of each of the 256 ANSI bytes, so that AppendEncoded needs no rules of
// its own. The tables, one with references and one without, are kept in the object and filled
// again when the encoder or an option that matters has changed.
const TStringAdapter::AnsiTable& TStringAdapter::ansiTable(bool escaped) const {
    const TStringAdapterOptions& o = options();
    AnsiTable& table = m_ansiTables[escaped ? 1 : 0];
    const TStringAdapterMetaClass* encoder = m_encoder ? &m_encoder->MetaClass() : nullptr;
    // The options object is shared and its fields can change between calls, so their values are
    // compared each time.
    if (table.valid && table.encoder == encoder && table.coding == o.EntityCoding &&
        table.excludeApostroph == o.ExcludeApostroph)
        return table;
    for (int b = 0; b < 256; ++b) {
        const QString one = QChar(Windows1252ByteToUnicode(uchar(b)));
        // sdtNodeValue stands here for every type but CDATA; EncodeEntities makes no other
        // distinction, so two tables are enough.
        table.bytes[b] = StringEncode(one, escaped ? sdtNodeValue : sdtCDATA);
        table.same[b] = table.bytes[b].size() == 1 && uchar(table.bytes[b][0]) == b;
    }
    // Lists the ASCII bytes that change, for the vector comparison in sameRun. Named coding has
    // five of them, or four when the apostrophe is exempted. A coding that changes more than the
    // list can hold turns the fast way off.
    table.asciiChangeCount = 0;
    table.fastRuns = true;
    for (int b = 0; b < 0x80 && table.fastRuns; ++b) {
        if (table.same[b])
            continue;
        if (table.asciiChangeCount == int(table.asciiChanges.size()))
            table.fastRuns = false;
        else
            table.asciiChanges[table.asciiChangeCount++] = char(b);
    }
    // The vector test sees only the top bit of a byte, so it can be used only if the 128 upper
    // bytes agree, all changed or all unchanged. Byte 80h sets the pattern and the loop checks the
    // others against it.
    table.upperHalfChanges = !table.same[0x80];
    for (int b = 0x80; b < 256; ++b)
        table.fastRuns = table.fastRuns && table.same[b] != table.upperHalfChanges;
    table.encoder = encoder;
    table.coding = o.EntityCoding;
    table.excludeApostroph = o.ExcludeApostroph;
    table.valid = true;
    return table;
}

// Returns how many bytes from s on can be copied as they are, n if none changes. The vector part
// only speeds this up: the byte loop at the end gives the same answer, covers the rest of fewer
// than 16 bytes and does all the work when fastRuns is off.
qsizetype TStringAdapter::sameRun(const AnsiTable& table, const uchar* s, qsizetype n) {
    qsizetype i = 0;
#if defined(__SSE2__)
    if (table.fastRuns && n >= 16) {
        const int count = table.asciiChangeCount;
        // Room for eight values, so asciiChanges must not be made larger than that.
        __m128i changing[8];
        for (int k = 0; k < count; ++k)
            changing[k] = _mm_set1_epi8(table.asciiChanges[size_t(k)]);
        // The sign bit of a byte marks the upper half; a match sets all its bits.
        const __m128i upper = table.upperHalfChanges ? _mm_set1_epi8(char(0x80)) : _mm_setzero_si128();
        const auto hitsAt = [&](qsizetype At) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + At));
            __m128i hits = _mm_and_si128(chunk, upper);
            for (int k = 0; k < count; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, changing[k]));
            return hits;
        };
        // Four blocks a step with one test for all four: values are mostly long runs (Base64).
        for (; n - i >= 64; i += 64) {
            const __m128i hits[4] = {hitsAt(i), hitsAt(i + 16), hitsAt(i + 32), hitsAt(i + 48)};
            if (!_mm_movemask_epi8(
                    _mm_or_si128(_mm_or_si128(hits[0], hits[1]), _mm_or_si128(hits[2], hits[3]))))
                continue;
            // The blocks are tested in address order, so the first hit is the first byte that
            // changes. With i = 64, a hit in block 2 and a mask of 8h, the result is 64 + 32 + 3 =
            // 99.
            for (int b = 0; b < 4; ++b)
                if (const int changes = _mm_movemask_epi8(hits[b]))
                    return i + 16 * b + std::countr_zero(unsigned(changes));
        }
        for (; n - i >= 16; i += 16) {
            // Bit k of the mask belongs to byte k of the block, so the number of zero bits below
            // the lowest set one is the place of the first changing byte.
            if (const int changes = _mm_movemask_epi8(hitsAt(i)))
                return i + std::countr_zero(unsigned(changes));
        }
    }
#endif
    while (i < n && table.same[s[i]])
        ++i;
    return i;
}

void TStringAdapter::AppendEncoded(QByteArray& out, const AnsiString& text, TStringDataType ADataType) const {
    const AnsiTable& table = ansiTable(ADataType != sdtCDATA);
    const uchar* s = reinterpret_cast<const uchar*>(text.constData());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Runs copied whole alternate with single bytes replaced from the table: with named coding
        // "a<b" is appended as "a", "&lt;" and "b".
        const qsizetype run = sameRun(table, s + i, n - i);
        if (run > 0)
            out.append(reinterpret_cast<const char*>(s + i), run);
        i += run;
        // A run ends at the end of the text or at a byte that changes. That byte is consumed here,
        // so the loop moves on even after a run of length 0.
        if (i < n)
            out.append(table.bytes[s[i++]]);
    }
}

} // namespace korvanta
