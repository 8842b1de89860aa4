/*
 * Connects script code to a TIdMessage. GetIdMessageProperty answers a member read in an
 * expression and ExecIdMessageMember carries out a member used as a statement; both get the
 * member's name from the caller and read the rest of the path (index, further dotted words,
 * arguments, value) from the interpreter's source as they go. Small lookup helpers turn a name
 * into a pointer to the message's own field, and the Get and Exec helpers for lists, addresses and
 * parts work on it in place. Since the source is consumed on the way, the order of the reads is
 * part of the syntax. File access is put to the script access gate before the file is touched.
 */
#include "objects/IdMessageObj.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "objects/IdMessage.h"
#include "objects/ObjStreamTypes.h"
#include "objects/ObjVariable.h"
#include "os/SafeFileWrite.h"
#include "os/UnicodeFileUtils.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"

#include <QBuffer>

namespace korvanta {

namespace {

// Steps one level down a path such as Body.Count: the dot must come next, then the word is read up
// to one of the message's inner delimiters. Each call consumes source, so a handler reads its word
// once and passes it on to its helpers.
QString idMsgObjWord(TInterPr& I) {
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, kIdMessageInnerDelimiters);
}

// For an index that is the sole argument. Members with two arguments use the First and Last
// readers instead.
qint32 idMsgObjIndexArg(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgOnly(I));
}

// The evaluator returns its text through a reference; wrapping it lets a handler read a value
// right where it is assigned.
QString idMsgObjStringValue(TInterPr& I) {
    QString text;
    InterPrEvalString(I, true, false, text);
    return text;
}

// The name is resolved to a script path before the gate is asked, and that same resolved path is
// returned, so the path that was checked is also the one that gets opened.
QString idMsgObjFileArg(TInterPr& I, TScriptAccess Access) {
    const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
    CheckScriptAccess(I, Access, name);
    return name;
}

// For statements, where Nothing as the stream is an error. The reading forms in idMsgObjGetStrings
// call InterPrReadStreamParam themselves because they answer False in that case.
QBuffer& idMsgObjStreamArg(TInterPr& I) {
    QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
    if (!stream)
        throw Exception(
            QStringLiteral("Für diesen Befehl muss ein Speicherobjekt angegeben werden, nicht Nothing."));
    return *stream;
}

// The content files a message is written with are read: the gate is asked for each first.
void idMsgObjCheckAttachments(TInterPr& I, const TIdMessage& Msg) {
    // Text blocks have no file and are skipped; the kind test is also what makes the cast valid.
    // Callers run this loop before they start saving, so a refusal for a later attachment comes
    // before any output is written.
    for (int i = 0; i < Msg.MessageParts.Count(); ++i) {
        const TIdMessagePart& part = Msg.MessageParts.Items(i);
        if (part.Kind() == TIdMessagePart::pkAttachment)
            CheckScriptAccess(I, TScriptAccess::FileRead,
                              static_cast<const TIdAttachmentFile&>(part).StoredPathName());
    }
}

// ---- text lists ----

// The lines as one text, separated by commas; a line with blanks, commas, quotes or control
// characters (or an empty one) in double quotes, its quotes doubled.
QString idMsgObjCommaText(const TStringList& Lines) {
    // Lines a, b c and an empty one give a,"b c","". Quoting the empty line keeps a list with one
    // empty line ("") apart from an empty list, which gives an empty text.
    QStringList items;
    for (int i = 0; i < Lines.Count(); ++i) {
        QString line = Lines.Strings(i);
        // Code 32 is the blank, so the comparison covers it together with the control characters
        // below it, tabs and line breaks included.
        const bool quote = line.isEmpty() || std::any_of(line.cbegin(), line.cend(), [](QChar c) {
                               return c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char('"');
                           });
        // Inner quotes are doubled before the outer ones are added, so x"y becomes "x""y".
        if (quote)
            line =
                QLatin1Char('"') + line.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        items.append(line);
    }
    return items.join(QLatin1Char(','));
}

