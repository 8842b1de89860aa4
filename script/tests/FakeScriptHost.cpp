#include "FakeScriptHost.h"

#include "ObjectRegistry.h"
#include "VirtualKey.h"

namespace korvanta::test {

void TFakeScriptHost::ShowMessage(const QString& Text) {
    Messages.append(Text);
}

bool TFakeScriptHost::KeyDown(int VirtualKey) {
    return HeldKeys.contains(VirtualKey) || (m_pressed != 0 && VirtualKey == m_pressed);
}

void TFakeScriptHost::Wait(int Milliseconds) {
    Waits.push_back(Milliseconds);
    if (OnWait)
        OnWait();
    if (m_pressed != 0)
        m_pressed = 0;
    else
        m_pressed = PauseKeys.isEmpty() ? int(VK_CONTROL) : PauseKeys.takeFirst();
}

qintptr TFakeScriptHost::SendMessage(std::uint32_t Handle, int Message, qintptr WParam, qintptr LParam,
                                     const QString& Text, TInterPr* Instance) {
    Sent.push_back({Handle, Message, WParam, LParam, Instance});
    return TScriptHost::SendMessage(Handle, Message, WParam, LParam, Text, Instance);
}

TScopedFakeScriptHost::TScopedFakeScriptHost() : m_host(new TFakeScriptHost) {
    SetScriptHost(std::unique_ptr<TScriptHost>(m_host));
}

TScopedFakeScriptHost::~TScopedFakeScriptHost() {
    SetScriptHost(nullptr);
}

std::uint32_t TScriptMessageRecorder::Handle() {
    return ObjectRegistry().IdOf(this);
}

bool TScriptMessageRecorder::event(QEvent* Event) {
    auto* message = dynamic_cast<TScriptMessageEvent*>(Event);
    if (!message)
        return QObject::event(Event);
    Received.push_back(
        {message->Message, message->WParam, message->LParam, message->Text, message->Instance});
    message->Result = Answer;
    return true;
}

} // namespace korvanta::test
