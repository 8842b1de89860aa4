#pragma once

#include <QString>

namespace korvanta {

class TXMLLib;

// The network's debug dump of a message. Only while the debug marker file exists, a copy of the
// document goes to the report channel's XML dump (TProtocolManager::SaveXMLDebugFile) with the V
// value of every "content" and "binary" element replaced by "[masked: <n> characters]": the
// contents of documents, confirmations and updates stay out of the dump, and so do the passwords a
// sent form carries. Header and patient values stay. The document itself is not changed; without
// the marker nothing is copied.
void SaveMaskedXMLDebugFile(const TXMLLib* XMLLib, const QString& FileDescription);

} // namespace korvanta
