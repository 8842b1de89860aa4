/*
 * Connects a grid's property holder with the TTvEx on screen, in both directions. CreateControl
 * builds the widget, CopySelfToControl pushes properties, columns and rows into it, and
 * CopyControlToSelf reads properties and header back. Nodes refer to the holder's rows through
 * TTvDefaultRecord and the widget refers to its holder through Referenz, so the static picker
 * callbacks can find row, cell and column field from just a tree, a node and a column. A grid
 * whose fill type is not dftManual is mostly left to the owner's callbacks.
 */
#include "holders/UserTVObjBinding.h"

#include "Languages.h"
#include "PickCheckTv.h"
#include "PickDP.h"
#include "PickTV.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "controls/PickSpinTv.h"
#include "controls/TvEx.h"

#include "core/Font.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "interpreter/Program.h"
#include "runtime/ApplicationUtils.h"
#include "text/BaseUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace korvanta {

namespace {

// Used for the rows and the header of the sample table alike, so that both get the same height.
constexpr int UserTVObjSampleHeight = 23;

// The busy cursor while the grid sorts.
class TUserTVObjHourglass {
public:
    // The cursor is tied to the scope of the object, so it is also set back when the sort is left
    // by an exception.
    TUserTVObjHourglass() { ShowHourglass(); }
    ~TUserTVObjHourglass() { ShowDefaultCursor(); }
    // A copy would set the cursor back in its own destructor while the sort is still running,
    // hence no copying.
    TUserTVObjHourglass(const TUserTVObjHourglass&) = delete;
    TUserTVObjHourglass& operator=(const TUserTVObjHourglass&) = delete;
};

// The cast is unchecked: the binding must be given holders that really are TUserTVObj, otherwise
// the behaviour is undefined.
TUserTVObj& userTVObjOf(TUserBaseObj& Holder) {
    return static_cast<TUserTVObj&>(Holder);
}

// The cell of a row at a column, the column field there, and the holder, for the picker tests.
struct TUserTVObjCellSite {
    // After userTVObjSite has returned true, Holder and Row are set and at least one of Cell and
    // Field is. Code that finds Cell null may therefore use Field without a test. The pointers are
    // borrowed, so a site should not outlive the callback that filled it.
    TUserTVObj* Holder = nullptr;
    TUserRow* Row = nullptr;
    TUserCell* Cell = nullptr;
    TUserColumnField* Field = nullptr;
};

// Walks from the tree to its holder and from the node to its row. It fails for a tree whose
// Referenz is no grid holder, for a missing node, for a negative column and for a group heading,
// whose record is given no Row. The picker callbacks thereby offer nothing on headings.
bool userTVObjSite(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn, TUserTVObjCellSite& Site) {
    auto* grid = qobject_cast<TTvEx*>(aTv);
    Site.Holder = grid ? qobject_cast<TUserTVObj*>(grid->Referenz()) : nullptr;
    if (!Site.Holder || !aNode || aColumn < 0)
        return false;
    TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(aTv, aNode);
    Site.Row = record ? record->Row.data() : nullptr;
    if (!Site.Row)
        return false;
    TUserCells* cells = Site.Row->UserCells();
    // A row may have fewer cells than the grid has columns. With 2 cells and 3 column fields,
    // column 2 gives no Cell but a Field and still counts as a site; column 3 gives neither and
    // returns false.
    Site.Cell = aColumn < cells->Count() ? cells->GetItem(aColumn) : nullptr;
    TUserColumnFields* fields = Site.Holder->UserColumnFields();
    Site.Field = aColumn < fields->Count() ? fields->GetItem(aColumn) : nullptr;
    return Site.Cell || Site.Field;
}

bool userTVObjManual(const TUserTVObjCellSite& Site) {
    return Site.Holder->DataFillType() == TDataFillType::dftManual;
}

TCellHelpComponent userTVObjHelp(const TUserTVObjCellSite& Site) {
    // An existing cell decides alone, even when it says chcNone and its column names a picker. The
    // column field speaks just for a cell that does not exist yet.
    return Site.Cell ? Site.Cell->CellHelpComponent() : Site.Field->CellHelpComponent();
}

bool userTVObjReadOnly(const TUserTVObjCellSite& Site) {
    return Site.Cell ? Site.Cell->ReadOnly() : Site.Field->ReadOnly();
}

// Visible for a manual grid whose cell (else column) has the help component; enabled unless read-only.
void userTVObjHelpTest(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn, TCellHelpComponent Help,
                       bool& CanVisible, bool& CanEnabled) {
    // Both answers are set before the first return, so a caller's earlier values cannot pass as an
    // answer.
    CanVisible = false;
    CanEnabled = false;
    TUserTVObjCellSite site;
    if (!userTVObjSite(aTv, aNode, aColumn, site) || !userTVObjManual(site))
        return;
    // The two answers are independent: a writable cell with another picker gives not visible but
    // enabled. A caller that needs a single answer has to combine them, as the CanDropped
    // callbacks do.
    CanVisible = userTVObjHelp(site) == Help;
    CanEnabled = !userTVObjReadOnly(site);
}

bool userTVObjIsManualPick(TCellHelpComponent Help) {
    // These three kinds share the one manual picker. OnfrmPickManualGetData separates them again,
    // since chcInterRun gets its entries from an event program and the other two from the owner.
    return Help == chcAccountList || Help == chcInterRun || Help == chcContacts;
}

// Turns a cell's text into the heading of its group. Numbers and money are parsed and written out
// anew, with 0 as the fallback, so the heading can look different from the cell's own text.
QString userTVObjHeadingText(TUserColumnFieldType Type, const QString& Text) {
    switch (Type) {
    case uftString:
    case uftDate:
    case uftTime:
    case uftBitmap:
        return Text;
    case uftInteger:
        return QString::number(StrToLongDef(Text, 0));
    case uftFloat:
        return FloatToStrDecimals(0, 10, true, StrToFloatDefEx(Text, 0));
    case uftCurrency:
        return FloatToMoneyStr(false, StrToFloatDefEx(Text, 0)).toQString();
    case uftBoolean:
        return QString::fromLatin1(StrToBoolean(Text) ? "True" : "False");
    default:
        // uftNone and uftCombo end here, so their headings stay blank.
        return {};
    }
}

// The cell texts for a window that shows the grid without its own OnGetText: a heading in the
// first column, a row's cells in theirs.
void userTVObjGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                      QString& CellText) {
    TTvDefaultRecord* record = Sender->GetNodeData<TTvDefaultRecord>(Node);
    if (!record)
        return;
    // The column can also be negative, which is how the tree says that there is no column, so the
    // test is not for 0 alone. In the other columns of a heading CellText stays as the tree passed
    // it in.
    if (record->IsGroupHeading) {
        if (Column <= 0)
            CellText = record->HeadingText;
        return;
    }
    // The count is checked because a row can be shorter than the header; such a column gets no
    // text from here.
    if (TUserRow* row = record->Row; row && Column >= 0 && Column < row->UserCells()->Count())
        CellText = row->UserCells()->GetItem(Column)->Item();
}

