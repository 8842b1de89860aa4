/*
 * Builds the default settings, brings loaded values into their allowed ranges and creates the
 * folders they name. Both settings objects sit in global slots and take their default folders from
 * MyAppFolder at construction, so that variable must be filled before Options() or LocalOptions()
 * is first called. ForceDirectories works on whatever the folder fields hold at that moment, so it
 * belongs after loading; earlier it would create the default folders instead of the stored ones.
 */
#include "OptionsUtils.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TOptions> g_options;
constinit GlobalSlot<TLocalOptions> g_localOptions;

// A folder below the data root, where the original put it below the program folder.
AnsiString dataFolder(const char* name) {
    return AnsiString(MyAppFolder + QLatin1Char('/') + QLatin1StringView(name));
}

} // namespace

TOptions& Options() {
    return g_options.Get();
}

TLocalOptions& LocalOptions() {
    return g_localOptions.Get();
}

// ---- TOptions ---------------------------------------------------------------------------------------

TOptions::TOptions(QObject* AOwner)
    : TStreamableClass(AOwner), FKorvantaImportFolder(dataFolder("KorvantaImport")),
      FKorvantaExportFolder(dataFolder("KorvantaExport")), FGDTImportFolder(dataFolder("GDTImport")),
      FDocumentsImportFolder(dataFolder("DocumentImport")), FGDTExportFolder(dataFolder("GDTExport")),
      FDocumentsExportFolder(dataFolder("DocumentExport")), FDocumentsFolder(dataFolder("Documents")),
      FDatabaseEngineFolder(dataFolder("Database")) {}

void TOptions::ValidateProperties() {
    // For example 50 becomes 100 and 20000 becomes 10000. The u suffixes matter: std::clamp needs
    // its three arguments to be of one type.
    FMaxProtocolLines = std::clamp(FMaxProtocolLines, 100u, 10000u);
    if (FDelayReceiveDocuments < 10000)
        SetDelayReceiveDocuments(10000);
    // A value of 5000 was raised to 10000 just above and passes here; 3600001 falls back to 60000.
    if (FDelayReceiveDocuments > 3600000)
        SetDelayReceiveDocuments(60000);
    // Above the range it becomes a tenth of its value at creation, as the original did.
    if (FDelayReceiveConfirmations < 10000)
        FDelayReceiveConfirmations = 10000;
    else if (FDelayReceiveConfirmations > 3600000)
        FDelayReceiveConfirmations = 180000;
    // Set without a test, so a loaded value is overwritten too.
    FIdTCPClientReadTimeOut = 250;
    FIdTCPClientThreadSleep = 1;
    if (FStarcFeldtrennzeichen.isEmpty())
        FStarcFeldtrennzeichen = ".";
    FCharCode = ccISO8859;
}

void TOptions::ForceDirectories() {
    for (const AnsiString* folder :
         {&FGDTImportFolder, &FDocumentsImportFolder, &FGDTExportFolder, &FDocumentsExportFolder,
          &FDocumentsFolder, &FKorvantaImportFolder, &FKorvantaExportFolder}) {
        if (!folder->isEmpty())
            ForceFolder(folder->toQString());
    }
}

// ---- TLocalOptions ----------------------------------------------------------------------------------

TLocalOptions::TLocalOptions(QObject* AOwner)
    : TStreamableClass(AOwner), FBDTPatientenWechselVerzeichnis(dataFolder("BDT")) {}

void TLocalOptions::SetTimerImportKorvantaDocumentsInterval(int Value) {
    if (FTimerImportKorvantaDocumentsInterval == Value)
        return;
    FTimerImportKorvantaDocumentsInterval = std::max(Value, 1000);
    Change();
}

} // namespace korvanta
