#pragma once

#include "tree/BaseVirtualTree.h"

namespace korvanta {

// The tree whose cells are texts, given by OnGetText when they are needed. Every tree and grid of
// the windows is one. A cell's text starts empty: DefaultText is a stored value only (the windows
// use it as a switch), never a cell's text.
class TVirtualStringTree : public TBaseVirtualTree {
    Q_OBJECT
    Q_PROPERTY(QString DefaultText READ DefaultText WRITE SetDefaultText)

public:
    explicit TVirtualStringTree(QWidget* Parent = nullptr);

    QString DefaultText() const { return m_DefaultText; }
    void SetDefaultText(const QString& Value) { m_DefaultText = Value; }

    // The cell's text as OnGetText gives it; empty without a handler.
    QString Text(PVirtualNode Node, TColumnIndex Column,
                 vt::TVSTTextType TextType = vt::TVSTTextType::ttNormal) const;

    TVSTGetTextEvent OnGetText;
    // Before a cell's text is drawn, on a canvas whose font is the tree's, in the colour of a
    // selected or disabled node where the cell shows one; the handler may change the font.
    TVTPaintText OnPaintText;
    // Fired by the shared tree routines when Tab leaves the last cell, not by the tree.
    TOnTabEnd OnTabEnd;
    // Asked first by the shared Tab step (HandleTvEditTab): a window with steps of its own takes
    // the key here.
    TOnEditTab OnEditTab;
    // The text an edit of the cell ended with; the tree keeps no text, so the handler stores it.
    TVSTNewTextEvent OnNewText;
    // The hint of a cell in the hint modes hmHint and hmHintAndDefault.
    TVSTGetHintEvent OnGetHint;
    // A printed copy of the tree shows the nodes' check boxes.
    bool WantPrintCheckedStates = false;

protected:
    // Changes of the tree from inside OnGetText are refused.
    virtual void DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                           QString& CellText) const;
    void DoPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                     vt::TVSTTextType TextType) override;

    QString CellText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType) const override;
    void DoNewText(PVirtualNode Node, TColumnIndex Column, const QString& Text) override;
    void DoGetHint(PVirtualNode Node, TColumnIndex Column, vt::TVTTooltipLineBreakStyle& LineBreakStyle,
                   QString& HintText) override;
    void focusInEvent(QFocusEvent* Event) override;

private:
    QString m_DefaultText;
};

// The string tree that last got the input focus; nullptr before any did and once it is destroyed.
TVirtualStringTree* LastFocusedStringTree();

// Keeps the flag in the tree; true fixes the first visible column, false frees every column.
// Nothing for no tree.
void SetTvFixedColumn(bool FixedColumn, TBaseVirtualTree* Tv);

// A cell's text as the string tree's OnGetText gives it; empty for no tree, no node or a tree that
// is no string tree.
QString GetTvCellText(TBaseVirtualTree* Tv, PVirtualNode Node, TColumnIndex Column);

// Switches the background picture on or off (toShowBackground).
void SetTvShowBackground(TBaseVirtualTree* Tv, bool Show);
// Shows the picture of the tree's BackgroundFilename when that file exists and reads as a picture;
// otherwise the tree shows none. Name and Mode are accepted for the callers and change nothing.
void LoadTvBackground(TBaseVirtualTree* Tv, const QString& Name = QString(), int Mode = 0);

// Tab in a cell editor: ends the edit (its text taken over) and moves on to the next visible
// column, or to the first one of the next visible row; Backward goes to the previous column, or
// to the last one of the previous row (from the first row: of the last). The next edit starts one
// turn of the event loop later, once the closed editor is gone. Past the last cell of the last row
// the tree's OnTabEnd fires instead and no row stays selected. Otherwise the focused node ends up
// selected alone. Nothing unless the tree is editing.
void MoveTvEditToNextCell(TBaseVirtualTree* Tv, bool Backward);
// For the Tab key while the focus is in a tree's cell editor: the tree's OnEditTab when it takes
// the key, else MoveTvEditToNextCell; true. False when the focus is anywhere else. Backward is
// Shift of the key's own event.
bool HandleTvEditTab(bool Backward);

} // namespace korvanta
