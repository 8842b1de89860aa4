#include "xml/StrMasks.h"

namespace korvanta {

namespace {
constexpr int kMaxSteps = 200;

bool sameChar(QChar a, QChar b) {
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    return fold(a.unicode()) == fold(b.unicode());
}
} // namespace

bool StrMatchesMask(const QString& Mask, const QString& S) {
    qsizetype m = 0;
    qsizetype s = 0;
    qsizetype starMask = -1;
    qsizetype starText = 0;
    for (int step = 0; step < kMaxSteps; ++step) {
        if (m < Mask.size() && Mask[m] == u'*') {
            starMask = m++;
            starText = s;
            continue;
        }
        if (s == S.size()) {
            while (m < Mask.size() && Mask[m] == u'*')
                ++m;
            return m == Mask.size();
        }
        if (m < Mask.size() && (Mask[m] == u'?' || sameChar(Mask[m], S[s]))) {
            ++m;
            ++s;
            continue;
        }
        if (m == Mask.size()) {
            // Text left over: a "*" before the final "?"s can absorb it, unless it is the mask's
            // first character (that case falls back like any mismatch).
            qsizetype k = m;
            while (k > 0 && Mask[k - 1] == u'?')
                --k;
            if (k > 1 && Mask[k - 1] == u'*')
                return true;
        }
        if (starMask < 0)
            return false;
        m = starMask + 1;
        s = ++starText;
    }
    return false;
}

} // namespace korvanta
