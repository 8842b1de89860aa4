/*
 * Builds the popup menu and the main group box that the billing windows have in common, and writes
 * a window's layout to the settings store. Both builders make the form the owner, so callers do
 * not delete the result. A window creates its group box early, but anchors it only after the
 * bottom bar has taken its place.
 */
#include "billing/BDTFrmUtils_p.h"

#include "FileRegistry.h"
#include "ProgramImageList.h"
#include "core/PopupMenu.h"
#include "forms/CustomForm.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"

namespace korvanta {

TPopupMenu* CreateFormPopupMenu(TCustomForm& Form, TNotifyEvent OnPopup) {
    auto* menu = new TPopupMenu(&Form);
    menu->SetName(QStringLiteral("PopupMenu1"));
    menu->SetImages(ImageList16x16());
    menu->OnPopup = std::move(OnPopup);
    Form.SetPopupMenu(menu);
    return menu;
}

TGroupBox* CreateGroupBoxMain(TCustomForm& Form, const QString& Caption) {
    auto* groupBox = new TGroupBox(&Form);
    groupBox->SetName(QStringLiteral("GroupBoxMain"));
    groupBox->SetParent(&Form);
    groupBox->SetText(Caption);
    return groupBox;
}

void AnchorGroupBoxMain(TGroupBox& GroupBox) {
    GroupBox.SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                        vcl::TAnchorKind::akBottom);
}

QVector<int> ColumnWidths(TVirtualStringTree* Tv) {
    QVector<int> widths;
    for (TColumnIndex c = 0; c < Tv->Header()->Columns()->Count(); ++c)
        widths << Tv->Header()->Columns()->Items(c)->Width();
    return widths;
}

void SaveFormLayout(TCustomForm& Form, std::initializer_list<TVirtualStringTree*> Trees,
                    const std::function<void(TFileRegistry&)>& More) {
    // The registry's constructor and More stand inside the try as well. A std::exception from
    // either ends in a message and the caller goes on, but trees after a failing one are then not
    // written.
    try {
        TFileRegistry registry(&Form, true, false);
        registry.SaveWindow();
        for (TVirtualStringTree* tv : Trees)
            registry.SaveVirtualStringTreeEx(tv);
        if (More)
            More(registry);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

} // namespace korvanta
