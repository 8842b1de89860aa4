/*
 * Loads the application's pictures into six lists, one per entry of ImageListTables(), and hands
 * the lists out by picture size. A table and its list share one index, so a lookup searches the
 * tables for the size and takes the list at that place. CreateOstvaleImageLists has to run first;
 * until then the accessors give null and the icon functions an empty icon.
 */
#include "CreateImageLists.h"

#include "ImageListIndexes.h"
#include "ImageListTables.h"
#include "ImageManagerUtils.h"
#include "ProgramImageList.h"
#include "drawing/ImageList.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>

#include <array>

namespace korvanta {

namespace {

// One per table, in table order.
std::array<QPointer<TPngImageList>, 6>& lists() {
    // A QPointer turns null when the owner deletes its list, so the accessors hand out no dangling
    // pointer and a later load makes a new list.
    static std::array<QPointer<TPngImageList>, 6> all;
    return all;
}

TPngImageList* listOfSize(int size) {
    const auto tables = ImageListTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        if (tables[i].Size == size)
            return lists()[i];
    }
    return nullptr;
}

// The try surrounds the whole loop: the first folder that fails ends the creation, the message is
// shown, and loading still goes on.
void layOutFolders() {
    try {
        ForceFolder(ImagesFolder);
        for (const char* folder :
             {"Images8x8", "Images24x24", "Images32x32", "Images48x48", "Images64x64", "Images128x128"})
            ForceFolder(ImagesFolder + QLatin1Char('/') + QLatin1String(folder));
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(QStringLiteral("Fehler beim Erstellen der Symbolverzeichnisse!\n") +
                                   ExceptionMessage(e));
    }
}

} // namespace

TPngImageList* ImageList8x8() {
    return listOfSize(8);
}
TPngImageList* ImageList32x32() {
    return listOfSize(32);
}
TPngImageList* ImageList48x48() {
    return listOfSize(48);
}
TPngImageList* ImageList64x64() {
    return listOfSize(64);
}
TPngImageList* ImageList128x128() {
    return listOfSize(128);
}

TPngImageList* ApplicationImageList(int Size) {
    return listOfSize(Size);
}

namespace {
// A missing list or an index outside it gives an empty icon, so callers need not know whether the
// list file was read.
QIcon iconOf16PixelPicture(int Index) {
    const TPngImageList* list = listOfSize(16);
    if (!list || Index < 0 || Index >= list->Count())
        return QIcon();
    return QIcon(QPixmap::fromImage(list->Image(Index)));
}
} // namespace

QIcon ProgramIcon() {
    return iconOf16PixelPicture(ImageIndexKorvantaClient);
}

QIcon ServiceViewerIcon() {
    return iconOf16PixelPicture(ImageListTable16x16().IndexOf(QStringLiteral("gear.png")));
}

void CreateOstvaleImageLists(ComponentCore* Owner) {
    const int trace = Logger().EnterMethode(QStringLiteral("CreateOstvaleImageLists..."));
    layOutFolders();
    const auto tables = ImageListTables();
    for (size_t i = 0; i < tables.size(); ++i) {
        const TImageListTable& table = tables[i];
        QPointer<TPngImageList>& list = lists()[i];
        // On a second run an existing list is refilled in place, so pointers already handed out
        // stay valid.
        if (!list) {
            list = new TPngImageList(Owner);
            list->setObjectName(QLatin1String(table.Name));
            if (i == 0) {
                SetImageList16x16(list);
                QObject::connect(list, &QObject::destroyed, [] { SetImageList16x16(nullptr); });
            }
        }
        // A new size drops the pictures.
        list->SetSize(table.Size, table.Size);
        const QString folder = table.FolderPath(ImagesFolder);
        const QString fileName = folder + QLatin1Char('/') + QLatin1String(table.FileName);
        try {
            list->LoadFromFile(fileName);
        } catch (const std::exception& e) {
            ProtocolManager().SendToMainThread(ptError, QStringLiteral("CreateOstvaleImageLists... ") +
                                                            fileName + QStringLiteral(": ") +
                                                            ExceptionMessage(e));
            // A load may fail after some pictures were added; those go too.
            list->Clear();
        }
        // Loose pictures come after those of the file, whose numbers therefore stay as the table
        // has them.
        if (table.LoosePictures)
            ImageManager().LoadAllBitmapsFromFolderInImageList(folder, list);
    }
    // This comes before the icon is set, because ProgramIcon() looks its picture up through
    // ImageIndexKorvantaClient.
    AssignImageListIndexes();
    // The program's picture is every window's icon from here on: user forms, dialogs and the
    // windows opened before the main window have none of their own.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !ProgramIcon().isNull())
        QGuiApplication::setWindowIcon(ProgramIcon());
    Logger().LeaveMethode(trace);
}

} // namespace korvanta
