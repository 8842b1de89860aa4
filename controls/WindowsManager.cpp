/*
 * Opens the program's shared dialogs modally and hands them the tree they work on. Trees arrive as
 * plain QObject pointers and are cast here, so callers need not know the tree type. Each dialog is
 * made for one call and freed when ShowModal returns or throws, by unique_ptr or by ReleaseAndNil.
 * Colour changes go to a handler that the manager keeps for all callers.
 */
#include "WindowsManager.h"

#include "EditTvColumnsFrm.h"
#include "Farbauswahl.h"
#include "SetBackgroundPicture.h"
#include "TVExport.h"
#include "VCLManager.h"
#include "WindowsVersion.h"
#include "tree/VirtualStringTree.h"

#include <memory>

namespace korvanta {

void TWindowsManager::ExecuteTvAnsicht(QObject*, QObject* aTv, QObject* aZeitsprung) {
    auto* tv = qobject_cast<TVirtualStringTree*>(aTv);
    if (!tv)
        return;
    const auto dialog = std::make_unique<TfrmEditTvColumns>(nullptr);
    dialog->Tv = tv;
    dialog->Zeitsprung = aZeitsprung;
    dialog->ShowModal();
}

void TWindowsManager::ExecuteEditTvColumns(QObject*, QObject* aTv) {
    auto* tv = qobject_cast<TVirtualStringTree*>(aTv);
    if (!tv)
        return;
    TCustomForm* form = new TfrmEditTvColumns(nullptr);
    try {
        static_cast<TfrmEditTvColumns*>(form)->Tv = tv;
        form->ShowModal();
    } catch (...) {
        // Frees the dialog before the exception goes on; the normal way out has its own release
        // below.
        VCLManager().ReleaseAndNil(form);
        throw;
    }
    VCLManager().ReleaseAndNil(form);
}

void TWindowsManager::ExecuteTvExport(QObject*, QObject* aTv) {
    auto* tv = qobject_cast<TVirtualStringTree*>(aTv);
    if (!tv)
        return;
    const auto dialog = std::make_unique<TfrmTVExport>(nullptr);
    dialog->Tv = tv;
    dialog->ShowModal();
}

void TWindowsManager::ExecuteTvBackground(QObject*, QObject* aTv) {
    TCustomForm* form = new TfrmSetBackgroundPicture(nullptr);
    try {
        // No early return here: when aTv is no tree, the dialog opens with a null Tv.
        static_cast<TfrmSetBackgroundPicture*>(form)->Tv = qobject_cast<TVirtualStringTree*>(aTv);
        form->ShowModal();
    } catch (...) {
        VCLManager().ReleaseAndNil(form);
        throw;
    }
    VCLManager().ReleaseAndNil(form);
}

bool TWindowsManager::ExecuteColorDialog(QObject*, int aColor, int& ResultColor,
                                         const TOnChangeFarbauswahl& aOnChangeFarbauswahl) {
    // A handler given with the call replaces the manager's own for this dialog; the two are never
    // both passed.
    return TfrmFarbauswahl::Execute(aColor, ResultColor,
                                    aOnChangeFarbauswahl ? aOnChangeFarbauswahl : OnChangeFarbauswahl);
}

void TWindowsManager::ChangeFarbauswahl(QObject*, int Color) {
    if (OnChangeFarbauswahl)
        OnChangeFarbauswahl(this, Color);
}

bool TWindowsManager::GetWindowsVersion(controls::TWindowsVersion& WindowsVersion) {
    return controls::GetWindowsVersion(WindowsVersion);
}

TWindowsManager& WindowsManager() {
    // Made at the first call and shared by all later ones.
    static TWindowsManager manager;
    return manager;
}

} // namespace korvanta
