#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace korvanta {

// Texts of a reader packed into shared blocks instead of an allocation each. A reader that makes
// millions of small texts (the contents of an xDT file, the values of an XML document) writes them
// here and gets each as a QByteArray that refers to its block and counts in the block's reference
// count, as copies of one QByteArray do. Such a text behaves as any other QByteArray: it is
// followed by a zero byte, changing it gives it a buffer of its own, and its block lives while a
// text refers to it, so texts may outlive the TTextBlocks and travel between threads.
//
//   TTextBlocks blocks;
//   char* out = blocks.Reserve(raw.size());   // room for up to raw.size() bytes
//   const qsizetype n = convert(raw, out);
//   QByteArray text = blocks.Take(n);          // the n bytes written at out
//
// A text kept for long keeps its whole block alive, at most 64 KiB by default; a reader of small
// documents asks for blocks no larger than the document. Smaller blocks cost more than their
// allocations: the allocator merges their freed neighbours over and over when a tree goes.
//
// One thread at a time.
class TTextBlocks {
public:
    // BlockSize: the size of an ordinary block; a longer text gets a block of its own.
    explicit TTextBlocks(qsizetype BlockSize = 64 * 1024) : m_blockSize(BlockSize) {}

    // Room for Size bytes at the returned pointer, valid until the next Reserve.
    char* Reserve(qsizetype Size);
    // The first Size bytes written at the last Reserve (at most what it reserved) as a text; the
    // empty text for 0.
    QByteArray Take(qsizetype Size);
    // Reserve, copy and Take.
    QByteArray Copy(QByteArrayView Text);

private:
    qsizetype m_blockSize;
    QByteArray m_block;
    // The block filled before m_block. Once no text refers to it any more it is filled again: a
    // reader that lets go of its texts soon cycles through two blocks instead of allocating (and
    // faulting in) one after another.
    QByteArray m_spare;
    // The block's bytes, written behind the texts handed out without detaching the block.
    char* m_base = nullptr;
    qsizetype m_used = 0;
};

} // namespace korvanta
