/*
 * Builds a right-docked side panel with two trees, one for the current patient's forms and one for
 * the installed templates, and runs the actions on them. Initialisize comes first, since it
 * creates the actions and the popup menu the trees use; UpdatePanel then builds or removes the
 * controls. Tree nodes hold plain pointers to the forms and folders in the managers' lists, so a
 * change to a list goes together with a node change or a refill. The actions work on
 * LastSelectedTv and its focused or selected nodes. Opening, editing, taking and sending go
 * through callbacks of the host window.
 */
#include "exchange/UserFormsControlPanel.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormSenderTrust.h"
#include "ImageManagerUtils.h"
#include "KorvantaClientUtils.h"
#include "Languages.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/ParticipantsFrm.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "drawing/Canvas.h"
#include "exchange/KorvantaFormEigenschaftenFrm.h"
#include "exchange/KorvantaFormGroups.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"
#include "exchange/KorvantaFormTransfer.h"
#include "forms/Application.h"
#include "interpreter/FormTrustGate.h"
#include "os/ShellManager.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Label.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/TabSheet.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace korvanta {

namespace {

// The one panel instance of the program, handed out by UserFormsControlPanel() at the end.
constinit GlobalSlot<TUserFormsControlPanel> g_userFormsControlPanel;

// RGB 16, 181, 245 as a window-toolkit colour.
constexpr TColor UserFormsControlPanelColor = 16102672;
// Both limits apply twice: while the splitter is dragged and when a kept width is used to build
// the panel.
constexpr int UserFormsControlPanelMinWidth = 30;
constexpr int UserFormsControlPanelMaxWidth = 500;

// A form sent to its owning tenant keeps the picture of its newest transfer's state: confirmation
// wanted, then confirmed.
void userFormsControlPanelMarkConfirmation(TKorvantaForm* Form) {
    // The count is checked first, because the newest transfer is read at Count() - 1.
    const TKorvantaFormTransfers* transfers = Form->KorvantaFormTransfers();
    if (transfers->Count() == 0)
        return;
    const TKorvantaFormTransfer* newest = transfers->GetItem(transfers->Count() - 1);
    if (!SameTextA(newest->ReceiverID(), Form->OwnerID()))
        return;
    // The order matters: a transfer that wanted a confirmation and has got it passes both tests,
    // and the second picture replaces the first. A time up to 1.0 counts as not set.
    if (newest->WantConfirmation())
        Form->SetFormImageIndex(ImageIndexFormBlueView);
    if (newest->ConfirmedAt() > 1.0)
        Form->SetFormImageIndex(ImageIndexFormBlue);
}

} // namespace

// The drag timer is created without an owner, so the destructor has to delete it. It starts
// switched off.
TUserFormsControlPanel::TUserFormsControlPanel(QObject* AOwner)
    : TStreamableClass(AOwner), TimerDragDrop(new TTimer()) {
    TimerDragDrop->SetEnabled(false);
    TimerDragDrop->SetInterval(200);
}

// Frees the controls through the same path as a rebuild, so the pointers to the trees are cleared
// before the panel goes.
TUserFormsControlPanel::~TUserFormsControlPanel() {
    freeControls();
    delete TimerDragDrop;
}

// Keeps the window, registry, action list and page measures for later and creates the actions from
// one table. No control is built here; that waits for UpdatePanel(true), which needs the parent
// window set here.
void TUserFormsControlPanel::Initialisize(ControlCore* aParentWindow, TFileRegistry* aFileRegistry,
                                          TActionList* aActionList, int aPageControlTop,
                                          int aPageControlHeight) {
    FParentWindow = aParentWindow;
    FFileRegistry = aFileRegistry;
    FActionList = aActionList;
    FPageControlTop = aPageControlTop;
    FPageControlHeight = aPageControlHeight;

    // One action per row. Action is a reference to the member pointer, so the loop below fills the
    // members themselves. A null Hint takes the caption instead, a null ShortCut means none, and
    // -1 as ImageIndex means no picture.
    struct Row {
        TActionEx*& Action;
        const char* Name;
        const char* Caption;
        const char* Hint;
        const char16_t* ShortCut;
        int ImageIndex;
        void (TUserFormsControlPanel::*Execute)();
    };
    const Row rows[] = {
        {actTakeToPatient, "actTakeToPatient", "Übernehmen", "Formular dem aktuellen Patienten zuordnen",
         nullptr, ImageIndexImport, &TUserFormsControlPanel::actTakeToPatientExecute},
        {actNewForm, "actNewForm", "Neues Formular", "Neues Formular entwerfen", nullptr, ImageIndexNew,
         &TUserFormsControlPanel::actNewFormExecute},
        {actOpenForm, "actOpenForm", "Formular öffnen", nullptr, nullptr, ImageIndexForm,
         &TUserFormsControlPanel::actOpenFormExecute},
        {actEditForm, "actEditForm", "Formular bearbeiten", nullptr, nullptr, ImageIndexEdit,
         &TUserFormsControlPanel::actEditFormExecute},
        {actSaveForm, "actSaveForm", "Formular speichern", "Speichert das Formular", u"Ctrl+S",
         ImageIndexSave, &TUserFormsControlPanel::actSaveFormExecute},
        {actSaveToAISForm, "actSaveToAISForm", "Karteneintrag",
         "Speichert das Formular und generiert einen Karteneintrag im AIS", nullptr, ImageIndexExport,
         &TUserFormsControlPanel::actSaveToAISFormExecute},
        {actDeleteForm, "actDeleteForm", "Formular löschen", nullptr, nullptr, ImageIndexDelete,
         &TUserFormsControlPanel::actDeleteFormExecute},
        {actDuplizieren, "actDuplizieren", "Formular duplizieren", "Legt eine Kopie des Formulars an",
         nullptr, ImageIndexCopy, &TUserFormsControlPanel::actDuplizierenExecute},
        {actChangeFolder, "actChangeFolder", "Formular-Ordner ändern",
         "Formular einem anderen Ordner zuordnen", nullptr, ImageIndexFolderYellowOpen, nullptr},
        {actDeleteFolder, "actDeleteFolder", "Ordner löschen", nullptr, nullptr, ImageIndexDelete,
         &TUserFormsControlPanel::actDeleteFolderExecute},
        {actNewMainFolder, "actNewMainFolder", "Neuer Hauptordner", "Neuen Hauptordner erstellen", nullptr,
         ImageIndexFolderYellowOpen, &TUserFormsControlPanel::actNewMainFolderExecute},
        {actNewChildFolder, "actNewChildFolder", "Neuer Unterordnner", "Neuen Unterordnner erstellen",
         nullptr, ImageIndexFolderYellowOpen, &TUserFormsControlPanel::actNewChildFolderExecute},
        {actRenameFolder, "actRenameFolder", "Ordner umbenennen", nullptr, nullptr, ImageIndexEdit,
         &TUserFormsControlPanel::actRenameFolderExecute},
        {actEigenschaften, "actEigenschaften", "Eigenschaften", "Eigenschaften des Formulars", nullptr,
         ImageIndexOptionen, &TUserFormsControlPanel::actEigenschaftenExecute},
        {actSendForm, "actSendForm", "Formular versenden", nullptr, nullptr, ImageIndexEMail,
         &TUserFormsControlPanel::actSendFormExecute},
        {actTrustSender, "actTrustSender", "Absender vertrauen",
         "Skripte der Formulare dieses Absenders dürfen auf Dateien, Netz und Patientendaten zugreifen",
         nullptr, -1, &TUserFormsControlPanel::actTrustSenderExecute},
        {actDistrustSender, "actDistrustSender", "Absender nicht mehr vertrauen", nullptr, nullptr, -1,
         &TUserFormsControlPanel::actDistrustSenderExecute},
    };
    for (const Row& row : rows) {
        // The captions are UTF-8 literals with umlauts, so they are converted explicitly.
        const QString caption = QString::fromUtf8(row.Caption);
        row.Action = ActionManager().CreateAction(
            aParentWindow, aActionList, caption, row.Hint ? QString::fromUtf8(row.Hint) : caption,
            row.ShortCut ? TextToShortCut(row.ShortCut) : TShortCut(0), row.ImageIndex,
            [this, execute = row.Execute](QObject*) {
                // The method pointer is copied into the callback because the table ends with this
                // function. It is null for actChangeFolder, whose callback then does nothing: the
                // popup menu offers a submenu of folders in its place.
                if (execute)
                    (this->*execute)();
            },
            nullptr, QString::fromUtf8(row.Name), false, false);
    }
    // The menu belongs to the parent window and outlives each rebuild of the panel, so a menu that
    // exists is kept. Its items are made anew at each opening.
    if (!PopupMenuTvs) {
        PopupMenuTvs = new TPopupMenu(aParentWindow);
        PopupMenuTvs->SetName(QStringLiteral("PopupMenuTvs"));
        PopupMenuTvs->SetImages(ImageList16x16());
        PopupMenuTvs->OnPopup = [this](QObject*) { popupMenuTvsPopup(); };
    }
}

