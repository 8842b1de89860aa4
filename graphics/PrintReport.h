#pragma once

#include "stream/StreamableClass.h"

#include <QByteArray>

// The print layout of a user form, held as its stored block until the layout model lives here: a
// layout read from a form is kept byte for byte and written back so; a new form writes the block
// of an empty layout (an A4 page of 2100 x 2970 page pixels, borders of 100, no objects and no
// pages, the selection box "Auswahlrahmen", head and feed rows of height 70 from page 1).
//
// Texts of the layout and the box are Unicode, the box's GUID 8-bit. Nested end positions inside a
// kept block stay as they were read: only the block's own end moves with it.
//
// The XML form writes an empty element and reads nothing. Main thread only.
namespace korvanta {

class TPrintReport : public TStreamableClass {
    Q_OBJECT

public:
    explicit TPrintReport(QObject* AOwner = nullptr);

    // The stored bytes behind the block's end position; empty for a layout never read.
    const QByteArray& Block() const { return FBlock; }

    // Another layout's bytes.
    void Assign(const QObject* Source) override;
    bool LoadFromStream(QIODevice& F) override;
    bool SaveToStream(QIODevice& F) override;
    bool SaveToXML(TXMLLib* XMLLib, TXMLNode* ParentNode) override;
    bool LoadFromXML(TXMLLib* XMLLib, TXMLNode* RootNode) override;

    // The body of an empty layout's block standing at stream position Start, with the box's GUID.
    static QByteArray EmptyLayoutBlock(qint64 Start, const AnsiString& BoxGUID);

private:
    QByteArray FBlock;
    // Drawn once, so that a new layout writes the same bytes every time.
    AnsiString FBoxGUID;
};

} // namespace korvanta
