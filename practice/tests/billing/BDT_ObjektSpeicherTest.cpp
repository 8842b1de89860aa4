// The object memory of the billing statistics' items.
#include "billing/BDT_ObjektSpeicher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace korvanta;

namespace {

struct TBlock {
    void* P;
    size_t Size;
    unsigned char Muster;
};

void* allocateFilled(std::vector<TBlock>& Blocks, size_t Size) {
    const auto muster = static_cast<unsigned char>(Blocks.size() * 7 + 1);
    void* p = TBDT_ObjektSpeicher::Allocate(Size);
    std::memset(p, muster, Size);
    Blocks.push_back({p, Size, muster});
    return p;
}

bool intact(const TBlock& Block) {
    const auto* bytes = static_cast<const unsigned char*>(Block.P);
    for (size_t i = 0; i < Block.Size; ++i)
        if (bytes[i] != Block.Muster)
            return false;
    return true;
}

} // namespace

// Blocks of every size class and beyond never overlap, also when freed slots are handed out again,
// and all of them may go and come back.
TEST(BDTObjektSpeicher, BlocksNeverOverlapAndFreedSlotsAreReused) {
    const size_t sizes[] = {1, 63, 64, 65, 1000, 1100, 4096, 4097, 100000};
    for (int runde = 0; runde < 2; ++runde) {
        std::vector<TBlock> blocks;
        for (int i = 0; i < 50; ++i)
            for (const size_t size : sizes)
                allocateFilled(blocks, size);
        std::vector<TBlock> behalten;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (i % 2)
                TBDT_ObjektSpeicher::Free(blocks[i].P, blocks[i].Size);
            else
                behalten.push_back(blocks[i]);
        }
        for (int i = 0; i < 30; ++i)
            for (const size_t size : sizes)
                allocateFilled(behalten, size);
        for (const TBlock& block : behalten)
            EXPECT_TRUE(intact(block)) << block.Size;
        for (const TBlock& block : behalten)
            TBDT_ObjektSpeicher::Free(block.P, block.Size);
    }
}
