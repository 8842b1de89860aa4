// Script expressions of 10, 50 and 200 operands (mixed operators, parentheses, variables), each
// evaluated 10^5 times from its source, beside awk and python3 (when installed) computing the same
// expressions over the same variables 10^5 times in one process. Time per operand is the figure to
// compare across lengths.
#include "InterPr.h"
#include "InterPrEval.h"
#include "InterPrProcedures.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

namespace {

using namespace korvanta;

constexpr int ScriptBenchRepeats = 100000;

const char* const ScriptBenchNames[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
const double ScriptBenchValues[] = {1.5, 2.25, 3, 0.75, 4, 1.125, 7, 2.5};

// The same expression for every run of one length: operands are variables and short literals,
// about one in six a parenthesised group of two or three.
QString scriptBenchExpression(int Operands) {
    std::mt19937 random{unsigned(Operands)};
    QString text;
    int written = 0;
    auto operand = [&] {
        ++written;
        if (random() % 3 == 0)
            return QString::number(1 + random() % 9) + (random() % 2 ? QStringLiteral(".5") : QString());
        return QString::fromLatin1(ScriptBenchNames[random() % 8]);
    };
    const char ops[] = {'+', '-', '*', '/'};
    while (written < Operands) {
        if (written > 0)
            text += QStringLiteral(" %1 ").arg(QChar::fromLatin1(ops[random() % 4]));
        if (Operands - written >= 3 && random() % 6 == 0) {
            text += u'(' + operand() + QStringLiteral(" + ") + operand() + QStringLiteral(" * ") + operand() +
                    u')';
        } else {
            text += operand();
        }
    }
    return text;
}

void BM_ScriptEvalNumber(benchmark::State& state) {
    const int operands = int(state.range(0));
    auto I = InterPrCreate(scriptBenchExpression(operands), nullptr);
    for (int v = 0; v < 8; ++v) {
        const QString name = QString::fromLatin1(ScriptBenchNames[v]);
        TVariable* variable = InterPrNewVariable(*I, I->VariablenListe, name.toUpper(), name);
        variable->Typ = vtZahl;
        variable->Zahl = ScriptBenchValues[v];
    }
    double sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < ScriptBenchRepeats; ++i) {
            I->Z = 0;
            I->S = 1;
            sum += InterPrEvalNumber(*I, false);
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["ns_per_operand"] =
        benchmark::Counter(double(operands) * ScriptBenchRepeats,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

QString scriptBenchAssignments(const QString& Separator) {
    QStringList assignments;
    for (int v = 0; v < 8; ++v)
        assignments << QStringLiteral("%1 = %2")
                           .arg(QString::fromLatin1(ScriptBenchNames[v]))
                           .arg(ScriptBenchValues[v]);
    return assignments.join(Separator);
}

void scriptBenchCommand(benchmark::State& state, const QString& Command) {
    const int operands = int(state.range(0));
    const QByteArray command = Command.toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0) {
            state.SkipWithError("command failed");
            return;
        }
    }
    state.counters["ns_per_operand"] =
        benchmark::Counter(double(operands) * ScriptBenchRepeats,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ScriptAwk(benchmark::State& state) {
    const QString program = QStringLiteral("BEGIN { %1; for (i = 0; i < %2; i++) s += %3; print s }")
                                .arg(scriptBenchAssignments(QStringLiteral("; ")))
                                .arg(ScriptBenchRepeats)
                                .arg(scriptBenchExpression(int(state.range(0))));
    scriptBenchCommand(state, QStringLiteral("awk '%1' > /dev/null").arg(program));
}

void BM_ScriptPython(benchmark::State& state) {
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    const QString program = QStringLiteral("%1\ns = 0\nfor i in range(%2):\n    s += %3\nprint(s)")
                                .arg(scriptBenchAssignments(QStringLiteral("\n")))
                                .arg(ScriptBenchRepeats)
                                .arg(scriptBenchExpression(int(state.range(0))));
    scriptBenchCommand(state, QStringLiteral("python3 -c '%1' > /dev/null").arg(program));
}

} // namespace

BENCHMARK(BM_ScriptAwk)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScriptPython)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_ScriptEvalNumber)
    ->Arg(10)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
