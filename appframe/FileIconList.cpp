#include "FileIconList.h"

#include "drawing/ImageList.h"
#include "runtime/Globals.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QMimeDatabase>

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
    // The icon theme's picture of the file's type, by its name (Qt's provider asks the theme only
    // through a desktop's own platform theme, and gives every file one blank page otherwise).
    if (!Info.isDir()) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(Info, QMimeDatabase::MatchExtension);
        for (const QString& name : {type.iconName(), type.genericIconName()})
            if (QIcon::hasThemeIcon(name))
                return QIcon::fromTheme(name);
    }
    QFileIconProvider provider;
    QIcon icon = provider.icon(Info);
    if (icon.isNull())
        icon =
            provider.icon(Info.isDir() ? QAbstractFileIconProvider::Folder : QAbstractFileIconProvider::File);
    return icon;
}

// The theme the desktop named, while the program's stands in for it; empty otherwise.
QString g_desktopIconTheme;

} // namespace

void InstallProgramIconTheme() {
    const QString named = QIcon::themeName();
    if (!g_desktopIconTheme.isEmpty() || (!named.isEmpty() && named != u"hicolor"))
        return;
    g_desktopIconTheme = named.isEmpty() ? QStringLiteral("hicolor") : named;
    QIcon::setThemeName(QStringLiteral("breeze"));
}

void RemoveProgramIconTheme() {
    if (g_desktopIconTheme.isEmpty())
        return;
    QIcon::setThemeName(g_desktopIconTheme);
    g_desktopIconTheme.clear();
}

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
