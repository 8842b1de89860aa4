#pragma once

#include "runtime/Exception.h"
#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"
#include "text/FormatSettings.h"
#include "xml/StringAdapter.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <bitset>
#include <functional>
#include <iterator>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

class QIODevice;

// The system's own XML document model. A document (TXMLLib) holds one root element; an element
// (TXMLNode) has a name, a text value, ordered attributes, ordered child elements and comments.
// Names and values are 8-bit text in the ANSI code page (AnsiString); bytes are converted only
// when a document is parsed or written, through the tree's TStringAdapter.
//
//   TXMLLib xml;                                   // written on one line unless WriteEOL is set
//   xml.SetRoot(std::make_unique<TXMLNode>("korvanta"));
//   TXMLNode::Create(*xml.Root(), "messageid", "ABC");
//   QByteArray bytes = xml.ToString();
//   // <?xml version="1.0" encoding="UTF-8" ?><korvanta>  <messageid V="ABC" /></korvanta>
//
// Ownership: a document owns its root; an element owns its value, attributes, comments and
// children (through its child list); a list owns its entries. A node created with a parent belongs
// to that parent at once; a node created without one belongs to whoever holds its unique_ptr until
// it is attached (TXMLLib::SetRoot, TXMLNodeList::Add). Deleting a node takes it out of its
// parent's list (or its document) first. The configuration and the text adapter of a tree are
// held once, in a context its nodes point to (counted, not a shared pointer per node), so a node
// moved into another tree keeps a valid adapter for as long as it lives.
//
// Memory: the parser makes the elements, attribute lists and attributes of a document, and their
// arrays, in blocks the document owns (an arena), instead of an allocation each; element names
// are made once per document. Such an object keeps the blocks alive while it lives, so a node
// detached from a parsed document stays valid; freeing the document and its nodes frees the
// blocks, and the next parse into the same document uses them again. Nodes made through the
// interface come from the heap as before.
//
// Every walk over a tree (destruction, copying, configuring, preparing and writing) is iterative,
// so nesting depth is bounded by memory, not by the stack.
//
// One thread at a time per document.
namespace korvanta {

class TXMLLib;
class TXMLLibConfig;
class TXMLNode;
class TXMLNodeList;
class TXMLAttribute;
class TXMLAttributeList;

namespace xml_detail {
class TXMLArena;

// Where the model's elements, attribute lists and attributes live: the heap, or the arena of a
// parsed document. The arena (or none) is noted just before each object, so that deleting one
// (also through a unique_ptr) gives its memory back where it came from.
class TXMLAllocated {
public:
    static void* operator new(size_t Size);
    static void* operator new(size_t Size, TXMLArena& Arena);
    static void operator delete(void* Object);
    static void operator delete(void* Object, TXMLArena& Arena);
    // The heap, or the arena an object came from; for the arrays of its lists.
    static std::pmr::memory_resource* ResourceOf(TXMLArena* Arena);
};
} // namespace xml_detail

enum TFilterMode : int { fmCaseSensitive, fmCaseInsensitive };
enum TAttrSetMode : int { asmAddAttributes, asmOverwriteAttributes };
enum TXMLNodeHandling : int { nhReturnNil, nhRaiseException, nhCreateNode };
enum TXMLDTDEntityLocation : int { delNoDTD, delInternal, delSystem, delPublic };
enum TXMLPIStandaloneInfo : int { pisNotDefined, pisYes, pisNo };
enum TXMLBinaryValueMode : int { bvmHex, bvmBASE64 };
enum TXMLCommentPosition : int { cpPreNode, cpInsideNode, cpPostNode };
enum TXMLUnknownPIValueType : int { uvtRawValue, uvtValueList };
enum TXMLUnknownPIPosition : int { uppPrefix, uppSuffix };

// [0] the text read as False, [1] the text read as True.
using TBoolEvaluationPair = std::array<QString, 2>;
// A set of 8-bit characters.
using TXMLAttrQuoteCharset = std::bitset<256>;
// Negative, zero or positive, as ANode1 sorts before, with or after ANode2.
using TNodeListCompareFunc =
    std::function<int(const TXMLNode* ANode1, const TXMLNode* ANode2, quint32 AData)>;
// The original's string lists with an object per entry.
template <class T> using TNamedObjects = QList<std::pair<AnsiString, T*>>;

class EXMLLibException : public Exception {
public:
    using Exception::Exception;
};
class EXMLInvalidNodePath : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLInvalidOperation : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLNodeNotFound : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLNodeNameInvalid : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLNodeIsAlreadyInStructure : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLNodeAttrNameExists : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLNodeAttrNameInvalid : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLInvalidFile : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLInvalidComment : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLInvalidProcessingInstructions : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};
class EXMLInvalidDTD : public EXMLLibException {
public:
    using EXMLLibException::EXMLLibException;
};

// Set to 1 when a parse starts and to 0 when it ends. While it is above 0, name errors carry
// " (Line: n)": the line a parse of the same thread has reached (counted only when a message
// needs it), else this number.
inline std::atomic<int> ParserLineNumber{0};

// The parser refuses elements nested deeper than this (EXMLInvalidFile): no document of the system
// comes near it, and whoever walks a parsed tree recursively stays within a bounded stack.
inline constexpr int XMLMaxNestingDepth = 256;

// The options of one document, shared by every object of its tree.
class TXMLLibConfig : private TCountedObject {
public:
    TXMLLibConfig();
    // Every field but AttrNameCaseInsensitive back to its default.
    void ResetToDefaults();

    bool EnableNodeNameValidityCheck;
    bool EnableAttrNameValidityCheck;
    bool NodeNameCaseInsensitive;
    // Set at creation only.
    bool AttrNameCaseInsensitive = false;
    bool AllowAttrOnRootNode;
    bool AlwaysReturnAttributeNode;
    TXMLAttrQuoteCharset AttributeQuoteChars;
    bool WriteEmptyNodesInFullForm;
    int ParserIllegalCharCounter;
    int OutputLevelCharIndent;
    bool WriteXMLHeader;
    bool WriteXMLStyleSheets;
    bool WriteDTD;
    bool WriteComments;
    bool WriteAdditionalBRTagOnValueLF;
    bool WriteUnicodeBOM;
    bool WriteCDATA;
    bool KeepCRLFInNodeValues;
    QChar NodePathSeparator;
    bool RemoveEmptyBranches;
    QList<TBoolEvaluationPair> BooleanEvaluationStrings;
    int BooleanEvaluationStringIndex;
    bool WriteEOL;
    bool WriteStandardEOL;
    TXMLBinaryValueMode DefaultBinaryValueMode;
    bool AllowUnknownProcessingInstructions;
    // Handed to the tree's adapter.
    std::shared_ptr<TStringAdapterOptions> StringAdapter;
    // A copy of the program-wide settings taken at the last reset.
    TFormatSettings FormatSettings;
    bool UseStrictFormatSettings;
};

