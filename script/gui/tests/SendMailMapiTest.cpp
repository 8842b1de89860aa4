// The mail hand-over against a recording stand-in of the launcher: the argument vector, the result
// codes with their messages, a launcher that keeps running, and the sendmail statement reaching it
// through the GUI host past the gate.

#include "SendMailMapi.h"

#include "GuiScriptHost.h"
#include "ScriptTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The GUI host with its message dialogs recorded as "type|text".
class TMessageRecordingHost : public TGuiScriptHost {
public:
    QStringList Shown;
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
        auto recording = std::make_unique<TMessageRecordingHost>();
        gui = recording.get();
        SetScriptHost(std::move(recording));
        MailLauncher = launcher(0);
    }
    void TearDown() override {
        MailLauncher = QStringLiteral("xdg-email");
        MailLauncherWaitMs = 30000;
    }
    // A stand-in that writes its arguments, each ended by NUL, into argv, runs Then and exits with
    // Code.
    QString launcher(int Code, const char* Then = "") {
        const QString file = dir.filePath(QStringLiteral("xdg-email-%1").arg(Code));
        QFile script(file);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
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
        arguments.removeLast();
        return arguments;
    }

    QTemporaryDir dir;
    TMessageRecordingHost* gui = nullptr;
};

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
        QFile::remove(argvFile());
        EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QString::fromUtf8(row.Subject), QStringLiteral("B"),
                               false, row.Attachments),
                  MailSuccess);
        EXPECT_EQ(argv(), row.Argv);
    }
    EXPECT_TRUE(argvBytes().contains("Gr\xc3\xbc\xc3\x9f"
                                     "e"))
        << "UTF-8, not a code page";
    EXPECT_TRUE(gui->Shown.isEmpty());
}

TEST_F(SendMail, FailuresGiveTheirCodeAndTellTheUser) {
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
        EXPECT_EQ(gui->Shown, row.Shown);
    }
}

TEST_F(SendMail, ALauncherStillRunningAfterTheWaitHasOpenedTheComposerAndIsLeftAlone) {
    const QString done = dir.filePath(QStringLiteral("done"));
    MailLauncher = launcher(0, QStringLiteral("sleep 0.3; : > '%1'").arg(done).toUtf8().constData());
    MailLauncherWaitMs = 20;
    EXPECT_EQ(SendMailMapi(QStringLiteral("x@y.de"), QStringLiteral("S"), QStringLiteral("B"), true, {}),
              MailSuccess);
    EXPECT_FALSE(QFileInfo::exists(done));
    for (int i = 0; i < 200 && !QFileInfo::exists(done); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(QFileInfo::exists(done)) << "the launcher ran to its end";
    EXPECT_TRUE(gui->Shown.isEmpty());
}

TEST_F(SendMail, TheStatementHandsOverThroughTheGuiHostOnlyWhenEveryAttachmentMayBeRead) {
    Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B', 'a.pdf,b.pdf')"));
    EXPECT_EQ(argv(), (QStringList{"--utf8", "--subject", "S", "--body", "B", "--attach", "a.pdf", "--attach",
                                   "b.pdf", "x@y.de"}));

    QFile::remove(argvFile());
    ScriptHost().SetGate(std::make_unique<TNoFileReadGate>());
    EXPECT_EQ(ErrorOf([] { Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B', 'a.pdf')")); }).Number(), 103);
    EXPECT_FALSE(QFileInfo::exists(argvFile())) << "no launcher started";
    EXPECT_EQ(ErrorOf([] { Ran(QStringLiteral("sendmail('x@y.de', 'S', 'B')")); }).Number(), 0)
        << "a mail without attachments reads no file";
    EXPECT_TRUE(QFileInfo::exists(argvFile()));
}

} // namespace
