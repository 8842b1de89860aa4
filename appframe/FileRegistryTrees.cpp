/*
 * Stores and restores the layout and fonts of tree views through the typed reads and writes of the
 * settings accessor. The tree's object name prefixes the keys, so trees sharing a file need
 * different names, and renaming a tree orphans its stored layout. Saving and loading mirror each
 * other key by key through the shared key builders. The basic pair handles columns, sorting and
 * display flags, the font pair handles heights and fonts, and the Ex pair runs both. The
 * user-column pair builds on Ex and adds columns whose values are keyed by the field's GUID.
 */
#include "FileRegistry.h"

#include "ApplicationFonts.h"
#include "Languages.h"
#include "WordLists.h"
#include "core/Font.h"
#include "forms/FormScaling.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <limits>

namespace korvanta {

namespace {

// The row height and header height of every tree, which nothing changes.
constexpr int FileRegistryTvDefaultHeight = 23;

// A caption in the active language when the application's word list holds another language
// than the first and that one is active. A caption no list holds keeps its text: many trees have
// captions of their own, which would otherwise all read "Language-Error".
QString fileRegistryColumnCaption(const QString& Caption) {
    // An active index of 0 is the first language, in which the captions are taken to be written
    // already, so nothing is looked up for it.
    const TLanguages* languages = ApplicationLanguages();
    if (!languages || languages->Count() <= 1 || languages->ActiveLanguageIndex() <= 0)
        return Caption;
    // The lookup answers an unknown caption with LanguageErrorText; that answer is swapped for the
    // original caption.
    const QString translated = TranslateText(Caption, Caption);
    return translated == LanguageErrorText && Caption != LanguageErrorText ? Caption : translated;
}

// Tree "tvList", index 2 and field "Width" give "tvList.Header.Columns[2].Width". The marker is
// replaced in the literal before the tree name is joined, so a percent sign in the name does no
// harm.
QString fileRegistryColumnKey(const QString& Tree, int Index, const char* Field) {
    return Tree + QStringLiteral(".Header.Columns[%1].").arg(Index) + QLatin1String(Field);
}

// This key holds the number of entries in one sort set and is also the stem of the entries' own
// keys.
QString fileRegistrySortSetKey(const QString& Tree, int Set) {
    return Tree + QStringLiteral(".SortSubsetItemsCount[%1]").arg(Set);
}

// For "tvList", set 0 and entry 1 this gives "tvList.SortSubsetItemsCount[0][1].ColumnIndex".
QString fileRegistrySortEntryKey(const QString& Tree, int Set, int Entry, const char* Field) {
    return fileRegistrySortSetKey(Tree, Set) + QStringLiteral("[%1].").arg(Entry) + QLatin1String(Field);
}

// The GUID identifies the field, not its column index, so stored widths and positions still find
// their field after other fields are added, removed or reordered.
QString fileRegistryUserFieldKey(const QString& Tree, const TUserColumnFieldInfo& Field, const char* What) {
    return Tree + QStringLiteral(".UserField") + Field.GUID + QLatin1Char('.') + QLatin1String(What);
}

} // namespace

// For callers with no interest in the last focused cell: both values are read and thrown away.
void TFileRegistry::LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns) {
    int lastColumn = 0;
    int lastRow = 0;
    LoadVirtualStringTree(Tv, Columns, lastColumn, lastRow);
}

