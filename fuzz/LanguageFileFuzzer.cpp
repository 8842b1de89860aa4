// Word-list files and word texts over arbitrary input: a ".Lan" file must load or fail without
// crashing or allocating beyond its size, and any text, taken as a placeholder pattern, must
// format without reading past its arguments.
#include "FormatText.h"
#include "Languages.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    korvanta::TLanguages list(nullptr, QString());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    list.LoadFromStream(buffer);
    for (int l = 0; l < list.Count(); ++l) {
        const korvanta::TWordItems& words = list.Items(l).WordItems();
        for (int w = 0; w < words.Count(); ++w)
            korvanta::FormatText(words.Items(w).Text(), {"a", 1, 2.5});
    }
    list.SaveToString();

    korvanta::FormatText(QString::fromUtf8(bytes), {"text", 42, -7, 3.25});
    korvanta::FormatText(QString::fromUtf8(bytes), {});
    return 0;
}
