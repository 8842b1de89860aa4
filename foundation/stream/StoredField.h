#pragma once

// Getter, change-raising setter and field of one stored property, inside a class with SetField
// (TStreamableClass, TStreamableCollectionItem); leaves the access at private.
#define KORVANTA_STORED_FIELD(Type, Name, Init)                                                              \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& Value) {                                                                      \
        SetField(F##Name, Value);                                                                            \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;
