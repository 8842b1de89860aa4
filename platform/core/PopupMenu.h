#pragma once

#include "core/Menu.h"

#include <QPoint>

#include <functional>

namespace korvanta {

// A context menu: the item tree of TMenu and the way it is shown. Popup raises OnPopup (which may
// rebuild the tree) and then hands the menu to the presenter that the program with a display
// installed (SetPopupMenuPresenter); without one nothing is shown.
class TPopupMenu : public TMenu {
    Q_OBJECT
    Q_PROPERTY(korvanta::vcl::TPopupAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::vcl::TMenuItemAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(
        korvanta::vcl::TMenuItemAutoFlag AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(korvanta::vcl::TMenuAnimation MenuAnimation READ MenuAnimation WRITE SetMenuAnimation)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(korvanta::vcl::TTrackButton TrackButton READ TrackButton WRITE SetTrackButton)
    Q_PROPERTY(QObject* PopupComponent READ PopupComponent WRITE SetPopupComponent STORED false)
    Q_CLASSINFO("korvanta.events", "OnChange OnPopup")

public:
    explicit TPopupMenu(ComponentCore* Owner = nullptr);

    // Shows the menu at a screen position: OnPopup, then the presenter. The handler may free the
    // menu; then nothing is shown.
    void Popup(int X, int Y);

    vcl::TPopupAlignment Alignment() const { return FAlignment; }
    void SetAlignment(vcl::TPopupAlignment Value) { FAlignment = Value; }
    bool AutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    vcl::TMenuAnimation MenuAnimation() const { return FMenuAnimation; }
    void SetMenuAnimation(vcl::TMenuAnimation Value) { FMenuAnimation = Value; }
    vcl::TTrackButton TrackButton() const { return FTrackButton; }
    void SetTrackButton(vcl::TTrackButton Value) { FTrackButton = Value; }
    // The control that last opened the menu; set by the control, null once it is gone.
    QObject* PopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(QObject* Value) { FPopupComponent = Value; }

    TNotifyEvent OnPopup;

private:
    vcl::TPopupAlignment FAlignment = vcl::TPopupAlignment::paLeft;
    bool FAutoPopup = true;
    vcl::TMenuAnimation FMenuAnimation;
    vcl::TTrackButton FTrackButton = vcl::TTrackButton::tbRightButton;
    QPointer<QObject> FPopupComponent;
};

// Shows a popup menu at a screen position; installed by the widget layer, which builds a Qt menu
// from the item tree at that moment. An empty presenter shows nothing.
using TPopupMenuPresenter = std::function<void(TPopupMenu& Menu, QPoint ScreenPos)>;
void SetPopupMenuPresenter(TPopupMenuPresenter Presenter);

} // namespace korvanta
