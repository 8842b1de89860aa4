#include "FolderLayout.h"

#include "Defines.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QStringList>

namespace korvanta {

namespace {
QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
} // namespace

QString DataRootFolder(const QString& ProgramFolder, const QString& SubFolder) {
    InitSpecialFolders();
    const QString programFolder = withoutSlash(ProgramFolder);
    if (IsInstalledProgramFolder(programFolder))
        return withoutSlash(AppDataFolder) + QStringLiteral("/Korvanta") + SubFolder;
    return programFolder;
}

bool CheckFolder(QString* errorText, const QString& ProgramFolder) {
    const int trace = Logger().EnterMethode(QStringLiteral("TMyApplicationManager.CheckFolder..."));
    InitSpecialFolders();
    const QString programFolder = ProgramFolder.isEmpty() ? GetProgramFolder() : withoutSlash(ProgramFolder);
    const bool installed = IsInstalledProgramFolder(programFolder);
    MyAppFolder = DataRootFolder(programFolder, ApplicationSubFolder);
    if (installed) {
        MyFileFolder = withoutSlash(PersonalFolder) + QStringLiteral("/Korvanta") + ApplicationSubFolder;
        ShareAppFolder = withoutSlash(CommonFilesFolder) + QStringLiteral("/Korvanta") + ApplicationSubFolder;
    } else {
        MyFileFolder = programFolder;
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
    // The designer's symbol collection; its window creates it when it first needs it.
    SymbolsFolder = MyAppFolder + QStringLiteral("/Symbols");
    // The data folders of the local store. An installed program keeps its user forms beside the
    // database, a portable one inside it.
    DatabaseFolder = MyAppFolder + QStringLiteral("/Database");
    ArchiveFolder = MyAppFolder + QStringLiteral("/Archive");
    AttachmentsFolder = DatabaseFolder + QStringLiteral("/Attachments");
    UserFormsFolder = (installed ? MyAppFolder : DatabaseFolder) + QStringLiteral("/UserForms");
    ProtocolManager().SetDBErrorFolder(
        (installed ? ProtocolFolder : programFolder + QStringLiteral("/Protocol")) +
        QStringLiteral("/DBError"));

    QStringList folders{MyFileFolder, MyAppFolder};
    if (!installed)
        folders << ShareAppFolder;
    folders << MyFileSystemFolder << MyAppSystemFolder << DatabaseFolder << ArchiveFolder << AttachmentsFolder
            << UserFormsFolder;
    if (!installed)
        folders << ImagesFolder;
    folders << BackGrndFolder << RegistryFolder << ReportsFolder << UpdatesFolder << ProtocolFolder;
    Logger().Write(QStringLiteral("Verzeichnisse werden initialisiert..."));
    QStringList errors;
    for (const QString& folder : std::as_const(folders)) {
        if (CreateFolder(folder, true))
            continue;
        const QString error =
            QStringLiteral("Ordner ") + folder + QStringLiteral(" kann nicht angelegt werden");
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TMyApplicationManager.CheckFolder... ") + error);
        errors << error;
    }
    // Writes of settings files cut off by a kill leave their temporary files; they would pile up.
    for (const QString& folder : {MyFileSystemFolder, MyAppSystemFolder, DatabaseFolder, RegistryFolder})
        RemoveStaleTemporaryFiles(folder);
    if (errorText)
        *errorText = errors.join(QLatin1Char('\n'));
    Logger().LeaveMethode(trace);
    return errors.isEmpty();
}

} // namespace korvanta
