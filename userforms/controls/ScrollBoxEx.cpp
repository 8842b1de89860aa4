/*
 * Holds one picture in a scrolling box and runs the clipboard and file commands on it. Code that
 * writes a picture gets it from madeImage, since DeletePicture leaves FImage null until the next
 * paste, load, script read or FileName builds a new one. The commands test EditMode first, and
 * those that change the picture end in changedPicture; SetFileName and ReadScriptPicture change it
 * without that event. applyPopupMenu has to run after a change of WantPopupMenu or design mode and
 * after a new image is built.
 */
#include "controls/ScrollBoxEx.h"

#include "core/Keys.h"

#include <QWheelEvent>

#include "Languages.h"
#include "MenuManagerUtils.h"
#include "WordLists.h"
#include "charts/BackGroundImage.h"
#include "model/UserFormAccessGate.h"

#include "core/PopupMenu.h"
#include "drawing/Bitmap.h"
#include "drawing/Picture.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>

#include <utility>

namespace korvanta {

namespace {

bool scrollBoxExQtFileChooser(QWidget* Owner, bool Save, QString& FileName) {
    const QString chosen =
        Save ? QFileDialog::getSaveFileName(Owner, QString(), FileName, QStringLiteral("Bitmap (*.bmp)"))
             : QFileDialog::getOpenFileName(Owner, QString(), FileName, QStringLiteral("Bitmap (*.bmp)"));
    // Qt answers a cancelled dialog with an empty string; FileName then stays untouched.
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

TScrollBoxExFileChooser& scrollBoxExFileChooserSlot() {
    static TScrollBoxExFileChooser chooser = scrollBoxExQtFileChooser;
    return chooser;
}

bool scrollBoxExClipboardHasBitmap() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage();
}

} // namespace

TScrollBoxExFileChooser SetScrollBoxExFileChooser(TScrollBoxExFileChooser Chooser) {
    // The slot is never left empty, so the load and save commands call it unchecked.
    if (!Chooser)
        Chooser = scrollBoxExQtFileChooser;
    return std::exchange(scrollBoxExFileChooserSlot(), std::move(Chooser));
}

TScrollBoxEx::TScrollBoxEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TScrollBoxEx"), Owner), FMenu(new TPopupMenu(this)) {
    SetWantPrint(true);
    // madeImage runs applyPopupMenu, which reads FMenu, so the menu has to exist by now.
    madeImage();
    // The order must follow TMenuCommand, because the loop pairs captions and FItems by index:
    // captions[3] is the dash of mcLine, which gets no handler below.
    const QString captions[] = {Gw(LibraryLanguages(), 482), Gw(LibraryLanguages(), 512),
                                Gw(LibraryLanguages(), 69),  QStringLiteral("-"),
                                Gw(LibraryLanguages(), 366), Gw(LibraryLanguages(), 480)};
    for (int i = 0; i < int(FItems.size()); ++i) {
        FItems[i] = MenuManager().CreateManualMenuItem(FMenu, this);
        FItems[i]->SetCaption(captions[i]);
    }
    FItems[mcPaste]->OnClick = [this](QObject*) { PastePicture(); };
    FItems[mcCopy]->OnClick = [this](QObject*) { CopyPicture(); };
    FItems[mcDelete]->OnClick = [this](QObject*) { DeletePicture(); };
    FItems[mcLoad]->OnClick = [this](QObject*) { LoadPicture(); };
    FItems[mcSave]->OnClick = [this](QObject*) { SavePicture(); };
    // Paste depends on the clipboard, which changes outside this control, so the items are judged
    // anew at each popup.
    FMenu->OnPopup = [this](QObject*) { UpdateMenuItems(); };
}

TImage& TScrollBoxEx::madeImage() {
    // A QPointer also reads null when the image was destroyed elsewhere; a new one is built then
    // too.
    if (!FImage) {
        auto* image = new TImage(this);
        image->SetParent(this);
        image->SetBounds(0, 0, 0, 0);
        image->SetAutoSize(true);
        image->SetTransparent(false);
        // Without tracking, Qt sends moves only while a button is held, and eventFilter could not
        // forward plain hovering.
        image->setMouseTracking(true);
        image->installEventFilter(this);
        // Must precede applyPopupMenu, which reaches the image only through FImage.
        FImage = image;
        applyPopupMenu();
    }
    return *FImage;
}

void TScrollBoxEx::applyPopupMenu() {
    TPopupMenu* menu = FWantPopupMenu ? FMenu : nullptr;
    SetPopupMenu(FWantPopupMenu && !EditMode() ? FMenu : nullptr);
    if (FImage)
        FImage->SetPopupMenu(menu);
}

void TScrollBoxEx::SetWantPopupMenu(bool Value) {
    FWantPopupMenu = Value;
    applyPopupMenu();
}