// Clears the pointers to the child controls before deleting their panel. Handlers that run during
// the deletion, such as the panel's OnResize, then see a null PageControl. With nothing built yet
// the deletes do nothing.
void TUserFormsControlPanel::freeControls() {
    // The child controls go with the panel.
    LastSelectedTv = nullptr;
    TvUserForms = nullptr;
    TvKorvantaForms = nullptr;
    TabSheetUserForms = nullptr;
    TabSheetKorvantaForms = nullptr;
    PageControl = nullptr;
    CaptionLabel = nullptr;
    delete MainPanel;
    MainPanel = nullptr;
    delete SplitterLeft;
    SplitterLeft = nullptr;
}

// Shows or hides the panel by tearing it down and, if wanted, building it again; selection and
// scroll position of the trees are lost. After hiding, OnPanelResize receives a null panel, so its
// handler must accept that.
void TUserFormsControlPanel::UpdatePanel(bool aVisible) {
    freeControls();
    if (aVisible && FParentWindow)
        buildControls();
    // What lies beside the panel takes the room the panel now takes or gave back.
    if (OnPanelResize)
        OnPanelResize(MainPanel);
}

// Creates the splitter, the panel, the caption, the page control and both trees in that order,
// then fills the trees. It expects the old controls to be gone, which UpdatePanel sees to by
// calling freeControls first.
void TUserFormsControlPanel::buildControls() {
    SplitterLeft = new TSplitter(FParentWindow);
    SplitterLeft->SetName(QStringLiteral("SplitterLeft"));
    SplitterLeft->SetParent(FParentWindow);
    SplitterLeft->SetAlign(vcl::TAlign::alRight);
    SplitterLeft->SetLeft(10000);
    SplitterLeft->SetBeveled(false);
    SplitterLeft->SetWidth(SplitterWidth());
    SplitterLeft->SetHeight(SplitterWidth());
    // A drag never snaps the panel shut nor makes it wider than it is ever built: what is dragged
    // is what the next start shows.
    SplitterLeft->OnCanResize = [this](QObject*, int& NewSize, bool& Accept) {
        // The width is limited before the host is asked, so its handler sees a usable value: a
        // drag to 620 arrives as 500, one to 10 as 30.
        NewSize = std::clamp(NewSize, UserFormsControlPanelMinWidth, UserFormsControlPanelMaxWidth);
        if (OnCanResize)
            OnCanResize(this, NewSize, Accept);
    };

    MainPanel = new TPanel(FParentWindow);
    MainPanel->SetName(QStringLiteral("MainPanel"));
    // Before the panel is sized and aligned: its first size reaches the host as every later one.
    MainPanel->OnResize = [this](QObject*) {
        // Keeps the current width in the panel object, so the next rebuild starts with what the
        // user last dragged.
        SetWidth(MainPanel->Width());
        // The panel gets its first width before the page control exists, hence the test. The 29
        // are 14 pixels on the left and 15 on the right: a panel of 300 gives a page control of
        // 271.
        if (PageControl)
            PageControl->SetBounds(14, PageControlTop(), MainPanel->Width() - 29, PageControlHeight());
        if (OnPanelResize)
            OnPanelResize(MainPanel);
    };
    MainPanel->SetParent(FParentWindow);
    MainPanel->SetText(QString());
    MainPanel->SetBevelInner(vcl::TBevelCut::bvNone);
    MainPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    MainPanel->SetParentBackground(false);
    MainPanel->SetColor(UserFormsControlPanelColor);
    MainPanel->SetCtl3D(false);
    // Right-aligned controls are ordered by their position. Starting this far out puts the panel
    // at the outer edge and leaves the splitter on its left.
    MainPanel->SetLeft(10000);
    // A width stored outside the panel's bounds (by an older run) is not kept either.
    SetWidth(std::clamp(Width(), UserFormsControlPanelMinWidth, UserFormsControlPanelMaxWidth));
    MainPanel->SetWidth(Width());
    MainPanel->SetAlign(vcl::TAlign::alRight);
    // The same minimum as the splitter's, so resizing the window cannot squeeze the panel below it
    // either.
    MainPanel->Constraints()->SetMinWidth(UserFormsControlPanelMinWidth);

    CaptionLabel = new TLabel(MainPanel);
    CaptionLabel->SetName(QStringLiteral("CaptionLabel"));
    CaptionLabel->SetParent(MainPanel);
    CaptionLabel->SetLeft(14);
    CaptionLabel->SetTop(14);
    CaptionLabel->SetText(Caption().toQString());

    PageControl = new TPageControl(MainPanel);
    PageControl->SetName(QStringLiteral("PageControl"));
    PageControl->SetParent(MainPanel);
    // A first placement over the whole panel with a margin of 14 on each side; it stays if no top
    // and height were given to Initialisize.
    PageControl->SetBounds(14, 14, MainPanel->Width() - 28, MainPanel->Height() - 28);
    // A panel rebuilt in a window that keeps its size gets no resize to place the page control
    // below the caption: it takes that place at once.
    if (PageControlTop() > 0 && PageControlHeight() > 0)
        PageControl->SetBounds(14, PageControlTop(), MainPanel->Width() - 29, PageControlHeight());

    TabSheetUserForms = new TTabSheet(MainPanel);
    TabSheetUserForms->SetName(QStringLiteral("TabSheetUserForms"));
    TabSheetUserForms->SetPageControl(PageControl);
    TabSheetUserForms->SetText(QStringLiteral("Lokale Formulare"));
    TvUserForms = createTv(QStringLiteral("TvUserForms"), TabSheetUserForms);
    TabSheetKorvantaForms = new TTabSheet(MainPanel);
    TabSheetKorvantaForms->SetName(QStringLiteral("TabSheetKorvantaForms"));
    TabSheetKorvantaForms->SetPageControl(PageControl);
    TabSheetKorvantaForms->SetText(QStringLiteral("Install. Formulare"));
    TvKorvantaForms = createTv(QStringLiteral("TvKorvantaForms"), TabSheetKorvantaForms);

    // Both trees exist by now, so either fill finds its tree. Filling before createTv would return
    // without doing anything.
    FillTvUserForms();
    FillTvKorvantaForms();
    // Both trees start unsorted. They then show the order of the lists, and moving nodes with
    // DragUpDownNode is not refused because of a sort column.
    for (TVirtualStringTree* tv : {TvUserForms, TvKorvantaForms})
        tv->Header()->SetSortColumn(NoColumn);
}

