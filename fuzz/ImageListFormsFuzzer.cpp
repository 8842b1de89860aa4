// The image manager's readers of image lists over arbitrary input, as user forms from other
// practices bring them: the text form of a PNG list, the image-list stream and one-picture
// entries must read or stop without crashing or allocating beyond what the bytes can hold.
#include "ImageManagerUtils.h"
#include "drawing/ImageList.h"

#include <QBuffer>
#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    korvanta::TImageManager& manager = korvanta::ImageManager();

    korvanta::TPngImageList pngList;
    manager.StringBitmapsToImageList(korvanta::TImageManager::BytesToText(bytes), &pngList);
    manager.ImageListBitmapsToString(&pngList);

    korvanta::TImageList plainList;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    try {
        manager.ImageListLoadFromStream(&plainList, &stream);
    } catch (const std::exception&) {
    }
    for (bool invertEmpty : {false, true}) {
        stream.seek(0);
        int index = -1;
        try {
            manager.LoadBitmatFromStreamAndPutToImageList(stream, &pngList, index, 16, 16, invertEmpty);
            manager.LoadBitmatFromStreamAndPutToImageList(stream, &plainList, index, 16, 16, invertEmpty);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
