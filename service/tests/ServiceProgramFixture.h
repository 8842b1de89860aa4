#pragma once

#include "PracticeServerProcess.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

// KorvantaClientService as a process of its own: a copy of the program in a program folder of its
// own (a portable program, so its data tree lies there too), a home and run-time folder of its own,
// no systemd in its environment, and its test hook on: timers fire when the test says so.
class ServiceProgramFixture : public ::testing::Test {
protected:
    ServiceProgramFixture();
    ~ServiceProgramFixture() override;

    // The shipped word lists into the program folder's "System/Languages".
    void withWordLists();
    // The stand-in practice server on Data (its sample data by default), and the data tree
    // prepared for it by KorvantaDemoSetup.
    void serve(const QString& Data = QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA));
    // Starts the service; true once it answers its test hook.
    bool start();
    // Sends one command of the test hook and waits for the answer line that starts with Expect;
    // empty when none came.
    QString ask(const QString& Command, const QString& Expect, int TimeoutMs = 10000);
    // Fires the initialisation and the activation of the viewer server; the server's port, 0 when
    // either did not answer.
    int activateViewerServer();
    // Standard error so far (the reports).
    QString errors();
    bool waitForError(const QString& Text, int TimeoutMs = 10000);
    // SIGTERM and the exit code; -1 when the service did not end within 20 s.
    int stop();

    // A file of the program folder.
    QString path(const QString& Name) const { return Program + QLatin1Char('/') + Name; }
    void write(const QString& Name, const QByteArray& Content) const;
    // Rows of the service's patient store, read with the sqlite3 program.
    QStringList rows(const QString& Sql) const;
    // Runs a program of the build with the fixture's environment; its exit code, output and errors.
    struct TRun {
        int ExitCode = -1;
        QString Output;
        QString Errors;
    };
    TRun run(const QString& ProgramFile, const QStringList& Arguments) const;

    QTemporaryDir Home;
    QTemporaryDir Root;
    QString Program;
    QProcessEnvironment Environment;
    std::unique_ptr<PracticeServerProcess> Server;
    std::unique_ptr<QProcess> Service;

private:
    QByteArray m_errors;
    QByteArray m_output;
};

} // namespace korvanta::test
