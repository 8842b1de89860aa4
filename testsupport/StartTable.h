#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// The table "Hooks and who sets them" of docs/DESIGN.md, read for the programs' start tests: each
// row names a hook (its first name in backticks, then the routines and slots that belong to it) and
// says for each program where its start sets it, or "—" when it does not. A program's test answers
// every row of its column with a probe of what the started program has:
//
//   const auto rows = test::ReadStartTable(KORVANTA_SOURCE_DIR);
//   EXPECT_EQ(test::CheckStartTable(rows, test::TStartColumn::Client, probes), QStringList());
//
// so a hook the program must set and does not fails, and so does a new row the test has no probe for.
namespace korvanta::test {

enum class TStartColumn { Client, Service, Viewer };

struct TStartTableRow {
    // The first name in backticks of the hook cell: the probe's key.
    QString Hook;
    // Every name in backticks of the hook cell.
    QStringList Names;
    QString Client;
    QString Service;
    QString Viewer;

    const QString& Cell(TStartColumn Column) const;
    // The program's start sets the hook (the cell is not "—").
    bool SetBy(TStartColumn Column) const;
};

// Whether the started program has the hook.
using TStartProbe = std::function<bool()>;

// The table's rows; a missing file or section, or a row of the wrong shape, is a failure in Error
// (and no rows).
std::vector<TStartTableRow> ReadStartTable(const QString& SourceDir, QString* Error = nullptr);

// One line per row of the column that fails: set by the program but the probe says no; left by the
// program but a probe says it is there; set by the program and no probe asks. Empty when the
// started program has exactly what its column says.
QStringList CheckStartTable(const std::vector<TStartTableRow>& Rows, TStartColumn Column,
                            const std::map<QString, TStartProbe>& Probes);

// The install and register routines (an Install… or Register… routine giving void or bool, declared at
// the start of a line) of the libraries' headers that no row names: each needs a row saying which
// program sets it, or why none does.
QStringList UnlistedStartRoutines(const QString& SourceDir, const std::vector<TStartTableRow>& Rows);

// Probes several programs share: Qt's own texts are German; ShellManager's notes go somewhere
// the user sees them (a handler is set).
bool QtGermanTextsInstalled();
bool ShellMessagesShown();

} // namespace korvanta::test
