#pragma once

#include "runtime/NotifyEvent.h"
#include "stream/IDCollection.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "update/OnlineUpdateUtils.h"

namespace korvanta {

class TUpdateFiles;
class TClientUpdates;

// One file of an update set: its bytes and where it goes below the program folder.
class TUpdateFile : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TUpdateFileType UpdateFileType READ UpdateFileType WRITE
                   SetUpdateFileType)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(double FileDateTime READ FileDateTime WRITE SetFileDateTime)
    Q_PROPERTY(korvanta::AnsiString FileVersion READ FileVersion WRITE SetFileVersion)
    Q_PROPERTY(korvanta::AnsiString Binary READ Binary WRITE SetBinary)
    Q_PROPERTY(korvanta::AnsiString TargetFolder READ TargetFolder WRITE SetTargetFolder)
    Q_PROPERTY(bool MustRestartApplication READ MustRestartApplication WRITE SetMustRestartApplication)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(int Integer1 READ Integer1 WRITE SetInteger1)
    Q_PROPERTY(int Integer2 READ Integer2 WRITE SetInteger2)
    Q_PROPERTY(int Integer3 READ Integer3 WRITE SetInteger3)
    Q_PROPERTY(int Integer4 READ Integer4 WRITE SetInteger4)

    KORVANTA_STORED_FIELD(TUpdateFileType, UpdateFileType, UpdateFileTypeExe)
    // The full path on the publisher's computer; only its name part is used.
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_STORED_FIELD(double, FileDateTime, 0)
    // The 32-bit version number in decimal (major high, minor low), "-1" without one.
    KORVANTA_STORED_FIELD(AnsiString, FileVersion, {})
    // The file's complete bytes.
    KORVANTA_STORED_FIELD(AnsiString, Binary, {})
    // Below the program folder, with a leading backslash: "\" or "\Images".
    KORVANTA_STORED_FIELD(AnsiString, TargetFolder, {})
    KORVANTA_STORED_FIELD(bool, MustRestartApplication, false)
    KORVANTA_STORED_FIELD(bool, Checked, false)
    KORVANTA_STORED_FIELD(int, Integer1, 0)
    KORVANTA_STORED_FIELD(int, Integer2, 0)
    KORVANTA_STORED_FIELD(int, Integer3, 0)
    KORVANTA_STORED_FIELD(int, Integer4, 0)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    // Not stored.
    int IsForeign = 0;

    QString DisplayString() const { return FFileName.toQString(); }
    // "Programm-Datei", "Modul-Datei", "Text-Datei", "Binär-Datei" by type.
    QString DisplayTyp() const;
    // The name part of FileName ("\" and "/" both separate).
    QString NamePart() const;
};

class TUpdateFiles : public TVisibleCollection {
    Q_OBJECT
public:
    explicit TUpdateFiles(QObject* parent = nullptr);
    TUpdateFile* Add() override;
    TUpdateFile* Items(int Index) const;

    // The file names joined by CR LF, or by ",".
    QString DisplayFilesCr() const;
    QString DisplayFilesKomma() const;
};

// One update inside a package. Its own Version (a number) hides the identified item's text of the
// same name; both are stored.
class TClientUpdate : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int Version READ Version WRITE SetVersion)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString ApplicationName READ ApplicationName WRITE SetApplicationName)
    Q_PROPERTY(korvanta::AnsiString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TUpdateType UpdateType READ UpdateType WRITE SetUpdateType)
    // Never set.
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(double Installed READ Installed WRITE SetInstalled)
    Q_PROPERTY(korvanta::TUpdateFiles* UpdateFiles READ UpdateFiles)
    // Never set.
    Q_PROPERTY(korvanta::AnsiString OriginalSourceFolder READ OriginalSourceFolder WRITE SetOriginalSourceFolder)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

    KORVANTA_STORED_FIELD(int, Version, 0)
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(AnsiString, ApplicationName, {})
    KORVANTA_STORED_FIELD(AnsiString, DisplayName, {})
    KORVANTA_STORED_FIELD(TUpdateType, UpdateType, UpdateTypeFullVersion)
    KORVANTA_STORED_FIELD(double, Received, 0)
    KORVANTA_STORED_FIELD(double, Installed, 0)
    KORVANTA_STORED_FIELD(AnsiString, OriginalSourceFolder, {})
    KORVANTA_STORED_FIELD(bool, Checked, false)

