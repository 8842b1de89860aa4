/*
 * Reads an argument or an assigned value that names an object and turns it into the pointer a
 * built-in command works with. All readers but InterPrReadObjectParam take the same path:
 * objectParamReadName consumes the punctuation and the name, the variable is looked up, and its
 * type is checked before a pointer is handed out. The word Nothing gives null, and a name that is
 * not found raises InterRun 6.
 */
#include "interpreter/InterPrBuiltins.h"

#include "core/Action.h"
#include "core/PopupMenu.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/ActionHelper.h"
#include "objects/ObjVariable.h"
#include "runtime/GlobalDefines.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace {

bool objectParamIsBitmap(const TVariable& Variable) {
    return Variable.Typ == vtObject && Variable.Obj && Variable.Obj->MultiPointer &&
           Variable.Obj->ObjectTyp.compare(KeywordValue(TKeyword::kw_ibitmap), Qt::CaseInsensitive) == 0;
}

bool objectParamIsNothing(const QString& UpperName) {
    return UpperName == u"NOTHING";
}

// The name of an object argument and, in assignment form, the member behind it.
struct TObjectParamName {
    QString Name;
    QString Member;
};

TObjectParamName objectParamReadName(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                     bool Comma, bool WithMember) {
    TObjectParamName result;
    // The assignment form reads an equals sign, the name and, with WithMember, a dot and a member;
    // it returns before the bracket and comma flags are looked at. The other form reads only the
    // marks asked for, in the order opening bracket, name, comma, closing bracket: (a, b) is read
    // with OpenParen and Comma for a, and with CloseParen for b.
    if (AssignmentForm) {
        InterPrExpectEquals(I);
        result.Name = Trim(InterPrReadUpperWord(I, u" .,"));
        if (WithMember && InterPrReadNextChar(I) == u'.') {
            InterPrReadChar(I);
            result.Member = Trim(InterPrReadUpperWord(I, u" .,"));
        }
        return result;
    }
    if (OpenParen)
        InterPrExpectOpenParen(I);
    result.Name = InterPrReadUpperWord(I, u",.:()");
    if (Comma)
        InterPrExpectComma(I);
    if (CloseParen)
        InterPrExpectCloseParen(I);
    return result;
}

// The variable an object argument names: the program's and the places InterPrLookupVariable
// searches, then the innermost call's locals; InterRun 6 when there is none.
TVariable& objectParamVariable(TInterPr& I, const QString& UpperName) {
    TVariable* variable = nullptr;
    if (InterPrLookupVariable(I, variable, UpperName) ||
        InterPrFindLocalVariable(I, variable, UpperName, false, true))
        return *variable;
    throw EInterRun(6);
}

// The size of the application's image list a name (and member) stands for; 0 for none.
int objectParamApplicationImageList(const TObjectParamName& Name) {
    static const struct {
        QStringView Name;
        QStringView Member;
        int Size;
    } lists[] = {
        {Programmbilderliste, {}, 16},
        {u"Application", u"ImageList", 16},
        {u"Application", u"ImageList16x16", 16},
        {Programmbilderliste32x32, {}, 32},
        {u"Application", u"ImageList32x32", 32},
        {Programmbilderliste48x48, {}, 48},
        {u"Application", u"ImageList48x48", 48},
        {Programmbilderliste64x64, {}, 64},
        {u"Application", u"ImageList64x64", 64},
        {Programmbilderliste128x128, {}, 128},
        {u"Application", u"ImageList128x128", 128},
    };
    // Names are compared whole, so ImageList does not match ImageList32x32, and the order of those
    // rows does not matter: Application with ImageList32x32 gives 32, with ImageList 16.
    for (const auto& list : lists) {
        // A list named without "Application" takes any member.
        if (Name.Name.compare(list.Name, Qt::CaseInsensitive) == 0 &&
            (list.Member.isEmpty() || Name.Member.compare(list.Member, Qt::CaseInsensitive) == 0))
            return list.Size;
    }
    return 0;
}

// The object of type Type that an argument names; null for "Nothing".
TObjVariable* objectParamTypedObject(TInterPr& I, const TObjectParamName& Name, TKeyword Type) {
    if (objectParamIsNothing(Name.Name))
        return nullptr;
    const TVariable& variable = objectParamVariable(I, Name.Name);
    TObjVariable* object = variable.Typ == vtObject ? variable.Obj.get() : nullptr;
    // The type is tested before Alive: another kind of object raises InterRun 6, while one of the
    // right kind that is no longer alive raises 106 with its display name.
    if (!object || !object->MultiPointer ||
        object->ObjectTyp.compare(KeywordValue(Type), Qt::CaseInsensitive) != 0)
        throw EInterRun(6);
    if (!object->MultiPointer->Alive())
        throw EInterRun(106, {ObjDisplayName(*object)});
    return object;
}

