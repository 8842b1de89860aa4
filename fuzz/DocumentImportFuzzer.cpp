// Received documents taken into the store, as the network interface hands over a document the
// practice server delivered: the input is the server's answer (the document with its patient and
// attachments), read by the interface's own dispatcher, whose documents go through the store routine
// of the client and the service into a data tree of its own (fuzz/FuzzDataTree.h). Nothing may crash
// or hang; an import that fails leaves nothing of it: no row, no file, no installed form.
#include "KorvantaDocumentImport.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaInterface.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "xml/XMLLib.h"

#include "FuzzDataTree.h"

#include <QDirIterator>
#include <QMap>

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

using namespace korvanta;

// Every file of the data tree with its bytes, but the store's own files.
QMap<QString, QByteArray> documentImportFuzzerFiles() {
    QMap<QString, QByteArray> files;
    const QString root = fuzz::FuzzDataTree();
    for (QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        if (path.startsWith(DatabaseFolder + QStringLiteral("/")) && !path.startsWith(UserFormsFolder))
            continue;
        if (path.startsWith(ProtocolFolder + QStringLiteral("/")))
            continue;
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    StartFoundationGlobals();
    fuzz::FuzzDataTree();
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    KorvantaInterface().OnImportKorvantaDocument = [](TTransferDocument* Document) {
        const QStringList rows = fuzz::FuzzStoreCounts();
        const QMap<QString, QByteArray> files = documentImportFuzzerFiles();
        const int forms = KorvantaFormManager().KorvantaForms()->Count();
        const bool stored = ImportKorvantaDocument(Document, QStringLiteral("DocumentImportFuzzer... "));
        if (!stored && (fuzz::FuzzStoreCounts() != rows || documentImportFuzzerFiles() != files ||
                        KorvantaFormManager().KorvantaForms()->Count() != forms))
            __builtin_trap();
        return stored;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reports of damaged documents would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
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
    // The next input starts from an empty store and empty folders.
    fuzz::FuzzStoreClear();
    for (const QString& folder : {Options().KorvantaImportFolder().toQString(), Options().DocumentsFolder().toQString(),
                                  Options().KorvantaImportFolderRedundance().toQString(), UserFormsFolder}) {
        if (!folder.isEmpty() && folder.startsWith(fuzz::FuzzDataTree())) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
    }
    KorvantaFormManager().KorvantaForms()->Clear();
    return 0;
}
