/*
 * Holds the caption tables for the building blocks of auto-fill programs and the small class that
 * ties a program to its setting. TAutoFill creates its program in the constructor and passes the
 * program's change notices on as its own, so whoever listens to the setting learns of an edit to
 * the source. The tables are constant data looked up by position, while HintText picks its text by
 * the enumerator itself. A new building block therefore touches the enum, the caption table and,
 * if it has a hint, the switch.
 */
#include "model/AutoFill.h"

namespace korvanta {

// The rows must stand in the order of TAutoFillFunction: affCR is 4 and finds "Zeilenumbruch". A
// row too many does not compile, but a missing row does: the captions behind the gap move up by
// one and the last one is empty. "Erstellungsdatum" occurs twice, at 18 (affErstellungsDatum) and
// at 76 (affErstellt), so a caption alone does not identify its building block.
const std::array<QStringView, AutoFillFunctionCount> AutoFillFunctionCaptions = {
    u"Dummy",
    u"Keine",
    u"Manuell",
    u"Text",
    u"Zeilenumbruch",
    u"Buchungsfilter",
    u"Buchungsfilter (manuell)",
    u"Buchungsfilterwertepaare (manuell)",
    u"Anzahl Buchungen (manuell)",
    u"Buchungsfilterzeilen",
    u"Buchungsfilterzeilen (manuell)",
    u"Kontostand",
    u"Kontostand der Unterkonten",
    u"Kontostand mit Kontostand der Unterkonten",
    u"Kontostand am...",
    u"Kontonamen",
    u"Kontoliste",
    u"Budget",
    u"Erstellungsdatum",
    u"Berichtsname",
    u"Kassenbuchname",
    u"Kassenbuchname (kurzes Format)",
    u"Benutzer",
    u"Bildname",
    u"Index",
    u"UserID",
    u"Mitgliedsnummer",
    u"Anrede",
    u"Titel",
    u"Zusatz",
    u"Vorname",
    u"Zweiter Vorname",
    u"Spitzname",
    u"Nachname",
    u"Vorname Nachname",
    u"Nachname, Vorname",
    u"Briefanrede",
    u"Geburtsname",
    u"Geburtsdatum",
    u"Alter",
    u"Verstorben",
    u"Geburtsort",
    u"Muttersprache",
    u"Geschlecht",
    u"Familienstand",
    u"Merkmale",
    u"Religion",
    u"Zugehörigkeit",
    u"Nationalität",
    u"Sozialversicherungsnummer",
    u"Personalausweisnummer",
    u"Beruf",
    u"Hobbys",
    u"Mobilität",
    u"Körpergewicht",
    u"Körpergroesse",
    u"Firma",
    u"Ansprechpartner",
    u"Abteilung",
    u"Anschriftentyp",
    u"Postfach",
    u"Plz Postfach",
    u"Strasse",
    u"Plz",
    u"Ort",
    u"Land",
    u"Bundesland",
    u"Etage",
    u"Zimmer",
    u"Vermerk Anschrift",
    u"Telefon",
    u"Email",
    u"Internet",
    u"FTP",
    u"Bankverbindung",
    u"Notizen",
    u"Erstellungsdatum",
    u"Druckanschrift einzeilig",
    u"Druckanschrift mehrzeilig",
    u"Datum (kurzes Format)",
    u"Datum (langes Format)",
    u"Datum und Zeit",
    u"Zeit (kurzes Format)",
    u"Zeit (langes Format)",
    u"Formularfeld",
    u"Modulfunktion",
};

const std::array<QStringView, 5> AutoFillOperatorSigns = {u"", u"+", u"-", u"*", u"/"};

const std::array<QStringView, 10> AutoFillGroupCaptions = {
    u"Manuell",
    u"Buchen",
    u"Konten",
    u"Berichte",
    u"Kassenbuch",
    u"Datum und Uhrzeit",
    u"Adressverwaltung",
    u"Formularfelder",
    u"Brindell-Modulfunktionen",
    u"Kassenbuch-Modulfunktionen",
};

// The program is created with the setting as its owner, so it does not outlive the object that its
// OnChange handler captures.
TAutoFill::TAutoFill(QObject* Owner) : TStreamableClass(Owner), FProgram(new TProgram(this)) {
    FProgram->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// Hands back the source text itself, not a yes or no; a caller that wants to know whether there is
// a program tests the text for emptiness.
QString TAutoFill::GetSourceIsNotNil() const {
    return FProgram->Source();
}

// Building blocks without a case, affBudget or affIndex for example, end in default and get a null
// string. Because of that default, a new enumerator without a hint goes unnoticed by the
// compiler's check for unhandled cases.
QString TAutoFill::HintText(TAutoFillFunction Function) {
    switch (Function) {
    case affNone:
        return QStringLiteral("Keine Funktion");
    case affManuell:
        return QStringLiteral("Eigene Funktion implementieren");
    case affText:
        return QStringLiteral("Eigenen Text hinzufügen");
    case affCR:
        return QStringLiteral("Zeilenumbruch für mehrzeilige Komponenten hinzufügen");
    case affBuchungsFilter:
        return QStringLiteral("Summe eines Buchungsfilters hinzufügen");
    case affBuchungsFilterManuell:
        return QStringLiteral("Summe eines manuellen Buchungsfilters hinzufügen");
    case affBuchungsFilterManuellRange:
        return QStringLiteral("Wertepaare eines manuellen Buchungsfilters hinzufügen");
    case affBuchungsFilterManuellCount:
        return QStringLiteral("Anzahl Buchungen eines manuellen Buchungsfilters hinzufügen");
    case affKontostand:
        return QStringLiteral("Kontostand eines Kontos hinzufügen");
    case affKontostandChilds:
        return QStringLiteral("Kontostand der Unterkonten eines Kontos hinzufügen");
    case affKontostandTotal:
        return QStringLiteral("Kontostand plus Kontostand der Unterkonten eines Kontos hinzufügen");
    case affKontostandAm:
        return QStringLiteral("Kontostand eines Kontos zu einem bestimmten Zeitpunkt hinzufügen");
    case affKontoNamen:
        return QStringLiteral("Kontonamen des Kassenbuchs");
    case affErstellungsDatum:
        return QStringLiteral("Erstellungsdatum des Berichts hinzufügen");
    case affBerichtName:
        return QStringLiteral("Name des Berichts hinzufügen");
    case affKassenbuchName:
        return QStringLiteral("Name des Kassenbuchs hinzufügen");
    case affKassenbuchNameKurz:
        return QStringLiteral("Name des Kassenbuchs ohne Pfad und Dateiendung hinzufügen");
    case affUser:
        return QStringLiteral("Name des angemeldeten Benutzer hinzufügen");
    case affDatumKurz:
        return QStringLiteral("Aktuelles Datum in Kurzform hinzufügen");
    case affDatumLang:
        return QStringLiteral("Aktuelles Datum in Langform hinzufügen");
    case affDatumZeit:
        return QStringLiteral("Aktuelles Datum mit Uhrzeit hinzufügen");
    case affZeitKurz:
        return QStringLiteral("Aktuelle Zeit in Kurzform hinzufügen");
    case affZeitLang:
        return QStringLiteral("Aktuelle Zeit in Langform hinzufügen");
    case affModulFunction:
        return QStringLiteral("Modulfunktion hinzufügen");
    default:
        return {};
    }
}

} // namespace korvanta
