// A program storing received documents on a data tree that another program shares, as the client
// and the service do: it opens the store of "<root>/Database", waits until the gate file exists and
// then stores the same received document Count times with the store routine. It prints
// "stored N of COUNT" and ends with 0 when every import succeeded.
//
// Arguments: root folder, gate file, count, failure prefix of the reports.
#include "DBEngine.h"
#include "Defines.h"
#include "KorvantaDocumentImport.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "runtime/Globals.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

#include <cstdio>

using namespace korvanta;

namespace {

// The server's sample document for Anna Berger's practice, as the network interface hands it over.
void fillSampleDocument(TTransferDocument& Document) {
    Document.SetDocumentKorvantaID("C4E1B2A3D5F64789A0B1C2D3E4F50617");
    Document.SetKorvantaSenderID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
    Document.SenderDerudi()->SetKorvantaID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
    Document.SenderDerudi()->SetDerudiName("Praxis Dr. Jonas Keller");
    Document.SetDokumentenBezeichnung("Blutbild vom 12.03.2024");
    Document.SetDocumentFileName("Blutbild.txt");
    Document.SetDocumentFileExtension("txt");
    Document.SetDocumentData("Befund vom 12.03.2024: Blutbild ohne Befund.\r\n");
    TTransferPatient& p = *Document.TransferPatient();
    p.SetKorvantaID("E7D6C5B4A3924180F1E2D3C4B5A69788");
    p.SetRemoteAISID("4711");
    p.SetVorname("Erika");
    p.SetNachname("Mustermann");
    p.SetStrasse("Düppelstraße 3");
    p.SetPlz("24105");
    p.SetOrt("Kiel");
    TTransferInsuranceItem& insurance = *p.TransferInsuranceList()->Add();
    insurance.SetKassenName("AOK Nordwest");
    insurance.SetIK("103411401");
    insurance.SetVersichertennummer("M123456789");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StartFoundationGlobals();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 5)
        return 2;
    const QString root = arguments[1];
    DatabaseFolder = root + QStringLiteral("/Database");
    Options().SetKorvantaImportFolder(AnsiString(root + QStringLiteral("/Import")));
    Options().SetDocumentsFolder(AnsiString(root + QStringLiteral("/Dokumente")));
    DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
    if (!DBEngine().OpenDatabase())
        return 2;
    DBEngine().CloseDatabase();
    while (!QFileInfo::exists(arguments[2]))
        QThread::msleep(2);
    const int count = arguments[3].toInt();
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        TTransferDocument document;
        fillSampleDocument(document);
        stored += ImportKorvantaDocument(&document, arguments[4]) ? 1 : 0;
    }
    std::printf("stored %d of %d\n", stored, count);
    std::fflush(stdout);
    ShutdownGlobals();
    return stored == count ? 0 : 1;
}