public:
    explicit TClientUpdate(TSortableCollection* Collection = nullptr);

    TUpdateFiles* UpdateFiles() const { return FUpdateFiles; }

    // Received as "dd/mm/yyyy hh:nn", ", " and the file names joined by ",".
    QString DisplayString() const;
    // "Vollversion" or "Beta".
    QString DisplayTyp() const;
    // Empties every file's Binary.
    void ClearBinaries();

private:
    TUpdateFiles* FUpdateFiles;
};

class TClientUpdates : public TVisibleCollection {
    Q_OBJECT
public:
    explicit TClientUpdates(QObject* parent = nullptr);
    TClientUpdate* Add() override;
    TClientUpdate* Items(int Index) const;
};

// The package of an update set (the update name + "Update.bin"): the updates with every file's
// bytes. Enciphered with the update key when UpdateCryptMode is UpdateCryptModeCodec.
class TClientUpdateManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(quint8 Version READ Version WRITE SetVersion)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(korvanta::AnsiString ApplicationName READ ApplicationName WRITE SetApplicationName)
    Q_PROPERTY(korvanta::AnsiString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(double LastRequestUpdateFiles READ LastRequestUpdateFiles WRITE SetLastRequestUpdateFiles)
    Q_PROPERTY(double LastInstalled READ LastInstalled WRITE SetLastInstalled)
    Q_PROPERTY(int LastInstalledVersion READ LastInstalledVersion WRITE SetLastInstalledVersion)
    Q_PROPERTY(korvanta::TClientUpdates* ClientUpdates READ ClientUpdates)
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TUpdateCryptMode UpdateCryptMode READ UpdateCryptMode WRITE
                   SetUpdateCryptMode)
    Q_CLASSINFO("korvanta.events", "OnInfoRestartApp")

    KORVANTA_STORED_FIELD(quint8, Version, 1)
    KORVANTA_STORED_FIELD(double, Created, 0)
    KORVANTA_STORED_FIELD(AnsiString, ApplicationName, {})
    KORVANTA_STORED_FIELD(AnsiString, DisplayName, {})
    KORVANTA_STORED_FIELD(double, LastRequestUpdateFiles, 0)
    KORVANTA_STORED_FIELD(double, LastInstalled, 0)
    KORVANTA_STORED_FIELD(int, LastInstalledVersion, 0)
    KORVANTA_STORED_FIELD(TUpdateCryptMode, UpdateCryptMode, UpdateCryptModeCodec)

public:
    // Created is the time of construction.
    explicit TClientUpdateManager(QObject* parent = nullptr);

    TClientUpdates* ClientUpdates() const { return FClientUpdates; }
    // Called when an installation asks the program to restart.
    TNotifyEvent OnInfoRestartApp;
    // Where Install puts the files; the running program's folder unless set (tests).
    QString ProgramFolder;

    // Puts one update's files into the program folder: all of them or, when anything fails (a
    // target outside the program folder, a file that cannot be written), none, with every step
    // rolled back. Replaced programs and modules move to "Remove". Only a complete installation
    // stamps Installed and LastInstalled and, when a file asks for it, the restart (asExitProcess,
    // asRestart and OnInfoRestartApp). False when nothing was installed.
    bool Install(TClientUpdate* ClientUpdate);
    void ClearBinaries();

private:
    TClientUpdates* FClientUpdates;
};

} // namespace korvanta