namespace xml_detail {

// The configuration and the text adapter that nodes of one tree share, held once for all of
// them. A context never changes: a node that is given another configuration or adapter points to
// another context.
struct TXMLTreeContext {
    std::shared_ptr<TXMLLibConfig> Options;
    std::shared_ptr<TStringAdapter> Adapter;
    std::atomic<int> References{0};
};

// A counted reference to a context, or a borrowed one: the nodes of a parsed tree borrow their
// context from the arena they lie in, which holds it for them, so that making and freeing them
// counts nothing. A copy of either counts.
class TXMLContextRef {
public:
    TXMLContextRef() = default;
    explicit TXMLContextRef(TXMLTreeContext* Context) : m_bits(quintptr(Context)) { acquire(); }
    TXMLContextRef(const TXMLContextRef& Other) : m_bits(quintptr(Other.get())) { acquire(); }
    TXMLContextRef& operator=(const TXMLContextRef& Other) {
        TXMLContextRef copy(Other);
        std::swap(m_bits, copy.m_bits);
        return *this;
    }
    ~TXMLContextRef() {
        if (!(m_bits & 1) && get() && get()->References.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy(get());
    }
    // A new context holding these two.
    static TXMLContextRef Make(std::shared_ptr<TXMLLibConfig> Options,
                               std::shared_ptr<TStringAdapter> Adapter);
    // A reference that does not count; the lender keeps the context alive for as long as it is used.
    static TXMLContextRef Borrowed(TXMLTreeContext* Context) {
        TXMLContextRef borrowed;
        borrowed.m_bits = quintptr(Context) | 1;
        return borrowed;
    }

    TXMLTreeContext* operator->() const { return get(); }
    TXMLTreeContext* get() const { return reinterpret_cast<TXMLTreeContext*>(m_bits & ~quintptr(1)); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const TXMLContextRef& a, const TXMLContextRef& b) { return a.get() == b.get(); }

private:
    void acquire() {
        if (get())
            get()->References.fetch_add(1, std::memory_order_relaxed);
    }
    static void destroy(TXMLTreeContext* Context);

    // The context, its lowest bit set for a borrowed reference.
    quintptr m_bits = 0;
};

} // namespace xml_detail

// The text value of an element or attribute; the empty text means null. The typed views
// (AsInteger, AsBoolean, ...) build on AsString.
class TXMLValue : private TCountedObject {
public:
    TXMLValue() = default;
    explicit TXMLValue(const AnsiString& AValue, bool AUseCDATA = false);
    TXMLValue(const TXMLValue&) = delete;
    TXMLValue& operator=(const TXMLValue&) = delete;

    const AnsiString& AsString() const { return m_value; }
    void SetAsString(const AnsiString& AValue) { m_value = AValue; }
    // Text, CDATA flag and binary mode; null clears text and flag and restores the binary mode of
    // the configuration.
    void Assign(const TXMLValue* AValue);
    void Clear();
    bool IsNull() const { return m_value.isEmpty(); }
    // The flag, or text that needs CDATA.
    bool UseCDATA() const { return m_useCDATA || NeedsCDATA(); }
    // The flag alone.
    bool UseCDATAFlag() const { return m_useCDATA; }
    void SetUseCDATA(bool AUseCDATA) { m_useCDATA = AUseCDATA; }
    // The text holds a TAB, a CR LF or an LF CR.
    bool NeedsCDATA() const;
    TXMLBinaryValueMode BinaryMode() const { return m_binaryMode; }
    void SetBinaryMode(TXMLBinaryValueMode AMode) { m_binaryMode = AMode; }
    // Null until the owner is configured; kept alive by the owner.
    const TXMLLibConfig* Options() const { return m_options; }

    // Typed views of the text (XMLTypedValues.cpp), with the owner's configuration (the defaults
    // for a value of no tree). Reading never raises, except AsDateTime; a text that does not
    // convert reads as 0, False or empty.
    //
    // Integers: the run time's syntax (sign, leading blanks, "$" or "0x" for hexadecimal).
    // AsLongWord keeps the low 32 bits of the 64-bit reading.
    qint32 AsInteger() const;
    void SetAsInteger(qint32 AValue);
    qint64 AsInt64() const;
    void SetAsInt64(qint64 AValue);
    quint32 AsLongWord() const;
    void SetAsLongWord(quint32 AValue);
    qint32 AsIntegerDefault(qint32 ADefault) const;
    qint64 AsInt64Default(qint64 ADefault) const;
    // The pairs of BooleanEvaluationStrings without regard to case, then an integer other than 0.
    // Written as the pair at BooleanEvaluationStringIndex, or "1" / "0" when it names none.
    bool AsBoolean() const;
    void SetAsBoolean(bool AValue);
    // Either separator reads unless UseStrictFormatSettings; written in the general form with the
    // configuration's decimal separator, with as many digits as it takes to read back the same
    // double (fifteen for all but a few).
    double AsDouble() const;
    void SetAsDouble(double AValue);
    // Reads "yyyy-mm-dd", "dd.mm.yyyy", "ddmmyy" (yy below 50 is 20yy), "yyyymmdd" or "ddmmyyyy",
    // then an optional "Thh:nn" or "Thh:nn:ss" after the tenth character. A time not introduced by
    // "T" raises Exception "'<time part>' ist kein gültiges XML-Zeit-Format", a time of another
    // form "'<time>' ist kein gültiges XML-Zeitformat"; an impossible date raises EConvertError.
    // Writes "yyyy-mm-dd" for a day, "hh:nn:ss" for a time of day, both joined by "T"; 0 writes
    // nothing and keeps the text.
    double AsDateTime() const;
    void SetAsDateTime(double AValue);
    // Base64, whatever the binary mode; text that is no Base64 reads as empty.
    QByteArray AsBinary() const;
    void SetAsBinary(const QByteArray& AValue);
    // The bytes from the stream's position to its end, in the binary mode: upper-case hex pairs
    // (bvmHex) or Base64. False only for a null stream.
    bool SetBinaryValue(QIODevice* AValueData);
    // Writes the value's bytes into the stream: hex pairs up to the first character that is none,
    // or the decoded Base64. Empty text writes nothing. False only for a null stream.
    bool GetBinaryValue(QIODevice* AValueData) const;

private:
    friend class TXMLNode;
    friend class TXMLAttributeList;
    void takeConfiguration(const TXMLLibConfig* config);

