// Reads arbitrary bytes as a help file and writes every page it holds. Loading must either succeed
// or fail with a report, and writing a loaded page must never crash or hang, whatever kinds,
// nesting, table columns or texts the file holds.
#include "HelpFileClass.h"
#include "HelpHTMLManager.h"
#include "runtime/ProtocolManager.h"

#include <cstddef>
#include <cstdint>

namespace {

void writePages(const korvanta::THelpFileClass& File, const korvanta::THelpSites& Sites) {
    for (int i = 0; i < Sites.Count(); ++i) {
        const korvanta::THelpSite* site = Sites.Items(i);
        (void)korvanta::HelpHTMLManager().BuildHTMLSite(site, File);
        writePages(File, *site->HelpSites());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace korvanta;
    // Reports of damaged input would pile up in the report channel's store.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    SetHelpWarningHandler([](const QString&) {});
    THelpFileClass file;
    if (file.LoadFromString(
            AnsiString::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))))
        writePages(file, *file.HelpSites());
    return 0;
}
