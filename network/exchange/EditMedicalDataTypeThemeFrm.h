#pragma once

#include "exchange/MedicalDataTypeCatalog.h"
#include "forms/CustomForm.h"

namespace korvanta {

class TActionEx;
class TActionList;
class TDynEdit;
class TDynRoundPanel;
class TGroupBox;
class TPopupMenu;

// "Thema ...": the dialog of one theme of the catalogue. The name is edited on a temporary copy;
// Take (enabled by the first change) copies it into MedicalDataTypeTheme, or into a new theme of
// MedicalDataTypeThemes when there is none. Cancel after a change asks whether to save it.
//
// The caller creates the dialog, sets the fields, shows it modally (OK after Take) and frees it.
// Main thread.
class TfrmEditMedicalDataTypeTheme : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditMedicalDataTypeTheme(ComponentCore* AOwner = nullptr);
    ~TfrmEditMedicalDataTypeTheme() override;

    // Neither owned. A null theme: a new one, added to MedicalDataTypeThemes.
    TMedicalDataTypeTheme* MedicalDataTypeTheme = nullptr;
    TMedicalDataTypeThemes* MedicalDataTypeThemes = nullptr;

    void actTakeExecute();
    void actCancelExecute();

    TGroupBox* GroupBoxMain;
    TDynRoundPanel* PanelMain = nullptr;
    TDynEdit* EditThemeName = nullptr;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar;
    TPopupMenu* PopupMenu1;

protected:
    void FirstShown() override;

private:
    void controlChange(QObject* Sender);
    void renewCaption();

    TMedicalDataTypeThemes FTmpMedicalDataTypeThemes{nullptr};
    TMedicalDataTypeTheme* tmpMedicalDataTypeTheme;
};

} // namespace korvanta
