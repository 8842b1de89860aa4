#include "Gallery.h"

#include "CreateImageLists.h"
#include "designer/AusrichtenFrm.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/UserFormsAppManager.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormDesigner.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormWindows.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include "core/ActionList.h"
#include "core/Timer.h"
#include "drawing/ImageList.h"
#include "forms/CustomForm.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"
#include "widgets/CoolBar.h"
#include "widgets/StatusBar.h"

#include <QTextStream>
#include <QTimer>

namespace korvanta::gallery {

namespace {

// The designer's host when a stored form is designed: a main window with an action list and a status
// bar, whose second panel holds the designer's small buttons. It switches the designer with the
// form's design mode and puts the buttons in step when a tool window closes, as a client would.
class TGalleryDesignerHost : public TForm {
public:
    TGalleryDesignerHost() {
        SetText(QStringLiteral("Formulardesigner"));
        Actions = new TActionList(this);
        StatusBar = new TStatusBar(this);
        StatusBar->SetParent(this);
        StatusBar->SetAlign(vcl::TAlign::alBottom);
        for (int width : {120, 10, 200})
            StatusBar->Panels()->Add()->SetWidth(width);
        ProtocolManager().SetMainFormReceiver(this);
        KorvantaFormHelper().Windows = &Windows;
        KorvantaFormHelper().Initialisize(this, StatusBar, 1);
        StartFormDesigner(this, Actions);
        userforms::UserFormsAppManager().MiniButtonGlyphs = ApplicationImageList(8);
    }
    ~TGalleryDesignerHost() override {
        // The designer's windows go while the glue still answers them.
        delete userforms::frmEigenschaften();
        delete userforms::frmKomponenten();
        delete userforms::frmAusrichten();
        StopFormDesigner();
        KorvantaFormHelper().Windows = nullptr;
        ProtocolManager().SetMainFormReceiver(nullptr);
    }

    TActionList* Actions;
    TStatusBar* StatusBar;
    TKorvantaFormWindows Windows;

protected:
    bool event(QEvent* Event) override {
        if (Event->type() == EventType(WM_CHANGEEDITMODE)) {
            const auto& message = static_cast<const TWindowMessageEvent&>(*Event);
            if (QObject* window = ObjectRegistry().ObjectOf(std::uint32_t(message.LParam)))
                KorvantaFormHelper().ChangeEditMode(window);
            return true;
        }
        if (Event->type() == EventType(WM_TOOLWINDOWCLOSED)) {
            userforms::UserFormsAppManager().SetStatusbarMiniButtonsDown();
            return true;
        }
        return TForm::event(Event);
    }
};

// The palette and the alignment window as they first show, side by side in one picture: every bar
// wide enough for its buttons.
std::unique_ptr<QWidget> galleryDesignerTools() {
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    userFormsGalleryApplicationImages();
    auto scene = std::make_unique<QWidget>();
    scene->setAutoFillBackground(true);
    auto* palette = new userforms::TfrmKomponenten;
    palette->Show();
    palette->setParent(scene.get());
    palette->SetClientWidth(376);
    palette->TimerResizeTimer();
    palette->move(8, 8);
    palette->show();
    auto* align = new userforms::TfrmAusrichten;
    align->Show();
    align->setParent(scene.get());
    align->SetClientWidth(200);
    align->TimerResizeTimer();
    align->move(8, palette->geometry().bottom() + 12);
    align->show();
    scene->resize(palette->width() + 16, align->geometry().bottom() + 9);
    return scene;
}

} // namespace

std::unique_ptr<QWidget> GalleryDesignerHost(const QString& FileName, QTextStream& Err) {
    userFormsGalleryApplicationImages();
    GalleryLoadLibraryWords();
    GalleryLoadApplicationWords();
    TUserForm stored;
    if (!GalleryLoadUserForm(stored, FileName)) {
        Err << "cannot read the user form " << FileName << "\n";
        return nullptr;
    }
    // An installed form of the helper's list, so that the code editor's words name it.
    auto* form = KorvantaFormManager().KorvantaForms()->Add();
    form->Assign(&stored);
    auto host = std::make_unique<TGalleryDesignerHost>();
    host->SetBounds(0, 0, 760, 680);
    form->SetEditModeEx(false);
    // Right of the inspector, which opens at the left edge.
    form->SetLeft(220);
    form->SetTop(40);
    auto* window = new TfrmMDIBericht(nullptr, form);
    window->OnFormActivate = [](QObject* Sender) { KorvantaFormHelper().OnFormActivate(Sender); };
    window->Show();
    window->TimerInitialisizeTimer();
    TfrmMDIBericht::SetFrameToActive(window);
    KorvantaFormHelper().OnFormActivate(window);
    window->ShowGutter = true;
    window->DoChangeEditMode();
    QCoreApplication::sendPostedEvents(host.get());
    // The designer's windows go with the host and appear in its picture where they stand.
    for (TCustomForm* tool :
         {static_cast<TCustomForm*>(window), static_cast<TCustomForm*>(userforms::frmEigenschaften()),
          static_cast<TCustomForm*>(userforms::frmKomponenten()),
          static_cast<TCustomForm*>(userforms::frmAusrichten())})
        if (tool) {
            tool->setParent(host.get(), tool->windowFlags());
            tool->show();
        }
    // Over the host, which shows after it.
    QTimer::singleShot(0, window, [window] {
        window->raise();
        window->activateWindow();
    });
    return host;
}

std::vector<TGalleryEntry> DesignerToolsGalleryEntries() {
    return {{QStringLiteral("designertools"), galleryDesignerTools}};
}

} // namespace korvanta::gallery
