#pragma once

#include "SQLiteManager.h"
#include "Table.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "ViewDocumentItems.h"
#include "runtime/SpeicherManager.h"
#include "stream/StreamableCollection.h"
#include "tree/VTTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korvanta {

class TComboBox;
class TDBPatient;
class TDBPatienten;
class TTransferDiagnose;
class TTransferDiagnosen;
class TTransferKarteItem;
class TTransferKarteItems;
class TTransferLaborwert;
class TTransferLaborwerte;
class TTransferMedikament;
class TTransferMedikamente;
class TTransferZiffer;
class TTransferZiffern;
class TTvSearchEdit;
class TVirtualStringTree;

// The node data of one row of the record-entry tree (FillTvKarte).
struct TKarteNodeRecord {
    int RowNumber = 0;
    int Inc = 0;
    QString BSNR;
    QString LANR;
    QString RemoteBSNR;
    QString MandantenNummer;
    int PatientenInc = 0;
    double Datum = 0;
    QString Kuerzel;
    QString Text;
    bool Neueintrag = false;
    QString Link;
    int ImageIndex = 0;
    bool Reserved = false;
    bool ImportToAIS = false;
    double LinkImportDatum = 0;
    QString KorvantaDocumentID;
    QString KorvantaFormID;
    bool IsExport = false;
    int UserColor = 0;
    double Modified = 0;
};

// The node data of one practice of a practice tree (FillPraxenToTv), and one practice row as the
// practice lists read it.
struct TDerudiNodeRecord {
    int Inc = 0;
    QString Derudiname;
    QString BSNR;
    // Strasse, ", ", Plz, " ", Ort.
    QString Anschrift;
    QString KorvantaID;
};

// The node data of one patient of the main window's patient tree (FillTvPatients).
struct TPatientNodeRecord {
    int RowNumber = 0;
    int Inc = 0;
    QString KorvantaID;
    QString Reserved;
    QString AISID;
    QString Titel;
    QString Vorname;
    QString Nachname;
    QString Zusatz;
    double Geburtsdatum = 0;
    QString Geschlecht;
    int ImageIndex = -1;
    int UserColor = 0;
    double Modified = 0;
};

// The record-entry tree of the main window as FillTvKarte fills it; the tree control implements
// it. The picture of a row without a linked file, of a linked form, and the file icon of a linked
// document (by the file's full name) come from the program's image lists.
class IKarteTree {
public:
    virtual ~IKarteTree() = default;
    virtual void Clear() = 0;
    virtual void AddNode(const TKarteNodeRecord& Record) = 0;
    virtual int NothingImageIndex() const = 0;
    virtual int FormImageIndex() const = 0;
    virtual int FileIconIndex(const QString& FileName) = 0;
};

// The password of the original engine's page encryption. SQLite cannot read such files; the value
// is kept as the default of the store's password setting for the day an encrypted engine is chosen.
inline const QString DefaultDatabasePassword = QStringLiteral("quellturm");

// The patient store: one SQLite file with its twelve tables (patients, insurances, addresses,
// practices, record entries, documents received and sent, forms filed with patients, and four
// tables of medical values). It owns the file's manager and the table definitions; it creates the
// file and its tables on the first open and upgrades an older file in place (missing tables,
// columns and indexes are added; nothing is dropped, retyped or renamed).
//
// The file is DatabasePath + "/" + DatabaseName + ".Fdb". The facade creates the one instance,
// opens it once at start (OpenDatabase, then CheckTables) and brackets every later use with
// ReOpenDatabase and CloseDatabase. The row operations of the store are further methods of this
// class. Main thread (or the service thread) only.
class TSQLiteAccess : private TCountedObject {
public:
    TSQLiteAccess(const QString& aDatabasePath, const QString& aDatabaseName);

    QString DatabasePath;
    QString DatabaseName;
    // The database password setting; see DefaultDatabasePassword.
    QString DatabasePassword = DefaultDatabasePassword;

