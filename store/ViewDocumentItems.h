/*
 * Describes one row of a document view, a typed list of such rows, and the access to the shared
 * lists and the patient table. A row holds keys and IDs next to texts ready for display; these are
 * set one by one, and the row derives none from another. All four views use the same list class,
 * so the list a row sits in is what places it in a view. The accessors return references to shared
 * objects, so a change through one reference shows everywhere.
 */
#pragma once

#include "stream/BinaryGrid.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>

// The rows of the main window's four document views (imported, open, seen and sent documents),
// which the patient store fills from its document tables, and the in-memory patient table behind
// the patient search. Plain data: the window draws them.
namespace korvanta {

// One document of a view. Stored after the identified item's properties in the order below; all
// empty or 0 at creation.
class TViewDocumentItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString AISID READ AISID WRITE SetAISID)
    Q_PROPERTY(int PatientenInc READ PatientenInc WRITE SetPatientenInc)
    Q_PROPERTY(korvanta::AnsiString RemoteAISID READ RemoteAISID WRITE SetRemoteAISID)
    Q_PROPERTY(
        korvanta::AnsiString PatientDisplayString READ PatientDisplayString WRITE SetPatientDisplayString)
    Q_PROPERTY(korvanta::AnsiString BSNR READ BSNR WRITE SetBSNR)
    Q_PROPERTY(
        korvanta::AnsiString DokumentenBezeichnung READ DokumentenBezeichnung WRITE SetDokumentenBezeichnung)
    Q_PROPERTY(korvanta::AnsiString KorvantaDocumentID READ KorvantaDocumentID WRITE SetKorvantaDocumentID)
    Q_PROPERTY(korvanta::AnsiString KorvantaSenderID READ KorvantaSenderID WRITE SetKorvantaSenderID)
    Q_PROPERTY(korvanta::AnsiString SenderString READ SenderString WRITE SetSenderString)
    Q_PROPERTY(korvanta::AnsiString KorvantaReceiverID READ KorvantaReceiverID WRITE SetKorvantaReceiverID)
    Q_PROPERTY(korvanta::AnsiString KorvantaPatientenID READ KorvantaPatientenID WRITE SetKorvantaPatientenID)
    Q_PROPERTY(korvanta::AnsiString DocumentState READ DocumentState WRITE SetDocumentState)
    Q_PROPERTY(korvanta::AnsiString DocumentFileName READ DocumentFileName WRITE SetDocumentFileName)
    Q_PROPERTY(
        korvanta::AnsiString DocumentFileExtension READ DocumentFileExtension WRITE SetDocumentFileExtension)
    Q_PROPERTY(int DocumentFileSize READ DocumentFileSize WRITE SetDocumentFileSize)
    Q_PROPERTY(double DocumentDateTime READ DocumentDateTime WRITE SetDocumentDateTime)
    Q_PROPERTY(korvanta::AnsiString ArchiveFileName READ ArchiveFileName WRITE SetArchiveFileName)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormID READ KorvantaFormID WRITE SetKorvantaFormID)
    Q_PROPERTY(int Flags READ Flags WRITE SetFlags)
    Q_PROPERTY(double Sended READ Sended WRITE SetSended)
    Q_PROPERTY(double Received READ Received WRITE SetReceived)
    Q_PROPERTY(bool Gesichtet READ Gesichtet WRITE SetGesichtet)
    Q_PROPERTY(bool WantConfirmation READ WantConfirmation WRITE SetWantConfirmation)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)
    Q_PROPERTY(korvanta::AnsiString ReceiverString READ ReceiverString WRITE SetReceiverString)

