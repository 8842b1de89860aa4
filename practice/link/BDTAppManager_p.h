#pragma once

#include "text/AnsiString.h"

namespace korvanta {

class TBDTDatei;
class TBDTSatz;

// What a finding record tells of its finding: a received finding's record entry, or an own
// finding's document, dated now.
struct TGDTBefundWerte {
    bool Eigenbefund = false;
    double Datum = 0;
    AnsiString Text;
    AnsiString Datei;
    AnsiString Endung;
    AnsiString Nummer;
    // Own findings: when the document was made.
    double Dokumentzeit = 0;
};

// One record of a GDT answer as it is built: created with its record type and "8100" "00000",
// then its fields in order, then Fertig, which sets the record length.
class TGDTAntwortSatz {
public:
    TGDTAntwortSatz(TBDTDatei& Datei, const char* Satzart);

    // The one rule for every text value: the repeatable text fields (6220, 6221, 6227, 6228) take
    // each line as a field of its own, continued in further fields beyond the longest content;
    // every other field takes its line breaks as blanks and is cut there (traced).
    void Text(const char* Kennung, const AnsiString& Wert);
    // "ddmmyyyy"; empty for no date.
    void Datum(const char* Kennung, double D);
    // "hhnnss".
    void Zeit(const char* Kennung, double D);
    void Fertig();

private:
    TBDTSatz* FSatz;
};

} // namespace korvanta
