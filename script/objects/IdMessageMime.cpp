// Reading and writing messages through GMime. Its headers come first: GLib's names clash with Qt's
// keyword macros, so this file stays out of the precompiled header and the batched build.
#include <gmime/gmime.h>

#include "objects/IdMessage.h"
#include "objects/IdMessageMime_p.h"
#include "runtime/Exception.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace korvanta {

namespace {

// Deeper containers stay one attachment, read or written.
constexpr int kIdMessageMaxDepth = 32;

// Gives back the one reference a smart pointer holds on a GObject.
struct TIdMessageGUnref {
    void operator()(gpointer Object) const {
        if (Object)
            g_object_unref(Object);
    }
};
// For objects whose reference belongs to us: those made by a _new or parse function. Pointers from
// GMime's getters are borrowed from their parent and stay raw here; releasing one would take a
// reference the parent still counts on.
template <typename T> using TIdMessageGPtr = std::unique_ptr<T, TIdMessageGUnref>;

// Strings GMime hands over are allocated by GLib and have to go back through g_free, not delete.
struct TIdMessageGFree {
    void operator()(gpointer Memory) const { g_free(Memory); }
};
using TIdMessageGString = std::unique_ptr<char, TIdMessageGFree>;

QString idMessageText(const char* Utf8) {
    // A missing header or parameter comes as null and becomes an empty string, so callers need no
    // check of their own.
    return Utf8 ? QString::fromUtf8(Utf8) : QString();
}

// A single-line value as it may go into a header: no CR or LF can start a line of its own.
QByteArray idMessageHeaderValue(QString Value) {
    // Each of the two characters becomes one blank: "a" CR LF "Bcc: x" stays one value, "a  Bcc:
    // x".
    Value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Value.toUtf8();
}

// The raw header lines of an object, each unfolded into one line "Name: value".
void idMessageRawHeaders(GMimeObject* Object, TStringList& Lines) {
    Lines.Clear();
    GMimeHeaderList* list = g_mime_object_get_header_list(Object);
    const int count = g_mime_header_list_get_count(list);
    for (int i = 0; i < count; ++i) {
        GMimeHeader* header = g_mime_header_list_get_header_at(list, i);
        QString value = idMessageText(g_mime_header_get_raw_value(header));
        // Only the line breaks go. The blank or tab that begins a folded line remains and keeps
        // the words apart.
        value.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        Lines.Add(idMessageText(g_mime_header_get_name(header)) + QStringLiteral(": ") + value.trimmed());
    }
}

void idMessageAddresses(InternetAddressList* List, std::vector<std::pair<QString, QString>>& Into) {
    if (!List)
        return;
    const int count = internet_address_list_length(List);
    for (int i = 0; i < count; ++i) {
        InternetAddress* address = internet_address_list_get_address(List, i);
        if (INTERNET_ADDRESS_IS_GROUP(address)) {
            // A group's members are taken into the same flat list at the group's place; the
            // group's own name is dropped.
            idMessageAddresses(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(address)), Into);
        } else if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            Into.emplace_back(
                idMessageText(internet_address_get_name(address)),
                idMessageText(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address))));
        }
    }
}

void idMessageFillList(TIdEMailAddressList& Target, InternetAddressList* List) {
    std::vector<std::pair<QString, QString>> addresses;
    idMessageAddresses(List, addresses);
    // The old entries go even when List is null, so a header that is missing leaves an empty list.
    Target.Clear();
    for (const auto& [name, address] : addresses) {
        TIdEMailAddressItem& item = Target.Add();
        item.SetName(name);
        item.SetAddress(address);
    }
}

void idMessageFillItem(TIdEMailAddressItem& Target, InternetAddressList* List) {
    TIdEMailAddressList list;
    idMessageFillList(list, List);
    // Only the first address counts for a single-address field; without one the target is emptied
    // rather than left with its old value.
    Target = list.Count() > 0 ? list.Items(0) : TIdEMailAddressItem();
}

QString idMessageHeader(GMimeObject* Object, const char* Name) {
    return idMessageText(g_mime_object_get_header(Object, Name)).trimmed();
}

QString idMessageMimeType(GMimeObject* Object) {
    GMimeContentType* type = g_mime_object_get_content_type(Object);
    if (!type)
        return QStringLiteral("text/plain");
    TIdMessageGString text(g_mime_content_type_get_mime_type(type));
    // Lower case matters: idMessageIsContainer compares with "multipart/" exactly, so a received
    // "Multipart/Mixed" must be folded here to be written as a container again.
    return idMessageText(text.get()).toLower();
}

QString idMessageCharset(GMimeObject* Object) {
    GMimeContentType* type = g_mime_object_get_content_type(Object);
    return type ? idMessageText(g_mime_content_type_get_parameter(type, "charset")) : QString();
}

void idMessagePartFields(GMimeObject* Object, TIdMessagePart& Part) {
    Part.SetContentType(idMessageMimeType(Object));
    // Assigned directly, after the type: the type passed above carries no parameters, so the
    // setter would not clear a charset that is absent here.
    Part.CharSet = idMessageCharset(Object);
    Part.ContentTransfer = idMessageHeader(Object, "Content-Transfer-Encoding").toLower();
    Part.ContentID = idMessageText(g_mime_object_get_content_id(Object));
    Part.ContentLocation = idMessageHeader(Object, "Content-Location");
    Part.ContentDisposition = idMessageText(g_mime_object_get_disposition(Object));
    Part.IsEncoded = true;
    idMessageRawHeaders(Object, Part.Headers);
}

