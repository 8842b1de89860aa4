#include "Gallery.h"
#include "Globals.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>

#include <algorithm>

using namespace korvanta::gallery;

// korvanta_gallery FOLDER [NAME ...]: writes NAME.png of every entry (or of the named ones) into
// FOLDER, painted on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
        err << "usage: korvanta_gallery FOLDER [NAME ...]\n";
        return 2;
    }
    const QDir folder(arguments.takeFirst());
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "cannot create " << folder.path() << "\n";
        return 1;
    }

    korvanta::StartFoundationGlobals();
    std::vector<TGalleryEntry> entries;
    for (auto libraryEntries : {PlatformGalleryEntries})
        for (TGalleryEntry& entry : libraryEntries())
            entries.push_back(std::move(entry));

    int result = 0;
    for (const QString& name : arguments) {
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const TGalleryEntry& e) { return e.Name == name; })) {
            err << "no entry " << name << "\n";
            result = 1;
        }
    }
    for (const TGalleryEntry& entry : entries) {
        if (!arguments.isEmpty() && !arguments.contains(entry.Name))
            continue;
        std::unique_ptr<QWidget> widget = entry.Make();
        widget->show();
        QCoreApplication::processEvents();
        const QString file = folder.filePath(entry.Name + QStringLiteral(".png"));
        if (widget->grab().save(file)) {
            QTextStream(stdout) << file << "\n";
        } else {
            err << "cannot write " << file << "\n";
            result = 1;
        }
    }
    entries.clear();
    korvanta::ShutdownGlobals();
    return result;
}
