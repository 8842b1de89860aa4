// The inspector window: its controls, settings, actions and the object-name list.
#include "designer/Eigenschaften.h"

#include "designer/ControlHandler.h"
#include "designer/PropertyEditorManager.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "PickCheckTv.h"
#include "TVJobs.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/ComboBox.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/TabSheet.h"
#include "window/MDIBerichtFrm.h"

#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// The constructor points this at the newest window, so a second instance would take it over from
// the first. As a QPointer it turns null by itself when that window is destroyed, and callers must
// check for that.
QPointer<TfrmEigenschaften> gFrmEigenschaften;

// The group flags as they are stored, in the manager's order.
struct EigenschaftenExpandedFlag {
    // Name under which the flag is stored. Changing it orphans the stored value, and the flag then
    // reads as false.
    const char* Key;
    // Pointer to the manager's member, so that loading and saving can walk one table instead of
    // naming each flag twice.
    bool TPropertyEditorManager::*Flag;
};
// A row added here is both read in FirstShown and written in formCloseQuery; neither loop needs a
// change.
constexpr EigenschaftenExpandedFlag EigenschaftenExpandedFlags[] = {
    {"ExpandedPosition", &TPropertyEditorManager::ExpandedPosition},
    {"ExpandedConstraints", &TPropertyEditorManager::ExpandedConstraints},
    {"ExpandedAnchors", &TPropertyEditorManager::ExpandedAnchors},
    {"ExpandedEdgeBorders", &TPropertyEditorManager::ExpandedEdgeBorders},
    {"ExpandedMenuAnimation", &TPropertyEditorManager::ExpandedMenuAnimation},
    {"ExpandedContentType", &TPropertyEditorManager::ExpandedContentType},
    {"ExpandedRoundRect", &TPropertyEditorManager::ExpandedRoundRect},
};

} // namespace

TfrmEigenschaften* frmEigenschaften() {
    return gFrmEigenschaften.data();
}

