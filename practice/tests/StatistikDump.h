#pragma once

// Every published property of a billing statistics (or any streamable object or collection) as lines
// "path=value", nested objects and list items below their parent, so that two models compare in
// one readable list.

#include "stream/StreamableCollection.h"
#include "stream/TypeInfo.h"

#include <QByteArray>
#include <QList>

namespace korvanta::test {

// An 8-bit text from source text, for expected values.
inline AnsiString A(const char* Text) {
    return AnsiString(Text);
}

inline void DumpObject(const QObject* Obj, const QByteArray& Path, QList<QByteArray>& Lines);

inline void DumpCollection(const TSortableCollection* List, const QByteArray& Path,
                           QList<QByteArray>& Lines) {
    Lines << Path + ".Count=" + QByteArray::number(List->Count());
    for (int i = 0; i < List->Count(); ++i)
        DumpObject(List->Items(i), Path + '[' + QByteArray::number(i) + ']', Lines);
}

inline void DumpObject(const QObject* Obj, const QByteArray& Path, QList<QByteArray>& Lines) {
    for (const TPropInfo& info : GetStreamableProperties(Obj->metaObject())) {
        if (!info.Published || info.Kind == tkMethod)
            continue;
        const QByteArray path = Path + '.' + info.Name;
        switch (info.Kind) {
        case tkInteger:
        case tkEnumeration:
            Lines << path + '=' + QByteArray::number(GetOrdProp(Obj, info));
            break;
        case tkFloat:
            Lines << path + '=' + QByteArray::number(GetFloatProp(Obj, info), 'g', 17);
            break;
        case tkClass:
            if (const auto* list = qobject_cast<const TSortableCollection*>(GetObjectProp(Obj, info)))
                DumpCollection(list, path, Lines);
            else if (const QObject* nested = GetObjectProp(Obj, info))
                DumpObject(nested, path, Lines);
            break;
        default:
            if (IsAnsiStringKind(info.Kind))
                Lines << path + '=' + GetAnsiStrProp(Obj, info).bytes();
            break;
        }
    }
}

inline QList<QByteArray> DumpModel(const QObject* Obj) {
    QList<QByteArray> lines;
    DumpObject(Obj, "", lines);
    return lines;
}

inline QList<QByteArray> DumpCollectionLines(const TSortableCollection& List) {
    QList<QByteArray> lines;
    DumpCollection(&List, "", lines);
    return lines;
}

} // namespace korvanta::test