    TSQLiteManager SQLiteManager;
    TTable tblPatients;
    TTable tblInsurance;
    TTable tblKarte;
    TTable tblAddress;
    TTable tblPraxen;
    TTable tblInputDocuments;
    TTable tblOutputDocuments;
    TTable tblUserForms;
    TTable tblLaborwerte;
    TTable tblMedikamente;
    TTable tblDiagnosen;
    TTable tblZiffern;

    QString DatabaseFileName() const;

    // Fills the twelve definitions (called by the constructor).
    void CreateTableDefinitions();
    bool OpenDatabase();
    // Creates missing tables and adds missing columns and indexes, table by table; a table that
    // fails is reported and the next one follows. The whole check is one transaction, so a client
    // and a service starting together never both add the same column. In the same transaction a
    // store without the mark of its text form gets it (TextFormUnicode).
    bool CheckTables();
    // The mark of the text form, kept as the file's user version: 0 in a store of an older
    // version, whose text columns hold UTF-8 of Windows-1252 text only; TextFormUnicode where
    // they hold UTF-8 of any text, every letter a user typed or a call brought. The older form
    // is the newer one restricted, so its rows read unchanged and are not rewritten. -1 when it
    // cannot be read.
    static constexpr int TextFormUnicode = 1;
    int TextForm();
    bool ReOpenDatabase();
    bool CloseDatabase();
    bool Connected() const { return SQLiteManager.Connected(); }

    // Raw SQL (the SQL console). RowsAffected is the number of rows the query yields, or the rows
    // the statement changed; the result is false when the statement fails.
    bool OpenSQLStatement(const QString& aSQLStatement, int& RowsAffected, const TSQLParams& Params = {});
    bool ExecuteSQLStatement(const QString& aSQLStatement, int& RowsAffected, const TSQLParams& Params = {});

    // ---- Patients ----
    // A patient is one row of "Patients"; its Inc is the patient's key in every other table
    // (PatientenInc) and the objects' DBInc. Finding: the first row (lowest Inc) that matches.

    // aInc -1 and aKorvantaID empty first; then those of the row whose AISID is aAISID.
    bool PatientExistOverAISID(const QString& aAISID, int& aInc, QString& aKorvantaID);
    // By the trimmed insurance number of an insurance row whose patient exists. A number that is
    // empty after trimming leaves aInc and aKorvantaID as they were.
    bool PatientExistOverVersichertenNummer(const QString& aVersichertenNummer, int& aInc, QString& aKorvantaID);
    // By exactly equal first name and surname and the same day of birth; a row whose practice-system
    // number or insurance number contradicts the patient's is another person and never matches.
    // No match leaves aInc and aKorvantaID as they were.
    bool PatientExistOverStammdaten(const TTransferPatient* TransferPatient, int& aInc, QString& aKorvantaID);
    // Refreshes the row with the patient's network id, or inserts a new row; sets DBInc. False when
    // the refresh or the insert fails.
    bool AddPatient(TTransferPatient* TransferPatient);
    // Takes the row with the same master data (writing the patient's practice-system number into
    // it when it differs), or inserts a new row; sets DBInc. False when that number or the insert
    // cannot be written.
    bool AddPatientOverStammdaten(TTransferPatient* TransferPatient);
    bool UpdateAISIDOverInc(const TTransferPatient* TransferPatient);

