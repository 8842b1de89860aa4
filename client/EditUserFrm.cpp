/*
 * Lets one doctor be edited on a private copy and hands the values back on take. The field rows
 * are built on tmpUser, so User and Users stay as they were until StoreChanges copies the values
 * over and has the tenant file written. For an existing doctor, AssignWorkingCopy has to fill the
 * copy first.
 */
#include "EditUserFrm.h"

#include "DynControlsUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "ValidationRule.h"
#include "os/ShellManager.h"
#include "widgets/GroupBox.h"

namespace korvanta {

namespace {

constexpr int EditUserMargin = 20;

} // namespace

// tmpUser points into the list tmpUsers, so tmpUsers must stay declared before it in the class:
// members are initialised in declaration order, whatever order is written here.
TfrmEditUser::TfrmEditUser(ComponentCore* AOwner, TUsers* AUsers)
    : TfrmEditFrame(AOwner, QStringLiteral("frmEditUser"), QSize(482, 349)),
      tmpUsers(std::make_unique<TUsers>()), tmpUser(tmpUsers->Add()), Users(AUsers) {
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Mandant "));
    CreateBottomBar({actCancel, actTake}, GroupBoxMain);
}

TfrmEditUser::~TfrmEditUser() = default;

void TfrmEditUser::AssignWorkingCopy() {
    if (User)
        tmpUser->Assign(User);
    // Cleared after the assignment, so that filling the copy does not count as an edit.
    tmpUsers->Changed = false;
}

void TfrmEditUser::CreateControls() {
    ClearControls();
    TUser* user = tmpUser;
    TDynRoundPanel* panel = CreateRoundPanel(GroupBoxMain);
    TFieldRows rows(*this, user, panel);
    rows.Edit(QStringLiteral("Anrede:"), "FormOfAddress", 50);
    rows.NextRow();
    rows.Edit(QStringLiteral("Titel:"), "Title", 80);
    rows.Edit(QStringLiteral("Vorname:"), "GivenName", 120);
    rows.Edit(QStringLiteral("Nachname:"), "FamilyName", -EditUserMargin);
    rows.NextRow();
    TDynEdit* lanr = rows.Edit(QStringLiteral("LANR:"), "LANR", 80);
    rows.NextRow();
    rows.Edit(QStringLiteral("Korvanta-ID:"), "KorvantaID", 260);
    // Marks only: a doctor number of another form does not stop take.
    lanr->ValidationRule->Initialisize(ValidationTypeBSNR, 0, AnsiString(), true, 0, 0, 0, 0, false, false,
                                       lanr);
}

void TfrmEditUser::UpdateCaption() {
    SetText(QStringLiteral("Arzt ") + tmpUser->DisplayString());
}

bool TfrmEditUser::StoreChanges() {
    if (!Users)
        return false;
    TUser* user = User ? User : Users->Add();
    user->Assign(tmpUser);
    // Remembered so that another store writes to the entry just added and does not append the new
    // doctor a second time.
    User = user;
    SaveMandantenFile();
    return true;
}

bool SaveMandantenFile() {
    if (Mandanten().SaveToFile(KorvantaClientManager().GetMandantenBinFile()))
        return true;
    ShellManager().ShowMessage(QStringLiteral("Die Mandanten konnten nicht gespeichert werden! "
                                              "Einzelheiten stehen im Protokoll."));
    return false;
}

} // namespace korvanta
