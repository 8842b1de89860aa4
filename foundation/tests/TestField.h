#pragma once

// Generates a stored field of a test class with getter and setter that raises the change
// notification.
#define KORVANTA_TEST_FIELD(Type, Name, Init)                                                                \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& v) {                                                                          \
        SetField(F##Name, v);                                                                                \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name = Init;
