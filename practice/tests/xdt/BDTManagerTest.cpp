// The xDT dictionary: names and types of fields and records, quarter codes, postcode and street
// splitting, sex numbers, and the practice number of a billing file.
#include "xdt/BDTManager.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "text/DateUtils.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta {

// A patient as the GDT import fills it: two published text properties.
class TTestAddress : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Hausnummer READ Hausnummer WRITE SetHausnummer)

public:
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& v) { FStrasse = v; }
    AnsiString Hausnummer() const { return FHausnummer; }
    void SetHausnummer(const AnsiString& v) { FHausnummer = v; }

private:
    // Both fields start as "unset", a text that no case expects, so a property the split fails to
    // write shows up in the comparison. That covers empty results too: "Hauptstraße12" has to set
    // the house number to "", not leave it alone.
    AnsiString FStrasse = "unset";
    AnsiString FHausnummer = "unset";
};

} // namespace korvanta

using namespace korvanta;

namespace {

// Expands "0101, 0201-0202" into the ids it lists.
QList<int> expand(const char* list) {
    QList<int> ids;
    for (const QString& part : QString::fromLatin1(list).split(u',')) {
        // A single id has no hyphen, so the split gives one part that is both first and last, and
        // the loop below runs once. toInt() reads base ten despite leading zeros: "0101-0105"
        // gives 101 to 105.
        const QStringList bounds = part.trimmed().split(u'-');
        for (int k = bounds.first().toInt(); k <= bounds.last().toInt(); ++k)
            ids << k;
    }
    return ids;
}

// Pads to four digits because the ids count their leading zeros as part of the text: id(201) gives
// "0201" and id(0) gives "0000".
AnsiString id(int n) {
    return AnsiString(QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')));
}

TEST(BDTDictionary, EveryListedFieldHasANameAndNoOtherHasOne) {
    const QList<int> named = expand(
        "0101-0105, 0111, 0121-0132, 0201-0216, 0218-0220, 0225, 0250-0277, 0300-0305, 0800-0803, 0805-0812, "
        "0900-0905, 0910, 2001-2003, 2006-2008, 2011-2012, 2700-2701, 2710-2711, 2740-2741, 2750-2753, "
        "2760-2762, "
        "2770-2776, 2780-2782, 3000-3001, 3003-3004, 3006, 3010-3013, 3050, 3100-3114, 3116, 3119, "
        "3200-3210, "
        "3601-3603, 3610, 3612, 3618-3620, 3622-3623, 3625-3628, 3630-3631, 3635, 3637-3639, 3649-3662, "
        "3664, 3666, "
        "3668-3670, 3672-3676, 3700-3719, 3752, 4100-4113, 4121-4126, 4130-4134, 4150-4152, 4160-4161, "
        "4201-4202, "
        "4204-4213, 4217-4223, 4229-4230, 4233-4239, 4241-4247, 4261-4271, 4490, 4500-4510, 4512-4515, "
        "4520-4522, "
        "4530, 4540, 4550-4555, 4560-4562, 4570-4574, 4580-4584, 4601-4605, 4608, 4611, 4613, 4615, 4617, "
        "4620-4621, 4625-4627, 4630, 4635, 5000-5013, 5015-5021, 5023-5026, 5034-5043, 5060-5065, 5090-5091, "
        "5098-5099, 6000-6001, 6003-6006, 6008, 6020, 6200-6202, 6205, 6210-6211, 6213, 6215, 6220-6222, "
        "6225, "
        "6227-6228, 6230, 6240, 6260, 6265, 6280, 6285-6286, 6290-6291, 6300-6301, 6306-6307, 6310-6317, "
        "6319-6322, 6325-6327, 6330-6399, 7101-7102, 7104, 7106-7107, 7112-7114, 7200-7217, 7922, 8000, "
        "8100, "
        "8110-8111, 8300-8303, 8310-8313, 8315-8316, 8401-8407, 8410-8412, 8418, 8420-8425, 8428-8434, "
        "8439-8447, 8460-8462, 8470, 8480, 8490, 8501, 8503-8504, 8510-8512, 8520-8522, 8601-8602, "
        "8606-8607, "
        "8609-8613, 8990, 9100, 9102-9103, 9105-9106, 9115-9116, 9122, 9132, 9201-9204, 9206-9207, "
        "9210-9213, "
        "9218, 9250-9251, 9260-9261, 9600-9602, 9901, 9910-9911");
    // Guards the list itself: a dropped range or an id listed twice changes the size, and the test
    // stops here instead of judging the dictionary by a wrong list.
    ASSERT_EQ(named.size(), 652);
    // The ids whose names must start with "xBDT ". Its ranges may span ids that have no name, such
    // as 0804, because the loop asks this list only after the id was found in named.
    const QList<int> extension = expand(
        "0800-0812, 0900-0910, 4601-4635, 7101-7217, 3050, 3601-3603, 3653, 3655, 3657, 3659, 3661, 3669, "
        "4130, 4150-4152, 4160-4161, 4490, 6201, 6202");
    // Walks the whole four-digit space, so an id that gains a name without being listed fails just
    // as one that loses its name does.
    for (int k = 0; k <= 9999; ++k) {
        const QString name = BDTManager().FeldKennungToString(id(k));
        if (!named.contains(k)) {
            EXPECT_EQ(name, QStringLiteral("?")) << k;
            continue;
        }
        EXPECT_FALSE(name.isEmpty() || name == QStringLiteral("?")) << k;
        // Compares two truth values, so it fails in both directions: an extension field without
        // the prefix, and any other named field that carries it.
        EXPECT_EQ(name.startsWith(QStringLiteral("xBDT ")), extension.contains(k))
            << k << " " << name.toStdString();
    }
}

TEST(BDTDictionary, FieldNamesTheSystemReliesOn) {
    // Leading zeros do not matter for the lookup: "201" finds the same name as "0201", and "08100"
    // the same as "8100". An id that is unknown or not a number gives "?", but an empty id gives
    // an empty name. Different ids may share a name, as 4267, 4530 and 6220 do.
    const std::pair<const char*, const char*> cases[] = {
        {"0201", "BSNR"},
        {"201", "BSNR"},
        {"0212", "LANR"},
        {"3000", "PVSPatientennummer"},
        {"3101", "Familienname Patient"},
        {"3102", "Vorname Patient"},
        {"3103", "Geburtsdatum Patient"},
        {"3104", "Titel Patient"},
        {"3105", "Versichertennummer Patient"},
        {"3106", "Wohnort Patient"},
        {"3107", "Straße Patient"},
        {"3110", "Geschlecht Patient"},
        {"3112", "PLZ Patient"},
        {"3113", "Ort Patient"},
        {"3119", "Versichertennummer eGK"},
        {"6200", "Tag der Behandlungsdaten"},
        {"6220", "Befund"},
        {"4267", "Befund"},
        {"4530", "Befund"},
        {"6221", "Fremdbefund"},
        {"6228", "Ergebnistext"},
        {"8000", "Satzidentifikation"},
        {"8100", "Satzlänge"},
        {"08100", "Satzlänge"},
        {"8402", "Kennfeld"},
        {"8432", "Abnahme-Datum"},
        {"8433", "Abnahme-Zeit"},
        {"8439", "Abnahme-Zeit"},
        {"9106", "Zeichencode"},
        {"9204", "Abrechnungsquartal"},
        {"9218", "Version GDT"},
        {"0800", "xBDT Medikament PZN"},
        {"0250", "Name    1.fr. Kat. SA 0010"},
        {"0251", "Inhalt  1.fr. Kat. SA 0010"},
        {"0263", "nhalt  7.fr. Kat. SA 0010"},
        {"0276", "Name   14.fr. Kat. SA 0010"},
        {"0277", "Inhalt 14.fr. Kat. SA 0010"},
        {"6330", "Name   1.freie Kat. SA 6200"},
        {"6331", "Inhalt 1.freie Kat. SA 6200"},
        {"6399", "Inhalt35.freie Kat. SA 6200"},
        {"9999", "?"},
        {"abcd", "?"},
        {"", ""},
    };
    for (const auto& [kennung, name] : cases)
        EXPECT_EQ(BDTManager().FeldKennungToString(AnsiString(kennung)), QString::fromUtf8(name)) << kennung;
}

TEST(BDTDictionary, FieldTypes) {
    // Ids that are no number, too long or empty do not fail but count as "Alphanumerisch", and
    // "201" is again read as 0201.
    const std::pair<const char*, const char*> cases[] = {
        {"3103", "Datum"},          {"8000", "Numerisch"},       {"3622", "Fließkommazahl"},
        {"3101", "Alphanumerisch"}, {"0201", "Numerisch"},       {"201", "Numerisch"},
        {"9106", "Numerisch"},      {"4583", "Datum"},           {"8520", "Fließkommazahl"},
        {"abcd", "Alphanumerisch"}, {"99999", "Alphanumerisch"}, {"", "Alphanumerisch"},
    };
    for (const auto& [kennung, typ] : cases)
        EXPECT_EQ(BDTManager().FeldTypToString(AnsiString(kennung)), QString::fromUtf8(typ)) << kennung;

    // One counter for each field type, indexed by the enum value, so the types must stay within 0
    // to 3. The totals catch a changed type on fields that the short table above does not name.
    // The three totals compared make 228 of the 10 000 ids; the other 9 772 fall to the remaining
    // counter, which is not compared.
    int counts[4] = {};
    for (int k = 0; k <= 9999; ++k)
        ++counts[BDTManager().FeldKennungToFeldTyp(id(k))];
    EXPECT_EQ(counts[BDTFeldTypNumerisch], 171);
    EXPECT_EQ(counts[BDTFeldTypDatum], 47);
    EXPECT_EQ(counts[BDTFeldTypFliesskommazahl], 10);
}

TEST(BDTDictionary, RecordTypes) {
    // Numeric record types ignore a missing leading zero ("101" is 0101), while the lettered ones
    // are case-sensitive: "besa" is known and "BESA" is not. 6220 names a field but no record
    // type, so it gives "?". So does an empty text, unlike the field names, where empty stays
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"6200", "Behandlungsdaten"},
        {"0101", "Ärztliche Behandlung"},
        {"101", "Ärztliche Behandlung"},
        {"0010", "Derudi-Stammdaten"},
        {"6310", "Daten einer Untersuchung übermitteln"},
        {"8221", "Labor-Datenpaket-Abschluß"},
        {"besa", "ADT Derudidaten"},
        {"prax", "ADT Derudidaten"},
        {"stat", "stat ?"},
        {"con9", "ADT Container-Abschluß"},
        {"adrs", "Adressen"},
        {"BESA", "?"},
        {"6220", "?"},
        {"", "?"},
    };
    for (const auto& [satzart, name] : cases)
        EXPECT_EQ(BDTManager().SatzArtToString(AnsiString(satzart)), QString::fromUtf8(name)) << satzart;
}

