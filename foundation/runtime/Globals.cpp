#include "runtime/Globals.h"

#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QMetaType>

#include <algorithm>
#include <vector>

namespace korvanta {

namespace detail {

namespace {
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
// The managers alive, oldest first, each with the number of its creation.
struct Created {
    GlobalSlotBase* slot;
    std::uint64_t serial;
};
std::vector<Created>& registry() {
    static std::vector<Created> entries;
    return entries;
}
std::uint64_t g_lastSerial = 0;

// Whether the manager was made after the mark in a slot that had none at the mark.
bool newSince(const Created& Entry, const GlobalsMark& Mark) {
    return Entry.serial > Mark.Serial &&
           std::find(Mark.Alive.begin(), Mark.Alive.end(), Entry.slot) == Mark.Alive.end();
}

// The newest manager new since Mark, taken off the list; null when there is none.
GlobalSlotBase* takeNewestSince(const GlobalsMark& Mark) {
    std::lock_guard lock(registryMutex());
    auto& entries = registry();
    const auto newest = std::find_if(entries.rbegin(), entries.rend(),
                                     [&Mark](const Created& Entry) { return newSince(Entry, Mark); });
    if (newest == entries.rend())
        return nullptr;
    GlobalSlotBase* slot = newest->slot;
    entries.erase(std::next(newest).base());
    return slot;
}
} // namespace

void RegisterCreatedGlobal(GlobalSlotBase* slot) {
    std::lock_guard lock(registryMutex());
    registry().push_back({slot, ++g_lastSerial});
}

void UnregisterGlobal(GlobalSlotBase* slot) {
    std::lock_guard lock(registryMutex());
    auto& entries = registry();
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [slot](const Created& entry) { return entry.slot == slot; }),
                  entries.end());
}

} // namespace detail

namespace {
void registerMetaTypes() {
    QMetaType::registerConverter<AnsiString, QString>(&AnsiString::toQString);
    QMetaType::registerConverter<QString, AnsiString>(&AnsiString::fromQString);
}
} // namespace

void StartFoundationGlobals() {
    static std::once_flag metaTypesOnce;
    std::call_once(metaTypesOnce, registerMetaTypes);
    SpeicherManager();
    ShellManager();
    ApplicationManager();
    Logger();
    ProtocolManager();
}

void ShutdownGlobals() {
    ShutdownGlobalsCreatedAfter(GlobalsMark{});
}

GlobalsMark MarkGlobals() {
    std::lock_guard lock(detail::registryMutex());
    GlobalsMark mark;
    mark.Serial = detail::g_lastSerial;
    for (const detail::Created& entry : detail::registry())
        mark.Alive.push_back(entry.slot);
    return mark;
}

bool GlobalsCreatedAfter(const GlobalsMark& Mark) {
    std::lock_guard lock(detail::registryMutex());
    const auto& entries = detail::registry();
    return std::any_of(entries.begin(), entries.end(),
                       [&Mark](const detail::Created& Entry) { return detail::newSince(Entry, Mark); });
}

void ShutdownGlobalsCreatedAfter(const GlobalsMark& Mark) {
    // One at a time: a destructor that touches a manager already gone re-creates it, and the
    // loop then destroys that one too.
    while (detail::GlobalSlotBase* slot = detail::takeNewestSince(Mark))
        slot->Destroy();
}

} // namespace korvanta