    // The same for the calls of one tenant's practice system, whose numbers are its own: two
    // tenants' systems count from the same numbers. A row belongs to the tenant whose practice
    // number (aBSNR) it carries. A row without one belongs to the default tenant while it has a
    // practice-system number (the store told no tenants apart before), and to the tenant that
    // takes it over by master data while it has none. A row taken or made gets the tenant's
    // practice number with the number of its practice system.
    bool PatientExistOverAISID(const QString& aAISID, const QString& aBSNR, int& aInc, QString& aKorvantaID);
    bool PatientExistOverStammdaten(const TTransferPatient* TransferPatient, const QString& aBSNR, int& aInc,
                                    QString& aKorvantaID);
    bool AddPatientOverStammdaten(TTransferPatient* TransferPatient, const QString& aBSNR);
    bool UpdateAISIDOverInc(const TTransferPatient* TransferPatient, const QString& aBSNR);
    bool UpdatePatientOverInc(const TTransferPatient* TransferPatient);
    bool ResponseRegisterPatient(const TTransferPatient* TransferPatient);
    // Deletes the patient, its rows in every dependent table and its form files. The rows go in one
    // transaction, the form files only after it committed. False when any step failed: a failed
    // statement leaves every row in place; a form file that stays behind is reported.
    bool DeletePatient(int aDBInc);
    // "Nachname,Vorname dd.mm.yyyy" (the short date of the format settings), or "?".
    QString GetPatientDisplayStringOverAISID(const QString& aAISID);
    QString GetPatientDisplayStringOverDBInc(int aDBInc);
    // A new patient (never null, owned by the caller) with its insurances, medical values and record
    // entries; DBInc 0 when no row has that number.
    std::unique_ptr<TDBPatient> ReadPatient(const QString& aAISID);
    // Replaces the list's content with all patients. Von and Bis (day numbers, 0 for none) and
    // KuerzelList (null or empty for all) choose the record entries; KuerzelList also chooses the
    // medical tables ("L", "M", "D", "Z"). OnlyWithDatas drops patients with nothing of either.
    bool ReadPatienten(TDBPatienten* DBPatienten, double Von, double Bis, const QStringList* KuerzelList,
                       bool OnlyWithDatas, Qt::CaseSensitivity KuerzelCase = Qt::CaseInsensitive);
    // A new patient (never null, owned by the caller) filled from the row with that Inc; empty when
    // there is none. Every column is read, so a changed object written back keeps the address.
    std::unique_ptr<TTransferPatient> FillTransferPatient(int aDBInc);
    // Fills the object from the row of its DBInc; false (object unchanged) when there is none.
    bool FillActivePatient(TTransferPatient* TransferPatient);

    // ---- Record entries ("Karte") ----

    // Inserts the entry ("B" for an empty abbreviation, on the item too); sets its DBInc.
    bool AddKarte(TTransferKarteItem* TransferKarteItem);
    // Rewrites the entry of the item's DBInc; dates are cut to their day.
    bool UpdateKarte(const TTransferKarteItem* TransferKarteItem);
    // The entries of a received and of a sent document or form; set the document's DBInc.
    bool SaveKorvantaImportDocumentToKarte(TTransferDocument* TransferDocument);
    bool SaveKorvantaExportDocumentToKarte(TTransferDocument* TransferDocument);
    // Rewrites an entry after its finding was handed to the practice system.
    bool UpdateKarteItem(const TTransferDocument* TransferDocument, const TTransferKarteItem* TransferKarteItem);
    bool UpdateKarteImportState(int aInc, bool aImportState, double aImportDate);
    // The linked file stays.
    bool DeleteKarte(int aInc);
    // Replaces the list's content with the patient's entries.
    bool ReadKarte(int PatientInc, TTransferKarteItems* TransferKarteItems);
    // Copies the entry into the item; no entry of that Inc leaves the item as it was (still true).
    bool ReadKarteItem(int DBInc, TTransferKarteItem* TransferKarteItem);
    // Adds the patient's entries to its list (emptied first with ClearItems).
    void FillKarteItems(TTransferPatient* TransferPatient, bool ClearItems);
    // Replaces the patient's entries with those from the start of Von's day to the start of the
    // day after Bis (both 0: every date) whose abbreviation is in KuerzelList (null or empty: all).
    void FillKarteItemsEx(TDBPatient* DBPatient, double Von, double Bis, const QStringList* KuerzelList,
                          Qt::CaseSensitivity KuerzelCase = Qt::CaseInsensitive);
    // One node per entry of the patient; links are relative to the options' documents folder.
    void FillTvKarte(IKarteTree* aTv, int aPatientInc);

