// The window's answers to its grids. A manual grid has no data of its own: every text, hint,
// colour, comparison and edit comes from the holder's rows, reached through the node's row so that
// sorted and grouped grids answer for the right row. Grids of filter and account rows ask the host
// (the OnTv events); grids of address rows get no answer here. Each question can then be refined by
// the grid's program of that event, run with an out variable made for the one run.
#include "window/MDIBerichtFrm.h"

#include "DropTargetInfo.h"
#include "controls/TvEx.h"
#include "holders/UserCellBitmap.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserForm.h"

#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "core/Font.h"
#include "designer/ControlEventHandler.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/Pen.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <cmath>

namespace korvanta {

namespace {

// The grid, its holder and the row behind a node; Row is null for a group header or a stray node.
struct TMdiTvSite {
    TTvEx* Tv = nullptr;
    TUserTVObj* Holder = nullptr;
    TTvDefaultRecord* Record = nullptr;
    TUserRow* Row = nullptr;
};

// Follows the chain from the sender to its grid, to the holder the grid refers to, and then to the
// node's record. Any link may be missing, so handlers test Holder before use. Record and Row are
// looked up for manual grids alone; for the other fill types they stay null, and code that tests
// Row thereby skips those grids as well. Resize and drag handlers pass a null node because they
// need just Tv and Holder.
TMdiTvSite mdiTvSite(TBaseVirtualTree* Sender, PVirtualNode Node) {
    TMdiTvSite site;
    site.Tv = qobject_cast<TTvEx*>(Sender);
    site.Holder = site.Tv ? qobject_cast<TUserTVObj*>(site.Tv->Referenz()) : nullptr;
    if (site.Holder && site.Holder->DataFillType() == TDataFillType::dftManual) {
        site.Record = TUserTVObjBinding::NodeRecord(site.Tv, Node);
        // A heading's record is kept in Record while Row stays null, so a caller can tell a
        // heading (Record set, Row null) from a data row (both set).
        site.Row = site.Record && !site.Record->IsGroupHeading ? site.Record->Row.data() : nullptr;
    }
    return site;
}

bool mdiTvManual(const TMdiTvSite& Site) {
    return Site.Holder && Site.Holder->DataFillType() == TDataFillType::dftManual;
}

// Together with mdiTvManual this splits the grids three ways. A grid of address rows fails both
// tests, so it passes the branches of a handler untouched, though it can still reach the event
// program at the handler's end.
bool mdiTvForwarded(const TMdiTvSite& Site) {
    return Site.Holder && (Site.Holder->DataFillType() == TDataFillType::dftFilterRows ||
                           Site.Holder->DataFillType() == TDataFillType::dftAccountRows);
}

bool mdiTvGroupHeader(const TMdiTvSite& Site) {
    return Site.Record && Site.Record->IsGroupHeading;
}

// A row may hold fewer cells than the grid has columns, since applyCellText adds them when a text
// is first stored. With three cells in the row, column 2 gives a cell and column 3 gives null,
// which callers treat as having no answer.
TUserCell* mdiTvCell(const TMdiTvSite& Site, TColumnIndex Column) {
    if (!Site.Row || Column < 0 || Column >= Site.Row->UserCells()->Count())
        return nullptr;
    return Site.Row->UserCells()->GetItem(Column);
}

// Looks up the settings of the column itself, which exist apart from the cells of a row. A missing
// holder, a missing field list and a column out of range give null alike, so callers need one
// test.
TUserColumnField* mdiTvField(const TUserTVObj* Holder, TColumnIndex Column) {
    TUserColumnFields* fields = Holder ? Holder->UserColumnFields() : nullptr;
    return fields && Column >= 0 && Column < fields->Count() ? fields->GetItem(Column) : nullptr;
}

// Used both to show a float and to store a typed float or currency in applyCellText, so a stored
// number has the same form as a shown one.
QString mdiTvNumber(double Value) {
    return FloatToStrDecimals(10, 10, true, Value);
}

// A stored text as a cell of that type shows it; Hint gives the hint's forms of the types that
// show nothing in the cell. Null for the types that keep the tree's own answer.
QString mdiTvShown(TUserColumnFieldType Type, const QString& Text, bool Hint) {
    // Null and empty differ here. QString() is null and tells TvGetHint to leave the hint it was
    // given, while QStringLiteral("") is empty but not null. TvGetText does not make that test and
    // takes a null result as an empty text, which is how boolean, combo and bitmap cells come to
    // show no words.
    switch (Type) {
    case uftInteger:
        return QString::number(StrToLongDef(Text, 0));
    case uftFloat:
        return mdiTvNumber(StrToFloatDefEx(Text, 0));
    case uftCurrency:
        return FloatToMoneyStr(false, StrToFloatDefEx(Text, 0)).toQString();
    case uftBoolean:
        // Every yes-text, as the grid's check cells read it.
        return Hint ? QString::fromLatin1(StrToBoolean(Text) ? "True" : "False") : QString();
    case uftCombo:
        return QString();
    case uftBitmap:
        // The cell shows the picture; its file name only in the hint.
        return Hint ? Text : QStringLiteral("");
    default:
        // Strings, dates and times have no case of their own and show the stored text as it is;
        // this holds for type values below 10, the rest give null.
        return int(Type) >= 10 ? QString() : Text;
    }
}

// Keeps just the sign of a difference, so that large and tiny differences both survive the step to
// an int result.
int mdiTvSign(double Value) {
    return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

// The comparison of two stored texts of one cell type; Result stays for texts that do not read.
void mdiTvCompareTexts(TUserColumnFieldType Type, const QString& A, const QString& B, int& Result) {
    switch (Type) {
    case uftString:
    case uftBoolean:
    case uftBitmap:
        // Booleans compare by their stored text. applyCellText writes "0" for no and "1" for yes,
        // so no sorts before yes. Bitmaps sort by the stored file name, not by the picture.
        Result = QString::compare(A, B, Qt::CaseInsensitive);
        return;
    case uftInteger:
        // The subtraction is done in double because the difference of two integers can leave the
        // int range: 2000000000 minus -2000000000 is 4000000000, which here simply becomes 1.
        Result = mdiTvSign(double(StrToLongDef(A, 0)) - double(StrToLongDef(B, 0)));
        return;
    case uftFloat:
        // An int result would drop the fraction, so the difference is scaled by 100 first: 1.25
        // against 1.20 gives 5. Values less than half a hundredth apart count as equal, as 0.004
        // becomes 0.4 and rounds to 0.
        Result = int(std::lround((StrToFloatDefEx(A, 0) - StrToFloatDefEx(B, 0)) * 100));
        return;
    case uftCurrency:
        Result = int(std::lround((StrToMoneyDef(A, 0) - StrToMoneyDef(B, 0)) * 100));
        return;
    case uftDate: {
        double a = 0;
        double b = 0;
        // Both texts have to read as dates. If one does not, Result keeps the value the caller
        // passed in, so an unreadable date is not treated as day zero.
        if (TryStrToDate(A, a) && TryStrToDate(B, b))
            Result = int(std::lround(a - b));
        return;
    }
    case uftTime: {
        double a = 0;
        double b = 0;
        // Takes the sign instead of rounding as the date case does, because rounding would turn a
        // difference smaller than one half into 0 and make different times equal.
        if (TryStrToTime(A, a) && TryStrToTime(B, b))
            Result = mdiTvSign(a - b);
        return;
    }
    default:
        return;
    }
}

// The name is put in upper case before the lookup in the runtime's list, so a variable is found
// whichever case the caller writes it in.
bool MdiTvGlobalAlive(const QString& Name) {
    return ScriptRuntime().GlobalVariableList.Find(InterPrUpperCase(Name)) != nullptr;
}

// The global out variable of one event run; not made (and the program not run) while a variable of
// that name is alive, as in a program that paints the grid it answers for.
class TMdiTvGlobal {
public:
    // The order of the two tests matters: AddGlobalVariable is not reached while the name is
    // alive, so an inner run cannot overwrite the variable of the outer run. FMade then remembers
    // whether this object owns the variable.
    TMdiTvGlobal(const QString& Name, TVariableTyp Typ, const QString& Value)
        : FName(Name), FMade(!MdiTvGlobalAlive(Name) && AddGlobalVariable(Name, Typ, Value)) {}
    // Deletes just what this object made. An inner object that found the name taken leaves the
    // outer run's variable alone. Handlers have to read the result before the object leaves its
    // scope.
    ~TMdiTvGlobal() {
        if (FMade)
            DeleteGlobalVariable(FName);
    }
    // A copy would carry FMade along and delete the same variable a second time, so copying is
    // ruled out.
    TMdiTvGlobal(const TMdiTvGlobal&) = delete;
    TMdiTvGlobal& operator=(const TMdiTvGlobal&) = delete;
    bool Made() const { return FMade; }
    QString Text() const {
        QString text;
        GetGlobalVariableText(FName, text);
        return text;
    }

private:
    QString FName;
    bool FMade;
};

// Builds the argument list of the program call. Column 2, row 5 and GlobCellText give
// "2,5,GlobCellText": the variable goes in by name, which lets the program write its answer into
// it.
QString mdiTvArgs(TColumnIndex Column, int Row, const QString& Variable = {}) {
    QString args = QString::number(Column) + u',' + QString::number(Row);
    if (!Variable.isEmpty())
        args += u',' + Variable;
    return args;
}

// Reads the key at the moment of the call. TvNewText and TvChecked use it to spread one change
// over the selected rows.
bool mdiTvCtrlDown() {
    return ScriptHost().KeyDown(VK_CONTROL);
}

} // namespace

// --- wiring ---

void TfrmMDIBericht::wireGridEvents() {
    userforms::TControlEventHandler& h = *FControlEventHandler;
    // The lambdas below can be called after the form is gone. They hold a QPointer, which turns
    // null when the form is destroyed, and test it before touching a member.
    QPointer<TfrmMDIBericht> self(this);
    h.OnTvGetText = guardedSlot(&TfrmMDIBericht::TvGetText);
    h.OnTvGetHint = guardedSlot(&TfrmMDIBericht::TvGetHint);
    h.OnTvGetImageIndex = guardedSlot(&TfrmMDIBericht::TvGetImageIndex);
    h.OnTvBeforeCellPaint = guardedSlot(&TfrmMDIBericht::TvBeforeCellPaint);
    h.OnTvPaintText = guardedSlot(&TfrmMDIBericht::TvPaintText);
    h.OnTvAfterCellPaint = guardedSlot(&TfrmMDIBericht::TvAfterCellPaint);
    // Whole-row painting is offered to the host alone; manual grids paint cell by cell through the
    // handlers wired above. The host's event may be unset, so it is tested before the call.
    h.OnTvAfterItemPaint = [self](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, const QRect& Rect) {
        const TMdiTvSite site = mdiTvSite(Sender, Node);
        if (self && Node && mdiTvForwarded(site) && self->OnTvAfterItemPaint)
            self->OnTvAfterItemPaint(site.Holder, Sender, Canvas, Node, Rect);
    };
    // Color and Action are passed on by reference, so the host can change how the tree erases the
    // row. Without a host handler both keep the tree's values.
    h.OnTvBeforeItemErase = [self](TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, const QRect& Rect,
                                   TColor& Color, TItemEraseAction& Action) {
        const TMdiTvSite site = mdiTvSite(Sender, Node);
        if (self && Node && mdiTvForwarded(site) && self->OnTvBeforeItemErase)
            self->OnTvBeforeItemErase(site.Holder, Sender, Canvas, Node, Rect, Color, Action);
    };
    h.OnTvCompareNodes = guardedSlot(&TfrmMDIBericht::TvCompareNodes);
    h.OnTvEditing = guardedSlot(&TfrmMDIBericht::TvEditing);
    h.OnTvNewText = guardedSlot(&TfrmMDIBericht::TvNewText);
    h.OnTvChecked = guardedSlot(&TfrmMDIBericht::TvChecked);
    h.OnTvFocusChanged = guardedSlot(&TfrmMDIBericht::TvFocusChanged);
    h.OnTvFocusChanging = guardedSlot(&TfrmMDIBericht::TvFocusChanging);
    h.OnTvHeaderClick = guardedSlot(&TfrmMDIBericht::TvHeaderClick);
    h.OnTvColumnResize = guardedSlot(&TfrmMDIBericht::TvColumnResize);
    h.OnTvDragAllowed = guardedSlot(&TfrmMDIBericht::TvDragAllowed);
    h.OnTvDragOver = guardedSlot(&TfrmMDIBericht::TvDragOver);
    h.OnTvDragDrop = guardedSlot(&TfrmMDIBericht::TvDragDrop);
    h.OnTvIncrementalSearch = guardedSlot(&TfrmMDIBericht::TvIncrementalSearch);
    h.OnFillTv = guardedSlot(&TfrmMDIBericht::TvFillTv);
    // After a column has been moved another one may stand first, so the main column is set anew to
    // the first visible one.
    h.OnTvHeaderDragged = [](TVTHeader* Sender, TColumnIndex, int) {
        Sender->SetMainColumn(Sender->Columns()->GetFirstVisibleColumn());
    };
    h.OnTvResize = [](QObject* Sender) {
        const TMdiTvSite site = mdiTvSite(qobject_cast<TBaseVirtualTree*>(Sender), nullptr);
        if (mdiTvManual(site))
            site.Holder->RefreshThumbBitmaps();
    };
    // A right click on a column header opens the columns menu, in run mode only. The menu talks
    // back through the callbacks given here, one of which toggles the grouping.
    h.OnTvHeaderMouseDown = [self](TVTHeader* Sender, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y) {
        if (!self || Button != vcl::TMouseButton::mbRight || !self->runMode())
            return;
        auto* tv = qobject_cast<TTvEx*>(Sender->Treeview());
        auto* holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
        if (!holder)
            return;
        const auto yes = [](QObject*, TVirtualStringTree*, TColumnIndex, bool& Can) { Can = true; };
        TTvColumnsMenu::Execute(
            tv, yes, yes, [](QObject*, TVirtualStringTree*, TColumnIndex, bool) {},
            [self, holder](QObject*, TVirtualStringTree* Tv, TColumnIndex Column) {
                if (self)
                    self->ToggleGroupColumn(holder, qobject_cast<TTvEx*>(Tv), Column);
            },
            [holder](QObject*, TVirtualStringTree*, TColumnIndex Column, bool& Can) {
                // A column without a field cannot be grouped. The field's permission is asked here
                // because ToggleGroupColumn itself tests just the fill type.
                const TUserColumnField* field = mdiTvField(holder, Column);
                Can = holder->DataFillType() == TDataFillType::dftManual && field && field->CanGrouping();
            },
            [](QObject*, TVirtualStringTree*, bool& Can) { Can = true; }, X, Y);
    };
}

void TfrmMDIBericht::connectGridHolder(TUserTVObj& UserTvObj) {
    // The holder keeps these callbacks and may call them once the form is gone; then they do
    // nothing and Values stays as the holder passed it. Note that OpenDropDownListLink takes the
    // list before the row, unlike the event.
    QPointer<TfrmMDIBericht> self(this);
    UserTvObj.OnCalcCells = [self](TUserTVObj* Holder) {
        if (self)
            self->CalcCells(Holder);
    };
    UserTvObj.OnOpenDropDownListLink = [self](TUserTVObj* Holder, int aCol, int aRow, QString& Values) {
        if (self)
            self->OpenDropDownListLink(Holder, aCol, Values, aRow);
    };
}

// --- texts, hints, images ---

void TfrmMDIBericht::TvGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVSTTextType TextType, QString& CellText) {
    // Works in two stages: first the text comes from the host, the group heading or the cell, then
    // the grid's OnGetText program may replace it. TvIncrementalSearch calls this method directly,
    // so a change here also changes what a search finds.
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvGetText)
            OnTvGetText(site.Holder, Sender, Node, Column, TextType, CellText);
    } else if (mdiTvGroupHeader(site)) {
        // The heading shows in the grouped column alone, with the number of child nodes behind it:
        // a heading "North" over three rows reads "North (3)". Other columns of the heading keep
        // the text they came with.
        if (Column == site.Tv->ActiveGroupColumn)
            CellText = site.Record->HeadingText + QStringLiteral(" (") + QString::number(Node->ChildCount()) + u')';
    } else if (TUserCell* cell = mdiTvCell(site, Column)) {
        const TUserColumnField* field = mdiTvField(site.Holder, Column);
        // The help kind may be set on the cell or on its column; either one is enough, and a
        // column without a field counts as having none.
        const auto help = [&](TCellHelpComponent Help) {
            return cell->CellHelpComponent() == Help || (field && field->CellHelpComponent() == Help);
        };
        // While this very cell is being edited, the editor has to get the formula and not its
        // result. The test comes first so that a formula also wins over the help kinds below. Once
        // editing ends the stored item shows again.
        if (site.Tv->IsEditing() && site.Tv->FocusedNode() == Node && site.Tv->FocusedColumn() == Column &&
            !cell->Formel().isEmpty()) {
            CellText = cell->Formel();
        } else if (help(chcAccountList) || help(chcContacts)) {
            // Cells of these two help kinds take their text from the host even though the grid is
            // manual, because the stored item is not what should be shown.
            if (OnTvGetText)
                OnTvGetText(site.Holder, Sender, Node, Column, TextType, CellText);
        } else if (!cell->Item().isEmpty()) {
            CellText = mdiTvShown(cell->CellType(), cell->Item(), false);
        }
    }
    // Reached by headings and by cells without an item too, so the program can give text to cells
    // that have none. It needs run mode and a runnable program.
    if (!runMode() || !TProgram::IsRunable(site.Holder->OnGetText()))
        return;
    // The variable starts with the text found so far, so a program that leaves it alone changes
    // nothing. If the name is already alive, the handler keeps the first-stage text and does not
    // run the program again inside itself.
    TMdiTvGlobal value(QStringLiteral("GlobCellText"), vtText, CellText);
    if (!value.Made())
        return;
    runControlEvent(site.Tv, "OnGetText", "ongettext",
                    mdiTvArgs(Column, IndexOfNode(site.Tv, Node), QStringLiteral("GlobCellText")));
    CellText = value.Text();
}