// Finds the first line of the form name=value whose name matches regardless of case: "subject"
// finds "Subject=Hi". Lines without an equals sign never match, blanks before the sign count as
// part of the name, and -1 means there is no such line.
int idMsgObjIndexOfName(const TStringList& Lines, const QString& Name) {
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString line = Lines.Strings(i);
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals >= 0 && line.left(equals).compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The file gets the same bytes that idMsgObjSaveLinesToStream writes, as both use
// ScriptTextFileBytes. A failed write becomes an EFCreateError, which the statement form lets
// through and the reading form turns into False.
void idMsgObjSaveLines(const TStringList& Lines, const QString& Name) {
    QString error;
    if (!WriteFileAtomic(Name, ScriptTextFileBytes(Lines), false, &error))
        throw EFCreateError(QStringLiteral("Datei %1 kann nicht erstellt werden. %2").arg(Name, error));
}

// Reads from the stream's current position to its end, so bytes before the position are not seen,
// and a stream already standing at its end yields an empty text. The old lines are replaced, not
// extended.
void idMsgObjLoadLinesFromStream(TStringList& Lines, QBuffer& Stream) {
    Lines.SetText(DecodeTextFileBytes(Stream.readAll()));
}

// Writes at the stream's current position. A short write counts as a failure just as an error
// does, since the returned number is compared with the full size.
void idMsgObjSaveLinesToStream(const TStringList& Lines, QBuffer& Stream) {
    const QByteArray bytes = ScriptTextFileBytes(Lines);
    if (Stream.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Speicherobjekt kann nicht geschrieben werden."));
}

// Runs Operation; any failure but the gate's refusal (which propagates) gives false.
template <typename TOperation> bool idMsgObjTrapped(TOperation Operation) {
    try {
        Operation();
        return true;
    } catch (const EInterRun&) {
        // Standing before the general handler, this keeps an interpreter error from ever being
        // turned into False.
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads or calls a member of a text list inside an expression. Reading is not free of effects
// here: Add and the load words change the list, which is why it is not const. The load and save
// words report success as a Boolean instead of raising, in contrast to idMsgObjExecStrings.
void idMsgObjGetStrings(TInterPr& I, TStringList& Lines, TObjValue& Result) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_add)) {
        // The script receives whatever Add returns for the new line.
        Result = TObjValue::Integer(Lines.Add(InterPrStringArgOnly(I)));
    } else if (IsKeyword(word, TKeyword::kw_find)) {
        const QString line = InterPrStringArgFirst(I);
        // The second argument is read only to get past it in the source; its value is dropped, and
        // the position found is not handed back to the script.
        InterPrNumberArgLast(I);
        // An unsorted list is searched from the start: a binary search would miss.
        int index = -1;
        Result = TObjValue::Boolean(Lines.Sorted() ? Lines.Find(line, index) : Lines.IndexOf(line) >= 0);
    } else if (IsKeyword(word, TKeyword::kw_indexof)) {
        Result = TObjValue::Integer(Lines.IndexOf(InterPrStringArgOnly(I)));
    } else if (IsKeyword(word, TKeyword::kw_indexofname)) {
        Result = TObjValue::Integer(idMsgObjIndexOfName(Lines, InterPrStringArgOnly(I)));
    } else if (IsKeyword(word, TKeyword::kw_sorted)) {
        Result = TObjValue::Boolean(Lines.Sorted());
    } else if (IsKeyword(word, TKeyword::kw_text)) {
        Result = TObjValue::String(Lines.Text());
    } else if (IsKeyword(word, TKeyword::kw_count) || IsKeyword(word, TKeyword::kw_capacity)) {
        // Capacity is answered with the number of lines, so both words give the same value.
        Result = TObjValue::Integer(Lines.Count());
    } else if (IsKeyword(word, TKeyword::kw_commatext)) {
        Result = TObjValue::String(idMsgObjCommaText(Lines));
    } else if (IsKeyword(word, TKeyword::kw_line)) {
        Result = TObjValue::String(Lines.Strings(idMsgObjIndexArg(I)));
    } else if (IsKeyword(word, TKeyword::kw_loadfromfile)) {
        // The argument and the gate come before the trapped call. A bad argument or a refusal
        // therefore reaches the script as an error, and only a failure of the loading itself gives
        // False.
        const QString name = idMsgObjFileArg(I, TScriptAccess::FileRead);
        Result = TObjValue::Boolean(idMsgObjTrapped([&] { Lines.LoadFromFile(name); }));
    } else if (IsKeyword(word, TKeyword::kw_savetofile)) {
        const QString name = idMsgObjFileArg(I, TScriptAccess::FileWrite);
        Result = TObjValue::Boolean(idMsgObjTrapped([&] { idMsgObjSaveLines(Lines, name); }));
    } else if (IsKeyword(word, TKeyword::kw_loadfromstream)) {
        // Nothing as the stream gives False: the test on the pointer comes first, so the lambda
        // that dereferences it does not run.
        QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
        Result = TObjValue::Boolean(stream &&
                                    idMsgObjTrapped([&] { idMsgObjLoadLinesFromStream(Lines, *stream); }));
    } else if (IsKeyword(word, TKeyword::kw_savetostream)) {
        QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
        Result =
            TObjValue::Boolean(stream && idMsgObjTrapped([&] { idMsgObjSaveLinesToStream(Lines, *stream); }));
    } else {
        throw EInterRun(3, {word});
    }
}

// The statement side of a text list. Nothing is trapped here, so a failed load or save raises in
// the script.
void idMsgObjExecStrings(TInterPr& I, TStringList& Lines) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_add)) {
        Lines.Add(InterPrStringArgOnly(I));
    } else if (IsKeyword(word, TKeyword::kw_clear)) {
        Lines.Clear();
    } else if (IsKeyword(word, TKeyword::kw_text)) {
        Lines.SetText(idMsgObjStringValue(I));
    } else if (IsKeyword(word, TKeyword::kw_line)) {
        // The index stands before the value in the source, so it is read into a local first.
        // Reading both within one call would leave their order to the compiler, as C++ does not
        // fix the order in which arguments are evaluated.
        const qint32 index = idMsgObjIndexArg(I);
        Lines.SetStrings(index, idMsgObjStringValue(I));
    } else if (IsKeyword(word, TKeyword::kw_delete)) {
        Lines.Delete(idMsgObjIndexArg(I));
    } else if (IsKeyword(word, TKeyword::kw_exchange)) {
        const qint32 first = InterPrNumberToInteger(InterPrNumberArgFirst(I));
        const qint32 second = InterPrNumberToInteger(InterPrNumberArgLast(I));
        // Both lines are fetched before either is written; otherwise the second write would copy
        // back the line just stored. With A at 0 and B at 2, index 0 gets B and index 2 gets A.
        const QString firstLine = Lines.Strings(first);
        const QString secondLine = Lines.Strings(second);
        Lines.SetStrings(first, secondLine);
        Lines.SetStrings(second, firstLine);
    } else if (IsKeyword(word, TKeyword::kw_insert)) {
        // Read ahead of the call for the same reason as the index of Line: the number has to be
        // consumed before the text that follows it.
        const qint32 index = InterPrNumberToInteger(InterPrNumberArgFirst(I));
        Lines.Insert(index, InterPrStringArgLast(I));
    } else if (IsKeyword(word, TKeyword::kw_sort)) {
        Lines.Sort();
    } else if (IsKeyword(word, TKeyword::kw_loadfromfile)) {
        Lines.LoadFromFile(idMsgObjFileArg(I, TScriptAccess::FileRead));
    } else if (IsKeyword(word, TKeyword::kw_savetofile)) {
        idMsgObjSaveLines(Lines, idMsgObjFileArg(I, TScriptAccess::FileWrite));
    } else if (IsKeyword(word, TKeyword::kw_loadfromstream)) {
        idMsgObjLoadLinesFromStream(Lines, idMsgObjStreamArg(I));
    } else if (IsKeyword(word, TKeyword::kw_savetostream)) {
        idMsgObjSaveLinesToStream(Lines, idMsgObjStreamArg(I));
    } else {
        throw EInterRun(3, {word});
    }
}

