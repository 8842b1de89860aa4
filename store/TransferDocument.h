/*
 * Defines the data objects for a document exchanged between practices: one class for a practice,
 * and one for the document, which nests a patient and two practices. Values go in and out through
 * getters and setters, and the Q_PROPERTY entries offer the same values by name through Qt's
 * meta-object system. The order of those entries is the stored order, so moving or inserting one
 * changes the stored layout. The nested objects have no setter: they are made together with the
 * document and are filled in place.
 */
#pragma once

#include "TransferFields_p.h"
#include "TransferPatient.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QByteArray>

#include <QObject>

// A document as it travels between the network, the store and the practice system, with the
// practices that send and receive it. The network client builds on these classes; they live in the
// store, below it, because the store's document operations read them.
namespace korvanta {

// A forward declaration is enough because the document holds only a pointer; code that uses the
// tenant's members has to include its full class.
class TMandant;

// A practice of the network. Stored after Integer1 in the order of the properties below.
class TTransferDerudi : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString MandantenNummer READ MandantenNummer WRITE SetMandantenNummer)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(korvanta::AnsiString LANR READ LANR WRITE SetLANR)
    Q_PROPERTY(korvanta::AnsiString KVNR READ KVNR WRITE SetKVNR)
    Q_PROPERTY(korvanta::AnsiString DerudiName READ DerudiName WRITE SetDerudiName)
    Q_PROPERTY(korvanta::AnsiString DerudiTyp READ DerudiTyp WRITE SetDerudiTyp)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Land READ Land WRITE SetLand)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::AnsiString Email READ Email WRITE SetEmail)
    Q_PROPERTY(bool Local READ Local WRITE SetLocal)
    Q_PROPERTY(bool Favorite READ Favorite WRITE SetFavorite)
    Q_PROPERTY(bool Suspended READ Suspended WRITE SetSuspended)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool Blocked READ Blocked WRITE SetBlocked)
    Q_PROPERTY(double Deleted READ Deleted WRITE SetDeleted)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

