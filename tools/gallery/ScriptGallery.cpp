#include "Gallery.h"

#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "SelectDirectoryFrm.h"
#include "core/ActionList.h"
#include "drawing/ImageList.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

namespace korvanta::gallery {

namespace {

// The folder picker over a practice's folders: the tree open at "Praxis", its folders and files in
// the list, the address box with the path, the bottom bar with cancel and take.
std::unique_ptr<QWidget> GalleryDirectoryPicker() {
    GalleryLoadApplicationWords();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    static QTemporaryDir folder;
    const QString practice = folder.filePath(QStringLiteral("Praxis"));
    for (const char* sub : {"Befunde/2026", "Briefe", "Export", "Scans"})
        QDir().mkpath(practice + u'/' + QString::fromUtf8(sub));
    for (const char* file : {"Befund Müller.pdf", "Überweisung.odt", "Notizen.txt"}) {
        QFile out(practice + u'/' + QString::fromUtf8(file));
        if (out.open(QIODevice::WriteOnly))
            out.write("x");
    }

    auto form = std::make_unique<TfrmSelectDirectory>();
    auto* pictures = new TPngImageList(form.get());
    int take = -1;
    int cancel = -1;
    int folderPicture = -1;
    const QString images = QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16/");
    ImageManager().LoadBitmapInImageList(images + QStringLiteral("tick.png"), pictures, take, clFuchsia, -1);
    ImageManager().LoadBitmapInImageList(images + QStringLiteral("Cancel.png"), pictures, cancel, clFuchsia,
                                         -1);
    ImageManager().LoadBitmapInImageList(images + QStringLiteral("FolderYellowOpen.png"), pictures,
                                         folderPicture, clFuchsia, -1);
    form->ActionList1->SetImages(pictures);
    form->actTake->SetImageIndex(take);
    form->actCancel->SetImageIndex(cancel);
    form->actNewFolder->SetImageIndex(folderPicture);
    form->Diretory = practice;
    form->SetText(QStringLiteral("Exportordner wählen"));
    form->Show();
    // The scene's size before the folders arrive, as a window placed from its settings has it.
    form->resize(700, 460);

    // The model reads and sorts folders in the background: wait until the practice folder is
    // listed and the tree, its parents filled, shows it.
    QAbstractItemModel& listed = *form->ShellListView1->model();
    QTreeView& tree = *form->ShellTreeView1;
    const auto settled = [&] {
        return listed.rowCount(form->ShellListView1->rootIndex()) == 7 &&
               tree.viewport()->rect().contains(tree.visualRect(tree.currentIndex()));
    };
    QElapsedTimer waited;
    waited.start();
    while ((waited.elapsed() < 500 || !settled()) && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return form;
}

} // namespace

// The windows and pictures of the script objects (korvanta_script_gui).
std::vector<TGalleryEntry> ScriptGalleryEntries() {
    return {{QStringLiteral("directorypicker"), GalleryDirectoryPicker, {QSize(700, 460)}}};
}

} // namespace korvanta::gallery
