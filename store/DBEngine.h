#pragma once

#include "SQLiteAccess.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta {

namespace DBEngineUtils {
Q_NAMESPACE

// Stored as ordinals in "DatabaseEngine.Bin": never reorder. Only SQLite has a store.
enum TDatabaseEngine : int { dbeUnknown, dbeSQLite, dbeMicrosoftSQLServer, dbeOracle };
Q_ENUM_NS(TDatabaseEngine)

} // namespace DBEngineUtils
using namespace DBEngineUtils;

// The one door of the system to the patient store. Opened once at start (OpenAtStart: settings
// file, folder from the options, open, tables created or upgraded), then around every use:
//
//   TDBEngineBracket bracket(DBEngine());
//   if (DBEngine().PatientExistOverAISID(number, inc, korvantaID)) ...
//
// Every store operation of the system is called here under its own name and forwarded to the
// store (TSQLiteAccess) while the facade is active and the engine is SQLite; otherwise it does
// nothing and gives its idle result (false, empty, nothing).
//
// Brackets are counted: ReOpenDatabase and CloseDatabase pair up, and the facade stays active
// until the outermost bracket closes, so a timer's inner bracket never closes the store under an
// operation that is still running.
//
// The facade is a settings object: its published properties are the file "DatabaseEngine.Bin" of
// the database folder. Main thread (or the service thread) only.
class TDBEngine : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::DBEngineUtils::TDatabaseEngine Engine READ Engine WRITE SetEngine)
    Q_PROPERTY(korvanta::DBEngineUtils::TDatabaseEngine NewEngine READ NewEngine WRITE SetNewEngine)
    Q_PROPERTY(korvanta::AnsiString DatabasePath READ DatabasePath WRITE SetDatabasePath)
    Q_PROPERTY(korvanta::AnsiString BackupPath READ BackupPath WRITE SetBackupPath)

