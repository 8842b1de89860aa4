#include "FolderLayout.h"

#include "Defines.h"
#include "os/PrivateDataTree.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace korvanta {

namespace {
QString withoutSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Where the narrowing at start looks. An installed program's data roots are its own; a portable
// program folder holds the program as well, so there the folder keeps its mode, and its programs
// (what carries an exec bit), its pictures and the word lists and command file it ships are left.
void narrowDataTree(const QStringList& Tree, const QString& ProgramFolder, bool Installed) {
    QStringList roots;
    QStringList keep;
    for (const QString& root : Tree) {
        if (Installed || QDir::cleanPath(root) != QDir::cleanPath(ProgramFolder)) {
            roots << root;
            continue;
        }
        const QFileInfoList entries = QDir(root).entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden |
                                                               QDir::NoDotAndDotDot | QDir::NoSymLinks);
        const QFileDevice::Permissions program =
            QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        for (const QFileInfo& entry : entries)
            if (entry.isDir() ? entry.fileName() != QLatin1String("Images")
                              : !(entry.permissions() & program))
                roots << entry.absoluteFilePath();
        keep << root + QStringLiteral("/System/Languages") << root + QStringLiteral("/System/Commands.txt");
    }
    const TNarrowedRights narrowed = NarrowToOwner(roots, keep);
    if (narrowed.Folders + narrowed.Files > 0)
        ProtocolManager().SendToMainThread(
            ptWarning,
            QStringLiteral("Die Datenablage war auch für andere Benutzer zugänglich: %1 Ordner und %2 "
                           "Dateien (zuerst %3) sind jetzt nur noch für ihren Eigentümer zugänglich.")
                .arg(narrowed.Folders)
                .arg(narrowed.Files)
                .arg(narrowed.First));
    if (!narrowed.Failures.isEmpty())
        ProtocolManager().SendToMainThread(
            ptError,
            QStringLiteral("Die Zugriffsrechte von %1 Einträgen der Datenablage können nicht eingeschränkt "
                           "werden, zuerst %2")
                .arg(narrowed.Failures.size())
                .arg(narrowed.Failures.first()));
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

    // The data tree is its user's alone: what is made in it from now on is private, and what an
    // earlier run, another program or a hand left wider is narrowed below, once the folders exist.
    // The client's own folder of the user data folder holds its window settings and its trace.
    QStringList tree{MyAppFolder};
    if (MyFileFolder != MyAppFolder)
        tree << MyFileFolder;
    if (!ServiceMode && !tree.contains(QFileInfo(RegistryFolder).path()))
        tree << QFileInfo(RegistryFolder).path();
    SetPrivateDataTree(tree);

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
    narrowDataTree(tree, programFolder, installed);
    if (errorText)
        *errorText = errors.join(QLatin1Char('\n'));
    Logger().LeaveMethode(trace);
    return errors.isEmpty();
}

} // namespace korvanta
