/*
 * Encodes bytes as Base64 and decodes them again, strictly or leniently. Encoding takes whole
 * groups of three bytes through a table of character pairs and finishes one or two left-over bytes
 * by hand; the caller supplies a buffer sized by Base64EncodedLength, which must use the same line
 * length. Both decoders look characters up in one table, where a negative value marks anything
 * outside the alphabet, "=" included.
 */
#include "text/Base64Codec.h"

#include "os/HugePages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace korvanta {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> makeDecodeTable() {
    std::array<signed char, 256> table{};
    for (auto& v : table)
        v = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    return table;
}
constexpr std::array<signed char, 256> kDecode = makeDecodeTable();

// The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
int value(char c) {
    return kDecode[static_cast<unsigned char>(c)];
}

} // namespace

// Line breaks stand between lines only, hence chars - 1: with lines of 76, 57 bytes give 76
// characters and no break, while 58 bytes give 80 characters plus one CR LF, 82 in all.
qsizetype Base64EncodedLength(qsizetype bytes, int lineLength) {
    const qsizetype chars = (bytes + 2) / 3 * 4;
    return lineLength > 0 && chars > 0 ? chars + (chars - 1) / lineLength * 2 : chars;
}

namespace {

// Two characters of the alphabet for every 12-bit value: three bytes take two look-ups and two
// stores instead of four of each.
template <typename Char> using TBase64Pair = std::array<Char, 2>;

template <typename Char> constexpr std::array<TBase64Pair<Char>, 4096> makeBase64Pairs() {
    std::array<TBase64Pair<Char>, 4096> pairs{};
    for (int v = 0; v < 4096; ++v)
        pairs[size_t(v)] = {Char(kAlphabet[v >> 6]), Char(kAlphabet[v & 63])};
    return pairs;
}

template <typename Char> constexpr std::array<TBase64Pair<Char>, 4096> kBase64Pairs = makeBase64Pairs<Char>();

// The groups of three bytes at in, four characters each; returns the end of the output.
template <typename Char> Char* encodeBase64Groups(const unsigned char* in, qsizetype groups, Char* out) {
    const auto& pairs = kBase64Pairs<Char>;
    for (qsizetype g = 0; g < groups; ++g, in += 3, out += 4) {
        // "Man" is 0x4D616E: the upper 12 bits, 0x4D6, select "TW" and the lower 12, 0x16E, select
        // "Fu".
        const quint32 v = (quint32(in[0]) << 16) | (quint32(in[1]) << 8) | in[2];
        std::memcpy(out, pairs[v >> 12].data(), sizeof(TBase64Pair<Char>));
        std::memcpy(out + 2, pairs[v & 0xFFF].data(), sizeof(TBase64Pair<Char>));
    }
    return out;
}

} // namespace

