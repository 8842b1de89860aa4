// The form helper's handlers that open windows or touch a form's controls: kept out of the
// helper's own library, which the service links without a display.
#include "KorvantaFormHelper.h"

#include "MedicalDataTypeCatalog.h"
#include "MedicalDataTypeCatalogFrm.h"
#include "MedicalValueCheck.h"
#include "UserBaseObj.h"
#include "UserControls.h"
#include "os/ShellManager.h"

#include <QWidget>

namespace korvanta {

// True means no objection, which includes a missing control, a field without content type and a
// type the catalog does not know. ErrorText is emptied first, so a text from an earlier check
// cannot linger.
bool TKorvantaFormHelper::OnCheckValidationRouleFromField(TUserControl* Control, QString& ErrorText) {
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
    // The check's text is the verdict: an empty one means the value is accepted.
    return ErrorText.isEmpty();
}

bool TKorvantaFormHelper::OnGetContenTypeCatalogID(TContentType* ContentType) {
    if (!ContentType)
        return false;
    if (ContentType->Catalog().isEmpty()) {
        ShellManager().ShowMessage(QStringLiteral("Es wurde kein Katalog ausgewählt!"));
        return false;
    }
    // A content type of another catalog is left alone and answered with false, without a message.
    // Case does not matter in the comparison.
    if (ContentType->Catalog().toQString().compare(MedicalDataTypeCatalog().CatalogName().toQString(),
                                                   Qt::CaseInsensitive) != 0)
        return false;
    TfrmMedicalDataTypeCatalog catalog;
    // The current name and ID go in first, so the dialog starts from the present choice.
    catalog.ReturnMode = true;
    catalog.ReturnObjectName = ContentType->ObjectName().toQString();
    catalog.ReturnObjectID = ContentType->ObjectID().toQString();
    if (catalog.ShowModal() == mrOk) {
        ContentType->SetObjectName(AnsiString(catalog.ReturnObjectName));
        ContentType->SetObjectID(AnsiString(catalog.ReturnObjectID));
    }
    // Also true after a cancelled dialog; the content type then keeps its old name and ID. True
    // therefore says that the catalog was handled, not that something changed.
    return true;
}

} // namespace korvanta
