/*
 * Installs one update of a package into the program folder and gives the nested lists typed access
 * and display text. The package holds updates, an update holds its files, and a change in a nested
 * list is passed on to the object that holds it. Install turns the files into relative local paths
 * with their bytes, then hands the whole list to TUpdateInstaller in one call, so that success or
 * failure counts for the set. The time stamps and a restart come after that call has succeeded.
 */
#include "update/ClientUpdateManager.h"

#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "update/ForeignUpdateFiles.h"
#include "update/UpdateInstaller.h"

#include <QFileInfo>

namespace korvanta {

QString TUpdateFile::DisplayTyp() const {
    // A value outside the four types, which a stored number may hold, leaves the switch and gets
    // the fallback text below.
    switch (FUpdateFileType) {
    case UpdateFileTypeExe:
        return QStringLiteral("Programm-Datei");
    case UpdateFileTypeDLL:
        return QStringLiteral("Modul-Datei");
    case UpdateFileTypeText:
        return QStringLiteral("Text-Datei");
    case UpdateFileTypeBin:
        return QStringLiteral("Binär-Datei");
    }
    return QStringLiteral("unbekannter Typ");
}

QString TUpdateFile::NamePart() const {
    QString name = FFileName.toQString();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Without a separator lastIndexOf gives -1, so mid(0) returns the whole name;
    // "C:\Build\Restarter.exe" has its last one at 8 and yields "Restarter.exe" from 9. A name
    // that ends with a separator yields an empty string.
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
}

TUpdateFiles::TUpdateFiles(QObject* parent) : TVisibleCollection(TItemClass::Of<TUpdateFile>(), parent) {}

TUpdateFile* TUpdateFiles::Add() {
    return static_cast<TUpdateFile*>(TVisibleCollection::Add());
}

TUpdateFile* TUpdateFiles::Items(int Index) const {
    return static_cast<TUpdateFile*>(TVisibleCollection::Items(Index));
}

QString TUpdateFiles::DisplayFilesCr() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Items(i)->FileName().toQString());
    return names.join(QStringLiteral("\r\n"));
}

QString TUpdateFiles::DisplayFilesKomma() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Items(i)->FileName().toQString());
    return names.join(QLatin1Char(','));
}

TClientUpdate::TClientUpdate(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection), FUpdateFiles(new TUpdateFiles(this)) {
    // Reports a change in the file list as a change of this update, so a listener need not watch
    // the nested list itself.
    FUpdateFiles->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

QString TClientUpdate::DisplayString() const {
    return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), FReceived) + QStringLiteral(", ") +
           FUpdateFiles->DisplayFilesKomma();
}

QString TClientUpdate::DisplayTyp() const {
    return FUpdateType == UpdateTypeBeta ? QStringLiteral("Beta") : QStringLiteral("Vollversion");
}

// Drops the bytes but keeps the file entries with their names and dates. Install would afterwards
// find these files empty and skip them, so call this after installing.
void TClientUpdate::ClearBinaries() {
    for (int i = 0; i < FUpdateFiles->Count(); ++i)
        FUpdateFiles->Items(i)->SetBinary({});
}

TClientUpdates::TClientUpdates(QObject* parent) : TVisibleCollection(TItemClass::Of<TClientUpdate>(), parent) {}

TClientUpdate* TClientUpdates::Add() {
    return static_cast<TClientUpdate*>(TVisibleCollection::Add());
}

TClientUpdate* TClientUpdates::Items(int Index) const {
    return static_cast<TClientUpdate*>(TVisibleCollection::Items(Index));
}

TClientUpdateManager::TClientUpdateManager(QObject* parent)
    : TStreamableClass(parent), FCreated(ToDateTime(Clock().Now())), ProgramFolder(GetProgramFolder()),
      FClientUpdates(new TClientUpdates(this)) {
    FClientUpdates->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // The mode is read when the key is asked for, not at construction, so a later
    // SetUpdateCryptMode still decides which key and method are used.
    OnGetCryptKey = [this](QObject*, AnsiString& Key, TCryptMethode& CryptMethode, bool&) {
        GetUpdateCryptKey(FUpdateCryptMode, Key, CryptMethode);
    };
}