// Writes no terminator and checks no capacity. A positive lineLength must be at least 4, or
// groupsPerLine is 0 and the loop makes no progress.
template <typename Char> void Base64EncodeTo(const QByteArray& S, Char* out, int lineLength) {
    const auto* in = reinterpret_cast<const unsigned char*>(S.constData());
    const qsizetype n = S.size();
    const qsizetype groups = n / 3;
    // Lines are written whole, a CR LF before each but the first.
    const qsizetype groupsPerLine = lineLength > 0 ? lineLength / 4 : groups;
    qsizetype done = 0;
    while (done < groups) {
        if (done > 0) {
            *out++ = Char('\r');
            *out++ = Char('\n');
        }
        const qsizetype take = std::min(groupsPerLine, groups - done);
        out = encodeBase64Groups(in + 3 * done, take, out);
        done += take;
    }
    const qsizetype rest = n - 3 * groups;
    if (rest == 0)
        return;
    // The left-over group needs its own break when the whole groups just filled a line, as with 58
    // bytes in lines of 76: 19 groups, CR LF, then 4 characters. Testing lineLength and groups
    // first also avoids a modulo by zero.
    if (lineLength > 0 && groups > 0 && groups % groupsPerLine == 0) {
        *out++ = Char('\r');
        *out++ = Char('\n');
    }
    const unsigned char* last = in + 3 * groups;
    // The missing bytes count as zero bits: a single "M" (0x4D) gives the values 19 and 16, so
    // "TQ==".
    const quint32 v = (quint32(last[0]) << 16) | (rest == 2 ? quint32(last[1]) << 8 : 0);
    out[0] = Char(kAlphabet[v >> 18]);
    out[1] = Char(kAlphabet[(v >> 12) & 63]);
    out[2] = Char(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    out[3] = Char('=');
}

// The template's body is visible only here, so another character type needs its own instantiation
// in this place.
template void Base64EncodeTo<char>(const QByteArray&, char*, int);
template void Base64EncodeTo<char16_t>(const QByteArray&, char16_t*, int);

QByteArray Base64EncodeAnsi(const QByteArray& S) {
    QByteArray result(Base64EncodedLength(S.size(), 0), Qt::Uninitialized);
    AdviseHugePages(result.data(), result.size());
    Base64EncodeTo(S, result.data(), 0);
    return result;
}

QByteArray Base64DecodeAnsi(const QByteArray& S) {
    const qsizetype n = S.size();
    if (n == 0 || n % 4 != 0)
        return QByteArray();
    qsizetype outLength = n / 4 * 3;
    // The fill characters set the exact size beforehand: "TWFu" gives 3 bytes, "TWE=" 2 and "TQ=="
    // 1. The tail below must write just as many, since the result is not truncated.
    if (S[n - 2] == '=')
        outLength -= 2;
    else if (S[n - 1] == '=')
        outLength -= 1;

    QByteArray result(outLength, Qt::Uninitialized);
    char* out = result.data();
    const char* in = S.constData();
    const qsizetype fullGroups = n - 4;
    for (qsizetype g = 0; g < fullGroups; g += 4) {
        const int a = value(in[g]), b = value(in[g + 1]), c = value(in[g + 2]), d = value(in[g + 3]);
        // Only -1 has the sign bit set, so a single test of the combined values finds a bad
        // character among the four.
        if ((a | b | c | d) < 0)
            return QByteArray();
        out[0] = char((a << 2) | (b >> 4));
        out[1] = char((b << 4) | (c >> 2));
        out[2] = char((c << 6) | d);
        out += 3;
    }
    // The last group: two characters of the alphabet, then a fill character ends the output.
    const char* last = in + fullGroups;
    // "=" has the value -1 as well, so a fill character in either of the first two places is
    // refused.
    const int a = value(last[0]), b = value(last[1]);
    if ((a | b) < 0)
        return QByteArray();
    *out++ = char((a << 2) | (b >> 4));
    if (last[2] == '=')
        return result;
    const int c = value(last[2]);
    if (c < 0)
        return QByteArray();
    *out++ = char((b << 4) | (c >> 2));
    if (last[3] == '=')
        return result;
    const int d = value(last[3]);
    if (d < 0)
        return QByteArray();
    *out = char((c << 6) | d);
    return result;
}

QByteArray Base64DecodeLenient(const QByteArray& S) {
    // An upper bound: three bytes for each four input characters, plus room for the incomplete
    // last group. Skipped characters only make the output shorter, and the final truncate cuts it
    // to what was written.
    QByteArray result(S.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* out = result.data();
    quint32 bits = 0;
    int count = 0;
    for (char ch : S) {
        if (ch == '=')
            break;
        const int v = value(ch);
        if (v < 0)
            continue;
        // Skipped characters leave bits and count alone, so a group may run across a line break.
        bits = (bits << 6) | quint32(v);
        if (++count == 4) {
            out[0] = char(bits >> 16);
            out[1] = char(bits >> 8);
            out[2] = char(bits);
            out += 3;
            bits = 0;
            count = 0;
        }
    }
    // A last group of two or three characters holds one or two bytes; a single one holds none.
    if (count == 2) {
        *out++ = char(bits >> 4);
    } else if (count == 3) {
        *out++ = char(bits >> 10);
        *out++ = char(bits >> 2);
    }
    result.truncate(out - result.constData());
    return result;
}

} // namespace korvanta
