/*
 * Walks a script's object path step by step from a variable's record down through child objects,
 * either to read a value or to carry out an assignment or object statement. Both walks look up a
 * property first, offer it to the type's and then the application object's handler, and fall back
 * to a generic rule driven by the kind of ActValue. The reader position in TInterPr is shared
 * state: each helper consumes just its part of the source and leaves the next "." or "[" for the
 * loop. For repeated runs, a walk can record its upper-cased keys, and ObjPathNumber and
 * InterPrReplayObjectAssignment follow them later without parsing the path again. The value
 * conversions at the end turn a read result into text, number or Boolean.
 */
#include "objects/ObjectPaths.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes.h"
#include "objects/ObjVariable.h"
#include "objects/UserObjects.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <cmath>

namespace korvanta {

namespace {

// A reading stands inside an expression, so operators and commas also end a member name here: in
// o.a+1 the word is A. The statement set below has no such characters.
constexpr QStringView objReadingDelimiters = u" +-.,[]()\t";
constexpr QStringView objStatementDelimiters = u" .()[]\t";

// "[index]" behind an object: only element 1 exists (InterRun 9), and "." must follow (10).
void objReadElementIndex(TInterPr& I, const TObjVariable& Obj) {
    // Takes the "[" that the caller only looked at. The "." checked at the end is left unread in
    // turn, because the caller's next step consumes it.
    InterPrReadChar(I);
    const qint32 index = InterPrEvalInteger(I, false);
    InterPrExpectCloseBracket(I);
    // The index is checked and then dropped: the walks go on with A.front() whatever number was
    // given.
    if (index < 1 || index > Obj.ArrayCount)
        throw EInterRun(9, {index, Obj.ObjectName});
    if (InterPrReadNextChar(I) != u'.')
        throw EInterRun(10);
}

// A missing list counts as empty, so objPosition rejects every position before a null list could
// be used.
int objCount(const auto* List) {
    return List ? List->Count() : 0;
}

// Positions count from 0: with a Count of 3, 0 to 2 pass and 3 raises InterRun 12. With a Count of
// 0 every position raises.
qint32 objPosition(TInterPr& I, int Count) {
    const qint32 position = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    if (position < 0 || position >= Count)
        throw EInterRun(12, {position});
    return position;
}

// The words a reading knows on every object; false for another word.
bool objReadFixedWord(TInterPr& I, const TObjVariable& Obj, const QString& Word, TObjValue& Result) {
    // The caller must have checked that the element has a property list, since findproperty uses
    // it without a null test. ChildObjects may be null.
    const TObjPropAndChilds& element = Obj.A.front();
    if (IsKeyword(Word, TKeyword::kw_findproperty)) {
        const QString name = InterPrUpperCase(InterPrStringArgOnly(I));
        Result = TObjValue::Boolean(element.Properties->IndexOf(name) >= 0);
    } else if (IsKeyword(Word, TKeyword::kw_getproperty)) {
        // The value is handed over whatever its kind, as this function does not know the context.
        // Only objGenericValue raises InterRun 7 for an unsuitable kind.
        Result = element.Properties->Items(objPosition(I, objCount(element.Properties.get()))).ActValue;
    } else if (IsKeyword(Word, TKeyword::kw_getobject)) {
        const TObjChildList* children = element.ChildObjects.get();
        Result = TObjValue::String(children->Names(objPosition(I, objCount(children))));
    } else if (IsKeyword(Word, TKeyword::kw_propertycount)) {
        Result = TObjValue::Integer(objCount(element.Properties.get()));
    } else if (IsKeyword(Word, TKeyword::kw_objectcount)) {
        Result = TObjValue::Integer(objCount(element.ChildObjects.get()));
    } else if (IsKeyword(Word, TKeyword::kw_tag)) {
        Result = TObjValue::String(Obj.Tag);
    } else {
        // Nothing has been read from the source at this point, so the caller can still look the
        // word up among the children.
        return false;
    }
    return true;
}

// A property no reader took: its value, when its kind suits the context.
void objGenericValue(const TObjProperty& Property, TObjValueContext Context, TObjValue& Result) {
    // The kinds are matched, not converted: an integer 5 read in text context raises InterRun 7
    // instead of giving "5". A byte or empty value passes in Any only. A date-time stays a
    // date-time in Result and becomes text in ObjValueAsText.
    const TObjValue::TKind kind = Property.ActValue.Kind();
    bool suits = false;
    switch (Context) {
    case TObjValueContext::Any:
        suits = true;
        break;
    case TObjValueContext::Number:
        suits = kind == TObjValue::ovInteger || kind == TObjValue::ovDouble ||
                kind == TObjValue::ovCurrency || kind == TObjValue::ovDateTime;
        break;
    case TObjValueContext::Text:
        suits = kind == TObjValue::ovString || kind == TObjValue::ovDateTime;
        break;
    case TObjValueContext::Bool:
        suits = kind == TObjValue::ovBoolean;
        break;
    }
    if (!suits)
        throw EInterRun(7);
    Result = Property.ActValue;
}

// The order matters: the application object's reader is asked only when the type's reader
// declines. True means the generic rule must not touch the property, even if Result is still
// empty.
bool objMemberTaken(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                    const QString& Member) {
    return InterPrGetObjTypeProperty(I, Obj, Property, Result, Member) ||
           GetApplicationObjProperty(I, Obj, Property, Result, Member);
}

// The member name of a statement step, upper-cased, the position behind its ".": a bracketed name
// is the value of the local variable it names, else itself.
QString objStatementMember(TInterPr& I) {
    if (InterPrPeekChar(I) != u'[')
        return InterPrReadUpperWord(I, objStatementDelimiters);
    InterPrReadChar(I);
    const QString word = InterPrReadUpperWord(I, u"] \t");
    if (InterPrPeekChar(I) == u']')
        InterPrReadChar(I);
    TVariable* local = nullptr;
    // With a local FELD holding "zahl", o.[feld] gives ZAHL; without such a local the member is
    // FELD itself. The text is upper-cased because unbracketed names reach the key lookup in upper
    // case too.
    if (InterPrFindLocalVariable(I, local, word, false, false))
        return InterPrUpperCase(local->Text);
    return word;
}

// ".tag" behind a property no executor took sets the Tag of the object that holds it.
void objSetTagAfterProperty(TInterPr& I, TObjVariable& Obj) {
    InterPrReadChar(I);
    const QString word = InterPrReadUpperWord(I, u" \t");
    InterPrReadChar(I);
    if (!IsKeyword(word, TKeyword::kw_tag))
        throw EInterRun(48, {word});
    // The text goes into a local first, so the old Tag stays when the evaluation raises.
    QString tag;
    InterPrEvalString(I, true, false, tag);
    Obj.Tag = tag;
}

// The value behind the "=" of a property no executor took, by the kind the property holds.
void objAssignValue(TInterPr& I, const QString& Member, TObjProperty& Property) {
    // Tested before the value is evaluated, so an assignment to a read-only property has none of
    // its value's side effects.
    if (Property.ReadOnly)
        throw EInterRun(49, {Member});
    // The kind held now selects the evaluator, so an integer property takes its value through
    // InterPrEvalInteger and stays an integer. An empty or byte value has no evaluator and raises
    // InterRun 7.
    switch (Property.ActValue.Kind()) {
    case TObjValue::ovDouble:
    case TObjValue::ovCurrency:
        Property.ActValue = TObjValue::Float(InterPrEvalNumber(I, false));
        return;
    case TObjValue::ovInteger:
        Property.ActValue = TObjValue::Integer(InterPrEvalInteger(I, false));
        return;
    case TObjValue::ovBoolean:
        Property.ActValue = TObjValue::Boolean(InterPrEvalBool(I, false));
        return;
    case TObjValue::ovDateTime:
    case TObjValue::ovString: {
        // A date or time property holds the text from now on.
        QString text;
        // The kind changes to string here, so a later reading of this property in number context
        // raises InterRun 7, although it worked while the property held a date-time.
        InterPrEvalString(I, false, false, text);
        Property.ActValue = TObjValue::String(std::move(text));
        return;
    }
    case TObjValue::ovEmpty:
    case TObjValue::ovByte:
        break;
    }
    throw EInterRun(7);
}

// The statement words at the end of a path. True when the statement ended the path's object
// (nothing).
bool objStatement(TInterPr& I, TVariable& Variable, TObjVariable& Parent, TObjVariable& Obj,
                  const QString& Member, TObjPinScope& Pins) {
    const QString& word = Member;
    // The fills and loads empty the object themselves.
    const auto refill = [&](TObjCreateMode Mode) {
        // The walk has pinned this object. Emptying it is permitted just for the duration of the
        // fill, and the pin applies fully again afterwards.
        Pins.AllowEmptying(true);
        InterPrCreateObject(I, Obj, Mode);
        Pins.AllowEmptying(false);
    };
    if (IsKeyword(word, TKeyword::kw_loadobjfromfile)) {
        refill(TObjCreateMode::LoadFromFile);
    } else if (IsKeyword(word, TKeyword::kw_saveobjtofile)) {
        UserObjectSave(I, Obj, TUserObjectSave::ToFile);
    } else if (IsKeyword(word, TKeyword::kw_loadobjfromregistry)) {
        refill(TObjCreateMode::LoadFromRegistry);
    } else if (IsKeyword(word, TKeyword::kw_saveobjtoregistry)) {
        UserObjectSave(I, Obj, TUserObjectSave::ToRegistry);
    } else if (IsKeyword(word, TKeyword::kw_showobject)) {
        UserObjectSave(I, Obj, TUserObjectSave::Show);
    } else if (IsKeyword(word, TKeyword::kw_nothing)) {
        // Obj must not be used after this call. Returning true makes InterPrAssignObject leave at
        // once, before its loop can touch the freed object through its current pointer. For a path
        // without a child step, Parent and Obj are the same object.
        UserObjectFreeChild(Variable, Parent, Obj);
        // The object is gone: nothing can follow it.
        const QChar next = InterPrReadNextChar(I);
        if (next == u'.' || next == u'[')
            throw EInterRun(13);
        return true;
    } else if (IsKeyword(word, TKeyword::kw_fillobject)) {
        refill(TObjCreateMode::FillObject);
    } else if (IsKeyword(word, TKeyword::kw_tag)) {
        QString tag;
        // The second argument is true here but false in objAssignValue, where InterPrExpectEquals
        // has already run.
        InterPrEvalString(I, true, false, tag);
        Obj.Tag = tag;
    } else if (IsKeyword(word, TKeyword::kw_add)) {
        UserObjectAddProperty(I, Obj);
    } else {
        throw EInterRun(13);
    }
    return false;
}

// The variable's record; a variable without one has no members (InterRun 11).
TObjVariable* objRecordOf(TVariable& Variable) {
    if (!Variable.Obj)
        throw EInterRun(11, {Variable.CaseSentitiveName.toQString()});
    return Variable.Obj.get();
}

bool objIsApplication(const TObjVariable& Obj) {
    return Obj.ObjectTyp.compare(QLatin1String("VIRAVIDAD"), Qt::CaseInsensitive) == 0;
}

// No executor takes the members of the object: a user object or a description of an unknown type.
bool objTakesPlainAssignments(const TObjVariable& Obj) {
    // Such objects are the ones whose assignments may be kept and replayed, since objAssignValue
    // alone decides what happens to their properties.
    return !ObjTypeOf(Obj.ObjectTyp, false) && !objIsApplication(Obj);
}

} // namespace

// For o.kind.zahl the first turn finds no property KIND and descends into the child of that name;
// the second finds the property ZAHL there and returns its value. A property is looked up before
// the fixed words, so one named TAG hides the object's own Tag.
void InterPrGetObjectValue(TInterPr& I, TVariable& Variable, TObjValueContext Context, TObjValue& Result,
                           TObjPathTrace* Trace) {
    if (InterPrReadNextChar(I) != u'.')
        throw EInterRun(14);
    // Cleared up front, so a path that ends at a child, or a reader that supplies nothing, leaves
    // the empty value and not an earlier result.
    Result.Clear();
    TObjPathTrace unused;
    TObjPathTrace& trace = Trace ? *Trace : unused;
    TObjVariable* current = objRecordOf(Variable);
    TObjPinScope pins;
    // Each object the path enters is pinned, because evaluating an index or argument runs further
    // script text while current still points to it.
    pins.Pin(*current);
    for (QChar next = u'.'; next == u'.' || next == u'['; next = InterPrReadNextChar(I)) {
        if (next == u'[') {
            objReadElementIndex(I, *current);
            trace.Plain = false;
        }
        InterPrReadChar(I);
        const QString word = InterPrReadUpperWord(I, objReadingDelimiters);
        if (Trace)
            trace.Keys.append(word);
        const TObjPropAndChilds& element = current->A.front();
        if (!element.Properties)
            throw EInterRun(11, {current->ObjectName});
        if (TObjProperty* property = element.Properties->FindKey(word)) {
            if (objMemberTaken(I, *current, *property, Result, word)) {
                trace.Plain = false;
                // The current object does not change here: a further "." step is looked up in the
                // same object, and its value replaces this one in Result.
                continue;
            }
            objGenericValue(*property, Context, Result);
            return;
        }
        if (objReadFixedWord(I, *current, word, Result)) {
            trace.Plain = false;
            return;
        }
        TObjVariable* child = element.ChildObjects ? element.ChildObjects->FindKey(word) : nullptr;
        if (!child)
            throw EInterRun(13);
        current = child;
        pins.Pin(*current);
    }
    // A path that ends at a child reads nothing.
    trace.Plain = false;
}

// Follows the same order as the reading, property before child, but reports a mismatch by
// returning false instead of raising. Value may be used only after true, as it is also written
// when the number is not finite.
bool ObjPathNumber(const TVariable& Variable, const QStringList& Keys, double& Value) {
    if (Variable.Typ != vtObject || !Variable.Obj)
        return false;
    const TObjVariable* current = Variable.Obj.get();
    for (qsizetype i = 0; i < Keys.size(); ++i) {
        const TObjPropAndChilds& element = current->A.front();
        if (!element.Properties)
            return false;
        if (const TObjProperty* property = element.Properties->FindKey(Keys.at(i))) {
            const TObjValue::TKind kind = property->ActValue.Kind();
            // A property found before the last key means the path has changed: for the keys KIND,
            // ZAHL, a new property KIND now hides the child KIND. A property that a type's reader
            // or the host would serve is refused as well.
            if (i + 1 != Keys.size() || ObjTypeOf(current->ObjectTyp, true) || objIsApplication(*current) ||
                !(kind == TObjValue::ovInteger || kind == TObjValue::ovDouble ||
                  kind == TObjValue::ovCurrency || kind == TObjValue::ovDateTime))
                return false;
            Value = property->ActValue.Number();
            return std::isfinite(Value);
        }
        const TObjVariable* child =
            element.ChildObjects ? element.ChildObjects->FindKey(Keys.at(i)) : nullptr;
        if (!child)
            return false;
        current = child;
    }
    return false;
}

// Unlike a reading, the walk goes on after an assignment or statement word as long as a "." or "["
// follows. Kept must come in with empty keys, or nothing is recorded.
void InterPrAssignObject(TInterPr& I, TVariable& Variable, TObjAssignment* Kept) {
    if (InterPrReadNextChar(I) != u'.')
        throw EInterRun(50);
    TObjVariable* current = objRecordOf(Variable);
    // Trails current by one step, so that o.a.b.nothing hands over the object a as the parent and
    // b as the one to free.
    TObjVariable* parent = current;
    TObjPinScope pins;
    pins.Pin(*current);
    QStringList keys;
    bool plain = Kept != nullptr;
    for (QChar next = u'.'; next == u'.' || next == u'['; next = InterPrReadNextChar(I)) {
        if (Kept && !Kept->Keys.isEmpty()) {
            // The statement goes on behind the assignment: no plain one.
            Kept->Keys.clear();
            plain = false;
        }
        if (next == u'[') {
            objReadElementIndex(I, *current);
            plain = false;
        }
        InterPrReadChar(I);
        // A bracketed name depends on a local variable's value at run time, so its key cannot be
        // kept for a replay.
        if (InterPrPeekChar(I) == u'[')
            plain = false;
        const QString member = objStatementMember(I);
        if (plain)
            keys.append(member);
        // Both lists of the returned element are used below without a null test, whereas the
        // reading raises InterRun 11 for a missing property list.
        TObjPropAndChilds& element = UserObjectLists(*current);
        if (TObjProperty* property = element.Properties->FindKey(member)) {
            if (InterPrExecObjTypeMember(I, *current, member) ||
                ExecApplicationObjMember(I, *current, member)) {
                plain = false;
            } else if (InterPrReadNextChar(I) == u'.') {
                objSetTagAfterProperty(I, *current);
                plain = false;
            } else {
                InterPrExpectEquals(I);
                // The position must be taken between the "=" and the evaluation, which moves S and
                // Z on. Kept is therefore already filled if the value then raises.
                if (plain && objTakesPlainAssignments(*current))
                    *Kept = {keys, I.S, I.Z};
                plain = false;
                objAssignValue(I, member, *property);
            }
            continue;
        }
        if (TObjVariable* child = element.ChildObjects->FindKey(member)) {
            parent = current;
            current = child;
            pins.Pin(*current);
            continue;
        }
        plain = false;
        if (objStatement(I, Variable, *parent, *current, member, pins))
            return;
    }
}

// Pins and looks up each object anew, so no pointer from the first run is relied on. The
// property's current kind and ReadOnly flag apply, and objAssignValue can still raise.
bool InterPrReplayObjectAssignment(TInterPr& I, TVariable& Variable, const TObjAssignment& Kept) {
    TObjVariable* current = Variable.Obj.get();
    TObjPinScope pins;
    for (qsizetype i = 0; current && i < Kept.Keys.size(); ++i) {
        pins.Pin(*current);
        const TObjPropAndChilds& element = current->A.front();
        if (!element.Properties || !element.ChildObjects)
            return false;
        if (TObjProperty* property = element.Properties->FindKey(Kept.Keys.at(i))) {
            if (i + 1 != Kept.Keys.size() || !objTakesPlainAssignments(*current))
                return false;
            // The reader moves only once the property is confirmed, so every false return leaves
            // the position as it was for a full reading.
            I.S = Kept.ValueS;
            I.Z = Kept.ValueZ;
            objAssignValue(I, Kept.Keys.at(i), *property);
            return true;
        }
        current = element.ChildObjects->FindKey(Kept.Keys.at(i));
    }
    return false;
}

QString ObjValueAsText(const TObjValue& Value) {
    switch (Value.Kind()) {
    case TObjValue::ovEmpty:
        return QString();
    case TObjValue::ovInteger:
    case TObjValue::ovByte:
        return QString::number(qint64(Value.Number()));
    case TObjValue::ovDouble:
    case TObjValue::ovCurrency:
        return FloatToStrDecimals(10, 10, true, Value.Number());
    case TObjValue::ovDateTime:
        // A value without whole days prints as a time alone: 0.5 goes to TimeToStr, 2.5 to
        // DateTimeToStr.
        return std::trunc(Value.Number()) == 0 ? TimeToStr(Value.Number()) : DateTimeToStr(Value.Number());
    case TObjValue::ovBoolean:
        return Value.Bool() ? QStringLiteral("True") : QStringLiteral("False");
    case TObjValue::ovString:
        return Value.Text();
    }
    return QString();
}

double ObjValueAsNumber(const TObjValue& Value) {
    switch (Value.Kind()) {
    case TObjValue::ovBoolean:
        // True as -1 is still not 0, so it stays true under the number rule of ObjValueAsBool.
        return Value.Bool() ? -1 : 0;
    case TObjValue::ovString: {
        double number = 0;
        // Blanks around the number are allowed. The number format follows FormatSettings(), so the
        // same text can parse differently under other settings.
        if (!TryStrToFloat(Value.Text().trimmed(), number, FormatSettings()))
            throw EInterRun(7);
        return number;
    }
    default:
        return Value.Number();
    }
}

bool ObjValueAsBool(const TObjValue& Value) {
    switch (Value.Kind()) {
    case TObjValue::ovBoolean:
        return Value.Bool();
    case TObjValue::ovString:
        return StrToBoolean(Value.Text());
    default:
        return Value.Number() != 0;
    }
}

bool GetApplicationObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty& Property, TObjValue& Result,
                               const QString& Member) {
    if (!objIsApplication(Obj))
        return false;
    // The hook fills Result in place. Without one Result stays as InterPrGetObjectValue cleared
    // it, and true still keeps the generic rule away.
    if (I.FOnGetApplicationObjProperty)
        I.FOnGetApplicationObjProperty(&I, &Obj, &Property, Member, Result);
    return true;
}

bool ExecApplicationObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!objIsApplication(Obj))
        return false;
    // The hook receives the interpreter itself, so whatever follows the member name is its to
    // read; the walk afterwards only checks for another "." or "[".
    if (I.FOnCheckSetApplicationObj)
        I.FOnCheckSetApplicationObj(&I, &Obj, Member);
    return true;
}

// Display text only: the path walks above do not consult this list, so an entry added here does
// not make a member work in a script.
void GetWindowObjectPropertyList(QStringList& Strings) {
    AppendUserCommandLines(Strings, {{u"left", u"|Integer"},
                                     {u"top", u"|Integer"},
                                     {u"width", u"|Integer"},
                                     {u"height", u"|Integer"},
                                     {u"windowstate", u"|String"},
                                     {u"setfocus", u"|Procedure"},
                                     {u"bringtofront", u"|Procedure"},
                                     {u"show", u"|Procedure"},
                                     {u"showing", u"|Boolean"},
                                     {u"close", u"|Procedure"},
                                     {u"repaint", u"|Procedure"},
                                     {u"refill", u"|Procedure"},
                                     {u"exporttoexcel", u"|Procedure"}});
}

} // namespace korvanta
