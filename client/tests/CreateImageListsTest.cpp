#include "CreateImageLists.h"
#include "ImageListIndexes.h"
#include "ImageListTables.h"
#include "ImageManagerUtils.h"
#include "PictureSources.h"
#include "ProgramImageList.h"
#include "core/Component.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"
#include "exchange/KorvantaFormGroups.h"
#include "runtime/ApplicationUtils.h"

#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QIcon>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace korvanta;

namespace {

QByteArray pngOf(int size, QRgb colour) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The list file of a table, count pictures of its size.
void writeListFile(const TImageListTable& table, int count) {
    TPngImageList list;
    list.SetSize(table.Size, table.Size);
    for (int i = 0; i < count; ++i)
        list.AddPng(pngOf(table.Size, qRgb(i, 0, 0)));
    ASSERT_TRUE(QDir().mkpath(table.FolderPath(ImagesFolder)));
    ASSERT_TRUE(
        list.SaveToFile(table.FolderPath(ImagesFolder) + QLatin1Char('/') + QLatin1String(table.FileName)));
}

int countOf(int size) {
    TCustomImageList* list = size == 16 ? ImageList16x16() : ApplicationImageList(size);
    return list ? list->Count() : -1;
}

// An images folder of its own; the owner of the lists lives as long as the test.
class ImageListLoader : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString savedFolder = ImagesFolder;
    QIcon savedWindowIcon = QGuiApplication::windowIcon();
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>();

    void SetUp() override { ImagesFolder = folder.filePath(QStringLiteral("Images")); }
    void TearDown() override {
        owner.reset();
        ImagesFolder = savedFolder;
        QGuiApplication::setWindowIcon(savedWindowIcon);
    }
    void writeAllListFiles() {
        for (const TImageListTable& table : ImageListTables())
            writeListFile(table, int(table.Pictures.size()));
    }
    void addLoose(const char* subFolder, const char* name) {
        const QString path =
            ImagesFolder + (*subFolder ? QStringLiteral("/") + QLatin1String(subFolder) : QString());
        test::WriteFileBytes(path + QLatin1Char('/') + QLatin1String(name), pngOf(32, qRgb(0, 0, 255)));
    }
};

TEST_F(ImageListLoader, FillsEveryListFromItsFileAndEveryConstantWithItsPlace) {
    writeAllListFiles();
    CreateOstvaleImageLists(owner.get());
    for (const auto& [size, count] : {std::pair{16, 318}, {8, 7}, {32, 25}, {48, 16}, {64, 14}, {128, 12}})
        EXPECT_EQ(countOf(size), count) << size;
    EXPECT_EQ(ImageList16x16()->Width(), 16);
    EXPECT_EQ(ImageList128x128()->Height(), 128);
    EXPECT_EQ(ImageIndexSave, 4);
    EXPECT_EQ(ImageIndexFormBlue, 77);
    EXPECT_EQ(ImageIndexFolder, 85);
    EXPECT_EQ(ImageIndexFolderClosed, 86);
    EXPECT_EQ(ImageIndexNothing, 316);
    EXPECT_EQ(ImageIndexHelp, 24);
    EXPECT_EQ(ImageIndexHelpBmp, 24);
    EXPECT_EQ(ImageIndexAirMailClosed, 288);
    EXPECT_EQ(ImageIndex8Ausrichten, 2);
    // The same picture name at several places gives a picture each.
    const TImageListTable& table = ImageListTable16x16();
    EXPECT_STREQ(table.Pictures[222].FileName, "Cancel.png");
    EXPECT_STREQ(table.Pictures[223].FileName, "Cancel.png");
    EXPECT_EQ(table.IndexOf(QStringLiteral("Cancel.png")), 8);
    for (const TImageListTable& t : ImageListTables()) {
        for (const TImageListPicture& picture : t.Pictures) {
            for (const int* index : {picture.Index, picture.AlsoIndex}) {
                if (index) {
                    EXPECT_NE(*index, -1) << t.Name << " " << picture.FileName;
                }
            }
        }
    }
}

