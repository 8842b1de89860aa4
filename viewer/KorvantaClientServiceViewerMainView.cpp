// The viewer main window's actions, main-menu bar, button bar and context menu.
#include "KorvantaClientServiceViewerMainFrm.h"

#include "ActionItemsUtils.h"
#include "ActionUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListTables.h"
#include "MenuItemsUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsSVFrm.h"
#include "OptionsSVUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ToolBarItemsUtils.h"
#include "ToolBarManagerUtils.h"
#include "ViewSVUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/MainMenu.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "menus/MenuView.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CoolBar.h"
#include "widgets/Panel.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QApplication>

namespace korvanta {

namespace {

// Looks up a picture's index by file name in the 16x16 table, which belongs to the image list set
// on ActionList1.
int viewerMainPicture(const char* Name) {
    return ImageListTable16x16().IndexOf(QLatin1String(Name));
}

} // namespace

void TfrmKorvantaDorqServiceViewerMain::CreateActions() {
    // The actions get picture indices below, and these count in this image list.
    ActionList1->SetImages(ImageList16x16());
    using W = TfrmKorvantaDorqServiceViewerMain;
    // Rebuilds an action from the action item with this GUID. The existing action goes in and the
    // result must be stored back in the member. The handler is a member pointer, wrapped so that
    // it is called on this window.
    const auto fromItem = [this](TActionEx* Action, void (W::*Handler)(QObject*), const char* GUID) {
        return CreateActionOfActionItem(
            Action, this, ActionList1, [this, Handler](QObject* Sender) { (this->*Handler)(Sender); },
            AnsiString(GUID));
    };
    // Creates an action whose caption, hint and picture are given here and not by an action item.
    // It does not receive the old action, so the callers delete that one first.
    const auto own = [this](const QString& Caption, const QString& Hint, int Picture,
                            void (W::*Handler)(QObject*)) {
        return ActionManager().CreateAction(
            this, ActionList1, Caption, Hint, 0, Picture,
            [this, Handler](QObject* Sender) { (this->*Handler)(Sender); }, nullptr, QString(), false, false);
    };
    namespace G = ViewerActionGUID;
    actRunService = fromItem(actRunService, &W::actRunServiceExecute, G::RunService);
    actStopService = fromItem(actStopService, &W::actStopServiceExecute, G::StopService);
    // Deleting a null pointer does nothing, so this also works when no action has been set yet.
    delete actInstallService;
    actInstallService =
        own(QStringLiteral("Installieren"), QStringLiteral("Installiert den Korvanta Derudi-Server-Dienst"),
            viewerMainPicture("CD.png"), &W::actInstallServiceExecute);
    delete actUninstallService;
    actUninstallService = own(QStringLiteral("Deinstallieren"),
                              QStringLiteral("Deinstalliert den Korvanta Derudi-Server-Dienst"),
                              viewerMainPicture("Delete.png"), &W::actUninstallServiceExecute);
    actCopy = fromItem(actCopy, &W::actCopyExecute, G::Copy);
    actDelete = fromItem(actDelete, &W::actDeleteExecute, G::Delete);
    actShowMainMenu = fromItem(actShowMainMenu, &W::actShowMainMenuExecute, G::ShowMainMenu);
    actShowToolBar = fromItem(actShowToolBar, &W::actShowToolBarExecute, G::ShowToolBar);
    delete actClearProtocol;
    // No caption and no picture: this action and the next one serve the protocol header, where
    // CreateProtocolButtons supplies the pictures.
    actClearProtocol = own(QString(), QStringLiteral("Protokoll löschen"), -1, &W::actClearProtocolExecute);
    delete actFocuseProtocol;
    actFocuseProtocol =
        own(QString(), QStringLiteral("Letzte Protokollzeile fokussieren"), -1, &W::actFocuseProtocolExecute);
    actOptions = fromItem(actOptions, &W::actOptionsExecute, G::Options);
    actAppInfo = fromItem(actAppInfo, &W::actAppInfoExecute, G::AppInfo);
    actHideForm = fromItem(actHideForm, &W::actHideFormExecute, G::HideForm);
    actShowForm = fromItem(actShowForm, &W::actShowFormExecute, G::ShowForm);
    actShutDown = fromItem(actShutDown, &W::actShutDownExecute, G::ShutDown);
}

// The window and both lists share one menu. PopupMenu1Popup decides by the keyboard focus which
// entries it gets.
void TfrmKorvantaDorqServiceViewerMain::AssignPopupMenus() {
    PopupMenu1->SetImages(ImageList16x16());
    SetPopupMenu(PopupMenu1);
    SetTvPopupMenu(TvProtocolService, PopupMenu1);
    SetTvPopupMenu(TvProtocol, PopupMenu1);
}

// The menu is created without entries and handed to the tool bar manager; the window is its owner.
void TfrmKorvantaDorqServiceViewerMain::CreateToolBarPopupMenu() {
    auto* menu = new TPopupMenu(this);
    menu->SetName(QStringLiteral("PopupMenuToolBar"));
    menu->SetImages(ImageList16x16());
    ToolBarManager().SetBarPopupMenu(menu);
}

// Builds the entries below Parent, depth first, by calling itself for each entry's children. A
// null or differently typed object ends the descent, which is how an entry without children is
// handled.
void TfrmKorvantaDorqServiceViewerMain::AddSubMenuItems(TMenuItem* Parent, QObject* SubMenuItems) {
    auto* items = qobject_cast<TSubMenuItems*>(SubMenuItems);
    if (!items)
        return;
    for (int i = 0; i < items->Count(); ++i) {
        const TSubMenuItem& sub = *items->Items(i);
        // A hidden separator is not created at all, whereas other hidden entries are created and
        // then made invisible below.
        if (sub.Caption() == AnsiString("-") && !sub.Visible())
            continue;
        // May find nothing; the entry is then created without an action.
        TAction* action = ActionItems().FindActionOverActionGUID(sub.ActionGUID());
        // Owned by the main menu, so that a new menu frees the old entries.
        TMenuItem* item =
            MenuManager().CreateMenuItem(MainMenu1.data(), Parent, action, sub.Caption().toQString());
        // The null test matters: without it, an entry with no action would match while
        // actShowMainMenu is still null. The item is remembered for use outside this method.
        if (action && action == actShowMainMenu)
            GlobalMenuItemShowMainMenu = item;
        if (action && action == actShowToolBar)
            GlobalMenuItemShowToolBar = item;
        // These values are written after the item was created with its action, so the stored entry
        // has the last word on caption, state and picture.
        item->SetCaption(sub.Caption().toQString());
        item->SetHint(sub.Hint().toQString());
        item->SetChecked(sub.Checked());
        item->SetDefault(sub.Default());
        item->SetEnabled(sub.Enabled());
        item->SetShortCut(sub.ShortCut());
        item->SetImageIndex(sub.ImageIndex());
        item->SetVisible(sub.Visible());
        AddSubMenuItems(item, sub.ChildSubMenuItems());
    }
}

// Builds the menu and its button bar from MainMenuItems and can be called again: the old menu and
// bar are deleted first. Buttons and top entries share their index, and DropDownMainMenu relies on
// that.
void TfrmKorvantaDorqServiceViewerMain::CreateMainMenu() {
    // The returned value has to go back to LeaveMethode at the end, which closes this entry in the
    // log.
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvanta.CreateMainMenu..."));
    try {
        // 1.
        delete MainMenu1;
        delete MainMenuToolBar;
        // 2.
        auto* bar = new TToolBar(this);
        bar->SetName(QStringLiteral("MainMenuToolBar"));
        bar->SetParent(CoolBar);
        bar->SetText(QString());
        bar->SetShowCaptions(true);
        bar->SetEdgeBorders({});
        bar->SetFlat(true);
        bar->SetAutoSize(true);
        bar->SetAlign(vcl::TAlign::alTop);
        bar->SetColor(TColor(ToolBarItems().ToolBarColor()));
        MainMenuToolBar = bar;
        // 3. Not the window's menu bar: its entries drop down from the bar's buttons.
        auto* menu = new TMainMenu(this);
        menu->SetName(QStringLiteral("MainMenu1"));
        menu->SetImages(ImageList16x16());
        menu->SetAutoHotkeys(vcl::TMenuItemAutoFlag::maAutomatic);
        MainMenu1 = menu;
        // 4. and 5.
        TMainMenuItems& entries = MainMenuItems();
        for (int i = 0; i < entries.Count(); ++i) {
            TMainMenuItem& entry = *entries.Items(i);
            TMenuItem* top = MenuManager().CreateMainMenuItem(menu, menu, entry.Caption().toQString());
            // A hidden main entry is still created, so it keeps its place and its button is hidden
            // as well.
            top->SetVisible(entry.Visible());
            // Item and entry point at each other. The item is freed with its menu, so each rebuild
            // has to set the entry's pointer anew.
            top->SetTagObject(&entry);
            entry.SetMenuItem(top);
            AddSubMenuItems(top, entry.SubMenuItems());
        }
        // 6. One grouped, auto-sized button per main entry, in order.
        for (int i = 0; i < menu->Items()->Count(); ++i) {
            // Runs over the finished menu, not over MainMenuItems, so that button i always belongs
            // to item i.
            TMenuItem* top = menu->Items()->Items(i);
            auto* button = new TToolButton(bar);
            // Names count from 1 while indices count from 0: the button for item 0 is
            // MainMenuButton1.
            button->SetName(QStringLiteral("MainMenuButton%1").arg(i + 1));
            button->SetParent(bar);
            // A position far to the right places each new button behind those already on the bar,
            // which keeps the order of the entries.
            button->SetLeft(10000);
            button->SetGrouped(true);
            button->SetAutoSize(true);
            button->SetText(top->Caption());
            button->SetVisible(top->Visible());
            // Captures the index and not the item, so the click looks the item up in the menu that
            // exists at that moment.
            button->OnClick = [this, i](QObject*) { DropDownMainMenu(i); };
        }
    } catch (const std::exception& e) {
        // A failure ends the building and appears as a protocol entry instead of leaving this
        // method. What was built up to then stays.
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TfrmMain.CreateMainMenu... ") +
                                                            ExceptionMessage(e));
    }
    // Placed behind the catch, so it is reached after a reported failure too.
    Logger().LeaveMethode(trace);
}

