// The client's forms as a user reaches them, with the whole client in this process started as its
// program starts it (StartKorvantaClient, RunKorvantaClient) from a program folder laid out like the
// build's bin/ (ClientEndToEndMain.cpp): the forms panel opens a patient's form in its window with
// its controls built and its script's display objects made, "Formular bearbeiten" opens a template in
// design mode with the designer's windows, a practice system's call opens the form it names, the
// template designer's arrow keys pass the client's key hook, and a form's web browser shows local
// content only when the program runs as root. Nothing here installs a presenter, a binding, a type
// or a right: what the start installs is told by what the started program answers.
#include "CreateImageLists.h"
#include "KorvantaClientMainFrm.h"
#include "ClientRoad.h"
#include "ClientMainLayout.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "BillingWindowOpeners.h"
#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "EditPatientFrm.h"
#include "EventHandlerUtils.h"
#include "GuiScriptHost.h"
#include "KeyboardManager.h"
#include "KorvantaClientUtils.h"
#include "MandantenFrm.h"
#include "MandantenUtils.h"
#include "OptionsFrm.h"
#include "OptionsUtils.h"
#include "Password.h"
#include "ProtocolReceiver.h"
#include "RightsUtils.h"
#include "SystemUtils.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "ValidationManager.h"
#include "WindowManager.h"
#include "WordLists.h"
#include "connection/KorvantaInterface.h"
#include "controls/TvEx.h"
#include "controls/WebBrowserEx.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/MDIProgramCenterFrm.h"
#include "designer/PropertyEditorManager.h"
#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"
#include "designer/UserFormsAppManager.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/MedicalDataTypeCatalog.h"
#include "exchange/UserFormsControlPanel.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"
#include "inputs/EditEx.h"
#include "interpreter/InterPr.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "link/PVSManager.h"
#include "menus/ActionLink.h"
#include "menus/MenuView.h"
#include "model/ObjType.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserFormsEventHandler.h"
#include "objects/GraficObj.h"
#include "os/ShellManager.h"
#include "os/WindowAutomation.h"
#include "os/X11WindowAutomation.h"
#include "print/ReportDesigner.h"
#include "print/Reports.h"
#include "runtime/ProtocolManager.h"
#include "sound/DesktopSounds.h"
#include "stream/PropManager.h"
#include "web/WebBrowser.h"
#include "widgets/PageControl.h"
#include "widgets/Panel.h"
#include "widgets/Splitter.h"
#include "widgets/ToolBar.h"
#include "widgets/ToolButton.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"
#include "window/UserFormEditorOpeners.h"

#include "ClientScriptTypes.h"
#include "GdtCallFile.h"
#include "StandInProcess.h"
#include "StartTable.h"
#include "TestHelpers.h"
#include "WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

// After the Qt headers: Xlib's macros.
#include "WindowsOnDisplay.h"

#include <map>

// Sizes in the failures as a person reads them.
inline void PrintTo(const QSize& Size, std::ostream* Out) {
    *Out << Size.width() << "x" << Size.height();
}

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
    TUserControl* tab =
        form->UserControls()->Items(form->UserControls()->Count() - 1)->ChildUserControls()->Add();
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

