/*
 * Builds the read-only list window that the derived windows fill through Anzahl, CellText,
 * CellHint and Compare. A grid row stores nothing but the index of its item, and the tree's events
 * translate a node into that index before asking the derived class. Construction sets up grid,
 * actions and menu; the rows follow in FirstShown, after the opener has set the list and the
 * patient's text.
 */
#include "billing/EditBDTListeFrm.h"

#include "ActionUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "forms/FormScaling.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"

#include <QVBoxLayout>

namespace korvanta {

namespace {

// A row refers to one item of the list by its place.
struct TEditBDTListeRow {
    // Set once by Fill. Sorting moves the nodes but not this number, so a row keeps its item; a
    // list changed afterwards needs a new Fill.
    int Index = 0;
};

// The rows the grid shows whole at least.
constexpr int EditBDTListeShownRows = 3;

} // namespace

// Does not call the virtual methods itself, as the derived part does not exist yet. The handlers
// below only capture this and reach the overrides later, when the tree asks.
TfrmEditBDTListe::TfrmEditBDTListe(ComponentCore* AOwner, const char* Name, const QString& Caption,
                                   QSize Client, const QString& GroupCaption,
                                   std::initializer_list<TSpalte> Spalten, int CaptionWord, QSize DefaultSize)
    : TForm(AOwner), FCaptionWord(CaptionWord), FDefaultSize(DefaultSize) {
    using namespace vt;
    SetName(QLatin1String(Name));
    SetText(Caption);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetClientWidth(Client.width());
    SetClientHeight(Client.height());

    GroupBoxMain = CreateGroupBoxMain(*this, GroupCaption);
    Tv = new TVirtualStringTree(GroupBoxMain);
    Tv->setObjectName(QStringLiteral("Tv"));
    // The grid stretches over the group box with a margin of 12, below its caption.
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(12, 24, 12, 12);
    layout->addWidget(Tv);

    // Fixes the type of the data behind each node. The GetNodeData calls in this class must name
    // the same type.
    Tv->SetNodeDataType<TEditBDTListeRow>();
    Tv->SetPaintOptions(Tv->PaintOptions()
                            .setFlag(TVTPaintOption::toShowTreeLines, false)
                            .setFlag(TVTPaintOption::toShowRoot, false)
                            .setFlag(TVTPaintOption::toShowHorzGridLines)
                            .setFlag(TVTPaintOption::toShowVertGridLines));
    Tv->SetSelectionOptions(TVTSelectionOption::toFullRowSelect | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    Tv->Header()->SetOptions(Tv->Header()->Options() | TVTHeaderOption::hoVisible |
                             TVTHeaderOption::hoShowSortGlyphs);
    Tv->SetHintMode(TVTHintMode::hmHint);
    // Columns are added in the order of the list, so a place in Spalten is the column index that
    // CellText, CellHint and Compare receive.
    for (const TSpalte& spalte : Spalten)
        AddTvColumn(Tv, QString::fromUtf8(spalte.Caption), spalte.Width, vcl::TAlignment::taLeftJustify, 0);
    TVGlobalEventHandler().SetDefaultEvents(Tv, nullptr, nullptr, true, true, true, true, true, true, true,
                                            true, true, true, true, true, true, nullptr);
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        // The explicit this reaches the method, which the parameter of the same name hides.
        CellText = this->CellText(Tv->GetNodeData<TEditBDTListeRow>(Node)->Index, Column);
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        HintText = CellHint(Tv->GetNodeData<TEditBDTListeRow>(Node)->Index, Column) + SelectedRowsText(Tv);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column, int& Result) {
        Result = Compare(Tv->GetNodeData<TEditBDTListeRow>(Node1)->Index,
                         Tv->GetNodeData<TEditBDTListeRow>(Node2)->Index, Column);
    };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actClose}, GroupBoxMain, nullptr,
                                                              nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);

    PopupMenu1 = CreateFormPopupMenu(*this, [this](QObject*) { popupMenu1Popup(); });
    SetTvPopupMenu(Tv, PopupMenu1);

    FormManager().SetDefaultFormDesign(this);
    // The rows and the header are as high as the running font makes them, the window was designed
    // for smaller ones: it grows, once scaled, until the grid shows its first rows whole.
    GrowFormToShow(*this, [this] {
        // Brings the layout up to date first, or the viewport would still report its old height.
        // The result is what is lacking for three rows: with rows of 20 and a viewport of 45 it is
        // 3 * 20 - 45 = 15.
        GroupBoxMain->layout()->activate();
        return EditBDTListeShownRows * Tv->DefaultNodeHeight() - Tv->viewport()->height();
    });
    OnClose = [this](QObject*, vcl::TCloseAction&) { SaveFormLayout(*this, {Tv}); };
}

void TfrmEditBDTListe::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // A stored place has priority over the default size. A window that passes an empty QSize
        // is skipped here, because such a size is not valid, and keeps its designed size.
        if (!registry.WindowPosExist() && FDefaultSize.isValid()) {
            SetWidth(FDefaultSize.width());
            SetHeight(FDefaultSize.height());
        }
        registry.LoadVirtualStringTreeEx(Tv, ColumnWidths(Tv));
    } catch (const std::exception&) {
        // Unreadable settings leave the designed place and layout.
    }
    LoadTvBackground(Tv);
    // Follows the loading of the layout, so the rows start in list order even if loading has set a
    // sort column. It stands outside the try block: unreadable settings must not cost the rows.
    Fill();
    // Replaces the constructor's caption by the translated word and the patient's text.
    SetText(Gw(ApplicationLanguages(), FCaptionWord) + QLatin1Char(' ') + PatientenDisplayString);
}

void TfrmEditBDTListe::Fill() {
    // Holds back the tree's updates while the rows are replaced, and EndUpdate releases them
    // before the first row is selected.
    Tv->BeginUpdate();
    Tv->Clear();
    // Without this reset the header would still claim an order that the freshly added rows do not
    // have.
    Tv->Header()->SetSortColumn(NoColumn);
    for (int i = 0; i < Anzahl(); ++i)
        Tv->GetNodeData<TEditBDTListeRow>(Tv->AddChild(nullptr))->Index = i;
    Tv->EndUpdate();
    SelectFirstNode(Tv);
}

void TfrmEditBDTListe::actCloseExecute() {
    // With a cell edit open, the first Close only ends the edit and the window stays.
    if (CancelTvEditing(this))
        return;
    SetModalResult(mrOk);
}

void TfrmEditBDTListe::popupMenu1Popup() {
    // The menu is built anew at each opening, so the old entries have to go first or they would
    // pile up.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    // During a cell edit the window's own entries, Close among them, are left out.
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

} // namespace korvanta
