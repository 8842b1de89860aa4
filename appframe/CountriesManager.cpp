/*
 * Holds a fixed table of Windows locales and translates between row index, locale code and display
 * name. The constructor copies the constant rows into one string list, and the queries read that
 * list, cutting the fields they need out of a row by position at each call. No method changes the
 * list after construction, so an index keeps its meaning for the life of the object. Lookups by
 * code or by name are linear searches from the first row, which is cheap enough at this size but
 * repeats the splitting each time.
 */
#include "CountriesManager.h"

#include "runtime/Globals.h"
#include "stream/PropManager.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {

// constinit makes the compiler refuse a slot that needs code to run at start-up, so the slot is
// ready before the constructors of other globals run.
constinit GlobalSlot<TCountriesManager> g_countriesManager;

// The values of the Windows national-language table of the time, in its order; "fehlt" and
// "Unicode only" stand where Windows had no ANSI code page.
const char* const kCountries[] = {
    "0436;Afrikaans;South Africa;1252;AFK",
    "041c;Albanian;Albania;1250;SQI",
    "1401;Arabic;Algeria;1256;ARG",
    "3c01;Arabic;Bahrain;1256;ARH",
    "0c01;Arabic;Egypt;1256;ARE",
    "0801;Arabic;Iraq;1256;ARI",
    "2c01;Arabic;Jordan;1256;ARJ",
    "3401;Arabic;Kuwait;1256;ARK",
    "3001;Arabic;Lebanon;1256;ARB",
    "1001;Arabic;Libya;1256;ARL",
    "1801;Arabic;Morocco;1256;ARM",
    "2001;Arabic;Oman;1256;ARO",
    "4001;Arabic;Qatar;1256;ARQ",
    "0401;Arabic;Saudi Arabia;1256;ARA",
    "2801;Arabic;Syria;1256;ARS",
    "1c01;Arabic;Tunisia;1256;ART",
    "3801;Arabic;U.A.E.;1256;ARU",
    "2401;Arabic;Yemen;1256;ARY",
    "042b;Armenian;Armenia;Unicode only;HYE",
    "044d;Assamese;India;Unicode only;ASM",
    "082c;Azeri;Azerbaijan (Cyrillic);1251;AZE",
    "042c;Azeri;Azerbaijan (Latin);1254;AZE",
    "042d;Basque;Spain;1252;EUQ",
    "0423;Belarusian;Belarus;1251;BEL",
    "0445;Bengali;India;fehlt;BEN",
    "0402;Bulgarian;Bulgaria;1251;BGR",
    "0403;Catalan;Spain;1252;CAT",
    "0c04;Chinese;Hong Kong SAR;950;ZHH",
    "1404;Chinese;Macao SAR;950;ZHM",
    "0804;Chinese;PRC;936;CHS",
    "1004;Chinese;Singapore;936;ZHI",
    "0404;Chinese;Taiwan;950;CHT",
    "0827;Classic Lithuanian;Lithuania;1257;LTC",
    "041a;Croatian;Croatia;1250;HRV",
    "0405;Czech;Czech Republic;1250;CSY",
    "0406;Danish;Denmark;1252;DAN",
    "0465;Divehi;Maldives;Unicode only;DIV",
    "0813;Dutch;Belgium;1252;NLB",
    "0413;Dutch;Netherlands;1252;NLD",
    "0c09;English;Australia;1252;ENA",
    "2809;English;Belize;1252;ENL",
    "1009;English;Canada;1252;ENC",
    "2409;English;Caribbean;1252;ENB",
    "1809;English;Ireland;1252;ENI",
    "2009;English;Jamaica;1252;ENJ",
    "1409;English;New Zealand;1252;ENZ",
    "3409;English;Philippines;1252;ENP",
    "1c09;English;South Africa;1252;ENS",
    "2c09;English;Trinidad;1252;ENT",
    "0809;English;United Kingdom;1252;ENG",
    "0409;English;United States;1252;USA",
    "3009;English;Zimbabwe;1252;ENW",
    "0425;Estonian;Estonia;1257;ETI",
    "0438;Faeroese;Faeroe Islands;1252;FOS",
    "0429;Farsi;Iran;1256;FAR",
    "040b;Finnish;Finland;1252;FIN",
    "080c;French;Belgium;1252;FRB",
    "0c0c;French;Canada;1252;FRC",
    "040c;French;France;1252;FRA",
    "140c;French;Luxembourg;1252;FRL",
    "180c;French;Monaco;1252;FRM",
    "100c;French;Switzerland;1252;FRS",
    "042f;Macedonian (FYROM);Macedonian (FYROM);1251;MKI",
    "0456;Galician;Spain;1252;GLC",
    "0437;Georgian;Georgia;Unicode only;KAT",
    "0c07;German;Austria;1252;DEA",
    "0407;German;Germany;1252;DEU",
    "1407;German;Liechtenstein;1252;DEC",
    "1007;German;Luxembourg;1252;DEL",
    "0807;German;Switzerland;1252;DES",
    "0408;Greek;Greece;1253;ELL",
    "0447;Gujarati;India;Unicode only;GUJ",
    "040d;Hebrew;Israel;1255;HEB",
    "0439;Hindi;India;Unicode only;HIN",
    "040e;Hungarian;Hungary;1250;HUN",
    "040f;Icelandic;Iceland;1252;ISL",
    "0421;Indonesian;Indonesia (Bahasa);1252;IND",
    "0410;Italian;Italy;1252;ITA",
    "0810;Italian;Switzerland;1252;ITS",
    "0411;Japanese;Japan;932;JPN",
    "044b;Kannada;India (Kannada script);Unicode only;KAN",
    "043f;Kazakh;Kazakstan;1251;KKZ",
    "0457;Konkani;India;Unicode only;KNK",
    "0412;Korean;Korea;949;KOR",
    "0440;Kyrgyz;Kyrgyzstan;1251;KYR",
    "0426;Latvian;Latvia;1257;LVI",
    "0427;Lithuanian;Lithuania;1257;LTH",
    "083e;Malay;Brunei Darussalam;1252;MSB",
    "043e;Malay;Malaysia;1252;MSL",
    "044c;Malayalam;India;Unicode only;MAL",
    "044e;Marathi;India;Unicode only;MAR",
    "0450;Mongolian (Cyrillic);Mongolia;1251;MON",
    "0414;Norwegian;Norway (Bokmål);1252;NOR",
    "0814;Norwegian;Norway (Nynorsk);1252;NON",
    "0448;Oriya;India;fehlt;ORI",
    "0415;Polish;Poland;1250;PLK",
    "0416;Portuguese;Brazil;1252;PTB",
    "0816;Portuguese;Portugal;1252;PTG",
    "0446;Punjabi;India (Gurmukhi script);Unicode only;PAN",
    "0418;Romanian;Romania;1250;ROM",
    "0419;Russian;Russia;1251;RUS",
    "044f;Sanskrit;India;Unicode only;SAN",
    "0c1a;Serbian;Serbia (Cyrillic);1251;SRB",
    "081a;Serbian;Serbia (Latin);1250;SRL",
    "041b;Slovak;Slovakia;1250;SKY",
    "0424;Slovenian;Slovenia;1250;SLV",
    "2c0a;Spanish;Argentina;1252;ESS",
    "400a;Spanish;Bolivia;1252;ESB",
    "340a;Spanish;Chile;1252;ESL",
    "240a;Spanish;Colombia;1252;ESO",
    "140a;Spanish;Costa Rica;1252;ESC",
    "1c0a;Spanish;Dominican Republic;1252;ESD",
    "300a;Spanish;Ecuador;1252;ESF",
    "440a;Spanish;El Salvador;1252;ESE",
    "100a;Spanish;Guatemala;1252;ESG",
    "480a;Spanish;Honduras;1252;ESH",
    "080a;Spanish;Mexico;1252;ESM",
    "4c0a;Spanish;Nicaragua;1252;ESI",
    "180a;Spanish;Panama;1252;ESA",
    "3c0a;Spanish;Paraguay;1252;ESZ",
    "280a;Spanish;Peru;1252;ESR",
    "500a;Spanish;Puerto Rico;1252;ESU",
    "040a;Spanish;Spain (Traditional sort);1252;ESP",
    "0c0a;Spanish;Spain (International sort);1252;ESN",
    "380a;Spanish;Uruguay;1252;ESY",
    "200a;Spanish;Venezuela;1252;ESV",
    "0441;Swahili;Kenya;1252;SWK",
    "081d;Swedish;Finland;1252;SVF",
    "041d;Swedish;Sweden;1252;SVE",
    "045a;Syriac;Syria;Unicode only;SYR",
    "0449;Tamil;India;Unicode only;TAM",
    "0444;Tatar;Tatarstan;1251;TTT",
    "044a;Telugu;India (Telugu script);Unicode only;TEL",
    "041e;Thai;Thailand;874;THA",
    "041f;Turkish;Turkey;1254;TRK",
    "0422;Ukrainian;Ukraine;1251;UKR",
    "0420;Urdu;Pakistan;1256;URP",
    "0820;Urdu;India;1256;URI",
    "0843;Uzbek;Uzbekistan (Cyrillic);1251;UZB",
    "0443;Uzbek;Uzbekistan (Latin);1254;UZB",
    "042a;Vietnamese;Viet Nam;1258;VIT",
};

