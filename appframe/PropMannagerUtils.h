#pragma once

#include <QString>

class QObject;

namespace korvanta::appframe {

// Properties by name, the second form: the plain access the form services use to reach a control's
// Font and that code uses without the paths and value names of foundation's TPropManager. Names
// compare without regard to case and never reach into nested objects; only published properties
// count, except for PropertyExists, which also sees public ones. Enumerations, sets and Booleans
// read as numbers. The object must not be null.
//
// Unlike foundation's TPropManager, SetProperty lets failures reach the caller: text that is no
// number raises EConvertError, a value the setter refuses its EPropertyError. A missing property is
// no error: setters do nothing and getters give their empty value.
class TPropManager {
public:
    bool PropertyExists(const QObject* O, const QString& PropName) const;
    // The object held by a class-typed property; null when missing or of another kind.
    QObject* GetClass(const QObject* O, const QString& aProperty) const;
    // Integer, enumeration and set as decimal numbers, text kinds as their text, floats in the
    // program's general form, an object as its registry number; empty for every other kind (64-bit
    // integers too).
    QString GetProperty(const QObject* O, const QString& aProperty) const;
    QString GetPropertyStr(const QObject* O, const QString& aProperty) const;
    int GetPropertyInt(const QObject* O, const QString& aProperty) const;
    bool GetPropertyBool(const QObject* O, const QString& aProperty) const;
    // Integer: StringValue as a decimal number when not empty, else IntegerValue; text kinds:
    // StringValue; enumeration: IntegerValue as the ordinal; float: StringValue in the program's
    // format when not empty, else DoubleValue; other kinds: nothing.
    void SetProperty(QObject* O, const QString& aProperty, const QString& StringValue, int IntegerValue,
                     double DoubleValue) const;
    void SetPropertyStr(QObject* O, const QString& aProperty, const QString& Value) const;
    void SetPropertyInt(QObject* O, const QString& aProperty, int Value) const;
    void SetPropertyBool(QObject* O, const QString& aProperty, bool Value) const;
    // Without effect, as in the program this form comes from.
    void SetPropertySet(QObject* O, const QString& aProperty, const QString& Item, bool Value) const;
};

TPropManager& ControlPropManager();

} // namespace korvanta::appframe
