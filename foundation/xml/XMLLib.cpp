/*
 * Implements an editable XML document tree. A document owns one root node, a node owns its
 * attributes, comments and child list, and nodes and attributes hold plain pointers back to their
 * owner, which each transfer of ownership has to set or clear. Settings travel downwards: when a
 * node joins a parent or a document, its whole subtree receives that configuration. Objects live
 * either on the heap or in a counted arena filled by the parser, and a small header in front of
 * each one lets the same delete serve both. Subtrees are copied and taken apart by loops instead
 * of recursion, so a very deep document does not exhaust the stack.
 */
#include "xml/XMLLib.h"

#include "text/StringUtils.h"
#include "xml/StrMasks.h"
#include "xml/XMLLib_p.h"

#include <QCollator>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

namespace korvanta {

namespace xml_detail {

// Cuts bytes from 0 up to the blank at both ends, so control characters go as well. The comparison
// is unsigned: as a signed char, an upper-half byte such as 0xE4 would be negative and be cut like
// a blank. For " ab " first stops at 1 and last at 3, which gives mid(1, 2).
AnsiString TrimA(const AnsiString& text) {
    const QByteArray& b = text.bytes();
    qsizetype first = 0;
    qsizetype last = b.size();
    while (first < last && uchar(b[first]) <= ' ')
        ++first;
    while (last > first && uchar(b[last - 1]) <= ' ')
        --last;
    return first == 0 && last == b.size() ? text : text.mid(first, last - first);
}

// Cuts the end only. The comment checks use it to see the last visible character behind trailing
// blanks and line ends.
QString TrimRightLow(const QString& text) {
    qsizetype last = text.size();
    while (last > 0 && text[last - 1].unicode() <= ' ')
        --last;
    return text.left(last);
}

namespace {
// The text being parsed on this thread: its first byte, and the address of the parser's own read
// pointer. Keeping the address instead of a copy means the parser need not report its progress;
// the position is read only when a message wants it.
[[gnu::tls_model("initial-exec")]] thread_local const char* t_parseBegin = nullptr;
[[gnu::tls_model("initial-exec")]] thread_local const char* const* t_parseCurrent = nullptr;
} // namespace

// Remembers the position that was set before, and the destructor puts it back. Such objects can
// therefore nest on one thread, provided they end in the reverse order of their creation.
TParsePosition::TParsePosition(const char* Begin, const char* const* Current)
    : m_outerBegin(t_parseBegin), m_outerCurrent(t_parseCurrent) {
    t_parseBegin = Begin;
    t_parseCurrent = Current;
}

TParsePosition::~TParsePosition() {
    t_parseBegin = m_outerBegin;
    t_parseCurrent = m_outerCurrent;
}

// Adds the place in the document to an error message. ParserLineNumber above zero switches this
// on; if the thread has a parse position, the number comes from counting the line feeds before it,
// so two feeds give 3. The text is scanned only when a message is made, and the parser pays
// nothing for it.
QString WithLine(const QString& message) {
    int line = ParserLineNumber.load(std::memory_order_relaxed);
    if (line > 0 && t_parseCurrent)
        line = 1 + int(std::count(t_parseBegin, *t_parseCurrent, '\n'));
    return line > 0 ? message + QStringLiteral(" (Line: %1)").arg(line) : message;
}

// --- TXMLArena ---

namespace {
// Blocks grow to this size; a larger request gets a block of its own.
constexpr size_t kLargestBlock = size_t(4) << 20;
// A hostile document could use a new name for every element: the names stay bounded.
constexpr size_t kMostNames = 4096;
} // namespace

namespace {
// The blocks a document of this many bytes starts with.
size_t firstBlockFor(size_t DocumentSize) {
    // Twice the document, but at least 1 KiB and at most 4 MiB: 300 bytes start with 1024, 100,000
    // bytes with 200,000, and 3 MiB with 4 MiB.
    return std::clamp<size_t>(2 * DocumentSize, 1024, kLargestBlock);
}
} // namespace

TXMLArena::TXMLArena(size_t DocumentSize) : m_firstBlock(firstBlockFor(DocumentSize)) {}

namespace {
// The arena a TXMLArenaBulk of this thread has open, and the objects counted apart for it. The
// libraries are linked into the programs, never loaded later: the initial-exec model reaches a
// thread's variables without a call.
[[gnu::tls_model("initial-exec")]] thread_local TXMLArena* t_bulkArena = nullptr;
// Goes below zero when more of the arena's objects are deleted than created while the bulk is
// open, as happens when a tree is dropped.
[[gnu::tls_model("initial-exec")]] thread_local int t_bulkCount = 0;
} // namespace

// While it is open, creating and deleting objects of Arena on this thread changes a plain counter
// and leaves the arena's own count alone, which is therefore out of date until the destructor
// settles it. A null Arena is allowed and counts nothing. The outer bulk is saved, so bulks can
// nest.
TXMLArenaBulk::TXMLArenaBulk(TXMLArena* Arena) : m_outerArena(t_bulkArena), m_outerCount(t_bulkCount) {
    t_bulkArena = Arena;
    t_bulkCount = 0;
}

// Hands over the sum, which may be negative: dropping a parsed tree of 1000 nodes with 500
// attributes deletes 1000 nodes, 1000 attribute lists and 500 attributes, and so adds -2500.
TXMLArenaBulk::~TXMLArenaBulk() {
    TXMLArena* arena = t_bulkArena;
    const int count = t_bulkCount;
    t_bulkArena = m_outerArena;
    t_bulkCount = m_outerCount;
    if (arena)
        arena->AddRefs(count);
}

namespace {
// Blocks of this size and above are mapped on their own, starting on a huge-page boundary and
// asked to be backed by huge pages: a large tree is written into fresh memory, and each 4 KiB page
// would cost a fault (on a virtual machine, in the host as well).
constexpr size_t kHugePage = size_t(2) << 20;

// Large blocks of arenas gone, kept for the next documents: mapping and clearing fresh memory for
// every large message would cost more than reading it. Their pages are the kernel's to take back
// when memory runs short (MADV_FREE), and the kept total is bounded.
constexpr size_t kMostKeptBlockBytes = size_t(256) << 20;

// Shared by all threads. The mutex guards both fields, and Bytes must equal the sum of the sizes
// in Blocks, because the limit is tested against it.
struct TKeptBlocks {
    std::mutex Mutex;
    std::vector<std::pair<char*, size_t>> Blocks;
    size_t Bytes = 0;
};

TKeptBlocks& keptBlocks() {
    // Never destroyed: arenas may go during the program's exit.
    static TKeptBlocks* kept = new TKeptBlocks;
    return *kept;
}

// A block of at least Size bytes; Size becomes its size.
char* allocateBlock(size_t& Size) {
    // Small blocks come from the heap. freeBlock makes the same comparison to choose the matching
    // way back, so the caller has to keep the size returned here and hand back exactly that.
    if (Size < kHugePage)
        return static_cast<char*>(::operator new(Size));
    // Rounds up to whole huge pages: 3 MiB becomes 4 MiB. Kept blocks are matched by exact size,
    // so rounding also lets requests of slightly different size share them.
    Size = (Size + kHugePage - 1) & ~(kHugePage - 1);
    {
        TKeptBlocks& kept = keptBlocks();
        const std::lock_guard lock(kept.Mutex);
        for (auto it = kept.Blocks.begin(); it != kept.Blocks.end(); ++it) {
            if (it->second != Size)
                continue;
            // The block comes back with undefined content: old bytes, or zeros where the kernel
            // has taken pages back. Users of the memory must initialise it, just as with operator
            // new.
            char* data = it->first;
            kept.Bytes -= it->second;
            kept.Blocks.erase(it);
            return data;
        }
    }
    // Maps one huge page more than needed, so that an aligned start is sure to lie inside. With a
    // base at 5 MiB and a size of 4 MiB the mapping reaches to 11 MiB; the start moves up to 6
    // MiB, the block ends at 10 MiB, and one MiB on each side is unmapped again.
    void* base = mmap(nullptr, Size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        throw std::bad_alloc();
    char* start = reinterpret_cast<char*>((reinterpret_cast<quintptr>(base) + kHugePage - 1) &
                                          ~quintptr(kHugePage - 1));
    // The unused parts before and after go back at once; the advice is only a request.
    if (start > static_cast<char*>(base))
        munmap(base, size_t(start - static_cast<char*>(base)));
    // If the mapping already began on a boundary, nothing is cut in front and a whole huge page is
    // cut here.
    if (const size_t after = size_t(static_cast<char*>(base) + Size + kHugePage - (start + Size)))
        munmap(start + Size, after);
    madvise(start, Size, MADV_HUGEPAGE);
    return start;
}

// Size must be the rounded size that allocateBlock reported, since it decides between the heap and
// a mapping and is the key under which the block is found again.
void freeBlock(char* Data, size_t Size) {
    if (Size < kHugePage) {
        ::operator delete(Data);
        return;
    }
    TKeptBlocks& kept = keptBlocks();
    {
        const std::lock_guard lock(kept.Mutex);
        if (kept.Bytes + Size <= kMostKeptBlockBytes) {
            // The advice has to come before another thread can take the block from the list. Given
            // later, it could let the kernel discard what the new owner has already written.
            madvise(Data, Size, MADV_FREE);
            kept.Blocks.emplace_back(Data, Size);
            kept.Bytes += Size;
            return;
        }
    }
    // Reached when keeping the block would exceed the limit. The unmapping happens after the lock
    // is released, so other threads do not wait for it.
    munmap(Data, Size);
}
} // namespace

TXMLArena::~TXMLArena() {
    for (const TBlock& block : m_blocks)
        freeBlock(block.Data, block.Size);
}

// Prepares the arena for another document by handing out its blocks again from the first byte. No
// object of the previous document may still be alive, as its memory will be overwritten. The keyed
// names stay, so a following document with the same element names finds them ready made.
void TXMLArena::Reset(size_t DocumentSize) {
    m_firstBlock = firstBlockFor(DocumentSize);
    // Blocks beyond what the next document is likely to need (a tree takes a few times the bytes
    // of its document) are given back.
    size_t kept = 0;
    size_t total = 0;
    // Keeps at least one block and stops once the total reaches eight times the document. For
    // 100,000 bytes and blocks of 200,000, 400,000 and 800,000, the total is 600,000 after two, so
    // the third is still kept and a fourth would be freed.
    while (kept < m_blocks.size() && (kept == 0 || total < 8 * DocumentSize)) {
        total += m_blocks[kept].Size;
        ++kept;
    }
    for (size_t i = kept; i < m_blocks.size(); ++i)
        freeBlock(m_blocks[i].Data, m_blocks[i].Size);
    m_blocks.resize(kept);
    m_unkeyedNames.clear();
    m_lent.clear();
    m_current = 0;
    m_next = m_blocks.empty() ? nullptr : m_blocks[0].Data;
    m_end = m_blocks.empty() ? nullptr : m_blocks[0].Data + m_blocks[0].Size;
}

// Makes a block current that has room for Size bytes. Kept blocks that are too small are passed
// over and lie unused until the next Reset. The rest of the block being left is not used either.
void TXMLArena::nextBlock(size_t Size) {
    // A kept block that fits is used again.
    while (m_current + 1 < m_blocks.size()) {
        const TBlock& block = m_blocks[++m_current];
        if (block.Size >= Size) {
            m_next = block.Data;
            m_end = block.Data + block.Size;
            return;
        }
    }
    // Doubles the last block up to 4 MiB, so the number of blocks grows slowly with the tree:
    // after 1 MiB comes 2 MiB. A request larger than that sets the size itself. allocateBlock may
    // raise the size further, and the end of the block is computed from the raised value.
    const size_t grown = m_blocks.empty() ? m_firstBlock : std::min(2 * m_blocks.back().Size, kLargestBlock);
    size_t size = std::max(grown, Size);
    char* data = allocateBlock(size);
    m_blocks.push_back({data, size});
    m_current = m_blocks.size() - 1;
    m_next = m_blocks.back().Data;
    m_end = m_next + size;
}

void* TXMLArena::allocateInNextBlock(size_t Size, size_t Alignment) {
    // Asks for Alignment bytes more than the object needs, so that moving the start up to an
    // aligned address cannot push the object's end past the block.
    nextBlock(Size + Alignment);
    char* p = aligned(m_next, Alignment);
    m_next = p + Size;
    return p;
}

// Returns one stored string per distinct name, so that parsed nodes and attributes can hold a
// pointer where they would otherwise need a copy. A small table of recent names is tried first,
// then the map. Above 4096 names a new one is stored without a key, and repeating it then makes
// another string.
const AnsiString& TXMLArena::Name(std::string_view Raw) {
    const size_t n = Raw.size();
    // A cheap hash from the length and the first, middle and last byte: "Name" gives 524 + 2418 +
    // 763 + 101 = 3806. Collisions do no harm beyond time, because the full comparison decides and
    // the later name simply takes over the slot.
    const size_t hash =
        n == 0 ? 0 : n * 131 + uchar(Raw.front()) * 31 + uchar(Raw[n / 2]) * 7 + uchar(Raw.back());
    const AnsiString*& recent = m_recentNames[hash % m_recentNames.size()];
    if (recent && size_t(recent->size()) == n && std::memcmp(recent->constData(), Raw.data(), n) == 0)
        return *recent;
    const auto it = m_names.find(Raw);
    if (it != m_names.end())
        return *(recent = &it->second);
    AnsiString made = AnsiString::fromBytes(QByteArray(Raw.data(), qsizetype(n)));
    // Deliberately not entered in the recent table: Reset drops these strings but leaves the table
    // as it is, so an entry there would point to a string that is gone.
    if (m_names.size() >= kMostNames)
        return m_unkeyedNames.emplace_back(std::move(made));
    // The key views the stored string's own bytes and not Raw, which belongs to the caller's text.
    // It is taken before the move and relies on the move leaving the bytes at their address.
    const std::string_view key(made.constData(), made.bytes().size());
    return *(recent = &m_names.emplace(key, std::move(made)).first->second);
}

// The arena keeps one reference to each context in m_lent, and its nodes get a borrowed one that
// needs no counting of its own. What is returned here is therefore valid only until Reset or the
// arena's end. The linear search suits the few contexts a tree has.
TXMLContextRef TXMLArena::lendNew(const TXMLContextRef& Context) {
    if (std::none_of(m_lent.begin(), m_lent.end(),
                     [&](const TXMLContextRef& lent) { return lent == Context; }))
        m_lent.push_back(Context);
    return TXMLContextRef::Borrowed(Context.get());
}

// --- TXMLAllocated ---

namespace {
// The arena (or null for the heap) is kept in front of each object; the objects need no more
// alignment than that.
constexpr size_t kHeader = sizeof(TXMLArena*);
static_assert(alignof(std::max_align_t) % kHeader == 0);

// Object must have been made by one of the two operators new below. For other memory the bytes in
// front of it mean nothing.
TXMLArena*& arenaOf(void* Object) {
    return *reinterpret_cast<TXMLArena**>(static_cast<char*>(Object) - kHeader);
}
} // namespace

// Heap objects get the header too, with null in it, so that delete can tell them from arena
// objects. The address returned lies behind the header, and delete has to step back by the same
// amount.
void* TXMLAllocated::operator new(size_t Size) {
    char* memory = static_cast<char*>(::operator new(Size + kHeader));
    *reinterpret_cast<TXMLArena**>(memory) = nullptr;
    return memory + kHeader;
}

// The object is counted before its constructor runs. If the constructor throws, the matching
// placement delete takes the count back; the bytes themselves stay used until the arena is reset
// or destroyed.
void* TXMLAllocated::operator new(size_t Size, TXMLArena& Arena) {
    char* memory = static_cast<char*>(Arena.Allocate(Size + kHeader, kHeader));
    *reinterpret_cast<TXMLArena**>(memory) = &Arena;
    if (&Arena == t_bulkArena)
        ++t_bulkCount;
    else
        Arena.AddRef();
    return memory + kHeader;
}

namespace {
// Does not ask how the object was counted when it was made. One created outside a bulk and deleted
// inside it lowers the bulk's counter, and the total is right again once the bulk hands over its
// sum.
void releaseObject(TXMLArena* Arena) {
    if (Arena == t_bulkArena)
        --t_bulkCount;
    else
        Arena->Release();
}
} // namespace

// The destructor has already run at this point, but the header is still readable because it lies
// in front of the object. For an arena object only the count changes; no memory is returned one
// object at a time.
void TXMLAllocated::operator delete(void* Object) {
    if (!Object)
        return;
    if (TXMLArena* arena = arenaOf(Object))
        releaseObject(arena);
    else
        ::operator delete(static_cast<char*>(Object) - kHeader);
}

// The language calls this form when a constructor throws inside the arena form of new. Ordinary
// deletion goes through the operator above.
void TXMLAllocated::operator delete(void*, TXMLArena& Arena) {
    releaseObject(&Arena);
}

std::pmr::memory_resource* TXMLAllocated::ResourceOf(TXMLArena* Arena) {
    return Arena ? static_cast<std::pmr::memory_resource*>(Arena) : std::pmr::new_delete_resource();
}

// --- TXMLContextRef ---

TXMLContextRef TXMLContextRef::Make(std::shared_ptr<TXMLLibConfig> Options,
                                    std::shared_ptr<TStringAdapter> Adapter) {
    auto* context = new TXMLTreeContext;
    context->Options = std::move(Options);
    context->Adapter = std::move(Adapter);
    return TXMLContextRef(context);
}

void TXMLContextRef::destroy(TXMLTreeContext* Context) {
    delete Context;
}

} // namespace xml_detail

using namespace xml_detail;

namespace {

QString q(const AnsiString& text) {
    return text.toQString();
}

QString listIndexError(qsizetype index) {
    return QStringLiteral("List index out of bounds (%1)").arg(index);
}

// A case-folded key of an attribute name: ASCII letters folded, every byte of the upper half one
// key byte. Names equal without case (in any case rule of the code page) share a key.
QByteArray nameKey(const AnsiString& name) {
    // The key can only rule names out. Bytes 4C E4 6E and 6C C4 6E both give 6C 80 6E, but so does
    // a name with a quite different upper-half letter, so equal keys still need a real comparison.
    QByteArray key = name.bytes();
    for (char& c : key) {
        const uchar b = uchar(c);
        if (b >= 'A' && b <= 'Z')
            c = char(b + 32);
        else if (b >= 0x80)
            c = char(0x80);
    }
    return key;
}

// Splits "name[n]" into name and n (the name trimmed); false when the text has no such suffix.
bool splitSubIndex(const AnsiString& text, AnsiString& name, int& subIndex) {
    // Most names have no suffix: only a name ending in "]" can.
    if (text.isEmpty() || text.at(text.size() - 1) != ']')
        return false;
    // Takes the first "[" and the first "]", and the latter must be the last byte. "Item [2]"
    // gives "Item" and 2, whereas "a[1][2]" is refused because its first "]" is not at the end.
    const qsizetype open = text.indexOf('[');
    const qsizetype close = text.indexOf(']');
    if (open < 0 || close < 0 || open > close || close != text.size() - 1)
        return false;
    name = TrimA(text.left(open));
    bool ok = false;
    const int value = QByteArray(text.bytes().mid(open + 1, close - open - 1)).trimmed().toInt(&ok, 10);
    // Brackets without a number still count as a suffix: "a[x]" is split into "a" and -1, which
    // the node search treats as the first match.
    subIndex = ok ? value : -1;
    return true;
}

AnsiString separatorOf(const TXMLLibConfig* config) {
    return AnsiString(QString(config ? config->NodePathSeparator : QLatin1Char('/')));
}

std::shared_ptr<TStringAdapter> newAdapter(const QString& encoding,
                                           std::shared_ptr<TStringAdapterOptions> options) {
    return std::make_shared<TStringAdapter>(encoding, std::move(options));
}

QString defaultEncoding() {
    // The empty identifier is that of the ANSI code page encoder, the fallback when UTF-8 is not
    // registered.
    return TStringAdapter::IsCodingAvailable(QStringLiteral("UTF-8")) ? QStringLiteral("UTF-8") : QString();
}

} // namespace

// The arena's header leaves its objects aligned to a pointer, which is all they need.
static_assert(alignof(TXMLNode) <= sizeof(void*) && alignof(TXMLAttributeList) <= sizeof(void*) &&
              alignof(TXMLAttribute) <= sizeof(void*));

// --- TXMLLibConfig ---

TXMLLibConfig::TXMLLibConfig() : StringAdapter(std::make_shared<TStringAdapterOptions>()) {
    // The options object for the text adapters is created in the initialiser list because the
    // reset writes through it.
    ResetToDefaults();
}

void TXMLLibConfig::ResetToDefaults() {
    EnableNodeNameValidityCheck = false;
    EnableAttrNameValidityCheck = false;
    NodeNameCaseInsensitive = false;
    AllowAttrOnRootNode = false;
    AlwaysReturnAttributeNode = false;
    AttributeQuoteChars.reset();
    AttributeQuoteChars.set('"');
    WriteEmptyNodesInFullForm = false;
    ParserIllegalCharCounter = 10;
    OutputLevelCharIndent = 2;
    WriteXMLHeader = true;
    WriteXMLStyleSheets = true;
    WriteDTD = true;
    WriteComments = true;
    WriteAdditionalBRTagOnValueLF = false;
    WriteUnicodeBOM = false;
    WriteCDATA = true;
    KeepCRLFInNodeValues = false;
    NodePathSeparator = QLatin1Char('/');
    RemoveEmptyBranches = false;
    BooleanEvaluationStrings = {{QStringLiteral("false"), QStringLiteral("true")},
                                {QStringLiteral("no"), QStringLiteral("yes")}};
    BooleanEvaluationStringIndex = -1;
    WriteEOL = true;
    WriteStandardEOL = false;
    DefaultBinaryValueMode = bvmHex;
    AllowUnknownProcessingInstructions = false;
    // Changes the options object in place and does not replace it. Adapters share it by pointer,
    // so those already in use see the defaults at once.
    StringAdapter->SetDefaults();
    FormatSettings = korvanta::FormatSettings();
    UseStrictFormatSettings = false;
}

// --- TXMLValue ---

TXMLValue::TXMLValue(const AnsiString& AValue, bool AUseCDATA) : m_value(AValue), m_useCDATA(AUseCDATA) {}

// Copies the text, the CDATA flag and the binary mode, but not the configuration pointer, which
// belongs to the place where the target lives. Null empties the value and puts the binary mode
// back to the configured default, which Clear alone does not do.
void TXMLValue::Assign(const TXMLValue* AValue) {
    if (!AValue) {
        Clear();
        m_binaryMode = m_options ? m_options->DefaultBinaryValueMode : bvmHex;
        return;
    }
    m_value = AValue->m_value;
    m_useCDATA = AValue->m_useCDATA;
    m_binaryMode = AValue->m_binaryMode;
}

void TXMLValue::Clear() {
    m_value.clear();
    m_useCDATA = false;
}

// True for text that holds a tab, or a CR directly beside an LF in either order. "a", CR, LF, "b"
// answers true at the byte before the feed; a lone LF or a lone CR answers false.
bool TXMLValue::NeedsCDATA() const {
    // memchr passes instead of substring searches: the writer asks this of every value, and
    // values can be megabytes of Base64.
    const char* begin = m_value.constData();
    const char* end = begin + m_value.size();
    if (std::memchr(begin, '\t', size_t(end - begin)))
        return true;
    // Every CR LF and LF CR pair holds a line feed.
    for (auto lf = static_cast<const char*>(std::memchr(begin, '\n', size_t(end - begin))); lf;
         lf = static_cast<const char*>(std::memchr(lf + 1, '\n', size_t(end - lf - 1)))) {
        if ((lf > begin && lf[-1] == '\r') || (lf + 1 < end && lf[1] == '\r'))
            return true;
    }
    return false;
}

// Keeps a plain pointer, so the configuration must outlive the value; the node's context or the
// list holds the shared reference that guarantees it. With null the binary mode stays as it was.
void TXMLValue::takeConfiguration(const TXMLLibConfig* config) {
    m_options = config;
    if (config)
        m_binaryMode = config->DefaultBinaryValueMode;
}

// --- TXMLAttribute ---

TXMLAttribute::TXMLAttribute(const AnsiString& AName, const AnsiString& AValue) {
    // No list is attached yet, hence no configuration: the validity check is off and there are no
    // other names to clash with, so only an empty name is refused.
    SetName(AName);
    m_value.SetAsString(AValue);
}

TXMLAttribute::TXMLAttribute(TXMLAttributeList* list) : m_list(list) {}

// Lets an attribute that is deleted directly take itself off its list. The list clears m_list
// before it destroys attributes on its own account, which keeps this call from changing the list
// in the middle of that.
TXMLAttribute::~TXMLAttribute() {
    if (m_list)
        m_list->release(this);
}

const TXMLLibConfig* TXMLAttribute::Options() const {
    return m_list ? m_list->Options() : nullptr;
}

bool TXMLAttribute::CheckAttrName(const AnsiString& AName) const {
    const TXMLLibConfig* o = Options();
    return !(o && o->EnableAttrNameValidityCheck) || TXMLNode::IsValidTagName(AName);
}

// The order matters: the check raises before anything has changed, the index is corrected while
// Name() still gives the old name, and the name itself comes last.
void TXMLAttribute::SetName(const AnsiString& AName) {
    checkNewName(AName);
    if (m_list)
        m_list->nameChanged(Name(), AName);
    setName(AName);
}

void TXMLAttribute::checkNewName(const AnsiString& AName) const {
    if (!CheckAttrName(AName))
        throw EXMLNodeAttrNameInvalid(WithLine(
            QStringLiteral("TXMLAttribute.SetName(): Attribute name (\"%1\") is invalid!").arg(q(AName))));
    if (AName.isEmpty())
        throw EXMLNodeAttrNameInvalid(
            WithLine(QStringLiteral("TXMLAttribute.SetName(): Attribute name can not be empty!")));
    if (m_list && m_list->nameTaken(AName))
        throw EXMLNodeAttrNameExists(WithLine(
            QStringLiteral("TXMLAttribute.SetName(): Attribute with the name (\"%1\") already exist!")
                .arg(q(AName))));
}

void TXMLAttribute::Assign(const TXMLAttribute* Attribute) {
    if (!Attribute)
        throw EXMLNodeAttrNameInvalid(QStringLiteral("can not assign nil to a xml attribute"));
    // The name goes first, so a refused name raises with the old value still in place.
    SetName(Attribute->Name());
    m_value.Assign(&Attribute->m_value);
}

// --- TXMLAttributeList ---

TXMLAttributeList::TXMLAttributeList(const TXMLNode* AConfigFrom)
    : m_attributes(std::pmr::new_delete_resource()),
      m_options(AConfigFrom ? AConfigFrom->m_context->Options : nullptr) {}

TXMLAttributeList::TXMLAttributeList(TXMLNode* Node, std::pmr::memory_resource* Resource)
    : m_attributes(Resource), m_node(Node) {}

TXMLAttributeList::~TXMLAttributeList() {
    // Cuts the links before the entries are destroyed. Otherwise each attribute's destructor would
    // search this list and erase from it while it is being torn down.
    for (auto& a : m_attributes)
        a->m_list = nullptr;
}

// A list on a node asks the node each time and so follows a change of configuration. A
// free-standing list uses the shared configuration it was created with.
const TXMLLibConfig* TXMLAttributeList::Options() const {
    return m_node ? m_node->Options() : m_options.get();
}

TXMLAttribute* TXMLAttributeList::GetAttributeByIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError(QStringLiteral("TXMLAttributesList.GetAttributeByIndex(): Index out of range"));
    return m_attributes[Index].get();
}

// With AlwaysReturnAttributeNode set, looking up a missing name creates the attribute, so a read
// can change the element, and a refused name raises from Add. Without the setting a missing name
// gives null.
TXMLAttribute* TXMLAttributeList::GetAttributeByName(const AnsiString& AName) {
    const int i = IndexOf(AName);
    if (i >= 0)
        return m_attributes[i].get();
    const TXMLLibConfig* o = Options();
    return o && o->AlwaysReturnAttributeNode ? Add(AName) : nullptr;
}

bool TXMLAttributeList::sameName(const AnsiString& a, const AnsiString& b) const {
    const TXMLLibConfig* o = Options();
    return o && o->AttrNameCaseInsensitive ? SameTextA(a, b) : a == b;
}

// Below 16 attributes it simply scans. The first search at 16 or more builds the index of folded
// names, which from then on answers quickly that a name is absent. Without it, the duplicate check
// for each new attribute would compare against all earlier ones. A key that is present is still
// confirmed by the scan.
int TXMLAttributeList::IndexOf(const AnsiString& AName) const {
    constexpr qsizetype indexFrom = 16;
    if (!m_indexed && qsizetype(m_attributes.size()) >= indexFrom) {
        for (const auto& a : m_attributes) {
            // A count per key, not a mere mark: where case matters, "ID" and "id" can stand side
            // by side and share one key. Removing one of them must not make the other impossible
            // to find.
            if (!a->Name().isEmpty())
                ++m_nameKeys[nameKey(a->Name())];
        }
        m_indexed = true;
    }
    // Unnamed attributes have no key; a search for the empty name scans.
    if (m_indexed && !AName.isEmpty() && !m_nameKeys.contains(nameKey(AName)))
        return -1;
    for (qsizetype i = 0; i < qsizetype(m_attributes.size()); ++i) {
        if (sameName(m_attributes[i]->Name(), AName))
            return int(i);
    }
    return -1;
}

bool TXMLAttributeList::nameTaken(const AnsiString& name) const {
    return IndexOf(name) >= 0;
}

// Does nothing until the index exists, since building it reads the names from the list itself.
// Once m_indexed is set, each change of a name has to pass through here or keyRemoved, or later
// searches would miss attributes.
void TXMLAttributeList::keyAdded(const AnsiString& name) {
    if (m_indexed && !name.isEmpty())
        ++m_nameKeys[nameKey(name)];
}

void TXMLAttributeList::keyRemoved(const AnsiString& name) {
    if (!m_indexed || name.isEmpty())
        return;
    const auto it = m_nameKeys.find(nameKey(name));
    if (it != m_nameKeys.end() && --it.value() <= 0)
        m_nameKeys.erase(it);
}

void TXMLAttributeList::nameChanged(const AnsiString& oldName, const AnsiString& newName) {
    keyRemoved(oldName);
    keyAdded(newName);
}

// Compares addresses only and does not look into AAttr.
bool TXMLAttributeList::Exists(const TXMLAttribute* AAttr) const {
    for (const auto& a : m_attributes) {
        if (a.get() == AAttr)
            return true;
    }
    return false;
}

// Creates the attribute on the heap, already linked to this list and its configuration. It joins
// without a name, which the index allows for by giving unnamed entries no key; the caller names it
// or takes it out again.
TXMLAttribute* TXMLAttributeList::append() {
    auto attribute = std::unique_ptr<TXMLAttribute>(new TXMLAttribute(this));
    attribute->m_value.takeConfiguration(Options());
    keyAdded(attribute->Name());
    m_attributes.push_back(std::move(attribute));
    return m_attributes.back().get();
}

// Hands the attribute to the caller, who may simply drop the result to delete it. Clearing m_list
// keeps its destructor from coming back to this list.
std::unique_ptr<TXMLAttribute> TXMLAttributeList::takeAt(qsizetype index) {
    std::unique_ptr<TXMLAttribute> attribute = std::move(m_attributes[index]);
    m_attributes.erase(m_attributes.begin() + index);
    keyRemoved(attribute->Name());
    attribute->m_list = nullptr;
    return attribute;
}

// Called from the attribute's destructor, so the unique_ptr has to let go without deleting;
// erasing it directly would destroy the attribute twice. The name is still readable, because
// members are destroyed only after the destructor's body.
void TXMLAttributeList::release(TXMLAttribute* attribute) {
    for (qsizetype i = qsizetype(m_attributes.size()) - 1; i >= 0; --i) {
        if (m_attributes[i].get() == attribute) {
            (void)m_attributes[i].release();
            m_attributes.erase(m_attributes.begin() + i);
            keyRemoved(attribute->Name());
            return;
        }
    }
}

void TXMLAttributeList::Delete(const AnsiString& AName) {
    const int i = IndexOf(AName);
    if (i >= 0)
        takeAt(i);
}

void TXMLAttributeList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    takeAt(AIndex);
}

