// A program storing received documents on a data tree that another program shares, as the client
// and the service do: it opens the store of "<root>/Database", waits until the gate file exists and
// then stores the same received document Count times with the store routine. It prints
// "stored N of COUNT" and ends with 0 when every import succeeded.
//
// Arguments: root folder, gate file, count, failure prefix of the reports, and "form" for a document
// that carries a form (another document than the finding), "finding" else.
#include "DBEngine.h"
#include "Defines.h"
#include "KorvantaDocumentImport.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormRoad.h"
#include "runtime/Globals.h"

#include <QCoreApplication>
#include <QDir>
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

// A form of Jonas Keller's practice, sent to Anna Berger's, the same bytes in every run.
void fillFormDocument(TTransferDocument& Document) {
    fillSampleDocument(Document);
    Document.SetDocumentKorvantaID("F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0");
    Document.SetDocumentFileName("Bericht.mfm");
    Document.SetDocumentFileExtension("mfm");
    TKorvantaForm form;
    form.SetName("Bericht");
    form.SetKorvantaID("A1B2C3D4E5F60718293A4B5C6D7E8F90");
    form.SetFormID("0918273645A1B2C3D4E5F60718293A4B");
    form.SetCreated(45000);
    form.SetLastUsed(45000);
    Document.SetDocumentData(KorvantaFormSendingData(&form));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    StartFoundationGlobals();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 6)
        return 2;
    const bool withForm = arguments[5] == QLatin1String("form");
    const QString root = arguments[1];
    DatabaseFolder = root + QStringLiteral("/Database");
    Options().SetKorvantaImportFolder(AnsiString(root + QStringLiteral("/Import")));
    Options().SetDocumentsFolder(AnsiString(root + QStringLiteral("/Dokumente")));
    DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
    DBEngine().KorvantaFormClass = TItemClass::Of<TKorvantaForm>();
    UserFormsFolder = DatabaseFolder + QStringLiteral("/UserForms/");
    QDir().mkpath(UserFormsFolder);
    if (!DBEngine().OpenDatabase())
        return 2;
    DBEngine().CloseDatabase();
    while (!QFileInfo::exists(arguments[2]))
        QThread::msleep(2);
    const int count = arguments[3].toInt();
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        TTransferDocument document;
        if (withForm)
            fillFormDocument(document);
        else
            fillSampleDocument(document);
        stored += ImportKorvantaDocument(&document, arguments[4]) ? 1 : 0;
    }
    std::printf("stored %d of %d\n", stored, count);
    std::fflush(stdout);
    ShutdownGlobals();
    return stored == count ? 0 : 1;
}
