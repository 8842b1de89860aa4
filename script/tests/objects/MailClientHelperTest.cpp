// What the "ipop3" and "ismtp" objects share: no login of theirs, right or wrong, leaves the
// password in the trace log, the data folder, an error or an event.

#include "objects/MailClientHelper.h"

#include "ScriptTestSupport.h"
#include "StandInProcess.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// The constructor spells this word out again inside two byte literals with fixed lengths, so a
// change here must be repeated there and the lengths adjusted.
constexpr const char* mailClientTestPassword = "Geheim-Wort-7";

struct MailClientLogin {
    const char* Name;
    const char* Type;
    const char* Offered; // the POP3 stand-in's --login; null: SMTP
    int AuthType;
};

const MailClientLogin mailClientLogins[] = {
    {"SMTP AUTH", "ismtp", nullptr, 1},
    {"POP3 USER/PASS", "ipop3", "user", 0},
    {"POP3 APOP", "ipop3", "apop", 1},
    {"POP3 AUTH PLAIN", "ipop3", "plain", 2},
};

// Globals s (text) and m (object); the trace log on, into a data folder of the test's own.
class ScriptMailSecrets : public TScriptTest {
protected:
    ScriptMailSecrets() {
        ResetScriptRuntime();
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("m", vtObject)->Obj.Reset(NewUserObject(QStringLiteral("M"), QStringLiteral("m")));
        // The data folder and the marker file outlive the test object, so the old values are taken
        // before the next lines replace them; the destructor puts them back.
        m_savedAppFolder = MyAppFolder;
        m_savedMarker = ProtocolManager().DebugMarkerFile();
        MyAppFolder = m_dir.filePath(QStringLiteral("data"));
        QDir().mkpath(MyAppFolder + QStringLiteral("/Protocol"));
        QDir().mkpath(m_dir.filePath(QStringLiteral("program")));
        WriteFileBytes(m_dir.filePath(QStringLiteral("program/Debug.txt")), "");
        WriteFileBytes(m_dir.filePath(QStringLiteral("program/KorvantaClient.log")), "");
        ProtocolManager().SetDebugMarkerFile(m_dir.filePath(QStringLiteral("program/Debug.txt")));
        // The reset comes before CheckActive so that the logger starts afresh with this test's
        // paths. The trace path lies below MyAppFolder, the tree that Leaks walks.
        ResetLogger();
        Logger().CheckActive(m_dir.filePath(QStringLiteral("program/KorvantaClient.log")),
                             MyAppFolder + QStringLiteral("/Protocol/KorvantaClient.log.txt"));
        WriteFileBytes(m_dir.filePath(QStringLiteral("maildrop/1.eml")), "Subject: eins\r\n\r\nText\r\n");
        // Besides the plain word, its Base64 forms are searched for: alone and inside the two AUTH
        // PLAIN messages. The lengths are needed because the literals contain null bytes: 1 + 8 +
        // 1 + 13 = 23 and 8 + 1 + 8 + 1 + 13 = 31. In the 23-byte message the word starts at
        // offset 10, no multiple of 3, so its encoding there differs from that of the word alone.
        m_secrets = {mailClientTestPassword, QByteArray(mailClientTestPassword).toBase64(),
                     QByteArray("\0korvanta\0Geheim-Wort-7", 23).toBase64(),
                     QByteArray("korvanta\0korvanta\0Geheim-Wort-7", 31).toBase64()};
    }
    ~ScriptMailSecrets() override {
        ResetLogger();
        MyAppFolder = m_savedAppFolder;
        ProtocolManager().SetDebugMarkerFile(m_savedMarker);
        ResetScriptRuntime();
    }