void TfrmMDIBericht::TvGetHint(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               vt::TVTTooltipLineBreakStyle& LineBreakStyle, QString& HintText) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    // With hints switched off the text is cleared and the handler ends, so neither the host nor
    // the OnGetHint program is asked.
    if (!site.Holder->ShowCellHint()) {
        HintText.clear();
        return;
    }
    if (mdiTvForwarded(site)) {
        if (OnTvGetHint)
            OnTvGetHint(site.Holder, Sender, Node, Column, LineBreakStyle, HintText);
    } else if (mdiTvManual(site)) {
        if (mdiTvGroupHeader(site))
            return;
        TUserCell* cell = mdiTvCell(site, Column);
        // The order sets the precedence: an empty item clears the hint even if the cell has a
        // formula, then a formula wins over the value, so the hint tells how a shown result came
        // about.
        if (!cell || cell->Item().isEmpty()) {
            HintText.clear();
        } else if (!cell->Formel().isEmpty()) {
            HintText = cell->Formel();
        } else if (cell->CellType() == uftBitmap) {
            // The size is that of the original picture and goes on a second line: "logo.png" at
            // 640 by 480 gives "logo.png", a line break and "640x480". A cell whose picture is
            // absent or empty keeps the file name alone.
            HintText = cell->Item();
            if (const auto* picture = dynamic_cast<const TUserCellBitmap*>(cell->Picture());
                picture && !picture->OriginalBitmap.Empty())
                HintText += QStringLiteral("\r\n") + QString::number(picture->OriginalBitmap.Width()) + u'x' +
                            QString::number(picture->OriginalBitmap.Height());
        } else if (const QString shown = mdiTvShown(cell->CellType(), cell->Item(), true); !shown.isNull()) {
            // A null result, as for a combo cell, does not get here and leaves the incoming hint
            // in place.
            HintText = shown;
        }
    }
    if (!runMode() || !TProgram::IsRunable(site.Holder->OnGetHint()))
        return;
    TMdiTvGlobal value(QStringLiteral("GlobHintText"), vtText, HintText);
    if (!value.Made())
        return;
    runControlEvent(site.Tv, "OnGetHint", "ongethint",
                    mdiTvArgs(Column, IndexOfNode(site.Tv, Node), QStringLiteral("GlobHintText")));
    HintText = value.Text();
}

