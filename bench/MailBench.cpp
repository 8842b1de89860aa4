// A mail message of 50 MB (a short text and one attachment of random bytes) written to a file and
// read back, the attachment decoded into its temporary file, beside Python's email package doing
// the same in one process (its own clock, so the interpreter's start does not count). Each run
// reports ours_ms, python_ms and their ratio (goal: not slower than Python).
#include "IdMessage.h"
#include "net/TransferSettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kMailBenchAttachmentBytes = qint64(50) * 1024 * 1024;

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
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) {
        state.SkipWithError("python3 is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("befund.bin"));
    {
        QFile file(content);
        file.open(QIODevice::WriteOnly);
        QByteArray bytes(kMailBenchAttachmentBytes, Qt::Uninitialized);
        QRandomGenerator(4711).fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        file.write(bytes);
    }
    TransferSettings().SetMaxInMemoryBytes(qint64(256) * 1024 * 1024);
    for (auto _ : state) {
        TIdMessage msg;
        msg.FromList.SetEMailAddresses(QStringLiteral("praxis@example.org"));
        msg.Recipients.SetEMailAddresses(QStringLiteral("a@example.org"));
        msg.Subject = QStringLiteral("Befund");
        msg.MessageParts.AddText()->Body.SetText(QStringLiteral("Guten Tag,\nanbei der Befund."));
        TIdAttachmentFile* attachment = msg.MessageParts.AddAttachment();
        attachment->FileName = QStringLiteral("befund.bin");
        attachment->SetStoredPathName(content);

        QElapsedTimer timer;
        timer.start();
        msg.SaveToFile(dir.filePath(QStringLiteral("ours.eml")));
        TIdMessage back;
        back.LoadFromFile(dir.filePath(QStringLiteral("ours.eml")));
        const double oursMs = double(timer.nsecsElapsed()) / 1e6;
        if (back.MessageParts.CountOf(TIdMessagePart::pkAttachment) != 1 ||
            static_cast<TIdAttachmentFile*>(back.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0))
                    ->FileSize() != kMailBenchAttachmentBytes) {
            state.SkipWithError("the attachment did not come back whole");
            return;
        }

        QProcess python;
        python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kMailBenchPython),
                                                 content, dir.filePath(QStringLiteral("python.eml")),
                                                 dir.filePath(QStringLiteral("python.bin"))});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        const double pythonMs = python.readAllStandardOutput().trimmed().toDouble();
        state.SetIterationTime(oursMs / 1000);
        state.counters["ours_ms"] = oursMs;
        state.counters["python_ms"] = pythonMs;
        state.counters["ratio"] = pythonMs > 0 ? oursMs / pythonMs : 0;
    }
}
BENCHMARK(BM_MailWriteAndParse50MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
