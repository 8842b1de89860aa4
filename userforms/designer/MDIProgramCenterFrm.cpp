/*
 * Builds a window with two program trees on the left and a tab of source code per opened program
 * on the right. FillTv makes the two roots and hands them to OnFillApplicationEvents, whose client
 * can call FillKomponenten to add the controls and, through CreateNodes, their programs. Opening a
 * node activates the program's tab or creates one, and the program and its tab then point at each
 * other. Those links must be cut before either side goes, which freeTab does for one tab and
 * NilProgramsPointer for the whole window. Changes of focus and page end in SetActions, which
 * works out what is enabled.
 */
#include "designer/MDIProgramCenterFrm.h"

#include "designer/ProgramCenterEvents.h"
#include "designer/SynEditControl.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Splitter.h"
#include "widgets/StatusBar.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"

#include <QApplication>
#include <QTimer>
#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// Serves as the width of the tree column, the starting width of the left page control and the
// fallback when no width was saved, so the three agree on a first start.
constexpr int ProgramCenterTreeWidth = 240;
constexpr int ProgramCenterTreeMinWidth = 30;
// Milliseconds, used twice: as the delay before an editor gets the focus, and as the pause after
// each tab that ChangeUserFormList closes.
constexpr int ProgramCenterFocusDelay = 100;
// Bounds the climb in GetUserFormOverProgram, so that a parent chain that never reaches a form
// still ends.
constexpr int ProgramCenterFormParentSteps = 32;

} // namespace

// The order of the create calls matters. Handlers set in createControls lead to SetActions, which
// uses the action pointers, and these have no initial value. So nothing in createControls may
// switch a page or focus a node.
TfrmMDIProgramCenter::TfrmMDIProgramCenter(ComponentCore* AOwner)
    : TForm(AOwner), SynEditSearch(new TSynEditSearch(false, this)),
      SynEditRegexSearch(new TSynEditSearch(true, this)),
      ExamplesFolder(MyAppSystemFolder + QStringLiteral("/Examples")) {
    SetName(QStringLiteral("frmMDIProgramCenter"));
    SetText(QStringLiteral("Programm-Center"));
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetClientWidth(900);
    SetClientHeight(600);
    createControls();
    createActions();
    createToolBar();
    setAcceptDrops(true);
    // A failure here is only reported; the window is still built and gets its close handler below.
    try {
        FormManager().CheckStayOnTopMode(this, true, {});
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmMDIProgramCenter.FormCreate... ") + ExceptionMessage(e));
    }
    // The handler leaves the close action as it is and only saves the layout and cuts the links to
    // the programs.
    OnClose = [this](QObject*, vcl::TCloseAction&) { formClose(); };
}

TfrmMDIProgramCenter::~TfrmMDIProgramCenter() {
    // The editors go before the programs they point at can be reached no more.
    NilProgramsPointer();
    // Forms may outlive the window; their destruction must not reach the set after it is gone.
    for (const TUserForm* form : std::as_const(m_UnlockedForms))
        disconnect(form, &QObject::destroyed, this, nullptr);
    // Comes last, when the links to programs and forms are already cut, so the client can drop its
    // pointer to the window without the window needing anything more from it.
    if (OnDestroyed)
        OnDestroyed();
}

