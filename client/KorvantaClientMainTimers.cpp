// The main window's periodic work and the messages it takes from other threads and the desktop.
#include "KorvantaClientMainFrm.h"

#include "ActivePatient.h"
#include "DBEngine.h"
#include "ExchangeTimerSteps.h"
#include "KorvantaClientUtils.h"
#include "MyUpdateManager.h"
#include "OptionsUtils.h"
#include "ProgramImageList.h"
#include "ProtocolReceiver.h"
#include "SQLiteAccess.h"
#include "SystemUtils.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaXMLManager.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "exchange/UserFormsControlPanel.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ProcessUtils.h"
#include "os/TrayIcon.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/SpeicherManager.h"
#include "runtime/WindowMessages.h"
#include "text/DateUtils.h"
#include "transfer/KorvantaSycRequestManager.h"
#include "tree/VirtualStringTree.h"
#include "widgets/StatusBar.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QStatusTipEvent>

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {

// The shared way out for the timer handlers' messages. They catch their exceptions and report them
// here, because an exception must not travel up into Qt's event loop.
void clientMainTimersReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, Text);
}

} // namespace

// Called before a restart and before the delayed shutdown. TimerRestart and
// TimerShutdownInFiveSeconds are not included, so the callers have to switch those themselves.
void TfrmKorvantaClientMain::DisableAllTimer() {
    // Only these four: the exchange's timers keep their state until the window goes.
    for (TTimer* timer : {TimerIniApplication, TimerSetActions, TimerSendDocuments, TimerSave})
        timer->SetEnabled(false);
}

void TfrmKorvantaClientMain::TimerSetActionsTimer(QObject*) {
    // Off during the work, so that a tick cannot start a second run if messages are processed
    // meanwhile. The switch back on stands behind the catch block, so an exception does not end
    // the periodic refresh. Several handlers below follow this pattern.
    TimerSetActions->SetEnabled(false);
    try {
        SetActions();
        const QString objects = QString::number(SpeicherManager().GlobalAllocCounter.load());
        StatusBar1->Panels()->Items(1)->SetText(objects + QLatin1Char(' ') + objects + QLatin1Char(' '));
        StatusBar1->Panels()->Items(2)->SetText(FormatFileSize(false, 0, GetProcessMemoryUsage()) +
                                                QLatin1Char(' '));
        // Designed for a narrower font and fewer digits: a panel grows to show its count whole.
        const QFontMetrics metrics(StatusBar1->font());
        for (const int index : {1, 2}) {
            TStatusPanel* panel = StatusBar1->Panels()->Items(index);
            // Adds 8 pixels to the text's width and never shrinks a panel: a text of 70 pixels
            // widens a panel of 60 to 78 but leaves one of 90 as it is.
            panel->SetWidth(std::max(panel->Width(), metrics.horizontalAdvance(panel->Text()) + 8));
        }
        // Has to follow the widening above, since the button's place is computed from the panel
        // widths.
        UpdateKorvantaStatusBarButton();
    } catch (const std::exception& e) {
        clientMainTimersReport(ptException, QStringLiteral("TfrmKorvantaClient.TimerSetActionsTimer... ") +
                                                ExceptionMessage(e));
    }
    TimerSetActions->SetEnabled(true);
}

void TfrmKorvantaClientMain::TimerSaveTimer(QObject*) {
    // Stopping and starting again also makes the next interval count from the end of the save, not
    // from its beginning.
    TimerSave->SetEnabled(false);
    DoSaveAll();
    TimerSave->SetEnabled(true);
}

void TfrmKorvantaClientMain::TimerSendDocumentsTimer(QObject*) {
    // The timer itself is handed over, so the switching off and on is left to SendDocumentsTick;
    // the text names this handler in reports.
    SendDocumentsTick(*TimerSendDocuments, QStringLiteral("TfrmKorvantaClient.TimerSendDocumentsTimer... "));
}

void TfrmKorvantaClientMain::TimerImportKorvantaDocumentsTimer(QObject*) {
    // Leaves the timer running, so that an interface activated or an option switched on later is
    // noticed at the next tick. Being inactive is a normal state and gives no message, whereas
    // active but not connected is reported as an error.
    if (!KorvantaInterface().Active() || !LocalOptions().ImportKorvantaBefunde())
        return;
    TimerImportKorvantaDocuments->SetEnabled(false);
    try {
        if (KorvantaInterface().Connected())
            KorvantaInterface().CheckImportReceiveDocuments();
        else
            clientMainTimersReport(ptError, QStringLiteral("Die Verbindung zum Korvanta-Derudi-Server ist "
                                                           "unterbrochen. Neue Dokumente können nicht "
                                                           "importiert werden!"));
    } catch (const std::exception& e) {
        clientMainTimersReport(ptException,
                               QStringLiteral("TfrmKorvantaClient.TimerImportKorvantaDocumentsTimer... ") +
                                   ExceptionMessage(e));
    }
    TimerImportKorvantaDocuments->SetEnabled(true);
}