// Opens the main entry with this index below its button. It returns null when the menu or bar is
// missing or when the index lies outside either of them, which can happen if building broke off
// between entries and buttons.
QMenu* TfrmKorvantaDorqServiceViewerMain::DropDownMainMenu(int Index) {
    if (!MainMenu1 || !MainMenuToolBar || Index < 0 || Index >= MainMenu1->Items()->Count() ||
        Index >= MainMenuToolBar->ButtonCount())
        return nullptr;
    TToolButton* button = MainMenuToolBar->Buttons(Index);
    // Built as the menu stands now, so the entries show their actions' current states.
    SetActions();
    auto* view = new TMenuView(*MainMenu1->Items()->Items(Index), button);
    // The view deletes itself when it closes, so a caller must not hold on to the returned
    // pointer.
    view->setAttribute(Qt::WA_DeleteOnClose);
    // The point is the button's lower left corner: for a button 24 pixels high, 24 below its top
    // edge, converted to screen coordinates.
    view->popup(button->mapToGlobal(QPoint(0, button->height())));
    return view;
}

void TfrmKorvantaDorqServiceViewerMain::PopupMenu1Popup(QObject*) {
    // The menu is filled afresh each time it opens, so the old entries must go first. During a
    // shutdown it stays empty.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, false);
    if (ApplicationManager().WantShutDown())
        return;
    // Brings the actions up to date before entries are made from them.
    SetActions();
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actRunService, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actStopService, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    // Copy, delete and the extra entries work on a list, so they appear only when one has the
    // focus.
    if (FocusedProtocolTree()) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCopy, QString());
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    }
    TMenuItemEx* view = MenuManager().CreateDefaultPopupMenuItem(
        this, PopupMenu1, nullptr, Gw(LibraryLanguages(), 476), nullptr, 0, true, false, -1);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, view, actShowMainMenu, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, view, actShowToolBar, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actHideForm, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actShutDown, QString());
    SetActions();
}

