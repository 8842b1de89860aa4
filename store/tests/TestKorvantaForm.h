/*
 * Two collection items that publish their values as Qt properties, so that code walking the meta
 * object can read, write and stream them by name. Setters hand each value to SetField of the base
 * class, while getters return the plain field. A form creates its list of transfers in the
 * constructor and publishes it without a WRITE function, so whoever loads a form has to fill the
 * existing list and cannot put another in its place.
 */
#pragma once

#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>

// A network form as the store sees it: the properties the form exchange publishes (same names and
// types, which the form exchange's tests check), the list of its sendings, and a Content that only
// its file holds.
namespace korvanta::test {

// One sending of a form. The confirmation tests find it by its ConfirmationID and then look at
// ConfirmedAt. The property types are written with their full namespace because Qt's moc takes
// them over as text and the type is looked up by that name.
class TTestFormTransfer : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString SenderID READ SenderID WRITE SetSenderID)
    Q_PROPERTY(korvanta::AnsiString ReceiverID READ ReceiverID WRITE SetReceiverID)
    Q_PROPERTY(korvanta::AnsiString ConfirmationID READ ConfirmationID WRITE SetConfirmationID)
    Q_PROPERTY(double ConfirmedAt READ ConfirmedAt WRITE SetConfirmedAt)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;
    AnsiString SenderID() const { return FSenderID; }
    // The assignment is left to SetField, which gets the field itself and the new value. Writing
    // to the field directly would bypass the base class.
    void SetSenderID(const AnsiString& Value) { SetField(FSenderID, Value); }
    AnsiString ReceiverID() const { return FReceiverID; }
    void SetReceiverID(const AnsiString& Value) { SetField(FReceiverID, Value); }
    AnsiString ConfirmationID() const { return FConfirmationID; }
    void SetConfirmationID(const AnsiString& Value) { SetField(FConfirmationID, Value); }
    double ConfirmedAt() const { return FConfirmedAt; }
    void SetConfirmedAt(double Value) { SetField(FConfirmedAt, Value); }

private:
    AnsiString FSenderID;
    AnsiString FReceiverID;
    AnsiString FConfirmationID;
    // 0 means not confirmed: the tests expect 0.0 for a sending that was not marked and the
    // clock's time for the one that was.
    double FConfirmedAt = 0;
};

// The meta object lists the properties in the order of these lines. A new value needs its
// Q_PROPERTY line as well as getter, setter and field, since without that line code working
// through the meta object does not see it.
class TTestKorvantaForm : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(QString Version READ Version WRITE SetVersion)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString PatientID READ PatientID WRITE SetPatientID)
    Q_PROPERTY(korvanta::AnsiString FormID READ FormID WRITE SetFormID)
    Q_PROPERTY(korvanta::AnsiString InheritedID READ InheritedID WRITE SetInheritedID)
    Q_PROPERTY(korvanta::AnsiString CreatorID READ CreatorID WRITE SetCreatorID)
    Q_PROPERTY(korvanta::AnsiString HerstellerID READ HerstellerID WRITE SetHerstellerID)
    Q_PROPERTY(korvanta::AnsiString OwnerID READ OwnerID WRITE SetOwnerID)
    Q_PROPERTY(korvanta::AnsiString OwnerBSNR READ OwnerBSNR WRITE SetOwnerBSNR)
    Q_PROPERTY(korvanta::AnsiString OwnerLANR READ OwnerLANR WRITE SetOwnerLANR)
    Q_PROPERTY(korvanta::AnsiString ReceivedFromID READ ReceivedFromID WRITE SetReceivedFromID)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormIDFromSender READ KorvantaFormIDFromSender WRITE
                   SetKorvantaFormIDFromSender)
    Q_PROPERTY(korvanta::AnsiString GroupID READ GroupID WRITE SetGroupID)
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(int PatientInc READ PatientInc WRITE SetPatientInc)
    Q_PROPERTY(int TvSortIndex READ TvSortIndex WRITE SetTvSortIndex)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(korvanta::AnsiString Content READ Content WRITE SetContent)
    Q_PROPERTY(korvanta::TStreamableCollection* KorvantaFormTransfers READ KorvantaFormTransfers)

