// The image manager's loading of picture files and its stream and text forms of image lists.

#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "drawing/ColorConvert.h"
#include "drawing/ImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

namespace korvanta {

namespace {

const QString imageManagerCrLf = QStringLiteral("\r\n");

// The next 8 bytes of the stream are the PNG signature; the position stays.
bool imageManagerPeekPng(QIODevice& F) {
    // A stream with fewer bytes left yields a shorter peek, which compares unequal, so the end of
    // the stream answers false.
    return F.peek(PngSignature.size()) == PngSignature;
}

// One BMP file from the stream, as long as its file header says; EInvalidGraphic when the stream
// holds less.
void imageManagerReadBmpStream(QIODevice& F, TBitmap& Bitmap) {
    // The header is only peeked at, because the read below must deliver the whole file including
    // these 14 bytes. The length stands at offset 2; held in 64 bits, a large value cannot turn
    // negative and pass the check. Afterwards the stream stands right behind the picture, where
    // the next entry begins.
    const QByteArray header = F.peek(14);
    const qint64 size = header.size() == 14 ? qFromLittleEndian<quint32>(header.constData() + 2) : 0;
    if (!header.startsWith("BM") || size < 14 || size > F.bytesAvailable())
        throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid"));
    Bitmap.LoadFromBytes(F.read(size));
}

// One picture read from a stream into the list. A 32-bit picture whose fourth bytes carry alpha
// keeps it; any other is masked with MaskColor, the class library's rule (the corner colour),
// except where that colour is every pixel's: a one-colour picture would vanish whole.
int imageManagerAddRead(TImageList& List, TBitmap& Bitmap, TColor MaskColor) {
    if (Bitmap.Empty())
        return List.AddMasked(Bitmap, MaskColor);
    QImage picture = Bitmap.Image().convertToFormat(QImage::Format_ARGB32);
    bool alpha = false;
    bool oneColour = true;
    const QRgb masked = ToQColor(MaskColor).rgb() & 0x00FFFFFFu;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha alone proves nothing here: a 24-bit picture comes out of the conversion with
            // 255 in each fourth byte. That is why the pixel format is asked as well below.
            alpha = alpha || qAlpha(line[x]) != 0;
            oneColour = oneColour && (line[x] & 0x00FFFFFFu) == masked;
        }
    }
    if (Bitmap.PixelFormat() == vcl::TPixelFormat::pf32bit && alpha)
        return List.Add(Bitmap);
    // A fourth byte that is 0 everywhere is no alpha: the picture is opaque.
    if (Bitmap.PixelFormat() == vcl::TPixelFormat::pf32bit) {
        // The conversion keeps the colours and sets the fourth bytes to opaque. Without it the
        // zeros would still stand as alpha in the picture added below.
        picture = picture.convertToFormat(QImage::Format_RGB32);
        Bitmap.SetImage(picture);
    }
    if (oneColour || MaskColor == clNone)
        return List.Add(Bitmap);
    return List.AddMasked(Bitmap, MaskColor);
}

// A bitmap of the list's size, all transparent once masked with MaskColor.
void imageManagerBlank(TBitmap& Bitmap, int Width, int Height, TColor MaskColor) {
    // At least one pixel each way, because a QImage without area is null and cannot be filled.
    // clNone and clDefault are no real pixel colours, so fuchsia takes their place.
    QImage image(std::max(1, Width), std::max(1, Height), QImage::Format_RGB32);
    image.fill(ToQColor(MaskColor == clNone || MaskColor == clDefault ? clFuchsia : MaskColor));
    Bitmap.SetImage(image);
}

// The picture of the list as a 24-bit bitmap on BackGround.
void imageManagerPictureOn(const TImageList& List, int Index, TColor BackGround, TBitmap& Bitmap) {
    // The format has no alpha, so transparent pixels take BackGround and half-transparent ones are
    // blended with it for good. A caller that wants the transparency back must choose a BackGround
    // it can mask out later, as AddImageFromListToList does with fuchsia.
    QImage result(List.Width(), List.Height(), QImage::Format_RGB888);
    result.fill(ToQColor(BackGround));
    QPainter(&result).drawImage(0, 0, List.Image(Index));
    Bitmap.SetImage(result);
}

