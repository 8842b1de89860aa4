/*
 * Builds the event table unparented, so no QObject parent deletes it.
 */
#include "designer/ControlEventHandler.h"

namespace korvanta::userforms {

TControlEventHandler::TControlEventHandler(QObject*) : QObject(nullptr) {}

} // namespace korvanta::userforms