// Makes one of the two trees with its columns, options and handlers. Both trees share the handler
// code; where they differ, the handler compares Sender with TvUserForms.
TVirtualStringTree* TUserFormsControlPanel::createTv(const QString& Name, TTabSheet* Sheet) {
    using namespace vt;
    // A layout without margins lets the tree fill its tab sheet at any size.
    auto* layout = new QVBoxLayout(Sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    TVirtualStringTree* tv = CreateTv(Sheet, Name, Sheet, PopupMenuTvs);
    layout->addWidget(tv);
    // Must come before the first node is added, since each node carries this record. It holds
    // either a form or a folder, and the code relies on the other pointer being null.
    tv->SetNodeDataType<TUserFormsNodeData>();
    tv->SetImages(ImageList16x16());
    tv->SetBorderStyle(vcl::TBorderStyle::bsNone);
    tv->SetMiscOptions(TVTMiscOption::toCheckSupport | TVTMiscOption::toEditable |
                       TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toFullRepaintOnResize |
                       TVTMiscOption::toInitOnSave | TVTMiscOption::toWheelPanning);
    tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowRoot |
                        TVTPaintOption::toShowTreeLines | TVTPaintOption::toShowVertGridLines |
                        TVTPaintOption::toShowBackground | TVTPaintOption::toThemeAware |
                        TVTPaintOption::toUseBlendedImages);
    // Right-click selection moves to the node under the mouse, so the popup menu acts on that
    // node. The sibling constraint keeps a multiple selection within one parent.
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    tv->Header()->SetOptions(TVTHeaderOption::hoAutoResize | TVTHeaderOption::hoColumnResize |
                             TVTHeaderOption::hoDrag | TVTHeaderOption::hoShowHint |
                             TVTHeaderOption::hoShowSortGlyphs);
    AddTvColumn(tv, QStringLiteral("Name"), 100, vcl::TAlignment::taLeftJustify, 0);
    tv->Header()->SetAutoSizeIndex(0);
    // The stored layout is read after the Name column was added, so there is a column to apply it
    // to.
    if (FFileRegistry) {
        FFileRegistry->LoadVirtualStringTreeEx(tv, {100});
        FFileRegistry->LoadVirtualStringTreeFonts(tv);
    }
    // Every shared handler but the double click, which opens the focused form.
    TVGlobalEventHandler().SetDefaultEvents(
        tv, [this] { SetActions(); }, [this](QObject*) { actOpenFormExecute(); }, true, true, false, true,
        true, true, true, true, true, true, true, true, true,
        [this](TBaseVirtualTree* Sender, PVirtualNode Node, bool Up) { DragUpDownNode(Sender, Node, Up); });
    tv->OnDblClick = [this](QObject*) { actOpenFormExecute(); };

    tv->OnGetText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        CellText.clear();
        // The test is > 0 and not != 0, so that NoColumn, which is negative, gets the name as
        // well.
        if (Column > 0)
            return;
        if (const TKorvantaForm* form = FormOfNode(Sender, Node))
            CellText = form->Name().toQString();
        else if (const TKorvantaFormGroup* group = GroupOfNode(Sender, Node))
            CellText = group->Name().toQString();
    };
    tv->OnGetImageIndex = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TVTImageKind,
                                 TColumnIndex Column, bool&, int& ImageIndex) {
        if (Column > 0)
            return;
        // For a folder the picture depends on whether the node is open right now, so expanding it
        // changes the icon without a refill.
        if (TKorvantaForm* form = FormOfNode(Sender, Node)) {
            ImageIndex = form->FormImageIndex();
            // The changed picture shows from the next repaint.
            if (Sender == TvUserForms)
                userFormsControlPanelMarkConfirmation(form);
        } else if (const TKorvantaFormGroup* group = GroupOfNode(Sender, Node))
            ImageIndex = Sender->Expanded(Node) ? group->ImageIndex() : group->ImageIndexClosed();
    };
    tv->OnPaintText = [this](TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex,
                             TVSTTextType) {
        // Forms that are open at the moment are shown in bold. Setting IsOpen elsewhere shows
        // after RepaintTvs; no refill is needed.
        if (const TKorvantaForm* form = FormOfNode(Sender, Node); form && form->IsOpen)
            TargetCanvas.Font()->SetStyle(TargetCanvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    tv->OnGetHint = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TKorvantaForm* form = FormOfNode(Sender, Node)) {
            HintText = form->Name().toQString();
            // The transfer lines are added for patient forms; in the template tree the hint is
            // just the name.
            if (Sender == TvUserForms && form->KorvantaFormTransfers()->Count() > 0)
                HintText += QStringLiteral("\r\n") + DisplayKorvantaFormTransfersHint(form).toQString();
        } else if (const TKorvantaFormGroup* group = GroupOfNode(Sender, Node)) {
            HintText = group->Name().toQString();
        }
    };
    // Writes the state of the node back to the folder. fillTv reads it again, so a refill opens
    // the folders the user had open.
    auto setExpanded = [this](TBaseVirtualTree* Sender, PVirtualNode Node) {
        if (TKorvantaFormGroup* group = GroupOfNode(Sender, Node))
            group->SetExpanded(Sender->Expanded(Node));
    };
    tv->OnExpanded = setExpanded;
    tv->OnCollapsed = setExpanded;
    // Remembers the tree for the actions. It stays set when the focus moves on to a menu or a
    // button.
    tv->OnEnter = [this, tv](QObject*) { LastSelectedTv = tv; };
    tv->OnCompareNodes = [this](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex, int& Result) {
        const TKorvantaForm* a = FormOfNode(Sender, Node1);
        const TKorvantaForm* b = FormOfNode(Sender, Node2);
        // The difference of the two comparisons gives -1, 0 or 1 without subtracting the numbers:
        // 3 against 5 is 0 - 1 = -1. A pair with a folder in it counts as equal.
        Result = a && b ? (a->TvSortIndex() > b->TvSortIndex()) - (a->TvSortIndex() < b->TvSortIndex()) : 0;
    };
    tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    tv->OnDragOver = [this](TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                            TDropMode, int&, bool& Accept) {
        // A drop is accepted from the same tree and with a single selected node. In the template
        // tree CanDropOnNode says no, so a drag there finds no target.
        Accept = Source == Sender && Sender->SelectedCount() == 1 &&
                 CanDropOnNode(Sender, Sender->GetFirstSelected(), Sender->DropTargetNode());
    };
    tv->OnDragDrop = [this](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) {
        // The same conditions as while dragging, and DropOnNode asks CanDropOnNode once more
        // before it moves anything.
        if (Source == Sender && Sender->SelectedCount() == 1)
            DropOnNode(Sender, Sender->GetFirstSelected(), Sender->DropTargetNode());
    };
    tv->OnNewText = [this](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { TvNewText(Sender, Node, Column, NewText); };
    return tv;
}