// A patient of the practice system in the store.
bool addPatient(const char* AISID, const char* Nachname, const char* Vorname) {
    TDBEngineBracket bracket(DBEngine());
    TTransferPatient patient;
    patient.SetAISID(AnsiString(AISID));
    patient.SetNachname(AnsiString(Nachname));
    patient.SetVorname(AnsiString(Vorname));
    return DBEngine().AddPatient(&patient);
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
    // ran; the client ends afterwards as after a shutdown. The program's notes are recorded in
    // shown unless the client's own message boxes are wanted.
    int runClient(const std::function<void()>& Road, bool RecordMessages = true) {
        if (RecordMessages)
            ShellManager().OnShowMessage = [this](const QString& Text) { shown << Text; };
        else
            ShellManager().OnShowMessage = nullptr;
        const int result = test::RunClientRoad(window, Road, [this] {
            for (TfrmMDIBericht* open : UserFormWindows())
                open->Close();
            settle();
        });
        if (RecordMessages)
            ShellManager().OnShowMessage = nullptr;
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
    // controls built (Built among them), made the active window; null when none opened.
    static TfrmMDIBericht* editInWindow(TKorvantaForm* Form, const char* Built = "Tv1") {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        focusForm(panel.TvKorvantaForms, Form);
        panel.actEditForm->Execute();
        TfrmMDIBericht* window = windowOf(Form);
        if (!window ||
            !test::WaitUntil([&] { return Form->EditMode() && holderOf(Form, Built)->GetControl(); }, 3000))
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
        ASSERT_TRUE(addPatient("4720", "Schmidt", "Hanna"));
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
        // The form's window carries the program's picture as its icon.
        ASSERT_FALSE(ProgramIcon().isNull());
        EXPECT_EQ(opened->windowIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
                  ProgramIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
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
        ASSERT_TRUE(test::SaveGdtCall(program + QStringLiteral("/GDTImport/formular.gdt"), "6302",
                                      {{"8100", "00000"},
                                       {"0201", "201234500"},
                                       {"3000", "4720"},
                                       {"3101", "Schmidt"},
                                       {"3102", "Hanna"}}));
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
        if (called) {
            EXPECT_TRUE(test::WaitUntil(
                [&] { return editText(called->Bericht()) == QStringLiteral("Verlaufsbogen"); }));
        }
    });
    EXPECT_EQ(exitCode, 0);
}

// On the display with a window manager (the display ctest entry): a form's window opened again has
// the size it was closed at, its frame being the one the window manager puts around it.
TEST_F(ClientForms, AFormWindowOpenedAgainKeepsItsSizeOnTheDisplay) {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || !test::WindowManagerRuns())
        GTEST_SKIP() << "runs on an X display with a window manager (tools/run-with-window-manager.sh)";
    std::vector<QRect> frames;
    const int exitCode = runClient([&] {
        ASSERT_TRUE(addPatient("4720", "Schmidt", "Hanna"));
        TKorvantaForm* befund = addTemplate("Befund", QStringLiteral("Gespeicherter Befund"));
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        selectPatient(QStringLiteral("Schmidt"));
        focusForm(panel.TvKorvantaForms, befund);
        panel.actTakeToPatient->Execute();
        ASSERT_EQ(KorvantaFormManager().PatientForms()->Count(), 1);
        auto* copy = qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(0));
        ASSERT_TRUE(copy);
        for (int opening = 0; opening < 10; ++opening) {
            focusForm(panel.TvUserForms, copy);
            panel.actOpenForm->Execute();
            TfrmMDIBericht* opened = windowOf(copy);
            ASSERT_TRUE(opened) << "opening " << opening + 1;
            frames.push_back(test::SettledFrameOnDisplay(*opened));
            opened->Close();
            settle();
        }
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_TRUE(frames.front().isValid()) << "never framed";
    for (size_t opening = 1; opening < frames.size(); ++opening)
        EXPECT_EQ(frames[opening].size(), frames.front().size()) << "opening " << opening + 1;
}

TEST_F(ClientForms, AFieldLeftWithAValueItsDataTypeRefusesShowsItsErrorFrame) {
    const int exitCode = runClient([&] {
        // The practice's catalogue knows "Kalium" with at least three characters.
        TMedicalDataType& kalium = *MedicalDataTypeCatalog().MedicalDataTypes()->Add();
        kalium.SetName("Kalium");
        kalium.SetObjectID("1.2.840.1");
        kalium.SetMinChars(3);
        ASSERT_TRUE(addPatient("4721", "Keller", "Jonas"));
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

// The table "Hooks and who sets them" of docs/DESIGN.md, answered by what the started client has:
// every hook of the client's column is there, every one it leaves is not; a row the probes below
// do not know fails, and so does an install or register routine no row names. Then the stop takes
// back what other code would notice.
TEST_F(ClientForms, TheStartTableHoldsInTheStartedClient) {
    QString error;
    const std::vector<test::TStartTableRow> rows =
        test::ReadStartTable(QStringLiteral(KORVANTA_SOURCE_DIR), &error);
    ASSERT_FALSE(rows.empty()) << error.toStdString();
    EXPECT_EQ(test::UnlistedStartRoutines(QStringLiteral(KORVANTA_SOURCE_DIR), rows), QStringList());
    QStringList failures;
    runClient(
        [&] {
            TKorvantaFormHelper& helper = KorvantaFormHelper();
            userforms::TUserFormsAppManager& glue = userforms::UserFormsAppManager();
            TUserFormsControlPanel& panel = UserFormsControlPanel();
            TEventHandler& hub = EventHandler();
            TMyEventHandler& myHub = MyEventHandler();
            TKorvantaInterface& network = KorvantaInterface();
            const std::map<QString, test::TStartProbe> probes = {
                {"PrepareWebEngineSandbox",
                 [] { return ::geteuid() != 0 || qgetenv("QTWEBENGINE_DISABLE_SANDBOX") == "1"; }},
                {"InstallQtGermanTranslations", test::QtGermanTextsInstalled},
                {"InstallShellMessageBoxes", test::ShellMessagesShown},
                {"TApplication::SetHintHidePause",
                 [] { return Application().HintHidePause() == ClientHintHidePause; }},
                {"InstallDesktopSounds", [] { return DesktopSoundOutput() != nullptr; }},
                {"InstallProgramIconTheme",
                 [] { return !QIcon::themeName().isEmpty() && QIcon::themeName() != u"hicolor"; }},
                {"InstallMenuViews",
                 [] {
                     TPopupMenu menu;
                     menu.Popup(10, 10);
                     bool shownMenu = false;
                     for (QWidget* w : QApplication::topLevelWidgets())
                         if (auto* view = qobject_cast<TMenuView*>(w); view && view->isVisible()) {
                             shownMenu = true;
                             view->close();
                         }
                     return shownMenu;
                 }},
                {"InstallActionViews",
                 [this] { return window->actOptions && ActionQAction(*window->actOptions); }},
                {"RegisterScriptGuiObjTypes",
                 [] {
                     return test::ScriptTypeAvailable("IBITMAP") && test::ScriptTypeAvailable("IIMAGELIST") &&
                            test::ScriptTypeAvailable("IPOPUPMENU");
                 }},
                {"RegisterUserFormHolderBindings",
                 [] {
                     for (int kind = 0; kind < ObjTypeCount; ++kind)
                         if (HasHolderKind(kind) && kind != otWebBrowser && !HolderBindings().Find(kind))
                             return false;
                     return true;
                 }},
                {"RegisterWebBrowserHolderBinding",
                 [] { return HolderBindings().Find(otWebBrowser) != nullptr; }},
                {"InstallGraficObjDraw", [] { return GraficObjPainter() != nullptr; }},
                {"InstallReportSelectionFrame", [] { return graphics::HasReportSelectionFrameDraw(); }},
                {"InstallBillingWindowOpeners",
                 [] {
                     const TBillingWindowOpeners& openers = BillingWindowOpeners();
                     return openers.ExportQuartal && openers.AddOnVertrag && openers.ShowNetzbestandsliste &&
                            openers.ImportNetzbestandslisten && openers.ImportCONDatei &&
                            openers.ShowDiagnosekatalog && openers.ShowZiffernkatalog;
                 }},
                // No roles: every right.
                {"InstallClientRights",
                 [] { return RightsManager().HasRight(nullptr, AnsiString("FormSenderTrust"), false); }},
                {"InstallKorvantaFormWindows", [&helper] { return bool(helper.OnOpenFormWindow); }},
                {"InstallUserFormPasswordDialog", [] { return bool(UserFormPasswordPrompt()); }},
                // Where an X display answers, the practice system's window can be found.
                {"InstallX11WindowAutomation",
                 [] { return WindowAutomation().Supported() || !OpenX11WindowAutomation(); }},
                {"InstallFormHooks",
                 [] {
                     return InterRunManager().OnInterRunMessage &&
                            UserFormsEventHandler().OnGetInstitutionsID &&
                            UserFormsEventHandler().OnGetUserOfID &&
                            DBEngine().KorvantaFormClass.MetaObject == &TKorvantaForm::staticMetaObject;
                 }},
                {"SetScriptHost", [] { return dynamic_cast<TGuiScriptHost*>(&ScriptHost()) != nullptr; }},
                {"ProtocolManager().SetMainFormReceiver",
                 [this] {
                     const QString text = QStringLiteral("Probe der Protokollliste");
                     ProtocolManager().SendToMainThread(ptInfo, text);
                     return test::WaitUntil([&] {
                         const QList<TProtocolItem>& lines = window->ProtocolReceiver->Lines();
                         return std::any_of(lines.begin(), lines.end(),
                                            [&](const TProtocolItem& item) { return item.Text == text; });
                     });
                 }},
                {"SystemClas().OnGetCryptKey", [] { return bool(SystemClas().OnGetCryptKey); }},
                {"WireApplicationHooks",
                 [&hub] {
                     return hub.OnExecuteColorDialog && hub.OnExecuteTvExport && hub.OnExecuteTvColumns &&
                            hub.OnExecuteTvAnsicht && hub.OnExecuteTvBackground &&
                            KeyboardManager().HookInstalled();
                 }},
                {"TMyApplicationManager::WireOnlineUpdateHooks",
                 [&hub] {
                     return hub.OnShowfrmOnlineUpdate && hub.OnUpdatefrmOnlineUpdate &&
                            hub.OnClosefrmOnlineUpdate;
                 }},
                {"EventHandler().OnOpenfrmAutoFill", [&hub] { return bool(hub.OnOpenfrmAutoFill); }},
                {"InstallGetPatientReference", [] { return bool(BDTAppManager().OnGetPatientReference); }},
                {"MyEventHandler().OnImportKorvantaDocument",
                 [&myHub] { return myHub.OnImportKorvantaDocument && myHub.OnInfoRestartApp; }},
                {"MyEventHandler().OnGetKorvantaReceiver",
                 [&myHub] {
                     return myHub.OnGetKorvantaReceiver && myHub.OnNewGDTImportPatient &&
                            myHub.OnRepaintTvPatients;
                 }},
                {"MyEventHandler().OnCheckOnlineUpdateNow",
                 [&myHub] { return bool(myHub.OnCheckOnlineUpdateNow); }},
                {"KorvantaInterface().OnDownloadForeignUpdate",
                 [&network] {
                     return network.OnDownloadForeignUpdate && network.OnDownloadFromNetServer &&
                            network.OnImportConfirmation && network.OnImportKorvantaDocument;
                 }},
                {"KorvantaInterface().OnDoRestart",
                 [&network] { return network.OnDoRestart && network.OnMandantenUpdated; }},
                {"TfrmEditPatient::ChipCardDialogOpener",
                 [] {
                     return TfrmEditPatient::ChipCardDialogOpener &&
                            TfrmEditPatient::PatientNetworksDialogOpener &&
                            TfrmMandanten::MandantDialogOpener;
                 }},
                {"StartFormDesigner",
                 [&hub, &helper] {
                     return WindowManager().OnOpenWindow && WindowManager().OnExecuteWindow &&
                            WindowManager().OnCloseWindow && hub.OnFillSyntaxParser &&
                            hub.OnSynCompletionProposalOnBeforeDropDown && UserFormEditorOpeners().EditTv &&
                            helper.Designer;
                 }},
                {"TUserFormsAppManager::OnGetProgrammCenterInfos",
                 [&glue] {
                     TUserForms* forms = nullptr;
                     QString name;
                     if (glue.OnGetProgrammCenterInfos)
                         glue.OnGetProgrammCenterInfos(nullptr, forms, name);
                     return glue.OnGetUserForms && name == QStringLiteral("Korvanta Derudi Client");
                 }},
                {"TUserFormsAppManager::OnFillApplicationEvents",
                 [&glue] { return bool(glue.OnFillApplicationEvents); }},
                {"TUserFormsAppManager::OnRunModul", [&glue] { return bool(glue.OnRunModul); }},
                {"TUserFormsAppManager::OnCreateProgramSource",
                 [&glue] { return bool(glue.OnCreateProgramSource); }},
                {"KorvantaFormHelper().Windows",
                 [this, &helper] {
                     return helper.Windows == static_cast<IKorvantaFormWindows*>(window) &&
                            helper.OnAskConfirmation && helper.OnPickDataType;
                 }},
                {"UserFormsControlPanel().OnCanOpenInstalledKorvantaForm",
                 [&panel] {
                     return panel.OnCanTakeKorvantaFormToPatient && panel.OnCanOpenKorvantaFormFromPatient &&
                            panel.OnDoOpenKorvantaFormFromPatient && panel.OnCanOpenInstalledKorvantaForm &&
                            panel.OnDoOpenInstalledKorvantaForm && panel.OnCanEditKorvantaFormFromPatient &&
                            panel.OnDoEditKorvantaFormFromPatient && panel.OnCanEditInstalledKorvantaForm &&
                            panel.OnDoEditInstalledKorvantaForm && panel.OnCanSendKorvantaForm &&
                            panel.OnKorvantaFormsSent;
                 }},
                {"UserFormsControlPanel().OnPanelResize", [&panel] { return bool(panel.OnPanelResize); }},
            };
            failures = test::CheckStartTable(rows, test::TStartColumn::Client, probes);
        },
        false);
    EXPECT_EQ(failures, QStringList());
    // The stop takes back what other code would notice.
    EXPECT_EQ(Application().HintHidePause(), -1);
    EXPECT_FALSE(DesktopSoundOutput());
    EXPECT_FALSE(RightsManager().OnHasRight);
    EXPECT_FALSE(KorvantaFormHelper().OnOpenFormWindow);
    EXPECT_FALSE(HolderBindings().Find(otEdit));
    EXPECT_FALSE(test::ScriptTypeAvailable("IBITMAP"));
    EXPECT_FALSE(UserFormPasswordPrompt());
    EXPECT_FALSE(WindowAutomation().Supported());
    EXPECT_FALSE(ShellManager().OnShowMessage);
}

// The client's hints stay 15 s, and a script's warning sound asks the desktop's sound theme for
// its event (libcanberra's cache tells which event was looked up).
TEST_F(ClientForms, HintsStayFifteenSecondsAndAWarningSoundIsTheDesktopsEvent) {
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
    });
    QFile looked(QDir(soundCache.path())
                     .filePath(QDir(soundCache.path())
                                   .entryList({QStringLiteral("event-sound-cache*")}, QDir::Files)
                                   .value(0)));
    EXPECT_TRUE(looked.open(QIODevice::ReadOnly) && looked.readAll().contains("dialog-warning"))
        << "libcanberra was not asked for the warning sound";
}

// The password dialog's next showing answered as a user does: Typed entered and Return pressed;
// where the dialog does not take it (OK stays disabled for a wrong password) it is cancelled. Its
// description goes to Asked.
void answerPassword(const QString& Typed, QStringList& Asked) {
    test::WhenModal<TfrmPassword>([Typed, &Asked](TfrmPassword& Dialog) {
        Asked << Dialog.Description;
        Dialog.Edit1->setFocus();
        QTest::keyClicks(Dialog.Edit1, Typed);
        QTest::keyClick(Dialog.Edit1, Qt::Key_Return);
        if (Dialog.ModalResult() == mrNone)
            Dialog.actCancel->Execute();
    });
}

// A form with an open and an edit password, opened from the forms panel, in design mode by
// "Formular bearbeiten", and by a call of the practice system: each asks its password in the
// password dialog, refuses the wrong one and opens after the right one.
TEST_F(ClientForms, AFormsPasswordsAreAskedOnEveryWayToItsWindow) {
    const int exitCode = runClient([&] {
        ASSERT_TRUE(addPatient("4730", "Vogel", "Lena"));
        TKorvantaForm* befund = addTemplate("Geheim", QStringLiteral("Vertraulich"));
        befund->SetOpenPassword(QStringLiteral("Sesam"));
        befund->SetEditPassword(QStringLiteral("Stift"));
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        const QString openText = Gw(ApplicationLanguages(), 2500);
        const QString editText = Gw(ApplicationLanguages(), 2501);
        const auto call = [&] {
            EXPECT_TRUE(test::SaveGdtCall(program + QStringLiteral("/GDTImport/geheim.gdt"), "6302",
                                          {{"8100", "00000"},
                                           {"0201", "201234500"},
                                           {"3000", "4730"},
                                           {"3101", "Vogel"},
                                           {"3102", "Lena"}}));
            window->WMCopyData(QStringLiteral("OpenOrCreatePatientForm(Geheim);geheim.gdt"));
        };
        const auto calledWindow = [&]() -> TfrmMDIBericht* {
            for (TfrmMDIBericht* w : UserFormWindows())
                if (w->Bericht() && w->Bericht() != befund && w->Bericht()->Name() == AnsiString("Geheim"))
                    return w;
            return nullptr;
        };
        const auto closeAll = [] {
            for (TfrmMDIBericht* open : UserFormWindows())
                open->Close();
            settle();
        };
        const struct {
            const char* Name;
            std::function<void()> Go;
            QString Asks;
            std::function<bool()> Opened;
        } ways[] = {
            {"Formular öffnen",
             [&] {
                 focusForm(panel.TvKorvantaForms, befund);
                 panel.actOpenForm->Execute();
             },
             openText, [&] { return windowOf(befund) != nullptr; }},
            {"Formular bearbeiten",
             [&] {
                 focusForm(panel.TvKorvantaForms, befund);
                 panel.actEditForm->Execute();
                 // Design mode follows the window's start.
                 test::WaitUntil(
                     [&] {
                         return windowOf(befund) && windowOf(befund)->TimerInitialisize &&
                                !windowOf(befund)->TimerInitialisize->Enabled();
                     },
                     3000);
                 settle();
             },
             editText, [&] { return befund->EditMode(); }},
            {"the practice system's call", call, openText, [&] { return calledWindow() != nullptr; }},
        };
        for (const auto& way : ways) {
            SCOPED_TRACE(way.Name);
            for (const auto& [typed, right] :
                 {std::pair{QStringLiteral("sesam"), false}, std::pair{QStringLiteral("Stift Sesam"), false},
                  std::pair{QString(), true}}) {
                const QString password =
                    right ? (way.Asks == editText ? QStringLiteral("Stift") : QStringLiteral("Sesam"))
                          : typed;
                QStringList asked;
                answerPassword(password, asked);
                way.Go();
                EXPECT_TRUE(test::WaitUntil([&] { return !asked.isEmpty(); }, 3000)) << "no password asked";
                EXPECT_EQ(asked, QStringList{way.Asks});
                EXPECT_EQ(way.Opened(), right) << password.toStdString();
                closeAll();
                befund->SetEditModeEx(false);
            }
        }
        EXPECT_EQ(errors(), QStringList());
    });
    EXPECT_EQ(exitCode, 0);
}

// The program centre as a designing user reaches it: a double click on a button of a form in design
// mode opens its click program in a centre that lists the open form with its controls; what is
// written there is saved with the form ("Formular speichern") and runs when the button is clicked
// in run mode. A double click on the inspector's event row of a label opens that program.
TEST_F(ClientForms, AClickProgramWrittenInTheProgramCentreIsSavedAndRunsOnTheClick) {
    const int exitCode = runClient([&] {
        TKorvantaForm* form = addTemplate("Gruss", QStringLiteral("Guten Tag"));
        TUserBaseObj* label = addControl(form, otLabel, "Label1", {16, 100, 120, 20});
        TfrmMDIBericht* w = editInWindow(form, "Label1");
        ASSERT_TRUE(w);
        // The button comes from the palette, as a designing user places it.
        TUserBaseObj* button = w->AddNewButton(w, 16, 60, 136, 88);
        ASSERT_TRUE(button);
        settle();
        auto* buttonWidget = qobject_cast<QWidget*>(button->GetControl());
        ASSERT_TRUE(buttonWidget);
        TProgram* click = button->property("OnClick").value<TProgram*>();
        ASSERT_TRUE(click);
        // As stored: nothing changed yet.
        form->SetChanged(false);

        // The double click: its first press marks the button; the window's timer takes it 300 ms
        // later.
        QTest::mouseClick(buttonWidget, Qt::LeftButton, {}, QPoint(6, 6));
        settle();
        QTest::mouseDClick(buttonWidget, Qt::LeftButton, {}, QPoint(6, 6));
        userforms::TfrmMDIProgramCenter* centre = nullptr;
        ASSERT_TRUE(test::WaitUntil(
            [&] {
                centre = userforms::UserFormsAppManager().ProgramCenter();
                auto* tab =
                    centre ? qobject_cast<userforms::TTabSheetSynEdit*>(centre->PageControl1->ActivePage())
                           : nullptr;
                return tab && tab->ProgramModul == click;
            },
            5000))
            << "the double click opened no tab of the button's click program";
        // The centre is named after the program and lists the open form with its controls.
        QStringList captions;
        for (PVirtualNode node = centre->Tv->GetFirst(); node; node = centre->Tv->GetNext(node))
            captions << QString(2 * centre->Tv->GetNodeLevel(node), u' ') +
                            centre->Tv->GetNodeData<userforms::TProgramNodeData>(node)->Caption;
        EXPECT_EQ(captions.value(0), QStringLiteral("Korvanta Derudi Client"));
        EXPECT_EQ(captions.value(1), QStringLiteral("  Gruss"));
        EXPECT_EQ(captions.value(2), QStringLiteral("    Modul"));
        EXPECT_TRUE(captions.contains(QStringLiteral("    Button1")) &&
                    captions.contains(QStringLiteral("      Beim Klick")))
            << captions.join(u'\n').toStdString();
        EXPECT_EQ(centre->PageControl1->ActivePage()->Text(), QStringLiteral("Button1_OnClick"));
        // Its tool bar's buttons show pictures of the shipped list, no caption (run and replace showed
        // theirs).
        const QList<TToolButton*> toolButtons = centre->ToolBar1->findChildren<TToolButton*>();
        EXPECT_EQ(toolButtons.size(), 9);
        for (const TToolButton* toolButton : toolButtons)
            EXPECT_TRUE(toolButton->HasImage() && toolButton->toolButtonStyle() == Qt::ToolButtonIconOnly)
                << toolButton->Name().toStdString() << " shows \"" << toolButton->text().toStdString() << "\"";
        // Its node shows focused, the form's and the button's nodes open.
        PVirtualNode focused = centre->Tv->FocusedNode();
        ASSERT_TRUE(focused);
        EXPECT_EQ(centre->Tv->GetNodeData<userforms::TProgramNodeData>(focused)->Program, click);
        EXPECT_TRUE(centre->Tv->FullyVisible(focused));

        // Written in the tab's editor, the program takes it a second after the last change.
        userforms::TSynEditControl* editor = centre->ActiveSynEditControl();
        ASSERT_TRUE(editor && editor->SynEdit);
        editor->SynEdit->selectAll();
        const QStringList lines{QStringLiteral("procedure Button1_OnClick"),
                                QStringLiteral("  showmessage('Hallo')"), QStringLiteral("endprocedure")};
        for (const QString& line : lines) {
            QTest::keyClicks(editor->SynEdit.data(), line);
            QTest::keyClick(editor->SynEdit.data(), Qt::Key_Return);
        }
        ASSERT_TRUE(test::WaitUntil(
            [&] { return click->Source().contains(QStringLiteral("showmessage('Hallo')")); }, 5000))
            << click->Source().toStdString();

        // "Formular speichern", offered for the changed open form: the installed forms' file holds
        // the program.
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        focusForm(panel.TvKorvantaForms, form);
        EXPECT_TRUE(form->IsOpen);
        EXPECT_TRUE(form->Changed()) << "the written program left its form unchanged";
        panel.actSaveForm->Execute();
        {
            TKorvantaFormManager saved;
            ASSERT_TRUE(saved.LoadFromFile(KorvantaClientManager().GetKorvantaFormsBinFile()));
            const TKorvantaForm* stored = saved.KorvantaForms()->KorvantaFormOfName(AnsiString("Gruss"));
            ASSERT_TRUE(stored);
            const TUserControl* node = stored->UserControls()->FullIndexOfName(QStringLiteral("Button1"));
            ASSERT_TRUE(node);
            EXPECT_TRUE(node->O()->property("OnClick").value<TProgram*>()->Source().contains(
                QStringLiteral("showmessage('Hallo')")));
        }

        // The inspector's event row of the label opens the label's click program.
        designClick(label);
        settle();
        userforms::TfrmEigenschaften* inspector = userforms::frmEigenschaften();
        ASSERT_TRUE(inspector);
        TProgram* labelClick = label->property("OnClick").value<TProgram*>();
        PVirtualNode row = nullptr;
        for (PVirtualNode node = inspector->TvEreignisse->GetFirst(); node;
             node = inspector->TvEreignisse->GetNext(node))
            if (const auto* data = inspector->TvEreignisse->GetNodeData<userforms::TPropertyRecord>(node);
                data && data->aProgram == labelClick)
                row = node;
        ASSERT_TRUE(row) << "the inspector has no event row of the label's click";
        inspector->Show();
        inspector->PageControl1->SetActivePage(inspector->TabSheetEreignisse);
        settle();
        const QPoint at = inspector->TvEreignisse->GetDisplayRect(row, 1, false).center();
        QTest::mouseDClick(inspector->TvEreignisse->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                auto* tab = qobject_cast<userforms::TTabSheetSynEdit*>(centre->PageControl1->ActivePage());
                return tab && tab->ProgramModul == labelClick;
            },
            5000))
            << "the event row opened no tab of the label's click program";

        // Run mode, a click: the program shows its message.
        w->activateWindow();
        w->DoChangeEditMode();
        ASSERT_FALSE(form->EditMode());
        QString message;
        test::WhenModal<QMessageBox>([&message](QMessageBox& Box) {
            message = Box.text();
            Box.accept();
        });
        QTest::mouseClick(qobject_cast<QWidget*>(button->GetControl()), Qt::LeftButton);
        EXPECT_TRUE(test::WaitUntil([&] { return !message.isEmpty(); }, 5000))
            << errors().join(u'\n').toStdString();
        EXPECT_EQ(message, QStringLiteral("Hallo"));
        EXPECT_EQ(errors(), QStringList());
    });
    EXPECT_EQ(exitCode, 0);
}

