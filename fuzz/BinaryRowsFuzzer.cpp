// Reads arbitrary bytes as the stream form of a binary grid's rows (a file the program saved, or one
// from outside). The rows must either load or fail with a report, never crash, hang or allocate
// without bound.
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/BinaryGrid.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    // Reports of damaged input would pile up in the report channel's store.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    // One column of every encoding: text, integer, Boolean, double, and a string list.
    static TBinaryStringList lines;
    TBinaryGrid grid;
    grid.Add("ID", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Alter", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Aktiv", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Datum", BinaryValueTypeDate, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Notiz", BinaryValueTypeClass, TBinaryColumn::taLeftJustify, 100, false, 0);
    const AnsiString bytes =
        AnsiString::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (grid.BinaryRows()->LoadFromString(bytes)) {
        // What loaded in full must save again.
        if (grid.BinaryRows()->SaveToString().isEmpty())
            __builtin_trap();
    }
    // A row that holds the string list reads its text.
    grid.BinaryRows()->Clear();
    grid.BinaryRows()->Add()->SetInt(4, qint32(ObjectRegistry().IdOf(&lines)));
    grid.BinaryRows()->GetItem(0)->LoadFromString(bytes);
    return 0;
}
