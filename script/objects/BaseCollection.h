#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QString>
#include <QStringList>

#include <functional>

// Collections whose items have a name and a description and that scripts address by the
// collection's keyword, an index or a name in parentheses and an optional member:
//
//   frame(2).name        frame('Anamnese').show        frame(i + 1).index
//
// The form list and its forms are built on them. Main thread only.
namespace korvanta {

struct TAppContr;
struct TInterPr;
class TBaseCollectionItem;
class TBaseCollection;

// Sender, the new value and the field that holds the current value: the handler decides what the
// field receives.
using TOnChangeNameOrDescription =
    std::function<void(TBaseCollectionItem* Sender, const AnsiString& Value, AnsiString& Property)>;
using TOnIndexOfName = std::function<int(TBaseCollection* Sender, const AnsiString& Name)>;
// Delivers the object of an index in place of the item there.
using TOnSpecialGetObjectOfIndex = std::function<void(int Index, QObject*& Object)>;

// Stored after the visible item's properties: Name, Description.
class TBaseCollectionItem : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(korvanta::AnsiString Description READ Description WRITE SetDescription)

public:
    using TVisibleCollectionItem::TVisibleCollectionItem;

    TOnChangeNameOrDescription OnChangeName;
    TOnChangeNameOrDescription OnChangeDescription;

    AnsiString Name() const { return FName; }
    AnsiString Description() const { return FDescription; }
    // Nothing for the current text (exact comparison); else the handler, or without one the
    // field, takes the value, and the item is marked changed in either case.
    void SetName(const AnsiString& Value);
    void SetDescription(const AnsiString& Value);

    // "name" and "description" for the code editor.
    static void GetPropertyList(QStringList& Strings);

private:
    void setText(AnsiString& Field, const AnsiString& Value, const TOnChangeNameOrDescription& Handler);

    AnsiString FName;
    AnsiString FDescription;
};

class TBaseCollection : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TBaseCollection(TItemClass ItemClass, QObject* parent = nullptr);

    TOnIndexOfName OnIndexOfName;
    // Switches the range checks of the script access on; true from the start.
    bool WantCheckIndexOfNameRange = true;
    TOnSpecialGetObjectOfIndex OnSpecialGetObjectOfIndex;

    // A new item whose changes reach the collection; the collection's own change notification
    // only with FireChangeEvent.
    TBaseCollectionItem* Add(bool FireChangeEvent);
    TBaseCollectionItem* Add() override { return Add(true); }
    // EListError outside the list.
    TBaseCollectionItem* GetItem(int Index) const;
    void SetItem(int Index, const TBaseCollectionItem* Value);
    // OnIndexOfName's answer when set; else the first item whose Name equals Name by the
    // locale's case-insensitive comparison; -1 for none.
    int IndexOfName(const AnsiString& Name) const;

    // count, index, clear, new, add, delete for the code editor.
    static void GetPropertyList(QStringList& Strings);

    // The class of a collection member word (upper case) in a.PropTyp: index, count, add numbers;
    // copyto Boolean; clear, delete, new procedures; any other word raises InterRun 48.
    static bool InterPrParseBaseCollection(TBaseCollection* BaseCollection, TInterPr& P, const QString& Prop,
                                           TAppContr& a);
    // Reads "(" index or name ")" at P's position: the index into Index, the item (or the object
    // OnSpecialGetObjectOfIndex delivers) into a.Obj and, with WantMember, the member word behind
    // "." upper-cased into a.Prop. InterRun 32 without "(", 6 for a variable that is neither text
    // nor number, 93 for an index outside the list while the range check is on, 10 without ".".
    static bool InterPrParseIndex(TBaseCollection* BaseCollection, TInterPr& P, bool WantMember, int& Index,
                                  TAppContr& a);
    // Reads "(" index or name ")" and gives the index; a name that is not found as a name is
    // looked up as an identifier (InterRun 33 when neither, while the range check is on). The
    // range check rejects indexes below MinValue. A following "." and word go upper-cased into
    // Prop; without "." Prop stays.
    static int GetInterPrParseIndex(TBaseCollection* BaseCollection, TInterPr& P, int MinValue,
                                    QString& Prop);
};

} // namespace korvanta