// F1 in the main window, on the patients' list and in the search field, opens the help: without
// help pages the warning names the file that is missing. Once per press.
TEST_F(ClientForms, F1InTheMainWindowAnswersWithTheHelpOrItsWarning) {
    runClient([&] {
        for (QWidget* target : {static_cast<QWidget*>(window->TvPatienten),
                                static_cast<QWidget*>(window->TvSearchEditPatient)}) {
            QStringList warnings;
            test::WhenModal<QMessageBox>([&warnings](QMessageBox& Box) {
                warnings << Box.text();
                Box.accept();
            });
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window, 2000));
            target->setFocus();
            // Through the window system, as a keyboard's key comes: shortcuts take it first.
            QTest::keyClick(window->windowHandle(), Qt::Key_F1);
            EXPECT_TRUE(test::WaitUntil([&] { return !warnings.isEmpty(); }, 3000))
                << "F1 on " << target->objectName().toStdString() << " did nothing";
            settle();
            ASSERT_EQ(warnings.size(), 1);
            EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Die Hilfedatei:\n")));
            EXPECT_TRUE(warnings[0].endsWith(QStringLiteral("/HelpFile.Bin\nkann nicht geöffnet werden!")))
                << warnings[0].toStdString();
        }
    });
}

// The lists of the main window beside the forms panel, never under it: at a start with forms on,
// after "Formulare aktivieren" is switched off and on again in the options.
TEST_F(ClientForms, TheListsLieBesideTheFormsPanelWheneverItShowsOrGoes) {
    runClient([&] {
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        const auto recordRight = [&] { return window->TvKarte->geometry().right(); };
        const auto beside = [&] {
            return panel.MainPanel && panel.SplitterLeft && panel.MainPanel->isVisible() &&
                   recordRight() < panel.SplitterLeft->geometry().left() && window->TvKarte->width() > 100;
        };
        const auto options = [&](bool On) {
            test::WhenModal<TfrmOptionen>([On](TfrmOptionen& Dialog) {
                for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node))
                    if (Dialog.Tv->GetNodeData<TfrmOptionen::TOptionsNodeData>(node)->OptionType ==
                        OptionTypes::otUserForms) {
                        Dialog.Tv->SetFocusedNode(node);
                        Dialog.TimerRecreateControlsTimer();
                    }
                auto* box = Dialog.GroupBoxControlsMain->findChild<TDynCheckBox*>(
                    QStringLiteral("CheckUseUserForms"));
                ASSERT_TRUE(box);
                if (box->Checked() != On)
                    box->click();
                Dialog.actTakeExecute();
            });
            window->actOptions->Execute();
            settle();
        };
        settle();
        EXPECT_TRUE(beside()) << "at the start: the record tree ends at " << recordRight();
        options(false);
        EXPECT_FALSE(panel.MainPanel);
        EXPECT_EQ(recordRight(), window->PanelClients->width() - 14 - 1) << "without the panel";
        options(true);
        EXPECT_TRUE(beside()) << "after \"Formulare aktivieren\": the record tree ends at " << recordRight()
                              << ", the panel begins at "
                              << (panel.SplitterLeft ? panel.SplitterLeft->geometry().left() : -1);

        // A panel dragged wide gives way in a narrow window and comes back in a wide one.
        ASSERT_TRUE(panel.MainPanel);
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1600, 900);
        settle();
        panel.MainPanel->SetWidth(400);
        settle();
        EXPECT_EQ(panel.MainPanel->Width(), 400);
        for (const auto& [width, panelWidth] : {std::pair{1000, -1}, std::pair{1600, 400}}) {
            window->setGeometry(0, 0, width, 900);
            QTest::qWait(50);
            settle();
            EXPECT_TRUE(beside()) << "in a window " << width << " wide: the record tree ends at "
                                  << recordRight();
            if (panelWidth > 0)
                EXPECT_EQ(panel.MainPanel->Width(), panelWidth) << "in a window " << width << " wide";
            else
                EXPECT_LT(panel.MainPanel->Width(), 400) << "in a window " << width << " wide";
        }
    });
}

