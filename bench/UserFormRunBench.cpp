// One event run of the user-form window (the program text with the event's call appended, on the
// instance its last clean run left, run again without a prepare pass) for programs of 10, 100 and
// 1 000 lines, beside the same call on an instance prepared once (the procedure called as an event
// of it), offscreen. Both sides run the same procedure the same number of times in the same
// iterations; each benchmark reports window_us and prepared_us per run and their ratio (goal:
// 1 000 lines within 3x), first_run_us, the first run of the text in a window (instance made and
// prepared), and prepare_pass_us, the prepare pass alone over the same text.
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrRunEvent.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace korvanta::bench {
namespace {

// The click program of Lines lines: the procedure adding one to the global x on every line between.
QString userFormRunProgram(int Lines) {
    QString source = QStringLiteral("procedure Edit1_OnClick()\r\n");
    for (int i = 0; i < Lines - 2; ++i)
        source += QStringLiteral("  x = x + 1\r\n");
    return source + QStringLiteral("endprocedure");
}

void BM_UserFormEventRun(benchmark::State& State) {
    const int lines = int(State.range(0));
    const int runs = lines >= 1000 ? 20 : 200;
    InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.GlobalVariableList.Clear();
    auto x = std::make_unique<TVariable>();
    x->Typ = vtZahl;
    TVariable* counter = runtime.GlobalVariableList.Add(QStringLiteral("X"), std::move(x));

    TUserForm form;
    form.SetName(AnsiString("Befund"));
    TfrmMDIBericht window(nullptr, &form);
    QString source = userFormRunProgram(lines);
    const QString call = QStringLiteral("\r\nEdit1_OnClick()");
    std::unique_ptr<TInterPr> prepared = InterPrCreate(source, nullptr);
    InterPrRun(*prepared);

    double windowUs = 0;
    double preparedUs = 0;
    double prepareUs = 0;
    double firstUs = 0;
    for (auto _ : State) {
        counter->Zahl = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < runs; ++i)
            window.RunInterpreter(&window, QStringLiteral("Edit1.OnClick"), &source, call);
        const qint64 middle = timer.nsecsElapsed();
        for (int i = 0; i < runs; ++i) {
            runtime.ResetRunState();
            InterPrRunEvent(*prepared, QStringLiteral("Edit1_OnClick"), {});
        }
        const qint64 end = timer.nsecsElapsed();
        // What the first run of the text in a window spends on the prepare pass over it.
        std::unique_ptr<TInterPr> scanned = InterPrCreate(source + call, nullptr);
        for (int i = 0; i < runs; ++i)
            InterPrPrepare(*scanned);
        prepareUs += double(timer.nsecsElapsed() - end) / 1e3 / runs;
        InterPrFree(scanned);
        if (counter->Zahl != 2.0 * runs * (lines - 2))
            State.SkipWithError("a run did not count every line");
        // The first run itself: the instance made and prepared.
        {
            TfrmMDIBericht first(nullptr, &form);
            QElapsedTimer firstTimer;
            firstTimer.start();
            first.RunInterpreter(&first, QStringLiteral("Edit1.OnClick"), &source, call);
            firstUs += double(firstTimer.nsecsElapsed()) / 1e3;
        }
        windowUs += double(middle) / 1e3 / runs;
        preparedUs += double(end - middle) / 1e3 / runs;
    }
    InterPrFree(prepared);
    runtime.GlobalVariableList.Clear();
    ResetInterCommands();
    const double n = double(State.iterations());
    State.counters["window_us"] = windowUs / n;
    State.counters["prepared_us"] = preparedUs / n;
    State.counters["ratio"] = preparedUs > 0 ? windowUs / preparedUs : 0;
    State.counters["prepare_pass_us"] = prepareUs / n;
    State.counters["first_run_us"] = firstUs / n;
}
BENCHMARK(BM_UserFormEventRun)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvanta::bench
