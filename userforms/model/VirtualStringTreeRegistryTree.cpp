/*
 * Copies a tree's look between the live tree and the stored record, in both directions. Both saves
 * share saveColumn and saveTreeLook, so they differ only in which columns go to the record and
 * which to the user column fields. Loading with user columns first runs the plain load, then
 * appends one tree column per field and moves these until they stand where the fields want them.
 * Own columns are matched by index, user columns by caption.
 */
#include "model/VirtualStringTreeRegistry.h"

#include "CustomUserColumnFields.h"
#include "TVJobs.h"
#include "core/Font.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <exception>

namespace korvanta {

namespace {

// The position passes of the user columns end here: two user columns of one caption move the same
// tree column and never both stand where they want.
constexpr int MaxPositionPasses = 151;

// A missing entry is appended at the end, so it lands at Index only when the indexes come in
// ascending order without gaps, as both callers pass them. With 2 entries, Index 2 adds the entry
// at 2; a first call with Index 5 would also add it at 2.
void saveColumn(TVirtualStringTreeRegistryColumns& Entries, const TVirtualTreeColumn& Column, int Index) {
    TVirtualStringTreeRegistryColumn* entry = Index < Entries.Count() ? Entries.Items(Index) : Entries.Add();
    const vt::TVTColumnOptions options = Column.Options();
    entry->SetWidth(Column.Width());
    entry->SetPosition(Column.Position());
    // The tree keeps these two switches as positive options and the record as negative ones, hence
    // the negation: a column without coEnabled is stored as Disabled = true.
    entry->SetDisabled(!options.testFlag(vt::TVTColumnOption::coEnabled));
    entry->SetNoSort(!options.testFlag(vt::TVTColumnOption::coShowDropMark));
    entry->SetVisible(options.testFlag(vt::TVTColumnOption::coVisible));
}

// Works on a copy of the target font, so whatever is not set here is carried over from it, and the
// target changes in one Assign instead of once per attribute.
void loadFont(TFont& Font, const AnsiString& Name, int Size, vcl::TFontStyles Style) {
    TFont font;
    font.Assign(Font);
    font.SetName(Name.toQString());
    font.SetSize(Size);
    font.SetStyle(Style);
    Font.Assign(font);
}

// The user column's tree column: the first whose caption is the caption of tree column Index.
TVirtualTreeColumn* userTreeColumn(TVirtualStringTree& Tv, int Index) {
    const TVirtualTreeColumn* column = Tv.Header()->Columns()->Items(Index);
    return column ? TvColumnOfCaption(&Tv, column->Text()) : nullptr;
}

// The values every save takes after the columns: sorting, heights, fonts, background, sub-sorts.
void saveTreeLook(TVirtualStringTreeRegistry& R, TVirtualStringTree& Tv) {
    const TVTHeader& header = *Tv.Header();
    R.SetSortColumn(header.SortColumn());
    R.SetSortDirection(header.SortDirection());
    R.SetDefaultNodeHeight(Tv.DefaultNodeHeight());
    R.SetIndent(Tv.Indent());
    R.SetFontName(AnsiString(Tv.Font()->Name()));
    R.SetFontSize(Tv.Font()->Size());
    R.SetFontStyle(Tv.Font()->Style());
    R.SetHeaderHeight(header.Height());
    R.SetHeaderFontName(AnsiString(header.Font()->Name()));
    R.SetHeaderFontSize(header.Font()->Size());
    R.SetHeaderFontColor(header.Font()->Color());
    R.SetHeaderFontStyle(header.Font()->Style());
    R.SetShowBackground(Tv.PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground));
    R.SubSortColumnsRegistry = header.Columns()->SubSortColumnsRegistry;
}

} // namespace

void TVirtualStringTreeRegistry::SaveVirtualStringTree(TVirtualStringTree* Tv) {
    if (!Tv)
        return;
    SetDefaultText(AnsiString(Tv->DefaultText()));
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        saveColumn(*FColumns, *columns.Items(i), i);
    saveTreeLook(*this, *Tv);
}

void TVirtualStringTreeRegistry::LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns) {
    if (!Tv)
        return;
    Tv->SetDefaultText(DefaultText().toQString());
    TVTHeader& header = *Tv->Header();
    TVirtualTreeColumns& columns = *header.Columns();
    try {
        // Only the size of Columns counts, its values are not read. With 4 values, 6 tree columns
        // and 3 entries, columns 0 to 2 are loaded and the others keep their layout.
        for (int i = 0; i < Columns.size() && i < columns.Count() && i < FColumns->Count(); ++i) {
            const TVirtualStringTreeRegistryColumn& entry = *FColumns->Items(i);
            TVirtualTreeColumn& column = *columns.Items(i);
            column.SetWidth(entry.Width());
            column.SetPosition(entry.Position());
            // Starting from the column's present options leaves all flags but the visibility as
            // they are; Disabled and NoSort of the entry are not applied here.
            vt::TVTColumnOptions options = column.Options();
            options.setFlag(vt::TVTColumnOption::coVisible, entry.Visible());
            column.SetOptions(options);
        }
    } catch (const std::exception& e) {
        // Columns handled before the failure keep their new layout, and the settings below are
        // still applied.
        Report(ptException,
               QStringLiteral("TVirtualStringTreeRegistry.LoadVirtualStringTree... ") + ExceptionMessage(e));
    }
    header.SetSortColumn(SortColumn());
    header.SetSortDirection(SortDirection());
    Tv->SetDefaultNodeHeight(DefaultNodeHeight());
    Tv->SetIndent(Indent());
    loadFont(*Tv->Font(), FontName(), FontSize(), FontStyle());
    header.SetHeight(HeaderHeight());
    loadFont(*header.Font(), HeaderFontName(), HeaderFontSize(), HeaderFontStyle());
    // loadFont takes no colour, so the header's colour is set separately, after the font has been
    // assigned.
    header.Font()->SetColor(HeaderFontColor());
    Tv->SetPaintOptions(Tv->PaintOptions().setFlag(vt::TVTPaintOption::toShowBackground, ShowBackground()));
    columns.SubSortColumnsRegistry = SubSortColumnsRegistry;
}

