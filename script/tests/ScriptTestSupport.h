#pragma once

#include "FakeScriptHost.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/Variable.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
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

// The runtime's global variables cleared and its run state reset.
void ResetScriptRuntime();
// A new global variable of the runtime, and one found by name (the runtime keys them upper-case).
TVariable* AddScriptGlobal(const char* Name, TVariableTyp Typ);
TVariable& ScriptGlobal(const char* Name);

// The arguments an error was formatted with, as texts.
QStringList ArgsOf(const EInterRun& Error);

// The script error Evaluate raises; a fixed message "<no error>" (number 0) when it raises none.
EInterRun ErrorOf(const std::function<void()>& Evaluate);

// The instance of Source after InterPrPrepare.
std::unique_ptr<TInterPr> Prepared(const QString& Source);
// The instance of Source after InterPrRun.
std::unique_ptr<TInterPr> Ran(const QString& Source);
// The error number of a script that writes "x" into File; 0 when it ran.
int WriteFileError(const QString& File);

// A gate that remembers what it was asked ("ProcessStart prog") and refuses everything while
// Refuse is set.
class TRecordingGate : public TScriptGate {
public:
    QStringList Asked;
    bool Refuse = false;
    bool Allow(const TInterPr& InterPr, TScriptAccess Access, const QString& Target) override;
};
// Installs a recording gate for its lifetime.
class TScopedRecordingGate {
public:
    explicit TScopedRecordingGate(bool Refuse);
    ~TScopedRecordingGate();
    TRecordingGate* operator->() const { return m_gate; }

private:
    TRecordingGate* m_gate;
};

} // namespace korvanta::test
