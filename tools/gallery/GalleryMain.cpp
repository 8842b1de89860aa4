#include "Gallery.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QWidget>

#include <algorithm>

using namespace korvanta::gallery;

namespace {

// The widget's picture, with the windows it opened besides itself painted where they stand.
QImage galleryPicture(QWidget& Widget) {
    QImage image = Widget.grab().toImage();
    QPainter painter(&image);
    for (QWidget* window : Widget.findChildren<QWidget*>())
        if (window->isWindow() && window->isVisible())
            painter.drawImage(window->pos() - Widget.pos(), window->grab().toImage());
    return image;
}

// Writes the picture and reads it back: a file that is empty or not of the widget's size fails.
bool galleryWrite(QWidget& Widget, const QString& File, QTextStream& Err) {
    QCoreApplication::processEvents();
    if (!galleryPicture(Widget).save(File)) {
        Err << "cannot write " << File << "\n";
        return false;
    }
    const QImage written(File);
    if (written.isNull() || written.size() != Widget.size()) {
        Err << File << ": " << written.width() << "x" << written.height() << " instead of " << Widget.width()
            << "x" << Widget.height() << "\n";
        return false;
    }
    QTextStream(stdout) << File << "\n";
    return true;
}

} // namespace

// KorvantaGallery [--grab FOLDER] [NAME ...]: opens every scene (or the named ones) as windows, or
// with --grab writes their pictures as PNG files into FOLDER, painted on Qt's offscreen platform
// unless QT_QPA_PLATFORM says otherwise. "KorvantaGallery FOLDER [NAME ...]" grabs as well.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString folderName;
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("--grab")) {
        arguments.removeFirst();
        if (arguments.isEmpty()) {
            QTextStream(stderr) << "usage: KorvantaGallery [--grab FOLDER] [NAME ...]\n";
            return 2;
        }
        folderName = arguments.takeFirst();
    }
    std::vector<TGalleryEntry> entries;
    for (auto libraryEntries :
         {PlatformGalleryEntries, FormGalleryEntries, TreeJobsGalleryEntries, ControlsGalleryEntries,
          DrawingGalleryEntries, MenuGalleryEntries, StoreGalleryEntries, ImageGalleryEntries,
          DialogGalleryEntries, GraphicsGalleryEntries, ScriptGalleryEntries})
        for (TGalleryEntry& entry : libraryEntries())
            entries.push_back(std::move(entry));
    const auto known = [&](const QString& name) {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const TGalleryEntry& e) { return e.Name == name; });
    };
    // The first form of the command: a folder before the names.
    if (folderName.isEmpty() && !arguments.isEmpty() && !known(arguments.first()) &&
        !arguments.first().startsWith(QLatin1Char('-')))
        folderName = arguments.takeFirst();

    const bool grab = !folderName.isEmpty();
    if (grab && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    korvanta::StartFoundationGlobals();
    int result = 0;
    for (const QString& name : arguments) {
        if (name.startsWith(QLatin1Char('-'))) {
            err << "usage: KorvantaGallery [--grab FOLDER] [NAME ...]\n";
            return 2;
        }
        if (!known(name)) {
            err << "no scene " << name << "\n";
            result = 1;
        }
    }
    const QDir folder(folderName);
    if (grab && !folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    std::vector<std::unique_ptr<QWidget>> open;
    for (const TGalleryEntry& entry : entries) {
        if (!arguments.isEmpty() && !arguments.contains(entry.Name))
            continue;
        std::unique_ptr<QWidget> widget = entry.Make();
        if (!entry.Sizes.empty())
            widget->resize(entry.Sizes.front());
        widget->show();
        if (!grab) {
            widget->setWindowTitle(entry.Name);
            open.push_back(std::move(widget));
            continue;
        }
        if (entry.Sizes.empty() &&
            !galleryWrite(*widget, folder.filePath(entry.Name + QStringLiteral(".png")), err))
            result = 1;
        for (const QSize& size : entry.Sizes) {
            widget->resize(size);
            const QString file = folder.filePath(
                QStringLiteral("%1-%2x%3.png").arg(entry.Name).arg(size.width()).arg(size.height()));
            if (!galleryWrite(*widget, file, err))
                result = 1;
        }
    }
    if (!grab && !open.empty())
        result = app.exec();
    open.clear();
    entries.clear();
    korvanta::ShutdownGlobals();
    return result;
}
