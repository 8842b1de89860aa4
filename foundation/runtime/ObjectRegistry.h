#pragma once

#include <QHash>
#include <QPointer>

#include <cstdint>
#include <mutex>

class QObject;

namespace korvanta {

// Objects that travel as numbers ("identity as a number": class-typed properties read as text,
// window and device-context handles of scripts) are keys of this program-wide registry of live
// objects. A number is handed out once and never reused; looking one up checks that its object
// still lives. A number is never turned into a pointer any other way.
//
//   const std::uint32_t id = ObjectRegistry().IdOf(font);     // "12" in a script
//   if (QObject* o = ObjectRegistry().ObjectOf(id)) ...       // null once the font is gone
//
// Thread-safe.
class TObjectRegistry {
public:
    // 0 for null; the same number for as long as the object lives.
    std::uint32_t IdOf(QObject* Object);
    // Null for 0, for a number never handed out and for a destroyed object.
    QObject* ObjectOf(std::uint32_t Id) const;
    // Forgets a transient number (a device context that was released).
    void Release(std::uint32_t Id);

private:
    void purgeDestroyed();

    mutable std::mutex m_mutex;
    QHash<std::uint32_t, QPointer<QObject>> m_objects;
    QHash<const QObject*, std::uint32_t> m_ids;
    std::uint32_t m_lastId = 0;
    qsizetype m_purgeAt = 1024;
};

TObjectRegistry& ObjectRegistry();

} // namespace korvanta
