/*
 * Lets the user pick a series type from a grid of radio rows and hands the result back through
 * SerieTyp. The constructor builds the grid, the two closing actions and their menu; FirstShown
 * restores the stored layout, builds the bottom bar and only then fills the rows, since the opener
 * sets SerieTyp between construction and showing. Checking a row writes its type to SerieTyp at
 * once, so after a cancel the field may hold a new type and only the modal result tells whether to
 * take it. The layout is stored at the close query.
 */
#include "designer/TakeChartSeriesFrm.h"

#include "charts/ChartHelpUtils.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Panel.h"

#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// Data the grid keeps for each row. The type is held as one byte, written in FillTv and cast back
// in TypOf, so an enum value offered here has to fit into 0 to 255.
struct TTakeChartSeriesNode {
    quint8 Typ = 0;
};

// The types the picker offers, in row order.
constexpr graphics::TSerieTyp TakeChartSeriesTypes[] = {
    graphics::TSerieTyp::stLineSeries, graphics::TSerieTyp::stBarSeries,
    graphics::TSerieTyp::stHorizBarSeries, graphics::TSerieTyp::stPieSeries};

// Serves the client area in the constructor, and SetWidth and SetHeight in FirstShown when no
// window position is stored.
constexpr int TakeChartSeriesSize = 300;

} // namespace

TfrmTakeChartSeries::TfrmTakeChartSeries(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmTakeChartSeries"));
    SetText(QStringLiteral("Diagrammtyp auswählen"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(TakeChartSeriesSize);
    SetClientHeight(TakeChartSeriesSize);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    SetPopupMenu(PopupMenu1);

    MainPanel = new TPanel(this);
    MainPanel->SetName(QStringLiteral("MainPanel"));
    MainPanel->SetParent(this);
    MainPanel->SetText(QString());
    MainPanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    // The bottom bar sets its bounds above itself; the anchors keep them when the window is resized.
    MainPanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop, vcl::TAnchorKind::akRight,
                                      vcl::TAnchorKind::akBottom});

    Tv = CreateTv(this, QStringLiteral("Tv"), MainPanel, PopupMenu1);
    // Set before FillTv adds the first row, because FillTv writes into the node data right after
    // AddChild.
    Tv->SetNodeDataType<TTakeChartSeriesNode>();
    auto* layout = new QVBoxLayout(MainPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);
    AddTvColumn(Tv, QStringLiteral("Typ"), 100, vcl::TAlignment::taLeftJustify, 100);
    // Widths count as percent from here on, so the 100 of the only column stands for the whole
    // grid width.
    Tv->ColumnWidthsInPercent = true;
    // Without check support the tree shows no radio buttons, and the check type set in FillTv
    // would have no effect.
    Tv->SetMiscOptions(Tv->MiscOptions() | vt::TVTMiscOption::toCheckSupport);
    Tv->SetPaintOptions(Tv->PaintOptions() | vt::TVTPaintOption::toShowHorzGridLines |
                        vt::TVTPaintOption::toShowVertGridLines);
    Tv->SetSelectionOptions(Tv->SelectionOptions() | vt::TVTSelectionOption::toFullRowSelect |
                            vt::TVTSelectionOption::toRightClickSelect);
    Tv->SetIncrementalSearch(vt::TVTIncrementalSearch::isAll);
    // The caption is not stored in the row; it is looked up from the row's type each time the tree
    // asks for it.
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, vt::TVSTTextType,
                           QString& CellText) { CellText = graphics::TTmpSeries::GetSeriesName(TypOf(Node)); };
    // Only a row that is checked at the time of the call writes its type, so a call for a row that
    // has lost its check cannot overwrite the choice.
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (IsNodeChecked(Node))
            SerieTyp = TypOf(Node);
        actTake->SetEnabled(true);
    };
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex) { actCancel->SetEnabled(true); };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    // Nothing is copied here: OnChecked has already put the choice into SerieTyp, and mrOk only
    // confirms it.
    actTake = manager.CreateAction(this, ActionList1, Gw(LibraryLanguages(), 1016), Gw(LibraryLanguages(), 1016),
                                   TextToShortCut(u"Strg+U"), -1, [this](QObject*) { SetModalResult(mrOk); },
                                   nullptr, QStringLiteral("actTake"), true, true);
    actCancel = manager.CreateAction(this, ActionList1, Gw(LibraryLanguages(), 1015),
                                     Gw(LibraryLanguages(), 1015), TextToShortCut(u"Esc"), -1,
                                     [this](QObject*) { SetModalResult(mrCancel); }, nullptr,
                                     QStringLiteral("actCancel"), true, true);
    for (TActionEx* action : {actTake, actCancel})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    FormManager().SetDefaultFormDesign(this);
    // The handler leaves the bool& argument alone, so saving the layout never refuses the close.
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmTakeChartSeries::~TfrmTakeChartSeries() = default;

// The stored bottom bar actions are read before RebuildBottomBar builds the bar.
void TfrmTakeChartSeries::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        registry.LoadVirtualStringTree(Tv, {100});
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist()) {
            SetWidth(TakeChartSeriesSize);
            SetHeight(TakeChartSeriesSize);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmTakeChartSeries.FormShow... ") + ExceptionMessage(e));
    }
    // Both calls stand outside the try block, so the dialog gets its bar and rows even when the
    // settings could not be read.
    RebuildBottomBar(false);
    FillTv();
}

// Hands the present bar in and keeps the returned one. The click handler leads back here with the
// flag it receives, so the bar can be rebuilt any number of times.
void TfrmTakeChartSeries::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, MainPanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Does not look at the modal result: grid, fonts, window and bar are stored after a cancel as
// well.
void TfrmTakeChartSeries::FormCloseQuery() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The window's layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, QStringLiteral("TfrmTakeChartSeries.FormCloseQuery... ") + ExceptionMessage(e));
    }
}

graphics::TSerieTyp TfrmTakeChartSeries::TypOf(PVirtualNode Node) const {
    const TTakeChartSeriesNode* data = Node ? Tv->GetNodeData<TTakeChartSeriesNode>(Node) : nullptr;
    return data ? graphics::TSerieTyp(data->Typ) : graphics::TSerieTyp::stNoneSerie;
}

// Can be called again: the old rows are cleared first, and the checked row follows SerieTyp as it
// stands at the call.
void TfrmTakeChartSeries::FillTv() {
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    PVirtualNode preset = nullptr;
    // With SerieTyp at stPieSeries the fourth row is checked and becomes preset; with a type
    // outside the array preset stays null and the focus step below is skipped.
    for (graphics::TSerieTyp typ : TakeChartSeriesTypes) {
        PVirtualNode node = Tv->AddChild(nullptr);
        Tv->GetNodeData<TTakeChartSeriesNode>(node)->Typ = quint8(typ);
        SetNodeChecked(Tv, node, typ == SerieTyp, vt::TCheckType::ctRadioButton);
        if (typ == SerieTyp)
            preset = node;
    }
    Tv->EndUpdate();
    if (preset) {
        Tv->SetFocusedNode(preset);
        Tv->SetSelected(preset, true);
    }
    // The keyboard focus is requested only for a visible grid, so filling it while hidden leaves
    // the focus where it is.
    if (Tv->isVisible())
        Tv->setFocus();
}

} // namespace korvanta::userforms