void TScrollBoxEx::SetEditMode(bool Value) {
    // Comes first because applyPopupMenu asks EditMode() for the new state.
    TUserControlDesign::SetEditMode(Value);
    applyPopupMenu();
}

bool TScrollBoxEx::eventFilter(QObject* Watched, QEvent* Event) {
    const QEvent::Type type = Event->type();
    if (FImage && Watched == FImage.data() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease))
        graphics::ForwardMouseToControl(*FImage, *static_cast<QMouseEvent*>(Event), *this);
    // Forwarding does not consume the event: the base filter's answer decides whether the image
    // still gets it.
    return TDesignableControl::eventFilter(Watched, Event);
}

void TScrollBoxEx::wheelEvent(QWheelEvent* Event) {
    const bool handled = RaiseMouseWheelEvents(
        this, *Event, nullptr, OnMouseWheelDown, OnMouseWheelUp,
        [this](const char* Name, const std::function<void()>& Run) { CallHandler(Name, Run); });
    if (handled) {
        // An accepted wheel event is not passed on to the parent widget either.
        Event->accept();
        return;
    }
    TDesignableControl::wheelEvent(Event);
}

void TScrollBoxEx::UpdateMenuItems() {
    const bool hasPicture = FImage && !FImage->Picture()->Empty();
    if (EditMode()) {
        FItems[mcPaste]->SetEnabled(false);
        FItems[mcCopy]->SetEnabled(false);
        return;
    }
    FItems[mcPaste]->SetEnabled(FEinfuegenAllowed && scrollBoxExClipboardHasBitmap());
    FItems[mcCopy]->SetEnabled(FKopierenAllowed && hasPicture);
    FItems[mcLoad]->SetEnabled(true);
}

void TScrollBoxEx::changedPicture() {
    CallHandler("OnChangePicture", OnChangePicture, this);
}

void TScrollBoxEx::PastePicture() {
    // Tested again here, as the command can be called without the menu and the clipboard may have
    // changed since the menu opened.
    if (EditMode() || !scrollBoxExClipboardHasBitmap())
        return;
    madeImage().Picture()->Bitmap()->SetImage(QGuiApplication::clipboard()->image());
    changedPicture();
}

void TScrollBoxEx::CopyPicture() {
    if (EditMode() || !FImage || FImage->Picture()->Empty())
        return;
    QGuiApplication::clipboard()->setImage(FImage->Picture()->Bitmap()->Image());
}

void TScrollBoxEx::DeletePicture() {
    if (EditMode())
        return;
    if (FImage)
        FImage->Free();
    // Cleared at once, so Image() reads null inside OnChangePicture and the next madeImage builds
    // a new image.
    FImage = nullptr;
    changedPicture();
}

void TScrollBoxEx::ReadScriptPicture(QIODevice& Stream) {
    madeImage().Picture()->Bitmap()->LoadFromStream(Stream);
}

void TScrollBoxEx::WriteScriptPicture(QIODevice& Stream) const {
    if (FImage)
        FImage->Picture()->Bitmap()->SaveToStream(Stream);
    else
        TBitmap().SaveToStream(Stream);
}

void TScrollBoxEx::LoadPicture() {
    if (EditMode())
        return;
    // The dialog gets a copy as its proposal; the chosen name is not stored in FFileName.
    QString fileName = FFileName;
    if (!scrollBoxExFileChooserSlot()(this, false, fileName))
        return;
    // Read into a local bitmap first, so a file that fails to load has not touched the shown
    // picture.
    TBitmap loaded;
    try {
        loaded.LoadFromFile(fileName);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
        return;
    }
    madeImage().Picture()->Bitmap()->Assign(&loaded);
    changedPicture();
}

void TScrollBoxEx::SavePicture() {
    if (EditMode() || !FImage || FImage->Picture()->Empty())
        return;
    QString fileName = FFileName;
    if (!scrollBoxExFileChooserSlot()(this, true, fileName))
        return;
    try {
        FImage->Picture()->Bitmap()->SaveToFile(fileName);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

void TScrollBoxEx::SetFileName(const QString& Value) {
    if (Value == FFileName)
        return;
    // Stored before the tests below, so the property keeps the name even when nothing is read, and
    // setting the same name again returns above without reading the file anew.
    FFileName = Value;
    if (!UserFormAccessAllowed(TUserFormAccess::FileRead, this, Value)) {
        ShellManager().ShowMessage(
            QStringLiteral("Das Formular darf die Datei \"%1\" nicht lesen; das Bild bleibt, wie es war.")
                .arg(Value));
        return;
    }
    // A name without a file behind it is kept without a message.
    if (!QFileInfo(Value).isFile())
        return;
    TPicture loaded;
    try {
        loaded.LoadFromFile(Value);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
        return;
    }
    madeImage().Picture()->Assign(&loaded);
}

} // namespace korvanta
