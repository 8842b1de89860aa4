#pragma once

#include "core/MenuItem.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace korvanta {

// What popup and main menus share: the tree of items under a root item (Items) that the menu owns,
// the image list the items draw their pictures from, and the notice of every change of the tree.
// It publishes nothing itself; each kind of menu publishes its own list.
class TMenu : public TComponent {
    Q_OBJECT

public:
    explicit TMenu(ComponentCore* Owner = nullptr);
    ~TMenu() override;

    // The root item; its sub-items are the menu's top-level items.
    TMenuItem* Items() const { return FItems.get(); }

    vcl::TMenuItemAutoFlag AutoHotkeys() const { return FAutoHotkeys; }
    void SetAutoHotkeys(vcl::TMenuItemAutoFlag Value) { FAutoHotkeys = Value; }
    vcl::TMenuItemAutoFlag AutoLineReduction() const { return FAutoLineReduction; }
    void SetAutoLineReduction(vcl::TMenuItemAutoFlag Value) { FAutoLineReduction = Value; }
    // An image list; not owned.
    QObject* Images() const { return FImages; }
    void SetImages(QObject* Value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }

    // An item of the tree changed (Source; null when the change concerns the top level as a whole);
    // Rebuild when items came or went.
    std::function<void(QObject* Sender, TMenuItem* Source, bool Rebuild)> OnChange;

signals:
    // The same notice for the views that show the menu.
    void Changed(korvanta::TMenuItem* Source, bool Rebuild);

private:
    friend class TMenuItem;
    void itemsChanged(TMenuItem* Source, bool Rebuild);

    std::unique_ptr<TMenuItem> FItems;
    vcl::TMenuItemAutoFlag FAutoHotkeys = vcl::TMenuItemAutoFlag::maAutomatic;
    vcl::TMenuItemAutoFlag FAutoLineReduction = vcl::TMenuItemAutoFlag::maAutomatic;
    QPointer<QObject> FImages;
    bool FOwnerDraw = false;
};

} // namespace korvanta
