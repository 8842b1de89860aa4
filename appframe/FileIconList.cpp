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

TFileIconCache& cache() {
    return g_fileIcons.Get();
}

int addIcon(const QIcon& Icon) {
    if (Icon.isNull())
        return -1;
    const QImage image = Icon.pixmap(16, 16).toImage();
    return image.isNull() ? -1 : cache().List.AddImage(image);
}

QIcon iconOf(const QFileInfo& Info) {
    QFileIconProvider provider;
    QIcon icon = provider.icon(Info);
    if (icon.isNull())
        icon =
            provider.icon(Info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    return icon;
}

} // namespace

bool InitFileIconList() {
    cache();
    return true;
}

TPngImageList& FileIconList() {
    return cache().List;
}

int GetFileIconIndex(const QString& FileName) {
    if (FileName.isEmpty())
        return -1;
    TFileIconCache& icons = cache();
    const QFileInfo info(FileName);
    if (info.isDir()) {
        if (icons.Folder < 0)
            icons.Folder = addIcon(iconOf(info));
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
    const int index = addIcon(iconOf(info));
    if (!key.isEmpty() && index >= 0)
        table->insert(key, index);
    return index;
}

} // namespace korvanta