// The controls get this window as owner, and the names set here identify them. Both trees go
// through createTree, so a change there applies to both.
void TfrmMDIProgramCenter::createControls() {
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };

    ToolBar1 = new TToolBar(this);
    ToolBar1->SetName(QStringLiteral("ToolBar1"));
    ToolBar1->SetParent(this);
    ToolBar1->SetAlign(vcl::TAlign::alTop);
    ToolBar1->SetImages(ImageList16x16());

    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName(QStringLiteral("StatusBar1"));
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(vcl::TAlign::alBottom);
    for (int width : {150, 100, 50})
        StatusBar1->Panels()->Add()->SetWidth(width);

    PageControlTVs = new TPageControl(this);
    PageControlTVs->SetName(QStringLiteral("PageControlTVs"));
    PageControlTVs->SetParent(this);
    PageControlTVs->SetAlign(vcl::TAlign::alLeft);
    PageControlTVs->SetWidth(ProgramCenterTreeWidth);
    TabSheetEreignisse =
        AddTabSheet(this, PageControlTVs, QStringLiteral("TabSheetEreignisse"), QStringLiteral("Programme"));
    TabSheetEreignisse->SetHint(QStringLiteral("Alle Ereignisse"));
    TabSheetVerwendet =
        AddTabSheet(this, PageControlTVs, QStringLiteral("TabSheetVerwendet"), QStringLiteral("Verwendete"));
    TabSheetVerwendet->SetHint(QStringLiteral("Alle Ereignisse, die bereits verwendet werden"));
    createTree(Tv, TabSheetEreignisse, QStringLiteral("Tv"));
    createTree(TvVerwendet, TabSheetVerwendet, QStringLiteral("TvVerwendet"));

    Splitter1 = new TSplitter(this);
    Splitter1->SetName(QStringLiteral("Splitter1"));
    Splitter1->SetParent(this);
    Splitter1->SetAlign(vcl::TAlign::alLeft);
    Splitter1->SetMinSize(ProgramCenterTreeMinWidth);

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetAlign(vcl::TAlign::alClient);
    // The status bar belongs to the window, not to a tab, so it has to be refilled from the editor
    // that has just come to the front. A tab without an editor leaves the old text standing.
    PageControl1->OnChange = [this](QObject*) {
        if (TSynEditControl* control = ActiveSynEditControl())
            control->UpdateStatusBar(scAll);
        SetActions();
    };
    // A right click on the tab row takes the focus, so that the menu offers the window's entries only.
    PageControl1->OnMouseDown = [this](QObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
        if (Button == vcl::TMouseButton::mbRight)
            PageControl1->setFocus();
    };

    TimerDCMemoSetFocus = new QTimer(this);
    TimerDCMemoSetFocus->setSingleShot(true);
    TimerDCMemoSetFocus->setInterval(ProgramCenterFocusDelay);
    connect(TimerDCMemoSetFocus, &QTimer::timeout, this, [this] {
        // The target is a guarded pointer: if its tab is closed within the 100 ms, it has become
        // null and the focus stays where it is.
        if (m_FocusAfterTimer)
            m_FocusAfterTimer->SetFocus();
    });
}

