// The CON import step as a practice runs it on its quarterly billing file: the file is analysed by
// the billing statistics and its patients imported into the add-on quarter and the store of a tree
// of its own, for the tenant of practice 111111100. Byte 0 bit 0 asks for the roster list (the tree
// has none). Any bytes must be analysed and imported or refused with a report, never crash or hang;
// an import that fails leaves the add-on file and the store's patients as they were.
#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "billing/AddOn.h"
#include "billing/CONDateiImport.h"
#include "billing/Netzbestandsliste.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QTemporaryDir& conImportFolder() {
    static QTemporaryDir folder;
    return folder;
}

// Runs Sql on the store; the first column of each row.
QStringList conImportRows(const char* Sql) {
    QStringList rows;
    sqlite3* db = nullptr;
    const QString file = [] {
        TDBEngineBracket bracket(DBEngine());
        return DBEngine().SQLiteAccess()->DatabaseFileName();
    }();
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        __builtin_trap();
    char* error = nullptr;
    sqlite3_exec(
        db, Sql,
        [](void* Rows, int, char** Values, char**) {
            static_cast<QStringList*>(Rows)->append(QString::fromUtf8(Values[0] ? Values[0] : ""));
            return 0;
        },
        &rows, &error);
    sqlite3_free(error);
    sqlite3_close(db);
    return rows;
}

QByteArray conImportFileBytes(const QString& FileName) {
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    QTemporaryDir& folder = conImportFolder();
    DatabaseFolder = folder.filePath(QStringLiteral("Database"));
    MyAppSystemFolder = folder.filePath(QStringLiteral("System"));
    QDir().mkpath(DatabaseFolder + QStringLiteral("/Netzbestandslisten"));
    QDir().mkpath(MyAppSystemFolder);
    SetFormatSettings(TFormatSettings::German());
    ShellManager().OnShowMessage = [](const QString&) {};
    TMandant& praxis = *Mandanten().Add();
    praxis.SetBSNR(AnsiString("111111100"));
    praxis.Users()->Add()->SetLANR(AnsiString("111111101"));
    DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
    if (!DBEngine().OpenDatabase())
        __builtin_trap();
    DBEngine().CloseDatabase();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Reports of damaged files would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    Options().SetWantNetzbestandsliste((data[0] & 1) != 0);
    const QString fileName = conImportFolder().filePath(QStringLiteral("quartal.con"));
    {
        QFile file(fileName);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data) + 1, qint64(size) - 1);
    }
    const QString addOnFile = DatabaseFolder + QStringLiteral("/AddOn.Bin");
    const QByteArray addOnBefore = conImportFileBytes(addOnFile);
    const QStringList patientsBefore = conImportRows("Select count(*) from Patients");
    {
        TCONDateiImport import;
        if (import.Analysieren(fileName) && !import.ImportPatienten() &&
            (conImportFileBytes(addOnFile) != addOnBefore ||
             conImportRows("Select count(*) from Patients") != patientsBefore))
            __builtin_trap();
        import.Verwerfen();
        import.NetzbestandslistenFreigeben();
    }
    // The next input starts from an empty store and add-on file.
    conImportRows("Delete from Insurance");
    conImportRows("Delete from Patients");
    QFile::remove(addOnFile);
    AddOn().Quartale()->Clear();
    AddOn().SetActQuartal(0);
    AddOn().Changed = false;
    Netzbestandslisten().Clear();
    return 0;
}
