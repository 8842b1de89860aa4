#include "ClientStartUp.h"

#include "ActionUtils.h"
#include "ApplicationFonts.h"
#include "DBEngine.h"
#include "FolderLayout.h"
#include "KorvantaClientUtils.h"
#include "LanguageManager.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "SettingsFiles.h"
#include "SystemUtils.h"
#include "WordLists.h"
#include "billing/AddOn.h"
#include "billing/FuertherVertrag.h"
#include "billing/Netzbestandsliste.h"
#include "connection/KorvantaInterface.h"
#include "exchange/KorvantaFormHelper.h"
#include "exchange/KorvantaFormManager.h"
#include "link/StartHandler.h"
#include "model/UserFormsEventHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "os/ShellUtils.h"
#include "os/WMCopyDataManager.h"
#include "os/WindowAutomation.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/FormatSettings.h"
#include "window/InterRunManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korvanta {

const QString TClientStartUp::MutexName = QStringLiteral("KorvantaClientMutex");
const QString TClientStartUp::WindowClassName = QStringLiteral("TfrmKorvantaClientMain");

namespace {

// The protocol types whose reports go to the trace: all but ptUnknown and ptDebug.
constexpr TProtocolTypes TraceProtocolTypes = 894;

void report(TProtocolType type, const QString& text) {
    ProtocolManager().SendToMainThread(type, QStringLiteral("TClientStartUp... ") + text);
}

// A settings file of the start: a missing one leaves the object at its defaults, one that exists
// but cannot be read is reported.
template <class T> void loadSettingsFile(T& object, const QString& fileName, const char* what) {
    LoadSettingsFile(object, fileName, QLatin1String(what), QStringLiteral("TClientStartUp... "));
}

} // namespace

TClientStartUp::TClientStartUp(QObject* parent) : QObject(parent) {}

TClientStartUp::~TClientStartUp() {
    Finalise();
}

void TClientStartUp::Initialise(const QStringList& Arguments, const QString& ProgramFolder) {
    FProgramFolder = ProgramFolder.isEmpty() ? GetProgramFolder() : ProgramFolder;
    const QString programFile = Arguments.value(0);
    ApplicationVersion = GetFileVersionStr(programFile, true);
    ApplicationFileDate = GetFileDateTime(programFile);
    ApplicationTitle = QStringLiteral("Korvanta Derudi Client");
    ApplicationCaption = ApplicationTitle;
    ApplicationSubFolder = QStringLiteral("/Client");

    StartHandler().SetStartparameter(Arguments.value(1));

    WMCopyDataManager = std::make_unique<TWMCopyDataManager>(WindowClassName);
    WMCopyDataManager->SetActive(true);

    LoggerProtocolTypes = TraceProtocolTypes;
    InitSpecialFolders();
    Logger().LogFileMode = LogFileModeStringList;
    Logger().CheckActive(FProgramFolder + QStringLiteral("/KorvantaClient.log"),
                         AppDataFolder + QStringLiteral("Korvanta/Client/KorvantaClient.log.txt"));
    Logger().WriteEmptyRow();
    Logger().Write(QString(75, QLatin1Char('-')));
    Logger().Write(QStringLiteral("Start Korvanta Derudi Client..."));

    QString folderError;
    if (!CheckFolder(&folderError, FProgramFolder))
        ShellManager().ShowMessage(QStringLiteral("Fehler bei der Erstellung eines Datei-Ordners... ") +
                                   folderError);

    const TKorvantaClientManager& files = KorvantaClientManager();
    loadSettingsFile(Options(), files.GetOptionsBinFile(), "Optionen");
    Options().ValidateProperties();
    loadSettingsFile(LocalOptions(), files.GetLocalOptionsBinFile(), "Lokale Optionen");
    DBEngine().SetDatabasePath(Options().DatabaseEngineFolder());
    InstallFormHooks();
    loadSettingsFile(Mandanten(), files.GetMandantenBinFile(), "Mandanten");
    loadSettingsFile(KorvantaFormManager(), files.GetKorvantaFormsBinFile(), "Installierte Formulare");
    FuertherVertrag().LoadAtStart(files.GetFuertherVertragBinFile());
    loadSettingsFile(AddOn(), files.GetAddOnBinFile(), "Add-on-Vertrag");
    loadSettingsFile(Netzbestandslisten(), files.GetNetzbestandslistenBinFile(), "Netzbestandslisten");
    loadSettingsFile(NetzbestandsDifferenzlisten(), files.GetNetzbestandsDifferenzlistenBinFile(),
                     "Netzbestandsdifferenzlisten");
}

