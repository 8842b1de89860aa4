#pragma once

#include "EditFrameFrm.h"

#include <QTimer>

#include <functional>
#include <memory>

namespace korvanta {

class TDynVirtualStringTree;
class TKorvantaNetworks;
class TKorvantaParticipant;
class TKorvantaParticipants;
class TTabSheet;
class TTransferInsuranceItem;
class TTransferParticipant;
class TTransferPatient;

// The patient dialog: the master data of one stored patient on the page "Stammdaten", with the
// patient's insurance cards, and, with patient management switched on, the page "Registrierung"
// with the networks and practices that treat the patient and the registration of the practice's
// own institution in the patient's networks.
//
// The opener sets TransferPatient (already stored, its DBInc set; not owned), calls ShowModal and
// frees the dialog; OK means the master data were stored. Cards are stored or deleted at once by
// their own actions and stay so when the dialog is cancelled. Main thread.
class TfrmEditPatient : public TfrmEditFrame {
    Q_OBJECT

public:
    // The insurance-card dialog on Card of Patient; OK when it stored the card.
    using TChipCardDialogOpener =
        std::function<TModalResult(TTransferPatient* Patient, TTransferInsuranceItem* Card)>;
    // The patient networks dialog: the networks of the directory participant Own (the practice)
    // that the patient is to be registered in get checked; OwnEntry is the patient's registration
    // with the practice.
    using TPatientNetworksDialogOpener = std::function<TModalResult(
        TTransferPatient* Patient, TTransferParticipant* OwnEntry, TKorvantaParticipant* Own)>;
    // Set once by the program (and by tests); without one the actions that need them do nothing.
    static inline TChipCardDialogOpener ChipCardDialogOpener;
    static inline TPatientNetworksDialogOpener PatientNetworksDialogOpener;

    explicit TfrmEditPatient(ComponentCore* AOwner = nullptr);
    ~TfrmEditPatient() override;

    TTransferPatient* TransferPatient = nullptr;
    // The participant and network directories; null: those of the network link's connector.
    TKorvantaParticipants* ParticipantDirectory = nullptr;
    TKorvantaNetworks* NetworkDirectory = nullptr;

    void actRegisterPatientExecute();
    // Asks the practice server for the patient's networks and practices (blocking, at most 5 s)
    // and shows them; an empty tree without patient management, network id or answer.
    void FillTvParticipants();
    // Shows Answer (a patient with networks and participants, as the server's answer gives it;
    // owned from here on) in the participants tree and merges what the patient lacks into it.
    void ShowPatientParticipants(std::unique_ptr<TTransferPatient> Answer);
    void SetActions() override;

    QTimer* TimerFillParticipants;
    TTabSheet* TabSheetStammdaten;
    TTabSheet* TabSheetRegistrierung;
    TDynVirtualStringTree* TvDynChipCards = nullptr;
    // Null without patient management.
    TDynVirtualStringTree* TvDynParticipants = nullptr;
    TActionEx* actRegisterPatient;
    TActionEx* actUnRegisterPatient;

protected:
    void CreateControls() override;
    void UpdateCaption() override;
    void ControlChanged(QObject* Sender) override;
    bool StoreChanges() override;
    TVirtualStringTree* ListTree() const override;
    bool DeleteObject(PVirtualNode Node) override;
    void NewExecute() override;
    void EditExecute() override;
    void AddPopupMenuItems(QObject* Component) override;

private:
    void fillTvChipCards();
    void initChipCardsTree();
    void initParticipantsTree();
    TKorvantaParticipants* participantDirectory() const;
    TKorvantaNetworks* networkDirectory() const;
    bool usePatientManagement() const;

    // The networks and practices of the last answer; the network rows point into it.
    std::unique_ptr<TTransferPatient> FParticipantsAnswer;
};

} // namespace korvanta
