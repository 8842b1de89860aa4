/*
 * Checks the conversion between text and the bytes of an XML document, in both directions and
 * along two routes, through QString and through 8-bit ANSI text. Encoding turns characters into
 * references as the entity coding demands and then into bytes; CDATA gets no references. Decoding
 * goes back and replaces, passes on or raises on what it cannot read. Tables fix single results,
 * mainly for the QString route, and the random and every-byte tests hold the 8-bit route to the
 * same results. Further tests cover the choice of encoder, shared options, the registry and the
 * entity functions.
 */
#include "xml/StringAdapter.h"
#include "TestHelpers.h"
#include "text/AnsiCodePage.h"
#include "text/TextBlocks.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace korvanta;
using korvanta::test::Hex;

namespace {

// Each call makes a new object; a test that wants to change options later must keep the pointer it
// gets.
std::shared_ptr<TStringAdapterOptions> options(TSAEntityCoding coding = saecNamed,
                                               bool excludeApostroph = false, bool ignoreIllegal = false) {
    auto o = std::make_shared<TStringAdapterOptions>();
    o->EntityCoding = coding;
    o->ExcludeApostroph = excludeApostroph;
    o->IgnoreIllegalCharacter = ignoreIllegal;
    return o;
}

struct EncodeCase {
    const char* name;
    // Read up to the first zero, so a case cannot hold U+0000.
    const char16_t* text;
    TStringDataType type;
    TSAEntityCoding coding;
    bool excludeApostroph;
    const char* encoding;
    QByteArray expected;
};

void PrintTo(const EncodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Encode : public ::testing::TestWithParam<EncodeCase> {};

} // namespace

TEST_P(Encode, GivesTheDocumentBytes) {
    const EncodeCase& c = GetParam();
    TStringAdapter adapter(QString::fromLatin1(c.encoding), options(c.coding, c.excludeApostroph));
    const QString text = QString::fromUtf16(c.text);
    EXPECT_EQ(adapter.StringEncode(text, c.type), c.expected);
    // The 8-bit path gives the same bytes for text the ANSI code page holds.
    if (!AnsiString(text).hasLettersBeyondCodePage()) {
        QByteArray viaAnsi;
        adapter.AppendEncoded(viaAnsi, AnsiString(text), c.type);
        EXPECT_EQ(viaAnsi, c.expected);
    }
}

// With named coding the five specials get names, and other characters from U+00A0 on get decimal
// numbers: U+009F goes out as the bytes C2 9F, U+00A0 as &#160;. Decimal and hexadecimal coding
// turn plain letters into references too. Surrogates are handled one by one: U+1F600 is D83D DE00,
// so it becomes &#55357;&#56832; or, without references, two three-byte sequences instead of the
// usual four bytes. The ampersand of a reference made here is not escaped again: "ü&" gives
// &#252;&amp;.
INSTANTIATE_TEST_SUITE_P(
    Table, Encode,
    ::testing::Values(EncodeCase{"SpecialsBecomeNamedReferences", u"a<b & 'c'", sdtAttributeValue, saecNamed,
                                 false, "UTF-8", "a&lt;b &amp; &apos;c&apos;"},
                      EncodeCase{"ExcludedApostrophStaysLiteral", u"a<b & 'c'", sdtAttributeValue, saecNamed,
                                 true, "UTF-8", "a&lt;b &amp; 'c'"},
                      EncodeCase{"QuoteAndGreaterThan", u"\"x\">", sdtNodeValue, saecNamed, false, "UTF-8",
                                 "&quot;x&quot;&gt;"},
                      EncodeCase{"UmlautsBecomeDecimalReferences", u"Grüße", sdtNodeValue, saecNamed, false,
                                 "UTF-8", "Gr&#252;&#223;e"},
                      EncodeCase{"DisabledGivesUtf8Bytes", u"Grüße", sdtNodeValue, saecDisabled, false,
                                 "UTF-8", Hex("4772C3BCC39F65")},
                      EncodeCase{"DisabledLeavesSpecials", u"<&>", sdtNodeValue, saecDisabled, false, "UTF-8",
                                 "<&>"},
                      EncodeCase{"EuroSignDisabledIsThreeBytes", u"\u20AC", sdtNodeValue, saecDisabled, false,
                                 "UTF-8", Hex("E282AC")},
                      EncodeCase{"EuroSignNamedIsDecimalReference", u"\u20AC", sdtNodeValue, saecNamed, false,
                                 "UTF-8", "&#8364;"},
                      EncodeCase{"NoBreakSpaceIsFirstReference", u"\u009F\u00A0", sdtNodeValue, saecNamed,
                                 false, "UTF-8", Hex("C29F") + "&#160;"},
                      EncodeCase{"ControlCharactersStayLiteral", u"\t\r\n\u0001\u007F", sdtNodeValue,
                                 saecNamed, false, "UTF-8", Hex("090D0A017F")},
                      EncodeCase{"SurrogatePairBecomesTwoReferences", u"\U0001F600", sdtNodeValue, saecNamed,
                                 false, "UTF-8", "&#55357;&#56832;"},
                      EncodeCase{"SurrogatePairDisabledIsTwoThreeByteSequences", u"\U0001F600", sdtNodeValue,
                                 saecDisabled, false, "UTF-8", Hex("EDA0BDEDB880")},
                      EncodeCase{"DecimalCodesEveryCharacter", u"Ab'", sdtNodeValue, saecDecimal, false,
                                 "UTF-8", "&#65;&#98;&#39;"},
                      EncodeCase{"DecimalKeepsExcludedApostroph", u"A'", sdtNodeValue, saecDecimal, true,
                                 "UTF-8", "&#65;'"},
                      EncodeCase{"HexadecimalUpperCaseWithoutZeros", u"A\u00FC\u20AC", sdtNodeValue,
                                 saecHexadecimal, false, "UTF-8", "&#x41;&#xFC;&#x20AC;"},
                      EncodeCase{"CdataIsNotEscaped", u"1 < 2 & \u00FC", sdtCDATA, saecNamed, false, "UTF-8",
                                 "1 < 2 & " + Hex("C3BC")},
                      EncodeCase{"AnsiEncoderGivesCodePageBytes", u"\u00FC\u20AC", sdtNodeValue, saecDisabled,
                                 false, "", Hex("FC80")},
                      EncodeCase{"AnsiEncoderTransliteratesALetterThePageLacks", u"\u03A9", sdtNodeValue,
                                 saecDisabled, false, "", "O"},
                      EncodeCase{"AnsiEncoderReplacesWhatNoTransliterationFits", u"\u2603", sdtNodeValue,
                                 saecDisabled, false, "", "?"},
                      EncodeCase{"AnsiEncoderAfterReferences", u"\u00FC&", sdtNodeValue, saecNamed, false, "",
                                 "&#252;&amp;"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct DecodeCase {
    const char* name;
    QByteArray bytes;
    TStringDataType type;
    const char16_t* expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Decode : public ::testing::TestWithParam<DecodeCase> {};

} // namespace

TEST_P(Decode, GivesTheText) {
    const DecodeCase& c = GetParam();
    // The "?" in the expected texts is the default character of these options.
    TStringAdapter adapter(QStringLiteral("UTF-8"), options());
    EXPECT_EQ(adapter.StringDecode(c.bytes, c.type), QString::fromUtf16(c.expected));
}

// What is no valid reference stays as it is, and the search goes on behind it: "&foo;&lt;" gives
// "&foo;<". A number above U+FFFF becomes a surrogate pair: 128512 is 0x1F600, thus D83D DE00. The
// same character as a four-byte UTF-8 sequence gives one default character instead. Number 0
// vanishes; 65535 and numbers above 0x10FFFF give the default character. The literal with the four
// bytes is cut before "b" because "\x80b" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Decode,
    ::testing::Values(
        DecodeCase{"NamedDecimalAndHexReferences", "&lt;&#65;&#x42;&#x4a;!", sdtNodeValue, u"<ABJ!"},
        DecodeCase{"HexDigitsEndAtTheSemicolon", "&#x41;B", sdtNodeValue, u"AB"},
        DecodeCase{"UnknownNameStaysAndNextIsDecoded", "&foo;&lt;", sdtNodeValue, u"&foo;<"},
        DecodeCase{"AmpersandWithoutSemicolonStays", "AT&T", sdtNodeValue, u"AT&T"},
        DecodeCase{"TrailingAmpersandStays", "a&", sdtNodeValue, u"a&"},
        DecodeCase{"BlankBecomesPartOfTheName", "& lt;", sdtNodeValue, u"& lt;"},
        DecodeCase{"NamesCompareWithCase", "&LT;", sdtNodeValue, u"&LT;"},
        DecodeCase{"NameOfTwelveCharactersIsNotLookedUp", "&abcdefghijkl;&amp;", sdtNodeValue,
                   u"&abcdefghijkl;&"},
        DecodeCase{"ReferenceWithoutDigitsStays", "&#;", sdtNodeValue, u"&#;"},
        DecodeCase{"HexReferenceWithoutHexDigitsStays", "&#xZZ;", sdtNodeValue, u"&#xZZ;"},
        DecodeCase{"UpperCaseXIsNoHexReference", "&#X41;", sdtNodeValue, u"&#X41;"},
        DecodeCase{"DecimalZeroIsRemoved", "a&#0;b", sdtNodeValue, u"ab"},
        DecodeCase{"SupplementaryReferenceBecomesSurrogatePair", "&#128512;", sdtNodeValue, u"\U0001F600"},
        DecodeCase{"ReferenceOfFFFFIsTheDefaultCharacter", "&#65535;", sdtNodeValue, u"?"},
        DecodeCase{"BeyondUnicodeIsTheDefaultCharacter", "&#x110000;", sdtNodeValue, u"?"},
        DecodeCase{"CdataKeepsReferences", "a &amp; b", sdtCDATA, u"a &amp; b"},
        DecodeCase{"Utf8BeforeReferences", "\xC3\xBC&#252;", sdtNodeValue, u"\u00FC\u00FC"},
        DecodeCase{"FourByteSequenceIsOneDefaultCharacter",
                   "a\xF0\x9F\x98\x80"
                   "b",
                   sdtNodeValue, u"a?b"},
        DecodeCase{"ThreeByteFFFFIsTheDefaultCharacter", "\xEF\xBF\xBF", sdtNodeValue, u"?"},
        DecodeCase{"SequenceCutOffAtTheEndIsTheDefaultCharacter", "A\xC3", sdtNodeValue, u"A?"},
        DecodeCase{"ThreeByteSequenceCutOff", "A\xE2\x82", sdtNodeValue, u"A?"}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// What a decoding gives: the 8-bit text, or the kind and message of what it raised.
struct DecodedAnsi {
    QByteArray text;
    QString raised;
    // Two failures are equal only when both class and message match.
    bool operator==(const DecodedAnsi&) const = default;
};

void PrintTo(const DecodedAnsi& d, std::ostream* os) {
    *os << d.text.toHex().constData() << " " << d.raised.toStdString();
}

// Takes a callable so that the conversion runs inside the try block. Only Exception and its
// subclasses become a result; anything else leaves this function and fails the test.
template <class Decode> DecodedAnsi decodedAnsi(Decode decode) {
    try {
        return {decode().bytes(), {}};
    } catch (const Exception& e) {
        // Caught by reference, so typeid tells an illegal character from a number out of range.
        // The form of the name depends on the compiler, which does no harm as both sides come from
        // the same program.
        return {{}, QString::fromLatin1(typeid(e).name()) + QLatin1Char(' ') + e.Message()};
    }
}

} // namespace

// The conversion straight into the ANSI code page must give what the general path gives, for
// any bytes: references, surrogates made of references or of UTF-8 or of both, bytes that start
// no sequence, and the window in which a reference's name is looked for.
TEST(StringAdapter, DecodeToAnsiAgreesWithTheGeneralPath) {
    // The first five put surrogate halves together from references and UTF-8, where ED A0 BD is
    // D83D and ED B8 80 is DE00. The seven "ü" after an ampersand take 14 bytes but only 7
    // characters, so a name window counted in bytes would end too early. The too large number
    // stands once before and once after a stray 0x80, to check that both routes raise the same
    // error first.
    QList<QByteArray> inputs{"&#xD83D;&#xDE00;",
                             "&#xD83D;x",
                             "\xED\xA0\xBD&#xDE00;",
                             "\xED\xA0\xBD\xED\xB8\x80",
                             "a&#xDC00;\xED\xB8\x80",
                             "&x&amp;",
                             "&\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC;&amp;",
                             "\xE2\x80\x93 \xC3\xBC&lt;\xE2\x82\xAC\xC2\x81",
                             "\x80\x81\xFF&amp;",
                             "&#2147483648;\x80",
                             "\x80&#2147483648;",
                             "A\xC3"};
    // A name outside the code page arrives as its transliteration, the reader's direct path too.
    {
        TStringAdapter adapter(QStringLiteral("UTF-8"), options(saecNamed, false, false));
        TTextBlocks texts(64);
        // C5 81 and C5 9B are "Ł" and "ś", which the page lacks; C3 BC is "ü", which it holds and
        // which must stay.
        EXPECT_EQ(adapter.DecodeToAnsi(QByteArrayView("\xC5\x81ukasz Wi\xC5\x9Bniewski &amp; M\xC3\xBCller"),
                                       sdtAttributeValue, texts),
                  AnsiString("Lukasz Wisniewski & Müller"));
    }
    // Random texts over an alphabet that makes references, sequences and their faults likely.
    const QByteArray alphabet = "&#x;ampltg0123456789ADd\x80\x81\x9D\xA0\xBC\xC3\xE2\xED\xEF\xF0\xBF\xB8";
    // A small generator of its own makes the inputs the same on every run. The unsigned value
    // wraps at 2^32; the shift by 16 drops the low bits, which repeat after short periods, and
    // leaves 0 to 65535, so the int is never negative and the length falls between 0 and 23.
    quint32 seed = 22;
    for (int i = 0; i < 3000; ++i) {
        QByteArray text;
        for (int n = int((seed = seed * 1103515245 + 12345) >> 16) % 24; n > 0; --n)
            text += alphabet[int((seed = seed * 1103515245 + 12345) >> 16) % alphabet.size()];
        inputs << text;
    }
    for (const char* encoding : {"UTF-8", ""}) {
        for (const bool ignore : {false, true}) {
            auto o = options(saecNamed, false, ignore);
            // An en dash instead of "?", because "?" is also what the page conversion puts for
            // characters it cannot fit, and the two replacements could not be told apart.
            o->DefaultCharacter = QChar(0x2013);
            TStringAdapter adapter(QString::fromLatin1(encoding), o);
            for (const TStringDataType type : {sdtNodeValue, sdtCDATA, sdtAttributeValue}) {
                for (const QByteArray& input : inputs) {
                    TTextBlocks texts(64);
                    EXPECT_EQ(decodedAnsi([&] { return adapter.DecodeToAnsi(input, type, texts); }),
                              decodedAnsi([&] { return AnsiString(adapter.StringDecode(input, type)); }))
                        << encoding << " " << ignore << " " << type << " " << input.toHex().constData();
                }
            }
        }
    }
}

TEST(StringAdapter, NumericReferenceBeyond32BitsRaisesTheConversionError) {
    TStringAdapter adapter(QStringLiteral("UTF-8"), options());
    // 2147483648 is 2^31, one more than a signed 32-bit number holds, and 0x80000000 is the same
    // value. Smaller numbers beyond Unicode, such as 0x110000, give the default character instead
    // of raising.
    EXPECT_THROW(adapter.StringDecode("&#2147483648;", sdtNodeValue), EConvertError);
    EXPECT_THROW(adapter.StringDecode("&#x80000000;", sdtAttributeValue), EConvertError);
    EXPECT_EQ(adapter.StringDecode("&#0000000000065;", sdtNodeValue), QStringLiteral("A"));
}

TEST(StringAdapter, IllegalUtf8LeadByteRaisesUnlessIgnored) {
    TStringAdapter strict(QStringLiteral("UTF-8"), options());
    try {
        // 0x80 can only continue a UTF-8 sequence, not start one.
        strict.StringDecode(Hex("418042"), sdtNodeValue);
        FAIL() << "no exception";
    } catch (const ESAIllegalCharacterException& e) {
        // The byte as a character of the ANSI code page: 0x80 is the euro sign.
        EXPECT_EQ(e.Message(), QString::fromUtf8("illegal character \"€\" found!"));
    }
    TStringAdapter lenient(QStringLiteral("UTF-8"), options(saecNamed, false, true));
    // The ignored byte becomes the character with the same number, U+0080, and not the euro sign
    // that the page has there.
    EXPECT_EQ(lenient.StringDecode(Hex("418042"), sdtNodeValue), QString::fromUtf16(u"A\u0080B"));
    EXPECT_EQ(lenient.StringDecode(Hex("FF"), sdtNodeValue), QString::fromUtf16(u"\u00FF"));
}

TEST(StringAdapter, EuroSignRoundTripsThroughUtf8) {
    TStringAdapter adapter(QStringLiteral("utf-8"), options(saecDisabled));
    // Coding is disabled so that the bytes come from UTF-8 itself; named coding would write
    // &#8364; and test the references instead.
    const QByteArray bytes = adapter.StringEncode(QStringLiteral("\u20AC"), sdtNodeValue);
    EXPECT_EQ(bytes, Hex("E282AC"));
    EXPECT_EQ(adapter.StringDecode(bytes, sdtNodeValue), QStringLiteral("\u20AC"));
}

TEST(StringAdapter, EncodersAreFoundByIdentifierWithoutCase) {
    EXPECT_EQ(TStringAdapter(QStringLiteral("utf-8"), nullptr).Encoder()->EncodingID(),
              QStringLiteral("UTF-8"));
    EXPECT_EQ(TStringAdapter(QString(), nullptr).Encoder()->EncodingID(), QString());
    // Near misses are refused, and the constructor does not trim: " UTF-8" fails here, while
    // SetEncodingID accepts the name with blanks around it.
    for (const char* unknown : {"UTF8", "ISO-8859-1", " UTF-8"}) {
        try {
            TStringAdapter adapter(QString::fromLatin1(unknown), nullptr);
            FAIL() << unknown;
        } catch (const ESAWrongEncodingException& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Requested encoding type is unknown/unsupported (%1)!")
                                       .arg(QLatin1String(unknown)));
        }
    }
    EXPECT_TRUE(TStringAdapter::IsCodingAvailable(QStringLiteral("Utf-8")));
    EXPECT_TRUE(TStringAdapter::IsCodingAvailable(QString()));
    EXPECT_FALSE(TStringAdapter::IsCodingAvailable(QStringLiteral("UTF-16")));
}

TEST(StringAdapter, ChangingTheIdentifierTrimsTheLookupButKeepsTheText) {
    TStringAdapter adapter(QString(), options(saecDisabled));
    adapter.SetEncodingID(QStringLiteral(" utf-8 "));
    EXPECT_EQ(adapter.EncodingID(), QStringLiteral(" utf-8 "));
    EXPECT_EQ(adapter.StringEncode(QStringLiteral("\u00FC"), sdtNodeValue), Hex("C3BC"));

    // The failed call is not without effect: it drops the encoder but keeps the identifier. After
    // it EncodingID() no longer tells which conversion runs; a null Encoder() does.
    EXPECT_THROW(adapter.SetEncodingID(QStringLiteral("UTF-16")), ESAWrongEncodingException);
    // The old identifier stays; without encoder the adapter converts through the ANSI code page.
    EXPECT_EQ(adapter.EncodingID(), QStringLiteral(" utf-8 "));
    EXPECT_EQ(adapter.Encoder(), nullptr);
    EXPECT_EQ(adapter.StringEncode(QStringLiteral("\u00FC"), sdtNodeValue), Hex("FC"));
    EXPECT_EQ(adapter.StringDecode(Hex("FC"), sdtNodeValue), QStringLiteral("\u00FC"));
    QByteArray viaAnsi;
    adapter.AppendEncoded(viaAnsi, AnsiString("ü"), sdtNodeValue);
    EXPECT_EQ(viaAnsi, Hex("FC"));
}

TEST(StringAdapter, OptionsAreTakenOnceAndHandedToTheEncoder) {
    TStringAdapter adapter(QStringLiteral("UTF-8"), nullptr);
    EXPECT_EQ(adapter.Options(), nullptr);
    EXPECT_EQ(adapter.StringEncode(QStringLiteral("<"), sdtNodeValue), QByteArray("&lt;"));
    // Setting null does not use up the one chance: the next real object is still taken.
    adapter.SetOptions(nullptr);
    EXPECT_EQ(adapter.Options(), nullptr);
    auto first = options(saecDisabled, false, true);
    adapter.SetOptions(first);
    // This second object is ignored; with it "<" would come out as &#60; below.
    adapter.SetOptions(options(saecDecimal));
    EXPECT_EQ(adapter.Options(), first.get());
    // Adapter and encoder hold the same object, not copies, so a later change in it reaches both.
    EXPECT_EQ(adapter.Encoder()->Options(), first.get());
    EXPECT_EQ(adapter.StringEncode(QStringLiteral("<"), sdtNodeValue), QByteArray("<"));
    // IgnoreIllegalCharacter reaches the decoder.
    EXPECT_EQ(adapter.StringDecode(Hex("80"), sdtNodeValue), QString::fromUtf16(u"\u0080"));
}

TEST(StringAdapter, RegistryListsUtf8ThenTheAnsiPage) {
    QStringList list{QStringLiteral("kept")};
    TStringAdapter::GetRegisteredAdapters(&list);
    EXPECT_EQ(list, (QStringList{QStringLiteral("kept"), QStringLiteral("UTF-8"), QString()}));
    // Registering a class again adds no second entry. The registry belongs to the class and not to
    // one adapter, so a duplicate would show up in later tests too.
    TStringAdapter::RegisterAdapter(&TUTF_8Adapter::Class());
    QStringList again;
    TStringAdapter::GetRegisteredAdapters(&again);
    EXPECT_EQ(again.size(), 2);
    TStringAdapter::GetRegisteredAdapters(nullptr);
}

TEST(StringAdapter, EntityOperations) {
    QString reference;
    EXPECT_TRUE(TBaseStringAdapter::EncodeEntity(reference, 38, saecNamed));
    EXPECT_EQ(reference, QStringLiteral("&amp;"));
    // True with an empty result means that the character needs no reference and goes out as it is;
    // the earlier "&amp;" is cleared.
    EXPECT_TRUE(TBaseStringAdapter::EncodeEntity(reference, 65, saecNamed));
    EXPECT_EQ(reference, QString());
    EXPECT_TRUE(TBaseStringAdapter::EncodeEntity(reference, 0xFC, saecHexadecimal));
    EXPECT_EQ(reference, QStringLiteral("&#xFC;"));
    // False means that this coding makes no references at all; the result is cleared here too.
    EXPECT_FALSE(TBaseStringAdapter::EncodeEntity(reference, 38, saecDisabled));
    EXPECT_EQ(reference, QString());

    // DecodeEntity writes through the pointer and moves it on, so the buffer needs room before the
    // call.
    QString buffer(4, QLatin1Char(' '));
    QChar* d = buffer.data();
    EXPECT_TRUE(TBaseStringAdapter::DecodeEntity(d, u"quot"));
    EXPECT_FALSE(TBaseStringAdapter::DecodeEntity(d, u"Quot"));
    // Number 0 counts as decoded but writes nothing, which is how "a&#0;b" becomes "ab".
    EXPECT_TRUE(TBaseStringAdapter::DecodeEntity(d, qint64(0)));
    EXPECT_TRUE(TBaseStringAdapter::DecodeEntity(d, qint64(0x41)));
    EXPECT_EQ(d - buffer.constData(), 2);
    EXPECT_EQ(buffer.left(2), QStringLiteral("\"A"));
}

// The table the 8-bit path builds must agree with the general path for every byte, in every
// coding, and follow changes of the options.
TEST(StringAdapter, AnsiPathAgreesWithTheGeneralPathForEveryByte) {
    // One text with all 256 byte values, so bytes to which the page gives no character are
    // compared as well.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const AnsiString text = AnsiString::fromBytes(all);
    auto o = options();
    for (const char* encoding : {"UTF-8", ""}) {
        // The adapter lives through all option changes below: a table built once and kept would
        // fail as soon as the coding changes.
        TStringAdapter adapter(QString::fromLatin1(encoding), o);
        for (TSAEntityCoding coding : {saecNamed, saecDecimal, saecHexadecimal, saecDisabled}) {
            for (bool exclude : {false, true}) {
                // Changed in place, in the object the adapter already holds, and not through
                // SetOptions, which takes only the first object.
                o->EntityCoding = coding;
                o->ExcludeApostroph = exclude;
                for (TStringDataType type : {sdtNodeValue, sdtCDATA, sdtAttributeValue}) {
                    QByteArray viaAnsi;
                    adapter.AppendEncoded(viaAnsi, text, type);
                    EXPECT_EQ(viaAnsi, adapter.StringEncode(text.toQString(), type))
                        << encoding << " " << coding << " " << exclude << " " << type;
                }
            }
        }
    }
}