TfrmEigenschaften::TfrmEigenschaften(ComponentCore* AOwner) : TForm(AOwner) {
    gFrmEigenschaften = this;
    SetName(QStringLiteral("frmEigenschaften"));
    SetText(QStringLiteral("Eigenschaften-Editor"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetBorderStyle(vcl::TFormBorderStyle::bsSizeToolWin);
    SetClientWidth(390);
    SetClientHeight(425);
    // The order matters: createControls hands PopupMenu1 to the component tree, and the member has
    // no value until createActions has made it.
    createActions();
    createControls();
    createPages();
    bindRowManager();
    TimerAfterDragDrop = new TTimer(this);
    TimerOpenProgramCenter = new TTimer(this);
    // Both timers start switched off. Their handlers run from the event loop 200 ms after being
    // enabled, so the drag or double click that starts them has returned by then.
    for (TTimer* timer : {TimerAfterDragDrop, TimerOpenProgramCenter}) {
        timer->SetEnabled(false);
        timer->SetInterval(200);
    }
    TimerAfterDragDrop->SetName(QStringLiteral("TimerAfterDragDrop"));
    TimerAfterDragDrop->SetOnTimer([this](QObject*) { TimerAfterDragDropTimer(); });
    TimerOpenProgramCenter->SetName(QStringLiteral("TimerOpenProgramCenter"));
    TimerOpenProgramCenter->SetOnTimer([this](QObject*) { TimerOpenProgramCenterTimer(); });
    // One timeout runs one put-off fill. The control waits in a QPointer: if it is destroyed
    // meanwhile, fillNow gets null and the form's rows are shown instead of a dangling control's.
    m_FillTimer.setSingleShot(true);
    connect(&m_FillTimer, &QTimer::timeout, this, [this] {
        // Not counted as a fill at once: the next request after the window is answered at once.
        fillNow(m_PendingControl, m_PendingClearTv);
        // Reset once used, so that the clearing asked for by one put-off request does not stick to
        // a later one.
        m_PendingClearTv = false;
    });
    OnShow = [this](QObject*) { formShow(); };
    OnCloseQuery = [this](QObject*, bool& CanClose) { formCloseQuery(CanClose); };
    // The window frees itself on closing, so whatever must outlast it has to be stored earlier, in
    // formCloseQuery.
    OnClose = [this](QObject*, vcl::TCloseAction& Action) {
        // The QPointer is null after this, and deleting null does nothing, so the same delete in
        // formShow can follow or precede it in any order.
        delete PickCheckTv.data();
        Action = vcl::TCloseAction::caFree;
    };
}

TfrmEigenschaften::~TfrmEigenschaften() {
    // Stopped first, so that no waiting fill can start on trees that are being taken down.
    m_FillTimer.stop();
    // An exception that left a destructor would end the program, so it is reported here instead.
    try {
        WindowManager().CloseWindow(this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmEigenschaften.FormDestroy... ") + ExceptionMessage(e));
    }
}

void TfrmEigenschaften::createControls() {
    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(this);
    Panel1->SetAlign(vcl::TAlign::alTop);
    Panel1->SetHeight(25);
    Panel1->SetText(QString());
    cboActiveObj = new TComboBox(this);
    cboActiveObj->SetName(QStringLiteral("cboActiveObj"));
    cboActiveObj->SetParent(Panel1);
    cboActiveObj->SetAlign(vcl::TAlign::alClient);
    cboActiveObj->SetStyle(vcl::TComboBoxStyle::csDropDownList);
    cboActiveObj->SetDropDownCount(128);
    cboActiveObj->OnChange = [this](QObject*) { cboActiveObjChange(); };

    Panel2 = new TPanel(this);
    Panel2->SetName(QStringLiteral("Panel2"));
    Panel2->SetParent(this);
    // Below Panel1: top-aligned panels stack by their tops.
    Panel2->SetTop(25);
    Panel2->SetAlign(vcl::TAlign::alTop);
    Panel2->SetHeight(18);
    Panel2->SetText(QString());
    chkShowAll = new TCheckBox(this);
    chkShowAll->SetName(QStringLiteral("chkShowAll"));
    chkShowAll->SetParent(Panel2);
    chkShowAll->SetAlign(vcl::TAlign::alClient);
    chkShowAll->SetText(QStringLiteral("Alles anzeigen"));
    chkShowAll->SetHint(
        QStringLiteral("Ist diese Option angehakt, werden alle Eigenschaften einer Komponente\n"
                       "angezeigt, andernfalls werden weniger wichtige Eigenschaften verborgen."));
    chkShowAll->SetShowHint(true);
    // Only the starting value. FirstShown replaces it with the stored one, and OnClick is not
    // bound yet, so neither change causes a fill.
    chkShowAll->SetChecked(true);

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    TabSheetEigenschaften = AddTabSheet(this, PageControl1, QStringLiteral("TabSheetEigenschaften"),
                                        QStringLiteral("Eigenschaften"));
    TabSheetEreignisse =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetEreignisse"), QStringLiteral("Ereignisse"));
    TabSheetKomponenten =
        AddTabSheet(this, PageControl1, QStringLiteral("TabSheetKomponenten"), QStringLiteral("Komponenten"));
    // The tree is handed back through the first argument, a reference to the member, so
    // TVEigenschaften has no value before this call. The last two texts head the name and the
    // value column.
    createPropertyTree(TVEigenschaften, TabSheetEigenschaften, QStringLiteral("TVEigenschaften"),
                       QStringLiteral("Eigenschaft"), QStringLiteral("Wert"));
    createPropertyTree(TvEreignisse, TabSheetEreignisse, QStringLiteral("TvEreignisse"),
                       QStringLiteral("Ereigniss"), QStringLiteral("Programm"));
    // Unlike the two property trees, this one is made and laid out here: a layout without margins
    // makes it fill its sheet.
    TVKomponenten = CreateTv(this, QStringLiteral("TVKomponenten"), TabSheetKomponenten, PopupMenu1);
    auto* layout = new QVBoxLayout(TabSheetKomponenten);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TVKomponenten);
    AddTvColumn(TVKomponenten, QStringLiteral("Name"), 150, vcl::TAlignment::taLeftJustify, 0);
    // Adds the lines to the options CreateTv has set; passing the flag alone would drop the
    // others.
    TVKomponenten->SetPaintOptions(TVKomponenten->PaintOptions() | vt::TVTPaintOption::toShowTreeLines);
    TVKomponenten->SetDragMode(vcl::TDragMode::dmAutomatic);
    TVGlobalEventHandler().SetDefaultEvents(
        TVKomponenten, [this] { SetActions(); }, nullptr, true, true, false, true, true, true, true, false,
        true, true, false, true, true, nullptr);
    // Whether chkShowAll is enabled depends on the active page, so each page change has to run
    // SetActions again.
    PageControl1->OnChange = [this](QObject*) { SetActions(); };
}

void TfrmEigenschaften::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->OnPopup = [this](QObject*) { popupMenuPopup(); };
    TActionManager& manager = ActionManager();
    // Common start for the window's own actions. A null ShortCut becomes 0, which means no
    // shortcut, as for actComponentsDragDrop.
    auto make = [this, &manager](const QString& Name, const QString& Caption, const QString& Hint,
                                 const char* ShortCut, TNotifyEvent Execute) {
        return manager.CreateAction(this, ActionList1, Caption, Hint,
                                    ShortCut ? TextToShortCut(QString::fromUtf8(ShortCut)) : 0, -1,
                                    std::move(Execute), nullptr, Name, false, false);
    };
    // Deletes the selected controls of the active user-form window, not the tree's nodes as such.
    // It does nothing without a window, without a form or outside edit mode.
    actDelete = make(QStringLiteral("actDelete"), Gw(LibraryLanguages(), 293),
                     Gw(ApplicationLanguages(), 1074), "Strg+Entf", [](QObject*) {
                         TfrmMDIBericht* window = ActiveUserFormWindow();
                         if (window && window->Bericht() && window->Bericht()->EditMode())
                             window->DoDeleteSelectedControls();
                     });
    actF9 = make(QStringLiteral("actF9"), QStringLiteral("..."), QStringLiteral("..."), "F9", [](QObject*) {
        if (TfrmMDIBericht* window = ActiveUserFormWindow())
            window->DoChangeEditMode();
    });
    // Choosing this only shows a message; the move itself is done by dragging a node in the
    // component tree.
    actComponentsDragDrop = make(QStringLiteral("actComponentsDragDrop"), Gw(LibraryLanguages(), 1063),
                                 Gw(ApplicationLanguages(), 1279), nullptr, [](QObject*) {
                                     ShellManager().ShowMessage(Gw(ApplicationLanguages(), 1280));
                                 });
    // An open cell edit goes first: when CancelTvEditing returns true the window stays, and it
    // takes another call to close it.
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) {
        if (!CancelTvEditing(this))
            Close();
    });
}

