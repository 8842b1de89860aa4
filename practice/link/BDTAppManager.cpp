/*
 * Builds GDT answer records from patients, received findings and own documents, and saves them as
 * files. SchreibeGDTBefund and SchreibeGDTEigenbefund reduce their input to a TGDTBefundWerte;
 * schreibeBefund picks a layout by GDTTemplate or the practice system, and the layout fills a
 * TGDTAntwortSatz, which appends its record to the caller's TBDTDatei. schreibeAntwort then saves
 * that whole TBDTDatei, so a 6100 record added beforehand goes out with the finding. The character
 * code from AntwortZeichensatz is handed to both the record and the saving, so that field contents
 * and file bytes agree.
 */
#include "link/BDTAppManager.h"

#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "link/BDTAppManager_p.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/UniqueFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {

// constinit has the slot initialised at compile time, so BDTAppManager() does not depend on the
// order in which other globals are constructed.
constinit GlobalSlot<TBDTAppManager> g_bdtAppManager;

// The text fields of the GDT record tables that may repeat, one line of a text each.
bool gdtWiederholbaresTextfeld(QByteArrayView Kennung) {
    // TGDTAntwortSatz::Text spreads a long or multi-line value over several fields of these four
    // codes; under another code the value is squeezed into a single field.
    return Kennung == "6220" || Kennung == "6221" || Kennung == "6227" || Kennung == "6228";
}

// Dokumentzeit is left alone here, because the layouts read it for own findings only.
TGDTBefundWerte gdtBefundWerte(const TTransferKarteItem& Item) {
    TGDTBefundWerte w;
    w.Datum = Item.Datum();
    w.Text = Item.Text();
    w.Datei = AnsiString(Item.ExportBinaryFile);
    w.Endung = AnsiString(Item.ExportBinaryFileExt);
    w.Nummer = AnsiString(QString::number(Item.DBInc()));
    return w;
}

TGDTBefundWerte gdtEigenbefundWerte(const TTransferDocument& Document) {
    TGDTBefundWerte w;
    w.Eigenbefund = true;
    // An own finding carries two times: Datum is the moment of writing, Dokumentzeit below is the
    // document's own time.
    w.Datum = ToDateTime(Clock().Now());
    w.Text = Document.DokumentenBezeichnung();
    w.Datei = Document.DocumentFileName();
    w.Endung = AnsiString(ExtractFileExtNoDot(Document.DocumentFileName().toQString()));
    w.Nummer = AnsiString(QString::number(Document.DBInc()));
    w.Dokumentzeit = Document.DocumentDateTime();
    return w;
}

// Drops the folders from a path, for example "export/2024/brief.pdf" becomes "brief.pdf".
AnsiString gdtDateiname(const AnsiString& Pfad) {
    return AnsiString(QFileInfo(Pfad.toQString()).fileName());
}

// Takes the number from the first insurance in the list. With an empty list the field 3119 is left
// out, not written with an empty value.
void gdtVersichertennummer(TGDTAntwortSatz& Satz, const TTransferPatient& Patient) {
    if (Patient.TransferInsuranceList()->Count() > 0)
        Satz.Text("3119", Patient.TransferInsuranceList()->Items(0)->Versichertennummer());
}

void gdtTrace(const QString& Text) {
    Logger().WriteWithLevel(Text);
}

void gdtTraceSpeichern(const char* Satzart, double Datum) {
    gdtTrace(QStringLiteral("Speichern von GDT-Datensatz ") + QLatin1String(Satzart) +
             QStringLiteral(" mit Befunddatum vom ") + FormatDateTimeOrEmpty(AnsiString(), Datum));
}

// The last fields of the Albis and the generic layout: text, file name, extension and number.
void gdtDateiFelder(TGDTAntwortSatz& Satz, const TGDTBefundWerte& W) {
    Satz.Text("6320", W.Text);
    // 6321 gets the bare file name, whereas the layouts put W.Datei unchanged into 6305.
    Satz.Text("6321", gdtDateiname(W.Datei));
    Satz.Text("6322", W.Endung);
    Satz.Text("6325", W.Nummer);
    Satz.Text("6326", W.Endung);
}

