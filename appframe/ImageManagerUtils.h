#pragma once

#include "StretchFilter.h"
#include "core/Color.h"
#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QBuffer>
#include <QByteArray>
#include <QRect>
#include <QString>
#include <QtGlobal>

#include <memory>

class QImage;
class QWidget;

namespace korvanta {

// Picture indices in the shared 16-pixel image list that the image-list loader fills at start;
// -1 until then.
inline int ImageIndexBulletBallGreen = -1;
inline int ImageIndexBulletBallRed = -1;
inline int ImageIndexBulletBallYellow = -1;
inline int ImageIndexEmpty = -1;

// The network directory's pictures, one per image file ("fax_machine.png": ImageIndexFaxMachine).
inline int ImageIndexTelephone = -1;
inline int ImageIndexHandy = -1;
inline int ImageIndexFaxMachine = -1;
inline int ImageIndexEMail = -1;
inline int ImageIndexPciCard = -1;
inline int ImageIndexIExplore = -1;
inline int ImageIndexOfficeChair = -1;
inline int ImageIndexZuhause = -1;
inline int ImageIndexPalme = -1;
inline int ImageIndexHelp = -1;
inline int ImageIndexWhite = -1;
inline int ImageIndexDoctor = -1;
inline int ImageIndexPatient = -1;
inline int ImageIndexScrewdriver = -1;
inline int ImageIndexSecurityAgent = -1;
inline int ImageIndexNetworks = -1;
inline int ImageIndexScientist = -1;
inline int ImageIndexTestNetwork = -1;
inline int ImageIndexHouse = -1;
inline int ImageIndexHospital = -1;
inline int ImageIndexAtom = -1;
inline int ImageIndexPotionBlue = -1;
inline int ImageIndexBed = -1;
inline int ImageIndexScales = -1;
inline int ImageIndexOfficeBuilding = -1;
inline int ImageIndexOffice = -1;
// The participants window's favourite mark.
inline int ImageIndexPin2Green = -1;
// The standard actions' pictures, named after their files ("New.bmp", "tick.png" ...); "Help.bmp"
// is ImageIndexHelp above.
inline int ImageIndexNew = -1;
inline int ImageIndexEdit = -1;
inline int ImageIndexDelete = -1;
inline int ImageIndexSave = -1;
inline int ImageIndexCancel = -1;
inline int ImageIndexTick = -1;
inline int ImageIndexRefresh = -1;
inline int ImageIndexClose = -1;
inline int ImageIndexCopy = -1;
inline int ImageIndexPaste = -1;
inline int ImageIndexFolderYellowOpen = -1;
// The closed folder beside it ("FolderYellow.png").
inline int ImageIndexFolderYellow = -1;
inline int ImageIndexOptionen = -1;
inline int ImageIndexForm = -1;
// "Event.png": the rows of event programs.
inline int ImageIndexEvent = -1;
// The pictures of patient rows without a picture of their own and of filed forms.
inline int ImageIndexNothing = -1;
inline int ImageIndexFormBlue = -1;
// "form_blue_view.png": a received form whose sender wants a read confirmation.
inline int ImageIndexFormBlueView = -1;
// The add-on contract's pictures: a sent quarter ("Mail.png"), a row with a fault ("stop.png"), a
// patient enrolled with this practice or with another ("Tick.png", "TickRed.png"; "tick.png" is
// ImageIndexTick).
inline int ImageIndexMail = -1;
inline int ImageIndexStop = -1;
inline int ImageIndexTickGreen = -1;
inline int ImageIndexTickRed = -1;
inline int ImageIndexImport = -1;
inline int ImageIndexExport = -1;
inline int ImageIndexPrint = -1;
inline int ImageIndexPrintRep = -1;
inline int ImageIndexColor = -1;
inline int ImageIndexBackground = -1;
inline int ImageIndexFont = -1;
inline int ImageIndexSwitchRowColor = -1;
inline int ImageIndexFixedFirstColumn = -1;
inline int ImageIndexDocuments = -1;
// The memories' pictures: a group of bookmarks ("Groups.png") and a new free note ("Info.bmp").
inline int ImageIndexGroups = -1;
inline int ImageIndexInfo = -1;
// "Document.png" in the application's PNG image list: the picture of form documents and their
// types.
inline int PngImageIndexDocument = -1;
// The menus' pictures: the edit commands, the extras item and the local addresses.
inline int ImageIndexUndo = -1;
inline int ImageIndexCut = -1;
inline int ImageIndexExtras = -1;
inline int ImageIndexMac = -1;
// The search bar's and the date-change lines' pictures.
inline int ImageIndexFernglas = -1;
// The program centre's run and replace: the green arrow ahead, and the list's spare place, which
// no other window shows, drawn as find-and-replace.
inline int ImageIndexNext = -1;
inline int ImageIndexSpare = -1;
inline int ImageIndexUp = -1;
inline int ImageIndexDown = -1;
inline int ImageIndexTaeglich = -1;
inline int ImageIndexWoechentlich = -1;
inline int ImageIndexMonatlich = -1;
inline int ImageIndexQuartalsweise = -1;
inline int ImageIndexJaehrlich = -1;
// The palette pictures of the user-form control kinds, one per image file of the images folder
// ("Label.bmp": ImageIndexPaletteLabel, "RichEdit.png": ImageIndexPaletteRichEdit).
inline int ImageIndexPaletteLabel = -1;
inline int ImageIndexPaletteEdit = -1;
inline int ImageIndexPaletteRichEdit = -1;
inline int ImageIndexPaletteImage = -1;
inline int ImageIndexPaletteScrollIm = -1;
inline int ImageIndexPalettePanel = -1;
inline int ImageIndexPaletteListBox = -1;
inline int ImageIndexPaletteComboBox = -1;
inline int ImageIndexPaletteDateTime = -1;
inline int ImageIndexPaletteSpinEdit = -1;
inline int ImageIndexPaletteCurrency = -1;
inline int ImageIndexPaletteCheckBox = -1;
inline int ImageIndexPaletteButton = -1;
inline int ImageIndexPaletteSplitter = -1;
inline int ImageIndexPalettePageCon = -1;
inline int ImageIndexPaletteTabSheet = -1;
inline int ImageIndexPaletteRadioGro = -1;
inline int ImageIndexPaletteGroupBox = -1;
inline int ImageIndexPaletteStatusBa = -1;
inline int ImageIndexPaletteToolBar = -1;
inline int ImageIndexPaletteToolBarB = -1;
inline int ImageIndexPaletteGauge = -1;
inline int ImageIndexPaletteTreeView = -1;
inline int ImageIndexPaletteChart = -1;
inline int ImageIndexPaletteCoolBar = -1;
inline int ImageIndexPaletteImageList = -1;
inline int ImageIndexPalettePopupMenu = -1;
inline int ImageIndexPaletteActionList = -1;
inline int ImageIndexPaletteNewTimer = -1;
inline int ImageIndexPaletteWebBrowser = -1;
inline int ImageIndexPalettePaintBox = -1;
// The alignment window's pictures, named after their files ("Left.bmp": ImageIndexLeft).
inline int ImageIndexLeft = -1;
inline int ImageIndexRight = -1;
inline int ImageIndexHead = -1;
inline int ImageIndexFeed = -1;
inline int ImageIndexHori = -1;
inline int ImageIndexVerti = -1;
inline int ImageIndexWidthMax = -1;
inline int ImageIndexWidthMin = -1;
inline int ImageIndexHeightMa = -1;
inline int ImageIndexHeightMi = -1;
// The first three fixed places of the 8-pixel list: the glyphs of the designer's three small
// status-bar buttons.
inline int ImageIndex8Eigenschaften = -1;
inline int ImageIndex8Komponenten = -1;
inline int ImageIndex8Ausrichten = -1;

class TBitmap;
class TCanvas;
class TImageList;
class TPaintBox;
class TPngImageList;

// Failed loads of TImageManager::LoadBitmapInImageList, collected over a batch: the caller empties
// both before it and reads them after. Main thread only.
inline qint32 ImageLoadErrorCount = 0;
inline QString ImageLoadErrors;

// The 8 bytes every PNG file starts with.
inline const QByteArray PngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// The header of a device-independent bitmap (BITMAPINFOHEADER), 40 bytes in a file.
struct TBitmapInfoHeader {
    quint32 biSize = 0;
    qint32 biWidth = 0;
    qint32 biHeight = 0;
    quint16 biPlanes = 0;
    quint16 biBitCount = 0;
    quint32 biCompression = 0;
    quint32 biSizeImage = 0;
    qint32 biXPelsPerMeter = 0;
    qint32 biYPelsPerMeter = 0;
    quint32 biClrUsed = 0;
    quint32 biClrImportant = 0;
};

// The one place pictures enter image lists, bitmaps and PNG pictures: loading picture files,
// copying between lists, the stream and text forms that user forms store, small drawings (a value
// in a PNG, thumbnails in tree cells), pictures of the screen and of forms, and the scrambled PNG
// files.
//
// Image lists come in two kinds: a TPngImageList (PNG pictures with alpha, the bytes they were
// read from kept) and a plain TImageList; a bitmap entering either is made transparent through a
// mask colour. A "PNG picture" here is a QImage with alpha.
//
// Byte forms (integers are little-endian Int32; a BMP stream is a whole BMP file, a PNG stream a
// whole PNG file):
//   image-list stream    count N, then N BMP streams in index order (24-bit, on the list's
//                        background colour)
//   PNG-list bytes       count, image width, image height, then one PNG stream per picture
//   text form            B bytes as a text of B characters whose storage (UTF-16, two bytes a
//                        character, little-endian) starts with the bytes; the rest is zero
//   one-picture entry    PNG list: the picture's PNG stream. Plain list: a Boolean byte, then the
//                        BMP stream unless the picture is empty; the byte says "empty" or, with
//                        InvertEmpty, "a picture follows".
// Readers of these forms take their bytes from outside (user forms received from other practices):
// counts and sizes are checked against the bytes left before anything is allocated, and a damaged
// entry ends the read with the pictures read so far kept.
//
// The headless part (ImageManagerUtils.cpp, in korvanta_appframe) holds what needs no pictures;
// the rest is defined in korvanta_appframe_gui (ImageManagerUtilsLists.cpp, ...Draw.cpp,
// ...Screen.cpp). Messages go through ShellManager().ShowMessage. Main thread only.
class TImageManager : private TCountedObject {
public:
    // ---- without pictures -------------------------------------------------------------------------

