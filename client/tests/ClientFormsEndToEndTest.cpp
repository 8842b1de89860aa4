// The client's forms as a user reaches them, with the whole client in this process started as its
// program starts it (StartKorvantaClient, RunKorvantaClient) from a program folder laid out like the
// build's bin/ (ClientEndToEndMain.cpp): the forms panel opens a patient's form in its window with
// its controls built and its script's display objects made, "Formular bearbeiten" opens a template in
// design mode with the designer's windows, a practice system's call opens the form it names, and the
// template designer's arrow keys pass the client's key hook. Nothing here installs a presenter, a
// binding, a type or a right: what the start installs is told by what the started program answers.
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "ProtocolReceiver.h"
#include "RightsUtils.h"
#include "TransferPatient.h"
#include "WindowManager.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/UserFormsControlPanel.h"
#include "forms/CustomForm.h"
#include "inputs/EditEx.h"
#include "interpreter/Program.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "os/ShellManager.h"
#include "print/ReportDesigner.h"
#include "print/Reports.h"
#include "stream/PropManager.h"
#include "window/MDIBerichtFrm.h"
#include "xdt/BDTDatei.h"

#include "ClientScriptTypes.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

QString root() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

// The template designer as a host shows one: a window that edits a template.
class TTemplateDesignerWindow : public TForm, public graphics::IReportDesigner {
public:
    graphics::TReport* Report = nullptr;
    int Refreshes = 0;
    graphics::TReport* DesignedReport() const override { return Report; }
    void RepaintPageView() override { update(); }
    int PageSelectorValue() const override { return 1; }
    void SetPageSelectorValue(int) override {}
    void SetPageCountText(const QString&) override {}
    void StartRefreshTimer() override { ++Refreshes; }
};

TUserBaseObj* addControl(TUserForm* Form, ObjTypes::TObjType Kind, const char* Name, QRect Bounds) {
    TUserControl* node = Form->UserControls()->Add();
    node->SetObjType(Kind);
    TUserBaseObj* holder = node->O();
    holder->SetName(AnsiString(Name));
    holder->SetLeft(Bounds.left());
    holder->SetTop(Bounds.top());
    holder->SetWidth(Bounds.width());
    holder->SetHeight(Bounds.height());
    return holder;
}

// An installed form of the practice: one edit with a stored text.
TKorvantaForm* addTemplate(const char* Name, const QString& Text) {
    TKorvantaForm* form = KorvantaFormManager().KorvantaForms()->Add();
    form->SetName(AnsiString(Name));
    form->SetCaption(QString::fromLatin1(Name));
    form->SetLeft(80);
    form->SetTop(80);
    form->SetWidth(420);
    form->SetHeight(240);
    TUserBaseObj* edit = addControl(form, otEdit, "Edit1", {16, 16, 260, 24});
    PropManager().SetProperty(edit, QStringLiteral("Text"), AnsiString(Text));
    return form;
}

// Events handled and the windows that closed freed, as the event loop would.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TfrmMDIBericht* windowOf(const TUserForm* Form) {
    for (TfrmMDIBericht* window : UserFormWindows())
        if (window->Bericht() == Form)
            return window;
    return nullptr;
}

QString editText(const TUserForm* Form, const char* Name = "Edit1") {
    const TUserControl* node = Form ? Form->UserControls()->FullIndexOfName(QLatin1String(Name)) : nullptr;
    const auto* edit = node ? qobject_cast<userforms::TEditEx*>(node->O()->GetControl()) : nullptr;
    return edit ? edit->Text() : QStringLiteral("<kein Feld>");
}

class ClientForms : public ::testing::Test {
protected:
    QString program = root() + QStringLiteral("/bin");
    QString registry = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Korvanta/Client/Registry");
    TfrmKorvantaClientMain* window = nullptr;
    QStringList shown;

