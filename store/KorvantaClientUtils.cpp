/*
 * Builds the paths of the program's data files from global folder variables and fixed names. The
 * variables are read at each call and no path is kept, so they must be set before the first call,
 * and a later change shows in later results. Plain names in the database folder go through
 * inDatabase, the roster lists through rosterListFile, which also makes their folder, and the
 * quarter files through quarterText.
 */
#include "KorvantaClientUtils.h"

#include "Defines.h"
#include "os/ComputerUtils.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TKorvantaClientManager> g_korvantaClientManager;

QString inDatabase(const QString& name) {
    // DatabaseFolder is expected without a trailing slash, as one is added here: "/data/db" and
    // "Options.Bin" give "/data/db/Options.Bin".
    return DatabaseFolder + QLatin1Char('/') + name;
}

QString rosterFolder() {
    return DatabaseFolder + QStringLiteral("/Netzbestandslisten");
}

QString quarterText(double aQuartal) {
    // Exactly 0 stands for the present day. Days of one quarter give the same text: 1 October and
    // 15 November 2022 both become "2022-4", so a caller need not pass the quarter's first day.
    const double day = aQuartal == 0 ? ToDateTime(Clock().Now()) : aQuartal;
    return QString::number(GetYearOfDate(day)) + QLatin1Char('-') + QString::number(GetQuartalOfDate(day));
}

// The roster-list file in its folder, which is created when missing.
QString rosterListFile(const QString& name, const char* getter) {
    // Two kinds of failure end differently: a folder still missing after CreateFolder is reported
    // and the name returned all the same, while an exception is reported with the getter's name
    // and gives an empty string. Callers must expect both.
    try {
        const QString folder = rosterFolder();
        if (!FolderExists(folder)) {
            ProtocolManager().SendToMainThread(ptInfoDetail, QStringLiteral("Verzeichnis ") + folder +
                                                                 QStringLiteral(" wird erstellt..."));
            CreateFolder(folder, true);
            // Asks the disk again, so a failure that CreateFolder does not raise is noticed too.
            if (!FolderExists(folder))
                ProtocolManager().SendToMainThread(ptError,
                                                   QStringLiteral("Verzeichnis ") + folder +
                                                       QStringLiteral(" kann nicht erstellt werden!"));
        }
        return folder + QLatin1Char('/') + name;
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TOstvaleManager.") +
                                                            QLatin1StringView(getter) +
                                                            QStringLiteral("... ") + ExceptionMessage(e));
        return {};
    }
}

} // namespace

TKorvantaClientManager& KorvantaClientManager() {
    return g_korvantaClientManager.Get();
}

QString TKorvantaClientManager::GetSearchOptionsBinFile(const QString& Attachment) const {
    // Attachment becomes part of the name: "Mandanten" gives "SearchOptionsMandanten.Bin",
    // distinct from the tenants' own "Mandanten.Bin".
    return inDatabase(QStringLiteral("SearchOptions") + Attachment + QStringLiteral(".Bin"));
}

QString TKorvantaClientManager::GetSystemBinFile() const {
    return MyFileSystemFolder + QStringLiteral("/System.Bin");
}

QString TKorvantaClientManager::GetSystemKeyFile() const {
    return MyAppFolder + QStringLiteral("/SystemKey.txt");
}

QString TKorvantaClientManager::GetServiceViewerKeyFile() const {
    return MyAppFolder + QStringLiteral("/ServiceViewerKey.txt");
}

QString TKorvantaClientManager::GetServiceMessageKeyFile() const {
    return MyAppFolder + QStringLiteral("/ServiceMessageKey.txt");
}

QString TKorvantaClientManager::GetOptionsBinFile() const {
    return inDatabase(QStringLiteral("Options.Bin"));
}

QString TKorvantaClientManager::GetOptionsSVBinFile() const {
    return inDatabase(QStringLiteral("OptionsSV.Bin"));
}

QString TKorvantaClientManager::GetLocalOptionsBinFile() const {
    // The parentheses are needed because + binds tighter than the conditional; without them the
    // service would get the bare DatabaseFolder with no file name.
    return (ServiceMode ? DatabaseFolder : RegistryFolder) + QStringLiteral("/LocalOptions.Bin");
}