    // The red bullet for 0 (false), the green one for 1 (true), 0 for any other value.
    int GetBoolImageIndex(quint8 aBool) const;

    // The key of the PNG scrambling, "Kalt Wind" unless set; only its first 8 characters count.
    // The scrambling hides pictures from casual viewers of existing files and protects nothing.
    AnsiString PngKeyText() const { return FPngKeyText; }
    void SetPngKeyText(const AnsiString& Value) { FPngKeyText = Value; }
    // A PNG file (by its extension) is scrambled (Crypt, only when it starts with the PNG signature)
    // or unscrambled (UnCrypt, only when it does not) in place. The stream holds the file's content
    // as last written, or as read when nothing was done; empty for a missing file or another
    // extension. Scrambling a scrambled file or unscrambling a plain one does nothing.
    std::unique_ptr<QBuffer> CryptPngFile(const QString& FileName) const;
    std::unique_ptr<QBuffer> UnCryptPngFile(const QString& FileName) const;

    // The text form of Bytes, and the bytes of a text form.
    static QString BytesToText(const QByteArray& Bytes);
    static QByteArray TextToBytes(const QString& Text);

    // ---- image lists and files (korvanta_appframe_gui) --------------------------------------------

    // Loads one PNG or BMP file into the list: ImageIndex the picture's index, -1 when none. A
    // missing PNG still takes a (transparent) slot, so the pictures after it keep their indices,
    // and counts as an error; a missing BMP only adds a line; another extension counts. See
    // ImageLoadErrors. False without a list or when nothing was loaded.
    bool LoadBitmapInImageList(const QString& FileName, TImageList* ImageList, int& ImageIndex,
                               TColor MaskColor, int ReplaceIndex);
    // With Load: LoadBitmapInImageList (fuchsia, appended). Without: ImageIndex := Counter, Counter
    // counts on and nothing is loaded (the result means nothing then).
    bool LoadBitmapInImageListEx(const QString& FileName, TImageList* ImageList, int& ImageIndex, bool Load,
                                 int& Counter);
    // Appends every PNG and BMP file of the folder (not its sub-folders) in listing order; false
    // without list or path, or when the loop broke off.
    bool LoadAllBitmapsFromFolderInImageList(const QString& Path, TPngImageList* ImageList);

