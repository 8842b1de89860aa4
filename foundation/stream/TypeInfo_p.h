#pragma once

#include "stream/TypeInfo.h"

#include <QByteArrayView>

namespace korvanta {

// For the copies that pair the properties of one name: a class may publish a name its ancestor
// publishes too, and both stay in the walk.
//
// How many properties of Info's name (ignoring case) and Published flag come before Info in the
// walk of Class; Info must be one of Class's properties.
int PropOccurrence(const QMetaObject* Class, const TPropInfo& Info);
// Occurrence N (counted from 0, ancestors first) of the properties named Name with that Published
// flag; null when there are fewer.
const TPropInfo* FindPropInfoOccurrence(const QMetaObject* Class, QByteArrayView Name, bool Published, int N);

} // namespace korvanta
