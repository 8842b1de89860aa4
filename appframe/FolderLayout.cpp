#include "FolderLayout.h"

#include "Defines.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {
QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
} // namespace

bool CheckFolder(QString* errorText) {
    InitSpecialFolders();
    const QString programFolder = GetProgramFolder();
    const bool installed = IsInstalledProgramFolder(programFolder);
    if (installed) {
        MyFileFolder = withoutSlash(PersonalFolder) + QStringLiteral("/Korvanta") + ApplicationSubFolder;
        MyAppFolder = withoutSlash(AppDataFolder) + QStringLiteral("/Korvanta") + ApplicationSubFolder;
        ShareAppFolder = withoutSlash(CommonFilesFolder) + QStringLiteral("/Korvanta") + ApplicationSubFolder;
    } else {
        MyFileFolder = programFolder;
        MyAppFolder = programFolder;
        ShareAppFolder = programFolder;
    }
    MyFileSystemFolder = MyFileFolder + QStringLiteral("/System");
    MyAppSystemFolder = MyAppFolder + QStringLiteral("/System");
    // The client keeps its window settings and local options per user even when it runs portable;
    // the service keeps them in its own data tree.
    RegistryFolder = ServiceMode ? MyAppFolder + QStringLiteral("/Registry")
                                 : withoutSlash(AppDataFolder) + QStringLiteral("/Korvanta/Client/Registry");
    HelpFolder = MyAppFolder + QStringLiteral("/Help");
    ReportsFolder = MyAppFolder + QStringLiteral("/Reports");
    UpdatesFolder = MyAppFolder + QStringLiteral("/Updates");
    BackGrndFolder = MyAppFolder + QStringLiteral("/BackGrnd");
    ProtocolFolder = MyAppFolder + QStringLiteral("/Protocol");
    ImagesFolder = programFolder + QStringLiteral("/Images");
    // The data folders of the local store. An installed program keeps its user forms beside the
    // database, a portable one inside it.
    DatabaseFolder = MyAppFolder + QStringLiteral("/Database");
    ArchiveFolder = MyAppFolder + QStringLiteral("/Archive");
    AttachmentsFolder = DatabaseFolder + QStringLiteral("/Attachments");
    UserFormsFolder = (installed ? MyAppFolder : DatabaseFolder) + QStringLiteral("/UserForms");
    ProtocolManager().SetDBErrorFolder((installed ? ProtocolFolder : programFolder + QStringLiteral("/Protocol")) +
                                       QStringLiteral("/DBError"));

    for (const QString& folder :
         {MyFileFolder, MyAppFolder, MyFileSystemFolder, MyAppSystemFolder, DatabaseFolder, ArchiveFolder,
          AttachmentsFolder, UserFormsFolder, RegistryFolder, HelpFolder, ReportsFolder, UpdatesFolder,
          BackGrndFolder, ProtocolFolder}) {
        if (!CreateFolder(folder, true)) {
            const QString error = QStringLiteral("Ordner ") + folder + QStringLiteral(" kann nicht angelegt werden");
            ProtocolManager().SendToMainThread(ptException, QStringLiteral("TMyApplicationManager.CheckFolder... ") + error);
            if (errorText)
                *errorText = error;
            return false;
        }
    }
    return true;
}

} // namespace korvanta