    // The file into the picture, by its extension (".JPG"/".JPEG" JPEG, ".BMP", ".PNG", others by
    // Qt's image readers). Nothing without a target or file; a failure shows its text and leaves
    // the target as it was.
    void LoadImageAndDrawToBitmap(const QString& aFileName, TBitmap* aBitmap);
    void LoadImageAndAssignToPNGObject(const QString& aFileName, QImage* aPNGObject);
    // A new bitmap of the file, null when the file does not exist. Errors are always shown.
    std::unique_ptr<TBitmap> LoadImageAndTakeToBitmap(const QString& aFileName, bool ShowError);
    // The PNG picture takes the bitmap's picture (transparent where the bitmap draws transparent).
    void ConvertBMPToPNG(const TBitmap& Bitmap, QImage& PNGObject);
    // A new bitmap of Bitmaps/Foto.Bmp under ImagesFolder, null when it does not exist.
    std::unique_ptr<TBitmap> LoadDefaultFoto();

    // One-picture entries (see above). The reader appends the picture (an empty one aWidth x
    // aHeigth when the entry says so) and gives its index in ItemIndex (0 when nothing came);
    // raises EStreamReadError or EInvalidGraphic for a damaged entry. The writer's aWidth and
    // aHeigth are not used.
    void LoadBitmatFromStreamAndPutToImageList(QIODevice& F, TImageList* ImageList, int& ItemIndex,
                                               int aWidth, int aHeigth, bool InvertEmpty);
    void LoadBitmatFromImageListAndPutToStream(QIODevice& F, TImageList* ImageList, int ImageIndex,
                                               int aWidth, int aHeigth, bool InvertEmpty);

