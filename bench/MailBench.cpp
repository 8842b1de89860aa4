// A mail message of 50 MB (a short text and one attachment of random bytes) written to a file and
// read back, the attachment decoded into its temporary file, beside Python's email package doing
// the same in one process (its own clock, so the interpreter's start does not count). Each run
// reports ours_ms, python_ms and their ratio (goal: not slower than Python).
//
// The mail clients against the loopback stand-ins: 1000 messages of 50 KB retrieved from
// tools/pop3server beside Python's poplib, and 200 such messages sent to smtp_standin.py beside
// smtplib, each on one connection (goal: within 1.5 times Python's time).
#include "net/TransferSettings.h"
#include "objects/IdMessage.h"
#include "objects/IdPOP3.h"
#include "objects/IdSMTP.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

// The cast makes the product a 64-bit one: 50 * 1024 * 1024 = 52 428 800 bytes. The size is a
// multiple of 4, so filling the data in 32-bit words reaches its last byte.
constexpr qint64 kMailBenchAttachmentBytes = qint64(50) * 1024 * 1024;

// Expects three paths: the content to attach, the message file to write and the file for the
// decoded attachment. Content is read and the message assembled before the clock starts, so the
// printed milliseconds cover serializing, writing, parsing and decoding, but neither the imports
// nor the setup.
const char* const kMailBenchPython = R"(
import sys, time
from email import policy
from email.message import EmailMessage
from email.parser import BytesParser
content, out, copy = sys.argv[1:4]
data = open(content, "rb").read()
msg = EmailMessage()
msg["From"] = "praxis@example.org"
msg["To"] = "a@example.org"
msg["Subject"] = "Befund"
msg.set_content("Guten Tag,\nanbei der Befund.\n", cte="quoted-printable")
msg.add_attachment(data, maintype="application", subtype="octet-stream", filename="befund.bin")
start = time.perf_counter()
open(out, "wb").write(msg.as_bytes(policy=policy.SMTP))
parsed = BytesParser(policy=policy.default).parsebytes(open(out, "rb").read())
for part in parsed.iter_attachments():
    open(copy, "wb").write(part.get_payload(decode=True))
print(round((time.perf_counter() - start) * 1000))
)";

