/*
 * Fills a TBDT_Statistik from a parsed BDT file in one pass over its records. Run clears the
 * statistics, then hands practice records to Praxis and case records to Fall, and takes the
 * quarter from "adt0"; Abschluss comes last and fills the gaps in the fee numbers. Within a record
 * the order of the fields decides: a field belongs to the practice, doctor, patient, fee number or
 * diagnosis named last before it. The counter for made-up patient numbers and the last practice
 * number of field 5098 outlive a record, while the other positions start empty with each one.
 */
#pragma once

// The run of the billing statistics written down literally, as the reference the production run
// is checked against: every look-up a scan of the list from the front, every patient list of a
// total a search of its text. Slow on purpose; only for files of a few megabytes.

#include "billing/BDT_Statistik.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "xdt/BDTDatei.h"

namespace korvanta::test {

// Keeps a reference to the statistics and fills them in place, so they must outlive this object.
// Run resets neither Zaehler nor LetzteBSNR; a fresh object is what makes the made-up patient
// numbers start at 100001.
class TStatistikReferenz {
public:
    TStatistikReferenz(TBDT_Statistik& S, bool Mehrfach) : S(S), Mehrfach(Mehrfach) {}

    // Returns false for a file without records or with an empty first record, and the statistics
    // are already cleared by then. A record that throws does not change the result.
    bool Run(const TBDTDatei& Datei) {
        S.ClearProperties();
        const TBDTSaetze& saetze = Datei.BDTSaetze();
        if (saetze.Count() == 0 || saetze.Items(0)->BDTFelder().Count() == 0)
            return false;
        // Record 0 is only checked for having fields; evaluation starts with the second record.
        for (int i = 1; i < saetze.Count(); ++i) {
            const TBDTSatz& satz = *saetze.Items(i);
            if (satz.Kennung().bytes() != "8000")
                continue;
            const QByteArray art = satz.Wert().bytes();
            // The guard is around a single record: an exception is reported, what the record has
            // entered so far stays, and the loop goes on with the next one.
            try {
                if (art == "besa" || art == "0010")
                    Praxis(satz);
                else if (art == "adt0") {
                    // There is no break, so the last of several 9204 fields wins.
                    for (const auto& feld : satz.BDTFelder())
                        if (feld->Kennung().bytes() == "9204")
                            S.SetBDT_Quartal(feld->Wert());
                } else if (art == "0101" || art == "0102" || art == "0103" || art == "0104" ||
                           art == "0190" || art == "0199" || art == "6100" || art == "6200")
                    Fall(satz);
            } catch (const std::exception& e) {
                Report(ptException, ExceptionMessage(e));
            }
        }
        // Has to follow the loop, because it goes over the fee numbers of the finished patient
        // list.
        Abschluss();
        return true;
    }

private:
    int PraxisIndex(const AnsiString& bsnr) {
        for (int i = 0; i < S.BDT_Praxen()->Count(); ++i)
            if (SameTextA(S.BDT_Praxen()->Items(i)->BSNR(), bsnr))
                return i;
        return -1;
    }
    // Looks before adding, so a practice number named in many records keeps one entry, and the
    // first one named stays at index 0, which Fall and Abschluss use as their default.
    TBDT_Derudi* PraxisOderNeu(const AnsiString& bsnr) {
        const int i = PraxisIndex(bsnr);
        return i >= 0 ? S.BDT_Praxen()->Items(i) : S.BDT_Praxen()->Add(bsnr);
    }
    static int ArztIndex(const TBDT_Aerzte* aerzte, const AnsiString& lanr) {
        for (int i = 0; i < aerzte->Count(); ++i)
            if (SameTextA(aerzte->Items(i)->LANR(), lanr))
                return i;
        return -1;
    }
    // Patient numbers are compared with ==, unlike practice and doctor numbers, which go through
    // SameTextA.
    TBDT_Patient* PatientOf(const AnsiString& nummer) {
        for (int i = 0; i < S.BDT_Patienten()->Count(); ++i)
            if (S.BDT_Patienten()->Items(i)->PVSPatientennummer() == nummer)
                return S.BDT_Patienten()->Items(i);
        return nullptr;
    }
    // Anzahl + 1, and the number appended unless it is a whole entry of the text already.
    template <class T> static void AddPatient(T* gesamt, const AnsiString& nummer) {
        // The count rises with each call, the list only with a new patient: two calls for patient
        // 7 and one for 12 give Anzahl 3 and the text "7,12,".
        gesamt->SetAnzahl(gesamt->Anzahl() + 1);
        const QByteArray text = gesamt->PatientenIndizes().bytes();
        // Whole entries are compared, so "1" is not taken as present in "12,". The closing comma
        // makes split return an empty last entry ("7,12," gives "7", "12", ""), which is dropped
        // so that it cannot match an empty number.
        QList<QByteArray> entries = text.split(',');
        if (text.endsWith(','))
            entries.removeLast();
        if (text.isEmpty() || !entries.contains(nummer.bytes()))
            gesamt->SetPatientenIndizes(AnsiString::fromBytes(text + nummer.bytes() + ','));
    }

