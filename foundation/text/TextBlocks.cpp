#include "text/TextBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

namespace korvanta {

char* TTextBlocks::Reserve(qsizetype Size) {
    // One byte more for the zero behind the text.
    if (m_block.isNull() || m_used + Size + 1 > m_block.size()) {
        const qsizetype size = std::max(m_blockSize, Size + 1);
        if (m_spare.isDetached() && m_spare.size() >= size) {
            // Texts may have been let go of in another thread: their reads come before our writes.
            std::atomic_thread_fence(std::memory_order_acquire);
            std::swap(m_block, m_spare);
        } else
            m_spare = std::exchange(m_block, QByteArray(size, Qt::Uninitialized));
        m_base = m_block.data();
        m_used = 0;
    }
    return m_base + m_used;
}

QByteArray TTextBlocks::Take(qsizetype Size) {
    if (Size == 0)
        return {};
    char* text = m_base + m_used;
    text[Size] = '\0';
    m_used += Size + 1;
    // A QByteArray may begin anywhere in its buffer (Qt keeps room in front for prepending), so a
    // text is the block's buffer with its own begin and size and one more reference.
    QByteArray::DataPointer& block = m_block.data_ptr();
    block.d_ptr()->ref();
    return QByteArray(QByteArray::DataPointer(block.d_ptr(), text, Size));
}

QByteArray TTextBlocks::Copy(QByteArrayView Text) {
    if (Text.isEmpty())
        return {};
    std::memcpy(Reserve(Text.size()), Text.data(), size_t(Text.size()));
    return Take(Text.size());
}

} // namespace korvanta