    // ---- Medical tables ----
    // Fill replaces the list's content with the patient's rows; SaveNew inserts and sets DBInc;
    // Update rewrites the row of the item's DBInc; Delete removes the row of that DBInc.

    bool FillLaborwerte(TTransferLaborwerte* Laborwerte, int PatientenInc);
    bool SaveNewLaborwert(TTransferLaborwert* aLaborwert);
    bool UpdateLaborwert(const TTransferLaborwert* aLaborwert);
    bool DeleteLaborwert(int aInc);
    bool FillMedikamente(TTransferMedikamente* Medikamente, int PatientenInc);
    bool SaveNewMedikament(TTransferMedikament* aMedikament);
    bool UpdateMedikament(const TTransferMedikament* aMedikament);
    bool DeleteMedikament(int aInc);
    bool FillDiagnosen(TTransferDiagnosen* Diagnosen, int PatientenInc);
    bool SaveNewDiagnose(TTransferDiagnose* aDiagnose);
    bool UpdateDiagnose(const TTransferDiagnose* aDiagnose);
    bool DeleteDiagnose(int aInc);
    bool FillZiffern(TTransferZiffern* Ziffern, int PatientenInc);
    bool SaveNewZiffer(TTransferZiffer* aZiffer);
    bool UpdateZiffer(const TTransferZiffer* aZiffer);
    bool DeleteZiffer(int aInc);

    // The order in which CheckTables examines the tables.
    std::vector<TTable*> TablesInCheckOrder();

    // Insurances and addresses of a patient (SQLiteAccessInsurances.cpp). Imports never merge or
    // replace stored rows: callers ask InsuranceIsSame or AddressIsSame and add only when the
    // answer is false, so a differing insurance or address becomes a further row. A missing
    // argument gives false without a report; a failing statement is reported by the manager.

    // Replaces the list's items by the patient's insurance rows.
    bool FillInsurances(TTransferInsuranceList* TransferInsuranceList, int PatientenInc);
    // The insurance numbers of the patient's rows joined by ";" (one row with an empty number: ";").
    QString GetInsurances(int PatientenInc);
    // Whether a stored insurance of the patient is the same as its first insurance item: Nachname,
    // Vorname, Strasse, Plz, Ort, Kassenname, IK, VKNR, Versichertennummer, VersichertenStatus and
    // BisDatumderGueltigkeit are the same text (SameStoredText). Never for a patient without a row
    // (DBInc); a received patient without AISID is compared.
    bool InsuranceIsSame(const TTransferPatient* TransferPatient);
    // Inserts a row for the patient from the item and sets the item's Inc.
    bool AddInsurance(const TTransferPatient* TransferPatient, TTransferInsuranceItem* TransferInsuranceItem);
    // Rewrites the row whose Inc is the item's Inc, the patient's columns included.
    bool UpdateInsuranceOverInc(const TTransferPatient* TransferPatient,
                                const TTransferInsuranceItem* TransferInsuranceItem);
    bool DeleteInsurance(const TTransferInsuranceItem* TransferInsuranceItem);
    // Deletes every row whose number is exactly "" or "n.v." (a NULL number stays).
    bool DeleteEmptyInsurances();
    // Whether a stored address of the patient has its Strasse, Plz, Ort, Land and Telefon as the
    // same text. Never for a patient without a row (DBInc).
    bool AddressIsSame(const TTransferPatient* TransferPatient);
    // Inserts an address row from the patient; nothing for a patient without a row (DBInc).
    bool AddAddress(const TTransferPatient* TransferPatient);