// Sets up one tree and stores it through aTv, which refers to the member Tv or TvVerwendet. The
// handlers are the same for both trees and tell them apart by the captured pointer.
void TfrmMDIProgramCenter::createTree(TVirtualStringTree*& aTv, TTabSheet* Page, const QString& Name) {
    using namespace vt;
    aTv = CreateTv(this, Name, Page, PopupMenu1);
    // Library files dropped on a tree open as on the window.
    aTv->viewport()->installEventFilter(this);
    auto* layout = new QVBoxLayout(Page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(aTv);
    // Must come before the first AddChild, because CreateNode and the handlers below read the node
    // data as TProgramNodeData.
    aTv->SetNodeDataType<TProgramNodeData>();
    AddTvColumn(aTv, QString(), ProgramCenterTreeWidth, vcl::TAlignment::taLeftJustify, 0);
    // The header is hidden, but its single column is still needed: it carries the text, and
    // OnResize sets its width.
    aTv->Header()->SetOptions(aTv->Header()->Options() & ~TVTHeaderOptions(TVTHeaderOption::hoVisible));
    aTv->SetSelectionOptions(aTv->SelectionOptions() | TVTSelectionOption::toMultiSelect |
                             TVTSelectionOption::toRightClickSelect);
    aTv->SetPaintOptions(aTv->PaintOptions() | TVTPaintOption::toShowTreeLines | TVTPaintOption::toShowButtons);
    // The handlers run long after this call has returned, so they capture this plain copy of the
    // pointer by value.
    TVirtualStringTree* tree = aTv;
    aTv->OnGetText = [tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, QString& CellText) {
        if (const auto* data = tree->GetNodeData<TProgramNodeData>(Node))
            CellText = data->Caption;
    };
    aTv->OnGetImageIndex = [tree](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex, bool&,
                                  int& ImageIndex) {
        const auto* data = tree->GetNodeData<TProgramNodeData>(Node);
        // Other kinds, such as state and overlay images, are left alone; otherwise the same icon
        // would be drawn more than once per node.
        if (data && (Kind == TVTImageKind::ikNormal || Kind == TVTImageKind::ikSelected))
            ImageIndex = data->ImageIndex;
    };
    // The style is worked out at each paint from the program itself: bold when it has source,
    // italic when it is not activated, both when it has source but is switched off. Nodes without
    // a program keep the plain font.
    aTv->OnPaintText = [tree](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex, TVSTTextType) {
        const auto* data = tree->GetNodeData<TProgramNodeData>(Node);
        if (!data || !data->Program)
            return;
        vcl::TFontStyles style = Canvas.Font()->Style();
        if (!data->Program->Source().isEmpty())
            style |= vcl::TFontStyle::fsBold;
        if (!data->Program->Activate())
            style |= vcl::TFontStyle::fsItalic;
        Canvas.Font()->SetStyle(style);
    };
    aTv->OnFocusChanged = [this, tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
        treeFocusChanged(tree, Node);
    };
    aTv->OnDblClick = [this, tree](QObject*) { openFocusedNode(tree); };
    aTv->OnKeyDown = [this, tree](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        // Return opens the node as a double click does. Setting Key to 0 marks the key as used up,
        // so the tree does not handle it again; the same goes for keys that HandleTvKeyDown takes.
        if (Key == VK_RETURN) {
            openFocusedNode(tree);
            Key = 0;
        } else if (HandleTvKeyDown(Sender, Key, Shift, nullptr)) {
            Key = 0;
        }
    };
    // Keeps the one column as wide as the visible area, so it follows the splitter. The count is
    // checked because Items(0) needs a column.
    aTv->OnResize = [tree](QObject*) {
        if (tree->Header()->Columns()->Count() > 0)
            tree->Header()->Columns()->Items(0)->SetWidth(tree->viewport()->width());
    };
}

// Group nodes carry Obj and no program, program nodes the reverse; openFocusedNode and
// CheckDeleteReference rely on that split. Program and Obj are stored as guarded pointers, so a
// node does not keep its object alive and reads null once it is destroyed.
PVirtualNode TfrmMDIProgramCenter::CreateNode(TVirtualStringTree* aTV, PVirtualNode aRoot, const QString& aCaption,
                                              int aImageIndex, TProgram* aProgram, QObject* Obj,
                                              TComponentEventType ComponentEventType, bool IsModul) {
    PVirtualNode node = aTV->AddChild(aRoot);
    auto* data = aTV->GetNodeData<TProgramNodeData>(node);
    data->Caption = aCaption;
    data->ImageIndex = aImageIndex;
    data->Program = aProgram;
    data->Obj = Obj;
    data->EventType = ComponentEventType;
    data->IsModul = IsModul;
    return node;
}

// Rebuilds both trees from nothing, so node pointers taken earlier are invalid afterwards. Open
// tabs are not touched. An exception while filling is reported, and the trees keep the nodes made
// up to then.
void TfrmMDIProgramCenter::FillTv() {
    Tv->BeginUpdate();
    TvVerwendet->BeginUpdate();
    try {
        for (TVirtualStringTree* tree : {Tv, TvVerwendet}) {
            tree->Clear();
            tree->SetImages(ImageList16x16());
        }
        // The roots refer to the application object, so they can be told from nodes of forms and
        // controls by Obj alone.
        PVirtualNode root = CreateNode(Tv, nullptr, ApplicationName, ImageIndexFormBlue, nullptr, qApp, cetNone, false);
        PVirtualNode rootVerwendet =
            CreateNode(TvVerwendet, nullptr, ApplicationName, ImageIndexFormBlue, nullptr, qApp, cetNone, false);
        if (OnFillApplicationEvents)
            OnFillApplicationEvents(Tv, TvVerwendet, root, rootVerwendet);
        // The full tree opens only its first level, while the tree of used programs, usually much
        // shorter, is opened completely.
        Tv->SetExpanded(root, true);
        TvVerwendet->FullExpand();
        Tv->ClearSelection();
        Tv->SetFocusedNode(root);
        Tv->SetSelected(root, true);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmMDIProgramCenter.FillTv... ") + ExceptionMessage(e));
    }
    // Placed after the catch block so that the updates end on a caught exception too; without it
    // the trees would stay frozen.
    TvVerwendet->EndUpdate();
    Tv->EndUpdate();
    SetActions();
}

// Returns true for a null form, so callers check for null themselves where it matters. A refusal
// is not remembered: the next filling asks again.
bool TfrmMDIProgramCenter::formUnlocked(TUserForm* Form) {
    // A form in design mode had its edit password asked when it went there.
    if (!Form || Form->EditMode() || m_UnlockedForms.contains(Form))
        return true;
    if (!Form->CheckEditPassword())
        return false;
    // Asked once per window: the trees are refilled often.
    m_UnlockedForms.insert(Form);
    // The set compares addresses. If a destroyed form stayed in it, a new form that happened to
    // get the same address would count as unlocked without being asked.
    connect(Form, &QObject::destroyed, this, [this, Form] { m_UnlockedForms.remove(Form); });
    return true;
}

void TfrmMDIProgramCenter::FillKomponenten(TUserForm* Bericht, PVirtualNode RootTv, PVirtualNode RootTvVerwendet) {
    if (!Bericht || !Bericht->UserControls() || !formUnlocked(Bericht))
        return;
    Bericht->UserControls()->ForEach([&](TUserControl& Item) {
        // Controls whose kind has no events, or that have no holder object, get no node in either
        // tree.
        const std::vector<TComponentEventType>& events = ProgramCenterEventList(Item.ObjType());
        TUserBaseObj* holder = Item.O();
        if (events.empty() || !holder)
            return true;
        const QString name = holder->Name().toQString();
        const int image = GetUserControlImageIndex(Item.ObjType());
        PVirtualNode node = CreateNode(Tv, RootTv, name, image, nullptr, holder, cetNone, false);
        PVirtualNode nodeVerwendet = CreateNode(TvVerwendet, RootTvVerwendet, name, image, nullptr, holder, cetNone, false);
        QStringList captions;
        QList<TProgram*> programs;
        for (TComponentEventType event : events) {
            captions << ProgramCenterEventCaption(event);
            // The program is read from the holder's property named after the event. A missing
            // property or one of another type gives null, which CreateNodes skips, so the three
            // lists keep equal length.
            programs << holder->property(ComponentEventName(event).toLatin1().constData()).value<TProgram*>();
        }
        CreateNodes(node, nodeVerwendet, captions, events, programs);
        // The node in the second tree is made in advance because CreateNodes needs a parent. With
        // three events and no source in any of them it has no children and is removed again, while
        // the node in Tv stays.
        if (nodeVerwendet->ChildCount() == 0)
            TvVerwendet->DeleteNode(nodeVerwendet);
        return true;
    });
}

void TfrmMDIProgramCenter::CreateNodes(PVirtualNode aNode, PVirtualNode aNodeVerwendet, const QStringList& Captions,
                                       const std::vector<TComponentEventType>& EventTypes,
                                       const QList<TProgram*>& Programs) {
    // Checked before the first node is made, so a mismatch, say three captions and two programs,
    // adds nothing to either tree.
    if (Captions.size() != Programs.size() || qsizetype(EventTypes.size()) != Captions.size())
        throw Exception(QStringLiteral("procedure CreateNodes... ") + Gw(LibraryLanguages(), 92));
    for (qsizetype i = 0; i < Captions.size(); ++i) {
        TProgram* program = Programs[i];
        // A null program and a hidden one are skipped alike. A hidden program with source
        // therefore appears in neither tree.
        if (!program || program->Hide())
            continue;
        // Listing a program also makes it writable, whatever the flag was before.
        program->ReadOnly = false;
        CreateNode(Tv, aNode, Captions[i], ImageIndexDocuments, program, nullptr, EventTypes[i], false);
        if (!program->Source().isEmpty())
            CreateNode(TvVerwendet, aNodeVerwendet, Captions[i], ImageIndexDocuments, program, nullptr, EventTypes[i],
                       false);
    }
}

// Works on the focused node, not the selected ones, so with several nodes selected just one is
// opened.
void TfrmMDIProgramCenter::openFocusedNode(TVirtualStringTree* aTv) {
    PVirtualNode node = aTv->FocusedNode();
    const auto* data = node ? aTv->GetNodeData<TProgramNodeData>(node) : nullptr;
    if (!data)
        return;
    // Also taken by a program node whose program has been destroyed, since its guarded pointer is
    // null by then.
    if (!data->Program) {
        aTv->SetExpanded(node, !aTv->Expanded(node));
        return;
    }
    // The program may hold a tab that lies in another page control. Only one in PageControl1 is
    // brought to the front; otherwise a new tab is made here.
    if (auto* tab = qobject_cast<TTabSheet*>(data->Program->TabSheet.data()); tab && tab->PageControl() == PageControl1) {
        PageControl1->SetActivePage(tab);
        return;
    }
    CreateTabSheet(data->Program, true);
}

// Finds the node by aProgram alone, so a program that is null, hidden or not listed does nothing
// beyond switching to the first tree page.
void TfrmMDIProgramCenter::OpenNode(QObject* aObj, TProgram* aProgram) {
    Q_UNUSED(aObj);
    // The full tree is searched because a program without source has no node in the other one.
    PageControlTVs->SetActivePage(TabSheetEreignisse);
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node)) {
        const auto* data = Tv->GetNodeData<TProgramNodeData>(node);
        if (!data || !aProgram || data->Program != aProgram)
            continue;
        Tv->SetFocusedNode(node);
        openFocusedNode(Tv);
        // The tree allows multiple selection, so nodes selected earlier would otherwise stay
        // selected next to this one.
        Tv->ClearSelection();
        Tv->SetSelected(node, true);
        // The program's node shows, its form's and control's nodes expanded.
        Tv->ScrollIntoView(node, false);
        // To the front also from the task bar.
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        return;
    }
}

