// The member lines the code editor asks for (TPropManagerEx::GetPropertyList) of a standard edit
// and of its font, beside a bare QMetaObject walk that reads the same classes' properties as
// QVariants: the lines add the type walk's table, the texts of the values and the object numbers.
// Each benchmark times both in the same iterations and reports both and their ratio (goal: within
// 3x). Offscreen.
#include "PropManagerEx.h"
#include "widgets/CustomEdit.h"

#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace korvanta;

namespace {

// Every property from the first of the object's classes that is ours down to its own class.
int bareWalk(const QObject* Object) {
    const QMetaObject* first = Object->metaObject();
    while (first->superClass() && QByteArrayView(first->superClass()->className()).startsWith("korvanta::"))
        first = first->superClass();
    const QMetaObject* meta = Object->metaObject();
    int read = 0;
    for (int i = first->superClass() ? first->superClass()->propertyCount() : 0; i < meta->propertyCount();
         ++i) {
        const QVariant value = meta->property(i).read(Object);
        benchmark::DoNotOptimize(value);
        ++read;
    }
    return read;
}

void compare(benchmark::State& State, const char* ChildProperty) {
    TEdit edit;
    edit.setText(QStringLiteral("Müller, Hans"));
    QObject* walked = ChildProperty[0] ? static_cast<QObject*>(edit.Font()) : &edit;
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration bare{};
    int lines = 0;
    int properties = 0;
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        QStringList list;
        bool halfChild = false;
        PropManagerEx().GetPropertyList(&edit, list, true, QString::fromLatin1(ChildProperty), halfChild);
        benchmark::DoNotOptimize(list);
        const Clock::time_point middle = Clock::now();
        properties = bareWalk(walked);
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        bare += end - middle;
        lines = int(list.size());
    }
    const double iterations = double(State.iterations());
    const auto microseconds = [&](Clock::duration Duration) {
        return std::chrono::duration<double, std::micro>(Duration).count() / iterations;
    };
    State.counters["lines"] = lines;
    State.counters["properties"] = properties;
    State.counters["ours_us"] = microseconds(ours);
    State.counters["bare_us"] = microseconds(bare);
    State.counters["ratio"] = microseconds(ours) / microseconds(bare);
}

void BM_EditMemberLines(benchmark::State& State) {
    compare(State, "");
}
BENCHMARK(BM_EditMemberLines)->Unit(benchmark::kMicrosecond);

void BM_EditFontMemberLines(benchmark::State& State) {
    compare(State, "Font");
}
BENCHMARK(BM_EditFontMemberLines)->Unit(benchmark::kMicrosecond);

} // namespace
