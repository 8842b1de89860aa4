/*
 * Counts allocations and releases in one shared manager and, while SpyPointer is set, passes the
 * object's address to a callback. Special allocations are only counted.
 */
#include "SpeicherManager.h"

#include "Globals.h"

namespace korvanta {

namespace {
// constinit guarantees that the slot is ready before any dynamic initialisation of statics runs.
constinit GlobalSlot<TSpeicherManager> g_speicherManager;
}

TSpeicherManager& SpeicherManager() { return g_speicherManager.Get(); }

int TSpeicherManager::IncGlobalAllocCounter(const void* Sender) {
    // Relaxed order keeps the count exact across threads but orders no other memory, so the
    // counter must not be used to synchronise.
    GlobalAllocCounter.fetch_add(1, std::memory_order_relaxed);
    if (SpyPointer.load(std::memory_order_relaxed))
        AllocClass(Sender);
    return 0;
}

int TSpeicherManager::DecGlobalAllocCounter(const void* Sender) {
    GlobalAllocCounter.fetch_sub(1, std::memory_order_relaxed);
    if (SpyPointer.load(std::memory_order_relaxed))
        FreeClass(Sender);
    return 0;
}

int TSpeicherManager::IncGlobalSpecialAllocCounter(const void*) {
    GlobalSpecialAllocCounter.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

int TSpeicherManager::DecGlobalSpecialAllocCounter(const void*) {
    GlobalSpecialAllocCounter.fetch_sub(1, std::memory_order_relaxed);
    return 0;
}

void TSpeicherManager::AllocClass(const void* aObject) {
    if (OnAllocClass)
        OnAllocClass(aObject);
}

void TSpeicherManager::FreeClass(const void* aObject) {
    if (OnFreeClass)
        OnFreeClass(aObject);
}

} // namespace korvanta
