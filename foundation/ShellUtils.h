#pragma once

#include <QString>

namespace korvanta {

// The path of a system folder by the original's folder number, without trailing slash; empty when
// the system has no such folder. On Linux: 0 desktop, 5 documents, 24 the user's data folder
// (XDG data home), 36 program files (/opt), 40 shared program data (/usr/local/share), 42 shared
// documents (/var/lib); any other kind gives the desktop.
QString GetSpecialFolder(int Kind);

} // namespace korvanta