TEST(BDTDictionary, QuarterCodes) {
    struct Case {
        const char* code;
        double date;
        // The code written back from the date, with a four-digit year. It differs from the code
        // read when that has a two-digit year: "119" is quarter 1 of 1919 and comes back as
        // "11919".
        const char* code5;
    };
    const Case cases[] = {
        {"32019", EncodeDate(2019, 7, 1), "32019"},  {"12019", EncodeDate(2019, 1, 1), "12019"},
        {"42020", EncodeDate(2020, 10, 1), "42020"}, {"119", EncodeDate(1919, 1, 1), "11919"},
        {"399", EncodeDate(1999, 7, 1), "31999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BDTManager().BDTQuartalToDate(AnsiString(c.code)), c.date) << c.code;
        EXPECT_EQ(BDTManager().DateToBDTQuartal(c.date), AnsiString(c.code5)) << c.code;
    }
    // Quarters outside 1 to 4, a code of four characters, an empty one and one that starts with a
    // letter. Each must give 0 and also leave an exception report.
    for (const char* bad : {"52019", "02019", "2019", "", "x2019"}) {
        // A recorder of its own for each code, so that the report of an earlier bad code cannot
        // satisfy the check for this one.
        test::TReportRecorder reports;
        EXPECT_EQ(BDTManager().BDTQuartalToDate(AnsiString(bad)), 0) << bad;
        EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBDTManager.BDTQuartalToDate... "))) << bad;
    }
    // The edges of a quarter: the last day of the year still belongs to quarter 4, and the first
    // of April already to quarter 2.
    EXPECT_EQ(BDTManager().DateToBDTQuartal(EncodeDate(2021, 12, 31)), AnsiString("42021"));
    EXPECT_EQ(BDTManager().DateToBDTQuartal(EncodeDate(2021, 4, 1)), AnsiString("22021"));
    EXPECT_EQ(BDTManager().BDTQuartalToString("32019", "/"), AnsiString("3/2019"));
    EXPECT_EQ(BDTManager().BDTQuartalToString("119", "-"), AnsiString("1-1919"));
    // A code that is no valid quarter comes back unchanged, without the separator.
    EXPECT_EQ(BDTManager().BDTQuartalToString("52019", "/"), AnsiString("52019"));
}

TEST(BDTDictionary, PostcodeAndTown) {
    struct Case {
        const char* value;
        bool result;
        const char* plz;
        const char* ort;
    };
    // The postcode counts only at the very start of the text: with a space before it, " 12345
    // Berlin" gives no postcode and the whole trimmed text as the town. A postcode standing alone
    // fills both results. Only the empty text returns false.
    const Case cases[] = {
        {"12345 Berlin", true, "12345", "Berlin"},
        {"12345 Bad Homburg", true, "12345", "Bad Homburg"},
        {"12345", true, "12345", "12345"},
        {"Berlin", true, "", "Berlin"},
        {" 12345 Berlin", true, "", "12345 Berlin"},
        {"12345  Berlin ", true, "12345", "Berlin"},
        {"0", true, "", "0"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        // Both results start with an old value, which shows that the call overwrites them in each
        // case, even when it returns false and has nothing to store.
        AnsiString plz = "old";
        AnsiString ort = "old";
        EXPECT_EQ(BDTManager().SplitPLZOrt(AnsiString(c.value), plz, ort), c.result) << c.value;
        EXPECT_EQ(plz, AnsiString(c.plz)) << c.value;
        EXPECT_EQ(ort, AnsiString(c.ort)) << c.value;
    }
    AnsiString plz;
    AnsiString ort;
    // The town is cut to 256 characters: of the 300 letters after the postcode, 44 are dropped.
    BDTManager().SplitPLZOrt(AnsiString("12345 " + QString(300, u'x')), plz, ort);
    EXPECT_EQ(ort.size(), 256);
}

TEST(BDTDictionary, StreetAndHouseNumber) {
    struct Case {
        const char* street;
        const char* houseNumber;
        const char* expectedStreet;
        const char* expectedHouseNumber;
    };
    // Without a given house number the street is cut at its last space, whether or not a digit
    // follows: "Am Markt" gives "Am" and "Markt". Without a space, nothing is cut. A given number
    // is kept and taken off the end of the street if it stands there, so "Hauptstraße 12" with
    // "12" does not show it twice, while "Lange Gasse" with "12" stays whole.
    const Case cases[] = {
        {"Hauptstraße 12a", "", "Hauptstraße", "12a"},
        {"Hauptstraße12", "", "Hauptstraße12", ""},
        {"Am Markt", "", "Am", "Markt"},
        {"  Lange Gasse 7  ", "", "Lange Gasse", "7"},
        {"Hauptstraße 12", "12", "Hauptstraße", "12"},
        {"Lange Gasse", "12", "Lange Gasse", "12"},
        {"Hauptstraße", "", "Hauptstraße", ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that both properties are "unset" again before the call.
        TTestAddress address;
        // The target is reached through its property names, so these texts must match the
        // Q_PROPERTY declarations of TTestAddress.
        EXPECT_TRUE(BDTManager().SplitStreetAndHouseNumber(&address, QStringLiteral("Strasse"),
                                                           QStringLiteral("Hausnummer"), AnsiString(c.street),
                                                           AnsiString(c.houseNumber)));
        EXPECT_EQ(address.Strasse(), AnsiString(c.expectedStreet)) << c.street;
        EXPECT_EQ(address.Hausnummer(), AnsiString(c.expectedHouseNumber)) << c.street;
    }
    // Without an object to fill, the call returns false.
    EXPECT_FALSE(BDTManager().SplitStreetAndHouseNumber(nullptr, QStringLiteral("Strasse"),
                                                        QStringLiteral("Hausnummer"), "Am Markt 1", ""));
}

TEST(BDTDictionary, SexAsGdtNumber) {
    // Only a single letter counts, in either case. W and F both give 2; D, the empty text and a
    // longer text such as "MW" give 0.
    const std::pair<const char*, const char*> cases[] = {
        {"M", "1"}, {"m", "1"}, {"W", "2"}, {"w", "2"},  {"F", "2"},
        {"f", "2"}, {"D", "0"}, {"", "0"},  {"MW", "0"},
    };
    for (const auto& [token, number] : cases)
        EXPECT_EQ(BDTManager().GeschlechtToNumber(AnsiString(token)), AnsiString(number)) << token;
}

TEST(BDTDictionary, PracticeNumberOfABillingFile) {
    QTemporaryDir dir;
    const QString withBesa = dir.filePath(QStringLiteral("abrechnung.con"));
    // Container header, practice data, data carrier header with two quarters, then the cases,
    // which a header-only read never reaches.
    test::WriteFileBytes(withBesa, "0138000con0\r\n0170201999999999\r\n"
                                   "0138000besa\r\n0170201123456700\r\n0160212987654\r\n"
                                   "0138000adt0\r\n01492041201\r\n01492042201\r\n"
                                   "01380000101\r\n0170201555555500\r\n");
    AnsiString bsnr;
    AnsiString lanr;
    AnsiString zeitraum;
    // The file holds three different numbers under 0201. The one from the "besa" record must win:
    // not 999999999 from the container header before it, nor 555555500 from the case record after
    // the data carrier header.
    EXPECT_TRUE(BDTManager().ScanBSNRFromBDTDatei(withBesa, bsnr, lanr, zeitraum));
    EXPECT_EQ(bsnr, AnsiString("123456700"));
    EXPECT_EQ(lanr, AnsiString("987654"));
    // Of the two quarters in the "adt0" record, 1201 and 2201, the later one is returned.
    EXPECT_EQ(zeitraum, AnsiString("2201"));

    // The first record is the header and is not looked at.
    const QString onlyInHeader = dir.filePath(QStringLiteral("nur-header.con"));
    // The same "besa" record as above, but now in first place, where it must not be found.
    test::WriteFileBytes(onlyInHeader, "0138000besa\r\n0170201123456700\r\n0138000adt0\r\n");
    EXPECT_FALSE(BDTManager().ScanBSNRFromBDTDatei(onlyInHeader, bsnr, lanr, zeitraum));
    // The variable still held 123456700 from the first call, so this shows that a failed scan
    // clears the old number.
    EXPECT_EQ(bsnr, AnsiString());

    // An empty file name and a file that does not exist both end in false.
    EXPECT_FALSE(BDTManager().ScanBSNRFromBDTDatei(QString(), bsnr, lanr, zeitraum));
    EXPECT_FALSE(
        BDTManager().ScanBSNRFromBDTDatei(dir.filePath(QStringLiteral("fehlt.con")), bsnr, lanr, zeitraum));
}

} // namespace

#include "BDTManagerTest.moc"
