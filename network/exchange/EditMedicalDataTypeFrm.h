#pragma once

#include "exchange/MedicalDataTypeCatalog.h"
#include "forms/CustomForm.h"

#include <QSize>

#include <functional>

namespace korvanta {

class TActionEx;
class TActionList;
class TCheckBox;
class TDynDateTimePicker;
class TDynEdit;
class TDynIndexComboBox;
class TDynRichEdit;
class TDynRoundPanel;
class TDynSpinEdit;
class TGroupBox;
class TPopupMenu;

// "Datentyp ...": the dialog of one medical data type. The controls work on a temporary copy,
// bound to its properties by name; Take (enabled by the first change) copies it into
// MedicalDataType, or into a new data type of MedicalDataTypeCatalog() when there is none. An
// object id another data type already uses is marked on its field; taking stays possible. Cancel
// after a change asks whether to save it.
//
// The caller creates the dialog, sets MedicalDataType, shows it modally (OK after Take) and frees
// it. Main thread.
class TfrmEditMedicalDataType : public TForm {
    Q_OBJECT

public:
    explicit TfrmEditMedicalDataType(ComponentCore* AOwner = nullptr);
    ~TfrmEditMedicalDataType() override;

    // Not owned; null: a new data type.
    TMedicalDataType* MedicalDataType = nullptr;

    void actTakeExecute();
    void actCancelExecute();

    TGroupBox* GroupBoxMain;
    TDynRoundPanel* PanelMain = nullptr;
    TDynEdit* EditName = nullptr;
    TDynDateTimePicker* EditCreated = nullptr;
    TDynRichEdit* EditDescription = nullptr;
    TDynEdit* EditObjectID = nullptr;
    TDynEdit* EditID = nullptr;
    TDynEdit* EditMinValue = nullptr;
    TDynEdit* EditMaxValue = nullptr;
    TDynEdit* EditNormValue = nullptr;
    TDynSpinEdit* EditMinChars = nullptr;
    TDynSpinEdit* EditMaxChars = nullptr;
    TDynIndexComboBox* ComboDataKind = nullptr;
    TCheckBox* CheckMandatoryField = nullptr;
    TDynIndexComboBox* ComboTrimMode = nullptr;
    TCheckBox* CheckFirstCharUpperCase = nullptr;
    TDynEdit* EditSearchItems = nullptr;
    TDynEdit* EditRelations = nullptr;
    TDynEdit* EditThemes = nullptr;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar;
    TPopupMenu* PopupMenu1;

protected:
    void FirstShown() override;

private:
    void buildControls();
    void controlChange(QObject* Sender);
    // Marks the object id when another data type has it.
    void checkObjectIDInUse();
    void renewCaption();

    TMedicalDataTypes FTmpMedicalDataTypes{nullptr};
    TMedicalDataType* tmpMedicalDataType;
};

// The frame both catalogue dialogs share: the main group box with its caption, cancel and take in a
// popup menu (built anew each time it opens: a separator, cancel and take) and the bottom bar, the
// default design, and the window's place saved on close.
struct TEditDialogShell {
    TGroupBox* GroupBoxMain;
    TActionList* ActionList1;
    TActionEx* actCancel;
    TActionEx* actTake;
    TGroupBox* BottomBar;
    TPopupMenu* PopupMenu1;
};
TEditDialogShell BuildEditDialogShell(TForm& Form, const QString& Name, QSize Size, const QString& Caption,
                                      std::function<void()> Cancel, std::function<void()> Take);

} // namespace korvanta