void TfrmMDIBericht::TvGetImageIndex(TBaseVirtualTree* Sender, PVirtualNode Node, vt::TVTImageKind Kind,
                                     TColumnIndex Column, bool& Ghosted, int& ImageIndex) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvGetImageIndex)
            OnTvGetImageIndex(site.Holder, Sender, Node, Kind, Column, Ghosted, ImageIndex);
    } else if (mdiTvManual(site) && site.Tv->Images()) {
        // In a manual grid with an image list, headings end here and the program is not asked. A
        // data row without a cell in this column goes on with the index it was given.
        if (!site.Row)
            return;
        if (TUserCell* cell = mdiTvCell(site, Column))
            ImageIndex = cell->ImageIndex();
    }
    if (!runMode() || !TProgram::IsRunable(site.Holder->OnGetImageIndex()))
        return;
    TMdiTvGlobal value(QStringLiteral("GlobImageIndex"), vtZahl, QString::number(ImageIndex));
    if (!value.Made())
        return;
    runControlEvent(site.Tv, "OnGetImageIndex", "ongetimageindex",
                    mdiTvArgs(Column, IndexOfNode(site.Tv, Node), QStringLiteral("GlobImageIndex")));
    // The answer is read as a number and rounded to the nearest index, so 2.6 becomes 3. It has to
    // be read here, before value goes out of scope and deletes the variable.
    ImageIndex = int(std::lround(GetGlobalVariableNumber(QStringLiteral("GlobImageIndex"))));
}

