#pragma once

#include "text/AnsiString.h"
#include "text/WStrings.h"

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

// The digit field 9206 declares a character code with: "1" the 7-bit code, "2" code page 437, "3"
// ISO 8859-1 or -15 (GDT 3.0 tells the two apart by its version); empty for ccAutoDetect.
const char* GDTZeichensatzKennung(TCharCode Code);

// One record of a GDT answer as it is built for a file in the character code Zeichensatz: created
// with its record type, "8100" "00000" and, when Deklarieren, "9206" naming the code; then its
// fields in order, then Fertig, which sets the record length.
class TGDTAntwortSatz {
public:
    TGDTAntwortSatz(TBDTDatei& Datei, const char* Satzart, TCharCode Zeichensatz, bool Deklarieren);

    // The one rule for every text value: a letter the code lacks is transliterated (so the record
    // length counts what is written); the repeatable text fields (6220, 6221, 6227, 6228) take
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
    TCharCode FZeichensatz;
};

} // namespace korvanta
