#pragma once

#include "TransferFields_p.h"
#include "TransferKarteItem.h"
#include "TransferMedical.h"
#include "TransferPatient.h"
#include "stream/IDCollection.h"
#include "text/AnsiString.h"

#include <QObject>

namespace korvanta {

// A patient as the store reads it for forms, sending, search and statistics: the transfer patient's
// fields without XMLData (its UserColor is the visible item's) and the eight lists of everything that
// hangs on it, all owned, then Modified. DBInc is -1 while the patient is not stored.
class TDBPatient : public TVisibleCollectionItem {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString AISID READ AISID WRITE SetAISID)
    Q_PROPERTY(korvanta::AnsiString RemoteAISID READ RemoteAISID WRITE SetRemoteAISID)
    Q_PROPERTY(korvanta::AnsiString Anrede READ Anrede WRITE SetAnrede)
    Q_PROPERTY(korvanta::AnsiString Titel READ Titel WRITE SetTitel)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Zusatz READ Zusatz WRITE SetZusatz)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Land READ Land WRITE SetLand)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::TTransferInsuranceList* TransferInsuranceList READ TransferInsuranceList)
    Q_PROPERTY(korvanta::TTransferParticipants* TransferParticipants READ TransferParticipants)
    Q_PROPERTY(korvanta::TTransferNetworks* TransferNetworks READ TransferNetworks)
    Q_PROPERTY(korvanta::TTransferKarteItems* TransferKarteItems READ TransferKarteItems)
    Q_PROPERTY(korvanta::TTransferLaborwerte* TransferLaborwerte READ TransferLaborwerte)
    Q_PROPERTY(korvanta::TTransferMedikamente* TransferMedikamente READ TransferMedikamente)
    Q_PROPERTY(korvanta::TTransferDiagnosen* TransferDiagnosen READ TransferDiagnosen)
    Q_PROPERTY(korvanta::TTransferZiffern* TransferZiffern READ TransferZiffern)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

public:
    explicit TDBPatient(TSortableCollection* Collection = nullptr);

    KORVANTA_STORED_FIELD(int, DBInc, -1)
    KORVANTA_STORED_FIELD(AnsiString, KorvantaID, {})
    KORVANTA_STORED_FIELD(AnsiString, AISID, {})
    KORVANTA_STORED_FIELD(AnsiString, RemoteAISID, {})
    KORVANTA_STORED_FIELD(AnsiString, Anrede, {})
    KORVANTA_STORED_FIELD(AnsiString, Titel, {})
    KORVANTA_STORED_FIELD(AnsiString, Vorname, {})
    KORVANTA_STORED_FIELD(AnsiString, Nachname, {})
    KORVANTA_STORED_FIELD(AnsiString, Zusatz, {})
    KORVANTA_STORED_FIELD(double, Geburtsdatum, {})
    KORVANTA_STORED_FIELD(AnsiString, Geschlecht, {})
    KORVANTA_STORED_FIELD(AnsiString, Strasse, {})
    KORVANTA_STORED_FIELD(AnsiString, Plz, {})
    KORVANTA_STORED_FIELD(AnsiString, Ort, {})
    KORVANTA_STORED_FIELD(AnsiString, Land, {})
    KORVANTA_STORED_FIELD(AnsiString, Telefon, {})
    KORVANTA_STORED_FIELD(double, Modified, {})

public:
    // Each list is made when it is first asked for (also by the stream, XML and copying forms,
    // which ask for every one): a read of thousands of patients makes only the lists it fills.
    TTransferInsuranceList* TransferInsuranceList() const { return made(FTransferInsuranceList); }
    TTransferParticipants* TransferParticipants() const { return made(FTransferParticipants); }
    TTransferNetworks* TransferNetworks() const { return made(FTransferNetworks); }
    TTransferKarteItems* TransferKarteItems() const { return made(FTransferKarteItems); }
    TTransferLaborwerte* TransferLaborwerte() const { return made(FTransferLaborwerte); }
    TTransferMedikamente* TransferMedikamente() const { return made(FTransferMedikamente); }
    TTransferDiagnosen* TransferDiagnosen() const { return made(FTransferDiagnosen); }
    TTransferZiffern* TransferZiffern() const { return made(FTransferZiffern); }

    // Nachname, ", " and Vorname, also when both are empty.
    QString DisplayString() const;

    // Check state in lists; run time only.
    bool Checked = false;

private:
    // The list, made as the patient's own child on first use.
    template <class T> T* made(T*& List) const {
        if (!List) {
            auto* self = const_cast<TDBPatient*>(this);
            List = TransferOwned(self, new T(self));
        }
        return List;
    }

    mutable TTransferInsuranceList* FTransferInsuranceList = nullptr;
    mutable TTransferParticipants* FTransferParticipants = nullptr;
    mutable TTransferNetworks* FTransferNetworks = nullptr;
    mutable TTransferKarteItems* FTransferKarteItems = nullptr;
    mutable TTransferLaborwerte* FTransferLaborwerte = nullptr;
    mutable TTransferMedikamente* FTransferMedikamente = nullptr;
    mutable TTransferDiagnosen* FTransferDiagnosen = nullptr;
    mutable TTransferZiffern* FTransferZiffern = nullptr;
};

class TDBPatienten : public TVisibleCollection {
    Q_OBJECT

public:
    explicit TDBPatienten(QObject* parent = nullptr);
    TDBPatient* Add() override;
    TDBPatient* Items(int Index) const;

    // The patients whose Checked is set.
    int CheckedCount() const;
};

} // namespace korvanta