// Null comes in for Nothing and goes out again. Null also goes out when there is no component or
// its Self is not a T, so the result alone does not tell these cases apart. MultiPointer is used
// without a test because objectParamTypedObject has already made it.
template <class T> T* objectParamComponent(const TObjVariable* Object) {
    if (!Object)
        return nullptr;
    ComponentCore* component = Object->MultiPointer->Component();
    return component ? dynamic_cast<T*>(&component->Self()) : nullptr;
}

} // namespace

TVariable* InterPrReadObjectParam(TInterPr& I) {
    // The opening square bracket ends the name too, so of list[3] only LIST is read here.
    const QString name = InterPrReadUpperWord(I, u",.:()[");
    if (objectParamIsNothing(name))
        return nullptr;
    TVariable* variable = nullptr;
    // Locals of all call frames are tried before the program's variables. objectParamVariable does
    // the reverse: it starts with the program and then looks in the innermost frame only. What the
    // variable holds is not checked here.
    if (InterPrFindLocalVariable(I, variable, name, false, false) || InterPrLookupVariable(I, variable, name))
        return variable;
    throw EInterRun(6);
}

TCustomImageList* InterPrReadImageListParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                            bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, true);
    if (objectParamIsNothing(name.Name))
        return nullptr;
    // Size 0 stands for no application list and falls through. Because this comes before the
    // variables, a variable named like one of those lists is not reached.
    if (const int size = objectParamApplicationImageList(name))
        return ScriptHost().ApplicationImageList(size);
    const TVariable& variable = objectParamVariable(I, name.Name);
    TObjVariable* object = variable.Typ == vtObject ? variable.Obj.get() : nullptr;
    // Casting a null MultiPointer gives null as well, so the one test of holder covers a missing
    // object, an empty one and one that holds no image list. ObjectTyp is read only after that
    // test, when object is known to exist.
    auto* holder = object ? dynamic_cast<IScriptImageListHolder*>(object->MultiPointer.get()) : nullptr;
    if (!holder || object->ObjectTyp.compare(KeywordValue(TKeyword::kw_iimagelist), Qt::CaseInsensitive) != 0)
        throw EInterRun(6);
    TCustomImageList* list = holder->ScriptImageList();
    if (!list)
        throw EInterRun(106, {ObjDisplayName(*object)});
    return list;
}

QBuffer* InterPrReadStreamParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    if (objectParamIsNothing(name.Name))
        return nullptr;
    const TVariable& variable = objectParamVariable(I, name.Name);
    const TObjVariable* object = variable.Typ == vtObject ? variable.Obj.get() : nullptr;
    if (!object || !object->MemoryStream ||
        object->ObjectTyp.compare(KeywordValue(TKeyword::kw_imemory), Qt::CaseInsensitive) != 0)
        throw EInterRun(6);
    return object->MemoryStream.get();
}

TObjVariable* InterPrReadBitmapParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                     bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    if (objectParamIsNothing(name.Name))
        return nullptr;
    const TVariable& variable = objectParamVariable(I, name.Name);
    if (!objectParamIsBitmap(variable))
        throw EInterRun(6);
    return variable.Obj.get();
}

TAction* InterPrReadActionParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    return objectParamComponent<TAction>(objectParamTypedObject(I, name, TKeyword::kw_iaction));
}

TActionList* InterPrReadActionListParam(TInterPr& I, bool AssignmentForm, bool OpenParen,
                                        TActionListHelper*& Wrapper, bool CloseParen, bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    const TObjVariable* object = objectParamTypedObject(I, name, TKeyword::kw_iactionlist);
    // Wrapper is set whenever no error is raised, to null for Nothing. It and the returned list
    // come from the same object through separate casts, so one may be null without the other.
    Wrapper = object ? dynamic_cast<TActionListHelper*>(object->MultiPointer.get()) : nullptr;
    return objectParamComponent<TActionList>(object);
}

TPopupMenu* InterPrReadPopupMenuParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                      bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    return objectParamComponent<TPopupMenu>(objectParamTypedObject(I, name, TKeyword::kw_ipopupmenu));
}

TObjVariable* InterPrReadCanvasParam(TInterPr& I, bool AssignmentForm, bool OpenParen, bool CloseParen,
                                     bool Comma) {
    const TObjectParamName name = objectParamReadName(I, AssignmentForm, OpenParen, CloseParen, Comma, false);
    if (objectParamIsNothing(name.Name))
        return nullptr;
    TVariable* variable = nullptr;
    // Only the places InterPrLookupVariable searches count here; a name known only as a local of a
    // call raises InterRun 6. A variable that is found but is no bitmap gets a message of its own
    // instead.
    if (!InterPrLookupVariable(I, variable, name.Name))
        throw EInterRun(6);
    if (!objectParamIsBitmap(*variable))
        throw EInterRun::Literal(QStringLiteral("Canvas wurde hier nicht weiter ausgewertet!"));
    return variable->Obj.get();
}

} // namespace korvanta
