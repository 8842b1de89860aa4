// The widgets headers and the test framework, for test executables that run a QApplication. Qt
// Test stays out: its headers read a folder name that differs per target.
#pragma once

#include "Widgets.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