public:
    // Collection stays null for a form that stands alone, as the ones the tests create on the
    // stack. The item class given to the list decides what its Add() creates, which the cast in
    // Transfer() relies on. The list is handed this form and is not deleted by this class.
    explicit TTestKorvantaForm(TSortableCollection* Collection = nullptr)
        : TStreamableCollectionItem(Collection),
          FKorvantaFormTransfers(new TStreamableCollection(TItemClass::Of<TTestFormTransfer>(), this)) {}

    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    // A QString, unlike the other texts, which are AnsiString. The difference belongs to the
    // published type and should not be evened out.
    QString Version() const { return FVersion; }
    void SetVersion(const QString& Value) { SetField(FVersion, Value); }
    // A date and time as a double. The tests never set it, yet a form read back from the store
    // carries the clock's time, because the store fills it in when the form is added.
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    double Modified() const { return FModified; }
    void SetModified(double Value) { SetField(FModified, Value); }
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int Value) { SetField(FImageIndex, Value); }
    // Names both the row and the file: the file is called after this id with "UserForm.mfm" behind
    // it.
    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    AnsiString PatientID() const { return FPatientID; }
    void SetPatientID(const AnsiString& Value) { SetField(FPatientID, Value); }
    // Not unique: several stored forms may share it, and a confirmation is searched for among all
    // forms that carry the given one.
    AnsiString FormID() const { return FFormID; }
    void SetFormID(const AnsiString& Value) { SetField(FFormID, Value); }
    AnsiString InheritedID() const { return FInheritedID; }
    void SetInheritedID(const AnsiString& Value) { SetField(FInheritedID, Value); }
    AnsiString CreatorID() const { return FCreatorID; }
    void SetCreatorID(const AnsiString& Value) { SetField(FCreatorID, Value); }
    AnsiString HerstellerID() const { return FHerstellerID; }
    void SetHerstellerID(const AnsiString& Value) { SetField(FHerstellerID, Value); }
    AnsiString OwnerID() const { return FOwnerID; }
    void SetOwnerID(const AnsiString& Value) { SetField(FOwnerID, Value); }
    AnsiString OwnerBSNR() const { return FOwnerBSNR; }
    void SetOwnerBSNR(const AnsiString& Value) { SetField(FOwnerBSNR, Value); }
    AnsiString OwnerLANR() const { return FOwnerLANR; }
    void SetOwnerLANR(const AnsiString& Value) { SetField(FOwnerLANR, Value); }
    AnsiString ReceivedFromID() const { return FReceivedFromID; }
    void SetReceivedFromID(const AnsiString& Value) { SetField(FReceivedFromID, Value); }
    AnsiString KorvantaFormIDFromSender() const { return FKorvantaFormIDFromSender; }
    void SetKorvantaFormIDFromSender(const AnsiString& Value) { SetField(FKorvantaFormIDFromSender, Value); }
    // When a form is read, the value in its file wins over the one in the row, unlike Name.
    AnsiString GroupID() const { return FGroupID; }
    void SetGroupID(const AnsiString& Value) { SetField(FGroupID, Value); }
    // The number of the form's row, the Inc column. It is 0 until AddUserForm has stored the form
    // and set it, and updating with 0 is refused.
    int DBInc() const { return FDBInc; }
    void SetDBInc(int Value) { SetField(FDBInc, Value); }
    // The number of the patient the form is filed under. The tests leave it at 0 and expect the
    // store to set it on reading, for example to 7.
    int PatientInc() const { return FPatientInc; }
    void SetPatientInc(int Value) { SetField(FPatientInc, Value); }
    int TvSortIndex() const { return FTvSortIndex; }
    void SetTvSortIndex(int Value) { SetField(FTvSortIndex, Value); }
    int UserColor() const { return FUserColor; }
    void SetUserColor(int Value) { SetField(FUserColor, Value); }
    // Tells the tests whether a file was read: after reading from the store it is empty if the
    // file could not be loaded.
    AnsiString Content() const { return FContent; }
    void SetContent(const AnsiString& Value) { SetField(FContent, Value); }
    // The same list for the whole life of the form. Callers add to it or count it, but do not own
    // it.
    TStreamableCollection* KorvantaFormTransfers() const { return FKorvantaFormTransfers; }
    // Index counts from 0 and must lie within the list. The unchecked cast holds because the list
    // was created for TTestFormTransfer items.
    TTestFormTransfer* Transfer(int Index) const {
        return static_cast<TTestFormTransfer*>(FKorvantaFormTransfers->Items(Index));
    }

private:
    AnsiString FName;
    QString FVersion;
    // Numbers need an explicit start value, as members of built-in types would otherwise be
    // undefined; the strings start empty by themselves.
    double FCreated = 0;
    double FModified = 0;
    int FImageIndex = 0;
    AnsiString FKorvantaID;
    AnsiString FPatientID;
    AnsiString FFormID;
    AnsiString FInheritedID;
    AnsiString FCreatorID;
    AnsiString FHerstellerID;
    AnsiString FOwnerID;
    AnsiString FOwnerBSNR;
    AnsiString FOwnerLANR;
    AnsiString FReceivedFromID;
    AnsiString FKorvantaFormIDFromSender;
    AnsiString FGroupID;
    int FDBInc = 0;
    int FPatientInc = 0;
    int FTvSortIndex = 0;
    int FUserColor = 0;
    AnsiString FContent;
    // Set once in the constructor and not assigned again, so it needs no start value here and no
    // null check in Transfer().
    TStreamableCollection* FKorvantaFormTransfers;
};

} // namespace korvanta::test