    // Field 0201 selects the practice and 0212 the doctor within it; the fields after them go to
    // that selection. Practice name, doctor's title and names keep their first non-empty value,
    // whereas address, telephone and fax take the latest.
    void Praxis(const TBDTSatz& satz) {
        TBDT_Derudi* derudi = nullptr;
        TBDT_Arzt* arzt = nullptr;
        for (const auto& feld : satz.BDTFelder()) {
            const QByteArray id = feld->Kennung().bytes();
            const AnsiString& wert = feld->Wert();
            if (id == "0201" && !wert.isEmpty())
                derudi = PraxisOderNeu(wert);
            else if (id == "0203" && derudi && derudi->Derudibezeichnung().isEmpty())
                derudi->SetDerudibezeichnung(wert);
            else if (id == "0205" && derudi)
                derudi->SetStrasse(wert);
            else if (id == "0215" && derudi)
                derudi->SetPlz(wert);
            else if (id == "0216" && derudi)
                derudi->SetOrt(wert);
            else if (id == "0208" && derudi)
                derudi->SetTelefon(wert);
            else if (id == "0209" && derudi)
                derudi->SetFax(wert);
            else if (id == "0212" && derudi && !wert.isEmpty()) {
                // Doctors are looked up inside their practice, so one doctor number in two
                // practices makes two entries with separate totals.
                const int i = ArztIndex(derudi->BDT_Aerzte(), wert);
                arzt = i >= 0 ? derudi->BDT_Aerzte()->Items(i) : derudi->BDT_Aerzte()->Add(wert);
            } else if (id == "0219" && arzt && arzt->Titel().isEmpty())
                arzt->SetTitel(wert);
            else if (id == "0211" && arzt && arzt->Nachname().isEmpty())
                arzt->SetNachname(wert);
            else if (id == "0220" && arzt && arzt->Vorname().isEmpty())
                arzt->SetVorname(wert);
        }
        // If the practice named last in the record still has no doctor, the settings may supply a
        // default one. This gives Abschluss a doctor to fall back on when the file names none.
        AnsiString lanr;
        if (derudi && derudi->BDT_Aerzte()->Count() == 0 &&
            S.Einstellungen.DefaultArztOfDerudi(derudi->BSNR(), lanr))
            derudi->BDT_Aerzte()->Add(lanr);
    }