    const TXMLLibConfig* m_options = nullptr;
    AnsiString m_value;
    bool m_useCDATA = false;
    TXMLBinaryValueMode m_binaryMode = bvmHex;
};

// Iterates a list of owned entries as plain pointers (range-for over the original's enumerators).
template <class T> class TPointerListIterator {
public:
    using Base = typename std::pmr::vector<std::unique_ptr<T>>::const_iterator;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    TPointerListIterator() = default;
    explicit TPointerListIterator(Base it) : m_it(it) {}
    T* operator*() const { return m_it->get(); }
    TPointerListIterator& operator++() {
        ++m_it;
        return *this;
    }
    TPointerListIterator operator++(int) {
        TPointerListIterator old = *this;
        ++m_it;
        return old;
    }
    bool operator==(const TPointerListIterator&) const = default;

private:
    Base m_it;
};

class TXMLAttribute : private TCountedObject, private xml_detail::TXMLAllocated {
public:
    using xml_detail::TXMLAllocated::operator new;
    using xml_detail::TXMLAllocated::operator delete;

    // An attribute in no list (a source for TXMLAttributeList::Add or Assign). Named with SetName.
    explicit TXMLAttribute(const AnsiString& AName, const AnsiString& AValue = AnsiString());
    // Takes itself out of its list.
    ~TXMLAttribute();
    TXMLAttribute(const TXMLAttribute&) = delete;
    TXMLAttribute& operator=(const TXMLAttribute&) = delete;

    const AnsiString& Name() const { return *m_name; }
    // Refuses (EXMLNodeAttrNameInvalid, EXMLNodeAttrNameExists) an invalid or empty name and one
    // the list already holds, this attribute's own current name included.
    void SetName(const AnsiString& AName);
    TXMLValue& Value() { return m_value; }
    const TXMLValue& Value() const { return m_value; }
    // Name (through SetName) and value; null raises EXMLNodeAttrNameInvalid.
    void Assign(const TXMLAttribute* Attribute);
    // With EnableAttrNameValidityCheck the rules of TXMLNode::IsValidTagName; otherwise any name.
    bool CheckAttrName(const AnsiString& AName) const;
    TXMLAttributeList* AttrList() const { return m_list; }
    const TXMLLibConfig* Options() const;

private:
    friend class TXMLAttributeList;
    explicit TXMLAttribute(TXMLAttributeList* list);

    // SetName's checks of a new name.
    void checkNewName(const AnsiString& AName) const;
    // Sets the name without any check.
    void setName(const AnsiString& name) {
        m_ownName = name;
        m_name = &m_ownName;
    }

    TXMLAttributeList* m_list = nullptr;
    // The name: its own, or one of the names of the parsed document it lies in.
    const AnsiString* m_name = &m_ownName;
    AnsiString m_ownName;
    TXMLValue m_value;
};

// The attributes of an element (or the pseudo-attributes of a processing instruction), in order,
// names unique per AttrNameCaseInsensitive. Lookups by name are linear; once a list is long, an
// index of name keys keeps the uniqueness check of a new name constant-time, so building a million
// attributes stays linear.
class TXMLAttributeList : private TCountedObject, private xml_detail::TXMLAllocated {
public:
    using const_iterator = TPointerListIterator<TXMLAttribute>;
    using xml_detail::TXMLAllocated::operator new;
    using xml_detail::TXMLAllocated::operator delete;

    // A list of no element, with the configuration of AConfigFrom's tree (none for null). An
    // element takes such a list over with TXMLNode::SetAttributeList.
    explicit TXMLAttributeList(const TXMLNode* AConfigFrom = nullptr);
    ~TXMLAttributeList();
    TXMLAttributeList(const TXMLAttributeList&) = delete;
    TXMLAttributeList& operator=(const TXMLAttributeList&) = delete;

    int Count() const { return int(m_attributes.size()); }
    // The element whose attributes these are; null for a list of no element.
    TXMLNode* Node() const { return m_node; }
    const TXMLLibConfig* Options() const;

    // Out of range raises EListError.
    TXMLAttribute* Attributes(int Index) const { return GetAttributeByIndex(Index); }
    TXMLAttribute* GetAttributeByIndex(int Index) const;
    // A missing name gives null, or a new appended attribute with AlwaysReturnAttributeNode.
    TXMLAttribute* AttributeByName(const AnsiString& AName) { return GetAttributeByName(AName); }
    TXMLAttribute* GetAttributeByName(const AnsiString& AName);

    // Clears, then copies every attribute of AttributeList (null: just cleared).
    void Assign(const TXMLAttributeList* AttributeList);
    bool Exists(const AnsiString& AName) const { return IndexOf(AName) >= 0; }
    bool Exists(const TXMLAttribute* AAttr) const;
    int IndexOf(const AnsiString& AName) const;
    void Delete(const AnsiString& AName);
    void Delete(int AIndex);
    // A new attribute without name.
    TXMLAttribute* Add();
    // A new attribute with that name; a refused name raises and adds nothing.
    TXMLAttribute* Add(const AnsiString& aName);
    // A new attribute with name and value of AXMLAttribute; null (and nothing added) when the name
    // is refused.
    TXMLAttribute* Add(const TXMLAttribute& AXMLAttribute);
    void Clear();
    // False (nothing added) when the name exists or is refused.
    bool SimpleAdd(const AnsiString& AName, const AnsiString& AValue);
    // The parser's Add: the attribute is made in the document's arena and named by AName, one of
    // the arena's names.
    TXMLAttribute* AddParsed(xml_detail::TXMLArena& AArena, const AnsiString& AName);
    // Appends each name with its attribute; AsValueList appends name=value.
    void AsStrings(TNamedObjects<TXMLAttribute>* AList) const;
    void AsValueList(TNamedObjects<TXMLAttribute>* AList) const;
    // The value text, empty when missing.
    AnsiString GetAsString(const AnsiString& AName) const;
    // Sets an existing attribute; a missing one is added only with AddIfNotExist.
    void SetAsString(const AnsiString& AName, const AnsiString& AValue, bool AddIfNotExist);
    // The same through TXMLValue's AsInteger and AsDateTime; a missing attribute reads as 0.
    qint32 GetAsInteger(const AnsiString& AName) const;
    void SetAsInteger(const AnsiString& AName, qint32 AValue, bool AddIfNotExist);
    double GetAsDateTime(const AnsiString& AName) const;
    void SetAsDateTime(const AnsiString& AName, double AValue, bool AddIfNotExist);