// Applies the stored layout, with a default for each missing value, so it also sets up a tree that
// was never saved. LastColumn and LastRow are only handed back; focusing that cell is left to the
// caller. A null tree leaves both as they were.
void TFileRegistry::LoadVirtualStringTree(TVirtualStringTree* Tv, const QVector<int>& Columns,
                                          int& LastColumn, int& LastRow) {
    if (!Tv)
        return;
    const QString name = Tv->objectName();
    // Automatic sorting goes off before the sort column and direction are set below, and it is not
    // switched on again here.
    Tv->SetAutoOptions(Tv->AutoOptions() & ~vt::TVTAutoOptions(vt::TVTAutoOption::toAutoSort));
    Tv->SetPaintOptions(Tv->PaintOptions() | vt::TVTPaintOption::toUseExplorerTheme);
    TVTHeader& header = *Tv->Header();
    header.SetOptions(header.Options() | vt::TVTHeaderOption::hoDblClickResize);

    Tv->SetDefaultText(ReadString(name + QStringLiteral(".DefaultText"), QStringLiteral("0")));
    Tv->DirectInput = ReadBool(name + QStringLiteral(".DirectInput"), false);

    TVirtualTreeColumns& columns = *header.Columns();
    // Only columns that have a default width and also exist are loaded. With 5 widths and 7
    // columns, columns 5 and 6 keep their width, position and caption; surplus widths are ignored.
    const int count = std::min(int(Columns.size()), columns.Count());
    // Stored widths are at the running scale already: the window's scaling leaves them.
    constexpr int notStored = std::numeric_limits<int>::min();
    // The smallest int serves as a default no real width can equal, which tells a missing value
    // from a stored one. Probing column 0 is enough, because SaveVirtualStringTree writes the
    // widths of all columns together.
    if (count > 0 && ReadInteger(fileRegistryColumnKey(name, 0, "Width"), notStored) != notStored)
        KeepStoredSize(*Tv);
    columns.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        TVirtualTreeColumn& column = *columns.Items(i);
        column.SetWidth(ReadInteger(fileRegistryColumnKey(name, i, "Width"), Columns[i]));
        // A column without a stored position goes to its own index, which is the order the tree
        // was designed with.
        column.SetPosition(ReadInteger(fileRegistryColumnKey(name, i, "Position"), i));
        // Only the visible flag changes; the column's other options are carried over.
        column.SetOptions(column.Options().setFlag(
            vt::TVTColumnOption::coVisible, ReadBool(fileRegistryColumnKey(name, i, "Visible"), true)));
        column.SetText(fileRegistryColumnCaption(column.Text()));
    }
    columns.EndUpdate();

    // These two keys have no dot after the tree name: "tvListLastColumn". SaveVirtualStringTree
    // spells them the same way, and changing one side alone would lose the stored cell.
    LastColumn = ReadInteger(name + QStringLiteral("LastColumn"), 0);
    LastRow = ReadInteger(name + QStringLiteral("LastRow"), 0);
    // The sort column first: setting it resets the index of the set used last.
    header.SetSortColumn(ReadInteger(name + QStringLiteral(".Header.SortColumn"), NoColumn));
    // Only a stored 1 means descending; a missing or other value gives ascending. The save writes
    // the enum's number, so sdDescending has to keep the value 1. The sort sets below follow the
    // same rule.
    header.SetSortDirection(ReadInteger(name + QStringLiteral(".Header.SortDirection"), 0) == 1
                                ? vt::TSortDirection::sdDescending
                                : vt::TSortDirection::sdAscending);
    columns.LastSubSortColumnsIndex =
        ReadInteger(name + QStringLiteral(".Header.Columns.LastSubSortColumnsIndex"), -1);
    Tv->SetDefaultNodeHeight(
        ReadInteger(name + QStringLiteral(".DefaultNodeHeight"), FileRegistryTvDefaultHeight));
    Tv->SetIndent(ReadInteger(name + QStringLiteral(".Indent"), 18));
    TApplicationFonts& fonts = ApplicationFonts();
    // Only the font names are restored here. Sizes, styles and the row colour follow in
    // LoadVirtualStringTreeFonts.
    Tv->Font()->SetName(
        ReadString(name + QStringLiteral(".Font.Name"), fonts.TvRowFont()->FontName().toQString()));
    header.Font()->SetName(
        ReadString(name + QStringLiteral(".Header.Font.Name"), fonts.TvHeaderFont()->FontName().toQString()));
    Tv->SetPaintOptions(Tv->PaintOptions().setFlag(vt::TVTPaintOption::toShowBackground,
                                                   ReadBool(name + QStringLiteral(".ShowBackground"), true)));

    // A second load replaces the sets instead of adding them again.
    TSubSortColumnsRegistry sets;
    // The stored counts bound both loops. With a count of 2, sets 0 and 1 are read, each with as
    // many entries as its own count says; a missing count gives no sets, and the assignment below
    // then empties the tree's registry.
    const int setCount = ReadInteger(name + QStringLiteral(".SortSubsetCount"), 0);
    for (int i = 0; i < setCount; ++i) {
        TSubSortColumns set;
        const int entries = ReadInteger(fileRegistrySortSetKey(name, i), 0);
        for (int j = 0; j < entries; ++j) {
            TSubSortColumn entry;
            entry.ColumnIndex = ReadInteger(fileRegistrySortEntryKey(name, i, j, "ColumnIndex"), 0);
            entry.SortDirection = ReadInteger(fileRegistrySortEntryKey(name, i, j, "SortDirection"), 0) == 1
                                      ? vt::TSortDirection::sdDescending
                                      : vt::TSortDirection::sdAscending;
            entry.MainColumn = ReadInteger(fileRegistrySortEntryKey(name, i, j, "MainColumn"), 0);
            entry.MainColumnSortDirection =
                ReadInteger(fileRegistrySortEntryKey(name, i, j, "MainColumnSortDirection"), 0) == 1
                    ? vt::TSortDirection::sdDescending
                    : vt::TSortDirection::sdAscending;
            set.append(entry);
        }
        sets.append(set);
    }
    columns.SubSortColumnsRegistry = sets;

    SetTvFixedColumn(ReadBool(name + QStringLiteral(".FixedColumn"), false), Tv);
    Tv->BackgroundFilename = ReadString(name + QStringLiteral(".BackgroundFilename"), QString());
    Tv->ShowIcons = ReadBool(name + QStringLiteral(".ShowIcons"), true);
}

