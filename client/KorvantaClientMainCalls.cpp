// The calls of the practice system that reach the running client: the hand-over of a second start,
// the watched GDT import folder, files dropped on the window, and what a call picked.
#include "KorvantaClientMainFrm.h"

#include "ActionUtils.h"
#include "ActivePatient.h"
#include "DBEngine.h"
#include "DialogManager.h"
#include "DirectoryWatch.h"
#include "DropTargetInfo.h"
#include "HandedOverCall.h"
#include "OptionsUtils.h"
#include "SQLiteAccess.h"
#include "TVJobs.h"
#include "core/Timer.h"
#include "exchange/KorvantaFormManager.h"
#include "link/BDTAppManager.h"
#include "link/StartHandler.h"
#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/VirtualStringTree.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace korvanta {

namespace {

void clientCallsReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, Text);
}

QString clientCallsActionName(TWatchAction Action) {
    switch (Action) {
    case waAdded:
        return QStringLiteral("Add");
    case waRemoved:
        return QStringLiteral("Removed");
    case waModified:
        return QStringLiteral("Modified");
    case waRenamedOld:
        return QStringLiteral("RenamedOld");
    case waRenamedNew:
        return QStringLiteral("RenamedNew");
    }
    return QStringLiteral("unknown");
}

// The patient row of DBInc in the patient list; null when the list has none.
PVirtualNode clientCallsPatientNode(TVirtualStringTree* Tv, int DBInc) {
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNextSibling(node)) {
        const TPatientNodeRecord* row = Tv->GetNodeData<TPatientNodeRecord>(node);
        if (row && row->Inc == DBInc)
            return node;
    }
    return nullptr;
}

} // namespace

// ---- The hand-over of a second start ----

void TfrmKorvantaClientMain::WMCopyData(const QString& Text) {
    // The receiver read the text up to its zero within the message's size; the second start gets
    // its answer (1) once this returned.
    clientCallsReport(ptDebug, QStringLiteral("WMCopyData = ") + Text);
    try {
        if (TakeHandedOverCall(Text)) {
            KorvantaFormHelper().CloseAllUserForms();
            TDBEngineBracket bracket(DBEngine());
            importCall();
            showCallPick();
        }
    } catch (const std::exception& e) {
        // Nothing may cross the event loop; the second start still gets its answer.
        clientCallsReport(ptException,
                          QStringLiteral("TfrmKorvantaClientMain.WMCopyData... ") + ExceptionMessage(e));
    }
    if (isVisible()) {
        raise();
        activateWindow();
    }
}

void TfrmKorvantaClientMain::importCall() {
    if (ImportGDTCall)
        ImportGDTCall();
    else
        BDTAppManager().ImportGDTFileOverCallApplication();
    // A patient the call created shows in the list at once.
    if (ViewHooks.FillTvPatienten)
        ViewHooks.FillTvPatienten();
}

bool TfrmKorvantaClientMain::showCallPick() {
    const TStartHandler& handler = StartHandler();
    if (handler.ShowKorvantaFormOverAIS_DBLCLCK()) {
        DoShowKorvantaFormOverAIS_DBLCLCK();
        return true;
    }
    if (!handler.GDTPatientFormID().isEmpty()) {
        DoShowKorvantaFormOverParameter();
        return true;
    }
    return false;
}

// ---- What a call picked ----

void TfrmKorvantaClientMain::DoShowKorvantaFormOverAIS_DBLCLCK() {
    TStartHandler& handler = StartHandler();
    const QString formID = handler.KorvantaFormID();
    const int patientInc = handler.PatientenInc();
    // Acted on once: a later call of the run must not open the old pick again.
    handler.SetShowKorvantaFormOverAIS_DBLCLCK(false);
    handler.SetKorvantaFormID(QString());
    handler.SetPatientenInc(0);
    if (formID.isEmpty() || patientInc <= 0)
        return;
    PVirtualNode node = clientCallsPatientNode(TvPatienten, patientInc);
    if (!node)
        return;
    LastFocusedTv = TvKarte;
    SelectNode(TvPatienten, node, false);
    TvPatienten->ScrollIntoView(node, false);
    TimerChangePatientTimer(TimerChangePatient);
    // The open action works on the record tree's focused row: the picked entry's.
    for (PVirtualNode row = TvKarte->GetFirst(); row; row = TvKarte->GetNextSibling(row)) {
        const TKarteNodeRecord* entry = TvKarte->GetNodeData<TKarteNodeRecord>(row);
        if (entry && entry->KorvantaFormID.compare(formID, Qt::CaseInsensitive) == 0) {
            SelectNode(TvKarte, row, false);
            break;
        }
    }
    actOpenDocumentExecute(actOpenDocument);
}