public:
    explicit TDBEngine(QObject* AOwner = nullptr);
    ~TDBEngine() override;

    // The folder of the marker files "DBEngine.txt" and "DeleteTableInsurance.txt": the program
    // folder (tests choose another).
    QString ProgramFolder;

    bool Active() const { return FActive; }
    void SetActive(bool Value) { FActive = Value; }
    TDatabaseEngine Engine() const { return FEngine; }
    void SetEngine(TDatabaseEngine Value) { SetField(FEngine, Value); }
    // Stored only.
    TDatabaseEngine NewEngine() const { return FNewEngine; }
    void SetNewEngine(TDatabaseEngine Value) { SetField(FNewEngine, Value); }
    // The folder of the database file; read by the first open only.
    AnsiString DatabasePath() const { return FDatabasePath; }
    void SetDatabasePath(const AnsiString& Value) { SetField(FDatabasePath, Value); }
    // Stored only.
    AnsiString BackupPath() const { return FBackupPath; }
    void SetBackupPath(const AnsiString& Value) { SetField(FBackupPath, Value); }

    // The trace switch, set by CreateDatabase.
    bool Tracing() const { return FTrace; }

    // The store, null until the first OpenDatabase with SQLite; it stays for the rest of the run.
    TSQLiteAccess* SQLiteAccess() const { return FStore.get(); }
    // The class of the network forms, handed to the store when it is made (the form exchange sets
    // it at start-up, before the first open).
    TItemClass KorvantaFormClass;

    // ---- Lifecycle ----

    // The start of the client (WithDeleteTableInsurance) or of the service: loads the settings
    // file of the database folder, takes the folder from the options, opens the store and keeps
    // its result in Active; word 13 when that fails (a message in the client, an error report in
    // the service). While "DeleteTableInsurance.txt" lies in the program folder, the client drops
    // the insurance table and opens again, which creates it anew, empty.
    bool OpenAtStart(bool WithDeleteTableInsurance);
    // Sets the trace switch from "DBEngine.txt" in the program folder; word 19 for an engine
    // without a store; always false.
    bool CreateDatabase();
    // The first open: creates the store (SQLite), opens the file and creates or upgrades its
    // tables. Active is true afterwards, even when the open failed.
    bool OpenDatabase();
    // One bracket: opens (or joins) the connection. Active is true afterwards.
    bool ReOpenDatabase();
    // Closes one bracket; the last closes the connection and makes the facade inactive.
    bool CloseDatabase();
    // One statement on the store's manager; no caller in the system uses it.
    bool ExecSql(const QString& aSql);
    bool OpenSQLStatement(const QString& aSQLStatement, int& RowsAffected);
    bool ExecuteSQLStatement(const QString& aSQLStatement, int& RowsAffected);

    // ---- Patients ----
    bool PatientExistOverAISID(const QString& aAISID, int& aInc, QString& aKorvantaID);
    bool PatientExistOverVersichertenNummer(const QString& aVersichertenNummer, int& aInc, QString& aKorvantaID);
    bool PatientExistOverStammdaten(const TTransferPatient* TransferPatient, int& aInc, QString& aKorvantaID);
    bool AddPatient(TTransferPatient* TransferPatient);
    bool AddPatientOverStammdaten(TTransferPatient* TransferPatient);
    bool UpdateAISIDOverInc(const TTransferPatient* TransferPatient);
    // Within one tenant, for the calls of its practice system (TSQLiteAccess says how rows belong).
    bool PatientExistOverAISID(const QString& aAISID, const QString& aBSNR, int& aInc, QString& aKorvantaID);
    bool PatientExistOverStammdaten(const TTransferPatient* TransferPatient, const QString& aBSNR, int& aInc,
                                    QString& aKorvantaID);
    bool AddPatientOverStammdaten(TTransferPatient* TransferPatient, const QString& aBSNR);
    bool UpdateAISIDOverInc(const TTransferPatient* TransferPatient, const QString& aBSNR);
    bool UpdatePatientOverInc(const TTransferPatient* TransferPatient);
    bool ResponseRegisterPatient(const TTransferPatient* TransferPatient);
    bool DeletePatient(int aDBInc);
    QString GetPatientDisplayStringOverAISID(const QString& aAISID);
    QString GetPatientDisplayStringOverDBInc(int aDBInc);
    std::unique_ptr<TDBPatient> ReadPatient(const QString& aAISID);
    bool ReadPatienten(TDBPatienten* DBPatienten, double Von, double Bis, const QStringList* KuerzelList,
                       bool OnlyWithDatas);
    std::unique_ptr<TTransferPatient> FillTransferPatient(int aDBInc);
    bool FillActivePatient(TTransferPatient* TransferPatient);

    // ---- Insurances and addresses ----
    bool InsuranceIsSame(const TTransferPatient* TransferPatient);
    bool AddInsurance(const TTransferPatient* TransferPatient, TTransferInsuranceItem* TransferInsuranceItem);
    bool UpdateInsuranceOverInc(const TTransferPatient* TransferPatient,
                                const TTransferInsuranceItem* TransferInsuranceItem);
    bool DeleteInsurance(const TTransferInsuranceItem* TransferInsuranceItem);
    bool DeleteEmptyInsurances();
    bool AddressIsSame(const TTransferPatient* TransferPatient);
    bool AddAddress(const TTransferPatient* TransferPatient);

    // ---- Practices ----
    bool AddDerudi(TTransferDerudi* TransferDerudi);
    QString GetParticipantIDOverInc(int aInc);
    // Defined in korvanta_store_gui (DBEngineWindows.cpp), as the next three of the patient views.
    void FillPraxenToComboBox(TComboBox* aComboBox);
    void FillPraxenToTv(TVirtualStringTree* aTv, vt::TCheckType CheckType);
    void FillPraxenToTvSearchEdit(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnChange);

    // ---- Patient views ----
    void FillTvPatients(TVirtualStringTree* aTv);
    void PrepareTvSearchEditPatients(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnTake, int DBInc);
    void FillPatientenBinaryGrid();

    // ---- Documents and forms ----
    bool AddInputDocument(TTransferDocument* TransferDocument);
    bool UpdateInputDocument(const TTransferDocument* TransferDocument);
    bool UpdateInputDocumentImportState(const QString& AISID, const QString& KorvantaDocumentID, bool aImportState,
                                        double aImportDate);
    // Spelled so by its callers; the store's UpdateInputDocumentGesichtet.
    bool UpdateImputDocumentGesichtet(int aDBInc, bool Gesichtet);
    bool UpdateInputDocumentConfirmedAt(const QString& KorvantaDocumentID, double ConfirmedAt);
    bool AddOutputDocument(TTransferDocument* TransferDocument);
    bool UpdateOutputDocumentConfirmedAt(const QString& ConfirmationID, double ConfirmedAt);
    bool AddUserForm(int PatientInc, TStreamableCollectionItem* KorvantaForm);
    bool UpdateUserForm(int DBInc, TStreamableCollectionItem* KorvantaForm, bool WithSaveToFile);
    bool UpdateUserFormConfirmation(const QString& FormID, const QString& ConfirmationID);
    bool ReadUserForms(int PatientInc, TStreamableCollection* KorvantaForms);
    bool DeleteInputDocument(int aInc);
    bool DeleteOutputDocument(int aInc);
    bool DeleteUserForm(int aInc, const TStreamableCollectionItem* KorvantaForm);
    void FillImportierteDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillOffeneDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillGesichteteDokumente(TViewDocumentItems* ViewDocumentItems);
    void FillVersendeteDokumente(TViewDocumentItems* ViewDocumentItems);

    // ---- Record entries and medical tables ----
    bool AddKarte(TTransferKarteItem* TransferKarteItem);
    bool UpdateKarte(const TTransferKarteItem* TransferKarteItem);
    bool SaveKorvantaImportDocumentToKarte(TTransferDocument* TransferDocument);
    bool SaveKorvantaExportDocumentToKarte(TTransferDocument* TransferDocument);
    bool UpdateKarteItem(const TTransferDocument* TransferDocument, const TTransferKarteItem* TransferKarteItem);
    bool UpdateKarteImportState(int aInc, bool aImportState, double aImportDate);
    bool ReadKarteItem(int DBInc, TTransferKarteItem* TransferKarteItem);
    bool DeleteKarte(int aInc);
    void ReadKarte(int PatientInc, TTransferKarteItems* TransferKarteItems);
    void FillTvKarte(IKarteTree* aTv, int aPatientInc);
    void FillKarteItems(TTransferPatient* TransferPatient, bool ClearItems);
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