public:
    using TIDCollectionItem::TIDCollectionItem;

    int DBInc() const { return FDBInc; }
    // Goes through the base class's SetField, as do the other setters of this class; assigning the
    // member directly would bypass it.
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    AnsiString AISID() const { return FAISID; }
    void SetAISID(const AnsiString& Value) { SetField(FAISID, Value); }
    // Separate from DBInc, and nothing in this class keeps the two in step.
    int PatientenInc() const { return FPatientenInc; }
    void SetPatientenInc(int Value) { SetField(FPatientenInc, Value); }
    AnsiString RemoteAISID() const { return FRemoteAISID; }
    void SetRemoteAISID(const AnsiString& Value) { SetField(FRemoteAISID, Value); }
    AnsiString PatientDisplayString() const { return FPatientDisplayString; }
    // The text is stored, not worked out from PatientenInc or the IDs, so after changing those the
    // caller has to set it anew.
    void SetPatientDisplayString(const AnsiString& Value) { SetField(FPatientDisplayString, Value); }
    AnsiString BSNR() const { return FBSNR; }
    void SetBSNR(const AnsiString& Value) { SetField(FBSNR, Value); }
    AnsiString DokumentenBezeichnung() const { return FDokumentenBezeichnung; }
    void SetDokumentenBezeichnung(const AnsiString& Value) { SetField(FDokumentenBezeichnung, Value); }
    AnsiString KorvantaDocumentID() const { return FKorvantaDocumentID; }
    void SetKorvantaDocumentID(const AnsiString& Value) { SetField(FKorvantaDocumentID, Value); }
    AnsiString KorvantaSenderID() const { return FKorvantaSenderID; }
    void SetKorvantaSenderID(const AnsiString& Value) { SetField(FKorvantaSenderID, Value); }
    // Held next to KorvantaSenderID and set separately; a change of the ID leaves the old text in
    // place.
    AnsiString SenderString() const { return FSenderString; }
    void SetSenderString(const AnsiString& Value) { SetField(FSenderString, Value); }
    AnsiString KorvantaReceiverID() const { return FKorvantaReceiverID; }
    void SetKorvantaReceiverID(const AnsiString& Value) { SetField(FKorvantaReceiverID, Value); }
    AnsiString KorvantaPatientenID() const { return FKorvantaPatientenID; }
    void SetKorvantaPatientenID(const AnsiString& Value) { SetField(FKorvantaPatientenID, Value); }
    AnsiString DocumentState() const { return FDocumentState; }
    // Accepts any text. Neither Gesichtet nor Flags is derived from it here, so code that changes
    // the state has to update them itself.
    void SetDocumentState(const AnsiString& Value) { SetField(FDocumentState, Value); }
    AnsiString DocumentFileName() const { return FDocumentFileName; }
    void SetDocumentFileName(const AnsiString& Value) { SetField(FDocumentFileName, Value); }
    // Kept apart from DocumentFileName: this class neither splits a name nor joins the two.
    AnsiString DocumentFileExtension() const { return FDocumentFileExtension; }
    void SetDocumentFileExtension(const AnsiString& Value) { SetField(FDocumentFileExtension, Value); }
    // An int, so with 32 bits the largest value it can hold is 2147483647.
    int DocumentFileSize() const { return FDocumentFileSize; }
    void SetDocumentFileSize(int Value) { SetField(FDocumentFileSize, Value); }
    double DocumentDateTime() const { return FDocumentDateTime; }
    // The caller supplies the time. This setter and those of Sended, Received, ConfirmedAt and
    // Modified take a double and do not read the clock.
    void SetDocumentDateTime(double Value) { SetField(FDocumentDateTime, Value); }
    AnsiString ArchiveFileName() const { return FArchiveFileName; }
    // Independent of DocumentFileName; setting one name leaves the other as it is.
    void SetArchiveFileName(const AnsiString& Value) { SetField(FArchiveFileName, Value); }
    AnsiString KorvantaFormID() const { return FKorvantaFormID; }
    void SetKorvantaFormID(const AnsiString& Value) { SetField(FKorvantaFormID, Value); }
    int Flags() const { return FFlags; }
    // Replaces the whole number. To add the bit of value 2 to a present 4, pass Flags() | 2, which
    // gives 6; passing 2 alone would drop the 4.
    void SetFlags(int Value) { SetField(FFlags, Value); }
    double Sended() const { return FSended; }
    void SetSended(double Value) { SetField(FSended, Value); }
    double Received() const { return FReceived; }
    void SetReceived(double Value) { SetField(FReceived, Value); }
    bool Gesichtet() const { return FGesichtet; }
    // Sets the value of this row only; no code here moves the row from OffeneDokumente to
    // GesichteteDokumente.
    void SetGesichtet(bool Value) { SetField(FGesichtet, Value); }
    bool WantConfirmation() const { return FWantConfirmation; }
    void SetWantConfirmation(bool Value) { SetField(FWantConfirmation, Value); }
    // Not linked to WantConfirmation: either can be set without the other, so a reader that needs
    // both has to test both.
    double ConfirmedAt() const { return FConfirmedAt; }
    void SetConfirmedAt(double Value) { SetField(FConfirmedAt, Value); }
    int UserColor() const { return FUserColor; }
    void SetUserColor(int Value) { SetField(FUserColor, Value); }
    double Modified() const { return FModified; }
    void SetModified(double Value) { SetField(FModified, Value); }
    // Last in the property list, so it is stored after Modified and not next to
    // KorvantaReceiverID.
    AnsiString ReceiverString() const { return FReceiverString; }
    void SetReceiverString(const AnsiString& Value) { SetField(FReceiverString, Value); }