// Albis' record 6200, of a received or an own finding.
void gdtAlbis6200(TBDTDatei& Datei, TCharCode Code, const TTransferPatient& Patient,
                  const TGDTBefundWerte& W) {
    gdtTraceSpeichern("6200", W.Datum);
    // The last argument has the constructor declare the character code in 9206 right after the
    // length field, ahead of the contents.
    TGDTAntwortSatz satz(Datei, "6200", Code, true);
    satz.Datum("6200", W.Datum);
    satz.Zeit("6201", W.Datum);
    satz.Datum("6202", W.Datum);
    satz.Text("3000", Patient.AISID());
    satz.Text("6220", W.Text);
    satz.Text("6221", W.Text);
    satz.Text("6305", W.Datei);
    satz.Text("6310", W.Text);
    gdtDateiFelder(satz, W);
    satz.Fertig();
}

// The record 6310 of the practice systems without a layout of their own.
void gdtAllgemein6310(TBDTDatei& Datei, TCharCode Code, const TTransferPatient& Patient,
                      const TGDTBefundWerte& W) {
    gdtTraceSpeichern("6310", W.Datum);
    TGDTAntwortSatz satz(Datei, "6310", Code, true);
    if (!Options().GDT8402().isEmpty())
        satz.Text("8402", Options().GDT8402());
    satz.Text("3000", Patient.AISID());
    satz.Datum("6200", W.Datum);
    satz.Zeit("6201", W.Datum);
    satz.Text("6220", W.Text);
    satz.Text("6221", W.Text);
    if (!W.Eigenbefund)
        satz.Text("6300", "Korvanta");
    satz.Text("6302", W.Nummer);
    satz.Text("6303", W.Endung);
    satz.Text("6304", W.Text);
    satz.Text("6305", W.Datei);
    gdtDateiFelder(satz, W);
    satz.Fertig();
}

// MediStar's record 6310.
void gdtMediStar6310(TBDTDatei& Datei, TCharCode Code, const TTransferPatient& Patient,
                     const TGDTBefundWerte& W) {
    gdtTraceSpeichern("6310", W.Datum);
    TGDTAntwortSatz satz(Datei, "6310", Code, true);
    satz.Text("9218", "2.1");
    satz.Text("3000", Patient.AISID());
    satz.Text("3101", Patient.Nachname());
    satz.Text("3102", Patient.Vorname());
    satz.Datum("3103", Patient.Geburtsdatum());
    // A received finding has a fixed 8402. An own one takes it from the options, and with an empty
    // option the record has no 8402.
    if (!W.Eigenbefund)
        satz.Text("8402", "Befund");
    else if (!Options().GDT8402().isEmpty())
        satz.Text("8402", Options().GDT8402());
    satz.Text("6220", W.Text);
    if (!W.Eigenbefund)
        satz.Text("6300", "Korvanta");
    satz.Text("6302", W.Nummer);
    satz.Text("6303", W.Endung);
    satz.Text("6304", W.Text);
    satz.Text("6305", W.Datei);
    if (W.Eigenbefund) {
        satz.Datum("8432", W.Dokumentzeit);
        satz.Zeit("8439", W.Dokumentzeit);
    }
    satz.Fertig();
}

