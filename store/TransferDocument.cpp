/*
 * Constructs a transfer document with its three nested parts and routes each part's change
 * callback into the document's own OnChanged, passing on the original sender.
 */
#include "TransferDocument.h"

namespace korvanta {

TTransferDocument::TTransferDocument(QObject* AOwner)
    : TStreamableClass(AOwner), FTransferPatient(new TTransferPatient(this)),
      FSenderDerudi(new TTransferDerudi(this)), FReceiverDerudi(new TTransferDerudi(this)) {
    for (TStreamableClass* part :
         {static_cast<TStreamableClass*>(FTransferPatient), static_cast<TStreamableClass*>(FSenderDerudi),
          static_cast<TStreamableClass*>(FReceiverDerudi)})
        part->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

} // namespace korvanta
