#pragma once

#include "text/AnsiString.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace korvanta {

class TBDTDatei;
class TBDT_Statistik;
class TNetzbestandsliste;

// The import of a practice's quarterly billing file (a CON file; BDT and TXT files in the same
// xDT form as well) into the add-on contract, without a display: the file is loaded and analysed
// by the billing statistics, and its patients with their diagnoses and fee numbers become the
// entries of the statistics' quarter in AddOn() ("AddOn.Bin"), checked against the quarter's
// roster list when the option WantNetzbestandsliste asks for it. Patients the store knows neither
// by practice-system number nor by insurance number are added to it with one insurance entry.
// The window TfrmImportCONDatei drives it, the xDT viewer in between:
//
//   TCONDateiImport import;
//   import.OnLog = [&](const QString& Line) { log.appendPlainText(Line); };
//   if (import.Analysieren(fileName)) {
//       viewer.OnPatientExist = [&](QObject*, const AnsiString& eGK) { return import.PatientExist(eGK); };
//       ...                                    // the viewer's Import calls import.ImportPatienten()
//   }
//   import.Verwerfen();
//   import.NetzbestandslistenFreigeben();      // when the window closes
//
// An import is all or nothing: the quarter is built beside the stored one and takes its place,
// and "AddOn.Bin" is written, only when every patient went through; the store's new patients are
// written in one transaction, rolled back when a patient fails. Main thread.
class TCONDateiImport : public QObject {
    Q_OBJECT

public:
    using TOnInputQuery = std::function<bool(const QString& Caption, const QString& Prompt, QString& Value)>;

    explicit TCONDateiImport(QObject* AOwner = nullptr);
    ~TCONDateiImport() override;

    // Each line the import writes into its log.
    std::function<void(const QString& Line)> OnLog;
    // The statistics' quarter prompt; without one it counts as cancelled.
    TOnInputQuery OnInputQuery;

    // The analysed file and its statistics: owned, from a successful Analysieren until Verwerfen;
    // null outside that span.
    TBDTDatei* BDTDatei() const { return FBDTDatei.get(); }
    TBDT_Statistik* BDT_Statistik() const { return FStatistik.get(); }
    // The roster list of the statistics' quarter while this import holds its patients (as user
    // "1"); null otherwise.
    TNetzbestandsliste* Netzbestandsliste() const { return FNetzbestandsliste; }

    // Loads the whole file (ccASCII8) and runs the statistics over it with diagnoses counted as
    // often as they are billed. False, holding nothing, when the file cannot be loaded or the run
    // did not reach its end (both report their own errors).
    bool Analysieren(const QString& FileName);
    // Frees the statistics, then the file.
    void Verwerfen();

    // Whether the quarter's roster list holds a patient with this insurance number; the list is
    // loaded on first use. False without statistics, without a list or for an empty number.
    bool PatientExist(const AnsiString& aeGK);

    // Imports the analysed patients into the add-on quarter and the store; afterwards the roster
    // list is released. True when the quarter was replaced and saved. A message tells the user
    // when no practice of the file belongs to a tenant or a required roster list is missing (then
    // nothing changes); a failure on the way is reported and written into the log, and leaves the
    // stored quarter, "AddOn.Bin" and the store as they were.
    bool ImportPatienten();

    // Releases every roster list and difference list this import holds under user ID "1".
    void NetzbestandslistenFreigeben();

private:
    void log(const QString& Line);
    // Holds the quarter's roster list (loaded under "1"); null when there is none or it cannot be
    // loaded.
    TNetzbestandsliste* holeNetzbestandsliste();
    void netzbestandslisteFreigeben();
    bool imNetzbestand(const AnsiString& aeGK);
    bool importieren(double Quartal, bool MitNetzbestandsliste);

    std::unique_ptr<TBDTDatei> FBDTDatei;
    std::unique_ptr<TBDT_Statistik> FStatistik;
    TNetzbestandsliste* FNetzbestandsliste = nullptr;
    // The patient test asked for the list already: a list that cannot be loaded is not read again
    // for every row the viewer paints.
    bool FNetzbestandslisteGesucht = false;
    // Every insurance number of the held list's patients, letter case folded: what
    // NBL_PatientOfeGK answers, without a scan of every patient's numbers per question.
    QSet<QString> FNetzbestandsNummern;
    bool FNummernGelesen = false;
};

} // namespace korvanta
