// The member lines the code editor asks for (TPropManagerEx::GetPropertyList) of a standard edit
// and of its font, beside a bare QMetaObject walk that reads the same classes' properties as
// QVariants: the lines add the type walk's table, the texts of the values and the object numbers.
// Each benchmark times both in the same iterations and reports both and their ratio (goal: within
// 3x). Offscreen.
//
// A large user form (500 controls, a grid of 20 000 x 10 cells, 20 embedded documents of 1 MB and
// 50 000 history values) saved to and loaded from its stream form, beside a QDataStream write and
// read of the same values; the ratio (goal: within 2x), ours by phase and the peak resident memory.
// A loaded form's grid rows and history values are made when first used: that first use of one
// more loaded form is measured apart, outside the ratio.
#include "holders/UserTVObj.h"
#include "model/PropManagerEx.h"
#include "model/UserForm.h"
#include "widgets/CustomEdit.h"

#include <QBuffer>
#include <QDataStream>
#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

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

// The values of the large form, as a plain program would keep them.
struct TLargeFormValues {
    QStringList ControlNames;
    QStringList Cells;
    QList<QByteArray> Documents;
    struct THistoryRecord {
        QString Value;
        double TimeStamp;
        QString InstitutionsID;
        QString UserID;
        qint32 Mode;
    };
    QList<THistoryRecord> Histories;
};

void fillLargeForm(TUserForm& Form, TLargeFormValues& Values) {
    TUserControl* panel = Form.UserControls()->Add();
    panel->SetObjType(otPanel);
    for (int i = 0; i < 499; ++i) {
        TUserControl* control = panel->ChildUserControls()->Add();
        control->SetObjType(i == 0 ? otTV : otEdit);
        control->O()->SetName(AnsiString(QStringLiteral("Control%1").arg(i)));
        Values.ControlNames << control->O()->Name().toQString();
    }
    auto* grid = static_cast<TUserTVObj*>(panel->ChildUserControls()->Items(0)->O());
    for (int row = 0; row < 20000; ++row) {
        TUserCells* cells = grid->UserRows()->Add()->UserCells();
        for (int column = 0; column < 10; ++column) {
            const QString text = QString::number(row * 10 + column);
            cells->Add()->SetItem(text);
            Values.Cells << text;
        }
    }
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(1 << 20, char('a' + i));
        Form.DocumentItems()->Add()->SetBinary(bytes);
        Values.Documents << bytes;
    }
    for (int control = 0; control < 500; ++control) {
        THistoryValueControl* history = Form.FormHistories()->HistoryValueControls()->Add();
        history->SetControlName(AnsiString(QStringLiteral("Control%1").arg(control)));
        for (int i = 0; i < 100; ++i) {
            THistoryValue* value = history->HistoryValues()->Add();
            value->SetControlValue(AnsiString(QString::number(i)));
            value->SetTimeStamp(45000 + i);
            value->SetInstitutionsID("PRAXIS1");
            value->SetUserID("U1");
            value->SetHistoryValueChangeMode(THistoryValue::HistoryValueChangeModeChange);
            Values.Histories.append(
                {QString::number(i), 45000.0 + i, QStringLiteral("PRAXIS1"), QStringLiteral("U1"), 1});
        }
    }
}

void peerWriteAndRead(const TLargeFormValues& Values) {
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << Values.ControlNames << Values.Cells << Values.Documents << qint32(Values.Histories.size());
        for (const auto& record : Values.Histories)
            out << record.Value << record.TimeStamp << record.InstitutionsID << record.UserID << record.Mode;
    }
    TLargeFormValues back;
    QDataStream in(bytes);
    qint32 count = 0;
    in >> back.ControlNames >> back.Cells >> back.Documents >> count;
    back.Histories.resize(count);
    for (auto& record : back.Histories)
        in >> record.Value >> record.TimeStamp >> record.InstitutionsID >> record.UserID >> record.Mode;
    benchmark::DoNotOptimize(back);
}

void BM_LargeUserFormSaveAndLoad(benchmark::State& State) {
    TUserForm form;
    TLargeFormValues values;
    fillLargeForm(form, values);
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{};
    Clock::duration peer{};
    Clock::duration saving{};
    Clock::duration loading{};
    qint64 size = 0;
    for (auto _ : State) {
        const Clock::time_point start = Clock::now();
        {
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            if (!form.SaveToStream(buffer))
                State.SkipWithError("save failed");
            size = buffer.size();
            buffer.seek(0);
            const Clock::time_point saved = Clock::now();
            TUserForm loaded;
            loaded.LoadFromStream(buffer);
            benchmark::DoNotOptimize(loaded);
            const Clock::time_point loadedAt = Clock::now();
            saving += saved - start;
            loading += loadedAt - saved;
        }
        const Clock::time_point middle = Clock::now();
        peerWriteAndRead(values);
        const Clock::time_point end = Clock::now();
        ours += middle - start;
        peer += end - middle;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](Clock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    // Outside the timed work: a loaded form's grid rows and history values are made when first
    // used (shown, asked for by a script); what that costs once.
    double firstUse = 0;
    {
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        (void)form.SaveToStream(buffer);
        buffer.seek(0);
        TUserForm loaded;
        loaded.LoadFromStream(buffer);
        const Clock::time_point start = Clock::now();
        auto* grid = static_cast<TUserTVObj*>(
            loaded.UserControls()->Items(0)->ChildUserControls()->Items(0)->O());
        benchmark::DoNotOptimize(grid->UserRows()->Items(0));
        const THistoryValueControls* histories = loaded.FormHistories()->HistoryValueControls();
        for (int i = 0; i < histories->Count(); ++i)
            benchmark::DoNotOptimize(histories->GetItem(i)->HistoryValues()->Items(0));
        firstUse = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    State.counters["stream_MB"] = double(size) / (1 << 20);
    State.counters["ours_ms"] = milliseconds(ours);
    // Ours by phase; freeing the loaded form is the rest.
    State.counters["save_ms"] = milliseconds(saving);
    State.counters["load_ms"] = milliseconds(loading);
    State.counters["free_ms"] = milliseconds(ours - saving - loading);
    State.counters["first_use_ms"] = firstUse;
    State.counters["qdatastream_ms"] = milliseconds(peer);
    State.counters["ratio"] = milliseconds(ours) / milliseconds(peer);
    State.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_LargeUserFormSaveAndLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