// ---- addresses ----

void idMsgObjGetAddress(TInterPr& I, const TIdEMailAddressItem& Item, TObjValue& Result) {
    // Accepts the same five words as idMsgObjExecAddress, so a word added to one normally belongs
    // in the other as well.
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_address))
        Result = TObjValue::String(Item.Address());
    else if (IsKeyword(word, TKeyword::kw_name))
        Result = TObjValue::String(Item.Name());
    else if (IsKeyword(word, TKeyword::kw_text))
        Result = TObjValue::String(Item.Text());
    else if (IsKeyword(word, TKeyword::kw_domain))
        Result = TObjValue::String(Item.Domain());
    else if (IsKeyword(word, TKeyword::kw_user))
        Result = TObjValue::String(Item.User());
    else
        throw EInterRun(3, {word});
}

// Every word goes through a setter of the item and not to a field, which leaves it to the item how
// its parts fit together.
void idMsgObjExecAddress(TInterPr& I, TIdEMailAddressItem& Item) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_address))
        Item.SetAddress(idMsgObjStringValue(I));
    else if (IsKeyword(word, TKeyword::kw_name))
        Item.SetName(idMsgObjStringValue(I));
    else if (IsKeyword(word, TKeyword::kw_text))
        Item.SetText(idMsgObjStringValue(I));
    else if (IsKeyword(word, TKeyword::kw_domain))
        Item.SetDomain(idMsgObjStringValue(I));
    else if (IsKeyword(word, TKeyword::kw_user))
        Item.SetUser(idMsgObjStringValue(I));
    else
        throw EInterRun(3, {word});
}

// Takes the list as non-const because Add also works inside an expression.
void idMsgObjGetAddressList(TInterPr& I, TIdEMailAddressList& List, TObjValue& Result) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_count)) {
        Result = TObjValue::Integer(List.Count());
    } else if (IsKeyword(word, TKeyword::kw_add)) {
        List.Add();
        // The count is taken after adding, so with two entries before, the result is 2, the last
        // index. That is the index a script needs to reach the new entry.
        Result = TObjValue::Integer(List.Count() - 1);
    } else if (IsKeyword(word, TKeyword::kw_emailaddresses)) {
        Result = TObjValue::String(List.EMailAddresses());
    } else {
        throw EInterRun(3, {word});
    }
}