private:
    // Starts at 0, unlike TTransferPatient::DBInc, which starts at -1, so a test for an unset key
    // differs between the two classes.
    int FDBInc = 0;
    AnsiString FAISID;
    int FPatientenInc = 0;
    AnsiString FRemoteAISID;
    AnsiString FPatientDisplayString;
    AnsiString FBSNR;
    AnsiString FDokumentenBezeichnung;
    AnsiString FKorvantaDocumentID;
    AnsiString FKorvantaSenderID;
    AnsiString FSenderString;
    AnsiString FKorvantaReceiverID;
    AnsiString FKorvantaPatientenID;
    AnsiString FDocumentState;
    AnsiString FDocumentFileName;
    AnsiString FDocumentFileExtension;
    // Numbers and bools in this class carry an explicit start value because they would otherwise
    // be undefined; the texts start empty by themselves.
    int FDocumentFileSize = 0;
    double FDocumentDateTime = 0;
    AnsiString FArchiveFileName;
    AnsiString FKorvantaFormID;
    int FFlags = 0;
    double FSended = 0;
    double FReceived = 0;
    bool FGesichtet = false;
    bool FWantConfirmation = false;
    double FConfirmedAt = 0;
    int FUserColor = 0;
    double FModified = 0;
    // A new field goes with a Q_PROPERTY entry, and inserting that entry in the middle shifts the
    // stored place of the entries after it.
    AnsiString FReceiverString;
};

// One class for all four views. Its constructor names TViewDocumentItem as the item class, and the
// unchecked casts in Add and GetItem depend on that.
class TViewDocumentItems : public TIDCollection {
    Q_OBJECT

public:
    // The four shared lists use the default and have no owner, since they are members of one
    // program-wide object and not created with new.
    explicit TViewDocumentItems(QObject* AOwner = nullptr);

    // Narrows the return type, so callers can fill the new row without a cast.
    TViewDocumentItem* Add() override;
    TViewDocumentItem* GetItem(int Index) const;
    // Same as GetItem, so both names go through a single cast.
    TViewDocumentItem* Items(int Index) const { return GetItem(Index); }
    // Copies Value into the row at Index.
    void SetItem(int Index, const TViewDocumentItem* Value) { TIDCollection::SetItem(Index, Value); }
};

// The four views' lists, filled by the store (FillImportierteDokumente ... FillVersendeteDokumente);
// each holds the rows of its last fill. Created together on first use, with the patient table.
TViewDocumentItems& ImportierteDokumente();
// Bind the result to a reference: the list is a QObject and cannot be copied.
TViewDocumentItems& OffeneDokumente();
TViewDocumentItems& GesichteteDokumente();
// Do not count on a row pointer taken from one of these lists after its next fill; fetch the row
// again.
TViewDocumentItems& VersendeteDokumente();

// The patient table of the patient search: columns "Nachname", "Vorname", "Geb.-Datum", "PatNr",
// "eGK" (shown), "DBInc", "KorvantaID", "Object", "ImageIndex", "ID" (hidden); the search runs
// over the first two, and a taken row shows the five shown columns joined by blanks.
TBinaryGrid& PatientBinaryGrid();
// Lays out the patient table's columns, clearing its columns first.
void LayoutPatientBinaryGrid(TBinaryGrid& Grid);

} // namespace korvanta
