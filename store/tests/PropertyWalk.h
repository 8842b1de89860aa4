#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta {
class TStreamableClass;
}

namespace korvanta::test {

// The names of the stored properties of Class, in stream order (the file format).
QStringList StoredPropertyNames(const QMetaObject* Class);

// Gives every published property of Obj of an integer, enumeration, float or 8-bit text kind a
// value that differs from its current one (Booleans flipped, numbers and texts derived from Seed
// and the property's position). Nested objects are left alone.
void ChangeEveryProperty(QObject& Obj, int Seed);

// Every published property of those kinds holds the same value in A and B; each difference is a
// test failure naming the property.
void ExpectSameProperties(const QObject& A, const QObject& B);

// For every published property of those kinds, on a fresh object: writing the value it holds
// leaves Changed clear; writing another value sets Changed and reads back.
void ExpectSettersMarkOnlyChanges(const std::function<std::unique_ptr<TStreamableClass>()>& Make);

} // namespace korvanta::test
