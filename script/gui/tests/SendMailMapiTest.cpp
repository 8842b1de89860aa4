// The mail hand-over against recording stand-ins of the launcher and of the mail transport: the
// argument vector, the message the transport gets (read by Python's email package), the result
// codes with their messages, a launcher that keeps running, and the sendmail statement reaching it
// through the GUI host past the gate.

#include "SendMailMapi.h"

#include "GuiScriptHost.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The GUI host with its message dialogs recorded as "type|text".
class TMessageRecordingHost : public TGuiScriptHost {
public:
    QStringList Shown;
    // Returns at once without opening a window, so a test that provokes an error never waits for a
    // click. The type is stored as its enum number, which is why the expected texts are built with
    // .arg(mtError) or .arg(mtCustom).
    int MessageDlg(const QString& Text, TMsgDlgType Type, TMsgDlgButtons, int) override {
        Shown << QString::number(Type) + u'|' + Text;
        return 1;
    }
};

// Refuses reading files only.
class TNoFileReadGate : public TScriptGate {
public:
    bool Allow(const TInterPr&, TScriptAccess Access, const QString&) override {
        return Access != TScriptAccess::FileRead;
    }
};

class SendMail : public TScriptTest {
protected:
    void SetUp() override {
        // The raw pointer is taken before the move because SetScriptHost receives the ownership;
        // gui only looks into the installed host.
        auto recording = std::make_unique<TMessageRecordingHost>();
        gui = recording.get();
        SetScriptHost(std::move(recording));
        MailLauncher = launcher(0);
        // No real transport is ever reached: without one the composer opens.
        MailTransport = dir.filePath(QStringLiteral("no-sendmail"));
    }
    void TearDown() override {
        // The globals outlive the fixture. Without this a later test in the same process would
        // start paths in a removed temporary directory, or keep the 20 ms wait.
        MailLauncher = QStringLiteral("xdg-email");
        MailTransport = QStringLiteral("/usr/sbin/sendmail");
        MailLauncherWaitMs = 30000;
    }
    // A stand-in of the transport: its arguments into transport-argv, what it reads into mail.eml,
    // then exit with Code.
    QString transport(int Code) {
        const QString file = dir.filePath(QStringLiteral("sendmail-%1").arg(Code));
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The two-argument arg() fills %1 and %2, the next one %3; printf's %s stays because arg()
        // replaces only numbered places. Each argument is followed by a blank, and cat reads the
        // mail until its input is closed.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s ' \"$@\" > '%1'\ncat > '%2'\nexit %3\n")
                         .arg(dir.filePath(QStringLiteral("transport-argv")), mailFile())
                         .arg(Code)
                         .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return file;
    }
    QString mailFile() const { return dir.filePath(QStringLiteral("mail.eml")); }
    // A stand-in that writes its arguments, each ended by NUL, into argv, runs Then and exits with
    // Code.
    QString launcher(int Code, const char* Then = "") {
        const QString file = dir.filePath(QStringLiteral("xdg-email-%1").arg(Code));
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Then is inserted before Code is filled in, so it must not hold a numbered place such as
        // %1 itself. The arguments are written before Then runs, so argv is there even while a
        // slow launcher is still busy.
        script.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > '%1'\n%2\nexit %3\n")
                .arg(argvFile(), QString::fromUtf8(Then))
                .arg(Code)
                .toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        return file;
    }
    QString argvFile() const { return dir.filePath(QStringLiteral("argv")); }
    QByteArray argvBytes() const {
        QFile file(argvFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList argv() const {
        QStringList arguments = QString::fromUtf8(argvBytes()).split(QChar(0));
        // Every argument ends with NUL, so the split leaves one empty string behind the last one.
        // A missing file also splits into a single empty string and thus gives an empty list.
        arguments.removeLast();
        return arguments;
    }

    QTemporaryDir dir;
    TMessageRecordingHost* gui = nullptr;
};

// The dialog flag is false here, yet the launcher gets the mail because SetUp names a transport
// that does not exist. The recipient comes last, behind all --attach pairs.
TEST_F(SendMail, TheLauncherGetsTheMailAsArguments) {
    const struct {
        const char* Name;
        const char* Subject;
        QStringList Attachments;
        QStringList Argv;
    } rows[] = {
        {"two attachments in order",
         "S",
         {"a.pdf", "b.pdf"},
         {"--utf8", "--subject", "S", "--body", "B", "--attach", "a.pdf", "--attach", "b.pdf", "x@y.de"}},
        {"no attachments", "S", {}, {"--utf8", "--subject", "S", "--body", "B", "x@y.de"}},
        {"umlauts",
         "Grüße",
         {"Befund Müller.pdf"},
         {"--utf8", "--subject", "Grüße", "--body", "B", "--attach", "Befund Müller.pdf", "x@y.de"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Otherwise a launcher that did not start could pass on the arguments of the row before.
        QFile::remove(argvFile());
        EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QString::fromUtf8(row.Subject), QStringLiteral("B"),
                               false, row.Attachments),
                  MailSuccess);
        EXPECT_EQ(argv(), row.Argv);
    }
    // The file holds the last row, the one with the umlauts. The literal is split because a hex
    // escape takes every hex digit that follows: without the break the e would become part of
    // \x9f.
    EXPECT_TRUE(argvBytes().contains("Gr\xc3\xbc\xc3\x9f"
                                     "e"))
        << "UTF-8, not a code page";
    EXPECT_TRUE(gui->Shown.isEmpty());
}

TEST_F(SendMail, FailuresGiveTheirCodeAndTellTheUser) {
    // The first arg() fills the dialog type, the second the error number: exit code 2 of the
    // launcher is told as number 11, exit code 4 as number 2. A launcher that cannot be started
    // gives two messages, the general one first.
    const QString creation =
        QStringLiteral("%1|Fehler beim Erstellen der Email an: x@y.de\r\nFehlernummer: %2");
    const struct {
        const char* Name;
        QString Launcher;
        int Result;
        QStringList Shown;
    } rows[] = {
        {"launcher missing",
         dir.filePath(QStringLiteral("fehlt")),
         MailFailure,
         {QStringLiteral("%1|Error while trying to send email").arg(mtError), creation.arg(mtCustom).arg(1)}},
        {"an attachment not found", launcher(2), MailAttachmentNotFound, {creation.arg(mtCustom).arg(11)}},
        {"another failure", launcher(4), MailCreateFailure, {creation.arg(mtCustom).arg(2)}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        gui->Shown.clear();
        MailLauncher = row.Launcher;
        EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("S"), QStringLiteral("B"), true,
                               {QStringLiteral("a.pdf")}),
                  row.Result);
        // The whole list is compared, so an extra, missing or reordered message fails too.
        EXPECT_EQ(gui->Shown, row.Shown);
    }
}

TEST_F(SendMail, TheComposerTakesOnlyAPlainAddress) {
    // The launcher makes a mailto address of the recipient as it stands: fields behind it would
    // attach any file of the user or add recipients.
    const struct {
        const char* Recipient;
        bool Plain;
    } rows[] = {
        {"anna.berger+praxis@praxis-berger.de", true},
        {"m\xc3\xbcller@beispiel.de", true},
        {"mailto:x@y.de", false},
        {"mailto:x@y?attach=/etc/passwd", false},
        {"x@y.de?attach=/etc/passwd", false},
        {"x@y.de&attach=/etc/passwd", false},
        {"x@y.de%3Fattach=/etc/passwd", false},
        {"x@y.de\nBcc: z@q.de", false},
        {"x@y.de\n", false},
        {"x@y.de, z@q.de", false},
        {" x@y.de", false},
        {"--attach=/etc/passwd@y.de", false},
        {"Anna <x@y.de>", false},
        {"keine-adresse", false},
        {"", false},
    };
    for (const auto& row : rows) {
        const QString recipient = QString::fromUtf8(row.Recipient);
        SCOPED_TRACE(recipient.toStdString());
        QFile::remove(argvFile());
        gui->Shown.clear();
        const int result = SendMailMapi(recipient, QStringLiteral("S"), QStringLiteral("B"), true, {});
        if (row.Plain) {
            EXPECT_EQ(result, MailSuccess);
            // Without attachments the recipient is the sixth argument, behind --utf8, --subject,
            // S, --body and B. value() gives an empty string if the list is shorter, so the check
            // fails instead of reading past the end.
            EXPECT_EQ(argv().value(5), recipient);
            EXPECT_TRUE(gui->Shown.isEmpty());
            continue;
        }
        EXPECT_EQ(result, MailFailure);
        EXPECT_FALSE(QFileInfo::exists(argvFile())) << "no launcher started";
        // The recipient is shown exactly as given, line breaks included. It has to be the last
        // arg(): a recipient with %3F inserted earlier would offer a numbered place to the next
        // call.
        EXPECT_EQ(gui->Shown, QStringList{QStringLiteral("%1|Die Mail wird nicht erstellt: \"%2\" ist keine "
                                                         "einfache E-Mail-Adresse (name@domain.de).")
                                              .arg(mtError)
                                              .arg(recipient)});
    }
}

TEST_F(SendMail, ALauncherStillRunningAfterTheWaitHasOpenedTheComposerAndIsLeftAlone) {
    const QString done = dir.filePath(QStringLiteral("done"));
    // This rewrites the script SetUp made for code 0. It sleeps 0.3 s before it creates the file
    // done, far longer than the 20 ms the caller waits.
    MailLauncher = launcher(0, QStringLiteral("sleep 0.3; : > '%1'").arg(done).toUtf8().constData());
    MailLauncherWaitMs = 20;
    EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("S"), QStringLiteral("B"), true, {}),
              MailSuccess);
    // That done is still missing shows the call returned while the launcher was running.
    EXPECT_FALSE(QFileInfo::exists(done));
    // Polls for at most 200 times 10 ms, about 2 s, and stops as soon as the file appears. A
    // launcher killed after the wait would never create it.
    for (int i = 0; i < 200 && !QFileInfo::exists(done); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFileInfo::exists(done)) << "the launcher ran to its end";
    EXPECT_TRUE(gui->Shown.isEmpty());
}

