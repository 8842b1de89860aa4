// The program centre's trees for 50 forms of 200 controls (about 110 000 nodes) filled by FillTv,
// beside the same captions appended to a bare QStandardItemModel; a 20 000-line program opened in
// a tab and highlighted, beside QPlainTextEdit::setPlainText of the same text; and a regular-
// expression replace-all in the editor beside QString::replace with the same expression on the
// same text. Offscreen, one run each; each reports ours_ms, qt_ms and their ratio.
#include "designer/MDIProgramCenterFrm.h"
#include "designer/ProgramCenterEvents.h"
#include "designer/SynEditControl.h"
#include "designer/SynGeneralSynEx.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"

#include "tree/VirtualStringTree.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace korvanta::bench {
namespace {

// Control c takes entry c % 4, so a form of 200 controls gets 50 of each kind. Every kind listed
// here must publish an OnClick property that holds a TProgram*, because the form builder below
// dereferences that value without a test.
constexpr TObjType programCentreKinds[] = {otEdit, otLabel, otButton, otCheckBox};

// The forms live in a function static and are built on the first call, while the count is still 0.
// Later calls return the same object, so references and pointers to it stay valid until the
// process ends.
TUserForms& programCentreForms() {
    static TUserForms forms;
    if (forms.Count() == 0)
        for (int f = 0; f < 50; ++f) {
            TUserForm* form = forms.Add();
            form->SetName(AnsiString(QStringLiteral("Form%1").arg(f)));
            for (int c = 0; c < 200; ++c) {
                TUserControl* control = form->UserControls()->Add();
                control->SetObjType(programCentreKinds[c % std::size(programCentreKinds)]);
                control->O()->SetName(AnsiString(QStringLiteral("Control%1").arg(c)));
                // Controls 0, 3, 6 up to 198 get a source text, 67 of a form's 200, so the filled
                // trees hold controls with a program beside controls without one.
                if (c % 3 == 0)
                    control->O()->property("OnClick").value<TProgram*>()->SetSource(QStringLiteral("x"));
            }
        }
    return forms;
}

void BM_ProgramCentreFillTv(benchmark::State& State) {
    TUserForms& forms = programCentreForms();
    userforms::TfrmMDIProgramCenter centre;
    centre.Berichte = &forms;
    // Must be set before the timed loop, since this hook is what brings the forms in: it adds the
    // components of each form under the two roots it is handed. It captures forms by reference,
    // which holds because the forms are static.
    centre.OnFillApplicationEvents = [&](TVirtualStringTree*, TVirtualStringTree*, PVirtualNode Root,
                                         PVirtualNode RootVerwendet) {
        for (int f = 0; f < forms.Count(); ++f)
            centre.FillKomponenten(forms.GetItem(f), Root, RootVerwendet);
    };
    double ours = 0, qt = 0;
    int nodes = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        // The clock covers FillTv alone. The window was built before the loop, and the nodes of
        // both trees are counted after the time has been taken.
        centre.FillTv();
        ours += timer.nsecsElapsed() / 1e6;
        nodes = centre.Tv->TotalCount() + centre.TvVerwendet->TotalCount();

        QStandardItemModel model;
        timer.restart();
        auto* root = new QStandardItem(QStringLiteral("Praxis"));
        // The root joins the model before it is filled, so each control's appendRow below goes
        // through a live model. A control's event items are attached first, while the control's
        // item still stands outside the model.
        model.appendRow(root);
        for (int f = 0; f < forms.Count(); ++f) {
            TUserForm* form = forms.GetItem(f);
            for (int c = 0; c < form->UserControls()->Count(); ++c) {
                TUserControl* control = form->UserControls()->Items(c);
                auto* item = new QStandardItem(control->O()->Name().toQString());
                for (TComponentEventType event : ProgramCenterEventList(control->ObjType()))
                    item->appendRow(new QStandardItem(ProgramCenterEventCaption(event)));
                root->appendRow(item);
            }
        }
        // Taken before the model leaves its scope, so freeing its items is not counted.
        qt += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(State.iterations());
    State.counters["nodes"] = nodes;
    State.counters["ours_ms"] = ours / n;
    State.counters["qt_ms"] = qt / n;
    State.counters["ratio"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(BM_ProgramCentreFillTv)->Unit(benchmark::kMillisecond)->Iterations(1);

QString programCentreLongSource() {
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("  if Edit%1.Text = \"Wert %1\" then { Zeile %1 } x = %1 endif").arg(i);
    return lines.join(QStringLiteral("\r\n"));
}

void BM_ProgramCentreOpenLongProgram(benchmark::State& State) {
    const QString source = programCentreLongSource();
    double ours = 0, qt = 0;
    for (auto _ : State) {
        userforms::TfrmMDIProgramCenter centre;
        TProgram program;
        program.SetSource(source);
        QElapsedTimer timer;
        timer.start();
        // Window, program and source are made anew before the clock starts, so the time covers
        // making the tab with its editor and the highlighting, not the window.
        userforms::TTabSheetSynEdit* tab = centre.CreateTabSheet(&program, false);
        tab->SynEditControl->SynGeneralSynEx->AddKeyword(QStringLiteral("EndIf"));
        // The explicit call puts a highlighting pass with the added keyword inside the timed span.
        tab->SynEditControl->SynGeneralSynEx->rehighlight();
        ours += timer.nsecsElapsed() / 1e6;

        QPlainTextEdit bare;
        timer.restart();
        bare.setPlainText(source);
        qt += timer.nsecsElapsed() / 1e6;
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["qt_ms"] = qt / n;
    State.counters["ratio"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(BM_ProgramCentreOpenLongProgram)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ProgramCentreRegexReplaceAll(benchmark::State& State) {
    const QString source = programCentreLongSource();
    // Each source line holds one match, so both sides make 20 000 replacements; "Edit7" becomes
    // "Feld7".
    const QString pattern = QStringLiteral("Edit(\\d+)");
    const QString replacement = QStringLiteral("Feld\\1");
    double ours = 0, qt = 0;
    for (auto _ : State) {
        userforms::TSynEditView editor;
        editor.setPlainText(source);
        QElapsedTimer timer;
        timer.start();
        editor.SearchReplace(pattern, replacement,
                             userforms::ssoReplace | userforms::ssoReplaceAll | userforms::ssoEntireScope |
                                 userforms::ssoMatchCase,
                             true);
        ours += timer.nsecsElapsed() / 1e6;

        QString bare = source;
        timer.restart();
        // Building the expression counts as part of Qt's time here.
        bare.replace(QRegularExpression(pattern), replacement);
        qt += timer.nsecsElapsed() / 1e6;
        // The plain string still has its CRLF line ends while the editor gives back \n, so they
        // are evened out before the comparison. This happens after both times were taken and does
        // not change them.
        if (editor.toPlainText() != bare.replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            State.SkipWithError("the editor's replacement differs");
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["qt_ms"] = qt / n;
    State.counters["ratio"] = qt > 0 ? ours / qt : 0;
}
BENCHMARK(BM_ProgramCentreRegexReplaceAll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace korvanta::bench