// Writes under the keys LoadVirtualStringTree reads, so a new value needs a line in both. It
// covers all columns of the tree, including any added after its own; how many of them are read
// back is decided by the width list at loading.
void TFileRegistry::SaveVirtualStringTree(TVirtualStringTree* Tv) {
    if (!Tv)
        return;
    const QString name = Tv->objectName();
    WriteString(name + QStringLiteral(".DefaultText"), Tv->DefaultText());
    WriteBool(name + QStringLiteral(".DirectInput"), Tv->DirectInput);
    const TVTHeader& header = *Tv->Header();
    const TVirtualTreeColumns& columns = *header.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TVirtualTreeColumn& column = *columns.Items(i);
        WriteInteger(fileRegistryColumnKey(name, i, "Width"), column.Width());
        WriteInteger(fileRegistryColumnKey(name, i, "Position"), column.Position());
        WriteBool(fileRegistryColumnKey(name, i, "Visible"), column.Visible());
    }
    // Without a focused node no row is written, so the row stored earlier stays in the file next
    // to the new column.
    WriteInteger(name + QStringLiteral("LastColumn"), Tv->FocusedColumn());
    if (PVirtualNode focused = Tv->FocusedNode())
        WriteInteger(name + QStringLiteral("LastRow"), int(focused->Index()));
    WriteInteger(name + QStringLiteral(".Header.Columns.LastSubSortColumnsIndex"),
                 columns.LastSubSortColumnsIndex);
    WriteInteger(name + QStringLiteral(".Header.SortColumn"), header.SortColumn());
    WriteInteger(name + QStringLiteral(".Header.SortDirection"), int(header.SortDirection()));
    WriteInteger(name + QStringLiteral(".DefaultNodeHeight"), Tv->DefaultNodeHeight());
    WriteInteger(name + QStringLiteral(".Indent"), Tv->Indent());
    WriteString(name + QStringLiteral(".Font.Name"), Tv->Font()->Name());
    WriteString(name + QStringLiteral(".Header.Font.Name"), header.Font()->Name());
    WriteBool(name + QStringLiteral(".ShowBackground"),
              Tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground));
    const TSubSortColumnsRegistry& sets = columns.SubSortColumnsRegistry;
    // Entries of an earlier, larger save are not deleted. If 3 sets were stored and 1 is left, the
    // keys of sets 1 and 2 remain, but the new count stops the load after set 0. The count of each
    // set protects its entries in the same way.
    WriteInteger(name + QStringLiteral(".SortSubsetCount"), int(sets.size()));
    for (int i = 0; i < sets.size(); ++i) {
        WriteInteger(fileRegistrySortSetKey(name, i), int(sets[i].size()));
        for (int j = 0; j < sets[i].size(); ++j) {
            const TSubSortColumn& entry = sets[i][j];
            WriteInteger(fileRegistrySortEntryKey(name, i, j, "ColumnIndex"), entry.ColumnIndex);
            WriteInteger(fileRegistrySortEntryKey(name, i, j, "SortDirection"), int(entry.SortDirection));
            WriteInteger(fileRegistrySortEntryKey(name, i, j, "MainColumn"), entry.MainColumn);
            WriteInteger(fileRegistrySortEntryKey(name, i, j, "MainColumnSortDirection"),
                         int(entry.MainColumnSortDirection));
        }
    }
    WriteBool(name + QStringLiteral(".FixedColumn"), Tv->FixedColumn);
    WriteString(name + QStringLiteral(".BackgroundFilename"), Tv->BackgroundFilename);
    WriteBool(name + QStringLiteral(".ShowIcons"), Tv->ShowIcons);
}