    // Practices of the network (SQLiteAccessPraxen.cpp). AddDerudi updates the row whose KorvantaID
    // equals the practice's byte for byte, or inserts one and sets the practice's DBInc; MandantenNummer
    // and Blocked are not stored. The result is the statement's.
    bool AddDerudi(TTransferDerudi* TransferDerudi);
    // The KorvantaID of the practice row aInc; empty when there is none.
    QString GetParticipantIDOverInc(int aInc);
    // Every practice row in table order, as the practice lists show it; a failure is reported as
    // "TSQLiteAccess.<Operation>... " and the message, the rows handed over until then stay.
    void ReadPraxen(const char* Operation, const std::function<void(const TDerudiNodeRecord&)>& Row);
    // The practice lists of the windows (korvanta_store_gui, SQLiteAccessWindows.cpp). The combo
    // box gets one item per practice, its Inc as the item's data, without being emptied first; the
    // tree is refilled with unchecked boxes of CheckType; the search edit's own grid is refilled
    // (name, address, BSNR; sorted by name; searched over all three) and OnChange becomes its
    // OnTake. Nothing for a missing control.
    void FillPraxenToComboBox(TComboBox* aComboBox);
    void FillPraxenToTv(TVirtualStringTree* aTv, vt::TCheckType CheckType);
    void FillPraxenToTvSearchEdit(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnChange);

    // Patient views (SQLiteAccessPatientViews.cpp; the window ones in SQLiteAccessWindows.cpp).
    // Every patient row in Inc order, numbered from 1, with the progress display updated on every
    // tenth; a failure is reported as "TSQLiteAccess.FillTvPatients... ".
    void ReadPatientNodes(const std::function<void(const TPatientNodeRecord&)>& Node);
    // Refills PatientBinaryGrid() with every patient ordered by surname: the insurance numbers
    // joined by ";" as GetInsurances gives them, in two queries for the whole table.
    void FillPatientenBinaryGrid();
    // One node per patient (ReadPatientNodes); nothing for no tree.
    void FillTvPatients(TVirtualStringTree* aTv);
    // Binds the search edit to PatientBinaryGrid() (borrowed, sorted by its first column), selects
    // the row whose "DBInc" is DBInc (-1: none) and sets OnTake. Nothing for no edit.
    void PrepareTvSearchEditPatients(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnTake, int DBInc);

    // Documents and forms of a patient (SQLiteAccessDocuments.cpp). Reports as the statements' own
    // plus the texts named below; no value of a document reaches a report.

    // Received documents. AddInputDocument overwrites the row of the same DocumentKorvantaID
    // (warning "Dokument existiert bereits und wird überschrieben..."), taking the document's own
    // ImportToAIS and Gesichtet, or inserts a new row with both 0; either way the document's DBInc
    // becomes the row's Inc. Lookup and write are one transaction.
    bool AddInputDocument(TTransferDocument* TransferDocument);
    // Rewrites the row whose Inc is the document's DBInc.
    bool UpdateInputDocument(const TTransferDocument* TransferDocument);
    // Sets ImportToAIS (and AISID, when given) of the rows with that document id; false with an
    // error report when no row has it. aImportDate changes nothing.
    bool UpdateInputDocumentImportState(const QString& AISID, const QString& KorvantaDocumentID,
                                        bool aImportState, double aImportDate);
    bool UpdateInputDocumentGesichtet(int aDBInc, bool Gesichtet);
    bool UpdateInputDocumentConfirmedAt(const QString& KorvantaDocumentID, double ConfirmedAt);
    bool DeleteInputDocument(int aInc);

    // Sent documents. AddOutputDocument sets the document's DBInc to the new row's Inc.
    bool AddOutputDocument(TTransferDocument* TransferDocument);
    // Sets ConfirmedAt of every row with that confirmation id; a count other than 1 is reported.
    bool UpdateOutputDocumentConfirmedAt(const QString& ConfirmationID, double ConfirmedAt);
    bool DeleteOutputDocument(int aInc);

    // Network forms filed with a patient: a row of "UserForms" and the form's file in the
    // user-forms folder (UserFormFileName). The form model lies above the store, so a form is any
    // collection item that publishes the network form's properties (KorvantaID, FormID, Name,
    // Version, Created, Modified, DBInc, PatientInc, KorvantaFormTransfers ...); the store reads
    // and writes them by name, through their setters. A form whose KorvantaID is not a network id
    // is refused with a report before anything is written.

