/*
 * Runs the dialog that edits the series of a chart and their values. Two lists mirror the
 * collections of TmpChart; their rows hold weak pointers to the objects and read the cell texts
 * from them. Focusing a series fills the value list and the property pages through
 * TvReihenFocusChanged, so a refill of the series list refreshes the rest as well. Handlers change
 * the objects first, then the rows, and report the edit through ChangeTmpChart. TmpChart and Chart
 * must be set before the form is shown, since FirstShown closes it otherwise.
 */
#include "designer/ChartEditorFrm.h"

#include "charts/ChartHelpUtils.h"
#include "controls/ChartEx.h"
#include "designer/ChartEditorClipboard.h"
#include "designer/TakeChartSeriesFrm.h"
#include "holders/UserChartObj.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ClipboardUtils.h"
#include "ControlUtils.h"
#include "DialogManager.h"
#include "Farbauswahl.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVExport.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/RadioGroup.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace korvanta::userforms {

using graphics::TFloatPoint;
using graphics::TSerieTyp;
using graphics::TTmpSerie;

namespace {

// A row holds its object weakly: a row left over after a deletion reads as none.
struct TChartEditorSerieNode {
    QPointer<TTmpSerie> Serie;
};
struct TChartEditorPointNode {
    QPointer<TFloatPoint> Point;
};

constexpr int ChartEditorMinWidth = 505;
constexpr int ChartEditorMinHeight = 449;
constexpr int ChartEditorDefaultWidth = 400;
constexpr int ChartEditorDefaultHeight = 430;
// In milliseconds; both refill timers use it after a drop.
constexpr int ChartEditorRefillDelay = 100;

bool chartEditorIsNumberKey(QChar Key) {
    return Key == u',' || Key == u'-' || Key == u'.' || (Key >= u'0' && Key <= u'9');
}

// Accepts what the number check accepts too, so a series name can be started with a digit, a sign
// or a point. A space does not open the editor.
bool chartEditorIsNameKey(QChar Key) {
    return chartEditorIsNumberKey(Key) || (Key >= u'A' && Key <= u'Z') || (Key >= u'a' && Key <= u'z') ||
           QStringView(u"ÄÖÜäöü").contains(Key);
}

} // namespace

TfrmChartEditor::TfrmChartEditor(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmChartEditor"));
    SetText(QStringLiteral("Diagramm-Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetKeyPreview(true);
    setMinimumSize(ChartEditorMinWidth, ChartEditorMinHeight);
    Font()->SetName(QStringLiteral("Tahoma"));
    // Held in a member so that the picture choice can be replaced. The file dialog returns an
    // empty string when it is cancelled.
    ChoosePicture = [](QWidget* Parent) {
        return QFileDialog::getOpenFileName(Parent, QString(), QString(),
                                            QStringLiteral("Bilder (*.bmp *.jpg *.jpeg *.png *.gif)"));
    };

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };

    PageControl1 = new TPageControl(this);
    PageControl1->SetName(QStringLiteral("PageControl1"));
    PageControl1->SetParent(this);
    PageControl1->SetMultiLine(true);
    // The bottom bar sets its bounds above itself; the anchors keep them when the window is resized.
    PageControl1->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight,
                                      vcl::TAnchorKind::akBottom});
    const auto page = [this](TPageControl* Owner, const char* Name, const char* Caption) {
        auto* sheet = new TTabSheet(this);
        sheet->SetName(QString::fromUtf8(Name));
        sheet->SetPageControl(Owner);
        sheet->SetText(QString::fromUtf8(Caption));
        return sheet;
    };
    TabSheet1 = page(PageControl1, "TabSheet1", "Allgemein");
    TabSheetLinkeAchse = page(PageControl1, "TabSheetLinkeAchse", "Achsen");
    TabSheetReihen = page(PageControl1, "TabSheetReihen", "Reihen");

    TimerFillFloatingPoints = new QTimer(this);
    TimerFillSeries = new QTimer(this);
    // Single shot: starting a timer that is already running begins the delay anew, so drops in
    // quick succession end in one refill.
    for (QTimer* timer : {TimerFillFloatingPoints, TimerFillSeries}) {
        timer->setSingleShot(true);
        timer->setInterval(ChartEditorRefillDelay);
    }
    // The series is looked up when the timer fires, not when it is started. If the focus has moved
    // in between, the values of the newly focused series are shown.
    connect(TimerFillFloatingPoints, &QTimer::timeout, this, [this] { FillFloatPoints(FocusedSerie()); });
    connect(TimerFillSeries, &QTimer::timeout, this, [this] { FillTmpSeries(); });

    // This step only builds the lists and PageControl2. Filling waits for FirstShown, because the
    // fill methods also use the actions and the controls of the property pages.
    createSeriesPage();
    createActions();
    createPages();
    // The editor keeps its own fonts; its designed sizes still follow the application fonts.
    FormManager().ScaleToApplicationFonts(this);
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
    // Remembers the last focused widget inside this form. Focus going to another window does not
    // overwrite it, because isAncestorOf is true only for widgets of the same window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* Now) {
        if (Now && isAncestorOf(Now))
            m_LastFocus = Now;
        // The cell editor gets the filter whenever it takes the focus. Qt keeps one entry per
        // filter object, so installing it again on the same editor does not make it run twice.
        if (Now && Now == TvReihenWerte->Editor())
            Now->installEventFilter(this);
    });
}

