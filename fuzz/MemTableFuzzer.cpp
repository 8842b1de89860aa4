// Memory tables of scripts loaded from text, as scripts of forms from other practices load them:
// the delimited text of the clipboard form (byte 0 below 4 picks the delimiter ";", tab, "," or
// "||") or the stored form of "loadfromstring" (any other byte 0). Any text must load, sort and
// write back without crashing or hanging; what loaded writes a text that reads back to the same
// text (with a delimiter of one character), and a stored table read in full saves again and reads back to the same bytes.
#include "objects/MemTable.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/FormatSettings.h"

#include "FuzzReadOnly.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// As the programs start.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    korvanta::StartFoundationGlobals();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    if (size < 1)
        return 0;
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    SetFormatSettings(TFormatSettings::German());
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    TMemTable table;
    if (data[0] < 4) {
        static const char* const delimiters[] = {";", "\t", ",", "||"};
        const QString delimiter = QString::fromLatin1(delimiters[data[0]]);
        table.LoadFromClipboardText(QString::fromUtf8(bytes), delimiter);
        const QString written = table.ClipboardText(delimiter, true);
        // A cell cannot hold a one-character delimiter, so the text reads back; a cell may begin or
        // end with part of a longer one, which the text does not tell from the delimiter.
        TMemTable again;
        again.LoadFromClipboardText(written, delimiter);
        if (delimiter.size() == 1 && again.ClipboardText(delimiter, true) != written)
            __builtin_trap();
    } else if (table.LoadFromString(AnsiString::fromBytes(bytes)) && !fuzz::FuzzReadOnly(&table)) {
        const AnsiString saved = table.SaveToString();
        TMemTable again;
        if (saved.isEmpty() || !again.LoadFromString(saved) || again.SaveToString() != saved)
            __builtin_trap();
    }
    const int rows = table.Rows()->Count();
    if (rows > 0) {
        for (int column = 0; column < 3; ++column)
            table.SortColumn(column, column != 1, 0, rows - 1);
        table.SortColumns(QStringLiteral("0,True,1,False"), 0, rows - 1);
        (void)table.ColSumOfKey(0, QString());
    }
    return 0;
}
