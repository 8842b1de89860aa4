#include "billing/CONDateiImport.h"

#include "DBEngine.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SQLiteManager.h"
#include "TransferPatient.h"
#include "billing/AddOn.h"
#include "billing/BDT_Statistik.h"
#include "billing/Netzbestandsliste.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "xdt/BDTDatei.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <optional>

namespace korvanta {

namespace {

const QString NetzbestandslistenID = QStringLiteral("1");
// The progress display moves every this many patients.
constexpr int ImportProgressStep = 200;

QString importMethode() {
    return QStringLiteral("TfrmImportCONDatei.OnBDTViewerImportPatienten... ");
}

// The birth date as the statistics give it ("dd.mm.yyyy"), read in the locale's format; 0 when it
// is no date.
double geburtsdatum(const AnsiString& Text) {
    double datum = 0;
    return TryStrToDate(Text.toQString(), datum) ? datum : 0;
}

bool haeltUnter(const TNetzbestandsliste& Liste, const QObject* User) {
    for (const TBlobCollectionItem::TRegisteredUser& entry : Liste.RegisterList)
        if (entry.ID == NetzbestandslistenID && entry.User == User)
            return true;
    return false;
}

// The patient's entry of the new quarter, as the first statistics patient of its card number made
// it. A number the statistics made for a case without one is no practice-system number: the entry
// stays without one, so it names nobody else's patient.
void uebernehmeStammdaten(TPatient& Eintrag, const TBDT_Patient& Patient) {
    Eintrag.SetPatNr(Patient.PVSNummerErzeugt ? AnsiString() : Patient.PVSPatientennummer());
    Eintrag.SetVorname(Patient.Vorname());
    Eintrag.SetNachname(Patient.Nachname());
    Eintrag.SetGeburtsdatum(geburtsdatum(Patient.Geburtsdatum()));
    Eintrag.SetGeschlecht(Patient.Geschlecht());
    Eintrag.SeteGK(Patient.VersicherungsnummerEGK());
    Eintrag.SetBesonderePersonengruppe(Patient.BesonderePersonengruppe());
    Eintrag.SetDMP_Kennzeichen(Patient.DMP_Kennzeichen());
}

// Appends the statistics patient's diagnoses and fee numbers: a second patient of the same card
// number adds its own to the first one's.
void uebernehmeLeistungen(TPatient& Eintrag, const TBDT_Patient& Patient) {
    const TBDT_Diagnosen& diagnosen = *Patient.BDT_Diagnosen();
    for (int i = 0; i < diagnosen.Count(); ++i) {
        const TBDT_Diagnose& quelle = *diagnosen.Items(i);
        TDiagnose& diagnose = *Eintrag.Diagnosen()->Add();
        diagnose.SetCode(NormalizeDiagnoseCode(quelle.Code()));
        diagnose.SetDiagnoseSicherheit(quelle.Sicherheit());
        diagnose.SetSeitenlokalisation(StringToSeitenlokalisation(quelle.Lokalisation().toQString()));
        diagnose.SetDatum(quelle.Datum());
        diagnose.SetDauerDiagnose(quelle.DauerDiagnose());
    }
    const TBDT_Ziffern& ziffern = *Patient.BDT_Ziffern();
    for (int i = 0; i < ziffern.Count(); ++i) {
        const TBDT_Ziffer& quelle = *ziffern.Items(i);
        TZiffer& ziffer = *Eintrag.Ziffern()->Add();
        ziffer.SetZiffer(quelle.Ziffer());
        ziffer.SetDatum(quelle.Datum());
        ziffer.SetBSNR(quelle.BSNR());
        ziffer.SetLANR(quelle.LANR());
    }
}

// A patient the store knows neither by practice-system number nor by insurance number is added
// with one insurance entry. A store that refuses fails the import. A number the statistics made
// for a case without one names nobody: such a case is found by its insurance number or master
// data, or added without a practice-system number.
void registriereImStore(const TBDT_Patient& Patient) {
    int inc = -1;
    QString korvantaID;
    const AnsiString aisID = Patient.PVSNummerErzeugt ? AnsiString() : Patient.PVSPatientennummer();
    if (DBEngine().PatientExistOverAISID(aisID.toQString(), inc, korvantaID) ||
        DBEngine().PatientExistOverVersichertenNummer(Patient.VersicherungsnummerEGK().toQString(), inc,
                                                      korvantaID))
        return;
    TTransferPatient neu;
    neu.SetAISID(aisID);
    neu.SetVorname(Patient.Vorname());
    neu.SetNachname(Patient.Nachname());
    neu.SetGeburtsdatum(geburtsdatum(Patient.Geburtsdatum()));
    neu.SetGeschlecht(Patient.Geschlecht());
    neu.SetStrasse(Patient.Strasse());
    neu.SetPlz(Patient.Plz());
    neu.SetOrt(Patient.Ort());
    TTransferInsuranceItem* versicherung = neu.TransferInsuranceList()->Add();
    versicherung->SetVersichertennummer(Patient.VersicherungsnummerEGK());
    if (!DBEngine().AddPatientOverStammdaten(&neu) || !DBEngine().AddInsurance(&neu, versicherung))
        throw Exception(QStringLiteral("Patient %1, %2 kann nicht in der Datenbank gespeichert werden!")
                            .arg(Patient.Nachname().toQString(), Patient.Vorname().toQString()));
}

} // namespace

TCONDateiImport::TCONDateiImport(QObject* AOwner) : QObject(AOwner) {}

TCONDateiImport::~TCONDateiImport() {
    // The statistics read the file.
    Verwerfen();
    NetzbestandslistenFreigeben();
}

void TCONDateiImport::log(const QString& Line) {
    if (OnLog)
        OnLog(Line);
}

bool TCONDateiImport::Analysieren(const QString& FileName) {
    Verwerfen();
    auto datei = std::make_unique<TBDTDatei>();
    if (!datei->LoadBDTFile(FileName, false, ccASCII8))
        return false;
    auto statistik = std::make_unique<TBDT_Statistik>(nullptr, datei.get());
    statistik->Einstellungen.LoadFromFile(TAbrechnungsEinstellungen::DefaultFileName());
    statistik->OnInputQuery = OnInputQuery;
    if (!statistik->Execute(true))
        return false;
    FBDTDatei = std::move(datei);
    FStatistik = std::move(statistik);
    return true;
}

void TCONDateiImport::Verwerfen() {
    FStatistik.reset();
    FBDTDatei.reset();
}

TNetzbestandsliste* TCONDateiImport::holeNetzbestandsliste() {
    if (FNetzbestandsliste || !FStatistik)
        return FNetzbestandsliste;
    TNetzbestandsliste* liste = Netzbestandslisten().NetzbestandslisteOfQuartal(FStatistik->QuartalToDate());
    if (liste && liste->LoadBlob(this, NetzbestandslistenID))
        FNetzbestandsliste = liste;
    return FNetzbestandsliste;
}

void TCONDateiImport::netzbestandslisteFreigeben() {
    if (FNetzbestandsliste)
        FNetzbestandsliste->UnLoadBlob(this, NetzbestandslistenID);
    FNetzbestandsliste = nullptr;
    FNetzbestandslisteGesucht = false;
    FNetzbestandsNummern.clear();
    FNummernGelesen = false;
}

void TCONDateiImport::NetzbestandslistenFreigeben() {
    netzbestandslisteFreigeben();
    for (TNetzbestandslisten* listen : {&Netzbestandslisten(), &NetzbestandsDifferenzlisten()})
        for (int i = 0; i < listen->Count(); ++i)
            if (haeltUnter(*listen->Items(i), this))
                listen->Items(i)->UnLoadBlob(this, NetzbestandslistenID);
}

bool TCONDateiImport::imNetzbestand(const AnsiString& aeGK) {
    if (!FNetzbestandsliste || aeGK.isEmpty())
        return false;
    if (!FNummernGelesen) {
        const TNBL_BSNRLANRs& aerzte = *FNetzbestandsliste->NBL_BSNRLANRs();
        for (int a = 0; a < aerzte.Count(); ++a) {
            const TNBL_Patienten& patienten = *aerzte.Items(a)->NBL_Patienten();
            for (int p = 0; p < patienten.Count(); ++p)
                for (const QString& nummer : patienten.Items(p)->KVNRList())
                    if (!nummer.isEmpty())
                        FNetzbestandsNummern.insert(nummer.toCaseFolded());
        }
        FNummernGelesen = true;
    }
    return FNetzbestandsNummern.contains(aeGK.toQString().toCaseFolded());
}

bool TCONDateiImport::PatientExist(const AnsiString& aeGK) {
    if (!FNetzbestandsliste && !FNetzbestandslisteGesucht) {
        FNetzbestandslisteGesucht = true;
        holeNetzbestandsliste();
    }
    return imNetzbestand(aeGK);
}

bool TCONDateiImport::ImportPatienten() {
    if (!FStatistik)
        return false;
    // The roster list is released when the import ends, whichever way.
    const auto freigabe = qScopeGuard([this] { netzbestandslisteFreigeben(); });

    const TBDT_Praxen& praxen = *FStatistik->BDT_Praxen();
    int mandantenPraxen = 0;
    for (int i = 0; i < praxen.Count(); ++i)
        if (Mandanten().MandantOfBSNR(praxen.Items(i)->BSNR()))
            ++mandantenPraxen;
    if (mandantenPraxen == 0) {
        ShellManager().ShowMessage(
            QStringLiteral("Keine Derudi aus der CON-Datei ist im Mandantenstamm vorhanden!"));
        return false;
    }

    const bool mitNetzbestandsliste = Options().WantNetzbestandsliste();
    // A list whose patients cannot be read would skip every patient and empty the quarter.
    if (mitNetzbestandsliste && !holeNetzbestandsliste()) {
        ShellManager().ShowMessage(
            QStringLiteral("Keine gültige Netzbestandsliste gefunden!\nLaden Sie zuerst eine "
                           "gültige Netzbestandsliste oder schalten die Option ab."));
        return false;
    }

    // Without a quarter the file's patients would land in a quarter of 1899.
    const double quartalsDatum = FStatistik->QuartalToDate();
    if (quartalsDatum < 1) {
        Report(ptError, importMethode() + QStringLiteral("Das Abrechnungsquartal der Datei ist unbekannt!"));
        log(importMethode() + QStringLiteral("Das Abrechnungsquartal der Datei ist unbekannt!"));
        return false;
    }
    return importieren(GetFirstDayOfQuartal(quartalsDatum), mitNetzbestandsliste);
}

bool TCONDateiImport::importieren(double Quartal, bool MitNetzbestandsliste) {
    TAddOn& addOn = AddOn();
    const QString addOnDatei = KorvantaClientManager().GetAddOnBinFile();
    // Saving over a file that could not be read would lose its other quarters.
    if (QFile::exists(addOnDatei) && !addOn.LoadFromFile(addOnDatei)) {
        const QString text = importMethode() + QStringLiteral("Datei ") + addOnDatei +
                             QStringLiteral(" kann nicht gelesen werden!");
        Report(ptError, text);
        log(text);
        return false;
    }
    const bool warGeaendert = addOn.Changed;
    const double warActQuartal = addOn.ActQuartal();
    if (addOn.ActQuartal() < 1)
        addOn.SetActQuartal(Quartal);

    TQuartale& quartale = *addOn.Quartale();
    TQuartal* alt = quartale.QuartalOfDate(Quartal);
    log(QStringLiteral("Quartal ") + DateToQuartalStrSep(false, AnsiString("-"), Quartal).toQString());
    log(QString());

    // The new quarter is built beside the stored one, which it replaces only when every patient
    // went through.
    TQuartal* neu = quartale.Add();
    if (alt)
        neu->AssignAndIgnoreClass(alt, QStringLiteral("TPatienten"));
    neu->SetDatum(Quartal);
    neu->BeginUpdate();

    const TBDT_Patienten& patienten = *FStatistik->BDT_Patienten();
    ProgressManager().Run(this, 0, patienten.Count(), QStringLiteral("Patienten importieren..."));
    const auto fortschritt = qScopeGuard([this] { ProgressManager().Stop(this); });
    bool ersetzt = false;
    try {
        // One bracket and one transaction for the whole import: the store closes only when this
        // bracket was the last, and nothing of a failed import stays in it.
        TDBEngineBracket bracket(DBEngine());
        TSQLiteAccess* store = DBEngine().SQLiteAccess();
        std::optional<TSQLiteTransaction> transaktion;
        if (bracket.Opened() && store)
            transaktion.emplace(store->SQLiteManager);
        if (!transaktion || !transaktion->Active())
            throw Exception(QStringLiteral("Die Patientendatenbank kann nicht geöffnet werden!"));

        // The entries by card number, letter case folded as PatientOfeGK compares.
        QHash<QString, TPatient*> nachKarte;
        for (int i = 0; i < patienten.Count(); ++i) {
            if (i % ImportProgressStep == 0)
                ProgressManager().Change(this, 0, patienten.Count(), i, QString());
            const TBDT_Patient& patient = *patienten.Items(i);
            const AnsiString& eGK = patient.VersicherungsnummerEGK();
            if (eGK.isEmpty() || (MitNetzbestandsliste && !imNetzbestand(eGK)))
                continue;
            TPatient*& eintrag = nachKarte[eGK.toQString().toCaseFolded()];
            if (!eintrag) {
                eintrag = neu->Patienten()->Add();
                uebernehmeStammdaten(*eintrag, patient);
            }
            uebernehmeLeistungen(*eintrag, patient);
            registriereImStore(patient);
            const QString geboren =
                eintrag->Geburtsdatum() != 0 ? DateToStr(eintrag->Geburtsdatum()) : QString();
            log((eintrag->Nachname().toQString() + QStringLiteral(", ") + eintrag->Vorname().toQString() +
                 u' ' + geboren)
                    .trimmed());
        }

        neu->EndUpdate();
        if (alt) {
            const int index = alt->Index();
            quartale.Delete(index);
            neu->SetIndex(index);
        }
        ersetzt = true;
        quartale.Change();
        // The file first: a store that then refuses its commit loses only the new patients' rows,
        // which the next import adds again.
        if (!addOn.SaveToFile(addOnDatei))
            throw Exception(QStringLiteral("Datei ") + addOnDatei +
                            QStringLiteral(" kann nicht gespeichert werden!"));
        if (!transaktion->Commit())
            throw Exception(
                QStringLiteral("Die Patienten können nicht in der Datenbank gespeichert werden!"));
    } catch (const std::exception& e) {
        if (ersetzt && QFile::exists(addOnDatei)) {
            // What the file holds is what stands.
            addOn.LoadFromFile(addOnDatei);
        } else {
            quartale.Delete(neu->Index());
            addOn.SetActQuartal(warActQuartal);
            addOn.Changed = warGeaendert;
        }
        const QString text = importMethode() + ExceptionMessage(e);
        Report(ptException, text);
        log(QString());
        log(text);
        return false;
    }

    log(QString());
    log(QString::number(neu->Patienten()->Count()) + QStringLiteral(" Patienten importiert..."));
    return true;
}

} // namespace korvanta