bool TfrmChartEditor::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && Watched == TvReihenWerte->Editor()) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Qt reports Shift+Tab as its own key, Backtab. Both are passed on as VK_TAB, with the
        // direction given by the shift flag.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            vcl::TShiftState shift;
            if (key->key() == Qt::Key_Backtab || key->modifiers().testFlag(Qt::ShiftModifier))
                shift |= vcl::TShiftFlag::ssShift;
            if (key->modifiers().testFlag(Qt::ControlModifier))
                shift |= vcl::TShiftFlag::ssCtrl;
            if (key->modifiers().testFlag(Qt::AltModifier))
                shift |= vcl::TShiftFlag::ssAlt;
            // The key is swallowed only if the step was taken; otherwise it goes the normal way
            // below.
            if (FormKeyDown(VK_TAB, shift))
                return true;
        }
    }
    return TForm::eventFilter(Watched, Event);
}

TfrmChartEditor::~TfrmChartEditor() = default;

// Lays out the page as two nested splitters: the series list on the left, and in Panel1 on the
// right the value list above the property pages. Panel1 is the unit that SetActions hides when no
// series is focused.
void TfrmChartEditor::createSeriesPage() {
    using namespace vt;
    auto* splitter = new QSplitter(Qt::Horizontal, TabSheetReihen);
    auto* layout = new QVBoxLayout(TabSheetReihen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    TvReihen = CreateTv(this, QStringLiteral("TvReihen"), splitter, PopupMenu1);
    TvReihen->SetNodeDataType<TChartEditorSerieNode>();
    AddTvColumn(TvReihen, QStringLiteral("Name"), 100, vcl::TAlignment::taLeftJustify, 100);
    TvReihen->ColumnWidthsInPercent = true;
    TvReihen->SetMiscOptions(TvReihen->MiscOptions() | TVTMiscOption::toCheckSupport | TVTMiscOption::toEditable);
    // The title is read from the series each time the cell is drawn, so no copy in the row can
    // become outdated. A row whose series is gone leaves CellText untouched.
    TvReihen->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType,
                                 QString& CellText) {
        if (const TTmpSerie* serie = SerieOf(Node))
            CellText = serie->Title();
    };
    TvReihen->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
        TvReihenFocusChanged(Node);
    };
    TvReihen->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { TvReihenChecked(Node); };
    // Refused as well for a row whose series no longer exists, since there would be nothing to
    // store the text in.
    TvReihen->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        Allowed = !ReadOnly && SerieOf(Node);
    };
    splitter->addWidget(TvReihen);

    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->setParent(splitter);
    Panel1->SetText(QString());
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    splitter->addWidget(Panel1);
    splitter->setSizes({153, 400});
    auto* right = new QSplitter(Qt::Vertical, Panel1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(right);

    TvReihenWerte = CreateTv(this, QStringLiteral("TvReihenWerte"), right, PopupMenu1);
    TvReihenWerte->SetNodeDataType<TChartEditorPointNode>();
    // The program's Tab step of cell editors comes before the editor sees the key: the list's own
    // steps (a new row after the last cell) take it there.
    TvReihenWerte->OnEditTab = [this](QObject*, bool Backward) {
        return FormKeyDown(VK_TAB, Backward ? vcl::TShiftState(vcl::TShiftFlag::ssShift) : vcl::TShiftState());
    };
    AddTvColumn(TvReihenWerte, QStringLiteral("Pos"), 40, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(TvReihenWerte, QStringLiteral("X-Wert"), 60, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(TvReihenWerte, QStringLiteral("Y-Wert"), 60, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(TvReihenWerte, QStringLiteral("Beschriftung"), 100, vcl::TAlignment::taLeftJustify, 0);
    TvReihenWerte->SetMiscOptions(TvReihenWerte->MiscOptions() | TVTMiscOption::toEditable);
    TvReihenWerte->SetSelectionOptions(TvReihenWerte->SelectionOptions() | TVTSelectionOption::toExtendedFocus);
    TvReihenWerte->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                      QString& CellText) {
        const TFloatPoint* point = PointOf(Node);
        if (!point)
            return;
        switch (Column) {
        case colPos:
            // The position is the point's current index, so the rows renumber themselves after a
            // deletion or move as soon as they are repainted.
            CellText = QString::number(point->Index());
            break;
        case colX:
            CellText = ChartValueText(point->X());
            break;
        case colY:
            CellText = ChartValueText(point->Y());
            break;
        default:
            CellText = point->XLabel();
            break;
        }
    };
    TvReihenWerte->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) { SetActions(); };
    // The position column cannot be edited because its number follows from the order in the
    // collection. Rows are moved by dragging instead.
    TvReihenWerte->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        Allowed = !ReadOnly && Column != colPos && PointOf(Node);
    };
    right->addWidget(TvReihenWerte);

    PageControl2 = new TPageControl(this);
    PageControl2->SetName(QStringLiteral("PageControl2"));
    PageControl2->setParent(right);
    right->addWidget(PageControl2);
    right->setSizes({150, 300});

    for (TVirtualStringTree* tree : {TvReihen, TvReihenWerte})
        createListEvents(tree);
}