// Builds one line per transfer, newest first. The names come from the participant directory of the
// connector, so without a connection the result is empty.
AnsiString TUserFormsControlPanel::DisplayKorvantaFormTransfersHint(const TKorvantaForm* KorvantaForm) const {
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    if (!KorvantaForm || !KorvantaInterface().Connected() || !connector)
        return {};
    const TKorvantaParticipants* participants = connector->KorvantaParticipants();
    const auto timeText = [](double Value) {
        // In this format mm is the month and nn the minutes.
        return FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), Value);
    };
    QStringList lines;
    const TKorvantaFormTransfers* transfers = KorvantaForm->KorvantaFormTransfers();
    for (int i = transfers->Count() - 1; i >= 0; --i) {
        const TKorvantaFormTransfer* transfer = transfers->GetItem(i);
        QString line = participants->DisplayParticipantOfKorvantaID(transfer->SenderID()).toQString();
        // With all times set, a line reads "sender/time > receiver/time .
        // Lesebestätigung/Bestätigt am time". Each part is left out when its time is not set;
        // without a sending time the receiver is missing as well.
        if (transfer->Sended() > 1)
            line += QLatin1Char('/') + timeText(transfer->Sended()) + QStringLiteral(" > ") +
                    participants->DisplayParticipantOfKorvantaID(transfer->ReceiverID()).toQString() +
                    QLatin1Char('/');
        if (transfer->Received() > 1)
            line += timeText(transfer->Received()) + QStringLiteral(" . ");
        if (transfer->WantConfirmation())
            line += QStringLiteral("Lesebestätigung");
        if (transfer->ConfirmedAt() > 1)
            line += QStringLiteral("/Bestätigt am ") + timeText(transfer->ConfirmedAt());
        lines << line;
    }
    return AnsiString(lines.join(QStringLiteral("\r\n")));
}

// Accepts a null tree or node and gives null for a folder node. Callers can therefore pass
// FocusedNode() straight in and need one test for "no form".
TKorvantaForm* TUserFormsControlPanel::FormOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) const {
    const auto* data = Tv && Node ? Tv->GetNodeData<TUserFormsNodeData>(Node) : nullptr;
    return data ? data->KorvantaForm : nullptr;
}

// The counterpart for folders: null for a form node, a missing node or a missing tree.
TKorvantaFormGroup* TUserFormsControlPanel::GroupOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) const {
    const auto* data = Tv && Node ? Tv->GetNodeData<TUserFormsNodeData>(Node) : nullptr;
    return data ? data->KorvantaFormGroup : nullptr;
}

// Rebuilds a whole tree from the folder and form lists. Each folder is added with its own forms
// first and its child folders after them. With Renumber the forms also get new TvSortIndex values,
// counted from 0 within each folder. Without any folder the tree stays empty.
void TUserFormsControlPanel::fillTv(TVirtualStringTree* Tv, TKorvantaFormGroups* Groups,
                                    TKorvantaForms* Forms, bool Renumber) {
    Tv->BeginUpdate();
    Tv->Clear();
    // Remembers which forms found their folder; what is missing here at the end is a form without
    // one.
    std::set<const TKorvantaForm*> placed;
    int firstGroupForms = 0;
    auto addForm = [&](PVirtualNode GroupNode, TKorvantaForm* Form, int Position) {
        Tv->GetNodeData<TUserFormsNodeData>(Tv->AddChild(GroupNode))->KorvantaForm = Form;
        if (Renumber)
            Form->SetTvSortIndex(Position);
        placed.insert(Form);
    };
    // A std::function, because the lambda calls itself for the child folders.
    std::function<void(TKorvantaFormGroup*, PVirtualNode)> addGroup = [&](TKorvantaFormGroup* Group,
                                                                          PVirtualNode Parent) {
        PVirtualNode node = Tv->AddChild(Parent);
        Tv->GetNodeData<TUserFormsNodeData>(node)->KorvantaFormGroup = Group;
        int position = 0;
        // Goes through the complete form list for each folder, so the forms of a folder keep their
        // order from the list.
        for (int i = 0; i < Forms->Count(); ++i) {
            TKorvantaForm* form = Forms->GetItem(i);
            if (SameTextA(form->GroupID(), Group->KorvantaID()))
                addForm(node, form, position++);
        }
        // Notes how many forms the first main folder has, so that the strays added later go on
        // counting. With three forms numbered 0 to 2, the first stray gets 3.
        if (!Parent && Group == Groups->GetItem(0))
            firstGroupForms = position;
        for (int i = 0; i < Group->KorvantaFormGroups()->Count(); ++i)
            addGroup(Group->KorvantaFormGroups()->GetItem(i), node);
        // Expanding comes after the forms and child folders were added, because it opens the
        // branch as it is at that moment.
        if (Group->Expanded())
            Tv->FullExpand(node);
    };
    for (int i = 0; i < Groups->Count(); ++i)
        addGroup(Groups->GetItem(i), nullptr);

    // A form whose folder is gone goes into the first folder and is filed there from now on.
    PVirtualNode first = Tv->GetFirst();
    // Needs a real first folder to file the strays in. Their nodes are appended, so they stand
    // behind the child folders of that folder until the next fill.
    if (first && Groups->Count() > 0 && GroupOfNode(Tv, first)) {
        TKorvantaFormGroup* firstGroup = Groups->GetItem(0);
        int position = firstGroupForms;
        for (int i = 0; i < Forms->Count(); ++i) {
            TKorvantaForm* form = Forms->GetItem(i);
            if (placed.count(form))
                continue;
            addForm(first, form, position++);
            form->SetGroupID(firstGroup->KorvantaID());
        }
        // Expands once more, since the folder may have had no children when addGroup reached it.
        if (firstGroup->Expanded())
            Tv->SetExpanded(first, true);
    }
    Tv->EndUpdate();
    // Each fill leaves the first node selected. Callers that want a certain form selected call
    // DoSelectForm afterwards.
    SelectFirstNode(Tv);
}

// Does nothing while the panel is hidden, so it can be called whether or not the tree exists.
void TUserFormsControlPanel::FillTvUserForms() {
    if (Application().Terminated() || !TvUserForms)
        return;
    fillTv(TvUserForms, KorvantaFormGroupManager().UserFormGroups(), KorvantaFormManager().PatientForms(),
           UpdateTvSortIndex);
}

// The standard form check runs before the fill, so the tree shows the list as the check leaves it.
// The order numbers of templates are not touched.
void TUserFormsControlPanel::FillTvKorvantaForms() {
    if (Application().Terminated() || !TvKorvantaForms)
        return;
    const TKorvantaFormOwner owner = DefaultKorvantaFormOwner();
    KorvantaFormManager().CheckStandardFormular(owner.KorvantaID, owner.BSNR, owner.LANR);
    fillTv(TvKorvantaForms, KorvantaFormGroupManager().KorvantaFormGroups(),
           KorvantaFormManager().KorvantaForms(), false);
}

// Loads the forms of a patient and shows them. Without a patient (0 or less) nothing is read and
// the tree is filled from the list as it stands.
void TUserFormsControlPanel::UpdateTvUserForms(int PatientInc) {
    if (Application().Terminated() || !TvUserForms)
        return;
    // The nodes point into the patient list, which is about to be read again, so they go first.
    TvUserForms->Clear();
    if (PatientInc <= 0) {
        FillTvUserForms();
        return;
    }
    TDBEngineBracket bracket(DBEngine());
    DBEngine().ReadUserForms(PatientInc, KorvantaFormManager().PatientForms());
    // The stored order numbers stay.
    UpdateTvSortIndex = false;
    // fillTv receives this flag as Renumber. It has to return to true afterwards, as the other
    // fills of this tree depend on it.
    FillTvUserForms();
    UpdateTvSortIndex = true;
}

