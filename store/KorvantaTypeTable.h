#pragma once

#include <iterator>

// The display text and picture of each value of a directory enumeration, and the fallback for a
// number outside it (the server may send any byte). Pictures are the addresses of the image-list
// variables (ImageManagerUtils.h), read when asked, since the loader fills them after start.
namespace korvanta {

struct TKorvantaTypeEntry {
    const char* Text;
    const int* ImageIndex;
};

template <class Table>
const TKorvantaTypeEntry& KorvantaTypeEntry(const Table& Entries, int Number,
                                            const TKorvantaTypeEntry& Fallback) {
    return Number >= 0 && Number < int(std::size(Entries)) ? Entries[Number] : Fallback;
}

} // namespace korvanta