// The record 6310 that the template's lines lay out; its line "9206" names the code written.
void gdtVorlage6310(TBDTDatei& Datei, TCharCode Code, const QStringList& Vorlage,
                    const TTransferPatient& Patient, const TGDTBefundWerte& W) {
    // The constructor must not declare the code here: the template decides with its own 9206 line
    // whether and where the field appears, and a declaration would add a second one.
    TGDTAntwortSatz satz(Datei, "6310", Code, false);
    const AnsiString korvanta = W.Eigenbefund ? "Korvanta" : "korvanta";
    // The template's first line, index 0, is skipped and never taken as a field code. The fields
    // follow the order of the remaining lines.
    for (qsizetype i = 1; i < Vorlage.size(); ++i) {
        const QString& zeile = Vorlage[i];
        // A semicolon disables a line for both kinds of finding. A line with a leading apostrophe
        // is skipped for an own finding; for a received one it matches none of the codes below and
        // so writes nothing either.
        if (zeile.startsWith(u';') || (W.Eigenbefund && zeile.startsWith(u'\'')))
            continue;
        // The whole line has to equal a code; a line with trailing blanks or an unknown code is
        // passed over silently. The same holds for 6300 with an own finding, since its branch asks
        // for a received one. k points into kennung, so kennung has to live as long as k is used.
        const QByteArray kennung = zeile.toLatin1();
        const char* k = kennung.constData();
        if (kennung == "0103" || kennung == "8316")
            satz.Text(k, korvanta);
        else if (kennung == "3000")
            satz.Text(k, Patient.AISID());
        else if (kennung == "3101")
            satz.Text(k, Patient.Nachname());
        else if (kennung == "3102")
            satz.Text(k, Patient.Vorname());
        else if (kennung == "3103")
            satz.Datum(k, Patient.Geburtsdatum());
        else if (kennung == "3110")
            satz.Text(k, Patient.Geschlecht());
        else if (kennung == "3119")
            gdtVersichertennummer(satz, Patient);
        else if (kennung == "6200" || kennung == "6202")
            satz.Datum(k, W.Datum);
        else if (kennung == "6201")
            satz.Zeit(k, W.Datum);
        else if (kennung == "6220" || kennung == "6221" || kennung == "6304")
            satz.Text(k, W.Text);
        else if (kennung == "6300" && !W.Eigenbefund)
            satz.Text(k, "Korvanta");
        else if (kennung == "6302" || kennung == "6325" || kennung == "9800")
            satz.Text(k, W.Nummer);
        else if (kennung == "6303" || kennung == "6326")
            satz.Text(k, W.Endung);
        else if (kennung == "6305")
            satz.Text(k, W.Datei);
        else if (kennung == "8402")
            satz.Text(k, Options().GDT8402());
        else if (kennung == "8432") {
            // For an own finding this writes two 8432 fields, first the document's date and then
            // the date of writing; 8439 below does the same with the times. A received finding
            // gets one of each, from its own date.
            satz.Datum(k, W.Eigenbefund ? W.Dokumentzeit : W.Datum);
            if (W.Eigenbefund)
                satz.Datum(k, W.Datum);
        } else if (kennung == "8439") {
            satz.Zeit(k, W.Eigenbefund ? W.Dokumentzeit : W.Datum);
            if (W.Eigenbefund)
                satz.Zeit(k, W.Datum);
        } else if (kennung == "9206")
            satz.Text(k, GDTZeichensatzKennung(Code));
        else if (kennung == "9218")
            satz.Text(k, "2.1");
    }
    satz.Fertig();
}

} // namespace

// ---- TGDTAntwortSatz ----

const char* GDTZeichensatzKennung(TCharCode Code) {
    // Both ISO codes share the number "3", so the number alone does not lead back to one code;
    // GDTCharCode also looks at the version in 9218. Automatic detection has no number, and the
    // empty result keeps the constructor from writing a 9206.
    switch (Code) {
    case ccASCII7:
        return "1";
    case ccASCII8:
        return "2";
    case ccISO8859:
    case ccISO8859_15:
        return "3";
    case ccAutoDetect:
        break;
    }
    return "";
}

// The record joins Datei at construction, not in Fertig. The calls to Text, Datum and Zeit then
// append fields in the order they are made, and Fertig has to come last.
TGDTAntwortSatz::TGDTAntwortSatz(TBDTDatei& Datei, const char* Satzart, TCharCode Zeichensatz,
                                 bool Deklarieren)
    : FSatz(Datei.BDTSaetze().AddEx("8000", Satzart)), FZeichensatz(Zeichensatz) {
    // The five zeros hold the place of the record length, which can only be worked out once the
    // other fields exist; Fertig fills it in.
    FSatz->BDTFelder().AddEx("8100", "00000");
    if (Deklarieren && *GDTZeichensatzKennung(Zeichensatz))
        FSatz->BDTFelder().AddEx("9206", GDTZeichensatzKennung(Zeichensatz));
}