// Closes the open tabs as well as refilling the trees, so the user has to open the programs again.
void TfrmMDIProgramCenter::RefreshProgrammingCenter() {
    FillTv();
    CheckInvalideTabSheets();
}

// The order matters: the tabs are closed while the old list is still set, then the old list drops
// its pointers, and only then does the new list fill the trees. Passing the current list again
// does nothing.
void TfrmMDIProgramCenter::ChangeUserFormList(TUserForms* UserForms) {
    if (UserForms == Berichte)
        return;
    while (PageControl1->PageCount() > 0) {
        freeTab(PageControl1->Pages(0));
        // Lets pending events run for 100 ms after each tab, with user input held back so that no
        // new tab can be opened by hand meanwhile. Five open tabs therefore take about half a
        // second.
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(ProgramCenterFocusDelay);
        while (wait.isActive())
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 10);
    }
    if (Berichte)
        Berichte->NilProgramsPointer();
    Berichte = UserForms;
    FillTv();
}

void TfrmMDIProgramCenter::freeTab(TTabSheet* Tab) {
    if (!Tab)
        return;
    if (auto* sheet = qobject_cast<TTabSheetSynEdit*>(Tab); sheet && sheet->ProgramModul) {
        // The links are cleared only if the program still points at this tab. If it has been given
        // another tab since, clearing them would detach that one.
        if (sheet->ProgramModul->TabSheet == sheet) {
            sheet->ProgramModul->TabSheet = nullptr;
            sheet->ProgramModul->Editor = nullptr;
        }
    }
    // Deleting the page also takes it out of its page control; the loops that free the first page
    // until none is left depend on this.
    delete Tab;
    SetActions();
}