    // The class of the network forms; the form exchange sets it at start-up. The confirmation of a
    // sending loads the form's file into a scratch form of this class.
    TItemClass KorvantaFormClass;

    // Inserts the row, sets the form's DBInc and writes the form's file; false when either fails.
    bool AddUserForm(int PatientInc, TStreamableCollectionItem* KorvantaForm);
    // Rewrites the row (PatientenInc and Created stay), and the file when WithSaveToFile.
    bool UpdateUserForm(int DBInc, TStreamableCollectionItem* KorvantaForm, bool WithSaveToFile);
    // Marks the first sending with that confirmation id, of the first form with that FormID whose
    // file holds one, confirmed now and saves that file; the row stays as it is. False when that
    // file cannot be saved.
    bool UpdateUserFormConfirmation(const QString& FormID, const QString& ConfirmationID);
    // Replaces the list's items by the patient's forms, each loaded from its file and then given
    // the row's values (a file that cannot be loaded is reported; the form keeps the row's values).
    bool ReadUserForms(int PatientInc, TStreamableCollection* KorvantaForms);
    // Deletes the row and then, whatever that gave, the form's file; the result is the row's.
    bool DeleteUserForm(int aInc, const TStreamableCollectionItem* KorvantaForm);
    // Deletes the file of the form with that network id; a refused id or a file that cannot be
    // deleted is reported ("Formular-Blob kann nicht gelöscht werden!") and gives false.
    bool DeleteUserFormFile(const QString& KorvantaID);

    // The four document views: each clears the list and adds one row per document, in ascending
    // Inc, with its DocumentState ("received" imported, "receive" open and seen, "sended" sent) and
    // the display text of the receiving (received) or sending (sent) tenant, or the key itself
    // when no tenant has it. A failure half-way is reported and keeps the rows added so far.
    void FillImportierteDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillOffeneDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillGesichteteDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillVersendeteDokumente(TViewDocumentItems* ViewDocumentItems);

private:
    void markTextForm();
    // Mandant: only the rows of the tenant with that practice number (see PatientExistOverAISID);
    // none: every row. aBSNR receives the row's practice number.
    bool findOverStammdaten(const TTransferPatient* TransferPatient, int& aInc, QString& aKorvantaID,
                            QString& aAISID, const QString* Mandant = nullptr, QString* aBSNR = nullptr);
    bool insertPatient(TTransferPatient* TransferPatient);
    bool addPatientOverKorvantaID(TTransferPatient* TransferPatient);
    bool addPatientOverStammdaten(TTransferPatient* TransferPatient, const QString* Mandant);
    // Runs a look-up and its write under one lock, so that the client and the service recording
    // the same new patient make one row. A change not committed leaves the patient's key as it was.
    bool lookUpAndWrite(TTransferPatient* TransferPatient, const std::function<bool()>& change);
    QString displayString(const QString& where, const TSQLParams& params, const QString& method);
    void fillDBPatient(TDBPatient* patient, double Von, double Bis, const QStringList* KuerzelList,
                       Qt::CaseSensitivity KuerzelCase);
    bool fillPatientOverInc(TTransferPatient* TransferPatient, int aDBInc, const QString& method);
};

// Two texts are the same for the insurance and address comparisons when, with the umlauts written
// out (ä as ae, ß as ss ...), they are equal without regard to letter case. Blanks count.
bool SameStoredText(const QString& A, const QString& B);

// Whether Text is a network id as the network gives its forms: 32 hexadecimal digits, or a GUID
// written with hyphens and braces. Nothing else may name a form file.
bool IsKorvantaIDForm(const QString& Text);
// The file of the network form with that id, KorvantaID + "UserForm.mfm" in the user-forms folder
// (UserFormsFolder); empty for an id that IsKorvantaIDForm refuses, so a crafted id never names a
// file outside that folder.
QString UserFormFileName(const QString& KorvantaID);

} // namespace korvanta
