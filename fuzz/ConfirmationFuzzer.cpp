// Read confirmations of exchanged forms as the network hands them over: the input's first line is
// the confirmation id, the rest the confirmation's XML. The form helper stamps the sent document and
// the forms holding that id, in a store of its own with two sent documents and a patient's two
// forms (one loaded, both stored). Nothing may crash or hang; only what holds the id of the input
// is stamped, and no row of the store goes.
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
    for (const char* id : {"C1", "C2"}) {
        TTransferDocument document;
        document.SetDocumentKorvantaID(AnsiString("DOC-") + AnsiString(id));
        document.SetConfirmationID(AnsiString(id));
        if (!DBEngine().AddOutputDocument(&document))
            __builtin_trap();
    }
    TKorvantaForms& loaded = *KorvantaFormManager().PatientForms();
    for (const char* id : {"C1", "C2"}) {
        TKorvantaForm* form = loaded.Add();
        form->SetName(AnsiString("Befund ") + AnsiString(id));
        form->KorvantaFormTransfers()->Add()->SetConfirmationID(AnsiString("OTHER"));
        form->KorvantaFormTransfers()->Add()->SetConfirmationID(AnsiString(id));
        if (!DBEngine().AddUserForm(patient.DBInc(), form))
            __builtin_trap();
    }
    // The second form is stored only.
    loaded.Delete(1);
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

    const TKorvantaForms& loaded = *KorvantaFormManager().PatientForms();
    for (int i = 0; i < loaded.Count(); ++i) {
        TKorvantaFormTransfers& transfers = *loaded.GetItem(i)->KorvantaFormTransfers();
        for (int t = 0; t < transfers.Count(); ++t) {
            if (transfers.GetItem(t)->ConfirmedAt() != 0 && transfers.GetItem(t)->ConfirmationID() != id)
                __builtin_trap();
            transfers.GetItem(t)->SetConfirmedAt(0);
        }
    }
    if (confirmationFuzzerRows("Select count(*) from OutputDocuments") != QStringList{QStringLiteral("2")})
        __builtin_trap();
    for (const QString& confirmed :
         confirmationFuzzerRows("Select ConfirmationID from OutputDocuments where ConfirmedAt <> 0"))
        if (confirmed != id.toQString())
            __builtin_trap();
    confirmationFuzzerRows("Update OutputDocuments set ConfirmedAt = 0");
    return 0;
}
