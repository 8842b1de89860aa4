/*
 * Builds and runs the window in which the catalogue's medical data types and their nested themes
 * are listed, edited, reordered and deleted, or in return mode one data type is picked. Two main
 * trees hold the rows to edit; two side trees of check boxes show and change the themes and
 * relations of the focused data type. Rows point weakly at the live catalogue items, so a changed
 * text needs a repaint, while an added, deleted or dropped item needs the trees refilled.
 * LastSelectedTv tells the shared actions which tree they work on. The caller sets the mode before
 * FirstShown, which fills the trees.
 */
#include "exchange/MedicalDataTypeCatalogFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "EventHandlerUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "KorvantaClientUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "exchange/EditMedicalDataTypeFrm.h"
#include "exchange/EditMedicalDataTypeThemeFrm.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"

#include <QSplitter>
#include <QVBoxLayout>

#include <vector>

namespace korvanta {

namespace {

// A row of any of the four trees: a data type or a theme, held weakly so that a row left over
// after a deletion reads as none.
struct TMedicalCatalogNode {
    QPointer<TVisibleCollectionItem> Item;
};

// The values are column positions in TvDataTypes and must keep the order of the columns table in
// createTrees. For instance mcThemes is 3, and the fourth entry of that table is "Themen". A
// column added in one place only would shift texts, sorting and editing for those behind it.
enum TMedicalCatalogColumn : int {
    mcName,
    mcObjectID,
    mcDataKind,
    mcThemes,
    mcRelations,
    mcMinValue,
    mcMaxValue,
    mcNormValue,
    mcMinChars,
    mcMaxChars,
    mcMandatoryField,
    mcTrimMode,
    mcFirstCharUpperCase,
    mcSearchItems,
    mcCreated,
};

// Serves twice: as the column width of the two side trees and as their width in the splitter when
// the settings hold none.
constexpr int MedicalCatalogSideWidth = 120;
constexpr int MedicalCatalogPanel3Height = 200;
// The timer is restarted at each change of focus, so running quickly over many data types sets the
// check boxes once, for the row on which the focus comes to rest.
constexpr int MedicalCatalogFollowInterval = 200;
constexpr int MedicalCatalogRefillInterval = 100;

// Backspace, "+", "-", digits, the letters and the German umlauts open the focused cell with the
// key typed.
bool medicalCatalogStartsEdit(QChar Key) {
    const char16_t c = Key.unicode();
    return c == 8 || c == '+' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z') || QStringView(u"ÄÖÜäöü").contains(Key);
}

// Gives -1, 0 or 1 without subtracting the values themselves, so large numbers cannot overflow,
// and bool and double work as well. With A = 3 and B = 7 the result is 0 - 1 = -1.
template <class T> int medicalCatalogCompare(T A, T B) {
    return (A > B) - (A < B);
}

int medicalCatalogCompareText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive);
}

// The form owns the panel, while Parent is the widget it sits in. FirstShown sets the bold font
// later, because the form's design would overwrite a font set here.
TPanel* medicalCatalogHeading(TCustomForm* Form, const QString& Name, const QString& Caption,
                              QWidget* Parent) {
    auto* panel = new TPanel(Form);
    panel->SetName(Name);
    panel->setParent(Parent);
    panel->SetText(Caption);
    panel->SetAlignment(vcl::TAlignment::taLeftJustify);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    panel->setFixedHeight(20);
    return panel;
}

// Gives null for a missing tree, a missing node and a row whose item has been deleted, so callers
// need a single test for all these cases.
TVisibleCollectionItem* medicalCatalogItemOf(TBaseVirtualTree* Tv, PVirtualNode Node) {
    const TMedicalCatalogNode* data = Tv && Node ? Tv->GetNodeData<TMedicalCatalogNode>(Node) : nullptr;
    return data ? data->Item.data() : nullptr;
}

} // namespace

