/*
 * Gives persons their type text and picture, ties each person's address and telecom lists to it,
 * and renders persons as display text. Text and picture of a type come from the same table row, so
 * they stay in step. A change in either owned list is passed to the person's OnChanged. The typed
 * Add and Items cast without a check, so the item class given to a list must be TKorvantaPerson or
 * derive from it.
 */
#include "KorvantaPersonUtils.h"

#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"

#include <QStringList>

namespace korvanta {

namespace KorvantaPersonUtils {

// The row position is the type number, so the rows must keep the order of the enumeration: 3 gives
// "Helfer", while 7 or -1 gives the fallback. Number 0 shares the fallback's text but has the
// white picture.
static const TKorvantaTypeEntry& personTypeEntry(TPersonType Value) {
    static const TKorvantaTypeEntry entries[] = {
        {"unbekannt", &ImageIndexWhite},
        {"Arzt", &ImageIndexDoctor},
        {"Patient", &ImageIndexPatient},
        {"Helfer", &ImageIndexScrewdriver},
        {"Administrator", &ImageIndexSecurityAgent},
        {"Berater", &ImageIndexScrewdriver},
        {"Sonstiges", &ImageIndexScrewdriver},
    };
    // The server may send any number; the other directory types fall back to "unbekannt" alike.
    static const TKorvantaTypeEntry fallback = {"unbekannt", &ImageIndexHelp};
    return KorvantaTypeEntry(entries, int(Value), fallback);
}

QString PersonTypeToText(TPersonType Value) {
    return QString::fromUtf8(personTypeEntry(Value).Text);
}

int PersonTypeToImageIndex(TPersonType Value) {
    return *personTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaPersonUtils

TKorvantaPerson::TKorvantaPerson(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FAddresses(new TKorvantaAddresses(this)),
      FTelecoms(new TKorvantaTelecoms(this)) {
    FAddresses->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FTelecoms->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Comes last so that a new person starts unchanged whatever the set-up above did.
    SetChanged(false);
}

TKorvantaPersons* TKorvantaPerson::Parent() const {
    return qobject_cast<TKorvantaPersons*>(Collection());
}

QString TKorvantaPerson::DisplayString() const {
    QString text;
    if (!FTitle.isEmpty())
        text = FTitle.toQString() + QLatin1Char(' ');
    return text + FGivenName.toQString() + QLatin1Char(' ') + FFamilyName.toQString();
}

TKorvantaPersons::TKorvantaPersons(QObject* AParent)
    : TKorvantaPersons(TItemClass::Of<TKorvantaPerson>(), AParent) {}

TKorvantaPersons::TKorvantaPersons(TItemClass ItemClass, QObject* AParent)
    : TIDCollection(ItemClass, AParent), Parent(AParent) {}

// Calls TSortableCollection::Add directly instead of TIDCollection::Add, which the telecom list
// uses and which would bring the change notification this list does not raise.
TKorvantaPerson* TKorvantaPersons::Add() {
    return static_cast<TKorvantaPerson*>(TSortableCollection::Add());
}

TKorvantaPerson* TKorvantaPersons::Items(int Index) const {
    return static_cast<TKorvantaPerson*>(TIDCollection::Items(Index));
}

// Leaves the title out, unlike TKorvantaPerson::DisplayString.
QString TKorvantaPersons::DisplayText() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Items(i)->GivenName().toQString() + QLatin1Char(' ') +
                     Items(i)->FamilyName().toQString());
    return names.join(QLatin1Char(','));
}

QString TKorvantaPersons::DisplayHint() const {
    QStringList lines;
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaPerson* person = Items(i);
        QString line = person->GivenName().toQString() + QLatin1Char(' ') + person->FamilyName().toQString();
        // Empty parts add no separator.
        for (const QString& part : {person->Addresses()->DisplayFirstHint().toQString(),
                                    person->Telecoms()->DisplayFirstHint().toQString()})
            if (!part.isEmpty())
                line += QStringLiteral(", ") + part;
        lines.append(line);
    }
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace korvanta