// The same texts compared, for a window without its own OnCompareNodes.
void userTVObjCompare(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                      int& Result) {
    auto* tv = static_cast<TVirtualStringTree*>(Sender);
    // The order is that of the shown texts in the user's locale, not of the values: as texts, "10"
    // comes before "9" in an integer column too.
    Result = QString::localeAwareCompare(tv->Text(Node1, Column), tv->Text(Node2, Column));
}

void userTVObjSaveHeader(TUserTVObj& Holder, TVirtualStringTree* Tv) {
    Holder.VirtualStringTreeRegistry()->SaveVirtualStringTreeWithUserColumnFields(Tv, 0,
                                                                                  Holder.UserColumnFields());
}

// Adds the node of one row below Parent, with null for the top level, and carries the row's tick
// and selection over to it. It can also widen the grid, because a row may bring more cells than
// there are column fields.
PVirtualNode userTVObjAddRowNode(TUserTVObj& Holder, TTvEx* Tv, PVirtualNode Parent, TUserRow* Row) {
    PVirtualNode node = Tv->AddChild(Parent);
    if (Holder.CheckedMode())
        Tv->SetCheckType(node, Holder.CheckType());
    // The node just refers to the row. This link is what the pickers, GetDataIndex and
    // SetDataIndex follow, so a node without it does not count as a row for them.
    Tv->GetNodeData<TTvDefaultRecord>(node)->Row = Row;
    if (Holder.CheckedMode())
        Tv->SetCheckStateSilent(node, Holder.CheckType(),
                                Row->Checked() ? vt::TCheckState::csCheckedNormal
                                               : vt::TCheckState::csUncheckedNormal);
    if (Row->Selected())
        Tv->SetSelected(node, true);
    TUserColumnFields* fields = Holder.UserColumnFields();
    // Each turn adds one text field and one grid column until the fields cover all cells of the
    // row. With 3 fields and a row of 5 cells it runs twice and gives the new fields the positions
    // 3 and 4.
    while (Row->UserCells()->Count() > fields->Count()) {
        const QString caption = NewTvColumnCaption(Tv, Gw(ApplicationLanguages(), 1913));
        TUserColumnField* field = fields->Add();
        field->SetName(caption);
        field->SetUserColumnFieldType(uftString);
        // Add has already counted the new field, so its own place is the count less one.
        field->SetColumnPosition(fields->Count() - 1);
        AddTvColumn(Tv, caption, field->ColumnWidht(), vcl::TAlignment::taLeftJustify, 0);
        userTVObjSaveHeader(Holder, Tv);
    }
    return node;
}

void userTVObjFill(TUserTVObj& Holder, TTvEx* Tv) {
    // A null Tv is accepted because Grid returns null while the holder has no control, and
    // CopyUserRowsToTv passes that on untested.
    if (!Tv || !Holder.DataSource.isEmpty())
        return;
    // Holds back repainting until EndUpdate. Inside the loop rows are skipped with continue, not
    // return, so that the two calls stay paired; keep that when adding a case.
    Tv->BeginUpdate();
    Tv->Clear();
    TUserRows* rows = Holder.UserRows();
    const TColumnIndex group = Tv->ActiveGroupColumn;
    // The heading of a cell text; a heading's first child is the row that made it, so this finds
    // what a scan of the headings would.
    QHash<QString, PVirtualNode> headings;
    for (int i = 0; i < rows->Count(); ++i) {
        TUserRow* row = rows->GetItem(i);
        // A negative group column means no grouping, and each row becomes a top-level node.
        // Otherwise rows go below headings made on the way, so the headings appear in the order in
        // which their first rows come.
        if (group < 0) {
            userTVObjAddRowNode(Holder, Tv, nullptr, row);
            continue;
        }
        TUserColumnFields* fields = Holder.UserColumnFields();
        // The group column can lie beyond the column fields. It then counts as uftNone, and none
        // of its rows share a heading.
        const TUserColumnFieldType type =
            group < fields->Count() ? fields->GetItem(group)->UserColumnFieldType() : uftNone;
        const bool hasCell = group < row->UserCells()->Count();
        const QString text = hasCell ? row->UserCells()->GetItem(group)->Item() : QString();
        // Rows that do not join get a heading of their own: those without a cell in the group
        // column and those of a uftNone or uftCombo column.
        const bool joins = type != uftNone && type != uftCombo && hasCell;
        // Every yes-text is one Boolean group.
        const QString key = type == uftBoolean ? userTVObjHeadingText(type, text) : text;
        // value returns null for an unknown key, so a row joins just a heading that already
        // exists. With the texts "5", "7", "5" in an integer column, rows 0 and 1 make two
        // headings and row 2 goes below the first one.
        if (joins)
            if (PVirtualNode heading = headings.value(key)) {
                userTVObjAddRowNode(Holder, Tv, heading, row);
                continue;
            }
        PVirtualNode heading = Tv->AddChild(nullptr);
        // A heading is marked in its record and left without a Row, which is how the lookups by
        // row pass over it.
        TTvDefaultRecord* record = Tv->GetNodeData<TTvDefaultRecord>(heading);
        record->IsGroupHeading = true;
        record->HeadingText = userTVObjHeadingText(type, text);
        if (joins)
            headings.insert(key, heading);
        userTVObjAddRowNode(Holder, Tv, heading, row);
    }
    Tv->EndUpdate();
}

