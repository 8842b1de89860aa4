/*
 * Gives each new mail and attachment its own id and builds the typed attachment collection, whose
 * casts hold because the base is given TTransferAttachment as item class.
 */
#include "transfer/TransferMail.h"

#include "text/WMisc.h"

#include <iterator>

namespace korvanta {

QString KorvantaBinaryTypeToText(TKorvantaBinaryType Value) {
    // Indexed by the enum's number, so the order must match it: 6 gives "HL7".
    static const char* const texts[] = {"unbekannt", "Text",      "RTF",   "RVF",     "HTML",         "XML",
                                        "HL7",       "SimpleXML", "VHitG", "Scyphox", "AnyMailClient"};
    // A cast or loaded number may lie outside the table; -1 and 11 both give "unbekannter Typ"
    // instead of reading past it.
    const int n = int(Value);
    return n >= 0 && n < int(std::size(texts)) ? QString::fromLatin1(texts[n])
                                               : QStringLiteral("unbekannter Typ");
}

TTransferAttachment::TTransferAttachment(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FKorvantaID(CreateGUIDHex()) {}

TTransferAttachments::TTransferAttachments(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TTransferAttachment>(), AOwner) {}

TTransferAttachment* TTransferAttachments::Add() {
    return static_cast<TTransferAttachment*>(TStreamableCollection::Add());
}

TTransferAttachment* TTransferAttachments::GetItem(int Index) const {
    return static_cast<TTransferAttachment*>(TStreamableCollection::Items(Index));
}

void TTransferAttachments::SetItem(int Index, const TTransferAttachment* Value) {
    GetItem(Index)->Assign(Value);
}

// The mail is passed as owner, so the attachments are deleted with it.
TTransferMail::TTransferMail(QObject* AOwner)
    : TStreamableClass(AOwner), FKorvantaID(CreateGUIDHex()),
      FTransferAttachments(new TTransferAttachments(this)) {}

} // namespace korvanta
