#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"
#include "text/WStrings.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The client's side of the GDT exchange with the practice system: the check of the exchange
// folders, the GDT answers (master record 6100, the finding record of a received finding, the
// own-finding record of a document the practice sent, the Starc file), the manual sending of a
// patient's files into the network, the switch file with which the client asks a practice system
// for a patient, the outside unlock tool, and the GDT call import: one call of the practice system
// (the start handler's file and command) read, its patient found or created, its command run. One
// program-wide instance, BDTAppManager(); main thread only.
//
// An answer is built into a file object that the caller owns, record after record, and written as
// a whole each time a finding is added:
//
//   TBDTDatei answer;
//   BDTAppManager().SchreibeGDTPatStammSatz6100(&answer, &document);   // Albis only
//   BDTAppManager().SchreibeGDTBefund(&answer, &document, entry);      // writes the file
//
// Every text value goes through one rule, so no content can forge a line of its own: in the
// repeatable text fields 6220, 6221, 6227 and 6228 each line of the text becomes a field, a line
// longer than TBDTDatei::MaxWertLength continuing in further fields; in every other field a line
// break becomes a blank and a longer content is cut (traced).
namespace korvanta {

class TBDTDatei;
struct TGDTBefundWerte;
class TTransferDocument;
class TTransferKarteItem;
class TTransferPatient;

// The answer of the manual patient assignment: taken or not, and either a new patient or the
// store's patient to merge the call's patient into.
struct TPatientReference {
    bool Ok = false;
    bool NeuAnlegen = false;
    int DBInc = -1;
    AnsiString KorvantaID;
};

class TBDTAppManager : public QObject, private TCountedObject {
    Q_OBJECT

public:
    // The outside tool that frees a file another program holds open.
    static constexpr const char* UnlockerFileName = "C:\\Programme\\Unlocker\\Unlocker.exe";

    // The lines of "GDTExportTemplate.gdt" once loaded. Empty: the fixed layouts by practice
    // system. Otherwise the template layout: from the second line on, each line that reads exactly
    // as a field id adds that field; lines beginning with ";" (for own findings also "'") are
    // comments. A line "CopyDocument" is read by the call import.
    QStringList GDTTemplate;

    // Replaces GDTTemplate by the lines of the file (ANSI text, any line ends); false when it cannot
    // be read, leaving the list as it was.
    bool LoadGDTTemplate(const QString& FileName);

    // True when the GDT export folder, the documents export folder and the GDT import folder are
    // set; the two export folders are created when missing. Each step is traced.
    bool CheckFolder();

    // Adds the master record 6100 of the document's patient to the file; writes nothing.
    void SchreibeGDTPatStammSatz6100(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument);
    // Adds the finding record of a received finding (Albis 6200, MediStar 6310, the other systems'
    // 6310, or the template layout) and writes the answer file. False when an argument is missing,
    // for a practice system without a layout (reported, no record), when no export file name is set
    // (traced; the record stays in the file), or when the file cannot be written (reported).
    bool SchreibeGDTBefund(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument,
                           TTransferKarteItem* TransferKarteItem);
    // The same for a document the practice sent into the network, dated now; no layout for
    // psNone and psQuincy.
    bool SchreibeGDTEigenbefund(TBDTDatei* GDTDatei, TTransferDocument* TransferDocument);
    // A file of its own with one record 6200 of the patient in the Starc GDT folder, named after
    // now ("yyyy-mm-dd_hh-nn-ss.gdt", numbered on where a finding of the same second has the name).
    // The folder must exist.
    bool SchreibeGDTStarcBefund(TTransferDocument* TransferDocument, TTransferKarteItem* TransferKarteItem);

    // The character code a GDT file is written in: what the first record that declares one says in
    // field 9206 ("1" the 7-bit code, "2" code page 437, "3" ISO 8859-1, or ISO 8859-15 when field
    // 9218 of that record declares GDT 3.0), else the options' CharCode.
    static TCharCode GDTCharCode(const TBDTDatei& GDTDatei);
    // The character code of the answers: the one the running call was read in (what its call
    // record declared, else the options' CharCode); outside a call the options' CharCode. Every
    // answer record declares it in field 9206 (the template layout where its line "9206" says).
    TCharCode AntwortZeichensatz() const;
    // Writes the whole file in GDTCharCode (or in Code), each character that code lacks
    // transliterated, replacing the file as a whole. Raises Exception when it cannot be written.
    static void SaveGDTFile(TBDTDatei& GDTDatei, const QString& FileName);
    static void SaveGDTFile(TBDTDatei& GDTDatei, const QString& FileName, TCharCode Code);
    // The bytes SaveGDTFile writes.
    static QByteArray GDTFileBytes(TBDTDatei& GDTDatei, TCharCode Code);
    // SaveGDTFile as the archive's GDT writer: true when written, a failure reported. The file
    // object must outlive the function.
    static std::function<bool(const QString& FileName)> GDTFileWriter(TBDTDatei& GDTDatei);

