#pragma once

#include "EditFrameFrm.h"

namespace korvanta {

class TKorvantaNetworks;
class TKorvantaParticipant;
class TTransferParticipant;
class TTransferPatient;

// The choice of the practice's own networks a patient is to be registered in: one check box per
// network membership of the practice, ticked where the patient's registration with the practice
// already names the network. It stores nothing: the choice is the memberships' Checked flags.
//
// The opener sets TransferPatient, TransferParticipant (the patient's registration with the
// practice) and KorvantaParticipant (the practice in the directory), none owned, calls ShowModal
// and reads the flags after OK; after any other result they may hold clicks and mean nothing.
// Main thread.
class TfrmPickPatientNetworks : public TfrmEditFrame {
    Q_OBJECT

public:
    explicit TfrmPickPatientNetworks(ComponentCore* AOwner = nullptr);

    // One row per membership whose network the directory knows.
    void FillTvNetworks();
    void TvChecked(PVirtualNode Node);

    TGroupBox* GroupBox1;
    TDynVirtualStringTree* TvDynNetworks = nullptr;
    TTransferPatient* TransferPatient = nullptr;
    TTransferParticipant* TransferParticipant = nullptr;
    TKorvantaParticipant* KorvantaParticipant = nullptr;
    // The network directory; null: the network link's connector's.
    TKorvantaNetworks* NetworkDirectory = nullptr;

protected:
    void CreateControls() override;
    bool StoreChanges() override { return true; }
    void AddPopupMenuItems(QObject* Component) override;

private:
    TKorvantaNetworks* networkDirectory() const;
};

// The patient dialog's networks opener, modal.
TModalResult ExecutePickPatientNetworks(TTransferPatient* Patient, TTransferParticipant* OwnEntry,
                                        TKorvantaParticipant* Own);

} // namespace korvanta