// Gives both lists the same selection, drag and key behaviour. The handlers capture the tree they
// belong to, and the shared methods use it to tell series from values.
void TfrmChartEditor::createListEvents(TVirtualStringTree* Tree) {
    using namespace vt;
    Tree->SetSelectionOptions(Tree->SelectionOptions() | TVTSelectionOption::toMultiSelect |
                              TVTSelectionOption::toRightClickSelect);
    Tree->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tree->OnNewText = [this, Tree](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                   const QString& NewText) { TvNewText(Tree, Node, Column, NewText); };
    Tree->OnDragAllowed = [this, Tree](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = DragAllowed(Tree, Tree);
    };
    Tree->OnDragOver = [this, Tree](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                                    TDropMode, int&, bool& Accept) { Accept = DragAllowed(Tree, Source); };
    Tree->OnDragDrop = [this, Tree](TBaseVirtualTree*, QObject* Source, const QMimeData*, const QStringList&,
                                    vcl::TShiftState, QPoint, int& Effect, TDropMode) {
        // No effect is reported to the drag, because DropOnNode moves the item in its collection
        // and the rows are rebuilt from there afterwards.
        Effect = 0;
        if (DragAllowed(Tree, Source))
            DropOnNode(Tree, Tree->DropTargetNode());
    };
    Tree->OnKeyPress = [this, Tree](QObject*, QChar& Key) { TvKeyPress(Tree, Key); };
    // Backspace stays out of the lists' own key handling.
    Tree->OnKeyAction = [](TBaseVirtualTree*, std::uint16_t& Key, vcl::TShiftState&, bool& DoDefault) {
        if (Key == VK_BACK)
            DoDefault = false;
    };
    Tree->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        // A key that the shared list handling has used is set to 0, which marks it as consumed.
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    // Keyboard selection in the series list changes whether copying is enabled. The value list
    // does not count for that and updates the actions through its focus change.
    Tree->OnKeyUp = [this, Tree](QObject*, std::uint16_t&, vcl::TShiftState) {
        if (Tree == TvReihen)
            SetActions();
    };
    Tree->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

void TfrmChartEditor::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Captions and hints come from the word list by number. The shortcut texts below use German
    // key names: "Strg" is Ctrl, "Umsch" is Shift and "Entf" is Delete.
    const auto word = [](int N) { return Gw(LibraryLanguages(), N); };
    actNew = manager.CreateNewAction(this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, false, -1);
    actNew->SetCaption(word(289));
    actNew->SetHint(word(289));
    actNew->SetShortCut(TextToShortCut(u"Strg+N"));
    actChangeSerieTyp = manager.CreateAction(this, ActionList1, word(355), word(356), TextToShortCut(u"Strg+E"),
                                             -1, [this](QObject*) { actChangeSerieTypExecute(); }, nullptr,
                                             QStringLiteral("actChangeSerieTyp"), false, false);
    actDelete = manager.CreateDeleteAction(this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actDelete->SetCaption(word(293));
    actDelete->SetHint(word(293));
    actDelete->SetShortCut(TextToShortCut(u"Strg+Entf"));
    actColor = manager.CreateColorAction(this, ActionList1, [this](QObject*) { actColorExecute(); });
    actColor->SetCaption(word(96));
    actColor->SetHint(word(97));
    actColor->SetShortCut(TextToShortCut(u"Umsch+Strg+F"));
    actCopy = manager.CreateCopyAction(this, ActionList1, [this](QObject*) { actCopyExecute(); });
    actCopy->SetCaption(word(512));
    actCopy->SetHint(word(1065));
    actCopy->SetShortCut(0);
    actPaste = manager.CreatePasteAction(this, ActionList1, [this](QObject*) { actPasteExecute(); });
    actPaste->SetCaption(word(482));
    actPaste->SetHint(word(1025));
    actPaste->SetShortCut(0);
    actClipBoard = manager.CreateExportAction(this, ActionList1, [this](QObject*) { actClipBoardExecute(); });
    actClipBoard->SetName(QStringLiteral("actClipBoard"));
    actClipBoard->SetCaption(word(421));
    actClipBoard->SetHint(word(421));
    actClipBoard->SetShortCut(TextToShortCut(u"Umsch+Strg+E"));
    actFontAchsen = manager.CreateAction(this, ActionList1, QStringLiteral("Schrift"),
                                         QStringLiteral("Schrift ändern"), 0, -1,
                                         [this](QObject*) { actFontAchsenExecute(); }, nullptr,
                                         QStringLiteral("actFontAchsen"), false, false);
    actSave = manager.CreateSaveAction(this, ActionList1, [this](QObject*) { actSaveExecute(); }, {}, false, -1);
    actSave->SetCaption(word(480));
    actSave->SetHint(word(480));
    actSave->SetShortCut(TextToShortCut(u"Strg+S"));
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    actClose->SetCaption(word(45));
    actClose->SetHint(word(45));
    actClose->SetShortCut(TextToShortCut(u"Esc"));
}

// Loads the saved layout before it fills anything, then fills the controls and the lists. The
// fills rely on TmpChart, which is why it is checked at the top.
void TfrmChartEditor::FirstShown() {
    if (!TmpChart || !Chart) {
        // Closing is put off to the next turn of the event loop, so that the form is not closed
        // while it is still being shown.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTree(TvReihen, {100});
        registry.LoadVirtualStringTreeFonts(TvReihen);
        registry.LoadVirtualStringTree(TvReihenWerte, {40, 60, 60, 100});
        registry.LoadVirtualStringTreeFonts(TvReihenWerte);
        registry.ReadBottomBarActions(this);
        PageControl1->SetActivePageIndex(registry.ReadInteger(QStringLiteral("PageControl1.ActivePageIndex"), 0));
        PageControl2->SetActivePageIndex(registry.ReadInteger(QStringLiteral("PageControl2.ActivePageIndex"), 0));
        if (!registry.WindowPosExist()) {
            // The larger value wins: 400 against 505 gives a width of 505, and 430 against 449 a
            // height of 449.
            SetWidth(std::max(ChartEditorDefaultWidth, ChartEditorMinWidth));
            SetHeight(std::max(ChartEditorDefaultHeight, ChartEditorMinHeight));
            SetPosition(vcl::TPosition::poScreenCenter);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmChartEditor.FormShow... ") + ExceptionMessage(e));
    }
    SetControlItemIndexSilent(RadioGroupAchsen, 0);
    FillControls();
    FillTmpSeries();
    CheckEnableControls();
    RebuildBottomBar(false);
    SetActions();
    // The read-only state is applied after the controls have been filled and the bottom bar built,
    // so those steps run before it takes hold.
    SetFormControlsReadOnly(this, ReadOnly, true);
}

// Hands the present bar in and keeps the one that comes back. The click handler receives a
// callback to this same method, so a change made in the bar's menu can rebuild it, with or without
// the default buttons.
void TfrmChartEditor::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, PageControl1, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Writes what FirstShown reads, so the key names in both must match. It runs as a close query but
// does not touch the answer, and thus never holds up the closing.
void TfrmChartEditor::FormCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.WriteInteger(QStringLiteral("PageControl1.ActivePageIndex"), PageControl1->ActivePageIndex());
        registry.WriteInteger(QStringLiteral("PageControl2.ActivePageIndex"), PageControl2->ActivePageIndex());
        for (TVirtualStringTree* tree : {TvReihen, TvReihenWerte}) {
            registry.SaveVirtualStringTree(tree);
            registry.SaveVirtualStringTreeFonts(tree);
        }
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The window's layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, QStringLiteral("TfrmChartEditor.FormCloseQuery... ") + ExceptionMessage(e));
    }
}

