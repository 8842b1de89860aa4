/*
 * Checks billed fee numbers against a catalogue and turns the verdict into German text.
 * TZiffer::Validieren gets the catalogue and the quarter's first day, asks ZifferExist and then
 * ZifferInDateRange, which both search through ZifferOfZiffer, and stores the verdict in the item
 * over the former one. The catalogue has to be filled before validating: against an empty one, a
 * number with a date in the quarter is reported as not in the catalogue.
 */
#include "billing/Ziffer.h"

#include "runtime/Globals.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <cmath>

namespace korvanta {

namespace {
// constinit makes the compiler refuse a slot that needs code to run at start-up, so it can be used
// whatever the order in which other globals are set up.
constinit GlobalSlot<TZiffernKatalogItems> g_ziffernKatalog;

AnsiString zifferTrimmed(const AnsiString& Text) {
    return AnsiString::fromBytes(Text.bytes().trimmed());
}
} // namespace

TZiffernKatalogItems& ZiffernKatalog() {
    return g_ziffernKatalog.Get();
}

QString ZifferFehlerToString(TZifferFehler Value) {
    static const char* const texts[] = {"",
                                        "Nicht im Katalog",
                                        "Zu oft verwendet",
                                        "Zu oft im Jahr verwendet",
                                        "Widerspruch zu anderer Ziffer",
                                        "Nicht bei Vertretung",
                                        "Nicht an diesem Tag",
                                        "Falsches Alter",
                                        "Falscher Zeitraum zu anderer Ziffer",
                                        "Weitere Ziffer fehlt",
                                        "Falsches Quartal",
                                        "Kein Netzpatient mehr",
                                        "Kein Vertretungs-Arzt",
                                        "Prozentuale Überschreitung",
                                        "Nicht vom Kollegen möglich",
                                        "Patient darf keine BAA-Ziffern erhalten",
                                        "Kollision wegen Mehrfachansatz",
                                        "Nur in den ersten 12 Monaten",
                                        "Kein Kontakt im zweiten Quartal nach Einschreibung",
                                        "Zu oft in zwei Jahren",
                                        "In diesem Zeitraum nicht gültig"};
    // The texts are picked by ordinal, so their order must follow TZifferFehler: 20 is the last
    // valid index, and a new verdict needs its text at the same place. ZifferFehlerNone gives
    // empty text.
    const int index = int(Value);
    if (index < 0 || index >= int(std::size(texts)))
        return QStringLiteral("unbekannter Fehlertyp!");
    return QString::fromUtf8(texts[index]);
}

// ---- TZiffer ----

TZiffer::TZiffer(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {
    FChanged = false;
}

void TZiffer::Validieren(const TZiffernKatalogItems& Katalog, double QuartalsBeginn) {
    int year = 0, month = 0, day = 0;
    // For 1 April, (4 - 1) / 3 + 2 is 3, and the day before the third quarter is 30 June. From
    // October on, the next quarter is the first of the following year.
    DecodeDate(QuartalsBeginn, year, month, day);
    // The quarter's last day: the day before the next quarter begins.
    const double quartalsEnde =
        GetQuartalStartDate(month >= 10 ? year + 1 : year, month >= 10 ? 1 : (month - 1) / 3 + 2) - 1;
    // The first failing check decides: an unknown number dated outside the quarter is reported as
    // the wrong quarter. ZifferExist must come before ZifferInDateRange, which is also false for a
    // missing entry.
    if (FZiffer.isEmpty())
        SetZifferFehler(ZifferFehlerNichtImKatalog);
    else if (FDatum < QuartalsBeginn || FDatum > quartalsEnde)
        SetZifferFehler(ZifferFehlerFalschesQuartal);
    else if (!Katalog.ZifferExist(FZiffer))
        SetZifferFehler(ZifferFehlerNichtImKatalog);
    else if (!Katalog.ZifferInDateRange(*this))
        SetZifferFehler(ZifferFehlerInDiesemZeitraumNichtGueltig);
    else
        SetZifferFehler(ZifferFehlerNone);
}

TZiffern::TZiffern(QObject* AOwner) : TVisibleCollection(TItemClass::Of<TZiffer>(), AOwner), Owner(AOwner) {}

TZiffer* TZiffern::Add() {
    return static_cast<TZiffer*>(TVisibleCollection::Add());
}

TZiffer* TZiffern::Items(int Index) const {
    return static_cast<TZiffer*>(TVisibleCollection::Items(Index));
}

// ---- The catalogue ----

TZiffernKatalogItem::TZiffernKatalogItem(TSortableCollection* Collection)
    : TVisibleCollectionItem(Collection) {
    FChanged = false;
}

TZiffernKatalogItems::TZiffernKatalogItems(QObject* AOwner)
    : TKatalogCollection(TItemClass::Of<TZiffernKatalogItem>(), AOwner) {}

TZiffernKatalogItem* TZiffernKatalogItems::Add() {
    return static_cast<TZiffernKatalogItem*>(TKatalogCollection::Add());
}

TZiffernKatalogItem* TZiffernKatalogItems::Items(int Index) const {
    return static_cast<TZiffernKatalogItem*>(TKatalogCollection::Items(Index));
}

// Doesn't look for an existing entry with this number. Both validity dates start at 0, so they
// must be set before the entry covers a present-day date.
TZiffernKatalogItem* TZiffernKatalogItems::AddZiffer(const AnsiString& aZiffer) {
    TZiffernKatalogItem* item = Add();
    item->SetZiffer(aZiffer);
    return item;
}

TZiffernKatalogItem* TZiffernKatalogItems::ZifferOfZiffer(const AnsiString& aZiffer) const {
    const AnsiString ziffer = zifferTrimmed(aZiffer);
    // Of several entries with the same number the first in the list wins, so their order decides
    // which dates are checked.
    for (int i = 0; i < Count(); ++i)
        if (SameTextA(Items(i)->Ziffer(), ziffer))
            return Items(i);
    return nullptr;
}

bool TZiffernKatalogItems::ZifferExist(const AnsiString& aZiffer) const {
    return !aZiffer.isEmpty() && ZifferOfZiffer(aZiffer);
}

bool TZiffernKatalogItems::ZifferInDateRange(const TZiffer& aZiffer) const {
    const TZiffernKatalogItem* item = ZifferOfZiffer(aZiffer.Ziffer());
    if (!item)
        return false;
    // The whole part of a date is the day and the fraction is the time. 45291.75 counts as 45291
    // and is still valid when GueltigBis is 45291.
    const double tag = std::trunc(aZiffer.Datum());
    return std::trunc(item->GueltigVon()) <= tag && tag <= std::trunc(item->GueltigBis());
}

} // namespace korvanta
