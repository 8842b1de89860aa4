#pragma once

#include "EditFrameFrm.h"

#include <functional>

namespace korvanta {

class TCanvas;
class TMandant;
class TPanel;
class TSearchOptions;

// The tenant list: one row per tenant of Mandanten(), edited in place, the default tenant chosen
// by the row's radio button, a tenant's full data in the tenant dialog. Changes go straight into
// Mandanten() and raise its change notifications; the window writes no file and has no take or
// cancel (the main window's periodic save writes the tenants).
//
// The opener creates the window, calls ShowModal, refreshes its views and frees it; the window's
// close handler asks to be freed, which the opener's delete overtakes. Main thread.
class TfrmMandanten : public TfrmEditFrame {
    Q_OBJECT

public:
    // The tenant dialog on a tenant of Mandanten(); set once by the program (and by tests); without
    // one the edit action does nothing.
    using TMandantDialogOpener = std::function<TModalResult(TMandant* Mandant)>;
    static inline TMandantDialogOpener MandantDialogOpener;

    explicit TfrmMandanten(ComponentCore* AOwner = nullptr);
    ~TfrmMandanten() override;

    TPanel* PanelMain;
    TDynVirtualStringTree* Tv = nullptr;
    TSearchOptions* SearchOptions = nullptr;
    TActionEx* actF5;
    TActionEx* actClose;

    TMandant* MandantOfNode(PVirtualNode Node) const;
    // Rebuilds the rows from Mandanten(), the first selected (also F5).
    void FillTv();
    void SetActions() override;
    // Ends a running cell edit; otherwise closes the window.
    void actCloseExecute();

protected:
    void CreateControls() override;
    void UpdateCaption() override;
    bool StoreChanges() override { return false; }
    TVirtualStringTree* ListTree() const override;
    bool DeleteObject(PVirtualNode Node) override;
    void NewExecute() override;
    void EditExecute() override;
    void AddPopupMenuItems(QObject* Component) override;

private:
    void tvChecked(PVirtualNode Node);
    void tvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText);
    void tvPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column);
};

} // namespace korvanta