// --- painting ---

void TfrmMDIBericht::TvBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                       TColumnIndex Column, vt::TVTCellPaintMode CellPaintMode,
                                       const QRect& CellRect, QRect& ContentRect) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvBeforeCellPaint)
            OnTvBeforeCellPaint(site.Holder, Sender, TargetCanvas, Node, Column, CellPaintMode, CellRect,
                                ContentRect);
        return;
    }
    if (!site.Row)
        return;
    // The row's colour is laid down first and the cell's over it, so a cell without a colour of
    // its own shows that of its row. The values 0 and 1 paint nothing and leave the tree's
    // background.
    if (site.Row->BackColor() > 1) {
        TargetCanvas.Brush()->SetColor(TColor(site.Row->BackColor()));
        TargetCanvas.FillRect(CellRect);
    }
    if (TUserCell* cell = mdiTvCell(site, Column); cell && cell->BackColor() > 1) {
        TargetCanvas.Brush()->SetColor(TColor(cell->BackColor()));
        TargetCanvas.FillRect(CellRect);
    }
}

void TfrmMDIBericht::TvPaintText(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                 TColumnIndex Column, vt::TVSTTextType TextType) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvPaintText)
            OnTvPaintText(site.Holder, Sender, TargetCanvas, Node, Column, TextType);
        return;
    }
    if (mdiTvGroupHeader(site)) {
        // Adds bold to the style already set, so other style flags of the heading's font survive.
        TargetCanvas.Font()->SetStyle(TargetCanvas.Font()->Style() | vcl::TFontStyle::fsBold);
        return;
    }
    if (!site.Row)
        return;
    if (site.Row->ForeColor() > 0)
        TargetCanvas.Font()->SetColor(TColor(site.Row->ForeColor()));
    TUserCell* cell = mdiTvCell(site, Column);
    if (!cell)
        return;
    // Unlike the heading above, the cell's style replaces the font's style altogether. A row
    // without a cell in this column has already returned, keeping the tree's style and the row's
    // colour.
    TargetCanvas.Font()->SetStyle(cell->FontStyle());
    const bool focusedSelected =
        site.Tv->Selected(Node) && site.Tv->FocusedNode() == Node && site.Tv->FocusedColumn() == Column;
    // Here 1 means that the cell has no colour of its own, and another value overrides the row's
    // colour. The cell with both focus and selection leaves out its own colour, but the row's
    // colour set above still applies to it.
    if (cell->Color() != 1 && !focusedSelected)
        TargetCanvas.Font()->SetColor(TColor(cell->Color()));
}

