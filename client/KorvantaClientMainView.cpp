// The main window's layout, views, actions and menus.
#include "KorvantaClientMainFrm.h"

#include "ActionItemsUtils.h"
#include "ActionUtils.h"
#include "ClientMainLayout.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListTables.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "SQLiteAccess.h"
#include "TVJobs.h"
#include "TvSearchEdit.h"
#include "ZeitsprungUtils.h"
#include "connection/KorvantaInterface.h"
#include "core/ActionList.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "exchange/UserFormsControlPanel.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Logger.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"

#include <algorithm>
#include <optional>

namespace korvanta {

void TfrmKorvantaClientMain::CreateActions() {
    const int trace = Logger().EnterMethode(QStringLiteral("TfrmKorvantaClient.CreateActions..."));
    ActionList1->SetImages(ImageList16x16());
    using W = TfrmKorvantaClientMain;
    // Binds a member function to this window as an event. Handler is captured by value because the
    // event outlives this method; the window must in turn outlive the actions, which it owns.
    const auto run = [this](void (W::*Handler)(QObject*)) -> TNotifyEvent {
        return [this, Handler](QObject* Sender) { (this->*Handler)(Sender); };
    };
    // Caption, hint, shortcut and picture from the configurable action table; none when the user
    // deleted the item.
    const auto item = [&](TActionEx*& Action, void (W::*Handler)(QObject*), const char* GUID) {
        // The GUID is the key of the entry in the action table. It must stay as it is, otherwise
        // the entry and the user's settings for it are no longer found.
        Action = CreateActionOfActionItem(Action, this, ActionList1, run(Handler), AnsiString(GUID));
    };
    const auto direct = [&](TActionEx*& Action, const QString& Caption, const QString& Hint, const char* ShortCut,
                            int Picture, void (W::*Handler)(QObject*)) {
        // Deleting a null pointer does nothing, so the first run is fine as long as the action
        // members start as null. The pointer is replaced at once by the new action.
        delete Action;
        Action = ActionManager().CreateAction(this, ActionList1, Caption, Hint,
                                              TextToShortCut(QString::fromLatin1(ShortCut)), Picture, run(Handler),
                                              nullptr, QString(), false, false);
    };
    actNew = ActionManager().CreateNewAction(this, ActionList1, run(&W::actNewExecute), QString(), false, -1);
    actEdit = ActionManager().CreateEditAction(this, ActionList1, run(&W::actEditExecute), QString(), false, -1);
    item(actSendDocument, &W::actSendDocumentExecute, "371820CB8B2040F086F6103588C0C5C1");
    item(actScanDocument, &W::actScanDocumentExecute, "62D9E3DD352D460FA107C06D2C0D8527");
    item(actOpenDocument, &W::actOpenDocumentExecute, "8700ED8433B146B2B28F4B92B87140C0");
    item(actDelete, &W::actDeleteExecute, "9AD10F15E832429D9C343EB29908E79E");
    item(actDupplizieren, &W::actDupplizierenExecute, "BC9E35A261344ABD81ABAFD5899E7A68");
    item(actAddOnVertrag, &W::actAddOnVertragExecute, "86D27FD22DCF47A89EF26F65F347A247");
    item(actShowNetzbestandsliste, &W::actShowNetzbestandslisteExecute, "51F9F9252B374AA5829C11300897519D");
    const QString importLists = QStringLiteral("Import Netzbestandslisten");
    direct(actImportNetzbestandslisten, importLists, importLists, "", ImageIndexOfficeBuilding,
           &W::actImportNetzbestandslistenExecute);
    const QString importCon = QStringLiteral("Import CON-Datei");
    direct(actImportCONDatei, importCon, importCon, "", ImageIndexImport, &W::actImportCONDateiExecute);
    item(actShowMandanten, &W::actShowMandantenExecute, "F0B829B11B1C44A0A1B45A84074BA347");
    item(actExportQuartal, &W::actExportQuartalExecute, "1F692E03560C42A6AAF76DC4F3ACB540");
    item(actShowMedicalCatalog, &W::actShowMedicalCatalogExecute, "C67460DF682640CEB668D9980B029CA7");
    item(actShowDiagnosekatalog, &W::actShowDiagnosekatalogExecute, "EA210E9B0FB54682A39441EC1FE90614");
    // Without a table entry, caption and picture are fixed here: an empty hint and shortcut text
    // mean none, and -1 means no picture.
    direct(actShowZiffernkatalog, QStringLiteral("Ziffernkatalog"), QString(), "", -1,
           &W::actShowZiffernkatalogExecute);
    const QString selectPatient = QStringLiteral("Patient in PVS aktivieren");
    direct(actSelectPatientInPVS, selectPatient, selectPatient, "Strg+Alt+P", ImageIndexPatient,
           &W::actSelectPatientInPVSExecute);
    // The protocol header's own pictures, which toggle the pin between 90 and 91.
    const TImageListTable& pictures = ImageListTable16x16();
    direct(actClearProtocol, QStringLiteral("Protokoll löschen"), QString(), "",
           pictures.IndexOf(QStringLiteral("DeleteMini.png")), &W::actClearProtocolExecute);
    direct(actFocuseProtocol, QStringLiteral("Letzte Protokollzeile fokussieren"), QString(), "",
           pictures.IndexOf(QStringLiteral("pin2_green.png")), &W::actFocuseProtocolExecute);
    item(actOptions, &W::actOptionsExecute, "A6C447CD69D54C3DB88C52BC5632EC98");
    item(actGetDocuments, &W::actGetDocumentsExecute, "7EB3EF512A6E47F3A00B38FFFBBA1CF1");
    item(actF3, &W::actF3Execute, "496167CA8FA84C54B1741C4F9244088F");
    item(actStrgF, &W::actStrgFExecute, "E2E0B18971534A7C8FA40DF67F9EAFC8");
    item(actF5, &W::actF5Execute, "3B5B41E03AFD45B9BD2027EAF8A7079C");
    item(actHelp, &W::actHelpExecute, "314460D382FC4A0483D403C7642AB3D6");
    item(actShowUpdateInformations, &W::actShowUpdateInformationsExecute, "F9612B4643104BAEB284A5DADFDB1D4A");
    item(actExecuteUpdate, &W::actExecuteUpdateExecute, "460F430FC66A476C899482AB30F1E71B");
    item(actShowLocalOptionsFolder, &W::actShowLocalOptionsFolderExecute, "37EE0EFEA1DA4F0BA004F2CE386E58CE");
    item(actAppInfo, &W::actAppInfoExecute, "BA99C8FE7FE948A1ADE732EE3CB15C82");
    item(actHideForm, &W::actHideFormExecute, "FFB1EF465C7F4A5697D3217B32420628");
    item(actShowForm, &W::actShowFormExecute, "BC6A2BB823554533A3233355EF144930");
    item(actShutDown, &W::actShutDownExecute, "EFF9F701AA134C34A79F7D951BF310DF");
    Logger().LeaveMethode(trace);
}

// Sets the states that do not depend on a row. Actions that need a selection get theirs in
// PopupMenu1Popup, when the menu opens.
void TfrmKorvantaClientMain::SetActions() {
    // actShutDown is the last action CreateActions makes, so while it is null the others may be
    // missing too. Tree events can call this method that early.
    if (ApplicationManager().WantShutDown() || !actShutDown)
        return;
    // While the application is still loading, all of these are disabled, so none can start on
    // half-loaded data.
    const bool loaded = !ApplicationManager().HasApplicationState({asLoading});
    for (TActionEx* action : {actSendDocument, actScanDocument, actShowMandanten, actShowDiagnosekatalog,
                              actShowZiffernkatalog, actExportQuartal, actOptions, actGetDocuments, actHideForm,
                              actShutDown})
        ActionManager().RefreshAction(action, loaded);
    // The update also needs a connection: loaded but offline leaves this action disabled.
    ActionManager().RefreshAction(actExecuteUpdate, loaded && KorvantaInterface().Connected());
}

// One menu object serves the window and all its trees. It holds no fixed items; PopupMenu1Popup
// rebuilds them at each opening.
void TfrmKorvantaClientMain::CreatePopupMenu() {
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject* Sender) { PopupMenu1Popup(Sender); };
    SetPopupMenu(PopupMenu1);
    for (TVirtualStringTree* tv : trees())
        SetTvPopupMenu(tv, PopupMenu1);
}

