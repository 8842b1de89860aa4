/*
 * Keeps the shared settings object in a global slot, which OptionsSV() reads and ResetOptionsSV()
 * empties.
 */
#include "OptionsSVUtils.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TOptionsSV> g_optionsSV;
} // namespace

TOptionsSV::TOptionsSV(QObject* AOwner) : TStreamableClass(AOwner) {}

TOptionsSV& OptionsSV() {
    return g_optionsSV.Get();
}

void ResetOptionsSV() {
    g_optionsSV.Reset();
}

} // namespace korvanta