QString TKorvantaClientManager::GetKorvantaInterfaceBinFile() const {
    return inDatabase(QStringLiteral("KorvantaInterface.Bin"));
}

QString TKorvantaClientManager::GetUpdateOptionsBinFile() const {
    return inDatabase(QStringLiteral("UpdateOptions.Bin"));
}

QString TKorvantaClientManager::GetKorvantaFormsBinFile() const {
    return inDatabase(QStringLiteral("KorvantaForms.Bin"));
}

QString TKorvantaClientManager::GetUserFormsControlPanelBinFile() const {
    return inDatabase(QStringLiteral("UserFormsControlPanel.Bin"));
}

QString TKorvantaClientManager::GetFuertherVertragBinFile() const {
    return inDatabase(QStringLiteral("FuertherVertrag.Bin"));
}

QString TKorvantaClientManager::GetMedicalDataTypeCatalogBinFile() const {
    return inDatabase(QStringLiteral("MedicalDataTypeCatalog.Bin"));
}

QString TKorvantaClientManager::GetDiagnoseKatalogItemsBinFile() const {
    return inDatabase(QStringLiteral("DiagnoseKatalogItems.Bin"));
}

QString TKorvantaClientManager::GetZiffernKatalogItemsBinFile() const {
    return inDatabase(QStringLiteral("ZiffernKatalogItems.Bin"));
}

QString TKorvantaClientManager::GetKorvantaFormGroupsBinFile() const {
    return inDatabase(QStringLiteral("KorvantaFormGroups.Bin"));
}

QString TKorvantaClientManager::GetFormSenderTrustBinFile() const {
    // TFormSenderTrust compares this path with the one it last read, so a changed DatabaseFolder
    // makes it load the marks found there.
    return inDatabase(QStringLiteral("FormSenderTrust.Bin"));
}

QString TKorvantaClientManager::GetMandantenBinFile() const {
    return inDatabase(QStringLiteral("Mandanten.Bin"));
}

QString TKorvantaClientManager::GetDatabaseEngineBinFile() const {
    return inDatabase(QStringLiteral("DatabaseEngine.Bin"));
}

QString TKorvantaClientManager::GetZeitsprungFileName(const QString& aID) const {
    // The computer name is a folder level of its own, so computers sharing one RegistryFolder keep
    // separate settings: "PC1" and "MainForm" end in "/PC1/ZeitsprungMainForm.Bin".
    return RegistryFolder + QLatin1Char('/') + GetComputerNameCached() + QStringLiteral("/Zeitsprung") + aID +
           QStringLiteral(".Bin");
}

QString TKorvantaClientManager::GetLocalBindingsBinFile() const {
    return inDatabase(QStringLiteral("LocalBindings.Bin"));
}

QString TKorvantaClientManager::GetAddOnBinFile() const {
    return inDatabase(QStringLiteral("AddOn.Bin"));
}

QString TKorvantaClientManager::GetTempFolder() const {
    return MyAppFolder + QStringLiteral("/Temp");
}

QString TKorvantaClientManager::GetNetzbestandslistenBinFile() const {
    return rosterListFile(QStringLiteral("Netzbestandsliste.Bin"), "GetNetzbestandslistenBinFile");
}

QString TKorvantaClientManager::GetNetzbestandsQuartalBlobBinFile(double aQuartal) const {
    // Unlike the roster-list getters, this neither checks nor creates the folder; on a new
    // database a writer needs it made first, for instance by GetNetzbestandslistenBinFile.
    return rosterFolder() + QLatin1Char('/') + quarterText(aQuartal) + QStringLiteral(".Bin");
}

QString TKorvantaClientManager::GetNetzbestandsDifferenzlistenBinFile() const {
    return rosterListFile(QStringLiteral("NetzbestandsDifferenzliste.Bin"),
                          "GetNetzbestandsDifferenzlistenBinFile");
}

QString TKorvantaClientManager::GetNetzbestandsDifferenzQuartalBlobBinFile(double aQuartal) const {
    // For one quarter this gives "2022-4Differenz.Bin", which lies beside "2022-4.Bin" in the same
    // folder; only the suffix keeps the two apart.
    return rosterFolder() + QLatin1Char('/') + quarterText(aQuartal) + QStringLiteral("Differenz.Bin");
}

} // namespace korvanta
