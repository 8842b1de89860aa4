// The form designer started in a host: the helper switching a window into design mode brings the
// tool windows and the small buttons, leaving it takes them away, and the code editor's hooks give
// the keywords and the names of the helper's forms.
#include "exchange/KorvantaFormDesigner.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormWindows.h"
#include "window/MDIBerichtFrm.h"

#include "EventHandlerUtils.h"
#include "FileRegistry.h"
#include "WindowManager.h"
#include "core/ActionList.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/SynGeneralSynEx.h"
#include "designer/UserFormsAppManager.h"
#include "forms/CustomForm.h"
#include "holders/InputHolderBindings.h"
#include "inputs/BitBtnEx.h"
#include "interpreter/InterCommands.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "widgets/StatusBar.h"
#include "window/UserFormEditorOpeners.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// The host's main window as the closing notices of tool windows reach it: the small buttons follow.
class TDesignerHostWindow : public QObject {
public:
    // Takes just the WM_TOOLWINDOWCLOSED type and passes other events on to QObject. Returning
    // true marks the notice as handled. The down state of the small buttons is refreshed here, so
    // it follows a tool window that has been closed.
    bool event(QEvent* Event) override {
        if (Event->type() != EventType(WM_TOOLWINDOWCLOSED))
            return QObject::event(Event);
        userforms::UserFormsAppManager().SetStatusbarMiniButtonsDown();
        return true;
    }
};

// An installed form "Anamnese" with an edit, open in its window, and a host with a status bar.
class KorvantaFormDesignerTest : public ::testing::Test {
protected:
    // The registry folder is moved into the temporary directory before the form and the windows
    // are made, so the run does not use the caller's folder. The helper gets its windows and
    // status bar before StartFormDesigner runs, and the form's window comes last, because it is
    // built on the finished form.
    void SetUp() override {
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        RegisterInputHolderBindings();
        form = KorvantaFormManager().KorvantaForms()->Add();
        form->SetName(AnsiString("Anamnese"));
        form->SetKorvantaID(AnsiString("F-DESIGN-1"));
        form->SetEditModeEx(false);
        TUserControl* edit = form->UserControls()->Add();
        edit->SetObjType(otEdit);
        edit->O()->SetName(AnsiString("Edit1"));
        actions = new TActionList(&host);
        statusBar = new TStatusBar(&host);
        statusBar->SetParent(&host);
        statusBar->Panels()->Add()->SetWidth(80);
        ProtocolManager().SetMainFormReceiver(&hostWindow);
        KorvantaFormHelper().Windows = &windows;
        KorvantaFormHelper().Initialisize(&host, statusBar, 0);
        StartFormDesigner(&host, actions);
        window = new TfrmMDIBericht(nullptr, form);
        window->Show();
        // The timer step is called by hand, so the test need not wait for a timer. The helper is
        // then told which window is active, also by hand.
        window->TimerInitialisizeTimer();
        KorvantaFormHelper().OnFormActivate(window);
    }
    // Undoes SetUp while the host and its status bar still exist. The helper, the protocol manager
    // and the form manager are reached through global functions and outlive the fixture, so
    // pointers to fixture members must be cleared here. The window goes before the forms are
    // cleared, since it was built on one of them.
    void TearDown() override {
        StopFormDesigner();
        delete window.data();
        // After a test that left design mode these three are already null, and deleting null does
        // nothing. After a test that stops earlier, any tool window still open is removed here.
        for (QObject* tool : std::initializer_list<QObject*>{
                 userforms::frmEigenschaften(), userforms::frmKomponenten(), userforms::frmAusrichten()})
            delete tool;
        KorvantaFormHelper().Windows = nullptr;
        ProtocolManager().SetMainFormReceiver(nullptr);
        KorvantaFormManager().KorvantaForms()->Clear();
        HolderBindings().Clear();
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
    }
    int miniButtons() const {
        // Counts just the buttons whose parent is the status bar itself, not buttons nested
        // deeper.
        return int(statusBar->findChildren<userforms::TBitBtnEx*>(Qt::FindDirectChildrenOnly).size());
    }

