#pragma once

#include "billing/AddOn.h"
#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TLabel;
class TPanel;
class TPopupMenu;
class TTvComboEdit;
class TVirtualStringTree;

// "Quartal exportieren": one quarter of the add-on contract's data (AddOn()) sent to the network's
// data acceptance point as a network mail. The user picks a quarter of "AddOn.Bin", every patient
// of it is ticked, the user unticks those not to report and sends: the mail's attachment is an
// add-on data file holding that quarter with the ticked patients only, handed to the network
// client after the user confirmed the receiver (MyEventHandler().GetKorvantaReceiver, the option
// DatenannahmestelleKorvantaID as default). A sent quarter carries the time (Versendet).
//
// The attachment is written owner-only into the private folder "Temp" of the data tree and
// removed once the mail holds its bytes. The rows refer to the quarter's entries and own nothing;
// the entries' Checked fields are the selection. "AddOn.Bin" is saved when the window closes.
// Main thread.
class TfrmExportQuartal : public TForm {
    Q_OBJECT

public:
    explicit TfrmExportQuartal(ComponentCore* AOwner = nullptr);
    ~TfrmExportQuartal() override;

    // The quarter item chosen in the combo; null for none.
    QPointer<TQuartal> Quartal;

    // One row per entry of Quartal, each ticked; the first row focused.
    void FillTv();
    // "Quartal exportieren (n)", n the ticked entries, while a quarter is chosen.
    void UpdateCaption();
    void SetActions();
    // The entry a row refers to; null for none.
    TPatient* PatientOf(PVirtualNode Node) const;

    void TvComboEditActQuartalChange();
    void actVersendenExecute();
    void actCloseExecute();

    TPanel* MainPanel;
    TPanel* Panel1;
    TLabel* LabelQuartal;
    TTvComboEdit* TvComboEditActQuartal;
    TVirtualStringTree* Tv;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actVersenden;
    TActionEx* actF5;
    TActionEx* actClose;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    void createTv();
    void tvChecked(PVirtualNode Node);
    void popupMenu1Popup();
    void formCloseQuery(bool& CanClose);
    // Writes the ticked part of Quartal as an add-on data file into the private folder; the file's
    // path, or empty when it cannot be written (reported).
    QString writeAttachment(const QString& BSNR, const AnsiString& KorvantaID);
};

} // namespace korvanta
