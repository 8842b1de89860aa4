#include "SendMailMapi.h"

#include "interpreter/ScriptHost.h"
#include "objects/IdMessage.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

// The mail as the transport gets it: no sender (the transport sends as the user), the recipient
// text as the recipients, the files attached in order under their names.
QByteArray sendMailMessage(const QString& Recipient, const QString& Subject, const QString& Body,
                           const QStringList& Attachments) {
    TIdMessage message;
    message.Recipients.SetEMailAddresses(Recipient);
    message.Subject = Subject;
    message.SetContentType(QStringLiteral("text/plain"));
    message.CharSet = QStringLiteral("utf-8");
    QMimeDatabase types;
    if (Attachments.isEmpty()) {
        message.Body.SetText(Body);
    } else {
        TIdText* text = message.MessageParts.AddText();
        text->CharSet = QStringLiteral("utf-8");
        text->Body.SetText(Body);
        for (const QString& file : Attachments) {
            TIdAttachmentFile* attachment = message.MessageParts.AddAttachment();
            attachment->SetStoredPathName(file);
            attachment->FileName = QFileInfo(file).fileName();
            attachment->SetContentType(types.mimeTypeForFile(file).name());
        }
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    message.SaveToStream(bytes);
    return bytes.data();
}

// Whether the recipient is one plain address ("name@praxis.de") and nothing the launcher or the
// mail program would read as more: no "mailto:" address with its fields ("?attach=..."), no
// second recipient or field ("&", ",", ";"), no escapes ("%"), no line break, blank or control
// character, no option ("-...").
bool isPlainMailAddress(const QString& Recipient) {
    static const QRegularExpression plain = [] {
        const QString other = QStringLiteral("[^@\\s?&%,;:<>()\\[\\]\"\\\\/]");
        return QRegularExpression(QStringLiteral("^(?!-)%1+@%1+\\z").arg(other),
                                  QRegularExpression::UseUnicodePropertiesOption);
    }();
    for (const QChar c : Recipient)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return plain.match(Recipient).hasMatch();
}

// Waits for the process, windows painting but taking no input, as under the original's modal
// hand-over; true when it ended within the wait.
bool sendMailWait(QProcess* process) {
    QEventLoop wait;
    QTimer::singleShot(MailLauncherWaitMs, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return process->state() == QProcess::NotRunning;
}

// A process still running after the wait is let go, not killed: it holds the mail.
void sendMailLetGo(QProcess* process) {
    process->setParent(QCoreApplication::instance());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
}

// The hand-over without the dialog; -1 when the computer has no transport.
int sendMailSilently(const QString& Recipient, const QString& Subject, const QString& Body,
                     const QStringList& Attachments) {
    const QString transport =
        QFileInfo(MailTransport).isAbsolute() ? MailTransport : QStandardPaths::findExecutable(MailTransport);
    if (transport.isEmpty() || !QFileInfo(transport).isExecutable())
        return -1;
    QByteArray message;
    try {
        message = sendMailMessage(Recipient, Subject, Body, Attachments);
    } catch (const EFOpenError&) {
        return MailAttachmentNotFound;
    }
    auto* process = new QProcess;
    process->setProgram(transport);
    // The recipients come from the message's own header lines (-t); a line of a single dot in the
    // body does not end it (-i).
    process->setArguments({QStringLiteral("-t"), QStringLiteral("-i")});
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        return MailCreateFailure;
    }
    process->write(message);
    process->closeWriteChannel();
    if (!sendMailWait(process)) {
        sendMailLetGo(process);
        return MailSuccess;
    }
    const int result = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0
                           ? MailSuccess
                           : MailCreateFailure;
    delete process;
    return result;
}

} // namespace

int SendMailMapi(const QString& Recipient, const QString& Subject, const QString& Body, bool ShowDialog,
                 const QStringList& Attachments) {
    try {
        if (!ShowDialog) {
            const int result = sendMailSilently(Recipient, Subject, Body, Attachments);
            if (result >= 0) {
                if (result != MailSuccess)
                    ScriptHost().MessageDlg(QStringLiteral("Fehler beim Erstellen der Email an: ") +
                                                Recipient + QStringLiteral("\r\nFehlernummer: ") +
                                                QString::number(result),
                                            mtCustom, mbOK, 0);
                return result;
            }
        }
        // The launcher builds a mailto address from the recipient as it stands: anything but a
        // plain address could add fields to it (an attachment of any file of the user).
        if (!isPlainMailAddress(Recipient)) {
            ScriptHost().MessageDlg(QStringLiteral("Die Mail wird nicht erstellt: \"%1\" ist keine einfache "
                                                   "E-Mail-Adresse (name@domain.de).")
                                        .arg(Recipient),
                                    mtError, mbOK, 0);
            return MailFailure;
        }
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
            if (sendMailWait(launcher)) {
                result = sendMailResult(launcher->exitStatus(), launcher->exitCode());
                delete launcher;
            } else {
                // The composer is open and waits for the user.
                sendMailLetGo(launcher);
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
