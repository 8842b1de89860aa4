// The tree fill of a user-form grid (CopyUserRowsToTv) over 100 000 rows of 10 cells grouped by a
// column of 10, 1 000 and 10 000 distinct texts, beside a QStandardItemModel given the same groups
// (a hash of the heading items, one row of 10 items under its heading per row), offscreen. Each
// benchmark times both sides in the same iterations and reports ours_ms, model_ms and their ratio.
// The cell access of event programs beside plain Qt: formula references kept in step over 100 row
// inserts and deletes in a 10 000 x 20 grid of formulas (beside a QRegularExpression rewrite of the
// same texts), GetCellSum over 1 000 000 cells (beside a loop over the same doubles) and IndexOfText
// on 100 000 rows (beside building a case-folded QHash of the column and one look-up).
#include "Keywords.h"
#include "TvEx.h"
#include "forms/CustomForm.h"
#include "holders/UserTVObjBinding.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace korvanta::bench {
namespace {

constexpr int UserGridRows = 100000;
constexpr int UserGridCells = 10;

// One grid holder with its rows, made once; the group column's texts change per key count.
struct UserGridFixture {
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
        Tv->ActiveGroupColumn = 0;
    }
    void SetKeys(int Keys) {
        for (int r = 0; r < UserGridRows; ++r)
            Holder.UserRows()->GetItem(r)->UserCells()->GetItem(0)->SetItem(
                QStringLiteral("Gruppe %1").arg(r % Keys));
    }

    TForm Form;
    TUserTVObj Holder;
    TTvEx* Tv = nullptr;
};

UserGridFixture& userGridFixture() {
    static UserGridFixture fixture;
    return fixture;
}

void userGridFillModel(QStandardItemModel& Model, const TUserRows& Rows) {
    Model.clear();
    QHash<QString, QStandardItem*> headings;
    for (int r = 0; r < Rows.Count(); ++r) {
        const TUserCells* cells = Rows.GetItem(r)->UserCells();
        const QString key = cells->GetItem(0)->Item();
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
constexpr int UserGridFormulaSteps = 50; // each an insert and a delete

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
    result += QStringView(Formula).mid(last);
    return result;
}

void BM_UserGridFormulaLinks(benchmark::State& State) {
    SetKeywordValue(TKeyword::kw_cell, QStringLiteral("CELL"));
    TUserTVObj holder;
    QStringList texts;
    texts.reserve(UserGridFormulaRows * UserGridFormulaCols);
    for (int r = 0; r < UserGridFormulaRows; ++r) {
        TUserCells* cells = holder.UserRows()->Add()->UserCells();
        for (int c = 0; c < UserGridFormulaCols; ++c) {
            cells->Add()->SetFormel(userGridFormula(r, c));
            texts << userGridFormula(r, c);
        }
    }
    const QRegularExpression reference(QStringLiteral("cell\\(([+-]?\\d*),([+-]?\\d*)\\)"),
                                       QRegularExpression::CaseInsensitiveOption);
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        for (int step = 0; step < UserGridFormulaSteps; ++step) {
            const int index = (step * 197) % UserGridFormulaRows;
            holder.UpdateCellLinks(TUserCellChangedMode::uccmInsertRow, index, nullptr);
            holder.UpdateCellLinks(TUserCellChangedMode::uccmDeleteRow, index, nullptr);
        }
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        for (int step = 0; step < UserGridFormulaSteps; ++step) {
            const int index = (step * 197) % UserGridFormulaRows;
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
        sumOurs = holder.GetCellSum(0, 0, cols - 1, rows - 1);
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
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
BENCHMARK(BM_UserGridCellSum)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UserGridIndexOfText(benchmark::State& State) {
    constexpr int rows = 100000;
    TUserTVObj holder;
    for (int r = 0; r < rows; ++r) {
        TUserCells* cells = holder.UserRows()->Add()->UserCells();
        cells->Add()->SetItem(QStringLiteral("Zeile %1").arg(r));
        cells->Add()->SetItem(QStringLiteral("Eintrag %1").arg(r));
    }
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
        for (int r = rows - 1; r >= 0; --r)
            index.insert(holder.UserRows()->GetItem(r)->UserCells()->GetItem(1)->Item().toCaseFolded(), r);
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

} // namespace
} // namespace korvanta::bench
