#include "Program.h"

#include "InterPr.h"

namespace korvanta {

TProgram::TProgram() = default;
TProgram::~TProgram() = default;

} // namespace korvanta
