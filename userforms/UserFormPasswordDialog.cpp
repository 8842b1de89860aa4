/*
 * Installs CheckPasswort of DialogManager as the password prompt of user forms; DialogManager is
 * fetched at each prompt, not here.
 */
#include "UserFormPasswordDialog.h"

#include "DialogManager.h"
#include "UserForm.h"

namespace korvanta {

void InstallUserFormPasswordDialog() {
    UserFormPasswordPrompt() = [](const QString& Password, const QString& Description) {
        return DialogManager().CheckPasswort(Password, Description);
    };
}

} // namespace korvanta
