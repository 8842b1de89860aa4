#pragma once

#include "runtime/SpeicherManager.h"
#include "stream/TypeInfo.h"
#include "text/AnsiString.h"

#include <QString>

#include <vector>

class QObject;
struct QMetaObject;

namespace korvanta {

// The published properties of an object whose kind is in a filter, in the order of the property
// walk (TypeInfo.h). Holds pointers into the program-wide property tables, which never go away.
class TPropInfoList : private TCountedObject {
public:
    // An empty list for a null object.
    TPropInfoList(const QObject* AObject, TTypeKinds Filter);

    int Count() const { return int(FList.size()); }
    const TPropInfo* Get(int Index) const { return FList.at(Index); }

    // The number of published properties of Class whose kind is in Kinds; fills Target when given.
    static int GetPropListUnSort(const QMetaObject* Class, TTypeKinds Kinds,
                                 std::vector<const TPropInfo*>* Target);

private:
    std::vector<const TPropInfo*> FList;
};

// Published properties read and set by name, for callers that do not know the object's class (the
// script language, the form model and designer, field mappings, collection sorting). Names match
// without regard to case.
//
// Values as text: integers, Int64, enumerations and sets come out as decimal numbers (a Boolean as
// "1" or "0"), floats in the general format with the current decimal separator, a held object as its
// number in the object registry (ObjectRegistry.h; "0" for none). A Boolean read from text goes
// through the tolerant conversion (IsJaText: "1", "True", "Ja" ...).
//
// The setters accept dotted paths ("Font.Name": property Name of the object held in Font), except
// SetPropertyBool; the getters do not. Setters do nothing for a null object, an empty name or a
// name the object does not publish.
//
//   PropManager().SetProperty(label, "Font.Style", "fsBold");
//   const AnsiString caption = PropManager().GetProperty(label, "caption");
class TPropManager : private TCountedObject {
public:
    // Empty for a null object, a missing property and kinds without a text form.
    AnsiString GetProperty(const QObject* O, const QString& aProperty) const;
    // As GetProperty, but an enumeration as the name of its value ("paLeft"; a Boolean "True" or
    // "False"; a value without a name as its number) and a set as the names of its elements in
    // declaration order, joined by "," ("maLeftToRight,maTopToBottom"; "" when empty).
    AnsiString GetPropertyText(const QObject* O, const QString& aProperty) const;
    // The text of a string-kind property; empty for every other kind.
    AnsiString GetPropertyStr(const QObject* O, const QString& aProperty) const;
    // An integer, or an enumeration's ordinal; 0 otherwise.
    int GetPropertyInt(const QObject* O, const QString& aProperty) const;
    // A float; 0 otherwise.
    double GetPropertyFloat(const QObject* O, const QString& aProperty) const;
    // An enumeration's ordinal as a Boolean; false otherwise.
    bool GetPropertyBool(const QObject* O, const QString& aProperty) const;
    // tkUnknown for a null object or a missing property.
    TTypeKind GetPropertyTypeKind(const QObject* O, const QString& aProperty) const;
    // The object a class-typed property holds; null otherwise.
    QObject* GetClass(const QObject* O, const QString& aProperty) const;
    bool PropertyExists(const QObject* C, const QString& PropName) const;

    // Sets by the property's kind: from StringValue when it is not empty (a number, an enumeration
    // value's name, a float read leniently), else from IntegerValue or DoubleValue; a class-typed
    // property without a rest path takes the object whose registry number is IntegerValue (a number
    // that names no live object of the property's class changes nothing). Every failure is
    // swallowed: the property keeps its value.
    void SetProperty(QObject* O, const QString& aProperty, const AnsiString& StringValue,
                     int IntegerValue = 0, double DoubleValue = 0) const;

    // The typed setters let a setter's refusal reach the caller as EPropertyError.
    void SetPropertyStr(QObject* O, const QString& aProperty, const AnsiString& Value) const;
    // An integer property, or an enumeration's ordinal.
    void SetPropertyInt(QObject* O, const QString& aProperty, int Value) const;
    void SetPropertyFloat(QObject* O, const QString& aProperty, double Value) const;
    // An enumeration's ordinal to 0 or 1; no dotted path.
    void SetPropertyBool(QObject* O, const QString& aProperty, bool Value) const;
    // Switches the set element named Item on when Value reads as a Boolean true, else off; an Item
    // that names no element leaves the set as it is.
    void SetPropertySet(QObject* O, const QString& aProperty, const AnsiString& Item,
                        const AnsiString& Value) const;
    // Sets an enumeration from the name of one of its values (ignoring case) or from a number;
    // other text raises EPropertyError. A Boolean takes any text through the tolerant conversion.
    void SetOldEnumerationMethode(QObject* O, const QString& aProperty, const AnsiString& Value) const;
};

TPropManager& PropManager();

} // namespace korvanta