void TfrmMDIProgramCenter::DeleteEditor(TProgram* aProgram) {
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        if (auto* sheet = qobject_cast<TTabSheetSynEdit*>(PageControl1->Pages(i)); sheet && sheet->ProgramModul == aProgram) {
            // Return at once after freeing, since the page count and indexes have changed.
            freeTab(sheet);
            return;
        }
}

// Must be called while aReference still exists: once it is destroyed, the nodes' guarded pointers
// are null and match nothing.
void TfrmMDIProgramCenter::CheckDeleteReference(QObject* aReference) {
    if (!aReference)
        return;
    for (TVirtualStringTree* tree : {Tv, TvVerwendet}) {
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
            const auto* data = tree->GetNodeData<TProgramNodeData>(node);
            if (!data || data->Obj != aReference)
                continue;
            // The children go first because their data names the programs whose editors have to be
            // closed. Taking the first child again each time avoids stepping on from a deleted
            // node.
            while (PVirtualNode child = tree->GetFirstChild(node)) {
                if (const auto* childData = tree->GetNodeData<TProgramNodeData>(child); childData && childData->Program)
                    DeleteEditor(childData->Program);
                tree->DeleteNode(child);
            }
            tree->DeleteNode(node);
            // The node is gone, so the walk cannot go on from it. Each tree is searched for one
            // match only.
            break;
        }
    }
}

