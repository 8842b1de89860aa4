// The "ismtp" object against the SMTP stand-in: messages as Python's email package reads them, the
// envelope, TLS and login failures, the message slots, its members' errors and the gate.

#include "objects/SMTPHelper.h"

#include "ScriptTestSupport.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "net/TransferSettings.h"
#include "objects/IdSMTP.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

constexpr const char* smtpHelperTestPassword = "Geheim-Wort-7";

// Globals n (number), s (text), b (Boolean) and m (object); m is an "ismtp" object of the
// stand-in's user once Start ran.
class ScriptSmtp : public TScriptTest {
protected:
    // The runtime is reset before the globals are added, so nothing left by an earlier test shares
    // their names. m begins as a plain user object; the fillobject call in Start turns it into an
    // "ismtp" object.
    ScriptSmtp() {
        ResetScriptRuntime();
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        AddScriptGlobal("m", vtObject)->Obj.Reset(NewUserObject(QStringLiteral("M"), QStringLiteral("m")));
    }
    // The program goes before the runtime it ran in. Left to the member's own destruction it would
    // outlive the reset, because members are destroyed after this body. Resetting the transfer
    // settings takes back the CA file the TLS test sets, so later tests do not trust it.
    ~ScriptSmtp() override {
        program.reset();
        ResetScriptRuntime();
        ResetTransferSettings();
    }
    bool StartServer(const QStringList& Extra = {}) {
        m_smtp.StartPython(QStringLiteral("smtp_standin.py"),
                           QStringList{QStringLiteral("--folder"), m_mailbox.path(), QStringLiteral("--user"),
                                       QStringLiteral("korvanta"), QStringLiteral("--password"),
                                       QLatin1String(smtpHelperTestPassword)} +
                               Extra);
        return m_smtp.Started();
    }
    void Start(const QString& Procedures, const QString& Then = {}, const QString& Password = {}) {
        program = InterPrCreate(
            Procedures +
                QStringLiteral("\nm.fillobject('ismtp')\nm.host = '127.0.0.1'\nm.port = '%1'\n"
                               "m.username = 'korvanta'\nm.password = '%2'\n")
                    .arg(m_smtp.Port())
                    .arg(Password.isEmpty() ? QLatin1String(smtpHelperTestPassword) : Password) +
                Then,
            nullptr);
        InterPrRun(*program);
    }
    // Runs a second program on the same globals: m, its connection settings and its message slots
    // carry over from Start, although this program ends with the call.
    static void Run(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    static QString Failure(const QString& Source) {
        return MessageOf<Exception>([&] { Run(Source); });
    }
    QJsonObject Envelope(int Number) const {
        QFile file(m_mailbox.filePath(QStringLiteral("%1.json").arg(Number, 4, 10, QLatin1Char('0'))));
        file.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    QByteArray Data(int Number) const {
        QFile file(m_mailbox.filePath(QStringLiteral("%1.eml").arg(Number, 4, 10, QLatin1Char('0'))));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // Python's reading of the stored message, independent of the code that wrote it. If the script
    // fails or takes longer than 30 seconds, the output is empty or incomplete and the fields come
    // back missing instead of the test hanging.
    QJsonObject Summary(int Number) const {
        QProcess process;
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/mail_oracle.py"),
                       QStringLiteral("summary"),
                       m_mailbox.filePath(QStringLiteral("%1.eml").arg(Number, 4, 10, QLatin1Char('0')))});
        process.waitForFinished(30000);
        return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    }
    // Works after Start has filled m; the reference cast throws std::bad_cast if m holds another
    // kind of object.
    TIdSMTP& Client() { return dynamic_cast<TSMTPHelper&>(*ScriptGlobal("m").Obj->MultiPointer).IdSMTP(); }

    // Declared before m_smtp and so destroyed after it: the folder still exists while the process
    // object is being torn down.
    QTemporaryDir m_mailbox;
    QTemporaryDir m_local;
    TStandInProcess m_smtp;
    std::unique_ptr<TInterPr> program;
};

// Keeps the order of the array, which the comparisons depend on. A missing value or one that is no
// array gives an empty list.
QStringList smtpHelperAddresses(const QJsonValue& Value) {
    QStringList result;
    for (const QJsonValue& item : Value.toArray())
        result << item.toString();
    return result;
}

TEST_F(ScriptSmtp, AMessageWithAttachmentsCcAndBccArrivesAsSentWithTheBccInTheEnvelopeOnly) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_smtp);
    QByteArray pdf;
    // The bytes run from 0 to 250 and start over, ending with 2999 % 251 = 238. They include NUL,
    // CR, LF and values above 127, so the attachment survives only if it is encoded as binary.
    for (int i = 0; i < 3000; ++i)
        pdf.append(char(i % 251));
    WriteFileBytes(m_local.filePath(QStringLiteral("befund.pdf")), pdf);
    WriteFileBytes(m_local.filePath(QStringLiteral("notiz.txt")), "Zeile\r\n");
    // This gate records each question and lets it pass. It has to stand before Start, because the
    // script connects and sends within that call.
    TScopedRecordingGate gate(false);
    Start({},
          QStringLiteral("m.mailagent = 'Korvanta Praxis'\nm.connect\nn = m.messages.add\n"
                         "m.message(n).from.address = 'praxis@example.org'\n"
                         "m.message(n).recipients.emailaddresses = 'a@example.org, Bea <b@example.org>'\n"
                         "m.message(n).ccs.emailaddresses = 'c@example.org'\n"
                         "m.message(n).bccs.emailaddresses = 'geheim@example.org'\n"
                         "m.message(n).subject = 'Befund für Jürgen'\n"
                         "m.message(n).body.text = 'Guten Tag'\n"
                         "m.message(n).attachments.add\nm.message(n).attachment(0).storedpathname = '%1'\n"
                         "m.message(n).attachment(0).filename = 'befund.pdf'\n"
                         "m.message(n).attachments.add\nm.message(n).attachment(1).storedpathname = '%2'\n"
                         "m.message(n).attachment(1).filename = 'notiz.txt'\n"
                         "b = m.authenticate\nm.send(n)\nm.quit\n")
              .arg(m_local.filePath(QStringLiteral("befund.pdf")),
                   m_local.filePath(QStringLiteral("notiz.txt"))));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    ASSERT_TRUE(m_smtp.WaitFor("MESSAGE"));
    // The gate is asked with the bare addresses in the order to, cc, bcc: the display name "Bea"
    // is gone and the hidden recipient is included.
    EXPECT_TRUE(gate->Asked.contains(
        QStringLiteral("Mail a@example.org, b@example.org, c@example.org, geheim@example.org")))
        << gate->Asked.join(QLatin1Char(',')).toStdString();

    const QJsonObject envelope = Envelope(1);
    EXPECT_EQ(envelope[QStringLiteral("mail_from")].toString(), QStringLiteral("praxis@example.org"));
    EXPECT_EQ(smtpHelperAddresses(envelope[QStringLiteral("rcpt_tos")]),
              (QStringList{"a@example.org", "b@example.org", "c@example.org", "geheim@example.org"}));
    EXPECT_EQ(envelope[QStringLiteral("login")].toString(), QStringLiteral("korvanta"));

    const QByteArray data = Data(1);
    EXPECT_FALSE(data.contains("geheim@example.org"));
    // Lower-casing finds the header in any spelling. The leading line feed cannot match on the
    // very first line, but the next check pins that line to X-Mailer.
    EXPECT_FALSE(data.toLower().contains("\nbcc:"));
    EXPECT_TRUE(data.startsWith("X-Mailer: Korvanta Praxis\r\n"));
    const QJsonObject summary = Summary(1);
    EXPECT_EQ(summary[QStringLiteral("subject")].toString(), QStringLiteral("Befund für Jürgen"));
    EXPECT_EQ(smtpHelperAddresses(summary[QStringLiteral("to")]),
              (QStringList{"a@example.org", "b@example.org"}));
    EXPECT_EQ(smtpHelperAddresses(summary[QStringLiteral("cc")]), QStringList{"c@example.org"});
    EXPECT_TRUE(smtpHelperAddresses(summary[QStringLiteral("bcc")]).isEmpty());
    QStringList attachments;
    // Name and SHA-256 are joined into one string per attachment, so a single comparison covers
    // names, contents and order.
    for (const QJsonValue& part : summary[QStringLiteral("parts")].toArray())
        if (part[QStringLiteral("kind")].toString() == QLatin1String("attachment"))
            attachments << part[QStringLiteral("filename")].toString() + QLatin1Char(' ') +
                               part[QStringLiteral("sha256")].toString();
    EXPECT_EQ(attachments,
              (QStringList{
                  QStringLiteral("befund.pdf ") +
                      QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()),
                  QStringLiteral("notiz.txt ") +
                      QString::fromLatin1(
                          QCryptographicHash::hash("Zeile\r\n", QCryptographicHash::Sha256).toHex())}));
}

