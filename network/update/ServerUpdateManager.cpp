/*
 * Runs one online update from check to installation, and builds the package and information file
 * of a set. DownloadUpate creates a TRun, whose Execute sets up a transfer, has the manifest
 * verified, reads the information file, compares versions and only then fetches and installs the
 * package. The run's members carry the transfer manager, manifest and protocol lines from step to
 * step, so order matters: fetch needs makeTransfer, and fetchConfirmed needs fetchManifest. When
 * building, an update must exist, as MakeUpdateFiles adds one, before AddUpdateFile and
 * SaveUpdateFile will work.
 */
#include "update/ServerUpdateManager.h"

#include "EventHandlerUtils.h"
#include "connection/KorvantaInterface.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "update/ClientUpdateManager.h"
#include "update/ForeignUpdateManifest.h"
#include "update/UpdateInfo.h"
#include "update/UpdateOptions.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace korvanta {

namespace {

// A report that also goes to the log file.
void serverUpdateReportL(TProtocolType Type, const QString& Text) {
    Report(Type, Text);
    if (Logger().Active())
        Logger().WriteWithLevel(Text);
}

// The transfer managers' four kinds of report: information, error, exception, extra information.
TProtocolType serverUpdateReportType(int InfoType) {
    static constexpr TProtocolType types[] = {ptInfo, ptError, ptException, ptInfoDetail};
    // InfoType is an index into the table, so 1 gives ptError. A number outside 0 to 3 becomes
    // plain information instead of reading past the array.
    return InfoType >= 0 && InfoType < 4 ? types[InfoType] : ptInfo;
}

// Handling pending events lets windows repaint between long steps, but it also means that other
// slots can run in the middle of Execute. Without an application object it does nothing.
void serverUpdateProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The missing server is told once per program run, not at every check.
bool g_serverUpdateNoServerReported = false;

} // namespace

// The state of one DownloadUpate: the transfer manager, the protocol lines and the verified
// manifest.
class TServerUpdateManager::TRun {
public:
    TRun(TServerUpdateManager& Owner, const QString& FileName)
        : FOwner(Owner), FFileName(FileName), FDownloads(MyAppFolder + QStringLiteral("/Downloads")) {}

    // Step by step; false as soon as one fails.
    bool Execute(TUpdateOptions* UpdateOptions, const TNotifyEvent& InfoRestartApp, TUpdateCryptMode Mode);

private:
    // The time stamp is put directly before Text, which is why the callers' texts begin with a
    // space.
    void line(const QString& Text) {
        FLines.append(FormatDateTime(QStringLiteral("yyyy-mm-dd hh-nn-ss"), ToDateTime(Clock().Now())) + Text);
    }
    // Lines reach the file only through this call, so a path out of Execute that skips it loses
    // the lines of its run. The text includes the earlier runs' lines, which Execute loads at its
    // start.
    void saveProtocol() {
        QString text;
        for (const QString& l : std::as_const(FLines))
            text += l + QStringLiteral("\r\n");
        Str2File(text.toUtf8(), protocolFile());
    }
    QString protocolFile() const { return FDownloads + QStringLiteral("/Protocol.txt"); }
    QString local(const QString& Name) const { return FDownloads + QLatin1Char('/') + Name; }
    // Passive: the FTP manager's data connections (the installation's FTPPassiveMode).
    bool makeTransfer(bool Passive);
    // The server file Name into Bytes; false, reported, when it cannot be fetched.
    bool fetch(const QString& Name, QByteArray& Bytes);
    // Fetched and confirmed by the manifest, then written to Downloads.
    bool fetchConfirmed(const QString& Name, QByteArray& Bytes);
    bool fetchManifest();

    TServerUpdateManager& FOwner;
    QString FFileName;
    QString FDownloads;
    QStringList FLines;
    // makeTransfer sets at most one of the two managers. Later steps take a non-null FFtp to mean
    // FTP and otherwise use FHttp without testing it.
    std::unique_ptr<THTTPManager> FHttp;
    std::unique_ptr<TFTPManager> FFtp;
    // Filled by Verify in fetchManifest; fetchConfirmed checks each file against it.
    TForeignUpdateManifest FManifest;
    // A setting that makes no transfer (not a missing server).
    bool FSettingRefused = false;
};