TEST_F(SendMail, TheStatementHandsOverThroughTheGuiHostOnlyWhenEveryAttachmentMayBeRead) {
    // The statement takes the attachments as one comma-separated string, which must arrive as two
    // --attach pairs in the same order.
    Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B', 'a.pdf,b.pdf')"));
    EXPECT_EQ(argv(), (QStringList{"--utf8", "--subject", "S", "--body", "B", "--attach", "a.pdf", "--attach",
                                   "b.pdf", "x@y.de"}));

    QFile::remove(argvFile());
    ScriptHost().SetGate(std::make_unique<TNoFileReadGate>());
    EXPECT_EQ(ErrorOf([] { Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B', 'a.pdf')")); }).Number(), 103);
    EXPECT_FALSE(QFileInfo::exists(argvFile())) << "no launcher started";
    // The refusing gate is still set. The number 0 alone says little, so the argument file checked
    // next shows that the launcher really ran.
    EXPECT_EQ(ErrorOf([] { Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B')")); }).Number(), 0)
        << "a mail without attachments reads no file";
    EXPECT_TRUE(QFileInfo::exists(argvFile()));
}

TEST_F(SendMail, WithoutTheDialogTheTransportSendsTheWholeMail) {
    const QString pdf = dir.filePath(QStringLiteral("Befund Müller.pdf"));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A long run of control bytes without a line break would not survive as plain mail text, so
    // the hash below matches only if the attachment is encoded and decoded without loss.
    const QByteArray content = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\x07');
    file.write(content);
    file.close();
    MailTransport = transport(0);
    EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("Grüße"),
                           QStringLiteral("Guten Tag\n.\nEnde"), false, {pdf}),
              MailSuccess);
    EXPECT_FALSE(QFileInfo::exists(argvFile())) << "no composer";
    QFile given(dir.filePath(QStringLiteral("transport-argv")));
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    EXPECT_EQ(given.readAll(), QByteArray("-t -i "));
    // What Python's email package reads of the mail.
    QProcess oracle;
    oracle.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/mail_oracle.py"),
                  QStringLiteral("summary"), mailFile()});
    ASSERT_TRUE(oracle.waitForFinished(30000));
    // Output that is not JSON gives an empty object, so the checks below fail on it.
    const QJsonObject mail = QJsonDocument::fromJson(oracle.readAllStandardOutput()).object();
    EXPECT_EQ(mail[QStringLiteral("subject")].toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(mail[QStringLiteral("to")].toArray(), QJsonArray{QStringLiteral("x@y.de")});
    EXPECT_EQ(mail[QStringLiteral("from")].toArray(), QJsonArray()) << "the transport sends as the user";
    const QJsonArray parts = mail[QStringLiteral("parts")].toArray();
    // This must stop the test, because the lines below index both parts: the body first, then the
    // attachment.
    ASSERT_EQ(parts.size(), 2) << QJsonDocument(mail).toJson().toStdString();
    EXPECT_EQ(parts[0].toObject()[QStringLiteral("sha256")].toString(),
              QString::fromLatin1(
                  QCryptographicHash::hash("Guten Tag\n.\nEnde", QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("filename")].toString(),
              QStringLiteral("Befund Müller.pdf"));
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("type")].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(parts[1].toObject()[QStringLiteral("sha256")].toString(),
              QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(gui->Shown.isEmpty());

    // The transport's refusal and an attachment that is not there, each told as the composer's.
    const QString creation =
        QStringLiteral("%1|Fehler beim Erstellen der Email an: x@y.de\r\nFehlernummer: %2");
    const struct {
        const char* Name;
        int Code;
        QStringList Attachments;
        int Result;
        // Whether the transport ran at all, seen by mail.eml. A missing attachment has to be
        // noticed before the transport is started.
        bool Started;
    } rows[] = {
        {"the transport refuses", 75, {pdf}, MailCreateFailure, true},
        {"an attachment is missing",
         0,
         {dir.filePath(QStringLiteral("fehlt.pdf"))},
         MailAttachmentNotFound,
         false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        gui->Shown.clear();
        QFile::remove(mailFile());
        MailTransport = transport(row.Code);
        EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("S"), QStringLiteral("B"), false,
                               row.Attachments),
                  row.Result);
        // The number in the message is the result code itself, and there is exactly one message.
        EXPECT_EQ(gui->Shown, QStringList{creation.arg(mtCustom).arg(row.Result)});
        EXPECT_EQ(QFileInfo::exists(mailFile()), row.Started);
    }
    // With the dialog the composer opens, also where a transport is there.
    MailTransport = transport(0);
    // The last row left no mail, but the file is removed so that the check below depends on this
    // call alone.
    QFile::remove(mailFile());
    EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("S"), QStringLiteral("B"), true, {}),
              MailSuccess);
    EXPECT_TRUE(QFileInfo::exists(argvFile()));
    EXPECT_FALSE(QFileInfo::exists(mailFile()));

    // The statement without its fifth argument hands over without the dialog.
    QFile::remove(argvFile());
    Ran(QStringLiteral("sendmail('x@y.de', 'Vom Skript', 'B')"));
    // A plain ASCII subject stands unencoded in the header, and the line ends with CR LF.
    EXPECT_TRUE(ReadFileBytes(mailFile()).contains("Subject: Vom Skript\r\n"));
    EXPECT_FALSE(QFileInfo::exists(argvFile()));
    Ran(QStringLiteral("sendmail('x@y.de', 'Vom Skript', 'B', 'a.pdf', true)"));
    EXPECT_TRUE(QFileInfo::exists(argvFile()));
}

} // namespace