// The header's direction, then the sort by its column, or no sort column.
void userTVObjSort(const TUserTVObj& Holder, TTvEx* Tv) {
    // The direction is written to the header first because SortTree below reads it from there, not
    // from the holder.
    TVTHeader* header = Tv->Header();
    header->SetSortDirection(Holder.SortDirection());
    if (Holder.WantSortColumns()) {
        // The object lives to the end of this block, so the cursor changes back right after the
        // sort.
        TUserTVObjHourglass hourglass;
        Tv->SortTree(header->SortColumn(), header->SortDirection());
    } else {
        // Without sorting, the header loses its sort column and the holder's direction set above
        // is replaced by ascending.
        header->SetSortColumn(NoColumn);
        header->SetSortDirection(vt::TSortDirection::sdAscending);
    }
}

void userTVObjManualGrid(TTvEx* Tv) {
    // Nodes go before the record type changes, because existing nodes carry data of the former
    // type. userTVObjFill and userTVObjAddRowNode write TTvDefaultRecord into the nodes, so this
    // has to run before a manual grid is filled.
    Tv->Clear();
    Tv->SetNodeDataType<TTvDefaultRecord>();
}

} // namespace

TTvEx* TUserTVObjBinding::Grid(const TUserTVObj& Holder) {
    // The cast yields null both for a holder without a control and for a control of another class,
    // so callers test the result.
    return qobject_cast<TTvEx*>(Holder.GetControl());
}

TTvDefaultRecord* TUserTVObjBinding::NodeRecord(TVirtualStringTree* aTv, PVirtualNode Node) {
    return aTv && Node ? aTv->GetNodeData<TTvDefaultRecord>(Node) : nullptr;
}

