#pragma once

#include "EditFrameFrm.h"

#include <memory>

namespace korvanta {

class TDynEdit;
class TMandant;
class TMandanten;
class TUser;

// The tenant dialog: name, practice number (BSNR), tenant number, network id, address, contact
// data, set-up date and the doctors of one tenant. Doctors are edited on the working copy in the
// doctor dialog, so they reach the tenant only with take. Take checks name, BSNR and network id,
// assigns the working copy into Mandant (or appends a new tenant to Mandanten()) and writes the
// tenant file.
//
// The opener sets Mandant (null for a new tenant), calls ShowModal and frees the dialog. Main
// thread.
class TfrmEditMandant : public TfrmEditFrame {
    Q_OBJECT

public:
    explicit TfrmEditMandant(ComponentCore* AOwner = nullptr);
    ~TfrmEditMandant() override;

    TGroupBox* GroupBoxMain;
    // The working copy: one tenant in a list of its own.
    std::unique_ptr<TMandanten> tmpMandanten;
    TMandant* tmpMandant;
    TDynEdit* DynEditMandant = nullptr;
    TDynEdit* DynEditBSNR = nullptr;
    TDynEdit* DynEditKorvantaID = nullptr;
    TDynVirtualStringTree* DynTvUsers = nullptr;
    // Not owned.
    TMandant* Mandant = nullptr;

    TUser* UserOfNode(PVirtualNode Node) const;
    void FillTvUsers();

protected:
    void AssignWorkingCopy() override;
    void CreateControls() override;
    void UpdateCaption() override;
    bool ValidateControls() override;
    bool StoreChanges() override;
    TVirtualStringTree* ListTree() const override;
    bool DeleteObject(PVirtualNode Node) override;
    void NewExecute() override;
    void EditExecute() override;
    void AddPopupMenuItems(QObject* Component) override;
};

// The tenant list's edit: the dialog on Mandant, modal.
TModalResult ExecuteEditMandant(TMandant* Mandant);

} // namespace korvanta
