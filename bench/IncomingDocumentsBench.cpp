// The incoming road of documents: 500 documents of 40 KB fetched from the stand-in practice server
// (a separate process on loopback) in back-to-back steps of the network interface (list, fetch,
// file the answer in the import folder, decode the attachment, hand it to the import, mark it
// received), beside libxml2 parsing the same 500 answers and Qt decoding their Base64 content.

#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/KorvantaXMLManager.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>

using namespace korvanta;

namespace {

constexpr int IncomingDocuments = 500;
constexpr int IncomingDocumentBytes = 40 * 1024;
const char IncomingReceiver[] = "6F1C2A90B3D84E5FA1C7D2E39B4F5A01";
const char IncomingSender[] = "0D3E7B14C95A4F2E8B61A7C3D2E9F482";

QByteArray incomingDocumentID(int i) {
    return QByteArray::number(i).rightJustified(32, '0');
}

// A document as the server keeps it: one attachment of 40 KB, Base64 in lines of 76 as senders
// write it.
QByteArray incomingDocument(int i, const QByteArray& Content) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<document><documentid V=\"" +
           incomingDocumentID(i) + "\"/><state V=\"receive\"/><header><senderid V=\"" + IncomingSender +
           "\"/><receiverid V=\"" + IncomingReceiver +
           "\"/><provider><name V=\"Praxis Dr. Jonas Keller\"/><address><street V=\"Holstenstraße 40\"/>"
           "<zipcode V=\"24103\"/><city V=\"Kiel\"/></address></provider><patient><korvantaid "
           "V=\"E7D6C5B4A3924180F1E2D3C4B5A69788\"/><givenname V=\"Erika\"/><familyname "
           "V=\"Mustermann\"/><birthday V=\"1964-08-12\"/></patient></header><body><displaytext "
           "V=\"Befund\"/><attachmentlist count=\"1\"><attachment><filename V=\"Befund" +
           QByteArray::number(i) +
           ".pdf\"/><extension V=\"pdf\"/><datetime V=\"2024-03-01T09:30:00\"/><size V=\"" +
           QByteArray::number(Content.size()) + "\"/><content V=\"" + KorvantaBase64Lines(Content) +
           "\"/></attachment></attachmentlist></body></document>\r\n";
}

// The data folder of the server (participants and 500 documents) and the client's folders.
struct IncomingSetup {
    QTemporaryDir dir;
    QList<QByteArray> answers; // the "getdocument" answers as the server sends them

    IncomingSetup() {
        QDir().mkpath(dir.filePath(QStringLiteral("Server/documents")));
        QFile::copy(QStringLiteral(KORVANTA_INTERFACE_DATA "/participants.xml"),
                    dir.filePath(QStringLiteral("Server/participants.xml")));
        QRandomGenerator generator(7);
        for (int i = 0; i < IncomingDocuments; ++i) {
            QByteArray content(IncomingDocumentBytes, Qt::Uninitialized);
            generator.fillRange(reinterpret_cast<quint32*>(content.data()), content.size() / 4);
            const QByteArray document = incomingDocument(i, content);
            QFile file(dir.filePath(QStringLiteral("Server/documents/%1.xml").arg(i)));
            if (file.open(QIODevice::WriteOnly))
                file.write(document);
            answers.append("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<korvanta><messageid V=\"" +
                           incomingDocumentID(i) +
                           "\"/><command><commandtext V=\"getdocument\"/></command><response><acknowledge "
                           "V=\"1\"/></response>" +
                           document.mid(document.indexOf("<document>")) + "</korvanta>");
        }
        for (const char* folder : {"Database", "Import", "Export", "Dokumente", "GDT"})
            QDir().mkpath(dir.filePath(QLatin1String(folder)));
    }
    QString path(const char* relative) const { return dir.filePath(QLatin1String(relative)); }
};

IncomingSetup& incomingSetup() {
    static IncomingSetup setup;
    return setup;
}

