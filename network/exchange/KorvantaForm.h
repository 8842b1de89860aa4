#pragma once

#include "exchange/KorvantaFormTransfer.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "stream/StoredField.h"
#include "text/AnsiString.h"

#include <QString>

// An exchanged form: a user form with its identity in the practice network, its owner, its patient
// and its sending history. All copies of one template share FormID; each copy has its own
// KorvantaID, which names its file in the user-forms folder (CreateBinFileName). Stored after the
// user form's fields in the order of the properties below. Main thread only.
namespace korvanta {

class TKorvantaForms;

enum class TKorvantaFormOpenMode { KorvantaFormOpenModeOverView, KorvantaFormOpenModeOverGDT };

class TKorvantaForm : public TUserForm {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString FormID READ FormID WRITE SetFormID)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString InheritedID READ InheritedID WRITE SetInheritedID)
    Q_PROPERTY(korvanta::AnsiString CreatorID READ CreatorID WRITE SetCreatorID)
    Q_PROPERTY(korvanta::AnsiString GroupID READ GroupID WRITE SetGroupID)
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(int PatientInc READ PatientInc WRITE SetPatientInc)
    Q_PROPERTY(korvanta::AnsiString PatientID READ PatientID WRITE SetPatientID)
    Q_PROPERTY(korvanta::AnsiString HerstellerID READ HerstellerID WRITE SetHerstellerID)
    Q_PROPERTY(korvanta::AnsiString OwnerID READ OwnerID WRITE SetOwnerID)
    Q_PROPERTY(korvanta::AnsiString OwnerBSNR READ OwnerBSNR WRITE SetOwnerBSNR)
    Q_PROPERTY(korvanta::AnsiString OwnerLANR READ OwnerLANR WRITE SetOwnerLANR)
    Q_PROPERTY(korvanta::AnsiString ReceivedFromID READ ReceivedFromID WRITE SetReceivedFromID)
    Q_PROPERTY(korvanta::AnsiString KorvantaFormIDFromSender READ KorvantaFormIDFromSender WRITE
                   SetKorvantaFormIDFromSender)
    Q_PROPERTY(int TvSortIndex READ TvSortIndex WRITE SetTvSortIndex)
    Q_PROPERTY(bool ConfirmationIsDefault READ ConfirmationIsDefault WRITE SetConfirmationIsDefault)
    Q_PROPERTY(bool SendConfirmationList READ SendConfirmationList WRITE SetSendConfirmationList)
    Q_PROPERTY(bool ZertifikatErforderlich READ ZertifikatErforderlich WRITE SetZertifikatErforderlich)
    Q_PROPERTY(
        korvanta::AnsiString VersendePasswort_weg READ VersendePasswort_weg WRITE SetVersendePasswort_weg)
    Q_PROPERTY(int PlaceHolder1 READ PlaceHolder1 WRITE SetPlaceHolder1)
    Q_PROPERTY(int PlaceHolder2 READ PlaceHolder2 WRITE SetPlaceHolder2)
    Q_PROPERTY(int PlaceHolder3 READ PlaceHolder3 WRITE SetPlaceHolder3)
    Q_PROPERTY(korvanta::TKorvantaFormTransfers* KorvantaFormTransfers READ KorvantaFormTransfers)
    Q_PROPERTY(QString TechnischerName READ TechnischerName WRITE SetTechnischerName)
    // Public, not stored of its own: read by name where the form exchange is not linked.
    Q_PROPERTY(bool Empfangen READ Empfangen STORED false)

    // The template's identity, shared by all its copies; the identity of this copy.
    KORVANTA_STORED_FIELD(AnsiString, FormID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    // KorvantaID of the form this copy was taken from.
    KORVANTA_STORED_FIELD(AnsiString, InheritedID, {})
    KORVANTA_STORED_FIELD(AnsiString, CreatorID, {})
    // KorvantaID of the form group; empty for none.
    KORVANTA_STORED_FIELD(AnsiString, GroupID, {})
    // Rows of the form and of its patient in the patient store; 0 for none.
    KORVANTA_STORED_FIELD(int, DBInc, 0)
    KORVANTA_STORED_FIELD(int, PatientInc, 0)
    KORVANTA_STORED_FIELD(AnsiString, PatientID, {})
    KORVANTA_STORED_FIELD(AnsiString, HerstellerID, {})
    // The tenant that owns this copy.
    KORVANTA_STORED_FIELD(AnsiString, OwnerID, {})
    KORVANTA_STORED_FIELD(AnsiString, OwnerBSNR, {})
    KORVANTA_STORED_FIELD(AnsiString, OwnerLANR, {})
    // The practice this copy came from, and its KorvantaID there. Only the receiving step writes them.
    KORVANTA_STORED_FIELD(AnsiString, ReceivedFromID, {})
    KORVANTA_STORED_FIELD(AnsiString, KorvantaFormIDFromSender, {})
    KORVANTA_STORED_FIELD(int, TvSortIndex, 0)
    KORVANTA_STORED_FIELD(bool, ConfirmationIsDefault, false)
    // A sent copy carries its whole sending history, else only the newest entry.
    KORVANTA_STORED_FIELD(bool, SendConfirmationList, false)
    // Carried through files and copies only.
    KORVANTA_STORED_FIELD(bool, ZertifikatErforderlich, false)
    KORVANTA_STORED_FIELD(AnsiString, VersendePasswort_weg, {})
    KORVANTA_STORED_FIELD(QString, TechnischerName, {})

public:
    // A form with a new FormID and a different new KorvantaID.
    explicit TKorvantaForm(TSortableCollection* Collection = nullptr);
    ~TKorvantaForm() override;

    // The form came through the network, whatever its sender field says (an empty one, or one of
    // our own tenants): a received form, which runs no program until its sender is trusted. Kept
    // in the reserved PlaceHolder1 (1), so the form's file and the copies peers get keep their
    // layout; only the receiving step sets it, and every copy of the form keeps it.
    static constexpr int PlaceHolderEmpfangen = 1;
    bool Empfangen() const { return FPlaceHolder1 == PlaceHolderEmpfangen; }
    void SetEmpfangen() { FPlaceHolder1 = PlaceHolderEmpfangen; }

    // Reserved (PlaceHolder1: see Empfangen); set without change notification.
    int PlaceHolder1() const { return FPlaceHolder1; }
    void SetPlaceHolder1(int Value) { FPlaceHolder1 = Value; }
    int PlaceHolder2() const { return FPlaceHolder2; }
    void SetPlaceHolder2(int Value) { FPlaceHolder2 = Value; }
    int PlaceHolder3() const { return FPlaceHolder3; }
    void SetPlaceHolder3(int Value) { FPlaceHolder3 = Value; }

    TKorvantaFormTransfers* KorvantaFormTransfers() const { return FKorvantaFormTransfers; }
    // The list that holds the form.
    TKorvantaForms* Parent() const;

    // The name of the form's file: KorvantaID followed by "UserForm.mfm", without folder. The path
    // goes through the store's UserFormFileName, which refuses ids that are not network ids.
    QString CreateBinFileName() const;

    // Not stored: how the form was opened, for the form window to read. The open flag is IsOpen.
    TKorvantaFormOpenMode OpenMode = TKorvantaFormOpenMode::KorvantaFormOpenModeOverView;

private:
    int FPlaceHolder1 = 0;
    int FPlaceHolder2 = 0;
    int FPlaceHolder3 = 0;
    TKorvantaFormTransfers* FKorvantaFormTransfers;
};

class TKorvantaForms : public TUserForms {
    Q_OBJECT

public:
    explicit TKorvantaForms(QObject* Owner = nullptr);

    TKorvantaForm* Add() override;
    TKorvantaForm* GetItem(int Index) const;
    void SetItem(int Index, const TKorvantaForm* Value);

    // The first form that matches, or null.
    TKorvantaForm* KorvantaFormOfDBInc(int DBInc) const;
    // Ignoring case.
    TKorvantaForm* KorvantaFormOfKorvantaID(const AnsiString& KorvantaID) const;
    TKorvantaForm* KorvantaFormOfName(const AnsiString& Name) const;
    // The file name of FileName (folder stripped) equals the form's CreateBinFileName, ignoring case.
    TKorvantaForm* KorvantaFormOfBinFile(const QString& FileName) const;
};

} // namespace korvanta
