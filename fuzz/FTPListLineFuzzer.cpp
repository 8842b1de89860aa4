// Listing lines from a server: any bytes may not crash or hang the reader, and what it reads must
// hold together: no negative size, no rights made up, the name taken from the line.
#include "transfer/FTPUtils.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    korvanta::TFTPLineRecord record;
    korvanta::TFTPManager::ParseFTPLine(line, record);
    if (record.FileSize < 0 || record.CanRead || record.CanWrite)
        std::abort();
    // The name is the line's own text, never made up.
    if (!record.FileName.isEmpty() && !line.contains(record.FileName))
        std::abort();
    return 0;
}
