#pragma once

#include "BaseVirtualTree.h"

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
    // The text an edit of the cell ended with; the tree keeps no text, so the handler stores it.
    TVSTNewTextEvent OnNewText;
    // The hint of a cell in the hint modes hmHint and hmHintAndDefault.
    TVSTGetHintEvent OnGetHint;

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

} // namespace korvanta