// The window's and tray's picture is the program's own of the 16-pixel list, whose numbering
// ImageIndexKorvantaClient follows; the 32-pixel list holds another picture at that place.
TEST_F(ImageListLoader, TheProgramIconIsTheProgramsPictureOfTheSixteenPixelList) {
    EXPECT_TRUE(ProgramIcon().isNull()) << "before loading";
    EXPECT_TRUE(ServiceViewerIcon().isNull()) << "before loading";
    writeAllListFiles();
    CreateOstvaleImageLists(owner.get());
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(16, 16)});
    EXPECT_EQ(icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
              ApplicationImageList(16)->Image(ImageIndexKorvantaClient).convertToFormat(QImage::Format_ARGB32));
    // The service viewer's tray shows a picture of its own, that of its "Dienst" menu.
    const QIcon viewer = ServiceViewerIcon();
    ASSERT_FALSE(viewer.isNull());
    const int gear = ImageListTable16x16().IndexOf(QStringLiteral("gear.png"));
    ASSERT_NE(gear, ImageIndexKorvantaClient);
    EXPECT_EQ(viewer.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
              ApplicationImageList(16)->Image(gear).convertToFormat(QImage::Format_ARGB32));
    // Every window without an icon of its own shows it, a form inside a main window's area too
    // (which would show the toolkit's logo instead).
    QWidget window;
    QMdiArea area;
    QMdiSubWindow* form = area.addSubWindow(new QWidget);
    for (const QWidget* shown : {static_cast<const QWidget*>(&window), static_cast<const QWidget*>(form)})
        EXPECT_EQ(shown->windowIcon().pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32),
                  icon.pixmap(16).toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ImageListLoader, LoosePicturesFollowTheFixedOnesOfTheirSizeOnly) {
    writeAllListFiles();
    ASSERT_TRUE(QDir().mkpath(ImagesFolder + QStringLiteral("/Images24x24")));
    addLoose("Images32x32", "Neu.png");
    addLoose("Images24x24", "Nirgends.png");
    addLoose("", "AuchNirgends.png");
    CreateOstvaleImageLists(owner.get());
    EXPECT_EQ(countOf(32), 26);
    EXPECT_EQ(ImageList32x32()->Image(25).pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(countOf(16), 318);
    EXPECT_EQ(countOf(8), 7);
    EXPECT_TRUE(QFileInfo(ImagesFolder + QStringLiteral("/Images64x64")).isDir());
}

TEST_F(ImageListLoader, WithoutItsFileAListHoldsOnlyItsLoosePicturesAndTheConstantsStillCount) {
    ASSERT_TRUE(QDir().mkpath(ImagesFolder + QStringLiteral("/Images8x8")));
    addLoose("Images8x8", "a.png");
    addLoose("Images8x8", "b.png");
    test::TReportRecorder reports;
    CreateOstvaleImageLists(owner.get());
    EXPECT_EQ(countOf(8), 2);
    EXPECT_EQ(countOf(16), 0);
    EXPECT_EQ(ImageIndex8Eigenschaften, 0);
    EXPECT_EQ(ImageIndex8Ausrichten, 2);
    EXPECT_EQ(ImageIndexNothing, 316);
    for (const auto& report : reports.Reports())
        EXPECT_NE(report.Type, ptError) << report.Text.toStdString();
}

TEST_F(ImageListLoader, AForeignHeaderIsPassedOverAndADamagedFileIsReportedWhileTheLaterListsLoad) {
    writeAllListFiles();
    // The 8-pixel file under another header, the 32-pixel one cut off in its third picture.
    const TImageListTable& eight = ImageListTables()[1];
    const QString eightFile =
        eight.FolderPath(ImagesFolder) + QLatin1Char('/') + QLatin1String(eight.FileName);
    QByteArray bytes = test::ReadFileBytes(eightFile);
    bytes.replace(4, 14, "Team Holmgrove");
    test::WriteFileBytes(eightFile, bytes);
    const TImageListTable& thirtyTwo = ImageListTables()[2];
    const QString cutFile =
        thirtyTwo.FolderPath(ImagesFolder) + QLatin1Char('/') + QLatin1String(thirtyTwo.FileName);
    const QByteArray whole = test::ReadFileBytes(cutFile);
    test::WriteFileBytes(cutFile, whole.left(22 + 2 * pngOf(32, qRgb(0, 0, 0)).size() + 20));
    test::TReportRecorder reports;
    CreateOstvaleImageLists(owner.get());
    EXPECT_EQ(countOf(8), 0);
    EXPECT_EQ(countOf(32), 0);
    EXPECT_TRUE(reports.Contains(ptError, cutFile));
    EXPECT_FALSE(reports.Contains(ptError, eightFile));
    EXPECT_EQ(countOf(48), 16);
    EXPECT_EQ(countOf(128), 12);
}

TEST(PngImageListFile, HasTheHeaderTheCountAndThePngStreamsInOrder) {
    TPngImageList list;
    list.SetSize(8, 8);
    const QByteArray red = pngOf(8, qRgb(255, 0, 0));
    const QByteArray green = pngOf(8, qRgb(0, 255, 0));
    list.AddPng(red);
    list.AddPng(green);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    list.SaveToStream(buffer);
    EXPECT_EQ(buffer.data(),
              test::Hex("0e000000") + QByteArray("Team Holmgrave") + test::Hex("02000000") + red + green);
    TPngImageList copy;
    copy.SetSize(8, 8);
    copy.LoadFromStream(buffer);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.PngData(1), green);
    // A count beyond the bytes left is refused before anything is allocated.
    QByteArray huge = buffer.data();
    qToLittleEndian<quint32>(0x7fffffff, huge.data() + 18);
    QBuffer hugeBuffer(&huge);
    hugeBuffer.open(QIODevice::ReadOnly);
    EXPECT_EQ(test::MessageOf<EInvalidGraphic>([&] { copy.LoadFromStream(hugeBuffer); }),
              QStringLiteral("Image list file is truncated"));
}

