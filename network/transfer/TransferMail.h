/*
 * Data model of a mail: TTransferMail holds the message fields and one TTransferAttachments
 * collection, whose items hold a file each. The stored values are declared twice, as Q_PROPERTY
 * for the meta-object and as KORVANTA_STORED_FIELD for the accessors behind it, and the two must
 * agree in name and type. Mail and attachment get a new KorvantaID on construction. The content
 * kind is an enum with fixed numbers, which KorvantaBinaryTypeToText turns into text.
 */
#pragma once

#include "TransferFields_p.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QObject>
#include <QString>

// A mail in transit with its attachments (the billing subsystem's quarter export sends one), and
// the kinds of content a mail carries.
namespace korvanta {

// A declaration is enough, as the mail only holds a pointer to it.
class TMandant;

namespace TransferMailUtils {
// Gives the namespace a meta-object, without which an enum outside a class could not be registered
// with Qt. The using directive further down lets the rest of korvanta write the names unqualified.
Q_NAMESPACE

enum TKorvantaBinaryType : int {
    // The numbers are spelled out because they are the positions in the text table of
    // KorvantaBinaryTypeToText. A new kind takes the next number, 11, and needs its text at the
    // end of that table; a change in the order would give existing values another meaning.
    KorvantaBinaryTypeUnknown = 0,
    KorvantaBinaryTypeAscii = 1,
    KorvantaBinaryTypeRTF = 2,
    KorvantaBinaryTypeRVF = 3,
    KorvantaBinaryTypeHTML = 4,
    KorvantaBinaryTypeXML = 5,
    KorvantaBinaryTypeHL7 = 6,
    KorvantaBinaryTypeSimpleXML = 7,
    KorvantaBinaryTypeVHitG = 8,
    KorvantaBinaryTypeScyphox = 9,
    KorvantaBinaryTypeAnyMailClient = 10,
};
// Makes the enumerator names available through the meta-object, so that the BinaryType property is
// known there as an enum and not just as a number.
Q_ENUM_NS(TKorvantaBinaryType)

} // namespace TransferMailUtils
using namespace TransferMailUtils;

// "unbekannt", "Text" (for Ascii), "RTF", ... "AnyMailClient"; "unbekannter Typ" for any other value.
QString KorvantaBinaryTypeToText(TKorvantaBinaryType Value);

// One attachment. Stored after IntegerA: KorvantaID (a new 32-digit id), FileName, FileDateTime,
// FileSize, Data (the file's bytes).
class TTransferAttachment : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(double FileDateTime READ FileDateTime WRITE SetFileDateTime)
    Q_PROPERTY(int FileSize READ FileSize WRITE SetFileSize)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)

public:
    // Works without a collection too, for an attachment that stands alone; the new id is made
    // either way.
    explicit TTransferAttachment(TSortableCollection* Collection = nullptr);

    // Each line has to supply the getter and setter that the Q_PROPERTY of the same name refers
    // to; the last argument is the initial value. FileSize and Data are separate values, and
    // nothing in this class computes one from the other, so code that fills an attachment sets
    // both.
    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, FileName, {})
    KORVANTA_STORED_FIELD(double, FileDateTime, {})
    KORVANTA_STORED_FIELD(int, FileSize, {})
    KORVANTA_STORED_FIELD(QByteArray, Data, {})
};

// Adds typed access to the general collection and no data of its own, so code that uses a mail's
// attachments needs no casts.
class TTransferAttachments : public TStreamableCollection {
    Q_OBJECT

public:
    // Without an owner the creator has to delete the collection; a mail passes itself.
    explicit TTransferAttachments(QObject* AOwner = nullptr);

    // Narrows the return type of the base's virtual Add, so a call through the base class also
    // creates a TTransferAttachment.
    TTransferAttachment* Add() override;
    // Index goes to the base unchanged and must name an existing attachment. SetItem finds its
    // target through this method and copies into it, so pointers to that attachment stay valid.
    TTransferAttachment* GetItem(int Index) const;
    // Copies Value onto the attachment at Index.
    void SetItem(int Index, const TTransferAttachment* Value);
};

