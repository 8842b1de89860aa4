/*
 * Drives the options dialog as a user would: a test shows it modally, and a callback that runs
 * once it is on screen picks pages, types, clicks and closes it. The outcome is read from the
 * modal result, the messages caught, the connector calls recorded and the options file. The data
 * folders, the options and the last page are globals, so the fixture points them at a temporary
 * folder before each test and puts them back or resets them afterwards.
 */
#include "OptionsSVFrm.h"

#include "ActionUtils.h"
#include "Defines.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "KorvantaClientUtils.h"
#include "OptionsSVUtils.h"
#include "ServiceConnectorUtils.h"
#include "WordLists.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"

#include "ShippedLibraryWords.h"
#include "WhenModal.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

class TRecordingOptionsConnector : public TServiceConnector {
public:
    QStringList Calls;
    void DoConnect(const QString& aIP, int aPort) override {
        Calls << QStringLiteral("connect %1:%2").arg(aIP).arg(aPort);
    }
    void DoDisconnect() override { Calls << QStringLiteral("disconnect"); }
};

// The dialog on a data tree of its own, with the shipped Library words and a recording connector.
class OptionsSVDialog : public ::testing::Test {
protected:
    QTemporaryDir data;
    // Both folder names are saved while the fixture is built, which is before SetUp overwrites the
    // globals.
    QString savedDatabase = DatabaseFolder;
    QString savedRegistry = RegistryFolder;
    TRecordingOptionsConnector connector;
    QStringList messages;

    void SetUp() override {
        test::LoadShippedLibraryWords();
        DatabaseFolder = data.path();
        RegistryFolder = data.filePath(QStringLiteral("Registry"));
        // Registries and options may still hold what an earlier test loaded, so they are dropped
        // once the folders point to the new place.
        ResetRegistriesList();
        ResetOptionsSV();
        ActiveOptionsItem = 0;
        SetServiceConnector(&connector);
        // The lambda holds this fixture, so TearDown has to unhook it before the fixture is
        // destroyed.
        ShellManager().OnShowMessage = [this](const QString& Text) { messages << Text; };
    }
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        SetServiceConnector(nullptr);
        ResetOptionsSV();
        ResetRegistriesList();
        ActiveOptionsItem = 0;
        DatabaseFolder = savedDatabase;
        RegistryFolder = savedRegistry;
    }

    // Shows a dialog modally, runs Steps once it is on screen, gives its result.
    static TModalResult runModal(const std::function<void(TfrmOptionenSV&)>& Steps) {
        // The callback has to be registered before ShowModal, which doesn't return until the
        // dialog is closed.
        TfrmOptionenSV dialog;
        test::WhenModal<TfrmOptionenSV>([&](TfrmOptionenSV&) {
            QApplication::setActiveWindow(&dialog);
            Steps(dialog);
            // Steps that leave the dialog open would block the test for good. A normal Close is
            // tried first, and if the dialog is still open without a result, mrCancel ends it.
            if (dialog.isVisible() && dialog.ModalResult() == mrNone)
                dialog.Close();
            if (dialog.isVisible() && dialog.ModalResult() == mrNone)
                dialog.SetModalResult(mrCancel);
        });
        return dialog.ShowModal();
    }
    // Call this before the step that opens the box: that step doesn't return until the box is
    // answered.
    static void answer(QMessageBox::StandardButton Button) {
        test::WhenModal<QMessageBox>([Button](QMessageBox& Box) { Box.button(Button)->click(); });
    }
    // Gives null when no node carries the page number.
    static PVirtualNode pageNode(TfrmOptionenSV& Dialog, int Page) {
        for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node))
            if (Dialog.Tv->GetNodeData<TfrmOptionenSV::TOptionsSVNodeData>(node)->Page == Page)
                return node;
        return nullptr;
    }
    // Real key events replace the old text, so the control goes through the same change handling
    // as with a user's typing.
    static void retype(QWidget* Edit, const QString& Text) {
        Edit->setFocus();
        QTest::keyClick(Edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Edit, Qt::Key_Delete);
        QTest::keyClicks(Edit, Text);
    }
    // 0 stands for no focused node; the tests ask for pages from 1 up.
    static int focusedPage(TfrmOptionenSV& Dialog) {
        PVirtualNode node = Dialog.Tv->FocusedNode();
        return node ? Dialog.Tv->GetNodeData<TfrmOptionenSV::TOptionsSVNodeData>(node)->Page : 0;
    }
};

