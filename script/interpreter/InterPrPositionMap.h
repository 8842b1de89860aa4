#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// Values by reading position, for the caches of what the interpreter read at a position: a row per
// source line, in it the few keys of that line (a column, or a column with a flag folded in). A
// look-up is an index and a short scan, where a hash of the position cost more than what it saved.
// A stored value keeps its address until Clear.
namespace korvanta {

// A number that tells one filling of a cache from every other: a cache takes a new one whenever
// its entries go, so whoever keeps the addresses of its entries sees that they went.
inline std::uint64_t InterPrNewCacheEpoch() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

template <typename T> class TInterPrPositionMap {
public:
    T* Find(int Z, int Key) const {
        if (Z < 0 || std::size_t(Z) >= m_lines.size())
            return nullptr;
        for (const auto& [key, value] : m_lines[std::size_t(Z)]) {
            if (key == Key)
                return value.get();
        }
        return nullptr;
    }

    // Replaces what the position held; nothing is kept before the first line.
    T* Store(int Z, int Key, T Value) {
        if (Z < 0)
            return nullptr;
        if (std::size_t(Z) >= m_lines.size())
            m_lines.resize(std::size_t(Z) + 1);
        auto& line = m_lines[std::size_t(Z)];
        for (auto& [key, value] : line) {
            if (key == Key) {
                *value = std::move(Value);
                return value.get();
            }
        }
        line.emplace_back(Key, std::make_unique<T>(std::move(Value)));
        return line.back().second.get();
    }

    void Clear() { m_lines.clear(); }

private:
    std::vector<std::vector<std::pair<int, std::unique_ptr<T>>>> m_lines;
};

} // namespace korvanta
