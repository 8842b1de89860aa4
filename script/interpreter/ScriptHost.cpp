/*
 * Gives the script core a working host without a display: messages become reports, dialogs answer
 * as if cancelled, drawing calls with a result give 0 or false, and window messages travel as Qt
 * events to objects looked up by number. One process-wide slot owns the current host and the host
 * owns its gate, so swapping the host swaps the gate with it. CheckScriptAccess joins the two: it
 * asks the current host's gate and turns a refusal into an exception, so it has to run before the
 * access it covers.
 */
#include "interpreter/ScriptHost.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "os/WindowAutomation.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace korvanta {

namespace {

struct TScriptHostSlot {
    // Filled from the start, so ScriptHost() can dereference it without a null check;
    // SetScriptHost keeps this true by putting a default host in place of an empty pointer.
    std::unique_ptr<TScriptHost> Host = std::make_unique<TScriptHost>();
};

constinit GlobalSlot<TScriptHostSlot> g_scriptHost;

} // namespace

QString ScriptAccessName(TScriptAccess Access) {
    // Indexed by the enumerator's value, so the order must match TScriptAccess: Network is 13 and
    // picks the fourteenth name. A new access needs its name at the same position, or the lookup
    // names the wrong one or reads past the end.
    static const char* const names[] = {"FileRead",     "FileInfo",     "FileWrite",    "FileDelete",
                                        "FolderWrite",  "FolderDelete", "RegistryRead", "RegistryWrite",
                                        "ProcessStart", "ProcessList",  "ProcessExit",  "Clipboard",
                                        "Mail",         "Network",      "FolderWatch",  "DataWrite"};
    return QString::fromLatin1(names[int(Access)]);
}

TScriptMessageEvent::TScriptMessageEvent(int Message, qintptr WParam, qintptr LParam, QString Text,
                                         TInterPr* Instance)
    : QEvent(QEvent::Type(Message)), Message(Message), WParam(WParam), LParam(LParam), Text(std::move(Text)),
      Instance(Instance) {}

bool TScriptGate::Allow(const TInterPr&, TScriptAccess, const QString&) {
    return true;
}

TScriptHost::TScriptHost() : m_gate(std::make_unique<TScriptGate>()) {}

TScriptHost::~TScriptHost() = default;

void TScriptHost::ShowMessage(const QString& Text) {
    Report(ptInfo, Text);
}

bool TScriptHost::KeyDown(int VirtualKey) {
    return IsKeyDown(VirtualKey);
}

void TScriptHost::Wait(int Milliseconds) {
    WaitWithMessages(unsigned(qMax(0, Milliseconds)));
}

qintptr TScriptHost::SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                 const QString& Text, TInterPr* Instance) {
    QObject* receiver = ObjectRegistry().ObjectOf(Handle);
    if (!receiver)
        return 0;
    // Lives on the stack because sendEvent returns only after delivery and does not take
    // ownership. A receiver that leaves Result alone yields its initial 0, the same answer as an
    // unknown handle.
    TScriptMessageEvent event(Message, WParam, LParam, Text, Instance);
    QCoreApplication::sendEvent(receiver, &event);
    return event.Result;
}

bool TScriptHost::PostMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                              const QString& Text) {
    QObject* receiver = ObjectRegistry().ObjectOf(Handle);
    if (!receiver)
        return false;
    // Must come from the heap, as the event queue takes ownership and deletes it after delivery.
    // No instance is passed along, since it could be gone by the time the event arrives.
    QCoreApplication::postEvent(receiver, new TScriptMessageEvent(Message, WParam, LParam, Text));
    return true;
}

int TScriptHost::MessageDlg(const QString& Text, TMsgDlgType, TMsgDlgButtons, int) {
    Report(ptInfo, Text);
    // mrCancel
    return 2;
}

bool TScriptHost::InputQuery(const QString&, const QString&, QString&) {
    return false;
}

QString TScriptHost::OpenFileDialog(const TScriptFileDialog&) {
    return QString();
}

QString TScriptHost::SaveFileDialog(const TScriptFileDialog&) {
    return QString();
}

QString TScriptHost::SelectDirectory(const QString& StartFolder, const QString&) {
    return StartFolder;
}

TCustomImageList* TScriptHost::ApplicationImageList(int) {
    return nullptr;
}

QPoint TScriptHost::CursorPos() {
    return QPoint(0, 0);
}

QString TScriptHost::ClipboardText() {
    return QString();
}

