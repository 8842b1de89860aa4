// The GDT call import: one call of the practice system with its commands, and the manual patient
// assignment.
#include "DBEngine.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "billing/FuertherVertrag.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "link/StartHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/UniqueFileWrite.h"
#include "os/ShellManager.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"
#include "transfer/VorschauDokument.h"
#include "xdt/BDTDatei.h"
#include "xdt/BDTManager.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

namespace korvanta {

namespace {

// Many exits of importCall leave nothing but a line written here before they return, so the log is
// the place to see how far a call came and why it stopped.
void importTrace(const QString& Text) {
    Logger().WriteWithLevel(Text);
}

// The time comes from Clock() and counts in days: the whole part is the day, the fraction the time
// of day. Code below relies on that, with 1.0 / 24 for an hour and std::floor for today's date.
double importNow() {
    return ToDateTime(Clock().Now());
}

// A date of the call or of an entry as text; empty for no date.
QString importDatum(double D) {
    // The limit lies just above zero so that an unset date gives an empty text. In
    // CopyBefundeToAIS the call may have a finding number but no date, and the text built there
    // then has nothing in the date's place.
    return D > 0.01 ? DateToStr(D) : QString();
}

// Folder + "/" + name, the folder without a trailing separator.
QString importPfad(const AnsiString& Folder, const QString& Name) {
    // A folder "D:\Out\" and the name "a.pdf" give "D:\Out/a.pdf", so the options may be written
    // with or without a final separator. An empty name gives the folder with exactly one "/" at
    // its end, on which the Starc copy in CopyBefundeToAIS relies.
    QString folder = Folder.toQString();
    while (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        folder.chop(1);
    return folder + u'/' + Name;
}

// The last part of a link, which the sending practice may have written with backslashes.
QString importDateiname(const QString& Link) {
    // lastIndexOf gives -1 for a character that does not occur, so a link without a separator
    // starts at -1 + 1 = 0 and is taken whole. In "in\05/a.pdf" the separators stand at 2 and 5;
    // the larger one wins and the name begins at 6: "a.pdf".
    return Link.mid(std::max(Link.lastIndexOf(u'/'), Link.lastIndexOf(u'\\')) + 1);
}

// A copy of a received document: content and file date, never executable, not even where it
// replaces a file that was (a replaced file keeps its mode).
bool importKopiere(const QString& Source, const QString& Target) {
    if (!CopyFile(Source, Target))
        return false;
    // This has to follow the copy, since the target and its mode may only exist from then on. The
    // present bits are read and the execute bits taken out, so the read and write rights stay as
    // they were.
    QFile::setPermissions(Target, QFile::permissions(Target) & ~(QFile::ExeOwner | QFile::ExeUser |
                                                                 QFile::ExeGroup | QFile::ExeOther));
    return true;
}

// The copy of steps 3 and 4, traced as they say; true when copied.
bool importKopiereTraced(const QString& Source, const QString& Target) {
    // Looked at before copying so that the log tells a vanished source from a target that could
    // not be written.
    if (!QFileInfo::exists(Source)) {
        importTrace(QStringLiteral("Quell-Dokument ") + Source + QStringLiteral(" existiert nicht mehr!"));
        return false;
    }
    if (!importKopiere(Source, Target)) {
        importTrace(QStringLiteral("Dokument ") + Source + QStringLiteral(" konnte nicht nach ") + Target +
                    QStringLiteral(" kopiert werden!"));
        return false;
    }
    importTrace(QStringLiteral("Dokument ") + Source + QStringLiteral(" wurde nach ") + Target +
                QStringLiteral(" kopiert..."));
    return true;
}

// The copy of step 3 as a new file of Folder: Base and Extension, numbered on where another
// finding's copy has the name. The copy's full name when copied, traced as importKopiereTraced.
QString importKopiereNeuTraced(const QString& Source, const QString& Folder, const QString& Base,
                               const QString& Extension) {
    if (!QFileInfo::exists(Source)) {
        importTrace(QStringLiteral("Quell-Dokument ") + Source + QStringLiteral(" existiert nicht mehr!"));
        return {};
    }
    QString error;
    // The name comes back from the copy and may differ from Base + Extension, so callers and the
    // trace use this one. An empty name is the sign of failure; the trace then gives the name that
    // was asked for together with the error text.
    const QString target = CopyToUniqueFile(Source, Folder, Base, Extension, &error);
    if (target.isEmpty()) {
        importTrace(QStringLiteral("Dokument ") + Source + QStringLiteral(" konnte nicht nach ") + Folder + u'/' +
                    Base + Extension + QStringLiteral(" kopiert werden! ") + error);
        return {};
    }
    importTrace(QStringLiteral("Dokument ") + Source + QStringLiteral(" wurde nach ") + target +
                QStringLiteral(" kopiert..."));
    return target;
}

// The call record: the first 6100, else the first 6301, 6302 or 6311.
TBDTSatz* importAufrufSatz(const TBDTDatei& Datei) {
    // The order of this list decides, not the order in the file: where a 6301 stands before a
    // 6100, the 6100 is still taken. Null when none of the four occurs; importZeichensatz and
    // importUTF8Warnung accept that, importCall ends the call on it.
    for (const char* satzart : {"6100", "6301", "6302", "6311"})
        if (TBDTSatz* satz = Datei.BDTSaetze().BDTSatzOfKennungAndWert("8000", satzart))
            return satz;
    return nullptr;
}

// The character code the call record declares (9206, with 9218 for GDT 3.0); the options' code
// without a declaration.
TCharCode importZeichensatz(const TBDTSatz* Satz) {
    // Without a record the value is empty and matches none of the three codes, so the options'
    // code is returned. A value other than "1", "2" or "3" ends there too. Satz can be used
    // unchecked in the last branch because a value of "3" must have come from a record.
    const QByteArray zeichensatz = Satz ? Satz->BDTFelder().ValueFromKennung("9206").bytes() : QByteArray();
    if (zeichensatz == "1")
        return ccASCII7;
    if (zeichensatz == "2")
        return ccASCII8;
    if (zeichensatz == "3") {
        // Both spellings of the version count: "3.0" and "03.00" give ISO 8859-15, while "02.10"
        // or a missing field 9218 gives ISO 8859-1.
        const QByteArray version = Satz->BDTFelder().ValueFromKennung("9218").bytes();
        return version.startsWith('3') || version.startsWith("03") ? ccISO8859_15 : ccISO8859;
    }
    return Options().CharCode();
}

// The name of a character code in the warning about a call in UTF-8.
QString importZeichensatzName(TCharCode Code) {
    // There is no default branch, so a compiler that checks enum switches can point out a code
    // added later. ccAutoDetect leaves the switch and gets its name from the last line.
    switch (Code) {
    case ccASCII7:
        return QStringLiteral("7-Bit-Code (DIN 66003)");
    case ccASCII8:
        return QStringLiteral("Codepage 437");
    case ccISO8859:
        return QStringLiteral("ISO 8859-1");
    case ccISO8859_15:
        return QStringLiteral("ISO 8859-15");
    case ccAutoDetect:
        break;
    }
    return QStringLiteral("AutoDetect");
}

// The one protocol line for a call in UTF-8 whose record (Satz) declares Code, or none.
QString importUTF8Warnung(const QString& Path, const TBDTSatz* Satz, TCharCode Code) {
    const QByteArray zeichensatz = Satz ? Satz->BDTFelder().ValueFromKennung("9206").bytes() : QByteArray();
    const QString name = importZeichensatzName(Code);
    // The sentence has two forms: without field 9206 the code came from the options, so the text
    // speaks of the configured one; otherwise it quotes the record's own value, so that the
    // practice system's setting can be found.
    const QString angabe = zeichensatz.isEmpty()
                               ? QStringLiteral("der eingestellte Zeichensatz ") + name + QStringLiteral(" ist")
                               : QStringLiteral("sie den Zeichensatz ") + name + QStringLiteral(" angibt (9206 = ") +
                                     QString::fromLatin1(zeichensatz) + u')';
    return QStringLiteral("GDT-Importdatei ") + Path + QStringLiteral(" ist in UTF-8 geschrieben, obwohl ") + angabe +
           QStringLiteral(": sie wird als UTF-8 gelesen, die Antwort in ") + name + QStringLiteral(" geschrieben.");
}

// The fields of the call record into the patient and the insurance item.
void importFelder(const TBDTSatz& Satz, TTransferPatient& Patient, TTransferInsuranceItem& Versicherung) {
    // The fields are copied as the call gives them, and nothing is refused here. importCall checks
    // afterwards what it needs: the AIS id for every call, names and birth date when the id is
    // unknown, and the length of the insurance number.
    const TBDTFelder& f = Satz.BDTFelder();
    Patient.SetAISID(f.ValueFromKennung("3000"));
    Patient.SetNachname(f.ValueFromKennung("3101"));
    Patient.SetVorname(f.ValueFromKennung("3102"));
    Patient.SetGeburtsdatum(f.DateFromKennungEx("3103"));
    Patient.SetTitel(f.ValueFromKennung("3104"));
    // Field 3119 goes before 3105. Trimming comes first, so a 3119 holding only blanks counts as
    // empty and the number from 3105 is used.
    AnsiString nummer = AnsiString(f.ValueFromKennung("3119").toQString().trimmed());
    if (nummer.isEmpty())
        nummer = AnsiString(f.ValueFromKennung("3105").toQString().trimmed());
    Versicherung.SetVersichertennummer(nummer);
    const AnsiString plzOrt = f.ValueFromKennung("3106");
    if (!plzOrt.isEmpty()) {
        // The whole text is set as the town first. If SplitPLZOrt cannot divide it, the town keeps
        // the undivided text instead of being lost; if it can, both parts replace it.
        Patient.SetOrt(plzOrt);
        AnsiString plz;
        AnsiString ort;
        if (BDTManager().SplitPLZOrt(plzOrt, plz, ort)) {
            Patient.SetPlz(plz);
            Patient.SetOrt(ort);
        }
    }
    Patient.SetStrasse(f.ValueFromKennung("3107"));
    // Upper case first, so "m" counts as "M". Any other letter, or a missing field, leaves the
    // status of the insurance item untouched.
    const QString status = f.ValueFromKennung("3108").toQString().toUpper();
    if (status == QLatin1String("M"))
        Versicherung.SetVersichertenStatus("1000");
    else if (status == QLatin1String("F"))
        Versicherung.SetVersichertenStatus("3000");
    else if (status == QLatin1String("R"))
        Versicherung.SetVersichertenStatus("5000");
    // "1" and "2" are turned into the letters used here; another non-empty value is passed on
    // unchanged, and an empty one leaves the patient's value alone.
    const AnsiString geschlecht = f.ValueFromKennung("3110");
    if (geschlecht == AnsiString("1"))
        Patient.SetGeschlecht("M");
    else if (geschlecht == AnsiString("2"))
        Patient.SetGeschlecht("W");
    else if (!geschlecht.isEmpty())
        Patient.SetGeschlecht(geschlecht);
    // Fields 3112 and 3113 only fill what 3106 left open, so this must stay behind the split. If
    // 3106 could not be divided, the town is already set and 3113 is not used, while the postal
    // code can still come from 3112.
    if (Patient.Plz().isEmpty())
        Patient.SetPlz(f.ValueFromKennung("3112"));
    if (Patient.Ort().isEmpty())
        Patient.SetOrt(f.ValueFromKennung("3113"));
}

// The practice a call names: the practice number 0201 where a record carries one, else the GDT id
// of field 8316, with which each tenant's practice system is set up. Empty when it names none.
// (The first practice number of a billing file, FirstBSNR, stands in a record 0010, which no GDT
// file has.)
struct TAufrufPraxis {
    // Both values are trimmed, and either may be empty. They are independent of each other and may
    // come from different records of the file.
    AnsiString Praxisnummer;
    AnsiString GDTID;
};

TAufrufPraxis importAufrufPraxis(const TBDTDatei& Datei) {
    TAufrufPraxis praxis;
    for (const auto& satz : Datei.BDTSaetze()) {
        // The first record with a non-empty value wins, for each of the two values separately.
        // Later records can fill a gap but do not replace what was found.
        if (praxis.Praxisnummer.isEmpty())
            praxis.Praxisnummer = AnsiString(satz->ScanBSNR().toQString().trimmed());
        if (praxis.GDTID.isEmpty())
            praxis.GDTID = AnsiString(satz->BDTFelder().ValueFromKennung("8316").toQString().trimmed());
    }
    return praxis;
}

// The tenant the call names: by its practice number, or by a GDT id that is a tenant's number in
// the practice system (MandantenNummer) or its practice number. Nil when it names no tenant.
TMandant* importMandant(const TAufrufPraxis& Praxis) {
    // A practice number settles the matter: if no tenant has it, the answer is what MandantOfBSNR
    // returns, and the GDT id is not tried as a second chance.
    if (!Praxis.Praxisnummer.isEmpty())
        return Mandanten().MandantOfBSNR(Praxis.Praxisnummer);
    // The caller must have found at least one of the two values. With both empty, this comparison
    // would match a tenant whose own number is empty. Of several matching tenants, the first in
    // the list is returned.
    const QString gdtID = Praxis.GDTID.toQString();
    for (int i = 0; i < Mandanten().Count(); ++i) {
        TMandant* mandant = Mandanten().Items(i);
        if (gdtID.compare(mandant->MandantenNummer().toQString(), Qt::CaseInsensitive) == 0 ||
            gdtID.compare(mandant->BSNR().toQString(), Qt::CaseInsensitive) == 0)
            return mandant;
    }
    return nullptr;
}

// The practice systems for which the default call opens the finding of the call's date or number.
bool importOeffnetBefund(TPVSSystem System) {
    // The two ranges follow the order in which TPVSSystem declares its values. A system inserted
    // into or moved within that enum changes this answer without any edit here.
    return System == psAlbis || (System >= psMediStar && System <= psNephro7) ||
           (System >= psDuria && System <= psProfimed);
}

} // namespace

void TBDTAppManager::wait(int Milliseconds) {
    // A set hook replaces the pause completely, so it also decides whether events run in the
    // meantime.
    if (WaitWithMessages) {
        WaitWithMessages(Milliseconds);
        return;
    }
    // A local event loop, not a sleep: timers, input and hand-overs from other processes are
    // handled while it runs. That is why ImportGDTFileOverCallApplication keeps a running flag and
    // a queue. loop.exec() returns when the timer calls quit.
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

QString TBDTAppManager::GDTImportFolder() {
    // The variables are expanded before the separators are cut, because a variable's value may
    // itself end in one. At least one character stays, so the root "/" does not become an empty
    // path.
    QString folder = ExpandEnvVars(Options().GDTImportFolder().toQString());
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    return folder;
}

QString TBDTAppManager::CallFilePath(const QString& Dateiname) {
    // An empty result means refused. The test for ".." looks anywhere in the name, so "a..gdt" is
    // refused as well. A name whose file does not exist yet passes, which importCall needs in
    // order to wait for it.
    if (Dateiname.isEmpty() || Dateiname.contains(u'/') || Dateiname.contains(u'\\') ||
        Dateiname.contains(QLatin1String("..")) || QDir::isAbsolutePath(Dateiname))
        return {};
    const QString folder = GDTImportFolder();
    const QString path = folder + u'/' + Dateiname;
    // A plain name may still be a link: what is read and deleted must lie in the folder itself.
    const QFileInfo file(path);
    // exists() follows a link and is false for one whose target is missing, so isSymLink() is
    // asked as well. Such a link has no canonical path and is refused by the empty target below.
    if (file.isSymLink() || file.exists()) {
        const QString target = file.canonicalFilePath();
        // Both sides are compared with links resolved, so an import folder that is itself reached
        // through a link still matches its own files. A link to another file directly in the
        // folder passes; one into a subfolder does not.
        if (target.isEmpty() || QFileInfo(target).absolutePath() != QFileInfo(folder).canonicalFilePath())
            return {};
    }
    return path;
}

void TBDTAppManager::ImportGDTFileOverCallApplication() {
    // Taken before the running check, because the start handler holds one command and one name at
    // a time, and the queue needs the values of this hand-over.
    const QString command = StartHandler().Command();
    const QString dateiname = StartHandler().GDTDateiname();
    // A hand-over that arrives during a call's waits runs afterwards, never inside it.
    if (FImportLaeuft) {
        // Appended at the end and taken from the front below, so waiting calls run in the order of
        // their arrival.
        FWartendeAufrufe.append({command, dateiname});
        return;
    }
    // The flag stays set through the whole loop below, not just the first call. A hand-over
    // arriving while a queued call waits therefore joins the same queue and is handled by this
    // loop. The guard clears the flag even when an exception leaves the function.
    FImportLaeuft = true;
    const auto ende = qScopeGuard([this] { FImportLaeuft = false; });
    importCall(command, dateiname);
    while (!FWartendeAufrufe.isEmpty()) {
        const auto [naechstesCommand, naechsteDatei] = FWartendeAufrufe.takeFirst();
        // The handler may meanwhile hold the values of a later hand-over, so it is set back to the
        // call about to run. The properties are named by text: if one is renamed in the handler,
        // this line still compiles but no longer reaches it.
        StartHandler().setProperty("Command", naechstesCommand);
        StartHandler().setProperty("GDTDateiname", naechsteDatei);
        importCall(naechstesCommand, naechsteDatei);
    }
}

// One call from file to command: template, folders, file name, settling, archive, reading,
// deleting, tenant, patient, insurance, command. Each early return ends just this call, and the
// caller goes on with the queue. What a call needs from an earlier step is carried in the
// document, in the two members for the finding's date and number, and in FAufrufZeichensatz.
void TBDTAppManager::importCall(const QString& Command, const QString& Dateiname) {
    // Declared before anything can fail, so the set of this call is dropped on every way out and
    // AntwortZeichensatz() falls back to the options.
    const auto zeichensatzEnde = qScopeGuard([this] { FAufrufZeichensatz.reset(); });
    importTrace(QStringLiteral("Erste Testnachricht!"));
    // Set before any check, so it records when a call last arrived, not when one last succeeded.
    Options().SetLastGDTImport(importNow());

    // Looked up anew for each call, so a changed template takes effect with the next call and
    // needs no restart.
    const QString vorlage = QDir(GetProgramFolder()).filePath(QStringLiteral("GDTExportTemplate.gdt"));
    if (QFileInfo::exists(vorlage)) {
        importTrace(QStringLiteral("GDT-Template wird verwendet..."));
        LoadGDTTemplate(vorlage);
    }

    try {
        if (!CheckFolder())
            return;
        const QString path = CallFilePath(Dateiname);
        if (path.isEmpty()) {
            importTrace(QStringLiteral("GDT-Importdatei ") + Dateiname + QStringLiteral(" ist ungültig!"));
            return;
        }
        if (!QFileInfo::exists(path)) {
            // The practice system may still be writing it; no event may run a second call meanwhile.
            QThread::msleep(1000);
            if (!QFileInfo::exists(path)) {
                importTrace(QStringLiteral("GDT-Importdatei ") + path + QStringLiteral(" existiert nicht!"));
                return;
            }
        }
        // Read while the practice system still writes, a call would be taken as it stands (a cut
        // street, a missing record). One that does not settle is left for the next look.
        if (!WaitForFileToSettle(path, CallFileQuietMilliseconds, CallFileMaxWaitMilliseconds)) {
            Report(ptError,
                   QStringLiteral("GDT-Importdatei ") + path +
                       QStringLiteral(" wird noch geschrieben und bleibt für den nächsten Aufruf liegen!"));
            return;
        }
        // Archived before the file is parsed and before it may be deleted, so the archive has the
        // file as it came even when a later step ends the call.
        if (Options().GDTImportArchivieren())
            ArchivManager().DoArchiveImportGDT(path);

        TTransferDocument document;
        // In the sending branch this id becomes the name of the stored file. When findings are
        // handed to the practice system, CopyBefundeToAIS replaces it with the id of the finding
        // concerned.
        document.SetDocumentKorvantaID(CreateGUIDHex());
        TTransferPatient& patient = *document.TransferPatient();
        // Held by pointer so that a second read can start with a new object.
        auto datei = std::make_unique<TBDTDatei>();
        TCharCode code = Options().CharCode();
        // Practice systems that write UTF-8 often keep declaring an 8-bit set: taken as that set,
        // every letter beyond ASCII would become two or three wrong ones.
        const bool utf8 = TBDTDatei::IsMultiByteUTF8File(path);
        // The first read only has to make fields 9206 and 9218 readable, and their digits are the
        // same in all these sets. Example: the options say code page 437 and the record declares
        // "3"; the codes differ, and the file is read again as ISO 8859-1.
        datei->LoadBDTFile(path, false, utf8 ? ccISO8859 : code, utf8);
        // The call declares its character code in its call record; read it again in that one.
        const TCharCode deklariert = importZeichensatz(importAufrufSatz(*datei));
        // The text of a UTF-8 file is already read correctly here, so there is no second read. The
        // declared code is kept solely for the answers.
        if (utf8) {
            Report(ptWarning, importUTF8Warnung(path, importAufrufSatz(*datei), deklariert));
            code = deklariert;
        } else if (deklariert != code) {
            code = deklariert;
            // A new object instead of loading into the old one, so nothing decoded with the wrong
            // set can remain among the records.
            datei = std::make_unique<TBDTDatei>();
            datei->LoadBDTFile(path, false, code);
        }
        // The call's answers go back in the set it was read in.
        FAufrufZeichensatz = code;

        // From here on the call works on the records in memory, so the file is no longer needed.
        // It goes before the tenant and the patient are checked: a call refused further down is
        // not picked up a second time. A failed deletion is traced and does not stop the call.
        if (LocalOptions().DeleteGDIImportFile()) {
            if (EraseFile(path))
                importTrace(QStringLiteral("GDT-Datei ") + path + QStringLiteral(" wurde gelöscht..."));
            else
                importTrace(QStringLiteral("GDT-Datei ") + path +
                            QStringLiteral(" kann nicht gelöscht werden!"));
        } else {
            importTrace(QStringLiteral("GDT-Datei ") + path +
                        QStringLiteral(" wurde optional nicht gelöscht!"));
        }

        // A call that names no practice belongs to the default tenant, with the tenant check as
        // without it.
        AnsiString bsnr;
        const TAufrufPraxis praxis = importAufrufPraxis(*datei);
        // With the check on, a call that names a practice must name a known tenant, or it ends
        // here. With the check off, whatever practice the file names is not looked at and the
        // default tenant is used.
        if (Options().ImportMandantAuswerten() &&
            (!praxis.Praxisnummer.isEmpty() || !praxis.GDTID.isEmpty())) {
            const TMandant* mandant = importMandant(praxis);
            if (!mandant) {
                importTrace(QStringLiteral("BSNR ist unter den lokalen Mandanten unbekannt!"));
                return;
            }
            bsnr = mandant->BSNR();
        } else {
            if (Options().ImportMandantAuswerten())
                importTrace(QStringLiteral("BSNR ist im GDT-Datensatz nicht vorhanden!"));
            bsnr = Mandanten().DefaultBSNR();
        }
        // Asked for both ways, since a tenant that was found, like the default one, may have no
        // practice number. The searches below need one to keep the tenants' patients apart.
        if (bsnr.isEmpty()) {
            importTrace(QStringLiteral("BSNR kann im lokalen Datenbestand nicht ermittelt werden!"));
            return;
        }
        // The document carries the tenant from here on; ManuellePatientenzuordnung reads it back
        // from the sender to know whose AIS id it stores.
        document.SenderDerudi()->SetBSNR(bsnr);

        // Searched again instead of reusing the earlier result, because the second read may have
        // replaced the object whose record that was.
        const TBDTSatz* satz = importAufrufSatz(*datei);
        if (!satz) {
            importTrace(QStringLiteral(
                "Keiner der Datensätze 6100, 6301, 6302 oder 6311 wurden übermittelt! Abbruch..."));
            return;
        }
        // The item is an entry of the patient's own list. The pointer is used once more below,
        // when the number is checked and the insurance stored.
        TTransferInsuranceItem* versicherung = patient.TransferInsuranceList()->Add();
        importFelder(*satz, patient, *versicherung);
        const QString aisID = patient.AISID().toQString();
        // Checked before the database is opened: the id is the key of the first search and also
        // what ties the patient to the practice system afterwards.
        if (aisID.isEmpty()) {
            importTrace(QStringLiteral(
                "Die AIS-Patientennummer ist leer oder konnte nicht ermittelt werden! Abbruch..."));
            return;
        }
        importTrace(QStringLiteral("Zweite Testnachricht! ") + aisID);

        // Stays open until the end of the try block, so it also surrounds the command. Methods
        // called from there open a bracket of their own inside it.
        TDBEngineBracket bracket(DBEngine());
        int inc = 0;
        QString korvantaID;
        // Two tenants' practice systems count from the same numbers: a patient is looked for among
        // the call's tenant's only.
        const QString mandant = bsnr.toQString();
        // A hit by the id is enough; names and birth date are then not compared. The number and
        // network id found are put into the patient, since later steps read them from there.
        if (DBEngine().PatientExistOverAISID(aisID, mandant, inc, korvantaID)) {
            importTrace(QStringLiteral("AIS-ID [") + aisID + QStringLiteral("] von Patient ") +
                        patient.DisplayString() + QStringLiteral(", Inc ") + QString::number(inc) +
                        QStringLiteral(", ist in Datenbank bereits bekannt..."));
            patient.SetDBInc(inc);
            patient.SetKorvantaID(AnsiString(korvantaID));
        } else {
            importTrace(QStringLiteral("AIS-ID von Patient ") + patient.DisplayString() +
                        QStringLiteral(" ist unbekannt. Patient wird über Stammdaten gesucht..."));
            // Without the id, these three values have to identify the person, so none may be
            // missing. A birth date of 1 or less counts as missing.
            if (patient.Vorname().isEmpty() || patient.Nachname().isEmpty() || patient.Geburtsdatum() <= 1) {
                importTrace(QStringLiteral(
                    "Die Patienten-Stammdaten aus GDT-Datei vom AIS-System sind unvollständig! Abbruch..."));
                return;
            }
            const TStartHandler::TCallKind art = TStartHandler::CommandKind(Command);
            // The same function is called for a match and for these three commands without one, so
            // they get their patient with no dialog in between. The patient's number is read from
            // the patient object further down, not from inc.
            if (DBEngine().PatientExistOverStammdaten(&patient, mandant, inc, korvantaID) ||
                art == TStartHandler::ckBefundversand || art == TStartHandler::ckDirectoryWatch ||
                art == TStartHandler::ckOpenOrCreatePatientForm) {
                // For other commands without a match, the two options decide. Manual assignment
                // on: the dialog, whatever the other says. Manual off and creating on: the patient
                // is created. Both off: ManuellePatientenzuordnung returns false at once, the user
                // is told, and the call ends.
                DBEngine().AddPatientOverStammdaten(&patient, mandant);
            } else if (!LocalOptions().ManuellePatientenzuordnung() && Options().ImportPatientenAnlegen()) {
                // Not to be assigned by hand, but patients are to be created: so is this one.
                DBEngine().AddPatientOverStammdaten(&patient, mandant);
            } else if (!ManuellePatientenzuordnung(&document)) {
                // Cancelled by the user needs no word; a call that neither option lets through does.
                if (!LocalOptions().ManuellePatientenzuordnung())
                    ShellManager().ShowMessage(
                        QStringLiteral("Der Patient ") + patient.DisplayString() +
                        QStringLiteral(" ist unbekannt und wurde nicht angelegt: in den Optionen ist weder "
                                       "\"Patienten anlegen\" noch \"Patienten manuell zuordnen, falls "
                                       "unbekannt\" eingeschaltet."));
                return;
            }
        }
        // Read only now, when whichever branch ran has settled who the patient is.
        const int patientInc = patient.DBInc();

        // A missing or short number does not stop the call, it just stores no insurance. The limit
        // is nine characters: a number of eight is traced as invalid. One that is long enough is
        // added unless the database already has the same insurance.
        const QString nummer = versicherung->Versichertennummer().toQString();
        if (nummer.isEmpty())
            importTrace(QStringLiteral("GDT-Datei enthält keine Versichertennummer!"));
        else if (nummer.size() < 9)
            importTrace(QStringLiteral("GDT-Datei enthält ungültige Versichertennummer ") + nummer);
        else if (!DBEngine().InsuranceIsSame(&patient))
            DBEngine().AddInsurance(&patient, versicherung);

        // Both values are assigned in each call that gets this far, so a call without the fields
        // does not inherit those of the one before. CopyBefundeToAIS uses them to pick the
        // document to open.
        FBefundDatum = satz->BDTFelder().DateFromKennungEx("8432");
        if (FBefundDatum > 1)
            importTrace(QStringLiteral("Befunddatum aus GDT = ") + importDatum(FBefundDatum));
        FBefundInc = StrToLongDef(satz->BDTFelder().ValueFromKennung("9800").toQString(), 0);
        if (FBefundInc > 0)
            importTrace(QStringLiteral("Befund-DBInc aus GDT = ") + QString::number(FBefundInc));

        // One answer object for the whole command: the master record and the finding go into the
        // same file, which is written as a whole.
        TBDTDatei antwort;
        switch (TStartHandler::CommandKind(Command)) {
        case TStartHandler::ckBefundversand:
            // The answer to the practice system depends on the sending: without an accepted
            // receiver there is nothing to answer, and the option can switch the answer off.
            if (CopyBefundeToKorvanta(document, *datei)) {
                if (Options().BefundversandToAIS())
                    CopyEigenbefundGDTToAIS(document, antwort);
                else
                    importTrace(QStringLiteral("CopyEigenbefundGDTToAIS ist optional nicht erwünscht!"));
            } else {
                importTrace(QStringLiteral("CopyBefundToKorvanta ist fehlgeschlagen!"));
            }
            break;
        case TStartHandler::ckVertragFuerth:
            if (FuertherVertrag().Active())
                CreateFuertherZiffern(patientInc);
            else
                importTrace(QStringLiteral("Fürther Vertrag ist deaktiviert!"));
            break;
        case TStartHandler::ckOpenOrCreatePatientForm:
            if (LocalOptions().UseUserForms())
                RunUserForm(Command, patientInc);
            else
                importTrace(QStringLiteral("Formularwesen ist deaktiviert!"));
            break;
        default:
            // The master record must be added first, so that it stands before the finding's record
            // in the answer file.
            if (Options().PVSSystem() == psAlbis)
                SchreibeGDTPatStammSatz6100(&antwort, &document);
            importTrace(QStringLiteral("Suche Datensätze über Patienten-Inc ") + QString::number(patientInc));
            // CopyBefundeToAIS walks the list filled here and does not read the entries itself.
            DBEngine().FillKarteItems(&patient, true);
            CopyBefundeToAIS(document, antwort, patientInc);
            // Raised whether or not a new finding was there. The document is a local object that
            // ends with this call, so a receiver must be done with the pointer when it returns.
            MyEventHandler().NewGDTImportPatient(this, &document);
            break;
        }
    } catch (const std::exception& e) {
        // Nothing is thrown further, so a failed call does not keep the queued ones from running.
        importTrace(QStringLiteral("TBDTAppManager.ImportBDTFileOverCallApplication... ") +
                    ExceptionMessage(e));
    }
}

// Walks the entries in list order and handles at most one new finding, then stops. Entries already
// imported go into the preview list or, when that is off, are compared with the call's date and
// number. Example: old A, new B, new C. A enters the preview, B is handed over, the loop ends and
// the preview is emptied; C waits for the next call.
void TBDTAppManager::CopyBefundeToAIS(TTransferDocument& TransferDocument, TBDTDatei& GDTAntwort,
                                      int PatientInc) {
    try {
        TTransferPatient& patient = *TransferDocument.TransferPatient();
        TTransferKarteItems& items = *patient.TransferKarteItems();
        importTrace(QStringLiteral("TransferKarteItems.Count = ") + QString::number(items.Count()));
        // The list is shared by the whole program and may still hold the previous patient's
        // documents.
        VorschauDokumente().Clear();
        const TPVSSystem pvs = Options().PVSSystem();
        const bool copyDocument = GDTTemplate.contains(QStringLiteral("CopyDocument"));
        bool neuerBefund = false;
        for (int i = 0; i < items.Count(); ++i) {
            TTransferKarteItem* item = items.Items(i);
            const QString kuerzel = item->Kuerzel().toQString();
            const QString link = item->Link().toQString();
            // Only entries of these two kinds that have a document count, in either letter case.
            // Others are passed over, whether imported or not.
            if ((kuerzel.compare(QLatin1String("B"), Qt::CaseInsensitive) != 0 &&
                 kuerzel.compare(QLatin1String("Frm"), Qt::CaseInsensitive) != 0) ||
                link.isEmpty())
                continue;

            if (!item->ImportToAIS()) {
                // Set as soon as a new finding is met, before it is known whether the hand-over
                // works. The preview is therefore emptied at the end even when the finding stays
                // new.
                neuerBefund = true;
                const QString nummer = QString::number(item->DBInc());
                importTrace(QStringLiteral("Noch nicht importierten Befund ") + nummer +
                            QStringLiteral(" ermittelt..."));
                ++items.CountOfLinks;
                const QString quelle = importPfad(Options().KorvantaImportFolder(), link);
                const QString export_ = importPfad(Options().DocumentsExportFolder(), importDateiname(link));
                const QString endung = ExtractFileExtNoDot(importDateiname(link));
                // The answer writers are given the document together with the entry, so the
                // document must carry this finding's id by then.
                TransferDocument.SetDocumentKorvantaID(item->KorvantaDocumentID());
                // Only a finding that reached the practice system is marked imported; any other
                // stays new for the next call.
                bool uebergeben = false;

                // The archive and the answer are separate ways out. With the archive on and no
                // "CopyDocument" line, just the archive copy is made; with both, both happen.
                // Either one succeeding is enough to count the finding as handed over.
                if (Options().ExportToStarcArchiv()) {
                    const QString starc = Options().StarcArchiveFolder().toQString();
                    importTrace(QStringLiteral("Copy Document to Starc-Folder ") + starc);
                    if (patient.AISID().isEmpty()) {
                        importTrace(QStringLiteral("Starc-Archiv... AIS-ID ist nicht belegt!"));
                    } else if (starc.isEmpty()) {
                        importTrace(QStringLiteral("Starc-Archiv-Verzeichnis ist nicht definiert!"));
                    } else {
                        CreateFolder(starc);
                        // The names may come from another practice: they stay in the folder. Two
                        // findings of the patient keep a copy each.
                        const QString base = KorvantaSafeFileNamePart(patient.Nachname().toQString()) + u'_' +
                                             KorvantaSafeFileNamePart(patient.Vorname().toQString()) + u'_' +
                                             FormatDateTimeOrEmpty("yyyy-mm-dd", patient.Geburtsdatum());
                        // An empty name yields the folder plus "/", and the last character is then
                        // cut: "D:\Starc\" becomes "D:\Starc/" and then "D:\Starc". That gives the
                        // folder without its trailing separator.
                        const QString folder = importPfad(Options().StarcArchiveFolder(), QString()).chopped(1);
                        if (!importKopiereNeuTraced(quelle, folder, base, u'.' + endung).isEmpty()) {
                            item->WantImportToAIS = true;
                            ++items.CountOfImported;
                            // The copy alone decides this; the result of the record written next
                            // does not change it.
                            uebergeben = true;
                            if (!Options().StarcGDTFolder().isEmpty()) {
                                // SchreibeGDTStarcBefund expects the folder to exist, so it is
                                // created first.
                                CreateFolder(Options().StarcGDTFolder().toQString());
                                SchreibeGDTStarcBefund(&TransferDocument, item);
                            }
                        }
                    }
                }

                if (!copyDocument) {
                    if (!Options().ExportToStarcArchiv()) {
                        QString antwortDatei;
                        // An empty antwortDatei means no answer is written. psTurbumed_ gets the
                        // document copied into the export folder and the answer names the copy;
                        // the systems that reach the end of the default branch get the file where
                        // it lies.
                        switch (pvs) {
                        case psNone:
                        case psQuincy:
                            importTrace(QStringLiteral("Befunddatei kopieren... unbekanntes AIS-System!"));
                            break;
                        case psTurbumed_:
                            if (importKopiereTraced(quelle, export_))
                                antwortDatei = export_;
                            break;
                        default:
                            // Catches values declared after psProfimed, so a system appended to
                            // the enum is treated as unknown until it is given a place here.
                            if (pvs > psProfimed) {
                                importTrace(
                                    QStringLiteral("Befunddatei kopieren... unbekanntes AIS-System!"));
                                break;
                            }
                            importTrace(QStringLiteral("Befund ") + nummer +
                                        QStringLiteral(" wird nicht kopiert..."));
                            antwortDatei = quelle;
                            break;
                        }
                        if (!antwortDatei.isEmpty()) {
                            item->WantImportToAIS = true;
                            ++items.CountOfImported;
                            // Set before the record is built, since SchreibeGDTBefund receives the
                            // file to name through the entry.
                            item->ExportBinaryFile = antwortDatei;
                            item->ExportBinaryFileExt = endung;
                            // The call stands to the left of the "||" on purpose: the other way
                            // round, an archive copy that had already succeeded would keep the
                            // answer from being written.
                            uebergeben =
                                SchreibeGDTBefund(&GDTAntwort, &TransferDocument, item) || uebergeben;
                            // Events run during this second, so entries and options may be looked
                            // at by other code meanwhile; a new hand-over is merely queued.
                            wait(1000);
                        }
                    }
                } else {
                    importTrace(QStringLiteral("Copy Document..."));
                    // With the "CopyDocument" line the answer names the copy in the export folder
                    // for every practice system, so it is written only after the copy has
                    // succeeded.
                    if (QFileInfo::exists(quelle) && importKopiere(quelle, export_)) {
                        wait(1000);
                        importTrace(QStringLiteral("Dokument ") + quelle + QStringLiteral(" wurde nach ") +
                                    export_ + QStringLiteral(" kopiert..."));
                        item->ExportBinaryFile = export_;
                        item->ExportBinaryFileExt = endung;
                        uebergeben = SchreibeGDTBefund(&GDTAntwort, &TransferDocument, item) || uebergeben;
                    } else if (!QFileInfo::exists(quelle)) {
                        importTrace(QStringLiteral("Quell-Dokument ") + quelle +
                                    QStringLiteral(" existiert nicht mehr!"));
                    } else {
                        importTrace(QStringLiteral("Dokument ") + quelle +
                                    QStringLiteral(" konnte nicht nach ") + export_ +
                                    QStringLiteral(" kopiert werden!"));
                    }
                }

                // Nothing is stored on this way, so the entry keeps its state and is found as new
                // again. The option below has the same effect after a successful hand-over: the
                // next call then delivers the same finding once more.
                if (!uebergeben) {
                    importTrace(
                        QStringLiteral("Befund ") + nummer +
                        QStringLiteral(" wurde nicht übergeben und bleibt für den nächsten Aufruf neu!"));
                } else if (LocalOptions().DontSaveImportBefund()) {
                    importTrace(QStringLiteral(
                        "Befunddatei wird wegen optionaler Einstellung nicht als importiert gespeichert!"));
                } else {
                    // Taken once, so the entry and the input document get the same import time.
                    const double now = importNow();
                    item->SetImportToAIS(true);
                    item->SetImportLinkDatum(now);
                    item->SetNeueintrag(false);
                    DBEngine().UpdateKarteItem(&TransferDocument, item);
                    DBEngine().UpdateInputDocumentImportState(
                        patient.AISID().toQString(), item->KorvantaDocumentID().toQString(), true, now);
                }
                // Leaves the loop over the entries, successful or not: one call delivers one
                // finding. The breaks further up belong to the switch.
                break;
            }

            // An entry handed over before: into the preview list, or opened when it is the call's.
            QString ohneSchraegstrich = link;
            // importPfad puts one separator between folder and name, so leading ones are removed
            // first: "\05\a.pdf" becomes "05\a.pdf" below the documents folder. Unlike in the
            // export, the subfolders of the link are kept.
            while (ohneSchraegstrich.startsWith(u'\\') || ohneSchraegstrich.startsWith(u'/'))
                ohneSchraegstrich.remove(0, 1);
            const QString voll = importPfad(Options().DocumentsFolder(), ohneSchraegstrich);
            if (Options().ShowDocumentListAfterDBLClick()) {
                TVorschauDokument* vorschau = VorschauDokumente().Add();
                vorschau->SetPatientenInc(PatientInc);
                vorschau->SetDBInc(item->DBInc());
                vorschau->SetDateTime(item->Datum());
                vorschau->SetText(item->Text());
                vorschau->SetFileName(item->Link());
                vorschau->SetFullFileName(AnsiString(voll));
                vorschau->SetPatientDisplayString(AnsiString(patient.DisplayString()));
                vorschau->SetKorvantaFormID(item->KorvantaFormID());
            } else if (importOeffnetBefund(pvs) && (FBefundDatum > 1 || FBefundInc > 0)) {
                // Date or number is enough. The dates are compared by day: an entry of 45000.75
                // matches a call for 45000, as both are cut to 45000. Values that the call did not
                // give are left out of the comparison.
                const bool passt =
                    (FBefundDatum > 1 && std::floor(item->Datum()) == std::floor(FBefundDatum)) ||
                    (FBefundInc > 0 && item->DBInc() == FBefundInc);
                if (!passt) {
                    importTrace(QStringLiteral("Für den ") + importDatum(FBefundDatum) +
                                QStringLiteral(" wurde kein Dokument gefunden!"));
                } else if (!QFileInfo::exists(voll)) {
                    importTrace(QStringLiteral("Dokument ") + voll + QStringLiteral(" nicht gefunden!"));
                } else {
                    importTrace(QStringLiteral("Öffne Dokument ") + voll);
                    // Received from another practice: only a viewable document is opened.
                    const int result = ShellOpenDocument(voll);
                    // Results above 31 mean success, as with the Windows shell functions. The
                    // first document opened ends the search; after a failure the next matching
                    // entry is tried.
                    if (result > 31)
                        break;
                    importTrace(QStringLiteral("Fehler beim Öffnen der Datei ") + voll +
                                QStringLiteral(" (") + QString::number(result) + u')');
                }
            }
        }
        // A call shows either the new finding or the list of old ones, so entries collected before
        // the new one was met are dropped again.
        if (neuerBefund)
            VorschauDokumente().Clear();
    } catch (const std::exception& e) {
        // Ended here and not passed on, so importCall still announces the patient afterwards.
        Report(ptException, QStringLiteral("CopyBefundeToAIS... ") + ExceptionMessage(e));
    }
}

// Answers the practice system about a document just accepted for sending, and runs after
// CopyBefundeToKorvanta. Once that method has stored the document, the file name read here is the
// stored copy, since the practice system's own file may be gone.
void TBDTAppManager::CopyEigenbefundGDTToAIS(TTransferDocument& TransferDocument, TBDTDatei& GDTAntwort) {
    try {
        const QString quelle = TransferDocument.DocumentFileName().toQString();
        const QString export_ = importPfad(Options().DocumentsExportFolder(), importDateiname(quelle));
        if (!GDTTemplate.contains(QStringLiteral("CopyDocument"))) {
            // Without the "CopyDocument" line just psTurbumed_ gets a copy. If that copy fails, no
            // answer is written; if the source is missing, this is traced and the answer still
            // follows.
            if (Options().PVSSystem() == psTurbumed_ && QFileInfo::exists(quelle) &&
                !importKopiereTraced(quelle, export_))
                return;
            if (Options().PVSSystem() == psTurbumed_ && !QFileInfo::exists(quelle))
                importTrace(QStringLiteral("Quell-Dokument ") + quelle +
                            QStringLiteral(" existiert nicht mehr!"));
            SchreibeGDTEigenbefund(&GDTAntwort, &TransferDocument);
            wait(2000);
            return;
        }
        importTrace(QStringLiteral("CopyDocument..."));
        // Here the copy is a condition of the answer: a missing source or a failed copy ends the
        // method before any record is written.
        if (!QFileInfo::exists(quelle)) {
            importTrace(QStringLiteral("Quell-Dokument ") + quelle +
                        QStringLiteral(" existiert nicht mehr!"));
            return;
        }
        importTrace(QStringLiteral("Kopiere Dokument ") + quelle + QStringLiteral(" nach ") + export_);
        if (!importKopiere(quelle, export_)) {
            importTrace(QStringLiteral("Dokument ") + quelle + QStringLiteral(" konnte nicht nach ") +
                        export_ + QStringLiteral(" kopiert werden!"));
            return;
        }
        wait(1000);
        importTrace(QStringLiteral("Dokument ") + quelle + QStringLiteral(" wurde nach ") + export_ +
                    QStringLiteral(" kopiert..."));
        SchreibeGDTEigenbefund(&GDTAntwort, &TransferDocument);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("CopyEigenbefundGDTToAIS... ") + ExceptionMessage(e));
    }
}

// True means that the receiver was accepted and the document queued, even if storing it or
// removing the original then fails or raises an exception. False means nothing was accepted, and
// the file stays in the import folder.
bool TBDTAppManager::CopyBefundeToKorvanta(TTransferDocument& TransferDocument, TBDTDatei& GDTDatei) {
    bool result = false;
    try {
        const QString folder = Options().DocumentsImportFolder().toQString();
        // QDir takes an empty path as the current directory and would list the files there. The
        // test for an empty folder below keeps those from being taken for findings.
        QFileInfoList dateien = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        if (folder.isEmpty() || dateien.isEmpty()) {
            Report(ptError, QStringLiteral("Im Dokumentenverzeichnis ") + folder +
                                QStringLiteral(" kann kein aktuelles Dokument gefunden werden!"));
            ShellManager().ShowMessage(
                QStringLiteral("Im Dokumentenverzeichnis ") + folder +
                QStringLiteral(" liegt kein aktuelles Dokument für den Versand bereit!"));
            return false;
        }
        // Oldest first, so the newest file is the last. Among files of the same time the listing's
        // order is kept and the last of them is used.
        std::stable_sort(dateien.begin(), dateien.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return a.lastModified() < b.lastModified();
        });
        const QString name = dateien.last().absoluteFilePath();
        const double dateizeit = GetFileDateTime(name);
        // The difference is in days, so 1.0 / 24 is one hour. A file of 10:00 is accepted at 10:59
        // (59/1440, about 0.041) and refused at 11:01 (61/1440, about 0.042).
        if (importNow() - dateizeit > 1.0 / 24) {
            // Nothing is sent, and nothing deleted: the practice system's file is the user's to check.
            ShellManager().ShowMessage(QStringLiteral("Der Befund ") + name + QStringLiteral(" ist vom ") +
                                       DateTimeToStr(dateizeit) +
                                       QStringLiteral(" und scheint veraltet zu sein!") + u'\n' +
                                       QStringLiteral("Der Vorgang wird abgebrochen!"));
            Report(ptError,
                   QStringLiteral("Das Dokument ") + name + QStringLiteral(" scheint veraltet zu sein!"));
            return false;
        }
        TransferDocument.SetDocumentFileName(AnsiString(name));
        TransferDocument.SetDocumentFileExtension(AnsiString(ExtractFileExtNoDot(name)));
        TransferDocument.SetDocumentDateTime(dateizeit);
        TransferDocument.SetDocumentFileSize(GetFileSizeByName(name));
        // The content is held in memory from here on. What is stored below comes from this copy
        // and not from the file, which may change while the receiver is chosen.
        TransferDocument.SetDocumentData(File2Str(name));
        TransferDocument.SetImportToAIS(Options().BefundversandToAIS());
        // The name is built from the id made for this call, so documents sent one after another do
        // not overwrite each other in the documents folder.
        TransferDocument.SetArchiveFileName(TransferDocument.DocumentKorvantaID() + AnsiString(".pdf"));
        importTrace(QStringLiteral("TBDTAppManager.CopyBefundeToKorvanta... Empfänger abfragen..."));
        if (!MyEventHandler().GetKorvantaReceiver(this, &TransferDocument, &GDTDatei, nullptr, AnsiString()))
            return false;
        result = true;
        importTrace(QStringLiteral("TBDTAppManager.CopyBefundeToKorvanta... Empfänger akzeptiert..."));
        bool gespeichert = false;
        {
            TDBEngineBracket bracket(DBEngine());
            // The order matters: the file is written first, and each further step runs only when
            // the one before succeeded. No record entry is therefore made for a file that could
            // not be written.
            gespeichert = Str2File(TransferDocument.DocumentData(),
                                   importPfad(Options().DocumentsFolder(),
                                              TransferDocument.ArchiveFileName().toQString())) &&
                          DBEngine().SaveKorvantaExportDocumentToKarte(&TransferDocument) &&
                          DBEngine().AddOutputDocument(&TransferDocument);
        }
        // Announced only when file, record entry and output document are all there.
        if (gespeichert)
            MyEventHandler().DocumentSent(this);
        // The practice system's file goes only once its content is stored and queued.
        if (!gespeichert) {
            Report(ptError,
                   QStringLiteral("Dokument ") + name +
                       QStringLiteral(" wurde nicht gespeichert und bleibt im Dokumentenverzeichnis!"));
            return result;
        }
        // From here on the document is its stored copy: the answer to the practice system names a
        // file it can open, not the one deleted below.
        TransferDocument.SetDocumentFileName(AnsiString(
            importPfad(Options().DocumentsFolder(), TransferDocument.ArchiveFileName().toQString())));
        // A file that another program holds open gets a second try after a pause and the unlock
        // tool. If that fails too, it is reported and the result stays true, as the document is
        // already sent and stored.
        if (!EraseFile(name)) {
            Report(ptError,
                   QStringLiteral("Dokument ") + name + QStringLiteral(" kann nicht gelöscht werden!"));
            wait(1000);
            DoUnlocker(u'"' + name + u'"');
            if (!EraseFile(name))
                Report(ptError, QStringLiteral("Dokument ") + name +
                                    QStringLiteral(" kann nach 1 Sekunde immer noch nicht gelöscht werden!"));
        }
    } catch (const std::exception& e) {
        importTrace(QStringLiteral("TBDTAppManager.CopyBefundeToKorvanta... ") + ExceptionMessage(e));
    }
    return result;
}

// Adds the fee numbers to the patient's record at most once per quarter. False covers a list that
// is not set up, a quarter already done, a failed save and an exception; the first two are also
// shown to the user.
bool TBDTAppManager::CreateFuertherZiffern(int PatientInc) {
    try {
        const TFuertherVertrag& vertrag = FuertherVertrag();
        // The placeholders of a list nobody set up are no fee numbers of the patient.
        if (vertrag.NurVorgabeZiffern()) {
            const QString text =
                QStringLiteral("Die Abrechnungsziffern des Fürther Vertrags sind nicht eingerichtet!");
            importTrace(text);
            ShellManager().ShowMessage(text);
            return false;
        }
        TDBEngineBracket bracket(DBEngine());
        TTransferKarteItems items;
        DBEngine().ReadKarte(PatientInc, &items);
        // Cut to the day, so the new entry carries no time. The same value picks the quarter in
        // the search below: an entry of 3 February stops a call on 20 March but not one on 1
        // April.
        const double heute = std::floor(importNow());
        // An index of 0 is a hit as well, so the comparison must include it.
        if (items.IndexOfKuerzelAndQuartal(vertrag.KartenKuerzel(), heute) >= 0) {
            importTrace(QStringLiteral("Ziffern zu diesem Quartal wurden bereits angelegt!"));
            ShellManager().ShowMessage(QStringLiteral(
                "Die Abrechnungsziffern zu diesem Patienten und Quartal wurden bereits angelegt!"));
            return false;
        }
        TTransferKarteItem* item = items.Add();
        item->SetPatientenInc(PatientInc);
        item->SetBSNR(Mandanten().DefaultBSNR());
        item->SetDatum(heute);
        item->SetKuerzel(vertrag.KartenKuerzel());
        item->SetText(vertrag.ZiffernText());
        return DBEngine().AddKarte(item);
    } catch (const std::exception& e) {
        importTrace(QStringLiteral("TBDTAppManager.CopyBefundeToKorvanta... ") + ExceptionMessage(e));
        return false;
    }
}

// Opens no window itself: it finds or creates the patient's form and leaves its id and the
// patient's number in the start handler. A command without "(" gives false; one with an empty name
// gives true and leaves the id empty.
bool TBDTAppManager::RunUserForm(const QString& Command, int PatientInc) {
    try {
        Report(ptDebug, QStringLiteral("TBDTAppManager.RunUserForm..."));
        // Cleared before any return, so a call that finds no form cannot leave the id of an
        // earlier call's form behind.
        StartHandler().SetGDTPatientFormID(QString());
        if (!Command.contains(u'('))
            return false;
        const QString name = TStartHandler::PatientFormName(Command);
        if (name.isEmpty())
            return true;
        TDBEngineBracket bracket(DBEngine());
        TKorvantaForms* patientForms = KorvantaFormManager().PatientForms();
        // The patient's own forms are read and searched first, so a form the patient already has
        // is used again. Only without one is the installed form of that name copied for the
        // patient.
        DBEngine().ReadUserForms(PatientInc, patientForms);
        const TKorvantaForm* form = patientForms->KorvantaFormOfName(AnsiString(name));
        if (!form) {
            if (const TKorvantaForm* installiert =
                    KorvantaFormManager().KorvantaForms()->KorvantaFormOfName(AnsiString(name))) {
                form = CopyKorvantaFormForPatient(installiert, patientForms, PatientInc,
                                                  installiert->GroupID(), DefaultKorvantaFormOwner());
            } else {
                Report(ptError, QStringLiteral("Das Formular ") + name +
                                    QStringLiteral(" existiert nicht unter den installierten Formularen!"));
            }
        }
        if (!form)
            return false;
        // Both values are set together and only once a form exists, so the id in the handler
        // belongs to the patient number beside it.
        StartHandler().SetGDTPatientFormID(form->KorvantaID().toQString());
        StartHandler().SetGDTPatientInc(PatientInc);
        return true;
    } catch (const std::exception& e) {
        importTrace(QStringLiteral("TBDTAppManager.RunUserForm... ") + ExceptionMessage(e));
        return false;
    }
}

bool TBDTAppManager::ManuellePatientenzuordnung(TTransferDocument* TransferDocument) {
    // Returns before any dialog when the option is off or no dialog is installed. For importCall
    // that is the same as a cancelled dialog: the call ends without a patient.
    if (!TransferDocument || !LocalOptions().ManuellePatientenzuordnung() || !OnGetPatientReference)
        return false;
    const TPatientReference antwort = OnGetPatientReference(TransferDocument);
    if (!antwort.Ok)
        return false;
    TTransferPatient* patient = TransferDocument->TransferPatient();
    // The call's tenant, which the import left as the document's sender practice: the AIS id is
    // its practice system's.
    const QString mandant = TransferDocument->SenderDerudi()->BSNR().toQString();
    // Opened only after the dialog has closed, so this method holds no bracket of its own while
    // the user decides.
    TDBEngineBracket bracket(DBEngine());
    if (antwort.NeuAnlegen) {
        if (mandant.isEmpty())
            DBEngine().AddPatientOverStammdaten(patient);
        else
            DBEngine().AddPatientOverStammdaten(patient, mandant);
    } else {
        // Both values must be in the patient before the update: it finds the row by this number
        // and writes the AIS id the patient got from the call. importCall reads the number from
        // here as well.
        patient->SetDBInc(antwort.DBInc);
        patient->SetKorvantaID(antwort.KorvantaID);
        if (mandant.isEmpty())
            DBEngine().UpdateAISIDOverInc(patient);
        else
            DBEngine().UpdateAISIDOverInc(patient, mandant);
    }
    return true;
}

} // namespace korvanta