// Adds one field, or several for the repeatable text codes. Lengths are counted in bytes of the
// encoded value, after characters that the record's code lacks have been replaced, because the
// replacement can change the length.
void TGDTAntwortSatz::Text(const char* Kennung, const AnsiString& Wert) {
    constexpr qsizetype max = TBDTDatei::MaxWertLength;
    TBDTFelder& felder = FSatz->BDTFelder();
    const QString text = Wert.toQString();
    const QString schreibbar = ReplaceCharsMissingInCharCode(text, FZeichensatz);
    // A value that needed no replacement keeps its original bytes instead of being converted to
    // QString and back.
    const QByteArray bytes = schreibbar == text ? Wert.bytes() : AnsiString(schreibbar).bytes();
    if (!gdtWiederholbaresTextfeld(Kennung)) {
        QByteArray zeile = bytes;
        // "\r\n" is replaced first, so that it becomes one blank; the other order would leave two.
        zeile.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        if (zeile.size() > max) {
            gdtTrace(QStringLiteral("GDT-Feld ") + QLatin1String(Kennung) + QStringLiteral(" wurde auf ") +
                     QString::number(max) + QStringLiteral(" Zeichen gekürzt!"));
            zeile.truncate(max);
        }
        felder.AddEx(Kennung, AnsiString::fromBytes(zeile));
        return;
    }
    // Splits at "\r\n", "\r" or "\n", with one field per line. An empty line in the middle is kept
    // as an empty field: "A\r\n\r\nB" gives "A", "" and "B", while "A\n" gives just "A".
    qsizetype start = 0;
    do {
        qsizetype ende = start;
        while (ende < bytes.size() && bytes[ende] != '\r' && bytes[ende] != '\n')
            ++ende;
        qsizetype teil = start;
        // A line longer than max continues in further fields of the same code: 2 * max + 5 bytes
        // give two full fields and one of 5 bytes. The test stands at the end of the loop so that
        // an empty line or an empty text still writes one field.
        do {
            const qsizetype n = std::min(max, ende - teil);
            felder.AddEx(Kennung, AnsiString::fromBytes(bytes.sliced(teil, n)));
            teil += n;
        } while (teil < ende);
        start = ende;
        // Steps over the line break, two bytes for "\r\n" and one for a single "\r" or "\n".
        // Counting "\r\n" as two breaks would put an empty field after each such line.
        if (start < bytes.size())
            start += bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n' ? 2 : 1;
        // A line break at the end of the text starts no further line.
    } while (start < bytes.size());
}

// Day, month and year without separators: 5 March 2024 is written as "05032024".
void TGDTAntwortSatz::Datum(const char* Kennung, double D) {
    FSatz->BDTFelder().AddEx(Kennung, AnsiString(FormatDateTimeOrEmpty("ddmmyyyy", D)));
}

// "nn" stands for the minutes, since "mm" means the month in these format strings: 14:07:09 is
// written as "140709". Only the time part of D shows, so callers can pass the same value to Datum
// and Zeit.
void TGDTAntwortSatz::Zeit(const char* Kennung, double D) {
    FSatz->BDTFelder().AddEx(Kennung, AnsiString(FormatDateTimeOrEmpty("hhnnss", D)));
}

void TGDTAntwortSatz::Fertig() {
    // Replaces the placeholder in 8100. A field added after this call would not be counted in the
    // length.
    FSatz->UpdateSatzlaenge();
}

// ---- TBDTAppManager ----

TBDTAppManager& BDTAppManager() {
    return g_bdtAppManager.Get();
}

// GDTTemplate is replaced only after the file has been read completely; on a failure the earlier
// template stays in force. An empty file succeeds and clears the template, which sends
// schreibeBefund back to the layouts by practice system.
bool TBDTAppManager::LoadGDTTemplate(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray text = file.readAll();
    // readAll returns whatever it got even when reading breaks off, so only the error state tells
    // a partial template from a complete one.
    if (file.error() != QFileDevice::NoError)
        return false;
    // "\r\n" goes first, or its "\r" would turn into an extra empty line. One final line break is
    // then dropped: "x\r\n8402\r\n" gives the two lines "x" and "8402".
    text.replace("\r\n", "\n").replace('\r', '\n');
    if (text.endsWith('\n'))
        text.chop(1);
    QStringList lines;
    // Splitting an empty text would yield one empty line, and the list would then count as a
    // loaded template.
    if (!text.isEmpty())
        for (const QByteArray& line : text.split('\n'))
            lines << AnsiString::fromBytes(line).toQString();
    GDTTemplate = lines;
    return true;
}