// Frees the pickers of an earlier grid, notes the window for CreateHelpComponents and builds the
// new widget. It returns the grid without setting it as the holder's control itself, so the
// helpers are handed tv directly and do not look it up through Grid.
QObject* TUserTVObjBinding::CreateControl(TUserBaseObj& Holder, QObject* Window, QObject* ParentControl) {
    TUserTVObj& holder = userTVObjOf(Holder);
    holder.FreeHelpComponents();
    holder.ParentForm = Window;
    QWidget* parent = nullptr;
    // A ControlCore takes children in its client widget, so that one becomes the parent. Anything
    // else has to be a QWidget itself; if it is not, the grid is made without a parent.
    if (auto* control = dynamic_cast<ControlCore*>(ParentControl))
        parent = &control->ClientWidget();
    else
        parent = qobject_cast<QWidget*>(ParentControl);
    auto* tv = new TTvEx(parent);
    // This back link is the way from a tree to its holder in userTVObjSite. Without it the picker
    // callbacks would refuse each cell.
    tv->SetReferenz(&holder);
    ConnectRowCallbacks(holder);
    // This and the following option sets are the base state. CopySelfToControl later overwrites
    // the flags that have a holder property, such as toEditable, and leaves the rest as set here,
    // such as toWheelPanning.
    tv->SetAutoOptions({vt::TVTAutoOption::toAutoDropExpand, vt::TVTAutoOption::toAutoScroll,
                        vt::TVTAutoOption::toAutoScrollOnExpand, vt::TVTAutoOption::toAutoTristateTracking,
                        vt::TVTAutoOption::toAutoDeleteMovedNodes});
    tv->SetMiscOptions({vt::TVTMiscOption::toAcceptOLEDrop, vt::TVTMiscOption::toCheckSupport,
                        vt::TVTMiscOption::toEditable, vt::TVTMiscOption::toFullRepaintOnResize,
                        vt::TVTMiscOption::toGridExtensions, vt::TVTMiscOption::toInitOnSave,
                        vt::TVTMiscOption::toWheelPanning});
    tv->SetPaintOptions({vt::TVTPaintOption::toShowBackground, vt::TVTPaintOption::toShowButtons,
                         vt::TVTPaintOption::toShowDropmark, vt::TVTPaintOption::toShowHorzGridLines,
                         vt::TVTPaintOption::toShowVertGridLines, vt::TVTPaintOption::toThemeAware,
                         vt::TVTPaintOption::toUseBlendedImages, vt::TVTPaintOption::toUseExplorerTheme});
    tv->SetSelectionOptions({vt::TVTSelectionOption::toExtendedFocus, vt::TVTSelectionOption::toMultiSelect,
                             vt::TVTSelectionOption::toRightClickSelect,
                             vt::TVTSelectionOption::toSiblingSelectConstraint});
    tv->Header()->SetOptions({vt::TVTHeaderOption::hoColumnResize, vt::TVTHeaderOption::hoDblClickResize,
                              vt::TVTHeaderOption::hoDrag, vt::TVTHeaderOption::hoOwnerDraw,
                              vt::TVTHeaderOption::hoShowHint, vt::TVTHeaderOption::hoShowSortGlyphs,
                              vt::TVTHeaderOption::hoVisible});
    tv->SetCheckImageKind(vt::TCheckImageKind::ckXP);
    tv->SetHintMode(vt::TVTHintMode::hmHint);
    tv->SetHintAnimation(vt::THintAnimationType::hatNone);
    tv->SetDragType(vt::TVTDragType::dtVCL);
    tv->SetDragMode(vcl::TDragMode::dmManual);
    // CopySelfToControl does not set the search mode again, so copying a changed DirectInput to an
    // existing grid leaves this choice as it was.
    tv->SetIncrementalSearch(holder.DirectInput() ? vt::TVTIncrementalSearch::isNone
                                                  : vt::TVTIncrementalSearch::isVisibleOnly);
    tv->Font()->SetName(QStringLiteral("Verdana"));
    tv->Font()->SetSize(9);
    tv->Header()->Font()->SetName(QStringLiteral("Verdana"));
    tv->Header()->Font()->SetSize(9);
    tv->OnGetText = userTVObjGetText;
    tv->OnCompareNodes = userTVObjCompare;
    if (holder.DataFillType() == TDataFillType::dftManual) {
        userTVObjManualGrid(tv);
        TUserColumnFields* fields = holder.UserColumnFields();
        // A manual grid without columns gets a sample table of three columns and three rows. These
        // become ordinary fields and rows of the holder, so the next call finds columns and leaves
        // the table alone.
        if (fields->Count() == 0) {
            fields->Clear();
            QStringList names;
            for (int c = 0; c < 3; ++c) {
                TUserColumnField* field = fields->Add();
                // The word list entries 1914 to 1916 name the columns, and 1917 to 1919 label the
                // rows below.
                names << Gw(ApplicationLanguages(), 1914 + c);
                field->SetName(names.last());
                field->SetUserColumnFieldType(uftString);
                field->SetColumnWidht(90);
                field->SetColumnPosition(c);
            }
            for (int r = 0; r < 3; ++r) {
                TUserCells* cells = holder.UserRows()->Add()->UserCells();
                // Each cell joins its row's label and its column's name. The cell in column 1 of
                // row 2 is thus made of entry 1919, a space and entry 1915.
                const QString label = Gw(ApplicationLanguages(), 1917 + r);
                for (int c = 0; c < 3; ++c)
                    cells->Add()->SetItem(label + u' ' + names[c]);
            }
            userTVObjFill(holder, tv);
            // The heights are set before the header is saved, so the registry is handed a grid
            // that already has them. The columns are then cleared and built again from the
            // registry and the fields, which leaves none over from before.
            tv->SetDefaultNodeHeight(UserTVObjSampleHeight);
            tv->Header()->SetHeight(UserTVObjSampleHeight);
            userTVObjSaveHeader(holder, tv);
            tv->Header()->Columns()->Clear();
            holder.VirtualStringTreeRegistry()->LoadVirtualStringTreeWithUserColumnFields(tv, {}, fields);
        }
    } else if (holder.OnCreateControl) {
        holder.OnCreateControl(&holder);
    }
    return tv;
}