// The forms panel is widened and narrowed by its splitter, which stays between it and the lists
// after every drag; what the user dragged comes back at the next start, a width below the
// panel's minimum is never stored, and one stored by an older run comes back at the minimum.
TEST_F(ClientForms, TheFormsPanelsSplitterStaysBetweenItAndTheListsAndItsWidthComesBack) {
    TUserFormsControlPanel& panel = UserFormsControlPanel();
    QString stored;
    const auto storedWidth = [&stored] {
        TUserFormsControlPanel read;
        return read.LoadFromFile(stored) ? read.Width() : -1;
    };
    // A drag of the splitter by Dx pixels, as the mouse does it.
    const auto drag = [&panel](int Dx) {
        QWidget* splitter = panel.SplitterLeft;
        const QPoint at(splitter->width() / 2, splitter->height() / 2);
        const auto send = [splitter](QEvent::Type Type, QPoint Pos, Qt::MouseButton Button, Qt::MouseButtons Buttons) {
            QMouseEvent event(Type, Pos, splitter->mapToGlobal(Pos), Button, Buttons, Qt::NoModifier);
            QApplication::sendEvent(splitter, &event);
        };
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(Dx / 2, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, at + QPoint(Dx, 0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at + QPoint(Dx, 0), Qt::LeftButton, Qt::NoButton);
        settle();
    };
    // The splitter touches the panel's inner edge, the lists end before it.
    const auto between = [&] {
        return panel.MainPanel && panel.SplitterLeft &&
               panel.SplitterLeft->geometry().right() + 1 == panel.MainPanel->geometry().left() &&
               panel.MainPanel->geometry().right() + 1 == window->PanelClients->width() &&
               window->TvKarte->geometry().right() < panel.SplitterLeft->geometry().left();
    };
    const auto where = [&] {
        return QStringLiteral("splitter %1..%2, panel %3..%4, lists end at %5")
            .arg(panel.SplitterLeft ? panel.SplitterLeft->geometry().left() : -1)
            .arg(panel.SplitterLeft ? panel.SplitterLeft->geometry().right() : -1)
            .arg(panel.MainPanel ? panel.MainPanel->geometry().left() : -1)
            .arg(panel.MainPanel ? panel.MainPanel->geometry().right() : -1)
            .arg(window->TvKarte->geometry().right())
            .toStdString();
    };
    int dragged = 0;
    runClient([&] {
        stored = KorvantaClientManager().GetUserFormsControlPanelBinFile();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1600, 900);
        settle();
        ASSERT_TRUE(between()) << where();
        const int first = panel.MainPanel->Width();
        const int room = ClientMainFormsPanelRoom(window->PanelClients->Width() - panel.SplitterLeft->Width());
        ASSERT_GT(room, first + 200) << "a wide window has room for a wider panel";
        const struct {
            const char* name;
            int dx;
            int width; // the panel's after the drag
        } drags[] = {
            {"wider", -150, first + 150},
            {"wider again", -50, first + 200},
            {"narrower", 120, first + 80},
            // Past the lists' room (or the widest panel built, 500) it stops there; past its
            // minimum it keeps the minimum.
            {"as wide as it goes", -2000, std::min(room, 500)},
            {"as narrow as it goes", 2000, 30},
            {"from its minimum wider", -170, 200},
        };
        for (const auto& d : drags) {
            drag(d.dx);
            EXPECT_EQ(panel.MainPanel->Width(), d.width) << d.name << ": " << where();
            EXPECT_EQ(panel.Width(), d.width) << d.name << ": the width that is stored";
            EXPECT_TRUE(between()) << d.name << ": " << where();
        }
        dragged = panel.MainPanel->Width();
        // "Programm beenden" saves what changed.
        window->actShutDown->Execute();
        settle();
    });
    EXPECT_EQ(storedWidth(), dragged) << "saved at the end";

    // The next start shows what was dragged, the splitter between.
    panel.SetWidth(140);
    runClient([&] {
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1600, 900);
        settle();
        EXPECT_EQ(panel.MainPanel->Width(), dragged) << where();
        EXPECT_TRUE(between()) << where();
    });

    // A width below the minimum that an older run stored comes back at the minimum and is
    // never stored again.
    {
        TUserFormsControlPanel old;
        ASSERT_TRUE(old.LoadFromFile(stored));
        old.SetWidth(3);
        ASSERT_TRUE(old.SaveToFile(stored));
    }
    runClient([&] {
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(0, 0, 1600, 900);
        settle();
        EXPECT_EQ(panel.Width(), 30);
        EXPECT_EQ(panel.MainPanel->Width(), 30) << where();
        EXPECT_TRUE(between()) << where();
        drag(-100);
        EXPECT_EQ(panel.MainPanel->Width(), 130) << "it can be widened again: " << where();
        window->actShutDown->Execute();
        settle();
    });
    EXPECT_EQ(storedWidth(), 130);
}

