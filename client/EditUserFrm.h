#pragma once

#include "EditFrameFrm.h"

#include <memory>

namespace korvanta {

class TUser;
class TUsers;

// The doctor dialog: form of address, title, names, doctor number (LANR) and network id of one
// doctor of a tenant. The LANR is only marked, never refused. Take assigns the working copy into
// User (or appends a new doctor to Users) and writes the tenant file; Users is the tenant
// dialog's working copy, so the change reaches the tenant with that dialog's take.
//
// The opener sets User (null for a new doctor), calls ShowModal and frees the dialog. Main thread.
class TfrmEditUser : public TfrmEditFrame {
    Q_OBJECT

public:
    TfrmEditUser(ComponentCore* AOwner, TUsers* AUsers);
    ~TfrmEditUser() override;

    TGroupBox* GroupBoxMain;
    // The working copy: one doctor in a list of its own.
    std::unique_ptr<TUsers> tmpUsers;
    TUser* tmpUser;
    // Not owned.
    TUsers* Users;
    TUser* User = nullptr;

protected:
    void AssignWorkingCopy() override;
    void CreateControls() override;
    void UpdateCaption() override;
    bool StoreChanges() override;
};

// Writes the tenant list to its file; a failure is shown, and the list stays marked changed so that
// the periodic save tries again.
bool SaveMandantenFile();

} // namespace korvanta
