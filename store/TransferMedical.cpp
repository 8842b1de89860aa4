/*
 * Generates the constructor, Add and Items of four medical lists from one macro, as they differ
 * only in their types.
 */
#include "TransferMedical.h"

namespace korvanta {

// Item names both the class the base creates and the cast target, so the two cannot drift apart.
#define KORVANTA_MEDICAL_LIST(List, Item)                                                                    \
    List::List(QObject* parent) : TDBCollection(TItemClass::Of<Item>(), parent) {}                           \
    Item* List::Add() {                                                                                      \
        return static_cast<Item*>(TDBCollection::Add());                                                     \
    }                                                                                                        \
    Item* List::Items(int Index) const {                                                                     \
        return static_cast<Item*>(TDBCollection::Items(Index));                                              \
    }

// A pairing that contradicts the header does not compile, because the return types would differ.
KORVANTA_MEDICAL_LIST(TTransferLaborwerte, TTransferLaborwert)
KORVANTA_MEDICAL_LIST(TTransferMedikamente, TTransferMedikament)
KORVANTA_MEDICAL_LIST(TTransferDiagnosen, TTransferDiagnose)
KORVANTA_MEDICAL_LIST(TTransferZiffern, TTransferZiffer)

#undef KORVANTA_MEDICAL_LIST

} // namespace korvanta
