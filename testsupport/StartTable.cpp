/*
 * Reads the hook table from the design document and holds it against a started program and the
 * library headers. ReadStartTable turns the markdown rows into records. CheckStartTable takes one
 * program's column and asks the probe filed under each row's Hook, and UnlistedStartRoutines
 * searches the headers for routines that no row names. Both checks return their findings as lines
 * of text, so an empty list means agreement. Rows from a failed read are empty, which makes
 * CheckStartTable report each probe as unlisted.
 */
#include "StartTable.h"

#include "os/ShellManager.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace korvanta::test {

namespace {

// Cells are compared with this exact dash, so an empty cell or a plain hyphen counts as set.
const QString NotSet = QStringLiteral("—");

// The libraries whose headers hold the programs' hooks.
const char* const LibraryFolders[] = {"foundation", "platform", "appframe", "controls", "store",  "script",
                                      "graphics",   "userforms", "network", "practice", "help",   "client",
                                      "service",    "viewer"};

QString columnName(TStartColumn Column) {
    switch (Column) {
    case TStartColumn::Client:
        return QStringLiteral("client");
    case TStartColumn::Service:
        return QStringLiteral("service");
    case TStartColumn::Viewer:
        return QStringLiteral("viewer");
    }
    return {};
}

} // namespace

const QString& TStartTableRow::Cell(TStartColumn Column) const {
    switch (Column) {
    case TStartColumn::Service:
        return Service;
    case TStartColumn::Viewer:
        return Viewer;
    // Leaves the switch for the return below, which gives the function a result on every path.
    case TStartColumn::Client:
        break;
    }
    return Client;
}

bool TStartTableRow::SetBy(TStartColumn Column) const {
    return Cell(Column) != NotSet;
}

std::vector<TStartTableRow> ReadStartTable(const QString& SourceDir, QString* Error) {
    const auto fail = [Error](const QString& Text) {
        if (Error)
            *Error = Text;
        return std::vector<TStartTableRow>{};
    };
    QFile file(SourceDir + QStringLiteral("/docs/DESIGN.md"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(file.fileName() + QStringLiteral(": ") + file.errorString());
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The whole line has to match, so rewording the heading in the document makes the read fail.
    const qsizetype heading = lines.indexOf(QStringLiteral("### Hooks and who sets them"));
    if (heading < 0)
        return fail(QStringLiteral("docs/DESIGN.md has no section \"Hooks and who sets them\""));
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    std::vector<TStartTableRow> rows;
    bool inTable = false;
    for (qsizetype i = heading + 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // A heading of any level ends the section. Prose before the table is skipped, and the
        // first line after it that doesn't start with a bar ends the table.
        if (line.startsWith(u'#'))
            break;
        if (!line.startsWith(u'|')) {
            if (inTable)
                break;
            continue;
        }
        if (!inTable) {
            // The header, then its rule.
            inTable = true;
            // Steps over the rule, while the loop's own increment steps over the header.
            ++i;
            continue;
        }
        // Without the outer bars, "| `A` | x | — | y | z |" splits into five cells: the hook, the
        // three programs and a last one that isn't kept. A bar inside a cell would make six, which
        // is reported as an error.
        QStringList cells = line.mid(1, line.size() - 2).split(u'|');
        for (QString& cell : cells)
            cell = cell.trimmed();
        if (cells.size() != 5)
            return fail(QStringLiteral("docs/DESIGN.md line %1: %2 cells, not 5").arg(i + 1).arg(cells.size()));
        TStartTableRow row;
        for (auto match = quoted.globalMatch(cells[0]); match.hasNext();)
            row.Names << match.next().captured(1);
        if (row.Names.isEmpty())
            return fail(QStringLiteral("docs/DESIGN.md line %1: the hook has no name in backticks").arg(i + 1));
        row.Hook = row.Names.first();
        row.Client = cells[1];
        row.Service = cells[2];
        row.Viewer = cells[3];
        rows.push_back(row);
    }
    if (rows.empty())
        return fail(QStringLiteral("docs/DESIGN.md: the table \"Hooks and who sets them\" has no rows"));
    return rows;
}

QStringList CheckStartTable(const std::vector<TStartTableRow>& Rows, TStartColumn Column,
                            const std::map<QString, TStartProbe>& Probes) {
    QStringList failures;
    const QString program = columnName(Column);
    for (const TStartTableRow& row : Rows) {
        const auto probe = Probes.find(row.Hook);
        // A missing probe matters only where the program sets the hook; a row with a dash passes
        // without one.
        if (probe == Probes.end()) {
            if (row.SetBy(Column))
                failures << QStringLiteral("%1: the %2 sets it (%3), but no probe asks").arg(row.Hook, program,
                                                                                           row.Cell(Column));
            continue;
        }
        const bool present = probe->second();
        if (row.SetBy(Column) && !present)
            failures << QStringLiteral("%1: the %2 sets it (%3), but the started program has it not")
                            .arg(row.Hook, program, row.Cell(Column));
        else if (!row.SetBy(Column) && present)
            failures << QStringLiteral("%1: the %2 leaves it, but the started program has it").arg(row.Hook, program);
    }
    // The loop above starts from the rows, so a probe whose row was renamed or removed would never
    // run there. This pass finds it.
    for (const auto& [name, probe] : Probes)
        if (std::none_of(Rows.begin(), Rows.end(), [&](const TStartTableRow& row) { return row.Hook == name; }))
            failures << QStringLiteral("%1: a probe for a hook the table does not list").arg(name);
    return failures;
}

QStringList UnlistedStartRoutines(const QString& SourceDir, const std::vector<TStartTableRow>& Rows) {
    std::set<QString> listed;
    for (const TStartTableRow& row : Rows)
        for (const QString& name : row.Names)
            listed.insert(name);
    // The multiline option lets ^ match at each line start. "void InstallFonts(" in the first
    // column is found; an indented member is not, nor is "void Installer(", which has no capital
    // after the prefix.
    static const QRegularExpression declaration(
        QStringLiteral("^(?:void|bool) ((?:Install|Register)[A-Z]\\w*)\\("), QRegularExpression::MultilineOption);
    QStringList unlisted;
    for (const char* folder : LibraryFolders) {
        QDirIterator files(SourceDir + u'/' + QLatin1String(folder), {QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (path.contains(QStringLiteral("/tests/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = declaration.globalMatch(text); match.hasNext();) {
                const QString name = match.next().captured(1);
                if (!listed.count(name))
                    unlisted << name + QStringLiteral(" (") + path.mid(SourceDir.size() + 1) + u')';
            }
        }
    }
    // QDirIterator promises no order, so sorting keeps the result the same from run to run.
    unlisted.sort();
    return unlisted;
}

bool QtGermanTextsInstalled() {
    // Without a matching translation, translate returns the source text, so a different text shows
    // that a translator for Qt's own texts is at work.
    return QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel");
}

bool ShellMessagesShown() {
    return bool(ShellManager().OnShowMessage);
}

} // namespace korvanta::test