// For changes that show in the drawing alone, such as bold text or another picture. The update is
// merely scheduled, so several calls in a row cost one repaint.
void TUserFormsControlPanel::RepaintTvs() {
    if (Application().Terminated())
        return;
    for (TVirtualStringTree* tv : {TvUserForms, TvKorvantaForms}) {
        if (tv)
            tv->viewport()->update();
    }
}

// Walks all nodes, collapsed branches included, and selects the first form with this id. If there
// is none, the selection stays as it is.
void TUserFormsControlPanel::DoSelectForm(TBaseVirtualTree* aTv, const AnsiString& aKorvantaID) {
    if (!aTv)
        return;
    for (PVirtualNode node = aTv->GetFirst(); node; node = aTv->GetNext(node)) {
        const TKorvantaForm* form = FormOfNode(aTv, node);
        if (form && SameTextA(form->KorvantaID(), aKorvantaID)) {
            SelectNode(aTv, node, true);
            return;
        }
    }
}

// Gives the folder list behind a tree, so that creating and deleting folders and the folder
// submenu can share their code between both trees.
TKorvantaFormGroups* TUserFormsControlPanel::GroupsOfTv(TBaseVirtualTree* Tv) const {
    if (Tv == TvUserForms)
        return KorvantaFormGroupManager().UserFormGroups();
    return Tv == TvKorvantaForms ? KorvantaFormGroupManager().KorvantaFormGroups() : nullptr;
}

// Copies the focused template into the list of the current patient. The host supplies the patient
// through OnCanTakeKorvantaFormToPatient; without a handler canTake stays false and nothing is
// copied.
void TUserFormsControlPanel::actTakeToPatientExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* source = tv == TvKorvantaForms ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!source)
        return;
    int patientInc = -1;
    bool canTake = false;
    if (OnCanTakeKorvantaFormToPatient)
        OnCanTakeKorvantaFormToPatient(this, source, patientInc, canTake);
    if (!canTake)
        return;
    // The copy goes into the folder focused in the patient tree. If none is focused it keeps the
    // folder id of the template, and if the patient tree does not know that id, fillTv files the
    // form in the first folder.
    AnsiString groupID = source->GroupID();
    if (PVirtualNode node = TvUserForms ? TvUserForms->FocusedNode() : nullptr) {
        // With a form focused its parent folder is meant, and the focus moves up to that folder.
        if (FormOfNode(TvUserForms, node)) {
            node = node->Parent();
            TvUserForms->SetFocusedNode(node);
        }
        if (const TKorvantaFormGroup* group = GroupOfNode(TvUserForms, node))
            groupID = group->KorvantaID();
    }
    TKorvantaForm* form = nullptr;
    {
        // The inner block ends the database bracket before the tree is rebuilt.
        TDBEngineBracket bracket(DBEngine());
        form = CopyKorvantaFormForPatient(source, KorvantaFormManager().PatientForms(), patientInc, groupID,
                                          DefaultKorvantaFormOwner());
    }
    if (!form)
        return;
    // Brings the patient page to the front, so the copy selected below can be seen.
    PageControl->SetActivePage(TabSheetUserForms);
    FillTvUserForms();
    DoSelectForm(TvUserForms, form->KorvantaID());
}

// Adds an empty template to the focused folder, or to the folder of the focused form. It works in
// the template tree alone, as patient forms come into being by copying a template.
void TUserFormsControlPanel::actNewFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    if (!tv || tv != TvKorvantaForms)
        return;
    PVirtualNode node = tv->FocusedNode();
    if (node && FormOfNode(tv, node))
        node = node->Parent();
    const TKorvantaFormGroup* group = GroupOfNode(tv, node);
    if (!group)
        return;
    TKorvantaForms* forms = KorvantaFormManager().KorvantaForms();
    TKorvantaForm* form = forms->Add();
    // Count() already includes the new form: with four templates in the list, the new one is
    // called "Neues Formular5".
    const QString name = QStringLiteral("Neues Formular") + QString::number(forms->Count());
    form->SetName(AnsiString(name));
    form->SetCaption(name);
    // The id has to be set before the refill, because DoSelectForm finds the new node by it.
    form->SetKorvantaID(CreateGUIDHex());
    const TKorvantaFormOwner owner = DefaultKorvantaFormOwner();
    form->SetInheritedID(owner.KorvantaID);
    form->SetHerstellerID(owner.KorvantaID);
    form->SetCreatorID(owner.KorvantaID);
    form->SetOwnerID(owner.KorvantaID);
    form->SetOwnerBSNR(owner.BSNR);
    form->SetOwnerLANR(owner.LANR);
    // Files the form in the chosen folder; without this fillTv would treat it as a stray and put
    // it in the first one.
    form->SetGroupID(group->KorvantaID());
    FillTvKorvantaForms();
    DoSelectForm(tv, form->KorvantaID());
}

// Copies the focused template under a free name and writes the template file at once.
void TUserFormsControlPanel::actDuplizierenExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    const TKorvantaForm* source = tv == TvKorvantaForms ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!source)
        return;
    TKorvantaForms* forms = KorvantaFormManager().KorvantaForms();
    int number = 2;
    // Counts up from 2 until the name is free: "Rezept" becomes "Rezept2", or "Rezept3" if that
    // exists. The number is appended to the full name, so a copy of "Rezept2" becomes "Rezept22".
    while (forms->KorvantaFormOfName(AnsiString(source->Name().toQString() + QString::number(number))))
        ++number;
    const AnsiString name(source->Name().toQString() + QString::number(number));
    TKorvantaForm* copy = forms->Add();
    copy->Assign(source);
    // Set after Assign, so that the free name stands and not the one taken over from the source.
    copy->SetName(name);
    KorvantaFormManager().SaveToFile(KorvantaClientManager().GetKorvantaFormsBinFile());
    FillTvKorvantaForms();
}

// Deletes the selected forms after one question for all of them. Folders in the selection are
// passed over.
void TUserFormsControlPanel::actDeleteFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    if (Application().Terminated() || (tv != TvUserForms && tv != TvKorvantaForms) ||
        tv->SelectedCount() == 0)
        return;
    const QString question =
        CountWithNoun(tv->SelectedCount(), Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) + u' ' +
        Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    TKorvantaForms* forms =
        tv == TvUserForms ? KorvantaFormManager().PatientForms() : KorvantaFormManager().KorvantaForms();
    TDBEngineBracket bracket(DBEngine());
    // A patient form the store refuses to delete keeps its node and its place in the list.
    std::set<PVirtualNode> kept;
    // Deleting a node spoils the walk through the tree, so the search starts again from the top
    // after each deletion and ends when a pass deletes nothing.
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
            TKorvantaForm* form = FormOfNode(tv, node);
            if (!form || !tv->Selected(node) || kept.count(node))
                continue;
            // For patient forms the database comes first; node and list entry follow if it agrees.
            // Refused nodes are remembered, so that the repeated passes do not ask the database
            // for them again.
            if (tv == TvUserForms && !DBEngine().DeleteUserForm(form->DBInc(), form)) {
                kept.insert(node);
                continue;
            }
            // The node goes before the form, since it points to it. The index is read at this
            // point because each deletion shifts the entries behind it.
            tv->DeleteNode(node);
            forms->Delete(form->Index());
            deleted = true;
            break;
        }
    }
}