// Creates the manager for the owner's DownloadMode. False means either that the host or base
// address is empty or that FtpTls is unknown; FSettingRefused tells Execute which of the two it
// was.
bool TServerUpdateManager::TRun::makeTransfer(bool Passive) {
    const TOnlineUpdateSettings& settings = OnlineUpdateSettings();
    if (FOwner.DownloadMode() == DownloadModeFTP) {
        if (settings.FtpHost.isEmpty())
            return false;
        FFtp = std::make_unique<TFTPManager>(nullptr, FOwner.UseIndy(), FOwner.LogPath());
        // The lambda holds a pointer to this run, which owns the manager, so the run must not be
        // moved or copied while a transfer can report.
        FFtp->OnFTPInfoMessage = [this](TFTPManager* Sender, TFTPInfoType Type, const QString& Info) {
            FOwner.OnFTPInfoMessage(Sender, Type, Info);
        };
        FFtp->HostName = settings.FtpHost;
        FFtp->Port = settings.FtpPort;
        FFtp->UserName = settings.FtpUser.isEmpty() ? settings.FtpHost : settings.FtpUser;
        FFtp->PassWord = settings.FtpPassword;
        // The folder is set once here, so fetch passes bare file names over FTP, while for HTTP it
        // builds the folder into each address.
        FFtp->HostDirName = QStringLiteral("/updates");
        FFtp->Binary = true;
        FFtp->Passive = Passive;
        if (settings.FtpTls == QLatin1String("explicit")) {
            FFtp->Tls = TFTPManager::TTls::Explicit;
        } else if (settings.FtpTls == QLatin1String("implicit")) {
            FFtp->Tls = TFTPManager::TTls::Implicit;
        } else if (!settings.FtpTls.isEmpty()) {
            // A mistyped setting must not mean a plain connection.
            Report(ptError, QStringLiteral("Online-Update: FtpTls \"") + settings.FtpTls +
                                QStringLiteral("\" ist unbekannt (explicit, implicit oder leer)."));
            // Dropping the half-configured manager leaves no transfer to use by mistake.
            FFtp.reset();
            FSettingRefused = true;
            return false;
        }
        return true;
    }
    if (settings.HttpBaseUrl.isEmpty())
        return false;
    FHttp = std::make_unique<THTTPManager>(nullptr, FOwner.UseIndy(), FOwner.LogPath());
    FHttp->OnHTTPInfoMessage = [this](THTTPManager* Sender, THTTPInfoType Type, const QString& Info) {
        FOwner.OnHTTPInfoMessage(Sender, Type, Info);
    };
    FHttp->UserName = settings.HttpUser;
    FHttp->PassWord = settings.HttpPassword;
    return true;
}

// Loads a server file into memory without confirming it; that is left to fetchManifest and
// fetchConfirmed. makeTransfer must have returned true before. Bytes is overwritten even when the
// transfer fails, so callers have to look at the result first.
bool TServerUpdateManager::TRun::fetch(const QString& Name, QByteArray& Bytes) {
    QBuffer buffer;
    bool ok;
    if (FFtp) {
        FFtp->HostFileName = Name;
        FFtp->LocalFileName = local(Name);
        ok = FFtp->GetFile(Name, &buffer);
    } else {
        QString base = OnlineUpdateSettings().HttpBaseUrl;
        // A base ending in "//" loses both slashes, so exactly one stands before "updates" in the
        // address.
        while (base.endsWith(QLatin1Char('/')))
            base.chop(1);
        FHttp->HostFileName = base + QStringLiteral("/updates/") + Name;
        FHttp->LocalFileName = local(Name);
        ok = FHttp->GetFile(FHttp->HostFileName, &buffer);
    }
    Bytes = buffer.data();
    if (!ok)
        serverUpdateReportL(ptError, QStringLiteral("Update-Datei ") + Name + QStringLiteral(" konnte nicht geladen werden!"));
    return ok;
}

