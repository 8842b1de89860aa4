// The mail message model: addresses, the mixed part list, and MIME reading and writing checked
// against Python's email package (tools/netstandins/mail_oracle.py).

#include "objects/IdMessage.h"

#include "TestHelpers.h"
#include "net/TransferSettings.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// Checks the mail message model in three ways: against a Python script, by writing a message and
// reading it back, and on raw MIME bytes. For the first, one file is judged twice:
// idMessageOracleSummary runs the script and parses its JSON, and idMessageModelSummary builds the
// same keys from the model. idMessageKnownKeys drops what the model's summary does not have, and
// idMessageDepthFirst puts the parts into tree order when the model lists them differently from
// the written file. Later tests use idMessageSaved and idMessageLoad to move messages through
// memory buffers without files. One test changes the shared transfer settings and has to restore
// them itself.
QString idMessageOracle() {
    return QStringLiteral(KORVANTA_SOURCE_DIR "/tools/netstandins/mail_oracle.py");
}

// Waits up to a minute for the script. The checks are EXPECT because a function that returns a
// value cannot use ASSERT; after a failure the caller still gets whatever was printed.
QByteArray idMessageRunOracle(const QStringList& Arguments) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{idMessageOracle()} + Arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Output that is no JSON gives an empty object, so the comparison in the test fails instead of
// crashing.
QJsonObject idMessageOracleSummary(const QString& File) {
    return QJsonDocument::fromJson(idMessageRunOracle({QStringLiteral("summary"), File})).object();
}

