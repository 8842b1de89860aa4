#pragma once

#include <QString>

#include <array>

// Validation of dotted number texts, and the names of TCP connection states.
namespace korvanta {

// Reads Text as four dotted decimal numbers of 0 to 255 and writes them plainly into Result
// ("192.168.001.010" gives "192.168.1.10"). Result starts as Text and stays so on false: a part
// that is missing, empty, not decimal or out of range. Parts after the fourth are not examined.
bool NormalizeIPv4Address(const QString& Text, QString& Result);
// The same for six numbers; a text of more than six parts gives false.
bool NormalizeObjectID(const QString& Text, QString& Result);

// Names of the TCP connection states, indexed by the state number less one.
inline constexpr std::array<const char*, 12> TCPStateNames = {
    "CLOSED",     "LISTEN",     "SYN-SENT", "SYN-RECEIVED", "ESTABLISHED", "FIN-WAIT-1",
    "FIN-WAIT-2", "CLOSE-WAIT", "CLOSING",  "LAST-ACK",     "TIME-WAIT",   "delete TCB",
};

} // namespace korvanta
