#pragma once

#include "TestHelpers.h"

#include <QFile>
#include <QString>

namespace korvanta::test {

// A home of its own for the desktop's standard folders (documents, XDG data and configuration)
// while it lives, so a test lays out the user's data tree without touching the real one.
struct ScopedHome {
    explicit ScopedHome(const QString& Home)
        : home("HOME", QFile::encodeName(Home)),
          data("XDG_DATA_HOME", QFile::encodeName(Home + "/.local/share")),
          config("XDG_CONFIG_HOME", QFile::encodeName(Home + "/.config")) {}
    ScopedEnvironmentVariable home;
    ScopedEnvironmentVariable data;
    ScopedEnvironmentVariable config;
};

} // namespace korvanta::test
