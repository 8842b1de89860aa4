/*
 * Translates xDT codes into readable text and typed values, and picks single facts out of xDT
 * files and address strings. Field ids are turned into numbers first and then looked up, the value
 * type in a table built once from range lists. Record types go to one of two name tables,
 * depending on whether they read as a number. Quarter codes pass through a date in both
 * directions, with 0 standing for a code that gave none. The file scan loads a whole file into a
 * temporary object and copies out what it finds, while the address helpers work on the strings
 * they are given.
 */
#include "xdt/BDTManager.h"

#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "stream/PropManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager_p.h"

#include <QFileInfo>

#include <array>

namespace korvanta {

namespace {

// constinit rules out dynamic initialisation of the slot, so its state does not depend on the
// order in which static objects of other files are set up.
constinit GlobalSlot<TBDTManager> g_bdtManager;

// Field ids by value type, as the field catalogues give them; every other id is alphanumeric.
constexpr const char* NumerischeFelder =
    "0101, 0201-0202, 0212, 0300-0301, 0304-0305, 0800-0803, 0805-0812, 2001, 2003, 2006-2008, 2011-2012, "
    "2700-2701, 2710, 2741, 2750-2753, 2761-2762, 2770-2776, 2780-2782, 3000-3001, 3004, 3011-3013, 3050, "
    "3108, "
    "3110-3111, 3116, 3210, 3630, 3637, 3664, 3666, 3668, 4100-4101, 4104, 4106-4107, 4110-4112, 4121-4123, "
    "4125, "
    "4131-4132, 4150-4152, 4160-4161, 4201-4202, 4210-4213, 4217-4218, 4221, 4230, 4233-4234, 4236, "
    "4238-4239, "
    "4241-4242, 4501, 4503-4504, 4520, 4522, 4552, 4554, 4560, 4562, 4570-4571, 4574, 4580-4582, 4605, 4608, "
    "4613, "
    "4626, 4630, 5001, 5004-5008, 5012-5013, 5020-5021, 7217, 8000, 8100, 8110-8111, 8313, 8403-8404, "
    "8406-8407, "
    "8412, 8423-8425, 8429, 8501, 8503, 8510-8511, 8522, 8610-8611, 9100, 9102, 9105-9106, 9132, 9202-9204, "
    "9206-9207, 9210-9211, 9213, 9218, 9600-9602, 9910-9911";
// The list is adjacent literals joined into one string, so each piece but the last has to end with
// its comma; without it two ids would run together into one entry.
constexpr const char* DatumsFelder =
    "0903, 0910, 2711, 3010, 3103, 3203, 3610, 3612, 3649, 3651, 3653, 3655, 3657, 3659, 3661, 3669, 3672, "
    "4102-4103, 4109, 4133, 4206, 4235, 4500, 4502, 4507, 4513, 4561, 4573, 4583-4584, 4604, 4620, 4625, "
    "5000, "
    "5025-5026, 5034, 6020, 6200, 8301-8303, 8432, 8512, 9103, 9115";
constexpr const char* FliesskommaFelder = "3622-3623, 5061-5064, 8420, 8461-8462, 8520";

// The id itself is the index into the type table, hence the array size of MaxKennung + 1. The
// lists must not name a higher id, because filling the table does not check the index.
constexpr int MaxKennung = 9999;

// The type of every id from 0 to 9999, built once from the lists above.
const std::array<TBDTFeldTyp, MaxKennung + 1>& feldTypen() {
    // The lambda runs on the first call and the language makes that initialisation thread-safe;
    // later calls just return the finished table.
    static const auto table = [] {
        std::array<TBDTFeldTyp, MaxKennung + 1> t;
        t.fill(BDTFeldTypAlphanumerisch);
        auto mark = [&t](const char* ranges, TBDTFeldTyp typ) {
            for (const QString& part : QString::fromLatin1(ranges).split(u',')) {
                // A single id has no hyphen, so first() and last() are the same part: "0101" marks
                // 101 to 101, while "0201-0202" marks 201 and 202.
                const QStringList bounds = part.trimmed().split(u'-');
                const int from = bounds.first().toInt();
                const int to = bounds.last().toInt();
                for (int k = from; k <= to; ++k)
                    t[size_t(k)] = typ;
            }
        };
        // The lists are applied in this order, so an id entered in two of them would keep the type
        // of the later one.
        mark(NumerischeFelder, BDTFeldTypNumerisch);
        mark(DatumsFelder, BDTFeldTypDatum);
        mark(FliesskommaFelder, BDTFeldTypFliesskommazahl);
        return t;
    }();
    return table;
}

// Leading zeros drop out, so "0201" gives 201. Text that is no number gives 0, an id that none of
// the type lists contains and that therefore counts as alphanumeric.
int kennungNumber(const AnsiString& FeldKennung) {
    return StrToLongDef(FeldKennung.toQString(), 0);
}

// Record types that read as a number, by number ("0101" and "101" alike).
struct TNumerischeSatzart {
    int SatzArt;
    const char* Name; // UTF-8
};

// Every other record type, by its text.
struct TSatzArtName {
    const char* SatzArt;
    const char* Name; // UTF-8
};

// Keys are written without leading zeros, since C++ would read 0101 as octal 65. The search stops
// at the first match, so a second entry with the same number would have no effect.
constexpr TNumerischeSatzart NumerischeSatzarten[] = {
    {10, "Derudi-Stammdaten"},
    {20, "Datenträger-Header"},
    {21, "Datenträger-Ende"},
    {22, "Datenpaket-Anfang"},
    {23, "Datenpaket-Ende"},
    {80, "xBDT Stamm-Adressen"},
    {81, "xBDT Stamm-Diagnosen"},
    {82, "xBDT Stamm-Bausteine"},
    {83, "xBDT Stamm-Leistungsketten"},
    {84, "xBDT Stamm-Rezepturen"},
    {85, "xBDT Stamm-Terminplan"},
    {101, "Ärztliche Behandlung"},
    {102, "Überweisungsfall"},
    {103, "Belegärztliche Behandlung"},
    {104, "Notfalldienst/Vertretung"},
    {190, "Privatabrechnung"},
    {191, "BG Unfalldaten"},
    {199, "Unstrukturierter Fall"},
    {6100, "Patienten-Stammdaten"},
    {6200, "Behandlungsdaten"},
    {6300, "Stammdaten anfordern"},
    {6301, "Patienten-Stammdaten übermitteln"},
    {6302, "Neue Untersuchung anfordern"},
    {6310, "Daten einer Untersuchung übermitteln"},
    {6311, "Daten einer Untersuchung zeigen"},
    {8200, "Labor-Bericht"},
    {8201, "Labor-Facharzt-Bericht"},
    {8202, "Laborgemeinschaft-Bericht"},
    {8203, "Mikrobiologie-Bericht"},
    {8204, "Facharzt-Bericht sonstige Einsendepraxen"},
    {8218, "Elektronische Überweisung"},
    {8219, "Auftrag an eine Laborgemeinschaft"},
    {8220, "Labor-Datenpaket-Header"},
    {8221, "Labor-Datenpaket-Abschluß"},
};

// Reached just for record types that do not read as a number, and compared byte for byte: "besa"
// is found, "BESA" is not.
constexpr TSatzArtName TextSatzarten[] = {
    {"stat", "stat ?"},
    {"con0", "ADT Container-Header"},
    {"adt0", "ADT Datenträger-Header"},
    {"besa", "ADT Derudidaten"},
    {"rvsa", "Ringversuchszertifikate"},
    {"prax", "ADT Derudidaten"},
    {"con9", "ADT Container-Abschluß"},
    {"adt9", "ADT Datenträger-Abschluß"},
    {"kate", "Freie Felder"},
    {"spec", "Referenzierte Datensatzbeschreibung"},
    {"iden", "BDT interne Identifikatoren"},
    {"aoh0", "AODT-Hessen-Datenpaket-Header"},
    {"aoh9", "AODT-Hessen-Datenpaket-Abschluß"},
    {"kad0", "KADT-Datenpaket-Header"},
    {"kad9", "KADT-Datenpaket-Abschluß"},
    {"std0", "STDT-Datenpaket-Header"},
    {"std9", "STDT-Datenpaket-Abschluß"},
    {"adrs", "Adressen"},
};

// Blanks and control characters cut from both ends, as the original's Trim.
AnsiString trimmed(const AnsiString& S) {
    const QByteArray& b = S.bytes();
    qsizetype from = 0;
    qsizetype to = b.size();
    // The cast to unsigned matters where char is signed: bytes from 0x80 up, such as umlauts,
    // would be negative there and be cut off as if they were blanks.
    while (from < to && static_cast<unsigned char>(b[from]) <= ' ')
        ++from;
    while (to > from && static_cast<unsigned char>(b[to - 1]) <= ' ')
        --to;
    return S.mid(from, to - from);
}

} // namespace

TBDTManager& BDTManager() {
    return g_bdtManager.Get();
}

TBDTManager::TBDTManager(QObject* AOwner) : TStreamableClass(AOwner) {}

QString TBDTManager::FeldKennungToString(const AnsiString& FeldKennung) const {
    // An empty id gives empty text, which callers can tell apart from the "?" of an id without a
    // name.
    if (FeldKennung.isEmpty())
        return {};
    const char* name = FieldNameOf(kennungNumber(FeldKennung));
    return name ? QString::fromUtf8(name) : QStringLiteral("?");
}

TBDTFeldTyp TBDTManager::FeldKennungToFeldTyp(const AnsiString& FeldKennung) const {
    const int n = kennungNumber(FeldKennung);
    // The range check guards the array access against negative ids and those above 9999, which
    // count as alphanumeric.
    return n >= 0 && n <= MaxKennung ? feldTypen()[size_t(n)] : BDTFeldTypAlphanumerisch;
}

QString TBDTManager::FeldTypToString(const AnsiString& FeldKennung) const {
    switch (FeldKennungToFeldTyp(FeldKennung)) {
    case BDTFeldTypNumerisch:
        return QStringLiteral("Numerisch");
    case BDTFeldTypDatum:
        return QStringLiteral("Datum");
    case BDTFeldTypFliesskommazahl:
        return QStringLiteral("Fließkommazahl");
    case BDTFeldTypAlphanumerisch:
        break;
    }
    return QStringLiteral("Alphanumerisch");
}

QString TBDTManager::SatzArtToString(const AnsiString& SatzArt) const {
    qint32 number = 0;
    // A numeric type is decided here for good: "0101" becomes 101 and finds its name, and an
    // unknown number returns "?" without a look at the text table.
    if (TryStrToLong(SatzArt.toQString(), number)) {
        for (const TNumerischeSatzart& entry : NumerischeSatzarten)
            if (entry.SatzArt == number)
                return QString::fromUtf8(entry.Name);
        return QStringLiteral("?");
    }
    for (const TSatzArtName& entry : TextSatzarten)
        if (SatzArt.bytes() == entry.SatzArt)
            return QString::fromUtf8(entry.Name);
    return QStringLiteral("?");
}

double TBDTManager::BDTQuartalToDate(const AnsiString& S) const {
    const QString code = S.toQString();
    int quarter = 0;
    int year = 0;
    if (code.size() == 3) {
        quarter = StrToLongDef(code.left(1), 0);
        year = StrToLongDef(code.mid(1, 2), 0) + 1900;
    } else if (code.size() == 5) {
        quarter = StrToLongDef(code.left(1), 0);
        year = StrToLongDef(code.mid(1, 4), 0);
    }
    try {
        // quarter * 3 is the last month of the quarter, from which the first day is then derived:
        // "22024" gives quarter 2 and year 2024, so June 2024 goes in.
        return GetFirstDayOfQuartal(EncodeDate(year, quarter * 3, 1));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TBDTManager.BDTQuartalToDate... ") +
                                                            ExceptionMessage(e));
        // A failed conversion is logged and becomes 0, which BDTQuartalToString takes as the sign
        // that there is no date.
        return 0;
    }
}