// Text compared as lines, as the oracle does.
QString idMessageTextHash(const TStringList& Lines) {
    QString text = Lines.ToStringList().join(QLatin1Char('\n'));
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Attachments are compared byte by byte, without the line break rules used for texts.
QString idMessageFileHash(const QString& Path) {
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    return QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
}

// Takes the bare addresses in list order; display names are not part of the summary.
QJsonArray idMessageAddresses(const TIdEMailAddressList& List) {
    QJsonArray addresses;
    for (int i = 0; i < List.Count(); ++i)
        addresses.append(List.Items(i).Address());
    return addresses;
}

// The oracle's summary of what the model holds (the keys both sides know).
QJsonObject idMessageModelSummary(const TIdMessage& Msg) {
    QJsonArray parts;
    for (int i = 0; i < Msg.MessageParts.Count(); ++i) {
        // ParentPart is the list index of the containing part, with -1 for the top level, so a
        // parent has a meaning only together with the order of this list.
        const TIdMessagePart& part = Msg.MessageParts.Items(i);
        QJsonObject entry{{QStringLiteral("type"), part.ContentType()},
                          {QStringLiteral("parent"), part.ParentPart}};
        if (part.Kind() == TIdMessagePart::pkAttachment) {
            // The kind was checked just before, which the unchecked cast needs.
            const auto& attachment = static_cast<const TIdAttachmentFile&>(part);
            entry[QStringLiteral("kind")] = QStringLiteral("attachment");
            entry[QStringLiteral("filename")] = attachment.FileName;
            entry[QStringLiteral("sha256")] = idMessageFileHash(attachment.StoredPathName());
        } else {
            entry[QStringLiteral("kind")] = QStringLiteral("text");
            // A container has no content of its own to compare, so its entry carries no hash.
            if (!part.ContentType().startsWith(QLatin1String("multipart/")))
                entry[QStringLiteral("sha256")] = idMessageTextHash(static_cast<const TIdText&>(part).Body);
        }
        parts.append(entry);
    }
    // JSON objects compare by key, so the order of these entries is free, while the arrays inside
    // have to match in order.
    return {{QStringLiteral("subject"), Msg.Subject},
            {QStringLiteral("from"), idMessageAddresses(Msg.FromList)},
            {QStringLiteral("to"), idMessageAddresses(Msg.Recipients)},
            {QStringLiteral("cc"), idMessageAddresses(Msg.CCList)},
            {QStringLiteral("body"), idMessageTextHash(Msg.Body)},
            {QStringLiteral("parts"), parts}};
}

// The parts depth first, parents renumbered: the tree a part list stands for, whatever the order
// of its parts.
QJsonObject idMessageDepthFirst(QJsonObject Summary) {
    const QJsonArray parts = Summary[QStringLiteral("parts")].toArray();
    // Slot 0 holds the top-level parts, because parent -1 plus 1 is 0; the children of part i are
    // in slot i + 1. Parents must therefore lie between -1 and the last index.
    QList<QList<int>> children(parts.size() + 1);
    for (int i = 0; i < parts.size(); ++i)
        children[parts[i].toObject()[QStringLiteral("parent")].toInt() + 1].append(i);
    QJsonArray ordered;
    QList<std::pair<int, int>> stack; // (old index, new parent)
    // Pushed from last to first, because the stack hands out the last entry first; siblings so
    // keep their order.
    for (qsizetype i = children[0].size() - 1; i >= 0; --i)
        stack.append({children[0][i], -1});
    while (!stack.isEmpty()) {
        // Example with parents -1, 0, -1, 0: the old parts are taken in the order 0, 1, 3, 2, and
        // their new parents are -1, 0, 0, -1.
        const auto [index, parent] = stack.takeLast();
        QJsonObject entry = parts[index].toObject();
        entry[QStringLiteral("parent")] = parent;
        // The part's index in the new list, which its children receive as their parent.
        const int placed = int(ordered.size());
        ordered.append(entry);
        for (qsizetype i = children[index + 1].size() - 1; i >= 0; --i)
            stack.append({children[index + 1][i], placed});
    }
    Summary[QStringLiteral("parts")] = ordered;
    return Summary;
}

// These keys come from the script alone. The test of a written message checks two of them, bcc and
// x_priority, directly.
QJsonObject idMessageKnownKeys(QJsonObject Summary) {
    for (const char* key : {"bcc", "header_lines", "x_priority"})
        Summary.remove(QLatin1String(key));
    return Summary;
}

class IdMessageTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* Name) const { return dir.filePath(QLatin1String(Name)); }
    // The file is closed when the function returns, so its bytes are on disk before the caller
    // uses the path.
    QString WriteFile(const char* Name, const QByteArray& Bytes) const {
        QFile file(Path(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    }
};

TEST(IdEMailAddressTest, TextDomainAndUser) {
    // The rows cover a bare address, a name with blanks, a quoted name with a comma, an encoded
    // name that has to be decoded, and an empty text that leaves every field empty.
    struct TCase {
        const char* Text;
        const char* Name;
        const char* Address;
        const char* User;
        const char* Domain;
    } cases[] = {
        {"m.mueller@praxis.de", "", "m.mueller@praxis.de", "m.mueller", "praxis.de"},
        {"Dr. Maria Müller <m@praxis.de>", "Dr. Maria Müller", "m@praxis.de", "m", "praxis.de"},
        {"\"Müller, Maria\" <m@praxis.de>", "Müller, Maria", "m@praxis.de", "m", "praxis.de"},
        {"=?utf-8?q?J=C3=BCrgen?= <j@x.de>", "Jürgen", "j@x.de", "j", "x.de"},
        {"", "", "", "", ""},
    };
    for (const TCase& row : cases) {
        TIdEMailAddressItem item;
        item.SetText(QString::fromUtf8(row.Text));
        EXPECT_EQ(item.Name(), QString::fromUtf8(row.Name)) << row.Text;
        EXPECT_EQ(item.Address(), QString::fromUtf8(row.Address)) << row.Text;
        EXPECT_EQ(item.User(), QString::fromUtf8(row.User)) << row.Text;
        EXPECT_EQ(item.Domain(), QString::fromUtf8(row.Domain)) << row.Text;
    }
    TIdEMailAddressItem item;
    item.SetText(QStringLiteral("Müller, Maria <m@praxis.de>"));
    item.SetDomain(QStringLiteral("klinik.de"));
    item.SetUser(QStringLiteral("maria"));
    EXPECT_EQ(item.Address(), QStringLiteral("maria@klinik.de"));
    // The name is quoted where a header needs it, so the text parses back to the same item.
    TIdEMailAddressItem again;
    again.SetText(item.Text());
    EXPECT_EQ(again, item) << item.Text().toStdString();
}

TEST(IdEMailAddressTest, ListParsesDeletesAndRaisesOutside) {
    TIdEMailAddressList list;
    // Comma and semicolon both separate addresses, but the comma inside the quoted name does not,
    // so three entries result and not four.
    list.SetEMailAddresses(QStringLiteral("a@x.de, Bea <b@y.de>; \"C, D\" <c@z.de>"));
    EXPECT_EQ(list.EMailAddresses(), QStringLiteral("a@x.de, b@y.de, c@z.de"));
    list.Delete(0);
    EXPECT_EQ(list.Items(0).Name(), QStringLiteral("Bea"));
    // After the deletion two entries are left, with the indexes 0 and 1.
    EXPECT_THROW(list.Items(2), EListError);
    EXPECT_THROW(list.Delete(-1), EListError);
}

TEST_F(IdMessageTest, PythonWrittenMessagesReadAsPythonReadsThem) {
    for (const char* kind : {"mixed", "plain"}) {
        const QString file = Path(kind);
        // The script writes the message and later summarizes the same file, so both sides judge
        // identical bytes.
        idMessageRunOracle({QStringLiteral("write"), QLatin1String(kind), file});
        TIdMessage msg;
        msg.LoadFromFile(file);
        // The parts are not reordered here: a loaded message has to list them in the same order as
        // the script does.
        EXPECT_EQ(idMessageModelSummary(msg), idMessageKnownKeys(idMessageOracleSummary(file)))
            << kind << "\n"
            << QJsonDocument(idMessageModelSummary(msg)).toJson().toStdString();
    }
}

TEST_F(IdMessageTest, MessagesWeWriteReadInPythonAsMeant) {
    // The end of the content mixes line breaks with a zero byte, which any treatment as text would
    // damage. The length 4 is given because the zero would otherwise end the literal early.
    const QString pdf = WriteFile("befund.pdf", QByteArray(70000, '\xA5') + QByteArray("\r\n\0\n", 4));
    TIdMessage msg;
    msg.Subject = QStringLiteral("Befund für Jürgen");
    msg.FromList.SetEMailAddresses(QStringLiteral("Praxis Müller <praxis@example.org>"));
    msg.Recipients.SetEMailAddresses(QStringLiteral("a@example.org, b@example.org"));
    msg.CCList.SetEMailAddresses(QStringLiteral("c@example.org"));
    msg.BccList.SetEMailAddresses(QStringLiteral("geheim@example.org"));
    msg.Priority = TIdMessage::mpHighest;
    msg.Body.SetText(QStringLiteral("Vorwort"));
    // Has to be the first part, since the texts below name it as their parent by its index 0.
    TIdText* alternative = msg.MessageParts.AddText();
    alternative->SetContentType(QStringLiteral("multipart/alternative"));
    TIdText* plain = msg.MessageParts.AddText();
    // Without escaping, the literal "=3D" would be read back as "=", and the line of 200 letters
    // is longer than quoted-printable allows, so it has to be broken and joined again unnoticed.
    plain->Body.SetText(QStringLiteral("Grüße\r\n=3D keine Kodierung\r\n") + QString(200, QLatin1Char('x')));
    plain->ParentPart = 0;
    // Added between the two alternatives on purpose, which gives the list the parents -1, 0, -1,
    // 0.
    TIdAttachmentFile* attachment = msg.MessageParts.AddAttachment();
    attachment->SetContentType(QStringLiteral("application/pdf"));
    attachment->FileName = QStringLiteral("Überweisung März.pdf");
    attachment->SetStoredPathName(pdf);
    TIdText* html = msg.MessageParts.AddText();
    html->SetContentType(QStringLiteral("text/html"));
    html->Body.SetText(QStringLiteral("<p>Größe</p>"));
    html->ParentPart = 0;
    msg.SaveToFile(Path("out.eml"));

    const QJsonObject oracle = idMessageOracleSummary(Path("out.eml"));
    // The html part was added after the attachment: it still goes into its container.
    EXPECT_EQ(idMessageKnownKeys(oracle), idMessageDepthFirst(idMessageModelSummary(msg)))
        << QJsonDocument(oracle).toJson().toStdString();
    // Blind copies must not reach the written message. The search of the raw bytes below also
    // rules out that the address turns up somewhere else.
    EXPECT_EQ(oracle[QStringLiteral("bcc")].toArray(), QJsonArray());
    // The model's highest priority is written as the number 1.
    EXPECT_EQ(oracle[QStringLiteral("x_priority")].toString(), QStringLiteral("1"));
    QFile written(Path("out.eml"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.contains("geheim"));
    EXPECT_TRUE(bytes.contains("Content-Transfer-Encoding: quoted-printable"));
    EXPECT_TRUE(bytes.contains("Content-Transfer-Encoding: base64"));
    // Saving also leaves the generated header lines in the message, where they can be read
    // afterwards.
    EXPECT_EQ(msg.LastGeneratedHeaders.IndexOf(QStringLiteral("X-Priority: 1")) >= 0, true)
        << msg.LastGeneratedHeaders.Text().toStdString();
}

TEST_F(IdMessageTest, ScriptValuesAddNoHeaderLine) {
    TIdMessage msg;
    // A line break inside a value would start a new header line. Carriage return and line feed
    // each become a blank, hence the two blanks in the expected subject.
    msg.Subject = QStringLiteral("Hallo\r\nBcc: a@b");
    msg.Organization = QStringLiteral("Praxis\nX-Evil: 1");
    msg.FromList.Add().SetAddress(QStringLiteral("x@example.org\r\nBcc: a@b"));
    msg.ExtraHeaders.Add(QStringLiteral("X-Tag: eins\r\nBcc: a@b"));
    // A header name cannot contain a blank, so this line must not be written at all.
    msg.ExtraHeaders.Add(QStringLiteral("Kein Name: zwei"));
    msg.Body.Add(QStringLiteral("Text"));
    msg.SaveToFile(Path("out.eml"));
    const QJsonObject oracle = idMessageOracleSummary(Path("out.eml"));
    EXPECT_EQ(oracle[QStringLiteral("subject")].toString(), QStringLiteral("Hallo  Bcc: a@b"));
    EXPECT_EQ(oracle[QStringLiteral("bcc")].toArray(), QJsonArray());
    TIdMessage back;
    back.LoadFromFile(Path("out.eml"));
    // The beginning of each line is checked, not its content, because "Bcc:" may remain as
    // harmless text inside a value.
    for (int i = 0; i < back.Headers.Count(); ++i) {
        const QString line = back.Headers.Strings(i);
        EXPECT_FALSE(line.startsWith(QLatin1String("Bcc"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QLatin1String("X-Evil"), Qt::CaseInsensitive)) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QLatin1String("Kein"), Qt::CaseInsensitive)) << line.toStdString();
    }
    // The extra line itself is kept, again with two blanks in place of the line break.
    EXPECT_GE(back.Headers.IndexOf(QStringLiteral("X-Tag: eins  Bcc: a@b")), 0)
        << back.Headers.Text().toStdString();
}

TEST_F(IdMessageTest, HeaderFieldsSurviveWritingAndReading) {
    TIdMessage msg;
    msg.Subject = QStringLiteral("Ärger");
    msg.FromList.SetEMailAddresses(QStringLiteral("Praxis <p@x.de>"));
    msg.Sender.SetText(QStringLiteral("Sekretariat <s@x.de>"));
    msg.ReplyTo.SetEMailAddresses(QStringLiteral("r@x.de"));
    msg.Recipients.SetEMailAddresses(QStringLiteral("a@y.de, b@y.de"));
    msg.CCList.SetEMailAddresses(QStringLiteral("c@y.de"));
    msg.ReceiptRecipient.SetText(QStringLiteral("q@x.de"));
    msg.Organization = QStringLiteral("Gemeinschaftspraxis Süd");
    msg.References = QStringLiteral("<1@x.de> <2@x.de>");
    // Set without angle brackets; the id read back below has them.
    msg.SetInReplyTo(QStringLiteral("2@x.de"));
    msg.MsgId = QStringLiteral("abc@x.de");
    // A fixed offset of 3600 seconds, one hour, keeps the result independent of the time zone of
    // the machine.
    msg.Date = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15), QTimeZone(3600));
    msg.Priority = TIdMessage::mpLow;
    msg.NewsGroups.Add(QStringLiteral("de.test"));
    // The extra line is given as name=value and has to be written as "X-Praxis: 4711".
    msg.ExtraHeaders.Add(QStringLiteral("X-Praxis=4711"));
    msg.Body.SetText(QStringLiteral("Zeile 1\r\nZeile 2 ß"));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    msg.SaveToStream(buffer);
    // The same buffer is written and then read, so it has to be rewound in between.
    buffer.seek(0);

    TIdMessage back;
    back.LoadFromStream(buffer);
    EXPECT_EQ(back.Subject, msg.Subject);
    EXPECT_EQ(back.FromList.Items(0), msg.FromList.Items(0));
    EXPECT_EQ(back.Sender, msg.Sender);
    EXPECT_EQ(back.ReplyTo.EMailAddresses(), msg.ReplyTo.EMailAddresses());
    EXPECT_EQ(back.Recipients.EMailAddresses(), msg.Recipients.EMailAddresses());
    EXPECT_EQ(back.CCList.EMailAddresses(), msg.CCList.EMailAddresses());
    EXPECT_EQ(back.ReceiptRecipient.Address(), QStringLiteral("q@x.de"));
    EXPECT_EQ(back.Organization, msg.Organization);
    EXPECT_EQ(back.References, msg.References);
    EXPECT_EQ(back.InReplyTo(), QStringLiteral("<2@x.de>"));
    EXPECT_EQ(back.MsgId, msg.MsgId);
    // QDateTime compares the moment in time, so this would also hold if the date came back in
    // another zone.
    EXPECT_EQ(back.Date, msg.Date);
    EXPECT_EQ(back.Priority, TIdMessage::mpLow);
    EXPECT_EQ(back.NewsGroups.ToStringList(), QStringList{QStringLiteral("de.test")});
    EXPECT_GE(back.Headers.IndexOf(QStringLiteral("X-Praxis: 4711")), 0) << back.Headers.Text().toStdString();
    EXPECT_EQ(back.Body.ToStringList(), msg.Body.ToStringList());
    // A plain text message goes into Body and creates no part.
    EXPECT_EQ(back.MessageParts.Count(), 0);
}