// The mail. Stored after Integer1 in the order below; the attachments are owned. Mandant is a plain
// reference, not stored.
class TTransferMail : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString MessageID READ MessageID WRITE SetMessageID)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString SenderID READ SenderID WRITE SetSenderID)
    Q_PROPERTY(korvanta::AnsiString SenderDisplayString READ SenderDisplayString WRITE SetSenderDisplayString)
    Q_PROPERTY(korvanta::AnsiString ReceiverIDs READ ReceiverIDs WRITE SetReceiverIDs)
    Q_PROPERTY(korvanta::AnsiString Subject READ Subject WRITE SetSubject)
    Q_PROPERTY(korvanta::AnsiString Body READ Body WRITE SetBody)
    Q_PROPERTY(korvanta::AnsiString DocumentState READ DocumentState WRITE SetDocumentState)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime)
    Q_PROPERTY(korvanta::AnsiString ArchiveFileName READ ArchiveFileName WRITE SetArchiveFileName)
    Q_PROPERTY(korvanta::AnsiString ArchiveXMLFileName READ ArchiveXMLFileName WRITE SetArchiveXMLFileName)
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(QByteArray Data READ Data WRITE SetData)
    Q_PROPERTY(QByteArray XMLData READ XMLData WRITE SetXMLData)
    Q_PROPERTY(
        korvanta::TransferMailUtils::TKorvantaBinaryType BinaryType READ BinaryType WRITE SetBinaryType)
    Q_PROPERTY(bool WantConfirmation READ WantConfirmation WRITE SetWantConfirmation)
    Q_PROPERTY(korvanta::AnsiString ConfirmationID READ ConfirmationID WRITE SetConfirmationID)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)
    Q_PROPERTY(korvanta::TTransferAttachments* TransferAttachments READ TransferAttachments)

public:
    // KorvantaID starts as a new 32-digit id.
    explicit TTransferMail(QObject* AOwner = nullptr);

    // Except for BinaryType, which names its start value, the fields begin empty, 0 or false. The
    // constructor then replaces the empty KorvantaID by a new id; MessageID stays empty until it
    // is set.
    KORVANTA_STORED_FIELD(AnsiString, MessageID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, SenderID, {})
    KORVANTA_STORED_FIELD(AnsiString, SenderDisplayString, {})
    KORVANTA_STORED_FIELD(AnsiString, ReceiverIDs, {})
    KORVANTA_STORED_FIELD(AnsiString, Subject, {})
    KORVANTA_STORED_FIELD(AnsiString, Body, {})
    KORVANTA_STORED_FIELD(AnsiString, DocumentState, {})
    KORVANTA_STORED_FIELD(double, DateTime, {})
    KORVANTA_STORED_FIELD(AnsiString, ArchiveFileName, {})
    KORVANTA_STORED_FIELD(AnsiString, ArchiveXMLFileName, {})
    KORVANTA_STORED_FIELD(double, Received, {})
    KORVANTA_STORED_FIELD(QByteArray, Data, {})
    KORVANTA_STORED_FIELD(QByteArray, XMLData, {})
    KORVANTA_STORED_FIELD(TKorvantaBinaryType, BinaryType, KorvantaBinaryTypeUnknown)
    KORVANTA_STORED_FIELD(bool, WantConfirmation, {})
    KORVANTA_STORED_FIELD(AnsiString, ConfirmationID, {})
    KORVANTA_STORED_FIELD(double, ConfirmedAt, {})

public:
    // The same collection for the whole life of the mail: the property has no WRITE, so
    // attachments are changed inside it and the collection itself is never exchanged.
    TTransferAttachments* TransferAttachments() const { return FTransferAttachments; }

    // Not owned.
    TMandant* Mandant = nullptr;

    // Simply the subject, so a mail without one shows an empty text.
    AnsiString DisplayString() const { return Subject(); }

private:
    // Set in the constructor and freed through the QObject parent, hence a plain pointer and no
    // delete here.
    TTransferAttachments* FTransferAttachments;
};

} // namespace korvanta
