// The service's reading of viewer connections: blocks of a client through the socket server's read
// step (framing, proof, delivery) and every delivered message, and the whole input, through
// UnWrapMessage. Nothing may crash, hang or read outside its buffer.
// Input: byte 0 bit 0 says whether the client has proven itself, bits 1-2 pick its framing; byte 1
// seeds the block sizes; the rest is the stream.
#include "ServerSocketManagerUtils.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "runtime/ProtocolManager.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>

using namespace korvanta;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray stream(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);
    {
        TSocketMessageSV message;
        (void)TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(stream), &message);
    }
    TServerSocketManager server;
    TTCPClientItem* item = server.TCPClientItems()->Add();
    item->SetConnected(true);
    item->Authenticated = (data[0] & 1) != 0;
    item->SetSocketTransferMode(TSocketTransferMode((data[0] >> 1) % 3));
    server.OnReadBytes = [](QObject*, TTCPClientItem* client) {
        TSocketMessageSV message;
        (void)TSocketMessageSV::UnWrapMessage(client->ReadBuffer(), &message);
    };
    unsigned state = data[1];
    for (qsizetype pos = 0; pos < stream.size() && item->Connected();) {
        state = state * 1103515245u + 12345u;
        const qsizetype block = data[1] == 0
                                    ? stream.size() - pos
                                    : std::min<qsizetype>(1 + (state >> 16) % 512, stream.size() - pos);
        server.ReadBlock(item, stream.mid(pos, block));
        while (server.ServeWaitingMessages()) {
        }
        pos += block;
    }
    return 0;
}
