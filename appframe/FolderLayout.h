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
// attachments, user forms) absolute. The data folders are created private to the user.
// On failure reports "TMyApplicationManager.CheckFolder... " + the error and returns false with
// the error text in *errorText for the window to show.
bool CheckFolder(QString* errorText = nullptr);

} // namespace korvanta
