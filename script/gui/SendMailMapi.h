#pragma once

#include <QString>
#include <QStringList>

// The hand-over of a mail to the desktop's mail program: the launcher (xdg-email) opens the
// program's composer with recipient, subject, body and attachments filled in, the user sends it
// from there. Texts travel as Unicode, arguments as a vector, never through a shell.
namespace korvanta {

// The launcher, a name looked up on the PATH or a path; tests put a recording stand-in here.
inline QString MailLauncher = QStringLiteral("xdg-email");
// How long the hand-over waits for the launcher; one still running then has opened the composer.
inline int MailLauncherWaitMs = 30000;

// The result codes of the mail hand-over, numbered as callers of the original interface know them.
inline constexpr int MailSuccess = 0;
inline constexpr int MailFailure = 1;
inline constexpr int MailCreateFailure = 2;
inline constexpr int MailAttachmentNotFound = 11;

// Hands one mail to the desktop's mail program; MailSuccess once its composer was opened. A missing
// launcher gives MailFailure with "Error while trying to send email" and the creation message, a
// launcher that finds no attachment MailAttachmentNotFound, any other failure of it
// MailCreateFailure, each with the creation message naming the recipient and the number; an
// exception gives MailFailure without a message. The messages go through the script host. The
// composer opens also without ShowDialog: the desktop has no hand-over without it.
int SendMailMapi(const QString& Recipient, const QString& Subject, const QString& Body, bool ShowDialog,
                 const QStringList& Attachments);

} // namespace korvanta