TEST_F(IdMessageTest, ReceivedAttachmentGoesToAGeneratedTemporaryFile) {
    const QByteArray raw = "From: a@b.de\r\nSubject: x\r\nMIME-Version: 1.0\r\n"
                           "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
                           "--B\r\nContent-Type: text/plain\r\n\r\nHallo\r\n"
                           "--B\r\nContent-Type: application/octet-stream\r\n"
                           "Content-Disposition: attachment; filename=\"../../x\"\r\n"
                           "Content-Transfer-Encoding: base64\r\n\r\nSW5oYWx0\r\n--B--\r\n";
    QBuffer buffer;
    buffer.setData(raw);
    buffer.open(QIODevice::ReadOnly);
    TIdMessage msg;
    msg.LoadFromStream(buffer);
    auto* attachment =
        static_cast<TIdAttachmentFile*>(msg.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0));
    // ASSERT, because the following lines dereference the pointer.
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->FileName, QStringLiteral("../../x"));
    EXPECT_TRUE(attachment->FileIsTempFile());
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QFileInfo stored(attachment->StoredPathName());
    // The content is stored directly in the user's runtime directory, so the "../../" of the sent
    // name had no effect on the place.
    EXPECT_EQ(stored.absolutePath(), QFileInfo(runtime).absoluteFilePath());
    // Not even the last piece of the sent name is used for the stored file.
    EXPECT_NE(stored.fileName(), QStringLiteral("x"));
    // Neither group nor others may read or write the received content.
    EXPECT_EQ(stored.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(attachment->FileSize(), 6);
    // Copied first, because the attachment must not be used after ClearBody.
    const QString path = attachment->StoredPathName();
    msg.ClearBody();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IdMessageTest, BoundsAndFailures) {
    // Input beyond the in-memory bound is refused before it is parsed.
    const qint64 before = TransferSettings().MaxInMemoryBytes();
    TransferSettings().SetMaxInMemoryBytes(64);
    QBuffer big;
    // 14 bytes of header and 100 of body make 114, beyond the bound of 64.
    big.setData(QByteArray("Subject: x\r\n\r\n") + QByteArray(100, 'a'));
    big.open(QIODevice::ReadOnly);
    TIdMessage msg;
    msg.Subject = QStringLiteral("bleibt");
    EXPECT_THROW(msg.LoadFromStream(big), Exception);
    // The old subject shows that the refusal came before the message was emptied.
    EXPECT_EQ(msg.Subject, QStringLiteral("bleibt"));
    TransferSettings().SetMaxInMemoryBytes(before);

    // Content nested deeper than 32 containers stays one attachment.
    QByteArray nested = "Subject: tief\r\nMIME-Version: 1.0\r\n";
    // Opens 40 containers, each inside the one before; the loop further down closes them from the
    // innermost outwards.
    for (int depth = 0; depth < 40; ++depth)
        nested += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(depth) +
                  "\"\r\n\r\n--b" + QByteArray::number(depth) + "\r\n";
    nested += "Content-Type: text/plain\r\n\r\ninnen\r\n";
    for (int depth = 39; depth >= 0; --depth)
        nested += "--b" + QByteArray::number(depth) + "--\r\n";
    QBuffer deep;
    deep.setData(nested);
    deep.open(QIODevice::ReadOnly);
    msg.LoadFromStream(deep);
    // The outermost container is the message itself and no part, so 32 levels give 31 container
    // parts. The next one becomes the attachment, and the text at the bottom stays inside it
    // uncounted.
    EXPECT_EQ(msg.MessageParts.CountOf(TIdMessagePart::pkText), 31);
    ASSERT_EQ(msg.MessageParts.CountOf(TIdMessagePart::pkAttachment), 1);
    EXPECT_EQ(msg.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0)->ContentType(),
              QStringLiteral("multipart/mixed"));

    // An attachment whose content file is missing is an error, and no file is written.
    TIdMessage missing;
    // Setting the path does not look for the file; the error comes when saving needs the content.
    missing.MessageParts.AddAttachment()->SetStoredPathName(Path("fehlt.pdf"));
    EXPECT_THROW(missing.SaveToFile(Path("out.eml")), EFOpenError);
    EXPECT_FALSE(QFile::exists(Path("out.eml")));
    // A part list whose parents loop is written flat rather than lost.
    TIdMessage loop;
    for (int i = 0; i < 2; ++i) {
        TIdText* container = loop.MessageParts.AddText();
        container->SetContentType(QStringLiteral("multipart/related"));
        // Part 0 gets parent 1 and part 1 gets parent 0, so a walk down from the top level reaches
        // neither.
        container->ParentPart = 1 - i;
    }
    // Hangs below the loop, so it would be lost together with it. Three parts have to come back.
    loop.MessageParts.AddText()->ParentPart = 0;
    loop.SaveToFile(Path("loop.eml"));
    TIdMessage back;
    back.LoadFromFile(Path("loop.eml"));
    EXPECT_EQ(back.MessageParts.Count(), 3);
}

} // namespace
} // namespace korvanta::test

