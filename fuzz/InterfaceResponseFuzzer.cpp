// An answer of the practice server given to the network interface's dispatcher, as the connector
// hands it over for a request that waits: none may crash, hang, write outside the import folder or
// store an update file no signature vouches for, whatever it holds. Input: the message text as it
// comes from the socket.
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaInterface.h"
#include "runtime/ApplicationUtils.h"
#include "xml/XMLLib.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    static const bool configured = [] {
        Options().SetKorvantaImportFolder(AnsiString(folder.filePath(QStringLiteral("Import"))));
        // Update answers may name any path; whatever slips through stays in here.
        KorvantaInterface().ProgramFolder = folder.filePath(QStringLiteral("Program"));
        UpdatesFolder = folder.filePath(QStringLiteral("Updates"));
        KorvantaInterface().OnImportKorvantaDocument = [](TTransferDocument* document) {
            return !document->DocumentData().isEmpty();
        };
        KorvantaInterface().OnImportConfirmation = [](QObject*, const AnsiString&, const QByteArray&) {};
        return true;
    }();
    (void)configured;

    TXMLLib xml;
    try {
        if (!xml.LoadFromString(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))))
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    TKorvantaInterface& korvantaInterface = KorvantaInterface();
    korvantaInterface.WaitingRequestIDs = {AnsiString("1")};
    korvantaInterface.CallbackResponse(nullptr, "1", &xml);
    korvantaInterface.CallBackStack.clear();
    return 0;
}
