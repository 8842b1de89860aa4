// The tree fill of a user-form grid (CopyUserRowsToTv) over 100 000 rows of 10 cells grouped by a
// column of 10, 1 000 and 10 000 distinct texts, beside a QStandardItemModel given the same groups
// (a hash of the heading items, one row of 10 items under its heading per row), offscreen. Each
// benchmark times both sides in the same iterations and reports ours_ms, model_ms and their ratio.
// The cell access of event programs beside plain Qt: formula references kept in step over 100 row
// inserts and deletes in a 10 000 x 20 grid of formulas (beside a QRegularExpression rewrite of the
// same texts), GetCellSum over 1 000 000 cells (beside a loop over the same doubles) and IndexOfText
// on 100 000 rows (beside building a case-folded QHash of the column and one look-up).
// The grid of a running user-form window: a 50 x 20 grid painted (grabbed) with an OnGetText
// program (one run per painted cell) beside the same grid answered from its rows alone, and a typed
// value that recalculates 1 000 formula cells beside the same typing in the grid without formulas.
#include "controls/TvEx.h"
#include "forms/CustomForm.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "interpreter/Program.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace korvanta::bench {
namespace {

// Row and cell counts of the fixture below, a million cells in all. SetKeys walks UserGridRows
// rows of the holder, so the constructor must have added at least that many; the model fill takes
// its bounds from the holder and uses UserGridCells just to reserve.
constexpr int UserGridRows = 100000;
constexpr int UserGridCells = 10;

// One grid holder with its rows, made once; the group column's texts change per key count.
struct UserGridFixture {
    // Columns and rows are complete before the control is made, and the binding is registered
    // ahead of both. The cell texts name their place: row 12, cell 3 holds "Zelle 12/3" until
    // SetKeys rewrites cell 0.
    UserGridFixture() {
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        for (int c = 0; c < UserGridCells; ++c) {
            TUserColumnField* field = Holder.UserColumnFields()->Add();
            field->SetName(QStringLiteral("Spalte %1").arg(c));
            field->SetUserColumnFieldType(uftString);
        }
        for (int r = 0; r < UserGridRows; ++r) {
            TUserCells* cells = Holder.UserRows()->Add()->UserCells();
            for (int c = 0; c < UserGridCells; ++c)
                cells->Add()->SetItem(QStringLiteral("Zelle %1/%2").arg(r).arg(c));
        }
        Tv = qobject_cast<TTvEx*>(Holder.CreateControl(&Form, &Form));
        // Column 0 is the column whose texts SetKeys rewrites and userGridFillModel reads as its
        // key, so both sides group by the same texts.
        Tv->ActiveGroupColumn = 0;
    }
    // Gives cell 0 of row r the text of group r % Keys, so Keys must not be 0. With 10 keys the
    // rows 3, 13 and 23 all get "Gruppe 3" and each group holds 10 000 rows; with 10 000 keys it
    // holds 10.
    void SetKeys(int Keys) {
        for (int r = 0; r < UserGridRows; ++r)
            Holder.UserRows()->GetItem(r)->UserCells()->GetItem(0)->SetItem(
                QStringLiteral("Gruppe %1").arg(r % Keys));
    }

