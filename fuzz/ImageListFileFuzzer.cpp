// The image-list file as scripts load it: any input reads whole or leaves the list as it was,
// without crashing or allocating beyond what the bytes can hold; what loads writes back to a file
// that loads to the same pictures.
#include "ImageListExEx.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    korvanta::TImageListExEx list;
    QImage before(16, 16, QImage::Format_ARGB32);
    before.fill(Qt::red);
    list.AddImage(before);
    if (!list.LoadListFile(bytes)) {
        if (list.Count() != 1)
            std::abort();
        return 0;
    }
    korvanta::TImageListExEx again;
    if (!again.LoadListFile(list.ListFile()) || again.Count() != list.Count())
        std::abort();
    for (int i = 0; i < list.Count(); ++i) {
        if (again.Image(i) != list.Image(i))
            std::abort();
    }
    return 0;
}