std::uint32_t TScriptHost::CreatePen(int, int, int) {
    return 0;
}

std::uint32_t TScriptHost::CreateBrush(int, int) {
    return 0;
}

std::uint32_t TScriptHost::CreateFont(const QString&, int, int, int, bool, bool, bool) {
    return 0;
}

std::uint32_t TScriptHost::SelectObject(std::uint32_t, std::uint32_t) {
    return 0;
}

std::uint32_t TScriptHost::GetDC(std::uint32_t) {
    return 0;
}

bool TScriptHost::ReleaseDC(std::uint32_t, std::uint32_t) {
    return false;
}

bool TScriptHost::DeleteObject(std::uint32_t) {
    return false;
}

int TScriptHost::ScreenValue(TScreenValue) {
    return 0;
}

bool TScriptHost::MoveTo(std::uint32_t, int, int) {
    return false;
}

bool TScriptHost::LineTo(std::uint32_t, int, int) {
    return false;
}

bool TScriptHost::Rectangle(std::uint32_t, int, int, int, int) {
    return false;
}

bool TScriptHost::Ellipse(std::uint32_t, int, int, int, int) {
    return false;
}

int TScriptHost::DrawText(std::uint32_t, const QString&, const QRect&, unsigned) {
    return 0;
}

void TScriptHost::SetTextColor(std::uint32_t, int) {}

void TScriptHost::SetBkMode(std::uint32_t, int) {}

std::uint32_t TScriptHost::ControlDC(QObject*, bool& Release) {
    // Tells the caller there is nothing to give back with ReleaseDC.
    Release = false;
    return 0;
}

void TScriptHost::TextOutOnWindow(std::uint32_t, const QString&, int) {}

void TScriptHost::Beep(int) {}

void TScriptHost::SetCursorPos(const QPoint&) {}

void TScriptHost::ShowHint(const QString&, const QPoint&) {}

void TScriptHost::RepaintWindow(QObject*) {}

void TScriptHost::ProcessEvents() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TScriptHost::Sleep(int Milliseconds) {
    // The guard also keeps a negative number from turning into a huge unsigned wait: -1 would
    // become 4294967295 ms.
    if (Milliseconds > 0)
        QThread::msleep(unsigned(Milliseconds));
}

void TScriptHost::Halt() {
    // Both the log and the open C streams are written out by hand, because _Exit runs no
    // destructors and no atexit handlers.
    if (Logger().Active())
        Logger().SaveToFile();
    std::fflush(nullptr);
    std::_Exit(0);
}

void TScriptHost::SendMail(const QString& Recipient, const QString& Subject, const QString&,
                           const QStringList& Attachments, bool) {
    Report(
        ptInfo,
        QStringLiteral("sendmail: %1, \"%2\", %3 Anhänge").arg(Recipient, Subject).arg(Attachments.size()));
}

void TScriptHost::SetClipboardText(const QString&) {}

QList<TSynEdit*> TScriptHost::ScriptEditors() {
    return {};
}

void TScriptHost::SetGate(std::unique_ptr<TScriptGate> Gate) {
    // Never stores null, as Gate() dereferences m_gate unchecked.
    m_gate = Gate ? std::move(Gate) : std::make_unique<TScriptGate>();
}

std::unique_ptr<TScriptGate> TScriptHost::TakeGate() {
    // Leaves a fresh allow-all gate behind, so Gate() stays valid between taking the old gate and
    // installing its wrapper with SetGate.
    return std::exchange(m_gate, std::make_unique<TScriptGate>());
}

TScriptHost& ScriptHost() {
    return *g_scriptHost.Get().Host;
}

void SetScriptHost(std::unique_ptr<TScriptHost> Host) {
    // The previous host is destroyed here together with its gate, so a reference obtained earlier
    // from ScriptHost() must not be used afterwards.
    g_scriptHost.Get().Host = Host ? std::move(Host) : std::make_unique<TScriptHost>();
}

void CheckScriptAccess(const TInterPr& InterPr, TScriptAccess Access, const QString& Target) {
    // The temporary instance of an event stands for the program that made the object.
    const TInterPr* program = &InterPr;
    // Follows the chain to its end: for A with SubModul B, and B with SubModul C, the gate is
    // asked about C.
    while (program->SubModul)
        program = program->SubModul;
    if (!ScriptHost().Gate().Allow(*program, Access, Target))
        throw EInterRun(103, {ScriptAccessName(Access), Target});
}

} // namespace korvanta
