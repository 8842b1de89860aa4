// The password checks of user forms through the program's password dialog.

#include "model/UserFormPasswordDialog.h"

#include "ActionUtils.h"
#include "Password.h"
#include "ScriptTestSupport.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "model/UserForm.h"
#include "widgets/CustomEdit.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The prompt is one setting shared by the whole program, so the fixture clears it again on
// destruction and a later test starts without a dialog.
class UserFormPasswordDialog : public TScriptTest {
protected:
    UserFormPasswordDialog() { InstallUserFormPasswordDialog(); }
    ~UserFormPasswordDialog() override { UserFormPasswordPrompt() = nullptr; }
};

TEST_F(UserFormPasswordDialog, TheDialogComparesTheEntryWithTheFormsPassword) {
    TUserForm form;
    form.SetEditPassword(QStringLiteral("Sesam123"));
    QString description;
    bool otherCaseEnabled = true;
    // The callback is handed over before the check starts, because the check does not return while
    // its modal window is open.
    WhenModal([&](QWidget& Window) {
        auto& dialog = dynamic_cast<TfrmPassword&>(Window);
        description = dialog.Description;
        EXPECT_EQ(dialog.PasswordMode, TPasswordMode::PasswordModeExist);
        EXPECT_TRUE(dialog.ExistPassword.isEmpty()) << "the password is never put into the window";
        // An entry that differs only in case must leave the accept action disabled. The state is
        // kept in a flag and judged once the dialog is gone.
        dialog.Edit1->SetText(QStringLiteral("sesam123"));
        otherCaseEnabled = dialog.actTake->Enabled();
        dialog.Edit1->SetText(QStringLiteral("Sesam123"));
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
    });
    EXPECT_TRUE(form.CheckEditPassword());
    EXPECT_FALSE(otherCaseEnabled);
    EXPECT_EQ(description, Gw(ApplicationLanguages(), 2501));

    form.SetOpenPassword(QStringLiteral("Sesam123"));
    // Closing the window counts as a refusal, even though a password is set and nothing wrong was
    // typed.
    WhenModal([](QWidget& Window) { Window.close(); });
    EXPECT_FALSE(form.CheckOpenPassword()) << "cancelled";
}

} // namespace