// Tells the form's user that TmpChart was edited; without a handler nothing happens. Callers
// finish their change first, so the handler sees the new state.
void TfrmChartEditor::ChangeTmpChart() {
    if (OnChangeTmpChart)
        OnChangeTmpChart(Chart, TmpChart, UserChartObj);
}

// Gives null for a null node as well as for a row whose series was deleted, so callers need just
// one test. The node must come from TvReihen, because the row data is read as that list's type.
TTmpSerie* TfrmChartEditor::SerieOf(PVirtualNode Node) const {
    const auto* data = Node ? TvReihen->GetNodeData<TChartEditorSerieNode>(Node) : nullptr;
    return data ? data->Serie.data() : nullptr;
}

// The counterpart for the value list, with the same null result. Nodes of TvReihen must not be
// passed here.
TFloatPoint* TfrmChartEditor::PointOf(PVirtualNode Node) const {
    const auto* data = Node ? TvReihenWerte->GetNodeData<TChartEditorPointNode>(Node) : nullptr;
    return data ? data->Point.data() : nullptr;
}

TTmpSerie* TfrmChartEditor::FocusedSerie() const {
    return SerieOf(TvReihen->FocusedNode());
}

// Gives null while a cell is being edited, so that copy and paste do not act on whole rows when
// the user is working on the text of a cell.
TVirtualStringTree* TfrmChartEditor::ActiveList() const {
    QObject* active = ActiveWidget();
    for (TVirtualStringTree* tree : {TvReihen, TvReihenWerte})
        if (active == tree && !tree->IsEditing())
            return tree;
    return nullptr;
}

QList<TTmpSerie*> TfrmChartEditor::selectedSeries() const {
    QList<TTmpSerie*> series;
    for (PVirtualNode node = TvReihen->GetFirstSelected(); node; node = TvReihen->GetNextSelected(node))
        if (TTmpSerie* serie = SerieOf(node))
            series << serie;
    return series;
}