// Stops at the first folder that is not set, so the GDT export folder may already have been
// created when the result is false.
bool TBDTAppManager::CheckFolder() {
    const QString gdtExport = Options().GDTExportFolder().toQString();
    if (gdtExport.isEmpty()) {
        gdtTrace(QStringLiteral("GDT-Exportverzeichnis wurde nicht festgelegt!"));
        return false;
    }
    if (!FolderExists(gdtExport)) {
        gdtTrace(QStringLiteral("GDT-Exportverzeichnis wird neu erstellt..."));
        CreateFolder(gdtExport);
    }
    const QString documentsExport = Options().DocumentsExportFolder().toQString();
    if (documentsExport.isEmpty()) {
        gdtTrace(QStringLiteral("Dokumenten-Exportverzeichnis ist nicht festgelegt!"));
        return false;
    }
    if (!FolderExists(documentsExport)) {
        gdtTrace(QStringLiteral("Dokumenten-Exportverzeichnis wird neu erstellt..."));
        CreateFolder(documentsExport);
    }
    // The import folder only has to be set; unlike the two export folders it is not created here.
    if (Options().GDTImportFolder().isEmpty()) {
        gdtTrace(QStringLiteral("GDT-Importverzeichnis ist nicht festgelegt!"));
        return false;
    }
    return true;
}

// Only appends the record to GDTDatei and saves nothing; the file is written when a finding
// follows or the caller saves it. An exception is reported and not passed on, and the missing
// return value means the caller does not learn of it.
void TBDTAppManager::SchreibeGDTPatStammSatz6100(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument) {
    if (!GDTDatei || !TransferDocument)
        return;
    try {
        const TTransferPatient& p = *TransferDocument->TransferPatient();
        // Postcode and town go out joined in 3106 and 3204 and separately in 3112 and 3113:
        // "12345" and "Musterstadt" become "12345 Musterstadt".
        const AnsiString plzOrt = p.Plz() + AnsiString(" ") + p.Ort();
        const AnsiString geschlecht = BDTManager().GeschlechtToNumber(p.Geschlecht());
        TGDTAntwortSatz satz(*GDTDatei, "6100", AntwortZeichensatz(), true);
        satz.Text("3000", p.AISID());
        satz.Text("3101", p.Nachname());
        satz.Text("3102", p.Vorname());
        satz.Datum("3103", p.Geburtsdatum());
        satz.Text("3104", p.Titel());
        satz.Text("3106", plzOrt);
        satz.Text("3107", p.Strasse());
        satz.Text("3110", geschlecht);
        gdtVersichertennummer(satz, p);
        satz.Text("3112", p.Plz());
        satz.Text("3113", p.Ort());
        satz.Text("3204", plzOrt);
        satz.Text("3205", p.Strasse());
        satz.Text("3210", geschlecht);
        satz.Fertig();
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TBDTAppManager.SchreibeGDTPatStammSatz6100... ") + ExceptionMessage(e));
    }
}

// True means that the record was added and the answer file saved. The record stays in GDTDatei
// afterwards, so a second call with the same object saves both findings.
bool TBDTAppManager::SchreibeGDTBefund(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument,
                                       TTransferKarteItem* TransferKarteItem) {
    if (!GDTDatei || !TransferDocument || !TransferKarteItem)
        return false;
    return schreibeBefund(*GDTDatei, *TransferDocument, gdtBefundWerte(*TransferKarteItem));
}

bool TBDTAppManager::SchreibeGDTEigenbefund(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument) {
    if (!GDTDatei || !TransferDocument)
        return false;
    return schreibeBefund(*GDTDatei, *TransferDocument, gdtEigenbefundWerte(*TransferDocument));
}