// Pushes the holder's state into an existing grid; a control of another class is left alone.
// Properties come first, then columns, then rows, and the sort and the fixed column last, since
// those work on what the earlier steps made.
void TUserTVObjBinding::CopySelfToControl(TUserBaseObj& Holder, QObject& Control) {
    auto* tv = qobject_cast<TTvEx*>(&Control);
    if (!tv)
        return;
    TUserTVObj& holder = userTVObjOf(Holder);
    // The grid is no component: scripts and event calls know it by its widget's name.
    tv->setObjectName(holder.Name().toQString());
    tv->setGeometry(holder.Left(), holder.Top(), holder.Width(), holder.Height());
    tv->setEnabled(holder.Enabled());
    tv->setVisible(holder.Visible());
    tv->setToolTip(ControlCore::GetShortHint(holder.Hint().toQString()));
    BaseCopyFontToControl(holder, tv->Font());
    tv->SetDescription(holder.Description().toQString());
    tv->SetImageListName(holder.ImageListName().toQString());
    // Stays manual whatever the holder says: its DragMode is not copied in this direction.
    tv->SetDragMode(vcl::TDragMode::dmManual);
    tv->SetColor(holder.Color());
    // SwitchRowColor travels to the grid as the tree's default text, "1" or "0", so that text is
    // not free for other uses. CopyControlToSelf does not read it back.
    tv->SetDefaultText(QString::fromLatin1(holder.SwitchRowColor() ? "1" : "0"));

    const QString background = holder.BackgroundFilename().toQString();
    // A file that does not exist counts as no picture, and the background is switched off so that
    // an earlier picture does not stay visible. The holder keeps the file name, because
    // CopyControlToSelf does not touch it.
    if (!background.isEmpty() && QFileInfo::exists(background)) {
        SetTvShowBackground(tv, true);
        SetTvBackgroundPicture(tv, background);
    } else {
        SetTvShowBackground(tv, false);
    }
    tv->SetBackgroundOffsetX(holder.BackgroundXOffset());
    tv->SetBackgroundOffsetY(holder.BackgroundYOffset());
    tv->SetBorderStyle(holder.BorderStyle());
    tv->SetDefaultNodeHeight(holder.DefaultNodeHeight());
    tv->SetIndent(holder.Indent());
    tv->SetMargin(holder.Margin());

    using MO = vt::TVTMiscOption;
    using SO = vt::TVTSelectionOption;
    using PO = vt::TVTPaintOption;
    using HO = vt::TVTHeaderOption;
    // Each option set is read, changed in a copy and written back whole. Building a new set here
    // would drop the flags from CreateControl that no holder property controls.
    vt::TVTMiscOptions misc = tv->MiscOptions();
    misc.setFlag(MO::toEditable, holder.Editable());
    misc.setFlag(MO::toGridExtensions, holder.GridExtensions());
    misc.setFlag(MO::toCheckSupport, holder.CheckedMode());
    tv->SetMiscOptions(misc);
    vt::TVTSelectionOptions selection = tv->SelectionOptions();
    selection.setFlag(SO::toExtendedFocus, holder.ExtendedFocus());
    selection.setFlag(SO::toFullRowSelect, holder.FullRowSelect());
    selection.setFlag(SO::toLevelSelectConstraint, holder.LevelSelectConstraint());
    selection.setFlag(SO::toMultiSelect, holder.MultiSelect());
    selection.setFlag(SO::toRightClickSelect, holder.RightClickSelect());
    selection.setFlag(SO::toSiblingSelectConstraint, holder.SiblingSelectConstraint());
    tv->SetSelectionOptions(selection);
    vt::TVTPaintOptions paint = tv->PaintOptions();
    paint.setFlag(PO::toShowHorzGridLines, holder.ShowHorzGridLines());
    paint.setFlag(PO::toShowVertGridLines, holder.ShowVertGridLines());
    tv->SetPaintOptions(paint);
    vt::TVTHeaderOptions headerOptions = tv->Header()->Options();
    headerOptions.setFlag(HO::hoVisible, holder.HeaderVisible());
    headerOptions.setFlag(HO::hoShowSortGlyphs, holder.HeaderShowSortGlyphs());
    tv->Header()->SetOptions(headerOptions);

    if (holder.DataFillType() == TDataFillType::dftManual) {
        // The columns have to stand before the rows are filled in, because filling appends a
        // column for each cell beyond the known fields. Clearing first keeps the former columns
        // from remaining beside the loaded ones.
        tv->Header()->Columns()->Clear();
        holder.VirtualStringTreeRegistry()->LoadVirtualStringTreeWithUserColumnFields(
            tv, {}, holder.UserColumnFields());
        userTVObjFill(holder, tv);
    } else if (holder.OnCopySelfToControl) {
        holder.OnCopySelfToControl(&holder);
    }
    // The main column is the one that shows the tree's lines and buttons. It is chosen after
    // loading, because the saved layout can hide columns or change their order.
    tv->Header()->SetMainColumn(tv->Header()->Columns()->GetFirstVisibleColumn());
    // Sorting needs the nodes, so it follows the filling.
    userTVObjSort(holder, tv);
    SetTvFixedColumn(holder.WantFixedColumn(), tv);
}

// Reads back what can change on the grid itself: bounds, font, colours, options and header. Name,
// Hint, Enabled and Visible stay as the holder has them. Cell contents need no copying in a manual
// grid, because its nodes refer to the holder's own rows.
void TUserTVObjBinding::CopyControlToSelf(TUserBaseObj& Holder, QObject& Control) {
    auto* tv = qobject_cast<TTvEx*>(&Control);
    if (!tv)
        return;
    TUserTVObj& holder = userTVObjOf(Holder);
    const QRect bounds = tv->geometry();
    holder.SetLeft(bounds.left());
    holder.SetTop(bounds.top());
    holder.SetWidth(bounds.width());
    holder.SetHeight(bounds.height());
    BaseCopyFontToSelf(holder, tv->Font());
    holder.SetDescription(AnsiString(tv->Description()));
    holder.SetImageListName(AnsiString(tv->ImageListName()));
    holder.SetDragMode(tv->DragMode());
    holder.SetColor(tv->Color());
    holder.SetBorderStyle(tv->BorderStyle());
    holder.SetBackgroundXOffset(tv->BackgroundOffsetX());
    holder.SetBackgroundYOffset(tv->BackgroundOffsetY());
    holder.SetDefaultNodeHeight(tv->DefaultNodeHeight());
    holder.SetIndent(tv->Indent());
    holder.SetMargin(tv->Margin());
    using MO = vt::TVTMiscOption;
    using SO = vt::TVTSelectionOption;
    using PO = vt::TVTPaintOption;
    using HO = vt::TVTHeaderOption;
    holder.SetEditable(tv->MiscOptions().testFlag(MO::toEditable));
    holder.SetGridExtensions(tv->MiscOptions().testFlag(MO::toGridExtensions));
    holder.SetCheckedMode(tv->MiscOptions().testFlag(MO::toCheckSupport));
    holder.SetExtendedFocus(tv->SelectionOptions().testFlag(SO::toExtendedFocus));
    holder.SetFullRowSelect(tv->SelectionOptions().testFlag(SO::toFullRowSelect));
    holder.SetLevelSelectConstraint(tv->SelectionOptions().testFlag(SO::toLevelSelectConstraint));
    holder.SetMultiSelect(tv->SelectionOptions().testFlag(SO::toMultiSelect));
    holder.SetRightClickSelect(tv->SelectionOptions().testFlag(SO::toRightClickSelect));
    holder.SetSiblingSelectConstraint(tv->SelectionOptions().testFlag(SO::toSiblingSelectConstraint));
    holder.SetShowHorzGridLines(tv->PaintOptions().testFlag(PO::toShowHorzGridLines));
    holder.SetShowVertGridLines(tv->PaintOptions().testFlag(PO::toShowVertGridLines));
    holder.SetHeaderVisible(tv->Header()->Options().testFlag(HO::hoVisible));
    holder.SetHeaderShowSortGlyphs(tv->Header()->Options().testFlag(HO::hoShowSortGlyphs));
    holder.SetSortDirection(tv->Header()->SortDirection());
    // The header is read through Grid, not from the Control argument, so the holder must already
    // have this grid as its control. Otherwise the layout is not saved.
    CopyHeaderToSelf(holder);
}