// Restores heights and complete fonts, with the application's row and header fonts as defaults.
// Row height and font names use the same keys as LoadVirtualStringTree, so running both gives the
// same result for them.
void TFileRegistry::LoadVirtualStringTreeFonts(TVirtualStringTree* Tv) {
    if (!Tv)
        return;
    const QString name = Tv->objectName();
    const TFontItem& row = *ApplicationFonts().TvRowFont();
    const TFontItem& head = *ApplicationFonts().TvHeaderFont();
    Tv->SetDefaultNodeHeight(
        ReadInteger(name + QStringLiteral(".DefaultNodeHeight"), FileRegistryTvDefaultHeight));
    TVTHeader& header = *Tv->Header();
    header.SetHeight(ReadInteger(name + QStringLiteral(".Header.Height"), FileRegistryTvDefaultHeight));
    // The stored values are gathered in a copy and assigned in one go. Starting from the tree's
    // current font keeps those properties that have no key.
    TFont font;
    font.Assign(*Tv->Font());
    font.SetName(ReadString(name + QStringLiteral(".Font.Name"), row.FontName().toQString()));
    font.SetSize(ReadInteger(name + QStringLiteral(".Font.Size"), row.Size()));
    // The style set is stored as one number, so fromInt here and toInt in the save have to stay a
    // matching pair.
    font.SetStyle(
        vcl::TFontStyles::fromInt(ReadInteger(name + QStringLiteral(".Font.Style"), row.GetStyle().toInt())));
    font.SetColor(ReadInteger(name + QStringLiteral(".Font.Color"), row.ForeColor()));
    Tv->Font()->Assign(font);
    // The copy is refilled from the header's font first; otherwise the row colour set above would
    // carry over. The header's colour has no key and stays as it is.
    font.Assign(*header.Font());
    font.SetName(ReadString(name + QStringLiteral(".Header.Font.Name"), head.FontName().toQString()));
    font.SetSize(ReadInteger(name + QStringLiteral(".Header.Font.Size"), head.Size()));
    font.SetStyle(vcl::TFontStyles::fromInt(
        ReadInteger(name + QStringLiteral(".Header.Font.Style"), head.GetStyle().toInt())));
    header.Font()->Assign(font);
}

// Counterpart of LoadVirtualStringTreeFonts. The header height is stored only here, so a tree
// saved without this method gets the default height from the font load.
void TFileRegistry::SaveVirtualStringTreeFonts(TVirtualStringTree* Tv) {
    if (!Tv)
        return;
    const QString name = Tv->objectName();
    const TVTHeader& header = *Tv->Header();
    WriteInteger(name + QStringLiteral(".DefaultNodeHeight"), Tv->DefaultNodeHeight());
    WriteInteger(name + QStringLiteral(".Header.Height"), header.Height());
    WriteString(name + QStringLiteral(".Font.Name"), Tv->Font()->Name());
    WriteInteger(name + QStringLiteral(".Font.Size"), Tv->Font()->Size());
    WriteInteger(name + QStringLiteral(".Font.Style"), Tv->Font()->Style().toInt());
    WriteInteger(name + QStringLiteral(".Font.Color"), Tv->Font()->Color());
    WriteString(name + QStringLiteral(".Header.Font.Name"), header.Font()->Name());
    WriteInteger(name + QStringLiteral(".Header.Font.Size"), header.Font()->Size());
    WriteInteger(name + QStringLiteral(".Header.Font.Style"), header.Font()->Style().toInt());
}