// A bar that does not exist counts as hidden.
bool TfrmKorvantaDorqServiceViewerMain::ToolBarVisible() const {
    const TPanel* bar = ToolBarManager().BarPanel();
    return bar && bar->Visible();
}

void TfrmKorvantaDorqServiceViewerMain::SetToolBarVisible(bool Value) {
    if (TPanel* bar = ToolBarManager().BarPanel())
        bar->SetVisible(Value);
}

// Brings enabled states and check marks in line with the service, the bars and the selection. It
// is called before each menu opens, so the conditions live here and not in the menus.
void TfrmKorvantaDorqServiceViewerMain::SetActions() {
    // Before CreateActions there is nothing to set, and actShowMainMenu stands in for all the
    // actions used below.
    if (!actShowMainMenu || ApplicationManager().WantShutDown())
        return;
    const bool loading = ApplicationManager().HasApplicationState({asLoading});
    setServiceActions(loading);
    actShowMainMenu->SetEnabled(!loading);
    // Read from the bar itself, so the mark is right even if something else has shown or hidden
    // it.
    actShowMainMenu->SetChecked(MainMenuToolBar && MainMenuToolBar->Visible());
    actShowToolBar->SetEnabled(!loading);
    actShowToolBar->SetChecked(ToolBarVisible());
    for (TActionEx* action : {actOptions, actHideForm, actShutDown})
        action->SetEnabled(!loading);
    const TVirtualStringTree* tv = FocusedProtocolTree();
    // Needs the focus as well as a selection: three selected lines do not enable copy and delete
    // while the focus is outside both lists. Loading disables them too.
    const bool selected = tv && !loading && tv->SelectedCount() > 0;
    actCopy->SetEnabled(selected);
    actDelete->SetEnabled(selected);
}

