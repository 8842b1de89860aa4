// The options dialog: the group it opens on, the reconnect rule and the order of take, the
// service's listening addresses, the practice-system page, cancel, and failed writes.
#include "OptionsFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "InterfaceFixture.h"
#include "KorvantaClientUtils.h"
#include "MyUpdateManager.h"
#include "OptionsUtils.h"
#include "ShippedLibraryWords.h"
#include "WhenModal.h"
#include "billing/FuertherVertrag.h"
#include "connection/KorvantaInterface.h"
#include "connection/LocalBindingsUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "update/UpdateOptions.h"
#include "widgets/GroupBox.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Runs the options dialog modally and checks what take and cancel do to the live settings, the
// connection and the files on disk. The dialog edits working copies, its tmp members, and take
// carries them into the live objects. Those are global, as are the registry folder and the last
// active group, so SetUp saves or resets them and TearDown puts them back. runModal fakes the
// dialog's outside calls, runs a test's steps inside the modal loop and cancels whatever they
// leave open. A typical test opens the dialog on a group, changes a control or a working copy,
// takes, and compares objects and files.
class OptionsFrmTest : public InterfaceFixture {
protected:
    void SetUp() override {
        InterfaceFixture::SetUp();
        LoadShippedLibraryWords();
        ResetRegistriesList();
        // Remembers the previous folder and switches to the test's own in one step; TearDown needs
        // the old value.
        savedRegistry = std::exchange(RegistryFolder, Path(QStringLiteral("Registry")));
        QDir().mkpath(RegistryFolder);
        // Copied by value, since the tests change the live objects in place.
        savedLocal.Assign(&LocalOptions());
        savedUpdate.Assign(&UpdateOptions());
        // Without this the dialog would open on the group an earlier test left active.
        ActiveOptionType = OptionTypes::otNone;
        // Messages are collected in order for the tests to compare, rather than shown.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
        // A known, inactive connection is the baseline that the reconnect rule compares with.
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(5000);
        KorvantaInterface().SetActive(false);
    }
    void TearDown() override {
        // The hook captures this fixture and must not outlive it.
        ShellManager().OnShowMessage = nullptr;
        LocalOptions().Assign(&savedLocal);
        UpdateOptions().Assign(&savedUpdate);
        RegistryFolder = savedRegistry;
        ResetRegistriesList();
        ActiveOptionType = OptionTypes::otNone;
        InterfaceFixture::TearDown();
    }