void TUserTVObjBinding::CopyHeaderToSelf(TUserTVObj& Holder) {
    TTvEx* tv = Grid(Holder);
    if (!tv)
        return;
    if (Holder.DataFillType() == TDataFillType::dftManual)
        userTVObjSaveHeader(Holder, tv);
    else if (Holder.OnCopyHeaderToSelf)
        Holder.OnCopyHeaderToSelf(&Holder);
}

void TUserTVObjBinding::DeleteControl(TUserBaseObj& Holder, QObject& Control) {
    // The pickers were initialised with this grid, so they go before it does.
    userTVObjOf(Holder).FreeHelpComponents();
    if (auto* tv = qobject_cast<TTvEx*>(&Control)) {
        // Taking the grid out of its parent hides it at once and keeps the parent's destructor
        // from deleting it. deleteLater puts off the destruction until control is back in the
        // event loop, so a handler of the grid that led here can still finish.
        tv->setParent(nullptr);
        tv->deleteLater();
    }
}

AnsiString TUserTVObjBinding::GetValue(const TUserBaseObj&, QObject&) {
    // A grid has no single value, so the answer is fixed and both arguments are ignored.
    return AnsiString("NoValue");
}

void TUserTVObjBinding::CopyUserRowsToTv(TUserTVObj& Holder) {
    // Builds all nodes anew, so the focused node and open groups are lost, while selection and
    // ticks come back from the rows. The fill type is not checked and no sort is started here.
    userTVObjFill(Holder, Grid(Holder));
}

// An empty source empties the grid, and any other is passed to the owner, even when there is no
// grid yet. The name is not stored in Holder.DataSource here, although userTVObjFill depends on
// that field.
void TUserTVObjBinding::TakeDataSource(TUserTVObj& Holder, const QString& aSource) {
    TTvEx* tv = Grid(Holder);
    if (aSource.isEmpty()) {
        if (tv)
            tv->Clear();
    } else if (Holder.OnTakeDataSource) {
        Holder.OnTakeDataSource(&Holder, aSource);
    }
    if (tv)
        userTVObjSort(Holder, tv);
}

// Going to dftManual throws the whole table away. Going to another type is left to the owner's
// callback, which also has to set DataFillType, since this method does not. Without a callback the
// type stays as it is.
void TUserTVObjBinding::SwapDataFillType(TUserTVObj& Holder, TDataFillType NewDataFillType) {
    if (NewDataFillType == TDataFillType::dftManual) {
        if (TTvEx* tv = Grid(Holder)) {
            // The nodes go before the rows are cleared below, so that no node is left referring to
            // a deleted row. The sample table does not come back here, as CreateControl alone
            // makes it.
            userTVObjManualGrid(tv);
            tv->Header()->Columns()->Clear();
        }
        Holder.SetDataFillType(TDataFillType::dftManual);
        Holder.UserRows()->Clear();
        Holder.UserColumnFields()->Clear();
    } else if (Holder.OnSwapDataFillType) {
        Holder.OnSwapDataFillType(&Holder, NewDataFillType);
    }
    // Comes last because the choice of pickers depends on the DataFillType now in force.
    CreateHelpComponents(Holder);
}

void TUserTVObjBinding::CreateHelpComponents(TUserTVObj& Holder) {
    // Freeing first allows repeated calls without leaving a second set of pickers on the grid.
    Holder.FreeHelpComponents();
    TTvEx* tv = Grid(Holder);
    // Null when the window is no TCustomForm; the pickers are then still made and get a null form.
    auto* form = qobject_cast<TCustomForm*>(Holder.ParentForm.data());
    if (tv && Holder.DataFillType() == TDataFillType::dftManual) {
        auto* dp = new TfrmPickDP(dynamic_cast<ComponentCore*>(Holder.ParentForm.data()));
        dp->Initialisize(form, tv);
        // The callbacks capture nothing and find the holder through the tree each time, so no
        // picker keeps a pointer to it. They also unpack the answer structure into the separate
        // flags that the static methods take.
        dp->OnCanVisible = [](TfrmPickDP*, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                              TPickDPCanVisibleAnswer& Answer) {
            OnfrmPickDPCanVisible(aTv, aNode, aColumn, Answer.CanVisible, Answer.CanEnabled);
        };
        dp->OnCanDropped = [](TfrmPickDP*, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                              bool& CanDropped) { OnfrmPickDPCanDropped(aTv, aNode, aColumn, CanDropped); };
        Holder.frmPickDP = dp;

        auto* spin = new TPickSpinTv(Holder.ParentForm.data());
        spin->Initialisize(tv);
        spin->OnCanVisible = [](TPickSpinTv* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                TColumnIndex aColumn, TPickSpinCanVisibleAnswer& Answer) {
            OnPickSpinTvCanVisible(Sender, aTv, aNode, aColumn, Answer.CanVisible, Answer.CanEnabled);
        };
        Holder.PickSpinTv = spin;

        auto* check = new TPickCheckTv(Holder.ParentForm.data());
        check->Initialisize(tv);
        check->OnCanVisible = [](TPickCheckTv* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                 TColumnIndex aColumn, TPickCheckCanVisibleAnswer& Answer) {
            OnPickCheckCanVisible(Sender, aTv, aNode, aColumn, Answer.CanVisible, Answer.CanEnabled,
                                  Answer.IsChecked, Answer.CanChanged);
        };
        Holder.PickCheckTv = check;

        // Made without an owner, unlike the pickers above, so no window deletes it and it lives
        // until the holder releases its help components.
        auto* manual = new TfrmPickTV(nullptr);
        manual->Initialisize(form, tv, ImageList16x16(), true, tpmNormal, 0, false, 1);
        manual->OnCanVisible = [](TfrmPickTV*, TVirtualStringTree* aTv, PVirtualNode aNode,
                                  TColumnIndex aColumn, TPickTVCanVisibleAnswer& Answer) {
            OnfrmPickManualCanVisible(aTv, aNode, aColumn, Answer.CanVisible, Answer.CanEnabled);
        };
        manual->OnCanDropped = [](TfrmPickTV*, TVirtualStringTree* aTv, PVirtualNode aNode,
                                  TColumnIndex aColumn, bool& CanDropped) {
            OnfrmPickManualCanDropped(aTv, aNode, aColumn, CanDropped);
        };
        manual->OnGetData = [](TfrmPickTV* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                               TColumnIndex aColumn, bool& HasData) {
            OnfrmPickManualGetData(Sender, aTv, aNode, aColumn, HasData);
        };
        Holder.frmPickManual = manual;
    }
    // Runs for manual grids too, and after the standard pickers, so the owner can add to them.
    // frmPickChart and frmPickRTF are not made here, but the holder frees them as well once they
    // are set.
    if (Holder.OnCreateHelpComponents)
        Holder.OnCreateHelpComponents(&Holder);
}

