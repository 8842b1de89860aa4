#include "NetTestHelpers.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>

#include <curl/curl.h>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// LogIn branches on these values one by one, and its last branch takes whatever is left as POP3
// AUTH PLAIN. A new value therefore needs a branch of its own there and a row in kLogins, or it is
// not tried.
enum class Login { Ftp, SmtpPlain, SmtpLogin, Pop3User, Pop3Apop, Pop3Plain, Http };

struct LoginRow {
    // Appears in failure messages only; the choice of server and login options hangs on the enum
    // value.
    const char* name;
    Login login;
};

const LoginRow kLogins[] = {{"FTP USER/PASS", Login::Ftp},
                            {"SMTP AUTH PLAIN", Login::SmtpPlain},
                            {"SMTP AUTH LOGIN", Login::SmtpLogin},
                            {"POP3 USER/PASS", Login::Pop3User},
                            {"POP3 APOP", Login::Pop3Apop},
                            {"POP3 AUTH PLAIN", Login::Pop3Plain},
                            {"HTTP Basic", Login::Http}};

// With the trace log on and the debug marker present, every login of the four stand-ins is tried
// with the password, once where it is right and once where the server expects another one.
class TransferSecrets : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        // Both values outlive a single test, so they are kept before being overwritten and
        // TearDown puts them back.
        m_savedAppFolder = MyAppFolder;
        m_savedMarker = ProtocolManager().DebugMarkerFile();
        MyAppFolder = Folder(QStringLiteral("data"));
        Folder(QStringLiteral("data/Protocol"));
        WriteServed(QStringLiteral("program/Debug.txt"), "");
        WriteServed(QStringLiteral("program/KorvantaClient.log"), "");
        ProtocolManager().SetDebugMarkerFile(Path(QStringLiteral("program/Debug.txt")));
        // The logger starts afresh before it is asked to become active, so rows of an earlier test
        // can't count for or against this one.
        ResetLogger();
        Logger().CheckActive(Path(QStringLiteral("program/KorvantaClient.log")),
                             MyAppFolder + QStringLiteral("/Protocol/KorvantaClient.log.txt"));
        // Without an active log the search for leaks would have no trace to look at and would pass
        // for nothing. A failure here skips the test body, while TearDown still runs.
        ASSERT_TRUE(Logger().Active());
        WriteServed(QStringLiteral("ftp/a.txt"), "a");
        WriteServed(QStringLiteral("maildrop/1.eml"), "Subject: eins\r\n\r\nText\r\n");
        // The forms a password can take on the wire: plain, alone in Base64, as AUTH PLAIN with
        // and without an authorisation name, and as HTTP Basic. The explicit lengths are needed
        // because a QByteArray made from a bare literal ends at the first NUL: 1 + 8 + 1 + 13 = 23
        // and 8 + 1 + 8 + 1 + 13 = 31. User and password are spelled out here, so a change of
        // kUser or kPassword has to be repeated in these literals.
        m_secrets = {kPassword, QByteArray(kPassword).toBase64(),
                     QByteArray("\0korvanta\0Geheim-Wort-7", 23).toBase64(),
                     QByteArray("korvanta\0korvanta\0Geheim-Wort-7", 31).toBase64(),
                     QByteArray("korvanta:Geheim-Wort-7").toBase64()};
    }

    void TearDown() override {
        ResetLogger();
        MyAppFolder = m_savedAppFolder;
        ProtocolManager().SetDebugMarkerFile(m_savedMarker);
        TransferTest::TearDown();
    }

    // Logs in once; the transfer error it ends with. Every text it produced lands in m_texts.
    int LogIn(Login login, bool right) {
        // The client sends kPassword in both rounds; what changes is the password the server
        // expects. So the same secrets have to be looked for after a refused login as after an
        // accepted one.
        const QString serverPassword = right ? QLatin1String(kPassword) : QStringLiteral("Anderes-Wort-9");
        const QStringList password{QStringLiteral("--password"), serverPassword};
        if (login == Login::Http)
            return http(StartHttp(password));
        if (login == Login::Ftp)
            return curl(StartFtp(password), TCurlProtocol::Ftp, QStringLiteral("/a.txt"), {});
        // Both SMTP logins use the same server, and the login option makes libcurl take the wanted
        // mechanism instead of choosing one itself.
        if (login == Login::SmtpPlain || login == Login::SmtpLogin)
            return curl(StartSmtp(password), TCurlProtocol::Smtp, QString(),
                        login == Login::SmtpPlain ? "AUTH=PLAIN" : "AUTH=LOGIN");
        // The POP3 server is told to offer a single way to log in, which steers libcurl to it.
        const QString offered = login == Login::Pop3User   ? QStringLiteral("user")
                                : login == Login::Pop3Apop ? QStringLiteral("apop")
                                                           : QStringLiteral("plain");
        TStandInProcess& pop3 = StartPop3(password + QStringList{QStringLiteral("--login"), offered});
        // The APOP digest holds the password too; it is made from the greeting's timestamp.
        for (const QByteArray& line : pop3.Texts("SEND")) {
            // The digest is MD5 over the timestamp, angle brackets included, followed by the
            // password. The text from '<' to the end of the line is taken as the timestamp, so
            // nothing may follow it there. It is built with kPassword even in the wrong round,
            // because that is what the client hashes.
            const qsizetype start = line.indexOf('<');
            if (start >= 0)
                m_secrets
                    << QCryptographicHash::hash(line.mid(start) + kPassword, QCryptographicHash::Md5).toHex();
        }
        // APOP is asked for by name; for the other two a null pointer leaves the login options
        // unset.
        return curl(pop3, TCurlProtocol::Pop3, QString(), login == Login::Pop3Apop ? "AUTH=+APOP" : nullptr);
    }

    // Every text of the data tree, the trace, the reports and the events that holds a secret.
    QStringList Leaks() {
        // Rows still held in memory have to be on disk before the files are read, or a leak in
        // them would be missed there.
        Logger().SaveToFile();
        QStringList leaks;
        // Reads m_secrets at the time of the call, so a test may replace the list beforehand. One
        // text can add several entries, one for each secret it holds, written as place and secret.
        auto check = [&](const QString& where, const QByteArray& text) {
            for (const QByteArray& secret : m_secrets) {
                if (text.contains(secret))
                    leaks << where + QStringLiteral(": ") + QString::fromUtf8(secret);
            }
        };
        QDirIterator files(MyAppFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int fileCount = 0;
        while (files.hasNext()) {
            const QString file = files.next();
            ++fileCount;
            check(file, ReadFileBytes(file));
        }
        // An empty folder would hold no leak either, so the search must have read at least one
        // file to mean anything.
        EXPECT_GT(fileCount, 0) << "the trace log was written nowhere";
        check(QStringLiteral("trace"), Logger().Rows().join(QLatin1Char('\n')).toUtf8());
        for (const auto& report : reports.Reports())
            check(QStringLiteral("report"), report.Text.toUtf8());
        for (const QString& text : m_texts)
            check(QStringLiteral("event"), text.toUtf8());
        return leaks;
    }

    TReportRecorder reports;
    // What the clients handed out: commands, responses, headers, error texts and exception
    // messages. It grows over all logins of a test and is searched once by Leaks.
    QStringList m_texts;
    // What must appear nowhere.
    QList<QByteArray> m_secrets;

private:
    int curl(TStandInProcess& standIn, TCurlProtocol protocol, const QString& path,
             const char* loginOptions) {
        // The -1 stands for a transfer that never ran; the failure is already recorded with the
        // server's own text.
        if (!standIn.Started()) {
            ADD_FAILURE() << standIn.FailureText().toStdString();
            return -1;
        }
        const char* scheme = protocol == TCurlProtocol::Ftp    ? "ftp"
                             : protocol == TCurlProtocol::Smtp ? "smtp"
                                                               : "pop3";
        TCurlSession session(protocol);
        session.SetUrl(LocalUrl(scheme, standIn.Port(), path));
        session.SetCredentials(QLatin1String(kUser), QLatin1String(kPassword));
        session.OnCommand = [this](const QString& line) { m_texts << line; };
        session.OnResponse = [this](const QString& line) { m_texts << line; };
        QBuffer download;
        download.open(QIODevice::WriteOnly);
        QByteArray mail = TestMail("Geheimnis", "Text");
        // The buffer reads straight from mail, which therefore has to stay alive and unchanged
        // until the transfer is over.
        QBuffer upload(&mail);
        upload.open(QIODevice::ReadOnly);
        if (protocol == TCurlProtocol::Smtp)
            session.SetUploadDevice(&upload);
        else
            session.SetDownloadDevice(&download);
        (void)session.Perform([&](CURL* easy) {
            // Runs on the easy handle for options the session has no setter for here. Without
            // login options libcurl picks from what the server offers.
            if (loginOptions)
                curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, loginOptions);
            if (protocol == TCurlProtocol::Smtp) {
                curl_easy_setopt(easy, CURLOPT_MAIL_FROM, "<praxis@example.invalid>");
                // libcurl keeps the pointer to the recipient list and does not copy it, so the
                // list must last until the transfer ends. It comes from the session and isn't
                // freed here.
                curl_easy_setopt(easy, CURLOPT_MAIL_RCPT,
                                 session.CommandList({QStringLiteral("<a@example.invalid>")}));
            }
        });
        m_texts << session.ErrorText() << session.LastResponse();
        return session.ErrorCode();
    }

    int http(TStandInProcess& standIn) {
        if (!standIn.Started()) {
            ADD_FAILURE() << standIn.FailureText().toStdString();
            return -1;
        }
        THttpCli http;
        http.URL = LocalUrl("http", standIn.Port(), QStringLiteral("/auth/")).toString();
        http.Username = QLatin1String(kUser);
        http.Password = QLatin1String(kPassword);
        http.OnCommand = [this](const QString& line) { m_texts << line; };
        http.OnBeforeHeaderSend = [this](const QString& header) { m_texts << header; };
        // A thrown error must not end the test, as a refused login is an expected result. The
        // message is kept for the search, and the outcome is read from the client's status and
        // error code below.
        try {
            http.Get();
        } catch (const EHttpException& e) {
            m_texts << e.Message();
        }
        m_texts << http.ErrorMessage() << http.LastResponse() << http.RcvdHeader();
        // A refused login is the server's answer, not a failed transfer.
        return http.StatusCode() == 401 ? int(TransferErrorLogin) : http.ErrorCode();
    }

    QString m_savedAppFolder;
    QString m_savedMarker;
};

