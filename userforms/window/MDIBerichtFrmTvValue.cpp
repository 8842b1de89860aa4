// The window's side of the grid properties dialog: a change the dialog reports reaches the other
// grids it concerns, with the window's rule for the help components (contacts keep the cells' type
// and the column's alignment).
#include "window/MDIBerichtFrm.h"

#include "controls/TvEx.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "model/UserForm.h"

namespace korvanta {

void TfrmMDIBericht::SetTvValue(QObject* Sender, TVirtualStringTree* TvColumns, const QString& PropertyName,
                                const QString& Value) {
    if (!FBericht)
        return;
    TUserTVObjBinding::TTvValueColumns columns;
    columns.Focused = userforms::TfrmTVEigenschaften::FocusedColumnOf(TvColumns);
    columns.Selected = userforms::TfrmTVEigenschaften::SelectedColumnsOf(TvColumns);
    columns.ProgramCenterOwner = this;
    columns.DialogHelpComponents = false;
    columns.OpenProgramCenter = [this](TVirtualStringTree* Tv, TProgram* Program) {
        OpenProgrammCenterAndLoadProgram(Tv, Program);
    };
    // The dialog applies the key to its own grid after this, by its own rule: applied here too,
    // "manuell" would ask for that grid's program twice.
    const auto* dialog = qobject_cast<userforms::TfrmTVEigenschaften*>(Sender);
    const TVirtualStringTree* own = dialog ? dialog->SelectTv.data() : nullptr;
    const auto apply = [&](TTvEx* Tv, TUserTVObj& Holder) {
        if (Tv != own)
            TUserTVObjBinding::SetTvValue(Tv, Holder, PropertyName, Value, columns);
    };
    if (!FBericht->EditMode()) {
        TTvEx* tv = focusedGrid();
        if (auto* holder = tv ? qobject_cast<TUserTVObj*>(FindReference(tv)) : nullptr)
            apply(tv, *holder);
        return;
    }
    for (const QPointer<QObject>& component : designComponents()) {
        auto* tv = qobject_cast<TTvEx*>(component.data());
        if (!tv || !IsSelected(tv))
            continue;
        auto* holder = qobject_cast<TUserTVObj*>(FindReference(tv));
        if (!holder)
            break;
        apply(tv, *holder);
    }
}

} // namespace korvanta
