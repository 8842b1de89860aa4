#include "ApplicationHooks.h"

#include "EventHandlerUtils.h"
#include "KeyboardManager.h"
#include "PaintBoxItems.h"
#include "ToolBarManagerUtils.h"
#include "WindowsManager.h"

#include <memory>

namespace korvanta {

void WireApplicationHooks() {
    // Through the accessor: the hub outlives any one manager.
    EventHandler().OnExecuteColorDialog = [](QObject* Sender, int aColor, int& ResultColor, TOnChangeFarbauswahl) {
        // A callback that does nothing, so that the window manager's own is not called either.
        return WindowsManager().ExecuteColorDialog(Sender, aColor, ResultColor, [](QObject*, int) {});
    };
    EventHandler().OnExecuteTvExport = [](QObject* Sender, QObject* aTv) {
        WindowsManager().ExecuteTvExport(Sender, aTv);
    };
    EventHandler().OnExecuteTvColumns = [](QObject* Sender, QObject* aTv) {
        WindowsManager().ExecuteEditTvColumns(Sender, aTv);
    };
    EventHandler().OnExecuteTvAnsicht = [](QObject* Sender, QObject* aTv, QObject* aZeitsprung) {
        WindowsManager().ExecuteTvAnsicht(Sender, aTv, aZeitsprung);
    };
    EventHandler().OnExecuteTvBackground = [](QObject* Sender, QObject* aTv) {
        WindowsManager().ExecuteTvBackground(Sender, aTv);
    };
    KeyboardManager().InstallHook();
    ToolBarManager().SetPaintBoxItemsFactory([] { return std::make_unique<TPaintBoxItems>(); });
}

} // namespace korvanta
