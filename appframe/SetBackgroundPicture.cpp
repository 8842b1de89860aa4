/*
 * Keeps a tree's background and the dialog's preview in step. The constructor builds controls,
 * actions and menu; FormShow reads the start folder and previews the tree's current file.
 * actOpenExecute stores the chosen file name in the tree, from where LoadImage takes it for the
 * preview, and gives the tree its own rendered bitmap. Choosing and deleting act on the tree at
 * once, so closing only ends the dialog and saves window and folder. Tv can be null or die
 * meanwhile, so the methods check it before use.
 */
#include "SetBackgroundPicture.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "runtime/ApplicationUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VirtualStringTree.h"
#include "widgets/Image.h"
#include "widgets/ScrollBox.h"

#include <QFileDialog>
#include <QFileInfo>

namespace korvanta {

TfrmSetBackgroundPicture::TfrmSetBackgroundPicture(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmSetBackgroundPicture"));
    SetText(QStringLiteral("Hintergrund"));
    SetClientWidth(563);
    SetClientHeight(381);
    SetPosition(vcl::TPosition::poScreenCenter);
    ScrollBox1 = new TScrollBox(this);
    ScrollBox1->SetName(QStringLiteral("ScrollBox1"));
    ScrollBox1->SetParent(this);
    ScrollBox1->SetBounds(15, 18, 538, 307);
    ScrollBox1->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                           vcl::TAnchorKind::akBottom);
    // The image takes the size of its picture, so a picture larger than the box is scrolled, not
    // shrunk.
    Image1 = new TImage(this);
    Image1->SetName(QStringLiteral("Image1"));
    Image1->SetParent(ScrollBox1);
    Image1->SetAutoSize(true);
    Image1->SetBounds(0, 0, 0, 0);
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    // No filter is passed, so a file that is no picture can be chosen too; LoadImage copes with
    // that.
    ChooseFile = [](QWidget* Parent, const QString& Folder) {
        return QFileDialog::getOpenFileName(Parent, QString(), Folder);
    };

    actOpen = ActionManager().CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 366), Gw(LibraryLanguages(), 504),
        TextToShortCut(u"Strg+O"), ImageIndexFolderYellowOpen, [this](QObject*) { actOpenExecute(); },
        nullptr, QStringLiteral("actOpen"), true, true);
    actDelete = ActionManager().CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 293), Gw(ApplicationLanguages(), 1216),
        TextToShortCut(u"Strg+Entf"), ImageIndexDelete, [this](QObject*) { actDeleteExecute(); }, nullptr,
        QStringLiteral("actDelete"), true, true);
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    // Bar and menu are built from the actions, so these must exist by now.
    FormManager().CreateFormControlCenterGroupBox(this, {actOpen, actDelete, actClose}, ScrollBox1, nullptr,
                                                  nullptr, false);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actOpen, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
    SetPopupMenu(PopupMenu1);
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

TfrmSetBackgroundPicture::~TfrmSetBackgroundPicture() = default;

void TfrmSetBackgroundPicture::FormShow() {
    TFileRegistry registry(this, true, true, QString(), -1);
    // Read before the check of Tv, so StartFolder() is valid without a tree as well. The second
    // argument serves until a folder has been stored.
    FStartFolder = registry.ReadString(QStringLiteral("BackGroundFolder"),
                                       GetProgramFolder() + QStringLiteral("/BackGrnd"));
    if (!Tv)
        return;
    const QImage background = Tv->Background();
    // An empty QImage measures 0 x 0, so a tree without a picture gets its background display
    // switched off.
    SetTvShowBackground(Tv, background.width() > 0 && background.height() > 0);
    if (!Tv->BackgroundFilename.isEmpty() && QFileInfo::exists(Tv->BackgroundFilename)) {
        SetTvShowBackground(Tv, true);
        LoadImage();
    }
}

void TfrmSetBackgroundPicture::LoadImage() {
    TPicture empty;
    // Emptied first, so that a missing name or a failed load never leaves the previous picture
    // standing.
    Image1->SetPicture(&empty);
    if (!Tv || Tv->BackgroundFilename.isEmpty())
        return;
    try {
        Image1->Picture()->LoadFromFile(Tv->BackgroundFilename);
    } catch (...) {
        // The failed load may already have changed the picture, hence emptied again.
        Image1->SetPicture(&empty);
    }
}

void TfrmSetBackgroundPicture::actOpenExecute() {
    const QString file = ChooseFile ? ChooseFile(this, FStartFolder) : QString();
    // A cancel leaves tree, preview and remembered folder as they were.
    if (file.isEmpty() || !Tv)
        return;
    // "C:/Bilder/Holz.jpg" gives "C:/Bilder". FStartFolder stays as it is; the new folder goes to
    // the settings on closing.
    LastBackgroundFolder = QFileInfo(file).absolutePath();
    // Must come before LoadImage, which reads the name from the tree.
    Tv->BackgroundFilename = file;
    LoadImage();
    SetTvShowBackground(Tv, true);
    TBitmap picture;
    ImageManager().LoadImageAndDrawToBitmap(file, &picture);
    Tv->SetBackground(picture.Image());
    Tv->viewport()->update();
}

void TfrmSetBackgroundPicture::actDeleteExecute() {
    TPicture empty;
    // The preview is emptied even when there is no tree.
    Image1->SetPicture(&empty);
    if (!Tv)
        return;
    Tv->BackgroundFilename.clear();
    SetTvShowBackground(Tv, false);
}

void TfrmSetBackgroundPicture::actCloseExecute() {
    SetModalResult(mrOk);
    Close();
}

void TfrmSetBackgroundPicture::FormCloseQuery(bool& CanClose) {
    TSetFocusedAfterEditLink::SleepTimer();
    // An error while saving must not keep the dialog open, so it is swallowed and CanClose becomes
    // true regardless. If SaveWindow throws, the folder is not written either.
    try {
        TFileRegistry registry(this, true, false, QString(), -1);
        registry.SaveWindow();
        // Without a picture chosen in this dialog the folder stored earlier stays.
        if (!LastBackgroundFolder.isEmpty())
            registry.WriteString(QStringLiteral("BackGroundFolder"), LastBackgroundFolder);
    } catch (...) {
    }
    CanClose = true;
}

} // namespace korvanta
