#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

#include <memory>

// The service's one object for its viewers: it owns the socket server, answers the server's
// events, posts every message a viewer sends as message 2237 to the protocol manager's receiver
// (the service's thread window) and there, through InterpretMessage, carries out the viewer's
// command and answers the viewer that sent it. Everything it reports reaches all viewers as
// "Protocol" lines (ServiceViewManagerUtils.h); direct answers go only to the asker.
//
// Everything runs on the one event loop of the service: commands run one after another in the
// order their messages arrived, never one inside another (no nested event processing). Only
// viewers that proved the viewer key are heard (the server delivers nothing of the others).
namespace korvanta {

class TLocalBindings;
class TServerSocketManager;
class TSocketMessageSV;
class TSocketMessagesSV;
class TTCPClientItem;
class TTCPClientItems;

inline constexpr int WM_INTERPRET_SERVICEVIEWER_MESSAGE = 2237;

// Message 2237: one received viewer message in a list whose parent is the client item that
// delivered it. The receiver takes the list; a list nobody took is freed with the event, and one
// whose item went away meanwhile went with it.
class TServiceViewerMessageEvent : public QEvent {
public:
    explicit TServiceViewerMessageEvent(std::unique_ptr<TSocketMessagesSV> Messages);
    ~TServiceViewerMessageEvent() override;
    std::unique_ptr<TSocketMessagesSV> TakeMessages();

private:
    QPointer<TSocketMessagesSV> m_messages;
};

class TMessageHandler : public QObject, private TCountedObject {
    Q_OBJECT

public:
    // The product service that runs this handler: it cannot stop or end itself on a viewer's
    // request, since it would never answer (the viewer stops it through the service control).
    static constexpr const char* OwnServiceKey = "Korvanta-Client-Service";

    explicit TMessageHandler(QObject* AOwner = nullptr);
    ~TMessageHandler() override;

    // The socket server (a child), null until InitialisizeServerSocket.
    TServerSocketManager* ServerSocketManager() const { return FServerSocketManager; }

    // Creates the server once (loopback binding by default; the host loads its bindings into
    // GetLocalBindings) and wires its events to the handlers below; the connection log stays off.
    void InitialisizeServerSocket();
    void DoInitialisizeServer() { InitialisizeServerSocket(); }
    // Listens on the first active binding (creating the server when there is none yet).
    void ActivateSocketServer();
    void DeactivateSocketServer();
    // The same without the trace line.
    void DeActivatetServer();
    // Null without a server.
    TLocalBindings* GetLocalBindings() const;
    TTCPClientItems* GetTCPClientItems() const;
    void DoDisconnectItem(TTCPClientItem* TCPClientItem);

    // The server's events.
    void OnBind(QObject* Sender);
    void OnListen(QObject* Sender);
    void OnDone(QObject* Sender);
    // Every connection is length-prefixed from the start.
    void OnClientConnect(QObject* Sender, TTCPClientItem* TCPClientItem, bool& CanConnect);
    void OnClientDisconnect(QObject* Sender, TTCPClientItem* TCPClientItem);
    void OnReadBytes(QObject* Sender, TTCPClientItem* TCPClientItem);
    void OnSocketError(QObject* Sender, int ErrorCode, const AnsiString& ErrorText);

    // The complete message in the item's ReadBuffer, unwrapped, posted as message 2237 (also when
    // the unwrapping failed: it then keeps type 0 and is dropped).
    void ReadMessage(TTCPClientItem* TCPClientItem);
    // Message 2237 as the thread window receives it: the first message of the list, when the list
    // and its item are there.
    void InterpretMessage(TServiceViewerMessageEvent& Event);
    // Carries out the first message of Messages for the item and frees the list. Messages of an
    // item without proof are dropped.
    void InterpretMessage(TTCPClientItem* TCPClientItem, std::unique_ptr<TSocketMessagesSV> Messages);
    // A new list with the answer to a service command: binary data, type 45, a new message id, the
    // request's Command and DisplayCommand.
    static std::unique_ptr<TSocketMessagesSV> BuildServiceCommandReply(const TSocketMessageSV& Request);

    // How long "GetLogFile" waits before it sends its answer; the loop serves others meanwhile.
    int LogFileAnswerDelayMs = 1000;

private:
    void getLogFile(TTCPClientItem* TCPClientItem);
    void serviceCommand(TTCPClientItem* TCPClientItem, const TSocketMessageSV& Request);

    TServerSocketManager* FServerSocketManager = nullptr;
};

TMessageHandler& MessageHandler();
// Destroys the handler and its server (tests); the next MessageHandler() makes a fresh one.
void ResetMessageHandler();

} // namespace korvanta
