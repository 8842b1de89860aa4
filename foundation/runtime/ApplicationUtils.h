#pragma once

#include <QString>

#include <functional>

// Program-wide titles, version and folders, and small routines about the program itself.
//
// The folder variables start as placeholders; the program's folder check (appframe's CheckFolder)
// fills them before any settings file is read. Folders are stored without a trailing slash unless
// a comment says otherwise. Written on the main thread at start-up, read everywhere afterwards.
namespace korvanta {

inline QString ApplicationTitle;
inline QString ApplicationCaption;
inline QString ApplicationVersion;
inline double ApplicationStartTime = 0;
inline double ApplicationFileDate = 0;
// "/Client" in the client, "/KorvantaClientService" in the service.
inline QString ApplicationSubFolder;
// The service flag: true in the service, which sets it before its folders are laid out; false in
// the client. It moves the Registry folder and "LocalOptions.Bin" into the service's data tree.
inline bool ServiceMode = false;

// With trailing slash (InitSpecialFolders).
inline QString DesktopFolder = QStringLiteral("/Desktop");
inline QString PersonalFolder = QStringLiteral("/Eigene Dateien");
inline QString AppDataFolder = QStringLiteral("/Anwendungsdaten");
inline QString CommonFilesFolder = QStringLiteral("/Gemeinsame Dateien");
inline QString ProgramFilesFolder = QStringLiteral("/Programme");
inline QString CommonDocumentsFolder;

inline QString MyFileFolder = QStringLiteral("/MyFileFolder");
inline QString MyFileSystemFolder = QStringLiteral("/System");
inline QString MyAppFolder = QStringLiteral("/MyAppFolder");
inline QString MyAppSystemFolder = QStringLiteral("/System");
inline QString ShareAppFolder = QStringLiteral("/ShareAppFolder");
inline QString ImagesFolder = QStringLiteral("/Images");
inline QString SymbolsFolder = QStringLiteral("/Symbols");
inline QString ReportsFolder = QStringLiteral("/Reports");
inline QString RegistryFolder = QStringLiteral("/Registry");
inline QString BackGrndFolder = QStringLiteral("/BackGrnd");
inline QString HelpFolder = QStringLiteral("/Help");
inline QString ProtocolFolder = QStringLiteral("/Protocol");
inline QString TemplatesFolder = QStringLiteral("/Templates");
inline QString WordFolder = QStringLiteral("/Word");
inline QString ImportFolder = QStringLiteral("/Import");
inline QString ExportFolder = QStringLiteral("/Export");
inline QString UpdatesFolder = QStringLiteral("/Updates");

inline QString ShortCutsFileName = QStringLiteral("ShortCutsPro.Bin");
inline QString ActionsFileName = QStringLiteral("ActionsPro.Bin");
inline QString MainMenuFileName = QStringLiteral("MainMenuPro.Bin");
inline QString ToolBarFileName = QStringLiteral("ToolBarPro.Bin");
inline QString MultiBarFileName = QStringLiteral("MultiBarPro.Bin");

// Folder of the running program's file, without trailing slash.
QString GetProgramFolder();

// Fills DesktopFolder, PersonalFolder, AppDataFolder, CommonFilesFolder, ProgramFilesFolder and
// CommonDocumentsFolder from the desktop's standard folders, each with a trailing slash.
bool InitSpecialFolders();

// The program folder equals ProgramFilesFolder + S, compared without regard to case.
bool IsInProgramFilesFolder(const QString& S);

// Whether the program runs installed, with its data in the user's folders: on Linux, when its own
// folder is not writable (a package under /usr or /opt). A writable program folder (a build tree,
// a portable copy) keeps all data below itself.
bool IsInstalledProgramFolder(const QString& programFolder);

// Keeps the event loop running for the given milliseconds; returns at once for 0 or without an
// application object.
void WaitWithMessages(unsigned Milliseconds);

// The busy cursor of long operations. The GUI programs install the handler; without one (service,
// tests) the calls do nothing.
void ShowHourglass();
void ShowDefaultCursor();
void SetBusyCursorHandler(std::function<void(bool busy)> handler);

// Developer-machine test, computed once per run: program folder + "/TeamHolmgrave.txt" holds
// exactly the build's developer code. Builds without a code (the default) never count as a
// developer machine, so release builds carry no maker tools.
bool IsDeveloperMachine();

} // namespace korvanta