void TfrmMDIBericht::TvAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& TargetCanvas, PVirtualNode Node,
                                      TColumnIndex Column, const QRect& CellRect) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvAfterCellPaint)
            OnTvAfterCellPaint(site.Holder, Sender, TargetCanvas, Node, Column, CellRect);
        return;
    }
    TUserCell* cell = mdiTvCell(site, Column);
    if (!cell)
        return;
    if (cell->CellType() == uftBitmap) {
        // The picture is inset by 8 pixels on each side, so a cell of 100 by 60 leaves it an area
        // of 84 by 44.
        TUserCellBitmap::DrawBitmap(*cell, *site.Tv, Node, Column, TargetCanvas, CellRect.adjusted(8, 8, -8, -8), 0);
        site.Holder->RefreshThumbBitmaps();
    }
    if (!cell->BorderLines())
        return;
    // Works on a copy of the cell's rectangle. Where the tree draws no grid lines in a direction,
    // the border is pulled in by one pixel on the far side: a bottom edge at 19 moves to 18.
    QRect rect = CellRect;
    if (!(site.Tv->PaintOptions() & vt::TVTPaintOption::toShowHorzGridLines))
        rect.setBottom(rect.bottom() - 1);
    if (!(site.Tv->PaintOptions() & vt::TVTPaintOption::toShowVertGridLines))
        rect.setRight(rect.right() - 1);
    TPen* pen = TargetCanvas.Pen();
    pen->SetColor(TColor(cell->BorderLineColor()));
    pen->SetStyle(vcl::TPenStyle(cell->BorderLineStyle()));
    pen->SetWidth(cell->BorderLineWidth());
    const auto line = [&](QPoint From, QPoint To) {
        TargetCanvas.MoveTo(From.x(), From.y());
        TargetCanvas.LineTo(To.x(), To.y());
    };
    // The sides are flags tested one by one, so a cell can have any mix of them, drawn with the
    // one pen set above.
    const TBorderLines lines = cell->BorderLines();
    if (lines & TBorderLine::lsLeft)
        line(rect.topLeft(), rect.bottomLeft());
    if (lines & TBorderLine::lsTop)
        line(rect.topLeft(), rect.topRight());
    if (lines & TBorderLine::lsRight)
        line(rect.topRight(), rect.bottomRight());
    if (lines & TBorderLine::lsBottom)
        line(rect.bottomRight(), rect.bottomLeft());
}

// --- sorting, editing, new text ---

void TfrmMDIBericht::TvCompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                    TColumnIndex Column, int& Result) {
    const TMdiTvSite first = mdiTvSite(Sender, Node1);
    if (!first.Holder || !Node1 || !Node2 || Column < 0)
        return;
    if (mdiTvForwarded(first)) {
        if (OnTvCompareNodes)
            OnTvCompareNodes(first.Holder, Sender, Node1, Node2, Column, Result);
        return;
    }
    const TMdiTvSite second = mdiTvSite(Sender, Node2);
    const TUserColumnField* field = mdiTvField(first.Holder, Column);
    TUserCell* a = mdiTvCell(first, Column);
    TUserCell* b = mdiTvCell(second, Column);
    // Result stays as it came when the column is marked as not sortable or a side has no cell.
    // Headings have no row and hence no cell, so they too are left as they are.
    if ((field && field->NoSort()) || !a || !b)
        return;
    // The first cell's type decides how both texts are read, even if the second cell has another
    // type.
    mdiTvCompareTexts(a->CellType(), a->Item(), b->Item(), Result);
}

void TfrmMDIBericht::TvEditing(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
    if (FBericht && FBericht->EditMode()) {
        Allowed = false;
        return;
    }
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvEditing)
            OnTvEditing(site.Holder, Sender, Node, Column, Allowed);
    } else if (mdiTvManual(site)) {
        // A grid that is not editable as a whole refuses here and returns, so the OnEditing
        // program cannot allow the edit after all.
        if (!(site.Tv->MiscOptions() & vt::TVTMiscOption::toEditable)) {
            Allowed = false;
            return;
        }
        if (mdiTvGroupHeader(site))
            return;
        // The cell's read-only mark gives just the starting answer. The program below receives it
        // in GlobAllowed and may turn it either way.
        if (TUserCell* cell = mdiTvCell(site, Column))
            Allowed = !cell->ReadOnly();
    }
    if (!runMode() || !TProgram::IsRunable(site.Holder->OnEditing()))
        return;
    TMdiTvGlobal value(QStringLiteral("GlobAllowed"), vtBool, BoolToTrueFalse(Allowed));
    if (!value.Made())
        return;
    runControlEvent(site.Tv, "OnEditing", "onediting",
                    mdiTvArgs(Column, IndexOfNode(site.Tv, Node), QStringLiteral("GlobAllowed")));
    Allowed = GetGlobalVariableBool(QStringLiteral("GlobAllowed"));
}

