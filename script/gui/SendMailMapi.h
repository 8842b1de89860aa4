#pragma once

#include <QString>
#include <QStringList>

// The hand-over of a mail to the computer's mail system. With the dialog, the launcher (xdg-email)
// opens the desktop mail program's composer with recipient, subject, body and attachments filled
// in, and the user sends it from there. Without it, the mail goes out unseen: the whole message
// (MIME, the attachments in base64) is handed to the mail transport's submission program
// ("sendmail -t -i", which every Linux mail transport offers), which sends it as the user. A
// computer without such a program opens the composer instead, so the mail is not lost. Texts
// travel as Unicode, arguments as a vector, never through a shell.
namespace korvanta {

// The launcher, a name looked up on the PATH or a path; tests put a recording stand-in here.
inline QString MailLauncher = QStringLiteral("xdg-email");
// How long the hand-over waits for the launcher; one still running then has opened the composer.
inline int MailLauncherWaitMs = 30000;
// The mail transport's submission program for a hand-over without the dialog; tests put a
// recording stand-in here.
inline QString MailTransport = QStringLiteral("/usr/sbin/sendmail");

// The result codes of the mail hand-over, numbered as callers of the original interface know them.
inline constexpr int MailSuccess = 0;
inline constexpr int MailFailure = 1;
inline constexpr int MailCreateFailure = 2;
inline constexpr int MailAttachmentNotFound = 11;

// Hands one mail to the desktop's mail program; MailSuccess once its composer was opened. A missing
// launcher gives MailFailure with "Error while trying to send email" and the creation message, a
// launcher that finds no attachment MailAttachmentNotFound, any other failure of it
// MailCreateFailure, each with the creation message naming the recipient and the number; an
// exception gives MailFailure without a message. A recipient that is no plain address
// ("name@praxis.de": no "mailto:", "?", "&", "%", ",", ";", blank or line break) reaches no
// launcher: MailFailure with a message naming it. The messages go through the script host. Without
// ShowDialog the transport takes the mail: MailSuccess when it accepted it, MailAttachmentNotFound
// for an attachment that cannot be read, MailCreateFailure when it refused.
int SendMailMapi(const QString& Recipient, const QString& Subject, const QString& Body, bool ShowDialog,
                 const QStringList& Attachments);

} // namespace korvanta