// A picture of the list's size with nothing on it.
QImage imageManagerClear(const TImageList& List) {
    QImage image(List.Width(), List.Height(), QImage::Format_ARGB32);
    // The fill is needed: a new QImage holds whatever was in its memory.
    image.fill(Qt::transparent);
    return image;
}

// The bitmap as the list would add it masked with MaskColor (the first picture of a strip).
QImage imageManagerMasked(const TImageList& List, const TBitmap& Bitmap, TColor MaskColor) {
    // A scratch list does the masking, so the result matches what AddMasked would have stored, but
    // can be put into an existing slot. If nothing was added, an empty picture stands in.
    TImageList masked;
    masked.SetSize(List.Width(), List.Height());
    masked.AddMasked(Bitmap, MaskColor);
    return masked.Count() > 0 ? masked.Image(0) : imageManagerClear(List);
}

// The index of the PNG appended; EInvalidGraphic when the bytes hold none.
int imageManagerAddPng(TPngImageList& List, const QByteArray& Png) {
    // The negative index is turned into an exception so that loops over a stream stop at the first
    // bad picture. LoadBitmatFromStreamAndPutToImageList lets it through to its caller.
    const int index = List.AddPng(Png);
    if (index < 0)
        throw EInvalidGraphic(QStringLiteral("PNG image is not valid"));
    return index;
}

// Collects one line per problem in the shared error text. With Count false the line is noted but
// the error counter does not rise, as for a missing BMP.
void imageManagerAddError(const QString& Line, bool Count) {
    ImageLoadErrors += Line + imageManagerCrLf;
    if (Count)
        ++ImageLoadErrorCount;
}

// The picture of a file by its extension, for the by-extension loaders: JPEG and PNG decoded
// through Qt's readers, BMP through the bitmap (its pixel format kept), others by whatever reader
// knows the content. Raises with the reader's text.
void imageManagerLoadByExtension(const QString& FileName, TBitmap& Bitmap) {
    // Upper case makes the comparison independent of how the extension is written.
    const QString ext = QFileInfo(FileName).suffix().toUpper();
    if (ext == QLatin1String("BMP")) {
        Bitmap.LoadFromFile(FileName);
        return;
    }
    QImageReader reader(FileName);
    if (ext == QLatin1String("JPG") || ext == QLatin1String("JPEG"))
        reader.setFormat("jpeg");
    else if (ext == QLatin1String("PNG"))
        reader.setFormat("png");
    else
        reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(reader.errorString());
    // Alpha is brought to one known layout; a picture without alpha keeps the reader's format.
    Bitmap.SetImage(image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image);
}

} // namespace

