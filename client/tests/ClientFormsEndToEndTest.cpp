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
#include "EventHandlerUtils.h"
#include "KeyboardManager.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "ProtocolReceiver.h"
#include "RightsUtils.h"
#include "TransferPatient.h"
#include "ValidationManager.h"
#include "WindowManager.h"
#include "controls/TvEx.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/UserFormsControlPanel.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "inputs/EditEx.h"
#include "interpreter/InterPr.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "os/ShellManager.h"
#include "print/ReportDesigner.h"
#include "print/Reports.h"
#include "sound/DesktopSounds.h"
#include "stream/PropManager.h"
#include "window/MDIBerichtFrm.h"

#include "ClientScriptTypes.h"
#include "GdtCallFile.h"
#include "TestHelpers.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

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

// The menu as a user sees it: an entry by its action's name (else its caption), "!" before a
// disabled one, "*" after the default one, its sub-menu in braces; runs of separators shown once.
QString describeMenu(const TMenuItem* Parent) {
    QStringList parts;
    for (int i = 0; i < Parent->Count(); ++i) {
        const TMenuItem* item = Parent->Items(i);
        if (!item->Visible() || (item->Action() && !item->Action()->Visible()))
            continue;
        if (item->Caption() == QLatin1String("-")) {
            if (!parts.isEmpty() && parts.last() != QLatin1String("-"))
                parts << QStringLiteral("-");
            continue;
        }
        QString text = item->Action() ? item->Action()->Name() : QString(item->Caption()).remove(u'&');
        if (!(item->Action() ? item->Action()->Enabled() : item->Enabled()))
            text.prepend(u'!');
        if (item->Default())
            text += u'*';
        if (item->Count() > 0 || item->Caption() == QStringLiteral("Komponenten hinzufügen"))
            text += u'{' + describeMenu(item) + u'}';
        parts << text;
    }
    if (!parts.isEmpty() && parts.last() == QLatin1String("-"))
        parts.removeLast();
    return parts.join(u' ');
}

// The window's popup menu opened as a right click opens it, closed again; its entries.
QString openPopup(TfrmMDIBericht* Window) {
    const QPoint at = Window->mapToGlobal(QPoint(300, 300));
    Window->PopupMenu1->Popup(at.x(), at.y());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* view = qobject_cast<TMenuView*>(w); view && view->isVisible())
            view->close();
    return describeMenu(Window->PopupMenu1->Items());
}

// A click in design mode (Ctrl adds to the selection).
void designClick(TUserBaseObj* Holder, Qt::KeyboardModifiers Modifiers = {}) {
    auto* widget = qobject_cast<QWidget*>(Holder->GetControl());
    QTest::mouseClick(widget, Qt::LeftButton, Modifiers, QPoint(4, 4));
}

// A form of the practice with an edit, a label, a page control with a page and a grid whose
// second column holds pictures.
TKorvantaForm* addDesignTemplate(const QString& Picture) {
    TKorvantaForm* form = addTemplate("Aufnahme", QStringLiteral("Erika Muster"));
    form->SetWidth(640);
    form->SetHeight(420);
    TUserBaseObj* label = addControl(form, otLabel, "Label1", {300, 16, 80, 20});
    PropManager().SetProperty(label, QStringLiteral("Caption"), AnsiString("Aufnahme:"));
    addControl(form, otPageControl, "PageControl1", {16, 60, 200, 120});
    TUserControl* tab = form->UserControls()->Items(form->UserControls()->Count() - 1)->ChildUserControls()->Add();
    tab->SetObjType(otTabSheet);
    tab->O()->SetName(AnsiString("TabSheet1"));
    auto* grid = static_cast<TUserTVObj*>(addControl(form, otTV, "Tv1", {240, 60, 360, 160}));
    for (const auto& [name, type] : {std::pair{"Name", uftString}, std::pair{"Bild", uftBitmap}}) {
        TUserColumnField* field = grid->UserColumnFields()->Add();
        field->SetName(QString::fromLatin1(name));
        field->SetUserColumnFieldType(type);
    }
    for (const QString& name : {QStringLiteral("Thorax"), QStringLiteral("Knie")}) {
        TUserCells* cells = grid->UserRows()->Add()->UserCells();
        for (int c = 0; c < 2; ++c) {
            TUserCell* cell = cells->Add();
            grid->CopyUserCellPropertiesFromUserColumnFields(cell);
            cell->SetItem(c == 0 ? name : Picture);
        }
    }
    return form;
}

