#pragma once

#include "EditFrameFrm.h"
#include "TransferKarteItem.h"

#include <memory>

namespace korvanta {

class TDynDateEdit;
class TDynRichEdit;
class TDynTvComboEdit;
class TDynTvIDComboEdit;
class TTabSheet;

// The record entry dialog: one entry of a patient's record with its tenant and doctor, date,
// category and text on the page "Allgemein" and its technical fields on "Extras". Take writes the
// entry's row and the import state of the received document the entry names.
//
// The text of a diagnosis entry ("D", "DD") holds codes separated by ",": each one, without its
// certainty letter (A, G, V, Z) and the catalogue's marks, must have the form of an ICD-10 code (a
// letter, two digits, a point with up to two digits). A text that has another marks the text field
// and asks (word 786 of "Library") whether to take the entry anyway; no keeps the window open with
// the field focused.
//
// The opener sets TransferKarteItem (null for a new entry; not owned), PatientenInc, AISID and BSNR
// (may be empty), calls ShowModal and frees the dialog. OK: the entry is stored; a new entry's id
// is the working copy's DBInc. Main thread.
class TfrmEditKarteItem : public TfrmEditFrame {
    Q_OBJECT

public:
    explicit TfrmEditKarteItem(ComponentCore* AOwner = nullptr);
    ~TfrmEditKarteItem() override;

    // Refills the doctor drop-down with the users of the tenant of the working copy's BSNR.
    void UpdateUsersControl();

    TGroupBox* GroupBoxMain;
    TTabSheet* TabSheetAllgemein;
    TTabSheet* TabSheetExtras;
    // The working copy: one entry in a list of its own.
    std::unique_ptr<TTransferKarteItems> tmpTransferKarteItems;
    TTransferKarteItem* tmpTransferKarteItem;
    TDynDateEdit* DynDateEditDatum = nullptr;
    TDynTvComboEdit* DynTvComboEditKategorie = nullptr;
    TDynRichEdit* DynRichEditText = nullptr;
    TDynTvIDComboEdit* DynTvIDComboEditMandanten = nullptr;
    TDynTvIDComboEdit* DynTvIDComboEditUsers = nullptr;
    TTransferKarteItem* TransferKarteItem = nullptr;
    int PatientenInc = 0;
    QString AISID;
    QString BSNR;

    // The values of a diagnosis text (split at ",", each trimmed, empty ones left out) that have no
    // code form; none for a text that is all codes.
    static QStringList InvalidDiagnoseCodes(const QString& Text);

protected:
    void AssignWorkingCopy() override;
    void CreateControls() override;
    void UpdateCaption() override;
    void ControlChanged(QObject* Sender) override;
    bool ValidateControls() override;
    bool TakeInvalidControls() override;
    bool StoreChanges() override;
    void AddPopupMenuItems(QObject* Component) override;
};

} // namespace korvanta
