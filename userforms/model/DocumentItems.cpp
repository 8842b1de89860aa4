/*
 * Keeps a form's list of documents and answers the script object "documents". The interpreter
 * passes in the object word; readDocAccess then reads the optional index and the member and finds
 * its row in docMembers, which steers the existence test, reading and writing alike.
 * InterPrIfPropertyExist leaves what it parsed in AWC, where InterPrSetPropertyEx picks it up
 * instead of reading the words again. Files enter through AddFile or AddDroppedFiles, which look
 * at the disk, or through adddocument, which takes the script's own figures.
 */
#include "model/DocumentItems.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "model/FormMemberResult.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/Clock.h"
#include "text/AnsiString.h"
#include "text/DateUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <limits>

namespace korvanta {

namespace {

// FileName to SaveToFile belong to one document and need an index; Count to Clear act on the list.
// The rows of docMembers carry the same split in Indexed.
enum class TDocMemberKind {
    FileName,
    Description,
    GUID,
    Binary,
    Date,
    DateTime,
    Created,
    Size,
    Folder,
    Index,
    LoadFromFile,
    SaveToFile,
    Count,
    Add,
    AddDocument,
    IndexOfName,
    Delete,
    Clear,
};

// One row per member, so that parsing, the existence test, reading and writing agree on what a
// member is. A new member needs its row here and a case in the switches that read or write it.
struct TDocMember {
    TKeyword Keyword;
    TDocMemberKind Kind;
    // Whether the member follows "documents(index)." or "documents." directly.
    bool Indexed;
    // The class the existence test answers; vtNone where it does not know the member.
    TVariableTyp Typ;
    // False for members that give no value and so can stand only as a statement.
    bool Readable;
};

// "date" has vtNone: the existence test answers no for it, while reading and assigning it work
// through InterPrGetPropertyEx and InterPrSetPropertyEx.
constexpr TDocMember docMembers[] = {
    {TKeyword::kw_filename, TDocMemberKind::FileName, true, vtText, true},
    {TKeyword::kw_description, TDocMemberKind::Description, true, vtText, true},
    {TKeyword::kw_guid, TDocMemberKind::GUID, true, vtText, true},
    {TKeyword::kw_binary, TDocMemberKind::Binary, true, vtText, true},
    {TKeyword::kw_date, TDocMemberKind::Date, true, vtNone, true},
    {TKeyword::kw_datetime, TDocMemberKind::DateTime, true, vtText, true},
    {TKeyword::kw_created, TDocMemberKind::Created, true, vtText, true},
    {TKeyword::kw_size, TDocMemberKind::Size, true, vtZahl, true},
    {TKeyword::kw_folder, TDocMemberKind::Folder, true, vtText, true},
    {TKeyword::kw_index, TDocMemberKind::Index, true, vtZahl, true},
    {TKeyword::kw_loadfromfile, TDocMemberKind::LoadFromFile, true, vtProc, true},
    {TKeyword::kw_savetofile, TDocMemberKind::SaveToFile, true, vtProc, true},
    {TKeyword::kw_count, TDocMemberKind::Count, false, vtZahl, true},
    {TKeyword::kw_add, TDocMemberKind::Add, false, vtZahl, true},
    {TKeyword::kw_adddocument, TDocMemberKind::AddDocument, false, vtZahl, true},
    {TKeyword::kw_indexofname, TDocMemberKind::IndexOfName, false, vtZahl, true},
    {TKeyword::kw_delete, TDocMemberKind::Delete, false, vtProc, false},
    {TKeyword::kw_clear, TDocMemberKind::Clear, false, vtProc, false},
};

struct TDocMemberLine {
    TKeyword Keyword;
    const char* Prefix;
    const char* Type;
};

// The code editor's list, kept apart from docMembers because it needs a type text and the index
// brackets. "loadfromfile" is Boolean here, as it yields true or false inside an expression, while
// docMembers answers vtProc for it.
constexpr TDocMemberLine docMemberLines[] = {
    {TKeyword::kw_filename, "().", "|String"},    {TKeyword::kw_description, "().", "|String"},
    {TKeyword::kw_guid, "().", "|String"},        {TKeyword::kw_binary, "().", "|String"},
    {TKeyword::kw_datetime, "().", "|String"},    {TKeyword::kw_created, "().", "|String"},
    {TKeyword::kw_size, "().", "|Integer"},       {TKeyword::kw_index, "().", "|Integer"},
    {TKeyword::kw_folder, "().", "|String"},      {TKeyword::kw_loadfromfile, "().", "|Boolean"},
    {TKeyword::kw_savetofile, "().", "|Boolean"}, {TKeyword::kw_indexofname, "", "|Integer"},
    {TKeyword::kw_add, "", "|Function"},          {TKeyword::kw_adddocument, "", "|Function"},
    {TKeyword::kw_delete, "", "|Procedure"},      {TKeyword::kw_count, "", "|Integer"},
    {TKeyword::kw_clear, "", "|Procedure"},
};

// A member's word ends at one of these, so in "documents(0).size*2" the word is SIZE and the "*"
// is left to the expression.
constexpr QStringView docMemberDelimiters = u" )([+-*/,=<>:.^\t";

bool isDocumentsObject(const QString& Value) {
    return IsKeyword(Value, TKeyword::kw_documents);
}

// What follows "documents": "(" index ")" for the indexed members, then "." and the member.
struct TDocAccess {
    // Set whenever readDocAccess returns, since an unknown word raises an error there.
    const TDocMember* Member = nullptr;
    // Stays -1 for list members. For indexed ones it is the script's number, not yet checked
    // against the list; documentAt does that.
    int Index = -1;
};

TDocAccess readDocAccess(TInterPr& I) {
    TDocAccess access;
    const bool indexed = InterPrReadNextChar(I) == u'(';
    if (indexed)
        access.Index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
    InterPrExpectDot(I);
    const QString word = InterPrReadUpperWord(I, docMemberDelimiters);
    const auto* member =
        std::find_if(std::begin(docMembers), std::end(docMembers), [&](const TDocMember& Row) {
            // The form of access must match too: "documents(0).count" and "documents.filename"
            // find no row and are reported as unknown members.
            return Row.Indexed == indexed && IsKeyword(word, Row.Keyword);
        });
    if (member == std::end(docMembers))
        RaiseUnknownProperty(word);
    access.Member = member;
    return access;
}

// Finds the row again from what InterPrIfPropertyExist left in AWC. Both sides come from
// KeywordValue, so a plain comparison is enough.
const TDocMember* memberOfKeyword(const QString& Prop, bool Indexed) {
    for (const TDocMember& row : docMembers) {
        if (row.Indexed == Indexed && KeywordValue(row.Keyword) == Prop)
            return &row;
    }
    return nullptr;
}

[[noreturn]] void raiseDocumentIndex(int Index) {
    throw EInterRun(12, {QString::number(Index)});
}

// Valid indexes run from 0 to Count() - 1: with three documents, 3 and -1 both raise error 12.
// Some callers use it for the check alone and drop the result.
TDocumentItem* documentAt(const TDocumentItems& Items, int Index) {
    if (Index < 0 || Index >= Items.Count())
        raiseDocumentIndex(Index);
    return Items.GetItem(Index);
}

// A date text of the locale, 0 when it does not parse.
double dateOfText(const QString& Text) {
    double value = 0;
    return TryStrToDateTime(Text.trimmed(), value) ? value : 0;
}

// Replaces the embedded content with that of the file and answers whether it did. On failure the
// document keeps its content; Size, DateTime and FileName stay as they are in either case.
bool loadDocumentFile(TInterPr& I, TDocumentItem* Item, const QString& FileName) {
    CheckScriptAccess(I, TScriptAccess::FileRead, FileName);
    const QString name = ResolveFileNameCase(FileName);
    if (FileName.isEmpty() || !QFileInfo(name).isFile())
        return false;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    // readAll returns whatever it got without reporting a failure, so the error state is asked
    // before a partly read file could replace the content.
    if (file.error() != QFileDevice::NoError)
        return false;
    Item->SetBinary(content);
    return true;
}

// Writes Binary and nothing else; the file that FileName points to is not consulted.
bool saveDocumentFile(TInterPr& I, const TDocumentItem* Item, const QString& FileName) {
    CheckScriptAccess(I, TScriptAccess::FileWrite, FileName);
    return !FileName.isEmpty() && WriteFileAtomic(ResolveFileNameCase(FileName), Item->Binary(), false);
}

} // namespace

QString DocumentBareName(const QString& FileName) {
    // Both separators count, because a form may carry Windows paths as well as Unix ones. Without
    // a separator both searches give -1 and the whole name is returned; a name ending in a
    // separator gives an empty one.
    const qsizetype cut = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return FileName.mid(cut + 1);
}

QString DocumentFolder(const QString& FileName) {
    const qsizetype cut = std::max(FileName.lastIndexOf(u'/'), FileName.lastIndexOf(u'\\'));
    return FileName.left(cut + 1);
}

// Null when the document is in no collection or in one of another class.
TDocumentItems* TDocumentItem::Parent() const {
    return qobject_cast<TDocumentItems*>(Collection());
}

// The item class given here makes the base create TDocumentItem objects; the static casts in Add
// and GetItem rely on it.
TDocumentItems::TDocumentItems(QObject* Owner) : TVisibleCollection(TItemClass::Of<TDocumentItem>(), Owner) {}

TDocumentItem* TDocumentItems::Add() {
    return static_cast<TDocumentItem*>(TVisibleCollection::Add());
}

TDocumentItem* TDocumentItems::GetItem(int Index) const {
    return static_cast<TDocumentItem*>(Items(Index));
}

// Copies the fields into the document already at Index; the object in the list stays the same one.
void TDocumentItems::SetItem(int Index, const TDocumentItem* Value) {
    GetItem(Index)->Assign(Value);
}

// The full names are searched to the end before any bare name, so a later exact match beats an
// earlier partial one: in a list of /a/x.pdf and x.pdf, the name x.pdf gives 1, not 0. The name
// asked for is not shortened, so /b/x.pdf finds neither.
int TDocumentItems::IndexOfFileName(const QString& FileName) const {
    for (int i = 0; i < Count(); ++i) {
        if (GetItem(i)->FileName().compare(FileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < Count(); ++i) {
        if (DocumentBareName(GetItem(i)->FileName()).compare(FileName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TDocumentItems::DisplayDocumentsList() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names << GetItem(i)->FileName();
    return names.join(QStringLiteral("\r\n"));
}

QString TDocumentItems::DisplayFirstDocument() const {
    return Count() > 0 ? GetItem(0)->FileName() : QString();
}

namespace {

// A document of the file, added now. The name is taken as given: it comes from a file dialog or a
// drop, which name files as they are.
TDocumentItem* addFileDocument(TDocumentItems& Items, const QString& FileName, double Now) {
    const QFileInfo info(FileName);
    const bool isFile = info.isFile();
    TDocumentItem* item = Items.Add();
    item->SetFileName(FileName);
    item->SetFolder(DocumentFolder(FileName));
    item->SetDateTime(isFile ? ToDateTime(info.lastModified()) : 0);
    item->SetCreated(Now);
    // The stored size is 32 bits: a file of 2 GiB and more keeps the largest size it can hold.
    item->SetSize(isFile ? int(std::min<qint64>(info.size(), std::numeric_limits<qint32>::max())) : 0);
    return item;
}

} // namespace

// Does not look for duplicates; the same file added twice is listed twice. AddDroppedFiles is the
// one that compares.
TDocumentItem* TDocumentItems::AddFile(const QString& FileName) {
    return addFileDocument(*this, FileName, ToDateTime(Clock().Now()));
}

// The case-folded paths go into a set, so that a large drop need not search the list for each
// file. Added paths join the set as well: dropping /a/X.pdf and /a/x.pdf on an empty list adds the
// first and reports the second in Listed.
void TDocumentItems::AddDroppedFiles(const QStringList& Files, QStringList& Listed) {
    QSet<QString> known;
    known.reserve(Count() + Files.size());
    for (int i = 0; i < Count(); ++i)
        known.insert(GetItem(i)->FileName().toCaseFolded());
    // Read once, so the documents of one drop share the same Created.
    const double now = ToDateTime(Clock().Now());
    const int before = Count();
    // One change for the whole drop instead of one per document.
    BeginUpdate();
    for (const QString& file : Files) {
        const QString key = file.toCaseFolded();
        if (known.contains(key)) {
            Listed << file;
            continue;
        }
        known.insert(key);
        addFileDocument(*this, file, now);
    }
    EndUpdate();
    if (Count() != before)
        Change();
}

void TDocumentItems::GetPropertyList(QStringList& Strings) {
    for (const TDocMemberLine& line : docMemberLines)
        Strings << QLatin1String(line.Prefix) + GetUserCommand(QString(KeywordName(line.Keyword))) +
                       QLatin1String(line.Type);
}

// Parses the access and leaves it in AWC: the member's keyword in Prop, its class in PropTyp, the
// index in aInteger and, in aInteger2, 1 for an indexed member and 0 for a list member.
// InterPrSetPropertyEx depends on exactly these fields.
void TDocumentItems::InterPrIfPropertyExist(TInterPr& I, const QString& Value, TAppContr& AWC, bool& Exists) {
    Exists = false;
    if (!isDocumentsObject(Value))
        return;
    const int S = I.S;
    const int Z = I.Z;
    const TDocAccess access = readDocAccess(I);
    // A "no" must look as if nothing had been read, so S and Z get their old values back before
    // returning and the caller can try the words in another way.
    if (access.Member->Typ == vtNone) {
        I.S = S;
        I.Z = Z;
        return;
    }
    AWC.Name = Value;
    AWC.Prop = KeywordValue(access.Member->Keyword);
    AWC.PropTyp = access.Member->Typ;
    AWC.aInteger = access.Index;
    AWC.aInteger2 = access.Member->Indexed ? 1 : 0;
    Exists = true;
}

// Wraps InterPrGetPropertyEx for callers that need a TFuncTyp; R is not touched when the answer is
// no.
void TDocumentItems::InterPrGetProperty(TInterPr& I, const QString& Value, bool& Exists, TFuncTyp& R) {
    QVariant value;
    Exists = InterPrGetPropertyEx(I, Value, value);
    if (Exists)
        InterPrSetVariantResult(I, value, R);
}

bool TDocumentItems::InterPrGetPropertyEx(TInterPr& I, const QString& Value, QVariant& Result) {
    if (!isDocumentsObject(Value))
        return false;
    const int S = I.S;
    const int Z = I.Z;
    const TDocAccess access = readDocAccess(I);
    // "delete" and "clear" have no value; S and Z are restored as in the existence test.
    if (!access.Member->Readable) {
        I.S = S;
        I.Z = Z;
        return false;
    }
    if (!access.Member->Indexed) {
        switch (access.Member->Kind) {
        case TDocMemberKind::Count:
            Result = Count();
            break;
        case TDocMemberKind::Add:
            Add();
            // The new document stands at the end, so its index is one less than the count.
            Result = Count() - 1;
            break;
        case TDocMemberKind::AddDocument:
            Result = GetAddDocument(I);
            break;
        case TDocMemberKind::IndexOfName:
            Result = IndexOfFileName(InterPrStringArgOnly(I));
            break;
        default:
            break;
        }
        return true;
    }
    TDocumentItem* item = documentAt(*this, access.Index);
    switch (access.Member->Kind) {
    case TDocMemberKind::FileName:
        Result = item->FileName();
        break;
    case TDocMemberKind::Description:
        Result = item->Description();
        break;
    case TDocMemberKind::GUID:
        Result = item->GUID().toQString();
        break;
    case TDocMemberKind::Binary:
        // The bytes travel as text by way of AnsiString; the assignment in InterPrSetPropertyEx
        // takes the same way back.
        Result = AnsiString::fromBytes(item->Binary()).toQString();
        break;
    case TDocMemberKind::Date:
        // "date" and "datetime" show the same stored DateTime, the former without the time of day.
        Result = DateToStr(item->DateTime());
        break;
    case TDocMemberKind::DateTime:
        Result = DateTimeToStr(item->DateTime());
        break;
    case TDocMemberKind::Created:
        Result = DateTimeToStr(item->Created());
        break;
    case TDocMemberKind::Size:
        Result = item->Size();
        break;
    case TDocMemberKind::Folder:
        Result = item->Folder();
        break;
    case TDocMemberKind::Index:
        Result = item->Index();
        break;
    case TDocMemberKind::LoadFromFile:
        Result = loadDocumentFile(I, item, InterPrStringArgOnly(I));
        break;
    case TDocMemberKind::SaveToFile:
        Result = saveDocumentFile(I, item, InterPrStringArgOnly(I));
        break;
    default:
        break;
    }
    return true;
}

// False means only that the word names another object. A file operation that fails still counts as
// carried out here; its true or false is visible to scripts that use the call in an expression.
bool TDocumentItems::InterPrSetPropertyEx(TInterPr& I, const QString& Wort, TAppContr& AWC) {
    if (!isDocumentsObject(Wort))
        return false;
    TDocAccess access;
    if (!AWC.Prop.isEmpty()) {
        access.Member = memberOfKeyword(AWC.Prop, AWC.aInteger2 != 0);
        access.Index = AWC.aInteger;
    }
    // Reached when the existence test left nothing in AWC, as it does for "date", or when AWC
    // names no member of this object; the access is then read from the script text.
    if (!access.Member)
        access = readDocAccess(I);
    if (!access.Member->Indexed) {
        switch (access.Member->Kind) {
        case TDocMemberKind::Add:
            Add();
            break;
        case TDocMemberKind::AddDocument:
            GetAddDocument(I);
            break;
        case TDocMemberKind::Delete: {
            const int index = InterPrNumberToInteger(InterPrNumberArgOnly(I));
            // Called for its range check, which raises before Delete sees a wrong index.
            documentAt(*this, index);
            Delete(index);
            break;
        }
        case TDocMemberKind::Clear:
            ClearAndChange();
            break;
        default:
            // A read member in a statement's place: read, the value dropped.
            if (access.Member->Kind == TDocMemberKind::IndexOfName)
                InterPrStringArgOnly(I);
            break;
        }
        return true;
    }
    TDocumentItem* item = documentAt(*this, access.Index);
    switch (access.Member->Kind) {
    case TDocMemberKind::LoadFromFile:
        loadDocumentFile(I, item, InterPrStringArgOnly(I));
        return true;
    case TDocMemberKind::SaveToFile:
        saveDocumentFile(I, item, InterPrStringArgOnly(I));
        return true;
    case TDocMemberKind::Size:
        item->SetSize(InterPrEvalInteger(I, true));
        return true;
    // Moves the document within the list. The target must be an existing position: with three
    // documents, "documents(0).index = 2" puts the first one last, and 3 raises error 12.
    case TDocMemberKind::Index: {
        const int target = InterPrEvalInteger(I, true);
        documentAt(*this, target);
        item->SetIndex(target);
        Change();
        return true;
    }
    default:
        break;
    }
    QString text;
    // The members handled above take a number or an argument list; those left over take a text,
    // evaluated once here.
    InterPrEvalString(I, true, false, text);
    switch (access.Member->Kind) {
    case TDocMemberKind::FileName:
        // Sets the path alone; Folder, Size and DateTime keep their values until the script sets
        // them too.
        item->SetFileName(text);
        break;
    case TDocMemberKind::Description:
        item->SetDescription(text);
        break;
    case TDocMemberKind::GUID:
        item->SetGUID(AnsiString(text));
        break;
    case TDocMemberKind::Binary:
        item->SetBinary(AnsiString(text).bytes());
        break;
    // Both members write the whole DateTime, so assigning "date" replaces the time of day as well.
    // A text that does not parse leaves the old value, whereas adddocument stores 0 for one.
    case TDocMemberKind::Date:
    case TDocMemberKind::DateTime: {
        double value = 0;
        if (TryStrToDateTime(text.trimmed(), value))
            item->SetDateTime(value);
        break;
    }
    case TDocMemberKind::Created: {
        double value = 0;
        if (TryStrToDateTime(text.trimmed(), value))
            item->SetCreated(value);
        break;
    }
    case TDocMemberKind::Folder:
        item->SetFolder(text);
        break;
    default:
        break;
    }
    return true;
}

// The five arguments are read in order before the document is added, so an error in one of them
// leaves the list unchanged. Size and dates are stored as the script gives them, without a look at
// the file; a.pdf, having no separator, gets an empty Folder.
int TDocumentItems::GetAddDocument(TInterPr& I) {
    const QString fileName = InterPrStringArgFirst(I);
    const QString description = InterPrStringArgNext(I);
    const int size = InterPrNumberToInteger(InterPrNumberArgNext(I));
    const QString dateTime = InterPrStringArgNext(I);
    const QString created = InterPrStringArgLast(I);
    TDocumentItem* item = Add();
    item->SetFileName(fileName);
    item->SetDescription(description);
    item->SetSize(size);
    item->SetDateTime(dateOfText(dateTime));
    item->SetCreated(dateOfText(created));
    item->SetFolder(DocumentFolder(fileName));
    return Count() - 1;
}

} // namespace korvanta
