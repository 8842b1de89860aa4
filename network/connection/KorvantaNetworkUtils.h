#pragma once

#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// The networks of doctors, and the memberships of participants in them.
namespace korvanta {
namespace KorvantaNetworkUtils {
Q_NAMESPACE

// The ordinals travel in network messages and files and must never change.
enum TKorvantaNetworkType : int {
    KorvantaNetworkTypeUnknown = 0,
    KorvantaNetworkTypeDoc = 1,
    KorvantaNetworkTypePsycho = 2,
    KorvantaNetworkTypeTest = 3,
};
Q_ENUM_NS(TKorvantaNetworkType)

// The role of a participant in a network.
enum TNetworkFunctionType : int {
    NetworkFunctionTypeNone = 0,
    NetworkFunctionTypeDoc = 1,
    NetworkFunctionTypeHelper = 2,
};
Q_ENUM_NS(TNetworkFunctionType)

// "nicht belegt", "Arztnetz", "Psychologisches Arztnetz", "Testnetz"; "unbekannter Typ" for any
// other number.
QString KorvantaNetworkTypeToText(TKorvantaNetworkType Value);
int KorvantaNetworkTypeToImageIndex(TKorvantaNetworkType Value);

} // namespace KorvantaNetworkUtils
using namespace KorvantaNetworkUtils;

// A network. Stored after the identified item's properties in the order below; every setter but
// Checked's raises Change on a changed value. Created starts as now, Active and IsPublic as True.
// A type number outside the enumeration is kept as its low byte. A new network is unchanged.
class TKorvantaNetwork : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::KorvantaNetworkUtils::TKorvantaNetworkType KorvantaNetworkType READ
                   KorvantaNetworkType WRITE SetKorvantaNetworkType)
    Q_PROPERTY(korvanta::AnsiString KorvantaNetServerID READ KorvantaNetServerID WRITE SetKorvantaNetServerID)
    Q_PROPERTY(korvanta::AnsiString Name READ Name WRITE SetName)
    Q_PROPERTY(double Created READ Created WRITE SetCreated)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(bool IsPublic READ IsPublic WRITE SetIsPublic)
    Q_PROPERTY(korvanta::AnsiString AdminIds READ AdminIds WRITE SetAdminIds)
    Q_PROPERTY(double Deleted READ Deleted WRITE SetDeleted)
    Q_PROPERTY(bool ParticipantsMustBeActivatedFromAdmin READ ParticipantsMustBeActivatedFromAdmin WRITE
                   SetParticipantsMustBeActivatedFromAdmin)
    Q_PROPERTY(bool PatientsMustBeActivatedFromAdmin READ PatientsMustBeActivatedFromAdmin WRITE
                   SetPatientsMustBeActivatedFromAdmin)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TKorvantaNetwork(TSortableCollection* Collection = nullptr);

    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    TKorvantaNetworkType KorvantaNetworkType() const { return FKorvantaNetworkType; }
    void SetKorvantaNetworkType(TKorvantaNetworkType Value) {
        SetField(FKorvantaNetworkType, TKorvantaNetworkType(int(Value) & 0xFF));
    }
    AnsiString KorvantaNetServerID() const { return FKorvantaNetServerID; }
    void SetKorvantaNetServerID(const AnsiString& Value) { SetField(FKorvantaNetServerID, Value); }
    AnsiString Name() const { return FName; }
    void SetName(const AnsiString& Value) { SetField(FName, Value); }
    double Created() const { return FCreated; }
    void SetCreated(double Value) { SetField(FCreated, Value); }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    bool IsPublic() const { return FIsPublic; }
    void SetIsPublic(bool Value) { SetField(FIsPublic, Value); }
    AnsiString AdminIds() const { return FAdminIds; }
    void SetAdminIds(const AnsiString& Value) { SetField(FAdminIds, Value); }
    double Deleted() const { return FDeleted; }
    void SetDeleted(double Value) { SetField(FDeleted, Value); }
    bool ParticipantsMustBeActivatedFromAdmin() const { return FParticipantsMustBeActivatedFromAdmin; }
    void SetParticipantsMustBeActivatedFromAdmin(bool Value) {
        SetField(FParticipantsMustBeActivatedFromAdmin, Value);
    }
    bool PatientsMustBeActivatedFromAdmin() const { return FPatientsMustBeActivatedFromAdmin; }
    void SetPatientsMustBeActivatedFromAdmin(bool Value) {
        SetField(FPatientsMustBeActivatedFromAdmin, Value);
    }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }

    QString DisplayString() const { return FName.toQString(); }
    // Name, " (", KorvantaID, ")".
    QString DisplayHint() const;
    QString DisplayTyp() const { return KorvantaNetworkTypeToText(FKorvantaNetworkType); }
    int TypeImageIndex() const { return KorvantaNetworkTypeToImageIndex(FKorvantaNetworkType); }
    // The admins named in AdminIds (";"-separated) that GlobalKorvantaAdmins knows, one name per
    // line (CR LF between them); ids of no known admin are passed over.
    QString DisplayAdmins() const;

