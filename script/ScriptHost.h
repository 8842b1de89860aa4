#pragma once

#include <QEvent>
#include <QString>

#include <cstdint>
#include <memory>

// The one port from the script core to what lies outside it: messages to the user, the keyboard,
// waiting, window messages, and the gate that every built-in asks before it reaches outside the
// program. The core needs no display: the default host is headless (a message becomes a report, no
// key is ever down, waiting processes events). The client installs a host with windows; tests
// install a recording one.
namespace korvanta {

struct TInterPr;

// What a built-in is about to do outside the program.
enum class TScriptAccess {
    FileRead,
    FileInfo,
    FileWrite,
    FileDelete,
    FolderWrite,
    FolderDelete,
    RegistryRead,
    RegistryWrite,
    ProcessStart,
    ProcessList,
    ProcessExit,
    Clipboard,
    Mail,
    Network,
};
// "FileRead", "Network", ...
QString ScriptAccessName(TScriptAccess Access);

// A window message sent or posted by a script or the interpreter to an object that travels as a
// number (an editor, a program window). The event type is the message number. Nothing in it is a
// pointer turned into a number: the instance, when the message concerns one, rides in Instance.
// The receiver answers a sent message through Result.
class TScriptMessageEvent : public QEvent {
public:
    TScriptMessageEvent(int Message, qintptr WParam, qintptr LParam, QString Text = {},
                        TInterPr* Instance = nullptr);

    int Message;
    qintptr WParam;
    qintptr LParam;
    QString Text;
    // Valid for the duration of a sent message only; posted messages carry none.
    TInterPr* Instance;
    qintptr Result = 0;
};

// Decides whether a program may reach outside itself. The default allows everything; a host that
// runs programs of other origin installs a stricter one.
class TScriptGate {
public:
    virtual ~TScriptGate() = default;
    virtual bool Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target);
};

class TScriptHost {
public:
    TScriptHost();
    virtual ~TScriptHost();

    // A plain message to the user; headless: an information report.
    virtual void ShowMessage(const QString& Text);
    // The virtual key (VirtualKey.h) is held down now.
    virtual bool KeyDown(int VirtualKey);
    // Waits, processing the application's events.
    virtual void Wait(int Milliseconds);
    // Delivers the message to ObjectRegistry().ObjectOf(Handle) at once and returns its answer;
    // 0 for a handle that names no living object.
    virtual qintptr SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                const QString& Text = {}, TInterPr* Instance = nullptr);
    // Queues the message for that object; false for a handle that names no living object.
    virtual bool PostMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                             const QString& Text = {});

    TScriptGate& Gate() const { return *m_gate; }
    // An empty pointer installs the gate that allows everything.
    void SetGate(std::unique_ptr<TScriptGate> Gate);

private:
    std::unique_ptr<TScriptGate> m_gate;
};

TScriptHost& ScriptHost();
// An empty pointer goes back to the headless host. Main thread, at start-up (and in tests).
void SetScriptHost(std::unique_ptr<TScriptHost> Host);

// Asks the host's gate before a built-in touches Target; a refusal raises InterRun text 103 with
// the access and the target, before anything is touched.
void CheckScriptAccess(const TInterPr& InterPr, TScriptAccess Access, const QString& Target);

} // namespace korvanta