// The layout goes first and the fonts second. Each part checks for a null tree itself, so no check
// is needed here.
void TFileRegistry::LoadVirtualStringTreeEx(TVirtualStringTree* Tv, const QVector<int>& Columns) {
    LoadVirtualStringTree(Tv, Columns);
    LoadVirtualStringTreeFonts(Tv);
}

void TFileRegistry::SaveVirtualStringTreeEx(TVirtualStringTree* Tv) {
    SaveVirtualStringTree(Tv);
    SaveVirtualStringTreeFonts(Tv);
}

// Loads the tree's own layout, then appends one column per field. Each call appends again, so the
// tree must not already hold the fields' columns. Columns should list the tree's own columns only,
// since the fields get their widths and positions from their GUID keys.
void TFileRegistry::LoadVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv,
                                                              const QVector<int>& Columns,
                                                              const QList<TUserColumnFieldInfo>& Fields) {
    if (!Tv)
        return;
    // One update over the tree's own columns and the new ones, so that the stored positions of
    // both are put in order together.
    TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // The basic load opens and closes an update of its own inside this one, and the outer one
    // keeps the columns in update mode until the fields are in as well.
    columns.BeginUpdate();
    LoadVirtualStringTreeEx(Tv, Columns);
    const QString name = Tv->objectName();
    for (const TUserColumnFieldInfo& field : Fields) {
        TVirtualTreeColumn& column = *columns.Add();
        // The name is used untranslated, which the save relies on: it recognises a user column by
        // comparing its caption with the field's name.
        column.SetText(field.Name);
        vt::TVTColumnOptions options = column.Options();
        // Visibility, enabled state and the drop mark come from the field definition on each load,
        // not from the settings file.
        options.setFlag(vt::TVTColumnOption::coVisible, field.ShowInList);
        options.setFlag(vt::TVTColumnOption::coEnabled, !field.Disabled);
        options.setFlag(vt::TVTColumnOption::coShowDropMark, !field.NoSort);
        column.SetOptions(options);
        column.SetWidth(ReadInteger(fileRegistryUserFieldKey(name, field, "Width"), field.ColumnWidht));
        // A field with nothing stored stays where Add placed it, and its width comes from the
        // field definition, 50 unless set otherwise.
        column.SetPosition(ReadInteger(fileRegistryUserFieldKey(name, field, "Position"), column.Position()));
        column.SetAlignment(field.Alignment);
    }
    columns.EndUpdate();
}

// Stores the whole tree by column index first, then width and position of the user columns again
// under their GUID keys, which are the ones their load reads.
void TFileRegistry::SaveVirtualStringTreeWithUserColumnFields(TVirtualStringTree* Tv, int OwnColumns,
                                                              const QList<TUserColumnFieldInfo>& Fields) {
    if (!Tv)
        return;
    SaveVirtualStringTreeEx(Tv);
    const QString name = Tv->objectName();
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    for (const TUserColumnFieldInfo& field : Fields) {
        // A field not shown in the list keeps the width and position stored earlier, so they are
        // still there when it is shown again.
        if (!field.ShowInList)
            continue;
        // Only the columns after the tree's own can be user columns.
        for (int i = std::max(0, OwnColumns + 1); i < columns.Count(); ++i) {
            const TVirtualTreeColumn& column = *columns.Items(i);
            // A column carries no reference to its field, so the caption decides, without regard
            // to case: "Price" also matches "PRICE". Field names therefore need to differ by more
            // than case, or two fields would pick up the same columns.
            if (column.Text().compare(field.Name, Qt::CaseInsensitive) != 0)
                continue;
            WriteInteger(fileRegistryUserFieldKey(name, field, "Width"), column.Width());
            WriteInteger(fileRegistryUserFieldKey(name, field, "Position"), column.Position());
        }
    }
}

} // namespace korvanta