TEST_F(OptionsSVDialog, ANewInstallationShowsLoopbackAndPort8093OnFourPages) {
    runModal([](TfrmOptionenSV& Dialog) {
        EXPECT_EQ(Dialog.windowTitle(), Gw(LibraryLanguages(), 302));
        QStringList captions;
        for (PVirtualNode node = Dialog.Tv->GetFirst(); node; node = Dialog.Tv->GetNext(node))
            captions << Dialog.Tv->GetNodeData<TfrmOptionenSV::TOptionsSVNodeData>(node)->Caption;
        ASSERT_EQ(captions.size(), 4);
        EXPECT_EQ(captions[0], QStringLiteral("Korvanta Client-Dienst"));
        EXPECT_EQ(captions[1], QStringLiteral("Client-Dienst"));
        // Level 1 means that page 4 hangs below another node and isn't a top node.
        EXPECT_EQ(Dialog.Tv->GetNodeLevel(pageNode(Dialog, 4)), 1);
        EXPECT_EQ(focusedPage(Dialog), 1);
        EXPECT_FALSE(Dialog.actTake->Enabled());

        Dialog.Tv->SetFocusedNode(pageNode(Dialog, 2));
        auto* ip = Dialog.findChild<TDynEdit*>(QStringLiteral("EditIP"));
        auto* port = Dialog.findChild<TDynSpinEdit*>(QStringLiteral("SpinEditPort"));
        ASSERT_TRUE(ip && port);
        EXPECT_EQ(ip->Text(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(port->Value(), 8093);
        EXPECT_EQ(port->MinValue(), 1);
        EXPECT_EQ(port->MaxValue(), 65535);
    });
}

TEST_F(OptionsSVDialog, ThePageShownLastComesBackInTheRunAndAfterARestart) {
    // These steps don't close the dialog, so runModal does it; the page has to be remembered on
    // that way out too.
    runModal([](TfrmOptionenSV& Dialog) { Dialog.Tv->SetFocusedNode(pageNode(Dialog, 3)); });
    EXPECT_EQ(ActiveOptionsItem, 3);
    runModal([](TfrmOptionenSV& Dialog) { EXPECT_EQ(focusedPage(Dialog), 3); });
    // A restart: the program's end writes the settings store, the run's memory is gone.
    TFileRegistry::SaveRegistriesList();
    // With the variable at 0 and the loaded registries dropped, a 3 can only come from the saved
    // store.
    ActiveOptionsItem = 0;
    ResetRegistriesList();
    runModal([](TfrmOptionenSV& Dialog) { EXPECT_EQ(focusedPage(Dialog), 3); });
}

TEST_F(OptionsSVDialog, AnInvalidAddressBlocksTakeAndAsksOnLeavingThePage) {
    const TModalResult result = runModal([this](TfrmOptionenSV& Dialog) {
        Dialog.Tv->SetFocusedNode(pageNode(Dialog, 2));
        // Four parts, but 300 is above the 255 that one part of an IPv4 address can hold.
        retype(Dialog.findChild<TDynEdit*>(QStringLiteral("EditIP")), QStringLiteral("300.1.2.3"));
        EXPECT_TRUE(Dialog.actTake->Enabled());
        Dialog.actTakeExecute();
        EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 783)});
        EXPECT_EQ(Dialog.ModalResult(), mrNone);
        // Yes stays to mend it, No moves on.
        answer(QMessageBox::Yes);
        // The question comes up inside this call, which is why its answer is registered
        // beforehand.
        Dialog.Tv->SetFocusedNode(pageNode(Dialog, 3));
        EXPECT_EQ(focusedPage(Dialog), 2);
        answer(QMessageBox::No);
        Dialog.Tv->SetFocusedNode(pageNode(Dialog, 3));
        EXPECT_EQ(focusedPage(Dialog), 3);
        // Left with the fault in it, the address still blocks Take.
        messages.clear();
        Dialog.actTakeExecute();
        EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 783)});
        EXPECT_EQ(Dialog.ModalResult(), mrNone);
        // The retyped address is an unsaved change, so Cancel asks as well; No lets the dialog go
        // without storing it.
        answer(QMessageBox::No);
        Dialog.actCancelExecute();
    });
    EXPECT_EQ(result, mrCancel);
    // Neither refused Take nor the Cancel may touch the link or the options in use.
    EXPECT_TRUE(connector.Calls.isEmpty());
    EXPECT_EQ(OptionsSV().IP(), QStringLiteral("127.0.0.1"));
}