TEST_F(TransferSecrets, NoLoginRightOrWrongLeavesThePasswordAnywhere) {
    // Seven rows, each tried twice, make 14 logins before the single search. The checks inside
    // don't abort, so one failing row still lets the others run.
    for (const LoginRow& row : kLogins) {
        EXPECT_EQ(LogIn(row.login, true), TransferErrorNone) << row.name << " with the right password";
        EXPECT_EQ(LogIn(row.login, false), TransferErrorLogin) << row.name << " with a wrong password";
    }
    const QStringList leaks = Leaks();
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(QLatin1Char('\n')).toStdString();
    // The logins were traced, masked.
    const QString trace = Logger().Rows().join(QLatin1Char('\n'));
    // No leak would also be found in a trace that left the logins out, so these lines prove that
    // they were written with the secret part replaced.
    for (const char* masked : {"FTP > PASS ****", "SMTP > AUTH PLAIN", "SMTP > ****", "POP3 > PASS ****",
                               "POP3 > APOP korvanta ****", "HTTP > GET"})
        EXPECT_TRUE(trace.contains(QLatin1String(masked))) << masked;
}

// A session's cookies log in whoever holds them: the trace shows both headers masked, while the
// script that set one and reads the other still gets them.
TEST_F(TransferSecrets, CookiesAreMaskedInTheTraceAndKeptForTheEvents) {
    TStandInProcess& standIn = StartHttp({});
    ASSERT_TRUE(standIn.Started()) << standIn.FailureText().toStdString();
    THttpCli http;
    // The server is told through the query which cookie to set, so the value is known beforehand
    // but also appears in the traced address.
    http.URL = LocalUrl("http", standIn.Port(), QStringLiteral("/cookie")).toString() +
               QStringLiteral("?set=Antwort-Keks-42");
    http.Cookie = QStringLiteral("sitzung=Frage-Keks-17");
    QStringList cookies;
    http.OnCookie = [&cookies](const QString& cookie) { cookies << cookie; };
    http.Get();
    EXPECT_EQ(http.StatusCode(), 200);
    // The event gets the bare value without the header's name, and unmasked, as does the received
    // header checked next.
    EXPECT_EQ(cookies, QStringList{QStringLiteral("Antwort-Keks-42")});
    EXPECT_TRUE(http.RcvdHeader().join(u'\n').contains(QStringLiteral("Set-Cookie: Antwort-Keks-42")));

    Logger().SaveToFile();
    const QString trace = Logger().Rows().join(QLatin1Char('\n'));
    EXPECT_TRUE(trace.contains(QStringLiteral("HTTP > Cookie: ****"))) << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("HTTP < Set-Cookie: ****"))) << trace.toStdString();
    // The answer's cookie stands in the address asked for as well; the one sent is nowhere.
    m_secrets = {"Frage-Keks-17", "Cookie: Antwort-Keks-42"};
    // The second secret carries the prefix "Cookie: " so that "?set=Antwort-Keks-42" in the
    // address doesn't count, while an unmasked "Set-Cookie: Antwort-Keks-42" still would. With
    // texts and reports emptied, Leaks is left with the data tree and the trace.
    m_texts.clear();
    reports.Clear();
    const QStringList leaks = Leaks();
    EXPECT_TRUE(leaks.isEmpty()) << leaks.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace korvanta::test
