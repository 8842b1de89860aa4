#pragma once

#include "core/Color.h"

#include <QByteArray>

#include <optional>

namespace korvanta {

// How a PNG file makes pixels transparent (the modes of the platform's PNG image class):
// ptmNone not at all; ptmBit by one colour key, every pixel of that colour fully transparent;
// ptmPartial by alpha values of every degree.
enum class TPngTransparencyMode { ptmNone, ptmBit, ptmPartial };

struct TPngTransparency {
    TPngTransparencyMode Mode = TPngTransparencyMode::ptmNone;
    // The key colour of ptmBit (clBlack otherwise), in 8 bits per channel.
    TColor TransparentColor = clBlack;
    friend bool operator==(const TPngTransparency&, const TPngTransparency&) = default;
};

// The transparency of a PNG file from its IHDR, PLTE and tRNS chunks, which a decoded QImage no
// longer tells apart:
// - colour types 4 and 6 (grey and colour with alpha) are ptmPartial;
// - a tRNS chunk on grey or RGB (types 0 and 2) is ptmBit with its grey level or colour;
// - on a palette (type 3) it is ptmBit with that entry's colour when exactly one entry has alpha 0
//   and every other 255, ptmNone when all are 255, else ptmPartial;
// - without tRNS, types 0, 2 and 3 are ptmNone.
// The chunks are walked up to IEND, each length checked against the bytes left and never read
// past them; nullopt for bytes that are no whole PNG (another signature, no IHDR first, a bit depth
// other than 1, 2, 4, 8 or 16, a chunk cut off, no IEND). Chunk checksums are the decoder's
// business.
std::optional<TPngTransparency> PngTransparencyOf(const QByteArray& Bytes);

} // namespace korvanta