    // Walks the fields of a case once. A patient number must come before the fields that belong to
    // it, a date before its fee numbers, and a fee number or diagnosis before its details.
    void Fall(const TBDTSatz& satz) {
        TBDT_Derudi* derudi = nullptr;
        TBDT_Patient* patient = nullptr;
        double datum = 0;
        TBDT_Ziffer* ziffer = nullptr;
        TBDT_Diagnose* diagnose = nullptr;
        // A case without a patient number gets a new patient with the next made-up number, 100001
        // for the first. Two such cases are two patients, even if their names agree.
        if (satz.BDTFelder().ValueFromKennung("3000").isEmpty()) {
            patient = S.BDT_Patienten()->Add(AnsiString());
            patient->SetPVSPatientennummer(AnsiString::fromBytes(QByteArray::number(++Zaehler)));
        }
        for (const auto& feld : satz.BDTFelder()) {
            const QByteArray id = feld->Kennung().bytes();
            const AnsiString& wert = feld->Wert();
            if (id == "3000") {
                // An empty number must not replace the patient made up above.
                if (wert.isEmpty())
                    continue;
                // A patient with several cases is found again, so the later case adds to the same
                // fee numbers and diagnoses.
                patient = PatientOf(wert);
                if (!patient) {
                    patient = S.BDT_Patienten()->Add(AnsiString());
                    patient->SetPVSPatientennummer(wert);
                }
                continue;
            }
            if (!patient)
                continue;
            static const std::pair<const char*, TBDT_Patient::TText> texte[] = {
                {"3003", TBDT_Patient::txScheinInkrement},
                {"3004", TBDT_Patient::txEGKFlag},
                {"3006", TBDT_Patient::txVersionEGKDaten},
                {"3101", TBDT_Patient::txNachname},
                {"3102", TBDT_Patient::txVorname},
                {"3105", TBDT_Patient::txVersicherungsnummer},
                {"3107", TBDT_Patient::txStrasse},
                {"3108", TBDT_Patient::txVersichertenartMFR},
                {"3112", TBDT_Patient::txPlz},
                {"3113", TBDT_Patient::txOrt},
                {"3114", TBDT_Patient::txLaenderkennung},
                {"3116", TBDT_Patient::txWOB},
                {"3119", TBDT_Patient::txVersicherungsnummerEGK},
                {"4104", TBDT_Patient::txVKNR},
                {"4106", TBDT_Patient::txKostentraegeruntergruppe},
                {"4110", TBDT_Patient::txKVKGueltigkeit},
                {"4111", TBDT_Patient::txIK},
                {"4112", TBDT_Patient::txVersichertenstatus},
                {"4113", TBDT_Patient::txDMPKennzeichen_ehemals_OstWestStatus},
                {"4121", TBDT_Patient::txGebuehrenordnung},
                {"4122", TBDT_Patient::txAbrechnungsgebiet},
                {"4131", TBDT_Patient::txBesonderePersonengruppe},
                {"4132", TBDT_Patient::txDMP_Kennzeichen},
                {"4239", TBDT_Patient::txScheinuntergruppe},
            };
            bool done = false;
            for (const auto& [kennung, text] : texte)
                if (id == kennung) {
                    // Written without a look at the old value, so a later case of the same patient
                    // overwrites the master data, also with an empty text.
                    patient->SetText(text, wert);
                    done = true;
                }
            if (done)
                continue;
            if (id == "3103")
                patient->SetGeburtsdatum(feld->GetAsFormatDate());
            else if (id == "4109")
                patient->SetLetztesEinlesedatum(feld->GetAsFormatDate());
            else if (id == "3110")
                patient->SetGeschlecht(feld->GetAsGeschlecht());
            else if (id == "5000" || id == "6200")
                datum = feld->GetAsDate();
            else if (id == "5001") {
                ziffer = patient->BDT_Ziffern()->Add(wert);
                // The date of the last 5000 or 6200 field holds for the fee numbers that follow;
                // before the first such field it is 0.
                ziffer->SetDatum(datum);
            } else if (id == "5098") {
                // Remembered even when empty, since the remaps under 5099 ask with this number. An
                // empty one leaves the fee number and the selected practice as they are.
                LetzteBSNR = wert;
                if (!wert.isEmpty()) {
                    if (ziffer)
                        ziffer->SetBSNR(wert);
                    derudi = PraxisOderNeu(wert);
                }
            } else if (id == "5099") {
                AnsiString lanr = wert;
                AnsiString ziel;
                // The practice remap goes first, and the doctor remap is asked only if it does not
                // apply. After a practice remap the doctor is looked up, and if need be added, in
                // the target practice.
                if (S.Einstellungen.ServiceDerudiRemap(LetzteBSNR, lanr, ziel)) {
                    if (ziffer)
                        ziffer->SetBSNR(ziel);
                    derudi = PraxisOderNeu(ziel);
                } else if (S.Einstellungen.ServiceArztRemap(LetzteBSNR, lanr, ziel)) {
                    lanr = ziel;
                    if (ziffer)
                        ziffer->SetLANR(lanr);
                }
                if (!derudi || lanr.isEmpty())
                    continue;
                const int i = ArztIndex(derudi->BDT_Aerzte(), lanr);
                TBDT_Arzt* arzt = i >= 0 ? derudi->BDT_Aerzte()->Items(i) : derudi->BDT_Aerzte()->Add(lanr);
                // The doctor is entered in the practice even without a fee number before this
                // field; only the totals need one.
                if (!ziffer)
                    continue;
                ziffer->SetLANR(lanr);
                // Totals are booked here, when the doctor's number arrives, and not when the fee
                // number is read. A fee number without a 5099 field therefore appears in no
                // doctor's total.
                TBDT_ZiffernGesamt* gesamte = arzt->BDT_ZiffernGesamt();
                TBDT_ZifferGesamt* gesamt = nullptr;
                for (int j = 0; j < gesamte->Count() && !gesamt; ++j)
                    if (SameTextA(gesamte->Items(j)->Ziffer(), ziffer->Ziffer()))
                        gesamt = gesamte->Items(j);
                if (!gesamt)
                    gesamt = gesamte->Add(ziffer->Ziffer());
                AddPatient(gesamt, patient->PVSPatientennummer());
            } else if (id == "6001" || id == "3673") {
                const bool dauer = id == "3673";
                // A diagnosis before any practice number counts for the first practice, which then
                // stays selected for the rest of the record.
                if (!derudi)
                    derudi = S.BDT_Praxen()->Items(0);
                TBDT_Diagnosen* diagnosen = patient->BDT_Diagnosen();
                // Without Mehrfach a treatment diagnosis whose code the patient already has is not
                // added or counted again. The old entry becomes the current one, so the details
                // that follow overwrite its own. Permanent diagnoses (3673) skip this check.
                if (!dauer && !Mehrfach) {
                    TBDT_Diagnose* vorhanden = nullptr;
                    for (int j = 0; j < diagnosen->Count() && !vorhanden; ++j)
                        if (SameTextA(diagnosen->Items(j)->Code(), wert))
                            vorhanden = diagnosen->Items(j);
                    if (vorhanden) {
                        diagnose = vorhanden;
                        continue;
                    }
                }
                // Becomes the current diagnosis; the certainty, side and date fields that follow
                // are written to it.
                diagnose = diagnosen->Add(wert, derudi->BSNR());
                diagnose->SetDauerDiagnose(dauer);
                TBDT_DiagnosenGesamt* gesamte = derudi->BDT_DiagnosenGesamt();
                TBDT_DiagnoseGesamt* gesamt = nullptr;
                // The total is keyed by code and permanence, so E11.9 as a permanent and as a
                // treatment diagnosis has two totals.
                for (int j = 0; j < gesamte->Count() && !gesamt; ++j)
                    if (SameTextA(gesamte->Items(j)->Code(), wert) &&
                        gesamte->Items(j)->DauerDiagnose() == dauer)
                        gesamt = gesamte->Items(j);
                if (!gesamt)
                    gesamt = gesamte->Add(wert, dauer);
                AddPatient(gesamt, patient->PVSPatientennummer());
            } else if ((id == "3674" || id == "6003") && diagnose)
                diagnose->SetSicherheit(wert);
            else if (id == "6004" && diagnose)
                diagnose->SetLokalisation(wert);
            else if (id == "6020" && diagnose)
                diagnose->SetDatum(feld->GetAsDate());
        }
    }