bool incomingWait(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

// The stand-in server on a free port, its transcript discarded; 0 when it did not start.
quint16 incomingStartServer(QProcess& server, const QString& data) {
    server.setReadChannel(QProcess::StandardError);
    server.start(QStringLiteral(KORVANTA_PRACTICE_SERVER),
                 {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--transcript"),
                  QStringLiteral("/dev/null"), QStringLiteral("--data"), data});
    if (!server.waitForStarted(5000))
        return 0;
    QByteArray err;
    QDeadlineTimer deadline(10000);
    const QByteArray listening = "listening on 127.0.0.1:";
    while (!err.contains(listening) || !err.endsWith('\n')) {
        if (!server.waitForReadyRead(int(deadline.remainingTime())))
            return 0;
        err += server.readAllStandardError();
    }
    const qsizetype at = err.indexOf(listening) + listening.size();
    return quint16(err.mid(at, err.indexOf('\n', at) - at).toUInt());
}

void BM_FetchDocumentsBackToBack(benchmark::State& state) {
    IncomingSetup& setup = incomingSetup();
    DatabaseFolder = setup.path("Database");
    Options().SetKorvantaImportFolder(AnsiString(setup.path("Import")));
    Options().SetKorvantaExportFolder(AnsiString(setup.path("Export")));
    Options().SetDocumentsFolder(AnsiString(setup.path("Dokumente")));
    Options().SetGDTImportFolder(AnsiString(setup.path("GDT")));
    DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
    DBEngine().OpenDatabase();
    Mandanten().Clear();
    TMandant& mandant = *Mandanten().Add();
    mandant.SetKorvantaID(IncomingReceiver);
    mandant.SetBSNR("201234500");
    mandant.SetDefaultMandant(true);

    for (auto _ : state) {
        state.PauseTiming();
        QDir(setup.path("Import")).removeRecursively();
        QDir().mkpath(setup.path("Import"));
        QProcess server;
        const quint16 port = incomingStartServer(server, setup.path("Server"));
        ResetKorvantaInterface();
        TKorvantaInterface& korvantaInterface = KorvantaInterface();
        int imported = 0;
        korvantaInterface.OnImportKorvantaDocument = [&imported](TTransferDocument* d) {
            benchmark::DoNotOptimize(d->DocumentData().size());
            ++imported;
            return true;
        };
        korvantaInterface.SetPort(port);
        korvantaInterface.DoActivate(true);
        if (!port || !incomingWait([&korvantaInterface] {
                TKorvantaConnector* c = korvantaInterface.KorvantaConnector();
                return c && c->KorvantaParticipants()->Updated != 0;
            })) {
            state.SkipWithError("the server did not answer");
            server.kill();
            server.waitForFinished(5000);
            break;
        }
        state.ResumeTiming();

        while (imported < IncomingDocuments) {
            const int before = imported;
            const bool fetch = !korvantaInterface.LastOpenKorvantaDocumentID.isEmpty();
            korvantaInterface.CheckImportReceiveDocuments();
            const bool answered = incomingWait([&] {
                return fetch ? imported > before : !korvantaInterface.LastOpenKorvantaDocumentID.isEmpty();
            });
            if (!answered)
                break;
        }

        state.PauseTiming();
        if (imported != IncomingDocuments)
            state.SkipWithError("not every document arrived");
        korvantaInterface.DoActivate(false);
        server.write("quit\n");
        server.waitForFinished(5000);
        state.ResumeTiming();
    }
    ResetKorvantaInterface();
    ResetDBEngine();
    state.counters["documents"] = IncomingDocuments;
    state.SetBytesProcessed(int64_t(state.iterations()) * IncomingDocuments * IncomingDocumentBytes);
}
BENCHMARK(BM_FetchDocumentsBackToBack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// The floor of the receiving side: parse each answer and decode its content, nothing else.
void BM_Libxml2ParseAndBase64Decode(benchmark::State& state) {
    const QList<QByteArray>& answers = incomingSetup().answers;
    for (auto _ : state) {
        qsizetype decoded = 0;
        for (const QByteArray& answer : answers) {
            xmlDocPtr doc = xmlReadMemory(answer.constData(), int(answer.size()), nullptr, nullptr, 0);
            xmlNodePtr node = xmlDocGetRootElement(doc);
            // korvanta/document/body/attachmentlist/attachment/content
            for (const char* name : {"document", "body", "attachmentlist", "attachment", "content"}) {
                xmlNodePtr child = node ? node->children : nullptr;
                while (child && xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(name)) != 0)
                    child = child->next;
                node = child;
            }
            xmlChar* value = node ? xmlGetProp(node, reinterpret_cast<const xmlChar*>("V")) : nullptr;
            if (value)
                decoded += QByteArray::fromBase64(QByteArray(reinterpret_cast<const char*>(value))).size();
            xmlFree(value);
            xmlFreeDoc(doc);
        }
        if (decoded != qsizetype(IncomingDocuments) * IncomingDocumentBytes)
            state.SkipWithError("content not decoded");
    }
    state.counters["documents"] = IncomingDocuments;
    state.SetBytesProcessed(int64_t(state.iterations()) * IncomingDocuments * IncomingDocumentBytes);
}
BENCHMARK(BM_Libxml2ParseAndBase64Decode)->Unit(benchmark::kMillisecond);

} // namespace