void TfrmMDIBericht::TvNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                               const QString& NewText) {
    if (!runMode())
        return;
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvNewText)
            OnTvNewText(site.Holder, Sender, Node, Column, NewText);
        return;
    }
    if (!site.Row)
        return;
    QString text = NewText;
    // The program runs before anything is stored: it may change text or refuse it, and a refusal
    // leaves all rows untouched. It gets the row's index among the holder's rows, taken from the
    // row itself and not from the node's place in the tree.
    if (!OnInterPrTvNewText(site.Holder, Column, site.Holder->IndexOfUserRow(site.Row), text))
        return;
    applyCellText(*site.Holder, site.Row, Column, text);
    // With Ctrl held, the text the program let through also goes to the other selected rows.
    // Headings, which have no row, and the edited row itself are skipped; the program is not asked
    // again for them.
    if (mdiTvCtrlDown()) {
        for (PVirtualNode node = site.Tv->GetFirstSelected(); node; node = site.Tv->GetNextSelected(node)) {
            const TMdiTvSite other = mdiTvSite(Sender, node);
            if (other.Row && other.Row != site.Row)
                applyCellText(*site.Holder, other.Row, Column, text);
        }
    }
    // Runs once, after the last row has been written, so that the calculation sees the new values
    // in all of them. The repaint follows it for the same reason.
    CalcCells(site.Holder);
    site.Tv->viewport()->update();
}

void TfrmMDIBericht::applyCellText(TUserTVObj& Holder, TUserRow* Row, TColumnIndex Column, const QString& Text) {
    TUserCells* cells = Row->UserCells();
    // Fills the row up to the wanted column, as cells are reached by position: storing into column
    // 4 of a row with two cells adds three. The new cells take their settings from the column
    // fields and, if the holder has a grid, its font colour and style.
    while (cells->Count() <= Column) {
        TUserCell* added = cells->Add();
        Holder.CopyUserCellPropertiesFromUserColumnFields(added);
        if (TTvEx* tv = TUserTVObjBinding::Grid(Holder)) {
            added->SetColor(int(tv->Font()->Color()));
            added->SetFontStyle(tv->Font()->Style());
        }
    }
    TUserCell* cell = cells->GetItem(Column);
    // A typed text takes the formula's place. If the old formula stayed, TvGetText would offer it
    // at the next edit and TvGetHint would show it instead of the new value.
    cell->SetFormel(QString());
    // Typed or stored, the text computes inside the form only; a form whose programs are off takes
    // it as it stands.
    const auto evaluated = [&] {
        QString result;
        InterPrEvalStringText(Text, FBericht, result);
        return result;
    };
    const auto number = [&] {
        // A decimal comma is turned into a point before the evaluation, so "12,5" is computed as
        // 12.5. The replacement works on a copy, and Text stays as typed.
        return InterPrEvalNumberText(QString(Text).replace(u',', u'.'), FBericht);
    };
    switch (cell->CellType()) {
    case uftString:
        cell->SetItem(evaluated());
        break;
    case uftInteger:
        cell->SetItem(QString::number(InterPrEvalIntegerText(Text, FBericht)));
        break;
    case uftFloat:
    case uftCurrency:
        cell->SetItem(mdiTvNumber(number()));
        break;
    case uftBoolean:
        cell->SetItem(QString::fromLatin1(IsJaText(Text) ? "1" : "0"));
        break;
    case uftDate: {
        // The evaluated text is cut after two and after four characters when it has no separator.
        // With a point as separator 241226 becomes 24.12.26 and 24122026 becomes 24.12.2026; other
        // lengths go on unchanged.
        QString text = evaluated();
        // "241226" or "24122026" typed without separators.
        if (const QChar sep = FormatSettings().DateSeparator;
            !text.contains(sep) && (text.size() == 6 || text.size() == 8))
            text = text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4);
        // A text that does not read as a date leaves the old item in the cell. One that does is
        // written back by DateToStr, so stored dates share one form however they were typed.
        if (double date = 0; TryStrToDate(text, date))
            cell->SetItem(DateToStr(date));
        break;
    }
    case uftTime:
        if (double time = 0; TryStrToTime(evaluated(), time))
            cell->SetItem(TimeToStr(time));
        break;
    case uftBitmap:
        // The picture held by the cell belongs to the old file name, so it is released before the
        // new name is stored.
        cell->FreeBitmap();
        cell->SetItem(evaluated());
        break;
    default:
        break;
    }
}

bool TfrmMDIBericht::OnInterPrTvNewText(TUserTVObj* UserTvObj, int Col, int Row, QString& NewText) {
    // Without a program there is nobody to object, so the text is accepted unchanged.
    if (!UserTvObj || !TProgram::IsRunable(UserTvObj->OnNewText()))
        return true;
    QString textName;
    QString allowedName;
    // RegisterGlobalVariable hands back the names to use, which then go into the call text, so no
    // fixed name is needed as in TMdiTvGlobal. Allowed starts as True: a program that does not
    // touch it accepts the text.
    RegisterGlobalVariable(vtText, NewText, textName);
    RegisterGlobalVariable(vtBool, QStringLiteral("True"), allowedName);
    const QString name = UserTvObj->Name().toQString();
    runEventProgram(UserTvObj->OnNewText(),
                    QStringLiteral("\r\n") + name + u'_' + GetUserCommand(QStringLiteral("onnewtext")) + u'(' +
                        mdiTvArgs(Col, Row, textName) + u',' + allowedName + u')',
                    name + QStringLiteral(".OnNewText"));
    // Both answers are read before the variables are deleted. NewText is written back even when
    // the program refuses; TvNewText then drops it.
    GetGlobalVariableText(textName, NewText);
    const bool allowed = GetGlobalVariableBool(allowedName);
    DeleteGlobalVariable(textName);
    DeleteGlobalVariable(allowedName);
    return allowed;
}

