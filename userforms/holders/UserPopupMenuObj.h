/*
 * Keeps the settings, the item text and the two event programs of a popup menu as Qt properties.
 * The stored values come from the macros with their starting values, among them AutoPopup switched
 * on and the right button as TrackButton. The items are held as one string, MenuItemsString, and
 * not as objects. Unlike the holders that add member lines of their own to a shared list, this one
 * overrides GetPropertyList and so decides the whole list itself.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// Declared by name so that the friend line can refer to it without including the binding's header.
class TUserPopupMenuObjBinding;

// The property holder of popup menus (otPopupMenu).
class TUserPopupMenuObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserPopupMenuObjBinding;
    // Read-only and typed as plain QObject, so the header needs to know nothing of the helper's
    // class.
    Q_PROPERTY(QObject* aNonVisiblePopupMenuComponentHelper READ aNonVisiblePopupMenuComponentHelper)
    Q_PROPERTY(korvanta::AnsiString ImageListName READ ImageListName WRITE SetImageListName)
    Q_PROPERTY(korvanta::vcl::TPopupAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(korvanta::vcl::TMenuItemAutoFlag AutoHotkeys READ AutoHotkeys WRITE SetAutoHotkeys)
    Q_PROPERTY(
        korvanta::vcl::TMenuItemAutoFlag AutoLineReduction READ AutoLineReduction WRITE SetAutoLineReduction)
    Q_PROPERTY(bool AutoPopup READ AutoPopup WRITE SetAutoPopup)
    Q_PROPERTY(korvanta::vcl::TMenuAnimation MenuAnimation READ MenuAnimation WRITE SetMenuAnimation)
    Q_PROPERTY(bool OwnerDraw READ OwnerDraw WRITE SetOwnerDraw)
    Q_PROPERTY(korvanta::vcl::TTrackButton TrackButton READ TrackButton WRITE SetTrackButton)
    Q_PROPERTY(korvanta::TProgram* OnPopup READ OnPopup)
    Q_PROPERTY(korvanta::TProgram* OnMenuItemClick READ OnMenuItemClick)
    Q_PROPERTY(korvanta::AnsiString MenuItemsString READ MenuItemsString WRITE SetMenuItemsString)
    KORVANTA_STORED_FIELD(AnsiString, ImageListName, {})
    KORVANTA_STORED_FIELD(vcl::TPopupAlignment, Alignment, vcl::TPopupAlignment::paLeft)
    KORVANTA_STORED_FIELD(vcl::TMenuItemAutoFlag, AutoHotkeys, vcl::TMenuItemAutoFlag::maAutomatic)
    KORVANTA_STORED_FIELD(vcl::TMenuItemAutoFlag, AutoLineReduction, vcl::TMenuItemAutoFlag::maAutomatic)
    KORVANTA_STORED_FIELD(bool, AutoPopup, true)
    KORVANTA_STORED_FIELD(vcl::TMenuAnimation, MenuAnimation, {})
    KORVANTA_STORED_FIELD(bool, OwnerDraw, false)
    KORVANTA_STORED_FIELD(vcl::TTrackButton, TrackButton, vcl::TTrackButton::tbRightButton)
    KORVANTA_HOLDER_PROGRAM(OnPopup)
    KORVANTA_HOLDER_PROGRAM(OnMenuItemClick)
    KORVANTA_STORED_FIELD(AnsiString, MenuItemsString, {})

public:
    // Owner may be left out and is then null.
    explicit TUserPopupMenuObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("MenuItems"); }

    // The on-screen control; never streamed.
    QObject* aNonVisiblePopupMenuComponentHelper() const { return GetControl(); }
    // ExtendedClass selects the list; CompleteText is not used by this override. Default arguments
    // follow the static type in C++, so a call through a base pointer takes the base's default for
    // CompleteText and not the one given here.
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;
};

} // namespace korvanta
