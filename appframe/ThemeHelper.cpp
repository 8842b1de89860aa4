/*
 * Sets the flag ThemesInUse and hands out the one program-wide helper object.
 */
#include "ThemeHelper.h"

#include "runtime/Globals.h"

namespace korvanta {

namespace {

constinit GlobalSlot<TThemeHelper> g_themeHelper;

} // namespace

void TThemeHelper::Initialisize() {
    ThemesInUse = true;
}

TThemeHelper& ThemeHelper() {
    return g_themeHelper.Get();
}

} // namespace korvanta
