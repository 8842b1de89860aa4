#pragma once

#include "ScriptHost.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvanta::test {

// A script host that records what the interpreter asks of it. Keys in HeldKeys stay down; at each
// wait with no key pressed the next key of PauseKeys goes down (Ctrl when the list is empty, so a
// single step never hangs) and comes up again at the wait after it. Waiting takes no time.
class TFakeScriptHost : public TScriptHost {
public:
    struct TSentMessage {
        std::uint32_t Handle;
        int Message;
        qintptr WParam;
        qintptr LParam;
        TInterPr* Instance;
    };

    QStringList Messages;
    std::vector<TSentMessage> Sent;
    QSet<int> HeldKeys;
    QList<int> PauseKeys;
    std::vector<int> Waits;
    // Called at every wait, before the keys change.
    std::function<void()> OnWait;

    void ShowMessage(const QString& Text) override;
    bool KeyDown(int VirtualKey) override;
    void Wait(int Milliseconds) override;
    qintptr SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                        const QString& Text, TInterPr* Instance) override;

private:
    int m_pressed = 0;
};

// Installs a fake host for its lifetime, then the headless one again.
class TScopedFakeScriptHost {
public:
    TScopedFakeScriptHost();
    ~TScopedFakeScriptHost();
    TFakeScriptHost* operator->() const { return m_host; }
    TFakeScriptHost& operator*() const { return *m_host; }

private:
    TFakeScriptHost* m_host;
};

// A receiver of script messages (an editor, a program window) that records them and answers
// Answer.
class TScriptMessageRecorder : public QObject {
public:
    struct TReceived {
        int Message;
        qintptr WParam;
        qintptr LParam;
        QString Text;
        TInterPr* Instance;
    };

    qintptr Answer = 1;
    std::vector<TReceived> Received;

    // Its number in the object registry.
    std::uint32_t Handle();

protected:
    bool event(QEvent* Event) override;
};

} // namespace korvanta::test
