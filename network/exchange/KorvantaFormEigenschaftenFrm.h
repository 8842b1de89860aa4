#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QString>

namespace korvanta {

class TActionEx;
class TActionList;
class TDynVirtualStringTree;
class TGroupBox;
class TKorvantaForm;
class TKorvantaFormTransfer;
class TPageControl;
class TPopupMenu;
class TSearchOptions;

// The properties of one exchanged form on four pages: general data, settings, identifiers and the
// transfer protocol. Only the two settings and the transfer entries can be changed; they are
// written straight into the form, which the dialog does not store.
//
// The caller sets KorvantaForm, shows the dialog modally and frees it. Main thread.
class TfrmKorvantaFormEigenschaften : public TForm {
    Q_OBJECT

public:
    explicit TfrmKorvantaFormEigenschaften(ComponentCore* AOwner = nullptr);
    ~TfrmKorvantaFormEigenschaften() override;

    // Not owned.
    TKorvantaForm* KorvantaForm = nullptr;

    TKorvantaFormTransfer* EntryOfNode(PVirtualNode Node) const;
    void actDeleteExecute();
    void SetActions();
    // An edited cell's trimmed text into its entry; a date that does not read is reported and
    // changes nothing.
    void NewText(PVirtualNode Node, TColumnIndex Column, const QString& Text);

    TGroupBox* GroupBoxMain;
    TPageControl* PageControl1;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actDelete;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;
    TSearchOptions* SearchOptions = nullptr;
    // Built when the dialog shows.
    TDynVirtualStringTree* TvDynTranfer = nullptr;

protected:
    void FirstShown() override;

private:
    void createControls();
    void setupTransferTree();
    void fillTransferTree();
    void popupMenu1Popup();
    void formCloseQuery();
    bool transferTreeActive() const;

    QString FPatientText;
    bool FTransferTreeFocused = false;
};

} // namespace korvanta
