// The menu items and actions a user form carries as text, as forms from other practices bring
// them: building the popup menu and the action list must never crash, hang or build without bound,
// and reading them back must write a text the reader takes again unchanged.
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserActionListObj.h"
#include "holders/UserPopupMenuObj.h"

#include "forms/CustomForm.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QApplication& menuTextFuzzerApplication() {
    static int argc = 1;
    static char name[] = "MenuTextFuzzer";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(argc, argv);
    static bool registered = (korvanta::RegisterNonVisualHolderBindings(), true);
    Q_UNUSED(registered)
    return application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    menuTextFuzzerApplication();
    const korvanta::AnsiString text =
        korvanta::AnsiString::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    korvanta::TForm form;
    using B1 = korvanta::TUserPopupMenuObjBinding;
    using B2 = korvanta::TUserActionListObjBinding;

    korvanta::TUserPopupMenuObj menu;
    menu.CreateControl(&form, &form);
    menu.SetMenuItemsString(text);
    B1::CopyMenuItemsSelfToControl(menu);
    B1::CopyMenuItemsControlToSelf(menu);
    const korvanta::AnsiString items = menu.MenuItemsString();
    B1::CopyMenuItemsSelfToControl(menu);
    B1::CopyMenuItemsControlToSelf(menu);
    if (menu.MenuItemsString() != items)
        std::abort();

    korvanta::TUserActionListObj actions;
    actions.CreateControl(&form, &form);
    actions.SetActionsString(text);
    B2::CopyActionsSelfToControl(actions);
    B2::CopyActionsControlToSelf(actions);
    const korvanta::AnsiString written = actions.ActionsString();
    B2::CopyActionsSelfToControl(actions);
    B2::CopyActionsControlToSelf(actions);
    if (actions.ActionsString() != written)
        std::abort();
    return 0;
}
