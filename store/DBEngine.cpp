/*
 * Opens and closes the patient store and sends the system's store operations through one common
 * gate. DBEngine() hands out the program-wide facade; its OpenAtStart loads the settings and has
 * OpenDatabase create the TSQLiteAccess, which later ReOpenDatabase and CloseDatabase calls share.
 * Those three keep FBrackets, the count of open brackets, and FActive, the switch of the gate. A
 * forwarded operation runs as a lambda inside forward(), which tests FActive, writes the trace,
 * asks target() for the store and otherwise returns the idle value its caller chose. So an
 * operation reaches the database only after OpenDatabase has made the store and while the facade
 * is active.
 */
#include "DBEngine.h"

#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "KorvantaClientUtils.h"
#include "runtime/Logger.h"
#include "OptionsUtils.h"
#include "runtime/ProtocolManager.h"
#include "os/ShellManager.h"
#include "DBPatient.h"
#include "WordLists.h"

#include <QFileInfo>

namespace korvanta {

namespace {

// constinit has the compiler check that the slot needs no code at program start, so its use does
// not depend on the order in which other globals are built. The facade itself is made by the first
// Get().
constinit GlobalSlot<TDBEngine> g_dbEngine;

const QString DatabaseName = QStringLiteral("KorvantaClient");

// Traces a method's entry and its exit on every path, while the facade's trace switch is on.
class EngineTrace {
public:
    // The switch is looked at once, here; -1 records that nothing was entered. The destructor goes
    // by the index and not by the switch, so an entry is still left when FTrace changes in
    // between, as CreateDatabase may do.
    EngineTrace(bool on, const QString& text) : m_index(on ? Logger().EnterMethode(text) : -1) {}
    ~EngineTrace() {
        if (m_index >= 0)
            Logger().LeaveMethode(m_index);
    }
    // A copy would carry the same index and leave the same entry a second time.
    EngineTrace(const EngineTrace&) = delete;
    EngineTrace& operator=(const EngineTrace&) = delete;

private:
    int m_index;
};

// Makes "TDBEngine.OpenDatabase..." from "OpenDatabase". The text is built before EngineTrace
// tests the switch, so it is made with tracing off too.
QString traceText(const char* name) {
    return QStringLiteral("TDBEngine.") + QLatin1String(name) + QStringLiteral("...");
}

} // namespace

TDBEngine& DBEngine() {
    return g_dbEngine.Get();
}

void ResetDBEngine() {
    g_dbEngine.Reset();
}

// Both folders are taken over once, when the facade is made, so the globals must be filled before
// the first DBEngine(). OpenAtStart later replaces the database folder with the one from the
// options.
TDBEngine::TDBEngine(QObject* AOwner)
    : TStreamableClass(AOwner), ProgramFolder(GetProgramFolder()),
      // Below the data root, where the original had them below the program folder (see
      // docs/DESIGN.md): an installed program's folder is not writable.
      FDatabasePath(DatabaseFolder), FBackupPath(MyAppFolder + QStringLiteral("/Backup")) {}

TDBEngine::~TDBEngine() = default;

// Shows the message for dbeUnknown and dbeOracle and returns true. dbeMicrosoftSQLServer passes
// quietly like dbeSQLite; the open and close methods then simply return false for it. The callers
// in this class want only the message and ignore the result.
bool TDBEngine::unsupportedEngine() const {
    if (FEngine == dbeSQLite || FEngine == dbeMicrosoftSQLServer)
        return false;
    ShellManager().ShowMessage(Gw(ApplicationLanguages(), 19));
    return true;
}

bool TDBEngine::CreateDatabase() {
    unsupportedEngine();
    // Only the file's existence counts, its content is not read. The switch is set nowhere else in
    // this class, so a marker file added later takes effect at the next call of this method.
    FTrace = QFileInfo::exists(ProgramFolder + QStringLiteral("/DBEngine.txt"));
    return false;
}

bool TDBEngine::OpenDatabase() {
    const EngineTrace trace(FTrace, traceText("OpenDatabase"));
    bool result = false;
    if (FEngine == dbeSQLite) {
        // The store is made once and then reused: a changed FDatabasePath or KorvantaFormClass no
        // longer reaches it on a second OpenDatabase.
        if (!FStore) {
            FStore = std::make_unique<TSQLiteAccess>(FDatabasePath.toQString(), DatabaseName);
            FStore->KorvantaFormClass = KorvantaFormClass;
        }
        if (FStore->OpenDatabase()) {
            // Counted before the tables are checked, because the connection is open from here on:
            // if CheckTables fails, the result is false but a CloseDatabase is still due and will
            // find its bracket.
            ++FBrackets;
            result = FStore->CheckTables();
        }
    } else {
        unsupportedEngine();
    }
    FActive = true;
    return result;
}

// Joins a store that already exists; unlike OpenDatabase it neither creates one nor checks the
// tables, so it returns false until OpenDatabase has run once. Only a successful open raises the
// count, which matches TDBEngineBracket: it closes only what it has opened.
bool TDBEngine::ReOpenDatabase() {
    const EngineTrace trace(FTrace, traceText("ReOpenDatabase"));
    bool result = false;
    if (FEngine == dbeSQLite) {
        result = FStore && FStore->ReOpenDatabase();
        if (result)
            ++FBrackets;
    } else {
        unsupportedEngine();
    }
    FActive = true;
    return result;
}

bool TDBEngine::CloseDatabase() {
    const EngineTrace trace(FTrace, traceText("CloseDatabase"));
    bool result = false;
    if (FEngine == dbeSQLite) {
        // A close without a matching open does nothing and returns false, so the count never falls
        // below zero.
        if (FStore && FBrackets > 0) {
            result = FStore->CloseDatabase();
            --FBrackets;
        }
    } else {
        unsupportedEngine();
    }
    // Follows the count, not the result of the close. Example: the open at start gives 1 and an
    // inner bracket 2; the inner close goes back to 1 and Active stays true, and only the next
    // close reaches 0 and makes the facade inactive.
    FActive = FBrackets > 0;
    return result;
}

// The flag does more than its name says: it also picks how a failure is reported, as a message on
// the screen when true and through the protocol manager when false.
bool TDBEngine::OpenAtStart(bool WithDeleteTableInsurance) {
    // Loading has to come first. It can set the published properties, among them the path, the
    // engine and Active, and the lines below then override these three, so the folder of the
    // options and SQLite win over whatever the file holds.
    LoadFromFile(KorvantaClientManager().GetDatabaseEngineBinFile());
    SetDatabasePath(Options().DatabaseEngineFolder());
    SetEngine(dbeSQLite);
    // OpenDatabase leaves FActive true even when it fails; assigning its result here is what keeps
    // the gate shut after a failed start.
    FActive = OpenDatabase();
    if (!FActive) {
        if (WithDeleteTableInsurance)
            ShellManager().ShowMessage(Gw(ApplicationLanguages(), 13));
        else
            ProtocolManager().SendToMainThread(ptError, Gw(ApplicationLanguages(), 13));
        return false;
    }
    if (WithDeleteTableInsurance && QFileInfo::exists(ProgramFolder + QStringLiteral("/DeleteTableInsurance.txt"))) {
        // FStore cannot be null here, since OpenDatabase returns true only with a store. The
        // second open must be OpenDatabase and not ReOpenDatabase, because only the former runs
        // CheckTables, which brings the dropped table back. At a first start the count goes from 1
        // to 0 and back to 1.
        FStore->SQLiteManager.DropTable(FStore->tblInsurance);
        CloseDatabase();
        FActive = OpenDatabase();
    }
    // On success the bracket taken by OpenDatabase is not given back here. It keeps the count at 1
    // or more, and the facade active, until somebody calls CloseDatabase for it.
    return FActive;
}

// Does not use forward(): it goes to the store's manager directly, traces the statement as well as
// the method name, and shows the message for an unsupported engine. The trace gets the statement
// through SQLWithoutValues, not the raw text.
bool TDBEngine::ExecSql(const QString& aSql) {
    if (!FActive)
        return false;
    const EngineTrace trace(FTrace, QStringLiteral("TDBEngine.ExecSql... ") + SQLWithoutValues(aSql));
    if (FEngine == dbeSQLite)
        return FStore && FStore->SQLiteManager.ExecSql(aSql);
    unsupportedEngine();
    return false;
}

// Active alone does not prove that a store exists: ReOpenDatabase before any OpenDatabase sets
// FActive while FStore is still empty. The result is then null and forward() falls back to the
// idle value.
TSQLiteAccess* TDBEngine::target() const {
    return FActive && FEngine == dbeSQLite ? FStore.get() : nullptr;
}

// R is taken from the type of idle, so the caller's idle value also fixes the return type. An
// inactive facade returns before the trace object is made and leaves no trace entry; an active one
// without a usable store is traced and then returns idle. No message is shown in either case.
template <class R, class Call> R TDBEngine::forward(const char* name, R idle, Call&& call) {
    if (!FActive)
        return idle;
    const EngineTrace trace(FTrace, traceText(name));
    TSQLiteAccess* store = target();
    if (!store)
        return idle;
    return call(*store);
}

// The name serves twice, as the trace text and as the store's method, so both classes must spell
// it alike. Capturing by reference is sound because forward() runs the lambda before it returns,
// and it lets out-parameters such as aInc be written straight through. The arguments may be left
// out: DeleteEmptyInsurances becomes store.DeleteEmptyInsurances().
#define KORVANTA_FORWARD(Name, Idle, ...)                                                                    \
    forward(#Name, Idle, [&](TSQLiteAccess& store) { return store.Name(__VA_ARGS__); })

// The count is cleared first because the call may never reach the store; the caller then reads 0
// and not a leftover value.
bool TDBEngine::OpenSQLStatement(const QString& aSQLStatement, int& RowsAffected) {
    RowsAffected = 0;
    return KORVANTA_FORWARD(OpenSQLStatement, false, aSQLStatement, RowsAffected);
}

bool TDBEngine::ExecuteSQLStatement(const QString& aSQLStatement, int& RowsAffected) {
    RowsAffected = 0;
    return KORVANTA_FORWARD(ExecuteSQLStatement, false, aSQLStatement, RowsAffected);
}

// An empty number is refused before the gate, so it cannot match a row stored without one. In that
// case, as with an inactive facade, aInc and aKorvantaID keep their old values; read them only
// after true.
bool TDBEngine::PatientExistOverAISID(const QString& aAISID, int& aInc, QString& aKorvantaID) {
    if (aAISID.isEmpty())
        return false;
    return KORVANTA_FORWARD(PatientExistOverAISID, false, aAISID, aInc, aKorvantaID);
}

bool TDBEngine::PatientExistOverVersichertenNummer(const QString& aVersichertenNummer, int& aInc,
                                                   QString& aKorvantaID) {
    if (aVersichertenNummer.isEmpty())
        return false;
    return KORVANTA_FORWARD(PatientExistOverVersichertenNummer, false, aVersichertenNummer, aInc, aKorvantaID);
}

// False can also be the idle result, so it does not prove that the patient is missing from the
// store.
bool TDBEngine::PatientExistOverStammdaten(const TTransferPatient* TransferPatient, int& aInc, QString& aKorvantaID) {
    return KORVANTA_FORWARD(PatientExistOverStammdaten, false, TransferPatient, aInc, aKorvantaID);
}

bool TDBEngine::AddPatient(TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(AddPatient, false, TransferPatient);
}

bool TDBEngine::AddPatientOverStammdaten(TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(AddPatientOverStammdaten, false, TransferPatient);
}

bool TDBEngine::UpdateAISIDOverInc(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(UpdateAISIDOverInc, false, TransferPatient);
}

// Four arguments instead of three make the macro's call pick the store's overload for one tenant.
// Only aAISID is checked for being empty; aBSNR is passed on as it is. The trace text is the same
// for both overloads.
bool TDBEngine::PatientExistOverAISID(const QString& aAISID, const QString& aBSNR, int& aInc,
                                      QString& aKorvantaID) {
    if (aAISID.isEmpty())
        return false;
    return KORVANTA_FORWARD(PatientExistOverAISID, false, aAISID, aBSNR, aInc, aKorvantaID);
}

bool TDBEngine::PatientExistOverStammdaten(const TTransferPatient* TransferPatient, const QString& aBSNR,
                                           int& aInc, QString& aKorvantaID) {
    return KORVANTA_FORWARD(PatientExistOverStammdaten, false, TransferPatient, aBSNR, aInc, aKorvantaID);
}

bool TDBEngine::AddPatientOverStammdaten(TTransferPatient* TransferPatient, const QString& aBSNR) {
    return KORVANTA_FORWARD(AddPatientOverStammdaten, false, TransferPatient, aBSNR);
}

bool TDBEngine::UpdateAISIDOverInc(const TTransferPatient* TransferPatient, const QString& aBSNR) {
    return KORVANTA_FORWARD(UpdateAISIDOverInc, false, TransferPatient, aBSNR);
}

bool TDBEngine::UpdatePatientOverInc(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(UpdatePatientOverInc, false, TransferPatient);
}

bool TDBEngine::ResponseRegisterPatient(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(ResponseRegisterPatient, false, TransferPatient);
}

bool TDBEngine::AddDerudi(TTransferDerudi* TransferDerudi) {
    return KORVANTA_FORWARD(AddDerudi, false, TransferDerudi);
}

// An empty string may come from the store or be the idle result; the two cannot be told apart
// here.
QString TDBEngine::GetParticipantIDOverInc(int aInc) {
    return KORVANTA_FORWARD(GetParticipantIDOverInc, QString(), aInc);
}

bool TDBEngine::DeletePatient(int aDBInc) {
    return KORVANTA_FORWARD(DeletePatient, false, aDBInc);
}

QString TDBEngine::GetPatientDisplayStringOverAISID(const QString& aAISID) {
    return KORVANTA_FORWARD(GetPatientDisplayStringOverAISID, QString(), aAISID);
}

QString TDBEngine::GetPatientDisplayStringOverDBInc(int aDBInc) {
    return KORVANTA_FORWARD(GetPatientDisplayStringOverDBInc, QString(), aDBInc);
}

// The caller owns the result and must test it for null, which is the idle value. The empty pointer
// is written out with its type because a bare nullptr would make R nullptr_t.
std::unique_ptr<TDBPatient> TDBEngine::ReadPatient(const QString& aAISID) {
    return KORVANTA_FORWARD(ReadPatient, std::unique_ptr<TDBPatient>(), aAISID);
}

bool TDBEngine::ReadPatienten(TDBPatienten* DBPatienten, double Von, double Bis, const QStringList* KuerzelList,
                              bool OnlyWithDatas) {
    return KORVANTA_FORWARD(ReadPatienten, false, DBPatienten, Von, Bis, KuerzelList, OnlyWithDatas);
}

std::unique_ptr<TTransferPatient> TDBEngine::FillTransferPatient(int aDBInc) {
    return KORVANTA_FORWARD(FillTransferPatient, std::unique_ptr<TTransferPatient>(), aDBInc);
}

// Fills the caller's own object, unlike FillTransferPatient, which hands over a new one. With the
// idle result the object stays as it was.
bool TDBEngine::FillActivePatient(TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(FillActivePatient, false, TransferPatient);
}

bool TDBEngine::InsuranceIsSame(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(InsuranceIsSame, false, TransferPatient);
}

bool TDBEngine::AddInsurance(const TTransferPatient* TransferPatient, TTransferInsuranceItem* TransferInsuranceItem) {
    return KORVANTA_FORWARD(AddInsurance, false, TransferPatient, TransferInsuranceItem);
}

bool TDBEngine::UpdateInsuranceOverInc(const TTransferPatient* TransferPatient,
                                       const TTransferInsuranceItem* TransferInsuranceItem) {
    return KORVANTA_FORWARD(UpdateInsuranceOverInc, false, TransferPatient, TransferInsuranceItem);
}

bool TDBEngine::DeleteInsurance(const TTransferInsuranceItem* TransferInsuranceItem) {
    return KORVANTA_FORWARD(DeleteInsurance, false, TransferInsuranceItem);
}

bool TDBEngine::DeleteEmptyInsurances() {
    return KORVANTA_FORWARD(DeleteEmptyInsurances, false);
}

bool TDBEngine::AddressIsSame(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(AddressIsSame, false, TransferPatient);
}

bool TDBEngine::AddAddress(const TTransferPatient* TransferPatient) {
    return KORVANTA_FORWARD(AddAddress, false, TransferPatient);
}

bool TDBEngine::AddInputDocument(TTransferDocument* TransferDocument) {
    return KORVANTA_FORWARD(AddInputDocument, false, TransferDocument);
}

bool TDBEngine::UpdateInputDocument(const TTransferDocument* TransferDocument) {
    return KORVANTA_FORWARD(UpdateInputDocument, false, TransferDocument);
}

bool TDBEngine::UpdateInputDocumentImportState(const QString& AISID, const QString& KorvantaDocumentID,
                                               bool aImportState, double aImportDate) {
    return KORVANTA_FORWARD(UpdateInputDocumentImportState, false, AISID, KorvantaDocumentID, aImportState,
                            aImportDate);
}

// Written out without the macro because the store's method has a different spelling. The trace
// shows the facade's name.
bool TDBEngine::UpdateImputDocumentGesichtet(int aDBInc, bool Gesichtet) {
    return forward("UpdateImputDocumentGesichtet", false,
                   [&](TSQLiteAccess& store) { return store.UpdateInputDocumentGesichtet(aDBInc, Gesichtet); });
}

bool TDBEngine::UpdateInputDocumentConfirmedAt(const QString& KorvantaDocumentID, double ConfirmedAt) {
    return KORVANTA_FORWARD(UpdateInputDocumentConfirmedAt, false, KorvantaDocumentID, ConfirmedAt);
}

bool TDBEngine::AddOutputDocument(TTransferDocument* TransferDocument) {
    return KORVANTA_FORWARD(AddOutputDocument, false, TransferDocument);
}

bool TDBEngine::UpdateOutputDocumentConfirmedAt(const QString& ConfirmationID, double ConfirmedAt) {
    return KORVANTA_FORWARD(UpdateOutputDocumentConfirmedAt, false, ConfirmationID, ConfirmedAt);
}

bool TDBEngine::AddUserForm(int PatientInc, TStreamableCollectionItem* KorvantaForm) {
    return KORVANTA_FORWARD(AddUserForm, false, PatientInc, KorvantaForm);
}

bool TDBEngine::UpdateUserForm(int DBInc, TStreamableCollectionItem* KorvantaForm, bool WithSaveToFile) {
    return KORVANTA_FORWARD(UpdateUserForm, false, DBInc, KorvantaForm, WithSaveToFile);
}

bool TDBEngine::UpdateUserFormConfirmation(const QString& FormID, const QString& ConfirmationID) {
    return KORVANTA_FORWARD(UpdateUserFormConfirmation, false, FormID, ConfirmationID);
}

bool TDBEngine::ReadUserForms(int PatientInc, TStreamableCollection* KorvantaForms) {
    return KORVANTA_FORWARD(ReadUserForms, false, PatientInc, KorvantaForms);
}

bool TDBEngine::DeleteInputDocument(int aInc) {
    return KORVANTA_FORWARD(DeleteInputDocument, false, aInc);
}

bool TDBEngine::DeleteOutputDocument(int aInc) {
    return KORVANTA_FORWARD(DeleteOutputDocument, false, aInc);
}

bool TDBEngine::DeleteUserForm(int aInc, const TStreamableCollectionItem* KorvantaForm) {
    return KORVANTA_FORWARD(DeleteUserForm, false, aInc, KorvantaForm);
}

// The four document views: no result; the forward's own is a placeholder.
#define KORVANTA_FORWARD_VIEW(Name)                                                                          \
    void TDBEngine::Name(TViewDocumentItems* ViewDocumentItems) {                                            \
        forward(#Name, 0, [&](TSQLiteAccess& store) {                                                        \
            store.Name(ViewDocumentItems);                                                                   \
            return 0;                                                                                        \
        });                                                                                                  \
    }

// Each line expands to a complete member definition, so no semicolon follows. The trace text comes
// from the same name, here "TDBEngine.FillImportierteDokumente...".
KORVANTA_FORWARD_VIEW(FillImportierteDokumente)
KORVANTA_FORWARD_VIEW(FillOffeneDokumente)
KORVANTA_FORWARD_VIEW(FillGesichteteDokumente)
KORVANTA_FORWARD_VIEW(FillVersendeteDokumente)

#undef KORVANTA_FORWARD_VIEW

bool TDBEngine::AddKarte(TTransferKarteItem* TransferKarteItem) {
    return KORVANTA_FORWARD(AddKarte, false, TransferKarteItem);
}

bool TDBEngine::UpdateKarte(const TTransferKarteItem* TransferKarteItem) {
    return KORVANTA_FORWARD(UpdateKarte, false, TransferKarteItem);
}

bool TDBEngine::SaveKorvantaImportDocumentToKarte(TTransferDocument* TransferDocument) {
    return KORVANTA_FORWARD(SaveKorvantaImportDocumentToKarte, false, TransferDocument);
}

bool TDBEngine::SaveKorvantaExportDocumentToKarte(TTransferDocument* TransferDocument) {
    return KORVANTA_FORWARD(SaveKorvantaExportDocumentToKarte, false, TransferDocument);
}

bool TDBEngine::UpdateKarteItem(const TTransferDocument* TransferDocument,
                                const TTransferKarteItem* TransferKarteItem) {
    return KORVANTA_FORWARD(UpdateKarteItem, false, TransferDocument, TransferKarteItem);
}

bool TDBEngine::UpdateKarteImportState(int aInc, bool aImportState, double aImportDate) {
    return KORVANTA_FORWARD(UpdateKarteImportState, false, aInc, aImportState, aImportDate);
}

bool TDBEngine::ReadKarteItem(int DBInc, TTransferKarteItem* TransferKarteItem) {
    return KORVANTA_FORWARD(ReadKarteItem, false, DBInc, TransferKarteItem);
}

bool TDBEngine::DeleteKarte(int aInc) {
    return KORVANTA_FORWARD(DeleteKarte, false, aInc);
}

// The false only gives forward() a type; the result is dropped, so a caller cannot see from here
// whether anything was read.
void TDBEngine::ReadKarte(int PatientInc, TTransferKarteItems* TransferKarteItems) {
    KORVANTA_FORWARD(ReadKarte, false, PatientInc, TransferKarteItems);
}

// The body of the forward() template is in this source file, so other source files cannot
// instantiate it; they come in through this ordinary function. The 0 is there because forward()
// must return a value.
void TDBEngine::forwardWithoutResult(const char* name, const std::function<void(TSQLiteAccess&)>& call) {
    forward(name, 0, [&](TSQLiteAccess& store) {
        call(store);
        return 0;
    });
}

void TDBEngine::FillPatientenBinaryGrid() {
    forwardWithoutResult("FillPatientenBinaryGrid",
                         [](TSQLiteAccess& store) { store.FillPatientenBinaryGrid(); });
}

void TDBEngine::FillTvKarte(IKarteTree* aTv, int aPatientInc) {
    forward("FillTvKarte", 0, [&](TSQLiteAccess& store) {
        store.FillTvKarte(aTv, aPatientInc);
        return 0;
    });
}

// Clearing is left to the store as well: when the gate is shut, the items stay untouched even with
// ClearItems set.
void TDBEngine::FillKarteItems(TTransferPatient* TransferPatient, bool ClearItems) {
    forward("FillKarteItems", 0, [&](TSQLiteAccess& store) {
        store.FillKarteItems(TransferPatient, ClearItems);
        return 0;
    });
}

// The list is handed on without being emptied here, so after an idle false it still holds what it
// held before. The same goes for the medication, diagnosis and Ziffern lists below.
bool TDBEngine::FillLaborwerte(TTransferLaborwerte* Laborwerte, int PatientenInc) {
    return KORVANTA_FORWARD(FillLaborwerte, false, Laborwerte, PatientenInc);
}

// The item is not const, so the store may write into it; UpdateLaborwert takes a const one and
// cannot. The other three groups below are split in the same way.
bool TDBEngine::SaveNewLaborwert(TTransferLaborwert* aLaborwert) {
    return KORVANTA_FORWARD(SaveNewLaborwert, false, aLaborwert);
}

bool TDBEngine::UpdateLaborwert(const TTransferLaborwert* aLaborwert) {
    return KORVANTA_FORWARD(UpdateLaborwert, false, aLaborwert);
}

bool TDBEngine::DeleteLaborwert(int aInc) {
    return KORVANTA_FORWARD(DeleteLaborwert, false, aInc);
}

bool TDBEngine::FillMedikamente(TTransferMedikamente* Medikamente, int PatientenInc) {
    return KORVANTA_FORWARD(FillMedikamente, false, Medikamente, PatientenInc);
}

bool TDBEngine::SaveNewMedikament(TTransferMedikament* aMedikament) {
    return KORVANTA_FORWARD(SaveNewMedikament, false, aMedikament);
}

bool TDBEngine::UpdateMedikament(const TTransferMedikament* aMedikament) {
    return KORVANTA_FORWARD(UpdateMedikament, false, aMedikament);
}

bool TDBEngine::DeleteMedikament(int aInc) {
    return KORVANTA_FORWARD(DeleteMedikament, false, aInc);
}

bool TDBEngine::FillDiagnosen(TTransferDiagnosen* Diagnosen, int PatientenInc) {
    return KORVANTA_FORWARD(FillDiagnosen, false, Diagnosen, PatientenInc);
}

bool TDBEngine::SaveNewDiagnose(TTransferDiagnose* aDiagnose) {
    return KORVANTA_FORWARD(SaveNewDiagnose, false, aDiagnose);
}

bool TDBEngine::UpdateDiagnose(const TTransferDiagnose* aDiagnose) {
    return KORVANTA_FORWARD(UpdateDiagnose, false, aDiagnose);
}

bool TDBEngine::DeleteDiagnose(int aInc) {
    return KORVANTA_FORWARD(DeleteDiagnose, false, aInc);
}

bool TDBEngine::FillZiffern(TTransferZiffern* Ziffern, int PatientenInc) {
    return KORVANTA_FORWARD(FillZiffern, false, Ziffern, PatientenInc);
}

bool TDBEngine::SaveNewZiffer(TTransferZiffer* aZiffer) {
    return KORVANTA_FORWARD(SaveNewZiffer, false, aZiffer);
}

bool TDBEngine::UpdateZiffer(const TTransferZiffer* aZiffer) {
    return KORVANTA_FORWARD(UpdateZiffer, false, aZiffer);
}

// Once CloseDatabase has ended the last bracket, this returns false without touching the store, as
// the other deletes do; the row is then still there.
bool TDBEngine::DeleteZiffer(int aInc) {
    return KORVANTA_FORWARD(DeleteZiffer, false, aInc);
}

#undef KORVANTA_FORWARD

} // namespace korvanta
