#pragma once

// Makes the password checks of user forms ask through the program's password dialog (mode
// Exist, the entry compared in constant time). The client installs it at start.
namespace korvanta {

void InstallUserFormPasswordDialog();

} // namespace korvanta