    void SetUp() override {
        ASSERT_FALSE(root().isEmpty()) << "runs only from the program folder its main lays out";
        // The practice: one tenant, and the workstation works with forms.
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/Database")));
        TMandanten mandanten;
        TMandant* praxis = mandanten.Add();
        praxis->SetKorvantaID(AnsiString("6F1C2A90B3D84E5FA1C7D2E39B4F5A01"));
        praxis->SetBSNR(AnsiString("201234500"));
        praxis->SetInstitutionsname(AnsiString("Praxis Dr. Anna Berger"));
        praxis->SetDefaultMandant(true);
        ASSERT_TRUE(mandanten.SaveToFile(program + QStringLiteral("/Database/Mandanten.Bin")));
        TLocalOptions local;
        local.SetUseUserForms(true);
        ASSERT_TRUE(QDir().mkpath(registry));
        ASSERT_TRUE(local.SaveToFile(registry + QStringLiteral("/LocalOptions.Bin")));
    }

    // Runs Road inside the client's event loop once its window takes calls and its start-up step
    // ran; the client ends afterwards as after a shutdown.
    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        TKorvantaClientRunHooks hooks;
        hooks.WhenReady = [this, Road](TfrmKorvantaClientMain& Window) {
            window = &Window;
            QTimer::singleShot(0, qApp, [this, Road] {
                window->TimerIniApplicationTimer(window->TimerIniApplication);
                for (TTimer* timer :
                     {window->TimerSetActions, window->TimerImportKorvantaDocuments,
                      window->TimerImportConfirmations, window->TimerSendDocuments,
                      window->TimerRequestUpdate, window->TimerSave, window->TimerOnlineUpdate})
                    timer->SetEnabled(false);
                Road();
                for (TfrmMDIBericht* open : UserFormWindows())
                    open->Close();
                settle();
                QCoreApplication::exit(0);
            });
        };
        StartKorvantaClient(*qApp);
        const int result = RunKorvantaClient(*qApp, hooks);
        StopKorvantaClient(*qApp);
        window = nullptr;
        return result;
    }

    // The patient of that surname selected and loaded, as a click on its row does.
    void selectPatient(const QString& Nachname) {
        window->FillTvPatienten(false);
        TVirtualStringTree* tv = window->TvPatienten;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNextSibling(node)) {
            for (int column = 0; column < 4; ++column) {
                if (!tv->Text(node, column).contains(Nachname))
                    continue;
                tv->ClearSelection();
                tv->SetFocusedNode(node);
                tv->SetSelected(node, true);
                window->TimerChangePatientTimer(window->TimerChangePatient);
                return;
            }
        }
        FAIL() << "no patient " << Nachname.toStdString();
    }
    // Focuses Form's row in the panel's tree Tv, as a click on it does.
    static void focusForm(TVirtualStringTree* Tv, const TKorvantaForm* Form) {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.DoSelectForm(Tv, Form->KorvantaID());
        panel.LastSelectedTv = Tv;
    }
    // The error lines of the client's protocol.
    QStringList errors() const {
        QStringList lines;
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            if (item.ProtocolType == ptError || item.ProtocolType == ptException)
                lines << item.Text;
        return lines;
    }
};