// Fetches the manifest and its signature and verifies them with a public key read from a local
// file, not from the server. It must succeed before fetchConfirmed is used, because that relies on
// the verified FManifest.
bool TServerUpdateManager::TRun::fetchManifest() {
    // For "KorvantaClient" this is "KorvantaClientUpdate", from which the manifest class forms
    // both file names.
    const QString baseName = FFileName + QStringLiteral("Update");
    QByteArray manifest;
    QByteArray signature;
    if (!fetch(TForeignUpdateManifest::ManifestFileNameOf(baseName), manifest))
        return false;
    // A signature that cannot be fetched counts as a missing one, and the set is refused.
    if (!fetch(TForeignUpdateManifest::SignatureFileNameOf(baseName), signature)) {
        serverUpdateReportL(ptError, QStringLiteral("Das Programm-Update ist nicht signiert!"));
        return false;
    }
    QByteArray publicKey;
    QString error;
    // Verify runs only when the key could be read, since || stops at the first true operand. Both
    // calls fill the same error text, so the report names the step that failed.
    if (!TForeignUpdateManifest::ReadPublicKey(
            TForeignUpdateManifest::PublicKeyFileName(FOwner.ProgramFolder,
                                                      KorvantaInterface().ForeignUpdatePublicKeyFile),
            publicKey, error) ||
        !FManifest.Verify(manifest, signature, publicKey, error)) {
        serverUpdateReportL(ptError, error);
        return false;
    }
    return true;
}

bool TServerUpdateManager::TRun::fetchConfirmed(const QString& Name, QByteArray& Bytes) {
    if (!fetch(Name, Bytes))
        return false;
    QString error;
    // Confirming comes before saving, so refused content is not written by the Str2File call
    // below.
    if (!FManifest.Confirm(Name, Bytes, error)) {
        serverUpdateReportL(ptError, error);
        return false;
    }
    Report(ptInfoDetail, QStringLiteral("MemoryStream.SaveToFile ") + local(Name));
    // A file that cannot be saved ends the step with false, even though the later steps work from
    // the bytes in memory.
    if (!Str2File(Bytes, local(Name))) {
        serverUpdateReportL(ptError, QStringLiteral("Datei ") + local(Name) + QStringLiteral(" kann nicht gespeichert werden!"));
        return false;
    }
    return true;
}