public:
    using TStreamableClass::TStreamableClass;

    int DBInc() const { return FDBInc; }
    // Like every setter of this class, it hands the backing member and the new value to SetField.
    // Code added here should do the same, since a direct assignment to the member would bypass
    // that step.
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    // The text getters return by value, so the way to alter a field is its setter, not the
    // returned text.
    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    AnsiString MandantenNummer() const { return FMandantenNummer; }
    void SetMandantenNummer(const AnsiString& Value) { SetField(FMandantenNummer, Value); }
    AnsiString BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    AnsiString LANR() const { return FLANR; }
    void SetLANR(const AnsiString& Value) { SetField(FLANR, Value); }
    AnsiString KVNR() const { return FKVNR; }
    void SetKVNR(const AnsiString& Value) { SetField(FKVNR, Value); }
    AnsiString DerudiName() const { return FDerudiName; }
    void SetDerudiName(const AnsiString& Value) { SetField(FDerudiName, Value); }
    AnsiString DerudiTyp() const { return FDerudiTyp; }
    void SetDerudiTyp(const AnsiString& Value) { SetField(FDerudiTyp, Value); }
    AnsiString Strasse() const { return FStrasse; }
    void SetStrasse(const AnsiString& Value) { SetField(FStrasse, Value); }
    // Kept as text so that leading zeros survive: "01067" stays five characters long, while an int
    // would give back 1067.
    AnsiString Plz() const { return FPlz; }
    void SetPlz(const AnsiString& Value) { SetField(FPlz, Value); }
    AnsiString Ort() const { return FOrt; }
    void SetOrt(const AnsiString& Value) { SetField(FOrt, Value); }
    AnsiString Land() const { return FLand; }
    void SetLand(const AnsiString& Value) { SetField(FLand, Value); }
    AnsiString Telefon() const { return FTelefon; }
    void SetTelefon(const AnsiString& Value) { SetField(FTelefon, Value); }
    AnsiString Email() const { return FEmail; }
    void SetEmail(const AnsiString& Value) { SetField(FEmail, Value); }
    // The five flags from here to Blocked are independent members. Setting one leaves the other
    // four alone, so a combination such as Active and Blocked both being true can be represented,
    // and callers must test each flag they care about.
    bool Local() const { return FLocal; }
    void SetLocal(bool Value) { SetField(FLocal, Value); }
    bool Favorite() const { return FFavorite; }
    void SetFavorite(bool Value) { SetField(FFavorite, Value); }
    bool Suspended() const { return FSuspended; }
    void SetSuspended(bool Value) { SetField(FSuspended, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    bool Blocked() const { return FBlocked; }
    void SetBlocked(bool Value) { SetField(FBlocked, Value); }
    // A double, unlike the flags before it. A comparison with true would test for exactly 1, so a
    // value such as 45382.5 would fail it; compare with 0, the initial value, instead.
    double Deleted() const { return FDeleted; }
    void SetDeleted(double Value) { SetField(FDeleted, Value); }
    // 0 is also the initial value, so a practice whose colour was never set cannot be told from
    // one explicitly set to 0.
    int UserColor() const { return FUserColor; }
    void SetUserColor(int Value) { SetField(FUserColor, Value); }
    // The other setters hand over only their own member; the value of this one comes from the
    // caller of SetModified.
    double Modified() const { return FModified; }
    void SetModified(double Value) { SetField(FModified, Value); }

private:
    // The constructors are inherited and have no body here, so the numbers and flags need these
    // initialisers; without them a new object would hold indeterminate values. The key starts at
    // 0, not at -1 as in TTransferKarteItem, so a test for -1 does not recognise a new practice.
    int FDBInc = 0;
    AnsiString FKorvantaID;
    AnsiString FMandantenNummer;
    AnsiString FBSNR;
    AnsiString FLANR;
    AnsiString FKVNR;
    AnsiString FDerudiName;
    AnsiString FDerudiTyp;
    AnsiString FStrasse;
    AnsiString FPlz;
    AnsiString FOrt;
    AnsiString FLand;
    AnsiString FTelefon;
    AnsiString FEmail;
    bool FLocal = false;
    bool FFavorite = false;
    bool FSuspended = false;
    bool FActive = false;
    bool FBlocked = false;
    double FDeleted = 0;
    int FUserColor = 0;
    double FModified = 0;
};

// The document. DBInc is the key of its row in the store's table of received or sent documents.
// Stored after Integer1 in the order of the properties below; the patient and the two practices are
// owned, and their changes are changes of the document. DocumentData and XMLData are bytes (the
// content and the message as they are). Mandant, the tenant the document belongs to, is a plain
// reference: it is not stored, and a copy does not carry one tenant onto another.
class TTransferDocument : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString MessageID READ MessageID WRITE SetMessageID)
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(
        korvanta::AnsiString DokumentenBezeichnung READ DokumentenBezeichnung WRITE SetDokumentenBezeichnung)
    Q_PROPERTY(korvanta::AnsiString DocumentKorvantaID READ DocumentKorvantaID WRITE SetDocumentKorvantaID)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormID READ KorvantaFormID WRITE SetKorvantaFormID)
    Q_PROPERTY(korvanta::AnsiString KorvantaSenderID READ KorvantaSenderID WRITE SetKorvantaSenderID)
    Q_PROPERTY(korvanta::AnsiString SenderDisplayString READ SenderDisplayString WRITE SetSenderDisplayString)
    Q_PROPERTY(korvanta::AnsiString KorvantaReceiverID READ KorvantaReceiverID WRITE SetKorvantaReceiverID)
    Q_PROPERTY(korvanta::AnsiString DocumentState READ DocumentState WRITE SetDocumentState)
    Q_PROPERTY(korvanta::AnsiString DocumentFileName READ DocumentFileName WRITE SetDocumentFileName)
    Q_PROPERTY(
        korvanta::AnsiString DocumentFileExtension READ DocumentFileExtension WRITE SetDocumentFileExtension)
    Q_PROPERTY(int DocumentFileSize READ DocumentFileSize WRITE SetDocumentFileSize)
    Q_PROPERTY(int AttachmentIndex READ AttachmentIndex WRITE SetAttachmentIndex)
    Q_PROPERTY(double DocumentDateTime READ DocumentDateTime WRITE SetDocumentDateTime)
    Q_PROPERTY(korvanta::AnsiString ArchiveFileName READ ArchiveFileName WRITE SetArchiveFileName)
    Q_PROPERTY(korvanta::AnsiString ArchiveXMLFileName READ ArchiveXMLFileName WRITE SetArchiveXMLFileName)
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(bool ImportToAIS READ ImportToAIS WRITE SetImportToAIS)
    Q_PROPERTY(bool Gesichtet READ Gesichtet WRITE SetGesichtet)
    Q_PROPERTY(korvanta::AnsiString BinFileName READ BinFileName WRITE SetBinFileName)
    Q_PROPERTY(korvanta::AnsiString SenderKarteneintrag READ SenderKarteneintrag WRITE SetSenderKarteneintrag)
    Q_PROPERTY(QByteArray DocumentData READ DocumentData WRITE SetDocumentData)
    Q_PROPERTY(QByteArray XMLData READ XMLData WRITE SetXMLData)
    Q_PROPERTY(korvanta::TTransferPatient* TransferPatient READ TransferPatient)
    Q_PROPERTY(korvanta::TTransferDerudi* SenderDerudi READ SenderDerudi)
    Q_PROPERTY(korvanta::TTransferDerudi* ReceiverDerudi READ ReceiverDerudi)
    Q_PROPERTY(korvanta::AnsiString DokumentenBezeichnungReceiver READ DokumentenBezeichnungReceiver WRITE
                   SetDokumentenBezeichnungReceiver)
    Q_PROPERTY(korvanta::AnsiString Kuerzel READ Kuerzel WRITE SetKuerzel)
    Q_PROPERTY(bool WantConfirmation READ WantConfirmation WRITE SetWantConfirmation)
    Q_PROPERTY(korvanta::AnsiString ConfirmationID READ ConfirmationID WRITE SetConfirmationID)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)