void TfrmMDIProgramCenter::CheckDeleteUserControl(QObject* aUserControl) {
    auto* item = qobject_cast<TUserControl*>(aUserControl);
    // The nodes refer to the control's holder object, not to the control item, so the item is
    // translated first.
    if (item && item->O())
        CheckDeleteReference(item->O());
}

// Cuts the links in both directions but leaves the tabs in place, unlike freeTab. It runs on
// closing and again in the destructor; the second run just sets the same pointers to null once
// more.
void TfrmMDIProgramCenter::NilProgramsPointer() {
    for (int i = 0; i < PageControl1->PageCount(); ++i) {
        auto* sheet = qobject_cast<TTabSheetSynEdit*>(PageControl1->Pages(i));
        if (!sheet || !sheet->ProgramModul)
            continue;
        sheet->ProgramModul->TabSheet = nullptr;
        sheet->ProgramModul->Editor = nullptr;
        sheet->SynEditControl = nullptr;
    }
    if (Berichte)
        Berichte->NilProgramsPointer();
}

// Frees each tab without testing it, whatever program it shows.
void TfrmMDIProgramCenter::CheckInvalideTabSheets() {
    while (PageControl1->PageCount() > 0)
        freeTab(PageControl1->Pages(0));
}

// Ignores case and returns the first match, so of two tabs with equal captions the left one wins.
TTabSheet* TfrmMDIProgramCenter::TabSheetOverCaption(const QString& aCaption) const {
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        if (PageControl1->Pages(i)->Text().compare(aCaption, Qt::CaseInsensitive) == 0)
            return PageControl1->Pages(i);
    return nullptr;
}

// A form's own program has the form as parent. A control's program belongs to the holder, whose
// parent is the control item, and from there the climb goes through the list the item is in to
// that list's owner.
TUserForm* TfrmMDIProgramCenter::GetUserFormOverProgram(const TProgram* aProgram) {
    if (!aProgram)
        return nullptr;
    QObject* parent = aProgram->parent();
    if (auto* form = qobject_cast<TUserForm*>(parent))
        return form;
    auto* holder = qobject_cast<TUserBaseObj*>(parent);
    if (!holder)
        return nullptr;
    auto* item = qobject_cast<TUserControl*>(holder->parent());
    // For a control inside one panel, step 0 finds the panel as owner of the list and step 1 finds
    // the form. Up to 31 nested containers are resolved; deeper nesting gives null.
    for (int step = 0; item && step < ProgramCenterFormParentSteps; ++step) {
        TUserControls* list = item->Parent();
        QObject* owner = list ? list->parent() : nullptr;
        if (auto* form = qobject_cast<TUserForm*>(owner))
            return form;
        item = qobject_cast<TUserControl*>(owner);
    }
    return nullptr;
}

