// The data of a received ".mfm" document taken in as an exchanged form: none may crash, hang or
// file a form that did not load whole or whose id could name a path. Input: the document's data as
// it came from the practice server. Without a patient, so a form that loads joins the installed list.
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TTransferDocument document;
    document.SetDocumentFileName("Formular.mfm");
    document.SetKuerzel("Frm");
    document.SetKorvantaSenderID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
    document.TransferPatient()->SetDBInc(0);
    document.SetDocumentData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const TKorvantaFormOwner owner{"6F1C2A90B3D84E5FA1C7D2E39B4F5A01", "111111100", "999999901"};
    TKorvantaForms* installed = KorvantaFormManager().KorvantaForms();
    const bool filed = ReceiveKorvantaForm(&document, owner);
    // Filed exactly when the document names the new form, and only then.
    if (filed != (installed->Count() == 1) || filed != !document.KorvantaFormID().isEmpty())
        std::abort();
    installed->Clear();
    return 0;
}