    // Writer: name="value" pairs joined by blanks, values escaped and encoded by AStringAdapter.
    QByteArray GetAttributesAsString(const TStringAdapter& AStringAdapter) const;
    // Writer's preparation: with RemoveEmptyBranches drops attributes without value; raises
    // EXMLNodeAttrNameInvalid for a blank name.
    void PrepareForWrite();

    const_iterator begin() const { return const_iterator(m_attributes.cbegin()); }
    const_iterator end() const { return const_iterator(m_attributes.cend()); }

private:
    friend class TXMLAttribute;
    friend class TXMLNode;
    friend class TXMLLib;

    // The list of Node, its array in Resource.
    TXMLAttributeList(TXMLNode* Node, std::pmr::memory_resource* Resource);
    bool sameName(const AnsiString& a, const AnsiString& b) const;
    bool nameTaken(const AnsiString& name) const;
    void nameChanged(const AnsiString& oldName, const AnsiString& newName);
    void keyAdded(const AnsiString& name);
    void keyRemoved(const AnsiString& name);
    TXMLAttribute* append();
    // Takes the attribute out of the list without destroying it (its own destructor runs).
    void release(TXMLAttribute* attribute);
    std::unique_ptr<TXMLAttribute> takeAt(qsizetype index);
    void takeConfiguration();
    void copyFrom(const TXMLAttributeList& other);

    std::pmr::vector<std::unique_ptr<TXMLAttribute>> m_attributes;
    // How many names share each case-folded key: a name whose key is absent is new. Kept only for
    // lists that have grown long; a short list is scanned, as an index costs more than it saves
    // there (and most elements carry a few attributes at most).
    mutable QHash<QByteArray, int> m_nameKeys;
    mutable bool m_indexed = false;
    TXMLNode* m_node = nullptr;
    // The configuration while the list belongs to no element.
    std::shared_ptr<TXMLLibConfig> m_options;
};

// A comment: its lines and where the writer puts it.
class TXMLComment : private TCountedObject {
public:
    TXMLComment() = default;
    // The text split into lines (CR LF, CR or LF; a final line break adds no empty line).
    explicit TXMLComment(const QString& AText, TXMLCommentPosition APosition = cpPreNode);

    QStringList& Lines() { return m_lines; }
    const QStringList& Lines() const { return m_lines; }
    // The lines, each followed by CR LF.
    QString Text() const;
    void SetText(const QString& AText);
    TXMLCommentPosition Position() const { return m_position; }
    void SetPosition(TXMLCommentPosition APosition) { m_position = APosition; }
    // Lines and position.
    void Assign(const TXMLComment& AComment);

private:
    QStringList m_lines;
    TXMLCommentPosition m_position = cpPreNode;
};

// The comments of an element. Comment text may hold neither "--" nor end in "-"
// (EXMLInvalidComment).
class TXMLCommentList : private TCountedObject {
public:
    TXMLCommentList() = default;
    TXMLCommentList(const TXMLCommentList&) = delete;
    TXMLCommentList& operator=(const TXMLCommentList&) = delete;

    // Checks and appends a copy; returns its index.
    int Add(const TXMLComment& AComment);
    // -1 (nothing added) for text that is blank; otherwise checks and appends a cpPreNode comment.
    int Add(const QString& AComment);
    // Checks and inserts the comment itself.
    void Insert(int AIndex, std::unique_ptr<TXMLComment> AComment);
    // Out of range raises EListError.
    TXMLComment* Comments(int AIndex) const;
    // Checks, then copies lines and position into the existing entry.
    void SetComments(int AIndex, const TXMLComment& AComment);
    // The first comment whose Text() equals AText exactly, or null.
    TXMLComment* Texts(const QString& AText) const;
    int IndexOf(const QString& ACommentText, TFilterMode ACaseMode) const;
    void Delete(int AIndex);
    void Clear() { m_comments.clear(); }
    int Count() const { return int(m_comments.size()); }
    void Assign(const TXMLCommentList& AComments);

private:
    friend class TXMLNode;
    static void checkComment(const QString& text);
    void appendUnchecked(const TXMLComment& comment);

    std::vector<std::unique_ptr<TXMLComment>> m_comments;
};

// The children of an element, in order; owns them. A list of no element (TXMLNodeList()) gathers
// free nodes, for instance for TXMLNode::AddChilds. Entries may be null (SetCount grows with null
// entries; Pack removes them).
class TXMLNodeList : private TCountedObject {
public:
    using const_iterator = TPointerListIterator<TXMLNode>;

    TXMLNodeList();
    ~TXMLNodeList();
    TXMLNodeList(const TXMLNodeList&) = delete;
    TXMLNodeList& operator=(const TXMLNodeList&) = delete;

    // The element whose children these are; null for a list of no element.
    TXMLNode* Parent() const { return m_parent; }
    const TXMLLibConfig* Options() const;

    int Count() const { return int(m_nodes.size()); }
    // Grows with null entries or destroys entries from the end.
    void SetCount(int ACount);
    // Out of range raises EListError.
    TXMLNode* Nodes(int AIndex) const;
    // Puts the node at the position, destroying the one it replaces (same rules as Add).
    void SetNodes(int AIndex, std::unique_ptr<TXMLNode>&& ANode);
    // The first entry of that name, or null.
    TXMLNode* NodesByName(const AnsiString& AName) const { return GetNode(AName, -1); }
    // Replaces the first entry of that name, or appends.
    void SetNodesByName(const AnsiString& AName, std::unique_ptr<TXMLNode>&& ANode);
    TXMLNode* First() const { return m_nodes.empty() ? nullptr : m_nodes.front().get(); }
    TXMLNode* Last() const { return m_nodes.empty() ? nullptr : m_nodes.back().get(); }