// Rebuilds every row from TmpChart. The old focus and selection are lost: after changing the type
// of the third series, for example, the first one is focused.
void TfrmChartEditor::FillTmpSeries() {
    // This fill makes a pending one needless; left running, the timer would clear the list again
    // shortly after.
    TimerFillSeries->stop();
    TvReihen->BeginUpdate();
    TvReihen->Clear();
    TvReihen->SetImages(ImageList16x16());
    if (TmpChart)
        for (int i = 0; i < TmpChart->TmpSeries()->Count(); ++i) {
            TTmpSerie* serie = TmpChart->TmpSeries()->Items(i);
            PVirtualNode node = TvReihen->AddChild(nullptr);
            TvReihen->GetNodeData<TChartEditorSerieNode>(node)->Serie = serie;
            SetNodeChecked(TvReihen, node, serie->Active(), vt::TCheckType::ctCheckBox);
        }
    TvReihen->EndUpdate();
    // Focusing the first series fills the value list and the pages through the focus change.
    if (PVirtualNode first = TvReihen->GetFirst()) {
        TvReihen->SetSelected(first, true);
        TvReihen->SetFocusedNode(first);
    } else {
        // An empty list has no row to focus, so the handler is called directly to empty the value
        // list and hide the property pages.
        TvReihenFocusChanged(nullptr);
    }
}

// Shows the values of Serie in collection order and focuses the first. With null, or a series
// without values, the list stays empty.
void TfrmChartEditor::FillFloatPoints(TTmpSerie* Serie) {
    TimerFillFloatingPoints->stop();
    TvReihenWerte->BeginUpdate();
    TvReihenWerte->Clear();
    if (Serie)
        for (int i = 0; i < Serie->FloatPoints()->Count(); ++i)
            TvReihenWerte->GetNodeData<TChartEditorPointNode>(TvReihenWerte->AddChild(nullptr))->Point =
                Serie->FloatPoints()->Items(i);
    TvReihenWerte->EndUpdate();
    if (PVirtualNode first = TvReihenWerte->GetFirst()) {
        TvReihenWerte->SetSelected(first, true);
        TvReihenWerte->SetFocusedNode(first);
    }
}

// Brings the right-hand side in line with the focused series: its values, its properties and the
// pages that fit its type. Without a series it clears the values and hides the pages.
void TfrmChartEditor::TvReihenFocusChanged(PVirtualNode Node) {
    if (TTmpSerie* serie = SerieOf(Node)) {
        FillFloatPoints(serie);
        PageControl2->setVisible(true);
        FillTmpSeriePropertyControls(serie);
        const TSerieTyp typ = serie->SerieTyp();
        // The two flags sort the types into three groups. Bars get the bar page alone, an area
        // gets the shape page and no value list, and the other types get the line and points
        // pages.
        const bool bar = typ == TSerieTyp::stBarSeries || typ == TSerieTyp::stHorizBarSeries;
        // Type 6 is drawn as a chart shape ("Bereich").
        const bool shape = typ == TSerieTyp::stAreaSeries;
        TabSheetSeriesLinienFormat->SetTabVisible(!bar && !shape);
        TabSheetSeriesPunkte->SetTabVisible(!bar && !shape);
        TabSheetSeriesBalkenFormat->SetTabVisible(bar);
        TabSheetSeriesShapeFormat->SetTabVisible(shape);
        TvReihenWerte->setVisible(!shape);
        // A hidden active page would leave the control blank: the first shown page takes over.
        if (PageControl2->ActivePage() && !PageControl2->ActivePage()->TabVisible())
            for (int i = 0; i < PageControl2->PageCount(); ++i)
                if (PageControl2->Pages(i)->TabVisible()) {
                    PageControl2->SetActivePageIndex(i);
                    break;
                }
    } else {
        FillFloatPoints(nullptr);
        PageControl2->setVisible(false);
    }
    SetActions();
}

// Called after changes of focus, selection or content. It sets the states from the present
// situation and keeps none of its own, so an extra call changes nothing.
void TfrmChartEditor::SetActions() {
    actNew->SetEnabled(!ReadOnly);
    actDelete->SetEnabled(!ReadOnly);
    actPaste->SetEnabled(!ReadOnly);
    // Counts selected series, also when the value list is active.
    actCopy->SetEnabled(TvReihen->SelectedCount() > 0);
    Panel1->setVisible(TvReihen->FocusedNode() != nullptr);
}

void TfrmChartEditor::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    // The menu is built anew at each opening because its entries depend on the active list.
    // Without clearing, the entries of the last opening would remain.
    menus.ClearPopupMenuItems(this, PopupMenu1, true);
    SetActions();
    // A null action makes a separator line, captioned "-".
    const auto add = [&](TActionEx* Action) {
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, Action ? QString() : QStringLiteral("-"));
    };
    const QObject* active = ActiveWidget();
    const bool seriesList = active == TvReihen;
    // Outside the two lists only saving and closing are offered.
    if (seriesList || active == TvReihenWerte) {
        add(actNew);
        if (seriesList)
            add(actChangeSerieTyp);
        add(actDelete);
        if (seriesList) {
            add(nullptr);
            add(actColor);
        }
        add(nullptr);
        add(actCopy);
        add(actPaste);
        add(actClipBoard);
    }
    add(actSave);
    add(nullptr);
    add(actClose);
}