TEST_F(ScriptSmtp, StartTlsIsTakenWhenOfferedAndTheServersRefusalsRaiseTheirText) {
    KORVANTA_REQUIRE_CERTIFICATES();
    const TTestCertificates& certificates = TTestCertificates::Get();
    StartServer({QStringLiteral("--cert"), certificates.LocalhostCertificate, QStringLiteral("--key"),
                 certificates.LocalhostKey});
    KORVANTA_REQUIRE_STANDIN(m_smtp);
    // Not trusted yet: the reason of the TLS failure, no login sent.
    Start({});
    // Start fills m without connecting, so the failing connect can run on its own and have its
    // message caught here.
    EXPECT_TRUE(
        Failure(QStringLiteral("m.connect")).contains(QLatin1String("certificate"), Qt::CaseInsensitive));
    // The failed connect leaves the helper in m, and the runs below go on with it.
    EXPECT_FALSE(ScriptGlobal("m").Obj->MultiPointer == nullptr);
    for (const QByteArray& line : m_smtp.Texts("RECV"))
        EXPECT_FALSE(line.startsWith("AUTH")) << line.toStdString();

    // The same m is used again: the trusted file counts from the next connect on, without another
    // fillobject.
    TransferSettings().SetTrustedCertificatesFile(certificates.CaFile);
    Run(QStringLiteral("m.connect\ns = m.capabilities\nn = m.messages.add\n"
                       "m.message(n).from.address = 'p@example.org'\n"
                       "m.message(n).recipients.emailaddresses = 'a@example.org'\nm.send(n)\nm.quit\n"));
    EXPECT_TRUE(ScriptGlobal("s").Text.contains(QLatin1String("AUTH")))
        << ScriptGlobal("s").Text.toStdString();
    ASSERT_TRUE(m_smtp.WaitFor("MESSAGE"));
    EXPECT_TRUE(Envelope(1)[QStringLiteral("tls")].toBool());
    EXPECT_LT(m_smtp.Texts("RECV").indexOf("STARTTLS"), m_smtp.Texts("RECV").indexOf("QUIT"));

    // A wrong password: the server's reply text.
    Run(QStringLiteral("m.password = 'falsch'"));
    // The new password was set in a run of its own, so the failure caught here comes from the
    // login and not from the assignment.
    const QString refused = Failure(QStringLiteral("m.connect"));
    EXPECT_TRUE(refused.contains(QLatin1String("Authentication"), Qt::CaseInsensitive))
        << refused.toStdString();
    // A refused login must not leave the connection open behind it.
    EXPECT_FALSE(Client().Connected());
}