TXMLAttribute* TXMLAttributeList::Add() {
    return append();
}

TXMLAttribute* TXMLAttributeList::Add(const AnsiString& aName) {
    TXMLAttribute* attribute = append();
    try {
        attribute->SetName(aName);
    } catch (...) {
        // A refused name leaves no nameless attribute behind (it would make the element unwritable).
        takeAt(Count() - 1);
        throw;
    }
    return attribute;
}

// Reports a refused name by returning null where the form taking a name raises. Only the library's
// own exceptions are treated this way; others pass through.
TXMLAttribute* TXMLAttributeList::Add(const TXMLAttribute& AXMLAttribute) {
    TXMLAttribute* attribute = append();
    try {
        attribute->SetName(AXMLAttribute.Name());
    } catch (const EXMLLibException&) {
        takeAt(Count() - 1);
        return nullptr;
    }
    attribute->m_value.Assign(&AXMLAttribute.m_value);
    return attribute;
}

void TXMLAttributeList::Clear() {
    for (auto& a : m_attributes)
        a->m_list = nullptr;
    m_attributes.clear();
    m_nameKeys.clear();
    // The emptied key table is no longer a valid index, so the next search that finds 16
    // attributes builds it afresh.
    m_indexed = false;
}

// Used by the parser: the attribute lies in the arena and keeps only the address of AName. That
// string has to outlive it, as those returned by TXMLArena::Name do until Reset.
TXMLAttribute* TXMLAttributeList::AddParsed(TXMLArena& AArena, const AnsiString& AName) {
    std::unique_ptr<TXMLAttribute> attribute(new (AArena) TXMLAttribute(this));
    // If the name is refused, the attribute is destroyed with m_list already set; its destructor
    // then asks the list to release it, and the list finds nothing to remove.
    attribute->m_value.takeConfiguration(Options());
    // A refused name raises before the attribute joins the list.
    attribute->checkNewName(AName);
    keyAdded(AName);
    attribute->m_name = &AName;
    return m_attributes.emplace_back(std::move(attribute)).get();
}

