/*
 * Translates participant type numbers to their German texts and images, and implements one
 * participant and the list that holds them. Look-ups by KorvantaID go through an index of
 * upper-cased ids that the list shares with its participants: a look-up marks the participants
 * whose keys it reads, and a marked participant makes the index forget itself when its id changes.
 * Look-ups by BSNR or LANR walk the list in order. The text methods at the end flatten the list
 * into separated strings.
 */
#include "connection/KorvantaParticipantsUtils.h"

#include "ImageManagerUtils.h"
#include "KorvantaTypeTable.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

namespace korvanta {

namespace KorvantaParticipantsUtils {

// The position of an entry is the ordinal of its type, so "MVZ" at position 3 belongs to
// ParticipantTypeMVZ = 3. Inserting or reordering entries would shift the texts and images of the
// types behind them. The image is held by address, so its index is read at the time of use.
static const TKorvantaTypeEntry kParticipantTypeEntries[] = {
    {"unbekannt", &ImageIndexHelp},
    {"Arzt", &ImageIndexDoctor},
    {"Derudi", &ImageIndexHouse},
    {"MVZ", &ImageIndexHouse},
    {"Klinik", &ImageIndexHospital},
    {"Radiologie", &ImageIndexAtom},
    {"Labor", &ImageIndexPotionBlue},
    {"Pflegeheim", &ImageIndexBed},
    {"Apotheke", &ImageIndexScales},
    {"Patient", &ImageIndexPatient},
    {"Versicherung", &ImageIndexOfficeBuilding},
    {"Organisator", &ImageIndexOffice},
    {"Netzbüro", &ImageIndexOffice},
    {"Abrechnunsstelle", &ImageIndexOffice},
    {"EDV-Helfer", &ImageIndexScrewdriver},
};

static const TKorvantaTypeEntry& participantTypeEntry(TParticipantType Value) {
    // Static because the function returns a reference, which must outlive the call. It carries the
    // same text and image as entry 0, so a number outside the table looks like the unknown type.
    static const TKorvantaTypeEntry fallback = {"unbekannt", &ImageIndexHelp};
    return KorvantaTypeEntry(kParticipantTypeEntries, int(Value), fallback);
}

AnsiString ParticipantTypeToString(TParticipantType Value) {
    return AnsiString(participantTypeEntry(Value).Text);
}

TParticipantType StringToParticipantType(const AnsiString& aText) {
    // The loop position becomes the type: "labor" matches the entry at 6 and gives
    // ParticipantTypeLaboratory. A text without a match gives the same result as "unbekannt", so
    // callers cannot tell the two apart.
    for (int i = 0; i < int(std::size(kParticipantTypeEntries)); ++i) {
        if (SameTextA(AnsiString(kParticipantTypeEntries[i].Text), aText))
            return TParticipantType(i);
    }
    return ParticipantTypeUnknown;
}

int ParticipantTypeToImageIndex(TParticipantType Value) {
    return *participantTypeEntry(Value).ImageIndex;
}

} // namespace KorvantaParticipantsUtils

// ---- TKorvantaParticipant -----------------------------------------------------------------------

TKorvantaParticipant::TKorvantaParticipant(TSortableCollection* Collection)
    : TIDCollectionItem(Collection), FAddresses(new TKorvantaAddresses(this)), FDocs(new TKorvantaDocs(this)),
      FNetworkItems(new TKorvantaNetworkItems(this)), FLocalBindings(new TLocalBindings(this)) {
    // Routes changes in the four lists to the participant's own OnChanged. The lists must exist
    // before this loop, which the initializer list ensures.
    for (TStreamableCollection* list :
         std::initializer_list<TStreamableCollection*>{FAddresses, FDocs, FNetworkItems, FLocalBindings})
        list->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    // Comes last, so that nothing done during construction leaves the new participant marked as
    // changed.
    SetChanged(false);
}

void TKorvantaParticipant::SetKorvantaID(const AnsiString& Value) {
    // The comparison is exact, so going from "ab1" to "AB1" counts as a change although the
    // upper-cased key stays the same.
    if (FKorvantaID == Value)
        return;
    FKorvantaID = Value;
    FKorvantaIDKey = AnsiUpperCase(Value);
    // Only a participant whose key was read for the index has to reset it, so setting ids while a
    // list is being filled does not drop the index each time. The mark stays set, and later id
    // changes reset the index again.
    if (FKeyIndexed)
        if (auto* participants = qobject_cast<TKorvantaParticipants*>(Collection()))
            participants->FIDIndex.Forget();
    // Raised after the index is reset, so a handler that looks up the new id does not meet the old
    // key.
    Change();
}

void TKorvantaParticipant::SetLocal(bool Value) {
    if (FLocal == Value)
        return;
    // Stored before the doctors are updated, so a change they pass up already finds the
    // participant's new value.
    FLocal = Value;
    for (int i = 0; i < FDocs->Count(); ++i)
        FDocs->Items(i)->SetLocal(Value);
    Change();
}

// ---- TKorvantaParticipants ----------------------------------------------------------------------

TKorvantaParticipants::TKorvantaParticipants(QObject* AOwner)
    : TIDCollection(TItemClass::Of<TKorvantaParticipant>(), AOwner) {}

TKorvantaParticipant* TKorvantaParticipants::Add() {
    // The cast relies on the item class that the constructor hands to the base collection.
    return static_cast<TKorvantaParticipant*>(TSortableCollection::Add());
}

TKorvantaParticipant* TKorvantaParticipants::Items(int Index) const {
    return static_cast<TKorvantaParticipant*>(TIDCollection::Items(Index));
}

int TKorvantaParticipants::IndexOfKorvantaID(const AnsiString& aKorvantaID) const {
    // SameTextA is the comparison of the upper-cased texts.
    return FIDIndex.IndexOf(*this, AnsiUpperCase(aKorvantaID), [](const TStreamableCollectionItem* Item) {
        const auto* participant = static_cast<const TKorvantaParticipant*>(Item);
        // Set here, where the key is handed out, so that SetKorvantaID knows the index depends on
        // it. The item is const, hence the mutable field.
        participant->FKeyIndexed = true;
        return participant->FKorvantaIDKey;
    });
}

TKorvantaParticipant* TKorvantaParticipants::ParticipantOfKorvantaID(const AnsiString& aKorvantaID) const {
    const int index = IndexOfKorvantaID(aKorvantaID);
    return index >= 0 ? Items(index) : nullptr;
}

TKorvantaParticipant* TKorvantaParticipants::ParticipantOfBSNR(const AnsiString& aBSNR) const {
    // BSNRs have no index, so each call walks the list until the first match. An empty aBSNR
    // matches the first participant whose BSNR is empty.
    for (int i = 0; i < Count(); ++i) {
        if (SameTextA(Items(i)->BSNR(), aBSNR))
            return Items(i);
    }
    return nullptr;
}

AnsiString TKorvantaParticipants::BSNROfKorvantaID(const AnsiString& aKorvantaID) const {
    const TKorvantaParticipant* participant = ParticipantOfKorvantaID(aKorvantaID);
    // An empty result means either no such participant or one without a BSNR.
    return participant ? participant->BSNR() : AnsiString();
}

AnsiString TKorvantaParticipants::DisplayParticipantOfKorvantaID(const AnsiString& aKorvantaID) const {
    const TKorvantaParticipant* participant = ParticipantOfKorvantaID(aKorvantaID);
    return participant ? participant->Name() : AnsiString();
}

AnsiString TKorvantaParticipants::DisplayParticipantOfBSNR(const AnsiString& aBSNR) const {
    const TKorvantaParticipant* participant = ParticipantOfBSNR(aBSNR);
    return participant ? participant->Name() : AnsiString();
}

QString TKorvantaParticipants::DisplayParticipantOfLANR(const AnsiString& aLANR) const {
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaDocs* docs = Items(i)->Docs();
        for (int j = 0; j < docs->Count(); ++j) {
            if (SameTextA(docs->Items(j)->LANR(), aLANR))
                return docs->Items(j)->DisplayString();
        }
    }
    return {};
}