// Makes the controls but fills no tree and no button bar. Both wait for FirstShown, because the
// buttons depend on ReturnMode, which the caller sets after construction.
TfrmMedicalDataTypeCatalog::TfrmMedicalDataTypeCatalog(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmMedicalDataTypeCatalog"));
    SetText(QStringLiteral("Medizinischer Datentyp-Katalog"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(900);
    SetClientHeight(600);

    // The menu has to exist before createTrees, since createTv hands it to each of the four trees.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());
    createTrees();
    createActions();

    TimerFollow = new TTimer(this);
    TimerFollow->SetName(QStringLiteral("TimerFollow"));
    TimerFollow->SetEnabled(false);
    TimerFollow->SetInterval(MedicalCatalogFollowInterval);
    // The timer switches itself off first, so it fires once for each start instead of repeating.
    TimerFollow->SetOnTimer([this](QObject*) {
        TimerFollow->SetEnabled(false);
        FollowFocusedDataType();
    });
    TimerRefill = new TTimer(this);
    TimerRefill->SetName(QStringLiteral("TimerRefill"));
    TimerRefill->SetEnabled(false);
    TimerRefill->SetInterval(MedicalCatalogRefillInterval);
    // Runs after a drop in one of the two main trees. It rebuilds that tree and the side tree that
    // lists the same items, so both show the new order.
    TimerRefill->SetOnTimer([this](QObject*) {
        TimerRefill->SetEnabled(false);
        if (LastDragDropTv == TvDataTypes) {
            FillTvDataTypes();
            FillTvDataTypeRelations();
        } else if (LastDragDropTv == TvDataTypeThemes) {
            FillTvDataTypeThemes();
            FillTvThemeIDs();
        }
        // The refill threw the old nodes away, so the moved item is looked up again to find its
        // new node and select it.
        if (PVirtualNode node = NodeOf(LastDragDropTv, LastDragDropObject))
            SelectNode(LastDragDropTv, node, false);
        SetActions();
    });

    OnClose = [this](QObject*, vcl::TCloseAction&) { formClose(); };
}

TfrmMedicalDataTypeCatalog::~TfrmMedicalDataTypeCatalog() {
    // The timers must not fire into trees that are going.
    TimerFollow->SetEnabled(false);
    TimerRefill->SetEnabled(false);
}

// All four trees get the same node data type, which is what lets medicalCatalogItemOf read a row
// of any of them, and they share one popup menu.
TVirtualStringTree* TfrmMedicalDataTypeCatalog::createTv(const QString& Name, QWidget* Parent) {
    TVirtualStringTree* tv = CreateTv(this, Name, Parent, PopupMenu1);
    tv->SetNodeDataType<TMedicalCatalogNode>();
    return tv;
}

// Lays out the data types above the themes, with the two side trees to the right of the data
// types. The events are attached only when all four trees exist, because attachEvents tells them
// apart by comparing pointers.
void TfrmMedicalDataTypeCatalog::createTrees() {
    using namespace vt;
    SplitterMain = new QSplitter(Qt::Vertical, GroupBoxMain);
    SplitterMain->setObjectName(QStringLiteral("SplitterMain"));
    SplitterMain->setChildrenCollapsible(false);
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(SplitterMain);

    auto* top = new QWidget(SplitterMain);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(2);
    PanelDataTypes =
        medicalCatalogHeading(this, QStringLiteral("PanelDataTypes"), QStringLiteral(" Datentypen"), top);
    topLayout->addWidget(PanelDataTypes);
    SplitterTop = new QSplitter(Qt::Horizontal, top);
    SplitterTop->setObjectName(QStringLiteral("SplitterTop"));
    SplitterTop->setChildrenCollapsible(false);
    topLayout->addWidget(SplitterTop);
    TvDataTypes = createTv(QStringLiteral("TvDataTypes"), SplitterTop);
    TvThemeIDs = createTv(QStringLiteral("TvThemeIDs"), SplitterTop);
    TvDataTypeRelations = createTv(QStringLiteral("TvDataTypeRelations"), SplitterTop);
    // The order in which the trees are added fixes their splitter index: 0 for the data types, 1
    // for the themes, 2 for the relations. The stretch factors below and the sizes set in
    // loadLayout count on it.
    for (QWidget* tv : {static_cast<QWidget*>(TvDataTypes), static_cast<QWidget*>(TvThemeIDs),
                        static_cast<QWidget*>(TvDataTypeRelations)})
        SplitterTop->addWidget(tv);
    // Only the data types take up extra width when the window grows; the side trees keep theirs.
    SplitterTop->setStretchFactor(0, 1);
    SplitterTop->setStretchFactor(1, 0);
    SplitterTop->setStretchFactor(2, 0);

    Panel3 = new TPanel(this);
    Panel3->SetName(QStringLiteral("Panel3"));
    Panel3->setParent(SplitterMain);
    Panel3->SetBevelOuter(vcl::TBevelCut::bvNone);
    auto* bottomLayout = new QVBoxLayout(Panel3);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    bottomLayout->setSpacing(2);
    PanelThemes =
        medicalCatalogHeading(this, QStringLiteral("PanelThemes"), QStringLiteral(" Themen"), Panel3);
    bottomLayout->addWidget(PanelThemes);
    TvDataTypeThemes = createTv(QStringLiteral("TvDataTypeThemes"), Panel3);
    bottomLayout->addWidget(TvDataTypeThemes);
    SplitterMain->addWidget(top);
    SplitterMain->addWidget(Panel3);
    // Extra height goes to the data types in the same way, and the themes below keep the height
    // stored for them.
    SplitterMain->setStretchFactor(0, 1);
    SplitterMain->setStretchFactor(1, 0);

    // One entry for each value of TMedicalCatalogColumn, in the same order. The third field aligns
    // the two character counts to the right.
    static const struct {
        const char* caption;
        int width;
        bool right;
    } columns[] = {
        {"Name", 150, false},
        {"Objekt-ID", 100, false},
        {"Daten-Typ", 90, false},
        {"Themen", 120, false},
        {"Beziehung zu", 120, false},
        {"Kleinster Wert", 90, false},
        {"Größter Wert", 90, false},
        {"Normwert", 90, false},
        {"min. Zeichen", 80, true},
        {"max. Zeichen", 80, true},
        {"Pflichtfeld", 70, false},
        {"Trimmung", 140, false},
        {"Erstes Zeichen groß", 70, false},
        {"Suchbegriff", 120, false},
        {"Erstellt am", 80, false},
    };
    // The captions are narrow strings with umlauts, hence the conversion from UTF-8 before they
    // reach the header.
    for (const auto& c : columns)
        AddTvColumn(TvDataTypes, QString::fromUtf8(c.caption), c.width,
                    c.right ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify, 0);
    TvDataTypes->Header()
        ->Columns()
        ->Items(mcRelations)
        ->SetHint(QStringLiteral("Mandantennummer aus dem AIS"));
    AddTvColumn(TvThemeIDs, QStringLiteral("Themen"), MedicalCatalogSideWidth, vcl::TAlignment::taLeftJustify,
                0);
    AddTvColumn(TvDataTypeRelations, QStringLiteral("Steht in Beziehung zu"), MedicalCatalogSideWidth,
                vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(TvDataTypeThemes, QStringLiteral("Thema"), 300, vcl::TAlignment::taLeftJustify, 0);

    // These trees have a single column, which is made to fill the width of the tree. Check boxes
    // are switched on for the side trees only; in TvDataTypeThemes the themes themselves are
    // edited.
    for (TVirtualStringTree* tv : {TvThemeIDs, TvDataTypeRelations, TvDataTypeThemes}) {
        if (tv != TvDataTypeThemes)
            tv->SetMiscOptions(tv->MiscOptions() | TVTMiscOption::toCheckSupport);
        tv->Header()->SetAutoSizeIndex(0);
        tv->Header()->SetOptions(tv->Header()->Options() | TVTHeaderOption::hoAutoResize);
    }
    for (TVirtualStringTree* tv : {TvDataTypes, TvThemeIDs, TvDataTypeRelations, TvDataTypeThemes})
        attachEvents(tv);
    TvThemeIDs->SetPaintOptions(TvThemeIDs->PaintOptions() | TVTPaintOption::toShowRoot);
    TvDataTypeThemes->SetPaintOptions(TvDataTypeThemes->PaintOptions() | TVTPaintOption::toShowRoot);
    // Only the two main trees can start a drag, since only there can the order of the items be
    // changed.
    TvDataTypes->SetDragMode(vcl::TDragMode::dmAutomatic);
    TvDataTypeThemes->SetDragMode(vcl::TDragMode::dmAutomatic);
    attachDataTypeEvents();
}

// Sets the handlers that the trees have in common; each lambda keeps its own Tv and branches on it
// where the trees differ. Handlers that apply to one tree alone are set in attachDataTypeEvents.
void TfrmMedicalDataTypeCatalog::attachEvents(TVirtualStringTree* Tv) {
    using namespace vt;
    const bool movable = Tv == TvDataTypes || Tv == TvDataTypeThemes;
    // Comes before the assignments below, so that these replace whatever default sits in the same
    // event. The last argument moves a row up or down among its siblings; it stays empty for the
    // side trees, whose order follows the main trees.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, [this](QObject*) { actEditExecute(); }, true, false, true, false, true,
        true, true, false, true, true, false, true, true,
        movable ? TOnDragUpDownNode([this, Tv](TBaseVirtualTree*, PVirtualNode Node, bool Up) {
            DragUpDownNode(Tv, Node, Up);
        })
                : TOnDragUpDownNode());
    // Entering a tree makes it the target of the shared actions, even if its focused row stays the
    // same and OnFocusChanged has nothing to report.
    Tv->OnEnter = [this, Tv](QObject*) {
        LastSelectedTv = Tv;
        SetActions();
    };
    Tv->OnFocusChanged = [this, Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) {
        LastSelectedTv = Tv;
        SetActions();
        if (Tv == TvDataTypes && DataTypeOf(Tv, Node)) {
            // Restarted: the checks follow once the focus rests.
            TimerFollow->SetEnabled(false);
            TimerFollow->SetEnabled(true);
        }
    };
    // Texts are read from the item whenever a cell is asked for and are not kept in the node. This
    // is why a repaint is enough after an edit. A row whose item is gone leaves the text
    // untouched.
    Tv->OnGetText = [this, Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                               QString& CellText) {
        if (const TMedicalDataTypeTheme* theme = ThemeOf(Tv, Node)) {
            // The test also lets through NoColumn, which is negative, so a question without a
            // column still gets the name.
            if (Column <= 0)
                CellText = theme->ThemeName().toQString();
            return;
        }
        const TMedicalDataType* type = DataTypeOf(Tv, Node);
        if (!type)
            return;
        // The tree of relations lists data types too but has one column, so it shows just the
        // name.
        if (Tv != TvDataTypes) {
            if (Column <= 0)
                CellText = type->Name().toQString();
            return;
        }
        switch (Column) {
        case mcName:
            CellText = type->Name().toQString();
            break;
        case mcObjectID:
            CellText = type->ObjectID().toQString();
            break;
        case mcDataKind:
            CellText = DataKindToText(type->DataKind());
            break;
        case mcThemes:
            CellText = type->DisplayThemes(QStringLiteral(","));
            break;
        case mcRelations:
            CellText = type->DisplayRelations(QStringLiteral(","));
            break;
        case mcMinValue:
            CellText = type->MinValue().toQString();
            break;
        case mcMaxValue:
            CellText = type->MaxValue().toQString();
            break;
        case mcNormValue:
            CellText = type->NormValue().toQString();
            break;
        case mcMinChars:
            CellText = QString::number(type->MinChars());
            break;
        case mcMaxChars:
            CellText = QString::number(type->MaxChars());
            break;
        case mcMandatoryField:
            CellText = BoolToJaNein(type->MandatoryField(), false);
            break;
        case mcTrimMode:
            CellText = TrimModeToText(type->TrimMode());
            break;
        case mcFirstCharUpperCase:
            CellText = BoolToJaNein(type->FirstCharUpperCase(), false);
            break;
        case mcSearchItems:
            CellText = type->SearchItems().toQString();
            break;
        case mcCreated:
            CellText = DateToStr(type->Created());
            break;
        default:
            break;
        }
    };
    // Themes and relations, joined by commas in the cell, are listed one to a line in the hint.
    // Other cells repeat their text, which helps where the column is too narrow. The text for the
    // selected rows is added at the end.
    Tv->OnGetHint = [this, Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                               TVTTooltipLineBreakStyle&, QString& HintText) {
        const TMedicalDataType* type = Tv == TvDataTypes ? DataTypeOf(Tv, Node) : nullptr;
        if (type && Column == mcThemes)
            HintText = type->DisplayThemes(QStringLiteral("\r\n"));
        else if (type && Column == mcRelations)
            HintText = type->DisplayRelations(QStringLiteral("\r\n"));
        else
            HintText = Tv->Text(Node, Column);
        HintText += SelectedRowsText(Tv);
    };
    // The item decides on its own background, so a colour or marker set in one tree also appears
    // in the other tree that lists the same item.
    Tv->OnBeforeItemErase = [](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                               TColor& ItemColor, TItemEraseAction& EraseAction) {
        if (const TVisibleCollectionItem* item = Node ? medicalCatalogItemOf(Sender, Node) : nullptr)
            item->DrawBackground(ItemColor, EraseAction);
    };
    // Numbers, dates, flags and enumerations are compared by value, because their texts would sort
    // wrongly: as text "10" comes before "9". Everything else, including rows that are themes or
    // have lost their item, is compared by the text shown, ignoring case.
    Tv->OnCompareNodes = [this, Tv](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                    TColumnIndex Column, int& Result) {
        const TMedicalDataType* a = Tv == TvDataTypes ? DataTypeOf(Tv, Node1) : nullptr;
        const TMedicalDataType* b = Tv == TvDataTypes ? DataTypeOf(Tv, Node2) : nullptr;
        if (!a || !b) {
            Result = medicalCatalogCompareText(Tv->Text(Node1, Column), Tv->Text(Node2, Column));
            return;
        }
        switch (Column) {
        case mcDataKind:
            Result = medicalCatalogCompare(int(a->DataKind()), int(b->DataKind()));
            break;
        case mcMinChars:
            Result = medicalCatalogCompare(a->MinChars(), b->MinChars());
            break;
        case mcMaxChars:
            Result = medicalCatalogCompare(a->MaxChars(), b->MaxChars());
            break;
        case mcMandatoryField:
            Result = medicalCatalogCompare(a->MandatoryField(), b->MandatoryField());
            break;
        case mcTrimMode:
            Result = medicalCatalogCompare(int(a->TrimMode()), int(b->TrimMode()));
            break;
        case mcFirstCharUpperCase:
            Result = medicalCatalogCompare(a->FirstCharUpperCase(), b->FirstCharUpperCase());
            break;
        case mcCreated:
            Result = medicalCatalogCompare(a->Created(), b->Created());
            break;
        default:
            Result = medicalCatalogCompareText(Tv->Text(Node1, Column), Tv->Text(Node2, Column));
            break;
        }
    };
    // Return starts the edit action, while a character accepted by medicalCatalogStartsEdit opens
    // the cell itself. In both cases Key is cleared, so that the keystroke is not handled a second
    // time. Without a focused row the key passes through unchanged.
    Tv->OnKeyPress = [this, Tv](QObject*, QChar& Key) {
        PVirtualNode node = Tv->FocusedNode();
        if (!node)
            return;
        const QChar typed = Key;
        if (typed == QChar(13)) {
            Key = QChar();
            // The edit action picks its dialog by LastSelectedTv, so the tree must be recorded
            // before the call.
            LastSelectedTv = Tv;
            actEditExecute();
            return;
        }
        if (!medicalCatalogStartsEdit(typed))
            return;
        Key = QChar();
        EditFocusedTvCellWithKey(Tv, typed);
    };
    // Themes and relations cannot be typed in, since they are changed through the check boxes of
    // the side trees. For themes only the name can be edited, and the side trees allow no text
    // editing at all.
    Tv->OnEditing = [this, Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        if (Tv == TvDataTypes)
            Allowed = DataTypeOf(Tv, Node) && Column != mcThemes && Column != mcRelations;
        else if (Tv == TvDataTypeThemes)
            Allowed = ThemeOf(Tv, Node) && Column <= 0;
        else
            Allowed = false;
    };
    // The side trees end here: they report checks, and the drag handlers below are for the main
    // trees only.
    if (Tv == TvThemeIDs || Tv == TvDataTypeRelations) {
        Tv->OnChecked = [this, Tv](TBaseVirtualTree*, PVirtualNode Node) { checked(Tv, Node); };
        return;
    }
    // A drop moves exactly one item, so a drag with several selected rows, or from a row without
    // an item, does not start.
    Tv->OnDragAllowed = [this, Tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        Allowed = Tv->SelectedCount() == 1 && medicalCatalogItemOf(Tv, Node);
    };
    // Rows are accepted only from the same tree. The focused row counts as the one being dragged,
    // which fits because OnDragAllowed demands a single selected row.
    Tv->OnDragOver = [this, Tv](TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState, vcl::TDragState,
                                QPoint, TDropMode, int&, bool& Accept) {
        Accept = Source == Tv && CanDrop(Tv, Tv->FocusedNode(), Sender->DropTargetNode());
    };
    Tv->OnDragDrop = [this, Tv](TBaseVirtualTree* Sender, QObject* Source, const QMimeData*,
                                const QStringList&, vcl::TShiftState, QPoint, int&, TDropMode) {
        if (Source == Tv)
            DropNode(Tv, Tv->FocusedNode(), Sender->DropTargetNode());
    };
}

// Connects in-place editing in the two main trees and lets the themes remember whether they are
// open.
void TfrmMedicalDataTypeCatalog::attachDataTypeEvents() {
    TvDataTypes->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                    const QString& NewText) { dataTypeNewText(Node, Column, NewText); };
    TvDataTypeThemes->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                                         const QString& NewText) {
        const QString text = NewText.trimmed();
        // An empty or blank name is dropped and the theme keeps its old one.
        if (TMedicalDataTypeTheme* theme = ThemeOf(TvDataTypeThemes, Node);
            theme && Column <= 0 && !text.isEmpty()) {
            theme->SetThemeName(AnsiString(text));
            // All trees are repainted because the name of a theme also appears in TvThemeIDs and
            // in the themes column of the data types.
            repaintTrees();
        }
    };
    // The open state is kept in the theme, not in the node, so it outlives a refill:
    // FillTvDataTypeThemes reads it back for the new nodes.
    TvDataTypeThemes->OnExpanded = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (TMedicalDataTypeTheme* theme = ThemeOf(TvDataTypeThemes, Node))
            theme->SetExpanded(true);
    };
    TvDataTypeThemes->OnCollapsed = [this](TBaseVirtualTree*, PVirtualNode Node) {
        if (TMedicalDataTypeTheme* theme = ThemeOf(TvDataTypeThemes, Node))
            theme->SetExpanded(false);
    };
}