void TfrmKorvantaClientMain::TimerImportConfirmationsTimer(QObject*) {
    if (!KorvantaInterface().Active())
        return;
    TimerImportConfirmations->SetEnabled(false);
    try {
        if (KorvantaInterface().Connected()) {
            KorvantaInterface().CheckImportReceiveConfirmations();
            // The interval is set anew on each run, so a changed option takes effect without a
            // restart. If the check throws, this line is skipped and the former interval stays.
            TimerImportConfirmations->SetInterval(Options().DelayReceiveConfirmations());
        } else {
            // Without a connection the next try follows the delay for documents instead of the one
            // for confirmations.
            TimerImportConfirmations->SetInterval(Options().DelayReceiveDocuments());
            clientMainTimersReport(ptError,
                                   QStringLiteral("Die Verbindung zum Korvanta-Derudi-Server ist "
                                                  "unterbrochen. Neue Lesebestätigungen können nicht "
                                                  "importiert werden!"));
        }
    } catch (const std::exception& e) {
        clientMainTimersReport(ptException,
                               QStringLiteral("TfrmKorvantaClient.TimerImportConfirmationsTimer... ") +
                                   ExceptionMessage(e));
    }
    TimerImportConfirmations->SetEnabled(true);
}

void TfrmKorvantaClientMain::TimerRequestUpdateTimer(QObject*) {
    // Returns before the timer is switched off, so the request can still go out in this run if the
    // option is turned on later.
    if (!LocalOptions().WantRequestUpdates())
        return;
    // Once per run: the request goes out at most once a day.
    TimerRequestUpdate->SetEnabled(false);
    // The whole part of a date value is the day, the fraction the time of day: 45000.75 becomes
    // 45000. A last request at 44999.9 counts as day 44999 and is due, one at 45000.1 is not.
    const double today = std::floor(ToDateTime(Clock().Now()));
    // Without a connection the day is not recorded, so the next run of the client may still ask.
    if (std::floor(SystemClas().LastRequestUpdate()) < today && KorvantaInterface().Connected()) {
        AnsiString messageID;
        QByteArray xml;
        KorvantaXMLManager().CreateXMLCheckForeignUpdate(messageID, xml);
        if (!xml.isEmpty())
            KorvantaInterface().CheckForeignUpdate(xml, messageID);
        SystemClas().SetLastRequestUpdate(today);
    }
}

void TfrmKorvantaClientMain::TimerOnlineUpdateTimer(QObject*) {
    TimerOnlineUpdate->SetEnabled(false);
    try {
        // The update manager receives the saving of changed values as a callback, so it can have
        // them saved when it needs to and learns the result.
        MyUpdateManager().CheckOnTimer(KorvantaClientManager().GetUpdateOptionsBinFile(),
                                       [this] { return SaveChangedValues(); });
    } catch (const std::exception& e) {
        Report(ptException,
               QStringLiteral("TfrmKorvantaClient.TimerOnlineUpdateTimer... ") + ExceptionMessage(e));
    }
    TimerOnlineUpdate->SetEnabled(true);
}

// Loads the patient who has the focus when the timer fires. It is a one-shot delay: unlike the
// periodic handlers this one does not switch its timer on again.
void TfrmKorvantaClientMain::TimerChangePatientTimer(QObject*) {
    TimerChangePatient->SetEnabled(false);
    const PVirtualNode node = TvPatienten->FocusedNode();
    if (!node)
        return;
    try {
        const TPatientNodeRecord* row = TvPatienten->GetNodeData<TPatientNodeRecord>(node);
        if (!row)
            return;
        // Key and ID are copied out of the row first, so that the long work below does not depend
        // on the node any more.
        const int dbInc = row->Inc;
        const AnsiString korvantaID(row->KorvantaID);
        TActivePatient& patient = ActivePatient();
        // Has to come before the fill, because FillActivePatient is given nothing but the patient
        // to find the record by.
        patient.SetDBInc(dbInc);
        // True only if the database was closed and this handler opened it. Only then is it closed
        // again below; a database already open belongs to another user of it and stays open.
        const bool opened = !DBEngine().Active() && DBEngine().ReOpenDatabase();
        try {
            DBEngine().FillActivePatient(&patient);
            DBEngine().ReadKarte(dbInc, patient.TransferKarteItems());
        } catch (...) {
            // Closes what was opened here and passes the exception to the outer handler, which
            // reports it. The card view and the forms are then left untouched.
            if (opened)
                DBEngine().CloseDatabase();
            throw;
        }
        // Loading is not an edit, so the mark is cleared after the fill has set the patient's
        // values.
        patient.Changed = false;
        if (opened)
            DBEngine().CloseDatabase();
        FillTvKarte();
        // Open user forms are closed before the list is filled for the new patient, even if the
        // option for user forms is off.
        KorvantaFormHelper().CloseAllUserForms();
        if (LocalOptions().UseUserForms())
            UserFormsControlPanel().UpdateTvUserForms(dbInc);
        KorvantaFormHelper().CloseAllEditModeWindows();
        // The participants are asked for only if the patient has a KorvantaID and the server can
        // be reached.
        if (Options().UsePatientManagement() && !korvantaID.isEmpty() && KorvantaInterface().Connected()) {
            QString participants;
            KorvantaSycRequestManager().DisplayPatientParticipants(korvantaID, participants);
        }
    } catch (const std::exception& e) {
        clientMainTimersReport(ptException,
                               QStringLiteral("TfrmKorvantaClientMain.TimerChangePatientTimer... ") +
                                   ExceptionMessage(e));
    }
}

