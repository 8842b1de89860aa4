// 10 000 mouse moves over an edit of a running user form through the window's control handler:
// with a program of 20 lines on the edit (each move runs it with its call line) beside the same
// moves over the same edit with no program (the handler's own work only), offscreen, in the same
// iterations. The moves walk a 100 x 100 square, so the call lines differ as a user's moves do.
// Reports program_us and bare_us per move and their ratio.
#include "holders/InputHolderBindings.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace korvanta::bench {
namespace {

constexpr int userFormEventMoves = 10000;

// The move program: the procedure adding one to the global x on each of its 18 inner lines.
QString userFormEventProgram() {
    QString source = QStringLiteral("procedure Edit1_OnMouseMove(PosX : integer; PosY : integer; S : "
                                    "boolean; C : boolean; A : boolean)\r\n");
    for (int i = 0; i < 18; ++i)
        source += QStringLiteral("  x = x + 1\r\n");
    return source + QStringLiteral("endprocedure");
}

TUserBaseObj* userFormEventEdit(TUserForm& Form, const char* Name, int Top) {
    TUserControl* node = Form.UserControls()->Add();
    node->SetObjType(otEdit);
    TUserBaseObj* holder = node->O();
    holder->SetName(AnsiString(Name));
    holder->SetLeft(8);
    holder->SetTop(Top);
    holder->SetWidth(120);
    holder->SetHeight(24);
    return holder;
}

void BM_UserFormMouseMoveEvents(benchmark::State& State) {
    RegisterInputHolderBindings();
    InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.GlobalVariableList.Clear();
    auto x = std::make_unique<TVariable>();
    x->Typ = vtZahl;
    TVariable* counter = runtime.GlobalVariableList.Add(QStringLiteral("X"), std::move(x));

    TUserForm form;
    form.SetName(AnsiString("Befund"));
    form.SetEditModeEx(false);
    TUserBaseObj* withProgram = userFormEventEdit(form, "Edit1", 8);
    TUserBaseObj* bare = userFormEventEdit(form, "Edit2", 40);
    withProgram->property("OnMouseMove").value<TProgram*>()->SetSource(userFormEventProgram());
    TfrmMDIBericht window(nullptr, &form);
    window.CreateControlsToForm();
    QObject* programControl = withProgram->GetControl();
    QObject* bareControl = bare->GetControl();

    InterRunManager().OnInterRunMessage = [&](QObject*, TProgram*, const QString& Text, bool) {
        State.SkipWithError(Text.toStdString().c_str());
    };
    double programUs = 0;
    double bareUs = 0;
    for (auto _ : State) {
        counter->Zahl = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < userFormEventMoves; ++i)
            window.PWinContrMouseMove(programControl, {}, i % 100, i / 100 % 100);
        const qint64 middle = timer.nsecsElapsed();
        for (int i = 0; i < userFormEventMoves; ++i)
            window.PWinContrMouseMove(bareControl, {}, i % 100, i / 100 % 100);
        const qint64 end = timer.nsecsElapsed();
        if (counter->Zahl != 18.0 * userFormEventMoves)
            State.SkipWithError("a move did not run its program");
        programUs += double(middle) / 1e3 / userFormEventMoves;
        bareUs += double(end - middle) / 1e3 / userFormEventMoves;
    }
    ResetInterRunManager();
    runtime.GlobalVariableList.Clear();
    ResetInterCommands();
    const double n = double(State.iterations());
    State.counters["program_us"] = programUs / n;
    State.counters["bare_us"] = bareUs / n;
    State.counters["ratio"] = bareUs > 0 ? programUs / bareUs : 0;
}
BENCHMARK(BM_UserFormMouseMoveEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace korvanta::bench
