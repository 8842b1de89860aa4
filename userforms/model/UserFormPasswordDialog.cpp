#include "model/UserFormPasswordDialog.h"

#include "DialogManager.h"
#include "model/UserForm.h"

namespace korvanta {

void InstallUserFormPasswordDialog() {
    UserFormPasswordPrompt() = [](const QString& Password, const QString& Description) {
        return DialogManager().CheckPasswort(Password, Description);
    };
}

} // namespace korvanta
