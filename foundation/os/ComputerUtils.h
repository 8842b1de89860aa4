#pragma once

#include <QString>

namespace korvanta {

// The computer's name as the system gives it (the host name).
QString ReadComputerName();

// With UseCache and a filled cache the cached name, otherwise a fresh read that fills the cache.
QString GetComputerNameCached(bool UseCache = true);

} // namespace korvanta