// Null when no tab is open, when the tab is of another type, and after NilProgramsPointer has
// cleared the tab's editor.
TSynEditControl* TfrmMDIProgramCenter::ActiveSynEditControl() const {
    auto* sheet = qobject_cast<TTabSheetSynEdit*>(PageControl1->ActivePage());
    return sheet ? sheet->SynEditControl.data() : nullptr;
}

TSynEditView* TfrmMDIProgramCenter::ActiveSynEdit() const {
    TSynEditControl* control = ActiveSynEditControl();
    return control ? control->SynEdit.data() : nullptr;
}

bool TfrmMDIProgramCenter::CanUndo() const {
    return ActiveSynEdit() && ActiveSynEdit()->document()->isUndoAvailable();
}

bool TfrmMDIProgramCenter::CanRedo() const {
    return ActiveSynEdit() && ActiveSynEdit()->document()->isRedoAvailable();
}

bool TfrmMDIProgramCenter::CanCut() const {
    return ActiveSynEdit() && ActiveSynEdit()->textCursor().hasSelection() && !ActiveSynEdit()->isReadOnly();
}

bool TfrmMDIProgramCenter::CanCopy() const {
    return ActiveSynEdit() && ActiveSynEdit()->textCursor().hasSelection();
}

bool TfrmMDIProgramCenter::CanPaste() const {
    return ActiveSynEdit() && ActiveSynEdit()->canPaste();
}

TSynEditControl* TfrmMDIProgramCenter::FocusedSynEditControl() const {
    QWidget* focus = QApplication::focusWidget();
    for (int i = 0; focus && i < PageControl1->PageCount(); ++i)
        if (auto* sheet = qobject_cast<TTabSheetSynEdit*>(PageControl1->Pages(i));
            sheet && sheet->SynEditControl && sheet->SynEditControl->SynEdit == focus)
            return sheet->SynEditControl;
    return nullptr;
}

TVirtualStringTree* TfrmMDIProgramCenter::FocusedTree() const {
    QWidget* focus = QApplication::focusWidget();
    for (TVirtualStringTree* tree : {Tv, TvVerwendet})
        if (focus && (focus == tree || tree->isAncestorOf(focus)))
            return tree;
    return nullptr;
}

TProgram* TfrmMDIProgramCenter::actionProgram(const TAction* Action) const {
    const auto* action = qobject_cast<const TActionEx*>(Action);
    return action ? qobject_cast<TProgram*>(action->Reference()) : nullptr;
}

void TfrmMDIProgramCenter::treeFocusChanged(TVirtualStringTree* aTv, PVirtualNode Node) {
    const auto* data = Node ? aTv->GetNodeData<TProgramNodeData>(Node) : nullptr;
    if (data && data->Program) {
        // On a node without a program the references keep the program focused last, so an action
        // must not take its reference as proof of what is focused now.
        actActivateProgram->SetReference(data->Program);
        actClearSource->SetReference(data->Program);
    }
    SetActions();
}

// Enough when a program's source or activation changes the bold or italic style, as that is read
// while painting. Nodes are added or removed only by a new filling.
void TfrmMDIProgramCenter::repaintTrees() {
    Tv->viewport()->update();
    TvVerwendet->viewport()->update();
}