bool TXMLAttributeList::SimpleAdd(const AnsiString& AName, const AnsiString& AValue) {
    TXMLAttribute* attribute = append();
    try {
        attribute->SetName(AName);
    } catch (const EXMLLibException&) {
        takeAt(Count() - 1);
        return false;
    }
    attribute->m_value.SetAsString(AValue);
    return true;
}

// Copies names without the checks of SetName, so a stricter configuration does not lose attributes
// on the way. The index must be told by hand for that reason. other has to be a different list,
// since append would grow the vector being walked.
void TXMLAttributeList::copyFrom(const TXMLAttributeList& other) {
    for (const auto& source : other.m_attributes) {
        TXMLAttribute* attribute = append();
        nameChanged(attribute->Name(), source->Name());
        attribute->setName(source->Name());
        attribute->m_value.Assign(&source->m_value);
    }
}

void TXMLAttributeList::Assign(const TXMLAttributeList* AttributeList) {
    Clear();
    if (AttributeList && AttributeList != this)
        copyFrom(*AttributeList);
}

// The pointers in the result belong to this list and are valid only as long as the attributes stay
// in it.
void TXMLAttributeList::AsStrings(TNamedObjects<TXMLAttribute>* AList) const {
    if (!AList)
        return;
    for (const auto& a : m_attributes)
        AList->append({a->Name(), a.get()});
}

