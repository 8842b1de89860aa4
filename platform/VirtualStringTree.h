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

protected:
    // Changes of the tree from inside OnGetText are refused.
    virtual void DoGetText(PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType TextType,
                           QString& CellText) const;

    QString CellText(PVirtualNode Node, TColumnIndex Column) const override;

private:
    QString m_DefaultText;
};

} // namespace korvanta