    QTemporaryDir dir;
    QString savedRegistryFolder;
    TForm host;
    TActionList* actions = nullptr;
    TStatusBar* statusBar = nullptr;
    TKorvantaFormWindows windows;
    TDesignerHostWindow hostWindow;
    TKorvantaForm* form = nullptr;
    // Becomes null by itself if the window is destroyed during a test, so the delete in TearDown
    // cannot hit it twice.
    QPointer<TfrmMDIBericht> window;
};

} // namespace

TEST_F(KorvantaFormDesignerTest, DesignModeBringsTheToolWindowsAndButtonsAndLeavingItTakesThemAway) {
    // The start fills the component editors' openers: the inspector's rows open them.
    EXPECT_TRUE(UserFormEditorOpeners().EditImageList);
    EXPECT_TRUE(UserFormEditorOpeners().EditStatusBarPanels);
    // Switching takes two calls: the window changes the form's mode, then the helper is told and
    // brings the tool windows. The assertion in between stops the test if the form did not switch,
    // as the later checks would then mean nothing.
    window->DoChangeEditMode();
    ASSERT_TRUE(form->EditMode());
    KorvantaFormHelper().ChangeEditMode(window);
    // The casts give the list one element type, since the three functions return different
    // classes.
    for (TCustomForm* tool : {static_cast<TCustomForm*>(userforms::frmEigenschaften()),
                              static_cast<TCustomForm*>(userforms::frmKomponenten()),
                              static_cast<TCustomForm*>(userforms::frmAusrichten())}) {
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->isVisible()) << tool->Name().toStdString();
    }
    EXPECT_EQ(miniButtons(), 3);
    userforms::TUserFormsAppManager& glue = userforms::UserFormsAppManager();
    EXPECT_TRUE(glue.actShowKomponenten->Checked());
    // The same call switches back, because SetUp started the form with edit mode off and the first
    // call turned it on.
    window->DoChangeEditMode();
    KorvantaFormHelper().ChangeEditMode(window);
    // No event loop runs here, so objects waiting for a deferred delete would stay alive. Sending
    // those events now lets the three functions return null in the checks below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(userforms::frmEigenschaften(), nullptr);
    EXPECT_EQ(userforms::frmKomponenten(), nullptr);
    EXPECT_EQ(userforms::frmAusrichten(), nullptr);
    EXPECT_EQ(miniButtons(), 0);
    EXPECT_FALSE(glue.actShowKomponenten->Checked());
}

TEST_F(KorvantaFormDesignerTest, TheCodeEditorsHooksGiveKeywordsAndTheHelpersForms) {
    InterCommands().Add()->SetCommmand(QStringLiteral("endif"));
    // The entry added one line above is the last one, so its index is the count minus one.
    InterCommands().GetItem(InterCommands().Count() - 1)->SetUserCommmand(QStringLiteral("EndIf"));
    userforms::TSynGeneralSynEx syn;
    EventHandler().FillSyntaxParser(nullptr, &syn);
    // Look-ups go in with small letters and come back in the stored spelling: "endif" gives the
    // command's "EndIf", "anamnese" the form's name and "edit1" the name of its edit, both set in
    // SetUp.
    EXPECT_EQ(syn.KeywordOf(QStringLiteral("endif")), QStringLiteral("EndIf"));
    EXPECT_EQ(syn.KeywordOf(QStringLiteral("anamnese")), QStringLiteral("Anamnese"));
    EXPECT_EQ(syn.KeywordOf(QStringLiteral("edit1")), QStringLiteral("Edit1"));
    // The command list is global, so the added entry would otherwise stay for later tests.
    ResetInterCommands();
    // TearDown calls StopFormDesigner again, so a second stop must do no harm. After the first,
    // the hooks must be empty and the helper must hold no designer.
    StopFormDesigner();
    EXPECT_FALSE(EventHandler().OnFillSyntaxParser);
    EXPECT_FALSE(WindowManager().OnOpenWindow);
    EXPECT_FALSE(WindowManager().OnCloseWindow);
    EXPECT_EQ(KorvantaFormHelper().Designer, nullptr);
}

} // namespace korvanta::test
