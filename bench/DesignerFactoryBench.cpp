// Forms of 100, 1 000, 5 000 and 10 000 controls made by the designer's factory (node, holder, control,
// name, bounds, wiring, selection) in design mode, beside the same Qt widgets created bare and
// placed as uic's generated code does (construct with the parent, object name, geometry, text),
// offscreen. The making is timed; freeing the forms is not. Each benchmark times both sides in the same
// iterations and reports ours_ms, qt_ms and their ratio.
#include "BenchWordLists.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "model/UserBaseObj.h"
#include "model/UserForm.h"

#include "forms/CustomForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace korvanta::bench {
namespace {

constexpr TObjType designerFactoryKinds[] = {otEdit, otLabel, otCheckBox, otButton, otCombobox, otPanel};

// The shipped word lists (the kinds' base names) and the bindings of the kinds measured.
void designerFactoryWords() {
    static const bool loaded = [] {
        LoadBenchWordLists();
        RegisterInputHolderBindings();
        RegisterListPictureHolderBindings();
        return true;
    }();
    Q_UNUSED(loaded);
}

QRect designerFactoryCell(int I) {
    return {8 + (I % 20) * 110, 8 + (I / 20) * 30, 100, 24};
}

double designerFactoryOurs(int Count) {
    double ms = 0;
    {
        TForm form;
        TUserForm userForm;
        userForm.SetEditModeEx(true);
        userforms::TControlEventHandler events;
        events.OnClick = [](QObject*) {};
        events.OnMouseDown = [](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {};
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Count; ++i) {
            const QRect r = designerFactoryCell(i);
            userforms::ControlHandler().NewControl(designerFactoryKinds[i % std::size(designerFactoryKinds)],
                                                   &form, &userForm, nullptr, events, r.left(), r.top(),
                                                   r.right() + 1, r.bottom() + 1);
        }
        ms = timer.nsecsElapsed() / 1e6;
    }
    return ms;
}

double designerFactoryQt(int Count) {
    double ms = 0;
    {
        QWidget form;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Count; ++i) {
            const QRect r = designerFactoryCell(i);
            const QString name = QStringLiteral("control%1").arg(i);
            QWidget* w = nullptr;
            switch (i % std::size(designerFactoryKinds)) {
            case 0:
                w = new QLineEdit(name, &form);
                break;
            case 1:
                w = new QLabel(name, &form);
                break;
            case 2:
                w = new QCheckBox(name, &form);
                break;
            case 3:
                w = new QPushButton(name, &form);
                break;
            case 4:
                w = new QComboBox(&form);
                break;
            default:
                w = new QFrame(&form);
                break;
            }
            w->setObjectName(name);
            w->setGeometry(r);
        }
        ms = timer.nsecsElapsed() / 1e6;
    }
    return ms;
}

void BM_DesignerFactory(benchmark::State& State) {
    designerFactoryWords();
    const int count = int(State.range(0));
    double ours = 0, qt = 0;
    for (auto _ : State) {
        ours += designerFactoryOurs(count);
        qt += designerFactoryQt(count);
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["qt_ms"] = qt / n;
    State.counters["ratio"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(BM_DesignerFactory)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The growth from 1 000 to 10 000 controls in one run, ours and the bare widgets': linear is 10.
void BM_DesignerFactoryGrowth(benchmark::State& State) {
    designerFactoryWords();
    double ours1k = 0, ours10k = 0, qt1k = 0, qt10k = 0;
    for (auto _ : State) {
        ours1k += designerFactoryOurs(1000);
        ours10k += designerFactoryOurs(10000);
        qt1k += designerFactoryQt(1000);
        qt10k += designerFactoryQt(10000);
    }
    State.counters["ours_growth"] = ours1k > 0 ? ours10k / ours1k : 0;
    State.counters["qt_growth"] = qt1k > 0 ? qt10k / qt1k : 0;
    State.counters["ratio_10k"] = qt10k > 0 ? ours10k / qt10k : 0;
}
BENCHMARK(BM_DesignerFactoryGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvanta::bench
