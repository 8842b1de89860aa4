// The code editor's keyword list filled with the names of 50 forms of 200 controls each and the
// member names of every control (edits, labels, check boxes, buttons and panels, about 50 member
// lines each), through the designer glue's filler (FillUserFormsToSyntaxParser) into a
// highlighter, beside the same walk adding each word after a linear look-up without regard to case
// in the list (TStringList's IndexOf, as the filler's source does it). Every control's name is its
// own, so the list grows to about 10 000 words. The forms and their controls are made beforehand
// (offscreen) and not timed; both walks list the members of every control. One run; the benchmark
// reports ours_ms, linear_ms, their ratio and the words kept.
#include "BenchWordLists.h"
#include "designer/ControlEventHandler.h"
#include "designer/ControlHandler.h"
#include "designer/SynGeneralSynEx.h"
#include "designer/UserFormsAppManager.h"
#include "holders/InputHolderBindings.h"
#include "holders/ListPictureHolderBindings.h"
#include "model/PropManagerEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"

#include "forms/CustomForm.h"

#include <QElapsedTimer>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace korvanta::bench {
namespace {

constexpr int keywordFillForms = 50;
constexpr int keywordFillControls = 200;
constexpr TObjType keywordFillKinds[] = {otEdit, otLabel, otCheckBox, otButton, otPanel};

// The word after a walk through the whole list, as a string list's IndexOf without regard to case.
void keywordFillLinearAdd(QStringList& List, const QString& Word) {
    if (Word.trimmed().isEmpty())
        return;
    for (const QString& held : std::as_const(List))
        if (held.compare(Word, Qt::CaseInsensitive) == 0)
            return;
    List << Word;
}

void keywordFillLinearControls(const TUserControls* Controls, QStringList& List) {
    for (int i = 0; i < Controls->Count(); ++i) {
        const TUserControl* item = Controls->Items(i);
        if (!item->O())
            continue;
        keywordFillLinearAdd(List, item->O()->Name().toQString());
        if (QObject* control = item->O()->GetControl()) {
            QStringList lines;
            bool halfChild = false;
            PropManagerEx().GetPropertyList(control, lines, true, QString(), halfChild);
            for (const QString& line : lines)
                keywordFillLinearAdd(List, line.section(u'|', 0, 0));
        }
        keywordFillLinearControls(item->ChildUserControls(), List);
    }
}

void BM_KeywordFill(benchmark::State& State) {
    LoadBenchWordLists();
    RegisterInputHolderBindings();
    RegisterListPictureHolderBindings();
    TUserForms forms;
    std::vector<std::unique_ptr<TForm>> windows;
    userforms::TControlEventHandler events;
    qint64 lines = 0;
    for (int f = 0; f < keywordFillForms; ++f) {
        TUserForm* form = forms.Add();
        form->SetName(AnsiString(QStringLiteral("Formular%1").arg(f)));
        form->SetEditModeEx(true);
        windows.push_back(std::make_unique<TForm>());
        for (int c = 0; c < keywordFillControls; ++c) {
            const int left = 8 + (c % 20) * 110, top = 8 + (c / 20) * 30;
            TUserBaseObj* holder = userforms::ControlHandler().NewControl(
                keywordFillKinds[c % std::size(keywordFillKinds)], windows.back().get(), form, nullptr,
                events, left, top, left + 100, top + 24);
            // Names of their own in every form, as controls named after what they hold are: the
            // list grows to about 10 000 words.
            holder->SetName(AnsiString(QStringLiteral("F%1_%2").arg(f).arg(holder->Name().toQString())));
            QStringList members;
            bool halfChild = false;
            PropManagerEx().GetPropertyList(holder->GetControl(), members, true, QString(), halfChild);
            lines += members.size();
        }
    }
    userforms::TUserFormsAppManager& glue = userforms::UserFormsAppManager();
    glue.OnGetUserForms = [&forms](QObject*, TUserForms*& List) { List = &forms; };
    double ours = 0, linear = 0;
    qint64 kept = 0, keptLinear = 0;
    for (auto _ : State) {
        userforms::TSynGeneralSynEx syn;
        QElapsedTimer timer;
        timer.start();
        glue.FillUserFormsToSyntaxParser(nullptr, &syn);
        ours += timer.nsecsElapsed() / 1e6;
        kept = syn.KeywordCount();
        QStringList list;
        timer.restart();
        for (int f = 0; f < forms.Count(); ++f) {
            keywordFillLinearAdd(list, forms.GetItem(f)->Name().toQString());
            keywordFillLinearControls(forms.GetItem(f)->UserControls(), list);
        }
        linear += timer.nsecsElapsed() / 1e6;
        keptLinear = list.size();
    }
    glue.OnGetUserForms = nullptr;
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["linear_ms"] = linear / n;
    State.counters["ratio"] = linear > 0 ? ours / linear : 0;
    State.counters["words"] = double(kept);
    State.counters["words_linear"] = double(keptLinear);
    State.counters["member_lines_per_control"] = double(lines) / (keywordFillForms * keywordFillControls);
}
BENCHMARK(BM_KeywordFill)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvanta::bench