// Where no X display answers, driving another program's window says so in the protocol, once.
TEST_F(ClientForms, WithoutAnXDisplayWindowAutomationSaysSoOnce) {
    const test::ScopedEnvironmentVariable noDisplay("DISPLAY", QByteArray());
    runClient([&] {
        std::vector<TWindowListLine> windows;
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(GetWindowList(&windows));
            EXPECT_TRUE(windows.empty());
            EXPECT_EQ(WindowAutomation().ForegroundWindow(), TWindowHandle(0));
        }
        settle();
        int said = 0;
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            said += item.Text.contains(QStringLiteral("keine X11-Anzeige")) ? 1 : 0;
        EXPECT_EQ(said, 1);
    });
}

// Under an X display (tools/run-on-display.sh), the client started as its program starts finds the
// practice system's main window among the desktop's windows, and opening a form writes no warning
// that windows cannot be driven.
class ClientOnDisplay : public ClientForms {};

TEST_F(ClientOnDisplay, ThePracticeSystemsWindowIsFound) {
    if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "runs on an X display (tools/run-on-display.sh)";
    runClient([&] {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_TRUE(display);
        const Window practice =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XClassHint hint{const_cast<char*>("turbomed"), const_cast<char*>("TMMain")};
        XSetClassHint(display, practice, &hint);
        XStoreName(display, practice, "TurboMed Praxis");
        XMapWindow(display, practice);
        XSync(display, False);
        EXPECT_TRUE(test::WaitUntil(
            [&] {
                PVSManager().ScanPVSMainFormHandle();
                return PVSManager().PVSMainFormHandle == TWindowHandle(practice);
            },
            5000))
            << "found " << PVSManager().PVSMainFormHandle << ", not " << practice;
        TKorvantaForm* form = addTemplate("Anzeige", QStringLiteral("auf dem Bildschirm"));
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        focusForm(panel.TvKorvantaForms, form);
        panel.actOpenForm->Execute();
        EXPECT_TRUE(
            test::WaitUntil([&] { return editText(form) == QStringLiteral("auf dem Bildschirm"); }, 3000));
        settle();
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            EXPECT_FALSE(item.Text.contains(QStringLiteral("keine X11-Anzeige"))) << item.Text.toStdString();
        XDestroyWindow(display, practice);
        XCloseDisplay(display);
    });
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
            {"run mode on an edit",
             false,
             [&] { qobject_cast<QWidget*>(edit->GetControl())->setFocus(); },
             // The edit's own commands: nothing typed, selected or copied yet.
             QStringLiteral(
                 "!Rückgängig !Ausschneiden !Kopieren !Einfügen !Löschen - actEditMode* actRefresh - "
                 "actDocuments - ") +
                 extras + QStringLiteral(" - actToggleWindowFormStyle actClose"),
             {}},
            {"run mode on a manual grid with a picture cell",
             false,
             [&] {
                 tv->setFocus();
                 tv->SetFocusedNode(tv->GetFirst());
                 tv->SetSelected(tv->GetFirst(), true);
                 tv->SetFocusedColumn(1);
             },
             QStringLiteral(
                 "actEditMode* - Bild{Bild laden... Bild speichern... Bild kopieren Bild entfernen} "
                 "Zeilen{actNewTVRow actInsertTVRow actDeleteTVRow} "
                 "Spalten{actNewTVCol actInsertTVCol actDeleteTVCol} actEditTVCellFormat "
                 "actEditTVCellFormel actEditControlEigenschaften - ") +
                 extras + QStringLiteral(" - actRefresh - actDocuments - actToggleWindowFormStyle actClose"),
             {}},
            {"edit mode with two selected",
             true,
             [&] {
                 deselect();
                 designClick(edit);
                 designClick(label, Qt::ControlModifier);
             },
             // The label, marked last, has an auto fill.
             QStringLiteral(
                 "actEditMode* - actAutoFill actF11 actMessageTriggers - actDelete - actStrgA actCopy "
                 "!actPaste - ") +
                 aligning + QStringLiteral(" - Komponenten hinzufügen{} - actShowGutter - ") + extras +
                 QStringLiteral(" - actToggleWindowFormStyle !actClose"),
             {}},
            {"edit mode on a marked label",
             true,
             [&] {
                 deselect();
                 designClick(label);
             },
             QStringLiteral(
                 "actEditMode* - actAutoFill actF11 actMessageTriggers - actDelete - actStrgA actCopy "
                 "!actPaste - !") +
                 QString(aligning)
                     .replace(QStringLiteral(" act"), QStringLiteral(" !act"))
                     .replace(u'{', QStringLiteral("{!")) +
                 QStringLiteral(" - !Komponenten hinzufügen{} - actShowGutter - ") + extras +
                 QStringLiteral(" - actToggleWindowFormStyle !actClose"),
             {}},
            {"edit mode on a marked page control",
             true,
             [&] {
                 deselect();
                 designClick(pages);
             },
             {},
             QStringLiteral("actNewTabSheet - actEditMode* - !actAutoFill")},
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
            QWidget* target =
                QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QTest::keyClick(target, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        };

        designClick(holderOf(form, "Edit1"));
        press();
        EXPECT_EQ(opened, QStringList{QStringLiteral("Automatisch füllen")})
            << "edit mode on a control with auto fill";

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

// Strg+S in the window of a template in design mode stores the template with what the window
// shows (in the forms file), and the window stays open.
TEST_F(ClientForms, StrgSInAFormsWindowStoresTheFormAndKeepsTheWindowOpen) {
    runClient([&] {
        TKorvantaForm* form = addDesignTemplate(QString());
        TfrmMDIBericht* w = editInWindow(form);
        ASSERT_TRUE(w);
        ASSERT_TRUE(QApplication::activeWindow() == w) << "shortcuts work in the active window";
        const QString file = KorvantaClientManager().GetKorvantaFormsBinFile();
        const auto storedCaption = [&file, form] {
            TKorvantaFormManager stored;
            if (!stored.LoadFromFile(file))
                return QStringLiteral("<nicht gespeichert>");
            const TKorvantaForm* back = stored.KorvantaForms()->KorvantaFormOfKorvantaID(form->KorvantaID());
            return back ? back->Caption() : QStringLiteral("<fehlt>");
        };
        w->SetText(QStringLiteral("Aufnahmebogen"));
        const QString before = storedCaption();
        EXPECT_NE(before, QStringLiteral("Aufnahmebogen"));
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier);
        settle();
        EXPECT_EQ(storedCaption(), QStringLiteral("Aufnahmebogen"));
        EXPECT_EQ(windowOf(form), w) << "the window stays open";
        EXPECT_TRUE(form->EditMode());
        w->Close();
        settle();
    });
}