// Builds the menu for the tree that last had the focus: the row actions, then reloading and
// extras, and the shutdown item at the end.
void TfrmKorvantaClientMain::PopupMenu1Popup(QObject*) {
    TMenuManager& menus = MenuManager();
    // Clearing comes before the shutdown test, so that a menu opened while closing is empty and
    // does not offer the items of the last time.
    menus.ClearPopupMenuItems(this, PopupMenu1, false);
    if (ApplicationManager().WantShutDown())
        return;
    SetActions();
    // With a value for Enabled the action's state is set along with the item. Without one, as for
    // actF5 and actShutDown, the item shows the state the action already has.
    const auto add = [&](TActionEx* Action, std::optional<bool> Enabled = {}) {
        if (Enabled)
            ActionManager().RefreshAction(Action, *Enabled);
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, QString());
    };
    const auto separator = [&] { menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-")); };
    TVirtualStringTree* tv = LastFocusedTv;
    // The number of selected rows decides what is possible: with three rows selected, deleting is
    // enabled but editing is not, as it needs exactly one. Without a focused tree the count is 0
    // and only the shutdown item follows.
    const int n = tv ? int(tv->SelectedCount()) : 0;
    if (tv == TvPatienten || tv == TvKarte) {
        if (tv == TvKarte) {
            const TKarteNodeRecord* row = TvKarte->GetNodeData<TKarteNodeRecord>(TvKarte->FocusedNode());
            // Whether the item appears depends on the focused row having a link; whether it is
            // enabled depends on the number of selected rows.
            if (row && !row->Link.isEmpty())
                add(actOpenDocument, n == 1);
        }
        add(actNew, true);
        add(actEdit, n == 1);
        add(actDelete, n > 0);
        if (tv == TvPatienten && Options().WantNetzabrechnung()) {
            separator();
            add(actAddOnVertrag, true);
        }
        if (tv == TvKarte) {
            // Hidden and disabled together, so that its shortcut does nothing either.
            if (Options().WantKarteneintragDupplizieren())
                add(actDupplizieren, n > 0);
            else
                ActionManager().RefreshAction(actDupplizieren, false);
        }
        add(actSelectPatientInPVS, n == 1);
        separator();
        add(actF5);
        if (tv == TvKarte) {
            separator();
            // The date jump puts its entries below the extras item returned here, which therefore
            // has to be created first. The patient list passes null because it has no date jump.
            TMenuItemEx* extras = ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, Zeitsprung);
            if (Zeitsprung)
                Zeitsprung->CreatePopupMenuItems(PopupMenu1, extras);
        } else {
            ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
        }
    } else if (documentTrees().contains(tv)) {
        add(actOpenDocument, n == 1);
        add(actDelete, n > 0);
        add(actSelectPatientInPVS, n == 1);
        // Only the imported and the open list offer a change of state. The entry for the list the
        // document is already in is disabled: in the open list "Offen" is grey and "Importiert"
        // can be chosen.
        if (tv == TvImportierteDokumente || tv == TvOffeneDokumente) {
            separator();
            TMenuItemEx* state = menus.CreateDefaultPopupMenuItem(this, PopupMenu1, nullptr,
                                                                  QStringLiteral("Status ändern"), {}, 0, true,
                                                                  false, -1);
            const TNotifyEvent change = [this](QObject* Sender) { OnChangeDocumentState(Sender); };
            // Both entries share one handler and differ in the number passed along, 1 for
            // "Importiert" and 2 for "Offen".
            menus.CreateDefaultPopupMenuItem(this, PopupMenu1, state, QStringLiteral("Importiert"), change, 1,
                                             tv != TvImportierteDokumente && n > 0, false, -1);
            menus.CreateDefaultPopupMenuItem(this, PopupMenu1, state, QStringLiteral("Offen"), change, 2,
                                             tv != TvOffeneDokumente && n > 0, false, -1);
        }
        separator();
        add(actF5);
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    } else if (tv == TvProtocol) {
        add(actDelete, n > 0);
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    }
    separator();
    add(actShutDown);
    SetActions();
}

