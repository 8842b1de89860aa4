#include "SystemUtils.h"

#include "Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TSystemClas> g_systemClas;
} // namespace

TSystemClas& SystemClas() {
    return g_systemClas.Get();
}

} // namespace korvanta
