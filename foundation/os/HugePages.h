#pragma once

#include <QtGlobal>

namespace korvanta {

// Asks the kernel to back the part of a large buffer that spans whole huge pages (2 MiB) with huge
// pages. Readers and encoders that fill hundreds of MB of fresh memory at once pay a fault for
// every 4 KiB page otherwise (on a virtual machine, in the host as well). Only a request: without
// huge pages the buffer is ordinary memory. Small buffers are left alone.
void AdviseHugePages(void* Data, qsizetype Size);

} // namespace korvanta