// The content of Object decoded (a part) or as it stands (anything else) into a new temporary file.
void idMessageWriteContent(GMimeObject* Object, TIdAttachmentFile& Attachment) {
    auto file = Attachment.CreateTempContent();
    // The descriptor exists only while the file is open, so it is duplicated before the close. The
    // copy then belongs to the GMime stream, which closes it when it is freed; sharing one
    // descriptor would close it twice. The cast holds because CreateTempContent makes a
    // QTemporaryFile.
    const int fd = dup(static_cast<QFileDevice*>(file.get())->handle());
    file->close();
    if (fd < 0)
        throw EFCreateError(QStringLiteral("Anhang kann nicht geschrieben werden."));
    TIdMessageGPtr<GMimeStream> stream(g_mime_stream_fs_new(fd));
    gssize written = 0;
    // The data wrapper removes the transfer encoding, so a base64 attachment lands in the file as
    // its real bytes. A part without content leaves an empty file and is no error.
    if (GMIME_IS_PART(Object)) {
        GMimeDataWrapper* content = g_mime_part_get_content(GMIME_PART(Object));
        written = content ? g_mime_data_wrapper_write_to_stream(content, stream.get()) : 0;
    } else {
        // An attached message is stored from its own headers on, without the header of the part
        // around it. Anything else, such as a container nested too deeply, is stored complete with
        // its headers.
        GMimeObject* inner = GMIME_IS_MESSAGE_PART(Object)
                                 ? GMIME_OBJECT(g_mime_message_part_get_message(GMIME_MESSAGE_PART(Object)))
                                 : Object;
        written = inner ? g_mime_object_write_to_stream(inner, nullptr, stream.get()) : 0;
    }
    // A file that ran full stops the stream short (eos) rather than failing the write.
    if (written < 0 || g_mime_stream_eos(stream.get()) || g_mime_stream_flush(stream.get()) < 0)
        throw EFCreateError(
            QStringLiteral("Anhang kann nicht geschrieben werden: %1").arg(Attachment.StoredPathName()));
}

bool idMessageIsBodyText(GMimeObject* Object) {
    // A text with a file name counts as an attachment even when its disposition is inline. The
    // type check comes first because the cast to a part needs it.
    if (!GMIME_IS_TEXT_PART(Object) || g_mime_part_get_filename(GMIME_PART(Object)))
        return false;
    const char* disposition = g_mime_object_get_disposition(Object);
    return !disposition || g_ascii_strcasecmp(disposition, "attachment") != 0;
}

QString idMessageTextOf(GMimeObject* Object) {
    // GMime undoes the transfer encoding and converts from the part's charset, so the result is
    // UTF-8 and fits idMessageText.
    TIdMessageGString text(g_mime_text_part_get_text(GMIME_TEXT_PART(Object)));
    return idMessageText(text.get());
}

// Adds Object and, for a container, what is inside it to the flat list, a container before its
// content. A mixed message of an alternative (plain, html) and a PDF gives 0: alternative with
// parent -1, 1: plain with parent 0, 2: html with parent 0, 3: PDF with parent -1.
void idMessageReadPart(GMimeObject* Object, int Parent, int Depth, TIdMessage& Msg) {
    // A container beyond the bound falls through to the attachment branch: it is no text part, so
    // its whole content is stored as one file and the recursion ends.
    if (GMIME_IS_MULTIPART(Object) && Depth <= kIdMessageMaxDepth) {
        TIdText* container = Msg.MessageParts.AddText();
        idMessagePartFields(Object, *container);
        container->ParentPart = Parent;
        // Taken before the children are added, while the container is still the last entry; they
        // all name it as their parent.
        const int index = Msg.MessageParts.Count() - 1;
        GMimeMultipart* multipart = GMIME_MULTIPART(Object);
        const int count = g_mime_multipart_get_count(multipart);
        for (int i = 0; i < count; ++i)
            idMessageReadPart(g_mime_multipart_get_part(multipart, i), index, Depth + 1, Msg);
        return;
    }
    if (idMessageIsBodyText(Object)) {
        TIdText* text = Msg.MessageParts.AddText();
        idMessagePartFields(Object, *text);
        text->ParentPart = Parent;
        text->Body.SetText(idMessageTextOf(Object));
        return;
    }
    // Entered in the list before its content is written, so that an attachment that fails still
    // shows up with its name and headers.
    TIdAttachmentFile* attachment = Msg.MessageParts.AddAttachment();
    idMessagePartFields(Object, *attachment);
    attachment->ParentPart = Parent;
    // Attached messages and containers stored whole are no GMimePart and keep an empty FileName.
    if (GMIME_IS_PART(Object))
        attachment->FileName = idMessageText(g_mime_part_get_filename(GMIME_PART(Object)));
    try {
        idMessageWriteContent(Object, *attachment);
        // A content file that is gone at once was taken away (a virus scanner does that).
        if (!QFileInfo::exists(attachment->StoredPathName()))
            throw EFCreateError(QStringLiteral("Anhang kann nicht gespeichert werden."));
    } catch (const Exception&) {
        // The rest of the message is read all the same; the part says that its content is missing.
        attachment->SetStoredPathName(QString());
        attachment->AttachmentBlocked = true;
        // Raised after the part is marked. The message then holds what was read up to here, not
        // its former content.
        if (Msg.ExceptionOnBlockedAttachments)
            throw Exception(QStringLiteral("Der Anhang \"%1\" ist blockiert.").arg(attachment->FileName));
    }
}

