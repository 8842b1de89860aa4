#pragma once

#include <QStringList>

#include <atomic>
#include <functional>

namespace korvanta {

// The live-object counter. Every constructor of the system's own classes counts up and every
// destructor down (derive from TCountedObject); the count stands in each trace line and shows
// objects that were never freed. Thread-safe: worker threads construct and free objects too.
class TSpeicherManager {
public:
    using TClassEvent = std::function<void(const void* aObject)>;

    // While true, every change of the general counter also calls the events below.
    std::atomic<bool> SpyPointer{false};
    TClassEvent OnAllocClass;
    TClassEvent OnFreeClass;

    // Live objects of the system's own classes. Counted objects (TCountedObject) are counted by
    // each thread in a counter of its own, a plain add without an atomic read-modify-write, since
    // they are made by the million; reading the program-wide manager's count adds those counters
    // to the count kept here.
    class TAllocCounter {
    public:
        explicit TAllocCounter(const TSpeicherManager& Owner) : m_owner(Owner) {}
        int load() const;
        operator int() const { return load(); }

    private:
        friend class TSpeicherManager;
        const TSpeicherManager& m_owner;
        std::atomic<int> m_count{0};
    };
    TAllocCounter GlobalAllocCounter{*this};
    // The logger's and the report channel's own objects, kept apart so that tracing does not
    // change the count that the trace lines show.
    std::atomic<int> GlobalSpecialAllocCounter{0};
    // While true, every save of the streamable framework and of the binary grid refuses to write.
    std::atomic<bool> GlobalApplicationError{false};
    // For the spy events' use.
    QStringList PointerList;

    int IncGlobalAllocCounter(const void* Sender);
    int DecGlobalAllocCounter(const void* Sender);
    int IncGlobalSpecialAllocCounter(const void* Sender);
    int DecGlobalSpecialAllocCounter(const void* Sender);
    void AllocClass(const void* aObject);
    void FreeClass(const void* aObject);
};

TSpeicherManager& SpeicherManager();

namespace detail {
// A counted object made or destroyed: the calling thread's counter of the program-wide manager,
// and the spy events while they are switched on. The object is not const: a const pointer to an
// object not yet made reads to the compiler as a use of uninitialised memory.
void CountObjectCreated(void* Object);
void CountObjectDestroyed(void* Object);
} // namespace detail

// Base of counted classes: counts one live object from construction (copies included) to
// destruction in the general counter.
class TCountedObject {
protected:
    TCountedObject() { detail::CountObjectCreated(this); }
    TCountedObject(const TCountedObject&) : TCountedObject() {}
    TCountedObject& operator=(const TCountedObject&) = default;
    ~TCountedObject() { detail::CountObjectDestroyed(this); }
};

// The same in the special counter, for the logger's and report channel's own objects.
class TSpecialCountedObject {
protected:
    TSpecialCountedObject() { SpeicherManager().IncGlobalSpecialAllocCounter(this); }
    TSpecialCountedObject(const TSpecialCountedObject&) : TSpecialCountedObject() {}
    TSpecialCountedObject& operator=(const TSpecialCountedObject&) = default;
    ~TSpecialCountedObject() { SpeicherManager().DecGlobalSpecialAllocCounter(this); }
};

} // namespace korvanta