void TfrmKorvantaDorqServiceViewerMain::actShowMainMenuExecute(QObject*) {
    if (!MainMenuToolBar)
        return;
    MainMenuToolBar->SetVisible(!MainMenuToolBar->Visible());
    // Taken from the bar after the switch, not from the action's previous mark.
    actShowMainMenu->SetChecked(MainMenuToolBar->Visible());
}

void TfrmKorvantaDorqServiceViewerMain::actShowToolBarExecute(QObject*) {
    SetToolBarVisible(!ToolBarVisible());
    // Asks again instead of assuming success: without a bar nothing was switched, and the mark
    // stays off.
    actShowToolBar->SetChecked(ToolBarVisible());
}

void TfrmKorvantaDorqServiceViewerMain::actHideFormExecute(QObject*) {
    // Ignored once a shutdown is wanted, as is showing the window again.
    if (!ApplicationManager().WantShutDown())
        hideToNotificationArea();
}

void TfrmKorvantaDorqServiceViewerMain::actShowFormExecute(QObject*) {
    if (!ApplicationManager().WantShutDown())
        Show();
}

void TfrmKorvantaDorqServiceViewerMain::actShutDownExecute(QObject*) {
    // Goes through the window's own Close instead of ending the application here.
    Close();
}

void TfrmKorvantaDorqServiceViewerMain::actOptionsExecute(QObject*) {
    auto* dialog = new TfrmOptionenSV(this);
    // The action stays checked for as long as the dialog is open; both ways out below have to
    // reset it.
    actOptions->SetChecked(true);
    try {
        // The background is loaded anew only after OK. The option is passed on one higher, so a
        // setting of 0 becomes 1.
        if (dialog->ShowModal() == mrOk)
            LoadTvBackground(TvProtocol, QStringLiteral("TvProtocol"),
                             OptionsSV().ShowTvBackgroundPictures() + 1);
    } catch (...) {
        // Frees the dialog and resets the mark before the exception travels on, since the lines
        // after the try are not reached then.
        delete dialog;
        actOptions->SetChecked(false);
        throw;
    }
    delete dialog;
    actOptions->SetChecked(false);
}

} // namespace korvanta
