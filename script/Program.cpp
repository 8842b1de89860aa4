#include "Program.h"

#include "InterPr.h"

namespace korvanta {

TProgram::TProgram(QObject* Owner) : TStreamableClass(Owner) {}

// The instance goes before the QObject part, so nothing it frees can reach a half-destroyed program.
TProgram::~TProgram() {
    InterPr.reset();
}

} // namespace korvanta