    // Sends the files one after another as documents of the patient with that database number.
    // The receiver is asked once, for the first file (MyEventHandler().GetKorvantaReceiver, which
    // queues that document); the later files go to the same receiver. Each queued document is
    // stored in the documents folder and as the patient's record entry and output document, and
    // only then, with BefundversandToAIS, answered to the practice system with its stored number.
    // A refused receiver stores, sends and answers nothing. Nothing for a missing or empty list.
    void SendDocummentManuell(int PatientInc, const QStringList* FileNames);

    // Writes one record 6100 of the patient (3000 AIS id, 3101 last name, 3102 first name, 3103
    // birth date "ddmmyyyy", 3110 "1" or "2" when Geschlecht begins with "m" or "w") to
    // LocalOptions' BDTPatientenWechselVerzeichnis + "/" + BDTPatientenWechselDateiname, in the
    // options' CharCode, creating the folder. The file is replaced as a whole, so the watching
    // practice system never reads half a record. False without a patient or folder option, when the
    // folder cannot be created, and when the file cannot be written (reported).
    bool WriteBDTSwitchFile(const TTransferPatient* Patient);

    // ---- The GDT call import ----

    // A call file is read once its size and time have stayed for this long, waiting at most the
    // second time: the practice system may still be writing it.
    static constexpr int CallFileQuietMilliseconds = 500;
    static constexpr int CallFileMaxWaitMilliseconds = 10000;

    // The manual-assignment dialog, shown with the call's document; the practice windows' library
    // installs its window (InstallGetPatientReference), tests answer it. Unset: cancelled.
    std::function<TPatientReference(TTransferDocument* TransferDocument)> OnGetPatientReference;
    // The pauses after an answer, which let timers and input run; tests count them instead.
    std::function<void(int Milliseconds)> WaitWithMessages;

    // The options' GDTImportFolder with its environment variables expanded (ExpandEnvVars),
    // without a trailing separator: the folder the calls' files lie in.
    static QString GDTImportFolder();
    // The path of a call's file in GDTImportFolder(); empty when Dateiname is no plain name there
    // (empty, a "/", "\" or "..", an absolute path, or a link to a file elsewhere). The name comes
    // from the command line or another process, and the file is read and deleted.
    static QString CallFilePath(const QString& Dateiname);

    // Handles the call in StartHandler(): its GDTDateiname, a plain name inside GDTImportFolder()
    // (CallFilePath; any other name is traced "GDT-Importdatei ... ist ungültig!" and touches
    // nothing), once settled (a file still changing after CallFileMaxWaitMilliseconds is reported
    // and left), is read in the character code its call record declares (field 9206, else the
    // options' CharCode), in which its answers are written. The tenant is the one the call names
    // (practice number 0201, else the GDT id 8316 as a tenant's number in the practice system or
    // its practice number; with the tenant check a named tenant must exist), else the default
    // tenant; the patient is found or created among that tenant's, the insurance added and the
    // command run: "Befundversand", "VertragFürth", the form command, or by default the answer of
    // the patient's next new finding with the preview list of the imported ones. Every step is
    // traced. Calls never nest: one that arrives while a call waits runs after it.
    void ImportGDTFileOverCallApplication();
    // Runs the dialog (OnGetPatientReference) unless the local option is off and applies its
    // answer: a new patient from the document's master data, or the picked patient's number and
    // network id, whose row gets the call's AIS id. True when the user took the dialog.
    bool ManuellePatientenzuordnung(TTransferDocument* TransferDocument);

    // Runs the unlock tool on the file (the caller may enclose the name in double quotes): the
    // name and "/D" go to the tool as two arguments, never through a shell. The outcome is traced.
    void DoUnlocker(const QString& FileName);

private:
    // The steps of one call; the document, the call file and the answer file live as long as the
    // call.
    void importCall(const QString& Command, const QString& Dateiname);
    void CopyBefundeToAIS(TTransferDocument& TransferDocument, TBDTDatei& GDTAntwort, int PatientInc);
    void CopyEigenbefundGDTToAIS(TTransferDocument& TransferDocument, TBDTDatei& GDTAntwort);
    bool CopyBefundeToKorvanta(TTransferDocument& TransferDocument, TBDTDatei& GDTDatei);
    bool CreateFuertherZiffern(int PatientInc);
    bool RunUserForm(const QString& Command, int PatientInc);
    void wait(int Milliseconds);

    // The call's finding date (8432) and finding number (9800), and the character code it was read
    // in, while it runs.
    double FBefundDatum = 0;
    int FBefundInc = 0;
    std::optional<TCharCode> FAufrufZeichensatz;
    bool FImportLaeuft = false;
    // Calls handed over while one runs: command and file name.
    QList<QPair<QString, QString>> FWartendeAufrufe;

    // Adds the record of a finding by the template or the practice system's layout and writes the
    // answer; the failures of SchreibeGDTBefund and SchreibeGDTEigenbefund.
    bool schreibeBefund(TBDTDatei& GDTDatei, const TTransferDocument& TransferDocument,
                        const TGDTBefundWerte& Werte);
    // Writes the answer in Code to "Temp/export.gdt" of the data root, then to the GDT export
    // folder under the export file name; false without a name (traced). Raises Exception when a
    // write fails.
    bool schreibeAntwort(TBDTDatei& GDTDatei, TCharCode Code);
};

TBDTAppManager& BDTAppManager();

} // namespace korvanta
