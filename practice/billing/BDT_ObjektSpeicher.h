#pragma once

#include <cstddef>

namespace korvanta {

// Memory for the item objects a statistics run makes by the ten thousand (patients, totals), each
// about a KiB: from the general heap, every fourth of them would touch a page for the first time,
// and a first touch costs a fault per 4 KiB page. Here they come from the statistics' huge-page
// chunks (TBDT_Arena) in slots of their size, freed slots are reused, and the chunks are given back
// when the last object goes. Sizes above a few KiB go to the general heap.
//
// A class routes its own allocation here by deriving from TBDT_ImObjektSpeicher as well.
//
// Any thread; the objects themselves keep their own rules.
class TBDT_ObjektSpeicher {
public:
    static void* Allocate(size_t Size);
    // Size: what Allocate was asked for.
    static void Free(void* P, size_t Size) noexcept;
};

// The allocation of the class that derives from it (after its QObject base), from the object
// memory. Empty: it adds no bytes.
struct TBDT_ImObjektSpeicher {
    static void* operator new(size_t Size) { return TBDT_ObjektSpeicher::Allocate(Size); }
    static void operator delete(void* P, size_t Size) { TBDT_ObjektSpeicher::Free(P, Size); }
    // Qt's meta types construct in place, which a class's own operator new would otherwise hide.
    static void* operator new(size_t, void* Where) noexcept { return Where; }
    static void operator delete(void*, void*) noexcept {}
};

} // namespace korvanta
