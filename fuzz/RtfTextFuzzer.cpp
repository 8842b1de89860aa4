// The RTF preview reader over arbitrary input: it may not crash, hang or read out of bounds.
#include "text/RtfText.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    korvanta::RtfToText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
