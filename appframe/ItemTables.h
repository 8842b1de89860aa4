#pragma once

#include "text/AnsiString.h"
#include "text/StringUtils.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the shortcut, action, main-menu and toolbar tables share: their files and their look-ups
// by text.
//
// The stored tables ("...Pro.Bin" in the System folder) are read-only inputs: nothing writes them.
// Plain-text additions files beside them ("AddActions.Txt" ...) add rows at every load while they
// exist and are deleted at the first load on a later day than the one they were last written.
namespace korvanta {

class TStreamableCollection;

// The index of the first item of Items for which Field(item) equals Text without regard to case
// (SameTextA); -1 if none.
template <class TItems, class TField>
int IndexOfItemText(const TItems& Items, TField Field, const AnsiString& Text) {
    for (int i = 0; i < Items.Count(); ++i) {
        if (SameTextA(Field(*Items.Items(i)), Text))
            return i;
    }
    return -1;
}

// The frame of every additions file: Windows-1252 text, lines ending in CR LF or LF, each split at
// "|" into its fields and handed to ApplyLine (blank lines are passed over). Then, when the file
// was last written before today (Clock()), it is deleted, and the table is flagged changed.
// False without a file (nothing changes). A failure while reading or applying is shown through
// ShellManager().ShowMessage and gives false; lines applied before it stay.
bool ApplyAdditionsFile(TStreamableCollection& Table, const QString& FileName,
                        const std::function<void(const QStringList& Fields)>& ApplyLine);

// The field at Index (from 0); empty for a field the line does not have.
QString AdditionsField(const QStringList& Fields, int Index);

// Loads a table the way the client and the viewer do: the table is emptied and read from
// Folder/FileName; only when that succeeds is AddNewItems called (the table's additions, or
// nothing); otherwise the trace "Datei <Folder>/<FileName> ist nicht vorhanden!" is written and
// FillDefaults fills the emptied table with the caller's default rows. A damaged file never leaves
// a half-filled table. Returns whether the stored file was read.
bool LoadItemTable(TStreamableCollection& Table, const QString& Folder, const QString& FileName,
                   const std::function<void()>& AddNewItems, const std::function<void()>& FillDefaults);

} // namespace korvanta