// The handlers take no tree as an argument but look at LastSelectedTv, so one set of actions
// serves the buttons, the shortcuts and the popup menu. SetActions decides which of them are
// enabled.
void TfrmMedicalDataTypeCatalog::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, false, -1);
    actNewChildTheme = manager.CreateAction(
        this, ActionList1, QStringLiteral("Neues Unterthema"), QStringLiteral("Neues Unterthema"), 0, -1,
        [this](QObject*) { actNewChildThemeExecute(); }, nullptr, QStringLiteral("actNewChildTheme"), false,
        false);
    actEdit = manager.CreateEditAction(
        this, ActionList1, [this](QObject*) { actEditExecute(); }, {}, false, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, false, -1);
    // Refresh has nothing to do: the trees show the live catalogue.
    actF5 = manager.CreateRefreshAction(this, ActionList1, [](QObject*) {});
    actF6 = manager.CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 94), Gw(LibraryLanguages(), 95), TextToShortCut(u"F6"), -1,
        [this](QObject*) { actF6Execute(); }, nullptr, QStringLiteral("actF6"), false, false);
    actColor = manager.CreateColorAction(this, ActionList1, [this](QObject*) { actColorExecute(); });
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    actCancel = manager.CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, false, -1);
    actTake = manager.CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, false, -1);
}