bool TBDTAppManager::schreibeBefund(TBDTDatei& GDTDatei, const TTransferDocument& TransferDocument,
                                    const TGDTBefundWerte& Werte) {
    const QString methode = Werte.Eigenbefund ? QStringLiteral("TBDTAppManager.SchreibeGDTEigenbefund... ")
                                              : QStringLiteral("TBDTAppManager.SchreibeGDTBefund... ");
    try {
        const TTransferPatient& patient = *TransferDocument.TransferPatient();
        const TCharCode code = AntwortZeichensatz();
        // A loaded template takes precedence over the practice system, so the switch with its
        // refusals is not reached at all, not even for an own finding with Quincy.
        if (!GDTTemplate.isEmpty()) {
            gdtVorlage6310(GDTDatei, code, GDTTemplate, patient, Werte);
        } else {
            switch (Options().PVSSystem()) {
            case psAlbis:
                gdtAlbis6200(GDTDatei, code, patient, Werte);
                break;
            case psMediStar:
                gdtMediStar6310(GDTDatei, code, patient, Werte);
                break;
            case psQuincy:
                // Quincy takes received findings only.
                if (Werte.Eigenbefund) {
                    // This return and the one in the default branch come before a record is added,
                    // so GDTDatei is unchanged after a refusal.
                    Report(ptError, methode + QStringLiteral("AIS-System wird nicht berücksichgt!"));
                    return false;
                }
                [[fallthrough]];
            case psTurbumed_:
            case psIndaMed:
            case psIsynet:
            case psDocConcept:
            case psDocComfort:
            case psNephro7:
            case psDuria:
            case psKiwi:
            case psM1:
            case psProfimed:
                gdtAllgemein6310(GDTDatei, code, patient, Werte);
                break;
            default:
                Report(ptError, methode + QStringLiteral("AIS-System wird nicht berücksichgt!"));
                return false;
            }
        }
        // The same code that the layout encoded its fields for is used for the file. An exception
        // while saving lands in the catch below and becomes false.
        return schreibeAntwort(GDTDatei, code);
    } catch (const std::exception& e) {
        Report(ptException, methode + ExceptionMessage(e));
        return false;
    }
}

// Works on a TBDTDatei of its own and writes one file per call with the patient's data,
// independent of the template, the practice system and the normal export folder.
bool TBDTAppManager::SchreibeGDTStarcBefund(TTransferDocument* TransferDocument,
                                            TTransferKarteItem* TransferKarteItem) {
    if (!TransferDocument || !TransferKarteItem)
        return false;
    try {
        const QString folder = Options().StarcGDTFolder().toQString();
        // Without a folder the name would land in the working or the root folder.
        if (folder.isEmpty())
            return false;
        const TTransferPatient& p = *TransferDocument->TransferPatient();
        TBDTDatei datei;
        const TCharCode code = AntwortZeichensatz();
        TGDTAntwortSatz satz(datei, "6200", code, true);
        satz.Text("3000", p.AISID());
        satz.Text("3101", p.Nachname());
        satz.Text("3102", p.Vorname());
        satz.Datum("3103", p.Geburtsdatum());
        satz.Fertig();
        // Two findings of one second keep a file each.
        const QString base = FormatDateTimeOrEmpty("yyyy-mm-dd_hh-nn-ss", ToDateTime(Clock().Now()));
        QString error;
        const QString name =
            WriteUniqueFile(folder, base, QStringLiteral(".gdt"), GDTFileBytes(datei, code), false, false, &error);
        // An empty name is the sign that no file was written; the exception carries the intended
        // path and the reason into the report below.
        if (name.isEmpty())
            throw Exception(QDir(folder).filePath(base + QStringLiteral(".gdt: ")) + error);
        const QString path = QDir(folder).filePath(name);
        gdtTrace(QStringLiteral("GDT-Exportdatei für Starc wurde nach ") + path +
                 QStringLiteral(" gespeichert..."));
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBDTAppManager.SchreibeGDTBefund... ") + ExceptionMessage(e));
        return false;
    }
}

// Both settings are checked before anything is written, so a false from here leaves no file
// behind. The export folder is not created here; CheckFolder does that.
bool TBDTAppManager::schreibeAntwort(TBDTDatei& GDTDatei, TCharCode Code) {
    const QString name = Options().GDTExportFileName().toQString();
    if (name.isEmpty()) {
        gdtTrace(QStringLiteral("GDT-Exportdateiname ist nicht festgelegt!"));
        return false;
    }
    const QString folder = Options().GDTExportFolder().toQString();
    // Without a folder the answer would land in the working folder, where no practice system looks.
    if (folder.isEmpty()) {
        gdtTrace(QStringLiteral("GDT-Exportverzeichnis wurde nicht festgelegt!"));
        return false;
    }
    // The data root, not the program folder: an installed program's folder is not writable.
    const QString temp = MyAppFolder + QStringLiteral("/Temp");
    CreateFolder(temp);
    // The copy in Temp is written first, so it is there even if saving to the export folder then
    // fails. It has the same name for each answer.
    SaveGDTFile(GDTDatei, temp + QStringLiteral("/export.gdt"), Code);
    const QString path = QDir(folder).filePath(name);
    SaveGDTFile(GDTDatei, path, Code);
    gdtTrace(QStringLiteral("GDT-Exportdatei wurde nach ") + path + QStringLiteral(" gespeichert..."));
    return true;
}

