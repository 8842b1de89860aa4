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
std::vector<GlobalSlotBase*>& registry() {
    static std::vector<GlobalSlotBase*> entries;
    return entries;
}
} // namespace

void RegisterCreatedGlobal(GlobalSlotBase* slot) {
    std::lock_guard lock(registryMutex());
    registry().push_back(slot);
}

void UnregisterGlobal(GlobalSlotBase* slot) {
    std::lock_guard lock(registryMutex());
    auto& entries = registry();
    entries.erase(std::remove(entries.begin(), entries.end(), slot), entries.end());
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
    // One at a time: a destructor that touches a manager already gone re-creates it, and the
    // loop then destroys that one too.
    for (;;) {
        detail::GlobalSlotBase* slot = nullptr;
        {
            std::lock_guard lock(detail::registryMutex());
            if (detail::registry().empty())
                break;
            slot = detail::registry().back();
            detail::registry().pop_back();
        }
        slot->Destroy();
    }
}

} // namespace korvanta
