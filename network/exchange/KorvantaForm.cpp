/*
 * Implements a user form that carries its own ids and a collection of transfers, together with the
 * list that holds such forms. Changes in the transfers are passed on as changes of the form. The
 * list's lookups go through the items in order and return the first match or null, comparing text
 * without regard to case.
 */
#include "exchange/KorvantaForm.h"

#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QFileInfo>

namespace korvanta {

// Each form starts with two separate new GUIDs and an empty transfer collection.
TKorvantaForm::TKorvantaForm(TSortableCollection* Collection)
    : TUserForm(Collection), FFormID(CreateGUIDHex()), FKorvantaID(CreateGUIDHex()),
      FKorvantaFormTransfers(new TKorvantaFormTransfers(this)) {
    FKorvantaFormTransfers->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TKorvantaForm::~TKorvantaForm() {
    delete FKorvantaFormTransfers;
}

TKorvantaForms* TKorvantaForm::Parent() const {
    // Null when the form is in no collection or in one of another type.
    return qobject_cast<TKorvantaForms*>(Collection());
}

QString TKorvantaForm::CreateBinFileName() const {
    // Derived from the id on each call: the id "A1" gives "A1UserForm.mfm", and a changed id gives
    // another name.
    return KorvantaID().toQString() + QStringLiteral("UserForm.mfm");
}

TKorvantaForms::TKorvantaForms(QObject* Owner) : TUserForms(TItemClass::Of<TKorvantaForm>(), Owner) {}

TKorvantaForm* TKorvantaForms::Add() {
    // The cast holds because the constructor registers TKorvantaForm as the item class.
    return static_cast<TKorvantaForm*>(TUserForms::Add());
}

TKorvantaForm* TKorvantaForms::GetItem(int Index) const {
    return static_cast<TKorvantaForm*>(TUserForms::GetItem(Index));
}

void TKorvantaForms::SetItem(int Index, const TKorvantaForm* Value) {
    // Copies into the existing item, so pointers to it stay valid.
    GetItem(Index)->Assign(Value);
}

TKorvantaForm* TKorvantaForms::KorvantaFormOfDBInc(int DBInc) const {
    for (int i = 0; i < Count(); ++i)
        if (GetItem(i)->DBInc() == DBInc)
            return GetItem(i);
    return nullptr;
}

TKorvantaForm* TKorvantaForms::KorvantaFormOfKorvantaID(const AnsiString& KorvantaID) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(GetItem(i)->KorvantaID(), KorvantaID))
            return GetItem(i);
    return nullptr;
}

TKorvantaForm* TKorvantaForms::KorvantaFormOfName(const AnsiString& Name) const {
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(GetItem(i)->Name(), Name))
            return GetItem(i);
    return nullptr;
}

TKorvantaForm* TKorvantaForms::KorvantaFormOfBinFile(const QString& FileName) const {
    // Files may come with either separator.
    const AnsiString name(QFileInfo(QString(FileName).replace(u'\\', u'/')).fileName());
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(AnsiString(GetItem(i)->CreateBinFileName()), name))
            return GetItem(i);
    return nullptr;
}

} // namespace korvanta
