#pragma once

#include "AnsiString.h"
#include "StreamableClass.h"
#include "TransferPatient.h"

#include <QObject>

// A document as it travels between the network, the store and the practice system, with the
// practices that send and receive it. The network client builds on these classes; they live in the
// store, below it, because the store's document operations read them.
namespace korvanta {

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
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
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
    double Deleted() const { return FDeleted; }
    void SetDeleted(double Value) { SetField(FDeleted, Value); }
    int UserColor() const { return FUserColor; }
    void SetUserColor(int Value) { SetField(FUserColor, Value); }
    double Modified() const { return FModified; }
    void SetModified(double Value) { SetField(FModified, Value); }

private:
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
// owned, and their changes are changes of the document.
class TTransferDocument : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(
        korvanta::AnsiString DokumentenBezeichnung READ DokumentenBezeichnung WRITE SetDokumentenBezeichnung)
    Q_PROPERTY(korvanta::AnsiString DocumentKorvantaID READ DocumentKorvantaID WRITE SetDocumentKorvantaID)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormID READ KorvantaFormID WRITE SetKorvantaFormID)
    Q_PROPERTY(korvanta::AnsiString KorvantaSenderID READ KorvantaSenderID WRITE SetKorvantaSenderID)
    Q_PROPERTY(korvanta::AnsiString SenderDisplayString READ SenderDisplayString WRITE SetSenderDisplayString)
    Q_PROPERTY(korvanta::AnsiString KorvantaReceiverID READ KorvantaReceiverID WRITE SetKorvantaReceiverID)
    Q_PROPERTY(korvanta::AnsiString DocumentFileName READ DocumentFileName WRITE SetDocumentFileName)
    Q_PROPERTY(
        korvanta::AnsiString DocumentFileExtension READ DocumentFileExtension WRITE SetDocumentFileExtension)
    Q_PROPERTY(int DocumentFileSize READ DocumentFileSize WRITE SetDocumentFileSize)
    Q_PROPERTY(double DocumentDateTime READ DocumentDateTime WRITE SetDocumentDateTime)
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)
    Q_PROPERTY(korvanta::AnsiString ArchiveFileName READ ArchiveFileName WRITE SetArchiveFileName)
    Q_PROPERTY(korvanta::AnsiString ConfirmationID READ ConfirmationID WRITE SetConfirmationID)
    Q_PROPERTY(korvanta::AnsiString Kuerzel READ Kuerzel WRITE SetKuerzel)
    Q_PROPERTY(bool ImportToAIS READ ImportToAIS WRITE SetImportToAIS)
    Q_PROPERTY(bool Gesichtet READ Gesichtet WRITE SetGesichtet)
    Q_PROPERTY(bool WantConfirmation READ WantConfirmation WRITE SetWantConfirmation)
    Q_PROPERTY(korvanta::TTransferPatient* TransferPatient READ TransferPatient)
    Q_PROPERTY(korvanta::TTransferDerudi* SenderDerudi READ SenderDerudi)
    Q_PROPERTY(korvanta::TTransferDerudi* ReceiverDerudi READ ReceiverDerudi)

public:
    explicit TTransferDocument(QObject* AOwner = nullptr);

    int DBInc() const { return FDBInc; }
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    AnsiString DokumentenBezeichnung() const { return FDokumentenBezeichnung; }
    void SetDokumentenBezeichnung(const AnsiString& Value) { SetField(FDokumentenBezeichnung, Value); }
    AnsiString DocumentKorvantaID() const { return FDocumentKorvantaID; }
    void SetDocumentKorvantaID(const AnsiString& Value) { SetField(FDocumentKorvantaID, Value); }
    AnsiString KorvantaFormID() const { return FKorvantaFormID; }
    void SetKorvantaFormID(const AnsiString& Value) { SetField(FKorvantaFormID, Value); }
    AnsiString KorvantaSenderID() const { return FKorvantaSenderID; }
    void SetKorvantaSenderID(const AnsiString& Value) { SetField(FKorvantaSenderID, Value); }
    AnsiString SenderDisplayString() const { return FSenderDisplayString; }
    void SetSenderDisplayString(const AnsiString& Value) { SetField(FSenderDisplayString, Value); }
    AnsiString KorvantaReceiverID() const { return FKorvantaReceiverID; }
    void SetKorvantaReceiverID(const AnsiString& Value) { SetField(FKorvantaReceiverID, Value); }
    AnsiString DocumentFileName() const { return FDocumentFileName; }
    void SetDocumentFileName(const AnsiString& Value) { SetField(FDocumentFileName, Value); }
    AnsiString DocumentFileExtension() const { return FDocumentFileExtension; }
    void SetDocumentFileExtension(const AnsiString& Value) { SetField(FDocumentFileExtension, Value); }
    int DocumentFileSize() const { return FDocumentFileSize; }
    void SetDocumentFileSize(int Value) { SetField(FDocumentFileSize, Value); }
    double DocumentDateTime() const { return FDocumentDateTime; }
    void SetDocumentDateTime(double Value) { SetField(FDocumentDateTime, Value); }
    double Received() const { return FReceived; }
    void SetReceived(double Value) { SetField(FReceived, Value); }
    double ConfirmedAt() const { return FConfirmedAt; }
    void SetConfirmedAt(double Value) { SetField(FConfirmedAt, Value); }
    AnsiString ArchiveFileName() const { return FArchiveFileName; }
    void SetArchiveFileName(const AnsiString& Value) { SetField(FArchiveFileName, Value); }
    AnsiString ConfirmationID() const { return FConfirmationID; }
    void SetConfirmationID(const AnsiString& Value) { SetField(FConfirmationID, Value); }
    AnsiString Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const AnsiString& Value) { SetField(FKuerzel, Value); }
    bool ImportToAIS() const { return FImportToAIS; }
    void SetImportToAIS(bool Value) { SetField(FImportToAIS, Value); }
    bool Gesichtet() const { return FGesichtet; }
    void SetGesichtet(bool Value) { SetField(FGesichtet, Value); }
    bool WantConfirmation() const { return FWantConfirmation; }
    void SetWantConfirmation(bool Value) { SetField(FWantConfirmation, Value); }
    TTransferPatient* TransferPatient() const { return FTransferPatient; }
    TTransferDerudi* SenderDerudi() const { return FSenderDerudi; }
    TTransferDerudi* ReceiverDerudi() const { return FReceiverDerudi; }

private:
    int FDBInc = 0;
    AnsiString FDokumentenBezeichnung;
    AnsiString FDocumentKorvantaID;
    AnsiString FKorvantaFormID;
    AnsiString FKorvantaSenderID;
    AnsiString FSenderDisplayString;
    AnsiString FKorvantaReceiverID;
    AnsiString FDocumentFileName;
    AnsiString FDocumentFileExtension;
    int FDocumentFileSize = 0;
    double FDocumentDateTime = 0;
    double FReceived = 0;
    double FConfirmedAt = 0;
    AnsiString FArchiveFileName;
    AnsiString FConfirmationID;
    AnsiString FKuerzel;
    bool FImportToAIS = false;
    bool FGesichtet = false;
    bool FWantConfirmation = false;
    TTransferPatient* FTransferPatient;
    TTransferDerudi* FSenderDerudi;
    TTransferDerudi* FReceiverDerudi;
};

} // namespace korvanta