// Unlike the window's menu, this one is filled once and not at each opening, so CreateActions must
// have run before. A null action with the caption "-" gives a separator.
void TfrmKorvantaClientMain::CreateTaskbarPopupMenu() {
    TMenuManager& menus = MenuManager();
    PopupMenuTaskbar->SetImages(ImageList16x16());
    const auto add = [&](TActionEx* Action, const QString& Caption = {}) {
        menus.CreatePopupMenuItem(this, PopupMenuTaskbar, nullptr, Action, Caption);
    };
    add(actShowForm);
    add(actHideForm);
    add(nullptr, QStringLiteral("-"));
    add(actAppInfo);
    add(nullptr, QStringLiteral("-"));
    // Choosing it only closes the menu.
    menus.CreateDefaultPopupMenuItem(this, PopupMenuTaskbar, nullptr, QStringLiteral("Abbrechen"), {}, 0, true,
                                     false, ImageIndexCancel);
    add(nullptr, QStringLiteral("-"));
    add(actShutDown);
}

void TfrmKorvantaClientMain::PanelClientsResize(QObject*) {
    // The forms panel gives way, down to its own minimum, before the lists go below theirs: a
    // width dragged in a maximised window does not cover them in a smaller one. The dragged width
    // stays the panel's: it comes back when there is room again.
    int listsWidth = PanelClients->Width();
    TUserFormsControlPanel& panel = UserFormsControlPanel();
    if (panel.Visible() && panel.MainPanel) {
        const int splitter = panel.SplitterLeft ? panel.SplitterLeft->Width() : 0;
        // The wanted width is the one the panel remembers, not the one currently on screen, which
        // may have been narrowed by an earlier call.
        const int wanted = panel.Width();
        const int shown = FormsPanelWidthBesideLists(wanted);
        // SetBounds can resize PanelClients and so lead back into this handler. The flag stops
        // that inner call from fitting again, and an unchanged width skips the step altogether.
        if (!FFittingFormsPanel && panel.MainPanel->Width() != shown) {
            FFittingFormsPanel = true;
            // The outer edge stays at the window's side: a panel whose outer edge moved inwards
            // would be aligned inside its splitter, which then sat at the window's edge.
            const QRect bounds = panel.MainPanel->BoundsRect();
            // The left edge moves by what the width loses: at left 700 and width 300, a shown
            // width of 200 gives left 800, and the outer edge stays at 1000.
            panel.MainPanel->SetBounds(bounds.left() + bounds.width() - shown, bounds.top(), shown, bounds.height());
            // Set again after the bounds, because the narrowed size would otherwise pass for the
            // width the user dragged.
            panel.SetWidth(wanted);
            FFittingFormsPanel = false;
        }
        // What remains for the lists: 1000 wide with a panel of 300 and a splitter of 5 leaves
        // 695. A very narrow window gives 0 and not a negative width.
        listsWidth = std::max(0, PanelClients->Width() - panel.MainPanel->Width() - splitter);
    }
    const TClientMainLayout layout =
        ClientMainLayout(listsWidth, PanelClients->Height(), TvSearchEditPatient->Height());
    TvSearchEditPatient->setGeometry(layout.SearchEdit);
    // The document views keep their title at the left edge.
    const bool documentView = ActiveView >= 1 && ActiveView <= 4;
    LabelCaption->move(documentView ? TClientMainLayout::DocumentLabelLeft : layout.LabelCaption.x(),
                       layout.LabelCaption.y());
    TvPatienten->setGeometry(layout.Patienten);
    TvKarte->setGeometry(layout.Karte);
    // The document lists share one rectangle, because ChangeActiveView shows at most one of them.
    // The hidden ones are placed too, so switching the view needs no new layout.
    for (TVirtualStringTree* tv : documentTrees())
        tv->setGeometry(layout.Dokumente);
    if (panel.Visible() && panel.PageControl && panel.MainPanel)
        panel.PageControl->setGeometry(layout.FormsPageControl(panel.MainPanel->Width()));
}