TEST_F(ClientForms, OpenEditAndACallReachTheFormsWindowsThroughTheProgramsStart) {
    const int exitCode = runClient([&] {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        ASSERT_TRUE(panel.Visible() && panel.TvKorvantaForms && panel.TvUserForms);

        // A patient, and a template whose script makes the display's three objects when the form
        // has opened.
        {
            TDBEngineBracket bracket(DBEngine());
            TTransferPatient patient;
            patient.SetAISID(AnsiString("4720"));
            patient.SetNachname(AnsiString("Schmidt"));
            patient.SetVorname(AnsiString("Hanna"));
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
        }
        TKorvantaForm* befund = addTemplate("Befund", QStringLiteral("Gespeicherter Befund"));
        addControl(befund, otEdit, "Edit2", {16, 50, 260, 24});
        befund->OnAfterOpenWindow()->SetSource(QStringLiteral(
            "procedure Befund_OnAfterOpenWindow\r\n  var b : object\r\n  var l : object\r\n  var m : "
            "object\r\n"
            "  b.fillobject('ibitmap')\r\n  b.width = 16\r\n  l.fillobject('iimagelist')\r\n"
            "  m.fillobject('ipopupmenu')\r\n  Edit2.Text = 'Bild, Bilderliste und Menü'\r\nendprocedure"));
        TKorvantaForm* verlauf = addTemplate("Verlauf", QStringLiteral("Verlaufsbogen"));
        panel.FillTvKorvantaForms();
        selectPatient(QStringLiteral("Schmidt"));

        // "Übernehmen", then "Formular öffnen" on the patient's copy: its window, its controls with
        // the stored text, and the script's bitmap, image list and popup menu.
        focusForm(panel.TvKorvantaForms, befund);
        panel.actTakeToPatient->Execute();
        ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
        TKorvantaForm* copy = qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(0));
        ASSERT_TRUE(copy);
        focusForm(panel.TvUserForms, copy);
        panel.actOpenForm->Execute();
        TfrmMDIBericht* opened = windowOf(copy);
        ASSERT_TRUE(opened) << "Formular öffnen opened no window";
        EXPECT_TRUE(copy->IsOpen) << "the panel shows an open form bold";
        EXPECT_TRUE(
            test::WaitUntil([&] { return editText(copy) == QStringLiteral("Gespeicherter Befund"); }, 3000))
            << editText(copy).toStdString();
        EXPECT_TRUE(test::WaitUntil(
            [&] { return editText(copy, "Edit2") == QStringLiteral("Bild, Bilderliste und Menü"); }, 3000))
            << editText(copy, "Edit2").toStdString() << "\n"
            << errors().join(u'\n').toStdString();
        EXPECT_EQ(errors(), QStringList());
        // Opening it again brings the same window to the front.
        panel.actOpenForm->Execute();
        EXPECT_EQ(UserFormWindows().size(), 1);
        // Closing stores the form and clears the open flag.
        opened->Close();
        settle();
        EXPECT_FALSE(copy->IsOpen);
        EXPECT_FALSE(windowOf(copy));

        // "Formular bearbeiten" on a template: design mode with the inspector, the palette and the
        // alignment window; they go when its window closes.
        focusForm(panel.TvKorvantaForms, verlauf);
        panel.actEditForm->Execute();
        TfrmMDIBericht* designed = windowOf(verlauf);
        ASSERT_TRUE(designed) << "Formular bearbeiten opened no window";
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                return verlauf->EditMode() && userforms::frmEigenschaften() && userforms::frmKomponenten() &&
                       userforms::frmAusrichten() && userforms::frmKomponenten()->isVisible();
            },
            3000))
            << "design mode " << verlauf->EditMode() << ", inspector " << bool(userforms::frmEigenschaften())
            << ", palette " << bool(userforms::frmKomponenten());
        EXPECT_EQ(editText(verlauf), QStringLiteral("Verlaufsbogen"));
        designed->Close();
        settle();
        EXPECT_FALSE(userforms::frmKomponenten());
        EXPECT_FALSE(userforms::frmAusrichten());

        // A call of the practice system names a form: a second start hands it over and the running
        // client opens the patient's form of that name, made from the template.
        {
            TBDTDatei call;
            TBDTSatz* satz = call.BDTSaetze().AddEx("8000", "6302");
            satz->BDTFelder().AddEx("8100", "00000");
            satz->BDTFelder().AddEx("0201", "201234500");
            satz->BDTFelder().AddEx("3000", "4720");
            satz->BDTFelder().AddEx("3101", "Schmidt");
            satz->BDTFelder().AddEx("3102", "Hanna");
            satz->UpdateSatzlaenge();
            ASSERT_TRUE(call.SaveBDTFile(program + QStringLiteral("/GDTImport/formular.gdt"), ccASCII8));
        }
        QProcess second;
        second.start(program + QStringLiteral("/KorvantaClient"),
                     {QStringLiteral("OpenOrCreatePatientForm(Verlauf);formular.gdt")});
        ASSERT_TRUE(test::WaitUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        TfrmMDIBericht* called = nullptr;
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                for (TfrmMDIBericht* w : UserFormWindows())
                    if (w->Bericht() && w->Bericht()->Name() == AnsiString("Verlauf") &&
                        w->Bericht() != verlauf)
                        called = w;
                return called != nullptr;
            },
            5000))
            << "the call opened no window; " << errors().join(u'\n').toStdString()
            << shown.join(u'\n').toStdString();
        if (called)
            EXPECT_TRUE(test::WaitUntil(
                [&] { return editText(called->Bericht()) == QStringLiteral("Verlaufsbogen"); }));
    });
    EXPECT_EQ(exitCode, 0);
}

