/*
 * Walks the chunks of a PNG held in memory and works out how the file expresses transparency. The
 * loop gathers the bit depth, colour type, palette and tRNS data without judging them together;
 * the mode is chosen after IEND, from what was gathered. Key colours are brought to 8 bits per
 * channel on the way out.
 */
#include "bitmap/PngTransparency.h"

#include "ImageManagerUtils.h"

#include <QtEndian>

namespace korvanta {

namespace {

// A sample of BitDepth bits as an 8-bit channel.
std::uint8_t pngSampleTo8(quint32 Sample, int BitDepth) {
    if (BitDepth == 16)
        return std::uint8_t((Sample + 128) / 257);
    const quint32 top = (1u << BitDepth) - 1;
    // Samples above the depth's top value are held at it, and the added half rounds to nearest. At
    // depth 2, sample 2 gives (2 * 255 + 1) / 3 = 170.
    return std::uint8_t((std::min(Sample, top) * 255 + top / 2) / top);
}

// The caller must have checked that two bytes are there from At on.
quint32 pngGet16(const QByteArray& Data, qsizetype At) {
    return qFromBigEndian<quint16>(Data.constData() + At);
}

} // namespace

std::optional<TPngTransparency> PngTransparencyOf(const QByteArray& Bytes) {
    if (!Bytes.startsWith(PngSignature))
        return std::nullopt;
    int colorType = -1;
    int bitDepth = 0;
    QByteArray palette;
    QByteArray transparency;
    bool seenTransparency = false;
    qsizetype at = PngSignature.size();
    for (;;) {
        if (Bytes.size() - at < 8)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(Bytes.constData() + at);
        const QByteArray type = Bytes.mid(at + 4, 4);
        // Data and checksum must lie within the bytes.
        if (length > 0x7FFFFFFFu || qint64(length) + 4 > Bytes.size() - at - 8)
            return std::nullopt;
        const QByteArray data = Bytes.mid(at + 8, qsizetype(length));
        // The 12 are length, type and checksum at 4 bytes each, so a header chunk with 13 bytes of
        // data moves at on by 25.
        at += 12 + qsizetype(length);
        // A colour type still at -1 means that no IHDR has been read.
        if (colorType < 0 && type != "IHDR")
            return std::nullopt;
        if (type == "IHDR") {
            if (length < 13)
                return std::nullopt;
            bitDepth = uchar(data[8]);
            colorType = uchar(data[9]);
            // No PNG has other depths; a sample of them would have no 8-bit value.
            if (bitDepth != 1 && bitDepth != 2 && bitDepth != 4 && bitDepth != 8 && bitDepth != 16)
                return std::nullopt;
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "tRNS") {
            transparency = data;
            seenTransparency = true;
        } else if (type == "IEND") {
            break;
        }
    }

    TPngTransparency result;
    if (colorType == 4 || colorType == 6) {
        result.Mode = TPngTransparencyMode::ptmPartial;
        return result;
    }
    if (!seenTransparency)
        return result;
    // A tRNS chunk too short for its colour type matches none of these branches and leaves the
    // mode at ptmNone.
    if (colorType == 0 && transparency.size() >= 2) {
        const std::uint8_t grey = pngSampleTo8(pngGet16(transparency, 0), bitDepth);
        result = {TPngTransparencyMode::ptmBit, RGBToColor(grey, grey, grey)};
    } else if (colorType == 2 && transparency.size() >= 6) {
        result = {TPngTransparencyMode::ptmBit,
                  RGBToColor(pngSampleTo8(pngGet16(transparency, 0), bitDepth),
                             pngSampleTo8(pngGet16(transparency, 2), bitDepth),
                             pngSampleTo8(pngGet16(transparency, 4), bitDepth))};
    } else if (colorType == 3) {
        // Entries past the palette's own count have no colour and are left out.
        const qsizetype entries = std::min(transparency.size(), palette.size() / 3);
        qsizetype keyEntry = -1;
        bool partial = false;
        for (qsizetype i = 0; i < entries && !partial; ++i) {
            const uchar alpha = uchar(transparency[i]);
            // The first alpha of 0 becomes the key; a second one falls through to the next test
            // and, not being 255, makes the mode partial. Alphas 255, 0, 255 give key entry 1,
            // whose colour is palette bytes 3 to 5.
            if (alpha == 0 && keyEntry < 0)
                keyEntry = i;
            else if (alpha != 255)
                partial = true;
        }
        if (partial) {
            result.Mode = TPngTransparencyMode::ptmPartial;
        } else if (keyEntry >= 0) {
            result = {TPngTransparencyMode::ptmBit,
                      RGBToColor(uchar(palette[3 * keyEntry]), uchar(palette[3 * keyEntry + 1]),
                                 uchar(palette[3 * keyEntry + 2]))};
        }
    }
    return result;
}

} // namespace korvanta
