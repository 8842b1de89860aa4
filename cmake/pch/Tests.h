// The core headers and the test framework, for every test executable.
#pragma once

#include "Core.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