TUserBaseObj* holderOf(const TUserForm* Form, const char* Name) {
    TUserControl* node = Form->UserControls()->FullIndexOfName(QLatin1String(Name));
    return node ? node->O() : nullptr;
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
    // "Formular bearbeiten" on a template in the forms panel: its window in design mode with its
    // controls built, made the active window; null when none opened.
    static TfrmMDIBericht* editInWindow(TKorvantaForm* Form) {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        focusForm(panel.TvKorvantaForms, Form);
        panel.actEditForm->Execute();
        TfrmMDIBericht* window = windowOf(Form);
        if (!window || !test::WaitUntil([&] { return Form->EditMode() && holderOf(Form, "Tv1")->GetControl(); }, 3000))
            return nullptr;
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window, 2000);
        return window;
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
        ASSERT_TRUE(test::SaveGdtCall(
            program + QStringLiteral("/GDTImport/formular.gdt"), "6302",
            {{"8100", "00000"}, {"0201", "201234500"}, {"3000", "4720"}, {"3101", "Schmidt"}, {"3102", "Hanna"}}));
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

TEST_F(ClientForms, AFieldLeftWithAValueItsDataTypeRefusesShowsItsErrorFrame) {
    const int exitCode = runClient([&] {
        // The practice's catalogue knows "Kalium" with at least three characters.
        TMedicalDataType& kalium = *MedicalDataTypeCatalog().MedicalDataTypes()->Add();
        kalium.SetName("Kalium");
        kalium.SetObjectID("1.2.840.1");
        kalium.SetMinChars(3);
        {
            TDBEngineBracket bracket(DBEngine());
            TTransferPatient patient;
            patient.SetAISID(AnsiString("4721"));
            patient.SetNachname(AnsiString("Keller"));
            patient.SetVorname(AnsiString("Jonas"));
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
        }
        TKorvantaForm* labor = addTemplate("Labor", QStringLiteral("ab"));
        TUserBaseObj* field = labor->UserControls()->FullIndexOfName(QStringLiteral("Edit1"))->O();
        field->ContentType()->SetCatalog(MedicalDataTypeCatalog().CatalogName());
        field->ContentType()->SetObjectID(AnsiString("1.2.840.1"));
        addControl(labor, otEdit, "Edit2", {16, 50, 260, 24});
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        selectPatient(QStringLiteral("Keller"));
        focusForm(panel.TvKorvantaForms, labor);
        panel.actTakeToPatient->Execute();
        ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
        auto* copy = qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(0));
        focusForm(panel.TvUserForms, copy);
        panel.actOpenForm->Execute();
        TfrmMDIBericht* opened = windowOf(copy);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(test::WaitUntil([&] { return editText(copy) == QStringLiteral("ab"); }, 3000));
        const auto fieldOf = [&](const char* Name) {
            return qobject_cast<userforms::TEditEx*>(
                copy->UserControls()->FullIndexOfName(QLatin1String(Name))->O()->GetControl());
        };
        userforms::TEditEx* edit = fieldOf("Edit1");
        opened->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(opened));

        // Leaving the field with "ab": the frame with the data type's reason.
        edit->setFocus();
        fieldOf("Edit2")->setFocus();
        settle();
        TErrorShape* box = ValidationManager().FindErrorBox(edit, false);
        ASSERT_TRUE(box) << "no error frame beside the field";
        EXPECT_EQ(box->property("Hint").toString(), QStringLiteral("Zu wenig Zeichen(3)!"));
        // Typed long enough and left again, the frame goes.
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("c"));
        fieldOf("Edit2")->setFocus();
        settle();
        EXPECT_EQ(ValidationManager().FindErrorBox(edit, false), nullptr);
        MedicalDataTypeCatalog().MedicalDataTypes()->Clear();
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
    // libcanberra keeps the events it looked up in its cache there.
    QTemporaryDir soundCache;
    const QByteArray cacheHome = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", soundCache.path().toLocal8Bit());
    const auto restoreCache = qScopeGuard([&] {
        if (cacheHome.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", cacheHome);
    });
    runClient([&] {
        // Hints stay 15 s: a control's tooltip takes the pause when it shows.
        EXPECT_EQ(Application().HintHidePause(), 15000);
        QWidget* tipped = nullptr;
        for (QWidget* child : window->findChildren<QWidget*>())
            if (!child->toolTip().isEmpty() && child->toolTipDuration() < 0) {
                tipped = child;
                break;
            }
        ASSERT_TRUE(tipped) << "no control of the main window has a hint";
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), tipped->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(tipped, &help);
        EXPECT_EQ(tipped->toolTipDuration(), 15000);
        QToolTip::hideText();
        // A script's warning sound asks the desktop's sound theme for its event.
        std::unique_ptr<TInterPr> script = InterPrCreate(QStringLiteral("messagebeep(48)\n"), nullptr);
        ScriptRuntime().ResetRunState();
        InterPrRun(*script);
        ScriptRuntime().TryStack.clear();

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
    QFile looked(QDir(soundCache.path()).filePath(
        QDir(soundCache.path()).entryList({QStringLiteral("event-sound-cache*")}, QDir::Files).value(0)));
    EXPECT_TRUE(looked.open(QIODevice::ReadOnly) && looked.readAll().contains("dialog-warning"))
        << "libcanberra was not asked for the warning sound";
    // The stop takes back what other code would notice.
    EXPECT_EQ(Application().HintHidePause(), -1);
    EXPECT_FALSE(DesktopSoundOutput());
    EXPECT_FALSE(RightsManager().OnHasRight);
    EXPECT_FALSE(KorvantaFormHelper().OnOpenFormWindow);
    EXPECT_FALSE(HolderBindings().Find(otEdit));
    EXPECT_FALSE(test::ScriptTypeAvailable("IBITMAP"));
}

TEST_F(ClientForms, TheFormWindowsPopupMenuFollowsItsModeAndControl) {
    runClient([&] {
        QImage xray(8, 8, QImage::Format_RGB32);
        xray.fill(Qt::gray);
        const QString picture = program + QStringLiteral("/Database/thorax.png");
        ASSERT_TRUE(xray.save(picture));
        TKorvantaForm* form = addDesignTemplate(picture);
        TfrmMDIBericht* w = editInWindow(form);
        ASSERT_TRUE(w);
        CopiedUserControls().Clear();
        TUserBaseObj* edit = holderOf(form, "Edit1");
        TUserBaseObj* label = holderOf(form, "Label1");
        TUserBaseObj* pages = holderOf(form, "PageControl1");
        auto* tv = qobject_cast<TTvEx*>(holderOf(form, "Tv1")->GetControl());
        ASSERT_TRUE(tv);
        // A press on the free surface ends the selection.
        const auto deselect = [w] { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(620, 400)); };

        const QString aligning = QStringLiteral(
            "actAusrichten{actLinksbuendigAusrichten actRechtsbuendigAusrichten actKopfbuendigAusrichten "
            "actFussbuendigAusrichten actHorizontalAusrichten actVertikalAusrichten "
            "actGleicheBreiteVomKleinstenAusrichten actGleicheBreiteVomGroesstenAusrichten "
            "actGleicheHoeheVomKleinstenAusrichten actGleicheHoeheVomGroesstenAusrichten}");
        const QString extras = QStringLiteral("Extras{actAnsicht actExport - actToggleWindowFormStyle}");
        const struct {
            const char* Name;
            bool Edit;
            std::function<void()> Open; // marks, selects or focuses as a user does
            QString Menu;               // the whole menu
            QString Begins;             // or how it begins
        } cases[] = {
            {"run mode on an edit", false,
             [&] { qobject_cast<QWidget*>(edit->GetControl())->setFocus(); },
             // The edit's own commands: nothing typed, selected or copied yet.
             QStringLiteral("!Rückgängig !Ausschneiden !Kopieren !Einfügen !Löschen - actEditMode* actRefresh - "
                            "actDocuments - ") +
                 extras + QStringLiteral(" - actToggleWindowFormStyle actClose"),
             {}},
            {"run mode on a manual grid with a picture cell", false,
             [&] {
                 tv->setFocus();
                 tv->SetFocusedNode(tv->GetFirst());
                 tv->SetSelected(tv->GetFirst(), true);
                 tv->SetFocusedColumn(1);
             },
             QStringLiteral("actEditMode* - Bild{Bild laden... Bild speichern... Bild kopieren Bild entfernen} "
                            "Zeilen{actNewTVRow actInsertTVRow actDeleteTVRow} "
                            "Spalten{actNewTVCol actInsertTVCol actDeleteTVCol} actEditTVCellFormat "
                            "actEditTVCellFormel actEditControlEigenschaften - ") +
                 extras + QStringLiteral(" - actRefresh - actDocuments - actToggleWindowFormStyle actClose"),
             {}},
            {"edit mode with two selected", true,
             [&] {
                 deselect();
                 designClick(edit);
                 designClick(label, Qt::ControlModifier);
             },
             // The label, marked last, has an auto fill.
             QStringLiteral("actEditMode* - actAutoFill actF11 actMessageTriggers - actDelete - actStrgA actCopy "
                            "!actPaste - ") +
                 aligning + QStringLiteral(" - Komponenten hinzufügen{} - actShowGutter - ") + extras +
                 QStringLiteral(" - actToggleWindowFormStyle !actClose"),
             {}},
            {"edit mode on a marked label", true,
             [&] {
                 deselect();
                 designClick(label);
             },
             QStringLiteral("actEditMode* - actAutoFill actF11 actMessageTriggers - actDelete - actStrgA actCopy "
                            "!actPaste - !") +
                 QString(aligning).replace(QStringLiteral(" act"), QStringLiteral(" !act")).replace(u'{', QStringLiteral("{!")) + QStringLiteral(" - !Komponenten hinzufügen{} - actShowGutter - ") + extras +
                 QStringLiteral(" - actToggleWindowFormStyle !actClose"),
             {}},
            {"edit mode on a marked page control", true,
             [&] {
                 deselect();
                 designClick(pages);
             },
             {}, QStringLiteral("actNewTabSheet - actEditMode* - !actAutoFill")},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            if (form->EditMode() != c.Edit)
                w->DoChangeEditMode();
            ASSERT_EQ(form->EditMode(), c.Edit);
            QCoreApplication::processEvents();
            c.Open();
            const QString menu = openPopup(w);
            if (!c.Menu.isEmpty())
                EXPECT_EQ(menu.toStdString(), c.Menu.toStdString());
            else
                EXPECT_TRUE(menu.startsWith(c.Begins)) << menu.toStdString();
        }

        // States: three selected controls, an empty control clipboard, history and close in run mode
        // only.
        deselect();
        designClick(edit);
        designClick(label, Qt::ControlModifier);
        designClick(pages, Qt::ControlModifier);
        EXPECT_EQ(w->actDelete->Caption(), QStringLiteral("Löschen (3)"));
        EXPECT_TRUE(w->actDelete->Enabled());
        EXPECT_FALSE(w->actPaste->Enabled()) << "nothing copied";
        EXPECT_FALSE(w->actHistory->Enabled());
        EXPECT_FALSE(w->actClose->Enabled());
        w->DoChangeEditMode();
        EXPECT_TRUE(w->actHistory->Enabled());
        EXPECT_TRUE(w->actClose->Enabled());
        EXPECT_EQ(errors(), QStringList());
    });
}

// "Umsch+Strg+F" names the auto fill, the cell formula and the colour: the window runs the first
// of them that is enabled, with the client's global shortcuts in front of every key.
TEST_F(ClientForms, TheSharedKeyRunsOneActionUnderTheGlobalShortcuts) {
    runClient([&] {
        ASSERT_TRUE(KeyboardManager().HookInstalled());
        QStringList opened;
        EventHandler().OnOpenfrmAutoFill = [&opened](QObject*, QObject*, QObject*, QObject*, bool IsCell, int,
                                                       QString&) {
            opened << (IsCell ? QStringLiteral("Formel") : QStringLiteral("Automatisch füllen"));
            return false;
        };
        TKorvantaForm* form = addDesignTemplate(QString());
        TfrmMDIBericht* w = editInWindow(form);
        ASSERT_TRUE(w);
        ASSERT_TRUE(QApplication::activeWindow() == w) << "shortcuts work in the active window";
        const auto press = [] {
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        };

        designClick(holderOf(form, "Edit1"));
        press();
        EXPECT_EQ(opened, QStringList{QStringLiteral("Automatisch füllen")}) << "edit mode on a control with auto fill";

        opened.clear();
        w->DoChangeEditMode();
        auto* tv = qobject_cast<TTvEx*>(holderOf(form, "Tv1")->GetControl());
        tv->setFocus();
        tv->SetFocusedNode(tv->GetFirst());
        tv->SetSelected(tv->GetFirst(), true);
        tv->SetFocusedColumn(0);
        press();
        EXPECT_EQ(opened, QStringList{QStringLiteral("Formel")}) << "run mode on a grid";
        EventHandler().OnOpenfrmAutoFill = nullptr;
    });
}

} // namespace

} // namespace korvanta