// As a statement, Add gives no index back; a script that needs it uses the reading form.
void idMsgObjExecAddressList(TInterPr& I, TIdEMailAddressList& List) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_add))
        List.Add();
    else if (IsKeyword(word, TKeyword::kw_clear))
        List.Clear();
    else if (IsKeyword(word, TKeyword::kw_emailaddresses))
        List.SetEMailAddresses(idMsgObjStringValue(I));
    else if (IsKeyword(word, TKeyword::kw_delete))
        List.Delete(idMsgObjIndexArg(I));
    else
        throw EInterRun(3, {word});
}

// ---- parts ----

// The text fields that text blocks and attachments share; null when Word is none of them.
QString* idMsgObjPartText(TIdMessagePart& Part, const QString& Word) {
    // Hands out a pointer to the field itself, so one table serves both reading and assigning. It
    // compares only the word and reads no source, so after a null the caller can go on trying
    // other members.
    if (IsKeyword(Word, TKeyword::kw_contenttransfer))
        return &Part.ContentTransfer;
    if (IsKeyword(Word, TKeyword::kw_contentid))
        return &Part.ContentID;
    if (IsKeyword(Word, TKeyword::kw_contentlocation))
        return &Part.ContentLocation;
    if (IsKeyword(Word, TKeyword::kw_charset))
        return &Part.CharSet;
    return nullptr;
}

// The lists are kept apart from the texts because a further dotted word follows them in the
// source, which the string list helpers read.
TStringList* idMsgObjPartLines(TIdMessagePart& Part, const QString& Word) {
    if (IsKeyword(Word, TKeyword::kw_headers))
        return &Part.Headers;
    if (IsKeyword(Word, TKeyword::kw_extraheaders))
        return &Part.ExtraHeaders;
    return nullptr;
}

// The members both kinds of part have; false when Word is none of them.
bool idMsgObjGetPart(TInterPr& I, TIdMessagePart& Part, const QString& Word, TObjValue& Result) {
    if (TStringList* lines = idMsgObjPartLines(Part, Word))
        idMsgObjGetStrings(I, *lines, Result);
    else if (const QString* text = idMsgObjPartText(Part, Word))
        Result = TObjValue::String(*text);
    else if (IsKeyword(Word, TKeyword::kw_contenttype))
        Result = TObjValue::String(Part.ContentType());
    else if (IsKeyword(Word, TKeyword::kw_parentpart))
        Result = TObjValue::Integer(Part.ParentPart);
    else if (IsKeyword(Word, TKeyword::kw_isencoded))
        Result = TObjValue::Boolean(Part.IsEncoded);
    else
        return false;
    return true;
}

// Takes the shared members that can be assigned; IsEncoded can only be read and so gives false
// here. On false no source has been consumed beyond the word, and the caller raises the error with
// it.
bool idMsgObjExecPart(TInterPr& I, TIdMessagePart& Part, const QString& Word) {
    if (TStringList* lines = idMsgObjPartLines(Part, Word))
        idMsgObjExecStrings(I, *lines);
    else if (QString* text = idMsgObjPartText(Part, Word))
        *text = idMsgObjStringValue(I);
    else if (IsKeyword(Word, TKeyword::kw_contenttype))
        Part.SetContentType(idMsgObjStringValue(I));
    else if (IsKeyword(Word, TKeyword::kw_parentpart))
        Part.ParentPart = InterPrNumberToInteger(InterPrEvalNumber(I, true));
    else
        return false;
    return true;
}

// Text blocks answer their own words first and leave the rest to idMsgObjGetPart. Content
// disposition is refused before that call, since among the parts only attachments offer it.
void idMsgObjGetTextBlock(TInterPr& I, TIdText& Text, TObjValue& Result) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_body))
        idMsgObjGetStrings(I, Text.Body, Result);
    else if (IsKeyword(word, TKeyword::kw_isbodyencodingrequired))
        Result = TObjValue::Boolean(Text.IsBodyEncodingRequired());
    else if (IsKeyword(word, TKeyword::kw_contentdisposition) || !idMsgObjGetPart(I, Text, word, Result))
        throw EInterRun(3, {word});
}

// Mirrors idMsgObjGetTextBlock for statements. The body is a text list of its own, so its next
// dotted word is read by idMsgObjExecStrings.
void idMsgObjExecTextBlock(TInterPr& I, TIdText& Text) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_body))
        idMsgObjExecStrings(I, Text.Body);
    else if (IsKeyword(word, TKeyword::kw_contentdisposition) || !idMsgObjExecPart(I, Text, word))
        throw EInterRun(3, {word});
}