namespace korvanta::test {
namespace {

// A message as a server keeps it: a text with an 8-bit letter and a base64 attachment.
const QByteArray kIdMessageRaw =
    "From: Praxis <p@praxis.de>\r\nTo: a@b.de\r\nSubject: =?utf-8?q?Befund_M=C3=A4rz?=\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
    "--B\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
    "Content-Transfer-Encoding: 8bit\r\n\r\nGr\xfc\xdf"
    "e\r\n"
    "--B\r\nContent-Type: application/octet-stream\r\n"
    "Content-Disposition: attachment; filename=\"x.bin\"\r\n"
    "Content-Transfer-Encoding: base64\r\n\r\nSW5oYWx0\r\n--B--\r\n";

// Takes the message as non-const because saving also updates the header lines it keeps.
QByteArray idMessageSaved(TIdMessage& Msg) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Msg.SaveToStream(out);
    return out.data();
}

// Exceptions from loading pass through to the caller, which the test of blocked attachments relies
// on.
void idMessageLoad(TIdMessage& Msg, const QByteArray& Bytes) {
    QBuffer in;
    in.setData(Bytes);
    in.open(QIODevice::ReadOnly);
    Msg.LoadFromStream(in);
}

TEST_F(IdMessageTest, NoDecodeAndNoEncodePassAMessageOnAsItCame) {
    TIdMessage msg;
    msg.NoDecode = true;
    idMessageLoad(msg, kIdMessageRaw);
    // The header fields are read; the content is not taken apart.
    EXPECT_EQ(msg.Subject, QStringLiteral("Befund März"));
    EXPECT_EQ(msg.MessageParts.Count(), 0);
    // The body starts with the first boundary line, so the MIME structure is kept as plain lines.
    EXPECT_EQ(msg.Body.Strings(0), QStringLiteral("--B"));
    // The two 8-bit bytes are read as letters, and saving has to turn them back into the same
    // bytes for the comparison below.
    EXPECT_TRUE(msg.Body.ToStringList().contains(QStringLiteral("Gr\u00fc\u00dfe")));
    msg.NoEncode = true;
    // Compared with the original bytes, so header lines, their order and the line ends have to be
    // unchanged.
    EXPECT_EQ(idMessageSaved(msg).toStdString(), kIdMessageRaw.toStdString());

    // Decoded as always without the switch; a header line of blind copies never goes out.
    TIdMessage decoded;
    idMessageLoad(decoded, kIdMessageRaw);
    EXPECT_EQ(decoded.MessageParts.CountOf(TIdMessagePart::pkAttachment), 1);
    // Added to the received header lines, which NoEncode writes as they are, except for this one.
    msg.Headers.Add(QStringLiteral("Bcc: geheim@b.de"));
    EXPECT_FALSE(idMessageSaved(msg).contains("geheim"));

    // A message built here holds no header lines: NoEncode writes the ones it would be sent with.
    TIdMessage built;
    built.Subject = QStringLiteral("Roh");
    built.Recipients.SetEMailAddresses(QStringLiteral("a@b.de"));
    // In quoted-printable "=41" would stand for "A"; written raw, it has to stay as it is.
    built.Body.Add(QStringLiteral("=41 bleibt"));
    built.NoEncode = true;
    const QByteArray raw = idMessageSaved(built);
    EXPECT_TRUE(raw.contains("Subject: Roh\r\n")) << raw.toStdString();
    // One empty line separates header and body, and the body line ends the message.
    EXPECT_TRUE(raw.endsWith("\r\n\r\n=41 bleibt\r\n")) << raw.toStdString();
}

TEST_F(IdMessageTest, ASinglePartMimeMessageKeepsItsOneContent) {
    const QByteArray pdf =
        "From: p@praxis.de\r\nSubject: PDF\r\nMIME-Version: 1.0\r\n"
        "Content-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"b.pdf\"\r\n"
        "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n";
    TIdMessage msg;
    idMessageLoad(msg, pdf);
    // Loading sets the switch, so a message that is passed on keeps its form without help from the
    // caller.
    EXPECT_TRUE(msg.IsMsgSinglePartMime);
    ASSERT_EQ(msg.MessageParts.Count(), 1);
    // Written back as it came: one part, no container.
    TIdMessage back;
    idMessageLoad(back, idMessageSaved(msg));
    EXPECT_TRUE(back.IsMsgSinglePartMime);
    EXPECT_EQ(back.ContentType(), QStringLiteral("application/pdf"));
    ASSERT_EQ(back.MessageParts.Count(), 1);
    // Eight base64 characters with one padding sign stand for five bytes.
    EXPECT_EQ(static_cast<TIdAttachmentFile&>(back.MessageParts.Items(0)).FileSize(), 5);
    // Without the switch the part goes into a container.
    msg.IsMsgSinglePartMime = false;
    // The same message object is loaded again: the switch and the content type now come from the
    // new input and not from the earlier load.
    idMessageLoad(back, idMessageSaved(msg));
    EXPECT_FALSE(back.IsMsgSinglePartMime);
    EXPECT_EQ(back.ContentType(), QStringLiteral("multipart/mixed"));

    // A body of another type than text, and a multipart message read.
    TIdMessage html;
    html.IsMsgSinglePartMime = true;
    html.SetContentType(QStringLiteral("application/json"));
    // With no part added, the body is the one content of the message and goes out under the type
    // set above.
    html.Body.Add(QStringLiteral("{\"a\": 1}"));
    idMessageLoad(back, idMessageSaved(html));
    EXPECT_EQ(back.ContentType(), QStringLiteral("application/json"));
    idMessageLoad(back, kIdMessageRaw);
    EXPECT_FALSE(back.IsMsgSinglePartMime);

    // More than one content cannot go into one part: nothing is written.
    TIdMessage two;
    two.IsMsgSinglePartMime = true;
    two.MessageParts.AddText()->Body.Add(QStringLiteral("a"));
    two.MessageParts.AddText()->Body.Add(QStringLiteral("b"));
    // The error names the number of parts, and it comes before the file is created, as the next
    // check shows.
    EXPECT_EQ(MessageOf<Exception>([&] { two.SaveToFile(Path("two.eml")); }),
              QStringLiteral("Eine einteilige MIME-Nachricht hat genau einen Inhalt; diese hat 2 Teile."));
    EXPECT_FALSE(QFile::exists(Path("two.eml")));
}

TEST_F(IdMessageTest, AnAttachmentThatCannotBeStoredIsBlocked) {
    // Runs the same failure with both settings of the switch: once the attachment is marked, once
    // loading raises.
    for (const bool raise : {false, true}) {
        SCOPED_TRACE(raise ? "raising" : "marking");
        TIdMessage msg;
        msg.ExceptionOnBlockedAttachments = raise;
        QString raised;
        {
            // A disk that is full: the content file stays empty.
            ScopedFileSizeLimit full(0);
            // The message is loaded from memory, so the limit hits nothing but the attachment's
            // content file. It ends at the brace, before the checks.
            raised = MessageOf<Exception>([&] { idMessageLoad(msg, kIdMessageRaw); });
        }
        if (raise) {
            EXPECT_EQ(raised, QStringLiteral("Der Anhang \"x.bin\" ist blockiert."));
            // Loading was broken off by the exception, so the content of the message is not
            // checked in this case.
            continue;
        }
        EXPECT_EQ(raised, QStringLiteral("<no exception>"));
        EXPECT_EQ(msg.Subject, QStringLiteral("Befund März"));
        // The text part is there although the attachment could not be stored.
        EXPECT_EQ(msg.MessageParts.CountOf(TIdMessagePart::pkText), 1);
        auto* attachment =
            static_cast<TIdAttachmentFile*>(msg.MessageParts.NthOf(TIdMessagePart::pkAttachment, 0));
        ASSERT_NE(attachment, nullptr);
        EXPECT_TRUE(attachment->AttachmentBlocked);
        EXPECT_EQ(attachment->FileName, QStringLiteral("x.bin"));
        // A blocked attachment keeps its name but points to no file, so it does not count as
        // holding a temporary one either.
        EXPECT_TRUE(attachment->StoredPathName().isEmpty());
        EXPECT_FALSE(attachment->FileIsTempFile());
    }
}

} // namespace
} // namespace korvanta::test