// The panel gets what it wants, limited by the room beside the lists, but never less than its own
// minimum. Wanted 500, room 350 and minimum 250 give 350; with a room of 200 the minimum wins and
// gives 250. Without a main panel the wish is returned unchanged.
int TfrmKorvantaClientMain::FormsPanelWidthBesideLists(int Wanted) const {
    const TUserFormsControlPanel& panel = UserFormsControlPanel();
    if (!panel.MainPanel)
        return Wanted;
    const int splitter = panel.SplitterLeft ? panel.SplitterLeft->Width() : 0;
    return std::max(panel.MainPanel->Constraints()->MinWidth(),
                    std::min(Wanted, ClientMainFormsPanelRoom(PanelClients->Width() - splitter)));
}

void TfrmKorvantaClientMain::ChangeActiveView(int aView) {
    // Stored first, because UpdateLabel below and later resizes read the view from this member.
    ActiveView = aView;
    TvSearchEditPatient->setVisible(aView == 0);
    TvPatienten->setVisible(aView == 0);
    TvKarte->setVisible(aView == 0);
    const QList<TVirtualStringTree*> documents = documentTrees();
    // View 0 is the patients' view, so list i belongs to view i + 1: view 2 shows
    // TvOffeneDokumente. A number outside 0 to 4 hides all lists.
    for (int i = 0; i < documents.size(); ++i)
        documents[i]->setVisible(aView == i + 1);
    if (aView == 0)
        LabelCaption->move(
            ClientMainLayout(PanelClients->Width(), PanelClients->Height(), TvSearchEditPatient->Height())
                .LabelCaption.x(),
            LabelCaption->y());
    else if (aView >= 1 && aView <= 4)
        LabelCaption->move(TClientMainLayout::DocumentLabelLeft, LabelCaption->y());
    UpdateLabel();
}

