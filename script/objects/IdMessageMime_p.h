#pragma once

#include <QString>

#include <utility>
#include <vector>

// What the message model asks of the MIME library besides reading and writing whole messages.
namespace korvanta {

// Starts the library once per process (thread-safe).
void IdMessageMimeInit();
// The mailboxes of an RFC 5322 address list (groups give their members), as (name, address).
std::vector<std::pair<QString, QString>> IdMessageParseAddresses(const QString& Text);
// "Name <address>" as a header shows it, the name quoted where it needs to be.
QString IdMessageAddressText(const QString& Name, const QString& Address);

} // namespace korvanta
