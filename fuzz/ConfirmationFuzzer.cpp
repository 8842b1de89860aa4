// Read confirmations of exchanged forms as the network hands them over: the input's first line is
// the confirmation id, the rest the confirmation's XML. The form helper stamps the sent document and
// the forms holding that id, in a store of its own with two sent documents ("C1", "C2") and four
// stored forms of a patient: form 1 of template "F1" is loaded (transfers "OTHER" and "C1"), the
// others are stored only: two of template "F2" (transfers "OTHER2" and "C2"; "C3") and one of
// template "F3" ("C2"). Nothing may crash or hang. Afterwards no row of the store has gone, every
// form's file still loads, only transfers and documents that hold the input's id are stamped, and a
// form stored only is stamped only when no loaded form holds the id, and then one form at most.
#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "SQLiteAccess.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormHelper.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormTransfer.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QString confirmationFuzzerDatabase() {
    static const QString file = [] {
        TDBEngineBracket bracket(DBEngine());
        return DBEngine().SQLiteAccess()->DatabaseFileName();
    }();
    return file;
}

// The rows of Sql, each row's columns joined by "|".
QStringList confirmationFuzzerRows(const char* Sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(confirmationFuzzerDatabase()).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        __builtin_trap();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, Sql, -1, &statement, nullptr) != SQLITE_OK)
        __builtin_trap();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        rows << columns.join(u'|');
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

// The forms' files as stored at the start, put back after every input.
QMap<QString, QByteArray>& confirmationFuzzerFiles() {
    static QMap<QString, QByteArray> files;
    return files;
}

int& confirmationFuzzerPatient() {
    static int inc = 0;
    return inc;
}

// The number of Form's transfers that are stamped; a stamped one that does not hold Id traps.
int confirmationFuzzerStamps(const TKorvantaForm& Form, const AnsiString& Id) {
    int stamped = 0;
    const TKorvantaFormTransfers& transfers = *Form.KorvantaFormTransfers();
    for (int t = 0; t < transfers.Count(); ++t) {
        if (transfers.GetItem(t)->ConfirmedAt() == 0)
            continue;
        if (transfers.GetItem(t)->ConfirmationID() != Id)
            __builtin_trap();
        ++stamped;
    }
    return stamped;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    static QTemporaryDir folder;
    DatabaseFolder = folder.filePath(QStringLiteral("Database"));
    UserFormsFolder = DatabaseFolder + QStringLiteral("/UserForms/");
    QDir().mkpath(UserFormsFolder);
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
    TMandant& own = *Mandanten().Add();
    own.SetKorvantaID(AnsiString("A1B2C3D4E5F60718293A4B5C6D7E8F90"));
    own.SetBSNR(AnsiString("201234500"));
    own.SetDefaultMandant(true);
    if (!DBEngine().OpenDatabase())
        __builtin_trap();
    TDBEngineBracket bracket(DBEngine());
    TTransferPatient patient;
    patient.SetNachname("Muster");
    patient.SetVorname("Erika");
    if (!DBEngine().AddPatient(&patient))
        __builtin_trap();
    confirmationFuzzerPatient() = patient.DBInc();
    for (const char* id : {"C1", "C2"}) {
        TTransferDocument document;
        document.SetDocumentKorvantaID(AnsiString("DOC-") + AnsiString(id));
        document.SetConfirmationID(AnsiString(id));
        if (!DBEngine().AddOutputDocument(&document))
            __builtin_trap();
    }
    const struct {
        const char* FormID;
        std::initializer_list<const char*> Confirmations;
    } forms[] = {{"F1", {"OTHER", "C1"}}, {"F2", {"OTHER2", "C2"}}, {"F2", {"C3"}}, {"F3", {"C2"}}};
    TKorvantaForms& loaded = *KorvantaFormManager().PatientForms();
    for (const auto& stored : forms) {
        TKorvantaForm* form = loaded.Add();
        form->SetName(AnsiString("Befund ") + AnsiString(stored.FormID));
        form->SetFormID(AnsiString(stored.FormID));
        for (const char* id : stored.Confirmations)
            form->KorvantaFormTransfers()->Add()->SetConfirmationID(AnsiString(id));
        if (!DBEngine().AddUserForm(patient.DBInc(), form))
            __builtin_trap();
    }
    // Only the first form is loaded; the others are stored only.
    while (loaded.Count() > 1)
        loaded.Delete(1);
    for (QDirIterator it(UserFormsFolder, QDir::Files); it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            __builtin_trap();
        confirmationFuzzerFiles().insert(file.fileName(), file.readAll());
    }
    if (confirmationFuzzerFiles().size() != 4)
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reports of damaged confirmations would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = bytes.indexOf('\n');
    const AnsiString id = AnsiString::fromBytes(bytes.left(lineEnd < 0 ? 0 : lineEnd));
    KorvantaFormHelper().OnImportConfirmation(nullptr, id, lineEnd < 0 ? bytes : bytes.mid(lineEnd + 1));

    // The sent documents: both rows there, only the id's stamped.
    if (confirmationFuzzerRows("Select count(*) from OutputDocuments") != QStringList{QStringLiteral("2")})
        __builtin_trap();
    for (const QString& confirmed :
         confirmationFuzzerRows("Select ConfirmationID from OutputDocuments where ConfirmedAt <> 0"))
        if (confirmed != id.toQString())
            __builtin_trap();

    // The loaded form, and every stored form as its file reads now.
    const TKorvantaForms& loaded = *KorvantaFormManager().PatientForms();
    const int loadedStamps = confirmationFuzzerStamps(*loaded.GetItem(0), id);
    TKorvantaForms stored;
    {
        TDBEngineBracket bracket(DBEngine());
        if (!DBEngine().ReadUserForms(confirmationFuzzerPatient(), &stored) || stored.Count() != 4)
            __builtin_trap();
    }
    int storedOnlyStamped = 0;
    for (int i = 0; i < stored.Count(); ++i) {
        const TKorvantaForm& form = *stored.GetItem(i);
        const int stamps = confirmationFuzzerStamps(form, id);
        if (form.KorvantaID() == loaded.GetItem(0)->KorvantaID()) {
            if (stamps != loadedStamps)
                __builtin_trap();
        } else {
            storedOnlyStamped += stamps;
        }
    }
    const bool loadedHoldsId = id == AnsiString("OTHER") || id == AnsiString("C1");
    if (storedOnlyStamped > (loadedHoldsId ? 0 : 1))
        __builtin_trap();

    // The next input meets the store as it was.
    confirmationFuzzerRows("Update OutputDocuments set ConfirmedAt = 0");
    TKorvantaFormTransfers& transfers = *loaded.GetItem(0)->KorvantaFormTransfers();
    for (int t = 0; t < transfers.Count(); ++t)
        transfers.GetItem(t)->SetConfirmedAt(0);
    for (auto it = confirmationFuzzerFiles().cbegin(); it != confirmationFuzzerFiles().cend(); ++it) {
        QFile file(it.key());
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            __builtin_trap();
    }
    return 0;
}