void TClientUpdateManager::ClearBinaries() {
    for (int i = 0; i < FClientUpdates->Count(); ++i)
        FClientUpdates->Items(i)->ClearBinaries();
}

bool TClientUpdateManager::Install(TClientUpdate* ClientUpdate) {
    try {
        Report(ptInfo, QStringLiteral("Extrahiere Update-Dateien..."));
        ApplicationManager().IncludeApplicationState(asExtractUpdates);
        // Collected over the files and acted on after the installer has succeeded; one file that
        // asks for a restart is enough for the set.
        bool restart = false;
        QList<TUpdateInstaller::TFile> files;
        TUpdateFiles* updateFiles = ClientUpdate->UpdateFiles();
        for (int i = 0; i < updateFiles->Count(); ++i) {
            const TUpdateFile* file = updateFiles->Items(i);
            Report(ptInfo, QStringLiteral("Datei ") + file->FileName().toQString() + QStringLiteral(" (") +
                               file->TargetFolder().toQString() + QStringLiteral(") wird vorbereitet"));
            // "\Images" names a folder below the program folder; any other leading separator
            // makes the path absolute, which the installer refuses with the whole set.
            QString folder = file->TargetFolder().toQString();
            // Strips one separator only: "\Images" becomes "Images" and "\" becomes empty, meaning
            // the program folder itself, while "\\Images" keeps a leading separator and is still
            // seen as absolute.
            if (folder.startsWith(QLatin1Char('\\')))
                folder.remove(0, 1);
            const QString name = file->NamePart();
            // An empty name stays empty instead of turning into "Images/", and an empty folder
            // adds no leading "/", which would make the path absolute.
            const QString named = name.isEmpty() ? QString() : folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
            const QString checked = TForeignUpdateFiles::CheckedPath(named);
            // A path that CheckedPath rejects goes on as it was named instead of being dropped, so
            // the installer can refuse the set because of it. An accepted one gets its local name:
            // "KorvantaClient.exe" becomes "KorvantaClient".
            const QString path = checked.isEmpty() ? named : TForeignUpdateFiles::LocalPath(checked);
            const QString destination = ProgramFolder + QLatin1Char('/') + path;
            Report(ptInfo, QStringLiteral("Zielverzeichnis ist ") + QFileInfo(destination).absolutePath());
            Report(ptInfo, QStringLiteral("Datei ") + destination + QStringLiteral(" wird gespeichert..."));
            // The continue comes before the restart flag and the list, so a file without bytes
            // neither asks for a restart nor reaches the installer.
            if (file->Binary().isEmpty()) {
                Report(ptError, QStringLiteral("Datei ") + destination + QStringLiteral(" enthält leere Daten!"));
                continue;
            }
            restart = restart || file->MustRestartApplication();
            // The last value marks programs and modules by UpdateFileType, not by extension,
            // because the path has already lost its ".exe" here.
            files.append({path, file->Binary().bytes(), file->FileDateTime(),
                          file->UpdateFileType() == UpdateFileTypeExe || file->UpdateFileType() == UpdateFileTypeDLL});
        }
        QString error;
        if (!TUpdateInstaller(ProgramFolder, ProgramFolder + QStringLiteral("/Remove")).Install(files, error)) {
            Report(ptError, error);
            return false;
        }
        // One clock reading serves both stamps, so the update and the package carry the same time.
        const double now = ToDateTime(Clock().Now());
        ClientUpdate->SetInstalled(now);
        SetLastInstalled(now);
        if (restart) {
            const QString text = QStringLiteral("Applikation wird wegen Updates neu gestartet...");
            Report(ptWarning, text);
            if (Logger().Active())
                Logger().WriteWithLevel(text);
            // Both states are set before the callback runs, so a handler of OnInfoRestartApp
            // already finds them; without a handler the states alone carry the request.
            ApplicationManager().IncludeApplicationState(asExitProcess);
            ApplicationManager().IncludeApplicationState(asRestart);
            if (OnInfoRestartApp)
                OnInfoRestartApp(this);
        }
        return true;
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception end in a report and false, like a refusal by the
        // installer; others pass on to the caller.
        Report(ptException, QStringLiteral("TUpdateManager.Install... ") + ExceptionMessage(e));
        return false;
    }
}

} // namespace korvanta