// Runs at every show and replaces the German texts set while the window was built, so a change of
// language appears at the next show.
void TfrmEigenschaften::TranslateForm() {
    SetText(Gw(LibraryLanguages(), 370));
    chkShowAll->SetText(Gw(ApplicationLanguages(), 1277));
    chkShowAll->SetHint(Gw(ApplicationLanguages(), 4062));
    TabSheetEigenschaften->SetText(Gw(LibraryLanguages(), 67));
    TabSheetEreignisse->SetText(Gw(ApplicationLanguages(), 776));
    TabSheetKomponenten->SetText(Gw(ApplicationLanguages(), 42));
}

// Needs all controls and actions to exist. It runs on show, on a page change, before the popup
// menu opens and from the component tree's events.
void TfrmEigenschaften::SetActions() {
    actClose->SetEnabled(true);
    // This asks for the focus, not the page: with the components page open but the focus in the
    // object list, the drag action is hidden.
    const bool componentsActive = ActiveControlObject() == TVKomponenten;
    // Exactly one node must be selected; with none or with two the action is disabled.
    actComponentsDragDrop->SetEnabled(TVKomponenten->SelectedCount() == 1);
    actComponentsDragDrop->SetVisible(componentsActive);
    chkShowAll->SetEnabled(PageControl1->ActivePage() == TabSheetEigenschaften);
}

