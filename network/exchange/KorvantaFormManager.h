#pragma once

#include "exchange/KorvantaForm.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

// The installed forms (the practice's templates, "KorvantaForms.Bin": Active and every installed
// form in full) and the forms of the patient shown, which the forms panel refills from the patient
// store and which are not stored here. Either list's changes mark the manager changed. One manager
// for the whole client (KorvantaFormManager()). Main thread only.
namespace korvanta {

class TKorvantaFormManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::TKorvantaForms* KorvantaForms READ KorvantaForms)

    // Carried in the file only.
    KORVANTA_STORED_FIELD(bool, Active, false)

public:
    explicit TKorvantaFormManager(QObject* Parent = nullptr);
    ~TKorvantaFormManager() override;

    TKorvantaForms* KorvantaForms() const { return FKorvantaForms; }
    TKorvantaForms* PatientForms() const { return FPatientForms; }

    // An empty installed list gets the built-in "Standardformular", owned by the tenant given;
    // a list that holds a form stays as it is.
    void CheckStandardFormular(const AnsiString& MandantenID, const AnsiString& MandantenBSNR,
                               const AnsiString& MandantenLANR);

private:
    TKorvantaForms* FKorvantaForms;
    TKorvantaForms* FPatientForms;
};

TKorvantaFormManager& KorvantaFormManager();

} // namespace korvanta
