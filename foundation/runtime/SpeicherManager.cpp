#include "runtime/SpeicherManager.h"

#include "runtime/Globals.h"

#include <deque>
#include <mutex>

namespace korvanta {

namespace {
constinit GlobalSlot<TSpeicherManager> g_speicherManager;

// The counters of the threads for the counted objects. A counter is written by its thread only,
// with a plain load and store; readers take the sum. When a thread ends, its count moves into
// Retired and the counter waits for the next thread: the objects it counted may live on.
struct alignas(64) TThreadObjectCount {
    std::atomic<int> Count{0};
    bool InUse = false;
};

struct TThreadObjectCounts {
    std::mutex Mutex;
    // A deque: counters never move, threads hold pointers to them.
    std::deque<TThreadObjectCount> Counters;
    std::atomic<int> Retired{0};

    int Sum() {
        std::lock_guard lock(Mutex);
        int sum = Retired.load(std::memory_order_relaxed);
        for (const TThreadObjectCount& counter : Counters)
            sum += counter.Count.load(std::memory_order_relaxed);
        return sum;
    }
};

// Never destroyed: counted objects may be destroyed during the program's exit.
TThreadObjectCounts& threadObjectCounts() {
    static TThreadObjectCounts* counts = new TThreadObjectCounts;
    return *counts;
}

// The libraries are linked into the programs, never loaded later: the initial-exec model reaches a
// thread's variables without a call.
[[gnu::tls_model("initial-exec")]] thread_local TThreadObjectCount* t_objectCount = nullptr;
// Set while the thread's own thread-local objects are destroyed, after its counter went back.
[[gnu::tls_model("initial-exec")]] thread_local bool t_objectCountReturned = false;

struct TThreadObjectCountReturn {
    ~TThreadObjectCountReturn() {
        TThreadObjectCounts& counts = threadObjectCounts();
        std::lock_guard lock(counts.Mutex);
        counts.Retired.fetch_add(t_objectCount->Count.load(std::memory_order_relaxed),
                                 std::memory_order_relaxed);
        t_objectCount->Count.store(0, std::memory_order_relaxed);
        t_objectCount->InUse = false;
        t_objectCount = nullptr;
        t_objectCountReturned = true;
    }
};

// The first count of a thread takes a counter for it.
[[gnu::noinline]] void countInNewThread(int Delta) {
    TThreadObjectCount* counter = t_objectCount;
    if (!counter) {
        TThreadObjectCounts& counts = threadObjectCounts();
        if (t_objectCountReturned) {
            // Objects of a thread's own clean-up after its counter went back.
            counts.Retired.fetch_add(Delta, std::memory_order_relaxed);
            return;
        }
        {
            std::lock_guard lock(counts.Mutex);
            for (TThreadObjectCount& free : counts.Counters) {
                if (!free.InUse) {
                    counter = &free;
                    break;
                }
            }
            if (!counter)
                counter = &counts.Counters.emplace_back();
            counter->InUse = true;
        }
        t_objectCount = counter;
        thread_local TThreadObjectCountReturn giveBack;
        (void)giveBack;
    }
    counter->Count.store(counter->Count.load(std::memory_order_relaxed) + Delta, std::memory_order_relaxed);
}

// Runs for every counted object made or destroyed, millions of times for a large file: the
// common case is a plain add to the thread's counter.
inline void countInThread(int Delta) {
    if (TThreadObjectCount* counter = t_objectCount) [[likely]]
        counter->Count.store(counter->Count.load(std::memory_order_relaxed) + Delta,
                             std::memory_order_relaxed);
    else
        countInNewThread(Delta);
}
} // namespace

TSpeicherManager& SpeicherManager() {
    return g_speicherManager.Get();
}

namespace detail {

void CountObjectCreated(void* Object) {
    countInThread(1);
    TSpeicherManager& manager = g_speicherManager.Get();
    if (manager.SpyPointer.load(std::memory_order_relaxed))
        manager.AllocClass(Object);
}

void CountObjectDestroyed(void* Object) {
    countInThread(-1);
    TSpeicherManager& manager = g_speicherManager.Get();
    if (manager.SpyPointer.load(std::memory_order_relaxed))
        manager.FreeClass(Object);
}

} // namespace detail

int TSpeicherManager::TAllocCounter::load() const {
    const int own = m_count.load(std::memory_order_relaxed);
    const bool programWide = g_speicherManager.Exists() && &g_speicherManager.Get() == &m_owner;
    return programWide ? own + threadObjectCounts().Sum() : own;
}

int TSpeicherManager::IncGlobalAllocCounter(const void* Sender) {
    GlobalAllocCounter.m_count.fetch_add(1, std::memory_order_relaxed);
    if (SpyPointer.load(std::memory_order_relaxed))
        AllocClass(Sender);
    return 0;
}

int TSpeicherManager::DecGlobalAllocCounter(const void* Sender) {
    GlobalAllocCounter.m_count.fetch_sub(1, std::memory_order_relaxed);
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
