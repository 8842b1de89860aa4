#pragma once

// Whether an object read from a stream, or anything it holds, met a block with more than this
// program knows: such an object refuses to be saved, and so does everything around it. What it
// holds are its children, the items of its lists and the objects of its published class properties
// (a font's text format has no parent).
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "stream/TypeInfo.h"

#include <QSet>

namespace korvanta::fuzz {

inline bool FuzzReadOnly(const QObject* Obj, QSet<const QObject*>& Seen) {
    if (!Obj || Seen.contains(Obj))
        return false;
    Seen.insert(Obj);
    if (const auto* item = qobject_cast<const TStreamableCollectionItem*>(Obj); item && item->IsReadOnly())
        return true;
    if (const auto* part = qobject_cast<const TStreamableClass*>(Obj); part && part->IsReadOnly())
        return true;
    if (const auto* list = qobject_cast<const TStreamableCollection*>(Obj))
        for (int i = 0; i < list->Count(); ++i)
            if (FuzzReadOnly(list->Items(i), Seen))
                return true;
    for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject()))
        if (info.Published && info.Kind == tkClass && info.ClassValue == TClassValue::Object &&
            FuzzReadOnly(GetObjectProp(Obj, info), Seen))
            return true;
    for (const QObject* child : Obj->children())
        if (FuzzReadOnly(child, Seen))
            return true;
    return false;
}

inline bool FuzzReadOnly(const QObject* Obj) {
    QSet<const QObject*> seen;
    return FuzzReadOnly(Obj, seen);
}

} // namespace korvanta::fuzz