// True has three meanings: no newer version, a newer one that is only announced because the
// program folder is read-only, or a completed installation. Only the last one changes
// UpdateOptions, so a caller cannot conclude from true that something was installed.
bool TServerUpdateManager::TRun::Execute(TUpdateOptions* UpdateOptions, const TNotifyEvent& InfoRestartApp,
                                         TUpdateCryptMode Mode) {
    if (!ForceFolder(FDownloads)) {
        Report(ptError, QStringLiteral("Verzeichnis ") + FDownloads + QStringLiteral(" kann nicht  erstellt werden!"));
        return false;
    }
    // Earlier lines are loaded so that saveProtocol can write them back with the new ones.
    // SkipEmptyParts drops the empty piece after the final "\r\n", which would otherwise return as
    // a blank line.
    if (QFile::exists(protocolFile()))
        FLines = QString::fromUtf8(File2Str(protocolFile())).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    line(QStringLiteral(" Starte Online-Update"));

    if (!makeTransfer(UpdateOptions->FTPPassiveMode())) {
        // makeTransfer has already reported the unknown value, so only the protocol gets a line
        // here.
        if (FSettingRefused) {
            line(QStringLiteral(" Online-Update-Einstellung FtpTls ist ungültig"));
            saveProtocol();
            return false;
        }
        if (!g_serverUpdateNoServerReported)
            Report(ptWarning, QStringLiteral("Online-Update: Es ist kein Update-Server eingestellt (")
                                  + TOnlineUpdateSettings::DefaultFileName() + QStringLiteral(")."));
        // Shared by all managers in the process, so later runs skip the warning; the protocol line
        // below is still added each time.
        g_serverUpdateNoServerReported = true;
        line(QStringLiteral(" Kein Update-Server eingestellt"));
        saveProtocol();
        return false;
    }

    const QString infoName = FFileName + QStringLiteral("UpdateInfo.bin");
    QByteArray infoBytes;
    // The order of the operands matters: the information file can only be confirmed once the
    // manifest is verified.
    if (!fetchManifest() || !fetchConfirmed(infoName, infoBytes)) {
        line(QStringLiteral(" Online-Update-Info ") + FFileName + QStringLiteral(" konnte nicht geladen werden!"));
        saveProtocol();
        return false;
    }
    const QString infoFile = local(infoName);
    // 10 bytes are refused and 11 go on. The test has to come before the load, which is given the
    // bytes by std::move.
    if (infoBytes.size() <= 10) {
        serverUpdateReportL(ptError, QStringLiteral("Datei ") + infoFile +
                                         QStringLiteral(" kann nicht geöffnet werden oder ist leer!"));
        saveProtocol();
        return false;
    }
    TUpdateInfo info;
    // Set before loading, because the key callback installed by TUpdateInfo's constructor reads
    // the mode at the moment a key is asked for.
    info.SetUpdateCryptMode(Mode);
    // The confirmed bytes, not the file read back: what was checked is what is read.
    if (!info.LoadFromFileContent(std::move(infoBytes))) {
        serverUpdateReportL(ptError, QStringLiteral("Update-Info-Datei konnte nicht gelesen werden!"));
        saveProtocol();
        return false;
    }
    const QString version = QString::number(info.Version());
    const QString described = version + QStringLiteral(" vom ") + DateToStr(info.Created()) + QStringLiteral(" (") +
                              info.DisplayName().toQString() + QStringLiteral(")");
    serverUpdateReportL(ptInfoDetail, QStringLiteral("Download Version ") + described);

    // With version 7 installed, a set of version 7 or 6 ends the run here and 8 goes on. Having
    // nothing to do counts as success. The set's version is a quint8, so 255 is the highest it can
    // carry.
    if (UpdateOptions->LastInstalledVersion() >= info.Version()) {
        serverUpdateReportL(ptInfoDetail, QStringLiteral("Keine neue Update-Version vorhanden"));
        saveProtocol();
        return true;
    }
    // An installed package is updated by the system's package manager, not here.
    if (IsInstalledProgramFolder(FOwner.ProgramFolder)) {
        const QString text = QStringLiteral("Online-Update Version ") + described +
                             QStringLiteral(" ist verfügbar; das Programmverzeichnis ") + FOwner.ProgramFolder +
                             QStringLiteral(" ist schreibgeschützt, das Update wird nicht installiert.");
        serverUpdateReportL(ptWarning, text);
        line(QLatin1Char(' ') + text);
        saveProtocol();
        return true;
    }
    line(QStringLiteral(" Online-Update Version ") + described + QStringLiteral(" wird geladen"));

    const QString packageName = FFileName + QStringLiteral("Update.bin");
    if (FFtp) {
        // The package's size for the progress window.
        FFtp->LocalFileName = QStringLiteral("FTPDirectoryList.txt");
        // fetch sets both file names again for the package, so the values used for the listing do
        // not carry over.
        FFtp->HostFileName.clear();
        // The size stays 0 when the listing fails or does not name the package; the update goes on
        // either way.
        FFtp->ActFileSize = 0;
        QStringList listing;
        if (FFtp->GetDirectoryFiles(&listing, true)) {
            for (const QString& entry : std::as_const(listing)) {
                // An entry starts with name and size: "KorvantaClientUpdate.bin;52000" gives an
                // ActFileSize of 52000. Text that is not a number gives 0.
                const QStringList parts = entry.split(QLatin1Char(';'));
                if (parts.size() >= 2 && parts[0].compare(packageName, Qt::CaseInsensitive) == 0) {
                    FFtp->ActFileSize = parts[1].toLongLong();
                    break;
                }
            }
        }
    }
    // info is a local object that ends with Execute, so a handler must not keep its address.
    // Handling events right afterwards gives the window a chance to paint before the download
    // starts.
    EventHandler().UpdatefrmOnlineUpdate(&FOwner, &info);
    serverUpdateProcessMessages();

    QByteArray package;
    if (!fetchConfirmed(packageName, package)) {
        line(QStringLiteral(" Online-Update ") + packageName + QStringLiteral(" konnte nicht geladen werden!"));
        saveProtocol();
        return false;
    }
    serverUpdateReportL(ptInfoDetail, QStringLiteral("Dateigrösse des Updates = ") + FormatFileSize(false, 0, package.size()));
    TClientUpdateManager manager;
    // The owner's folder has to be passed on, since it may differ from that of the running
    // program.
    manager.ProgramFolder = FOwner.ProgramFolder;
    manager.SetUpdateCryptMode(Mode);
    serverUpdateReportL(ptInfoDetail, QStringLiteral("Update entschlüsseln..."));
    if (FFtp)
        serverUpdateProcessMessages();
    if (!manager.LoadFromFileContent(std::move(package))) {
        serverUpdateReportL(ptError, QStringLiteral("Update-Datei konnte nicht gelesen werden!"));
        saveProtocol();
        return false;
    }
    // An empty package leaves by an exception, which DownloadUpate catches, reports and turns into
    // false.
    if (manager.ClientUpdates()->Count() == 0)
        throw EListError::OutOfBounds(0);
    manager.OnInfoRestartApp = InfoRestartApp;
    // Only the first update of the package is installed, the same one that AddUpdateFile fills.
    if (!manager.Install(manager.ClientUpdates()->Items(0))) {
        line(QStringLiteral(" Online-Update ") + packageName + QStringLiteral(" konnte nicht installiert werden!"));
        saveProtocol();
        return false;
    }
    // Reached only after a complete installation, so a failed one is tried again on the next run.
    // LastInstalled gets the set's creation date after FTP but the current time after HTTP.
    UpdateOptions->SetLastInstalled(FFtp ? info.Created() : ToDateTime(Clock().Now()));
    UpdateOptions->SetLastInstalledVersion(info.Version());
    line(QStringLiteral(" Online-Update wurde installiert"));
    saveProtocol();
    return true;
}