// Opens the focused form; a double click ends here too. The host first says whether it may be
// opened and then opens it. Both steps differ between patient forms and templates.
void TUserFormsControlPanel::actOpenFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form)
        return;
    // Starts as false, so without a handler that agrees nothing is opened.
    bool canOpen = false;
    if (tv == TvUserForms) {
        if (OnCanOpenKorvantaFormFromPatient)
            OnCanOpenKorvantaFormFromPatient(this, form, canOpen);
        if (canOpen && OnDoOpenKorvantaFormFromPatient)
            OnDoOpenKorvantaFormFromPatient(this, form, TKorvantaFormOpenMode::KorvantaFormOpenModeOverView);
    } else if (tv == TvKorvantaForms) {
        if (OnCanOpenInstalledKorvantaForm)
            OnCanOpenInstalledKorvantaForm(this, form, canOpen);
        if (canOpen && OnDoOpenInstalledKorvantaForm)
            OnDoOpenInstalledKorvantaForm(this, form);
    }
}

// Editing is for templates. As with opening, the host is asked first and then does the work.
void TUserFormsControlPanel::actEditFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv == TvKorvantaForms ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form)
        return;
    bool canEdit = false;
    if (OnCanEditInstalledKorvantaForm)
        OnCanEditInstalledKorvantaForm(this, form, canEdit);
    if (canEdit && OnDoEditInstalledKorvantaForm)
        OnDoEditInstalledKorvantaForm(this, form);
}

// A patient form is stored alone in its database row, while a template is saved by writing the
// file of all templates.
void TUserFormsControlPanel::actSaveFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form)
        return;
    if (tv == TvUserForms) {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().UpdateUserForm(form->DBInc(), form, true);
    } else {
        KorvantaFormManager().SaveToFile(KorvantaClientManager().GetKorvantaFormsBinFile());
    }
}

void TUserFormsControlPanel::actSaveToAISFormExecute() {
    ShellManager().ShowMessage(QStringLiteral("Diese Funkton ist noch nicht implementiert!"));
}

// Deletes the selected folders of either tree after one question. Child folders go with their
// parent.
void TUserFormsControlPanel::actDeleteFolderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    if (Application().Terminated() || !GroupsOfTv(tv) || tv->SelectedCount() == 0)
        return;
    const QString question =
        CountWithNoun(tv->SelectedCount(), Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) + u' ' +
        Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Forms of a deleted folder stay in their list and go into the first folder at the next fill.
    for (bool deleted = true; deleted;) {
        deleted = false;
        // The same restart after each deletion as in actDeleteFormExecute. The nodes of the
        // contained forms vanish together with the folder node.
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
            TKorvantaFormGroup* group = GroupOfNode(tv, node);
            if (!group || !tv->Selected(node))
                continue;
            tv->DeleteNode(node);
            // A folder may lie at any depth, so it is removed from the collection it belongs to
            // and not from the top-level list.
            static_cast<TStreamableCollection*>(group->Collection())->Delete(group->Index());
            deleted = true;
            break;
        }
    }
}

// Starts the cell editor on the folder name; the new text arrives in TvNewText.
void TUserFormsControlPanel::actRenameFolderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    if (tv && GroupOfNode(tv, tv->FocusedNode()))
        StartTvNodeEdit(tv, tv->FocusedNode(), 0, 0);
}

// The dialog gets the form itself and not a copy, so what it changes there is changed in the list.
void TUserFormsControlPanel::actEigenschaftenExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form)
        return;
    TfrmKorvantaFormEigenschaften dialog;
    dialog.KorvantaForm = form;
    dialog.ShowModal();
}

// One delete command for both kinds of node. The focused node decides: with a form focused the
// selected forms are deleted, with a folder focused the selected folders, and the other kind in a
// mixed selection stays.
void TUserFormsControlPanel::TakeDeleteAction(QObject*) {
    TBaseVirtualTree* tv = LastSelectedTv;
    PVirtualNode node = tv ? tv->FocusedNode() : nullptr;
    if (FormOfNode(tv, node))
        actDeleteFormExecute();
    else if (GroupOfNode(tv, node))
        actDeleteFolderExecute();
}

// Moves a node one place up or down among its siblings, in the list and in the tree alike. At the
// first or last place there is no sibling and nothing happens.
void TUserFormsControlPanel::DragUpDownNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool Up) {
    if (!Tv || !Node)
        return;
    if (RefuseMoveInSortedTv(Tv))
        return;
    PVirtualNode sibling = Up ? Tv->GetPreviousSibling(Node) : Tv->GetNextSibling(Node);
    if (!sibling)
        return;
    TStreamableCollectionItem* item = FormOfNode(Tv, Node);
    TStreamableCollectionItem* other = FormOfNode(Tv, sibling);
    // Not two forms, so the pair is tried as two folders. If one of each stands side by side, one
    // pointer stays null and the move is dropped.
    if (!item || !other) {
        item = GroupOfNode(Tv, Node);
        other = GroupOfNode(Tv, sibling);
    }
    if (!item || !other)
        return;
    item->Change();
    // The item takes the list place of its neighbour. The form list spans all folders, so this may
    // be a jump: moving down from index 2 past a sibling at 5 puts the form at 5.
    item->SetIndex(other->Index());
    Tv->MoveTo(Node, sibling,
               Up ? vt::TVTNodeAttachMode::amInsertBefore : vt::TVTNodeAttachMode::amInsertAfter, false);
    Tv->ScrollIntoView(Node, false);
}

// Adds a folder at the top level of the last used tree. The node is added by hand, which leaves
// the rest of the tree as it is.
void TUserFormsControlPanel::actNewMainFolderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaFormGroups* groups = GroupsOfTv(tv);
    if (!groups)
        return;
    // Counts the folders of that level, so names can repeat after deletions.
    TKorvantaFormGroup* group =
        groups->AddComplete(AnsiString(QStringLiteral("Gruppe%1").arg(groups->Count() + 1)));
    tv->GetNodeData<TUserFormsNodeData>(tv->AddChild(nullptr))->KorvantaFormGroup = group;
    // The new node was appended at the root and has no children, so it is the last one of the
    // tree.
    SelectLastNode(tv);
}

// Adds a folder below the focused one. Nothing happens while a form is focused.
void TUserFormsControlPanel::actNewChildFolderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    PVirtualNode parent = tv ? tv->FocusedNode() : nullptr;
    TKorvantaFormGroup* parentGroup = GroupOfNode(tv, parent);
    if (!parentGroup)
        return;
    TKorvantaFormGroups* groups = parentGroup->KorvantaFormGroups();
    TKorvantaFormGroup* group =
        groups->AddComplete(AnsiString(QStringLiteral("Gruppe%1").arg(groups->Count() + 1)));
    PVirtualNode node = tv->AddChild(parent);
    tv->GetNodeData<TUserFormsNodeData>(node)->KorvantaFormGroup = group;
    // Opens the parent so the new folder is visible when it gets selected; the handler for
    // expanding records this in the parent folder.
    tv->SetExpanded(parent, true);
    SelectNode(tv, node, true);
}

