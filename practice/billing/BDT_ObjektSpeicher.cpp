#include "billing/BDT_ObjektSpeicher.h"

#include "billing/BDT_StatistikIndex.h"

#include <array>
#include <memory>
#include <mutex>
#include <new>

namespace korvanta {

namespace {

// Slots are multiples of this, which keeps an object on cache lines of its own.
constexpr size_t bdtSlotStep = 64;
constexpr size_t bdtSlotMax = 4096;

struct TFreeSlot {
    TFreeSlot* Next;
};

struct TSpeicher {
    std::mutex Lock;
    std::unique_ptr<TBDT_Arena> Arena;
    // Freed slots by size class.
    std::array<TFreeSlot*, bdtSlotMax / bdtSlotStep> Frei{};
    size_t Lebend = 0;
};

TSpeicher& speicher() {
    // Never destroyed: objects may go after static destruction has begun.
    static TSpeicher* s = new TSpeicher;
    return *s;
}

size_t sizeClass(size_t Size) {
    return (Size + bdtSlotStep - 1) / bdtSlotStep - 1;
}

} // namespace

void* TBDT_ObjektSpeicher::Allocate(size_t Size) {
    if (Size == 0 || Size > bdtSlotMax)
        return ::operator new(Size);
    TSpeicher& s = speicher();
    const std::lock_guard lock(s.Lock);
    TFreeSlot*& frei = s.Frei[sizeClass(Size)];
    void* result;
    if (frei) {
        result = frei;
        frei = frei->Next;
    } else {
        if (!s.Arena)
            s.Arena = std::make_unique<TBDT_Arena>();
        result = s.Arena->allocate((sizeClass(Size) + 1) * bdtSlotStep, bdtSlotStep);
    }
    ++s.Lebend;
    return result;
}

void TBDT_ObjektSpeicher::Free(void* P, size_t Size) noexcept {
    if (!P)
        return;
    if (Size == 0 || Size > bdtSlotMax) {
        ::operator delete(P);
        return;
    }
    TSpeicher& s = speicher();
    const std::lock_guard lock(s.Lock);
    if (--s.Lebend == 0) {
        s.Arena.reset();
        s.Frei.fill(nullptr);
        return;
    }
    TFreeSlot*& frei = s.Frei[sizeClass(Size)];
    frei = new (P) TFreeSlot{frei};
}

} // namespace korvanta
