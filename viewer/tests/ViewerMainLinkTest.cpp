// The viewer main window's protocol lists, properties page, control of the service and taskbar
// menu, on a program folder of its own with a recording connector and a recording service manager.
#include "ViewerMainFixture.h"
#include "forms/FormScaling.h"

#include "ActionUtils.h"
#include "ClipboardUtils.h"
#include "DynControlsUtils.h"
#include "FakeClock.h"
#include "PaintBoxItems.h"
#include "RecordingServiceBackend.h"
#include "TVJobs.h"
#include "TransferClientServiceProperties.h"
#include "TrayIconManagerUtils.h"
#include "TreeCheckBoxClick.h"
#include "TvSpeedButton.h"
#include "WhenModal.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "os/TrayIcon.h"
#include "runtime/WindowMessages.h"
#include "text/DateUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/CheckBox.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <cmath>

namespace korvanta {

namespace {

using test::TRecordingBackend;

// The tests call the window's handlers directly and read the result back from its lists, actions
// and fields. Service calls end in a recording backend, so a test can set the service's state and
// compare the calls made.
class ViewerMainLink : public test::ViewerMainWindow {
protected:
    // Not owned: the services manager holds the backend. The pointer serves to set States and to
    // read Calls.
    TRecordingBackend* services = nullptr;