AnsiString TKorvantaParticipants::CheckedIDs(bool OnlyFirst) const {
    AnsiString ids;
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaParticipant* participant = Items(i);
        // An unchecked participant is skipped together with its doctors, even if some of those are
        // checked.
        if (!participant->Checked)
            continue;
        ids += participant->KorvantaID() + ";";
        // Leaves before the doctors are reached. With A checked, its doctor D checked and B
        // checked, the result is "A;D;B", but with OnlyFirst it is just "A".
        if (OnlyFirst)
            break;
        const TKorvantaDocs* docs = participant->Docs();
        for (int j = 0; j < docs->Count(); ++j) {
            if (docs->Items(j)->Checked())
                ids += docs->Items(j)->KorvantaID() + ";";
        }
    }
    return RemoveTrailingCharA(ids, ';');
}

AnsiString TKorvantaParticipants::ToString() const {
    AnsiString text;
    for (int i = 0; i < Count(); ++i)
        text += Items(i)->DisplayString() + "|" + Items(i)->KorvantaID() + ";";
    return RemoveTrailingCharA(text, ';');
}

AnsiString TKorvantaParticipants::ToStringEx() const {
    const auto date = [](double D) { return AnsiString(DateTimeToStr(D)); };
    const auto flag = [](bool B) { return AnsiString(BoolToTrueFalse(B)); };
    AnsiString text;
    for (int i = 0; i < Count(); ++i) {
        const TKorvantaParticipant* p = Items(i);
        // The ";" after Created lies inside the record, so splitting the text at ";" yields two
        // pieces per participant: one with two fields and one with ten.
        text += p->KorvantaID() + "|" + date(p->Created()) + ";" + p->BSNR() + "|" + p->Name() + "|" +
                p->DisplayTyp() + "|" + flag(p->Local()) + "|" + flag(p->Favorite()) + "|" +
                flag(p->Suspended()) + "|" + flag(p->Active()) + "|" + flag(p->Blocked()) + "|" +
                date(p->Deleted()) + "|" + p->KorvantaServerID() + ";";
    }
    return RemoveTrailingCharA(text, ';');
}

} // namespace korvanta
