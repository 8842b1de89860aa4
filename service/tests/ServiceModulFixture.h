#pragma once

#include "KorvantaClientServiceUnit.h"
#include "OptionsUtils.h"
#include "ReportRecorder.h"
#include "ScopedHome.h"
#include "TestHelpers.h"
#include "runtime/ProtocolManager.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvanta::test {

// The service module in the test's process on a program folder of its own (its data tree inside,
// the shipped word lists in place), with a home and a run-time folder of its own. Reports are
// recorded: start() takes the thread window out of their way. The process-wide objects the module
// touches are put back after.
class ServiceModulFixture : public ::testing::Test {
protected:
    ServiceModulFixture();
    ~ServiceModulFixture() override;

    // ServiceCreate and ServiceStart; then the reports go to the recorder.
    void start();
    // start() and the one-shot initialisation.
    void startAndInitialise();
    // A file in the program folder.
    void write(const QString& Name, const QByteArray& Content) const;
    QString path(const QString& Name) const { return Program + QLatin1Char('/') + Name; }
    // The enabled state of every timer, in the module's order.
    std::vector<bool> timersOn() const;

    QTemporaryDir Home;
    QTemporaryDir Root;
    ScopedHome Scoped{Home.path()};
    ScopedEnvironmentVariable Runtime;
    ScopedEnvironmentVariable Invocation{"INVOCATION_ID", QByteArray()};
    QString Program;
    std::unique_ptr<TKorvantaClientServiceModul> Modul;
    std::unique_ptr<TReportRecorder> Reports;

private:
    TOptions m_savedOptions;
    TLocalOptions m_savedLocalOptions;
    TProtocolTypes m_savedTypes;
    std::vector<std::pair<QString*, QString>> m_savedFolders;
};

} // namespace korvanta::test