// Takes over the text of the cell editor as the name of a form or folder, without blanks at either
// end. Patient forms are written to the database right away.
void TUserFormsControlPanel::TvNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                       const QString& NewText) {
    if (Column != 0)
        return;
    const AnsiString name(NewText.trimmed());
    if (TKorvantaForm* form = FormOfNode(Sender, Node)) {
        form->SetName(name);
        // Templates and folders are saved with their managers at exit.
        if (Sender == TvUserForms) {
            TDBEngineBracket bracket(DBEngine());
            DBEngine().UpdateUserForm(form->DBInc(), form, true);
        }
    } else if (TKorvantaFormGroup* group = GroupOfNode(Sender, Node)) {
        group->SetName(name);
    }
}

// Sending needs a connection. The test for null covers tree events that arrive before the actions
// exist.
void TUserFormsControlPanel::SetActions() {
    if (actSendForm)
        actSendForm->SetEnabled(KorvantaInterface().Connected());
}

// Sends the selected forms to the participants checked in a dialog. A focused form is required: it
// supplies the preset for the confirmation and is the one the host is asked about.
void TUserFormsControlPanel::actSendFormExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    if (Application().Terminated() || !KorvantaInterface().Connected() || !connector ||
        !connector->Connected())
        return;
    TKorvantaForm* focused = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!focused)
        return;
    // Unlike opening and editing this starts as true: without a handler sending is allowed, and a
    // handler can stop it.
    bool canSend = true;
    if (OnCanSendKorvantaForm)
        OnCanSendKorvantaForm(this, focused, canSend);
    if (!canSend)
        return;

    // Filled when the dialog ends with OK, so an empty id afterwards also stands for a cancelled
    // dialog.
    AnsiString senderID;
    bool confirmation = focused->ConfirmationIsDefault();
    {
        TfrmParticipants dialog;
        dialog.OnlyRemoteUser = true;
        dialog.CheckMode = true;
        dialog.CheckedIDs.clear();
        dialog.ShowSenderControl = true;
        dialog.ShowConfirmationControl = true;
        dialog.Confirmation = confirmation;
        // The check marks are read from the participant list of the connector after the dialog is
        // gone; sender and confirmation have to be copied out here.
        if (dialog.ShowModal() == mrOk) {
            senderID = dialog.SenderID;
            confirmation = dialog.Confirmation;
        }
    }
    if (senderID.isEmpty())
        return;
    const TKorvantaParticipants* participants = connector->KorvantaParticipants();
    if (participants->CheckedIDs(false).isEmpty())
        return;
    // The pauses handle messages: a new directory or another patient may arrive meanwhile, so the
    // receivers are taken by value and a form that goes away is skipped.
    std::vector<TKorvantaFormReceiver> receivers;
    for (int i = 0; i < participants->Count(); ++i) {
        const TKorvantaParticipant* participant = participants->Items(i);
        if (participant->Checked)
            receivers.push_back({participant->KorvantaID(), participant->DisplayString()});
    }
    // QPointer turns null when its form is deleted, which the send loop tests before each form.
    std::vector<QPointer<TKorvantaForm>> forms;
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        if (TKorvantaForm* form = FormOfNode(tv, node); form && tv->Selected(node))
            forms.emplace_back(form);

    {
        // Each receiver gets all forms before the next one follows: two receivers and three forms
        // make six sendings. The test inside is repeated each time, since the pauses let the
        // program end in between.
        TDBEngineBracket bracket(DBEngine());
        for (const TKorvantaFormReceiver& receiver : receivers)
            for (const QPointer<TKorvantaForm>& form : forms)
                if (form && !Application().Terminated())
                    SendKorvantaFormToReceiver(form, senderID, receiver, confirmation, SendPauseMilliseconds);
    }
    // Called once after the whole batch, also when single forms were skipped.
    if (OnKorvantaFormsSent)
        OnKorvantaFormsSent(this);
}

// Grants trust to the sender of the focused form after a question. Forms that were not received
// are left alone.
void TUserFormsControlPanel::actTrustSenderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form || !IsFormReceived(form))
        return;
    // Without the right the trust store refuses and says why; there is nothing to ask.
    if (TFormSenderTrust::MayChange(this)) {
        const QString question =
            QStringLiteral("Den Formularen von %1 (Korvanta-ID %2) für %3 vertrauen?\r\n\r\nIhre Programme "
                           "laufen dann mit Ihren Rechten: Sie können Dateien lesen und schreiben, Programme "
                           "starten und Daten versenden.\r\n\r\nDie Identität des Absenders ist die, die der "
                           "Praxis-Server meldet; der Client kann sie nicht selbst prüfen.")
                .arg(FormTrustGate().SenderName(form), form->ReceivedFromID().toQString(),
                     Mandanten().DisplayMandantOfKorvantaID(form->OwnerID()).toQString());
        if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtConfirmation) != mrYes)
            return;
    }
    // Trust is stored for the pair of owner and sender, so it covers further forms of that sender
    // to the same owner and not just the focused one.
    FormSenderTrust().SetTrusted(this, form->OwnerID(), form->ReceivedFromID(), true);
}

// Takes the trust back for the same pair of owner and sender, without a question.
void TUserFormsControlPanel::actDistrustSenderExecute() {
    TBaseVirtualTree* tv = LastSelectedTv;
    if (TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr; form && IsFormReceived(form))
        FormSenderTrust().SetTrusted(this, form->OwnerID(), form->ReceivedFromID(), false);
}

// Runs from the folder submenu and files the focused form in Group. The form changes its place in
// the tree, so the tree is refilled, and a patient form is stored before that.
void TUserFormsControlPanel::ChangeFolder(TKorvantaFormGroup* Group) {
    TBaseVirtualTree* tv = LastSelectedTv;
    TKorvantaForm* form = tv ? FormOfNode(tv, tv->FocusedNode()) : nullptr;
    if (!form || !Group)
        return;
    form->SetGroupID(Group->KorvantaID());
    if (tv == TvUserForms) {
        TDBEngineBracket bracket(DBEngine());
        DBEngine().UpdateUserForm(form->DBInc(), form, true);
        FillTvUserForms();
    } else {
        FillTvKorvantaForms();
    }
    // The refill selected the first node; this returns to the moved form.
    DoSelectForm(tv, form->KorvantaID());
}

// Lists all folders in one flat submenu. Child folders go under the same Parent with the path in
// the caption: "Labor" is followed by "Labor.Blut".
void TUserFormsControlPanel::addFolderMenuItems(TMenuItem* Parent, TKorvantaFormGroups* Groups,
                                                const QString& Prefix, const TKorvantaForm* Form) {
    for (int i = 0; i < Groups->Count(); ++i) {
        TKorvantaFormGroup* group = Groups->GetItem(i);
        const QString caption = Prefix + group->Name().toQString();
        // The folder the form already lies in is marked as current and default entry, and is not
        // offered as a target.
        const bool holder = SameTextA(group->KorvantaID(), Form->GroupID());
        TMenuItem* item = MenuManager().CreateDefaultPopupMenuItem(
            FParentWindow, PopupMenuTvs, Parent, caption, [this, group](QObject*) { ChangeFolder(group); }, i,
            !holder, holder, group->ImageIndexClosed());
        item->SetDefault(holder);
        addFolderMenuItems(Parent, group->KorvantaFormGroups(), caption + QLatin1Char('.'), Form);
    }
}

