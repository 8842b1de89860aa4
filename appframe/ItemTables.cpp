/*
 * Fills item tables from their stored files and merges the plain-text additions that lie beside
 * them. LoadItemTable empties a table, reads the stored file and then calls back either for
 * additions or for default rows. ApplyAdditionsFile turns a text file into lists of fields and
 * hands them line by line to ApplyLine, so what a line means is left to the callback, which can
 * read short lines through AdditionsField.
 */
#include "ItemTables.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"
#include "text/DateUtils.h"
#include "text/Tokenizer.h"
#include "text/WMisc.h"

#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {

QStringList itemTableSplitFields(const QString& Line) {
    QStringList fields;
    TTokenizer tokenizer(Line, QStringLiteral("|"), 1);
    while (!tokenizer.TokenEnd())
        fields.append(tokenizer.TokenNext());
    return fields;
}

// Throws when the file cannot be opened; ApplyAdditionsFile catches that and shows the text to the
// user.
QStringList itemTableReadLines(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(
            QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(FileName, file.errorString()));
    // "a", CR LF, "b", CR LF splits into "a\r", "b\r" and an empty rest; the rest is dropped and
    // the loop below cuts the CRs. An empty file yields no lines.
    QStringList lines = AnsiString::fromBytes(file.readAll()).toQString().split(u'\n');
    // A line break at the end starts no further line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

QString AdditionsField(const QStringList& Fields, int Index) {
    return Index < Fields.size() ? Fields[Index] : QString();
}

bool ApplyAdditionsFile(TStreamableCollection& Table, const QString& FileName,
                        const std::function<void(const QStringList& Fields)>& ApplyLine) {
    const QString resolved = ResolveFileNameCase(FileName);
    if (!QFileInfo(resolved).isFile())
        return false;
    // All lines are read before the first one is applied, so a read failure leaves the table as it
    // was. After a failure the early return also keeps the file, which is then tried again at the
    // next load.
    try {
        for (const QString& line : itemTableReadLines(resolved)) {
            // A blank line carries no GUID and would add an empty row (the main menu: an empty menu).
            if (!line.isEmpty())
                ApplyLine(itemTableSplitFields(line));
        }
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
        return false;
    }
    try {
        // Only the dates count, not the hours: a file written at 23:59 goes at a load two minutes
        // later, while one written at 00:01 stays all day.
        if (FromDateTime(GetFileAgeDateTime(resolved)).date() < Clock().Now().date())
            QFile::remove(resolved);
    } catch (const std::exception&) {
        // The rows are in; a file that stays is applied again at the next load.
    }
    Table.Change();
    return true;
}

bool LoadItemTable(TStreamableCollection& Table, const QString& Folder, const QString& FileName,
                   const std::function<void()>& AddNewItems, const std::function<void()>& FillDefaults) {
    Table.ClearAndChange();
    if (Table.LoadFromFile(Folder + u'/' + FileName)) {
        // Both callbacks may be empty functions; their step is then skipped.
        if (AddNewItems)
            AddNewItems();
        return true;
    }
    Logger().Write(QStringLiteral("Datei ") + Folder + u'/' + FileName +
                   QStringLiteral(" ist nicht vorhanden!"));
    // A read that broke off may have left rows behind, and the defaults must start from an empty
    // table.
    Table.Clear();
    if (FillDefaults)
        FillDefaults();
    return false;
}

} // namespace korvanta