// The header lines of the message in their order, each unfolded into one; as bytes (Latin1) or as
// UTF-8 where it is valid.
void idMessageMessageHeaders(const QByteArray& Bytes, bool Latin1, TStringList& Lines) {
    Lines.Clear();
    QStringList lines;
    qsizetype pos = 0;
    while (pos < Bytes.size()) {
        // Lines may end in LF or CR LF. A last line without an end runs to the end of the data,
        // and pos then lies beyond it, which ends the loop.
        qsizetype end = Bytes.indexOf('\n', pos);
        if (end < 0)
            end = Bytes.size();
        QByteArray line = Bytes.mid(pos, end - pos);
        pos = end + 1;
        if (line.endsWith('\r'))
            line.chop(1);
        // The first empty line ends the header; the body is not looked at.
        if (line.isEmpty())
            break;
        QString text = Latin1 ? QString::fromLatin1(line) : QString::fromUtf8(line);
        // A replacement character shows that the bytes were not valid UTF-8. The line is then
        // taken byte by byte: a single 0xE4 becomes "ä" instead of being lost.
        if (!Latin1 && text.contains(QChar::ReplacementCharacter))
            text = QString::fromLatin1(line);
        // A line that starts with a blank or tab continues the one before and keeps that
        // character: "Subject: a" and " b" give "Subject: a b". At the very start there is nothing
        // to continue, so it stands as its own line.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !lines.isEmpty())
            lines.last() += text;
        else
            lines << text;
    }
    for (const QString& line : lines)
        Lines.Add(line);
}

// The body as it came: everything after the header's empty line.
QByteArray idMessageRawBody(const QByteArray& Bytes) {
    qsizetype pos = 0;
    while (pos < Bytes.size()) {
        qsizetype end = Bytes.indexOf('\n', pos);
        if (end < 0)
            return QByteArray();
        // The length without the CR. The test end > pos keeps the index from reaching before the
        // line, or before the data at position 0. In "A: b" CR LF CR LF "Hi" the first line has
        // length 4, the second 0, and "Hi" is returned.
        const qsizetype length = end - pos - (end > pos && Bytes[end - 1] == '\r' ? 1 : 0);
        if (length == 0)
            return Bytes.mid(end + 1);
        pos = end + 1;
    }
    return QByteArray();
}

// Text of 8-bit bytes as it came (NoDecode) goes back byte for byte; beyond that, UTF-8.
QByteArray idMessageRawBytes(const QString& Text) {
    // Decided for the whole text passed in: "ä" alone goes out as the single byte 0xE4, but one
    // "€" in the same text turns all of it into UTF-8. The caller passes the header as one text
    // and the body line by line.
    const bool bytes = std::all_of(Text.cbegin(), Text.cend(), [](QChar c) { return c.unicode() <= 0xFF; });
    return bytes ? Text.toLatin1() : Text.toUtf8();
}

QDateTime idMessageDate(GDateTime* Date) {
    // A message without a readable date gets an invalid Date, which UseNowForDate reports as
    // unset.
    if (!Date)
        return {};
    const qint64 seconds = g_date_time_to_unix(Date);
    // GLib counts the offset in microseconds, QTimeZone in seconds: one hour east is 3600000000 /
    // 1000000 = 3600. The sender's offset is thus kept and written out again.
    const int offset = int(g_date_time_get_utc_offset(Date) / G_TIME_SPAN_SECOND);
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone(offset));
}

TIdMessage::TIdMessagePriority idMessagePriorityOf(const QString& Value) {
    // Only the first character counts, so "1 (Highest)" reads as 1. The value 3, other digits and
    // text without a leading digit (toInt gives 0) mean normal.
    switch (Value.left(1).toInt()) {
    case 1:
        return TIdMessage::mpHighest;
    case 2:
        return TIdMessage::mpHigh;
    case 4:
        return TIdMessage::mpLow;
    case 5:
        return TIdMessage::mpLowest;
    default:
        return TIdMessage::mpNormal;
    }
}

// ---- writing ----

void idMessageSetHeader(GMimeObject* Object, const char* Name, const QString& Value) {
    // A blank value writes no header at all, so unset fields leave no empty lines in the message.
    if (!Value.trimmed().isEmpty())
        g_mime_object_set_header(Object, Name, idMessageHeaderValue(Value).constData(), "utf-8");
}

// Returns a new reference that the caller has to release.
InternetAddress* idMessageMailbox(const TIdEMailAddressItem& Item) {
    return internet_address_mailbox_new(idMessageHeaderValue(Item.Name()).constData(),
                                        idMessageHeaderValue(Item.Address()).constData());
}

