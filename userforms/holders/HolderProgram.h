#pragma once

#include "interpreter/Program.h"

// Getter and field of one event program of a holder, inside a class with CreateProgram (the
// holders, the grid's columns): the program is made with the object, in declaration order, for the
// event type of its name, and freed with it. Leaves the access at private. A program named OnChange
// hides the object's change event of that name, as the stored form has it; owners wire the change
// event through the base class.
#define KORVANTA_HOLDER_PROGRAM(Name)                                                                        \
public:                                                                                                      \
    TProgram* Name() const {                                                                                 \
        return F##Name;                                                                                      \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    TProgram* F##Name = CreateProgram(cet##Name);
