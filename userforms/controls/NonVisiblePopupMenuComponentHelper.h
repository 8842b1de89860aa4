#pragma once

#include "controls/NonVisibleComponentHelper.h"

#include "core/PopupMenu.h"

#include <QPointer>

namespace korvanta {

// The popup menu of a user form, which knows the placeholder that made it.
class TPopupMenuEx : public TPopupMenu {
    Q_OBJECT
    Q_PROPERTY(QObject* ComponentHelper READ ComponentHelper WRITE SetComponentHelper)

public:
    using TPopupMenu::TPopupMenu;

    QObject* ComponentHelper() const { return FComponentHelper; }
    void SetComponentHelper(QObject* Value) { FComponentHelper = Value; }

private:
    QPointer<QObject> FComponentHelper;
};

// The placeholder of a popup menu: it makes the menu with its own owner and frees it with itself;
// the menu's settings are read and written in the menu. Images is the menu's image list, found by
// ImageListName. Without the menu (its owner freed it) they read as defaults and writes are lost.
class TNonVisiblePopupMenuComponentHelper : public TNonVisibleComponentHelper {
    Q_OBJECT
    Q_PROPERTY(korvanta::TPopupMenuEx* PopupMenu READ PopupMenu)
    Q_PROPERTY(QObject* PopupComponent READ PopupComponent)
    Q_PROPERTY(korvanta::vcl::TPopupAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::vcl::TMenuItemAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(
        korvanta::vcl::TMenuItemAutoFlag AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(QString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::vcl::TMenuAnimation MenuAnimation READ MenuAnimation WRITE SetMenuAnimation)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(korvanta::vcl::TTrackButton TrackButton READ TrackButton WRITE SetTrackButton)
    Q_PROPERTY(int Handle READ MenuHandle)
    Q_PROPERTY(int WindowsHandle READ WindowsHandle WRITE SetWindowsHandle)
    Q_CLASSINFO("korvanta.events", "UnknownOnMenuItemClick OnFindImageListOverName")

public:
    explicit TNonVisiblePopupMenuComponentHelper(ComponentCore* Owner = nullptr);
    ~TNonVisiblePopupMenuComponentHelper() override;

    // Null once its owner freed it.
    TPopupMenuEx* PopupMenu() const { return FPopupMenu; }
    QObject* PopupComponent() const { return FPopupMenu ? FPopupMenu->PopupComponent() : nullptr; }
    vcl::TPopupAlignment Alignment() const;
    void SetAlignment(vcl::TPopupAlignment Value);
    vcl::TMenuItemAutoFlag AutoHotkeys() const;
    void SetAutoHotkeys(vcl::TMenuItemAutoFlag Value);
    vcl::TMenuItemAutoFlag AutoLineReduction() const;
    void SetAutoLineReduction(vcl::TMenuItemAutoFlag Value);
    bool AutoPopup() const { return FPopupMenu && FPopupMenu->AutoPopup(); }
    void SetAutoPopup(bool Value);
    QObject* Images() const { return FPopupMenu ? FPopupMenu->Images() : nullptr; }
    void SetImages(QObject* Value);
    QString ImageListName() const { return FImageListName; }
    void SetImageListName(const QString& Value);
    vcl::TMenuAnimation MenuAnimation() const;
    void SetMenuAnimation(vcl::TMenuAnimation Value);
    bool OwnerDraw() const { return FPopupMenu && FPopupMenu->OwnerDraw(); }
    void SetOwnerDraw(bool Value);
    vcl::TTrackButton TrackButton() const;
    void SetTrackButton(vcl::TTrackButton Value);
    // The menu's number in the registry of live objects; 0 without the menu.
    int MenuHandle() const;
    // The number of the window that gets the menu's messages; kept for the form's scripts.
    int WindowsHandle() const { return FWindowsHandle; }
    void SetWindowsHandle(int Value) { FWindowsHandle = Value; }

    // The handler the form's holder gives each menu item; kept here only.
    TNotifyEvent UnknownOnMenuItemClick;
    TFindOverNameEvent OnFindImageListOverName;

protected:
    ComponentCore* HelperComponent() const override { return FPopupMenu; }
    QString HelperSuffix() const override { return QStringLiteral("_CustomPopupMenu"); }

private:
    QPointer<TPopupMenuEx> FPopupMenu;
    QString FImageListName;
    int FWindowsHandle = 0;
};

} // namespace korvanta
