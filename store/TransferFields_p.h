#pragma once

#include <QObject>

// Getter, change-raising setter and field of one stored property of the transfer classes. Used
// inside a class of TStreamableClass or TStreamableCollectionItem (both have SetField); leaves the
// access at private.
#define KORVANTA_TRANSFER_FIELD(Type, Name)                                                                  \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& Value) {                                                                      \
        SetField(F##Name, Value);                                                                            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name{};

namespace korvanta {

// Wires a nested object's changes to its owner's, and hands it back.
template <class Owner, class Nested> Nested* TransferOwned(Owner* owner, Nested* nested) {
    nested->OnChange = [owner](QObject* Sender) { owner->OnChanged(Sender); };
    return nested;
}

} // namespace korvanta