void TfrmKorvantaClientMain::UpdateLabel() {
    // The order must match the view numbers and, from the second title on, that of documentTrees.
    static const char* const titles[] = {"Patienten (", "Importierte Dokumente (", "Offene Dokumente (",
                                         "Gesichtete Dokumente (", "Versendete Dokumente ("};
    // Keeps the index inside the title array and inside the list of document trees, which is read
    // at ActiveView - 1.
    if (ActiveView < 0 || ActiveView > 4)
        return;
    const TVirtualStringTree* tv = ActiveView == 0 ? TvPatienten : documentTrees()[ActiveView - 1];
    // The count is read from the tree now, so the method has to be called again after each fill.
    // Twelve open documents give "Offene Dokumente (12)".
    LabelCaption->SetText(QString::fromUtf8(titles[ActiveView]) + QString::number(tv->TotalCount()) +
                          QStringLiteral(")"));
}

// Applies the current view and the local options to the window again, for example after the
// options have changed. The view itself stays the same.
void TfrmKorvantaClientMain::UpdateView(bool WithExtendedBar) {
    ChangeActiveView(ActiveView);
    UpdateTvProtocolVisible();
    const bool forms = LocalOptions().UseUserForms();
    UserFormsControlPanel().SetVisible(forms);
    UserFormsControlPanel().UpdatePanel(forms);
    if (WithExtendedBar)
        updateExtendedBarCaption();
}

void TfrmKorvantaClientMain::UpdateCaption() {
    setWindowTitle(QStringLiteral("Korvanta Derudi Client"));
}

void TfrmKorvantaClientMain::UpdateTvProtocolVisible() {
    // Splitter and panel are hidden together; a splitter left alone would be a bar with nothing to
    // resize.
    if (!LocalOptions().ShowProtocol()) {
        SplitterProtocol->SetVisible(false);
        PanelProtokoll->SetVisible(false);
        return;
    }
    // A panel already on screen is left alone, so repeated calls do not dock it anew.
    if (PanelProtokoll->Visible())
        return;
    PanelProtokoll->SetVisible(true);
    SplitterProtocol->SetVisible(true);
    // Docked below the trees in this order: splitter, protocol, status bar.
    PanelProtokoll->SetTop(2000);
    // Bottom-aligned controls are stacked by their top value. The status bar's must exceed the
    // protocol's 2000, otherwise the protocol would end up below it.
    StatusBar1->SetTop(3000);
}

// The order is a contract: ChangeActiveView and UpdateLabel derive the view number from the
// position. Swapping two entries would show a list under the other one's title.
QList<TVirtualStringTree*> TfrmKorvantaClientMain::documentTrees() const {
    return {TvImportierteDokumente, TvOffeneDokumente, TvGesichteteDokumente, TvVersendeteDokumente};
}

} // namespace korvanta
