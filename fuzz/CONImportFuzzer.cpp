// The CON import step as a practice runs it on its quarterly billing file: the file is analysed by
// the billing statistics and its patients imported into the add-on quarter and the store of a tree
// of its own, for the tenant of practice 111111100. Byte 0 bit 0 asks for the roster list (the tree
// has none). Any bytes must be analysed and imported or refused with a report, never crash or hang;
// an import that fails leaves the add-on file and the store's patients as they were.
#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "billing/AddOn.h"
#include "billing/CONDateiImport.h"
#include "billing/Netzbestandsliste.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/FormatSettings.h"

#include "FuzzStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace korvanta;

QTemporaryDir& conImportFolder() {
    static QTemporaryDir folder;
    return folder;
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
    const QStringList patientsBefore = fuzz::FuzzStoreRows(QStringLiteral("Select count(*) from Patients"));
    {
        TCONDateiImport import;
        if (import.Analysieren(fileName) && !import.ImportPatienten() &&
            (conImportFileBytes(addOnFile) != addOnBefore ||
             fuzz::FuzzStoreRows(QStringLiteral("Select count(*) from Patients")) != patientsBefore))
            __builtin_trap();
        import.Verwerfen();
        import.NetzbestandslistenFreigeben();
    }
    // The next input starts from an empty store and add-on file.
    fuzz::FuzzStoreClear();
    QFile::remove(addOnFile);
    AddOn().Quartale()->Clear();
    AddOn().SetActQuartal(0);
    AddOn().Changed = false;
    Netzbestandslisten().Clear();
    return 0;
}