void BM_MailWriteAndParse50MB(benchmark::State& state) {
    using namespace korvanta;
    // Tested before the 50 MB of content are made, so a machine without Python skips the run at
    // once.
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("befund.bin"));
    {
        // The inner block closes the file, and so flushes it, before either side reads it.
        QFile file(content);
        file.open(QIODevice::WriteOnly);
        // The buffer is left unfilled because the next statement overwrites all of it: 52 428 800
        // / 4 = 13 107 200 words. The fixed seed gives the same bytes in every run.
        QByteArray bytes(kMailBenchAttachmentBytes, Qt::Uninitialized);
        QRandomGenerator(4711).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        file.write(bytes);
    }
    // Base64 makes the attachment a third larger, about 70 million characters before line breaks,
    // which still lies well under this limit of 268 435 456 bytes.
    TransferSettings().SetMaxInMemoryBytes(qint64(256) * 1024 * 1024);
    for (auto _ : state) {
        TIdMessage msg;
        msg.FromList.SetEMailAddresses(QStringLiteral("praxis@example.org"));
        msg.Recipients.SetEMailAddresses(QStringLiteral("a@example.org"));
        msg.Subject = QStringLiteral("Befund");
        msg.MessageParts.AddText()->Body.SetText(QStringLiteral("Guten Tag,\nanbei der Befund."));
        TIdAttachmentFile* attachment = msg.MessageParts.AddAttachment();
        attachment->FileName = QStringLiteral("befund.bin");
        // The attachment is given the path of the content file, the same file the Python script
        // reads, while FileName repeats the name the script puts into its message.
        attachment->SetStoredPathName(content);

        // The clock starts after the message has been assembled, as in the script, and is read as
        // soon as LoadFromFile returns. The check of the result below is therefore not counted.
        QElapsedTimer timer;
        timer.start();
        msg.SaveToFile(dir.filePath(QStringLiteral("ours.eml")));
        TIdMessage back;
        back.LoadFromFile(dir.filePath(QStringLiteral("ours.eml")));
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        // The count is tested first because the cast and the call on part 0 need an attachment to
        // be there. The size must then match to the byte, so a shortened decode cannot pass as a
        // fast one.
        if (back.MessageParts.CountOf(TIdMessagePart::pkAttachment) != 1 ||
            static_cast<TIdAttachmentFile*>(back.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0))
                    ->FileSize() != kMailBenchAttachmentBytes) {
            state.SkipWithError("the attachment did not come back whole");
            // SkipWithError does not leave the loop by itself, so the function has to return after
            // it.
            return;
        }

        QProcess python;
        // With -c, Python sets sys.argv[0] to "-c", so these three paths arrive as sys.argv[1:4]
        // in the order the script unpacks them.
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kMailBenchPython),
                                                 content, dir.filePath(QStringLiteral("python.eml")),
                                                 dir.filePath(QStringLiteral("python.bin"))});
        // The wait is limited to 600 000 ms, ten minutes. It also returns false when the process
        // could not be started, so that case ends here too.
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        // The script prints a single number. Text that is no number converts to 0, and the ratio
        // below is then reported as 0 instead of dividing by it.
        const double pythonMs = python.readAllStandardOutput().trimmed().toDouble();
        // The library expects seconds here, so 850 ms are passed as 0.85. The counters are
        // assigned and not summed, so after two iterations they show the values of the second.
        state.SetIterationTime(oursMs / 1000);
        state.counters["ours_ms"] = oursMs;
        state.counters["python_ms"] = pythonMs;
        state.counters["ratio"] = pythonMs > 0 ? oursMs / pythonMs : 0;
    }
}
// UseManualTime makes the reported time the one given to SetIterationTime. Without it the Python
// run inside the loop would be counted as well.
BENCHMARK(BM_MailWriteAndParse50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// A stand-in server started for the benchmark; its port from the transcript's LISTEN line.
struct MailBenchServer {
    // Owned by the struct, so the server lives exactly as long as the MailBenchServer that started
    // it.
    QProcess Process;
    // 0 means that the port is not known yet; the wait in Start and its result both rest on this.
    quint16 Port = 0;

    // The transcript goes to a file: the benchmark waits for Python without an event loop, and the
    // server must never wait on a full pipe meanwhile.
    bool Start(const QString& Program, const QStringList& Arguments, const QString& Transcript) {
        // Has to be set before the process starts, as the redirection is applied at the start.
        Process.setStandardOutputFile(Transcript);
        // Port 0 leaves the choice of a free port to the system, so runs do not collide on a fixed
        // number. The chosen port is then learnt from the transcript.
        Process.start(Program, Arguments + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        QElapsedTimer waited;
        waited.start();
        // The wait ends when a port has been read, and after 15 seconds at the latest.
        while (Port == 0 && waited.elapsed() < 15000 && Process.state() != QProcess::NotRunning) {
            // The transcript is opened and read from its beginning on each pass, since it may not
            // exist yet or may hold just a part of the line.
            QFile file(Transcript);
            if (file.open(QIODevice::ReadOnly)) {
                const QByteArray text = file.readAll();
                const qsizetype at = text.indexOf("LISTEN 127.0.0.1:");
                const qsizetype end = at >= 0 ? text.indexOf('\n', at) : -1;
                if (end > at)
                    Port = quint16(text.mid(at + 17, end - at - 17).trimmed().toUInt());
            }
            if (Port == 0)
                QThread::msleep(20);
        }
        return Port != 0;
    }
    // Asks the server to quit through its standard input, allows it three seconds and then kills
    // it. The last wait collects a killed process before QProcess is destroyed.
    ~MailBenchServer() {
        Process.write("quit\n");
        if (!Process.waitForFinished(3000))
            Process.kill();
        Process.waitForFinished(3000);
    }
};

// 50 KB of header and text lines.
QByteArray mailBenchMessage(int Number) {
    // The empty line ends the header. The number appears in the subject alone, so the messages
    // differ there and are otherwise built alike.
    QByteArray text = "From: praxis@example.org\r\nTo: a@example.org\r\nSubject: Befund " +
                      QByteArray::number(Number) + "\r\n\r\n";
    // Whole lines of 69 bytes are added until 51 200 bytes are reached, so a message is never
    // shorter than that and less than one line longer. The byte check of the POP3 benchmark relies
    // on this lower bound.
    while (text.size() < 50 * 1024)
        text += "Zeile mit Befundtext, Werten und Bemerkungen zum Verlauf 0123456789\r\n";
    return text;
}

// Runs a script with its arguments and returns the milliseconds it prints. On failure it marks the
// benchmark as skipped and returns -1, which the callers' test for a positive time turns into a
// ratio of 0.
double mailBenchPython(const QString& Source, const QStringList& Arguments, benchmark::State& State) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), Source} + Arguments);
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        State.SkipWithError("python3 failed");
        return -1;
    }
    return python.readAllStandardOutput().trimmed().toDouble();
}

// Takes the port as its argument. The clock covers connecting, login, the retrievals and quit, the
// same span that is timed on our side.
const char* const kMailBenchPoplib = R"(
import poplib, sys, time
start = time.perf_counter()
pop = poplib.POP3("127.0.0.1", int(sys.argv[1]))
pop.user("korvanta")
pop.pass_("Bench-Wort-1")
count = pop.stat()[0]
for n in range(1, count + 1):
    pop.retr(n)
pop.quit()
print(round((time.perf_counter() - start) * 1000))
)";

