/*
 * Gives access to the shared update options, kept in a slot that is constant-initialised and so
 * independent of start-up order.
 */
#include "update/UpdateOptions.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TUpdateOptions> g_updateOptions;
} // namespace

TUpdateOptions& UpdateOptions() {
    return g_updateOptions.Get();
}

} // namespace korvanta