void idMessagePutList(GMimeMessage* Message, GMimeAddressType Type, const TIdEMailAddressList& List) {
    // Borrowed: the list belongs to the message, and adding to it changes the message directly.
    InternetAddressList* target = g_mime_message_get_addresses(Message, Type);
    for (int i = 0; i < List.Count(); ++i) {
        // Entries without an address are passed over, among them the empty one that
        // TIdMessage::From adds and a Sender that was never set.
        if (List.Items(i).Address().trimmed().isEmpty())
            continue;
        TIdMessageGPtr<InternetAddress> mailbox(idMessageMailbox(List.Items(i)));
        // The list takes a reference of its own; ours goes with mailbox at the end of the round.
        internet_address_list_add(target, mailbox.get());
    }
}

void idMessagePutItem(GMimeMessage* Message, GMimeAddressType Type, const TIdEMailAddressItem& Item) {
    // Goes through a list of one, so that a single address follows the same rules, the skipping of
    // an empty one included.
    TIdEMailAddressList list;
    list.Add() = Item;
    idMessagePutList(Message, Type, list);
}

// "Name: value" or "Name=value" lines; a line whose name is no header name is left out.
void idMessagePutExtraHeaders(GMimeObject* Object, const TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString line = Lines.Strings(i);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The first separator of either kind wins: "X-A: b=c" splits at the colon, "X-A=b:c" at
        // the equals sign. With neither, the result is -1; a line that begins with one gives 0;
        // both are left out.
        const qsizetype split = colon < 0 ? equals : (equals < 0 ? colon : qMin(colon, equals));
        if (split <= 0)
            continue;
        const QString name = line.left(split).trimmed();
        // A name may hold only visible ASCII, 33 to 126, without a colon. A blank or control
        // character in it would spoil the header line.
        const bool isName = !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) {
            return c.unicode() > 32 && c.unicode() < 127 && c != QLatin1Char(':');
        });
        if (!isName)
            continue;
        const QByteArray value = idMessageHeaderValue(line.mid(split + 1).trimmed());
        // Appended rather than set, so that several lines of the same name all reach the message.
        g_mime_object_append_header(Object, name.toLatin1().constData(), value.constData(), "utf-8");
    }
}

GMimeContentEncoding idMessageEncodingOf(const QString& Named, GMimeContentEncoding Default) {
    if (Named.trimmed().isEmpty())
        return Default;
    const GMimeContentEncoding encoding =
        g_mime_content_encoding_from_string(Named.trimmed().toLatin1().constData());
    // GMime answers DEFAULT for a name it does not know; such a name is treated as if none had
    // been given.
    return encoding == GMIME_CONTENT_ENCODING_DEFAULT ? Default : encoding;
}

std::pair<QByteArray, QByteArray> idMessageTypeParts(const QString& Type, const char* DefaultType,
                                                     const char* DefaultSubtype) {
    const qsizetype slash = Type.indexOf(QLatin1Char('/'));
    // Both halves have to be there, else both defaults apply: "html", "/html" and "text/" are all
    // replaced, never mixed with half a default.
    if (slash <= 0 || slash == Type.size() - 1)
        return {DefaultType, DefaultSubtype};
    return {idMessageHeaderValue(Type.left(slash).trimmed()),
            idMessageHeaderValue(Type.mid(slash + 1).trimmed())};
}

void idMessagePartHeaders(GMimeObject* Object, const TIdMessagePart& Part) {
    if (!Part.ContentID.trimmed().isEmpty())
        g_mime_object_set_content_id(Object, idMessageHeaderValue(Part.ContentID.trimmed()).constData());
    idMessageSetHeader(Object, "Content-Location", Part.ContentLocation);
    idMessagePutExtraHeaders(Object, Part.ExtraHeaders);
}

// Makes a text part and returns a reference the caller owns. The part's own headers are not set
// here; callers add them with idMessagePartHeaders where the text comes from the part list.
GMimeObject* idMessageTextObject(const QString& ContentType, const TStringList& Body,
                                 const QString& Transfer) {
    auto [type, subtype] = idMessageTypeParts(ContentType, "text", "plain");
    // The object is a text part whatever was asked for; of another main type not even the subtype
    // is used, so "application/json" becomes text/plain.
    GMimeTextPart* part = g_mime_text_part_new_with_subtype(type == "text" ? subtype.constData() : "plain");
    // Each line gets its end, the last one included, while an empty body stays empty: "a", "b"
    // give "a\nb\n". The line ends become CR LF only when the message is written.
    const QByteArray text = Body.ToStringList().join(QLatin1Char('\n')).toUtf8() + (Body.Count() ? "\n" : "");
    // GMime chooses the charset parameter to suit this UTF-8 text.
    g_mime_text_part_set_text(part, text.constData());
    g_mime_part_set_content_encoding(GMIME_PART(part),
                                     idMessageEncodingOf(Transfer, GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE));
    return GMIME_OBJECT(part);
}