AnsiString TBDTManager::DateToBDTQuartal(double aDate) const {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(aDate, year, month, day);
    // Integer division maps months 1-3 to quarter 1 and 10-12 to quarter 4; May 2024 gives (5 - 1)
    // / 3 + 1 = 2 and so "22024". Padding the year to four digits keeps the code at the five
    // characters BDTQuartalToDate expects for a full year.
    return AnsiString(QStringLiteral("%1%2").arg((month - 1) / 3 + 1).arg(year, 4, 10, QLatin1Char('0')));
}

AnsiString TBDTManager::BDTQuartalToString(const AnsiString& S, const AnsiString& Delimiter) const {
    const double date = BDTQuartalToDate(S);
    // A code that yields no date is handed back unchanged, so the reader still sees what the file
    // held. Otherwise "22024" with the delimiter "/" becomes "2/2024".
    if (date == 0)
        return S;
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(date, year, month, day);
    return AnsiString(QString::number((month - 1) / 3 + 1)) + Delimiter + AnsiString(QString::number(year));
}

bool TBDTManager::ScanBSNRFromBDTDatei(const QString& aFileName, AnsiString& aBSNR, AnsiString& aLANR,
                                       AnsiString& aZeitraum) {
    // The results are cleared before the first check, so an early return leaves no values from a
    // previous scan in them.
    aBSNR.clear();
    aLANR.clear();
    aZeitraum.clear();
    if (aFileName.isEmpty() || !QFileInfo(aFileName).isFile())
        return false;
    // The file object lives on the stack and goes when the method returns, so whatever is needed
    // from it has to be in the output parameters by then.
    TBDTDatei datei(this);
    if (!datei.LoadBDTFile(aFileName, true, ccASCII8))
        return false;
    try {
        const TBDTSaetze& saetze = datei.BDTSaetze();
        // The first record is the container or data carrier header.
        for (int i = 1; i < saetze.Count(); ++i) {
            const TBDTSatz& satz = *saetze.GetItem(i);
            if (satz.Kennung().bytes() != "8000")
                continue;
            const QByteArray& satzart = satz.Wert().bytes();
            // These are byte comparisons, unlike the numeric lookup in SatzArtToString, so the
            // leading zeros of "0010" count.
            if (satzart == "besa" || satzart == "0010") {
                // The first non-empty value wins, and each of the two is filled on its own, so
                // they can come from different records.
                if (aBSNR.isEmpty())
                    aBSNR = satz.BDTFelder().ValueFromKennung("0201");
                if (aLANR.isEmpty())
                    aLANR = satz.BDTFelder().ValueFromKennung("0212");
            } else if (satzart == "adt0") {
                // Here the last matching field wins, as each further 9204 overwrites the one
                // before.
                for (const auto& feld : satz.BDTFelder())
                    if (feld->Kennung().bytes() == "9204")
                        aZeitraum = feld->Wert();
            }
        }
    } catch (const std::exception&) {
        // Values found before the exception stay in the output parameters, so the result has to be
        // checked before they are used.
        return false;
    }
    // Success depends on aBSNR alone; aLANR and aZeitraum may be empty even when the result is
    // true.
    return !aBSNR.isEmpty();
}