    // Takes the node over (the caller's pointer is moved from only on success). In an element's
    // list the node becomes that element's child and takes its configuration; a node that has
    // another parent raises EXMLNodeIsAlreadyInStructure, the element itself or one of its
    // ancestors EXMLInvalidOperation. A list of no element takes the node's configuration instead.
    // Returns the index.
    int Add(std::unique_ptr<TXMLNode>&& ANode);
    void Insert(int AIndex, std::unique_ptr<TXMLNode>&& ANode);
    // A new child of the list's element named AName with value AValue; false (nothing added) when
    // the name is refused or the list belongs to no element.
    bool SimpleAdd(const AnsiString& AName, const AnsiString& AValue);
    // Both destroy the entry.
    void Delete(int AIndex);
    void Delete(TXMLNode* ANode);
    void Clear();
    // Removes null entries.
    void Pack();

    int IndexOf(const TXMLNode* ANode) const;
    // Position of the entry named ANodeName (trimmed; per NodeNameCaseInsensitive). ASubIndex is
    // the zero-based occurrence; below 0 a name ending in "[n]" gives it, else the first counts.
    int IndexOf(const AnsiString& ANodeName, int ASubIndex) const;
    bool Exists(const AnsiString& ANodeName) const { return IndexOf(ANodeName, -1) >= 0; }
    TXMLNode* GetNode(const AnsiString& ANodeName, int ASubIndex = -1) const;
    TXMLNode* FindNode(const AnsiString& ANodeName, int ASubIndex = -1) const {
        return GetNode(ANodeName, ASubIndex);
    }
    // Entries named like the trimmed name.
    int SubNodeCount(const AnsiString& ANodeName) const;
    // Appends the entries so named to AResultList; their number (0 for a null list).
    int GetNodes(const AnsiString& ANodeName, QList<TXMLNode*>* AResultList) const;
    // Clears AList, then each entry's name with the entry.
    void GetNodeNames(TNamedObjects<TXMLNode>* AList) const;
    // Entries whose name matches the wildcard mask AFilter ("*" takes all). fmCaseSensitive
    // lower-cases mask and name before matching; the mask match itself folds ASCII letters.
    void GetFilteredList(QList<TXMLNode*>* AList, const AnsiString& AFilter, TFilterMode AMode) const;
    // The first entry (named ANodeName, in the second form) that has attribute AAttributeName with
    // the non-empty value AAttributeValue; null when none.
    TXMLNode* GetNodeByAttributeValue(const AnsiString& AAttributeName, const AnsiString& AAttributeValue,
                                      Qt::CaseSensitivity AValueCase = Qt::CaseSensitive) const;
    TXMLNode* GetNodeByAttributeValue(const AnsiString& ANodeName, const AnsiString& AAttributeName,
                                      const AnsiString& AAttributeValue,
                                      Qt::CaseSensitivity AValueCase = Qt::CaseSensitive) const;
    void GetNodesByAttributeValue(QList<TXMLNode*>* AResultList, const AnsiString& AAttributeName,
                                  const AnsiString& AAttributeValue,
                                  Qt::CaseSensitivity AValueCase = Qt::CaseSensitive) const;
    void GetNodesByAttributeValue(QList<TXMLNode*>* AResultList, const AnsiString& ANodeName,
                                  const AnsiString& AAttributeName, const AnsiString& AAttributeValue,
                                  Qt::CaseSensitivity AValueCase = Qt::CaseSensitive) const;
    // Quicksort (middle pivot, not stable); without a function by name in German collation, null
    // entries first.
    void Sort(const TNodeListCompareFunc& ASortFunc = {}, quint32 AData = 0);
    // Writer's preparation of every entry (see TXMLNode::PrepareForWrite).
    void PrepareForWrite();

    // The V-attribute access of the protocol's messages (XMLTypedValues.cpp), where every data
    // element carries its value in an attribute "V". The element is GetNode(aNodeName), so
    // "name[1]" selects the second of that name. The getters read "V", or "v" when there is no
    // "V", and return whether element and attribute exist; a missing one gives empty text, 0,
    // False or 0.0 (the Ex forms return the value alone). Only TryGetNodeVAttrDateTime raises, as
    // TXMLValue::AsDateTime does.
    bool TryGetNodeString(const AnsiString& aNodeName, AnsiString& Value) const;
    bool TryGetNodeVAttrString(const AnsiString& aNodeName, AnsiString& Value) const;
    bool TryGetNodeVAttrInteger(const AnsiString& aNodeName, qint32& Value) const;
    bool TryGetNodeVAttrBool(const AnsiString& aNodeName, bool& Value) const;
    bool TryGetNodeVAttrDouble(const AnsiString& aNodeName, double& Value) const;
    bool TryGetNodeVAttrDateTime(const AnsiString& aNodeName, double& Value) const;
    bool TryGetNodeVAttrBinary(const AnsiString& aNodeName, QByteArray& Value) const;
    AnsiString TryGetNodeVAttrStringEx(const AnsiString& aNodeName) const;
    qint32 TryGetNodeVAttrIntegerEx(const AnsiString& aNodeName) const;
    bool TryGetNodeVAttrBoolEx(const AnsiString& aNodeName) const;
    double TryGetNodeVAttrDoubleEx(const AnsiString& aNodeName) const;
    double TryGetNodeVAttrDateTimeEx(const AnsiString& aNodeName) const;
    QByteArray TryGetNodeVAttrBinaryEx(const AnsiString& aNodeName) const;
    // A named attribute of the element (per AttrNameCaseInsensitive), as text or integer.
    bool TryGetNodeAnyAttrString(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                 AnsiString& Value) const;
    bool TryGetNodeAnyAttrInteger(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                  qint32& Value) const;
    // The attribute, null when element or attribute is missing.
    bool FindNodeAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                           TXMLAttribute*& XMLAttribute) const;
    // The element (also when its attribute is missing, the result then false) and the attribute.
    bool FindNodeAndAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                              TXMLNode*& XMLNode, TXMLAttribute*& XMLAttribute) const;
    // The element and its attribute "count", or else "Count", as an integer (0 and false without).
    bool FindNodeAndCountAttribute(const AnsiString& aNodeName, TXMLNode*& XMLNode, qint32& aCount) const;
    // Finds the element or appends one named aNodeName, then finds the attribute or appends it.
    // Always true.
    bool FindOrAddNodeAndAttribute(const AnsiString& aNodeName, const AnsiString& aAttributeName,
                                   TXMLAttribute*& XMLAttribute, TXMLNode*& XMLNode);
    // The same for the attribute "V".
    bool FindOrAddVAttribute(const AnsiString& aNodeName, TXMLAttribute*& XMLAttribute);
    // Find or append element and attribute "V", then write it with the typed setter.
    void SetNodeVAttrString(const AnsiString& aNodeName, const AnsiString& Value);
    void SetNodeVAttrInteger(const AnsiString& aNodeName, qint32 Value);
    void SetNodeVAttrBool(const AnsiString& aNodeName, bool Value);
    void SetNodeVAttrDateTime(const AnsiString& aNodeName, double Value);

    const_iterator begin() const { return const_iterator(m_nodes.cbegin()); }
    const_iterator end() const { return const_iterator(m_nodes.cend()); }