// For "0407;German;Germany;1252;DEU", Index 0 gives "0407" and Index 2 gives "Germany"; an Index
// past the last field gives empty text. Field 3 is not always a number, as some rows hold words
// there, so it needs a check before it is converted.
QString fieldOf(const QString& Row, int Index) {
    return Row.section(u';', Index, Index);
}

// This text is also the key that CodeOfName compares with, so a change to its form stops names
// saved in the old form from being found. A country may carry brackets of its own, as in "Azeri
// (Azerbaijan (Cyrillic))", so the text cannot be taken apart at the first closing bracket.
QString displayName(const QString& Row) {
    return fieldOf(Row, 1) + QStringLiteral(" (") + fieldOf(Row, 2) + u')';
}

} // namespace

TCountriesManager& CountriesManager() {
    return g_countriesManager.Get();
}

// GetCountryList is static and touches no member, so it can be called while the object is still
// being built.
TCountriesManager::TCountriesManager() : m_countryList(GetCountryList()) {}

QStringList TCountriesManager::GetCountryList() {
    QStringList list;
    list.reserve(std::size(kCountries));
    // The rows must be decoded as UTF-8 because "Norway (Bokmål)" is not plain ASCII; this source
    // file has to stay saved in that encoding. The order of the rows is kept, as it defines the
    // indices that the other methods take and return.
    for (const char* row : kCountries)
        list.append(QString::fromUtf8(row));
    return list;
}

