// The billing statistics filled from a quarter transfer file: one practice, one doctor and the
// patients with their record entries of one quarter.
#include "TransferQuartal.h"
#include "billing/BDT_Statistik.h"
#include "runtime/Exception.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/Tokenizer.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace korvanta {

namespace {

// Diagnosis codes of an entry's text: "E11.9G, I10.9" gives E11.9 with certainty G and I10.9.
struct TBINDiagnose {
    // Holds the entry's text without its certainty letter; nothing checks it against a catalogue
    // here.
    AnsiString Code;
    // Holds a single letter in the case it was written in, or stays empty when the entry ends in
    // something else.
    AnsiString Sicherheit;
};

// Splits at commas, trims each part and drops blank ones, so "E11.9G, , I10.9" yields two entries.
// Diagnoses and Ziffern both pass through here.
QList<AnsiString> binEntries(const AnsiString& Text) {
    QList<AnsiString> result;
    TTokenizer tokenizer(Text.toQString(), QStringLiteral(","), 1);
    while (!tokenizer.TokenEnd()) {
        const QString entry = tokenizer.TokenNext().trimmed();
        // binDiagnose reads the last byte of an entry and relies on getting no empty one.
        if (!entry.isEmpty())
            result << AnsiString(entry);
    }
    return result;
}

// Entry must not be empty. Only the last byte decides: "E11.9G" ends in G and splits into "E11.9"
// and "G", while "I10.9" ends in 9 and is returned whole.
TBINDiagnose binDiagnose(const AnsiString& Entry) {
    const char last = Entry.bytes().back();
    // The cast to uchar is needed because toupper is undefined for negative char values, which
    // bytes outside ASCII can be. A lower-case letter is recognised as well.
    if (QByteArrayView("AGVZ").contains(char(std::toupper(uchar(last)))))
        return {AnsiString::fromBytes(Entry.bytes().chopped(1)), AnsiString::fromBytes(QByteArray(1, last))};
    return {Entry, AnsiString()};
}

} // namespace

