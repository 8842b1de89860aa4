#include "model/UserForms.h"

#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/Stacks.h"
#include "os/ShellManager.h"

namespace korvanta {

TUserForms::TUserForms(TItemClass ItemClass, QObject* parent) : TBaseCollection(ItemClass, parent) {}

TUserForm* TUserForms::Add() {
    auto* form = static_cast<TUserForm*>(TBaseCollection::Add(true));
    form->OnUserFormChangeName = [this](TUserForm* Form, const AnsiString& NewName) {
        OnUserFormChangedName(Form, NewName);
    };
    return form;
}

TUserForm* TUserForms::GetItem(int Index) const {
    return static_cast<TUserForm*>(TBaseCollection::GetItem(Index));
}

void TUserForms::SetItem(int Index, const TUserForm* Value) {
    TBaseCollection::SetItem(Index, Value);
}

void TUserForms::OnUserFormChangedName(TUserForm* Form, const AnsiString& NewName) {
    if (OnUserFormChangeName)
        OnUserFormChangeName(Form, NewName);
}

void TUserForms::Assign(const QObject* Source) {
    TBaseCollection::Assign(Source);
    if (const auto* source = qobject_cast<const TUserForms*>(Source))
        ImageList = source->ImageList;
}

void TUserForms::NilProgramsPointer() {
    for (int i = 0; i < Count(); ++i)
        GetItem(i)->NilProgramsPointer();
}

QObject* TUserForms::GetUserFormFrmOverUserForm(const TUserForm*) {
    ShellManager().ShowMessage(
        QStringLiteral("class function TUserForms.GetUserFormFrmOverUserForm... falsche Unit!"));
    return nullptr;
}

void TUserForms::InterPrIfPropertyExist(TUserForms* Forms, TInterPr& I, const QString& Value, TAppContr& AWC,
                                        bool& Exists) {
    Exists = false;
    if (!Forms || !IsKeyword(Value, TKeyword::kw_frame))
        return;
    int index = 0;
    InterPrParseIndex(Forms, I, true, index, AWC);
    AWC.aInteger = index;
    const QString& member = AWC.Prop;
    const auto is = [&](TKeyword Keyword) { return IsKeyword(member, Keyword); };
    Exists = true;
    if (is(TKeyword::kw_index) || is(TKeyword::kw_fieldcount)) {
        AWC.PropTyp = vtZahl;
    } else if (is(TKeyword::kw_name) || is(TKeyword::kw_description)) {
        AWC.PropTyp = vtText;
    } else if (is(TKeyword::kw_showing) || is(TKeyword::kw_loading) || is(TKeyword::kw_copyto)) {
        AWC.PropTyp = vtBool;
    } else if (is(TKeyword::kw_delete) || is(TKeyword::kw_refresh) || is(TKeyword::kw_clear) ||
               is(TKeyword::kw_print) || is(TKeyword::kw_printdesigner) || is(TKeyword::kw_show) ||
               is(TKeyword::kw_close) || is(TKeyword::kw_field) || is(TKeyword::kw_fields) ||
               is(TKeyword::kw_openwindow)) {
        AWC.PropTyp = vtProc;
    } else if (is(TKeyword::kw_components)) {
        InterPrExpectDot(I);
        AWC.Prop2 = InterPrReadUpperWord(I, u" ()[+-*/,=<>:.^");
        // Clearing the components of a window frees them.
        if (IsKeyword(AWC.Prop2, TKeyword::kw_clear))
            AWC.Prop2 = KeywordValue(TKeyword::kw_free);
        AWC.PropTyp = vtProc;
    } else if (InterPrReadNextChar(I) == u'(') {
        // The print layout's members: a number in parentheses, then a further member word.
        InterPrReadChar(I);
        AWC.aInteger2 = InterPrEvalInteger(I, false);
        InterPrExpectCloseParen(I);
        InterPrExpectDot(I);
        AWC.Prop2 = InterPrReadUpperWord(I, u" ()[+-*/,=<>:.^");
        AWC.PropTyp = vtProc;
    } else {
        const auto* form = qobject_cast<const TUserForm*>(AWC.Obj);
        Exists = false;
        if (form)
            form->Stacks()->InterPrIfPropertyExist(I, member, AWC, Exists);
    }
}

void TUserForms::GetPropertyList(QStringList& Strings) {
    AppendUserCommandLines(Strings, {{u"new", u"|Function"},
                                     {u"add", u"|Function(...)"},
                                     {u"exists", u"|Function"},
                                     {u"index", u"|Integer"},
                                     {u"count", u"|Integer"},
                                     {u"clear", u"|Procedure"}});
}

} // namespace korvanta
