#include "runtime/ObjectRegistry.h"

#include "runtime/Globals.h"

#include <QObject>

#include <algorithm>

namespace korvanta {

namespace {
constinit GlobalSlot<TObjectRegistry> g_objectRegistry;
}

TObjectRegistry& ObjectRegistry() {
    return g_objectRegistry.Get();
}

std::uint32_t TObjectRegistry::IdOf(QObject* Object) {
    if (!Object)
        return 0;
    std::lock_guard lock(m_mutex);
    // A destroyed object's address may be reused by a new one: the old number only counts while
    // its pointer still tracks this very object.
    if (const auto found = m_ids.constFind(Object); found != m_ids.cend()) {
        if (m_objects.value(*found) == Object)
            return *found;
        m_objects.remove(*found);
        m_ids.erase(found);
    }
    if (m_objects.size() >= m_purgeAt)
        purgeDestroyed();
    const std::uint32_t id = ++m_lastId;
    m_objects.insert(id, QPointer<QObject>(Object));
    m_ids.insert(Object, id);
    return id;
}

QObject* TObjectRegistry::ObjectOf(std::uint32_t Id) const {
    std::lock_guard lock(m_mutex);
    return m_objects.value(Id).data();
}

void TObjectRegistry::Release(std::uint32_t Id) {
    std::lock_guard lock(m_mutex);
    const auto found = m_objects.constFind(Id);
    if (found == m_objects.cend())
        return;
    m_ids.remove(found->data());
    m_objects.erase(found);
}

// Keeps the tables proportional to the live objects: drops entries of destroyed objects whenever
// the table has doubled since the last sweep.
void TObjectRegistry::purgeDestroyed() {
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        if (m_objects.value(*it).isNull()) {
            m_objects.remove(*it);
            it = m_ids.erase(it);
        } else {
            ++it;
        }
    }
    m_purgeAt = std::max<qsizetype>(1024, 2 * m_objects.size());
}

} // namespace korvanta
