#include "os/HugePages.h"

#include <sys/mman.h>

namespace korvanta {

void AdviseHugePages(void* Data, qsizetype Size) {
    constexpr quintptr hugePage = quintptr(2) << 20;
    const quintptr begin = (reinterpret_cast<quintptr>(Data) + hugePage - 1) & ~(hugePage - 1);
    const quintptr end = (reinterpret_cast<quintptr>(Data) + quintptr(Size)) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace korvanta