bool TBDTManager::SplitPLZOrt(const AnsiString& Value, AnsiString& aPlz, AnsiString& aOrt) const {
    aPlz.clear();
    aOrt.clear();
    if (Value.isEmpty())
        return false;
    // The split is at the first blank, so a place name of several words stays whole: "12345 Bad
    // Musterort" gives "12345" and "Bad Musterort".
    const qsizetype blank = Value.indexOf(' ');
    if (blank >= 0) {
        aPlz = trimmed(Value.left(blank));
        aOrt = trimmed(Value.mid(blank + 1, 256));
        return true;
    }
    if (StrToLongDef(Value.toQString(), 0) > 0)
        aPlz = trimmed(Value);
    aOrt = trimmed(Value);
    return true;
}

bool TBDTManager::SplitStreetAndHouseNumber(QObject* Obj, const QString& PropStreet,
                                            const QString& PropHouseNumber, const AnsiString& BDTStreetValue,
                                            const AnsiString& BDTHouseNumberValue) const {
    if (!Obj)
        return false;
    AnsiString street = trimmed(BDTStreetValue);
    AnsiString houseNumber = BDTHouseNumberValue;
    const qsizetype lastBlank = street.bytes().lastIndexOf(' ');
    if (lastBlank >= 0) {
        const AnsiString lastWord = street.mid(lastBlank + 1);
        // With a separate house number given, the last word is dropped from the street if it
        // contains a digit, so the number does not appear twice: "Hauptstr. 12a" with "12a" leaves
        // "Hauptstr.", while "Am Markt" with "5" stays as it is.
        if (!houseNumber.isEmpty()) {
            if (std::any_of(lastWord.bytes().begin(), lastWord.bytes().end(),
                            [](char c) { return c >= '0' && c <= '9'; }))
                street = street.left(lastBlank);
        } else {
            houseNumber = lastWord;
            street = street.left(lastBlank);
        }
    }
    PropManager().SetPropertyStr(Obj, PropStreet, street);
    PropManager().SetPropertyStr(Obj, PropHouseNumber, houseNumber);
    return true;
}

// Matches single letters in either case, with W and F both giving "2"; other input, the empty
// token included, gives "0".
AnsiString TBDTManager::GeschlechtToNumber(const AnsiString& Token) const {
    const QByteArray& t = Token.bytes();
    if (t == "M" || t == "m")
        return "1";
    if (t == "W" || t == "w" || t == "F" || t == "f")
        return "2";
    return "0";
}

} // namespace korvanta