GMimeObject* idMessageAttachmentObject(const TIdAttachmentFile& Attachment, bool HeaderOnly) {
    auto [type, subtype] = idMessageTypeParts(Attachment.ContentType(), "application", "octet-stream");
    GMimePart* part = g_mime_part_new_with_type(type.constData(), subtype.constData());
    // Holds the part until the end, because the opening of the content file below can throw.
    TIdMessageGPtr<GMimePart> owner(part);
    if (!Attachment.CharSet.trimmed().isEmpty())
        g_mime_object_set_content_type_parameter(
            GMIME_OBJECT(part), "charset", idMessageHeaderValue(Attachment.CharSet.trimmed()).constData());
    const QString disposition = Attachment.ContentDisposition.trimmed();
    // Without a disposition of its own the part is marked as an attachment, so that a text file
    // among them does not read back as body text.
    g_mime_object_set_disposition(GMIME_OBJECT(part), disposition.isEmpty()
                                                          ? "attachment"
                                                          : idMessageHeaderValue(disposition).constData());
    if (!Attachment.FileName.isEmpty())
        g_mime_part_set_filename(part, idMessageHeaderValue(Attachment.FileName).constData());
    // For the header lines alone the content is not needed; the file is left unopened, so a
    // missing one raises only when the message is really written.
    if (!HeaderOnly) {
        GError* error = nullptr;
        const QByteArray path = Attachment.StoredPathName().toUtf8();
        // An empty path skips the opening and leaves the stream null with no error set. It ends in
        // the same exception as a failed opening, only without a reason.
        TIdMessageGPtr<GMimeStream> content(
            Attachment.StoredPathName().isEmpty()
                ? nullptr
                : g_mime_stream_fs_open(path.constData(), O_RDONLY, 0, &error));
        if (!content) {
            const QString reason = error ? idMessageText(error->message) : QString();
            if (error)
                g_error_free(error);
            throw EFOpenError(QStringLiteral("Datei \"%1\" kann nicht geöffnet werden. %2")
                                  .arg(Attachment.StoredPathName(), reason));
        }
        // DEFAULT says that the file holds plain bytes. The encoding set on the part below is
        // applied when the message is written, and only then is the file read.
        TIdMessageGPtr<GMimeDataWrapper> wrapper(
            g_mime_data_wrapper_new_with_stream(content.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part, wrapper.get());
    }
    g_mime_part_set_content_encoding(
        part, idMessageEncodingOf(Attachment.ContentTransfer, GMIME_CONTENT_ENCODING_BASE64));
    idMessagePartHeaders(GMIME_OBJECT(part), Attachment);
    // Hands the reference over to the caller; nothing can throw between here and the return.
    return GMIME_OBJECT(owner.release());
}

bool idMessageIsContainer(const TIdMessagePart& Part) {
    return Part.Kind() == TIdMessagePart::pkText &&
           Part.ContentType().startsWith(QLatin1String("multipart/"));
}

// The container a part goes into: its ParentPart when that is a container whose own chain of
// parents ends at the message within the depth bound, else the message (-1).
int idMessageParentOf(const TIdMessageParts& Parts, int Index) {
    // An example of the rules: a ParentPart of 7 in a list of 3, a part's own index or the index
    // of an ordinary text all lead to the message.
    const int parent = Parts.Items(Index).ParentPart;
    if (parent < 0 || parent >= Parts.Count() || parent == Index ||
        !idMessageIsContainer(Parts.Items(parent)))
        return -1;
    int step = parent;
    // Walks up from the parent. If container 0 names 1 and 1 names 0, the walk for 0 goes to 1 and
    // then meets 0 itself, so both go into the message. A part that hangs below such a ring
    // without belonging to it never meets itself; the depth bound ends its walk.
    for (int depth = 1; step >= 0; ++depth) {
        if (depth >= kIdMessageMaxDepth || step == Index)
            return -1;
        const int next = Parts.Items(step).ParentPart;
        // The topmost container is reached: its own parent is the message, or names something that
        // is no container and counts as the message.
        if (next < 0 || next >= Parts.Count() || !idMessageIsContainer(Parts.Items(next)))
            break;
        step = next;
    }
    return parent;
}

} // namespace

void IdMessageMimeInit() {
    static std::once_flag once;
    // GMime has to be initialised before its other functions are used, so each function here that
    // starts work with it calls this first; call_once makes that possible from several threads.
    std::call_once(once, [] { g_mime_init(); });
}

std::vector<std::pair<QString, QString>> IdMessageParseAddresses(const QString& Text) {
    IdMessageMimeInit();
    std::vector<std::pair<QString, QString>> addresses;
    const QByteArray bytes = Text.toUtf8();
    // Null when no address can be read; idMessageAddresses then adds nothing and the result is
    // empty.
    TIdMessageGPtr<InternetAddressList> list(internet_address_list_parse(nullptr, bytes.constData()));
    idMessageAddresses(list.get(), addresses);
    return addresses;
}

QString IdMessageAddressText(const QString& Name, const QString& Address) {
    IdMessageMimeInit();
    TIdMessageGPtr<InternetAddress> mailbox(
        internet_address_mailbox_new(Name.toUtf8().constData(), Address.toUtf8().constData()));
    // FALSE leaves the name readable instead of turning characters beyond ASCII into encoded
    // words; this text is for display and for idMessageSetHeader, which does the encoding.
    TIdMessageGString text(internet_address_to_string(mailbox.get(), nullptr, FALSE));
    return idMessageText(text.get());
}

QString TIdMessage::Version() {
    return QStringLiteral("GMime %1.%2.%3")
        .arg(gmime_major_version)
        .arg(gmime_minor_version)
        .arg(gmime_micro_version);
}