// Uses two different tests: closing, searching and indenting need the focus in an editor, whereas
// undo, redo and the clipboard actions follow the active tab, even with the focus in a tree.
void TfrmMDIProgramCenter::SetActions() {
    const bool inEditor = FocusedSynEditControl() != nullptr;
    for (TActionEx* action : {actCloseSynEdit, actStrgFSynEdit, actStrgRSynEdit, actStrgLeertasteSynEdit,
                              actBlockRight, actBlockLeft})
        action->SetEnabled(inEditor);
    actUndoSynEdit->SetEnabled(CanUndo());
    actRedoSynEdit->SetEnabled(CanRedo());
    actCopySynEdit->SetEnabled(CanCopy());
    actCutSynEdit->SetEnabled(CanCut());
    actPasteSynEdit->SetEnabled(CanPaste());
    actSynEditOptions->SetEnabled(true);
    // Switched off first and on again below only if the focused editor or tree node has a program.
    actActivateProgram->SetEnabled(false);
    if (TSynEditControl* control = FocusedSynEditControl()) {
        if (TProgram* program = control->ProgramModul) {
            actActivateProgram->SetEnabled(true);
            // In an editor a program can be run if it is a module or marked as used; in a tree,
            // only the node's module flag counts, which CreateNodes sets to false.
            actRunProgram->SetEnabled(program->IsModul || program->IsUsed);
        }
    } else {
        actRunProgram->SetEnabled(false);
    }
    if (TVirtualStringTree* tree = FocusedTree()) {
        PVirtualNode node = tree->FocusedNode();
        if (const auto* data = node ? tree->GetNodeData<TProgramNodeData>(node) : nullptr) {
            actActivateProgram->SetEnabled(data->Program != nullptr);
            actRunProgram->SetEnabled(data->IsModul);
        }
    }
}

void TfrmMDIProgramCenter::FirstShown() {
    // The counter lets the loading below run on the first show only, so hiding and showing the
    // window keeps its trees and layout.
    if (FormShowCounter++ > 0)
        return;
    try {
        TFileRegistry registry(this, true, true);
        for (TVirtualStringTree* tree : {Tv, TvVerwendet}) {
            registry.LoadVirtualStringTree(tree, {ProgramCenterTreeWidth});
            registry.LoadVirtualStringTreeFonts(tree);
        }
        PageControlTVs->SetWidth(registry.ReadInteger(QStringLiteral("PageControlTVs.Width"), ProgramCenterTreeWidth));
        PageControlTVs->SetActivePageIndex(registry.ReadInteger(QStringLiteral("PageControlTVs.ActivePageIndex"), 0));
        // Without a saved window position this is taken as a first start, and position, fonts and
        // row height get fixed values in place of the loaded ones.
        if (!registry.WindowPosExist()) {
            SetLeft(10);
            SetTop(10);
            for (TVirtualStringTree* tree : {Tv, TvVerwendet}) {
                for (TFont* font : {tree->Font(), tree->Header()->Font()}) {
                    font->SetName(QStringLiteral("Ms Sans Serif"));
                    font->SetSize(8);
                }
                tree->SetDefaultNodeHeight(22);
            }
        }
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TfrmMDIProgramCenter.FormShow... ") + ExceptionMessage(e));
    }
    for (TVirtualStringTree* tree : {Tv, TvVerwendet})
        LoadTvBackground(tree, QStringLiteral("TvDefault"));
    // FillTv catches exceptions raised while filling, so the wait cursor is taken back even then.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FillTv();
    QApplication::restoreOverrideCursor();
}

void TfrmMDIProgramCenter::formClose() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        for (TVirtualStringTree* tree : {Tv, TvVerwendet}) {
            registry.SaveVirtualStringTree(tree);
            registry.SaveVirtualStringTreeFonts(tree);
        }
        registry.WriteInteger(QStringLiteral("PageControlTVs.Width"), PageControlTVs->Width());
        registry.WriteInteger(QStringLiteral("PageControlTVs.ActivePageIndex"), PageControlTVs->ActivePageIndex());
        registry.WriteBool(QStringLiteral("StayOnTop"), FormStyle() == vcl::TFormStyle::fsStayOnTop);
    } catch (const std::exception& e) {
        // Failing to save the layout is shown to the user but does not stop the closing, and the
        // program links below are still cut.
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    NilProgramsPointer();
}

} // namespace korvanta::userforms