// Adds to whichever list is active: a series after its type has been picked, or a value in the
// focused series. With neither list active it does nothing.
void TfrmChartEditor::actNewExecute() {
    if (!TmpChart || ReadOnly)
        return;
    const QObject* active = ActiveWidget();
    if (active == TvReihen) {
        TfrmTakeChartSeries picker(this);
        picker.SerieTyp = TSerieTyp::stLineSeries;
        if (picker.ShowModal() == mrOk) {
            TTmpSerie* serie = TmpChart->TmpSeries()->Add(picker.SerieTyp);
            serie->SetTitle(TmpChart->TmpSeries()->CreateAutoName(picker.SerieTyp));
            FillTmpSeries();
            ChangeTmpChart();
            SetActions();
        }
    } else if (active == TvReihenWerte) {
        TTmpSerie* serie = FocusedSerie();
        if (!serie) {
            ShellManager().ShowMessage(QStringLiteral("Wählen Sie zuerst eine Reihe aus!"));
            return;
        }
        serie->FloatPoints()->Add();
        // The refill appends a row for the new value at the end, which is why the editor opens on
        // the last row below.
        FillFloatPoints(serie);
        // The fill has selected the first row. As the list allows several selected rows, that row
        // would otherwise stay selected beside the new one.
        TvReihenWerte->ClearSelection();
        editCell(TvReihenWerte, TvReihenWerte->GetLast(), colX);
        ChangeTmpChart();
    }
}

// Selects and focuses the cell before it opens the editor. A null node is ignored, so callers can
// pass the result of a search directly.
void TfrmChartEditor::editCell(TVirtualStringTree* Tree, PVirtualNode Node, TColumnIndex Column) {
    if (!Node)
        return;
    Tree->SetSelected(Node, true);
    Tree->SetFocusedNode(Node);
    Tree->SetFocusedColumn(Column);
    // Pending events are handled before the editor opens. Handlers can run at this point, so
    // nothing among them may delete the node, which is used again right after.
    ProcessAppMessages();
    Tree->EditNode(Node, Column);
}

void TfrmChartEditor::actChangeSerieTypExecute() {
    TTmpSerie* serie = FocusedSerie();
    if (ActiveWidget() == TvReihen && serie && !ReadOnly) {
        TfrmTakeChartSeries picker(this);
        picker.SerieTyp = serie->SerieTyp();
        if (picker.ShowModal() == mrOk) {
            // The type decides which property pages are shown, so the lists are filled again
            // afterwards.
            serie->SetSerieTyp(picker.SerieTyp);
            FillTmpSeries();
            ChangeTmpChart();
        }
    }
    SetActions();
}