void TIdMessage::loadFromBytes(const QByteArray& Bytes) {
    IdMessageMimeInit();
    TIdMessageGPtr<GMimeStream> stream(
        g_mime_stream_mem_new_with_buffer(Bytes.constData(), size_t(Bytes.size())));
    TIdMessageGPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    TIdMessageGPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    // Tested before Clear, so data that does not parse leaves the message as it was.
    if (!message)
        throw Exception(QStringLiteral("Die Daten sind keine lesbare Nachricht."));
    // Everything below fills an emptied message; fields without a header stay empty, such as
    // ReceiptRecipient, which is only set when its header is there.
    Clear();
    GMimeObject* object = GMIME_OBJECT(message.get());
    // The message's own lines as they came, those of its content (Content-Type ...) among them,
    // which GMime keeps with the content part.
    idMessageMessageHeaders(Bytes, NoDecode, Headers);
    Subject = idMessageText(g_mime_message_get_subject(message.get()));
    idMessageFillList(FromList, g_mime_message_get_from(message.get()));
    idMessageFillItem(Sender, g_mime_message_get_sender(message.get()));
    idMessageFillList(ReplyTo, g_mime_message_get_reply_to(message.get()));
    idMessageFillList(Recipients, g_mime_message_get_to(message.get()));
    idMessageFillList(CCList, g_mime_message_get_cc(message.get()));
    idMessageFillList(BccList, g_mime_message_get_bcc(message.get()));
    MsgId = idMessageText(g_mime_message_get_message_id(message.get()));
    Date = idMessageDate(g_mime_message_get_date(message.get()));
    Organization = idMessageHeader(object, "Organization");
    References = idMessageHeader(object, "References");
    // Through the setter, which adds missing angle brackets and leaves an absent header empty.
    SetInReplyTo(idMessageHeader(object, "In-Reply-To"));
    Priority = idMessagePriorityOf(idMessageHeader(object, "X-Priority"));
    if (const char* receipt = g_mime_object_get_header(object, "Disposition-Notification-To")) {
        TIdMessageGPtr<InternetAddressList> list(internet_address_list_parse(nullptr, receipt));
        idMessageFillItem(ReceiptRecipient, list.get());
    }
    for (const QString& group :
         idMessageHeader(object, "Newsgroups").split(QLatin1Char(','), Qt::SkipEmptyParts))
        NewsGroups.Add(group.trimmed());

    // Borrowed from the message, so it is valid only while message lives, which is to the end of
    // this function.
    GMimeObject* body = g_mime_message_get_mime_part(message.get());
    // The MIME-Version header decides: an old plain message without it is read the same way but
    // not marked, and is written again as an ordinary text message.
    IsMsgSinglePartMime =
        body && !GMIME_IS_MULTIPART(body) && g_mime_object_get_header(object, "MIME-Version");
    // A message of headers only; the header fields are already filled.
    if (!body) {
        IsEncoded = true;
        return;
    }
    SetContentType(idMessageMimeType(body));
    CharSet = idMessageCharset(body);
    ContentTransferEncoding = idMessageHeader(body, "Content-Transfer-Encoding").toLower();
    ContentDisposition = idMessageText(g_mime_object_get_disposition(body));
    if (NoDecode) {
        // Nothing is decoded: the body holds the message's content as it came, every byte one
        // character, and no part is made of it.
        Body.SetText(QString::fromLatin1(idMessageRawBody(Bytes)));
        IsEncoded = true;
        return;
    }
    if (GMIME_IS_MULTIPART(body)) {
        // The text before the first part goes into Body, from where generateMime writes it back to
        // the same place.
        if (ConvertPreamble)
            Body.SetText(idMessageText(g_mime_multipart_get_prologue(GMIME_MULTIPART(body))));
        GMimeMultipart* multipart = GMIME_MULTIPART(body);
        const int count = g_mime_multipart_get_count(multipart);
        // The outermost container gets no entry in the list: its type is in ContentType, its
        // direct children have the parent -1. It counts as level 1, so they start at 2.
        for (int i = 0; i < count; ++i)
            idMessageReadPart(g_mime_multipart_get_part(multipart, i), -1, 2, *this);
    } else if (idMessageIsBodyText(body)) {
        // A single text is the message's Body and makes no part, the counterpart of the branch in
        // generateMime for a message without parts.
        Body.SetText(idMessageTextOf(body));
    } else {
        // A single content that is no body text, a PDF for instance, becomes the one attachment
        // and Body stays empty.
        idMessageReadPart(body, -1, 1, *this);
    }
    IsEncoded = true;
}