    // The bitmap takes the list's size and picture aImageIndex; nothing without a list or for an
    // index outside it.
    void AssignBitmapFromImageList(TBitmap* aBitmap, const TImageList* aImageList, int aImageIndex);
    // The four-state glyph strip of a bottom-bar button: 4 x the list's width, the picture at x = 0,
    // 16, 32 and 48 whatever the width.
    void DrawImageListBitmapToBitBtn(TBitmap* aBitmap, const TImageList* aImageList, int aImageIndex);
    // Does nothing.
    void FillDefaultColorsInImageList(TImageList*) {}
    // Picture Index of one list appended to the other (a PNG with its bytes between PNG lists, else
    // through a bitmap on fuchsia); the new index, -1 for a negative Index or on error.
    int AddImageFromListToList(const TImageList* FromImageList, TImageList* ToImageList, int Index);

    // The image-list stream. Nothing without a stream; without a list the reader reads only the
    // count and the writer writes 0. The reader raises EStreamReadError or EInvalidGraphic for a
    // damaged stream, the pictures read so far kept.
    void ImageListLoadFromStream(TImageList* aImageList, QIODevice* aStream);
    void ImageListSaveToStream(const TImageList* aImageList, QIODevice* aStream);
    // The text form of a PNG list's bytes, and back (the list emptied first, its size taken from
    // the text; a damaged entry ends the read). Empty text without a list.
    QString ImageListBitmapsToString(const TPngImageList* ImageList);
    void StringBitmapsToImageList(const QString& S, TPngImageList* ImageList);
    // A bitmap's BMP stream in the text form, and back; StringToBitmap is true when both a bitmap
    // and a text were given (a damaged text leaves the bitmap as it was).
    QString BitmapToString(const TBitmap* Bitmap);
    bool StringToBitmap(const QString& S, TBitmap* Bitmap);