void TUserTVObjBinding::FreeHelpComponents(TUserTVObj& Holder) {
    Holder.FreeHelpComponents();
}

int TUserTVObjBinding::GetDataIndex(TUserTVObj& Holder, int ActiveRow) {
    TTvEx* tv = Grid(Holder);
    if (!tv)
        return -1;
    // A negative ActiveRow asks for the focused node. Either way the result for a manual grid is
    // the row's place in UserRows, not the place on screen: when sorting has put row 2 on top, the
    // top node gives 2. A heading gives -1.
    PVirtualNode node = ActiveRow < 0 ? tv->FocusedNode() : NodeOfIndex(tv, ActiveRow);
    if (!node)
        return -1;
    if (Holder.DataFillType() != TDataFillType::dftManual)
        return Holder.OnGetDataIndex ? Holder.OnGetDataIndex(&Holder, node, ActiveRow) : -1;
    TTvDefaultRecord* record = NodeRecord(tv, node);
    return record ? Holder.IndexOfUserRow(record->Row) : -1;
}

void TUserTVObjBinding::SetDataIndex(TUserTVObj& Holder, int Value) {
    TTvEx* tv = Grid(Holder);
    if (!tv)
        return;
    if (Holder.DataFillType() != TDataFillType::dftManual) {
        bool found = false;
        // Just the owner knows which node belongs to Value, so it is shown the nodes one by one
        // until it reports a find.
        for (PVirtualNode node = tv->GetFirst(); node && !found; node = tv->GetNext(node))
            if (Holder.OnSetDataIndex)
                Holder.OnSetDataIndex(&Holder, node, Value, found);
        return;
    }
    // An index outside the rows changes nothing; the old focus and selection stay.
    if (Value < 0 || Value >= Holder.UserRows()->Count())
        return;
    const TUserRow* wanted = Holder.UserRows()->GetItem(Value);
    // The node is found by comparing row pointers, because sorting and headings shift the nodes
    // against the row numbers. GetNext also goes into child nodes, so rows below a heading are
    // reached.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
        TTvDefaultRecord* record = NodeRecord(tv, node);
        if (record && record->Row == wanted) {
            // The old selection is cleared first, otherwise a multi-select grid would keep other
            // rows selected beside the wanted one.
            tv->ClearSelection();
            tv->SetFocusedNode(node);
            tv->SetSelected(node, true);
            return;
        }
    }
}

void TUserTVObjBinding::ChangeCellsFont(TUserTVObj& Holder, const TFont* aFont) {
    // Of the font just colour and style reach the cells; its name and size are not used. Without a
    // font the cells stay as they are.
    if (aFont)
        Holder.ChangeCellsFont(aFont->Color(), aFont->Style());
}

void TUserTVObjBinding::OnfrmPickDPCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                              bool& CanVisible, bool& CanEnabled) {
    userTVObjHelpTest(aTv, aNode, aColumn, chcDate, CanVisible, CanEnabled);
}

void TUserTVObjBinding::OnfrmPickDPCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                              bool& CanDropped) {
    bool enabled = false;
    // The visible answer lands in CanDropped and is then narrowed by the enabled one. A read-only
    // date cell therefore shows its picker but does not let it drop down.
    userTVObjHelpTest(aTv, aNode, aColumn, chcDate, CanDropped, enabled);
    CanDropped = CanDropped && enabled;
}

void TUserTVObjBinding::OnfrmPickKontenCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                                  bool& CanVisible, bool& CanEnabled) {
    userTVObjHelpTest(aTv, aNode, aColumn, chcAccountList, CanVisible, CanEnabled);
}

void TUserTVObjBinding::OnfrmPickKontenCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                                  bool& CanDropped) {
    bool enabled = false;
    userTVObjHelpTest(aTv, aNode, aColumn, chcAccountList, CanDropped, enabled);
    CanDropped = CanDropped && enabled;
}

void TUserTVObjBinding::OnPickSpinTvCanVisible(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                               int aColumn, bool& CanVisible, bool& CanEnabled) {
    CanVisible = false;
    CanEnabled = false;
    TUserTVObjCellSite site;
    if (!userTVObjSite(aTv, aNode, aColumn, site))
        return;
    // userTVObjHelpTest cannot serve here, because it refuses grids that are not manual, while
    // this picker asks their owner. Without an owner callback both answers stay false.
    if (!userTVObjManual(site)) {
        if (site.Holder->OnOnPickSpinTVCanVisible)
            site.Holder->OnOnPickSpinTVCanVisible(site.Holder, Sender, aTv, aNode, aColumn, CanVisible,
                                                  CanEnabled);
        return;
    }
    CanVisible = userTVObjHelp(site) == chcNumber;
    CanEnabled = !userTVObjReadOnly(site);
}