    // The outside world of the dialog: two local addresses, a counted reconnect, a failing update.
    void fake(TfrmOptionen& Dialog) {
        // Two addresses give the bindings page two rows, loopback first; tests rely on that order
        // when they use the first and the second node.
        Dialog.LocalIPv4Addresses = [] { return QStringList{"127.0.0.1", "10.0.0.5"}; };
        Dialog.ReconnectInterface = [this](bool) { ++reconnects; };
        // False means a failed download; a test that needs a successful one replaces this function
        // in its steps.
        Dialog.DownloadUpdate = [] { return false; };
    }
    // Shows the dialog modally, runs Steps once it is on screen, gives its result.
    TModalResult runModal(TfrmOptionen& Dialog, const std::function<void()>& Steps) {
        // Done before the steps run, so that a step can still override a single fake.
        fake(Dialog);
        // Must be queued before ShowModal, which blocks until the dialog closes. The steps then
        // run from inside its event loop.
        WhenModal<TfrmOptionen>([&](TfrmOptionen&) {
            // Focus follows the active window, which a window in a test run does not get reliably
            // by itself.
            QApplication::setActiveWindow(&Dialog);
            Steps();
            // Steps may end without a result, by intent or because an assertion left them early.
            // The dialog is then cancelled here, or ShowModal would never return. This sets the
            // result directly and so skips the question that actCancelExecute may ask.
            if (Dialog.isVisible() && Dialog.ModalResult() == mrNone)
                Dialog.SetModalResult(mrCancel);
        });
        return Dialog.ShowModal();
    }
    // Walks the tree in display order and focuses the first node of the type, which switches the
    // page as a user's choice would. A missing group is recorded as a failure and the steps carry
    // on.
    static void focusGroup(TfrmOptionen& Dialog, OptionTypes::TOptionType Type) {
        for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node)) {
            if (Dialog.Tv->GetNodeData<TfrmOptionen::TOptionsNodeData>(node)->OptionType == Type) {
                Dialog.Tv->SetFocusedNode(node);
                return;
            }
        }
        ADD_FAILURE() << "no group " << Type;
    }
    // The caption of the main group box names the page, including its padding spaces; it is empty
    // while no group is chosen.
    static QString page(TfrmOptionen& Dialog) { return Dialog.GroupBoxControlsMain->Text(); }
    // Searches below the page's group box and gives null when the current page has no such
    // control. Pages are rebuilt on a switch, so a result must be looked up again afterwards.
    template <class T> static T* control(TfrmOptionen& Dialog, const QString& Name) {
        return Dialog.GroupBoxControlsMain->findChild<T*>(Name);
    }
    // Call this before the action that opens the message box: the box blocks its caller, so the
    // click has to be waiting already.
    static void answer(QMessageBox::StandardButton Button) {
        WhenModal<QMessageBox>([Button](QMessageBox& Box) { Box.button(Button)->click(); });
    }
    // Counts by type and exact text, so other reports made during take do not matter.
    int connectReports() const {
        int count = 0;
        for (const auto& report : reports.Reports())
            count += report.Type == ptInfo &&
                     report.Text == QLatin1String("Korvanta-Verbindung wird aktualisiert...");
        return count;
    }
    static QString bindingsFile() { return KorvantaClientManager().GetLocalBindingsBinFile(); }

    QStringList messages;
    int reconnects = 0;
    QString savedRegistry;
    TLocalOptions savedLocal;
    TUpdateOptions savedUpdate;
};

TEST_F(OptionsFrmTest, OpensOnTheAskedGroupElseOnTheOneActiveLast) {
    // Gives the page shown at opening, read before the switch; SwitchTo therefore affects just
    // what a later call finds. The four calls below build on each other and must keep their order.
    const auto open = [this](OptionTypes::TOptionType Type, OptionTypes::TOptionType SwitchTo) {
        TfrmOptionen dialog(nullptr, Type);
        QString shown;
        runModal(dialog, [&] {
            shown = page(dialog);
            if (SwitchTo != OptionTypes::otNone)
                focusGroup(dialog, SwitchTo);
        });
        return shown;
    };
    // Nothing asked for and nothing remembered: no page is shown.
    EXPECT_EQ(open(OptionTypes::otNone, OptionTypes::otDesign), QString());
    EXPECT_EQ(open(OptionTypes::otKorvanta, OptionTypes::otNone), QStringLiteral(" Korvanta Derudi-Server "));
    // The group active when the dialog was last open.
    EXPECT_EQ(open(OptionTypes::otNone, OptionTypes::otDesign), QStringLiteral(" Korvanta Derudi-Server "));
    // Clearing the variable does not bring back the empty page of the first call. The Design group
    // that the call above ended on is still remembered.
    ActiveOptionType = OptionTypes::otNone;
    EXPECT_EQ(open(OptionTypes::otNone, OptionTypes::otNone), QStringLiteral(" Design "));
}

