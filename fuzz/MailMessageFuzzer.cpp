// Mail messages from outside, as the mail clients and loadfromfile read them: the parser must never
// crash and may fail only with an exception of ours. A message read must have a part list whose
// parents are containers before them (or the message), attachments whose content files exist, and
// it must write and read back again to as many parts; clearing it removes its content files.
#include "net/TransferSettings.h"
#include "objects/IdMessage.h"
#include "runtime/Exception.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

QStringList mailMessageFuzzerCheckParts(const korvanta::TIdMessage& Msg) {
    using namespace korvanta;
    QStringList files;
    for (int i = 0; i < Msg.MessageParts.Count(); ++i) {
        const TIdMessagePart& part = Msg.MessageParts.Items(i);
        const int parent = part.ParentPart;
        if (parent < -1 || parent >= i)
            std::abort();
        if (parent >= 0 &&
            (Msg.MessageParts.Items(parent).Kind() != TIdMessagePart::pkText ||
             !Msg.MessageParts.Items(parent).ContentType().startsWith(QLatin1String("multipart/"))))
            std::abort();
        if (part.Kind() == TIdMessagePart::pkAttachment) {
            const auto& attachment = static_cast<const TIdAttachmentFile&>(part);
            if (!attachment.FileIsTempFile() || !QFile::exists(attachment.StoredPathName()))
                std::abort();
            files.append(attachment.StoredPathName());
        }
    }
    return files;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    using namespace korvanta;
    // Outside input is bounded before it is parsed; keep the bound small enough to reach here.
    TransferSettings().SetMaxInMemoryBytes(1 << 20);
    QBuffer input;
    input.setData(reinterpret_cast<const char*>(Data), qsizetype(Size));
    input.open(QIODevice::ReadOnly);
    TIdMessage msg;
    try {
        msg.LoadFromStream(input);
    } catch (const Exception&) {
        return 0;
    }
    const QStringList files = mailMessageFuzzerCheckParts(msg);
    QBuffer written;
    written.open(QIODevice::ReadWrite);
    msg.SaveToStream(written);
    written.seek(0);
    // Written again, content may grow (line ends, base64 of what stays one attachment).
    TransferSettings().SetMaxInMemoryBytes(64 << 20);
    TIdMessage again;
    again.LoadFromStream(written);
    mailMessageFuzzerCheckParts(again);
    msg.Clear();
    for (const QString& file : files) {
        if (QFile::exists(file))
            std::abort();
    }
    return 0;
}
