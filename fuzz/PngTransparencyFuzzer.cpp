// The transparency of a PNG file from its chunks, as pictures of forms from other practices bring
// them: any bytes may not crash, hang or read past their end, and the walk stops at IEND, so what
// follows it changes nothing.
#include "bitmap/PngTransparency.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<korvanta::TPngTransparency> transparency = korvanta::PngTransparencyOf(bytes);
    if (transparency && korvanta::PngTransparencyOf(bytes + QByteArray("\0\0\0\x05tRNS\0\0\0\0\0\0\0\0\0", 17)) != transparency)
        __builtin_trap();
    return 0;
}