    // ---- drawing (korvanta_appframe_gui) -----------------------------------------------------------

    // Picture aImageIndex at (0, 0) of the paint box, with list, box and an index inside the list.
    void DrawDialogIcon(const TImageList* aImageList, TPaintBox* aPaintBox, int aImageIndex);
    // "pfDevice" ... "pf32bit", "pfCustom"; "tmAuto" or "tmFixed".
    QString GetBitmapPixelFormatStr(const TBitmap& aBitmap) const;
    QString GetBitmapTransparentModeStr(const TBitmap& aBitmap) const;
    // Every pixel of the bottom-right pixel's colour becomes aColor.
    void DoBitmapTransparent(TBitmap& aBitmap, TColor aColor);
    // The header the bitmap's device-independent form has; false for an empty bitmap.
    bool GetBitmapInfoHeader(const TBitmap& Bitmap, TBitmapInfoHeader& BitmapInfoHeader);
    // Every PNG pixel turns white (alpha kept), then the bitmap's pixels of another colour than
    // TransparentColor are copied over; false without both or for different sizes.
    bool CopyBitmapPixelToPngPixel(const TBitmap* aBitmap, QImage* aPngObject, TColor TransparentColor);
    // Writes Value into the PNG picture (Tahoma, FontSize points, ValueColor): up to 2 characters
    // centred, longer ones left-aligned, on one line.
    void DrawValueInPng(QImage* aPngObject, const QString& Value, TColor ValueColor, int FontSize);
    void DrawValueInPngImageList(TPngImageList* aPngImageList, int aPngIndex, const QString& Value,
                                 TColor ValueColor, int FontSize);
    // A shrunken, centred copy of the source on ClearColor, at least 3 pixels from each edge; a
    // source that fits is never enlarged.
    void CalcThumbNailBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, TColor ClearColor,
                             TStretchFilter StretchFilter);
    // The thumbnail of OriginalBitmap in a tree cell on Color; ThumbBitmap is made (and counts as a
    // refresh) when missing and computed again on Refresh. Position is not used.
    void DrawBitmapToCell(TColor Color, TCanvas& TargetCanvas, const QRect& CellRect,
                          const TBitmap* OriginalBitmap, std::unique_ptr<TBitmap>& ThumbBitmap, int Position,
                          bool Refresh);

    // ---- pictures of the screen and of forms (korvanta_appframe_gui) ------------------------------
    // Forms are pictured by the widget itself (works offscreen and on Wayland); screen areas through
    // the screen, and a grab that brought nothing answers false (or null) and is reported.

    void PutFormImageToClipboad(QWidget* aForm);
    // The top-level window under the mouse cursor; aForm is not used.
    void PutControlImageToClipboad(QWidget* aForm);
    bool SaveFormRectToFile(QWidget* aForm, const QRect& aRect, const QString& aFileName);
    bool SaveScreenRectToFile(const QRect& aRect, const QString& aFileName);
    // The active form as a BMP file.
    bool SaveActiveFormImageToFile(const QString& FileName);
    std::unique_ptr<TBitmap> SaveScreenToBitmap();
    bool SaveScreenToBitmap(TBitmap& aBitmap);
    bool SaveMonitorToBitmap(TBitmap& aBitmap, int MonitorNumber);
    // JPEG files of quality 100; empty when nothing could be grabbed.
    QByteArray SaveScreenToJPeg();
    QByteArray SaveScreenRectToJPeg(const QRect& Rect);
    std::unique_ptr<TBitmap> SaveScreen(int X1, int Y1, int X2, int Y2);

private:
    AnsiString FPngKeyText = AnsiString("Kalt Wind");
};

TImageManager& ImageManager();

} // namespace korvanta
