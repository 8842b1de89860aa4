#pragma once

#include <QString>

namespace korvanta {

// Lays out the data tree of the client and the service and fills the folder variables before any
// settings file is read. A writable program folder (a build tree, a portable copy) holds all data
// below itself; an installed program (its folder not writable) keeps its data in the user's XDG
// data folder + "/Korvanta" + ApplicationSubFolder and its documents in the user's documents
// folder. The client's Registry folder (window settings, local options) always lies in the user's
// XDG data folder + "/Korvanta/Client/Registry", the service's in its own data tree (ServiceMode).
// Database error files go to the program folder's "Protocol/DBError" when it is writable,
// else to the data tree's. It also makes the data folders of Defines.h (database, archive,
// attachments, user forms) absolute. The data folders are created private to the user, in the
// order System (documents side), System (application side), Database, Archive, Attachments,
// UserForms, Images, BackGrnd, Registry, Reports, Updates, Protocol, after the three roots. "Help"
// is laid out but not created (the help pages bring it); "Images" is created only in a writable
// program folder, the shared folder only where it is the program folder (an installed program's
// lies in a system folder that the package provides).
// Stale temporary files of cut-off settings writes (RemoveStaleTemporaryFiles) are removed from the
// System, Database and Registry folders.
// A folder that cannot be created is reported ("TMyApplicationManager.CheckFolder... " + the
// error) and the later ones are still tried; the result is then false with the errors, one a
// line, in *errorText for the window to show. ProgramFolder empty: the executable's folder.
bool CheckFolder(QString* errorText = nullptr, const QString& ProgramFolder = QString());

// The data root (MyAppFolder) that CheckFolder gives a program in ProgramFolder whose data
// sub-folder is SubFolder ("/Client", "/KorvantaClientService"): the program folder itself when it
// is writable, else the user's XDG data folder + "/Korvanta" + SubFolder. Lays out nothing.
QString DataRootFolder(const QString& ProgramFolder, const QString& SubFolder);

} // namespace korvanta