private:
    AnsiString FKorvantaID;
    TKorvantaNetworkType FKorvantaNetworkType = KorvantaNetworkTypeDoc;
    AnsiString FKorvantaNetServerID;
    AnsiString FName;
    double FCreated;
    bool FActive = true;
    bool FIsPublic = true;
    AnsiString FAdminIds;
    double FDeleted = 0;
    bool FParticipantsMustBeActivatedFromAdmin = false;
    bool FPatientsMustBeActivatedFromAdmin = false;
    bool FChecked = false;
};

// The networks the practice server reports. Add raises the list's change notification.
class TKorvantaNetworks : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaNetworks(QObject* AOwner = nullptr);

    TKorvantaNetwork* Add() override;
    TKorvantaNetwork* Items(int Index) const;

    // Run time only: when the list was last refilled from the server (a date-time, 0 before).
    double Updated = 0;

    // Every network's name, joined by ",".
    QString DisplayString() const;
    // The first network whose Name equals aName without regard to case; -1 if none.
    int IndexOfKorvantaNetworkName(const AnsiString& aName) const;
    // The first network whose KorvantaID equals the id without regard to case, or null.
    TKorvantaNetwork* KorvantaNetworkOfKorvantaID(const AnsiString& aKorvantaID) const;
    // KorvantaNetServerID of that network; empty when there is none.
    QString KorvantaNetServerIDOverKorvantaNetworkID(const AnsiString& aKorvantaID) const;
};

// The membership of a participant in a network. Stored after the identified item's properties:
// KorvantaID (the network's), EnteringDate, ExitDate, NetworkFunctionType, IsPublic (at first True),
// Checked; every setter raises Change on a changed value. A new membership is unchanged.
class TKorvantaNetworkItem : public TIDCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(double EnteringDate READ EnteringDate WRITE SetEnteringDate)
    Q_PROPERTY(double ExitDate READ ExitDate WRITE SetExitDate)
    Q_PROPERTY(korvanta::KorvantaNetworkUtils::TNetworkFunctionType NetworkFunctionType READ
                   NetworkFunctionType WRITE SetNetworkFunctionType)
    Q_PROPERTY(bool IsPublic READ IsPublic WRITE SetIsPublic)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)

public:
    explicit TKorvantaNetworkItem(TSortableCollection* Collection = nullptr);

    AnsiString KorvantaID() const { return FKorvantaID; }
    void SetKorvantaID(const AnsiString& Value) { SetField(FKorvantaID, Value); }
    double EnteringDate() const { return FEnteringDate; }
    void SetEnteringDate(double Value) { SetField(FEnteringDate, Value); }
    double ExitDate() const { return FExitDate; }
    void SetExitDate(double Value) { SetField(FExitDate, Value); }
    TNetworkFunctionType NetworkFunctionType() const { return FNetworkFunctionType; }
    void SetNetworkFunctionType(TNetworkFunctionType Value) {
        SetField(FNetworkFunctionType, TNetworkFunctionType(int(Value) & 0xFF));
    }
    bool IsPublic() const { return FIsPublic; }
    void SetIsPublic(bool Value) { SetField(FIsPublic, Value); }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { SetField(FChecked, Value); }

    // Run time only: the network's name as a pick list shows it, filled by that list.
    QString DisplayString;

private:
    AnsiString FKorvantaID;
    double FEnteringDate = 0;
    double FExitDate = 0;
    TNetworkFunctionType FNetworkFunctionType = NetworkFunctionTypeNone;
    bool FIsPublic = true;
    bool FChecked = false;
};

class TKorvantaNetworkItems : public TIDCollection {
    Q_OBJECT

public:
    explicit TKorvantaNetworkItems(QObject* AOwner = nullptr);

    TKorvantaNetworkItem* Add() override;
    TKorvantaNetworkItem* Items(int Index) const;

    // The first membership whose KorvantaID equals the id exactly (case matters); -1 if none.
    int IndexOfKorvantaNetworkID(const AnsiString& aKorvantaID) const;
};

} // namespace korvanta