// ---- The protocol view ----

void TfrmKorvantaClientMain::showProtocolLine(int Index) {
    PVirtualNode node = TvProtocol->AddChild(nullptr);
    *TvProtocol->GetNodeData<int>(node) = Index;
    if (Options().WantFocusedLastProtcolNode()) {
        // Cleared first, so that only the newest line is selected.
        TvProtocol->ClearSelection();
        TvProtocol->SetFocusedNode(node);
        TvProtocol->SetSelected(node, true);
        TvProtocol->ScrollIntoView(node, false);
    }
}

// ---- Window messages ----

bool TfrmKorvantaClientMain::event(QEvent* Event) {
    if (Event->type() == EventType(WM_PROTOCOL)) {
        TvProtocol->SetImages(ImageList16x16());
        // The settings are handed over before each report, so a change in the options applies from
        // the next report on without any further notice.
        ProtocolReceiver->MaxProtocolLines = int(Options().MaxProtocolLines());
        ProtocolReceiver->SaveProtocolOnTrim = Options().WantSaveProtocol();
        ProtocolReceiver->ProtocolFolder = ProtocolFolder;
        ProtocolReceiver->TakeReport(static_cast<TProtocolEvent*>(Event)->TakeReport());
        return true;
    }
    if (Event->type() == EventType(WM_TRAYICON)) {
        trayMessage(static_cast<TWindowMessageEvent*>(Event)->LParam);
        return true;
    }
    if (Event->type() == EventType(WM_CLOSEMDIFORM)) {
        WMCLOSEMDIFORM(static_cast<TWindowMessageEvent*>(Event)->LParam);
        return true;
    }
    if (Event->type() == EventType(WM_RUNBERICHTEMODUL)) {
        const auto& message = static_cast<const TWindowMessageEvent&>(*Event);
        WMRunBerichteModul(message.WParam, message.LParam);
        return true;
    }
    if (Event->type() == EventType(WM_CHANGEEDITMODE)) {
        WMChangeEditMode(static_cast<TWindowMessageEvent*>(Event)->LParam);
        return true;
    }
    return TForm::event(Event);
}

void TfrmKorvantaClientMain::trayMessage(qintptr MouseMessage) {
    // Reacts to the release of the left or right button; presses, moves and double clicks are
    // ignored.
    if (MouseMessage != WM_LBUTTONUP && MouseMessage != WM_RBUTTONUP)
        return;
    const QPoint at = QCursor::pos();
    // The menu opens 10 pixels left of the pointer: at 800, 600 it appears at 790, 600.
    PopupMenuTaskbar->Popup(at.x() - 10, at.y());
}

// Sees events before their receivers do and uses two kinds: F1 opens the help and status tips go
// to the status bar. Neither is swallowed here, as the result is left to the base class.
bool TfrmKorvantaClientMain::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress && Watched->isWidgetType()) {
        // The global shortcuts took their keys in the keyboard manager's hook already.
        const auto& key = static_cast<const QKeyEvent&>(*Event);
        // An ignored key travels on to the parents of its receiver: the help opens once per press.
        const std::pair<const QEvent*, quint64> press{Event, key.timestamp()};
        // A held key opens the help once, as its repeats are skipped. F1 with Ctrl, Shift or Alt
        // is left alone.
        if (key.key() == Qt::Key_F1 && !key.isAutoRepeat() && press != FLastHelpKey &&
            !(key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))) {
            FLastHelpKey = press;
            DoOpenHelpFile();
        }
    } else if (Event->type() == QEvent::StatusTip) {
        OnApplicationHint(static_cast<QStatusTipEvent*>(Event)->tip());
    }
    return TForm::eventFilter(Watched, Event);
}

void TfrmKorvantaClientMain::OnApplicationHint(const QString& Hint) {
    // The long part of a hint "short|long"; a hint without "|" is both.
    const int bar = Hint.indexOf(u'|');
    // The text goes to the last panel, whatever the number of panels. For "Open|Opens a file" the
    // bar is at 4 and the text from 5 on is shown, "Opens a file". An empty hint clears the panel.
    StatusBar1->Panels()
        ->Items(StatusBar1->Panels()->Count() - 1)
        ->SetText(bar < 0 ? Hint : Hint.mid(bar + 1));
}

} // namespace korvanta
