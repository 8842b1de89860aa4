#pragma once

#include "TestHelpers.h"
#include "runtime/Logger.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <iconv.h>

namespace korvanta::test {

// The lines of a GDT file as field id and content, the content still in the file's bytes.
inline QList<QPair<QByteArray, QByteArray>> GDTZeilen(const QByteArray& Datei) {
    QList<QPair<QByteArray, QByteArray>> zeilen;
    for (const QByteArray& zeile : Datei.split('\n')) {
        if (zeile.isEmpty())
            continue;
        const QByteArray ohneEnde = zeile.endsWith('\r') ? zeile.chopped(1) : zeile;
        zeilen.append({ohneEnde.mid(3, 4), ohneEnde.mid(7)});
    }
    return zeilen;
}

// Bytes of one character set in another, through iconv; empty when iconv cannot.
inline QByteArray GDTIconvConvert(const QByteArray& Bytes, const char* From, const char* To) {
    const iconv_t cd = iconv_open(To, From);
    if (cd == iconv_t(-1))
        return {};
    QByteArray in = Bytes;
    QByteArray out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    char* outPtr = out.data();
    size_t inLeft = size_t(in.size());
    size_t outLeft = size_t(out.size());
    const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == size_t(-1))
        return {};
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// The bytes as iconv reads them in Charset, as UTF-16; empty when iconv does not know it.
inline QString GDTIconv(const QByteArray& Bytes, const char* Charset) {
    return QString::fromUtf8(GDTIconvConvert(Bytes, Charset, "UTF-8"));
}

// The text in Charset, as iconv writes it; empty when iconv cannot.
inline QByteArray GDTKodiert(const QString& Text, const char* Charset) {
    return GDTIconvConvert(Text.toUtf8(), "UTF-8", Charset);
}

// The trace log switched on for a test's scope (its marker file in a folder of its own).
class GDTTraceLog {
public:
    GDTTraceLog() {
        WriteFileBytes(m_dir.filePath(QStringLiteral("trace.log")), "x");
        ResetLogger();
        Logger().CheckActive(m_dir.filePath(QStringLiteral("trace.log")),
                             m_dir.filePath(QStringLiteral("trace.txt")));
    }
    ~GDTTraceLog() { ResetLogger(); }
    GDTTraceLog(const GDTTraceLog&) = delete;
    GDTTraceLog& operator=(const GDTTraceLog&) = delete;

    QString Text() const { return Logger().Rows().join(u'\n'); }
    int Count(const QString& Text) const { return int(this->Text().count(Text)); }

private:
    QTemporaryDir m_dir;
};

} // namespace korvanta::test