void TfrmKorvantaClientMain::DoShowKorvantaFormOverParameter() {
    TStartHandler& handler = StartHandler();
    const QString formID = handler.GDTPatientFormID();
    const int patientInc = handler.GDTPatientInc();
    handler.SetGDTPatientFormID(QString());
    handler.SetGDTPatientInc(0);
    if (formID.isEmpty())
        return;
    const auto tryOpen = [&] {
        PVirtualNode node = clientCallsPatientNode(TvPatienten, patientInc);
        if (!node)
            return false;
        ActivePatient().SetDBInc(patientInc);
        SelectNode(TvPatienten, node, false);
        TvPatienten->ScrollIntoView(node, false);
        TimerChangePatientTimer(TimerChangePatient);
        // Through the open checks as every other road: a call does not pass a form's password.
        if (TKorvantaForm* form =
                KorvantaFormManager().PatientForms()->KorvantaFormOfKorvantaID(AnsiString(formID)))
            OpenKorvantaForm(form, TKorvantaFormOpenMode::KorvantaFormOpenModeOverGDT);
        return true;
    };
    // A patient the call created is not in the list yet.
    if (!tryOpen()) {
        FillTvPatienten(false);
        tryOpen();
    }
}

// ---- Dropped files ----

void TfrmKorvantaClientMain::WMAcceptFiles(const QStringList& FileNames) {
    // Every drop lands in the client area. The files are only checked, never taken.
    const auto clear = qScopeGuard([] { DropTargetInfo().Clear(); });
    if (FileNames.isEmpty())
        return;
    const QString first = FileNames.first();
    if (DropTargetInfo().Recorded() ||
        (!HasFileExt(first, QStringLiteral("CSV")) && !HasFileExt(first, QStringLiteral("TXT"))))
        DialogManager().ShowNoDragAndDrop();
    InvalidateAllTrees();
}

// ---- The watched GDT import folder ----

void TfrmKorvantaClientMain::CheckFolderMonitoring() {
    try {
        // The reports quote the option as entered.
        const QString option = Options().GDTImportFolder().toQString();
        if (!LocalOptions().WatchImportFolder()) {
            clientCallsReport(ptInfo, QStringLiteral("Verzeichnis ") + option +
                                          QStringLiteral(" wird nicht überwacht..."));
            return;
        }
        if (option.isEmpty()) {
            clientCallsReport(ptError, QStringLiteral("CheckFolderMonitoring... Folder is empty!"));
            return;
        }
        if (!DirectoryWatch) {
            DirectoryWatch = new TDirectoryWatch(this);
            DirectoryWatch->OnNotify = [this](QObject* Sender, TWatchAction Action, const QString& FileName) {
                DirectoryWatchOnNotify(Sender, Action, FileName);
            };
            DirectoryWatch->OnChange = [this](QObject* Sender) { DirectoryWatchOnChange(Sender); };
            DirectoryWatch->OnError = [this](QObject* Sender, int Code, const QString& Message) {
                DirectoryWatchOnError(Sender, Code, Message);
            };
            TimerDirectoryWatch = createTimer(QStringLiteral("TimerDirectoryWatch"), 1000, false,
                                              &TfrmKorvantaClientMain::TimerDirectoryWatchTimer);
        }
        DirectoryWatch->Directory = TBDTAppManager::GDTImportFolder();
        DirectoryWatch->WatchSubTree = LocalOptions().WatchSubTree();
        DirectoryWatch->WatchedFileName = LocalOptions().WatchFilename().toQString();
        DirectoryWatch->Start();
        clientCallsReport(ptInfo,
                          QStringLiteral("Verzeichnis ") + option + QStringLiteral(" wird überwacht..."));
        if (DirectoryWatch->WatchSubTree)
            clientCallsReport(ptInfo, QStringLiteral("Unterverzeichnisse ebenfalls..."));
    } catch (const std::exception& e) {
        clientCallsReport(ptException, QStringLiteral("CheckFolderMonitoring... ") + ExceptionMessage(e));
    }
}

