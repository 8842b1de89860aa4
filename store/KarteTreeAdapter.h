#pragma once

#include "SQLiteAccess.h"

#include <QPointer>

namespace korvanta {

class TVirtualStringTree;

// Makes a string tree the record-entry tree that FillTvKarte fills: the tree is cleared and typed
// for TKarteNodeRecord, and each entry becomes a top-level node holding a copy of its record. The
// pictures are the program list's "Nothing.png" and "form_blue.png"; a linked file has no icon
// until the program keeps a list of file icons (-1).
//
//   TKarteTreeAdapter adapter(TvKarte);
//   DBEngine().FillTvKarte(&adapter, patientInc);
//
// The tree is not owned; one that goes meanwhile makes the adapter do nothing.
class TKarteTreeAdapter : public IKarteTree {
public:
    explicit TKarteTreeAdapter(TVirtualStringTree* Tv);

    void Clear() override;
    void AddNode(const TKarteNodeRecord& Record) override;
    int NothingImageIndex() const override;
    int FormImageIndex() const override;
    int FileIconIndex(const QString& FileName) override;

private:
    QPointer<TVirtualStringTree> m_Tv;
};

} // namespace korvanta