TServerUpdateManager::TServerUpdateManager(QObject* parent)
    : TStreamableClass(parent), ProgramFolder(GetProgramFolder()) {}

TServerUpdateManager::~TServerUpdateManager() = default;

// Wraps one run so that the progress display is stopped both when Execute returns and when it
// throws a std::exception, which becomes a report and false. The mode comes from the parameter;
// the property of the same name is not consulted. Null UpdateOptions gives false without a report.
bool TServerUpdateManager::DownloadUpate(const QString& FileName, TUpdateOptions* UpdateOptions,
                                         const TNotifyEvent& InfoRestartApp, TUpdateCryptMode UpdateCryptMode) {
    if (!UpdateOptions)
        return false;
    try {
        TRun run(*this, FileName);
        const bool done = run.Execute(UpdateOptions, InfoRestartApp, UpdateCryptMode);
        ProgressManager().FrmStop(this);
        return done;
    } catch (const std::exception& e) {
        ProgressManager().FrmStop(this);
        Report(ptException, QStringLiteral("TServerUpdateManager.DownloadUpate... ") + ExceptionMessage(e));
        return false;
    }
}

// Version, date and names are copied at this moment, so they must be set on the manager
// beforehand. Call it on a manager that has no updates yet: a second call appends another entry,
// while AddUpdateFile keeps filling the first.
bool TServerUpdateManager::MakeUpdateFiles(TClientUpdateManager* ClientUpdateManager) {
    if (!ClientUpdateManager)
        return false;
    TClientUpdate* update = ClientUpdateManager->ClientUpdates()->Add();
    update->SetVersion(ClientUpdateManager->Version());
    update->SetCreated(ClientUpdateManager->Created());
    update->SetApplicationName(ClientUpdateManager->ApplicationName());
    update->SetDisplayName(ClientUpdateManager->DisplayName());
    // Without a handler the result is false, although the new update stays in the collection.
    return OnMakeUpdateFiles && OnMakeUpdateFiles(this, ClientUpdateManager);
}

