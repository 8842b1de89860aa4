#pragma once

#include <functional>

class QObject;

namespace korvanta {

// The plain event of the original's class library: something happened to Sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

} // namespace korvanta
