#pragma once

// Helpers shared by the XML model, its parser and its writer; not for other libraries.

#include "text/AnsiString.h"
#include "xml/XMLLib.h"

#include <QString>

#include <array>
#include <atomic>
#include <deque>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvanta::xml_detail {

// Without the characters up to the blank (0x00 to 0x20) at both ends.
AnsiString TrimA(const AnsiString& text);
// Without the characters up to the blank at the end.
QString TrimRightLow(const QString& text);
// " (Line: n)" appended while the parser counts lines.
QString WithLine(const QString& message);

// Tells WithLine where the parse of this thread reads, from Begin (line 1) to *Current, while it
// lives; the lines are counted only when a message needs them.
class TParsePosition {
public:
    TParsePosition(const char* Begin, const char* const* Current);
    ~TParsePosition();
    TParsePosition(const TParsePosition&) = delete;
    TParsePosition& operator=(const TParsePosition&) = delete;

private:
    const char* m_outerBegin;
    const char* const* m_outerCurrent;
};

// The memory of a parsed document: its elements, attribute lists and attributes and their arrays
// are made front to back in blocks, a few allocations for a whole tree. Nothing is given back
// singly: the blocks go when the arena does, which is when its holder (the document) and every
// object made in it are gone. Objects count while they live (TXMLAllocated), so a detached node
// keeps the blocks it lies in.
//
// One thread at a time, like the document; the count is atomic, as a detached node may be freed
// in another thread. While a TXMLArenaBulk of the arena is open, the objects made and freed by its
// thread are counted apart, without an atomic operation each, and added up when it closes.
class TXMLArena final : public std::pmr::memory_resource {
public:
    // For a document of DocumentSize bytes: blocks of about twice that to begin with, growing to
    // some megabytes. Held once, by the caller.
    explicit TXMLArena(size_t DocumentSize);
    ~TXMLArena() override;
    TXMLArena(const TXMLArena&) = delete;
    TXMLArena& operator=(const TXMLArena&) = delete;

    void AddRef() { AddRefs(1); }
    void Release() { AddRefs(-1); }
    void AddRefs(int Count) {
        if (Count > 0)
            m_references.fetch_add(Count, std::memory_order_relaxed);
        else if (Count < 0 && m_references.fetch_add(Count, std::memory_order_acq_rel) == -Count)
            delete this;
    }
    // Only the holder refers to the arena: nothing made in it lives.
    bool Unused() const { return m_references.load(std::memory_order_acquire) == 1; }
    // While unused: hands the blocks out again from the first, keeping as many as a document of
    // DocumentSize bytes is likely to need (at least the first).
    void Reset(size_t DocumentSize);

    void* Allocate(size_t Size, size_t Alignment) {
        char* p = aligned(m_next, Alignment);
        if (!m_next || p > m_end || Size > size_t(m_end - p)) [[unlikely]]
            return allocateInNextBlock(Size, Alignment);
        m_next = p + Size;
        return p;
    }
    // An element or attribute name, made once and kept while the arena lives: the nodes made in it
    // refer to it.
    const AnsiString& Name(std::string_view Raw);
    // A reference to the context that does not count, the arena holding one for its nodes.
    TXMLContextRef Lend(const TXMLContextRef& Context) {
        return !m_lent.empty() && m_lent.back() == Context ? TXMLContextRef::Borrowed(Context.get())
                                                           : lendNew(Context);
    }

private:
    void* do_allocate(size_t Bytes, size_t Alignment) override { return Allocate(Bytes, Alignment); }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& Other) const noexcept override {
        return this == &Other;
    }
    static char* aligned(char* p, size_t Alignment) {
        return reinterpret_cast<char*>((reinterpret_cast<quintptr>(p) + Alignment - 1) &
                                       ~quintptr(Alignment - 1));
    }
    void nextBlock(size_t Size);
    void* allocateInNextBlock(size_t Size, size_t Alignment);
    TXMLContextRef lendNew(const TXMLContextRef& Context);

    std::atomic<int> m_references{1};
    struct TBlock {
        char* Data;
        size_t Size;
    };
    std::vector<TBlock> m_blocks;
    // The block handed out from, and its free part.
    size_t m_current = 0;
    char* m_next = nullptr;
    char* m_end = nullptr;
    size_t m_firstBlock;
    // The names, keyed by their own bytes (which do not move while the entry lives); a hostile
    // document could use a new name for every element, so beyond some thousands they are kept
    // without a key.
    std::unordered_map<std::string_view, AnsiString> m_names;
    std::deque<AnsiString> m_unkeyedNames;
    // The names found last, by a cheap hash of their bytes: most look-ups end here.
    std::array<const AnsiString*, 256> m_recentNames{};
    // The contexts lent to nodes.
    std::vector<TXMLContextRef> m_lent;
};

// Counts the objects the calling thread makes and frees in Arena while it is open (see TXMLArena).
// Scopes nest; null opens none.
class TXMLArenaBulk {
public:
    explicit TXMLArenaBulk(TXMLArena* Arena);
    ~TXMLArenaBulk();
    TXMLArenaBulk(const TXMLArenaBulk&) = delete;
    TXMLArenaBulk& operator=(const TXMLArenaBulk&) = delete;

private:
    TXMLArena* m_outerArena;
    int m_outerCount;
};

} // namespace korvanta::xml_detail