// Finishes the window once the mode is known. The order matters: the button bar comes before the
// search options that are placed on it, the design before the bold headings, and the trees are
// filled before the row to return is looked for.
void TfrmMedicalDataTypeCatalog::FirstShown() {
    // The mode is known only now: the caller sets it after making the window.
    actClose->SetVisible(!ReturnMode);
    actCancel->SetVisible(ReturnMode);
    actTake->SetVisible(ReturnMode);
    // When picking, the bar offers only cancel and take; otherwise it offers the actions that
    // change the catalogue, and close.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this,
        ReturnMode ? std::vector<TActionEx*>{actCancel, actTake}
                   : std::vector<TActionEx*>{actNew, actEdit, actDelete, actClose},
        GroupBoxMain, nullptr, nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    SearchOptions =
        std::make_unique<TSearchOptions>(this, BottomBar, true, true,
                                         AnsiString(KorvantaClientManager().GetSearchOptionsBinFile(
                                             QStringLiteral("MedicalDataTypeCatalog"))));
    SearchOptions->Images = ImageList16x16();
    SearchOptions->DesignBottomCoolBar();
    FormManager().SetDefaultFormDesign(this);
    // After the form's design, which gives every control the application font.
    for (TPanel* heading : {PanelDataTypes, PanelThemes}) {
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
    loadLayout();

    FillTvDataTypes();
    FillTvDataTypeRelations();
    FillTvThemeIDs();
    FillTvDataTypeThemes();
    // Preselects the data type the caller names, comparing the object ID without regard to case.
    // Going from sibling to sibling reaches all rows, since data types have no child rows. If none
    // matches, the selection made by the fill remains.
    if (!ReturnObjectID.isEmpty()) {
        for (PVirtualNode node = TvDataTypes->GetFirst(); node; node = TvDataTypes->GetNextSibling(node)) {
            const TMedicalDataType* type = DataTypeOf(TvDataTypes, node);
            if (type && type->ObjectID().toQString().compare(ReturnObjectID, Qt::CaseInsensitive) == 0) {
                SelectNode(TvDataTypes, node, false);
                break;
            }
        }
    }
    UpdateHeadings();
    // Must precede SetActions, which disables the new, edit and delete actions while no tree is
    // recorded.
    LastSelectedTv = TvDataTypes;
    TvDataTypes->setFocus();
    SetActions();
}

// Restores column widths and splitter positions. The keys and defaults must agree with those
// written in saveLayout.
void TfrmMedicalDataTypeCatalog::loadLayout() {
    try {
        TFileRegistry registry(this, true, true);
        for (TVirtualStringTree* tv : {TvDataTypes, TvThemeIDs, TvDataTypeRelations, TvDataTypeThemes}) {
            // The widths set in createTrees are collected and passed along, so the loading code
            // knows the designed value of each column.
            QVector<int> widths;
            for (TColumnIndex c = 0; c < tv->Header()->Columns()->Count(); ++c)
                widths << tv->Header()->Columns()->Items(c)->Width();
            registry.LoadVirtualStringTreeEx(tv, widths);
        }
        const int themeWidth =
            registry.ReadInteger(QStringLiteral("TvThemeIDs.Width"), MedicalCatalogSideWidth);
        const int relationsWidth =
            registry.ReadInteger(QStringLiteral("TvDataTypeRelations.Width"), MedicalCatalogSideWidth);
        const int panel3Height =
            registry.ReadInteger(QStringLiteral("Panel3.Height"), MedicalCatalogPanel3Height);
        // Keeps at least 200 for the data types, whatever the stored side widths are. With 120 and
        // 120 and a splitter of 900 the sizes become 660, 120 and 120. With a splitter of 300 the
        // total is raised to 440, giving 200, 120 and 120, and QSplitter scales these to the space
        // it has.
        const int width = std::max(SplitterTop->width(), themeWidth + relationsWidth + 200);
        SplitterTop->setSizes({width - themeWidth - relationsWidth, themeWidth, relationsWidth});
        // The same guard for the height, with at least 100 for the upper part: 600 in all and a
        // stored 200 give 400 and 200.
        const int height = std::max(SplitterMain->height(), panel3Height + 100);
        SplitterMain->setSizes({height - panel3Height, panel3Height});
    } catch (const std::exception&) {
        // Unreadable settings leave the designed layout.
    }
}

// A failure to write is reported but does not leave this method, so the window can still close.
void TfrmMedicalDataTypeCatalog::saveLayout() {
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        for (TVirtualStringTree* tv : {TvDataTypes, TvThemeIDs, TvDataTypeRelations, TvDataTypeThemes})
            registry.SaveVirtualStringTreeEx(tv);
        registry.WriteInteger(QStringLiteral("TvThemeIDs.Width"), TvThemeIDs->width());
        registry.WriteInteger(QStringLiteral("TvDataTypeRelations.Width"), TvDataTypeRelations->width());
        registry.WriteInteger(QStringLiteral("Panel3.Height"), Panel3->height());
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Stops the timers first, so no refill or follow-up comes while the window closes. The search
// options are written only if they were changed and have a file to go to.
void TfrmMedicalDataTypeCatalog::formClose() {
    TimerFollow->SetEnabled(false);
    TimerRefill->SetEnabled(false);
    saveLayout();
    if (SearchOptions && SearchOptions->Changed && !SearchOptions->FileName.isEmpty())
        SearchOptions->SaveToFile(SearchOptions->FileName.toQString());
}

// Gives null for a theme as well as for an empty row, so callers can use the result as a test of
// the row's kind. ThemeOf does the same the other way round.
TMedicalDataType* TfrmMedicalDataTypeCatalog::DataTypeOf(TVirtualStringTree* Tv, PVirtualNode Node) const {
    return qobject_cast<TMedicalDataType*>(medicalCatalogItemOf(Tv, Node));
}

TMedicalDataTypeTheme* TfrmMedicalDataTypeCatalog::ThemeOf(TVirtualStringTree* Tv, PVirtualNode Node) const {
    return qobject_cast<TMedicalDataTypeTheme*>(medicalCatalogItemOf(Tv, Node));
}

// Walks through the nodes of all levels until one holds Item. Null must be turned away first: rows
// whose item was deleted also read as null, and the first of them would match.
PVirtualNode TfrmMedicalDataTypeCatalog::NodeOf(TVirtualStringTree* Tv,
                                                const TVisibleCollectionItem* Item) const {
    if (!Tv || !Item)
        return nullptr;
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        if (Tv->GetNodeData<TMedicalCatalogNode>(node)->Item == Item)
            return node;
    return nullptr;
}

// Rebuilds the rows in the order of the collection. Clear destroys the old nodes, so a
// PVirtualNode kept from before must not be used afterwards; callers find their row again through
// NodeOf or by position.
void TfrmMedicalDataTypeCatalog::FillTvDataTypes() {
    TvDataTypes->BeginUpdate();
    TvDataTypes->Clear();
    const TMedicalDataTypes* types = MedicalDataTypeCatalog().MedicalDataTypes();
    for (int i = 0; i < types->Count(); ++i)
        TvDataTypes->GetNodeData<TMedicalCatalogNode>(TvDataTypes->AddChild(nullptr))->Item =
            types->GetItem(i);
    TvDataTypes->EndUpdate();
    SelectFirstNode(TvDataTypes);
}

// Lists all data types again as possible partners, with the boxes empty. Which of them are checked
// depends on the focused data type and is set by FollowFocusedDataType.
void TfrmMedicalDataTypeCatalog::FillTvDataTypeRelations() {
    TvDataTypeRelations->BeginUpdate();
    TvDataTypeRelations->Clear();
    const TMedicalDataTypes* types = MedicalDataTypeCatalog().MedicalDataTypes();
    for (int i = 0; i < types->Count(); ++i) {
        PVirtualNode node = TvDataTypeRelations->AddChild(nullptr);
        TvDataTypeRelations->GetNodeData<TMedicalCatalogNode>(node)->Item = types->GetItem(i);
        SetNodeChecked(TvDataTypeRelations, node, false, vt::TCheckType::ctCheckBox);
    }
    TvDataTypeRelations->EndUpdate();
    SelectFirstNode(TvDataTypeRelations);
}

// Adds each theme and then, before going on to its next sibling, the themes below it. A null
// Parent stands for the top level, and the recursion ends at a theme with an empty collection of
// its own. The caller brackets the whole run with BeginUpdate and EndUpdate.
void TfrmMedicalDataTypeCatalog::fillThemes(TVirtualStringTree* Tv, PVirtualNode Parent,
                                            const TMedicalDataTypeThemes* Themes, bool Checkable) {
    for (int i = 0; i < Themes->Count(); ++i) {
        TMedicalDataTypeTheme* theme = Themes->GetItem(i);
        PVirtualNode node = Tv->AddChild(Parent);
        Tv->GetNodeData<TMedicalCatalogNode>(node)->Item = theme;
        if (Checkable)
            SetNodeChecked(Tv, node, false, vt::TCheckType::ctCheckBox);
        fillThemes(Tv, node, theme->MedicalDataTypeThemes(), Checkable);
    }
}

void TfrmMedicalDataTypeCatalog::FillTvThemeIDs() {
    TvThemeIDs->BeginUpdate();
    TvThemeIDs->Clear();
    fillThemes(TvThemeIDs, nullptr, MedicalDataTypeCatalog().MedicalDataTypeThemes(), true);
    TvThemeIDs->EndUpdate();
    // Every box in sight, so that the themes of a data type show at a glance.
    TvThemeIDs->FullExpand();
    SelectFirstNode(TvThemeIDs);
}

void TfrmMedicalDataTypeCatalog::FillTvDataTypeThemes() {
    TvDataTypeThemes->BeginUpdate();
    TvDataTypeThemes->Clear();
    fillThemes(TvDataTypeThemes, nullptr, MedicalDataTypeCatalog().MedicalDataTypeThemes(), false);
    TvDataTypeThemes->EndUpdate();
    // Opens the rows whose theme was open before, using the state stored by OnExpanded and
    // OnCollapsed. Child rows have to be there already, so this follows the complete fill.
    for (PVirtualNode node = TvDataTypeThemes->GetFirst(); node; node = TvDataTypeThemes->GetNext(node))
        if (const TMedicalDataTypeTheme* theme = ThemeOf(TvDataTypeThemes, node); theme && theme->Expanded())
            TvDataTypeThemes->SetExpanded(node, true);
    SelectFirstNode(TvDataTypeThemes);
}

void TfrmMedicalDataTypeCatalog::UpdateHeadings() {
    const TMedicalDataTypeCatalog& catalog = MedicalDataTypeCatalog();
    PanelDataTypes->SetText(QStringLiteral("Datentypen (%1)").arg(catalog.MedicalDataTypes()->Count()));
    PanelThemes->SetText(QStringLiteral("Themen (%1)").arg(catalog.MedicalDataTypeThemesCount()));
}

// Derives the state of the actions from LastSelectedTv and its selection, and has to be called
// after either changes. Editing needs one selected and focused row in a main tree, deleting at
// least one selected row there, while marker and colour work in all four trees.
void TfrmMedicalDataTypeCatalog::SetActions() {
    TVirtualStringTree* tv = LastSelectedTv;
    const int selected = tv ? tv->SelectedCount() : 0;
    const bool focused = tv && tv->FocusedNode() && medicalCatalogItemOf(tv, tv->FocusedNode());
    const bool editable = tv == TvDataTypes || tv == TvDataTypeThemes;
    actF5->SetEnabled(true);
    actNew->SetEnabled(editable);
    actNewChildTheme->SetEnabled(tv == TvDataTypeThemes && focused && selected == 1);
    actEdit->SetEnabled(editable && focused && selected == 1);
    actDelete->SetEnabled(editable && selected >= 1);
    actF6->SetEnabled(selected >= 1);
    actColor->SetEnabled(selected >= 1);
    // Does not depend on LastSelectedTv: the data type focused in TvDataTypes is the one returned,
    // even while another tree is in use.
    actTake->SetEnabled(DataTypeOf(TvDataTypes, TvDataTypes->FocusedNode()) != nullptr);
}

// Sets the boxes of both side trees to match the focused data type, comparing IDs; an index of 0
// or more means the ID is in its list. Without a focused data type the boxes stay as they are.
void TfrmMedicalDataTypeCatalog::FollowFocusedDataType() {
    const TMedicalDataType* type = DataTypeOf(TvDataTypes, TvDataTypes->FocusedNode());
    if (!type)
        return;
    for (PVirtualNode node = TvDataTypeRelations->GetFirst(); node;
         node = TvDataTypeRelations->GetNext(node)) {
        const TMedicalDataType* other = DataTypeOf(TvDataTypeRelations, node);
        SetNodeChecked(TvDataTypeRelations, node,
                       other && type->RelationIDs()->IndexOfMedicalDataTypeID(other->ID()) >= 0,
                       vt::TCheckType::ctCheckBox);
    }
    for (PVirtualNode node = TvThemeIDs->GetFirst(); node; node = TvThemeIDs->GetNext(node)) {
        const TMedicalDataTypeTheme* theme = ThemeOf(TvThemeIDs, node);
        SetNodeChecked(TvThemeIDs, node,
                       theme && type->MedicalDataTypeThemeIDs()->IndexOfMedicalDataTypeID(theme->ID()) >= 0,
                       vt::TCheckType::ctCheckBox);
    }
    TvDataTypeRelations->viewport()->update();
    TvThemeIDs->viewport()->update();
}

// Carries a click on a check box over to the data type focused in TvDataTypes. The node already
// has its new state here, so a checked box means add and an empty one means delete. If there is no
// data type to change, the box is emptied again, so it does not show a link that was not stored.
void TfrmMedicalDataTypeCatalog::checked(TVirtualStringTree* Tv, PVirtualNode Node) {
    LastSelectedTv = Tv;
    TMedicalDataType* type = DataTypeOf(TvDataTypes, TvDataTypes->FocusedNode());
    const bool isChecked = IsNodeChecked(Node);
    if (Tv == TvDataTypeRelations) {
        const TMedicalDataType* other = DataTypeOf(Tv, Node);
        // No data type relates to itself.
        if (!type || !other || other == type) {
            SetNodeChecked(Tv, Node, false, vt::TCheckType::ctCheckBox);
            Tv->viewport()->update();
            return;
        }
        if (isChecked)
            type->AddRelation(other);
        else
            type->DeleteRelation(other);
    } else {
        const TMedicalDataTypeTheme* theme = ThemeOf(Tv, Node);
        if (!type || !theme) {
            SetNodeChecked(Tv, Node, false, vt::TCheckType::ctCheckBox);
            Tv->viewport()->update();
            return;
        }
        if (isChecked)
            type->AddTheme(theme);
        else
            type->DeleteTheme(theme);
    }
    // The themes and relations columns are built from what was just changed, so a repaint brings
    // them up to date.
    TvDataTypes->viewport()->update();
}

// Stores a text typed into a cell. Name and object ID identify one data type and go to the edited
// row alone; the other columns are set in all selected rows at once. With three rows selected, 20
// typed under "max. Zeichen" gives all three a maximum of 20.
void TfrmMedicalDataTypeCatalog::dataTypeNewText(PVirtualNode Node, TColumnIndex Column,
                                                 const QString& NewText) {
    TMedicalDataType* edited = DataTypeOf(TvDataTypes, Node);
    if (!edited)
        return;
    const QString text = NewText.trimmed();
    if (Column == mcName || Column == mcObjectID) {
        if (Column == mcName)
            edited->SetName(AnsiString(text));
        else
            edited->SetObjectID(AnsiString(text));
        // The name also appears in the tree of relations and in the relations column, so more than
        // the edited tree is repainted.
        repaintTrees();
        return;
    }
    double created = 0;
    const bool dateRead = Column == mcCreated && TryStrToDate(text, created);
    // A date that cannot be read changes nothing, in the edited row or in the other selected ones.
    if (Column == mcCreated && !dateRead)
        return;
    bool numberRead = false;
    // Text that is not a whole number, an empty one included, leaves numberRead false, and the
    // character counts are then set to 0.
    const int number = text.toInt(&numberRead);
    std::vector<TMedicalDataType*> targets;
    for (PVirtualNode node = TvDataTypes->GetFirstSelected(); node; node = TvDataTypes->GetNextSelected(node))
        if (TMedicalDataType* type = DataTypeOf(TvDataTypes, node))
            targets.push_back(type);
    // The edited row need not be part of the selection; it is added so that it always gets the new
    // value, and only once.
    if (std::find(targets.begin(), targets.end(), edited) == targets.end())
        targets.push_back(edited);
    for (TMedicalDataType* type : targets) {
        switch (Column) {
        case mcDataKind:
            type->SetDataKind(TextToDataKind(text));
            break;
        case mcMinValue:
            type->SetMinValue(AnsiString(text));
            break;
        case mcMaxValue:
            type->SetMaxValue(AnsiString(text));
            break;
        case mcNormValue:
            type->SetNormValue(AnsiString(text));
            break;
        case mcMinChars:
            type->SetMinChars(numberRead ? number : 0);
            break;
        case mcMaxChars:
            type->SetMaxChars(numberRead ? number : 0);
            break;
        case mcMandatoryField:
            type->SetMandatoryField(IsJaText(text));
            break;
        case mcTrimMode:
            type->SetTrimMode(TextToTrimMode(text));
            break;
        case mcFirstCharUpperCase:
            type->SetFirstCharUpperCase(IsJaText(text));
            break;
        case mcSearchItems:
            type->SetSearchItems(AnsiString(text));
            break;
        case mcCreated:
            type->SetCreated(created);
            break;
        default:
            break;
        }
    }
    TvDataTypes->viewport()->update();
}

// Serves both as the test while dragging and as the check before the move. Source and target must
// be two different rows that still have their items.
bool TfrmMedicalDataTypeCatalog::CanDrop(TVirtualStringTree* Tv, PVirtualNode Source,
                                         PVirtualNode Target) const {
    if (!Tv || !Source || !Target || Source == Target || Tv->SelectedCount() != 1)
        return false;
    if (Tv == TvDataTypes)
        return DataTypeOf(Tv, Source) && DataTypeOf(Tv, Target);
    if (Tv == TvDataTypeThemes) {
        const TMedicalDataTypeTheme* source = ThemeOf(Tv, Source);
        const TMedicalDataTypeTheme* target = ThemeOf(Tv, Target);
        // A drop only changes the index within one collection. Themes under different parents have
        // separate collections, so the target's index would mean nothing for the source; a theme
        // cannot be moved to another parent this way.
        return source && target && source->Collection() == target->Collection();
    }
    return false;
}

// Gives the dragged item the index of the target. CanDrop has made sure that both rows have items,
// so the pointers are used below without a further test.
bool TfrmMedicalDataTypeCatalog::DropNode(TVirtualStringTree* Tv, PVirtualNode Source, PVirtualNode Target) {
    if (!CanDrop(Tv, Source, Target))
        return false;
    TVisibleCollectionItem* item = medicalCatalogItemOf(Tv, Source);
    item->SetIndex(medicalCatalogItemOf(Tv, Target)->Index());
    item->Change();
    // Tree and item are noted for TimerRefill, which rebuilds the rows after this handler has
    // returned. Clearing the tree here would destroy nodes while it is still busy with the drop.
    LastDragDropTv = Tv;
    LastDragDropObject = item;
    TimerRefill->SetEnabled(false);
    TimerRefill->SetEnabled(true);
    return true;
}

// Moves a row one place among its siblings, changing the collection first and then the node. At
// the first or last place there is no neighbour and nothing happens.
void TfrmMedicalDataTypeCatalog::DragUpDownNode(TVirtualStringTree* Tv, PVirtualNode Node, bool Up) {
    if (!Tv || !Node)
        return;
    // In a sorted tree the order shown is not that of the collection, so the move is refused.
    // Sorting is then switched off, and the next attempt can work.
    if (RefuseMoveInSortedTv(Tv)) {
        Tv->Header()->SetSortColumn(NoColumn);
        return;
    }
    PVirtualNode neighbour = Up ? Tv->GetPreviousSibling(Node) : Tv->GetNextSibling(Node);
    TVisibleCollectionItem* item = medicalCatalogItemOf(Tv, Node);
    const TVisibleCollectionItem* other = neighbour ? medicalCatalogItemOf(Tv, neighbour) : nullptr;
    if (!item || !other)
        return;
    item->SetIndex(other->Index());
    item->Change();
    // Moves the existing node instead of refilling the tree. Upwards it goes before the previous
    // sibling, downwards behind the next one, which matches the index the item has just taken.
    Tv->MoveTo(Node, neighbour,
               Up ? vt::TVTNodeAttachMode::amInsertBefore : vt::TVTNodeAttachMode::amInsertAfter, false);
    Tv->ScrollIntoView(Node, false);
}

// Enough when texts, colours or markers have changed, because these are read from the items during
// painting. Added or removed items need the fill methods instead.
void TfrmMedicalDataTypeCatalog::repaintTrees() {
    for (TVirtualStringTree* tv : {TvDataTypes, TvThemeIDs, TvDataTypeRelations, TvDataTypeThemes})
        tv->viewport()->update();
}

// True means that an open cell editor was closed and the caller should stop there. The first
// close, cancel or take thus ends the editing, and the next one acts on the window.
bool TfrmMedicalDataTypeCatalog::cancelEditing() {
    TVirtualStringTree* tv = LastSelectedTv;
    if (tv && tv->IsEditing()) {
        CancelTvEditNode(tv);
        return true;
    }
    return CancelTvEditing(this);
}

// The dialog puts the new item into the catalogue itself, so after OK the trees only have to be
// filled again. Both trees that list this kind of item are refilled, otherwise the new one could
// not be checked in the side tree.
void TfrmMedicalDataTypeCatalog::actNewExecute() {
    if (LastSelectedTv == TvDataTypes) {
        TfrmEditMedicalDataType dialog(this);
        if (dialog.ShowModal() != mrOk)
            return;
        FillTvDataTypes();
        SelectLastNode(TvDataTypes);
        FillTvDataTypeRelations();
    } else if (LastSelectedTv == TvDataTypeThemes) {
        TMedicalDataTypeThemes* roots = MedicalDataTypeCatalog().MedicalDataTypeThemes();
        TfrmEditMedicalDataTypeTheme dialog(this);
        dialog.MedicalDataTypeThemes = roots;
        if (dialog.ShowModal() != mrOk)
            return;
        FillTvDataTypeThemes();
        FillTvThemeIDs();
        // Relies on a new theme being appended: the last item of the top-level collection is taken
        // as the one just made.
        if (PVirtualNode node = NodeOf(TvDataTypeThemes, roots->GetItem(roots->Count() - 1)))
            SelectNode(TvDataTypeThemes, node, false);
    } else {
        return;
    }
    UpdateHeadings();
    SetActions();
}

// Offers the dialog the collection of the focused theme, so the new theme becomes its child.
void TfrmMedicalDataTypeCatalog::actNewChildThemeExecute() {
    if (LastSelectedTv != TvDataTypeThemes)
        return;
    TMedicalDataTypeTheme* parent = ThemeOf(TvDataTypeThemes, TvDataTypeThemes->FocusedNode());
    if (!parent)
        return;
    // Held weakly because the dialog runs its own event loop. If the parent should be gone
    // afterwards, keep reads as null and NodeOf finds no row.
    const QPointer<TMedicalDataTypeTheme> keep(parent);
    TfrmEditMedicalDataTypeTheme dialog(this);
    dialog.MedicalDataTypeThemes = parent->MedicalDataTypeThemes();
    if (dialog.ShowModal() != mrOk)
        return;
    FillTvDataTypeThemes();
    FillTvThemeIDs();
    // The refill replaced all nodes, so the parent is looked up again and selected.
    if (PVirtualNode node = NodeOf(TvDataTypeThemes, keep))
        SelectNode(TvDataTypeThemes, node, false);
    UpdateHeadings();
    SetActions();
}

// When a data type is being picked, the edit action, and with it the Return key, takes the focused
// row instead of opening a dialog. Otherwise the dialog works on the live item, so a repaint is
// enough after OK.
void TfrmMedicalDataTypeCatalog::actEditExecute() {
    if (ReturnMode && LastSelectedTv == TvDataTypes) {
        actTakeExecute();
        return;
    }
    if (LastSelectedTv == TvDataTypes) {
        TMedicalDataType* type = DataTypeOf(TvDataTypes, TvDataTypes->FocusedNode());
        if (!type)
            return;
        TfrmEditMedicalDataType dialog(this);
        dialog.MedicalDataType = type;
        if (dialog.ShowModal() == mrOk)
            repaintTrees();
    } else if (LastSelectedTv == TvDataTypeThemes) {
        TMedicalDataTypeTheme* theme = ThemeOf(TvDataTypeThemes, TvDataTypeThemes->FocusedNode());
        if (!theme)
            return;
        TfrmEditMedicalDataTypeTheme dialog(this);
        dialog.MedicalDataTypeTheme = theme;
        if (dialog.ShowModal() == mrOk)
            repaintTrees();
    }
}

void TfrmMedicalDataTypeCatalog::actDeleteExecute() {
    TVirtualStringTree* tv = LastSelectedTv;
    if (tv != TvDataTypes && tv != TvDataTypeThemes)
        return;
    const int count = int(tv->SelectedCount());
    if (count == 0)
        return;
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                             u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // Held weakly: a theme selected together with its parent goes with the parent.
    std::vector<QPointer<TVisibleCollectionItem>> doomed;
    // The items are collected before anything is deleted, as the selection is lost with the nodes.
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TVisibleCollectionItem* item = medicalCatalogItemOf(tv, node))
            doomed.emplace_back(item);
    // Emptied before the deletions, so that the tree has no rows left to paint or report while
    // their items disappear.
    tv->Clear();
    for (const QPointer<TVisibleCollectionItem>& item : doomed) {
        if (!item)
            continue;
        auto* collection = qobject_cast<TStreamableCollection*>(item->Collection());
        // The index is asked for at the moment of deletion, since each earlier one shifts those
        // behind it: once item 2 is deleted, the former item 5 is at 4.
        if (collection)
            collection->Delete(item->Index());
        else
            delete item.data();
    }
    if (tv == TvDataTypes) {
        FillTvDataTypes();
        FillTvDataTypeRelations();
    } else {
        FillTvDataTypeThemes();
        FillTvThemeIDs();
    }
    UpdateHeadings();
    SetActions();
}

// Each selected item switches its own marker, so marked and unmarked rows swap. All trees are
// repainted because the same item is listed in two of them.
void TfrmMedicalDataTypeCatalog::actF6Execute() {
    TVirtualStringTree* tv = LastSelectedTv;
    if (!tv)
        return;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TVisibleCollectionItem* item = medicalCatalogItemOf(tv, node))
            item->ToggleMarker();
    repaintTrees();
}

