#include "SendMailMapi.h"

#include "interpreter/ScriptHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <exception>

namespace korvanta {

namespace {

// xdg-email's exit codes: 0 success, 2 a file not found, 1 and 3 to 5 other failures.
int sendMailResult(QProcess::ExitStatus Status, int ExitCode) {
    if (Status != QProcess::NormalExit)
        return MailCreateFailure;
    if (ExitCode == 0)
        return MailSuccess;
    return ExitCode == 2 ? MailAttachmentNotFound : MailCreateFailure;
}

} // namespace

int SendMailMapi(const QString& Recipient, const QString& Subject, const QString& Body, bool ShowDialog,
                 const QStringList& Attachments) {
    Q_UNUSED(ShowDialog);
    try {
        QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), Subject,
                              QStringLiteral("--body"), Body};
        for (const QString& file : Attachments)
            arguments << QStringLiteral("--attach") << file;
        arguments << Recipient;

        auto* launcher = new QProcess;
        launcher->setProgram(MailLauncher);
        launcher->setArguments(arguments);
        launcher->setStandardInputFile(QProcess::nullDevice());
        // The launcher's complaints, and those of a mail program it leaves running, go where the
        // program's own do instead of piling up in a pipe nobody reads.
        launcher->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        launcher->setStandardOutputFile(QProcess::nullDevice());
        launcher->start();
        int result = MailSuccess;
        if (!launcher->waitForStarted()) {
            delete launcher;
            ScriptHost().MessageDlg(QStringLiteral("Error while trying to send email"), mtError, mbOK, 0);
            result = MailFailure;
        } else {
            // The windows keep painting while the launcher runs, but take no input, as under the
            // original's modal hand-over.
            QEventLoop wait;
            QTimer::singleShot(MailLauncherWaitMs, &wait, &QEventLoop::quit);
            QObject::connect(launcher, &QProcess::finished, &wait, &QEventLoop::quit);
            wait.exec(QEventLoop::ExcludeUserInputEvents);
            if (launcher->state() == QProcess::NotRunning) {
                result = sendMailResult(launcher->exitStatus(), launcher->exitCode());
                delete launcher;
            } else {
                // The composer is open and waits for the user; the launcher is let go, not killed.
                launcher->setParent(QCoreApplication::instance());
                QObject::connect(launcher, &QProcess::finished, launcher, &QObject::deleteLater);
            }
        }
        if (result != MailSuccess)
            ScriptHost().MessageDlg(QStringLiteral("Fehler beim Erstellen der Email an: ") + Recipient +
                                        QStringLiteral("\r\nFehlernummer: ") + QString::number(result),
                                    mtCustom, mbOK, 0);
        return result;
    } catch (const std::exception&) {
        return MailFailure;
    }
}

} // namespace korvanta
