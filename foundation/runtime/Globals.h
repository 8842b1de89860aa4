#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace korvanta {

// Program-wide manager objects (the original's unit globals).
//
// Each manager lives in a GlobalSlot behind an accessor function (`ProtocolManager()`); the slot
// creates it on first use and records the order of creation. The programs create them explicitly,
// bottom-up, through StartFoundationGlobals() and the later libraries' start functions, and destroy
// them with ShutdownGlobals() in reverse order of creation. No manager is a C++ static object, so
// nothing depends on the order in which static initialisers of different files run.
//
//   namespace { constinit GlobalSlot<TLogger> g_logger; }
//   TLogger& Logger() { return g_logger.Get(); }
namespace detail {
class GlobalSlotBase {
public:
    virtual void Destroy() = 0;

protected:
    ~GlobalSlotBase() = default;
};
void RegisterCreatedGlobal(GlobalSlotBase* slot);
void UnregisterGlobal(GlobalSlotBase* slot);
} // namespace detail

template <class T>
class GlobalSlot final : public detail::GlobalSlotBase {
public:
    constexpr GlobalSlot() = default;

    // Safe from any thread; the first caller creates the manager.
    T& Get() {
        if (T* p = m_instance.load(std::memory_order_acquire))
            return *p;
        std::lock_guard lock(m_mutex);
        if (!m_instance.load(std::memory_order_relaxed)) {
            m_instance.store(new T(), std::memory_order_release);
            detail::RegisterCreatedGlobal(this);
        }
        return *m_instance.load(std::memory_order_relaxed);
    }

    bool Exists() const { return m_instance.load(std::memory_order_acquire) != nullptr; }

    // Destroys the manager now; the next Get() makes a fresh one. For tests and shutdown only:
    // no other thread may hold a reference.
    void Reset() {
        detail::UnregisterGlobal(this);
        Destroy();
    }

    void Destroy() override { delete m_instance.exchange(nullptr, std::memory_order_acq_rel); }

private:
    std::atomic<T*> m_instance{nullptr};
    std::mutex m_mutex;
};

// Creates the foundation's managers in their fixed order: the live-object counter, then the
// shell manager, the application state, the logger and the report channel. Registers the foundation's value types
// with the meta-object system. Safe to call more than once.
void StartFoundationGlobals();

// Destroys every manager created so far, newest first.
void ShutdownGlobals();

// For test programs, which run many tests in one process: a mark of the managers that exist now,
// and the end of every manager created after it whose accessor had none at the mark (newest first,
// as ShutdownGlobals), so that the next test meets each of them new, as in a process of its own.
// A manager that was there at the mark and was made again since (a test that resets one and loads
// it as it was) stays.
struct GlobalsMark {
    std::uint64_t Serial = 0;
    std::vector<const detail::GlobalSlotBase*> Alive;
};
GlobalsMark MarkGlobals();
void ShutdownGlobalsCreatedAfter(const GlobalsMark& Mark);
// Whether a manager created after the mark is alive.
bool GlobalsCreatedAfter(const GlobalsMark& Mark);

} // namespace korvanta