    void SetUp() override {
        ViewerMainWindow::SetUp();
        auto backend = std::make_unique<TRecordingBackend>();
        // The raw pointer has to be taken before the move, as the unique_ptr is empty afterwards.
        services = backend.get();
        ServicesManager().SetBackend(std::move(backend));
    }
    void TearDown() override {
        // A presenter set by a test may capture that test's local variables, which are gone by
        // now. It is removed first, so that no menu opened while the window is torn down calls it.
        SetPopupMenuPresenter(nullptr);
        ViewerMainWindow::TearDown();
    }
    // The window after its start, both lists empty.
    void startEmpty() {
        startAndRun();
        // Lines reported during the start may still be queued. Delivered now, they are cleared
        // below; left in the queue, they would turn up among the lines a test counts.
        QCoreApplication::sendPostedEvents();
        window->actClearProtocolExecute(nullptr);
    }
    // List 0 is TvProtocol and list 1 TvProtocolService. The lines arrive through posted events,
    // so a test calls sendPostedEvents before it reads a list.
    void send(int List, TProtocolType Type, const QString& Text) {
        ProtocolManager().SendToMainThread(Type, Text, false, false, List);
    }
    // Reads column 2, the text, from the first node to the last; column 0 holds the type and
    // column 1 the time.
    static QStringList texts(TVirtualStringTree* Tv) {
        QStringList lines;
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
            lines << GetTvCellText(Tv, node, 2);
        return lines;
    }
    // The service's state: not known (0), stopped (1) or running (4); the list read anew.
    void serviceState(quint32 State) {
        // Cleared first, so that State 0 leaves the service without an entry, which the manager
        // takes as not installed.
        services->States.clear();
        if (State)
            services->States[QLatin1String(ViewerServiceName)] = State;
        ServicesManager().ReadLocalServices();
    }
    // One digit per action in the order start, stop, install, uninstall: "1001" means that
    // starting and uninstalling are possible and the other two are not.
    QString enabling() const {
        QString flags;
        for (const TActionEx* action : {window->actRunService, window->actStopService,
                                        window->actInstallService, window->actUninstallService})
            flags += action->Enabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }
};

// ---- The protocol lists ----

TEST_F(ViewerMainLink, EntriesGoToTheirListWithTypeTheirOwnTimeAndText) {
    test::TFakeClock clock;
    // The fake clock is in force before the window starts, so the time in the entries can be
    // compared exactly.
    ScopedClock scoped(clock);
    startEmpty();
    send(0, ptError, QStringLiteral("eigene Zeile"));
    send(1, ptInfo, QStringLiteral("Zeile des Dienstes"));
    // No list has the number 7; the line must appear in neither of the two and must not fall back
    // to the first.
    send(7, ptInfo, QStringLiteral("niemandes Zeile"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(window->TvProtocol), QStringList{QStringLiteral("eigene Zeile")});
    ASSERT_EQ(texts(window->TvProtocolService), QStringList{QStringLiteral("Zeile des Dienstes")});
    TVirtualStringTree* tv = window->TvProtocolService;
    PVirtualNode line = tv->GetFirst();
    EXPECT_EQ(GetTvCellText(tv, line, 0), QStringLiteral("Information"));
    EXPECT_EQ(GetTvCellText(tv, line, 1),
              FormatDateTime(QStringLiteral("dd mmm. hh:nn:ss"), ToDateTime(clock.Now())));
    // The check above formats its expected value with the same function family as the window
    // might. This literal also pins the time itself.
    EXPECT_TRUE(GetTvCellText(tv, line, 1).endsWith(QStringLiteral(" 14:03:07")));
    // Starts at -1, so a handler that leaves the index untouched does not pass by chance with a
    // valid image.
    int image = -1;
    bool ghosted = false;
    tv->OnGetImageIndex(tv, line, vt::TVTImageKind::ikNormal, 0, ghosted, image);
    EXPECT_EQ(image, GetImageIndexFromTyp(ptInfo));

    // The hint of a date: day and month; with two lines selected their count.
    clock.Advance(2000);
    // Sent after the clock has moved on, so the two entries differ in time and the comparison of
    // column 1 below has an order to find.
    send(1, ptWarning, QStringLiteral("andere Zeile"));
    QCoreApplication::sendPostedEvents();
    tv->SelectAll(false);
    vt::TVTTooltipLineBreakStyle style{};
    QString hint;
    tv->OnGetHint(tv, line, 1, style, hint);
    EXPECT_TRUE(hint.endsWith(QStringLiteral(" 14:03:07\r\n2 Zeilen markiert"))) << hint.toStdString();
    // The first six characters are day, point, month and blank, such as "02.03 ". The clock has
    // moved since the line was sent, but the day is the same.
    EXPECT_EQ(hint.left(6), FormatDateTime(QStringLiteral("dd.mm "), ToDateTime(clock.Now())));
    // Sorted by type number, time and text (in any case).
    struct TCase {
        TColumnIndex Column;
        int Sign;
    };
    // The first line is the information, the second the warning. Type and time of the first come
    // earlier, hence -1 twice. By text "Zeile des Dienstes" follows "andere Zeile", hence 1; a
    // comparison by character code would put the capital Z before the small a and give -1.
    for (const TCase& c : {TCase{0, -1}, TCase{1, -1}, TCase{2, 1}}) {
        int result = 0;
        tv->OnCompareNodes(tv, line, tv->GetNext(line), c.Column, result);
        // A comparison may return any positive or negative number, so it is reduced to -1, 0 or 1
        // before it is checked.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.Column;
    }
}

TEST_F(ViewerMainLink, TheLineAfterFiveThousandAndOneClearsBothListsAndShowsOnlyItself) {
    startEmpty();
    send(1, ptInfo, QStringLiteral("Dienst"));
    for (int i = 1; i <= 5001; ++i)
        send(0, ptInfo, QStringLiteral("Zeile %1").arg(i));
    QCoreApplication::sendPostedEvents();
    // Nothing is cleared yet: 5001 local lines and the service's one stand side by side. The next
    // local line tips it over.
    EXPECT_EQ(window->TvProtocol->RootNodeCount(), 5001);
    EXPECT_EQ(window->TvProtocolService->RootNodeCount(), 1);
    send(0, ptInfo, QStringLiteral("Zeile 5002"));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(window->TvProtocol), QStringList{QStringLiteral("Zeile 5002")});
    EXPECT_EQ(window->TvProtocolService->RootNodeCount(), 0);
    // The clearing reaches the manager's items too, not just the rows: one item is left. Deleting
    // rows by hand, in contrast, leaves the items in the manager.
    EXPECT_EQ(ProtocolManager().WithProtocolItems([](TProtocolItems& Items) { return Items.Count(); }), 1);
}

TEST_F(ViewerMainLink, TheFilterDecidesWhichNewLinesAppearInBothLists) {
    startEmpty();
    // The default set: no details, no debug lines.
    for (const TProtocolType type : {ptInfoDetail, ptDebug, ptError})
        send(0, type, ProtocolTypToString(type));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(texts(window->TvProtocol), QStringList{QStringLiteral("Fehler")});

    TTvSpeedButton& filter = *window->TvSpeedButtonProtocolTypes;
    EXPECT_EQ(filter.Hint(), QStringLiteral("Protokoll-Filter ändern"));
    // Eight types can be picked and six of them are checked at first, as the check below shows;
    // details and debug lines are the two left out.
    EXPECT_EQ(filter.Items().size(), 8);
    EXPECT_EQ(filter.Parent(), window->PaintBoxItemsProtocolParent);
    filter.Click();
    TVirtualStringTree* list = filter.PickTv();
    ASSERT_NE(list, nullptr);
    QStringList checked;
    // Stays null if no entry has this caption; the assertion after the loop then ends the test
    // before the click would use it.
    PVirtualNode error = nullptr;
    for (PVirtualNode node = list->GetFirst(); node; node = list->GetNext(node)) {
        const QString caption = list->GetNodeData<TPickNodeRecord>(node)->Caption;
        if (IsNodeChecked(node))
            checked << caption;
        if (caption == QLatin1String("Fehler"))
            error = node;
    }
    EXPECT_EQ(checked, (QStringList{"Verbindungen", "Information", "Warnung", "Fehler", "Ausnahmefehler",
                                    "Firewall"}));
    ASSERT_NE(error, nullptr);
    // "Fehler" was checked, so this click takes it out of the set. The closing of the list follows
    // before ProtocolTypes is read.
    test::ClickCheckBox(*list, error);
    filter.Collapsed();
    EXPECT_FALSE(ProtocolTypeAdmitted(ProtocolTypes.load(), ptError));

    send(0, ptError, QStringLiteral("neuer Fehler"));
    send(1, ptError, QStringLiteral("Fehler des Dienstes"));
    send(1, ptInfo, QStringLiteral("Information des Dienstes"));
    QCoreApplication::sendPostedEvents();
    // The one "Fehler" left is the line from before the change. The filter decides when a line
    // arrives and does not remove rows already shown, so "neuer Fehler" is missing while the old
    // row stays.
    EXPECT_EQ(texts(window->TvProtocol), QStringList{QStringLiteral("Fehler")});
    EXPECT_EQ(texts(window->TvProtocolService), QStringList{QStringLiteral("Information des Dienstes")});
}

TEST_F(ViewerMainLink, CopyGivesOneLinePerSelectedLineAndDeleteAsksFirst) {
    startEmpty();
    for (const char* text : {"eins", "zwei", "drei"})
        send(0, ptInfo, QLatin1String(text));
    QCoreApplication::sendPostedEvents();
    TVirtualStringTree* tv = window->TvProtocol;
    // The list can take the focus only when its page is in front and its window is active. Both
    // come before setFocus, and SetActions comes last because it decides from the state it finds.
    window->PageControl1->SetActivePage(window->TabSheet2);
    QApplication::setActiveWindow(window.get());
    tv->setFocus();
    tv->SelectAll(false);
    window->SetActions();
    EXPECT_TRUE(window->actCopy->Enabled());
    window->actCopyExecute(nullptr);
    const QStringList lines = QApplication::clipboard()->text().split(QStringLiteral("\r\n"));
    // A line break after the last line would give a fourth, empty part here, so the count also
    // proves that the breaks stand between the lines.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_FALSE(QApplication::clipboard()->text().endsWith(QLatin1Char('\n')));
    const QStringList sent{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")};
    // The copy writes the date in digits, such as "02.03 14:03:07", while the list's own column
    // shows the month as a short name.
    const QRegularExpression time(QStringLiteral("^\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    for (int i = 0; i < 3; ++i) {
        const QStringList fields = lines[i].split(QLatin1Char(';'));
        ASSERT_EQ(fields.size(), 3) << lines[i].toStdString();
        EXPECT_EQ(fields[0], QStringLiteral("Information"));
        EXPECT_TRUE(time.match(fields[1]).hasMatch()) << fields[1].toStdString();
        EXPECT_EQ(fields[2], sent[i]);
    }

    QString question;
    // The answer is arranged before the action runs: the box holds actDeleteExecute in its own
    // event loop until a button is clicked, so nothing after that call could answer it.
    test::WhenModal<QMessageBox>([&](QMessageBox& Box) {
        question = Box.text();
        Box.button(QMessageBox::No)->click();
    });
    window->actDeleteExecute(nullptr);
    EXPECT_EQ(question, QStringLiteral("3 Einträge wirklich löschen?"));
    EXPECT_EQ(tv->RootNodeCount(), 3);
    // Offscreen the focus does not come back by itself after the box.
    QApplication::setActiveWindow(window.get());
    tv->setFocus();
    test::WhenModal<QMessageBox>([](QMessageBox& Box) { Box.button(QMessageBox::Yes)->click(); });
    window->actDeleteExecute(nullptr);
    EXPECT_EQ(tv->RootNodeCount(), 0);
    // The protocol manager keeps the items.
    EXPECT_EQ(ProtocolManager().WithProtocolItems([](TProtocolItems& Items) { return Items.Count(); }), 3);
}

TEST_F(ViewerMainLink, ThePinSwitchesWhetherNewLinesAreFocused) {
    startEmpty();
    TActionEx& pin = *window->actFocuseProtocol;
    ASSERT_FALSE(OptionsSV().WantFocusedLastProtcolNode());
    // The pin shows the opposite of the option: it is checked while new lines are not focused, and
    // executing it turns both round.
    EXPECT_TRUE(pin.Checked());
    const int green = window->PaintBoxItemFocusedProtocol->PaintBoxImage()->ImageIndex();
    pin.Execute();
    EXPECT_FALSE(pin.Checked());
    EXPECT_TRUE(OptionsSV().WantFocusedLastProtcolNode());
    EXPECT_TRUE(OptionsSV().Changed);
    EXPECT_NE(window->PaintBoxItemFocusedProtocol->PaintBoxImage()->ImageIndex(), green);
    TVirtualStringTree* tv = window->TvProtocol;
    for (const char* text : {"eins", "zwei"})
        send(0, ptInfo, QLatin1String(text));
    QCoreApplication::sendPostedEvents();
    // Two lines came but one is selected: the selection moves on with the focus and does not add
    // up.
    EXPECT_EQ(tv->SelectedCount(), 1);
    EXPECT_EQ(tv->FocusedNode(), tv->GetLast());
    EXPECT_TRUE(tv->Selected(tv->GetLast()));
    pin.Execute();
    EXPECT_FALSE(OptionsSV().WantFocusedLastProtcolNode());
    EXPECT_EQ(window->PaintBoxItemFocusedProtocol->PaintBoxImage()->ImageIndex(), green);
}

// ---- The properties page ----

TEST_F(ViewerMainLink, ThePropertiesPageShowsWhatTheServiceSent) {
    startEmpty();
    TTransferClientServiceProperties properties;
    properties.SetBinaryPath(QStringLiteral("/opt/korvanta"));
    properties.SetFileVersion(QStringLiteral("4.2.1"));
    properties.SetFileDateTime(EncodeDate(2024, 3, 2));
    properties.SetIPConnections(QStringLiteral("127.0.0.1:8093"));
    properties.SetIPConnectionServer(QStringLiteral("10.0.0.5:8091"));
    properties.SetConnectedToServer(true);
    // 3.5 times 1024 * 1024 bytes, shown below as "3,50 MB" with a decimal comma and two places.
    properties.SetRam(3 * 1024 * 1024 + 512 * 1024);
    properties.SetClasses(1234);
    ASSERT_TRUE(ServiceConnector().OnGetServiceProperties);
    // Called through the connector's hook, not on the window directly, so this also proves that
    // the window has connected itself to it.
    ServiceConnector().OnGetServiceProperties(&ServiceConnector(), &properties);
    EXPECT_EQ(window->DynEditBinaryPath->Text(), QStringLiteral("/opt/korvanta"));
    EXPECT_EQ(window->DynEditFileVersion->Text(), QStringLiteral("4.2.1"));
    EXPECT_EQ(window->DynDateEditFileDateTime->Text(), QStringLiteral("02.03.2024"));
    EXPECT_EQ(window->DynEditIPConnections->Text(), QStringLiteral("127.0.0.1:8093"));
    EXPECT_EQ(window->DynEditIPConnectionServer->Text(), QStringLiteral("10.0.0.5:8091"));
    EXPECT_TRUE(window->DynCheckBoxConnectionToServer->Checked());
    EXPECT_FALSE(window->DynCheckBoxConnectionToServer->Enabled());
    EXPECT_EQ(window->DynEditRam->Text(), QStringLiteral("3,50 MB"));
    EXPECT_EQ(window->DynSpinEditClasses->Value(), 1234);
    EXPECT_TRUE(window->DynEditBinaryPath->ReadOnly());

    // No date: the field stays empty; no object: nothing changes.
    properties.SetFileDateTime(0);
    window->OnGetServiceProperties(nullptr, &properties);
    EXPECT_EQ(window->DynDateEditFileDateTime->Text(), QString());
    window->OnGetServiceProperties(nullptr, nullptr);
    EXPECT_EQ(window->DynEditFileVersion->Text(), QStringLiteral("4.2.1"));

    // The fields' places, at the running font's scale: rows from 14 in steps of 46 (labels above),
    // 8 pixels apart.
    const TFormScale scale = AppliedFormScale(*window);
    // Designed positions are scaled and then rounded to whole pixels, halves away from zero: at a
    // scale of 1.25 a designed 30 becomes 37.5 and so 38.
    const auto x = [&](int Designed) { return std::lround(Designed * scale.X); };
    const auto y = [&](int Designed) { return std::lround(Designed * scale.Y); };
    // In the first row the designed lefts are 20, 128 and 216. With gaps of 8 the version field is
    // 100 wide (20 + 100 + 8 = 128) and the date field 80 (128 + 80 + 8 = 216).
    EXPECT_EQ(window->DynEditFileVersion->Left(), x(20));
    EXPECT_EQ(window->DynEditFileVersion->Top(), y(30));
    EXPECT_EQ(window->DynDateEditFileDateTime->Left(), x(128));
    EXPECT_EQ(window->DynEditBinaryPath->Left(), x(216));
    EXPECT_EQ(window->DynEditIPConnections->Top(), y(76));
    EXPECT_EQ(window->DynSpinEditClasses->Left(), x(108));
    // The path field reaches to 20 designed pixels before the panel's right edge. Its left and its
    // width are rounded separately, so the sum may be off by a pixel.
    EXPECT_NEAR(window->DynEditBinaryPath->Left() + window->DynEditBinaryPath->Width(),
                window->PanelProperties->ClientWidth() - 20 * scale.X, 1.5);
}

// ---- The control of the service ----

TEST_F(ViewerMainLink, TheServiceActionsFollowTheServicesState) {
    start();
    // Loading: everything off, whatever the service does.
    serviceState(1);
    window->SetActions();
    EXPECT_EQ(enabling(), QStringLiteral("0000"));
    // The start-up step, called by hand instead of waiting for its timer; after it the actions
    // follow the service.
    window->TimerIniApplicationTimer(nullptr);
    struct TCase {
        const char* What;
        quint32 State;
        const char* Enabled; // start, stop, install, uninstall
    };
    for (const TCase& c :
         {TCase{"not installed", 0, "0010"}, TCase{"stopped", 1, "1001"}, TCase{"running", 4, "0100"}}) {
        SCOPED_TRACE(c.What);
        serviceState(c.State);
        window->SetActions();
        EXPECT_EQ(enabling(), QLatin1String(c.Enabled));
    }
}

TEST_F(ViewerMainLink, StartStopInstallAndUninstallReportTheirOutcomeInTheLokalList) {
    startEmpty();
    const QString name = QLatin1String(ViewerServiceName);
    // Delivers what is queued before reading, since an outcome reaches the list through a posted
    // event. An empty list gives an empty text, as last() must not be called on it.
    const auto lastLine = [&] {
        QCoreApplication::sendPostedEvents();
        const QStringList lines = texts(window->TvProtocol);
        return lines.isEmpty() ? QString() : lines.last();
    };

    serviceState(0);
    window->actStopServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Dienst war nicht gestartet!"));
    window->actUninstallServiceExecute(nullptr);
    // Covers both actions above: with no service installed, neither stopping nor uninstalling may
    // reach the backend.
    EXPECT_TRUE(services->Calls.isEmpty());

    window->actInstallServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Der Dienst wurde erfolgreich installiert..."));
    // The service is registered under its name with the full path of its program in the test's own
    // program folder.
    EXPECT_EQ(services->Calls, QStringList{QStringLiteral("Register ") + name + QLatin1Char(' ') + program +
                                           QStringLiteral("/KorvantaClientService")});
    // No serviceState in between: the installation itself must have brought the manager's list up
    // to date, or the actions would still show "0010".
    window->SetActions();
    EXPECT_EQ(enabling(), QStringLiteral("1001")) << "Starten at once, Installieren no more";
    // Installing again does nothing and says nothing.
    services->Calls.clear();
    window->actInstallServiceExecute(nullptr);
    EXPECT_TRUE(services->Calls.isEmpty());

    window->actRunServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Dienst wurde gestartet..."));
    // The order counts: the restart after a failure is set up before the start is requested.
    EXPECT_EQ(services->Calls, (QStringList{QStringLiteral("SetRestartOnFailure ") + name,
                                            QStringLiteral("RequestStart ") + name}));
    // Emptied so that the check below sees just the second start and the refused uninstall;
    // neither may leave a call.
    services->Calls.clear();
    window->actRunServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Dienst ist bereits gestartet!"));
    window->actUninstallServiceExecute(nullptr);
    EXPECT_TRUE(services->Calls.isEmpty()) << "a running service is not removed";

    // The stop has to come first, as uninstalling a running service was refused just above.
    window->actStopServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Dienst wurde beendet..."));
    window->actUninstallServiceExecute(nullptr);
    EXPECT_EQ(lastLine(), QStringLiteral("Der Dienst wurde erfolgreich deinstalliert..."));
    EXPECT_FALSE(ServicesManager().LocalServiceExist(name));
}

// ---- The notification area ----

TEST_F(ViewerMainLink, TheTaskbarMenuOpensOnAReleaseOfEitherButton) {
    QStringList shown;
    // Takes the place of a real menu view: it notes the menu's name and shows nothing, so no popup
    // waits for a user.
    SetPopupMenuPresenter([&](TPopupMenu& Menu, QPoint) { shown << Menu.Name(); });
    startEmpty();
    QStringList entries;
    const TMenuItem& items = *window->PopupMenuTaskbar->Items();
    for (int i = 0; i < items.Count(); ++i)
        entries << items.Items(i)->Caption();
    EXPECT_EQ(entries, (QStringList{window->actShowForm->Caption(), window->actHideForm->Caption(), "-",
                                    "Dienst", "-", "Abbrechen", "-", window->actShutDown->Caption()}));
    QStringList service;
    // Entry 3 is "Dienst", counted from 0 with the separator at 2; its own entries form the
    // submenu.
    const TMenuItem& sub = *items.Items(3);
    for (int i = 0; i < sub.Count(); ++i)
        service << sub.Items(i)->Caption();
    EXPECT_EQ(service, (QStringList{"Starten", "Anhalten", "-", "Installieren", "Deinstallieren"}));

    // Three messages but two menus: the releases of the left and the right button open one each,
    // the double click none.
    for (const qintptr mouse : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONUP})
        QCoreApplication::postEvent(window.get(), new TWindowMessageEvent(WM_TRAYICON, 1, mouse));
    QCoreApplication::sendPostedEvents(window.get());
    EXPECT_EQ(shown, (QStringList{"PopupMenuTaskbar", "PopupMenuTaskbar"}));

    EXPECT_TRUE(TrayIconOf(window.get()));
    // Closing the window must take its icon away as well, or a dead icon would stay in the
    // notification area.
    window->Close();
    EXPECT_FALSE(TrayIconOf(window.get()));
}

TEST_F(ViewerMainLink, ABalloonNeedsTheManagersIcon) {
    TTrayIconManager manager;
    // Without an icon there is nothing to show a balloon on, so the call creates no icon and the
    // text is not kept for later.
    manager.ShowBaloon(QStringLiteral("vorher"));
    EXPECT_FALSE(manager.TrayIcon());
    EXPECT_TRUE(manager.BalloonHint().isEmpty());
    QObject owner;
    int mouseUps = 0;
    manager.InitialisizeTrayIcon(
        &owner, QStringLiteral("Korvanta Client"), QStringLiteral("Dienst"), QStringLiteral("läuft"), nullptr,
        nullptr, -1, [&](QObject*) { ++mouseUps; }, nullptr);
    ASSERT_TRUE(manager.TrayIcon());
    EXPECT_EQ(manager.TrayIcon()->toolTip(), QStringLiteral("Korvanta Client"));
    // Emitting the signal stands in for a click, so the test needs no real notification area. The
    // click must reach the callback given above exactly once.
    emit manager.TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(mouseUps, 1);
    manager.ShowBaloon(QStringLiteral("Dienst beendet"));
    EXPECT_EQ(manager.BalloonHint(), QStringLiteral("Dienst beendet"));
    manager.UninitialisizeTrayIcon();
    EXPECT_FALSE(manager.TrayIcon());
}

} // namespace

} // namespace korvanta
