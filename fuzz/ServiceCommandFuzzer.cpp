// The service's dispatch of viewer commands after the proof: messages of a viewer that proved the
// key, as the socket server hands them over, carried out by the service's message handler against a
// services back end held in memory. The input is a series of messages, each a 2-byte length
// (little-endian) and the message's wrapped bytes. Nothing may crash, hang or answer anyone but the
// asker. "KillRemoteService" is left out: it ends processes of this machine by their name.
#include "MessageHandlerUtils.h"
#include "link/MyEventHandler.h"
#include "ServerSocketManagerUtils.h"
#include "ServicesUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include "FuzzServiceBackend.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace korvanta;

struct TServiceCommandFuzzerSetup {
    TServerSocketManager Server;
    TTCPClientItem* Item = nullptr;
};

TServiceCommandFuzzerSetup& serviceCommandFuzzerSetup() {
    static TServiceCommandFuzzerSetup setup;
    return setup;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    static int argc = 1;
    static char name[] = "ServiceCommandFuzzer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    ServicesManager().SetBackend(std::make_unique<fuzz::TFuzzServiceBackend>());
    MessageHandler().LogFileAnswerDelayMs = 0;
    MyEventHandler().OnInfoRestartApp = [](QObject*) {};
    MyEventHandler().OnCheckOnlineUpdateNow = [](QObject*) {};
    TServiceCommandFuzzerSetup& setup = serviceCommandFuzzerSetup();
    setup.Item = setup.Server.TCPClientItems()->Add();
    setup.Item->SetConnected(true);
    setup.Item->Authenticated = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reports of every command would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    TTCPClientItem* item = serviceCommandFuzzerSetup().Item;
    for (size_t at = 0; at + 2 <= size;) {
        const size_t length = std::min<size_t>(data[at] | size_t(data[at + 1]) << 8, size - at - 2);
        const QByteArray bytes(reinterpret_cast<const char*>(data) + at + 2, qsizetype(length));
        at += 2 + length;
        auto messages = std::make_unique<TSocketMessagesSV>();
        TSocketMessageSV* message = messages->Add();
        if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(bytes), message) ||
            message->Command().toQString().compare(QLatin1String("KillRemoteService"), Qt::CaseInsensitive) == 0)
            continue;
        MessageHandler().InterpretMessage(item, std::move(messages));
    }
    // The log's answer waits on the loop.
    QCoreApplication::processEvents();
    return 0;
}