// The frame's bitmaps lie on fuchsia; the shipped list carries it as transparency, not as colour.
TEST(ShippedImageList, BitmapsOnFuchsiaAreTransparent) {
    const TImageListTable& table = ImageListTables().front();
    ASSERT_EQ(table.Size, 16);
    TPngImageList list;
    list.SetSize(16, 16);
    ASSERT_TRUE(list.LoadFromFile(table.FolderPath(QStringLiteral(KORVANTA_BUILT_IMAGES)) + QLatin1Char('/') +
                                  QLatin1String(table.FileName)));
    for (const char* file : {"Empty.bmp", "Help.bmp", "Color.bmp"}) {
        SCOPED_TRACE(file);
        const int index = table.IndexOf(QLatin1String(file));
        ASSERT_GE(index, 0);
        const QImage image = QImage::fromData(list.PngData(index)).convertToFormat(QImage::Format_ARGB32);
        int fuchsia = 0;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                fuchsia += qAlpha(pixel) != 0 && (pixel & 0xFFFFFFu) == 0xFF00FFu ? 1 : 0;
                opaque += qAlpha(pixel) != 0 ? 1 : 0;
            }
        EXPECT_EQ(fuchsia, 0);
        if (QLatin1String(file) == QLatin1String("Empty.bmp")) {
            EXPECT_EQ(opaque, 0);
        }
    }
}

// Every picture of every list has its row in the reviewed table, and a picture of the built
// 16-pixel list is its name's letter tile exactly where that row says "tile".
TEST(ShippedImageList, IsAnIconWhereverTheTableDoesNotSayTile) {
    QString error;
    const auto rows = imagelists::ReadPictureSources(
        QStringLiteral(KORVANTA_SOURCE_DIR "/client/images/PictureSources.md"), &error);
    ASSERT_FALSE(rows.isEmpty()) << error.toStdString();
    for (const TImageListTable& t : ImageListTables())
        for (const TImageListPicture& picture : t.Pictures)
            EXPECT_TRUE(rows.contains(QString::fromUtf8(picture.FileName))) << picture.FileName;
    const TImageListTable& table = ImageListTable16x16();
    TPngImageList list;
    list.SetSize(16, 16);
    ASSERT_TRUE(list.LoadFromFile(table.FolderPath(QStringLiteral(KORVANTA_BUILT_IMAGES)) + QLatin1Char('/') +
                                  QLatin1String(table.FileName)));
    ASSERT_EQ(list.Count(), int(table.Pictures.size()));
    int tiles = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const QString name = QString::fromUtf8(table.Pictures[size_t(i)].FileName);
        const QImage shipped = QImage::fromData(list.PngData(i)).convertToFormat(QImage::Format_ARGB32);
        const QImage tile = imagelists::LetterTile(name, 16).convertToFormat(QImage::Format_ARGB32);
        const bool saysTile = rows.value(name).Sources.value(0) == QLatin1String("tile");
        EXPECT_EQ(shipped == tile, saysTile) << name.toStdString();
        tiles += saysTile ? 1 : 0;
    }
    // The program's own marks and the few things no icon set shows.
    EXPECT_LT(tiles, 20);
}

// Every place of every shipped list that the program names by a constant shows a picture: neither
// empty nor a letter tile, but for the places that stand for "no picture" on purpose.
TEST(ShippedImageList, EveryPlaceTheProgramNamesShowsAPicture) {
    const struct {
        const char* FileName;
        const char* Why;
    } intendedBlanks[] = {
        {"Empty.bmp", "a right the role does not hold, a network place not taken: nothing beside the text"},
        {"Nothing.png", "a row without a picture keeps its text in line with the others"},
    };
    for (const TImageListTable& table : ImageListTables()) {
        TPngImageList list;
        list.SetSize(table.Size, table.Size);
        ASSERT_TRUE(list.LoadFromFile(table.FolderPath(QStringLiteral(KORVANTA_BUILT_IMAGES)) + QLatin1Char('/') +
                                      QLatin1String(table.FileName)))
            << table.Name;
        ASSERT_EQ(list.Count(), int(table.Pictures.size())) << table.Name;
        for (size_t i = 0; i < table.Pictures.size(); ++i) {
            const TImageListPicture& place = table.Pictures[i];
            const QString name = QString::fromUtf8(place.FileName);
            if (!place.Index || std::any_of(std::begin(intendedBlanks), std::end(intendedBlanks),
                                            [&](const auto& blank) { return name == QLatin1String(blank.FileName); }))
                continue;
            SCOPED_TRACE(std::string(table.Name) + " " + std::to_string(i) + " " + place.FileName);
            const QImage shipped = QImage::fromData(list.PngData(int(i))).convertToFormat(QImage::Format_ARGB32);
            bool seen = false;
            for (int y = 0; y < shipped.height() && !seen; ++y)
                for (int x = 0; x < shipped.width() && !seen; ++x)
                    seen = qAlpha(shipped.pixel(x, y)) > 32;
            EXPECT_TRUE(seen) << "empty";
            EXPECT_NE(shipped, imagelists::LetterTile(name, table.Size).convertToFormat(QImage::Format_ARGB32))
                << "a letter tile";
        }
    }
}

} // namespace
