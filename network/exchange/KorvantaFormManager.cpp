/*
 * Builds the two form lists, passes their changes on to the manager's own change notice, and seeds
 * the installed list with a standard form when it is empty. The single instance sits in a global
 * slot and is reached through the accessor at the end.
 */
#include "exchange/KorvantaFormManager.h"

#include "ImageManagerUtils.h"
#include "connection/KorvantaConst.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TKorvantaFormManager> g_korvantaFormManager;

} // namespace

TKorvantaFormManager::TKorvantaFormManager(QObject* Parent)
    : TStreamableClass(Parent), FKorvantaForms(new TKorvantaForms(this)),
      FPatientForms(new TKorvantaForms(this)) {
    FKorvantaForms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FPatientForms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaFormManager::~TKorvantaFormManager() {
    // Deleted in the destructor's body because both OnChange handlers capture this: the lists go
    // while the manager they call still exists.
    delete FPatientForms;
    delete FKorvantaForms;
}

void TKorvantaFormManager::CheckStandardFormular(const AnsiString& MandantenID,
                                                 const AnsiString& MandantenBSNR,
                                                 const AnsiString& MandantenLANR) {
    if (FKorvantaForms->Count() > 0)
        return;
    TKorvantaForm* form = FKorvantaForms->Add();
    form->SetName("Standardformular");
    form->SetCaption(QStringLiteral("Standardformular"));
    form->SetDescription("Automatisch erzeugtes Formular");
    form->SetGroupID({});
    form->SetActive(true);
    form->SetFormImageIndex(ImageIndexForm);
    form->SetHerstellerID(AnsiString(kc::HerstellerID));
    // This form is copied from no template, so the tenant's id stands where
    // CopyKorvantaFormForPatient puts the template's.
    form->SetInheritedID(MandantenID);
    form->SetCreatorID(MandantenID);
    form->SetOwnerID(MandantenID);
    form->SetOwnerBSNR(MandantenBSNR);
    form->SetOwnerLANR(MandantenLANR);
}

TKorvantaFormManager& KorvantaFormManager() {
    return g_korvantaFormManager.Get();
}

} // namespace korvanta