void TfrmMDIBericht::OpenDropDownListLink(TUserTVObj* UserTvObj, int Col, QString& List, int Row) {
    // Cleared first, so that a grid without a program for this event gets an empty list and not
    // the values of an earlier call.
    List.clear();
    if (!UserTvObj || !TProgram::IsRunable(UserTvObj->OnOpenDropDownList()))
        return;
    QString listName;
    RegisterGlobalVariable(vtText, QString(), listName);
    const QString name = UserTvObj->Name().toQString();
    runEventProgram(UserTvObj->OnOpenDropDownList(),
                    QStringLiteral("\r\n") + name + QStringLiteral("_OnOpenDropDownList(") +
                        mdiTvArgs(Col, Row, listName) + u')',
                    name + QStringLiteral(".OnOpenDropDownList"));
    GetGlobalVariableText(listName, List);
    DeleteGlobalVariable(listName);
}

// --- check boxes, focus, header ---

void TfrmMDIBericht::TvChecked(TBaseVirtualTree* Sender, PVirtualNode Node) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    // Check marks set while the form is loading are not user input, so they neither change the
    // rows nor run the OnChecked program.
    if (!site.Holder || !Node || !FBericht || FBericht->Loading)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvChecked)
            OnTvChecked(site.Holder, Sender, Node);
    } else if (mdiTvManual(site)) {
        if (!site.Row)
            return;
        const vt::TCheckState state = site.Tv->CheckState(Node);
        // The pressed form of the checked state counts as checked too. Other states, the mixed one
        // of a three-state box included, store false in the row.
        site.Row->SetChecked(state == vt::TCheckState::csCheckedNormal || state == vt::TCheckState::csCheckedPressed);
        site.Holder->UnCheckedIfRadioMode(site.Row);
        const vt::TCheckType type = site.Holder->CheckType();
        // Limited to the check box types, so a Ctrl click in a grid with radio buttons does not
        // mark several rows.
        if (mdiTvCtrlDown() && (type == vt::TCheckType::ctTriStateCheckBox || type == vt::TCheckType::ctCheckBox)) {
            for (PVirtualNode node = site.Tv->GetFirstSelected(); node; node = site.Tv->GetNextSelected(node)) {
                const TMdiTvSite other = mdiTvSite(Sender, node);
                if (node == Node || !other.Row)
                    continue;
                // The node gets the clicked node's exact state, mixed included, while its row gets
                // the plain yes or no. The OnChecked program below runs once, with the clicked
                // node's index.
                site.Tv->SetCheckStateSilent(node, type, state);
                other.Row->SetChecked(site.Row->Checked());
            }
            site.Tv->viewport()->update();
        }
    }
    runControlEvent(site.Tv, "OnChecked", "onchecked", QString::number(IndexOfNode(site.Tv, Node)));
}

void TfrmMDIBericht::TvFocusChanged(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || Column < 0 || !FBericht || FBericht->Loading)
        return;
    if (mdiTvForwarded(site)) {
        if (OnTvFocusChanged)
            OnTvFocusChanged(site.Holder, Sender, Node, Column);
    } else if (mdiTvManual(site)) {
        // Copies the selection of the whole tree into the rows, since a single focus change can
        // select or deselect many nodes. This comes before the OnFocused program, which thus finds
        // the rows up to date. Records without a row are passed over.
        for (PVirtualNode node = site.Tv->GetFirst(); node; node = site.Tv->GetNext(node))
            if (TTvDefaultRecord* record = TUserTVObjBinding::NodeRecord(site.Tv, node); record && record->Row)
                record->Row->SetSelected(site.Tv->Selected(node));
    }
    runControlEvent(site.Tv, "OnFocused", "onfocused", QString::number(IndexOfNode(site.Tv, Node)));
}

void TfrmMDIBericht::TvFocusChanging(TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, TColumnIndex,
                                     bool& Allowed) {
    // Sets the answer outright, whatever came in: the focus may move unless the form is in edit
    // mode. A window without a form allows it.
    Allowed = !FBericht || !FBericht->EditMode();
}

void TfrmMDIBericht::TvHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo) {
    auto* tv = qobject_cast<TTvEx*>(Sender->Treeview());
    auto* holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
    if (!holder || !runMode())
        return;
    // A header click has no node, so the site is put together by hand from grid and holder. It
    // serves the tests of the fill type; Record and Row are null.
    const TMdiTvSite site{tv, holder, nullptr, nullptr};
    if (mdiTvForwarded(site)) {
        if (OnTvHeaderClick)
            OnTvHeaderClick(holder, Sender, HitInfo);
    } else if (mdiTvManual(site) && HitInfo.Button == vcl::TMouseButton::mbLeft) {
        // The double click is tested first, so it fits the column's width and does not sort. A
        // single click sorts only if the header is set to show sort glyphs.
        if (HitInfo.Shift.testFlag(vcl::TShiftFlag::ssDouble))
            AutoFitTvColumn(tv, HitInfo.Column, HitInfo.X, HitInfo.Shift);
        else if (Sender->Options() & vt::TVTHeaderOption::hoShowSortGlyphs)
            TVGlobalEventHandler().DoTvHeaderClickEx(Sender, HitInfo.Column, HitInfo.Button, HitInfo.Shift,
                                                     HitInfo.X, HitInfo.Y);
    }
    // Comes last because the click may have changed the direction; the holder then stores what the
    // header now has, also for grids whose host did the sorting.
    holder->SetSortDirection(Sender->SortDirection());
}

void TfrmMDIBericht::TvColumnResize(TVTHeader* Sender, TColumnIndex Column) {
    auto* tv = qobject_cast<TTvEx*>(Sender->Treeview());
    auto* holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
    if (!holder || Column < 0)
        return;
    const TMdiTvSite site{tv, holder, nullptr, nullptr};
    if (mdiTvForwarded(site)) {
        if (OnTvColumnResize)
            OnTvColumnResize(holder, Sender, Column);
    } else if (mdiTvManual(site)) {
        // Stores the new width in the column's field, so the holder keeps it apart from the
        // header. A column without a field is skipped.
        if (TUserColumnField* field = mdiTvField(holder, Column))
            field->SetColumnWidht(Sender->Columns()->Items(Column)->Width());
        holder->RefreshThumbBitmaps();
    }
}

// --- grouping ---