    // Logs in through the object and quits; the error text, empty when the login passed.
    QString LogIn(const MailClientLogin& Login, bool Right) {
        // The script sends the same password in both cases and the server's expectation changes
        // instead. A refused login therefore still carries the secret that Leaks looks for.
        const QString serverPassword =
            Right ? QLatin1String(mailClientTestPassword) : QStringLiteral("Anderes-Wort-9");
        TStandInProcess server;
        if (Login.Offered) {
            QDir().mkpath(m_dir.filePath(QStringLiteral("maildrop")));
            server.StartPop3Server({QStringLiteral("--maildrop"), m_dir.filePath(QStringLiteral("maildrop")),
                                    QStringLiteral("--password"), serverPassword, QStringLiteral("--login"),
                                    QLatin1String(Login.Offered)});
        } else {
            server.StartPython(QStringLiteral("smtp_standin.py"),
                               {QStringLiteral("--folder"), m_dir.filePath(QStringLiteral("mails")),
                                QStringLiteral("--password"), serverPassword});
        }
        // The empty answer would read as a passed login, but the recorded failure already fails
        // the test.
        if (!server.Started()) {
            ADD_FAILURE() << server.FailureText().toStdString();
            return {};
        }
        // The APOP digest holds the password too; it is made from the greeting's timestamp.
        for (const QByteArray& line : server.Texts("SEND")) {
            // The digest is the MD5 of the timestamp, angle brackets included, followed by the
            // password. It depends on this server's greeting, so it is added per login; lines
            // without an opening bracket add nothing.
            const qsizetype start = line.indexOf('<');
            if (start >= 0)
                m_secrets << QCryptographicHash::hash(line.mid(start) + mailClientTestPassword,
                                                      QCryptographicHash::Md5)
                                 .toHex();
        }
        // The Status handler appends the text of each event to s, which makes event texts
        // searchable later. The arguments fill type, port, password and authtype in that order.
        const QString source =
            QStringLiteral("procedure Status(sender : integer; name : string; wort : string)\n"
                           "s = s + wort + '|'\nendprocedure\n"
                           "m.fillobject('%1')\nm.onstatus = 'Status'\nm.host = '127.0.0.1'\nm.port = '%2'\n"
                           "m.username = 'korvanta'\nm.password = '%3'\nm.authtype = %4\nm.connect\nm.quit\n")
                .arg(QLatin1String(Login.Type))
                .arg(server.Port())
                .arg(QLatin1String(mailClientTestPassword))
                .arg(Login.AuthType);
        const QString error = MessageOf<Exception>([&] {
            auto I = InterPrCreate(source, nullptr);
            InterPrRun(*I);
        });
        // Both texts are kept whether or not the login passed, because an error message is as
        // likely a place for the password as an event.
        m_texts << error << ScriptGlobal("s").Text;
        for (const QByteArray& line : server.Texts("RECV"))
            m_received << QString::fromLatin1(line);
        // MessageOf reports a run without exception by a fixed text, which becomes the empty
        // string promised to the caller.
        return error == QLatin1String("<no exception>") ? QString() : error;
    }

    // Gives one "place: secret" entry for each secret found in a place. It has to run after the
    // logins, since LogIn adds APOP digests to the list, and it saves the log first so that the
    // file search sees it.
    QStringList Leaks() {
        Logger().SaveToFile();
        QStringList leaks;
        auto check = [&](const QString& Where, const QByteArray& Text) {
            for (const QByteArray& secret : m_secrets)
                if (Text.contains(secret))
                    leaks << Where + QStringLiteral(": ") + QString::fromUtf8(secret);
        };
        QDirIterator files(MyAppFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString file = files.next();
            check(file, ReadFileBytes(file));
        }
        // The rows held in memory are searched as well as the files.
        check(QStringLiteral("trace"), Logger().Rows().join(QLatin1Char('\n')).toUtf8());
        for (const QString& text : m_texts)
            check(QStringLiteral("script"), text.toUtf8());
        return leaks;
    }

    QTemporaryDir m_dir;
    QString m_savedAppFolder;
    QString m_savedMarker;
    QList<QByteArray> m_secrets;
    QStringList m_texts;
    QStringList m_received;
};

// Four logins run with the right and the wrong password, and one search afterwards covers all
// eight.
TEST_F(ScriptMailSecrets, NoLoginRightOrWrongLeavesThePasswordAnywhere) {
    for (const MailClientLogin& login : mailClientLogins) {
        SCOPED_TRACE(login.Name);
        EXPECT_EQ(LogIn(login, true), QString());
        EXPECT_FALSE(LogIn(login, false).isEmpty());
    }
    const QStringList leaks = Leaks();
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(QLatin1Char('\n')).toStdString();
    // The logins happened, and were traced masked.
    const QString trace = Logger().Rows().join(QLatin1Char('\n'));
    // Without these checks a trace that was switched off would pass as free of leaks.
    for (const char* masked :
         {"SMTP > AUTH PLAIN", "POP3 > PASS ****", "POP3 > APOP korvanta ****", "POP3 > AUTH PLAIN"})
        EXPECT_TRUE(trace.contains(QLatin1String(masked))) << masked;
    // The server's own record shows that the user name and a further argument really went out,
    // where the trace shows asterisks.
    EXPECT_TRUE(std::any_of(m_received.begin(), m_received.end(), [](const QString& line) {
        return line.startsWith(QLatin1String("APOP korvanta "));
    }));
}

} // namespace
} // namespace korvanta::test
