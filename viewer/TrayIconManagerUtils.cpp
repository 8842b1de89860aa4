#include "TrayIconManagerUtils.h"

#include "runtime/Globals.h"

#include <QSystemTrayIcon>

namespace korvanta {

namespace {
constinit GlobalSlot<TTrayIconManager> g_trayIconManager;
} // namespace

TTrayIconManager& TrayIconManager() {
    return g_trayIconManager.Get();
}

} // namespace korvanta
