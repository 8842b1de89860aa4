#include "Gallery.h"

#include "ActionUtils.h"
#include "GuiScriptHost.h"
#include "ImageManagerUtils.h"
#include "ScriptGuiObjTypes.h"
#include "SelectDirectoryFrm.h"
#include "core/ActionList.h"
#include "core/ComponentCore.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "interpreter/InterCommands.h"
#include "interpreter/InterPr.h"
#include "menus/MenuView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

namespace korvanta::gallery {

namespace {

// The folder picker over a practice's folders: the tree open at "Praxis", its folders and files in
// the list, the address box with the path, the bottom bar with cancel and take.
std::unique_ptr<QWidget> GalleryDirectoryPicker() {
    GalleryLoadApplicationWords();
    GalleryLoadLibraryWords();
    ActionManager().LocalisizeCaptions();
    static TGalleryDir folder;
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

// The picture of the dialog Open shows, taken once it is up as a user sees it, and then cancelled:
// active (its focus drawn), framed under a window manager and at a size that holds. Taken as soon
// as it showed, a picture had the focus or not, as the activation came before or after it.
QPixmap galleryScriptDialog(const std::function<void()>& Open) {
    QPixmap shot;
    QTimer poll;
    QElapsedTimer up;
    QSize lastSize;
    int steady = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !dialog->windowHandle())
            return;
        if (!up.isValid())
            up.start();
        steady = dialog->size() == lastSize ? steady + 1 : 0;
        lastSize = dialog->size();
        const bool framed = !GalleryWindowManagerRuns() || !dialog->windowHandle()->frameMargins().isNull();
        if ((!dialog->isActiveWindow() || !framed || steady < 5) && up.elapsed() < 2000)
            return;
        poll.stop();
        shot = dialog->grab();
        dialog->reject();
    });
    poll.start(10);
    Open();
    return shot;
}

// The dialogs a script opens through the display host: the message dialog with each type picture
// and a button set of its own, and the input query with its pre-filled text.
std::unique_ptr<QWidget> GalleryScriptDialogs() {
    GalleryLoadLibraryWords();
    TGuiScriptHost host;
    const struct {
        const char* Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    } boxes[] = {
        {"Die Abrechnungsdatei ist älter als das Quartal.", mtWarning, mbOK | mbCancel},
        {"Der Befund konnte nicht gespeichert werden.", mtError, mbAbort | mbRetry | mbIgnore},
        {"Es wurden 12 Patienten übernommen.", mtInformation, mbOK},
        {"Sollen alle markierten Termine gelöscht werden?", mtConfirmation, mbYes | mbNo | mbAll | mbCancel},
        {"Übertragung an die Praxis beendet.", mtCustom, mbOK | mbHelp},
    };
    auto scene = std::make_unique<QWidget>();
    scene->setAutoFillBackground(true);
    auto* grid = new QGridLayout(scene.get());
    int cell = 0;
    const auto place = [&](const QPixmap& Shot) {
        auto* label = new QLabel(scene.get());
        label->setPixmap(Shot);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, cell / 2, cell % 2);
        ++cell;
    };
    for (const auto& box : boxes)
        place(galleryScriptDialog(
            [&] { host.MessageDlg(QString::fromUtf8(box.Text), box.Type, box.Buttons, 0); }));
    place(galleryScriptDialog([&] {
        QString value = QStringLiteral("Müller");
        host.InputQuery(QStringLiteral("Patient suchen"), QStringLiteral("Name des Patienten:"), value);
    }));
    scene->resize(900, 560);
    return scene;
}

// A popup menu that a script built, open in its window: pictures from the script's own image
// list, a shortcut, a checked item, a separator and a sub-menu, the second item current.
class GalleryScriptPopupWindow : public QWidget, public ComponentCore {
public:
    GalleryScriptPopupWindow() : ComponentCore(*this, nullptr) {
        RegisterScriptGuiObjTypes();
        GalleryLoadApplicationWords();
        InterCommands().LoadTextFile(QStringLiteral(KORVANTA_SOURCE_DIR "/script/data/Commands.txt"));
        setAutoFillBackground(true);
        resize(300, 220);
        m_Program = InterPrCreate(
            QStringLiteral("var m, l, b : object\nvar i : integer\n"
                           "l.fillobject('iimagelist')\nb.fillobject('ibitmap')\n"
                           "b.width = 16\nb.height = 16\n"
                           "b.canvas.brush.color = 16777215\nb.canvas.fillrect(0, 0, 16, 16)\n"
                           "b.canvas.brush.color = 32768\nb.canvas.ellipse(2, 2, 14, 14)\n"
                           "i = l.add(b, Nothing)\n"
                           "b.canvas.brush.color = 16777215\nb.canvas.fillrect(0, 0, 16, 16)\n"
                           "b.canvas.brush.color = 13382400\nb.canvas.fillrect(3, 3, 13, 13)\n"
                           "i = l.add(b, Nothing)\n"
                           "m.fillobject('ipopupmenu')\nm.imagelistname = l\n"
                           "i = m.menuitems.add\nm.menuitem(0).caption = '&Öffnen'\n"
                           "m.menuitem(0).imageindex = 0\nm.menuitem(0).shortcut = 'Strg+O'\n"
                           "i = m.menuitems.add\nm.menuitem(1).caption = '&Speichern'\n"
                           "m.menuitem(1).imageindex = 1\n"
                           "i = m.menuitems.add\nm.menuitem(2).caption = 'Nur &markierte'\n"
                           "m.menuitem(2).checked = true\n"
                           "i = m.menuitems.add\nm.menuitem(3).caption = '-'\n"
                           "i = m.menuitems.add\nm.menuitem(4).caption = '&Weitere'\n"
                           "i = m.menuitem(4).add\nm.menuitem(4).menuitem(0).caption = 'Ansicht'"),
            this);
        InterPrRun(*m_Program);
        for (int i = 0; i < ComponentCount(); ++i) {
            if (auto* menu = dynamic_cast<TPopupMenu*>(&Components(i)->Self())) {
                auto* view = new TMenuView(*menu->Items(), this);
                view->setWindowFlags(Qt::Widget);
                view->move(20, 20);
                view->resize(view->sizeHint());
                view->setActiveAction(view->actions().at(1));
            }
        }
    }
    ~GalleryScriptPopupWindow() override {
        m_Program.reset();
        DestroyComponents();
    }

private:
    std::unique_ptr<TInterPr> m_Program;
};

} // namespace

// The windows and pictures of the script objects (korvanta_script_gui).
std::vector<TGalleryEntry> ScriptGalleryEntries() {
    // Its tree shows the machine's folders down to the scene's own.
    return {{QStringLiteral("directorypicker"), GalleryDirectoryPicker, {QSize(700, 460)}, true},
            {QStringLiteral("scriptdialogs"), GalleryScriptDialogs, {QSize(900, 560)}},
            {QStringLiteral("scriptpopup"), [] { return std::make_unique<GalleryScriptPopupWindow>(); }}};
}

} // namespace korvanta::gallery
