#pragma once

#include "model/UserForm.h"
#include "objects/BaseCollection.h"

#include <QPointer>

#include <functional>

// The list of user forms, and the script object "frame" that addresses a form by index or name:
// frame(2).name, frame('Anamnese').show. The network's forms derive from TUserForms and TUserForm.
// Stored as the collection form: count, then the forms. Main thread only.
namespace korvanta {

struct TAppContr;
struct TInterPr;

class TUserForms : public TBaseCollection {
    Q_OBJECT

public:
    // ItemClass is TUserForm or a descendant.
    explicit TUserForms(TItemClass ItemClass = TItemClass::Of<TUserForm>(), QObject* parent = nullptr);

    // The application's picture list of the forms (a TPngImageList the display library puts here;
    // none headless). Not stored; Assign copies it.
    QPointer<QObject> ImageList;
    std::function<void(TUserForm* Form, const AnsiString& NewName)> OnUserFormChangeName;

    // A new form that belongs to the list: its changes and renames reach the list.
    TUserForm* Add() override;
    TUserForm* GetItem(int Index) const;
    void SetItem(int Index, const TUserForm* Value);
    void OnUserFormChangedName(TUserForm* Form, const AnsiString& NewName);
    // The forms' copies, then the image list.
    void Assign(const QObject* Source) override;
    void NilProgramsPointer();

    // Shows "class function TUserForms.GetUserFormFrmOverUserForm... falsche Unit!"; no window.
    static QObject* GetUserFormFrmOverUserForm(const TUserForm* Form);
    // The existence check of the object "frame": the form in parentheses (InterPrParseIndex) and
    // the class of the member behind it in AWC.PropTyp; other members go to the named values'
    // check.
    static void InterPrIfPropertyExist(TUserForms* Forms, TInterPr& I, const QString& Value, TAppContr& AWC,
                                       bool& Exists);
    // new, add, exists, index, count, clear for the code editor.
    static void GetPropertyList(QStringList& Strings);
};

} // namespace korvanta