// Deletes the selected rows of the active list together with their objects. If the series list is
// not the active widget, the value list is meant. An answer other than yes leaves everything in
// place.
void TfrmChartEditor::actDeleteExecute() {
    if (!TmpChart || ReadOnly)
        return;
    const bool seriesList = ActiveWidget() == TvReihen;
    TVirtualStringTree* tree = seriesList ? TvReihen : TvReihenWerte;
    const int count = tree->SelectedCount();
    if (count == 0)
        return;
    if (DialogManager().JaNeinBox(CountWithNoun(count, QStringLiteral("Objekt"), QStringLiteral("Objekte")) +
                                      QStringLiteral(" löschen?"),
                                  vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Starts from the first selected row each time, because the node just handled no longer
    // exists. Each pass removes one selected row, so the loop ends.
    for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetFirstSelected()) {
        if (seriesList) {
            TTmpSerie* serie = SerieOf(node);
            if (!serie)
                return;
            // The index is read afresh for each series, since a deletion shifts those behind it.
            // With 1 and 3 selected, deleting 1 turns the former 3 into 2.
            TmpChart->TmpSeries()->Delete(serie->Index());
        } else {
            TFloatPoint* point = PointOf(node);
            if (!point)
                return;
            // The point is removed from the collection it belongs to, so the deletion does not
            // depend on which series is focused.
            static_cast<graphics::TFloatPoints*>(point->Collection())->Delete(point->Index());
        }
        tree->DeleteNode(node);
    }
    ChangeTmpChart();
    TmpChart->Changed = true;
    if (seriesList) {
        PVirtualNode first = TvReihen->GetFirst();
        TvReihen->SetFocusedNode(first);
        // With no series left there is nothing to focus, and the right-hand side has to be cleared
        // directly.
        if (!first)
            TvReihenFocusChanged(nullptr);
    } else {
        // The remaining rows show their index as position, and those behind a deleted value have
        // moved up, so they are drawn again.
        TvReihenWerte->viewport()->update();
    }
    SetActions();
}

void TfrmChartEditor::actColorExecute() {
    TTmpSerie* focused = FocusedSerie();
    if (!focused || ReadOnly)
        return;
    // The chooser starts from the colour of the focused series, but its result goes to all
    // selected ones. The focused series changes only if it is selected too.
    int color = focused->SeriesColor();
    if (TfrmFarbauswahl::Execute(focused->SeriesColor(), color, nullptr))
        for (PVirtualNode node = TvReihen->GetFirstSelected(); node; node = TvReihen->GetNextSelected(node)) {
            TTmpSerie* serie = SerieOf(node);
            if (!serie)
                return;
            serie->SetSeriesColor(color);
        }
    FillTmpSeriePropertyControls(focused);
    ChangeTmpChart();
}

// Copies the selected rows as text in the layout that actPasteExecute reads. If no list is active,
// or a cell is being edited, the clipboard is left alone.
void TfrmChartEditor::actCopyExecute() {
    TVirtualStringTree* list = ActiveList();
    if (list == TvReihen) {
        QList<const TTmpSerie*> series;
        for (PVirtualNode node = TvReihen->GetFirstSelected(); node; node = TvReihen->GetNextSelected(node))
            if (const TTmpSerie* serie = SerieOf(node))
                series << serie;
        SetClipboardText(ChartSeriesClipboardText(series));
    } else if (list == TvReihenWerte) {
        QList<const TFloatPoint*> points;
        for (PVirtualNode node = TvReihenWerte->GetFirstSelected(); node;
             node = TvReihenWerte->GetNextSelected(node))
            if (const TFloatPoint* point = PointOf(node))
                points << point;
        SetClipboardText(ChartPointsClipboardText(points));
    }
}

// Appends the objects from the clipboard text to the active list. The header has to match that
// list, so copied values cannot be pasted as series.
void TfrmChartEditor::actPasteExecute() {
    if (!TmpChart || ReadOnly)
        return;
    QString text;
    GetClipboardText(text);
    if (ChartClipboardLines(text).isEmpty())
        return;
    TVirtualStringTree* list = ActiveList();
    bool headerOk = false;
    if (list == TvReihen) {
        // Only the new series get rows; the existing rows, the focus and the selection stay as
        // they are.
        for (TTmpSerie* serie : PasteChartSeriesText(*TmpChart->TmpSeries(), text, headerOk)) {
            PVirtualNode node = TvReihen->AddChild(nullptr);
            TvReihen->GetNodeData<TChartEditorSerieNode>(node)->Serie = serie;
            SetNodeChecked(TvReihen, node, serie->Active(), vt::TCheckType::ctCheckBox);
        }
        // Nothing was appended without the right header, so no change is reported.
        if (!headerOk)
            return;
    } else if (list == TvReihenWerte) {
        TTmpSerie* serie = FocusedSerie();
        // Values without a series would belong to none.
        if (!serie) {
            ShellManager().ShowMessage(QStringLiteral("Wählen Sie zuerst eine Reihe aus!"));
            return;
        }
        // The values go to the end of the focused series, and their rows are added in the same
        // order, which keeps rows and collection in step.
        const QList<TFloatPoint*> added = PasteChartPointsText(*serie->FloatPoints(), text, headerOk);
        if (!headerOk)
            return;
        TvReihenWerte->BeginUpdate();
        for (TFloatPoint* point : added)
            TvReihenWerte->GetNodeData<TChartEditorPointNode>(TvReihenWerte->AddChild(nullptr))->Point = point;
        TvReihenWerte->EndUpdate();
    }
    ChangeTmpChart();
}

void TfrmChartEditor::actClipBoardExecute() {
    TfrmTVExport dialog(this);
    // The value list is exported whenever the series list is not the active widget.
    dialog.Tv = ActiveWidget() == TvReihen ? TvReihen : TvReihenWerte;
    dialog.ShowModal();
}

void TfrmChartEditor::actSaveExecute() {
    if (OnSave)
        OnSave(this);
}

// Esc is this action's shortcut. While CancelTvEditing returns true the form stays open, so the
// key can first end a cell edit and close the form at the next press.
void TfrmChartEditor::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    // The result is mrOk for Esc too; this action does not take back edits already made to
    // TmpChart.
    SetModalResult(mrOk);
    Close();
}

// The check box stands for the series' active state. The property controls are filled again, since
// they describe the same series.
void TfrmChartEditor::TvReihenChecked(PVirtualNode Node) {
    if (TTmpSerie* serie = SerieOf(Node)) {
        serie->SetActive(IsNodeChecked(Node));
        FillTmpSeriePropertyControls(serie);
        ChangeTmpChart();
    }
    SetActions();
}

// Returns true if the text is refused, after telling the user why. The ";" separates the fields of
// a copied line: a label "A;B" would come back as "A", with "B" read as the next X. A line break
// would split the line itself.
bool TfrmChartEditor::refuseText(const QString& Text, bool LineBreaksAllowed) const {
    const bool lineBreak = Text.contains(u'\r') || Text.contains(u'\n');
    if (!Text.contains(u';') && (LineBreaksAllowed || !lineBreak))
        return false;
    ShellManager().ShowMessage(LineBreaksAllowed
                                   ? QStringLiteral("Das Zeichen \";\" ist hier nicht erlaubt.")
                                   : QStringLiteral("Das Zeichen \";\" und Zeilenumbrüche sind hier nicht erlaubt."));
    return true;
}

// Stores an edited cell in its object. A refused text returns early, so the object keeps its old
// value and no change is reported.
void TfrmChartEditor::TvNewText(TVirtualStringTree* Tree, PVirtualNode Node, TColumnIndex Column,
                                const QString& NewText) {
    if (ReadOnly)
        return;
    if (Tree == TvReihen) {
        TTmpSerie* serie = SerieOf(Node);
        if (!serie || refuseText(NewText, false))
            return;
        serie->SetTitle(NewText);
        // The property pages show the focused series, so they are refreshed only if that is the
        // one renamed.
        if (serie == FocusedSerie())
            FillTmpSeriePropertyControls(serie);
    } else {
        TFloatPoint* point = PointOf(Node);
        if (!point)
            return;
        // A text that is not a number is not refused but stored as 0.
        if (Column == colX)
            point->SetX(StrToFloatDefEx(NewText, 0));
        else if (Column == colY)
            point->SetY(StrToFloatDefEx(NewText, 0));
        else if (Column == colLabel) {
            if (refuseText(NewText, false))
                return;
            point->SetXLabel(NewText);
        }
    }
    ChangeTmpChart();
}