    // Gives fee numbers without a practice or doctor number those of the first practice and its
    // first doctor. Each number is checked by itself, so one present in the file stays. The totals
    // are left untouched.
    void Abschluss() {
        // Without a first practice or a doctor in it there is no default, and the gaps stay empty.
        if (S.BDT_Praxen()->Count() == 0 || S.BDT_Praxen()->Items(0)->BDT_Aerzte()->Count() == 0)
            return;
        const TBDT_Derudi* erste = S.BDT_Praxen()->Items(0);
        for (int i = 0; i < S.BDT_Patienten()->Count(); ++i) {
            const TBDT_Ziffern* ziffern = S.BDT_Patienten()->Items(i)->BDT_Ziffern();
            for (int j = 0; j < ziffern->Count(); ++j) {
                if (ziffern->Items(j)->BSNR().isEmpty())
                    ziffern->Items(j)->SetBSNR(erste->BSNR());
                if (ziffern->Items(j)->LANR().isEmpty())
                    ziffern->Items(j)->SetLANR(erste->BDT_Aerzte()->Items(0)->LANR());
            }
        }
    }

    TBDT_Statistik& S;
    const bool Mehrfach;
    // Incremented before use, so 100000 itself is not given out.
    int Zaehler = 100000;
    AnsiString LetzteBSNR;
};

} // namespace korvanta::test
