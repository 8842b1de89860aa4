// The form helper's handlers that open windows or touch a form's controls: kept out of the
// helper's own library, which the service links without a display.
#include "exchange/KorvantaFormHelper.h"

#include "ValidationManager.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/MedicalDataTypeCatalogFrm.h"
#include "exchange/MedicalValueCheck.h"
#include "forms/CustomForm.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include <QWidget>

namespace korvanta {

// True stands for "no objection", and that includes each case with nothing to check: no control,
// no object behind it, no content type, or a content type the catalog does not know.
bool TKorvantaFormHelper::OnCheckValidationRouleFromField(TUserControl* Control, QString& ErrorText) {
    // Cleared before the early returns, so that a caller reusing the string does not see the
    // message of an earlier check.
    ErrorText.clear();
    const TUserBaseObj* holder = Control ? Control->O() : nullptr;
    if (!holder || !holder->ContentType())
        return true;
    const TMedicalDataType* type =
        MedicalDataTypeCatalog().MedicalDataTypeOfObjectID(holder->ContentType()->ObjectID());
    if (!type)
        return true;
    ErrorText = CheckMedicalValueOfControl(type, holder->GetValue().toQString(),
                                           qobject_cast<QWidget*>(holder->GetControl()));
    return ErrorText.isEmpty();
}

void TKorvantaFormHelper::OnDeleteValidationFields(QObject* Window) {
    // The cast gives null for a null window or one that is no TCustomForm, and then nothing is
    // done.
    if (auto* form = qobject_cast<TCustomForm*>(Window))
        ValidationManager().DeleteAllErrorControls(form);
}

bool PickMedicalDataTypeInCatalog(QString& ObjectName, QString& ObjectID) {
    TfrmMedicalDataTypeCatalog catalog;
    catalog.ReturnMode = true;
    catalog.ReturnObjectName = ObjectName;
    catalog.ReturnObjectID = ObjectID;
    // Both parameters go in as the starting choice and are overwritten only after mrOk, so a
    // cancelled dialog leaves the caller's values as they were.
    if (catalog.ShowModal() != mrOk)
        return false;
    ObjectName = catalog.ReturnObjectName;
    ObjectID = catalog.ReturnObjectID;
    return true;
}

} // namespace korvanta
