#pragma once

#include "os/StandardInputLines.h"

#include <QString>

#include <functional>

namespace korvanta::standin {

// Reads a stand-in server's control commands from standard input, one per line, and hands each
// to the server; "quit" ends the application. Without a controller (end of input) the server
// keeps serving.
class TStandInControl {
public:
    explicit TStandInControl(std::function<void(const QString& line)> onCommand);

private:
    TStandardInputLines m_lines;
};

} // namespace korvanta::standin