void TfrmMedicalDataTypeCatalog::actColorExecute() {
    TVirtualStringTree* tv = LastSelectedTv;
    if (!tv || tv->SelectedCount() == 0)
        return;
    const TVisibleCollectionItem* focused =
        tv->FocusedNode() ? medicalCatalogItemOf(tv, tv->FocusedNode()) : nullptr;
    // The dialog opens with the colour of the focused row, or 0 if there is none. The colour
    // chosen then goes to all selected rows, and cancelling leaves them unchanged.
    const int start = focused ? focused->UserColor() : 0;
    int color = start;
    if (!EventHandler().ExecuteColorDialog(this, start, color, nullptr))
        return;
    for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
        if (TVisibleCollectionItem* item = medicalCatalogItemOf(tv, node))
            item->SetUserColor(color);
    repaintTrees();
}

void TfrmMedicalDataTypeCatalog::actCloseExecute() {
    if (cancelEditing())
        return;
    SetModalResult(mrOk);
    // For a modal window the result set above ends ShowModal; a window opened without it has to be
    // closed explicitly.
    if (!IsModal())
        Close();
}

void TfrmMedicalDataTypeCatalog::actCancelExecute() {
    if (cancelEditing())
        return;
    SetModalResult(mrCancel);
    if (!IsModal())
        Close();
}