void TfrmKorvantaClientMain::DirectoryWatchOnNotify(QObject*, TWatchAction Action, const QString& FileName) {
    try {
        const QString watched = LocalOptions().WatchFilename().toQString();
        if (watched.isEmpty())
            return;
        const QString action = clientCallsActionName(Action);
        const QString bare = QFileInfo(FileName).fileName();
        if (bare.compare(watched, Qt::CaseInsensitive) != 0) {
            clientCallsReport(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... ") + action +
                                                QStringLiteral(" Datei [") + bare +
                                                QStringLiteral("] entspricht nicht [") + watched + u']');
            return;
        }
        if (Action != waAdded && Action != waModified)
            return;
        // A write brings an addition and modifications: the call waiting for the file reads it
        // once, after the last of them.
        for (const TWatchedCall& call : FWatchedCalls)
            if (call.FileName == FileName)
                return;
        FWatchedCalls.push_back({Action, FileName});
        nextWatchedCall();
    } catch (const std::exception& e) {
        clientCallsReport(ptException,
                          QStringLiteral("TfrmMain.DirectoryWatchOnNotify... ") + ExceptionMessage(e));
    }
}

void TfrmKorvantaClientMain::nextWatchedCall() {
    // One call at a time, in order: the next waits until the one before is done.
    if (!FWatchedCallRunning && !FWatchedCalls.empty() && TimerDirectoryWatch &&
        !TimerDirectoryWatch->Enabled())
        TimerDirectoryWatch->SetEnabled(true);
}

void TfrmKorvantaClientMain::TimerDirectoryWatchTimer(QObject*) {
    TimerDirectoryWatch->SetEnabled(false);
    if (FWatchedCalls.empty() || FWatchedCallRunning)
        return;
    const TWatchedCall call = FWatchedCalls.front();
    FWatchedCalls.pop_front();
    FWatchedCallRunning = true;
    const auto done = qScopeGuard([this] {
        FWatchedCallRunning = false;
        nextWatchedCall();
    });
    try {
        runWatchedCall(call.Action, call.FileName);
    } catch (const std::exception& e) {
        clientCallsReport(ptException,
                          QStringLiteral("TfrmMain.DirectoryWatchOnNotify... ") + ExceptionMessage(e));
    }
}

void TfrmKorvantaClientMain::runWatchedCall(TWatchAction Action, const QString& FileName) {
    const QString bare = QFileInfo(FileName).fileName();
    const QString importFolder = TBDTAppManager::GDTImportFolder();
    const QString file = QDir::cleanPath(DirectoryWatch->Directory + u'/' + FileName);
    if (QFileInfo(file).absolutePath().compare(QDir::cleanPath(importFolder), Qt::CaseInsensitive) != 0) {
        // From a sub-folder: copied up under its bare name, unseen by the watch, whose listings
        // start anew with the copy in them.
        const QString target = importFolder + u'/' + bare;
        DirectoryWatch->Stop();
        if (!CopyFile(file, target))
            clientCallsReport(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... kann Datei ") + file +
                                                QStringLiteral(" nicht nach ") + target +
                                                QStringLiteral(" kopieren!"));
        try {
            DirectoryWatch->Start();
        } catch (const std::exception& e) {
            clientCallsReport(ptException,
                              QStringLiteral("TfrmMain.DirectoryWatchOnNotify... ") + ExceptionMessage(e));
        }
    }
    clientCallsReport(ptInfoDetail, QStringLiteral("DirectoryWatchOnNotify... ") +
                                        clientCallsActionName(Action) + u' ' + bare);
    if (!HasFileExt(bare, QStringLiteral("GDT")) && !HasFileExt(bare, QStringLiteral("BDT")))
        return;
    StartHandler().TakeWatchedFile(bare);
    TDBEngineBracket bracket(DBEngine());
    importCall();
}

void TfrmKorvantaClientMain::DirectoryWatchOnError(QObject*, int, const QString& ErrorMessage) {
    clientCallsReport(ptError, QStringLiteral("TfrmMain.DirectoryWatchOnError... ") + ErrorMessage);
}

} // namespace korvanta