void TXMLAttributeList::AsValueList(TNamedObjects<TXMLAttribute>* AList) const {
    if (!AList)
        return;
    for (const auto& a : m_attributes)
        AList->append({a->Name() + "=" + a->m_value.AsString(), a.get()});
}

// A missing attribute and one with an empty value both give an empty string.
// TXMLNode::FindAnyAttribute tells them apart.
AnsiString TXMLAttributeList::GetAsString(const AnsiString& AName) const {
    const int i = IndexOf(AName);
    return i >= 0 ? m_attributes[i]->m_value.AsString() : AnsiString();
}

void TXMLAttributeList::SetAsString(const AnsiString& AName, const AnsiString& AValue, bool AddIfNotExist) {
    const int i = IndexOf(AName);
    if (i >= 0)
        m_attributes[i]->m_value.SetAsString(AValue);
    else if (AddIfNotExist)
        Add(AName)->m_value.SetAsString(AValue);
}

// Needed whenever the list changes its node or the node its configuration, because each value
// holds a configuration pointer of its own.
void TXMLAttributeList::takeConfiguration() {
    const TXMLLibConfig* o = Options();
    for (auto& a : m_attributes)
        a->m_value.takeConfiguration(o);
}

// --- TXMLComment, TXMLCommentList ---

TXMLComment::TXMLComment(const QString& AText, TXMLCommentPosition APosition)
    : m_lines(TextToLines(AText)), m_position(APosition) {}

// Puts CR LF behind each line, the last one included: the single line "a" reads back as "a"
// followed by CR LF. Comparisons against this text have to reckon with it.
QString TXMLComment::Text() const {
    QString text;
    for (const QString& line : m_lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TXMLComment::SetText(const QString& AText) {
    m_lines = TextToLines(AText);
}

void TXMLComment::Assign(const TXMLComment& AComment) {
    m_lines = AComment.m_lines;
    m_position = AComment.m_position;
}

// A comment may not hold "--", and a final "-" would run together with the closing mark. Text made
// from stored lines ends in CR LF, so the end is trimmed first; otherwise the "-" would go
// unnoticed.
void TXMLCommentList::checkComment(const QString& text) {
    if (text.contains(QStringLiteral("--")))
        throw EXMLInvalidComment(QStringLiteral("Comment illegal due containing \"--\"!"));
    if (TrimRightLow(text).endsWith(QLatin1Char('-')))
        throw EXMLInvalidComment(QStringLiteral("Comment illegal due ending with \"-\" character!"));
}

// For copying between lists: the source's comments are taken over as they are, and only the
// content is copied, so both lists own separate objects.
void TXMLCommentList::appendUnchecked(const TXMLComment& comment) {
    auto copy = std::make_unique<TXMLComment>();
    copy->Assign(comment);
    m_comments.push_back(std::move(copy));
}

int TXMLCommentList::Add(const TXMLComment& AComment) {
    checkComment(AComment.Text());
    appendUnchecked(AComment);
    return Count() - 1;
}

int TXMLCommentList::Add(const QString& AComment) {
    // Text of blanks and control characters only is ignored, and -1 tells the caller that nothing
    // was added.
    if (TrimRightLow(AComment).isEmpty())
        return -1;
    if (AComment.contains(QStringLiteral("--")))
        throw EXMLInvalidComment(QStringLiteral("Comment illegal due containing \"--\"!"));
    // This form looks at the text as passed: a blank after a final "-" lets it through.
    if (AComment.endsWith(QLatin1Char('-')))
        throw EXMLInvalidComment(QStringLiteral("Comment illegal due ending with \"-\" character!"));
    m_comments.push_back(std::make_unique<TXMLComment>(AComment, cpPreNode));
    return Count() - 1;
}

// An index equal to Count() appends. The list owns the comment only if the check passes; a refused
// one is destroyed together with the argument.
void TXMLCommentList::Insert(int AIndex, std::unique_ptr<TXMLComment> AComment) {
    if (!AComment)
        return;
    if (AIndex < 0 || AIndex > Count())
        throw EListError(listIndexError(AIndex));
    checkComment(AComment->Text());
    m_comments.insert(m_comments.begin() + AIndex, std::move(AComment));
}

TXMLComment* TXMLCommentList::Comments(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    return m_comments[AIndex].get();
}

void TXMLCommentList::SetComments(int AIndex, const TXMLComment& AComment) {
    TXMLComment* target = Comments(AIndex);
    checkComment(AComment.Text());
    // Overwrites the existing object and does not exchange it, so pointers obtained earlier for
    // this index remain valid.
    target->Assign(AComment);
}

// Compares with Text(), so AText must carry the CR LF after its last line to match. IndexOf
// compares in the same way.
TXMLComment* TXMLCommentList::Texts(const QString& AText) const {
    for (const auto& c : m_comments) {
        if (c->Text() == AText)
            return c.get();
    }
    return nullptr;
}

int TXMLCommentList::IndexOf(const QString& ACommentText, TFilterMode ACaseMode) const {
    const Qt::CaseSensitivity cs = ACaseMode == fmCaseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (qsizetype i = 0; i < qsizetype(m_comments.size()); ++i) {
        if (m_comments[i]->Text().compare(ACommentText, cs) == 0)
            return int(i);
    }
    return -1;
}

void TXMLCommentList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    m_comments.erase(m_comments.begin() + AIndex);
}

void TXMLCommentList::Assign(const TXMLCommentList& AComments) {
    // Without this test the clear below would empty the source as well.
    if (&AComments == this)
        return;
    m_comments.clear();
    for (const auto& c : AComments.m_comments)
        appendUnchecked(*c);
}

// --- TXMLNodeList ---

TXMLNodeList::TXMLNodeList() : m_nodes(std::pmr::new_delete_resource()) {}

TXMLNodeList::TXMLNodeList(TXMLNode* parent, std::pmr::memory_resource* resource)
    : m_nodes(resource), m_parent(parent) {}

TXMLNodeList::~TXMLNodeList() {
    destroyAll();
}

const TXMLLibConfig* TXMLNodeList::Options() const {
    return m_parent ? m_parent->Options() : m_options.get();
}

void TXMLNodeList::destroyAll() {
    // From the back, so that no entry moves.
    while (!m_nodes.empty()) {
        std::unique_ptr<TXMLNode> node = std::move(m_nodes.back());
        m_nodes.pop_back();
        if (!node)
            continue;
        // The node is already out of the list here. Clearing the parent keeps its destructor from
        // searching the list for it.
        node->m_parent = nullptr;
        TXMLNode::destroySubtree(std::move(node));
    }
}

// Called by a node's destructor: gives up ownership without deleting, since the node is already on
// its way out. Searching from the back finds the most recently added children first.
void TXMLNodeList::release(TXMLNode* node) {
    for (qsizetype i = qsizetype(m_nodes.size()) - 1; i >= 0; --i) {
        if (m_nodes[i].get() == node) {
            (void)m_nodes[i].release();
            m_nodes.erase(m_nodes.begin() + i);
            return;
        }
    }
}

// Growing adds empty entries, which is why the loops over child lists in this code test for null.
// Shrinking destroys the subtrees from the end.
void TXMLNodeList::SetCount(int ACount) {
    if (ACount < 0)
        throw EListError(QStringLiteral("List count out of bounds (%1)").arg(ACount));
    if (ACount >= Count()) {
        m_nodes.resize(ACount);
        return;
    }
    while (Count() > ACount) {
        std::unique_ptr<TXMLNode> removed = std::move(m_nodes.back());
        m_nodes.pop_back();
        if (removed) {
            removed->m_parent = nullptr;
            TXMLNode::destroySubtree(std::move(removed));
        }
    }
}

TXMLNode* TXMLNodeList::Nodes(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    return m_nodes[AIndex].get();
}

// Runs before the list is touched, so a refusal leaves the list unchanged. A list without a parent
// accepts a node without these checks, and a null entry is allowed.
void TXMLNodeList::checkNewEntry(const TXMLNode* node) const {
    if (!node || !m_parent)
        return;
    if (node->m_parent && node->m_parent != m_parent)
        throw EXMLNodeIsAlreadyInStructure(QStringLiteral("node \"%1\" already in structure (parent \"%2\")!")
                                               .arg(q(node->Name()), q(node->m_parent->Name())));
    // A node may not become a child of itself or of one of its own descendants. Only a node with
    // children can have descendants, so building a deep chain stays linear.
    if (node == m_parent || (node->HasChildren() && m_parent->isInSubtreeOf(node)))
        throw EXMLInvalidOperation(
            QStringLiteral("node \"%1\" can not be placed below itself").arg(q(node->Name())));
}

// Called once the node stands in its list. Below a parent, the node gets its link, its level and
// the parent's configuration. A list without a parent works the other way round: it takes over the
// configuration the new node brings and passes it to all its entries, so they agree.
void TXMLNodeList::adopt(TXMLNode* node) {
    if (!node)
        return;
    if (m_parent) {
        node->m_parent = m_parent;
        node->updatePath();
        return;
    }
    node->m_parent = nullptr;
    if (node->Options() && node->Options() != m_options.get()) {
        m_options = node->m_context->Options;
        for (auto& n : m_nodes) {
            if (n)
                TXMLNode::applyConfiguration(n.get(), m_options);
        }
    }
}

// The argument is a reference to the caller's pointer and is moved from only after the check. If
// the check raises, the caller still owns the node.
int TXMLNodeList::Add(std::unique_ptr<TXMLNode>&& ANode) {
    checkNewEntry(ANode.get());
    TXMLNode* node = ANode.get();
    m_nodes.push_back(std::move(ANode));
    adopt(node);
    return Count() - 1;
}

void TXMLNodeList::Insert(int AIndex, std::unique_ptr<TXMLNode>&& ANode) {
    if (AIndex < 0 || AIndex > Count())
        throw EListError(listIndexError(AIndex));
    checkNewEntry(ANode.get());
    TXMLNode* node = ANode.get();
    m_nodes.insert(m_nodes.begin() + AIndex, std::move(ANode));
    adopt(node);
}

void TXMLNodeList::SetNodes(int AIndex, std::unique_ptr<TXMLNode>&& ANode) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    checkNewEntry(ANode.get());
    // The old subtree is held until the new node is linked and destroyed last. A null ANode leaves
    // an empty entry at this index.
    std::unique_ptr<TXMLNode> replaced = std::move(m_nodes[AIndex]);
    if (replaced)
        replaced->m_parent = nullptr;
    TXMLNode* node = ANode.get();
    m_nodes[AIndex] = std::move(ANode);
    adopt(node);
    TXMLNode::destroySubtree(std::move(replaced));
}