void TfrmMDIBericht::ToggleGroupColumn(TUserTVObj* UserTvObj, TTvEx* Tv, TColumnIndex Column) {
    if (!UserTvObj || !Tv || UserTvObj->DataFillType() != TDataFillType::dftManual)
        return;
    // Choosing the grouped column again ends the grouping, and -1 stands for none. With column 2
    // grouped, 2 gives -1, while 3 moves the grouping straight to column 3.
    const bool on = Tv->ActiveGroupColumn != Column;
    Tv->ActiveGroupColumn = on ? Column : -1;
    // Root, tree lines and the selection held to one level make sense only with headings above the
    // rows, so these options go on and off with the grouping.
    auto selection = Tv->SelectionOptions();
    selection.setFlag(vt::TVTSelectionOption::toLevelSelectConstraint, on);
    Tv->SetSelectionOptions(selection);
    auto paint = Tv->PaintOptions();
    paint.setFlag(vt::TVTPaintOption::toShowRoot, on);
    paint.setFlag(vt::TVTPaintOption::toShowTreeLines, on);
    Tv->SetPaintOptions(paint);
    // The new group column takes effect when the nodes are built again, so the grid is refilled
    // once the options are set.
    if (Tv->OnFillTv)
        Tv->OnFillTv(Tv, Column);
}

void TfrmMDIBericht::TvFillTv(TBaseVirtualTree* Sender, TColumnIndex) {
    auto* tv = qobject_cast<TTvEx*>(Sender);
    auto* holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
    if (!holder)
        return;
    // A manual grid is built anew from its holder's rows and then expanded, so grouped rows are in
    // view at once. For the other fill types RefreshAutoFill does the work.
    if (holder->DataFillType() == TDataFillType::dftManual) {
        TUserTVObjBinding::CopyUserRowsToTv(*holder);
        tv->FullExpand();
    } else {
        RefreshAutoFill();
    }
}

void TfrmMDIBericht::actStrgAltGExecute() {
    TTvEx* tv = focusedGrid();
    auto* holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
    if (holder && tv->FocusedColumn() >= 0)
        ToggleGroupColumn(holder, tv, tv->FocusedColumn());
}

// --- search, drag ---

void TfrmMDIBericht::TvIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText,
                                         int& Result) {
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Holder || !Node || !runMode())
        return;
    QString text;
    // Searches the text as the cell shows it, program included, in the column that has the focus,
    // not the stored item.
    TvGetText(Sender, Node, site.Tv->FocusedColumn(), vt::TVSTTextType::ttNormal, text);
    // Compares only as many characters as both texts have: "mei" against "Meier" compares three,
    // ignoring case, and gives 0, a match.
    const qsizetype length = std::min(text.size(), SearchText.size());
    Result = QString::compare(text.left(length), SearchText.left(length), Qt::CaseInsensitive);
}

void TfrmMDIBericht::TvDragAllowed(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                   bool& Allowed) {
    if (FBericht && FBericht->EditMode()) {
        Allowed = false;
        return;
    }
    const TMdiTvSite site = mdiTvSite(Sender, Node);
    if (!site.Tv)
        return;
    site.Tv->GlobalOldFocusedColumn = site.Tv->FocusedColumn();
    if (mdiTvForwarded(site)) {
        if (OnTvDragAllowed)
            OnTvDragAllowed(site.Holder, Sender, Node, Column, Allowed);
    } else if (mdiTvManual(site)) {
        // Rows of a manual grid can be dragged if the holder permits it and no column is grouped.
        Allowed = site.Holder->DragDrop() && site.Tv->ActiveGroupColumn < 0;
    }
}

void TfrmMDIBericht::TvDragOver(TBaseVirtualTree* Sender, QObject* Source, vcl::TShiftState Shift,
                                vt::TDragState State, QPoint Pt, vt::TDropMode Mode, int& Effect, bool& Accept) {
    // The drag is accepted from the start, and a host may refuse it through Accept for its own
    // grids. What a manual grid does with the source is decided in TvDragDrop.
    Accept = true;
    const TMdiTvSite site = mdiTvSite(Sender, nullptr);
    if (mdiTvForwarded(site) && OnTvDragOver)
        OnTvDragOver(site.Holder, Sender, Source, Shift, State, Pt, Mode, Effect, Accept);
}

void TfrmMDIBericht::TvDragDrop(TBaseVirtualTree* Sender, QObject* Source, const QMimeData* DataObject,
                                const QStringList& Formats, vcl::TShiftState Shift, QPoint Pt, int& Effect,
                                vt::TDropMode Mode) {
    const TMdiTvSite site = mdiTvSite(Sender, nullptr);
    if (!site.Tv)
        return;
    if (!Source) {
        // A file from outside: where it fell, for the file drop that follows.
        const THitInfo hit = site.Tv->GetHitTestInfoAt(Pt.x(), Pt.y());
        // This shared record has to be filled before DoOleDrag, which starts the file drop. A drop
        // beside the rows leaves Node null and the serial at 0.
        TDropTargetInfo& target = DropTargetInfo();
        target.Form = this;
        target.Tree = site.Tv;
        target.Node = site.Tv->GetNodeAt(Pt);
        target.NodeSerial = target.Node ? target.Node->Serial() : 0;
        target.Column = hit.HitColumn;
        // Pt is relative to the grid's viewport, so it goes through screen coordinates to reach
        // those of the form's client area.
        DoOleDrag(ClientWidget().mapFromGlobal(site.Tv->viewport()->mapToGlobal(Pt)),
                  TBaseVirtualTree::DroppedFiles(DataObject));
        return;
    }
    if (mdiTvForwarded(site)) {
        if (OnTvDragDrop)
            OnTvDragDrop(site.Holder, Sender, Source, DataObject, Formats, Shift, Pt, Effect, Mode);
    } else if (mdiTvManual(site)) {
        // A manual grid takes drops from another grid or from itself; a source that is not a grid
        // is ignored.
        if (auto* source = qobject_cast<TTvEx*>(Source))
            DragDropTvToTv(source, site.Tv, Pt);
    }
}

} // namespace korvanta