// The attachment's own words come first, then those shared with text blocks. FileName and
// StoredPathName are separate values: the gate is asked about the stored path, never about the
// file name.
void idMsgObjGetAttachment(TInterPr& I, TIdAttachmentFile& Attachment, TObjValue& Result) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_filename)) {
        Result = TObjValue::String(Attachment.FileName);
    } else if (IsKeyword(word, TKeyword::kw_storedpathname)) {
        Result = TObjValue::String(Attachment.StoredPathName());
    } else if (IsKeyword(word, TKeyword::kw_fileistempfile)) {
        Result = TObjValue::Boolean(Attachment.FileIsTempFile());
    } else if (IsKeyword(word, TKeyword::kw_attachmentblocked)) {
        Result = TObjValue::Boolean(Attachment.AttachmentBlocked);
    } else if (IsKeyword(word, TKeyword::kw_filesize)) {
        // The size is information about the file on disk, so the gate is asked with FileInfo
        // before FileSize is called.
        CheckScriptAccess(I, TScriptAccess::FileInfo, Attachment.StoredPathName());
        // Passed on as a floating-point number, which represents whole sizes exactly up to 2^53
        // bytes.
        Result = TObjValue::Float(double(Attachment.FileSize()));
    } else if (IsKeyword(word, TKeyword::kw_contentdisposition)) {
        Result = TObjValue::String(Attachment.ContentDisposition);
    } else if (!idMsgObjGetPart(I, Attachment, word, Result)) {
        throw EInterRun(3, {word});
    }
}

void idMsgObjExecAttachment(TInterPr& I, TIdAttachmentFile& Attachment) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_filename)) {
        Attachment.FileName = idMsgObjStringValue(I);
    } else if (IsKeyword(word, TKeyword::kw_storedpathname)) {
        // Only resolves and stores the path. The gate is asked about it later, when the size is
        // read, the attachment is saved or the whole message is written.
        Attachment.SetStoredPathName(InterPrScriptPath(idMsgObjStringValue(I)));
    } else if (IsKeyword(word, TKeyword::kw_contentdisposition)) {
        Attachment.ContentDisposition = idMsgObjStringValue(I);
    } else if (IsKeyword(word, TKeyword::kw_savetofile)) {
        // Saving an attachment touches two files, so two permissions are needed: writing the
        // target, then reading the stored file. Both are settled before SaveToFile runs.
        const QString name = idMsgObjFileArg(I, TScriptAccess::FileWrite);
        CheckScriptAccess(I, TScriptAccess::FileRead, Attachment.StoredPathName());
        Attachment.SaveToFile(name);
    } else if (IsKeyword(word, TKeyword::kw_savetostream)) {
        // Fetching the stream first means a missing one is reported before the gate is asked about
        // the stored file.
        QBuffer& stream = idMsgObjStreamArg(I);
        CheckScriptAccess(I, TScriptAccess::FileRead, Attachment.StoredPathName());
        Attachment.SaveToStream(stream);
    } else if (!idMsgObjExecPart(I, Attachment, word)) {
        throw EInterRun(3, {word});
    }
}

// The part of that kind with the index read from the source; InterRun 93 when there is none.
TIdMessagePart& idMsgObjPartArg(TInterPr& I, TIdMessage& Msg, TIdMessagePart::TKind Kind) {
    // The index counts only parts of the wanted kind. In a message holding text, attachment, text,
    // index 1 of the text blocks is the third part.
    const qint32 index = idMsgObjIndexArg(I);
    TIdMessagePart* part = Msg.MessageParts.NthOf(Kind, index);
    // The upper bound goes into the error: with two attachments, index 2 is reported against 1,
    // and with none the bound is -1. RaiseIndexOutOfRange must not return, because the pointer is
    // dereferenced right after it.
    if (!part)
        RaiseIndexOutOfRange(index, Msg.MessageParts.CountOf(Kind) - 1);
    return *part;
}

// Serves TextBlocks and Attachments alike, with Kind choosing between them. Any word other than
// Add and Count raises the error.
void idMsgObjGetPartList(TInterPr& I, TIdMessage& Msg, TIdMessagePart::TKind Kind, TObjValue& Result) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_add)) {
        if (Kind == TIdMessagePart::pkText)
            Msg.MessageParts.AddText();
        else
            Msg.MessageParts.AddAttachment();
    } else if (!IsKeyword(word, TKeyword::kw_count)) {
        throw EInterRun(3, {word});
    }
    // Reached by both Add and Count. After Add this is the new number of parts of that kind, not
    // an index: adding to two text blocks gives 3, and the new block is addressed with 2.
    Result = TObjValue::Integer(Msg.MessageParts.CountOf(Kind));
}