    // Members are destroyed in reverse order, so the holder goes before the form its control was
    // created with.
    TForm Form;
    TUserTVObj Holder;
    TTvEx* Tv = nullptr;
};

// Built at the first call and kept for the process, so the three key counts share one set of rows
// and differ just in what SetKeys last wrote.
UserGridFixture& userGridFixture() {
    static UserGridFixture fixture;
    return fixture;
}

// Builds the two-level model in one pass; a heading is appended when its key is first met, so
// headings stand in order of first occurrence. The clear at the start lets one model be filled
// again for each iteration.
void userGridFillModel(QStandardItemModel& Model, const TUserRows& Rows) {
    Model.clear();
    QHash<QString, QStandardItem*> headings;
    for (int r = 0; r < Rows.Count(); ++r) {
        const TUserCells* cells = Rows.GetItem(r)->UserCells();
        const QString key = cells->GetItem(0)->Item();
        // A reference into the hash: a new key is inserted with a null pointer, and the assignment
        // below stores the heading there for later rows. An insert can move the hash's entries, so
        // the reference is taken afresh for each row.
        QStandardItem*& heading = headings[key];
        if (!heading) {
            heading = new QStandardItem(key);
            Model.appendRow(heading);
        }
        QList<QStandardItem*> row;
        row.reserve(UserGridCells);
        for (int c = 0; c < cells->Count(); ++c)
            row << new QStandardItem(cells->GetItem(c)->Item());
        heading->appendRow(row);
    }
}

// Both sides refill an object that lives across the iterations. The model's time therefore
// includes freeing the previous fill from the second iteration on, while the new group texts are
// written before any timing.
void BM_UserGridGroupedFill(benchmark::State& State) {
    UserGridFixture& fixture = userGridFixture();
    fixture.SetKeys(int(State.range(0)));
    QStandardItemModel model;
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        TUserTVObjBinding::CopyUserRowsToTv(fixture.Holder);
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        userGridFillModel(model, *fixture.Holder.UserRows());
        peer += timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(fixture.Tv->TotalCount());
        benchmark::DoNotOptimize(model.rowCount());
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["model_ms"] = peer / n;
    State.counters["ratio"] = ours / peer;
    State.counters["groups"] = fixture.Tv->RootNodeCount();
}
BENCHMARK(BM_UserGridGroupedFill)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

constexpr int UserGridFormulaRows = 10000;
constexpr int UserGridFormulaCols = 20;
// Fifty steps make 100 edits over 200 000 formulas, so the peer rewrites 20 million texts in the
// iteration.
constexpr int UserGridFormulaSteps = 50; // each an insert and a delete

// The column comes first in a reference, the row second. Row 17, column 3 gives
// "cell(3,18)+cell(6,119)*2". The remainders keep references inside the grid: row 9 999 points to
// row 0, and column 19 to column 2.
QString userGridFormula(int Row, int Col) {
    return QStringLiteral("cell(%1,%2)+cell(%3,%4)*2")
        .arg(Col)
        .arg((Row + 1) % UserGridFormulaRows)
        .arg((Col + 3) % UserGridFormulaCols)
        .arg((Row * 7) % UserGridFormulaRows);
}

// The same rule as an insert (from Index on one up) or a delete (beyond Index one down, Index gone).
QString userGridRegexShift(const QString& Formula, const QRegularExpression& Reference, int Index,
                           bool Deleting) {
    // Copies the text between the row numbers unchanged and puts the new row in place of the
    // second capture; last marks where the previous row number ended. For
    // "cell(3,18)+cell(6,119)*2" and Index 18, an insert gives "cell(3,19)+cell(6,120)*2" and a
    // delete gives "cell(3,#REF!)+cell(6,118)*2".
    QString result;
    qsizetype last = 0;
    for (auto it = Reference.globalMatch(Formula); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const int row = m.captured(2).toInt();
        QString text = m.captured(2);
        if (!Deleting && row >= Index)
            text = QString::number(row + 1);
        else if (Deleting && row > Index)
            text = QString::number(row - 1);
        else if (Deleting && row == Index)
            text = QStringLiteral("#REF!");
        result += QStringView(Formula).mid(last, m.capturedStart(2) - last);
        result += text;
        last = m.capturedEnd(2);
    }
    // The rest after the last reference. A formula without a match comes out whole, since last is
    // still 0.
    result += QStringView(Formula).mid(last);
    return result;
}

// An insert at an index followed by a delete at the same index brings each reference back: with
// index 197, row 197 goes to 198 and back, and row 196 stays. No reference equals the index after
// the insert, so the formulas neither drift nor become #REF! over the steps.
void BM_UserGridFormulaLinks(benchmark::State& State) {
    SetKeywordValue(TKeyword::kw_cell, QStringLiteral("CELL"));
    TUserTVObj holder;
    QStringList texts;
    texts.reserve(UserGridFormulaRows * UserGridFormulaCols);
    for (int r = 0; r < UserGridFormulaRows; ++r) {
        TUserCells* cells = holder.UserRows()->Add()->UserCells();
        for (int c = 0; c < UserGridFormulaCols; ++c) {
            // Both sides get the same formula, and texts is filled row by row, so row r, column c
            // lies at r * UserGridFormulaCols + c. The comparison at the end relies on this order:
            // row 17, column 3 is entry 343.
            cells->Add()->SetFormel(userGridFormula(r, c));
            texts << userGridFormula(r, c);
        }
    }
    // Capture 1 is the column and capture 2 the row, each an optional sign and digits. Case is
    // ignored because the formulas write "cell" while the keyword is set to "CELL". The text #REF!
    // does not match, so a reference once lost is left alone.
    const QRegularExpression reference(QStringLiteral("cell\\(([+-]?\\d*),([+-]?\\d*)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        for (int step = 0; step < UserGridFormulaSteps; ++step) {
            // Steps of 197 spread the edits over the grid, from row 0 to row 9 653 in the last
            // step. The peer's loop must compute the same index, or the final comparison fails.
            const int index = (step * 197) % UserGridFormulaRows;
            holder.UpdateCellLinks(TUserCellChangedMode::uccmInsertRow, index, nullptr);
            holder.UpdateCellLinks(TUserCellChangedMode::uccmDeleteRow, index, nullptr);
        }
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        for (int step = 0; step < UserGridFormulaSteps; ++step) {
            const int index = (step * 197) % UserGridFormulaRows;
            // The insert must be through all texts before the delete starts, in the order the
            // holder gets them.
            for (QString& text : texts)
                text = userGridRegexShift(text, reference, index, false);
            for (QString& text : texts)
                text = userGridRegexShift(text, reference, index, true);
        }
        peer += timer.nsecsElapsed() / 1e6;
    }
    // Both sides must have written the same formulas.
    if (holder.UserRows()->GetItem(17)->UserCells()->GetItem(3)->Formel() !=
        texts[17 * UserGridFormulaCols + 3])
        State.SkipWithError("the two rewrites differ");
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["regex_ms"] = peer / n;
    State.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_UserGridFormulaLinks)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UserGridCellSum(benchmark::State& State) {
    constexpr int rows = 50000;
    constexpr int cols = 20;
    TUserTVObj holder;
    std::vector<double> values;
    values.reserve(rows * cols);
    for (int r = 0; r < rows; ++r) {
        TUserCells* cells = holder.UserRows()->Add()->UserCells();
        for (int c = 0; c < cols; ++c) {
            // Multiples of a quarter up to 103.75 are exact as doubles and fit the six digits
            // QString::number writes, so the cell texts lose nothing against the peer's values.
            // Row 1, column 1 is 1.25, stored as "1,25" with a decimal comma.
            const double value = (r % 100) + c / 4.0;
            TUserCell* cell = cells->Add();
            cell->SetItem(QString::number(value).replace(u'.', u','));
            cell->SetCellType(uftFloat);
            values.push_back(value);
        }
    }
    double ours = 0;
    double peer = 0;
    double sumOurs = 0;
    double sumPeer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        // The corners are given column first, and the last column and row belong to the range.
        sumOurs = holder.GetCellSum(0, 0, cols - 1, rows - 1);
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        // Set back for each iteration; the peer's sum would otherwise grow over the iterations
        // while sumOurs is replaced, and the check below would fail.
        sumPeer = 0;
        for (double value : values)
            sumPeer += value;
        benchmark::DoNotOptimize(sumPeer);
        peer += timer.nsecsElapsed() / 1e6;
    }
    if (std::abs(sumOurs - sumPeer) > 1e-6 * std::abs(sumPeer))
        State.SkipWithError("the sums differ");
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["loop_ms"] = peer / n;
    State.counters["ratio"] = ours / peer;
}
// A sum takes about a millisecond: fifty of them keep a busy machine's pauses from deciding the
// ratio.
BENCHMARK(BM_UserGridCellSum)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_UserGridIndexOfText(benchmark::State& State) {
    constexpr int rows = 100000;
    TUserTVObj holder;
    for (int r = 0; r < rows; ++r) {
        TUserCells* cells = holder.UserRows()->Add()->UserCells();
        cells->Add()->SetItem(QStringLiteral("Zeile %1").arg(r));
        cells->Add()->SetItem(QStringLiteral("Eintrag %1").arg(r));
    }
    // The wanted text stands in the last row and differs in case from the stored "Eintrag 99999",
    // so a search from the top has to pass all the rows and ignore case.
    const QString wanted = QStringLiteral("EINTRAG %1").arg(rows - 1);
    double ours = 0;
    double peer = 0;
    int foundOurs = -1;
    int foundPeer = -1;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        foundOurs = holder.IndexOfText(1, wanted);
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        QHash<QString, int> index;
        index.reserve(rows);
        // An insert replaces the value of an equal key, so going from the last row up would leave
        // the first row of a repeated text. The texts here are all different.
        for (int r = rows - 1; r >= 0; --r)
            index.insert(holder.UserRows()->GetItem(r)->UserCells()->GetItem(1)->Item().toCaseFolded(), r);
        // The default of -1 keeps a missing text apart from row 0.
        foundPeer = index.value(wanted.toCaseFolded(), -1);
        peer += timer.nsecsElapsed() / 1e6;
    }
    if (foundOurs != foundPeer)
        State.SkipWithError("the look-ups differ");
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["hash_ms"] = peer / n;
    State.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_UserGridIndexOfText)->Unit(benchmark::kMillisecond)->Iterations(5);

