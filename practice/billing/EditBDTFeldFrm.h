#pragma once

#include "forms/CustomForm.h"
#include "xdt/BDTDatei.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TDynEdit;
class TDynRoundPanel;
class TGroupBox;

// "BDT-Feld": the edit dialog of one record head (id and record type) or one field (id and
// content) of the xDT viewer. It edits a private copy and shows, read-only, the dictionary's name
// and type of the id and the copy as an xDT line. Take (enabled by the first change) copies id
// and content back into the target, or into a new record or field appended to the list when
// there is no target; an id of fewer than 4 characters is refused. Cancel after a change asks
// whether to save it.
//
// The caller creates the dialog, sets the fields, shows it modally (OK after Take) and frees it.
// Main thread.
class TfrmEditBDTFeld : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditBDTFeld(ComponentCore* AOwner = nullptr);
    ~TfrmEditBDTFeld() override;

    // Record mode (the list and the record, or null for a new one) or field mode (the list and the
    // field, or null). None is owned.
    bool IsBDTSatz = false;
    TBDTSaetze* BDTSaetze = nullptr;
    TBDTSatz* BDTSatz = nullptr;
    TBDTFelder* BDTFelder = nullptr;
    TBDTFeld* BDTFeld = nullptr;

    void actTakeExecute();
    void actCancelExecute();

    TGroupBox* GroupBoxMain;
    TDynRoundPanel* PanelMain = nullptr;
    TDynEdit* EditKennung = nullptr;
    TDynEdit* EditWert = nullptr;
    TDynEdit* EditBezeichnung = nullptr;
    TDynEdit* EditFeldtyp = nullptr;
    TDynEdit* EditTextzeile = nullptr;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    void buildControls();
    // Writes an edit's text into the copy and shows what follows from it.
    void editChange(QObject* Sender);
    void refresh();
    const AnsiString& kennung() const;
    const AnsiString& wert() const;

    // The private copy: a record list with one record, a field list with one field.
    TBDTSaetze FSaetzeKopie{nullptr};
    TBDTSatz* FSatzKopie;
    TBDTFelder FFelderKopie{nullptr};
    TBDTFeld* FFeldKopie;
};

} // namespace korvanta
