#pragma once

#include "EInterRun.h"
#include "FakeScriptHost.h"
#include "InterPr.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

// The shipped word lists and keyword file, loaded once for a suite, and a fake host per test.
class TScriptTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    TScopedFakeScriptHost host;
};

// The keyword file shipped with the program (script/data/Commands.txt).
QString ShippedCommandsFile();
// The program's German word lists loaded from appframe/languages.
void LoadShippedWordLists();

// The arguments an error was formatted with, as texts.
QStringList ArgsOf(const EInterRun& Error);

// The instance of Source after InterPrPrepare.
std::unique_ptr<TInterPr> Prepared(const QString& Source);

} // namespace korvanta::test