TEST_F(ScriptSmtp, QuickSendUsesAConnectionOfItsOwn) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_smtp);
    Start({},
          QStringLiteral("m.quicksend('127.0.0.1:%1', 'Kurz', 'a@example.org', 'p@example.org', 'Text')\n")
              .arg(m_smtp.Port()));
    ASSERT_TRUE(m_smtp.WaitFor("MESSAGE"));
    EXPECT_EQ(Summary(1)[QStringLiteral("subject")].toString(), QStringLiteral("Kurz"));
    EXPECT_EQ(smtpHelperAddresses(Envelope(1)[QStringLiteral("rcpt_tos")]), QStringList{"a@example.org"});
    EXPECT_FALSE(Client().Connected());

    // A port where nothing listens: the socket error with its code and reason.
    m_smtp.Stop();
    const QString refused = Failure(QStringLiteral("m.connect"));
    EXPECT_TRUE(refused.startsWith(QLatin1String("Socket Error # 10061\r\n"))) << refused.toStdString();
}

TEST_F(ScriptSmtp, SlotsAreAddedCountedAndMadeOnFirstUse) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_smtp);
    Start({}, QStringLiteral("n = m.messages.add\n"));
    // add returns the zero-based index of the new slot: 0, then 1, which makes the count 2.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    Run(QStringLiteral("n = m.messages.add\n"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
    Run(QStringLiteral("n = m.messages.count\n"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 2);

    // send(5) makes slots 2 to 5; the empty message has no recipient and nothing is sent.
    Run(QStringLiteral("m.connect"));
    EXPECT_TRUE(Failure(QStringLiteral("m.send(5)")).contains(QStringLiteral("Empfänger")));
    Run(QStringLiteral("n = m.messages.count\nm.quit"));
    // Slots 0 and 1 were there and 2 to 5 were added, which gives 6. They stay even though the
    // sending failed.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 6);
    // The connection was open at that point, so the missing DATA shows that the message was
    // stopped before its transfer and not for want of a server.
    EXPECT_FALSE(m_smtp.Texts("RECV").contains("DATA"));

    // A number below 0 or far beyond any slot raises the list's error and makes nothing.
    for (const char* source : {"s = m.message(-1).subject", "s = m.message(2000000000).subject"}) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(
            MessageOf<EListError>([&] { Run(QString::fromLatin1(source)); }).startsWith("List index"));
    }
    Run(QStringLiteral("n = m.messages.count"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 6);
}

TEST_F(ScriptSmtp, ARefusingGateStopsEveryCommandBeforeAnyConnection) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_smtp);
    // Slot 0 gets its recipient before the refusing gate goes up. Otherwise send(0) could fail for
    // the missing recipient and would prove nothing about the gate.
    Start({},
          QStringLiteral("n = m.messages.add\nm.message(0).recipients.emailaddresses = 'a@example.org'\n"));
    TScopedRecordingGate gate(true);
    for (const char* command : {"m.connect", "m.connectandgetall", "m.send(0)", "m.quit",
                                "m.quicksend('127.0.0.1', 'a', 'b@x.de', 'c@x.de', 'd')"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ErrorOf([&] { Run(QString::fromLatin1(command)); }).Number(), 103);
    }
    // The condition is never true, so this simply waits 200 ms. A stray connection gets time to be
    // reported; without the pause the check below could pass too early.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(m_smtp.Lines("CONNECT").isEmpty());
    EXPECT_TRUE(gate->Asked.contains(QStringLiteral("Network smtp://127.0.0.1:%1").arg(m_smtp.Port())))
        << gate->Asked.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace korvanta::test