bool TCountriesManager::CodeAndNameOfIndex(int Index, QString& aCode, QString& aName) const {
    if (Index < 0 || Index >= m_countryList.size())
        return false;
    // The bounds are checked before either output is touched. Index 0 gives "0436" and "Afrikaans
    // (South Africa)".
    aCode = fieldOf(m_countryList[Index], 0);
    aName = displayName(m_countryList[Index]);
    return true;
}

QString TCountriesManager::CodeOfIndex(int Index) const {
    // Every row starts with a code, so an empty result can only mean an index out of range.
    return Index >= 0 && Index < m_countryList.size() ? fieldOf(m_countryList[Index], 0) : QString();
}

QString TCountriesManager::NameOfIndex(int Index, bool OnlyName) const {
    if (Index < 0 || Index >= m_countryList.size())
        return QString();
    // The language alone does not identify a row: the indices 2 to 17 all give "Arabic". Only the
    // full display name can be turned back into a code by CodeOfName.
    return OnlyName ? fieldOf(m_countryList[Index], 1) : displayName(m_countryList[Index]);
}

QString TCountriesManager::CodeOfName(const QString& aName) const {
    // The wanted name is folded once before the loop, while each row is folded as it is reached.
    // "german (germany)" finds "0407", but "German" alone finds nothing because the whole display
    // name is compared.
    const QString wanted = AnsiUpperCase(aName);
    for (const QString& row : m_countryList) {
        if (AnsiUpperCase(displayName(row)) == wanted)
            return fieldOf(row, 0);
    }
    return QString();
}

QString TCountriesManager::NameOfCode(const QString& aCode, bool Complete) const {
    // The -1 for an unknown code must be caught before it is used as an index. "0407" gives
    // "German (Germany)" with Complete and "German" without.
    const int i = IndexOfCountyCode(aCode);
    if (i < 0)
        return QString();
    return Complete ? displayName(m_countryList[i]) : fieldOf(m_countryList[i], 1);
}

int TCountriesManager::IndexOfCountyCode(const QString& aCode) const {
    // The comparison is exact, so neither "040C" nor "40c" finds the row of "040c"; callers must
    // pass lower-case digits with the leading zero.
    for (int i = 0; i < m_countryList.size(); ++i) {
        if (fieldOf(m_countryList[i], 0) == aCode)
            return i;
    }
    return -1;
}

QString TCountriesManager::Names() const {
    // A semicolon ends a field in the table, so no display name can contain one. Splitting the
    // result at ";" therefore gives the names back in row order, and the position of each is its
    // index.
    QStringList names;
    for (const QString& row : m_countryList)
        names.append(displayName(row));
    return names.join(u';');
}

QString TCountriesManager::NamesAndCodesToString() const {
    // The result starts "Afrikaans (South Africa)|0436;Albanian (Albania)|041c". It can be split
    // at ";" and then at "|" because neither character occurs inside a name or a code.
    QStringList items;
    for (const QString& row : m_countryList)
        items.append(displayName(row) + u'|' + fieldOf(row, 0));
    return items.join(u';');
}

void TCountriesManager::FillCombobox(QObject* aCombobox, QStringList* Items,
                                     const QString& ActiveCountryCode) const {
    if (!aCombobox || !Items)
        return;
    // The loop does not stop at the active country, as the remaining names still have to be
    // appended. For a code that is not in the table ItemIndex is not set at all.
    for (int i = 0; i < m_countryList.size(); ++i) {
        Items->append(displayName(m_countryList[i]));
        // The row number serves as the item index, so Items has to be empty on entry for the two
        // to agree. The name is appended first, so that the entry already exists in Items when the
        // index is set.
        if (fieldOf(m_countryList[i], 0) == ActiveCountryCode)
            PropManager().SetProperty(aCombobox, QStringLiteral("ItemIndex"), AnsiString(), i);
    }
}

} // namespace korvanta
