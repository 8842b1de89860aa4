#pragma once

#include <QString>

namespace korvanta {

// Bounded wildcard match of the XML library: "*" any run (also none), "?" one character, letters
// a-z equal A-Z (no other case folding). The walk gives up after 200 steps and then answers false,
// so a text of about 200 characters or more behind a "*" does not match.
bool StrMatchesMask(const QString& Mask, const QString& S);

} // namespace korvanta