private:
    friend class TXMLNode;
    friend class TXMLLib;
    // The child list of parent, its array in resource.
    TXMLNodeList(TXMLNode* parent, std::pmr::memory_resource* resource);

    void checkNewEntry(const TXMLNode* node) const;
    void adopt(TXMLNode* node);
    bool sameName(const AnsiString& a, const AnsiString& b) const;
    TXMLNode* nodeByAttributeValue(const AnsiString* nodeName, const AnsiString& attributeName,
                                   const AnsiString& attributeValue, Qt::CaseSensitivity valueCase,
                                   QList<TXMLNode*>* all) const;
    // Takes the entry out without destroying it (its own destructor runs).
    void release(TXMLNode* node);
    // Destroys every entry with its subtree.
    void destroyAll();

    std::pmr::vector<std::unique_ptr<TXMLNode>> m_nodes;
    TXMLNode* m_parent = nullptr;
    // The configuration while the list belongs to no element.
    std::shared_ptr<TXMLLibConfig> m_options;
};

class TXMLNode : private TCountedObject, private xml_detail::TXMLAllocated {
public:
    using const_iterator = TXMLNodeList::const_iterator;
    using xml_detail::TXMLAllocated::operator new;
    using xml_detail::TXMLAllocated::operator delete;

    // A node without parent. It makes the text adapter of its tree (UTF-8) unless one is given.
    explicit TXMLNode(const AnsiString& aName = AnsiString(),
                      std::shared_ptr<TStringAdapter> AStringAdapter = nullptr);
    // A deep copy of AOriginalNode (configuration, a new adapter of the same encoding, value,
    // attributes, comments, children), with the level of a child of ANewParent, but not appended
    // there: the caller adds it (until then it has no parent).
    TXMLNode(TXMLNode* ANewParent, const TXMLNode& AOriginalNode);
    // A new child appended to AParent, which owns it. A refused name raises and adds nothing.
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName = AnsiString());
    // The same with an attribute "V" holding aVAttributeValue, written with the typed setter of
    // its type (XMLTypedValues.cpp). A date-time, a double too, has a name of its own.
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName, const AnsiString& aVAttributeValue);
    // Keeps a text literal from choosing the Boolean form.
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName, const char* aVAttributeValue) {
        return Create(AParent, aName, AnsiString(aVAttributeValue));
    }
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName, qint32 aVAttributeValue);
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName, bool aVAttributeValue);
    static TXMLNode* Create(TXMLNode& AParent, const AnsiString& aName, double aVAttributeValue);
    static TXMLNode* CreateDateTime(TXMLNode& AParent, const AnsiString& aName, double aVAttributeValue);
    // The parser's Create: the node and its attribute list are made in the document's arena, and
    // named by aName, one of the arena's names.
    static TXMLNode* CreateParsed(TXMLNode& AParent, xml_detail::TXMLArena& AArena, const AnsiString& aName);
    // Takes itself out of its parent's list or its document; destroys its subtree.
    ~TXMLNode();
    TXMLNode(const TXMLNode&) = delete;
    TXMLNode& operator=(const TXMLNode&) = delete;

    const AnsiString& Name() const { return *m_name; }
    // With EnableNodeNameValidityCheck a name failing IsValidTagName raises EXMLNodeNameInvalid.
    void SetName(const AnsiString& aName);
    // The names from the root down to the parent, joined by NodePathSeparator; empty for a node
    // without parent. Computed on request, so deep trees cost no memory for it.
    AnsiString Path() const;
    int Level() const { return m_level; }
    // The line (from 1) of the document where the parser met the element; 0 for one made in code.
    int SourceLine() const { return m_sourceLine; }
    void SetSourceLine(int Line) { m_sourceLine = Line; }
    TXMLNode* Parent() const { return m_parent; }
    TXMLValue& Value() { return m_value; }
    const TXMLValue& Value() const { return m_value; }
    // The attributes; on the root of a configured tree without AllowAttrOnRootNode raises
    // EXMLInvalidOperation.
    TXMLAttributeList& Attributes();
    const TXMLAttributeList& Attributes() const;
    // The list itself, also where Attributes() refuses (for the parser and the writer).
    TXMLAttributeList& AttributesUnchecked() { return *m_attributes; }
    const TXMLAttributeList& AttributesUnchecked() const { return *m_attributes; }
    TXMLNodeList& Nodes() { return m_nodes; }
    const TXMLNodeList& Nodes() const { return m_nodes; }
    TXMLCommentList& Comments() { return m_comments; }
    const TXMLCommentList& Comments() const { return m_comments; }
    bool HasChildren() const { return !m_nodes.m_nodes.empty(); }
    // False on a root that may not have attributes.
    bool HasAttributes() const;
    // No children and a non-empty value.
    bool HasValue() const { return !HasChildren() && !m_value.IsNull(); }
    // Null until the node joins a configured tree.
    TXMLLibConfig* Options() const { return m_context->Options.get(); }
    TStringAdapter* StringAdapter() const { return m_context->Adapter.get(); }

    // The adapter's identifier.
    QString EncodingID() const;
    // Switches the adapter of this node and of every node below it to the identifier (empty means
    // "UTF-8"); an unregistered one raises ESAWrongEncodingException.
    void SetEncodingID(const QString& AEncodingID);

    // The Parent setter. Move hands the node to aNewParent (nothing for its current parent or
    // itself; a node of its own subtree raises EXMLInvalidOperation). Detach makes it a node
    // without parent and returns its ownership; null when it had neither parent nor document.
    void Move(TXMLNode& aNewParent);
    [[nodiscard]] std::unique_ptr<TXMLNode> Detach();

    // Resolves a path relative to this node ("a/b[1]/c"); see TXMLNodeList::IndexOf for the
    // sub-indexes. A missing element gives null (nhReturnNil), raises EXMLNodeNotFound
    // (nhRaiseException) or is created (nhCreateNode).
    TXMLNode* GetNode(const AnsiString& ANodeName, TXMLNodeHandling AMode = nhReturnNil, int ASubIndex = -1);
    bool FindAnyAttribute(const AnsiString& aAttributeName, AnsiString& Value) const;
    // Appends deep copies of the listed nodes; false only for a null list.
    bool AddChilds(const TXMLNodeList* AChilds);
    void ClearChildren();
    void GetChilds(QList<TXMLNode*>* AList, const AnsiString& AFilter, TFilterMode AFilterMode) const {
        m_nodes.GetFilteredList(AList, AFilter, AFilterMode);
    }
    // asmAddAttributes adds copies of the given attributes (names must be new);
    // asmOverwriteAttributes makes the given list this node's list. Null does nothing.
    void SetAttributeList(std::unique_ptr<TXMLAttributeList> AttributeList, TAttrSetMode AMode);
    // Writer's preparation of the subtree, bottom-up: empty branches and attributes removed with
    // RemoveEmptyBranches, inside-comments of elements with content moved, blank names refused.
    void PrepareForWrite();

    // With EnableNodeNameValidityCheck, IsValidTagName; otherwise any name.
    bool CheckNodeName(const AnsiString& aName) const;
    // The text between the first pair of double quotes, else of apostrophes, else the text.
    static AnsiString StripQuotes(const AnsiString& AText);
    // XML-like names: a letter, "_" or ":" first, then letters, digits, "-", "_", ":"; at least one
    // letter or "_"; not starting with "xml" in any case; no ".".
    static bool IsValidTagName(const AnsiString& ATagName);

    const_iterator begin() const { return m_nodes.begin(); }
    const_iterator end() const { return m_nodes.end(); }