// Take always copies the working settings to the live ones, but tears the connection down just for
// the fields that define the link. Each case changes one field, and the last column tells whether
// a reconnect must follow.
TEST_F(OptionsFrmTest, OnlyAChangedAddressPortFramingOrConnectFlagReconnects) {
    struct Case {
        const char* what;
        std::function<void(TfrmOptionen&)> change;
        bool reconnect;
    };
    const Case cases[] = {
        {"interval", [](TfrmOptionen& d) { d.tmpKorvantaInterface->SetReconnectInterval(1234); }, false},
        {"folder", [](TfrmOptionen& d) { d.tmpOptions->SetKorvantaImportFolder(AnsiString("/tmp/x")); },
         false},
        {"option", [](TfrmOptionen& d) { d.tmpOptions->SetShowKarte(!d.tmpOptions->ShowKarte()); }, false},
        {"address", [](TfrmOptionen& d) { d.tmpKorvantaInterface->SetIP(AnsiString("10.0.0.9")); }, true},
        {"port", [](TfrmOptionen& d) { d.tmpKorvantaInterface->SetPort(5001); }, true},
        {"framing",
         [](TfrmOptionen& d) { d.tmpKorvantaInterface->SetFraming(!d.tmpKorvantaInterface->Framing()); },
         true},
        {"connect", [](TfrmOptionen& d) { d.tmpKorvantaInterface->SetActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's take has changed the live connection. Without a new baseline the
        // "port" case would start from the address 10.0.0.9.
        ResetKorvantaInterface();
        KorvantaInterface().SetIP(AnsiString("127.0.0.1"));
        KorvantaInterface().SetPort(5000);
        KorvantaInterface().SetActive(false);
        reports.Clear();
        reconnects = 0;
        // Created after the baseline is set, so that its working copy starts from those values.
        TfrmOptionen dialog(nullptr, OptionTypes::otKorvanta);
        const TModalResult result = runModal(dialog, [&] {
            // Changes the working copy directly, past the controls, since the rule under test lies
            // in take.
            c.change(dialog);
            dialog.actTakeExecute();
        });
        EXPECT_EQ(result, mrOk);
        // Exactly one reconnect, announced by exactly one report; a second would drop the link
        // again.
        EXPECT_EQ(reconnects, c.reconnect ? 1 : 0);
        EXPECT_EQ(connectReports(), c.reconnect ? 1 : 0);
        // The live link carries the working copy either way.
        EXPECT_EQ(KorvantaInterface().ReconnectInterval(), dialog.tmpKorvantaInterface->ReconnectInterval());
        EXPECT_EQ(KorvantaInterface().IP(), dialog.tmpKorvantaInterface->IP());
    }
}

// Without a bindings file the page proposes a row per local address and ticks loopback alone.
// Taking that proposal unchanged must not create a file.
TEST_F(OptionsFrmTest, AnEmptyBindingsFileIsSeededWithLoopbackOnlyAndNotWritten) {
    TfrmOptionen dialog(nullptr, OptionTypes::otKorvantaClientService);
    QStringList rows;
    const TModalResult result = runModal(dialog, [&] {
        TDynVirtualStringTree* tv = dialog.TvDynLocalIPs;
        // A failed assertion leaves the steps lambda, not the test; runModal then cancels the
        // dialog and the checks below fail as well.
        ASSERT_NE(tv, nullptr);
        EXPECT_EQ(tv->objectName(), QStringLiteral("TvDynLocalIPs"));
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            rows << tv->Text(node, 0) + QLatin1Char(':') + tv->Text(node, 1) +
                        (tv->CheckState(node) == vt::TCheckState::csCheckedNormal ? "+" : "-");
        dialog.actTakeExecute();
    });
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(rows, QStringList({"127.0.0.1:8093+", "10.0.0.5:8093-"}));
    EXPECT_FALSE(QFile::exists(bindingsFile()));
}

TEST_F(OptionsFrmTest, EditedBindingsAreNormalisedAndWrittenOnTake) {
    struct Case {
        int column;
        QString typed;
        QString ip;
        int port;
        bool active;
    };
    const Case cases[] = {
        {0, " 010.001.002.003 ", "10.1.2.3", 8093, true},
        {0, "300.1.1.1", "300.1.1.1", 8093, true},
        {1, "x", "127.0.0.1", 0, false},
        {1, " 8094 ", "127.0.0.1", 8094, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // With the file gone the dialog seeds its rows anew, and a file found later can come from
        // this case alone.
        QFile::remove(bindingsFile());
        TfrmOptionen dialog(nullptr, OptionTypes::otKorvantaClientService);
        runModal(dialog, [&] {
            TDynVirtualStringTree& tv = *dialog.TvDynLocalIPs;
            EXPECT_FALSE(dialog.actTake->Enabled());
            ASSERT_TRUE(tv.EditNode(tv.GetFirst(), c.column));
            // The cell editor is a child of the tree, present while a cell is being edited.
            auto* editor = tv.findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            editor->setText(c.typed);
            // Commits the typed text to the binding; take becomes available through this and not
            // through the typing alone.
            tv.EndEditNode();
            EXPECT_TRUE(dialog.actTake->Enabled());
            dialog.actTakeExecute();
        });
        // Read back with the same class, which checks the values; the exact bytes have their own
        // test further down.
        TLocalBindings written;
        ASSERT_TRUE(written.LoadFromFile(bindingsFile()));
        ASSERT_EQ(written.Count(), 2);
        EXPECT_EQ(written.Items(0)->IP().toQString(), c.ip);
        EXPECT_EQ(written.Items(0)->Port(), c.port);
        EXPECT_EQ(written.Items(0)->Active(), c.active);
        // Editing the first row must leave its neighbour alone.
        EXPECT_EQ(written.Items(1)->IP().toQString(), QStringLiteral("10.0.0.5"));
    }
}

TEST_F(OptionsFrmTest, TypingOnABindingOpensTheEditorWithThatCharacterAndACheckEnablesTake) {
    TfrmOptionen dialog(nullptr, OptionTypes::otKorvantaClientService);
    runModal(dialog, [&] {
        TDynVirtualStringTree& tv = *dialog.TvDynLocalIPs;
        tv.setFocus();
        // The key that opens the editor must also be its first character and not get lost.
        QTest::keyClick(&tv, Qt::Key_1);
        auto* editor = tv.findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(tv.IsEditing());
        EXPECT_EQ(editor->text(), QStringLiteral("1"));
        // Esc ends the cell edit only; the dialog stays.
        dialog.actCancelExecute();
        EXPECT_FALSE(tv.IsEditing());
        EXPECT_EQ(dialog.ModalResult(), mrNone);
        // Rows and bindings share their order, so ticking the second node switches on item 1 at
        // once, before any take.
        tv.SetCheckState(tv.GetNext(tv.GetFirst()), vt::TCheckState::csCheckedNormal);
        EXPECT_TRUE(dialog.LocalBindingsService->Items(1)->Active());
        // The cell edit was cancelled, so the tick is the one completed change.
        EXPECT_TRUE(dialog.actTake->Enabled());
    });
}

TEST_F(OptionsFrmTest, ThePracticeSystemPageFollowsTheChosenSystem) {
    struct Case {
        TPVSSystem system;
        QStringList shown;
        QStringList hidden;
    };
    // Per system, the controls its page must have and those it must not have. The hidden lists
    // include controls that belong to the other case, so a page that simply showed everything
    // would fail.
    const Case cases[] = {
        {psTurbumed_,
         {"CheckUseTurboMedKeyEvents", "IntTurboX1", "IntTurboY1", "IntTurboX2", "IntTurboY2"},
         {"CheckPatientenSuchfensterOeffnen", "FolderPVSFolder"}},
        {psAlbis,
         {"CheckPatientenSuchfensterOeffnen"},
         {"CheckUseTurboMedKeyEvents", "IntTurboX1", "IntTurboX2", "IntIsynetX", "IntMouseX1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.system));
        TfrmOptionen dialog(nullptr, OptionTypes::otAISSystem);
        runModal(dialog, [&] {
            auto* list = control<TDynIndexComboBox>(dialog, QStringLiteral("ComboPVSSystem"));
            ASSERT_NE(list, nullptr);
            list->SetItemIndex(c.system);
            // Setting the index from code is followed by the change handler by hand, as a user's
            // choice would trigger it.
            dialog.OnControlsChange(list);
            EXPECT_EQ(dialog.tmpOptions->PVSSystem(), c.system);
            // The working copy changes at once, but the page is rebuilt later by a timer, because
            // the combo box whose handler is running sits on that very page.
            EXPECT_TRUE(dialog.TimerRecreateControls->isActive());
            // Keeps the event loop turning for up to two seconds until the timer has fired; a
            // plain sleep would never let it.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.TimerRecreateControls->isActive(); }, 2000));
            for (const QString& name : c.shown)
                EXPECT_NE(control<QWidget>(dialog, name), nullptr) << name.toStdString();
            for (const QString& name : c.hidden)
                EXPECT_EQ(control<QWidget>(dialog, name), nullptr) << name.toStdString();
        });
    }
}

TEST_F(OptionsFrmTest, ThePracticeFolderIsDisabledForDuriaOnlyAfterARebuild) {
    // Set before the dialog exists, so that its working copy already holds this system.
    Options().SetPVSSystem(psDuria);
    TfrmOptionen dialog(nullptr, OptionTypes::otAISSystem);
    runModal(dialog, [&] {
        ASSERT_NE(dialog.FolderEditPVSFolder, nullptr);
        // The first build leaves the folder enabled even for this system; the rebuild below is
        // what disables it.
        EXPECT_TRUE(dialog.FolderEditPVSFolder->Enabled());
        // Called directly instead of waiting for the timer.
        dialog.TimerRecreateControlsTimer();
        // Checked again, since a rebuild replaces the page's controls.
        ASSERT_NE(dialog.FolderEditPVSFolder, nullptr);
        EXPECT_FALSE(dialog.FolderEditPVSFolder->Enabled());
    });
}

TEST_F(OptionsFrmTest, AChangeSurvivesASwitchOfGroups) {
    LocalOptions().SetWatchImportFolder(false);
    TfrmOptionen dialog(nullptr, OptionTypes::otAutoImport);
    runModal(dialog, [&] {
        auto* watch = control<TDynCheckBox>(dialog, QStringLiteral("CheckWatchImportFolder"));
        ASSERT_NE(watch, nullptr);
        // A real click, 8 pixels in from the left edge and halfway down, to land on the box itself
        // and run the control's own handlers.
        QTest::mouseClick(watch, Qt::LeftButton, {}, QPoint(8, watch->height() / 2));
        EXPECT_TRUE(dialog.tmpLocalOptions->WatchImportFolder());
        focusGroup(dialog, OptionTypes::otAutoExport);
        EXPECT_EQ(page(dialog), QStringLiteral(" Export "));
        focusGroup(dialog, OptionTypes::otAutoImport);
        // The earlier pointer belongs to the page that was replaced, so the control is looked up
        // again.
        watch = control<TDynCheckBox>(dialog, QStringLiteral("CheckWatchImportFolder"));
        ASSERT_NE(watch, nullptr);
        // The new control takes its state from the working copy, which is how the change survives.
        EXPECT_TRUE(watch->Checked());
        EXPECT_TRUE(dialog.actTake->Enabled());
    });
    // The steps end without a result, so runModal cancels and the live option keeps its old value.
    EXPECT_FALSE(LocalOptions().WatchImportFolder());
}

TEST_F(OptionsFrmTest, CancelAfterAChangeAsks) {
    const QString optionsFile = KorvantaClientManager().GetOptionsBinFile();
    struct Case {
        QMessageBox::StandardButton button;
        bool stays;
        bool written;
    };
    // No drops the change and closes, Cancel returns to the dialog, and Yes does what take does,
    // including the write.
    const Case cases[] = {
        {QMessageBox::No, false, false},
        {QMessageBox::Cancel, true, false},
        {QMessageBox::Yes, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.button));
        QFile::remove(optionsFile);
        TfrmOptionen dialog(nullptr, OptionTypes::otProtocol);
        bool stayed = false;
        const TModalResult result = runModal(dialog, [&] {
            auto* save = control<TDynCheckBox>(dialog, QStringLiteral("CheckWantSaveProtocol"));
            ASSERT_NE(save, nullptr);
            save->SetChecked(!save->Checked());
            dialog.OnControlsChange(save);
            // Queued before the cancel, which blocks inside the question.
            answer(c.button);
            dialog.actCancelExecute();
            // Must be read inside the steps: runModal afterwards cancels a dialog left open, so No
            // and Cancel both end as mrCancel and the result cannot tell them apart.
            stayed = dialog.ModalResult() == mrNone;
        });
        EXPECT_EQ(stayed, c.stays);
        EXPECT_EQ(result, c.written ? mrOk : mrCancel);
        EXPECT_EQ(QFile::exists(optionsFile), c.written);
    }
}

// Options and local options are written on every take, while the update options, the further
// contract and the bindings are written just when changed. The loop runs take without and with a
// change to the update options.
TEST_F(OptionsFrmTest, TakeWritesTheOptionsAndOnlyTheChangedOtherFiles) {
    const TKorvantaClientManager& files = KorvantaClientManager();
    for (const bool changeUpdates : {false, true}) {
        SCOPED_TRACE(changeUpdates);
        for (const QString& f :
             {files.GetUpdateOptionsBinFile(), files.GetOptionsBinFile(), files.GetLocalOptionsBinFile(),
              files.GetFuertherVertragBinFile(), bindingsFile()})
            QFile::remove(f);
        TfrmOptionen dialog(nullptr, OptionTypes::otNone);
        runModal(dialog, [&] {
            if (changeUpdates)
                dialog.tmpUpdateOptions->SetActive(!dialog.tmpUpdateOptions->Active());
            dialog.actTakeExecute();
        });
        EXPECT_EQ(QFile::exists(files.GetUpdateOptionsBinFile()), changeUpdates);
        EXPECT_TRUE(QFile::exists(files.GetOptionsBinFile()));
        EXPECT_TRUE(QFile::exists(files.GetLocalOptionsBinFile()));
        EXPECT_FALSE(QFile::exists(files.GetFuertherVertragBinFile()));
        EXPECT_FALSE(QFile::exists(bindingsFile()));
        // No message means that no write was reported as failed.
        EXPECT_TRUE(messages.isEmpty());
    }
}

// The page's working copy is older than a set that "Nach Updates suchen" installs while the
// dialog is open: taking the switched page keeps the set's record (the minute timer would
// otherwise install it again).
TEST_F(OptionsFrmTest, TakingThePageAfterAnUpdateKeepsTheInstalledSet) {
    // Live record and working copy both start at 4. The faked update then raises the live one to
    // 5, and take must not bring the stale 4 back.
    UpdateOptions().SetLastInstalledVersion(4);
    TfrmOptionen dialog(nullptr, OptionTypes::otOnlineUpdates);
    runModal(dialog, [&] {
        dialog.DownloadUpdate = [] {
            UpdateOptions().SetLastInstalledVersion(5);
            return true;
        };
        dialog.actAufNeueUpdatesPruefen->Execute();
        // Without a change of its own the page's options would not be written at all, and the
        // stale copy would never come into play.
        dialog.tmpUpdateOptions->SetActive(!dialog.tmpUpdateOptions->Active());
        dialog.actTakeExecute();
    });
    EXPECT_EQ(UpdateOptions().LastInstalledVersion(), 5);
    TUpdateOptions onFile;
    ASSERT_TRUE(onFile.LoadFromFile(KorvantaClientManager().GetUpdateOptionsBinFile()));
    EXPECT_EQ(onFile.LastInstalledVersion(), 5);
    // The edited flag comes from the page and the version from the live options; the file must
    // hold both.
    EXPECT_EQ(onFile.Active(), UpdateOptions().Active());
}

TEST_F(OptionsFrmTest, TheBindingsFileHoldsTheEditedRows) {
    TfrmOptionen dialog(nullptr, OptionTypes::otKorvantaClientService);
    runModal(dialog, [&] {
        // Fixed identifiers: they are drawn at random.
        for (int i = 0; i < dialog.LocalBindingsService->Count(); ++i) {
            // Gives "G0" and "I0" for the first row, "G1" and "I1" for the second, so the file's
            // bytes are repeatable.
            dialog.LocalBindingsService->Items(i)->SetGUID(AnsiString(QStringLiteral("G%1").arg(i)));
            dialog.LocalBindingsService->Items(i)->SetID(AnsiString(QStringLiteral("I%1").arg(i)));
        }
        TDynVirtualStringTree& tv = *dialog.TvDynLocalIPs;
        // Unticking the seeded loopback row is the change that makes take write the file.
        tv.SetCheckState(tv.GetFirst(), vt::TCheckState::csUncheckedNormal);
        dialog.actTakeExecute();
    });
    QFile file(bindingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Two rows (identifiers "G0"/"I0", "G1"/"I1"): 127.0.0.1 switched off by the test, 10.0.0.5 off
    // as seeded, both on port 8093 (9d1f), neither public.
    const QByteArray golden =
        "020000004600000000000000010000003102000000473002000000493000000000000000000000000000"
        "000000090000003132372e302e302e319d1f000000000000000000008700000000000000010000003102"
        "0000004731020000004931000000000000000000000000000000000800000031302e302e302e359d1f00"
        "000000000000000000";
    // toHex gives lower-case digits, so the expected text must be lower case too. A change to the
    // stored layout shows up here even if the class can still read back its own files.
    EXPECT_EQ(bytes.toHex(), golden);
}

TEST_F(OptionsFrmTest, AnUnwritableDataFolderIsReportedPerFileAndKeepsThemChanged) {
    // An ordinary file takes the place of a parent folder, so nothing can be created beneath it.
    // This fails whatever rights the test runs with, unlike a read-only folder.
    QFile blocker(Path(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TfrmOptionen dialog(nullptr, OptionTypes::otKorvantaClientService);
    const TModalResult result = runModal(dialog, [&] {
        // The dialog's own layout stays writable: only the settings files fail.
        DatabaseFolder = Path(QStringLiteral("blocker/Database"));
        RegistryFolder = Path(QStringLiteral("blocker/Registry"));
        // This change and the unticked binding below are needed, because those two files are left
        // out of a take when unchanged.
        dialog.tmpUpdateOptions->SetActive(!dialog.tmpUpdateOptions->Active());
        TDynVirtualStringTree& tv = *dialog.TvDynLocalIPs;
        tv.SetCheckState(tv.GetFirst(), vt::TCheckState::csUncheckedNormal);
        dialog.actTakeExecute();
    });
    // Failed writes do not keep the dialog open; they show in the messages and in the flags
    // checked below.
    EXPECT_EQ(result, mrOk);
    const QStringList failed = messages.filter(QStringLiteral("konnte nicht gespeichert werden"));
    const QStringList names = {"UpdateOptions.Bin", "Options.Bin",
                               QFileInfo(KorvantaClientManager().GetLocalOptionsBinFile()).fileName(),
                               "LocalBindings.Bin"};
    // Stops here on a wrong count, since the loop below indexes both lists together.
    ASSERT_EQ(failed.size(), names.size()) << messages.join(QLatin1Char('\n')).toStdString();
    // The messages must come in this order, which is the order in which take writes.
    for (int i = 0; i < names.size(); ++i)
        EXPECT_TRUE(failed[i].contains(QLatin1Char('"') + names[i] + QLatin1Char('"')))
            << failed[i].toStdString();
    // The flags stay set because the values have not reached the disk, so a later save still knows
    // of them.
    EXPECT_TRUE(UpdateOptions().Changed);
    EXPECT_TRUE(Options().Changed);
    EXPECT_TRUE(LocalOptions().Changed);
}

TEST_F(OptionsFrmTest, CheckingForUpdatesSaysWhyNothingHappened) {
    TfrmOptionen dialog(nullptr, OptionTypes::otOnlineUpdates);
    runModal(dialog, [&] {
        EXPECT_NE(control<QWidget>(dialog, QStringLiteral("ButtonAufNeueUpdatesPruefen")), nullptr);
        // With an update marked as running, the action has to say so and not start another.
        MyUpdateManager().DoUpdate = true;
        dialog.actAufNeueUpdatesPruefen->Execute();
        // Now the action gets as far as the download, where the fake returns false and the failure
        // message follows.
        MyUpdateManager().DoUpdate = false;
        dialog.actAufNeueUpdatesPruefen->Execute();
    });
    EXPECT_EQ(messages,
              QStringList({"Updates werden bereits installiert!", "Das Update ist fehlgeschlagen!"}));
}

} // namespace

} // namespace korvanta::test
