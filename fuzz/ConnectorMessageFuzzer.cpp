// A received message evaluated by the connector, and the same text read by the directory
// parsers and the answer to the directory requests: none may crash or hang, whatever it holds.
// Input: the message text as it comes from the socket.
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "xml/XMLLib.h"

#include <QByteArray>

#include <cstdint>

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    TKorvantaConnector connector(nullptr, TCPSocketModeWinSock);
    int events = 0;
    connector.OnKorvantaEvent = [&events](QObject*, TXMLLib* document) {
        if (!document->Root())
            __builtin_trap();
        ++events;
    };
    // An answer can only be matched to a request that waits for it.
    connector.RequestItems().Add()->MessageID = "1";
    connector.RequestItems().Items(0)->OnCallBackResponse = [&connector](QObject* s, const AnsiString& id,
                                                                         TXMLLib* d) {
        connector.LocalCallbackResponse(s, id, d);
    };
    const TKorvantaConnectorResponseClass response(&connector, connector.IndyClientSocketManager(), text);
    connector.DoClientSocketReadMessage(&response);

    TXMLLib xml;
    try {
        if (!xml.LoadFromString(text))
            return 0;
    } catch (const std::exception&) {
        return 0;
    }
    try {
        TKorvantaConnector::XMLToParticipants(xml.Root(), connector.KorvantaParticipants());
        TKorvantaConnector::XMLToNetworks(xml.Root(), connector.KorvantaNetworks());
    } catch (const std::exception&) {
        // A date the server wrote wrongly raises; the connector reports it.
    }
    return 0;
}