void TVirtualStringTreeRegistry::SaveVirtualStringTreeWithUserColumnFields(
    TVirtualStringTree* Tv, int OwnColumns, TCustomUserColumnFields* UserColumnFields) {
    if (!Tv)
        return;
    SetDefaultText(AnsiString(Tv->DefaultText()));
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // The bound is inclusive: OwnColumns = 4 saves the five columns 0 to 4. OwnColumns is thus the
    // index of the last own column, not their number.
    for (int i = 0; i <= OwnColumns && i < columns.Count(); ++i)
        saveColumn(*FColumns, *columns.Items(i), i);
    saveTreeLook(*this, *Tv);
    // The own columns and the look are already saved at this point, so a null field list skips
    // only the user columns.
    if (!UserColumnFields)
        return;
    for (int f = 0; f < UserColumnFields->Count(); ++f) {
        TCustomUserColumnField& field = *UserColumnFields->Items(f);
        // Every tree column is compared, and the loop goes on after a match, so of several columns
        // with the field's caption the one with the highest index leaves its values. A field
        // without a matching column keeps what it had.
        for (int i = 0; i < columns.Count(); ++i) {
            const TVirtualTreeColumn& column = *columns.Items(i);
            if (column.Text().compare(field.Name(), Qt::CaseInsensitive) != 0)
                continue;
            const vt::TVTColumnOptions options = column.Options();
            field.SetColumnWidht(column.Width());
            field.SetColumnPosition(column.Position());
            field.SetDisabled(!options.testFlag(vt::TVTColumnOption::coEnabled));
            field.SetNoSort(!options.testFlag(vt::TVTColumnOption::coShowDropMark));
            field.SetShowInList(options.testFlag(vt::TVTColumnOption::coVisible));
            field.SetAlignment(column.Alignment());
        }
    }
}

void TVirtualStringTreeRegistry::LoadVirtualStringTreeWithUserColumnFields(
    TVirtualStringTree* Tv, const QVector<int>& Columns, TCustomUserColumnFields* UserColumnFields) {
    if (!Tv)
        return;
    LoadVirtualStringTree(Tv, Columns);
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // Taken before any user column is added, so the column of field f gets index first + f: with 5
    // columns in the tree, field 2 is column 7. Columns are appended on each call, so the tree
    // should come here without user columns from an earlier load.
    const int first = columns.Count();
    if (!UserColumnFields)
        return;
    for (int f = 0; f < UserColumnFields->Count(); ++f) {
        const TCustomUserColumnField& field = *UserColumnFields->Items(f);
        TVirtualTreeColumn& column = *columns.Add();
        vt::TVTColumnOptions options = column.Options();
        options.setFlag(vt::TVTColumnOption::coVisible, field.ShowInList());
        options.setFlag(vt::TVTColumnOption::coEnabled, !field.Disabled());
        options.setFlag(vt::TVTColumnOption::coShowDropMark, !field.NoSort());
        column.SetOptions(options);
        column.SetText(field.Name());
        column.SetWidth(field.ColumnWidht());
        column.SetAlignment(field.Alignment());
    }
    // The header refused a sort column among the user columns while they were not there yet.
    Tv->Header()->SetSortColumn(SortColumn());
    const int count = UserColumnFields->Count();
    // Moving one column shifts those in between, so a single pass can push away a column already
    // placed. Say own column A stands at 0, X at 1 and Y at 2, while X wants 1 and Y wants 0. The
    // first pass leaves X, then moves Y to 0, which pushes X to 2; the second pass moves X back to
    // 1 and all is settled. If the positions never agree, the last arrangement stays and nothing
    // is reported.
    for (int pass = 0; pass < MaxPositionPasses; ++pass) {
        for (int f = 0; f < count; ++f) {
            if (TVirtualTreeColumn* column = userTreeColumn(*Tv, first + f))
                column->SetPosition(UserColumnFields->Items(f)->ColumnPosition());
        }
        bool settled = true;
        for (int f = 0; f < count && settled; ++f) {
            const TVirtualTreeColumn* column = userTreeColumn(*Tv, first + f);
            // A field whose tree column is not found counts as settled, since otherwise it would
            // use up all the passes.
            settled = !column || column->Position() == UserColumnFields->Items(f)->ColumnPosition();
        }
        if (settled)
            return;
    }
}

} // namespace korvanta