void idMsgObjExecPartList(TInterPr& I, TIdMessage& Msg, TIdMessagePart::TKind Kind) {
    const QString word = idMsgObjWord(I);
    if (IsKeyword(word, TKeyword::kw_add)) {
        if (Kind == TIdMessagePart::pkText)
            Msg.MessageParts.AddText();
        else
            Msg.MessageParts.AddAttachment();
    } else if (IsKeyword(word, TKeyword::kw_clear)) {
        // Clearing goes by kind, so a script clears text blocks and attachments separately.
        Msg.MessageParts.ClearOf(Kind);
    } else {
        throw EInterRun(3, {word});
    }
}

// ---- the message ----

TStringList* idMsgObjLines(TIdMessage& Msg, const QString& Member) {
    // The message's counterpart of idMsgObjPartLines. Both entry points ask it first, so these
    // names go to the string list helpers before any other member is tried.
    if (IsKeyword(Member, TKeyword::kw_body))
        return &Msg.Body;
    if (IsKeyword(Member, TKeyword::kw_headers))
        return &Msg.Headers;
    if (IsKeyword(Member, TKeyword::kw_extraheaders))
        return &Msg.ExtraHeaders;
    if (IsKeyword(Member, TKeyword::kw_newsgroups))
        return &Msg.NewsGroups;
    if (IsKeyword(Member, TKeyword::kw_lastgeneratedheaders))
        return &Msg.LastGeneratedHeaders;
    return nullptr;
}

// These are the whole lists, which take no index. The singular words Cc and Bcc name one entry and
// are handled by idMsgObjAddress.
TIdEMailAddressList* idMsgObjAddressList(TIdMessage& Msg, const QString& Member) {
    if (IsKeyword(Member, TKeyword::kw_froms))
        return &Msg.FromList;
    if (IsKeyword(Member, TKeyword::kw_recipients))
        return &Msg.Recipients;
    if (IsKeyword(Member, TKeyword::kw_ccs))
        return &Msg.CCList;
    if (IsKeyword(Member, TKeyword::kw_bccs))
        return &Msg.BccList;
    if (IsKeyword(Member, TKeyword::kw_replyto))
        return &Msg.ReplyTo;
    return nullptr;
}

// A single address of the message, the cc or bcc item with the index read from the source
// included; null when Member names none.
TIdEMailAddressItem* idMsgObjAddress(TInterPr& I, TIdMessage& Msg, const QString& Member) {
    // Unlike the other lookups, this one consumes source when the word matches, so it may be
    // called only once for a member and only when its result will be used. The pointer leads into
    // the list and must not be kept across a change to it.
    if (IsKeyword(Member, TKeyword::kw_cc))
        return &Msg.CCList.Items(idMsgObjIndexArg(I));
    if (IsKeyword(Member, TKeyword::kw_bcc))
        return &Msg.BccList.Items(idMsgObjIndexArg(I));
    if (IsKeyword(Member, TKeyword::kw_from))
        return &Msg.From();
    if (IsKeyword(Member, TKeyword::kw_sender))
        return &Msg.Sender;
    if (IsKeyword(Member, TKeyword::kw_receiptrecipient))
        return &Msg.ReceiptRecipient;
    return nullptr;
}

// Holds just the texts that are plain fields. Content type, in-reply-to and attachment encoding
// are missing on purpose of access: they have setters, which a raw pointer would bypass, so the
// entry points handle them one by one.
QString* idMsgObjText(TIdMessage& Msg, const QString& Member) {
    if (IsKeyword(Member, TKeyword::kw_subject))
        return &Msg.Subject;
    if (IsKeyword(Member, TKeyword::kw_organization))
        return &Msg.Organization;
    if (IsKeyword(Member, TKeyword::kw_references))
        return &Msg.References;
    if (IsKeyword(Member, TKeyword::kw_charset))
        return &Msg.CharSet;
    if (IsKeyword(Member, TKeyword::kw_contenttransferencoding))
        return &Msg.ContentTransferEncoding;
    if (IsKeyword(Member, TKeyword::kw_contentdisposition))
        return &Msg.ContentDisposition;
    if (IsKeyword(Member, TKeyword::kw_uid))
        return &Msg.UID;
    return nullptr;
}

// Lists only the switches a script may both read and set. Switches that can only be read are
// answered directly in GetIdMessageProperty, so that no writable pointer to them is given out.
bool* idMsgObjSwitch(TIdMessage& Msg, const QString& Member) {
    if (IsKeyword(Member, TKeyword::kw_noencode))
        return &Msg.NoEncode;
    if (IsKeyword(Member, TKeyword::kw_nodecode))
        return &Msg.NoDecode;
    if (IsKeyword(Member, TKeyword::kw_convertpreamble))
        return &Msg.ConvertPreamble;
    if (IsKeyword(Member, TKeyword::kw_ismsgsinglepartmime))
        return &Msg.IsMsgSinglePartMime;
    return nullptr;
}

} // namespace

