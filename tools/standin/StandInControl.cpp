/*
 * Passes each line of standard input to the given callback, except an exact "quit", which ends the
 * Qt event loop.
 */
#include "StandInControl.h"

#include <QCoreApplication>

namespace korvanta::standin {

TStandInControl::TStandInControl(std::function<void(const QString& line)> onCommand)
    : m_lines([onCommand = std::move(onCommand)](const QString& line) {
          if (line == QLatin1String("quit"))
              QCoreApplication::quit();
          else
              onCommand(line);
      }) {}

} // namespace korvanta::standin