void TXMLNodeList::SetNodesByName(const AnsiString& AName, std::unique_ptr<TXMLNode>&& ANode) {
    // The -1 lets the name carry an index suffix that selects which match is replaced. Without a
    // match the node is appended under the name it already has.
    const int i = IndexOf(AName, -1);
    if (i >= 0)
        SetNodes(i, std::move(ANode));
    else
        Add(std::move(ANode));
}

bool TXMLNodeList::SimpleAdd(const AnsiString& AName, const AnsiString& AValue) {
    // The new node takes its context from the parent, so a list without one cannot make it.
    if (!m_parent)
        return false;
    auto node = std::unique_ptr<TXMLNode>(new TXMLNode(m_parent));
    try {
        node->SetName(AName);
    } catch (const EXMLLibException&) {
        return false;
    }
    node->m_value.SetAsString(AValue);
    Add(std::move(node));
    return true;
}

void TXMLNodeList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    std::unique_ptr<TXMLNode> removed = std::move(m_nodes[AIndex]);
    if (removed)
        removed->m_parent = nullptr;
    m_nodes.erase(m_nodes.begin() + AIndex);
    TXMLNode::destroySubtree(std::move(removed));
}

void TXMLNodeList::Delete(TXMLNode* ANode) {
    const int i = IndexOf(ANode);
    if (i >= 0)
        Delete(i);
}

void TXMLNodeList::Clear() {
    destroyAll();
}

void TXMLNodeList::Pack() {
    m_nodes.erase(std::remove(m_nodes.begin(), m_nodes.end(), nullptr), m_nodes.end());
}

// Compares addresses from the back. Null finds the last empty entry, if there is one.
int TXMLNodeList::IndexOf(const TXMLNode* ANode) const {
    for (qsizetype i = qsizetype(m_nodes.size()) - 1; i >= 0; --i) {
        if (m_nodes[i].get() == ANode)
            return int(i);
    }
    return -1;
}

bool TXMLNodeList::sameName(const AnsiString& a, const AnsiString& b) const {
    const TXMLLibConfig* o = Options();
    return o && o->NodeNameCaseInsensitive ? SameTextA(a, b) : a == b;
}

// Finds a child by name, optionally the one after a number of earlier matches. The count starts at
// zero: with "Item[2]" the first match lowers subIndex to 1, the second to 0, and the third is
// returned. A suffix of [0], an unreadable one or none at all gives the first match. If ASubIndex
// is 0 or more it is used directly, and brackets stay part of the name.
int TXMLNodeList::IndexOf(const AnsiString& ANodeName, int ASubIndex) const {
    AnsiString name = TrimA(ANodeName);
    int subIndex = ASubIndex;
    if (ASubIndex < 0) {
        AnsiString bare;
        if (splitSubIndex(name, bare, subIndex))
            name = bare;
        else
            subIndex = -1;
    }
    // The V-attribute getters ask this for every field of a message: the case rule is looked up
    // once.
    const TXMLLibConfig* o = Options();
    const bool noCase = o && o->NodeNameCaseInsensitive;
    for (qsizetype i = 0; i < qsizetype(m_nodes.size()); ++i) {
        const TXMLNode* node = m_nodes[i].get();
        if (!node || !(noCase ? SameTextA(node->Name(), name) : node->Name() == name))
            continue;
        if (subIndex < 1)
            return int(i);
        --subIndex;
    }
    return -1;
}

TXMLNode* TXMLNodeList::GetNode(const AnsiString& ANodeName, int ASubIndex) const {
    const int i = IndexOf(ANodeName, ASubIndex);
    return i >= 0 ? m_nodes[i].get() : nullptr;
}

int TXMLNodeList::SubNodeCount(const AnsiString& ANodeName) const {
    const AnsiString name = TrimA(ANodeName);
    int count = 0;
    for (const auto& node : m_nodes) {
        if (node && sameName(node->Name(), name))
            ++count;
    }
    return count;
}

// Appends to what the result list already holds and returns only the number added by this call.
int TXMLNodeList::GetNodes(const AnsiString& ANodeName, QList<TXMLNode*>* AResultList) const {
    if (!AResultList)
        return 0;
    const AnsiString name = TrimA(ANodeName);
    int count = 0;
    for (const auto& node : m_nodes) {
        if (node && sameName(node->Name(), name)) {
            AResultList->append(node.get());
            ++count;
        }
    }
    return count;
}

void TXMLNodeList::GetNodeNames(TNamedObjects<TXMLNode>* AList) const {
    if (!AList)
        return;
    AList->clear();
    // Empty entries are listed too, with an empty name and null, so a position in AList equals the
    // index in this list.
    for (const auto& node : m_nodes)
        AList->append({node ? node->Name() : AnsiString(), node.get()});
}

void TXMLNodeList::GetFilteredList(QList<TXMLNode*>* AList, const AnsiString& AFilter,
                                   TFilterMode AMode) const {
    if (!AList)
        return;
    const bool all = AFilter == AnsiString("*");
    const QString mask = AMode == fmCaseSensitive ? AFilter.toQString().toLower() : AFilter.toQString();
    for (const auto& node : m_nodes) {
        if (!node)
            continue;
        if (!all) {
            const QString name =
                AMode == fmCaseSensitive ? node->Name().toQString().toLower() : node->Name().toQString();
            if (!StrMatchesMask(mask, name))
                continue;
        }
        AList->append(node.get());
    }
}

// One search behind the four public forms. A null nodeName accepts nodes of any name. With all
// null the first hit is returned; otherwise the hits are appended there and the return value is
// null even if some were found.
TXMLNode* TXMLNodeList::nodeByAttributeValue(const AnsiString* nodeName, const AnsiString& attributeName,
                                             const AnsiString& attributeValue, Qt::CaseSensitivity valueCase,
                                             QList<TXMLNode*>* all) const {
    for (const auto& node : m_nodes) {
        if (!node || (nodeName && !sameName(node->Name(), *nodeName)) || !node->HasAttributes())
            continue;
        // A search adds no attribute, whatever AlwaysReturnAttributeNode says.
        const int i = node->m_attributes->IndexOf(attributeName);
        if (i < 0)
            continue;
        const AnsiString& value = node->m_attributes->GetAttributeByIndex(i)->Value().AsString();
        // An empty value counts as no match, even when an empty value is searched for.
        if (value.isEmpty())
            continue;
        if (valueCase == Qt::CaseInsensitive ? !SameTextA(value, attributeValue) : value != attributeValue)
            continue;
        if (!all)
            return node.get();
        all->append(node.get());
    }
    return nullptr;
}

TXMLNode* TXMLNodeList::GetNodeByAttributeValue(const AnsiString& AAttributeName,
                                                const AnsiString& AAttributeValue,
                                                Qt::CaseSensitivity AValueCase) const {
    return nodeByAttributeValue(nullptr, AAttributeName, AAttributeValue, AValueCase, nullptr);
}

TXMLNode* TXMLNodeList::GetNodeByAttributeValue(const AnsiString& ANodeName, const AnsiString& AAttributeName,
                                                const AnsiString& AAttributeValue,
                                                Qt::CaseSensitivity AValueCase) const {
    return nodeByAttributeValue(&ANodeName, AAttributeName, AAttributeValue, AValueCase, nullptr);
}

void TXMLNodeList::GetNodesByAttributeValue(QList<TXMLNode*>* AResultList, const AnsiString& AAttributeName,
                                            const AnsiString& AAttributeValue,
                                            Qt::CaseSensitivity AValueCase) const {
    if (AResultList)
        nodeByAttributeValue(nullptr, AAttributeName, AAttributeValue, AValueCase, AResultList);
}