private:
    friend class TXMLNodeList;
    friend class TXMLLib;
    friend class TXMLAttributeList;

    // A child of parent, sharing its adapter; not yet in its list.
    explicit TXMLNode(TXMLNode* parent);
    // The parser's child of parent named name, made in arena and appended to parent's list.
    TXMLNode(TXMLNode& parent, xml_detail::TXMLArena& arena, const AnsiString& name);
    bool isRootOfConfiguredTree() const {
        const TXMLLibConfig* options = Options();
        return !m_parent && options && !options->AllowAttrOnRootNode;
    }
    bool isInSubtreeOf(const TXMLNode* ancestor) const;
    // Gives up the ownership held by the parent's list or the document.
    std::unique_ptr<TXMLNode> release();
    // Configuration, levels and adapter options for the subtree below and including top.
    static void applyConfiguration(TXMLNode* top, const std::shared_ptr<TXMLLibConfig>& config);
    // Destroys top and its subtree leaf-first, without recursion and without a work list.
    static void destroySubtree(std::unique_ptr<TXMLNode> top);
    void setAdapter(std::shared_ptr<TStringAdapter> adapter);
    // Levels (and the parent's configuration, when it has one) after the node was attached or moved.
    void updatePath();
    void finishPrepare();
    void copyContentFrom(const TXMLNode& original);

    xml_detail::TXMLContextRef m_context;
    // The name: its own, or one of the names of the parsed document it lies in.
    const AnsiString* m_name = &m_ownName;
    AnsiString m_ownName;
    int m_level = 0;
    int m_sourceLine = 0;
    TXMLNode* m_parent = nullptr;
    TXMLValue m_value;
    std::unique_ptr<TXMLAttributeList> m_attributes;
    TXMLNodeList m_nodes;
    TXMLCommentList m_comments;
    // The document whose root this is.
    TXMLLib* m_document = nullptr;
};

class TXMLStyleSheet : private TCountedObject {
public:
    AnsiString HREF;
    AnsiString DataType;
    AnsiString Title;
    AnsiString Media;
    AnsiString Charset;
    bool Alternate = false;
};

class TXMLStyleSheetList : private TCountedObject {
public:
    // Takes the sheet over; returns it.
    TXMLStyleSheet* Add(std::unique_ptr<TXMLStyleSheet> ASheet);
    void Remove(TXMLStyleSheet* ASheet);
    void Delete(int AIndex);
    void Clear() { m_sheets.clear(); }
    int Count() const { return int(m_sheets.size()); }
    // Out of range raises EListError.
    TXMLStyleSheet* Items(int AIndex) const;

private:
    std::vector<std::unique_ptr<TXMLStyleSheet>> m_sheets;
};

// A processing instruction other than the declaration and style sheets: its target, and either
// the raw text after it or pseudo-attributes.
class TXMLUnknownPI : private TCountedObject {
public:
    explicit TXMLUnknownPI(const AnsiString& AIdentifier = AnsiString(),
                           TXMLUnknownPIPosition APosition = uppPrefix);
    TXMLUnknownPI(const TXMLUnknownPI&) = delete;
    TXMLUnknownPI& operator=(const TXMLUnknownPI&) = delete;
    void Assign(const TXMLUnknownPI& API);

    AnsiString Identifier;
    TXMLUnknownPIPosition Position;
    TXMLUnknownPIValueType ValueType = uvtRawValue;
    AnsiString RawValue;
    TXMLAttributeList& Values() { return m_values; }
    const TXMLAttributeList& Values() const { return m_values; }

private:
    TXMLAttributeList m_values;
};

class TXMLUnknownPIList : private TCountedObject {
public:
    TXMLUnknownPI* Add(std::unique_ptr<TXMLUnknownPI> API);
    void Delete(int AIndex);
    void Clear() { m_list.clear(); }
    int Count() const { return int(m_list.size()); }
    // Out of range raises EListError.
    TXMLUnknownPI* Items(int AIndex) const;
    // Deep copies.
    void Assign(const TXMLUnknownPIList& AList);

private:
    std::vector<std::unique_ptr<TXMLUnknownPI>> m_list;
};

