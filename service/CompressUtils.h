#pragma once

#include "text/AnsiString.h"

// The compression hooks of CompressModeZip100. Both hand their input back unchanged: peers rely
// on that mode leaving the body as it is.
namespace korvanta {

inline AnsiString CompressString(const AnsiString& Source) {
    return Source;
}
inline AnsiString DecompressString(const AnsiString& Source) {
    return Source;
}

} // namespace korvanta