TEST_F(OptionsSVDialog, TakeReconnectsOnlyWhenAddressOrPortChanged) {
    struct TCase {
        const char* What;
        std::function<void(TfrmOptionenSV&)> Change;
        QStringList Calls;
    };
    // The port case comes last because the check after the loop expects its 8090 in the options.
    const TCase cases[] = {
        {"only the pin switch",
         [](TfrmOptionenSV& Dialog) {
             Dialog.Tv->SetFocusedNode(pageNode(Dialog, 3));
             Dialog.findChild<QAbstractButton*>(QStringLiteral("CheckWantFocusedLastProtcolNode"))->click();
         },
         {}},
        {"the port",
         [](TfrmOptionenSV& Dialog) {
             Dialog.Tv->SetFocusedNode(pageNode(Dialog, 2));
             retype(Dialog.findChild<TDynSpinEdit*>(QStringLiteral("SpinEditPort")), QStringLiteral("8090"));
         },
         {QStringLiteral("disconnect"), QStringLiteral("connect 127.0.0.1:8090")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        connector.Calls.clear();
        // Each case starts from the defaults and without a file, so the file found afterwards was
        // written by this case's Take.
        ResetOptionsSV();
        QFile::remove(KorvantaClientManager().GetOptionsSVBinFile());
        const TModalResult result = runModal([&](TfrmOptionenSV& Dialog) {
            c.Change(Dialog);
            EXPECT_TRUE(Dialog.actTake->Enabled());
            Dialog.actTakeExecute();
        });
        EXPECT_EQ(result, mrOk);
        EXPECT_EQ(connector.Calls, c.Calls);
        EXPECT_TRUE(QFile::exists(KorvantaClientManager().GetOptionsSVBinFile()));
        // Reads the file into an object of its own, so what was stored is compared with what the
        // program holds in memory.
        TOptionsSV stored;
        ASSERT_TRUE(stored.LoadFromFile(KorvantaClientManager().GetOptionsSVBinFile()));
        EXPECT_EQ(stored.Port(), OptionsSV().Port());
        EXPECT_EQ(stored.WantFocusedLastProtcolNode(), OptionsSV().WantFocusedLastProtcolNode());
    }
    EXPECT_EQ(OptionsSV().Port(), 8090);
}

TEST_F(OptionsSVDialog, CancelAsksOnlyAfterAChange) {
    // No answer is registered here, because an untouched dialog must close without a question.
    EXPECT_EQ(runModal([](TfrmOptionenSV& Dialog) { Dialog.actCancelExecute(); }), mrCancel);
    bool asked = false;
    const TModalResult result = runModal([&](TfrmOptionenSV& Dialog) {
        Dialog.Tv->SetFocusedNode(pageNode(Dialog, 4));
        Dialog.findChild<QAbstractButton*>(QStringLiteral("CheckShowTvBackgroundPictures"))->click();
        test::WhenModal<QMessageBox>([&](QMessageBox& Box) {
            // Set inside the handler, so it proves that the box really opened.
            asked = true;
            Box.button(QMessageBox::No)->click();
        });
        Dialog.actCancelExecute();
    });
    EXPECT_TRUE(asked);
    EXPECT_EQ(result, mrCancel);
    // After No the switch keeps its default and no file is written.
    EXPECT_TRUE(OptionsSV().ShowTvBackgroundPictures());
    EXPECT_FALSE(QFile::exists(KorvantaClientManager().GetOptionsSVBinFile()));
}

} // namespace

} // namespace korvanta