// The XML declaration's data, the style sheets and other instructions of a document.
class TXMLProcessingInstructions : private TCountedObject {
public:
    explicit TXMLProcessingInstructions(const TXMLLib& ALibrary) : m_library(ALibrary) {}
    // Standalone not defined, no style sheets or other instructions, version "1.0".
    void Clear();

    TXMLStyleSheetList& StyleSheets() { return m_styleSheets; }
    const TXMLStyleSheetList& StyleSheets() const { return m_styleSheets; }
    TXMLUnknownPIList& Unknown() { return m_unknown; }
    const TXMLUnknownPIList& Unknown() const { return m_unknown; }
    // The document's EncodingID.
    QString Encoding() const;

    TXMLPIStandaloneInfo Standalone = pisNotDefined;
    AnsiString Version = "1.0";

private:
    const TXMLLib& m_library;
    TXMLStyleSheetList m_styleSheets;
    TXMLUnknownPIList m_unknown;
};

class TXMLDocumentTypeDescription : private TCountedObject {
public:
    // delNoDTD, texts empty.
    void Clear();

    AnsiString RootNodeName;
    // The internal subset.
    AnsiString Content;
    AnsiString URI;
    AnsiString PublicLiteral;
    TXMLDTDEntityLocation Location = delNoDTD;
};

// A document: configuration, root element, declaration data, style sheets and DOCTYPE.
class TXMLLib : private TCountedObject {
public:
    // Default configuration, but without line breaks (WriteEOL false). No root.
    TXMLLib();
    ~TXMLLib();
    TXMLLib(const TXMLLib&) = delete;
    TXMLLib& operator=(const TXMLLib&) = delete;

    // Removes the root.
    void Clear() { SetRoot(nullptr); }
    TXMLNode* Root() const { return m_root.get(); }
    // Destroys the current root and takes the node (which must have no parent; one that has
    // raises EXMLNodeIsAlreadyInStructure). A node from another document keeps its encoding and
    // gets an adapter of its own; any other takes the preselected encoding. The document's
    // configuration is applied to the whole subtree. Null also clears instructions and DOCTYPE.
    void SetRoot(std::unique_ptr<TXMLNode> ANode);

    // The root's encoding; without root the preselection; without that "UTF-8".
    QString EncodingID() const;
    // Stores the preselection and switches the root's encoding.
    void SetEncodingID(const QString& AEncodingID);
    TXMLLibConfig& Options() { return *m_options; }
    const TXMLLibConfig& Options() const { return *m_options; }
    TXMLProcessingInstructions& ProcessingInstructions() { return *m_pi; }
    const TXMLProcessingInstructions& ProcessingInstructions() const { return *m_pi; }
    TXMLDocumentTypeDescription& DTD() { return *m_dtd; }
    const TXMLDocumentTypeDescription& DTD() const { return *m_dtd; }

    // "korvanta/command/commandtext": the first segment is the root's name.
    TXMLNode* GetNodeFromPath(const QString& APath, int ASubIndex = -1) const;
    // Creates the missing elements of the path (and the root when there is none); a root of
    // another name raises EXMLInvalidNodePath. Always true.
    bool CreatePathAndNode(const QString& APath, TXMLNode*& ADestNode, int ASubIndex = -1);
    // The value text of the element at the path; the default when it is missing or has children.
    QString GetNodeValue(const QString& ANodePath, const QString& ADefaultValue) const;
    AnsiString GetAttributeValue(const QString& ANodePath, const AnsiString& AAttributeName,
                                 const AnsiString& ADefaultValue) const;
    // Replaces the document by a root named like ANode holding copies of its children (and of
    // its attributes with AllowAttrOnRootNode). False, document unchanged, for a node of this
    // document; false, document cleared, for null.
    bool LoadFromNode(const TXMLNode* ANode);
    // ANode loses children and value, takes the root's name and copies of its children. False for
    // null, without root, or for a node of this document.
    bool SaveToNode(TXMLNode* ANode) const;
    static void RetrieveSupportedEncodings(QStringList* AStrings) {
        TStringAdapter::GetRegisteredAdapters(AStrings);
    }

    // The writer. Each first prepares the tree (TXMLNode::PrepareForWrite), then writes BOM,
    // declaration, style sheets, instructions before the root, DOCTYPE, the element tree and the
    // instructions after the root. A document without root writes nothing. Adapter and stream
    // errors raise (Exception), except in SaveToFile.
    void SaveToStream(QIODevice* AStream);
    void SaveToString(QByteArray& AString);
    QByteArray ToString();
    // The bytes read as ANSI text.
    void SaveToStringW(QString& AString);
    // Replaces the file (through a temporary file and a rename); false when it cannot be written
    // or writing raises.
    [[nodiscard]] bool SaveToFile(const QString& AFileName);

    // The parser (XMLParser.cpp), for the documents the system writes and the practice server's
    // messages, with its input taken as hostile. Each replaces the root by the element read and
    // returns true; false, and no root, for data without an element (empty, or a declaration
    // alone). Malformed data raises this library's and the adapter's exceptions and leaves the
    // document without root (instructions and DOCTYPE keep what was read). Data that ends inside an
    // element, a tag, a comment, an instruction, a CDATA section or a DOCTYPE is malformed: a
    // truncated message never passes as complete.
    bool LoadFromString(const QByteArray& AString);
    // A QBuffer or a mapped file is read in place from its position, which stays; any other
    // stream is read to its end first. False for null.
    bool LoadFromStream(QIODevice* AStream);
    // False when the file does not exist; otherwise it is mapped and read whole. A file that
    // cannot be opened raises EFOpenError.
    bool LoadFromFile(const QString& AFileName);

private:
    friend class TXMLNode;
    void write(QIODevice* device, QByteArray& out);
    bool parseBuffer(const char* begin, const char* end);
    void dropRoot();

    std::shared_ptr<TXMLLibConfig> m_options;
    // The blocks of the parsed tree; kept for the next parse while no node of the last one lives.
    xml_detail::TXMLArena* m_arena = nullptr;
    std::unique_ptr<TXMLNode> m_root;
    std::unique_ptr<TXMLProcessingInstructions> m_pi;
    std::unique_ptr<TXMLDocumentTypeDescription> m_dtd;
    QString m_encodingIDPreselection;
};

} // namespace korvanta
