// The keys of the grid properties: what one key and value change in a grid and its holder.
#include "holders/UserTVObjBinding.h"

#include "TVJobs.h"
#include "WindowManager.h"

#include "interpreter/Program.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QFileInfo>

#include <iterator>

namespace korvanta {

namespace {

// Applies one named grid property, given as text, to a tree and to the holder that stores it.
// SetTvValue finds the name in the table TvValueKeys and calls the function beside it with a
// TTvValueSite, which bundles tree, holder, value and columns for that one call and turns the text
// into a switch, a number or a bounded enumeration value. Functions for shared properties write
// the same value to both sides so that they agree. Column keys work on the focused or the selected
// columns, and some carry the change on into the cells of the rows. Nothing is kept here between
// calls.
struct TTvValueSite {
    TVirtualStringTree* Tv;
    TUserTVObj& Holder;
    const QString& Value;
    const TUserTVObjBinding::TTvValueColumns& Columns;

    bool Switch() const { return IsJaText(Value); }
    // Text that cannot be read as a number gives the default 0, which Choice then takes as the
    // first value of its enumeration.
    int Number() const { return StrToLongDef(Value, 0); }
    // The number as a value of an enumeration of Count values; false outside them.
    bool Choice(int Count, int& Result) const {
        // Result is written even when the answer is false, so a caller has to leave at once in
        // that case. With a Count of 2, the numbers 0 and 1 pass.
        Result = Number();
        return Result >= 0 && Result < Count;
    }
    // Null for a column without a field, so callers test the result before using it.
    TUserColumnField* Field(int Column) const {
        TUserColumnFields* fields = Holder.UserColumnFields();
        return Column >= 0 && Column < fields->Count() ? fields->GetItem(Column) : nullptr;
    }
    TVirtualTreeColumn* HeaderColumn(int Column) const { return Tv->Header()->Columns()->Items(Column); }
    // Every row's cell at Column; rows without one are skipped.
    template <class F> void EachCell(int Column, F&& Change) const {
        TUserRows* rows = Holder.UserRows();
        for (int r = 0; r < rows->Count(); ++r) {
            TUserCells* cells = rows->GetItem(r)->UserCells();
            if (Column >= 0 && Column < cells->Count())
                Change(*cells->GetItem(Column));
        }
    }
    void EachNode(vt::TCheckType CheckType) const {
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
            Tv->SetCheckType(node, CheckType);
    }
    // Header column and column field are tested apart, so either one is aligned even if the other
    // is missing.
    void Align(int Column, vcl::TAlignment Alignment) const {
        if (TVirtualTreeColumn* column = HeaderColumn(Column))
            column->SetAlignment(Alignment);
        if (TUserColumnField* field = Field(Column))
            field->SetAlignment(Alignment);
    }
};

using TTvValueApply = void (*)(const TTvValueSite& Site);

// The holder's drop-down program while it has no source yet; null otherwise.
TProgram* tvValueEmptyDropDownProgram(const TUserTVObj& Holder) {
    TProgram* program = Holder.OnOpenDropDownList();
    return program && program->Source().isEmpty() ? program : nullptr;
}

// Option and setter are template arguments, which makes every use a plain function that fits the
// key table. setFlag changes this one option and leaves the rest of the set as it was. The next
// three templates do the same for the paint, selection and header options.
template <vt::TVTMiscOption Option, void (TUserTVObj::*Setter)(const bool&)>
void tvValueMisc(const TTvValueSite& S) {
    S.Tv->SetMiscOptions(S.Tv->MiscOptions().setFlag(Option, S.Switch()));
    (S.Holder.*Setter)(S.Switch());
}

template <vt::TVTPaintOption Option, void (TUserTVObj::*Setter)(const bool&)>
void tvValuePaint(const TTvValueSite& S) {
    S.Tv->SetPaintOptions(S.Tv->PaintOptions().setFlag(Option, S.Switch()));
    (S.Holder.*Setter)(S.Switch());
}

template <vt::TVTSelectionOption Option, void (TUserTVObj::*Setter)(const bool&)>
void tvValueSelection(const TTvValueSite& S) {
    S.Tv->SetSelectionOptions(S.Tv->SelectionOptions().setFlag(Option, S.Switch()));
    (S.Holder.*Setter)(S.Switch());
}

template <vt::TVTHeaderOption Option, void (TUserTVObj::*Setter)(const bool&)>
void tvValueHeader(const TTvValueSite& S) {
    TVTHeader* header = S.Tv->Header();
    header->SetOptions(header->Options().setFlag(Option, S.Switch()));
    (S.Holder.*Setter)(S.Switch());
}

// A switch the holder stores and the grid does not show.
template <void (TUserTVObj::*Setter)(const bool&)> void tvValueHolderSwitch(const TTvValueSite& S) {
    (S.Holder.*Setter)(S.Switch());
}

// A number the grid and the holder take alike.
template <void (TBaseVirtualTree::*TreeSetter)(int), void (TUserTVObj::*Setter)(const int&)>
void tvValueNumber(const TTvValueSite& S) {
    (S.Tv->*TreeSetter)(S.Number());
    (S.Holder.*Setter)(S.Number());
}

void tvValueBackgroundFilename(const TTvValueSite& S) {
    // An unchanged name ends here, so the picture is not loaded a second time.
    if (S.Value == S.Holder.BackgroundFilename().toQString())
        return;
    const QFileInfo file(S.Value);
    if (!S.Value.isEmpty() && file.isFile()) {
        SetTvShowBackground(S.Tv, true);
        // A file that is there but no picture shows nothing either.
        if (SetTvBackgroundPicture(S.Tv, S.Value)) {
            S.Holder.SetBackgroundFilename(AnsiString(S.Value));
            return;
        }
    }
    // Reached for an empty name, a name that is no file and a file that gave no picture. The
    // background is switched off again and the stored name emptied, so the holder does not keep a
    // name that shows nothing.
    SetTvShowBackground(S.Tv, false);
    S.Holder.SetBackgroundFilename(AnsiString());
}

void tvValueBorderStyle(const TTvValueSite& S) {
    int style = 0;
    if (!S.Choice(2, style))
        return;
    S.Tv->SetBorderStyle(vcl::TBorderStyle(style));
    S.Holder.SetBorderStyle(vcl::TBorderStyle(style));
}

void tvValueColor(const TTvValueSite& S) {
    S.Tv->SetColor(S.Number());
    S.Holder.SetColor(S.Number());
}

// Besides the default, the nodes already there get the new height one by one and the header takes
// it too, so old and new rows match.
void tvValueDefaultNodeHeight(const TTvValueSite& S) {
    const int height = S.Number();
    S.Tv->SetDefaultNodeHeight(height);
    S.Holder.SetDefaultNodeHeight(height);
    for (PVirtualNode node = S.Tv->GetFirst(); node; node = S.Tv->GetNext(node))
        S.Tv->SetNodeHeight(node, height);
    S.Tv->Header()->SetHeight(height);
}

void tvValueSwitchRowColor(const TTvValueSite& S) {
    // The tree receives the switch as its default text, 1 or 0, while the holder keeps it as a
    // Boolean.
    S.Tv->SetDefaultText(QString::fromLatin1(S.Switch() ? "1" : "0"));
    S.Holder.SetSwitchRowColor(S.Switch());
}

void tvValueDirectInput(const TTvValueSite& S) {
    // Direct input and incremental search exclude each other: switching the one on sets the search
    // to isNone, switching it off brings back the search over visible nodes.
    S.Tv->SetIncrementalSearch(S.Switch() ? vt::TVTIncrementalSearch::isNone
                                          : vt::TVTIncrementalSearch::isVisibleOnly);
    S.Holder.SetDirectInput(S.Switch());
}

void tvValueCheckSupport(const TTvValueSite& S) {
    S.Tv->SetMiscOptions(S.Tv->MiscOptions().setFlag(vt::TVTMiscOption::toCheckSupport, S.Switch()));
    // Switching on gives the existing nodes the holder's check type; switching off clears the
    // option and leaves the node types as they are.
    if (S.Switch())
        S.EachNode(S.Holder.CheckType());
    S.Holder.SetCheckedMode(S.Switch());
}

void tvValueCheckType(const TTvValueSite& S) {
    int type = 0;
    // The added one makes ctButton itself the last number accepted; a number beyond it changes
    // neither holder nor nodes.
    if (!S.Choice(int(vt::TCheckType::ctButton) + 1, type))
        return;
    S.Holder.SetCheckType(vt::TCheckType(type));
    S.EachNode(S.Holder.CheckType());
}

void tvValueColumnText(const TTvValueSite& S) {
    // A caption belongs to a single column, so this key uses the focused one, unlike the keys
    // below that run over the selection.
    const int column = S.Columns.Focused;
    if (TVirtualTreeColumn* header = S.HeaderColumn(column))
        header->SetText(S.Value);
    if (TUserColumnField* field = S.Field(column))
        field->SetName(S.Value);
}

void tvValueColumnAlignment(const TTvValueSite& S) {
    int alignment = 0;
    if (!S.Choice(int(vcl::TAlignment::taCenter) + 1, alignment))
        return;
    for (int column : S.Columns.Selected)
        S.Align(column, vcl::TAlignment(alignment));
}

void tvValueColumnDatentyp(const TTvValueSite& S) {
    int type = 0;
    if (!S.Choice(int(uftBitmap) + 1, type))
        return;
    for (int column : S.Columns.Selected) {
        // A column without a field is skipped together with its cells, so that cells do not take a
        // type their column does not have.
        TUserColumnField* field = S.Field(column);
        if (!field)
            continue;
        field->SetUserColumnFieldType(TUserColumnFieldType(type));
        S.EachCell(column, [field](TUserCell& Cell) { Cell.SetCellType(field->UserColumnFieldType()); });
    }
}

// Sets the help of the selected columns and what follows from it. A date gives date cells aligned
// left, a number gives integer cells aligned right, an account list gives text cells aligned left.
// Contacts do the same as an account list when DialogHelpComponents is set, and otherwise leave
// type and alignment alone, as chcInterRun does.
void tvValueHelpComponents(const TTvValueSite& S) {
    int value = 0;
    if (!S.Choice(int(chcContacts) + 1, value))
        return;
    const auto help = TCellHelpComponent(value);
    const bool contactsAsList = help == chcContacts && S.Columns.DialogHelpComponents;
    // The cell type and the column alignment that follow from the help; none for the others.
    TUserColumnFieldType type = uftNone;
    if (help == chcDate)
        type = uftDate;
    else if (help == chcNumber)
        type = uftInteger;
    else if (help == chcAccountList || contactsAsList)
        type = uftString;
    for (int column : S.Columns.Selected) {
        if (TUserColumnField* field = S.Field(column))
            field->SetCellHelpComponent(help);
        S.EachCell(column, [help, type](TUserCell& Cell) {
            Cell.SetCellHelpComponent(help);
            // uftNone stands here for no type that follows from the help, so the cell keeps the
            // one it has.
            if (type != uftNone)
                Cell.SetCellType(type);
        });
        if (help == chcNumber)
            S.Align(column, vcl::TAlignment::taRightJustify);
        else if (type != uftNone)
            S.Align(column, vcl::TAlignment::taLeftJustify);
    }
    // One program serves every column: it is asked for once.
    if (help != chcInterRun || S.Columns.Selected.isEmpty())
        return;
    // A caller that supplies OpenProgramCenter gets the tree and the program through it; otherwise
    // the window is opened here. Both ways act only while the drop-down program has an empty
    // source, so a program already written is not opened.
    if (!S.Columns.OpenProgramCenter)
        TUserTVObjBinding::OpenEmptyDropDownProgram(S.Tv, S.Holder, S.Columns.ProgramCenterOwner);
    else if (TProgram* program = tvValueEmptyDropDownProgram(S.Holder))
        S.Columns.OpenProgramCenter(S.Tv, program);
}

void tvValueColumnReadOnly(const TTvValueSite& S) {
    const bool readOnly = S.Switch();
    for (int column : S.Columns.Selected) {
        // The field and the cells both need the flag: cells added later copy it from the field,
        // while existing cells hold their own.
        if (TUserColumnField* field = S.Field(column))
            field->SetReadOnly(readOnly);
        S.EachCell(column, [readOnly](TUserCell& Cell) { Cell.SetReadOnly(readOnly); });
    }
}

using MO = vt::TVTMiscOption;
using PO = vt::TVTPaintOption;
using SO = vt::TVTSelectionOption;
using HO = vt::TVTHeaderOption;

// The keys, each with what it changes.
const struct TTvValueKey {
    // Compared without regard to case, so no two keys may differ in case alone: the first match
    // wins and ends the search.
    const char* Key;
    TTvValueApply Apply;
} TvValueKeys[] = {
    {"BackgroundFilename", tvValueBackgroundFilename},
    {"BackgroundXOffset",
     tvValueNumber<&TBaseVirtualTree::SetBackgroundOffsetX, &TUserTVObj::SetBackgroundXOffset>},
    {"BackgroundYOffset",
     tvValueNumber<&TBaseVirtualTree::SetBackgroundOffsetY, &TUserTVObj::SetBackgroundYOffset>},
    {"BorderStyle", tvValueBorderStyle},
    {"Color", tvValueColor},
    {"DefaultNodeHeight", tvValueDefaultNodeHeight},
    {"Indent", tvValueNumber<&TBaseVirtualTree::SetIndent, &TUserTVObj::SetIndent>},
    {"Margin", tvValueNumber<&TBaseVirtualTree::SetMargin, &TUserTVObj::SetMargin>},
    {"ShowHorzGridLines", tvValuePaint<PO::toShowHorzGridLines, &TUserTVObj::SetShowHorzGridLines>},
    {"ShowVertGridLines", tvValuePaint<PO::toShowVertGridLines, &TUserTVObj::SetShowVertGridLines>},
    {"ShowCellHint", tvValueHolderSwitch<&TUserTVObj::SetShowCellHint>},
    {"SwitchRowColor", tvValueSwitchRowColor},
    {"Editable", tvValueMisc<MO::toEditable, &TUserTVObj::SetEditable>},
    {"DirectInput", tvValueDirectInput},
    {"GridExtensions", tvValueMisc<MO::toGridExtensions, &TUserTVObj::SetGridExtensions>},
    {"ExtendedFocus", tvValueSelection<SO::toExtendedFocus, &TUserTVObj::SetExtendedFocus>},
    {"FullRowSelect", tvValueSelection<SO::toFullRowSelect, &TUserTVObj::SetFullRowSelect>},
    {"MultiSelect", tvValueSelection<SO::toMultiSelect, &TUserTVObj::SetMultiSelect>},
    {"LevelSelectConstraint",
     tvValueSelection<SO::toLevelSelectConstraint, &TUserTVObj::SetLevelSelectConstraint>},
    {"RightClickSelect", tvValueSelection<SO::toRightClickSelect, &TUserTVObj::SetRightClickSelect>},
    {"SiblingSelectConstraint",
     tvValueSelection<SO::toSiblingSelectConstraint, &TUserTVObj::SetSiblingSelectConstraint>},
    {"CheckSupport", tvValueCheckSupport},
    {"CheckType", tvValueCheckType},
    {"DragDrop", tvValueHolderSwitch<&TUserTVObj::SetDragDrop>},
    {"HeaderVisible", tvValueHeader<HO::hoVisible, &TUserTVObj::SetHeaderVisible>},
    {"HeaderShowSortGlyphs", tvValueHeader<HO::hoShowSortGlyphs, &TUserTVObj::SetHeaderShowSortGlyphs>},
    {"HeaderWantSortColumns", tvValueHolderSwitch<&TUserTVObj::SetWantSortColumns>},
    {"ColumnText", tvValueColumnText},
    {"ColumnAlignment", tvValueColumnAlignment},
    {"ColumnDatentyp", tvValueColumnDatentyp},
    {"HelpComponents", tvValueHelpComponents},
    {"ColumnReadOnly", tvValueColumnReadOnly},
};
// A key added or removed has to change this number as well, or the build stops.
static_assert(std::size(TvValueKeys) == 32);

} // namespace

void TUserTVObjBinding::OpenEmptyDropDownProgram(TVirtualStringTree* Tv, TUserTVObj& Holder,
                                                 ComponentCore* Owner) {
    TProgram* program = tvValueEmptyDropDownProgram(Holder);
    if (!program)
        return;
    // Tree and program are handed over through these shared fields and not as arguments, so they
    // have to be set before the window opens.
    WindowManager().Control1 = Tv;
    WindowManager().Program1 = program;
    WindowManager().OpenWindow(Owner, AnsiString("TfrmMDIProgramCenter"));
}

// The result tells whether the name is known, not whether the value was taken: BorderStyle with
// the value 7 changes nothing and still returns true. A null tree gives false before any lookup.
bool TUserTVObjBinding::SetTvValue(TVirtualStringTree* Tv, TUserTVObj& Holder, const QString& PropertyName,
                                   const QString& Value, const TTvValueColumns& Columns) {
    if (!Tv)
        return false;
    bool known = false;
    for (const TTvValueKey& key : TvValueKeys) {
        if (PropertyName.compare(QLatin1String(key.Key), Qt::CaseInsensitive) != 0)
            continue;
        // The site refers to the caller's holder, value and columns and lives just for this call,
        // so an Apply function must not keep it.
        key.Apply(TTvValueSite{Tv, Holder, Value, Columns});
        known = true;
        break;
    }
    Tv->viewport()->update();
    return known;
}

} // namespace korvanta