// Lets the user start typing on a focused cell without opening the editor first. Enter opens it on
// the present text, while a fitting character opens it with that character passed along.
void TfrmChartEditor::TvKeyPress(TVirtualStringTree* Tree, QChar& Key) {
    PVirtualNode node = Tree->FocusedNode();
    if (!node || ReadOnly)
        return;
    if (Key == u'\r') {
        Tree->EditNode(node, Tree->FocusedColumn());
        // Clears the key, so that it is not handled a second time.
        Key = QChar();
        return;
    }
    // What opens the editor depends on the column: "5" does so in all editable ones, "a" in the
    // series name and the label but not under X or Y. In the position column no character does.
    bool opens = false;
    if (Tree == TvReihen)
        opens = chartEditorIsNameKey(Key);
    else if (const TColumnIndex column = Tree->FocusedColumn(); column == colX || column == colY)
        opens = chartEditorIsNumberKey(Key);
    else if (column == colLabel)
        opens = Key.isPrint();
    if (!opens)
        return;
    // The series list has a single column, 0, whatever column is focused.
    Tree->EditNode(node, Tree == TvReihen ? 0 : Tree->FocusedColumn(), Key);
    Key = QChar();
}

// Moves the cell editor of the value list on Tab. It is reached from the list's OnEditTab and from
// eventFilter, and returns true if the key was used up, including when the edit merely ended.
bool TfrmChartEditor::FormKeyDown(std::uint16_t Key, vcl::TShiftState Shift) {
    if (Key != VK_TAB || !TvReihenWerte->IsEditing())
        return false;
    TVirtualStringTree* tree = TvReihenWerte;
    // The cell being edited, which need not be the focused one.
    const TColumnIndex column = tree->Editor()->Column();
    // Node and column come from the editor, so both are read before the edit is ended.
    PVirtualNode node = tree->Editor()->Node();
    tree->EndEditNode();
    if (!node)
        return true;
    TVirtualTreeColumns* columns = tree->Header()->Columns();
    // The shift state must match exactly. Tab with Ctrl or Alt ends the edit and moves nowhere.
    if (Shift == vcl::TShiftState(vcl::TShiftFlag::ssShift)) {
        const TColumnIndex previous = columns->GetPreviousVisibleColumn(column);
        // Before the X column lies only the position, which cannot be edited. Shift+Tab on X
        // therefore just ends the edit and does not go up a row.
        if (previous > colPos)
            editCell(tree, node, previous);
    } else if (Shift == vcl::TShiftState()) {
        const TColumnIndex next = columns->GetNextVisibleColumn(column);
        // Tab goes from X to Y to the label. After the label it continues with X of the row below,
        // and on the last row a new value is added.
        if (next != InvalidColumn && next != NoColumn) {
            editCell(tree, node, next);
        } else if (PVirtualNode below = tree->GetNext(node)) {
            tree->ClearSelection();
            editCell(tree, below, colX);
        } else if (TTmpSerie* serie = FocusedSerie()) {
            // The new value and its row are both appended at the end, so they match without a
            // refill, which would move the focus to the first row.
            TFloatPoint* point = serie->FloatPoints()->Add();
            PVirtualNode added = tree->AddChild(nullptr);
            tree->GetNodeData<TChartEditorPointNode>(added)->Point = point;
            tree->ClearSelection();
            editCell(tree, added, colX);
        }
    }
    return true;
}

// Requires exactly one selected row, because DropOnNode moves only the focused one. It is asked at
// the start of the drag, while hovering and again at the drop.
bool TfrmChartEditor::DragAllowed(TVirtualStringTree* Tree, const QObject* Source) const {
    // A drag from one list into the other would move the receiving list's focused node.
    return !ReadOnly && Source == Tree && Tree->SelectedCount() == 1;
}

// Moves the focused item of the list to the place of the one it was dropped on. Series and points
// share a base class that carries the index, so one path serves both lists.
void TfrmChartEditor::DropOnNode(TVirtualStringTree* Tree, PVirtualNode Target) {
    const bool seriesList = Tree == TvReihen;
    TStreamableCollectionItem* target =
        seriesList ? static_cast<TStreamableCollectionItem*>(SerieOf(Target)) : PointOf(Target);
    TStreamableCollectionItem* moved = seriesList
                                           ? static_cast<TStreamableCollectionItem*>(SerieOf(Tree->FocusedNode()))
                                           : PointOf(Tree->FocusedNode());
    // A drop beside the rows has no target node, hence no target, and changes nothing.
    if (!TmpChart || !target || !moved)
        return;
    // The dragged item takes the target's index: row 0 dropped on row 2 gets index 2. The rows
    // still show the old order until the timer's refill.
    moved->SetIndex(target->Index());
    TmpChart->Changed = true;
    ChangeTmpChart();
    // The drop is still running: the list is refilled once it has ended.
    (seriesList ? TimerFillSeries : TimerFillFloatingPoints)->start();
}

} // namespace korvanta::userforms