public:
    // Creates all three nested objects at once, so their getters can be used straight after
    // construction. Being explicit, it keeps a QObject pointer from being converted silently into
    // a document.
    explicit TTransferDocument(QObject* AOwner = nullptr);

    // Each of these lines belongs to the Q_PROPERTY of the same name, which refers to a getter and
    // a Set function; name and type have to agree in both places. The stored order follows the
    // properties, not these lines: the patient and the two practices stand between XMLData and
    // DokumentenBezeichnungReceiver there, but have no line here. DocumentFileSize is a field of
    // its own beside DocumentData, and this class does not compare the two.
    KORVANTA_STORED_FIELD(AnsiString, MessageID, {})
    KORVANTA_STORED_FIELD(int, DBInc, {})
    KORVANTA_STORED_FIELD(AnsiString, DokumentenBezeichnung, {})
    KORVANTA_STORED_FIELD(AnsiString, DocumentKorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaFormID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaSenderID, {})
    KORVANTA_STORED_FIELD(AnsiString, SenderDisplayString, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaReceiverID, {})
    KORVANTA_STORED_FIELD(AnsiString, DocumentState, {})
    KORVANTA_STORED_FIELD(AnsiString, DocumentFileName, {})
    KORVANTA_STORED_FIELD(AnsiString, DocumentFileExtension, {})
    KORVANTA_STORED_FIELD(int, DocumentFileSize, {})
    KORVANTA_STORED_FIELD(int, AttachmentIndex, {})
    KORVANTA_STORED_FIELD(double, DocumentDateTime, {})
    KORVANTA_STORED_FIELD(AnsiString, ArchiveFileName, {})
    KORVANTA_STORED_FIELD(AnsiString, ArchiveXMLFileName, {})
    KORVANTA_STORED_FIELD(double, Received, {})
    KORVANTA_STORED_FIELD(bool, ImportToAIS, {})
    KORVANTA_STORED_FIELD(bool, Gesichtet, {})
    KORVANTA_STORED_FIELD(AnsiString, BinFileName, {})
    KORVANTA_STORED_FIELD(AnsiString, SenderKarteneintrag, {})
    KORVANTA_STORED_FIELD(QByteArray, DocumentData, {})
    KORVANTA_STORED_FIELD(QByteArray, XMLData, {})
    KORVANTA_STORED_FIELD(AnsiString, DokumentenBezeichnungReceiver, {})
    KORVANTA_STORED_FIELD(AnsiString, Kuerzel, {})
    KORVANTA_STORED_FIELD(bool, WantConfirmation, {})
    KORVANTA_STORED_FIELD(AnsiString, ConfirmationID, {})
    KORVANTA_STORED_FIELD(double, ConfirmedAt, {})

public:
    // The pointer is set in the constructor and nothing in this class replaces it. The document
    // owns the object, so callers must neither delete it nor keep it longer than the document. The
    // getter is const but the result is not, so the patient can be changed even through a const
    // document.
    TTransferPatient* TransferPatient() const { return FTransferPatient; }
    // Sender and receiver are two separate objects of the same class, so a change to one leaves
    // the other as it is. KorvantaSenderID is stored beside the sender's own KorvantaID, and this
    // class does not bring the two into line; code that changes one should consider the other.
    TTransferDerudi* SenderDerudi() const { return FSenderDerudi; }
    TTransferDerudi* ReceiverDerudi() const { return FReceiverDerudi; }

    // Not owned.
    TMandant* Mandant = nullptr;

    // Gives the file name alone, without DocumentFileExtension or DokumentenBezeichnung, and is
    // empty while no file name is set. It is computed on each call and is no property, unlike
    // SenderDisplayString, which is a field with a value of its own.
    AnsiString DisplayString() const { return DocumentFileName(); }

private:
    // These three have no initialisers because the constructor's initialiser list sets them; any
    // further constructor must do so too, or the getters would return wild pointers. Members are
    // initialised in the order of declaration, and the constructor's list keeps that same order.
    TTransferPatient* FTransferPatient;
    TTransferDerudi* FSenderDerudi;
    TTransferDerudi* FReceiverDerudi;
};

} // namespace korvanta