void BM_Pop3Retrieve1000x50KB(benchmark::State& state) {
    using namespace korvanta;
    // Declared before the server, so it is destroyed after it: the server has ended before its
    // maildrop and transcript are removed.
    QTemporaryDir dir;
    for (int n = 1; n <= 1000; ++n) {
        // The number is padded to four digits, 0001.eml to 1000.eml, so the order of the names is
        // also the order of the numbers.
        QFile file(dir.filePath(QStringLiteral("%1.eml").arg(n, 4, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write(mailBenchMessage(n));
    }
    MailBenchServer server;
    // The messages are all written before the server starts. Its transcript goes into the same
    // folder, and the check for exactly 1000 messages below would fail if that file were taken for
    // a mail.
    if (!server.Start(QStringLiteral(KORVANTA_POP3_SERVER),
                      {QStringLiteral("--maildrop"), dir.path(), QStringLiteral("--password"),
                       QStringLiteral("Bench-Wort-1"), QStringLiteral("--login"), QStringLiteral("user")},
                      dir.filePath(QStringLiteral("transcript.txt")))) {
        state.SkipWithError("the POP3 stand-in did not start");
        return;
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The client is created, connected and disconnected within the clock, as the script does
        // with its own. Neither side deletes messages, so the next client finds the same 1000
        // again.
        TIdPOP3 pop;
        pop.Host = QStringLiteral("127.0.0.1");
        pop.Port = server.Port;
        pop.UserName = QStringLiteral("korvanta");
        pop.Password = QStringLiteral("Bench-Wort-1");
        pop.Connect();
        const int count = pop.CheckMessages();
        qint64 bytes = 0;
        for (int n = 1; n <= count; ++n)
            bytes += pop.RetrieveRaw(n).size();
        pop.Disconnect();
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        // 1000 messages of at least 51 200 bytes make 51 200 000 bytes. Fewer messages or
        // shortened ones would make our time look better than it is, so the run is given up.
        if (count != 1000 || bytes < 1000 * 50 * 1024) {
            state.SkipWithError("not every message came");
            return;
        }
        const double pythonMs =
            mailBenchPython(QString::fromLatin1(kMailBenchPoplib), {QString::number(server.Port)}, state);
        state.SetIterationTime(oursMs / 1000);
        state.counters["ours_ms"] = oursMs;
        state.counters["python_ms"] = pythonMs;
        state.counters["ratio"] = pythonMs > 0 ? oursMs / pythonMs : 0;
    }
}
BENCHMARK(BM_Pop3Retrieve1000x50KB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

// Takes the port and the path of the message, which is read before the clock starts. All 200 mails
// go over one connection and without a login.
const char* const kMailBenchSmtplib = R"(
import smtplib, sys, time
data = open(sys.argv[2], "rb").read()
start = time.perf_counter()
smtp = smtplib.SMTP("127.0.0.1", int(sys.argv[1]))
smtp.ehlo()
for n in range(200):
    smtp.sendmail("praxis@example.org", ["a@example.org"], data)
smtp.quit()
print(round((time.perf_counter() - start) * 1000))
)";

void BM_SmtpSend200x50KB(benchmark::State& state) {
    using namespace korvanta;
    QTemporaryDir dir;
    MailBenchServer server;
    // The program here is the interpreter, and the script's path is its first argument. That path
    // is joined at compile time from the source folder macro and the literal behind it.
    if (!server.Start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/smtp_standin.py"),
                       QStringLiteral("--folder"), dir.filePath(QStringLiteral("mails")),
                       QStringLiteral("--password"), QStringLiteral("Bench-Wort-1")},
                      dir.filePath(QStringLiteral("transcript.txt")))) {
        state.SkipWithError("the SMTP stand-in did not start");
        return;
    }
    TIdMessage msg;
    QByteArray text = mailBenchMessage(1);
    // QBuffer works on the array it is given and does not copy it, so text has to outlive the
    // buffer.
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    msg.LoadFromStream(buffer);
    // Python sends the bytes that TIdSMTP builds from msg, not the text loaded above, so that both
    // sides send the same message.
    const QByteArray bytes = TIdSMTP::MessageBytes(msg, {});
    {
        // The block closes the file, so its content is complete before smtplib's script opens it.
        QFile file(dir.filePath(QStringLiteral("message.eml")));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        TIdSMTP smtp;
        smtp.Host = QStringLiteral("127.0.0.1");
        smtp.Port = server.Port;
        // No login on our side, to match the script, although the server is started with a
        // password.
        smtp.AuthType = TIdSMTP::satNone;
        smtp.Connect();
        // The count has to stay equal to the range(200) of the script, or the ratio would compare
        // different amounts of work.
        for (int n = 0; n < 200; ++n)
            smtp.Send(msg);
        smtp.Disconnect();
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        const double pythonMs = mailBenchPython(
            QString::fromLatin1(kMailBenchSmtplib),
            {QString::number(server.Port), dir.filePath(QStringLiteral("message.eml"))}, state);
        state.SetIterationTime(oursMs / 1000);
        state.counters["ours_ms"] = oursMs;
        state.counters["python_ms"] = pythonMs;
        state.counters["ratio"] = pythonMs > 0 ? oursMs / pythonMs : 0;
    }
}
BENCHMARK(BM_SmtpSend200x50KB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

// The application object is created first because the benchmarks use Qt's processes. Initialize
// takes the library's own options out of argv, and the BENCHMARK lines have registered their
// functions before main begins.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