QByteArray TIdMessage::generate(bool HeaderOnly) {
    if (!NoEncode)
        return generateMime(HeaderOnly);
    // Written as it stands: the header lines held (or, for a message that holds none, the ones
    // it would be written with) and the body's lines, encoded by nobody.
    QStringList header;
    // Headers that are held win over the fields: a changed Subject has no effect on a message that
    // was read and is written with NoEncode.
    if (Headers.Count() == 0) {
        // Only the header is wanted, so attachment files are not opened for it.
        const QByteArray made = generateMime(true);
        const qsizetype end = made.indexOf("\r\n\r\n");
        header = QString::fromUtf8(made.left(end < 0 ? made.size() : end)).split(QStringLiteral("\r\n"));
    } else {
        for (int i = 0; i < Headers.Count(); ++i) {
            QString line = Headers.Strings(i);
            // As everywhere: the blind copies' addresses stay out of the message.
            if (line.startsWith(QLatin1String("Bcc:"), Qt::CaseInsensitive))
                continue;
            line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            header << line;
        }
    }
    // Replaces what generateMime may have stored, so the lines kept are the ones really written.
    LastGeneratedHeaders.SetText(header.join(QStringLiteral("\r\n")));
    QByteArray bytes = idMessageRawBytes(header.join(QStringLiteral("\r\n"))) + "\r\n\r\n";
    if (HeaderOnly)
        return bytes;
    // Only Body is written; MessageParts have no place in this form. A message read with NoDecode
    // holds its whole content there.
    for (int i = 0; i < Body.Count(); ++i)
        bytes += idMessageRawBytes(Body.Strings(i)) + "\r\n";
    return bytes;
}