bool TClientStartUp::ApplySingleInstanceRule() {
    const QString startparameter = StartHandler().Startparameter();
    if (!startparameter.isEmpty() && Options().RunMode() != RunModeLaufendeInstanzVerwendenOderNeuStarten)
        return true;
    if (startparameter.isEmpty()) {
        // A one-shot permission of the self-restart: this start runs beside the old instance.
        QFile ignoreMutex(MyAppFolder + QStringLiteral("/IgnoreMutex.txt"));
        if (ignoreMutex.exists()) {
            ignoreMutex.remove();
            return true;
        }
    }
    bool alreadyExists = false;
    FMutex = ShellManager().TryCreateMutex(MutexName, &alreadyExists);
    if (FMutex) {
        listenForHandOvers();
        return true;
    }
    if (!alreadyExists)
        return true; // the lock file cannot be written (reported): run unguarded rather than not at all
    FExitCode = 0;
    if (startparameter.isEmpty()) {
        ShellManager().ShowMessage(QStringLiteral("Dieses Programm kann nur einmal gestartet werden!"));
        ForceForegroundWindowOfClass(WindowClassName);
    } else {
        handOverToRunningClient(startparameter);
    }
    return false;
}

void TClientStartUp::listenForHandOvers() {
    FReceiver = std::make_unique<TWMCopyDataReceiver>();
    FReceiver->OnCopyDataLater = [this](quint64, const QString& text, TWMCopyDataReceiver::TAnswer answer) {
        FWaitingCalls.push_back({text, std::move(answer)});
        handleWaitingCalls();
    };
    FReceiver->Listen(WindowClassName);
}

void TClientStartUp::handOverToRunningClient(const QString& Startparameter) {
    ForceForegroundWindowOfClass(WindowClassName);
    if (!TWMCopyDataManager::HandOverAndWait(WindowClassName, Startparameter, HandOverConnectMs)) {
        const QString text =
            QStringLiteral("Der laufende Korvanta Derudi Client hat den Aufruf \"%1\" nicht angenommen")
                .arg(Startparameter);
        report(ptError, text);
        Logger().Write(text);
        FExitCode = 1;
    }
}

void TClientStartUp::SetHandOverHandler(std::function<void(const QString& Call)> Handler) {
    FHandOverHandler = std::move(Handler);
    handleWaitingCalls();
}

void TClientStartUp::handleWaitingCalls() {
    // A handler that shows a dialog runs the event loop: a call arriving meanwhile waits its turn.
    if (FHandling || !FHandOverHandler)
        return;
    FHandling = true;
    while (!FWaitingCalls.empty()) {
        TWaitingCall call = std::move(FWaitingCalls.front());
        FWaitingCalls.pop_front();
        FHandOverHandler(call.Text);
        call.Answer(1);
    }
    FHandling = false;
}

bool TClientStartUp::ReleaseMutex() {
    if (!FMutex)
        return false;
    ShellManager().DoReleaseMutex(FMutex);
    FMutex.reset();
    return true;
}

void TClientStartUp::Finalise() {
    if (FFinalised)
        return;
    FFinalised = true;
    FReceiver.reset();
    if (Logger().Active()) {
        Logger().Done();
        Logger().SaveToFile();
    }
    if (FMutex)
        ShellManager().DoReleaseMutex(FMutex);
    WMCopyDataManager.reset();
}

void LoadStartSettings(QObject* Owner) {
    Logger().Write(QStringLiteral("Sprachentreiber werden geladen..."));
    LoadWordLists(Owner, MyAppSystemFolder + QStringLiteral("/Languages"));
    TFormatSettings settings = FormatSettings();
    if (settings.DecimalSeparator == u'.' && settings.ThousandSeparator == u'.') {
        settings.DecimalSeparator = u',';
        SetFormatSettings(settings);
    }
    SystemClas().OnGetCryptKey = OnGetSystemCryptKey;
    SystemClas().LoadFromFile(KorvantaClientManager().GetSystemBinFile());
    Logger().Write(QStringLiteral("Schriftarten werden geladen..."));
    LoadApplicationFonts(ApplicationFontsFileName());
    Logger().Write(QStringLiteral("Sprachinhalte werden übersetzt..."));
    LanguageManager().TranslateGlobalWords();
    ActionManager().LocalisizeCaptions();
}

void SetSendingBufferFolder() {
    const QString sendBuffer = MyAppFolder + QStringLiteral("/SendBuffer");
    CreateFolder(sendBuffer, true);
    KorvantaInterface().SendingBufferFolder = sendBuffer;
}

void InstallFormHooks() {
    // The patient store keeps and confirms the patients' forms as exchanged forms.
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    // Scripts of forms from other practices reach outside their form only once their sender is trusted.
    InstallKorvantaFormTrust();
    // The failures of user-form scripts become error entries of the event protocol.
    InterRunManager().OnInterRunMessage = [](QObject* Window, TProgram* Program, const QString& Msg,
                                             bool WithSyntaxParser) {
        KorvantaFormHelper().OnInterRunMessage(Window, Program, WithSyntaxParser, Msg);
    };
    TUserFormsEventHandler& forms = UserFormsEventHandler();
    forms.OnGetInstitutionsID = [](QObject*) { return KorvantaFormHelper().OnGetInstitutionsID(); };
    forms.OnGetInstitutionOfID = [](QObject*, const AnsiString& ID) {
        return KorvantaFormHelper().OnGetInstitutionOfID(ID);
    };
    forms.OnGetUserID = [](QObject*) { return KorvantaFormHelper().OnGetUserID(); };
    forms.OnGetUserOfID = [](QObject*, const AnsiString& ID) {
        return KorvantaFormHelper().OnGetUserOfID(ID);
    };
}

} // namespace korvanta
