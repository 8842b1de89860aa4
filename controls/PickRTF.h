#pragma once

#include "CellPicker.h"
#include "CellPickerUnroll.h"
#include "ScreenManager.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <functional>

class QPlainTextEdit;

namespace korvanta {

class TfrmPickRTF;

// Whether a cell shows the drop-down picture (CanVisible) and a click on it opens (CanEnabled).
struct TPickRTFCanVisibleAnswer {
    bool CanVisible = true;
    bool CanEnabled = true;
};
using TfrmPickRTFCanVisible =
    std::function<void(TfrmPickRTF* Sender, TVirtualStringTree* aTv, PVirtualNode aNode, TColumnIndex aColumn,
                       TPickRTFCanVisibleAnswer& Answer)>;
// Whether a double click or Alt+Down may open the editor on a cell; starts true.
using TfrmPickRTFCanDropped = std::function<void(TfrmPickRTF* Sender, TVirtualStringTree* aTv,
                                                 PVirtualNode aNode, TColumnIndex aColumn, bool& CanDropped)>;

// A multi-line text editor for the cells of a tree: a frameless, stay-on-top tool window with a
// plain-text edit (no wrapping) that drops down under the focused cell, or above it near the
// bottom of the screen, as wide as the cell + 2 or WantWidth and DesignHeight high, moved left in
// 2-pixel steps until it fits the screen. Every change of the text goes to the tree's OnNewText at
// once (a final CR LF removed), unless it is the text seen at opening; there is no accept key. A
// key within 300 ms after opening is swallowed (the key that opened it). It opens on a click on the
// right 16 pixels of the focused cell (where OnCanVisible allows), a double click or Alt+Down/Up on
// the form (where OnCanDropped allows); Escape, deactivation, a column resize or a click on the
// tree closes it, and for 200 ms after closing it does not open again. Initialisize joins the
// tree's and the form's events as hooks (CellPickerHooks.h); SetIsDead(true) leaves exactly them.
class TfrmPickRTF : public TForm, public TCellPicker {
    Q_OBJECT
    Q_PROPERTY(QObject* ParentForm READ ParentFormObject STORED false)
    Q_PROPERTY(QObject* TV READ TVObject STORED false)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(bool WantF2 READ WantF2 WRITE SetWantF2)
    Q_PROPERTY(int WantWidth READ WantWidth WRITE SetWantWidth)
    Q_PROPERTY(bool IsDead READ IsDead WRITE SetIsDead)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint"
                " OnCanVisible OnCanDropped")

public:
    explicit TfrmPickRTF(ComponentCore* Owner = nullptr);
    // The host form the picker joined, not the window the picker sits in.
    using TCellPicker::ParentForm;

    // aTv must be given; aForm may be null (no keys then).
    void Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv, int aWantWidth);

    // Kept for the window; the editor does not read it.
    bool WantF2() const { return FWantF2; }
    void SetWantF2(bool Value) { FWantF2 = Value; }
    int WantWidth() const { return FWantWidth; }
    void SetWantWidth(int Value) { FWantWidth = Value; }

    void DropDown() override;
    void Collapsed() override;
    // The text to the tree's focused cell when it differs from the text at opening.
    void Take(bool WithCollapsed);

    QPlainTextEdit* RichEdit1() const { return FRichEdit; }

    // Height of the open editor.
    int DesignHeight = 140;
    // Tick count of the last drop-down.
    quint32 LastDropDownTimer = 0;

    TfrmPickRTFCanVisible OnCanVisible;
    TfrmPickRTFCanDropped OnCanDropped;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TPickRTFCanVisibleAnswer canVisible(PVirtualNode Node, TColumnIndex Column);
    bool canDropped(PVirtualNode Node, TColumnIndex Column);
    bool hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) override;
    void TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                          const QRect& CellRect) override;
    void TVClick() override;
    void ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void setTextSilently(const QString& Text);

    QPlainTextEdit* FRichEdit;
    bool FWantF2 = true;
    int FWantWidth = 0;
    bool FSilent = false;
    QString OldText;
    TCellPickerUnroll m_Unroll;
};

} // namespace korvanta
