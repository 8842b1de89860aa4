#include "FileIconList.h"

#include "drawing/ImageList.h"
#include "runtime/Globals.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>

namespace korvanta {

namespace {

struct TFileIconCache {
    TPngImageList List;
    // Extension (case folded) and program path to picture.
    QHash<QString, int> Extensions;
    QHash<QString, int> Programs;
    int Folder = -1;
};

constinit GlobalSlot<TFileIconCache> g_fileIcons;

TFileIconCache& fileIconCache() {
    return g_fileIcons.Get();
}

int addFileIcon(const QIcon& Icon) {
    if (Icon.isNull())
        return -1;
    const QImage image = Icon.pixmap(16, 16).toImage();
    return image.isNull() ? -1 : fileIconCache().List.AddImage(image);
}

QIcon fileIconOf(const QFileInfo& Info) {
    QFileIconProvider provider;
    QIcon icon = provider.icon(Info);
    if (icon.isNull())
        icon =
            provider.icon(Info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    return icon;
}

} // namespace

bool InitFileIconList() {
    fileIconCache();
    return true;
}

TPngImageList& FileIconList() {
    return fileIconCache().List;
}

int GetFileIconIndex(const QString& FileName) {
    if (FileName.isEmpty())
        return -1;
    TFileIconCache& icons = fileIconCache();
    const QFileInfo info(FileName);
    if (info.isDir()) {
        if (icons.Folder < 0)
            icons.Folder = addFileIcon(fileIconOf(info));
        return icons.Folder;
    }
    const QString extension = info.suffix().toCaseFolded();
    QHash<QString, int>* table = extension == u"exe" ? &icons.Programs : &icons.Extensions;
    const QString key = table == &icons.Programs ? info.absoluteFilePath() : extension;
    if (!key.isEmpty()) {
        const auto found = table->constFind(key);
        if (found != table->constEnd())
            return *found;
    }
    const int index = addFileIcon(fileIconOf(info));
    if (!key.isEmpty() && index >= 0)
        table->insert(key, index);
    return index;
}

} // namespace korvanta
