/*
 * Fills a string tree with flat record entries; Clear must run before AddNode, as it also sets the
 * node data type that AddNode writes through.
 */
#include "KarteTreeAdapter.h"

#include "FileIconList.h"
#include "ImageManagerUtils.h"
#include "tree/VirtualStringTree.h"

namespace korvanta {

TKarteTreeAdapter::TKarteTreeAdapter(TVirtualStringTree* Tv) : m_Tv(Tv) {}

void TKarteTreeAdapter::Clear() {
    // m_Tv turns null by itself once the tree is destroyed.
    if (!m_Tv)
        return;
    m_Tv->Clear();
    m_Tv->SetNodeDataType<TKarteNodeRecord>();
}

void TKarteTreeAdapter::AddNode(const TKarteNodeRecord& Record) {
    if (m_Tv)
        *m_Tv->GetNodeData<TKarteNodeRecord>(m_Tv->AddChild(nullptr)) = Record;
}

int TKarteTreeAdapter::NothingImageIndex() const {
    return ImageIndexNothing;
}

int TKarteTreeAdapter::FormImageIndex() const {
    return ImageIndexFormBlue;
}

int TKarteTreeAdapter::FileIconIndex(const QString& FileName) {
    return GetFileIconIndex(FileName);
}

} // namespace korvanta
