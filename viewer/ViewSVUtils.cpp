/*
 * Fills the viewer's shortcut, action, main menu and tool bar tables. Each Load method hands its
 * table's loader a callback to the matching FirstInitialisize method, which writes the built-in
 * rows. The rows are linked by GUID: an action row names a shortcut, and a menu or tool bar row
 * names an action. Menu and tool bar rows look their action up in ActionItems() at the moment they
 * are added and copy its look, so the actions have to be in place by then; a row whose action
 * isn't found uses its own texts.
 */
#include "ViewSVUtils.h"

#include "ActionItemsUtils.h"
#include "ActionUtils.h"
#include "ImageListTables.h"
#include "ItemTables.h"
#include "MenuItemsUtils.h"
#include "ShortCutItemsUtils.h"
#include "ToolBarItemsUtils.h"
#include "WordLists.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"

#include <vector>

namespace korvanta {

namespace {

// Constant-initialised, so the slot is ready even for code that runs during static initialisation.
constinit GlobalSlot<TViewManagerSV> g_viewManagerSV;

// clang-format off
const TDefaultShortCut ViewerShortCutRows[] = {
    {"57FB76280FD34A129CFB1E0B9071377F", "Strg+E", "Bearbeiten"},
    {"F7FE166487F640B798535BA7D6CD8E47", "Strg+C", "Kopieren"},
    {"4900218165644C11A2C3461314637B41", "Strg+Entf", "Löschen"},
    {"D3E0296EA1584849AA5B33A476C4D12E", "Esc", "Schließen"},
    {"20B87A4A598543328B68C1DF21E70A9A", "Strg+U", "Übernehmen und schließen"},
    {"CE00CD760B0D4A82BA2E3764DF3B1E6A", "Strg+R", "Dienst starten"},
    {"6179A1DD15CB4743A22A3541833104C2", "Strg+Y", "Dienst beenden"},
    {"02A283FE92C34BC387DB9CC7412DFAA1", "Strg+S", "Speichern"},
    {"3606D8DF90A84D4082183F0802563F35", "Strg+Alt+O", "Optionen"},
    {"5CC5558153974EE4A05EF038D5DADCBA", "Umsch+Strg+H", "Hauptmenü"},
    {"A4119B0E29EC4FF8B5D0232420896AF5", "Umsch+Strg+T", "Toolbar"},
    {"0078C2E659F94F54938DF6C4D1665D47", "F3", "Suchen"},
    {"8E4E88E5089148F2803233CACA31356C", "Strg+F3", "Suchen"},
};
// clang-format on

QString viewerText(const char* Text) {
    // The literals hold umlauts and are read as UTF-8, whatever the system's code page.
    return QString::fromUtf8(Text);
}

// Built when asked, so the words come in the language current then.
std::vector<TDefaultAction> viewerActionRows() {
    // The fourth column is the GUID of a row in ViewerShortCutRows: RunService names CE00CD76...,
    // which is "Strg+R" there. An empty string means the action has no key. The two search actions
    // share caption and picture and differ only in their key, "F3" and "Strg+F3", because an
    // action refers to a single shortcut.
    const TLanguages* app = ApplicationLanguages();
    const TLanguages* lib = LibraryLanguages();
    const QString start = viewerText("Startet den Korvanta Derudi-Server-Dienst");
    const QString stop = viewerText("Beendet den Korvanta Derudi-Server-Dienst");
    // clang-format off
    return {
        {ViewerActionGUID::RunService, viewerText("Starten"), start, "CE00CD760B0D4A82BA2E3764DF3B1E6A", "gear_add.png"},
        {ViewerActionGUID::StopService, viewerText("Anhalten"), stop, "6179A1DD15CB4743A22A3541833104C2", "gear_delete.png"},
        {ViewerActionGUID::Copy, Gw(lib, 512), Gw(lib, 512), "F7FE166487F640B798535BA7D6CD8E47", "Copy.png"},
        {ViewerActionGUID::Delete, Gw(lib, 293), Gw(lib, 485), "4900218165644C11A2C3461314637B41", "Delete.png"},
        {ViewerActionGUID::Options, Gw(lib, 302), Gw(lib, 663), "3606D8DF90A84D4082183F0802563F35", "Optionen.png"},
        {"496167CA8FA84C54B1741C4F9244088F", Gw(lib, 246), Gw(lib, 246), "0078C2E659F94F54938DF6C4D1665D47", "Fernglas.png"},
        {"E2E0B18971534A7C8FA40DF67F9EAFC8", Gw(lib, 246), Gw(lib, 246), "8E4E88E5089148F2803233CACA31356C", "Fernglas.png"},
        {ViewerActionGUID::View, Gw(lib, 476), Gw(lib, 476), "", ""},
        {ViewerActionGUID::ShowMainMenu, Gw(lib, 227), Gw(lib, 228), "5CC5558153974EE4A05EF038D5DADCBA", ""},
        {ViewerActionGUID::ShowToolBar, Gw(lib, 229), Gw(lib, 230), "A4119B0E29EC4FF8B5D0232420896AF5", ""},
        {ViewerActionGUID::ShowForm, Gw(lib, 269), Gw(lib, 638), "", "ShowForm.png"},
        {ViewerActionGUID::HideForm, Gw(lib, 45), Gw(lib, 637), "", "Window.png"},
        {ViewerActionGUID::ShutDown, Gw(app, 40), Gw(app, 41), "", "Close.png"},
    };
    // clang-format on
}

// Gives the picture's position in the 16x16 table. An empty name gives -1 without a lookup, which
// stands for no picture.
int viewerPicture(const char* Picture) {
    return *Picture ? ImageListTable16x16().IndexOf(QLatin1String(Picture)) : -1;
}

// One sub-menu entry: the look of its action item when that exists, else the fallback.
struct TViewerSubMenuRow {
    // The item's own identity, distinct from ActionGUID, which links it to an action.
    const char* GUID;
    const char* ActionGUID; // empty: none
    QString Caption;
    QString Hint;
    const char* Picture;
};

// Adds the entry at the end of Items. The action is looked up once, here, and its values are
// copied, so this code doesn't carry later changes of the action over to the entry.
void addViewerSubMenuItem(TSubMenuItems& Items, const TViewerSubMenuRow& Row) {
    TSubMenuItem* item = Items.Add();
    item->SetGUID(AnsiString(Row.GUID));
    const AnsiString actionGUID(Row.ActionGUID);
    const int index = actionGUID.isEmpty() ? -1 : ActionItems().IndexOfGUID(actionGUID);
    // When the action exists, the row's caption, hint and picture are ignored. The "Dienst
    // starten" entry thus takes the action's caption, "Starten" with the built-in actions, and its
    // own words appear only if the action is missing.
    if (index >= 0) {
        const TActionItem& action = *ActionItems().Items(index);
        item->SetActionGUID(actionGUID);
        item->SetCaption(action.Caption());
        item->SetHint(action.Hint());
        item->SetImageIndex(action.ImageIndex());
        item->SetShortCut(action.ShortCut());
        item->SetShortCutGUID(action.ShortCutGUID());
        return;
    }
    // Reached by separators and by rows whose action isn't in the table. The action GUID isn't
    // stored then, so the entry keeps no link to an action that can't be found, and it gets no
    // shortcut.
    item->SetCaption(AnsiString(Row.Caption));
    item->SetHint(AnsiString(Row.Hint));
    item->SetImageIndex(viewerPicture(Row.Picture));
}

// Adds a top-level entry and returns its own sub-item list, so the caller can fill it with
// addViewerSubMenuItem. Top-level entries get only a caption and a GUID, no action.
TSubMenuItems& addViewerMainMenuItem(const QString& Caption, const char* GUID) {
    TMainMenuItem* item = MainMenuItems().Add();
    item->SetCaption(AnsiString(Caption));
    item->SetGUID(AnsiString(GUID));
    return *item->SubMenuItems();
}

} // namespace

TViewManagerSV& ViewManagerSV() {
    return g_viewManagerSV.Get();
}

void TViewManagerSV::LoadShortCutItems() {
    LoadShortCutTable([this] { FirstInitialisizeShortCutItems(); });
}

void TViewManagerSV::LoadActionItems() {
    LoadActionTable([this] { FirstInitialisizeActions(); });
}

void TViewManagerSV::LoadMainMenuItems() {
    Logger().Write(QStringLiteral("Hauptmenü wird geladen..."));
    TMainMenuItems& items = MainMenuItems();
    // The first callback reads the additions file into the same table, the second supplies the
    // built-in menu.
    LoadItemTable(
        items, MyAppSystemFolder, MainMenuFileName,
        [&items] { items.AddNewItemsFromFile(MyAppSystemFolder + QStringLiteral("/AddMainMenu.Txt")); },
        [this] { FirstInitialisizeMainMenuItems(); });
}

void TViewManagerSV::LoadToolBarItems() {
    Logger().Write(QStringLiteral("ToolBar wird geladen..."));
    // The empty argument takes the place of the additions callback: the tool bar has no such file.
    LoadItemTable(ToolBarItems(), MyAppSystemFolder, ToolBarFileName, {},
                  [this] { FirstInitialisizeToolBarItems(); });
}

void TViewManagerSV::FirstInitialisizeShortCutItems() {
    const int trace = Logger().EnterMethode(QStringLiteral("FirstInitialisizeShortCutItems..."));
    FillShortCutTable(ViewerShortCutRows);
    Logger().LeaveMethode(trace);
}

// The rows are built anew on each call, unlike the constant shortcut rows, because their captions
// depend on the current language.
void TViewManagerSV::FirstInitialisizeActions() {
    const int trace = Logger().EnterMethode(QStringLiteral("FirstInitialisizeActions..."));
    FillActionTable(viewerActionRows());
    Logger().LeaveMethode(trace);
}

void TViewManagerSV::FirstInitialisizeMainMenuItems() {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvanta.FirstInitialisizeMainMenuItems..."));
    // Emptied first, so that a repeated call doesn't double the entries.
    MainMenuItems().Clear();
    const TLanguages* app = ApplicationLanguages();
    const TLanguages* lib = LibraryLanguages();
    const QString separator = QStringLiteral("-");

    TSubMenuItems& program = addViewerMainMenuItem(Gw(lib, 781), "E27B50D6E89C4C06A15B245F8A272964");
    addViewerSubMenuItem(program, {"CFE2639C982943BD89DF2DF4EF1B36AF", ViewerActionGUID::HideForm,
                                   Gw(lib, 45), Gw(lib, 637), "Window.png"});
    addViewerSubMenuItem(program, {"1772D5F07BB4490EA38248C5BB7AEE5E", ViewerActionGUID::ShutDown,
                                   Gw(app, 40), Gw(app, 41), "KorvantaClient.png"});

    TSubMenuItems& service = addViewerMainMenuItem(Gw(lib, 525), "F7814992C4CB4789AE5882BBF69BE79C");
    addViewerSubMenuItem(service, {"5D5FBCF2A3DC47D88DA8D1D882040489", ViewerActionGUID::RunService,
                                   viewerText("Dienst starten"),
                                   viewerText("Startet den Korvanta Derudi-Server-Dienst"), "gear_add.png"});
    addViewerSubMenuItem(service,
                         {"51401A52D126434389F7E5DF855178B7", ViewerActionGUID::StopService,
                          viewerText("Dienst anhalten"),
                          viewerText("Beendet den Korvanta Derudi-Server-Dienst"), "gear_delete.png"});

    TSubMenuItems& view = addViewerMainMenuItem(Gw(lib, 476), "834D1730A1D84CE1915ABFAE65CA7D79");
    // A separator is an ordinary entry with the caption "-". Its empty action GUID skips the
    // lookup and its empty picture name gives -1.
    addViewerSubMenuItem(view, {"41BBE4AF126146E4AA8E29EDCFD7D40F", "", separator, {}, ""});
    addViewerSubMenuItem(view, {"38C6F776EC064971807F0E23F8266133", ViewerActionGUID::View, Gw(lib, 476),
                                Gw(lib, 476), "White.png"});
    // Takes the entry added just before, to hang a second menu level below it. With the separator
    // at 0 and this entry at 1, Count() is 2 and the index is 1; an entry added in between would
    // receive the children instead.
    TSubMenuItems& bars = *view.Items(view.Count() - 1)->ChildSubMenuItems();
    addViewerSubMenuItem(bars, {"9E397B69517B4CBCBB76E2EA83AC90AC", ViewerActionGUID::ShowMainMenu,
                                Gw(lib, 227), Gw(lib, 228), "White.png"});
    addViewerSubMenuItem(bars, {"C1622F2FA983496DB17D191F289590C9", ViewerActionGUID::ShowToolBar,
                                Gw(lib, 229), Gw(lib, 230), "White.png"});

    TSubMenuItems& extras = addViewerMainMenuItem(Gw(lib, 203), "78AB5387BB5F41F983E3D3582523FDB4");
    const TStandardActionCaptions& standard = StandardActionCaptions();
    // The fallback words come from the standard captions here, not from a word list number as in
    // the neighbouring menus.
    addViewerSubMenuItem(extras, {"7BED9A19505945428BE382DD4BF625B7", ViewerActionGUID::Options,
                                  standard.OptionsCaption, standard.OptionsHint, "Optionen.png"});
    addViewerSubMenuItem(extras, {"97FDD092A85C48DC906DBD0C41BB6494", "", separator, {}, ""});
    Logger().LeaveMethode(trace);
}

// Rebuilds the tool bar from the rows below, in their order. It follows the same
// action-or-fallback rule as the sub-menu entries, but differs in the picture and in what it
// copies from the action.
void TViewManagerSV::FirstInitialisizeToolBarItems() {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvanta.FirstInitialisizeToolBarItems..."));
    TToolBarItems& items = ToolBarItems();
    items.Initialisize();
    items.Clear();
    const TLanguages* app = ApplicationLanguages();
    const TLanguages* lib = LibraryLanguages();
    const TStandardActionCaptions& standard = StandardActionCaptions();
    struct TViewerToolBarRow {
        const char* GUID;
        const char* ActionGUID;
        QString Caption;
        QString Hint;
        const char* Picture;
    };
    // clang-format off
    const TViewerToolBarRow rows[] = {
        {"FD57B59FDE074678B15ED73EBBF1CF7D", ViewerActionGUID::RunService, viewerText("Starten"), viewerText("Startet den Korvanta Derudi-Server-Dienst"), "gear_add.png"},
        {"9DD6DBF11D4E46FAB952D4C6DA425F88", ViewerActionGUID::StopService, viewerText("Anhalten"), viewerText("Beendet den Korvanta Derudi-Server-Dienst"), "gear_delete.png"},
        {"440028EAFCA143F5ABD9ACADF3E152B1", ViewerActionGUID::Options, standard.OptionsCaption, standard.OptionsHint, "Optionen.png"},
        {"5DAD78C97EB1464AB551EDFADA11D47A", ViewerActionGUID::HideForm, Gw(lib, 45), Gw(lib, 637), "Window.png"},
        {"22CCFD00CE6147BD81731E485871F2F8", ViewerActionGUID::ShutDown, Gw(app, 40), Gw(app, 41), "Close.png"},
    };
    // clang-format on
    for (const TViewerToolBarRow& row : rows) {
        TToolBarItem* item = items.Add();
        item->SetGUID(AnsiString(row.GUID));
        // Set before the lookup and not replaced afterwards: a tool bar button keeps the row's
        // picture even when its action has another, while a menu entry takes the action's.
        item->SetImageIndex(viewerPicture(row.Picture));
        const AnsiString actionGUID(row.ActionGUID);
        const int index = ActionItems().IndexOfGUID(actionGUID);
        // Without its action the button still appears with caption, hint and picture, but has no
        // shortcut and nothing assigned to run.
        if (index < 0) {
            item->SetCaption(AnsiString(row.Caption));
            item->SetHint(AnsiString(row.Hint));
            continue;
        }
        const TActionItem& action = *ActionItems().Items(index);
        item->SetActionGUID(actionGUID);
        item->SetCaption(action.Caption());
        item->SetHint(action.Hint());
        item->SetShortCut(action.ShortCut());
        item->SetShortCutGUID(action.ShortCutGUID());
        // Visibility and the action object are copied only for the tool bar; the sub-menu entries
        // leave both untouched. An action hidden at this moment gives a hidden button.
        item->SetVisible(action.Visible());
        item->SetAction(action.Action());
    }
    Logger().LeaveMethode(trace);
}

} // namespace korvanta