// Loads a PNG or BMP and gives its position in ImageIndex. False does not mean that the list is
// unchanged: a missing or unreadable PNG can leave an empty slot behind, and a BMP that failed to
// load still goes through the adding step. ReplaceIndex below 0 asks for a new slot. Exceptions
// are caught here and reported, so callers can go on with the next file.
bool TImageManager::LoadBitmapInImageList(const QString& FileName, TImageList* ImageList, int& ImageIndex,
                                          TColor MaskColor, int ReplaceIndex) {
    if (!ImageList)
        return false;
    ImageIndex = -1;
    auto* pngList = qobject_cast<TPngImageList*>(ImageList);
    try {
        const bool exists = QFileInfo(FileName).isFile();
        if (HasFileExt(FileName, QStringLiteral("PNG"))) {
            if (!exists) {
                imageManagerAddError(FileName, true);
                TBitmap blank;
                imageManagerBlank(blank, ImageList->Width(), ImageList->Height(), MaskColor);
                // A missing PNG still takes a slot, so pictures loaded after it keep their
                // expected positions. ImageIndex points to this blank although the result is
                // false.
                ImageList->AddMasked(blank, MaskColor);
                ImageIndex = ImageList->Count() - 1;
                return false;
            }
            // Checked before a slot is added, so a plain list stays as it was and ImageIndex stays
            // -1.
            if (!pngList) {
                ShellManager().ShowMessage(
                    QStringLiteral("Bilddatei ") + FileName +
                    QStringLiteral(" kann nicht in Standard-ImageList geladen werden!"));
                return false;
            }
            int item = ReplaceIndex;
            if (item <= -1) {
                // An empty slot first: it stays when the file cannot be read.
                pngList->AddImage(imageManagerClear(*pngList));
                item = pngList->Count() - 1;
            }
            // This inner handler puts the reason and the file name into the load errors; the outer
            // one would send them to the protocol instead. ImageIndex is still -1 here, even if an
            // empty slot was added above.
            try {
                QFile file(FileName);
                if (!file.open(QIODevice::ReadOnly))
                    throw EFOpenError(file.errorString());
                pngList->ReplacePng(item, file.readAll());
            } catch (const std::exception& e) {
                imageManagerAddError(QString::fromUtf8(e.what()) + QStringLiteral(" / ") + FileName, true);
                return false;
            }
            ImageIndex = item;
            return true;
        }
        if (HasFileExt(FileName, QStringLiteral("BMP"))) {
            if (!exists) {
                // Unlike a missing PNG, a missing BMP takes no slot and does not raise the error
                // count.
                imageManagerAddError(QStringLiteral("Datei nicht vorhanden! ") + FileName, false);
                return false;
            }
            // Remembers a failed load, because the code goes on to the list step after the
            // message.
            bool result = true;
            TBitmap bitmap;
            try {
                bitmap.LoadFromFile(FileName);
            } catch (const std::exception& e) {
                ShellManager().ShowMessage(QStringLiteral("Bilddatei ") + FileName +
                                           QStringLiteral(" verursacht einen Fehler!") + imageManagerCrLf +
                                           QString::fromUtf8(e.what()));
                result = false;
            }
            // Only a PNG list is replaced in place. In a plain list the picture is appended,
            // whatever ReplaceIndex says.
            if (pngList && ReplaceIndex > -1) {
                pngList->ReplaceImage(ReplaceIndex, imageManagerMasked(*pngList, bitmap, MaskColor));
                ImageIndex = ReplaceIndex;
            } else {
                ImageList->AddMasked(bitmap, MaskColor);
                ImageIndex = ImageList->Count() - 1;
            }
            return result;
        }
        imageManagerAddError(QStringLiteral("Falscher Dateityp ") + FileName, true);
        return false;
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TImageManager.LoadBitmapInImageList.... ") +
                                               QString::fromUtf8(e.what()));
        return false;
    }
}

// With Load false nothing is read; the call just hands out the next number. A Counter of 5 gives
// ImageIndex 5, leaves Counter at 6 and answers false. With Load true, Counter is not touched.
bool TImageManager::LoadBitmapInImageListEx(const QString& FileName, TImageList* ImageList, int& ImageIndex,
                                            bool Load, int& Counter) {
    if (Load)
        return LoadBitmapInImageList(FileName, ImageList, ImageIndex, clFuchsia, -1);
    ImageIndex = Counter++;
    return false;
}

bool TImageManager::LoadAllBitmapsFromFolderInImageList(const QString& Path, TPngImageList* ImageList) {
    if (!ImageList || Path.isEmpty())
        return false;
    // Must be paired with ShowDefaultCursor below. The handler swallows the exception so that the
    // cursor is restored after a failure too.
    ShowHourglass();
    bool result = true;
    try {
        QStringList files;
        FindFiles(files, Path, QStringLiteral("*.*"), true, true, true, false);
        for (const QString& file : files) {
            if (HasFileExt(file, QStringLiteral("PNG")) || HasFileExt(file, QStringLiteral("BMP"))) {
                int index = -1;
                // The result is not looked at: a bad file is reported by the loader itself and the
                // rest still load. The method therefore answers true even if single files failed.
                LoadBitmapInImageList(file, ImageList, index, clFuchsia, -1);
            }
        }
    } catch (const std::exception&) {
        result = false;
    }
    ShowDefaultCursor();
    return result;
}