// The web views as the start sets them up, with the answer to "does the program run as root"
// given by the test (so both roads run whoever runs the tests): as root, the browser of a
// practice's form opened from the forms panel refuses a server's address with a page that names
// it and makes no request, and shows a local page with its scripts off and its server's picture
// left out; the protocol says so once. As any other user the same form loads the address.
class ClientFormsWebViews : public ClientForms, public ::testing::WithParamInterface<bool> {
protected:
    test::TStandInProcess server;
    QTemporaryDir pages;

    void SetUp() override {
        ClientForms::SetUp();
        // Another user's engine starts with its sandbox, which the test runner cannot give it.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        WebViewsRunAsRoot = [asRoot = GetParam()] { return asRoot; };
        // The reports of an earlier start in this process would show in this one's protocol.
        ResetProtocolManager();
        server.StartPython(QStringLiteral("http_standin.py"), {QStringLiteral("--root"), pages.path()});
        KORVANTA_REQUIRE_STANDIN(server);
    }
    void TearDown() override { WebViewsRunAsRoot = nullptr; }

    QString serverAddress(const char* Path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.Port()).arg(QLatin1String(Path));
    }
    int requests() { return int(server.Texts("RECV").size()); }

    // A practice's form with a browser on Address, taken over to a patient and opened from the
    // forms panel as a user opens it; its browser, null when none showed.
    TWebBrowserEx* openFormWithBrowser(const QString& Address) {
        {
            TDBEngineBracket bracket(DBEngine());
            TTransferPatient patient;
            patient.SetAISID(AnsiString("4721"));
            patient.SetNachname(AnsiString("Vogel"));
            patient.SetVorname(AnsiString("Lena"));
            // A second run in this process finds her already there.
            (void)DBEngine().AddPatient(&patient);
        }
        selectPatient(QStringLiteral("Vogel"));
        TKorvantaForm* form = KorvantaFormManager().KorvantaForms()->Add();
        form->SetName(AnsiString("Webbefund"));
        form->SetCaption(QStringLiteral("Webbefund"));
        form->SetWidth(520);
        form->SetHeight(360);
        TUserBaseObj* holder = addControl(form, otWebBrowser, "WebBrowser1", {8, 8, 480, 300});
        PropManager().SetProperty(holder, QStringLiteral("URL"), AnsiString(Address));

        // "Übernehmen", then "Formular öffnen" on the patient's new copy.
        TUserFormsControlPanel& panel = UserFormsControlPanel();
        panel.FillTvKorvantaForms();
        focusForm(panel.TvKorvantaForms, form);
        QSet<QObject*> before;
        for (int i = 0; i < KorvantaFormManager().PatientForms()->Count(); ++i)
            before << KorvantaFormManager().PatientForms()->Items(i);
        panel.actTakeToPatient->Execute();
        TKorvantaForm* copy = nullptr;
        for (int i = 0; i < KorvantaFormManager().PatientForms()->Count(); ++i)
            if (!before.contains(KorvantaFormManager().PatientForms()->Items(i)))
                copy = qobject_cast<TKorvantaForm*>(KorvantaFormManager().PatientForms()->Items(i));
        if (!copy)
            return nullptr;
        focusForm(panel.TvUserForms, copy);
        panel.actOpenForm->Execute();
        TWebBrowserEx* browser = nullptr;
        test::WaitUntil(
            [&] {
                TUserBaseObj* opened = holderOf(copy, "WebBrowser1");
                browser = opened ? qobject_cast<TWebBrowserEx*>(opened->GetControl()) : nullptr;
                return browser != nullptr;
            },
            5000);
        return browser;
    }
    static QString shownText(TWebBrowserEx& Browser) {
        QString text;
        bool done = false;
        Browser.page()->toPlainText([&](const QString& Text) {
            text = Text;
            done = true;
        });
        QTest::qWaitFor([&] { return done; }, 5000);
        return text;
    }
    int protocolLines(const QString& Part) const {
        int count = 0;
        for (const TProtocolItem& item : window->ProtocolReceiver->Lines())
            count += item.Text.contains(Part);
        return count;
    }
};