// Builds the menu anew at each opening from the focused node: patient form, template, folder or
// empty space. The first step removes the items of the last opening.
void TUserFormsControlPanel::popupMenuTvsPopup() {
    MenuManager().ClearPopupMenuItems(FParentWindow, PopupMenuTvs, true);
    QObject* component = nullptr;
    // While a cell is being edited the tree commands are left out. The call also tells through
    // component which control the menu was opened on.
    if (IsPopupTvEditing(PopupMenuTvs, component))
        return;
    // The menu may open on a tree that did not have the focus before, so the actions are pointed
    // at that tree first.
    if (component == TvUserForms || component == TvKorvantaForms)
        LastSelectedTv = static_cast<TBaseVirtualTree*>(component);
    TBaseVirtualTree* tv = LastSelectedTv;
    if (tv != TvUserForms && tv != TvKorvantaForms)
        return;
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(FParentWindow, PopupMenuTvs, nullptr, Action, QString());
    };
    const auto separator = [this] {
        MenuManager().CreatePopupMenuItem(FParentWindow, PopupMenuTvs, nullptr, nullptr, QStringLiteral("-"));
    };
    // The entry has no command of its own; it carries the list of folders, and choosing one of
    // them calls ChangeFolder.
    const auto folderMenu = [&](TKorvantaForm* Form, const char* Caption, const char* Hint) {
        TMenuItem* item = MenuManager().CreateDefaultPopupMenuItem(FParentWindow, PopupMenuTvs, nullptr,
                                                                   QString::fromUtf8(Caption), {}, 0, true,
                                                                   false, ImageIndexFolderYellowOpen);
        item->SetHint(QString::fromUtf8(Hint));
        addFolderMenuItems(item, GroupsOfTv(tv), QString(), Form);
    };
    const auto addTrustItems = [&](TKorvantaForm* Form) {
        if (!IsFormReceived(Form))
            return;
        // A form without a sender id has nobody to trust.
        const bool may = TFormSenderTrust::MayChange(this) && !Form->ReceivedFromID().isEmpty();
        const bool trusted = IsFormTrusted(Form);
        // With the right to change trust, exactly one of the two entries is enabled, depending on
        // the present state; without it both are shown disabled.
        actTrustSender->SetEnabled(may && !trusted);
        actDistrustSender->SetEnabled(may && trusted);
        separator();
        add(actTrustSender);
        add(actDistrustSender);
    };
    PVirtualNode node = tv->FocusedNode();
    TKorvantaForm* form = FormOfNode(tv, node);
    if (form) {
        // Saving makes sense for a form that is open and has changes. The states are set before
        // the items are added, for both trees alike.
        actSaveForm->SetEnabled(form->IsOpen && form->Changed());
        actSaveToAISForm->SetEnabled(Options().PVSSystem() != psNone);
    }
    if (tv == TvUserForms && form) {
        for (TAction* action : {actOpenForm, actSaveForm, actSendForm, actSaveToAISForm})
            add(action);
        folderMenu(form, "Formular-Ordner ändern", "Formular einem anderen Ordner zuordnnen");
        add(actDeleteForm);
        add(actEigenschaften);
        addTrustItems(form);
        separator();
        add(actNewMainFolder);
    } else if (tv == TvKorvantaForms && form) {
        add(actTakeToPatient);
        separator();
        for (TAction* action : {actOpenForm, actEditForm, actSaveForm, actDuplizieren, actSendForm})
            add(action);
        folderMenu(form, "Ordner ändern", "Formular in anderen Ordner verschieben");
        add(actDeleteForm);
        add(actEigenschaften);
        addTrustItems(form);
        separator();
        add(actNewForm);
        add(actNewMainFolder);
    } else if (GroupOfNode(tv, node)) {
        // New forms are offered in the template tree, matching the test in actNewFormExecute.
        if (tv == TvKorvantaForms) {
            add(actNewForm);
            separator();
        }
        for (TAction* action : {actNewMainFolder, actNewChildFolder, actRenameFolder, actDeleteFolder})
            add(action);
        separator();
    } else {
        add(actNewMainFolder);
    }
    // Further items come last, behind those built here, whatever kind of node is focused.
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(FParentWindow, PopupMenuTvs, tv);
    SetActions();
}

// Allows reordering within one level of the patient tree and nothing else: forms of the same
// folder among each other, and folders of the same parent.
bool TUserFormsControlPanel::CanDropOnNode(TBaseVirtualTree* Tv, PVirtualNode Source,
                                           PVirtualNode Target) const {
    if (Tv != TvUserForms || !Source || !Target || Source == Target)
        return false;
    const TKorvantaForm* form = FormOfNode(Tv, Source);
    const TKorvantaForm* targetForm = FormOfNode(Tv, Target);
    // As soon as one side is a form, both must be. A form dropped on a folder is refused here;
    // moving between folders goes through ChangeFolder.
    if (form || targetForm)
        return form && targetForm && form != targetForm && SameTextA(form->GroupID(), targetForm->GroupID());
    const TKorvantaFormGroup* group = GroupOfNode(Tv, Source);
    const TKorvantaFormGroup* targetGroup = GroupOfNode(Tv, Target);
    // Siblings share their collection, so comparing the collections is enough to tell the same
    // level.
    return group && targetGroup && group != targetGroup && group->Collection() == targetGroup->Collection();
}

// Moves Source to the place of Target. Forms are renumbered and stored at once, while folders
// change their index in the list.
void TUserFormsControlPanel::DropOnNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target) {
    if (!CanDropOnNode(Tv, Source, Target))
        return;
    using vt::TVTNodeAttachMode;
    if (TKorvantaForm* form = FormOfNode(Tv, Source)) {
        // Upwards the form goes before the target, downwards behind it, so it ends where the
        // target was. In A B C D, D dropped on B gives A D B C, and A dropped on C gives B C A D.
        const bool before = FormOfNode(Tv, Target)->TvSortIndex() < form->TvSortIndex();
        Tv->MoveTo(Source, Target,
                   before ? TVTNodeAttachMode::amInsertBefore : TVTNodeAttachMode::amInsertAfter, false);
        // The new order lives in the rows; the files stay as they are.
        TDBEngineBracket bracket(DBEngine());
        // Numbers the forms of the folder from 0 in their new order. Child folders among the
        // siblings are skipped and use up no number.
        int position = 0;
        for (PVirtualNode node = Tv->GetFirstChild(Source->Parent()); node; node = Tv->GetNextSibling(node)) {
            TKorvantaForm* sibling = FormOfNode(Tv, node);
            if (!sibling)
                continue;
            sibling->SetTvSortIndex(position++);
            // The false marks a change of order alone; saving and renaming pass true.
            DBEngine().UpdateUserForm(sibling->DBInc(), sibling, false);
        }
        return;
    }
    TKorvantaFormGroup* group = GroupOfNode(Tv, Source);
    // Read before anything moves and used for both the side of insertion and the new index: a
    // folder from place 3 dropped on place 1 goes before it and gets index 1.
    const int targetIndex = GroupOfNode(Tv, Target)->Index();
    Tv->MoveTo(Source, Target,
               targetIndex < group->Index() ? TVTNodeAttachMode::amInsertBefore
                                            : TVTNodeAttachMode::amInsertAfter,
               false);
    group->SetIndex(targetIndex);
    // Reached for folders alone. Their order is not written here, so the change is noted; the
    // branch for forms has already stored its rows.
    Changed = true;
}

TUserFormsControlPanel& UserFormsControlPanel() {
    return g_userFormsControlPanel.Get();
}

} // namespace korvanta
