/*
 * Builds the service module inside the test process on a temporary program folder and undoes its
 * effects on process-wide state afterwards. The constructor saves the global folder strings,
 * options and protocol types before it redirects them, then starts the application layer and
 * creates the module. The destructor drops the module, resets the shared managers and writes the
 * saved values back. Construction does not start the module, so a test calls start() or
 * startAndInitialise() once its files are in place.
 */
#include "ServiceModulFixture.h"

#include "ServiceApplication.h"

#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "MessageHandlerUtils.h"
#include "ServiceViewManagerUtils.h"
#include "ServicesUtils.h"
#include "ShippedWordLists.h"
#include "WordLists.h"
#include "connection/KorvantaInterface.h"
#include "core/Timer.h"
#include "exchange/KorvantaFormManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>

namespace korvanta::test {

// Home is declared before Runtime in the class, so its path already exists when the run-time
// variable is set from it.
ServiceModulFixture::ServiceModulFixture()
    : Runtime("XDG_RUNTIME_DIR", QFile::encodeName(Home.path())), m_savedTypes(ProtocolTypes) {
    // Each string is kept as its address plus a copy of its value, so the destructor can restore
    // it without naming it again. A folder string the tests change has to be in this list.
    for (QString* folder :
         {&MyAppFolder,          &MyFileFolder,     &MyAppSystemFolder,  &MyFileSystemFolder,
          &ShareAppFolder,       &RegistryFolder,   &HelpFolder,         &ReportsFolder,
          &UpdatesFolder,        &BackGrndFolder,   &ProtocolFolder,     &ImagesFolder,
          &DatabaseFolder,       &ArchiveFolder,    &AttachmentsFolder,  &UserFormsFolder,
          &ApplicationSubFolder, &ApplicationTitle, &ApplicationCaption, &ApplicationVersion})
        m_savedFolders.emplace_back(folder, *folder);
    m_savedOptions.Assign(&Options());
    m_savedLocalOptions.Assign(&LocalOptions());
    Program = Root.path() + QStringLiteral("/KorvantaClientService");
    QDir().mkpath(Program);
    // EXPECT rather than ASSERT, because a constructor cannot return early the way ASSERT does.
    EXPECT_TRUE(CopyShippedWordLists(Program));
    // The options' folders were made before any data tree was laid out: they go into this one.
    TOptions& options = Options();
    // Program has to be set by now, since path() puts it in front: "GDTImport" becomes
    // KorvantaClientService/GDTImport below Root.
    for (const auto& [set, name] : {std::pair{&TOptions::SetKorvantaImportFolder, "KorvantaImport"},
                                    {&TOptions::SetKorvantaExportFolder, "KorvantaExport"},
                                    {&TOptions::SetGDTImportFolder, "GDTImport"},
                                    {&TOptions::SetDocumentsImportFolder, "DocumentImport"},
                                    {&TOptions::SetGDTExportFolder, "GDTExport"},
                                    {&TOptions::SetDocumentsExportFolder, "DocumentExport"},
                                    {&TOptions::SetDocumentsFolder, "Documents"},
                                    {&TOptions::SetDatabaseEngineFolder, "Database"}})
        (options.*set)(AnsiString(path(QLatin1String(name))));
    DBEngine().ProgramFolder = Program;
    // The network link goes to a loopback port where nothing listens, unless a test names a server.
    QTcpServer unused;
    // Without a port argument the system picks a free one. The socket closes when the constructor
    // ends, while its number stays in the interface.
    unused.listen(QHostAddress::LocalHost);
    KorvantaInterface().SetIP("127.0.0.1");
    KorvantaInterface().SetPort(unused.serverPort());
    // As the program starts; the recorder takes the reports from the journal afterwards.
    StartKorvantaClientService(*QCoreApplication::instance());
    Reports = std::make_unique<TReportRecorder>();
    Modul = std::make_unique<TKorvantaClientServiceModul>();
    Modul->ProgramFolder = Program;
    Modul->ProgramFile = path(QStringLiteral("KorvantaClientService"));
}

// The module goes first, while the managers it uses still exist; the temporary folders are members
// and outlast this body.
ServiceModulFixture::~ServiceModulFixture() {
    Modul.reset();
    ResetMessageHandler();
    ResetServiceViewManager();
    ResetServicesManager();
    KorvantaInterface().SendingBufferFolder.clear();
    ResetKorvantaInterface();
    ResetDBEngine();
    ResetWordLists();
    ResetLogger();
    Mandanten().Clear();
    KorvantaFormManager().KorvantaForms()->Clear();
    ApplicationManager().SetApplicationStates(0);
    Options().Assign(&m_savedOptions);
    LocalOptions().Assign(&m_savedLocalOptions);
    ServiceMode = false;
    Reports.reset();
    StopKorvantaClientService(*QCoreApplication::instance());
    ProtocolTypes = m_savedTypes;
    // Written back last, so nothing above can change the restored strings again.
    for (const auto& [folder, value] : m_savedFolders)
        *folder = value;
}

void ServiceModulFixture::start() {
    Modul->ServiceCreate();
    ASSERT_TRUE(Modul->ServiceStart());
    ProtocolManager().SetThreadWindowHandle(nullptr);
}

void ServiceModulFixture::startAndInitialise() {
    start();
    // Calls the handler directly, so no event loop has to run and no interval has to pass.
    Modul->TimerIniApplicationTimer(Modul->TimerIniApplication);
}

void ServiceModulFixture::write(const QString& Name, const QByteArray& Content) const {
    // Name may contain subfolders; the missing ones are made first.
    QDir().mkpath(QFileInfo(path(Name)).path());
    WriteFileBytes(path(Name), Content);
}

std::vector<bool> ServiceModulFixture::timersOn() const {
    std::vector<bool> on;
    for (const TTimer* timer : Modul->Timers())
        on.push_back(timer->Enabled());
    return on;
}

} // namespace korvanta::test