QByteArray TIdMessage::generateMime(bool HeaderOnly) {
    IdMessageMimeInit();
    TIdMessageGPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    GMimeObject* object = GMIME_OBJECT(message.get());
    idMessagePutList(message.get(), GMIME_ADDRESS_TYPE_FROM, FromList);
    idMessagePutItem(message.get(), GMIME_ADDRESS_TYPE_SENDER, Sender);
    idMessagePutList(message.get(), GMIME_ADDRESS_TYPE_REPLY_TO, ReplyTo);
    idMessagePutList(message.get(), GMIME_ADDRESS_TYPE_TO, Recipients);
    idMessagePutList(message.get(), GMIME_ADDRESS_TYPE_CC, CCList);
    if (!Subject.isEmpty())
        g_mime_message_set_subject(message.get(), idMessageHeaderValue(Subject).constData(), "utf-8");
    {
        const QDateTime when = UseNowForDate() ? QDateTime::currentDateTime() : Date;
        // The date is written with the offset of the given time and not converted to UTC; GLib
        // needs the moment and the zone separately for that, both in seconds.
        GTimeZone* timeZone = g_time_zone_new_offset(when.offsetFromUtc());
        GDateTime* utc = g_date_time_new_from_unix_utc(when.toSecsSinceEpoch());
        GDateTime* local = g_date_time_to_timezone(utc, timeZone);
        // The message keeps its own reference, so the local ones can be released right after.
        g_mime_message_set_date(message.get(), local);
        g_date_time_unref(local);
        g_date_time_unref(utc);
        g_time_zone_unref(timeZone);
    }
    {
        QString id = MsgId.trimmed();
        // GMime puts the brackets around the id itself; left in, they would be doubled.
        id.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        // The generated id is not stored in MsgId, so each writing of a message without one makes
        // another. It takes the domain of the first From address, or "localhost" when there is
        // none.
        if (id.isEmpty()) {
            const QString domain = FromList.Count() > 0 ? FromList.Items(0).Domain() : QString();
            TIdMessageGString made(g_mime_utils_generate_message_id(
                domain.isEmpty() ? "localhost" : idMessageHeaderValue(domain).constData()));
            id = idMessageText(made.get());
        }
        g_mime_message_set_message_id(message.get(), idMessageHeaderValue(id).constData());
    }
    idMessageSetHeader(object, "Organization", Organization);
    idMessageSetHeader(object, "References", References);
    idMessageSetHeader(object, "In-Reply-To", FInReplyTo);
    // Joined without commas for the test, so that a list of blank lines counts as empty instead of
    // giving a header of commas.
    if (!NewsGroups.ToStringList().join(QString()).trimmed().isEmpty())
        idMessageSetHeader(object, "Newsgroups", NewsGroups.ToStringList().join(QLatin1Char(',')));
    // The enumeration starts at 0, the header at 1: mpLow is 3 and is written as "4", which
    // idMessagePriorityOf reads back as mpLow. Normal is the default and needs no header.
    if (Priority != mpNormal && Priority <= mpLowest)
        idMessageSetHeader(object, "X-Priority", QString::number(int(Priority) + 1));
    if (!ReceiptRecipient.Address().trimmed().isEmpty())
        idMessageSetHeader(object, "Disposition-Notification-To", ReceiptRecipient.Text());
    idMessagePutExtraHeaders(object, ExtraHeaders);

    if (IsMsgSinglePartMime && MessageParts.Count() > 0) {
        // One part is the message's whole content, without a container around it.
        const bool withText = !IsBodyEmpty();
        // A second part, a text in Body or a container would need a multipart message around it,
        // so this is refused before anything is written.
        if (MessageParts.Count() > 1 || withText || idMessageIsContainer(MessageParts.Items(0)))
            throw Exception(
                QStringLiteral("Eine einteilige MIME-Nachricht hat genau einen Inhalt; diese hat %1 Teile%2.")
                    .arg(MessageParts.Count())
                    .arg(withText ? QStringLiteral(" und einen Text") : QString()));
        const TIdMessagePart& part = MessageParts.Items(0);
        TIdMessageGPtr<GMimeObject> single(
            part.Kind() == TIdMessagePart::pkText
                ? idMessageTextObject(part.ContentType(), static_cast<const TIdText&>(part).Body,
                                      part.ContentTransfer)
                : idMessageAttachmentObject(static_cast<const TIdAttachmentFile&>(part), HeaderOnly));
        // Only for texts: idMessageAttachmentObject has already set these headers, and a second
        // call would append the extra ones twice.
        if (part.Kind() == TIdMessagePart::pkText)
            idMessagePartHeaders(single.get(), part);
        g_mime_message_set_mime_part(message.get(), single.get());
    } else if (MessageParts.Count() == 0 && IsMsgSinglePartMime && !FContentType.isEmpty() &&
               !FContentType.startsWith(QLatin1String("text/"))) {
        // A body of another type than text goes out as that type.
        auto [type, subtype] = idMessageTypeParts(FContentType, "application", "octet-stream");
        TIdMessageGPtr<GMimePart> part(g_mime_part_new_with_type(type.constData(), subtype.constData()));
        // Lines are joined with CR LF and nothing is added after the last one, unlike in
        // idMessageTextObject, since this content is not text for GMime to adapt.
        const QByteArray content = Body.ToStringList().join(QStringLiteral("\r\n")).toUtf8();
        TIdMessageGPtr<GMimeStream> stream(
            g_mime_stream_mem_new_with_buffer(content.constData(), size_t(content.size())));
        TIdMessageGPtr<GMimeDataWrapper> wrapper(
            g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
        g_mime_part_set_content(part.get(), wrapper.get());
        g_mime_part_set_content_encoding(
            part.get(), idMessageEncodingOf(ContentTransferEncoding, GMIME_CONTENT_ENCODING_BASE64));
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(part.get()));
    } else if (MessageParts.Count() == 0) {
        TIdMessageGPtr<GMimeObject> text(idMessageTextObject(FContentType, Body, ContentTransferEncoding));
        g_mime_message_set_mime_part(message.get(), text.get());
    } else {
        auto [type, subtype] = idMessageTypeParts(FContentType, "multipart", "mixed");
        // ContentType counts only when it is a multipart type: "multipart/related" is kept, while
        // "text/plain" on a message with parts gives multipart/mixed.
        TIdMessageGPtr<GMimeMultipart> top(
            g_mime_multipart_new_with_subtype(type == "multipart" ? subtype.constData() : "mixed"));
        if (!IsBodyEmpty())
            g_mime_multipart_set_prologue(top.get(),
                                          Body.ToStringList().join(QLatin1Char('\n')).toUtf8().constData());
        // One object for each part at the same index, so that a parent's index finds its object.
        // The vector owns them; when an attachment file cannot be opened, those made so far are
        // released.
        std::vector<TIdMessageGPtr<GMimeObject>> objects;
        for (int i = 0; i < MessageParts.Count(); ++i) {
            const TIdMessagePart& part = MessageParts.Items(i);
            GMimeObject* made = nullptr;
            // Tested before the plain text case, because a container is a text part by its kind.
            // Its own Body is not written.
            if (idMessageIsContainer(part)) {
                made = GMIME_OBJECT(g_mime_multipart_new_with_subtype(
                    idMessageTypeParts(part.ContentType(), "multipart", "mixed").second.constData()));
                idMessagePartHeaders(made, part);
            } else if (part.Kind() == TIdMessagePart::pkText) {
                made = idMessageTextObject(part.ContentType(), static_cast<const TIdText&>(part).Body,
                                           part.ContentTransfer);
                idMessagePartHeaders(made, part);
            } else {
                made = idMessageAttachmentObject(static_cast<const TIdAttachmentFile&>(part), HeaderOnly);
            }
            objects.emplace_back(made);
        }
        // A second pass, because ParentPart may name a container further down the list, which has
        // to exist first. Within a container the parts keep their order in the list.
        for (int i = 0; i < MessageParts.Count(); ++i) {
            const int parent = idMessageParentOf(MessageParts, i);
            // The cast holds because idMessageParentOf returns only containers, and the first pass
            // made a multipart of each.
            GMimeMultipart* into = parent < 0 ? top.get() : GMIME_MULTIPART(objects[size_t(parent)].get());
            g_mime_multipart_add(into, objects[size_t(i)].get());
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(top.get()));
    }

    GMimeFormatOptions* format = g_mime_format_options_new();
    // Sets CR LF throughout; the search for the header's end below, and the one in generate,
    // depend on it.
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    TIdMessageGPtr<GMimeStream> out(g_mime_stream_mem_new());
    const gssize written = g_mime_object_write_to_stream(object, format, out.get());
    // Freed before the result is tested, so that the exception leaves nothing behind.
    g_mime_format_options_free(format);
    if (written < 0)
        throw Exception(QStringLiteral("Die Nachricht kann nicht geschrieben werden."));
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // The array belongs to the stream and goes with it, hence the copy.
    QByteArray bytes(reinterpret_cast<const char*>(array->data), qsizetype(array->len));
    const qsizetype headerEnd = bytes.indexOf("\r\n\r\n");
    // Without an empty line all of it is header. With HeaderOnly the bytes returned still contain
    // the text bodies; a caller that wants the header alone cuts them off, as generate does.
    LastGeneratedHeaders.SetText(QString::fromUtf8(bytes.left(headerEnd < 0 ? bytes.size() : headerEnd)));
    return bytes;
}

} // namespace korvanta