void TXMLNodeList::GetNodesByAttributeValue(QList<TXMLNode*>* AResultList, const AnsiString& ANodeName,
                                            const AnsiString& AAttributeName,
                                            const AnsiString& AAttributeValue,
                                            Qt::CaseSensitivity AValueCase) const {
    if (AResultList)
        nodeByAttributeValue(&ANodeName, AAttributeName, AAttributeValue, AValueCase, AResultList);
}

void TXMLNodeList::Sort(const TNodeListCompareFunc& ASortFunc, quint32 AData) {
    if (m_nodes.size() < 2)
        return;
    // Names in German collation, as the program's locale orders them (never the process locale).
    QCollator collator(QLocale(QLocale::German, QLocale::Germany));
    collator.setCaseSensitivity(Qt::CaseSensitive);
    auto compare = [&](const TXMLNode* a, const TXMLNode* b) -> int {
        if (ASortFunc)
            return ASortFunc(a, b, AData);
        // Empty entries sort to the front: with a null and b set the result is 0 - 1 = -1. A
        // caller's ASortFunc is called before this test and has to cope with null itself.
        if (!a || !b)
            return (a ? 1 : 0) - (b ? 1 : 0);
        return collator.compare(a->Name().toQString(), b->Name().toQString());
    };
    // The classic Hoare quicksort with the middle element as pivot (so equal names end up where
    // the original put them); it recurses into the smaller part only, bounding the depth.
    std::function<void(qsizetype, qsizetype)> quickSort = [&](qsizetype left, qsizetype right) {
        while (left < right) {
            qsizetype i = left;
            qsizetype j = right;
            // A plain pointer to the node, not to its place in the list, so it stays right while
            // the swaps move the entries about.
            const TXMLNode* pivot = m_nodes[(left + right) / 2].get();
            do {
                // Neither scan tests the bounds: the pivot, or an entry already swapped, stops it.
                // That holds only if the comparison is consistent, with zero for a node against
                // itself, which an ASortFunc has to ensure.
                while (compare(m_nodes[i].get(), pivot) < 0)
                    ++i;
                while (compare(m_nodes[j].get(), pivot) > 0)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(m_nodes[i], m_nodes[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - left < right - i) {
                if (left < j)
                    quickSort(left, j);
                left = i;
            } else {
                if (i < right)
                    quickSort(i, right);
                right = j;
            }
        }
    };
    quickSort(0, qsizetype(m_nodes.size()) - 1);
}

// Walks from the back and prepares each child before judging it, so the test for emptiness sees
// the state the child is left in. Removed nodes first become empty entries, which keeps the
// indices steady; Pack then closes the gaps in one pass and also drops empty entries that were
// there before.
void TXMLNodeList::PrepareForWrite() {
    const TXMLLibConfig* o = Options();
    const bool removeEmpty = o && o->RemoveEmptyBranches;
    for (qsizetype i = qsizetype(m_nodes.size()) - 1; i >= 0; --i) {
        TXMLNode* node = m_nodes[i].get();
        if (!node)
            continue;
        node->PrepareForWrite();
        if (removeEmpty && !node->HasChildren() && node->m_attributes->Count() == 0 &&
            node->m_value.IsNull()) {
            node->m_parent = nullptr;
            m_nodes[i].reset();
        }
    }
    Pack();
}

// --- TXMLNode ---

TXMLNode::TXMLNode(const AnsiString& aName, std::shared_ptr<TStringAdapter> AStringAdapter)
    : m_context(TXMLContextRef::Make(nullptr, AStringAdapter ? std::move(AStringAdapter)
                                                             : newAdapter(defaultEncoding(), nullptr))),
      m_attributes(new TXMLAttributeList(this, std::pmr::new_delete_resource())),
      m_nodes(this, std::pmr::new_delete_resource()) {
    // Set without a validity check, as the new node belongs to no configuration yet.
    m_ownName = aName;
}

TXMLNode::TXMLNode(TXMLNode* parent)
    : m_context(parent->m_context),
      m_attributes(new TXMLAttributeList(this, std::pmr::new_delete_resource())),
      m_nodes(this, std::pmr::new_delete_resource()) {}

TXMLNode::TXMLNode(TXMLNode& parent, TXMLArena& arena, const AnsiString& name)
    : m_context(arena.Lend(parent.m_context)), m_name(&name), m_level(parent.m_level + 1), m_parent(&parent),
      m_attributes(new (arena) TXMLAttributeList(this, &arena)), m_nodes(this, &arena) {
    m_value.takeConfiguration(Options());
    // From here on the parent owns the node. It must remain the last step: an exception after it
    // would destroy the node here while the parent still held it. The usual checks and the
    // configuration pass are not needed, since level and context were already taken from the
    // parent.
    parent.m_nodes.m_nodes.emplace_back(this);
}

TXMLNode::TXMLNode(TXMLNode* ANewParent, const TXMLNode& AOriginalNode)
    : m_context(TXMLContextRef::Make(
          AOriginalNode.m_context->Options,
          newAdapter(AOriginalNode.StringAdapter() ? AOriginalNode.StringAdapter()->EncodingID().trimmed()
                                                   : defaultEncoding(),
                     AOriginalNode.Options() ? AOriginalNode.Options()->StringAdapter : nullptr))),
      m_attributes(new TXMLAttributeList(this, std::pmr::new_delete_resource())),
      m_nodes(this, std::pmr::new_delete_resource()) {
    // Placed below ANewParent for its level only: it holds no parent pointer until a list takes it,
    // so it never refers to a parent that may be gone by then.
    m_level = ANewParent ? ANewParent->m_level + 1 : 0;
    copyContentFrom(AOriginalNode);
    // The copy shares one adapter, made above for the copied node.
    std::vector<std::pair<const TXMLNode*, TXMLNode*>> work{{&AOriginalNode, this}};
    // A work list takes the place of recursion, so the depth of the original is not limited by the
    // stack. Each pair is an original and its copy whose children are still to be made.
    while (!work.empty()) {
        const auto [source, target] = work.back();
        work.pop_back();
        for (const auto& child : source->m_nodes.m_nodes) {
            if (!child) {
                // Empty entries are copied as well, so an index means the same in both trees.
                target->m_nodes.m_nodes.push_back(nullptr);
                continue;
            }
            auto copy = std::unique_ptr<TXMLNode>(new TXMLNode(target));
            copy->m_parent = target;
            copy->m_level = target->m_level + 1;
            copy->copyContentFrom(*child);
            work.emplace_back(child.get(), copy.get());
            target->m_nodes.m_nodes.push_back(std::move(copy));
        }
    }
}

// Takes the name into the node's own string, so the copy does not depend on the arena that may
// hold the original's name.
void TXMLNode::copyContentFrom(const TXMLNode& original) {
    m_ownName = original.Name();
    m_name = &m_ownName;
    m_value.Assign(&original.m_value);
    // Sets the pointer alone. takeConfiguration would also reset the binary mode that was just
    // copied from the original.
    m_value.m_options = Options();
    m_attributes->copyFrom(*original.m_attributes);
    for (auto& a : m_attributes->m_attributes)
        a->Value().m_options = Options();
    m_comments.Assign(original.m_comments);
}

TXMLNode* TXMLNode::Create(TXMLNode& AParent, const AnsiString& aName) {
    auto node = std::unique_ptr<TXMLNode>(new TXMLNode(&AParent));
    // Named before it joins the parent, so a refused name leaves no nameless child behind.
    node->SetName(aName);
    TXMLNode* child = node.get();
    // Joins the list directly: a node made a moment ago has no other parent and no descendants, so
    // the checks of Add could not fail.
    AParent.m_nodes.m_nodes.push_back(std::move(node));
    child->m_parent = &AParent;
    child->updatePath();
    return child;
}

// For the parser. The name is checked before any memory is taken, because the arena does not take
// back single objects. aName must outlive the node, which keeps its address. The returned node
// already belongs to AParent.
TXMLNode* TXMLNode::CreateParsed(TXMLNode& AParent, TXMLArena& AArena, const AnsiString& aName) {
    if (!AParent.CheckNodeName(aName))
        throw EXMLNodeNameInvalid(WithLine(QStringLiteral("node name \"%1\" is invalid!").arg(q(aName))));
    return new (AArena) TXMLNode(AParent, AArena, aName);
}

TXMLNode* TXMLNode::Create(TXMLNode& AParent, const AnsiString& aName, const AnsiString& aVAttributeValue) {
    TXMLNode* child = Create(AParent, aName);
    child->m_attributes->Add("V")->Value().SetAsString(aVAttributeValue);
    return child;
}

// A node that is deleted directly detaches itself from its document or its parent's list, which
// give up the pointer without deleting it again. Code that has already taken the node out clears
// these links beforehand.
TXMLNode::~TXMLNode() {
    if (m_document) {
        (void)m_document->m_root.release();
        m_document = nullptr;
    }
    if (m_parent)
        m_parent->m_nodes.release(this);
}

void TXMLNode::destroySubtree(std::unique_ptr<TXMLNode> top) {
    // Depth first from the last child on, the way back up by the parent pointer: a childless node
    // is destroyed where it stands, a node with children is entered first. Each destructor then
    // finds its child list empty, and no work list is allocated.
    TXMLNode* node = top.get();
    // For a with child b and grandchild c: the loop enters b, destroys c, climbs to a and destroys
    // b. It then finds a empty and stops, and a itself goes with the argument. A null top skips
    // the loop.
    while (node) {
        auto& children = node->m_nodes.m_nodes;
        if (children.empty()) {
            if (node == top.get())
                break;
            node = node->m_parent;
            continue;
        }
        TXMLNode* child = children.back().get();
        if (child && !child->m_nodes.m_nodes.empty()) {
            // The climb back depends on this pointer, so it is set to the node actually being
            // left.
            child->m_parent = node;
            node = child;
            continue;
        }
        // The link is cleared before pop_back destroys the child; its destructor would otherwise
        // erase from the list that is being shortened.
        if (child)
            child->m_parent = nullptr;
        children.pop_back();
    }
}

void TXMLNode::SetName(const AnsiString& aName) {
    if (aName == Name())
        return;
    if (!CheckNodeName(aName))
        throw EXMLNodeNameInvalid(WithLine(QStringLiteral("node name \"%1\" is invalid!").arg(q(aName))));
    // Until now a parsed node pointed to a name shared in the arena. From here on it has its own
    // copy, and other nodes with the old name are not affected.
    m_ownName = aName;
    m_name = &m_ownName;
}

// Joins the names of the ancestors from the root down, without the node's own: for c in a, b, c it
// gives "a/b" with the default separator, and for a root an empty path.
AnsiString TXMLNode::Path() const {
    std::vector<const TXMLNode*> ancestors;
    for (const TXMLNode* p = m_parent; p; p = p->m_parent)
        ancestors.push_back(p);
    const AnsiString separator = separatorOf(Options());
    AnsiString path;
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
        path = path.isEmpty() ? (*it)->Name() : path + separator + (*it)->Name();
    return path;
}

TXMLAttributeList& TXMLNode::Attributes() {
    if (isRootOfConfiguredTree())
        throw EXMLInvalidOperation(QStringLiteral("Root node can not have attributes"));
    return *m_attributes;
}

const TXMLAttributeList& TXMLNode::Attributes() const {
    if (isRootOfConfiguredTree())
        throw EXMLInvalidOperation(QStringLiteral("Root node can not have attributes"));
    return *m_attributes;
}

// Answers false where Attributes() would raise, so callers can ask here first.
bool TXMLNode::HasAttributes() const {
    return !isRootOfConfiguredTree() && m_attributes->Count() > 0;
}

QString TXMLNode::EncodingID() const {
    return StringAdapter()->EncodingID();
}

void TXMLNode::SetEncodingID(const QString& AEncodingID) {
    // An empty identifier selects UTF-8 if it is registered, although the empty text is itself the
    // identifier of the ANSI encoder.
    const QString encoding = AEncodingID.isEmpty() ? defaultEncoding() : AEncodingID;
    StringAdapter()->SetEncodingID(encoding);
    // Every other adapter in the subtree (of nodes moved in from elsewhere) is switched as well;
    // children that share their parent's adapter are switched with it.
    std::vector<TXMLNode*> pending;
    for (TXMLNode* node = this; node;) {
        for (const auto& child : node->m_nodes.m_nodes) {
            if (!child)
                continue;
            if (child->StringAdapter() != node->StringAdapter())
                child->StringAdapter()->SetEncodingID(encoding);
            if (child->HasChildren())
                pending.push_back(child.get());
        }
        node = pending.empty() ? nullptr : pending.back();
        if (node)
            pending.pop_back();
    }
}

void TXMLNode::setAdapter(std::shared_ptr<TStringAdapter> adapter) {
    // Makes a new context and does not alter the present one, which other nodes may share. They
    // keep the former adapter.
    m_context = TXMLContextRef::Make(m_context->Options, std::move(adapter));
}

// Counts the node itself as part of its subtree, so a node is found to be below itself.
bool TXMLNode::isInSubtreeOf(const TXMLNode* ancestor) const {
    for (const TXMLNode* p = this; p; p = p->m_parent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

// Takes the node from whichever holds it, the document or the parent's list, and passes ownership
// to the caller. Null means that neither does, so a unique_ptr elsewhere must own it.
std::unique_ptr<TXMLNode> TXMLNode::release() {
    if (m_document) {
        TXMLLib* document = m_document;
        m_document = nullptr;
        return std::unique_ptr<TXMLNode>(document->m_root.release());
    }
    if (!m_parent)
        return nullptr;
    TXMLNodeList& siblings = m_parent->m_nodes;
    const int i = siblings.IndexOf(this);
    if (i < 0)
        return nullptr;
    std::unique_ptr<TXMLNode> self = std::move(siblings.m_nodes[i]);
    siblings.m_nodes.erase(siblings.m_nodes.begin() + i);
    m_parent = nullptr;
    return self;
}

void TXMLNode::Move(TXMLNode& aNewParent) {
    if (&aNewParent == m_parent || &aNewParent == this)
        return;
    // Tested while the tree is still intact, so a refused move leaves everything where it was.
    if (aNewParent.isInSubtreeOf(this))
        throw EXMLInvalidOperation(
            QStringLiteral("node \"%1\" can not be placed below itself").arg(q(Name())));
    std::unique_ptr<TXMLNode> self = release();
    // A node without owner belongs to a caller's unique_ptr: it joins a list through Add.
    if (!self)
        throw EXMLInvalidOperation(
            QStringLiteral("node \"%1\" belongs to no parent or document; add it to a node list")
                .arg(q(Name())));
    aNewParent.m_nodes.m_nodes.push_back(std::move(self));
    m_parent = &aNewParent;
    updatePath();
}

std::unique_ptr<TXMLNode> TXMLNode::Detach() {
    std::unique_ptr<TXMLNode> self = release();
    if (self) {
        m_parent = nullptr;
        // With no parent this only renumbers the levels, starting at 0 for this node. The subtree
        // keeps the configuration it had, because its contexts hold on to it.
        updatePath();
    }
    return self;
}

// Renews the level of each node in the subtree and, if config is given, its context, its values'
// settings and its adapter's options. A null config changes the levels alone.
void TXMLNode::applyConfiguration(TXMLNode* top, const std::shared_ptr<TXMLLibConfig>& config) {
    // The work list is only needed below a node with children: a new leaf takes no allocation.
    std::vector<TXMLNode*> pending;
    // The contexts given the configuration, by the context they replace: a tree has one or a few.
    std::vector<std::pair<const TXMLTreeContext*, TXMLContextRef>> configured;
    for (TXMLNode* node = top; node;) {
        // Relies on the parent having been handled first, which the loop ensures by queuing
        // children only after their node.
        node->m_level = node->m_parent ? node->m_parent->m_level + 1 : 0;
        if (config) {
            if (node->Options() != config.get()) {
                const TXMLTreeContext* old = node->m_context.get();
                auto it = std::find_if(configured.begin(), configured.end(),
                                       [old](const auto& entry) { return entry.first == old; });
                // Nodes that shared a context before share the new one too. The old adapter is
                // carried over, so a changed configuration does not change the encoding.
                if (it == configured.end()) {
                    configured.emplace_back(old, TXMLContextRef::Make(config, old->Adapter));
                    it = configured.end() - 1;
                }
                node->m_context = it->second;
            }
            node->m_value.takeConfiguration(config.get());
            node->m_attributes->takeConfiguration();
            // An adapter takes options only while it has none, so one that was configured earlier
            // keeps those it has.
            node->StringAdapter()->SetOptions(config->StringAdapter);
        }
        for (const auto& child : node->m_nodes.m_nodes) {
            if (child)
                pending.push_back(child.get());
        }
        node = pending.empty() ? nullptr : pending.back();
        if (node)
            pending.pop_back();
    }
}

void TXMLNode::updatePath() {
    applyConfiguration(this, m_parent ? m_parent->m_context->Options : nullptr);
}

// Follows a path one segment at a time: "a/b[1]/c" goes to the first a, its second b and the first
// c in there. ASubIndex applies to the last segment only; earlier ones are chosen by their own
// suffix. AMode decides whether a missing segment gives null, raises or is created.
TXMLNode* TXMLNode::GetNode(const AnsiString& ANodeName, TXMLNodeHandling AMode, int ASubIndex) {
    const AnsiString separator = separatorOf(Options());
    TXMLNode* current = this;
    AnsiString rest = ANodeName;
    while (true) {
        // An empty separator makes the whole text a single segment.
        const qsizetype cut = separator.isEmpty() ? -1 : rest.indexOf(separator);
        const bool last = cut < 0;
        const AnsiString segment = last ? rest : rest.left(cut);
        const int i = current->m_nodes.IndexOf(segment, last && ASubIndex >= 0 ? ASubIndex : -1);
        TXMLNode* next = i >= 0 ? current->m_nodes.m_nodes[i].get() : nullptr;
        if (!next) {
            if (AMode == nhReturnNil)
                return nullptr;
            if (AMode == nhRaiseException)
                throw EXMLNodeNotFound(QStringLiteral("node \"%1\" not found!").arg(q(rest)));
            // The suffix is stripped before creation: if "b[3]" is missing, one child named "b" is
            // appended, however many exist. Nodes created for earlier segments remain if a later
            // name is refused.
            AnsiString name = TrimA(segment);
            int unused = -1;
            AnsiString bare;
            if (splitSubIndex(name, bare, unused))
                name = bare;
            next = Create(*current, name);
        }
        if (last)
            return next;
        current = next;
        rest = rest.mid(cut + separator.size());
    }
}

// Leaves Value untouched when it returns false, so the caller can preset a default.
bool TXMLNode::FindAnyAttribute(const AnsiString& aAttributeName, AnsiString& Value) const {
    if (!HasAttributes())
        return false;
    const int i = m_attributes->IndexOf(aAttributeName);
    if (i < 0)
        return false;
    Value = m_attributes->GetAttributeByIndex(i)->Value().AsString();
    return true;
}

bool TXMLNode::AddChilds(const TXMLNodeList* AChilds) {
    if (!AChilds)
        return false;
    // By index up to the count at the start: the list may be this node's own child list.
    const qsizetype count = qsizetype(AChilds->m_nodes.size());
    for (qsizetype i = 0; i < count; ++i) {
        // Makes a deep copy and leaves the source in place. Should Add enlarge the very list being
        // read, child still points to the node itself, which does not move.
        if (const TXMLNode* child = AChilds->m_nodes[i].get())
            m_nodes.Add(std::make_unique<TXMLNode>(this, *child));
    }
    return true;
}

void TXMLNode::ClearChildren() {
    m_nodes.Clear();
}

void TXMLNode::SetAttributeList(std::unique_ptr<TXMLAttributeList> AttributeList, TAttrSetMode AMode) {
    if (!AttributeList)
        return;
    if (AMode == asmAddAttributes) {
        // Copies the attributes one by one, and the passed list is destroyed on return. A name the
        // node already has raises, and those added before it remain.
        for (const TXMLAttribute* source : *AttributeList)
            m_attributes->Add(source->Name())->Value().Assign(&source->Value());
        return;
    }
    // The list becomes part of this node. Its own configuration reference is dropped because it
    // now asks the node, and its values are then given that node's settings.
    AttributeList->m_node = this;
    AttributeList->m_options.reset();
    m_attributes = std::move(AttributeList);
    m_attributes->takeConfiguration();
}

bool TXMLNode::CheckNodeName(const AnsiString& aName) const {
    const TXMLLibConfig* options = Options();
    return !(options && options->EnableNodeNameValidityCheck) || IsValidTagName(aName);
}

// Returns what stands between the first pair of double quotes, or failing that of single quotes,
// and drops the rest: from a "b" c, with quotes at 2 and 4, mid(3, 1) gives b. Text without a
// complete pair is returned unchanged.
AnsiString TXMLNode::StripQuotes(const AnsiString& AText) {
    for (const char quote : {'"', '\''}) {
        const qsizetype open = AText.indexOf(quote);
        if (open < 0)
            continue;
        const qsizetype close = AText.indexOf(quote, open + 1);
        if (close >= 0)
            return AText.mid(open + 1, close - open - 1);
    }
    return AText;
}

// Checks the name without surrounding blanks, for nodes and attributes alike. It allows ASCII
// letters, "_" and ":" anywhere, digits and "-" from the second character on, and refuses names
// beginning with "xml" in any case. A ":" does not count as a letter, so ":" alone fails, as does
// "1a", while "a1" passes.
bool TXMLNode::IsValidTagName(const AnsiString& ATagName) {
    const QByteArray name = TrimA(ATagName).bytes();
    if (name.isEmpty())
        return false;
    if (name.size() >= 3 && name.left(3).toLower() == "xml")
        return false;
    auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    bool hasLetter = false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool nameStart = isLetter(c) || c == '_' || c == ':';
        if (!nameStart && (i == 0 || !(c == '-' || (c >= '0' && c <= '9'))))
            return false;
        hasLetter = hasLetter || isLetter(c) || c == '_';
    }
    return hasLetter;
}

// --- Processing instructions, DOCTYPE ---

TXMLStyleSheet* TXMLStyleSheetList::Add(std::unique_ptr<TXMLStyleSheet> ASheet) {
    if (!ASheet)
        return nullptr;
    m_sheets.push_back(std::move(ASheet));
    return m_sheets.back().get();
}

void TXMLStyleSheetList::Remove(TXMLStyleSheet* ASheet) {
    for (auto it = m_sheets.begin(); it != m_sheets.end(); ++it) {
        if (it->get() == ASheet) {
            m_sheets.erase(it);
            return;
        }
    }
}

void TXMLStyleSheetList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    m_sheets.erase(m_sheets.begin() + AIndex);
}

TXMLStyleSheet* TXMLStyleSheetList::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    return m_sheets[AIndex].get();
}

TXMLUnknownPI::TXMLUnknownPI(const AnsiString& AIdentifier, TXMLUnknownPIPosition APosition)
    : Identifier(AIdentifier), Position(APosition) {}

void TXMLUnknownPI::Assign(const TXMLUnknownPI& API) {
    // Assigning the values to themselves must be avoided, and with it any clearing of the source
    // before it is read.
    if (&API == this)
        return;
    Identifier = API.Identifier;
    Position = API.Position;
    ValueType = API.ValueType;
    RawValue = API.RawValue;
    m_values.Assign(&API.m_values);
}

TXMLUnknownPI* TXMLUnknownPIList::Add(std::unique_ptr<TXMLUnknownPI> API) {
    if (!API)
        return nullptr;
    m_list.push_back(std::move(API));
    return m_list.back().get();
}

void TXMLUnknownPIList::Delete(int AIndex) {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    m_list.erase(m_list.begin() + AIndex);
}

TXMLUnknownPI* TXMLUnknownPIList::Items(int AIndex) const {
    if (AIndex < 0 || AIndex >= Count())
        throw EListError(listIndexError(AIndex));
    return m_list[AIndex].get();
}

// Makes separate copies, so the two lists can be changed and destroyed independently.
void TXMLUnknownPIList::Assign(const TXMLUnknownPIList& AList) {
    if (&AList == this)
        return;
    m_list.clear();
    for (const auto& pi : AList.m_list) {
        auto copy = std::make_unique<TXMLUnknownPI>();
        copy->Assign(*pi);
        m_list.push_back(std::move(copy));
    }
}

void TXMLProcessingInstructions::Clear() {
    Standalone = pisNotDefined;
    m_styleSheets.Clear();
    m_unknown.Clear();
    Version = "1.0";
}

// Not stored here but asked of the document, so the declared encoding follows a later change.
QString TXMLProcessingInstructions::Encoding() const {
    return m_library.EncodingID();
}

void TXMLDocumentTypeDescription::Clear() {
    RootNodeName.clear();
    Content.clear();
    URI.clear();
    PublicLiteral.clear();
    Location = delNoDTD;
}

// --- TXMLLib ---

TXMLLib::TXMLLib()
    : m_options(std::make_shared<TXMLLibConfig>()), m_pi(std::make_unique<TXMLProcessingInstructions>(*this)),
      m_dtd(std::make_unique<TXMLDocumentTypeDescription>()) {
    // Differs from the configuration's general default, so calling ResetToDefaults on it later
    // turns WriteEOL on again.
    m_options->WriteEOL = false;
}

TXMLLib::~TXMLLib() {
    // The tree must go before the document's reference to the arena, since its nodes may lie in
    // that memory. Nodes detached earlier have counts of their own.
    dropRoot();
    if (m_arena)
        m_arena->Release();
}

void TXMLLib::dropRoot() {
    if (m_root) {
        // Settles the count of all the arena objects in the tree in one step. It ends with this
        // block, before a caller releases the document's own reference to the arena.
        const TXMLArenaBulk bulk(m_arena);
        // Cleared first; otherwise the root's destructor would reach back into m_root while it is
        // being reset.
        m_root->m_document = nullptr;
        m_root.reset();
    }
}

// Replaces the whole tree. Whatever can refuse the new node comes before the old root is dropped,
// so after an exception the document still has its former tree.
void TXMLLib::SetRoot(std::unique_ptr<TXMLNode> ANode) {
    if (ANode) {
        if (ANode->m_parent)
            throw EXMLNodeIsAlreadyInStructure(
                QStringLiteral("node \"%1\" already in structure (parent \"%2\")!")
                    .arg(q(ANode->Name()), q(ANode->m_parent->Name())));
        // A node configured elsewhere gets a fresh adapter with its own encoding but no options,
        // because options once set are not replaced and this document's could not be applied. A
        // node without foreign configuration takes the encoding preselected for the document.
        if (ANode->Options() && ANode->Options() != m_options.get())
            ANode->setAdapter(newAdapter(ANode->EncodingID().trimmed(), nullptr));
        else
            ANode->SetEncodingID(m_encodingIDPreselection);
    }
    dropRoot();
    // The blocks of a parsed tree go with it (or with the last of its nodes that lives on).
    if (m_arena) {
        m_arena->Release();
        m_arena = nullptr;
    }
    // Only removing the root also resets the declaration and the DOCTYPE; exchanging it for
    // another keeps both.
    if (!ANode) {
        m_pi->Clear();
        m_dtd->Clear();
        return;
    }
    m_root = std::move(ANode);
    // Tells the root who owns it, so that deleting, moving or detaching it also empties m_root.
    // Applying the configuration then covers the whole new tree.
    m_root->m_document = this;
    TXMLNode::applyConfiguration(m_root.get(), m_options);
}

QString TXMLLib::EncodingID() const {
    if (m_root)
        return m_root->EncodingID();
    return m_encodingIDPreselection.isEmpty() ? QStringLiteral("UTF-8") : m_encodingIDPreselection;
}

void TXMLLib::SetEncodingID(const QString& AEncodingID) {
    // Remembered even when a root exists, so that a root set later can take it over.
    m_encodingIDPreselection = AEncodingID;
    if (m_root)
        m_root->SetEncodingID(AEncodingID);
}

// The first segment has to name the root, without trimming or index suffix; the rest is looked up
// below it. "doc/a/b" compares "doc" and searches for "a/b". For a path of the root alone
// ASubIndex plays no part. Nothing is created on the way.
TXMLNode* TXMLLib::GetNodeFromPath(const QString& APath, int ASubIndex) const {
    if (!m_root)
        return nullptr;
    const AnsiString path(APath);
    const AnsiString separator = separatorOf(m_options.get());
    const qsizetype cut = separator.isEmpty() ? -1 : path.indexOf(separator);
    const AnsiString first = cut < 0 ? path : path.left(cut);
    if (!(m_options->NodeNameCaseInsensitive ? SameTextA(first, m_root->Name()) : first == m_root->Name()))
        return nullptr;
    if (cut < 0)
        return m_root.get();
    return m_root->GetNode(path.mid(cut + separator.size()), nhReturnNil, ASubIndex);
}

bool TXMLLib::CreatePathAndNode(const QString& APath, TXMLNode*& ADestNode, int ASubIndex) {
    // Set at once, so the caller holds no stale pointer if a later step raises. Failure is
    // reported by exception, and the return value is true whenever the call returns.
    ADestNode = nullptr;
    const AnsiString path(APath);
    const AnsiString separator = separatorOf(m_options.get());
    const qsizetype cut = separator.isEmpty() ? -1 : path.indexOf(separator);
    const AnsiString first = cut < 0 ? path : path.left(cut);
    if (!m_root)
        SetRoot(std::make_unique<TXMLNode>(first));
    else if (!(m_options->NodeNameCaseInsensitive ? SameTextA(first, m_root->Name())
                                                  : first == m_root->Name()))
        throw EXMLInvalidNodePath(QStringLiteral("More than one root node is not allowed"));
    const AnsiString rest = cut < 0 ? AnsiString() : path.mid(cut + separator.size());
    // A path that ends after the root, such as "doc" or "doc/", leads to the root itself.
    ADestNode = TrimA(rest).isEmpty() ? m_root.get() : m_root->GetNode(rest, nhCreateNode, ASubIndex);
    return true;
}

QString TXMLLib::GetNodeValue(const QString& ANodePath, const QString& ADefaultValue) const {
    const TXMLNode* node = GetNodeFromPath(ANodePath, -1);
    // A node with children counts as having no value and gives the default. A leaf with an empty
    // value gives empty text and not the default.
    if (!node || node->HasChildren())
        return ADefaultValue;
    return node->m_value.AsString().toQString();
}

AnsiString TXMLLib::GetAttributeValue(const QString& ANodePath, const AnsiString& AAttributeName,
                                      const AnsiString& ADefaultValue) const {
    const TXMLNode* node = GetNodeFromPath(ANodePath, -1);
    if (!node || !node->HasAttributes())
        return ADefaultValue;
    const int i = node->m_attributes->IndexOf(AAttributeName);
    // The default stands for a missing attribute only; one that is present but empty returns its
    // empty value.
    return i >= 0 ? node->m_attributes->GetAttributeByIndex(i)->Value().AsString() : ADefaultValue;
}

bool TXMLLib::LoadFromNode(const TXMLNode* ANode) {
    // Clear below would destroy a node of this document before it could be copied, so such a node
    // is refused and nothing changes. A null ANode, by contrast, still empties the document.
    if (ANode && m_root && ANode->isInSubtreeOf(m_root.get()))
        return false;
    Clear();
    if (!ANode)
        return false;
    // Builds a new root from the name alone and fills it with deep copies of the children. ANode
    // keeps its own tree, and its attributes are copied only where the root may have them.
    SetRoot(std::make_unique<TXMLNode>(ANode->Name()));
    for (const auto& child : ANode->m_nodes.m_nodes) {
        if (child)
            m_root->m_nodes.Add(std::make_unique<TXMLNode>(m_root.get(), *child));
    }
    if (m_options->AllowAttrOnRootNode)
        m_root->m_attributes->Assign(ANode->m_attributes.get());
    return true;
}

bool TXMLLib::SaveToNode(TXMLNode* ANode) const {
    // A target inside this document's tree is refused, as emptying it would destroy part of what
    // is to be copied.
    if (!ANode || !m_root || ANode->isInSubtreeOf(m_root.get()))
        return false;
    ANode->ClearChildren();
    ANode->m_value.Clear();
    ANode->SetName(m_root->Name());
    for (const auto& child : m_root->m_nodes.m_nodes) {
        // Each child is copied for ANode and then added through the list, which sets the parent
        // link and passes on the target's configuration. The document itself is not changed.
        if (child)
            ANode->m_nodes.Add(std::make_unique<TXMLNode>(ANode, *child));
    }
    return true;
}

} // namespace korvanta
