#pragma once

namespace korvanta {

// Framing of a TCP byte stream (see SocketFraming.h).
enum TSocketTransferMode : int {
    SocketTransferModeNone = 0,
    SocketTransferModeSizeable = 1,   // decimal byte count, ";", payload
    SocketTransferModeLowerLayer = 2, // 0x0B, payload, 0x1C 0x0D
};

enum TSocketReadState : int {
    SocketReadStateNone = 0,    // nothing read since the connection came up
    SocketReadStateReading = 1, // a message is incomplete
    SocketReadStateReaded = 2,  // the last message is complete
};

enum TSocketSendState : int {
    SocketSendStateNone = 0,
    SocketSendStateWaitingOfAcknowledge = 1,
};

// Back end of the client socket manager. The first two run the same event-driven back end on the
// main thread; TCPSocketModeICSSSL has none and never connects.
enum TTCPSocketMode : int {
    TCPSocketModeIndy = 0,
    TCPSocketModeWinSock = 1,
    TCPSocketModeICSSSL = 2,
};

} // namespace korvanta
