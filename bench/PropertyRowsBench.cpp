// The property inspector's rows of 1 000 panels with all properties (FillaPanel into a tree cleared
// before each panel, as a new selection does: rows, value texts, the rounded-frame and constraints
// groups), beside reading the same published properties of the same panels through a bare
// QMetaObject walk into a list of texts. The panels are made beforehand and not timed. Both sides
// run in the same iterations; the benchmark reports ours_ms, qt_ms and their ratio.
#include "BenchWordLists.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "designer/PropertyEditorManager.h"
#include "holders/ListPictureHolderBindings.h"
#include "model/UserBaseObj.h"
#include "model/UserForm.h"

#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <QElapsedTimer>
#include <QMetaProperty>
#include <QStringList>
#include <QVariant>

#include <cstring>

#include <benchmark/benchmark.h>

#include <vector>

namespace korvanta::bench {
namespace {

void propertyRowsWords() {
    static const bool loaded = [] {
        LoadBenchWordLists();
        RegisterListPictureHolderBindings();
        return true;
    }();
    Q_UNUSED(loaded);
}

// A property's value as text through Qt's own meta-object, the nested object's for a dotted name.
QString propertyRowsQtText(const QObject* Object, const char* Name) {
    const char* dot = std::strchr(Name, '.');
    if (dot) {
        const QObject* inner =
            Object->property(QByteArray(Name, int(dot - Name)).constData()).value<QObject*>();
        return inner ? propertyRowsQtText(inner, dot + 1) : QString();
    }
    const QMetaObject* meta = Object->metaObject();
    const int index = meta->indexOfProperty(Name);
    return index < 0 ? QString() : meta->property(index).read(Object).toString();
}

// The properties the panel's rows show, with the members of its groups.
constexpr const char* propertyRowsPanelNames[] = {"Caption",
                                                  "WantHistories",
                                                  "BevelInner",
                                                  "BevelOuter",
                                                  "Font.Name",
                                                  "Color",
                                                  "AutoSize",
                                                  "Alignment",
                                                  "BorderStyle",
                                                  "BorderColor",
                                                  "RoundRect.DrawRoundRect",
                                                  "RoundRect.FrameColor",
                                                  "RoundRect.FrameSize",
                                                  "RoundRect.InnerColor",
                                                  "RoundRect.CornerSize",
                                                  "ParentBackground",
                                                  "TabOrder",
                                                  "Enabled",
                                                  "Visible",
                                                  "Constraints.MaxHeight",
                                                  "Constraints.MaxWidth",
                                                  "Constraints.MinHeight",
                                                  "Constraints.MinWidth",
                                                  "Cursor"};

void BM_PropertyRowsPanels(benchmark::State& State) {
    propertyRowsWords();
    const int count = int(State.range(0));
    TForm form;
    TUserForm userForm;
    userForm.SetEditModeEx(true);
    userforms::TControlEventHandler events;
    std::vector<QObject*> panels;
    for (int i = 0; i < count; ++i) {
        const int left = 8 + (i % 20) * 110, top = 8 + (i / 20) * 30;
        TUserBaseObj* holder = userforms::ControlHandler().NewControl(
            otPanel, &form, &userForm, nullptr, events, left, top, left + 100, top + 24);
        panels.push_back(holder->GetControl());
    }
    TVirtualStringTree tree;
    const userforms::TPropertyEditorManager& manager = userforms::PropertyEditorManager();
    double ours = 0, qt = 0;
    qint64 rows = 0, texts = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        for (QObject* panel : panels) {
            tree.Clear();
            manager.FillaPanel(panel, &tree, true);
            rows += tree.TotalCount();
        }
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        for (QObject* panel : panels) {
            QStringList values;
            for (const char* name : propertyRowsPanelNames)
                values << propertyRowsQtText(panel, name);
            texts += values.size();
        }
        qt += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["qt_ms"] = qt / n;
    State.counters["ratio"] = qt > 0 ? ours / qt : 0;
    State.counters["rows"] = double(rows) / n / count;
    State.counters["texts"] = double(texts) / n / count;
}
BENCHMARK(BM_PropertyRowsPanels)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
} // namespace korvanta::bench