TEST_P(ClientFormsWebViews, AsRootAFormsBrowserShowsLocalContentOnly) {
    const bool asRoot = GetParam();
    const QString remote = serverAddress("/");
    const QString local = pages.filePath(QStringLiteral("befund.html"));
    test::WriteFileBytes(local, "<html><head><title>vorher</title><script>document.title = 'Skript';</script>"
                                "</head><body><p>Befund lokal</p><img src='" +
                                    serverAddress("/bild.png").toUtf8() + "'></body></html>");
    const int exitCode = runClient([&] {
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(protocolLines(QStringLiteral("zeigen nur lokale Inhalte")), asRoot ? 1 : 0);

        TWebBrowserEx* browser = openFormWithBrowser(remote);
        ASSERT_TRUE(browser) << "the form showed no browser";
        EXPECT_TRUE(QTest::qWaitForWindowExposed(browser->window()));
        EXPECT_EQ(browser->LocalContentOnly(), asRoot);
        if (!asRoot) {
            EXPECT_TRUE(test::WaitUntil([&] { return requests() > 0; }, 20000))
                << "the address was not loaded";
            EXPECT_TRUE(browser->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
            return;
        }
        const QString refusal = TWebBrowser::RefusalText(remote);
        EXPECT_TRUE(test::WaitUntil([&] { return shownText(*browser).contains(refusal); }, 20000))
            << shownText(*browser).toStdString();
        EXPECT_EQ(protocolLines(refusal), 1);

        // A local page shows, without its script and without the server's picture.
        browser->SetURL(local);
        EXPECT_TRUE(test::WaitUntil(
            [&] { return shownText(*browser).contains(QStringLiteral("Befund lokal")); }, 20000));
        EXPECT_EQ(browser->page()->title(), QStringLiteral("vorher")) << "the page's script ran";
        EXPECT_FALSE(browser->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
        QTest::qWait(200);
        EXPECT_EQ(requests(), 0) << server.Texts("RECV").join('\n').toStdString();
    });
    EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Client, ClientFormsWebViews, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return std::string(Info.param ? "AsRoot" : "AsAnotherUser");
                         });

} // namespace

} // namespace korvanta