private:
    // Word 19 for an engine that has no store.
    bool unsupportedEngine() const;
    // The guards and the trace of a forwarded operation; the store when the call goes through.
    TSQLiteAccess* target() const;
    template <class R, class Call> R forward(const char* name, R idle, Call&& call);
    // The forward of the operations without a result, for the window ones defined elsewhere.
    void forwardWithoutResult(const char* name, const std::function<void(TSQLiteAccess&)>& call);

    bool FActive = false;
    TDatabaseEngine FEngine = dbeSQLite;
    TDatabaseEngine FNewEngine = dbeUnknown;
    AnsiString FDatabasePath;
    AnsiString FBackupPath;
    std::unique_ptr<TSQLiteAccess> FStore;
    int FBrackets = 0;
    bool FTrace = false;
};

TDBEngine& DBEngine();
// Destroys the facade and its store (tests); the next DBEngine() makes a fresh one.
void ResetDBEngine();

// One bracket of the facade for a scope: ReOpenDatabase in the constructor and, when that opened,
// CloseDatabase in the destructor, on every path.
class TDBEngineBracket {
public:
    explicit TDBEngineBracket(TDBEngine& engine) : m_engine(engine), m_opened(engine.ReOpenDatabase()) {}
    ~TDBEngineBracket() {
        if (m_opened)
            m_engine.CloseDatabase();
    }
    TDBEngineBracket(const TDBEngineBracket&) = delete;
    TDBEngineBracket& operator=(const TDBEngineBracket&) = delete;
    bool Opened() const { return m_opened; }

private:
    TDBEngine& m_engine;
    bool m_opened;
};

} // namespace korvanta