// The first record with a 9206 that is not empty decides; later records are not consulted. Without
// such a record, or with a number other than 1, 2 or 3, the code from the options applies.
TCharCode TBDTAppManager::GDTCharCode(const TBDTDatei& GDTDatei) {
    for (const auto& satz : GDTDatei.BDTSaetze()) {
        const QByteArray zeichensatz = satz->BDTFelder().ValueFromKennung("9206").bytes();
        if (zeichensatz.isEmpty())
            continue;
        if (zeichensatz == "1")
            return ccASCII7;
        if (zeichensatz == "2")
            return ccASCII8;
        if (zeichensatz == "3") {
            // The version settles which ISO code a "3" means: "3.0" or "03.00" gives ccISO8859_15,
            // while "2.1" or a missing version gives ccISO8859.
            const QByteArray version = satz->BDTFelder().ValueFromKennung("9218").bytes();
            return version.startsWith('3') || version.startsWith("03") ? ccISO8859_15 : ccISO8859;
        }
        break;
    }
    return Options().CharCode();
}

TCharCode TBDTAppManager::AntwortZeichensatz() const {
    // A code held in FAufrufZeichensatz goes before the one from the options.
    return FAufrufZeichensatz.value_or(Options().CharCode());
}

// For callers without a code of their own: it is read from the records, so the file matches what
// its 9206 declares.
void TBDTAppManager::SaveGDTFile(TBDTDatei& GDTDatei, const QString& FileName) {
    SaveGDTFile(GDTDatei, FileName, GDTCharCode(GDTDatei));
}

namespace {

// Written as it is, a character the code lacks would read back as another one. A record whose
// content changed length by it gets its length again.
void gdtFitToCharCode(TBDTDatei& GDTDatei, TCharCode Code) {
    for (const auto& satz : GDTDatei.BDTSaetze()) {
        bool laenger = false;
        for (TBDTFeld* feld : satz->BDTFelder()) {
            const QString wert = feld->Wert().toQString();
            const QString lesbar = ReplaceCharsMissingInCharCode(wert, Code);
            if (lesbar != wert) {
                const AnsiString neu(lesbar);
                // Any difference counts, a shorter value as well as a longer one, and one changed
                // field is enough for the whole record.
                laenger = laenger || neu.size() != feld->Wert().size();
                feld->SetWert(neu);
            }
        }
        // A record without a length field is left without one.
        if (laenger && !satz->BDTFelder().ValueFromKennung("8100").isEmpty())
            satz->UpdateSatzlaenge();
    }
}

} // namespace

// Changes the caller's object, not a copy: after saving, GDTDatei holds the replaced characters,
// and a later save with a richer code does not bring the old ones back.
void TBDTAppManager::SaveGDTFile(TBDTDatei& GDTDatei, const QString& FileName, TCharCode Code) {
    gdtFitToCharCode(GDTDatei, Code);
    GDTDatei.SaveBDTFile(FileName, Code);
}

// The same adjustment as in SaveGDTFile, but the bytes are returned, so that the caller can choose
// how the file is created, as SchreibeGDTStarcBefund does with WriteUniqueFile.
QByteArray TBDTAppManager::GDTFileBytes(TBDTDatei& GDTDatei, TCharCode Code) {
    gdtFitToCharCode(GDTDatei, Code);
    return GDTDatei.SaveBDTToString(Code).bytes();
}

std::function<bool(const QString& FileName)> TBDTAppManager::GDTFileWriter(TBDTDatei& GDTDatei) {
    // GDTDatei is captured by reference and has to outlive the returned function. Its contents and
    // character code are those at the time of the call, not at the time the function was made.
    return [&GDTDatei](const QString& FileName) {
        try {
            SaveGDTFile(GDTDatei, FileName);
            return true;
        } catch (const std::exception& e) {
            // The exception ends here as a report, and the caller of the function sees only false.
            Report(ptError, QStringLiteral("TBDTAppManager.SaveGDTFile... ") + ExceptionMessage(e));
            return false;
        }
    };
}

} // namespace korvanta