// Checks the file and reads it whole before adding an entry, so a missing or empty file leaves the
// set unchanged. False without a report means that there is no manager or no update to add to.
bool TServerUpdateManager::AddUpdateFile(TClientUpdateManager* ClientUpdateManager, const AnsiString& FileName,
                                         const AnsiString& TargetFolder) {
    if (!ClientUpdateManager || ClientUpdateManager->ClientUpdates()->Count() == 0)
        return false;
    try {
        const QString name = FileName.toQString();
        if (!QFileInfo(name).isFile()) {
            Report(ptError, QStringLiteral("Update-Datei ") + name + QStringLiteral(" existiert nicht!"));
            return false;
        }
        const QByteArray bytes = File2Str(name);
        if (bytes.isEmpty()) {
            Report(ptError, QStringLiteral("Update-Datei ") + name + QStringLiteral(" besitzt keine Daten!"));
            return false;
        }
        const QString extension = QFileInfo(name).suffix();
        const auto is = [&extension](const char* Ext) {
            return extension.compare(QLatin1String(Ext), Qt::CaseInsensitive) == 0;
        };
        TUpdateFile* file = ClientUpdateManager->ClientUpdates()->Items(0)->UpdateFiles()->Add();
        // An "exe", a file without extension or an unknown one matches no branch and keeps the
        // type a new TUpdateFile starts with.
        if (is("dll"))
            file->SetUpdateFileType(UpdateFileTypeDLL);
        else if (is("txt"))
            file->SetUpdateFileType(UpdateFileTypeText);
        else if (is("Bin"))
            file->SetUpdateFileType(UpdateFileTypeBin);
        file->SetFileName(FileName);
        file->SetTargetFolder(TargetFolder);
        file->SetFileDateTime(GetFileDateTime(name));
        quint8 major = 0, minor = 0, release = 0, build = 0;
        // Major goes into the upper 16 bits and minor into the lower: version 2.5 is stored as 2 *
        // 65536 + 5 = 131077. Release and build are read but not stored, and "-1" marks a file
        // without version data.
        file->SetFileVersion(AnsiString(GetFileVersion(name, major, minor, release, build)
                                            ? QString::number(qint32((quint32(major) << 16) | minor))
                                            : QStringLiteral("-1")));
        file->SetBinary(AnsiString::fromBytes(bytes));
        Report(ptInfoDetail, QStringLiteral("Update-Datei ") + name + QStringLiteral(" wird mit ") +
                                 FormatFileSize(false, 0, bytes.size()) + QStringLiteral(" hinzugefügt..."));
        // The programs here carry no extension; they restart like an "exe".
        file->SetMustRestartApplication(is("exe") || is("dll") || extension.isEmpty());
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TServerUpdateManager.AddUpdateFile... ") + ExceptionMessage(e));
        return false;
    }
}

// Writes the package first and the information file second; a failure throws and is turned into a
// report and false by the handler below. A package already written stays when the second file
// fails. The manifest and signature that DownloadUpate requires are not made here.
bool TServerUpdateManager::SaveUpdateFile(TClientUpdateManager* ClientUpdateManager, const QString& FileName) {
    if (!ClientUpdateManager || ClientUpdateManager->ClientUpdates()->Count() == 0)
        return false;
    try {
        QString folder = SetFolder.isEmpty() ? ProgramFolder + QStringLiteral("/Updates") : SetFolder;
        // "/sets//" becomes "/sets", so the file names can be joined with a single slash.
        while (folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        if (!ForceFolder(folder))
            throw EFCreateError(QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" kann nicht erstellt werden"));
        const QString package = folder + QLatin1Char('/') + FileName + QStringLiteral("Update.bin");
        if (!ClientUpdateManager->SaveToFile(package))
            throw EFCreateError(QStringLiteral("Datei ") + package + QStringLiteral(" kann nicht gespeichert werden"));
        Report(ptInfoDetail, QStringLiteral("Update wurde nach ") + package + QStringLiteral(" gespeichert..."));
        TUpdateInfo info;
        // One mode for both files, so an installation reads what it fetches.
        info.SetUpdateCryptMode(ClientUpdateManager->UpdateCryptMode());
        // An installation compares and records this version, not the package's own, so both must
        // come from the same manager, unchanged between the two writes.
        info.SetVersion(ClientUpdateManager->Version());
        info.SetCreated(ClientUpdateManager->Created());
        info.SetApplicationName(ClientUpdateManager->ApplicationName());
        info.SetDisplayName(ClientUpdateManager->DisplayName());
        const QString infoFile = folder + QLatin1Char('/') + FileName + QStringLiteral("UpdateInfo.bin");
        if (!info.SaveToFile(infoFile))
            throw EFCreateError(QStringLiteral("Datei ") + infoFile + QStringLiteral(" kann nicht gespeichert werden"));
        Report(ptInfoDetail, QStringLiteral("Update-Info wurde nach ") + infoFile + QStringLiteral(" gespeichert..."));
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TServerUpdateManager.SaveUpdateFile... ") + ExceptionMessage(e));
        return false;
    }
}

// The enumeration's value is used directly as the table index, so its order must match that of
// serverUpdateReportType. These messages go to Report only, not to the log file.
void TServerUpdateManager::OnFTPInfoMessage(TFTPManager*, TFTPInfoType FTPInfoType, const QString& Info) {
    Report(serverUpdateReportType(FTPInfoType), Info);
}

// The same table serves HTTP, so THTTPInfoType has to keep the same order as TFTPInfoType.
void TServerUpdateManager::OnHTTPInfoMessage(THTTPManager*, THTTPInfoType HTTPInfoType, const QString& Info) {
    Report(serverUpdateReportType(HTTPInfoType), Info);
}

} // namespace korvanta