void TImageManager::LoadImageAndDrawToBitmap(const QString& aFileName, TBitmap* aBitmap) {
    if (!aBitmap || !QFileInfo(aFileName).isFile())
        return;
    try {
        // Loaded into a temporary first, so a file that cannot be read leaves the caller's bitmap
        // as it was.
        TBitmap loaded;
        imageManagerLoadByExtension(aFileName, loaded);
        aBitmap->Assign(&loaded);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TImageManager::LoadImageAndAssignToPNGObject(const QString& aFileName, QImage* aPNGObject) {
    if (!aPNGObject)
        return;
    TBitmap loaded;
    LoadImageAndDrawToBitmap(aFileName, &loaded);
    // Still empty means that the file was missing or the load failed, the latter already shown to
    // the user. The caller's image then keeps its old content.
    if (!loaded.Empty())
        ConvertBMPToPNG(loaded, *aPNGObject);
}

// Null means that the file does not exist. If it exists but cannot be read, the user sees a
// message and the caller gets an empty bitmap, so both cases need a check.
std::unique_ptr<TBitmap> TImageManager::LoadImageAndTakeToBitmap(const QString& aFileName, bool ShowError) {
    Q_UNUSED(ShowError) // errors are shown either way
    if (!QFileInfo(aFileName).isFile())
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    LoadImageAndDrawToBitmap(aFileName, bitmap.get());
    return bitmap;
}

// An empty bitmap clears the target to a null image; it does not keep the old one.
void TImageManager::ConvertBMPToPNG(const TBitmap& Bitmap, QImage& PNGObject) {
    try {
        PNGObject =
            Bitmap.Empty() ? QImage() : Bitmap.TransparentImage().convertToFormat(QImage::Format_ARGB32);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QString::fromUtf8(e.what()));
    }
}

// Null without the file, and an empty bitmap if the file is there but unreadable, as in
// LoadImageAndTakeToBitmap.
std::unique_ptr<TBitmap> TImageManager::LoadDefaultFoto() {
    const QString fileName = ImagesFolder + QStringLiteral("/Bitmaps/Foto.Bmp");
    if (!QFileInfo(fileName).isFile())
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    LoadImageAndDrawToBitmap(fileName, bitmap.get());
    return bitmap;
}

// Reads one entry as LoadBitmatFromImageListAndPutToStream writes it. A PNG list first looks for a
// bare PNG; otherwise a boolean marker comes first, then a BMP if the marker announces one.
// ItemIndex stays 0 when there is no list, so 0 alone does not prove that a picture was added.
// Damaged pictures raise to the caller.
void TImageManager::LoadBitmatFromStreamAndPutToImageList(QIODevice& F, TImageList* ImageList, int& ItemIndex,
                                                          int aWidth, int aHeigth, bool InvertEmpty) {
    ItemIndex = 0;
    auto* pngList = qobject_cast<TPngImageList*>(ImageList);
    if (pngList && imageManagerPeekPng(F)) {
        ItemIndex = imageManagerAddPng(*pngList, ReadPngStream(F));
        return;
    }
    const bool marker = ReadBooleanFromStream(F);
    // InvertEmpty turns the meaning of the marker. Normally true says "empty" and no picture
    // follows; inverted, true says that a picture follows. Writer and reader must use the same
    // setting, or the bytes after the marker are misread.
    const bool follows = InvertEmpty ? marker : !marker;
    TBitmap bitmap;
    if (follows) {
        imageManagerReadBmpStream(F, bitmap);
    } else {
        // Sizes come from the caller, not the stream; a picture of a list is never larger.
        bitmap.SetSize(std::clamp(aWidth, 0, 4096), std::clamp(aHeigth, 0, 4096));
    }
    // Checked only after marker and bitmap have been read, so the stream moves past the entry even
    // without a list.
    if (!ImageList)
        return;
    // An entry without picture stays empty: all of it masked.
    const TColor mask = pngList ? clFuchsia : bitmap.TransparentColor();
    if (follows)
        imageManagerAddRead(*ImageList, bitmap, mask);
    else
        ImageList->AddMasked(bitmap, mask);
    ItemIndex = ImageList->Count() - 1;
}

void TImageManager::LoadBitmatFromImageListAndPutToStream(QIODevice& F, TImageList* ImageList, int ImageIndex,
                                                          int aWidth, int aHeigth, bool InvertEmpty) {
    Q_UNUSED(aWidth)
    Q_UNUSED(aHeigth)
    if (!ImageList)
        return;
    // PNG data goes out without a marker, whatever InvertEmpty says; the reader recognises it by
    // its signature.
    if (auto* pngList = qobject_cast<TPngImageList*>(ImageList)) {
        const QByteArray png = pngList->PngData(ImageIndex);
        F.write(png);
        return;
    }
    TBitmap bitmap;
    // An index outside the list leaves the bitmap empty. The marker then says so and no picture
    // follows.
    if (ImageIndex >= 0 && ImageIndex < ImageList->Count())
        imageManagerPictureOn(*ImageList, ImageIndex,
                              ImageList->BkColor() == clNone ? clWhite : ImageList->BkColor(), bitmap);
    WriteBooleanToStream(F, InvertEmpty ? !bitmap.Empty() : bitmap.Empty());
    if (!bitmap.Empty())
        bitmap.SaveToStream(F);
}

void TImageManager::AssignBitmapFromImageList(TBitmap* aBitmap, const TImageList* aImageList,
                                              int aImageIndex) {
    if (!aBitmap || !aImageList || aImageIndex < 0 || aImageIndex >= aImageList->Count())
        return;
    aImageList->GetBitmap(aImageIndex, *aBitmap);
}

void TImageManager::DrawImageListBitmapToBitBtn(TBitmap* aBitmap, const TImageList* aImageList,
                                                int aImageIndex) {
    if (!aBitmap || !aImageList || aImageIndex < 0 || aImageIndex >= aImageList->Count())
        return;
    // The same picture is drawn four times, once per button state. A list 16 pixels wide gives a
    // strip of 64, with copies at 0, 16, 32 and 48. The strip has no alpha, so transparent parts
    // show the list's background, or white if it has none.
    QImage strip(4 * aImageList->Width(), aImageList->Height(), QImage::Format_RGB32);
    strip.fill(ToQColor(aImageList->BkColor() == clNone ? clWhite : aImageList->BkColor()));
    QPainter painter(&strip);
    const QImage picture = aImageList->Image(aImageIndex);
    // 16-pixel steps whatever the list's width: the strip of the bottom bar's 16-pixel pictures.
    for (int state = 0; state < 4; ++state)
        painter.drawImage(16 * state, 0, picture);
    painter.end();
    aBitmap->SetImage(strip);
}

// Returns the new index, or -1 for bad arguments and for failures.
int TImageManager::AddImageFromListToList(const TImageList* FromImageList, TImageList* ToImageList,
                                          int Index) {
    if (Index < 0 || !FromImageList || !ToImageList || Index >= FromImageList->Count())
        return -1;
    try {
        auto* from = qobject_cast<const TPngImageList*>(FromImageList);
        auto* to = qobject_cast<TPngImageList*>(ToImageList);
        // Between two PNG lists the encoded bytes are passed on as they are, which keeps soft
        // edges. Other pairs go through fuchsia as the mask: transparent parts come back, but
        // half-transparent pixels are blended, and real fuchsia pixels become transparent too.
        if (from && to) {
            return imageManagerAddPng(*to, from->PngData(Index));
        }
        TBitmap bitmap;
        imageManagerPictureOn(*FromImageList, Index, clFuchsia, bitmap);
        bitmap.SetTransparentColor(clFuchsia);
        return ToImageList->AddMasked(bitmap, clFuchsia);
    } catch (const std::exception&) {
        return -1;
    }
}

// Appends to the list without clearing it. A damaged picture raises to the caller, and those added
// before it stay. A count of 0 or less adds nothing.
void TImageManager::ImageListLoadFromStream(TImageList* aImageList, QIODevice* aStream) {
    if (!aStream)
        return;
    const qint32 count = ReadIntegerFromStream(*aStream);
    if (!aImageList)
        return;
    for (qint32 i = 0; i < count; ++i) {
        TBitmap bitmap;
        imageManagerReadBmpStream(*aStream, bitmap);
        imageManagerAddRead(*aImageList, bitmap, bitmap.TransparentColor());
    }
}

void TImageManager::ImageListSaveToStream(const TImageList* aImageList, QIODevice* aStream) {
    if (!aStream)
        return;
    // A missing list is written as a count of 0, so ImageListLoadFromStream finds a valid, empty
    // list.
    WriteIntegerToStream(*aStream, aImageList ? aImageList->Count() : 0);
    if (!aImageList)
        return;
    // The pictures are stored without alpha, so their transparent parts are saved in this colour.
    // On loading, transparency comes only from masking with the bitmap's transparent colour.
    const TColor background = aImageList->BkColor() == clNone ? clWhite : aImageList->BkColor();
    for (int i = 0; i < aImageList->Count(); ++i) {
        TBitmap bitmap;
        imageManagerPictureOn(*aImageList, i, background, bitmap);
        bitmap.SaveToStream(*aStream);
    }
}

// The layout is count, width and height, then the PNGs one behind the other with no lengths
// between them; StringBitmapsToImageList must read in the same order.
QString TImageManager::ImageListBitmapsToString(const TPngImageList* ImageList) {
    if (!ImageList)
        return {};
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    WriteIntegerToStream(stream, ImageList->Count());
    WriteIntegerToStream(stream, ImageList->Width());
    WriteIntegerToStream(stream, ImageList->Height());
    for (int i = 0; i < ImageList->Count(); ++i)
        stream.write(ImageList->PngData(i));
    stream.close();
    return BytesToText(bytes);
}

void TImageManager::StringBitmapsToImageList(const QString& S, TPngImageList* ImageList) {
    if (S.isEmpty() || !ImageList)
        return;
    // The buffer works directly on this array, which therefore has to outlive it.
    QByteArray bytes = TextToBytes(S);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // Cleared before anything is checked, so damaged text leaves the list empty or partly filled,
    // not with its old pictures.
    ImageList->Clear();
    try {
        const qint32 count = ReadIntegerFromStream(stream);
        const qint32 width = ReadIntegerFromStream(stream);
        const qint32 height = ReadIntegerFromStream(stream);
        // A list of pictures no program draws bigger than this; a larger size is damage.
        if (width < 1 || height < 1 || width > 1024 || height > 1024)
            return;
        // Set before the first picture is added, so that the pictures go into a list of the stored
        // size.
        ImageList->SetSize(width, height);
        // The count needs no upper limit. Once the bytes run out, the peek finds no PNG, the BMP
        // reader raises on the short header and the handler ends the loop.
        for (qint32 i = 0; i < count; ++i) {
            if (imageManagerPeekPng(stream)) {
                imageManagerAddPng(*ImageList, ReadPngStream(stream));
            } else {
                TBitmap bitmap;
                imageManagerReadBmpStream(stream, bitmap);
                // A BMP without area is skipped and takes no slot, so the pictures after it move
                // up by one.
                if (bitmap.Width() >= 1 && bitmap.Height() >= 1)
                    imageManagerAddRead(*ImageList, bitmap, bitmap.TransparentColor());
            }
        }
    } catch (const std::exception&) {
        // The pictures read so far stay.
    }
}

QString TImageManager::BitmapToString(const TBitmap* Bitmap) {
    return Bitmap ? BytesToText(Bitmap->SaveToBytes()) : QString();
}

// True says only that there was a target and some text. Text that cannot be decoded also answers
// true, so a caller who must know has to look at the bitmap.
bool TImageManager::StringToBitmap(const QString& S, TBitmap* Bitmap) {
    if (!Bitmap || S.isEmpty())
        return false;
    try {
        Bitmap->LoadFromBytes(TextToBytes(S));
    } catch (const std::exception&) {
        // The bitmap stays as it was.
    }
    return true;
}

} // namespace korvanta