void TfrmEigenschaften::popupMenuPopup() {
    SetActions();
    TMenuManager& menus = MenuManager();
    // The menu is built anew each time it opens, otherwise its entries would pile up. Over the
    // component tree it gets delete, drag, a separator and close, elsewhere close alone.
    PopupMenu1->Items()->Clear();
    if (ActiveControlObject() == TVKomponenten) {
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actComponentsDragDrop, QString());
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    }
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmEigenschaften::FirstShown() {
    // The counter is compared before it is raised: the first show sees 0 and goes on, the second
    // sees 1 and returns.
    if (FormShowCouner++ > 0)
        return;
    TPropertyEditorManager& manager = PropertyEditorManager();
    // If reading fails part way, the settings not yet reached keep their present values, and the
    // code after the catch still sets up and fills the trees.
    try {
        TFileRegistry registry(this, true, true);
        PageControl1->SetActivePageIndex(
            registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
        for (TVirtualStringTree* tree : {TVEigenschaften, TvEreignisse, TVKomponenten}) {
            // The vector holds the default widths, one per column: a single name column of 150 for
            // the components, name and value at 100 each for the other two.
            registry.LoadVirtualStringTree(tree, tree == TVKomponenten ? QVector<int>{150}
                                                                       : QVector<int>{100, 100});
            registry.LoadVirtualStringTreeFonts(tree);
        }
        chkShowAll->SetChecked(registry.ReadBool(QStringLiteral("chkShowAll.Checked"), true));
        // Done before the FillTv below, so that the first fill already finds the stored group
        // flags.
        for (const EigenschaftenExpandedFlag& flag : EigenschaftenExpandedFlags)
            manager.*flag.Flag = registry.ReadBool(QString::fromLatin1(flag.Key), false);
        // No stored position means there is nothing to restore: the window goes to the left edge
        // at 200 by 400, in place of the constructor's size, and the cell and header fonts of all
        // three trees are set.
        if (!registry.WindowPosExist()) {
            SetTop(60);
            SetLeft(0);
            SetWidth(200);
            SetHeight(400);
            for (TVirtualStringTree* tree : {TVEigenschaften, TvEreignisse, TVKomponenten})
                for (TFont* font : {tree->Font(), tree->Header()->Font()}) {
                    font->SetName(QStringLiteral("Ms Sans Serif"));
                    font->SetSize(8);
                }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmEigenschaften.FormShow... ") + ExceptionMessage(e));
    }
    // Set after the loading and outside the try block, so these values hold whatever was stored
    // and even when reading failed.
    TVEigenschaften->SetIndent(9);
    TVEigenschaften->DirectInput = true;
    TVEigenschaften->SetIncrementalSearch(vt::TVTIncrementalSearch::isNone);
    // Bound only now, so that the stored state does not refill the rows.
    chkShowAll->OnClick = [this](QObject*) { chkShowAllClick(); };
    // Null stands for the form of the active window, so the inspector opens on the form's rows and
    // with no particular component node asked for.
    FillTv(nullptr, true);
    FillTvKomponenten(nullptr);
}

// Runs at every show, FirstShown's work only once. The check-box helper of an earlier show is
// removed first, so that two never serve the same tree.
void TfrmEigenschaften::formShow() {
    delete PickCheckTv.data();
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->WantTrueFalseReturns = true;
    PickCheckTv->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree* aTv, PVirtualNode aNode,
                                       TColumnIndex aColumn, TPickCheckCanVisibleAnswer& Answer) {
        const TPropertyRecord* data = aTv->GetNodeData<TPropertyRecord>(aNode);
        // Column 1 is the value column; a box appears there on Boolean rows only, and a node
        // without a record gets none.
        Answer.CanVisible = aColumn == 1 && data && data->Untertyp == utBoolean;
        // The value is text, so it is compared with the text for true. Any other content, an empty
        // value included, shows as unticked.
        Answer.IsChecked = data && data->Value == BoolToTrueFalse(true);
        // Read each time the helper asks, so a later change of IsReadOnly counts without making
        // the helper anew.
        Answer.CanEnabled = !IsReadOnly;
    };
    PickCheckTv->Initialisize(TVEigenschaften);
    SetActions();
    TranslateForm();
}

// Stores what FirstShown reads, under the same keys; the two must be changed together. The answer
// parameter is left alone, so this handler never prevents closing.
void TfrmEigenschaften::formCloseQuery(bool&) {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"),
                              PageControl1->ActivePageIndex());
        for (TVirtualStringTree* tree : {TVEigenschaften, TvEreignisse, TVKomponenten}) {
            registry.SaveVirtualStringTree(tree);
            registry.SaveVirtualStringTreeFonts(tree);
        }
        registry.WriteBool(QStringLiteral("chkShowAll.Checked"), chkShowAll->Checked());
        const TPropertyEditorManager& manager = PropertyEditorManager();
        for (const EigenschaftenExpandedFlag& flag : EigenschaftenExpandedFlags)
            registry.WriteBool(QString::fromLatin1(flag.Key), manager.*flag.Flag);
    } catch (const std::exception& e) {
        // Closing goes on.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Asks for the rows of the same control again. If that control has been destroyed, the QPointer
// gives null and the form's rows come up.
void TfrmEigenschaften::chkShowAllClick() {
    FillTv(LastFillTvControl, true);
}

void TfrmEigenschaften::FillCboWithObjectNames() {
    TfrmMDIBericht* window = ActiveUserFormWindow();
    TUserForm* form = window ? window->Bericht() : nullptr;
    // Without an active form the old list and its selection stay as they are.
    if (!form)
        return;
    QStringList names;
    if (TUserControls* controls = form->UserControls())
        controls->ForEach([&names](TUserControl& Item) {
            // Entries without an object have no name to show and are left out.
            if (Item.O())
                names << Item.O()->Name().toQString();
            return true;
        });
    // The form's name is added after sorting, so it stays in front whatever its spelling: controls
    // "edit1" and "Button2" on "Form1" give Form1, Button2, edit1. cboActiveObjChange relies on
    // index 0 being the form.
    std::sort(names.begin(), names.end(),
              [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    names.prepend(form->Name().toQString());
    cboActiveObj->Items()->AssignStrings(names);
    cboActiveObj->SetItemIndex(0);
}

void TfrmEigenschaften::SelectcboActiveObj(const QString& Name, bool FillTv) {
    // A name not in the list leaves the present selection alone and causes no refill, even with
    // FillTv true.
    const int index = cboActiveObj->Items()->IndexOf(Name);
    if (index < 0)
        return;
    // Selecting by code raises no change; the refill, when wanted, is asked for here.
    cboActiveObj->SetItemIndex(index);
    if (FillTv)
        cboActiveObjChange();
}

void TfrmEigenschaften::cboActiveObjChange() {
    TfrmMDIBericht* window = ActiveUserFormWindow();
    if (!window)
        return;
    const int index = cboActiveObj->ItemIndex();
    if (index < 0)
        return;
    // Takes the selection off the window's controls before the picked one gets it, so that later
    // edits do not also reach controls selected earlier.
    ControlHandler().SetComponentsProperties(window, stSelect, false, -1, -1, -1, -1);
    // Index 0 is the form, which is shown by marking nothing. Any other index is looked up by its
    // name in the list.
    if (index == 0) {
        window->MarkObject = nullptr;
    } else {
        ComponentCore* component = window->FindComponent(cboActiveObj->Items()->Strings(index));
        // The name may no longer belong to a component, for instance after a rename since the list
        // was filled. The mark is then null, nothing is selected, and the FillTv below shows the
        // form's rows.
        window->MarkObject = component ? &component->Self() : nullptr;
        if (window->MarkObject)
            SetExControlState(window->MarkObject, stSelect, AnsiString("True"));
    }
    FillTv(window->MarkObject, true);
}

} // namespace korvanta::userforms
