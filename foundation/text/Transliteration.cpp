#include "text/Transliteration.h"

#include <QList>
#include <QMutex>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

namespace korvanta {

namespace {

// An ICU transliterator is not to be shared between threads without a lock; building one takes
// milliseconds, so there is one, built at first need.
struct TLatinTransliterator {
    QMutex Lock;
    std::unique_ptr<icu::Transliterator> Transliterator;
    bool Tried = false;
};

TLatinTransliterator& latinTransliterator() {
    static TLatinTransliterator instance;
    return instance;
}

// The run in Latin letters; the run itself when ICU offers no transliterator.
QString toLatin(const QString& Run) {
    TLatinTransliterator& t = latinTransliterator();
    QMutexLocker locker(&t.Lock);
    if (!t.Tried) {
        t.Tried = true;
        UErrorCode status = U_ZERO_ERROR;
        t.Transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            t.Transliterator.reset();
    }
    if (!t.Transliterator)
        return Run;
    icu::UnicodeString text(reinterpret_cast<const UChar*>(Run.utf16()), int32_t(Run.size()));
    t.Transliterator->transliterate(text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

bool carriesAll(const QString& Text, const TCarriesCodePoint& Carries) {
    const char16_t* in = reinterpret_cast<const char16_t*>(Text.utf16());
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = in[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1])) {
            c = QChar::surrogateToUcs4(in[i], in[i + 1]);
            ++i;
        }
        if (!Carries(c))
            return false;
    }
    return true;
}

} // namespace

QString TransliterateForCharSet(const QString& Text, const TCarriesCodePoint& Carries) {
    if (carriesAll(Text, Carries))
        return Text;
    // Composed first: an e followed by a combining acute is the é the set may carry.
    const QList<uint> points = Text.normalized(QString::NormalizationForm_C).toUcs4();
    QString result;
    result.reserve(points.size());
    const auto append = [&](char32_t c) {
        if (Carries(c))
            result.append(QString::fromUcs4(&c, 1));
        else
            result.append(u'?');
    };
    for (qsizetype i = 0; i < points.size();) {
        if (Carries(points[i])) {
            append(points[i++]);
            continue;
        }
        qsizetype end = i;
        while (end < points.size() && !Carries(points[end]))
            ++end;
        const QString run =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData() + i), end - i);
        for (const uint c : toLatin(run).toUcs4())
            append(c);
        i = end;
    }
    return result;
}

} // namespace korvanta
