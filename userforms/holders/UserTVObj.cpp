/*
 * Keeps a grid's table and the life of its pickers. Changes in columns, rows or header registry
 * all run into OnChanged. FreeHelpComponents tells the owner first and then releases the pickers,
 * while the destructor releases them without that call. The other methods walk rows and cells by
 * index.
 */
#include "holders/UserTVObj.h"

namespace korvanta {

TUserTVObj::TUserTVObj(TUserControl* Owner) : TUserBaseObj(otTV, Owner) {
    CreateAutoFill();
    FVirtualStringTreeRegistry->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserColumnFields->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
    FUserRows->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserTVObj::~TUserTVObj() {
    // No owner callback from a holder half gone.
    releaseHelpComponents();
}

void TUserTVObj::SetControl(QObject* Control) {
    if (!Control)
        FreeHelpComponents();
    TUserBaseObj::SetControl(Control);
}

void TUserTVObj::FreeHelpComponents() {
    if (OnFreeHelpComponents)
        OnFreeHelpComponents(this);
    releaseHelpComponents();
}

void TUserTVObj::releaseHelpComponents() {
    for (QPointer<QObject>* help :
         {&frmPickDP, &PickSpinTv, &frmPickChart, &frmPickRTF, &frmPickManual, &PickCheckTv}) {
        // A QPointer turns null when its object is destroyed elsewhere, so a picker already
        // deleted by its owner is skipped, not deleted twice.
        if (QObject* component = help->data()) {
            component->setProperty("IsDead", true);
            *help = nullptr;
            // The holder's pointer is already cleared here, so code run by the destructor finds no
            // half-destroyed picker through it.
            delete component;
        }
    }
}

TCellHelpComponent TUserTVObj::GetCellHelpComponent(const TUserRow* UserRow, int aCol) const {
    if (!UserRow || aCol < 0 || aCol >= UserRow->UserCells()->Count())
        return chcNone;
    return UserRow->UserCells()->GetItem(aCol)->CellHelpComponent();
}

void TUserTVObj::UnCheckedIfRadioMode(const TUserRow* IgnoreUserRow) {
    if (CheckType() != vt::TCheckType::ctRadioButton)
        return;
    for (int i = 0; i < FUserRows->Count(); ++i)
        if (TUserRow* row = FUserRows->GetItem(i); row != IgnoreUserRow)
            row->SetChecked(false);
}

void TUserTVObj::ChangeCellsFont(int Color, vcl::TFontStyles Style) {
    for (int r = 0; r < FUserRows->Count(); ++r) {
        TUserCells* cells = FUserRows->GetItem(r)->UserCells();
        for (int c = 0; c < cells->Count(); ++c) {
            cells->GetItem(c)->SetColor(Color);
            cells->GetItem(c)->SetFontStyle(Style);
        }
    }
}

void TUserTVObj::RefreshThumbBitmaps() {
    for (int r = 0; r < FUserRows->Count(); ++r) {
        TUserCells* cells = FUserRows->GetItem(r)->UserCells();
        for (int c = 0; c < cells->Count(); ++c)
            if (cells->GetItem(c)->CellType() == uftBitmap)
                cells->GetItem(c)->RefreshThumbBitmap = true;
    }
}

int TUserTVObj::IndexOfUserRow(const TUserRow* UserRow) const {
    // The parent is compared first because a row of another grid has an index that looks valid
    // here too.
    return UserRow && UserRow->Parent() == FUserRows ? UserRow->Index() : -1;
}

} // namespace korvanta