// A running window with one manual grid "Tv1" of Rows x Cols number cells, 1, 2, 3 ...
struct UserGridRunFixture {
    // The form gets its grid, columns and rows before the window is made on it, and the control is
    // fetched from the holder after the window has been shown and its timer method has run.
    UserGridRunFixture(int Rows, int Cols) {
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
        Form.SetName(AnsiString("Kosten"));
        Form.SetEditModeEx(false);
        TUserControl* node = Form.UserControls()->Add();
        node->SetObjType(otTV);
        Holder = static_cast<TUserTVObj*>(node->O());
        Holder->SetName(AnsiString("Tv1"));
        // Leaves room around the cells: 50 rows and 20 columns give a grid of 1 240 x 1 060
        // pixels, while the columns take 1 200 and the rows, set to 18 pixels below, take 900.
        Holder->SetWidth(Cols * 60 + 40);
        Holder->SetHeight(Rows * 20 + 60);
        for (int c = 0; c < Cols; ++c) {
            TUserColumnField* field = Holder->UserColumnFields()->Add();
            field->SetName(QStringLiteral("S%1").arg(c));
            field->SetUserColumnFieldType(uftFloat);
            field->SetColumnWidht(60);
        }
        for (int r = 0; r < Rows; ++r) {
            TUserCells* cells = Holder->UserRows()->Add()->UserCells();
            for (int c = 0; c < Cols; ++c) {
                TUserCell* cell = cells->Add();
                cell->SetCellType(uftFloat);
                // Numbers run on from row to row: with 20 columns, row 1, column 2 holds 23.
                cell->SetItem(QString::number(r * Cols + c + 1));
            }
        }
        Window = std::make_unique<TfrmMDIBericht>(nullptr, &Form);
        Window->resize(Holder->Width() + 20, Holder->Height() + 20);
        Window->Show();
        // Called directly, so the set-up does not depend on an event loop letting the timer fire.
        Window->TimerInitialisizeTimer();
        Tv = qobject_cast<TTvEx*>(Holder->GetControl());
        for (PVirtualNode each = Tv->GetFirst(); each; each = Tv->GetNext(each))
            Tv->SetNodeHeight(each, 18);
    }