// Returns the focused data type to the caller. Without one the window stays open, so a result of
// mrOk from here comes with the name and object ID of a data type.
void TfrmMedicalDataTypeCatalog::actTakeExecute() {
    if (cancelEditing())
        return;
    const TMedicalDataType* type = DataTypeOf(TvDataTypes, TvDataTypes->FocusedNode());
    if (!type)
        return;
    // Filled in before the result is set, because the caller reads both fields once the window has
    // ended.
    ReturnObjectName = type->Name().toQString();
    ReturnObjectID = type->ObjectID().toQString();
    SetModalResult(mrOk);
    if (!IsModal())
        Close();
}

// Builds the menu anew each time it opens, since its entries depend on the tree below it and on
// the mode. The entries are the shared actions, so their enabled state comes from SetActions.
void TfrmMedicalDataTypeCatalog::popupMenu1Popup() {
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    QObject* component = nullptr;
    // While a cell is being edited, none of the entries below are added, so the tree's actions
    // cannot be started in the middle of typing.
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    if (auto* tv = qobject_cast<TVirtualStringTree*>(component)) {
        // The tree the menu was opened on becomes the target of the actions, even if the focus was
        // in another one.
        LastSelectedTv = tv;
        SetActions();
    }
    const auto add = [this](TAction* Action) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, {});
    };
    const auto separator = [this] {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    };
    if (LastSelectedTv == TvDataTypes || LastSelectedTv == TvDataTypeThemes) {
        // When picking, the menu leaves out the entries that create, edit or delete; marker and
        // colour remain.
        if (!ReturnMode) {
            add(actNew);
            if (LastSelectedTv == TvDataTypeThemes)
                add(actNewChildTheme);
            add(actEdit);
            add(actDelete);
            separator();
        }
        add(actF6);
        add(actColor);
    }
    add(actF5);
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    separator();
    if (ReturnMode) {
        add(actTake);
        add(actCancel);
    } else {
        add(actClose);
    }
}

} // namespace korvanta
