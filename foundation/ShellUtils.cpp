/*
 * Maps a folder number to a path: the user's folders come from QStandardPaths, the system-wide
 * ones are fixed. The path is not checked for existence.
 */
#include "ShellUtils.h"

#include <QStandardPaths>

namespace korvanta {

QString GetSpecialFolder(int Kind) {
    switch (Kind) {
    case 5:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 24:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 36:
        return QStringLiteral("/opt");
    case 40:
        return QStringLiteral("/usr/local/share");
    case 42:
        return QStringLiteral("/var/lib");
    default:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
}

} // namespace korvanta