TEST_F(ClientForms, TheTemplateDesignersArrowKeysMoveItsSelectedObjectByOneStep) {
    runClient([&] {
        graphics::TReports reports;
        graphics::TReport* report = reports.Add();
        graphics::TLabelObj* label = report->CreateLabelObj();
        ASSERT_TRUE(label->Selected);
        TTemplateDesignerWindow designer;
        designer.Report = report;
        designer.resize(300, 200);
        designer.show();
        designer.activateWindow();
        QApplication::setActiveWindow(&designer);
        (void)QTest::qWaitForWindowActive(&designer, 2000);
        const struct {
            Qt::Key Key;
            Qt::KeyboardModifiers Modifiers;
            int DLeft, DTop, DWidth;
        } keys[] = {
            {Qt::Key_Right, Qt::ControlModifier, 1, 0, 0},
            {Qt::Key_Down, Qt::ControlModifier, 0, 1, 0},
            {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, -8, 0, 0},
            {Qt::Key_Right, Qt::ShiftModifier, 0, 0, 1},
        };
        for (const auto& key : keys) {
            const int left = label->Left();
            const int top = label->Top();
            const int width = label->Width();
            QTest::keyClick(&designer, key.Key, key.Modifiers);
            EXPECT_EQ(label->Left() - left, key.DLeft);
            EXPECT_EQ(label->Top() - top, key.DTop);
            EXPECT_EQ(label->Width() - width, key.DWidth);
        }
        EXPECT_EQ(designer.Refreshes, 4);
        designer.close();
    });
}

TEST_F(ClientForms, WhatTheStartInstallsIsWhatTheStartedProgramAnswers) {
    runClient([&] {
        // Menus and actions: a popup menu shows, an action has its key.
        TPopupMenu menu;
        menu.Popup(10, 10);
        bool menuShown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* view = qobject_cast<TMenuView*>(w); view && view->isVisible()) {
                menuShown = true;
                view->close();
            }
        EXPECT_TRUE(menuShown) << "menu views";
        EXPECT_TRUE(window->actOptions && ActionQAction(*window->actOptions)) << "action views";
        // The display's script types.
        for (const char* type : {"IBITMAP", "IIMAGELIST", "IPOPUPMENU"})
            EXPECT_TRUE(test::ScriptTypeAvailable(type)) << type;
        // A binding for every kind with a holder.
        for (int kind = 0; kind < ObjTypeCount; ++kind)
            if (HasHolderKind(kind))
                EXPECT_TRUE(HolderBindings().Find(kind)) << "holder binding of kind " << kind;
        // The rights answer: no roles, every right.
        EXPECT_TRUE(RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), false));
        // The form helper opens windows, the designer's glue is bound to the window.
        EXPECT_TRUE(KorvantaFormHelper().OnOpenFormWindow);
        EXPECT_TRUE(KorvantaFormHelper().Designer);
        EXPECT_EQ(KorvantaFormHelper().Windows, static_cast<IKorvantaFormWindows*>(window));
        EXPECT_TRUE(WindowManager().OnOpenWindow);
    });
    // The stop takes back what other code would notice.
    EXPECT_FALSE(RightsManager().OnHasRight);
    EXPECT_FALSE(KorvantaFormHelper().OnOpenFormWindow);
    EXPECT_FALSE(HolderBindings().Find(otEdit));
    EXPECT_FALSE(test::ScriptTypeAvailable("IBITMAP"));
}

} // namespace

} // namespace korvanta