// Tries the member against one group after another and stops at the first match. The lookups
// return null without reading source when the word is not theirs, which is what allows them to
// stand in the chain as conditions. A name no branch knows raises InterRun 3.
void GetIdMessageProperty(TInterPr& I, TIdMessage& Msg, const QString& Member, TObjValue& Result) {
    if (TStringList* lines = idMsgObjLines(Msg, Member)) {
        idMsgObjGetStrings(I, *lines, Result);
    } else if (IsKeyword(Member, TKeyword::kw_textblocks)) {
        idMsgObjGetPartList(I, Msg, TIdMessagePart::pkText, Result);
    } else if (IsKeyword(Member, TKeyword::kw_textblock)) {
        // A missing text block is no error when read: NthOf gives null and the script gets a
        // cleared value. Attachments differ, as idMsgObjPartArg raises for them.
        TIdMessagePart* part = Msg.MessageParts.NthOf(TIdMessagePart::pkText, idMsgObjIndexArg(I));
        if (part) {
            idMsgObjGetTextBlock(I, static_cast<TIdText&>(*part), Result);
        } else {
            // The rest of the path is read on a stand-in, so that reading goes on behind it.
            TIdText standIn;
            idMsgObjGetTextBlock(I, standIn, Result);
            Result.Clear();
        }
    } else if (IsKeyword(Member, TKeyword::kw_attachments)) {
        idMsgObjGetPartList(I, Msg, TIdMessagePart::pkAttachment, Result);
    } else if (IsKeyword(Member, TKeyword::kw_attachment)) {
        auto& attachment =
            static_cast<TIdAttachmentFile&>(idMsgObjPartArg(I, Msg, TIdMessagePart::pkAttachment));
        idMsgObjGetAttachment(I, attachment, Result);
    } else if (TIdEMailAddressList* list = idMsgObjAddressList(Msg, Member)) {
        idMsgObjGetAddressList(I, *list, Result);
    } else if (TIdEMailAddressItem* address = idMsgObjAddress(I, Msg, Member)) {
        idMsgObjGetAddress(I, *address, Result);
    } else if (const QString* text = idMsgObjText(Msg, Member)) {
        Result = TObjValue::String(*text);
    } else if (IsKeyword(Member, TKeyword::kw_contenttype)) {
        Result = TObjValue::String(Msg.ContentType());
    } else if (IsKeyword(Member, TKeyword::kw_inreplyto)) {
        Result = TObjValue::String(Msg.InReplyTo());
    } else if (IsKeyword(Member, TKeyword::kw_attachmentencoding)) {
        Result = TObjValue::String(Msg.AttachmentEncoding());
    } else if (IsKeyword(Member, TKeyword::kw_date)) {
        // A valid date is shown in local time, whatever zone it is held in; without one the date
        // value 0 is formatted instead.
        Result =
            TObjValue::String(DateTimeToStr(Msg.Date.isValid() ? ToDateTime(Msg.Date.toLocalTime()) : 0));
    } else if (IsKeyword(Member, TKeyword::kw_encoding)) {
        Result = TObjValue::Integer(Msg.Encoding());
    } else if (IsKeyword(Member, TKeyword::kw_priority)) {
        Result = TObjValue::Integer(Msg.Priority);
    } else if (IsKeyword(Member, TKeyword::kw_flags)) {
        Result = TObjValue::Integer(Msg.Flags);
    } else if (const bool* value = idMsgObjSwitch(Msg, Member)) {
        Result = TObjValue::Boolean(*value);
    } else if (IsKeyword(Member, TKeyword::kw_usenowfordate)) {
        Result = TObjValue::Boolean(Msg.UseNowForDate());
    } else if (IsKeyword(Member, TKeyword::kw_isencoded)) {
        Result = TObjValue::Boolean(Msg.IsEncoded);
    } else if (IsKeyword(Member, TKeyword::kw_exceptiononblockedattachments)) {
        Result = TObjValue::Boolean(Msg.ExceptionOnBlockedAttachments);
    } else if (IsKeyword(Member, TKeyword::kw_isbodyencodingrequired)) {
        Result = TObjValue::Boolean(Msg.IsBodyEncodingRequired());
    } else if (IsKeyword(Member, TKeyword::kw_isbodyempty)) {
        Result = TObjValue::Boolean(Msg.IsBodyEmpty());
    } else if (IsKeyword(Member, TKeyword::kw_msgid)) {
        Result = TObjValue::String(Msg.MsgId);
    } else if (IsKeyword(Member, TKeyword::kw_version)) {
        Result = TObjValue::String(TIdMessage::Version());
    } else {
        // The error names the member itself; for a wrong word further down the path, the helpers
        // name that word.
        throw EInterRun(3, {Member});
    }
}

