#pragma once

#include "stream/TypeInfo.h"

#include <QByteArrayView>

namespace korvanta {

// For the copies that pair the properties of one name: a class may publish a name its ancestor
// publishes too, and both stay in the walk.
//
// Per entry of GetStreamableProperties(Class), by position: how many entries of its name
// (ignoring case) and Published flag come before it.
const std::vector<int>& PropOccurrences(const QMetaObject* Class);
// Occurrence N (counted from 0, ancestors first) of the properties named Name with that Published
// flag; null when there are fewer.
const TPropInfo* FindPropInfoOccurrence(const QMetaObject* Class, QByteArrayView Name, bool Published, int N);

} // namespace korvanta