void TUserTVObjBinding::OnPickCheckCanVisible(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                              int aColumn, bool& CanVisible, bool& CanEnabled,
                                              bool& IsChecked, bool& CanChanged) {
    CanVisible = CanEnabled = IsChecked = CanChanged = false;
    TUserTVObjCellSite site;
    if (!userTVObjSite(aTv, aNode, aColumn, site))
        return;
    if (!userTVObjManual(site)) {
        if (site.Holder->OnOnPickCheckCanVisible)
            site.Holder->OnOnPickCheckCanVisible(site.Holder, Sender, aTv, aNode, aColumn, CanVisible,
                                                 CanEnabled, IsChecked, CanChanged);
        return;
    }
    // The data type decides here, not the help component: a Boolean cell gets its check box
    // without naming one. The cell's own type goes before that of its column.
    const TUserColumnFieldType type = site.Cell ? site.Cell->CellType() : site.Field->UserColumnFieldType();
    CanVisible = type == uftBoolean;
    CanEnabled = CanChanged = !userTVObjReadOnly(site);
    // A missing cell reads as not ticked. In a Boolean column a row too short for it still shows
    // the box, through the column field.
    IsChecked = site.Cell && StrToBoolean(site.Cell->Item());
}

void TUserTVObjBinding::OnfrmPickManualCanVisible(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                                  bool& CanVisible, bool& CanEnabled) {
    CanVisible = false;
    CanEnabled = false;
    TUserTVObjCellSite site;
    if (!userTVObjSite(aTv, aNode, aColumn, site) || !userTVObjManual(site))
        return;
    const TCellHelpComponent fieldHelp = site.Holder->UserColumnFields()->GetCellHelpComponent(aColumn);
    // Column and cell are both asked, and one of them is enough. This differs from the other
    // pickers: a cell with chcNone in a chcContacts column still shows this one.
    CanVisible = userTVObjIsManualPick(fieldHelp) ||
                 userTVObjIsManualPick(site.Holder->GetCellHelpComponent(site.Row, aColumn));
    CanEnabled = !site.Cell || !site.Cell->ReadOnly();
}

void TUserTVObjBinding::OnfrmPickManualCanDropped(TVirtualStringTree* aTv, PVirtualNode aNode, int aColumn,
                                                  bool& CanDropped) {
    bool enabled = false;
    OnfrmPickManualCanVisible(aTv, aNode, aColumn, CanDropped, enabled);
    CanDropped = CanDropped && enabled;
}

// Fills the manual picker for one cell and reports whether there is anything to choose. Account
// and contact lists come from the owner through OnManualGetData, while chcInterRun has an event
// program return its entries as text lines. HasData stays false on each early return.
void TUserTVObjBinding::OnfrmPickManualGetData(QObject* Sender, TVirtualStringTree* aTv, PVirtualNode aNode,
                                               int aColumn, bool& HasData) {
    HasData = false;
    TUserTVObjCellSite site;
    if (!userTVObjSite(aTv, aNode, aColumn, site) || !userTVObjManual(site))
        return;
    TUserTVObj& holder = *site.Holder;
    const TCellHelpComponent fieldHelp = holder.UserColumnFields()->GetCellHelpComponent(aColumn);
    const TCellHelpComponent cellHelp = holder.GetCellHelpComponent(site.Row, aColumn);
    // chcInterRun wins over a list, wherever it stands: with chcContacts on the column and
    // chcInterRun on the cell, the program is used.
    const bool interRun = fieldHelp == chcInterRun || cellHelp == chcInterRun;
    if (!interRun) {
        const bool lists = fieldHelp == chcAccountList || fieldHelp == chcContacts ||
                           cellHelp == chcAccountList || cellHelp == chcContacts;
        if (lists && holder.OnManualGetData)
            holder.OnManualGetData(&holder, Sender, aTv, aNode, aColumn, HasData);
        return;
    }
    if (!TProgram::IsRunable(holder.OnOpenDropDownList()))
        return;
    QString values;
    // The program is given the row's index in UserRows, which keeps its meaning when the grid is
    // sorted or grouped.
    if (holder.OnOpenDropDownListLink)
        holder.OnOpenDropDownListLink(&holder, aColumn, holder.IndexOfUserRow(site.Row), values);
    auto* pick = qobject_cast<TfrmPickTV*>(Sender);
    if (!pick)
        return;
    pick->Clear();
    bool checkMode = false;
    for (const QString& line :
         values.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts)) {
        // Part 0 is the text, part 1 the image, part 2 a yes or no handed on to AddNodeEx and part
        // 3 the check mode. Missing parts read as empty, so short lines are allowed: "Rent; 4"
        // gives image 4, and "Rent" alone gives -1.
        const QStringList parts = line.split(u';');
        bool isNumber = false;
        const int image = parts.value(1).trimmed().toInt(&isNumber);
        const bool lineCheckMode = StrToBoolean(parts.value(3));
        checkMode = checkMode || lineCheckMode;
        pick->AddNodeEx(parts.value(0), {}, isNumber ? image : -1, lineCheckMode,
                        StrToBoolean(parts.value(2)), {}, {}, {}, {}, nullptr);
    }
    // One line with check mode switches the whole picker to it, so the mode is known just after
    // the last line. If the second of three lines alone asks for it, the result is tpmCheckMode.
    pick->SetTvPickMode(checkMode ? tpmCheckMode : tpmNormal);
    // Counted from the nodes really added, so a program that returns no lines reports no data.
    HasData = pick->TVPick() && pick->TVPick()->TotalCount() > 0;
}

} // namespace korvanta