// Returns false for a missing file, an unreadable file or an exception. ClearProperties runs
// before these checks, so a failed call does not keep the earlier state, and an exception midway
// leaves the patients added up to then.
bool TBDT_Statistik::ExecuteBIN(const QString& FileName, bool DiagnosenDuerfenMehrfachVorkommen) {
    Q_UNUSED(DiagnosenDuerfenMehrfachVorkommen);
    static const QString prefix = QStringLiteral("TBDT_Statistik.ExecuteBIN... ");
    ClearProperties();
    if (!QFileInfo::exists(FileName))
        return false;
    // Set up outside the try block, so progress is stopped on every way out from here, including
    // the early return and the path through the catch.
    const auto stopProgress = qScopeGuard([this] { ProgressManager().Stop(this); });
    try {
        // A file of another practice: read only through the checked loader, which reports why it fails.
        TTransferQuartal quartal;
        if (!quartal.LoadFromFile(FileName)) {
            Report(ptException,
                   prefix + QStringLiteral("Die Datei %1 kann nicht gelesen werden!").arg(FileName));
            return false;
        }
        const TDBPatienten* patienten = quartal.DBPatienten();
        const QString hint = QStringLiteral("BIN-Datei ") + FileName + QStringLiteral(" analysieren...");
        ProgressManager().Run(this, 0, patienten->Count(), hint);
        // Quarter and year are joined without a separator: a date in the second quarter of 2024
        // gives "22024".
        SetBDT_Quartal(AnsiString::fromBytes(QByteArray::number(GetQuartalOfDate(quartal.Quartal())) +
                                             QByteArray::number(GetYearOfDate(quartal.Quartal()))));
        TBDT_Derudi* derudi = FPraxen->Add(FTexte.Intern(quartal.TransferDerudi()->BSNR()));
        derudi->SetDerudibezeichnung(quartal.TransferDerudi()->DerudiName());
        derudi->BDT_Aerzte()->Add(FTexte.Intern(quartal.LANR()));
        TBDT_DiagnosenGesamt* gesamte = derudi->BDT_DiagnosenGesamt();
        for (int i = 0; i < patienten->Count(); ++i) {
            ProgressManager().Change(this, 0, patienten->Count(), i, hint);
            const TDBPatient* quelle = patienten->Items(i);
            // The number is the key for finding the patient and for the diagnosis totals, so a
            // record without one is skipped whole, with its entries.
            if (quelle->AISID().isEmpty()) {
                Report(ptError, QStringLiteral("PVS-Patientennummer ist leer!"));
                continue;
            }
            // A number that is already known reuses its patient: the later record overwrites the
            // personal data and its diagnoses are checked against those already there.
            TBDT_Patient* patient = FPatienten->PatientOfPVSPatientennummer(quelle->AISID());
            if (!patient) {
                patient = FPatienten->Add(AnsiString());
                patient->SetPVSPatientennummer(quelle->AISID());
            }
            patient->SetNachname(quelle->Nachname());
            patient->SetVorname(quelle->Vorname());
            patient->SetGeburtsdatum(AnsiString(DateToStr(quelle->Geburtsdatum())));
            patient->SetGeschlecht(quelle->Geschlecht());
            // Only the first insurance item is used. Without one the patient is still imported,
            // and the insurance and address fields are left untouched.
            if (quelle->TransferInsuranceList()->Count() > 0) {
                const TTransferInsuranceItem* versicherung = quelle->TransferInsuranceList()->Items(0);
                patient->SetVersicherungsnummerEGK(versicherung->Versichertennummer());
                patient->SetVersichertenstatus(versicherung->VersichertenStatus());
                patient->SetStrasse(versicherung->Strasse());
                patient->SetPlz(versicherung->Plz());
                patient->SetOrt(versicherung->Ort());
            } else {
                Report(ptError, QStringLiteral("Keine Versichertendaten zu ") + quelle->DisplayString());
            }
            const TTransferKarteItems* eintraege = quelle->TransferKarteItems();
            for (int k = 0; k < eintraege->Count(); ++k) {
                const TTransferKarteItem* eintrag = eintraege->Items(k);
                // Upper case makes "d" and "D" select the same branch.
                const QByteArray kuerzel = eintrag->Kuerzel().bytes().toUpper();
                if (kuerzel == "D" || kuerzel == "DD") {
                    const bool dauer = kuerzel == "DD";
                    for (const AnsiString& entry : binEntries(eintrag->Text())) {
                        const TBINDiagnose diagnose = binDiagnose(entry);
                        // The certainty is not part of the comparison: with "E11.9G, E11.9V" in a
                        // D entry, the second is reported and reaches neither the patient nor the
                        // totals.
                        if (patient->IndexOfDiagnoseCodeEx(diagnose.Code, dauer) >= 0) {
                            Report(ptError, patient->DisplayString().toQString() +
                                                QStringLiteral(" Diagnose ") + diagnose.Code.toQString() +
                                                QStringLiteral(" bereits vorhanden!"));
                            continue;
                        }
                        ImportDiagnose(patient, diagnose.Code, derudi->BSNR(), dauer, diagnose.Sicherheit,
                                       AnsiString(), eintrag->Datum());
                        // Permanent diagnoses count into the total of the code's non-permanent ones too.
                        TBDT_DiagnoseGesamt* gesamt = gesamte->DiagnoseGesamtOf(diagnose.Code, false);
                        if (!gesamt)
                            gesamt = gesamte->Add(diagnose.Code, false);
                        gesamt->AddPatient(patient->PVSPatientennummer());
                    }
                } else if (kuerzel == "Z") {
                    // Unlike diagnoses, Ziffern are not checked for repeats here. The BSNR comes
                    // from the entry, the LANR from the file.
                    for (const AnsiString& ziffer : binEntries(eintrag->Text()))
                        ImportZiffer(patient, ziffer, eintrag->Datum(), eintrag->BSNR(), quartal.LANR());
                } else {
                    Report(ptError, patient->DisplayString().toQString() + QStringLiteral(" Kartenkürzel ") +
                                        eintrag->Kuerzel().toQString() +
                                        QStringLiteral(" wird nicht importiert! ") +
                                        eintrag->Text().toQString());
                }
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, prefix + ExceptionMessage(e));
        return false;
    }
    // Also reached when patients or entries were skipped; those show up only in the reports.
    return true;
}

} // namespace korvanta