    // The window holds a pointer to the form. It is declared after it and so destroyed first.
    TUserForm Form;
    TUserTVObj* Holder = nullptr;
    std::unique_ptr<TfrmMDIBericht> Window;
    TTvEx* Tv = nullptr;
};

void BM_UserGridRunRepaint(benchmark::State& State) {
    // Each iteration paints the same window twice, first with the program's source set, then with
    // it empty. The source is changed outside the timed spans, but work put off until the program
    // first runs falls into the first grab.
    UserGridRunFixture fixture(50, 20);
    TProgram* program = fixture.Holder->OnGetText();
    // The procedure name joins the grid's name Tv1 and the event. T is a var parameter, so the
    // text the program appends goes back to the cell being painted.
    const QString source = QStringLiteral("procedure Tv1_OnGetText(C : integer; R : integer; var T : string)\r\n"
                                          "T = T + ' €'\r\nendprocedure");
    double withProgram = 0;
    double without = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        program->SetSource(source);
        timer.start();
        // grab paints the viewport into a pixmap before it returns, so no paint event has to be
        // awaited.
        benchmark::DoNotOptimize(fixture.Tv->viewport()->grab());
        withProgram += timer.nsecsElapsed() / 1e6;
        program->SetSource(QString());
        timer.restart();
        benchmark::DoNotOptimize(fixture.Tv->viewport()->grab());
        without += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(State.iterations());
    State.counters["program_ms"] = withProgram / n;
    State.counters["rows_ms"] = without / n;
    State.counters["ratio"] = withProgram / without;
}
BENCHMARK(BM_UserGridRunRepaint)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UserGridRunRecalculate(benchmark::State& State) {
    UserGridRunFixture fixture(50, 20);
    TUserRows* rows = fixture.Holder->UserRows();
    // Sets or empties the formula of all 1 000 cells. Row 3, column 2 gets "Tv1.Cell(2,3).Value =
    // Tv1.Cell(0,0).Value + 3". Every formula reads cell (0,0) and no other, so the result does
    // not depend on the order in which they run.
    const auto formulas = [&](bool On) {
        for (int r = 0; r < 50; ++r)
            for (int c = 0; c < 20; ++c)
                rows->GetItem(r)->UserCells()->GetItem(c)->SetFormel(
                    On ? QStringLiteral("Tv1.Cell(%1,%2).Value = Tv1.Cell(0,0).Value + %3").arg(c).arg(r).arg(r)
                       : QString());
    };
    // The typed cell keeps no formula of its own.
    const auto type = [&](int Value) {
        // Enters the number through the window's new-text handler, as the text of the first node's
        // column 0, which is cell (0,0).
        fixture.Window->TvNewText(fixture.Tv, fixture.Tv->GetFirst(), 0, QString::number(Value));
    };
    double recalculated = 0;
    double plain = 0;
    int value = 0;
    for (auto _ : State) {
        formulas(true);
        QElapsedTimer timer;
        timer.start();
        // The value is raised before each typing, so no two calls type the same text.
        type(++value);
        recalculated += timer.nsecsElapsed() / 1e6;
        // The last cell adds its row, 49, to the typed value: the first iteration types 1 and
        // expects 50, where the cell started at 1 000. The check lies outside both timed spans.
        if (fixture.Holder->GetCellDouble(19, 49) != value + 49)
            State.SkipWithError("the formulas did not run");
        formulas(false);
        timer.restart();
        type(++value);
        plain += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(State.iterations());
    State.counters["formulas_ms"] = recalculated / n;
    State.counters["plain_ms"] = plain / n;
    State.counters["ratio"] = recalculated / plain;
}
BENCHMARK(BM_UserGridRunRecalculate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvanta::bench