// The statement side, with the same order of groups as GetIdMessageProperty. Members such as
// MsgId, Version and IsBodyEmpty have no branch here and raise InterRun 3, while Clear,
// GenerateHeader and the load and save words exist only here.
void ExecIdMessageMember(TInterPr& I, TIdMessage& Msg, const QString& Member) {
    if (TStringList* lines = idMsgObjLines(Msg, Member)) {
        idMsgObjExecStrings(I, *lines);
    } else if (IsKeyword(Member, TKeyword::kw_textblocks)) {
        idMsgObjExecPartList(I, Msg, TIdMessagePart::pkText);
    } else if (IsKeyword(Member, TKeyword::kw_textblock)) {
        idMsgObjExecTextBlock(I, static_cast<TIdText&>(idMsgObjPartArg(I, Msg, TIdMessagePart::pkText)));
    } else if (IsKeyword(Member, TKeyword::kw_attachments)) {
        idMsgObjExecPartList(I, Msg, TIdMessagePart::pkAttachment);
    } else if (IsKeyword(Member, TKeyword::kw_attachment)) {
        idMsgObjExecAttachment(
            I, static_cast<TIdAttachmentFile&>(idMsgObjPartArg(I, Msg, TIdMessagePart::pkAttachment)));
    } else if (TIdEMailAddressList* list = idMsgObjAddressList(Msg, Member)) {
        idMsgObjExecAddressList(I, *list);
    } else if (TIdEMailAddressItem* address = idMsgObjAddress(I, Msg, Member)) {
        idMsgObjExecAddress(I, *address);
    } else if (QString* text = idMsgObjText(Msg, Member)) {
        *text = idMsgObjStringValue(I);
    } else if (IsKeyword(Member, TKeyword::kw_contenttype)) {
        Msg.SetContentType(idMsgObjStringValue(I));
    } else if (IsKeyword(Member, TKeyword::kw_inreplyto)) {
        Msg.SetInReplyTo(idMsgObjStringValue(I));
    } else if (IsKeyword(Member, TKeyword::kw_attachmentencoding)) {
        Msg.SetAttachmentEncoding(idMsgObjStringValue(I));
    } else if (IsKeyword(Member, TKeyword::kw_date)) {
        // Kept in a local because the error message quotes the text as the script gave it.
        const QString text = idMsgObjStringValue(I);
        double value = 0;
        if (!TryStrToDateTime(text, value))
            throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(text));
        // Reached only after the text has been parsed, so a bad date leaves the message's old one
        // in place.
        Msg.Date = FromDateTime(value);
    } else if (IsKeyword(Member, TKeyword::kw_encoding)) {
        Msg.SetEncoding(InterPrNumberToInteger(InterPrEvalNumber(I, true)));
    } else if (IsKeyword(Member, TKeyword::kw_priority)) {
        // Only the low byte of the number is kept before the cast: 257 becomes 1 and -1 becomes
        // 255.
        Msg.Priority =
            TIdMessage::TIdMessagePriority(InterPrNumberToInteger(InterPrEvalNumber(I, true)) & 0xFF);
    } else if (bool* value = idMsgObjSwitch(Msg, Member)) {
        *value = InterPrEvalBool(I, true);
    } else if (IsKeyword(Member, TKeyword::kw_usenowfordate)) {
        Msg.SetUseNowForDate(InterPrEvalBool(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_clear)) {
        Msg.Clear();
    } else if (IsKeyword(Member, TKeyword::kw_clearbody)) {
        Msg.ClearBody();
    } else if (IsKeyword(Member, TKeyword::kw_clearheader)) {
        Msg.ClearHeader();
    } else if (IsKeyword(Member, TKeyword::kw_generateheader)) {
        Msg.GenerateHeader();
    } else if (IsKeyword(Member, TKeyword::kw_loadfromfile)) {
        Msg.LoadFromFile(idMsgObjFileArg(I, TScriptAccess::FileRead));
    } else if (IsKeyword(Member, TKeyword::kw_savetofile)) {
        const QString name = idMsgObjFileArg(I, TScriptAccess::FileWrite);
        // Comes after the target's own check and before the save, so the target is not written
        // when one of the attachments may not be read.
        idMsgObjCheckAttachments(I, Msg);
        Msg.SaveToFile(name);
    } else if (IsKeyword(Member, TKeyword::kw_loadfromstream)) {
        Msg.LoadFromStream(idMsgObjStreamArg(I));
    } else if (IsKeyword(Member, TKeyword::kw_savetostream)) {
        // The stream argument is read first, then the attachments are checked, so a refusal leaves
        // the stream as it was.
        QBuffer& stream = idMsgObjStreamArg(I);
        idMsgObjCheckAttachments(I, Msg);
        Msg.SaveToStream(stream);
    } else {
        throw EInterRun(3, {Member});
    }
}

} // namespace korvanta
