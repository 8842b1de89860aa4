#pragma once

#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QString>

// The xDT dictionary: display names and value types of field ids, names of record types, billing
// quarter codes, and the small conversions the GDT exchange needs. Stateless; one program-wide
// instance, BDTManager().
namespace korvanta {

// The value type of a field.
enum TBDTFeldTyp : int {
    BDTFeldTypAlphanumerisch,
    BDTFeldTypNumerisch,
    BDTFeldTypDatum,
    BDTFeldTypFliesskommazahl,
};

class TBDTManager : public TStreamableClass {
    Q_OBJECT

public:
    explicit TBDTManager(QObject* AOwner = nullptr);

    // Field ids are looked up as numbers ("0201" and "201" name the same field; text that is no
    // number counts as 0). "?" for an id without a name, empty text for an empty id.
    QString FeldKennungToString(const AnsiString& FeldKennung) const;
    // BDTFeldTypAlphanumerisch for every id not listed.
    TBDTFeldTyp FeldKennungToFeldTyp(const AnsiString& FeldKennung) const;
    // "Alphanumerisch", "Numerisch", "Datum" or "Fließkommazahl".
    QString FeldTypToString(const AnsiString& FeldKennung) const;
    // A record type that reads as a number is looked up by its number, any other by its text;
    // "?" when it has no name.
    QString SatzArtToString(const AnsiString& SatzArt) const;

    // Quarter codes (Abrechnungsquartal, field 9204): the quarter digit followed by the four-digit
    // year, or, in the older form, by two digits that count from 1900 ("119" is 1919). The first
    // day of the quarter; 0 with a report for a code that forms no quarter.
    double BDTQuartalToDate(const AnsiString& S) const;
    // Five characters: the quarter digit and the four-digit year of aDate.
    AnsiString DateToBDTQuartal(double aDate) const;
    // Quarter number, Delimiter and four-digit year ("3/2019"); a code that forms no quarter
    // comes back as it is, so that the user sees what the file holds.
    AnsiString BDTQuartalToString(const AnsiString& S, const AnsiString& Delimiter) const;

    // The practice number, the first doctor number and the billing quarter of a billing file,
    // from its header records. True when a practice number was found.
    bool ScanBSNRFromBDTDatei(const QString& aFileName, AnsiString& aBSNR, AnsiString& aLANR,
                              AnsiString& aZeitraum);

    // Postcode and town from one text: split at the first blank; a text without blank is the
    // town, and also the postcode when it reads as a whole number above 0. False for empty text.
    bool SplitPLZOrt(const AnsiString& Value, AnsiString& aPlz, AnsiString& aOrt) const;
    // Sets the text properties PropStreet and PropHouseNumber of Obj from street and house number
    // of xDT data: without a house number the street's last word becomes it; with one, a last
    // word holding a digit is cut off the street. False without an object.
    bool SplitStreetAndHouseNumber(QObject* Obj, const QString& PropStreet, const QString& PropHouseNumber,
                                   const AnsiString& BDTStreetValue,
                                   const AnsiString& BDTHouseNumberValue) const;
    // The GDT number of a sex letter: "1" for M, "2" for W or F (either case), else "0".
    AnsiString GeschlechtToNumber(const AnsiString& Token) const;
};

TBDTManager& BDTManager();

} // namespace korvanta
