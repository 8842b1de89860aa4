/*
 * Declares two Qt object classes that give the mapping tests known properties to turn into
 * columns. The mapping works on their meta-objects, so the Q_PROPERTY lines decide which columns
 * arise, of what type and in what order. One macro supplies the getter, setter and field behind
 * each of those lines. The first class covers the range of property types, the second the case of
 * a key with another name.
 */
#pragma once

// Persistent classes for the tests of the object mapping: database items in the shape of the
// network's transfer items.

#include "stream/DBCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QStringList>

namespace korvanta::test {

// For (int, Inc, 0) this makes Inc(), SetInc() and the field FInc, which must match the READ and
// WRITE names of the property. The setter only assigns. The expansion ends in a private section,
// so members declared after it are private, and a type containing a comma would be split into two
// arguments.
#define KORVANTA_MAPPING_FIELD(Type, Name, Init)                                                             \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& v) {                                                                          \
        F##Name = v;                                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;

// A laboratory value with every kind the mapping knows and some it leaves out.
class TTestLabValue : public TDBCollectionItem {
    Q_OBJECT
public:
    using TDBCollectionItem::TDBCollectionItem;

    // An enumeration is stored as its number, so stCorrected goes into the table as 2.
    enum TStatus : int { stOpen, stFinal, stCorrected };
    Q_ENUM(TStatus)
    enum TFlag : int { flUrgent = 1 << 0, flCalled = 1 << 1, flPrinted = 1 << 2 };
    // A set of flags shares one integer column: flUrgent and flPrinted together are 1 + 4 = 5.
    Q_DECLARE_FLAGS(TFlags, TFlag)
    Q_FLAG(TFlags)

private:
    // These lines follow the inherited properties in the order of the columns, so moving one
    // changes the SQL the tests expect. STORED false is what keeps Hidden out of the table.
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString Testident READ Testident WRITE SetTestident)
    Q_PROPERTY(QString Ergebnistext READ Ergebnistext WRITE SetErgebnistext)
    Q_PROPERTY(double Abnahmedatum READ Abnahmedatum WRITE SetAbnahmedatum)
    Q_PROPERTY(TStatus Status READ Status WRITE SetStatus)
    Q_PROPERTY(TFlags Flags READ Flags WRITE SetFlags)
    Q_PROPERTY(qint64 Big READ Big WRITE SetBig)
    Q_PROPERTY(QStringList Lines READ Lines WRITE SetLines)
    Q_PROPERTY(int Hidden READ Hidden WRITE SetHidden STORED false)
    Q_PROPERTY(int IntegerB READ IntegerB WRITE SetIntegerB)
    KORVANTA_MAPPING_FIELD(int, PatientenInc, 0)
    KORVANTA_MAPPING_FIELD(AnsiString, Testident, {})
    KORVANTA_MAPPING_FIELD(QString, Ergebnistext, {})
    KORVANTA_MAPPING_FIELD(double, Abnahmedatum, 0)
    KORVANTA_MAPPING_FIELD(TStatus, Status, stOpen)
    KORVANTA_MAPPING_FIELD(TFlags, Flags, {})
    KORVANTA_MAPPING_FIELD(qint64, Big, 0)
    KORVANTA_MAPPING_FIELD(QStringList, Lines, {})
    KORVANTA_MAPPING_FIELD(int, Hidden, 0)
    KORVANTA_MAPPING_FIELD(int, IntegerB, 0)
};
// Must stand outside the class. Without these operators, joining two flags gives a plain int,
// which SetFlags does not accept.
Q_DECLARE_OPERATORS_FOR_FLAGS(TTestLabValue::TFlags)

// A table row keyed by Inc instead of DBInc.
class TTestIncRow : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Inc READ Inc WRITE SetInc)
    Q_PROPERTY(QString Name READ Name WRITE SetName)
    KORVANTA_MAPPING_FIELD(int, Inc, 0)
    KORVANTA_MAPPING_FIELD(QString, Name, {})
};

} // namespace korvanta::test
